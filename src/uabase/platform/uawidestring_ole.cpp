#include <uabase/uawidestring.h>

#include <uabase/uavariant_ole.h>

#include <cstring>

char16_t* UaWideString::toBstr() const
{
    return SysAllocStringLen(length() ? data() : u"", static_cast<uint32_t>(length()));
}

char16_t* UaWideString::toCoTaskMemString() const
{
    const size_t units = static_cast<size_t>(length());
    char16_t* copy = static_cast<char16_t*>(CoTaskMemAlloc((units + 1) * sizeof(char16_t)));
    if (!copy)
        return nullptr;
    if (units)
        std::memcpy(copy, data(), units * sizeof(char16_t));
    copy[units] = 0;
    return copy;
}
