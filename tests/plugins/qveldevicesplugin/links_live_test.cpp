// Loading and applying links and the link address-space model against the test
// server's gateway links: which targets are links, a link without Deadband, the
// BrowseNext limit, the order of one Call, a Bad input argument, and a failed apply
// followed by a rolled-back or a refused abort of the edit mode.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>

#include <memory>

#include "liveapplication.h"
#include "qveldeviceaddressspacemodel.h"
#include "qveldevicesplugin.h"
#include "qvellinksmodel.h"
#include "linkdefaults.h"
#include "qvellinkswidget.h"

using namespace UaClientSdk;

namespace {

// The tests drive the link model or the address-space tree over a session of their own and check
// the outcome in the model, in the application's log and in the server's service log, filtered by
// session name. SetUp resets the server's links and checks that the link namespace really stands
// at index 3, on which the literal ids below rely. Model work is asynchronous, so the helpers pair
// each action with a wait on the test's loop, and assertions see finished flows. What the server
// holds is read back through a second, fresh model rather than from the one under test.
const OpcUa_UInt16 kLinkNs = 3;

class LinksLive : public ::testing::Test
{
protected:
    // The platform layer has to be up before the first fixture object is built, because a
    // UaSession is one of its members.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.settings.insert(QStringLiteral("General.BrowseTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.CallTimeout"), 10000);
        // Zero sets no client limit on the references per answer, so a folder's links can come
        // back in one Browse. BrowseNextLimitReleasesThePoint overrides this value and the next.
        app.settings.insert(QStringLiteral("General.MaxReferencesToReturn"), 0);
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 100);
        plugin.initialize(&app);
        app.addServer(1, QStringLiteral("Gateway"));
        // The application gets only the address of the session; the fixture keeps ownership and
        // has to outlast every flow that uses it.
        app.sessions.insert(1, &session);
        app.order << 1;
        SessionConnectInfo info;
        // The name has to be set before connecting: it is the only mark by which requests() finds
        // this test's entries in the service log.
        info.SessionName = sessionName().toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(session.connect(qvtest::peerUrl("QV_PEER_LINKS_URL_FILE").c_str(), info, security, nullptr)
                        .isGood());
        table = app.namespaceTable(1);
        // A fatal failure here keeps the test body from running with ids that point into the wrong
        // namespace.
        ASSERT_EQ(table.indexOf(QStringLiteral(QVEL_GATEWAY_LINK_URI)), kLinkNs);
        // The links live on the shared server, so changes left by an earlier test would otherwise
        // show up in the expected lists.
        ASSERT_TRUE(call("Gateway.LinkControl", "Gateway.LinkControl.Reset", 1).isGood());
        page.reset(new QvelLinksWidget(&app, nullptr));
        setDefaults(*page, true, 100, 0);
    }
    void TearDown() override
    {
        // The order matters: deleting the page also deletes the models it owns, then the wait lets
        // steps still running on the session end, and only then is the session used for the reset
        // and closed. GoogleTest runs this even after a failed SetUp, when page may still be null.
        page.reset();
        EXPECT_TRUE(qvtest::stepsEnded());
        call("Gateway.LinkControl", "Gateway.LinkControl.Reset", 1);
        ServiceSettings settings;
        session.disconnect(settings, OpcUa_True);
    }
    QString sessionName() const
    {
        // The process id keeps runs that append to the same service log apart, and the test name
        // does so within one run. The result is the same at each call during a test, so SetUp and
        // requests() agree.
        return QStringLiteral("links-%1-%2")
            .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()))
            .arg(QCoreApplication::applicationPid());
    }
    // One method of the test server; methodNs is the namespace of the method's id.
    UaStatus call(const char* object, const char* method, OpcUa_UInt16 methodNs, const UaVariant* argument = nullptr)
    {
        ServiceSettings settings;
        MethodCallRequest request;
        // The object is looked up in namespace 1 whatever methodNs says; the edit mode's methods
        // are in namespace 3 although their object is in 1. Without an argument the request
        // carries no inputs.
        request.objectId = UaNodeId(UaString(object), 1);
        request.methodId = UaNodeId(UaString(method), methodNs);
        if (argument) {
            request.inputArguments.create(1);
            argument->copyTo(&request.inputArguments[0]);
        }
        MethodCallResult result;
        return session.call(settings, request, result);
    }
    UaStatus editMode(const char* method)
    {
        return call("Gateway.EditMode", (QByteArray("Gateway.EditMode.") + method).constData(), kLinkNs);
    }
    // A model of the folder, its links read.
    QvelLinksModel* linksModel(const QStringList& namespaces)
    {
        // Construction starts the loading, so settings that affect it must be in place beforehand.
        // The page becomes the parent and deletes the model. A test may pass an altered namespace
        // table to see how the model copes.
        auto* model = new QvelLinksModel(1, UaNodeId(UaString("Devices.Gateway.Links"), 1),
                                         UaNodeId(UaString("Links.AddDaLink"), kLinkNs), namespaces, page.get());
        EXPECT_TRUE(qvtest::settle(*model));
        return model;
    }
    // Sends the model's pending changes; true when all went through.
    static bool apply(QvelLinksModel* model)
    {
        // Three states: -1 until the callback runs, then 0 or 1, so that a failed apply is not
        // mistaken for one still under way. The callback writes to this local, hence the wait
        // before returning; settle then covers work the model does after reporting.
        int sent = -1;
        model->applyChanges([&sent](bool good) { sent = good ? 1 : 0; });
        EXPECT_TRUE(qvtest::waitFor([&sent] { return sent >= 0; }));
        EXPECT_TRUE(qvtest::settle(*model));
        return sent == 1;
    }
    static void applyFailed(QvelLinksModel* model, bool rolledBack)
    {
        // The flag decides what becomes of the pending changes: after a rollback they are kept for
        // a retry, otherwise the model drops them and loads the server's links again.
        model->applyFailed(rolledBack);
        EXPECT_TRUE(qvtest::settle(*model));
    }
    QList<QJsonObject> requests(const QString& service)
    {
        QList<QJsonObject> found;
        QFile file(QString::fromLocal8Bit(qgetenv("QV_LINKS_SERVICE_LOG")));
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // A line that is not a JSON object, such as the empty one after the last newline,
            // parses to an empty object and fails the session comparison.
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value(QStringLiteral("session")).toString() != sessionName()
                || o.value(QStringLiteral("name")).toString() != service)
                continue;
            // The test's own calls of the edit mode and the fault control do not count.
            const QJsonArray methods =
                o.value(QStringLiteral("fields")).toObject().value(QStringLiteral("methodsToCall")).toArray();
            // Only the first method of a Call is looked at. "Gateway." occurs in ids such as
            // Gateway.EditMode.BeginEditMode but not in Link.A.Modify or Links.AddDaLink. Browse
            // and Read requests have no methodsToCall and pass.
            if (!methods.isEmpty()
                && methods[0].toObject().value(QStringLiteral("methodId")).toString().contains(QLatin1String("Gateway.")))
                continue;
            found << o;
        }
        return found;
    }
    QStringList messages(const QString& part)
    {
        QStringList found;
        for (const auto& e : app.log()) {
            if (e.message.contains(part))
                found << e.message;
        }
        return found;
    }
    static QStringList names(const QvelLinksModel* model)
    {
        QStringList list;
        for (const QvelLinkItem* link : model->links())
            list << link->name;
        return list;
    }
    QStringList serverLinks()
    {
        // The second model shows what the server holds, independent of pending changes in the
        // model under test. It is detached from the page so that the unique_ptr is its sole owner.
        // Its loading adds Browse, translate and Read requests to the log, so count those before
        // calling this.
        std::unique_ptr<QvelLinksModel> fresh(linksModel(table));
        fresh->setParent(nullptr);
        QStringList list = names(fresh.get());
        list.sort();
        return list;
    }

    // Members are destroyed in reverse order: the page goes before the session, and the
    // application outlives them all.
    qvtest::LiveApplication app;
    QvelDevicesPlugin plugin;
    UaSession session;
    QStringList table;
    std::unique_ptr<QvelLinksWidget> page;
};

