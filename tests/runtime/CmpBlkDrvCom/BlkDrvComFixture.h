// BlkDrvComFixture.h: the serial-line driver entered by name over the real router, its ports on
// pseudo-terminals whose far ends the test drives, settings from an INI file the test reads
// back, and a frame builder with a CRC routine of its own.
#pragma once

#include "BlkDrvComInternal.h"
#include "CmpBlkDrvCom.h"
#include "CmpChecksum.h"
#include "CmpCommunicationLib.h"
#include "CmpRouter.h"
#include "SysCom.h"
#include "SysTime.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/StackKit.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace rtstest {

// CRC-16 with polynomial 0x1021, initial value 0x1D0F in the direct form, no reflection, no
// final XOR: written from the published parameters, not from the driver's checksum service.
inline RTS_UI16 referenceCrc16(const Bytes &data)
{
    RTS_UI16 crc = 0x1D0F;
    for (RTS_UI8 b : data) {
        crc = static_cast<RTS_UI16>(crc ^ (b << 8));
        for (int i = 0; i < 8; ++i)
            crc = static_cast<RTS_UI16>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

inline Bytes stuffed(const Bytes &data)
{
    Bytes out;
    for (RTS_UI8 b : data) {
        if (b == 0x11)
            out.insert(out.end(), {0x23, '1'});
        else if (b == 0x13)
            out.insert(out.end(), {0x23, '2'});
        else if (b == 0x23)
            out.insert(out.end(), {0x23, '_'});
        else
            out.push_back(b);
    }
    return out;
}

inline Bytes withCrc(Bytes data)
{
    RTS_UI16 crc = referenceCrc16(data);
    data.push_back(static_cast<RTS_UI8>(crc >> 8));
    data.push_back(static_cast<RTS_UI8>(crc & 0xFF));
    return data;
}

inline Bytes framed(char start, const Bytes &content, char end)
{
    Bytes out = {0x23, static_cast<RTS_UI8>(start)};
    Bytes s = stuffed(content);
    out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), {0x23, static_cast<RTS_UI8>(end)});
    return out;
}

inline Bytes blockFrame(const Bytes &block) { return framed('<', withCrc(block), '>'); }
inline Bytes addressFrame(const Bytes &bytes) { return framed('H', bytes, 'h'); }
inline Bytes telegram(RTS_UI8 type, const Bytes &data, RTS_UI8 version = 1)
{
    Bytes content = {version, type};
    content.insert(content.end(), data.begin(), data.end());
    return framed('T', withCrc(content), 't');
}
inline Bytes tokenData(RTS_UI16 id) { return {static_cast<RTS_UI8>(id & 0xFF), static_cast<RTS_UI8>(id >> 8)}; }

// One pseudo-terminal; the test holds the far end.
struct Pty
{
    Pty()
    {
        char name[64];
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            device = name;
            fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~Pty()
    {
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
    }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    void write(const Bytes &b) const { ASSERT_EQ(::write(master, b.data(), b.size()), (ssize_t)b.size()); }
    Bytes read() const
    {
        Bytes out;
        RTS_UI8 buf[2048];
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0)
            out.insert(out.end(), buf, buf + n);
        return out;
    }
    int master = -1;
    int slave = -1;
    std::string device;
};

inline RTS_HANDLE failingTaskCreate(const char *, const char *, PFSYS_TASK_FUNCTION, void *, RTS_UI32, RTS_UI32,
                                    RTS_UI32, PFSYS_TASK_EXCEPTIONHANDLER, RTS_RESULT *pResult)
{
    if (pResult)
        *pResult = ERR_FAILED;
    return RTS_INVALID_HANDLE;
}

// What a node of the stack runs below the driver, which is entered by name.
inline std::vector<StaticComponent> nodeComponents()
{
    std::vector<StaticComponent> rows = coreComponents();
    rows.push_back({"SysTask", SysTask__Entry, 0});
    rows.push_back({"SysCom", SysCom__Entry, 0});
    rows.push_back({"CmpChecksum", CmpChecksum__Entry, 0});
    rows.push_back({"CmpCommunicationLib", CmpCommunicationLib__Entry, 0});
    rows.push_back({"CmpRouter", CmpRouter__Entry, 0});
    return rows;
}

using Keys = std::vector<std::pair<std::string, std::string>>;

class BlkDrvComFixture : public CmRuntimeFixture
{
protected:
    // Without a thread the communication cycle runs the driver, one pass per cycle, on the
    // test's clock; withThread keeps the real thread.
    RTS_RESULT startDriver(const Keys &keys, bool withThread = false)
    {
        if (!withThread)
            BlkDrvComSetTaskCreate(failingTaskCreate);
        IniWriter ini;
        ini.section("SysCom");
        ini.key("Linux.Devicefile.1", ptys[0].device);
        ini.key("Linux.Devicefile.2", ptys[1].device);
        ini.key("Linux.Devicefile", m_dir.file("none"));
        ini.section("CmpBlkDrvCom");
        for (const auto &k : keys)
            ini.key(k.first, k.second);
        m_ini = ini.writeTo(m_dir, "rt.cfg");
        RTS_RESULT r = startCm(nodeComponents(), CM_INIT_SETTINGS_OPTIONAL, m_ini.c_str());
        if (r != ERR_OK)
            return r;
        loader.provide("CmpBlkDrvCom", CmpBlkDrvCom__Entry);
        m_hCmp = CMLoadComponent("CmpBlkDrvCom", &r);
        if (r != ERR_OK)
            return r;
        r = CMInitComponent(m_hCmp);
        // Without a thread the init hooks answer the refused creation.
        return !withThread && r == ERR_FAILED && !RTS_HANDLE_IS_BAD(g_com.hSemaphore) ? static_cast<RTS_RESULT>(ERR_OK) : r;
    }

    void stopDriver()
    {
        if (m_hCmp != RTS_INVALID_HANDLE) {
            CMExitComponent(m_hCmp);
            m_hCmp = RTS_INVALID_HANDLE;
        }
    }

    void TearDown() override
    {
        stopDriver();
        CmRuntimeFixture::TearDown();
        BlkDrvComSetTaskCreate(nullptr);
        EXPECT_EQ(log.count("Pool leak"), 0u);
    }

    // The driver's passes in the order of its communication-cycle hook, ms on the clock before
    // each; the router's own cycle (its address service) stays out of the way.
    void cycles(int n, uint64_t ms = 0)
    {
        for (int i = 0; i < n; ++i) {
            clock.advanceMs(ms);
            ComReceive();
            Send();
            WatchComPorts();
        }
    }

    COMPORT &port(int i = 0) { return g_com.ports[i]; }

    std::string iniText() const
    {
        std::ifstream f(m_ini);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    // Sends through the router's send function of port i.
    RTS_RESULT sendBlock(const Bytes &block, int i = 0)
    {
        Bytes copy = block;
        NETWORKADDRESS to{};
        return ComSendBlock(reinterpret_cast<RTS_HANDLE>(static_cast<RTS_UINTPTR>(i)), to,
                            PROTOCOL_DATA_UNIT{copy.data(), static_cast<RTS_UI32>(copy.size())});
    }

    Pty ptys[2];
    TempDir m_dir;
    std::string m_ini;
    RTS_HANDLE m_hCmp = RTS_INVALID_HANDLE;
};

} // namespace rtstest
