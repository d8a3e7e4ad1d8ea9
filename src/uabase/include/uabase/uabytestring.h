#pragma once

#include <uastack/opcua.h>

class UaDataValue;
class UaVariant;

class UaByteBuffer;
class UaString;

// ByteString value laid out exactly as OpcUa_ByteString: arrays of it are arrays of
// the stack structure. Copies are deep. Length -1 is null, 0 empty.
class UaByteString
{
public:
    UaByteString();
    UaByteString(const OpcUa_ByteString& other);
    UaByteString(const UaByteString& other);
    UaByteString(OpcUa_Int32 length, const OpcUa_Byte* data);
    UaByteString(const UaByteBuffer& buffer);
    ~UaByteString();

    UaByteString& operator=(const UaByteString& other);
    UaByteString& operator=(const OpcUa_ByteString& other);

    void clear();
    // Takes the structure over without copying its bytes; null leaves this cleared.
    void attach(const OpcUa_ByteString* other);
    // Forgets the bytes without freeing them (another owner took them).
    void detach();

    OpcUa_Int32 length() const { return m_impl.Length; }
    const OpcUa_Byte* data() const { return m_impl.Data; }
    const OpcUa_ByteString* toOpcUaByteString() const { return &m_impl; }
    OpcUa_ByteString* toOpcUaByteString() { return &m_impl; }

    void copyTo(OpcUa_ByteString* destination) const;
    static void copyOpcUaByteString(const OpcUa_ByteString& source, OpcUa_ByteString& destination);
    OpcUa_ByteString* clone() const;
    static OpcUa_ByteString* cloneOpcUaByteString(const OpcUa_ByteString* source);

    void setByteString(OpcUa_Int32 length, const OpcUa_Byte* data);
    void resize(OpcUa_Int32 length);
    void append(const UaByteString& other);
    UaByteString& operator+=(const UaByteString& other);

    bool operator==(const UaByteString& other) const;
    bool operator!=(const UaByteString& other) const { return !(*this == other); }
    // Byte order, then length; nothing depends on it beyond sorting.
    bool operator<(const UaByteString& other) const;
    bool operator>(const UaByteString& other) const { return other < *this; }

    UaString toHex(bool withSpaces) const;
    static UaByteString fromHex(const UaString& text);

    // Base64 text in a buffer from array new; the caller frees it with delete[].
    static char* encodeBase64(int length, const OpcUa_Byte* data);
    // Decodes length bytes of text (-1: up to its terminator). CR and LF between
    // groups are skipped. BadInvalidArgument leaves out unchanged.
    static OpcUa_StatusCode decodeBase64(const char* text, UaByteString& out, int length = -1);
    static int removeWhitespace(char** text);

    // Into variants and data values: a scalar of the class's type. Data values keep
    // their status and picoseconds; the UaDataValue forms set Good and one timestamp.
    void toVariant(OpcUa_Variant& variant) const;
    void toVariant(UaVariant& variant) const;
    void toDataValue(OpcUa_DataValue& dataValue, bool updateTimeStamps) const;
    void toDataValue(UaDataValue& dataValue, bool updateTimeStamps) const;
    // detach moves the content in and leaves this object empty.
    void toVariant(OpcUa_Variant& variant, bool detach);
    void toVariant(UaVariant& variant, bool detach);
    void toDataValue(OpcUa_DataValue& dataValue, bool detach, bool updateTimeStamps);
    void toDataValue(UaDataValue& dataValue, bool detach, bool updateTimeStamps);

private:
    OpcUa_ByteString m_impl;
};
