// The pages of the diagnostics view against a test-server instance of its own that
// offers every security policy and announces one discovery URL whose host does not
// resolve: server information, discovery results with the certificate actions
// (openssl as the oracle), and the session and subscription lists with a second
// client's session.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <gtest/gtest.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/waitfor.h>

#include <cstdio>
#include <memory>

#include <clientsdk/uasession.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <quenvale/qvelicon.h>
#include <quenvale/qvelprompt.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uavariant.h>

#include "connectionsupport.h"
#include "diagnosticview.h"
#include "qvelserverdiagnosticplugin.h"
#include "qvtest/stackbench.h"

using namespace UaClientSdk;

namespace {

using qvtest::DiagnosticView;
using qvtest::LiveApplication;
using qvtest::waitFor;

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

QString url()
{
    return QString::fromStdString(qvtest::peerUrl("QV_PEER_DIAGPAGES_URL_FILE"));
}

QString serviceLog()
{
    return QString::fromLocal8Bit(qgetenv("QV_DIAGPAGES_SERVICE_LOG"));
}

QTreeWidgetItem* findRow(QTreeWidgetItem* parent, const QString& text, bool prefix)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (prefix ? child->text(0).startsWith(text) : child->text(0) == text)
            return child;
        if (QTreeWidgetItem* found = findRow(child, text, prefix))
            return found;
    }
    return nullptr;
}

// The first row of the tree with that text in column 0, depth first.
QTreeWidgetItem* findRow(QTreeWidget* tree, const QString& text, bool prefix = false)
{
    return findRow(tree->invisibleRootItem(), text, prefix);
}

QStringList topTexts(QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// The top-level names without the element count that arrays append.
QStringList topNames(QTreeWidget* tree)
{
    QStringList names = topTexts(tree);
    static const QRegularExpression count(QStringLiteral("\\[\\d+\\]$"));
    for (QString& name : names)
        name.remove(count);
    return names;
}

QString sha1Fingerprint(const QStringList& arguments)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(10000) || openssl.exitCode() != 0)
        return QString();
    return QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
}

// The node ids of one request's list field (nodesToRead, itemsToCreate, browsePaths).
QStringList requestNodes(const QJsonObject& line, const char* list)
{
    QStringList nodes;
    for (const QJsonValue& v : line.value("fields").toObject().value(QLatin1String(list)).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.contains("itemToMonitor"))
            nodes << o.value("itemToMonitor").toObject().value("nodeId").toString();
        else if (o.contains("startingNode"))
            nodes << o.value("startingNode").toString();
        else
            nodes << o.value("nodeId").toString();
    }
    return nodes;
}

