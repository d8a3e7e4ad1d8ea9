// The subscription base of the pages, the parameters model and the device page
// against the test server's device page set (Valve and Sensor), counting their
// requests in the service log.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QTreeView>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <qvtest/peer.h>
#include <qvtest/readattribute.h>
#include <qvtest/stackbench.h>
#include <quenvale/qvelmethoddialog.h>
#include <quenvale/qvelnodeideditor.h>
#include <quenvale/qvelvariantmodel.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qvelsubscriptioncounts.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaplatformsetup.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "liveapplication.h"
#include "qveldevicesplugin.h"
#include "qveldeviceswidget.h"
#include "qveldeviceswidgetsubscription.h"
#include "qvelparametersmodel.h"

using namespace UaClientSdk;

namespace {

using qvtest::settle;

// The fixed namespace index 1 matches the ids the server writes to its log as "ns=1;s=...", so
// node("Devices.Valve") and the string "ns=1;s=Devices.Valve" in an expectation name the same
// node.
UaNodeId node(const char* id)
{
    return UaNodeId(UaString(id), 1);
}

// The data types of variables as the program's type cache keeps them: a look-up answers
// from what is known, and the work typeInfoFetch hands a flow's step reads what it lacks.
class PageApplication : public qvtest::LiveApplication
{
public:
    // Fills in the data type and leaves the other outputs as the caller set them. An id that was
    // not fetched before gives a null UaNodeId, because QMap::value returns a default-constructed
    // value for a missing key; nothing is read from the server here.
    void typeInfo(ProjectServerId, const UaNodeId& nodeId, UaNodeId* dataType, int*, UaUInt32Array*, QString*,
                  UaLocalizedText*, int*) override
    {
        if (!dataType)
            return;
        // The function from typeInfoFetch may be run on another thread than the look-up, so both
        // sides take the same mutex around the map.
        const std::lock_guard<std::mutex> lock(m_mutex);
        *dataType = m_dataTypes.value(nodeId);
    }
    // Splits the fetch in two: the session is looked up now, on the caller's thread, and the reads
    // happen when the returned function is called. Without a session an empty std::function comes
    // back, so a caller has to test it before the call. The list is captured by value, but this
    // object and the session are raw pointers and must outlive the work.
    std::function<void()> typeInfoFetch(ProjectServerId serverId, const QList<UaNodeId>& nodeIds) override
    {
        UaSession* s = sessions.value(serverId);
        if (!s)
            return {};
        return [this, s, nodeIds] {
            for (const UaNodeId& nodeId : nodeIds) {
                {
                    // The lock is held for the look-up alone and given up before the read, so a
                    // slow server does not block typeInfo. Two workers can therefore both read the
                    // same id; the second insert then replaces the entry under the same key.
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    if (m_dataTypes.contains(nodeId))
                        continue;
                }
                UaDataValues values;
                // A result counts if the service call is Good, exactly one value came back and it
                // holds a NodeId. Otherwise the id stays out of the map and a later fetch tries it
                // again.
                if (qvtest::readAttribute(*s, nodeId, OpcUa_Attributes_DataType, values).isGood()
                    && values.length() == 1 && values[0].Value.Datatype == OpcUa_Types_NodeId) {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    // The UaNodeId built here copies the id out of the response, which goes away
                    // with values at the end of the loop pass.
                    m_dataTypes.insert(nodeId, UaNodeId(*values[0].Value.Value.NodeId));
                }
            }
        };
    }

private:
    std::mutex m_mutex;
    // Keyed by the id of the variable, not by server and id: the server id merely picks the
    // session. Guarded by m_mutex.
    QMap<UaNodeId, UaNodeId> m_dataTypes;
};

// A page of the subscription base that only counts what the base asks of it.
class CountingPage : public QvelDevicesWidgetSubscription
{
public:
    using QvelDevicesWidgetSubscription::QvelDevicesWidgetSubscription;
    // Of the four arguments just the server id is kept. A case has to call this before setActive,
    // so that the base knows which session to use.
    void setNode(const UaNodeId&, int, const QStringList&, ProjectServerId id) override { serverId = id; }
    void refresh() override {}
    void modelChanged(const UaNodeId&, quint32) override {}
    void saveSettings(QSettings*) override {}
    void restoreSettings(QSettings*, const ServerIdMap&) override {}
    // Counts calls, not monitored items: the base asks again when the page is switched on a second
    // time, and also after a create that failed.
    void createMonitoredItems(QvelFlow&) override { ++created; }
    void deleteMonitoredItems(QvelFlow&) override { ++deleted; }
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications&, const UaDiagnosticInfos&) override {}
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}
    int created = 0;
    int deleted = 0;
};

