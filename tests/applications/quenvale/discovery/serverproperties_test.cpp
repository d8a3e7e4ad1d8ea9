// The server properties dialog offscreen on the fake stack: OK validation, the
// editing uses, what the returned setting carries and the remembered values.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>

#include "certificatetesting.h"
#include "connectionsupport.h"
#include "prompttesting.h"
#include "qveldiscoverywidget.h"
#include "qvelendpointsettingswidget.h"
#include "qvelserverproperties.h"

namespace {

// Builds a signed user name endpoint with three token policies, of which only the middle one names
// its own security policy, so a dialog that loses, reorders or merges policies fails the
// comparison. Each call returns a new setting, which a test may alter freely.
QvelDiscoverySetting threePolicyServer()
{
    QvelDiscoverySetting setting;
    setting.displayName = "Plant";
    setting.setServerUrl("opc.tcp://plant:4840");
    setting.setApplicationUri("urn:plant:server");
    setting.setTransportProfileUri("http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary");
    setting.setSecurityPolicy("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
    setting.setSecurityMode(OpcUa_MessageSecurityMode_Sign);
    setting.setUserTokenPolicies({{"anon", OpcUa_UserTokenType_Anonymous, "", "", ""},
                                  {"user", OpcUa_UserTokenType_UserName, "", "",
                                   "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256"},
                                  {"cert", OpcUa_UserTokenType_Certificate, "", "", ""}});
    setting.userTokenType = OpcUa_UserTokenType_UserName;
    setting.userName = "operator";
    setting.sessionName = "session";
    return setting;
}

// The platform layer is started once for the whole suite, while the fake stack and the remembered
// settings are reset before each test.
class ServerProperties : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        // The reset comes before anything else, so the channels counted in TearDown belong to this
        // test.
        uafake::reset();
        // The dialogs take the client's URI from the application certificate.
        ASSERT_TRUE(qvtest::seedApplicationCertificate());
        // Values remembered by an earlier test would otherwise fill the dialogs here. Removing a
        // group name also drops the keys below it.
        QSettings settings;
        settings.remove("ServerProperties");
        settings.remove("EditServerProperties");
        settings.remove("DiscoveryWidget");
    }
    void TearDown() override
    {
        // Dialogs local to the test body are already destroyed at this point, so a channel that is
        // still counted has outlived its dialog.
        qvtest::failOnUnscriptedPrompts();
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }
    // The button box is looked up by its object name, so the form has to keep the name
    // "buttonBox".
    static QPushButton* ok(QvelServerProperties& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    }
    // The constructor without arguments gives the Add Server use, the one with a setting the
    // editing uses. The wait takes a missing override cursor as the end of browsing; if that does
    // not come, the failure is recorded and the dialog still returned. Holding it by pointer lets
    // a test end its life before opening the next.
    static std::unique_ptr<QvelServerProperties> addServer()
    {
        std::unique_ptr<QvelServerProperties> dialog(new QvelServerProperties);
        // The discovery tree's fixed branches browse at once; let them end.
        EXPECT_TRUE(qvtest::waitFor([] { return QApplication::overrideCursor() == nullptr; }));
        return dialog;
    }
};

} // namespace

TEST_F(ServerProperties, OkNeedsANameAndAnOpcTcpOrHttpUrl)
{
    // The second argument picks the use: 0 edits, 1 is read-only and 2 changes the user.
    QvelServerProperties dialog(threePolicyServer(), 0);
    // Nothing changed yet: nothing to confirm.
    EXPECT_FALSE(ok(dialog)->isEnabled());
    struct Case
    {
        const char* name;
        const char* url;
        bool enabled;
    };
    for (const Case& c : {Case{"n", "OPC.TCP://h", true}, Case{"n", "HTTPS://h", true}, Case{"n", "http://h:80", true},
                          Case{"n", "opc.tcp://", false}, Case{"n", "ftp://h", false}, Case{"n", "", false},
                          Case{"", "opc.tcp://h", false}}) {
        SCOPED_TRACE(std::string(c.name) + " " + c.url);
        dialog.findChild<QLineEdit*>("lineEdit_Name")->setText(c.name);
        dialog.endpointSettingsWidget()->setEndpointUrl(c.url);
        EXPECT_EQ(ok(dialog)->isEnabled(), c.enabled);
    }
}

// The setting is read back without any input in between, so every value compared here must survive
// the trip through the dialog, including those the form does not offer for editing.
TEST_F(ServerProperties, EditingReturnsTheEndpointItWasGiven)
{
    const QvelDiscoverySetting original = threePolicyServer();
    QvelServerProperties dialog(original, 0);
    EXPECT_EQ(dialog.windowTitle(), "Server Settings - Plant");
    EXPECT_EQ(dialog.objectName(), "EditServerProperties");
    // A child of a dialog that was never shown is not visible in any case, so the test asks
    // isHidden, which needs an explicit hide.
    EXPECT_TRUE(dialog.findChild<QTabWidget*>("tabWidget")->isHidden());
    const QvelDiscoverySetting result = dialog.discoverySetting();
    // This check is fatal because the loop below indexes three entries.
    ASSERT_EQ(result.userTokenPolicies().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(result.userTokenPolicies()[i].policyId, original.userTokenPolicies()[i].policyId);
        EXPECT_EQ(result.userTokenPolicies()[i].tokenType, original.userTokenPolicies()[i].tokenType);
        EXPECT_EQ(result.userTokenPolicies()[i].securityPolicyUri, original.userTokenPolicies()[i].securityPolicyUri);
    }
    EXPECT_EQ(result.transportProfileUri(), original.transportProfileUri());
    EXPECT_EQ(result.applicationUri(), "urn:plant:server");
    EXPECT_EQ(result.serverUrl(), original.serverUrl());
    EXPECT_EQ(result.securityPolicy(), original.securityPolicy());
    EXPECT_EQ(result.securityMode(), OpcUa_MessageSecurityMode_Sign);
    EXPECT_EQ(result.userTokenType, OpcUa_UserTokenType_UserName);
    EXPECT_EQ(result.userName, "operator");
    EXPECT_EQ(result.sessionName, "session");
    // The given setting names no discovery host, and the dialog must not fill one in.
    EXPECT_EQ(result.discoveryHost, QString());

    // Read-only: the form takes no input.
    QvelServerProperties readOnly(original, 1);
    EXPECT_TRUE(readOnly.findChild<QLineEdit*>("lineEdit_EndpointUrl")->isReadOnly());
}

