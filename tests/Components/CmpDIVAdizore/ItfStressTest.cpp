// The exported interface under load from several threads while the controller simulator (a
// child process on loopback) is killed and started again with a project whose variables
// changed their sizes. Threads connect and disconnect, switch logging and log files, apply a
// shortcut and the configuration, and define, read, hold, enable and delete cyclic and
// synchronous lists. No thread may hang (a watchdog ends the process), the sanitizers must
// stay silent, and once the handler is gone no thread of it is left.
//
// Two more threads share one list: one defines and deletes it while the other reads it under
// its variable access and disconnects now and then while holding that access.
//
// Connects are synchronous, asynchronous, and synchronous beside the reconnect thread an
// asynchronous one left; a second handler, made anew each time, connects synchronously beside
// its reconnect thread while another thread disconnects or ends it.
//
// QV_STRESS_SECONDS sets the length (20 s by default, as CI runs it; longer by hand).
#include <EasyDIVAdizore.h>
#include <PLCComARTI3.h>
#include <PLCComFactory.h>
#define DIVADIZORE_ITF_HANDLER_TYPES 1
#include <DIVAdizoreItf.h>

#include "HandlerRuntime.h"
#include "Watchdog.h"

#include <qvtest/countedwait.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using plchtest::HandlerRuntime;

int threadCount()
{
    int n = 0;
    DIR *d = opendir("/proc/self/task");
    if (d == nullptr)
        return -1;
    while (dirent *e = readdir(d))
        n += e->d_name[0] != '.' ? 1 : 0;
    closedir(d);
    return n;
}

using qvtest::eventually;
using qvtest::ProcessStop;
using qvtest::returnsWithin;

// Whether the thread of this process with the id sleeps (in a wait, not running): its state
// follows its name's closing parenthesis.
bool asleep(long tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

// A stop of the whole process counts against no wait: the handler, stopped along with it,
// finds its deadline passed and needs its own time after the stop to act (as a keep-alive whose
// period ran out sends its exchange and waits for the answer's time-out then).
TEST(Eventually, DoesNotCountTheTimeItsProcessDidNotRun)
{
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    std::atomic<bool> stopping{false};
    std::atomic<bool> acted{false};
    std::thread handler([&] {
        while (!stopping.load())
            std::this_thread::sleep_for(milliseconds(1));
        std::this_thread::sleep_for(milliseconds(200));  // its deadline, within the stop
        std::this_thread::sleep_for(milliseconds(300));  // what it does then
        acted = true;
    });
    const ProcessStop stop(2000);
    const auto start = steady_clock::now();
    int looks = 0;
    const bool held = eventually(
        [&] {
            if (++looks == 10) {
                stopping = true;
                stop.now();
            }
            return acted.load();
        },
        1000);
    const auto took = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count();
    handler.join();
    EXPECT_TRUE(held) << "the wait ran out " << took << " ms after it began, " << looks << " looks";
    EXPECT_GE(took, 2000) << "the process was not stopped";
}

int stressSeconds()
{
    const char *psz = std::getenv("QV_STRESS_SECONDS");
    const int n = psz != nullptr ? std::atoi(psz) : 0;
    return n > 0 ? n : 20;
}

// The simulator program on a loopback port; the port stays the same over restarts.
class Simulator
{
public:
    ~Simulator() { kill(); }
    bool start(const std::string &script)
    {
        for (int attempt = 0; attempt < 50; attempt++) {
            if (startOnce(script))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the port is being let go
        }
        return false;
    }
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    unsigned port() const { return m_port.load(); }
    bool running() const { return m_pid > 0; }
    // Stopped, not killed: its connections stay open and nothing answers on them.
    void pause() { ::kill(m_pid, SIGSTOP); }
    void resume() { ::kill(m_pid, SIGCONT); }

private:
    bool startOnce(const std::string &script)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string port = std::to_string(m_port.load());
        const std::string parent = std::to_string(static_cast<long>(getpid()));
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            execl(QV_CTLSIM, QV_CTLSIM, "--port", port.c_str(), "--parent-pid", parent.c_str(), "--script",
                  script.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        FILE *out = fdopen(fds[0], "r");
        char line[128] = "";
        unsigned got = 0;
        const bool ok = out != nullptr && std::fgets(line, sizeof(line), out) != nullptr &&
                        std::sscanf(line, "READY 127.0.0.1:%u", &got) == 1;
        if (out != nullptr)
            std::fclose(out);
        if (!ok) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return false;
        }
        m_pid = pid;
        m_port = got;
        return true;
    }
    pid_t m_pid = -1;
    std::atomic<unsigned> m_port{0};
};

// The records of a handler of the direct kind to the simulator at a port.
struct Records
{
    explicit Records(unsigned port)
    {
        const char *names[5] = {"IpAddress", "Port", "DontLoadSymbolsFromPlc", "User", "Password"};
        const char *texts[5] = {"127.0.0.1", nullptr, nullptr, "admin", "secret"};
        const uint32_t numbers[5] = {0, port, 1, 0, 0};
        device.ulNumParams = 5;
        device.ppd = new PlcParameterDesc[5]();
        for (int i = 0; i < 5; i++) {
            device.ppd[i].pszName = UtlStrDup(names[i]);
            device.ppd[i].pParameter = new PlcParameter{texts[i] != nullptr ? PLC_PT_STRING : PLC_PT_ULONG, {}};
            if (texts[i] != nullptr)
                device.ppd[i].pParameter->Value.psz = UtlStrDup(texts[i]);
            else
                device.ppd[i].pParameter->Value.dw = numbers[i];
        }
        config.pszName = UtlStrDup("Sim");
        config.it = IT_ARTI3;
        config.bActive = 1;
        config.bLogin = 1;
        config.bLogToFile = 1;
        config.ulTimeout = 1000;
        config.ulNumTries = 1;
        config.ulReconnectTime = 1000;
        config.ulWaitTime = 0;
        config.ulLogFilter = 0xFFFFFFFFu;
    }
    ~Records() { UtlDeletePlcDeviceDesc(&device); }
    Records(const Records &) = delete;
    Records &operator=(const Records &) = delete;
    PlcDeviceDesc device;
    PlcConfig config;
};

