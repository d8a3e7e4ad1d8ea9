// The namespace table, the limits and the argument lists of a method against
// the test server, on a channel and session opened with the layer's calls.

#include <clientsdk/uasession.h>

#include <qvtest/channelsession.h>
#include <qvtest/peer.h>

using namespace UaClientSdk;

namespace {

class NamespaceServerTest : public qvtest::ChannelSessionFixture
{
protected:
    // What the server serves under a node, read the plain way.
    UaDataValues served(std::initializer_list<OpcUa_UInt32> nodes)
    {
        UaReadValueIds ids;
        ids.create(static_cast<OpcUa_UInt32>(nodes.size()));
        OpcUa_UInt32 i = 0;
        for (OpcUa_UInt32 node : nodes) {
            // Only the numeric part is set. The rest stays as create() left it, which means a
            // numeric id in namespace 0.
            ids[i].NodeId.Identifier.Numeric = node;
            ids[i++].AttributeId = 13;
        }
        ServiceSettings settings;
        UaDataValues values;
        UaDiagnosticInfos diagnostics;
        // ASSERT can't be used in a function that returns a value. After a failure the caller goes
        // on with the returned list, which is why it asserts the length before indexing.
        EXPECT_EQ(m_session->read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics),
                  OpcUa_Good);
        return values;
    }
};

TEST_F(NamespaceServerTest, TableAndLimitsAreTheServedOnes)
{
    open("QV_PEER_OPS100_URL_FILE");
    ASSERT_EQ(m_session->updateNamespaceTable(), OpcUa_Good);

    // This separate read gives the expected values, so the test follows the server's configuration
    // apart from the limits written out below.
    UaDataValues values = served({2255, 11705, 11707});
    ASSERT_EQ(values.length(), 3u);
    UaStringArray servedUris;
    ASSERT_EQ(servedUris.setFromVariant(values[0].Value, false), OpcUa_Good);
    const UaStringArray table = m_session->getNamespaceTable();
    ASSERT_GE(table.length(), 2u);
    ASSERT_EQ(table.length(), servedUris.length());
    for (OpcUa_UInt32 i = 0; i < table.length(); ++i)
        EXPECT_EQ(UaString(&table[i]), UaString(&servedUris[i])) << i;
    // The standard reserves index 0 for this URI on every server.
    EXPECT_EQ(UaString(&table[0]), UaString("http://opcfoundation.org/UA/"));

    EXPECT_EQ(values[1].Value.Value.UInt32, 100u);
    EXPECT_EQ(m_session->maxNodesPerRead(), 100u);
    // The plain comparison holds only while the server serves a value from 1 to 65536. A 0 would
    // come back from the session as 65536.
    EXPECT_EQ(m_session->maxNodesPerWrite(), values[2].Value.Value.UInt32);
    EXPECT_EQ(m_session->maxNodesPerBrowse(), 65536u); // served as 0: no limit
}

TEST_F(NamespaceServerTest, ArgumentListsOfTheAddMethod)
{
    open("QV_PEER_DEFAULT_URL_FILE");
    ServiceSettings settings;
    UaArguments inputs;
    UaArguments outputs;
    // Both lists come from one call and keep the order in which the method declares its arguments.
    ASSERT_EQ(m_session->readMethodArguments(settings, UaNodeId(UaString("Demo.Add"), 1), inputs, outputs),
              OpcUa_Good);
    ASSERT_EQ(inputs.length(), 2u);
    EXPECT_EQ(UaString(&inputs[0].Name), UaString("a"));
    EXPECT_EQ(UaString(&inputs[1].Name), UaString("b"));
    ASSERT_EQ(outputs.length(), 2u);
    EXPECT_EQ(UaString(&outputs[0].Name), UaString("sum"));
    EXPECT_EQ(UaString(&outputs[1].Name), UaString("text"));
    EXPECT_EQ(outputs[1].DataType.Identifier.Numeric, 12u); // String
}

TEST_F(NamespaceServerTest, ANodeWithoutArgumentsLeavesTheListsUntouched)
{
    open("QV_PEER_DEFAULT_URL_FILE");
    ServiceSettings settings;
    UaArguments inputs;
    // The lengths 1 and 3 are set beforehand so that an untouched list can be told from one that
    // was cleared or filled.
    inputs.create(1);
    UaArguments outputs;
    outputs.create(3);
    // Node 2253 is the Server object, which has no argument properties. Their absence counts as
    // Good, so a caller who needs empty lists has to pass empty ones.
    EXPECT_EQ(m_session->readMethodArguments(settings, UaNodeId(2253, 0), inputs, outputs), OpcUa_Good);
    EXPECT_EQ(inputs.length(), 1u);
    EXPECT_EQ(outputs.length(), 3u);
}

} // namespace
