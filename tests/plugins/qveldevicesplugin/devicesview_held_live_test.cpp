// The devices view while its server keeps its answers: a click on a device and the
// tree's context menu start their calls and return at once, the document removed
// while the server still holds the answers leaves nothing behind to crash on, and once
// the answers come an open view shows the chosen device's page.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/heldpeer.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>

#include <memory>
#include <vector>

#include "liveapplication.h"
#include "qveldevicesdocument.h"
#include "qveldevicesmodel.h"
#include "qveldevicesplugin.h"
#include "qveldeviceswidget.h"
#include "qvelparametersmodel.h"

using namespace UaClientSdk;

namespace {

using qvtest::HeldPeer;
using qvtest::waitFor;

class DevicesViewHeld : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.insertPageSettings(250.0);
        app.settings.insert(QStringLiteral("DevicesPlugin.SamplingInterval"), 0.0);
        plugin.initialize(&app);
        app.addServer(1, QStringLiteral("Devices"));
        app.order << 1;
        app.sessions.insert(1, &session);
        SessionConnectInfo info;
        info.SessionName = QStringLiteral("devices-held-%1").arg(QCoreApplication::applicationPid()).toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(session.connect(peer.url().c_str(), info, security, nullptr).isGood());
        plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    }
    void TearDown() override
    {
        peer.release();
        document.reset();
        // The calls the server held end before their session goes.
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }, 20000));
        if (session.isConnected()) {
            ServiceSettings settings;
            session.disconnect(settings, OpcUa_True);
        }
    }
    QvelDevicesDocument* openDocument()
    {
        document.reset(plugin.createDocument(QStringLiteral("Devices View")));
        auto* doc = qobject_cast<QvelDevicesDocument*>(document.get());
        if (doc) {
            doc->resize(900, 600);
            doc->show();
        }
        return doc;
    }
    // The row of a device below DeviceSet, once the tree has it.
    static QModelIndex device(QvelDevicesModel& model, const QString& name)
    {
        const QModelIndex deviceSet = model.index(0, 0);
        if (model.canFetchMore(deviceSet))
            model.fetchMore(deviceSet);
        QModelIndex found;
        waitFor([&] {
            for (int row = 0; row < model.rowCount(deviceSet); ++row) {
                if (model.index(row, 0, deviceSet).data().toString() == name)
                    found = model.index(row, 0, deviceSet);
            }
            return found.isValid();
        }, 10000);
        return found;
    }
    // A press and release on the row, as the user clicks it; the time it took.
    static qint64 click(QTreeView* view, const QModelIndex& index)
    {
        view->scrollTo(index);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
        return clock.elapsed();
    }

    HeldPeer peer{"QV_PEER_DEVICESHOLD_URL_FILE"};
    qvtest::LiveApplication app;
    QvelDevicesPlugin plugin;
    UaSession session;
    std::unique_ptr<QWidget> document;
};

struct HoldCase
{
    const char* name;
    HeldPeer::Way way;
};

const HoldCase kHolds[] = {
    {"answers_held", HeldPeer::Way::HoldAnswers},
    {"process_stopped", HeldPeer::Way::StopProcess},
};

class DevicesViewHeldClick : public DevicesViewHeld, public ::testing::WithParamInterface<HoldCase>
{
};

// The press chooses the device and returns while the server still holds what the page
// asks; the document goes before the answers come, from the window's own loop.
TEST_P(DevicesViewHeldClick, TheDocumentRemovedDuringTheClicksCallsLeavesNothingToCrashOn)
{
    QvelDevicesDocument* doc = openDocument();
    ASSERT_NE(doc, nullptr);
    const QModelIndex valve = device(*doc->model(1), QStringLiteral("Valve"));
    ASSERT_TRUE(valve.isValid());

    peer.hold(GetParam().way);
    bool removed = false;
    // Served by whatever loop runs: the test's own below, or one inside the press.
    QTimer::singleShot(300, [&] {
        document.reset();
        removed = true;
    });
    QTimer::singleShot(600, [&] { peer.release(); });
    const qint64 took = click(doc->treeView(1), valve);
    EXPECT_LT(took, 250) << "the press waited for the server";
    EXPECT_TRUE(waitFor([&] { return removed && !peer.held(); }, 10000));
    EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }, 20000));
}