// Ends a handler the test made when the test ends, also when an assertion ends it early: what
// the handler holds would otherwise be reported as leaks beside the failure.
class Ending
{
public:
    explicit Ending(RTS_UINTPTR h) : m_h(h) {}
    ~Ending()
    {
        if (m_h != 0)
            DIVAdizoreExit(m_h);
    }
    Ending(const Ending &) = delete;
    Ending &operator=(const Ending &) = delete;
    // Ends it now.
    RTS_I32 exit()
    {
        const RTS_UINTPTR h = m_h;
        m_h = 0;
        return DIVAdizoreExit(h);
    }

private:
    RTS_UINTPTR m_h;
};

RTS_I32 Count(RTS_UINTPTR, HCYCLIST, void *pCstData)
{
    static_cast<std::atomic<int> *>(pCstData)->fetch_add(1);
    return 0;
}

// The seam around the channel of every direct V3 object the handlers make here: a hook before
// and after each Open (in the thread that opens), and the channels open. Offline, an Open
// fails at once, as the name service would after its 10 s when no controller answers.
enum class OpenStep { Before, After };

class ChannelSeam
{
public:
    using Hook = std::function<void(OpenStep, long lResult)>;
    void set(Hook hook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hook = std::move(hook);
    }
    void call(OpenStep step, long lResult)
    {
        Hook hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            hook = m_hook;
        }
        if (hook)
            hook(step, lResult);
    }
    std::atomic<bool> offline{false};
    std::atomic<int> open{0};
    // Opens of an object whose channel was open already.
    std::atomic<int> reopened{0};

private:
    std::mutex m_mutex;
    Hook m_hook;
};

ChannelSeam s_channels;
// Set in a thread whose opens a hook looks for.
thread_local bool t_bMarksItsOpen = false;

class SeamArti3 : public CPLCComARTI3
{
public:
    using CPLCComARTI3::CPLCComARTI3;
    long Open() override
    {
        s_channels.call(OpenStep::Before, 0);
        const long lResult = s_channels.offline ? -1 : CPLCComARTI3::Open();
        s_channels.call(OpenStep::After, lResult);
        if (lResult == 0) {
            if (m_bOpen.exchange(true))
                s_channels.reopened++;
            else
                s_channels.open++;
        }
        return lResult;
    }
    long Close() override
    {
        if (m_bOpen.exchange(false))
            s_channels.open--;
        return CPLCComARTI3::Close();
    }

private:
    std::atomic<bool> m_bOpen{false};
};

// As the handler makes the kind, with the seam around it.
CPLCComBase *CreateSeamArti3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *pHandler)
{
    if (pHandler == nullptr)
        return new (std::nothrow) SeamArti3(pConfig, pDevice, nullptr, nullptr, nullptr, nullptr, hLogger);
    return new (std::nothrow) SeamArti3(pConfig, pDevice, CDIVAdizore::VerifyCallback3, pHandler,
                                        CDIVAdizore::RequestCredentialsCallback3, pHandler, hLogger);
}

class ItfStress : public HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        previousCreator = PLCHSetComCreator(IT_ARTI3, CreateSeamArti3);
        s_channels.set(nullptr);
        s_channels.offline = false;
        s_channels.open = 0;
        s_channels.reopened = 0;
        // Two projects: the second has a shorter a and a longer b.
        scripts[0] = writeScript("small.txt", "variable App.a 8 01000000\nvariable App.b 8 02000000\n");
        scripts[1] = writeScript("large.txt", "variable App.a 8 0300\nvariable App.b 8 0400000000000000\n");
    }
    std::string writeScript(const char *name, const char *variables)
    {
        const std::string path = dir.file(name);
        std::ofstream(path) << "auth-type 2\nuser admin secret\nsymbol-root App\n" << variables;
        return path;
    }
    // Runs the body over and over until the deadline, and past it until the run has covered
    // what it must (at most until lastDeadline); each thread has its own random numbers.
    std::thread worker(unsigned seed, std::function<void(std::mt19937 &)> body)
    {
        return std::thread([this, seed, body] {
            std::mt19937 random(seed);
            while (goesOn()) {
                body(random);
                iterations++;
            }
        });
    }
    bool goesOn() const
    {
        const auto now = std::chrono::steady_clock::now();
        return now < deadline || (now < lastDeadline && covered && !covered());
    }
    static void pause(std::mt19937 &random, int fromMs, int toMs)
    {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(fromMs, toMs)(random)));
    }

    void TearDown() override
    {
        s_channels.set(nullptr);
        PLCHSetComCreator(IT_ARTI3, previousCreator);
        HandlerRuntime::TearDown();
    }

    std::string scripts[2];
    std::chrono::steady_clock::time_point deadline, lastDeadline;
    std::function<bool()> covered;
    std::atomic<long> iterations{0};
    PFPLCCOMCREATOR previousCreator = nullptr;
};

