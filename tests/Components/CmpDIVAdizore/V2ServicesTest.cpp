// The base services over the raw V2 exchange, against a scripted controller in both byte
// orders: the request bytes, the replies they accept and refuse, hostile replies, and file
// transfers with real host files.
#include "ScriptedCom.h"

#include <PLCUtil.h>
#include <rtstest/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using plchtest::ByteString;
using plchtest::bytesOf;
using plchtest::ScriptedCom;
using plchtest::operator+;

std::string orderName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "BigEndian" : "LittleEndian";
}

class V2Service : public ::testing::TestWithParam<bool>
{
protected:
    V2Service() : com(GetParam()) {}

    // Values as the controller's byte order carries them.
    ByteString w16(unsigned v) const
    {
        return GetParam() ? bytesOf({static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)})
                          : bytesOf({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF)});
    }
    ByteString w32(uint32_t v) const
    {
        ByteString b;
        for (int i = 0; i < 4; i++)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return GetParam() ? ByteString(b.rbegin(), b.rend()) : b;
    }
    uint32_t r32(const ByteString &b, size_t at) const
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) {
            const unsigned char by = b.at(at + (GetParam() ? static_cast<size_t>(i) : 3 - static_cast<size_t>(i)));
            v = (v << 8) | by;
        }
        return v;
    }
    ByteString ok() const { return w16(0); }
    // A text command's reply: service, zeros, the answer from offset 7.
    static ByteString textReply(const std::string &answer, bool withZero = true)
    {
        return bytesOf({146, 0, 0, 0, 0, 0, 0}) + bytesOf(answer, withZero);
    }
    static ByteString pattern(size_t n, unsigned seed = 7)
    {
        ByteString b(n);
        for (size_t i = 0; i < n; i++)
            b[i] = static_cast<unsigned char>((i * 31 + seed) & 0xFF);
        return b;
    }
    std::string hostFile(const std::string &name, const ByteString &bytes) const
    {
        return dir.write(name, std::string(bytes.begin(), bytes.end()));
    }
    static ByteString readFile(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return ByteString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    ScriptedCom com;
    rtstest::TempDir dir;
    long lResult = 4711;
};

// ---- requests ----

TEST_P(V2Service, DownloadOf2500BytesSendsThreeBlocksAndTheSum)
{
    const ByteString data = pattern(2500);
    const std::string host = hostFile("up.bin", data);
    com.answer(ok()).answer(ok()).answer(ok()).answer(ok());
    EXPECT_EQ(com.DownloadFile(host.c_str(), "abcde", &lResult, true), 0);
    EXPECT_EQ(lResult, 0);
    ASSERT_EQ(com.requests.size(), 4u);
    const ByteString name = bytesOf("abcde", true);  // 6 bytes: no pad
    EXPECT_EQ(com.requests[0], bytesOf({47, 1}) + w16(1000) + w16(6) + name +
                                   ByteString(data.begin(), data.begin() + 1000));
    EXPECT_EQ(com.requests[1], bytesOf({48, 1}) + w16(1000) + ByteString(data.begin() + 1000, data.begin() + 2000));
    EXPECT_EQ(com.requests[2], bytesOf({48, 0}) + w16(500) + ByteString(data.begin() + 2000, data.end()));
    uint32_t sum = 0;
    for (unsigned char by : data)
        sum += by;
    EXPECT_EQ(com.requests[3], bytesOf({67}) + name + w32(4) + w32(sum));
}

TEST_P(V2Service, DownloadOfExactlyOneBlock)
{
    const ByteString data = pattern(1000, 200);
    const std::string host = hostFile("one.bin", data);
    // The first block is also accepted with code 1000.
    com.answer(w16(1000)).answer(ok());
    EXPECT_EQ(com.DownloadFile(host.c_str(), "abcdef", &lResult, false), 0);
    EXPECT_EQ(lResult, 0);
    ASSERT_EQ(com.requests.size(), 2u);
    EXPECT_EQ(com.requests[0], bytesOf({47, 0}) + w16(1000) + w16(8) + bytesOf("abcdef", true) + bytesOf({0}) + data);
    EXPECT_EQ(com.requests[1].front(), 67);
}

TEST_P(V2Service, TinyDownloadStillHoldsItsDoneMessage)
{
    // One data byte and a long name: the done message is longer than the first block.
    const std::string host = hostFile("t.bin", bytesOf({0xFE}));
    const std::string plc(40, 'n');
    com.answer(ok()).answer(ok());
    EXPECT_EQ(com.DownloadFile(host.c_str(), plc.c_str(), &lResult, false), 0);
    EXPECT_EQ(lResult, 0);
    ASSERT_EQ(com.requests.size(), 2u);
    EXPECT_EQ(com.requests[1], bytesOf({67}) + bytesOf(plc, true) + w32(4) + w32(0xFE));
}

