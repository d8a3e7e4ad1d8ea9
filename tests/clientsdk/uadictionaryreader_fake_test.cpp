// The dictionary reader over a session on the scripted fake stack: dictionary
// values in index-range pieces, failing and endless dictionaries, list browses
// within MaxNodesPerBrowse, continuation points and the node-by-node fallback.

#include <clientsdk/uadictionaryreader.h>
#include <clientsdk/uasession.h>

#include "fakesession.h"
#include "uasession_p.h"

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace UaClientSdk;

namespace {

struct Range
{
    unsigned long first;
    unsigned long last;
};

Range parseRange(const OpcUa_String& text)
{
    const char* raw = OpcUa_String_GetRawString(&text);
    Range r{0, 0};
    char* end = nullptr;
    r.first = std::strtoul(raw, &end, 10);
    r.last = std::strtoul(end + 1, nullptr, 10);
    return r;
}

// How the fake server answers one dictionary node in one pass.
struct NodeScript
{
    std::string bytes;                             // the dictionary
    bool endless = false;                          // every range is answered in full
    OpcUa_StatusCode failInPass = OpcUa_Good;      // this status in pass `failPass`
    unsigned failPass = 0;
    bool asString = false;                         // the value is a String
};

class DictionaryReaderTest : public ::testing::Test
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
        m_session.reset();
        m_state->release();
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    // Serves the read requests from the scripts, node i = numeric id i.
    void serveDictionaries(std::vector<NodeScript> scripts)
    {
        auto pass = std::make_shared<unsigned>(0);
        uafake::respond(&OpcUa_ReadRequest_EncodeableType, [scripts, pass](const uafake::Request& request) {
            const auto& read = request.as<OpcUa_ReadRequest>();
            const unsigned thisPass = (*pass)++;
            auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
            response->NoOfResults = read.NoOfNodesToRead;
            response->Results = static_cast<OpcUa_DataValue*>(
                OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * static_cast<size_t>(read.NoOfNodesToRead)));
            for (OpcUa_Int32 i = 0; i < read.NoOfNodesToRead; ++i) {
                OpcUa_DataValue& dv = response->Results[i];
                OpcUa_DataValue_Initialize(&dv);
                const NodeScript& s = scripts[read.NodesToRead[i].NodeId.Identifier.Numeric];
                const Range r = parseRange(read.NodesToRead[i].IndexRange);
                if (s.failInPass != OpcUa_Good && s.failPass == thisPass) {
                    dv.StatusCode = s.failInPass;
                    continue;
                }
                if (s.asString) {
                    dv.Value.Datatype = OpcUa_Types_String;
                    OpcUa_String_AttachCopy(&dv.Value.Value.String, "not a dictionary");
                    continue;
                }
                std::string piece;
                if (s.endless)
                    piece.assign(r.last - r.first + 1, 'x');
                else if (r.first < s.bytes.size())
                    piece = s.bytes.substr(r.first, r.last - r.first + 1);
                if (piece.empty()) {
                    dv.StatusCode = OpcUa_BadIndexRangeNoData;
                    continue;
                }
                dv.Value.Datatype = OpcUa_Types_ByteString;
                dv.Value.Value.ByteString.Length = static_cast<OpcUa_Int32>(piece.size());
                dv.Value.Value.ByteString.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(piece.size()));
                std::memcpy(dv.Value.Value.ByteString.Data, piece.data(), piece.size());
            }
            return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response);
        });
    }

    static UaNodeIdArray nodes(OpcUa_UInt32 count)
    {
        UaNodeIdArray ids;
        ids.create(count);
        for (OpcUa_UInt32 i = 0; i < count; ++i)
            UaNodeId(i, 2).copyTo(&ids[i]);
        return ids;
    }

    static std::string text(const OpcUa_ByteString& b)
    {
        return b.Length > 0 ? std::string(reinterpret_cast<const char*>(b.Data), static_cast<size_t>(b.Length))
                            : std::string();
    }

    std::vector<std::string> sentRanges()
    {
        std::vector<std::string> ranges;
        for (const uafake::RequestPtr& r : uafake::requests(&OpcUa_ReadRequest_EncodeableType))
            ranges.push_back(OpcUa_String_GetRawString(&r->as<OpcUa_ReadRequest>().NodesToRead[0].IndexRange));
        return ranges;
    }

    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
};

