/*
 * Parses index range text such as "1:3,5" into an array of dimensions, one per comma-separated
 * part, and owns that array. A state machine reads the text one byte at a time, and append() grows
 * the array by one entry whenever a part is complete. The array comes from the stack's allocator
 * and must be grown and freed through it. A failed parse leaves the range empty, never half
 * filled.
 */
#include <uabase/uanumericrange.h>

#include <uabase/uastring.h>

#include <cstring>

namespace {

// Text may end only in one of the Read states; an Expect state still needs a digit.
enum State { ExpectLow, ReadLow, ExpectHigh, ReadHigh };

const OpcUa_Int32 kSingle = 1;
const OpcUa_Int32 kRange = 2;

// value * 10 + digit, false past 32 bits.
bool addDigit(OpcUa_UInt32& value, char16_t digit)
{
    // The 64-bit step cannot overflow: 4294967295 is accepted, 4294967296 is refused, and value
    // stays unchanged on refusal. The caller must have checked the digit with isDigit.
    const OpcUa_UInt64 next = static_cast<OpcUa_UInt64>(value) * 10 + static_cast<OpcUa_UInt32>(digit - u'0');
    if (next > 0xFFFFFFFFULL)
        return false;
    value = static_cast<OpcUa_UInt32>(next);
    return true;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

UaNumericRange::UaNumericRange() : m_count(0), m_dimensions(nullptr) {}

UaNumericRange::UaNumericRange(const UaString& text) : m_count(0), m_dimensions(nullptr)
{
    parse(text);
}

// The members are set first because the assignment starts with clear(), which frees m_dimensions.
UaNumericRange::UaNumericRange(const UaNumericRange& other) : m_count(0), m_dimensions(nullptr)
{
    *this = other;
}

UaNumericRange::~UaNumericRange()
{
    clear();
}

UaNumericRange& UaNumericRange::operator=(const UaNumericRange& other)
{
    if (this == &other)
        return *this;
    clear();
    if (other.m_count == 0)
        return *this;
    const OpcUa_UInt32 bytes = other.m_count * static_cast<OpcUa_UInt32>(sizeof(UaNumericRangeDimension));
    m_dimensions = static_cast<UaNumericRangeDimension*>(OpcUa_Memory_Alloc(bytes));
    // Failed allocation leaves an empty range and is not reported; m_count is set only once the
    // array exists.
    if (m_dimensions == nullptr)
        return *this;
    std::memcpy(m_dimensions, other.m_dimensions, bytes);
    m_count = other.m_count;
    return *this;
}

void UaNumericRange::clear()
{
    OpcUa_Memory_Free(m_dimensions);
    m_dimensions = nullptr;
    m_count = 0;
}

bool UaNumericRange::append(const UaNumericRangeDimension& dimension)
{
    // Keeps (m_count + 1) times the entry size within the 32-bit size passed to the allocator.
    if (m_count >= 0xFFFFFFFFU / sizeof(UaNumericRangeDimension))
        return false;
    void* grown = OpcUa_Memory_ReAlloc(m_dimensions, (m_count + 1) * static_cast<OpcUa_UInt32>(sizeof dimension));
    if (grown == nullptr)
        return false;
    // The member is replaced only after success, so on failure the old array is still owned and
    // clear() can free it.
    m_dimensions = static_cast<UaNumericRangeDimension*>(grown);
    m_dimensions[m_count++] = dimension;
    return true;
}

// "1:3,5" yields a range from 1 to 3 and the single index 5. Empty text returns
// BadInvalidArgument, while other refusals return BadIndexRangeInvalid.
OpcUa_StatusCode UaNumericRange::parse(const UaString& text)
{
    clear();
    if (text.size() <= 0)
        return OpcUa_BadInvalidArgument;
    // Every accepted character is ASCII, so walking the UTF-8 bytes decides as a
    // walk over UTF-16 units would; zero bytes inside the text count as errors.
    const char* units = text.toUtf8();
    const int length = text.size();
    if (units == nullptr || length <= 0)
        return OpcUa_BadIndexRangeInvalid;

    OpcUa_StatusCode status = OpcUa_Good;
    UaNumericRangeDimension current = {0, 0, 0};
    State state = ExpectLow;
    // A range must rise, so "5:2" and "3:3" are refused. Running out of memory in append() also
    // returns false and ends up as the same status as bad syntax.
    auto closeDimension = [&]() {
        if (current.m_type == kRange && current.m_low >= current.m_high)
            return false;
        return append(current);
    };
    for (int i = 0; i < length && status == OpcUa_Good; ++i) {
        const char16_t c = static_cast<unsigned char>(units[i]);
        switch (state) {
        case ExpectLow:
            if (!isDigit(c)) {
                status = OpcUa_BadIndexRangeInvalid;
                break;
            }
            // Each part counts as a single index until a colon turns it into a range.
            current = {static_cast<OpcUa_UInt32>(c - u'0'), 0, kSingle};
            state = ReadLow;
            break;
        case ReadLow:
            if (isDigit(c)) {
                if (!addDigit(current.m_low, c))
                    status = OpcUa_BadIndexRangeInvalid;
            } else if (c == u':') {
                current.m_type = kRange;
                state = ExpectHigh;
            } else if (c == u',') {
                if (!closeDimension())
                    status = OpcUa_BadIndexRangeInvalid;
                current = {0, 0, 0};
                state = ExpectLow;
            } else {
                status = OpcUa_BadIndexRangeInvalid;
            }
            break;
        case ExpectHigh:
            if (!isDigit(c)) {
                status = OpcUa_BadIndexRangeInvalid;
                break;
            }
            current.m_high = static_cast<OpcUa_UInt32>(c - u'0');
            state = ReadHigh;
            break;
        case ReadHigh:
            if (isDigit(c)) {
                if (!addDigit(current.m_high, c))
                    status = OpcUa_BadIndexRangeInvalid;
            } else if (c == u',') {
                if (!closeDimension())
                    status = OpcUa_BadIndexRangeInvalid;
                current = {0, 0, 0};
                state = ExpectLow;
            } else {
                status = OpcUa_BadIndexRangeInvalid;
            }
            break;
        }
    }
    if (status == OpcUa_Good) {
        // No comma follows the last part, so it is stored here. The state tests come first, so
        // that "1," and "1:" are refused without appending an unfinished entry.
        if (state == ExpectLow || state == ExpectHigh || !closeDimension())
            status = OpcUa_BadIndexRangeInvalid;
    }
    if (status != OpcUa_Good)
        clear();
    return status;
}

bool UaNumericRange::isValid() const
{
    if (m_count == 0)
        return false;
    for (OpcUa_UInt32 i = 0; i < m_count; ++i) {
        const UaNumericRangeDimension& d = m_dimensions[i];
        if (d.m_type == kSingle)
            continue;
        if (d.m_type == kRange && d.m_low < d.m_high)
            continue;
        return false;
    }
    return true;
}

// An index past the end gives type 0, which is neither single nor range.
UaNumericRangeDimension UaNumericRange::dimension(OpcUa_UInt32 index) const
{
    if (index >= m_count)
        return UaNumericRangeDimension{0, 0, 0};
    return m_dimensions[index];
}
