// The gateway's server list pages and their add dialogs against the test server's
// gateway folders: the rows of each kind, the live status column, the arguments of
// AddServer and AddServerEx and the failures, checked in the server's service log.
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <qvtest/peer.h>
#include <quenvale/qveldiscoverysetting.h>
#include <quenvale/qvelendpointsettingswidget.h>
#include <quenvale/qvelprompt.h>
#include <uabase/uaplatformsetup.h>

#include <memory>

#include "gatewaylive.h"
#include "prompttesting.h"
#include "qveladdcomserverdialog.h"
#include "qveladduaserverdialog.h"
#include "qvelcomserverswidget.h"
#include "qveldevicesplugin.h"
#include "qveluaserverswidget.h"

using namespace UaClientSdk;

namespace {

// Ends in '#', so a short policy name can be put straight behind it: "None" gives the full URI
// ending in "#None", the form that setSecurityPolicy() is given in the AddServerEx test.
const char* const kPolicyPrefix = "http://opcfoundation.org/UA/SecurityPolicy#";

// The namespace index is fixed at 1, so the ids fit only while the gateway's nodes stand at index
// 1 of the session's namespace table. RowsPerKind swaps the URI at that index to show what happens
// otherwise.
UaNodeId node(const QString& id)
{
    return UaNodeId(UaString(id.toUtf8().constData()), 1);
}

// folder("UaServers") becomes the string id Devices.Gateway.UaServers. The servers listed in it do
// not lie below that id: Alpha is Gateway.UaServers.Alpha, without "Devices.", which is why tests
// build server ids with node() directly.
UaNodeId folder(const char* name)
{
    return node(QStringLiteral("Devices.Gateway.%1").arg(QLatin1String(name)));
}

// Reads one column from top to bottom, top-level items only: 0 is the name, 1 the status, 2 the
// URL. An empty tree gives an empty list, so callers use value(i) where a row may not be there
// yet.
QStringList rows(const QvelServerListPage& page, int column)
{
    QStringList texts;
    const QTreeWidget* tree = page.ui().treeWidget_configuredServers;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

using Arg = qvtest::LoggedArgument;

// Each test runs against one real session that SetUp() opens and TearDown() closes. Pages are
// locals of the tests and take the application as a raw pointer, so they are gone before
// TearDown() disconnects the session they worked on.
class GatewayLive : public qvtest::GatewayLiveTest
{
protected:
    GatewayLive() : GatewayLiveTest("QV_GATEWAY_SERVICE_LOG") {}
    void SetUp() override
    {
        app.insertPageSettings(50.0);
        // Settings go in before initialize(), so the plug-in finds them from its first use. A
        // sampling interval of 0 asks the server for its fastest rate, which keeps the wait for a
        // status change short.
        app.settings.insert(QStringLiteral("DevicesPlugin.SamplingInterval"), 0.0);
        plugin.initialize(&app);
        session = std::make_unique<UaSession>();
        // Id 1 ties three things together: the server entry, the session registered under it, and
        // the last argument of the setNode() calls. With another id there, a page would not reach
        // this session.
        app.addServer(1, QStringLiteral("Gateway"));
        app.sessions.insert(1, session.get());
        app.order = {1};
        // Has to be set before the next lines copy it into the connect info; the name is fixed
        // once connect() has run.
        sessionName = testSessionName(0);
        SessionConnectInfo info;
        info.SessionName = sessionName.toUtf8().constData();
        SessionSecurityInfo security;
        const std::string url = qvtest::peerUrl("QV_PEER_GATEWAY_URL_FILE");
        // A failed assertion here ends SetUp() and gtest skips the test body, but TearDown() still
        // runs. The URL in the message tells which address was tried.
        ASSERT_TRUE(session->connect(url.c_str(), info, security, nullptr).isGood()) << url;
        // Reset before the body as well as after it: a test that stopped halfway may have left
        // added servers or a scripted failure in the gateway, and the row checks count on exactly
        // Alpha and Beta.
        control("Reset", {});
    }
    void TearDown() override
    {
        qvtest::failOnUnscriptedPrompts();
        // Checked while the session is still connected: a step still running at this point would
        // go on to use a session that the lines below close.
        EXPECT_TRUE(qvtest::stepsEnded());
        control("Reset", {});
        ServiceSettings settings;
        // OpcUa_True deletes the session's subscriptions on the server along with it, so none of
        // them outlives the test.
        session->disconnect(settings, OpcUa_True);
    }
    // Brings a page to the state a user sees: node set, page active, steps finished. An empty
    // table stands for the session's own namespaces, so an empty namespace table cannot be tested
    // through this helper.
    template <class Page>
    void show(Page& page, const char* name, QStringList table = QStringList())
    {
        page.setNode(folder(name), 0, table.isEmpty() ? namespaces() : table, 1);
        // Activation comes after the node, so the monitored items belong to the rows of this
        // folder. Tests that look only at rows and requests call setNode() alone and leave this
        // out.
        page.setActive(true, false);
        // Without this wait the rows and request counts would be read while the steps are still
        // under way. It is an EXPECT, so the test goes on after a timeout and its own checks show
        // how far the page got.
        EXPECT_TRUE(qvtest::settle(page));
    }
    // Answers every box with answer and keeps "title: text" of each.
    void recordPrompts(QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        // A new script replaces the one before it but leaves prompts as it is, so a test that
        // calls this twice finds the texts of both runs in one list unless it clears it.
        QvelPrompt::setScript([this, answer](const QvelPromptRequest& r) {
            prompts << r.title + QStringLiteral(": ") + r.text;
            return answer;
        });
    }
    // Grows through the whole test. Clear it before a step whose boxes are to be counted on their
    // own, as FailuresOfTheUaPage does before its remove.
    QStringList prompts;
};

// Each kind lists the servers of its folder's type, with one translate for the
// methods and one translate and one read per listed server.
TEST_F(GatewayLive, RowsPerKind)
{
    // The kind passed to the page and the folder it is pointed at have to match. The url is that
    // of Alpha, the first row; the XML DA kind shows an http address where the COM kinds show an
    // opc.com one.
    struct Case
    {
        int kind;
        const char* folder;
        QString url;
    } cases[] = {
        {1, "ComDaServers", QStringLiteral("opc.com://host/Alpha.1")},
        {2, "ComAeServers", QStringLiteral("opc.com://host/Alpha.1")},
        {3, "ComHdaServers", QStringLiteral("opc.com://host/Alpha.1")},
        {4, "XmlDaServers", QStringLiteral("http://xmlda.local/Alpha")},
    };
    for (const Case& c : cases) {
        // A new page for each kind, so rows and status variables of the kind before cannot add to
        // the counts.
        QvelComServersWidget page(c.kind, &app, nullptr);
        // The request log covers the whole session and keeps growing, so the sizes before
        // setNode() are taken off again below. For two servers that leaves 1 + 2 = 3 translates
        // and 2 reads.
        const int translates = requests("TranslateBrowsePathsToNodeIdsRequest").size();
        const int reads = requests("ReadRequest").size();
        page.setNode(folder(c.folder), 0, namespaces(), 1);
        ASSERT_TRUE(qvtest::settle(page));
        EXPECT_EQ(rows(page, 0), QStringList({"Alpha", "Beta"})) << c.folder;
        EXPECT_EQ(rows(page, 1), QStringList({"Connected", "Disconnected"})) << c.folder;
        EXPECT_EQ(rows(page, 2).value(0), c.url) << c.folder;
        EXPECT_FALSE(page.addMethod().isNull()) << c.folder;
        EXPECT_FALSE(page.removeMethod().isNull()) << c.folder;
        EXPECT_EQ(page.statusVariables().size(), 2);
        EXPECT_EQ(requests("TranslateBrowsePathsToNodeIdsRequest").size() - translates, 3) << c.folder;
        EXPECT_EQ(requests("ReadRequest").size() - reads, 2) << c.folder;
        // The item carries its server's node id under Qt::UserRole in column 0. The name alone
        // would not do to address the server, as Alpha exists in several folders.
        EXPECT_EQ(page.ui().treeWidget_configuredServers->topLevelItem(0)->data(0, Qt::UserRole).value<UaNodeId>(),
                  node(QStringLiteral("Gateway.%1.Alpha").arg(QLatin1String(c.folder))));
    }

    // The UA page: the read of AddServerEx's arguments, and Broken without ServerStatus left out.
    QvelUaServersWidget ua(&app, nullptr);
    // Taken after the COM and XML DA pages are done; mid() below drops their requests, and
    // paths[0] is then the first translate of this page.
    const int translates = requests("TranslateBrowsePathsToNodeIdsRequest").size();
    ua.setNode(folder("UaServers"), 0, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(ua));
    EXPECT_EQ(rows(ua, 0), QStringList({"Alpha", "Beta"}));
    EXPECT_FALSE(ua.extendedArguments());
    const QList<QJsonObject> paths = requests("TranslateBrowsePathsToNodeIdsRequest").mid(translates);
    // One translate for the methods and one each for three servers. Broken is asked like Alpha and
    // Beta and is dropped on the answer, so it costs a request though it gets no row.
    ASSERT_EQ(paths.size(), 4);
    EXPECT_EQ(paths[0].value(QStringLiteral("browsePaths")).toArray().size(), 3);
    // The space at the end closes the node id. Without it the text would also match lines about
    // Devices.Gateway.UaServersEx.
    EXPECT_EQ(errors(QStringLiteral("TranslateBrowsePathsToNodeIds on NodeId NS1|String|Devices.Gateway.UaServers ")).size(),
              1)
        << errors().join('\n').toStdString();
    // The same page moves to another folder: extendedArguments() has to turn from false to true,
    // and the rows have to be replaced. Were they appended, four names would stand in the list.
    ua.setNode(folder("UaServersEx"), 0, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(ua));
    EXPECT_TRUE(ua.extendedArguments());
    EXPECT_EQ(rows(ua, 0), QStringList({"Alpha", "Beta"}));

    // Without the configuration namespace nothing is listed.
    QStringList table = namespaces();
    // The node ids keep index 1, but the table now names another URI there, so the page cannot
    // find the configuration namespace although the folder itself exists.
    table[1] = QStringLiteral("urn:somewhere:else");
    ua.setNode(folder("UaServersEx"), 0, table, 1);
    ASSERT_TRUE(qvtest::settle(ua));
    EXPECT_TRUE(rows(ua, 0).isEmpty());
    // Editing needs a current row, and there is none in an empty list. Adding needs no row and
    // stays enabled.
    EXPECT_FALSE(ua.ui().pushButton_editServer->isEnabled());
    EXPECT_TRUE(ua.ui().pushButton_addServer->isEnabled());
}

// The status column follows the server; handles of an earlier reading, and values
// that are not Good, change nothing.
TEST_F(GatewayLive, StatusColumnFollowsTheServer)
{
    QvelUaServersWidget page(&app, nullptr);
    show(page, "UaServers");
    // Two items for three servers in the folder: the one left out of the list is not monitored
    // either. That makes the position of an item differ from the position of its server in the
    // folder.
    ASSERT_EQ(page.monitoredItemIds().size(), 2);
    // Beta comes after the row left out and still gets its own changes.
    control("SetStatus", {"Beta", "Running"});
    // The change comes back through the subscription at a time the test does not control, so it is
    // waited for. The check below then also shows that Alpha's row was left alone, or what stood
    // there after a timeout.
    waitFor([&] { return rows(page, 1).value(1) == QLatin1String("Running"); });
    EXPECT_EQ(rows(page, 1), QStringList({"Connected", "Running"}));

    // Kept so that a notification of the reading before refresh() can be played back later, as if
    // it had still been on its way.
    const QList<OpcUa_UInt32> before = page.clientHandles();
    page.refresh();
    ASSERT_TRUE(qvtest::settle(page));
    const QList<OpcUa_UInt32> after = page.clientHandles();
    ASSERT_EQ(after.size(), 2);
    // New handles start above the old ones. If the first reading used 1 and 2, the second starts
    // at 3 or higher, so a late change for handle 1 finds no row and cannot land in the wrong one.
    EXPECT_GT(after[0], before.last());
    // Calls the page's own dataChange() with a made-up notification, which allows handles and
    // status codes the gateway would not send on request. copyTo() gives the notification its own
    // copy of the text, and processEvents() runs what the call queued before the row is read.
    auto notify = [&](OpcUa_UInt32 handle, OpcUa_StatusCode status, const char* text) {
        UaMonitoredItemNotifications notifications;
        notifications.create(1);
        notifications[0].ClientHandle = handle;
        UaVariant v;
        v.setString(UaString(text));
        v.copyTo(&notifications[0].Value.Value);
        notifications[0].Value.StatusCode = status;
        page.dataChange(0, notifications, UaDiagnosticInfos());
        QCoreApplication::processEvents();
    };
    notify(before[0], OpcUa_Good, "Stale");
    // Uncertain is neither Good nor Bad, so this tells a check for Good apart from one that merely
    // turns Bad away.
    notify(after[0], OpcUa_UncertainInitialValue, "Uncertain");
    notify(after[0], OpcUa_BadNoCommunication, "Bad");
    // Lies beyond the handles of both readings, so the lookup has to cope with a handle it does
    // not know.
    notify(after.last() + 100, OpcUa_Good, "Nowhere");
    // One check covers the notifications above, as a text that got through to this row would show
    // in the failure message.
    EXPECT_EQ(rows(page, 1).value(0), QStringLiteral("Connected"));
    // The counterpart to the refused ones: the same call with a current handle and a Good status
    // does change the row, so the checks above did not pass just because notify() reaches nothing.
    notify(after[0], OpcUa_Good, "Fresh");
    EXPECT_EQ(rows(page, 1).value(0), QStringLiteral("Fresh"));
    page.setActive(false, false);
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_TRUE(page.monitoredItemIds().isEmpty());
    // One delete for the items that refresh() replaced and one for those dropped by
    // setActive(false). A count of one would mean that a set of items stayed on the server.
    EXPECT_EQ(requests("DeleteMonitoredItemsRequest").size(), 2);
    EXPECT_TRUE(errors(QStringLiteral("MonitoredItems")).isEmpty()) << errors().join('\n').toStdString();
}

// COM and XML DA servers added through their dialog, and removed by name.
TEST_F(GatewayLive, AddComServersThroughTheDialog)
{
    // sent is the exact argument list of AddServer. The COM kinds send name, ProgID and node name,
    // in that order and not in the order the test fills the fields; the XML DA kind sends just
    // name and URL.
    struct Case
    {
        int kind;
        const char* folder;
        QStringList sent;
    } cases[] = {
        {1, "ComDaServers", {"Added", "Vendor.Da.1", "plant"}},
        {2, "ComAeServers", {"Added", "Vendor.Da.1", "plant"}},
        {3, "ComHdaServers", {"Added", "Vendor.Da.1", "plant"}},
        {4, "XmlDaServers", {"Added", "http://plant/xmlda"}},
    };
    for (const Case& c : cases) {
        QvelComServersWidget page(c.kind, &app, nullptr);
        show(page, c.folder);
        // Set before the click, because the click opens the dialog and the script does the user's
        // part in it. It is set anew for each kind, since it refers to the case of this round.
        QvelPrompt::setDialogScript([&](QDialog& d) {
            auto* dialog = qobject_cast<QvelAddComServerDialog*>(&d);
            // gtest's ASSERT macros return without a value and cannot be used in a lambda that
            // returns int. So the check is an EXPECT followed by an explicit way out that rejects
            // the dialog.
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->ui().lineEdit_name->setText(QStringLiteral("Added"));
            // The node name field doubles as the URL field of the XML DA kind.
            dialog->ui().lineEdit_nodeName->setText(c.kind == 4 ? QStringLiteral("http://plant/xmlda")
                                                                : QStringLiteral("plant"));
            // Filled for the XML DA kind too, where it must be ignored: the arguments expected for
            // kind 4 have no ProgID.
            dialog->ui().lineEdit_progId->setText(QStringLiteral("Vendor.Da.1"));
            EXPECT_TRUE(dialog->ui().pushButton_addClose->isEnabled());
            dialog->ui().pushButton_addClose->click();
            return dialog->result();
        });
        const int before = calls(QStringLiteral("AddServer")).size();
        page.ui().pushButton_addServer->click();
        ASSERT_TRUE(qvtest::settle(page));
        const QList<QList<Arg>> sent = calls(QStringLiteral("AddServer")).mid(before);
        ASSERT_EQ(sent.size(), 1) << c.folder;
        QStringList texts;
        for (const Arg& a : sent[0]) {
            EXPECT_EQ(a.type, 12);
            texts << a.value.toString();
        }
        EXPECT_EQ(texts, c.sent) << c.folder;
        // The page reads the folder again by itself after a successful add; the test does not call
        // refresh(). The third monitored item checked below shows that the new row is followed
        // like the others.
        EXPECT_EQ(rows(page, 0), QStringList({"Alpha", "Beta", "Added"})) << c.folder;
        EXPECT_EQ(page.monitoredItemIds().size(), 3);

        // Removed by name; a refused remove only logs on these pages.
        page.ui().treeWidget_configuredServers->setCurrentItem(
            page.ui().treeWidget_configuredServers->topLevelItem(2));
        EXPECT_TRUE(page.ui().pushButton_removeServer->isEnabled());
        page.ui().pushButton_removeServer->click();
        ASSERT_TRUE(qvtest::settle(page));
        // last() because the log still holds the removes of the kinds tested before.
        EXPECT_EQ(calls(QStringLiteral("RemoveServer")).last().value(0).value.toString(), QStringLiteral("Added"));
        EXPECT_EQ(rows(page, 0), QStringList({"Alpha", "Beta"}));
        // Counted first, as the log runs on over the kinds: it holds no such line in the first
        // round and one more after each round.
        const int refused = errors(QStringLiteral("Call RemoveServer on NodeId")).size();
        // With -1 the call is refused as a whole. A number from 0 up picks out one input argument
        // instead, as in FailuresOfTheUaPage.
        control("Fail", {"RemoveServer"}, -1);
        page.ui().treeWidget_configuredServers->setCurrentItem(
            page.ui().treeWidget_configuredServers->topLevelItem(0));
        // No prompt script is set in this test, so a box opened here would be reported by
        // failOnUnscriptedPrompts() in TearDown().
        page.sltRemoveServer();
        ASSERT_TRUE(qvtest::settle(page));
        EXPECT_EQ(errors(QStringLiteral("Call RemoveServer on NodeId")).size(), refused + 1);
        EXPECT_EQ(rows(page, 0), QStringList({"Alpha", "Beta"}));
        // Lifts the scripted failure; otherwise the remove that is meant to succeed in the next
        // round would be refused as well.
        control("Reset", {});
    }
}

// The arguments of AddServerEx: the codes of policy, mode and identity, the prefix
// code, and 9 or 12 arguments by what the gateway declares.
TEST_F(GatewayLive, AddServerExArguments)
{
    // The gateway's mode codes are not the SDK's enum values: None is 1 in the enum and goes out
    // as 0, SignAndEncrypt is 3 and goes out as 2. A value without a code, such as the policy
    // "Other", the mode Invalid or a certificate identity, is sent as null and does not stop the
    // call.
    struct Case
    {
        const char* policy;
        OpcUa_MessageSecurityMode mode;
        OpcUa_UserTokenType token;
        int prefix;
        int policyCode; // -1: a null variant
        int modeCode;
        int tokenCode;
    } cases[] = {
        {"None", OpcUa_MessageSecurityMode_None, OpcUa_UserTokenType_Anonymous, 0, 0, 0, 0},
        {"Basic128Rsa15", OpcUa_MessageSecurityMode_Sign, OpcUa_UserTokenType_Anonymous, 1, 1, 1, 0},
        {"Basic256", OpcUa_MessageSecurityMode_SignAndEncrypt, OpcUa_UserTokenType_Certificate, 0, 2, 2, -1},
        {"Basic256Sha256", OpcUa_MessageSecurityMode_Invalid, OpcUa_UserTokenType_Anonymous, 1, 3, -1, 0},
        {"Aes128_Sha256_RsaOaep", OpcUa_MessageSecurityMode_None, OpcUa_UserTokenType_Anonymous, 0, 4, 0, 0},
        {"Aes256_Sha256_RsaPss", OpcUa_MessageSecurityMode_None, OpcUa_UserTokenType_Anonymous, 0, 5, 0, 0},
        {"Other", OpcUa_MessageSecurityMode_None, OpcUa_UserTokenType_Anonymous, 0, -1, 0, 0},
    };
    QvelUaServersWidget page(&app, nullptr);
    show(page, "UaServers");
    // Gives each server its own name, S0 to S6, and finds its call in the log: after n++ the call
    // of this round stands at n - 1.
    int n = 0;
    for (const Case& c : cases) {
        QvelDiscoverySetting setting;
        setting.displayName = QStringLiteral("S%1").arg(n++);
        setting.setServerUrl(QStringLiteral("opc.tcp://s.local:4840"));
        setting.setSecurityPolicy(QLatin1String(kPolicyPrefix) + QLatin1String(c.policy));
        setting.setSecurityMode(c.mode);
        setting.userTokenType = c.token;
        // Set although none of the cases uses a user name identity, so that the checks of
        // arguments 5 and 6 prove the name is held back and not merely empty.
        setting.userName = QStringLiteral("unused");
        page.sltAddServer(setting, c.prefix);
        ASSERT_TRUE(qvtest::settle(page));
        // value() gives an empty list if the call was not sent, and the size check below then ends
        // the test before an argument is read.
        const QList<Arg> args = calls(QStringLiteral("AddServerEx")).value(n - 1);
        ASSERT_EQ(args.size(), 9) << c.policy;
        EXPECT_EQ(args[0].value.toString(), setting.displayName);
        EXPECT_EQ(args[1].value.toString(), QStringLiteral("opc.tcp://s.local:4840"));
        // The three codes go out next to each other as arguments 2, 3 and 4, so codes[1], the
        // mode, is compared with args[3].
        const int codes[] = {c.policyCode, c.modeCode, c.tokenCode};
        for (int i = 0; i < 3; ++i) {
            if (codes[i] < 0) {
                EXPECT_EQ(args[2 + i].type, 0) << c.policy << " argument " << 2 + i;
            } else {
                EXPECT_EQ(args[2 + i].type, 6) << c.policy << " argument " << 2 + i;
                EXPECT_EQ(args[2 + i].value.toInt(), codes[i]) << c.policy << " argument " << 2 + i;
            }
        }
        // No user name identity: neither name nor password.
        EXPECT_EQ(args[5].type, 0);
        EXPECT_EQ(args[6].type, 0);
        EXPECT_EQ(args[7].type, 6);
        EXPECT_EQ(args[7].value.toInt(), c.prefix);
        EXPECT_EQ(args[8].type, 7);
        EXPECT_EQ(args[8].value.toInt(), 0);
    }
    // mid(2) skips Alpha and Beta. The list includes the servers sent with null codes, S2, S3 and
    // S6, so a null was accepted by the gateway.
    EXPECT_EQ(rows(page, 0).mid(2), QStringList({"S0", "S1", "S2", "S3", "S4", "S5", "S6"}));

    // Through the dialog of the gateway that declares twelve: the reverse-connect
    // controls are offered and the prefix "Name" goes out as code 1.
    show(page, "UaServersEx");
    ASSERT_TRUE(page.extendedArguments());
    QvelPrompt::setDialogScript([&](QDialog& d) {
        auto* dialog = qobject_cast<QvelAddUaServerDialog*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        QvelEndpointSettingsWidget* w = dialog->ui().endpointSettingsWidget;
        // isVisibleTo() asks whether the box would show once the dialog does. isVisible() would be
        // false for a dialog that is not on screen, whatever the page had set.
        EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("checkBox_ReverseConnect"))->isVisibleTo(dialog));
        dialog->ui().lineEdit_name->setText(QStringLiteral("Reverse"));
        w->setEndpointUrl(QStringLiteral("opc.tcp://reverse.local:4840"));
        w->setReverseConnect(true);
        w->setClientEndpointUrl(QStringLiteral("opc.tcp://client.local:4841"));
        // Selects by the text shown, so the check of argument 7 below covers the step from the
        // entry "Name" to its code 1.
        dialog->ui().comboBox_nsPrefix->setCurrentText(QStringLiteral("Name"));
        dialog->ui().pushButton_addClose->click();
        return dialog->result();
    });
    page.ui().pushButton_addServer->click();
    ASSERT_TRUE(qvtest::settle(page));
    const QList<Arg> args = calls(QStringLiteral("AddServerEx")).last();
    // The first nine arguments keep their places; the reverse-connect values follow from index 9,
    // with the flag first and the client's URL after it.
    ASSERT_EQ(args.size(), 12);
    EXPECT_EQ(args[0].value.toString(), QStringLiteral("Reverse"));
    EXPECT_EQ(args[7].value.toInt(), 1);
    EXPECT_EQ(args[9].type, 1);
    EXPECT_TRUE(args[9].value.toBool());
    EXPECT_EQ(args[10].value.toString(), QStringLiteral("opc.tcp://client.local:4841"));
    EXPECT_EQ(rows(page, 0).last(), QStringLiteral("Reverse"));
    EXPECT_TRUE(errors(QStringLiteral("Call AddServerEx")).isEmpty()) << errors().join('\n').toStdString();
}

