// UaSession::read against the test server: one call, chunks by the session's
// limit where the server refuses longer requests, the preconditions, and the
// request header the session fills.

#include <clientsdk/uasession.h>

#include <qvtest/channelsession.h>
#include <qvtest/peer.h>
#include <set>
#include <uabase/uaplatformsetup.h>

using namespace UaClientSdk;

namespace {

const OpcUa_UInt32 kNodes[] = {84, 85, 86, 87, 88, 89, 90, 91, 2253, 2254, 2255, 2256};
const OpcUa_UInt32 kNodeCount = sizeof(kNodes) / sizeof(kNodes[0]);

class SessionReadTest : public qvtest::ChannelSessionFixture
{
protected:
    static void fill(UaReadValueIds& ids, OpcUa_UInt32 count)
    {
        ids.create(count);
        for (OpcUa_UInt32 i = 0; i < count; ++i) {
            ids[i].NodeId.Identifier.Numeric = kNodes[i % kNodeCount];
            ids[i].AttributeId = 1; // NodeId: each value names its node
        }
    }

    static void expectInOrder(const UaDataValues& values, OpcUa_UInt32 count)
    {
        ASSERT_EQ(values.length(), count);
        for (OpcUa_UInt32 i = 0; i < count; ++i) {
            ASSERT_EQ(values[i].StatusCode, OpcUa_Good) << i;
            ASSERT_NE(values[i].Value.Value.NodeId, nullptr) << i;
            EXPECT_EQ(values[i].Value.Value.NodeId->Identifier.Numeric, kNodes[i % kNodeCount]) << i;
        }
    }

};

TEST_F(SessionReadTest, OneCallReturnsTheValuesInOrderAndTheResponseTime)
{
    open("QV_PEER_DEFAULT_URL_FILE");
    UaReadValueIds ids;
    fill(ids, kNodeCount);
    ServiceSettings settings;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    const UaDateTime before = UaDateTime::now();
    const UaStatus status = m_session->read(settings, 0.0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics);
    EXPECT_TRUE(status.isGood());
    expectInOrder(values, kNodeCount);
    EXPECT_FALSE(settings.returnedTimestamp.isNull());
    EXPECT_GE(before.msecsTo(settings.returnedTimestamp), -5000);
    EXPECT_EQ(ids[0].NodeId.Identifier.Numeric, kNodes[0]); // the caller's input is left alone
}

// The limits instance refuses more than 5 nodes per read.
TEST_F(SessionReadTest, LongListsAreReadInChunksOfTheSessionLimit)
{
    open("QV_PEER_LIMITS_URL_FILE");
    UaReadValueIds ids;
    fill(ids, 25);
    ServiceSettings settings;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    UaStatus status = m_session->read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
    EXPECT_EQ(status.statusCode(), OpcUa_BadTooManyOperations);
    EXPECT_TRUE(settings.returnedTimestamp.isNull());

    m_session->setMaxOperationsPerServiceCall(5);
    status = m_session->read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
    EXPECT_TRUE(status.isGood());
    expectInOrder(values, 25);
    EXPECT_FALSE(settings.returnedTimestamp.isNull());
    EXPECT_EQ(m_state->calls().transactionCount, 0u);
    EXPECT_EQ(m_state->calls().requestHandle, 1000000u + 1 + 5); // one refused call, then five chunks
}

TEST_F(SessionReadTest, PreconditionsRefuseBeforeAnythingIsSent)
{
    open("QV_PEER_DEFAULT_URL_FILE");
    UaReadValueIds ids;
    ServiceSettings settings;
    settings.returnedTimestamp = UaDateTime::now();
    UaDataValues values;
    values.create(3);
    UaDiagnosticInfos diagnostics;
    UaStatus status = m_session->read(settings, 0.0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics);
    EXPECT_EQ(status.statusCode(), OpcUa_BadNothingToDo);
    EXPECT_EQ(values.length(), 0u); // outputs are emptied first
    EXPECT_FALSE(settings.returnedTimestamp.isNull());

    fill(ids, 2);
    m_state->calls().channelConnected = false;
    EXPECT_EQ(m_session->read(settings, 0.0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).statusCode(),
              OpcUa_BadConnectionClosed);
    m_state->status().connected = false;
    EXPECT_EQ(m_session->read(settings, 0.0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).statusCode(),
              OpcUa_BadConnectionClosed);
    EXPECT_EQ(m_state->calls().requestHandle, 1000000u);
    EXPECT_EQ(m_state->calls().transactionCount, 0u);
}

TEST(RequestHeaderTest, HandlesWrapToTheStartValueAndSettingsFillTheHeader)
{
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    {
        UaSessionPrivate* state = new UaSessionPrivate;
        ServiceSettings settings;
        OpcUa_RequestHeader header;
        const struct
        {
            OpcUa_UInt32 counter;
            OpcUa_UInt32 sent;
        } rows[] = {{1000000, 1000001}, {4294967295u, 1000000}, {7, 8}};
        for (const auto& row : rows) {
            state->calls().requestHandle = row.counter;
            OpcUa_RequestHeader_Initialize(&header);
            state->calls().fillRequestHeader(settings, header);
            EXPECT_EQ(header.RequestHandle, row.sent) << row.counter;
            EXPECT_EQ(header.TimeoutHint, 10000u);
            EXPECT_EQ(header.ReturnDiagnostics, 0u);
            EXPECT_EQ(OpcUa_String_StrLen(&header.AuditEntryId), 0u);
            OpcUa_RequestHeader_Clear(&header);
        }
        settings.requestHandle = 42;
        settings.auditEntryId = "audit";
        settings.callTimeout = 250;
        OpcUa_RequestHeader_Initialize(&header);
        state->calls().fillRequestHeader(settings, header);
        EXPECT_EQ(header.RequestHandle, 42u);
        EXPECT_EQ(state->calls().requestHandle, 8u); // a given handle uses no counter value
        EXPECT_EQ(header.TimeoutHint, 250u);
        EXPECT_STREQ(OpcUa_String_GetRawString(&header.AuditEntryId), "audit");
        OpcUa_RequestHeader_Clear(&header);
        state->release();
    }
    UaPlatformSetup::cleanup();
}

} // namespace

