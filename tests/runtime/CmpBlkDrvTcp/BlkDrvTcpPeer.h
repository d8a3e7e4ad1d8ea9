// BlkDrvTcpPeer.h: the controller's side of the TCP block driver's tests: a bare loopback
// listener that accepts, reads raw bytes and writes hand-built frames; a router stand-in
// that keeps what the driver registers and delivers; and router packages to carry.
#pragma once

#include "BlkDrvTcpInternal.h"
#include "CmpMgr.h"
#include "rtstest/CmRuntime.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace bdtcptest {

using Bytes = std::vector<RTS_UI8>;

class Listener
{
public:
    Listener();
    ~Listener();
    uint16_t port() const { return m_port; }
    // Accepts the next connection within the time; false when none came.
    bool accept(int timeoutMs = 2000);
    // Exactly n bytes from the accepted connection within the time (fewer when it ended).
    Bytes read(size_t n, int timeoutMs = 2000);
    // True when the accepted connection delivers end-of-stream within the time.
    bool sawEnd(int timeoutMs = 2000);
    void write(const Bytes &b);
    void closeConnection();
    int connection() const { return m_conn; }

private:
    int m_fd = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
};

// The runtime's core with the task and socket components the driver runs on.
std::vector<StaticComponent> driverRows();
// Enters the driver by name, as the PLC communication does, with every start-up hook.
void enterDriver(rtstest::FakeLoader &loader);

// The driver's network address of 127.0.0.1 and a port.
NETWORKADDRESS loopback(uint16_t port, uint8_t last = 1);
// A router package with 3-component receiver and sender addresses and the payload behind.
Bytes package(const Bytes &payload, uint8_t receiverComponents = 3);
// A frame as the controller sends it.
Bytes frame(const Bytes &pkg);

struct Delivery
{
    NETWORKADDRESS sender;
    Bytes pkg;
};

// The router's side: what was registered and delivered.
class FakeRouter
{
public:
    FakeRouter();
    ~FakeRouter();
    std::vector<Delivery> deliveries();
    size_t delivered();
    bool waitFor(size_t n, int timeoutMs = 3000);
    bool registered() const;
    NETWORKINTERFACEINFO2 info() const;
    int unregistered() const;
};

} // namespace bdtcptest