// Fixture with one application, one plugin and the sessions a case opens. A case calls connect
// first, which registers server 1, fills the enumeration and sets the session name; the log
// helpers filter by that name. Pages and models are locals of the cases, so they are destroyed
// before TearDown disconnects the sessions they used.
class DevicePageLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        // The page settings go in before the plugin gets the application, so initialize already
        // finds them. Cases that need other values overwrite single keys later.
        app.insertPageSettings(250.0);
        plugin.initialize(&app);
    }
    // The enumeration of the parameters, as the type cache knows it, under the id the server gave it.
    void addStates()
    {
        // The trailing parentheses run the fetch at once on this thread, so the typeInfo call
        // below finds its answer in the map. This costs one ReadRequest for a single node in the
        // session's log, which the read counts have to leave out.
        app.typeInfoFetch(1, {node("Devices.Valve.ParameterSet.C")})();
        app.typeInfo(1, node("Devices.Valve.ParameterSet.C"), &statesType, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
        UaEnumDefinition states;
        // The definition is registered under the data type id read from the variable C. Had that
        // read failed, statesType would be null here; the parameters case asserts that it is not.
        states.setDataTypeId(statesType);
        const char* names[] = {"Closed", "Opening", "Open", "Running"};
        // The values are the array positions, 0 for Closed up to 3 for Running, which is why a
        // value of 3 in C is shown as "3 (Running)" and 2 as "2 (Open)".
        for (int i = 0; i < 4; ++i) {
            UaEnumValue value;
            value.setValue(i);
            value.setName(UaString(names[i]));
            states.addChild(value);
        }
        app.types.addEnum(states);
    }
    void TearDown() override
    {
        // A script installed by a case captures that case's local lists by reference. They are
        // gone by now, so the script is replaced with an empty one before anything else can open a
        // dialog.
        QvelPrompt::setDialogScript(QvelPrompt::DialogScript());
        // Checked before the sessions are disconnected, since a step still running could be using
        // one of them.
        EXPECT_TRUE(qvtest::stepsEnded());
        for (auto& s : owned) {
            // The case that stops its server ends with a session that is not connected, so the
            // state is asked first. OpcUa_True has the subscriptions deleted along with the
            // session.
            if (s->isConnected()) {
                ServiceSettings settings;
                s->disconnect(settings, OpcUa_True);
            }
        }
    }
    // Appends the process id, as in "page-counts-4711", so that requests of another run against
    // the same server and log file are not counted as this one's.
    static QString own(const char* name)
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    }
    // Opens a session and returns it; the fixture keeps ownership. Without a url the address of
    // the shared peer is used. A failed connect is recorded with EXPECT, which lets the function
    // go on and return its pointer. The enumeration is added last because it needs a connected
    // session to read from.
    UaSession* connect(const char* sessionName, std::string url = std::string())
    {
        if (url.empty())
            url = qvtest::peerUrl("QV_PEER_DEVICEPAGE_URL_FILE");
        // The vector owns the session while app.sessions holds the plain pointer. Growing the
        // vector moves the unique_ptr, not the session, so s stays valid.
        owned.push_back(std::make_unique<UaSession>());
        UaSession* s = owned.back().get();
        app.addServer(1, QStringLiteral("Devices"));
        app.sessions.insert(1, s);
        app.order = {1};
        SessionConnectInfo info;
        info.SessionName = own(sessionName).toUtf8().constData();
        SessionSecurityInfo security;
        EXPECT_TRUE(s->connect(url.c_str(), info, security, nullptr).isGood()) << url;
        // Set with the same string that went into SessionName; from here on requests(service)
        // finds this session's lines.
        session = own(sessionName);
        addStates();
        return s;
    }
    // The requests of this test's session, as the server logged them.
    static QList<QJsonObject> requests(const QString& sessionName, const QString& service)
    {
        // A log that cannot be opened gives an empty list, so it shows up as a wrong count in the
        // caller and not as an error of its own.
        QList<QJsonObject> found;
        QFile file(QString::fromLocal8Bit(qgetenv("QV_DEVICEPAGE_SERVICE_LOG")));
        if (!file.open(QIODevice::ReadOnly))
            return found;
        // The log holds one JSON object per line. The empty piece after the last newline, or a
        // line that does not parse, becomes an empty object whose session name is "" and so does
        // not match. The whole file is read again on each call, and the counts are therefore
        // totals since the session began.
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            // An empty service name accepts requests of every kind, which is how a case proves
            // that nothing at all was sent.
            if (o.value(QStringLiteral("session")).toString() == sessionName
                && (service.isEmpty() || o.value(QStringLiteral("name")).toString() == service))
                found << o;
        }
        return found;
    }
    QList<QJsonObject> requests(const char* service) const { return requests(session, QLatin1String(service)); }
    static QJsonObject fields(const QJsonObject& o) { return o.value(QStringLiteral("fields")).toObject(); }
    // Log lines of level 100 that contain part.
    QStringList errors(const QString& part = QString())
    {
        QStringList found;
        // With the default empty part each message of level 100 is returned, because a string
        // contains the empty string.
        for (const auto& e : app.log()) {
            if (e.level == 100 && e.message.contains(part))
                found << e.message;
        }
        return found;
    }
    // Reads of more than one node: the test's own type lookups read one.
    int pageReads() const
    {
        int n = 0;
        // The comparison binds tighter than the conditional, which binds tighter than the
        // addition: a read of two or more nodes adds 1, a read of one adds 0.
        for (const QJsonObject& read : requests("ReadRequest"))
            n += fields(read).value(QStringLiteral("nodesToRead")).toArray().size() > 1 ? 1 : 0;
        return n;
    }
    // The page's own translations, which start at the device: a method dialog translates
    // its arguments' paths from the method on a step of its own, which the dialog's end
    // need not wait for.
    int pageTranslations() const
    {
        int n = 0;
        for (const QJsonObject& translate : requests("TranslateBrowsePathsToNodeIdsRequest")) {
            const QJsonArray paths = fields(translate).value(QStringLiteral("browsePaths")).toArray();
            // The first path decides for the whole request. A request without paths is tested for
            // before at(0), which must not be called on an empty array.
            n += !paths.isEmpty()
                    && paths.at(0).toObject().value(QStringLiteral("startingNode")).toString()
                        == QLatin1String("ns=1;s=Devices.Valve")
                ? 1
                : 0;
        }
        return n;
    }
    // Like errors, but of any level; used for messages that are not failures, such as a status
    // change or a successful write.
    QStringList messages(const QString& part)
    {
        QStringList found;
        for (const auto& e : app.log()) {
            if (e.message.contains(part))
                found << e.message;
        }
        return found;
    }
    QStringList namespaces() { return app.namespaceTable(1); }
    // Compares the text of the first column, case-sensitive, and gives -1 if no row has the name.
    static int rowOf(const QvelParametersModel& model, const QString& name)
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row, 0).data().toString() == name)
                return row;
        }
        return -1;
    }

    // The order of these members matters on destruction, which runs from the last to the first:
    // the sessions go before the plugin, and both before the application whose pointers and
    // settings they were used with.
    PageApplication app;
    QvelDevicesPlugin plugin;
    std::vector<std::unique_ptr<UaSession>> owned;
    QString session;
    UaNodeId statesType;
};

