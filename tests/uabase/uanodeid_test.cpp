/*
 * Pins down how node ids turn into text and back, which texts the parser refuses, and how ids
 * compare, share content and hand over ownership. Two tables drive the parameterised tests: one
 * builds an id, prints it and parses the result, the other feeds bad texts and expects the null
 * id. The remaining tests cover single rules, such as accepted variants, the fuller text form,
 * null ids, ordering and raw structures. The small helpers at the top convert between standard
 * strings and the library's types.
 */
#include <uabase/uabytestring.h>
#include <uabase/uaguid.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::string str(const UaString& s)
{
    return std::string(s.toUtf8(), static_cast<size_t>(s.size()));
}

UaByteString bytesOf(const std::string& s)
{
    // The length comes from the std::string, so zero bytes inside the data are kept.
    return UaByteString(static_cast<OpcUa_Int32>(s.size()), reinterpret_cast<const OpcUa_Byte*>(s.data()));
}

UaGuid guidOf(const char* text)
{
    UaGuid g;
    g.fromString(UaString(text));
    return g;
}

// --- round trip through the standard text form ---

struct RoundTripCase
{
    const char* name;
    // A plain function pointer, which lambdas without captures convert to. The id is thus built
    // when the test runs, not while the static table is set up.
    UaNodeId (*make)();
    const char* text;  // expected toString; null: only the round trip is checked
};

// Namespace 0 is left out for numeric, string and GUID ids but written for opaque ones, as in
// "ns=0;b=TWE=", where the bytes of "Ma" appear as base64. The literal is split after \xB0 because
// the C that follows is a hex digit and would otherwise join the escape.
const RoundTripCase kRoundTrip[] = {
    {"numeric_ns0", [] { return UaNodeId(85, 0); }, "i=85"},
    {"numeric_max", [] { return UaNodeId(0xFFFFFFFFu, 65535); }, "ns=65535;i=4294967295"},
    {"numeric_zero_ns1", [] { return UaNodeId(0, 1); }, "ns=1;i=0"},
    {"string_ns2", [] { return UaNodeId(UaString("Pump"), 2); }, "ns=2;s=Pump"},
    {"string_with_separators", [] { return UaNodeId(UaString("a;b=c|d"), 0); }, "s=a;b=c|d"},
    {"string_utf8", [] { return UaNodeId(UaString("Temp\xC2\xB0" "C"), 4); }, "ns=4;s=Temp\xC2\xB0" "C"},
    {"string_empty_ns1", [] { return UaNodeId(UaString(""), 1); }, "ns=1;s="},
    {"string_long", [] { return UaNodeId(UaString(std::string(6000, 'x').c_str()), 3); }, nullptr},
    {"guid_ns0", [] { return UaNodeId(guidOf("72962B91-FA75-4AE6-8D28-B404DC7DAF63"), 0); },
     "g=72962B91-FA75-4AE6-8D28-B404DC7DAF63"},
    {"guid_ns1", [] { return UaNodeId(guidOf("{00000001-0002-0003-0405-060708090A0B}"), 1); },
     "ns=1;g=00000001-0002-0003-0405-060708090A0B"},
    {"opaque_ns0", [] { return UaNodeId(bytesOf("Ma"), 0); }, "ns=0;b=TWE="},
    {"opaque_binary", [] { return UaNodeId(bytesOf(std::string("\x00\xFF\x10", 3)), 7); }, "ns=7;b=AP8Q"},
    {"opaque_empty", [] { return UaNodeId(UaByteString(0, nullptr), 2); }, "ns=2;b="},
    {"opaque_null", [] { return UaNodeId(UaByteString(), 0); }, "ns=0;b="},
    {"opaque_long", [] { return UaNodeId(bytesOf(std::string(5000, '\x7F')), 1); }, nullptr},
};

class NodeIdRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(NodeIdRoundTrip, ToStringAndBack)
{
    const UaNodeId id = GetParam().make();
    const UaString text = id.toString();
    if (GetParam().text) {
        EXPECT_EQ(str(text), GetParam().text);
    }
    const UaNodeId back = UaNodeId::fromXmlString(text);
    // The message is cut to 80 characters because some cases print thousands.
    EXPECT_EQ(back, id) << str(text).substr(0, 80);
    EXPECT_EQ(str(back.toString()), str(text));
}
// The case name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(UaNodeId, NodeIdRoundTrip, ::testing::ValuesIn(kRoundTrip),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaNodeIdText, LongStringIsWrittenWhole)
{
    const std::string big(6000, 'y');
    const UaString text = UaNodeId(UaString(big.c_str()), 3).toString();
    // The 7 extra characters are the prefix "ns=3;s=", giving 6007 in total.
    EXPECT_EQ(text.size(), static_cast<int>(big.size() + 7));
}

