// ChannelFixture.h: the router, the channel manager and the channel client under the real
// component manager, a fake TCP block driver, and the simulator's layer-4 server end behind a
// link that can drop, duplicate and delay packages in either direction. The clock is the
// test's; every step of time runs one communication cycle and moves packages until quiet.
#pragma once

#include "CmpChannelClient.h"
#include "CmpChannelMgr.h"
#include "CmpCommunicationLib.h"
#include "ctlsim/Layer4Server.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/StackKit.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rtstest {

const Bytes kOwnTcp = {192, 168, 1, 10, 0x2D, 0xDC};
const Bytes kServerTcp = {192, 168, 1, 20, 0x2D, 0xDC};
const Bytes kOtherTcp = {192, 168, 1, 30, 0x2D, 0xDC};
// The block size between two 3-component addresses.
constexpr int kBlockSize = 492;

// Records what the channel client hands the application.
struct AppRecorder
{
    AppRecorder()
    {
        base.hInstance = this;
        itf.pBase = &base;
        itf.IClientAppHandleMessage = onMessage;
        itf.IClientAppOnChannelError = onError;
    }
    static int onMessage(RTS_HANDLE h, RTS_UI16 handle, PROTOCOL_DATA_UNIT pdu)
    {
        auto *self = static_cast<AppRecorder *>(h);
        self->messages.emplace_back(pdu.pData, pdu.pData + pdu.ulCount);
        self->handles.push_back(handle);
        return 0;
    }
    static int onError(RTS_HANDLE h, RTS_UI16 handle, int error)
    {
        auto *self = static_cast<AppRecorder *>(h);
        self->errors.push_back(error);
        self->handles.push_back(handle);
        return 0;
    }
    IBase base{};
    ICmpChannelClientApp itf{};
    std::vector<Bytes> messages;
    std::vector<int> errors;
    std::vector<RTS_UI16> handles;
};

class ChannelFixture : public CmRuntimeFixture
{
protected:
    using Keys = std::vector<std::pair<std::string, std::string>>;
    using Pattern = std::function<bool(int index)>;

    // Starts the stack; keys go into the CmpChannelMgr section.
    RTS_RESULT startStack(const Keys &keys = {})
    {
        std::vector<StaticComponent> rows = coreComponents();
        rows.push_back({"CmpCommunicationLib", CmpCommunicationLib__Entry, 0});
        rows.push_back({"CmpRouter", CmpRouter__Entry, 0});
        rows.push_back({"CmpChannelMgr", CmpChannelMgr__Entry, 0});
        rows.push_back({"CmpChannelClient", CmpChannelClient__Entry, 0});
        std::string path;
        if (!keys.empty()) {
            IniWriter ini;
            ini.section("CmpChannelMgr");
            for (const auto &k : keys)
                ini.key(k.first, k.second);
            path = ini.writeTo(m_dir, "channel.cfg");
        }
        s_clock = &clock;
        ChannelClientSetWait(advanceClock);
        server.script().retransmitMs = 1000;
        RTS_RESULT r = startCm(rows, CM_INIT_SETTINGS_OPTIONAL, path.empty() ? nullptr : path.c_str());
        if (r == ERR_OK)
            r = tcp.registerWithRouter();
        return r;
    }

    void TearDown() override
    {
        tcp.unregister();
        CmRuntimeFixture::TearDown();
        ChannelClientSetWait(nullptr);
        s_clock = nullptr;
        EXPECT_EQ(log.count("Pool leak"), 0u);
        EXPECT_EQ(log.count("FATAL ERROR"), 0u);
    }

    static void advanceClock(RTS_UI32 ms)
    {
        if (s_clock != nullptr)
            s_clock->advanceMs(ms);
    }

    PEERADDRESS peer(const Bytes &components)
    {
        m_peers.push_back(components);
        Bytes &kept = m_peers.back();
        return PEERADDRESS{AT_ABSOLUTE, 0, static_cast<RTS_UI32>(kept.size() / 2),
                           reinterpret_cast<ADDRESSCOMPONENT *>(kept.data())};
    }

    // Puts the millisecond tick that many ms before its wrap (before the start).
    void tickBeforeWrap(uint64_t ms = 10000) { clock.setNs(((uint64_t{1} << 32) - ms) * 1000000ull); }

    RTS_UI32 now() const { return static_cast<RTS_UI32>(clock.nowNs() / 1000000ull); }

    // ---- the link ----

    // Packages from the client go to the server end unless held (then they stay in `held`).
    void toServer(const Bytes &package)
    {
        int index = m_toServer++;
        if (holdToServer) {
            held.push_back(package);
            return;
        }
        if (dropToServer && dropToServer(index))
            return;
        int times = dupToServer && dupToServer(index) ? 2 : 1;
        for (int i = 0; i < times; ++i) {
            ctlsim::RouterPackage p;
            std::string error = ctlsim::parsePackage(package, p);
            if (!error.empty()) {
                violations.push_back(error);
                return;
            }
            for (const auto &reply : server.handle(p, now(), violations))
                toClient(ctlsim::encodePackage(reply));
        }
    }

    void toClient(const Bytes &package)
    {
        int index = m_toClient++;
        if (dropToClient && dropToClient(index))
            return;
        int times = dupToClient && dupToClient(index) ? 2 : 1;
        for (int i = 0; i < times; ++i)
            m_inFlight.push_back({now() + delayToClientMs, package});
    }

