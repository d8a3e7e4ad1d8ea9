// Input: 'L' then a revocation list in DER, anything else then a certificate in DER.
// Every query runs on what decodes.
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirevocationlist.h>

#include <openssl/objects.h>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    UaByteBuffer der(reinterpret_cast<const char*>(data + 1), static_cast<OpcUa_Int32>(size - 1));
    if (data[0] == 'L') {
        UaPkiRevocationList crl = UaPkiRevocationList::fromDER(der);
        crl.lastUpdate();
        crl.nextUpdate();
        crl.isTimeValid();
        crl.issuer();
        crl.crlNumber();
        crl.thumbPrint();
        crl.fileName("/pki/crl");
        (void)(crl == crl);
        return 0;
    }
    UaPkiCertificate cert = UaPkiCertificate::fromDER(der);
    cert.publicKey().keySize();
    cert.isSelfSigned();
    cert.signatureAlgorithm();
    cert.signatureAlgorithmName();
    cert.serialNumber();
    cert.subject();
    cert.issuer();
    cert.info();
    cert.validFrom();
    cert.validTo();
    cert.isTimeValid();
    cert.hasExtension(NID_subject_alt_name);
    cert.extensionValue(NID_subject_alt_name);
    cert.extensionValue(NID_basic_constraints);
    cert.thumbPrint();
    cert.subjectNameHash();
    cert.fileName("/pki/certs");
    cert.toDER();
    cert.getErrors();
    return 0;
}
