// The asynchronous session services against the scripted fake stack: begin
// preconditions and refused hand-overs, substitute responses for faults and
// missing responses, the completion handlers' checks, the blocking hand-over to
// the callback pool and responses that arrive after disconnect began.

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>

#include "fakesession.h"
#include <qvtest/tracerecorder.h>
#include "uasession_p.h"
#include "uasessionasync_p.h"

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua_encodeable.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace UaClientSdk;

namespace {

typedef qvtest::TraceRecorder RecordingHook;

// One completion as the application saw it.
struct Completion
{
    std::string slot;
    OpcUa_UInt32 transactionId;
    OpcUa_StatusCode result;
    OpcUa_UInt32 results;
    OpcUa_UInt32 diagnosticInfos;
    OpcUa_StatusCode callStatus;
    OpcUa_UInt32 outputArguments;
    OpcUa_UInt32 dataValues = 0;       // of the first history result
    OpcUa_UInt32 modificationInfos = 0;
};

class Recorder : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus) override {}
    void readComplete(OpcUa_UInt32 id, const UaStatus& result, const UaDataValues& values,
                      const UaDiagnosticInfos& infos) override
    {
        record({"readComplete", id, result.statusCode(), values.length(), infos.length(), 0, 0});
    }
    void writeComplete(OpcUa_UInt32 id, const UaStatus& result, const UaStatusCodeArray& results,
                       const UaDiagnosticInfos& infos) override
    {
        record({"writeComplete", id, result.statusCode(), results.length(), infos.length(), 0, 0});
    }
    void callComplete(OpcUa_UInt32 id, const UaStatus& result, const MethodCallResult& call) override
    {
        record({"callComplete", id, result.statusCode(), 0, 0, call.status.statusCode(),
                call.outputArguments.length()});
    }
    void historyReadRawModifiedComplete(OpcUa_UInt32 id, const UaStatus& result, const HistoryReadDataResults& results,
                                        const UaDiagnosticInfos& infos) override
    {
        Completion c{"historyReadRawModifiedComplete", id, result.statusCode(), results.length(), infos.length(), 0, 0};
        if (results.length() > 0) {
            c.dataValues = results[0].dataValues.length();
            c.modificationInfos = results[0].modificationInfos.length();
        }
        record(c);
    }
    void historyUpdateDataComplete(OpcUa_UInt32 id, const UaStatus& result, const UaHistoryUpdateResults& results,
                                   const UaDiagnosticInfos& infos) override
    {
        record({"historyUpdateDataComplete", id, result.statusCode(), results.length(), infos.length(), 0, 0});
    }
    void deleteNodesComplete(OpcUa_UInt32 id, const UaStatus& result, const UaStatusCodeArray& results,
                             const UaDiagnosticInfos& infos) override
    {
        record({"deleteNodesComplete", id, result.statusCode(), results.length(), infos.length(), 0, 0});
    }

    // Waits in real time for the test's own threads, not for the SDK.
    bool waitFor(std::size_t count, int ms = 5000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_done.size() >= count; });
    }
    std::vector<Completion> done()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_done;
    }

    // While closed, completions wait in the slot after being counted as entered.
    void closeGate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_gateOpen = false;
    }
    void openGate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_gateOpen = true;
        m_changed.notify_all();
    }
    bool waitEntered(std::size_t count, int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_entered >= count; });
    }
    std::size_t entered()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entered;
    }

private:
    void record(const Completion& completion)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_gateOpen; });
        m_done.push_back(completion);
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Completion> m_done;
    std::size_t m_entered = 0;
    bool m_gateOpen = true;
};

void fillNodes(UaReadValueIds& ids, OpcUa_UInt32 count)
{
    ids.create(count);
    for (OpcUa_UInt32 i = 0; i < count; ++i) {
        ids[i].NodeId.Identifier.Numeric = i;
        ids[i].AttributeId = 13;
    }
}

