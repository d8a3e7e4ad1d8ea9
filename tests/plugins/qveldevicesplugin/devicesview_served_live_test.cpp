// The devices view beside a slow server: the window's event loop keeps running while
// the pages and the tree call the server, and a server's session that ends and comes
// again under the open view leaves no page on the subscription the disconnect took.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <qvtest/eventloopprobe.h>

#include <clientsdk/uasession.h>
#include <qvtest/stackbench.h>
#include <uabase/uaplatformsetup.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "liveapplication.h"
#include "qveldevicesdocument.h"
#include "qveldevicesmodel.h"
#include "qveldevicesplugin.h"
#include "qvellinkswidget.h"
#include "qvelserverlistpage.h"
#include "qveluaserverswidget.h"
#include "qveluaserverwidget.h"

using namespace UaClientSdk;

namespace {

class DevicesViewServed : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.insertPageSettings(250.0);
        app.settings.insert(QStringLiteral("DevicesPlugin.SamplingInterval"), 0.0);
        plugin.initialize(&app);
    }
    void TearDown() override
    {
        document.reset();
        EXPECT_TRUE(qvtest::stepsEnded());
        for (auto& s : sessions) {
            if (s->isConnected()) {
                ServiceSettings settings;
                s->disconnect(settings, OpcUa_True);
            }
        }
    }
    UaSession* connectServer(ProjectServerId id, const std::string& url)
    {
        sessions.push_back(std::make_unique<UaSession>());
        UaSession* s = sessions.back().get();
        if (!app.order.contains(id)) {
            app.addServer(id, QStringLiteral("Gateway"));
            app.order << id;
        }
        app.sessions.insert(id, s);
        SessionConnectInfo info;
        const QString name = QStringLiteral("devices-served-%1").arg(QCoreApplication::applicationPid());
        info.SessionName = name.toUtf8().constData();
        SessionSecurityInfo security;
        EXPECT_TRUE(s->connect(url.c_str(), info, security, nullptr).isGood()) << url;
        plugin.serverStatusChanged(id, QvelConnectionStatus::Connected, NamespaceMap());
        if (auto* doc = qobject_cast<QvelDevicesDocument*>(document.get())) {
            EXPECT_TRUE(qvtest::settle(*doc));
        }
        return s;
    }
    QvelDevicesDocument* openDocument()
    {
        document.reset(plugin.createDocument(QStringLiteral("Devices View")));
        auto* doc = qobject_cast<QvelDevicesDocument*>(document.get());
        if (doc) {
            EXPECT_TRUE(qvtest::settle(*doc));
        }
        return doc;
    }
    static QModelIndex child(const QvelDevicesModel& model, const QModelIndex& parent, const QString& name)
    {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            if (model.index(row, 0, parent).data().toString() == name)
                return model.index(row, 0, parent);
        }
        return QModelIndex();
    }
    // The item of a path of names below DeviceSet, each level browsed on the way.
    static QModelIndex item(QvelDevicesModel& model, const QStringList& names)
    {
        QModelIndex at = model.index(0, 0);
        for (const QString& name : names) {
            if (model.canFetchMore(at))
                model.fetchMore(at);
            EXPECT_TRUE(qvtest::settle(model));
            at = child(model, at, name);
            if (!at.isValid())
                break;
        }
        return at;
    }

    qvtest::LiveApplication app;
    QvelDevicesPlugin plugin;
    std::vector<std::unique_ptr<UaSession>> sessions;
    std::unique_ptr<QWidget> document;
};

