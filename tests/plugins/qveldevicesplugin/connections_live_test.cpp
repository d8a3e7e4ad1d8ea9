// The gateway's connection pages against the test server's configured connections:
// the paths and values read per kind and variant, the arguments of UpdateConfiguration
// and UpdateSessionUser, the questions before a password or an override leaves, and
// Connect and Disconnect, checked in the server's service log.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <qvtest/peer.h>
#include <quenvale/qveldiscoverysetting.h>
#include <quenvale/qvelendpointsettingswidget.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qvelspinbox.h>
#include <uabase/uaplatformsetup.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "gatewaylive.h"
#include "prompttesting.h"
#include "qvelcomserverwidget.h"
#include "qveldevicesplugin.h"
#include "qveluaserverswidget.h"
#include "qveluaserverwidget.h"

using namespace UaClientSdk;

namespace {

// The namespace index is fixed at 1, so only ids of the gateway's own namespace may be passed in;
// the failure test sees the same id logged as NS1|String|Gateway.UaServers.Beta.
UaNodeId node(const QString& id)
{
    return UaNodeId(UaString(id.toUtf8().constData()), 1);
}

// Folder and name make up the id: "UaServers" and "Beta" give Gateway.UaServers.Beta. Two folders
// can hold the same name, as Alpha does, so the name alone does not identify a connection.
UaNodeId server(const char* folder, const char* name)
{
    return node(QStringLiteral("Gateway.%1.%2").arg(QLatin1String(folder), QLatin1String(name)));
}

// Reads in binary so that DER bytes arrive unaltered. A file that cannot be opened gives an empty
// byte string rather than an error, which would only show later, when the connection is made.
UaByteString fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return UaByteString(OpcUa_Int32(bytes.size()), reinterpret_cast<const OpcUa_Byte*>(bytes.data()));
}

using Arg = qvtest::LoggedArgument;