// A read response with `results` values and `infos` diagnostic infos.
uafake::Answer readAnswer(OpcUa_Int32 results, OpcUa_Int32 infos)
{
    auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    response->NoOfResults = results;
    response->Results = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * results));
    for (OpcUa_Int32 i = 0; i < results; ++i) {
        OpcUa_DataValue_Initialize(&response->Results[i]);
        response->Results[i].Value.Datatype = OpcUa_Types_Int32;
        response->Results[i].Value.Value.Int32 = i;
    }
    if (infos > 0) {
        response->NoOfDiagnosticInfos = infos;
        response->DiagnosticInfos =
            static_cast<OpcUa_DiagnosticInfo*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DiagnosticInfo) * infos));
        for (OpcUa_Int32 i = 0; i < infos; ++i)
            OpcUa_DiagnosticInfo_Initialize(&response->DiagnosticInfos[i]);
    }
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response);
}

class AsyncFakeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        uafake::reset();
        qvtest::startTraceCapture(m_hook);
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_state->status().callback = &m_recorder;
        m_session.reset(new UaSession(m_state));
    }
    void TearDown() override
    {
        setCallbackJobHandOverRefused(false);
        m_recorder.openGate();
        uafake::release();
        m_session.reset();
        m_state->release();
        qvtest::stopTraceCapture();
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    OpcUa_UInt32 transactionCount()
    {
        UaMutexGuard guard(&m_state->mutex());
        return m_state->calls().transactionCount;
    }

    UaStatus beginRead(OpcUa_UInt32 nodes, OpcUa_UInt32 transactionId)
    {
        ServiceSettings settings;
        UaReadValueIds ids;
        fillNodes(ids, nodes);
        return m_session->beginRead(settings, 0, OpcUa_TimestampsToReturn_Both, ids, transactionId);
    }

    RecordingHook m_hook;
    Recorder m_recorder;
    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
};

// ---- What arrives, what the application sees ------------------------------------

struct DispatchRow
{
    const char* name;
    bool write;               // beginWrite, else beginRead of three nodes
    uafake::Answer (*answer)();
    OpcUa_StatusCode result;  // in the completion
    OpcUa_UInt32 results;
    OpcUa_UInt32 infos;
    const char* line;         // traced, or nullptr
};

void PrintTo(const DispatchRow& row, std::ostream* os)
{
    *os << row.name;
}

const DispatchRow kDispatchRows[] = {
    {"ReadArrivesWhole", false, [] { return readAnswer(3, 0); }, OpcUa_Good, 3, 0, nullptr},
    {"ReadWithOneInfoPerValue", false, [] { return readAnswer(3, 3); }, OpcUa_Good, 3, 3, nullptr},
    {"ThreeResultsTwoInfos", false, [] { return readAnswer(3, 2); }, OpcUa_BadStructureMissing, 3, 0,
     "Error: UaSession::readCallback - number of diagnostic infos does not match number of requests"},
    {"FaultToWrite", true, [] { return uafake::Answer::fault(OpcUa_BadTooManyOperations); },
     OpcUa_BadTooManyOperations, 0, 0, nullptr},
    {"NoResponseTimeout", false, [] { return uafake::Answer::none(OpcUa_BadTimeout); }, OpcUa_BadTimeout, 0, 0,
     nullptr},
    {"NoResponseButGood", false, [] { return uafake::Answer::none(OpcUa_Good); }, 0x80000000u, 0, 0, nullptr},
    {"NoResponseUncertainKept", true, [] { return uafake::Answer::none(0x40000000u); }, 0x40000000u, 0, 0, nullptr},
};

class DispatchTest : public AsyncFakeTest, public ::testing::WithParamInterface<DispatchRow>
{
};

