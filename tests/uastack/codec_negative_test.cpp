// Malformed input ends in a Bad status, with nothing leaked (LSan) and nothing read
// past the input (ASan: the decoder reads an exact-size heap copy).
#include "codec_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace codectest;

namespace {

// A count of zero gives an empty string, which nestedVariants(1) relies on.
std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// A Variant nesting `depth` Variant arrays of one element around an Int32.
std::string nestedVariants(int depth)
{
    // Byte 98 is the array bit 80 plus type 24, Variant, and 01000000 is a count of one. The
    // innermost scalar counts as a level: depth 3 gives two array headers and then 06 01000000, an
    // Int32 of 1.
    return repeat("9801000000", depth - 1) + "0601000000";
}

// Cuts each vector at every length from zero up to one byte short. Which Bad code comes back is
// left open, since it may depend on where the cut falls.
TEST(Truncation, EveryPrefixOfEveryVectorIsRefused)
{
    for (const Vector& v : loadVectors()) {
        const Kind k = kindByName(v.kind);
        const Bytes full = fromHex(v.hex);
        for (size_t n = 0; n < full.size(); ++n) {
            // A fresh value for each cut, so nothing from one attempt carries over into the next.
            Value value(k);
            const Decoded d = decode(k, Bytes(full.begin(), full.begin() + long(n)), value.get());
            EXPECT_TRUE(OpcUa_IsBad(d.status)) << v.name << " cut at " << n;
        }
    }
}

// One malformed input with the exact status it must give. The limits come last and have defaults,
// so most entries leave them out; an entry that sets maxAlloc has to write a 0 for maxStringLength
// first.
struct BadInput
{
    // Also the test name suffix, so unique and made of letters, digits and underscores.
    const char* name;
    const char* kind;
    std::string hex;
    // BadDecodingError stands for bytes that make no value, BadEncodingLimitsExceeded for a limit
    // of the context or the nesting depth.
    OpcUa_StatusCode expected;
    OpcUa_UInt32 maxStringLength = 0;   // 0: default context
    // The allocation entry sets 1000: its count 2c010000 is 300 Int32, which need 1200 bytes. All
    // of them are present in the input, so the limit alone is what refuses it.
    OpcUa_UInt32 maxAlloc = 0;
};

// Counts are little-endian: 0a000000 promises ten bytes where two follow, and feffffff is -2, just
// below the -1 that means null. In the matrices, c6 is array bit, dimensions bit and Int32.
// Dimensions 2 and 2 do not make six elements. The negative pair -2 and -1 multiplies to 2,
// exactly the element count, so the sign has to be checked and not just the product. Likewise
// 1048576 by 0 makes the right product of zero and is still refused.
const BadInput kBadInputs[] = {
    {"string_longer_than_input", "String", "0a0000006162", OpcUa_BadDecodingError},
    {"string_negative_length", "String", "feffffff", OpcUa_BadDecodingError},
    {"string_over_limit", "String", "050000006162636465", OpcUa_BadEncodingLimitsExceeded, 4},
    {"bytestring_longer_than_input", "ByteString", "1000000000", OpcUa_BadDecodingError},
    {"array_count_over_limit", "Variant", "8601000100", OpcUa_BadEncodingLimitsExceeded},
    {"array_count_beyond_bytes", "Variant", "861000000001000000", OpcUa_BadDecodingError},
    {"array_count_below_null", "Variant", "86feffffff", OpcUa_BadDecodingError},
    {"struct_array_beyond_bytes", "ReadRequest", std::string(82, '0') + "ffff0000", OpcUa_BadDecodingError},
    {"nodeid_flag_80", "NodeId", "8005", OpcUa_BadDecodingError},
    {"nodeid_flag_40", "NodeId", "4005", OpcUa_BadDecodingError},
    {"nodeid_unknown_form", "NodeId", "060000", OpcUa_BadDecodingError},
    {"extensionobject_typeid_flags", "ExtensionObject", "800000", OpcUa_BadDecodingError},
    {"variant_scalar_of_variant", "Variant", "1800", OpcUa_BadDecodingError},
    {"variant_type_26", "Variant", "1a00000000", OpcUa_BadDecodingError},
    {"variant_type_63_array", "Variant", "bf00000000", OpcUa_BadDecodingError},
    {"variant_dimensions_without_array", "Variant", "4601000000", OpcUa_BadDecodingError},
    {"matrix_product_too_small", "Variant",
     "c606000000" + repeat("01000000", 6) + "02000000" "02000000" "02000000", OpcUa_BadDecodingError},
    {"matrix_product_too_large", "Variant",
     "c602000000" "0100000002000000" "02000000" "ffffff7f" "ffffff7f", OpcUa_BadDecodingError},
    {"matrix_negative_dimension", "Variant",
     "c602000000" "0100000002000000" "02000000" "feffffff" "ffffffff", OpcUa_BadDecodingError},
    {"matrix_dimension_over_limit", "Variant", "c600000000" "02000000" "00001000" "00000000", OpcUa_BadDecodingError},
    {"extensionobject_length_overruns_input", "ExtensionObject", "00010110000000ffff", OpcUa_BadDecodingError},
    {"extensionobject_encoding_3", "ExtensionObject", "000003", OpcUa_BadDecodingError},
    {"allocation_over_limit", "Variant", "862c010000" + std::string(2400, '0'), OpcUa_BadEncodingLimitsExceeded, 0,
     1000},
    {"datavalue_truncated_timestamp", "DataValue", "04000000", OpcUa_BadDecodingError},
    {"depth_101_variants", "Variant", nestedVariants(101), OpcUa_BadEncodingLimitsExceeded},
    {"depth_101_diagnostic_infos", "DiagnosticInfo", repeat("40", 100) + "00", OpcUa_BadEncodingLimitsExceeded},
};

class Refused : public ::testing::TestWithParam<BadInput> {};

TEST_P(Refused, EndsBad)
{
    const BadInput& in = GetParam();
    OpcUa_MessageContext ctx;
    OpcUa_MessageContext_Initialize(&ctx);
    // Zero leaves the default that the initialisation has just set, so the overrides must come
    // after it.
    if (in.maxStringLength)
        ctx.MaxStringLength = in.maxStringLength;
    if (in.maxAlloc)
        ctx.MaxAlloc = in.maxAlloc;
    const Kind k = kindByName(in.kind);
    Value value(k);
    const Decoded d = decode(k, fromHex(in.hex), value.get(), &ctx);
    EXPECT_EQ(d.status, in.expected);
    // A failed read leaves the target initialised.
    Value empty(k);
    EXPECT_EQ(value.compare(empty), 0);
}

INSTANTIATE_TEST_SUITE_P(Decoder, Refused, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// The other side of the depth_101 entries: 99 arrays around a scalar, and 99 inner infos with a
// last empty one, are 100 levels each and must pass.
TEST(Depth, OneHundredLevelsStillDecode)
{
    const Kind k = kindByName("Variant");
    Value value(k);
    EXPECT_EQ(decode(k, fromHex(nestedVariants(100)), value.get()).status, OpcUa_Good);
    const Kind di = kindByName("DiagnosticInfo");
    Value info(di);
    EXPECT_EQ(decode(di, fromHex(repeat("40", 99) + "00"), info.get()).status, OpcUa_Good);
}

TEST(Depth, TheEncoderRefusesTooDeepValues)
{
    // 101 nested Variant arrays built by hand.
    OpcUa_Variant root;
    OpcUa_Variant_Initialize(&root);
    OpcUa_Variant* at = &root;
    // Each step makes the current Variant an array of one and moves into the new element. The
    // element is initialised before the step, so the chain is complete at every point, and the
    // last one stays a null Variant.
    for (int i = 0; i < 101; ++i) {
        at->Datatype = OpcUa_Types_Variant;
        at->ArrayType = OpcUa_VariantArrayType_Array;
        at->Value.Array.Length = 1;
        at->Value.Array.Value.VariantArray = static_cast<OpcUa_Variant*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Variant)));
        OpcUa_Variant_Initialize(at->Value.Array.Value.VariantArray);
        at = at->Value.Array.Value.VariantArray;
    }
    EXPECT_EQ(encode(kindByName("Variant"), &root).status, OpcUa_BadEncodingLimitsExceeded);
    // The root is a plain local and not held by a Value, so the chain is freed by hand, all levels
    // of it, including those the encoder never reached.
    OpcUa_Variant_Clear(&root);
}