namespace {

std::set<std::string> browseNames(const UaReferenceDescriptions& references)
{
    std::set<std::string> names;
    for (OpcUa_UInt32 i = 0; i < references.length(); ++i)
        names.insert(OpcUa_String_GetRawString(&references[i].BrowseName.Name));
    return names;
}

TEST_F(SessionReadTest, BrowseFollowsContinuationPointsToTheWholeFolder)
{
    open("QV_PEER_DEFAULT_URL_FILE");
    ServiceSettings settings;
    BrowseRequestSettings context;
    UaByteString continuationPoint;
    UaReferenceDescriptions references;
    ASSERT_TRUE(m_session->browse(settings, UaNodeId(85, 0), context, continuationPoint, references).isGood());
    EXPECT_LE(continuationPoint.length(), 0);
    const std::set<std::string> all = browseNames(references);
    ASSERT_GT(all.size(), 3u);

    context.maxReferencesToReturn = 2;
    ASSERT_TRUE(m_session->browse(settings, UaNodeId(85, 0), context, continuationPoint, references).isGood());
    EXPECT_EQ(references.length(), 2u);
    std::set<std::string> followed = browseNames(references);
    int calls = 0;
    while (continuationPoint.length() > 0 && calls++ < 100) {
        ASSERT_TRUE(m_session->browseNext(settings, OpcUa_False, continuationPoint, references).isGood());
        const std::set<std::string> more = browseNames(references);
        followed.insert(more.begin(), more.end());
    }
    EXPECT_EQ(followed, all);

    // Releasing ends with neither references nor a point.
    ASSERT_TRUE(m_session->browse(settings, UaNodeId(85, 0), context, continuationPoint, references).isGood());
    ASSERT_GT(continuationPoint.length(), 0);
    EXPECT_TRUE(m_session->browseNext(settings, OpcUa_True, continuationPoint, references).isGood());
    EXPECT_LE(continuationPoint.length(), 0);
    EXPECT_EQ(references.length(), 0u);
    EXPECT_EQ(m_state->calls().transactionCount, 0u);
}

TEST_F(SessionReadTest, BrowseOfAnUnknownNodeReturnsItsStatus)
{
    open("QV_PEER_DEFAULT_URL_FILE");
    ServiceSettings settings;
    BrowseRequestSettings context;
    UaByteString continuationPoint;
    UaReferenceDescriptions references;
    EXPECT_EQ(m_session->browse(settings, UaNodeId(UaString("no such node"), 1), context, continuationPoint,
                                references)
                  .statusCode(),
              OpcUa_BadNodeIdUnknown);
    EXPECT_TRUE(settings.returnedTimestamp.isNull());
    m_state->status().connected = false;
    EXPECT_EQ(m_session->browse(settings, UaNodeId(85, 0), context, continuationPoint, references).statusCode(),
              OpcUa_BadInternalError);
}

} // namespace

