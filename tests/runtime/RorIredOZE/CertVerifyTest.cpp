// Verification against the trust lists (partial chains, the untrusted list, expiry, revocation
// lists), the quarantine with its cap, and CMS signature checks and decryption.
#include "CertFixture.h"

#include <openssl/pem.h>
#include <openssl/cms.h>

#include <cstring>

using namespace certtest;

namespace {

struct VerifyRow
{
    const char *name;
    std::vector<X509 *> (*trusted)();
    std::vector<X509 *> (*untrusted)();
    std::vector<X509 *> (*chain)();
    X509 *(*subject)();
    const char *settings;
    bool crl;
    RTS_RESULT result;
};

std::vector<X509 *> none()
{
    return {};
}

const VerifyRow kVerify[] = {
    {"TrustedLeafItself", [] { return std::vector<X509 *>{pki().leaf}; }, none, none, [] { return pki().leaf; }, "",
     false, ERR_OK},
    {"TrustedIntermediate", [] { return std::vector<X509 *>{pki().inter}; }, none, none, [] { return pki().leaf; },
     "", false, ERR_OK},
    {"RootWithTheChainOfTheHandle", [] { return std::vector<X509 *>{pki().root}; }, none,
     [] { return std::vector<X509 *>{pki().inter}; }, [] { return pki().leaf; }, "", false, ERR_OK},
    {"IssuerNotFound", [] { return std::vector<X509 *>{pki().root}; }, none, none, [] { return pki().leaf; }, "",
     false, 1811},
    {"UntrustedBeatsTrusted", [] { return std::vector<X509 *>{pki().leaf}; },
     [] { return std::vector<X509 *>{pki().leaf}; }, none, [] { return pki().leaf; }, "", false, ERR_X509_UNTRUSTED},
    {"Expired", [] { return std::vector<X509 *>{pki().inter}; }, none, none, [] { return pki().expired; }, "", false,
     ERR_X509_EXPIRED},
    {"UnknownSelfSigned", none, none, none, [] { return pki().stranger; }, "", false, 1809},
    {"MissingCrl", [] { return std::vector<X509 *>{pki().root}; }, none, none, [] { return pki().inter; },
     "VerifyUseCRL=1\n", false, ERR_X509_CRL_NOT_FOUND},
    {"WithTheIssuersCrl", [] { return std::vector<X509 *>{pki().root}; }, none, none, [] { return pki().inter; },
     "VerifyUseCRL=1\n", true, ERR_OK},
};

class CertVerify : public CertFixture
{
protected:
    RTS_HANDLE addTo(X509 *c, RTS_I16 level, RTS_HANDLE s)
    {
        RTS_HANDLE h = parse(c);
        EXPECT_EQ(X509CertStoreAddCert(s, RTS_INVALID_HANDLE, h, level), (RTS_RESULT)ERR_OK);
        return h;
    }
};

class CertVerifyRows : public CertVerify, public ::testing::WithParamInterface<VerifyRow>
{
};

TEST_P(CertVerifyRows, Rows)
{
    const VerifyRow &row = GetParam();
    for (X509 *c : row.trusted())
        plant("pki/trusted/cert", c);
    for (X509 *c : row.untrusted())
        plant("pki/untrusted", c);
    if (row.crl) {
        run("mkdir -p '" + pkiDir + "/trusted/crl'");
        writeFile(pkiDir + "/trusted/crl/root.crl", der(pki().rootCrl));
    }
    start(row.settings);
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE s = X509CertStoreOpen(0x3001, &r);
    for (X509 *c : row.chain())
        addTo(c, RTS_TRUST_CHAIN, s);
    RTS_HANDLE h = parse(row.subject());
    EXPECT_EQ(X509CertVerify_internal(s, h), row.result);
    EXPECT_TRUE(files("pki/quarantine").empty()); // the internal form quarantines nothing
    EXPECT_EQ(X509CertVerify(s, h), row.result);
    EXPECT_EQ(files("pki/quarantine").size(), row.result == ERR_OK ? 0u : 1u);
    X509CertStoreClose(s);
}
INSTANTIATE_TEST_SUITE_P(Rows, CertVerifyRows, ::testing::ValuesIn(kVerify),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CertVerify, AnExpiredCertificateIsQuarantinedOnce)
{
    plant("pki/trusted/cert", pki().inter);
    start();
    RTS_HANDLE h = parse(pki().expired);
    EXPECT_EQ(X509CertVerify(store, h), (RTS_RESULT)ERR_X509_EXPIRED);
    EXPECT_EQ(files("pki/quarantine"), std::vector<std::string>{thumbprint(pki().expired) + ".der"});
    EXPECT_EQ(static_cast<X509PoolInfo *>(h)->trustLevel, RTS_TRUST_QUARANTINE);
    unlink((pkiDir + "/quarantine/" + thumbprint(pki().expired) + ".der").c_str());
    EXPECT_EQ(X509CertVerify(store, parse(pki().expired)), (RTS_RESULT)ERR_X509_EXPIRED);
    EXPECT_TRUE(files("pki/quarantine").empty()); // found in the list: nothing written again
    EXPECT_EQ(X509CertVerify(RTS_INVALID_HANDLE, h), (RTS_RESULT)ERR_INVALID_HANDLE);
    EXPECT_EQ(X509CertVerify(store, RTS_INVALID_HANDLE), (RTS_RESULT)ERR_INVALID_HANDLE);
}

TEST_F(CertVerify, TheQuarantineStopsAtItsCap)
{
    start();
    for (long i = 0; i < 105; ++i) {
        CertSpec spec{"/CN=peer " + std::to_string(i), {}, -1, 30, 1000 + i};
        X509 *c = makeCert(spec, pki().otherKey, nullptr, nullptr);
        EXPECT_EQ(X509CertVerify(store, parse(c)), 1809);
        X509_free(c);
    }
    EXPECT_EQ(files("pki/quarantine").size(), 100u);
}

// Signed and enveloped messages made with the test PKI.
Bytes cmsSign(const std::string &content, bool detached)
{
    BIO *in = BIO_new_mem_buf(content.data(), (int)content.size());
    STACK_OF(X509) *extra = sk_X509_new_null();
    sk_X509_push(extra, pki().inter);
    CMS_ContentInfo *cms = CMS_sign(pki().leaf, pki().leafKey, extra, in, CMS_BINARY | (detached ? CMS_DETACHED : 0));
    unsigned char *p = nullptr;
    int n = i2d_CMS_ContentInfo(cms, &p);
    Bytes b(p, p + n);
    OPENSSL_free(p);
    CMS_ContentInfo_free(cms);
    sk_X509_free(extra);
    BIO_free(in);
    return b;
}

TEST_F(CertVerify, SignedMessages)
{
    plant("pki/trusted/cert", pki().inter);
    start();
    const std::string text = "signed content\r\n\x01";
    Bytes attached = cmsSign(text, false);
    Bytes detached = cmsSign(text, true);
    std::vector<RTS_UI8> out(64, 0);
    RtsByteString cms{(RTS_UI32)attached.size(), (RTS_UI32)attached.size(), attached.data(), 0};
    RtsByteString o{0, (RTS_UI32)out.size(), out.data(), 0};
    RTS_HANDLE signer = RTS_INVALID_HANDLE;
    ASSERT_EQ(X509CertCmsVerify2(store, &cms, RTS_ENCODING_DER, nullptr, &o, &signer), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(std::string(out.begin(), out.begin() + o.ui32Len), text);
    keep(signer);
    EXPECT_EQ(binary(signer), der(pki().leaf));
    RtsByteString noOut{0, 0, nullptr, 0};
    EXPECT_EQ(X509CertCmsVerify(store, &cms, RTS_ENCODING_DER, nullptr, &noOut), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(X509CertCmsVerify(store, &cms, 2, nullptr, &o), (RTS_RESULT)ERR_PARAMETER);

    RtsByteString d{(RTS_UI32)detached.size(), (RTS_UI32)detached.size(), detached.data(), 0};
    EXPECT_EQ(X509CertCmsVerify(store, &d, RTS_ENCODING_DER, nullptr, &o), (RTS_RESULT)ERR_PARAMETER);
    std::string data = text;
    RtsByteString in{(RTS_UI32)data.size(), (RTS_UI32)data.size(), (RTS_UI8 *)&data[0], 0};
    EXPECT_EQ(X509CertCmsVerify(store, &d, RTS_ENCODING_DER, &in, nullptr), (RTS_RESULT)ERR_OK);
    data[0] = 'S';
    EXPECT_EQ(X509CertCmsVerify(store, &d, RTS_ENCODING_DER, &in, nullptr), (RTS_RESULT)ERR_SIGNATURE_MISMATCH);
    EXPECT_TRUE(files("pki/quarantine").empty());
}

TEST_F(CertVerify, AnUntrustedSignerIsRefusedAndQuarantined)
{
    start();
    Bytes attached = cmsSign("x", false);
    std::vector<RTS_UI8> out(16);
    RtsByteString cms{(RTS_UI32)attached.size(), (RTS_UI32)attached.size(), attached.data(), 0};
    RtsByteString o{0, (RTS_UI32)out.size(), out.data(), 0};
    EXPECT_EQ(X509CertCmsVerify(store, &cms, RTS_ENCODING_DER, nullptr, &o), (RTS_RESULT)ERR_X509_UNTRUSTED);
    EXPECT_EQ(files("pki/quarantine"), std::vector<std::string>{thumbprint(pki().leaf) + ".der"});
}

TEST_F(CertVerify, EnvelopedMessagesOpenWithTheOwnKey)
{
    start();
    RtsX509CertInfo info;
    X509CertInfoInit(&info, sizeof info);
    Name cn{{"2.5.4.3", "recipient"}};
    info.subject = cn.name;
    info.notAfter = 2000000000000ULL;
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE own = keep(X509CertCreateSelfSigned(store, RTS_INVALID_HANDLE, &info, 0, &r));
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    info.subject = RtsX509CertName{0, nullptr};

    const std::string secret = "enveloped secret";
    BIO *in = BIO_new_mem_buf(secret.data(), (int)secret.size());
    STACK_OF(X509) *to = sk_X509_new_null();
    sk_X509_push(to, static_cast<X509 *>(X509GetCertFromHandle(own)));
    CMS_ContentInfo *cms = CMS_encrypt(to, in, EVP_aes_256_cbc(), CMS_BINARY);
    BIO *pemOut = BIO_new(BIO_s_mem());
    PEM_write_bio_CMS(pemOut, cms);
    char *pemText = nullptr;
    long n = BIO_get_mem_data(pemOut, &pemText);
    Bytes pemBytes(pemText, pemText + n);
    CMS_ContentInfo_free(cms);
    BIO_free(pemOut);
    sk_X509_free(to);
    BIO_free(in);

    std::vector<RTS_UI8> out(64);
    RtsByteString c{(RTS_UI32)pemBytes.size(), (RTS_UI32)pemBytes.size(), pemBytes.data(), 0};
    RtsByteString o{0, (RTS_UI32)out.size(), out.data(), 0};
    ASSERT_EQ(X509CertCmsDecrypt(store, own, &c, RTS_ENCODING_PEM, &o), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(std::string(out.begin(), out.begin() + o.ui32Len), secret);
    RTS_HANDLE trusted = parse(pki().root);
    X509CertStoreAddCert(store, RTS_INVALID_HANDLE, trusted, RTS_TRUST_TRUSTED);
    EXPECT_EQ(X509CertCmsDecrypt(store, trusted, &c, RTS_ENCODING_PEM, &o), (RTS_RESULT)ERR_PARAMETER);
    RtsByteString empty{0, 0, nullptr, 0};
    EXPECT_EQ(X509CertCmsDecrypt(store, own, &c, RTS_ENCODING_PEM, &empty), (RTS_RESULT)ERR_PARAMETER);
}

} // namespace
