// Adding trend items against the scripted fake stack: access levels and Stepped
// values of the wrong type, failing services and results, and what each logs.
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <opcua_clientapi.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>

#include <memory>

#include "fakesession.h"
#include "qvelhistoryplugin.h"
#include "qveltrenditemmodel.h"

namespace {

// A scalar value as a server sends it: built-in type and its bits.
struct Scalar
{
    // Selects which member of the variant fill sets; OpcUa_Types_Null sets none and leaves the
    // value empty.
    OpcUa_Byte type;
    // Narrowed to the member that type selects, so one field serves all scalars: 0x05 is sent as
    // Byte 5 in one row and as Int32 5 in another.
    OpcUa_UInt32 bits;
    OpcUa_StatusCode status;
};

struct AddCase
{
    const char* name;
    Scalar level;                   // UserAccessLevel
    // A bad code here fails the whole Read call with a fault, while a bad level.status arrives
    // inside a successful response; the two log different lines.
    OpcUa_StatusCode readService;   // of the UserAccessLevel read
    OpcUa_StatusCode translateService;
    OpcUa_StatusCode translateResult;
    // Sent for a read that isn't the UserAccessLevel read. Where the translation fails, isStepped
    // is false although this value is true.
    Scalar stepped;                 // the Stepped property's value
    bool added;
    bool isStepped;
    const char* log; // the entries of level 100 and 10, joined by '|'
};

// 0x05 is 0x01 (current read) plus 0x04 (history read). The read_only_byte row has 0x01 alone,
// lacks the history bit and is refused.
const Scalar kByte5 = {OpcUa_Types_Byte, 0x05, OpcUa_Good};
const Scalar kTrue = {OpcUa_Types_Boolean, 1, OpcUa_Good};

// The refused rows answer the translation with BadNoMatch and expect no entry about it, whereas
// BadNodeIdUnknown must be logged. The refusal's own message has a level other than 100 and 10, so
// it is absent from these strings.
const AddCase kAdds[] = {
    {"history_read_byte", kByte5, OpcUa_Good, OpcUa_Good, OpcUa_Good, kTrue, true, true,
     "Get stepped property of node 7 returned true."},
    {"read_only_byte", {OpcUa_Types_Byte, 0x01, OpcUa_Good}, OpcUa_Good, OpcUa_Good, OpcUa_BadNoMatch, kTrue, false,
     false, ""},
    {"level_not_a_byte", {OpcUa_Types_Int32, 0x05, OpcUa_Good}, OpcUa_Good, OpcUa_Good, OpcUa_BadNoMatch, kTrue,
     false, false, ""},
    {"level_attribute_invalid", {OpcUa_Types_Null, 0, OpcUa_BadAttributeIdInvalid}, OpcUa_Good, OpcUa_Good,
     OpcUa_BadNoMatch, kTrue, false, false, ""},
    {"level_read_bad", {OpcUa_Types_Null, 0, OpcUa_BadUserAccessDenied}, OpcUa_Good, OpcUa_Good, OpcUa_BadNoMatch,
     kTrue, false, false, "Read UserAccessLevel attribute on node 7 failed with status code 0x801f0000."},
    {"read_service_fails", kByte5, OpcUa_BadTooManyOperations, OpcUa_Good, OpcUa_BadNoMatch, kTrue, false, false,
     "Read failed with status code 0x80100000."},
    {"stepped_not_a_boolean", kByte5, OpcUa_Good, OpcUa_Good, OpcUa_Good, {OpcUa_Types_Int32, 1, OpcUa_Good}, true,
     false, ""},
    {"stepped_value_bad", kByte5, OpcUa_Good, OpcUa_Good, OpcUa_Good, {OpcUa_Types_Null, 0, OpcUa_BadNotReadable},
     true, false, "Read property Stepped of node 7 failed with status code 0x803a0000."},
    {"translate_result_bad", kByte5, OpcUa_Good, OpcUa_Good, OpcUa_BadNodeIdUnknown, kTrue, true, false,
     "Get stepped property of node 7 failed with status code 0x80340000."},
    {"translate_service_fails", kByte5, OpcUa_Good, OpcUa_BadServiceUnsupported, OpcUa_Good, kTrue, true, false,
     "TranslateBrowsePathsToNodeIds failed with status code 0x800b0000."},
};

// Overwrites value without freeing what it held, so it must be given fresh memory, not a value
// that already owns a string or an array.
void fill(OpcUa_DataValue& value, const Scalar& scalar)
{
    OpcUa_DataValue_Initialize(&value);
    value.StatusCode = scalar.status;
    value.Value.Datatype = scalar.type;
    switch (scalar.type) {
    case OpcUa_Types_Byte:
        value.Value.Value.Byte = OpcUa_Byte(scalar.bits);
        break;
    case OpcUa_Types_Boolean:
        value.Value.Value.Boolean = OpcUa_Boolean(scalar.bits);
        break;
    case OpcUa_Types_Int32:
        value.Value.Value.Int32 = OpcUa_Int32(scalar.bits);
        break;
    default:
        break;
    }
}

// Hands out a session it doesn't own; the fixture's m_session owns it.
class SessionApplication : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? m_session : nullptr; }
    UaClientSdk::UaSession* m_session = nullptr;
};

