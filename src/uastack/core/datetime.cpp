/*
 * Converts DateTime values, 64-bit counts of 100 ns ticks since 1601-01-01 UTC, to and from ISO
 * 8601 text, and reads the current time. Calendar dates pass through a day count based on
 * 1970-01-01, which kDaysFrom1601To1970 shifts to the tick epoch. Reading goes through parse,
 * which checks the fields before it computes ticks; writing clamps the ticks and goes back through
 * civilFromDays. The two directions differ: up to seven fraction digits are read but three are
 * written, and an instant out of range is refused on reading but clamped on writing.
 */
#include <uastack/opcua_datetime.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

// A tick is 100 ns, so seven fraction digits are exactly a tick count.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsPerDay = 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kDaysFrom1601To1970 = 134774;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Years are counted from 1 March, which puts the leap day last; January and February therefore
    // belong to the year before.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // March becomes month 0 and February month 11. (153 * m + 2) / 5 is the number of days before
    // month m: for April, m = 1, it gives 155 / 5 = 31.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years or 146097 days, and 719468 is the day number of 1970-01-01 counted from
    // 0000-03-01. For that date the era is 4 and dayOfEra is 135080, so 584388 + 135080 - 719468 =
    // 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// Inverse of daysFromCivil, with the same eras and March-based years.
void civilFromDays(std::int64_t days, int* year, unsigned* month, unsigned* day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Taking out the leap days makes each year 365 days long for the division. The last term keeps
    // day 146096, the end of the era, in year 399: 145999 / 365 is 399, while 146000 / 365 would
    // be 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Day 306 gives 1532 / 153 = 10, which is January; the day is then 306 - 306 + 1 = 1.
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (*month <= 2 ? 1 : 0));
}

constexpr std::int64_t ticksOfDay(std::int64_t daysSince1970)
{
    return (daysSince1970 + kDaysFrom1601To1970) * kSecondsPerDay * kTicksPerSecond;
}

// Last tick of 9999-12-31, the end of the range the text form can show.
constexpr std::int64_t kMaxTicks = ticksOfDay(daysFromCivil(10000, 1, 1)) - 1;

std::int64_t toTicks(const OpcUa_DateTime& value)
{
    // The halves are joined as unsigned, so the shift never reaches a sign bit. A high word of
    // 0x80000000 or more comes out negative, which the text form clamps to 0.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(value.dwHighDateTime) << 32) | value.dwLowDateTime);
}

OpcUa_DateTime fromTicks(std::int64_t ticks)
{
    OpcUa_DateTime value;
    value.dwLowDateTime = static_cast<OpcUa_UInt32>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFU);
    value.dwHighDateTime = static_cast<OpcUa_UInt32>(static_cast<std::uint64_t>(ticks) >> 32);
    return value;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table, so it must be 1 to 12.
unsigned daysInMonth(int year, unsigned month)
{
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads exactly `count` decimal digits.
bool digits(const char*& p, int count, int* value)
{
    int result = 0;
    // A terminating NUL is not a digit, so a text that is too short ends the loop before anything
    // behind it is read.
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9') {
            return false;
        }
        result = result * 10 + (p[i] - '0');
    }
    // The position and *value change only once all digits are accepted.
    p += count;
    *value = result;
    return true;
}

bool literal(const char*& p, char c)
{
    if (*p != c) {
        return false;
    }
    ++p;
    return true;
}

