/*
 * Declares the C++ value class around one stack Variant, together with the exception of its OLE
 * conversions. All state sits in m_value, whose Datatype and ArrayType tell how the rest is to be
 * read: setters write tags and content together, queries look at the tags, and the to methods
 * check them before handing content out. Most failures come back as status codes, while the OLE
 * VARIANT conversions throw. Because the object has the layout of the stack structure, raw
 * pointers from it can go straight to stack functions, but whoever writes through them must keep
 * tags, content and ownership consistent.
 */
#pragma once

#include <uabase/uaarrays.h>
#include <uabase/uastring.h>

// The OLE VARIANT, opaque here: its callers include uabase/uavariant_ole.h.
struct tagVARIANT;

// Forward declarations are enough because these classes appear here just as references and return
// types in declarations. Code that calls such a method includes the header of the class concerned;
// even dataType() needs the complete UaNodeId at the call.
class UaByteBuffer;
class UaByteString;
class UaDataValue;
class UaDateTime;
class UaExpandedNodeId;
class UaExtensionObject;
class UaGuid;
class UaLocalizedText;
class UaNodeId;
class UaNumericRange;
class UaQualifiedName;

// Thrown only by the OLE VARIANT conversions: code 1 for every failure, 0 when a
// scalar currency value cannot be read as a Double. The message stays empty.
class UaVariantException
{
public:
    // Not explicit, so a plain number converts to this exception type. Handlers should read
    // code(), since the message carries no text.
    UaVariantException(OpcUa_Int32 code);
    UaVariantException(const UaVariantException& other);
    ~UaVariantException();
    UaVariantException& operator=(const UaVariantException& other);
    OpcUa_Int32 code() const { return m_code; }

private:
    UaString m_message;
    OpcUa_Int32 m_code;
};

// One OPC UA Variant laid out exactly as OpcUa_Variant: a pointer to the object is a
// pointer to the stack structure. Everything it points to is owned; copies are deep.
class UaVariant
{
public:
    UaVariant();
    UaVariant(const UaVariant& other);
    UaVariant(const OpcUa_Variant& other);
    // With detach the content is moved in and value is left empty, nothing freed.
    UaVariant(OpcUa_Variant& value, bool detach);
    // These one-argument constructors are not explicit, so a function that takes a const
    // UaVariant& can be called directly with a string, a node id or a number. The type of the
    // argument picks the built-in type of the result.
    UaVariant(const UaString& value);
    UaVariant(const UaNodeId& value);
    UaVariant(const UaQualifiedName& value);
    UaVariant(const UaLocalizedText& value);
    UaVariant(const UaDateTime& value);
    UaVariant(const UaGuid& value);
    UaVariant(OpcUa_SByte value);
    UaVariant(OpcUa_Int16 value);
    UaVariant(OpcUa_UInt16 value);
    UaVariant(OpcUa_Int32 value);
    UaVariant(OpcUa_UInt32 value);
    UaVariant(OpcUa_Int64 value);
    UaVariant(OpcUa_UInt64 value);
    UaVariant(OpcUa_Float value);
    UaVariant(OpcUa_Double value);
    // The constructors list no OpcUa_Byte and no OpcUa_StatusCode. Use setByte() or
    // setStatusCode() on an empty variant when the value has to carry one of these types.
    UaVariant(OpcUa_Boolean value);
    // The source is not const because a detaching call takes from it. The second parameter has no
    // default, so a byte string does not convert to a variant silently.
    UaVariant(UaByteString& value, bool detach);
    // Throws UaVariantException when the VARIANT has no counterpart.
    UaVariant(const tagVARIANT& value);
    ~UaVariant();

    UaVariant& operator=(const UaVariant& other);
    UaVariant& operator=(const OpcUa_Variant& other);
    UaVariant& operator=(const UaString& value);
    // Any plain number assigned directly ends up here, as the language prefers a numeric
    // conversion over building a temporary UaVariant. After v = 5 the argument is the Double 5.0;
    // call setInt32(5) to keep an Int32.
    UaVariant& operator=(OpcUa_Double value);
    // Throws UaVariantException; the held value then follows the reading rules.
    UaVariant& operator=(const tagVARIANT& value);

    void clear();

