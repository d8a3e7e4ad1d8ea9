/*
 * Keeps a set of named bits as one value: a vector of booleans for the bits and, where the
 * definition has valid bits, a second one for them. Copies share one Data block, and the setters
 * call detachPrivate before they write, so a change stays with the value it was made on. A field's
 * position in the definition is its bit number, and the calls by name look that number up first.
 * The value travels either as a plain integer or as an OptionSet structure of two byte strings,
 * and the definition's base type decides which. Reading fills new data and gives up the old data
 * once the input has been accepted.
 */
#include <uabase/uagenericoptionsetvalue.h>

#include <uabase/uabinarydecoder.h>
#include <uabase/ualocalizedtext.h>
#include <uastack/opcua.h>

#include <string>

namespace {

const OpcUa_StatusCode kBadInvalidArgument = 0x80AB0000;
const OpcUa_StatusCode kBadInvalidState = 0x80AF0000;
const OpcUa_StatusCode kBadTypeMismatch = 0x80740000;
const OpcUa_StatusCode kBadDecodingError = 0x80070000;
// An OptionSet that arrives already decoded must carry this type id before setFromVariant casts
// its object pointer.
const OpcUa_UInt32 kOptionSetTypeId = 12755;
const char* const kTypesNamespace = "http://opcfoundation.org/UA/2008/02/Types.xsd";

// Both tables are indexed by base type 0 to 3. Base type 4, the structure form, has no entry, so
// it has to be sorted out before a lookup.
const int kIntegerType[] = {OpcUa_Types_Byte, OpcUa_Types_UInt16, OpcUa_Types_UInt32, OpcUa_Types_UInt64};
const int kIntegerBits[] = {8, 16, 32, 64};

// Bytes needed for a number of bits, rounded up and at least one: 0 gives 1, 8 gives 1 and 9 gives
// 2.
int byteCount(int bits) { return bits <= 0 ? 1 : (bits - 1) / 8 + 1; }

} // namespace

UaGenericOptionSetValue::UaGenericOptionSetValue() : d(std::make_shared<Data>()) {}

// Bits start cleared and valid bits start set. Without valid bits in the definition the second
// vector stays empty, and the accessors treat that as its normal state.
UaGenericOptionSetValue::UaGenericOptionSetValue(const UaOptionSetDefinition& definition)
    : d(std::make_shared<Data>())
{
    d->definition = definition;
    int n = definition.childrenCount();
    d->values.assign(n > 0 ? n : 0, false);
    if (definition.hasValidBits())
        d->valid.assign(n > 0 ? n : 0, true);
}

// The status of the conversion is not kept: a variant that does not fit leaves the empty value
// made here, without the definition.
UaGenericOptionSetValue::UaGenericOptionSetValue(const UaVariant& value, const UaOptionSetDefinition& definition)
    : d(std::make_shared<Data>())
{
    setFromVariant(value, definition);
}

void UaGenericOptionSetValue::clear() { d = std::make_shared<Data>(); }
UaOptionSetDefinition UaGenericOptionSetValue::optionSetDefinition() const { return d->definition; }
int UaGenericOptionSetValue::bitCount() const { return static_cast<int>(d->values.size()); }
UaNodeId UaGenericOptionSetValue::encodingId() const { return d->definition.binaryEncodingId(); }

// Copy on write: data that another value also points to is duplicated first. A reference from here
// must not be kept across a copy of the value, because both would then see later writes.
UaGenericOptionSetValue::Data& UaGenericOptionSetValue::detachPrivate()
{
    if (d.use_count() > 1)
        d = std::make_shared<Data>(*d);
    return *d;
}

// All bits set so far are lost; the value starts again with the defaults of the new definition.
void UaGenericOptionSetValue::setOptionSetDefinition(const UaOptionSetDefinition& definition)
{
    *this = UaGenericOptionSetValue(definition);
}

