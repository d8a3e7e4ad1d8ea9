/*
 * Keeps the process-wide configuration of the stack and the order in which its layers start and
 * stop. OpcUa_P_Initialize comes before OpcUa_ProxyStub_Initialize, and Clear before
 * OpcUa_P_Clean; a call out of order returns OpcUa_BadInvalidState. A configuration is resolved
 * into effective limits, which are stored under the state mutex, copied to atomics for lock-free
 * readers and printed into a text. A channel count keeps the proxy stub from being cleared while
 * channels exist.
 */
#include <uastack/opcua_proxystub.h>

#include "apiguard.h"
#include "proxystub_p.h"
#include "trace_p.h"
#include "uastack_version.h"

#include <openssl/crypto.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

constexpr OpcUa_UInt32 kMinChunkSize = 8192;

struct State
{
    std::mutex mutex;
    // Set before proxyStubInitialized and cleared after it.
    bool platformInitialized = false;
    bool proxyStubInitialized = false;
    // The configuration as the caller gave it; limits holds the same settings with the defaults
    // filled in.
    OpcUa_ProxyStubConfiguration configuration{};
    uastack::EffectiveLimits limits{};
    char staticConfig[1024] = {};
};

State& state()
{
    // Built on first use, so code that runs during static initialisation can already call it.
    static State instance;
    return instance;
}

// Copy of State::proxyStubInitialized that can be read without the mutex.
std::atomic<bool> g_proxyStubUp{false};
std::atomic<long> g_channels{0};

// The codec limits in force, beside the state's copy (written under its mutex).
// Each value is valid on its own, so a reader meeting a change half done is still
// within a configuration's limits. They start as the defaults.
std::atomic<OpcUa_UInt32> g_maxAlloc{16U * 1024U * 1024U};
// These numbers repeat the fallbacks in effectiveLimits. Change both together, or codecLimits
// returns other defaults before the state is first used than after.
std::atomic<OpcUa_UInt32> g_maxStringLength{16646145U};
std::atomic<OpcUa_UInt32> g_maxByteStringLength{16646145U};
std::atomic<OpcUa_UInt32> g_maxArrayLength{65536U};
std::atomic<OpcUa_UInt32> g_maxMessageSize{16U * 1024U * 1024U};

void publishCodecLimits(const uastack::EffectiveLimits& l)
{
    g_maxAlloc.store(l.maxAlloc, std::memory_order_relaxed);
    g_maxStringLength.store(l.maxStringLength, std::memory_order_relaxed);
    g_maxByteStringLength.store(l.maxByteStringLength, std::memory_order_relaxed);
    g_maxArrayLength.store(l.maxArrayLength, std::memory_order_relaxed);
    // Stored last and with release order: a reader that loads this new value with acquire also
    // sees the four stores above it.
    g_maxMessageSize.store(l.maxMessageSize, std::memory_order_release);
}

// Zero counts as unset, just like a negative value: -1 and 0 give the fallback, 5 gives 5.
OpcUa_UInt32 orDefault(OpcUa_Int32 value, OpcUa_UInt32 fallback)
{
    return value <= 0 ? fallback : static_cast<OpcUa_UInt32>(value);
}

OpcUa_ProxyStubConfiguration defaultConfiguration()
{
    OpcUa_ProxyStubConfiguration configuration;
    // The result can be ignored, since a null pointer is the only thing the function refuses.
    OpcUa_ProxyStub_InitConfiguration(&configuration);
    return configuration;
}

