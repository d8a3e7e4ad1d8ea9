/*
 * Creates, reads, writes, inspects and signs X.509 certificates through OpenSSL. The creating
 * constructors end in createCertificate(), which fills in names, dates, key and extensions and
 * signs last, because the signature covers all of them. Copies of a certificate share one
 * reference-counted X509 object, while each keeps its own error list. Failures show as a null
 * certificate, false, -1 or an empty value, usually with a text in that list. Signing requests are
 * made from a certificate and turned back into one under an issuer.
 */
#include "uapki_p.h"

#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkisigningrequest.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <cstring>
#include <string>

namespace uapki {

// The order matters: for a self-signed certificate the authority key identifier is read from the
// certificate's own subject key identifier, which must already be in place. keyCertSign matters to
// isSelfSigned(), since X509_check_issued() refuses an issuer whose key usage lacks it.
const ExtensionEntry EndEntityProfile[EndEntityProfileSize] = {
    {"basicConstraints", "critical, CA:FALSE"},
    {"nsComment", "\"Generated with Tarrowind UA Base Library using OpenSSL\""},
    {"subjectKeyIdentifier", "hash"},
    {"authorityKeyIdentifier", "keyid:always, issuer:always"},
    {"keyUsage", "critical, nonRepudiation, digitalSignature, keyEncipherment, dataEncipherment, keyCertSign"},
    {"extendedKeyUsage", "critical, serverAuth,clientAuth"},
};

const ExtensionEntry CaProfile[CaProfileSize] = {
    {"basicConstraints", "critical, CA:TRUE"},
    {"nsComment", "\"CA certificate generated with Tarrowind UA Base Library using OpenSSL\""},
    {"keyUsage", "critical, nonRepudiation, digitalSignature, keyEncipherment, keyCertSign, cRLSign"},
    {"extendedKeyUsage", "critical, serverAuth,clientAuth"},
    {"subjectKeyIdentifier", "hash"},
};

} // namespace uapki

using uapki::ExtensionEntry;
using uapki::EndEntityProfile;
using uapki::CaProfile;

