#include <uabase/uadatetime.h>

#include <uabase/uastring.h>

#include <cstring>
#include <string>

namespace {

const OpcUa_UInt64 kTicksPerSecond = 10000000ULL;
const OpcUa_Int64 kTicksPerMillisecond = 10000;
const OpcUa_Int64 kTicksPerDay = 864000000000LL;
const OpcUa_UInt64 kUnixEpochTicks = 116444736000000000ULL;
const OpcUa_Int64 kUnixEpochSeconds = 11644473600LL;

} // namespace

UaDateTime::UaDateTime()
{
    m_value.dwLowDateTime = 0;
    m_value.dwHighDateTime = 0;
}

UaDateTime::UaDateTime(const OpcUa_DateTime& value) : m_value(value) {}

UaDateTime::UaDateTime(const OpcUa_Int64& ticks)
{
    setTicks(static_cast<OpcUa_UInt64>(ticks));
}

UaDateTime::UaDateTime(const UaDateTimeHalves& halves)
{
    m_value.dwLowDateTime = halves.low;
    m_value.dwHighDateTime = halves.high;
}

UaDateTime::~UaDateTime() {}

UaDateTime& UaDateTime::operator=(const OpcUa_DateTime& value)
{
    m_value = value;
    return *this;
}

UaDateTime& UaDateTime::operator=(const OpcUa_Int64& ticks)
{
    setTicks(static_cast<OpcUa_UInt64>(ticks));
    return *this;
}

UaDateTime& UaDateTime::operator=(const UaDateTimeHalves& halves)
{
    m_value.dwLowDateTime = halves.low;
    m_value.dwHighDateTime = halves.high;
    return *this;
}

UaDateTime::operator UaDateTimeHalves() const
{
    return UaDateTimeHalves{m_value.dwLowDateTime, m_value.dwHighDateTime};
}

OpcUa_UInt64 UaDateTime::ticks() const
{
    return (static_cast<OpcUa_UInt64>(m_value.dwHighDateTime) << 32) | m_value.dwLowDateTime;
}

void UaDateTime::setTicks(OpcUa_UInt64 ticks)
{
    m_value.dwLowDateTime = static_cast<OpcUa_UInt32>(ticks & 0xFFFFFFFFu);
    m_value.dwHighDateTime = static_cast<OpcUa_UInt32>(ticks >> 32);
}

OpcUa_Int64 UaDateTime::toInt64() const
{
    return static_cast<OpcUa_Int64>(ticks());
}

void UaDateTime::copyTo(OpcUa_DateTime* destination) const
{
    if (destination)
        *destination = m_value;
}

UaDateTime UaDateTime::now()
{
    return UaDateTime(OpcUa_DateTime_UtcNow());
}

bool UaDateTime::isNull() const
{
    return ticks() == 0;
}

bool UaDateTime::operator==(const UaDateTime& other) const
{
    return ticks() == other.ticks();
}

bool UaDateTime::operator<(const UaDateTime& other) const
{
    return ticks() < other.ticks();
}

OpcUa_Int64 UaDateTime::msecsTo(const UaDateTime& other) const
{
    return static_cast<OpcUa_Int64>(other.ticks() - ticks()) / kTicksPerMillisecond;
}

OpcUa_Int64 UaDateTime::secsTo(const UaDateTime& other) const
{
    return static_cast<OpcUa_Int64>(other.ticks() - ticks()) / static_cast<OpcUa_Int64>(kTicksPerSecond);
}

OpcUa_Int64 UaDateTime::daysTo(const UaDateTime& other) const
{
    return static_cast<OpcUa_Int64>(other.ticks() - ticks()) / kTicksPerDay;
}

void UaDateTime::addSecs(int seconds)
{
    setTicks(ticks() + static_cast<OpcUa_UInt64>(static_cast<OpcUa_Int64>(seconds)) * kTicksPerSecond);
}

void UaDateTime::addMilliSecs(int milliseconds)
{
    setTicks(ticks() + static_cast<OpcUa_UInt64>(static_cast<OpcUa_Int64>(milliseconds) * kTicksPerMillisecond));
}

int UaDateTime::msec() const
{
    return static_cast<int>((ticks() / 10000u) % 1000u);
}

UaDateTime UaDateTime::fromTime_t(time_t seconds)
{
    const OpcUa_Int64 total = (static_cast<OpcUa_Int64>(seconds) + kUnixEpochSeconds);
    return UaDateTime(static_cast<OpcUa_Int64>(static_cast<OpcUa_UInt64>(total) * kTicksPerSecond));
}

time_t UaDateTime::toTime_t() const
{
    const OpcUa_UInt64 t = ticks();
    if (t <= kUnixEpochTicks)
        return 0;
    return static_cast<time_t>((t - kUnixEpochTicks) / kTicksPerSecond);
}

UaString UaDateTime::toString() const
{
    char buffer[100];
    buffer[0] = 0;
    if (!OpcUa_IsGood(OpcUa_DateTime_GetStringFromDateTime(m_value, buffer, sizeof(buffer))))
        return UaString("");
    return UaString(buffer);
}

UaString UaDateTime::toDateString() const
{
    const std::string text = toString().toUtf8();
    const size_t t = text.find('T');
    return UaString(text.substr(0, t).c_str());
}

UaString UaDateTime::toTimeString() const
{
    const std::string text = toString().toUtf8();
    const size_t t = text.find('T');
    return UaString(t == std::string::npos ? text.c_str() : text.substr(t + 1).c_str());
}

UaDateTime UaDateTime::fromString(const UaString& text)
{
    OpcUa_DateTime value;
    value.dwLowDateTime = 0;
    value.dwHighDateTime = 0;
    if (!OpcUa_IsGood(OpcUa_DateTime_GetDateTimeFromString(text.toUtf8(), &value)))
        return UaDateTime();
    return UaDateTime(value);
}
