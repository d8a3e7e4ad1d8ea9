// The transport's first check: a hand-built Hello to the test server must come
// back as an Acknowledge with sane buffer sizes.

#include <qvtest/peer.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void putU32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::vector<uint8_t> buildHello(const std::string& endpointUrl)
{
    std::vector<uint8_t> msg = {'H', 'E', 'L', 'F'};
    putU32(msg, 0);        // size, patched below
    putU32(msg, 0);        // protocol version
    putU32(msg, 65536);    // receive buffer size
    putU32(msg, 65536);    // send buffer size
    putU32(msg, 0);        // max message size: no limit
    putU32(msg, 0);        // max chunk count: no limit
    putU32(msg, static_cast<uint32_t>(endpointUrl.size()));
    msg.insert(msg.end(), endpointUrl.begin(), endpointUrl.end());
    const uint32_t size = static_cast<uint32_t>(msg.size());
    std::memcpy(msg.data() + 4, &size, 4);   // little-endian host
    return msg;
}

class Socket {
public:
    explicit Socket(const qvtest::HostPort& hp)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0)
            return;
        timeval tv{5, 0};   // a silent server fails the test instead of hanging it
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(hp.port));
        if (::inet_pton(AF_INET, hp.host.c_str(), &addr.sin_addr) != 1
            || ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Socket() { if (m_fd >= 0) ::close(m_fd); }
    bool ok() const { return m_fd >= 0; }

    bool sendAll(const std::vector<uint8_t>& b)
    {
        size_t done = 0;
        while (done < b.size()) {
            const ssize_t n = ::send(m_fd, b.data() + done, b.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    bool recvExact(uint8_t* p, size_t len)
    {
        size_t done = 0;
        while (done < len) {
            const ssize_t n = ::recv(m_fd, p + done, len - done, 0);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int m_fd = -1;
};

TEST(Smoke, HelloIsAcknowledged)
{
    const std::string url = qvtest::peerUrl(QV_PEER_ENV);
    Socket sock(qvtest::splitOpcTcpUrl(url));
    ASSERT_TRUE(sock.ok()) << "cannot connect to " << url;
    ASSERT_TRUE(sock.sendAll(buildHello(url)));

    uint8_t header[8];
    ASSERT_TRUE(sock.recvExact(header, sizeof header)) << "no answer to Hello";
    ASSERT_EQ(std::string(reinterpret_cast<char*>(header), 4), "ACKF");
    const uint32_t size = getU32(header + 4);
    ASSERT_EQ(size, 28u);

    uint8_t body[20];
    ASSERT_TRUE(sock.recvExact(body, sizeof body));
    EXPECT_EQ(getU32(body), 0u) << "protocol version";
    const uint32_t receiveBuffer = getU32(body + 4);
    const uint32_t sendBuffer = getU32(body + 8);
    EXPECT_GE(receiveBuffer, 8192u);
    EXPECT_LE(receiveBuffer, 65536u) << "must not exceed what we offered to send";
    EXPECT_GE(sendBuffer, 8192u);
    EXPECT_LE(sendBuffer, 65536u) << "must not exceed what we offered to receive";
}

} // namespace
