#include "ctlsim/NameService.h"

namespace ctlsim {

namespace {

void put16(Bytes &b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes &b, std::uint32_t v)
{
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

void putWide(Bytes &b, const std::string &s)
{
    for (char c : s)
        put16(b, static_cast<std::uint8_t>(c));
    put16(b, 0);
}

std::uint16_t get16(const Bytes &b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

} // namespace

std::string parseNameRequest(const Bytes &content, NameRequest &out)
{
    if (content.size() < 8)
        return "naming request shorter than 8 bytes";
    out = NameRequest{};
    out.type = get16(content, 0);
    out.version = get16(content, 2);
    out.requestId = get16(content, 4) | (std::uint32_t(get16(content, 6)) << 16);
    if (out.type == kNsResolveAddress)
        return content.size() == 8 ? "" : "resolve-address request longer than 8 bytes";
    if (out.type != kNsResolveName)
        return "unknown naming request type " + std::to_string(out.type);
    if (content.size() % 2 != 0 || content.size() < 10)
        return "resolve-name request of odd or no name length";
    for (std::size_t at = 8; at < content.size(); at += 2) {
        std::uint16_t c = get16(content, at);
        if (c == 0)
            return at + 2 == content.size() ? "" : "resolve-name request with bytes behind the name";
        out.name.push_back(static_cast<char>(c));
    }
    return "resolve-name request without terminator";
}

Bytes encodeNameRequest(const NameRequest &r)
{
    Bytes b;
    put16(b, r.type);
    put16(b, r.version);
    put32(b, r.requestId);
    if (r.type == kNsResolveName)
        putWide(b, r.name);
    return b;
}

Bytes encodeIdentification(std::uint32_t requestId, const NodeIdentity &id)
{
    Bytes b;
    put16(b, kNsIdentification);
    put16(b, id.version);
    put32(b, requestId);
    std::uint16_t parent = static_cast<std::uint16_t>(id.parentAddress.size() / 2);
    if (id.version == 0x0101) {
        put32(b, id.targetId);
        put16(b, id.maxChannels);
        b.push_back(id.intelByteOrder ? 1 : 0);
        b.push_back(0);
        put16(b, parent);
        put16(b, static_cast<std::uint16_t>(id.nodeName.size()));
        put16(b, static_cast<std::uint16_t>(id.deviceName.size()));
    } else {
        put16(b, id.maxChannels);
        b.push_back(id.intelByteOrder ? 1 : 0);
        b.push_back(id.version == 0x0102 ? 0 : id.addrDifference);
        put16(b, parent);
        put16(b, static_cast<std::uint16_t>(id.nodeName.size()));
        put16(b, static_cast<std::uint16_t>(id.deviceName.size()));
        put16(b, static_cast<std::uint16_t>(id.vendorName.size()));
        put32(b, id.targetType);
        put32(b, id.targetId);
        put32(b, id.targetVersion);
        if (id.version == 0x0400) {
            put32(b, id.flags);
            b.push_back(static_cast<std::uint8_t>(id.serialNumber.size()));
            b.push_back(static_cast<std::uint8_t>(id.oemData.size()));
            b.push_back(id.blkDrvType);
            b.push_back(0);
            put32(b, 0);
            put32(b, 0);
        }
    }
    b.insert(b.end(), id.parentAddress.begin(), id.parentAddress.begin() + 2 * parent);
    putWide(b, id.nodeName);
    putWide(b, id.deviceName);
    if (id.version != 0x0101)
        putWide(b, id.vendorName);
    if (id.version == 0x0400) {
        b.insert(b.end(), id.serialNumber.begin(), id.serialNumber.end());
        b.push_back(0);
        b.insert(b.end(), id.oemData.begin(), id.oemData.end());
    }
    return b;
}

} // namespace ctlsim
