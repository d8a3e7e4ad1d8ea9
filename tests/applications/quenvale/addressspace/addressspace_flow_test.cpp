// The address-space pages never wait for a server, against test-server instances of
// this test's own: "asheld" holds its answers while signalled (SIGUSR2), "asstopped"
// is stopped (SIGSTOP). An expand returns at once and its children come with the
// answer; a page or model deleted while its browse waits leaves nothing behind; a
// stopped server or a modal dialog holds no other browse; a browse cut by its
// time-out closes its folder again; the context menu outlives its page.
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <opcua_identifiers.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/heldpeer.h>

#include "addressspacesupport.h"
#include "qveladdressspacemodel.h"
#include "qvelquenvale_p.h"

namespace {

// Serves events for ms of real time.
void serveFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class HeldAddressSpace : public qvtest::AddressSpaceServerTest
{
protected:
    HeldAddressSpace() { peerUrlEnv = "QV_PEER_ASHELD_URL_FILE"; }
    void SetUp() override
    {
        AddressSpaceServerTest::SetUp();
        // Shown, so that the page in front lays out and fetches what it shows open.
        window->show();
    }
    void TearDown() override
    {
        // The instances answer again whatever happened, for the next test.
        held.release();
        stopped.release();
        AddressSpaceServerTest::TearDown();
    }

    // A second server node of the window on the instance in urlEnv, connected.
    QvelProjectNodeServer* connectAnother(const char* urlEnv, const QString& suffix)
    {
        QvelDiscoverySetting s = node->setting();
        s.setServerUrl(QString::fromStdString(qvtest::peerUrl(urlEnv)));
        s.sessionName += suffix;
        s.displayName += suffix;
        QvelProjectNodeServer* server = window->projectModel()->addServer(s);
        server->connectServer(false);
        if (!qvtest::waitFor([&] { return server->state() == QvelConnectionStatus::Connected && server->widget; }))
            return nullptr;
        return server;
    }
    static QTreeView* pageView(QvelProjectNodeServer* server)
    {
        return server && server->widget ? server->widget->findChild<QTreeView*>() : nullptr;
    }
    // The child of Objects on the server's page, once the page has browsed Objects.
    static QModelIndex pageChild(QTreeView* view, const QString& name)
    {
        if (!view)
            return QModelIndex();
        QAbstractItemModel* model = view->model();
        const QModelIndex root = model->index(0, 0);
        if (!qvtest::waitFor([&] { return model->rowCount(root) > 0; }))
            return QModelIndex();
        // What a page behind the one in front fetches once it is shown.
        const QModelIndex objects = model->index(0, 0, root);
        if (model->canFetchMore(objects))
            model->fetchMore(objects);
        QModelIndex found;
        qvtest::waitFor([&] {
            for (int row = 0; row < model->rowCount(objects); ++row) {
                if (model->index(row, 0, objects).data().toString() == name)
                    found = model->index(row, 0, objects);
            }
            return found.isValid();
        });
        return found;
    }
    void makeCurrent(QvelProjectNodeServer* server)
    {
        QvelQuenvalePrivate::get(window)->projectView->setCurrentIndex(window->projectModel()->nodeIndex(server));
    }

    // The held instance keeps its answers from hold() on; the signal is taken a moment later.
    qvtest::HeldPeer held{"QV_PEER_ASHELD_URL_FILE", 300};
    qvtest::HeldPeer stopped{"QV_PEER_ASSTOPPED_URL_FILE"};
};

TEST_F(HeldAddressSpace, AnExpandReturnsAtOnceAndTheChildrenComeWithTheAnswer)
{
    // Ends the timers of the test with it.
    QObject scope;
    QTreeView* view = pageView(node);
    const QModelIndex server = pageChild(view, QStringLiteral("Server"));
    ASSERT_TRUE(server.isValid());
    const QAbstractItemModel* model = view->model();
    const int browses = browsesOf(QStringLiteral("ns=0;i=2253"));
    const int succeeded = logCount(QStringLiteral("Browse on node 'i=2253' succeeded."));
    ASSERT_TRUE(held.hold());
    // A window that waits inside the expand would wait for ever.
    QTimer::singleShot(1500, &scope, [this] { held.release(); });
    qvtest::OwnClock timer;
    timer.start();
    view->expand(server);
    EXPECT_LT(timer.elapsed(), 200);
    EXPECT_TRUE(view->isExpanded(server));
    EXPECT_EQ(model->rowCount(server), 0);
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Asked again while its browse waits, it is not browsed twice.
    view->collapse(server);
    view->expand(server);
    const_cast<QAbstractItemModel*>(model)->fetchMore(server);
    ASSERT_TRUE(qvtest::waitFor([&] { return browsesOf(QStringLiteral("ns=0;i=2253")) > browses; }, 5000));
    serveFor(300);
    EXPECT_EQ(model->rowCount(server), 0);

    held.release();
    ASSERT_TRUE(qvtest::waitFor([&] { return model->rowCount(server) > 0; }, 5000));
    EXPECT_TRUE(names(*model, server).contains(QStringLiteral("ServerStatus")));
    EXPECT_TRUE(view->isExpanded(server));
    EXPECT_EQ(browsesOf(QStringLiteral("ns=0;i=2253")) - browses, 1);
    EXPECT_EQ(logCount(QStringLiteral("Browse on node 'i=2253' succeeded.")) - succeeded, 1);
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(HeldAddressSpace, APageOrModelDeletedWhileItsBrowseWaitsLeavesNothingBehind)
{
    // Ends the timers of the test with it.
    QObject scope;
    enum How { Disconnect, RemoveServer, DeleteModel };
    const struct
    {
        How how;
        const char* name;
    } cases[] = {{Disconnect, "Disconnect"}, {RemoveServer, "Remove server"}, {DeleteModel, "a plug-in's model"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvelProjectNodeServer* server =
            connectAnother("QV_PEER_ASHELD_URL_FILE", QStringLiteral("-%1").arg(static_cast<int>(c.how)));
        ASSERT_TRUE(server);
        QTreeView* view = pageView(server);
        const QModelIndex folder = pageChild(view, QStringLiteral("Server"));
        ASSERT_TRUE(folder.isValid());
        makeCurrent(server);
        ASSERT_TRUE(held.hold());
        QPointer<QAbstractItemModel> model = view->model();
        QPointer<QvelAddressSpaceModel> plugin;
        bool acted = false;
        QTimer::singleShot(100, &scope, [&] {
            if (c.how == Disconnect)
                window->sltServerDisconnect();
            else if (c.how == RemoveServer)
                window->sltServerRemove();
            else
                delete plugin;
            acted = true;
        });
        QTimer::singleShot(400, &scope, [this] { held.release(); });
        qvtest::OwnClock timer;
        timer.start();
        if (c.how == DeleteModel)
            plugin = new QvelAddressSpaceModel(server, UaNodeId(OpcUaId_Server, 0),
                                               UaNodeId(OpcUaId_HierarchicalReferences, 0), 0, 63, nullptr);
        else
            view->expand(folder);
        EXPECT_LT(timer.elapsed(), 100);
        ASSERT_TRUE(qvtest::waitFor([&] { return acted && !held.held(); }, 5000));
        // The held answers come and find nobody.
        serveFor(500);
        EXPECT_EQ(bool(model), c.how == DeleteModel);
        EXPECT_FALSE(plugin);
        EXPECT_FALSE(QApplication::overrideCursor());
        if (c.how == DeleteModel)
            window->sltServerDisconnect();
    }
    // The program goes on: the first page browses as before.
    makeCurrent(node);
    serveFor(100);
    QTreeView* view = pageView(node);
    const QModelIndex folder = pageChild(view, QStringLiteral("Server"));
    ASSERT_TRUE(folder.isValid());
    view->expand(folder);
    EXPECT_TRUE(qvtest::waitFor([&] { return view->model()->rowCount(folder) > 0; }, 5000));
}

TEST_F(HeldAddressSpace, AStoppedServerHoldsNoBrowseOfAnother)
{
    // Ends the timers of the test with it.
    QObject scope;
    window->setSetting(QStringLiteral("General.BrowseTimeout"), 3000);
    QvelProjectNodeServer* other = connectAnother("QV_PEER_ASSTOPPED_URL_FILE", QStringLiteral("-stopped"));
    ASSERT_TRUE(other);
    QTreeView* stoppedView = pageView(other);
    const QModelIndex stoppedFolder = pageChild(stoppedView, QStringLiteral("Server"));
    makeCurrent(node);
    serveFor(100);
    QTreeView* view = pageView(node);
    const QModelIndex folder = pageChild(view, QStringLiteral("Server"));
    ASSERT_TRUE(stoppedFolder.isValid());
    ASSERT_TRUE(folder.isValid());

    QElapsedTimer clock;
    clock.start();
    qint64 releasedAt = -1;
    qint64 insertedAt = -1;
    QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, &scope, [&](const QModelIndex& parent) {
        if (insertedAt < 0 && parent == folder)
            insertedAt = clock.elapsed();
    });
    ASSERT_TRUE(held.hold());
    // The other server stops and its folder is expanded while the first one's answer is held.
    QTimer::singleShot(100, &scope, [&] {
        stopped.hold(qvtest::HeldPeer::Way::StopProcess);
        // Its page is behind the one in front: fetched as its view does once shown.
        stoppedView->model()->fetchMore(stoppedFolder);
    });
    QTimer::singleShot(400, &scope, [&] {
        held.release();
        releasedAt = clock.elapsed();
    });
    view->expand(folder);
    ASSERT_TRUE(qvtest::waitFor([&] { return insertedAt >= 0; }, 10000));
    ASSERT_GE(releasedAt, 0);
    EXPECT_LT(insertedAt - releasedAt, 1000);

    stopped.release();
    EXPECT_TRUE(qvtest::waitFor([&] { return stoppedView->model()->rowCount(stoppedFolder) > 0; }, 10000));
}

TEST_F(HeldAddressSpace, AModalDialogOpenedMeanwhileDoesNotHoldTheBrowse)
{
    // Ends the timers of the test with it.
    QObject scope;
    QTreeView* view = pageView(node);
    const QModelIndex folder = pageChild(view, QStringLiteral("Server"));
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(held.hold());
    bool whileOpen = false;
    bool closed = false;
    QTimer::singleShot(50, &scope, [&] {
        QDialog dialog;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (view->model()->rowCount(folder) > 0) {
                whileOpen = true;
                dialog.accept();
            }
        });
        poll.start();
        QTimer::singleShot(100, &scope, [this] { held.release(); });
        QTimer::singleShot(3000, &dialog, &QDialog::reject);
        dialog.exec();
        closed = true;
    });
    view->expand(folder);
    ASSERT_TRUE(qvtest::waitFor([&] { return closed; }, 10000));
    EXPECT_TRUE(whileOpen);
    EXPECT_GT(view->model()->rowCount(folder), 0);
}

