/*
 * Encodes and decodes the node records and request contents of the gateway's resolve service. A
 * record is a fixed part in one of three formats, followed by strings whose lengths that part
 * holds; nodeInfoFormat picks the format from sub-service and version. encodeNodeInfo and
 * decodeNodeInfo must agree on every offset, and encodeResolveContent puts a node count before
 * finished records. The request encoders produce the sizes that GatewayServer::resolve checks,
 * with longer layouts from version 0x20000 on.
 */
#include "ctlsim/GatewayNodes.h"

#include "Wire.h"

#include <algorithm>

namespace ctlsim {

namespace {

constexpr std::uint32_t kVersion2 = 0x20000;

// Writes 32 bytes whatever the address length: a count and 30 bytes of components. Four address
// bytes give count 2 and 26 bytes of padding. The cap of 15 keeps the padding length from going
// below zero, and an odd last byte is dropped.
void putAddress(Bytes &b, const Bytes &address)
{
    std::size_t n = std::min<std::size_t>(address.size() / 2, 15);
    putLe16(b, static_cast<std::uint16_t>(n));
    b.insert(b.end(), address.begin(), address.begin() + static_cast<std::ptrdiff_t>(2 * n));
    b.insert(b.end(), 30 - 2 * n, 0);
}

void putName(Bytes &b, const std::u16string &s)
{
    for (char16_t c : s)
        putLe16(b, static_cast<std::uint16_t>(c));
    putLe16(b, 0);
}

std::size_t fixedSize(int format)
{
    // Format 1 is 8 bytes of size and channels, 64 of addresses, 4 of target id and 8 of name
    // lengths, so 84. Format 2 adds three 32-bit fields for 96, and format 3 adds 20 more bytes
    // for 116.
    return format == 1 ? 84 : format == 2 ? 96 : 116;
}

// A terminated UTF-16LE name of exactly n units at `at`; false when it is not.
bool readName(const Bytes &b, std::size_t &at, std::size_t end, std::uint32_t n, std::u16string &out)
{
    // Computed in 64 bits so that a huge length from the record cannot wrap and pass the test. The
    // position moves only on success.
    if (end - at < 2 * (static_cast<std::uint64_t>(n) + 1))
        return false;
    out.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        char16_t c = static_cast<char16_t>(le16(b, at + 2 * i));
        if (c == 0)
            return false;
        out.push_back(c);
    }
    if (le16(b, at + 2 * n) != 0)
        return false;
    at += 2 * (static_cast<std::size_t>(n) + 1);
    return true;
}

} // namespace

// The block-driver type and address that resolve matches on are not compared; encoded records do
// not carry them either.
bool GatewayNode::operator==(const GatewayNode &o) const
{
    return maxChannels == o.maxChannels && address == o.address && parent == o.parent && targetType == o.targetType &&
           targetId == o.targetId && targetVersion == o.targetVersion && nodeName == o.nodeName &&
           deviceName == o.deviceName && vendorName == o.vendorName && serialNumber == o.serialNumber &&
           oemData == o.oemData && flags == o.flags && intelByteOrder == o.intelByteOrder &&
           rtsBlkDrvType == o.rtsBlkDrvType && gwBlkDrvType == o.gwBlkDrvType && gwRtsNsVersion == o.gwRtsNsVersion;
}

