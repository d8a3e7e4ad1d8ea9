// A test-server instance of a CTest fixture that stops answering on request: started
// with --hold-answers-on-signal, it holds every answer from one SIGUSR2 on and sends
// what it held at the next; SIGSTOP and SIGCONT stop and resume the whole process.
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
        if (m_held || ::kill(pid_t(m_pid), way == Way::HoldAnswers ? SIGUSR2 : SIGSTOP) != 0)
            return false;
        m_way = way;
        m_held = true;
        if (way == Way::HoldAnswers && m_settleMs > 0)
            waitFor([] { return false; }, m_settleMs);
        return true;
    }
    // Whether this call ended a hold: false when none was on or the signal failed.
    bool release()
    {
        if (!m_held)
            return false;
        m_held = false;
        return ::kill(pid_t(m_pid), m_way == Way::HoldAnswers ? SIGUSR2 : SIGCONT) == 0;
    }
    bool held() const { return m_held; }

private:
    std::string m_url;
    int m_settleMs;
    long m_pid = 0;
    Way m_way = Way::HoldAnswers;
    bool m_held = false;
};

} // namespace qvtest