TEST_F(DevicePageLive, SubscriptionCountsReachTheServer)
{
    connect("page-counts");
    struct Case
    {
        double interval;
        // The expected lifetime count is this timeout divided by the interval, both in
        // milliseconds: 1200000 / 250 = 4800. With 500 the quotient is 2 and the minimum of 3
        // applies.
        int sessionTimeout;
        int publishTimeout;
        double lifetime;
        double keepAlive;
    } cases[] = {
        {250, 1200000, 60000, 4800, 20},
        {250, 500, 60000, 3, 20},    // trunc(2) raised to 3
        {250, 1200000, 600, 4800, 1}, // trunc(0.8) raised to 1
        {0, 1200000, 60000, 1200, 5}, // the server revises the interval
        {1e-6, 1200000, 60000, 4294967295.0, 4294967295.0}, // held at 32 bits
    };
    // One page serves all the cases, so each pass also shows that the settings are read when the
    // page is switched on and not once at construction.
    CountingPage page(&app, nullptr);
    page.setNode(UaNodeId(), 1, QStringList(), 1);
    for (const Case& c : cases) {
        app.settings.insert(QStringLiteral("DevicesPlugin.PublishingInterval"), c.interval);
        app.settings.insert(QStringLiteral("General.SessionTimeout"), c.sessionTimeout);
        app.settings.insert(QStringLiteral("General.PublishTimeout"), c.publishTimeout);
        // Switched on and off again without waiting in between. Both still have to reach the
        // server in this order, and the counts below prove it: as many deletes as creates, and one
        // call of each monitored item hook per pass.
        page.setActive(true, false);
        page.setActive(false, false);
        ASSERT_TRUE(settle(page));
    }
    const QList<QJsonObject> created = requests("CreateSubscriptionRequest");
    // Asserted, not just expected, because the loop below uses the index of a logged request to
    // pick its row in cases.
    ASSERT_EQ(created.size(), int(sizeof(cases) / sizeof(cases[0])));
    for (int i = 0; i < created.size(); ++i) {
        const QJsonObject f = fields(created[i]);
        EXPECT_EQ(f.value(QStringLiteral("requestedPublishingInterval")).toDouble(), cases[i].interval) << i;
        EXPECT_EQ(f.value(QStringLiteral("requestedLifetimeCount")).toDouble(), cases[i].lifetime) << i;
        EXPECT_EQ(f.value(QStringLiteral("requestedMaxKeepAliveCount")).toDouble(), cases[i].keepAlive) << i;
        EXPECT_TRUE(f.value(QStringLiteral("publishingEnabled")).toBool()) << i;
    }
    EXPECT_EQ(requests("DeleteSubscriptionsRequest").size(), created.size());
    EXPECT_EQ(page.created, created.size());
    EXPECT_EQ(page.deleted, created.size());
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// Switched on twice: one subscription, the items twice. A Bad status reported on
// another thread is logged there and forgotten on the GUI thread.
TEST_F(DevicePageLive, SubscriptionKeptUntilReportedBad)
{
    connect("page-twice");
    CountingPage page(&app, nullptr);
    // The page has several bases, so the cast by name must give the address of the callback base,
    // which can differ from the address of the page itself. Hence the comparison with static_cast
    // and not with &page.
    EXPECT_EQ(page.qt_metacast("UaSubscriptionCallback"), static_cast<UaSubscriptionCallback*>(&page));
    EXPECT_NE(page.qt_metacast(QvelDocumentWidgetInterface_iid), nullptr);
    page.setNode(UaNodeId(), 1, QStringList(), 1);
    page.setActive(true, false);
    ASSERT_TRUE(settle(page));
    UaSubscription* first = page.currentSubscription();
    ASSERT_NE(first, nullptr);
    // The page is still on. The base keeps its subscription and asks for the items once more, so
    // created goes to 2 while the server sees a single CreateSubscriptionRequest.
    page.setActive(true, false);
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(page.currentSubscription(), first);
    EXPECT_EQ(page.created, 2);
    EXPECT_EQ(requests("CreateSubscriptionRequest").size(), 1);

    std::thread sdk([&] { page.subscriptionStatusChanged(0, UaStatus(OpcUa_BadTimeout)); });
    // No event is processed between the join and the next check, so the message must have been
    // logged by the calling thread itself.
    sdk.join();
    EXPECT_EQ(messages(QStringLiteral("Status of Subscription 0 changed to")).size(), 1);
    QElapsedTimer timer;
    timer.start();
    // The pointer is cleared by work posted to this thread, which runs when events are processed.
    // The loop ends as soon as that happened, or after five seconds, and the check below then
    // tells which.
    while (page.currentSubscription() && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_EQ(page.currentSubscription(), nullptr);

    // A Good status changes nothing but the log.
    page.setActive(true, false);
    ASSERT_TRUE(settle(page));
    UaSubscription* second = page.currentSubscription();
    ASSERT_NE(second, nullptr);
    // Called on the GUI thread this time. Events are processed once afterwards, so that a wrongly
    // posted reset would have had its chance to run before the pointer is compared.
    page.subscriptionStatusChanged(0, UaStatus(OpcUa_Good));
    QCoreApplication::processEvents();
    EXPECT_EQ(page.currentSubscription(), second);
    EXPECT_EQ(requests("CreateSubscriptionRequest").size(), 2);
    page.setActive(false, false);
    ASSERT_TRUE(settle(page));
    // Two subscriptions were made but the hook ran once, for the second. The one reported Bad was
    // dropped without asking the page to delete its items.
    EXPECT_EQ(page.deleted, 1);
    EXPECT_EQ(page.currentSubscription(), nullptr);
    // The forgotten one is still the session's; deleted here, the disconnect is quick.
    ServiceSettings settings;
    EXPECT_TRUE(app.sessions.value(1)->deleteSubscription(settings, &first, 100).isGood());
}

// With the server gone the delete is not reported; the next create is, and the
// page still asks for its items.
TEST_F(DevicePageLive, SubscriptionWithTheServerStopped)
{
    // A server of its own, since it is stopped halfway and the shared one must stay up for the
    // other cases. The unique_ptr makes the moment of stopping explicit through reset.
    auto server = std::make_unique<qvbench::TestServer>(
        std::vector<std::string>{"--di", "--devices", "--application-uri", std::string(QVEL_GATEWAY_CONFIGURATION_URI)});
    UaSession* s = connect("page-stopped", server->url());
    CountingPage page(&app, nullptr);
    page.setNode(UaNodeId(), 1, QStringList(), 1);
    page.setActive(true, false);
    ASSERT_TRUE(settle(page));
    ASSERT_NE(page.currentSubscription(), nullptr);
    server.reset();
    QElapsedTimer timer;
    timer.start();
    // The session keeps trying to reconnect; its channel is down.
    while (s->serverStatus() == UaClient::Connected && timer.elapsed() < 20000) {
        // Events are processed while waiting, so that handlers queued for this thread can run. The
        // session notices the loss by itself some time after the server is gone; twenty seconds is
        // the limit for that.
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    ASSERT_NE(s->serverStatus(), UaClient::Connected);
    // Losing the connection may itself have been logged, so the check after switching off compares
    // with this number and does not expect zero.
    const int before = errors().size();
    page.setActive(false, false);
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(page.currentSubscription(), nullptr);
    EXPECT_EQ(errors().size(), before) << errors().join('\n').toStdString();
    page.setActive(true, false);
    ASSERT_TRUE(settle(page));
    // The hook is called although no subscription exists, with currentSubscription still null. An
    // implementation of createMonitoredItems therefore has to cope with a null subscription.
    EXPECT_EQ(page.created, 2);
    EXPECT_EQ(page.currentSubscription(), nullptr);
    EXPECT_EQ(errors(QStringLiteral("CreateSubscription failed with status code")).size(), 1)
        << errors().join('\n').toStdString();
    page.setActive(false, false);
    EXPECT_TRUE(settle(page));
}

// Checks a freshly loaded model cell by cell: order, text, colour, edit flag and the roles for the
// delegate, then what loading cost in requests, and last which edits are taken. The rows are C, a,
// b and d, numbered 0 to 3.
TEST_F(DevicePageLive, ParametersShowOrderColoursAndEnumerations)
{
    connect("page-parameters");
    // The constructor starts the load by itself; the rows can be relied on once settle has
    // returned true.
    QvelParametersModel model(node("Devices.Valve.ParameterSet"), 1, &app, nullptr);
    ASSERT_TRUE(settle(model));
    EXPECT_EQ(qobject_cast<QvelModelInterface*>(&model), static_cast<QvelModelInterface*>(&model));
    ASSERT_EQ(model.rowCount(), 4);
    QStringList names;
    for (int row = 0; row < 4; ++row)
        names << model.index(row, 0).data().toString();
    // The order is that of the character codes, in which capitals come before small letters, so C
    // stands ahead of a.
    EXPECT_EQ(names, QStringList({"C", "a", "b", "d"}));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    EXPECT_EQ(model.columnCount(), 3);

    const QPalette palette = QApplication::palette();
    // C: writable enumeration; a: read-only enumeration array; d: Bad though writable.
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("3 (Running)"));
    EXPECT_EQ(model.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), palette.color(QPalette::Text));
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("State"));
    // An array is not spelled out in the cell; a fixed text stands in for it. Being read-only, the
    // row also has the Dark colour in the value and type columns, while the name column sets no
    // colour.
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("Double click to display value"));
    EXPECT_EQ(model.index(1, 1).data(Qt::ForegroundRole).value<QColor>(), palette.color(QPalette::Dark));
    EXPECT_EQ(model.index(1, 2).data(Qt::ForegroundRole).value<QColor>(), palette.color(QPalette::Dark));
    EXPECT_FALSE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.index(1, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("2.5"));
    // A Bad status decides the colour and writability the edit flag, independently of each other:
    // d is red and can still be edited.
    EXPECT_EQ(model.index(3, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("red")));
    EXPECT_TRUE(model.flags(model.index(3, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(errors(QStringLiteral("Read on NodeId NS1|String|Devices.Valve.ParameterSet.d")).size(), 1)
        << errors().join('\n').toStdString();
    // The delegate's roles.
    ASSERT_FALSE(statesType.isNull());
    // Role 35 carries the data type, 33 the type cache and 32 the raw UaVariant. Role 34 has
    // nothing to give for C and must answer with an invalid QVariant.
    EXPECT_EQ(model.index(0, 1).data(35).value<UaNodeId>(), statesType);
    EXPECT_EQ(model.index(0, 1).data(33).value<QvelTypeCacheInterface*>(), &app.types);
    EXPECT_EQ(model.index(2, 1).data(32).value<UaVariant>().type(), OpcUa_Types_Double);
    EXPECT_FALSE(model.index(0, 1).data(34).isValid());
    // Row 4 is one past the end. The model answers with no data and no flags and does not index
    // its items.
    EXPECT_FALSE(model.index(4, 0).data().isValid());
    EXPECT_EQ(model.flags(model.index(4, 0)), Qt::NoItemFlags);
    // One Browse and one Read of three attributes per row.
    EXPECT_EQ(requests("BrowseRequest").size(), 1);
    // (The test's type lookups read one attribute each.)
    int rowReads = 0;
    // Four rows with three attributes each make 12 nodes in one request, and that size tells the
    // model's read from the others in the log.
    for (const QJsonObject& read : requests("ReadRequest"))
        rowReads += fields(read).value(QStringLiteral("nodesToRead")).toArray().size() == 12 ? 1 : 0;
    EXPECT_EQ(rowReads, 1);

    // Text that does not make a Double stores nothing and tells no one.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(model.setData(model.index(2, 1), QStringLiteral("abc")));
    // The name column refuses an edit even though "1" would be a valid Double for the row.
    EXPECT_FALSE(model.setData(model.index(2, 0), QStringLiteral("1")));
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(model.items()[2]->modified);
    EXPECT_TRUE(model.setData(model.index(3, 1), QStringLiteral("4.25")));
    // Still the same spy as for the two refused edits, so 1 means that this accepted edit alone
    // announced a change.
    EXPECT_EQ(changed.size(), 1);
    // An edit of the Bad row turns it Good.
    EXPECT_EQ(model.index(3, 1).data(Qt::ForegroundRole).value<QColor>(), palette.color(QPalette::Text));
    EXPECT_EQ(model.index(3, 1).data().toString(), QStringLiteral("4.25"));
}

// The limit of BrowseNext calls with one reference per answer.
TEST_F(DevicePageLive, ParametersBrowseNextLimit)
{
    connect("page-limit");
    // One reference per answer turns the four parameters into a Browse and up to three BrowseNext
    // calls, and the call limit decides how many of them are made.
    app.settings.insert(QStringLiteral("General.MaxReferencesToReturn"), 1);
    struct Case
    {
        int limit;
        int browseNext; // with the release
        int rows;
        // With limit 2, Browse gives one row and two BrowseNext calls two more; the third call
        // releases the rest, hence 3 calls and 3 rows. Limit 0 behaves like 1: one call is made
        // before the limit takes hold, so 2 rows and 2 calls with the release. With -1 all four
        // rows are read and no continuation point is left to release.
        int released;
    } cases[] = {{2, 3, 3, 1}, {0, 2, 2, 1}, {1, 2, 2, 1}, {-1, 3, 4, 0}};
    // Log and messages keep growing over the loop, so each pass looks just at what came after
    // these marks.
    int browseNextBefore = 0;
    int messagesBefore = 0;
    for (const Case& c : cases) {
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), c.limit);
        QvelParametersModel model(node("Devices.Valve.ParameterSet"), 1, &app, nullptr);
        ASSERT_TRUE(settle(model));
        EXPECT_EQ(model.rowCount(), c.rows) << c.limit;
        const QList<QJsonObject> next = requests("BrowseNextRequest");
        ASSERT_EQ(next.size() - browseNextBefore, c.browseNext) << c.limit;
        for (int i = browseNextBefore; i < next.size(); ++i) {
            const bool release = fields(next[i]).value(QStringLiteral("releaseContinuationPoints")).toBool();
            // The release has to be the last BrowseNext of the pass: once the point is released it
            // cannot be continued from. With released at 0 no call may carry the flag.
            EXPECT_EQ(release, c.released && i == next.size() - 1) << c.limit << " " << i;
        }
        browseNextBefore = next.size();
        const int logged = messages(QStringLiteral("Releasing current ContinuationPoint")).size();
        EXPECT_EQ(logged - messagesBefore, c.released) << c.limit;
        messagesBefore = logged;
    }
    EXPECT_EQ(requests("BrowseRequest").size(), 4);
}