// ---- dictionary values ------------------------------------------------------

TEST_F(DictionaryReaderTest, ThreeNodesReadInPiecesOfAQuarterOfTheChunk)
{
    const OpcUa_UInt32 m = 16646145;
    const unsigned long s = m / 4;
    std::string big(s + 5, 'a');
    big.back() = 'z';
    serveDictionaries({{"abc"}, {big}, {"h"}});
    UaDictionaryReader reader(m_session.get(), m);
    UaByteStringArray values;
    ASSERT_EQ(reader.readDictionaryValues(nodes(3), values).statusCode(), OpcUa_Good);
    // Short dictionaries end after the first pass, the one a little over S after the second.
    EXPECT_EQ(sentRanges(), (std::vector<std::string>{"0:" + std::to_string(s - 1),
                                                      std::to_string(s) + ":" + std::to_string(2 * s - 1)}));
    ASSERT_EQ(values.length(), 3u);
    EXPECT_EQ(text(values[0]), "abc");
    EXPECT_TRUE(text(values[1]) == big);
    EXPECT_EQ(text(values[2]), "h");
}

TEST_F(DictionaryReaderTest, PiecesFollowEachOtherAndLengthsAroundThePieceSize)
{
    // M = 403, three nodes: S = 100.
    std::string exact(100, 'a');
    std::string longer(110, 'b');
    for (size_t i = 0; i < longer.size(); ++i)
        longer[i] = static_cast<char>('a' + i % 26);
    serveDictionaries({{exact}, {longer}, {"", false, OpcUa_Good, 0, true}});
    UaDictionaryReader reader(m_session.get(), 403);
    UaByteStringArray values;
    ASSERT_EQ(reader.readDictionaryValues(nodes(3), values).statusCode(), OpcUa_Good);
    EXPECT_EQ(sentRanges(), (std::vector<std::string>{"0:99", "100:199"}));
    ASSERT_EQ(values.length(), 3u);
    EXPECT_EQ(text(values[0]), exact);   // exactly S: a second pass answers NoData
    EXPECT_EQ(text(values[1]), longer);  // S + 10 arrives whole
    EXPECT_EQ(text(values[2]), "");      // a String value is skipped
}

TEST_F(DictionaryReaderTest, DictionaryFailingInALaterPassIsDeliveredEmpty)
{
    serveDictionaries({{std::string(250, 'a'), false, OpcUa_BadNodeIdUnknown, 1}, {std::string(150, 'b')}});
    UaDictionaryReader reader(m_session.get(), 300); // S = 100
    UaByteStringArray values;
    ASSERT_EQ(reader.readDictionaryValues(nodes(2), values).statusCode(), OpcUa_Good);
    ASSERT_EQ(values.length(), 2u);
    EXPECT_EQ(text(values[0]), "");
    EXPECT_EQ(text(values[1]), std::string(150, 'b'));
}

TEST_F(DictionaryReaderTest, EndlessDictionaryStopsAtTheMaximumByteStringLength)
{
    m_state->serverLimits().maxByteStringLength = 1000;
    serveDictionaries({{"", true}, {"short"}});
    UaDictionaryReader reader(m_session.get(), 300);
    UaByteStringArray values;
    ASSERT_EQ(reader.readDictionaryValues(nodes(2), values).statusCode(), OpcUa_Good);
    EXPECT_LE(sentRanges().size(), 11u);
    ASSERT_EQ(values.length(), 2u);
    EXPECT_EQ(text(values[0]), "");
    EXPECT_EQ(text(values[1]), "short");
}

TEST_F(DictionaryReaderTest, NoNodesIsNothingToDoWithoutACall)
{
    UaDictionaryReader reader(m_session.get(), 300);
    UaByteStringArray values;
    EXPECT_EQ(reader.readDictionaryValues(UaNodeIdArray(), values).statusCode(), OpcUa_BadNothingToDo);
    EXPECT_TRUE(uafake::requests().empty());
}

