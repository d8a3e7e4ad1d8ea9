// Every generated descriptor and every built-in: seeded fill, encode, decode, compare.
#include "codec_support.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace {

// The parameter list puts the built-in kinds first, with no descriptor, then one structure kind
// for each entry of the process table. A type added to that table is therefore covered without a
// change here.
std::vector<Kind> allKinds()
{
    std::vector<Kind> kinds;
    // Id 0 is left out: it stands for Null, has size 0 in Kind::size() and cannot be encoded by
    // writeKind().
    for (OpcUa_Byte id = 1; id <= 25; ++id)
        kinds.push_back(Kind{id, nullptr});
    for (OpcUa_Int32 i = 0; i < OpcUa_ProxyStub_g_EncodeableTypes.Count; ++i)
        kinds.push_back(Kind{OpcUa_FieldKind_Structure, OpcUa_ProxyStub_g_EncodeableTypes.Types[i]});
    return kinds;
}

// Built-in kinds carry a null type, so the descriptor may be read only after the id has been
// checked. GoogleTest needs names that are unique within the suite and made of letters, digits or
// underscores.
std::string kindName(const Kind& k)
{
    return k.id == OpcUa_FieldKind_Structure ? k.type->TypeName : kBuiltinNames[k.id];
}

class RoundTrip : public ::testing::TestWithParam<Kind> {};

// Runs once per kind. The comparison of values alone would miss stray or unread bytes, so the
// length consumed and a second encoding are checked as well.
TEST_P(RoundTrip, DecodesToAnEqualValue)
{
    const Kind k = GetParam();
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        // Adds the seed to each failure message in this scope, so that a failing value can be
        // produced again.
        SCOPED_TRACE("seed " + std::to_string(seed));
        Value original(k);
        // The kind's id is mixed into the seed so that built-ins do not share one random sequence:
        // seed 2 for String, id 12, gives 2 * 7919 + 12 = 15850. Structures all have the same id
        // and differ by the fields that use up the sequence.
        Filler(seed * 7919u + k.id).fill(k, original.get());
        const Encoded encoded = encode(k, original.get());
        ASSERT_EQ(encoded.status, OpcUa_Good);

        // Starts from the initialised state, not from a copy of the original. Both values release
        // their content in the destructor, also when an ASSERT leaves the test early.
        Value decoded(k);
        const Decoded result = decode(k, encoded.bytes, decoded.get());
        ASSERT_EQ(result.status, OpcUa_Good);
        // The decoder must stop exactly at the end of the input; an equal value with bytes left
        // over still fails.
        EXPECT_EQ(result.consumed, encoded.bytes.size());
        EXPECT_EQ(original.compare(decoded), 0);

        // The decoded value encodes to the same bytes again.
        EXPECT_EQ(toHex(encode(k, decoded.get()).bytes), toHex(encoded.bytes));
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, RoundTrip, ::testing::ValuesIn(allKinds()),
                         [](const auto& info) { return kindName(info.param); });

TEST(GeneratedTypes, IdsComeFromTheSchema)
{
    // The expected ids are written out as numbers, so a shifted or regenerated table cannot agree
    // with itself by accident. The type, its binary encoding and its XML encoding have three
    // different ids, here 632, 634 and 633.
    EXPECT_EQ(OpcUa_ReadResponse_EncodeableType.TypeId, 632u);
    EXPECT_EQ(OpcUa_ReadResponse_EncodeableType.BinaryEncodingTypeId, 634u);
    EXPECT_EQ(OpcUa_ReadResponse_EncodeableType.XmlEncodingTypeId, 633u);
    EXPECT_EQ(OpcUa_ServiceFault_EncodeableType.TypeId, 395u);
    EXPECT_EQ(OpcUa_ServiceFault_EncodeableType.BinaryEncodingTypeId, 397u);
    EXPECT_EQ(OpcUa_PublishResponse_EncodeableType.TypeId, 827u);
    EXPECT_EQ(OpcUa_EnumValueType_EncodeableType.TypeId, 7594u);
    // Kind::size() takes AllocationSize as the size of a block, so a smaller number would let the
    // filler write past its end.
    EXPECT_EQ(OpcUa_ReadResponse_EncodeableType.AllocationSize, sizeof(OpcUa_ReadResponse));
    EXPECT_EQ(OpcUa_ProxyStub_g_EncodeableTypes.Count, OpcUa_ProxyStub_g_EncodeableTypeCount);
    // Enumerations keep their width; 8 and 16 bit ones are stored as Byte and UInt16.
    EXPECT_EQ(sizeof(OpcUa_NodeClass), 4u);
    EXPECT_EQ(sizeof(OpcUa_FieldMetaData{}.FieldFlags), 2u);
}