TEST_F(LinksLive, ReloadReadsTheLinks)
{
    QvelLinksModel* model = linksModel(table);
    // In Fatal mode a breach of the item-model contract ends the process at once instead of
    // failing one expectation.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(names(model), QStringList({"LinkA", "LinkB", "LinkC"}));
    const QvelLinkItem* a = model->links().at(0);
    EXPECT_EQ(a->sourceNode, UaNodeId(UaString("Demo.Double"), 1));
    EXPECT_EQ(a->targetNode, UaNodeId(UaString("Demo.Float"), 1));
    EXPECT_EQ(a->samplingInterval, 500.0);
    EXPECT_EQ(a->deadband, 0.5);
    EXPECT_TRUE(a->active);
    EXPECT_EQ(a->writeStatus, OpcUa_Good);
    EXPECT_EQ(a->targetDataType, UaNodeId(OpcUaId_Double, 0));
    // Each link keeps the ids of its own methods, and these are what an apply calls; they lie in
    // namespace 3, while the status node lies in 1.
    EXPECT_EQ(a->modifyMethodId, UaNodeId(UaString("Link.A.Modify"), kLinkNs));
    EXPECT_EQ(a->removeMethodId, UaNodeId(UaString("Link.A.Remove"), kLinkNs));
    EXPECT_EQ(a->linkStatusNodeId, UaNodeId(UaString("Link.A.LinkStatus"), 1));
    EXPECT_EQ(a->flags, 0);
    // A link's details are child rows below it; row 5, column 1 holds the data type as text, so
    // reordering the rows breaks this line.
    EXPECT_EQ(model->index(5, 1, model->index(0, 0)).data().toString(), QStringLiteral("OpcUaType_Double"));
    EXPECT_EQ(model->links().at(1)->active, false);
    // LinkC has no Deadband: one failed translation and the empty read entry.
    EXPECT_EQ(model->links().at(2)->deadband, 0.0);
    // The broad and the narrow count are both one, which shows that Deadband is the only property
    // that failed for any link.
    EXPECT_EQ(messages(QStringLiteral("for property")).size(), 1);
    EXPECT_EQ(messages(QStringLiteral("for property 'ns=1|Deadband'")).size(), 1);
    EXPECT_EQ(messages(QStringLiteral("Read failed with status code")).size(), 1);
    // One Browse, one translate and one Read per link.
    EXPECT_EQ(requests(QStringLiteral("BrowseRequest")).size(), 1);
    EXPECT_EQ(requests(QStringLiteral("TranslateBrowsePathsToNodeIdsRequest")).size(), 3);
    // Only Reads of ten nodes count as link reads, which leaves out others on the session. LinkC's
    // Read has ten as well, because the missing Deadband keeps its place as an empty entry.
    int linkReads = 0;
    for (const QJsonObject& o : requests(QStringLiteral("ReadRequest")))
        linkReads += o.value(QStringLiteral("fields")).toObject().value(QStringLiteral("nodesToRead")).toArray()
                          .size() == 10;
    EXPECT_EQ(linkReads, 3);

    // Without the configuration namespace no target is a link.
    QStringList without = table;
    // The table keeps its length and its other indexes, so the empty list comes from this one URI.
    // The folder itself is still reached, since its id uses the number 1.
    without[1] = QStringLiteral("urn:other");
    EXPECT_TRUE(linksModel(without)->links().isEmpty());
}