namespace {

// Only these two depend on the keys involved, so sign() replaces them and leaves the other
// extensions alone.
const ExtensionEntry ResignProfile[] = {
    {"subjectKeyIdentifier", "hash"},
    {"authorityKeyIdentifier", "keyid:always, issuer:always"},
};

bool addExtension(X509* cert, X509V3_CTX* ctx, const char* name, const char* value, UaPkiErrorList& errors)
{
    X509_EXTENSION* ext = X509V3_EXT_nconf(nullptr, ctx, const_cast<char*>(name), const_cast<char*>(value));
    if (!ext) {
        errors.addOpenSslErrors();
        return false;
    }
    // X509_add_ext() stores a copy, so the local extension is freed whether or not the call
    // succeeds.
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    if (!ok)
        errors.addOpenSslErrors();
    return ok;
}

// Goes on after a failed entry, so that the error list names every entry that was refused. The
// call stands left of && for that reason; the other way round, the first failure would skip the
// rest.
template <size_t N>
bool addProfile(X509* cert, X509V3_CTX* ctx, const ExtensionEntry (&profile)[N], UaPkiErrorList& errors)
{
    bool ok = true;
    for (const ExtensionEntry& entry : profile)
        ok = addExtension(cert, ctx, entry.name, entry.value, errors) && ok;
    return ok;
}

// Fails when no entry is present or OpenSSL rejects the text.
bool addSubjectAltName(X509* cert, X509V3_CTX* ctx, const UaPkiExtensionData& info, UaPkiErrorList& errors)
{
    UaString text = uapki::subjectAltNameText(info);
    if (text.isEmpty()) {
        errors.addError("No subject alternative name entry");
        return false;
    }
    return addExtension(cert, ctx, "subjectAltName", text.toUtf8(), errors);
}

// Writes into the certificate's own serial number object. Zero asks for a random serial, so it
// cannot be chosen as a literal value.
bool setSerial(X509* cert, OpcUa_Int32 serial)
{
    if (serial == 0)
        return uapki::setRandomSerial(X509_get_serialNumber(cert));
    return ASN1_INTEGER_set(X509_get_serialNumber(cert), serial) == 1;
}

// Both offsets count from the present moment, not from each other. A startOffset of -3600 with a
// validTime of 86400 gives a certificate valid for 90000 seconds in total, and info() reports that
// total.
bool setValidity(X509* cert, long startOffset, long validTime)
{
    return X509_gmtime_adj(X509_getm_notBefore(cert), startOffset) && X509_gmtime_adj(X509_getm_notAfter(cert), validTime);
}

// The setters copy the names, so both are freed here in every case; freeing a null name does
// nothing.
bool setNames(X509* cert, const UaPkiNameParts& subject, const UaPkiNameParts& issuer, UaPkiErrorList& errors)
{
    X509_NAME* subjectName = uapki::buildName(subject, errors);
    X509_NAME* issuerName = uapki::buildName(issuer, errors);
    bool ok = subjectName && issuerName && X509_set_subject_name(cert, subjectName) && X509_set_issuer_name(cert, issuerName);
    X509_NAME_free(subjectName);
    X509_NAME_free(issuerName);
    return ok;
}

bool setPublicKey(X509* cert, const UaPkiPublicKey& key, UaPkiErrorList& errors)
{
    EVP_PKEY* pkey = key.opensslKey();
    bool ok = pkey && X509_set_pubkey(cert, pkey) == 1;
    // A public key hands out a new key object on each call, which must be freed. The pointer from
    // a private key in signWith() is borrowed and must not be.
    EVP_PKEY_free(pkey);
    if (!ok)
        errors.addOpenSslErrors();
    return ok;
}

bool signWith(X509* cert, const UaPkiPrivateKey& key, int signatureAlgorithm, UaPkiErrorList& errors)
{
    const EVP_MD* md = uapki::digest(signatureAlgorithm, errors);
    if (!md)
        return false;
    if (!key.opensslKey()) {
        errors.addError("No private key to sign with");
        return false;
    }
    // X509_sign() returns the signature length, so success is any positive number, not just 1.
    if (X509_sign(cert, key.opensslKey(), md) <= 0) {
        errors.addOpenSslErrors();
        return false;
    }
    return true;
}

// The creation forms differ in key, issuer, profile and alternative-name handling only.
X509* createCertificate(const UaPkiExtensionData& info, const UaPkiNameParts& subject, const UaPkiPublicKey& subjectKey,
                        const UaPkiNameParts& issuerName, X509* issuerCert, const UaPkiPrivateKey& issuerKey,
                        bool isCA, int signatureAlgorithm, UaPkiErrorList& errors, bool altNameRequired = true)
{
    // Checked before anything is allocated, so an unsupported algorithm ends here with its text
    // recorded once.
    if (!uapki::digest(signatureAlgorithm, errors))
        return nullptr;
    X509* cert = X509_new();
    if (!cert) {
        errors.addOpenSslErrors();
        return nullptr;
    }
    // The version field counts from zero: 2 means X.509 version 3, the version that permits
    // extensions.
    bool ok = X509_set_version(cert, 2) == 1;
    ok = ok && setSerial(cert, info.serialNumber);
    ok = ok && setNames(cert, subject, issuerName, errors);
    ok = ok && setValidity(cert, info.startTimeOffset, info.validTime);
    ok = ok && setPublicKey(cert, subjectKey, errors);
    // Extensions come after names, serial and key because they are computed from them: the subject
    // key identifier is a hash of the public key, and the authority key identifier can hold the
    // issuer's name and serial.
    if (ok) {
        X509V3_CTX ctx;
        // Without an issuer certificate the new one stands in as its own issuer.
        X509V3_set_ctx(&ctx, issuerCert ? issuerCert : cert, cert, nullptr, nullptr, 0);
        ok = isCA ? addProfile(cert, &ctx, CaProfile, errors) : addProfile(cert, &ctx, EndEntityProfile, errors);
        // CA certificates get no alternative name. For the others it is mandatory unless
        // altNameRequired is false; then an empty one is left out, but one that is present must
        // still be accepted by OpenSSL.
        if (!isCA && (altNameRequired || !uapki::subjectAltNameText(info).isEmpty()))
            ok = addSubjectAltName(cert, &ctx, info, errors) && ok;
    }
    ok = ok && signWith(cert, issuerKey, signatureAlgorithm, errors);
    if (!ok) {
        // Collects what is still queued from steps that do not report for themselves, such as
        // setSerial() and setValidity().
        errors.addOpenSslErrors();
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

// Four bytes give dotted decimal. Sixteen give eight groups of four upper-case hex digits without
// shortening, so the bytes 0D B8 become "0DB8" and the loopback address ends in ":0001" after
// seven groups of "0000". Other lengths give an empty text.
UaString ipText(const ASN1_OCTET_STRING* ip)
{
    const unsigned char* p = ASN1_STRING_get0_data(ip);
    int length = ASN1_STRING_length(ip);
    char text[64];
    if (length == 4) {
        snprintf(text, sizeof(text), "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
        return UaString(text);
    }
    if (length == 16) {
        std::string out;
        for (int i = 0; i < 8; ++i) {
            snprintf(text, sizeof(text), "%s%04X", i ? ":" : "", (p[2 * i] << 8) | p[2 * i + 1]);
            out += text;
        }
        return UaString(out.c_str());
    }
    return UaString("");
}

UaString asn1Text(const ASN1_STRING* s)
{
    // An ASN.1 string is defined by its length and need not end in a zero, so the bytes pass
    // through a std::string that adds one.
    return UaString(std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s)).c_str());
}

void appendString(UaStringArray& array, const UaString& text)
{
    OpcUa_UInt32 n = array.length();
    array.resize(n + 1);
    text.copyTo(&array[n]);
}

} // namespace

// ---- construction

UaPkiCertificate::UaPkiCertificate() : m_cert(nullptr) {}

UaPkiCertificate::UaPkiCertificate(const UaPkiCertificate& other) : m_cert(other.m_cert)
{
    if (m_cert)
        X509_up_ref(m_cert);
}

// Takes a reference of its own; the caller keeps the one it had and still has to free it. The
// factories below differ: they store a fresh object straight into m_cert and so take over its only
// reference.
UaPkiCertificate::UaPkiCertificate(X509* certificate) : m_cert(certificate)
{
    if (m_cert)
        X509_up_ref(m_cert);
}

// Subject and issuer are the same parts, and the pair's own private key signs. On failure m_cert
// is null and m_errors says why.
UaPkiCertificate::UaPkiCertificate(const UaPkiExtensionData& info, const UaPkiNameParts& subject,
                                   const UaPkiRsaKeyPair& keyPair, bool isCA, int signatureAlgorithm)
{
    m_cert = createCertificate(info, subject, keyPair.publicKey(), subject, nullptr, keyPair.privateKey(), isCA,
                               signatureAlgorithm, m_errors);
}

UaPkiCertificate::UaPkiCertificate(const UaPkiExtensionData& info, const UaPkiNameParts& subject,
                                   const UaPkiPublicKey& subjectKey, const UaPkiCertificate& issuer,
                                   const UaPkiPrivateKey& issuerKey, bool isCA, int signatureAlgorithm)
    : m_cert(nullptr)
{
    if (issuer.isNull()) {
        m_errors.addError("The issuer certificate is NULL");
        return;
    }
    // The issuer name is rebuilt from the parts that subject() reads, so it holds only what
    // UaPkiNameParts can carry.
    m_cert = createCertificate(info, subject, subjectKey, issuer.subject(), issuer.m_cert, issuerKey, isCA,
                               signatureAlgorithm, m_errors);
}

UaPkiCertificate::UaPkiCertificate(const UaPkiExtensionData& info, const UaPkiNameParts& subject,
                                   const UaPkiPublicKey& subjectKey, const UaPkiNameParts& issuerName,
                                   const UaPkiPrivateKey& issuerKey)
{
    // The last argument makes the alternative name optional for this form.
    m_cert = createCertificate(info, subject, subjectKey, issuerName, nullptr, issuerKey, false,
                               SignatureAlgorithm_Sha256, m_errors, false);
}

UaPkiCertificate::~UaPkiCertificate()
{
    X509_free(m_cert);
}

UaPkiCertificate& UaPkiCertificate::operator=(const UaPkiCertificate& other)
{
    if (this == &other)
        return *this;
    // share() counts the new object up before it releases the old one, which keeps the object
    // alive when both sides already hold the same one. The error list of the target stays as it
    // is.
    uapki::share(m_cert, other.m_cert, X509_up_ref, X509_free);
    return *this;
}

bool UaPkiCertificate::operator==(const UaPkiCertificate& other) const
{
    // A null certificate equals nothing, not even another null one.
    return m_cert && other.m_cert && X509_cmp(m_cert, other.m_cert) == 0;
}

bool UaPkiCertificate::nullCheck() const
{
    if (m_cert)
        return true;
    m_errors.addError("The certificate is NULL");
    return false;
}

// ---- reading and writing

UaByteBuffer UaPkiCertificate::toDER() const
{
    // Returns empty without an error text; callers that want one run nullCheck() first.
    if (!m_cert)
        return UaByteBuffer();
    // The first call only measures. The second writes and moves the pointer it is given to the
    // end, so it gets a copy of the buffer address.
    int length = i2d_X509(m_cert, nullptr);
    if (length <= 0) {
        m_errors.addOpenSslErrors();
        return UaByteBuffer();
    }
    UaByteBuffer der;
    der.resize(length);
    unsigned char* p = reinterpret_cast<unsigned char*>(der.data());
    i2d_X509(m_cert, &p);
    return der;
}

UaByteString UaPkiCertificate::toByteString() const
{
    return UaByteString(toDER());
}

// Returns 0 on success and -1 on failure. The encoding is finished in memory first, so a
// certificate that cannot be encoded never touches an existing file.
int UaPkiCertificate::toDERFile(const UaString& fileName) const
{
    if (!nullCheck())
        return -1;
    const UaByteBuffer der = toDER();
    if (der.size() <= 0)
        return -1;
    return uapki::writeFile(fileName, der, UaAtomicFile::Readable, m_errors) ? 0 : -1;
}

int UaPkiCertificate::toDERFile(const char* fileName) const
{
    return toDERFile(UaString::fromLocal8Bit(fileName));
}

int UaPkiCertificate::toPEMFile(const UaString& fileName) const
{
    if (!nullCheck())
        return -1;
    const UaByteBuffer pem = uapki::written([this](BIO* bio) { return PEM_write_bio_X509(bio, m_cert) == 1; },
                                            m_errors);
    if (pem.size() <= 0)
        return -1;
    return uapki::writeFile(fileName, pem, UaAtomicFile::Readable, m_errors) ? 0 : -1;
}

int UaPkiCertificate::toPEMFile(const char* fileName) const
{
    return toPEMFile(UaString::fromLocal8Bit(fileName));
}

UaPkiCertificate UaPkiCertificate::fromDER(const UaByteBuffer& der)
{
    UaPkiCertificate result;
    if (der.size() <= 0) {
        result.m_errors.addError("Error in fromDER: empty ByteString in argument DERdata");
        return result;
    }
    result.m_cert = uapki::parseDer(der, d2i_X509, result.m_errors);
    return result;
}

UaPkiCertificate UaPkiCertificate::fromDER(const UaByteString& der)
{
    // A null ByteString has the length -1; it takes the same path as an empty one and leaves the
    // same error text.
    if (der.length() <= 0)
        return fromDER(UaByteBuffer());
    return fromDER(UaByteBuffer(reinterpret_cast<const char*>(der.data()), der.length()));
}

UaPkiCertificate UaPkiCertificate::fromDERFile(const UaString& fileName)
{
    UaPkiCertificate result;
    result.m_cert = uapki::parseFile(fileName, result.m_errors, [](BIO* bio) { return d2i_X509_bio(bio, nullptr); });
    return result;
}

UaPkiCertificate UaPkiCertificate::fromDERFile(const char* fileName)
{
    return fromDERFile(UaString::fromLocal8Bit(fileName));
}

UaPkiCertificate UaPkiCertificate::fromPEMFile(const UaString& fileName)
{
    UaPkiCertificate result;
    result.m_cert = uapki::parseFile(fileName, result.m_errors,
                                     [](BIO* bio) { return PEM_read_bio_X509(bio, nullptr, nullptr, nullptr); });
    return result;
}

UaPkiCertificate UaPkiCertificate::fromPEMFile(const char* fileName)
{
    return fromPEMFile(UaString::fromLocal8Bit(fileName));
}

// ---- queries

UaPkiPublicKey UaPkiCertificate::publicKey() const
{
    if (!nullCheck())
        return UaPkiPublicKey();
    // The get0 form lends the key held by the certificate, so it is not freed here.
    EVP_PKEY* key = X509_get0_pubkey(m_cert);
    if (!key) {
        m_errors.addOpenSslErrors();
        return UaPkiPublicKey();
    }
    return UaPkiPublicKey(key);
}

// Checks the signature alone; validity dates and issuer name play no part.
bool UaPkiCertificate::verifySignature(const UaPkiPublicKey& key) const
{
    if (!nullCheck())
        return false;
    EVP_PKEY* pkey = key.opensslKey();
    bool ok = pkey && X509_verify(m_cert, pkey) == 1;
    EVP_PKEY_free(pkey);
    // A failed check leaves entries in the thread's OpenSSL queue. Without this they would turn up
    // in the error list of whichever object calls addOpenSslErrors() next.
    ERR_clear_error();
    return ok;
}

bool UaPkiCertificate::isSelfSigned() const
{
    if (!nullCheck())
        return false;
    // Both tests are needed: the first compares issuer and subject data, which another key's owner
    // could share, and the second proves that the certificate's own key made the signature.
    bool ok = X509_check_issued(m_cert, m_cert) == X509_V_OK && X509_verify(m_cert, X509_get0_pubkey(m_cert)) == 1;
    ERR_clear_error();
    return ok;
}

int UaPkiCertificate::signatureAlgorithmNid() const
{
    if (!nullCheck())
        return -1;
    return X509_get_signature_nid(m_cert);
}

int UaPkiCertificate::signatureAlgorithm() const
{
    if (!m_cert)
        return SignatureAlgorithm_Unknown;
    // Algorithms not listed here give Unknown, as does a null certificate, which leaves no error
    // text in this method.
    switch (X509_get_signature_nid(m_cert)) {
    case 65: case 115: return SignatureAlgorithm_Sha1;
    case 671: case 675: return SignatureAlgorithm_Sha224;
    case 668: case 672: return SignatureAlgorithm_Sha256;
    case 669: case 673: return SignatureAlgorithm_Sha384;
    case 670: case 674: return SignatureAlgorithm_Sha512;
    default: return SignatureAlgorithm_Unknown;
    }
}

UaString UaPkiCertificate::signatureAlgorithmName() const
{
    int nid = signatureAlgorithmNid();
    // Covers both -1 for a null certificate and 0, OpenSSL's undefined identifier.
    if (nid <= 0)
        return UaString();
    return UaString(OBJ_nid2ln(nid));
}

UaString UaPkiCertificate::serialNumber() const
{
    if (!nullCheck())
        return UaString();
    // Goes through a big number because serials may exceed a long. The hex text has two digits per
    // byte, so serial 256 reads "0100".
    BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(m_cert), nullptr);
    char* hex = bn ? BN_bn2hex(bn) : nullptr;
    UaString result(hex ? hex : "");
    OPENSSL_free(hex);
    BN_free(bn);
    return result;
}

