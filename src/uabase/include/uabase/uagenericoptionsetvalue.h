#pragma once

#include <memory>
#include <vector>

#include <uabase/uagenericstructurevalue.h>
#include <uabase/uaoptionsetdefinition.h>

// A value of an option-set type known only at run time: one value bit per named bit of
// the definition and, for the OptionSet structure form, one valid bit per named bit.
class UaGenericOptionSetValue : public UaAbstractGenericValue
{
public:
    UaGenericOptionSetValue();
    explicit UaGenericOptionSetValue(const UaOptionSetDefinition& definition);
    // A rejected variant leaves a value without definition and bits.
    UaGenericOptionSetValue(const UaVariant& value, const UaOptionSetDefinition& definition);

    void clear() override;
    UaOptionSetDefinition optionSetDefinition() const;
    // Starts over with that definition: value bits false, valid bits (when it has them) true.
    void setOptionSetDefinition(const UaOptionSetDefinition& definition);
    int bitCount() const;

    // Bits by index or by the text of their name (exact, the first bit of that name):
    // BadInvalidArgument for no such bit. Valid bits of a definition without them give
    // BadTypeMismatch, whatever the bit asked for.
    bool value(int bit, UaStatus* status = nullptr) const;
    bool value(const UaString& name, UaStatus* status = nullptr) const;
    UaStatus setValue(int bit, bool set);
    UaStatus setValue(const UaString& name, bool set);
    bool validBit(int bit, UaStatus* status = nullptr) const;
    bool validBit(const UaString& name, UaStatus* status = nullptr) const;
    UaStatus setValidBit(int bit, bool valid);
    UaStatus setValidBit(const UaString& name, bool valid);

    // Integer forms need the matching unsigned scalar; the OptionSet structure form a
    // binary ExtensionObject of this definition's encoding, or the stack's decoded
    // OptionSet. Bytes present are used: missing bits are false, extra bytes ignored.
    UaStatus setFromVariant(const UaVariant& value, const UaOptionSetDefinition& definition);
    // The base-type form: an unsigned integer, or an ExtensionObject of the structure form
    // (with another encoding than binary one without body and BadNotSupported).
    using UaAbstractGenericValue::toVariant;
    UaStatus toVariant(UaVariant& value, OpcUa_ExtensionObjectEncoding encoding) const override;
    // "[" the names of the set bits joined by "|" "]".
    UaString toString() const;

    UaStatus decode(UaAbstractDecoder* decoder) override;
    UaStatus encode(UaAbstractEncoder* encoder) const override;
    UaNodeId encodingId() const override;

    bool operator==(const UaGenericOptionSetValue& other) const;
    bool operator!=(const UaGenericOptionSetValue& other) const { return !(*this == other); }

private:
    struct Data
    {
        UaOptionSetDefinition definition;
        std::vector<bool> values;
        std::vector<bool> valid;
    };
    Data& detachPrivate();
    // The index of the first bit of that name, -1 when none.
    int bitOf(const UaString& name) const;
    void fillFromBytes(Data& data, const OpcUa_ByteString& value, const OpcUa_ByteString& valid) const;
    std::shared_ptr<Data> d;
};

// Option sets of one definition: integers of the base type, or OptionSet structures.
class UaGenericOptionSetArray : public UaGenericValueArray<UaGenericOptionSetValue, UaOptionSetDefinition>
{
public:
    explicit UaGenericOptionSetArray(const UaOptionSetDefinition& definition = UaOptionSetDefinition());
    // status, when given, receives setFromVariant's.
    UaGenericOptionSetArray(const UaVariant& value, const UaOptionSetDefinition& definition,
                            UaStatus* status = nullptr);
    // n elements, each with its own data: value bits false, valid bits true.
    void create(OpcUa_Int32 length);
    // A one-dimensional array of the integer base type or of ExtensionObjects; the
    // first Bad status of an element, the other elements still taken.
    UaStatus setFromVariant(const UaVariant& value);
    // An array of the integer base type, or ExtensionObjects with binary bodies (with
    // another encoding, ExtensionObjects without body).
    UaStatus toVariant(UaVariant& value) const { return toVariant(value, OpcUa_ExtensionObjectEncoding_Binary); }
    UaStatus toVariant(UaVariant& value, OpcUa_ExtensionObjectEncoding encoding) const;
    UaStatus toDataValue(UaDataValue& dataValue, bool updateTimeStamps,
                         OpcUa_ExtensionObjectEncoding encoding = OpcUa_ExtensionObjectEncoding_Binary) const;
};