// Takes one structure through Initialize, CopyTo, Compare, Copy and Clear, with a scalar and a
// string set so that both plain and owned members take part.
TEST(GeneratedTypes, PerTypeFunctionsWalkTheDescriptor)
{
    OpcUa_ReadValueId a, b;
    OpcUa_ReadValueId_Initialize(&a);
    a.AttributeId = 13;
    OpcUa_String_AttachCopy(&a.IndexRange, "1:2");
    ASSERT_EQ(OpcUa_ReadValueId_CopyTo(&a, &b), OpcUa_Good);
    EXPECT_EQ(OpcUa_ReadValueId_Compare(&a, &b), 0);
    // One differing scalar has to be enough for Compare to report a difference. The later copy is
    // made from a, which this leaves as it was.
    b.AttributeId = 14;
    EXPECT_NE(OpcUa_ReadValueId_Compare(&a, &b), 0);
    OpcUa_ReadValueId* c = nullptr;
    // Copy allocates the target structure itself, whereas CopyTo fills one supplied by the caller.
    // That is why c needs two steps at the end: Clear for its members, then Memory_Free for the
    // block.
    ASSERT_EQ(OpcUa_ReadValueId_Copy(&a, &c), OpcUa_Good);
    EXPECT_EQ(OpcUa_ReadValueId_Compare(&a, c), 0);
    OpcUa_ReadValueId_Clear(c);
    OpcUa_Memory_Free(c);
    OpcUa_ReadValueId_Clear(&a);
    OpcUa_ReadValueId_Clear(&b);
    // Clear has to accept a null pointer and return without touching it.
    OpcUa_ReadValueId_Clear(nullptr);
}

// Looks up each type by each of its ids and expects the very same descriptor back, so two types
// that shared an id would show up here.
TEST(TypeTable, FindsEveryIdOfTheProcessTable)
{
    for (OpcUa_Int32 i = 0; i < OpcUa_ProxyStub_g_EncodeableTypes.Count; ++i) {
        OpcUa_EncodeableType* t = OpcUa_ProxyStub_g_EncodeableTypes.Types[i];
        for (OpcUa_UInt32 id : {t->TypeId, t->BinaryEncodingTypeId, t->XmlEncodingTypeId}) {
            // A zero id is not looked up; the type is still checked by its other ids.
            if (!id)
                continue;
            OpcUa_EncodeableType* found = nullptr;
            ASSERT_EQ(OpcUa_EncodeableTypeTable_Find(&OpcUa_ProxyStub_g_EncodeableTypes, id, nullptr, &found),
                      OpcUa_Good) << t->TypeName << " " << id;
            EXPECT_EQ(found, t);
        }
    }
    // The id 634 is the binary encoding of ReadResponse. A null namespace and the OPC UA namespace
    // URI both lead to it, while the same id under another URI must not.
    OpcUa_EncodeableType* found = nullptr;
    EXPECT_EQ(OpcUa_EncodeableTypeTable_Find(&OpcUa_ProxyStub_g_EncodeableTypes, 634, "", &found), OpcUa_Good);
    EXPECT_EQ(OpcUa_EncodeableTypeTable_Find(&OpcUa_ProxyStub_g_EncodeableTypes, 634,
                                             "http://opcfoundation.org/UA/", &found), OpcUa_Good);
    EXPECT_EQ(OpcUa_EncodeableTypeTable_Find(&OpcUa_ProxyStub_g_EncodeableTypes, 634, "urn:other", &found),
              OpcUa_BadNotFound);
    EXPECT_EQ(OpcUa_EncodeableTypeTable_Find(&OpcUa_ProxyStub_g_EncodeableTypes, 1, nullptr, &found),
              OpcUa_BadNotFound);
    // The earlier successful lookups left a descriptor in found, so null here shows that a failed
    // Find resets its result.
    EXPECT_EQ(found, nullptr);
}

