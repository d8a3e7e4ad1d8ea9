// The entropy component under the real manager with the kernel's pool behind a seam: random
// bytes in 256-byte steps, the provider instance and its one registration, the source and its
// fallback, what is credited when feeding, and the entropy file's slots.
#include "SysCrypto.h"
#include "SysCryptoLinux.h"

#include "rtstest/CmRuntime.h"
#include "rtstest/CryptoProviderDouble.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One recorded call to the pool. Bits of 0 mean that the data was mixed in without raising the
// kernel's count.
struct Feed
{
    int bits;
    int size;
};

// The fill level reported to the component. Tests use 0 to make it feed the pool and 4096 to keep
// it from feeding.
int g_poolBits;
std::vector<Feed> g_feeds;

// Passes through to the kernel, so the tests work on real random bytes.
ssize_t seamGetRandom(void *p, size_t n, unsigned int flags)
{
    return getrandom(p, n, flags);
}
int seamEntropyCount()
{
    return g_poolBits;
}
// Records the amounts, drops the data and reports success. The real pool is not touched, so the
// tests need no privileges.
int seamAddEntropy(int bits, const void *, int size)
{
    g_feeds.push_back({bits, size});
    return 0;
}
const SysCryptoOsCalls kPool = {seamGetRandom, seamEntropyCount, seamAddEntropy};

class Crypto : public rtstest::CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        g_poolBits = 0;
        g_feeds.clear();
        rtstest::resetCryptoRegistrations();
        SysCryptoOsSetCalls(&kPool);
        // The path lies in the temporary directory and is not created, so a hardware generator on
        // the test machine cannot change the outcome.
        SysCryptoOsSetDefaultSource(dir.file("hwrng").c_str());
    }
    void TearDown() override
    {
        // Goes first, so that whatever the base still calls in the component meets the seams and
        // not the kernel.
        CmRuntimeFixture::TearDown();
        SysCryptoOsSetCalls(nullptr);
        SysCryptoOsSetDefaultSource(nullptr);
    }
    // Starts the manager with the component and a probe. The lines land in the [SysCrypto]
    // section, so each needs its own line end.
    void start(const std::string &lines = "")
    {
        std::string ini = dir.write("rt.cfg", "[SysCrypto]\n" + lines);
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysCrypto", SysCrypto__Entry, 0});
        rows.push_back({"Probe0", rtstest::probeEntry(0), 0});
        // The probe stands in for the cryptography component, looked up by name.
        rtstest::probe(0).interfaceRows = {
            {reinterpret_cast<RTS_VOID_FCTPTR>(rtstest::recordCryptoRegistration), "CryptoRegisterProvider", 0, 0}};
        // Notes at each hook how many registrations exist by then, which lets a test tell in which
        // phase the registration was made.
        rtstest::probe(0).onHook = [this](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) {
            registrationsAt[hook] = rtstest::cryptoRegistrations().size();
            return (RTS_RESULT)ERR_OK;
        };
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), (RTS_RESULT)ERR_OK);
    }
    static bool anyCredited()
    {
        for (const Feed &f : g_feeds)
            if (f.bits != 0)
                return true;
        return false;
    }
    std::string read(const std::string &path) const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    rtstest::TempDir dir;
    std::map<RTS_UI32, size_t> registrationsAt;
};