// The trace hook is a plain function pointer and cannot capture anything, so what it records goes
// into globals. Tests clear them before use.
std::vector<OpcUa_UInt32> g_traceLevels;

void recordLevel(OpcUa_UInt32 level, const OpcUa_CharA*, va_list)
{
    g_traceLevels.push_back(level);
}

std::vector<std::string> g_traceLines;

void recordLine(OpcUa_UInt32, const OpcUa_CharA* format, va_list args)
{
    // Longer messages are cut to 511 characters; vsnprintf terminates the line in any case.
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    g_traceLines.push_back(line);
}

TEST(ExtensionObjects, AKnownBodyThatDoesNotDecodeStaysBinary)
{
    g_traceLevels.clear();
    // The hook is in place before tracing is switched on, so no message of this decode is missed.
    g_OpcUa_P_TraceHook = recordLevel;
    OpcUa_Trace_Toggle(OpcUa_True);
    OpcUa_Trace_ChangeTraceLevel(0x30);
    // EUInformation (binary id 889) whose body ends inside its first string.
    const Kind k = kindByName("ExtensionObject");
    Value value(k);
    // The type id 01 00 7903 is the four-byte form of 889, 01 marks a binary body and 05000000 its
    // length. The body promises a string of ten bytes and holds one. Header and body are 9 + 5 =
    // 14 bytes.
    const Decoded d = decode(k, fromHex("010079030105000000" "0a00000041"), value.get());
    // The hook is global, so it is removed before the assertions: an ASSERT that failed would
    // return early and leave it set for later tests.
    g_OpcUa_P_TraceHook = nullptr;
    OpcUa_Trace_Toggle(OpcUa_False);
    // Exactly one message, a warning: the fallback to raw bytes is reported once and not as an
    // error.
    EXPECT_EQ(g_traceLevels, std::vector<OpcUa_UInt32>{OPCUA_TRACE_LEVEL_WARNING});
    ASSERT_EQ(d.status, OpcUa_Good);
    EXPECT_EQ(d.consumed, 14u);
    const auto* e = value.as<OpcUa_ExtensionObject>();
    EXPECT_EQ(e->Encoding, OpcUa_ExtensionObjectEncoding_Binary);
    ASSERT_EQ(e->Body.Binary.Length, 5);
    // The last body byte is still there, so the failed attempt at decoding did not use up any of
    // the body.
    EXPECT_EQ(e->Body.Binary.Data[4], 0x41);
    EXPECT_EQ(e->TypeId.NodeId.Identifier.Numeric, 889u);
}

