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

class UaBinaryDecoder;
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

// One field's value, held in place: no allocation of its own per field. Variants are
// copied with the holder; nested generic values share their data, which is never changed
// in place, so copying one costs an atomic increment. Changes never show in the source.
class UaStructureFieldData
{
public:
    UaStructureFieldData() = default;
    ~UaStructureFieldData();
    UaStructureFieldData(const UaStructureFieldData& other);
    UaStructureFieldData& operator=(const UaStructureFieldData& other);
    // Moves leave other Empty; a variant's content moves without a copy.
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

    // Each setter installs a holder of its own, so handles sharing the old one keep their
    // value. setVariant takes the content over and leaves value empty.
    void setVariant(UaVariant& value) { *this = UaStructureFieldData(value, true); }
    void setGenericStructure(const UaGenericStructureValue& value) { *this = UaStructureFieldData(value); }
    void setGenericStructureArray(const UaGenericStructureArray& value) { *this = UaStructureFieldData(value); }
    void setGenericUnion(const UaGenericUnionValue& value) { *this = UaStructureFieldData(value); }
    void setGenericUnionArray(const UaGenericUnionArray& value) { *this = UaStructureFieldData(value); }
    void setGenericOptionSet(const UaGenericOptionSetValue& value) { *this = UaStructureFieldData(value); }
    void setGenericOptionSetArray(const UaGenericOptionSetArray& value) { *this = UaStructureFieldData(value); }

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

    // Read access to a held variant, in place or not; defined where it is used.
    class VariantView;

private:
    friend class UaAbstractGenericValue;
    template <typename T> const T* held(UaStructureFieldDataKind kind) const;
    void destroy();
    // Takes a read variant's content over; raw is left empty.
    void takeVariant(OpcUa_Variant& raw);
    void copyFrom(const UaStructureFieldData& other);
    void moveFrom(UaStructureFieldData& other);
    // Reads a scalar of a fixed-size type (Guid, NodeId, QualifiedName, LocalizedText)
    // straight into the storage: no block of its own. Only decoding makes such holders, and
    // only inside a value; copies and moves turn them into plain variants.
    OpcUa_StatusCode decodeInPlace(UaBinaryDecoder& decoder, OpcUa_Byte type);
    // The held variant without a copy: for an in-place scalar it points into the storage.
    OpcUa_Variant rawVariant() const;
    // For an in-place scalar: sets the type, the rank and the pointer of raw, nothing else.
    void inPlaceView(OpcUa_Variant& raw) const;
    UaStructureFieldDataKind m_kind = UaStructureFieldDataKind::Empty;
    // The built-in type of an in-place scalar (kind Variant), else 0.
    OpcUa_Byte m_inPlace = 0;
    // An object of the class the kind names (UaVariant, a generic value or array), or the
    // in-place scalar.
    alignas(8) unsigned char m_storage[32];
};

// A fixed number of field holders, each Empty until set.
class UaStructureFieldDataArray
{
public:
    UaStructureFieldDataArray() = default;
    explicit UaStructureFieldDataArray(OpcUa_Int32 length) { create(length); }
    // length Empty holders in place of the old ones.
    void create(OpcUa_Int32 length) { m_holders.assign(length > 0 ? static_cast<size_t>(length) : 0, UaStructureFieldData()); }
    void clear() { m_holders.clear(); }
    OpcUa_Int32 length() const { return static_cast<OpcUa_Int32>(m_holders.size()); }
    // No bounds test: callers keep index below length().
    UaStructureFieldData& operator[](OpcUa_Int32 index) { return m_holders[static_cast<size_t>(index)]; }
    const UaStructureFieldData& operator[](OpcUa_Int32 index) const { return m_holders[static_cast<size_t>(index)]; }

private:
    std::vector<UaStructureFieldData> m_holders;
};