// --- texts the parser refuses ---

struct RefusedCase
{
    const char* name;
    const char* text;
};

// Several entries sit just outside a limit: 4294967296 is one more than a 32-bit identifier holds,
// and 70000 exceeds the 16-bit namespace range. Signs are refused even where the number would fit,
// as in "i=+5".
const RefusedCase kRefused[] = {
    {"ns_too_big", "ns=70000;i=1"},  {"upper_case_kind", "I=5"},       {"trailing_junk", "i=12a"},
    {"numeric_too_big", "i=4294967296"}, {"numeric_negative", "i=-1"},  {"ns_negative", "ns=-1;i=1"},
    {"numeric_plus", "i=+5"},       {"ns_plus", "ns=+2;i=5"},          {"ns_without_identifier", "ns=2"},
    {"unknown_kind", "x=1"},        {"too_short", "s="},               {"empty_numeric", "ns=1;i="},
    {"bad_guid", "g=not-a-guid"},   {"bad_base64", "ns=1;b=TW!="},     {"ns_junk", "ns=1x;i=2"},
    {"huge_ns", "ns=99999999999999999999;i=1"}, {"huge_numeric", "i=99999999999999999999999"},
    {"no_equals", "ns=1;i5"},       {"empty", ""},
};

class NodeIdRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(NodeIdRefused, GivesTheNullId)
{
    const UaNodeId id = UaNodeId::fromXmlString(UaString(GetParam().text));
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(id, UaNodeId());
}
INSTANTIATE_TEST_SUITE_P(UaNodeId, NodeIdRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaNodeIdParse, AcceptedForms)
{
    EXPECT_EQ(UaNodeId::fromXmlString(UaString("s=x")), UaNodeId(UaString("x"), 0));
    // An empty namespace number is read as 0, whereas an empty numeric identifier is among the
    // refused texts.
    EXPECT_EQ(UaNodeId::fromXmlString(UaString("ns=;i=5")), UaNodeId(5, 0));
    EXPECT_EQ(UaNodeId::fromXmlString(UaString("ns=65535;i=4294967295")), UaNodeId(0xFFFFFFFFu, 65535));
    EXPECT_EQ(UaNodeId::fromXmlString(UaString("ns=2;s=Pump.Speed")), UaNodeId(UaString("Pump.Speed"), 2));
    // Braces and lower-case hex digits are accepted on input, though toString writes neither.
    EXPECT_EQ(UaNodeId::fromXmlString(UaString("ns=1;g={72962b91-fa75-4ae6-8d28-b404dc7daf63}")),
              UaNodeId(guidOf("72962B91-FA75-4AE6-8D28-B404DC7DAF63"), 1));
}

// --- other text forms ---

TEST(UaNodeIdText, FullAndIdentifierForms)
{
    EXPECT_EQ(str(UaNodeId(85, 0).toFullString()), "NS0|Numeric|85");
    // This form shows opaque bytes as hex, not as the base64 that toString uses.
    EXPECT_EQ(str(UaNodeId(bytesOf("\x01\xAB"), 1).toFullString()), "NS1|Opaque|0x01AB");
    EXPECT_EQ(str(UaNodeId(UaString("Pump"), 2).toFullString()), "NS2|String|Pump");
    EXPECT_EQ(str(UaNodeId(UaString(), 0).toString()), "s=");
    EXPECT_EQ(str(UaNodeId(guidOf("72962B91-FA75-4AE6-8D28-B404DC7DAF63"), 3).toFullString()),
              "NS3|Guid|{72962B91-FA75-4AE6-8D28-B404DC7DAF63}");
    // An empty opaque identifier gives no text at all, not a bare "0x".
    EXPECT_EQ(str(UaNodeId(UaByteString(0, nullptr), 0).identifierToString()), "");
    EXPECT_EQ(str(UaNodeId(bytesOf("\x0F"), 0).identifierToString()), "0x0F");
    EXPECT_EQ(str(UaNodeId(42, 9).identifierToString()), "42");
    // Long opaque identifiers are cut to fit 256 bytes.
    const UaString full = UaNodeId(bytesOf(std::string(300, 'a')), 1).toFullString();
    EXPECT_LE(full.size(), 256);
    // "NS1|Opaque|0x" takes 13 characters and 121 bytes take 242 hex digits, 255 in total. One
    // more byte would make 257 and break the limit.
    EXPECT_EQ(full.size(), 13 + 2 * 121);
}

