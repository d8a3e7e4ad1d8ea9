// Crypto provider: every secured policy signs, verifies, encrypts and decrypts so
// that the openssl command agrees; key derivation agrees with openssl's TLS1-PRF.
#include "security_support.h"

#include <cstring>

using namespace sectest;

namespace {

// One row drives both policy tests: the option strings go straight onto the openssl command line,
// and the two URIs are compared with what the provider reports.
struct PolicyRow {
    const char* name;
    const char* uri;
    const char* dgstArgs;     // openssl dgst options that verify our signature
    const char* pkeyutlArgs;  // openssl pkeyutl options that decrypt our ciphertext
    const char* signatureUri;
    const char* encryptionUri;
    // Bytes of each RSA block taken up by padding: 11 for PKCS#1 v1.5, and twice the digest size
    // plus 2 for OAEP, so 2*20+2 = 42 with SHA-1 and 2*32+2 = 66 with SHA-256.
    size_t blockOverhead;
};

// Signature and encryption digests are chosen separately: Basic256Sha256 signs with SHA-256 but
// still uses SHA-1 inside OAEP. When a row changes, its openssl options, URIs and overhead have to
// change together.
const PolicyRow kPolicies[] = {
    {"Basic128Rsa15", OpcUa_SecurityPolicy_Basic128Rsa15, "-sha1", "-pkeyopt rsa_padding_mode:pkcs1",
     "http://www.w3.org/2000/09/xmldsig#rsa-sha1", "http://www.w3.org/2001/04/xmlenc#rsa-1_5", 11},
    {"Basic256", OpcUa_SecurityPolicy_Basic256, "-sha1", "-pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1",
     "http://www.w3.org/2000/09/xmldsig#rsa-sha1", "http://www.w3.org/2001/04/xmlenc#rsa-oaep", 42},
    {"Basic256Sha256", OpcUa_SecurityPolicy_Basic256Sha256, "-sha256",
     "-pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1", "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256",
     "http://www.w3.org/2001/04/xmlenc#rsa-oaep", 42},
    {"Aes128_Sha256_RsaOaep", OpcUa_SecurityPolicy_Aes128_Sha256_RsaOaep, "-sha256",
     "-pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1", "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256",
     "http://www.w3.org/2001/04/xmlenc#rsa-oaep", 42},
    {"Aes256_Sha256_RsaPss", OpcUa_SecurityPolicy_Aes256_Sha256_RsaPss,
     "-sha256 -sigopt rsa_padding_mode:pss -sigopt rsa_pss_saltlen:32 -sigopt rsa_mgf1_md:sha256",
     "-pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256",
     "http://opcfoundation.org/UA/security/rsa-pss-sha2-256", "http://opcfoundation.org/UA/security/rsa-oaep-sha2-256",
     66},
};

// The client's private key (through the PKI provider) and public key (from its certificate).
struct ClientKeys {
    OpcUa_Key privateKey{};
    OpcUa_Key publicKey{};
    // Backing store for publicKey.Key.Data, which only borrows it. The destructor therefore clears
    // the private key alone; clearing the public key as well would free vector memory.
    std::vector<unsigned char> publicBytes;
    // Googletest's ASSERT macros return from the function and cannot be used in a constructor, so
    // a failure here is recorded and the test carries on with whatever keys it has.
    ClientKeys(OpcUa_CryptoProvider* provider)
    {
        OpcUa_CertificateStoreConfiguration cfg{};
        cfg.strPkiType = const_cast<char*>(OpcUa_PKI_Type_OpenSSL);
        OpcUa_PKIProvider pki{};
        EXPECT_EQ(OpcUa_Good, OpcUa_PKIProvider_Create(&cfg, &pki));
        privateKey.Type = OpcUa_Crypto_KeyType_Rsa_Private;
        EXPECT_EQ(OpcUa_Good, pki.LoadPrivateKeyFromFile(pkiPath("client/client.key").c_str(), OpcUa_Crypto_Encoding_PEM,
                                                         nullptr, &privateKey.Key));
        auto cert = readBytes(pkiPath("client/client.der"));
        OpcUa_ByteString certView = view(cert);
        // The first call has no buffer and serves to get the key type and length; the second,
        // after Data points at a vector of that size, fetches the bytes.
        EXPECT_EQ(OpcUa_Good, provider->GetPublicKeyFromCert(provider, &certView, nullptr, &publicKey));
        EXPECT_EQ(OpcUa_Crypto_KeyType_Rsa_Public, publicKey.Type);
        publicBytes.resize(static_cast<size_t>(publicKey.Key.Length));
        publicKey.Key.Data = publicBytes.data();
        EXPECT_EQ(OpcUa_Good, provider->GetPublicKeyFromCert(provider, &certView, nullptr, &publicKey));
    }
    ~ClientKeys() { OpcUa_ByteString_Clear(&privateKey.Key); }
};

class CryptoPolicyTest : public ::testing::TestWithParam<PolicyRow>
{
protected:
    // A fatal failure here makes googletest skip the test body, so no test calls through a
    // provider that was not created.
    void SetUp() override { ASSERT_EQ(OpcUa_Good, OpcUa_CryptoProvider_Create(GetParam().uri, &m_provider)); }
    void TearDown() override { OpcUa_CryptoProvider_Delete(&m_provider); }
    OpcUa_CryptoProvider m_provider{};
    // Googletest builds a new fixture for each test, so the fixed file names used below are not
    // shared between tests or policies.
    TempDir m_dir;
};

TEST_P(CryptoPolicyTest, SignatureVerifiesWithOpensslAndOurs)
{
    const PolicyRow& row = GetParam();
    ClientKeys keys(&m_provider);
    std::vector<unsigned char> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);

