/*
 * Implements arrays of generic structures, unions and option sets that share their definition and
 * elements through a shared_ptr. Changes either replace that shared data or, when nobody else
 * holds it, edit it in place, so copies of an array stay independent. Arrays are filled from
 * extension objects, variants or an encoded body and are written back as variants. Elements that
 * cannot be decoded leave an empty value, and their extension object is kept at the same index, so
 * that writing the array back returns it.
 */
#include <uabase/uagenericoptionsetvalue.h>

#include <uabase/uabinarydecoder.h>
#include <uabase/uabytebuffer.h>
#include <uabase/uadatavalue.h>

namespace {

const OpcUa_StatusCode kBadInvalidArgument = 0x80AB0000;
const OpcUa_StatusCode kBadNotSupported = 0x803D0000;
const OpcUa_StatusCode kBadDecodingError = 0x80070000;

bool hasDefinition(const UaGenericStructureValue& value) { return !value.definition().isNull(); }
bool hasDefinition(const UaGenericUnionValue& value) { return !value.definition().isNull(); }
bool hasDefinition(const UaGenericOptionSetValue& value) { return !value.optionSetDefinition().isNull(); }

// Decodes a binary body that holds exactly one array.
template <typename Array, typename Decode>
UaStatus decodeArrayBody(Array& array, const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding, Decode decode)
{
    if (encoding != OpcUa_ExtensionObjectEncoding_Binary)
        return kBadNotSupported;
    UaBinaryDecoder decoder;
    UaStatus rc = decoder.open(body);
    if (rc.isGood())
        rc = decode(decoder, array);
    // The array has to use up the whole body: if the decoder stops at byte 16 of 20, the result is
    // a decoding error. A negative length, as a null ByteString has, counts as 0.
    OpcUa_UInt32 position = 0;
    if (rc.isGood() && (OpcUa_IsBad(decoder.getPosition(position)) ||
                        position != static_cast<OpcUa_UInt32>(body.length() > 0 ? body.length() : 0)))
        rc = kBadDecodingError;
    // Drops elements decoded before the error, so a failure leaves an empty array that still has
    // its definition.
    if (rc.isBad())
        array.clear();
    return rc;
}

} // namespace

template <typename Value, typename Definition>
UaGenericValueArray<Value, Definition>::UaGenericValueArray(const Definition& definition)
    : d(std::make_shared<Data>(definition))
{
}

template <typename Value, typename Definition>
void UaGenericValueArray<Value, Definition>::clear()
{
    // Nothing to drop and nobody to shield, so the allocation is saved.
    if (d.use_count() == 1 && d->elements.empty())
        return;
    // Other arrays may share the old data, so it is replaced rather than emptied. Only the
    // definition is carried over.
    auto fresh = std::make_shared<Data>();
    fresh->definition = d->definition;
    d = fresh;
}

template <typename Value, typename Definition>
void UaGenericValueArray<Value, Definition>::adopt(std::vector<Value>&& elements)
{
    // An array of its own takes them in place.
    if (d.use_count() == 1) {
        d->elements = std::move(elements);
        // The originals belong by index to the elements just replaced. If they stayed, toVariant()
        // could write an old object in place of a new empty element.
        d->originals.clear();
        return;
    }
    auto fresh = std::make_shared<Data>();
    fresh->definition = d->definition;
    fresh->elements = std::move(elements);
    d = fresh;
}

template <typename Value, typename Definition>
UaStatus UaGenericValueArray<Value, Definition>::fillFromExtensionObjects(const UaExtensionObjectArray& objects)
{
    // Everything is built aside and put in place at the end, so arrays that share the old data do
    // not change.
    auto fresh = std::make_shared<Data>();
    fresh->definition = d->definition;
    fresh->elements.resize(objects.length());
    UaStatus first;
    for (OpcUa_UInt32 i = 0; i < objects.length(); ++i) {
        UaExtensionObject object(objects[i]);
        UaStatus rc = fresh->elements[i].setFromExtensionObject(object, fresh->definition);
        if (rc.isBad()) {
            // Kept to be written back as it came.
            fresh->elements[i] = Value();
            // The list is sized only when the first element fails and then has one slot per
            // element. With three objects of which the second fails, it holds an empty object, the
            // failed one and another empty one.
            fresh->originals.resize(objects.length());
            fresh->originals[i] = object;
            // The first error is reported, but the loop goes on, so the later elements are still
            // decoded and the array has its full length even with a bad status.
            if (first.isGood())
                first = rc;
        }
    }
    d = fresh;
    return first;
}