UaString UaPkiCertificate::commonName() const
{
    return subject().commonName;
}

UaPkiNameParts UaPkiCertificate::subject() const
{
    if (!nullCheck())
        return UaPkiNameParts();
    return uapki::readName(X509_get_subject_name(m_cert));
}

UaPkiNameParts UaPkiCertificate::issuer() const
{
    if (!nullCheck())
        return UaPkiNameParts();
    return uapki::readName(X509_get_issuer_name(m_cert));
}

// Reads back what creation takes in, except startTimeOffset, which stays 0. DNS names and IP
// addresses accumulate, whereas of several URIs or e-mail addresses the last one wins.
UaPkiExtensionData UaPkiCertificate::info() const
{
    UaPkiExtensionData data;
    if (!nullCheck())
        return data;
    GENERAL_NAMES* names =
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(m_cert, NID_subject_alt_name, nullptr, nullptr));
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        switch (name->type) {
        case GEN_EMAIL: data.eMail = asn1Text(name->d.rfc822Name); break;
        case GEN_DNS: appendString(data.dnsNames, asn1Text(name->d.dNSName)); break;
        case GEN_URI: data.uri = asn1Text(name->d.uniformResourceIdentifier); break;
        case GEN_IPADD: appendString(data.ipAddresses, ipText(name->d.iPAddress)); break;
        default: break;
        }
    }
    GENERAL_NAMES_free(names);
    long serial = ASN1_INTEGER_get(X509_get0_serialNumber(m_cert));
    // Serials outside 32 bits are reported as -1, which is the usual outcome for a random 64-bit
    // one; serialNumber() gives the full value.
    data.serialNumber = (serial >= INT32_MIN && serial <= INT32_MAX) ? static_cast<OpcUa_Int32>(serial) : -1;
    ERR_clear_error();
    UaDateTime from = validFrom();
    UaDateTime to = validTo();
    if (from.toInt64() != 0 && to.toInt64() != 0)
        data.validTime = static_cast<OpcUa_Int32>((to.toInt64() - from.toInt64()) / 10000000);
    return data;
}

