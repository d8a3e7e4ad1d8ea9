// UTF-8 to UTF-16 and back: one round trip gives well-formed text, a second one
// must then leave it unchanged.
#include <uabase/uabytebuffer.h>
#include <uabase/uastring.h>
#include <uabase/uawidestring.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const UaString text(input.c_str());
    const UaByteBuffer units = text.toUtf16();
    if (units.size() < 2 || units.size() % 2 != 0)
        std::abort();
    const UaString once(reinterpret_cast<const char16_t*>(units.data()));
    const UaString twice(reinterpret_cast<const char16_t*>(once.toUtf16().data()));
    if (!(once == twice))
        std::abort();
    const UaWideString wide(input.c_str());
    if (wide.toUtf16()[wide.length()] != 0)
        std::abort();
    return 0;
}
