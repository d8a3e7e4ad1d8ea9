// The cryptography component under the real manager with the real entropy component (the
// kernel's pool behind its seam): running only with entropy from the provider, the error state
// and its messages, one registration, a restart in one process, the result maps and random
// numbers, also as the XML parser's salt source.
#include "RorIredOZE.h"

#include "CmpXMLParser.h"
#include "SysCrypto.h"
#include "SysCryptoLinux.h"

#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>
#include <sys/random.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int g_status = -1; // -1: OpenSSL's own answer

ssize_t seamGetRandom(void *p, size_t n, unsigned int flags)
{
    return getrandom(p, n, flags);
}
// A fixed count, so the outcome doesn't depend on how full the machine's pool is during the run.
int seamEntropyCount()
{
    return 4096;
}
// Reports success and drops the bytes, so the tests leave the kernel's pool alone.
int seamAddEntropy(int, const void *, int)
{
    return 0;
}
const SysCryptoOsCalls kPool = {seamGetRandom, seamEntropyCount, seamAddEntropy};

// Read anew at each call, so a test sets g_status and installs this function before it starts the
// component, whose seed check then sees the value.
int testStatus()
{
    return g_status;
}

class Crypto : public rtstest::CmRuntimeFixture
{
protected:
    // The seams go in before a test calls start, because the components ask for entropy while they
    // start.
    void SetUp() override
    {
        g_status = -1;
        SysCryptoOsSetCalls(&kPool);
        SysCryptoOsSetDefaultSource(dir.file("hwrng").c_str());
    }
    void TearDown() override
    {
        // The base class goes first, so the seams are still in place while it takes the runtime
        // down.
        CmRuntimeFixture::TearDown();
        SysCryptoOsSetCalls(nullptr);
        SysCryptoOsSetDefaultSource(nullptr);
        RorIredOZESetRandStatus(nullptr);
    }
    // The result of startCm is dropped: the tests judge a start by the component's state and by
    // the log, also where the start is meant to end in the error state.
    void start(bool withProvider = true)
    {
        std::string ini = dir.write("rt.cfg", "[SysCrypto]\n");
        auto rows = rtstest::coreComponents();
        if (withProvider)
            rows.push_back({"SysCrypto", SysCrypto__Entry, 0});
        rows.push_back({"RorIredOZE", RorIredOZE__Entry, 0});
        rows.push_back({"CmpXMLParser", CmpXMLParser__Entry, 0});
        (void)startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str());
    }
    // count and capacity are separate so that a test can ask for less than the buffer holds. The
    // length is checked on success only; a refusal is left to the caller to judge.
    static RTS_RESULT random(RTS_UI32 count, std::vector<RTS_UI8> &buf, RTS_UI32 capacity)
    {
        buf.assign(capacity, 0);
        RtsByteString bs{0, capacity, buf.data(), 0};
        RTS_RESULT r = CryptoGenerateRandomNumber(count, &bs);
        if (r == ERR_OK) {
            EXPECT_EQ(bs.ui32Len, count);
        }
        return r;
    }
    // Safe mode is announced at CH_PRE_INIT2 when no provider came; a failed seed check has
    // already disabled the component, whose hooks then do nothing.
    void expectErrorState(bool safeModeMessage)
    {
        // Masked, so other bits of the state may be set beside the error bits.
        EXPECT_EQ(RorIredOZEGetState() & RORIREDOZE_STATE_ERROR, RORIREDOZE_STATE_ERROR);
        EXPECT_EQ(log.contains("Component not correctly initialized. Switching to safe mode."), safeModeMessage);
        std::vector<RTS_UI8> buf;
        // Has to come before the log check below, because this refused call is what writes the
        // message.
        EXPECT_EQ(random(4, buf, 4), (RTS_RESULT)ERR_FAILED);
        EXPECT_TRUE(
            log.contains("CryptoGenerateRandomNumber: RorIredOZE in error state. Not allowed to call this function."));
    }

    rtstest::TempDir dir;
};