// A hidden name field must not cost the setting its name: "Plant" comes back although only the
// user was edited.
TEST_F(ServerProperties, ChangeUserHidesTheNameAndKeepsIt)
{
    QvelServerProperties dialog(threePolicyServer(), 2);
    EXPECT_EQ(dialog.windowTitle(), "Change User - Plant");
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("lineEdit_Name")->isHidden());
    dialog.endpointSettingsWidget()->setUserName("other");
    EXPECT_TRUE(ok(dialog)->isEnabled());
    const QvelDiscoverySetting result = dialog.discoverySetting();
    EXPECT_EQ(result.displayName, "Plant");
    EXPECT_EQ(result.userName, "other");
}

// The closing brace of each block destroys its dialog without accept being called, and the next
// dialog of the same kind must still find the values. Add Server leaves "/add/keys" and the edit
// dialog "/edit/keys", and neither may overwrite the other.
TEST_F(ServerProperties, RememberedValuesAreKeptPerDialog)
{
    {
        auto add = addServer();
        add->findChild<QCheckBox*>("checkBox_ConnectAutomatically")->setChecked(true);
        add->endpointSettingsWidget()->setCertificateFilePath("/add/certs");
        add->endpointSettingsWidget()->setPrivateKeyFilePath("/add/keys");
    }
    {
        QvelServerProperties edit(threePolicyServer(), 0);
        EXPECT_FALSE(edit.connectAutomatically());
        // SetUp cleared the edit dialog's values, so a path here could only have come from the Add
        // Server dialog above.
        EXPECT_EQ(edit.endpointSettingsWidget()->certificateFilePath(), QString());
        edit.endpointSettingsWidget()->setPrivateKeyFilePath("/edit/keys");
    }
    auto add = addServer();
    EXPECT_TRUE(add->connectAutomatically());
    EXPECT_EQ(add->endpointSettingsWidget()->certificateFilePath(), "/add/certs");
    EXPECT_EQ(add->endpointSettingsWidget()->privateKeyFilePath(), "/add/keys");
    // Opened read-only, yet it shows the path left by the editing use, so uses 0 and 1 share one
    // set of remembered values.
    QvelServerProperties edit(threePolicyServer(), 1);
    EXPECT_EQ(edit.endpointSettingsWidget()->privateKeyFilePath(), "/edit/keys");
}

TEST_F(ServerProperties, AddServerOffersTheSelectedEndpointsIdentitiesOnTheDiscoveryTab)
{
    auto dialog = addServer();
    EXPECT_EQ(dialog->windowTitle(), "Add Server");
    QvelDiscoverySetting selected = threePolicyServer();
    // With user name as the single policy, the anonymous choice has to be disabled once this
    // endpoint is selected.
    selected.setUserTokenPolicies({{"user", OpcUa_UserTokenType_UserName, "", "", ""}});
    dialog->sltEndpointSelected(selected);
    QvelEndpointSettingsWidget* w = dialog->endpointSettingsWidget();
    auto* anonymous = w->findChild<QRadioButton*>("radioButton_Anonymous");
    EXPECT_EQ(w->userTokenType(), OpcUa_UserTokenType_UserName);
    EXPECT_FALSE(anonymous->isEnabled());
    EXPECT_TRUE(ok(*dialog)->isEnabled());

    auto* tabs = dialog->findChild<QTabWidget*>("tabWidget");
    // Leaving the discovery tab lifts the endpoint's limit on the identities and shows the server
    // information. The token type already chosen must stay, both here and on the way back to tab
    // 0.
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(anonymous->isEnabled());
    EXPECT_EQ(w->userTokenType(), OpcUa_UserTokenType_UserName);
    EXPECT_FALSE(w->findChild<QWidget*>("groupBox_ServerInformation")->isHidden());
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(anonymous->isEnabled());
    EXPECT_EQ(w->userTokenType(), OpcUa_UserTokenType_UserName);
    EXPECT_TRUE(w->findChild<QWidget*>("groupBox_ServerInformation")->isHidden());

    // OK stores the setting in the recently used list, which makes it current.
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->discoveryWidget()->currentDiscoverySetting().displayName, "Plant");
    // The accepted dialog still exists and can be read. The single policy of the selection must
    // have survived the tab changes.
    EXPECT_EQ(dialog->discoverySetting().userTokenPolicies().size(), 1);
}