// Returns the bit number or -1 for an unknown name. If two fields share a text, the one with the
// lower bit is found.
int UaGenericOptionSetValue::bitOf(const UaString& name) const
{
    for (int i = 0; i < d->definition.childrenCount(); ++i)
        if (d->definition.child(i).text() == name)
            return i;
    return -1;
}

// An unknown name reads as false and is told apart from a cleared bit by the status alone; status
// may be null.
bool UaGenericOptionSetValue::value(const UaString& name, UaStatus* status) const
{
    const int bit = bitOf(name);
    if (bit < 0 && status)
        *status = kBadInvalidArgument;
    return bit >= 0 && value(bit, status);
}

bool UaGenericOptionSetValue::validBit(const UaString& name, UaStatus* status) const
{
    // Without valid bits the name is not looked up. Bit 0 stands in for it, so that the call below
    // reports the type mismatch rather than an unknown name.
    const int bit = d->definition.hasValidBits() ? bitOf(name) : 0;
    if (bit < 0 && status)
        *status = kBadInvalidArgument;
    return bit >= 0 && validBit(bit, status);
}

UaStatus UaGenericOptionSetValue::setValidBit(const UaString& name, bool valid)
{
    // Checked before the name, so a definition without valid bits gives the same status for known
    // and unknown names.
    if (!d->definition.hasValidBits())
        return kBadTypeMismatch;
    const int bit = bitOf(name);
    return bit < 0 ? UaStatus(kBadInvalidArgument) : setValidBit(bit, valid);
}

bool UaGenericOptionSetValue::value(int bit, UaStatus* status) const
{
    bool inRange = bit >= 0 && bit < bitCount();
    if (status)
        *status = inRange ? OpcUa_Good : kBadInvalidArgument;
    return inRange && d->values[bit];
}

UaStatus UaGenericOptionSetValue::setValue(int bit, bool set)
{
    // Refused before detachPrivate, so a wrong bit number does not cost a copy of shared data.
    if (bit < 0 || bit >= bitCount())
        return kBadInvalidArgument;
    detachPrivate().values[bit] = set;
    return OpcUa_Good;
}

UaStatus UaGenericOptionSetValue::setValue(const UaString& name, bool set)
{
    const int bit = bitOf(name);
    return bit < 0 ? UaStatus(kBadInvalidArgument) : setValue(bit, set);
}

bool UaGenericOptionSetValue::validBit(int bit, UaStatus* status) const
{
    const bool inRange = bit >= 0 && bit < static_cast<int>(d->valid.size());
    // The missing valid bits are reported first, since the vector is then normally empty and every
    // bit would look out of range.
    if (status)
        *status = !d->definition.hasValidBits() ? kBadTypeMismatch : inRange ? OpcUa_Good : kBadInvalidArgument;
    return d->definition.hasValidBits() && inRange && d->valid[bit];
}

UaStatus UaGenericOptionSetValue::setValidBit(int bit, bool valid)
{
    if (!d->definition.hasValidBits())
        return kBadTypeMismatch;
    if (bit < 0 || bit >= static_cast<int>(d->valid.size()))
        return kBadInvalidArgument;
    detachPrivate().valid[bit] = valid;
    return OpcUa_Good;
}

// Bit i lies in byte i / 8 at position i % 8, lowest bit first: the bytes 0x05 0x02 set bits 0, 2
// and 9. Vector sizes decide how many bits are read, so surplus bytes are ignored.
void UaGenericOptionSetValue::fillFromBytes(Data& data, const OpcUa_ByteString& value,
                                            const OpcUa_ByteString& valid) const
{
    for (size_t i = 0; i < data.values.size(); ++i) {
        OpcUa_Int32 byte = static_cast<OpcUa_Int32>(i / 8);
        // The length test comes first and keeps the read inside the string. Bits past its end
        // become false, and with a length of zero or less Data is not touched at all.
        data.values[i] = byte < value.Length && ((value.Data[byte] >> (i % 8)) & 1);
    }
    for (size_t i = 0; i < data.valid.size(); ++i) {
        OpcUa_Int32 byte = static_cast<OpcUa_Int32>(i / 8);
        data.valid[i] = byte < valid.Length && ((valid.Data[byte] >> (i % 8)) & 1);
    }
}

