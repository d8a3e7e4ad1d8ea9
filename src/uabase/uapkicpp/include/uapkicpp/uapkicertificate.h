#pragma once

#include <openssl/x509.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatetime.h>
#include <uapkicpp/uapkirecords.h>
#include <uapkicpp/uapkirsakeypair.h>

class UaPkiSigningRequest;

class UaPkiCertificate
{
public:
    enum SignatureAlgorithm
    {
        SignatureAlgorithm_Unknown = 0,
        SignatureAlgorithm_Sha1 = 1,
        SignatureAlgorithm_Sha224 = 2,
        SignatureAlgorithm_Sha256 = 3,
        SignatureAlgorithm_Sha384 = 4,
        SignatureAlgorithm_Sha512 = 5
    };

    UaPkiCertificate();
    UaPkiCertificate(const UaPkiCertificate& other);
    // Returned values keep the texts of their making.
    UaPkiCertificate(UaPkiCertificate&& other) : UaPkiCertificate(static_cast<const UaPkiCertificate&>(other)) { m_errors = std::move(other.m_errors); }
    explicit UaPkiCertificate(X509* certificate);
    // Self-signed.
    UaPkiCertificate(const UaPkiExtensionData& info, const UaPkiNameParts& subject,
                     const UaPkiRsaKeyPair& keyPair, bool isCA = false,
                     int signatureAlgorithm = SignatureAlgorithm_Sha256);
    // Issued by a CA certificate.
    UaPkiCertificate(const UaPkiExtensionData& info, const UaPkiNameParts& subject,
                     const UaPkiPublicKey& subjectKey, const UaPkiCertificate& issuer,
                     const UaPkiPrivateKey& issuerKey, bool isCA = false,
                     int signatureAlgorithm = SignatureAlgorithm_Sha256);
    // With a separate issuer name; end-entity profile, SHA-256.
    UaPkiCertificate(const UaPkiExtensionData& info, const UaPkiNameParts& subject,
                     const UaPkiPublicKey& subjectKey, const UaPkiNameParts& issuerName,
                     const UaPkiPrivateKey& issuerKey);
    ~UaPkiCertificate();
    UaPkiCertificate& operator=(const UaPkiCertificate& other);
    bool operator==(const UaPkiCertificate& other) const;

    bool isNull() const { return m_cert == nullptr; }
    X509* opensslCertificate() const { return m_cert; }

    UaByteBuffer toDER() const;
    UaByteString toByteString() const;
    int toDERFile(const UaString& fileName) const;
    int toDERFile(const char* fileName) const;
    int toPEMFile(const UaString& fileName) const;
    int toPEMFile(const char* fileName) const;
    static UaPkiCertificate fromDER(const UaByteBuffer& der);
    static UaPkiCertificate fromDER(const UaByteString& der);
    static UaPkiCertificate fromDERFile(const UaString& fileName);
    static UaPkiCertificate fromDERFile(const char* fileName);
    static UaPkiCertificate fromPEMFile(const UaString& fileName);
    static UaPkiCertificate fromPEMFile(const char* fileName);

    UaPkiPublicKey publicKey() const;
    bool verifySignature(const UaPkiPublicKey& key) const;
    bool isSelfSigned() const;
    int signatureAlgorithm() const;
    int signatureAlgorithmNid() const;
    UaString signatureAlgorithmName() const;
    UaString serialNumber() const;
    UaString commonName() const;
    UaPkiNameParts subject() const;
    UaPkiNameParts issuer() const;
    UaPkiExtensionData info() const;
    UaDateTime validFrom() const;
    UaDateTime validTo() const;
    bool isTimeValid() const;
    bool hasExtension(int nid) const;
    UaString extensionValue(int nid) const;
    UaByteBuffer thumbPrint() const;
    static UaByteBuffer computeThumbPrint(const UaByteBuffer& der);
    OpcUa_UInt32 subjectNameHash() const;
    // "<folder>/<common name> [<40 hex digits>].der"
    UaString fileName(const UaString& folder) const;

    bool sign(const UaPkiCertificate& issuer, const UaPkiPrivateKey& issuerKey,
              int signatureAlgorithm = SignatureAlgorithm_Sha256);

    // A request for this subject and public key, with every extension but the
    // authority key identifier and the comment.
    UaPkiSigningRequest toSigningRequest(const UaPkiPrivateKey& key,
                                         int signatureAlgorithm = SignatureAlgorithm_Sha256) const;
    // Issues an end-entity certificate for a request whose signature verifies;
    // only its subject alternative name is taken over. serialNumber 0: random.
    static UaPkiCertificate fromSigningRequest(const UaPkiSigningRequest& request, const UaPkiCertificate& issuer,
                                               const UaPkiPrivateKey& issuerKey, int validitySeconds,
                                               int serialNumber, int signatureAlgorithm = SignatureAlgorithm_Sha256);

    std::list<UaString> getErrors() const { return m_errors.getErrors(); }

    // ASN.1 time to date and time; a type other than UTCTime or GeneralizedTime,
    // or a text that does not parse, gives defaultValue.
    static UaDateTime asn1TimeToDateTime(const ASN1_TIME* time, const UaDateTime& defaultValue);

private:
    bool nullCheck() const;
    X509* m_cert;
    mutable UaPkiErrorList m_errors;
};
