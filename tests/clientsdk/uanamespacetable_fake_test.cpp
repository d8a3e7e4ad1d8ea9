// The namespace table and the effective limits against the scripted fake stack:
// the 20-node read, the row rules of each limit, the list the stack receives,
// and failed updates keeping what the session had.

#include <clientsdk/uasession.h>

#include "fakesession.h"
#include "uasession_p.h"

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua_memory.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace UaClientSdk;

namespace {

// One served value: its built-in type and its bits.
struct Served
{
    OpcUa_Byte type;
    // This field carries all integer types, UInt16 and Int32 included, and answer() casts it to
    // the served type. The next one does the same for Float and Double.
    OpcUa_UInt32 uint = 0;
    OpcUa_Double real = 0.0;
    OpcUa_StatusCode status = OpcUa_Good;
};

// A server: the namespace URIs (nullptr: an Int32 scalar in their place) and the
// limit values by node; nodes not listed answer BadNodeIdUnknown.
struct FakeServer
{
    // Position is the namespace index, so the order matters and a test may change the list only
    // with that in mind.
    std::vector<std::string> uris = {"http://opcfoundation.org/UA/", "urn:fake:server"};
    bool urisAsInt32 = false;
    std::map<OpcUa_UInt32, Served> limits;

    uafake::Answer answer(const uafake::Request& request) const
    {
        // Results are matched to the request by position, so the answer has one result per
        // requested node, in the same order, whatever the outcome for a single node.
        const auto& read = request.as<OpcUa_ReadRequest>();
        auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
        response->NoOfResults = read.NoOfNodesToRead;
        response->Results =
            static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * read.NoOfNodesToRead));
        for (OpcUa_Int32 i = 0; i < read.NoOfNodesToRead; ++i) {
            OpcUa_DataValue& value = response->Results[i];
            // The allocated block is raw memory. Initializing gives each value a Good status and
            // an empty variant, which the branches that continue early rely on.
            OpcUa_DataValue_Initialize(&value);
            const OpcUa_UInt32 node = read.NodesToRead[i].NodeId.Identifier.Numeric;
            if (node == 2255) {
                if (urisAsInt32) {
                    // The status stays Good and only the type is wrong, so the session has to
                    // check the variant and can't rely on the status.
                    value.Value.Datatype = OpcUa_Types_Int32;
                    continue;
                }
                value.Value.Datatype = OpcUa_Types_String;
                value.Value.ArrayType = OpcUa_VariantArrayType_Array;
                value.Value.Value.Array.Length = static_cast<OpcUa_Int32>(uris.size());
                // The array and its texts come from the stack's allocator, because clearing the
                // response frees them with the matching call.
                auto* strings = static_cast<OpcUa_String*>(OpcUa_Memory_Alloc(sizeof(OpcUa_String) * uris.size()));
                for (size_t k = 0; k < uris.size(); ++k) {
                    OpcUa_String_Initialize(&strings[k]);
                    // An empty URI stays a null string as initialized, so the session meets an
                    // entry without any text and still has to keep its place in the list.
                    if (!uris[k].empty())
                        OpcUa_String_AttachCopy(&strings[k], uris[k].c_str());
                }
                value.Value.Value.Array.Value.StringArray = strings;
                continue;
            }
            auto it = limits.find(node);
            if (it == limits.end()) {
                value.StatusCode = OpcUa_BadNodeIdUnknown;
                continue;
            }
            value.StatusCode = it->second.status;
            value.Value.Datatype = it->second.type;
            // The declared type picks the union member that is filled. Types without a case of
            // their own, UInt32 among them, go through the default.
            switch (it->second.type) {
            case OpcUa_Types_UInt16: value.Value.Value.UInt16 = static_cast<OpcUa_UInt16>(it->second.uint); break;
            case OpcUa_Types_Int32: value.Value.Value.Int32 = static_cast<OpcUa_Int32>(it->second.uint); break;
            case OpcUa_Types_Float: value.Value.Value.Float = static_cast<OpcUa_Float>(it->second.real); break;
            case OpcUa_Types_Double: value.Value.Value.Double = it->second.real; break;
            default: value.Value.Value.UInt32 = it->second.uint; break;
            }
        }
        return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response);
    }
};

class NamespaceTableTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        uafake::reset();
        // The session below is built on this state, and the tests also reach through it to the
        // settings, the limits and the channel handle.
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaSession(m_state));
        serve();
    }
    void TearDown() override
    {
        // The session goes first and the state it works on is released after it. Only then can the
        // channel count be zero, which catches a test that leaves a channel open.
        m_session.reset();
        m_state->release();
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    // The fake answers every Read from the current m_server.
    void serve()
    {
        // The lambda captures the fixture, not a copy of the server. A test can change m_server
        // between two updates without registering the answer again.
        uafake::respond(&OpcUa_ReadRequest_EncodeableType,
                        [this](const uafake::Request& request) { return m_server.answer(request); });
    }

    // The entries are copied into std::string, so that the table can be compared directly with the
    // list the fake server holds.
    std::vector<std::string> sessionTable() const
    {
        std::vector<std::string> table;
        const UaStringArray uris = m_session->getNamespaceTable();
        for (OpcUa_UInt32 i = 0; i < uris.length(); ++i)
            table.push_back(UaString(&uris[i]).toUtf8());
        return table;
    }

    FakeServer m_server;
    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
};

TEST_F(NamespaceTableTest, OneReadOfTheArrayAndTheLimitsInTableOrder)
{
    {
        // The settings are changed under the state's own mutex, and the inner scope gives it back
        // before the update runs.
        UaMutexGuard guard(&m_state->mutex());
        m_state->settings().internalServiceCallTimeout = 1234;
    }
    EXPECT_EQ(m_session->updateNamespaceTable(), OpcUa_Good);

    const auto reads = uafake::requests(&OpcUa_ReadRequest_EncodeableType);
    ASSERT_EQ(reads.size(), 1u);
    const auto& read = reads[0]->as<OpcUa_ReadRequest>();
    // The namespace array comes first and the 19 limits follow. The order is part of the check,
    // since each result is assigned to its limit by position.
    const OpcUa_UInt32 expected[] = {2255,  11702, 2735,  12911, 2737,  2736,  11703, 2272,  11714, 11710,
                                     12165, 12166, 12167, 12168, 11709, 11713, 11705, 11711, 11712, 11707};
    ASSERT_EQ(read.NoOfNodesToRead, 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(read.NodesToRead[i].NodeId.NamespaceIndex, 0) << i;
        EXPECT_EQ(read.NodesToRead[i].NodeId.Identifier.Numeric, expected[i]) << i;
        EXPECT_EQ(read.NodesToRead[i].AttributeId, 13u) << i;
    }
    EXPECT_EQ(read.TimestampsToReturn, OpcUa_TimestampsToReturn_Neither);
    // A MaxAge of 0 asks the server for a current value instead of a cached one.
    EXPECT_EQ(read.MaxAge, 0.0);
    // The timeout comes from internalServiceCallTimeout, as updateNamespaceTable takes no settings
    // of its own.
    EXPECT_EQ(read.RequestHeader.TimeoutHint, 1234u);

    EXPECT_EQ(sessionTable(), m_server.uris);
    // The list has to arrive in two places, the session's table and the stack's channel. The
    // failure tests below check that the two stay in step.
    EXPECT_EQ(uafake::namespaceUris(m_state->calls().hChannel), m_server.uris);
}

// ---- The row rules -----------------------------------------------------------