// Checks rank, base type and variant type before anything is built. Whatever fails, the value
// keeps its former content.
UaStatus UaGenericOptionSetValue::setFromVariant(const UaVariant& value, const UaOptionSetDefinition& definition)
{
    if (value.arrayType() != OpcUa_VariantArrayType_Scalar)
        return kBadInvalidArgument;
    OpcUa_Int32 base = definition.baseType();
    if (base < 0 || base > 4)
        return kBadInvalidState;
    UaExtensionObject extensionObject;
    if (base < 4) {
        // The type must match exactly: a UInt16 variant is refused for a UInt32 option set
        // although its bits would fit.
        if (static_cast<int>(value.type()) != kIntegerType[base])
            return kBadInvalidArgument;
    } else {
        if (definition.dataTypeId().isNull() || value.type() != OpcUa_Types_ExtensionObject)
            return kBadInvalidArgument;
        value.toExtensionObject(extensionObject);
        if (extensionObject.encoding() == OpcUa_ExtensionObjectEncoding_Binary) {
            // Another type's bytes would read as bits of this one.
            if (!(extensionObject.encodingTypeId() == definition.binaryEncodingId()))
                return kBadTypeMismatch;
        } else if (extensionObject.encoding() == OpcUa_ExtensionObjectEncoding_EncodeableObject) {
            // This test is what permits the cast to OpcUa_OptionSet further down; the pointer is
            // tested before it is followed.
            if (!extensionObject.objectType() || extensionObject.objectType()->TypeId != kOptionSetTypeId)
                return kBadTypeMismatch;
        } else {
            return kBadInvalidState;
        }
    }
    auto fresh = std::make_shared<Data>();
    fresh->definition = definition;
    int n = definition.childrenCount();
    fresh->values.assign(n > 0 ? n : 0, false);
    if (definition.hasValidBits())
        fresh->valid.assign(n > 0 ? n : 0, true);
    if (base < 4) {
        OpcUa_UInt64 bits = 0;
        value.toUInt64(bits);
        // Both limits matter. With 3 fields a Byte of 0xFF sets 3 bits and drops the rest; with 10
        // fields on a Byte, bits 8 and 9 stay false.
        for (int i = 0; i < n && i < kIntegerBits[base]; ++i)
            fresh->values[i] = ((bits >> i) & 1) != 0;
        d = fresh;
        return OpcUa_Good;
    }
    if (extensionObject.encoding() == OpcUa_ExtensionObjectEncoding_EncodeableObject) {
        const OpcUa_OptionSet* set = static_cast<const OpcUa_OptionSet*>(extensionObject.object());
        fillFromBytes(*fresh, set->Value, set->ValidBits);
        d = fresh;
        return OpcUa_Good;
    }
    // decodeBody works on this object and takes the definition from d, so the new data goes in
    // before the call and the old data is kept for the way back.
    std::shared_ptr<Data> previous = d;
    d = fresh;
    UaStatus rc = decodeBody(*extensionObject.binaryBody());
    if (rc.isBad())
        d = previous;
    return rc;
}

