// The method plug-in's reads of the title and description on the scripted fake
// stack: failed results and a failed read are logged with their status codes.
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>

#include <clientsdk/uasession.h>
#include <opcua_clientapi.h>

#include <vector>

#include "fakesession.h"
#include "prompttesting.h"
#include "qvelmethoddialog.h"
#include "qvelmethodplugin.h"

using namespace UaClientSdk;

namespace {

class SessionApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? current : nullptr; }
    UaSession* current = nullptr;
};

// Neither argument property exists.
uafake::Answer noArguments(const uafake::Request& request)
{
    const OpcUa_Int32 count = request.as<OpcUa_TranslateBrowsePathsToNodeIdsRequest>().NoOfBrowsePaths;
    auto* r = uafake::create<OpcUa_TranslateBrowsePathsToNodeIdsResponse>(
        &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType);
    r->NoOfResults = count;
    r->Results = static_cast<OpcUa_BrowsePathResult*>(
        OpcUa_Memory_Alloc(OpcUa_UInt32(sizeof(OpcUa_BrowsePathResult) * count)));
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        OpcUa_BrowsePathResult_Initialize(&r->Results[i]);
        r->Results[i].StatusCode = OpcUa_BadNoMatch;
    }
    return uafake::Answer::response(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, r);
}

// Three results with these status codes; the good ones carry a LocalizedText.
uafake::Answer readAnswer(const std::vector<OpcUa_StatusCode>& codes)
{
    auto* r = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    r->NoOfResults = OpcUa_Int32(codes.size());
    r->Results =
        static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(OpcUa_UInt32(sizeof(OpcUa_DataValue) * codes.size())));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        OpcUa_DataValue_Initialize(&r->Results[i]);
        r->Results[i].StatusCode = codes[i];
        if (codes[i] == OpcUa_Good) {
            UaVariant text;
            text.setLocalizedText(UaLocalizedText(UaString("en"), UaString("Name")));
            text.copyTo(&r->Results[i].Value);
        }
    }
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, r);
}

class MethodFake : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        qvtest::failOnUnscriptedPrompts();
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaSession(m_state));
        app.current = m_session.get();
        app.addServer(1, QStringLiteral("One"));
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        plugin.initialize(&app);
        uafake::respond(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, noArguments);
        plugin.currentNodeChanged(1, UaNodeId(UaString("M"), 1), OpcUa_NodeClass_Method, UaNodeId(UaString("O"), 1));
    }
    void TearDown() override
    {
        uafake::release();
        app.current = nullptr;
        m_session.reset();
        m_state->release();
        plugin.cleanup();
        QvelPrompt::setDialogScript(QvelPrompt::DialogScript());
    }
    // The dialog's title and description as the plug-in left them.
    void open()
    {
        title.clear();
        described = false;
        QvelPrompt::setDialogScript([&](QDialog& dialog) {
            title = dialog.windowTitle();
            described = static_cast<QvelMethodDialog&>(dialog).descriptionLabel()->isVisibleTo(&dialog);
            return int(QDialog::Accepted);
        });
        plugin.sltMethodCall();
    }
    QStringList messages()
    {
        QStringList all;
        const auto log = app.log();
        for (int i = mark; i < log.size(); ++i)
            if (log[i].level == 100)
                all << log[i].message;
        return all;
    }

    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
    SessionApplication app;
    QvelMethodPlugin plugin;
    QString title;
    bool described = false;
    int mark = 0;
};

TEST_F(MethodFake, TitleAndDescriptionReads)
{
    struct Case
    {
        std::vector<OpcUa_StatusCode> codes;
        QString title;
        bool described;
        QStringList errors;
    } cases[] = {
        {{OpcUa_Good, OpcUa_Good, OpcUa_Good}, QStringLiteral("Call Name on Name"), true, {}},
        {{OpcUa_BadTimeout, OpcUa_Good, OpcUa_BadAttributeIdInvalid}, QString(), false,
         {QStringLiteral("Read property DisplayName on node NS1|String|M returned status 0x800a0000")}},
        {{OpcUa_Good, OpcUa_BadNodeIdUnknown, OpcUa_BadTimeout}, QString(), false,
         {QStringLiteral("Read property DisplayName on node NS1|String|O returned status 0x80340000"),
          QStringLiteral("Read property Description on node NS1|String|M returned status 0x800a0000")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        mark = app.log().size();
        uafake::push(&OpcUa_ReadRequest_EncodeableType, readAnswer(c.codes));
        open();
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(described, c.described);
        EXPECT_EQ(messages(), c.errors);
    }

    mark = app.log().size();
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTimeout));
    open();
    EXPECT_EQ(title, QString());
    EXPECT_EQ(messages(), QStringList(QStringLiteral("Read failed with status 0x800a0000")));
}

} // namespace
