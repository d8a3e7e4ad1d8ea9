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

namespace qvtest {

class HeldPeer
{
public:
    enum class Way { HoldAnswers, StopProcess };

    // env names the fixture's URL file; the pid file lies beside it.
    explicit HeldPeer(const char* env) : m_url(peerUrl(env))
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
    void hold(Way way = Way::HoldAnswers)
    {
        if (m_held)
            return;
        ::kill(pid_t(m_pid), way == Way::HoldAnswers ? SIGUSR2 : SIGSTOP);
        m_way = way;
        m_held = true;
    }
    void release()
    {
        if (!m_held)
            return;
        ::kill(pid_t(m_pid), m_way == Way::HoldAnswers ? SIGUSR2 : SIGCONT);
        m_held = false;
    }
    bool held() const { return m_held; }

private:
    std::string m_url;
    long m_pid = 0;
    Way m_way = Way::HoldAnswers;
    bool m_held = false;
};

} // namespace qvtest