class UaAbstractGenericValue
{
public:
    virtual ~UaAbstractGenericValue() {}
    virtual void clear() = 0;
    // A scalar ExtensionObject: with the binary encoding (1) it carries the encoded body;
    // any other encoding gives one without body and BadNotSupported. An encode failure
    // leaves variant empty and gives its status.
    virtual UaStatus toVariant(OpcUa_Variant& variant, OpcUa_ExtensionObjectEncoding encoding) const;
    virtual UaStatus toVariant(UaVariant& variant, OpcUa_ExtensionObjectEncoding encoding) const;
    // Both return the first Bad status; a failed decode leaves the value empty of fields.
    virtual UaStatus decode(UaAbstractDecoder* decoder) = 0;
    virtual UaStatus encode(UaAbstractEncoder* encoder) const = 0;
    virtual UaNodeId encodingId() const = 0;

    // A binary ExtensionObject with the DefaultBinary encoding id; nothing on failure.
    UaStatus toExtensionObject(UaExtensionObject& extensionObject) const;
    // Only the binary encoding (1) has a body; others leave extensionObject cleared.
    UaStatus toExtensionObject(UaExtensionObject& extensionObject, OpcUa_ExtensionObjectEncoding encoding) const;
    UaStatus toExtensionObject(OpcUa_ExtensionObject& extensionObject, OpcUa_ExtensionObjectEncoding encoding) const;
    // The binary form.
    UaStatus toVariant(UaVariant& variant) const { return toVariant(variant, OpcUa_ExtensionObjectEncoding_Binary); }
    // The toVariant result as the data value's value; a failure leaves dataValue as it was.
    UaStatus toDataValue(UaDataValue& dataValue, bool updateTimeStamps,
                         OpcUa_ExtensionObjectEncoding encoding = OpcUa_ExtensionObjectEncoding_Binary) const;
    UaStatus toDataValue(OpcUa_DataValue& dataValue, bool updateTimeStamps,
                         OpcUa_ExtensionObjectEncoding encoding = OpcUa_ExtensionObjectEncoding_Binary) const;

    // Shared by the value kinds: one field by its definition.
    static UaStatus encodeField(UaAbstractEncoder* encoder, const UaStructureField& field,
                                const UaStructureFieldData& data);
    static UaStatus decodeField(UaAbstractDecoder* decoder, const UaStructureField& field,
                                UaStructureFieldData& data);

protected:
    // Decodes one complete body; bytes left over are a decoding error.
    UaStatus decodeBody(const OpcUa_ByteString& body);
    // encodeField and decodeField without a status object per field.
    static OpcUa_StatusCode encodeFieldCode(UaAbstractEncoder* encoder, const UaStructureField& field,
                                            const UaStructureFieldData& data);
    static OpcUa_StatusCode decodeFieldCode(UaAbstractDecoder* decoder, const UaStructureField& field,
                                            UaStructureFieldData& data);
    // Starts loading a value's data, or with fields the holders of its fields (its data
    // loaded), before its encode: an array's encode asks two and one element ahead.
    static void prefetchForEncode(const UaGenericStructureValue& value, bool fields);
    // The fields of one structure value in order, an optional one only where its mask
    // bit is set; the first Bad status ends the walk.
    static OpcUa_StatusCode encodeFields(UaAbstractEncoder* encoder, const std::vector<UaStructureField>& fields,
                                         const UaStructureFieldData* data, OpcUa_UInt32 mask);
};

// Structures and unions: values of a structure definition.
class UaAbstractGenericStructureValue : public UaAbstractGenericValue
{
public:
    virtual UaStructureDefinition definition() const = 0;
    // The DefaultBinary encoding id of the definition.
    UaNodeId encodingId() const override { return definition().binaryEncodingId(); }
};

class UaGenericStructureValue : public UaAbstractGenericStructureValue
{
public:
    UaGenericStructureValue();
    // A union definition gives a value without definition. Fields start at their
    // defaults; optional fields start unset.
    explicit UaGenericStructureValue(const UaStructureDefinition& definition);
    UaGenericStructureValue(const UaGenericStructureValue& other) = default;
    UaGenericStructureValue& operator=(const UaGenericStructureValue& other) = default;

    // Takes the ExtensionObject's binary body when checkExtensionObject passes, else the
    // value stays empty; status, when given, receives the check's or the decode's.
    UaGenericStructureValue(const UaExtensionObject& extensionObject, const UaStructureDefinition& definition,
                            UaStatus* status = nullptr);