// A user name identity over an unencrypted session asks first; No sends nothing.
TEST_F(GatewayLive, PasswordOverAPlainSessionAsksFirst)
{
    QvelUaServersWidget page(&app, nullptr);
    show(page, "UaServers");
    // The session was opened in SetUp() with default security settings, so it is not encrypted.
    // That, together with the user name identity, is what brings up the question.
    QvelDiscoverySetting setting;
    setting.displayName = QStringLiteral("WithUser");
    setting.setServerUrl(QStringLiteral("opc.tcp://user.local:4840"));
    setting.userTokenType = OpcUa_UserTokenType_UserName;
    setting.userName = QStringLiteral("operator");
    setting.password = QStringLiteral("secret");
    recordPrompts(QMessageBox::No);
    page.sltAddServer(setting, 0);
    ASSERT_TRUE(qvtest::settle(page));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith(QStringLiteral("Password Not Encrypted: "))) << prompts[0].toStdString();
    // The question has to come before the call: after No, neither the password nor any other part
    // of the server has left the client.
    EXPECT_TRUE(calls(QStringLiteral("AddServerEx")).isEmpty());
    EXPECT_EQ(rows(page, 0), QStringList({"Alpha", "Beta"}));

    recordPrompts(QMessageBox::Yes);
    page.sltAddServer(setting, 0);
    ASSERT_TRUE(qvtest::settle(page));
    // One call for two attempts, the one answered with Yes. The user name identity goes out as
    // code 1 in argument 4, followed by the name and the password.
    const QList<QList<Arg>> sent = calls(QStringLiteral("AddServerEx"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][4].value.toInt(), 1);
    EXPECT_EQ(sent[0][5].value.toString(), QStringLiteral("operator"));
    EXPECT_EQ(sent[0][6].value.toString(), QStringLiteral("secret"));
}