TEST_F(ItfStress, ManyThreadsWhileTheControllerComesAndGoes)
{
    const int seconds = stressSeconds();
    Watchdog watchdog("the stress run", seconds + 180, [this] { showLogTail(); });
    const int threadsBefore = threadCount();

    Simulator sim;
    ASSERT_TRUE(sim.start(scripts[0]));
    Records records(sim.port());
    SetSettingsFileName(settings.c_str());
    const std::string logA = dir.file("a.log"), logB = dir.file("b.log");
    const RTS_UINTPTR h = DIVAdizoreInit(&records.config, &records.device, logA.c_str());
    ASSERT_NE(h, 0u);
    Ending ending(h);
    ASSERT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1), 0);

    const auto begun = std::chrono::steady_clock::now();
    deadline = begun + std::chrono::seconds(seconds);
    std::atomic<int> updates{0}, changes{0}, restarts{0}, listsDefined{0}, reads{0};
    // Its time is not enough by itself: the handler must have been running for a list to be
    // defined, and under ThreadSanitizer on two busy cores a run of 20 s once defined none
    // (3 in a passing run). So it goes on until the controller has come back and a list was
    // defined, a minute more at most, after which the checks below fail as before.
    covered = [&] { return restarts.load() > 0 && listsDefined.load() > 0; };
    lastDeadline = deadline + std::chrono::seconds(60);
    std::vector<std::thread> threads;
    // The controller: killed, and started again with the other project.
    threads.push_back(worker(1, [&](std::mt19937 &random) {
        pause(random, 300, 1500);
        sim.kill();
        pause(random, 0, 300);
        if (sim.start(scripts[(restarts.fetch_add(1) + 1) % 2]))
            return;
        ADD_FAILURE() << "the simulator did not start again";
    }));
    // A shortcut carries no credentials, so the controller refuses its login (55), and an
    // asynchronous connect does not try again after that; a synchronous one does, as a client
    // told so would, once the configuration with the credentials is back.
    std::atomic<long> lastConnect{0};
    std::atomic<int> besideThread{0}, connects{0};
    threads.push_back(worker(2, [&](std::mt19937 &random) {
        const long last = lastConnect.load();
        if (last == 55 || last == 57) {
            lastConnect = DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1);
            connects++;
        } else {
            const unsigned pick = random() % 6;
            switch (pick) {
            case 0: DIVAdizoreDisconnect(h); break;
            case 1: lastConnect = DIVAdizoreConnect(h, 0xFFFFFFFEu, 0, 1); break;
            case 2:
                // A synchronous connect beside the reconnect thread an asynchronous one left.
                DIVAdizoreConnect(h, 0xFFFFFFFEu, 0, 1);
                pause(random, 0, 1500);
                lastConnect = DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1);
                besideThread++;
                connects++;
                break;
            case 3: lastConnect = DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1); break;
            default: lastConnect = DIVAdizoreConnect(h, 0, 0, 1); break;
            }
            connects += pick != 0 ? 1 : 0;
        }
        pause(random, 50, 400);
    }));
    // A second handler: a synchronous connect beside the reconnect thread of an asynchronous
    // one, and another thread disconnects or ends the handler once that connect opens (it then
    // holds the connect semaphore, which the disconnect and the exit wait for).
    Records records2(sim.port());
    const std::string log2 = dir.file("second.log");
    std::atomic<int> disconnectsDuring{0}, exitsDuring{0};
    std::atomic<bool> connectorOpens{false};
    s_channels.set([&connectorOpens](OpenStep step, long) {
        if (step == OpenStep::Before && t_bMarksItsOpen)
            connectorOpens = true;
    });
    threads.push_back(worker(5, [&](std::mt19937 &random) {
        const RTS_UINTPTR h2 = DIVAdizoreInit(&records2.config, &records2.device, log2.c_str());
        if (h2 == 0) {
            ADD_FAILURE() << "no second handler";
            return;
        }
        DIVAdizoreConnect(h2, 0xFFFFFFFEu, 0, 1);
        connects += 2;  // and the synchronous one below
        pause(random, 0, 1500);
        connectorOpens = false;
        std::atomic<bool> returned{false};
        std::thread connector([&] {
            t_bMarksItsOpen = true;
            DIVAdizoreConnect(h2, 0xFFFFFFFFu, 0, 1);
            returned = true;
        });
        while (!connectorOpens && !returned)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pause(random, 0, 20);
        const bool bExit = random() % 2 == 0;
        const bool bDuring = !returned;
        if (bExit) {
            EXPECT_EQ(DIVAdizoreExit(h2), 0);
            exitsDuring += bDuring ? 1 : 0;
        } else {
            EXPECT_EQ(DIVAdizoreDisconnect(h2), 0);
            disconnectsDuring += bDuring ? 1 : 0;
        }
        connector.join();
        if (!bExit) {
            EXPECT_EQ(DIVAdizoreExit(h2), 0);
        }
    }));
    threads.push_back(worker(3, [&](std::mt19937 &random) {
        DIVAdizoreSetLogging(h, static_cast<int>(random() % 4 != 0), 0xFFFFFFFFu);
        DIVAdizoreSetLogFile(h, random() % 2 == 0 ? logA.c_str() : logB.c_str());
        pause(random, 5, 50);
    }));
    threads.push_back(worker(4, [&](std::mt19937 &random) {
        if (random() % 3 == 0) {
            lastConnect = DIVAdizoreConnectTcpipViaArti3(h, "127.0.0.1", sim.port(), 1, 0xFFFFFFFEu);
            connects++;
        } else {
            DIVAdizoreSetConfig(h, &records.config, &records.device);
        }
        pause(random, 100, 600);
    }));
    for (unsigned t = 0; t < 2; t++) {
        threads.push_back(worker(10 + t, [&](std::mt19937 &random) {
            char a[] = "App.a", b[] = "App.b";
            char *names[2] = {a, b};
            RTS_I32 lResult = 0;
            const RTS_UI32 flags = random() % 2 == 0 ? 0x10u : 0u;  // kept over a disconnect or not
            HCYCLIST hList = DIVAdizoreCycDefineVarList3(h, names, 2, 10 + random() % 40, Count, &updates, Count,
                                                         &changes, flags, &lResult);
            if (hList != nullptr)
                listsDefined++;
            for (int i = 0; hList != nullptr && i < 20; i++) {
                DIVAdizoreCycEnterVarAccess(h, hList);
                PlcVarValueStruct **pp = nullptr;
                RTS_UI32 n = 0;
                if (DIVAdizoreCycReadVars(h, hList, &pp, &n) == 0 && n == 2 && pp[0] != nullptr)
                    reads++;
                DIVAdizoreCycEnableList(h, hList);
                DIVAdizoreCycGetUpdateRate(h, hList);
                char **ppSymbols = nullptr;
                DIVAdizoreCycGetSymbolList(h, hList, &ppSymbols);
                DIVAdizoreCycLeaveVarAccess(h, hList);
                if (random() % 8 == 0)
                    DIVAdizoreCycDisableList(h, hList);
                DIVAdizoreCycSetUpdateRate(h, hList, 10 + random() % 40);
                pause(random, 1, 20);
            }
            HVARLIST hSync = DIVAdizoreSyncDefineVarList(h, names, 2, 0, &lResult);
            if (hSync != nullptr) {
                PlcVarValueStruct **pp = nullptr;
                RTS_UI32 n = 0;
                DIVAdizoreSyncReadVarListFromPlc(h, hSync, &pp, &n);
            }
            PlcVarValueStruct **pp = nullptr;
            RTS_UI32 n = 0;
            HVARLIST hRead = DIVAdizoreSyncReadVarsFromPlc(h, names, 2, &pp, &n);
            if (hRead != nullptr)
                DIVAdizoreSyncReadVarsFromPlcReleaseValues(h, hRead);
            if (hSync != nullptr)
                DIVAdizoreSyncDeleteVarList(h, hSync);
            if (hList != nullptr)
                DIVAdizoreCycDeleteVarList(h, hList);
            else
                pause(random, 5, 30);  // refused at once while not connected: no spinning
        }));
    }
    // One list shared by two threads: one defines and deletes it, the other reads it under its
    // variable access and now and then disconnects while it holds that access.
    std::atomic<HCYCLIST> shared{nullptr};
    std::atomic<int> sharedDeletes{0}, heldDisconnects{0}, heldReads{0};
    threads.push_back(worker(20, [&](std::mt19937 &random) {
        char a[] = "App.a";
        char *names[1] = {a};
        RTS_I32 lResult = 0;
        const RTS_UI32 flags = random() % 2 == 0 ? 0x10u : 0u;
        HCYCLIST hList = DIVAdizoreCycDefineVarList3(h, names, 1, 10 + random() % 40, Count, &updates, nullptr,
                                                     nullptr, flags, &lResult);
        if (hList == nullptr) {
            pause(random, 20, 100);
            return;
        }
        listsDefined++;
        shared = hList;
        pause(random, 20, 300);
        DIVAdizoreCycDeleteVarList(h, hList);  // while the reader may hold its access
        shared = nullptr;
        sharedDeletes++;
    }));
    threads.push_back(worker(21, [&](std::mt19937 &random) {
        HCYCLIST hList = shared.load();
        if (hList != nullptr) {
            DIVAdizoreCycEnterVarAccess(h, hList);
            PlcVarValueStruct **pp = nullptr;
            RTS_UI32 n = 0;
            if (DIVAdizoreCycReadVars(h, hList, &pp, &n) == 0 && n == 1 && pp[0] != nullptr)
                heldReads++;
            DIVAdizoreCycGetUpdateRate(h, hList);
            if (random() % 16 == 0) {
                DIVAdizoreDisconnect(h);
                heldDisconnects++;
            }
            DIVAdizoreCycLeaveVarAccess(h, hList);
        }
        pause(random, 1, 10);
    }));
    // The captured log keeps its last seconds only: a long run would hold every line.
    threads.push_back(worker(6, [&](std::mt19937 &) {
        for (int waited = 0; waited < 5000 && goesOn(); waited += 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(log.contains("Pool leak"));
        log.clear();
    }));
    for (std::thread &t : threads)
        t.join();
    covered = nullptr;
    const long ranMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun).count());
    EXPECT_EQ(ending.exit(), 0);
    sim.kill();
    s_channels.set(nullptr);
    std::printf("stress: %d s asked, %ld ms run, %ld iterations, %d connects, %d restarts, %d lists, %d reads, "
                "%d updates, %d changes, "
                "%d deletes of a list read by another thread, %d reads and %d disconnects under its variable "
                "access, %d synchronous connects beside a reconnect thread, %d disconnects and %d exits during a "
                "synchronous connect\n",
                seconds, ranMs, iterations.load(), connects.load(), restarts.load(), listsDefined.load(), reads.load(),
                updates.load(), changes.load(), sharedDeletes.load(), heldReads.load(), heldDisconnects.load(), besideThread.load(),
                disconnectsDuring.load(), exitsDuring.load());
    EXPECT_GT(restarts.load(), 0);
    EXPECT_GT(listsDefined.load(), 0);
    // No thread of the handler is left once it is gone (the runtime's go with the last handler).
    for (int waited = 0; waited < 10000 && threadCount() > threadsBefore; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(threadCount(), threadsBefore);
}

