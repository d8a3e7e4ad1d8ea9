/*
 * Collects errors in a bounded list and supplies the helpers that turn names, extension data,
 * serial numbers and files into OpenSSL objects and back. Helpers that take an error list record
 * the reason there and return null or false, so callers test the result first and read the list
 * afterwards. OpenSSL keeps its own per-thread error queue; addOpenSslErrors moves that queue into
 * the list, which has to happen before a later call clears it. Files pass through memory: readFile
 * hands out a memory BIO, bioContent takes bytes from one, and writeFile replaces a file with such
 * bytes.
 */
#include "uapki_p.h"

#include <cerrno>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void UaPkiErrorList::addError(const UaString& text)
{
    m_errors.push_back(text);
    trim();
}

// ERR_get_error removes the oldest entry on each call, so the list receives the errors in the
// order they occurred, the root cause usually first. An empty queue adds nothing.
void UaPkiErrorList::addOpenSslErrors()
{
    unsigned long code;
    char text[256];
    while ((code = ERR_get_error()) != 0) {
        ERR_error_string_n(code, text, sizeof(text));
        m_errors.push_back(UaString(text));
    }
    ERR_clear_error();
    trim();
}

void UaPkiErrorList::trim()
{
    // Drops from the front, so the newest entries survive. With a limit of 3 and entries a, b, c,
    // d, a is lost.
    while (m_errors.size() > MaxErrors)
        m_errors.pop_front();
}

namespace uapki {

// The caller owns the returned name. One part that OpenSSL refuses, such as a country that is not
// two letters long, discards the whole name rather than returning a partial one.
X509_NAME* buildName(const UaPkiNameParts& parts, UaPkiErrorList& errors)
{
    struct Part { int nid; const UaString* value; };
    // The array order is the order of the entries in the encoded name, and names that differ in
    // order do not compare equal.
    const Part order[] = {
        {NID_domainComponent, &parts.domainComponent}, {NID_countryName, &parts.country},
        {NID_stateOrProvinceName, &parts.state},       {NID_localityName, &parts.locality},
        {NID_organizationName, &parts.organization},   {NID_organizationalUnitName, &parts.organizationUnit},
        {NID_commonName, &parts.commonName}};
    X509_NAME* name = X509_NAME_new();
    if (!name) {
        errors.addOpenSslErrors();
        return nullptr;
    }
    for (const Part& p : order) {
        if (p.value->isEmpty())
            continue;
        // Length -1 means a null-terminated value; location -1 with set 0 appends the part as a
        // separate RDN at the end.
        if (!X509_NAME_add_entry_by_NID(name, p.nid, MBSTRING_UTF8,
                                        reinterpret_cast<const unsigned char*>(p.value->toUtf8()), -1, -1, 0)) {
            errors.addOpenSslErrors();
            X509_NAME_free(name);
            return nullptr;
        }
    }
    return name;
}

static UaString nameEntry(const X509_NAME* name, int nid)
{
    // Searching from -1 finds the first entry of this kind; further ones, such as a second
    // organizational unit, are not read.
    int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0)
        return UaString();
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char* utf8 = nullptr;
    int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0)
        return UaString();
    UaString result(std::string(reinterpret_cast<char*>(utf8), length).c_str());
    // ASN1_STRING_to_UTF8 allocated this buffer, so it is released here once the text has been
    // taken over.
    OPENSSL_free(utf8);
    return result;
}

UaPkiNameParts readName(const X509_NAME* name)
{
    UaPkiNameParts parts;
    if (!name)
        return parts;
    parts.organization = nameEntry(name, NID_organizationName);
    parts.organizationUnit = nameEntry(name, NID_organizationalUnitName);
    parts.locality = nameEntry(name, NID_localityName);
    parts.state = nameEntry(name, NID_stateOrProvinceName);
    parts.country = nameEntry(name, NID_countryName);
    parts.commonName = nameEntry(name, NID_commonName);
    parts.domainComponent = nameEntry(name, NID_domainComponent);
    return parts;
}

// The returned digest is a static OpenSSL object that must not be freed.
const EVP_MD* digest(int signatureAlgorithm, UaPkiErrorList& errors)
{
    switch (signatureAlgorithm) {
    case 1: return EVP_sha1();
    case 2: return EVP_sha224();
    case 3: return EVP_sha256();
    case 4: return EVP_sha384();
    case 5: return EVP_sha512();
    default:
        errors.addError("Unknown SignatureAlgorithm");
        return nullptr;
    }
}

