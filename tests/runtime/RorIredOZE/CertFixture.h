// CertFixture.h: the cryptography component under the real manager with the file layer, its
// "$.pki$" and "$cert$" folders in a temporary directory, and helpers over the test PKI.
#pragma once

#include "CertPki.h"

#include "RorIredOZECert.h"
#include "SysCrypto.h"
#include "SysCryptoLinux.h"
#include "SysDir.h"
#include "SysFile.h"

#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <sys/random.h>
#include <sys/stat.h>

#include <functional>
#include <string>

namespace certtest {

class CertFixture : public rtstest::CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        SysCryptoOsSetCalls(&kPool);
        SysCryptoOsSetDefaultSource(dir.file("hwrng").c_str());
        pkiDir = dir.path() + "/pki";
        certDir = dir.path() + "/cert";
    }
    void TearDown() override
    {
        closeAll();
        CmRuntimeFixture::TearDown();
        SysCryptoOsSetCalls(nullptr);
        SysCryptoOsSetDefaultSource(nullptr);
    }
    // Starts the runtime; extra INI text goes into section RorIredOZE. Probes 0 runs before it.
    void start(const std::string &settings = "", bool withProbe = false)
    {
        std::string ini = dir.write("rt.cfg", "[SysFile]\nPlaceholderFilePath.1=" + pkiDir +
                                                  ", $.pki$\nPlaceholderFilePath.2=" + certDir +
                                                  ", $cert$\n[SysCrypto]\n[RorIredOZE]\n" + settings);
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysFile", SysFile__Entry, 0});
        rows.push_back({"SysDir", SysDir__Entry, 0});
        rows.push_back({"SysCrypto", SysCrypto__Entry, 0});
        if (withProbe)
            rows.push_back({"Probe0", rtstest::probeEntry(0), 0});
        rows.push_back({"RorIredOZE", RorIredOZE__Entry, 0});
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), (RTS_RESULT)ERR_OK);
        ASSERT_EQ(RorIredOZEGetState(), RORIREDOZE_STATE_RUNNING);
        store = RorIredOZEGetCertStore();
        ASSERT_FALSE(RTS_HANDLE_IS_BAD(store));
    }
    void stop()
    {
        closeAll();
        stopCm();
    }
    // A handle kept for closing at the end.
    RTS_HANDLE keep(RTS_HANDLE h)
    {
        if (!RTS_HANDLE_IS_BAD(h))
            m_handles.push_back(h);
        return h;
    }
    RTS_HANDLE parse(X509 *c)
    {
        Bytes d = der(c);
        RtsByteString s{(RTS_UI32)d.size(), (RTS_UI32)d.size(), d.data(), 0};
        RTS_RESULT r = ERR_FAILED;
        RTS_HANDLE h = X509ParseCertificate(&s, RTS_ENCODING_DER, &r);
        EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
        return keep(h);
    }
    Bytes binary(RTS_HANDLE h)
    {
        RtsByteString s{0, 0, nullptr, 0};
        EXPECT_EQ(X509CertGetBinary(h, RTS_ENCODING_DER, &s), (RTS_RESULT)ERR_OK);
        Bytes b(s.ui32Len);
        RtsByteString t{0, (RTS_UI32)b.size(), b.data(), 0};
        EXPECT_EQ(X509CertGetBinary(h, RTS_ENCODING_DER, &t), (RTS_RESULT)ERR_OK);
        return b;
    }
    static std::string thumbprint(X509 *c)
    {
        unsigned char d[20];
        unsigned int n = 0;
        X509_digest(c, EVP_sha1(), d, &n);
        std::string s;
        char two[3];
        for (unsigned i = 0; i < n; ++i) {
            snprintf(two, sizeof two, "%02x", d[i]);
            s += two;
        }
        return s;
    }
    // Files of a folder below the temporary directory, sorted.
    std::vector<std::string> files(const std::string &folder) const;
    // Puts a certificate file into a store folder before start.
    void plant(const std::string &sub, X509 *c) const;
    void closeAll()
    {
        for (RTS_HANDLE h : m_handles)
            (void)X509CertClose(h);
        m_handles.clear();
    }

    rtstest::TempDir dir;
    std::string pkiDir, certDir;
    RTS_HANDLE store = RTS_INVALID_HANDLE;

private:
    static ssize_t seamGetRandom(void *p, size_t n, unsigned int flags) { return getrandom(p, n, flags); }
    static int seamEntropyCount() { return 4096; }
    static int seamAddEntropy(int, const void *, int) { return 0; }
    static constexpr SysCryptoOsCalls kPool = {seamGetRandom, seamEntropyCount, seamAddEntropy};
    std::vector<RTS_HANDLE> m_handles;
};

// A name record with the entries given as (dotted OID, value); owned by the test.
struct Name
{
    explicit Name(std::initializer_list<std::pair<const char *, const char *>> rows);
    ~Name();
    Name(const Name &) = delete;
    Name &operator=(const Name &) = delete;
    RtsX509CertName name{0, nullptr};
};

} // namespace certtest