    OpcUa_ByteString signature{};
    // With Data still null, this call only asks for the size. The answer must be 256 bytes, the
    // length of an RSA signature under the 2048-bit client key.
    signature.Length = -1;
    ASSERT_EQ(OpcUa_Good, OpcUa_Crypto_AsymmetricSign(&m_provider, view(data), &keys.privateKey, &signature));
    ASSERT_EQ(256, signature.Length);  // length first
    std::vector<unsigned char> sig(static_cast<size_t>(signature.Length));
    signature.Data = sig.data();
    ASSERT_EQ(OpcUa_Good, OpcUa_Crypto_AsymmetricSign(&m_provider, view(data), &keys.privateKey, &signature));

    writeBytes(m_dir.file("data"), data.data(), data.size());
    writeBytes(m_dir.file("sig"), sig.data(), sig.size());
    // The public key comes from the certificate through openssl itself, so the check does not
    // depend on the provider's own certificate parsing.
    ASSERT_EQ(0, run("openssl x509 -noout -pubkey -in " + pkiPath("client/client.pem") + " -out " + m_dir.file("pub")));
    EXPECT_EQ(0, run(std::string("openssl dgst ") + row.dgstArgs + " -verify " + m_dir.file("pub")
                     + " -signature " + m_dir.file("sig") + " " + m_dir.file("data")));

    EXPECT_EQ(OpcUa_Good, m_provider.AsymmetricVerify(&m_provider, view(data), &keys.publicKey, &signature));
    // signature.Data points into sig, so flipping one bit here changes what the next verify call
    // sees. The copy for openssl was written to disk earlier and must stay ahead of this line.
    sig[10] ^= 1;
    EXPECT_EQ(OpcUa_BadSignatureInvalid,
              m_provider.AsymmetricVerify(&m_provider, view(data), &keys.publicKey, &signature));

