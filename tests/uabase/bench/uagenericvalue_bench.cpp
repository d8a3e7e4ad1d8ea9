// Encode and decode of one generic VariableNode (20 fields: node ids, an enumeration,
// texts, a Variant, numbers and nested structure arrays) and of an array of 10,000,
// each beside the stack's generated codec on the same bytes in the same run.

#include <uabase/uabinarydecoder.h>
#include <uabase/uabinaryencoder.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uaqualifiedname.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a VariableNode description and sample values by hand, encodes them with the generic
// classes and uses those bytes as input for both codecs. sample() caches the bytes for one node
// and for the array, and StackCodec wraps the stack's generated codec. The stack benchmarks first
// pass through checkSameBytes, which decodes and re-encodes the sample and requires identical
// output. A count of 1 means a bare object everywhere; other counts mean an array with a length in
// front.
const int kArrayLength = 10000;
using Bytes = std::vector<OpcUa_Byte>;

UaStructureField field(const char* name, OpcUa_UInt32 dataType, bool array = false)
{
    UaStructureField f;
    f.setName(name);
    f.setDataTypeId(UaNodeId(dataType, 0));
    if (array)
        f.setArrayType(UaStructureField::ArrayType_Array);
    return f;
}

// Always makes an array field. The element type comes from the definition itself, so no separate
// data type id is set, unlike in field().
UaStructureField nested(const char* name, const UaStructureDefinition& type)
{
    UaStructureField f;
    f.setName(name);
    f.setStructureDefinition(type);
    f.setArrayType(UaStructureField::ArrayType_Array);
    return f;
}

UaStructureDefinition structure(const char* name, OpcUa_UInt32 encodingId, const std::vector<UaStructureField>& fields)
{
    UaStructureDefinition d;
    d.setName(name);
    // The data type id is derived from the encoding id: 287 for ReferenceNode gives 285. An
    // encodingId below 2 would wrap around, as the type is unsigned.
    d.setDataTypeId(UaNodeId(encodingId - 2, 0));
    d.setBinaryEncodingId(UaNodeId(encodingId, 0));
    for (const UaStructureField& f : fields)
        d.addChild(f);
    return d;
}

const UaStructureDefinition& variableNode()
{
    // Built on the first call and shared by reference afterwards. The binary form carries neither
    // field names nor types, so the order of the fields below is the wire order and must match the
    // stack's OpcUa_VariableNode. makeNode also relies on it: it fetches the nested types by
    // position, 7 for RolePermissions and 10 for References.
    static const UaStructureDefinition d = [] {
        UaStructureDefinition rolePermission =
            structure("RolePermissionType", 127, {field("RoleId", 17), field("Permissions", 7)});
        UaStructureDefinition reference = structure(
            "ReferenceNode", 287, {field("ReferenceTypeId", 17), field("IsInverse", 1), field("TargetId", 18)});
        // The enumeration has a name but no values. That is enough here, because an enumeration
        // travels as an Int32 and makeNode sets the plain number.
        UaEnumDefinition nodeClass;
        nodeClass.setName("NodeClass");
        UaStructureField nodeClassField = field("NodeClass", 257);
        nodeClassField.setEnumDefinition(nodeClass);
        return structure("VariableNode", 291,
                         {field("NodeId", 17), nodeClassField, field("BrowseName", 20), field("DisplayName", 21),
                          field("Description", 21), field("WriteMask", 7), field("UserWriteMask", 7),
                          nested("RolePermissions", rolePermission), nested("UserRolePermissions", rolePermission),
                          field("AccessRestrictions", 5), nested("References", reference), field("Value", 24),
                          field("DataType", 17), field("ValueRank", 6), field("ArrayDimensions", 7, true),
                          field("AccessLevel", 3), field("UserAccessLevel", 3), field("MinimumSamplingInterval", 11),
                          field("Historizing", 1), field("AccessLevelEx", 7)});
    }();
    return d;
}