// Every answer of the server comes 300 ms late: choosing a page costs several of them,
// during which the window keeps serving its events.
TEST_F(DevicesViewServed, ChoosingAPageKeepsTheWindowServing)
{
    qvbench::TestServer server({"--di", "--devices", "--gateway", "--gateway-connections", "--links", "--link-page",
                                "--application-uri", "urn:tarrowind:gateway/Configuration/", "--response-delay",
                                "300"});
    connectServer(1, server.url());
    QvelDevicesDocument* doc = openDocument();
    ASSERT_NE(doc, nullptr);
    QvelDevicesModel* model = doc->model(1);
    ASSERT_NE(model, nullptr);

    struct Case
    {
        QStringList path;
        int page; // the page's place in the page stack
    } cases[] = {
        {{"Pump"}, 1},                       // device page: properties, paths, methods
        {{"Gateway", "UaServers"}, 3},       // server list: methods, browse, a row per server
        {{"Gateway", "UaServers", "Alpha"}, 4}, // connection page: paths, values
        {{"Gateway", "Links"}, 2},           // link folder page: paths, settings, links, trees
    };
    for (const Case& c : cases) {
        const QModelIndex target = item(*model, c.path);
        ASSERT_TRUE(target.isValid()) << c.path.join('/').toStdString();
        // The choice returns at once; the test's loop serves the window until the page's
        // calls have ended.
        qvtest::EventLoopProbe probe;
        doc->treeView(1)->setCurrentIndex(target);
        EXPECT_TRUE(qvtest::settle(*doc));
        const qint64 own = probe.elapsed();
        const qint64 took = probe.finish();
        const std::string name = c.path.join('/').toStdString();
        EXPECT_EQ(doc->pageStack()->currentIndex(), c.page) << name;
        // At least two answers waited for; all the while the loop kept ticking, counted
        // against the thread's own time, which no tick can fill while it waits for a processor.
        EXPECT_GE(took, 550) << name;
        EXPECT_LT(probe.longest(), 250) << name << ": " << probe.longest() << " ms without an event";
        EXPECT_GE(probe.ticks(), int(own / 20 / 3)) << name;
    }
    auto* list = qobject_cast<QvelUaServersWidget*>(doc->pageStack()->widget(3));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ui().treeWidget_configuredServers->topLevelItemCount(), 2);

    // Another folder chosen while the page still reads the first: the later choice
    // alone decides what the page shows and watches, and no other page stays on.
    const QModelIndex first = item(*model, {"Gateway", "UaServers"});
    const QModelIndex second = item(*model, {"Gateway", "UaServersEx"});
    ASSERT_TRUE(first.isValid() && second.isValid());
    QTimer::singleShot(500, [&] { doc->treeView(1)->setCurrentIndex(second); });
    doc->treeView(1)->setCurrentIndex(first);
    QElapsedTimer settle;
    settle.start();
    const auto rows = [&] { return list->ui().treeWidget_configuredServers->topLevelItemCount(); };
    const auto settled = [&] {
        return doc->pageStack()->currentWidget() == list && list->extendedArguments() && rows() > 0
            && list->monitoredItemIds().size() == rows();
    };
    while (settle.elapsed() < 8000 && !settled())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(doc->pageStack()->currentWidget(), list);
    EXPECT_TRUE(list->extendedArguments()) << "the page shows UaServersEx";
    EXPECT_GT(rows(), 0);
    // One item per row: the interrupted choice made none of its own.
    EXPECT_EQ(list->monitoredItemIds().size(), rows());
    EXPECT_NE(list->currentSubscription(), nullptr);
    for (int i = 1; i < doc->pageStack()->count(); ++i) {
        auto* other = qobject_cast<QvelDevicesWidgetSubscription*>(doc->pageStack()->widget(i));
        if (other && other != list) {
            EXPECT_EQ(other->currentSubscription(), nullptr) << "page " << i;
        }
    }
}

// A page left switched on under an empty selection while its server's session ends
// and a new one comes: choosing the page again must not touch the subscription the
// disconnect deleted with its session (ASan reports the use).
TEST_F(DevicesViewServed, ASessionMadeAgainLeavesNoPageOnTheOldSubscription)
{
    // A gateway of its own: its server rows make monitored items on the subscription.
    qvbench::TestServer server({"--di", "--devices", "--gateway", "--application-uri",
                                "urn:tarrowind:gateway/Configuration/"});
    const std::string url = server.url();
    UaSession* first = connectServer(1, url);
    QvelDevicesDocument* doc = openDocument();
    ASSERT_NE(doc, nullptr);
    const QModelIndex folder = item(*doc->model(1), {"Gateway", "UaServers"});
    ASSERT_TRUE(folder.isValid());
    doc->treeView(1)->setCurrentIndex(folder);
    ASSERT_TRUE(qvtest::settle(*doc));
    auto* page = qobject_cast<QvelServerListPage*>(doc->pageStack()->widget(3));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->currentSubscription(), nullptr);
    ASSERT_EQ(page->monitoredItemIds().size(), 2);
    doc->treeView(1)->setCurrentIndex(QModelIndex());
    EXPECT_EQ(doc->pageStack()->currentIndex(), 0);
    ASSERT_TRUE(qvtest::settle(*doc));

    // As the program removes a server: the plug-ins hear of the disconnect while the
    // session still holds its subscriptions, the disconnect deletes them, the removal
    // comes, then the session goes.
    plugin.serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    ServiceSettings settings;
    first->disconnect(settings, OpcUa_True);
    plugin.serverRemoved(1);
    // The program deletes the session once the steps on it ended.
    EXPECT_TRUE(qvtest::stepsEnded());
    app.sessions.remove(1);
    sessions.erase(std::find_if(sessions.begin(), sessions.end(), [&](const auto& s) { return s.get() == first; }));
    EXPECT_EQ(page->currentSubscription(), nullptr);

    connectServer(1, url);
    doc->serverComboBox()->setCurrentIndex(doc->serverComboBox()->findData(1u));
    ASSERT_TRUE(qvtest::settle(*doc));
    ASSERT_NE(doc->model(1), nullptr);
    const QModelIndex again = item(*doc->model(1), {"Gateway", "UaServers"});
    ASSERT_TRUE(again.isValid());
    doc->treeView(1)->setCurrentIndex(again);
    ASSERT_TRUE(qvtest::settle(*doc));
    EXPECT_EQ(doc->pageStack()->currentWidget(), page);
    EXPECT_NE(page->currentSubscription(), nullptr);
    EXPECT_EQ(page->monitoredItemIds().size(), 2);
}

} // namespace