TEST_F(LinksLive, BrowseNextLimitReleasesThePoint)
{
    app.settings.insert(QStringLiteral("General.MaxReferencesToReturn"), 1);
    app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 2);
    QvelLinksModel* model = linksModel(table);
    // NotALink, LinkA and LinkB came back; LinkC was left.
    EXPECT_EQ(names(model), QStringList({"LinkA", "LinkB"}));
    QList<bool> release;
    for (const QJsonObject& o : requests(QStringLiteral("BrowseNextRequest")))
        release << o.value(QStringLiteral("fields")).toObject().value(QStringLiteral("releaseContinuationPoints"))
                       .toBool();
    // With one reference per answer, Browse brings NotALink and two BrowseNext calls bring LinkA
    // and LinkB. That uses up the limit of 2, so the third call only releases the continuation
    // point, which the server would otherwise keep.
    EXPECT_EQ(release, QList<bool>({false, false, true}));
    EXPECT_EQ(messages(QStringLiteral("Releasing current ContinuationPoint.")).size(), 1);
}

TEST_F(LinksLive, ApplySendsOneCallInOrder)
{
    // The edit mode brackets the changes, so that the abort at the end can undo them on the
    // server.
    ASSERT_TRUE(editMode("BeginEditMode").isGood());
    QvelLinksModel* model = linksModel(table);
    // An apply with nothing pending reports success without sending a Call. The BeginEditMode just
    // made is filtered out by requests().
    EXPECT_TRUE(apply(model));
    EXPECT_TRUE(requests(QStringLiteral("CallRequest")).isEmpty());

    // The deletion is only noted in the model; the server hears of it with the apply.
    model->sltDeleteLink(model->index(1, 0));
    ASSERT_EQ(model->removedLinks().size(), 1);
    EXPECT_EQ(model->removedLinks().at(0)->name, QStringLiteral("LinkB"));
    EXPECT_EQ(model->removedLinks().at(0)->flags, int(QvelLinkItem::Removed));
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("LinkA2")));
    model->sltCreateLink(UaNodeId(UaString("Demo.UInt32"), 1), UaNodeId(UaString("Demo.Int64"), 1));
    ASSERT_TRUE(apply(model));
    const QList<QJsonObject> calls = requests(QStringLiteral("CallRequest"));
    ASSERT_EQ(calls.size(), 1);
    QStringList methods;
    for (const QJsonValue& m :
         calls[0].value(QStringLiteral("fields")).toObject().value(QStringLiteral("methodsToCall")).toArray())
        methods << m.toObject().value(QStringLiteral("methodId")).toString();
    // The changes were made as delete, rename, create, but are sent as add, modify, remove: the
    // kind of change sets the order, not the sequence of edits.
    EXPECT_EQ(methods, QStringList({"ns=3;s=Links.AddDaLink", "ns=3;s=Link.A.Modify", "ns=3;s=Link.B.Remove"}))
        << methods.join(',').toStdString();
    EXPECT_EQ(serverLinks(), QStringList({"LinkA2", "LinkC", "LinkC_1"}));
    ASSERT_TRUE(editMode("AbortEditMode").isGood());
    EXPECT_EQ(serverLinks(), QStringList({"LinkA", "LinkB", "LinkC"}));
}

