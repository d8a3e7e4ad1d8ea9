/*
 * Surrounds the TCP block driver with test doubles on both sides: a loopback listener plays the
 * remote controller, and a table of fake router calls takes what the driver hands up. Tests build
 * wire bytes with the package and frame helpers, write them through the listener and read the
 * resulting deliveries from the fake router. The fake's records are file-wide and guarded by one
 * mutex, so only one fake router can be used at a time. It has to exist before the driver
 * registers its interface, or the registration is not recorded.
 */
#include "BlkDrvTcpPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

extern "C" int SysTask__Entry(INIT_STRUCT *pInit);
extern "C" int SysSocket__Entry(INIT_STRUCT *pInit);

namespace bdtcptest {

std::vector<StaticComponent> driverRows()
{
    auto rows = rtstest::coreComponents();
    rows.push_back({"SysTask", SysTask__Entry, 0});
    rows.push_back({"SysSocket", SysSocket__Entry, 0});
    return rows;
}

// The assertions leave only this helper, so a caller that must not go on after a failed load has
// to check for a fatal failure itself.
void enterDriver(rtstest::FakeLoader &loader)
{
    loader.provide("CmpBlkDrvTcp", CmpBlkDrvTcp__Entry);
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = CMLoadComponent("CmpBlkDrvTcp", &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    ASSERT_EQ(CMInitComponent(h), (RTS_RESULT)ERR_OK);
}

Listener::Listener()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    // The port stays 0, so the system picks a free one, which getsockname reads back after the
    // bind.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_fd, 16) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
        throw std::runtime_error("loopback listener");
    m_port = ntohs(a.sin_port);
}

Listener::~Listener()
{
    closeConnection();
    if (m_fd >= 0)
        ::close(m_fd);
}

// The previous connection is closed only when a new one is waiting; after a timeout it stays in
// use.
bool Listener::accept(int timeoutMs)
{
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1)
        return false;
    closeConnection();
    m_conn = ::accept(m_fd, nullptr, nullptr);
    return m_conn >= 0;
}

