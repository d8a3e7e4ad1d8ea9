// The one reader of opc.tcp URLs, shared by the channel's connect and the
// reverse-connect listener's bind.
#pragma once

#include <uastack/opcua_builtintypes.h>

#include <cstddef>
#include <string>

namespace uastack {
namespace net {

// Longest URL (and ReverseHello string) the layer takes, in bytes.
constexpr std::size_t kMaxUrlLength = 4096;

struct TcpUrl
{
    std::string host; // without the brackets of an IPv6 literal
    std::string port; // decimal, 1..65535; "4840" when the URL names none
};

// Reads "opc.tcp://host[:port][/path]"; an IPv6 host comes in brackets. Anything
// else (another scheme, no host, a port that is empty, not decimal or outside
// 1..65535, more than kMaxUrlLength bytes) is BadTcpEndpointUrlInvalid and leaves
// `out` unchanged.
OpcUa_StatusCode parseTcpUrl(const char* url, TcpUrl& out);

} // namespace net
} // namespace uastack