struct LimitCase
{
    const char* name;
    OpcUa_UInt32 node;
    Served served;
    // A double holds every 16-bit and 32-bit integer exactly, so integer limits and the sample
    // rate can share one row type and be compared with ==.
    std::function<double(const UaSession&)> get;
    double expected;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in a failure
// message instead of the raw bytes.
void PrintTo(const LimitCase& row, std::ostream* os)
{
    *os << row.name;
}

double maxNodesPerRead(const UaSession& s)
{
    return s.maxNodesPerRead();
}
double maxBrowseCps(const UaSession& s)
{
    return s.maxBrowseContinuationPoints();
}
double minSampleRate(const UaSession& s)
{
    return s.minSupportedSampleRate();
}
double maxNodesPerWrite(const UaSession& s)
{
    return s.maxNodesPerWrite();
}

// Defaults are 65536 nodes, 100 continuation points and a sample rate of 0.0. A node limit
// replaces its default only when it is Good, of the expected type, not zero and lower: 1000 is
// taken, 100000 is not. The sample rate has no such range check, so -5.5 passes, while a Float of
// 250.0 is ignored for its type.
const LimitCase kLimitCases[] = {
    {"readZeroMeansNoLimit", 11705, {OpcUa_Types_UInt32, 0}, maxNodesPerRead, 65536},
    {"readLowerTaken", 11705, {OpcUa_Types_UInt32, 1000}, maxNodesPerRead, 1000},
    {"readAboveProcessMaximum", 11705, {OpcUa_Types_UInt32, 100000}, maxNodesPerRead, 65536},
    {"readBadStatus", 11705, {OpcUa_Types_UInt32, 10, 0.0, OpcUa_BadNotReadable}, maxNodesPerRead, 65536},
    {"browseCpsZero", 2735, {OpcUa_Types_UInt16, 0}, maxBrowseCps, 100},
    {"browseCpsHundred", 2735, {OpcUa_Types_UInt16, 100}, maxBrowseCps, 100},
    {"browseCpsFive", 2735, {OpcUa_Types_UInt16, 5}, maxBrowseCps, 5},
    {"browseCpsAsUInt32", 2735, {OpcUa_Types_UInt32, 5}, maxBrowseCps, 100},
    {"sampleRateFloatIgnored", 2272, {OpcUa_Types_Float, 0, 250.0}, minSampleRate, 0.0},
    {"sampleRateNegativeDouble", 2272, {OpcUa_Types_Double, 0, -5.5}, minSampleRate, -5.5},
    {"writeAsInt32Ignored", 11707, {OpcUa_Types_Int32, 10}, maxNodesPerWrite, 65536},
};

class LimitRuleTest : public NamespaceTableTest, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(LimitRuleTest, EffectiveValue)
{
    const LimitCase& row = GetParam();
    // Only this one limit is served. The other 18 answer BadNodeIdUnknown, and the update still
    // has to return Good.
    m_server.limits[row.node] = row.served;
    EXPECT_EQ(m_session->updateNamespaceTable(), OpcUa_Good);
    EXPECT_EQ(row.get(*m_session), row.expected);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, LimitRuleTest, ::testing::ValuesIn(kLimitCases),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

TEST_F(NamespaceTableTest, EachUpdateStartsAgainFromTheDefaults)
{
    m_server.limits[11705] = {OpcUa_Types_UInt32, 100};
    m_server.limits[11707] = {OpcUa_Types_UInt32, 50};
    ASSERT_EQ(m_session->updateNamespaceTable(), OpcUa_Good);
    EXPECT_EQ(m_session->maxNodesPerRead(), 100u);
    EXPECT_EQ(m_session->maxNodesPerWrite(), 50u);

    // Raising the limit from 100 to 1000 tells the two possible rules apart: lowering from the
    // previous value would give min(100, 1000) = 100, starting from the default gives min(65536,
    // 1000) = 1000.
    m_server.limits[11705] = {OpcUa_Types_UInt32, 1000};
    // The node now answers BadNodeIdUnknown, so the 50 of the first update must not survive.
    m_server.limits.erase(11707);
    ASSERT_EQ(m_session->updateNamespaceTable(), OpcUa_Good);
    EXPECT_EQ(m_session->maxNodesPerRead(), 1000u);
    EXPECT_EQ(m_session->maxNodesPerWrite(), 65536u);
}

TEST_F(NamespaceTableTest, AnEmptyUriReachesTheStackAsAnEmptyText)
{
    // The empty entry sits in the middle, because dropping it would move "urn:third" from index 2
    // to 1 and change the meaning of every node id in that namespace.
    m_server.uris = {"http://opcfoundation.org/UA/", "", "urn:third"};
    ASSERT_EQ(m_session->updateNamespaceTable(), OpcUa_Good);
    EXPECT_EQ(sessionTable(), m_server.uris);
    EXPECT_EQ(uafake::namespaceUris(m_state->calls().hChannel), m_server.uris);
}

// ---- Failed updates keep the table --------------------------------------------

TEST_F(NamespaceTableTest, AFailedReadKeepsTableAndLimitsAndReturnsItsStatus)
{
    m_server.limits[11705] = {OpcUa_Types_UInt32, 100};
    ASSERT_EQ(m_session->updateNamespaceTable(), OpcUa_Good);
    const std::vector<std::string> before = m_server.uris;

    // A pushed answer is used once, ahead of the standing one from serve(), so only the next Read
    // fails.
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::transport(OpcUa_BadConnectionClosed));
    EXPECT_EQ(m_session->updateNamespaceTable(), OpcUa_BadConnectionClosed);
    EXPECT_EQ(sessionTable(), before);
    EXPECT_EQ(uafake::namespaceUris(m_state->calls().hChannel), before);
    // The 100 of the first update stays. A reset to the defaults before the Read would show here
    // as 65536.
    EXPECT_EQ(m_session->maxNodesPerRead(), 100u);
}

TEST_F(NamespaceTableTest, AResponseWithTooFewResultsIsAFailure)
{
    ASSERT_EQ(m_session->updateNamespaceTable(), OpcUa_Good);
    // The new response has no results although 20 nodes were asked for. The service call itself
    // succeeds, so the session has to compare the counts before it touches a result.
    auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    uafake::push(&OpcUa_ReadRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response));
    EXPECT_TRUE(m_session->updateNamespaceTable().isBad());
    EXPECT_EQ(sessionTable(), m_server.uris);
}

