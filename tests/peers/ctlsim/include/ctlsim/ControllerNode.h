// ControllerNode.h: a controller's transport end for tests: a TCP listener on 127.0.0.1 that
// takes frames, reads the router package in each and hands it to a handler whose replies go
// back as frames on the same connection. Malformed input is recorded as a violation and
// never stops the node; tests assert there are none unless they inject faults.
#pragma once

#include "ctlsim/Codec.h"
#include "ctlsim/Layer4Server.h"
#include "ctlsim/NameService.h"
#include "ctlsim/V3Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ctlsim {

class ControllerNode
{
public:
    // The replies to one received package (none, one or several).
    using Handler = std::function<std::vector<RouterPackage>(const RouterPackage &request)>;

    // Listens on 127.0.0.1 with a free port unless one is given. Without an address of its
    // own the node takes the 3-component form of its listening address.
    explicit ControllerNode(std::uint16_t port = 0, Bytes address = {});
    ~ControllerNode();
    ControllerNode(const ControllerNode &) = delete;
    ControllerNode &operator=(const ControllerNode &) = delete;

    std::uint16_t port() const;
    std::string hostPort() const;  // "127.0.0.1:<port>"
    Bytes address() const;

    // Naming requests (directed or broadcast) are answered from this identity: resolve-address
    // always, resolve-name when the name is the node's. They never reach the handler.
    void setIdentity(NodeIdentity identity);
    NodeIdentity identity() const;

    // Without a handler, layer-4 packages go to the node's channel server and others are
    // echoed; a handler takes every package but naming requests.
    void setHandler(Handler handler);
    // Echoes every package but naming requests: the addresses swapped, the content unchanged.
    void useEcho();
    static std::vector<RouterPackage> echo(const Bytes &ownAddress, const RouterPackage &request);

    // Faults on the next reply frames, in this order of precedence.
    void dropReplies(int n);
    void duplicateReplies(int n);
    void corruptMagicOfReplies(int n);
    // Holds the next reply back and sends it after the one behind it.
    void reorderNextReplies();
    void delayReplies(int milliseconds);
    // While held, each reply waits on the node's thread (which then serves nothing else) until
    // let go: a reply late by as long as the test wants, whatever the clock does meanwhile.
    void holdReplies(bool held);
    // Sends the next replies on the newest other connection (none: the same one).
    void replyOnOtherConnection(int n);
    // Sends a frame to every connection at once, outside any request.
    void sendUnsolicited(const RouterPackage &p);

    // The channel server: its script, message handler (echo by default) and server-side close.
    void setLayer4Script(const Layer4Server::Script &script);
    void setMessageHandler(Layer4Server::MessageHandler handler);
    // Channel messages go to the service responder; it stays the caller's and is used only
    // by the node's thread while the node runs.
    void useV3Responder(V3Responder *responder);
    void closeChannel(std::uint16_t channelId, std::uint16_t error);
    std::vector<Bytes> layer4Messages() const;
    std::size_t openChannels() const;

    std::vector<RouterPackage> received() const;
    bool waitReceived(std::size_t n, int timeoutMs = 3000) const;
    std::vector<std::string> violations() const;
    int acceptedConnections() const;
    int openConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ctlsim