    const OpcUa_CharA* uri = nullptr;
    EXPECT_EQ(OpcUa_Good, m_provider.GetSignatureAlgorithmUri(&m_provider, &uri));
    EXPECT_STREQ(row.signatureUri, uri);
    EXPECT_EQ(OpcUa_Good, m_provider.GetEncryptionAlgorithmUri(&m_provider, &uri));
    EXPECT_STREQ(row.encryptionUri, uri);
    OpcUa_UInt32 bits = 0;
    EXPECT_EQ(OpcUa_Good, m_provider.GetAsymmetricKeyLength(&m_provider, &keys.publicKey, &bits));
    EXPECT_EQ(2048u, bits);
}

TEST_P(CryptoPolicyTest, CiphertextDecryptsWithOpensslAndOurs)
{
    const PolicyRow& row = GetParam();
    ClientKeys keys(&m_provider);
    // Three blocks, the last one short.
    const size_t block = 256 - row.blockOverhead;
    // With overhead 42 a block holds 256 - 42 = 214 bytes, so the plaintext is 2*214 + 5 = 433
    // bytes: two full blocks and one of 5. This covers both the splitting and a short final block.
    std::vector<unsigned char> plain(2 * block + 5);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<unsigned char>(i * 13 + 1);

    OpcUa_UInt32 cipherLen = 0;
    // A null output buffer asks for the ciphertext size. Every plaintext block, even the 5-byte
    // one, grows to a full 256 bytes, hence 768.
    ASSERT_EQ(OpcUa_Good, m_provider.AsymmetricEncrypt(&m_provider, plain.data(), static_cast<OpcUa_UInt32>(plain.size()),
                                                       &keys.publicKey, nullptr, &cipherLen));
    ASSERT_EQ(3u * 256u, cipherLen);
    std::vector<unsigned char> cipher(cipherLen);
    ASSERT_EQ(OpcUa_Good, m_provider.AsymmetricEncrypt(&m_provider, plain.data(), static_cast<OpcUa_UInt32>(plain.size()),
                                                       &keys.publicKey, cipher.data(), &cipherLen));

    // openssl decrypts each block.
    std::vector<unsigned char> joined;
    // pkeyutl handles one RSA block at a time, so the ciphertext is cut at multiples of 256 and
    // the parts are joined in order. The padding is random, so ciphertexts cannot be compared with
    // a fixed value; only the decrypted text can.
    for (size_t b = 0; b < 3; ++b) {
        writeBytes(m_dir.file("block"), cipher.data() + b * 256, 256);
        ASSERT_EQ(0, run(std::string("openssl pkeyutl -decrypt -inkey ") + pkiPath("client/client.key") + " "
                         + row.pkeyutlArgs + " -in " + m_dir.file("block") + " -out " + m_dir.file("plain")));
        auto part = readBytes(m_dir.file("plain"));
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(plain, joined);

    OpcUa_UInt32 plainLen = 0;
    ASSERT_EQ(OpcUa_Good,
              m_provider.AsymmetricDecrypt(&m_provider, cipher.data(), cipherLen, &keys.privateKey, nullptr, &plainLen));
    // back is not resized after decryption, and whole vectors are compared below. The size query
    // must therefore give the exact plaintext length, 433 in the example above, and not just an
    // upper bound.
    std::vector<unsigned char> back(plainLen);
    ASSERT_EQ(OpcUa_Good, m_provider.AsymmetricDecrypt(&m_provider, cipher.data(), cipherLen, &keys.privateKey,
                                                       back.data(), &plainLen));
    EXPECT_EQ(plain, back);

    // Byte 300 lies in the second block (256 to 511), so damage beyond the first block has to be
    // noticed too.
    cipher[300] ^= 0x40;
    EXPECT_EQ(OpcUa_BadSecurityChecksFailed,
              m_provider.AsymmetricDecrypt(&m_provider, cipher.data(), cipherLen, &keys.privateKey, back.data(),
                                           &plainLen));
    // 767 bytes is not a whole number of 256-byte blocks, and the same status is expected as for
    // damaged content.
    EXPECT_EQ(OpcUa_BadSecurityChecksFailed,
              m_provider.AsymmetricDecrypt(&m_provider, cipher.data(), cipherLen - 1, &keys.privateKey, back.data(),
                                           &plainLen));
}

// The row name becomes the test name suffix, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Policies, CryptoPolicyTest, ::testing::ValuesIn(kPolicies),
                         [](const ::testing::TestParamInfo<PolicyRow>& info) { return std::string(info.param.name); });