// A limit inside a known body is bounded by the body's length: the body stays bytes and
// what follows it still decodes; so do a length beyond every limit and a nesting too deep.
TEST(ExtensionObjects, AKnownBodyOverALimitStaysBinary)
{
    struct Case
    {
        const char* name;
        std::string body;
        // 0 keeps the default limit.
        OpcUa_UInt32 maxStringLength;
    };
    const Case cases[] = {
        // EUInformation whose 12-byte NamespaceUri is over a limit of 8.
        {"string_over_limit", "0c000000" "687474703a2f2f782f792f7a", 8},
        // EUInformation whose NamespaceUri claims 0x7ffffff0 bytes.
        {"string_length_beyond_every_limit", "f0ffff7f" "6162", 0},
    };
    const Kind k = kindByName("DataValue");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpcUa_MessageContext ctx;
        OpcUa_MessageContext_Initialize(&ctx);
        if (c.maxStringLength)
            ctx.MaxStringLength = c.maxStringLength;
        char length[9];
        // Writes the body length as a little-endian Int32 in hex. Just the lowest byte varies, so
        // bodies must stay under 256 bytes: the first one has 4 + 12 = 16 bytes and gives
        // 10000000.
        std::snprintf(length, sizeof length, "%02x000000", unsigned(c.body.size() / 2));
        // A DataValue with an ExtensionObject value and, after it, a status code.
        Value value(k);
        // Mask 03 announces value and status, and 16 is the Variant type ExtensionObject. The
        // status 00003480 reads as 0x80340000, and does so only if the decoder resumes exactly at
        // the end of the body.
        const Decoded d = decode(k, fromHex("03" "16" "0100790301" + std::string(length) + c.body + "00003480"),
                                 value.get(), &ctx);
        ASSERT_EQ(d.status, OpcUa_Good);
        const auto* dv = value.as<OpcUa_DataValue>();
        EXPECT_EQ(dv->StatusCode, 0x80340000u);
        ASSERT_NE(dv->Value.Value.ExtensionObject, nullptr);
        const OpcUa_ExtensionObject* e = dv->Value.Value.ExtensionObject;
        EXPECT_EQ(e->Encoding, OpcUa_ExtensionObjectEncoding_Binary);
        EXPECT_EQ(e->TypeId.NodeId.Identifier.Numeric, 889u);
        EXPECT_EQ(size_t(e->Body.Binary.Length), c.body.size() / 2);
    }
}