class ServerDiagnosticPages : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(UaPlatformSetup::init(), 0);
        // The saved folder goes into settings of a profile of this run.
        qputenv("XDG_CONFIG_HOME", profile().path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("quenvale-test"));
        QCoreApplication::setApplicationName(QStringLiteral("diagpages"));
    }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    static QTemporaryDir& profile()
    {
        static QTemporaryDir dir;
        return dir;
    }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Diagnostics"));
        app.insertTimeouts(5000);
        plugin.initialize(&app);
    }
    void TearDown() override
    {
        view.reset();
        EXPECT_TRUE(qvtest::stepsEnded());
        QvelPrompt::setFileScript(QvelPrompt::FileScript());
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
        plugin.cleanup();
    }
    QString own(const char* name) const
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    }
    void connectAs(const QString& name)
    {
        SessionConnectInfo info;
        info.SessionName = name.toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(url().toUtf8().constData(), info, security, nullptr).isGood());
    }
    void connectAndShow(const QString& name)
    {
        ASSERT_NO_FATAL_FAILURE(connectAs(name));
        ASSERT_NO_FATAL_FAILURE(show());
    }
    void show()
    {
        view.reset(new DiagnosticView(&app));
        ASSERT_TRUE(qvtest::settle(*view));
        ASSERT_NE(view->diagnosticSubscription.object, nullptr);
    }
    QList<QJsonObject> lines(const QString& session, const char* service)
    {
        return qvtest::serviceLines(serviceLog(), session, QLatin1String(service));
    }
    // Requests of the service whose list holds exactly these nodes, in order.
    int requestsFor(const QString& session, const char* service, const char* list, const QStringList& nodes)
    {
        int n = 0;
        for (const QJsonObject& line : lines(session, service))
            n += requestNodes(line, list) == nodes ? 1 : 0;
        return n;
    }
    // One value read through the view's session (which its ReadCount counts); empty
    // when the read failed.
    QString readValue(OpcUa_UInt32 id)
    {
        ServiceSettings service;
        UaReadValueIds nodes;
        nodes.create(1);
        UaNodeId(id, 0).copyTo(&nodes[0].NodeId);
        nodes[0].AttributeId = OpcUa_Attributes_Value;
        UaDataValues values;
        UaDiagnosticInfos diagnostics;
        if (!app.live.read(service, 0, OpcUa_TimestampsToReturn_Neither, nodes, values, diagnostics).isGood() ||
            values.length() != 1)
            return QString();
        return QString::fromUtf8(UaVariant(values[0].Value).toString().toUtf8());
    }
    void readSomething() { readValue(OpcUaId_Server_ServerStatus_CurrentTime); }
    // The sessions the server lists now: its session objects below the summary.
    int serverSessions()
    {
        ServiceSettings service;
        BrowseRequestSettings browse;
        UaByteString point;
        UaReferenceDescriptions references;
        if (!app.live.browse(service, UaNodeId(OpcUaId_Server_ServerDiagnostics_SessionsDiagnosticsSummary, 0), browse,
                             point, references)
                 .isGood())
            return -1;
        int objects = 0;
        for (OpcUa_UInt32 i = 0; i < references.length(); ++i)
            objects += references[i].NodeClass == OpcUa_NodeClass_Object ? 1 : 0;
        return objects;
    }
    int readCount(QTreeWidget* tree)
    {
        // A service counter: "Total <n> / Error <m>".
        QTreeWidgetItem* row = findRow(tree, QStringLiteral("ReadCount"));
        return row ? row->text(1).section(QLatin1Char(' '), 1, 1).toInt() : -1;
    }

    LiveApplication app;
    QvelServerDiagnosticPlugin plugin;
    std::unique_ptr<DiagnosticView> view;
};

