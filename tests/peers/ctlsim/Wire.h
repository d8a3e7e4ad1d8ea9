// Wire.h: what the simulators' codecs and listeners share: little-endian fields and a
// loopback listener with a wake-up pipe for its thread.
#pragma once

#include "ctlsim/Codec.h"

#include <cstddef>
#include <cstdint>

namespace ctlsim {

inline void putLe16(Bytes &b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void putLe32(Bytes &b, std::uint32_t v)
{
    putLe16(b, static_cast<std::uint16_t>(v));
    putLe16(b, static_cast<std::uint16_t>(v >> 16));
}

inline std::uint16_t le16(const Bytes &b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t le32(const Bytes &b, std::size_t at)
{
    return le16(b, at) | (std::uint32_t(le16(b, at + 2)) << 16);
}

// A listening socket on 127.0.0.1 (a free port for 0) and a non-blocking pipe whose write
// end wakes the thread that polls both. Throws when either cannot be made.
struct LoopbackListener
{
    int fd = -1;
    int wake[2] = {-1, -1};
    std::uint16_t port = 0;

    explicit LoopbackListener(std::uint16_t wanted, const char *who);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;
    void wakeUp();
    void drainWake();
};

} // namespace ctlsim