struct KdfRow {
    const char* name;
    const char* uri;
    const char* digest;
    size_t secretLen, seedLen, keyLen;
};

// The lengths exercise the ends of the expansion. SHA-256 yields 32 bytes a round, so 1000 bytes
// take 32 rounds with only 8 bytes used from the last, while the one-byte row cuts the first round
// short.
const KdfRow kKdfRows[] = {
    {"PSha1Basic128", OpcUa_SecurityPolicy_Basic128Rsa15, "SHA1", 16, 16, 16 + 16 + 16},
    {"PSha1Basic256", OpcUa_SecurityPolicy_Basic256, "SHA1", 32, 32, 24 + 32 + 16},
    {"PSha256", OpcUa_SecurityPolicy_Basic256Sha256, "SHA256", 32, 32, 32 + 32 + 16},
    {"PSha256Long", OpcUa_SecurityPolicy_Aes256_Sha256_RsaPss, "SHA256", 32, 32, 1000},
    {"PSha256OneByte", OpcUa_SecurityPolicy_Aes128_Sha256_RsaOaep, "SHA256", 7, 3, 1},
};

class KdfTest : public ::testing::TestWithParam<KdfRow>
{
};

TEST_P(KdfTest, AgreesWithOpensslTls1Prf)
{
    const KdfRow& row = GetParam();
    OpcUa_CryptoProvider provider{};
    ASSERT_EQ(OpcUa_Good, OpcUa_CryptoProvider_Create(row.uri, &provider));
    std::vector<unsigned char> secret(row.secretLen), seed(row.seedLen);
    for (size_t i = 0; i < secret.size(); ++i)
        secret[i] = static_cast<unsigned char>(0xA0 + i * 3);
    // The cast keeps the low byte: the 15th value is 0xFF and the 16th, 0x110, becomes 0x10.
    for (size_t i = 0; i < seed.size(); ++i)
        seed[i] = static_cast<unsigned char>(0x11 * (i + 1));
    OpcUa_Key key{};
    // key starts with null Data, so the derived bytes are allocated by the call and released by
    // the Clear at the end.
    ASSERT_EQ(OpcUa_Good, OpcUa_Crypto_DeriveKey(&provider, view(secret), view(seed),
                                                 static_cast<OpcUa_Int32>(row.keyLen), &key));
    ASSERT_EQ(static_cast<OpcUa_Int32>(row.keyLen), key.Key.Length);

    std::string out;
    // Given a single digest, TLS1-PRF is the plain P_hash expansion of secret and seed, which
    // makes it comparable with DeriveKey.
    ASSERT_EQ(0, run("openssl kdf -keylen " + std::to_string(row.keyLen) + " -kdfopt digest:" + row.digest
                         + " -kdfopt hexsecret:" + hex(secret.data(), secret.size()) + " -kdfopt hexseed:"
                         + hex(seed.data(), seed.size()) + " TLS1-PRF",
                     &out));
    std::string expected;
    // openssl prints byte pairs with colons and a line end. Keeping only hex digits, in upper
    // case, turns "a3:0F" into "A30F", the form compared with hex() below.
    for (char c : out)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            expected += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(expected, hex(key.Key.Data, row.keyLen));
    OpcUa_ByteString_Clear(&key.Key);
}

INSTANTIATE_TEST_SUITE_P(Kdf, KdfTest, ::testing::ValuesIn(kKdfRows),
                         [](const ::testing::TestParamInfo<KdfRow>& info) { return std::string(info.param.name); });