namespace {

void setInt32(OpcUa_WriteValue& value, const char* node, OpcUa_Int32 number)
{
    UaNodeId(UaString(node), 1).copyTo(&value.NodeId);
    value.AttributeId = 13;
    value.Value.Value.Datatype = OpcUa_Types_Int32;
    value.Value.Value.Value.Int32 = number;
}

TEST_F(SessionReadTest, WriteInChunksKeepsEachStatusByPositionAndReadsBack)
{
    open("QV_PEER_DEFAULT_URL_FILE");
    m_session->setMaxOperationsPerServiceCall(2);
    const OpcUa_Int32 written = static_cast<OpcUa_Int32>(UaDateTime::now().toOpcUaDateTime().dwLowDateTime & 0xFFFF);
    UaWriteValues values;
    values.create(3);
    setInt32(values[0], "Demo.Int32", written);
    setInt32(values[1], "No.Such.Node", 1);
    setInt32(values[2], "Demo.Int32", written + 1);
    ServiceSettings settings;
    UaStatusCodeArray results;
    UaDiagnosticInfos diagnostics;
    ASSERT_TRUE(m_session->write(settings, values, results, diagnostics).isGood());
    ASSERT_EQ(results.length(), 3u);
    EXPECT_EQ(results[0], OpcUa_Good);
    EXPECT_EQ(results[1], OpcUa_BadNodeIdUnknown);
    EXPECT_EQ(results[2], OpcUa_Good);
    EXPECT_FALSE(settings.returnedTimestamp.isNull());

    UaReadValueIds ids;
    ids.create(1);
    UaNodeId(UaString("Demo.Int32"), 1).copyTo(&ids[0].NodeId);
    ids[0].AttributeId = 13;
    UaDataValues read;
    ASSERT_TRUE(m_session->read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, read, diagnostics).isGood());
    ASSERT_EQ(read.length(), 1u);
    EXPECT_EQ(read[0].Value.Value.Int32, written + 1); // written in order

    UaWriteValues none;
    EXPECT_EQ(m_session->write(settings, none, results, diagnostics).statusCode(), OpcUa_BadNothingToDo);
}

} // namespace

namespace {

TEST_F(SessionReadTest, CallReturnsTheOutputArgumentsAndTheMethodStatus)
{
    open("QV_PEER_DEFAULT_URL_FILE");
    MethodCallRequest request;
    request.objectId = UaNodeId(UaString("Demo"), 1);
    request.methodId = UaNodeId(UaString("Demo.Add"), 1);
    request.inputArguments.create(2);
    for (OpcUa_UInt32 i = 0; i < 2; ++i) {
        request.inputArguments[i].Datatype = OpcUa_Types_Int32;
        request.inputArguments[i].Value.Int32 = static_cast<OpcUa_Int32>(20 + i);
    }
    ServiceSettings settings;
    MethodCallResult result;
    ASSERT_TRUE(m_session->call(settings, request, result).isGood());
    EXPECT_TRUE(result.status.isGood());
    ASSERT_EQ(result.outputArguments.length(), 2u);
    EXPECT_EQ(result.outputArguments[0].Value.Int32, 41);
    EXPECT_STREQ(OpcUa_String_GetRawString(&result.outputArguments[1].Value.String), "41");
    EXPECT_EQ(request.inputArguments[1].Value.Int32, 21); // the request is left alone

    request.methodId = UaNodeId(UaString("Demo.NoSuchMethod"), 1);
    const UaStatus status = m_session->call(settings, request, result);
    EXPECT_TRUE(status.isBad());
    EXPECT_EQ(result.status.statusCode(), status.statusCode());
    EXPECT_EQ(result.outputArguments.length(), 0u);
    EXPECT_EQ(m_state->calls().transactionCount, 0u);
}

} // namespace

namespace {

TEST_F(SessionReadTest, RegisterNodesInChunksKeepsTheOrder)
{
    open("QV_PEER_DEFAULT_URL_FILE");
    m_session->setMaxOperationsPerServiceCall(3);
    UaNodeIdArray nodes;
    nodes.create(10);
    for (OpcUa_UInt32 i = 0; i < 10; ++i)
        nodes[i].Identifier.Numeric = kNodes[i];
    ServiceSettings settings;
    UaNodeIdArray registered;
    ASSERT_TRUE(m_session->registerNodes(settings, nodes, registered).isGood());
    ASSERT_EQ(registered.length(), 10u);
    for (OpcUa_UInt32 i = 0; i < 10; ++i)
        EXPECT_EQ(registered[i].Identifier.Numeric, kNodes[i]) << i;
    EXPECT_TRUE(settings.returnedTimestamp.isNull()); // chunked: left as it was
    EXPECT_EQ(m_state->calls().requestHandle, 1000000u + 4); // 3/3/3/1
}

} // namespace