template <typename Value, typename Definition>
UaStatus UaGenericValueArray<Value, Definition>::setFromVariant(const UaVariant& value)
{
    UaExtensionObjectArray objects;
    UaStatus rc = value.toExtensionObjectArray(objects);
    // A value of the wrong type leaves the array as it was.
    if (rc.isBad())
        return rc;
    return fillFromExtensionObjects(objects);
}

template <typename Value, typename Definition>
UaStatus UaGenericValueArray<Value, Definition>::toVariant(UaVariant& value) const
{
    value.clear();
    UaExtensionObjectArray objects;
    objects.create(static_cast<OpcUa_UInt32>(d->elements.size()));
    for (size_t i = 0; i < d->elements.size(); ++i) {
        const Value& element = d->elements[i];
        // An element without definition is one that failed to decode or was never set. It is
        // written as its kept original, or as an empty extension object if there is none, so
        // positions do not shift.
        if (!hasDefinition(element)) {
            if (i < d->originals.size())
                d->originals[i].copyTo(&objects[static_cast<OpcUa_UInt32>(i)]);
            continue;
        }
        UaExtensionObject object;
        UaStatus rc = element.toExtensionObject(object);
        // One element that cannot be encoded ends the whole conversion, and value stays empty.
        if (rc.isBad())
            return rc;
        // The body moves over without a copy.
        objects[static_cast<OpcUa_UInt32>(i)] = *object.toOpcUaExtensionObject();
        // Both structures point to the same body after the assignment. Without this call the
        // destructor of object would free what the array now holds.
        object.detach();
    }
    value.setExtensionObjectArray(objects, true);
    return OpcUa_Good;
}

template <typename Value, typename Definition>
UaStatus UaGenericValueArray<Value, Definition>::toDataValue(UaDataValue& dataValue, bool updateTimeStamps) const
{
    UaVariant value;
    UaStatus rc = toVariant(value);
    // On failure dataValue is left untouched.
    if (rc.isGood())
        dataValue.setValue(value, true, updateTimeStamps);
    return rc;
}

template <typename Value, typename Definition>
bool UaGenericValueArray<Value, Definition>::operator==(const UaGenericValueArray& other) const
{
    // Arrays that share data are equal without looking at the elements. The kept originals take no
    // part in the comparison.
    return d == other.d || (d->definition == other.d->definition && d->elements == other.d->elements);
}

// The member templates are defined in this source file, so users of the header can link only
// against the instantiations listed here.
template class UaGenericValueArray<UaGenericStructureValue, UaStructureDefinition>;
template class UaGenericValueArray<UaGenericUnionValue, UaStructureDefinition>;
// Option sets have integer forms of their own: only the shared members.
template UaGenericValueArray<UaGenericOptionSetValue, UaOptionSetDefinition>::UaGenericValueArray(
    const UaOptionSetDefinition&);
template void UaGenericValueArray<UaGenericOptionSetValue, UaOptionSetDefinition>::clear();
template void UaGenericValueArray<UaGenericOptionSetValue, UaOptionSetDefinition>::adopt(
    std::vector<UaGenericOptionSetValue>&&);
template UaStatus UaGenericValueArray<UaGenericOptionSetValue, UaOptionSetDefinition>::toVariant(UaVariant&) const;
template bool UaGenericValueArray<UaGenericOptionSetValue, UaOptionSetDefinition>::operator==(
    const UaGenericValueArray&) const;

// ---- structure arrays ------------------------------------------------------------------------

namespace {

const UaStructureDefinition& structureOnly(const UaStructureDefinition& definition)
{
    // Static, because the function returns a reference that must outlive the call.
    static const UaStructureDefinition none;
    return definition.isUnion() ? none : definition;
}

UaStructureDefinition unionOnly(const UaStructureDefinition& definition)
{
    return definition.isUnion() ? definition : UaStructureDefinition();
}

void report(UaStatus* status, const UaStatus& rc)
{
    // Callers may pass null when they do not want the status.
    if (status)
        *status = rc;
}

} // namespace

UaGenericStructureArray::UaGenericStructureArray(const UaStructureDefinition& definition)
    : UaGenericValueArray(structureOnly(definition))
{
}

