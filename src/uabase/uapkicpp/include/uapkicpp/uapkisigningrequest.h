/*
 * Wraps an OpenSSL X509_REQ together with the error texts gathered while making or reading it. A
 * request comes from create(), from DER data or from a certificate, and the factories report
 * failure through a null request plus getErrors().
 */
#pragma once

#include <openssl/x509.h>
#include <uapkicpp/uapkirecords.h>
#include <uapkicpp/uapkirsakeypair.h>

// A PKCS#10 request; copies hold duplicates.
class UaPkiSigningRequest
{
public:
    UaPkiSigningRequest();
    UaPkiSigningRequest(const UaPkiSigningRequest& other);
    // Returned values keep the texts of their making.
    UaPkiSigningRequest(UaPkiSigningRequest&& other) : UaPkiSigningRequest(static_cast<const UaPkiSigningRequest&>(other)) { m_errors = std::move(other.m_errors); }
    explicit UaPkiSigningRequest(X509_REQ* request);
    ~UaPkiSigningRequest();
    UaPkiSigningRequest& operator=(const UaPkiSigningRequest& other);

    bool isNull() const { return m_request == nullptr; }
    // The pointer stays owned by this object: callers must not free it or keep it longer than the
    // object.
    X509_REQ* opensslRequest() const { return m_request; }

    static UaPkiSigningRequest create(const UaPkiExtensionData& info, const UaPkiNameParts& subject,
                                      const UaPkiRsaKeyPair& keyPair, int signatureAlgorithm, bool isCA);
    UaByteBuffer toDER() const;
    int toDERFile(const UaString& fileName) const;
    int toDERFile(const char* fileName) const;
    static UaPkiSigningRequest fromDER(const UaByteBuffer& der);
    static UaPkiSigningRequest fromDERFile(const UaString& fileName);
    static UaPkiSigningRequest fromDERFile(const char* fileName);
    std::list<UaString> getErrors() const { return m_errors.getErrors(); }

private:
    // toSigningRequest() fills m_request and m_errors directly, handing over its only reference.
    friend class UaPkiCertificate;
    X509_REQ* m_request;
    mutable UaPkiErrorList m_errors;
};