TEST_P(DispatchTest, CompletionCarriesTheExpectedResult)
{
    const DispatchRow& row = GetParam();
    ServiceSettings settings;
    UaStatus ret;
    if (row.write) {
        uafake::push(&OpcUa_WriteRequest_EncodeableType, row.answer());
        UaWriteValues values;
        values.create(2);
        ret = m_session->beginWrite(settings, values, 77);
    } else {
        uafake::push(&OpcUa_ReadRequest_EncodeableType, row.answer());
        ret = beginRead(3, 77);
    }
    ASSERT_EQ(ret.statusCode(), OpcUa_Good);
    ASSERT_TRUE(m_recorder.waitFor(1));
    const Completion c = m_recorder.done()[0];
    EXPECT_EQ(c.slot, row.write ? "writeComplete" : "readComplete");
    EXPECT_EQ(c.transactionId, 77u);
    EXPECT_EQ(c.result, row.result);
    EXPECT_EQ(c.results, row.results);
    EXPECT_EQ(c.diagnosticInfos, row.infos);
    if (row.line != nullptr) {
        EXPECT_TRUE(m_hook.contains(row.line));
    }
    m_state->waitForTransactionCompletion();
    EXPECT_EQ(transactionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Responses, DispatchTest, ::testing::ValuesIn(kDispatchRows),
                         [](const ::testing::TestParamInfo<DispatchRow>& info) { return info.param.name; });

TEST_F(AsyncFakeTest, CallResultCarriesTheMethodsStatusAndItsOutputs)
{
    uafake::respond(&OpcUa_CallRequest_EncodeableType, [](const uafake::Request& request) {
        EXPECT_EQ(request.as<OpcUa_CallRequest>().NoOfMethodsToCall, 1);
        auto* response = uafake::create<OpcUa_CallResponse>(&OpcUa_CallResponse_EncodeableType);
        response->NoOfResults = 1;
        response->Results = static_cast<OpcUa_CallMethodResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_CallMethodResult)));
        OpcUa_CallMethodResult_Initialize(&response->Results[0]);
        response->Results[0].StatusCode = OpcUa_BadMethodInvalid;
        response->Results[0].NoOfOutputArguments = 2;
        response->Results[0].OutputArguments =
            static_cast<OpcUa_Variant*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_Variant)));
        OpcUa_Variant_Initialize(&response->Results[0].OutputArguments[0]);
        OpcUa_Variant_Initialize(&response->Results[0].OutputArguments[1]);
        return uafake::Answer::response(&OpcUa_CallResponse_EncodeableType, response);
    });
    ServiceSettings settings;
    MethodCallRequest request; // no input arguments: still one method sent
    request.objectId = UaNodeId(85, 0);
    request.methodId = UaNodeId(11492, 0);
    ASSERT_EQ(m_session->beginCall(settings, request, 5).statusCode(), OpcUa_Good);
    ASSERT_TRUE(m_recorder.waitFor(1));
    const Completion c = m_recorder.done()[0];
    EXPECT_EQ(c.slot, "callComplete");
    EXPECT_EQ(c.result, OpcUa_BadMethodInvalid);
    EXPECT_EQ(c.callStatus, OpcUa_BadMethodInvalid);
    EXPECT_EQ(c.outputArguments, 2u);
    EXPECT_EQ(uafake::requests(&OpcUa_CallRequest_EncodeableType).size(), 1u);
}

TEST_F(AsyncFakeTest, SameTransactionIdTwiceCompletesTwice)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request&) { return readAnswer(1, 0); });
    ASSERT_EQ(beginRead(1, 9).statusCode(), OpcUa_Good);
    ASSERT_EQ(beginRead(1, 9).statusCode(), OpcUa_Good);
    ASSERT_TRUE(m_recorder.waitFor(2));
    for (const Completion& c : m_recorder.done())
        EXPECT_EQ(c.transactionId, 9u);
}

// ---- Refusals: nothing counted, nothing called ----------------------------------

TEST_F(AsyncFakeTest, PreconditionsSendAndCountNothing)
{
    EXPECT_EQ(beginRead(0, 1).statusCode(), OpcUa_BadNothingToDo);
    EXPECT_TRUE(m_hook.contains("<-- UaSession::beginRead [ret=OpcUa_BadNothingToDo] - Empty read array passed"));
    ServiceSettings settings;
    UaDeleteNodesItems none;
    EXPECT_EQ(m_session->beginDeleteNodes(settings, none, 1).statusCode(), OpcUa_BadNothingToDo);
    EXPECT_TRUE(
        m_hook.contains("<-- UaSession::beginDeleteNodes [ret=OpcUa_BadNothingToDo] - Empty delete array passed"));
    {
        UaMutexGuard guard(&m_state->mutex());
        m_state->calls().channelConnected = false;
    }
    EXPECT_EQ(beginRead(1, 1).statusCode(), OpcUa_BadConnectionClosed);
    EXPECT_TRUE(m_hook.contains("<-- UaSession::beginRead [ret=OpcUa_BadConnectionClosed] - Channel not connected"));
    {
        UaMutexGuard guard(&m_state->mutex());
        m_state->status().connected = false;
    }
    MethodCallRequest request;
    EXPECT_EQ(m_session->beginCall(settings, request, 1).statusCode(), OpcUa_BadConnectionClosed);
    EXPECT_TRUE(m_hook.contains("<-- UaSession::beginCall [ret=OpcUa_BadConnectionClosed] - Server not connected"));
    EXPECT_EQ(transactionCount(), 0u);
    EXPECT_TRUE(uafake::requests().empty());
}

