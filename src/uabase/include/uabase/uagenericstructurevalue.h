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

class UaDataValue;
class UaGenericStructureValue;
class UaGenericStructureArray;
class UaGenericUnionValue;
class UaGenericUnionArray;
class UaGenericOptionSetValue;
class UaGenericOptionSetArray;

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

// One field's value. Variants sit in the holder and are copied with it; nested generic
// values are shared and never changed in place, so copying one costs an atomic increment.
// Either way changes never show in the source.
class UaStructureFieldData
{
public:
    UaStructureFieldData() = default;
    UaStructureFieldData(const UaStructureFieldData& other) = default;
    UaStructureFieldData& operator=(const UaStructureFieldData& other) = default;
    // Moves leave other Empty; the variant's content moves without a copy.
    UaStructureFieldData(UaStructureFieldData&& other) noexcept;
    UaStructureFieldData& operator=(UaStructureFieldData&& other) noexcept;
    explicit UaStructureFieldData(const UaVariant& value);
    // With detach the content is taken over and value is left empty, nothing copied.
    UaStructureFieldData(UaVariant& value, bool detach);
    explicit UaStructureFieldData(const UaGenericStructureValue& value);
    explicit UaStructureFieldData(const UaGenericStructureArray& value);
    explicit UaStructureFieldData(const UaGenericUnionValue& value);
    explicit UaStructureFieldData(const UaGenericUnionArray& value);
    explicit UaStructureFieldData(const UaGenericOptionSetValue& value);
    explicit UaStructureFieldData(const UaGenericOptionSetArray& value);

    UaStructureFieldDataKind kind() const { return m_kind; }
    UaStructureFieldDataKind type() const { return m_kind; }
    bool isEmpty() const { return m_kind == UaStructureFieldDataKind::Empty; }
    void clear() { *this = UaStructureFieldData(); }

    // Each getter gives the empty value of its class for a holder of another kind.
    const UaVariant& variant() const;
    UaGenericStructureValue genericStructure() const;
    UaGenericStructureArray genericStructureArray() const;
    UaGenericUnionValue genericUnion() const;
    UaGenericUnionArray genericUnionArray() const;
    UaGenericOptionSetValue genericOptionSet() const;
    UaGenericOptionSetArray genericOptionSetArray() const;