// May return fewer than n bytes, on timeout or when the connection ends, so callers have to
// compare the size.
Bytes Listener::read(size_t n, int timeoutMs)
{
    Bytes out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n && std::chrono::steady_clock::now() < end) {
        pollfd p{m_conn, POLLIN, 0};
        if (::poll(&p, 1, 50) != 1)
            continue;
        RTS_UI8 buf[4096];
        // Capped at what is still missing, so bytes of a following frame stay in the socket for
        // the next read.
        ssize_t got = ::recv(m_conn, buf, std::min(sizeof buf, n - out.size()), 0);
        if (got <= 0)
            break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

// True only for an orderly close. Pending data gives false and loses one byte to the check.
bool Listener::sawEnd(int timeoutMs)
{
    pollfd p{m_conn, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1)
        return false;
    RTS_UI8 b;
    return ::recv(m_conn, &b, 1, 0) == 0;
}

void Listener::write(const Bytes &b)
{
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process.
    if (::send(m_conn, b.data(), b.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(b.size()))
        throw std::runtime_error("listener write");
}

void Listener::closeConnection()
{
    if (m_conn >= 0)
        ::close(m_conn);
    m_conn = -1;
}

// Six bytes, the port with its high byte first and then 127.0.0.last: port 0x1234 gives 12 34 7F
// 00 00 and the last byte.
NETWORKADDRESS loopback(uint16_t port, uint8_t last)
{
    NETWORKADDRESS a{};
    a.nLength = 6;
    a.address[0] = static_cast<RTS_UI8>(port >> 8);
    a.address[1] = static_cast<RTS_UI8>(port);
    a.address[2] = 127;
    a.address[5] = last;
    return a;
}

// Byte 5 holds the receiver's component count in the low half and the sender's in the high half.
// With 3 and 3 it is 0x33, 12 address bytes follow the 6 header bytes, and the 18 are padded to 20
// before the payload.
Bytes package(const Bytes &payload, uint8_t receiverComponents)
{
    uint8_t nr = receiverComponents, ns = 3;
    Bytes p{ROUTER_PKG_MARKER, 3, 0, PID_LAYER4, 0, static_cast<RTS_UI8>(nr | (ns << 4))};
    for (int i = 0; i < 2 * (nr + ns); ++i)
        p.push_back(static_cast<RTS_UI8>(0xA0 + i));
    while (p.size() % 4 != 0)
        p.push_back(0);
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}

// The length counts the 8 header bytes and goes low byte first: a 512-byte package gives 520, sent
// as 08 02 00 00.
Bytes frame(const Bytes &pkg)
{
    uint32_t size = static_cast<uint32_t>(pkg.size() + 8);
    Bytes f{0x00, 0x01, 0x17, 0xE8, static_cast<RTS_UI8>(size), static_cast<RTS_UI8>(size >> 8),
            static_cast<RTS_UI8>(size >> 16), static_cast<RTS_UI8>(size >> 24)};
    f.insert(f.end(), pkg.begin(), pkg.end());
    return f;
}

namespace {

std::mutex g_mutex;
std::vector<Delivery> g_deliveries;
NETWORKINTERFACEINFO2 g_info;
bool g_registered = false;
int g_unregistered = 0;
// Only compared, never dereferenced; data or unregistrations under another handle are not counted.
RTS_HANDLE const kNetwork = reinterpret_cast<RTS_HANDLE>(static_cast<uintptr_t>(0x4E4E));

RTS_RESULT fakeRegister(NETWORKINTERFACEINFO2 *pInfo, RTS_HANDLE *ph)
{
    std::lock_guard<std::mutex> l(g_mutex);
    g_info = *pInfo;
    g_registered = true;
    *ph = kNetwork;
    return ERR_OK;
}

RTS_RESULT fakeUnregister(RTS_HANDLE h)
{
    std::lock_guard<std::mutex> l(g_mutex);
    g_unregistered += h == kNetwork;
    return ERR_OK;
}

RTS_RESULT fakeHandleData(RTS_HANDLE h, NETWORKADDRESS sender, PROTOCOL_DATA_UNIT pdu, int)
{
    std::lock_guard<std::mutex> l(g_mutex);
    // The bytes are copied, so a record stays valid when the driver reuses its buffer.
    if (h == kNetwork)
        g_deliveries.push_back({sender, Bytes(pdu.pData, pdu.pData + pdu.ulCount)});
    return ERR_OK;
}

// Three calls are faked; the address lookup remains the router's real one.
const BDTCP_ROUTER_CALLS kCalls = {fakeRegister, fakeUnregister, fakeHandleData, RouterGetBlkAddresses};

} // namespace

FakeRouter::FakeRouter()
{
    std::lock_guard<std::mutex> l(g_mutex);
    g_deliveries.clear();
    g_registered = false;
    g_unregistered = 0;
    std::memset(&g_info, 0, sizeof g_info);
    // Installed after the records are cleared, so nothing that arrives through the table is wiped.
    BlkDrvTcpSetRouterCalls(&kCalls);
}

FakeRouter::~FakeRouter()
{
    BlkDrvTcpSetRouterCalls(nullptr);
}

std::vector<Delivery> FakeRouter::deliveries()
{
    std::lock_guard<std::mutex> l(g_mutex);
    return g_deliveries;
}

size_t FakeRouter::delivered()
{
    std::lock_guard<std::mutex> l(g_mutex);
    return g_deliveries.size();
}

bool FakeRouter::waitFor(size_t n, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The lock is taken per look and not held while sleeping, so deliveries can be recorded in
    // between.
    while (delivered() < n) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool FakeRouter::registered() const
{
    std::lock_guard<std::mutex> l(g_mutex);
    return g_registered;
}

NETWORKINTERFACEINFO2 FakeRouter::info() const
{
    std::lock_guard<std::mutex> l(g_mutex);
    return g_info;
}

int FakeRouter::unregistered() const
{
    std::lock_guard<std::mutex> l(g_mutex);
    return g_unregistered;
}

} // namespace bdtcptest