TEST_P(V2Service, UploadNameFieldsArePaddedToEvenLength)
{
    com.answer(ok() + w16(0) + w16(0));
    EXPECT_EQ(com.UploadFile("abcde", dir.file("a").c_str(), &lResult, false), 0);
    com.answer(ok() + w16(0) + w16(0));
    EXPECT_EQ(com.UploadFile("abcdef", dir.file("b").c_str(), &lResult, false), 0);
    ASSERT_EQ(com.requests.size(), 2u);
    EXPECT_EQ(com.requests[0], bytesOf({49, 0}) + w16(6) + bytesOf("abcde", true));
    EXPECT_EQ(com.requests[1], bytesOf({49, 0}) + w16(8) + bytesOf("abcdef", true) + bytesOf({0}));
}

TEST_P(V2Service, RenameAndDeleteCarryEachNamesLength)
{
    com.answer(ok()).answer(ok());
    EXPECT_EQ(com.FileRename("a.b", "longer.name", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(com.FileDelete("x", &lResult), 0);
    ASSERT_EQ(com.requests.size(), 2u);
    EXPECT_EQ(com.requests[0], bytesOf({53, 0}) + w16(4) + bytesOf("a.b", true) + w16(12) +
                                   bytesOf("longer.name", true));
    EXPECT_EQ(com.requests[1], bytesOf({54, 0}) + w16(2) + bytesOf("x", true));
}

// A name's length field has 16 bits: a name that fills it is sent, one byte more is refused
// before anything goes out.
TEST_P(V2Service, NamesUpToTheirLengthFieldOnly)
{
    const std::string fits(0xFFFE, 'n');    // with its zero: 0xFFFF bytes
    const std::string tooLong(0xFFFF, 'n');
    struct Case
    {
        const char *name;
        std::function<long(const std::string &)> call;
    };
    CDirInfo *pdi = nullptr;
    const Case cases[] = {
        {"FileDelete", [&](const std::string &n) { return com.FileDelete(n.c_str(), &lResult); }},
        {"FileRename old", [&](const std::string &n) { return com.FileRename(n.c_str(), "b", &lResult); }},
        {"FileRename new", [&](const std::string &n) { return com.FileRename("a", n.c_str(), &lResult); }},
        {"ReadDirectory", [&](const std::string &n) {
             const long r = com.ReadDirectory(&pdi, n.c_str(), &lResult);
             delete pdi;
             pdi = nullptr;
             return r;
         }},
    };
    for (const Case &c : cases) {
        com.requests.clear();
        com.answer(ok() + w16(0) + w16(0));
        EXPECT_EQ(c.call(fits), 0) << c.name;
        ASSERT_EQ(com.requests.size(), 1u) << c.name;
        const ByteString field = w16(0xFFFF);
        EXPECT_NE(std::search(com.requests[0].begin(), com.requests[0].end(), field.begin(), field.end()),
                  com.requests[0].end())
            << c.name;
        com.requests.clear();
        EXPECT_EQ(c.call(tooLong), -517) << c.name;
        EXPECT_EQ(lResult, -517) << c.name;
        EXPECT_TRUE(com.requests.empty()) << c.name;
    }
}

TEST_P(V2Service, DirectoryRequestWithAndWithoutAName)
{
    com.answer(ok() + w16(0) + w16(0)).answer(ok() + w16(0) + w16(0));
    CDirInfo *pdi = nullptr;
    EXPECT_EQ(com.ReadDirectory(&pdi, nullptr, &lResult), 0);
    delete pdi;
    EXPECT_EQ(com.ReadDirectory(&pdi, "/d", &lResult), 0);
    delete pdi;
    ASSERT_EQ(com.requests.size(), 2u);
    EXPECT_EQ(com.requests[0], bytesOf({72, 0, 0, 0, 0}));
    EXPECT_EQ(com.requests[1], bytesOf({72, 0}) + w16(3) + bytesOf("/d", true));
}

TEST_P(V2Service, StatusRequests)
{
    com.answer(ok()).answer(ok()).answer(ok()).answer(ok());
    EXPECT_EQ(com.SetPlcStatus(PLC_STATE_STOP_ON_BP), -517);
    EXPECT_EQ(com.SetPlcStatus(PLC_STATE_UNKNOWN), -517);
    EXPECT_TRUE(com.requests.empty());
    EXPECT_EQ(com.SetPlcStatus(PLC_STATE_RUNNNING), 0);
    EXPECT_EQ(com.SetPlcStatus(PLC_STATE_STOP), 0);
    EXPECT_EQ(com.ResetPlc(PLC_RESET_COLD), 0);
    PLC_STATUS status = PLC_STATE_UNKNOWN;
    EXPECT_EQ(com.GetPlcStatus(&status), 0);
    ASSERT_EQ(com.requests.size(), 4u);
    EXPECT_EQ(com.requests[0], bytesOf({3}));
    EXPECT_EQ(com.requests[1], bytesOf({4}));
    EXPECT_EQ(com.requests[2], bytesOf({19, 1}));
    EXPECT_EQ(com.requests[3], bytesOf({16}));
}

TEST_P(V2Service, TextCommands)
{
    com.answer(textReply("retains stored in file a")).answer(textReply("retains stored in file a"))
        .answer(textReply("reload done")).answer(textReply(""));
    char szEmpty[32] = "";
    EXPECT_EQ(com.RetainSave(szEmpty, sizeof(szEmpty), "App", &lResult), 0);
    char szName[32] = "f.ret";
    EXPECT_EQ(com.RetainRestore(szName, sizeof(szName), nullptr, &lResult), 0);
    EXPECT_EQ(com.BootprojectReload(&lResult), 0);
    EXPECT_EQ(com.ReadV2DevInfo(), 0);
    ASSERT_EQ(com.requests.size(), 4u);
    EXPECT_EQ(com.requests[0], bytesOf({146, 0, 0, 0, 0}) + bytesOf("saveretain", true));
    EXPECT_EQ(com.requests[0].size(), 16u);
    EXPECT_EQ(com.requests[1], bytesOf({146, 0, 0, 0, 0}) + bytesOf("restoreretain f.ret", true));
    EXPECT_EQ(com.requests[2], bytesOf({146, 0, 0, 0, 0}) + bytesOf("reload", true));
    EXPECT_EQ(com.requests[3], bytesOf({146, 0, 0, 0, 0}) + bytesOf("rtsinfo", true));
}

TEST_P(V2Service, TargetIdentityCheck)
{
    // The answer follows the key in the request.
    const uint32_t target = 0x12345678, hook = 0x0BADF00D;
    auto answer = [this, target, hook](const ByteString &request) {
        return w32(PLCHUtlGetTargetEncryption(r32(request, 1), target, hook));
    };
    com.respond(answer).respond(answer).respond([this](const ByteString &) { return w32(0); });
    EXPECT_EQ(com.CheckTargetId(target, hook, 0, &lResult), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(com.CheckTargetId(target, hook, 0xCAFE, &lResult), 0);
    EXPECT_EQ(lResult, 0);
    ASSERT_EQ(com.requests.size(), 2u);
    EXPECT_EQ(com.requests[0].size(), 5u);
    EXPECT_EQ(com.requests[0][0], 66);
    EXPECT_EQ(com.requests[1].size(), 9u);
    EXPECT_EQ(ByteString(com.requests[1].begin() + 5, com.requests[1].end()), w32(0xCAFE));
    // Unless the key and the answer happen to meet, a fixed answer is wrong.
    const long result = com.CheckTargetId(target, hook, 0, &lResult);
    EXPECT_EQ(result, 0);
    if (PLCHUtlGetTargetEncryption(r32(com.requests[2], 1), target, hook) != 0) {
        EXPECT_EQ(lResult, -520);
    }
}

// ---- replies ----

TEST_P(V2Service, TargetAnswersOfAnotherLengthFail)
{
    for (const ByteString &reply : {bytesOf({1, 2, 3}), bytesOf({1, 2, 3, 4, 5}), ByteString()}) {
        com.answer(reply);
        lResult = 4711;
        EXPECT_EQ(com.CheckTargetId(1, 2, 0, &lResult), -1);
        EXPECT_EQ(lResult, -1);
    }
    com.fail(-7);
    EXPECT_EQ(com.CheckTargetId(1, 2, 0, &lResult), -1);
    EXPECT_EQ(lResult, -1);
}

TEST_P(V2Service, StatusReplies)
{
    PLC_STATUS status = PLC_STATE_UNKNOWN;
    com.answer(ok() + bytesOf({1}));
    EXPECT_EQ(com.GetPlcStatus(&status), 0);
    EXPECT_EQ(status, PLC_STATE_STOP);
    // Under 3 bytes, or a refusal: the status stays.
    status = PLC_STATE_UNKNOWN;
    com.answer(ok()).answer(w16(5) + bytesOf({0})).fail(-7);
    EXPECT_EQ(com.GetPlcStatus(&status), 0);
    EXPECT_EQ(com.GetPlcStatus(&status), 0);
    EXPECT_EQ(com.GetPlcStatus(&status), -7);
    EXPECT_EQ(status, PLC_STATE_UNKNOWN);
    // A refused reset is "not supported"; a failed exchange passes on.
    com.answer(ok()).answer(w16(3)).fail(-9);
    EXPECT_EQ(com.ResetPlc(PLC_RESET_WARM), 0);
    EXPECT_EQ(com.ResetPlc(PLC_RESET_WARM), -2);
    EXPECT_EQ(com.ResetPlc(PLC_RESET_WARM), -9);
    com.fail(-4);
    EXPECT_EQ(com.SetPlcStatus(PLC_STATE_STOP), -4);
}

TEST_P(V2Service, ProjectInformation)
{
    const ByteString texts = bytesOf("Line_1", true) + bytesOf("Title", true) + bytesOf("1.0.2", true) +
                             bytesOf("Me", true) + bytesOf("Desc ription", true);
    ProjectInfoTag *pPrj = nullptr;

    com.answer(ok() + w32(0xA1B2C3D4) + w32(1700000000) + texts);
    ASSERT_EQ(com.GetPrjInfo(&pPrj), 0);
    ASSERT_NE(pPrj, nullptr);
    EXPECT_EQ(pPrj->ulProjectId, 0xA1B2C3D4u);
    EXPECT_EQ(pPrj->ulTimestampUtc, 1700000000u);
    EXPECT_STREQ(pPrj->pszProject, "Line_1");
    EXPECT_STREQ(pPrj->pszTitle, "Title");
    EXPECT_STREQ(pPrj->pszVersion, "1.0.2");
    EXPECT_STREQ(pPrj->pszAuthor, "Me");
    EXPECT_STREQ(pPrj->pszDescription, "Desc ription");

    // Offset 10 is no project name: the texts are at 26.
    com.answer(ok() + w32(7) + w32(8) + bytesOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) + texts);
    ASSERT_EQ(com.GetPrjInfo(&pPrj), 0);
    ASSERT_NE(pPrj, nullptr);
    EXPECT_EQ(pPrj->ulProjectId, 7u);
    EXPECT_STREQ(pPrj->pszProject, "Line_1");
    EXPECT_STREQ(pPrj->pszDescription, "Desc ription");

    // Neither place: id and time stamp only.
    com.answer(ok() + w32(9) + w32(10) + bytesOf({1, 0}));
    ASSERT_EQ(com.GetPrjInfo(&pPrj), 0);
    ASSERT_NE(pPrj, nullptr);
    EXPECT_EQ(pPrj->ulProjectId, 9u);
    EXPECT_EQ(pPrj->ulTimestampUtc, 10u);
    EXPECT_EQ(pPrj->pszProject, nullptr);

    // Six bytes: the id alone.
    com.answer(ok() + w32(11));
    ASSERT_EQ(com.GetPrjInfo(&pPrj), 0);
    ASSERT_NE(pPrj, nullptr);
    EXPECT_EQ(pPrj->ulProjectId, 11u);
    EXPECT_EQ(pPrj->ulTimestampUtc, 0u);

    // Five bytes or a refusal: nothing, and no failure.
    for (const ByteString &reply : {ok() + bytesOf({1, 2, 3}), w16(1) + w32(1) + w32(2) + texts}) {
        com.answer(reply);
        pPrj = reinterpret_cast<ProjectInfoTag *>(0x1234);
        EXPECT_EQ(com.GetPrjInfo(&pPrj), 0);
        EXPECT_EQ(pPrj, nullptr);
    }
    com.fail(-3);
    EXPECT_EQ(com.GetPrjInfo(&pPrj), -1);
    EXPECT_EQ(pPrj, nullptr);
    EXPECT_EQ(com.GetPrjInfo(nullptr), -517);
}

struct RetainCase
{
    const char *name;
    bool restore;
    const char *answer;
    long bufferLen;
    long expected;
    const char *buffer;  // afterwards
};

const RetainCase kRetain[] = {
    {"stored", false, "retains stored in file data.ret", 32, 0, "data.ret"},
    {"restored", true, "retains restored out of file r.ret", 32, 0, "r.ret"},
    {"no_program", false, "ERROR: no program loaded", 32, -515, ""},
    {"cannot_open", false, "ERROR: file <x.ret> could not be opened!", 32, -401, "x.ret"},
    {"cannot_open_restore", true, "ERROR: file <x.ret> could not be opened!", 32, -401, "x.ret"},
    {"size_mismatch", true, "ERROR: retain size didn't match to file <y.ret>!", 32, -524, "y.ret"},
    {"size_mismatch_on_save", false, "ERROR: retain size didn't match to file <y.ret>!", 32, -1, "sent"},
    {"closing_missing", false, "ERROR: file <x.ret", 32, -1, "sent"},
    {"other", false, "retains kept somewhere", 32, -1, "sent"},
    {"name_of_20_into_21", false, "retains stored in file abcdefghij0123456789", 21, -402, "sent"},
    {"name_of_20_into_22", false, "retains stored in file abcdefghij0123456789", 22, 0, "abcdefghij0123456789"},
    {"no_buffer_length", false, "ERROR: file <x.ret> could not be opened!", 0, -401, "sent"},
};

class Retain : public V2Service
{
};

TEST_P(Retain, AnswersAndNames)
{
    for (const RetainCase &c : kRetain) {
        SCOPED_TRACE(c.name);
        // A guard after the caller's buffer catches a write past it.
        char szBuffer[40];
        std::memset(szBuffer, 'G', sizeof(szBuffer));
        std::strcpy(szBuffer, "sent");
        com.answer(textReply(c.answer));
        lResult = 4711;
        const long result = c.restore ? com.RetainRestore(szBuffer, c.bufferLen, nullptr, &lResult)
                                      : com.RetainSave(szBuffer, c.bufferLen, nullptr, &lResult);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(lResult, c.expected);
        EXPECT_STREQ(szBuffer, c.buffer);
        for (size_t i = c.bufferLen > 5 ? static_cast<size_t>(c.bufferLen) : 5; i < sizeof(szBuffer); i++)
            EXPECT_EQ(szBuffer[i], 'G') << "byte " << i;
    }
}

TEST_P(Retain, MalformedReplies)
{
    const ByteString replies[] = {
        bytesOf({145, 0, 0, 0, 0, 0, 0}) + bytesOf("retains stored in file a", true),  // not 146
        bytesOf({146, 1, 0, 0, 0, 0, 0}) + bytesOf("retains stored in file a", true),  // byte 1 set
        bytesOf({146, 0, 0, 0, 0, 0, 0}),                                              // no text
        textReply("retains stored in file a", false),                                  // unterminated
    };
    for (const ByteString &reply : replies) {
        char szBuffer[16] = "sent";
        com.answer(reply);
        EXPECT_EQ(com.RetainSave(szBuffer, sizeof(szBuffer), nullptr, &lResult), 0);
        EXPECT_EQ(lResult, -1);
        EXPECT_STREQ(szBuffer, "sent");
    }
    com.fail(-6);
    char szBuffer[16] = "sent";
    EXPECT_EQ(com.RetainSave(szBuffer, sizeof(szBuffer), nullptr, &lResult), -6);
    EXPECT_EQ(lResult, -1);
}

TEST_P(V2Service, BootprojectReloadReplies)
{
    com.answer(textReply("reload of boot project done")).answer(textReply("done"))
        .answer(bytesOf({146, 3, 0, 0, 0, 0, 0}) + bytesOf("reload", true)).answer(textReply("reload", false))
        .fail(-2);
    // {result, *plResult}: confirmed; no "reload"; byte 1 set; unterminated; failed exchange.
    const long expected[][2] = {{0, 0}, {0, -1}, {0, -1}, {0, -1}, {-1, -1}};
    for (const auto &e : expected) {
        lResult = 4711;
        EXPECT_EQ(com.BootprojectReload(&lResult), e[0]);
        EXPECT_EQ(lResult, e[1]);
    }
}

TEST_P(V2Service, FileCodeReplies)
{
    com.answer(ok()).answer(w16(2)).answer(bytesOf({0})).fail(-5).noReply();
    const long results[][2] = {{0, 0}, {0, -1}, {0, -1}, {-1, -1}, {-1, -1}};
    for (const auto &r : results) {
        lResult = 4711;
        EXPECT_EQ(com.FileDelete("f", &lResult), r[0]);
        EXPECT_EQ(lResult, r[1]);
    }
    EXPECT_EQ(com.FileDelete(nullptr, &lResult), -517);
}

TEST_P(V2Service, DirectoryListing)
{
    com.answer(ok() + w16(72) + w16(3) + bytesOf({1}) + bytesOf("sub", true) + bytesOf({0}) +
               bytesOf("file.txt", true) + bytesOf({3}) + bytesOf("", true));
    CDirInfo *pdi = nullptr;
    ASSERT_EQ(com.ReadDirectory(&pdi, "/", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    ASSERT_NE(pdi, nullptr);
    std::unique_ptr<CDirInfo> listing(pdi);
    ASSERT_EQ(listing->GetNumOfEntries(), 3);
    char *pszEntry = nullptr;
    int bDirectory = -1;
    EXPECT_EQ(listing->GetEntry(&pszEntry, &bDirectory, 0), 1);
    EXPECT_STREQ(pszEntry, "sub");
    EXPECT_EQ(bDirectory, 1);
    EXPECT_EQ(listing->GetEntry(&pszEntry, &bDirectory, 1), 1);
    EXPECT_STREQ(pszEntry, "file.txt");
    EXPECT_EQ(bDirectory, 0);
    EXPECT_EQ(listing->GetEntry(&pszEntry, &bDirectory, 2), 1);
    EXPECT_STREQ(pszEntry, "");
    EXPECT_EQ(bDirectory, 1);

    // A refusal leaves the caller's pointer alone.
    com.answer(w16(1) + w16(0) + w16(0)).fail(-8);
    CDirInfo *pUntouched = reinterpret_cast<CDirInfo *>(0x1234);
    EXPECT_EQ(com.ReadDirectory(&pUntouched, "/", &lResult), 0);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(com.ReadDirectory(&pUntouched, "/", &lResult), -1);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(pUntouched, reinterpret_cast<CDirInfo *>(0x1234));
}

TEST_P(V2Service, DeviceVersions)
{
    com.answer(bytesOf({146, 0, 0, 0, 0, 0, 0}) +
               bytesOf("target\r\nrts version: 3.5.16\r\nOS version: Linux 6.1\r\n", true));
    EXPECT_EQ(com.ReadV2DevInfo(), 0);
    EXPECT_STREQ(com.m_DeviceInfo3.pszTargetCoreVersion, "3.5.16");
    EXPECT_STREQ(com.m_DeviceInfo3.pszTargetVersion, "Linux 6.1");

    // The last byte ends the text; a missing tag leaves its field.
    com.answer(bytesOf({146, 0, 0, 0, 0, 0, 0}) + bytesOf("OS version: Linux 6.2", false));
    EXPECT_EQ(com.ReadV2DevInfo(), 0);
    EXPECT_STREQ(com.m_DeviceInfo3.pszTargetCoreVersion, "3.5.16");
    EXPECT_STREQ(com.m_DeviceInfo3.pszTargetVersion, "Linux 6.");

    // Bytes 1 and 2 must be zero; a failed exchange fails.
    com.answer(bytesOf({146, 0, 1, 0, 0, 0, 0}) + bytesOf("OS version: X", true)).fail(-3);
    EXPECT_EQ(com.ReadV2DevInfo(), 0);
    EXPECT_STREQ(com.m_DeviceInfo3.pszTargetVersion, "Linux 6.");
    EXPECT_EQ(com.ReadV2DevInfo(), -1);
}

INSTANTIATE_TEST_SUITE_P(PLCComBase, V2Service, ::testing::Bool(), orderName);
INSTANTIATE_TEST_SUITE_P(PLCComBase, Retain, ::testing::Bool(), orderName);

// ---- hostile replies ----

TEST_P(V2Service, HostileDirectoryReplies)
{
    const ByteString replies[] = {
        ok() + w16(72) + w16(3) + bytesOf({0}) + bytesOf("a", true) + bytesOf({0}) + bytesOf("b", true),
        ok() + w16(72) + w16(1) + bytesOf({0}) + bytesOf("unterminated"),
        ok() + w16(72) + w16(1),
        ok() + w16(72),
    };
    for (const ByteString &reply : replies) {
        com.answer(reply);
        CDirInfo *pdi = reinterpret_cast<CDirInfo *>(0x1234);
        lResult = 4711;
        EXPECT_EQ(com.ReadDirectory(&pdi, nullptr, &lResult), 0);
        EXPECT_EQ(lResult, -1);
        EXPECT_EQ(pdi, reinterpret_cast<CDirInfo *>(0x1234));
    }
}

TEST_P(V2Service, HostileProjectTexts)
{
    com.answer(ok() + w32(1) + w32(2) + bytesOf("Line_1", true) + bytesOf("Title", true) + bytesOf("unterminated"));
    ProjectInfoTag *pPrj = reinterpret_cast<ProjectInfoTag *>(0x1234);
    EXPECT_EQ(com.GetPrjInfo(&pPrj), -1);
    EXPECT_EQ(pPrj, nullptr);
}

TEST_P(V2Service, UploadWithALengthBeyondTheReplyKeepsTheBlocksReceived)
{
    const ByteString first = pattern(1000, 1);
    com.answer(ok() + w16(1) + w16(1000) + first).answer(ok() + w16(0) + w16(500) + pattern(20));
    const std::string host = dir.file("hostile.bin");
    EXPECT_EQ(com.UploadFile("plc.bin", host.c_str(), &lResult, false), 0);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(readFile(host), first);
}

TEST_P(V2Service, UploadOfEndlessEmptyContinueRoundsStops)
{
    for (int i = 0; i < 1000; i++)
        com.answer(ok() + w16(1) + w16(0));
    const std::string host = dir.file("endless.bin");
    EXPECT_EQ(com.UploadFile("plc.bin", host.c_str(), &lResult, false), 0);
    EXPECT_EQ(lResult, -1);
    EXPECT_LT(com.requests.size(), 20u);
    EXPECT_TRUE(readFile(host).empty());
    // Empty rounds between data rounds do not count against the controller.
    ScriptedCom slow(GetParam());
    ByteString expected;
    for (int i = 0; i < 30; i++) {
        slow.answer(ok() + w16(1) + w16(0));
        slow.answer(ok() + w16(i < 29 ? 1 : 0) + w16(10) + pattern(10, static_cast<unsigned>(i)));
        expected = expected + pattern(10, static_cast<unsigned>(i));
    }
    EXPECT_EQ(slow.UploadFile("plc.bin", host.c_str(), &lResult, false), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(readFile(host), expected);
}

// Blocks of a byte count like empty ones, and a cancel ends an upload at its next round (the
// blocks received stay in the file).
TEST_P(V2Service, UploadOfSliversOrACancelledOneStops)
{
    for (int i = 0; i < 1000; i++)
        com.answer(ok() + w16(1) + w16(1) + pattern(1, static_cast<unsigned>(i)));
    const std::string host = dir.file("slivers.bin");
    EXPECT_EQ(com.UploadFile("plc.bin", host.c_str(), &lResult, false), 0);
    EXPECT_EQ(lResult, -1);
    EXPECT_LT(com.requests.size(), 20u);

    ScriptedCom cancelled(GetParam());
    cancelled.answer(ok() + w16(1) + w16(1000) + pattern(1000, 0));  // more would follow
    cancelled.CancelTransfers();
    EXPECT_EQ(cancelled.UploadFile("plc.bin", host.c_str(), &lResult, false), 0);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(cancelled.requests.size(), 1u);
    EXPECT_EQ(readFile(host), pattern(1000, 0));
    // Resumed, the next upload runs to its end.
    cancelled.ResumeTransfers();
    cancelled.answer(ok() + w16(0) + w16(10) + pattern(10, 1));
    EXPECT_EQ(cancelled.UploadFile("plc.bin", host.c_str(), &lResult, false), 0);
    EXPECT_EQ(lResult, 0);
}

// ---- file transfers ----

TEST_P(V2Service, DownloadMovesTheFileByteIdentical)
{
    const ByteString data = pattern(3456, 3);
    const std::string host = hostFile("src.bin", data);
    for (int i = 0; i < 5; i++)
        com.answer(ok());
    // Without a controller name the host name is used.
    EXPECT_EQ(com.DownloadFile(host.c_str(), nullptr, &lResult, true), 0);
    EXPECT_EQ(lResult, 0);
    ASSERT_EQ(com.requests.size(), 5u);
    const size_t field = (host.size() + 2) & ~static_cast<size_t>(1);
    ByteString received(com.requests[0].begin() + 6 + static_cast<long>(field), com.requests[0].end());
    for (size_t i = 1; i + 1 < com.requests.size(); i++)
        received = received + ByteString(com.requests[i].begin() + 4, com.requests[i].end());
    EXPECT_EQ(received, data);
    EXPECT_EQ(com.requests[4], bytesOf({67}) + bytesOf(host, true) + w32(4) + w32([&] {
                                   uint32_t sum = 0;
                                   for (unsigned char by : data)
                                       sum += by;
                                   return sum;
                               }()));
}

TEST_P(V2Service, UploadMovesTheFileByteIdentical)
{
    const ByteString data = pattern(2345, 9);
    com.answer(ok() + w16(1) + w16(1000) + ByteString(data.begin(), data.begin() + 1000))
        .answer(ok() + w16(1) + w16(1000) + ByteString(data.begin() + 1000, data.begin() + 2000))
        .answer(ok() + w16(0) + w16(345) + ByteString(data.begin() + 2000, data.end()));
    const std::string host = dir.file("dst.bin");
    EXPECT_EQ(com.UploadFile("plc.bin", host.c_str(), &lResult, true), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(readFile(host), data);
    ASSERT_EQ(com.requests.size(), 3u);
    EXPECT_EQ(com.requests[1], bytesOf({50, 0}));
    EXPECT_EQ(com.requests[2], bytesOf({50, 0}));
}

TEST_P(V2Service, RefusedBlocks)
{
    const ByteString data = pattern(2500, 5);
    const std::string src = hostFile("src.bin", data);
    // A refused second download block: no done message, the host file untouched.
    com.answer(ok()).answer(w16(1));
    EXPECT_EQ(com.DownloadFile(src.c_str(), "plc.bin", &lResult, false), 0);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(com.requests.size(), 2u);
    EXPECT_EQ(readFile(src), data);
    // A first block refused with another code than 0 or 1000.
    com.answer(w16(999));
    EXPECT_EQ(com.DownloadFile(src.c_str(), "plc.bin", &lResult, false), 0);
    EXPECT_EQ(lResult, -1);
    // A failed exchange is the result too.
    com.answer(ok()).fail(-12);
    EXPECT_EQ(com.DownloadFile(src.c_str(), "plc.bin", &lResult, false), -12);
    EXPECT_EQ(lResult, -12);

    // A refused second upload block: the host file keeps the first one.
    const std::string dst = dir.file("dst.bin");
    com.answer(ok() + w16(1) + w16(1000) + ByteString(data.begin(), data.begin() + 1000))
        .answer(w16(4) + w16(0) + w16(0));
    EXPECT_EQ(com.UploadFile("plc.bin", dst.c_str(), &lResult, false), 0);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(readFile(dst), ByteString(data.begin(), data.begin() + 1000));
}

TEST_P(V2Service, TransferHostFileProblems)
{
    EXPECT_EQ(com.DownloadFile(dir.file("missing").c_str(), "p", &lResult, false), 0);
    EXPECT_EQ(lResult, -401);
    const std::string empty = hostFile("empty.bin", ByteString());
    EXPECT_EQ(com.DownloadFile(empty.c_str(), "p", &lResult, false), 0);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(com.UploadFile("p", (dir.path() + "/no/such/folder/").c_str(), &lResult, false), 0);
    EXPECT_EQ(lResult, -401);
    EXPECT_TRUE(com.requests.empty());
}

// ---- IEC addresses ----

TEST(V2SymbolAddress, FromAreaSizeAndOffset)
{
    ScriptedCom com;
    PlcSymbolDesc symbols[4];
    symbols[0].usRefId = 1;
    symbols[0].ulSize = 0;
    symbols[0].ulOffset = 35;
    symbols[1].usRefId = 2;
    symbols[1].ulSize = 2;
    symbols[1].ulOffset = 20;
    symbols[2].usRefId = 0;
    symbols[2].ulSize = 8;
    symbols[3].usRefId = 0;
    symbols[3].ulSize = 4;
    symbols[3].ulOffset = 4000;
    com.m_pSymbols = symbols;
    com.m_ulSymbols = 4;
    char sz[16];
    EXPECT_EQ(com.GetSymbolAddress(0, sz, sizeof(sz)), 0);
    EXPECT_STREQ(sz, "%IX2.3");
    EXPECT_EQ(com.GetSymbolAddress(1, sz, sizeof(sz)), 0);
    EXPECT_STREQ(sz, "%QW10");
    EXPECT_EQ(com.GetSymbolAddress(2, sz, sizeof(sz)), 0);
    EXPECT_STREQ(sz, "");
    // Cut to the buffer.
    char szShort[5] = "xxxx";
    EXPECT_EQ(com.GetSymbolAddress(3, szShort, sizeof(szShort)), 0);
    EXPECT_STREQ(szShort, "%MD1");
    EXPECT_EQ(com.GetSymbolAddress(4, sz, sizeof(sz)), -517);
    EXPECT_EQ(com.GetSymbolAddress(0, nullptr, 8), -517);
    EXPECT_EQ(com.GetSymbolAddress(0, sz, 0), -517);
    com.m_pSymbols = nullptr;
    com.m_ulSymbols = 0;
}

} // namespace