// Only the node id depends on i: makeNode(12) gives Pump12.Speed. Fields such as UserWriteMask,
// UserRolePermissions and ArrayDimensions are not set and keep what the generic value starts with,
// yet they still take their place in the encoding.
UaGenericStructureValue makeNode(int i)
{
    UaGenericStructureValue v(variableNode());
    const std::string name = "Pump" + std::to_string(i) + ".Speed";
    v.setField("NodeId", UaVariant(UaNodeId(UaString(name.c_str()), 2)));
    v.setField("NodeClass", UaVariant(OpcUa_Int32(2)));
    v.setField("BrowseName", UaVariant(UaQualifiedName("Speed", 2)));
    v.setField("DisplayName", UaVariant(UaLocalizedText("en", "Speed")));
    v.setField("Description", UaVariant(UaLocalizedText("en", "Rotational speed of the pump")));
    v.setField("WriteMask", UaVariant(OpcUa_UInt32(0)));
    // The elements need the nested definition before setField can find their fields by name, so it
    // is taken from the parent's own definition. The filled array is then stored in the parent
    // after the loop.
    UaGenericStructureArray roles(v.definition().child(7).structureDefinition());
    roles.create(2);
    for (OpcUa_Int32 r = 0; r < 2; ++r) {
        roles[r].setField("RoleId", UaVariant(UaNodeId(15656 + r, 0)));
        roles[r].setField("Permissions", UaVariant(OpcUa_UInt32(0x1F)));
    }
    v.setField("RolePermissions", roles);
    UaGenericStructureArray references(v.definition().child(10).structureDefinition());
    references.create(3);
    for (OpcUa_Int32 r = 0; r < 3; ++r) {
        references[r].setField("ReferenceTypeId", UaVariant(UaNodeId(40 + r, 0)));
        UaVariant inverse;
        // True for the first reference only; the other two are forward references.
        inverse.setBool(r == 0);
        references[r].setField("IsInverse", inverse);
        UaVariant target;
        target.setExpandedNodeId(UaExpandedNodeId(UaNodeId(1000 + r, 2), "", 0));
        references[r].setField("TargetId", target);
    }
    v.setField("References", references);
    v.setField("Value", UaVariant(OpcUa_Double(1450.5)));
    v.setField("DataType", UaVariant(UaNodeId(11, 0)));
    v.setField("ValueRank", UaVariant(OpcUa_Int32(-1)));
    UaVariant level;
    // The named setter fixes the variant's type to Byte, where a plain integer argument would
    // choose a wider type.
    level.setByte(3);
    v.setField("AccessLevel", level);
    v.setField("UserAccessLevel", level);
    v.setField("MinimumSamplingInterval", UaVariant(OpcUa_Double(100)));
    return v;
}

Bytes bytesOf(UaBinaryEncoder& encoder)
{
    UaByteString buffer;
    encoder.getBuffer(buffer);
    // A null byte string reports a negative length. Treating it as 0 gives an empty vector instead
    // of an end pointer before the start.
    return Bytes(buffer.data(), buffer.data() + (buffer.length() > 0 ? buffer.length() : 0));
}

Bytes genericBytes(int count)
{
    UaBinaryEncoder encoder;
    encoder.open(0);
    OpcUa_StatusCode rc = OpcUa_Good;
    // A single node is written bare, while the vector call puts an Int32 count first.
    // StackCodec::decode must be told the same choice through its array argument.
    if (count == 1) {
        rc = makeNode(0).encode(&encoder).statusCode();
    } else {
        std::vector<UaGenericStructureValue> nodes;
        for (int i = 0; i < count; ++i)
            nodes.push_back(makeNode(i));
        rc = encoder.encodeGenericStructureVector(UaString(), nodes);
    }
    // No bytes on failure: the check against the anchor then fails loudly.
    return OpcUa_IsGood(rc) ? bytesOf(encoder) : Bytes();
}

