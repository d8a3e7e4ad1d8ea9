// StackKit.h: what tests of the communication stack share: a fake block driver that registers
// with the router, records what it is asked to send, answers by script and injects received
// packages; recorders in the router's upward handler slots; a builder of raw router packages.
#pragma once

#include "CmpRouter.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace rtstest {

using Bytes = std::vector<RTS_UI8>;

NETWORKADDRESS networkAddress(const Bytes &bytes);
Bytes bytesOf(const NETWORKADDRESS &na);
Bytes bytesOf(const PEERADDRESS &peer);
Bytes bytesOf(const NODEADDRESS &node);
NODEADDRESS nodeAddress(const Bytes &bytes);

class FakeBlockDriver
{
public:
    struct Sent
    {
        Bytes to;  // empty: a broadcast on the network
        Bytes package;
    };

    FakeBlockDriver(std::string name, RTS_UI16 type, int bits, Bytes address, int maxBlockSize = 512);
    ~FakeBlockDriver();  // unregisters when registered
    FakeBlockDriver(const FakeBlockDriver &) = delete;
    FakeBlockDriver &operator=(const FakeBlockDriver &) = delete;

    RTS_RESULT registerWithRouter();
    RTS_RESULT unregister();
    RTS_HANDLE handle() const { return m_handle; }
    NETWORKINTERFACEINFO2 &info() { return m_info; }

    // Every send answers this from now on (0 by default) ...
    void answer(RTS_RESULT r);
    // ... after these answers, one per send.
    void script(std::vector<RTS_RESULT> answers);
    std::vector<Sent> sent() const;
    void clearSent();

    // Hands a writable copy of the package to the router as received from the sender.
    RTS_RESULT inject(const Bytes &package, const Bytes &from);

private:
    static RTS_RESULT send(RTS_HANDLE hInterface, NETWORKADDRESS to, PROTOCOL_DATA_UNIT pdu);

    NETWORKINTERFACEINFO2 m_info{};
    RTS_HANDLE m_handle = RTS_INVALID_HANDLE;
    mutable std::mutex m_mutex;
    std::vector<Sent> m_sent;
    std::deque<RTS_RESULT> m_script;
    RTS_RESULT m_answer = ERR_OK;
};

// One call of an upward handler.
struct Delivery
{
    RTS_HANDLE hRouter;
    RTS_HANDLE hInterface;
    RTS_UI8 protocol;
    RTS_UI8 messageId;
    PEERADDRESS senderPeer;  // type and offset; the components are in sender
    Bytes sender;
    PEERADDRESS receiverPeer;
    Bytes receiver;
    Bytes content;
    RTS_RESULT routerError;
};

// Fills the router's slot of one protocol (3, 4 or 64) while alive.
class ProtocolRecorder
{
public:
    explicit ProtocolRecorder(RTS_UI8 protocol, RTS_RESULT answer = ERR_OK);
    ~ProtocolRecorder();
    ProtocolRecorder(const ProtocolRecorder &) = delete;
    ProtocolRecorder &operator=(const ProtocolRecorder &) = delete;

    std::vector<Delivery> deliveries() const;
    void clear();
    void answer(RTS_RESULT r);

private:
    static RTS_RESULT handle(RTS_HANDLE, RTS_HANDLE, RTS_UI8, RTS_UI8, PEERADDRESS, PEERADDRESS, PROTOCOL_DATA_UNIT,
                             RTS_RESULT);
    RTS_UI8 m_protocol;
    RTS_RESULT m_answer;
    mutable std::mutex m_mutex;
    std::vector<Delivery> m_deliveries;
};

// A raw router package. hops is the hop count (absolute) or the receiver offset (relative).
struct PackageSpec
{
    RTS_UI8 protocol = PID_LAYER4;
    RTS_UI8 messageId = 0;
    int hops = 15;
    bool relative = false;
    bool errorPrefix = false;
    bool broadcastId = false;
    RTS_UI16 id = 0;
    Bytes receiver;
    Bytes sender;
    Bytes content;
};
Bytes buildPackage(const PackageSpec &spec);

} // namespace rtstest
