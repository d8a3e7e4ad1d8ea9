// RorIredOZECertContent.cpp: loaded certificates and what they hold: parsing, the plain
// contents record, DER and PEM forms, thumbprints, questions about dates, names and hosts, and
// object identifiers.
#include "RorIredOZECertInternal.h"

#include "SysTimeRtc.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Gives back a NUL-terminated copy that its owner releases with std::free. A length of zero yields
// an empty string, so a null answer means only that memory ran out.
char *dupBytes(const unsigned char *p, size_t n)
{
    char *s = static_cast<char *>(std::malloc(n + 1));
    if (s == nullptr)
        return nullptr;
    // With n at zero the source may be null, which memcpy does not allow even for no bytes.
    if (n > 0)
        std::memcpy(s, p, n);
    s[n] = '\0';
    return s;
}

// Milliseconds since 1970 UTC of a certificate time.
RTS_UI64 timeToMs(const ASN1_TIME *t)
{
    // Certificates hold either the short time form with a two-digit year or the long one.
    // Converting to the long form first leaves a single layout to parse, with a four-digit year.
    ASN1_GENERALIZEDTIME *g = ASN1_TIME_to_generalizedtime(t, nullptr);
    RTS_UI64 ms = 0;
    if (g == nullptr)
        return 0;
    char text[32] = {0};
    // At most 31 of the 32 zeroed bytes are filled, so the text stays terminated for sscanf.
    int n = std::min(ASN1_STRING_length(g), 31);
    std::memcpy(text, ASN1_STRING_get0_data(g), (size_t)n);
    short y, mo, d, h, mi, s;
    // "20300102030405Z" reads as 2030, 1, 2, 3, 4, 5, and the trailing Z is ignored. With fewer
    // than six numbers the answer stays 0, the same value a failed conversion gives.
    if (std::sscanf(text, "%4hd%2hd%2hd%2hd%2hd%2hd", &y, &mo, &d, &h, &mi, &s) == 6) {
        RTS_SYSTIMEDATE date;
        std::memset(&date, 0, sizeof date);
        date.wYear = (RTS_UI16)y;
        date.wMonth = (RTS_UI16)mo;
        date.wDay = (RTS_UI16)d;
        date.wHour = (RTS_UI16)h;
        date.wMinute = (RTS_UI16)mi;
        date.wSecond = (RTS_UI16)s;
        RTS_SYSTIME st = 0;
        if (SysTimeRtcConvertDateToHighRes(&date, &st) == ERR_OK)
            ms = st;
    }
    ASN1_GENERALIZEDTIME_free(g);
    return ms;
}

// Releases what the name owns and leaves it empty, so a second call does nothing. It also copes
// with a half-filled list, because the lists are allocated zeroed and an untouched entry has no
// value and an empty identifier.
void clearName(RtsX509CertName *n)
{
    for (RTS_UI32 i = 0; n->entries != nullptr && i < n->numOfEntries; ++i) {
        RtsOIDClear(&n->entries[i].id);
        std::free(n->entries[i].value);
    }
    std::free(n->entries);
    n->entries = nullptr;
    n->numOfEntries = 0;
}

// Deep copy that either succeeds or leaves the destination empty. The old content of the
// destination is overwritten without being freed, so it must own nothing on entry.
RTS_RESULT copyName(const RtsX509CertName *src, RtsX509CertName *dst)
{
    dst->numOfEntries = 0;
    dst->entries = nullptr;
    if (src->numOfEntries == 0 || src->entries == nullptr)
        return ERR_OK;
    dst->entries = static_cast<RtsX509NameEntry *>(std::calloc(src->numOfEntries, sizeof(RtsX509NameEntry)));
    if (dst->entries == nullptr)
        return ERR_NOMEMORY;
    // The count is set before the entries are filled, so clearName reaches each of them if a later
    // copy fails.
    dst->numOfEntries = src->numOfEntries;
    for (RTS_UI32 i = 0; i < src->numOfEntries; ++i) {
        const char *v = src->entries[i].value;
        // A null value in the source stays null in the copy; only a failed allocation for an
        // existing value counts as an error.
        if (RtsOIDCopy(&src->entries[i].id, &dst->entries[i].id) != ERR_OK ||
            (v != nullptr && (dst->entries[i].value = dupBytes((const unsigned char *)v, std::strlen(v))) == nullptr)) {
            clearName(dst);
            return ERR_NOMEMORY;
        }
    }
    return ERR_OK;
}

// Each entry is released according to its type by RtsX509AltNameClear, then the array itself; the
// reset pointer and count make a repeated call harmless.
void clearAltNames(RtsX509CertInfo *p)
{
    for (RTS_UI32 i = 0; p->pAltNames != nullptr && i < p->numOfAltNames; ++i)
        RtsX509AltNameClear(&p->pAltNames[i]);
    std::free(p->pAltNames);
    p->pAltNames = nullptr;
    p->numOfAltNames = 0;
}

void clearExKeyUsages(RtsX509CertInfo *p)
{
    for (RTS_UI32 i = 0; p->pExKeyUsages != nullptr && i < p->numOfExKeyUsages; ++i)
        RtsOIDClear(&p->pExKeyUsages[i]);
    std::free(p->pExKeyUsages);
    p->pExKeyUsages = nullptr;
    p->numOfExKeyUsages = 0;
}

