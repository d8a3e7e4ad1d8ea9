// A server's DataTypeDefinition as the stack decodes it (the first four bytes give the
// length of its body), made a structure definition as the session makes it, and the
// rest of the input decoded as a value of it. A definition that dropped its fields for
// a value rank decodes no value; what decodes is shown and encoded back to the same
// bytes.
#include <uabase/uabinarydecoder.h>
#include <uabase/uabinaryencoder.h>
#include <uabase/uabytestring.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uastructuredefinition.h>

#include <uastack/opcua.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Value>
UaByteString encoded(const Value& value)
{
    UaBinaryEncoder encoder;
    UaByteString bytes;
    if (encoder.open(0).isGood() && value.encode(&encoder).isGood())
        encoder.getBuffer(bytes);
    return bytes;
}

template <typename Value>
void decodeAndCheck(const UaByteString& body, const UaStructureDefinition& definition)
{
    Value value;
    const UaStatus status = value.setFromByteString(body, definition);
    if (definition.undecodedValueRank() != -1) {
        if (status.statusCode() != OpcUa_BadNotSupported)
            std::abort();
        return;
    }
    if (status.isBad())
        return;
    (void)value.toString();
    const UaByteString once = encoded(value);
    if (once.length() <= 0)
        return;
    Value again;
    if (again.setFromByteString(once, definition).isBad() || !(encoded(again) == once))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 1 << 16)
        return 0;
    uint32_t length = 0;
    std::memcpy(&length, data, sizeof(length));
    if (length > size - 4)
        length = static_cast<uint32_t>(size - 4);

    OpcUa_ExtensionObject raw;
    OpcUa_ExtensionObject_Initialize(&raw);
    raw.TypeId.NodeId.Identifier.Numeric = OpcUa_StructureDefinition_EncodeableType.BinaryEncodingTypeId;
    raw.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    raw.Body.Binary.Length = static_cast<OpcUa_Int32>(length);
    if (length > 0) {
        raw.Body.Binary.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(length));
        std::memcpy(raw.Body.Binary.Data, data + 4, length);
    }
    UaExtensionObject eo;
    eo.attach(&raw);
    if (eo.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject).isBad() || !eo.object())
        return 0;
    const OpcUa_StructureDefinition& record = *static_cast<const OpcUa_StructureDefinition*>(eo.object());

    UaStructureDefinition definition(record, UaNodeId(1, 1));
    definition.setName("Fuzzed");
    const OpcUa_Int32 rank = definition.undecodedValueRank();
    if (rank != -1 && (rank == 1 || definition.childrenCount() != 0))
        std::abort();
    OpcUa_Int32 structureType = 0;
    std::memcpy(&structureType, &record.StructureType, sizeof(structureType));
    const bool kept = structureType >= 0 && structureType <= 2 && rank == -1;
    if (kept && definition.childrenCount() != (record.Fields && record.NoOfFields > 0 ? record.NoOfFields : 0))
        std::abort();

    const UaByteString body(static_cast<OpcUa_Int32>(size - 4 - length), data + 4 + length);
    if (definition.isUnion())
        decodeAndCheck<UaGenericUnionValue>(body, definition);
    else
        decodeAndCheck<UaGenericStructureValue>(body, definition);
    return 0;
}