    // Type queries
    OpcUa_BuiltInType type() const { return static_cast<OpcUa_BuiltInType>(m_value.Datatype); }
    // Tells scalar, array and matrix apart, independently of Datatype: an Int32 and an array of
    // Int32 have the same type().
    OpcUa_Byte arrayType() const { return m_value.ArrayType; }
    // False for a matrix, which has its own test below. Code that wants to rule out everything but
    // a scalar must ask both.
    bool isArray() const { return m_value.ArrayType == OpcUa_VariantArrayType_Array; }
    bool isMatrix() const { return m_value.ArrayType == OpcUa_VariantArrayType_Matrix; }
    // Looks at the type alone. An Int32 array with no elements still has the type Int32, so it is
    // not empty in this sense although it holds nothing.
    bool isEmpty() const { return m_value.Datatype == OpcUa_Types_Null; }
    OpcUa_Int32 arraySize() const;
    OpcUa_Int32 matrixElementCount() const;
    OpcUa_Int32 dimensionCount() const;
    // Delivers unsigned lengths, while the matrix setters and matrix conversions work with
    // UaInt32Array. The result cannot be passed to setInt32Matrix() without converting it.
    void arrayDimensions(UaUInt32Array& dimensions) const;
    UaNodeId dataType() const;
    UaNodeId dataType(const UaStringArray& namespaceTable) const;
    OpcUa_ExtensionObjectEncoding encoding() const;
    UaNodeId encodingTypeId() const;

    // Raw access and ownership
    const OpcUa_Variant* toOpcUaVariant() const { return &m_value; }
    // Gives write access to the live structure. Content put in this way becomes property of the
    // variant and is released with it, so it must come from the stack's allocator, and whatever it
    // replaces has to be released first. Datatype and ArrayType must be changed along with the
    // content.
    OpcUa_Variant* toOpcUaVariant() { return &m_value; }
    // Lets the object be passed where the stack expects a const OpcUa_Variant*. The pointer refers
    // to m_value inside the object, so it ends with the object and must not be freed. It is never
    // null, which makes a test like if (variant) true even for an empty variant; use isEmpty()
    // instead.
    operator const OpcUa_Variant*() const { return &m_value; }
    void attach(const OpcUa_Variant* value);
    void detach();
    void copyTo(OpcUa_Variant* destination) const;
    OpcUa_Variant* copy() const;
    static OpcUa_Variant* clone(const OpcUa_Variant* value);
    // The static forms work on plain stack structures, for code that has no UaVariant around its
    // data.
    static void copyVariant(const OpcUa_Variant* source, OpcUa_Variant* destination);
    static OpcUa_UInt32 elementSize(OpcUa_Int32 builtInType);

    // Index ranges (uavariant_indexrange.cpp). result is untouched for an invalid
    // range and empty after any other failure; a failed write changes nothing.
    OpcUa_StatusCode readIndexRange(const UaNumericRange& range, UaVariant& result) const;
    // Both bounds of an OPC UA range count: 1:2 names the elements 1 and 2, so the source for such
    // a write has two elements. Check the result, because a refused write leaves no trace in the
    // variant.
    OpcUa_StatusCode writeIndexRange(const UaNumericRange& range, const UaVariant& source);

    // Scalar setters: each clears first.
    void setBool(OpcUa_Boolean value);
    void setBoolean(OpcUa_Boolean value) { setBool(value); }
    void setSByte(OpcUa_SByte value);
    void setByte(OpcUa_Byte value);
    void setInt16(OpcUa_Int16 value);
    void setUInt16(OpcUa_UInt16 value);
    void setInt32(OpcUa_Int32 value);
    void setUInt32(OpcUa_UInt32 value);
    void setInt64(OpcUa_Int64 value);
    void setUInt64(OpcUa_UInt64 value);
    void setFloat(OpcUa_Float value);
    void setDouble(OpcUa_Double value);
    void setString(const UaString& value);
    void setDateTime(const UaDateTime& value);
    void setGuid(const UaGuid& value);
    // A ByteString is one scalar value made of bytes. An array of Byte is a different type and is
    // set by setByteArray(), although the bytes may be the same.
    void setByteString(UaByteString& value, bool detach);
    void setXmlElement(const UaString& value);
    void setXmlElement(UaByteString& value, bool detach);
    void setNodeId(const UaNodeId& value);
    void setExpandedNodeId(const UaExpandedNodeId& value);
    // A status code is a 32-bit number like the one setUInt32() takes, and just the stored type
    // tells them apart. This is why the setters have names of their own and are not overloads of
    // one set method.
    void setStatusCode(OpcUa_StatusCode value);
    void setQualifiedName(const UaQualifiedName& value);
    void setLocalizedText(const UaLocalizedText& value);
    void setExtensionObject(UaExtensionObject& value, bool detach);
    // Moves the content when detach is set and value is its sole holder, else copies.
    void setDataValue(UaDataValue& value, bool detach);