class TrendItemFake : public ::testing::TestWithParam<AddCase>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaClientSdk::UaSession(m_state));
        app.m_session = m_session.get();
        app.addServer(1, QStringLiteral("Fake"));
        plugin.initialize(&app);
    }
    // Held answers are let go first, then the session goes, and only then the state it was built
    // on.
    void TearDown() override
    {
        uafake::release();
        m_session.reset();
        m_state->release();
    }

    UaClientSdk::UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaClientSdk::UaSession> m_session;
    SessionApplication app;
    // Declared after app, so it is destroyed before the application it was initialized with.
    QvelHistoryPlugin plugin;
};

TEST_P(TrendItemFake, AddsOrRefusesAndLogs)
{
    // A copy, captured by value below, so the responders don't refer to this function's locals.
    const AddCase c = GetParam();
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [c](const uafake::Request& request) {
        const auto& read = request.as<OpcUa_ReadRequest>();
        // Attribute 18 is UserAccessLevel. Any other read counts as the read of the Stepped value,
        // whichever node it names.
        const bool level = read.NoOfNodesToRead == 1 && read.NodesToRead[0].AttributeId == 18;
        if (level && c.readService != OpcUa_Good)
            return uafake::Answer::fault(c.readService);
        auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
        response->NoOfResults = 1;
        // The array comes from the stack's own allocator because the stack frees it when the
        // response is cleared.
        response->Results = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue)));
        fill(response->Results[0], level ? c.level : c.stepped);
        return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response);
    });
    uafake::respond(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, [c](const uafake::Request&) {
        if (c.translateService != OpcUa_Good)
            return uafake::Answer::fault(c.translateService);
        auto* response = uafake::create<OpcUa_TranslateBrowsePathsToNodeIdsResponse>(
            &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType);
        response->NoOfResults = 1;
        response->Results = static_cast<OpcUa_BrowsePathResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_BrowsePathResult)));
        OpcUa_BrowsePathResult_Initialize(&response->Results[0]);
        response->Results[0].StatusCode = c.translateResult;
        // With a bad code the targets stay empty, as Initialize left them, so the client gets no
        // node id from which to read Stepped.
        if (c.translateResult == OpcUa_Good) {
            response->Results[0].NoOfTargets = 1;
            response->Results[0].Targets =
                static_cast<OpcUa_BrowsePathTarget*>(OpcUa_Memory_Alloc(sizeof(OpcUa_BrowsePathTarget)));
            OpcUa_BrowsePathTarget_Initialize(&response->Results[0].Targets[0]);
            response->Results[0].Targets[0].TargetId.NodeId.IdentifierType = OpcUa_IdentifierType_Numeric;
            response->Results[0].Targets[0].TargetId.NodeId.Identifier.Numeric = 99;
            // The largest UInt32 says that the whole path was resolved; a smaller number would
            // mark a target reached only part of the way.
            response->Results[0].Targets[0].RemainingPathIndex = 0xFFFFFFFFU;
        }
        return uafake::Answer::response(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, response);
    });

    QvelTrendItemModel model;
    model.addItem(1, UaNodeId(7, 2));
    // The reads and the translation may still be running when addItem returns, so the row count
    // means nothing before isAdding is false.
    ASSERT_TRUE(qvtest::waitFor([&] { return !model.isAdding(); }));
    ASSERT_EQ(model.rowCount(), c.added ? 1 : 0);
    if (c.added) {
        EXPECT_EQ(model.item(0)->stepped, c.isStepped);
    }
    QStringList logged;
    for (const auto& entry : app.log()) {
        if (entry.level == 100 || entry.level == 10)
            logged.append(entry.message);
    }
    EXPECT_EQ(logged.join(QLatin1Char('|')).toStdString(), std::string(c.log));
    // For a refused item the refusal has to be the last entry, after the line of a failed read if
    // there was one.
    if (!c.added) {
        EXPECT_EQ(app.log().last().message.toStdString(), "Added item does not support historizing.");
    }

    // The browse path: HasHistoricalConfiguration to "HA Configuration", HasProperty to "Stepped".
    const auto translates = uafake::requests(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType);
    // Exactly one translation in every row, refused ones included: the add asks for Stepped
    // whatever the access level says and doesn't retry after a fault.
    ASSERT_EQ(translates.size(), 1u);
    const auto& path = translates[0]->as<OpcUa_TranslateBrowsePathsToNodeIdsRequest>().BrowsePaths[0];
    ASSERT_EQ(path.RelativePath.NoOfElements, 2);
    EXPECT_EQ(path.RelativePath.Elements[0].ReferenceTypeId.Identifier.Numeric, 56u);
    EXPECT_EQ(std::string(OpcUa_String_GetRawString(&path.RelativePath.Elements[0].TargetName.Name)),
              "HA Configuration");
    EXPECT_EQ(path.RelativePath.Elements[1].ReferenceTypeId.Identifier.Numeric, 46u);
    EXPECT_FALSE(path.RelativePath.Elements[1].IsInverse);
}
// The name field becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Add, TrendItemFake, ::testing::ValuesIn(kAdds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