UaGenericStructureArray::UaGenericStructureArray(const UaExtensionObjectArray& objects,
                                                 const UaStructureDefinition& definition, UaStatus* status)
    : UaGenericValueArray(structureOnly(definition))
{
    // The base is already built with a null definition if a union definition came in, so the array
    // stays empty and only the status tells why. Objects are read only for a fitting definition.
    report(status, definition.isUnion() ? UaStatus(kBadInvalidArgument) : fillFromExtensionObjects(objects));
}

UaGenericStructureArray::UaGenericStructureArray(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                                                 const UaStructureDefinition& definition, UaStatus* status)
    : UaGenericValueArray(structureOnly(definition))
{
    if (definition.isUnion()) {
        report(status, kBadInvalidArgument);
        return;
    }
    // The decoder has one method per kind of array, so the lambda picks it and the shared helper
    // does the checks around it.
    report(status, decodeArrayBody(*this, body, encoding, [](UaBinaryDecoder& decoder, UaGenericStructureArray& array) {
               return UaStatus(decoder.decodeGenericStructureArray(UaString(), array));
           }));
}

void UaGenericStructureArray::create(OpcUa_Int32 length)
{
    std::vector<UaGenericStructureValue> elements;
    // Makes copies of one empty structure that carries the array's definition. A length of zero or
    // below gives an empty array, and earlier elements are replaced.
    if (length > 0)
        elements.assign(static_cast<size_t>(length), UaGenericStructureValue(d->definition));
    adopt(std::move(elements));
}

// ---- union arrays ----------------------------------------------------------------------------

UaGenericUnionArray::UaGenericUnionArray(const UaStructureDefinition& definition)
    : UaGenericValueArray(unionOnly(definition))
{
}

UaGenericUnionArray::UaGenericUnionArray(const UaExtensionObjectArray& objects, const UaStructureDefinition& definition,
                                         UaStatus* status)
    : UaGenericValueArray(unionOnly(definition))
{
    // The mirror image of the structure array: here a definition that is not a union is refused,
    // and the array is left empty with a null definition.
    report(status, definition.isUnion() ? fillFromExtensionObjects(objects) : UaStatus(kBadInvalidArgument));
}

UaGenericUnionArray::UaGenericUnionArray(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                                         const UaStructureDefinition& definition, UaStatus* status)
    : UaGenericValueArray(unionOnly(definition))
{
    if (!definition.isUnion()) {
        report(status, kBadInvalidArgument);
        return;
    }
    report(status, decodeArrayBody(*this, body, encoding, [](UaBinaryDecoder& decoder, UaGenericUnionArray& array) {
               return UaStatus(decoder.decodeGenericUnionArray(UaString(), array));
           }));
}

void UaGenericUnionArray::create(OpcUa_Int32 length)
{
    std::vector<UaGenericUnionValue> elements;
    if (length > 0)
        elements.assign(static_cast<size_t>(length), UaGenericUnionValue(d->definition));
    adopt(std::move(elements));
}

// ---- option-set arrays -----------------------------------------------------------------------

namespace {

// Indexed by the definition's base type, 0 to 3. The order must match the switch in
// UaGenericOptionSetArray::toVariant(), which uses the same numbers.
const int kIntegerType[] = {OpcUa_Types_Byte, OpcUa_Types_UInt16, OpcUa_Types_UInt32, OpcUa_Types_UInt64};

template <typename Array, typename Element>
void setIntegers(UaVariant& value, const std::vector<OpcUa_UInt64>& numbers,
                 void (UaVariant::*set)(Array&, bool))
{
    Array array;
    array.create(static_cast<OpcUa_UInt32>(numbers.size()));
    // The cast to the narrower type loses nothing, because toVariant() collects a number only from
    // an element whose variant has exactly this integer type and puts 0 otherwise.
    for (size_t i = 0; i < numbers.size(); ++i)
        array[static_cast<OpcUa_UInt32>(i)] = static_cast<Element>(numbers[i]);
    (value.*set)(array, true);
}

} // namespace

UaGenericOptionSetArray::UaGenericOptionSetArray(const UaOptionSetDefinition& definition)
    : UaGenericValueArray(definition)
{
}

UaGenericOptionSetArray::UaGenericOptionSetArray(const UaVariant& value, const UaOptionSetDefinition& definition,
                                                 UaStatus* status)
    : UaGenericValueArray(definition)
{
    // This is the option set's own setFromVariant(), which hides the one of the base and reads the
    // variant element by element.
    report(status, setFromVariant(value));
}

