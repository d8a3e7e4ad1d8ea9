// DirectPath.h: the direct road to a controller as the V3 layer drives it: the TCP block
// driver entered by name, the controller resolved by its block-driver address (port, then
// IPv4), a channel opened to the node that answered (polled every 50 ms), an application
// interface registered, one service sent and its reply awaited on an event, the channel closed.
// The runtime must run the router, the channel manager and client and the name service client.
#pragma once

#include "CmpChannelClient.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/StackKit.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace rtstest {

class DirectPath
{
public:
    // Every wait of the road goes through this (the channel client's wait before an open
    // request, the polls of the open): a test advances its clock there; by default it sleeps.
    using Wait = std::function<void(RTS_UI32 ms)>;

    explicit DirectPath(Wait wait = {});
    ~DirectPath();
    DirectPath(const DirectPath &) = delete;
    DirectPath &operator=(const DirectPath &) = delete;

    // The core and the components of the road (the TCP driver is entered later, by name).
    static std::vector<StaticComponent> stackRows();
    // Enters CmpBlkDrvTcp through the loader, with every start-up hook.
    static RTS_RESULT enterTcpDriver(FakeLoader &loader);
    // The node address of the controller at that port and IPv4 address (host order).
    RTS_RESULT resolve(std::uint16_t port, std::uint32_t ipv4, NODEADDRESS &node, int timeoutMs = 5000);
    // Opens a channel and registers the path's application interface on it.
    RTS_RESULT open(const NODEADDRESS &node, RTS_UI32 bufferSize, RTS_UI16 &handle, RTS_BOOL &bigEndian,
                    int timeoutMs = 5000);
    // Sends one message and waits for the reply (or the channel's error, as its result).
    RTS_RESULT exchange(RTS_UI16 handle, const Bytes &request, Bytes &reply, int timeoutMs = 5000);
    // The two halves, for layers that send from inside their own calls (the secure channel):
    // the data must stay valid until the reply came.
    RTS_RESULT send(RTS_UI16 handle, PROTOCOL_DATA_UNIT pdu);
    RTS_RESULT awaitReply(Bytes &reply, int timeoutMs = 5000);
    // The channel's buffer size from the last open.
    RTS_UI32 commBufferSize() const;
    RTS_RESULT close(RTS_UI16 handle);

    struct State;  // what the callbacks fill

private:
    State *d;
};

} // namespace rtstest
