#pragma once

#include <openssl/x509.h>
#include <uabase/uadatetime.h>
#include <uapkicpp/uapkicertificate.h>

// An X.509 revocation list; copies share the one OpenSSL object.
class UaPkiRevocationList
{
public:
    UaPkiRevocationList();
    // New, empty and unsigned; the issuer name follows the certificate name rule,
    // so it equals the subject of a CA made from the same parts.
    UaPkiRevocationList(int nextUpdateSeconds, const UaPkiNameParts& issuer, int crlNumber);
    UaPkiRevocationList(const UaPkiRevocationList& other);
    // Returned values keep the texts of their making.
    UaPkiRevocationList(UaPkiRevocationList&& other) : UaPkiRevocationList(static_cast<const UaPkiRevocationList&>(other)) { m_errors = std::move(other.m_errors); }
    ~UaPkiRevocationList();
    UaPkiRevocationList& operator=(const UaPkiRevocationList& other);
    bool operator==(const UaPkiRevocationList& other) const;

    bool isNull() const { return m_crl == nullptr; }
    void addRevoked(const UaPkiCertificate& certificate, const UaDateTime& revocationDate);
    // SHA-256.
    bool sign(const UaPkiPrivateKey& key);
    bool verify(const UaPkiPrivateKey& key) const;
    UaDateTime lastUpdate() const;
    UaDateTime nextUpdate() const;
    bool isTimeValid() const;
    UaPkiNameParts issuer() const;
    int crlNumber() const;

    UaByteBuffer toDER() const;
    int toDERFile(const UaString& fileName) const;
    int toDERFile(const char* fileName) const;
    int toPEMFile(const UaString& fileName) const;
    int toPEMFile(const char* fileName) const;
    UaByteBuffer thumbPrint() const;
    UaString fileName(const UaString& folder) const;

    static UaPkiRevocationList fromDER(const UaByteBuffer& der);
    static UaPkiRevocationList fromDERFile(const UaString& fileName);
    static UaPkiRevocationList fromDERFile(const char* fileName);
    static UaPkiRevocationList fromPEMFile(const UaString& fileName);
    static UaPkiRevocationList fromPEMFile(const char* fileName);
    static UaPkiRevocationList fromFile(const UaString& fileName);
    static UaPkiRevocationList fromFile(const char* fileName);
    std::list<UaString> getErrors() const { return m_errors.getErrors(); }

private:
    X509_CRL* m_crl;
    mutable UaPkiErrorList m_errors;
};
