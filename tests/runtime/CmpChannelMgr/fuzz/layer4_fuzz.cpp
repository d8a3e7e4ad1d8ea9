// Layer-4 packages as a server end may send them, on an open channel of the channel client:
// data blocks, acknowledgements, keep-alives and meta packages (open responses, close notices).
// Each input opens channel 1 afresh (a second open request stays pending), then delivers a
// sequence of records [flags][length, 2 bytes little-endian][package]. Flags: bit 0 seals a
// meta package with its CRC-32; bit 1 writes the open channel's id into a block (or the pending
// request's id into a meta package); bit 2 has the client send a message first; bits 3 to 7
// let that many tenths of a second pass afterwards (a communication cycle). Messages reaching
// the application lie inside the channel's buffer; every hostile package is refused.
#include "ChannelClientInternal.h"
#include "ChannelMgrInternal.h"
#include "CmpChannelClient.h"
#include "CmpChannelMgr.h"
#include "CmpCommunicationLib.h"
#include "ctlsim/Layer4Server.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/StackKit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using rtstest::Bytes;

namespace {

volatile RTS_UI8 g_sink;
const Bytes kOwnTcp = {192, 168, 1, 10, 0x2D, 0xDC};
const Bytes kServerTcp = {192, 168, 1, 20, 0x2D, 0xDC};
constexpr RTS_UI32 kCommBuffer = 0x1000;

int onMessage(RTS_HANDLE, RTS_UI16, PROTOCOL_DATA_UNIT pdu)
{
    if (pdu.ulCount > kCommBuffer || (pdu.ulCount > 0 && pdu.pData == nullptr))
        std::abort();
    RTS_UI8 x = 0;
    for (RTS_UI32 i = 0; i < pdu.ulCount; ++i)
        x ^= pdu.pData[i];
    g_sink = x;
    return 0;
}

int onError(RTS_HANDLE, RTS_UI16, int)
{
    return 0;
}

class Stack : public rtstest::CmRuntimeFixture
{
public:
    void TestBody() override {}

    void start()
    {
        std::vector<StaticComponent> rows = rtstest::coreComponents();
        rows.push_back({"CmpCommunicationLib", CmpCommunicationLib__Entry, 0});
        rows.push_back({"CmpRouter", CmpRouter__Entry, 0});
        rows.push_back({"CmpChannelMgr", CmpChannelMgr__Entry, 0});
        rows.push_back({"CmpChannelClient", CmpChannelClient__Entry, 0});
        s_clock = &clock;
        ChannelClientSetWait(advanceClock);  // an open waits on the clock, which only moves by hand
        if (startCm(rows, CM_INIT_SETTINGS_OPTIONAL, nullptr) != ERR_OK || tcp.registerWithRouter() != ERR_OK)
            std::abort();
        base.hInstance = this;
        app.pBase = &base;
        app.IClientAppHandleMessage = onMessage;
        app.IClientAppOnChannelError = onError;
    }

    RTS_RESULT deliver(Bytes package)
    {
        PEERADDRESS sender{AT_ABSOLUTE, 0, 3,
                           reinterpret_cast<ADDRESSCOMPONENT *>(const_cast<RTS_UI8 *>(kServerTcp.data()))};
        PEERADDRESS receiver{AT_ABSOLUTE, 0, 3,
                             reinterpret_cast<ADDRESSCOMPONENT *>(const_cast<RTS_UI8 *>(kOwnTcp.data()))};
        // A block of exactly the package's size: a read past its end is caught.
        RTS_UI8 *p = package.empty() ? nullptr : static_cast<RTS_UI8 *>(std::malloc(package.size()));
        if (p != nullptr)
            std::memcpy(p, package.data(), package.size());
        PROTOCOL_DATA_UNIT pdu{p, static_cast<RTS_UI32>(package.size())};
        RTS_RESULT r = ChannelMgrHandleData(nullptr, tcp.handle(), PID_LAYER4, 0, sender, receiver, pdu, 0);
        std::free(p);
        return r;
    }

    // Opens channel 1 through an open response of our own; leaves a second request pending.
    void open()
    {
        PEERADDRESS to{AT_ABSOLUTE, 0, 3, reinterpret_cast<ADDRESSCOMPONENT *>(const_cast<RTS_UI8 *>(kServerTcp.data()))};
        RTS_UI32 id = 0, size = 0;
        RTS_BOOL bigEndian = 0;
        if (NetClientOpenChannel(to, kCommBuffer, &id) != ERR_PENDING ||
            deliver(ctlsim::encodeOpenResponse(0x0101, id, 0, 1, kCommBuffer, false, 3)) != ERR_OK ||
            NetClientOpenChannelResult(id, &handle, &size, &bigEndian) != ERR_OK ||
            NetClientRegisterAppInterface(handle, &app) != ERR_OK)
            std::abort();
        if (NetClientOpenChannel(to, kCommBuffer, &pendingId) != ERR_PENDING)
            std::abort();
        tcp.clearSent();
    }

    void close()
    {
        ChannelClientCloseAll();
        tcp.clearSent();
        clearLog();
    }

    void pass(RTS_UI32 ms)
    {
        clock.advanceMs(ms);
        commCycle();
        tcp.clearSent();
    }

    void clearLog() { log.clear(); }

    static void advanceClock(RTS_UI32 ms) { s_clock->advanceMs(ms); }
    static inline rtstest::ManualClock *s_clock = nullptr;

    rtstest::FakeBlockDriver tcp{"tcp0", RTR_BLKDRV_TYPE_TCP, 48, kOwnTcp};
    IBase base{};
    ICmpChannelClientApp app{};
    RTS_UI16 handle = 0;
    RTS_UI32 pendingId = 0;
};

void put16(Bytes &b, size_t at, RTS_UI32 v)
{
    b[at] = static_cast<RTS_UI8>(v);
    b[at + 1] = static_cast<RTS_UI8>(v >> 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Stack *stack = [] {
        auto *s = new Stack;
        s->start();
        return s;
    }();
    static const RTS_UI8 kPing[] = {'p', 'i', 'n', 'g'};
    stack->open();
    size_t at = 0;
    while (at + 3 <= size) {
        const RTS_UI8 flags = data[at];
        size_t n = data[at + 1] | data[at + 2] << 8;
        at += 3;
        if (n > size - at)
            n = size - at;
        Bytes package(data + at, data + at + n);
        at += n;
        if (flags & 4) {
            PROTOCOL_DATA_UNIT ping{const_cast<RTS_UI8 *>(kPing), sizeof kPing};
            (void)NetClientSend(stack->handle, ping);
        }
        if (flags & 2) {
            if (!package.empty() && (package[0] & 0x80) && package.size() >= 12) {
                for (int i = 0; i < 4; ++i)
                    package[8 + i] = static_cast<RTS_UI8>(stack->pendingId >> (8 * i));
            } else if (package.size() >= 4) {
                put16(package, 2, 1);
            }
        }
        if ((flags & 1) && !package.empty() && (package[0] & 0x80) && package.size() >= L4_META_HEADER)
            ctlsim::sealMeta(package);
        const RTS_RESULT r = stack->deliver(package);
        if (r != ERR_OK && r != ERR_FAILED && r != ERR_ROUTER_MALFORMED)
            std::abort();
        if (flags >> 3)
            stack->pass(100u * (flags >> 3));
    }
    stack->close();
    return 0;
}