// Builds a separate table from a standard type and a vendor type, then checks that the namespace
// takes part in the lookup.
TEST(TypeTable, AddTypesBuildsAnIndexWithNamespaces)
{
    // The descriptor refers to this array by pointer, so the array has to live as long as the
    // descriptor does; both are static.
    static const OpcUa_FieldDescriptor fields[] = {
        {"Value", OpcUa_Types_Int32, 0, 0, 0, 0, nullptr}};
    static OpcUa_EncodeableType custom = {"Custom", 3001, 3003, 3002, "urn:vendor", sizeof(OpcUa_Int32), 1, fields};
    // AddTypes gets no count, so the null entry ends the list. The vendor type is listed twice on
    // purpose: three entries must give a Count of 2.
    OpcUa_EncodeableType* list[] = {&OpcUa_ReadRequest_EncodeableType, &custom, &custom, nullptr};

    OpcUa_EncodeableTypeTable table;
    OpcUa_EncodeableTypeTable_Initialize(&table);
    ASSERT_EQ(OpcUa_EncodeableTypeTable_AddTypes(&table, list), OpcUa_Good);
    EXPECT_EQ(table.Count, 2);   // duplicates are kept once
    OpcUa_EncodeableType* found = nullptr;
    EXPECT_EQ(OpcUa_EncodeableTypeTable_Find(&table, 3003, "urn:vendor", &found), OpcUa_Good);
    EXPECT_EQ(found, &custom);
    // Without a namespace the lookup means the OPC UA namespace, so the id of the vendor type is
    // not found there.
    EXPECT_EQ(OpcUa_EncodeableTypeTable_Find(&table, 3003, nullptr, &found), OpcUa_BadNotFound);
    EXPECT_EQ(OpcUa_EncodeableTypeTable_Find(&table, 631, nullptr, &found), OpcUa_Good);   // ReadRequest binary
    EXPECT_EQ(found, &OpcUa_ReadRequest_EncodeableType);
    OpcUa_EncodeableTypeTable_Clear(&table);
    EXPECT_EQ(table.Count, 0);
}

TEST(EncodeableObject, CreateExtensionOwnsANewBody)
{
    OpcUa_ExtensionObject ext;
    OpcUa_ExtensionObject_Initialize(&ext);
    void* body = nullptr;
    // The new body is returned through the third argument for filling, but it belongs to the
    // extension object. It must not be released separately.
    ASSERT_EQ(OpcUa_EncodeableObject_CreateExtension(&OpcUa_ReadValueId_EncodeableType, &ext, &body), OpcUa_Good);
    EXPECT_EQ(ext.Encoding, OpcUa_ExtensionObjectEncoding_EncodeableObject);
    EXPECT_EQ(ext.Body.EncodeableObject.Object, body);
    // The extension object is labelled with the id of the binary encoding, not with the TypeId of
    // the structure.
    EXPECT_EQ(ext.TypeId.NodeId.Identifier.Numeric, OpcUa_ReadValueId_EncodeableType.BinaryEncodingTypeId);
    static_cast<OpcUa_ReadValueId*>(body)->AttributeId = 13;
    OpcUa_ExtensionObject_Clear(&ext);   // frees the body

    void* object = nullptr;
    OpcUa_EncodeableObject_Delete(&OpcUa_ReadValueId_EncodeableType, &object);   // NULL: no-op
    // A stand-alone object belongs to the caller. Delete needs the descriptor to release the
    // members and takes the address of the pointer so that it can reset it to null.
    ASSERT_EQ(OpcUa_EncodeableObject_Create(&OpcUa_ReadValueId_EncodeableType, &object), OpcUa_Good);
    OpcUa_EncodeableObject_Delete(&OpcUa_ReadValueId_EncodeableType, &object);
    EXPECT_EQ(object, nullptr);
}

