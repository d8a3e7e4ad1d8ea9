#pragma once

#include <uastack/opcua.h>

class UaString;

// One dimension of an index range: kind 0 unset, 1 single index (low), 2 range
// low to high inclusive.
struct UaNumericRangeDimension
{
    OpcUa_UInt32 m_low;
    OpcUa_UInt32 m_high;
    OpcUa_Int32 m_type;
};

// A parsed index range such as "2", "1:3" or "0:1,4:7": one dimension per array
// dimension, no white space, each range with low below high.
class UaNumericRange
{
public:
    UaNumericRange();
    // A text that does not parse leaves no dimensions.
    explicit UaNumericRange(const UaString& text);
    UaNumericRange(const UaNumericRange& other);
    ~UaNumericRange();
    UaNumericRange& operator=(const UaNumericRange& other);

    void clear();
    // Good, BadInvalidArgument for an empty text, BadIndexRangeInvalid for any
    // syntax or order error and for an index above 4294967295; nothing is kept then.
    OpcUa_StatusCode parse(const UaString& text);
    bool isValid() const;
    OpcUa_UInt32 dimensionCount() const { return m_count; }
    // Zeros (kind 0) for an index past the end.
    UaNumericRangeDimension dimension(OpcUa_UInt32 index) const;

private:
    bool append(const UaNumericRangeDimension& dimension);
    OpcUa_UInt32 m_count;
    UaNumericRangeDimension* m_dimensions;
};