TEST_F(LinksLive, BadInputArgumentFailsTheApply)
{
    UaVariant index(OpcUa_Int32(3));
    ASSERT_TRUE(call("Gateway.LinkControl", "Gateway.LinkControl.FailInputArgument", 1, &index).isGood());
    QvelLinksModel* model = linksModel(table);
    ASSERT_TRUE(model->setData(model->index(1, 0), QStringLiteral("LinkB2")));
    EXPECT_FALSE(apply(model));
    const QStringList logged = messages(QStringLiteral("for input argument"));
    ASSERT_EQ(logged.size(), 1);
    // The logged text names the method first, then the object. The closing space makes sure that
    // the object id ends at Link.B.
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Call NS3|String|Link.B.Modify on NodeId NS1|String|Link.B ")));
    EXPECT_TRUE(logged[0].endsWith(QStringLiteral(" for input argument 3")));
}

// AddDaLink works, Modify fails: the abort rolls the new link back, and the retry of
// the kept pending state creates it once.
TEST_F(LinksLive, RetryAfterARolledBackApply)
{
    UaVariant index(OpcUa_Int32(3));
    QvelLinksModel* model = linksModel(table);
    // Edits are local and need no edit mode; it has to be open only when they are applied.
    model->sltCreateLink(UaNodeId(UaString("Demo.UInt32"), 1), UaNodeId(UaString("Demo.Int64"), 1));
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("LinkA2")));
    ASSERT_TRUE(editMode("BeginEditMode").isGood());
    // The fault does not outlast the failed apply and its abort: the retry below succeeds without
    // a Reset.
    ASSERT_TRUE(call("Gateway.LinkControl", "Gateway.LinkControl.FailInputArgument", 1, &index).isGood());
    EXPECT_FALSE(apply(model));
    applyFailed(model, editMode("AbortEditMode").isGood());
    // Three loaded links plus the new one, which is still pending here although the server no
    // longer has it.
    EXPECT_EQ(model->links().size(), 4);
    EXPECT_EQ(serverLinks(), QStringList({"LinkA", "LinkB", "LinkC"}));

    // The abort ended the first edit mode, so the retry needs one of its own. It sends the kept
    // changes without any new edit of the model.
    ASSERT_TRUE(editMode("BeginEditMode").isGood());
    EXPECT_TRUE(apply(model));
    ASSERT_TRUE(editMode("EndEditMode").isGood());
    EXPECT_EQ(serverLinks(), QStringList({"LinkA2", "LinkB", "LinkC", "LinkC_1"})) << serverLinks().join(',').toStdString();
}