TEST(EncodeableObject, EncodeAndDecodeTheBodyOverMemoryStreams)
{
    OpcUa_ChannelSecurityToken token;
    OpcUa_ChannelSecurityToken_Initialize(&token);
    token.ChannelId = 1;
    token.TokenId = 2;
    token.RevisedLifetime = 3600000;
    OpcUa_OutputStream* out = nullptr;
    ASSERT_EQ(OpcUa_MemoryStream_CreateWriteable(0, 0, &out), OpcUa_Good);
    ASSERT_EQ(OpcUa_EncodeableObject_Encode(&OpcUa_ChannelSecurityToken_EncodeableType, &token, nullptr, out),
              OpcUa_Good);
    OpcUa_Byte* data = nullptr;
    OpcUa_UInt32 length = 0;
    // The bytes now belong to the caller, so they outlive the output stream that is deleted next.
    ASSERT_EQ(OpcUa_MemoryStream_DetachBuffer(out, &data, &length), OpcUa_Good);
    OpcUa_Stream_Delete(&out);
    // Two 32-bit ids, a 64-bit creation time and a 32-bit lifetime: 4 + 4 + 8 + 4 = 20 bytes, with
    // no type id in front.
    EXPECT_EQ(length, 20u);

    OpcUa_InputStream* in = nullptr;
    // OpcUa_True passes the buffer on to the input stream, which is why data is not freed at the
    // end.
    ASSERT_EQ(OpcUa_MemoryStream_CreateReadable(data, length, OpcUa_True, &in), OpcUa_Good);
    OpcUa_ChannelSecurityToken back;
    OpcUa_ChannelSecurityToken_Initialize(&back);
    ASSERT_EQ(OpcUa_EncodeableObject_Decode(&OpcUa_ChannelSecurityToken_EncodeableType, in, nullptr, &back),
              OpcUa_Good);
    EXPECT_EQ(OpcUa_ChannelSecurityToken_Compare(&token, &back), 0);
    OpcUa_Stream_Delete(&in);
}

// WriteMessage puts the type's id ahead of the body, and ReadMessage uses that id to choose the
// descriptor, so the reader is not told which type to expect.
TEST(Messages, WriteMessageThenReadMessageFindsTheType)
{
    OpcUa_ServiceFault fault;
    OpcUa_ServiceFault_Initialize(&fault);
    fault.ResponseHeader.ServiceResult = OpcUa_BadSessionIdInvalid;
    fault.ResponseHeader.RequestHandle = 9;

    OpcUa_Encoder* e = nullptr;
    OpcUa_OutputStream* out = nullptr;
    OpcUa_Handle h = nullptr;
    ASSERT_EQ(OpcUa_BinaryEncoder_Create(&e), OpcUa_Good);
    ASSERT_EQ(OpcUa_MemoryStream_CreateWriteable(0, 0, &out), OpcUa_Good);
    ASSERT_EQ(e->Open(e, out, nullptr, &h), OpcUa_Good);
    ASSERT_EQ(e->WriteMessage(h, &fault, &OpcUa_ServiceFault_EncodeableType), OpcUa_Good);
    // The encoder is closed before its stream gives up the buffer, the same order as in
    // OpenEncoder::detach(). The handle variable is then used again for the decoder.
    OpcUa_Encoder_Close(e, &h);
    OpcUa_Byte* data = nullptr;
    OpcUa_UInt32 length = 0;
    ASSERT_EQ(OpcUa_MemoryStream_DetachBuffer(out, &data, &length), OpcUa_Good);
    ASSERT_GE(length, 4u);
    EXPECT_EQ(data[0], 0x01);   // four-byte NodeId of 397
    // The identifier is little-endian: 397 is 0x018D, so the bytes are 8D 01 and 141 + 256 gives
    // 397 again.
    EXPECT_EQ(data[2] | (data[3] << 8), 397);

    OpcUa_Decoder* d = nullptr;
    OpcUa_InputStream* in = nullptr;
    ASSERT_EQ(OpcUa_BinaryDecoder_Create(&d), OpcUa_Good);
    ASSERT_EQ(OpcUa_MemoryStream_CreateReadable(data, length, OpcUa_True, &in), OpcUa_Good);
    ASSERT_EQ(d->Open(d, in, nullptr, &h), OpcUa_Good);
    OpcUa_EncodeableType* type = nullptr;
    void* message = nullptr;
    // Both the descriptor and a newly allocated object come back. The caller releases the object
    // with the descriptor that was returned with it.
    ASSERT_EQ(d->ReadMessage(h, &type, &message), OpcUa_Good);
    EXPECT_EQ(type, &OpcUa_ServiceFault_EncodeableType);
    EXPECT_EQ(OpcUa_ServiceFault_Compare(&fault, static_cast<OpcUa_ServiceFault*>(message)), 0);
    OpcUa_EncodeableObject_Delete(type, &message);
    OpcUa_Decoder_Close(d, &h);
    OpcUa_Decoder_Delete(&d);
    OpcUa_Encoder_Delete(&e);
    OpcUa_Stream_Delete(&in);
    OpcUa_Stream_Delete(&out);
}

