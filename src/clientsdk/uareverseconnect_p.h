#pragma once

#include <clientsdk/uaclientsecurityinfo.h>
#include <clientsdk/uareverseconnect.h>

#include <uabase/referencecounter.h>
#include <uabase/uamutex.h>
#include <uabase/uathread.h>

#include <list>
#include <map>
#include <memory>
#include <set>

namespace UaClientSdk {

// One stack channel of reverse connect. Destroying it closes and deletes the
// channel unless `channel` was nulled to hand it over.
struct ChannelRecord
{
    ~ChannelRecord();

    OpcUa_Channel channel = nullptr;
    bool duplicate = false;
    bool connected = false;
    UaString serverUri;
    UaString endpointUrl;
};
typedef std::shared_ptr<ChannelRecord> ChannelRecordPtr;

// Sessions waiting for one server endpoint URL, first by pointer value.
struct UaSessionForServerEndpoint
{
    std::set<UaReverseEndpointCallback*> sessions;
};

// The listener of one client URL: a thread that keeps one accept armed while
// anybody waits, and the routing of each ReverseHello.
class UaReverseEndpoint : public ReferenceCounter, public UaThread
{
public:
    UaReverseEndpoint();
    ~UaReverseEndpoint() override;

    void registerSession(const UaString& endpointUrl, UaReverseEndpointCallback* session);
    void unregisterSession(const UaString& endpointUrl, UaReverseEndpointCallback* session);
    UaStatus registerDiscovery(UaReverseEndpointCallback* discovery);
    void unregisterDiscovery(UaReverseEndpointCallback* discovery);

    UaStatus beginConnect();
    OpcUa_StatusCode receivedReverseConnect(OpcUa_Channel channel, const UaString& serverUri,
                                            const UaString& endpointUrl);
    // Frees the accept slot when `channel` is the pending accept; caller holds m_mutex.
    void acceptEnded(OpcUa_Channel channel);
    void invalidateChannel(OpcUa_Channel channel);
    void removeChannel(OpcUa_Channel channel);
    // Drops every armed and invalidated channel.
    void disconnect();
    UaString url() const;

    static UaString normalise(const UaString& endpointUrl);

    // For tests: armed accepts and whether one is pending.
    size_t pendingCount() const;

    mutable UaMutex m_mutex;
    bool m_running = true;
    bool m_acceptPending = false;
    // The channel of the pending accept: only its own end frees the slot, not the
    // late event of a channel refused or handed over before it.
    OpcUa_Channel m_armedChannel = nullptr;
    UaString m_url;
    ClientSecurityInfo m_securityInfo;
    UaReverseEndpointCallback* m_pDiscovery = nullptr;
    std::map<UaString, UaSessionForServerEndpoint*> m_sessionsByEndpointUrl;
    std::map<OpcUa_Channel, ChannelRecordPtr> m_pendingChannels;
    std::list<ChannelRecordPtr> m_invalidatedChannels;

protected:
    void run() override;
};

} // namespace UaClientSdk