// The controller stops answering (its process stopped, its connection still open) and the
// reconnect thread that the lost read starts waits on it in its exchange: Disconnect cuts that
// exchange short, ends the thread and disconnects as always, and no thread of the connection
// is left.
TEST_F(ItfStress, DisconnectEndsAReconnectThreadWaitingOnASilentController)
{
    Watchdog watchdog("the disconnect from a silent controller", 120);
    Simulator sim;
    ASSERT_TRUE(sim.start(scripts[0]));
    Records records(sim.port());
    SetSettingsFileName(settings.c_str());
    const std::string logFile = dir.file("silent.log");
    const RTS_UINTPTR h = DIVAdizoreInit(&records.config, &records.device, logFile.c_str());
    ASSERT_NE(h, 0u);
    Ending ending(h);
    // The first connection loads the block drivers, whose threads stay with the runtime.
    ASSERT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1), 0);
    ASSERT_EQ(DIVAdizoreDisconnect(h), 0);
    const int threadsIdle = threadCount();
    ASSERT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1), 0);

    // Counted: the connects and the disconnect before logged the same lines.
    const char *const kOpening = "STATE_PLC_NOT_CONNECTED: tries to open channel";
    const char *const kEnded = "ReconnectThread() ends with STATE_DISCONNECT";
    const size_t openingBefore = log.count(kOpening);
    const size_t endedBefore = log.count(kEnded);
    sim.pause();
    char a[] = "App.a";
    char *names[] = {a};
    PlcVarValueStruct **pp = nullptr;
    RTS_UI32 n = 0;
    HVARLIST hRead = DIVAdizoreSyncReadVarsFromPlc(h, names, 1, &pp, &n);
    if (hRead != nullptr)
        DIVAdizoreSyncReadVarsFromPlcReleaseValues(h, hRead);
    // From here on the thread is in its open, which waits far longer than Disconnect waits for
    // the thread; an abort ends it wherever it waits there.
    ASSERT_TRUE(eventually([&] { return log.count(kOpening) > openingBefore; }, 20000))
        << "the lost read started no reconnect";

    RTS_I32 disconnected = -1;
    EXPECT_TRUE(returnsWithin(15000, [&] { disconnected = DIVAdizoreDisconnect(h); }))
        << "the disconnect waited for the thread's open";
    EXPECT_EQ(disconnected, 0);
    EXPECT_GT(log.count(kEnded), endedBefore);
    EXPECT_TRUE(eventually([&] { return threadCount() <= threadsIdle; }, 2000))
        << threadCount() << " threads, " << threadsIdle << " before";

    sim.resume();
    EXPECT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1), 0);
    EXPECT_EQ(ending.exit(), 0);
}


