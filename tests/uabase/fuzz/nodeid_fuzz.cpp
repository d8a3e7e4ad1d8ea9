// Whatever the parser accepts writes back to a text that reads to the same id.
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const UaNodeId id = UaNodeId::fromXmlString(UaString(input.c_str()));
    const UaString text = id.toString();
    (void)id.toFullString();
    (void)id.identifierToString();
    if (id.isNull())
        return 0;
    const UaNodeId again = UaNodeId::fromXmlString(text);
    if (!(again == id))
        std::abort();
    return 0;
}