TEST_F(Crypto, RunsWithTheEntropyProviderAndAgainAfterARestart)
{
    start();
    EXPECT_EQ(RorIredOZEGetState(), RORIREDOZE_STATE_RUNNING);
    EXPECT_FALSE(RTS_HANDLE_IS_BAD(GetCryptoBackend()));
    std::vector<RTS_UI8> a, b;
    ASSERT_EQ(random(32, a, 32), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(random(32, b, 32), (RTS_RESULT)ERR_OK);
    EXPECT_NE(a, b);
    EXPECT_FALSE(log.contains("safe mode"));
    stopCm();
    EXPECT_EQ(RorIredOZEGetState(), RORIREDOZE_STATE_SHUTDOWN);
    EXPECT_EQ(random(4, a, 4), (RTS_RESULT)ERR_FAILED); // shut down: not a state for it
    start();
    EXPECT_EQ(RorIredOZEGetState(), RORIREDOZE_STATE_RUNNING);
    EXPECT_EQ(random(16, a, 16), (RTS_RESULT)ERR_OK);
}

TEST_F(Crypto, ASecondRegistrationIsRefusedAndKeepsTheFirst)
{
    start();
    RTS_HANDLE first = GetCryptoBackend();
    CryptoProvider other = *SysCryptoGetProvider();
    // A copy of the real provider with a handle of its own. Had the second registration replaced
    // the first, GetCryptoBackend would return &other instead of first.
    other.hProvider = &other;
    EXPECT_EQ(CryptoRegisterProvider(&other), (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(GetCryptoBackend(), first);
    EXPECT_EQ(RorIredOZEGetState(), RORIREDOZE_STATE_RUNNING);
}

TEST_F(Crypto, WithoutAProviderTheComponentSwitchesToSafeMode)
{
    start(false);
    expectErrorState(true);
}

// Fails and also reports zero bytes and zero entropy, so neither the result nor the two sizes give
// the caller anything to use.
RTS_RESULT noBytes(RTS_HANDLE, RTS_UI8 *, RTS_UI32 *pSize, RTS_UI32 *pEntropy)
{
    *pSize = 0;
    *pEntropy = 0;
    return ERR_FAILED;
}

TEST_F(Crypto, AProviderWithoutEntropyDisablesTheComponent)
{
    // Both objects are static: the hook lambda captures nothing and can still name provider, and
    // the registered addresses stay valid after the test body.
    static ICmpCryptoProvider itf = {nullptr, noBytes};
    static CryptoProvider provider = {sizeof(CryptoProvider), 0x3000, &itf, sizeof itf, 1, 1, 0};
    // Registers from inside the start. By CH_PRE_INIT2 a missing provider already means safe mode,
    // so registering after startCm has returned would test the wrong path.
    rtstest::probe(0).onHook = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) {
        if (hook == CH_POST_INIT) {
            EXPECT_EQ(CryptoRegisterProvider(&provider), (RTS_RESULT)ERR_OK); // registered, although unusable
        }
        return (RTS_RESULT)ERR_OK;
    };
    std::string ini = dir.write("rt.cfg", "");
    auto rows = rtstest::coreComponents();
    // SysCrypto is left out on purpose: its provider would take the single registration, and the
    // one made in the hook would be refused.
    rows.push_back({"RorIredOZE", RorIredOZE__Entry, 0});
    rows.push_back({"Probe0", rtstest::probeEntry(0), 0});
    (void)startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str());
    EXPECT_TRUE(log.contains("RorIredOZEInitRand: There is no initial seed available. Disabling RorIredOZE."));
    expectErrorState(false);
}

TEST_F(Crypto, AnUnseededGeneratorDisablesTheComponent)
{
    // The provider is the real one and delivers; only the generator's own status says that it
    // isn't seeded. That alone must disable the component.
    g_status = 0;
    RorIredOZESetRandStatus(testStatus);
    start();
    EXPECT_TRUE(log.contains("RorIredOZEInitRand: There is no initial seed available. Disabling RorIredOZE."));
    expectErrorState(false);
}

TEST_F(Crypto, RandomNumberRefusesUnfitByteStrings)
{
    start();
    std::vector<RTS_UI8> buf(16, 0xEE);
    RtsByteString s{0, 16, buf.data(), 0};
    // 32 bytes don't fit the capacity of 16. The request is refused as a whole, not cut to 16: the
    // length stays 0 and the 0xEE bytes remain.
    EXPECT_EQ(CryptoGenerateRandomNumber(32, &s), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(s.ui32Len, 0u);
    EXPECT_EQ(buf, std::vector<RTS_UI8>(16, 0xEE));
    EXPECT_EQ(CryptoGenerateRandomNumber(0, &s), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(CryptoGenerateRandomNumber(4, nullptr), (RTS_RESULT)ERR_PARAMETER);
    RtsByteString none{0, 16, nullptr, 0};
    EXPECT_EQ(CryptoGenerateRandomNumber(4, &none), (RTS_RESULT)ERR_PARAMETER);
    // The pointer is valid here, so the refusal can come only from the zero capacity; the string
    // before it had the capacity but no buffer.
    RtsByteString empty{0, 0, buf.data(), 0};
    EXPECT_EQ(CryptoGenerateRandomNumber(4, &empty), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Crypto, TheXmlParsersSaltComesFromHere)
{
    start();
    unsigned char salt[4];
    RTS_SIZE len = sizeof salt;
    EXPECT_EQ(XMLParserGetRandomNumber(salt, &len), 1);
    EXPECT_EQ(len, sizeof salt);
    stopCm();
    start(false);
    // The length goes in as the capacity and comes back as the count, so it is set again before
    // the second call.
    len = sizeof salt;
    EXPECT_EQ(XMLParserGetRandomNumber(salt, &len), 0);
}

// Base64 against the base64 command, one running component for the whole table.
std::string shellBase64(const std::string &data)
{
    std::string hex;
    char b[8];
    // unsigned, because a negative char would be widened to a negative int: 0xff would print as
    // 37777777777 and be cut by snprintf instead of giving \377.
    for (unsigned char c : data) {
        snprintf(b, sizeof b, "\\%03o", c); // octal: the shell is a plain sh
        hex += b;
    }
    // Each byte is an octal escape, so printf meets no quote or percent sign from the data. -w0
    // stops the line breaks: 100 bytes give 136 characters, more than the command puts on one line
    // by default.
    std::string cmd = "printf '" + hex + "' | base64 -w0";
    std::string out;
    FILE *f = popen(cmd.c_str(), "r");
    if (f == nullptr)
        return out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    pclose(f);
    return out;
}

TEST_F(Crypto, Base64AgreesWithTheBase64CommandBothWays)
{
    start();
    // Lengths 1, 2 and 3 give two, one and no padding characters. The fourth string passes its
    // length, because it begins with a zero byte that would end it otherwise.
    for (std::string data : {std::string("A"), std::string("AB"), std::string("ABC"), std::string("\0\xff\x10z", 4),
                             std::string(100, '\x7f')}) {
        std::string want = shellBase64(data);
        ASSERT_FALSE(want.empty());
        // text has one byte more than the expected characters for the terminating zero, which the
        // length t.ui32Len doesn't count. back is larger than needed, as decoding yields at most
        // three bytes for four characters.
        std::vector<RTS_UI8> in(data.begin(), data.end()), text(want.size() + 1), back(want.size());
        RtsByteString i{(RTS_UI32)in.size(), (RTS_UI32)in.size(), in.data(), 0};
        RtsByteString t{0, (RTS_UI32)text.size(), text.data(), 0};
        ASSERT_EQ(CryptoBase64Encode(&i, &t), (RTS_RESULT)ERR_OK);
        EXPECT_EQ(std::string(text.begin(), text.begin() + t.ui32Len), want);
        RtsByteString o{0, (RTS_UI32)back.size(), back.data(), 0};
        ASSERT_EQ(CryptoBase64Decode(&t, &o), (RTS_RESULT)ERR_OK);
        EXPECT_EQ(std::string(back.begin(), back.begin() + o.ui32Len), data);
    }
}

TEST_F(Crypto, Base64CapacitiesPaddingAndRejectedText)
{
    start();
    RTS_UI8 three[] = {'A', 'B', 'C'};
    RTS_UI8 out[16] = {};
    RtsByteString in{3, 3, three, 0};
    RtsByteString small{0, 4, out, 0};
    EXPECT_EQ(CryptoBase64Encode(&in, &small), (RTS_RESULT)ERR_BUFFERSIZE); // the terminating zero needs room
    RtsByteString fits{0, 5, out, 0};
    EXPECT_EQ(CryptoBase64Encode(&in, &fits), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(fits.ui32Len, 4u);

    RTS_UI8 qui[] = {'Q', 'U', 'I', '='};
    RtsByteString text{4, 4, qui, 0};
    // Decoding wants room for the full three bytes of a group of four characters, although the
    // padding leaves two: capacity 3 passes here, and capacity 2 is refused below.
    RtsByteString dec{0, 3, out, 0};
    EXPECT_EQ(CryptoBase64Decode(&text, &dec), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(dec.ui32Len, 2u); // "AB": the padding is no data
    EXPECT_EQ(std::string((char *)out, 2), "AB");
    RtsByteString tooSmall{0, 2, out, 0};
    EXPECT_EQ(CryptoBase64Decode(&text, &tooSmall), (RTS_RESULT)ERR_BUFFERSIZE);

    RTS_UI8 bad[] = {'Q', '!', 'I', '='};
    RtsByteString badText{4, 4, bad, 0};
    // The length starts at 7, so the 0 afterwards shows that the failed decode reset it.
    RtsByteString badOut{7, 3, out, 0};
    EXPECT_EQ(CryptoBase64Decode(&badText, &badOut), (RTS_RESULT)ERR_INVALID_INPUT);
    EXPECT_EQ(badOut.ui32Len, 0u);

    RtsByteString empty{0, 3, qui, 0};
    EXPECT_EQ(CryptoBase64Encode(&empty, &fits), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(CryptoBase64Decode(nullptr, &fits), (RTS_RESULT)ERR_PARAMETER);
    RtsByteString noBuffer{0, 16, nullptr, 0};
    EXPECT_EQ(CryptoBase64Encode(&in, &noBuffer), (RTS_RESULT)ERR_PARAMETER);
}

TEST(ByteString, BorrowedAndOwnedBuffers)
{
    RTS_UI8 buf[60];
    RtsByteString s;
    // A buffer handed in counts as filled: length and capacity are both 60. Without a buffer, as
    // in the Init2 call below, one is allocated and the length starts at 0.
    EXPECT_EQ(CryptoRtsByteStringInit3(&s, 60, buf, 0), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(s.ui32Len, 60u);
    EXPECT_EQ(s.ui32MaxLen, 60u);
    EXPECT_EQ(s.xDynamic, 0);
    // buf is on the stack, so the exit may only drop the pointer and must not free it. xDynamic at
    // 0 makes that difference.
    EXPECT_EQ(CryptoRtsByteStringExit(&s), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(s.pByData, nullptr);

    EXPECT_EQ(CryptoRtsByteStringInit2(&s, 256, nullptr), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(s.ui32Len, 0u);
    EXPECT_EQ(s.ui32MaxLen, 256u);
    EXPECT_EQ(s.xDynamic, 1);
    ASSERT_NE(s.pByData, nullptr);
    s.pByData[255] = 1; // the whole capacity is usable
    EXPECT_EQ(CryptoRtsByteStringExit(&s), (RTS_RESULT)ERR_OK); // freed: the leak check sees it

    EXPECT_EQ(CryptoRtsByteStringInit3(&s, 0, nullptr, 1), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(CryptoRtsByteStringInit3(&s, 16, nullptr, 0), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(s.pByData, nullptr);
    EXPECT_EQ(CryptoRtsByteStringInit(nullptr), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(CryptoRtsByteStringExit(nullptr), (RTS_RESULT)ERR_PARAMETER);
}

// Trailing newlines and spaces are cut so that the output compares directly with a hex string. The
// exit status isn't looked at: a command that fails shows up as text that doesn't match.
std::string run(const std::string &cmd)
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

std::string hex(const RTS_UI8 *p, size_t n)
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; i++) {
        snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

// Borrows the string's bytes without a copy: the string must outlive the view and must not change
// its size meanwhile. The last field is 0, so an exit of the view frees nothing.
RtsByteString view(std::string &s)
{
    return RtsByteString{(RTS_UI32)s.size(), (RTS_UI32)s.size(), (RTS_UI8 *)&s[0], 0};
}

// Key type 0 means that the key's bytes are in the byte string. They are borrowed from s, so the
// same lifetime rule as for view holds.
RtsCryptoKey bytesKey(std::string &s)
{
    RtsCryptoKey k;
    memset(&k, 0, sizeof k);
    k.keyType = 0;
    k.key.byteString = view(s);
    return k;
}

// A failed lookup is recorded with the id in hex and the test goes on. Ids of the wrong kind are
// looked up here too; they exist in the table, and the function under test has to refuse them.
RTS_HANDLE algo(RTS_UI32 id)
{
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = CryptoGetAlgorithmById(id, &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK) << std::hex << id;
    return h;
}

TEST_F(Crypto, AlgorithmTableByIdAndInfo)
{
    start();
    RTS_RESULT r = ERR_OK;
    // One past the last id of its group, which ends at 0x2004. r starts as ERR_OK so that the
    // error code must have been written by the call.
    EXPECT_EQ(CryptoGetAlgorithmById(0x2005, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NOT_SUPPORTED);
    RtsCryptoInfo *aes = CryptoGetAlgorithmInfo(algo(0x1001), &r);
    ASSERT_NE(aes, nullptr);
    EXPECT_STREQ(aes->pszCryptoName, "AES-128-CBC");
    EXPECT_EQ(aes->info.symmetric.ui32KeyLen, 16u);
    EXPECT_EQ(aes->info.symmetric.ui32BlockSize, 16u);
    EXPECT_EQ(aes->info.symmetric.ui32InitVLen, 16u);
    RtsCryptoInfo *sha1 = CryptoGetAlgorithmInfo(algo(0x3002), &r);
    ASSERT_NE(sha1, nullptr);
    EXPECT_STREQ(sha1->pszCryptoName, "SHA1");
    EXPECT_EQ(sha1->info.digest.ui32DigestLen, 20u);
    EXPECT_STREQ(CryptoGetAlgorithmInfo(algo(0x2004), &r)->pszCryptoName, "RSA-OAEP-SHA256");
    EXPECT_STREQ(CryptoGetAlgorithmInfo(algo(0x1005), &r)->pszCryptoName, "AES-256-CTR");
    // Handles are entry addresses only.
    EXPECT_EQ(CryptoGetAlgorithmInfo((RTS_HANDLE)((char *)algo(0x1001) + 4), &r), nullptr);
    EXPECT_EQ(r, (RTS_RESULT)ERR_INVALID_HANDLE);
    EXPECT_EQ(CryptoGetAlgorithmInfo(RTS_INVALID_HANDLE, &r), nullptr);
    // A valid handle of a digest entry, asked for as an HMAC: the check covers the type as well as
    // the address.
    EXPECT_EQ(RorIredOZECheckAlgoHandle(algo(0x3004), RTS_CRYPTO_HMAC), (RTS_RESULT)ERR_INVALID_HANDLE);
}

TEST_F(Crypto, AlgorithmWalksFollowTableOrderPerType)
{
    start();
    // Each type with its ids in the order of the table. The ids may have gaps: 0x5005 follows
    // 0x5002 directly, so a walk can't simply count upwards.
    const std::pair<RTS_UI32, std::vector<RTS_UI32>> walks[] = {
        {0x3000, {0x3001, 0x3002, 0x3003, 0x3004, 0x3005, 0x3006}},
        {0x1000, {0x1001, 0x1002, 0x1003, 0x1004, 0x1005}},
        {0x5000, {0x5001, 0x5002, 0x5005}},
        {0x2000, {0x2001, 0x2002, 0x2003, 0x2004}},
    };
    for (const auto &walk : walks) {
        std::vector<RTS_UI32> ids;
        RTS_UI32 id = 0;
        RTS_RESULT r = ERR_FAILED;
        RTS_HANDLE h = CryptoGetFirstAlgorithm(walk.first, nullptr, 0, &id, &r);
        while (h != RTS_INVALID_HANDLE) {
            EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
            ids.push_back(id);
            h = CryptoGetNextAlgorithm(h, walk.first, nullptr, 0, &id, &r);
        }
        // The end of a walk is reported as an invalid handle together with ERR_INVALID_HANDLE, so
        // that code after at least one hit isn't a failure.
        EXPECT_EQ(r, (RTS_RESULT)ERR_INVALID_HANDLE);
        EXPECT_EQ(ids, walk.second) << std::hex << walk.first;
    }
    char name[8];
    memset(name, 'X', sizeof name);
    RTS_RESULT r = ERR_FAILED;
    // A capacity of 4 holds "MD5" and its zero; the fifth character must remain X.
    RTS_HANDLE md5 = CryptoGetFirstAlgorithm(0x3000, name, 4, nullptr, &r);
    EXPECT_EQ(std::string(name, 5), std::string("MD5\0X", 5)); // bounded and zero-filled
    // The handle belongs to type 0x3000, so going on from it as 0x1000 is refused, although that
    // type has entries.
    EXPECT_EQ(CryptoGetNextAlgorithm(md5, 0x1000, nullptr, 0, nullptr, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_INVALID_HANDLE);
    // No entry has this type. The code differs from the one at the end of a walk, so a caller can
    // tell "none at all" from "no more".
    EXPECT_EQ(CryptoGetFirstAlgorithm(0x7000, nullptr, 0, nullptr, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
    memset(name, 'X', sizeof name);
    CryptoGetFirstAlgorithm(0x1000, name, 3, nullptr, &r); // "AES-128-CBC" fills it: no terminator
    EXPECT_EQ(std::string(name, 4), "AESX");
}

TEST(CryptoKey, InitRefusesUnknownTypesAndExitFreesOnlyOwnedBytes)
{
    RtsCryptoKey k;
    // A pattern instead of zeros, so that a refused init which wrote to the key would show.
    memset(&k, 0x5A, sizeof k);
    RtsCryptoKeyStorage st;
    memset(&st, 0, sizeof st);
    EXPECT_EQ(CryptoKeyInit(&k, st, 2), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(k.keyType, 0x5A5A5A5A); // untouched
    // The key takes over this allocated buffer. After CryptoKeyExit, st still holds the old
    // address, so st must not be exited as well.
    ASSERT_EQ(CryptoRtsByteStringInit2(&st.byteString, 32, nullptr), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(CryptoKeyInit(&k, st, 0), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(k.key.byteString.pByData, st.byteString.pByData); // no copy
    EXPECT_EQ(CryptoKeyExit(&k), (RTS_RESULT)ERR_OK);           // frees the owned buffer
    EXPECT_EQ(k.key.byteString.pByData, nullptr);
    EXPECT_EQ(CryptoKeyInit(nullptr, st, 0), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(CryptoKeyExit(nullptr), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Crypto, HmacMatchesTheKnownVectorsAndTheOpensslCommand)
{
    start();
    std::string key = "Jefe", data = "what do ya want for nothing?";
    // The first row carries a published result as a fixed anchor; the rows with nullptr rest on
    // the openssl command alone.
    const std::pair<RTS_UI32, const char *> rows[] = {
        {0x4004, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {0x4003, nullptr}, {0x4005, nullptr}, {0x4006, nullptr}, {0x4002, nullptr}, {0x4001, nullptr}};
    for (const auto &row : rows) {
        RTS_UI8 out[64];
        RtsByteString d = view(data), sig{0, sizeof out, out, 0};
        ASSERT_EQ(CryptoHMACSign(algo(row.first), &d, bytesKey(key), &sig), (RTS_RESULT)ERR_OK);
        std::string got = hex(out, sig.ui32Len);
        if (row.second != nullptr) {
            EXPECT_EQ(got, row.second);
        }
        std::string md = CryptoGetAlgorithmInfo(algo(row.first), nullptr)->pszCryptoName;
        // The table's name doubles as the command's digest option. With -r the digest comes first
        // on the line, so cut can take the first field.
        std::string oracle = run("printf '" + data + "' | openssl dgst -" + md + " -hmac " + key + " -r | cut -d' ' -f1");
        EXPECT_EQ(got, oracle) << md;
        EXPECT_EQ(CryptoHMACVerify(algo(row.first), &d, bytesKey(key), &sig), (RTS_RESULT)ERR_OK);
        // One flipped bit in the first byte is enough for a mismatch. The length stays right, so
        // the result differs from that for an unfit length.
        out[0] ^= 1;
        EXPECT_EQ(CryptoHMACVerify(algo(row.first), &d, bytesKey(key), &sig), (RTS_RESULT)ERR_SIGNATURE_MISMATCH);
    }
}

TEST_F(Crypto, HmacAndDigestRefuseUnfitArguments)
{
    start();
    std::string key = "k", data = "abc";
    RTS_UI8 out[64] = {};
    RtsByteString d = view(data);
    RtsCryptoKey handleKey = bytesKey(key);
    handleKey.keyType = 1;
    RtsByteString sig{0, sizeof out, out, 0};
    EXPECT_EQ(CryptoHMACSign(algo(0x4002), &d, handleKey, &sig), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(CryptoHMACSign(algo(0x3002), &d, bytesKey(key), &sig), (RTS_RESULT)ERR_INVALID_HANDLE);
    ASSERT_EQ(CryptoHMACSign(algo(0x4002), &d, bytesKey(key), &sig), (RTS_RESULT)ERR_OK);
    // Both views share the signature just made. The digest has 20 bytes: 19 are too few and count
    // as a bad parameter, while a length of 21 is accepted.
    RtsByteString short19{19, 64, out, 0}, long21{21, 64, out, 0};
    EXPECT_EQ(CryptoHMACVerify(algo(0x4002), &d, bytesKey(key), &short19), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(CryptoHMACVerify(algo(0x4002), &d, bytesKey(key), &long21), (RTS_RESULT)ERR_OK);

    RTS_UI8 h[64];
    memset(h, 0x55, sizeof h);
    RtsByteString h31{0, 31, h, 0}, h64{0, 64, h, 0};
    EXPECT_EQ(CryptoGenerateHash(algo(0x3004), &d, &h31), (RTS_RESULT)ERR_PARAMETER);
    ASSERT_EQ(CryptoGenerateHash(algo(0x3004), &d, &h64), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(h64.ui32Len, 32u);
    EXPECT_EQ(hex(h, 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The pointer is valid, so the refusal is due to the length 0: empty data isn't hashed here.
    RtsByteString e{0, 0, (RTS_UI8 *)"x", 0};
    EXPECT_EQ(CryptoGenerateHash(algo(0x3004), &e, &h64), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Crypto, PSha256AgreesWithOpensslKdfAndScryptWithTheRfcVector)
{
    start();
    std::string secret = "secret-bytes", seed = "seed-bytes";
    // 48 bytes are more than the 32 of one SHA-256 result, so the derivation has to go into a
    // second block and cut it to 16.
    RTS_UI8 out[48];
    RtsByteString k = view(secret), sd = view(seed), dk{0, sizeof out, out, 0};
    ASSERT_EQ(CryptoDeriveKey(algo(0x6002), &k, &sd, nullptr, &dk), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(dk.ui32Len, 48u);
    // TLS1-PRF with SHA256 is the same function once label and seed are passed as one seed. The
    // command prints upper-case pairs with colons; the two tr calls bring them into the form of
    // hex().
    std::string oracle = run("openssl kdf -keylen 48 -kdfopt digest:SHA256 -kdfopt hexsecret:" +
                             hex((RTS_UI8 *)secret.data(), secret.size()) + " -kdfopt hexseed:" +
                             hex((RTS_UI8 *)seed.data(), seed.size()) + " TLS1-PRF | tr -d ':' | tr A-F a-f");
    EXPECT_EQ(hex(out, 48), oracle);
    // An output string that already has a length is refused; dk passed above because it started at
    // 0.
    RtsByteString used{1, sizeof out, out, 0};
    EXPECT_EQ(CryptoDeriveKey(algo(0x6002), &k, &sd, nullptr, &used), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(CryptoDeriveKey(algo(0x3004), &k, &sd, nullptr, &dk), (RTS_RESULT)ERR_INVALID_HANDLE);

    std::string pw = "password", salt = "NaCl";
    RTS_UI8 sc[64];
    RtsByteString p = view(pw), s = view(salt), sdk{0, sizeof sc, sc, 0};
    RtsKdfParameter params;
    // Cost 1024, block size 8 and parallelism 16, as the expected 64 bytes below require. Unlike
    // the derivation above, scrypt can't do without parameters: the call with nullptr is refused.
    params.scrypt = {1024, 8, 16};
    EXPECT_EQ(CryptoDeriveKey(algo(0x6003), &p, &s, nullptr, &sdk), (RTS_RESULT)ERR_PARAMETER);
    memset(sc, 0, sizeof sc);
    ASSERT_EQ(CryptoDeriveKey(algo(0x6003), &p, &s, &params, &sdk), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(hex(sc, 64), "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
                           "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640");
}

// Ciphers against "openssl enc" with the same key, IV and padding.
struct CipherRow
{
    const char *name;
    RTS_UI32 id;
    const char *enc; // openssl enc cipher option and provider options
    size_t plainLen;
    bool padding;
    // With padding, CBC rounds up to the next whole block and adds a full one if the text already
    // ends on a boundary. CFB and CTR keep the plain length.
    size_t cipherLen;
};

// Adds only the parameter, so each row runs as a test of its own with a fresh start of the
// component.
class Cipher : public Crypto, public ::testing::WithParamInterface<CipherRow>
{
};

TEST_P(Cipher, EqualsOpensslEncAndDecryptsBack)
{
    const CipherRow &row = GetParam();
    start();
    RTS_HANDLE h = algo(row.id);
    RtsCryptoInfo *info = CryptoGetAlgorithmInfo(h, nullptr);
    ASSERT_NE(info, nullptr);
    std::string key, iv, plain;
    // Key and IV lengths come from the algorithm table, so a wrong length there would also
    // disagree with the command. The largest key byte, 0x10 + 31 * 7 = 233, still fits, so no two
    // key bytes are equal.
    for (RTS_UI32 i = 0; i < info->info.symmetric.ui32KeyLen; i++)
        key += (char)(0x10 + i * 7);
    for (RTS_UI32 i = 0; i < info->info.symmetric.ui32InitVLen; i++)
        iv += (char)(0xA0 + i);
    for (size_t i = 0; i < row.plainLen; i++)
        plain += (char)('a' + i % 26);
    std::string in = dir.write("plain.bin", plain);
    // od needs -v, or it would replace repeated lines with an asterisk; tr then joins the pairs to
    // one hex string.
    std::string oracle = run(std::string("openssl enc ") + row.enc + " -e -K " + hex((RTS_UI8 *)key.data(), key.size()) +
                             " -iv " + hex((RTS_UI8 *)iv.data(), iv.size()) + (row.padding ? "" : " -nopad") + " -in " +
                             in + " | od -An -tx1 -v | tr -d ' \\n'");
    // A string with neither buffer nor capacity asks for the size: the call succeeds and sets only
    // the length, which must already be the exact one.
    RtsByteString p = view(plain), v = view(iv), sizeQuery{0, 0, nullptr, 0};
    ASSERT_EQ(CryptoSymmetricEncrypt(h, &p, bytesKey(key), &v, row.padding, &sizeQuery), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(sizeQuery.ui32Len, row.cipherLen);
    std::vector<RTS_UI8> out(row.cipherLen + 16);
    RtsByteString c{0, (RTS_UI32)out.size(), out.data(), 0};
    ASSERT_EQ(CryptoSymmetricEncrypt(h, &p, bytesKey(key), &v, row.padding, &c), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(c.ui32Len, row.cipherLen);
    EXPECT_EQ(hex(out.data(), c.ui32Len), oracle);
    std::vector<RTS_UI8> back(c.ui32Len);
    RtsByteString b{0, (RTS_UI32)back.size(), back.data(), 0};
    // c carries the length written by the encryption, not its capacity with 16 spare bytes, and so
    // can serve as input unchanged.
    ASSERT_EQ(CryptoSymmetricDecrypt(h, &c, bytesKey(key), &v, row.padding, &b), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(std::string(back.begin(), back.begin() + b.ui32Len), plain);
}

// With 16-byte blocks, 16 and 17 bytes both become 32, 0 becomes 16 and 40 becomes 48; DES has
// 8-byte blocks, so 20 becomes 24. The CFB row asks for padding and still stays at 21. The command
// finds DES only in the legacy provider.
const CipherRow kCipherRows[] = {
    {"Aes128CbcFullBlockGetsAPaddingBlock", 0x1001, "-aes-128-cbc", 16, true, 32},
    {"Aes128CbcSeventeenBytes", 0x1001, "-aes-128-cbc", 17, true, 32},
    {"Aes128CbcEmpty", 0x1001, "-aes-128-cbc", 0, true, 16},
    {"Aes128CbcNoPadding", 0x1001, "-aes-128-cbc", 32, false, 32},
    {"Aes128Cfb", 0x1002, "-aes-128-cfb", 21, true, 21},
    {"Aes256Cbc", 0x1003, "-aes-256-cbc", 40, true, 48},
    {"Aes256Ctr", 0x1005, "-aes-256-ctr", 21, false, 21},
    {"DesCbc", 0x1004, "-des-cbc -provider legacy -provider default", 20, true, 24},
};
INSTANTIATE_TEST_SUITE_P(Rows, Cipher, ::testing::ValuesIn(kCipherRows),
                         [](const ::testing::TestParamInfo<CipherRow> &i) { return std::string(i.param.name); });

TEST_F(Crypto, CipherRefusalsWipeTheOutput)
{
    start();
    RTS_HANDLE h = algo(0x1001);
    std::string key(16, 'k'), iv(16, 'i'), plain(17, 'p');
    RtsByteString p = view(plain), v = view(iv);
    RTS_UI8 out[32];
    memset(out, 0x77, sizeof out);
    // The length starts at 5 and the buffer at 0x77, so both resets can be seen: length 0 and 32
    // zero bytes, which are 64 digits in hex.
    RtsByteString c{5, sizeof out, out, 0};
    EXPECT_EQ(CryptoSymmetricEncrypt(h, &p, bytesKey(key), &v, 0, &c), (RTS_RESULT)ERR_FAILED); // 17 bytes, no padding
    EXPECT_EQ(c.ui32Len, 0u);
    EXPECT_EQ(hex(out, sizeof out), std::string(64, '0'));
    std::string shortKey(15, 'k'), shortIv(12, 'i');
    RtsByteString sv = view(shortIv);
    EXPECT_EQ(CryptoSymmetricEncrypt(h, &p, bytesKey(shortKey), &v, 1, &c), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(CryptoSymmetricEncrypt(h, &p, bytesKey(key), &sv, 1, &c), (RTS_RESULT)ERR_PARAMETER);
    RtsCryptoKey handleKey = bytesKey(key);
    handleKey.keyType = 1;
    EXPECT_EQ(CryptoSymmetricEncrypt(h, &p, handleKey, &v, 1, &c), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(CryptoSymmetricEncrypt(algo(0x3004), &p, bytesKey(key), &v, 1, &c), (RTS_RESULT)ERR_INVALID_HANDLE);
    // 17 bytes with padding need 32, so a capacity of 16 fails. That is reported as ERR_FAILED,
    // not as a parameter error like the short key and IV.
    RtsByteString small{0, 16, out, 0};
    EXPECT_EQ(CryptoSymmetricEncrypt(h, &p, bytesKey(key), &v, 1, &small), (RTS_RESULT)ERR_FAILED);
    // A wrong padding on decryption is a failure, and nothing of the plaintext remains.
    std::string plain16(16, 'q');
    RtsByteString p16 = view(plain16);
    // 16 bytes with padding fill the 32 bytes of out exactly.
    RtsByteString enc{0, sizeof out, out, 0};
    ASSERT_EQ(CryptoSymmetricEncrypt(h, &p16, bytesKey(key), &v, 1, &enc), (RTS_RESULT)ERR_OK);
    std::string otherKey(16, 'x');
    RTS_UI8 dec[32];
    RtsByteString d{0, sizeof dec, dec, 0};
    RTS_RESULT r = CryptoSymmetricDecrypt(h, &enc, bytesKey(otherKey), &v, 1, &d);
    // Wrongly decrypted bytes can end in valid padding by chance, about once in 256 keys, so
    // success is tolerated here and only a failure is checked.
    if (r != ERR_OK) { // a wrong key usually breaks the padding
        EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
        EXPECT_EQ(d.ui32Len, 0u);
    }
    // With padding, the ciphertext must consist of whole blocks; 15 bytes are refused before
    // anything is decrypted.
    RtsByteString odd{15, sizeof out, out, 0};
    EXPECT_EQ(CryptoSymmetricDecrypt(h, &odd, bytesKey(key), &v, 1, &d), (RTS_RESULT)ERR_PARAMETER);
}

struct MapRow
{
    const char *name;
    int sslError;
    long verify;
    RTS_RESULT expected;
};

// Needs no running component: the mapping depends on its two arguments alone.
class IoMap : public ::testing::TestWithParam<MapRow>
{
};

TEST_P(IoMap, MapsTheCode)
{
    const MapRow &row = GetParam();
    EXPECT_EQ(RorIredOZEMapIoError(row.sslError, row.verify), row.expected);
}

// The verification result counts only for the errors 1 and 4. For 1 with a verification of 0 the
// mapped code would be 0, which means success, so the general failure 1 is expected instead; with
// 6 it becomes 1797.
const MapRow kIoRows[] = {
    {"None", 0, 0, 0},
    {"LibraryErrorWithOkVerificationFails", 1, 0, 1},
    {"LibraryErrorTakesTheVerification", 1, 6, 1797},
    {"LookupTakesTheVerification", 4, 50, 1845},
    {"WantRead", 2, 0, 1555},
    {"WantWrite", 3, 0, 1556},
    {"SysCall", 5, 0, 1554},
    {"Closed", 6, 0, 1552},
    {"WantConnect", 7, 0, 1553},
    {"WantAccept", 8, 0, 1553},
    {"Other", 9, 0, 1},
};
INSTANTIATE_TEST_SUITE_P(Rows, IoMap, ::testing::ValuesIn(kIoRows),
                         [](const ::testing::TestParamInfo<MapRow> &i) { return std::string(i.param.name); });

TEST(VerifyMap, RowsAndNullResult)
{
    // Codes without a row of their own, here 1, 55 and -1, all end in 1847, so an unknown
    // verification error is never taken for success.
    const std::pair<long, RTS_RESULT> rows[] = {{0, 0},     {2, 1793},  {6, 1797},  {49, 1840}, {50, 1845},
                                                {51, 1841}, {54, 1844}, {1, 1847},  {55, 1847}, {-1, 1847}};
    for (const auto &row : rows) {
        // A value that no row expects, so a call that wrote nothing would be noticed, also for the
        // row with 0.
        RTS_RESULT r = 12345;
        RorIredOZEMatchVerifyErrors(row.first, &r);
        EXPECT_EQ(r, row.second) << row.first;
    }
    RorIredOZEMatchVerifyErrors(6, nullptr); // no result pointer: nothing written, no crash
    RTS_RESULT r = 0;
    RorIredOZEMatchIoErrors(nullptr, -1, &r); // no connection: a failure, never success
    EXPECT_EQ(r, (RTS_RESULT)1);
}

} // namespace
