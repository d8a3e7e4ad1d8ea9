// UdpDriverFixture.h: the runtime with the socket component, the router and the UDP block
// driver over a scripted interface list; sends are recorded instead of leaving for a scripted
// adapter's network, and the sender addresses the driver builds are read at its receive entry.
#pragma once

#include "BlkDrvUdpInternal.h"
#include "CmpCommunicationLib.h"
#include "SysSocketLinux.h"
#include "SysTask.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/StackKit.h"
#include "rtstest/TempDir.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rtstest {

struct ScriptedIf
{
    std::string name;
    const char *addr;
    const char *mask;
    unsigned flags = IFF_UP | IFF_BROADCAST;
};

struct Datagram
{
    std::string to; // "a.b.c.d:port"
    Bytes data;
};

struct Received
{
    RTS_HANDLE hInterface;
    Bytes sender;
    Bytes data;
};

// The scripted interface list and the recorders; one set per process.
class UdpScript
{
public:
    static UdpScript &get()
    {
        static UdpScript s;
        return s;
    }

    void setInterfaces(const std::vector<ScriptedIf> &list)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ifs.clear();
        for (const ScriptedIf &f : list) {
            m_ifs.emplace_back();
            Storage &s = m_ifs.back();
            s.name = f.name;
            s.entry.ifa_name = &s.name[0];
            s.entry.ifa_flags = f.flags;
            auto *in = reinterpret_cast<sockaddr_in *>(&s.addr);
            in->sin_family = AF_INET;
            inet_pton(AF_INET, f.addr, &in->sin_addr);
            s.entry.ifa_addr = reinterpret_cast<sockaddr *>(&s.addr);
            auto *m = reinterpret_cast<sockaddr_in *>(&s.mask);
            m->sin_family = AF_INET;
            inet_pton(AF_INET, f.mask, &m->sin_addr);
            s.entry.ifa_netmask = reinterpret_cast<sockaddr *>(&s.mask);
        }
        for (size_t i = 0; i + 1 < m_ifs.size(); ++i)
            m_ifs[i].entry.ifa_next = &m_ifs[i + 1].entry;
    }

    std::vector<Datagram> sent()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }
    // Sends that reached the socket layer since the last clear().
    size_t sends()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sends;
    }
    std::vector<Received> received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent.clear();
        m_received.clear();
        m_sends = 0;
    }
    // Sends really leave (loopback tests) or are only recorded.
    bool realSends = false;
    bool slowSends = false;
    // Set when a socket was closed or replaced while a send used it.
    bool staleSocket = false;

    static int getIfAddrs(ifaddrs **list)
    {
        UdpScript &s = get();
        std::lock_guard<std::mutex> lock(s.m_mutex);
        *list = s.m_ifs.empty() ? nullptr : &s.m_ifs.front().entry;
        return 0;
    }
    static void freeIfAddrs(ifaddrs *) {}
    static int ioctlFails(int, unsigned long, void *) { return -1; }

    static RTS_INTPTR sendTo(RTS_HANDLE h, const char *buf, int len, int flags, SOCKADDRESS *to, int size,
                             RTS_RESULT *pr)
    {
        UdpScript &s = get();
        // The socket the driver handed over is still open and still the same socket when it
        // is used: a number closed meanwhile fails fstat, one given to a new socket has
        // another inode.
        const int fd = static_cast<int>(reinterpret_cast<RTS_INTPTR>(h));
        struct stat taken = {}, used = {};
        const bool openAtStart = fstat(fd, &taken) == 0;
        if (s.slowSends) // widens the time between taking the socket and using it
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const bool same = openAtStart && fstat(fd, &used) == 0 && used.st_ino == taken.st_ino &&
                          used.st_dev == taken.st_dev;
        char ip[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &to->sin_addr, ip, sizeof ip);
        {
            std::lock_guard<std::mutex> lock(s.m_mutex);
            if (!same)
                s.staleSocket = true;
            ++s.m_sends;
            s.m_sent.push_back({std::string(ip) + ":" + std::to_string(ntohs(to->sin_port)),
                                Bytes(buf, buf + len)});
        }
        if (s.realSends)
            return SysSockSendTo(h, buf, len, flags, to, size, pr);
        *pr = ERR_OK;
        return len;
    }

    static RTS_RESULT handleData(RTS_HANDLE hItf, NETWORKADDRESS na, PROTOCOL_DATA_UNIT pdu, int)
    {
        UdpScript &s = get();
        std::lock_guard<std::mutex> lock(s.m_mutex);
        s.m_received.push_back({hItf, bytesOf(na), Bytes(pdu.pData, pdu.pData + pdu.ulCount)});
        return ERR_OK;
    }