TEST_F(ServerDiagnosticPages, ServerInformation)
{
    const QString session = own("diagpages-info");
    ASSERT_NO_FATAL_FAILURE(connectAndShow(session));

    // Build Info as the server says it, read here on its own.
    const QString productName = readValue(OpcUaId_Server_ServerStatus_BuildInfo_ProductName);
    QTreeWidget* buildInfo = view->part("treeWidget_buildInfo");
    EXPECT_EQ(topTexts(buildInfo), QStringList({"ProductUri", "ManufacturerName", "ProductName", "SoftwareVersion",
                                                "BuildNumber", "BuildDate"}));
    ASSERT_NE(findRow(buildInfo, "ProductName"), nullptr);
    EXPECT_EQ(findRow(buildInfo, "ProductName")->text(1), productName);
    EXPECT_EQ(productName, QStringLiteral("quenvale test server"));

    QTreeWidget* status = view->part("treeWidget_serverStatus");
    EXPECT_EQ(topTexts(status), QStringList({"StartTime", "CurrentTime", "State", "BuildInfo", "SecondsTillShutdown",
                                             "ShutdownReason"}));
    QTreeWidgetItem* state = findRow(status, "State");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->text(1), QStringLiteral("Running"));
    EXPECT_EQ(findRow(status, "BuildInfo")->childCount(), 6);
    EXPECT_EQ(findRow(status, "BuildInfo")->child(2)->text(1), productName);
    // Live: the time moves, the state keeps its name. The test server renews its
    // CurrentTime once a second (its minimum sampling interval), so the row's next
    // value comes within a second and one publishing interval; the rest is slack
    // for a loaded machine.
    QTreeWidgetItem* now = findRow(status, "CurrentTime");
    const QString first = now->text(1);
    EXPECT_FALSE(first.isEmpty());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(waitFor([&] { return now->text(1) != first; }, 2000)) << first.toStdString();
    std::fprintf(stderr, "CurrentTime changed after %lld ms\n", static_cast<long long>(clock.elapsed()));
    EXPECT_EQ(state->text(1), QStringLiteral("Running"));

    QTreeWidget* summary = view->part("treeWidget_serverDiagnostics");
    EXPECT_EQ(summary->topLevelItemCount(), 12);
    EXPECT_GE(findRow(summary, "CurrentSessionCount")->text(1).toInt(), 1);

    QTreeWidget* redundancy = view->part("treeWidget_serverRedundancy");
    EXPECT_EQ(topNames(redundancy),
              QStringList({"RedundancySupport", "CurrentServerId", "RedundantServerArray", "ServerUriArray"}));
    EXPECT_EQ(findRow(redundancy, "RedundancySupport")->text(1), QStringLiteral("None"));

    QTreeWidget* capabilities = view->part("treeWidget_serverCapabilities");
    QTreeWidgetItem* rules = findRow(capabilities, "ModellingRules[", true);
    ASSERT_NE(rules, nullptr);
    EXPECT_GT(rules->childCount(), 0);
    EXPECT_EQ(rules->text(0), QStringLiteral("ModellingRules[%1]").arg(rules->childCount()));
    // Each rule by its name, its naming rule by the enumeration's name.
    QStringList ruleNames;
    for (int i = 0; i < rules->childCount(); ++i) {
        QTreeWidgetItem* rule = rules->child(i);
        EXPECT_EQ(rule->text(0), QStringLiteral("[%1]").arg(i));
        ruleNames << rule->text(1);
        ASSERT_EQ(rule->childCount(), 1);
        EXPECT_EQ(rule->child(0)->text(0), QStringLiteral("NamingRule"));
        EXPECT_TRUE(QStringList({"Mandatory", "Optional", "Constraint"}).contains(rule->child(0)->text(1)))
            << rule->child(0)->text(1).toStdString();
    }
    EXPECT_TRUE(ruleNames.contains(QStringLiteral("Mandatory")));
    QTreeWidgetItem* limits = findRow(capabilities, "OperationLimits");
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->childCount(), 12);
    EXPECT_NE(findRow(capabilities, "AggregateFunctions[", true), nullptr);
    EXPECT_NE(findRow(capabilities, "RoleSet[", true), nullptr);
    EXPECT_EQ(topTexts(capabilities).size(), 14);

    // A row the server lacks says why.
    for (QTreeWidget* tree : {buildInfo, status, summary, redundancy, capabilities}) {
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it) {
            if ((*it)->text(1) == QLatin1String("N/A")) {
                EXPECT_FALSE((*it)->toolTip(1).isEmpty()) << (*it)->text(0).toStdString();
            }
        }
    }

    // One Read per page, one CreateMonitoredItems for each live page.
    const QStringList statusNodes = {"ns=0;i=2257", "ns=0;i=2258", "ns=0;i=2259", "ns=0;i=2262",
                                     "ns=0;i=2263", "ns=0;i=2261", "ns=0;i=2264", "ns=0;i=2265",
                                     "ns=0;i=2266", "ns=0;i=2992", "ns=0;i=2993"};
    EXPECT_EQ(requestsFor(session, "ReadRequest", "nodesToRead", statusNodes), 1);
    EXPECT_EQ(requestsFor(session, "CreateMonitoredItemsRequest", "itemsToCreate", statusNodes), 1);
    EXPECT_EQ(requestsFor(session, "ReadRequest", "nodesToRead", statusNodes.mid(3, 6)), 1);
    int summaryMonitored = 0;
    for (const QJsonObject& line : lines(session, "CreateMonitoredItemsRequest")) {
        const QStringList items = requestNodes(line, "itemsToCreate");
        summaryMonitored += items.size() == 12 && items[0] == QLatin1String("ns=0;i=2276") ? 1 : 0;
    }
    EXPECT_EQ(summaryMonitored, 1);
}

