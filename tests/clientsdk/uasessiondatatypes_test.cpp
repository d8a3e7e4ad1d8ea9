// The session as a data type dictionary against the test server with the
// device-integration model: its structures found through their DataTypeDefinition
// attributes and through the server's dictionary, a value of one of them decoded,
// the types forgotten on another server; and the dictionary reader's pieces and
// browse chunks as the server's request log shows them.

#include <clientsdk/uadictionaryreader.h>
#include <clientsdk/uasession.h>

#include "uasession_p.h"

#include <qvtest/peer.h>
#include <qvtest/readattribute.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uagenericoptionsetvalue.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace UaClientSdk;

namespace {

const char* const kDiNamespace = "http://opcfoundation.org/UA/DI/";
const OpcUa_UInt32 kTransferResultData = 15889;       // TransferResultDataDataType
const OpcUa_UInt32 kTransferResultDataBinary = 15892; // its Default Binary encoding
const OpcUa_UInt32 kParameterResult = 6525;           // ParameterResultDataType
const OpcUa_UInt32 kDiDictionary = 6435;              // the model's binary dictionary
const size_t kDiDictionaryBytes = 2713;               // as the server publishes it

std::vector<std::string> requestLog()
{
    std::vector<std::string> lines;
    std::ifstream in(QV_DISCOVERY_REQUEST_LOG);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The index ranges of the reads logged after line `from`.
std::vector<std::string> rangesSince(size_t from)
{
    std::vector<std::string> ranges;
    const std::vector<std::string> lines = requestLog();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind("ReadRequest ", 0) == 0)
            ranges.push_back(lines[i].substr(lines[i].rfind(' ') + 1));
    return ranges;
}

class SessionTypesServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        m_state = new UaSessionPrivate;
        m_session.reset(new UaSession(m_state));
    }
    void TearDown() override
    {
        if (m_session->isConnected()) {
            ServiceSettings settings;
            m_session->disconnect(settings, OpcUa_True);
        }
        m_session.reset();
        m_state->release();
    }

    UaStatus connect(const char* urlFile, TypeDictionaryMode mode)
    {
        SessionConnectInfo info;
        info.SessionName = "types";
        info.typeDictionaryMode = mode;
        SessionSecurityInfo security;
        const UaStatus status = m_session->connect(qvtest::peerUrl(urlFile).c_str(), info, security, nullptr);
        const UaStringArray table = m_session->getNamespaceTable();
        for (OpcUa_UInt32 i = 0; i < table.length(); ++i)
            if (UaString(&table[i]) == UaString(kDiNamespace))
                m_di = static_cast<OpcUa_UInt16>(i);
        return status;
    }
    void disconnect()
    {
        ServiceSettings settings;
        EXPECT_EQ(m_session->disconnect(settings, OpcUa_True), OpcUa_Good);
    }

    // Whether the session's own maps hold a structure, looked at without a lookup.
    bool holdsStructure(const UaNodeId& id)
    {
        UaMutexGuard guard(&m_state->mutex());
        return m_state->types().structureDefinitions.count(id) != 0;
    }

    // The Value of node id of namespace 1, read through the session.
    UaStatus readValue(const char* id, UaDataValues& values)
    {
        return qvtest::readAttribute(*m_session, UaNodeId(UaString(id), 1), OpcUa_Attributes_Value, values);
    }

    // s=Demo.TransferResult decoded with the session's definition of its type.
    void expectTransferResultDecodes()
    {
        UaDataValues values;
        ASSERT_EQ(readValue("Demo.TransferResult", values), OpcUa_Good);
        ASSERT_EQ(values.length(), 1u);
        ASSERT_EQ(values[0].StatusCode, OpcUa_Good);
        ASSERT_EQ(values[0].Value.Datatype, OpcUa_Types_ExtensionObject);
        const UaExtensionObject object(*values[0].Value.Value.ExtensionObject);
        EXPECT_EQ(UaNodeId(object.toOpcUaExtensionObject()->TypeId.NodeId), UaNodeId(kTransferResultDataBinary, m_di));

        const UaStructureDefinition definition = m_session->structureDefinition(UaNodeId(kTransferResultData, m_di));
        ASSERT_FALSE(definition.isNull());
        UaGenericStructureValue value;
        ASSERT_EQ(value.setFromExtensionObject(object, definition), OpcUa_Good);
        OpcUa_Int32 sequence = 0;
        EXPECT_EQ(value.value("SequenceNumber").toInt32(sequence), OpcUa_Good);
        EXPECT_EQ(sequence, 7);
        OpcUa_Boolean end = OpcUa_False;
        EXPECT_EQ(value.value("EndOfResults").toBool(end), OpcUa_Good);
        EXPECT_TRUE(end);
        UaStatus status;
        const UaGenericStructureArray parameters = value.genericStructureArray("ParameterDefs", &status);
        ASSERT_EQ(status, OpcUa_Good);
        ASSERT_EQ(parameters.length(), 2u);
        OpcUa_StatusCode second = OpcUa_Good;
        EXPECT_EQ(parameters[1].value("StatusCode").toStatusCode(second), OpcUa_Good);
        EXPECT_EQ(second, OpcUa_BadNodeIdUnknown);
        UaQualifiedNameArray path;
        ASSERT_EQ(path.setFromVariant(parameters[0].value("NodePath")), OpcUa_Good);
        ASSERT_EQ(path.length(), 1u);
        EXPECT_STREQ(UaQualifiedName(path[0]).toString().toUtf8(), (std::to_string(m_di) + ":Speed").c_str());
    }

    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
    OpcUa_UInt16 m_di = 0;
};