TEST(CryptoProviderTest, NoneGeneratesKeysOnlyAndUnknownPoliciesAreRejected)
{
    OpcUa_CryptoProvider provider{};
    EXPECT_EQ(OpcUa_BadSecurityPolicyRejected,
              OpcUa_CryptoProvider_Create("http://opcfoundation.org/UA/SecurityPolicy#Basic512", &provider));
    ASSERT_EQ(OpcUa_Good, OpcUa_CryptoProvider_Create(OpcUa_SecurityPolicy_None, &provider));
    EXPECT_STREQ(OpcUa_SecurityPolicy_None, provider.Name);

    // Allocated by the provider, then into a caller buffer; two nonces differ.
    OpcUa_Key a{}, b{};
    ASSERT_EQ(OpcUa_Good, OpcUa_Crypto_GenerateKey(&provider, 32, &a));
    EXPECT_EQ(32, a.Key.Length);
    EXPECT_EQ(OpcUa_Crypto_KeyType_Random, a.Type);
    unsigned char buffer[40] = {};
    b.Key.Data = buffer;
    ASSERT_EQ(OpcUa_Good, OpcUa_Crypto_GenerateKey(&provider, 32, &b));
    EXPECT_NE(0, std::memcmp(a.Key.Data, buffer, 32));
    // The byte just past the requested 32 must still be zero, which shows that the call wrote no
    // further than asked.
    EXPECT_EQ(0, buffer[32]);
    // b still points at the 40-byte buffer, so a length of 4097 has to be refused before anything
    // is written.
    EXPECT_EQ(OpcUa_BadInvalidArgument, OpcUa_Crypto_GenerateKey(&provider, 0, &b));
    EXPECT_EQ(OpcUa_BadInvalidArgument, OpcUa_Crypto_GenerateKey(&provider, 4097, &b));

    OpcUa_ByteString signature{};
    EXPECT_EQ(OpcUa_BadNotSupported, OpcUa_Crypto_AsymmetricSign(&provider, a.Key, &a, &signature));
    EXPECT_EQ(OpcUa_BadNotSupported, OpcUa_Crypto_DeriveKey(&provider, a.Key, a.Key, 16, &b));
    // Only a owns allocated memory; b's data is the stack buffer and must not be cleared this way.
    OpcUa_ByteString_Clear(&a.Key);
    EXPECT_EQ(OpcUa_Good, OpcUa_CryptoProvider_Delete(&provider));
    // Delete also resets the function pointers, as this one shows, so a deleted provider can be
    // recognised by a null entry.
    EXPECT_EQ(nullptr, provider.GenerateKey);
}

TEST(CryptoProviderTest, WrongKeyKindsAndMalformedInputsAreRefused)
{
    OpcUa_CryptoProvider provider{};
    ASSERT_EQ(OpcUa_Good, OpcUa_CryptoProvider_Create(OpcUa_SecurityPolicy_Basic256Sha256, &provider));
    // In DER, 0x30 0x30 opens a sequence of 48 bytes; the one nested in it again claims 48 with
    // only 46 left, so this cannot parse as a certificate.
    std::vector<unsigned char> junk(300, 0x30);
    OpcUa_ByteString junkView = view(junk);
    OpcUa_Key key{};
    EXPECT_EQ(OpcUa_BadCertificateInvalid, provider.GetPublicKeyFromCert(&provider, &junkView, nullptr, &key));

    ClientKeys keys(&provider);
    OpcUa_ByteString signature{};
    // A public key cannot sign; a random key is no RSA key.
    EXPECT_EQ(OpcUa_BadInvalidArgument, OpcUa_Crypto_AsymmetricSign(&provider, junkView, &keys.publicKey, &signature));
    OpcUa_Key random{OpcUa_Crypto_KeyType_Random, junkView};
    OpcUa_UInt32 len = 0;
    EXPECT_EQ(OpcUa_BadInvalidArgument,
              provider.AsymmetricEncrypt(&provider, junk.data(), 10, &random, nullptr, &len));
    // keys is destroyed after this call; its destructor does not use the provider, so the order
    // does no harm.
    OpcUa_CryptoProvider_Delete(&provider);
}

} // namespace
