// Name-service replies as any node may send them, against open scans of every record version.
// The first byte picks the scan the reply answers (its request id is written into the reply)
// and the length of the sender's node address; the rest is the reply's content. A reply is
// refused with the router's result codes or reaches the scan's callback with a record that
// lies inside the conversion's work buffer.
#include "CmpCommunicationLib.h"
#include "CmpNameServiceClient.h"
#include "CmpRouter.h"
#include "NameServiceInternal.h"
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

void readNode(const NODEADDRESS &node)
{
    if (node.nLength > ROUTER_MAX_ADDR_COMPONENTS)
        std::abort();
    RTS_UI8 x = 0;
    for (RTS_UI32 i = 0; i < node.nLength; ++i)
        x ^= node.address[i].b[0] ^ node.address[i].b[1];
    g_sink = x;
}

template <typename Record> void readRecord(RTS_RESULT r, const Record *p)
{
    if ((r == ERR_OK) != (p != nullptr))
        std::abort();
    if (p == nullptr)
        return;
    const auto *b = reinterpret_cast<const RTS_UI8 *>(p);
    RTS_UI8 x = 0;
    for (size_t i = 0; i < sizeof *p; ++i)
        x ^= b[i];
    g_sink = x;
}

void onReply1(RTS_RESULT r, NODEADDRESS a, NODEINFOPACKED *p, RTS_UI16, RTS_HANDLE, RTS_BOOL)
{
    readNode(a);
    readRecord(r, p);
}
void onReply2(RTS_RESULT r, NODEADDRESS a, NODEINFOPACKED2 *p, RTS_UI16, RTS_HANDLE, RTS_BOOL)
{
    readNode(a);
    readRecord(r, p);
}
void onReply3(RTS_RESULT r, NODEADDRESS a, NODEINFOPACKED3 *p, RTS_UI16, RTS_UI8, RTS_HANDLE, RTS_BOOL)
{
    readNode(a);
    readRecord(r, p);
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
        rows.push_back({"CmpNameServiceClient", CmpNameServiceClient__Entry, 0});
        if (startCm(rows, CM_INIT_SETTINGS_OPTIONAL, nullptr) != ERR_OK || tcp.registerWithRouter() != ERR_OK)
            std::abort();
        // Open scans of the three record versions; the clock stands still, so they stay open.
        if (NSResolveAll(reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR{1}), onReply1) != ERR_OK ||
            NSResolveAll2(reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR{2}), onReply2) != ERR_OK ||
            NSResolveAll3(0, reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR{3}), onReply3) != ERR_OK)
            std::abort();
        // Request ids are handed out in turn: the first request's id, read off the wire, gives all.
        auto sent = tcp.sent();
        if (sent.empty())
            std::abort();
        PEERADDRESS r, snd;
        RTS_I32 offset = 0;
        PROTOCOL_DATA_UNIT pdu{sent[0].package.data(), static_cast<RTS_UI32>(sent[0].package.size())};
        if (RouterGetBlkAddresses(pdu, &r, &snd, &offset) != ERR_OK || sent[0].package.size() < size_t(offset) + 8)
            std::abort();
        const RTS_UI8 *id = sent[0].package.data() + offset + 4;
        const RTS_UI32 first = id[0] | id[1] << 8 | id[2] << 16 | static_cast<RTS_UI32>(id[3]) << 24;
        ids = {first, first + 1, first + 2};
        tcp.clearSent();
    }

    // The log is captured in memory: kept from growing over the run.
    void clearLog() { log.clear(); }

    rtstest::FakeBlockDriver tcp{"tcp0", RTR_BLKDRV_TYPE_TCP, 48, kOwnTcp};
    std::vector<RTS_UI32> ids;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Stack *stack = [] {
        auto *s = new Stack;
        s->start();
        return s;
    }();
    if (size < 1)
        return 0;
    std::vector<RTS_UI8> reply(data + 1, data + size);
    const RTS_UI8 pick = data[0] & 3;
    if (pick < 3 && reply.size() >= 8) {
        const RTS_UI32 id = stack->ids[pick];
        for (int i = 0; i < 4; ++i)
            reply[4 + i] = static_cast<RTS_UI8>(id >> (8 * i));
    }
    static const RTS_UI8 kSender[30] = {192, 168, 1, 20, 0x2D, 0xDC, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    PEERADDRESS sender{AT_ABSOLUTE, 0, static_cast<RTS_UI32>((data[0] >> 2) % 16),
                       reinterpret_cast<ADDRESSCOMPONENT *>(const_cast<RTS_UI8 *>(kSender))};
    PEERADDRESS receiver{AT_ABSOLUTE, 0, 3,
                         reinterpret_cast<ADDRESSCOMPONENT *>(const_cast<RTS_UI8 *>(kOwnTcp.data()))};
    PROTOCOL_DATA_UNIT pdu{reply.empty() ? nullptr : reply.data(), static_cast<RTS_UI32>(reply.size())};
    RTS_RESULT r = NSClientHandleData(nullptr, stack->tcp.handle(), PID_NAMINGRESPONSE, 0, sender, receiver, pdu, 0);
    if (r != ERR_OK && r != ERR_FAILED && r != ERR_ROUTER_MALFORMED && r != ERR_ROUTER_VERSION &&
        r != ERR_ROUTER_UNHANDLED)
        std::abort();
    stack->clearLog();
    return 0;
}
