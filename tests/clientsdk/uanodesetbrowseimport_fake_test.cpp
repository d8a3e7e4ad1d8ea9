// The browse import over a session on the scripted fake stack: continuation points
// followed pass by pass, a failing BrowseNext, a server that never stops handing
// out points, and the chunk sizes taken from the session.

#include <clientsdk/uanodesetbrowseimport.h>
#include <clientsdk/uasession.h>

#include "fakesession.h"
#include "uasession_p.h"

#include <uafake/uafake.h>

#include <qvtest/tracerecorder.h>

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace UaClientSdk;

namespace {

void setPoint(OpcUa_BrowseResult& r, const std::string& point)
{
    // The length alone marks the end of the point, no terminator is stored. The bytes are copied
    // into stack memory, so that the response owns them and the std::string may go.
    r.ContinuationPoint.Length = static_cast<OpcUa_Int32>(point.size());
    r.ContinuationPoint.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(point.size())));
    std::memcpy(r.ContinuationPoint.Data, point.data(), point.size());
}

// Any references already in the result are overwritten without being freed, so this is called once
// on a freshly initialized result.
void setReferences(OpcUa_BrowseResult& r, const std::vector<OpcUa_UInt32>& targets)
{
    r.NoOfReferences = static_cast<OpcUa_Int32>(targets.size());
    r.References = static_cast<OpcUa_ReferenceDescription*>(
        OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(OpcUa_ReferenceDescription) * targets.size())));
    for (size_t i = 0; i < targets.size(); ++i) {
        OpcUa_ReferenceDescription& d = r.References[i];
        OpcUa_ReferenceDescription_Initialize(&d);
        d.ReferenceTypeId.Identifier.Numeric = 35;
        d.IsForward = OpcUa_True;
        d.NodeId.NodeId.NamespaceIndex = 1;
        d.NodeId.NodeId.Identifier.Numeric = targets[i];
        d.NodeClass = OpcUa_NodeClass_Object;
    }
}

// The text is built from pointer and length, since a continuation point is opaque bytes without a
// terminator.
std::string pointText(const OpcUa_ByteString& point)
{
    return std::string(reinterpret_cast<const char*>(point.Data), static_cast<size_t>(point.Length));
}

// What the fake server answers for one continuation point.
struct NextStep
{
    // Empty targets add no references, and an empty nextPoint ends the chain for that node. The
    // status is sent along with both.
    std::vector<OpcUa_UInt32> targets;
    std::string nextPoint;
    OpcUa_StatusCode status = OpcUa_Good;
};

class NodesetBrowseImportFakeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaSession(m_state));
    }
    void TearDown() override
    {
        // The session is destroyed before its state is released, and the channel count then shows
        // that nothing was left open.
        m_session.reset();
        m_state->release();
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    // Browse: node numeric id n gets reference to 100 + n and the point "p<n>"
    // when n is in `withPoint`.
    static void serveBrowse(std::vector<OpcUa_UInt32> withPoint)
    {
        // The list is captured by value, because the answer is called long after serveBrowse has
        // returned.
        uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [withPoint](const uafake::Request& request) {
            const auto& browse = request.as<OpcUa_BrowseRequest>();
            auto* response = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
            response->NoOfResults = browse.NoOfNodesToBrowse;
            response->Results = static_cast<OpcUa_BrowseResult*>(
                OpcUa_Memory_Alloc(sizeof(OpcUa_BrowseResult) * static_cast<size_t>(browse.NoOfNodesToBrowse)));
            for (OpcUa_Int32 i = 0; i < browse.NoOfNodesToBrowse; ++i) {
                OpcUa_BrowseResult& r = response->Results[i];
                OpcUa_BrowseResult_Initialize(&r);
                const OpcUa_UInt32 id = browse.NodesToBrowse[i].NodeId.Identifier.Numeric;
                // The target tells which node was browsed: node 3 gets a reference to 103. Tests
                // can see from it that results didn't change places.
                setReferences(r, {100 + id});
                if (std::find(withPoint.begin(), withPoint.end(), id) != withPoint.end())
                    setPoint(r, "p" + std::to_string(id));
            }
            return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, response);
        });
    }

    // BrowseNext from a table keyed by point; an unknown point gets "endless" steps.
    // A release request gets empty Good results.
    static void serveBrowseNext(std::map<std::string, NextStep> steps, bool endless = false)
    {
        uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, [steps, endless](const uafake::Request& request) {
            const auto& next = request.as<OpcUa_BrowseNextRequest>();
            auto* response = uafake::create<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType);
            response->NoOfResults = next.NoOfContinuationPoints;
            response->Results = static_cast<OpcUa_BrowseResult*>(
                OpcUa_Memory_Alloc(sizeof(OpcUa_BrowseResult) * static_cast<size_t>(next.NoOfContinuationPoints)));
            for (OpcUa_Int32 i = 0; i < next.NoOfContinuationPoints; ++i) {
                OpcUa_BrowseResult& r = response->Results[i];
                OpcUa_BrowseResult_Initialize(&r);
                // An initialized result is already Good and empty, which is all a release needs.
                // The check comes before the lookup, so a release never consumes a step or hands
                // out a new point.
                if (next.ReleaseContinuationPoints)
                    continue;
                const std::string point = pointText(next.ContinuationPoints[i]);
                auto step = steps.find(point);
                // A point missing from the table ends its chain with an empty Good result. With
                // endless set, the same point is returned each time with one more reference, so
                // the chain can't end from the server's side.
                if (step == steps.end()) {
                    if (endless) {
                        setReferences(r, {7});
                        setPoint(r, point);
                    }
                    continue;
                }
                r.StatusCode = step->second.status;
                if (!step->second.targets.empty())
                    setReferences(r, step->second.targets);
                if (!step->second.nextPoint.empty())
                    setPoint(r, step->second.nextPoint);
            }
            return uafake::Answer::response(&OpcUa_BrowseNextResponse_EncodeableType, response);
        });
    }

    struct NextCall
    {
        bool release;
        std::vector<std::string> points;
    };
    static std::vector<NextCall> nextCalls()
    {
        std::vector<NextCall> calls;
        // The requests come from the fake's record in the order they were sent, so an index in the
        // returned list is the number of the pass, with releases counted as well.
        for (const uafake::RequestPtr& r : uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType)) {
            const auto& next = r->as<OpcUa_BrowseNextRequest>();
            NextCall call{next.ReleaseContinuationPoints != OpcUa_False, {}};
            for (OpcUa_Int32 i = 0; i < next.NoOfContinuationPoints; ++i)
                call.points.push_back(pointText(next.ContinuationPoints[i]));
            calls.push_back(call);
        }
        return calls;
    }

    static UaNodeIdArray nodes(std::vector<OpcUa_UInt32> ids)
    {
        UaNodeIdArray array;
        array.create(static_cast<OpcUa_UInt32>(ids.size()));
        // copyTo writes each id into the array's own element, so the temporary UaNodeId can go at
        // the end of the statement.
        for (size_t i = 0; i < ids.size(); ++i)
            UaNodeId(ids[i], 0).copyTo(&array[static_cast<OpcUa_UInt32>(i)]);
        return array;
    }

    static std::vector<OpcUa_UInt32> targets(const OpcUa_BrowseResult& r)
    {
        std::vector<OpcUa_UInt32> out;
        for (OpcUa_Int32 i = 0; i < r.NoOfReferences; ++i)
            out.push_back(r.References[i].NodeId.NodeId.Identifier.Numeric);
        return out;
    }

    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
};