// An empty source leaves the destination fields as they are, so the record must have been zeroed
// by X509CertInfoInit beforehand. On an error the names copied so far are released again.
RTS_RESULT copyAltNames(const RtsX509CertInfo *src, RtsX509CertInfo *dst)
{
    if (src->numOfAltNames == 0 || src->pAltNames == nullptr)
        return ERR_OK;
    dst->pAltNames = static_cast<RtsX509AltName *>(std::calloc(src->numOfAltNames, sizeof(RtsX509AltName)));
    if (dst->pAltNames == nullptr)
        return ERR_NOMEMORY;
    dst->numOfAltNames = src->numOfAltNames;
    RTS_RESULT r = ERR_OK;
    for (RTS_UI32 i = 0; i < src->numOfAltNames && r == ERR_OK; ++i) {
        const RtsX509AltName &s = src->pAltNames[i];
        RtsX509AltName &d = dst->pAltNames[i];
        // The type goes in before the value because clearAltNames decides by type what to free; a
        // text still null at that moment is harmless to free.
        d.valueType = s.valueType;
        switch (s.valueType) {
        case RTS_X509_ALTNAME_EMAIL:
        case RTS_X509_ALTNAME_DNS:
        case RTS_X509_ALTNAME_URI:
            if (s.value.pDnsName != nullptr &&
                (d.value.pDnsName = dupBytes((const unsigned char *)s.value.pDnsName, std::strlen(s.value.pDnsName))) ==
                    nullptr)
                r = ERR_NOMEMORY;
            break;
        case RTS_X509_ALTNAME_IP:
            d.value.ipAddress = s.value.ipAddress;
            break;
        case RTS_X509_ALTNAME_RID:
            r = RtsOIDCopy(&s.value.registerdID, &d.value.registerdID);
            break;
        // readContent leaves type 0 on alternative names of a kind it does not convert, so a
        // record with such an entry is refused here and cannot be copied.
        case 0:
        case 3:
        case 4:
        case 5:
            r = ERR_NOT_SUPPORTED;
            break;
        default:
            break;
        }
    }
    if (r != ERR_OK)
        clearAltNames(dst);
    return r;
}

// The outputs are set to empty first and receive the new array only once every identifier is
// copied, so the caller never sees a partial list.
RTS_RESULT copyOids(RTS_UI32 n, const RtsOID *src, RTS_UI32 *pN, RtsOID **ppDst)
{
    *pN = 0;
    *ppDst = nullptr;
    if (n == 0 || src == nullptr)
        return ERR_OK;
    RtsOID *d = static_cast<RtsOID *>(std::calloc(n, sizeof(RtsOID)));
    if (d == nullptr)
        return ERR_NOMEMORY;
    for (RTS_UI32 i = 0; i < n; ++i) {
        if (RtsOIDCopy(&src[i], &d[i]) != ERR_OK) {
            // Entry i itself needs no clearing: oidSet writes its target only on success, so the
            // failed entry is still zero.
            for (RTS_UI32 j = 0; j < i; ++j)
                RtsOIDClear(&d[j]);
            std::free(d);
            return ERR_NOMEMORY;
        }
    }
    *pN = n;
    *ppDst = d;
    return ERR_OK;
}

// Writes the identifier as text, cut to the buffer and always terminated, while ui32Len reports
// the full length. With room for 5 bytes, "1.2.840.113549" is stored as "1.2." and the length is
// 14, so a length not below ui32MaxLen tells the caller that text was cut.
RTS_RESULT oidText(const RtsOID *oid, RtsByteString *pBuffer, int noName)
{
    if (oid == nullptr || pBuffer == nullptr)
        return ERR_PARAMETER;
    if (pBuffer->pByData == nullptr || pBuffer->ui32MaxLen == 0)
        return ERR_BUFFERSIZE;
    ASN1_OBJECT *o = ASN1_OBJ_RtsOID2ojb(oid);
    if (o == nullptr)
        return ERR_FAILED;
    // The object was built without a number, so OpenSSL looks it up by its encoded bytes; an
    // unknown identifier gives NID_undef and falls through to the dotted form.
    int nid = OBJ_obj2nid(o);
    const char *ln = (!noName && nid != NID_undef) ? OBJ_nid2ln(nid) : nullptr;
    char text[256];
    int len;
    if (ln != nullptr) {
        len = (int)std::strlen(ln);
        std::snprintf(text, sizeof text, "%s", ln);
    } else {
        // The last argument of 1 forces the dotted numbers even where OpenSSL knows a name.
        len = OBJ_obj2txt(text, (int)sizeof text, o, 1);
    }
    ASN1_OBJECT_free(o);
    if (len <= 0)
        return ERR_FAILED;
    size_t copy = std::min((size_t)pBuffer->ui32MaxLen - 1, std::strlen(text));
    std::memcpy(pBuffer->pByData, text, copy);
    pBuffer->pByData[copy] = 0;
    pBuffer->ui32Len = (RTS_UI32)len;
    return ERR_OK;
}

// One pair of equal meaning: the bit in the contents record and the bit in OpenSSL's key usage
// word.
struct KuRow
{
    RTS_UI32 bit;
    RTS_UI32 lib;
};
// The record counts usages upwards from the lowest bit, whereas OpenSSL keeps the first eight
// mirrored within a byte and the ninth at 0x8000. Both conversions walk this one table, so they
// stay exact inverses for the listed bits.
const KuRow kKeyUsage[] = {{0x001, 0x80}, {0x002, 0x40}, {0x004, 0x20}, {0x008, 0x10}, {0x010, 0x08},
                           {0x020, 0x04}, {0x040, 0x02}, {0x080, 0x01}, {0x100, 0x8000}};

} // namespace

// Collects the OpenSSL bit of each row whose record bit is set: 0x021 becomes 0x80 | 0x04 = 0x84.
// Bits outside the table are dropped.
RTS_UI32 KeyUsageToLib(RTS_UI32 keyUsage)
{
    RTS_UI32 lib = 0;
    for (const KuRow &r : kKeyUsage)
        if (keyUsage & r.bit)
            lib |= r.lib;
    return lib;
}

