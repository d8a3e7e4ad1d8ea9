#pragma once

#include <algorithm>
#include <cstdint>

// Lifetime and keep-alive counts every subscribing view asks for, so that a
// subscription outlives neither the session nor a publish round trip. With an
// interval of 0 or less the given counts stay.
inline void qvelSubscriptionCounts(double publishingInterval, int sessionTimeoutMs, unsigned publishTimeoutMs,
                                   uint32_t& lifetimeCount, uint32_t& maxKeepAliveCount)
{
    if (!(publishingInterval > 0.0))
        return;
    const double lifetime = double(sessionTimeoutMs) / publishingInterval;
    lifetimeCount = lifetime < 3.0 ? 3u : uint32_t(std::min(lifetime, 4294967295.0));
    const double keepAlive = std::min(5000.0, double(publishTimeoutMs) / 3.0) / publishingInterval;
    // A tiny interval gives more than 32 bits; the conversion of such a double is undefined.
    maxKeepAliveCount = std::max<uint32_t>(1u, uint32_t(std::min(std::max(0.0, keepAlive), 4294967295.0)));
}