// Called with the state mutex held.
void writeStaticConfig(State& s)
{
    const uastack::EffectiveLimits& l = s.limits;
    // Shows the limits in force, not the raw settings: an array length of -1 appears as
    // MaxArrayLength=65536. snprintf cuts the text at the buffer size and still terminates it.
    std::snprintf(s.staticConfig, sizeof(s.staticConfig),
                  "Transport=opc.tcp\\Encoding=binary\\SecurityPolicies=None,Basic128Rsa15,Basic256,Basic256Sha256,"
                  "Aes128_Sha256_RsaOaep,Aes256_Sha256_RsaPss\\ReverseConnect=yes\\Server=no"
                  "\\MaxAlloc=%u\\MaxStringLength=%u\\MaxByteStringLength=%u\\MaxArrayLength=%u\\MaxMessageSize=%u"
                  "\\MinRevisedSecureChannelLifetime=%u\\MaxRevisedSecureChannelLifetime=%u"
                  "\\TcpConnectionChunkSize=%u\\TcpMaxMessageLength=%u\\TcpMaxChunkCount=%u",
                  l.maxAlloc, l.maxStringLength, l.maxByteStringLength, l.maxArrayLength, l.maxMessageSize,
                  l.minRevisedSecureChannelLifetime, l.maxRevisedSecureChannelLifetime, l.connectionChunkSize,
                  l.maxMessageLength, l.maxChunkCount);
}

// Called with the state mutex held.
void apply(State& s, const OpcUa_ProxyStubConfiguration& configuration)
{
    s.configuration = configuration;
    // The limits must be computed before the steps below, which publish and print them.
    s.limits = uastack::effectiveLimits(configuration);
    publishCodecLimits(s.limits);
    uastack::setTraceState(configuration.bTraceEnabled != OpcUa_False, configuration.uTraceLevel);
    writeStaticConfig(s);
}

// Called with the state mutex held. Works like apply on the defaults, but switches tracing off
// without asking the configuration.
void resetToDefaults(State& s)
{
    const OpcUa_ProxyStubConfiguration configuration = defaultConfiguration();
    s.configuration = configuration;
    s.limits = uastack::effectiveLimits(configuration);
    publishCodecLimits(s.limits);
    uastack::setTraceState(false, configuration.uTraceLevel);
    writeStaticConfig(s);
}

// The way to the state for the functions below. The first call fills in the default limits and the
// text, so both are usable before any Initialize. That call locks the state mutex, which is not
// recursive, so no caller may hold it already.
State& initializedState()
{
    State& s = state();
    static std::once_flag once;
    std::call_once(once, [&s] {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.limits = uastack::effectiveLimits(defaultConfiguration());
        publishCodecLimits(s.limits);
        writeStaticConfig(s);
    });
    return s;
}

} // namespace

namespace uastack {

// Works on its argument alone and touches no shared state, so it needs no lock.
EffectiveLimits effectiveLimits(const OpcUa_ProxyStubConfiguration& c)
{
    EffectiveLimits l;
    l.maxAlloc = orDefault(c.iSerializer_MaxAlloc, 16U * 1024U * 1024U);
    l.maxStringLength = orDefault(c.iSerializer_MaxStringLength, 16646145U);
    l.maxByteStringLength = orDefault(c.iSerializer_MaxByteStringLength, 16646145U);
    l.maxArrayLength = orDefault(c.iSerializer_MaxArrayLength, 65536U);
    l.maxMessageSize = orDefault(c.iSerializer_MaxMessageSize, 16U * 1024U * 1024U);
    l.threadPoolMinThreads = orDefault(c.iThreadPool_MinThreads, 5U);
    l.threadPoolMaxThreads = orDefault(c.iThreadPool_MaxThreads, 5U);
    l.threadPoolMaxJobs = orDefault(c.iThreadPool_MaxJobs, 20U);
    // Taken over unchanged: the field is unsigned and has no value that selects a default, so 0
    // stays 0.
    l.threadPoolTimeout = c.uThreadPool_Timeout;
    l.minRevisedSecureChannelLifetime = orDefault(c.iSecureConnection_MinRevisedSecureChannelLifetime, 300000U);
    l.maxRevisedSecureChannelLifetime = orDefault(c.iSecureConnection_MaxRevisedSecureChannelLifetime, 3600000U);
    // With the minimum applied below, -1 gives 65536, 4096 is raised to 8192 and 20000 stays as it
    // is.
    l.listenerChunkSize = orDefault(c.iTcpListener_DefaultChunkSize, 65536U);
    l.connectionChunkSize = orDefault(c.iTcpConnection_DefaultChunkSize, 65536U);
    // The transport refuses chunks below 8192 bytes, so no configuration may ask for them.
    if (l.listenerChunkSize < kMinChunkSize) {
        l.listenerChunkSize = kMinChunkSize;
    }
    if (l.connectionChunkSize < kMinChunkSize) {
        l.connectionChunkSize = kMinChunkSize;
    }
    l.maxMessageLength = orDefault(c.iTcpTransport_MaxMessageLength, 16U * 1024U * 1024U);
    l.maxChunkCount = orDefault(c.iTcpTransport_MaxChunkCount, 256U);
    return l;
}

// Returns a copy taken under the mutex, so all limits belong to the same configuration. Must not
// be called with that mutex held.
EffectiveLimits currentLimits()
{
    State& s = initializedState();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.limits;
}

CodecLimits codecLimits()
{
    CodecLimits l;
    // Loaded first, to pair with the last store in publishCodecLimits; moved below the other
    // loads, it would no longer order them.
    l.maxMessageSize = g_maxMessageSize.load(std::memory_order_acquire);
    l.maxAlloc = g_maxAlloc.load(std::memory_order_relaxed);
    l.maxStringLength = g_maxStringLength.load(std::memory_order_relaxed);
    l.maxByteStringLength = g_maxByteStringLength.load(std::memory_order_relaxed);
    l.maxArrayLength = g_maxArrayLength.load(std::memory_order_relaxed);
    return l;
}

bool proxyStubInitialized()
{
    // Pairs with the release store in OpcUa_ProxyStub_Initialize: a thread that reads true also
    // sees the limits published before it.
    return g_proxyStubUp.load(std::memory_order_acquire);
}

// Needs exactly one matching channelDeleted, or OpcUa_ProxyStub_Clear goes on refusing.
void channelCreated()
{
    g_channels.fetch_add(1, std::memory_order_acq_rel);
}

void channelDeleted()
{
    g_channels.fetch_sub(1, std::memory_order_acq_rel);
}

} // namespace uastack

