// The event details of server-defined structures and unions, decoded with the
// structure definitions of the test server's session, and of a structure the stack
// decoded itself (encoded again first).
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua_encodeable.h>

#include <clientsdk/uasession.h>

#include "qveldetailsmodel.h"

using namespace UaClientSdk;

namespace {

// Hands the live session to the model for server 1 and null for any other id. The tests choose
// between decoding and not decoding by the server id they give to the model.
class SessionApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    UaSession live;
};

class DetailsLive : public ::testing::Test
{
protected:
    // The SDK is initialised once for the whole suite, while the session is opened anew for every
    // test.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        SessionConnectInfo info;
        // The process id keeps the session names of test runs apart when several use the same
        // server at once.
        info.SessionName = QStringLiteral("details-%1").arg(QCoreApplication::applicationPid()).toUtf8().constData();
        SessionSecurityInfo security;
        // If the connection fails, the assertion ends SetUp and the test body is skipped. TearDown
        // still runs then, with a model that was never created; resetting the empty pointer does
        // no harm.
        ASSERT_TRUE(app.live.connect(qvtest::peerUrl("QV_PEER_DETAILS_URL_FILE").c_str(), info, security, nullptr).isGood());
        // Loads the server's type descriptions into the session, after connecting and before any
        // value is decoded. The field names the tests expect come from there.
        app.live.loadDataTypeDictionaries();
        model.reset(new QvelDetailsModel(&app, false));
    }
    void TearDown() override
    {
        // The model goes before the disconnect, so it never outlives a usable session. OpcUa_True
        // asks the server to delete the session's subscriptions too.
        model.reset();
        ServiceSettings settings;
        app.live.disconnect(settings, OpcUa_True);
    }
    // Reads the Value attribute of a string NodeId in namespace 1. A failed call gives an empty
    // variant, so the problem shows up in the expectations of the calling test.
    UaVariant read(const char* id)
    {
        UaReadValueIds ids;
        ids.create(1);
        UaNodeId(id, 1).copyTo(&ids[0].NodeId);
        ids[0].AttributeId = OpcUa_Attributes_Value;
        UaDataValues values;
        UaDiagnosticInfos infos;
        ServiceSettings settings;
        // The call gives up after 5000 ms, so a server that hangs fails the test instead of
        // blocking it.
        settings.callTimeout = 5000;
        if (app.live.read(settings, 0, OpcUa_TimestampsToReturn_Neither, ids, values, infos).isNotGood() ||
            values.length() != 1)
            return UaVariant();
        return UaVariant(values[0].Value);
    }
    // Returns null when no child has the name. Callers therefore assert the result before they
    // read through it, otherwise a missing field would crash the test program.
    static const QvelDetailsNode* child(const QvelDetailsNode* node, const QString& name)
    {
        for (const QvelDetailsNode* c : node->children)
            if (c->name == name)
                return c;
        return nullptr;
    }
    // The definitions passed along are empty and there is no parent node. Whatever structure and
    // field names appear must have been looked up through the session.
    const QvelDetailsNode* add(const char* name, const UaVariant& value)
    {
        return model->addValueNode(QLatin1String(name), value, nullptr, UaStructureDefinition(), UaEnumDefinition(),
                                   UaOptionSetDefinition());
    }
    SessionApplication app;
    std::unique_ptr<QvelDetailsModel> model;
};

