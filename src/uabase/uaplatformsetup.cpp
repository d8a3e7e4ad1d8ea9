#include <uabase/uaplatformsetup.h>

#include <uabase/uafileengine.h>

namespace {

constexpr UaEffectiveSettings kDefaults = {
    0x1000000, 0xFE0001, 0xFE0001, 0x10000, 0x1000000, // serializer
    5, 5, 20, 0xFFFFFFFF,                               // thread pool
    0x10000, 0x10000, 0x1000000, 256,                   // TCP
    300000, 3600000,                                    // secure channel lifetimes (ms)
};

struct PlatformState
{
    OpcUa_UInt32 startCount = 0;
    OpcUa_ProxyStubConfiguration configuration{};
    bool defaulted = false;
    bool frozen = false;
    UaEffectiveSettings effective = kDefaults;
};

PlatformState& state()
{
    static PlatformState s;
    return s;
}

void fillDefaults()
{
    PlatformState& s = state();
    if (s.defaulted)
        return;
    OpcUa_ProxyStubConfiguration& c = s.configuration;
    OpcUa_ProxyStub_InitConfiguration(&c);
    c.bTraceEnabled = OpcUa_False;
    c.uTraceLevel = 0xFFFFFFFF;
    c.iSerializer_MaxAlloc = -1;
    c.iSerializer_MaxStringLength = -1;
    c.iSerializer_MaxByteStringLength = -1;
    c.iSerializer_MaxArrayLength = -1;
    c.iSerializer_MaxMessageSize = -1;
    c.bThreadPool_Enabled = OpcUa_True;
    c.iThreadPool_MinThreads = -1;
    c.iThreadPool_MaxThreads = -1;
    c.iThreadPool_MaxJobs = -1;
    c.bThreadPool_BlockOnAdd = OpcUa_True;
    c.uThreadPool_Timeout = 0xFFFFFFFF;
    c.iSecureConnection_MinRevisedSecureChannelLifetime = -1;
    c.iSecureConnection_MaxRevisedSecureChannelLifetime = -1;
    c.bTcpListener_ClientThreadsEnabled = OpcUa_False;
    c.iTcpListener_DefaultChunkSize = -1;
    c.iTcpConnection_DefaultChunkSize = -1;
    c.iTcpTransport_MaxMessageLength = -1;
    c.iTcpTransport_MaxChunkCount = -1;
    s.defaulted = true;
}

// True when the setter may go on; fills the defaults first.
bool beginSetter()
{
    if (state().frozen)
        return false;
    fillDefaults();
    return true;
}

OpcUa_Int32 orDefault(OpcUa_Int32 value, OpcUa_Int32 fallback)
{
    return value > 0 ? value : fallback;
}

bool failed(OpcUa_StatusCode status)
{
    return (status & 0x80000000U) != 0;
}

} // namespace

OpcUa_Int32 UaPlatformSetup::init()
{
    PlatformState& s = state();
    if (++s.startCount != 1)
        return 0;
    if (failed(OpcUa_P_Initialize()))
        return -1;
    fillDefaults();
    if (failed(OpcUa_ProxyStub_Initialize(&s.configuration)))
        return -1;
    return 0;
}

OpcUa_Int32 UaPlatformSetup::reInit()
{
    PlatformState& s = state();
    if (s.frozen)
        return 0;
    fillDefaults();
    return failed(OpcUa_ProxyStub_ReInitialize(&s.configuration)) ? -1 : 0;
}

void UaPlatformSetup::cleanup()
{
    PlatformState& s = state();
    if (s.startCount == 0)
        return;
    if (--s.startCount != 0)
        return;
    UaFileEngine::deleteInstance();
    OpcUa_ProxyStub_Clear();
    OpcUa_P_Clean();
    s.frozen = false;
}

void UaPlatformSetup::setTraceSettings(OpcUa_Boolean traceEnabled, OpcUa_UInt32 traceLevel)
{
    if (!beginSetter())
        return;
    state().configuration.bTraceEnabled = traceEnabled;
    state().configuration.uTraceLevel = traceLevel;
}