extern "C" {

// Calls are not counted: a second one without OpcUa_P_Clean between them returns
// OpcUa_BadInvalidState. If OpenSSL fails to start, the flag stays false and the call can be
// repeated.
OpcUa_StatusCode OpcUa_P_Initialize(void)
{
    return uastack::apiGuard([] {
        State& s = initializedState();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.platformInitialized) {
            return OpcUa_BadInvalidState;
        }
        // Loads error strings, ciphers and digests; installs no signal handler.
        if (OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_ADD_ALL_CIPHERS |
                                    OPENSSL_INIT_ADD_ALL_DIGESTS,
                                nullptr) != 1) {
            return OpcUa_BadInternalError;
        }
        s.platformInitialized = true;
        return OpcUa_Good;
    });
}

OpcUa_StatusCode OpcUa_P_Clean(void)
{
    return uastack::apiGuard([] {
        State& s = initializedState();
        std::lock_guard<std::mutex> lock(s.mutex);
        // The proxy stub must be cleared first, since it may only be up while the platform layer
        // is.
        if (!s.platformInitialized || s.proxyStubInitialized) {
            return OpcUa_BadInvalidState;
        }
        // OpenSSL releases its own state at process exit.
        s.platformInitialized = false;
        return OpcUa_Good;
    });
}

const OpcUa_CharA* OpcUa_P_GetVersion(void)
{
    return UASTACK_VERSION_TEXT;
}

// The text is built once, by the constructor of a function-local static, which C++ runs for one
// thread while others wait. It does not change afterwards, so the pointer stays valid and the
// caller must not free it. No initialisation is needed before the call.
const OpcUa_CharA* OpcUa_P_GetConfigString(void)
{
    struct Text
    {
        Text()
        {
            std::snprintf(value, sizeof(value), "OpenSSL=%s\\Threads=POSIX\\Sockets=BSD\\IPv6=yes\\Clock=CLOCK_MONOTONIC",
                          OpenSSL_version(OPENSSL_VERSION));
        }
        char value[256];
    };
    static const Text text;
    return text.value;
}

