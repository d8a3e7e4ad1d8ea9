// Decode and delivery of data change notifications in memory: each iteration
// decodes one encoded Publish response of 1000 data changes (Double values with a
// source timestamp) and hands it through the session's Publish handler to the
// subscription's callback, which counts them: the work of one pool thread per
// answer, without a server or a network. Run it on one core beside an older build
// for a ratio; items_per_second is the figure.

#include <clientsdk/uasession.h>

#include "uasession_p.h"
#include "uasubscription_p.h"

#include <opcua_clientapi.h>
#include <opcua_identifiers.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua.h>
#include <uastack/opcua_encodeable.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <vector>

using namespace UaClientSdk;

namespace {

const int kItems = 1000;
const OpcUa_UInt64 kT0 = 0x01da6bcffc87a000ull;

class Counter : public UaSubscriptionCallback
{
public:
    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus&) override {}
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& items, const UaDiagnosticInfos&) override
    {
        notifications += items.length();
    }
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}
    std::atomic<std::uint64_t> notifications{0};
};

template <typename T>
T* newArray(int n)
{
    auto* p = static_cast<T*>(OpcUa_Memory_Alloc(OpcUa_UInt32(sizeof(T) * size_t(n))));
    std::memset(p, 0, sizeof(T) * size_t(n));
    return p;
}

std::vector<OpcUa_Byte> encodedResponse()
{
    OpcUa_PublishResponse r;
    OpcUa_PublishResponse_Initialize(&r);
    r.SubscriptionId = 1;
    r.NoOfAvailableSequenceNumbers = 1;
    r.AvailableSequenceNumbers = newArray<OpcUa_UInt32>(1);
    r.AvailableSequenceNumbers[0] = 1;
    r.NotificationMessage.SequenceNumber = 1;
    r.NotificationMessage.NoOfNotificationData = 1;
    r.NotificationMessage.NotificationData = newArray<OpcUa_ExtensionObject>(1);
    OpcUa_ExtensionObject_Initialize(&r.NotificationMessage.NotificationData[0]);
    void* body = nullptr;
    OpcUa_EncodeableObject_CreateExtension(&OpcUa_DataChangeNotification_EncodeableType,
                                           &r.NotificationMessage.NotificationData[0], &body);
    auto* data = static_cast<OpcUa_DataChangeNotification*>(body);
    data->NoOfMonitoredItems = kItems;
    data->MonitoredItems = newArray<OpcUa_MonitoredItemNotification>(kItems);
    for (int i = 0; i < kItems; ++i) {
        OpcUa_MonitoredItemNotification& item = data->MonitoredItems[i];
        OpcUa_MonitoredItemNotification_Initialize(&item);
        item.ClientHandle = OpcUa_UInt32(i);
        item.Value.Value.Datatype = OpcUa_Types_Double;
        item.Value.Value.Value.Double = i * 0.5;
        item.Value.SourceTimestamp = OpcUa_DateTime{OpcUa_UInt32(kT0), OpcUa_UInt32(kT0 >> 32)};
    }
    OpcUa_OutputStream* s = nullptr;
    OpcUa_MemoryStream_CreateWriteable(0, 0, &s);
    OpcUa_EncodeableObject_Encode(&OpcUa_PublishResponse_EncodeableType, &r, nullptr, s);
    OpcUa_Byte* bytes = nullptr;
    OpcUa_UInt32 length = 0;
    OpcUa_MemoryStream_DetachBuffer(s, &bytes, &length);
    std::vector<OpcUa_Byte> out(bytes, bytes + length);
    OpcUa_Memory_Free(bytes);
    OpcUa_Stream_Delete(&s);
    OpcUa_PublishResponse_Clear(&r);
    return out;
}

void BM_DecodeAndDeliver(benchmark::State& state)
{
    UaPlatformSetup::init();
    const std::vector<OpcUa_Byte> bytes = encodedResponse();
    auto* session = new UaSessionPrivate;
    OpcUa_Channel_Connect(session->calls().hChannel, "opc.tcp://fake", OpcUa_TransportProfile_UaTcp, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 60000, OpcUa_MessageSecurityMode_None,
                          nullptr, nullptr, 0);
    session->attachActivatedSession(UaNodeId(4711, 0));
    Counter counter;
    auto* subscription = new UaSubscriptionPrivate(session, &counter, 42);
    subscription->m_subscriptionId = 1;
    {
        UaMutexGuard guard(&session->mutex());
        session->publish().subscriptions[1] = subscription; // the map's reference
        session->publish().subscriptionCount = 1;
    }
    OpcUa_UInt32 sequence = 0;
    for (auto _ : state) {
        OpcUa_InputStream* s = nullptr;
        OpcUa_MemoryStream_CreateReadable(const_cast<OpcUa_Byte*>(bytes.data()), OpcUa_UInt32(bytes.size()),
                                          OpcUa_False, &s);
        void* decoded = nullptr;
        OpcUa_EncodeableObject_Create(&OpcUa_PublishResponse_EncodeableType, &decoded);
        if (OpcUa_IsBad(OpcUa_EncodeableObject_Decode(&OpcUa_PublishResponse_EncodeableType, s, nullptr, decoded)))
            state.SkipWithError("decoding failed");
        OpcUa_Stream_Delete(&s);
        auto* response = static_cast<OpcUa_PublishResponse*>(decoded);
        response->NotificationMessage.SequenceNumber = ++sequence;
        response->AvailableSequenceNumbers[0] = sequence;
        // As the stack's thread and then a pool thread would: sent, queued, handled.
        const std::vector<OpcUa_SubscriptionAcknowledgement> acknowledgements = session->publish().requestSent();
        session->enqueuePublishResponse(response);
        session->notePublishAnswer(response);
        if (!session->publishCallback(response, acknowledgements))
            OpcUa_EncodeableObject_Delete(&OpcUa_PublishResponse_EncodeableType, &decoded);
    }
    if (counter.notifications != std::uint64_t(state.iterations()) * kItems)
        state.SkipWithError("notifications lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    {
        UaMutexGuard guard(&session->mutex());
        session->status().connected = false;
    }
    session->release();
    UaPlatformSetup::cleanup();
}

BENCHMARK(BM_DecodeAndDeliver)->Unit(benchmark::kMicrosecond);

} // namespace