// Two edits, one refused: both kept for another try. Then one accepted: reloaded.
TEST_F(DevicePageLive, ParametersApplyAndRevert)
{
    connect("page-apply");
    QvelParametersModel model(node("Devices.Valve.ParameterSet"), 1, &app, nullptr);
    // Attached before the load has finished, so the signals of loading, reverting and applying are
    // checked for consistency as well. In Fatal mode a violation ends the program.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(settle(model));
    // The edits below address rows by number; these two assertions make sure that row 0 is C and
    // row 2 is b.
    ASSERT_EQ(rowOf(model, QStringLiteral("C")), 0);
    ASSERT_EQ(rowOf(model, QStringLiteral("b")), 2);
    // Reverting without an edit has to reload as well and must not double the rows.
    model.revertChanges();
    ASSERT_TRUE(settle(model));
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("2")));
    ASSERT_TRUE(model.setData(model.index(2, 1), QStringLiteral("7.5")));
    // applyChanges reports through a callback, so the lambda waits for it. The -1 means no answer
    // yet; 1 and 0 are the two outcomes.
    const auto apply = [&model] {
        int written = -1;
        model.applyChanges([&written](bool ok) { written = ok ? 1 : 0; });
        qvtest::waitFor([&written] { return written >= 0; });
        return written == 1;
    };
    // The server takes C = 2 and refuses b = 7.5. One refusal makes the whole result false, and
    // both rows keep their modified mark, even the one that was written.
    EXPECT_FALSE(apply());
    const QStringList refused = errors(QStringLiteral("Write on NodeId"));
    ASSERT_EQ(refused.size(), 1) << errors().join('\n').toStdString();
    EXPECT_TRUE(refused[0].contains(QStringLiteral("NS1|String|Devices.Valve.ParameterSet.b"))) << refused[0].toStdString();
    EXPECT_TRUE(model.items()[0]->modified);
    EXPECT_TRUE(model.items()[2]->modified);
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("7.5"));
    const QList<QJsonObject> writes = requests("WriteRequest");
    // Both edits travel in one WriteRequest, in row order, so C comes first. Unmodified rows are
    // not sent.
    ASSERT_EQ(writes.size(), 1);
    const QJsonArray written = fields(writes[0]).value(QStringLiteral("nodesToWrite")).toArray();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0].toObject().value(QStringLiteral("nodeId")).toString(),
              QStringLiteral("ns=1;s=Devices.Valve.ParameterSet.C"));
    // 13 is the Value attribute in OPC UA.
    EXPECT_EQ(written[0].toObject().value(QStringLiteral("attributeId")).toInt(), 13);

    // The Write above changed C on the server; reloading shows it.
    model.revertChanges();
    ASSERT_TRUE(settle(model));
    EXPECT_FALSE(model.items()[2]->modified);
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("2.5"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("2 (Open)"));
    // Role 32 takes a ready UaVariant, the way a delegate hands it over, with no conversion from
    // text.
    ASSERT_TRUE(model.setData(model.index(0, 1), QVariant::fromValue(UaVariant(OpcUa_Int32(3))), 32));
    EXPECT_TRUE(apply());
    EXPECT_EQ(messages(QStringLiteral("Changes have successfully been written")).size(), 1);
    // The row shows the value with its name again after the reload. It also leaves C at 3 on the
    // shared server, which the parameters case expects to find.
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("3 (Running)"));
    EXPECT_FALSE(model.items()[0]->modified);
    EXPECT_EQ(requests("WriteRequest").size(), 2);
}

