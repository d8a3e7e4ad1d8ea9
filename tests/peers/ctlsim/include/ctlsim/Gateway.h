// Gateway.h: a gateway's side of the gateway client's connection: 16-byte little-endian
// headers with the magic 0xB6776A6B, the version exchange and its second step, channels to
// an in-process node whose messages go to a handler. The logic knows no sockets; the TCP
// front end feeds it a byte stream on a loopback listener.
#pragma once

#include "ctlsim/Codec.h"
#include "ctlsim/GatewayNodes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ctlsim {

constexpr std::uint32_t kGatewayMagic = 0xB6776A6B;
constexpr std::size_t kGatewayHeaderSize = 16;
// Larger contents are refused as a violation (and end the connection).
constexpr std::uint32_t kGatewayMaxContent = 0x100000;

struct GatewayRequest
{
    std::uint16_t group = 0;
    std::uint16_t sub = 0;
    std::uint32_t requestId = 0;
    Bytes content;
};

Bytes encodeGatewayRequest(const GatewayRequest &r);
Bytes encodeGatewayReply(std::uint32_t requestId, std::uint16_t replyType, std::uint16_t result, const Bytes &content,
                         std::uint32_t magic = kGatewayMagic);
// A notification (reply type 257) with its group and command in place of the result.
Bytes encodeGatewayNotification(std::uint8_t group, std::uint8_t cmd, const Bytes &content);
// A progress reply's status record.
Bytes encodeGatewayStatus(std::int32_t itemsComplete, std::int32_t totalItems, std::uint16_t status,
                          std::uint8_t scaling);

constexpr std::uint16_t kGwFinal = 1;
constexpr std::uint16_t kGwPartial = 2;
constexpr std::uint16_t kGwProgress = 3;
constexpr std::uint16_t kGwNotification = 257;

// The open-channel content: an absolute address, the buffer size and a name.
Bytes encodeGatewayOpen(const Bytes &address, std::uint32_t commBuffer, const std::string &name);

class GatewayServer
{
public:
    using MessageHandler = std::function<Bytes(const Bytes &address, const Bytes &message)>;

    struct Script
    {
        std::uint16_t major = 2, minor = 0;
        bool wrongVersionSize = false;  // a 3-byte version reply
        std::uint16_t versionResult = 0;
        std::uint16_t secondStepResult = 0;
        std::uint32_t commBuffer = 0x10000;  // granted at most
        bool bigEndianNode = false;
        // The name service (service group 257): the nodes it finds, records per partial reply
        // (0: all in the final one), a progress reply first, the final reply's result, and a
        // count announced beyond the records sent.
        std::vector<GatewayNode> nodes;
        std::size_t nodesPerPartial = 0;
        bool progressReply = false;
        std::uint16_t resolveResult = 0;
        std::uint32_t extraNodeCount = 0;
        // Answers a resolve in place of the name service when set (whole reply messages).
        std::function<std::vector<Bytes>(const GatewayRequest &)> resolveReplies;
    };

    GatewayServer();
    Script &script() { return m_script; }
    void setMessageHandler(MessageHandler h) { m_handler = std::move(h); }

    // Feeds stream bytes; replies are appended to out. False when the stream is broken
    // (wrong magic or oversized content) and the connection is to be closed.
    bool feed(const std::uint8_t *data, std::size_t n, Bytes &out, std::vector<std::string> &violations);
    std::vector<GatewayRequest> requests() const { return m_requests; }
    // Goes out ahead of the next reply.
    void notify(std::uint8_t group, std::uint8_t cmd, const Bytes &content);
    std::uint32_t version() const { return (std::uint32_t(m_script.major) << 16) | m_script.minor; }
    std::size_t openChannels() const { return m_channels.size(); }

private:
    Bytes answer(const GatewayRequest &r, std::vector<std::string> &v);
    Bytes resolve(const GatewayRequest &r, std::vector<std::string> &v);

    Script m_script;
    MessageHandler m_handler;
    Bytes m_buffer;
    std::vector<GatewayRequest> m_requests;
    std::map<std::uint32_t, Bytes> m_channels;  // handle to node address
    std::uint32_t m_nextChannel = 0x100;
    Bytes m_notifications;
};

// The gateway behind a TCP listener on 127.0.0.1 (a free port unless one is given).
// Every connection gets its own gateway logic, set up by the configure callback.
class GatewayTcp
{
public:
    explicit GatewayTcp(std::function<void(GatewayServer &)> configure = {}, std::uint16_t port = 0);
    ~GatewayTcp();
    GatewayTcp(const GatewayTcp &) = delete;
    GatewayTcp &operator=(const GatewayTcp &) = delete;
    std::uint16_t port() const;
    std::vector<std::string> violations() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ctlsim