// The abort is refused: the new link stays on the server, the list shows the
// server's links, and a retry creates nothing twice.
TEST_F(LinksLive, RefusedAbortReloadsTheServersLinks)
{
    UaVariant index(OpcUa_Int32(3));
    UaVariant refuse(OpcUa_True);
    QvelLinksModel* model = linksModel(table);
    model->sltCreateLink(UaNodeId(UaString("Demo.UInt32"), 1), UaNodeId(UaString("Demo.Int64"), 1));
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("LinkA2")));
    ASSERT_TRUE(call("Gateway.LinkControl", "Gateway.LinkControl.RefuseAbort", 1, &refuse).isGood());
    ASSERT_TRUE(editMode("BeginEditMode").isGood());
    ASSERT_TRUE(call("Gateway.LinkControl", "Gateway.LinkControl.FailInputArgument", 1, &index).isGood());
    EXPECT_FALSE(apply(model));
    // The refused abort passes false. AddDaLink had already gone through, so keeping the pending
    // creation would add the link a second time on a retry.
    applyFailed(model, editMode("AbortEditMode").isGood());
    EXPECT_EQ(messages(QStringLiteral("partly applied")).size(), 1);
    QStringList listed = names(model);
    listed.sort();
    // LinkA carries its old name: the rename failed on the server, and the reload discarded it
    // from the model too.
    EXPECT_EQ(listed, QStringList({"LinkA", "LinkB", "LinkC", "LinkC_1"})) << listed.join(',').toStdString();
    for (const QvelLinkItem* link : model->links())
        EXPECT_EQ(link->flags, 0);
    // The failed apply already left a Call in the log, so the retry is judged by the difference,
    // not by an empty list.
    const int callsBefore = requests(QStringLiteral("CallRequest")).size();
    EXPECT_TRUE(apply(model));
    EXPECT_EQ(requests(QStringLiteral("CallRequest")).size(), callsBefore);
    EXPECT_EQ(serverLinks(), QStringList({"LinkA", "LinkB", "LinkC", "LinkC_1"}));
}

