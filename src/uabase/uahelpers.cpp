#include <uabase/uahelpers.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

const int64_t kOleEpochTicks = 94353120000000000LL;
const double kTicksPerDay = 864000000000.0;

int64_t ticksOf(const OpcUa_DateTime& value)
{
    return static_cast<int64_t>((static_cast<uint64_t>(value.dwHighDateTime) << 32) | value.dwLowDateTime);
}

} // namespace

int getErrno()
{
    return errno;
}

void setErrno(int value)
{
    errno = value;
}

double dateTimeToOleDate(const OpcUa_DateTime& value)
{
    return static_cast<double>(ticksOf(value) - kOleEpochTicks) / kTicksPerDay;
}

OpcUa_DateTime oleDateToDateTime(const double& value)
{
    const int64_t ticks = static_cast<int64_t>(value * kTicksPerDay + static_cast<double>(kOleEpochTicks));
    OpcUa_DateTime result;
    result.dwLowDateTime = static_cast<OpcUa_UInt32>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu);
    result.dwHighDateTime = static_cast<OpcUa_UInt32>(static_cast<uint64_t>(ticks) >> 32);
    return result;
}

int dateTimeDiffMsec(OpcUa_DateTime from, OpcUa_DateTime to)
{
    const uint64_t a = (static_cast<uint64_t>(from.dwHighDateTime) << 32) | from.dwLowDateTime;
    const uint64_t b = (static_cast<uint64_t>(to.dwHighDateTime) << 32) | to.dwLowDateTime;
    // Both values are below 2^64 ticks, so the millisecond counts differ by less than 2^63.
    const int64_t diff = static_cast<int64_t>(b / 10000u) - static_cast<int64_t>(a / 10000u);
    if (diff > INT32_MAX || diff < -static_cast<int64_t>(INT32_MAX))
        return 0x7FFFFFFF;
    return static_cast<int>(diff);
}

void appendToBuffer(char* buffer, const char* text, unsigned bufferSize)
{
    if (!buffer || !text || bufferSize == 0)
        return;
    size_t len = 0;
    while (len < bufferSize && buffer[len])
        ++len;
    if (bufferSize <= len)
        return;
    while (len < bufferSize - 1 && *text)
        buffer[len++] = *text++;
    buffer[len] = 0;
}

int copyToBuffer(char* buffer, const char* text, unsigned bufferSize)
{
    if (!buffer || bufferSize == 0)
        return 0;
    unsigned n = 0;
    while (text && n < bufferSize - 1 && text[n]) {
        buffer[n] = text[n];
        ++n;
    }
    buffer[n] = 0;
    return static_cast<int>(n);
}
