// Symmetric channel security: derived keys, HMAC signatures and AES-CBC agree
// with the openssl command for every secured policy.
#include "security_support.h"
#include "symmetric_p.h"

#include <cctype>

using namespace sectest;

namespace {

// One policy and the openssl names and sizes expected for it. Lengths are in bytes.
struct SymRow {
    const char* name;
    const char* uri;
    const char* digest;  // HMAC and key derivation digest
    const char* cipher;  // openssl enc cipher name
    size_t signingKey, encryptionKey, signature;
};

const SymRow kRows[] = {
    {"Basic128Rsa15", OpcUa_SecurityPolicy_Basic128Rsa15, "SHA1", "aes-128-cbc", 16, 16, 20},
    {"Basic256", OpcUa_SecurityPolicy_Basic256, "SHA1", "aes-256-cbc", 24, 32, 20},
    {"Basic256Sha256", OpcUa_SecurityPolicy_Basic256Sha256, "SHA256", "aes-256-cbc", 32, 32, 32},
    {"Aes128_Sha256_RsaOaep", OpcUa_SecurityPolicy_Aes128_Sha256_RsaOaep, "SHA256", "aes-128-cbc", 32, 16, 32},
    {"Aes256_Sha256_RsaPss", OpcUa_SecurityPolicy_Aes256_Sha256_RsaPss, "SHA256", "aes-256-cbc", 32, 32, 32},
};

// Reduces command output to bare upper-case digits, so that separators, line ends and letter case
// do not matter: "0a:1F" becomes "0A1F". Letters a to f in any surrounding words would be kept as
// well, so the output must hold nothing but the value.
std::string hexOnly(const std::string& s)
{
    std::string r;
    for (char c : s)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

std::string hexOf(const uastack::SecretBytes& b) { return hex(b.data(), b.size()); }

// Each row gets its own temporary directory for the files exchanged with the openssl command.
class SymmetricTest : public ::testing::TestWithParam<SymRow>
{
protected:
    TempDir m_dir;
};

TEST_P(SymmetricTest, KeysSignaturesAndCiphertextAgreeWithOpenssl)
{
    const SymRow& row = GetParam();
    const uastack::ChannelPolicy* policy = uastack::channelPolicy(row.uri);
    ASSERT_NE(nullptr, policy);
    ASSERT_EQ(row.signature, policy->signatureLength);

    // Client keys come from P(serverNonce, clientNonce).
    std::vector<unsigned char> serverNonce(policy->nonceLength), clientNonce(policy->nonceLength);
    // The server nonce counts up from 1 and the client nonce down from 0xF0. They differ, so
    // swapping secret and seed would change the keys and fail the test.
    for (size_t i = 0; i < serverNonce.size(); ++i) {
        serverNonce[i] = static_cast<unsigned char>(i + 1);
        clientNonce[i] = static_cast<unsigned char>(0xF0 - i);
    }
    uastack::SymmetricKeys keys;
    // The first nonce is the secret and the second the seed, matching hexsecret and hexseed in the
    // command below.
    ASSERT_TRUE(uastack::deriveSymmetricKeys(*policy, serverNonce.data(), serverNonce.size(), clientNonce.data(),
                                             clientNonce.size(), keys));
    // The last 16 bytes are the initialisation vector, one AES block. For Basic256 the total is 24
    // + 32 + 16 = 72 bytes.
    const size_t total = row.signingKey + row.encryptionKey + 16;
    std::string prf;
    ASSERT_EQ(0, run("openssl kdf -keylen " + std::to_string(total) + " -kdfopt digest:" + row.digest
                         + " -kdfopt hexsecret:" + hex(serverNonce.data(), serverNonce.size())
                         + " -kdfopt hexseed:" + hex(clientNonce.data(), clientNonce.size()) + " TLS1-PRF",
                     &prf));
    prf = hexOnly(prf);
    // The derived bytes are cut in the order signing key, encryption key, vector. Offsets are
    // doubled because a byte is two hex digits: for Basic256 the signing key is digits 0 to 47,
    // the encryption key 48 to 111 and the vector 112 to 143.
    EXPECT_EQ(prf.substr(0, 2 * row.signingKey), hexOf(keys.signingKey));
    EXPECT_EQ(prf.substr(2 * row.signingKey, 2 * row.encryptionKey), hexOf(keys.encryptionKey));
    // Runs to the end of the output, so a vector of the wrong length fails too.
    EXPECT_EQ(prf.substr(2 * (row.signingKey + row.encryptionKey)), hexOf(keys.iv));

    // Three whole AES blocks, because the data is encrypted without padding.
    std::vector<unsigned char> data(3 * 16);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 5 + 3);
    writeBytes(m_dir.file("data"), data.data(), data.size());

    std::vector<unsigned char> mac(policy->signatureLength);
    ASSERT_TRUE(uastack::symmetricSign(*policy, keys, data.data(), data.size(), mac.data()));
    std::string expectedMac;
    // The command is keyed with the derived signing key, which was already compared with the
    // openssl derivation above.
    ASSERT_EQ(0, run(std::string("openssl mac -digest ") + row.digest + " -macopt hexkey:" + hexOf(keys.signingKey)
                         + " -in " + m_dir.file("data") + " HMAC",
                     &expectedMac));
    EXPECT_EQ(hexOnly(expectedMac), hex(mac.data(), mac.size()));
    EXPECT_TRUE(uastack::symmetricVerify(*policy, keys, data.data(), data.size(), mac.data()));
    // One flipped bit in the last byte must be enough to refuse the signature, so a comparison
    // that stops early is noticed.
    mac.back() ^= 1;
    EXPECT_FALSE(uastack::symmetricVerify(*policy, keys, data.data(), data.size(), mac.data()));

    // Encryption works in place, so it gets a copy and the plain data remains for the comparison
    // after decryption.
    std::vector<unsigned char> cipher = data;
    ASSERT_TRUE(uastack::symmetricEncrypt(*policy, keys, cipher.data(), cipher.size()));
    // Without -nopad openssl would append a full block and write 64 bytes instead of 48. The
    // vector is read from keys after symmetricEncrypt has run, so that call must leave it
    // unchanged; the decryption below relies on the same.
    ASSERT_EQ(0, run(std::string("openssl enc -") + row.cipher + " -nopad -K " + hexOf(keys.encryptionKey) + " -iv "
                     + hexOf(keys.iv) + " -in " + m_dir.file("data") + " -out " + m_dir.file("cipher")));
    EXPECT_EQ(readBytes(m_dir.file("cipher")), cipher);
    ASSERT_TRUE(uastack::symmetricDecrypt(*policy, keys, cipher.data(), cipher.size()));
    EXPECT_EQ(data, cipher);
    // 47 bytes do not fill the third block and must be refused.
    EXPECT_FALSE(uastack::symmetricEncrypt(*policy, keys, cipher.data(), cipher.size() - 1)) << "whole blocks only";
}

INSTANTIATE_TEST_SUITE_P(Policies, SymmetricTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SymRow>& info) { return std::string(info.param.name); });

