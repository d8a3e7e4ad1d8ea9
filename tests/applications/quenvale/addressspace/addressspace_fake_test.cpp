// The address space model and the type services on the scripted fake stack: a
// server that hands out continuation points without end, BrowseNext calls that
// fail, and a HasSubtype cycle. Each must end.
#include <QElapsedTimer>
#include <qvtest/beside.h>
#include <QTreeView>
#include <gtest/gtest.h>
#include "qvelserverconnection.h"
#include <memory>
#include <thread>
#include <opcua_clientapi.h>
#include <opcua_identifiers.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uaenumdefinition.h>
#include <uafake/uafake.h>

#include "certificatetesting.h"
#include "connectionsupport.h"
#include "fakeendpoint.h"
#include "qveladdressspacemodel.h"
#include "qvelapplicationcertificate.h"
#include "qvellogmodel.h"
#include "qvelprojectmodel.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"

namespace {
using qvtest::allocate;

// References to ns=2;i=target, `count` times, and a continuation point when asked.
void fillReferences(OpcUa_BrowseResult& result, int count, OpcUa_UInt32 target, bool continuation)
{
    // Initialising leaves the continuation point empty, so without `continuation` the result reads
    // as complete and calls for no BrowseNext.
    OpcUa_BrowseResult_Initialize(&result);
    result.NoOfReferences = count;
    result.References = allocate<OpcUa_ReferenceDescription>(count);
    for (int i = 0; i < count; ++i)
        qvtest::organizesReference(result.References[i], target, "child");
    // The two bytes are arbitrary. The BrowseNext answer in SetUp never looks at them, so every
    // open point is the same to the fake server.
    if (continuation) {
        result.ContinuationPoint.Length = 2;
        result.ContinuationPoint.Data = allocate<OpcUa_Byte>(2);
        result.ContinuationPoint.Data[0] = 'c';
        result.ContinuationPoint.Data[1] = 'p';
    }
}

// Gives each test a fresh window with one server node, already connected over scripted answers.
// The Browse and BrowseNext answers capture `this` and read the flags at the end of the class when
// a request arrives, so a test changes the server's behaviour just by setting a member, from the
// next request on.
class FakeAddressSpace : public ::testing::Test
{
protected:
    // The platform comes up before the certificate instance is touched, and TearDownTestSuite
    // takes the two down in the opposite order.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(UaPlatformSetup::init(), 0);
        ASSERT_TRUE(qvtest::seedApplicationCertificate());
        ASSERT_EQ(QvelApplicationCertificate::instance()->startupResult(), 0);
    }
    static void TearDownTestSuite()
    {
        QvelApplicationCertificate::destroyInstance();
        UaPlatformSetup::cleanup();
    }
    void SetUp() override
    {
        uafake::reset();
        window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags()));
        window->setSetting(QStringLiteral("General.SubscribeForModelChangeEvents"), false);
        qvtest::scriptAnonymousSession();
        // Reference types of namespace 1 are known by class; everything else is
        // unknown, but the server state reads Running.
        uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request& request) {
            const auto& in = request.as<OpcUa_ReadRequest>();
            auto* out = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
            // A Read response is matched to its request by position, so there is one result for
            // each item asked for, known or not.
            out->NoOfResults = in.NoOfNodesToRead;
            out->Results = allocate<OpcUa_DataValue>(in.NoOfNodesToRead);
            for (int i = 0; i < in.NoOfNodesToRead; ++i) {
                OpcUa_DataValue& v = out->Results[i];
                OpcUa_DataValue_Initialize(&v);
                const OpcUa_ReadValueId& item = in.NodesToRead[i];
                // An item that answerSessionRead() takes has its answer in `v` already, hence the
                // empty branch. The rules after it see only what the session reads leave over.
                if (qvtest::answerSessionRead(item, v)) {
                } else if (item.NodeId.NamespaceIndex == 1 && item.AttributeId == 2) {
                    v.Value.Datatype = OpcUa_Types_UInt32;
                    v.Value.Value.UInt32 = OpcUa_NodeClass_ReferenceType;
                } else {
                    v.StatusCode = OpcUa_BadAttributeIdInvalid;
                }
            }
            return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, out);
        });
        // ns=1;i=1 and ns=1;i=2 are each other's super type.
        uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [this](const uafake::Request& request) {
            const auto& in = request.as<OpcUa_BrowseRequest>();
            auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
            // One result, made from the first node alone: this answer fits a Browse that asks for
            // a single node.
            out->NoOfResults = 1;
            out->Results = allocate<OpcUa_BrowseResult>(1);
            const OpcUa_NodeId& id = in.NodesToBrowse[0].NodeId;
            if (id.NamespaceIndex == 1) {
                // fillReferences() names a target in namespace 2, so namespace and identifier are
                // both overwritten. 3 - 1 = 2 and 3 - 2 = 1, which makes the two nodes point at
                // each other, whatever direction or reference type the Browse asked for.
                fillReferences(out->Results[0], 1, 0, false);
                out->Results[0].References[0].NodeId.NodeId.NamespaceIndex = 1;
                out->Results[0].References[0].NodeId.NodeId.Identifier.Numeric = 3 - id.Identifier.Numeric;
            } else if (id.NamespaceIndex == 0 && id.Identifier.Numeric == OpcUaId_RootFolder) {
                fillReferences(out->Results[0], 1, 1, endless);
            } else {
                // All other nodes, the child ns=2;i=1 included, have no references, so a browse
                // that descends ends there.
                fillReferences(out->Results[0], 0, 0, false);
            }
            return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out);
        });
        uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, [this](const uafake::Request& request) {
            // Tested before the release flag, so while this is set a call that only releases a
            // continuation point fails too.
            if (failBrowseNext)
                return uafake::Answer::fault(OpcUa_BadInternalError);
            auto* out = uafake::create<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType);
            out->NoOfResults = 1;
            out->Results = allocate<OpcUa_BrowseResult>(1);
            // A release gets an empty result without a new point. Every fetch gets another point,
            // so this server never ends a listing itself: the client has to stop.
            if (request.as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints)
                OpcUa_BrowseResult_Initialize(&out->Results[0]);
            else
                fillReferences(out->Results[0], referencesPerCall, 1, true);
            return uafake::Answer::response(&OpcUa_BrowseNextResponse_EncodeableType, out);
        });
        // Prompts are answered at once from here on. It is set before connectServer(), so the
        // connect cannot sit waiting for a user.
        QvelPrompt::setScript([](const QvelPromptRequest&) { return QMessageBox::Ignore; });

        node = window->projectModel()->addServer(qvtest::fakeSetting());
        node->connectServer(false);
        ASSERT_TRUE(qvtest::waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }, 5000))
            << static_cast<int>(node->state()) << " " << log().join('|').toStdString();
        // The page's own browse of Root has ended before a test scripts other answers.
        ASSERT_TRUE(qvtest::waitFor([&] {
            // The page may not exist yet on the first polls, hence the null check.
            QvelAddressSpaceModel* page = window->addressSpaceModel(node->widget);
            return page && !page->isBrowsing(page->index(0, 0));
        }));
    }
    void TearDown() override
    {
        window.reset();
        // As the program does before it cleans up: the sessions end on step threads.
        QvelServerConnection::waitForEndedSessions();
        // Checked only after the wait above, since a session still ending could hold its channel
        // open. A channel left over fails the test that left it.
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    QStringList log() const
    {
        // Invoked by name so that entries() is read after internalAddLog has run. The name is
        // looked up at run time: renaming the method still compiles, but the call then fails.
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        QStringList messages;
        for (const QvelLogEntry& e : window->logModel()->entries())
            messages << e.message;
        return messages;
    }
    // Counts by prefix over the whole log, earlier messages included, so a test that may find old
    // entries compares with a count taken beforehand.
    int logCount(const QString& start) const
    {
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        int n = 0;
        for (const QvelLogEntry& e : window->logModel()->entries())
            n += e.message.startsWith(start) ? 1 : 0;
        return n;
    }
    // Serves events until the browse of the model's root has ended.
    static bool browseEnds(QvelAddressSpaceModel& model)
    {
        bool ended = false;
        // The connection lives as long as `scope`, so the lambda cannot be called after `ended` is
        // gone. Callers start the browse before calling this, so it relies on browseEnded arriving
        // from the event loop and not from within the call that started the browse.
        QObject scope;
        QObject::connect(&model, &QvelAddressSpaceModel::browseEnded, &scope, [&](const QModelIndex& index, bool) {
            ended = ended || index == model.index(0, 0);
        });
        return qvtest::waitFor([&] { return ended; });
    }
    // BrowseNext calls: fetching ones and releasing ones.
    static QPair<int, int> browseNexts()
    {
        // The totals cover all recorded requests, so tests take the difference between two calls.
        QPair<int, int> n(0, 0);
        for (const uafake::RequestPtr& r : uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType))
            ++(r->as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints ? n.second : n.first);
        return n;
    }

    std::unique_ptr<QvelQuenvale> window;
    QvelProjectNodeServer* node = nullptr;
    // Off while the main window's own page browses Root on connect.
    bool endless = false;
    bool failBrowseNext = false;
    int referencesPerCall = 1;
};