void UaPlatformSetup::setSerializerSettings(OpcUa_Int32 maxAlloc, OpcUa_Int32 maxStringLength,
                                            OpcUa_Int32 maxByteStringLength, OpcUa_Int32 maxArrayLength,
                                            OpcUa_Int32 maxMessageSize)
{
    if (!beginSetter())
        return;
    OpcUa_ProxyStubConfiguration& c = state().configuration;
    c.iSerializer_MaxAlloc = maxAlloc;
    c.iSerializer_MaxStringLength = maxStringLength;
    c.iSerializer_MaxByteStringLength = maxByteStringLength;
    c.iSerializer_MaxArrayLength = maxArrayLength;
    c.iSerializer_MaxMessageSize = maxMessageSize;
    UaEffectiveSettings& e = state().effective;
    e.serializerMaxAlloc = orDefault(maxAlloc, kDefaults.serializerMaxAlloc);
    e.serializerMaxStringLength = orDefault(maxStringLength, kDefaults.serializerMaxStringLength);
    e.serializerMaxByteStringLength = orDefault(maxByteStringLength, kDefaults.serializerMaxByteStringLength);
    e.serializerMaxArrayLength = orDefault(maxArrayLength, kDefaults.serializerMaxArrayLength);
    e.serializerMaxMessageSize = orDefault(maxMessageSize, kDefaults.serializerMaxMessageSize);
}

void UaPlatformSetup::setThreadPoolSettings(OpcUa_Boolean enabled, OpcUa_Int32 minThreads, OpcUa_Int32 maxThreads,
                                            OpcUa_Int32 maxJobs, OpcUa_Boolean blockOnAdd, OpcUa_UInt32 timeout)
{
    if (!beginSetter())
        return;
    OpcUa_ProxyStubConfiguration& c = state().configuration;
    c.bThreadPool_Enabled = enabled;
    c.iThreadPool_MinThreads = minThreads;
    c.iThreadPool_MaxThreads = maxThreads;
    c.iThreadPool_MaxJobs = maxJobs;
    c.bThreadPool_BlockOnAdd = blockOnAdd;
    c.uThreadPool_Timeout = timeout;
    UaEffectiveSettings& e = state().effective;
    e.threadPoolMinThreads = orDefault(minThreads, kDefaults.threadPoolMinThreads);
    e.threadPoolMaxThreads = orDefault(maxThreads, kDefaults.threadPoolMaxThreads);
    e.threadPoolMaxJobs = orDefault(maxJobs, kDefaults.threadPoolMaxJobs);
    e.threadPoolTimeout = timeout;
}

void UaPlatformSetup::setTcpSettings(OpcUa_Boolean clientThreadsEnabled, OpcUa_Int32 listenerChunkSize,
                                     OpcUa_Int32 connectionChunkSize, OpcUa_Int32 maxMessageLength,
                                     OpcUa_Int32 maxChunkCount)
{
    if (!beginSetter())
        return;
    OpcUa_ProxyStubConfiguration& c = state().configuration;
    c.bTcpListener_ClientThreadsEnabled = clientThreadsEnabled;
    c.iTcpListener_DefaultChunkSize = listenerChunkSize;
    c.iTcpConnection_DefaultChunkSize = connectionChunkSize;
    c.iTcpTransport_MaxMessageLength = maxMessageLength;
    c.iTcpTransport_MaxChunkCount = maxChunkCount;
    UaEffectiveSettings& e = state().effective;
    e.tcpListenerDefaultChunkSize = orDefault(listenerChunkSize, kDefaults.tcpListenerDefaultChunkSize);
    e.tcpConnectionDefaultChunkSize = orDefault(connectionChunkSize, kDefaults.tcpConnectionDefaultChunkSize);
    e.tcpTransportMaxMessageLength = orDefault(maxMessageLength, kDefaults.tcpTransportMaxMessageLength);
    e.tcpTransportMaxChunkCount = orDefault(maxChunkCount, kDefaults.tcpTransportMaxChunkCount);
}

void UaPlatformSetup::setSecureConnectionSettings(OpcUa_Int32 minRevisedSecureChannelLifetime,
                                                  OpcUa_Int32 maxRevisedSecureChannelLifetime)
{
    if (!beginSetter())
        return;
    OpcUa_ProxyStubConfiguration& c = state().configuration;
    c.iSecureConnection_MinRevisedSecureChannelLifetime = minRevisedSecureChannelLifetime;
    c.iSecureConnection_MaxRevisedSecureChannelLifetime = maxRevisedSecureChannelLifetime;
    UaEffectiveSettings& e = state().effective;
    e.minRevisedSecureChannelLifetime =
        orDefault(minRevisedSecureChannelLifetime, kDefaults.minRevisedSecureChannelLifetime);
    e.maxRevisedSecureChannelLifetime =
        orDefault(maxRevisedSecureChannelLifetime, kDefaults.maxRevisedSecureChannelLifetime);
}

void UaPlatformSetup::freeze()
{
    state().frozen = true;
}

OpcUa_UInt32 UaPlatformSetup::startCount()
{
    return state().startCount;
}

const OpcUa_ProxyStubConfiguration& UaPlatformSetup::stackConfiguration()
{
    fillDefaults();
    return state().configuration;
}

const UaEffectiveSettings& UaPlatformSetup::effectiveSettings()
{
    return state().effective;
}
