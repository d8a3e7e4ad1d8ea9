// The records an asynchronous request carries through the stack and the job that
// brings its response to a pool thread.
#pragma once

#include <uabase/uathreadpool.h>
#include <uastack/opcua_channel.h>

#include <opcua_types.h>

#include <vector>

namespace UaClientSdk {

class UaSessionPrivate;
class UaSubscriptionPrivate;

// Handed to the stack with one request; deleted once the response is handed on.
class UaCallbackData
{
public:
    UaCallbackData() {}
    virtual ~UaCallbackData() {}

    UaSessionPrivate* session = nullptr;           // no reference taken
    UaSubscriptionPrivate* subscription = nullptr; // null for session services
    // The response's type id; for history services the details' type id.
    OpcUa_Int32 serviceType = 0;
    OpcUa_UInt32 transactionId = 0;
};

// A publish request's callback data: the acknowledgements sent with it.
class UaCallbackDataPublish : public UaCallbackData
{
public:
    std::vector<OpcUa_SubscriptionAcknowledgement> acknowledgements;
    // The session's ended activations when it was sent, its server session and the
    // round of its count (PublishState).
    OpcUa_UInt32 activation = 0;
    OpcUa_UInt32 serverSession = 0;
    OpcUa_UInt32 round = 0;
};

// One response on its way from the stack's thread to its handler.
class CallbackJob : public UaThreadPoolJob
{
public:
    CallbackJob() {}
    ~CallbackJob() override;
    void execute() override;

    void* response = nullptr; // owned
    OpcUa_EncodeableType* responseType = nullptr;
    UaSessionPrivate* session = nullptr;
    UaSubscriptionPrivate* subscription = nullptr;
    OpcUa_Int32 serviceType = 0;
    OpcUa_StatusCode status = OpcUa_Good;
    OpcUa_UInt32 transactionId = 0;
    std::vector<OpcUa_SubscriptionAcknowledgement> acknowledgements;
    OpcUa_UInt32 publishActivation = 0;
    OpcUa_UInt32 publishServerSession = 0;
    OpcUa_UInt32 publishRound = 0;

private:
    CallbackJob(const CallbackJob&) = delete;
    CallbackJob& operator=(const CallbackJob&) = delete;
};

// The one service callback of every asynchronous request of the SDK.
OpcUa_StatusCode UaSession_ServiceCallback(OpcUa_Channel hChannel, OpcUa_Void* pResponse,
                                           OpcUa_EncodeableType* pResponseType, OpcUa_Void* pCallbackData,
                                           OpcUa_StatusCode uStatus);

// Test seam: while set, handing a job to the pool fails as a shutting-down pool would.
void setCallbackJobHandOverRefused(bool refused);

// Test seam: called by each Publish handler as it begins, before any look-up, by a
// data message's handler as it reaches its subscription's order, and once the
// handler's count has dropped, with no response (it and the session may be gone).
enum class PublishHandlerPoint { Begin, Ordering, Done };
typedef void (*PublishHandlerHook)(PublishHandlerPoint point, const OpcUa_PublishResponse* response);
void setPublishHandlerHook(PublishHandlerHook hook);

} // namespace UaClientSdk