    // Array setters: detach takes the source's element block over and leaves it empty.
    void setBoolArray(UaBooleanArray& value, bool detach = false);
    void setBooleanArray(UaBooleanArray& value, bool detach = false) { setBoolArray(value, detach); }
    // The parameter is a non-const reference even when detach is false, so a const array or a
    // temporary cannot be passed to the setters of this form.
    void setSByteArray(UaSByteArray& value, bool detach = false);
    // Bytes come in a UaByteBuffer and not in an array class like the other number types.
    void setByteArray(UaByteBuffer& value, bool detach = false);
    void setInt16Array(UaInt16Array& value, bool detach = false);
    void setUInt16Array(UaUInt16Array& value, bool detach = false);
    void setInt32Array(UaInt32Array& value, bool detach = false);
    void setUInt32Array(UaUInt32Array& value, bool detach = false);
    void setInt64Array(UaInt64Array& value, bool detach = false);
    void setUInt64Array(UaUInt64Array& value, bool detach = false);
    void setFloatArray(UaFloatArray& value, bool detach = false);
    void setDoubleArray(UaDoubleArray& value, bool detach = false);
    void setStringArray(UaStringArray& value, bool detach);
    // Serves the call with one argument and has to copy, since a const source cannot be emptied.
    // To hand the elements over without copying, call the overload above with detach set to true.
    void setStringArray(const UaStringArray& value);
    void setDateTimeArray(UaDateTimeArray& value, bool detach = false);
    void setGuidArray(UaGuidArray& value, bool detach = false);
    void setByteStringArray(UaByteStringArray& value, bool detach);
    void setByteStringArray(const UaByteStringArray& value);
    // XML elements travel in the same class as byte strings, so the choice between this method and
    // setByteStringArray() is all that decides which type the variant reports afterwards.
    void setXmlElementArray(UaByteStringArray& value, bool detach);
    void setXmlElementArray(const UaByteStringArray& value);
    void setNodeIdArray(UaNodeIdArray& value, bool detach = false);
    void setExpandedNodeIdArray(UaExpandedNodeIdArray& value, bool detach = false);
    void setStatusCodeArray(UaStatusCodeArray& value, bool detach = false);
    void setQualifiedNameArray(UaQualifiedNameArray& value, bool detach);
    void setQualifiedNameArray(const UaQualifiedNameArray& value);
    void setLocalizedTextArray(UaLocalizedTextArray& value, bool detach);
    void setLocalizedTextArray(const UaLocalizedTextArray& value);
    void setExtensionObjectArray(UaExtensionObjectArray& value, bool detach = false);
    void setDataValueArray(UaDataValues& value, bool detach);
    void setDataValueArray(const UaDataValues& value);
    void setVariantArray(UaVariantArray& value, bool detach);
    // There is no scalar counterpart: in OPC UA a Variant holds other Variants only as elements of
    // an array or a matrix.
    void setVariantArray(const UaVariantArray& value);