UaDateTime UaPkiCertificate::asn1TimeToDateTime(const ASN1_TIME* time, const UaDateTime& defaultValue)
{
    if (!time)
        return defaultValue;
    const char* s = reinterpret_cast<const char*>(ASN1_STRING_get0_data(time));
    int length = ASN1_STRING_length(time);
    int type = ASN1_STRING_type(time);
    // UTCTime starts with YYMMDDHHMMSS, GeneralizedTime with YYYYMMDDHHMMSS. Texts too short for
    // their type pass this digit check but fail the length tests below.
    int fieldDigits = type == V_ASN1_UTCTIME ? 12 : 14;
    for (int i = 0; i < length && i < fieldDigits; ++i)
        if (s[i] < '0' || s[i] > '9')
            return defaultValue;
    char text[32];
    if (type == V_ASN1_UTCTIME && length >= 12) {
        // Two-digit years 50..99 are 1950..1999, 00..49 are 2000..2049.
        const char* century = (s[0] >= '5') ? "19" : "20";
        // Each %.2s takes exactly two characters, so the source needs no separators or terminator:
        // "250131120000Z" becomes "2025-01-31T12:00:00Z".
        snprintf(text, sizeof(text), "%s%.2s-%.2s-%.2sT%.2s:%.2s:%.2sZ", century, s, s + 2, s + 4, s + 6, s + 8, s + 10);
    } else if (type == V_ASN1_GENERALIZEDTIME && length >= 14) {
        char millis[4] = "000";
        if (length > 14 && s[14] == '.') {
            // Digits overwrite the zeros from the left, so ".5" gives 500 and ".25" gives 250;
            // digits after the third are dropped.
            for (int i = 0; i < 3 && 15 + i < length && s[15 + i] >= '0' && s[15 + i] <= '9'; ++i)
                millis[i] = s[15 + i];
        }
        snprintf(text, sizeof(text), "%.4s-%.2s-%.2sT%.2s:%.2s:%.2s.%sZ", s, s + 4, s + 6, s + 8, s + 10, s + 12, millis);
    } else {
        return defaultValue;
    }
    OpcUa_DateTime value;
    if (OpcUa_IsBad(OpcUa_DateTime_GetDateTimeFromString(text, &value)))
        return defaultValue;
    return UaDateTime(value);
}

