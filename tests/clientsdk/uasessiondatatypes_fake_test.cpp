// The session as a data type dictionary on the scripted fake stack: namespace 0
// without service calls, an option set found through its DataTypeDefinition and
// supertype chain, an endless supertype chain, and clearing a server's types.

#include <clientsdk/uasession.h>

#include "fakesession.h"
#include "uasession_p.h"

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <memory>

using namespace UaClientSdk;

namespace {

// Numeric id in namespace 2. browseAnswer gives a node's successor as id + 1, so the id after this
// one, 5001, is taken as its supertype.
const OpcUa_UInt32 kFlagsType = 5000;

// Builds a one-element reference array on the stack's heap, because the response that receives it
// owns it and frees it with the stack's own functions. Only the reference type and the target are
// set; the other members keep their initialized values.
OpcUa_ReferenceDescription* oneReference(OpcUa_UInt32 referenceType, const UaNodeId& target)
{
    auto* reference = static_cast<OpcUa_ReferenceDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ReferenceDescription)));
    OpcUa_ReferenceDescription_Initialize(reference);
    UaNodeId(referenceType, 0).copyTo(&reference->ReferenceTypeId);
    target.copyTo(&reference->NodeId.NodeId);
    return reference;
}

// Inverse browses: the flags type is a subtype of ns=2;i=5001, which derives from
// UInt32 (or, with `endless`, every node from the next one).
uafake::Answer browseAnswer(const uafake::Request& request, bool endless)
{
    const auto& browse = request.as<OpcUa_BrowseRequest>();
    auto* response = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
    response->NoOfResults = 1;
    response->Results = static_cast<OpcUa_BrowseResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_BrowseResult)));
    OpcUa_BrowseResult_Initialize(response->Results);
    // Only the first node to browse is looked at and its namespace is ignored, so this answer fits
    // requests that browse one node at a time.
    const OpcUa_UInt32 id = browse.NodesToBrowse[0].NodeId.Identifier.Numeric;
    // The condition groups as (endless || id == kFlagsType). Without endless, 5000 leads to
    // ns=2;i=5001, and 5001 leads to UInt32 in namespace 0, where the chain ends. With endless,
    // 5000 leads to 5001, 5001 to 5002 and so on.
    const UaNodeId target = endless || id == kFlagsType ? UaNodeId(id + 1, 2) : UaNodeId(OpcUaId_UInt32, 0);
    response->Results->NoOfReferences = 1;
    response->Results->References = oneReference(OpcUaId_HasSubtype, target);
    return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, response);
}

// DataTypeDefinition: an EnumDefinition with two fields; DisplayName "Flags".
uafake::Answer readAnswer(const uafake::Request&)
{
    auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    // The request is not examined: every read gets these two results, the definition first and the
    // display name second. The order matters, since results are matched to the nodes read by
    // position.
    response->NoOfResults = 2;
    response->Results = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_DataValue)));
    OpcUa_DataValue_Initialize(&response->Results[0]);
    OpcUa_DataValue_Initialize(&response->Results[1]);
    auto* definition = uafake::create<OpcUa_EnumDefinition>(&OpcUa_EnumDefinition_EncodeableType);
    definition->NoOfFields = 2;
    definition->Fields = static_cast<OpcUa_EnumField*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_EnumField)));
    for (int i = 0; i < 2; ++i) {
        OpcUa_EnumField_Initialize(&definition->Fields[i]);
        // The values follow the index: "Open" is 0 and "Locked" is 1.
        definition->Fields[i].Value = i;
        OpcUa_String_AttachCopy(&definition->Fields[i].Name, i == 0 ? "Open" : "Locked");
    }
    auto* object = static_cast<OpcUa_ExtensionObject*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ExtensionObject)));
    OpcUa_ExtensionObject_Initialize(object);
    object->TypeId.NodeId.Identifier.Numeric = OpcUa_EnumDefinition_EncodeableType.BinaryEncodingTypeId;
    // The body is held as a decoded object, not as bytes, so both the object pointer and its type
    // must be set; the type tells the stack how to encode or clear the object.
    object->Encoding = OpcUa_ExtensionObjectEncoding_EncodeableObject;
    object->Body.EncodeableObject.Object = definition;
    object->Body.EncodeableObject.Type = &OpcUa_EnumDefinition_EncodeableType;
    // The variant's Datatype selects the union member that is valid, so it has to agree with the
    // pointer stored next to it.
    response->Results[0].Value.Datatype = OpcUa_Types_ExtensionObject;
    response->Results[0].Value.Value.ExtensionObject = object;
    auto* name = static_cast<OpcUa_LocalizedText*>(OpcUa_Memory_Alloc(sizeof(OpcUa_LocalizedText)));
    OpcUa_LocalizedText_Initialize(name);
    OpcUa_String_AttachCopy(&name->Text, "Flags");
    response->Results[1].Value.Datatype = OpcUa_Types_LocalizedText;
    response->Results[1].Value.Value.LocalizedText = name;
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response);
}

class SessionTypesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_state->types().typeDictionaryMode = Off;
        m_session.reset(new UaSession(m_state));
    }
    void TearDown() override
    {
        // The session goes first, then the fixture's own hold on the state. Channels are counted
        // last, because the state may keep one open until it is released.
        m_session.reset();
        m_state->release();
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    // Raw pointer given up through release(), not delete; the tests use it to reach the type maps
    // behind the session.
    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
};

TEST_F(SessionTypesTest, NamespaceZeroIsAnsweredWithoutServiceCalls)
{
    // Kind 1 goes with a structure definition, and 0 below means that nothing was found.
    EXPECT_EQ(m_session->definitionType(UaNodeId(296, 0)), 1);
    const UaStructureDefinition byType = m_session->structureDefinition(UaNodeId(296, 0));
    const UaStructureDefinition byEncoding = m_session->structureDefinition(UaNodeId(298, 0));
    ASSERT_FALSE(byType.isNull());
    EXPECT_EQ(byEncoding.name(), byType.name());
    EXPECT_EQ(m_session->definitionType(UaNodeId(999999, 0)), 0);
    // Checked last so that it covers all the lookups above, including the failed one for 999999.
    EXPECT_TRUE(uafake::requests().empty());
}

TEST_F(SessionTypesTest, UInt32DerivedEnumDefinitionIsAnOptionSetOfBaseType2)
{
    uafake::respond(&OpcUa_BrowseRequest_EncodeableType,
                    [](const uafake::Request& r) { return browseAnswer(r, false); });
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, readAnswer);
    // The definition read is an enumeration; the chain 5000, 5001, UInt32 is what turns it into
    // kind 3, an option set.
    EXPECT_EQ(m_session->definitionType(UaNodeId(kFlagsType, 2)), 3);
    const UaOptionSetDefinition flags = m_session->optionSetDefinition(UaNodeId(kFlagsType, 2));
    ASSERT_FALSE(flags.isNull());
    EXPECT_EQ(flags.baseType(), 2);
    EXPECT_STREQ(flags.name().toUtf8(), "Flags");
    EXPECT_EQ(flags.childrenCount(), 2);
    // Found once, asked no more; the wrong getter gives an empty definition at once.
    const size_t calls = uafake::requests().size();
    EXPECT_TRUE(m_session->enumDefinition(UaNodeId(kFlagsType, 2)).isNull());
    EXPECT_EQ(uafake::requests().size(), calls);

    // A new server session forgets the types of the old one, not namespace 0.
    m_state->clearServerTypes();
    // Looks into the map directly: a getter could fetch the type again, as the scripted answers
    // are still in place.
    EXPECT_EQ(m_state->types().optionSetDefinitions.count(UaNodeId(kFlagsType, 2)), 0u);
    EXPECT_EQ(m_session->definitionType(UaNodeId(296, 0)), 1);
}

TEST_F(SessionTypesTest, SupertypeChainBeyondTwentyLevelsGivesNothing)
{
    // Each browse names a node not seen before, so the chain never loops back and only a limit on
    // depth can end the search.
    uafake::respond(&OpcUa_BrowseRequest_EncodeableType,
                    [](const uafake::Request& r) { return browseAnswer(r, true); });
    // The definition itself is readable, so the 0 expected below comes from the supertype chain
    // alone.
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, readAnswer);
    EXPECT_EQ(m_session->definitionType(UaNodeId(kFlagsType, 2)), 0);
    // One browse for the node, at most twenty for its supertypes.
    EXPECT_LE(uafake::requests(&OpcUa_BrowseRequest_EncodeableType).size(), 21u);
}

} // namespace
