// Prints node ids and their standard text form for the independent reader in
// tests/peers/nodeid_check.js: one line per id, fields separated by tabs:
// identifier type (0..3), namespace index, identifier (decimal, or hex of the
// bytes), hex of the text.

#include <uabase/uabytestring.h>
#include <uabase/uaguid.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string hex(const unsigned char* data, size_t n)
{
    // Two digits per byte, high half first: C2 becomes "c2".
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

std::string hexOf(const std::string& s)
{
    return hex(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

UaByteString bytesOf(const std::string& s)
{
    return UaByteString(static_cast<OpcUa_Int32>(s.size()), reinterpret_cast<const OpcUa_Byte*>(s.data()));
}

} // namespace

int main()
{
    // The second member is made from the literal input and not read back from the id, so the
    // reader can compare the printed text with an independent value.
    std::vector<std::pair<UaNodeId, std::string>> ids;  // id, identifier field
    auto numeric = [&](OpcUa_UInt32 v, OpcUa_UInt16 ns) { ids.push_back({UaNodeId(v, ns), std::to_string(v)}); };
    auto text = [&](const std::string& s, OpcUa_UInt16 ns) {
        ids.push_back({UaNodeId(UaString(s.c_str()), ns), hexOf(s)});
    };
    // A GUID is printed as the text given here, neither in decimal nor in hex.
    auto guid = [&](const char* g, OpcUa_UInt16 ns) {
        UaGuid u;
        u.fromString(UaString(g));
        ids.push_back({UaNodeId(u, ns), g});
    };
    auto opaque = [&](const std::string& b, OpcUa_UInt16 ns) { ids.push_back({UaNodeId(bytesOf(b), ns), hexOf(b)}); };

    numeric(0, 0);
    numeric(85, 0);
    numeric(2258, 0);
    // The largest 32-bit identifier; below it is paired with the largest 16-bit namespace index.
    numeric(4294967295u, 0);
    numeric(1, 1);
    numeric(4294967295u, 65535);
    text("Pump", 2);
    text("Pump.Speed", 0);
    // The identifier contains the ';' and '=' that also separate the parts of a node id's text.
    text("a;b=c", 3);
    text("x", 0);
    // The literal is split before the C because a hex escape takes every hex digit that follows,
    // and \xB0C would be read as one escape.
    text("Temp\xC2\xB0" "C \xE2\x82\xAC", 7);
    text(std::string(6000, 'z'), 1);
    guid("72962B91-FA75-4AE6-8D28-B404DC7DAF63", 0);
    guid("00000001-0002-0003-0405-060708090A0B", 12);
    // Lengths 2, 4 and 3000 leave remainders 2, 1 and 0 when divided by three, so the base64 text
    // ends with one, two and no padding characters.
    opaque("Ma", 0);
    // The length is given explicitly because the first byte is zero and would otherwise end the
    // string.
    opaque(std::string("\x00\xFF\x10\x80", 4), 5);
    opaque(std::string(3000, '\x5A'), 2);

    for (const auto& entry : ids) {
        const UaNodeId& id = entry.first;
        const UaString t = id.toString();
        // The text is printed as hex so that no character in it can be mistaken for a tab or a
        // line end.
        std::printf("%u\t%u\t%s\t%s\n", static_cast<unsigned>(id.identifierType()),
                    static_cast<unsigned>(id.namespaceIndex()), entry.second.c_str(),
                    hexOf(std::string(t.toUtf8(), static_cast<size_t>(t.size()))).c_str());
    }
    return 0;
}