// ---- list browses -------------------------------------------------------------

// Each node gets one reference to the node with its number + 10000; nodes listed in
// `withContinuation` get it in a BrowseNext.
uafake::Answer browseAnswer(const uafake::Request& request, std::function<OpcUa_StatusCode(OpcUa_UInt32)> status)
{
    const auto& browse = request.as<OpcUa_BrowseRequest>();
    auto* response = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
    response->NoOfResults = browse.NoOfNodesToBrowse;
    response->Results = static_cast<OpcUa_BrowseResult*>(
        OpcUa_Memory_Alloc(sizeof(OpcUa_BrowseResult) * static_cast<size_t>(browse.NoOfNodesToBrowse)));
    for (OpcUa_Int32 i = 0; i < browse.NoOfNodesToBrowse; ++i) {
        OpcUa_BrowseResult& r = response->Results[i];
        OpcUa_BrowseResult_Initialize(&r);
        const OpcUa_UInt32 id = browse.NodesToBrowse[i].NodeId.Identifier.Numeric;
        r.StatusCode = status(id);
        if (r.StatusCode != OpcUa_Good)
            continue;
        r.NoOfReferences = 1;
        r.References = static_cast<OpcUa_ReferenceDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ReferenceDescription)));
        OpcUa_ReferenceDescription_Initialize(r.References);
        r.References->NodeId.NodeId.Identifier.Numeric = id + 10000;
    }
    return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, response);
}

TEST_F(DictionaryReaderTest, ListBrowseIsSplitByMaxNodesPerBrowse)
{
    m_state->serverLimits().maxNodesPerBrowse = 100;
    uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [](const uafake::Request& request) {
        return browseAnswer(request, [](OpcUa_UInt32) { return OpcUa_Good; });
    });
    UaDictionaryReader reader(m_session.get(), 0);
    UaBrowseResults results;
    ASSERT_EQ(reader.browseList(nodes(250), UaNodeId(44, 0), results).statusCode(), OpcUa_Good);
    std::vector<OpcUa_Int32> sizes;
    for (const uafake::RequestPtr& r : uafake::requests(&OpcUa_BrowseRequest_EncodeableType))
        sizes.push_back(r->as<OpcUa_BrowseRequest>().NoOfNodesToBrowse);
    EXPECT_EQ(sizes, (std::vector<OpcUa_Int32>{100, 100, 50}));
    ASSERT_EQ(results.length(), 250u);
    for (OpcUa_UInt32 i = 0; i < 250; ++i) {
        ASSERT_EQ(results[i].NoOfReferences, 1) << i;
        EXPECT_EQ(results[i].References[0].NodeId.NodeId.Identifier.Numeric, i + 10000) << i;
    }
}

