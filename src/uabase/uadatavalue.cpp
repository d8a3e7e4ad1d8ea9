#include <uabase/uadatavalue.h>

#include <uabase/uadatetime.h>
#include <uabase/uavariant.h>
#include "uavariant_p.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

struct UaDataValuePrivate
{
    OpcUa_DataValue value;
    std::atomic<int32_t> refs;

    UaDataValuePrivate() : refs(0) { OpcUa_DataValue_Initialize(&value); }
    explicit UaDataValuePrivate(int32_t count) : refs(count) { OpcUa_DataValue_Initialize(&value); }
    explicit UaDataValuePrivate(const OpcUa_DataValue& other) : refs(0) { UaDataValue::copyDataValue(&other, &value); }
    ~UaDataValuePrivate() { OpcUa_DataValue_Clear(&value); }

    int32_t addRef() { return refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    int32_t release()
    {
        const int32_t left = refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    // Held by the process from first use to exit; never changed in place.
    static UaDataValuePrivate* empty()
    {
        static UaDataValuePrivate instance(1);
        return &instance;
    }
};

namespace {

UaDataValuePrivate* emptyShared()
{
    UaDataValuePrivate* p = UaDataValuePrivate::empty();
    p->addRef();
    return p;
}

void moveVariant(OpcUa_Variant& source, OpcUa_Variant& destination)
{
    destination = source;
    OpcUa_Variant_Initialize(&source);
}

} // namespace

UaDataValue::UaDataValue() : d(emptyShared()) {}

UaDataValue::UaDataValue(const UaDataValue& other) : d(other.d)
{
    d->addRef();
}

UaDataValue::UaDataValue(const OpcUa_DataValue& other) : d(new UaDataValuePrivate(other))
{
    d->addRef();
}

UaDataValue::UaDataValue(const UaVariant& value, OpcUa_StatusCode statusCode, const UaDateTime& sourceTimestamp,
                         const UaDateTime& serverTimestamp)
    : d(new UaDataValuePrivate())
{
    d->addRef();
    value.copyTo(&d->value.Value);
    d->value.StatusCode = statusCode;
    d->value.SourceTimestamp = sourceTimestamp.toOpcUaDateTime();
    d->value.ServerTimestamp = serverTimestamp.toOpcUaDateTime();
}

UaDataValue::~UaDataValue()
{
    d->release();
}

UaDataValue& UaDataValue::operator=(const UaDataValue& other)
{
    other.d->addRef();
    d->release();
    d = other.d;
    return *this;
}

void UaDataValue::clear()
{
    UaDataValuePrivate* old = d;
    d = emptyShared();
    old->release();
}

OpcUa_Int32 UaDataValue::refCount() const
{
    return d->refs.load(std::memory_order_relaxed);
}

void UaDataValue::makeOwn()
{
    if (d->refs.load(std::memory_order_acquire) <= 1)
        return;
    UaDataValuePrivate* own = new UaDataValuePrivate(d->value);
    own->addRef();
    d->release();
    d = own;
}

const OpcUa_DataValue* UaDataValue::toOpcUaDataValue() const { return &d->value; }
const OpcUa_Variant* UaDataValue::value() const { return &d->value.Value; }
OpcUa_StatusCode UaDataValue::statusCode() const { return d->value.StatusCode; }
OpcUa_DateTime UaDataValue::sourceTimestamp() const { return d->value.SourceTimestamp; }
OpcUa_DateTime UaDataValue::serverTimestamp() const { return d->value.ServerTimestamp; }
OpcUa_UInt16 UaDataValue::sourcePicoseconds() const { return d->value.SourcePicoseconds; }
OpcUa_UInt16 UaDataValue::serverPicoseconds() const { return d->value.ServerPicoseconds; }

bool UaDataValue::isSourceTimestampSet() const
{
    return d->value.SourceTimestamp.dwLowDateTime != 0 || d->value.SourceTimestamp.dwHighDateTime != 0;
}

bool UaDataValue::isServerTimestampSet() const
{
    return d->value.ServerTimestamp.dwLowDateTime != 0 || d->value.ServerTimestamp.dwHighDateTime != 0;
}

void UaDataValue::setValue(UaVariant& value, bool detachValue, bool updateTimeStamps)
{
    setValue(*value.toOpcUaVariant(), detachValue, updateTimeStamps);
}

void UaDataValue::setValue(OpcUa_Variant& value, bool detachValue, bool updateTimeStamps)
{
    makeOwn();
    OpcUa_Variant_Clear(&d->value.Value);
    if (detachValue)
        moveVariant(value, d->value.Value);
    else
        UaVariant::copyVariant(&value, &d->value.Value);
    d->value.StatusCode = OpcUa_Good;
    if (updateTimeStamps) {
        const OpcUa_DateTime now = UaDateTime::now().toOpcUaDateTime();
        d->value.SourceTimestamp = now;
        d->value.ServerTimestamp = now;
    }
}

void UaDataValue::setStatusCode(OpcUa_StatusCode statusCode)
{
    makeOwn();
    d->value.StatusCode = statusCode;
}

void UaDataValue::setSourceTimestamp(OpcUa_DateTime timestamp)
{
    makeOwn();
    d->value.SourceTimestamp = timestamp;
}

void UaDataValue::setServerTimestamp(OpcUa_DateTime timestamp)
{
    makeOwn();
    d->value.ServerTimestamp = timestamp;
}

void UaDataValue::setSourcePicoseconds(OpcUa_UInt16 picoseconds)
{
    makeOwn();
    d->value.SourcePicoseconds = picoseconds;
}

void UaDataValue::setServerPicoseconds(OpcUa_UInt16 picoseconds)
{
    makeOwn();
    d->value.ServerPicoseconds = picoseconds;
}

void UaDataValue::setDataValue(UaVariant& value, bool detach, OpcUa_StatusCode statusCode,
                               OpcUa_DateTime sourceTimestamp, OpcUa_DateTime serverTimestamp)
{
    setDataValue(*value.toOpcUaVariant(), detach, statusCode, sourceTimestamp, serverTimestamp);
}

void UaDataValue::setDataValue(OpcUa_Variant& value, bool detach, OpcUa_StatusCode statusCode,
                               OpcUa_DateTime sourceTimestamp, OpcUa_DateTime serverTimestamp)
{
    UaDataValuePrivate* fresh = new UaDataValuePrivate();
    fresh->addRef();
    if (detach)
        moveVariant(value, fresh->value.Value);
    else
        UaVariant::copyVariant(&value, &fresh->value.Value);
    fresh->value.StatusCode = statusCode;
    fresh->value.SourceTimestamp = sourceTimestamp;
    fresh->value.ServerTimestamp = serverTimestamp;
    d->release();
    d = fresh;
}

void UaDataValue::copyTo(OpcUa_DataValue* destination) const
{
    if (destination)
        copyDataValue(&d->value, destination);
}

OpcUa_DataValue* UaDataValue::copy() const
{
    return clone(&d->value);
}

void UaDataValue::attach(const OpcUa_DataValue* source)
{
    UaDataValuePrivate* fresh = new UaDataValuePrivate();
    fresh->addRef();
    if (source)
        fresh->value = *source;
    d->release();
    d = fresh;
}

OpcUa_DataValue* UaDataValue::detach(OpcUa_DataValue* destination)
{
    if (!destination || d->refs.load(std::memory_order_acquire) > 1 || d == UaDataValuePrivate::empty())
        return nullptr;
    *destination = d->value;
    OpcUa_DataValue_Initialize(&d->value);
    clear();
    return destination;
}

bool UaDataValue::operator==(const UaDataValue& other) const
{
    return d == other.d || compare(d->value, other.d->value, OpcUa_False);
}

void UaDataValue::copyDataValue(const OpcUa_DataValue* source, OpcUa_DataValue* destination)
{
    if (!destination)
        return;
    OpcUa_DataValue_Initialize(destination);
    if (!source)
        return;
    destination->StatusCode = source->StatusCode;
    destination->SourceTimestamp = source->SourceTimestamp;
    destination->ServerTimestamp = source->ServerTimestamp;
    destination->SourcePicoseconds = source->SourcePicoseconds;
    destination->ServerPicoseconds = source->ServerPicoseconds;
    UaVariant::copyVariant(&source->Value, &destination->Value);
}

OpcUa_DataValue* UaDataValue::clone(const OpcUa_DataValue* source)
{
    OpcUa_DataValue* copy = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue)));
    if (copy)
        copyDataValue(source, copy);
    return copy;
}

