// PKCS#12: import and export round trip, the result codes of refused containers, pass-phrase
// and exportability rules, and the device management's backup and restore of own certificates.
#include "CertFixture.h"

#include "CmpEventMgr.h"

#include <openssl/pkcs12.h>

#include <cstring>
#include <sys/stat.h>

using namespace certtest;

namespace {

class CertP12 : public CertFixture
{
protected:
    RTS_HANDLE import(const Bytes &container, const char *pass, bool exportable, RTS_RESULT *pResult)
    {
        Bytes copy = container;
        RtsByteString c{(RTS_UI32)copy.size(), (RTS_UI32)copy.size(), copy.data(), 0};
        return keep(exportable ? X509CertStoreRestoreP12(store, RTS_INVALID_HANDLE, &c, pass, 1, pResult)
                               : X509CertStoreImportP12(store, RTS_INVALID_HANDLE, &c, pass, pResult));
    }
    RTS_HANDLE selfSigned()
    {
        RtsX509CertInfo info;
        X509CertInfoInit(&info, sizeof info);
        Name cn{{"2.5.4.3", "own device"}};
        info.subject = cn.name;
        info.notAfter = 2000000000000ULL;
        RTS_RESULT r = ERR_FAILED;
        RTS_HANDLE h = keep(X509CertCreateSelfSigned(store, RTS_INVALID_HANDLE, &info, 0, &r));
        EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
        return h;
    }
};

TEST_F(CertP12, ExportAndImportRoundTrip)
{
    start();
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = import(p12(pki().leafKey, pki().leaf, "first"), "first", true, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(static_cast<X509PoolInfo *>(h)->trustLevel, RTS_TRUST_OWN);
    EXPECT_EQ(files("pki/own/key_exportable").size(), 1u);

    std::vector<RTS_UI8> buf(20000);
    RtsByteString out{0, (RTS_UI32)buf.size(), buf.data(), 0};
    ASSERT_EQ(X509CertStoreExportP12(store, h, &out, "s\xC3\xA9same"), (RTS_RESULT)ERR_OK);
    Bytes container(buf.begin(), buf.begin() + out.ui32Len);
    writeFile(dir.file("out.p12"), container);
    int status = -1;
    std::string info = run("openssl pkcs12 -info -noout -passin 'pass:s\xC3\xA9same' -in '" + dir.file("out.p12") +
                               "' 2>&1",
                           &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("AES-256-CBC"), std::string::npos) << info;
    RtsByteString count{0, 1, nullptr, 0};
    EXPECT_EQ(X509CertStoreExportP12(store, h, &count, "x"), (RTS_RESULT)ERR_OK);
    EXPECT_GT(count.ui32Len, 1000u);
    RtsByteString tooSmall{0, 100, buf.data(), 0};
    EXPECT_EQ(X509CertStoreExportP12(store, h, &tooSmall, "x"), (RTS_RESULT)ERR_FAILED);

    ASSERT_EQ(X509CertStoreRemoveCert(store, RTS_INVALID_HANDLE, h, 1), (RTS_RESULT)ERR_OK);
    EXPECT_TRUE(files("pki/own/cert").empty());
    EXPECT_TRUE(files("pki/own/key_exportable").empty());
    RTS_HANDLE back = import(container, "s\xC3\xA9same", false, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(static_cast<X509PoolInfo *>(back)->trustLevel, RTS_TRUST_OWN);
    EXPECT_EQ(binary(back), der(pki().leaf));
    RtsCryptoKey key;
    EXPECT_EQ(X509CertGetPrivateKey(store, back, &key), (RTS_RESULT)ERR_OK);
    X509CertKeyClose(&key);
    EXPECT_EQ(files("pki/own/key").size(), 1u); // imported: not exportable

    EXPECT_EQ(import(container, "s\xC3\xA9same", false, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_DUPLICATE);
}

// A container without MAC (empty pass phrase) whose key bag is spoilt: the AES-256-CBC OID
// turned into an unknown one, or the last ciphertext bytes changed.
Bytes spoiltKeyBag(bool unknownCipher)
{
    STACK_OF(PKCS12_SAFEBAG) *bags = nullptr;
    PKCS12_add_cert(&bags, pki().leaf);
    PKCS12_add_key(&bags, pki().leafKey, 0, 2048, NID_aes_256_cbc, "");
    STACK_OF(PKCS7) *safes = nullptr;
    PKCS12_add_safe(&safes, bags, -1, 0, "");
    PKCS12 *p = PKCS12_add_safes(safes, 0);
    unsigned char *out = nullptr;
    int n = i2d_PKCS12(p, &out);
    Bytes d(out, out + n);
    OPENSSL_free(out);
    PKCS12_free(p);
    sk_PKCS7_pop_free(safes, PKCS7_free);
    sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
    const unsigned char aes256[] = {0x06, 0x09, 0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x01, 0x2A};
    if (unknownCipher) {
        for (size_t i = 0; i + sizeof aes256 <= d.size(); ++i)
            if (memcmp(&d[i], aes256, sizeof aes256) == 0)
                d[i + sizeof aes256 - 1] = 0x7F;
    } else {
        d[d.size() - 3] ^= 0x55;
    }
    return d;
}

struct CodeRow
{
    const char *name;
    Bytes (*container)();
    const char *pass;
    RTS_RESULT result;
};

const CodeRow kCodes[] = {
    {"WrongPassPhrase", [] { return p12(pki().leafKey, pki().leaf, "right"); }, "wrong", ERR_PKCS12_MAC},
    {"ChangedContainer",
     [] {
         Bytes b = p12(pki().leafKey, pki().leaf, "right");
         b[b.size() / 2] ^= 0x01;
         return b;
     },
     "right", ERR_PKCS12_MAC},
    {"KeyOfAnotherCertificate", [] { return p12(pki().leafKey, pki().root, "p"); }, "p", ERR_PKCS12_KEY_MISMATCH},
    {"OnlyACertificate", [] { return p12(nullptr, pki().leaf, "p"); }, "p", ERR_PKCS12_NO_KEY},
    {"OnlyAKey", [] { return p12(pki().leafKey, nullptr, "p"); }, "p", ERR_PKCS12_NO_CERT},
    {"NotAContainer", [] { return Bytes(64, 0x30); }, "p", ERR_FAILED},
    // What OpenSSL 3 reports: an unsupported cipher without a parse error on top, a failed
    // decryption as a parse error whose first cause is the provider's.
    {"UnsupportedCipher", [] { return spoiltKeyBag(true); }, "", ERR_PKCS12_PARSE},
    {"BadDecryption", [] { return spoiltKeyBag(false); }, "", ERR_PKCS12_PARSE_OTHER},
    {"Empty", [] { return Bytes(); }, "p", ERR_PARAMETER},
};

class CertP12Codes : public CertP12, public ::testing::WithParamInterface<CodeRow>
{
};

TEST_P(CertP12Codes, Rows)
{
    start();
    Bytes c = GetParam().container();
    c.reserve(1);
    RtsByteString s{(RTS_UI32)c.size(), (RTS_UI32)c.capacity(), c.data(), 0};
    RTS_RESULT r = 77;
    EXPECT_EQ(keep(X509CertStoreImportP12(store, RTS_INVALID_HANDLE, &s, GetParam().pass, &r)), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, GetParam().result);
    EXPECT_TRUE(files("pki/own/cert").empty());
}
INSTANTIATE_TEST_SUITE_P(Rows, CertP12Codes, ::testing::ValuesIn(kCodes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CertP12, ExportRules)
{
    start();
    RTS_HANDLE own = selfSigned();
    std::vector<RTS_UI8> buf(20000);
    RtsByteString out{0, (RTS_UI32)buf.size(), buf.data(), 0};
    EXPECT_EQ(X509CertStoreExportP12(store, own, &out, "p"), (RTS_RESULT)ERR_NOT_SUPPORTED); // not exportable
    EXPECT_EQ(X509CertStoreExportP12(store, own, &out, "\xFF"), (RTS_RESULT)ERR_INVALID_ENCODING);
    RTS_BOOL mark = 7;
    ASSERT_EQ(X509CertStoreBackupP12(store, own, &out, "p", &mark), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(mark, 0);
    RTS_HANDLE trusted = parse(pki().root);
    X509CertStoreAddCert(store, RTS_INVALID_HANDLE, trusted, RTS_TRUST_TRUSTED);
    EXPECT_EQ(X509CertStoreExportP12(store, trusted, &out, "p"), (RTS_RESULT)ERR_FAILED);
    RtsByteString noRoom{0, 0, buf.data(), 0};
    EXPECT_EQ(X509CertStoreExportP12(store, own, &noRoom, "p"), (RTS_RESULT)ERR_PARAMETER);

    // The backup restores with its mark: the key goes back to the folder of keys kept inside.
    Bytes container(buf.begin(), buf.begin() + out.ui32Len);
    ASSERT_EQ(X509CertStoreRemoveCert(store, RTS_INVALID_HANDLE, own, 1), (RTS_RESULT)ERR_OK);
    EXPECT_TRUE(files("pki/own/key").empty());
    RTS_RESULT r = ERR_FAILED;
    RtsByteString c{(RTS_UI32)container.size(), (RTS_UI32)container.size(), container.data(), 0};
    keep(X509CertStoreRestoreP12(store, RTS_INVALID_HANDLE, &c, "p", 0, &r));
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(files("pki/own/key").size(), 1u);
    EXPECT_TRUE(files("pki/own/key_exportable").empty());
}

/* ---- backup and restore by the device management ---- */

RTS_HANDLE g_dm = RTS_INVALID_HANDLE;

class CertBackup : public CertP12
{
protected:
    void startWithDm(const std::string &settings = "")
    {
        rtstest::probe(0).onHook = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) {
            RTS_RESULT r = ERR_OK;
            if (hook == CH_INIT2)
                g_dm = EventCreate(EVT_CmpDeviceManagement, CMPID_CmpDeviceManagement, &r);
            else if (hook == CH_EXIT)
                EventDelete(g_dm);
            return (RTS_RESULT)ERR_OK;
        };
        start(settings, true);
    }
    RTS_RESULT command(RTS_UI32 cmd, RTS_RESULT before = ERR_OK)
    {
        EVTPARAM_CmpDeviceManagement p = {cmd, nullptr, before};
        EXPECT_EQ(EventPost2(g_dm, 1, 1, &p), (RTS_RESULT)ERR_OK);
        return p.result;
    }
    std::string exportDir() const { return certDir + "/export/.own"; }
    void ownPair()
    {
        RTS_RESULT r = ERR_FAILED;
        import(p12(pki().leafKey, pki().leaf, "p"), "p", true, &r); // exportable
        ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
        selfSigned(); // not exportable
    }
    int mode(const std::string &path) const
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 0777) : -1;
    }
};

TEST_F(CertBackup, WithoutAPassPhraseOnlyExportableKeysLeave)
{
    startWithDm();
    EXPECT_EQ(command(1), (RTS_RESULT)ERR_OK); // no own certificate: nothing to do
    EXPECT_TRUE(files("cert/export/.own").empty());
    ownPair();
    EXPECT_EQ(command(1), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(files("cert/export/.own"), std::vector<std::string>{"x0001.p12"});
    EXPECT_EQ(log.count("keys not marked exportable are left out"), 1u);
    EXPECT_EQ(mode(exportDir()), 0700);
    EXPECT_EQ(mode(exportDir() + "/x0001.p12"), 0600);
    int status = -1;
    std::string info =
        run("openssl pkcs12 -info -noout -passin pass: -in '" + exportDir() + "/x0001.p12' 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_EQ(command(2), (RTS_RESULT)ERR_NOTIMPLEMENTED);
    EXPECT_EQ(command(2, 5), 5);
    EXPECT_EQ(command(3), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(mode(exportDir()), -1);
}

// Owner-only whatever the process lets through: a permissive umask widens nothing, and a
// folder and file from before are narrowed before the key goes in.
TEST_F(CertBackup, ExportFolderAndFilesAreOwnerOnlyUnderAnOpenUmask)
{
    startWithDm();
    ownPair();
    mode_t old = ::umask(0);
    EXPECT_EQ(command(1), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(mode(exportDir()), 0700);
    EXPECT_EQ(mode(exportDir() + "/x0001.p12"), 0600);

    ASSERT_EQ(::chmod(exportDir().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((exportDir() + "/x0001.p12").c_str(), 0644), 0);
    EXPECT_EQ(command(1), (RTS_RESULT)ERR_OK);
    ::umask(old);
    EXPECT_EQ(mode(exportDir()), 0700);
    EXPECT_EQ(mode(exportDir() + "/x0001.p12"), 0600);
}

// A new backup replaces the container whole: a second link to the earlier one (as a
// copy being read would hold it) keeps its bytes, and no working file is left behind.
TEST_F(CertBackup, ANewBackupReplacesTheEarlierContainerWhole)
{
    startWithDm();
    ownPair();
    EXPECT_EQ(command(1), (RTS_RESULT)ERR_OK);
    const std::string file = exportDir() + "/x0001.p12";
    const std::string held = certDir + "/held.p12";
    ASSERT_EQ(::link(file.c_str(), held.c_str()), 0);
    struct stat before;
    ASSERT_EQ(::stat(held.c_str(), &before), 0);
    ASSERT_GT(before.st_size, 0);
    EXPECT_EQ(command(1), (RTS_RESULT)ERR_OK);
    struct stat after, kept;
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    ASSERT_EQ(::stat(held.c_str(), &kept), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(kept.st_size, before.st_size);
    EXPECT_EQ(files("cert/export/.own"), std::vector<std::string>{"x0001.p12"});
    EXPECT_EQ(mode(file), 0600);
    ::unlink(held.c_str());
}

TEST_F(CertBackup, APassPhraseSettingTakesTheOtherKeys)
{
    startWithDm("BackupPassphrase=k33p-0ut\n");
    ownPair();
    EXPECT_EQ(command(1), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(files("cert/export/.own"), (std::vector<std::string>{"p0001.p12", "x0001.p12"}));
    int status = -1;
    std::string info =
        run("openssl pkcs12 -info -noout -passin pass:k33p-0ut -in '" + exportDir() + "/p0001.p12' 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_FALSE(log.contains("left out"));

    // Restore into an empty store: both come back with their marks.
    run("cp -r '" + exportDir() + "' '" + dir.path() + "/saved'");
    CertFixture::stop();
    run("rm -rf '" + pkiDir + "' && cp -r '" + dir.path() + "/saved' '" + exportDir() + "'");
    startWithDm("BackupPassphrase=k33p-0ut\n");
    EXPECT_EQ(command(6), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(files("pki/own/cert").size(), 2u);
    EXPECT_EQ(files("pki/own/key").size(), 1u);
    EXPECT_EQ(files("pki/own/key_exportable").size(), 1u);
    EXPECT_EQ(mode(exportDir()), -1); // deleted afterwards
}

TEST_F(CertBackup, RestoreTakesOnlyContainersAndSkipsOversizedFiles)
{
    run("mkdir -p '" + certDir + "/export/.own'");
    writeFile(exportDir() + "/x0003.p12", p12(pki().leafKey, pki().leaf, nullptr));
    writeFile(exportDir() + "/readme.txt", std::string("not a container"));
    startWithDm();
    EXPECT_EQ(command(6), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(files("pki/own/cert"), std::vector<std::string>{thumbprint(pki().leaf) + ".der"});
    EXPECT_EQ(files("pki/own/key_exportable").size(), 1u);
    EXPECT_EQ(mode(exportDir()), -1);

    run("mkdir -p '" + exportDir() + "'");
    writeFile(exportDir() + "/x0001.p12", Bytes(20001, 0x30));
    writeFile(exportDir() + "/x0002.p12", p12(pki().leafKey, pki().leaf, nullptr)); // already held: success
    EXPECT_EQ(RestoreP12(nullptr, "$cert$/export/.own/"), (RTS_RESULT)ERR_NOMEMORY);
    EXPECT_EQ(command(6, 0), (RTS_RESULT)ERR_NOMEMORY);
}

} // namespace