TEST_F(NamespaceTableTest, ANamespaceArrayOfAnotherTypeKeepsTheTableButTakesTheLimits)
{
    ASSERT_EQ(m_session->updateNamespaceTable(), OpcUa_Good);
    const std::vector<std::string> before = m_server.uris;
    m_server.urisAsInt32 = true;
    m_server.limits[11705] = {OpcUa_Types_UInt32, 7};
    // The update reports the mismatch and still applies the limits of the same response, so a bad
    // status here doesn't mean that nothing changed.
    EXPECT_EQ(m_session->updateNamespaceTable(), OpcUa_BadTypeMismatch);
    EXPECT_EQ(sessionTable(), before);
    EXPECT_EQ(m_session->maxNodesPerRead(), 7u);
}

TEST_F(NamespaceTableTest, AStackThatRefusesTheListKeepsBothTables)
{
    ASSERT_EQ(m_session->updateNamespaceTable(), OpcUa_Good);
    const std::vector<std::string> before = m_server.uris;
    // The served list now differs from the one in use. Without the added entry, a wrongly replaced
    // table would look the same as a kept one.
    m_server.uris.push_back("urn:added");
    // The Read succeeds this time and the failure comes when the list is handed to the stack. The
    // session's own table must not be ahead of the stack's at that point.
    uafake::failNextSetNamespaceUris(OpcUa_BadOutOfMemory);
    EXPECT_EQ(m_session->updateNamespaceTable(), OpcUa_BadOutOfMemory);
    EXPECT_EQ(sessionTable(), before);
    EXPECT_EQ(uafake::namespaceUris(m_state->calls().hChannel), before);
}

} // namespace