// The way back: 0x84 gives 0x001 | 0x020 = 0x021.
RTS_UI32 KeyUsageFromLib(RTS_UI32 libBits)
{
    RTS_UI32 ku = 0;
    for (const KuRow &r : kKeyUsage)
        if (libBits & r.lib)
            ku |= r.bit;
    return ku;
}

/* ---- the pool of loaded certificates ---- */

/* Never destroyed: in a shared library the runtime's last shut-down may run from another static
   object's destructor at unload, after a static of this file would be gone. */
CertState &certState()
{
    static CertState *s = new CertState;
    return *s;
}

// The handle is the record's address, but it is looked up in the list before anything is read
// through it, so a closed or foreign handle gives null instead of a stray access. No lock is taken
// here: the caller must hold CertLock for the search and for as long as it uses the record.
X509PoolInfo *CertRecord(RTS_HANDLE hCert)
{
    if (RTS_HANDLE_IS_BAD(hCert))
        return nullptr;
    auto &v = certState().certs;
    auto it = std::find(v.begin(), v.end(), static_cast<X509PoolInfo *>(hCert));
    return it == v.end() ? nullptr : *it;
}

// The certificate stays owned by its record; the pointer is good only while the caller holds the
// lock or keeps the handle open. Null stands for an unknown handle.
X509 *CertOf(RTS_HANDLE hCert)
{
    X509PoolInfo *p = CertRecord(hCert);
    return p != nullptr ? static_cast<X509 *>(p->pCertContent) : nullptr;
}

// Takes over the certificate only on success; when null comes back the caller still has to free
// it, as X509ParseCertificate does. The new record starts with one reference, which X509CertClose
// gives back.
X509PoolInfo *CertRecordNew(X509 *pCert, RTS_RESULT *pResult)
{
    X509PoolInfo *p = static_cast<X509PoolInfo *>(std::calloc(1, sizeof(X509PoolInfo)));
    if (p == nullptr) {
        *pResult = ERR_NOMEMORY;
        return nullptr;
    }
    p->pCertContent = pCert;
    p->ui32RefCountCert = 1;
    p->trustLevel = RTS_TRUST_NONE;
    p->bExternalCert = 1;
    (void)X509_check_purpose(pCert, -1, 0);
    // The record is filled in and OpenSSL's cached extension data worked out before this point, so
    // other threads find only finished records in the list.
    CertLock lock;
    certState().certs.push_back(p);
    *pResult = ERR_OK;
    return p;
}

// Frees the record but not the certificate in it, which the caller must have released or handed on
// before.
void CertRecordDrop(X509PoolInfo *pInfo)
{
    // X509CertClose already holds this lock when it calls here, so CertLock has to let the same
    // thread enter twice.
    CertLock lock;
    auto &v = certState().certs;
    // The entry leaves the list before the memory is freed, so CertRecord can never match a
    // released record.
    v.erase(std::remove(v.begin(), v.end(), pInfo), v.end());
    std::free(pInfo);
}

// SHA-1 over the whole DER form of the certificate, signature included; the caller provides all 20
// bytes.
RTS_RESULT CertThumbprint(X509 *pCert, RTS_UI8 digest[20])
{
    unsigned int n = 0;
    return X509_digest(pCert, EVP_sha1(), digest, &n) == 1 && n == 20 ? ERR_OK : ERR_FAILED;
}

std::string CertHex(const RTS_UI8 *p, size_t n)
{
    std::string s;
    // Two digits and the terminator; "%02x" keeps the leading zero, so byte 0x0A becomes "0a" and
    // n bytes always give 2n characters.
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", p[i]);
        s += two;
    }
    return s;
}

// Forty lower-case hex digits, or an empty string when the digest fails, so callers test the size.
std::string CertThumbprintText(X509 *pCert)
{
    RTS_UI8 d[20];
    return CertThumbprint(pCert, d) == ERR_OK ? CertHex(d, 20) : std::string();
}

// Hashes the complete DER public key structure, algorithm included, and not just the key bits. The
// identifier depends on the key alone, so a certificate and a private key that belong together
// give the same one.
RTS_RESULT KeyIdentifier(EVP_PKEY *pKey, RTS_UI8 id[20])
{
    unsigned char *der = nullptr;
    // With der null OpenSSL allocates the buffer itself, which is why it is released with
    // OPENSSL_free and not std::free. A missing key takes the same failure path as an encoding
    // error.
    int n = pKey != nullptr ? i2d_PUBKEY(pKey, &der) : -1;
    if (n <= 0)
        return ERR_FAILED;
    unsigned int len = 0;
    int ok = EVP_Digest(der, (size_t)n, id, &len, EVP_sha1(), nullptr);
    OPENSSL_free(der);
    return ok == 1 && len == 20 ? ERR_OK : ERR_FAILED;
}

std::string KeyIdentifierText(EVP_PKEY *pKey)
{
    RTS_UI8 id[20];
    return KeyIdentifier(pKey, id) == ERR_OK ? CertHex(id, 20) : std::string();
}

// Encoding and decoding again gives an independent certificate, not another reference to the same
// one. The caller frees it with X509_free.
X509 *CertDup(X509 *pCert)
{
    unsigned char *der = nullptr;
    int n = i2d_X509(pCert, &der);
    if (n <= 0)
        return nullptr;
    // d2i_X509 moves the pointer it is given, so a second one is used and der still points to the
    // start for the release.
    const unsigned char *p = der;
    X509 *c = d2i_X509(nullptr, &p, n);
    OPENSSL_free(der);
    if (c != nullptr)
        (void)X509_check_purpose(c, -1, 0);
    return c;
}