UaDateTime UaPkiCertificate::validFrom() const
{
    // The fallback lies in the year 2106 and that of validTo() in 1970. A missing or unreadable
    // date therefore makes isTimeValid() false while the present lies between them.
    UaDateTime fallback = UaDateTime::fromTime_t(static_cast<time_t>(4294967295LL));
    if (!nullCheck())
        return fallback;
    return asn1TimeToDateTime(X509_get0_notBefore(m_cert), fallback);
}

UaDateTime UaPkiCertificate::validTo() const
{
    UaDateTime fallback = UaDateTime::fromTime_t(0);
    if (!nullCheck())
        return fallback;
    return asn1TimeToDateTime(X509_get0_notAfter(m_cert), fallback);
}

bool UaPkiCertificate::isTimeValid() const
{
    OpcUa_Int64 now = UaDateTime::now().toInt64();
    return validFrom().toInt64() <= now && now <= validTo().toInt64();
}

bool UaPkiCertificate::hasExtension(int nid) const
{
    if (!nullCheck())
        return false;
    // The search starts after the given position, so -1 includes the first extension. Index 0 is a
    // hit, and negative results mean absent or unknown.
    return X509_get_ext_by_NID(m_cert, nid, -1) >= 0;
}

// Gives OpenSSL's readable form, not the raw bytes. An absent extension returns an empty text
// silently; one that OpenSSL cannot print also leaves an error text.
UaString UaPkiCertificate::extensionValue(int nid) const
{
    if (!nullCheck())
        return UaString();
    int index = X509_get_ext_by_NID(m_cert, nid, -1);
    if (index < 0)
        return UaString();
    BIO* bio = BIO_new(BIO_s_mem());
    UaString result;
    if (bio && X509V3_EXT_print(bio, X509_get_ext(m_cert, index), 0, 0) == 1) {
        UaByteBuffer text = uapki::bioContent(bio);
        result = UaString(std::string(text.data() ? text.data() : "", text.size()).c_str());
    } else {
        m_errors.addOpenSslErrors();
    }
    BIO_free(bio);
    return result;
}