TEST_F(HeldAddressSpace, ACutBrowseClosesItsFolderAndTheNextExpandBrowsesIt)
{
    QTreeView* view = pageView(node);
    const QModelIndex folder = pageChild(view, QStringLiteral("Server"));
    ASSERT_TRUE(folder.isValid());
    const QAbstractItemModel* model = view->model();
    const int failed = logCount(QStringLiteral("Browse on node 'i=2253' failed"));
    window->setSetting(QStringLiteral("General.BrowseTimeout"), 500);
    ASSERT_TRUE(held.hold());
    view->expand(folder);
    ASSERT_TRUE(qvtest::waitFor(
        [&] { return logCount(QStringLiteral("Browse on node 'i=2253' failed")) > failed; }, 5000));
    serveFor(50);
    EXPECT_FALSE(view->isExpanded(folder));
    EXPECT_EQ(model->rowCount(folder), 0);
    EXPECT_TRUE(model->hasChildren(folder));
    EXPECT_FALSE(QApplication::overrideCursor());

    held.release();
    serveFor(300);
    window->setSetting(QStringLiteral("General.BrowseTimeout"), 10000);
    view->expand(folder);
    EXPECT_TRUE(qvtest::waitFor([&] { return model->rowCount(folder) > 0; }, 5000));
    EXPECT_TRUE(view->isExpanded(folder));
}

