// HandlerRuntime.h: handlers over the real embedded runtime with every listed component, a
// settings file of their own and the log captured. Each test ends with the runtime shut down
// completely, so the next one starts it again from scratch.
#pragma once

#include <CmpDIVAdizore.h>
#include <DIVAdizore.h>

#include "rtstest/CryptoTestKit.h"
#include "rtstest/LogCapture.h"
#include "rtstest/ManualClock.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace plchtest {

// Reaches the handler's protected fields, as a subclass of the handler may.
class HandlerProbe : public CDIVAdizore
{
public:
    using CDIVAdizore::CDIVAdizore;
    // The worker threads call the handler's virtual operations: they end before this part of
    // the object goes, as they must before any derived handler's destructor finishes.
    ~HandlerProbe() override { EndWorkerThreads(); }
    RTS_HANDLE &semConnect() { return m_hsemConnect; }
    CDIVAdizoreCallback *&scanCallback() { return m_pPlcFoundCallback; }
    CComObjectPointer &comObject() { return m_pplccom; }
    PlcConfig *config() { return m_pPlcConfig; }
    int32_t deletesLogger() const { return m_bDeleteLogger; }
    int32_t &keepAliveSkip() { return m_iKeepAliveSkip; }
    uint32_t &keepAliveSleepTime() { return m_ulKeepAliveSleepTime; }
    PlcDeviceDesc *device() { return m_pDeviceDesc; }
};

// Holds the thread that logs the line of format holdAt() (once armed) until the thread is
// asked to end, letGo() says so or 10 s pass: a seam for a worker thread's window between its
// last look at the state and its end, whose log line lies in it. Bounded, so that a fault
// shows as a failure, not as a hang.
class LogLineHolding : public HandlerProbe
{
public:
    using HandlerProbe::HandlerProbe;
    long AddLogEntry(int32_t iClassId, RTS_RESULT iErrorId, const char *pszFormat, ...) override
        __attribute__((format(printf, 4, 5)))
    {
        char szText[256];
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(szText, sizeof(szText), pszFormat, args);
        va_end(args);
        seen(pszFormat);
        const char *at = holdAt();
        if (at && std::strcmp(pszFormat, at) == 0 && armed.exchange(false))
            hold();
        return HandlerProbe::AddLogEntry(iClassId, iErrorId, "%s", szText);
    }
    std::atomic<bool> armed{false};
    std::atomic<bool> held{false};

protected:
    // Not pure: worker threads may still log while a derived probe goes.
    virtual const char *holdAt() const { return nullptr; }
    // Every line's format, before any hold.
    virtual void seen(const char * /*format*/) {}
    // Asked when the hold begins: what ends it early, besides the thread's end.
    virtual std::function<bool()> letGo() { return [] { return false; }; }

private:
    void hold()
    {
        RTS_HANDLE hTask = RTS_INVALID_HANDLE;
        SYS_TASK_INFO *pInfo = nullptr;
        if (SysTaskGetCurrent(&hTask) != ERR_OK || SysTaskGetInfo(hTask, &pInfo) != ERR_OK)
            return;
        const std::function<bool()> done = letGo();
        held = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!__atomic_load_n(&pInfo->TP.bExit, __ATOMIC_ACQUIRE) && !done() &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HandlerRuntime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The entropy seam first: the cryptography component starts with the others.
        SysCryptoOsSetCalls(&cryptotest::kPool);
        SysCryptoOsSetDefaultSource(dir.file("hwrng").c_str());
        settings = rtstest::IniWriter()
                       .section("SysCrypto")
                       .section("SysFile")
                       .key("PlaceholderFilePath.1", dir.file("pki") + ", $.pki$")
                       .writeTo(dir, "DIVAdizore.ini");
    }
    void TearDown() override
    {
        // A result alone does not say which step failed; the handler's log does.
        if (HasFailure())
            showLogTail();
        ExitComponentsFinal();
        PLCHSetIdleTaskFunction(nullptr);
        SysCryptoOsSetCalls(nullptr);
        SysCryptoOsSetDefaultSource(nullptr);
        EXPECT_FALSE(log.contains("Pool leak"));
    }

    // The settings file is named anew before each handler: a start that ends the runtime
    // forgets it.
    std::unique_ptr<HandlerProbe> handler()
    {
        SetSettingsFileName(settings.c_str());
        return std::make_unique<HandlerProbe>(nullptr);
    }
    // A handler with logging on for the filter's classes, named as given.
    std::unique_ptr<HandlerProbe> loggingHandler(const char *name, uint32_t filter = 0xFFFFFFFFu)
    {
        PlcConfig config;
        config.pszName = UtlStrDup(name);
        config.bLogToFile = 1;
        config.ulLogFilter = filter;
        SetSettingsFileName(settings.c_str());
        return std::make_unique<HandlerProbe>(&config, nullptr, nullptr);
    }

    // Runs the action in a thread of its own while the clock moves on by stepMs at a time;
    // answers how far it moved. The action must not end before quietMs have passed.
    uint64_t whileClockMoves(rtstest::ManualClock &clock, uint64_t stepMs, uint64_t quietMs,
                             const std::function<void()> &action)
    {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            action();
            done = true;
        });
        uint64_t advanced = 0;
        while (!done) {
            if (advanced < quietMs) {
                EXPECT_FALSE(done) << "ended after " << advanced << " ms";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            clock.advanceMs(stepMs);
            advanced += stepMs;
        }
        worker.join();
        return advanced;
    }

    // The last log lines on stderr, which ctest keeps with a failure's output: the runtime's
    // entries, then each log file in the test's folder, as a handler writes to a logger of
    // its own, which the capture does not see.
    void showLogTail(size_t n = 300)
    {
        const auto tail = [n](const std::string &what, const std::vector<std::string> &lines) {
            std::fprintf(stderr, "--- the last %zu of %zu %s ---\n", std::min(n, lines.size()), lines.size(),
                         what.c_str());
            for (size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); i++)
                std::fprintf(stderr, "%s\n", lines[i].c_str());
        };
        std::vector<std::string> captured;
        for (const rtstest::LogLine &line : log.lines())
            captured.push_back(line.text);
        tail("log lines", captured);
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path(), ec)) {
            if (entry.path().extension() != ".log")
                continue;
            std::vector<std::string> text;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);)
                text.push_back(line);
            tail("lines of " + entry.path().filename().string(), text);
        }
        std::fflush(stderr);
    }

    rtstest::LogCapture log;
    rtstest::TempDir dir;
    std::string settings;
};

} // namespace plchtest