// SHA-1 over the DER form: 20 bytes, hence the 40 hex digits in file names. Empty input gives the
// digest of no data, not an empty buffer.
UaByteBuffer UaPkiCertificate::computeThumbPrint(const UaByteBuffer& der)
{
    UaByteBuffer digest;
    digest.resize(SHA_DIGEST_LENGTH);
    SHA1(reinterpret_cast<const unsigned char*>(der.data()), der.size() > 0 ? der.size() : 0,
         reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

UaByteBuffer UaPkiCertificate::thumbPrint() const
{
    if (!nullCheck())
        return UaByteBuffer();
    return computeThumbPrint(toDER());
}

OpcUa_UInt32 UaPkiCertificate::subjectNameHash() const
{
    if (!nullCheck())
        return 0;
    return static_cast<OpcUa_UInt32>(X509_subject_name_hash(m_cert));
}

// The folder "C:\pki\own" and the common name "My:App" give "C:/pki/own/My_App [...].der". The
// thumbprint keeps certificates with equal common names apart.
UaString UaPkiCertificate::fileName(const UaString& folder) const
{
    std::string path = folder.toUtf8();
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || path.back() != '/')
        path += '/';
    std::string name = commonName().toUtf8();
    // Slashes are replaced too, so the name cannot add folder levels. strchr() also finds the
    // terminating zero of its list, which is why that character is excluded separately.
    for (char& c : name)
        if (strchr("\\/:*?\"<>|", c) && c != '\0')
            c = '_';
    return UaString("%1 [%2].der").arg(UaString((path + name).c_str())).arg(thumbPrint().toHex(false));
}

// ---- changing

bool UaPkiCertificate::sign(const UaPkiCertificate& issuer, const UaPkiPrivateKey& issuerKey, int signatureAlgorithm)
{
    if (!nullCheck() || issuer.isNull() || !uapki::digest(signatureAlgorithm, m_errors))
        return false;
    X509_NAME* name = uapki::buildName(issuer.subject(), m_errors);
    bool ok = name && X509_set_issuer_name(m_cert, name) == 1;
    X509_NAME_free(name);
    if (!ok)
        return false;
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer.m_cert, m_cert, nullptr, nullptr, 0);
    for (const ExtensionEntry& entry : ResignProfile) {
        X509_EXTENSION* ext = X509V3_EXT_nconf(nullptr, &ctx, const_cast<char*>(entry.name),
                                               const_cast<char*>(entry.value));
        if (!ext) {
            m_errors.addOpenSslErrors();
            ok = false;
            // Moves on to the next entry, so that one call reports the problems of both.
            continue;
        }
        int nid = OBJ_obj2nid(X509_EXTENSION_get_object(ext));
        int index = X509_get_ext_by_NID(m_cert, nid, -1);
        if (index >= 0)
            X509_EXTENSION_free(X509_delete_ext(m_cert, index));
        if (X509_add_ext(m_cert, ext, -1) != 1) {
            m_errors.addOpenSslErrors();
            ok = false;
        }
        X509_EXTENSION_free(ext);
    }
    return ok && signWith(m_cert, issuerKey, signatureAlgorithm, m_errors);
}

