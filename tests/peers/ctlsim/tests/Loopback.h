// Loopback.h: the raw clients of the simulator tests: a connected socket, bytes within a
// time, and a client that writes router packages as frames and reads the contents back.
#pragma once

#include "ctlsim/Codec.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

inline int connectTo(std::uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0) << "port " << port;
    return fd;
}

// Up to n bytes (sockets and pipes alike) within the time; fewer when the stream ends.
inline ctlsim::Bytes readFor(int fd, std::size_t n, int timeoutMs = 2000)
{
    ctlsim::Bytes got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < n && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) != 1)
            continue;
        std::uint8_t buf[4096];
        ssize_t k = ::read(fd, buf, std::min(sizeof buf, n - got.size()));
        if (k <= 0)
            break;
        got.insert(got.end(), buf, buf + k);
    }
    return got;
}

inline void writeAll(int fd, const ctlsim::Bytes &b)
{
    ASSERT_EQ(::send(fd, b.data(), b.size(), MSG_NOSIGNAL), (ssize_t)b.size());
}

// Sends contents in router packages from a fixed client address and reads contents back.
class FrameClient
{
public:
    static ctlsim::Bytes clientAddress() { return {0, 0, 1, 2, 3, 4}; }

    FrameClient(std::uint16_t port, ctlsim::Bytes node) : m_fd(connectTo(port)), m_node(std::move(node)) {}
    ~FrameClient() { ::close(m_fd); }
    FrameClient(const FrameClient &) = delete;
    FrameClient &operator=(const FrameClient &) = delete;

    void send(const ctlsim::Bytes &content)
    {
        ctlsim::RouterPackage p;
        p.receiver = m_node;
        p.sender = clientAddress();
        p.content = content;
        writeAll(m_fd, ctlsim::encodeFrame(ctlsim::encodePackage(p)));
    }
    // The contents of the next n packages, or fewer when the time runs out.
    std::vector<ctlsim::Bytes> receive(std::size_t n, int timeoutMs = 2000)
    {
        std::vector<ctlsim::Bytes> out;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < n && std::chrono::steady_clock::now() < end) {
            ctlsim::Bytes pkg;
            if (m_reader.next(pkg) == ctlsim::FrameReader::Status::Frame) {
                ctlsim::RouterPackage p;
                EXPECT_EQ(ctlsim::parsePackage(pkg, p), "");
                out.push_back(p.content);
                continue;
            }
            ctlsim::Bytes more = readFor(m_fd, 4096, 20);
            m_reader.feed(more.data(), more.size());
        }
        return out;
    }
    std::vector<std::string> receiveHex(std::size_t n, int timeoutMs = 2000)
    {
        std::vector<std::string> out;
        for (const ctlsim::Bytes &b : receive(n, timeoutMs))
            out.push_back(ctlsim::hex(b));
        return out;
    }

private:
    int m_fd;
    ctlsim::Bytes m_node;
    ctlsim::FrameReader m_reader;
};