OpcUa_Boolean UaDataValue::compare(const OpcUa_DataValue& a, const OpcUa_DataValue& b, OpcUa_Boolean compareTimestamps)
{
    if (a.StatusCode != b.StatusCode)
        return OpcUa_False;
    if (compareTimestamps &&
        (std::memcmp(&a.SourceTimestamp, &b.SourceTimestamp, sizeof(OpcUa_DateTime)) != 0 ||
         std::memcmp(&a.ServerTimestamp, &b.ServerTimestamp, sizeof(OpcUa_DateTime)) != 0 ||
         a.SourcePicoseconds != b.SourcePicoseconds || a.ServerPicoseconds != b.ServerPicoseconds))
        return OpcUa_False;
    return UaVariant::compare(a.Value, b.Value);
}

bool UaDataValue::exceedsDeadband(OpcUa_Double a, OpcUa_Double b, OpcUa_Double deadband)
{
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    if (nanA || nanB)
        return nanA != nanB;
    return std::fabs(a - b) > deadband;
}

namespace {

bool isDeadbandType(OpcUa_Byte type)
{
    return type >= OpcUa_Types_SByte && type <= OpcUa_Types_Double;
}

double elementAsDouble(OpcUa_Byte type, const void* elements, OpcUa_Int32 i)
{
    switch (type) {
    case OpcUa_Types_SByte: return static_cast<const OpcUa_SByte*>(elements)[i];
    case OpcUa_Types_Byte: return static_cast<const OpcUa_Byte*>(elements)[i];
    case OpcUa_Types_Int16: return static_cast<const OpcUa_Int16*>(elements)[i];
    case OpcUa_Types_UInt16: return static_cast<const OpcUa_UInt16*>(elements)[i];
    case OpcUa_Types_Int32: return static_cast<const OpcUa_Int32*>(elements)[i];
    case OpcUa_Types_UInt32: return static_cast<const OpcUa_UInt32*>(elements)[i];
    case OpcUa_Types_Int64: return static_cast<double>(static_cast<const OpcUa_Int64*>(elements)[i]);
    case OpcUa_Types_UInt64: return static_cast<double>(static_cast<const OpcUa_UInt64*>(elements)[i]);
    case OpcUa_Types_Float: return static_cast<const OpcUa_Float*>(elements)[i];
    default: return static_cast<const OpcUa_Double*>(elements)[i];
    }
}

bool anyExceeds(OpcUa_Byte type, const void* a, const void* b, OpcUa_Int32 count, double deadband)
{
    if (count <= 0 || !a || !b)
        return false;
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        if (UaDataValue::exceedsDeadband(elementAsDouble(type, a, i), elementAsDouble(type, b, i), deadband))
            return true;
    }
    return false;
}

} // namespace

