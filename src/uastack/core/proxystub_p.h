// Effective configuration of the layer, for the codec and the transport.
#pragma once

#include <uastack/opcua_proxystub.h>

namespace uastack {

// The configured values with every value of 0 or below replaced by its default.
struct EffectiveLimits
{
    OpcUa_UInt32 maxAlloc;
    OpcUa_UInt32 maxStringLength;
    OpcUa_UInt32 maxByteStringLength;
    OpcUa_UInt32 maxArrayLength;
    OpcUa_UInt32 maxMessageSize;
    OpcUa_UInt32 threadPoolMinThreads;
    OpcUa_UInt32 threadPoolMaxThreads;
    OpcUa_UInt32 threadPoolMaxJobs;
    OpcUa_UInt32 threadPoolTimeout;
    OpcUa_UInt32 minRevisedSecureChannelLifetime;   // ms
    OpcUa_UInt32 maxRevisedSecureChannelLifetime;   // ms
    OpcUa_UInt32 listenerChunkSize;
    OpcUa_UInt32 connectionChunkSize;               // at least 8192
    OpcUa_UInt32 maxMessageLength;
    OpcUa_UInt32 maxChunkCount;
};

// Limits a configuration gives.
EffectiveLimits effectiveLimits(const OpcUa_ProxyStubConfiguration& configuration);

// Limits in force now; the defaults while the proxy/stub is not initialised.
EffectiveLimits currentLimits();

// The codec's share of the limits in force, read without a lock: every message
// encoded or decoded asks for them.
struct CodecLimits
{
    OpcUa_UInt32 maxAlloc;
    OpcUa_UInt32 maxStringLength;
    OpcUa_UInt32 maxByteStringLength;
    OpcUa_UInt32 maxArrayLength;
    OpcUa_UInt32 maxMessageSize;
};
CodecLimits codecLimits();

// True between OpcUa_ProxyStub_Initialize and OpcUa_ProxyStub_Clear (which
// implies the platform layer is up too).
bool proxyStubInitialized();

// Channels register here, so that OpcUa_ProxyStub_Clear refuses while any exists.
void channelCreated();
void channelDeleted();

} // namespace uastack