TEST(ExtensionObjects, TrailingBytesOfAKnownBodyAreSkipped)
{
    // A Range (binary id 886) with two doubles and two bytes a newer edition might add.
    const Kind k = kindByName("ExtensionObject");
    Value value(k);
    // The length 12000000 is 18 bytes: 16 for the doubles and two extra. 9 header bytes and 18 of
    // body make the 27 consumed; the final 01 lies outside the object and must stay unread.
    const Decoded d = decode(k, fromHex("010076030112000000" + std::string(32, '0') + "abcd" "01"), value.get());
    ASSERT_EQ(d.status, OpcUa_Good);
    EXPECT_EQ(d.consumed, 27u);
    EXPECT_EQ(value.as<OpcUa_ExtensionObject>()->Encoding, OpcUa_ExtensionObjectEncoding_EncodeableObject);
}

// Three monitored items of a DataChangeNotification, the middle one's value over a
// limit: that value reads as an empty BadEncodingLimitsExceeded (its timestamp kept),
// its neighbours and the fields after it as sent.
TEST(OverLimitValues, CostOnlyTheirOwnDataValue)
{
    struct Case
    {
        const char* name;
        std::string variant;   // the middle item's value
        // A pointer to the context field that this case lowers, so one loop can serve limits of
        // different kinds.
        OpcUa_UInt32 OpcUa_MessageContext::*limit;
        OpcUa_UInt32 max;
        // The trace line has to contain this setting's name, so that a reader of the log learns
        // which limit to look at.
        const char* setting;
    };
    // Five elements against a limit of four. The nested_variant case uses the same value as an
    // inner Variant.
    const std::string fiveInt32 = "8605000000" + repeat("07000000", 5);
    const Case cases[] = {
        {"array", fiveInt32, &OpcUa_MessageContext::MaxArrayLength, 4, "Stack.Serializer_MaxArrayLength"},
        {"matrix", "c606000000" + repeat("07000000", 6) + "02000000" "02000000" "03000000",
         &OpcUa_MessageContext::MaxArrayLength, 4, "Stack.Serializer_MaxArrayLength"},
        {"string", "0c050000006162636465", &OpcUa_MessageContext::MaxStringLength, 4,
         "Stack.Serializer_MaxStringLength"},
        {"second_string_of_an_array", "8c02000000" "02000000" "6162" "06000000616263646566",
         &OpcUa_MessageContext::MaxStringLength, 4, "Stack.Serializer_MaxStringLength"},
        {"bytestring", "0f050000000102030405", &OpcUa_MessageContext::MaxByteStringLength, 4,
         "Stack.Serializer_MaxByteStringLength"},
        // An unknown structure whose body is over the byte string limit.
        {"extension_object_body", "16" "01002a00" "01" "05000000" "0102030405",
         &OpcUa_MessageContext::MaxByteStringLength, 4, "Stack.Serializer_MaxByteStringLength"},
        // Variants in a Variant array: the second is over the limit, the walk goes on past it.
        {"nested_variant", "9802000000" "0600000000" + fiveInt32, &OpcUa_MessageContext::MaxArrayLength, 4,
         "Stack.Serializer_MaxArrayLength"},
        {"allocation", "86" "2c010000" + repeat("00", 1200), &OpcUa_MessageContext::MaxAlloc, 1000,
         "Stack.Serializer_MaxAlloc"},
    };
    const Kind k = kindByName("DataChangeNotification");
    const auto item = [](const char* handle, const std::string& dataValue) { return std::string(handle) + dataValue; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpcUa_MessageContext ctx;
        OpcUa_MessageContext_Initialize(&ctx);
        // The member access c.limit binds first, so this sets the field of ctx that the case
        // points to.
        ctx.*c.limit = c.max;
        // Value and status; value, status and source timestamp; value.
        const std::string hex = "03000000" + item("01000000", "03" "062a000000" "00000000") +
                                item("02000000", "07" + c.variant + "00004080" "0102030405060708") +
                                item("03000000", "01" "062b000000") + "ffffffff";
        // The lines are global, so each case starts from an empty list; the count of one below
        // depends on it.
        g_traceLines.clear();
        g_OpcUa_P_TraceHook = recordLine;
        OpcUa_Trace_Toggle(OpcUa_True);
        OpcUa_Trace_ChangeTraceLevel(0x30);
        Value value(k);
        const Decoded d = decode(k, fromHex(hex), value.get(), &ctx);
        g_OpcUa_P_TraceHook = nullptr;
        OpcUa_Trace_Toggle(OpcUa_False);
        ASSERT_EQ(d.status, OpcUa_Good);
        EXPECT_EQ(d.consumed, hex.size() / 2);
        const auto* n = value.as<OpcUa_DataChangeNotification>();
        ASSERT_EQ(n->NoOfMonitoredItems, 3);
        EXPECT_EQ(n->MonitoredItems[0].Value.Value.Value.Int32, 42);
        EXPECT_EQ(n->MonitoredItems[2].Value.Value.Value.Int32, 43);
        const OpcUa_DataValue& over = n->MonitoredItems[1].Value;
        EXPECT_EQ(n->MonitoredItems[1].ClientHandle, 2u);
        EXPECT_EQ(over.StatusCode, OpcUa_BadEncodingLimitsExceeded);
        EXPECT_EQ(over.Value.Datatype, OpcUa_Types_Null);
        // The timestamp bytes 01 02 03 04 form the low word in little-endian order, 0x04030201.
        EXPECT_EQ(over.SourceTimestamp.dwLowDateTime, 0x04030201u);
        // One over-limit value gives one line. The ASSERT also guards the index below.
        ASSERT_EQ(g_traceLines.size(), 1u);
        EXPECT_NE(g_traceLines[0].find(c.setting), std::string::npos) << g_traceLines[0];
    }
}

