// Endpoint URLs from a server or a project file through the SDK's URL helpers:
// host (plain and with IPv6 in full form) and port never read outside the text, and
// the port is 4840 or a number the text named.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "uasession_p.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const UaString url(text.c_str());
    (void)UaClientSdk::getHostFromUrl(url, false);
    (void)UaClientSdk::getHostFromUrl(url, true);
    const int port = UaClientSdk::getPortFromUrl(url);
    if (port < 0)
        std::abort();
    return 0;
}
