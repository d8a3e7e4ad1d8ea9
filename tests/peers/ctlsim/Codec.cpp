/*
 * Turns byte streams and router packages into each other. Outgoing, encodePackage lays out header,
 * addresses and content, and encodeFrame puts magic and total length in front. Incoming,
 * FrameReader collects stream bytes through feed, next cuts out one package at a time, and
 * parsePackage splits it into fields. The two directions mirror each other, so a change to a bit
 * position or to dataOffset has to suit both. The hex helpers convert bytes to and from readable
 * text.
 */
#include "ctlsim/Codec.h"

#include "Wire.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace ctlsim {

// Takes magic and size as given, without checking them against the package, so a caller can also
// build frames that FrameReader rejects.
Bytes encodeFrameRaw(std::uint32_t magic, std::uint32_t size, const Bytes &package)
{
    Bytes out;
    out.reserve(kFrameHeaderSize + package.size());
    putLe32(out, magic);
    putLe32(out, size);
    out.insert(out.end(), package.begin(), package.end());
    return out;
}

Bytes encodeFrame(const Bytes &package)
{
    // The size field counts the frame header as well as the package, which is what next expects
    // when it cuts the frame out.
    return encodeFrameRaw(kFrameMagic, static_cast<std::uint32_t>(kFrameHeaderSize + package.size()), package);
}

void FrameReader::feed(const std::uint8_t *data, std::size_t n)
{
    // After a fault the stream has no known frame boundary, so later bytes are ignored and the
    // buffer stays empty.
    if (m_fault == Status::NeedMore)
        m_buffer.insert(m_buffer.end(), data, data + n);
}

// Hands out at most one package per call. One feed can complete several frames, so callers repeat
// the call until it returns NeedMore; a partial frame stays buffered for the next feed. A fault is
// final and is returned on every later call.
FrameReader::Status FrameReader::next(Bytes &package)
{
    if (m_fault != Status::NeedMore)
        return m_fault;
    if (m_buffer.size() < kFrameHeaderSize)
        return Status::NeedMore;
    std::uint32_t magic = le32(m_buffer, 0);
    std::uint32_t size = le32(m_buffer, 4);
    if (magic != kFrameMagic) {
        m_badValue = magic;
        m_buffer.clear();
        return m_fault = Status::BadMagic;
    }
    // A frame with an empty package counts as a bad length too. Checking the upper bound before
    // waiting for the rest keeps a wrong length from making the reader buffer without end.
    if (size <= kFrameHeaderSize || size > kFrameHeaderSize + kMaxPackageSize) {
        m_badValue = size;
        m_buffer.clear();
        return m_fault = Status::BadLength;
    }
    if (m_buffer.size() < size)
        return Status::NeedMore;
    package.assign(m_buffer.begin() + kFrameHeaderSize, m_buffer.begin() + size);
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + size);
    return Status::Frame;
}

bool RouterPackage::operator==(const RouterPackage &o) const
{
    return protocol == o.protocol && messageId == o.messageId && priority == o.priority && hops == o.hops &&
           relative == o.relative && errorPrefix == o.errorPrefix && broadcastHeader == o.broadcastHeader &&
           broadcastId == o.broadcastId && receiver == o.receiver && sender == o.sender && content == o.content;
}

// Content starts at the next multiple of four after header and addresses. With 3 header words and
// 3 + 3 address components that is 6 + 12 = 18, rounded up to 20.
std::size_t dataOffset(std::size_t headerWords, std::size_t receiverComponents, std::size_t senderComponents)
{
    std::size_t n = 2 * headerWords + 2 * (receiverComponents + senderComponents);
    return (n + 3) & ~std::size_t(3);
}