// A refused add or remove on the UA page: a box and a log line each.
TEST_F(GatewayLive, FailuresOfTheUaPage)
{
    QvelUaServersWidget page(&app, nullptr);
    show(page, "UaServers");
    recordPrompts();
    QvelDiscoverySetting setting;
    setting.displayName = QStringLiteral("Refused");
    setting.setServerUrl(QStringLiteral("opc.tcp://refused.local:4840"));

    // Refused as a whole, so the box can give just the status. The second run fails on argument 3
    // and the box has to name that argument too.
    control("Fail", {"AddServerEx"}, -1);
    page.sltAddServer(setting, 0);
    ASSERT_TRUE(qvtest::settle(page));
    control("Fail", {"AddServerEx"}, 3);
    page.sltAddServer(setting, 0);
    ASSERT_TRUE(qvtest::settle(page));
    ASSERT_EQ(prompts.size(), 2) << prompts.join('\n').toStdString();
    EXPECT_EQ(prompts[0], QStringLiteral("Add Server Failed: Calling AddServerEx returned BadInvalidState"));
    EXPECT_EQ(prompts[1],
              QStringLiteral("Add Server Failed: Calling AddServerEx returned BadInvalidArgument for input argument 3"));
    EXPECT_EQ(errors(QStringLiteral("for input argument 3")).size(), 1) << errors().join('\n').toStdString();
    EXPECT_EQ(rows(page, 0), QStringList({"Alpha", "Beta"}));

    // Leaves the box of the remove as the single entry, so it can be checked at index 0.
    prompts.clear();
    control("Fail", {"RemoveServer"}, -1);
    page.ui().treeWidget_configuredServers->setCurrentItem(page.ui().treeWidget_configuredServers->topLevelItem(1));
    page.sltRemoveServer();
    ASSERT_TRUE(qvtest::settle(page));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0], QStringLiteral("Remove Server Failed: Calling RemoveServer returned BadInvalidState"));
    // Without a current row nothing is called.
    const int removes = calls(QStringLiteral("RemoveServer")).size();
    page.sltRemoveServer();
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_EQ(calls(QStringLiteral("RemoveServer")).size(), removes);
}

