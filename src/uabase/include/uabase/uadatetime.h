#pragma once

#include <uastack/opcua.h>

#include <ctime>

class UaDataValue;
class UaVariant;

class UaString;

// Two 32-bit halves of a date-time, low first.
struct UaDateTimeHalves
{
    OpcUa_UInt32 low;
    OpcUa_UInt32 high;
};

// DateTime value: 100 ns ticks since 1601-01-01 00:00 UTC, 0 being the null time.
class UaDateTime
{
public:
    UaDateTime();
    UaDateTime(const OpcUa_DateTime& value);
    UaDateTime(const OpcUa_Int64& ticks);
    UaDateTime(const UaDateTimeHalves& halves);
    virtual ~UaDateTime();

    UaDateTime& operator=(const OpcUa_DateTime& value);
    UaDateTime& operator=(const OpcUa_Int64& ticks);
    UaDateTime& operator=(const UaDateTimeHalves& halves);
    operator UaDateTimeHalves() const;

    OpcUa_DateTime toOpcUaDateTime() const { return m_value; }
    OpcUa_Int64 toInt64() const;
    void copyTo(OpcUa_DateTime* destination) const;
    static UaDateTime now();
    bool isNull() const;

    bool operator==(const UaDateTime& other) const;
    bool operator!=(const UaDateTime& other) const { return !(*this == other); }
    bool operator<(const UaDateTime& other) const;
    bool operator>(const UaDateTime& other) const { return other < *this; }

    OpcUa_Int64 msecsTo(const UaDateTime& other) const;
    OpcUa_Int64 secsTo(const UaDateTime& other) const;
    OpcUa_Int64 daysTo(const UaDateTime& other) const;
    void addSecs(int seconds);
    void addMilliSecs(int milliseconds);
    int msec() const;

    static UaDateTime fromTime_t(time_t seconds);
    time_t toTime_t() const;

    // "YYYY-MM-DDThh:mm:ss.fffZ"; empty when the time cannot be written.
    UaString toString() const;
    UaString toDateString() const;
    UaString toTimeString() const;
    // The null time when the text does not parse.
    static UaDateTime fromString(const UaString& text);

    // Into variants and data values: a scalar of the class's type. Data values keep
    // their status and picoseconds; the UaDataValue forms set Good and one timestamp.
    void toVariant(OpcUa_Variant& variant) const;
    void toVariant(UaVariant& variant) const;
    void toDataValue(OpcUa_DataValue& dataValue, bool updateTimeStamps) const;
    void toDataValue(UaDataValue& dataValue, bool updateTimeStamps) const;

private:
    OpcUa_UInt64 ticks() const;
    void setTicks(OpcUa_UInt64 ticks);
    OpcUa_DateTime m_value;
};