Bytes encodeNodeInfo(const GatewayNode &n, int format)
{
    Bytes b;
    putLe32(b, 0);  // the size, written last
    putLe32(b, n.maxChannels);
    putAddress(b, n.address);
    putAddress(b, n.parent);
    if (format != 1)
        putLe32(b, n.targetType);
    putLe32(b, n.targetId);
    if (format != 1)
        putLe32(b, n.targetVersion);
    // Lengths count UTF-16 units without the terminator, which putName adds.
    putLe32(b, static_cast<std::uint32_t>(n.nodeName.size()));
    putLe32(b, static_cast<std::uint32_t>(n.deviceName.size()));
    if (format != 1)
        putLe32(b, static_cast<std::uint32_t>(n.vendorName.size()));
    if (format == 3) {
        putLe32(b, static_cast<std::uint32_t>(n.serialNumber.size()));
        putLe32(b, static_cast<std::uint32_t>(n.oemData.size()));
        putLe32(b, n.flags);
        b.push_back(n.intelByteOrder ? 1 : 0);
        b.push_back(0);
        putLe16(b, n.rtsBlkDrvType);
        putLe16(b, n.gwBlkDrvType);
        putLe16(b, n.gwRtsNsVersion);
    }
    putName(b, n.nodeName);
    putName(b, n.deviceName);
    if (format != 1)
        putName(b, n.vendorName);
    if (format == 3) {
        b.insert(b.end(), n.serialNumber.begin(), n.serialNumber.end());
        b.push_back(0);
        b.insert(b.end(), n.oemData.begin(), n.oemData.end());
    }
    // The total is known only now, so it is patched little-endian over the placeholder at the
    // start.
    std::uint32_t size = static_cast<std::uint32_t>(b.size());
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(size >> (8 * i));
    return b;
}

// Returns an empty string on success and otherwise the reason. The node is reset first and may be
// partly filled after a failure.
std::string decodeNodeInfo(const Bytes &b, std::size_t at, int format, GatewayNode &n, std::size_t &size)
{
    const std::size_t fixed = fixedSize(format);
    // Testing at first keeps the subtraction from wrapping. Once this passes, the fixed fields can
    // be read without further checks.
    if (at > b.size() || b.size() - at < fixed)
        return "record shorter than its fixed part";
    n = GatewayNode();
    std::size_t p = at;
    size = le32(b, p);
    n.maxChannels = le32(b, p + 4);
    std::uint16_t nodeLen = le16(b, p + 8), parentLen = le16(b, p + 40);
    if (nodeLen > 15 || parentLen > 15)
        return "address of more than 15 components";
    n.address.assign(b.begin() + static_cast<std::ptrdiff_t>(p + 10),
                     b.begin() + static_cast<std::ptrdiff_t>(p + 10 + 2 * nodeLen));
    n.parent.assign(b.begin() + static_cast<std::ptrdiff_t>(p + 42),
                    b.begin() + static_cast<std::ptrdiff_t>(p + 42 + 2 * parentLen));
    // Each address slot takes 32 bytes, so the slots at 8 and 40 end at 72. From here on the
    // offsets depend on the format.
    std::size_t q = p + 72;
    if (format != 1) {
        n.targetType = le32(b, q);
        q += 4;
    }
    n.targetId = le32(b, q);
    q += 4;
    if (format != 1) {
        n.targetVersion = le32(b, q);
        q += 4;
    }
    std::uint32_t lNode = le32(b, q), lDevice = le32(b, q + 4), lVendor = 0, lSerial = 0, lOem = 0;
    q += 8;
    if (format != 1) {
        lVendor = le32(b, q);
        q += 4;
    }
    if (format == 3) {
        lSerial = le32(b, q);
        lOem = le32(b, q + 4);
        n.flags = le32(b, q + 8);
        n.intelByteOrder = b[q + 12] != 0;
        n.rtsBlkDrvType = le16(b, q + 14);
        n.gwBlkDrvType = le16(b, q + 16);
        n.gwRtsNsVersion = le16(b, q + 18);
    }
    std::size_t end = b.size();
    std::size_t s = p + fixed;
    if (!readName(b, s, end, lNode, n.nodeName) || !readName(b, s, end, lDevice, n.deviceName) ||
        (format != 1 && !readName(b, s, end, lVendor, n.vendorName)))
        return "name not terminated at its length";
    if (format == 3) {
        // The extra byte is the serial number's terminator; OEM data has none. The sum is 64-bit,
        // so two large lengths cannot wrap.
        if (end - s < static_cast<std::uint64_t>(lSerial) + 1 + lOem)
            return "serial number or OEM data beyond the content";
        n.serialNumber.assign(b.begin() + static_cast<std::ptrdiff_t>(s),
                              b.begin() + static_cast<std::ptrdiff_t>(s + lSerial));
        if (n.serialNumber.find('\0') != std::string::npos || b[s + lSerial] != 0)
            return "serial number not terminated at its length";
        s += lSerial + 1;
        n.oemData.assign(b.begin() + static_cast<std::ptrdiff_t>(s), b.begin() + static_cast<std::ptrdiff_t>(s + lOem));
        s += lOem;
    }
    // Format 1 may announce more than was parsed, the other formats must match exactly. Names of 2
    // and 0 characters make a format 1 record of 84 + 6 + 2 = 92 bytes, so 92 or more is accepted
    // there.
    if ((format == 1 && size < s - p) || (format != 1 && size != s - p))
        return "record size " + std::to_string(size) + " against " + std::to_string(s - p) + " bytes of content";
    return {};
}