TEST_F(HeldAddressSpace, ARebrowseWhileTheBrowseWaitsShowsTheNewAnswerOnce)
{
    QTreeView* view = pageView(node);
    const QModelIndex folder = pageChild(view, QStringLiteral("Server"));
    ASSERT_TRUE(folder.isValid());
    const auto* model = qobject_cast<const QvelAddressSpaceModel*>(view->model());
    ASSERT_TRUE(model);
    const int browses = browsesOf(QStringLiteral("ns=0;i=2253"));
    ASSERT_TRUE(held.hold());
    view->expand(folder);
    view->setCurrentIndex(folder);
    window->sltRebrowse();
    ASSERT_TRUE(qvtest::waitFor([&] { return browsesOf(QStringLiteral("ns=0;i=2253")) == browses + 2; }, 5000));
    EXPECT_TRUE(model->isBrowsing(folder));

    held.release();
    ASSERT_TRUE(qvtest::waitFor([&] { return !model->isBrowsing(folder); }, 5000));
    serveFor(300);
    QStringList children = names(*model, folder);
    EXPECT_TRUE(children.contains(QStringLiteral("ServerStatus")));
    EXPECT_EQ(children.removeDuplicates(), 0);
    EXPECT_TRUE(view->isExpanded(folder));
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(HeldAddressSpace, ACollectionGoesOnFromEachAnswerAndEndsWithItsModel)
{
    for (const bool deleteModel : {false, true}) {
        SCOPED_TRACE(deleteModel ? "model deleted" : "answered");
        auto* model = new QvelAddressSpaceModel(node, nullptr, nullptr);
        const QPointer<QvelAddressSpaceModel> alive(model);
        ASSERT_TRUE(qvtest::browseEnds(*model, model->index(0, 0)));
        ASSERT_TRUE(held.hold());
        auto names = std::make_shared<QStringList>();
        auto ended = std::make_shared<bool>(false);
        qvtest::OwnClock timer;
        timer.start();
        model->collectChildren(UaNodeId(OpcUaId_Server_ServerStatus, 0), OpcUa_NodeClass_Variable,
                               [names, ended](const QList<UaNodeId>&, const QStringList& displayNames) {
                                   *ended = true;
                                   *names = displayNames;
                               });
        EXPECT_LT(timer.elapsed(), 100);
        serveFor(300);
        EXPECT_FALSE(*ended);
        if (deleteModel)
            delete model;
        held.release();
        if (deleteModel) {
            serveFor(500);
            EXPECT_FALSE(*ended);
        } else {
            ASSERT_TRUE(qvtest::waitFor([&] { return *ended; }, 5000));
            EXPECT_TRUE(names->contains(QStringLiteral("State")));
        }
        EXPECT_FALSE(QApplication::overrideCursor());
        delete alive.data();
    }
}

TEST_F(HeldAddressSpace, TheContextMenuIsAPopupThatOutlivesItsPage)
{
    // Ends the timers of the test with it.
    QObject scope;
    QTreeView* view = pageView(node);
    const QModelIndex folder = pageChild(view, QStringLiteral("Server"));
    ASSERT_TRUE(folder.isValid());
    makeCurrent(node);
    QAction disconnect(QStringLiteral("Disconnect the page"), nullptr);
    QObject::connect(&disconnect, &QAction::triggered, window.get(), [this] { window->sltServerDisconnect(); });
    window->addContextAction(&disconnect);
    // The menu at a row of the view: its action is chosen by keys once it shows.
    QPointer<QMenu> shown;
    bool popped = false;
    const auto choose = [&](QAction* action) {
        popped = false;
        QTimer::singleShot(0, &scope, [&shown, &popped, action] {
            shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            popped = shown;
            if (!shown)
                return;
            shown->setActiveAction(action);
            QTest::keyClick(shown, Qt::Key_Return);
        });
        const QPoint at = view->visualRect(folder).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
    };

    // Rebrowse from the menu browses the current node again.
    view->setCurrentIndex(folder);
    view->expand(folder);
    ASSERT_TRUE(qvtest::waitFor([&] { return view->model()->rowCount(folder) > 0; }, 5000));
    const int browses = browsesOf(QStringLiteral("ns=0;i=2253"));
    QAction* rebrowse = view->actions().value(0);
    ASSERT_TRUE(rebrowse);
    EXPECT_EQ(rebrowse->text(), QStringLiteral("Rebrowse"));
    choose(rebrowse);
    ASSERT_TRUE(qvtest::waitFor([&] { return browsesOf(QStringLiteral("ns=0;i=2253")) > browses; }, 5000));
    EXPECT_TRUE(popped);
    EXPECT_TRUE(qvtest::waitFor([&] { return !shown; }, 5000));

    // An action that takes the page away: the menu goes with it, nothing else.
    choose(&disconnect);
    ASSERT_TRUE(qvtest::waitFor([&] { return node->widget == nullptr; }, 5000));
    EXPECT_TRUE(popped);
    EXPECT_TRUE(qvtest::waitFor([&] { return !shown; }, 5000));
    window->removeContextAction(&disconnect);
}

} // namespace