// DataValues inside a DataValue's value: each steps over its own over-limit value,
// and one over the limit after an inner DataValue costs the outer DataValue.
TEST(OverLimitValues, NestedDataValuesEachStepOverTheirOwn)
{
    const std::string over = "0c050000006162636465";   // a String of five, the limit four
    const std::string answer = "062a000000";           // Int32 42
    struct Case
    {
        const char* name;
        std::string value;   // the outer DataValue's Variant
        std::function<void(const OpcUa_DataValue&)> check;
    };
    // The question is which DataValue directly holds the offending string. In the first two cases
    // it is an inner one, type byte 17, or 97 for an array, and the outer stays Good. In the
    // third, the outer value is an array of two Variants: the first holds a DataValue that is
    // fine, the second is the string itself, so the outer DataValue bears the error.
    const Case cases[] = {
        {"inner_over", "17" "03" + over + "00000000",
         [](const OpcUa_DataValue& dv) {
             EXPECT_EQ(dv.StatusCode, OpcUa_Good);
             // An ASSERT in here leaves the lambda and not the test, but it does so before the
             // pointer is followed.
             ASSERT_EQ(dv.Value.Datatype, OpcUa_Types_DataValue);
             EXPECT_EQ(dv.Value.Value.DataValue->StatusCode, OpcUa_BadEncodingLimitsExceeded);
             EXPECT_EQ(dv.Value.Value.DataValue->Value.Datatype, OpcUa_Types_Null);
         }},
        {"first_of_an_array_over", "9702000000" "01" + over + "01" + answer,
         [](const OpcUa_DataValue& dv) {
             EXPECT_EQ(dv.StatusCode, OpcUa_Good);
             ASSERT_EQ(dv.Value.Value.Array.Length, 2);
             const auto* inner = static_cast<const OpcUa_DataValue*>(dv.Value.Value.Array.Value.Array);
             EXPECT_EQ(inner[0].StatusCode, OpcUa_BadEncodingLimitsExceeded);
             EXPECT_EQ(inner[0].Value.Datatype, OpcUa_Types_Null);
             EXPECT_EQ(inner[1].Value.Value.Int32, 42);
         }},
        {"over_after_an_inner", "9802000000" "17" "01" + answer + over,
         [](const OpcUa_DataValue& dv) {
             EXPECT_EQ(dv.StatusCode, OpcUa_BadEncodingLimitsExceeded);
             EXPECT_EQ(dv.Value.Datatype, OpcUa_Types_Null);
         }},
    };
    const Kind k = kindByName("DataValue");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpcUa_MessageContext ctx;
        OpcUa_MessageContext_Initialize(&ctx);
        ctx.MaxStringLength = 4;
        // Mask 05 has no status bit, so a Good outer status is the default and a Bad one can only
        // come from the decoder.
        const std::string hex = "05" + c.value + "0102030405060708";   // value, source timestamp
        Value value(k);
        const Decoded d = decode(k, fromHex(hex), value.get(), &ctx);
        ASSERT_EQ(d.status, OpcUa_Good);
        EXPECT_EQ(d.consumed, hex.size() / 2);
        const auto* dv = value.as<OpcUa_DataValue>();
        EXPECT_EQ(dv->SourceTimestamp.dwLowDateTime, 0x04030201u);
        c.check(*dv);
    }
}

