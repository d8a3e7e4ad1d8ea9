/*
 * Acts as the server end of a layer-4 channel protocol and offers encoders for both ends. handle
 * takes one routed package: meta packages, marked by the top bit of the first byte, open and close
 * channels, the others carry blocks, acks and keepalives. onBlock joins blocks into a message,
 * passes it to the handler, through a SecureChannelServer if it is wrapped, and cuts the reply
 * into blocks. Sent blocks stay in unacked until the client acknowledges them, and tick repeats
 * them. Packages are returned for the caller to send, time comes in as nowMs, and protocol
 * violations are added to v.
 */
#include "ctlsim/Layer4Server.h"

#include "Wire.h"

#include <zlib.h>

#include <algorithm>

namespace ctlsim {

namespace {

// The 8 bytes a meta package starts with: type, a zero, version, and the checksum, which stays 0
// until sealMeta fills bytes 4 to 7.
Bytes metaHeader(std::uint8_t type, std::uint16_t version)
{
    Bytes b{type, 0};
    putLe16(b, version);
    putLe32(b, 0);
    return b;
}

} // namespace

// The range is clipped to the buffer, so a start behind the end gives the CRC of no bytes, which
// is 0.
std::uint32_t crc32Of(const Bytes &b, std::size_t from, std::size_t count)
{
    from = std::min(from, b.size());
    count = std::min(count, b.size() - from);
    return static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), b.data() + from, static_cast<uInt>(count)));
}

// The checksum covers the whole package with its own field taken as zero, so the field is cleared
// first. Sealing twice therefore gives the same bytes. meta must have at least 8 bytes.
void sealMeta(Bytes &meta)
{
    std::fill(meta.begin() + 4, meta.begin() + 8, 0);
    std::uint32_t c = crc32Of(meta);
    for (int i = 0; i < 4; ++i)
        meta[4 + i] = static_cast<std::uint8_t>(c >> (8 * i));
}

bool metaSealed(const Bytes &meta)
{
    if (meta.size() < 8)
        return false;
    // Sealing a copy anew changes it only if the checksum was wrong.
    Bytes copy = meta;
    sealMeta(copy);
    return copy == meta;
}

// Gives 20 bytes, the one size onOpen accepts: 8 of header, two 4-byte numbers, the address size
// and three zeros.
Bytes encodeOpenRequest(std::uint32_t requestId, std::uint32_t commBufferSize, std::uint8_t maxAddressSize)
{
    Bytes b = metaHeader(kL4OpenRequest, 0x0101);
    putLe32(b, requestId);
    putLe32(b, commBufferSize);
    b.push_back(maxAddressSize);
    b.push_back(0);
    putLe16(b, 0);
    sealMeta(b);
    return b;
}

Bytes encodeOpenResponse(std::uint16_t version, std::uint32_t requestId, std::uint16_t result, std::uint16_t channelId,
                         std::uint32_t commBufferSize, bool bigEndian, std::uint8_t maxAddressSize)
{
    Bytes b = metaHeader(kL4OpenResponse, version);
    putLe32(b, requestId);
    putLe16(b, result);
    putLe16(b, channelId);
    putLe32(b, commBufferSize);
    // A response of version 0x0100 ends after the buffer size, at 20 bytes; the other versions
    // have 24.
    if (version != 0x0100) {
        b.push_back(bigEndian ? 1 : 0);
        b.push_back(maxAddressSize);
        putLe16(b, 0);
    }
    sealMeta(b);
    return b;
}

Bytes encodeClose(std::uint8_t type, std::uint16_t channelId, std::uint16_t error)
{
    Bytes b = metaHeader(type, 0x0101);
    putLe16(b, channelId);
    putLe16(b, error);
    sealMeta(b);
    return b;
}

// Block-protocol packages are not sealed. 0x80 in the second byte marks the client as sender, and
// handle refuses packages without it.
Bytes encodeAck(bool fromClient, std::uint16_t channelId, std::uint32_t ackBlock)
{
    Bytes b{kL4Ack, static_cast<std::uint8_t>(fromClient ? 0x80 : 0)};
    putLe16(b, channelId);
    putLe32(b, ackBlock);
    return b;
}

Bytes encodeKeepalive(bool fromClient, std::uint16_t channelId)
{
    Bytes b{kL4Keepalive, static_cast<std::uint8_t>(fromClient ? 0x80 : 0)};
    putLe16(b, channelId);
    return b;
}