TEST(Streams, LimitsAndClosedStreams)
{
    OpcUa_OutputStream* out = nullptr;
    // The block size is 16 but the limit is 8, so the ninth byte has to be refused although the
    // block has room for it.
    ASSERT_EQ(OpcUa_MemoryStream_CreateWriteable(16, 8, &out), OpcUa_Good);
    const OpcUa_Byte bytes[12] = {};
    EXPECT_EQ(OpcUa_Stream_Write(out, bytes, 8), OpcUa_Good);
    EXPECT_EQ(OpcUa_Stream_Write(out, bytes, 1), OpcUa_BadEncodingLimitsExceeded);
    OpcUa_UInt32 pos = 0;
    EXPECT_EQ(OpcUa_Stream_GetPosition(out, &pos), OpcUa_Good);
    // The refused write must leave nothing behind, so the position stays at 8.
    EXPECT_EQ(pos, 8u);
    EXPECT_EQ(OpcUa_Stream_Close(out), OpcUa_Good);
    // Once the stream is closed, its state is reported instead of the limit that the same write
    // ran into before.
    EXPECT_EQ(OpcUa_Stream_Write(out, bytes, 1), OpcUa_BadInvalidState);
    OpcUa_Byte* data = nullptr;
    OpcUa_UInt32 length = 0;
    EXPECT_EQ(OpcUa_MemoryStream_DetachBuffer(out, &data, &length), OpcUa_Good);   // still allowed
    EXPECT_EQ(length, 8u);
    OpcUa_Memory_Free(data);
    OpcUa_Stream_Delete(&out);
    EXPECT_EQ(out, nullptr);

    // A written buffer handed from an output stream to an input stream.
    ASSERT_EQ(OpcUa_MemoryStream_CreateWriteable(0, 0, &out), OpcUa_Good);
    const OpcUa_Byte abc[3] = {'a', 'b', 'c'};
    ASSERT_EQ(OpcUa_Stream_Write(out, abc, 3), OpcUa_Good);
    OpcUa_Buffer buffer;
    ASSERT_EQ(OpcUa_Stream_DetachBuffer(out, &buffer), OpcUa_Good);
    EXPECT_EQ(buffer.EndOfData, 3u);
    OpcUa_InputStream* reader = nullptr;
    ASSERT_EQ(OpcUa_MemoryStream_CreateReadable(nullptr, 0, OpcUa_False, &reader), OpcUa_Good);
    // Sets the position back to the first byte so that the reader delivers all three.
    buffer.Position = 0;
    ASSERT_EQ(OpcUa_Stream_AttachBuffer(reader, &buffer), OpcUa_Good);
    EXPECT_EQ(buffer.Data, nullptr);   // taken over
    OpcUa_Byte got[3] = {};
    OpcUa_UInt32 n = 3;
    EXPECT_EQ(OpcUa_Stream_Read(reader, got, &n), OpcUa_Good);
    EXPECT_EQ(std::memcmp(got, abc, 3), 0);
    OpcUa_Stream_Delete(&reader);   // frees the attached bytes
    OpcUa_Stream_Delete(&out);

    OpcUa_Buffer owned;
    // With no data pointer and a size of 64, Initialize allocates the block and sets FreeBuffer,
    // although OpcUa_False is passed.
    ASSERT_EQ(OpcUa_Buffer_Initialize(&owned, nullptr, 64, 0, 0, OpcUa_False), OpcUa_Good);
    EXPECT_TRUE(owned.FreeBuffer);   // allocated here, so owned
    OpcUa_Buffer_Clear(&owned);

    OpcUa_Byte source[3] = {1, 2, 3};
    OpcUa_InputStream* in = nullptr;
    // The bytes lie on the stack, so OpcUa_False keeps the stream from freeing them.
    ASSERT_EQ(OpcUa_MemoryStream_CreateReadable(source, 3, OpcUa_False, &in), OpcUa_Good);
    OpcUa_Byte buf[4] = {};
    OpcUa_UInt32 count = 4;
    // The count is the size wanted on entry and the size delivered on return. Asking for 4 of 3
    // bytes is a success with a count of 3; only a read that finds nothing reports the end.
    EXPECT_EQ(OpcUa_Stream_Read(in, buf, &count), OpcUa_Good);
    EXPECT_EQ(count, 3u);
    count = 4;
    EXPECT_EQ(OpcUa_Stream_Read(in, buf, &count), OpcUa_BadEndOfStream);
    OpcUa_Stream_Delete(&in);
}

} // namespace

