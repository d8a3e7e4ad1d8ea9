#pragma once

#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <uapkicpp/uapkirecords.h>
#include <uapkicpp/uapkierrors.h>
#include <uabase/uaatomicfile.h>
#include <uabase/uabytebuffer.h>

namespace uapki {

struct ExtensionEntry { const char* name; const char* value; };
enum { EndEntityProfileSize = 6, CaProfileSize = 5 };
// Built in this order by OpenSSL's configuration-string extension builder.
extern const ExtensionEntry EndEntityProfile[EndEntityProfileSize];
extern const ExtensionEntry CaProfile[CaProfileSize];

// Name built from the parts in the order DC, C, ST, L, O, OU, CN, empty parts
// skipped; null when a part cannot be added.
X509_NAME* buildName(const UaPkiNameParts& parts, UaPkiErrorList& errors);
UaPkiNameParts readName(const X509_NAME* name);
// Digest of a signature algorithm number; null (with a text) outside 1..5.
const EVP_MD* digest(int signatureAlgorithm, UaPkiErrorList& errors);
// "URI:..,DNS:..,IP:..,email:.."; empty when no entry is present.
UaString subjectAltNameText(const UaPkiExtensionData& info);
// Random positive serial of 64 bits.
bool setRandomSerial(ASN1_INTEGER* serial);
UaByteBuffer bioContent(BIO* bio);
// Replaces fileName with content through UaAtomicFile; false with a text in errors.
bool writeFile(const UaString& fileName, const UaByteBuffer& content, UaAtomicFile::Access access,
               UaPkiErrorList& errors);
// A file to parse, read whole into a memory BIO: only a regular file of at most
// MaxFileSize bytes, so that a name leading to a device, a pipe or a folder ends in
// an error instead of a read that never ends. Null, with a text in errors, otherwise.
enum { MaxFileSize = 16 * 1024 * 1024 };
BIO* readFile(const UaString& fileName, UaPkiErrorList& errors);
// What parse makes of a file read whole by readFile; null, with the reason in errors, when
// the file cannot be read or parsed.
template <typename Parse>
auto parseFile(const UaString& fileName, UaPkiErrorList& errors, Parse parse) -> decltype(parse(nullptr))
{
    BIO* bio = readFile(fileName, errors);
    if (!bio)
        return nullptr;
    const auto parsed = parse(bio);
    if (!parsed)
        errors.addOpenSslErrors();
    BIO_free(bio);
    return parsed;
}
// The object d2i decodes from der; null, with the OpenSSL errors in errors, when der is
// empty or holds no such object.
template <typename T>
T* parseDer(const UaByteBuffer& der, T* (*d2i)(T**, const unsigned char**, long), UaPkiErrorList& errors)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    T* parsed = der.size() > 0 ? d2i(nullptr, &p, der.size()) : nullptr;
    if (!parsed)
        errors.addOpenSslErrors();
    return parsed;
}
// Makes held the object other is, counted once more; the one held before is released.
template <typename T>
void share(T*& held, T* other, int (*upRef)(T*), void (*release)(T*))
{
    if (other)
        upRef(other);
    release(held);
    held = other;
}
// What write puts into a memory BIO; empty, with the OpenSSL errors in errors, on failure.
template <typename Write>
UaByteBuffer written(Write write, UaPkiErrorList& errors)
{
    BIO* bio = BIO_new(BIO_s_mem());
    UaByteBuffer result;
    if (bio && write(bio))
        result = bioContent(bio);
    else
        errors.addOpenSslErrors();
    BIO_free(bio);
    return result;
}

} // namespace uapki