TEST_F(ServerDiagnosticPages, DiscoveryResultsAndCertificates)
{
    ASSERT_NO_FATAL_FAILURE(connectAndShow(own("diagpages-discovery")));
    QTreeWidget* discovery = view->part("treeWidget_discovery");
    // The discovery services answer on the view's worker.
    qvtest::waitFor([&] { return discovery->topLevelItemCount() > 0; });
    ASSERT_EQ(discovery->topLevelItemCount(), 2) << topTexts(discovery).join(" | ").toStdString();
    QTreeWidgetItem* application = discovery->topLevelItem(0);
    QTreeWidgetItem* unresolvable = discovery->topLevelItem(1);
    EXPECT_TRUE(application->text(0).endsWith(QLatin1String(" (opc.tcp)"))) << application->text(0).toStdString();
    EXPECT_EQ(application->data(0, Qt::UserRole).toString(), url());
    EXPECT_EQ(application->data(0, QvelServerDiagnosticWidget::discoveryKindRole).toInt(), 0);
    EXPECT_EQ(application->icon(0).cacheKey(), qvelIcon(":/brimlet/images/server.png").cacheKey());
    EXPECT_TRUE(unresolvable->data(0, Qt::UserRole).toString().startsWith(QLatin1String("opc.tcp://no-such-host.invalid:")));

    const auto endpointRow = [](QTreeWidgetItem* parent, const QString& text) -> QTreeWidgetItem* {
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i)->text(0) == text)
                return parent->child(i);
        }
        return nullptr;
    };
    QTreeWidgetItem* none = endpointRow(application, "None - None (uatcp-uasc-uabinary)");
    QTreeWidgetItem* basic256 = endpointRow(application, "Basic256 - Sign & Encrypt (uatcp-uasc-uabinary)");
    ASSERT_NE(none, nullptr);
    ASSERT_NE(basic256, nullptr);
    EXPECT_EQ(none->icon(0).cacheKey(), qvelIcon(":/brimlet/images/unencrypted.png").cacheKey());
    EXPECT_EQ(basic256->icon(0).cacheKey(), qvelIcon(":/brimlet/images/encrypted_deprecated.png").cacheKey());
    EXPECT_FALSE(basic256->icon(0).isNull());
    EXPECT_NE(endpointRow(application, "Basic256Sha256 - Sign (uatcp-uasc-uabinary)"), nullptr);
    EXPECT_EQ(basic256->data(0, QvelServerDiagnosticWidget::discoveryKindRole).toInt(), 1);
    EXPECT_EQ(basic256->data(0, Qt::UserRole).toString(), url());

    // The host nobody resolves: its endpoints through the session's host, said once.
    EXPECT_EQ(unresolvable->childCount(), application->childCount());
    int replaced = 0;
    for (const auto& entry : app.log()) {
        if (entry.message == QLatin1String("Replaced host 'no-such-host.invalid' with '127.0.0.1' for calling GetEndpoints")) {
            ++replaced;
            EXPECT_EQ(entry.level, 30);
            EXPECT_EQ(entry.source, QStringLiteral("ServerDiagnostic Plugin"));
        }
    }
    EXPECT_EQ(replaced, 1);

    // The application's own description, then an endpoint against it: FindServers
    // named one discovery URL more than the endpoint's server description.
    QTreeWidget* details = view->part("treeWidget_discoveryDetails");
    discovery->setCurrentItem(application);
    ASSERT_TRUE(qvtest::settle(*view));
    EXPECT_EQ(topTexts(details).value(0), QStringLiteral("ApplicationUri"));
    ASSERT_NE(findRow(details, "DiscoveryUrls[2]"), nullptr);
    EXPECT_NE(findRow(details, "DiscoveryUrls[2]")->foreground(1).color(), QColor(QStringLiteral("darkorange")));
    discovery->setCurrentItem(basic256);
    ASSERT_TRUE(qvtest::settle(*view));
    QTreeWidgetItem* server = findRow(details, "Server");
    ASSERT_NE(server, nullptr);
    ASSERT_NE(findRow(server, QStringLiteral("DiscoveryUrls["), true), nullptr);
    EXPECT_NE(findRow(server, "ApplicationUri", false)->foreground(1).color(), QColor(QStringLiteral("darkorange")));

    // Save writes the certificate the server presents.
    QTreeWidgetItem* certificate = findRow(details, "ServerCertificate", true);
    ASSERT_NE(certificate, nullptr);
    details->setCurrentItem(certificate);
    ASSERT_TRUE(qvtest::settle(*view));
    QTemporaryDir out;
    const QString saved = out.filePath(QStringLiteral("server.der"));
    QvelFileRequest asked;
    QvelPrompt::setFileScript([&](const QvelFileRequest& request) {
        asked = request;
        return saved;
    });
    view->sltSaveCert();
    EXPECT_EQ(asked.caption, QStringLiteral("Save Certificate"));
    EXPECT_EQ(asked.filter, QStringLiteral("DER Files (*.der)"));
    const QString pem = QString::fromLocal8Bit(qgetenv("QV_TESTPKI_DIR")) + QStringLiteral("/server/server.pem");
    const QString expected = sha1Fingerprint({"x509", "-in", pem, "-noout", "-fingerprint", "-sha1"});
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(sha1Fingerprint({"x509", "-inform", "der", "-in", saved, "-noout", "-fingerprint", "-sha1"}), expected);
    EXPECT_EQ(QSettings().value(QStringLiteral("ServerDiagnosticDocument/LastSavePath")).toString(), out.path());
    // The next dialog starts there.
    view->sltSaveCert();
    EXPECT_EQ(asked.directory, out.path());

    // A link planted at the chosen name is replaced, its target left as it was.
    const QString victim = out.filePath(QStringLiteral("victim.txt"));
    {
        QFile target(victim);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("precious\n");
    }
    const QString linked = out.filePath(QStringLiteral("linked.der"));
    ASSERT_TRUE(QFile::link(victim, linked));
    QvelPrompt::setFileScript([&](const QvelFileRequest&) { return linked; });
    view->sltSaveCert();
    QFile target(victim);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("precious\n"));
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(sha1Fingerprint({"x509", "-inform", "der", "-in", linked, "-noout", "-fingerprint", "-sha1"}), expected);

    // A save that cannot write says so, naming the file.
    const QString nowhere = out.filePath(QStringLiteral("missing/server.der"));
    QvelPrompt::setFileScript([&](const QvelFileRequest&) { return nowhere; });
    const int logged = app.log().size();
    view->sltSaveCert();
    ASSERT_EQ(app.log().size(), logged + 1);
    EXPECT_EQ(app.log().last().level, 100);
    EXPECT_TRUE(app.log().last().message.contains(nowhere)) << app.log().last().message.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));

    // Show hands the desktop a file of the same bytes in the view's own folder,
    // which goes with the view.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    view->sltShowCert();
    ASSERT_EQ(catcher.urls.size(), 1);
    ASSERT_TRUE(catcher.urls[0].isLocalFile());
    const QString shown = catcher.urls[0].toLocalFile();
    EXPECT_TRUE(shown.startsWith(view->temporaryFolder() + QLatin1Char('/'))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QLatin1String(".der")));
    QFile a(shown), b(saved);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    a.close();

    // A row that is not the certificate, or a certificate of no bytes, does nothing.
    details->setCurrentItem(findRow(details, "EndpointUrl"));
    ASSERT_TRUE(qvtest::settle(*view));
    view->sltShowCert();
    certificate->setData(0, Qt::UserRole, QVariant::fromValue(UaByteString()));
    details->setCurrentItem(certificate);
    ASSERT_TRUE(qvtest::settle(*view));
    view->sltShowCert();
    EXPECT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(QDir(view->temporaryFolder()).entryList(QDir::Files).size(), 1);

    view.reset();
    EXPECT_FALSE(QFile::exists(shown));
}

