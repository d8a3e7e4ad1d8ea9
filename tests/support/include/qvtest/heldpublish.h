// A data change the scripted server has answered while the client takes it only later:
// its Publish answer held by the fake stack until uafake::release(), and the end of
// the handler that delivers it, counted by the session's handler hook.
#pragma once

#include <opcua_types.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "uasession_p.h"
#include "uasessionasync_p.h"

namespace qvtest {

class HeldDataChange
{
public:
    HeldDataChange() { UaClientSdk::setPublishHandlerHook(&HeldDataChange::count); }
    ~HeldDataChange() { UaClientSdk::setPublishHandlerHook(nullptr); }
    HeldDataChange(const HeldDataChange&) = delete;
    HeldDataChange& operator=(const HeldDataChange&) = delete;

    // The session of state sends one Publish request, which the server answers with a data
    // change of subscriptionId (one item of clientHandle); the answer is held.
    static bool answerHeld(UaClientSdk::UaSessionPrivate* state, OpcUa_UInt32 subscriptionId,
                           OpcUa_UInt32 clientHandle = 1)
    {
        uafake::push(&OpcUa_PublishRequest_EncodeableType,
                     uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType,
                                              dataAnswer(subscriptionId, clientHandle))
                         .hold());
        state->sendPublishRequests(false, true);
        return uafake::waitForHeld(1);
    }
    // Releases the answer; true once its handler has delivered it and ended.
    static bool delivered(UaClientSdk::UaSessionPrivate* state)
    {
        uafake::release();
        bool ended = false;
        {
            std::unique_lock<std::mutex> lock(shared().mutex);
            ended = shared().changed.wait_for(lock, std::chrono::seconds(30), [] { return shared().count > 0; });
            shared().count = 0;
        }
        state->waitForPublishHandlers();
        return ended;
    }

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        int count = 0;
        bool data = false; // of the handler under way
    };
    static Shared& shared()
    {
        static Shared s;
        return s;
    }
    static void count(UaClientSdk::PublishHandlerPoint point, const OpcUa_PublishResponse* response)
    {
        std::lock_guard<std::mutex> lock(shared().mutex);
        if (point == UaClientSdk::PublishHandlerPoint::Begin)
            shared().data = response && response->NotificationMessage.NoOfNotificationData > 0;
        if (point == UaClientSdk::PublishHandlerPoint::Done && shared().data) {
            ++shared().count;
            shared().changed.notify_all();
        }
    }
    template <typename T>
    static T* allocArray(OpcUa_Int32 count)
    {
        return static_cast<T*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(T) * std::max(count, 1))));
    }
    static OpcUa_PublishResponse* dataAnswer(OpcUa_UInt32 subscriptionId, OpcUa_UInt32 clientHandle)
    {
        auto* response = uafake::create<OpcUa_PublishResponse>(&OpcUa_PublishResponse_EncodeableType);
        response->SubscriptionId = subscriptionId;
        OpcUa_NotificationMessage& message = response->NotificationMessage;
        message.SequenceNumber = 1;
        message.NoOfNotificationData = 1;
        message.NotificationData = allocArray<OpcUa_ExtensionObject>(1);
        OpcUa_ExtensionObject_Initialize(&message.NotificationData[0]);
        void* body = nullptr;
        OpcUa_EncodeableObject_CreateExtension(&OpcUa_DataChangeNotification_EncodeableType,
                                               &message.NotificationData[0], &body);
        auto* data = static_cast<OpcUa_DataChangeNotification*>(body);
        data->NoOfMonitoredItems = 1;
        data->MonitoredItems = allocArray<OpcUa_MonitoredItemNotification>(1);
        OpcUa_MonitoredItemNotification_Initialize(&data->MonitoredItems[0]);
        data->MonitoredItems[0].ClientHandle = clientHandle;
        return response;
    }
};

} // namespace qvtest