// What is not a value's own fault still fails the message: bytes that do not make
// the value, and a nesting too deep to walk.
TEST(OverLimitValues, AValueThatDoesNotEndStillFailsTheMessage)
{
    const Kind k = kindByName("DataValue");
    OpcUa_MessageContext ctx;
    OpcUa_MessageContext_Initialize(&ctx);
    ctx.MaxArrayLength = 4;
    // Five Int32 promised, two there.
    Value value(k);
    // To step over a value the decoder must find its end. Here the input stops after two of the
    // five elements, so the limit error becomes the result of the whole decode.
    EXPECT_EQ(decode(k, fromHex("01" "8605000000" "0700000007000000"), value.get(), &ctx).status,
              OpcUa_BadEncodingLimitsExceeded);
    Value deep(k);
    EXPECT_EQ(decode(k, fromHex("01" + nestedVariants(101)), deep.get()).status, OpcUa_BadEncodingLimitsExceeded);
    // A matrix whose dimensions do not make its elements.
    Value matrix(k);
    // Five elements, but dimensions 2 and 3 make six. The array is over the limit as well, and
    // that is the status reported.
    EXPECT_EQ(decode(k, fromHex("01" "c605000000" + repeat("07000000", 5) + "02000000" "02000000" "03000000"),
                     matrix.get(), &ctx)
                  .status,
              OpcUa_BadEncodingLimitsExceeded);
}

TEST(Decoder, TheFirstFailureSticks)
{
    OpcUa_Decoder* d = nullptr;
    OpcUa_InputStream* s = nullptr;
    OpcUa_Handle h = nullptr;
    // Two inputs in one buffer: three bytes for the failing reads, then e7030000, which is 999,
    // for the enumeration.
    OpcUa_Byte data[] = {0x01, 0x02, 0x03, 0xe7, 0x03, 0x00, 0x00};
    ASSERT_EQ(OpcUa_BinaryDecoder_Create(&d), OpcUa_Good);
    ASSERT_EQ(OpcUa_MemoryStream_CreateReadable(data, 3, OpcUa_False, &s), OpcUa_Good);
    ASSERT_EQ(d->Open(d, s, nullptr, &h), OpcUa_Good);
    OpcUa_Int32 i = 5;
    // Four bytes are needed and three are there. The variables start with odd values so that the
    // checks show that a failed read resets them.
    EXPECT_EQ(d->ReadInt32(h, "i", &i), OpcUa_BadDecodingError);
    EXPECT_EQ(i, 0);
    OpcUa_Byte b = 9;
    EXPECT_EQ(d->ReadByte(h, "b", &b), OpcUa_BadDecodingError);   // a byte is there, but the stream is lost
    OpcUa_String* strings = nullptr;
    OpcUa_Int32 count = 7;
    EXPECT_EQ(d->ReadStringArray(h, "s", &strings, &count), OpcUa_BadDecodingError);
    EXPECT_EQ(strings, nullptr);
    EXPECT_EQ(count, 0);
    // The handle is closed before its stream is deleted. The decoder itself holds no failure and
    // is used again below.
    OpcUa_Decoder_Close(d, &h);
    OpcUa_Stream_Delete(&s);

    // Enumerations pass values this edition does not know.
    ASSERT_EQ(OpcUa_MemoryStream_CreateReadable(data + 3, 4, OpcUa_False, &s), OpcUa_Good);
    // A new Open gives a new handle, so the earlier failure does not carry over.
    ASSERT_EQ(d->Open(d, s, nullptr, &h), OpcUa_Good);
    OpcUa_Int32 e = 0;
    EXPECT_EQ(d->ReadEnumerated(h, "e", &e), OpcUa_Good);
    EXPECT_EQ(e, 999);
    OpcUa_Decoder_Close(d, &h);
    OpcUa_Stream_Delete(&s);
    OpcUa_Decoder_Delete(&d);
}