Bytes encodePackage(const RouterPackage &p)
{
    // The broadcast id takes one extra 16-bit word, so the header is 8 bytes long instead of 6.
    std::size_t words = p.broadcastHeader ? 4 : 3;
    // Addresses are counted in two-byte components; an odd last byte is not sent.
    std::size_t rc = p.receiver.size() / 2, sc = p.sender.size() / 2;
    // Zero filling also sets the padding between the addresses and the content.
    Bytes out(dataOffset(words, rc, sc), 0);
    out[0] = kPackageMarker;
    // Hops take the upper five bits and the header length the lower three. Hops of -1 with 3 words
    // give 0xF8 | 3 = 0xFB.
    out[1] = static_cast<std::uint8_t>(((p.hops & 0x1F) << 3) | words);
    out[2] = static_cast<std::uint8_t>(((p.priority & 3) << 6) | (p.errorPrefix ? 0x20 : 0) | (p.relative ? 0x10 : 0));
    out[3] = p.protocol;
    out[4] = p.messageId;
    out[5] = static_cast<std::uint8_t>(((sc & 0xF) << 4) | (rc & 0xF));
    if (p.broadcastHeader) {
        out[6] = static_cast<std::uint8_t>(p.broadcastId >> 8);
        out[7] = static_cast<std::uint8_t>(p.broadcastId);
    }
    std::size_t at = 2 * words;
    std::copy(p.receiver.begin(), p.receiver.begin() + 2 * rc, out.begin() + at);
    std::copy(p.sender.begin(), p.sender.begin() + 2 * sc, out.begin() + at + 2 * rc);
    out.insert(out.end(), p.content.begin(), p.content.end());
    return out;
}

// Returns an empty string on success, otherwise the reason. The output is written only after all
// checks have passed, so a rejected package leaves it as it was.
std::string parsePackage(const Bytes &wire, RouterPackage &out)
{
    // The fixed header bytes up to index 5 are read below, so this check has to come first.
    if (wire.size() < 6)
        return "package shorter than a router header";
    if (wire.size() > kMaxPackageSize)
        return "package longer than 512 bytes";
    if (wire[0] != kPackageMarker)
        return "bad package marker";
    std::size_t words = wire[1] & 7;
    if (words < 3)
        return "router header length below 3 words";
    std::size_t rc = wire[5] & 0xF, sc = wire[5] >> 4;
    std::size_t offset = dataOffset(words, rc, sc);
    // This bound covers both address ranges and, with a 4-word header, bytes 6 and 7.
    if (wire.size() < offset)
        return "package shorter than its header";
    out = RouterPackage{};
    out.relative = (wire[2] & 0x10) != 0;
    out.errorPrefix = (wire[2] & 0x20) != 0;
    out.priority = wire[2] >> 6;
    // Relative hops are signed: 0xFB is -5 as a signed byte and shifts to -1, while the unsigned
    // reading gives 31.
    out.hops = out.relative ? (static_cast<std::int8_t>(wire[1]) >> 3) : (wire[1] >> 3);
    out.protocol = wire[3];
    out.messageId = wire[4];
    out.broadcastHeader = words == 4;
    if (out.broadcastHeader)
        out.broadcastId = static_cast<std::uint16_t>((wire[6] << 8) | wire[7]);
    // Addresses start after the stated header length, so the extra words of a header longer than 4
    // are skipped.
    std::size_t at = 2 * words;
    out.receiver.assign(wire.begin() + at, wire.begin() + at + 2 * rc);
    out.sender.assign(wire.begin() + at + 2 * rc, wire.begin() + at + 2 * (rc + sc));
    out.content.assign(wire.begin() + offset, wire.end());
    return {};
}

Bytes tcpNodeAddress(std::uint16_t port, std::uint32_t ip)
{
    return {static_cast<std::uint8_t>(port >> 8), static_cast<std::uint8_t>(port),
            static_cast<std::uint8_t>(ip >> 24),  static_cast<std::uint8_t>(ip >> 16),
            static_cast<std::uint8_t>(ip >> 8),   static_cast<std::uint8_t>(ip)};
}

std::string hex(const Bytes &b)
{
    std::string s;
    // Room for a space, two digits and the terminating zero.
    char buf[4];
    for (std::size_t i = 0; i < b.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", b[i]);
        s += buf;
    }
    return s;
}

// Pairs up hex digits and skips other characters, as well as text from # to the end of the line.
// Pairing carries on across separators and comments, so "1 2F3" gives 12 F3; a single digit left
// at the end is dropped.
Bytes parseHex(const std::string &text)
{
    Bytes out;
    int hi = -1;
    bool comment = false;
    for (char c : text) {
        if (comment) {
            comment = c != '\n';
            continue;
        }
        if (c == '#') {
            comment = true;
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            continue;
        int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(static_cast<std::uint8_t>((hi << 4) | v));
            hi = -1;
        }
    }
    return out;
}

} // namespace ctlsim