// ---- signing requests

UaPkiSigningRequest UaPkiCertificate::toSigningRequest(const UaPkiPrivateKey& key, int signatureAlgorithm) const
{
    UaPkiSigningRequest result;
    if (!nullCheck())
        return result;
    UaPkiErrorList& errors = result.m_errors;
    // Passing no key and no digest copies subject and public key but leaves the request unsigned;
    // the extensions have to be in before signing.
    X509_REQ* request = X509_to_X509_REQ(m_cert, nullptr, nullptr);
    if (!request) {
        errors.addOpenSslErrors();
        return result;
    }
    STACK_OF(X509_EXTENSION)* extensions = sk_X509_EXTENSION_new_null();
    bool ok = extensions != nullptr;
    for (int i = 0; ok && i < X509_get_ext_count(m_cert); ++i) {
        X509_EXTENSION* ext = X509_get_ext(m_cert, i);
        int nid = OBJ_obj2nid(X509_EXTENSION_get_object(ext));
        // The authority key identifier describes the present issuer and would not fit a
        // certificate issued by another one.
        if (nid == NID_authority_key_identifier || nid == NID_netscape_comment)
            continue;
        // The certificate owns ext, while the stack frees its elements at the end, so the stack
        // must get duplicates.
        X509_EXTENSION* copy = X509_EXTENSION_dup(ext);
        if (!copy || !sk_X509_EXTENSION_push(extensions, copy)) {
            X509_EXTENSION_free(copy);
            ok = false;
        }
    }
    ok = ok && X509_REQ_add_extensions(request, extensions) == 1;
    sk_X509_EXTENSION_pop_free(extensions, X509_EXTENSION_free);
    const EVP_MD* md = uapki::digest(signatureAlgorithm, errors);
    ok = ok && md && key.opensslKey() && X509_REQ_sign(request, key.opensslKey(), md) > 0;
    // The request carries the certificate's public key, so this fails when the private key passed
    // in belongs to a different pair.
    ok = ok && X509_REQ_verify(request, X509_REQ_get0_pubkey(request)) == 1;
    if (!ok) {
        errors.addOpenSslErrors();
        X509_REQ_free(request);
        return result;
    }
    result.m_request = request;
    return result;
}