// A server that announces many discovery URLs nobody answers on: the view opens and
// the window serves its events (no gap over 500 ms) while the endpoints are asked
// for, and only a bounded number of URLs is asked, with a warning saying so.
TEST_F(ServerDiagnosticPages, ManySilentDiscoveryUrlsKeepTheWindowResponsive)
{
    qvbench::TestServer server({"--silent-discovery-urls", "40"});
    app.settings.insert(QStringLiteral("General.CallTimeout"), 300);
    SessionConnectInfo info;
    info.SessionName = own("diagpages-silent").toUtf8().constData();
    SessionSecurityInfo security;
    ASSERT_TRUE(app.live.connect(server.url().c_str(), info, security, nullptr).isGood());

    // The window's own gaps: time the GUI thread waited for a processor is the machine's.
    qvtest::EventLoopProbe probe;
    view.reset(new DiagnosticView(&app));
    QTreeWidget* discovery = view->part("treeWidget_discovery");
    EXPECT_TRUE(waitFor([&] { return discovery->topLevelItemCount() > 0; }, 60000));
    probe.finish();
    const qint64 gap = probe.longest();
    EXPECT_LT(gap, 500) << "longest event-loop gap in ms";
    RecordProperty("longestGapMs", int(gap));
    EXPECT_EQ(discovery->topLevelItemCount(), 16) << topTexts(discovery).join(" | ").toStdString();
    int warned = 0;
    for (const auto& entry : app.log())
        warned += entry.message == QLatin1String("The server announces 41 discovery URLs: GetEndpoints is called on "
                                                 "the first 16 only")
                      ? 1
                      : 0;
    EXPECT_EQ(warned, 1);
    view.reset();
    EXPECT_TRUE(qvtest::stepsEnded());
    ServiceSettings settings;
    app.live.disconnect(settings, OpcUa_True);
}

