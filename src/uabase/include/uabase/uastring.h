#pragma once

#include <uabase/uautf8char.h>
#include <uabase/uabytebuffer.h>

class UaDataValue;
class UaVariant;

class UaByteString;
struct UaStringPrivate;

// UTF-8 text in the stack's string structure. Copies share one reference-counted
// private; text is never changed in place, every change builds a new private.
class UaString
{
public:
    UaString();
    UaString(const char* utf8);
    UaString(const OpcUa_String* other);
    UaString(const UaString& other);
    // UTF-16 in machine order, zero-terminated. An unpaired surrogate becomes '?'.
    UaString(const char16_t* utf16);
    UaString(const UaByteString& bytes);
    ~UaString();

    UaString& operator=(const UaString& other);
    // Takes over the text buffer of a stack string without copying; its owner must
    // not clear it afterwards.
    UaString& operator=(const OpcUa_String* other);

    int size() const;
    int length() const;
    bool isEmpty() const;
    bool isNull() const;
    const char* toUtf8() const;
    const OpcUa_String* toOpcUaString() const;

    void copyTo(OpcUa_String* destination) const;
    static void copyOpcUaString(const OpcUa_String& source, OpcUa_String& destination);
    OpcUa_String* clone() const;
    static OpcUa_String* cloneOpcUaString(const OpcUa_String* source);
    // Moves the text out when this object is its only holder; null when shared.
    OpcUa_String* detach(OpcUa_String* destination);

    bool operator==(const UaString& other) const;
    bool operator!=(const UaString& other) const { return !(*this == other); }
    // Shorter strings first, then byte order: the order of every map keyed by UaString.
    bool operator<(const UaString& other) const;

    UaUtf8Char at(int index) const;
    int find(const UaUtf8Char& c) const;
    // from and the result are character indexes.
    int find(const UaUtf8Char& c, int from) const;

    UaString& operator+=(const UaString& other);
    UaString operator+(const UaString& other) const;

    UaString arg(const UaString& a, int fieldWidth = 0, const UaUtf8Char& fillChar = UaUtf8Char(' ')) const;
    UaString arg(OpcUa_Int32 a, int fieldWidth = 0, int base = 10, const UaUtf8Char& fillChar = UaUtf8Char(' ')) const;
    UaString arg(OpcUa_UInt32 a, int fieldWidth = 0, int base = 10, const UaUtf8Char& fillChar = UaUtf8Char(' ')) const;
    // The two middle arguments have no effect; the number is written as "%f" does.
    UaString arg(OpcUa_Double a, int fieldWidth = 0, int format = 0, int precision = -1,
                 const UaUtf8Char& fillChar = UaUtf8Char(' ')) const;

    bool like(const UaString& pattern) const;
    static bool checkLikePattern(const UaString& pattern);

    // UTF-16 code units in machine order plus one zero unit. Ill-formed UTF-8 gives '?'.
    UaByteBuffer toUtf16() const;
    UaByteBuffer toLocal8Bit() const;
    static UaString fromLocal8Bit(const char* text);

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
    explicit UaString(UaStringPrivate* p) : d(p) {}
    UaString substitute(const char* text, int textSize, int fieldWidth, const UaUtf8Char& fillChar) const;
    UaStringPrivate* d;
};