// The end of the handler with the reconnect thread inside an exchange with a controller that
// stopped answering: the exchange is cut short at once, the thread ends and is joined, and the
// exit returns within a second, not after the thread's time-out.
TEST_F(ItfStress, ExitWithAThreadInAnExchangeToASilentControllerReturnsSoon)
{
    Watchdog watchdog("the exit with a silent controller", 120, [this] { showLogTail(); });
    Simulator sim;
    ASSERT_TRUE(sim.start(scripts[0]));
    Records records(sim.port());
    SetSettingsFileName(settings.c_str());
    const std::string logFile = dir.file("exit.log");
    const RTS_UINTPTR h = DIVAdizoreInit(&records.config, &records.device, logFile.c_str());
    ASSERT_NE(h, 0u);
    Ending ending(h);
    ASSERT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1), 0);

    // The thread whose open begins from here on: the reconnect thread's.
    const auto opener = std::make_shared<std::atomic<long>>(0);
    s_channels.set([opener](OpenStep step, long) {
        if (step == OpenStep::Before && opener->load() == 0)
            *opener = static_cast<long>(syscall(SYS_gettid));
    });
    sim.pause();
    char a[] = "App.a";
    char *names[] = {a};
    PlcVarValueStruct **pp = nullptr;
    RTS_UI32 n = 0;
    HVARLIST hRead = DIVAdizoreSyncReadVarsFromPlc(h, names, 1, &pp, &n);
    if (hRead != nullptr)
        DIVAdizoreSyncReadVarsFromPlcReleaseValues(h, hRead);
    // The open's first exchange, the address's resolution, is where the thread first sleeps.
    ASSERT_TRUE(eventually([&] { return opener->load() != 0 && asleep(opener->load()); }, 20000))
        << "the lost read started no reconnect";

    RTS_I32 exited = -1;
    EXPECT_TRUE(returnsWithin(1000, [&] { exited = ending.exit(); })) << "the exit waited for the thread's open";
    EXPECT_EQ(exited, 0);
    s_channels.set(nullptr);
    sim.resume();
}

// The tests connect as soon as the simulator says it is ready, so it says so once it can
// answer a login: its key (made in 2 s here, longer than an exchange may take) is made before.
TEST_F(ItfStress, AConnectAsSoonAsTheControllerIsReadyLogsIn)
{
    Watchdog watchdog("the connect to a controller just started", 120, [this] { showLogTail(); });
    Simulator sim;
    ASSERT_TRUE(sim.start(writeScript("slow-key.txt", "key-delay 2000\nvariable App.a 8 01000000\n")));
    Records records(sim.port());
    SetSettingsFileName(settings.c_str());
    const RTS_UINTPTR h = DIVAdizoreInit(&records.config, &records.device, dir.file("slow-key.log").c_str());
    ASSERT_NE(h, 0u);
    Ending ending(h);
    EXPECT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1), 0);
}

// The lists' variable access against the other locks, through the exported functions: a
// client holding a list's variable access may disconnect, whatever another thread does with
// that list meanwhile; both calls return.
class ItfVarAccess : public ItfStress
{
protected:
    void startHandler(uint32_t ulReconnectTime)
    {
        ASSERT_TRUE(sim.start(scripts[0]));
        records = std::make_unique<Records>(sim.port());
        records->config.ulReconnectTime = ulReconnectTime;
        SetSettingsFileName(settings.c_str());
        logFile = dir.file("access.log");
        h = DIVAdizoreInit(&records->config, &records->device, logFile.c_str());
        ASSERT_NE(h, 0u);
    }
    HCYCLIST define(RTS_UI32 flags)
    {
        char a[] = "App.a";
        char *names[] = {a};
        RTS_I32 lResult = 0;
        HCYCLIST hList = DIVAdizoreCycDefineVarList3(h, names, 1, 20, Count, &updates, nullptr, nullptr, flags,
                                                     &lResult);
        EXPECT_EQ(lResult, 0);
        return hList;
    }
    bool updated()
    {
        const int seen = updates.load();
        return eventually([&] { return updates.load() > seen; }, 10000);
    }
    void TearDown() override
    {
        if (h != 0) {
            EXPECT_EQ(DIVAdizoreExit(h), 0);
        }
        sim.kill();
        records.reset();
        ItfStress::TearDown();
    }