    void clear() override;
    UaStructureDefinition definition() const override;
    void setDefinition(const UaStructureDefinition& definition, bool createFields = true);

    // Field access by name (the first field of that name) or by index. A variant must fit
    // the field (isValidFieldValue), else BadTypeMismatch; ExtensionObjects of nested
    // types are decoded into nested values and a failed decode is refused with its status.
    // With detach the variant's content is taken over and the variant left empty.
    UaStatus setField(const UaString& name, const UaVariant& value);
    UaStatus setField(int index, const UaVariant& value);
    UaStatus setField(const UaString& name, UaVariant& value, bool detach);
    UaStatus setField(int index, UaVariant& value, bool detach);
    // Nested values must carry the field's own definition.
    UaStatus setField(const UaString& name, const UaGenericStructureValue& value);
    UaStatus setField(const UaString& name, const UaGenericUnionValue& value);
    UaStatus setField(const UaString& name, const UaGenericOptionSetValue& value);
    UaStatus setField(const UaString& name, const UaGenericStructureArray& value);
    UaStatus setField(const UaString& name, const UaGenericUnionArray& value);
    UaStatus setField(const UaString& name, const UaGenericOptionSetArray& value);
    UaStatus setField(int index, const UaGenericStructureValue& value);
    UaStatus setField(int index, const UaGenericUnionValue& value);
    UaStatus setField(int index, const UaGenericOptionSetValue& value);
    UaStatus setField(int index, const UaGenericStructureArray& value);
    UaStatus setField(int index, const UaGenericUnionArray& value);
    UaStatus setField(int index, const UaGenericOptionSetArray& value);
    // Optional fields only.
    UaStatus clearField(const UaString& name);
    UaStatus clearField(int index);
    UaVariant value(const UaString& name, UaStatus* status = nullptr) const;
    UaVariant value(int index, UaStatus* status = nullptr) const;
    // BadNoData for an unset optional field, BadTypeMismatch for a holder of another kind.
    UaGenericStructureValue genericStructure(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericOptionSetValue genericOptionSet(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericStructureArray genericStructureArray(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericUnionValue genericUnion(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericUnionArray genericUnionArray(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericOptionSetArray genericOptionSetArray(const UaString& name, UaStatus* status = nullptr) const;
    UaGenericStructureValue genericStructure(int index, UaStatus* status = nullptr) const;
    UaGenericOptionSetValue genericOptionSet(int index, UaStatus* status = nullptr) const;
    UaGenericStructureArray genericStructureArray(int index, UaStatus* status = nullptr) const;
    UaGenericUnionValue genericUnion(int index, UaStatus* status = nullptr) const;
    UaGenericUnionArray genericUnionArray(int index, UaStatus* status = nullptr) const;
    UaGenericOptionSetArray genericOptionSetArray(int index, UaStatus* status = nullptr) const;
    bool isFieldSet(const UaString& name) const;
    bool isFieldSet(int index) const;
    // Empty with BadInvalidArgument for an index outside the fields.
    UaStructureFieldDataKind fieldValueKind(int index, UaStatus* status = nullptr) const;
    UaStructureFieldData field(int index) const;
    OpcUa_UInt32 encodingMask() const;
    // "[" the texts of the fields joined by "," "]"; names do not appear.
    UaString toString() const;
    // One field's text: enumerant names (an unnamed mask shows its single-bit names joined
    // by "|", else the number), nested values by their own text, else the variant's text.
    static UaString fieldToString(const UaStructureField& field, const UaStructureFieldData& data);
    // The value a new field starts with: zero, false, null or empty of the field's type, the
    // lowest enumerant, or for a nested type the binary ExtensionObject of its default.
    static UaVariant defaultFieldValue(const UaStructureField& field);
    // Does the variant fit the field? Option sets must convert, ExtensionObjects of nested
    // types must carry the field type's DefaultBinary id, others the field's type and rank.
    static bool isValidFieldValue(const UaStructureField& field, const UaVariant& value);
    // Stores a fitting variant into data: option sets converted, ExtensionObjects of nested
    // types decoded (their content taken from value), others taken over as they are. A failed
    // conversion gives its status and changes neither data nor value.
    static UaStatus setFieldFromVariant(const UaStructureField& field, UaVariant& value, UaStructureFieldData& data);

    // Decodes a binary body (encoding 1) without copying it; other encodings and union
    // definitions decode nothing. status, when given, receives the first Bad status.
    UaGenericStructureValue(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                            const UaStructureDefinition& definition, UaStatus* status = nullptr);

    // Binary body and ExtensionObject forms; the first Bad status of the checks or decode.
    UaStatus setFromByteString(const UaByteString& body, const UaStructureDefinition& definition);
    // Another encoding than binary takes the definition only and gives BadNotSupported.
    UaStatus setFromByteString(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                               const UaStructureDefinition& definition);
    UaStatus setFromExtensionObject(const UaExtensionObject& extensionObject,
                                    const UaStructureDefinition& definition);
    // In this order: a union definition BadInvalidArgument, a body that is not binary
    // BadNotSupported, another TypeId than the DefaultBinary id BadTypeMismatch.
    static UaStatus checkExtensionObject(const UaExtensionObject& extensionObject,
                                         const UaStructureDefinition& definition);

    UaStatus decode(UaAbstractDecoder* decoder) override;
    UaStatus encode(UaAbstractEncoder* encoder) const override;

    bool operator==(const UaGenericStructureValue& other) const;
    bool operator!=(const UaGenericStructureValue& other) const { return !(*this == other); }

private:
    // The definition and the fields, in one allocation where the field count is known.
    struct Data;
    // Only this class can make a Key: the public constructor below lets a vector build
    // values in place without opening it to anyone else.
    struct Key
    {
        explicit Key() = default;
    };

public:
    UaGenericStructureValue(std::shared_ptr<Data>&& data, Key) : d(std::move(data)) {}

private:
    explicit UaGenericStructureValue(std::shared_ptr<Data> data) : d(std::move(data)) {}
    // A value without fields, ready to decode into with room for the definition's fields.
    static UaGenericStructureValue forDecoding(const UaStructureDefinition& definition);
    // Adds such values to values, up to count of them, and says how many: the data of a few
    // neighbours share one allocation, freed with the last of them.
    static size_t addForDecoding(const UaStructureDefinition& definition, size_t count,
                                 std::vector<UaGenericStructureValue>& values);
    static std::shared_ptr<Data> makeData(const UaStructureDefinition& definition, size_t capacity);
    static std::shared_ptr<Data> copyData(const Data& other);
    int indexOf(const UaString& name) const;
    bool isIndex(int index) const;
    Data& detachPrivate();
    UaStatus setHolder(int index, bool array, const UaStructureDefinition& definition,
                       const UaStructureFieldData& holder);
    const UaStructureFieldData* holderOf(int index, UaStructureFieldDataKind kind, UaStatus* status) const;
    UaStatus setFromBody(const OpcUa_ByteString& body, const UaStructureDefinition& definition);
    // Defaults for every field; a type already on path stays Empty, which ends recursion.
    static void createFields(Data& data, std::vector<UaStructureDefinition>& path);
    friend class UaAbstractGenericValue;
    friend class UaGenericUnionValue;
    friend class UaExtensionObject;
    friend class UaBinaryDecoder;
    friend class UaBinaryEncoder;
    std::shared_ptr<Data> d;
};

class UaGenericUnionValue : public UaAbstractGenericStructureValue
{
public:
    UaGenericUnionValue();
    // Only a union definition is taken; any other gives a value without definition.
    explicit UaGenericUnionValue(const UaStructureDefinition& definition);
    // Decoded when checkExtensionObject passes, else a value without definition; status,
    // when given, receives the check's or the decode's.
    UaGenericUnionValue(const UaExtensionObject& extensionObject, const UaStructureDefinition& definition,
                        UaStatus* status = nullptr);
    // A binary body of a union definition; other encodings keep the definition only.
    UaGenericUnionValue(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                        const UaStructureDefinition& definition, UaStatus* status = nullptr);

    void clear() override;
    UaStructureDefinition definition() const override;
    // 0 when no field is selected, else the 1-based index of the selected field.
    int switchValue() const;
    // Selecting by name takes the first field of that name; by index, 1 is the first field
    // and 0 clears the selection whatever value is given. A value that does not fit the
    // field gives BadTypeMismatch and changes nothing.
    UaStatus setValue(const UaString& name, const UaVariant& value);
    UaStatus setValue(const UaString& name, UaVariant& value, bool detach);
    UaStatus setValue(const UaString& name, const UaGenericStructureValue& value);
    UaStatus setValue(const UaString& name, const UaGenericStructureArray& value);
    UaStatus setValue(const UaString& name, const UaGenericUnionValue& value);
    UaStatus setValue(const UaString& name, const UaGenericUnionArray& value);
    // Option sets need the field's own option-set definition, whatever its form.
    UaStatus setValue(const UaString& name, const UaGenericOptionSetValue& value);
    UaStatus setValue(const UaString& name, const UaGenericOptionSetArray& value);
    UaStatus setValue(int index, const UaVariant& value);
    UaStatus setValue(int index, UaVariant& value, bool detach);
    UaStatus setValue(int index, const UaGenericStructureValue& value);
    UaStatus setValue(int index, const UaGenericStructureArray& value);
    UaStatus setValue(int index, const UaGenericUnionValue& value);
    UaStatus setValue(int index, const UaGenericUnionArray& value);
    UaStatus setValue(int index, const UaGenericOptionSetValue& value);
    UaStatus setValue(int index, const UaGenericOptionSetArray& value);
    UaVariant value() const;
    // The selected field's definition; an empty field without selection.
    UaStructureField field() const;
    // The selected field's nested value: Good for a holder of that kind, else
    // BadTypeMismatch and the empty value of the class.
    UaGenericStructureValue genericStructure(UaStatus* status = nullptr) const;
    UaGenericStructureArray genericStructureArray(UaStatus* status = nullptr) const;
    UaGenericUnionValue genericUnion(UaStatus* status = nullptr) const;
    UaGenericUnionArray genericUnionArray(UaStatus* status = nullptr) const;
    UaGenericOptionSetValue genericOptionSet(UaStatus* status = nullptr) const;
    UaGenericOptionSetArray genericOptionSetArray(UaStatus* status = nullptr) const;
    // "NULL" without a selected field, else "<field>: <text>".
    UaString toString() const;

    UaStatus setFromByteString(const UaByteString& body, const UaStructureDefinition& definition);
    // Another encoding than binary takes the definition only and gives BadNotSupported.
    UaStatus setFromByteString(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                               const UaStructureDefinition& definition);
    // A union definition, a binary body and its DefaultBinary id, else nothing changes.
    UaStatus setFromExtensionObject(const UaExtensionObject& extensionObject, const UaStructureDefinition& definition);
    // In this order: not a union BadInvalidArgument, a body that is not binary
    // BadNotSupported, another TypeId than the DefaultBinary id BadTypeMismatch.
    static UaStatus checkExtensionObject(const UaExtensionObject& extensionObject,
                                         const UaStructureDefinition& definition);
    // Takes the definition and decodes the binary body, without the checks above.
    UaStatus decodeExtensionObject(const UaExtensionObject& extensionObject, const UaStructureDefinition& definition);

    UaStatus decode(UaAbstractDecoder* decoder) override;
    UaStatus encode(UaAbstractEncoder* encoder) const override;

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
    // The 1-based position of the first field of that name, 0 when none.
    int positionOf(const UaString& name) const;
    // Selects the field at the 1-based position when accept(field) holds.
    template <typename Accept>
    UaStatus select(int position, Accept accept, const UaStructureFieldData& holder);
    UaStatus selectVariant(int position, UaVariant& value, bool detach);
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
    friend class UaBinaryDecoder;
    struct Data
    {
        Data() = default;
        explicit Data(const Definition& definition) : definition(definition) {}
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