/* ---- loaded certificates ---- */

extern "C" RTS_HANDLE X509ParseCertificate(RtsByteString *pCert, RTS_I16 encoding, RTS_RESULT *pResult)
{
    // All paths run to the single exit at the end, so the result is written and the handle stays
    // invalid unless a record was made.
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    if (RorIredOZECheckIfValidState("X509ParseCertificate", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        r = ERR_FAILED;
    else if (pCert == nullptr || pCert->pByData == nullptr || pCert->ui32Len == 0)
        r = ERR_PARAMETER;
    else {
        X509 *c = nullptr;
        if (encoding == RTS_ENCODING_DER) {
            // The decoder advances its pointer; working on a copy leaves the caller's byte string
            // unchanged.
            const unsigned char *p = pCert->pByData;
            c = d2i_X509(nullptr, &p, (long)pCert->ui32Len);
        } else if (encoding == RTS_ENCODING_PEM) {
            // The BIO reads straight from the caller's bytes without copying them. The PEM reader
            // skips text ahead of the first certificate block and takes that one only.
            BIO *b = BIO_new_mem_buf(pCert->pByData, (int)pCert->ui32Len);
            if (b != nullptr)
                c = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
            BIO_free(b);
        }
        // OpenSSL's error queue belongs to the thread; an entry left behind by a failed parse
        // could be taken for the error of a later TLS call.
        ERR_clear_error();
        // An encoding that is neither DER nor PEM also ends here, since nothing was decoded.
        if (c == nullptr)
            r = ERR_FAILED;
        else {
            X509PoolInfo *p = CertRecordNew(c, &r);
            if (p == nullptr)
                X509_free(c);
            else
                h = p;
        }
    }
    if (pResult != nullptr)
        *pResult = r;
    return h;
}

// A record lives until both its certificate count and its public key count are zero. If a public
// key is still in use, the last certificate close leaves the record in place and the handle keeps
// resolving.
extern "C" RTS_RESULT X509CertClose(RTS_HANDLE hCert)
{
    CertLock lock;
    X509PoolInfo *p = CertRecord(hCert);
    if (p == nullptr)
        return ERR_INVALID_HANDLE;
    // Closing again while only the public key count holds the record must not wrap the unsigned
    // count below zero.
    if (p->ui32RefCountCert > 0)
        --p->ui32RefCountCert;
    if (p->ui32RefCountCert == 0 && p->ui32RefCountPublicKey == 0) {
        X509_free(static_cast<X509 *>(p->pCertContent));
        p->pCertContent = nullptr;
        CertRecordDrop(p);
    }
    return ERR_OK;
}

// Lends the OpenSSL certificate without adding a reference: the caller must not free it and must
// keep the handle open while using it, because the lock ends with this call.
extern "C" void *X509GetCertFromHandle(RTS_HANDLE hCert)
{
    CertLock lock;
    return CertOf(hCert);
}

/* ---- contents ---- */

extern "C" RTS_RESULT X509CertInfoInit(RtsX509CertInfo *pCertInfo, RTS_UI32 structSize)
{
    // The size must match exactly, which catches callers built with another layout of the record.
    // The zeroing frees nothing, so a filled record has to go through X509CertInfoExit first.
    if (pCertInfo == nullptr || structSize != sizeof(RtsX509CertInfo))
        return ERR_PARAMETER;
    std::memset(pCertInfo, 0, sizeof *pCertInfo);
    pCertInfo->ui32StructSize = structSize;
    return ERR_OK;
}

extern "C" RTS_RESULT X509CertInfoExit(RtsX509CertInfo *pCertInfo)
{
    if (pCertInfo == nullptr)
        return ERR_PARAMETER;
    clearExKeyUsages(pCertInfo);
    clearAltNames(pCertInfo);
    clearName(&pCertInfo->issuer);
    clearName(&pCertInfo->subject);
    RtsOIDClear(&pCertInfo->signatureAlgorithm);
    // This also wipes the structure size, so X509CertGetContent refuses the record until
    // X509CertInfoInit has been called again.
    std::memset(pCertInfo, 0, sizeof *pCertInfo);
    return ERR_OK;
}

// Keeps the entries in the order of the certificate and copies the value bytes as they are
// encoded, without converting the character set. Previous entries are overwritten, not freed. A
// name without entries is a success with a count of 0.
RTS_RESULT X509Name2RtsX509Name(const X509_NAME *pName, RtsX509CertName *pCertName)
{
    if (pName == nullptr || pCertName == nullptr)
        return ERR_PARAMETER;
    int n = X509_NAME_entry_count(pName);
    pCertName->numOfEntries = 0;
    pCertName->entries = nullptr;
    if (n <= 0)
        return ERR_OK;
    pCertName->entries = static_cast<RtsX509NameEntry *>(std::calloc((size_t)n, sizeof(RtsX509NameEntry)));
    if (pCertName->entries == nullptr)
        return ERR_NOMEMORY;
    pCertName->numOfEntries = (RTS_UI32)n;
    for (int i = 0; i < n; ++i) {
        const X509_NAME_ENTRY *e = X509_NAME_get_entry(pName, i);
        const ASN1_STRING *v = X509_NAME_ENTRY_get_data(e);
        RtsX509NameEntry &d = pCertName->entries[i];
        d.value = dupBytes(ASN1_STRING_get0_data(v), (size_t)ASN1_STRING_length(v));
        if (d.value != nullptr)
            (void)ASN1_OBJ_obj2RtsOID(X509_NAME_ENTRY_get_object(e), &d.id);
    }
    return ERR_OK;
}

// Appends the entries to a name the caller owns; it does not clear that name first, and entries
// added before a failure remain in it.
RTS_RESULT RtsX509CertName2OpenSSL(const RtsX509CertName *pCertName, X509_NAME *pName)
{
    if (pCertName == nullptr || pName == nullptr)
        return ERR_PARAMETER;
    for (RTS_UI32 i = 0; pCertName->entries != nullptr && i < pCertName->numOfEntries; ++i) {
        const RtsX509NameEntry &e = pCertName->entries[i];
        ASN1_OBJECT *o = ASN1_OBJ_RtsOID2ojb(&e.id);
        // An empty identifier gives no object and fails the entry. The value is taken as
        // terminated UTF-8, and -1 with 0 places it at the end as a component of its own.
        int ok = o != nullptr && e.value != nullptr &&
                 X509_NAME_add_entry_by_OBJ(pName, o, MBSTRING_UTF8, (const unsigned char *)e.value, -1, -1, 0) == 1;
        // The name holds its own copy of the object, so this one is released whether or not the
        // entry was added.
        ASN1_OBJECT_free(o);
        if (!ok) {
            ERR_clear_error();
            return ERR_FAILED;
        }
    }
    return ERR_OK;
}

extern "C" RTS_RESULT RtsX509CertNameClear(RtsX509CertName *pName)
{
    if (pName == nullptr)
        return ERR_PARAMETER;
    clearName(pName);
    return ERR_OK;
}

extern "C" RTS_RESULT RtsX509AltNameClear(RtsX509AltName *pName)
{
    if (pName == nullptr)
        return ERR_PARAMETER;
    // The type decides which member of the value is in use; only texts and registered identifiers
    // own memory.
    switch (pName->valueType) {
    case RTS_X509_ALTNAME_EMAIL:
    case RTS_X509_ALTNAME_DNS:
    case RTS_X509_ALTNAME_URI:
        std::free(pName->value.pDnsName);
        break;
    case RTS_X509_ALTNAME_RID:
        RtsOIDClear(&pName->value.registerdID);
        break;
    default:
        break;
    }
    // The type falls back to 0, so clearing the same entry twice frees nothing twice.
    std::memset(pName, 0, sizeof *pName);
    return ERR_OK;
}

// Fills a record that must be freshly initialised, since pointers are overwritten. On failure the
// parts read so far stay in it, and the caller releases them with X509CertInfoExit.
static RTS_RESULT readContent(X509 *c, RtsX509CertInfo *p)
{
    RTS_RESULT r = X509Name2RtsX509Name(X509_get_subject_name(c), &p->subject);
    if (r == ERR_OK)
        r = X509Name2RtsX509Name(X509_get_issuer_name(c), &p->issuer);
    if (r != ERR_OK)
        return r;
    // Null, as when the certificate lacks the extension, is no error: the record then simply lists
    // no alternative names.
    GENERAL_NAMES *alt = static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(c, NID_subject_alt_name, nullptr, nullptr));
    if (alt != nullptr) {
        int n = sk_GENERAL_NAME_num(alt);
        if (n > 0) {
            p->pAltNames = static_cast<RtsX509AltName *>(std::calloc((size_t)n, sizeof(RtsX509AltName)));
            if (p->pAltNames == nullptr)
                r = ERR_NOMEMORY;
            else
                p->numOfAltNames = (RTS_UI32)n;
        }
        for (int i = 0; r == ERR_OK && i < n; ++i) {
            const GENERAL_NAME *g = sk_GENERAL_NAME_value(alt, i);
            RtsX509AltName &d = p->pAltNames[i];
            switch (g->type) {
            case GEN_EMAIL:
            case GEN_DNS:
            case GEN_URI: {
                const ASN1_IA5STRING *s = g->d.ia5;
                d.value.pDnsName = dupBytes(ASN1_STRING_get0_data(s), (size_t)ASN1_STRING_length(s));
                // The type is set only once the text exists, so an entry never claims a text it
                // does not have.
                if (d.value.pDnsName == nullptr)
                    r = ERR_NOMEMORY;
                else
                    d.valueType = (RTS_I16)(g->type == GEN_EMAIL ? 1 : g->type == GEN_DNS ? 2 : 6);
                break;
            }
            case GEN_IPADD: {
                int len = std::min(ASN1_STRING_length(g->d.ip), 4);
                std::memcpy(&d.value.ipAddress, ASN1_STRING_get0_data(g->d.ip), (size_t)std::max(len, 0));
                d.valueType = RTS_X509_ALTNAME_IP;
                break;
            }
            case GEN_RID:
                r = ASN1_OBJ_obj2RtsOID(g->d.rid, &d.value.registerdID);
                d.valueType = RTS_X509_ALTNAME_RID;
                break;
            // Other kinds of name keep their place with type 0, so the count still matches the
            // extension.
            default:
                break;
            }
        }
        GENERAL_NAMES_free(alt);
        if (r != ERR_OK)
            return r;
    }
    // OpenSSL answers UINT32_MAX when the extension is absent; read as bits that would grant all
    // nine usages, so it is turned into none. A certificate with 0x06 yields 0x020 | 0x040 =
    // 0x060.
    RTS_UI32 lib = X509_get_key_usage(c);
    p->keyUsage |= lib == UINT32_MAX ? 0 : KeyUsageFromLib(lib);
    EXTENDED_KEY_USAGE *eku = static_cast<EXTENDED_KEY_USAGE *>(X509_get_ext_d2i(c, NID_ext_key_usage, nullptr, nullptr));
    if (eku != nullptr) {
        int n = sk_ASN1_OBJECT_num(eku);
        if (n > 0) {
            p->pExKeyUsages = static_cast<RtsOID *>(std::calloc((size_t)n, sizeof(RtsOID)));
            if (p->pExKeyUsages == nullptr)
                r = ERR_NOMEMORY;
            else
                p->numOfExKeyUsages = (RTS_UI32)n;
        }
        for (int i = 0; r == ERR_OK && i < n; ++i)
            r = ASN1_OBJ_obj2RtsOID(sk_ASN1_OBJECT_value(eku, i), &p->pExKeyUsages[i]);
        EXTENDED_KEY_USAGE_free(eku);
        if (r != ERR_OK)
            return r;
    }
    p->notAfter = timeToMs(X509_get0_notAfter(c));
    p->notBefore = timeToMs(X509_get0_notBefore(c));
    return ASN1_OBJ_obj2RtsOID(OBJ_nid2obj(X509_get_signature_nid(c)), &p->signatureAlgorithm);
}

extern "C" RTS_RESULT X509CertGetContent(RTS_HANDLE hCert, RtsX509CertInfo *pCertInfo)
{
    if (RorIredOZECheckIfValidState("X509CertGetContent", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    // A record that never went through X509CertInfoInit is normally caught here by its size field,
    // before its pointers are overwritten.
    if (pCertInfo == nullptr || pCertInfo->ui32StructSize != sizeof(RtsX509CertInfo))
        return ERR_PARAMETER;
    // Held until the contents are copied, so a close from another thread cannot free the
    // certificate in between.
    CertLock lock;
    X509 *c = CertOf(hCert);
    if (c == nullptr)
        return ERR_INVALID_HANDLE;
    return readContent(c, pCertInfo);
}

// Deep copy into a record that must own nothing yet. The copy stops at the first part that fails,
// and whatever was copied before stays in the destination for X509CertInfoExit to release. Every
// failure is reported as ERR_FAILED, whatever its cause.
extern "C" RTS_RESULT RtsX509CertInfoCopy(const RtsX509CertInfo *src, RtsX509CertInfo *dst)
{
    if (src == nullptr || dst == nullptr)
        return ERR_FAILED;
    dst->ui32StructSize = src->ui32StructSize;
    dst->notBefore = src->notBefore;
    dst->notAfter = src->notAfter;
    dst->keyUsage = src->keyUsage;
    if (copyName(&src->issuer, &dst->issuer) != ERR_OK || copyName(&src->subject, &dst->subject) != ERR_OK ||
        copyAltNames(src, dst) != ERR_OK ||
        copyOids(src->numOfExKeyUsages, src->pExKeyUsages, &dst->numOfExKeyUsages, &dst->pExKeyUsages) != ERR_OK ||
        RtsOIDCopy(&src->signatureAlgorithm, &dst->signatureAlgorithm) != ERR_OK)
        return ERR_FAILED;
    return ERR_OK;
}

// An unknown handle leaves both outputs untouched, so the caller should set them beforehand to
// recognise that case.
extern "C" void GetValidity(RTS_HANDLE hCert, RTS_UI64 *notBefore, RTS_UI64 *notAfter)
{
    CertLock lock;
    X509 *c = CertOf(hCert);
    if (c == nullptr)
        return;
    if (notBefore != nullptr)
        *notBefore = timeToMs(X509_get0_notBefore(c));
    if (notAfter != nullptr)
        *notAfter = timeToMs(X509_get0_notAfter(c));
}

// The days are widened to 64 bits before multiplying, because 25 days already make 2,160,000,000
// ms, beyond a signed 32-bit value. Negative days work through unsigned wrap-around: -1 takes
// 86,400,000 ms off the timestamp. Both pointers may name the same variable.
extern "C" RTS_RESULT AddDays(const RTS_UI64 *pTimestamp, RTS_I32 iDays, RTS_UI64 *pValidTimestamp)
{
    if (pTimestamp == nullptr || pValidTimestamp == nullptr)
        return ERR_PARAMETER;
    *pValidTimestamp = *pTimestamp + (RTS_UI64)((int64_t)iDays * 86400000LL);
    return ERR_OK;
}

/* ---- binary forms ---- */

extern "C" RTS_RESULT X509CertGetBinary(RTS_HANDLE hCert, RTS_I16 encoding, RtsByteString *pCert)
{
    if (RorIredOZECheckIfValidState("X509CertGetBinary", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (hCert == RTS_INVALID_HANDLE)
        return ERR_INVALID_HANDLE;
    // A null buffer is accepted only with both lengths at zero; that is how a caller asks for the
    // size.
    if (pCert == nullptr || (pCert->pByData == nullptr && (pCert->ui32Len != 0 || pCert->ui32MaxLen != 0)))
        return ERR_PARAMETER;
    CertLock lock;
    X509 *c = CertOf(hCert);
    if (c == nullptr)
        return ERR_INVALID_HANDLE;
    if (encoding == RTS_ENCODING_DER) {
        // Without an output pointer OpenSSL only measures the encoding, which serves both the size
        // query and the capacity check.
        int n = i2d_X509(c, nullptr);
        if (n <= 0)
            return ERR_FAILED;
        if (pCert->pByData == nullptr) {
            pCert->ui32Len = (RTS_UI32)n;
            return ERR_OK;
        }
        if (pCert->ui32MaxLen < (RTS_UI32)n)
            return ERR_BUFFERSIZE;
        // The encoder moves its output pointer past the written bytes, so it gets a copy and
        // pByData stays at the start.
        unsigned char *out = pCert->pByData;
        (void)i2d_X509(c, &out);
        pCert->ui32Len = (RTS_UI32)n;
        return ERR_OK;
    }
    if (encoding == RTS_ENCODING_PEM) {
        BIO *b = BIO_new(BIO_s_mem());
        if (b == nullptr)
            return ERR_FAILED;
        RTS_RESULT r = ERR_FAILED;
        if (PEM_write_bio_X509(b, c) == 1) {
            char *text = nullptr;
            // The text still belongs to the BIO, so it has to be copied before the BIO is freed.
            long n = BIO_get_mem_data(b, &text);
            RTS_UI32 written = (RTS_UI32)n;
            if (pCert->pByData != nullptr) {
                written = std::min(written, pCert->ui32MaxLen);
                std::memcpy(pCert->pByData, text, written);
            }
            pCert->ui32Len += written;
            r = ERR_OK;
        }
        BIO_free(b);
        return r;
    }
    return ERR_PARAMETER;
}

extern "C" RTS_RESULT X509CertGetThumbprint(RTS_HANDLE hCert, RTS_UI32 *hashAlgorithm, RtsByteString *pThumbprint)
{
    if (RorIredOZECheckIfValidState("X509CertGetThumbprint", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (hCert == RTS_INVALID_HANDLE)
        return ERR_INVALID_HANDLE;
    if (hashAlgorithm == nullptr || pThumbprint == nullptr)
        return ERR_PARAMETER;
    CertLock lock;
    X509 *c = CertOf(hCert);
    if (c == nullptr)
        return ERR_INVALID_HANDLE;
    // Without a buffer only the size is answered, and the algorithm output is not written.
    if (pThumbprint->pByData == nullptr) {
        pThumbprint->ui32Len = 20;
        return ERR_OK;
    }
    if (pThumbprint->ui32MaxLen < 20)
        return ERR_BUFFERSIZE;
    if (CertThumbprint(c, pThumbprint->pByData) != ERR_OK)
        return ERR_FAILED;
    pThumbprint->ui32Len = 20;
    *hashAlgorithm = 0x3002;
    return ERR_OK;
}

extern "C" RTS_RESULT X509Thumbprint2Text(RTS_HANDLE hCert, RTS_UI32 len, char *data)
{
    CertLock lock;
    X509 *c = CertOf(hCert);
    // Forty hex digits and the terminator need 41 bytes; a smaller buffer is refused rather than
    // filled in part.
    if (c == nullptr || data == nullptr || len < 41)
        return ERR_FAILED;
    std::string t = CertThumbprintText(c);
    if (t.size() != 40)
        return ERR_FAILED;
    std::memcpy(data, t.c_str(), 41);
    return ERR_OK;
}

/* ---- questions ---- */

static RTS_BOOL answer(RTS_RESULT *pResult, RTS_RESULT r, bool b)
{
    // Lets each question return its yes or no and its result code in one statement; a caller not
    // interested in the code passes null.
    if (pResult != nullptr)
        *pResult = r;
    return b ? 1 : 0;
}

extern "C" RTS_BOOL X509CertIsDateValid(RTS_HANDLE hCert, RTS_RESULT *pResult)
{
    CertLock lock;
    X509 *c = CertOf(hCert);
    if (c == nullptr)
        return answer(pResult, ERR_PARAMETER, false);
    // OpenSSL answers 0 for a time it cannot read, which fails both strict comparisons, so such a
    // certificate counts as not valid. A time equal to now counts as past: validity has then
    // begun, or ended.
    return answer(pResult, ERR_OK,
                  X509_cmp_current_time(X509_get0_notAfter(c)) > 0 &&
                      X509_cmp_current_time(X509_get0_notBefore(c)) < 0);
}

extern "C" RTS_BOOL X509CertIsSelfSigned(RTS_HANDLE hCert, RTS_RESULT *pResult)
{
    CertLock lock;
    X509 *c = CertOf(hCert);
    if (c == nullptr)
        return answer(pResult, ERR_PARAMETER, false);
    // The answer rests on issuer and subject being the same name; no signature is verified here.
    return answer(pResult, ERR_OK, X509_NAME_cmp(X509_get_issuer_name(c), X509_get_subject_name(c)) == 0);
}

// Yes only if every usage asked for is in the certificate, in any order: with usages A and B
// present, asking for B succeeds and asking for B and C fails. The comparison runs on a private
// copy of the contents, so it needs no lock of its own.
extern "C" RTS_BOOL X509CertHasExtendedKeyUsage(RTS_HANDLE hCert, RTS_UI32 numOfExKeyUsages,
                                                const RtsOID *pExKeyUsages, RTS_RESULT *pResult)
{
    if (RTS_HANDLE_IS_BAD(hCert) || numOfExKeyUsages == 0 || pExKeyUsages == nullptr)
        return answer(pResult, ERR_PARAMETER, false);
    RtsX509CertInfo info;
    X509CertInfoInit(&info, sizeof info);
    RTS_RESULT r = X509CertGetContent(hCert, &info);
    bool all = r == ERR_OK && info.numOfExKeyUsages >= numOfExKeyUsages;
    for (RTS_UI32 i = 0; all && i < numOfExKeyUsages; ++i) {
        bool found = false;
        for (RTS_UI32 j = 0; !found && j < info.numOfExKeyUsages; ++j)
            found = RtsOIDCompare(&pExKeyUsages[i], &info.pExKeyUsages[j]) != 0;
        all = found;
    }
    // Runs after a failed read as well, because a partly filled record may already own memory.
    X509CertInfoExit(&info);
    return answer(pResult, r, all);
}

extern "C" RTS_BOOL X509CertCheckHost(RTS_HANDLE hCert, const char *pszHostName, RTS_UI32 flags,
                                      RTS_RESULT *pResult)
{
    CertLock lock;
    X509 *c = CertOf(hCert);
    if (c == nullptr || pszHostName == nullptr)
        return answer(pResult, ERR_PARAMETER, false);
    // Length 0 makes OpenSSL measure the name itself, and the mask passes on only the five lowest
    // flags. Negative answers stand for errors such as a malformed name, so only 1 counts as a
    // match.
    return answer(pResult, ERR_OK, X509_check_host(c, pszHostName, 0, flags & 0x1F, nullptr) == 1);
}

extern "C" RTS_BOOL X509CertCheckIP(RTS_HANDLE hCert, const INADDR *pIP, RTS_UI32 flags, RTS_RESULT *pResult)
{
    CertLock lock;
    X509 *c = CertOf(hCert);
    if (c == nullptr || pIP == nullptr)
        return answer(pResult, ERR_PARAMETER, false);
    // The four address bytes are compared as they lie in memory, so the address must be in network
    // byte order; only the lowest flag is passed on.
    return answer(pResult, ERR_OK,
                  X509_check_ip(c, reinterpret_cast<const unsigned char *>(pIP), 4, flags & 0x01) == 1);
}

extern "C" RTS_BOOL X509CertCompare(RTS_HANDLE hCert1, RTS_HANDLE hCert2)
{
    if (RorIredOZECheckIfValidState("X509CertCompare", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return 0;
    CertLock lock;
    X509 *a = CertOf(hCert1);
    X509 *b = CertOf(hCert2);
    // Compares the certificates and not the handles, so one certificate loaded twice is equal to
    // itself. Two unknown handles are not equal.
    return a != nullptr && b != nullptr && X509_cmp(a, b) == 0;
}

/* ---- object identifiers ---- */

const RTS_UI8 *RtsOIDData(const RtsOID *oid)
{
    // The length alone tells whether the bytes are held inside the structure or on the heap.
    // oidSet and RtsOIDClear use the same comparison, and all three must change together.
    return oid->length > RTS_OID_INLINE ? oid->data.pOID : oid->data.aOID;
}

// Builds the identifier aside and stores it last, so a failed allocation leaves the target
// unchanged. Heap bytes the target held before are not released; clear it first.
static RTS_RESULT oidSet(RtsOID *oid, const unsigned char *p, size_t n, RTS_UI32 flags)
{
    RtsOID o;
    std::memset(&o, 0, sizeof o);
    o.flags = flags;
    if (n > RTS_OID_INLINE) {
        o.data.pOID = static_cast<RTS_UI8 *>(std::malloc(n));
        if (o.data.pOID == nullptr)
            return ERR_NOMEMORY;
        std::memcpy(o.data.pOID, p, n);
    } else if (n > 0) {
        std::memcpy(o.data.aOID, p, n);
    }
    o.length = (RTS_UI32)n;
    *oid = o;
    return ERR_OK;
}

RTS_RESULT ASN1_OBJ_obj2RtsOID(const ASN1_OBJECT *a, RtsOID *oid)
{
    if (a == nullptr || oid == nullptr)
        return ERR_FAILED;
    RTS_RESULT r = oidSet(oid, OBJ_get0_data(a), OBJ_length(a), 0);
    if (r != ERR_OK)
        oid->length = 0;
    return r;
}

// The new object has its own copy of the bytes, so it may outlive the identifier, and the caller
// frees it. An empty identifier gives null.
ASN1_OBJECT *ASN1_OBJ_RtsOID2ojb(const RtsOID *oid)
{
    if (oid == nullptr || oid->length == 0)
        return nullptr;
    return ASN1_OBJECT_create(NID_undef, const_cast<unsigned char *>(RtsOIDData(oid)), (int)oid->length, nullptr,
                              nullptr);
}

extern "C" RTS_RESULT RtsOIDCopy(const RtsOID *src, RtsOID *dst)
{
    if (src == nullptr || dst == nullptr)
        return ERR_PARAMETER;
    return oidSet(dst, RtsOIDData(src), src->length, src->flags);
}

extern "C" RTS_RESULT RtsOIDCreate(const char *id, RtsOID *oid)
{
    // Identifiers may still be created after shutdown has begun, unlike the certificate calls,
    // which require the running state.
    if (RorIredOZECheckIfValidState("RtsOIDCreate", RORIREDOZE_STATE_RUNNING | RORIREDOZE_STATE_SHUTDOWN) != ERR_OK)
        return ERR_FAILED;
    if (id == nullptr || oid == nullptr)
        return ERR_PARAMETER;
    ASN1_OBJECT *o = OBJ_txt2obj(id, 1);
    ERR_clear_error();
    if (o == nullptr)
        return ERR_FAILED;
    RTS_RESULT r = ASN1_OBJ_obj2RtsOID(o, oid);
    ASN1_OBJECT_free(o);
    return r;
}

extern "C" RTS_RESULT RtsOIDGetID(const RtsOID *oid, RtsByteString *pBuffer)
{
    return oidText(oid, pBuffer, 1);
}

extern "C" RTS_RESULT RtsOIDGetName(const RtsOID *oid, RtsByteString *pBuffer)
{
    return oidText(oid, pBuffer, 0);
}

extern "C" RTS_RESULT RtsOIDClear(RtsOID *oid)
{
    if (oid == nullptr)
        return ERR_PARAMETER;
    if (oid->length > RTS_OID_INLINE)
        std::free(oid->data.pOID);
    // A length of zero marks the identifier as owning nothing, so clearing it again is harmless.
    std::memset(oid, 0, sizeof *oid);
    return ERR_OK;
}

extern "C" RTS_BOOL RtsOIDCompare(const RtsOID *oidA, const RtsOID *oidB)
{
    // Equal lengths are checked first so that memcmp stays within both. The flags play no part,
    // and unlike memcmp the answer is nonzero for a match.
    return oidA != nullptr && oidB != nullptr && oidA->length == oidB->length &&
           std::memcmp(RtsOIDData(oidA), RtsOIDData(oidB), oidA->length) == 0;
}