// Once the server answers, the view that stayed open shows the device chosen.
TEST_P(DevicesViewHeldClick, AfterTheAnswersTheViewShowsTheChosenDevice)
{
    QvelDevicesDocument* doc = openDocument();
    ASSERT_NE(doc, nullptr);
    const QModelIndex valve = device(*doc->model(1), QStringLiteral("Valve"));
    ASSERT_TRUE(valve.isValid());
    auto* page = qobject_cast<QvelDevicesWidget*>(doc->pageStack()->widget(1));
    ASSERT_NE(page, nullptr);

    peer.hold(GetParam().way);
    QTimer::singleShot(600, [&] { peer.release(); });
    const qint64 took = click(doc->treeView(1), valve);
    EXPECT_LT(took, 250) << "the press waited for the server";
    EXPECT_NE(doc->pageStack()->currentWidget(), page) << "shown before its node was read";

    EXPECT_TRUE(waitFor([&] {
        return doc->pageStack()->currentWidget() == page && page->parametersModel()
            && page->parametersModel()->rowCount() == 4 && page->buttons().size() == 7;
    }, 20000));
    EXPECT_EQ(page->node(), UaNodeId(UaString("Devices.Valve"), 1));
    EXPECT_FALSE(page->ui().m_pBoxProperties->isHidden());
    EXPECT_EQ(doc->treeView(1)->currentIndex(), valve);
}

INSTANTIATE_TEST_SUITE_P(Server, DevicesViewHeldClick, ::testing::ValuesIn(kHolds),
                         [](const auto& info) { return std::string(info.param.name); });

struct GoneCase
{
    const char* name;
    // What goes while the server holds the answer of the Rebrowse.
    void (*go)(QvelDevicesPlugin& plugin, std::unique_ptr<QWidget>& document);
};

const GoneCase kGone[] = {
    {"document_removed", [](QvelDevicesPlugin&, std::unique_ptr<QWidget>& document) {
         document.reset();
     }},
    {"server_removed", [](QvelDevicesPlugin& plugin, std::unique_ptr<QWidget>& document) {
         plugin.serverRemoved(1);
         document.reset();
     }},
    {"disconnected", [](QvelDevicesPlugin& plugin, std::unique_ptr<QWidget>& document) {
         plugin.serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
         document.reset();
     }},
};

class DevicesViewHeldMenu : public DevicesViewHeld, public ::testing::WithParamInterface<GoneCase>
{
};

// Rebrowse chosen in the tree's context menu while the server holds its answers, then
// the document goes (after its server or its connection, as the window may take them):
// the menu is nobody's stack object and the browse's end finds nothing gone.
TEST_P(DevicesViewHeldMenu, RebrowseThenTheDocumentGoes)
{
    QvelDevicesDocument* doc = openDocument();
    ASSERT_NE(doc, nullptr);
    QTreeView* view = doc->treeView(1);
    const QModelIndex deviceSet = doc->model(1)->index(0, 0);
    ASSERT_TRUE(device(*doc->model(1), QStringLiteral("Valve")).isValid());
    view->setCurrentIndex(deviceSet);

    peer.hold();
    bool chosen = false;
    bool gone = false;
    // The menu's own keys choose Rebrowse, as the user does.
    QTimer::singleShot(200, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_FALSE(menu->actions().isEmpty());
        menu->setActiveAction(menu->actions().first());
        chosen = true;
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTimer::singleShot(500, [&] {
        // The browse still waits for its answer.
        EXPECT_TRUE(doc->model(1)->browsing(doc->model(1)->index(0, 0)));
        GetParam().go(plugin, document);
        gone = true;
    });
    QTimer::singleShot(800, [&] { peer.release(); });
    qvtest::OwnClock clock;
    clock.start();
    emit view->customContextMenuRequested(view->visualRect(deviceSet).center());
    EXPECT_LT(clock.elapsed(), 150) << "the menu held its caller";
    EXPECT_TRUE(waitFor([&] { return chosen && gone && !peer.held(); }, 10000));
    EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }, 20000));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rebrowse, DevicesViewHeldMenu, ::testing::ValuesIn(kGone),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
