#pragma once

// Waits whose bound counts looks, not the clock, and a stop of the whole process to show it.
// Qt-free: for the runtime's and the handler's tests as much as for the proxy's.

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace qvtest {

// Polls the condition until it holds or ms have passed, counted in looks (of lookMs each), not
// by the clock: a process that does not run for a while (a machine out of memory or a loaded
// one stops it for whole seconds) would find its bound gone at its first look after, before
// the code under test, stopped along with it, had a moment to act on its own deadlines, which
// passed meanwhile. So the wait lasts at least ms, and longer by the time the process did not
// run. Shorter looks suit a condition that a test waits for a thousand times.
inline bool eventually(const std::function<bool()> &done, int ms, int lookMs = 10)
{
    for (int waited = 0; !done(); waited += lookMs) {
        if (waited >= ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(lookMs));
    }
    return true;
}

// Whether the call returns within ms, counted as eventually counts them: the call runs on a
// thread of its own while this one looks. The thread is joined either way, so a call that
// never returns is the test's watchdog's to end.
inline bool returnsWithin(int ms, const std::function<void()> &call)
{
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        call();
        returned = true;
    });
    const bool held = eventually([&] { return returned.load(); }, ms);
    caller.join();
    return held;
}

// The same for a call that must run on this thread (one that owns what the thread holds): the
// looks are another thread's, and a call that never returns is the watchdog's here too.
inline bool returnsWithinHere(int ms, const std::function<void()> &call)
{
    std::atomic<bool> returned{false};
    std::atomic<bool> inTime{false};
    std::thread looker([&] { inTime = eventually([&] { return returned.load(); }, ms); });
    call();
    returned = true;
    looker.join();
    return inTime;
}

// Stops this whole process from a child until it is continued after ms: SIGSTOP from now(),
// SIGCONT from the child, which sees the stop in the process's state.
class ProcessStop
{
public:
    explicit ProcessStop(int ms)
    {
        const pid_t parent = getpid();
        char path[64];
        std::snprintf(path, sizeof(path), "/proc/%ld/stat", static_cast<long>(parent));
        m_child = fork();
        if (m_child != 0)
            return;
        const timespec poll{0, 1000000};
        for (int i = 0; i < 20000 && !stopped(path); i++)
            nanosleep(&poll, nullptr);
        const timespec held{ms / 1000, (ms % 1000) * 1000000L};
        nanosleep(&held, nullptr);
        ::kill(parent, SIGCONT);
        _exit(0);
    }
    ~ProcessStop()
    {
        if (m_child > 0)
            waitpid(m_child, nullptr, 0);
    }
    ProcessStop(const ProcessStop &) = delete;
    ProcessStop &operator=(const ProcessStop &) = delete;
    void now() const { ::kill(getpid(), SIGSTOP); }

private:
    // The state field follows the name's closing parenthesis; only async-signal-safe calls.
    static bool stopped(const char *path)
    {
        char buf[512];
        const int fd = open(path, O_RDONLY);
        if (fd < 0)
            return false;
        const ssize_t n = read(fd, buf, sizeof(buf) - 1);
        close(fd);
        for (ssize_t i = n - 1; i > 0; i--)
            if (buf[i] == ')')
                return i + 2 < n && buf[i + 2] == 'T';
        return false;
    }
    pid_t m_child = -1;
};

} // namespace qvtest
