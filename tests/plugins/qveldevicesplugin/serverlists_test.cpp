// The add-server dialogs offscreen (enabling rules, identity check, the recently
// used list, geometry) and the UA server list page over the scripted fake stack,
// with Call answers a real server would not send.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <qvtest/fakeapplication.h>
#include <quenvale/qveldiscoverysetting.h>
#include <quenvale/qveldiscoverywidget.h>
#include <quenvale/qvelendpointsettingswidget.h>
#include <quenvale/qvelprompt.h>
#include <uabase/uaplatformsetup.h>

#include <memory>

#include "fakeendpoint.h"
#include "fakesession.h"
#include "flowwait.h"
#include "prompttesting.h"
#include "qveladdcomserverdialog.h"
#include "qveladduaserverdialog.h"
#include "qvelcomserverswidget.h"
#include "qveldevicesplugin.h"
#include "qvelnamespaceprefix.h"
#include "qveluaserverswidget.h"

// Lets value<QvelDiscoverySetting>() take the setting out of the QVariant that QSignalSpy keeps.
// The macro has to stand outside the unnamed namespace and before its first use.
Q_DECLARE_METATYPE(QvelDiscoverySetting)

namespace {

// No server and no session here: the application has none to give out, so these tests see just
// what pages and dialogs do on their own.
class ServerListsFake : public ::testing::Test
{
protected:
    // The platform is set up once for the whole suite and taken down after its last test. The
    // ServerListsCall tests have no fixture and make the same pair of calls themselves.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        // Registration at run time comes on top of the macro above: QSignalSpy needs the type by
        // its name to record a signal that carries it.
        qRegisterMetaType<QvelDiscoverySetting>();
        app.setSetting(QStringLiteral("General.CallTimeout"), 2000);
        plugin.initialize(&app);
        // Answers boxes with Ok and keeps them as "title: text", so a test can compare a whole box
        // with one string.
        QvelPrompt::setScript([this](const QvelPromptRequest& r) {
            prompts << r.title + QStringLiteral(": ") + r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { qvtest::failOnUnscriptedPrompts(); }

    // Declared before the plug-in and so destroyed after it; the plug-in gets a pointer to it in
    // initialize().
    qvtest::FakeApplication app;
    QvelDevicesPlugin plugin;
    QStringList prompts;
};

TEST_F(ServerListsFake, UaDialogEnablingRule)
{
    // The page is the dialog's parent and is declared first. The dialog is then destroyed before
    // it, and the parent does not delete an object that lives on the stack.
    QvelUaServersWidget page(&app, nullptr);
    QvelAddUaServerDialog dialog(&app, &page);
    const QvelAddUaServerDialogUi& ui = dialog.ui();
    EXPECT_FALSE(ui.pushButton_addClose->isEnabled());
    struct Case
    {
        const char* url;
        const char* name;
        bool enabled;
    } cases[] = {
        {"opc.tcp://", "n", false},      {"x opc.tcp://h", "n", true}, {"OPC.TCP://h", "n", false},
        {"opc.tcp:// h", "n", false},    {"opc.tcp://h", "", false},   {"opc.tcp://h:4840", "n", true},
    };
    for (const Case& c : cases) {
        // Both fields are set in each round because the dialog keeps their old contents; a case
        // must not pass on a value of the one before.
        ui.lineEdit_name->setText(QLatin1String(c.name));
        ui.endpointSettingsWidget->setEndpointUrl(QLatin1String(c.url));
        EXPECT_EQ(ui.pushButton_addClose->isEnabled(), c.enabled) << c.url << " / " << c.name;
        EXPECT_EQ(ui.pushButton_addContinue->isEnabled(), c.enabled) << c.url << " / " << c.name;
        // The prefix alone changes nothing.
        ui.comboBox_nsPrefix->setCurrentIndex(1 - ui.comboBox_nsPrefix->currentIndex());
        // 1 - index flips between the two entries, 0 and 1, so the combo box really changes in
        // each round and a rule that looked at it would show.
        EXPECT_EQ(ui.pushButton_addClose->isEnabled(), c.enabled) << c.url;
    }
    // The reverse-connect controls only for a gateway that takes their arguments.
    const QWidget* reverse = ui.endpointSettingsWidget->findChild<QWidget*>(QStringLiteral("checkBox_ReverseConnect"));
    ASSERT_NE(reverse, nullptr);
    EXPECT_FALSE(reverse->isVisibleTo(&dialog));
    // Switched on and off again on the same dialog, since the page decides this by what the
    // gateway at hand declares.
    dialog.setReverseConnectVisible(true);
    EXPECT_TRUE(reverse->isVisibleTo(&dialog));
    dialog.setReverseConnectVisible(false);
    EXPECT_FALSE(reverse->isVisibleTo(&dialog));
    // The order matters: "Name" at index 1 goes with code 1, which the signal carries as its
    // second argument.
    EXPECT_EQ(ui.comboBox_nsPrefix->itemText(0), QStringLiteral("ServerUri"));
    EXPECT_EQ(ui.comboBox_nsPrefix->itemText(1), QStringLiteral("Name"));
}

TEST_F(ServerListsFake, UaDialogEmitsTheEditorsValues)
{
    QvelUaServersWidget page(&app, nullptr);
    QvelAddUaServerDialog dialog(&app, &page);
    const QvelAddUaServerDialogUi& ui = dialog.ui();
    // Attached before the first click, so that the refused attempt would be seen if it emitted
    // after all.
    QSignalSpy added(&dialog, &QvelAddUaServerDialog::sigAddServer);
    QvelEndpointSettingsWidget* w = ui.endpointSettingsWidget;
    ui.lineEdit_name->setText(QStringLiteral("First"));
    w->setEndpointUrl(QStringLiteral("opc.tcp://first.local:4840"));
    w->setSecurityPolicy(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256"));
    w->setSecurityMode(OpcUa_MessageSecurityMode_SignAndEncrypt);
    w->setUserTokenType(OpcUa_UserTokenType_UserName);

    // A user name identity needs a name.
    ui.pushButton_addContinue->click();
    EXPECT_EQ(prompts, QStringList("No Username specified: It is not possible to use User/Password authentication "
                                   "without setting a user name."));
    // The box alone is not enough; an incomplete identity must not reach the page either.
    EXPECT_EQ(added.count(), 0);

    w->setUserName(QStringLiteral("operator"));
    w->setPassword(QStringLiteral("secret"));
    // Set by code and not by position, the way the dialog's own users of the combo box can do it
    // without knowing its order.
    QvelNamespacePrefix::setCurrentCode(ui.comboBox_nsPrefix, QvelNamespacePrefix::Name);
    ui.pushButton_addContinue->click();
    ASSERT_EQ(added.count(), 1);
    const auto setting = added[0][0].value<QvelDiscoverySetting>();
    EXPECT_EQ(setting.displayName, QStringLiteral("First"));
    EXPECT_EQ(setting.serverUrl(), QStringLiteral("opc.tcp://first.local:4840"));
    EXPECT_EQ(setting.securityMode(), OpcUa_MessageSecurityMode_SignAndEncrypt);
    EXPECT_EQ(setting.userTokenType, OpcUa_UserTokenType_UserName);
    EXPECT_EQ(setting.userName, QStringLiteral("operator"));
    EXPECT_EQ(setting.password, QStringLiteral("secret"));
    EXPECT_EQ(added[0][1].toInt(), 1);
    // Add and continue leaves the dialog open and its fields filled, so a further server can be
    // added at once.
    EXPECT_TRUE(ui.pushButton_addContinue->isEnabled());

    // A second entry, then the first name again while the second is current: the
    // recently used list refuses it and nothing is emitted.
    dialog.discoveryWidget()->view()->setCurrentIndex(QModelIndex());
    // With no entry current in the recently used list, this name is taken as a new entry and does
    // not touch "First".
    ui.lineEdit_name->setText(QStringLiteral("Second"));
    w->setEndpointUrl(QStringLiteral("opc.tcp://second.local:4840"));
    ui.pushButton_addContinue->click();
    ASSERT_EQ(added.count(), 2);
    prompts.clear();
    // The URL is still that of the second server, so the clash comes from the name alone. The
    // count stays at 2 below: the list is asked before the signal goes out.
    ui.lineEdit_name->setText(QStringLiteral("First"));
    ui.pushButton_addClose->click();
    EXPECT_EQ(added.count(), 2);
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts.value(0).startsWith(QStringLiteral("Configuration already existing"))) << prompts.join('\n').toStdString();
}

TEST_F(ServerListsFake, ComDialogEnablingRule)
{
    // Kind 1 stands for the COM kinds here. The page and the dialog are given the same kind, and
    // the page outlives the dialog as its parent.
    QvelComServersWidget da(1, &app, nullptr);
    QvelAddComServerDialog dialog(1, &app, &da);
    const QvelAddComServerDialogUi& ui = dialog.ui();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add COM Server"));
    EXPECT_FALSE(ui.pushButton_addClose->isEnabled());
    ui.lineEdit_name->setText(QStringLiteral("Da"));
    EXPECT_FALSE(ui.pushButton_addClose->isEnabled());
    ui.lineEdit_progId->setText(QStringLiteral("Vendor.Da.1"));
    // Name and ProgID are enough. The node name has not been filled in at this point, so it is
    // optional for a COM server.
    EXPECT_TRUE(ui.pushButton_addClose->isEnabled());
    EXPECT_TRUE(ui.pushButton_addContinue->isEnabled());
    ui.lineEdit_name->clear();
    EXPECT_FALSE(ui.pushButton_addContinue->isEnabled());

    QvelComServersWidget xml(4, &app, nullptr);
    QvelAddComServerDialog xmlDialog(4, &app, &xml);
    const QvelAddComServerDialogUi& x = xmlDialog.ui();
    EXPECT_EQ(xmlDialog.windowTitle(), QStringLiteral("Add XML-DA Server"));
    // The XML DA dialog has no discovery part, so code shared by the kinds has to expect a null
    // pointer here.
    EXPECT_EQ(xmlDialog.discoveryWidget(), nullptr);
    // isHidden() reports an explicit hide, so it works on a dialog that was not shown; isVisible()
    // would be false for every field.
    EXPECT_TRUE(x.lineEdit_progId->isHidden());
    EXPECT_EQ(x.label_nodeName->text(), QStringLiteral("URL"));
    x.lineEdit_name->setText(QStringLiteral("Xml"));
    // Typed into a field the user cannot see: for this kind the button must wait for the URL
    // instead, which the next lines show.
    x.lineEdit_progId->setText(QStringLiteral("ignored"));
    EXPECT_FALSE(x.pushButton_addClose->isEnabled());
    x.lineEdit_nodeName->setText(QStringLiteral("http://plant/xmlda"));
    EXPECT_TRUE(x.pushButton_addClose->isEnabled());
    QSignalSpy added(&xmlDialog, &QvelAddComServerDialog::sigAddServer);
    x.pushButton_addClose->click();
    ASSERT_EQ(added.count(), 1);
    const auto setting = added[0][0].value<QvelDiscoverySetting>();
    // The text of the hidden field must not travel along in the setting, while the field labelled
    // URL comes out as the server URL.
    EXPECT_EQ(setting.applicationName(), QString());
    EXPECT_EQ(setting.serverUrl(), QStringLiteral("http://plant/xmlda"));
}

TEST_F(ServerListsFake, UaDialogGeometryIsRestored)
{
    QvelUaServersWidget page(&app, nullptr);
    {
        // Nothing closes this dialog; it just goes out of scope at the end of the block. The size
        // therefore has to be stored when the dialog is destroyed, before the second one is built.
        QvelAddUaServerDialog dialog(&app, &page);
        dialog.resize(801, 611);
    }
    QvelAddUaServerDialog again(&app, &page);
    EXPECT_EQ(again.size(), QSize(801, 611));
    EXPECT_TRUE(QSettings().contains(QStringLiteral("QvelAddUaServerDialog/geometry")));
}

// The settings groups of the discovery tree, per page.
TEST_F(ServerListsFake, DiscoverySettingsGroups)
{
    QvelComServersWidget hda(3, &app, nullptr);
    QvelUaServersWidget ua(&app, nullptr);
    QvelComServersWidget none(7, &app, nullptr);
    // One settings object for three pages, all writing the same key. What keeps the values apart
    // is the group that each page puts in front of it.
    QSettings* settings = hda.createSettings();
    hda.setSettingValue(settings, QStringLiteral("Key"), 3);
    ua.setSettingValue(settings, QStringLiteral("Key"), 0);
    none.setSettingValue(settings, QStringLiteral("Key"), 7);
    // Read back with the full path, which pins the group name. Had the page of the UA servers
    // written to the same place, its 0 would stand here and not 3.
    EXPECT_EQ(settings->value(QStringLiteral("ComHdaServersWidget/Key")).toInt(), 3);
    EXPECT_EQ(hda.settingValue(settings, QStringLiteral("Key")).toInt(), 3);
    EXPECT_EQ(ua.settingValue(settings, QStringLiteral("Key")).toInt(), 0);
    // Kind 7 has no group. The value written for it above is dropped, and the read gives an
    // invalid QVariant rather than a key outside the groups.
    EXPECT_FALSE(none.settingValue(settings, QStringLiteral("Key")).isValid());
    EXPECT_FALSE(hda.settingValue(nullptr, QStringLiteral("Key")).isValid());
    // Ends the life of the object made by createSettings(), so the pointer must not be used after
    // this. The null pointer in the next call has to be accepted quietly.
    hda.deleteSettings(settings);
    hda.deleteSettings(nullptr);
    // The tree finds the page through this interface name; the cast works only as long as the
    // class declares the interface to Qt's meta-object system.
    EXPECT_NE(ua.qt_metacast("QvelDiscoveryCBInterface"), nullptr);
}

// Hands out the session for server id 1 and null for other ids. It does not own the session: the
// test keeps it in a unique_ptr and must let it outlive the pages.
class FakeSessionApplication : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? m_session : nullptr; }
    UaClientSdk::UaSession* m_session = nullptr;
};

// Call answers a real server does not send: a Good call without input argument
// results adds the server; a list of another length is a failure of its own.
TEST(ServerListsCall, InputArgumentResultLengths)
{
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    // Drops answers and requests that an earlier test left in the fake stack; the request count at
    // the end relies on it.
    uafake::reset();
    UaClientSdk::UaSessionPrivate* state = nullptr;
    ASSERT_EQ(qvtest::openFakeSession(state), OpcUa_Good);
    // Built around the state that openFakeSession() filled in. The test keeps the state pointer as
    // well and releases it on its own at the end.
    auto session = std::make_unique<UaClientSdk::UaSession>(state);
    FakeSessionApplication app;
    app.m_session = session.get();
    app.addServer(1, QStringLiteral("Fake"));
    app.setSetting(QStringLiteral("General.CallTimeout"), 2000);
    QvelDevicesPlugin plugin;
    plugin.initialize(&app);
    QStringList prompts;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        prompts << r.title + QStringLiteral(": ") + r.text;
        return QMessageBox::Ok;
    });
    // Captured by reference, so changing it between two adds changes the next answer without a new
    // responder.
    int resultCount = 0;
    uafake::respond(&OpcUa_CallRequest_EncodeableType, [&](const uafake::Request&) {
        auto* out = uafake::create<OpcUa_CallResponse>(&OpcUa_CallResponse_EncodeableType);
        out->NoOfResults = 1;
        out->Results = qvtest::allocate<OpcUa_CallMethodResult>(1);
        OpcUa_CallMethodResult_Initialize(&out->Results[0]);
        // Count and pointer have to agree: 0 goes with a null pointer, 2 with an array of two
        // codes. The array is allocated because the response takes it over.
        out->Results[0].NoOfInputArgumentResults = resultCount;
        out->Results[0].InputArgumentResults =
            resultCount ? qvtest::allocate<OpcUa_StatusCode>(resultCount) : nullptr;
        return uafake::Answer::response(&OpcUa_CallResponse_EncodeableType, out);
    });
    {
        // Lives in its own block so that it is gone before the session it uses is reset below.
        QvelUaServersWidget page(&app, nullptr);
        page.setNode(UaNodeId(UaString("Devices.Gateway.UaServers"), 1), 0, QStringList(), 1);
        ASSERT_TRUE(qvtest::settle(page));
        QvelDiscoverySetting setting;
        setting.displayName = QStringLiteral("Fake");
        page.sltAddServer(setting, 0);
        ASSERT_TRUE(qvtest::settle(page));
        EXPECT_TRUE(prompts.isEmpty()) << prompts.join('\n').toStdString();
        // Two results for a call with nine or twelve arguments cannot be matched to them one by
        // one, so the page has to report a failure although the call's own status is Good.
        resultCount = 2;
        page.sltAddServer(setting, 0);
        ASSERT_TRUE(qvtest::settle(page));
        EXPECT_EQ(prompts, QStringList("Add Server Failed: Calling AddServerEx returned BadStructureMissing"));
        // Both adds were sent: the failure came from reading the second answer and not from
        // holding back the call.
        EXPECT_EQ(uafake::requests(&OpcUa_CallRequest_EncodeableType).size(), 2u);
    }
    qvtest::failOnUnscriptedPrompts();
    EXPECT_TRUE(qvtest::stepsEnded());
    uafake::release();
    // The order counts: the session goes first, then the state it was built on, and the platform
    // last, when nothing is left that uses it.
    session.reset();
    state->release();
    UaPlatformSetup::cleanup();
}

