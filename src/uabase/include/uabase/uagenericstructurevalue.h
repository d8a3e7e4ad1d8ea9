#pragma once

#include <memory>
#include <vector>

#include <uabase/uaabstractdecoder.h>
#include <uabase/uaabstractencoder.h>
#include <uabase/uabytestring.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>
#include <uabase/uastructuredefinition.h>
#include <uabase/uastructurefield.h>
#include <uabase/uavariant.h>

class UaGenericStructureValue;
class UaGenericUnionValue;
class UaGenericOptionSetValue;

enum class UaStructureFieldDataKind
{
    Variant = 0,
    GenericValue = 1,
    GenericValueArray = 2,
    GenericUnion = 3,
    GenericUnionArray = 4,
    GenericOptionSet = 5,
    GenericOptionSetArray = 6,
    Empty = 7
};

// One field's value. Nested values are held shared and never changed in place, so a
// copy of a holder costs one atomic increment and changes never show in the source.
class UaStructureFieldData
{
public:
    UaStructureFieldData() = default;
    explicit UaStructureFieldData(const UaVariant& value);
    explicit UaStructureFieldData(const UaGenericStructureValue& value);
    explicit UaStructureFieldData(const UaGenericUnionValue& value);
    explicit UaStructureFieldData(const UaGenericOptionSetValue& value);

    UaStructureFieldDataKind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == UaStructureFieldDataKind::Empty; }
    const UaVariant& variant() const;
    UaGenericStructureValue genericStructure() const;
    UaGenericUnionValue genericUnion() const;
    UaGenericOptionSetValue genericOptionSet() const;

    bool operator==(const UaStructureFieldData& other) const;
    bool operator!=(const UaStructureFieldData& other) const { return !(*this == other); }

private:
    UaStructureFieldDataKind m_kind = UaStructureFieldDataKind::Empty;
    std::shared_ptr<const UaVariant> m_variant;
    std::shared_ptr<const UaGenericStructureValue> m_structure;
    std::shared_ptr<const UaGenericUnionValue> m_union;
    std::shared_ptr<const UaGenericOptionSetValue> m_optionSet;
};

class UaAbstractGenericValue
{
public:
    virtual ~UaAbstractGenericValue() {}
    virtual void clear() = 0;
    // Both return the first Bad status; a failed decode leaves the value empty of fields.
    virtual UaStatus decode(UaAbstractDecoder* decoder) = 0;
    virtual UaStatus encode(UaAbstractEncoder* encoder) const = 0;
    virtual UaNodeId encodingId() const = 0;

    // A binary ExtensionObject with the DefaultBinary encoding id; nothing on failure.
    UaStatus toExtensionObject(UaExtensionObject& extensionObject) const;
    // Only the binary encoding (1) has a body; others leave extensionObject cleared.
    UaStatus toExtensionObject(UaExtensionObject& extensionObject, OpcUa_ExtensionObjectEncoding encoding) const;
    UaStatus toVariant(UaVariant& variant) const;

    // Shared by the value kinds: one field by its definition.
    static UaStatus encodeField(UaAbstractEncoder* encoder, const UaStructureField& field,
                                const UaStructureFieldData& data);
    static UaStatus decodeField(UaAbstractDecoder* decoder, const UaStructureField& field,
                                UaStructureFieldData& data);
    static UaStatus decodeField(UaAbstractDecoder* decoder, const UaStructureField& field,
                                UaStructureFieldData& data, int depth);
    // Nesting allowed below a top-level value before decoding stops.
    static const int MaxDecodeDepth = 100;

protected:
    // Decodes one complete body; bytes left over are a decoding error.
    UaStatus decodeBody(const OpcUa_ByteString& body);
};

class UaGenericStructureValue : public UaAbstractGenericValue
{
public:
    UaGenericStructureValue();
    // A union definition gives a value without definition. Fields start at their
    // defaults; optional fields start unset.
    explicit UaGenericStructureValue(const UaStructureDefinition& definition);
    UaGenericStructureValue(const UaGenericStructureValue& other) = default;
    UaGenericStructureValue& operator=(const UaGenericStructureValue& other) = default;

