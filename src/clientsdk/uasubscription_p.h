// The shared state of one subscription as the session's publish loop sees it.
#pragma once

#include <clientsdk/uasessioncallback.h>

#include <uabase/referencecounter.h>
#include <uabase/uamutex.h>

#include <opcua_types.h>

#include <deque>

namespace UaClientSdk {

class UaSessionPrivate;

// Members are guarded by m_mutex; the session takes its own mutex first when it
// needs both.
class UaSubscriptionPrivate : public ReferenceCounter
{
public:
    UaSubscriptionPrivate(UaSessionPrivate* session, UaSubscriptionCallback* callback,
                          OpcUa_UInt32 clientSubscriptionHandle);
    ~UaSubscriptionPrivate() override;

    mutable UaMutex m_mutex;
    UaSessionPrivate* m_pSession;
    UaSubscriptionCallback* m_pCallback;
    OpcUa_UInt32 m_clientSubscriptionHandle;
    OpcUa_UInt32 m_subscriptionId = 0;
    // 0 until the first data message arrived.
    OpcUa_UInt32 m_lastSequenceNumber = 0;
    bool m_isValid = true;
    bool m_publishingEnabled = true;
    // Application callbacks and asynchronous calls running for this subscription.
    OpcUa_UInt32 m_transactionCount = 0;
    // Data responses in the order the stack delivered them; not owned (their
    // callback jobs own them), removed by identity once handled.
    std::deque<const OpcUa_PublishResponse*> m_publishQueue;
};

} // namespace UaClientSdk