// The stack's generated codec on the same bytes: one object, or an Int32 count
// and the objects (what WriteEncodeableArray writes).
struct StackCodec
{
    OpcUa_VariableNode* nodes = nullptr;
    // Also tells the two forms apart: -1 after decoding a single object, otherwise the number of
    // array elements. encode() and clear() choose their branch by it.
    OpcUa_Int32 count = 0;

    // Allocates the objects that nodes then owns. The struct has no destructor, so clear() has to
    // follow each decode, and before a second one on the same StackCodec.
    void decode(const Bytes& bytes, bool array)
    {
        OpcUa_Decoder* d = nullptr;
        OpcUa_InputStream* s = nullptr;
        OpcUa_Handle h = nullptr;
        OpcUa_BinaryDecoder_Create(&d);
        // The cast only satisfies the non-const parameter; the stream reads from the vector's
        // storage, which therefore has to live until the stream is deleted.
        OpcUa_MemoryStream_CreateReadable(const_cast<OpcUa_Byte*>(bytes.data()), OpcUa_UInt32(bytes.size()),
                                          OpcUa_False, &s);
        d->Open(d, s, nullptr, &h);
        if (array) {
            void* out = nullptr;
            d->ReadEncodeableArray(h, nullptr, &OpcUa_VariableNode_EncodeableType, &out, &count);
            nodes = static_cast<OpcUa_VariableNode*>(out);
        } else {
            // ReadEncodeable fills an object that already exists, so it is created first. The
            // array call above allocates its own block and reports the count.
            OpcUa_EncodeableObject_Create(&OpcUa_VariableNode_EncodeableType, reinterpret_cast<void**>(&nodes));
            d->ReadEncodeable(h, nullptr, &OpcUa_VariableNode_EncodeableType, nodes);
            count = -1;
        }
        OpcUa_Decoder_Close(d, &h);
        OpcUa_Stream_Delete(&s);
        OpcUa_Decoder_Delete(&d);
    }

    // Sets up and tears down an encoder and a stream on each call and returns a copy of the bytes.
    // The generic benchmark likewise makes a new encoder per pass and copies through bytesOf, so
    // both times contain this overhead.
    Bytes encode() const
    {
        OpcUa_Encoder* e = nullptr;
        OpcUa_OutputStream* s = nullptr;
        OpcUa_Handle h = nullptr;
        OpcUa_BinaryEncoder_Create(&e);
        OpcUa_MemoryStream_CreateWriteable(0, 0, &s);
        e->Open(e, s, nullptr, &h);
        if (count < 0)
            e->WriteEncodeable(h, nullptr, nodes, &OpcUa_VariableNode_EncodeableType, nullptr);
        else
            e->WriteEncodeableArray(h, nullptr, nodes, count, &OpcUa_VariableNode_EncodeableType, nullptr);
        OpcUa_Encoder_Close(e, &h);
        OpcUa_Byte* data = nullptr;
        OpcUa_UInt32 length = 0;
        // Detaching hands the buffer to this function, which copies it and frees it with the
        // stack's allocator. The encoder is closed before that, so the output is complete.
        OpcUa_MemoryStream_DetachBuffer(s, &data, &length);
        Bytes bytes(data, data + length);
        OpcUa_Memory_Free(data);
        OpcUa_Stream_Delete(&s);
        OpcUa_Encoder_Delete(&e);
        return bytes;
    }

    void clear()
    {
        if (count < 0) {
            OpcUa_EncodeableObject_Delete(&OpcUa_VariableNode_EncodeableType, reinterpret_cast<void**>(&nodes));
        } else {
            // An array is one block of objects: the contents of each element are cleared first,
            // then the block is freed once. Freeing it alone would leak the strings and nested
            // arrays.
            for (OpcUa_Int32 i = 0; i < count; ++i)
                OpcUa_VariableNode_Clear(&nodes[i]);
            OpcUa_Memory_Free(nodes);
        }
        nodes = nullptr;
    }
};