TEST_F(SessionTypesServerTest, ModeOffFindsTheStructuresThroughTheirDefinition)
{
    const size_t logged = requestLog().size();
    ASSERT_EQ(connect("QV_PEER_DISCOVERY_URL_FILE", Off), OpcUa_Good);
    ASSERT_NE(m_di, 0);
    // No dictionary was read at connect.
    EXPECT_TRUE(rangesSince(logged).empty());
    EXPECT_FALSE(holdsStructure(UaNodeId(kTransferResultData, m_di)));

    EXPECT_EQ(m_session->definitionType(UaNodeId(kTransferResultData, m_di)), 1);
    const UaStructureDefinition byType = m_session->structureDefinition(UaNodeId(kTransferResultData, m_di));
    ASSERT_FALSE(byType.isNull());
    EXPECT_STREQ(byType.name().toUtf8(), "TransferResultDataDataType");
    ASSERT_EQ(byType.childrenCount(), 3);
    const UaStructureField parameters = byType.child(2);
    EXPECT_STREQ(parameters.name().toUtf8(), "ParameterDefs");
    EXPECT_STREQ(parameters.structureDefinition().name().toUtf8(), "ParameterResultDataType");
    // Stored under the data type and its encoding; the nested type came along.
    EXPECT_TRUE(holdsStructure(UaNodeId(kTransferResultDataBinary, m_di)));
    EXPECT_TRUE(holdsStructure(UaNodeId(kParameterResult, m_di)));
    EXPECT_EQ(m_session->structureDefinition(UaNodeId(kTransferResultDataBinary, m_di)).name(), byType.name());
    expectTransferResultDecodes();
}

// An option set in the OptionSet structure, known from its DataTypeDefinition alone, is
// found with its Default Binary encoding, by its type and by that encoding, and its value
// decodes with it.
TEST_F(SessionTypesServerTest, ModeOffGivesAStructureOptionSetItsEncoding)
{
    ASSERT_EQ(connect("QV_PEER_BROKEN_URL_FILE", Off), OpcUa_Good);
    const UaNodeId tools(UaString("BrokenTypes.Tools"), 1);
    const UaNodeId binary(UaString("BrokenTypes.Tools.Binary"), 1);
    EXPECT_EQ(m_session->definitionType(tools), 3);
    const UaOptionSetDefinition byType = m_session->optionSetDefinition(tools);
    ASSERT_FALSE(byType.isNull());
    EXPECT_EQ(byType.baseType(), 4);
    EXPECT_EQ(byType.binaryEncodingId(), binary);
    EXPECT_EQ(m_session->optionSetDefinition(binary).binaryEncodingId(), binary);

    UaDataValues values;
    ASSERT_EQ(readValue("Broken.Tools", values), OpcUa_Good);
    ASSERT_EQ(values.length(), 1u);
    UaGenericOptionSetValue value;
    ASSERT_EQ(value.setFromVariant(UaVariant(values[0].Value), byType), OpcUa_Good);
    EXPECT_TRUE(value.value(0));
    EXPECT_FALSE(value.value(1));
    EXPECT_TRUE(value.value(2));
}

// A structure with a field of value rank 2, known from its DataTypeDefinition alone: the
// session's definition, found by the value's encoding as the views look it up, names the
// field and its rank, and the value does not decode with it.
TEST_F(SessionTypesServerTest, ModeOffNamesAFieldWhoseValueRankIsNotDecoded)
{
    ASSERT_EQ(connect("QV_PEER_BROKEN_URL_FILE", Off), OpcUa_Good);
    const UaNodeId binary(UaString("BrokenTypes.Grid.Binary"), 1);
    EXPECT_EQ(m_session->definitionType(binary), 1);
    const UaStructureDefinition definition = m_session->structureDefinition(binary);
    EXPECT_STREQ(definition.name().toUtf8(), "Grid");
    EXPECT_EQ(definition.childrenCount(), 0);
    EXPECT_STREQ(definition.undecodedFieldName().toUtf8(), "Cells");
    EXPECT_EQ(definition.undecodedValueRank(), 2);

    UaDataValues values;
    ASSERT_EQ(readValue("Broken.Grid", values), OpcUa_Good);
    ASSERT_EQ(values.length(), 1u);
    ASSERT_EQ(values[0].Value.Datatype, OpcUa_Types_ExtensionObject);
    const UaExtensionObject object(*values[0].Value.Value.ExtensionObject);
    ASSERT_NE(object.binaryBody(), nullptr);
    EXPECT_EQ(object.binaryBody()->Length, 44);
    UaGenericStructureValue value;
    EXPECT_EQ(value.setFromByteString(UaByteString(*object.binaryBody()), definition), OpcUa_BadNotSupported);
}