// Accepts YYYY-MM-DDThh:mm:ss, an optional fraction of one to seven digits, then a mandatory Z or
// +hh:mm or -hh:mm. *ticks is written only on success.
bool parse(const char* p, std::int64_t* ticks)
{
    int year, month, day, hour, minute, second;
    if (!digits(p, 4, &year) || !literal(p, '-') || !digits(p, 2, &month) || !literal(p, '-') ||
        !digits(p, 2, &day) || !literal(p, 'T') || !digits(p, 2, &hour) || !literal(p, ':') ||
        !digits(p, 2, &minute) || !literal(p, ':') || !digits(p, 2, &second)) {
        return false;
    }
    // The month range is tested before daysInMonth uses it as an index. A leap second, written as
    // 60, is refused.
    if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month)) || hour > 23 || minute > 59 ||
        second > 59) {
        return false;
    }
    std::int64_t fraction = 0;
    if (*p == '.') {
        ++p;
        int count = 0;
        while (*p >= '0' && *p <= '9') {
            // An eighth digit would be finer than a tick; it is refused, not rounded.
            if (++count > 7) {
                return false;
            }
            fraction = fraction * 10 + (*p - '0');
            ++p;
        }
        if (count == 0) {
            return false;
        }
        // Pads to seven digits: ".5" is read as 5 and becomes 5000000 ticks, half a second.
        for (; count < 7; ++count) {
            fraction *= 10;
        }
    }
    std::int64_t offsetSeconds = 0;
    if (*p == 'Z') {
        ++p;
    } else if (*p == '+' || *p == '-') {
        const int sign = *p == '+' ? 1 : -1;
        ++p;
        int offsetHours, offsetMinutes;
        if (!digits(p, 2, &offsetHours) || !literal(p, ':') || !digits(p, 2, &offsetMinutes) || offsetHours > 23 ||
            offsetMinutes > 59) {
            return false;
        }
        // The offset is subtracted later to reach UTC: 12:00 with +02:00 is 10:00Z.
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return false;
    }
    if (*p != '\0') {
        return false;
    }
    const std::int64_t seconds = (daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                  kDaysFrom1601To1970) * kSecondsPerDay +
                                 hour * 3600 + minute * 60 + second - offsetSeconds;
    const std::int64_t result = seconds * kTicksPerSecond + fraction;
    // A zone offset may move the instant out of the representable years.
    if (result < 0 || result > kMaxTicks) {
        return false;
    }
    *ticks = result;
    return true;
}

} // namespace

extern "C" {

OpcUa_DateTime OpcUa_DateTime_UtcNow(void)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t ticks = (static_cast<std::int64_t>(now.tv_sec) + kDaysFrom1601To1970 * kSecondsPerDay) *
                                   kTicksPerSecond +
                               now.tv_nsec / 100;
    return fromTicks(ticks);
}

OpcUa_StatusCode OpcUa_DateTime_GetStringFromDateTime(OpcUa_DateTime value, OpcUa_CharA* pBuffer, OpcUa_UInt32 size)
{
    if (pBuffer == nullptr || size < OPCUA_DATETIME_TEXT_SIZE) {
        return OpcUa_BadInvalidArgument;
    }
    std::int64_t ticks = toTicks(value);
    // Clamping keeps the year between 1601 and 9999, so it fits four digits. It also makes the
    // divisions below work on values that are not negative.
    ticks = ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks);
    const std::int64_t seconds = ticks / kTicksPerSecond;
    // Truncates: 9999999 ticks are shown as 999 ms and never carry into the next second.
    const int milliseconds = static_cast<int>((ticks % kTicksPerSecond) / 10000);
    const std::int64_t days = seconds / kSecondsPerDay - kDaysFrom1601To1970;
    const int secondOfDay = static_cast<int>(seconds % kSecondsPerDay);
    int year;
    unsigned month, day;
    civilFromDays(days, &year, &month, &day);
    std::snprintf(pBuffer, size, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", year, month, day, secondOfDay / 3600,
                  (secondOfDay / 60) % 60, secondOfDay % 60, milliseconds);
    return OpcUa_Good;
}

// *pValue keeps its old content when the text is refused.
OpcUa_StatusCode OpcUa_DateTime_GetDateTimeFromString(const OpcUa_CharA* pText, OpcUa_DateTime* pValue)
{
    if (pText == nullptr || pValue == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    std::int64_t ticks = 0;
    if (!parse(pText, &ticks)) {
        return OpcUa_BadSyntaxError;
    }
    *pValue = fromTicks(ticks);
    return OpcUa_Good;
}

} // extern "C"
