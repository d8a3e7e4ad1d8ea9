#pragma once

#include <uastack/opcua.h>

class UaDateTime;
class UaVariant;
struct UaDataValuePrivate;

// One DataValue: a value with status, timestamps and picoseconds. Copies share one
// reference-counted private; a change first gives the holder a private of its own.
class UaDataValue
{
public:
    UaDataValue();
    UaDataValue(const UaDataValue& other);
    UaDataValue(const OpcUa_DataValue& other);
    UaDataValue(const UaVariant& value, OpcUa_StatusCode statusCode, const UaDateTime& sourceTimestamp,
                const UaDateTime& serverTimestamp);
    ~UaDataValue();

    UaDataValue& operator=(const UaDataValue& other);
    void clear();

    const OpcUa_DataValue* toOpcUaDataValue() const;
    const OpcUa_Variant* value() const;
    OpcUa_StatusCode statusCode() const;
    OpcUa_DateTime sourceTimestamp() const;
    OpcUa_DateTime serverTimestamp() const;
    OpcUa_UInt16 sourcePicoseconds() const;
    OpcUa_UInt16 serverPicoseconds() const;
    bool isSourceTimestampSet() const;
    bool isServerTimestampSet() const;

    // Status becomes Good; with updateTimeStamps both timestamps get one clock reading.
    void setValue(UaVariant& value, bool detachValue, bool updateTimeStamps);
    void setValue(OpcUa_Variant& value, bool detachValue, bool updateTimeStamps);
    void setStatusCode(OpcUa_StatusCode statusCode);
    void setSourceTimestamp(OpcUa_DateTime timestamp);
    void setServerTimestamp(OpcUa_DateTime timestamp);
    void setSourcePicoseconds(OpcUa_UInt16 picoseconds);
    void setServerPicoseconds(OpcUa_UInt16 picoseconds);
    void setDataValue(UaVariant& value, bool detach, OpcUa_StatusCode statusCode, OpcUa_DateTime sourceTimestamp,
                      OpcUa_DateTime serverTimestamp);
    void setDataValue(OpcUa_Variant& value, bool detach, OpcUa_StatusCode statusCode,
                      OpcUa_DateTime sourceTimestamp, OpcUa_DateTime serverTimestamp);

    // destination is initialised, not cleared.
    void copyTo(OpcUa_DataValue* destination) const;
    OpcUa_DataValue* copy() const;
    // Takes the whole structure over; its owner must not clear it afterwards.
    void attach(const OpcUa_DataValue* source);
    // Moves the content out only when this object is the sole holder; null otherwise.
    OpcUa_DataValue* detach(OpcUa_DataValue* destination);

    bool operator==(const UaDataValue& other) const;
    bool operator!=(const UaDataValue& other) const { return !(*this == other); }

    static void copyDataValue(const OpcUa_DataValue* source, OpcUa_DataValue* destination);
    static OpcUa_DataValue* clone(const OpcUa_DataValue* source);
    static OpcUa_Boolean compare(const OpcUa_DataValue& a, const OpcUa_DataValue& b, OpcUa_Boolean compareTimestamps);
    static bool exceedsDeadband(OpcUa_Double a, OpcUa_Double b, OpcUa_Double deadband);
    // BadTypeMismatch for values outside SByte..Double; every other outcome is Good.
    static OpcUa_StatusCode checkDeadband(const UaDataValue& first, const UaDataValue& second,
                                          OpcUa_Double absoluteDeadband, OpcUa_Boolean& changed);

    // Reference count of the private (tests and diagnostics).
    OpcUa_Int32 refCount() const;

private:
    void makeOwn();
    UaDataValuePrivate* d;
};