// A double-click edits the row under it, a press on an empty area leaves no
// current row, and Delete removes the current server.
TEST_F(GatewayLive, ClicksAndKeys)
{
    QvelUaServersWidget page(&app, nullptr);
    // Large enough to leave free space below the two rows, which the clicks near the lower edge
    // rely on.
    page.resize(600, 400);
    page.show();
    // The item rectangles and the viewport height used below hold only once the window is laid
    // out, so nothing is clicked before it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    show(page, "UaServers");
    QTreeWidget* tree = page.ui().treeWidget_configuredServers;
    QSignalSpy edits(&page, &QvelServerListPage::sigEditNodeId);
    // Given in viewport coordinates. That is why the clicks go to tree->viewport() and not to the
    // tree, whose origin may differ by its frame and header.
    const QPoint first = tree->visualItemRect(tree->topLevelItem(0)).center();
    // A double-click comes after the press of its first click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    ASSERT_EQ(edits.count(), 1);
    // The signal carries the folder as argument 1 and the server as argument 2, so a receiver
    // knows which list the server belongs to.
    EXPECT_EQ(edits[0][1].value<UaNodeId>(), folder("UaServers"));
    EXPECT_EQ(edits[0][2].value<UaNodeId>(), node(QStringLiteral("Gateway.UaServers.Alpha")));
    EXPECT_TRUE(page.ui().pushButton_editServer->isEnabled());

    // Five pixels in from the lower left corner, below the last row. With the current row gone the
    // remove button has to go off as well.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, tree->viewport()->height() - 5));
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_FALSE(page.ui().pushButton_removeServer->isEnabled());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, tree->viewport()->height() - 5));
    // Still the one signal from the double-click on Alpha: a double-click on free space must not
    // edit the row that was current last.
    EXPECT_EQ(edits.count(), 1);

    tree->setCurrentItem(tree->topLevelItem(1));
    // The key is sent to the tree, as Delete belongs to the list and not to a button of the page.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Delete);
    ASSERT_TRUE(qvtest::settle(page));
    ASSERT_EQ(calls(QStringLiteral("RemoveServer")).size(), 1);
    EXPECT_EQ(calls(QStringLiteral("RemoveServer"))[0][0].value.toString(), QStringLiteral("Beta"));
    EXPECT_EQ(rows(page, 0), QStringList({"Alpha"}));
    // The item of the removed server goes with its row, so one is left for Alpha.
    EXPECT_EQ(page.monitoredItemIds().size(), 1);
}

} // namespace
