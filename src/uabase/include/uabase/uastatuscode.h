#pragma once

#include <uastack/opcua.h>

#include <uabase/uahresult.h>

#include <cstddef>

class UaDataValue;
class UaVariant;

class UaString;
struct _OpcUa_RequestHeader;
struct _OpcUa_ResponseHeader;

// One entry of the process-wide status-code name table (generated, sorted by code).
struct UaStatusCodeName
{
    OpcUa_UInt32 code;
    const char* name;
};

// A bare 32-bit status code with its symbolic name for display.
class UaStatusCode
{
public:
    UaStatusCode() : m_statusCode(0) {}
    UaStatusCode(OpcUa_StatusCode code) : m_statusCode(code) {}
    UaStatusCode(const UaStatusCode& other) : m_statusCode(other.m_statusCode) {}
    ~UaStatusCode() {}

    UaStatusCode& operator=(OpcUa_StatusCode code)
    {
        m_statusCode = code;
        return *this;
    }
    UaStatusCode& operator=(const UaStatusCode& other)
    {
        m_statusCode = other.m_statusCode;
        return *this;
    }

    bool operator==(OpcUa_StatusCode code) const { return m_statusCode == code; }
    bool operator!=(OpcUa_StatusCode code) const { return m_statusCode != code; }
    bool operator==(const UaStatusCode& other) const { return m_statusCode == other.m_statusCode; }
    bool operator!=(const UaStatusCode& other) const { return m_statusCode != other.m_statusCode; }

    OpcUa_StatusCode statusCode() const { return m_statusCode; }
    bool isGood() const { return (m_statusCode & 0xC0000000u) == 0; }
    bool isNotGood() const { return (m_statusCode & 0xC0000000u) != 0; }
    bool isBad() const { return (m_statusCode & 0x80000000u) != 0; }
    bool isNotBad() const { return (m_statusCode & 0x80000000u) == 0; }
    bool isUncertain() const { return (m_statusCode & 0xC0000000u) == 0x40000000u; }

    // The name of the upper half, with the whole code appended when info bits are set;
    // codes without a name print as "0x%08x".
    UaString toString() const;
    static UaString toString(OpcUa_StatusCode code);

    void fillResponseHeader(const _OpcUa_RequestHeader* request, _OpcUa_ResponseHeader* response) const;

    static OpcUa_StatusCode fromHResult(HRESULT result);
    static OpcUa_StatusCode fromDaQuality(OpcUa_UInt32 quality);
    static OpcUa_StatusCode fromHdaQuality(OpcUa_UInt32 quality);
    static OpcUa_StatusCode fromHResultAndQuality(HRESULT result, OpcUa_UInt32 quality);
    static void toHResultAndQuality(OpcUa_StatusCode code, HRESULT* result, OpcUa_UInt16* quality,
                                    OpcUa_Boolean uncertainAsQuality);

    // The generated name table: sorted by code, lookups take no lock.
    static const UaStatusCodeName* nameTable(size_t* count);

    // Into variants and data values: a scalar of the class's type. Data values keep
    // their status and picoseconds; the UaDataValue forms set Good and one timestamp.
    void toVariant(OpcUa_Variant& variant) const;
    void toVariant(UaVariant& variant) const;
    void toDataValue(OpcUa_DataValue& dataValue, bool updateTimeStamps) const;
    void toDataValue(UaDataValue& dataValue, bool updateTimeStamps) const;

protected:
    OpcUa_StatusCode m_statusCode;
};