TEST_F(NodesetBrowseImportFakeTest, OnlyResultsWithAPointGoOnAndTheirReferencesFollowInOrder)
{
    serveBrowse({1, 3});
    // Pass 1 sends p1 and p3. The answer to p3 is bad and has no point, so pass 2 sends p1b alone,
    // and pass 3 sends p1c, whose empty next point ends the import of node 1.
    serveBrowseNext({{"p1", {{201}, "p1b"}},
                     {"p1b", {{202}, "p1c"}},
                     {"p1c", {{203, 204}, ""}},
                     {"p3", {{}, "", OpcUa_BadNodeIdUnknown}}});
    NodesetBrowseImport import(m_session.get());
    UaBrowseResults results;
    // A bad status for a single node doesn't fail the whole call. It is left in that node's
    // result, as the last check on the results shows.
    ASSERT_TRUE(import.browseNodes(nodes({1, 2, 3}), results));
    const std::vector<NextCall> calls = nextCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].points, (std::vector<std::string>{"p1", "p3"}));
    EXPECT_EQ(calls[1].points, (std::vector<std::string>{"p1b"}));
    EXPECT_EQ(calls[2].points, (std::vector<std::string>{"p1c"}));
    EXPECT_FALSE(calls[0].release);
    ASSERT_EQ(results.length(), 3u);
    // 101 comes from the Browse, 201 to 204 from the three later passes. Results of a shrinking
    // pass must be led back to the right node: in passes 2 and 3 the only result belongs to index
    // 0.
    EXPECT_EQ(targets(results[0]), (std::vector<OpcUa_UInt32>{101, 201, 202, 203, 204}));
    EXPECT_EQ(targets(results[1]), (std::vector<OpcUa_UInt32>{102}));
    // The Browse of node 3 was Good, so this status was taken over from its BrowseNext result.
    EXPECT_EQ(results[2].StatusCode, OpcUa_BadNodeIdUnknown);

    const auto browses = uafake::requests(&OpcUa_BrowseRequest_EncodeableType);
    ASSERT_EQ(browses.size(), 1u);
    const OpcUa_BrowseRequest& browse = browses[0]->as<OpcUa_BrowseRequest>();
    // With 0 the client sets no limit of its own. The server decides how many references fit in
    // one answer, which is why its points have to be followed.
    EXPECT_EQ(browse.RequestedMaxReferencesPerNode, 0u);
    EXPECT_EQ(browse.NodesToBrowse[0].BrowseDirection, OpcUa_BrowseDirection_Both);
    EXPECT_EQ(browse.NodesToBrowse[0].ResultMask, 15u);
    EXPECT_EQ(browse.NodesToBrowse[0].ReferenceTypeId.Identifier.Numeric, 31u);
    EXPECT_TRUE(browse.NodesToBrowse[0].IncludeSubtypes);
}

TEST_F(NodesetBrowseImportFakeTest, EndlessPointsStopAtTheCeilingWithARelease)
{
    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    // The import starts at node 84, so this is the node that has to get a point for the endless
    // chain to begin.
    serveBrowse({84});
    serveBrowseNext({}, true);
    NodesetBrowseImport import(m_session.get());
    import.setMaxBrowseNextPasses(4);
    UaBase::Nodeset nodeset;
    EXPECT_EQ(import.importNodeset(nodeset).statusCode(), OpcUa_Bad);
    const std::vector<NextCall> calls = nextCalls();
    // The four allowed passes are followed by one release, 4 + 1 = 5. Without the release the
    // server would keep the point occupied.
    ASSERT_EQ(calls.size(), 5u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(calls[i].release) << i;
    EXPECT_TRUE(calls[4].release);
    EXPECT_EQ(calls[4].points, (std::vector<std::string>{"p84"}));
    EXPECT_TRUE(trace.contains("continuation points still open after 4 BrowseNext calls"));
    // The failure ends the import during browsing, before any attribute is read.
    EXPECT_TRUE(uafake::requests(&OpcUa_ReadRequest_EncodeableType).empty());
}

TEST_F(NodesetBrowseImportFakeTest, AFailedBrowseNextReleasesTheOpenPoints)
{
    serveBrowse({1, 2});
    serveBrowseNext({});
    // The pushed fault answers the first BrowseNext only. The release that follows gets the
    // standing answer from serveBrowseNext.
    uafake::push(&OpcUa_BrowseNextRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTooManyOperations));
    NodesetBrowseImport import(m_session.get());
    UaBrowseResults results;
    EXPECT_FALSE(import.browseNodes(nodes({1, 2}), results));
    const std::vector<NextCall> calls = nextCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].release);
    EXPECT_TRUE(calls[1].release);
    // The fault carried no results, so the points of the Browse are still the open ones, and both
    // are released in a single request.
    EXPECT_EQ(calls[1].points, (std::vector<std::string>{"p1", "p2"}));
}

