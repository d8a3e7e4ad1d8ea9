// OpensslServer.h: a loopback openssl s_server child with its standard output on a pipe, the
// TLS end behind the secure channel's relay mode. It prints what its clients send.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ctlsim {

class OpensslServer
{
public:
    // Starts s_server on a free loopback port with that certificate and key (plus extra
    // arguments) and waits until it accepts.
    OpensslServer(const std::string &certFile, const std::string &keyFile, const std::vector<std::string> &extra = {});
    ~OpensslServer();
    OpensslServer(const OpensslServer &) = delete;
    OpensslServer &operator=(const OpensslServer &) = delete;

    // The openssl command is not installed.
    bool missing() const { return m_missing; }
    // Listening; otherwise error() says why not.
    bool ready() const { return m_ready; }
    const std::string &error() const { return m_error; }
    std::uint16_t port() const { return m_port; }
    // "127.0.0.1:port", the relay address.
    std::string address() const;
    // Reads its output until text appears in it or the time is up.
    bool waitForOutput(const std::string &text, int timeoutMs);
    const std::string &output() const { return m_output; }

private:
    int m_pid = -1;
    int m_out = -1;
    int m_in = -1;
    std::uint16_t m_port = 0;
    bool m_missing = false;
    bool m_ready = false;
    std::string m_error;
    std::string m_output;
};

} // namespace ctlsim