private:
    struct Storage
    {
        ifaddrs entry{};
        std::string name;
        sockaddr_storage addr{};
        sockaddr_storage mask{};
    };
    std::mutex m_mutex;
    std::deque<Storage> m_ifs;
    std::vector<Datagram> m_sent;
    std::vector<Received> m_received;
    size_t m_sends = 0;
};

inline const SysSocketOsCalls kScriptedCalls = {UdpScript::getIfAddrs, UdpScript::freeIfAddrs, UdpScript::ioctlFails};

class UdpDriverFixture : public CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        UdpScript &s = UdpScript::get();
        s.clear();
        s.realSends = false;
        s.staleSocket = false;
        s.slowSends = false;
        s.setInterfaces({});
        SysSockOsSetCalls(&kScriptedCalls);
        SysSockOsSetRoutePath(m_dir.write("route", "").c_str());
        SysSockOsSetResolverPath(m_dir.write("resolv.conf", "").c_str());
        g_pfUdpSendTo = UdpScript::sendTo;
        g_pfUdpHandleData = UdpScript::handleData;
    }

    void TearDown() override
    {
        CmRuntimeFixture::TearDown();
        g_pfUdpSendTo = SysSockSendTo;
        g_pfUdpHandleData = RouterHandleData;
        SysSockOsSetCalls(nullptr);
        SysSockOsSetRoutePath(nullptr);
        SysSockOsSetResolverPath(nullptr);
    }

    // Without the task component no thread is made and the communication cycle serves the
    // driver, so rescans happen when a test runs a cycle.
    RTS_RESULT start(const std::vector<std::pair<std::string, std::string>> &keys, bool withThread = false)
    {
        std::vector<StaticComponent> rows = coreComponents();
        rows.push_back({"SysSocket", SysSocket__Entry, 0});
        if (withThread)
            rows.push_back({"SysTask", SysTask__Entry, 0});
        rows.push_back({"CmpCommunicationLib", CmpCommunicationLib__Entry, 0});
        rows.push_back({"CmpRouter", CmpRouter__Entry, 0});
        rows.push_back({"CmpBlkDrvUdp", CmpBlkDrvUdp__Entry, 0});
        IniWriter ini;
        ini.section("CmpBlkDrvUdp");
        for (const auto &k : keys)
            ini.key(k.first, k.second);
        return startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.writeTo(m_dir, "udp.cfg").c_str());
    }

    // A rescan at the next cycle.
    void rescan()
    {
        clock.advanceMs(5001);
        commCycle(1);
    }

    const UDPDEVICEDESC &entry(int i) const { return g_udp.puddDevices[i]; }

    static std::string ip(RTS_UI32 v)
    {
        char buf[16];
        FormatIp(v, buf, sizeof buf);
        return buf;
    }

    Bytes ownAddress(int i) const
    {
        const UDPDEVICEDESC &d = entry(i);
        NETWORKADDRESS na;
        BdUdpCreateNetworkAddress(&na, d.ulIpAddr & d.ulLocalAddrMask, d.iPortIdx, d.usLocalAddrLen, d.usPortIdxOffset);
        return bytesOf(na);
    }

    RTS_RESULT bdSend(int i, const Bytes &to, const Bytes &data)
    {
        Bytes copy = data;
        return BlkDrvUdpBdSend(reinterpret_cast<RTS_HANDLE>(static_cast<RTS_UINTPTR>(i)), networkAddress(to),
                               PROTOCOL_DATA_UNIT{copy.data(), static_cast<RTS_UI32>(copy.size())});
    }

    RTS_RESULT deliver(int i, const char *from, int port, const Bytes &data)
    {
        SOCKADDRESS a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, from, &a.sin_addr);
        Bytes copy = data;
        return UdpDeliver(i, &a, copy.data(), static_cast<RTS_UI32>(copy.size()));
    }

    TempDir m_dir;
};

} // namespace rtstest
