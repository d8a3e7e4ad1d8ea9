// The value classes and status codes into variants and data values.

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

#include <cstring>

namespace {

// Two clock readings, as every stack-form conversion does.
void stamp(OpcUa_DataValue& dataValue, bool updateTimeStamps)
{
    // Without the flag both timestamps keep what the caller had in them.
    if (updateTimeStamps) {
        dataValue.SourceTimestamp = OpcUa_DateTime_UtcNow();
        dataValue.ServerTimestamp = OpcUa_DateTime_UtcNow();
    }
}

// Gives a zeroed stack structure, or null when the allocation fails. The zeroes matter because the
// block is filled either by a byte copy or by a copy function that should find an empty structure.
template <typename T>
T* newBlock()
{
    T* p = static_cast<T*>(OpcUa_Memory_Alloc(sizeof(T)));
    if (p)
        std::memset(static_cast<void*>(p), 0, sizeof(T));
    return p;
}

// Prepares a variant for a new scalar. The old content is released first, so the variant must be
// initialised before it gets here; afterwards the caller has only the value itself to fill in.
void begin(OpcUa_Variant& variant, OpcUa_BuiltInType type)
{
    OpcUa_Variant_Clear(&variant);
    variant.Datatype = static_cast<OpcUa_Byte>(type);
    variant.ArrayType = OpcUa_VariantArrayType_Scalar;
}

} // namespace

// The forms on UaVariant and data values, the same for every class.
#define UA_COMMON_FORMS(Class)                                                           \
    void Class::toVariant(UaVariant& variant) const { toVariant(*variant.toOpcUaVariant()); } \
    void Class::toDataValue(OpcUa_DataValue& dataValue, bool updateTimeStamps) const     \
    {                                                                                    \
        toVariant(dataValue.Value);                                                      \
        stamp(dataValue, updateTimeStamps);                                              \
    }                                                                                    \
    void Class::toDataValue(UaDataValue& dataValue, bool updateTimeStamps) const         \
    {                                                                                    \
        UaVariant temporary;                                                             \
        toVariant(temporary);                                                            \
        dataValue.setValue(temporary, true, updateTimeStamps);                           \
    }
// The same forms for classes that can give up their content. With detach set, the source is
// emptied by the toVariant() overload of the class; the data value forms only pass the flag on.
// The stack form replaces just the Value member and, when asked, the two timestamps, so the status
// of the data value stays as it was.
#define UA_DETACH_FORMS(Class)                                                                   \
    void Class::toVariant(UaVariant& variant, bool detach) { toVariant(*variant.toOpcUaVariant(), detach); } \
    void Class::toDataValue(OpcUa_DataValue& dataValue, bool detach, bool updateTimeStamps)      \
    {                                                                                            \
        toVariant(dataValue.Value, detach);                                                      \
        stamp(dataValue, updateTimeStamps);                                                      \
    }                                                                                            \
    void Class::toDataValue(UaDataValue& dataValue, bool detach, bool updateTimeStamps)          \
    {                                                                                            \
        UaVariant temporary;                                                                     \
        toVariant(temporary, detach);                                                            \
        dataValue.setValue(temporary, true, updateTimeStamps);                                   \
    }

// --- String: moved when the private is not shared, copied otherwise; empty afterwards.
void UaString::toVariant(OpcUa_Variant& variant) const
{
    begin(variant, OpcUa_Types_String);
    copyTo(&variant.Value.String);
}

void UaString::toVariant(OpcUa_Variant& variant, bool detach)
{
    // Without detach this is the plain copy, and the string keeps its content.
    if (!detach) {
        toVariant(variant);
        return;
    }
    begin(variant, OpcUa_Types_String);
    // A false result means that nothing was moved. The text is then copied and this object is
    // reset by hand, so the caller sees an empty string on both paths.
    if (!this->detach(&variant.Value.String)) {
        copyTo(&variant.Value.String);
        *this = UaString();
    }
}
UA_COMMON_FORMS(UaString)
UA_DETACH_FORMS(UaString)

// --- ByteString: in place; detach moves the bytes and leaves this object null.
void UaByteString::toVariant(OpcUa_Variant& variant) const
{
    // The byte string structure lies inside the variant, so no separate block is needed for it,
    // only for its bytes.
    begin(variant, OpcUa_Types_ByteString);
    copyOpcUaByteString(m_impl, variant.Value.ByteString);
}