    Simulator sim;
    std::unique_ptr<Records> records;
    std::string logFile;
    RTS_UINTPTR h = 0;
    std::atomic<int> updates{0};
};

// The delete waits for the variable access holding the online access and the list table,
// which the holder's Disconnect needs: the Disconnect lets go of the access as it lets go of
// the online access.
TEST_F(ItfVarAccess, DisconnectWhileAnotherThreadDeletesTheList)
{
    startHandler(1000);
    ASSERT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1), 0);
    HCYCLIST hList = define(0);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(updated());

    DIVAdizoreCycEnterVarAccess(h, hList);
    const size_t deleting = log.count("->CycDeleteVarListInternal");
    std::atomic<RTS_I32> deleted{-100};
    std::atomic<long> deleterTid{0};
    std::thread deleter([&] {
        deleterTid = static_cast<long>(syscall(SYS_gettid));
        deleted = DIVAdizoreCycDeleteVarList(h, hList);
    });
    // No ASSERT while the thread runs: its end is waited for below in any case. Past the line
    // the delete sleeps only in its wait for the variable access.
    EXPECT_TRUE(eventually([&] { return log.count("->CycDeleteVarListInternal") > deleting; }, 5000));
    EXPECT_TRUE(eventually([&] { return asleep(deleterTid.load()); }, 5000)) << "the delete waits for nothing";
    {
        Watchdog watchdog("a Disconnect under the variable access while the list is deleted", 30,
                          [this] { showLogTail(); });
        EXPECT_EQ(DIVAdizoreDisconnect(h), 0);
        DIVAdizoreCycLeaveVarAccess(h, hList);
        deleter.join();
    }
    EXPECT_EQ(deleted.load(), 0);
    EXPECT_EQ(DIVAdizoreCycEnableList(h, hList), 3);  // no valid list any more
}

// A synchronous connect reactivates a list kept over a lost connection, under the connect
// semaphore and the online access, and waits for the list's variable access; its holder
// disconnects.
TEST_F(ItfVarAccess, DisconnectWhileASynchronousConnectReactivatesTheList)
{
    // The reconnect thread tries once after the loss and then waits long.
    startHandler(60000);
    // Asynchronous, so the handler counts itself not connected and the later synchronous
    // connect takes the kept list up instead of disconnecting first.
    DIVAdizoreConnect(h, 0xFFFFFFFEu, 0, 1);
    ASSERT_TRUE(eventually([&] { return DIVAdizoreGetState(h) == STATE_RUNNING; }, 10000));
    HCYCLIST hList = define(VARLIST_FLAG_KEEP_VARLIST_ON_DISCONNECT);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(updated());

    const size_t ended = log.count("Reconnect cycle end");
    sim.pause();
    ASSERT_TRUE(eventually([&] { return log.count("set inactive, not deleted at disconnect") > 0; }, 20000));
    ASSERT_TRUE(eventually([&] { return log.count("Reconnect cycle end") > ended; }, 20000));
    sim.resume();
    ASSERT_EQ(DIVAdizoreCycEnableList(h, hList), 0);  // kept

    DIVAdizoreCycEnterVarAccess(h, hList);
    const size_t running = log.count("]: STATE_RUNNING");
    std::atomic<RTS_I32> connected{-100};
    std::atomic<long> connectorTid{0};
    std::thread connector([&] {
        connectorTid = static_cast<long>(syscall(SYS_gettid));
        connected = DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1);
    });
    EXPECT_TRUE(eventually([&] { return log.count("]: STATE_RUNNING") > running; }, 20000));
    // On to the reactivation, whose wait for the variable access is where the connect sleeps.
    EXPECT_TRUE(eventually([&] { return asleep(connectorTid.load()); }, 5000)) << "the connect waits for nothing";
    {
        Watchdog watchdog("a Disconnect under the variable access while a connect reactivates the list", 30,
                          [this] { showLogTail(); });
        EXPECT_EQ(DIVAdizoreDisconnect(h), 0);
        DIVAdizoreCycLeaveVarAccess(h, hList);
        connector.join();
    }
    // The disconnect came during the connect, which therefore reports no connection.
    EXPECT_EQ(connected.load(), 1);
    EXPECT_EQ(DIVAdizoreCycEnableList(h, hList), 3);  // no valid list any more
}

