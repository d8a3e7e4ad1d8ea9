// The certificate store: thumbprint files with DER content, duplicates, trust-level rows,
// walking, search rows, loading at start and the reset to origin by the device's events.
#include "CertFixture.h"

#include "CmpEventMgr.h"

#include <cstring>

using namespace certtest;

namespace {

int g_changed = 0;
RTS_I16 g_changedLevel = 0;

void onChanged(EventParam *p)
{
    ++g_changed;
    g_changedLevel = static_cast<EVTPARAM_X509CertStoreChanged *>(p->pParameter)->trustLevel;
}

class CertStore : public CertFixture
{
protected:
    void start(bool withProbe = false)
    {
        CertFixture::start("", withProbe);
        g_changed = 0;
        RTS_RESULT r = ERR_OK;
        m_evt = EventOpen(EVT_X509CertStoreChanged, CMPID_RorIredOZE, &r);
        ASSERT_FALSE(RTS_HANDLE_IS_BAD(m_evt));
        ASSERT_EQ(EventRegisterCallbackFunction(m_evt, onChanged, 0), (RTS_RESULT)ERR_OK);
    }
    void TearDown() override
    {
        if (!RTS_HANDLE_IS_BAD(m_evt)) {
            EventUnregisterCallbackFunction(m_evt, onChanged);
            EventClose(m_evt);
        }
        CertFixture::TearDown();
    }
    RTS_HANDLE add(X509 *c, RTS_I16 level)
    {
        RTS_HANDLE h = parse(c);
        EXPECT_EQ(X509CertStoreAddCert(store, RTS_INVALID_HANDLE, h, level), (RTS_RESULT)ERR_OK);
        return h;
    }
    RTS_HANDLE m_evt = RTS_INVALID_HANDLE;
};

TEST_F(CertStore, AddWritesTheThumbprintFileOnceAndPostsOnce)
{
    start();
    RTS_HANDLE h = parse(pki().leaf);
    ASSERT_EQ(X509CertStoreAddCert(store, RTS_INVALID_HANDLE, h, RTS_TRUST_TRUSTED), (RTS_RESULT)ERR_OK);
    std::string name = thumbprint(pki().leaf) + ".der";
    EXPECT_EQ(files("pki/trusted/cert"), std::vector<std::string>{name});
    EXPECT_EQ(readFile(pkiDir + "/trusted/cert/" + name), der(pki().leaf));
    EXPECT_EQ(g_changed, 1);
    EXPECT_EQ(g_changedLevel, RTS_TRUST_TRUSTED);
    EXPECT_EQ(static_cast<X509PoolInfo *>(h)->trustLevel, RTS_TRUST_TRUSTED);

    unlink((pkiDir + "/trusted/cert/" + name).c_str());
    RTS_HANDLE second = parse(pki().leaf);
    EXPECT_EQ(X509CertStoreAddCert(store, RTS_INVALID_HANDLE, second, RTS_TRUST_TRUSTED), (RTS_RESULT)ERR_DUPLICATE);
    EXPECT_TRUE(files("pki/trusted/cert").empty()); // no file written
    EXPECT_EQ(g_changed, 1);                        // and no event
    EXPECT_EQ(static_cast<X509PoolInfo *>(second)->trustLevel, RTS_TRUST_TRUSTED);

    // The same certificate in another folder has a file of the same name.
    ASSERT_EQ(X509CertStoreAddCert(store, RTS_INVALID_HANDLE, second, RTS_TRUST_QUARANTINE), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(files("pki/quarantine"), std::vector<std::string>{name});
}

// A link planted at a certificate's file name (its thumbprint is public) is replaced by the
// certificate's file; the link's target keeps its bytes.
TEST_F(CertStore, AddReplacesALinkPlantedAtTheFileName)
{
    start();
    std::string name = pkiDir + "/trusted/cert/" + thumbprint(pki().leaf) + ".der";
    std::string victim = dir.write("victim", "victim");
    ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
    RTS_HANDLE h = parse(pki().leaf);
    ASSERT_EQ(X509CertStoreAddCert(store, RTS_INVALID_HANDLE, h, RTS_TRUST_TRUSTED), (RTS_RESULT)ERR_OK);
    struct stat st{};
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readFile(name), der(pki().leaf));
    EXPECT_EQ(readFile(victim), Bytes({'v', 'i', 'c', 't', 'i', 'm'}));
}

TEST_F(CertStore, TrustLevelRowsAndRemoval)
{
    start();
    RTS_HANDLE h = parse(pki().root);
    for (RTS_I16 level : {0, 5, 7})
        EXPECT_EQ(X509CertStoreAddCert(store, RTS_INVALID_HANDLE, h, level), (RTS_RESULT)ERR_PARAMETER) << level;
    EXPECT_EQ(X509CertStoreRemoveCert(store, RTS_INVALID_HANDLE, h, 0), (RTS_RESULT)ERR_FAILED); // level 5
    EXPECT_EQ(X509CertStoreAddCert(RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, h, 2), (RTS_RESULT)ERR_INVALID_HANDLE);
    EXPECT_EQ(X509CertStoreAddCert(store, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, 2), (RTS_RESULT)ERR_INVALID_HANDLE);

    ASSERT_EQ(X509CertStoreAddCert(store, RTS_INVALID_HANDLE, h, RTS_TRUST_CHAIN), (RTS_RESULT)ERR_OK);
    RTS_RESULT r = ERR_OK;
    EXPECT_EQ(X509CertStoreGetFirstCert(store, RTS_INVALID_HANDLE, RTS_TRUST_CHAIN, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NO_OBJECT);
    EXPECT_EQ(X509CertStoreRemoveCert(store, RTS_INVALID_HANDLE, h, 0), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(X509CertStoreRemoveCert(store, RTS_INVALID_HANDLE, h, 0), (RTS_RESULT)ERR_NO_OBJECT);
    for (const char *sub : {"pki/trusted/cert", "pki/untrusted", "pki/own/cert", "pki/quarantine"})
        EXPECT_TRUE(files(sub).empty()) << sub;

    RTS_HANDLE u = add(pki().stranger, RTS_TRUST_UNTRUSTED);
    g_changed = 0;
    ASSERT_EQ(X509CertStoreRemoveCert(store, RTS_INVALID_HANDLE, u, 0), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(static_cast<X509PoolInfo *>(u)->trustLevel, RTS_TRUST_NONE);
    EXPECT_EQ(g_changedLevel, RTS_TRUST_UNTRUSTED);
    EXPECT_TRUE(files("pki/untrusted").empty());
    EXPECT_EQ(X509CertStoreRemoveCert(store, RTS_INVALID_HANDLE, u, 0), (RTS_RESULT)ERR_FAILED);
}

TEST_F(CertStore, WalkingFollowsTheFileNamesAndFilesLoadAtStart)
{
    plant("pki/trusted/cert", pki().root);
    plant("pki/trusted/cert", pki().inter);
    plant("pki/trusted/cert", pki().leaf);
    writeFile(pkiDir + "/trusted/cert/broken.der", std::string("not a certificate"));
    run("mkdir -p '" + pkiDir + "/trusted/cert/sub'");
    start();
    std::vector<std::string> want = {thumbprint(pki().root) + ".der", thumbprint(pki().inter) + ".der",
                                     thumbprint(pki().leaf) + ".der"};
    std::sort(want.begin(), want.end());
    std::vector<std::string> seen;
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE h = keep(X509CertStoreGetFirstCert(store, RTS_INVALID_HANDLE, RTS_TRUST_TRUSTED, &r));
    while (!RTS_HANDLE_IS_BAD(h)) {
        EXPECT_EQ(static_cast<X509PoolInfo *>(h)->trustLevel, RTS_TRUST_TRUSTED);
        EXPECT_EQ(static_cast<X509PoolInfo *>(h)->bExternalCert, 0);
        char text[41];
        X509Thumbprint2Text(h, sizeof text, text);
        seen.push_back(std::string(text) + ".der");
        h = keep(X509CertStoreGetNextCert(store, RTS_INVALID_HANDLE, h, &r));
    }
    EXPECT_EQ(r, (RTS_RESULT)ERR_NO_OBJECT);
    EXPECT_EQ(seen, want); // the broken file and the folder were skipped
    EXPECT_EQ(X509CertStoreGetNextCert(store, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NO_OBJECT);
    EXPECT_EQ(X509CertStoreGetNextCert(store, RTS_INVALID_HANDLE, nullptr, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(X509CertStoreGetFirstCert(store, RTS_INVALID_HANDLE, 9, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NO_OBJECT);
}

struct SearchRow
{
    const char *name;
    std::vector<RtsX509CertFilter> (*filters)();
    RTS_RESULT result;
    const char *subjectCn; // of the first match
};

RtsX509CertFilter level(RTS_I16 l)
{
    RtsX509CertFilter f;
    std::memset(&f, 0, sizeof f);
    f.filterType = RTS_CERT_FILTER_TRUSTLEVEL;
    f.filterContent.trustLevel = l;
    return f;
}
RtsX509CertFilter typed(RTS_I16 type)
{
    RtsX509CertFilter f;
    std::memset(&f, 0, sizeof f);
    f.filterType = type;
    return f;
}

Name &hostName()
{
    static Name n{{"2.5.4.3", "host.test"}};
    return n;
}
Name &testOrg()
{
    static Name n{{"2.5.4.10", "Test"}};
    return n;
}
RtsByteString &thumb(size_t len)
{
    static RTS_UI8 d[20];
    static RtsByteString s;
    unsigned n = 0;
    X509_digest(pki().leaf, EVP_sha1(), d, &n);
    s = RtsByteString{(RTS_UI32)len, 20, d, 0};
    return s;
}

const SearchRow kSearch[] = {
    {"NoTrustLevel", [] { return std::vector<RtsX509CertFilter>{typed(3)}; }, ERR_FAILED, nullptr},
    {"TwoTrustLevels", [] { return std::vector<RtsX509CertFilter>{level(2), level(2)}; }, ERR_PARAMETER, nullptr},
    {"TwoSubjects",
     [] {
         auto s = typed(1);
         s.filterContent.subject = &hostName().name;
         return std::vector<RtsX509CertFilter>{level(2), s, s};
     },
     ERR_PARAMETER, nullptr},
    {"ThumbprintOf16Bytes",
     [] {
         auto t = typed(6);
         t.filterContent.thumpbrint = &thumb(16);
         return std::vector<RtsX509CertFilter>{level(2), t};
     },
     ERR_PARAMETER, nullptr},
    {"Thumbprint",
     [] {
         auto t = typed(6);
         t.filterContent.thumpbrint = &thumb(20);
         return std::vector<RtsX509CertFilter>{level(2), t};
     },
     ERR_OK, "host.test"},
    {"SubjectContained",
     [] {
         auto s = typed(1);
         s.filterContent.subject = &hostName().name;
         return std::vector<RtsX509CertFilter>{level(2), s};
     },
     ERR_OK, "host.test"},
    {"SubjectNotExact",
     [] {
         auto s = typed(1);
         s.filterContent.subject = &hostName().name;
         return std::vector<RtsX509CertFilter>{level(2), s, typed(2)};
     },
     ERR_NO_OBJECT, nullptr},
    {"KeyUsageOfALeaf",
     [] {
         auto k = typed(4);
         k.filterContent.keyUsage = RTS_X509_KU_KEY_ENCIPHERMENT;
         return std::vector<RtsX509CertFilter>{level(2), k};
     },
     ERR_OK, "host.test"},
    {"WithoutTheExtensionNoKeyUsage",
     [] {
         static Name old{{"2.5.4.3", "old.test"}};
         auto k = typed(4);
         k.filterContent.keyUsage = RTS_X509_KU_DIGITAL_SIGNATURE;
         auto s = typed(1);
         s.filterContent.subject = &old.name;
         return std::vector<RtsX509CertFilter>{level(2), s, k};
     },
     ERR_NO_OBJECT, nullptr},
    {"KeyUsage0MatchesAll",
     [] {
         static Name old{{"2.5.4.3", "old.test"}};
         auto s = typed(1);
         s.filterContent.subject = &old.name;
         return std::vector<RtsX509CertFilter>{level(2), s, typed(4)};
     },
     ERR_OK, "old.test"},
    {"ExpiredIsNotValid",
     [] {
         static Name old{{"2.5.4.3", "old.test"}};
         auto s = typed(1);
         s.filterContent.subject = &old.name;
         return std::vector<RtsX509CertFilter>{level(2), s, typed(3)};
     },
     ERR_NO_OBJECT, nullptr},
    {"UnknownFilterTypesAreIgnored",
     [] {
         static Name old{{"2.5.4.3", "old.test"}};
         auto s = typed(1);
         s.filterContent.subject = &old.name;
         return std::vector<RtsX509CertFilter>{level(2), s, typed(42)};
     },
     ERR_OK, "old.test"},
    {"LevelWithoutList", [] { return std::vector<RtsX509CertFilter>{level(6)}; }, ERR_NO_OBJECT, nullptr},
};

class CertSearch : public CertStore, public ::testing::WithParamInterface<SearchRow>
{
};

TEST_P(CertSearch, Rows)
{
    start();
    for (X509 *c : {pki().root, pki().inter, pki().leaf, pki().expired})
        add(c, RTS_TRUST_TRUSTED);
    std::vector<RtsX509CertFilter> f = GetParam().filters();
    RTS_RESULT r = 77;
    RTS_HANDLE h = keep(X509CertStoreSearchGetFirst(store, f.data(), (RTS_UI32)f.size(), &r));
    EXPECT_EQ(r, GetParam().result);
    if (GetParam().subjectCn != nullptr) {
        ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
        X509 *c = static_cast<X509 *>(X509GetCertFromHandle(h));
        char cn[64] = {0};
        X509_NAME_get_text_by_NID(X509_get_subject_name(c), NID_commonName, cn, sizeof cn);
        EXPECT_STREQ(cn, GetParam().subjectCn);
        EXPECT_EQ(static_cast<X509PoolInfo *>(h)->trustLevel, RTS_TRUST_TRUSTED);
    } else {
        EXPECT_EQ(h, RTS_INVALID_HANDLE);
    }
    if (std::string(GetParam().name) == "TwoTrustLevels") {
        EXPECT_TRUE(log.contains("X509CertStoreSearchGetFirst: Only one trust level per filter is allowed."));
    }
}
INSTANTIATE_TEST_SUITE_P(Rows, CertSearch, ::testing::ValuesIn(kSearch),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CertStore, ASearchWalksEveryMatch)
{
    start();
    for (X509 *c : {pki().root, pki().inter, pki().leaf, pki().expired, pki().stranger})
        add(c, RTS_TRUST_TRUSTED);
    auto s = typed(1);
    s.filterContent.subject = &testOrg().name; // every certificate with O=Test
    RtsX509CertFilter f[] = {level(2), s};
    int n = 0;
    RTS_RESULT r = ERR_OK;
    for (RTS_HANDLE h = keep(X509CertStoreSearchGetFirst(store, f, 2, &r)); !RTS_HANDLE_IS_BAD(h);
         h = keep(X509CertStoreSearchGetNext(store, h, f, 2, &r)))
        ++n;
    EXPECT_EQ(n, 4);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NO_OBJECT);
}

TEST_F(CertStore, ResetToOriginByTheDevicesEvents)
{
    static RTS_HANDLE reset, config;
    rtstest::probe(0).onHook = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) {
        RTS_RESULT r = ERR_OK;
        if (hook == CH_INIT2) {
            reset = EventCreate(EVT_CmpDevice_ResetOrigin, CMPID_CmpDevice, &r);
            config = EventCreate(EVT_CmpDevice_ResetOriginGetConfig, CMPID_CmpDevice, &r);
        } else if (hook == CH_EXIT) {
            EventDelete(reset);
            EventDelete(config);
        }
        return (RTS_RESULT)ERR_OK;
    };
    start(true);
    RtsX509CertInfo info;
    X509CertInfoInit(&info, sizeof info);
    Name cn{{"2.5.4.3", "device"}};
    info.subject = cn.name;
    info.notAfter = 2000000000000ULL;
    RTS_RESULT r = ERR_OK;
    keep(X509CertCreateSelfSigned(store, RTS_INVALID_HANDLE, &info, 0, &r));
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    add(pki().root, RTS_TRUST_TRUSTED);
    add(pki().stranger, RTS_TRUST_UNTRUSTED);
    writeFile(certDir + "/import/a.p12", std::string("x"));
    run("mkdir -p '" + certDir + "/export/.own' && touch '" + certDir + "/export/.own/x0001.p12'");
    ASSERT_EQ(files("pki/own/key").size(), 1u);

    EVTPARAM_CmpDevice_ResetOriginGetConfig cfg = {nullptr, 0, 0};
    ASSERT_EQ(EventPost2(config, 1, 1, &cfg), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(cfg.ui32ResetOriginConfigOptions, (RTS_UI32)RESET_ORIGIN_CERTIFICATES);

    EVTPARAM_CmpDevice_ResetOrigin keepAll = {RESET_ORIGIN_CERTIFICATES, nullptr, 0};
    ASSERT_EQ(EventPost2(reset, 1, 1, &keepAll), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(files("pki/own/cert").size(), 1u);
    EXPECT_EQ(files("cert/import").size(), 1u);

    EVTPARAM_CmpDevice_ResetOrigin all = {0, nullptr, 0};
    ASSERT_EQ(EventPost2(reset, 1, 1, &all), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(all.ui32ResetOriginResults, 0u);
    for (const char *sub : {"pki/own/cert", "pki/own/key", "pki/trusted/cert", "pki/untrusted", "cert/import",
                            "cert/export"})
        EXPECT_TRUE(files(sub).empty()) << sub;
    struct stat st;
    EXPECT_EQ(stat((certDir + "/import").c_str(), &st), 0); // the folders stay
    EXPECT_EQ(stat((certDir + "/export").c_str(), &st), 0);
    EXPECT_EQ(X509CertStoreGetFirstCert(store, RTS_INVALID_HANDLE, RTS_TRUST_OWN, &r), RTS_INVALID_HANDLE);
}

TEST_F(CertStore, StoreHandlesAreLogged)
{
    start();
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE s = X509CertStoreOpen(0x3003, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    // The manager names an unknown id by itself.
    EXPECT_TRUE(log.contains("Component IEC=0x00003003 opened the certificate store!"));
    EXPECT_EQ(X509CertStoreClose(s), (RTS_RESULT)ERR_OK);
    EXPECT_TRUE(log.contains("Component IEC=0x00003003 closed the certificate store!"));
    EXPECT_EQ(X509CertStoreClose(s), (RTS_RESULT)ERR_INVALID_HANDLE);
    EXPECT_TRUE(log.contains("Component RorIredOZE opened the certificate store!"));

    // Other components find the store's functions by name.
    RTS_VOID_FCTPTR fn = nullptr;
    ASSERT_EQ(CMGetAPI("X509CertStoreOpen", &fn, 0), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(fn, (RTS_VOID_FCTPTR)X509CertStoreOpen);
    EXPECT_EQ(CMGetAPI("X509CertVerify", &fn, 0), (RTS_RESULT)ERR_OK);
}

} // namespace
