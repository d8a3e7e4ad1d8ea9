// Extension object encodings and the binary encoder and decoder.

#include <uabase/uabinarydecoder.h>
#include <uabase/uabinaryencoder.h>
#include <uabase/uabytebuffer.h>
#include <uabase/uabytestring.h>
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>
#include "uaendpoint_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Exercises two things on the same kinds of data: an extension object changing between its decoded
// and binary forms, and the binary encoder and decoder writing and reading simple values. The
// object tests start from a decoded endpoint built in a raw struct and attached to a wrapper,
// convert it, and compare the result with a copy or a fresh endpoint. The coder tests open an
// encoder, write, take the buffer while it is still open, and hand those bytes to a decoder, which
// reads in the order of writing. Failure cases also check what is left in the target.
UaExtensionObject decodedEndpoint()
{
    OpcUa_ExtensionObject raw;
    uatest::endpointExtension(raw);
    UaExtensionObject eo;
    eo.attach(&raw);
    return eo;
}

// The stack's comparison returns 0 for equal objects, hence the test against zero.
bool sameObject(const UaExtensionObject& a, const UaExtensionObject& b)
{
    return OpcUa_ExtensionObject_Compare(a.toOpcUaExtensionObject(), b.toOpcUaExtensionObject()) == 0;
}

// Takes one object from decoded to binary and back, so each step depends on the one before leaving
// the object usable.
TEST(ExtensionObject, EncodingChanges)
{
    UaExtensionObject eo = decodedEndpoint();
    // Asking for the form the object already has succeeds and leaves the data type id at 312.
    EXPECT_EQ(eo.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject).statusCode(), OpcUa_Good);
    EXPECT_EQ(eo.dataTypeId(), UaNodeId(312, 0));
    EXPECT_EQ(eo.changeEncoding(OpcUa_ExtensionObjectEncoding_Xml).statusCode(), OpcUa_BadNotSupported);

    ASSERT_EQ(eo.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).statusCode(), OpcUa_Good);
    EXPECT_EQ(eo.encoding(), OpcUa_ExtensionObjectEncoding_Binary);
    EXPECT_EQ(eo.encodingTypeId(), UaNodeId(314, 0));
    ASSERT_NE(eo.binaryBody(), nullptr);
    // In binary form the object carries 314, the id of the encoding, and no longer answers with a
    // data type id.
    EXPECT_TRUE(eo.dataTypeId().isNull());
    // Kept from before the repeated request, to show that it changes nothing.
    const UaExtensionObject binary = eo;
    EXPECT_EQ(eo.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).statusCode(), OpcUa_Good);
    EXPECT_TRUE(sameObject(eo, binary));
    EXPECT_EQ(eo.changeEncoding(OpcUa_ExtensionObjectEncoding_Xml).statusCode(), OpcUa_BadNotSupported);

    ASSERT_EQ(eo.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject).statusCode(), OpcUa_Good);
    // The reference is a fresh endpoint, because eo itself has been through both conversions.
    EXPECT_TRUE(sameObject(eo, decodedEndpoint()));

    // With no body there is nothing to convert, so both targets are refused.
    UaExtensionObject empty;
    EXPECT_EQ(empty.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).statusCode(), OpcUa_BadNotSupported);
    EXPECT_EQ(empty.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject).statusCode(),
              OpcUa_BadNotSupported);
}

// A decode that fails must leave the object as it was: still binary, with the same body.
TEST(ExtensionObject, UnknownTypeAndTruncatedBodyStayBinary)
{
    UaExtensionObject eo = decodedEndpoint();
    ASSERT_EQ(eo.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).statusCode(), OpcUa_Good);

    // The id is changed in a copy, since the loop below still needs eo with its valid id and full
    // body.
    UaExtensionObject unknown(eo);
    unknown.toOpcUaExtensionObject()->TypeId.NodeId.Identifier.Numeric = 999999;
    EXPECT_EQ(unknown.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject).statusCode(),
              OpcUa_BadNotFound);
    EXPECT_EQ(unknown.encoding(), OpcUa_ExtensionObjectEncoding_Binary);

    // The cuts run from no bytes at all to a body that lacks just its last byte.
    for (OpcUa_Int32 cut : {0, 1, 10, 100, eo.binaryBody()->Length - 1}) {
        UaExtensionObject truncated(eo);
        truncated.toOpcUaExtensionObject()->Body.Binary.Length = cut;
        const UaExtensionObject before(truncated);
        const UaStatus status = truncated.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject);
        EXPECT_TRUE(status.isBad()) << cut;
        EXPECT_EQ(truncated.encoding(), OpcUa_ExtensionObjectEncoding_Binary);
        EXPECT_TRUE(sameObject(truncated, before));
        // The length was shortened in place; give the block back its true length to free it.
        truncated.toOpcUaExtensionObject()->Body.Binary.Length = eo.binaryBody()->Length;
    }
}