// A synchronous connect while the reconnect thread of an earlier asynchronous connect still
// tries: one connect at a time. The seam holds one of the two in its open until the other has
// gone as far as it may, so each interleaving happens every time it can.
class ItfSyncConnect : public ItfStress
{
protected:
    void TearDown() override
    {
        s_channels.set(nullptr);
        if (h != 0) {
            EXPECT_EQ(DIVAdizoreExit(h), 0);
        }
        sim.kill();
        records.reset();
        ItfStress::TearDown();
    }
    void controllerOff()
    {
        sim.kill();  // its port stays, with nobody on it
        s_channels.offline = true;
    }
    void controllerBack()
    {
        if (!sim.running()) {
            ASSERT_TRUE(sim.start(scripts[0]));
        }
        s_channels.offline = false;
    }
    // An asynchronous connect finds the controller off: its reconnect thread has failed a cycle
    // and sleeps until its next one. Off for the handler only: the simulator runs on, as its
    // start (which makes its login key) took longer on a busy machine than the thread sleeps.
    void startWithAFailingReconnectThread()
    {
        ASSERT_TRUE(sim.start(scripts[0]));
        s_channels.offline = true;
        records = std::make_unique<Records>(sim.port());
        records->config.ulReconnectTime = kReconnectMs;
        SetSettingsFileName(settings.c_str());
        h = DIVAdizoreInit(&records->config, &records->device, dir.file("sync.log").c_str());
        ASSERT_NE(h, 0u);
        // No wait: back at once with what the thread's first cycle stored so far, nothing
        // or its failed open when that cycle was quicker than the return (a busy machine).
        const RTS_I32 first = DIVAdizoreConnect(h, 0xFFFFFFFEu, 0, 1);
        ASSERT_TRUE(first == 0 || first == DIVAdizoreGetLastError(h)) << first;
        ASSERT_TRUE(eventually([&] { return log.count(kCycleEnd) > 0; }, 20000));
        // The cycle failed at once: the next one begins a period after this.
        nextCycle = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReconnectMs);
    }
    // Log lines that hold both texts.
    size_t lines(const char *part, const char *other) const
    {
        size_t n = 0;
        for (const rtstest::LogLine &line : log.lines())
            n += line.text.find(part) != std::string::npos && line.text.find(other) != std::string::npos ? 1 : 0;
        return n;
    }
    int keepAlives() const
    {
        return static_cast<int>(lines("KeepAliveThread (Id", ") started")) -
               static_cast<int>(lines("KeepAliveThread (Id", ") terminates"));
    }
    size_t reconnectThreadsEnded() const { return lines("ReconnectThread (Id", ") terminates"); }
    // What a Connect that returned 0 leaves: connected, and it stays so (no other connect of
    // the handler closes the channel behind it), with one channel and one keep-alive, which
    // notices a controller killed now within its period and one exchange.
    void expectConnectedAndKeptAlive()
    {
        EXPECT_FALSE(eventually([&] { return DIVAdizoreGetState(h) != STATE_RUNNING; }, 1500))
            << "state " << DIVAdizoreGetState(h);
        EXPECT_EQ(s_channels.open.load(), 1);
        EXPECT_EQ(s_channels.reopened.load(), 0);
        EXPECT_EQ(keepAlives(), 1);
        controllerOff();
        const auto start = std::chrono::steady_clock::now();
        // The longest pause between two looks: a look takes microseconds, so a long one says
        // this process did not run then, whatever the handler did; the wait does not count it.
        auto last = start;
        long long longestPause = 0;
        int looks = 0;
        const bool noticed = eventually(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                longestPause = std::max<long long>(
                    longestPause, std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
                last = now;
                looks++;
                return DIVAdizoreGetState(h) != STATE_RUNNING;
            },
            kNoticedMs);
        const long long took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(noticed) << "a killed controller was not noticed";
        std::printf("the loss noticed after %lld ms, %d looks (the longest pause between two looks %lld ms)\n",
                    took, looks, longestPause);
        // What the handler did meanwhile, should it recur.
        if (!noticed || took > kNoticedMs)
            showLogTail(120);
    }

    static constexpr uint32_t kReconnectMs = 3000;
    // The keep-alive's period (7000 ms), its exchange (the time-out of 1000 ms) and room for
    // the sanitizers.
    static constexpr int kNoticedMs = 12000;
    static constexpr const char *kCycleBegin = "Reconnect cycle begin";
    static constexpr const char *kCycleEnd = "Reconnect cycle end";
    static constexpr const char *kClosing = "ReconnectThread: starts with STATE_PLC_NOT_CONNECTED: close channel";
    static constexpr const char *kOpening = "STATE_PLC_NOT_CONNECTED: tries to open channel";
    static constexpr const char *kConnecting = "->Connect(ulTimeout=-1,";

    Simulator sim;
    std::unique_ptr<Records> records;
    RTS_UINTPTR h = 0;
    std::chrono::steady_clock::time_point nextCycle;
};

// The reconnect thread wakes while the synchronous connect opens. Beside the connect's cycle,
// its own would close the new channel behind it (during its symbol load, or after its
// keep-alive started, which then ends by itself) and open again beside an ended keep-alive
// whose handle is still set: nothing would check the connection. A client that holds the
// online access over its connect, so that the connect's steps follow each other with nothing
// between, would meet the keep-alive case every time. The thread's cycle waits instead, finds
// the handler running and ends.
struct SleepingCase
{
    const char *name;
    bool holdsOnlineAccess;
};

const SleepingCase kSleepingCases[] = {{"plain", false}, {"holding_the_online_access", true}};

class ItfSyncConnectWhileSleeping : public ItfSyncConnect, public ::testing::WithParamInterface<SleepingCase> {};

