// The V2 services when memory runs out: every allocation the handler's code asks for without
// exceptions fails in turn, one per run, until a run gets through. Each failure must give its
// result for "no memory", leave no host file open and, under LeakSanitizer, leak nothing.
//
// This binary replaces the global allocation functions (over malloc, so the sanitizers still see
// every block); only the nothrow forms can be told to fail.
#include "ReplacedAllocation.h"
#include "ScriptedCom.h"

#include <rtstest/TempDir.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

namespace {

std::atomic<long> g_failAt{-1};  // which nothrow allocation fails; -1: none
std::atomic<long> g_nothrowCount{0};

} // namespace

bool NothrowFails() noexcept
{
    const long failAt = g_failAt.load();
    return g_nothrowCount.fetch_add(1) == failAt && failAt >= 0;
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

namespace {

using plchtest::ByteString;
using plchtest::bytesOf;
using plchtest::ScriptedCom;
using plchtest::operator+;

constexpr long kNoMemory = -518;

int OpenFiles()
{
    int n = 0;
    if (DIR *pDir = opendir("/proc/self/fd")) {
        while (readdir(pDir) != nullptr)
            n++;
        closedir(pDir);
    }
    return n;
}

ByteString Pattern(size_t n)
{
    ByteString b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = static_cast<unsigned char>(i * 7 + 3);
    return b;
}

struct Outcome
{
    long result;
    long lResult;
};

struct AllocationCase
{
    const char *name;
    // Scripts the controller and runs the operation once.
    std::function<Outcome(ScriptedCom &, rtstest::TempDir &)> run;
    // What a run with a failed allocation may answer.
    std::function<bool(const Outcome &)> failedWell;
};

bool NoMemoryThroughResult(const Outcome &o)
{
    return o.lResult == kNoMemory && (o.result == 0 || o.result == -1);
}

const ByteString kOk = bytesOf({0, 0});
ByteString Text(const std::string &answer)
{
    return bytesOf({146, 0, 0, 0, 0, 0, 0}) + bytesOf(answer, true);
}

const AllocationCase kCases[] = {
    {"Download",
     [](ScriptedCom &com, rtstest::TempDir &dir) {
         const ByteString data = Pattern(2500);
         const std::string host = dir.write("src.bin", std::string(data.begin(), data.end()));
         com.answer(kOk).answer(kOk).answer(kOk).answer(kOk);
         long lResult = 4711;
         const long result = com.DownloadFile(host.c_str(), "plc.bin", &lResult, false);
         return Outcome{result, lResult};
     },
     NoMemoryThroughResult},
    {"Upload",
     [](ScriptedCom &com, rtstest::TempDir &dir) {
         const ByteString data = Pattern(1000);
         com.answer(kOk + bytesOf({1, 0}) + bytesOf({0xE8, 0x03}) + data).answer(kOk + bytesOf({0, 0, 3, 0, 1, 2, 3}));
         long lResult = 4711;
         const long result = com.UploadFile("plc.bin", dir.file("dst.bin").c_str(), &lResult, false);
         return Outcome{result, lResult};
     },
     NoMemoryThroughResult},
    {"Directory",
     [](ScriptedCom &com, rtstest::TempDir &) {
         com.answer(kOk + bytesOf({72, 0, 3, 0, 1}) + bytesOf("sub", true) + bytesOf({0}) + bytesOf("a.txt", true) +
                    bytesOf({0}) + bytesOf("b.txt", true));
         CDirInfo *pdi = nullptr;
         long lResult = 4711;
         const long result = com.ReadDirectory(&pdi, "/", &lResult);
         if (result == 0 && lResult == 0) {
             EXPECT_EQ(pdi->GetNumOfEntries(), 3);
             delete pdi;
         } else {
             EXPECT_EQ(pdi, nullptr);
         }
         return Outcome{result, lResult};
     },
     NoMemoryThroughResult},
    {"RenameAndDelete",
     [](ScriptedCom &com, rtstest::TempDir &) {
         com.answer(kOk).answer(kOk);
         long lRename = 4711, lDelete = 4711;
         const long rename = com.FileRename("a", "b", &lRename);
         if (rename != 0 || lRename != 0)
             return Outcome{rename, lRename};
         const long result = com.FileDelete("b", &lDelete);
         return Outcome{result, lDelete};
     },
     NoMemoryThroughResult},
    {"RetainsAndReload",
     [](ScriptedCom &com, rtstest::TempDir &) {
         com.answer(Text("retains stored in file a.ret")).answer(Text("reload done"));
         char szFile[32] = "a.ret";
         long lResult = 4711;
         long result = com.RetainSave(szFile, sizeof(szFile), nullptr, &lResult);
         if (result != 0 || lResult != 0)
             return Outcome{result, lResult};
         lResult = 4711;
         result = com.BootprojectReload(&lResult);
         return Outcome{result, lResult};
     },
     NoMemoryThroughResult},
    {"ProjectInformation",
     [](ScriptedCom &com, rtstest::TempDir &) {
         com.answer(kOk + bytesOf({1, 0, 0, 0, 2, 0, 0, 0}) + bytesOf("Line", true) + bytesOf("T", true) +
                    bytesOf("1.0", true) + bytesOf("Me", true) + bytesOf("D", true));
         ProjectInfoTag *pPrj = reinterpret_cast<ProjectInfoTag *>(0x1234);
         const long result = com.GetPrjInfo(&pPrj);
         if (result == 0) {
             EXPECT_NE(pPrj, nullptr);
             EXPECT_STREQ(pPrj->pszDescription, "D");
         } else {
             EXPECT_EQ(pPrj, nullptr);
         }
         return Outcome{result, result};
     },
     [](const Outcome &o) { return o.result == kNoMemory; }},
    {"DeviceVersions",
     [](ScriptedCom &com, rtstest::TempDir &) {
         com.answer(Text("rts version: 3.5\r\nOS version: Linux\r\n"));
         const long result = com.ReadV2DevInfo();
         return Outcome{result, result};
     },
     // A version text without memory is logged as unknown and the call still succeeds.
     [](const Outcome &o) { return o.result == kNoMemory || o.result == 0; }},
};

class V2Allocation : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(V2Allocation, EachFailureIsNoMemoryAndLeavesNothingBehind)
{
    rtstest::TempDir dir;
    const int files = OpenFiles();
    long failures = 0;
    for (long failAt = 0;; failAt++) {
        SCOPED_TRACE("allocation " + std::to_string(failAt));
        ASSERT_LT(failAt, 100) << "no run got through";
        Outcome outcome{};
        long asked = 0;
        {
            ScriptedCom com;
            g_nothrowCount = 0;
            g_failAt = failAt;
            outcome = GetParam().run(com, dir);
            asked = g_nothrowCount.load();
            g_failAt = -1;
        }
        EXPECT_EQ(OpenFiles(), files);
        if (asked <= failAt) {
            // Nothing failed: the run got through.
            EXPECT_EQ(outcome.result, 0);
            EXPECT_EQ(outcome.lResult, 0);
            break;
        }
        failures++;
        EXPECT_TRUE(GetParam().failedWell(outcome)) << outcome.result << " " << outcome.lResult;
    }
    EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(PLCComBase, V2Allocation, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
