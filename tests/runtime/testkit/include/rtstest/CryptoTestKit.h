// CryptoTestKit.h: the cryptography component under the real manager with the real entropy
// provider and the file layer (the PKI root in a temporary folder), plus the shell oracle and
// byte-string helpers shared by the tests of the cryptography component and of the layers over TLS.
#pragma once

#include "RorIredOZE.h"
#include "RorIredOZECert.h"
#include "SysCrypto.h"
#include "SysCryptoLinux.h"
#include "SysDir.h"
#include "SysFile.h"

#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <sys/random.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace cryptotest {

inline ssize_t seamGetRandom(void *p, size_t n, unsigned int flags)
{
    return getrandom(p, n, flags);
}
inline int seamEntropyCount()
{
    return 4096;
}
inline int seamAddEntropy(int, const void *, int)
{
    return 0;
}
inline const SysCryptoOsCalls kPool = {seamGetRandom, seamEntropyCount, seamAddEntropy};

// Output of a shell command, trailing line ends and blanks cut.
inline std::string run(const std::string &cmd)
{
    std::string out;
    FILE *f = popen(cmd.c_str(), "r");
    if (f == nullptr)
        return out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    pclose(f);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

inline std::string hex(const RTS_UI8 *p, size_t n)
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; i++) {
        snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

inline RtsByteString view(std::string &s)
{
    return RtsByteString{(RTS_UI32)s.size(), (RTS_UI32)s.size(), (RTS_UI8 *)&s[0], 0};
}

inline RtsByteString empty(std::vector<RTS_UI8> &v)
{
    return RtsByteString{0, (RTS_UI32)v.size(), v.data(), 0};
}

inline RTS_HANDLE algo(RTS_UI32 id)
{
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = CryptoGetAlgorithmById(id, &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK) << std::hex << id;
    return h;
}

// A TLS context's certificate check that accepts only a leaf chaining to the root in the PEM
// file named by the user parameter; the store's own verdict is not asked.
inline RTS_RESULT verifyAgainstRoot(RTS_HANDLE hCert, RTS_RESULT, void *pRootFile)
{
    X509 *leaf = static_cast<X509 *>(X509GetCertFromHandle(hCert));
    FILE *f = pRootFile != nullptr ? fopen(static_cast<const char *>(pRootFile), "r") : nullptr;
    if (leaf == nullptr || f == nullptr) {
        if (f != nullptr)
            fclose(f);
        return ERR_FAILED;
    }
    X509 *root = PEM_read_X509(f, nullptr, nullptr, nullptr);
    fclose(f);
    X509_STORE *store = X509_STORE_new();
    X509_STORE_CTX *ctx = X509_STORE_CTX_new();
    bool ok = root != nullptr && X509_STORE_add_cert(store, root) == 1 &&
              X509_STORE_CTX_init(ctx, store, leaf, nullptr) == 1 && X509_verify_cert(ctx) == 1;
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    X509_free(root);
    return ok ? ERR_OK : ERR_FAILED;
}

class CryptoRuntime : public rtstest::CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        SysCryptoOsSetCalls(&kPool);
        SysCryptoOsSetDefaultSource(dir.file("hwrng").c_str());
    }
    void TearDown() override
    {
        CmRuntimeFixture::TearDown();
        SysCryptoOsSetCalls(nullptr);
        SysCryptoOsSetDefaultSource(nullptr);
    }
    // "$.pki$" is the folder pki below the temporary directory.
    void start()
    {
        std::string ini = dir.write("rt.cfg", "[SysCrypto]\n[SysFile]\nPlaceholderFilePath.1=" + pki() + ", $.pki$\n");
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysFile", SysFile__Entry, 0});
        rows.push_back({"SysDir", SysDir__Entry, 0});
        rows.push_back({"SysCrypto", SysCrypto__Entry, 0});
        rows.push_back({"RorIredOZE", RorIredOZE__Entry, 0});
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), (RTS_RESULT)ERR_OK);
        ASSERT_EQ(RorIredOZEGetState(), RORIREDOZE_STATE_RUNNING);
    }
    std::string pki() const { return dir.file("pki"); }

    rtstest::TempDir dir;
};

} // namespace cryptotest