    // Matrix setters: BadInvalidArgument, variant unchanged, when the dimensions do
    // not fit the element count.
    OpcUa_StatusCode setBoolMatrix(UaBooleanArray& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setBooleanMatrix(UaBooleanArray& value, const UaInt32Array& dimensions, bool detach = false)
    {
        return setBoolMatrix(value, dimensions, detach);
    }
    // value is a flat list of all elements and dimensions gives the shape. The last dimension runs
    // fastest, so in a 2 by 3 matrix the element at row 1, column 2 has the flat index 1 * 3 + 2 =
    // 5.
    OpcUa_StatusCode setSByteMatrix(UaSByteArray& value, const UaInt32Array& dimensions, bool detach = false);
    // Takes a const buffer and offers no detach, so the bytes are always copied and the source
    // stays as it is.
    OpcUa_StatusCode setByteMatrix(const UaByteBuffer& value, const UaInt32Array& dimensions);
    OpcUa_StatusCode setInt16Matrix(UaInt16Array& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setUInt16Matrix(UaUInt16Array& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setInt32Matrix(UaInt32Array& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setUInt32Matrix(UaUInt32Array& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setInt64Matrix(UaInt64Array& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setUInt64Matrix(UaUInt64Array& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setFloatMatrix(UaFloatArray& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setDoubleMatrix(UaDoubleArray& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setStringMatrix(UaStringArray& value, const UaInt32Array& dimensions, bool detach);
    OpcUa_StatusCode setStringMatrix(const UaStringArray& value, const UaInt32Array& dimensions);
    OpcUa_StatusCode setDateTimeMatrix(UaDateTimeArray& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setGuidMatrix(UaGuidArray& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setByteStringMatrix(UaByteStringArray& value, const UaInt32Array& dimensions, bool detach);
    OpcUa_StatusCode setByteStringMatrix(const UaByteStringArray& value, const UaInt32Array& dimensions);
    OpcUa_StatusCode setXmlElementMatrix(UaByteStringArray& value, const UaInt32Array& dimensions, bool detach);
    OpcUa_StatusCode setXmlElementMatrix(const UaByteStringArray& value, const UaInt32Array& dimensions);
    OpcUa_StatusCode setNodeIdMatrix(UaNodeIdArray& value, const UaInt32Array& dimensions, bool detach = false);
    OpcUa_StatusCode setExpandedNodeIdMatrix(UaExpandedNodeIdArray& value, const UaInt32Array& dimensions,
                                             bool detach = false);
    OpcUa_StatusCode setStatusCodeMatrix(UaStatusCodeArray& value, const UaInt32Array& dimensions,
                                         bool detach = false);
    OpcUa_StatusCode setQualifiedNameMatrix(UaQualifiedNameArray& value, const UaInt32Array& dimensions, bool detach);
    OpcUa_StatusCode setQualifiedNameMatrix(const UaQualifiedNameArray& value, const UaInt32Array& dimensions);
    OpcUa_StatusCode setLocalizedTextMatrix(UaLocalizedTextArray& value, const UaInt32Array& dimensions, bool detach);
    OpcUa_StatusCode setLocalizedTextMatrix(const UaLocalizedTextArray& value, const UaInt32Array& dimensions);
    OpcUa_StatusCode setExtensionObjectMatrix(UaExtensionObjectArray& value, const UaInt32Array& dimensions,
                                              bool detach = false);
    OpcUa_StatusCode setDataValueMatrix(UaDataValues& value, const UaInt32Array& dimensions, bool detach);
    OpcUa_StatusCode setDataValueMatrix(const UaDataValues& value, const UaInt32Array& dimensions);
    OpcUa_StatusCode setVariantMatrix(UaVariantArray& value, const UaInt32Array& dimensions, bool detach);
    OpcUa_StatusCode setVariantMatrix(const UaVariantArray& value, const UaInt32Array& dimensions);

    // Static, so that a shape can be tested before a variant is involved. Six elements fit the
    // dimensions 2 and 3, as 2 * 3 = 6, but not 2 and 4, which would need eight.
    static OpcUa_StatusCode checkMatrixDimensions(OpcUa_Int32 elementCount, const UaInt32Array& dimensions);
    // "{a|b|c}" into its trimmed items; BadOutOfRange below 3 units, BadTypeMismatch
    // without the braces (items then empty).
    static OpcUa_StatusCode stringToStringArray(const OpcUa_String& text, UaStringArray& items);
    // A VARTYPE packs the element type and the array flag into one 16-bit number, hence the two
    // outputs: VT_R8 combined with VT_ARRAY means an array of Double. Use the outputs only after a
    // Good result.
    static OpcUa_StatusCode vartypeToBuiltInType(OpcUa_UInt16 type, OpcUa_Int32* builtInType, OpcUa_Boolean* isArray);
    // The reverse direction. It knows just array or not, because OLE keeps the number of
    // dimensions in the SAFEARRAY and not in the type number.
    static OpcUa_StatusCode builtInTypeToVartype(OpcUa_UInt32 builtInType, OpcUa_Boolean isArray, OpcUa_UInt16* type);

    // Text forms, comparison, element access
    UaString toString() const;
    UaString toFullString() const;
    // Returns a Boolean and not a three-way result like strcmp(), so it cannot be used for
    // sorting.
    static OpcUa_Boolean compare(const OpcUa_Variant& a, const OpcUa_Variant& b);
    bool operator==(const UaVariant& other) const;
    bool operator!=(const UaVariant& other) const { return !(*this == other); }
    // Scalars of one type only; false whenever the two cannot be ordered (NaN included).
    bool operator<(const UaVariant& other) const;
    // For values of different types, such as Int32 3 and Double 4.0, both this and operator< are
    // false although the two are not equal. Do not sort or key a std::map by these operators
    // unless all values are scalars of one type that can be ordered.
    bool operator>(const UaVariant& other) const;
    bool operator<=(const UaVariant& other) const;
    // Not the opposite of operator<: when one side is NaN both return false. So !(a < b) must not
    // be shortened to a >= b, whereas operator!= above really is the negation of operator==.
    bool operator>=(const UaVariant& other) const;
    // Returns a new variant and not a reference, so v[0].setInt32(5) changes a temporary and
    // leaves the array as it was. To walk through a long array, one call of the matching array
    // conversion avoids a copy for every element.
    UaVariant operator[](OpcUa_UInt32 index) const;

    // Scalar conversions: the output changes only on Good (toDateTime of the empty
    // variant stores the null time although it fails).
    OpcUa_StatusCode toBool(OpcUa_Boolean& value) const;
    OpcUa_StatusCode toSByte(OpcUa_SByte& value) const;
    OpcUa_StatusCode toByte(OpcUa_Byte& value) const;
    OpcUa_StatusCode toInt16(OpcUa_Int16& value) const;
    OpcUa_StatusCode toUInt16(OpcUa_UInt16& value) const;
    // As a failure leaves the output alone, a default can be stored in it beforehand: with n = -1,
    // a failed toInt32(n) still gives -1. Without such a default the status must be checked before
    // n is read.
    OpcUa_StatusCode toInt32(OpcUa_Int32& value) const;
    OpcUa_StatusCode toUInt32(OpcUa_UInt32& value) const;
    OpcUa_StatusCode toInt64(OpcUa_Int64& value) const;
    OpcUa_StatusCode toUInt64(OpcUa_UInt64& value) const;
    OpcUa_StatusCode toFloat(OpcUa_Float& value) const;
    OpcUa_StatusCode toDouble(OpcUa_Double& value) const;
    OpcUa_StatusCode toDateTime(UaDateTime& value) const;
    OpcUa_StatusCode toGuid(UaGuid& value) const;
    OpcUa_StatusCode toNodeId(UaNodeId& value) const;
    OpcUa_StatusCode toExpandedNodeId(UaExpandedNodeId& value) const;
    // Two status codes meet here: the return value tells whether the conversion worked, and the
    // parameter receives the code held in the variant. A Good return can therefore come with a bad
    // value.
    OpcUa_StatusCode toStatusCode(OpcUa_StatusCode& value) const;
    OpcUa_StatusCode toLocalizedText(UaLocalizedText& value) const;
    OpcUa_StatusCode toQualifiedName(UaQualifiedName& value) const;
    OpcUa_StatusCode toByteString(UaByteString& value) const;
    OpcUa_StatusCode toExtensionObject(UaExtensionObject& value) const;
    OpcUa_StatusCode toDataValue(UaDataValue& value) const;

    // Array conversions (same type only; list text for the first group).
    OpcUa_StatusCode toBoolArray(UaBooleanArray& value) const;
    OpcUa_StatusCode toByteArray(UaByteBuffer& value) const;
    OpcUa_StatusCode toSByteArray(UaSByteArray& value) const;
    OpcUa_StatusCode toInt16Array(UaInt16Array& value) const;
    OpcUa_StatusCode toUInt16Array(UaUInt16Array& value) const;
    OpcUa_StatusCode toInt32Array(UaInt32Array& value) const;
    OpcUa_StatusCode toUInt32Array(UaUInt32Array& value) const;
    OpcUa_StatusCode toInt64Array(UaInt64Array& value) const;
    OpcUa_StatusCode toUInt64Array(UaUInt64Array& value) const;
    OpcUa_StatusCode toFloatArray(UaFloatArray& value) const;
    OpcUa_StatusCode toDoubleArray(UaDoubleArray& value) const;
    OpcUa_StatusCode toDateTimeArray(UaDateTimeArray& value) const;
    OpcUa_StatusCode toGuidArray(UaGuidArray& value) const;
    OpcUa_StatusCode toStringArray(UaStringArray& value) const;
    OpcUa_StatusCode toByteStringArray(UaByteStringArray& value) const;
    // Fills the same class as toByteStringArray(), but each of the two accepts only its own
    // built-in type, so a caller who may meet both has to look at type() first.
    OpcUa_StatusCode toXmlElementArray(UaByteStringArray& value) const;
    OpcUa_StatusCode toNodeIdArray(UaNodeIdArray& value) const;
    OpcUa_StatusCode toExpandedNodeIdArray(UaExpandedNodeIdArray& value) const;
    OpcUa_StatusCode toStatusCodeArray(UaStatusCodeArray& value) const;
    OpcUa_StatusCode toQualifiedNameArray(UaQualifiedNameArray& value) const;
    OpcUa_StatusCode toLocalizedTextArray(UaLocalizedTextArray& value) const;
    OpcUa_StatusCode toExtensionObjectArray(UaExtensionObjectArray& value) const;
    OpcUa_StatusCode toDataValueArray(UaDataValues& value) const;
    OpcUa_StatusCode toVariantArray(UaVariantArray& value) const;

    // Matrix conversions: BadTypeMismatch for anything but a matrix of the type.
    OpcUa_StatusCode toBoolMatrix(UaBooleanArray& value, UaInt32Array& dimensions) const;
    // The elements come back as a flat list and the shape separately, in the same form the matrix
    // setters take. A matrix can so be read, changed and passed back to setSByteMatrix(). An
    // ordinary array is refused here even though it could be seen as having one dimension.
    OpcUa_StatusCode toSByteMatrix(UaSByteArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toByteMatrix(UaByteBuffer& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toInt16Matrix(UaInt16Array& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toUInt16Matrix(UaUInt16Array& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toInt32Matrix(UaInt32Array& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toUInt32Matrix(UaUInt32Array& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toInt64Matrix(UaInt64Array& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toUInt64Matrix(UaUInt64Array& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toFloatMatrix(UaFloatArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toDoubleMatrix(UaDoubleArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toStringMatrix(UaStringArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toDateTimeMatrix(UaDateTimeArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toGuidMatrix(UaGuidArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toByteStringMatrix(UaByteStringArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toXmlElementMatrix(UaByteStringArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toNodeIdMatrix(UaNodeIdArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toExpandedNodeIdMatrix(UaExpandedNodeIdArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toStatusCodeMatrix(UaStatusCodeArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toQualifiedNameMatrix(UaQualifiedNameArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toLocalizedTextMatrix(UaLocalizedTextArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toExtensionObjectMatrix(UaExtensionObjectArray& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toDataValueMatrix(UaDataValues& value, UaInt32Array& dimensions) const;
    OpcUa_StatusCode toVariantMatrix(UaVariantArray& value, UaInt32Array& dimensions) const;

    // Converts in place; on failure the variant is unchanged.
    OpcUa_StatusCode changeType(OpcUa_BuiltInType type, bool toArray);
    // Both arguments are non-const and can be converted in place, so pass copies when the original
    // types are still needed.
    static void promoteToCommonType(UaVariant& first, UaVariant& second, bool always);

    // A new VARIANT the caller clears; throws UaVariantException.
    tagVARIANT toWindowsVariant() const;

private:
    // Shared by the typed array setters. A fixes the C++ element type, and builtInType the type
    // stored in the variant; the second cannot be derived from the first, because
    // UaByteStringArray serves both ByteString and XmlElement.
    template <typename A>
    void setArray(A& value, bool detach, OpcUa_Byte builtInType);
    // The shape has to be checked before the old content is released, or a refused call could not
    // leave the variant unchanged as the public setters promise.
    template <typename A>
    OpcUa_StatusCode setMatrix(A& value, const UaInt32Array& dimensions, bool detach, OpcUa_Byte builtInType);
    // The stored type must equal builtInType, since the elements are taken over as they are and
    // not converted one by one.
    template <typename A>
    OpcUa_StatusCode toArray(A& value, OpcUa_Byte builtInType) const;
    // For the element types that can also be read from list text such as {1|2|3}, which would give
    // three elements.
    template <typename A>
    OpcUa_StatusCode toListArray(A& value, OpcUa_Byte builtInType) const;
    template <typename A>
    OpcUa_StatusCode toMatrix(A& value, UaInt32Array& dimensions, OpcUa_Byte builtInType) const;
    // Like the whole of changeType(), this needs the new value to be complete before the old one
    // goes, so that a failure half way leaves the variant as it was.
    OpcUa_StatusCode changeScalar(OpcUa_BuiltInType type);
    OpcUa_StatusCode changeStringArray(OpcUa_BuiltInType type);
    // Has no return value, so a VARIANT that cannot be read is reported by the exception alone.
    void readWindowsVariant(const tagVARIANT& value);

    // Must stay the only data member, and the class must stay without virtual methods. Either
    // change would add bytes or move this structure away from the start of the object, and every
    // place that treats a UaVariant pointer, or an array of them, as OpcUa_Variant would then read
    // wrong memory.
    OpcUa_Variant m_value;
};
