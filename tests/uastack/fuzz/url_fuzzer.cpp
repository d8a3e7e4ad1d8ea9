// URL fuzzing: the one reader of opc.tcp URLs that the channel's connect and the
// reverse-connect listener share. Whatever it takes must name a host and a port
// in 1..65535, and writing those back as a URL must read to the same pair.
#include "url_p.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string formatUrl(const uastack::net::TcpUrl& url)
{
    const bool bracketed = url.host.find(':') != std::string::npos || url.host[0] == '[';
    return "opc.tcp://" + (bracketed ? "[" + url.host + "]" : url.host) + ":" + url.port;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size); // stops at an inner NUL below
    uastack::net::TcpUrl url;
    if (OpcUa_IsBad(uastack::net::parseTcpUrl(text.c_str(), url)))
        return 0;
    const unsigned long port = std::strtoul(url.port.c_str(), nullptr, 10);
    if (url.host.empty() || port == 0 || port > 65535)
        std::abort();
    uastack::net::TcpUrl again;
    if (OpcUa_IsBad(uastack::net::parseTcpUrl(formatUrl(url).c_str(), again)) || again.host != url.host ||
        again.port != url.port)
        std::abort();
    return 0;
}