// For the integer forms the encoding argument has no effect. Bits 0 and 3 of a Byte option set
// give the Byte 9.
UaStatus UaGenericOptionSetValue::toVariant(UaVariant& value, OpcUa_ExtensionObjectEncoding encoding) const
{
    OpcUa_Int32 base = d->definition.baseType();
    if (base < 0 || base > 4) {
        value.clear();
        return kBadInvalidState;
    }
    if (base == 4)
        return UaAbstractGenericValue::toVariant(value, encoding);
    OpcUa_UInt64 bits = 0;
    // The one is shifted as a 64-bit number, since i reaches 63 for the widest base type. Fields
    // beyond the integer's width are left out.
    for (int i = 0; i < bitCount() && i < kIntegerBits[base]; ++i)
        if (d->values[i])
            bits |= OpcUa_UInt64(1) << i;
    switch (base) {
    case 0: value.setByte(static_cast<OpcUa_Byte>(bits)); break;
    case 1: value.setUInt16(static_cast<OpcUa_UInt16>(bits)); break;
    case 2: value.setUInt32(static_cast<OpcUa_UInt32>(bits)); break;
    default: value.setUInt64(bits); break;
    }
    return OpcUa_Good;
}

// Names of the set bits between brackets, such as [Read|Write], or [] when none is set.
UaString UaGenericOptionSetValue::toString() const
{
    std::string text = "[";
    for (int i = 0; i < bitCount(); ++i) {
        if (!d->values[i])
            continue;
        // The text starts with one character, the bracket, so a longer text means that a name is
        // already there.
        if (text.size() > 1)
            text += "|";
        text += d->definition.child(i).text().toUtf8();
    }
    text += "]";
    return UaString(text.c_str());
}

// Both strings get the same length. Ten fields with bits 0 and 9 set give the value bytes 0x01
// 0x02; a set without fields still sends one zero byte in each string.
UaStatus UaGenericOptionSetValue::encode(UaAbstractEncoder* encoder) const
{
    int n = bitCount();
    std::vector<OpcUa_Byte> valueBytes(byteCount(n), 0);
    std::vector<OpcUa_Byte> validBytes(byteCount(n), 0);
    for (int i = 0; i < n; ++i) {
        if (d->values[i])
            valueBytes[i / 8] |= static_cast<OpcUa_Byte>(1u << (i % 8));
        // The valid vector can be empty, so its size is tested for each bit; bits without an entry
        // are sent as zero.
        if (i < static_cast<int>(d->valid.size()) && d->valid[i])
            validBytes[i / 8] |= static_cast<OpcUa_Byte>(1u << (i % 8));
    }
    encoder->pushNamespace(kTypesNamespace);
    OpcUa_StatusCode rc = encoder->encodeByteString(
        "Value", UaByteString(static_cast<OpcUa_Int32>(valueBytes.size()), valueBytes.data()));
    // The top bit marks a bad status. The second string is skipped after a failure, but the
    // namespace is popped either way.
    if (!(rc & 0x80000000u))
        rc = encoder->encodeByteString(
            "ValidBits", UaByteString(static_cast<OpcUa_Int32>(validBytes.size()), validBytes.data()));
    encoder->popNamespace();
    return rc;
}

UaStatus UaGenericOptionSetValue::decode(UaAbstractDecoder* decoder)
{
    // Both strings are read into locals first, so a failed read leaves the bits of this value as
    // they were.
    UaByteString value;
    UaByteString valid;
    decoder->pushNamespace(kTypesNamespace);
    OpcUa_StatusCode rc = decoder->decodeByteString("Value", value);
    if (!(rc & 0x80000000u))
        rc = decoder->decodeByteString("ValidBits", valid);
    decoder->popNamespace();
    if (rc & 0x80000000u)
        return rc == 0x80080000 ? rc : kBadDecodingError;
    Data& data = detachPrivate();
    int n = data.definition.childrenCount();
    data.values.assign(n > 0 ? n : 0, false);
    data.valid.assign(n > 0 ? n : 0, false);
    fillFromBytes(data, *value.toOpcUaByteString(), *valid.toOpcUaByteString());
    return OpcUa_Good;
}

// Values that share one data block are equal without a look at the bits.
bool UaGenericOptionSetValue::operator==(const UaGenericOptionSetValue& other) const
{
    return d == other.d || (d->definition == other.d->definition && d->values == other.d->values &&
                            d->valid == other.d->valid);
}