// Builds the comma-separated form that OpenSSL's extension configuration parses. A URI urn:a and a
// DNS name h give "URI:urn:a,DNS:h"; with nothing set the text is empty.
UaString subjectAltNameText(const UaPkiExtensionData& info)
{
    std::string text;
    auto add = [&text](const char* prefix, const UaString& value) {
        if (!text.empty())
            text += ",";
        text += prefix;
        text += value.toUtf8();
    };
    if (!info.uri.isEmpty())
        add("URI:", info.uri);
    for (OpcUa_UInt32 i = 0; i < info.dnsNames.length(); ++i)
        add("DNS:", UaString(&info.dnsNames[i]));
    for (OpcUa_UInt32 i = 0; i < info.ipAddresses.length(); ++i)
        add("IP:", UaString(&info.ipAddresses[i]));
    if (!info.eMail.isEmpty())
        add("email:", info.eMail);
    return UaString(text.c_str());
}

bool setRandomSerial(ASN1_INTEGER* serial)
{
    BIGNUM* bn = BN_new();
    // The top bit is forced to one, so the serial lies between 2^63 and 2^64-1 and can never be
    // zero. BN_free accepts the null left by a failed BN_new.
    bool ok = bn && BN_rand(bn, 64, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY) && BN_to_ASN1_INTEGER(bn, serial);
    BN_free(bn);
    return ok;
}

UaByteBuffer bioContent(BIO* bio)
{
    char* data = nullptr;
    // data points into memory owned by the BIO, which must therefore still exist while the buffer
    // is built.
    long length = BIO_get_mem_data(bio, &data);
    if (length <= 0)
        return UaByteBuffer();
    return UaByteBuffer(data, static_cast<OpcUa_Int32>(length));
}

bool writeFile(const UaString& fileName, const UaByteBuffer& content, UaAtomicFile::Access access,
               UaPkiErrorList& errors)
{
    const int error = UaAtomicFile::replace(fileName, content.data(), static_cast<size_t>(content.size()), access);
    if (error == 0)
        return true;
    errors.addError(UaString("Cannot write %1 (errno %2)").arg(fileName).arg(static_cast<OpcUa_Int32>(error)));
    return false;
}

BIO* readFile(const UaString& fileName, UaPkiErrorList& errors)
{
    // Not blocking: opening a FIFO would wait for a writer.
    const int fd = ::open(fileName.toUtf8(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        errors.addError(UaString("Cannot open %1").arg(fileName));
        return nullptr;
    }
    struct stat info;
    std::string content;
    bool ok = false;
    // The check uses the open descriptor, not the path, so it concerns the same file that is read
    // below even if the path is replaced in between.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        errors.addError(UaString("Cannot read %1: not a regular file").arg(fileName));
    } else if (info.st_size > MaxFileSize) {
        errors.addError(UaString("Cannot read %1: larger than %2 bytes").arg(fileName).arg(static_cast<OpcUa_Int32>(MaxFileSize)));
    } else {
        // Read to the limit, not to the size seen: the file may grow meanwhile.
        content.resize(static_cast<size_t>(MaxFileSize) + 1);
        size_t used = 0;
        ok = true;
        while (used < content.size()) {
            const ssize_t n = ::read(fd, &content[used], content.size() - used);
            // A signal that interrupts the read before any data arrives is no failure; the same
            // read is repeated.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                errors.addError(UaString("Cannot read %1 (errno %2)").arg(fileName).arg(static_cast<OpcUa_Int32>(errno)));
                ok = false;
            }
            if (n <= 0)
                break;
            used += static_cast<size_t>(n);
        }
        // The buffer has one byte more than the limit to reveal excess. With a limit of 10, a
        // 10-byte file stops at used 10 and passes, while one grown to 12 stops at 11 and is
        // refused.
        if (ok && used > static_cast<size_t>(MaxFileSize)) {
            errors.addError(UaString("Cannot read %1: larger than %2 bytes").arg(fileName).arg(static_cast<OpcUa_Int32>(MaxFileSize)));
            ok = false;
        }
        content.resize(used);
    }
    ::close(fd);
    if (!ok)
        return nullptr;
    BIO* bio = BIO_new(BIO_s_mem());
    // An empty file yields an empty BIO, not an error; the write is skipped for it. The caller
    // frees the returned BIO.
    if (!bio || (!content.empty() && BIO_write(bio, content.data(), static_cast<int>(content.size())) != static_cast<int>(content.size()))) {
        BIO_free(bio);
        errors.addOpenSslErrors();
        return nullptr;
    }
    return bio;
}

} // namespace uapki