TEST(Decoder, ArrayFailuresLeaveNothing)
{
    // Three strings, the third cut short: the first two are freed again.
    OpcUa_Decoder* d = nullptr;
    OpcUa_InputStream* s = nullptr;
    OpcUa_Handle h = nullptr;
    // The third string promises five bytes and none follow. The stream reads from this buffer, so
    // it must outlive the stream.
    Bytes bytes = fromHex("03000000" "0100000061" "0100000062" "05000000");
    ASSERT_EQ(OpcUa_BinaryDecoder_Create(&d), OpcUa_Good);
    ASSERT_EQ(OpcUa_MemoryStream_CreateReadable(bytes.data(), OpcUa_UInt32(bytes.size()), OpcUa_False, &s),
              OpcUa_Good);
    ASSERT_EQ(d->Open(d, s, nullptr, &h), OpcUa_Good);
    OpcUa_String* strings = nullptr;
    OpcUa_Int32 count = 0;
    EXPECT_EQ(d->ReadStringArray(h, "s", &strings, &count), OpcUa_BadDecodingError);
    EXPECT_EQ(strings, nullptr);
    EXPECT_EQ(count, 0);
    OpcUa_Decoder_Close(d, &h);
    OpcUa_Stream_Delete(&s);
    OpcUa_Decoder_Delete(&d);
}

TEST(Encoder, RefusesWhatCannotBeWritten)
{
    struct Case { const char* name; std::function<void(OpcUa_Variant*)> build; };
    const Case cases[] = {
        {"scalar_of_variant", [](OpcUa_Variant* v) { v->Datatype = OpcUa_Types_Variant; }},
        {"type_above_25", [](OpcUa_Variant* v) { v->Datatype = 26; }},
        {"count_without_block", [](OpcUa_Variant* v) {
             v->Datatype = OpcUa_Types_Int32;
             v->ArrayType = OpcUa_VariantArrayType_Array;
             v->Value.Array.Length = 3;
         }},
    };
    for (const Case& c : cases) {
        // Zeroed memory serves as the initial state, with a null array pointer. The builders
        // allocate nothing, so there is nothing to clear afterwards.
        OpcUa_Variant v{};
        c.build(&v);
        EXPECT_TRUE(OpcUa_IsBad(encode(kindByName("Variant"), &v).status)) << c.name;
    }
    // A string beyond the context's limit.
    OpcUa_MessageContext ctx;
    OpcUa_MessageContext_Initialize(&ctx);
    ctx.MaxStringLength = 2;
    OpcUa_String s;
    OpcUa_String_Initialize(&s);
    OpcUa_String_AttachCopy(&s, "abc");
    // Three bytes against a limit of two.
    EXPECT_EQ(encode(kindByName("String"), &s, &ctx).status, OpcUa_BadEncodingLimitsExceeded);
    OpcUa_String_Clear(&s);
}

