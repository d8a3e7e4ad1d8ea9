// The value classes, status codes and array classes into variants and data values.

#include <uabase/uabytestring.h>
#include <uabase/uadatavalue.h>
#include <uabase/uadatetime.h>
#include <uabase/uaguid.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One row per class: detach into a variant, then what stays behind.
struct DetachCase
{
    const char* name;
    // Fills the variant and checks the emptied source itself. Only the string and node id rows use
    // the shared flag; the others ignore it.
    std::function<void(UaVariant& into, bool shared)> convert;  // with detach
    OpcUa_BuiltInType type;
};

std::vector<DetachCase> detachCases()
{
    return {
        {"string",
         [](UaVariant& v, bool shared) {
             UaString s("text");
             UaString other = s;
             // Dropping the second holder leaves s as sole owner, whose content may be moved out.
             // With the holder still there the content has to be copied, or other would lose its
             // text.
             if (!shared)
                 other = UaString();
             s.toVariant(v, true);
             EXPECT_TRUE(s.isEmpty() || s.isNull());
             if (shared) {
                 EXPECT_TRUE(other == UaString("text"));
             }
         },
         OpcUa_Types_String},
        {"byte_string",
         [](UaVariant& v, bool) {
             UaByteString b(2, reinterpret_cast<const OpcUa_Byte*>("ab"));
             b.toVariant(v, true);
             EXPECT_EQ(b.length(), -1);
         },
         OpcUa_Types_ByteString},
        {"localized_text",
         [](UaVariant& v, bool) {
             UaLocalizedText t(UaString("en"), UaString("x"));
             t.toVariant(v, true);
             EXPECT_TRUE(t.isNull());
         },
         OpcUa_Types_LocalizedText},
        {"qualified_name",
         [](UaVariant& v, bool) {
             UaQualifiedName q(UaString("q"), 3);
             q.toVariant(v, true);
             EXPECT_TRUE(q.isNull());
         },
         OpcUa_Types_QualifiedName},
        {"node_id",
         [](UaVariant& v, bool shared) {
             UaNodeId id(UaString("n"), 2);
             UaNodeId other = id;
             // Same rule as for the string: clearing the copy makes id the only holder.
             if (!shared)
                 other.clear();
             id.toVariant(v, true);
             EXPECT_TRUE(id.isNull());
             if (shared) {
                 EXPECT_TRUE(other == UaNodeId(UaString("n"), 2));
             }
         },
         OpcUa_Types_NodeId},
        {"expanded_node_id",
         [](UaVariant& v, bool) {
             UaExpandedNodeId e(UaNodeId(5, 1), UaString("urn:x"), 2);
             e.toVariant(v, true);
             // The index was 2, so 0 shows that detaching resets the whole id and not only its
             // node part.
             EXPECT_EQ(e.serverIndex(), 0u);
         },
         OpcUa_Types_ExpandedNodeId},
    };
}

class DetachRules : public ::testing::TestWithParam<DetachCase> {};

// Runs each row with a sole and with a shared source; the variant must come out the same and the
// source empty either way.
TEST_P(DetachRules, MovedOrCopiedThenEmpty)
{
    for (bool shared : {false, true}) {
        // Starts with an Int32 so that the conversion has to replace an existing value and type.
        UaVariant v(OpcUa_Int32(1));
        GetParam().convert(v, shared);
        EXPECT_EQ(v.type(), GetParam().type);
        EXPECT_FALSE(v.toString().isEmpty());
    }
}
INSTANTIATE_TEST_SUITE_P(Conversions, DetachRules, ::testing::ValuesIn(detachCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The status differs by target: a plain OpcUa_DataValue keeps the one it had, while a UaDataValue
// is set back to Good.
TEST(Conversions, DataValuesAndCopies)
{
    OpcUa_DataValue stack;
    OpcUa_DataValue_Initialize(&stack);
    stack.StatusCode = OpcUa_BadTimeout;
    UaDateTime(OpcUa_Int64(1234)).toDataValue(stack, true);
    EXPECT_EQ(stack.StatusCode, OpcUa_BadTimeout);
    EXPECT_EQ(stack.Value.Datatype, OpcUa_Types_DateTime);
    // 1234 ticks fit in the low word, so a high word other than 0 shows that the timestamp is not
    // the converted value itself.
    EXPECT_NE(stack.SourceTimestamp.dwHighDateTime, 0u);
    UaStatusCode(OpcUa_BadNodeIdUnknown).toDataValue(stack, false);
    EXPECT_EQ(stack.Value.Value.StatusCode, OpcUa_BadNodeIdUnknown);
    EXPECT_EQ(stack.StatusCode, OpcUa_BadTimeout);
    OpcUa_DataValue_Clear(&stack);

    UaDataValue dv;
    dv.setStatusCode(OpcUa_BadTimeout);
    UaDateTime(OpcUa_Int64(5)).toDataValue(dv, true);
    EXPECT_EQ(dv.statusCode(), OpcUa_Good);
    // Equal low words: source and server time get the same timestamp.
    EXPECT_EQ(dv.sourceTimestamp().dwLowDateTime, dv.serverTimestamp().dwLowDateTime);

    UaGuid g = UaGuid::create();
    UaVariant gv;
    g.toVariant(gv);
    EXPECT_FALSE(g.isNull());
    UaGuid back;
    EXPECT_EQ(gv.toGuid(back), OpcUa_Good);
    EXPECT_TRUE(back == g);

    UaInt32Array values;
    values.create(3);
    UaDataValue arrayValue;
    // The second argument is the detach flag: with false the array keeps its 3 elements, with
    // true, as further down, it ends up empty.
    values.toDataValue(arrayValue, false, true);
    EXPECT_EQ(values.length(), 3u);
    EXPECT_EQ(arrayValue.value()->Value.Array.Length, 3);
    values.toDataValue(arrayValue, true, false);
    EXPECT_EQ(values.length(), 0u);

    // value() is a pointer, so it is tested before being dereferenced.
    const UaVariant held(arrayValue.value() ? UaVariant(*arrayValue.value()) : UaVariant());
    UaInt32Array read;
    EXPECT_EQ(read.setFromVariant(held), OpcUa_Good);
    EXPECT_EQ(read.length(), 3u);
    // Reading into the array must leave the const variant intact, which is what makes the
    // comparison with target below meaningful.
    EXPECT_EQ(held.arraySize(), 3);
    UaVariant target;
    read.toVariant(target);
    EXPECT_TRUE(target == held);
}

} // namespace