// Five properties, one Bad; seven methods on the Valve, whose owner browse leaves
// no continuation point behind; the dialogs' titles and descriptions.
TEST_F(DevicePageLive, DevicePageShowsPropertiesParametersAndMethods)
{
    connect("page-valve");
    // Taken before the page exists; the cost check further down subtracts it.
    const int readsBefore = pageReads(); // the session's own at connect
    QvelDevicesWidget page(&app, nullptr);
    page.setNode(node("Devices.Valve"), 1, namespaces(), 1);
    ASSERT_TRUE(settle(page));
    const QvelDevicesWidgetUi& ui = page.ui();

    auto* grid = qobject_cast<QGridLayout*>(ui.m_pBoxProperties->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(ui.m_pBoxProperties->isHidden());
    // Turns a grid cell into text: "-" for an empty cell, the text of a label, field or button,
    // and "filler" for any other widget. This lets a whole grid be compared with one string list.
    auto cell = [](QGridLayout* g, int row, int column) -> QString {
        QLayoutItem* item = g->itemAtPosition(row, column);
        if (!item || !item->widget())
            return QStringLiteral("-");
        if (auto* label = qobject_cast<QLabel*>(item->widget()))
            return label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(item->widget()))
            return edit->text();
        if (auto* button = qobject_cast<QPushButton*>(item->widget()))
            return button->text();
        return QStringLiteral("filler");
    };
    QStringList properties;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            properties << cell(grid, row, column);
    }
    // Two properties per row, each a label and a field. The property c could not be read, so its
    // place in row 1 stays empty and d is not moved up: position i sits in row i / 2, and for i =
    // 3 that is row 1, second pair.
    EXPECT_EQ(properties, QStringList({"a: ", "A", "b: ", "B", "-", "-", "d: ", "D", "e: ", "E", "-", "-"}));
    auto* field = qobject_cast<QLineEdit*>(grid->itemAtPosition(0, 1)->widget());
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isReadOnly());
    // 75 is QFont::Bold on the Qt 5 weight scale.
    EXPECT_EQ(field->font().weight(), 75);
    const QStringList bad = errors(QStringLiteral("NS1|String|Devices.Valve.c"));
    ASSERT_EQ(bad.size(), 1) << errors().join('\n').toStdString();
    EXPECT_TRUE(bad[0].contains(QStringLiteral("for property Value"))) << bad[0].toStdString();

    QvelParametersModel* model = page.parametersModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), 4);

    grid = qobject_cast<QGridLayout*>(ui.m_pBoxMethods->layout());
    ASSERT_NE(grid, nullptr);
    QStringList methods;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            methods << cell(grid, row, column);
    }
    // Three buttons per row put the seventh at row 2, column 0. One filler widget takes the two
    // columns left, so itemAtPosition finds it twice; the position query below proves it is a
    // single item of span 2.
    EXPECT_EQ(methods, QStringList({"M1", "M2", "M3", "M4", "M5", "M6", "M7", "filler", "filler"}));
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(grid->itemAtPosition(2, 1)->widget()), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(columnSpan, 2);
    EXPECT_EQ(page.buttons().size(), 7);
    EXPECT_EQ(page.methodOwner(), node("Devices.Valve"));

    // Costs: one translation, four browses (properties, parameters, methods, owner),
    // two reads; the owner browse's continuation point released.
    EXPECT_EQ(requests("TranslateBrowsePathsToNodeIdsRequest").size(), 1);
    EXPECT_EQ(pageTranslations(), 1);
    const QList<QJsonObject> browses = requests("BrowseRequest");
    EXPECT_EQ(browses.size(), 4);
    EXPECT_EQ(pageReads() - readsBefore, 2);
    // The owner is looked up from a method, here M1, after the methods are known, so its browse is
    // the last one in the log. It asks for a single reference.
    const QJsonObject owner = fields(browses.last());
    EXPECT_EQ(owner.value(QStringLiteral("requestedMaxReferencesPerNode")).toInt(), 1);
    EXPECT_EQ(owner.value(QStringLiteral("nodesToBrowse")).toArray().at(0).toObject()
                  .value(QStringLiteral("nodeId")).toString(),
              QStringLiteral("ns=1;s=Devices.Valve.M1"));
    const QList<QJsonObject> next = requests("BrowseNextRequest");
    ASSERT_EQ(next.size(), 1);
    EXPECT_TRUE(fields(next[0]).value(QStringLiteral("releaseContinuationPoints")).toBool());
    EXPECT_TRUE(errors(QStringLiteral("TranslateBrowsePathsToNodeIds")).isEmpty());

    QStringList titles, descriptions;
    // Replaces the user for dialogs: it notes title and description and answers Rejected, so no
    // method is called on the server.
    QvelPrompt::setDialogScript([&](QDialog& dialog) {
        titles << dialog.windowTitle();
        auto* method = qobject_cast<QvelMethodDialog*>(&dialog);
        QLabel* label = method ? method->descriptionLabel() : nullptr;
        // A hidden label counts as an empty description, which is what M7 gives; the lists thus
        // keep one entry per dialog.
        descriptions << (label && !label->isHidden() ? label->text() : QString());
        return int(QDialog::Rejected);
    });
    const int before = errors().size();
    // The buttons are keyed by their address, so they are looked up by name and clicked in
    // an order of the test's own.
    QMap<QString, QPushButton*> byName;
    for (QObject* button : page.buttons().keys())
        byName.insert(static_cast<QPushButton*>(button)->text(), static_cast<QPushButton*>(button));
    for (const char* name : {"M2", "M7"}) {
        ASSERT_TRUE(byName.contains(QLatin1String(name))) << name;
        // The click merely starts the read. The dialog comes up while waitFor processes events, so
        // the count taken after the click is still the old one.
        byName.value(QLatin1String(name))->click();
        // The dialog opens once the read of its texts came.
        const int opened = titles.size();
        EXPECT_TRUE(qvtest::waitFor([&] { return titles.size() > opened; })) << name;
    }
    EXPECT_EQ(titles, QStringList({"Call M2 on Valve", "Call M7 on Valve"}));
    EXPECT_EQ(descriptions, QStringList({"Method 2", ""}));
    EXPECT_EQ(errors().size(), before) << errors().join('\n').toStdString();

    // Refresh reads it all again and leaves one of each widget.
    page.refresh();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(page.buttons().size(), 7);
    // Counted among the widgets of the box and not in the map of buttons, so old buttons left
    // behind by the refresh would be noticed.
    EXPECT_EQ(ui.m_pBoxMethods->findChildren<QPushButton*>().size(), 7);
    // One translation per load of the page. The plain request count would not do here, as the two
    // dialogs may have added their own.
    EXPECT_EQ(pageTranslations(), 2);
}

