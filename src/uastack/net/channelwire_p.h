// What the channel's files share below the class: the fixed numbers of the
// transport, little-endian helpers for the transport headers and the blocking
// socket calls used while connecting.
#pragma once

#include "channel_p.h"
#include "channelsecurity_p.h"
#include "url_p.h"

#include <uastack/opcua_builtintypes.h>

#include <cstddef>
#include <cstdint>

namespace uastack {
namespace net {

constexpr std::uint32_t kMinBufferSize = 8192;
constexpr std::size_t kTimedOutKept = 1024;
// Records of asynchronous requests kept for reuse; more outstanding at once are freed.
constexpr std::size_t kSparePendingKept = 64;
// The request stream keeps its storage up to this size; a larger one is freed
// before the next request.
constexpr std::uint32_t kRequestBufferKept = 1u << 20;
constexpr std::uint32_t kSymmetricHeader = kSymmetricHeaderSize;
constexpr std::uint32_t kRequestTypeIssue = 0;
constexpr std::uint32_t kRequestTypeRenew = 1;
constexpr std::uint32_t kMaxReverseHelloString = kMaxUrlLength;

inline void put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline void putAt32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

inline std::uint32_t get32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

inline void putHeader(Bytes& b, const char* type, char chunk)
{
    for (int i = 0; i < 3; ++i)
        b.push_back(static_cast<unsigned char>(type[i]));
    b.push_back(static_cast<unsigned char>(chunk));
    put32(b, 0);   // size, patched
}

// Milliseconds to the deadline for poll: 0 once passed, at most a minute.
int msLeft(Clock::time_point deadline);
bool writeAll(int fd, const unsigned char* data, std::size_t n);
// Reads exactly n bytes before the deadline (used while connecting).
OpcUa_StatusCode readAll(int fd, unsigned char* out, std::size_t n, Clock::time_point deadline);
// A connected non-blocking socket to the URL's host before the deadline.
OpcUa_StatusCode tcpConnect(const TcpUrl& url, Clock::time_point deadline, int& fdOut);
// "ERR": Error (4) and Reason (String), or the ServiceFault some servers refuse an OPN
// with; any Good code in it is still a failure.
OpcUa_StatusCode errCode(const unsigned char* body, std::uint32_t length);

} // namespace net
} // namespace uastack
