// What a session's connect answers when the server side fails on a loopback socket:
// nobody listening, a listener whose queue is full, one that never answers the Hello, one that closes the
// connection, one that answers with an error message or with bytes that are no
// message. A slow server and a broken one give different codes, and the application
// hears of the failure once, with the code connect returns.

#include <clientsdk/uasession.h>
#include <clientsdk/uasessioncallback.h>

#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

// What a scripted peer does with the one connection it takes.
enum class Peer
{
    Refusing,    // bound, not listening: the connect is refused
    Full,        // listening, its backlog filled and never accepted: the connect itself waits
    Silent,      // accepts and reads, never answers
    Closing,     // accepts, reads the Hello, closes
    Erring,      // answers the Hello with ERR BadTcpServerTooBusy
    ErringGood,  // answers the Hello with an ERR that carries a Good code
    Garbage,     // answers the Hello with bytes of no message type
};

class ScriptedPeer
{
public:
    explicit ScriptedPeer(Peer peer) : m_peer(peer)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return;
        socklen_t size = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size);
        m_port = ntohs(a.sin_port);
        // Held bound but not listening, the port stays ours and every connect is refused.
        if (peer == Peer::Refusing || ::listen(m_fd, peer == Peer::Full ? 0 : 4) != 0)
            return;
        if (peer == Peer::Full) {
            fill(a);
            return;
        }
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedPeer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : m_fillers)
            ::close(fd);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    std::string url() const { return "opc.tcp://127.0.0.1:" + std::to_string(m_port); }
    bool ready() const { return m_port != 0; }

private:
    // Connections of our own until one is left waiting for its handshake: the queue is full
    // then, and the kernel drops the client's connection request instead of answering it.
    void fill(const sockaddr_in& a)
    {
        for (int i = 0; i < 8; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            m_fillers.push_back(fd);
            (void)::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 200) == 0)
                return;
        }
        m_port = 0; // never full: the case cannot be made here
    }
    // Waits up to the peer's end for fd to be readable; false when it is stopped first.
    bool readable(int fd)
    {
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0)
                return true;
        }
        return false;
    }
    void serve()
    {
        if (!readable(m_fd))
            return;
        const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            return;
        // The whole Hello: its size is in the header.
        std::vector<unsigned char> hello;
        unsigned char buffer[512];
        while (readable(c)) {
            const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            hello.insert(hello.end(), buffer, buffer + n);
            if (hello.size() >= 8 && hello.size() >= size_t(get32(&hello[4])))
                break;
        }
        switch (m_peer) {
        case Peer::Silent:
            while (readable(c) && ::recv(c, buffer, sizeof buffer, 0) > 0) {
            }
            break;
        case Peer::Erring:
            sendErr(c, 0x807D0000u);
            break;
        case Peer::ErringGood:
            sendErr(c, 0);
            break;
        case Peer::Garbage: {
            unsigned char junk[16] = {'X', 'Y', 'Z', 'F', 16, 0, 0, 0};
            (void)::send(c, junk, sizeof junk, MSG_NOSIGNAL);
            break;
        }
        default:
            break;
        }
        // The client closes first where it can, so no reset races its read of the answer.
        if (m_peer != Peer::Closing)
            while (readable(c) && ::recv(c, buffer, sizeof buffer, 0) > 0) {
            }
        ::close(c);
    }
    static std::uint32_t get32(const unsigned char* p)
    {
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }
    static void sendErr(int fd, std::uint32_t code)
    {
        unsigned char err[16] = {'E', 'R', 'R', 'F', 16, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            err[8 + i] = static_cast<unsigned char>(code >> (8 * i));
        std::memset(err + 12, 0xFF, 4); // Reason: a null string
        (void)::send(fd, err, sizeof err, MSG_NOSIGNAL);
    }

    Peer m_peer;
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::vector<int> m_fillers;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class Recorder : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus status) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        statuses.push_back(status);
    }
    bool connectError(OpcUa_UInt32, UaClient::ConnectServiceType type, const UaStatus& error, bool) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        errors.push_back({type, error.statusCode()});
        return false;
    }
    std::mutex mutex;
    std::vector<UaClient::ServerStatus> statuses;
    std::vector<std::pair<UaClient::ConnectServiceType, OpcUa_StatusCode>> errors;
};

struct Case
{
    const char* name;
    Peer peer;
    OpcUa_StatusCode expected;
};

const Case kCases[] = {
    {"refused", Peer::Refusing, OpcUa_BadConnectionRejected},
    {"connect_unanswered", Peer::Full, OpcUa_BadTimeout},
    {"hello_unanswered", Peer::Silent, OpcUa_BadTimeout},
    {"closed_after_hello", Peer::Closing, OpcUa_BadConnectionClosed},
    {"server_error", Peer::Erring, OpcUa_BadTcpServerTooBusy},
    {"error_with_good_code", Peer::ErringGood, OpcUa_BadTcpInternalError},
    {"no_message", Peer::Garbage, OpcUa_BadTcpMessageTypeInvalid},
};

class ConnectFailure : public ::testing::TestWithParam<Case>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
};

TEST_P(ConnectFailure, ReportsWhatHappenedOnce)
{
    ScriptedPeer peer(GetParam().peer);
    ASSERT_TRUE(peer.ready());
    Recorder recorder;
    UaSession session;
    SessionConnectInfo info;
    info.SessionName = "connect failure test";
    info.ApplicationUri = "urn:quenvale:test:client";
    info.ConnectTimeout = 500;
    info.AutomaticReconnect = false;
    info.RetryInitialConnect = false;
    SessionSecurityInfo security;
    const auto start = std::chrono::steady_clock::now();
    const UaStatus status = session.connect(peer.url().c_str(), info, security, &recorder);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(status.statusCode(), GetParam().expected) << std::hex << status.statusCode();
    EXPECT_FALSE(session.isConnected());
    if (GetParam().expected == OpcUa_BadTimeout) {
        EXPECT_GE(took, std::chrono::milliseconds(500)) << "the time-out is the session's";
    }
    std::lock_guard<std::mutex> lock(recorder.mutex);
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].first, UaClient::OpenSecureChannel);
    EXPECT_EQ(recorder.errors[0].second, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Loopback, ConnectFailure, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