// The header takes 12 bytes, or 20 in a first block, which also announces length and CRC-32 of the
// whole message. msgLength and msgChecksum are ignored for later blocks.
Bytes encodeBlock(bool fromClient, bool first, std::uint16_t channelId, std::uint32_t block, std::uint32_t ackBlock,
                  const Bytes &data, std::uint32_t msgLength, std::uint32_t msgChecksum)
{
    Bytes b{kL4Data, static_cast<std::uint8_t>((fromClient ? 0x80 : 0) | (first ? 0x01 : 0))};
    putLe16(b, channelId);
    putLe32(b, block);
    putLe32(b, ackBlock);
    if (first) {
        putLe32(b, msgLength);
        putLe32(b, msgChecksum);
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// blockSize includes the header and must be above 20, or the first block has no room for data. A
// message of 200 bytes with blockSize 100 gives parts of 80, 88 and 32 bytes, numbered upwards
// from firstBlock.
std::vector<Bytes> cutMessage(bool fromClient, std::uint16_t channelId, std::uint32_t firstBlock,
                              std::uint32_t ackBlock, const Bytes &message, std::size_t blockSize)
{
    std::vector<Bytes> out;
    std::uint32_t crc = crc32Of(message);
    std::size_t at = 0;
    std::uint32_t block = firstBlock;
    // The test stands at the end so that an empty message still gives one first block.
    do {
        bool first = at == 0;
        std::size_t room = blockSize - (first ? 20 : 12);
        std::size_t n = std::min(room, message.size() - at);
        Bytes part(message.begin() + static_cast<std::ptrdiff_t>(at),
                   message.begin() + static_cast<std::ptrdiff_t>(at + n));
        out.push_back(encodeBlock(fromClient, first, channelId, block++, ackBlock, part,
                                  static_cast<std::uint32_t>(message.size()), crc));
        at += n;
    } while (at < message.size());
    return out;
}

// Until another handler is set, a message is echoed.
Layer4Server::Layer4Server() : m_handler([](const Bytes &m, bool) { return m; }) {}

RouterPackage Layer4Server::to(const Channel &c, Bytes content)
{
    RouterPackage p;
    p.protocol = kProtocolLayer4;
    p.receiver = c.peer;
    p.sender = c.own;
    p.content = std::move(content);
    return p;
}

std::vector<RouterPackage> Layer4Server::handle(const RouterPackage &p, std::uint32_t nowMs,
                                                std::vector<std::string> &v)
{
    const Bytes &c = p.content;
    if (c.size() < 4) {
        v.push_back("layer-4 package shorter than 4 bytes: " + hex(c));
        return {};
    }
    if (c[0] & 0x80) {
        if (!metaSealed(c)) {
            v.push_back("meta package with a bad checksum: " + hex(c));
            return {};
        }
        if (c[0] == kL4OpenRequest)
            return onOpen(p, nowMs, v);
        if (c[0] == kL4CloseRequest && c.size() >= 12) {
            auto it = m_channels.find(le16(c, 8));
            // Id and sender must both match, so a client that names the channel of another one is
            // reported and closes nothing.
            if (it == m_channels.end() || it->second.peer != p.sender) {
                v.push_back("close request for an unknown channel: " + hex(c));
            } else {
                m_secure.erase(it->first);
                // Remembers who had the channel. Acks and keepalives that arrive after the close
                // are dropped below, while late data counts as a violation.
                m_closed[it->first] = it->second.peer;
                m_channels.erase(it);
            }
            return {};
        }
        v.push_back("unexpected meta package: " + hex(c));
        return {};
    }
    if (!(c[1] & 0x80)) {
        v.push_back("block-protocol package without the client flag: " + hex(c));
        return {};
    }
    auto it = m_channels.find(le16(c, 2));
    if (it == m_channels.end() || it->second.peer != p.sender) {
        auto closed = m_closed.find(le16(c, 2));
        if ((c[0] == kL4Ack || c[0] == kL4Keepalive) && closed != m_closed.end() && closed->second == p.sender)
            return {};  // crossed its own close: dropped, as a controller does
        v.push_back("package for an unknown channel: " + hex(c));
        return {};
    }
    switch (c[0]) {
    case kL4Data:
        if (c.size() >= 12) {
            // The ack inside a data package counts even if its block turns out to be a repeat or
            // is refused.
            acknowledged(it->second, le32(c, 8));
            return onBlock(it->second, p, nowMs, v);
        }
        // Leaving the switch by break leads to the report of a package too short for its type.
        break;
    case kL4Ack:
        if (c.size() >= 8) {
            acknowledged(it->second, le32(c, 4));
            return {};
        }
        break;
    case kL4Keepalive:
        return {};
    default:
        v.push_back("unknown layer-4 package type: " + hex(c));
        return {};
    }
    v.push_back("layer-4 package too short for its type: " + hex(c));
    return {};
}

// Acks are cumulative: with blocks 5, 6 and 7 held, an ack of 6 drops 5 and 6 and leaves 7.
void Layer4Server::acknowledged(Channel &c, std::uint32_t ackBlock)
{
    c.unacked.erase(c.unacked.begin(), c.unacked.upper_bound(ackBlock));
}

std::vector<RouterPackage> Layer4Server::onOpen(const RouterPackage &p, std::uint32_t nowMs,
                                                std::vector<std::string> &v)
{
    const Bytes &c = p.content;
    if (c.size() != 20) {
        v.push_back("open request of " + std::to_string(c.size()) + " bytes: " + hex(c));
        return {};
    }
    std::uint32_t requestId = le32(c, 8);
    std::uint32_t asked = le32(c, 12);
    // A repeated open (its response was lost) gets the same channel again.
    for (auto &entry : m_channels) {
        Channel &ch = entry.second;
        if (ch.peer == p.sender && ch.requestId == requestId) {
            // This path does not look at corruptNextMetaChecksum, so after a spoiled response the
            // client's repeat gets an intact one.
            Bytes r = encodeOpenResponse(m_script.openVersion, requestId, m_script.openResult, entry.first,
                                         ch.commBufferSize, m_script.bigEndian, m_script.maxAddressSize);
            return {to(ch, r)};
        }
    }
    Channel ch;
    ch.peer = p.sender;
    ch.own = p.receiver;
    ch.requestId = requestId;
    // The smaller of both limits holds, and onBlock refuses messages longer than this.
    ch.commBufferSize = std::min(asked, m_script.maxCommBuffer);
    // Room for one layer-4 package: the package limit less dataOffset, which is given both address
    // sizes halved.
    ch.blockSize = kMaxPackageSize - dataOffset(3, ch.peer.size() / 2, ch.own.size() / 2);
    ch.lastSendMs = nowMs;
    std::uint16_t id = m_nextChannelId++;
    Bytes r = encodeOpenResponse(m_script.openVersion, requestId, m_script.openResult, id, ch.commBufferSize,
                                 m_script.bigEndian, m_script.maxAddressSize);
    if (m_script.corruptNextMetaChecksum) {
        m_script.corruptNextMetaChecksum = false;
        // Byte 4 is the low byte of the checksum, so the fields themselves stay right.
        r[4] ^= 0xFF;
    }
    RouterPackage out = to(ch, r);
    // A refused open is answered but leaves no channel behind; its id is used up all the same.
    if (m_script.openResult == 0) {
        m_channels[id] = ch;
        // Ids have 16 bits and can come round again; an old close must not count for the new
        // channel.
        m_closed.erase(id);
    }
    return {out};
}

std::vector<RouterPackage> Layer4Server::onBlock(Channel &ch, const RouterPackage &p, std::uint32_t nowMs,
                                                 std::vector<std::string> &v)
{
    const Bytes &c = p.content;
    std::uint16_t id = le16(c, 2);
    std::uint32_t block = le32(c, 4);
    // An ack names the last block held in order and restarts the timer that tick looks at. With
    // lastReceived 4 only block 5 is taken; block 4 or 6 gets an ack of 4.
    auto ack = [&] {
        ch.lastSendMs = nowMs;
        return std::vector<RouterPackage>{to(ch, encodeAck(false, id, ch.lastReceived))};
    };
    // Duplicates and blocks beyond a gap are answered with the last block held in order.
    if (block != ch.lastReceived + 1)
        return ack();
    bool first = (c[1] & 0x01) != 0;
    if (first) {
        // A first block while part of another message is held would mix the two, so it is refused
        // without an ack.
        if (c.size() < 20 || !ch.message.empty()) {
            v.push_back("first block out of place: " + hex(c));
            return {};
        }
        ch.msgLength = le32(c, 12);
        ch.msgChecksum = le32(c, 16);
        if (ch.msgLength > ch.commBufferSize) {
            v.push_back("message of " + std::to_string(ch.msgLength) + " bytes beyond the channel's buffer");
            return {};
        }
        ch.message.assign(c.begin() + 20, c.end());
    } else {
        // msgLength 0 means that no message is under way: a first block sets it, and completing
        // the message clears it.
        if (ch.msgLength == 0) {
            v.push_back("block without a first block: " + hex(c));
            return {};
        }
        ch.message.insert(ch.message.end(), c.begin() + 12, c.end());
    }
    // Moves on only here, so a block refused above is still the one expected next.
    ch.lastReceived = block;
    if (ch.message.size() < ch.msgLength)
        return ack();
    Bytes message;
    // The swap leaves ch.message empty, which the next first block requires.
    message.swap(ch.message);
    if (message.size() > ch.msgLength)
        v.push_back("block beyond the announced message length: " + hex(c));
    // Cuts surplus bytes, so that the CRC is taken over the announced length.
    message.resize(ch.msgLength);
    ch.msgLength = 0;
    if (crc32Of(message) != ch.msgChecksum) {
        v.push_back("message with a wrong CRC-32");
        // The blocks did arrive, so they are acked, but the message reaches neither m_messages nor
        // the handler.
        return ack();
    }
    m_messages.push_back(message);
    Bytes reply;
    if (m_script.secure && isSecurePackage(message, m_script.bigEndian)) {
        // There is one TLS state per channel, made at its first secure package and kept until the
        // channel closes, since a handshake spans several messages.
        auto &tls = m_secure[id];
        if (!tls) {
            SecureChannelServer::Options o = m_script.secureOptions;
            o.bigEndian = m_script.bigEndian;
            tls = std::make_unique<SecureChannelServer>(o);
        }
        tls->setHandler([this](const Bytes &plain) { return m_handler(plain, m_script.bigEndian); });
        reply = tls->handle(message, v);
    } else {
        reply = m_handler(message, m_script.bigEndian);
    }
    if (reply.empty())
        return ack();
    // The reply blocks carry lastReceived themselves, so no separate ack goes out.
    std::vector<Bytes> blocks = cutMessage(false, id, ch.nextBlock, ch.lastReceived, reply, ch.blockSize);
    ch.nextBlock += static_cast<std::uint32_t>(blocks.size());
    if (m_script.corruptNextReplyChecksum) {
        m_script.corruptNextReplyChecksum = false;
        // Byte 16 is the low byte of the message CRC in a first block. The spoiled block is also
        // the one unacked keeps, so repeats carry the same wrong value.
        blocks[0][16] ^= 0xFF;
    }
    std::vector<RouterPackage> out;
    for (Bytes &b : blocks) {
        // The copy for repeats is taken before the content is moved into the package.
        ch.unacked[le32(b, 4)] = b;
        out.push_back(to(ch, std::move(b)));
    }
    ch.lastSendMs = nowMs;
    return out;
}

// Null until the channel has had a secure package. The pointer is valid only as long as the
// channel is open.
const SecureChannelServer *Layer4Server::secureChannel(std::uint16_t channelId) const
{
    auto it = m_secure.find(channelId);
    return it == m_secure.end() ? nullptr : it->second.get();
}

// While blocks wait for an ack they are repeated together and no keepalive is sent; with
// retransmitMs 0 only keepalives go out. The unsigned difference holds when the clock wraps: from
// 0xFFFFFFFB to 5 is 10 ms.
std::vector<RouterPackage> Layer4Server::tick(std::uint32_t nowMs)
{
    std::vector<RouterPackage> out;
    for (auto &entry : m_channels) {
        Channel &ch = entry.second;
        if (!ch.unacked.empty() && m_script.retransmitMs != 0) {
            if (nowMs - ch.lastSendMs >= m_script.retransmitMs) {
                ch.lastSendMs = nowMs;
                for (const auto &b : ch.unacked)
                    out.push_back(to(ch, b.second));
            }
        } else if (nowMs - ch.lastSendMs >= m_script.keepaliveMs) {
            ch.lastSendMs = nowMs;
            out.push_back(to(ch, encodeKeepalive(false, entry.first)));
        }
    }
    return out;
}

std::vector<RouterPackage> Layer4Server::close(std::uint16_t channelId, std::uint16_t error)
{
    auto it = m_channels.find(channelId);
    if (it == m_channels.end())
        return {};
    // Built before the erase, as it takes both addresses from the channel.
    RouterPackage p = to(it->second, encodeClose(kL4CloseNotice, channelId, error));
    m_secure.erase(channelId);
    m_channels.erase(it);
    return {p};
}

} // namespace ctlsim