// The folder's browse follows continuation points as "General.MaxBrowseNextCalls"
// allows: a negative limit means the plug-in's ceiling, not one call.
TEST(ServerListsCall, BrowseNextLimit)
{
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    uafake::reset();
    UaClientSdk::UaSessionPrivate* state = nullptr;
    ASSERT_EQ(qvtest::openFakeSession(state), OpcUa_Good);
    auto session = std::make_unique<UaClientSdk::UaSession>(state);
    FakeSessionApplication app;
    app.m_session = session.get();
    app.addServer(1, QStringLiteral("Fake"));
    app.setSetting(QStringLiteral("General.CallTimeout"), 2000);
    // Set for the browse along with the call limit under test; the responders below hand out
    // continuation points regardless of this number.
    app.setSetting(QStringLiteral("General.MaxReferencesToReturn"), 1);
    QvelDevicesPlugin plugin;
    plugin.initialize(&app);
    // The server hands out four more parts, each behind a continuation point.
    int left = 0;
    // left-- tests first and counts down afterwards. From 4, the browse and the first three
    // BrowseNext answers carry a continuation point and the fourth has none, so four calls read
    // the folder to its end.
    auto part = [&](OpcUa_BrowseResult& result) {
        OpcUa_BrowseResult_Initialize(&result);
        if (left-- > 0) {
            // A continuation point counts as present when it is not empty, so one byte will do. It
            // is allocated because the response owns it.
            result.ContinuationPoint.Length = 1;
            result.ContinuationPoint.Data = qvtest::allocate<OpcUa_Byte>(1);
            result.ContinuationPoint.Data[0] = 'c';
        }
    };
    uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [&](const uafake::Request&) {
        auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
        out->NoOfResults = 1;
        out->Results = qvtest::allocate<OpcUa_BrowseResult>(1);
        part(out->Results[0]);
        return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out);
    });
    uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, [&](const uafake::Request& request) {
        auto* out = uafake::create<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType);
        out->NoOfResults = 1;
        out->Results = qvtest::allocate<OpcUa_BrowseResult>(1);
        // A release gets an empty result and does not go through part(), so it uses up none of the
        // parts that are left.
        if (request.as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints)
            OpcUa_BrowseResult_Initialize(&out->Results[0]);
        else
            part(out->Results[0]);
        return uafake::Answer::response(&OpcUa_BrowseNextResponse_EncodeableType, out);
    });
    // nexts are the calls that fetch data, releases those that give a continuation point back.
    // With limit 2, two parts are fetched and the open point is released once. With 4 the end is
    // reached and nothing is left to release. Limit 0 still fetches one part.
    struct Case
    {
        int limit;
        int nexts;
        int releases;
    } cases[] = {{-1, 4, 0}, {0, 1, 1}, {2, 2, 1}, {4, 4, 0}};
    {
        QvelComServersWidget page(1, &app, nullptr);
        for (const Case& c : cases) {
            // Changed between rounds on a living page, without a new initialize(), so the limit
            // has to be read anew for each browse.
            app.setSetting(QStringLiteral("General.MaxBrowseNextCalls"), c.limit);
            const size_t before = uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType).size();
            // Filled up again for each round, as a limit below 4 leaves some parts untouched.
            left = 4;
            page.setNode(UaNodeId(UaString("Devices.Gateway.ComDaServers"), 1), 0, QStringList(), 1);
            ASSERT_TRUE(qvtest::settle(page));
            int nexts = 0;
            int releases = 0;
            const auto all = uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType);
            // Starts at the old size because the request list runs on over the rounds. The flag of
            // each request picks the counter that goes up.
            for (size_t i = before; i < all.size(); ++i)
                ++(all[i]->as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints ? releases : nexts);
            EXPECT_EQ(nexts, c.nexts) << c.limit;
            EXPECT_EQ(releases, c.releases) << c.limit;
        }
    }
    EXPECT_TRUE(qvtest::stepsEnded());
    uafake::release();
    session.reset();
    state->release();
    UaPlatformSetup::cleanup();
}

} // namespace
