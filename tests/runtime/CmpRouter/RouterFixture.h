// RouterFixture.h: the runtime with the router and CmpCommunicationLib, optional CmpRouter
// settings from a temporary INI file, and the checks every router test ends with.
#pragma once

#include "CmpCommunicationLib.h"
#include "CmpRouter.h"
#include "RouterInternal.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/StackKit.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rtstest {

// TCP device addresses (IPv4 address and port) of this node, a peer beside it and a second network.
const Bytes kTcpA = {192, 168, 1, 10, 0x2D, 0xDC};
const Bytes kTcpPeer = {192, 168, 1, 20, 0x2D, 0xDC};
const Bytes kTcpB = {10, 0, 0, 1, 0x2D, 0xDC};

// A naming request broadcast with its id, as received from the sender.
inline Bytes namingBroadcast(RTS_UI16 id, const Bytes &sender)
{
    PackageSpec spec;
    spec.protocol = PID_NAMINGREQUEST;
    spec.broadcastId = true;
    spec.id = id;
    spec.sender = sender;
    return buildPackage(spec);
}

class RouterFixture : public CmRuntimeFixture
{
protected:
    // Starts the runtime; keys go into the CmpRouter section.
    RTS_RESULT startRouter(const std::vector<std::pair<std::string, std::string>> &keys = {})
    {
        std::vector<StaticComponent> rows = coreComponents();
        rows.push_back({"CmpCommunicationLib", CmpCommunicationLib__Entry, 0});
        rows.push_back({"CmpRouter", CmpRouter__Entry, 0});
        std::string path;
        if (!keys.empty()) {
            IniWriter ini;
            ini.section("CmpRouter");
            for (const auto &k : keys)
                ini.key(k.first, k.second);
            path = ini.writeTo(m_dir, "router.cfg");
        }
        return startCm(rows, CM_INIT_SETTINGS_OPTIONAL, path.empty() ? nullptr : path.c_str());
    }

    // Puts the millisecond tick that many ms before its wrap, so ages are unsigned differences.
    void tickBeforeWrap(uint64_t ms) { clock.setNs(((uint64_t{1} << 32) - ms) * 1000000ull); }

    RTS_HANDLE firstRouter()
    {
        RTS_HANDLE h = RTS_INVALID_HANDLE;
        EXPECT_EQ(RouterGetInstanceByName(nullptr, &h), ERR_OK);
        return h;
    }

    NODEADDRESS hostAddress(RTS_HANDLE hRouter = nullptr)
    {
        NODEADDRESS a{};
        EXPECT_EQ(RouterGetHostAddress(hRouter, &a), ERR_OK);
        return a;
    }

    // An absolute peer over components the fixture keeps alive.
    PEERADDRESS absolutePeer(const Bytes &components)
    {
        m_peers.push_back(components);
        Bytes &kept = m_peers.back();
        return PEERADDRESS{AT_ABSOLUTE, 0, static_cast<RTS_UI32>(kept.size() / 2),
                           reinterpret_cast<ADDRESSCOMPONENT *>(kept.data())};
    }

    RTS_RESULT send(const Bytes &receiver, RTS_UI8 protocol, const Bytes &payload, bool useQueue = false,
                    RTS_HANDLE hRouter = nullptr)
    {
        Bytes data = payload;
        PROTOCOL_DATA_UNIT pdu{data.empty() ? nullptr : data.data(), static_cast<RTS_UI32>(data.size())};
        return RouterSend2(hRouter, absolutePeer(receiver), protocol, 0, RPRIO_NORMAL, pdu, useQueue ? 1 : 0);
    }

    void TearDown() override
    {
        CmRuntimeFixture::TearDown();
        EXPECT_EQ(log.count("Pool leak"), 0u);
    }

    TempDir m_dir;
    std::vector<Bytes> m_peers;
};

// The receiver and sender components of a package as sent.
inline std::pair<Bytes, Bytes> addressesOf(const Bytes &package)
{
    PEERADDRESS r{}, s{};
    Bytes copy = package;
    if (RouterGetBlkAddresses(PROTOCOL_DATA_UNIT{copy.data(), static_cast<RTS_UI32>(copy.size())}, &r, &s, nullptr) !=
        ERR_OK)
        return {};
    return {bytesOf(r), bytesOf(s)};
}

} // namespace rtstest