TEST(Encoder, TheMessageLimitCountsEveryCallAndSticks)
{
    OpcUa_MessageContext ctx;
    OpcUa_MessageContext_Initialize(&ctx);
    ctx.MaxMessageLength = 10;
    OpenEncoder enc(&ctx);
    ASSERT_EQ(enc.status, OpcUa_Good);
    const OpcUa_Int32 v = 1;
    EXPECT_EQ(enc.e->WriteInt32(enc.h, "a", &v, nullptr), OpcUa_Good);
    EXPECT_EQ(enc.e->WriteInt32(enc.h, "b", &v, nullptr), OpcUa_Good);
    // Two writes make 8 bytes and a third would make 12, over the limit of 10. It is refused as a
    // whole, so the position stays at 8.
    EXPECT_EQ(enc.e->WriteInt32(enc.h, "c", &v, nullptr), OpcUa_BadEncodingLimitsExceeded);
    const OpcUa_Byte b = 1;
    // One more byte would fit, 9 of 10. It is refused because the earlier failure holds for the
    // rest of the message.
    EXPECT_EQ(enc.e->WriteByte(enc.h, "d", &b, nullptr), OpcUa_BadEncodingLimitsExceeded);   // sticks
    EXPECT_EQ(enc.position(), 8u);
}

// Numbers go into the memory stream's buffer directly: across its growth steps, at a
// position set back, a Boolean of 7 as one byte 01, and the end of data kept.
TEST(Encoder, NumbersLandInTheStreamBufferAsWritten)
{
    OpcUa_MessageContext ctx;
    OpcUa_MessageContext_Initialize(&ctx);
    OpenEncoder enc(&ctx, 4);
    ASSERT_EQ(enc.status, OpcUa_Good);
    const OpcUa_Boolean flag = 7;
    const OpcUa_Int16 i16 = 0x0201;
    const OpcUa_Double d = 1.0;
    const OpcUa_Byte b = 0xAA;
    EXPECT_EQ(enc.e->WriteBoolean(enc.h, "a", &flag, nullptr), OpcUa_Good);
    EXPECT_EQ(enc.e->WriteInt16(enc.h, "b", &i16, nullptr), OpcUa_Good);
    EXPECT_EQ(enc.e->WriteDouble(enc.h, "c", &d, nullptr), OpcUa_Good);
    // Back to the first byte of the Int16, written as 01 02. The next write replaces the 01 with
    // AA and moves the position to 2, while the 11 bytes written so far all remain part of the
    // result.
    ASSERT_EQ(OpcUa_Stream_SetPosition(enc.s, 1), OpcUa_Good);
    EXPECT_EQ(enc.e->WriteByte(enc.h, "d", &b, nullptr), OpcUa_Good);
    EXPECT_EQ(enc.position(), 2u);
    const Bytes expected{0x01, 0xAA, 0x02, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(enc.detach(), expected);
}

// Numbers read in place: a Boolean of 7 reads as 1, and the stream moves on by each.
TEST(Decoder, NumbersComeFromTheStreamBufferInPlace)
{
    OpcUa_Decoder* d = nullptr;
    OpcUa_InputStream* s = nullptr;
    OpcUa_Handle h = nullptr;
    OpcUa_Byte data[] = {0x07, 0xAA, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
    ASSERT_EQ(OpcUa_BinaryDecoder_Create(&d), OpcUa_Good);
    ASSERT_EQ(OpcUa_MemoryStream_CreateReadable(data, sizeof data, OpcUa_False, &s), OpcUa_Good);
    ASSERT_EQ(d->Open(d, s, nullptr, &h), OpcUa_Good);
    OpcUa_Boolean flag = 0;
    OpcUa_Byte b = 0;
    OpcUa_Int16 i16 = 0;
    OpcUa_Double v = 0;
    EXPECT_EQ(d->ReadBoolean(h, "a", &flag), OpcUa_Good);
    EXPECT_EQ(d->ReadByte(h, "b", &b), OpcUa_Good);
    EXPECT_EQ(d->ReadInt16(h, "c", &i16), OpcUa_Good);
    EXPECT_EQ(d->ReadDouble(h, "d", &v), OpcUa_Good);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(b, 0xAA);
    EXPECT_EQ(i16, 2);
    EXPECT_EQ(v, 1.0);
    OpcUa_UInt32 pos = 0;
    OpcUa_Stream_GetPosition(s, &pos);
    // 1 + 1 + 2 + 8 bytes: the reads move the stream itself forward, and at 12 it is at its end,
    // so the next read fails.
    EXPECT_EQ(pos, 12u);
    EXPECT_EQ(d->ReadByte(h, "e", &b), OpcUa_BadDecodingError);
    OpcUa_Decoder_Close(d, &h);
    OpcUa_Stream_Delete(&s);
    OpcUa_Decoder_Delete(&d);
}
} // namespace