// The namespace index comes from the position of the type's URI in the table. An empty table gives
// index 0, a filled table without the URI gives a null id, and the URI at position 1 gives index
// 1.
TEST(ExtensionObject, DataTypeIdWithNamespaceTable)
{
    const UaExtensionObject eo = decodedEndpoint();
    UaStringArray table;
    EXPECT_EQ(eo.dataTypeId(table), UaNodeId(312, 0));
    table.create(2);
    UaString("urn:mine").copyTo(&table[0]);
    EXPECT_TRUE(eo.dataTypeId(table).isNull());
    UaString("http://opcfoundation.org/UA/").copyTo(&table[1]);
    EXPECT_EQ(eo.dataTypeId(table), UaNodeId(312, 1));

    UaVariant v;
    UaExtensionObject copy(eo);
    v.setExtensionObject(copy, true);
    EXPECT_EQ(v.dataType(), UaNodeId(312, 0));
    EXPECT_EQ(v.encoding(), OpcUa_ExtensionObjectEncoding_EncodeableObject);
}

// --- binary coders ----------------------------------------------------------------

TEST(BinaryCoder, StringBytes)
{
    UaBinaryEncoder encoder;
    ASSERT_EQ(encoder.open(0).statusCode(), OpcUa_Good);
    // The field name leaves no trace in the output; only the value is encoded.
    EXPECT_EQ(encoder.encodeString(UaString("ignored"), UaString("abc")), OpcUa_Good);
    EXPECT_EQ(encoder.encodeString(UaString(), UaString()), OpcUa_Good);
    // Entering and leaving a namespace adds no bytes: the total stays 4 + 3 for "abc" and 4 for
    // the null string, 11 in all.
    encoder.pushNamespace(UaString("urn:x"));
    encoder.popNamespace();
    UaByteString bytes;
    ASSERT_EQ(encoder.getBuffer(bytes).statusCode(), OpcUa_Good);
    encoder.close();
    // The length 3 comes first as a little-endian 32-bit number, then the characters; the null
    // string is the length -1 alone.
    const OpcUa_Byte expected[] = {3, 0, 0, 0, 'a', 'b', 'c', 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(bytes.length(), 11);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 11), 0);

    UaBinaryDecoder decoder;
    ASSERT_EQ(decoder.open(bytes).statusCode(), OpcUa_Good);
    UaString a;
    // Not null beforehand, so the null check below shows that the decoder replaced it.
    UaString b("x");
    EXPECT_EQ(decoder.decodeString(UaString(), a), OpcUa_Good);
    EXPECT_EQ(decoder.decodeString(UaString(), b), OpcUa_Good);
    EXPECT_TRUE(a == UaString("abc"));
    EXPECT_TRUE(b.isNull());
    UaString untouched("keep");
    // The two strings used up all 11 bytes, so a third read fails and must not touch its target.
    EXPECT_TRUE(OpcUa_IsBad(decoder.decodeString(UaString(), untouched)));
    EXPECT_TRUE(untouched == UaString("keep"));
}