TEST_F(SessionTypesServerTest, ModeConnectReadsTheDictionaryInTwoPieces)
{
    const size_t logged = requestLog().size();
    ASSERT_EQ(connect("QV_PEER_DISCOVERY_URL_FILE", Connect), OpcUa_Good);
    ASSERT_NE(m_di, 0);
    {
        UaMutexGuard guard(&m_state->mutex());
        EXPECT_TRUE(m_state->types().dictionariesLoaded);
    }
    // Byte strings of at most 4000 bytes and one dictionary: pieces of 2000 bytes,
    // the second one short.
    EXPECT_EQ(rangesSince(logged), (std::vector<std::string>{"0:1999", "2000:3999"}));
    EXPECT_TRUE(holdsStructure(UaNodeId(kTransferResultData, m_di)));
    EXPECT_TRUE(holdsStructure(UaNodeId(kTransferResultDataBinary, m_di)));
    EXPECT_TRUE(holdsStructure(UaNodeId(kParameterResult, m_di)));
    expectTransferResultDecodes();
}

TEST_F(SessionTypesServerTest, AnotherServerDoesNotKeepTheFirstServersTypes)
{
    ASSERT_EQ(connect("QV_PEER_DISCOVERY_URL_FILE", Connect), OpcUa_Good);
    const UaNodeId type(kTransferResultData, m_di);
    ASSERT_EQ(m_session->definitionType(type), 1);
    disconnect();

    // The default server has no device-integration model. Mode Off loads nothing
    // that could replace the maps: the new session itself must clear them.
    ASSERT_EQ(connect("QV_PEER_DEFAULT_URL_FILE", Off), OpcUa_Good);
    EXPECT_FALSE(holdsStructure(type));
    EXPECT_FALSE(holdsStructure(UaNodeId(kTransferResultDataBinary, type.namespaceIndex())));
    EXPECT_EQ(m_session->definitionType(type), 0);
    EXPECT_TRUE(m_session->structureDefinition(type).isNull());
    EXPECT_EQ(m_session->definitionType(UaNodeId(296, 0)), 1);
}

TEST_F(SessionTypesServerTest, ReaderReadsTheDictionaryInPiecesAndBrowsesInChunks)
{
    ASSERT_EQ(connect("QV_PEER_DISCOVERY_URL_FILE", Off), OpcUa_Good);
    ASSERT_EQ(m_session->maxNodesPerBrowse(), 100u);
    ASSERT_EQ(m_session->maxByteStringLength(), 4000u);
    UaNodeIdArray dictionary;
    dictionary.create(1);
    UaNodeId(kDiDictionary, m_di).copyTo(&dictionary[0]);

    UaDictionaryReader whole(m_session.get(), 0);
    UaVariant served;
    ASSERT_EQ(whole.readValue(UaNodeId(kDiDictionary, m_di), served), OpcUa_Good);
    UaByteString expected;
    ASSERT_EQ(served.toByteString(expected), OpcUa_Good);
    ASSERT_EQ(static_cast<size_t>(expected.length()), kDiDictionaryBytes);

    // A chunk above the session's limit is cut to it; a smaller one is kept.
    for (const auto& row : std::vector<std::pair<OpcUa_UInt32, std::vector<std::string>>>{
             {16646145, {"0:1999", "2000:3999"}}, {2000, {"0:999", "1000:1999", "2000:2999"}}}) {
        const size_t logged = requestLog().size();
        UaDictionaryReader reader(m_session.get(), row.first);
        UaByteStringArray values;
        ASSERT_EQ(reader.readDictionaryValues(dictionary, values), OpcUa_Good);
        EXPECT_EQ(rangesSince(logged), row.second) << row.first;
        ASSERT_EQ(values.length(), 1u);
        EXPECT_EQ(UaByteString(values[0]), expected) << row.first;
    }

    // 250 nodes at most 100 per browse: the Objects folder and the Server object in turn.
    UaNodeIdArray nodes;
    nodes.create(250);
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i)
        UaNodeId(i % 2 ? OpcUaId_Server : OpcUaId_ObjectsFolder, 0).copyTo(&nodes[i]);
    UaDictionaryReader reader(m_session.get(), 0);
    UaBrowseResults results;
    ASSERT_EQ(reader.browseList(nodes, UaNodeId(OpcUaId_HierarchicalReferences, 0), results), OpcUa_Good);
    ASSERT_EQ(results.length(), 250u);
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
        ASSERT_EQ(results[i].StatusCode, OpcUa_Good) << i;
        const UaNodeId expectedChild(i % 2 ? OpcUaId_Server_ServerCapabilities : OpcUaId_Server, 0);
        bool found = false;
        for (OpcUa_Int32 r = 0; r < results[i].NoOfReferences; ++r)
            found = found || UaNodeId(results[i].References[r].NodeId.NodeId) == expectedChild;
        EXPECT_TRUE(found) << i;
    }
}

} // namespace