TEST_F(AsyncFakeTest, RefusedHandOverLeavesTheCount)
{
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::transport(OpcUa_BadEncodingLimitsExceeded));
    EXPECT_EQ(beginRead(2, 1).statusCode(), OpcUa_BadEncodingLimitsExceeded);
    EXPECT_EQ(transactionCount(), 0u);
    EXPECT_TRUE(m_hook.contains("DONE OpcUa_ClientApi_BeginRead [ret=0x80080000]"));
    EXPECT_FALSE(m_recorder.waitFor(1, 50));
}

TEST_F(AsyncFakeTest, RefusingPoolEndsTheTransactionWithoutASlot)
{
    uafake::push(&OpcUa_ReadRequest_EncodeableType, readAnswer(2, 0));
    setCallbackJobHandOverRefused(true);
    ASSERT_EQ(beginRead(2, 1).statusCode(), OpcUa_Good);
    m_state->waitForTransactionCompletion(); // returns: the refused job ended its transaction
    EXPECT_TRUE(m_hook.contains("Error: SessionCallback - callback job not accepted"));
    EXPECT_TRUE(m_recorder.done().empty());
}

// ---- Hand-over to the pool and disconnect -----------------------------------------

TEST_F(AsyncFakeTest, ThirtyBlockedCompletionsHoldBackTheThirtyFirst)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request&) { return readAnswer(1, 0); });
    m_recorder.closeGate();
    for (OpcUa_UInt32 i = 0; i < 31; ++i)
        ASSERT_EQ(beginRead(1, i).statusCode(), OpcUa_Good);
    ASSERT_TRUE(m_recorder.waitEntered(30, 5000));
    // The 31st stays with the stack's thread, which waits for a free pool thread.
    EXPECT_FALSE(m_recorder.waitEntered(31, 200));
    EXPECT_EQ(m_recorder.entered(), 30u);
    m_recorder.openGate();
    ASSERT_TRUE(m_recorder.waitFor(31));
    m_state->waitForTransactionCompletion();
}

TEST_F(AsyncFakeTest, ResponseAfterDisconnectBeganCallsNoSlot)
{
    uafake::push(&OpcUa_ReadRequest_EncodeableType, readAnswer(1, 0).hold());
    ASSERT_EQ(beginRead(1, 3).statusCode(), OpcUa_Good);
    ASSERT_TRUE(uafake::waitForHeld(1));
    {
        UaMutexGuard guard(&m_state->mutex());
        m_state->status().connected = false;
    }
    EXPECT_EQ(transactionCount(), 1u);
    uafake::release();
    m_state->waitForTransactionCompletion();
    EXPECT_TRUE(m_hook.contains("<-- UaSessionPrivate::readCallback - already disconnected"));
    EXPECT_TRUE(m_recorder.done().empty());
}

TEST_F(AsyncFakeTest, CallbackWithoutDataOnlyTraces)
{
    EXPECT_EQ(UaSession_ServiceCallback(nullptr, nullptr, nullptr, nullptr, OpcUa_BadTimeout), OpcUa_Good);
    EXPECT_TRUE(m_hook.contains("Error: SessionCallback - Stack sent callback with status [status=0x800a0000]"));
}

// ---- History ------------------------------------------------------------------------