TEST_F(NodesetBrowseImportFakeTest, ASessionNeverConnectedFailsTheFirstBrowse)
{
    UaSession idle;
    NodesetBrowseImport import(&idle);
    UaBase::Nodeset nodeset;
    EXPECT_EQ(import.importNodeset(nodeset).statusCode(), OpcUa_Bad);
    // The start node is entered before the first Browse is tried, so a failed import leaves the
    // nodeset with this one node and not empty.
    ASSERT_EQ(nodeset.nodes().size(), 1u);
    EXPECT_EQ(nodeset.nodes().begin()->first, UaNodeId(84, 0));
    // The import fails without a request reaching the stack, because the session has no connection
    // to send it on.
    EXPECT_TRUE(uafake::requests(&OpcUa_BrowseRequest_EncodeableType).empty());
}

TEST_F(NodesetBrowseImportFakeTest, ChunkSizesComeFromTheSessionAndZeroGivesAThousand)
{
    // Zero is written straight into the state here. An update from a server would have replaced it
    // with 65536, so this is the way to reach the fallback of 1000.
    m_state->serverLimits().maxNodesPerBrowse = 0;
    m_state->serverLimits().maxNodesPerRead = 0;
    NodesetBrowseImport defaults(m_session.get());
    EXPECT_EQ(defaults.maxNodesPerBrowse(), 1000u);
    EXPECT_EQ(defaults.maxNodesPerRead(), 1000u);
    m_state->serverLimits().maxNodesPerBrowse = 5;
    m_state->serverLimits().maxNodesPerRead = 7;
    // A new import object is created after the change, so the test makes no claim about the sizes
    // of an object that already exists.
    NodesetBrowseImport limited(m_session.get());
    EXPECT_EQ(limited.maxNodesPerBrowse(), 5u);
    EXPECT_EQ(limited.maxNodesPerRead(), 7u);
    EXPECT_EQ(limited.maxBrowseNextPasses(), 1000u);
}

TEST_F(NodesetBrowseImportFakeTest, ReadValueIdsFollowTheLayoutUpToTheChunkSize)
{
    // The chunk size matches the two entries of the buffer below, so both nodes go into one list
    // of read ids.
    m_state->serverLimits().maxNodesPerRead = 2;
    NodesetBrowseImport import(m_session.get());
    UaBase::Nodeset nodeset;
    UaBase::BaseNode* buffer[2] = {nodeset.newNode(UaNodeId(1, 1), OpcUa_NodeClass_Variable),
                                   nodeset.newNode(UaNodeId(2, 1), OpcUa_NodeClass_View)};
    const UaReadValueIds ids = import.createReadValueIds(buffer);
    // A Variable takes 13 attributes and a View 7, and the nodes lie one after the other without
    // gaps. The View therefore starts at index 13, and the last entry is 13 + 7 - 1 = 19.
    ASSERT_EQ(ids.length(), 13u + 7u);
    // For both classes index 5 is the first checked attribute beyond the shared beginning: 13 for
    // the Variable, 12 for the View.
    EXPECT_EQ(ids[5].AttributeId, 13u);
    EXPECT_EQ(ids[13 + 5].AttributeId, 12u);
    // The View's 11 comes after its 12, so the layout isn't sorted by attribute id. Code that
    // reads the answers by position has to use the same order.
    EXPECT_EQ(ids[13 + 6].AttributeId, 11u);
    EXPECT_EQ(UaNodeId(ids[19].NodeId), UaNodeId(2, 1));
}

} // namespace
