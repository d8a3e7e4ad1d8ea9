#pragma once

#include <uastack/opcua.h>

class UaDataValue;
class UaVariant;

class UaString;

// LocalizedText value laid out exactly as OpcUa_LocalizedText. Copies are deep.
class UaLocalizedText
{
public:
    UaLocalizedText();
    UaLocalizedText(const OpcUa_LocalizedText& other);
    UaLocalizedText(const UaLocalizedText& other);
    UaLocalizedText(const UaString& locale, const UaString& text);
    ~UaLocalizedText();

    UaLocalizedText& operator=(const UaLocalizedText& other);
    UaLocalizedText& operator=(const OpcUa_LocalizedText& other);

    void clear();
    void attach(const OpcUa_LocalizedText* other);
    void detach();
    const OpcUa_LocalizedText* toOpcUaLocalizedText() const { return &m_impl; }
    OpcUa_LocalizedText* toOpcUaLocalizedText() { return &m_impl; }
    void copyTo(OpcUa_LocalizedText* destination) const;
    static void copyOpcUaLocalizedText(const OpcUa_LocalizedText& source, OpcUa_LocalizedText& destination);
    OpcUa_LocalizedText* clone() const;
    static OpcUa_LocalizedText* cloneOpcUaLocalizedText(const OpcUa_LocalizedText* source);

    void setLocalizedText(const UaString& locale, const UaString& text);
    void setLocalizedText(const UaString& text);
    void setText(const UaString& text);
    void setLocale(const UaString& locale);
    UaString text() const;
    UaString locale() const;
    bool isNull() const;
    // "locale|text"
    UaString toFullString() const;
    static int compareLocale(const OpcUa_String& a, const OpcUa_String& b, bool& fullMatch, bool& languageMatch);

    bool operator==(const UaLocalizedText& other) const;
    bool operator!=(const UaLocalizedText& other) const { return !(*this == other); }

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
    OpcUa_LocalizedText m_impl;
};