TEST(UaNodeIdValue, NullOrderAndSharing)
{
    EXPECT_TRUE(UaNodeId().isNull());
    // An empty string counts as null only in namespace 0. Byte strings differ: an empty one is a
    // real identifier, and just the null one makes a null id.
    EXPECT_TRUE(UaNodeId(UaString(""), 0).isNull());
    EXPECT_FALSE(UaNodeId(UaString(""), 1).isNull());
    EXPECT_FALSE(UaNodeId(UaByteString(0, nullptr), 0).isNull());
    EXPECT_TRUE(UaNodeId(UaByteString(), 0).isNull());
    EXPECT_TRUE(UaNodeId(UaGuid(), 0).isNull());

    // The identifier type weighs more than the namespace: a numeric id in namespace 9 sorts before
    // a string id in namespace 0.
    EXPECT_TRUE(UaNodeId(99999, 9) < UaNodeId(UaString("a"), 0));
    // Strings are not ordered alphabetically here: the shorter "b" comes before "aa".
    EXPECT_TRUE(UaNodeId(UaString("b"), 1) < UaNodeId(UaString("aa"), 1));
    EXPECT_FALSE(UaNodeId(UaString("aa"), 1) < UaNodeId(UaString("b"), 1));
    std::map<UaNodeId, int> m;
    m[UaNodeId(5, 1)] = 1;
    // The parsed id must equal the built one as a key, so this overwrites the first entry.
    m[UaNodeId::fromXmlString(UaString("ns=1;i=5"))] = 2;
    EXPECT_EQ(m.size(), 1u);

    UaNodeId a(UaString("x"), 1);
    const UaNodeId b(a);
    // Both objects expose the same raw id until one changes; setNamespaceIndex on a must then
    // leave b at 1.
    EXPECT_EQ(a.toOpcUaNodeId(), b.toOpcUaNodeId());
    a.setNamespaceIndex(4);
    EXPECT_EQ(a.namespaceIndex(), 4);
    EXPECT_EQ(b.namespaceIndex(), 1);
    const UaNodeId& self = a;
    a = self;
    EXPECT_EQ(a.namespaceIndex(), 4);
}

TEST(UaNodeIdValue, AttachDetachClone)
{
    OpcUa_NodeId raw;
    OpcUa_NodeId_Initialize(&raw);
    // The temporary dies at the end of this statement, so raw must hold content of its own.
    UaNodeId(UaString("moved"), 2).copyTo(&raw);
    UaNodeId a;
    a.attach(&raw);  // raw's content belongs to a now
    UaNodeId shared(a);
    OpcUa_NodeId out;
    // detach refuses with null while shared still uses the same content. Once shared is cleared, a
    // is the sole holder, so the content moves to out and a becomes null.
    EXPECT_EQ(a.detach(&out), nullptr);
    shared.clear();
    ASSERT_EQ(a.detach(&out), &out);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(UaNodeId(out), UaNodeId(UaString("moved"), 2));
    OpcUa_NodeId_Clear(&out);

    OpcUa_NodeId* clone = UaNodeId(7, 7).clone();
    EXPECT_TRUE(UaNodeId(7, 7) == *clone);
    // Two steps: Clear releases what the id holds, Free releases the structure that clone
    // allocated.
    OpcUa_NodeId_Clear(clone);
    OpcUa_Memory_Free(clone);
}

TEST(UaExpandedNodeIdTest, TextAndEquality)
{
    UaExpandedNodeId e(UaNodeId(UaString("Pump"), 2), UaString("urn:x"), 1);
    // Neither text form shows the namespace URI or the server index.
    EXPECT_EQ(str(e.toString()), "ns=2;s=Pump");
    EXPECT_EQ(str(e.toFullString()), "NS2|String|Pump");
    UaExpandedNodeId copy(e);
    EXPECT_EQ(copy, e);
    // Only the URI differs, which is enough to make the ids unequal. The original must keep
    // "urn:x", as the last check confirms after assigning it back.
    copy.setExpandedNodeId(UaNodeId(UaString("Pump"), 2), UaString("urn:y"), 1);
    EXPECT_NE(copy, e);
    copy = e;
    EXPECT_EQ(copy, e);
    EXPECT_EQ(str(copy.namespaceUri()), "urn:x");
}

} // namespace