TEST_F(FakeAddressSpace, EndlessContinuationPointsStopAtAMillionReferences)
{
    window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), -1);
    // The Browse brings 1 reference and 19 calls bring the sum to 950001, still under a million.
    // The 20th makes it 1000001, so no further fetch may follow.
    referencesPerCall = 50000;
    endless = true;
    const QPair<int, int> before = browseNexts();
    QvelAddressSpaceModel model(node, nullptr, nullptr);
    ASSERT_TRUE(browseEnds(model));
    const QPair<int, int> calls = browseNexts();
    // One reference from the Browse, then 50000 a call up to a million.
    EXPECT_EQ(calls.first - before.first, 20);
    // The last fetch left a point open, and the client gives it back with a single releasing call.
    EXPECT_EQ(calls.second - before.second, 1);
    EXPECT_EQ(logCount("Server returned more ContinuationPoints"), 1);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 1); // always the same target
}

TEST_F(FakeAddressSpace, AFailingBrowseNextEndsTheLoop)
{
    // The failure has to end the loop both with -1 and with a limit of 5 calls that is not yet
    // used up.
    for (int limit : {-1, 5}) {
        SCOPED_TRACE(limit);
        window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), limit);
        endless = true;
        failBrowseNext = true;
        // i=84 is the Root folder. The second pass finds the first one's message in the log, hence
        // the baseline.
        const int failures = logCount("BrowseNext on node 'i=84' failed");
        const QPair<int, int> before = browseNexts();
        QvelAddressSpaceModel model(node, nullptr, nullptr);
        ASSERT_TRUE(browseEnds(model));
        EXPECT_EQ(logCount("BrowseNext on node 'i=84' failed") - failures, 1);
        const QPair<int, int> after = browseNexts();
        // Room for the fetch that fails and at most one attempt to release the point.
        EXPECT_LE(after.first + after.second - before.first - before.second, 2);
        // The reference that came with the Browse itself is kept although the fetch after it
        // failed.
        EXPECT_EQ(model.rowCount(model.index(0, 0)), 1);
    }
}

