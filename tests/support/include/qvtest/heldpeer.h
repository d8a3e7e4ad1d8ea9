// A test-server instance of a CTest fixture that stops answering on request: started
// with --hold-answers-on-signal, it holds every answer from one SIGUSR2 on and sends
// what it held at the next; SIGSTOP and SIGCONT stop and resume the whole process.
// The server tells each turn of SIGUSR2 in its output (the log peerctl keeps beside
// the pid file): a hold or release returns once the server has taken it, since two
// signals that reach a process not yet run merge into one, which left the server
// holding after a release on a busy machine.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <qvtest/peer.h>
#include <qvtest/waitfor.h>

namespace qvtest {

class HeldPeer
{
public:
    enum class Way { HoldAnswers, StopProcess };

    // env names the fixture's URL file; the pid file peerctl writes lies beside it.
    // The server takes SIGUSR2 between two of its turns: a test whose next request
    // must already be held names the settleMs that hold() then serves events for.
    explicit HeldPeer(const char* env, int settleMs = 0) : m_url(peerUrl(env)), m_settleMs(settleMs)
    {
        std::string file = std::getenv(env);
        m_log = file;
        m_log.replace(m_log.size() - 4, 4, ".log");
        file.replace(file.size() - 4, 4, ".pid");
        std::ifstream in(file);
        if (!(in >> m_pid) || m_pid <= 0)
            throw std::runtime_error("no test-server pid in " + file);
    }
    // A test that fails while the server holds leaves it answering for the next.
    ~HeldPeer() { release(); }
    HeldPeer(const HeldPeer&) = delete;
    HeldPeer& operator=(const HeldPeer&) = delete;

    const std::string& url() const { return m_url; }
    // Whether this call began a hold: false when one was on already or the signal failed.
    bool hold(Way way = Way::HoldAnswers)
    {
        if (m_held)
            return false;
        const int turns = way == Way::HoldAnswers ? this->turns() : 0;
        if (::kill(pid_t(m_pid), way == Way::HoldAnswers ? SIGUSR2 : SIGSTOP) != 0)
            return false;
        m_way = way;
        m_held = true;
        if (way == Way::HoldAnswers) {
            if (!taken(turns))
                return false;
            if (m_settleMs > 0)
                waitFor([] { return false; }, m_settleMs);
        }
        return true;
    }
    // Whether this call ended a hold: false when none was on, the signal failed or the
    // server did not take it.
    bool release()
    {
        if (!m_held)
            return false;
        m_held = false;
        if (m_way == Way::StopProcess)
            return ::kill(pid_t(m_pid), SIGCONT) == 0;
        const int turns = this->turns();
        return ::kill(pid_t(m_pid), SIGUSR2) == 0 && taken(turns);
    }
    bool held() const { return m_held; }

private:
    // The turns of SIGUSR2 the server has told so far.
    int turns() const
    {
        std::ifstream in(m_log);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.compare(0, 8, "ANSWERS ") == 0 ? 1 : 0;
        return n;
    }
    bool taken(int before) const
    {
        return waitFor([&] { return turns() > before; }, 30000);
    }

    std::string m_url;
    std::string m_log;
    int m_settleMs;
    long m_pid = 0;
    Way m_way = Way::HoldAnswers;
    bool m_held = false;
};

} // namespace qvtest