TEST_F(ServerDiagnosticPages, SessionsAndSubscriptionsWithASecondClient)
{
    const QString session = own("diagpages-sessions");
    QProcess second;
    second.setProgram(QStringLiteral(QV_NODE_EXECUTABLE));
    second.setArguments({QStringLiteral(QV_SESSION_CLIENT_SCRIPT), url(), own("diagpages-second")});
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    QByteArray said;
    ASSERT_TRUE(waitFor([&] {
        said += second.readAllStandardOutput();
        return said.contains("SESSION") || second.state() == QProcess::NotRunning;
    }, 30000));
    ASSERT_EQ(second.state(), QProcess::Running) << second.readAllStandardError().toStdString();
    ASSERT_NO_FATAL_FAILURE(connectAs(session));
    // The server's list may still hold a session of another test of this server (the
    // program's, which the program test ends without a Quit): the view shows every one.
    const int listed = serverSessions();
    ASSERT_GE(listed, 2);
    ASSERT_NO_FATAL_FAILURE(show());

    QTreeWidget* sessions = view->part("treeWidget_sessions");
    ASSERT_EQ(sessions->topLevelItemCount(), listed) << topTexts(sessions).join(" | ").toStdString();
    EXPECT_TRUE(topTexts(sessions).contains(QStringLiteral("ClientSession1")))
        << topTexts(sessions).join(" | ").toStdString();
    QTreeWidgetItem* current = nullptr;
    for (int i = 0; i < sessions->topLevelItemCount(); ++i) {
        if (sessions->topLevelItem(i)->text(0).endsWith(QLatin1String(" (Current session)"))) {
            EXPECT_EQ(current, nullptr);
            current = sessions->topLevelItem(i);
        }
    }
    ASSERT_NE(current, nullptr);
    const QString currentText = current->text(0);
    EXPECT_TRUE(currentText.startsWith(session)) << currentText.toStdString();

    // Its details: 43 and 9 fields in order, each tree resolved, read and monitored once.
    const QList<QJsonObject> before = lines(session, "TranslateBrowsePathsToNodeIdsRequest");
    sessions->setCurrentItem(current);
    ASSERT_TRUE(qvtest::settle(*view));
    QTreeWidget* diagnostics = view->part("treeWidget_sessionDiagnostics");
    QTreeWidget* security = view->part("treeWidget_sessionSecurityDiagnostics");
    const QStringList fields = topNames(diagnostics);
    ASSERT_EQ(fields.size(), 43);
    EXPECT_EQ(fields.mid(0, 9), QStringList({"SessionId", "SessionName", "ClientDescription", "ServerUri", "EndpointUrl",
                                             "LocaleIds", "MaxResponseMessageSize", "ActualSessionTimeout",
                                             "ClientConnectionTime"}));
    EXPECT_EQ(fields.last(), QStringLiteral("UnregisterNodesCount"));
    EXPECT_EQ(topTexts(security),
              QStringList({"SessionId", "ClientUserIdOfSession", "ClientUserIdHistory", "AuthenticationMechanism",
                           "Encoding", "TransportProtocol", "SecurityMode", "SecurityPolicyUri", "ClientCertificate"}));
    EXPECT_EQ(findRow(diagnostics, "SessionName")->text(1), session);
    EXPECT_GT(findRow(diagnostics, "ClientDescription")->childCount(), 0);
    EXPECT_TRUE(diagnostics->isEnabled());
    EXPECT_EQ(view->sessionDiagnosticsItemIds.size(), 43);
    EXPECT_EQ(view->sessionSecurityItemIds.size(), 9);
    // A rebuild of the subscription list may come in between, with one path per session.
    QList<int> translated;
    for (const QJsonObject& line : lines(session, "TranslateBrowsePathsToNodeIdsRequest").mid(before.size())) {
        const int paths = line.value("fields").toObject().value("browsePaths").toArray().size();
        if (paths > 1)
            translated << paths;
    }
    EXPECT_EQ(translated, QList<int>({43, 9}));

    // ReadCount follows reads live.
    ASSERT_TRUE(waitFor([&] { return readCount(diagnostics) > 0; }, 2000));
    const int reads = readCount(diagnostics);
    for (int i = 0; i < 3; ++i)
        readSomething();
    EXPECT_TRUE(waitFor([&] { return readCount(diagnostics) >= reads + 3; }, 2000)) << readCount(diagnostics);

    // The subscriptions: the view's own below the current session.
    QTreeWidget* subscriptions = view->part("treeWidget_subscriptions");
    QTreeWidgetItem* mine = nullptr;
    for (int i = 0; i < subscriptions->topLevelItemCount(); ++i) {
        QTreeWidgetItem* s = subscriptions->topLevelItem(i);
        if (!s->text(0).endsWith(QLatin1String(" (Current session)")))
            continue;
        for (int k = 0; k < s->childCount(); ++k) {
            if (s->child(k)->text(0).endsWith(QLatin1String(" (Diagnostic subscription)")))
                mine = s->child(k);
        }
    }
    ASSERT_NE(mine, nullptr) << topTexts(subscriptions).join(" | ").toStdString();
    EXPECT_EQ(subscriptions->topLevelItemCount(), listed);
    subscriptions->setCurrentItem(mine);
    ASSERT_TRUE(qvtest::settle(*view));
    QTreeWidget* subscription = view->part("treeWidget_subscriptionDiagnostics");
    EXPECT_EQ(subscription->topLevelItemCount(), 31);
    EXPECT_EQ(topTexts(subscription).last(), QStringLiteral("EventQueueOverflowCount"));
    EXPECT_EQ(findRow(subscription, "PublishingInterval")->text(1), QStringLiteral("100"));
    EXPECT_EQ(view->subscriptionDiagnosticsItemIds.size(), 31);
    // A session entry leaves the details empty and enabled.
    subscriptions->setCurrentItem(mine->parent());
    ASSERT_TRUE(qvtest::settle(*view));
    EXPECT_EQ(subscription->topLevelItemCount(), 0);
    EXPECT_TRUE(subscription->isEnabled());
    EXPECT_TRUE(view->subscriptionDiagnosticsItemIds.isEmpty());

    // The second client leaves: the list is rebuilt without a current entry while
    // the details go on with the session chosen before.
    second.closeWriteChannel();
    EXPECT_TRUE(second.waitForFinished(20000));
    ASSERT_TRUE(waitFor([&] { return sessions->topLevelItemCount() == listed - 1; }, 5000));
    EXPECT_EQ(sessions->currentItem(), nullptr);
    EXPECT_FALSE(topTexts(sessions).contains(QStringLiteral("ClientSession1")));
    EXPECT_TRUE(topTexts(sessions).contains(currentText));
    EXPECT_TRUE(diagnostics->isEnabled());
    EXPECT_EQ(diagnostics->topLevelItemCount(), 43);
    const int later = readCount(diagnostics);
    readSomething();
    EXPECT_TRUE(waitFor([&] { return readCount(diagnostics) > later; }, 2000));

    // Refresh: the details stop and turn grey with their values.
    view->sltRefreshSessions();
    ASSERT_TRUE(qvtest::settle(*view));
    EXPECT_FALSE(diagnostics->isEnabled());
    EXPECT_EQ(diagnostics->topLevelItemCount(), 43);
    EXPECT_TRUE(view->sessionDiagnosticsItemIds.isEmpty());
}

} // namespace

#include "serverdiagnostic_pages_live_test.moc"