// 300 bytes need two steps, 256 and 44, and count 8 bits each: 2400.
TEST_F(Crypto, ThreeHundredBytesAreFilledWholeAndReport2400Bits)
{
    start();
    std::vector<RTS_UI8> buf(300, 0);
    RTS_UI32 size = 300, bits = 0;
    ASSERT_EQ(CryptoProviderGetRandomBytes(nullptr, buf.data(), &size, &bits), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(bits, 2400u);
    bool tailFilled = false;
    // One byte other than 0 is enough. That 44 random bytes are all 0 is too unlikely to disturb
    // the test.
    for (size_t i = 256; i < 300; i++)
        tailFilled = tailFilled || buf[i] != 0;
    EXPECT_TRUE(tailFilled) << "bytes beyond the first 256 are filled too";

    std::vector<RTS_UI8> untouched(8, 0xEE);
    size = 8;
    // The bit count is a required output. Without it the call is refused before the buffer is
    // written.
    EXPECT_EQ(CryptoProviderGetRandomBytes(nullptr, untouched.data(), &size, nullptr), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(untouched, std::vector<RTS_UI8>(8, 0xEE));
    size = 0;
    EXPECT_EQ(CryptoProviderGetRandomBytes(nullptr, untouched.data(), &size, &bits), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Crypto, OneRegistrationAtPostInitPointingAtInterface190)
{
    start();
    const auto &calls = rtstest::cryptoRegistrations();
    ASSERT_EQ(calls.size(), 1u);
    // None at CH_INIT and one at CH_POST_INIT place the single registration between these two
    // points.
    EXPECT_EQ(registrationsAt[CH_INIT], 0u);
    EXPECT_EQ(registrationsAt[CH_POST_INIT], 1u);
    EXPECT_EQ(calls[0].structSize, sizeof(CryptoProvider));
    EXPECT_EQ(calls[0].cmpId, 321u);
    EXPECT_EQ(calls[0].providerInterfaceSize, sizeof(ICmpCryptoProvider));
    EXPECT_EQ(calls[0].providerVersion, 0x0305110Au);
    EXPECT_EQ(calls[0].providerCapabilities, 1u);
    EXPECT_EQ(calls[0].providerFlags, 0u);

    auto *itf = static_cast<ICmpCryptoProvider *>(calls[0].hProvider);
    ASSERT_NE(itf, nullptr);
    // The registered handle is an interface of the one instance, so calls through it reach the
    // same object.
    ASSERT_EQ(itf->pBase, SysCryptoGetInstance());
    std::vector<RTS_UI8> buf(16);
    RTS_UI32 size = 16, bits = 0;
    EXPECT_EQ(itf->ICryptoProviderGetRandomBytes(nullptr, buf.data(), &size, &bits), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(bits, 128u);
}

// Both queries return the same pointer, yet each takes a reference of its own, so two releases are
// needed to return to the old count.
TEST_F(Crypto, Interface190AskedTwiceRaisesTheCountByTwo)
{
    start();
    IBase *base = SysCryptoGetInstance();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->ClassId, 529u);
    int before = base->iRefCount;
    RTS_RESULT r = 99;
    void *a = base->QueryInterface(base, CRYPTO_ITF_PROVIDER, &r);
    void *b = base->QueryInterface(base, CRYPTO_ITF_PROVIDER, &r);
    EXPECT_EQ(a, b);
    EXPECT_EQ(base->iRefCount, before + 2);
    EXPECT_EQ(base->QueryInterface(base, 7, &r), nullptr);
    EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
    base->Release(base);
    base->Release(base);
}

TEST_F(Crypto, WithoutTheHardwareDeviceTheSourceIsUrandomAndNothingIsCredited)
{
    start();
    EXPECT_STREQ(SysCryptoOsGetSource(), "/dev/urandom");
    EXPECT_FALSE(g_feeds.empty()) << "a low pool is fed at start";
    EXPECT_FALSE(anyCredited()) << "the kernel's own output must not raise its count";
    // Drops the feeds from the start, so the next checks see just what the communication cycle
    // adds.
    g_feeds.clear();
    SysCryptoOSHookFunction(CH_COMM_CYCLE, 0, 0);
    EXPECT_FALSE(g_feeds.empty());
    EXPECT_FALSE(anyCredited());
}

// A configured source counts as hardware and is credited with 8 bits per byte. If it cannot be
// found, the source stays empty; the fallback to /dev/urandom belongs to the default source.
TEST_F(Crypto, AConfiguredHardwareSourceIsCreditedAndAMissingOneHasNoFallback)
{
    std::string hw = dir.write("hw", std::string(600, 'h'));
    start("Linux.EntropySource=" + hw + "\n");
    EXPECT_EQ(SysCryptoOsGetSource(), hw);
    ASSERT_FALSE(g_feeds.empty());
    EXPECT_EQ(g_feeds[0].bits, g_feeds[0].size * 8);
    // The first run has to end before a new configuration can be started.
    stopCm();

    g_feeds.clear();
    start("Linux.EntropySource=" + dir.file("nothing") + "\n");
    EXPECT_STREQ(SysCryptoOsGetSource(), "");
    EXPECT_FALSE(anyCredited());
}

TEST_F(Crypto, AFullPoolIsNotFedButTheFileIsStillOpenedForWriting)
{
    g_poolBits = 4096;
    std::string file = dir.write("seed", std::string(512, 's'));
    // Starts with wider rights, so the 0600 found below must have been set by the component.
    chmod(file.c_str(), 0644);
    start("Linux.EntropyFile=" + file + "\n");
    EXPECT_TRUE(g_feeds.empty());
    struct stat st{};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0) << "opened for writing empties it";
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Crypto, TheEntropyFileIsFedUncreditedAndFillsEightSlotsThenWrapsToTheFirst)
{
    std::string file = dir.write("seed", std::string(300, 's'));
    start("Linux.EntropyFile=" + file + "\n");
    // Fed at start: the source, random bytes and the old file (256 + 44 bytes), none credited.
    EXPECT_FALSE(anyCredited());
    bool sawFileTail = false;
    // The old file of 300 bytes is fed as 256 + 44, and the 44 gives it away among the other
    // feeds.
    for (const Feed &f : g_feeds)
        sawFileTail = sawFileTail || f.size == 44;
    EXPECT_TRUE(sawFileTail);
    EXPECT_EQ(read(file).size(), 0u);

    g_poolBits = 4096;  // no feeding in the cycles below, only the file
    SysCryptoOSHookFunction(CH_COMM_CYCLE, 0, 0);
    EXPECT_EQ(read(file).size(), 256u);
    // With the call above this makes 70001 cycles. Eight slots fit one write at the first cycle
    // and one after each further 10000, and 8 * 256 is 2048 bytes.
    for (int i = 1; i < 70001; i++)
        SysCryptoOSHookFunction(CH_COMM_CYCLE, 0, 0);
    std::string eight = read(file);
    EXPECT_EQ(eight.size(), 2048u);
    // Another 10000 cycles bring the ninth write. The file keeps its size, slot 0 changes and the
    // other seven slots stay as they were.
    for (int i = 0; i < 10000; i++)
        SysCryptoOSHookFunction(CH_COMM_CYCLE, 0, 0);
    std::string nine = read(file);
    EXPECT_EQ(nine.size(), 2048u);
    EXPECT_NE(nine.substr(0, 256), eight.substr(0, 256)) << "the ninth write replaces slot 0";
    EXPECT_EQ(nine.substr(256), eight.substr(256));
    struct stat st{};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace
