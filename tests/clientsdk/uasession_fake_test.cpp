// The synchronous and history services against the scripted fake stack: the
// frame's preconditions and trace lines, request headers, chunking with merged
// string tables, failing chunks, count checks, history bodies and update
// details, concurrency and the transaction wait.

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uasynchronouscall.h>

#include "fakesession.h"
#include <qvtest/tracerecorder.h>
#include "uasession_p.h"

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

typedef qvtest::TraceRecorder RecordingHook;

const OpcUa_DateTime kResponseTime = {0x11112222u, 0x01D9AAAAu};

// A read response with one Int32 value per node: the node's numeric id.
uafake::Answer readValues(const uafake::Request& request, OpcUa_Int32 drop = 0)
{
    const auto& read = request.as<OpcUa_ReadRequest>();
    auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    response->ResponseHeader.Timestamp = kResponseTime;
    const OpcUa_Int32 count = read.NoOfNodesToRead - drop;
    response->NoOfResults = count;
    response->Results = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * count));
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        OpcUa_DataValue_Initialize(&response->Results[i]);
        response->Results[i].Value.Datatype = OpcUa_Types_Int32;
        response->Results[i].Value.Value.Int32 =
            static_cast<OpcUa_Int32>(read.NodesToRead[i].NodeId.Identifier.Numeric);
    }
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response);
}

void fillNodes(UaReadValueIds& ids, OpcUa_UInt32 count)
{
    ids.create(count);
    for (OpcUa_UInt32 i = 0; i < count; ++i) {
        ids[i].NodeId.Identifier.Numeric = i;
        ids[i].AttributeId = 13;
    }
}

class FakeSessionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        uafake::reset();
        qvtest::startTraceCapture(m_hook);
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaSession(m_state));
    }
    void TearDown() override
    {
        m_session.reset();
        m_state->release();
        qvtest::stopTraceCapture();
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    std::vector<OpcUa_Int32> sentReadSizes()
    {
        std::vector<OpcUa_Int32> sizes;
        for (const uafake::RequestPtr& r : uafake::requests(&OpcUa_ReadRequest_EncodeableType))
            sizes.push_back(r->as<OpcUa_ReadRequest>().NoOfNodesToRead);
        return sizes;
    }

    RecordingHook m_hook;
    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
};

// ---- Preconditions: every method, its statuses and lines --------------------

struct PreconditionRow
{
    const char* name;
    bool browseKind;         // "Server not connected" gives BadInternalError
    const char* emptyText;   // nullptr: no empty-input check
    // Calls the method with an empty (empty = true) or one-element input.
    std::function<UaStatus(UaSession&, bool empty)> call;
};

void PrintTo(const PreconditionRow& row, std::ostream* os)
{
    *os << row.name;
}

template <typename T>
void sized(T& array, bool empty)
{
    array.create(empty ? 0 : 1);
}

const PreconditionRow kPreconditionRows[] = {
    {"read", false, "Empty read array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UaReadValueIds in;
         sized(in, e);
         UaDataValues out;
         UaDiagnosticInfos di;
         return s.read(st, 0, OpcUa_TimestampsToReturn_Both, in, out, di);
     }},
    {"write", false, "Empty write array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UaWriteValues in;
         sized(in, e);
         UaStatusCodeArray out;
         UaDiagnosticInfos di;
         return s.write(st, in, out, di);
     }},
    {"browse", true, nullptr,
     [](UaSession& s, bool) {
         ServiceSettings st;
         BrowseRequestSettings b;
         UaByteString cp;
         UaReferenceDescriptions refs;
         return s.browse(st, UaNodeId(85, 0), b, cp, refs);
     }},
    {"browseNext", true, nullptr,
     [](UaSession& s, bool) {
         ServiceSettings st;
         UaByteString cp;
         UaReferenceDescriptions refs;
         return s.browseNext(st, OpcUa_False, cp, refs);
     }},
    {"browseList", true, "Empty browse description array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         OpcUa_ViewDescription view;
         OpcUa_ViewDescription_Initialize(&view);
         UaBrowseDescriptions in;
         sized(in, e);
         UaBrowseResults out;
         UaDiagnosticInfos di;
         return s.browseList(st, view, 0, in, out, di);
     }},
    {"browseListNext", true, "Empty continuation point array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UaByteStringArray in;
         sized(in, e);
         UaBrowseResults out;
         UaDiagnosticInfos di;
         return s.browseListNext(st, OpcUa_False, in, out, di);
     }},
    {"translateBrowsePathsToNodeIds", false, "Empty browse path array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UaBrowsePaths in;
         sized(in, e);
         UaBrowsePathResults out;
         UaDiagnosticInfos di;
         return s.translateBrowsePathsToNodeIds(st, in, out, di);
     }},
    {"registerNodes", false, "Empty NodeId array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UaNodeIdArray in;
         sized(in, e);
         UaNodeIdArray out;
         return s.registerNodes(st, in, out);
     }},
    {"unregisterNodes", false, "Empty NodeId array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UaNodeIdArray in;
         sized(in, e);
         return s.unregisterNodes(st, in);
     }},
    {"call", false, nullptr,
     [](UaSession& s, bool) {
         ServiceSettings st;
         MethodCallRequest request;
         MethodCallResult result;
         return s.call(st, request, result);
     }},
    {"callList", false, "Empty call array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UaCallMethodRequests in;
         sized(in, e);
         UaCallMethodResults out;
         UaDiagnosticInfos di;
         return s.callList(st, in, out, di);
     }},
    {"cancel", false, nullptr,
     [](UaSession& s, bool) {
         ServiceSettings st;
         OpcUa_UInt32 count = 7;
         const UaStatus status = s.cancel(st, 1000001, count);
         EXPECT_EQ(count, 0u);
         return status;
     }},
    {"addNodes", false, "Empty add array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UaAddNodesItems in;
         sized(in, e);
         UaAddNodesResults out;
         UaDiagnosticInfos di;
         return s.addNodes(st, in, out, di);
     }},
    {"addReferences", false, "Empty add array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UaAddReferencesItems in;
         sized(in, e);
         UaStatusCodeArray out;
         UaDiagnosticInfos di;
         return s.addReferences(st, in, out, di);
     }},
    {"deleteNodes", false, "Empty delete array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UaDeleteNodesItems in;
         sized(in, e);
         UaStatusCodeArray out;
         UaDiagnosticInfos di;
         return s.deleteNodes(st, in, out, di);
     }},
    {"deleteReferences", false, "Empty delete array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UaDeleteReferencesItems in;
         sized(in, e);
         UaStatusCodeArray out;
         UaDiagnosticInfos di;
         return s.deleteReferences(st, in, out, di);
     }},
    {"queryNext", true, nullptr,
     [](UaSession& s, bool) {
         ServiceSettings st;
         UaByteString cp;
         UaQueryDataSets out;
         return s.queryNext(st, OpcUa_False, cp, out);
     }},
    {"historyReadRawModified", false, "Empty read array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         HistoryReadRawModifiedSettings h;
         UaHistoryReadValueIds in;
         sized(in, e);
         HistoryReadDataResults out;
         out.create(2); // emptied whatever the outcome
         UaDiagnosticInfos di;
         const UaStatus status = s.historyReadRawModified(st, h, in, out, di);
         EXPECT_EQ(out.length(), 0u);
         return status;
     }},
    {"historyReadProcessed", false, "Empty read array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         HistoryReadProcessedSettings h;
         UaHistoryReadValueIds in;
         sized(in, e);
         HistoryReadDataResults out;
         UaDiagnosticInfos di;
         return s.historyReadProcessed(st, h, in, out, di);
     }},
    {"historyReadAtTime", false, "Empty read array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         HistoryReadAtTimeSettings h;
         UaHistoryReadValueIds in;
         sized(in, e);
         HistoryReadDataResults out;
         UaDiagnosticInfos di;
         return s.historyReadAtTime(st, h, in, out, di);
     }},
    {"queryFirst", true, nullptr,
     [](UaSession& s, bool) {
         ServiceSettings st;
         OpcUa_ViewDescription view;
         OpcUa_ViewDescription_Initialize(&view);
         UaNodeTypeDescriptions types;
         UaPointerArray<UaContentFilterElement> filter;
         UaByteString cp;
         UaQueryDataSets sets;
         UaDiagnosticInfos di;
         UaParsingResults parsing;
         return s.queryFirst(st, view, types, filter, 0, 0, cp, sets, di, parsing);
     }},
    {"historyReadEvent", false, "Empty read array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         HistoryReadEventSettings h;
         UaHistoryReadValueIds in;
         sized(in, e);
         HistoryReadEventResults out;
         UaDiagnosticInfos di;
         return s.historyReadEvent(st, h, in, out, di);
     }},
    {"historyUpdateEvents", false, "Empty update array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UpdateEventDetails in;
         in.create(e ? 0 : 1);
         UaHistoryUpdateResults out;
         UaDiagnosticInfos di;
         return s.historyUpdateEvents(st, in, out, di);
     }},
    {"historyUpdateData", false, "Empty update array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         UpdateDataDetails in;
         in.create(e ? 0 : 1);
         UaHistoryUpdateResults out;
         UaDiagnosticInfos di;
         return s.historyUpdateData(st, in, out, di);
     }},
    {"historyDeleteRawModified", false, "Empty delete array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         DeleteRawModifiedDetails in;
         in.create(e ? 0 : 1);
         UaHistoryUpdateResults out;
         UaDiagnosticInfos di;
         return s.historyDeleteRawModified(st, in, out, di);
     }},
    {"historyDeleteAtTime", false, "Empty delete array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         DeleteAtTimeDetails in;
         in.create(e ? 0 : 1);
         UaHistoryUpdateResults out;
         UaDiagnosticInfos di;
         return s.historyDeleteAtTime(st, in, out, di);
     }},
    {"historyDeleteEvents", false, "Empty delete array passed",
     [](UaSession& s, bool e) {
         ServiceSettings st;
         DeleteEventDetails in;
         in.create(e ? 0 : 1);
         UaHistoryUpdateResults out;
         UaDiagnosticInfos di;
         return s.historyDeleteEvents(st, in, out, di);
     }},
};

class PreconditionTest : public FakeSessionTest, public ::testing::WithParamInterface<PreconditionRow>
{
};

TEST_P(PreconditionTest, RefusesWithItsStatusAndLineAndSendsNothing)
{
    const PreconditionRow& row = GetParam();
    const std::string prefix = std::string("<-- UaSession::") + row.name;
    if (row.emptyText != nullptr) {
        EXPECT_EQ(row.call(*m_session, true).statusCode(), OpcUa_BadNothingToDo);
        EXPECT_TRUE(m_hook.contains(prefix + " [ret=OpcUa_BadNothingToDo] - " + row.emptyText));
    }
    m_state->calls().channelConnected = false;
    EXPECT_EQ(row.call(*m_session, false).statusCode(), OpcUa_BadConnectionClosed);
    EXPECT_TRUE(m_hook.contains(prefix + " [ret=OpcUa_BadConnectionClosed] - Channel not connected"));
    m_state->status().connected = false;
    if (row.browseKind) {
        EXPECT_EQ(row.call(*m_session, false).statusCode(), OpcUa_BadInternalError);
        EXPECT_TRUE(m_hook.contains(prefix + " [OpcUa_BadInternalError] - Server not connected"));
    } else {
        EXPECT_EQ(row.call(*m_session, false).statusCode(), OpcUa_BadConnectionClosed);
        EXPECT_TRUE(m_hook.contains(prefix + " [ret=OpcUa_BadConnectionClosed] - Server not connected"));
    }
    EXPECT_TRUE(uafake::requests().empty());
    EXPECT_EQ(m_state->calls().transactionCount, 0u);
    EXPECT_EQ(m_state->calls().requestHandle, 1000000u);
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, PreconditionTest, ::testing::ValuesIn(kPreconditionRows),
                         [](const ::testing::TestParamInfo<PreconditionRow>& info) { return info.param.name; });

// ---- The observer of synchronous calls ---------------------------------------

// What the observer heard, and on which thread.
struct HeardCall
{
    std::string object;
    std::string method;
    std::thread::id thread;
};
std::mutex heardMutex;
std::vector<HeardCall> heardCalls;

void hearCall(const char* object, const char* method)
{
    const std::lock_guard<std::mutex> lock(heardMutex);
    heardCalls.push_back({object, method, std::this_thread::get_id()});
}

class SynchronousCallTest : public PreconditionTest
{
protected:
    void SetUp() override
    {
        PreconditionTest::SetUp();
        heardCalls.clear();
        ASSERT_EQ(setSynchronousCallObserver(hearCall), nullptr);
    }
    void TearDown() override
    {
        EXPECT_EQ(setSynchronousCallObserver(nullptr), &hearCall);
        PreconditionTest::TearDown();
    }
};

// A call refused before its request goes out tells nothing; one that goes out is
// told once, by its name, on the thread that makes it, whatever the server answers.
TEST_P(SynchronousCallTest, TheObserverHearsEveryCallThatGoesOutOnItsThread)
{
    const PreconditionRow& row = GetParam();
    if (row.emptyText != nullptr)
        row.call(*m_session, true);
    EXPECT_TRUE(heardCalls.empty());
    std::thread worker([&] { row.call(*m_session, false); });
    worker.join();
    m_state->status().connected = false;
    row.call(*m_session, false);
    ASSERT_EQ(heardCalls.size(), 1u);
    EXPECT_EQ(heardCalls[0].object, "UaSession");
    EXPECT_EQ(heardCalls[0].method, row.name);
    EXPECT_NE(heardCalls[0].thread, std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, SynchronousCallTest, ::testing::ValuesIn(kPreconditionRows),
                         [](const ::testing::TestParamInfo<PreconditionRow>& info) { return info.param.name; });

// ---- Request header and response time ---------------------------------------

TEST_F(FakeSessionTest, HandlesWrapToTheStartValueAndTheTimeoutHintIsTheDefault)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request& r) { return readValues(r); });
    m_state->calls().requestHandle = 4294967295u;
    UaReadValueIds ids;
    fillNodes(ids, 1);
    ServiceSettings settings;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    ASSERT_TRUE(m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).isGood());
    ASSERT_TRUE(m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).isGood());
    const std::vector<uafake::RequestPtr> sent = uafake::requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->header().RequestHandle, 1000000u);
    EXPECT_EQ(sent[1]->header().RequestHandle, 1000001u);
    EXPECT_EQ(sent[0]->header().TimeoutHint, 10000u);
    EXPECT_EQ(sent[0]->header().AuthenticationToken.Identifier.Numeric, 4711u);
    EXPECT_TRUE(m_hook.contains("CALL OpcUa_ClientApi_Read [Session="));
    EXPECT_TRUE(m_hook.contains("DONE OpcUa_ClientApi_Read [ret=0x0,status=0x0]"));
}

struct TimestampRow
{
    const char* name;
    std::function<uafake::Answer(const uafake::Request&)> answer;
    OpcUa_UInt32 nodes; // above the limit of 2: chunked
    bool expectTimestamp;
};

const TimestampRow kTimestampRows[] = {
    {"GoodResponse", [](const uafake::Request& r) { return readValues(r); }, 2, true},
    {"GoodChunks", [](const uafake::Request& r) { return readValues(r); }, 5, true},
    {"UncertainServiceResult", nullptr, 0, false}, // scripted in the test
    {"ServiceFault", [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadTooManyOperations); }, 2,
     false},
    {"TransportFailure", [](const uafake::Request&) { return uafake::Answer::transport(OpcUa_BadTimeout); }, 2,
     false},
    {"FailingLaterChunk", [](const uafake::Request& r) { return readValues(r, 1); }, 5, false},
};

class TimestampTest : public FakeSessionTest, public ::testing::WithParamInterface<TimestampRow>
{
};

TEST_P(TimestampTest, ReturnedTimestampIsTheLastResponsesAfterAGoodCallElseNull)
{
    const TimestampRow& row = GetParam();
    if (row.nodes == 0) {
        // An Uncertain ServiceResult is not Good.
        auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
        response->ResponseHeader.Timestamp = kResponseTime;
        response->ResponseHeader.ServiceResult = 0x40000000u;
        uafake::push(&OpcUa_ReadRequest_EncodeableType,
                     uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response));
    } else {
        uafake::respond(&OpcUa_ReadRequest_EncodeableType, row.answer);
    }
    m_session->setMaxOperationsPerServiceCall(2);
    UaReadValueIds ids;
    fillNodes(ids, row.nodes == 0 ? 1 : row.nodes);
    ServiceSettings settings;
    settings.returnedTimestamp = UaDateTime::now();
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics);
    if (row.expectTimestamp)
        EXPECT_TRUE(settings.returnedTimestamp == UaDateTime(kResponseTime));
    else
        EXPECT_TRUE(settings.returnedTimestamp.isNull());
}

INSTANTIATE_TEST_SUITE_P(Rules, TimestampTest, ::testing::ValuesIn(kTimestampRows),
                         [](const ::testing::TestParamInfo<TimestampRow>& info) { return info.param.name; });

TEST_F(FakeSessionTest, ChunkedRegisterNodesLeavesTheReturnedTimestampAsItWas)
{
    uafake::respond(&OpcUa_RegisterNodesRequest_EncodeableType, [](const uafake::Request& r) {
        const auto& request = r.as<OpcUa_RegisterNodesRequest>();
        auto* response = uafake::create<OpcUa_RegisterNodesResponse>(&OpcUa_RegisterNodesResponse_EncodeableType);
        response->ResponseHeader.Timestamp = kResponseTime;
        response->NoOfRegisteredNodeIds = request.NoOfNodesToRegister;
        response->RegisteredNodeIds = static_cast<OpcUa_NodeId*>(
            OpcUa_Memory_Alloc(sizeof(OpcUa_NodeId) * request.NoOfNodesToRegister));
        for (OpcUa_Int32 i = 0; i < request.NoOfNodesToRegister; ++i) {
            OpcUa_NodeId_Initialize(&response->RegisteredNodeIds[i]);
            response->RegisteredNodeIds[i].Identifier.Numeric = request.NodesToRegister[i].Identifier.Numeric + 100;
        }
        return uafake::Answer::response(&OpcUa_RegisterNodesResponse_EncodeableType, response);
    });
    m_session->setMaxOperationsPerServiceCall(3);
    UaNodeIdArray nodes;
    nodes.create(10);
    for (OpcUa_UInt32 i = 0; i < 10; ++i)
        nodes[i].Identifier.Numeric = i;
    ServiceSettings settings;
    const UaDateTime before = UaDateTime::now();
    settings.returnedTimestamp = before;
    UaNodeIdArray registered;
    ASSERT_TRUE(m_session->registerNodes(settings, nodes, registered).isGood());
    std::vector<OpcUa_Int32> sizes;
    for (const uafake::RequestPtr& r : uafake::requests(&OpcUa_RegisterNodesRequest_EncodeableType))
        sizes.push_back(r->as<OpcUa_RegisterNodesRequest>().NoOfNodesToRegister);
    EXPECT_EQ(sizes, (std::vector<OpcUa_Int32>{3, 3, 3, 1}));
    ASSERT_EQ(registered.length(), 10u);
    for (OpcUa_UInt32 i = 0; i < 10; ++i)
        EXPECT_EQ(registered[i].Identifier.Numeric, i + 100);
    EXPECT_TRUE(settings.returnedTimestamp == before);
}

// ---- Chunking ------------------------------------------------------------------

TEST_F(FakeSessionTest, ReadOf2500AtLimit1000IsSentAs1000And1000And500WithFreshHandles)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request& r) { return readValues(r); });
    m_state->serverLimits().maxNodesPerRead = 1000;
    UaReadValueIds ids;
    fillNodes(ids, 2500);
    ServiceSettings settings;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    ASSERT_TRUE(m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).isGood());
    EXPECT_EQ(sentReadSizes(), (std::vector<OpcUa_Int32>{1000, 1000, 500}));
    const std::vector<uafake::RequestPtr> sent = uafake::requests();
    EXPECT_EQ(sent[0]->header().RequestHandle, 1000001u);
    EXPECT_EQ(sent[1]->header().RequestHandle, 1000002u);
    EXPECT_EQ(sent[2]->header().RequestHandle, 1000003u);
    ASSERT_EQ(values.length(), 2500u);
    for (OpcUa_UInt32 i = 0; i < 2500; ++i)
        ASSERT_EQ(values[i].Value.Value.Int32, static_cast<OpcUa_Int32>(i)) << i;
    EXPECT_EQ(diagnostics.length(), 0u);

    // Exactly the limit goes in one request; one more adds a request of 1.
    uafake::reset();
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request& r) { return readValues(r); });
    fillNodes(ids, 1000);
    ASSERT_TRUE(m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).isGood());
    fillNodes(ids, 1001);
    ASSERT_TRUE(m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).isGood());
    EXPECT_EQ(sentReadSizes(), (std::vector<OpcUa_Int32>{1000, 1000, 1}));
}

// A chunk's response with `strings` table entries and one diagnostic info per node,
// each pointing at index 0 and 1 (inner), the locale absent.
uafake::Answer readWithDiagnostics(const uafake::Request& r, OpcUa_Int32 strings)
{
    const auto& read = r.as<OpcUa_ReadRequest>();
    auto* built = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    built->ResponseHeader.Timestamp = kResponseTime;
    built->NoOfResults = read.NoOfNodesToRead;
    built->Results =
        static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * read.NoOfNodesToRead));
    built->NoOfDiagnosticInfos = read.NoOfNodesToRead;
    built->DiagnosticInfos =
        static_cast<OpcUa_DiagnosticInfo*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DiagnosticInfo) * read.NoOfNodesToRead));
    for (OpcUa_Int32 i = 0; i < read.NoOfNodesToRead; ++i) {
        OpcUa_DataValue_Initialize(&built->Results[i]);
        OpcUa_DiagnosticInfo& info = built->DiagnosticInfos[i];
        OpcUa_DiagnosticInfo_Initialize(&info);
        info.SymbolicId = strings > 0 ? 0 : -1;
        info.NamespaceUri = -1;
        info.Locale = -1;
        info.LocalizedText = strings > 1 ? 1 : -1;
        info.InnerDiagnosticInfo = static_cast<OpcUa_DiagnosticInfo*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DiagnosticInfo)));
        OpcUa_DiagnosticInfo_Initialize(info.InnerDiagnosticInfo);
        info.InnerDiagnosticInfo->SymbolicId = strings > 1 ? 1 : -1;
        info.InnerDiagnosticInfo->NamespaceUri = -1;
        info.InnerDiagnosticInfo->Locale = -1;
        info.InnerDiagnosticInfo->LocalizedText = -1;
    }
    if (strings > 0) {
        built->ResponseHeader.NoOfStringTable = strings;
        built->ResponseHeader.StringTable =
            static_cast<OpcUa_String*>(OpcUa_Memory_Alloc(sizeof(OpcUa_String) * strings));
        for (OpcUa_Int32 i = 0; i < strings; ++i) {
            OpcUa_String_Initialize(&built->ResponseHeader.StringTable[i]);
            const std::string text = "s" + std::to_string(strings) + "." + std::to_string(i);
            OpcUa_String_AttachCopy(&built->ResponseHeader.StringTable[i], text.c_str());
        }
    }
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, built);
}

TEST_F(FakeSessionTest, ChunkStringTablesOf3And0And2MergeTo5WithIndexesRaised)
{
    std::atomic<int> chunk{0};
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [&chunk](const uafake::Request& r) {
        const OpcUa_Int32 strings[] = {3, 0, 2};
        return readWithDiagnostics(r, strings[chunk++]);
    });
    m_session->setMaxOperationsPerServiceCall(2);
    UaReadValueIds ids;
    fillNodes(ids, 5);
    ServiceSettings settings;
    settings.returnDiagnostics = 0x3FF;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    ASSERT_TRUE(m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).isGood());
    ASSERT_EQ(settings.stringTable.length(), 5u);
    EXPECT_STREQ(OpcUa_String_GetRawString(&settings.stringTable[0]), "s3.0");
    EXPECT_STREQ(OpcUa_String_GetRawString(&settings.stringTable[3]), "s2.0");
    EXPECT_STREQ(OpcUa_String_GetRawString(&settings.stringTable[4]), "s2.1");
    ASSERT_EQ(diagnostics.length(), 5u);
    // First chunk: as sent.
    EXPECT_EQ(diagnostics[0].SymbolicId, 0);
    EXPECT_EQ(diagnostics[0].LocalizedText, 1);
    EXPECT_EQ(diagnostics[0].InnerDiagnosticInfo->SymbolicId, 1);
    // Second chunk had no strings: its absent indexes stay.
    EXPECT_EQ(diagnostics[2].SymbolicId, -1);
    EXPECT_EQ(diagnostics[2].InnerDiagnosticInfo->SymbolicId, -1);
    // Third chunk: raised by 3, the inner one too; -1 stays.
    EXPECT_EQ(diagnostics[4].SymbolicId, 3);
    EXPECT_EQ(diagnostics[4].LocalizedText, 4);
    EXPECT_EQ(diagnostics[4].NamespaceUri, -1);
    EXPECT_EQ(diagnostics[4].InnerDiagnosticInfo->SymbolicId, 4);
    EXPECT_EQ(diagnostics[4].InnerDiagnosticInfo->Locale, -1);
}

TEST_F(FakeSessionTest, ASecondChunkOf999ResultsFailsTheCallButKeepsTheFirstChunk)
{
    std::atomic<int> chunk{0};
    uafake::respond(&OpcUa_ReadRequest_EncodeableType,
                    [&chunk](const uafake::Request& r) { return readValues(r, chunk++ == 1 ? 1 : 0); });
    m_state->serverLimits().maxNodesPerRead = 1000;
    UaReadValueIds ids;
    fillNodes(ids, 2500);
    ServiceSettings settings;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    EXPECT_EQ(m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).statusCode(),
              OpcUa_BadStructureMissing);
    EXPECT_EQ(sentReadSizes(), (std::vector<OpcUa_Int32>{1000, 1000}));
    EXPECT_TRUE(m_hook.contains("Error: UaSession::read - number of results does not match number of requests"));
    ASSERT_EQ(values.length(), 2500u);
    for (OpcUa_UInt32 i = 0; i < 1000; ++i)
        ASSERT_EQ(values[i].Value.Value.Int32, static_cast<OpcUa_Int32>(i)) << i;
    for (OpcUa_UInt32 i = 1000; i < 2500; ++i)
        ASSERT_EQ(values[i].StatusCode, OpcUa_BadStructureMissing) << i;
    EXPECT_EQ(m_state->calls().transactionCount, 0u);
}

TEST_F(FakeSessionTest, ConnectionLostBetweenChunksEndsWithBadConnectionClosedAndKeepsTheDoneChunks)
{
    UaSessionPrivate* state = m_state;
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [state](const uafake::Request& r) {
        UaMutexGuard guard(&state->mutex());
        state->calls().channelConnected = false; // as the channel's disconnect event would
        return readValues(r);
    });
    m_session->setMaxOperationsPerServiceCall(3);
    UaReadValueIds ids;
    fillNodes(ids, 7);
    ServiceSettings settings;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    EXPECT_EQ(m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).statusCode(),
              OpcUa_BadConnectionClosed);
    EXPECT_EQ(sentReadSizes(), (std::vector<OpcUa_Int32>{3}));
    ASSERT_EQ(values.length(), 7u);
    EXPECT_EQ(values[2].Value.Value.Int32, 2);
    EXPECT_EQ(values[3].StatusCode, OpcUa_BadConnectionClosed);
}

struct BrowseMaximumRow
{
    OpcUa_UInt32 asked;
    OpcUa_UInt32 sent;
};

class BrowseMaximumTest : public FakeSessionTest, public ::testing::WithParamInterface<BrowseMaximumRow>
{
};

TEST_P(BrowseMaximumTest, MaxReferencesIsBoundedByTheSessionsArrayLength)
{
    ServiceSettings settings;
    BrowseRequestSettings browseSettings;
    browseSettings.maxReferencesToReturn = GetParam().asked;
    UaByteString continuationPoint;
    UaReferenceDescriptions references;
    m_session->browse(settings, UaNodeId(85, 0), browseSettings, continuationPoint, references);
    const std::vector<uafake::RequestPtr> sent = uafake::requests(&OpcUa_BrowseRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->as<OpcUa_BrowseRequest>().RequestedMaxReferencesPerNode, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Maximums, BrowseMaximumTest,
                         ::testing::Values(BrowseMaximumRow{0, 65536}, BrowseMaximumRow{70000, 65536},
                                           BrowseMaximumRow{10, 10}));

// ---- Call count checks ---------------------------------------------------------

struct CallRow
{
    const char* name;
    OpcUa_StatusCode methodStatus;
    OpcUa_Int32 inputResults;     // 3 input arguments are sent
    OpcUa_Int32 inputDiagnostics;
    OpcUa_Int32 results;          // call method results in the response
    OpcUa_StatusCode returned;
    OpcUa_StatusCode recordStatus;
};

const CallRow kCallRows[] = {
    {"AllMatch", OpcUa_Good, 3, 3, 1, OpcUa_Good, OpcUa_Good},
    {"NoInputResultsAccepted", OpcUa_Good, 0, 0, 1, OpcUa_Good, OpcUa_Good},
    {"TwoInputResultsForThree", OpcUa_Good, 2, 0, 1, OpcUa_BadStructureMissing, OpcUa_BadStructureMissing},
    {"TwoInputDiagnosticsForThree", OpcUa_Good, 3, 2, 1, OpcUa_BadStructureMissing, OpcUa_BadStructureMissing},
    {"MethodInvalid", OpcUa_BadMethodInvalid, 0, 0, 1, OpcUa_BadMethodInvalid, OpcUa_BadMethodInvalid},
    {"TwoResultsForOneMethod", OpcUa_Good, 0, 0, 2, OpcUa_BadStructureMissing, OpcUa_Good},
};

class CallCountTest : public FakeSessionTest, public ::testing::WithParamInterface<CallRow>
{
};

TEST_P(CallCountTest, CountsOfTheResultAreChecked)
{
    const CallRow& row = GetParam();
    auto* response = uafake::create<OpcUa_CallResponse>(&OpcUa_CallResponse_EncodeableType);
    response->NoOfResults = row.results;
    response->Results =
        static_cast<OpcUa_CallMethodResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_CallMethodResult) * row.results));
    for (OpcUa_Int32 r = 0; r < row.results; ++r) {
        OpcUa_CallMethodResult& result = response->Results[r];
        OpcUa_CallMethodResult_Initialize(&result);
        result.StatusCode = row.methodStatus;
        if (row.inputResults > 0) {
            result.NoOfInputArgumentResults = row.inputResults;
            result.InputArgumentResults =
                static_cast<OpcUa_StatusCode*>(OpcUa_Memory_Alloc(sizeof(OpcUa_StatusCode) * row.inputResults));
            for (OpcUa_Int32 i = 0; i < row.inputResults; ++i)
                result.InputArgumentResults[i] = OpcUa_Good;
        }
        if (row.inputDiagnostics > 0) {
            result.NoOfInputArgumentDiagnosticInfos = row.inputDiagnostics;
            result.InputArgumentDiagnosticInfos = static_cast<OpcUa_DiagnosticInfo*>(
                OpcUa_Memory_Alloc(sizeof(OpcUa_DiagnosticInfo) * row.inputDiagnostics));
            for (OpcUa_Int32 i = 0; i < row.inputDiagnostics; ++i)
                OpcUa_DiagnosticInfo_Initialize(&result.InputArgumentDiagnosticInfos[i]);
        }
    }
    uafake::push(&OpcUa_CallRequest_EncodeableType, uafake::Answer::response(&OpcUa_CallResponse_EncodeableType, response));
    ServiceSettings settings;
    MethodCallRequest request;
    request.objectId = UaNodeId(1000, 1);
    request.methodId = UaNodeId(1001, 1);
    request.inputArguments.create(3);
    MethodCallResult result;
    EXPECT_EQ(m_session->call(settings, request, result).statusCode(), row.returned);
    EXPECT_EQ(result.status.statusCode(), row.recordStatus);
    const std::vector<uafake::RequestPtr> sent = uafake::requests(&OpcUa_CallRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->as<OpcUa_CallRequest>().NoOfMethodsToCall, 1);
    EXPECT_EQ(sent[0]->as<OpcUa_CallRequest>().MethodsToCall[0].NoOfInputArguments, 3);
}

INSTANTIATE_TEST_SUITE_P(Counts, CallCountTest, ::testing::ValuesIn(kCallRows),
                         [](const ::testing::TestParamInfo<CallRow>& info) { return info.param.name; });

// ---- History -------------------------------------------------------------------

// A HistoryRead response of `results` results, each with a body of `bodyType`
// (HistoryData or HistoryModifiedData) holding two values, or an undecoded body.
uafake::Answer historyAnswer(OpcUa_Int32 results, OpcUa_EncodeableType* bodyType)
{
    auto* response = uafake::create<OpcUa_HistoryReadResponse>(&OpcUa_HistoryReadResponse_EncodeableType);
    response->NoOfResults = results;
    response->Results =
        static_cast<OpcUa_HistoryReadResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_HistoryReadResult) * results));
    for (OpcUa_Int32 r = 0; r < results; ++r) {
        OpcUa_HistoryReadResult& result = response->Results[r];
        OpcUa_HistoryReadResult_Initialize(&result);
        OpcUa_ByteString_Initialize(&result.ContinuationPoint);
        result.ContinuationPoint.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(2));
        result.ContinuationPoint.Data[0] = 0xC0;
        result.ContinuationPoint.Data[1] = static_cast<OpcUa_Byte>(r);
        result.ContinuationPoint.Length = 2;
        if (bodyType == nullptr) {
            // A body of a type nobody knows stays undecoded.
            result.HistoryData.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
            result.HistoryData.TypeId.NodeId.Identifier.Numeric = 99999;
            result.HistoryData.Body.Binary.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(1));
            result.HistoryData.Body.Binary.Data[0] = 1;
            result.HistoryData.Body.Binary.Length = 1;
            continue;
        }
        void* body = nullptr;
        OpcUa_EncodeableObject_CreateExtension(bodyType, &result.HistoryData, &body);
        // Both bodies start with the values.
        auto* data = static_cast<OpcUa_HistoryData*>(body);
        data->NoOfDataValues = 2;
        data->DataValues = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * 2));
        for (int i = 0; i < 2; ++i) {
            OpcUa_DataValue_Initialize(&data->DataValues[i]);
            data->DataValues[i].Value.Datatype = OpcUa_Types_Int32;
            data->DataValues[i].Value.Value.Int32 = 10 * r + i;
        }
        if (bodyType == &OpcUa_HistoryModifiedData_EncodeableType) {
            auto* modified = static_cast<OpcUa_HistoryModifiedData*>(body);
            modified->NoOfModificationInfos = 2;
            modified->ModificationInfos =
                static_cast<OpcUa_ModificationInfo*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ModificationInfo) * 2));
            for (int i = 0; i < 2; ++i) {
                OpcUa_ModificationInfo_Initialize(&modified->ModificationInfos[i]);
                modified->ModificationInfos[i].UpdateType = OpcUa_HistoryUpdateType_Replace;
            }
        }
    }
    return uafake::Answer::response(&OpcUa_HistoryReadResponse_EncodeableType, response);
}

struct HistoryBodyRow
{
    const char* name;
    bool processed; // historyReadProcessed, else historyReadRawModified (modified)
    OpcUa_EncodeableType* body;
    OpcUa_UInt32 values;
    OpcUa_UInt32 modificationInfos;
};

const HistoryBodyRow kHistoryBodyRows[] = {
    {"ModifiedDataToModifiedRead", false, &OpcUa_HistoryModifiedData_EncodeableType, 2, 2},
    {"ModifiedDataToProcessedRead", true, &OpcUa_HistoryModifiedData_EncodeableType, 0, 0},
    {"HistoryDataToProcessedRead", true, &OpcUa_HistoryData_EncodeableType, 2, 0},
    {"UndecodedBody", false, nullptr, 0, 0},
};

class HistoryBodyTest : public FakeSessionTest, public ::testing::WithParamInterface<HistoryBodyRow>
{
};

TEST_P(HistoryBodyTest, RecordsTakeTheBodiesTheirReadAccepts)
{
    const HistoryBodyRow& row = GetParam();
    uafake::push(&OpcUa_HistoryReadRequest_EncodeableType, historyAnswer(2, row.body));
    ServiceSettings settings;
    UaHistoryReadValueIds nodes;
    nodes.create(2);
    HistoryReadDataResults results;
    UaDiagnosticInfos diagnostics;
    UaStatus status;
    if (row.processed) {
        HistoryReadProcessedSettings processed;
        processed.aggregateTypes.create(2);
        processed.aggregateTypes[0].Identifier.Numeric = 2342;
        status = m_session->historyReadProcessed(settings, processed, nodes, results, diagnostics);
        const auto sent = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
        ASSERT_EQ(sent.size(), 1u);
        const OpcUa_ExtensionObject& details = sent[0]->as<OpcUa_HistoryReadRequest>().HistoryReadDetails;
        ASSERT_EQ(details.Body.EncodeableObject.Type, &OpcUa_ReadProcessedDetails_EncodeableType);
        const auto* sentDetails = static_cast<OpcUa_ReadProcessedDetails*>(details.Body.EncodeableObject.Object);
        ASSERT_EQ(sentDetails->NoOfAggregateType, 2);
        EXPECT_EQ(sentDetails->AggregateType[0].Identifier.Numeric, 2342u);
        EXPECT_EQ(processed.aggregateTypes.length(), 2u); // referenced, not taken
    } else {
        HistoryReadRawModifiedSettings raw;
        raw.isReadModified = OpcUa_True;
        raw.numValuesPerNode = 2;
        status = m_session->historyReadRawModified(settings, raw, nodes, results, diagnostics);
        const auto sent = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
        ASSERT_EQ(sent.size(), 1u);
        const OpcUa_ExtensionObject& details = sent[0]->as<OpcUa_HistoryReadRequest>().HistoryReadDetails;
        ASSERT_EQ(details.Body.EncodeableObject.Type, &OpcUa_ReadRawModifiedDetails_EncodeableType);
        const auto* sentDetails = static_cast<OpcUa_ReadRawModifiedDetails*>(details.Body.EncodeableObject.Object);
        EXPECT_TRUE(sentDetails->IsReadModified);
        EXPECT_EQ(sentDetails->NumValuesPerNode, 2u);
    }
    ASSERT_TRUE(status.isGood());
    ASSERT_EQ(results.length(), 2u);
    for (OpcUa_UInt32 r = 0; r < 2; ++r) {
        EXPECT_EQ(results[r].dataValues.length(), row.values);
        EXPECT_EQ(results[r].modificationInfos.length(), row.modificationInfos);
        ASSERT_EQ(results[r].continuationPoint.length(), 2);
        EXPECT_EQ(results[r].continuationPoint.data()[1], r);
    }
    if (row.values > 0) {
        EXPECT_EQ(results[1].dataValues[1].Value.Value.Int32, 11);
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, HistoryBodyTest, ::testing::ValuesIn(kHistoryBodyRows),
                         [](const ::testing::TestParamInfo<HistoryBodyRow>& info) { return info.param.name; });

TEST_F(FakeSessionTest, HistoryReadOfThreeNodesWithTwoResultsFailsWithEmptyResults)
{
    uafake::push(&OpcUa_HistoryReadRequest_EncodeableType, historyAnswer(2, &OpcUa_HistoryData_EncodeableType));
    ServiceSettings settings;
    HistoryReadAtTimeSettings atTime;
    UaHistoryReadValueIds nodes;
    nodes.create(3);
    HistoryReadDataResults results;
    UaDiagnosticInfos diagnostics;
    EXPECT_EQ(m_session->historyReadAtTime(settings, atTime, nodes, results, diagnostics).statusCode(),
              OpcUa_BadStructureMissing);
    EXPECT_EQ(results.length(), 0u);
    EXPECT_TRUE(m_hook.contains(
        "Error: UaSession::historyReadAtTime - number of results does not match number of requests"));
}

uafake::Answer updateAnswer(const uafake::Request& r)
{
    const auto& request = r.as<OpcUa_HistoryUpdateRequest>();
    auto* response = uafake::create<OpcUa_HistoryUpdateResponse>(&OpcUa_HistoryUpdateResponse_EncodeableType);
    response->NoOfResults = request.NoOfHistoryUpdateDetails;
    response->Results = static_cast<OpcUa_HistoryUpdateResult*>(
        OpcUa_Memory_Alloc(sizeof(OpcUa_HistoryUpdateResult) * request.NoOfHistoryUpdateDetails));
    for (OpcUa_Int32 i = 0; i < request.NoOfHistoryUpdateDetails; ++i) {
        OpcUa_HistoryUpdateResult_Initialize(&response->Results[i]);
        response->Results[i].StatusCode = i == 0 ? OpcUa_Good : OpcUa_BadHistoryOperationUnsupported;
    }
    return uafake::Answer::response(&OpcUa_HistoryUpdateResponse_EncodeableType, response);
}

TEST_F(FakeSessionTest, UpdateDetailsAreSentInEntryOrderAndTheCallersValuesStay)
{
    uafake::respond(&OpcUa_HistoryUpdateRequest_EncodeableType, updateAnswer);
    UpdateDataDetails entries;
    entries.create(2);
    entries[0].isStructureData = OpcUa_True;
    entries[0].nodeId = UaNodeId(2001, 2);
    entries[0].dataValues.create(2);
    entries[0].dataValues[1].Value.Datatype = OpcUa_Types_Int32;
    entries[0].dataValues[1].Value.Value.Int32 = 77;
    entries[1].nodeId = UaNodeId(2002, 2);
    entries[1].performInsertReplace = OpcUa_PerformUpdateType_Insert;
    const UaDataValues before(entries[0].dataValues);
    ServiceSettings settings;
    UaHistoryUpdateResults results;
    UaDiagnosticInfos diagnostics;
    ASSERT_TRUE(m_session->historyUpdateData(settings, entries, results, diagnostics).isGood());
    ASSERT_EQ(results.length(), 2u);
    EXPECT_EQ(results[1].StatusCode, OpcUa_BadHistoryOperationUnsupported);
    const auto sent = uafake::requests(&OpcUa_HistoryUpdateRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    const auto& request = sent[0]->as<OpcUa_HistoryUpdateRequest>();
    ASSERT_EQ(request.NoOfHistoryUpdateDetails, 2);
    ASSERT_EQ(request.HistoryUpdateDetails[0].Body.EncodeableObject.Type,
              &OpcUa_UpdateStructureDataDetails_EncodeableType);
    ASSERT_EQ(request.HistoryUpdateDetails[1].Body.EncodeableObject.Type, &OpcUa_UpdateDataDetails_EncodeableType);
    const auto* first =
        static_cast<OpcUa_UpdateStructureDataDetails*>(request.HistoryUpdateDetails[0].Body.EncodeableObject.Object);
    EXPECT_EQ(first->NodeId.Identifier.Numeric, 2001u);
    EXPECT_EQ(first->PerformInsertReplace, OpcUa_PerformUpdateType_Update); // the record's default, 3
    ASSERT_EQ(first->NoOfUpdateValues, 2);
    EXPECT_EQ(first->UpdateValues[1].Value.Value.Int32, 77);
    const auto* second =
        static_cast<OpcUa_UpdateDataDetails*>(request.HistoryUpdateDetails[1].Body.EncodeableObject.Object);
    EXPECT_EQ(second->NodeId.Identifier.Numeric, 2002u);
    EXPECT_EQ(second->PerformInsertReplace, OpcUa_PerformUpdateType_Insert);
    EXPECT_EQ(second->NoOfUpdateValues, 0);
    // The caller's values were sent from its own arrays and are still there.
    ASSERT_EQ(entries[0].dataValues.length(), 2u);
    EXPECT_TRUE(entries[0].dataValues == before);
    EXPECT_EQ(entries[0].nodeId.toOpcUaNodeId()->Identifier.Numeric, 2001u);
}

TEST_F(FakeSessionTest, DeletesSendTheirDetailsWithEmptyTimesAsSent)
{
    uafake::respond(&OpcUa_HistoryUpdateRequest_EncodeableType, updateAnswer);
    DeleteAtTimeDetails atTime;
    atTime.create(1);
    atTime[0].nodeId = UaNodeId(7, 3);
    DeleteEventDetails events;
    events.create(1);
    events[0].eventIds.create(2);
    ServiceSettings settings;
    UaHistoryUpdateResults results;
    UaDiagnosticInfos diagnostics;
    ASSERT_TRUE(m_session->historyDeleteAtTime(settings, atTime, results, diagnostics).isGood());
    ASSERT_TRUE(m_session->historyDeleteEvents(settings, events, results, diagnostics).isGood());
    const auto sent = uafake::requests(&OpcUa_HistoryUpdateRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 2u);
    const OpcUa_ExtensionObject& a = sent[0]->as<OpcUa_HistoryUpdateRequest>().HistoryUpdateDetails[0];
    ASSERT_EQ(a.Body.EncodeableObject.Type, &OpcUa_DeleteAtTimeDetails_EncodeableType);
    EXPECT_EQ(static_cast<OpcUa_DeleteAtTimeDetails*>(a.Body.EncodeableObject.Object)->NoOfReqTimes, 0);
    const OpcUa_ExtensionObject& e = sent[1]->as<OpcUa_HistoryUpdateRequest>().HistoryUpdateDetails[0];
    ASSERT_EQ(e.Body.EncodeableObject.Type, &OpcUa_DeleteEventDetails_EncodeableType);
    EXPECT_EQ(static_cast<OpcUa_DeleteEventDetails*>(e.Body.EncodeableObject.Object)->NoOfEventIds, 2);
    EXPECT_EQ(events[0].eventIds.length(), 2u);
    EXPECT_TRUE(m_hook.contains("--> UaSession::historyDeleteEvents"));
}

// ---- Concurrency -----------------------------------------------------------------

TEST_F(FakeSessionTest, ConcurrentReadsGetDistinctHandles)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request& r) { return readValues(r); });
    const int threads = 8, perThread = 20;
    std::atomic<int> good{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&]() {
            UaReadValueIds ids;
            fillNodes(ids, 1);
            for (int i = 0; i < perThread; ++i) {
                ServiceSettings settings;
                UaDataValues values;
                UaDiagnosticInfos diagnostics;
                if (m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).isGood())
                    ++good;
            }
        });
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(good.load(), threads * perThread);
    std::set<OpcUa_UInt32> handles;
    for (const uafake::RequestPtr& r : uafake::requests())
        handles.insert(r->header().RequestHandle);
    EXPECT_EQ(handles.size(), static_cast<size_t>(threads * perThread));
    EXPECT_EQ(m_state->calls().transactionCount, 0u);
}

TEST_F(FakeSessionTest, TheTransactionWaitEndsOnlyAfterAHeldCallIsReleased)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request& r) {
        uafake::Answer a = readValues(r);
        a.hold();
        return a;
    });
    std::thread reader([&]() {
        UaReadValueIds ids;
        fillNodes(ids, 1);
        ServiceSettings settings;
        UaDataValues values;
        UaDiagnosticInfos diagnostics;
        EXPECT_TRUE(m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).isGood());
    });
    ASSERT_TRUE(uafake::waitForHeld(1));
    std::atomic<bool> waited{false};
    std::thread waiter([&]() {
        m_state->waitForTransactionCompletion();
        waited = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(waited.load());
    uafake::release();
    waiter.join();
    reader.join();
    EXPECT_TRUE(waited.load());
}

// ---- Data trace and server input ---------------------------------------------------

// Gives the method request one input argument slot to fill.
OpcUa_Variant& argumentCopy(OpcUa_CallMethodRequest& method)
{
    method.NoOfInputArguments = 1;
    method.InputArguments = static_cast<OpcUa_Variant*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Variant)));
    OpcUa_Variant_Initialize(method.InputArguments);
    return *method.InputArguments;
}

TEST_F(FakeSessionTest, WrittenValuesAndMethodArgumentsAreTracedOnlyAtLevelData)
{
    uafake::respond(&OpcUa_WriteRequest_EncodeableType, [](const uafake::Request& r) {
        auto* response = uafake::create<OpcUa_WriteResponse>(&OpcUa_WriteResponse_EncodeableType);
        response->NoOfResults = r.as<OpcUa_WriteRequest>().NoOfNodesToWrite;
        response->Results =
            static_cast<OpcUa_StatusCode*>(OpcUa_Memory_Alloc(sizeof(OpcUa_StatusCode) * response->NoOfResults));
        for (OpcUa_Int32 i = 0; i < response->NoOfResults; ++i)
            response->Results[i] = OpcUa_Good;
        return uafake::Answer::response(&OpcUa_WriteResponse_EncodeableType, response);
    });
    UaWriteValues nodes;
    nodes.create(1);
    nodes[0].NodeId.Identifier.Numeric = 42;
    nodes[0].AttributeId = 13;
    nodes[0].Value.Value.Datatype = OpcUa_Types_Int32;
    nodes[0].Value.Value.Value.Int32 = 271828;
    MethodCallRequest request;
    request.inputArguments.create(1);
    request.inputArguments[0].Datatype = OpcUa_Types_Int32;
    request.inputArguments[0].Value.Int32 = 314159;
    for (OpcUa_Int32 level : {6, 7}) {
        UaTrace::setBufferedTrace(OpcUa_False, level);
        m_hook.clear();
        ServiceSettings settings;
        UaStatusCodeArray results;
        UaDiagnosticInfos diagnostics;
        ASSERT_TRUE(m_session->write(settings, nodes, results, diagnostics).isGood());
        MethodCallResult result;
        m_session->call(settings, request, result);
        UaCallMethodRequests methods;
        methods.create(1);
        OpcUa_Variant_CopyTo(&request.inputArguments[0], &argumentCopy(methods[0]));
        UaCallMethodResults results2;
        m_session->callList(settings, methods, results2, diagnostics);
        const bool data = level == 7;
        EXPECT_EQ(m_hook.contains("Call 1 Methods"), data);
        EXPECT_EQ(m_hook.contains("    Argument[0] = 314159"), data);
        EXPECT_EQ(m_hook.contains("Write 1 nodes"), data);
        EXPECT_EQ(m_hook.contains("271828"), data) << level;
        EXPECT_EQ(m_hook.contains("Write results for 1 nodes"), data);
        EXPECT_EQ(m_hook.contains("314159"), data) << level;
        EXPECT_EQ(m_hook.contains("Number of InputArguments: 1"), data);
        EXPECT_EQ(m_hook.contains("Method call failed with service result"), data); // unscripted: a fault
        EXPECT_TRUE(m_hook.contains("--> UaSession::write count=1 [Session="));
    }
}