TEST(BinaryCoder, ClosedCodersRefuseEverything)
{
    UaBinaryEncoder encoder;
    EXPECT_EQ(encoder.encodeInt32(UaString(), 1), OpcUa_BadInvalidState);
    UaByteString bytes;
    EXPECT_EQ(encoder.getBuffer(bytes).statusCode(), OpcUa_BadInvalidState);
    EXPECT_EQ(encoder.attachEmptyBuffer(), OpcUa_BadInvalidState);
    // Closing an encoder that was never opened must not prevent a later open.
    encoder.close();
    ASSERT_EQ(encoder.open(0).statusCode(), OpcUa_Good);
    ASSERT_EQ(encoder.open(0).statusCode(), OpcUa_Good);  // the first stream is released
    encoder.close();
    EXPECT_EQ(encoder.encodeVariant(UaString(), UaVariant(1.0)), OpcUa_BadInvalidState);

    UaBinaryDecoder decoder;
    // Handed to several refused reads; it must still be 7 at the end.
    OpcUa_Int32 value = 7;
    EXPECT_EQ(decoder.decodeInt32(UaString(), value), OpcUa_BadInvalidState);
    OpcUa_ByteString broken;
    // A length of 8 with no data contradicts itself, so open has to reject it.
    broken.Length = 8;
    broken.Data = nullptr;
    // A failed open leaves nothing open: every operation is refused and reads nothing.
    EXPECT_EQ(decoder.open(broken).statusCode(), OpcUa_BadInvalidArgument);
    EXPECT_FALSE(decoder.isOpen());
    EXPECT_EQ(decoder.decodeInt32(UaString(), value), OpcUa_BadInvalidState);
    UaString text("kept");
    EXPECT_EQ(decoder.decodeString(UaString(), text), OpcUa_BadInvalidState);
    EXPECT_EQ(text, UaString("kept"));
    UaInt32Array numbers;
    EXPECT_EQ(decoder.decodeInt32Array(UaString(), numbers), OpcUa_BadInvalidState);
    OpcUa_UInt32 position = 0;
    EXPECT_EQ(decoder.getPosition(position), OpcUa_BadInvalidState);
    decoder.close();
    EXPECT_EQ(decoder.decodeInt32(UaString(), value), OpcUa_BadInvalidState);
    EXPECT_EQ(value, 7);

    UaBinaryEncoder diagnostics;
    ASSERT_EQ(diagnostics.open(0).statusCode(), OpcUa_Good);
    // Given up through release() rather than delete.
    UaDiagnosticInfo* info = new UaDiagnosticInfo();
    EXPECT_EQ(diagnostics.encodeDiagnosticInfo(UaString(), *info), OpcUa_BadNotImplemented);
    info->release();
    UaByteString none;
    ASSERT_EQ(diagnostics.getBuffer(none).statusCode(), OpcUa_Good);
    // The refused call must write nothing. A null byte string has length -1, so this accepts null
    // as well as empty.
    EXPECT_LE(none.length(), 0);
}

TEST(BinaryCoder, BufferOutlivesEncoderAndArraysAfterFailure)
{
    // Declared outside the block so that the encoder is gone before the bytes are looked at.
    UaByteString bytes;
    {
        UaBinaryEncoder encoder;
        ASSERT_EQ(encoder.open(0).statusCode(), OpcUa_Good);
        UaInt32Array values;
        values.create(1000);
        for (OpcUa_UInt32 i = 0; i < 1000; ++i)
            values[i] = static_cast<OpcUa_Int32>(i);
        EXPECT_EQ(encoder.encodeInt32Array(UaString(), values), OpcUa_Good);
        ASSERT_EQ(encoder.getBuffer(bytes).statusCode(), OpcUa_Good);
    }
    // Four bytes of count and 1000 elements of four bytes each.
    ASSERT_EQ(bytes.length(), 4004);
    // The last element, 999, is stored as E7 03 00 00, so the final byte is 0.
    EXPECT_EQ(bytes.data()[4003], 0);

    // The count still promises 1000 elements, but only 1996 bytes follow it, enough for 499.
    UaByteString truncated(2000, bytes.data());
    UaBinaryDecoder decoder;
    ASSERT_EQ(decoder.open(truncated).statusCode(), OpcUa_Good);
    UaInt32Array out;
    out.create(3);
    EXPECT_TRUE(OpcUa_IsBad(decoder.decodeInt32Array(UaString(), out)));
    // The three elements from before are gone too: a failed array read empties its target, whereas
    // a failed string read keeps it.
    EXPECT_EQ(out.length(), 0u);

    UaBinaryDecoder whole;
    ASSERT_EQ(whole.open(bytes).statusCode(), OpcUa_Good);
    // Reuses the array that the failed read emptied, to show it can be filled again.
    EXPECT_EQ(whole.decodeInt32Array(UaString(), out), OpcUa_Good);
    ASSERT_EQ(out.length(), 1000u);
    EXPECT_EQ(out[999], 999);
}

} // namespace