TEST_F(LinksLive, AddressSpaceModelShowsTheOwnNamespace)
{
    // Namespace 0, the device-integration namespace and the link namespace are hidden, which
    // leaves Demo as the only child under Objects.
    const QList<int> excluded = {0, table.indexOf(QStringLiteral(QVEL_DI_URI)), kLinkNs};
    QvelDeviceAddressSpaceModel tree(1, excluded, 0);
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(qvtest::settle(tree));
    const QModelIndex objects = tree.index(0, 0);
    EXPECT_EQ(objects.data().toString(), QStringLiteral("Objects"));
    ASSERT_EQ(tree.rowCount(objects), 1);
    const QModelIndex demo = tree.index(0, 0, objects);
    EXPECT_EQ(demo.data().toString(), QStringLiteral("Demo"));
    // The Read of the first browse asked for every returned node, shown or not.
    const QList<QJsonObject> reads = requests(QStringLiteral("ReadRequest"));
    ASSERT_FALSE(reads.isEmpty());
    const int read = reads[0].value(QStringLiteral("fields")).toObject().value(QStringLiteral("nodesToRead"))
                         .toArray().size();
    // Demo alone would account for two entries, one pair per node; more than two shows that hidden
    // nodes were asked for as well.
    EXPECT_GT(read, 2);
    EXPECT_EQ(read % 2, 0);

    // Demo's children are not loaded until asked for, and they arrive asynchronously.
    tree.fetchMore(demo);
    ASSERT_TRUE(qvtest::settle(tree));
    QStringList names;
    for (int row = 0; row < tree.rowCount(demo); ++row)
        names << tree.index(row, 0, demo).data().toString();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(names.count(QStringLiteral("Twice")), 1);
    // Looks a row up by name in the list just read, so the checks do not depend on where sorting
    // puts a node.
    auto row = [&](const char* name) { return names.indexOf(QLatin1String(name)); };
    EXPECT_EQ(tree.index(row("Double"), 1, demo).data().toString(), QStringLiteral("Double"));
    // Column 2 joins the access rights with a slash; nodes without a data type or an access level
    // leave their cells empty.
    EXPECT_EQ(tree.index(row("Double"), 2, demo).data().toString(), QStringLiteral("R/W"));
    EXPECT_EQ(tree.index(row("History"), 2, demo).data().toString(), QStringLiteral("R/HistoryR"));
    EXPECT_TRUE(tree.index(row("TransferResult"), 1, demo).data().toString().isEmpty());
    EXPECT_TRUE(tree.index(row("Twice"), 2, demo).data().toString().isEmpty());

    // A drag of Double dropped onto History asks for a link and changes nothing.
    qRegisterMetaType<UaNodeId>("UaNodeId");
    int created = 0;
    QObject::connect(&tree, &QvelDeviceAddressSpaceModel::sigLinkCreated,
                     [&](const UaNodeId& source, const UaNodeId& target) {
                         ++created;
                         EXPECT_EQ(source, UaNodeId(UaString("Demo.Double"), 1));
                         EXPECT_EQ(target, UaNodeId(UaString("Demo.History"), 1));
                     });
    // mimeData hands over a new object that the caller has to delete.
    std::unique_ptr<QMimeData> drag(tree.mimeData({tree.index(row("Double"), 0, demo)}));
    // Row and column -1 mean a drop onto the parent item itself, here History. The signal is
    // delivered directly, inside this call, so the counter can be checked right after it; false
    // tells the view that the model took nothing in.
    EXPECT_FALSE(tree.dropMimeData(drag.get(), Qt::CopyAction, -1, -1, tree.index(row("History"), 0, demo)));
    EXPECT_EQ(created, 1);

    // Rebrowsing Demo from its AccessLevel cell drops and fetches its children again.
    QSignalSpy removed(&tree, &QAbstractItemModel::rowsRemoved);
    tree.rebrowse(tree.index(0, 2, objects));
    ASSERT_TRUE(qvtest::settle(tree));
    // One signal means the children went as a single range. Demo itself stays, so the index demo
    // remains usable below.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(tree.node(demo)->isBrowsed());
    EXPECT_EQ(tree.rowCount(demo), names.size());
    // A model change naming Demo does the same from the root down.
    removed.clear();
    // The search starts at the root and finds Demo by its id, without the caller having an index
    // for it.
    tree.rebrowseNodeId(tree.rootNode(), UaNodeId(UaString("Demo"), 1));
    ASSERT_TRUE(qvtest::settle(tree));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(tree.rowCount(demo), names.size());
}

} // namespace
