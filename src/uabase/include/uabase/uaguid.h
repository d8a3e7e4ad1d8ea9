#pragma once

#include <uastack/opcua.h>

class UaDataValue;
class UaVariant;

class UaString;

// Guid value laid out exactly as OpcUa_Guid.
class UaGuid
{
public:
    UaGuid();
    UaGuid(const OpcUa_Guid& other);
    UaGuid(const UaGuid& other);
    ~UaGuid();

    UaGuid& operator=(const UaGuid& other);
    UaGuid& operator=(const OpcUa_Guid& other);

    void clear();
    bool isNull() const;
    const OpcUa_Guid* toOpcUaGuid() const { return &m_impl; }
    OpcUa_Guid* toOpcUaGuid() { return &m_impl; }
    void copyTo(OpcUa_Guid* destination) const;
    static void copyOpcUaGuid(const OpcUa_Guid& source, OpcUa_Guid& destination);
    OpcUa_Guid* clone() const;
    static OpcUa_Guid* cloneOpcUaGuid(const OpcUa_Guid* source);

    static UaGuid create();
    UaString toString() const;
    // Sets the null GUID first; the status is the parser's.
    OpcUa_StatusCode fromString(const UaString& text);

    bool operator==(const UaGuid& other) const;
    bool operator!=(const UaGuid& other) const { return !(*this == other); }
    // The 16 bytes in memory order, unsigned.
    bool operator<=(const UaGuid& other) const;
    bool operator>=(const UaGuid& other) const;

    // Into variants and data values: a scalar of the class's type. Data values keep
    // their status and picoseconds; the UaDataValue forms set Good and one timestamp.
    void toVariant(OpcUa_Variant& variant) const;
    void toVariant(UaVariant& variant) const;
    void toDataValue(OpcUa_DataValue& dataValue, bool updateTimeStamps) const;
    void toDataValue(UaDataValue& dataValue, bool updateTimeStamps) const;

private:
    OpcUa_Guid m_impl;
};