// A BrowseNext that fails leaves the folder unfetched with what came: the page
// closes it, and the next expand browses it from the start.
TEST_F(FakeAddressSpace, AFolderWhoseBrowseNextFailedIsClosedOnItsPage)
{
    window->show();
    QTreeView* view = node->widget ? node->widget->findChild<QTreeView*>() : nullptr;
    ASSERT_TRUE(view);
    auto* model = qobject_cast<QvelAddressSpaceModel*>(view->model());
    ASSERT_TRUE(model);
    const QModelIndex root = model->index(0, 0);
    // The flags are changed only after this first, complete browse, so the refresh below is what
    // meets the failure.
    ASSERT_TRUE(qvtest::waitFor([&] { return !model->isBrowsing(root) && model->rowCount(root) == 1; }));
    EXPECT_TRUE(view->isExpanded(root));

    window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), 5);
    endless = true;
    failBrowseNext = true;
    const int failures = logCount("BrowseNext on node 'i=84' failed");
    model->refresh(root);
    ASSERT_TRUE(browseEnds(*model));
    EXPECT_EQ(logCount("BrowseNext on node 'i=84' failed") - failures, 1);
    EXPECT_EQ(model->rowCount(root), 1);
    // The row stays, but the folder still counts as unfetched, which is what lets the later expand
    // browse again.
    EXPECT_TRUE(model->canFetchMore(root));
    EXPECT_FALSE(view->isExpanded(root));

    failBrowseNext = false;
    endless = false;
    // A higher count of Browse requests proves that the expand started afresh and did not just
    // show the row already there.
    const size_t browses = uafake::requests(&OpcUa_BrowseRequest_EncodeableType).size();
    view->expand(root);
    ASSERT_TRUE(browseEnds(*model));
    EXPECT_GT(uafake::requests(&OpcUa_BrowseRequest_EncodeableType).size(), browses);
    EXPECT_FALSE(model->canFetchMore(root));
    EXPECT_TRUE(view->isExpanded(root));
}

