// Asymmetric keys, RSA encryption and signatures of the cryptography component, with the openssl
// command as oracle: generation limits, export and import in PEM and DER, owner-only key files
// named after the public key, RSA-OAEP-SHA256 as the controller login uses it, block counts per
// padding, and signatures that verify only with their own padding. One RSA key per binary.
#include "CryptoKeys.h"
#include "rtstest/CryptoTestKit.h"

#include <openssl/evp.h>

#include <sys/stat.h>

using namespace cryptotest;

namespace {

EVP_PKEY *sharedKey()
{
    static EVP_PKEY *s_key = [] {
        EVP_PKEY *k = nullptr;
        EXPECT_EQ(RorIredOZERSAGenerateKeyPair(2048, &k), (RTS_RESULT)ERR_OK);
        return k;
    }();
    return s_key;
}

// A table key released at scope end (before the runtime stops).
struct Key
{
    RtsCryptoKey k{};
    ~Key() { (void)CryptoKeyExit(&k); }
};

class Keys : public CryptoRuntime
{
protected:
    void SetUp() override
    {
        CryptoRuntime::SetUp();
        start();
    }
    void storeShared(Key &key, bool exportable)
    {
        ASSERT_NE(sharedKey(), nullptr);
        ASSERT_EQ(RorIredOZEStoreAsymmetricKey(sharedKey(), EvpKeyType_AsymmetricKeyPair,
                                               exportable ? RORIREDOZE_KEY_EXPORTABLE : 0u, &key.k),
                  (RTS_RESULT)ERR_OK);
    }
    std::string exportText(const RtsCryptoKey &k, bool pem, bool priv)
    {
        RtsByteString size{0, 0, nullptr, 0};
        EXPECT_EQ(CryptoExportAsymmetricKey(k, pem, priv, &size), (RTS_RESULT)ERR_OK);
        std::vector<RTS_UI8> buf(size.ui32Len);
        RtsByteString out = empty(buf);
        EXPECT_EQ(CryptoExportAsymmetricKey(k, pem, priv, &out), (RTS_RESULT)ERR_OK);
        EXPECT_EQ(out.ui32Len, size.ui32Len); // the size query measured exactly
        return std::string(buf.begin(), buf.begin() + out.ui32Len);
    }
    // The shared key's private key in PEM, for the openssl command.
    std::string privatePem()
    {
        Key k;
        storeShared(k, true);
        return dir.write("priv.pem", exportText(k.k, true, true));
    }
};

TEST_F(Keys, GenerationLimitsAndTheNotExportablePrivateKey)
{
    Key k;
    RTS_HANDLE oaep = algo(0x2004);
    EXPECT_EQ(CryptoGenerateAsymmetricKeyPair(oaep, 1024, &k.k, 1), (RTS_RESULT)ERR_INVALID_INPUT);
    EXPECT_EQ(CryptoGenerateAsymmetricKeyPair(algo(0x3004), 0, &k.k, 1), (RTS_RESULT)ERR_INVALID_HANDLE);
    EXPECT_EQ(CryptoGenerateAsymmetricKeyPair(oaep, 0, nullptr, 1), (RTS_RESULT)ERR_PARAMETER);
    ASSERT_EQ(CryptoGenerateAsymmetricKeyPair(algo(0x5002), 0, &k.k, 0), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(k.k.keyType, 1);
    RTS_RESULT r = ERR_FAILED;
    EXPECT_EQ(CryptoGetAsymmetricKeyLength(k.k, &r), 2048u);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);

    std::vector<RTS_UI8> buf(4096);
    RtsByteString out = empty(buf);
    EXPECT_EQ(CryptoExportAsymmetricKey(k.k, 1, 1, &out), (RTS_RESULT)ERR_NOT_SUPPORTED);
    EXPECT_EQ(CryptoExportAsymmetricKey(k.k, 0, 1, &out), (RTS_RESULT)ERR_NOT_SUPPORTED);
    EXPECT_EQ(out.ui32Len, 0u);
    std::string pub = exportText(k.k, true, false);
    EXPECT_EQ(pub.rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
    std::string file = dir.write("pub.pem", pub);
    EXPECT_EQ(run("openssl pkey -pubin -in " + file + " -noout -text | head -1"), "Public-Key: (2048 bit)");
}

TEST_F(Keys, ExportImportAndWhatImportedKeysAllow)
{
    Key pair;
    storeShared(pair, true);
    std::string pemPriv = exportText(pair.k, true, true);
    EXPECT_EQ(pemPriv.rfind("-----BEGIN PRIVATE KEY-----", 0), 0u); // unencrypted PKCS #8
    std::string der = exportText(pair.k, false, true);
    std::string derFile = dir.write("priv.der", der);
    EXPECT_EQ(run("openssl rsa -inform DER -in " + derFile + " -check -noout"), "RSA key ok");

    // An output too small for the key fails.
    std::vector<RTS_UI8> small(100);
    RtsByteString tight = empty(small);
    EXPECT_EQ(CryptoExportAsymmetricKey(pair.k, 1, 0, &tight), (RTS_RESULT)ERR_FAILED);

    Key fromDer;
    ASSERT_EQ(CryptoImportAsymmetricKey(view(der), 0, 1, &fromDer.k), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(exportText(fromDer.k, true, true), pemPriv); // imported private keys are exportable
    EXPECT_NE(fromDer.k.key.hCert, pair.k.key.hCert);

    std::string pub = exportText(pair.k, true, false);
    Key pubKey;
    ASSERT_EQ(CryptoImportAsymmetricKey(view(pub), 1, 0, &pubKey.k), (RTS_RESULT)ERR_OK);
    std::vector<RTS_UI8> buf(4096), id(20);
    RtsByteString out = empty(buf), ident = empty(id);
    EXPECT_EQ(CryptoExportAsymmetricKey(pubKey.k, 1, 1, &out), (RTS_RESULT)ERR_NOT_SUPPORTED);
    EXPECT_EQ(CryptoStorePrivateKey(pubKey.k, &ident), (RTS_RESULT)ERR_NOT_SUPPORTED);
    EXPECT_EQ(ident.pByData, nullptr); // cleared on failure
    EXPECT_EQ(exportText(pubKey.k, false, false), exportText(pair.k, false, false));

    // Bare Base64 without the PEM lines, and garbage, read nothing.
    std::string bare = pub.substr(pub.find('\n') + 1);
    Key none;
    EXPECT_EQ(CryptoImportAsymmetricKey(view(bare), 1, 0, &none.k), (RTS_RESULT)ERR_FAILED);
    std::string junk = "not a key";
    EXPECT_EQ(CryptoImportAsymmetricKey(view(junk), 0, 1, &none.k), (RTS_RESULT)ERR_FAILED);
    RtsByteString nothing{0, 0, nullptr, 0};
    EXPECT_EQ(CryptoImportAsymmetricKey(nothing, 1, 0, &none.k), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Keys, ReleasingAKeyFreesItsEntry)
{
    Key k;
    storeShared(k, false);
    RtsCryptoKey copy = k.k;
    ASSERT_NE(RorIredOZEGetAsymmetricKeyEntry(&copy), nullptr);
    EXPECT_EQ(CryptoKeyExit(&k.k), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(k.k.keyType, 0);
    EXPECT_EQ(RorIredOZEGetAsymmetricKeyEntry(&copy), nullptr);
    EXPECT_EQ(RorIredOZEFreeRemoveAsymmetricKey(&copy), (RTS_RESULT)ERR_INVALID_HANDLE);
    RTS_RESULT r = ERR_OK;
    EXPECT_EQ(CryptoGetAsymmetricKeyLength(copy, &r), 0u);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Keys, FiledKeysAreOwnerOnlyAndNamedAfterThePublicKey)
{
    Key k;
    storeShared(k, false);
    std::vector<RTS_UI8> id(20);
    RtsByteString ident = empty(id);
    ASSERT_EQ(CryptoStorePrivateKey(k.k, &ident), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(ident.ui32Len, 20u);
    std::string name = hex(id.data(), 20);
    std::string pubDer = dir.write("pub.der", exportText(k.k, false, false));
    EXPECT_EQ(run("openssl dgst -sha1 -r " + pubDer + " | cut -d' ' -f1"), name);

    std::string folder = pki() + "/own/key";
    std::string file = folder + "/" + name + ".key";
    struct stat st{};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((pki() + "/own/key_exportable").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(run("openssl rsa -inform DER -in " + file + " -check -noout"), "RSA key ok");

    Key loaded;
    ASSERT_EQ(CryptoLoadPrivateKey(ident, &loaded.k), (RTS_RESULT)ERR_OK);
    EXPECT_NE(loaded.k.key.hCert, k.k.key.hCert);
    EXPECT_EQ(exportText(loaded.k, false, false), exportText(k.k, false, false));
    std::vector<RTS_UI8> buf(4096);
    RtsByteString out = empty(buf);
    EXPECT_EQ(CryptoExportAsymmetricKey(loaded.k, 1, 1, &out), (RTS_RESULT)ERR_NOT_SUPPORTED);

    EXPECT_EQ(CryptoDeletePrivateKey(ident), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(CryptoDeletePrivateKey(ident), (RTS_RESULT)ERR_NO_OBJECT);
    Key gone;
    EXPECT_EQ(CryptoLoadPrivateKey(ident, &gone.k), (RTS_RESULT)ERR_NO_OBJECT);
}

// A link planted at a key file's name (which anyone who sees the public key can compute) is
// replaced by the owner-only file; its target keeps its bytes and its mode.
TEST_F(Keys, KeyFileReplacesALinkPlantedAtItsName)
{
    Key k;
    storeShared(k, false);
    std::vector<RTS_UI8> id(20);
    RtsByteString ident = empty(id);
    ASSERT_EQ(CryptoStorePrivateKey(k.k, &ident), (RTS_RESULT)ERR_OK);
    std::string file = pki() + "/own/key/" + hex(id.data(), 20) + ".key";
    ASSERT_EQ(unlink(file.c_str()), 0);
    std::string victim = dir.write("victim", "victim");
    ASSERT_EQ(chmod(victim.c_str(), 0644), 0);
    ASSERT_EQ(symlink(victim.c_str(), file.c_str()), 0);

    std::vector<RTS_UI8> id2(20);
    RtsByteString again = empty(id2);
    ASSERT_EQ(CryptoStorePrivateKey(k.k, &again), (RTS_RESULT)ERR_OK);
    struct stat st{};
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(st.st_size, 6);
    EXPECT_EQ(run("openssl rsa -inform DER -in " + file + " -check -noout"), "RSA key ok");
    EXPECT_EQ(CryptoDeletePrivateKey(again), (RTS_RESULT)ERR_OK);
}

TEST_F(Keys, ExportableKeysHaveTheirOwnFolderAndStayExportable)
{
    Key k;
    storeShared(k, true);
    std::vector<RTS_UI8> id(32);
    RtsByteString ident = empty(id);
    ASSERT_EQ(CryptoStorePrivateKey(k.k, &ident), (RTS_RESULT)ERR_OK);
    std::string file = pki() + "/own/key_exportable/" + hex(id.data(), 20) + ".key";
    struct stat st{};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Key loaded;
    ASSERT_EQ(CryptoLoadPrivateKey(ident, &loaded.k), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(exportText(loaded.k, true, true), exportText(k.k, true, true));
    EXPECT_EQ(CryptoDeletePrivateKey(ident), (RTS_RESULT)ERR_OK);
}

TEST_F(Keys, StoringRefusesUnfitIdentifiersAndClearsThem)
{
    Key k;
    storeShared(k, false);
    std::vector<RTS_UI8> id(20);
    RtsByteString narrow{0, 19, id.data(), 0};
    EXPECT_EQ(CryptoStorePrivateKey(k.k, &narrow), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(narrow.pByData, nullptr);
    RtsByteString used{1, 20, id.data(), 0};
    EXPECT_EQ(CryptoStorePrivateKey(k.k, &used), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(used.ui32MaxLen, 0u);
    RtsByteString tooLong{64, 64, id.data(), 0};
    std::vector<RTS_UI8> big(64);
    tooLong.pByData = big.data();
    Key none;
    EXPECT_EQ(CryptoLoadPrivateKey(tooLong, &none.k), (RTS_RESULT)ERR_NO_OBJECT);
    EXPECT_EQ(CryptoDeletePrivateKey(tooLong), (RTS_RESULT)ERR_NO_OBJECT);
}

// The controller login: the public key imported from PEM, a size query, then exactly the
// reserved bytes; openssl decrypts what we wrote.
TEST_F(Keys, OaepSha256AsTheControllerLoginUsesIt)
{
    std::string privFile = privatePem();
    Key pair;
    storeShared(pair, true);
    std::string pub = exportText(pair.k, true, false);
    Key pubKey;
    ASSERT_EQ(CryptoImportAsymmetricKey(view(pub), 1, 0, &pubKey.k), (RTS_RESULT)ERR_OK);
    RTS_HANDLE h = algo(0x2004);
    std::string block(60, '\0');
    for (size_t i = 0; i < block.size(); i++)
        block[i] = (char)(i * 13 + 1);
    RtsByteString plain;
    ASSERT_EQ(CryptoRtsByteStringInit3(&plain, 60, (RTS_UI8 *)&block[0], 0), (RTS_RESULT)ERR_OK);
    RtsByteString query{0, 0, nullptr, 0};
    ASSERT_EQ(CryptoAsymmetricEncrypt(h, &plain, pubKey.k, &query), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(query.ui32Len, 256u);
    std::vector<RTS_UI8> tag(300, 0xEE);
    RtsByteString cipher;
    ASSERT_EQ(CryptoRtsByteStringInit2(&cipher, query.ui32Len, tag.data() + 10), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(CryptoAsymmetricEncrypt(h, &plain, pubKey.k, &cipher), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(cipher.ui32Len, 256u);
    EXPECT_EQ(tag[9], 0xEE);
    EXPECT_EQ(tag[266], 0xEE);
    std::string cfile = dir.write("c.bin", std::string(tag.begin() + 10, tag.begin() + 266));
    std::string got = run("openssl pkeyutl -decrypt -inkey " + privFile +
                          " -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -in " + cfile +
                          " | od -An -tx1 -v | tr -d ' \\n'");
    EXPECT_EQ(got, hex((RTS_UI8 *)block.data(), block.size()));

    std::vector<RTS_UI8> back(256);
    RtsByteString b = empty(back);
    ASSERT_EQ(CryptoAsymmetricDecrypt(h, &cipher, pair.k, &b), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(std::string(back.begin(), back.begin() + b.ui32Len), block);
    EXPECT_EQ(CryptoRtsByteStringExit(&cipher), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(CryptoRtsByteStringExit(&plain), (RTS_RESULT)ERR_OK);
}

// 300 bytes in blocks of 214 (OAEP with SHA-1) or 245 (PKCS #1 v1.5) bytes: two blocks.
class RsaBlocks : public Keys, public ::testing::WithParamInterface<RTS_UI32>
{
};

TEST_P(RsaBlocks, ThreeHundredBytesTakeTwoBlocksAndComeBack)
{
    Key k;
    storeShared(k, false);
    RTS_HANDLE h = algo(GetParam());
    std::string plain(300, 'x');
    RtsByteString p = view(plain), query{0, 0, nullptr, 0};
    ASSERT_EQ(CryptoAsymmetricEncrypt(h, &p, k.k, &query), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(query.ui32Len, 512u);
    std::vector<RTS_UI8> c(512), back(512);
    RtsByteString cipher = empty(c), out = empty(back);
    ASSERT_EQ(CryptoAsymmetricEncrypt(h, &p, k.k, &cipher), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(cipher.ui32Len, 512u);
    ASSERT_EQ(CryptoAsymmetricDecrypt(h, &cipher, k.k, &out), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(std::string(back.begin(), back.begin() + out.ui32Len), plain);
}
INSTANTIATE_TEST_SUITE_P(Paddings, RsaBlocks, ::testing::Values(0x2002u, 0x2003u),
                         [](const ::testing::TestParamInfo<RTS_UI32> &i) {
                             return i.param == 0x2002u ? std::string("Oaep") : std::string("Pkcs1V15");
                         });

TEST_F(Keys, RsaRefusalsWipeTheOutput)
{
    Key k;
    storeShared(k, false);
    RTS_HANDLE oaep = algo(0x2004);
    std::string plain(60, 'p');
    RtsByteString p = view(plain);
    std::vector<RTS_UI8> c(255, 0x55);
    RtsByteString small = empty(c);
    EXPECT_EQ(CryptoAsymmetricEncrypt(oaep, &p, k.k, &small), (RTS_RESULT)ERR_BUFFERSIZE);
    EXPECT_EQ(c, std::vector<RTS_UI8>(255, 0));

    std::vector<RTS_UI8> in(257, 1), out(512, 0x55);
    RtsByteString odd{257, 257, in.data(), 0}, o = empty(out);
    EXPECT_EQ(CryptoAsymmetricDecrypt(oaep, &odd, k.k, &o), (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(out, std::vector<RTS_UI8>(512, 0));
    RtsByteString garbage{256, 256, in.data(), 0};
    EXPECT_EQ(CryptoAsymmetricDecrypt(oaep, &garbage, k.k, &o), (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(o.ui32Len, 0u);

    // Without padding every block must be one modulus long.
    std::vector<RTS_UI8> big(512);
    RtsByteString raw = empty(big);
    EXPECT_EQ(CryptoAsymmetricEncrypt(algo(0x2001), &p, k.k, &raw), (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(CryptoAsymmetricEncrypt(algo(0x1001), &p, k.k, &raw), (RTS_RESULT)ERR_INVALID_HANDLE);
    RtsCryptoKey missing{};
    missing.keyType = 1;
    missing.key.hCert = 0xFFFFFFFFu;
    EXPECT_EQ(CryptoAsymmetricEncrypt(oaep, &p, missing, &raw), (RTS_RESULT)ERR_PARAMETER);
    RtsByteString none{0, 0, nullptr, 0};
    EXPECT_EQ(CryptoAsymmetricEncrypt(oaep, &none, k.k, &raw), (RTS_RESULT)ERR_PARAMETER);
}

// Rows 20 (PKCS #1 v1.5) and 22 (PSS) share the name "RSA-SHA256"; each verifies only its own.
TEST_F(Keys, SignaturesVerifyOnlyWithTheirOwnPaddingAndAgreeWithOpenssl)
{
    Key k;
    storeShared(k, false);
    std::string pubFile = dir.write("pub.pem", exportText(k.k, true, false));
    std::string data = "the data to sign";
    std::string dataFile = dir.write("data", data);
    RtsByteString d = view(data);
    struct Row
    {
        RTS_UI32 id;
        const char *opts;
    } rows[] = {{0x5002, ""}, {0x5005, " -pkeyopt rsa_padding_mode:pss -pkeyopt rsa_pss_saltlen:digest"}};
    std::vector<RTS_UI8> sigs[2];
    for (int i = 0; i < 2; i++) {
        sigs[i].assign(256, 0);
        RtsByteString s = empty(sigs[i]);
        ASSERT_EQ(CryptoSignatureGenerate(algo(rows[i].id), &d, k.k, &s), (RTS_RESULT)ERR_OK);
        EXPECT_EQ(s.ui32Len, 256u);
        EXPECT_EQ(CryptoSignatureVerify(algo(rows[i].id), &d, k.k, &s), (RTS_RESULT)ERR_OK);
        EXPECT_EQ(CryptoSignatureVerify(algo(rows[1 - i].id), &d, k.k, &s), (RTS_RESULT)ERR_SIGNATURE_MISMATCH);
        std::string sigFile = dir.write("sig" + std::to_string(i), std::string(sigs[i].begin(), sigs[i].end()));
        for (int j = 0; j < 2; j++)
            EXPECT_EQ(run("openssl pkeyutl -verify -pubin -inkey " + pubFile + " -rawin -digest sha256 -in " +
                          dataFile + " -sigfile " + sigFile + rows[j].opts + " 2>/dev/null"),
                      i == j ? "Signature Verified Successfully" : "Signature Verification Failure")
                << i << j;
    }
    // PSS salts are random: a second signature differs and verifies as well.
    std::vector<RTS_UI8> again(256);
    RtsByteString s2 = empty(again);
    ASSERT_EQ(CryptoSignatureGenerate(algo(0x5005), &d, k.k, &s2), (RTS_RESULT)ERR_OK);
    EXPECT_NE(again, sigs[1]);
    EXPECT_EQ(CryptoSignatureVerify(algo(0x5005), &d, k.k, &s2), (RTS_RESULT)ERR_OK);
    // Data changed: mismatch. SHA-1 row: its own signature.
    std::string other = "the data to sigN";
    RtsByteString o = view(other), s1 = empty(sigs[0]);
    s1.ui32Len = 256;
    EXPECT_EQ(CryptoSignatureVerify(algo(0x5002), &o, k.k, &s1), (RTS_RESULT)ERR_SIGNATURE_MISMATCH);
    std::vector<RTS_UI8> sha1Sig(256);
    RtsByteString s3 = empty(sha1Sig);
    ASSERT_EQ(CryptoSignatureGenerate(algo(0x5001), &d, k.k, &s3), (RTS_RESULT)ERR_OK);
    std::string f3 = dir.write("sig3", std::string(sha1Sig.begin(), sha1Sig.end()));
    EXPECT_EQ(run("openssl pkeyutl -verify -pubin -inkey " + pubFile + " -rawin -digest sha1 -in " + dataFile +
                  " -sigfile " + f3),
              "Signature Verified Successfully");
}

TEST_F(Keys, SignatureRefusals)
{
    Key k;
    storeShared(k, false);
    std::string data = "x";
    RtsByteString d = view(data);
    std::vector<RTS_UI8> sig(256);
    RtsByteString s = empty(sig);
    ASSERT_EQ(CryptoSignatureGenerate(algo(0x5002), &d, k.k, &s), (RTS_RESULT)ERR_OK);
    s.ui32Len = 255; // wrong length: refused before any RSA work
    EXPECT_EQ(CryptoSignatureVerify(algo(0x5002), &d, k.k, &s), (RTS_RESULT)ERR_SIGNATURE_MISMATCH);

    std::vector<RTS_UI8> narrow(128, 0x77);
    RtsByteString n = empty(narrow);
    EXPECT_EQ(CryptoSignatureGenerate(algo(0x5002), &d, k.k, &n), (RTS_RESULT)ERR_BUFFERSIZE);
    EXPECT_EQ(narrow, std::vector<RTS_UI8>(128, 0));
    EXPECT_EQ(CryptoSignatureGenerate(algo(0x3004), &d, k.k, &s), (RTS_RESULT)ERR_INVALID_HANDLE);
    RtsCryptoKey missing{};
    missing.keyType = 1;
    EXPECT_EQ(CryptoSignatureGenerate(algo(0x5002), &d, missing, &s), (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(CryptoSignatureVerify(algo(0x5002), &d, missing, &s), (RTS_RESULT)ERR_FAILED);
    RtsByteString none{0, 0, nullptr, 0};
    EXPECT_EQ(CryptoSignatureGenerate(algo(0x5002), &none, k.k, &s), (RTS_RESULT)ERR_PARAMETER);
}

} // namespace