// Malformed answers of a server end in their documented status, without a crash or leak.
TEST_F(FakeSessionTest, NullResultsAndStringIndexesOutOfRangeGiveTheirStatus)
{
    auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    response->NoOfResults = -1; // a null array
    response->ResponseHeader.NoOfStringTable = 1;
    response->ResponseHeader.StringTable = static_cast<OpcUa_String*>(OpcUa_Memory_Alloc(sizeof(OpcUa_String)));
    OpcUa_String_Initialize(&response->ResponseHeader.StringTable[0]);
    OpcUa_String_AttachCopy(&response->ResponseHeader.StringTable[0], "only");
    response->ResponseHeader.ServiceDiagnostics.SymbolicId = 7; // out of range
    response->ResponseHeader.ServiceDiagnostics.LocalizedText = 0;
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response));
    UaReadValueIds ids;
    fillNodes(ids, 2);
    ServiceSettings settings;
    settings.returnDiagnostics = 0x3FF;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    const UaStatus status = m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics);
    EXPECT_EQ(status.statusCode(), OpcUa_BadStructureMissing);
    EXPECT_EQ(values.length(), 0u);
    EXPECT_EQ(settings.stringTable.length(), 1u);

    // A fault with indexes beyond its string table.
    auto* fault = uafake::create<OpcUa_ServiceFault>(&OpcUa_ServiceFault_EncodeableType);
    fault->ResponseHeader.ServiceResult = OpcUa_BadTooManyOperations;
    fault->ResponseHeader.ServiceDiagnostics.SymbolicId = 3;
    fault->ResponseHeader.ServiceDiagnostics.Locale = -5;
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::response(&OpcUa_ServiceFault_EncodeableType, fault));
    EXPECT_EQ(m_session->read(settings, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).statusCode(),
              OpcUa_BadTooManyOperations);
}

TEST_F(FakeSessionTest, EventHistoryIsReadIntoRecordsAndEventUpdatesSendTheirFilterAndData)
{
    auto* response = uafake::create<OpcUa_HistoryReadResponse>(&OpcUa_HistoryReadResponse_EncodeableType);
    response->NoOfResults = 1;
    response->Results = static_cast<OpcUa_HistoryReadResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_HistoryReadResult)));
    OpcUa_HistoryReadResult_Initialize(&response->Results[0]);
    void* body = nullptr;
    OpcUa_EncodeableObject_CreateExtension(&OpcUa_HistoryEvent_EncodeableType, &response->Results[0].HistoryData,
                                           &body);
    auto* history = static_cast<OpcUa_HistoryEvent*>(body);
    history->NoOfEvents = 3;
    history->Events =
        static_cast<OpcUa_HistoryEventFieldList*>(OpcUa_Memory_Alloc(sizeof(OpcUa_HistoryEventFieldList) * 3));
    for (int i = 0; i < 3; ++i)
        OpcUa_HistoryEventFieldList_Initialize(&history->Events[i]);
    uafake::push(&OpcUa_HistoryReadRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_HistoryReadResponse_EncodeableType, response));
    ServiceSettings settings;
    HistoryReadEventSettings eventSettings;
    eventSettings.numValuesPerNode = 3;
    UaSimpleAttributeOperand severity;
    eventSettings.eventFilter.setSelectClause(0, severity, 2);
    UaHistoryReadValueIds nodes;
    nodes.create(1);
    HistoryReadEventResults results;
    UaDiagnosticInfos diagnostics;
    ASSERT_TRUE(m_session->historyReadEvent(settings, eventSettings, nodes, results, diagnostics).isGood());
    ASSERT_EQ(results.length(), 1u);
    EXPECT_EQ(results[0].events.length(), 3u);
    auto sent = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    const OpcUa_ExtensionObject& details = sent[0]->as<OpcUa_HistoryReadRequest>().HistoryReadDetails;
    ASSERT_EQ(details.Body.EncodeableObject.Type, &OpcUa_ReadEventDetails_EncodeableType);
    EXPECT_EQ(static_cast<OpcUa_ReadEventDetails*>(details.Body.EncodeableObject.Object)->Filter.NoOfSelectClauses,
              2);
    EXPECT_EQ(eventSettings.eventFilter.selectClauses().length(), 2u); // copied, not taken

    uafake::respond(&OpcUa_HistoryUpdateRequest_EncodeableType, updateAnswer);
    UpdateEventDetails entries;
    entries.create(1);
    entries[0].nodeId = UaNodeId(2253, 0);
    entries[0].eventFilter.setSelectClause(0, severity, 1);
    entries[0].eventData.create(2);
    UaHistoryUpdateResults updateResults;
    ASSERT_TRUE(m_session->historyUpdateEvents(settings, entries, updateResults, diagnostics).isGood());
    const auto updates = uafake::requests(&OpcUa_HistoryUpdateRequest_EncodeableType);
    ASSERT_EQ(updates.size(), 1u);
    const OpcUa_ExtensionObject& update = updates[0]->as<OpcUa_HistoryUpdateRequest>().HistoryUpdateDetails[0];
    ASSERT_EQ(update.Body.EncodeableObject.Type, &OpcUa_UpdateEventDetails_EncodeableType);
    const auto* sentUpdate = static_cast<OpcUa_UpdateEventDetails*>(update.Body.EncodeableObject.Object);
    EXPECT_EQ(sentUpdate->NodeId.Identifier.Numeric, 2253u);
    EXPECT_EQ(sentUpdate->Filter.NoOfSelectClauses, 1);
    EXPECT_EQ(sentUpdate->NoOfEventData, 2);
    EXPECT_EQ(entries[0].eventData.length(), 2u);
    EXPECT_TRUE(m_hook.contains("--> UaSession::historyUpdateEvents"));
}

// A result without references but with a continuation point hands the point back,
// so the caller can go on or release it on the server.
TEST_F(FakeSessionTest, BrowseWithoutReferencesStillReturnsTheContinuationPoint)
{
    auto* response = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
    response->NoOfResults = 1;
    response->Results = static_cast<OpcUa_BrowseResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_BrowseResult)));
    OpcUa_BrowseResult_Initialize(&response->Results[0]);
    response->Results[0].ContinuationPoint.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(3));
    response->Results[0].ContinuationPoint.Length = 3;
    for (int i = 0; i < 3; ++i)
        response->Results[0].ContinuationPoint.Data[i] = static_cast<OpcUa_Byte>(0xA0 + i);
    uafake::push(&OpcUa_BrowseRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, response));
    ServiceSettings settings;
    BrowseRequestSettings browseSettings;
    UaByteString continuationPoint;
    UaReferenceDescriptions references;
    ASSERT_TRUE(m_session->browse(settings, UaNodeId(85, 0), browseSettings, continuationPoint, references).isGood());
    EXPECT_EQ(references.length(), 0u);
    ASSERT_EQ(continuationPoint.length(), 3);
    EXPECT_EQ(continuationPoint.data()[2], 0xA2);
}

} // namespace