// Apply and Cancel follow the edits; a refused write keeps them enabled.
TEST_F(DevicePageLive, DevicePageApplyAndCancel)
{
    connect("page-buttons");
    QvelDevicesWidget page(&app, nullptr);
    page.setNode(node("Devices.Valve"), 1, namespaces(), 1);
    ASSERT_TRUE(settle(page));
    const QvelDevicesWidgetUi& ui = page.ui();
    EXPECT_FALSE(ui.m_pBtnApply->isEnabled());
    QvelParametersModel* model = page.parametersModel();
    ASSERT_NE(model, nullptr);
    // A text that is no Double is not stored, so there is nothing to apply and the button must
    // stay disabled.
    EXPECT_FALSE(model->setData(model->index(2, 1), QStringLiteral("abc")));
    EXPECT_FALSE(ui.m_pBtnApply->isEnabled());
    ASSERT_TRUE(model->setData(model->index(2, 1), QStringLiteral("7.5")));
    EXPECT_TRUE(ui.m_pBtnApply->isEnabled());
    EXPECT_TRUE(ui.m_pBtnCancel->isEnabled());
    ui.m_pBtnApply->click();
    // Apply and Cancel work through the model's own steps, so it is the model that has to settle
    // here, not the page.
    ASSERT_TRUE(settle(*model));
    // The value of b was refused by the server. The edit is still in the row, so it can be sent
    // again with Apply or dropped with Cancel, which reloads 2.5.
    EXPECT_TRUE(ui.m_pBtnApply->isEnabled());
    EXPECT_TRUE(ui.m_pBtnCancel->isEnabled());
    EXPECT_EQ(model->index(2, 1).data().toString(), QStringLiteral("7.5"));
    ui.m_pBtnCancel->click();
    ASSERT_TRUE(settle(*model));
    EXPECT_FALSE(ui.m_pBtnApply->isEnabled());
    EXPECT_FALSE(ui.m_pBtnCancel->isEnabled());
    EXPECT_EQ(model->index(2, 1).data().toString(), QStringLiteral("2.5"));

    // A successful write disables both.
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("3")));
    ui.m_pBtnApply->click();
    ASSERT_TRUE(settle(*model));
    EXPECT_FALSE(ui.m_pBtnApply->isEnabled());
    EXPECT_FALSE(ui.m_pBtnCancel->isEnabled());
}