void UaByteString::toVariant(OpcUa_Variant& variant, bool detach)
{
    if (!detach) {
        toVariant(variant);
        return;
    }
    begin(variant, OpcUa_Types_ByteString);
    // Pointer and length are taken over first and this object lets go of them next. Without the
    // second step both would own the same bytes and free them twice.
    variant.Value.ByteString = m_impl;
    this->detach();
}
UA_COMMON_FORMS(UaByteString)
UA_DETACH_FORMS(UaByteString)

// --- Guid: always a copy of the 16 bytes.
void UaGuid::toVariant(OpcUa_Variant& variant) const
{
    begin(variant, OpcUa_Types_Guid);
    // The variant holds a Guid by pointer, so it gets a block of its own that is released with the
    // variant.
    variant.Value.Guid = clone();
    // A failed clone turns the variant into Null, so that readers do not meet the Guid type with
    // no block behind it.
    if (!variant.Value.Guid)
        variant.Datatype = OpcUa_Types_Null;
}
UA_COMMON_FORMS(UaGuid)

// --- LocalizedText and QualifiedName: a separate block; detach moves the structure.
#define UA_BLOCK_VALUE(Class, StackName, Member)                                     \
    void Class::toVariant(OpcUa_Variant& variant) const                              \
    {                                                                                \
        begin(variant, OpcUa_Types_##StackName);                                     \
        variant.Value.Member = clone();                                              \
        if (!variant.Value.Member)                                                   \
            variant.Datatype = OpcUa_Types_Null;                                     \
    }                                                                                \
    void Class::toVariant(OpcUa_Variant& variant, bool detach)                       \
    {                                                                                \
        if (!detach) {                                                               \
            toVariant(variant);                                                      \
            return;                                                                  \
        }                                                                            \
        begin(variant, OpcUa_Types_##StackName);                                     \
        OpcUa_##StackName* block = newBlock<OpcUa_##StackName>();                    \
        if (!block) {                                                                \
            variant.Datatype = OpcUa_Types_Null;                                     \
            return;                                                                  \
        }                                                                            \
        std::memcpy(static_cast<void*>(block), &m_impl, sizeof(m_impl));             \
        variant.Value.Member = block;                                                \
        this->detach();                                                              \
    }                                                                                \
    UA_COMMON_FORMS(Class)                                                           \
    UA_DETACH_FORMS(Class)
UA_BLOCK_VALUE(UaLocalizedText, LocalizedText, LocalizedText)
UA_BLOCK_VALUE(UaQualifiedName, QualifiedName, QualifiedName)
UA_BLOCK_VALUE(UaExpandedNodeId, ExpandedNodeId, ExpandedNodeId)
#undef UA_BLOCK_VALUE

// --- DateTime: the 64-bit value in place.
void UaDateTime::toVariant(OpcUa_Variant& variant) const
{
    begin(variant, OpcUa_Types_DateTime);
    // The value has no memory of its own, so there is no detach form for this class.
    variant.Value.DateTime = m_value;
}
UA_COMMON_FORMS(UaDateTime)

// --- NodeId: moved when the private is not shared, else copied; null afterwards.
void UaNodeId::toVariant(OpcUa_Variant& variant) const
{
    begin(variant, OpcUa_Types_NodeId);
    // The clone belongs to the variant; when it fails, the type falls back to Null as for a Guid.
    variant.Value.NodeId = clone();
    if (!variant.Value.NodeId)
        variant.Datatype = OpcUa_Types_Null;
}

// Moves the node id into a new block for the variant. The block is allocated before this object is
// touched, so when memory runs out the variant is Null and the node id still has its value.
void UaNodeId::toVariant(OpcUa_Variant& variant, bool detach)
{
    if (!detach) {
        toVariant(variant);
        return;
    }
    begin(variant, OpcUa_Types_NodeId);
    OpcUa_NodeId* block = newBlock<OpcUa_NodeId>();
    if (!block) {
        variant.Datatype = OpcUa_Types_Null;
        return;
    }
    // When the content cannot be moved, it is copied into the same zeroed block, and the variant
    // gets its own identifier either way.
    if (!this->detach(block))
        copyTo(block);
    variant.Value.NodeId = block;
    // Needed for the copied case, where this object still holds its value; after it, both paths
    // end with a null node id.
    clear();
}
UA_COMMON_FORMS(UaNodeId)
UA_DETACH_FORMS(UaNodeId)

// --- StatusCode: the code, as a value of its own (the data value's status stays).
void UaStatusCode::toVariant(OpcUa_Variant& variant) const
{
    begin(variant, OpcUa_Types_StatusCode);
    // Written into the variant's union. The StatusCode member of a data value is a different field
    // and is not set from here.
    variant.Value.StatusCode = m_statusCode;
}
UA_COMMON_FORMS(UaStatusCode)