// Each test edits a page, clicks its buttons, waits with settle() until the page is done, and then
// checks what reached the server through calls() and requests(). The fixture owns the session; the
// app only holds a raw pointer to it. Log queries cover the current session only, so their counts
// start again at zero after connectSession() has switched to another session name.
class ConnectionsLive : public qvtest::GatewayLiveTest
{
protected:
    ConnectionsLive() : GatewayLiveTest("QV_GATEWAYCONN_SERVICE_LOG") {}
    void SetUp() override
    {
        app.insertPageSettings(50.0);
        app.settings.insert(QStringLiteral("DevicesPlugin.SamplingInterval"), 0.0);
        plugin.initialize(&app);
        connectSession(false);
        // The tests change the configuration stored in the gateway and expect known starting
        // values, so the reset runs here as well as in TearDown; a run that broke off halfway then
        // does not disturb the next one.
        control("Reset", {});
        // The script reads the answer when a prompt opens, not when it is installed, so a test can
        // switch from No to Yes between two clicks.
        QvelPrompt::setScript([this](const QvelPromptRequest& r) {
            prompts << r.title;
            return answer;
        });
    }
    void TearDown() override
    {
        EXPECT_TRUE(qvtest::stepsEnded());
        qvtest::failOnUnscriptedPrompts();
        // The reset goes before the disconnect because it needs a session that is still open.
        control("Reset", {});
        ServiceSettings settings;
        session->disconnect(settings, OpcUa_True);
    }
    // Over None, or over Basic256Sha256 SignAndEncrypt with the test PKI's client.
    void connectSession(bool encrypted)
    {
        // A test may call this a second time to change the security of its connection. The old
        // session is closed on the server first, since the assignment below destroys the object.
        if (session && session->isConnected()) {
            ServiceSettings settings;
            session->disconnect(settings, OpcUa_True);
        }
        session = std::make_unique<UaSession>();
        app.addServer(1, QStringLiteral("Gateway"));
        // Replaces the pointer stored under the same server id. Pages pick up the new session only
        // once they are given their node again.
        app.sessions.insert(1, session.get());
        app.order = {1};
        // The encrypted session gets a name of its own, which keeps its log entries apart from
        // those of the plain session in the same test.
        sessionName = testSessionName(encrypted ? 1 : 0);
        SessionConnectInfo info;
        info.SessionName = sessionName.toUtf8().constData();
        SessionSecurityInfo security;
        if (encrypted) {
            const std::string pki = QV_TESTPKI_DIR;
            ASSERT_EQ(security.initializePkiProviderOpenSSL((pki + "/store/crl").c_str(),
                                                            (pki + "/store/trusted").c_str()),
                      OpcUa_Good);
            security.sSecurityPolicy = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
            security.messageSecurityMode = OpcUa_MessageSecurityMode_SignAndEncrypt;
            ASSERT_EQ(security.loadClientCertificateAndKey((pki + "/client/client.der").c_str(),
                                                           (pki + "/client/client.key.enc.pem").c_str(),
                                                           "test-password"),
                      OpcUa_Good);
            // A secured connection encrypts its first message with the server's public key, so the
            // certificate has to be set before connect().
            security.serverCertificate = fileBytes(pki + "/certs/srv-gateway.der");
            // The URI of the client certificate.
            info.ApplicationUri = "urn:quenvale:test:client";
        }
        std::string url = qvtest::peerUrl("QV_PEER_GATEWAYCONN_URL_FILE");
        // The server certificate names localhost.
        if (encrypted && url.find("127.0.0.1") != std::string::npos)
            url.replace(url.find("127.0.0.1"), 9, "localhost");
        const UaStatus status = session->connect(url.c_str(), info, security, nullptr);
        ASSERT_TRUE(status.isGood()) << url << " " << status.toString().toUtf8();
    }
    // Number of paths in the latest translate request. There must have been one already, because
    // last() on an empty list is not allowed; call it after settle().
    int lastPathCount() const
    {
        return requests("TranslateBrowsePathsToNodeIdsRequest")
            .last()
            .value(QStringLiteral("browsePaths"))
            .toArray()
            .size();
    }
    // Counts the nodes of the latest read only, so a page that split its values over several reads
    // would not match the expected numbers.
    int lastReadCount() const
    {
        return requests("ReadRequest").last().value(QStringLiteral("nodesToRead")).toArray().size();
    }
    // Titles of the prompts in the order they appeared. They add up over the whole test, so a test
    // clears the list before a step whose questions it wants to see alone.
    QStringList prompts;
    // No is the default, so a question that a test does not expect holds the call back and the
    // count of sent calls shows it.
    QMessageBox::StandardButton answer = QMessageBox::No;
};