// Fills in every field, so a caller can start here and change only what it needs. The -1 entries
// are resolved later by effectiveLimits. Touches no shared state and works before
// OpcUa_P_Initialize.
OpcUa_StatusCode OpcUa_ProxyStub_InitConfiguration(OpcUa_ProxyStubConfiguration* pConfiguration)
{
    if (pConfiguration == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    pConfiguration->bTraceEnabled = OpcUa_False;
    pConfiguration->uTraceLevel = 0x30U;
    pConfiguration->iSerializer_MaxAlloc = -1;
    pConfiguration->iSerializer_MaxStringLength = -1;
    pConfiguration->iSerializer_MaxByteStringLength = -1;
    pConfiguration->iSerializer_MaxArrayLength = -1;
    pConfiguration->iSerializer_MaxMessageSize = -1;
    pConfiguration->bThreadPool_Enabled = OpcUa_True;
    pConfiguration->iThreadPool_MinThreads = -1;
    pConfiguration->iThreadPool_MaxThreads = -1;
    pConfiguration->iThreadPool_MaxJobs = -1;
    pConfiguration->bThreadPool_BlockOnAdd = OpcUa_True;
    pConfiguration->uThreadPool_Timeout = 0xFFFFFFFFU;
    pConfiguration->iSecureConnection_MinRevisedSecureChannelLifetime = -1;
    pConfiguration->iSecureConnection_MaxRevisedSecureChannelLifetime = -1;
    pConfiguration->bTcpListener_ClientThreadsEnabled = OpcUa_False;
    pConfiguration->iTcpListener_DefaultChunkSize = -1;
    pConfiguration->iTcpConnection_DefaultChunkSize = -1;
    pConfiguration->iTcpTransport_MaxMessageLength = -1;
    pConfiguration->iTcpTransport_MaxChunkCount = -1;
    return OpcUa_Good;
}

OpcUa_StatusCode OpcUa_ProxyStub_Initialize(const OpcUa_ProxyStubConfiguration* pConfiguration)
{
    return uastack::apiGuard([pConfiguration] {
        if (pConfiguration == nullptr) {
            return OpcUa_BadInvalidArgument;
        }
        State& s = initializedState();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.platformInitialized || s.proxyStubInitialized) {
            return OpcUa_BadInvalidState;
        }
        // The limits are in force before the flag goes up, so a thread that finds the proxy stub
        // initialised does not meet the earlier ones.
        apply(s, *pConfiguration);
        s.proxyStubInitialized = true;
        g_proxyStubUp.store(true, std::memory_order_release);
        return OpcUa_Good;
    });
}

// Replaces the whole configuration while the proxy stub is up, even with channels open. Settings
// are not merged: a field of -1 goes back to its default and does not keep the present value.
OpcUa_StatusCode OpcUa_ProxyStub_ReInitialize(const OpcUa_ProxyStubConfiguration* pConfiguration)
{
    return uastack::apiGuard([pConfiguration] {
        if (pConfiguration == nullptr) {
            return OpcUa_BadInvalidArgument;
        }
        State& s = initializedState();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.proxyStubInitialized) {
            return OpcUa_BadInvalidState;
        }
        apply(s, *pConfiguration);
        return OpcUa_Good;
    });
}

OpcUa_StatusCode OpcUa_ProxyStub_Clear(void)
{
    return uastack::apiGuard([] {
        State& s = initializedState();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Each channel must be gone first; otherwise nothing changes and the call can be repeated
        // later.
        if (!s.proxyStubInitialized || g_channels.load(std::memory_order_acquire) > 0) {
            return OpcUa_BadInvalidState;
        }
        s.proxyStubInitialized = false;
        g_proxyStubUp.store(false, std::memory_order_release);
        // The platform layer stays up, so either OpcUa_ProxyStub_Initialize or OpcUa_P_Clean may
        // follow.
        resetToDefaults(s);
        return OpcUa_Good;
    });
}

const OpcUa_CharA* OpcUa_ProxyStub_GetVersion(void)
{
    return UASTACK_VERSION_TEXT;
}

// Before OpcUa_ProxyStub_Initialize, and again after OpcUa_ProxyStub_Clear, the text shows the
// default limits.
const OpcUa_CharA* OpcUa_ProxyStub_GetStaticConfigString(void)
{
    // The buffer itself never moves; only Initialize and ReInitialize rewrite it.
    return initializedState().staticConfig;
}

} // extern "C"