// Sensor: no ParameterSet (no log), methods only organized (no owner: nothing
// shown, logged). Folder and configurable object: no request at all.
TEST_F(DevicePageLive, DevicePageWithoutOwnerOrParameterSet)
{
    // The same page is moved through several nodes, so each step also checks that nothing of the
    // node before it is left.
    connect("page-sensor");
    QvelDevicesWidget page(&app, nullptr);
    page.setNode(node("Devices.Sensor"), 1, namespaces(), 1);
    ASSERT_TRUE(settle(page));
    const QvelDevicesWidgetUi& ui = page.ui();
    EXPECT_EQ(page.parametersModel(), nullptr);
    EXPECT_TRUE(ui.m_pBoxMethods->isHidden());
    EXPECT_TRUE(page.buttons().isEmpty());
    EXPECT_TRUE(ui.m_pBoxProperties->isHidden());
    // Exactly one message is allowed: the one for the owner that was not found. The absent
    // ParameterSet and the absent properties must not add any.
    const QStringList logged = errors();
    ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
    EXPECT_EQ(logged[0], QStringLiteral("Browse parent of NS1|String|Devices.Sensor.S1 returned no reference descriptions"));

    // Filled with the Valve first, so that the loop below has parameters, properties and methods
    // to take away.
    page.setNode(node("Devices.Valve"), 1, namespaces(), 1);
    ASSERT_TRUE(settle(page));
    ASSERT_NE(page.parametersModel(), nullptr);
    // Counts requests of every service, so that not even a stray read can pass unnoticed in the
    // loop.
    const int sent = requests(session, QString()).size();
    // The node is the Valve in both passes, which does have content; it is the kind passed with it
    // that keeps the page from asking the server.
    for (int kind : {0, 3}) {
        page.setNode(node("Devices.Valve"), kind, namespaces(), 1);
        ASSERT_TRUE(settle(page));
        EXPECT_EQ(page.parametersModel(), nullptr) << kind;
        EXPECT_TRUE(ui.m_pBoxMethods->isHidden()) << kind;
        EXPECT_TRUE(ui.m_pBoxProperties->isHidden()) << kind;
        EXPECT_TRUE(page.buttons().isEmpty()) << kind;
        EXPECT_FALSE(ui.m_pBtnApply->isEnabled()) << kind;
    }
    EXPECT_EQ(requests(session, QString()).size(), sent);

    // A functional group: its own variables and methods, no properties.
    page.setNode(node("Devices.Valve.ParameterSet"), 2, namespaces(), 1);
    ASSERT_TRUE(settle(page));
    ASSERT_NE(page.parametersModel(), nullptr);
    EXPECT_EQ(page.parametersModel()->rowCount(), 4);
    EXPECT_TRUE(ui.m_pBoxProperties->isHidden());
    // Without DI in the table the paths find nothing, silently.
    page.setNode(node("Devices.Valve"), 1, QStringList(), 1);
    ASSERT_TRUE(settle(page));
    // 65535 is the largest 16-bit namespace index and stands for a namespace that is not in the
    // table.
    EXPECT_EQ(page.diIndex(), 65535);
    EXPECT_EQ(page.parametersModel(), nullptr);
    EXPECT_TRUE(errors(QStringLiteral("TranslateBrowsePathsToNodeIds")).isEmpty())
        << errors().join('\n').toStdString();
}

} // namespace