namespace {

// The ops100 instance refuses more than 100 nodes per read.
TEST_F(SessionReadTest, Read250NodesInChunksOfTheOperationLimit)
{
    open("QV_PEER_OPS100_URL_FILE");
    UaReadValueIds ids;
    fill(ids, 250);
    ServiceSettings settings;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    EXPECT_EQ(m_session->read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics).statusCode(),
              OpcUa_BadTooManyOperations);
    m_session->setMaxOperationsPerServiceCall(100);
    ASSERT_TRUE(m_session->read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics).isGood());
    expectInOrder(values, 250);
    EXPECT_EQ(m_state->calls().requestHandle, 1000000u + 1 + 3);

    // Translate and unregister follow the same limit.
    UaBrowsePaths paths;
    paths.create(150);
    for (OpcUa_UInt32 i = 0; i < 150; ++i) {
        paths[i].StartingNode.Identifier.Numeric = 84; // Root
        paths[i].RelativePath.NoOfElements = 1;
        paths[i].RelativePath.Elements =
            static_cast<OpcUa_RelativePathElement*>(OpcUa_Memory_Alloc(sizeof(OpcUa_RelativePathElement)));
        OpcUa_RelativePathElement_Initialize(paths[i].RelativePath.Elements);
        paths[i].RelativePath.Elements[0].ReferenceTypeId.Identifier.Numeric = 35; // Organizes
        paths[i].RelativePath.Elements[0].TargetName.NamespaceIndex = 0;
        OpcUa_String_AttachCopy(&paths[i].RelativePath.Elements[0].TargetName.Name, "Objects");
    }
    UaBrowsePathResults targets;
    ASSERT_TRUE(m_session->translateBrowsePathsToNodeIds(settings, paths, targets, diagnostics).isGood());
    ASSERT_EQ(targets.length(), 150u);
    for (OpcUa_UInt32 i = 0; i < 150; ++i) {
        ASSERT_EQ(targets[i].StatusCode, OpcUa_Good) << i;
        ASSERT_EQ(targets[i].NoOfTargets, 1) << i;
        EXPECT_EQ(targets[i].Targets[0].TargetId.NodeId.Identifier.Numeric, 85u) << i;
    }
    UaNodeIdArray nodes;
    nodes.create(150);
    for (OpcUa_UInt32 i = 0; i < 150; ++i)
        nodes[i].Identifier.Numeric = kNodes[i % kNodeCount];
    EXPECT_TRUE(m_session->unregisterNodes(settings, nodes).isGood());
    EXPECT_EQ(m_state->calls().transactionCount, 0u);
}

// The history of s=Demo.History holds 0 .. 24; ten values per call need three calls.
TEST_F(SessionReadTest, RawHistoryReadFollowsItsContinuationPointsToTheEnd)
{
    open("QV_PEER_OPS100_URL_FILE");
    ServiceSettings settings;
    HistoryReadRawModifiedSettings raw;
    raw.numValuesPerNode = 10;
    raw.startTime = UaDateTime(UaDateTime::now().toInt64() - 24LL * 3600 * 10000000);
    raw.endTime = UaDateTime::now();
    raw.timestampsToReturn = OpcUa_TimestampsToReturn_Source;
    UaHistoryReadValueIds nodes;
    nodes.create(1);
    UaNodeId(UaString("Demo.History"), 1).copyTo(&nodes[0].NodeId);
    HistoryReadDataResults results;
    UaDiagnosticInfos diagnostics;
    std::vector<double> seen;
    int calls = 0;
    do {
        ASSERT_TRUE(m_session->historyReadRawModified(settings, raw, nodes, results, diagnostics).isGood());
        ASSERT_EQ(results.length(), 1u);
        ASSERT_TRUE(results[0].status.isGood()) << std::hex << results[0].status.statusCode();
        for (OpcUa_UInt32 i = 0; i < results[0].dataValues.length(); ++i)
            seen.push_back(results[0].dataValues[i].Value.Value.Double);
        OpcUa_ByteString_Clear(&nodes[0].ContinuationPoint);
        UaByteString::copyOpcUaByteString(*results[0].continuationPoint.toOpcUaByteString(),
                                          nodes[0].ContinuationPoint);
    } while (nodes[0].ContinuationPoint.Length > 0 && ++calls < 10);
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(seen.size(), 25u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], static_cast<double>(i));
    EXPECT_EQ(m_state->calls().transactionCount, 0u);
}

} // namespace
