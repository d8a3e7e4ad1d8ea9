#pragma once

// Finding the test-server instances that CTest fixtures started (ua_peer_fixture).

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace qvtest {

// URL of the instance whose URL-file path is in the environment variable `env`
// (QV_PEER_<NAME>_URL_FILE). Throws with a readable reason when it is missing.
inline std::string peerUrl(const char* env)
{
    const char* file = std::getenv(env);
    if (!file || !*file)
        throw std::runtime_error(std::string(env) + " is not set: run this test through ctest");
    std::ifstream in(file);
    std::string url;
    if (!in || !std::getline(in, url) || url.empty())
        throw std::runtime_error(std::string("no test-server URL in ") + file);
    return url;
}

struct HostPort {
    std::string host;
    int port = 0;
};

// Host and port of an "opc.tcp://host:port[/path]" URL.
inline HostPort splitOpcTcpUrl(const std::string& url)
{
    const std::string scheme = "opc.tcp://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        throw std::runtime_error("not an opc.tcp URL: " + url);
    std::string rest = url.substr(scheme.size());
    rest = rest.substr(0, rest.find('/'));
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos)
        throw std::runtime_error("no port in URL: " + url);
    return {rest.substr(0, colon), std::atoi(rest.c_str() + colon + 1)};
}

} // namespace qvtest