namespace {

// Pages and the model fold references by display name text, case-sensitive; the
// last of two equal names wins.
TEST(DevicePageFold, LaterReferenceOfTheSameNameWins)
{
    // Two result sets, as a Browse and a following BrowseNext would give them. The equal names are
    // placed on either side of the border, so the fold is tested across sets and not just within
    // one.
    UaReferenceDescriptions first, second;
    first.create(2);
    second.create(2);
    const char* names[] = {"b", "Twin", "Twin", "a"};
    for (int i = 0; i < 4; ++i) {
        // Indices 0 and 1 go to the first set, 2 and 3 to the second from its start. With ids of
        // 100 + i the earlier Twin is 101 and the later one 102.
        OpcUa_ReferenceDescription& r = i < 2 ? first[OpcUa_UInt32(i)] : second[OpcUa_UInt32(i - 2)];
        UaLocalizedText(UaString(""), UaString(names[i])).copyTo(&r.DisplayName);
        UaNodeId(OpcUa_UInt32(100 + i), 1).copyTo(&r.NodeId.NodeId);
    }
    const QMap<QString, UaNodeId> map = QvelParametersModel::byDisplayName({first, second});
    // Three keys are left of four references, sorted with the capital first. The model's rows come
    // in this same order.
    EXPECT_EQ(map.keys(), QStringList({"Twin", "a", "b"}));
    EXPECT_EQ(map.value(QStringLiteral("Twin")), UaNodeId(102, 1));
}

// A tiny interval gives counts beyond 32 bits: both are held at the top.
TEST(DevicePageFold, SubscriptionCountsOfATinyInterval)
{
    // Both are passed by reference and overwritten. With 1200000 / 1e-9 = 1.2e15 the lifetime is
    // far above 4294967295, the largest value of a uint32_t, and a plain conversion from double
    // would be undefined.
    uint32_t lifetime = 1200, keepAlive = 5;
    qvelSubscriptionCounts(1e-9, 1200000, 60000, lifetime, keepAlive);
    EXPECT_EQ(lifetime, 4294967295u);
    EXPECT_EQ(keepAlive, 4294967295u);
}

} // namespace
