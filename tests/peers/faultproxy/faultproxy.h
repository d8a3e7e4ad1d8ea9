#pragma once

// A TCP proxy on loopback between a client under test and a server, which can
// pass, stall, drop, reset or corrupt the server-to-client traffic on command.
// One thread serves every connection; the control calls are thread-safe.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// A socket listening on 127.0.0.1 at a free port, which goes to port; -1 when none.
int listenOnLoopback(int backlog, int& port);

class FaultProxy
{
public:
    // Listens on 127.0.0.1 (a free port) and forwards each connection to host:port.
    FaultProxy(const std::string& host, int port);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int port() const;
    // "opc.tcp://127.0.0.1:<port>"
    std::string url() const;

    // pass, stall, drop and reset return once the proxy's thread has taken them up.
    // Forwards both ways (the initial mode); releases a stall.
    void pass();
    // Holds server-to-client bytes (they wait in the server's socket) until pass():
    // none that the server sends after this returns reaches the client.
    void stall();
    // Closes every open connection on both sides with an orderly shutdown.
    void drop();
    // Resets every client connection (RST) and closes the server side.
    void reset();
    // Drops the connection once n more server-to-client bytes have passed.
    void dropAfter(std::uint64_t n);
    // Flips byte n (counted from now) of the server-to-client traffic.
    void corruptByte(std::uint64_t n, std::uint8_t xorMask = 0xFF);
    // Each complete server-to-client OPC UA chunk (8-byte header with its size)
    // passes through the filter, which may change it; set nullptr to stop.
    void setChunkFilter(std::function<void(std::vector<std::uint8_t>&)> filter);

    std::uint64_t serverToClientBytes() const;
    // Bytes forwarded to the server so far, over every connection.
    std::uint64_t clientToServerBytes() const;
    int acceptedConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qvtest