TEST_F(FakeAddressSpace, AHasSubtypeCycleEndsTheWalk)
{
    qvtest::beside([&] {
        // UaNodeId takes the identifier first, then the namespace. The type asked for lies outside
        // the cycle, so the walk can end only by noticing the repetition; the next check meets its
        // target on the first step.
        EXPECT_FALSE(node->isSubtypeOf(UaNodeId(1, 1), UaNodeId(OpcUaId_HasOrderedComponent, 0)));
        EXPECT_TRUE(node->isSubtypeOf(UaNodeId(1, 1), UaNodeId(2, 1)));
        EXPECT_EQ(node->builtInType(UaNodeId(1, 1), UaEnumDefinition()), 0);
    });
}

} // namespace

// The server's type cache reads with the time-out the GUI thread gave it, also on a
// worker, where it may not ask the settings.
TEST_F(FakeAddressSpace, TheTypeCacheReadsWithTheCallTimeoutItWasGiven)
{
    // The time-out hint of the Read that asked for ns=1;i=id; 0 when none did.
    const auto timeoutOf = [](OpcUa_UInt32 id) {
        // Later matches overwrite earlier ones, so the last Read counts. Only the first node of
        // each Read is compared.
        OpcUa_UInt32 hint = 0;
        for (const uafake::RequestPtr& r : uafake::requests(&OpcUa_ReadRequest_EncodeableType)) {
            const auto& read = r->as<OpcUa_ReadRequest>();
            if (read.NoOfNodesToRead > 0 && read.NodesToRead[0].NodeId.NamespaceIndex == 1
                && read.NodesToRead[0].NodeId.Identifier.Numeric == id)
                hint = read.RequestHeader.TimeoutHint;
        }
        return hint;
    };
    // 77 and 78 are used nowhere else in these tests, so the cache cannot know them yet and each
    // has to cause a Read of its own.
    qvtest::beside([&] { node->typeName(UaNodeId(77, 1), false); });
    EXPECT_EQ(timeoutOf(77), window->setting(QStringLiteral("General.CallTimeout")).toUInt());

    node->typeCache()->setCallTimeout(4321);
    // join() serves no events, so typeName() must finish without help from this thread. It also
    // makes sure the Read is recorded before the check.
    std::thread worker([this] { node->typeCache()->typeName(UaNodeId(78, 1), false); });
    worker.join();
    EXPECT_EQ(timeoutOf(78), 4321u);
}