const Bytes& sample(int count)
{
    // Both samples are built on the first call, whichever count is asked for. The benchmarks make
    // that call before their timed loop, so later calls inside it only return a reference.
    static const Bytes one = genericBytes(1);
    static const Bytes many = genericBytes(kArrayLength);
    return count == 1 ? one : many;
}

// The anchor must see the same bytes, or the comparison means nothing.
void checkSameBytes(benchmark::State& state, int count)
{
    StackCodec stack;
    stack.decode(sample(count), count != 1);
    // An empty sample means the generic encoding failed; it counts as a mismatch and the stack's
    // encoder is not run.
    const bool same = !sample(count).empty() && stack.encode() == sample(count);
    stack.clear();
    if (!same)
        state.SkipWithError("the stack's codec writes other bytes");
}

void BM_StackEncodeVariableNode(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    checkSameBytes(state, count);
    StackCodec stack;
    stack.decode(sample(count), count != 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(stack.encode());
    stack.clear();
}
BENCHMARK(BM_StackEncodeVariableNode)->Arg(1)->Arg(kArrayLength)->Unit(benchmark::kMicrosecond);

void BM_GenericEncodeVariableNode(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    UaGenericStructureArray nodes(variableNode());
    UaStructureDefinition definition = variableNode();
    std::vector<UaGenericStructureValue> decoded;
    const UaByteString body(static_cast<OpcUa_Int32>(sample(count).size()), sample(count).data());
    UaBinaryDecoder decoder;
    decoder.open(body);
    // The values come from decoding the sample, as on the stack's side, so both encoders start
    // from the same content. A single value needs its definition before decode(), since the bytes
    // do not name the fields.
    if (count == 1) {
        decoded.resize(1);
        decoded[0].setDefinition(definition, false);
        decoded[0].decode(&decoder);
    } else {
        decoder.decodeGenericStructureVector(UaString(), decoded, definition);
    }
    for (auto _ : state) {
        UaBinaryEncoder encoder;
        encoder.open(0);
        if (count == 1)
            decoded[0].encode(&encoder);
        else
            encoder.encodeGenericStructureVector(UaString(), decoded);
        benchmark::DoNotOptimize(bytesOf(encoder));
    }
}
BENCHMARK(BM_GenericEncodeVariableNode)->Arg(1)->Arg(kArrayLength)->Unit(benchmark::kMicrosecond);

void BM_StackDecodeVariableNode(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    checkSameBytes(state, count);
    for (auto _ : state) {
        StackCodec stack;
        stack.decode(sample(count), count != 1);
        benchmark::DoNotOptimize(stack.nodes);
        // Freeing belongs to the timed pass, as the generic values are also destroyed at the end
        // of each iteration.
        stack.clear();
    }
}
BENCHMARK(BM_StackDecodeVariableNode)->Arg(1)->Arg(kArrayLength)->Unit(benchmark::kMicrosecond);

void BM_GenericDecodeVariableNode(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const Bytes& bytes = sample(count);
    const UaByteString body(static_cast<OpcUa_Int32>(bytes.size()), bytes.data());
    const UaStructureDefinition definition = variableNode();
    for (auto _ : state) {
        if (count == 1) {
            UaGenericStructureValue value;
            if (value.setFromByteString(body, definition).isBad())
                state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(value);
        } else {
            UaBinaryDecoder decoder;
            decoder.open(body);
            std::vector<UaGenericStructureValue> values;
            if (OpcUa_IsBad(decoder.decodeGenericStructureVector(UaString(), values, definition)))
                state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(values);
        }
    }
}
BENCHMARK(BM_GenericDecodeVariableNode)->Arg(1)->Arg(kArrayLength)->Unit(benchmark::kMicrosecond);

} // namespace