// For version 0x10000, sub-service 1 gives format 2, sub-service 2 gives format 1 and the others
// give format 2. Only sub-service 1 distinguishes versions below 0x20000.
int nodeInfoFormat(std::uint16_t sub, std::uint32_t version)
{
    if (version >= kVersion2)
        return 3;
    if (sub == 1)
        return version <= 0xFFFF ? 1 : 2;
    return sub == 2 ? 1 : 2;
}

// The count is separate from the records so that a caller can announce a different number; the
// overload below uses the real one.
Bytes encodeResolveContent(const std::vector<Bytes> &records, std::uint32_t numNodes)
{
    Bytes b;
    putLe32(b, numNodes);
    for (const Bytes &r : records)
        b.insert(b.end(), r.begin(), r.end());
    return b;
}

Bytes encodeResolveContent(const std::vector<Bytes> &records)
{
    return encodeResolveContent(records, static_cast<std::uint32_t>(records.size()));
}

Bytes encodeResolveAll(std::uint32_t version, std::uint32_t timeout)
{
    Bytes b{0};
    if (version >= kVersion2) {
        b.push_back(0);
        putLe16(b, 0);
        putLe32(b, timeout);
    }
    return b;
}

// The name starts at offset 8 from version 0x20000 on and at 2 before that. Older layouts have no
// place for finishWithFirst or the timeout, so both are ignored.
Bytes encodeResolveName(std::uint32_t version, const std::u16string &name, bool finishWithFirst, std::uint32_t timeout)
{
    Bytes b{0};
    if (version >= kVersion2) {
        b.push_back(finishWithFirst ? 1 : 0);
        putLe16(b, 0);
        putLe32(b, timeout);
    } else {
        b.push_back(0);
    }
    putName(b, name);
    return b;
}

// Gives 34 bytes, or 40 with the padding and timeout of the newer layout.
Bytes encodeResolveAddress(std::uint32_t version, const Bytes &address, std::uint32_t timeout)
{
    Bytes b;
    std::size_t n = std::min<std::size_t>(address.size() / 2, 15);
    putLe32(b, static_cast<std::uint32_t>(n));
    b.insert(b.end(), address.begin(), address.begin() + static_cast<std::ptrdiff_t>(2 * n));
    b.insert(b.end(), 30 - 2 * n, 0);
    if (version >= kVersion2) {
        putLe16(b, 0);
        putLe32(b, timeout);
    }
    return b;
}

Bytes encodeResolveBlkDrvAddress(std::uint32_t version, std::uint8_t type, std::uint8_t flags, std::uint8_t bits,
                                 const Bytes &address, std::uint32_t timeout)
{
    Bytes b{type, flags, 0, bits};
    // Bits are rounded up to bytes, then limited by the 8-byte field and the address supplied: 12
    // bits take 2 bytes and 6 zeros. The bit count itself is sent unchanged, even above 64, which
    // resolve refuses.
    std::size_t n = std::min<std::size_t>((bits + 7u) / 8u, 8);
    n = std::min(n, address.size());
    b.insert(b.end(), address.begin(), address.begin() + static_cast<std::ptrdiff_t>(n));
    b.insert(b.end(), 8 - n, 0);
    if (version >= kVersion2)
        putLe32(b, timeout);
    return b;
}

} // namespace ctlsim