TEST_F(DetailsLive, StructuresAndUnionsByName)
{
    // The empty field map adds no rows. The call matters for its second argument.
    model->sltSetEvent(EventFieldMap(), 1); // the server whose session decodes
    const QvelDetailsNode* settings = add("Settings", read("Demo.Settings"));
    EXPECT_EQ(settings->value, QStringLiteral("SampleSettings"));
    ASSERT_TRUE(child(settings, QStringLiteral("Speed")));
    EXPECT_EQ(child(settings, QStringLiteral("Speed"))->value, QStringLiteral("1.5"));
    // Label has no value on the server. It still gets a node, with the text "Null" and drawn
    // faded, so that a reader sees the field exists; Speed has a value and is not faded.
    const QvelDetailsNode* label = child(settings, QStringLiteral("Label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->value, QStringLiteral("Null"));
    EXPECT_TRUE(label->faded);
    EXPECT_FALSE(child(settings, QStringLiteral("Speed"))->faded);

    const QvelDetailsNode* choice = add("Choice", read("Demo.Choice"));
    EXPECT_EQ(choice->value, QStringLiteral("SampleChoice"));
    // A union shows two children: the switch and the one field it selects. Here the switch is 2
    // and the selected field is Name.
    ASSERT_EQ(choice->children.size(), 2);
    EXPECT_EQ(choice->children[0]->name, QStringLiteral("Switch Field"));
    EXPECT_EQ(choice->children[0]->value, QStringLiteral("2"));
    EXPECT_EQ(choice->children[1]->name, QStringLiteral("Name"));
    EXPECT_EQ(choice->children[1]->value, QStringLiteral("left"));

    // The same union with no field selected: the switch alone.
    UaExtensionObject chosen;
    // The value is read again only to obtain the type id of the union; its body is not used.
    ASSERT_EQ(read("Demo.Choice").toExtensionObject(chosen), OpcUa_Good);
    OpcUa_ExtensionObject none;
    OpcUa_ExtensionObject_Initialize(&none);
    // With the same TypeId the model finds the same union definition, so only the body differs
    // from the case above.
    OpcUa_ExpandedNodeId_CopyTo(&chosen.toOpcUaExtensionObject()->TypeId, &none.TypeId);
    none.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    // The binary encoding of a union starts with the switch as a UInt32. Four zero bytes are the
    // value 0, which selects no field and has nothing after it.
    const OpcUa_Byte zero[4] = {0, 0, 0, 0};
    // Both copies, the type id and this body, are owned by the raw structure and are freed by the
    // Clear below.
    UaByteString(4, zero).copyTo(&none.Body.Binary);
    const QvelDetailsNode* empty = model->addExtensionObjectNode(QStringLiteral("None"), none, nullptr);
    // The object is cleared before the node is looked at, so the node must hold its own texts and
    // not point into the body.
    OpcUa_ExtensionObject_Clear(&none);
    // One child is left, the switch with the text 0. No node is made up for a field that was not
    // selected.
    ASSERT_EQ(empty->children.size(), 1);
    EXPECT_EQ(empty->children[0]->value, QStringLiteral("0"));

    const QvelDetailsNode* transfer = add("TransferResult", read("Demo.TransferResult"));
    ASSERT_TRUE(child(transfer, QStringLiteral("SequenceNumber")));
    EXPECT_EQ(child(transfer, QStringLiteral("SequenceNumber"))->value, QStringLiteral("7"));
    // A field that is itself an array becomes a node with one child per element, two in this
    // value.
    const QvelDetailsNode* defs = child(transfer, QStringLiteral("ParameterDefs"));
    ASSERT_TRUE(defs);
    EXPECT_EQ(defs->children.size(), 2);
}

TEST_F(DetailsLive, DecodedObjectsAreEncodedAgain)
{
    model->sltSetEvent(EventFieldMap(), 1);
    OpcUa_ExtensionObject object;
    OpcUa_ExtensionObject_Initialize(&object);
    OpcUa_Range* range = nullptr;
    // Allocates a Range inside the extension object and points range at it. The object owns the
    // memory, so range is valid only until the object is cleared.
    ASSERT_EQ(OpcUa_EncodeableObject_CreateExtension(&OpcUa_Range_EncodeableType, &object,
                                                     reinterpret_cast<OpcUa_Void**>(&range)),
              OpcUa_Good);
    range->Low = -2.5;
    range->High = 10;
    // The object now holds a decoded structure and no bytes. The model has to encode it before it
    // can go through the same decoding by definition as values from the server.
    const QvelDetailsNode* node = model->addExtensionObjectNode(QStringLiteral("Range"), object, nullptr);
    OpcUa_ExtensionObject_Clear(&object);
    EXPECT_EQ(node->value, QStringLiteral("Range"));
    ASSERT_TRUE(child(node, QStringLiteral("Low")));
    EXPECT_EQ(child(node, QStringLiteral("Low"))->value, QStringLiteral("-2.5"));
    EXPECT_EQ(child(node, QStringLiteral("High"))->value, QStringLiteral("10"));

    // Without a session of the model's server nothing is decoded.
    model->sltSetEvent(EventFieldMap(), 2);
    // A second object is needed because the first was cleared. CreateExtension points range at the
    // new structure, whose members are left at their initial values because no field is looked at.
    OpcUa_ExtensionObject again;
    OpcUa_ExtensionObject_Initialize(&again);
    ASSERT_EQ(OpcUa_EncodeableObject_CreateExtension(&OpcUa_Range_EncodeableType, &again,
                                                     reinterpret_cast<OpcUa_Void**>(&range)),
              OpcUa_Good);
    // For server 2 session() returns null, so the node falls back to the general text instead of
    // the type name.
    EXPECT_EQ(model->addExtensionObjectNode(QStringLiteral("Range"), again, nullptr)->value,
              QStringLiteral("ExtensionObject"));
    OpcUa_ExtensionObject_Clear(&again);
}

} // namespace
