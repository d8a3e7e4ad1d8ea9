#include "uapki_p.h"

#include <uapkicpp/uapkisigningrequest.h>

#include <openssl/err.h>
#include <cstring>

UaPkiSigningRequest::UaPkiSigningRequest() : m_request(nullptr) {}

UaPkiSigningRequest::UaPkiSigningRequest(const UaPkiSigningRequest& other)
    : m_request(other.m_request ? X509_REQ_dup(other.m_request) : nullptr)
{
}

UaPkiSigningRequest::UaPkiSigningRequest(X509_REQ* request) : m_request(request ? X509_REQ_dup(request) : nullptr) {}

UaPkiSigningRequest::~UaPkiSigningRequest()
{
    X509_REQ_free(m_request);
}

UaPkiSigningRequest& UaPkiSigningRequest::operator=(const UaPkiSigningRequest& other)
{
    if (this == &other)
        return *this;
    X509_REQ_free(m_request);
    m_request = other.m_request ? X509_REQ_dup(other.m_request) : nullptr;
    return *this;
}

UaPkiSigningRequest UaPkiSigningRequest::create(const UaPkiExtensionData& info, const UaPkiNameParts& subject,
                                                const UaPkiRsaKeyPair& keyPair, int signatureAlgorithm, bool isCA)
{
    UaPkiSigningRequest result;
    UaPkiErrorList& errors = result.m_errors;
    X509_REQ* request = X509_REQ_new();
    if (!request) {
        errors.addOpenSslErrors();
        return result;
    }
    bool ok = true;
    X509_NAME* name = uapki::buildName(subject, errors);
    ok = name && X509_REQ_set_subject_name(request, name) == 1;
    X509_NAME_free(name);
    UaPkiPublicKey publicKey = keyPair.publicKey();
    EVP_PKEY* pkey = publicKey.opensslKey();
    ok = pkey && X509_REQ_set_pubkey(request, pkey) == 1 && ok;
    EVP_PKEY_free(pkey);

    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, nullptr, nullptr, request, nullptr, 0);
    STACK_OF(X509_EXTENSION)* extensions = sk_X509_EXTENSION_new_null();
    auto add = [&](const char* extName, const char* value) {
        X509_EXTENSION* ext = X509V3_EXT_nconf(nullptr, &ctx, const_cast<char*>(extName), const_cast<char*>(value));
        if (!ext || !sk_X509_EXTENSION_push(extensions, ext)) {
            X509_EXTENSION_free(ext);
            errors.addOpenSslErrors();
            return false;
        }
        return true;
    };
    const uapki::ExtensionEntry* profile = isCA ? uapki::CaProfile : uapki::EndEntityProfile;
    int count = isCA ? uapki::CaProfileSize : uapki::EndEntityProfileSize;
    for (int i = 0; i < count; ++i) {
        if (strcmp(profile[i].name, "authorityKeyIdentifier") == 0 || strcmp(profile[i].name, "nsComment") == 0)
            continue;
        ok = add(profile[i].name, profile[i].value) && ok;
    }
    if (!isCA) {
        UaString altName = uapki::subjectAltNameText(info);
        if (!altName.isEmpty() && !add("subjectAltName", altName.toUtf8()))
            ERR_clear_error();
    }
    ok = extensions && X509_REQ_add_extensions(request, extensions) == 1 && ok;
    sk_X509_EXTENSION_pop_free(extensions, X509_EXTENSION_free);

    const EVP_MD* md = uapki::digest(signatureAlgorithm, errors);
    const UaPkiPrivateKey key = keyPair.privateKey();
    ok = md && ok && key.opensslKey() && X509_REQ_sign(request, key.opensslKey(), md) > 0;
    ok = ok && X509_REQ_verify(request, X509_REQ_get0_pubkey(request)) == 1;
    if (!ok) {
        errors.addOpenSslErrors();
        X509_REQ_free(request);
        return result;
    }
    result.m_request = request;
    return result;
}

UaByteBuffer UaPkiSigningRequest::toDER() const
{
    if (!m_request) {
        m_errors.addError("The CSR is NULL");
        return UaByteBuffer();
    }
    int length = i2d_X509_REQ(m_request, nullptr);
    if (length <= 0) {
        m_errors.addOpenSslErrors();
        return UaByteBuffer();
    }
    UaByteBuffer der;
    der.resize(length);
    unsigned char* p = reinterpret_cast<unsigned char*>(der.data());
    i2d_X509_REQ(m_request, &p);
    return der;
}

int UaPkiSigningRequest::toDERFile(const UaString& fileName) const
{
    if (!m_request) {
        m_errors.addError("The CSR is NULL");
        return -1;
    }
    const UaByteBuffer der = uapki::written([this](BIO* bio) { return i2d_X509_REQ_bio(bio, m_request) == 1; },
                                            m_errors);
    if (der.size() <= 0)
        return -1;
    return uapki::writeFile(fileName, der, UaAtomicFile::Readable, m_errors) ? 0 : -1;
}

int UaPkiSigningRequest::toDERFile(const char* fileName) const
{
    return toDERFile(UaString::fromLocal8Bit(fileName));
}

UaPkiSigningRequest UaPkiSigningRequest::fromDER(const UaByteBuffer& der)
{
    UaPkiSigningRequest result;
    result.m_request = uapki::parseDer(der, d2i_X509_REQ, result.m_errors);
    return result;
}

UaPkiSigningRequest UaPkiSigningRequest::fromDERFile(const UaString& fileName)
{
    UaPkiSigningRequest result;
    result.m_request =
        uapki::parseFile(fileName, result.m_errors, [](BIO* bio) { return d2i_X509_REQ_bio(bio, nullptr); });
    return result;
}

UaPkiSigningRequest UaPkiSigningRequest::fromDERFile(const char* fileName)
{
    return fromDERFile(UaString::fromLocal8Bit(fileName));
}
