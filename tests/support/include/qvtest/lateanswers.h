// A Publish answer that the scripted server sent before a session's life ended and that
// reaches the session only after its owner went: for tests on the fake stack whose target
// sees the client SDK's own folder (src/clientsdk).
#pragma once

#include <opcua_types.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "uasession_p.h"
#include "uasessionasync_p.h"

namespace qvtest {

// A Publish answer of subscriptionId with one data change (of the item of clientHandle), or
// with one event when event.
inline OpcUa_PublishResponse* publishAnswer(OpcUa_UInt32 subscriptionId, OpcUa_UInt32 sequence, bool event = false,
                                            OpcUa_UInt32 clientHandle = 0)
{
    auto* response = uafake::create<OpcUa_PublishResponse>(&OpcUa_PublishResponse_EncodeableType);
    response->SubscriptionId = subscriptionId;
    OpcUa_NotificationMessage& message = response->NotificationMessage;
    message.SequenceNumber = sequence;
    message.NoOfNotificationData = 1;
    message.NotificationData =
        static_cast<OpcUa_ExtensionObject*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ExtensionObject)));
    OpcUa_ExtensionObject_Initialize(&message.NotificationData[0]);
    void* body = nullptr;
    if (event) {
        OpcUa_EncodeableObject_CreateExtension(&OpcUa_EventNotificationList_EncodeableType,
                                               &message.NotificationData[0], &body);
        auto* list = static_cast<OpcUa_EventNotificationList*>(body);
        list->NoOfEvents = 1;
        list->Events = static_cast<OpcUa_EventFieldList*>(OpcUa_Memory_Alloc(sizeof(OpcUa_EventFieldList)));
        OpcUa_EventFieldList_Initialize(&list->Events[0]);
        return response;
    }
    OpcUa_EncodeableObject_CreateExtension(&OpcUa_DataChangeNotification_EncodeableType,
                                           &message.NotificationData[0], &body);
    auto* data = static_cast<OpcUa_DataChangeNotification*>(body);
    data->NoOfMonitoredItems = 1;
    data->MonitoredItems =
        static_cast<OpcUa_MonitoredItemNotification*>(OpcUa_Memory_Alloc(sizeof(OpcUa_MonitoredItemNotification)));
    OpcUa_MonitoredItemNotification_Initialize(&data->MonitoredItems[0]);
    data->MonitoredItems[0].ClientHandle = clientHandle;
    return response;
}

// Counts the Publish handlers (of any session) that ended with notifications, while it lives.
class DeliveredAnswers
{
public:
    DeliveredAnswers()
    {
        state() = State();
        UaClientSdk::setPublishHandlerHook(counted);
    }
    ~DeliveredAnswers() { UaClientSdk::setPublishHandlerHook(nullptr); }
    DeliveredAnswers(const DeliveredAnswers&) = delete;
    DeliveredAnswers& operator=(const DeliveredAnswers&) = delete;

    // True once one more handler than before ended with notifications.
    bool waitForMore(int before, int seconds = 30)
    {
        std::unique_lock<std::mutex> lock(mutex());
        return changed().wait_for(lock, std::chrono::seconds(seconds), [before] { return state().count > before; });
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return state().count;
    }

private:
    struct State
    {
        int count = 0;
        bool notifications = false; // of the handler under way
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::condition_variable& changed()
    {
        static std::condition_variable c;
        return c;
    }
    static void counted(UaClientSdk::PublishHandlerPoint point, const OpcUa_PublishResponse* response)
    {
        std::lock_guard<std::mutex> lock(mutex());
        if (point == UaClientSdk::PublishHandlerPoint::Begin)
            state().notifications = response && response->NotificationMessage.NoOfNotificationData > 0;
        if (point == UaClientSdk::PublishHandlerPoint::Done && state().notifications) {
            ++state().count;
            changed().notify_all();
        }
    }
};

// A data change the scripted server has answered while the client takes it only later: its
// Publish answer held by the fake stack until delivered(), which waits for the end of the
// handler that delivers it.
class HeldDataChange
{
public:
    // The session of state sends one Publish request, which the server answers with a data
    // change of subscriptionId (one item of clientHandle); the answer is held.
    bool answerHeld(UaClientSdk::UaSessionPrivate* state, OpcUa_UInt32 subscriptionId, OpcUa_UInt32 clientHandle = 1)
    {
        uafake::push(&OpcUa_PublishRequest_EncodeableType,
                     uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType,
                                              publishAnswer(subscriptionId, 1, false, clientHandle))
                         .hold());
        state->sendPublishRequests(false, true);
        return uafake::waitForHeld(1);
    }
    // Releases the answer; true once its handler has delivered it and ended.
    bool delivered(UaClientSdk::UaSessionPrivate* state)
    {
        const int before = m_answers.count();
        uafake::release();
        const bool ended = m_answers.waitForMore(before);
        state->waitForPublishHandlers();
        return ended;
    }

private:
    DeliveredAnswers m_answers;
};

} // namespace qvtest