// The range belongs to the policy and not to the library: 1024 bits are accepted for Basic128Rsa15
// but too short for Basic256Sha256, and 4096 bits the other way round are too long for the first
// and accepted for the second.
TEST(ChannelPolicyTest, RsaSizesOutsideThePolicyRangeAreRefused)
{
    struct Row {
        const char* uri;
        unsigned bits;
        OpcUa_StatusCode expected;
    } rows[] = {
        {OpcUa_SecurityPolicy_Basic128Rsa15, 1024, OpcUa_Good},
        {OpcUa_SecurityPolicy_Basic128Rsa15, 4096, OpcUa_BadCryptoKeyTooLong},
        {OpcUa_SecurityPolicy_Basic256, 2048, OpcUa_Good},
        {OpcUa_SecurityPolicy_Basic256Sha256, 1024, OpcUa_BadCryptoKeyTooShort},
        {OpcUa_SecurityPolicy_Basic256Sha256, 4096, OpcUa_Good},
        {OpcUa_SecurityPolicy_Aes128_Sha256_RsaOaep, 8192, OpcUa_BadCryptoKeyTooLong},
        {OpcUa_SecurityPolicy_Aes256_Sha256_RsaPss, 2047, OpcUa_BadCryptoKeyTooShort},
    };
    for (const Row& r : rows) {
        const uastack::ChannelPolicy* policy = uastack::channelPolicy(r.uri);
        ASSERT_NE(nullptr, policy) << r.uri;
        EXPECT_EQ(r.expected, uastack::checkRsaKeySize(*policy, r.bits)) << r.uri << " " << r.bits;
    }
    // None has no channel policy and gives the same null as an unknown URI, so a caller cannot
    // tell the two apart by this pointer.
    EXPECT_EQ(nullptr, uastack::channelPolicy(OpcUa_SecurityPolicy_None));
    EXPECT_EQ(nullptr, uastack::channelPolicy("http://opcfoundation.org/UA/SecurityPolicy#Basic512"));
}

} // namespace