// Paths, values and UpdateConfiguration arguments per kind; the DA connection
// without DisableWrite hides the option and sends three.
TEST_F(ConnectionsLive, ComKinds)
{
    struct Case
    {
        int kind;
        const char* folder;
        const char* name;
        // All paths of the kind are looked up whether or not the node exists, so both DA
        // connections have 10. Three of them never lead to a value that is read (10 to 7, 9 to 6,
        // 7 to 4); Beta reads one value less because its option is missing.
        int paths;
        int values;
        int arguments;
    } cases[] = {
        {1, "ComDaServers", "Alpha", 10, 7, 4}, {1, "ComDaServers", "Beta", 10, 6, 3},
        {2, "ComAeServers", "Alpha", 10, 7, 4}, {3, "ComHdaServers", "Alpha", 9, 6, 3},
        {4, "XmlDaServers", "Alpha", 7, 4, 2},
    };
    // One page serves all the cases, so this also checks that fields and visibility left over from
    // one kind are replaced when the next is loaded.
    QvelComServerWidget page(&app, nullptr);
    for (const Case& c : cases) {
        // The kind decides which paths are looked up, so it has to be set before the node.
        page.setServerKind(c.kind);
        // The log keeps the calls of the earlier cases. Remembering their number lets mid(before)
        // below return just the call of this case.
        const int before = calls(QStringLiteral("UpdateConfiguration")).size();
        page.setNode(server(c.folder, c.name), 3, namespaces(), 1);
        ASSERT_TRUE(qvtest::settle(page));
        EXPECT_EQ(lastPathCount(), c.paths) << c.folder << c.name;
        EXPECT_EQ(lastReadCount(), c.values) << c.folder << c.name;
        EXPECT_EQ(page.ui().lineEdit_name->text(), QLatin1String(c.name));
        // Only the connections with seven values have the option. The page is never shown, so
        // isVisible() would be false for everything; isVisibleTo() asks whether the widget would
        // appear if the page did.
        EXPECT_EQ(page.ui().checkBox_disableWriteOrAckCondition->isVisibleTo(&page), c.values == 7) << c.folder;
        // Loading fills the fields without counting as an edit; Apply becomes available only after
        // a change.
        EXPECT_FALSE(page.ui().pushButton_apply->isEnabled());
        if (c.kind == 4) {
            EXPECT_EQ(page.ui().lineEdit_serverUrlEdit->text(), QStringLiteral("http://xmlda.local/Alpha"));
            EXPECT_FALSE(page.ui().lineEdit_progId->isVisibleTo(&page));
            page.ui().lineEdit_serverUrlEdit->setText(QStringLiteral("http://xmlda.local/Changed"));
        } else {
            EXPECT_EQ(page.ui().lineEdit_progId->text(), QStringLiteral("Vendor.%1.1").arg(QLatin1String(c.name)));
            // A cleared ProgId cannot be applied.
            page.ui().lineEdit_progId->clear();
            EXPECT_FALSE(page.ui().pushButton_apply->isEnabled()) << c.folder;
            page.ui().lineEdit_progId->setText(QStringLiteral("Vendor.Changed.1"));
        }
        // Above the largest Int32, 2147483647, but within UInt32, so a signed conversion anywhere
        // between the spin box, the call and the value read back would change the number.
        page.ui().spinBox_watchdogTime->setValue(4000000000u);
        ASSERT_TRUE(page.ui().pushButton_apply->isEnabled()) << c.folder;
        page.ui().pushButton_apply->click();
        ASSERT_TRUE(qvtest::settle(page));
        const QList<QList<Arg>> sent = calls(QStringLiteral("UpdateConfiguration")).mid(before);
        // Has to stop the test when it fails, since the lines below index into the list.
        ASSERT_EQ(sent.size(), 1) << c.folder;
        ASSERT_EQ(sent[0].size(), c.arguments) << c.folder << c.name;
        EXPECT_EQ(sent[0][0].value.toString(),
                  c.kind == 4 ? QStringLiteral("http://xmlda.local/Changed") : QStringLiteral("Vendor.Changed.1"));
        // XML-DA sends its URL and then the watchdog time, so the time is argument 1; for the COM
        // kinds it is argument 2. It is compared as a double because the value does not fit an
        // int, while a double holds it exactly.
        EXPECT_EQ(sent[0][c.kind == 4 ? 1 : 2].value.toDouble(), 4000000000.0);
        // Read back from the gateway.
        EXPECT_EQ(page.ui().spinBox_watchdogTime->value(), 4000000000u);
        EXPECT_FALSE(page.ui().pushButton_apply->isEnabled());
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// The buttons follow the status text, Connect and Disconnect call their methods,
// and the status follows the gateway live.
TEST_F(ConnectionsLive, ConnectDisconnectAndLiveStatus)
{
    QvelComServerWidget page(&app, nullptr);
    page.setServerKind(1);
    page.setNode(server("ComDaServers", "Beta"), 3, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(page));
    // The status is followed live only while the page is active, so the page is activated once its
    // node has loaded. ComKinds checks no status and does without this.
    page.setActive(true, false);
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_EQ(page.ui().lineEdit_serverStatus->text(), QStringLiteral("Disconnected"));
    EXPECT_TRUE(page.ui().pushButton_connect->isEnabled());
    EXPECT_FALSE(page.ui().pushButton_disconnect->isEnabled());
    page.ui().pushButton_connect->click();
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_EQ(calls(QStringLiteral("Connect")).size(), 1);
    EXPECT_EQ(page.ui().lineEdit_serverStatus->text(), QStringLiteral("Connected"));
    EXPECT_FALSE(page.ui().pushButton_connect->isEnabled());
    EXPECT_TRUE(page.ui().pushButton_disconnect->isEnabled());
    page.ui().pushButton_disconnect->click();
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_EQ(calls(QStringLiteral("Disconnect")).size(), 1);
    EXPECT_EQ(page.ui().lineEdit_serverStatus->text(), QStringLiteral("Disconnected"));

    // This change comes from the gateway and not from a click, so it reaches the page only as a
    // notification. The test therefore polls for the text instead of waiting for the page's own
    // steps.
    control("SetStatus", {"Beta", "Connecting"});
    waitFor([&] { return page.ui().lineEdit_serverStatus->text() == QLatin1String("Connecting"); });
    // Repeats the condition because the result of waitFor() is not used; after a timeout this line
    // reports the text that was actually there.
    EXPECT_EQ(page.ui().lineEdit_serverStatus->text(), QStringLiteral("Connecting"));
    EXPECT_TRUE(page.ui().pushButton_disconnect->isEnabled());
    control("SetStatus", {"Beta", ""});
    waitFor([&] { return page.ui().lineEdit_serverStatus->text().isEmpty(); });
    EXPECT_TRUE(page.ui().lineEdit_serverStatus->text().isEmpty());
    // An empty status is treated like Connecting and not like Disconnected: of the states tried
    // here, only the text "Disconnected" allows Connect.
    EXPECT_FALSE(page.ui().pushButton_connect->isEnabled());
    EXPECT_TRUE(page.ui().pushButton_disconnect->isEnabled());
    // Ends the live status and lets the page finish its steps before it goes out of scope.
    page.setActive(false, false);
    ASSERT_TRUE(qvtest::settle(page));
}

// The variants: values read and UpdateConfiguration arguments, in the gateway's order.
TEST_F(ConnectionsLive, UaVariants)
{
    struct Case
    {
        const char* folder;
        const char* name;
        // A plain connection reads 13 values and sends 9 arguments. The overrides add 5 to both
        // and reverse connect adds 3, so Beta in UaServersEx reads 13 + 5 + 3 = 21 and sends 9 + 5
        // + 3 = 17. Partial has the counts of a connection without overrides.
        int values;
        int arguments;
        bool overrides;
        bool reverse;
    } cases[] = {
        {"UaServers", "Alpha", 13, 9, false, false},  {"UaServers", "Beta", 18, 14, true, false},
        {"UaServersEx", "Alpha", 16, 12, false, true}, {"UaServersEx", "Beta", 21, 17, true, true},
        {"UaServersEx", "Partial", 16, 12, false, true},
    };
    QvelUaServerWidget page(&app, nullptr);
    for (const Case& c : cases) {
        const int before = calls(QStringLiteral("UpdateConfiguration")).size();
        page.setNode(server(c.folder, c.name), 3, namespaces(), 1);
        ASSERT_TRUE(qvtest::settle(page));
        // The same 25 paths are requested for every variant; which of them exist shows only in the
        // number of values read afterwards.
        EXPECT_EQ(lastPathCount(), 25);
        EXPECT_EQ(lastReadCount(), c.values) << c.folder << c.name;
        EXPECT_EQ(page.hasOverrides(), c.overrides) << c.folder << c.name;
        EXPECT_EQ(page.ui().groupBox_securityCheckOverrides->isVisibleTo(&page), c.overrides);
        EXPECT_EQ(page.hasReverseConnect(), c.reverse);
        // The check box belongs to the inside of the endpoint editor and is not part of the page's
        // own ui(), so it is looked up by its object name.
        EXPECT_EQ(page.ui().endpointSettingsWidget->findChild<QWidget*>(QStringLiteral("checkBox_ReverseConnect"))
                      ->isVisibleTo(&page),
                  c.reverse);
        EXPECT_EQ(page.ui().spinBox_maxOperations->text(), QStringLiteral("default"));
        // Four different values, numbered in the order of their arguments, so that two swapped
        // fields are noticed: connect timeout 1 is argument 4, watchdog time 2 is argument 5,
        // watchdog timeout 3 is argument 6 and service timeout 4 is argument 7.
        page.ui().spinBox_connectTimeout->setValue(1);
        page.ui().spinBox_watchdogTime->setValue(2);
        page.ui().spinBox_watchdogTimeout->setValue(3);
        page.ui().spinBox_serviceTimeout->setValue(4);
        if (c.reverse) {
            page.ui().endpointSettingsWidget->setReverseConnect(true);
            page.ui().endpointSettingsWidget->setClientEndpointUrl(QStringLiteral("opc.tcp://client:4841"));
        }
        ASSERT_TRUE(page.ui().pushButton_apply->isEnabled());
        page.ui().pushButton_apply->click();
        ASSERT_TRUE(qvtest::settle(page));
        const QList<QList<Arg>> sent = calls(QStringLiteral("UpdateConfiguration")).mid(before);
        ASSERT_EQ(sent.size(), 1);
        const QList<Arg>& args = sent[0];
        ASSERT_EQ(args.size(), c.arguments) << c.folder << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(args[4 + i].value.toInt(), i + 1) << c.name << " argument " << 4 + i;
        // The maximum number of operations, which the page shows as "default", goes out as 0.
        EXPECT_EQ(args[8].value.toInt(), 0);
        if (c.reverse) {
            // The reverse connect arguments come last. They start at 9 after the common arguments,
            // or at 14 when the five overrides at 9 to 13 come in between.
            const int first = c.overrides ? 14 : 9;
            EXPECT_EQ(args[first].type, 1);
            EXPECT_TRUE(args[first].value.toBool());
            EXPECT_EQ(args[first + 1].value.toString(), QStringLiteral("opc.tcp://client:4841"));
            EXPECT_EQ(args[first + 2].type, 15);
        }
        // The identity was not edited in any of the cases, so Apply must leave the user stored in
        // the gateway alone.
        EXPECT_TRUE(calls(QStringLiteral("UpdateSessionUser")).isEmpty());
        // Read back: the service timeout the fourth, the watchdog time the second.
        EXPECT_EQ(page.ui().spinBox_serviceTimeout->value(), 4u);
        EXPECT_EQ(page.ui().spinBox_watchdogTime->value(), 2u);
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// A watchdog time above the spin boxes' old limit and a policy code the editor
// does not know go back as they came.
TEST_F(ConnectionsLive, ValuesTheEditorCannotShowGoBackUnchanged)
{
    QvelUaServerWidget page(&app, nullptr);
    page.setNode(server("UaServers", "Alpha"), 3, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_EQ(page.ui().spinBox_watchdogTime->value(), 10000000u);
    // Only the URL is edited, which is enough to enable Apply; the other arguments must be what
    // was read before.
    page.ui().endpointSettingsWidget->setEndpointUrl(QStringLiteral("opc.tcp://alpha.local:4841"));
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    // value(0) gives an empty list when nothing was sent, so the size check below fails in an
    // orderly way instead of the access going out of range.
    const QList<Arg> args = calls(QStringLiteral("UpdateConfiguration")).value(0);
    ASSERT_EQ(args.size(), 9);
    EXPECT_EQ(args[0].value.toString(), QStringLiteral("opc.tcp://alpha.local:4841"));
    EXPECT_EQ(args[1].type, 6);
    EXPECT_EQ(args[1].value.toInt(), 7);
    EXPECT_EQ(args[5].value.toInt(), 10000000);
    // A policy the user picks goes out with its own code.
    page.ui().endpointSettingsWidget->setSecurityPolicy(
        QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256"));
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    // Second call, argument 1. Without a second call this would be 0, so the comparison also
    // proves that the call was made.
    EXPECT_EQ(calls(QStringLiteral("UpdateConfiguration")).value(1).value(1).value.toInt(), 3);
}

// Codes of 2^31 and above, which the gateway's unsigned properties can hold, go back
// with their 32 bits in the Int32 arguments, not as empty ones.
TEST_F(ConnectionsLive, CodesBeyondTheInt32RangeGoBackWithTheirBits)
{
    const struct
    {
        // The cases lie on both sides of the sign bit: 0x7FFFFFFF stays 2147483647, while
        // 0x80000000 becomes -2147483648, 0x80000003 becomes -2147483645 and 0xFFFFFFFF becomes
        // -1.
        quint32 policy;
        quint32 mode;
    } cases[] = {{0x80000003u, 0xFFFFFFFFu}, {0x7FFFFFFFu, 0x80000000u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        // The gateway's own UpdateConfiguration stores the codes as they come.
        MethodCallRequest request;
        request.objectId = server("UaServers", "Alpha");
        request.methodId = node(QStringLiteral("Gateway.UaServers.Alpha.UpdateConfiguration"));
        // Nine arguments, as for any connection without overrides and reverse connect: URL,
        // policy, mode, prefix code and five numbers.
        request.inputArguments.create(9);
        UaVariant v;
        v.setString(UaString("opc.tcp://alpha.local:4840"));
        // copyTo() makes a copy of its own, so the same variant can be filled again for the next
        // argument.
        v.copyTo(&request.inputArguments[0]);
        v.setUInt32(c.policy);
        v.copyTo(&request.inputArguments[1]);
        v.setUInt32(c.mode);
        v.copyTo(&request.inputArguments[2]);
        v.setInt32(0);
        v.copyTo(&request.inputArguments[3]);
        for (OpcUa_UInt32 i = 4; i < 9; ++i) {
            v.setUInt32(100);
            v.copyTo(&request.inputArguments[i]);
        }
        ServiceSettings settings;
        MethodCallResult result;
        ASSERT_TRUE(session->call(settings, request, result).isGood());
        // Counted after the test's own call, which runs over the same session and so appears in
        // the same log.
        const int before = calls(QStringLiteral("UpdateConfiguration")).size();

        QvelUaServerWidget page(&app, nullptr);
        page.setNode(server("UaServers", "Alpha"), 3, namespaces(), 1);
        ASSERT_TRUE(qvtest::settle(page));
        // Differs from the 100 stored above; without a change Apply would stay disabled and the
        // codes would never be sent back.
        page.ui().spinBox_connectTimeout->setValue(200);
        page.ui().pushButton_apply->click();
        ASSERT_TRUE(qvtest::settle(page));
        const QList<QList<Arg>> sent = calls(QStringLiteral("UpdateConfiguration")).mid(before);
        ASSERT_EQ(sent.size(), 1);
        ASSERT_EQ(sent[0].size(), 9);
        EXPECT_EQ(sent[0][1].type, 6);
        // The expected number is the code's bits read as a signed value, for example -2147483645
        // for 0x80000003. An empty argument or one clamped to the range would not match.
        EXPECT_EQ(sent[0][1].value.toDouble(), double(OpcUa_Int32(c.policy)));
        EXPECT_EQ(sent[0][2].type, 6);
        EXPECT_EQ(sent[0][2].value.toDouble(), double(OpcUa_Int32(c.mode)));
    }
}

// The identity: UpdateSessionUser only after a change, the questions before a
// password leaves, and none over an encrypted session.
TEST_F(ConnectionsLive, SessionUser)
{
    QvelUaServerWidget page(&app, nullptr);
    page.setNode(server("UaServers", "Beta"), 3, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(page));
    QvelEndpointSettingsWidget* editor = page.ui().endpointSettingsWidget;
    // Changing the kind of identity already counts as a change, even before a name is entered.
    editor->setUserTokenType(OpcUa_UserTokenType_UserName);
    EXPECT_TRUE(page.authenticationChanged());
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_EQ(prompts, QStringList("No Username specified"));
    // The identity is checked before anything is sent, so a missing name holds back the
    // configuration as well and the gateway is not left half updated.
    EXPECT_TRUE(calls(QStringLiteral("UpdateConfiguration")).isEmpty());

    prompts.clear();
    editor->setUserName(QStringLiteral("operator"));
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    // No password: asked first; No sends nothing.
    EXPECT_EQ(prompts, QStringList("Empty Password"));
    // With a password present the empty password question no longer applies, and the next check,
    // the one for an unencrypted session, gets its turn.
    editor->setPassword(QStringLiteral("secret"));
    prompts.clear();
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_EQ(prompts, QStringList("Password Not Encrypted"));
    EXPECT_TRUE(calls(QStringLiteral("UpdateConfiguration")).isEmpty());
    EXPECT_TRUE(calls(QStringLiteral("UpdateSessionUser")).isEmpty());
    answer = QMessageBox::Yes;
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    ASSERT_EQ(calls(QStringLiteral("UpdateSessionUser")).size(), 1);
    const QList<Arg> user = calls(QStringLiteral("UpdateSessionUser"))[0];
    // 1 is the user name token, the same code that UnchangedIdentityWithoutNameIsNotChecked stores
    // and reads back as OpcUa_UserTokenType_UserName.
    EXPECT_EQ(user[0].value.toInt(), 1);
    EXPECT_EQ(user[1].value.toString(), QStringLiteral("operator"));
    EXPECT_EQ(user[2].value.toString(), QStringLiteral("secret"));
    EXPECT_EQ(calls(QStringLiteral("UpdateConfiguration")).size(), 1);
    // Read back: the name, never a password.
    EXPECT_EQ(editor->userName(), QStringLiteral("operator"));
    EXPECT_TRUE(editor->password().isEmpty());
    // The values read back become the new reference for changes. If the sent password still
    // counted as an edit, the next Apply would ask and send the identity again.
    EXPECT_FALSE(page.authenticationChanged());

    // Unchanged identity: UpdateConfiguration only, without questions.
    prompts.clear();
    editor->setEndpointUrl(QStringLiteral("opc.tcp://beta.local:4842"));
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(calls(QStringLiteral("UpdateConfiguration")).size(), 2);
    EXPECT_EQ(calls(QStringLiteral("UpdateSessionUser")).size(), 1);

    // Over SignAndEncrypt the password goes without the question.
    connectSession(true);
    // Back to No, so that an unexpected question would not only be listed but also stop the call
    // checked below.
    answer = QMessageBox::No;
    // Loads the connection again through the new session. The page and its editor stay the same
    // objects, so the editor pointer remains valid.
    page.setNode(server("UaServers", "Beta"), 3, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(page));
    editor->setUserName(QStringLiteral("other"));
    editor->setPassword(QStringLiteral("secret2"));
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('\n').toStdString();
    // One and not two: the call made over the plain session is logged under the other session
    // name.
    ASSERT_EQ(calls(QStringLiteral("UpdateSessionUser")).size(), 1);
    EXPECT_EQ(calls(QStringLiteral("UpdateSessionUser"))[0][1].value.toString(), QStringLiteral("other"));
}

// A user name identity read with an empty name, left as it is: Apply goes ahead with
// UpdateConfiguration alone.
TEST_F(ConnectionsLive, UnchangedIdentityWithoutNameIsNotChecked)
{
    MethodCallRequest request;
    request.objectId = server("UaServers", "Alpha");
    request.methodId = node(QStringLiteral("Gateway.UaServers.Alpha.UpdateSessionUser"));
    // Only the first argument is filled in below. Name and password stay empty variants, which
    // gives the stored identity its empty name.
    request.inputArguments.create(3);
    UaVariant token;
    token.setInt32(1);
    token.copyTo(&request.inputArguments[0]);
    ServiceSettings settings;
    MethodCallResult result;
    ASSERT_TRUE(session->call(settings, request, result).isGood());
    QvelUaServerWidget page(&app, nullptr);
    page.setNode(server("UaServers", "Alpha"), 3, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(page));
    ASSERT_EQ(page.ui().endpointSettingsWidget->userTokenType(), OpcUa_UserTokenType_UserName);
    EXPECT_TRUE(page.ui().endpointSettingsWidget->userName().isEmpty());
    // An edit outside the identity. The same empty name stops Apply in SessionUser, where the
    // identity itself was changed.
    page.ui().spinBox_connectTimeout->setValue(5);
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('\n').toStdString();
    EXPECT_EQ(calls(QStringLiteral("UpdateConfiguration")).size(), 1);
    EXPECT_EQ(calls(QStringLiteral("UpdateSessionUser")).size(), 1); // the test's own
}

// Turning an override on asks first.
TEST_F(ConnectionsLive, OverrideTurnedOnAsksFirst)
{
    QvelUaServerWidget page(&app, nullptr);
    page.setNode(server("UaServers", "Beta"), 3, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(page));
    page.ui().checkBox_disableCertificateHostNameCheck->setChecked(true);
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_EQ(prompts, QStringList("Security Check Overrides"));
    // A refused question holds back the whole call, but the box stays ticked, so the second click
    // below asks again without a new edit.
    EXPECT_TRUE(calls(QStringLiteral("UpdateConfiguration")).isEmpty());
    answer = QMessageBox::Yes;
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    const QList<Arg> args = calls(QStringLiteral("UpdateConfiguration")).value(0);
    ASSERT_EQ(args.size(), 14);
    // The overrides are arguments 9 to 13 and the host name check is 11. Argument 9 is checked as
    // well, to show that the other boxes do not follow along.
    EXPECT_TRUE(args[11].value.toBool());
    EXPECT_FALSE(args[9].value.toBool());
    EXPECT_TRUE(page.ui().checkBox_disableCertificateHostNameCheck->isChecked());
    // Already on: no question.
    prompts.clear();
    page.ui().spinBox_connectTimeout->setValue(7);
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(calls(QStringLiteral("UpdateConfiguration")).size(), 2);
}

// A server added with the prefix "Name" shows "Name" and sends its code back.
TEST_F(ConnectionsLive, PrefixRoundTrip)
{
    QvelUaServersWidget list(&app, nullptr);
    list.setNode(node(QStringLiteral("Devices.Gateway.UaServers")), 0, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(list));
    QvelDiscoverySetting setting;
    setting.displayName = QStringLiteral("Named");
    setting.setServerUrl(QStringLiteral("opc.tcp://named.local:4840"));
    // The second argument is the code of the prefix, the same 1 that the page has to send back at
    // the end.
    list.sltAddServer(setting, 1);
    ASSERT_TRUE(qvtest::settle(list));
    // The added server is expected in the third row, behind two that the gateway already has.
    const QTreeWidgetItem* row = list.ui().treeWidget_configuredServers->topLevelItem(2);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->text(0), QStringLiteral("Named"));
    QvelUaServerWidget page(&app, nullptr);
    // The row carries the NodeId of its connection, so the test does not have to know which id the
    // gateway gave the new server.
    page.setNode(row->data(0, Qt::UserRole).value<UaNodeId>(), 3, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_EQ(page.ui().comboBox_nsPrefix->currentText(), QStringLiteral("Name"));
    page.ui().spinBox_connectTimeout->setValue(9);
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    // Argument 3 is the prefix code. The page shows it as text, so this checks the way from code
    // to text and back.
    EXPECT_EQ(calls(QStringLiteral("UpdateConfiguration")).value(0).value(3).value.toInt(), 1);
}

// Failures are logged with their indexes.
TEST_F(ConnectionsLive, FailuresLogTheirIndexes)
{
    QvelUaServerWidget page(&app, nullptr);
    page.setNode(server("UaServers", "Beta"), 3, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(page));
    // 6 is the index of the argument the gateway is to reject; the page must take it from the
    // call's result and name it in its log line.
    control("Fail", {"UpdateConfiguration"}, 6);
    page.ui().spinBox_connectTimeout->setValue(8);
    page.ui().pushButton_apply->click();
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_EQ(errors(QStringLiteral("Call UpdateConfiguration on NodeId NS1|String|Gateway.UaServers.Beta failed "
                                    "with status code BadInvalidArgument for input argument 6"))
                  .size(),
              1)
        << errors().join('\n').toStdString();
    // Without the DI namespace every path fails; the first required ones are logged by index.
    QStringList table = namespaces();
    // The entry is replaced and not removed, so the indexes of the other namespaces stay as they
    // are and only the DI lookup fails.
    table[table.indexOf(QStringLiteral(QVEL_DI_URI))] = QStringLiteral("urn:elsewhere");
    QvelComServerWidget com(&app, nullptr);
    // This kind has nine paths, as in ComKinds, hence the indexes 0 to 8 below. With one digit
    // each, the text for one path cannot also match that of another.
    com.setServerKind(3);
    com.setNode(server("ComHdaServers", "Alpha"), 3, table, 1);
    ASSERT_TRUE(qvtest::settle(com));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(errors(QStringLiteral("for BrowsePath %1").arg(i)).size(), 1) << i;
}

} // namespace