TEST_P(ItfSyncConnectWhileSleeping, ConnectsOnceAndKeepsItAlive)
{
    Watchdog watchdog("a synchronous connect while the reconnect thread sleeps", 120, [this] { showLogTail(); });
    startWithAFailingReconnectThread();
    controllerBack();
    const std::thread::id client = std::this_thread::get_id();
    const size_t closing = log.count(kClosing);
    const size_t ended = reconnectThreadsEnded();
    // The client's open waits until the thread has woken and begun its next cycle beside it,
    // or until it would have.
    const auto woken = nextCycle + std::chrono::milliseconds(500);
    s_channels.set([&, client, woken](OpenStep step, long) {
        if (step != OpenStep::Before || std::this_thread::get_id() != client)
            return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(woken - std::chrono::steady_clock::now());
        eventually([&] { return log.count(kClosing) > closing; }, static_cast<int>(std::max<long long>(left.count(), 0)));
    });
    if (GetParam().holdsOnlineAccess) {
        ASSERT_EQ(DIVAdizoreEnterOnlineAccess(h), 0);
    }
    ASSERT_EQ(log.count(kCycleBegin), 1u) << "the thread did not sleep until the connect";
    EXPECT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1), 0);
    // Connected the moment it says so, not once the thread has connected again.
    EXPECT_EQ(DIVAdizoreGetState(h), STATE_RUNNING);
    if (GetParam().holdsOnlineAccess) {
        EXPECT_EQ(DIVAdizoreLeaveOnlineAccess(h), 0);
    }
    s_channels.set(nullptr);
    // Whatever the thread still does, it has done once it ended.
    ASSERT_TRUE(eventually([&] { return reconnectThreadsEnded() > ended; }, 20000));
    expectConnectedAndKeptAlive();
}
INSTANTIATE_TEST_SUITE_P(ItfSyncConnect, ItfSyncConnectWhileSleeping, ::testing::ValuesIn(kSleepingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// What the state callback of the next test holds up: the reconnect thread's report of its
// failed cycle, until the client's open has begun beside it, or a second.
struct FailureHold
{
    std::atomic<bool> armed{false};
    std::atomic<bool> clientOpening{false};
    std::thread::id client;
};

RTS_I32 HoldTheFailure(RTS_UINTPTR, RTS_I32 lState, void *pCstData)
{
    FailureHold *pHold = static_cast<FailureHold *>(pCstData);
    if (lState == STATE_PLC_CONNECT_ERROR && std::this_thread::get_id() != pHold->client && pHold->armed.exchange(false))
        eventually([&] { return pHold->clientOpening.load(); }, 1000);
    return 0;
}

// The synchronous connect comes while the reconnect thread's open fails: the client's open
// would follow the thread's and succeed, and the thread, closing the channel after its own
// failure, would close the client's (Connect answering 0 with nothing connected, or 5 when the
// close comes during the symbol load). The connect waits for the thread's cycle to end instead,
// and the thread's next cycle finds the handler running.
TEST_F(ItfSyncConnect, WhileTheReconnectThreadsOpenFails)
{
    Watchdog watchdog("a synchronous connect while the reconnect thread's open fails", 120,
                      [this] { showLogTail(); });
    startWithAFailingReconnectThread();
    const std::thread::id client = std::this_thread::get_id();
    const long clientTid = static_cast<long>(syscall(SYS_gettid));
    FailureHold hold;
    hold.client = client;
    ASSERT_EQ(DIVAdizoreSetConnectionCallbacks2(h, HoldTheFailure, &hold, nullptr, nullptr), 0);
    std::atomic<bool> held{false};
    const size_t connecting = log.count(kConnecting);
    // The thread's next failed open returns once the client's connect has begun and tries to
    // open beside it (waiting for the online access the thread holds), or a second after the
    // connect began; its report of the failure then waits until the client opens.
    s_channels.set([&, client, clientTid](OpenStep step, long lResult) {
        if (std::this_thread::get_id() == client) {
            if (step == OpenStep::Before)
                hold.clientOpening = true;
            return;
        }
        if (step != OpenStep::After || lResult == 0 || held.exchange(true))
            return;
        hold.armed = true;
        const size_t opening = log.count(kOpening);
        eventually([&] { return log.count(kConnecting) > connecting; }, 20000);
        eventually([&] { return log.count(kOpening) > opening; }, 1000);
        eventually([&] { return asleep(clientTid); }, 1000);  // on to the online access
    });
    if (!eventually([&] { return held.load(); }, 20000)) {
        // The callback and the hook use this test's locals, the handler lives on to the tear-down.
        s_channels.set(nullptr);
        DIVAdizoreSetConnectionCallbacks2(h, nullptr, nullptr, nullptr, nullptr);
        FAIL() << "no open of the reconnect thread failed";
    }
    controllerBack();
    EXPECT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1), 0);
    s_channels.set(nullptr);
    expectConnectedAndKeptAlive();
    hold.armed = false;
    EXPECT_EQ(DIVAdizoreSetConnectionCallbacks2(h, nullptr, nullptr, nullptr, nullptr), 0);
}

// Another thread disconnects or ends the handler while the synchronous connect opens: Connect
// does not report success, the other call returns once the connect has, and nothing of the
// connection stays (the handler's end waits for the connect, which uses the handler no more
// once it has let go of it).
struct OvertakenCase
{
    const char *name;
    bool exits;
};

const OvertakenCase kOvertakenCases[] = {{"by_a_disconnect", false}, {"by_the_exit", true}};

class ItfSyncConnectOvertaken : public ItfSyncConnect, public ::testing::WithParamInterface<OvertakenCase> {};

TEST_P(ItfSyncConnectOvertaken, ReportsNoConnectionAndLeavesNone)
{
    Watchdog watchdog("a disconnect or an exit during a synchronous connect", 120, [this] { showLogTail(); });
    startWithAFailingReconnectThread();
    controllerBack();
    CDIVAdizore *p = PLCHHandlerOfHandle(h);
    const std::thread::id client = std::this_thread::get_id();
    std::atomic<bool> opening{false};
    // The client's open waits for the disconnect to begin.
    s_channels.set([&, client](OpenStep step, long) {
        if (step != OpenStep::Before || std::this_thread::get_id() != client)
            return;
        opening = true;
        eventually([&] { return p->GetState() == STATE_DISCONNECT; }, 10000);
    });
    std::atomic<RTS_I32> other{-100};
    std::thread overtaking([&] {
        eventually([&] { return opening.load(); }, 30000);
        other = GetParam().exits ? DIVAdizoreExit(h) : DIVAdizoreDisconnect(h);
    });
    const RTS_I32 connected = DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1);
    overtaking.join();
    s_channels.set(nullptr);
    if (GetParam().exits)
        h = 0;
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(s_channels.open.load(), 0);
    EXPECT_EQ(keepAlives(), 0);
    EXPECT_EQ(lines("ReconnectThread (Id", ") started"), reconnectThreadsEnded());
    if (GetParam().exits)
        return;
    EXPECT_EQ(DIVAdizoreGetState(h), STATE_DISCONNECT);
    // The next connect connects as ever.
    EXPECT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1), 0);
    EXPECT_EQ(DIVAdizoreGetState(h), STATE_RUNNING);
    EXPECT_EQ(s_channels.open.load(), 1);
}
INSTANTIATE_TEST_SUITE_P(ItfSyncConnect, ItfSyncConnectOvertaken, ::testing::ValuesIn(kOvertakenCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