OpcUa_StatusCode UaDataValue::checkDeadband(const UaDataValue& first, const UaDataValue& second,
                                            OpcUa_Double absoluteDeadband, OpcUa_Boolean& changed)
{
    changed = OpcUa_False;
    const OpcUa_DataValue& a = *first.toOpcUaDataValue();
    const OpcUa_DataValue& b = *second.toOpcUaDataValue();
    if (a.StatusCode != b.StatusCode || !(absoluteDeadband > 0)) {
        changed = OpcUa_True;
        return OpcUa_Good;
    }
    const OpcUa_Variant& x = a.Value;
    const OpcUa_Variant& y = b.Value;
    if (x.Datatype != y.Datatype || x.ArrayType != y.ArrayType) {
        changed = OpcUa_True;
        return OpcUa_Good;
    }
    const OpcUa_Byte type = x.Datatype;
    if (x.ArrayType == OpcUa_VariantArrayType_Scalar) {
        if (!isDeadbandType(type))
            return OpcUa_BadTypeMismatch;
        OpcUa_Double p = 0;
        OpcUa_Double q = 0;
        if (OpcUa_IsBad(UaVariant(x).toDouble(p)) || OpcUa_IsBad(UaVariant(y).toDouble(q)))
            return OpcUa_BadTypeMismatch;
        changed = exceedsDeadband(p, q, absoluteDeadband) ? OpcUa_True : OpcUa_False;
        return OpcUa_Good;
    }
    if (x.ArrayType == OpcUa_VariantArrayType_Array) {
        if (x.Value.Array.Length != y.Value.Array.Length) {
            changed = OpcUa_True;
            return OpcUa_Good;
        }
        if (!isDeadbandType(type))
            return OpcUa_BadTypeMismatch;
        changed = anyExceeds(type, x.Value.Array.Value.Array, y.Value.Array.Value.Array, x.Value.Array.Length,
                             absoluteDeadband);
        return OpcUa_Good;
    }
    const OpcUa_VariantMatrixValue& m = x.Value.Matrix;
    const OpcUa_VariantMatrixValue& n = y.Value.Matrix;
    if (m.NoOfDimensions != n.NoOfDimensions) {
        changed = OpcUa_True;
        return OpcUa_Good;
    }
    if (!isDeadbandType(type))
        return OpcUa_BadTypeMismatch;
    if (m.NoOfDimensions <= 0)
        return OpcUa_Good;
    OpcUa_Int32 count = 0;
    OpcUa_Int32 otherCount = 0;
    if (!uabase::matrixCount(m, count) || !uabase::matrixCount(n, otherCount)) {
        // Dimensions that cannot be trusted are read as a change, never as elements.
        changed = OpcUa_True;
        return OpcUa_Good;
    }
    for (OpcUa_Int32 i = 0; i < m.NoOfDimensions; ++i) {
        if (m.Dimensions[i] != n.Dimensions[i]) {
            changed = OpcUa_True;
            return OpcUa_Good;
        }
    }
    changed = anyExceeds(type, m.Value.Array, n.Value.Array, count, absoluteDeadband);
    return OpcUa_Good;
}