TEST_F(DictionaryReaderTest, ContinuationPointsOfAListGoInOneBrowseNextPerPass)
{
    // Node 1 and 3 have a second reference behind a continuation point.
    uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [](const uafake::Request& request) {
        uafake::Answer a = browseAnswer(request, [](OpcUa_UInt32) { return OpcUa_Good; });
        return a;
    });
    uafake::push(&OpcUa_BrowseRequest_EncodeableType, [] {
        auto* response = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
        response->NoOfResults = 4;
        response->Results = static_cast<OpcUa_BrowseResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_BrowseResult) * 4));
        for (int i = 0; i < 4; ++i) {
            OpcUa_BrowseResult_Initialize(&response->Results[i]);
            response->Results[i].NoOfReferences = 1;
            response->Results[i].References =
                static_cast<OpcUa_ReferenceDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ReferenceDescription)));
            OpcUa_ReferenceDescription_Initialize(response->Results[i].References);
            response->Results[i].References->NodeId.NodeId.Identifier.Numeric = 10000 + static_cast<OpcUa_UInt32>(i);
            if (i == 1 || i == 3) {
                const std::string cp = "cp" + std::to_string(i);
                response->Results[i].ContinuationPoint.Length = static_cast<OpcUa_Int32>(cp.size());
                response->Results[i].ContinuationPoint.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(cp.size()));
                std::memcpy(response->Results[i].ContinuationPoint.Data, cp.data(), cp.size());
            }
        }
        return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, response);
    }());
    uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, [](const uafake::Request& request) {
        const auto& next = request.as<OpcUa_BrowseNextRequest>();
        auto* response = uafake::create<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType);
        response->NoOfResults = next.NoOfContinuationPoints;
        response->Results = static_cast<OpcUa_BrowseResult*>(
            OpcUa_Memory_Alloc(sizeof(OpcUa_BrowseResult) * static_cast<size_t>(next.NoOfContinuationPoints)));
        for (OpcUa_Int32 i = 0; i < next.NoOfContinuationPoints; ++i) {
            OpcUa_BrowseResult_Initialize(&response->Results[i]);
            response->Results[i].NoOfReferences = 1;
            response->Results[i].References =
                static_cast<OpcUa_ReferenceDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ReferenceDescription)));
            OpcUa_ReferenceDescription_Initialize(response->Results[i].References);
            const char digit = static_cast<char>(next.ContinuationPoints[i].Data[2]);
            response->Results[i].References->NodeId.NodeId.Identifier.Numeric =
                20000 + static_cast<OpcUa_UInt32>(digit - '0');
        }
        return uafake::Answer::response(&OpcUa_BrowseNextResponse_EncodeableType, response);
    });
    UaDictionaryReader reader(m_session.get(), 0);
    UaBrowseResults results;
    ASSERT_EQ(reader.browseList(nodes(4), UaNodeId(44, 0), results).statusCode(), OpcUa_Good);
    const auto nexts = uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType);
    ASSERT_EQ(nexts.size(), 1u);
    EXPECT_EQ(nexts[0]->as<OpcUa_BrowseNextRequest>().NoOfContinuationPoints, 2);
    ASSERT_EQ(results.length(), 4u);
    EXPECT_EQ(results[0].NoOfReferences, 1);
    ASSERT_EQ(results[1].NoOfReferences, 2);
    EXPECT_EQ(results[1].References[1].NodeId.NodeId.Identifier.Numeric, 20001u);
    EXPECT_EQ(results[2].NoOfReferences, 1);
    ASSERT_EQ(results[3].NoOfReferences, 2);
    EXPECT_EQ(results[3].References[1].NodeId.NodeId.Identifier.Numeric, 20003u);
}

// Every result has one reference and yet another continuation point; past 5000
// BrowseNext calls it gives up, so an unbounded reader ends with a wrong count.
template <typename Response>
uafake::Answer endlessAnswer(OpcUa_EncodeableType* type, OpcUa_Int32 count, bool more)
{
    auto* response = uafake::create<Response>(type);
    response->NoOfResults = count;
    response->Results =
        static_cast<OpcUa_BrowseResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_BrowseResult) * static_cast<size_t>(count)));
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        OpcUa_BrowseResult& r = response->Results[i];
        OpcUa_BrowseResult_Initialize(&r);
        if (!more)
            continue;
        r.NoOfReferences = 1;
        r.References = static_cast<OpcUa_ReferenceDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ReferenceDescription)));
        OpcUa_ReferenceDescription_Initialize(r.References);
        r.ContinuationPoint.Length = 2;
        r.ContinuationPoint.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(2));
        std::memcpy(r.ContinuationPoint.Data, "cp", 2);
    }
    return uafake::Answer::response(type, response);
}

void serveEndlessBrowse()
{
    uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [](const uafake::Request& request) {
        return endlessAnswer<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType,
                                                   request.as<OpcUa_BrowseRequest>().NoOfNodesToBrowse, true);
    });
    auto calls = std::make_shared<int>(0);
    uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, [calls](const uafake::Request& request) {
        const auto& next = request.as<OpcUa_BrowseNextRequest>();
        const bool more = !next.ReleaseContinuationPoints && ++*calls <= 5000;
        return endlessAnswer<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType,
                                                       next.NoOfContinuationPoints, more);
    });
}

