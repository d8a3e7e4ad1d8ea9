/*
 * Splits an opc.tcp URL into host and port, checks both and writes the result only once everything
 * has passed.
 */
#include "url_p.h"

#include <cstring>

namespace uastack {
namespace net {

OpcUa_StatusCode parseTcpUrl(const char* url, TcpUrl& out)
{
    static const char kScheme[] = "opc.tcp://";
    if (url == nullptr || std::strlen(url) > kMaxUrlLength || std::strncmp(url, kScheme, sizeof(kScheme) - 1) != 0)
        return OpcUa_BadTcpEndpointUrlInvalid;
    std::string rest(url + sizeof(kScheme) - 1);
    rest = rest.substr(0, rest.find('/'));
    std::string host, port = "4840";
    if (!rest.empty() && rest[0] == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos)
            return OpcUa_BadTcpEndpointUrlInvalid;
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':')
                return OpcUa_BadTcpEndpointUrlInvalid;
            port = rest.substr(1);
        }
    } else {
        // An IPv6 address without brackets fails the checks below: "::1" gives an empty host, and
        // "fe80::1" gives the port ":1", which is not all digits.
        const auto colon = rest.find(':');
        host = rest.substr(0, colon);
        if (colon != std::string::npos)
            port = rest.substr(colon + 1);
    }
    // At most five digits, so the number read below cannot overflow.
    if (host.empty() || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return OpcUa_BadTcpEndpointUrlInvalid;
    const unsigned long number = std::stoul(port);
    if (number == 0 || number > 65535)
        return OpcUa_BadTcpEndpointUrlInvalid;
    out.host = host;
    out.port = port;
    return OpcUa_Good;
}

} // namespace net
} // namespace uastack