    // A layer-4 package as the server end sends it, straight to the client.
    void injectFromServer(const Bytes &content, const Bytes &from = kServerTcp)
    {
        ctlsim::RouterPackage p;
        p.receiver = kOwnTcp;
        p.sender = from;
        p.content = content;
        ASSERT_EQ(tcp.inject(ctlsim::encodePackage(p), from), ERR_OK);
    }

    // Moves packages both ways until nothing is left to move now.
    void pump()
    {
        for (int guard = 0; guard < 10000; ++guard) {
            bool moved = false;
            auto sent = tcp.sent();
            tcp.clearSent();
            for (const auto &s : sent) {
                moved = true;
                toServer(s.package);
            }
            for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
                if (static_cast<RTS_I32>(now() - it->first) >= 0) {
                    Bytes package = it->second;
                    it = m_inFlight.erase(it);
                    moved = true;
                    EXPECT_EQ(tcp.inject(package, kServerTcp), ERR_OK);
                } else {
                    ++it;
                }
            }
            if (!moved)
                return;
        }
        ADD_FAILURE() << "the link never became quiet";
    }

    // Time passes: one communication cycle, the server's timers, then the link.
    void step(RTS_UI32 ms)
    {
        if (beforeStep)
            beforeStep();
        clock.advanceMs(ms);
        commCycle();
        for (const auto &p : server.tick(now()))
            toClient(ctlsim::encodePackage(p));
        pump();
    }

    // Opens a channel through the server end; 0 on failure.
    RTS_UI16 open(RTS_UI32 size = 0x10000)
    {
        RTS_UI32 id = 0;
        RTS_UI16 handle = 0;
        RTS_UI32 reserved = 0;
        RTS_BOOL bigEndian = 1;
        if (NetClientOpenChannel(peer(kServerTcp), size, &id) != ERR_PENDING)
            return 0;
        int r = ERR_PENDING;
        for (int i = 0; i < 400 && r == ERR_PENDING; ++i) {
            pump();
            r = NetClientOpenChannelResult(id, &handle, &reserved, &bigEndian);
            if (r == ERR_PENDING)
                step(50);
        }
        return r == ERR_OK ? handle : 0;
    }

    // Opens a channel and registers the recorder on it; 0 on failure.
    RTS_UI16 openRegistered(AppRecorder &app, RTS_UI32 size = 0x10000)
    {
        RTS_UI16 h = open(size);
        return h != 0 && NetClientRegisterAppInterface(h, &app.itf) == ERR_OK ? h : 0;
    }

    // The channel buffer behind the only channel to the server (a copy).
    CHANNELBUFFER channelInfo(RTS_UI16 channelId = 1)
    {
        CHANNELBUFFER *pCh = nullptr;
        CHANNELBUFFER info{};
        if (NetClientGetChannel(peer(kServerTcp), channelId, &pCh) != ERR_OK) {
            ADD_FAILURE() << "no channel " << channelId;
            return info;
        }
        RTS_SIZE size = sizeof info;
        EXPECT_EQ(NetworkGetChannelInfo(pCh, &info, &size), ERR_OK);
        NetClientReleaseChannel(pCh);
        return info;
    }

    // Sends and steps until the application got a reply or an error.
    bool exchange(RTS_UI16 handle, AppRecorder &app, const Bytes &message, int maxSteps = 2000, RTS_UI32 stepMs = 100)
    {
        size_t before = app.messages.size() + app.errors.size();
        m_messages.push_back(message);
        PROTOCOL_DATA_UNIT pdu{m_messages.back().data(), static_cast<RTS_UI32>(message.size())};
        if (NetClientSend(handle, pdu) != ERR_OK)
            return false;
        pump();
        for (int i = 0; i < maxSteps && app.messages.size() + app.errors.size() == before; ++i)
            step(stepMs);
        return app.messages.size() + app.errors.size() > before;
    }

    // Layer-4 contents the client sent since the last call (the link's held packages).
    std::vector<Bytes> heldContents()
    {
        pump();
        std::vector<Bytes> out;
        for (const auto &package : held) {
            ctlsim::RouterPackage p;
            if (ctlsim::parsePackage(package, p).empty())
                out.push_back(p.content);
        }
        held.clear();
        return out;
    }

    FakeBlockDriver tcp{"tcp0", RTR_BLKDRV_TYPE_TCP, 48, kOwnTcp};
    ctlsim::Layer4Server server;
    std::vector<std::string> violations;
    Pattern dropToServer, dropToClient, dupToServer, dupToClient;
    RTS_UI32 delayToClientMs = 0;
    bool holdToServer = false;
    // Runs before time passes in a step (a test with a cycle thread waits for it there).
    std::function<void()> beforeStep;
    std::vector<Bytes> held;

private:
    static inline ManualClock *s_clock = nullptr;
    TempDir m_dir;
    std::deque<Bytes> m_peers;
    std::deque<Bytes> m_messages;
    std::deque<std::pair<RTS_UI32, Bytes>> m_inFlight;
    int m_toServer = 0;
    int m_toClient = 0;
};

// Fields of the layer-4 packages the tests look at.
inline RTS_UI32 le32At(const Bytes &b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<RTS_UI32>(b[at + 3]) << 24);
}
inline RTS_UI16 le16At(const Bytes &b, size_t at)
{
    return static_cast<RTS_UI16>(b[at] | (b[at + 1] << 8));
}

} // namespace rtstest
