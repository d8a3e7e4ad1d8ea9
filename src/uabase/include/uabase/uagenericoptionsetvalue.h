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
    int bitCount() const;

    bool value(int bit, UaStatus* status = nullptr) const;
    UaStatus setValue(int bit, bool set);
    UaStatus setValue(const UaString& name, bool set);
    bool validBit(int bit, UaStatus* status = nullptr) const;
    UaStatus setValidBit(int bit, bool valid);

    // Integer forms need the matching unsigned scalar; the OptionSet structure form a
    // binary ExtensionObject of this definition's encoding, or the stack's decoded
    // OptionSet. Bytes present are used: missing bits are false, extra bytes ignored.
    UaStatus setFromVariant(const UaVariant& value, const UaOptionSetDefinition& definition);
    // The base-type form: an unsigned integer, or an ExtensionObject of the structure form.
    UaStatus toVariant(UaVariant& value) const;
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
    // An array of the integer base type, or ExtensionObjects with binary bodies.
    UaStatus toVariant(UaVariant& value) const;
    UaStatus toDataValue(UaDataValue& dataValue, bool updateTimeStamps) const;
};