namespace {

// A stream of another kind than the memory stream: the codec only sees Read and Write.
struct VectorStream
{
    OpcUa_Stream stream;
    Bytes bytes;
    // Moved by reads only; writes append to the end of bytes.
    size_t position = 0;

    explicit VectorStream(OpcUa_UInt32 type)
    {
        // The callbacks that are not set below stay null, so the codec has to manage with the two
        // that are.
        std::memset(&stream, 0, sizeof(stream));
        stream.Type = type;
        // The callbacks find their object through this pointer. A copied VectorStream would still
        // point to its source, so the object has to stay where it was built.
        stream.Handle = this;
        stream.Write = [](OpcUa_Stream* s, const OpcUa_Byte* buf, OpcUa_UInt32 count) -> OpcUa_StatusCode {
            auto* self = static_cast<VectorStream*>(s->Handle);
            self->bytes.insert(self->bytes.end(), buf, buf + count);
            return OpcUa_Good;
        };
        stream.Read = [](OpcUa_Stream* s, OpcUa_Byte* buf, OpcUa_UInt32* count) -> OpcUa_StatusCode {
            auto* self = static_cast<VectorStream*>(s->Handle);
            // Delivers at most 1000 bytes per call, even if more are asked for and present. The
            // decoder must therefore repeat its reads: the string of 20000 bytes below takes at
            // least 20.
            const size_t n = std::min<size_t>(*count, std::min<size_t>(1000, self->bytes.size() - self->position));
            // A request for zero bytes succeeds at the end of the data as well; only a real
            // request with nothing left reports the end.
            if (n == 0 && *count > 0)
                return OpcUa_BadEndOfStream;
            std::memcpy(buf, self->bytes.data() + self->position, n);
            self->position += n;
            *count = OpcUa_UInt32(n);
            return OpcUa_Good;
        };
    }
};

TEST(OtherStreams, EncodeAndDecodeGiveTheMemoryStreamBytes)
{
    // Large enough to flush the staging buffer while an extension object's length is pending.
    const Kind k{OpcUa_FieldKind_Structure, &OpcUa_PublishResponse_EncodeableType};
    // Tries seeds until one gives a notification to replace, then runs the check once and returns.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Value value(k);
        Filler(seed).fill(k, value.get());
        auto* p = value.as<OpcUa_PublishResponse>();
        // The filler can leave the array null, with a count of -1, or empty; then there is no
        // first element.
        if (p->NotificationMessage.NoOfNotificationData <= 0)
            continue;
        // Put a 20 KiB byte string into the first notification, whatever it holds.
        OpcUa_ExtensionObject& n = p->NotificationMessage.NotificationData[0];
        // Releases what the filler stored there before CreateExtension sets up the new body.
        OpcUa_ExtensionObject_Clear(&n);
        void* body = nullptr;
        ASSERT_EQ(OpcUa_EncodeableObject_CreateExtension(&OpcUa_StatusChangeNotification_EncodeableType, &n, &body),
                  OpcUa_Good);
        auto* change = static_cast<OpcUa_StatusChangeNotification*>(body);
        change->Status = OpcUa_BadTimeout;
        // The string lies inside the body of the extension object, so the length in front of that
        // body can be known only after more than 20000 bytes.
        std::string big(20000, 'x');
        OpcUa_String_AttachCopy(&change->DiagnosticInfo.AdditionalInfo, big.c_str());

        const Encoded viaMemory = encode(k, value.get());
        ASSERT_EQ(viaMemory.status, OpcUa_Good);

        VectorStream out(OpcUa_StreamType_Output);
        ASSERT_EQ(OpcUa_EncodeableObject_Encode(k.type, value.get(), nullptr, &out.stream), OpcUa_Good);
        EXPECT_EQ(toHex(out.bytes), toHex(viaMemory.bytes));

        VectorStream in(OpcUa_StreamType_Input);
        in.bytes = out.bytes;
        Value decoded(k);
        ASSERT_EQ(OpcUa_EncodeableObject_Decode(k.type, &in.stream, nullptr, decoded.get()), OpcUa_Good);
        EXPECT_EQ(value.compare(decoded), 0);
        return;
    }
    // Keeps the test from passing without having compared anything.
    FAIL() << "no seed gave a notification";
}

} // namespace
