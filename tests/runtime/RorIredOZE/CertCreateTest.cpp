// Own certificates made on the device: the extension tables of the self-signed certificate and
// of the signing request against "openssl x509/req -text", random serials, "openssl req -verify",
// the key-size minimum and the 32-bit time limit.
#include "CertFixture.h"

#include <openssl/bn.h>

#include <cstring>

using namespace certtest;

namespace {

class CertCreate : public CertFixture
{
protected:
    void SetUp() override
    {
        CertFixture::SetUp();
        start();
        X509CertInfoInit(&info, sizeof info);
        info.subject = cn.name;
        info.notBefore = 1700000000000ULL;
        info.notAfter = 2000000000000ULL;
    }
    void TearDown() override
    {
        info.subject = RtsX509CertName{0, nullptr}; // owned by cn
        X509CertInfoExit(&info);
        CertFixture::TearDown();
    }
    // Alternative names of every type, with a type-3 entry that is left out.
    void withAltNames()
    {
        info.numOfAltNames = 6;
        info.pAltNames = static_cast<RtsX509AltName *>(calloc(6, sizeof(RtsX509AltName)));
        info.pAltNames[0].valueType = 1;
        info.pAltNames[0].value.pEmail = strdup("ops@example.com");
        info.pAltNames[1].valueType = 2;
        info.pAltNames[1].value.pDnsName = strdup("plc.example.com");
        info.pAltNames[2].valueType = 3;
        info.pAltNames[3].valueType = 6;
        info.pAltNames[3].value.pUri = strdup("urn:plc:1");
        info.pAltNames[4].valueType = 7;
        const unsigned char ip[] = {192, 168, 0, 10};
        memcpy(&info.pAltNames[4].value.ipAddress, ip, 4);
        info.pAltNames[5].valueType = 8;
        RtsOIDCreate("1.2.3.4.5", &info.pAltNames[5].value.registerdID);
        info.numOfExKeyUsages = 1;
        info.pExKeyUsages = static_cast<RtsOID *>(calloc(1, sizeof(RtsOID)));
        RtsOIDCreate("1.3.6.1.5.5.7.3.1", &info.pExKeyUsages[0]);
    }
    std::string text(const Bytes &d, const char *what)
    {
        std::string file = dir.file(std::string(what) + ".der");
        writeFile(file, d);
        return run(std::string("openssl ") + what + " -inform DER -noout -text -in '" + file + "'");
    }
    Name cn{{"2.5.4.3", "plc"}, {"2.5.4.10", "Plant"}};
    RtsX509CertInfo info;
};

std::string valueOf(const std::string &text, const std::string &label)
{
    size_t p = text.find(label);
    if (p == std::string::npos)
        return "<missing>";
    p = text.find('\n', p) + 1;
    size_t e = text.find('\n', p);
    std::string s = text.substr(p, e - p);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

TEST_F(CertCreate, TheSelfSignedCertificatesExtensionTable)
{
    withAltNames();
    info.keyUsage = RTS_X509_KU_DIGITAL_SIGNATURE;
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = keep(X509CertCreateSelfSigned(store, RTS_INVALID_HANDLE, &info, 0, &r));
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(static_cast<X509PoolInfo *>(h)->trustLevel, RTS_TRUST_OWN);
    Bytes d = binary(h);
    std::string t = text(d, "x509");
    EXPECT_NE(t.find("Version: 3 (0x2)"), std::string::npos);
    EXPECT_NE(t.find("Issuer: CN = plc, O = Plant"), std::string::npos);
    EXPECT_NE(t.find("Subject: CN = plc, O = Plant"), std::string::npos);
    EXPECT_EQ(valueOf(t, "X509v3 Key Usage: critical"), "Digital Signature, Certificate Sign");
    EXPECT_EQ(valueOf(t, "X509v3 Extended Key Usage: critical"), "TLS Web Server Authentication");
    EXPECT_EQ(valueOf(t, "X509v3 Subject Alternative Name: \n"),
              "email:ops@example.com, DNS:plc.example.com, URI:urn:plc:1, IP Address:192.168.0.10, "
              "Registered ID:1.2.3.4.5");
    EXPECT_EQ(valueOf(t, "X509v3 Basic Constraints: critical"), "CA:TRUE, pathlen:0");
    std::string ski = valueOf(t, "X509v3 Subject Key Identifier: \n");
    EXPECT_EQ(ski.size(), 59u); // 20 bytes as XX:XX...
    EXPECT_EQ(valueOf(t, "X509v3 Authority Key Identifier: \n"), ski); // keyid only
    EXPECT_EQ(t.find("DirName"), std::string::npos);
    EXPECT_NE(t.find("Not After : May 18 03:33:20 2033 GMT"), std::string::npos);
    std::string order = t.substr(t.find("X509v3 extensions:"));
    EXPECT_LT(order.find("Key Usage"), order.find("Extended Key Usage"));
    EXPECT_LT(order.find("Alternative Name"), order.find("Subject Key Identifier"));
    EXPECT_LT(order.find("Authority Key"), order.find("Basic Constraints"));

    // Stored as an own certificate with its key, which matches.
    EXPECT_EQ(files("pki/own/cert"), std::vector<std::string>{thumbprint(static_cast<X509 *>(X509GetCertFromHandle(h))) + ".der"});
    ASSERT_EQ(files("pki/own/key").size(), 1u);
    struct stat st;
    ASSERT_EQ(stat((pkiDir + "/own/key/" + files("pki/own/key")[0]).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    RtsCryptoKey key;
    EXPECT_EQ(X509CertGetPrivateKey(store, h, &key), (RTS_RESULT)ERR_OK);
    X509CertKeyClose(&key);
    RTS_HANDLE first = keep(X509CertStoreGetFirstCert(store, RTS_INVALID_HANDLE, RTS_TRUST_OWN, &r));
    EXPECT_EQ(binary(first), d);
    char idText[41];
    RtsCryptoKey pub;
    ASSERT_EQ(X509CertGetPublicKey(h, &pub), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(PublicKeyThumbprint2Text(&pub, sizeof idText, idText), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(std::string(idText) + ".key", files("pki/own/key")[0]);
    X509CertKeyClose(&pub);
}

TEST_F(CertCreate, SerialsAreRandomPositiveAndNotZero)
{
    RTS_RESULT r = ERR_FAILED;
    std::vector<std::string> serials;
    for (int i = 0; i < 2; ++i) {
        RTS_HANDLE h = keep(X509CertCreateSelfSigned(store, RTS_INVALID_HANDLE, &info, 0, &r));
        ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
        const ASN1_INTEGER *s = X509_get0_serialNumber(static_cast<X509 *>(X509GetCertFromHandle(h)));
        BIGNUM *bn = ASN1_INTEGER_to_BN(s, nullptr);
        EXPECT_FALSE(BN_is_zero(bn));
        EXPECT_FALSE(BN_is_negative(bn));
        EXPECT_EQ(BN_num_bytes(bn), 16);
        char *hex = BN_bn2hex(bn);
        serials.push_back(hex);
        OPENSSL_free(hex);
        BN_free(bn);
    }
    EXPECT_NE(serials[0], serials[1]);
}

TEST_F(CertCreate, TheSigningRequestsExtensionTable)
{
    withAltNames();
    info.keyUsage = RTS_X509_KU_DIGITAL_SIGNATURE;
    RtsByteString csr{0, 0, nullptr, 0};
    ASSERT_EQ(X509CertCreateCSR(store, RTS_INVALID_HANDLE, &info, 0, RTS_ENCODING_DER, &csr), (RTS_RESULT)ERR_OK);
    Bytes d(csr.pByData, csr.pByData + csr.ui32Len);
    CryptoRtsByteStringExit(&csr);
    std::string file = dir.file("req.der");
    writeFile(file, d);
    int status = -1;
    std::string verify = run("openssl req -inform DER -noout -verify -in '" + file + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << verify;
    std::string t = text(d, "req");
    EXPECT_NE(t.find("Version: 1 (0x0)"), std::string::npos);
    EXPECT_EQ(valueOf(t, "X509v3 Key Usage: critical"), "Digital Signature"); // no bit added
    EXPECT_EQ(valueOf(t, "X509v3 Extended Key Usage: critical"), "TLS Web Server Authentication");
    EXPECT_EQ(valueOf(t, "X509v3 Subject Alternative Name: critical"),
              "email:ops@example.com, DNS:plc.example.com, URI:urn:plc:1, IP Address:192.168.0.10, "
              "Registered ID:1.2.3.4.5");
    EXPECT_EQ(t.find("Key Identifier"), std::string::npos);
    EXPECT_EQ(t.find("Basic Constraints"), std::string::npos);
    EXPECT_EQ(files("pki/own/key").size(), 1u); // the key waits for the signed certificate
    EXPECT_TRUE(files("pki/own/cert").empty());
}

TEST_F(CertCreate, WithoutKeyUsageNoExtensionAndAPemRequest)
{
    RtsByteString csr{0, 0, nullptr, 0};
    ASSERT_EQ(X509CertCreateCSR(store, RTS_INVALID_HANDLE, &info, 0, RTS_ENCODING_PEM, &csr), (RTS_RESULT)ERR_OK);
    std::string pemText((const char *)csr.pByData, csr.ui32Len);
    CryptoRtsByteStringExit(&csr);
    EXPECT_EQ(pemText.rfind("-----BEGIN CERTIFICATE REQUEST-----", 0), 0u);
    EXPECT_EQ(pemText.find('\0'), std::string::npos);
    EXPECT_EQ(pemText.back(), '\n');
    writeFile(dir.file("req.pem"), pemText);
    EXPECT_EQ(run("openssl req -noout -text -in '" + dir.file("req.pem") + "'").find("Key Usage"), std::string::npos);

    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = keep(X509CertCreateSelfSigned(store, RTS_INVALID_HANDLE, &info, 0, &r));
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    std::string t = text(binary(h), "x509");
    EXPECT_EQ(t.find("Key Usage"), std::string::npos);
    EXPECT_NE(t.find("Public-Key: (2048 bit)"), std::string::npos); // size 0: the minimum
}

TEST_F(CertCreate, KeySizeAndTimeLimits)
{
    RTS_RESULT r = ERR_OK;
    EXPECT_EQ(X509CertCreateSelfSigned(store, RTS_INVALID_HANDLE, &info, 1024, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    EXPECT_TRUE(log.contains("The minimum size of new created private keys is 2048 bits."));
    RtsByteString csr{0, 0, nullptr, 0};
    EXPECT_EQ(X509CertCreateCSR(store, RTS_INVALID_HANDLE, &info, 1024, 0, &csr), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(X509CertCreateCSR(store, RTS_INVALID_HANDLE, &info, 0, 2, &csr), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(X509CertCreateCSR(RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, &info, 0, 0, &csr),
              (RTS_RESULT)ERR_INVALID_HANDLE);

    info.notAfter = 2147483648000ULL; // 2^31 s
    EXPECT_EQ(X509CertCreateSelfSigned(store, RTS_INVALID_HANDLE, &info, 0, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_TIME_OUT_OF_RANGE);
    info.notAfter = 2147483647999ULL;
    keep(X509CertCreateSelfSigned(store, RTS_INVALID_HANDLE, &info, 0, &r));
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(X509CertCreateSelfSigned(store, RTS_INVALID_HANDLE, nullptr, 0, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(X509CertCreateSelfSigned(RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, &info, 0, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_INVALID_HANDLE);
}

} // namespace

namespace {

int g_callbacks = 0;
void countCallback(X509AsyncResult *)
{
    ++g_callbacks;
}

TEST_F(CertCreate, TheAsynchronousVariantsHaveNoJobManager)
{
    RtsByteString csr{0, 0, nullptr, 0};
    EXPECT_EQ(X509CertCreateSelfSignedAsync(store, RTS_INVALID_HANDLE, &info, 0, nullptr, countCallback),
              (RTS_RESULT)ERR_NOT_SUPPORTED);
    EXPECT_EQ(X509CertCreateCSRAsync(store, RTS_INVALID_HANDLE, &info, 0x3001, 0, 0, &csr, nullptr, countCallback),
              (RTS_RESULT)ERR_NOT_SUPPORTED);
    EXPECT_EQ(g_callbacks, 0);
    EXPECT_TRUE(files("pki/own/cert").empty());
}

} // namespace