// 1000 BrowseNext calls, then one that releases the point.
void expectBoundedBrowseNext()
{
    const auto nexts = uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType);
    ASSERT_EQ(nexts.size(), 1001u);
    EXPECT_FALSE(nexts[999]->as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints);
    EXPECT_TRUE(nexts[1000]->as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints);
}

TEST_F(DictionaryReaderTest, EndlessContinuationPointsOfOneNodeStopAtTheCallLimit)
{
    serveEndlessBrowse();
    UaDictionaryReader reader(m_session.get(), 0);
    UaReferenceDescriptions references;
    EXPECT_EQ(reader.browse(UaNodeId(1, 0), UaNodeId(44, 0), references).statusCode(), OpcUa_BadTooManyOperations);
    expectBoundedBrowseNext();
}

TEST_F(DictionaryReaderTest, EndlessContinuationPointsOfAListStopAtTheCallLimit)
{
    serveEndlessBrowse();
    UaDictionaryReader reader(m_session.get(), 0);
    UaBrowseResults results;
    EXPECT_EQ(reader.browseList(nodes(3), UaNodeId(44, 0), results).statusCode(), OpcUa_BadTooManyOperations);
    expectBoundedBrowseNext();
    ASSERT_EQ(results.length(), 3u);
    EXPECT_EQ(results[0].NoOfReferences, 1001);
}

TEST_F(DictionaryReaderTest, NoContinuationPointsSwitchesToNodeByNode)
{
    uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [](const uafake::Request& request) {
        const bool list = request.as<OpcUa_BrowseRequest>().NoOfNodesToBrowse > 1;
        return browseAnswer(request, [list](OpcUa_UInt32 id) {
            return (list && id == 1) ? OpcUa_BadNoContinuationPoints : OpcUa_Good;
        });
    });
    UaDictionaryReader reader(m_session.get(), 0);
    UaBrowseResults results;
    ASSERT_EQ(reader.browseList(nodes(3), UaNodeId(44, 0), results).statusCode(), OpcUa_Good);
    std::vector<OpcUa_Int32> sizes;
    for (const uafake::RequestPtr& r : uafake::requests(&OpcUa_BrowseRequest_EncodeableType))
        sizes.push_back(r->as<OpcUa_BrowseRequest>().NoOfNodesToBrowse);
    EXPECT_EQ(sizes, (std::vector<OpcUa_Int32>{3, 1, 1, 1}));
    ASSERT_EQ(results.length(), 3u);
    for (OpcUa_UInt32 i = 0; i < 3; ++i) {
        ASSERT_EQ(results[i].NoOfReferences, 1) << i;
        EXPECT_EQ(results[i].References[0].NodeId.NodeId.Identifier.Numeric, i + 10000) << i;
    }
}

TEST_F(DictionaryReaderTest, TranslateOfAMissingNameKeepsTheTarget)
{
    uafake::respond(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, [](const uafake::Request& request) {
        const auto& t = request.as<OpcUa_TranslateBrowsePathsToNodeIdsRequest>();
        auto* response = uafake::create<OpcUa_TranslateBrowsePathsToNodeIdsResponse>(
            &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType);
        response->NoOfResults = t.NoOfBrowsePaths;
        response->Results = static_cast<OpcUa_BrowsePathResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_BrowsePathResult)));
        OpcUa_BrowsePathResult_Initialize(response->Results);
        response->Results->StatusCode = OpcUa_BadNoMatch;
        return uafake::Answer::response(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, response);
    });
    UaDictionaryReader reader(m_session.get(), 0);
    UaNodeId target(77, 3);
    EXPECT_EQ(reader.translate(UaNodeId(85, 0), UaQualifiedName("Missing", 0), UaNodeId(47, 0), target).statusCode(),
              OpcUa_BadNoMatch);
    EXPECT_EQ(target, UaNodeId(77, 3));
}

} // namespace