    bool operator==(const UaStructureFieldData& other) const;
    bool operator!=(const UaStructureFieldData& other) const { return !(*this == other); }

private:
    friend class UaAbstractGenericValue;
    template <typename T> const T* held(UaStructureFieldDataKind kind) const;
    // Takes the variant's content over, leaving it empty.
    void holdVariant(UaVariant& value);
    UaStructureFieldDataKind m_kind = UaStructureFieldDataKind::Empty;
    // Variants sit in place: no allocation of its own per field.
    UaVariant m_inline;
    std::shared_ptr<const void> m_value;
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
    UaStatus setField(const UaString& name, const UaGenericStructureArray& value);
    UaStatus setField(const UaString& name, const UaGenericUnionArray& value);
    UaStatus setField(const UaString& name, const UaGenericOptionSetArray& value);
    UaStatus clearField(const UaString& name);
    UaVariant value(const UaString& name, UaStatus* status = nullptr) const;
    UaVariant value(int index, UaStatus* status = nullptr) const;
    UaGenericStructureValue genericStructure(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericOptionSetValue genericOptionSet(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericStructureArray genericStructureArray(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericUnionValue genericUnion(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericUnionArray genericUnionArray(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericOptionSetArray genericOptionSetArray(const UaString& name, UaStatus* status = nullptr) const;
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
        Data() = default;
        explicit Data(const UaStructureDefinition& definition) : definition(definition) {}
        UaStructureDefinition definition;
        std::vector<UaStructureFieldData> fields;
    };
    int indexOf(const UaString& name) const;
    Data& detachPrivate();
    UaStatus setHolder(const UaString& name, bool array, const UaStructureDefinition& definition,
                       const UaStructureFieldData& holder);
    const UaStructureFieldData* holderOf(const UaString& name, UaStructureFieldDataKind kind, UaStatus* status) const;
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
    UaStatus setValue(const UaString& name, const UaGenericStructureArray& value);
    UaStatus setValue(const UaString& name, const UaGenericUnionValue& value);
    UaStatus setValue(const UaString& name, const UaGenericUnionArray& value);
    // Option sets need the field's own option-set definition, whatever its form.
    UaStatus setValue(const UaString& name, const UaGenericOptionSetValue& value);
    UaStatus setValue(const UaString& name, const UaGenericOptionSetArray& value);
    UaVariant value() const;
    UaStructureFieldData field() const;
    // "NULL" without a selected field, else "<field>: <text>".
    UaString toString() const;

    UaStatus setFromByteString(const UaByteString& body, const UaStructureDefinition& definition);
    // A union definition, a binary body and its DefaultBinary id, else nothing changes.
    UaStatus setFromExtensionObject(const UaExtensionObject& extensionObject, const UaStructureDefinition& definition);

    UaStatus decode(UaAbstractDecoder* decoder) override;
    UaStatus encode(UaAbstractEncoder* encoder) const override;
    UaNodeId encodingId() const override;

    bool operator==(const UaGenericUnionValue& other) const;
    bool operator!=(const UaGenericUnionValue& other) const { return !(*this == other); }

private:
    struct Data
    {
        UaStructureDefinition definition;
        int switchValue = 0;
        UaStructureFieldData field;
    };
    friend class UaAbstractGenericValue;
    // Selects the first field of that name when accept(field) holds.
    template <typename Accept>
    UaStatus select(const UaString& name, Accept accept, const UaStructureFieldData& holder);
    std::shared_ptr<Data> d;
};

// Arrays of generic values of one definition. Copies share the elements until one of
// them is changed: the changing operator[] first gives its array elements of its own, so
// an array taken from a field or a copy never changes the source. Elements taken from ExtensionObjects that did not decode have no definition and
// keep their ExtensionObject, which toVariant writes back unchanged.
template <typename Value, typename Definition>
class UaGenericValueArray
{
public:
    Definition definition() const { return d->definition; }
    OpcUa_Int32 length() const { return static_cast<OpcUa_Int32>(d->elements.size()); }
    Value& operator[](OpcUa_Int32 index)
    {
        if (d.use_count() > 1)
            d = std::make_shared<Data>(*d);
        return d->elements[static_cast<size_t>(index)];
    }
    const Value& operator[](OpcUa_Int32 index) const { return d->elements[static_cast<size_t>(index)]; }
    // Keeps the definition, drops the elements.
    void clear();
    // Elements of ExtensionObjects with binary bodies; the first Bad status of the
    // conversion or of an element, the other elements still taken.
    UaStatus setFromVariant(const UaVariant& value);
    // An ExtensionObject array, one binary body per element.
    UaStatus toVariant(UaVariant& value) const;
    UaStatus toDataValue(UaDataValue& dataValue, bool updateTimeStamps) const;
    // Takes the elements as they are (decoders).
    void adopt(std::vector<Value>&& elements);

    bool operator==(const UaGenericValueArray& other) const;
    bool operator!=(const UaGenericValueArray& other) const { return !(*this == other); }

protected:
    friend class UaAbstractGenericValue;
    struct Data
    {
        Definition definition;
        std::vector<Value> elements;
        std::vector<UaExtensionObject> originals;
    };
    explicit UaGenericValueArray(const Definition& definition);
    UaStatus fillFromExtensionObjects(const UaExtensionObjectArray& objects);
    std::shared_ptr<Data> d;
};

class UaGenericStructureArray : public UaGenericValueArray<UaGenericStructureValue, UaStructureDefinition>
{
public:
    // A union definition gives an array without definition.
    explicit UaGenericStructureArray(const UaStructureDefinition& definition = UaStructureDefinition());
    UaGenericStructureArray(const UaExtensionObjectArray& objects, const UaStructureDefinition& definition,
                            UaStatus* status = nullptr);
    // A binary body of an Int32 count and the elements inline.
    UaGenericStructureArray(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                            const UaStructureDefinition& definition, UaStatus* status = nullptr);
    // n elements sharing one default value.
    void create(OpcUa_Int32 length);
};

class UaGenericUnionArray : public UaGenericValueArray<UaGenericUnionValue, UaStructureDefinition>
{
public:
    // Only a union definition is taken.
    explicit UaGenericUnionArray(const UaStructureDefinition& definition = UaStructureDefinition());
    UaGenericUnionArray(const UaExtensionObjectArray& objects, const UaStructureDefinition& definition,
                        UaStatus* status = nullptr);
    UaGenericUnionArray(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                        const UaStructureDefinition& definition, UaStatus* status = nullptr);
    void create(OpcUa_Int32 length);
};