void UaGenericOptionSetArray::create(OpcUa_Int32 length)
{
    std::vector<UaGenericOptionSetValue> elements;
    for (OpcUa_Int32 i = 0; i < length; ++i)
        elements.emplace_back(d->definition);
    adopt(std::move(elements));
}

UaStatus UaGenericOptionSetArray::setFromVariant(const UaVariant& value)
{
    // A scalar is refused before anything changes, so the array keeps its contents.
    if (!value.isArray())
        return kBadInvalidArgument;
    auto fresh = std::make_shared<Data>();
    fresh->definition = d->definition;
    const OpcUa_Int32 length = value.arraySize();
    UaStatus first;
    for (OpcUa_Int32 i = 0; i < length; ++i) {
        const UaVariant element = value[static_cast<OpcUa_UInt32>(i)];
        UaGenericOptionSetValue optionSet;
        UaStatus rc = optionSet.setFromVariant(element, fresh->definition);
        if (rc.isBad()) {
            optionSet.clear();
            // Only extension objects are kept for writing back. An element of another type that
            // fails, such as an integer, leaves just an empty option set.
            if (element.type() == OpcUa_Types_ExtensionObject) {
                fresh->originals.resize(static_cast<size_t>(length));
                element.toExtensionObject(fresh->originals[static_cast<size_t>(i)]);
            }
            if (first.isGood())
                first = rc;
        }
        // Failed elements are added as well, which keeps elements and originals aligned by index.
        fresh->elements.push_back(optionSet);
    }
    d = fresh;
    return first;
}

UaStatus UaGenericOptionSetArray::toVariant(UaVariant& value, OpcUa_ExtensionObjectEncoding encoding) const
{
    const OpcUa_Int32 base = d->definition.baseType();
    if (base == 4 && encoding != OpcUa_ExtensionObjectEncoding_Binary) {
        // Elements without body: only the binary form has one.
        UaExtensionObjectArray objects;
        // The status is bad, yet value still gets an array of the right length with empty objects.
        // toDataValue() does not pass it on, since it checks the status first.
        objects.create(static_cast<OpcUa_UInt32>(d->elements.size()));
        value.clear();
        value.setExtensionObjectArray(objects, true);
        return kBadNotSupported;
    }
    // Base type 4 is the extension object form, which the shared implementation writes, including
    // the kept originals.
    if (base == 4)
        return UaGenericValueArray::toVariant(value);
    value.clear();
    // The check protects the table lookup below and leaves 3 as the only number that reaches the
    // default case of the switch.
    if (base < 0 || base > 3)
        return 0x80AF0000; // BadInvalidState
    std::vector<OpcUa_UInt64> numbers;
    numbers.reserve(d->elements.size());
    for (const UaGenericOptionSetValue& element : d->elements) {
        UaVariant bits;
        OpcUa_UInt64 number = 0;
        // An element that is empty or has another integer type counts as 0 instead of being
        // skipped. With base type 1, the elements 5, empty and 9 become 5, 0 and 9.
        if (element.toVariant(bits).isGood() && static_cast<int>(bits.type()) == kIntegerType[base])
            bits.toUInt64(number);
        numbers.push_back(number);
    }
    switch (base) {
    case 0: {
        UaByteBuffer bytes;
        bytes.resize(static_cast<OpcUa_Int32>(numbers.size()));
        for (size_t i = 0; i < numbers.size(); ++i)
            bytes.data()[i] = static_cast<char>(numbers[i]);
        value.setByteArray(bytes, true);
        break;
    }
    case 1: setIntegers<UaUInt16Array, OpcUa_UInt16>(value, numbers, &UaVariant::setUInt16Array); break;
    case 2: setIntegers<UaUInt32Array, OpcUa_UInt32>(value, numbers, &UaVariant::setUInt32Array); break;
    default: setIntegers<UaUInt64Array, OpcUa_UInt64>(value, numbers, &UaVariant::setUInt64Array); break;
    }
    return OpcUa_Good;
}

UaStatus UaGenericOptionSetArray::toDataValue(UaDataValue& dataValue, bool updateTimeStamps,
                                              OpcUa_ExtensionObjectEncoding encoding) const
{
    UaVariant value;
    // Calls the overload with the encoding, so an option set of base type 4 fails here for any
    // encoding but binary, and dataValue then keeps its old value.
    UaStatus rc = toVariant(value, encoding);
    if (rc.isGood())
        dataValue.setValue(value, true, updateTimeStamps);
    return rc;
}