TEST_F(AsyncFakeTest, HistoryUpdateSendsEveryEntryInOneRequestAndLeavesTheEntries)
{
    uafake::respond(&OpcUa_HistoryUpdateRequest_EncodeableType, [](const uafake::Request& request) {
        const auto& update = request.as<OpcUa_HistoryUpdateRequest>();
        auto* response = uafake::create<OpcUa_HistoryUpdateResponse>(&OpcUa_HistoryUpdateResponse_EncodeableType);
        response->NoOfResults = update.NoOfHistoryUpdateDetails;
        response->Results = static_cast<OpcUa_HistoryUpdateResult*>(
            OpcUa_Memory_Alloc(sizeof(OpcUa_HistoryUpdateResult) * update.NoOfHistoryUpdateDetails));
        for (OpcUa_Int32 i = 0; i < update.NoOfHistoryUpdateDetails; ++i)
            OpcUa_HistoryUpdateResult_Initialize(&response->Results[i]);
        return uafake::Answer::response(&OpcUa_HistoryUpdateResponse_EncodeableType, response);
    });
    ServiceSettings settings;
    UpdateDataDetails entries;
    entries.create(3);
    for (OpcUa_UInt32 i = 0; i < 3; ++i) {
        entries[i].nodeId = UaNodeId(100 + i, 2);
        entries[i].dataValues.create(2);
    }
    ASSERT_EQ(m_session->beginHistoryUpdateData(settings, entries, 12).statusCode(), OpcUa_Good);
    ASSERT_TRUE(m_recorder.waitFor(1));
    const Completion c = m_recorder.done()[0];
    EXPECT_EQ(c.slot, "historyUpdateDataComplete");
    EXPECT_EQ(c.results, 3u);
    const auto sent = uafake::requests(&OpcUa_HistoryUpdateRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    const auto& request = sent[0]->as<OpcUa_HistoryUpdateRequest>();
    ASSERT_EQ(request.NoOfHistoryUpdateDetails, 3);
    for (OpcUa_UInt32 i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].dataValues.length(), 2u);
        EXPECT_EQ(entries[i].nodeId, UaNodeId(100 + i, 2));
    }
    EXPECT_TRUE(m_hook.contains("CALL OpcUa_ClientApi_BeginHistoryUpdate (Data) [Session="));
}

TEST_F(AsyncFakeTest, HistoryReadOfModifiedDataGivesValuesAndModificationInfos)
{
    uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType, [](const uafake::Request&) {
        auto* response = uafake::create<OpcUa_HistoryReadResponse>(&OpcUa_HistoryReadResponse_EncodeableType);
        response->NoOfResults = 1;
        response->Results = static_cast<OpcUa_HistoryReadResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_HistoryReadResult)));
        OpcUa_HistoryReadResult_Initialize(&response->Results[0]);
        void* body = nullptr;
        OpcUa_EncodeableObject_CreateExtension(&OpcUa_HistoryModifiedData_EncodeableType,
                                               &response->Results[0].HistoryData, &body);
        auto* modified = static_cast<OpcUa_HistoryModifiedData*>(body);
        modified->NoOfDataValues = 2;
        modified->DataValues = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_DataValue)));
        OpcUa_DataValue_Initialize(&modified->DataValues[0]);
        OpcUa_DataValue_Initialize(&modified->DataValues[1]);
        modified->NoOfModificationInfos = 1;
        modified->ModificationInfos = static_cast<OpcUa_ModificationInfo*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ModificationInfo)));
        OpcUa_ModificationInfo_Initialize(&modified->ModificationInfos[0]);
        return uafake::Answer::response(&OpcUa_HistoryReadResponse_EncodeableType, response);
    });
    ServiceSettings settings;
    HistoryReadRawModifiedSettings readSettings;
    readSettings.isReadModified = OpcUa_True;
    UaHistoryReadValueIds nodes;
    nodes.create(1);
    ASSERT_EQ(m_session->beginHistoryReadRawModified(settings, readSettings, nodes, 4).statusCode(), OpcUa_Good);
    ASSERT_TRUE(m_recorder.waitFor(1));
    const Completion c = m_recorder.done()[0];
    EXPECT_EQ(c.slot, "historyReadRawModifiedComplete");
    EXPECT_EQ(c.results, 1u);
    EXPECT_EQ(c.dataValues, 2u);
    EXPECT_EQ(c.modificationInfos, 1u);
    const auto sent = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    const OpcUa_ExtensionObject& details = sent[0]->as<OpcUa_HistoryReadRequest>().HistoryReadDetails;
    ASSERT_NE(details.Body.EncodeableObject.Object, nullptr);
    EXPECT_TRUE(static_cast<const OpcUa_ReadRawModifiedDetails*>(details.Body.EncodeableObject.Object)->IsReadModified);
}

} // namespace