UaPkiCertificate UaPkiCertificate::fromSigningRequest(const UaPkiSigningRequest& request,
                                                      const UaPkiCertificate& issuer,
                                                      const UaPkiPrivateKey& issuerKey, int validitySeconds,
                                                      int serialNumber, int signatureAlgorithm)
{
    UaPkiCertificate result;
    UaPkiErrorList& errors = result.m_errors;
    X509_REQ* req = request.opensslRequest();
    if (!req) {
        errors.addError("The CSR is NULL");
        return result;
    }
    if (issuer.isNull()) {
        errors.addError("The issuer certificate is NULL");
        return result;
    }
    if (!uapki::digest(signatureAlgorithm, errors))
        return result;
    // A request whose signature does not verify was not made by the key it names.
    EVP_PKEY* requestKey = X509_REQ_get0_pubkey(req);
    if (!requestKey || X509_REQ_verify(req, requestKey) != 1) {
        errors.addOpenSslErrors();
        errors.addError("The CSR signature does not verify");
        return result;
    }
    X509* cert = X509_new();
    // Both names are copied whole from their sources instead of being rebuilt from parts, so the
    // issuer field matches the issuer's subject exactly. Validity starts now: 3600 seconds end one
    // hour from the call.
    bool ok = cert && X509_set_version(cert, 2) == 1 && setSerial(cert, serialNumber) &&
              X509_set_subject_name(cert, X509_REQ_get_subject_name(req)) == 1 &&
              X509_set_issuer_name(cert, X509_get_subject_name(issuer.m_cert)) == 1 &&
              X509_set_pubkey(cert, requestKey) == 1 && setValidity(cert, 0, validitySeconds);
    if (ok) {
        // The end-entity profile decides; the request contributes its alternative name only.
        X509V3_CTX ctx;
        X509V3_set_ctx(&ctx, issuer.m_cert, cert, req, nullptr, 0);
        for (const ExtensionEntry& entry : EndEntityProfile) {
            // Plain "keyid" uses the issuer's key identifier when there is one, whereas
            // "keyid:always" would fail for an issuer without it. The issuer's name and serial are
            // included either way.
            const char* value = strcmp(entry.name, "authorityKeyIdentifier") == 0 ? "keyid, issuer:always" : entry.value;
            ok = addExtension(cert, &ctx, entry.name, value, errors) && ok;
        }
        STACK_OF(X509_EXTENSION)* requested = X509_REQ_get_extensions(req);
        for (int i = 0; requested && i < sk_X509_EXTENSION_num(requested); ++i) {
            X509_EXTENSION* ext = sk_X509_EXTENSION_value(requested, i);
            // Other requested extensions are ignored; a request asking for CA:TRUE still gets the
            // CA:FALSE of the profile.
            if (OBJ_obj2nid(X509_EXTENSION_get_object(ext)) == NID_subject_alt_name)
                ok = X509_add_ext(cert, ext, -1) == 1 && ok;
        }
        sk_X509_EXTENSION_pop_free(requested, X509_EXTENSION_free);
    }
    ok = ok && signWith(cert, issuerKey, signatureAlgorithm, errors);
    // Catches an issuerKey that does not belong to the issuer certificate; signing alone would
    // succeed with it.
    ok = ok && X509_verify(cert, X509_get0_pubkey(issuer.m_cert)) == 1;
    if (!ok) {
        errors.addOpenSslErrors();
        X509_free(cert);
        return result;
    }
    result.m_cert = cert;
    return result;
}