    void clear() override;
    UaStructureDefinition definition() const;
    void setDefinition(const UaStructureDefinition& definition, bool createFields = true);

    UaStatus setField(const UaString& name, const UaVariant& value);
    UaStatus setField(int index, const UaVariant& value);
    UaStatus setField(const UaString& name, const UaGenericStructureValue& value);
    UaStatus setField(const UaString& name, const UaGenericUnionValue& value);
    UaStatus setField(const UaString& name, const UaGenericOptionSetValue& value);
    UaStatus clearField(const UaString& name);
    UaVariant value(const UaString& name, UaStatus* status = nullptr) const;
    UaVariant value(int index, UaStatus* status = nullptr) const;
    UaGenericStructureValue genericStructure(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericOptionSetValue genericOptionSet(const UaString& name, UaStatus* status = nullptr) const;
    bool isFieldSet(const UaString& name) const;
    UaStructureFieldData field(int index) const;
    OpcUa_UInt32 encodingMask() const;
    // "[" the texts of the fields joined by "," "]"; names do not appear.
    UaString toString() const;
    // One field's text: enumerant names (an unnamed mask shows its single-bit names joined
    // by "|", else the number), nested values by their own text, else the variant's text.
    static UaString fieldToString(const UaStructureField& field, const UaStructureFieldData& data);

    // Decodes a binary body (encoding 1) without copying it; other encodings and union
    // definitions decode nothing. status, when given, receives the first Bad status.
    UaGenericStructureValue(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                            const UaStructureDefinition& definition, UaStatus* status = nullptr);

    // Binary body and ExtensionObject forms; the first Bad status of the checks or decode.
    UaStatus setFromByteString(const UaByteString& body, const UaStructureDefinition& definition);
    UaStatus setFromExtensionObject(const UaExtensionObject& extensionObject,
                                    const UaStructureDefinition& definition);

    UaStatus decode(UaAbstractDecoder* decoder) override;
    UaStatus encode(UaAbstractEncoder* encoder) const override;
    UaNodeId encodingId() const override;

    bool operator==(const UaGenericStructureValue& other) const;
    bool operator!=(const UaGenericStructureValue& other) const { return !(*this == other); }

private:
    struct Data
    {
        UaStructureDefinition definition;
        std::vector<UaStructureFieldData> fields;
    };
    int indexOf(const UaString& name) const;
    Data& detachPrivate();
    UaStatus decodeAt(UaAbstractDecoder* decoder, int depth);
    UaStatus setFromBody(const OpcUa_ByteString& body, const UaStructureDefinition& definition);
    // Defaults for every field; a type already on path stays Empty, which ends recursion.
    static void createFields(Data& data, std::vector<UaStructureDefinition>& path);
    friend class UaAbstractGenericValue;
    friend class UaGenericUnionValue;
    friend class UaExtensionObject;
    std::shared_ptr<Data> d;
};

class UaGenericUnionValue : public UaAbstractGenericValue
{
public:
    UaGenericUnionValue();
    // Only a union definition is taken; any other gives a value without definition.
    explicit UaGenericUnionValue(const UaStructureDefinition& definition);

    void clear() override;
    UaStructureDefinition definition() const;
    // 0 when no field is selected, else the 1-based index of the selected field.
    int switchValue() const;
    UaStatus setValue(const UaString& name, const UaVariant& value);
    UaStatus setValue(const UaString& name, const UaGenericStructureValue& value);
    UaVariant value() const;
    UaStructureFieldData field() const;
    // "NULL" without a selected field, else "<field>: <text>".
    UaString toString() const;

    UaStatus setFromByteString(const UaByteString& body, const UaStructureDefinition& definition);

    UaStatus decode(UaAbstractDecoder* decoder) override;
    UaStatus encode(UaAbstractEncoder* encoder) const override;
    UaNodeId encodingId() const override;

    bool operator==(const UaGenericUnionValue& other) const;

private:
    struct Data
    {
        UaStructureDefinition definition;
        int switchValue = 0;
        UaStructureFieldData field;
    };
    UaStatus decodeAt(UaAbstractDecoder* decoder, int depth);
    friend class UaAbstractGenericValue;
    std::shared_ptr<Data> d;
};
