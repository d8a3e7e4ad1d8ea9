/*
 * Reads and writes the packages of a naming service in little-endian order: resolve requests, with
 * or without a name, and the identification sent in answer. parseNameRequest checks a request
 * strictly and returns the first thing wrong as text, and encodeNameRequest builds such a request.
 * encodeIdentification lays out a NodeIdentity in the form its version asks for. Nothing is kept
 * between calls.
 */
#include "ctlsim/NameService.h"

#include "Wire.h"

namespace ctlsim {

namespace {

// The cast keeps bytes above 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
void putWide(Bytes &b, const std::string &s)
{
    for (char c : s)
        putLe16(b, static_cast<std::uint8_t>(c));
    putLe16(b, 0);
}

} // namespace

std::string parseNameRequest(const Bytes &content, NameRequest &out)
{
    if (content.size() < 8)
        return "naming request shorter than 8 bytes";
    // Cleared first, so nothing of an earlier request remains. If a later check fails, out still
    // holds the header fields.
    out = NameRequest{};
    out.type = le16(content, 0);
    out.version = le16(content, 2);
    out.requestId = le16(content, 4) | (std::uint32_t(le16(content, 6)) << 16);
    if (out.type == kNsResolveAddress)
        return content.size() == 8 ? "" : "resolve-address request longer than 8 bytes";
    if (out.type != kNsResolveName)
        return "unknown naming request type " + std::to_string(out.type);
    if (content.size() % 2 != 0 || content.size() < 10)
        return "resolve-name request of odd or no name length";
    // The name follows the 8 header bytes, and its zero must be the last unit. A name of two
    // characters makes 8 + 6 = 14 bytes; 10 bytes hold just the terminator.
    for (std::size_t at = 8; at < content.size(); at += 2) {
        std::uint16_t c = le16(content, at);
        if (c == 0)
            return at + 2 == content.size() ? "" : "resolve-name request with bytes behind the name";
        out.name.push_back(static_cast<char>(c));
    }
    return "resolve-name request without terminator";
}

Bytes encodeNameRequest(const NameRequest &r)
{
    Bytes b;
    putLe16(b, r.type);
    putLe16(b, r.version);
    putLe32(b, r.requestId);
    if (r.type == kNsResolveName)
        putWide(b, r.name);
    return b;
}

Bytes encodeIdentification(std::uint32_t requestId, const NodeIdentity &id)
{
    Bytes b;
    putLe16(b, kNsIdentification);
    putLe16(b, id.version);
    putLe32(b, requestId);
    // Counted in 16-bit words. Only whole words are copied below, so 5 address bytes give a count
    // of 2 and 4 bytes.
    std::uint16_t parent = static_cast<std::uint16_t>(id.parentAddress.size() / 2);
    if (id.version == 0x0101) {
        putLe32(b, id.targetId);
        putLe16(b, id.maxChannels);
        b.push_back(id.intelByteOrder ? 1 : 0);
        b.push_back(0);
        putLe16(b, parent);
        // The name lengths leave out the terminator that putWide adds: 3 characters are counted as
        // 3 and take 8 bytes.
        putLe16(b, static_cast<std::uint16_t>(id.nodeName.size()));
        putLe16(b, static_cast<std::uint16_t>(id.deviceName.size()));
    } else {
        putLe16(b, id.maxChannels);
        b.push_back(id.intelByteOrder ? 1 : 0);
        b.push_back(id.version == 0x0102 ? 0 : id.addrDifference);
        putLe16(b, parent);
        putLe16(b, static_cast<std::uint16_t>(id.nodeName.size()));
        putLe16(b, static_cast<std::uint16_t>(id.deviceName.size()));
        putLe16(b, static_cast<std::uint16_t>(id.vendorName.size()));
        putLe32(b, id.targetType);
        putLe32(b, id.targetId);
        putLe32(b, id.targetVersion);
        if (id.version == 0x0400) {
            putLe32(b, id.flags);
            // These two counts are single bytes, so both parts must stay below 256 bytes to match
            // what is appended.
            b.push_back(static_cast<std::uint8_t>(id.serialNumber.size()));
            b.push_back(static_cast<std::uint8_t>(id.oemData.size()));
            b.push_back(id.blkDrvType);
            b.push_back(0);
            putLe32(b, 0);
            putLe32(b, 0);
        }
    }
    // The variable parts follow in the order of their counts, as a reader finds one only by adding
    // up those before it.
    b.insert(b.end(), id.parentAddress.begin(), id.parentAddress.begin() + 2 * parent);
    putWide(b, id.nodeName);
    putWide(b, id.deviceName);
    if (id.version != 0x0101)
        putWide(b, id.vendorName);
    if (id.version == 0x0400) {
        b.insert(b.end(), id.serialNumber.begin(), id.serialNumber.end());
        // The serial number gets a zero that its count leaves out; the OEM data gets none.
        b.push_back(0);
        b.insert(b.end(), id.oemData.begin(), id.oemData.end());
    }
    return b;
}

} // namespace ctlsim
