// Layer4Server.h: the server end of layer-4 channels as a controller runs it: opens, blocks,
// cumulative acknowledges, keepalives and closes, with every message handed to a handler
// whose answer goes back in blocks of the client's size. It knows no sockets: the node
// passes packages in and sends what comes out.
#pragma once

#include "ctlsim/Codec.h"
#include "ctlsim/SecureChannel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ctlsim {

constexpr std::uint8_t kL4Data = 1;
constexpr std::uint8_t kL4Ack = 2;
constexpr std::uint8_t kL4Keepalive = 3;
constexpr std::uint8_t kL4OpenResponse = 0x83;
constexpr std::uint8_t kL4CloseNotice = 0x84;
constexpr std::uint8_t kL4OpenRequest = 0xC3;
constexpr std::uint8_t kL4CloseRequest = 0xC4;

// zlib's CRC-32.
std::uint32_t crc32Of(const Bytes &b, std::size_t from = 0, std::size_t count = SIZE_MAX);
// Writes the CRC-32 over the package with bytes 4 to 7 zeroed into those bytes.
void sealMeta(Bytes &meta);
bool metaSealed(const Bytes &meta);

Bytes encodeOpenRequest(std::uint32_t requestId, std::uint32_t commBufferSize, std::uint8_t maxAddressSize);
Bytes encodeOpenResponse(std::uint16_t version, std::uint32_t requestId, std::uint16_t result, std::uint16_t channelId,
                         std::uint32_t commBufferSize, bool bigEndian, std::uint8_t maxAddressSize);
Bytes encodeClose(std::uint8_t type, std::uint16_t channelId, std::uint16_t error);
Bytes encodeAck(bool fromClient, std::uint16_t channelId, std::uint32_t ackBlock);
Bytes encodeKeepalive(bool fromClient, std::uint16_t channelId);
// One block; first blocks carry the message length and CRC-32.
Bytes encodeBlock(bool fromClient, bool first, std::uint16_t channelId, std::uint32_t block, std::uint32_t ackBlock,
                  const Bytes &data, std::uint32_t msgLength = 0, std::uint32_t msgChecksum = 0);
// A whole message in blocks of at most blockSize bytes, numbered from firstBlock.
std::vector<Bytes> cutMessage(bool fromClient, std::uint16_t channelId, std::uint32_t firstBlock,
                              std::uint32_t ackBlock, const Bytes &message, std::size_t blockSize);

class Layer4Server
{
public:
    // The reply to one complete message; empty: no reply.
    using MessageHandler = std::function<Bytes(const Bytes &message, bool bigEndianChannel)>;

    struct Script
    {
        std::uint16_t openVersion = 0x0101;  // 0x0100 answers with the 20-byte response
        std::uint16_t openResult = 0;
        std::uint32_t maxCommBuffer = 0x10000;
        bool bigEndian = false;
        std::uint8_t maxAddressSize = 2;
        std::uint32_t keepaliveMs = 1000;
        // Reply blocks not acknowledged within this time are sent again, all of them; 0 never.
        std::uint32_t retransmitMs = 0;
        bool corruptNextReplyChecksum = false;  // the message CRC-32 of the next reply
        bool corruptNextMetaChecksum = false;
        // Messages with the secure header go through a TLS server end per channel (its byte
        // order is the channel's); their plaintext reaches the message handler.
        bool secure = false;
        SecureChannelServer::Options secureOptions;
    };

    Layer4Server();
    void setScript(const Script &s) { m_script = s; }
    Script &script() { return m_script; }
    void setMessageHandler(MessageHandler h) { m_handler = std::move(h); }

    // Packages answering one received layer-4 package; violations are appended.
    std::vector<RouterPackage> handle(const RouterPackage &request, std::uint32_t nowMs,
                                      std::vector<std::string> &violations);
    // Keepalives for channels the server has not sent on for the keepalive time, and reply
    // blocks still unacknowledged after the retransmission time.
    std::vector<RouterPackage> tick(std::uint32_t nowMs);
    // The server closes a channel with this error (close notice).
    std::vector<RouterPackage> close(std::uint16_t channelId, std::uint16_t error);

    std::size_t openChannels() const { return m_channels.size(); }
    std::vector<Bytes> messages() const { return m_messages; }
    // The TLS end of a channel, null before its first secure message.
    const SecureChannelServer *secureChannel(std::uint16_t channelId) const;

private:
    struct Channel
    {
        Bytes peer;          // the client's node address
        Bytes own;           // the address the client reached this node by
        std::uint32_t requestId = 0;
        std::uint32_t commBufferSize = 0;
        std::size_t blockSize = 0;
        std::uint32_t lastReceived = 0;  // last client block received in order
        std::uint32_t nextBlock = 1;     // the server's next block number
        Bytes message;
        std::uint32_t msgLength = 0, msgChecksum = 0;
        std::uint32_t lastSendMs = 0;
        std::map<std::uint32_t, Bytes> unacked;  // reply blocks by number
    };

    static void acknowledged(Channel &c, std::uint32_t ackBlock);

    static RouterPackage to(const Channel &c, Bytes content);
    std::vector<RouterPackage> onOpen(const RouterPackage &p, std::uint32_t nowMs, std::vector<std::string> &v);
    std::vector<RouterPackage> onBlock(Channel &c, const RouterPackage &p, std::uint32_t nowMs,
                                       std::vector<std::string> &v);

    Script m_script;
    MessageHandler m_handler;
    std::map<std::uint16_t, Channel> m_channels;
    // Closed channels and their peers: the client's receive thread may acknowledge a last
    // block while another of its threads closes, so that ack can follow the close.
    std::map<std::uint16_t, Bytes> m_closed;
    std::uint16_t m_nextChannelId = 1;
    std::vector<Bytes> m_messages;
    std::map<std::uint16_t, std::unique_ptr<SecureChannelServer>> m_secure;
};

} // namespace ctlsim
