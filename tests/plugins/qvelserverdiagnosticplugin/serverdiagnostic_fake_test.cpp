// The diagnostics view on the scripted fake stack: the call order of showServer,
// path resolution with the namespace-1 retry, Browse with BrowseNext paging and
// its limit, reads into rows, and a removed server whose session is gone.
#include <QCoreApplication>
#include <QDir>
#include <QColor>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include <clientsdk/uasession.h>
#include <quenvale/qvelprompt.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/fakesubscriptions.h>
#include <qvtest/lateanswers.h>
#include <qvtest/sessionlives.h>
#include <qvtest/stephold.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>

#include "diagnosticview.h"
#include "fakeendpoint.h"
#include "fakesession.h"
#include "qvelserverdiagnosticplugin.h"

namespace {

using qvtest::allocate;
using qvtest::DiagnosticView;
using qvtest::setString;

// Hands out the fixture's session for server 1 and null for other ids. The pointer is looked up at
// each call, so a test takes the server away by setting it to null.
class FakeStackApplication : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? current : nullptr; }
    // Not owned. It is set to null before the session is deleted, so a lookup after that yields no
    // session instead of a dangling pointer.
    UaClientSdk::UaSession* current = nullptr;
};

// Number of requests of this type the fake stack has recorded. Showing a server already sends
// many, so most checks subtract a count taken beforehand.
std::size_t sent(const OpcUa_EncodeableType* type)
{
    return uafake::requests(type).size();
}

// Answers a deleting service with one Good status per id asked for. The type must be the
// encodeable type that belongs to Response, since it decides how the created memory is read.
template <typename Response>
uafake::Answer statusAnswer(OpcUa_EncodeableType* type, OpcUa_Int32 count)
{
    auto* r = uafake::create<Response>(type);
    r->NoOfResults = count;
    r->Results = allocate<OpcUa_StatusCode>(count);
    for (OpcUa_Int32 i = 0; i < count; ++i)
        r->Results[i] = OpcUa_Good;
    return uafake::Answer::response(type, r);
}

// The browse names of a path as the request carries them, with their namespace.
QString pathKey(const OpcUa_BrowsePath& path, OpcUa_UInt16* namespaceIndex)
{
    // Joins the target names with slashes, the form in which targetsByPath holds its keys. The
    // namespace handed back is that of the last element; a path without elements leaves it
    // untouched, which is why the caller sets it to 0 first.
    QStringList names;
    for (OpcUa_Int32 i = 0; i < path.RelativePath.NoOfElements; ++i) {
        const OpcUa_RelativePathElement& e = path.RelativePath.Elements[i];
        names << QString::fromUtf8(OpcUa_String_GetRawString(&e.TargetName.Name));
        *namespaceIndex = e.TargetName.NamespaceIndex;
    }
    return names.join(QLatin1Char('/'));
}

// Runs the real view and plugin against scripted services. SetUp opens a fake session and installs
// answers for subscriptions, monitored items and path translation; show() then makes a view and
// lets it finish its calls. Browse and Read are scripted by the tests that need them. The teardown
// order matters: view, pending steps, session, state.
class ServerDiagnosticFake : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaClientSdk::UaSession(m_state));
        lives.attach(m_session.get(), m_state);
        app.current = m_session.get();
        // This value comes back in the tests as the TimeoutHint 5000 of the request headers, which
        // shows that the view passes the setting on to its calls.
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 1000);
        plugin.initialize(&app);
        // The subscription the view creates gets the id 41, which later checks look for in the
        // requests that use or delete it.
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, qvtest::subscriptionResponder(41));
        // The server has no subscription count to offer.
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                        qvtest::CreatedItems(500).statuses({OpcUa_Good, OpcUa_BadNodeIdUnknown}).responder());
        // Answers with as many Good results as ids were sent, so the view sees its deletion
        // succeed.
        uafake::respond(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, [](const uafake::Request& r) {
            return statusAnswer<OpcUa_DeleteSubscriptionsResponse>(
                &OpcUa_DeleteSubscriptionsResponse_EncodeableType,
                r.as<OpcUa_DeleteSubscriptionsRequest>().NoOfSubscriptionIds);
        });
        uafake::respond(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType,
                        [this](const uafake::Request& request) { return translate(request); });
    }
    void TearDown() override
    {
        // The view goes first because it still uses the session: closing it hands off the deletion
        // of its subscription. The wait after it lets that step end before the session and its
        // state are taken down.
        view.reset();
        EXPECT_TRUE(qvtest::stepsEnded());
        uafake::release();
        // Cleared before the session is deleted, so the application has no moment in which it
        // hands out a pointer to a deleted object.
        app.current = nullptr;
        m_session.reset();
        // A test that removes the server releases the state itself and sets the pointer to null;
        // the check prevents a second release.
        if (m_state)
            m_state->release();
        plugin.cleanup();
    }

    // A view that shows server 1 through its readers, which are active only after
    // construction: the project it is made in has no servers yet.
    DiagnosticView* show()
    {
        view.reset(new DiagnosticView(&app));
        // Choosing the server starts the whole chain of reads. It runs through the event loop, so
        // the view is handed to the test only once nothing is under way or waiting.
        view->setCurrentServer(1);
        EXPECT_TRUE(qvtest::settle(*view));
        return view.get();
    }

    // One Read into the rows in a flow of the test's own, its answer in place.
    static void readInto(DiagnosticView* v, const QList<UaNodeId>& nodes, const QList<QTreeWidgetItem*>& rows)
    {
        // The flows object lives on this stack frame, so the function waits until it is idle
        // before returning. The caller can then compare the rows at once.
        QvelFlows flows;
        flows.start([&](QvelFlow& flow) { v->readItemValues(flow, nodes, rows, [] {}); });
        EXPECT_TRUE(qvtest::waitFor([&] { return !flows.busy(); }));
    }
    // Paths resolve by their browse names and namespace; "Twice" has two targets.
    uafake::Answer translate(const uafake::Request& request)
    {
        // Scripted path translation: results come in the order of the request, one per path, and
        // the ids are computed from path and start node so that a test can tell which question an
        // id answers.
        const auto& in = request.as<OpcUa_TranslateBrowsePathsToNodeIdsRequest>();
        auto* out = uafake::create<OpcUa_TranslateBrowsePathsToNodeIdsResponse>(
            &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType);
        out->NoOfResults = in.NoOfBrowsePaths;
        out->Results = allocate<OpcUa_BrowsePathResult>(in.NoOfBrowsePaths);
        for (OpcUa_Int32 i = 0; i < in.NoOfBrowsePaths; ++i) {
            OpcUa_BrowsePathResult& result = out->Results[i];
            OpcUa_BrowsePathResult_Initialize(&result);
            OpcUa_UInt16 ns = 0;
            const QString key = pathKey(in.BrowsePaths[i], &ns);
            // A stored 1 resolves in namespace 0 and a stored 2 in namespace 1. A path that is not
            // in the map gives 0, which can't equal ns + 1, so it has no target. "Twice" has two
            // targets in either namespace.
            const int targets = key == QLatin1String("Twice") ? 2 : targetsByPath.value(key) == ns + 1 ? 1 : 0;
            if (!targets) {
                // Only this path fails; the service call as a whole succeeds. The initialised
                // result keeps an empty target list.
                result.StatusCode = OpcUa_BadNoMatch;
                continue;
            }
            result.NoOfTargets = targets;
            result.Targets = allocate<OpcUa_BrowsePathTarget>(targets);
            for (int t = 0; t < targets; ++t) {
                OpcUa_BrowsePathTarget_Initialize(&result.Targets[t]);
                // The target lies in the namespace that was asked, so an id also tells whether the
                // first request or the retry found it.
                result.Targets[t].TargetId.NodeId.NamespaceIndex = ns;
                // For the path at index i the id is 1000 + 10 * i + t plus the number of the start
                // node. From start node 2253, path 0 gives 3253 and path 1 gives 3263; the second
                // target of a path is one higher than its first.
                result.Targets[t].TargetId.NodeId.Identifier.Numeric =
                    OpcUa_UInt32(1000 + 10 * i + t + in.BrowsePaths[i].StartingNode.Identifier.Numeric);
                // The largest UInt32 means that the whole path was followed and the target is
                // complete; another value would point at the element where the path leaves this
                // server.
                result.Targets[t].RemainingPathIndex = 0xFFFFFFFF;
            }
        }
        return uafake::Answer::response(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, out);
    }

    // The namespace (0 or 1) plus one in which a path's names resolve.
    QMap<QString, int> targetsByPath;
    qvtest::SessionLives lives;
    FakeStackApplication app;
    QvelServerDiagnosticPlugin plugin;
    // Shared with the session, which is built on it. The fixture releases it after the session is
    // gone, and tests reach through it to script the connection.
    UaClientSdk::UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaClientSdk::UaSession> m_session;
    std::unique_ptr<DiagnosticView> view;
};

// Records how many creating requests had gone out when each reader began, which fixes the order:
// subscription first, then the pages, and the two counts last. The rest follows what data changes,
// the refresh buttons and closing do to that state.
TEST_F(ServerDiagnosticFake, ShowServerCreatesTheSubscriptionReadsThePagesThenMonitorsTheCounts)
{
    DiagnosticView* v = nullptr;
    QStringList seen;
    // Not done with show(), because the callback has to be in place before the server is chosen;
    // the readers run during that call and the wait after it.
    view.reset(new DiagnosticView(&app));
    v = view.get();
    v->onCall = [&](const QString& name) {
        // The record is made before the reader's own work starts. So "status" with cmi=1 means
        // that the summary page had already sent its CreateMonitoredItems, and "redundancy" with
        // cmi=2 that the status page had too.
        seen << QStringLiteral("%1 cs=%2 cmi=%3")
                    .arg(name)
                    .arg(sent(&OpcUa_CreateSubscriptionRequest_EncodeableType))
                    .arg(sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType));
    };
    v->setCurrentServer(1);
    ASSERT_TRUE(qvtest::settle(*v));
    // The summary and status pages monitor their rows (handles 1-12, 13-23).
    EXPECT_EQ(seen, QStringList({"discovery cs=1 cmi=0", "buildInfo cs=1 cmi=0", "summary cs=1 cmi=0",
                                 "status cs=1 cmi=1", "redundancy cs=1 cmi=2", "capabilities cs=1 cmi=2",
                                 "sessions(false) cs=1 cmi=2", "subscriptions(false) cs=1 cmi=2"}));
    // Two requests come from the monitored pages, the third, at index 2, from the session and
    // subscription counts.
    ASSERT_EQ(sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType), 3u);
    const auto& items =
        uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType)[2]->as<OpcUa_CreateMonitoredItemsRequest>();
    EXPECT_EQ(items.SubscriptionId, 41u);
    EXPECT_EQ(items.TimestampsToReturn, OpcUa_TimestampsToReturn_Neither);
    ASSERT_EQ(items.NoOfItemsToCreate, 2);
    // The order of the two items matters: the scripted answer accepts the first, the session
    // count, and refuses the second, the subscription count.
    EXPECT_EQ(items.ItemsToCreate[0].ItemToMonitor.NodeId.Identifier.Numeric, 2277u);
    EXPECT_EQ(items.ItemsToCreate[1].ItemToMonitor.NodeId.Identifier.Numeric, 2285u);
    // Handles go on from the pages: 12 summary rows and 11 status rows use 1 to 23, so the counts
    // get 24 and 25.
    EXPECT_EQ(items.ItemsToCreate[0].RequestedParameters.ClientHandle, 24u);
    EXPECT_EQ(items.ItemsToCreate[1].RequestedParameters.ClientHandle, 25u);
    // The count the server refused is not monitored: its handle is 0.
    EXPECT_EQ(v->sessionCountHandle, 24u);
    EXPECT_EQ(v->subscriptionCountHandle, 0u);
    // The refused item has used up its handle 25 all the same; handles are not given out twice.
    EXPECT_EQ(v->nextClientHandle, 26u);

    // Values of the counts rebuild the lists; other handles do nothing.
    v->calls.clear();
    // Handle 24 is the session count, so this must rebuild the session list. The two changes after
    // it use 0, the value that marks the refused subscription count, and 25, the handle it was
    // asked with; neither may be taken for that count.
    v->sltDataChange(24, UaDataValue());
    ASSERT_TRUE(qvtest::settle(*v));
    v->sltDataChange(0, UaDataValue());
    ASSERT_TRUE(qvtest::settle(*v));
    v->sltDataChange(25, UaDataValue());
    ASSERT_TRUE(qvtest::settle(*v));
    EXPECT_EQ(v->calls, QStringList({"sessions(true)"}));

    // The refresh buttons stop the live rows of the detail trees, then rebuild the list.
    uafake::respond(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, [](const uafake::Request& r) {
        return statusAnswer<OpcUa_DeleteMonitoredItemsResponse>(
            &OpcUa_DeleteMonitoredItemsResponse_EncodeableType,
            r.as<OpcUa_DeleteMonitoredItemsRequest>().NoOfMonitoredItemIds);
    });
    QTreeWidgetItem rows[3];
    // Monitored item ids lead to client handles. The ids are put in out of order, yet the request
    // is expected to carry them ascending, as 600,601.
    v->sessionDiagnosticsItemIds = {{601, 7}, {600, 8}};
    v->sessionSecurityItemIds = {{602, 9}};
    v->subscriptionDiagnosticsItemIds = {{603, 10}};
    // Handle 11 belongs to none of the three detail trees, so it must survive both refresh
    // buttons.
    v->itemsByHandle = {{7, &rows[0]}, {8, &rows[1]}, {9, &rows[2]}, {10, &rows[2]}, {11, &rows[0]}};
    // Enabled by hand, so that the check further down sees the refresh disable it.
    v->part("treeWidget_sessionDiagnostics")->setEnabled(true);
    v->calls.clear();
    v->part<QToolButton>("toolButton_refreshSessions")->click();
    ASSERT_TRUE(qvtest::settle(*v));
    // Writes each DeleteMonitoredItems request as "subscription:id,id". The list covers the
    // requests since the start of the test, so later comparisons repeat the earlier entries.
    const auto deleted = [] {
        QStringList ids;
        for (const auto& r : uafake::requests(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType)) {
            const auto& d = r->as<OpcUa_DeleteMonitoredItemsRequest>();
            QStringList one;
            for (OpcUa_Int32 i = 0; i < d.NoOfMonitoredItemIds; ++i)
                one << QString::number(d.MonitoredItemIds[i]);
            ids << QStringLiteral("%1:%2").arg(d.SubscriptionId).arg(one.join(QLatin1Char(',')));
        }
        return ids;
    };
    // One request per detail tree, both in subscription 41: the session diagnostics first, then
    // the security diagnostics.
    EXPECT_EQ(deleted(), QStringList({"41:600,601", "41:602"}));
    // Handles 7, 8 and 9 went with the session rows. 10 belongs to the subscription details, which
    // refreshing the sessions leaves live.
    EXPECT_EQ(v->itemsByHandle.keys(), QList<OpcUa_UInt32>({10, 11}));
    EXPECT_TRUE(v->sessionDiagnosticsItemIds.isEmpty());
    EXPECT_TRUE(v->sessionSecurityItemIds.isEmpty());
    EXPECT_FALSE(v->part("treeWidget_sessionDiagnostics")->isEnabled());
    EXPECT_FALSE(v->part("treeWidget_sessionSecurityDiagnostics")->isEnabled());
    EXPECT_EQ(v->calls, QStringList({"sessions(true)"}));
    v->part<QToolButton>("toolButton_refreshSubscriptions")->click();
    ASSERT_TRUE(qvtest::settle(*v));
    EXPECT_EQ(deleted(), QStringList({"41:600,601", "41:602", "41:603"}));
    EXPECT_EQ(v->itemsByHandle.keys(), QList<OpcUa_UInt32>({11}));
    EXPECT_EQ(v->calls, QStringList({"sessions(true)", "subscriptions(true)"}));
    // Handle 11 still leads to a local row of this test; the map is emptied so that the view keeps
    // no pointer to it.
    v->itemsByHandle.clear();

    // Choosing the server shown again reads nothing.
    v->calls.clear();
    // The slot runs although the selection is the same. The view has to notice that itself, or it
    // would read its pages a second time.
    v->sltComboBoxChanged();
    ASSERT_TRUE(qvtest::settle(*v));
    EXPECT_TRUE(v->calls.isEmpty());

    // Closing the view deletes its subscription on the server, beside the window.
    view.reset();
    ASSERT_TRUE(qvtest::stepsEnded());
    // Exactly one deletion, so the closing view neither forgets its subscription nor deletes it
    // twice.
    ASSERT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 1u);
    EXPECT_EQ(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType)[0]
                  ->as<OpcUa_DeleteSubscriptionsRequest>()
                  .SubscriptionIds[0],
              41u);
}

TEST_F(ServerDiagnosticFake, PathsResolveWithTheNamespaceOneRetry)
{
    DiagnosticView* v = show();
    const UaNodeId start(2253, 0);
    // Showing the server has translated paths already; the counts below start from here and add up
    // over the whole test.
    const std::size_t before = sent(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType);
    const auto calls = [&] { return sent(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType) - before; };
    QList<UaNodeId> ids;

    // Only with the browse names in namespace 1.
    targetsByPath = {{"ServerDiagnostics/EnabledFlag", 2}, {"ServerDiagnostics/SamplingIntervalDiagnosticsArray", 2}};
    EXPECT_TRUE(v->translateBrowsePaths(v->stepCalls(), 
        start, {{"ServerDiagnostics", "EnabledFlag"}, {"ServerDiagnostics", "SamplingIntervalDiagnosticsArray"}}, ids));
    // The first request asks in namespace 0 and finds nothing, the second asks again in namespace
    // 1. The true result above reports that the names of namespace 1 were needed, not merely that
    // ids were found.
    EXPECT_EQ(calls(), 2u);
    ASSERT_EQ(ids.size(), 2);
    // Path 0 gives 1000 + 2253 and path 1 gives 1010 + 2253, both in namespace 1: the ids stay in
    // the order of the paths.
    EXPECT_EQ(ids[0], UaNodeId(1000 + 2253, 1));
    EXPECT_EQ(ids[1], UaNodeId(1010 + 2253, 1));
    const auto& retry = uafake::requests(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType)
                            .back()
                            ->as<OpcUa_TranslateBrowsePathsToNodeIdsRequest>();
    // The second name of the first path, "EnabledFlag". The checks show that the retry keeps the
    // reference type, direction and subtypes and that the last name carries namespace 1.
    const OpcUa_RelativePathElement& element = retry.BrowsePaths[0].RelativePath.Elements[1];
    EXPECT_EQ(element.ReferenceTypeId.Identifier.Numeric, OpcUa_UInt32(OpcUaId_HierarchicalReferences));
    EXPECT_FALSE(element.IsInverse);
    EXPECT_TRUE(element.IncludeSubtypes);
    EXPECT_EQ(element.TargetName.NamespaceIndex, 1);
    EXPECT_EQ(retry.RequestHeader.TimeoutHint, 5000u);

    // With neither: an empty list, so the rows show "Node does not exist".
    targetsByPath.clear();
    EXPECT_FALSE(v->translateBrowsePaths(v->stepCalls(), start, {{"Missing"}, {"Gone"}}, ids));
    // Both namespaces were tried, so two more requests. The list that held two ids from the call
    // before has to be emptied, not left as it was.
    EXPECT_EQ(calls(), 4u);
    EXPECT_TRUE(ids.isEmpty());

    // Namespace 0: one request; a path of two targets, and one of none, give null ids.
    targetsByPath = {{"Found", 1}};
    EXPECT_FALSE(v->translateBrowsePaths(v->stepCalls(), start, {{"Found"}, {"Twice"}, {"Gone"}}, ids));
    // One resolved path is enough to accept namespace 0: no retry follows for the two that failed,
    // and the result is false.
    EXPECT_EQ(calls(), 5u);
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids[0], UaNodeId(1000 + 2253, 0));
    // A path with two targets is ambiguous, so the view takes neither. A null id keeps the place
    // in the list, and the ids still match their paths by index.
    EXPECT_TRUE(ids[1].isNull());
    EXPECT_TRUE(ids[2].isNull());

    // One start node per path; lists of different length send nothing.
    EXPECT_FALSE(v->translateBrowsePathsFrom(v->stepCalls(), {UaNodeId(1, 0), UaNodeId(2, 0), UaNodeId(3, 0)},
                                             {{"Found"}, {"Found"}}, ids));
    // Three start nodes but two paths can't be paired. The list is emptied, which also removes the
    // ids of the previous call.
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_EQ(calls(), 5u);
    // False although both paths resolve, because they did so in namespace 0; the result would be
    // true only after a successful retry.
    EXPECT_FALSE(v->translateBrowsePathsFrom(v->stepCalls(), {UaNodeId(7, 0), UaNodeId(9, 0)}, {{"Found"}, {"Found"}}, ids));
    EXPECT_EQ(calls(), 6u);
    // Each path starts at its own node: 1000 + 0 + 7 gives 1007 and 1000 + 10 + 9 gives 1019.
    EXPECT_EQ(ids, QList<UaNodeId>({UaNodeId(1007, 0), UaNodeId(1019, 0)}));

    // A failing service counts as nothing resolved: the retry follows.
    uafake::push(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTooManyOperations));
    // The fault answers the first request; the retry meets the usual script, which knows this name
    // in namespace 1. That makes two more requests, 6 + 2.
    targetsByPath = {{"Found", 2}};
    EXPECT_TRUE(v->translateBrowsePaths(v->stepCalls(), start, {{"Found"}}, ids));
    EXPECT_EQ(calls(), 8u);
    EXPECT_EQ(ids, QList<UaNodeId>({UaNodeId(1000 + 2253, 1)}));
}

// Browse answers with `pages` pages of one reference each behind continuation points.
struct Pager
{
    // Total number of pages including the one of the Browse itself; a negative number stands for a
    // server whose pages do not end.
    int pages = 0;
    int handedOut = 0;
    // Makes the next BrowseNext fail, once; the Browse that comes before it is not affected.
    bool failNext = false;

    // Fills a result with one reference and counts it. The ids rise from 3000, so the pages differ
    // from each other.
    void page(OpcUa_BrowseResult& result)
    {
        OpcUa_BrowseResult_Initialize(&result);
        result.NoOfReferences = 1;
        result.References = allocate<OpcUa_ReferenceDescription>(1);
        qvtest::organizesReference(result.References[0], OpcUa_UInt32(3000 + handedOut), "Child");
        ++handedOut;
        // The count was raised just before. With 5 pages, the first four carry a continuation
        // point and the fifth does not, so four BrowseNexts fetch everything.
        if (pages < 0 || handedOut < pages) {
            result.ContinuationPoint.Length = 2;
            result.ContinuationPoint.Data = allocate<OpcUa_Byte>(2);
            result.ContinuationPoint.Data[0] = 'c';
            result.ContinuationPoint.Data[1] = 'p';
        }
    }
};

TEST_F(ServerDiagnosticFake, BrowseFollowsContinuationPointsUpToTheLimit)
{
    DiagnosticView* v = show();
    // The responders hold this object by reference, so giving it new values between the cases
    // changes what they serve without installing them again.
    Pager pager;
    uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [&](const uafake::Request&) {
        auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
        out->NoOfResults = 1;
        out->Results = allocate<OpcUa_BrowseResult>(1);
        pager.page(out->Results[0]);
        return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out);
    });
    uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, [&](const uafake::Request& request) {
        // The flag is cleared before the fault goes out, so a further BrowseNext would be answered
        // with a page again.
        if (pager.failNext) {
            pager.failNext = false;
            return uafake::Answer::fault(OpcUa_BadContinuationPointInvalid);
        }
        auto* out = uafake::create<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType);
        out->NoOfResults = 1;
        out->Results = allocate<OpcUa_BrowseResult>(1);
        // A release brings back an empty result and takes no page, so it neither adds a reference
        // nor moves the pager on.
        if (request.as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints)
            OpcUa_BrowseResult_Initialize(&out->Results[0]);
        else
            pager.page(out->Results[0]);
        return uafake::Answer::response(&OpcUa_BrowseNextResponse_EncodeableType, out);
    });
    // Counts the two uses of the service apart: first the calls that fetch a page, second those
    // that release a point.
    const auto browseNexts = [] {
        std::pair<int, int> n(0, 0);
        for (const auto& r : uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType))
            ++(r->as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints ? n.second : n.first);
        return n;
    };

    // A limit counts BrowseNext calls, not pages: "limit_two" gets the page of the Browse and two
    // more, 3 answers, and releases the point it still holds. A limit of 0 means no BrowseNext at
    // all. With -1, 7 pages need 6 calls, but a server that keeps on paging is stopped after
    // 10000, which gives 10001 answers and one release.
    const struct
    {
        const char* name;
        int limit;
        int pages;
        int fetching;
        int released;
        int answers;
    } cases[] = {{"all_pages", 1000, 5, 4, 0, 5},     {"limit_two", 2, 5, 2, 1, 3},
                 {"limit_zero", 0, 5, 0, 1, 1},       {"no_limit_ends", -1, 7, 6, 0, 7},
                 {"no_limit_ceiling", -1, -1, 10000, 1, 10001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), c.limit);
        // A fresh pager starts its count at zero; otherwise the pages handed out in the previous
        // case would count against this one.
        pager = Pager();
        pager.pages = c.pages;
        const auto before = browseNexts();
        // A new list for each case, as its size is compared with the number of answers of this one
        // browse.
        QList<UaReferenceDescriptions> references;
        v->browseHierarchical(v->stepCalls(), UaNodeId(3706, 0), OpcUa_NodeClass_Object, references);
        EXPECT_EQ(browseNexts().first - before.first, c.fetching);
        EXPECT_EQ(browseNexts().second - before.second, c.released);
        EXPECT_EQ(references.size(), c.answers);
    }
    const auto& browse =
        uafake::requests(&OpcUa_BrowseRequest_EncodeableType).back()->as<OpcUa_BrowseRequest>();
    ASSERT_EQ(browse.NoOfNodesToBrowse, 1);
    const OpcUa_BrowseDescription& d = browse.NodesToBrowse[0];
    EXPECT_EQ(d.NodeId.Identifier.Numeric, 3706u);
    EXPECT_EQ(d.BrowseDirection, OpcUa_BrowseDirection_Forward);
    EXPECT_EQ(d.ReferenceTypeId.Identifier.Numeric, OpcUa_UInt32(OpcUaId_HierarchicalReferences));
    EXPECT_TRUE(d.IncludeSubtypes);
    EXPECT_EQ(d.NodeClassMask, OpcUa_UInt32(OpcUa_NodeClass_Object));
    // 63 sets the six bits of the result mask, so the server is asked for every field of a
    // reference description.
    EXPECT_EQ(d.ResultMask, 63u);

    // A failed BrowseNext adds nothing and brings no point to go on with.
    app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 1000);
    pager = Pager();
    pager.pages = 5;
    pager.failNext = true;
    QList<UaReferenceDescriptions> references;
    v->browseHierarchical(v->stepCalls(), UaNodeId(3706, 0), OpcUa_NodeClass_Object, references);
    // What remains is the page of the Browse itself. The browse ends there although the setting
    // would still allow 999 calls.
    EXPECT_EQ(references.size(), 1);
}

// Reads put values and reasons into column 1 of rows paired with nodes by index. The cases run on
// the same rows, so "left as they were" can be told from "written again".
TEST_F(ServerDiagnosticFake, ReadsIntoRows)
{
    DiagnosticView* v = show();
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request& request) {
        const auto& in = request.as<OpcUa_ReadRequest>();
        auto* out = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
        out->NoOfResults = in.NoOfNodesToRead;
        out->Results = allocate<OpcUa_DataValue>(in.NoOfNodesToRead);
        for (OpcUa_Int32 i = 0; i < in.NoOfNodesToRead; ++i) {
            OpcUa_DataValue_Initialize(&out->Results[i]);
            // A null node id has the number 0. The server answers it with a bad status for this
            // one node while the others are read normally.
            if (in.NodesToRead[i].NodeId.Identifier.Numeric == 0) {
                out->Results[i].StatusCode = OpcUa_BadNodeIdUnknown;
                continue;
            }
            out->Results[i].Value.Datatype = OpcUa_Types_UInt32;
            // Ten times the node's number, so a value in a row shows which node it came from.
            out->Results[i].Value.Value.UInt32 = in.NodesToRead[i].NodeId.Identifier.Numeric * 10;
        }
        return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, out);
    });
    QTreeWidget tree;
    QList<QTreeWidgetItem*> rows;
    for (const char* name : {"A", "B", "C"})
        rows << new QTreeWidgetItem(&tree, QStringList(QLatin1String(name)));
    // The value and the tooltip of each row as "value|tooltip"; the tooltip carries the reason
    // when there is no value.
    const auto texts = [&] {
        QStringList t;
        for (QTreeWidgetItem* r : rows)
            t << r->text(1) + QLatin1Char('|') + r->toolTip(1);
        return t;
    };
    const std::size_t before = sent(&OpcUa_ReadRequest_EncodeableType);

    // Lists of different length: no Read, the rows as they were.
    readInto(v, {UaNodeId(1, 0), UaNodeId(2, 0)}, rows);
    EXPECT_EQ(sent(&OpcUa_ReadRequest_EncodeableType), before);
    EXPECT_EQ(texts(), QStringList({"|", "|", "|"}));

    // A node that did not resolve is read too, and the server's answer marks its row.
    readInto(v, {UaNodeId(1, 0), UaNodeId(), UaNodeId(3, 0)}, rows);
    ASSERT_EQ(sent(&OpcUa_ReadRequest_EncodeableType), before + 1);
    const auto& read = uafake::requests(&OpcUa_ReadRequest_EncodeableType).back()->as<OpcUa_ReadRequest>();
    EXPECT_EQ(read.TimestampsToReturn, OpcUa_TimestampsToReturn_Neither);
    EXPECT_EQ(read.MaxAge, 0.0);
    EXPECT_EQ(read.NodesToRead[0].AttributeId, OpcUa_UInt32(OpcUa_Attributes_Value));
    EXPECT_EQ(read.RequestHeader.TimeoutHint, 5000u);
    // The null id in the middle does not shift the others: nodes 1 and 3 put 10 and 30 into the
    // first and third row, and the second row names the status.
    EXPECT_EQ(texts(), QStringList({"10|", "N/A|Node could not be read (BadNodeIdUnknown)", "30|"}));

    // A failing Read leaves them; no nodes at all marks them without a call.
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTooManyOperations));
    // These nodes would give 40, 50 and 60. The rows still show the values of the earlier Read, so
    // a fault of the whole service erases nothing.
    readInto(v, {UaNodeId(4, 0), UaNodeId(5, 0), UaNodeId(6, 0)}, rows);
    EXPECT_EQ(texts(), QStringList({"10|", "N/A|Node could not be read (BadNodeIdUnknown)", "30|"}));
    // An empty list is what path resolution leaves when neither namespace matched. It is therefore
    // told apart from other lists of the wrong length, which leave the rows alone.
    readInto(v, {}, rows);
    // The failed Read was sent and counts; the call with no nodes sent nothing.
    EXPECT_EQ(sent(&OpcUa_ReadRequest_EncodeableType), before + 2);
    EXPECT_EQ(texts(), QStringList({"N/A|Node does not exist", "N/A|Node does not exist", "N/A|Node does not exist"}));

    UaDataValues values;
    // Reads for a caller that wants the values themselves, without rows: node 7 gives 70.
    v->readNodeValues(v->stepCalls(), {UaNodeId(7, 0)}, values);
    ASSERT_EQ(values.length(), 1u);
    EXPECT_EQ(values[0].Value.Value.UInt32, 70u);
}

// The subscription has to be deleted while the session still exists. After that, neither buttons,
// slots, path resolution, browsing nor closing may send a request.
TEST_F(ServerDiagnosticFake, RemovedServerLeavesNoSessionBehind)
{
    DiagnosticView* v = show();
    ASSERT_NE(v->diagnosticSubscription.object, nullptr);
    // The scripted server lists no sessions here, so a row is added by hand to show that the
    // removal empties the tree.
    v->part("treeWidget_sessions")->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("s"))));

    // The program calls serverRemoved, then deletes the server with its session.
    v->serverRemoved(1);
    // The session goes once the steps on it ended.
    ASSERT_TRUE(qvtest::stepsEnded());
    // The deletion goes out as part of the removal, before the session is destroyed below.
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 1u);
    EXPECT_EQ(v->diagnosticSubscription.object, nullptr);
    EXPECT_EQ(v->session, nullptr);
    EXPECT_EQ(v->part("treeWidget_sessions")->topLevelItemCount(), 0);
    auto* sessions = v->part<QToolButton>("toolButton_refreshSessions");
    auto* subscriptions = v->part<QToolButton>("toolButton_refreshSubscriptions");
    EXPECT_FALSE(sessions->isEnabled());
    EXPECT_FALSE(subscriptions->isEnabled());
    // The same order as in the teardown: the lookup is cleared, then the session is deleted, then
    // its state is released.
    app.current = nullptr;
    m_session.reset();
    m_state->release();
    // Tells TearDown that the state has been released already.
    m_state = nullptr;

    // Counts requests of all types, so that a call of whatever service would show from here on.
    const std::size_t before = uafake::requests().size();
    v->calls.clear();
    // A click on a disabled button does nothing in Qt. The slots are therefore also called
    // directly below, as they have to cope with the missing session themselves.
    sessions->click();
    ASSERT_TRUE(qvtest::settle(*v));
    subscriptions->click();
    ASSERT_TRUE(qvtest::settle(*v));
    v->sltRefreshSessions();
    ASSERT_TRUE(qvtest::settle(*v));
    v->sltRefreshSubscriptions();
    ASSERT_TRUE(qvtest::settle(*v));
    QList<UaNodeId> ids;
    // Without a session the resolution gives up at once; neither the first request nor the retry
    // is sent.
    EXPECT_FALSE(v->translateBrowsePaths(v->stepCalls(), UaNodeId(2253, 0), {{"ServerStatus"}}, ids));
    QList<UaReferenceDescriptions> references;
    v->browseHierarchical(v->stepCalls(), UaNodeId(3706, 0), OpcUa_NodeClass_Object, references);
    EXPECT_TRUE(references.isEmpty());
    EXPECT_TRUE(v->calls.isEmpty());
    EXPECT_EQ(uafake::requests().size(), before);
    // The view has let go of its subscription already, so its destructor has nothing left to
    // delete.
    view.reset();
    EXPECT_EQ(uafake::requests().size(), before);
}

// A server whose diagnostics go wrong in the ways correct servers never show:
// browse names in namespace 1, no per-session subscription arrays, subscription
// variables typed with the data type, a subscription of a session not listed.
class ServerDiagnosticFaults : public ServerDiagnosticFake
{
protected:
    // One reference of the scripted address space: namespace and number of the target, the number
    // of its type definition, and its name.
    struct Ref
    {
        OpcUa_UInt16 ns;
        OpcUa_UInt32 id;
        OpcUa_UInt32 type;
        const char* name;
    };
    // What a subscription diagnostics variable reads: its session and id.
    struct Subscription
    {
        UaNodeId session;
        OpcUa_UInt32 id;
    };

    // Writes a node id as "namespace:number", the key of the two maps below. It reads the numeric
    // identifier, so the scripted nodes use numeric ids.
    static QString key(const OpcUa_NodeId& n) { return QStringLiteral("%1:%2").arg(n.NamespaceIndex).arg(n.Identifier.Numeric); }

    void SetUp() override
    {
        // First, because it opens the session; the responders below then add the Browse and Read
        // answers the base fixture leaves to the tests.
        ServerDiagnosticFake::SetUp();
        uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [this](const uafake::Request& request) {
            const auto& in = request.as<OpcUa_BrowseRequest>();
            auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
            out->NoOfResults = in.NoOfNodesToBrowse;
            out->Results = allocate<OpcUa_BrowseResult>(in.NoOfNodesToBrowse);
            for (OpcUa_Int32 i = 0; i < in.NoOfNodesToBrowse; ++i) {
                OpcUa_BrowseResult& result = out->Results[i];
                OpcUa_BrowseResult_Initialize(&result);
                // A node without an entry gets an empty list: the browse succeeds and finds no
                // references.
                const QList<Ref> refs = children.value(key(in.NodesToBrowse[i].NodeId));
                result.NoOfReferences = refs.size();
                result.References = allocate<OpcUa_ReferenceDescription>(refs.size());
                for (int k = 0; k < refs.size(); ++k) {
                    OpcUa_ReferenceDescription& r = result.References[k];
                    qvtest::organizesReference(r, refs[k].id, refs[k].name);
                    // The helper takes just the number and the name, so the namespace and the type
                    // definition are filled in after it.
                    r.NodeId.NodeId.NamespaceIndex = refs[k].ns;
                    r.TypeDefinition.NodeId.Identifier.Numeric = refs[k].type;
                    // Returns the node class that was asked for, so the target passes the filter
                    // of whichever browse reaches it. This works because the views ask for a
                    // single class, one bit of the mask.
                    r.NodeClass = OpcUa_NodeClass(in.NodesToBrowse[i].NodeClassMask);
                }
            }
            return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out);
        });
        // Numbers for plain nodes (Int32 1 in namespace 1, a naming rule's
        // Mandatory), subscription diagnostics for the variables of `values`.
        uafake::respond(&OpcUa_ReadRequest_EncodeableType, [this](const uafake::Request& request) {
            const auto& in = request.as<OpcUa_ReadRequest>();
            auto* out = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
            out->NoOfResults = in.NoOfNodesToRead;
            out->Results = allocate<OpcUa_DataValue>(in.NoOfNodesToRead);
            for (OpcUa_Int32 i = 0; i < in.NoOfNodesToRead; ++i) {
                OpcUa_DataValue& v = out->Results[i];
                OpcUa_DataValue_Initialize(&v);
                const OpcUa_NodeId& node = in.NodesToRead[i].NodeId;
                // Asked before the namespace: the variables in the map lie in namespace 1 and
                // would otherwise read as the plain Int32 1.
                if (values.contains(key(node))) {
                    const Subscription s = values.value(key(node));
                    v.Value.Datatype = OpcUa_Types_ExtensionObject;
                    v.Value.Value.ExtensionObject = allocate<OpcUa_ExtensionObject>(1);
                    OpcUa_ExtensionObject_Initialize(v.Value.Value.ExtensionObject);
                    void* body = nullptr;
                    // Allocates the structure inside the extension object and returns a pointer to
                    // it, so filling the body fills the answer.
                    OpcUa_EncodeableObject_CreateExtension(&OpcUa_SubscriptionDiagnosticsDataType_EncodeableType,
                                                           v.Value.Value.ExtensionObject, &body);
                    auto* d = static_cast<OpcUa_SubscriptionDiagnosticsDataType*>(body);
                    // Makes a copy of the node id for the answer, as the local object goes away at
                    // the end of this block.
                    s.session.copyTo(&d->SessionId);
                    d->SubscriptionId = s.id;
                } else if (node.Identifier.Numeric == 0) {
                    // The null id of a path that did not resolve; its row then shows this status
                    // as the reason.
                    v.StatusCode = OpcUa_BadNodeIdUnknown;
                } else if (node.NamespaceIndex == 1) {
                    // An Int32, because the naming rule is an enumeration and is read as that
                    // type; other nodes of namespace 1 simply show 1.
                    v.Value.Datatype = OpcUa_Types_Int32;
                    v.Value.Value.Int32 = 1;
                } else {
                    v.Value.Datatype = OpcUa_Types_UInt32;
                    v.Value.Value.UInt32 = node.Identifier.Numeric * 10;
                }
            }
            return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, out);
        });
        uafake::respond(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, [](const uafake::Request& r) {
            return statusAnswer<OpcUa_DeleteMonitoredItemsResponse>(
                &OpcUa_DeleteMonitoredItemsResponse_EncodeableType,
                r.as<OpcUa_DeleteMonitoredItemsRequest>().NoOfMonitoredItemIds);
        });
        // The id CreateSession would have returned.
        m_state->calls().sessionId = UaNodeId(4711, 0);
        own = m_session->sessionId();
        ASSERT_FALSE(own.isNull());
        // The session list below enters the own session in namespace 0 with its number alone, so
        // an id of another kind would not be recognised as the own one.
        ASSERT_EQ(own.namespaceIndex(), 0);
        // Two sessions of other clients out of NodeId order, the own one, and a
        // session typed with a subtype, which is not listed.
        children.insert(QStringLiteral("0:3706"), {{1, 50, 2029, "S-B"},
                                                   {0, own.identifierNumeric(), 2029, "Own"},
                                                   {1, 40, 2029, "S-A"},
                                                   {1, 60, 2030, "Sub-typed"}});
    }

    // The logged warnings that begin with the given text. Each match is also checked for its level
    // and source, so a line from another part of the program fails the test instead of being
    // counted.
    QStringList warnings(const QString& start)
    {
        QStringList found;
        for (const auto& entry : app.log()) {
            if (entry.message.startsWith(start)) {
                EXPECT_EQ(entry.level, 50);
                EXPECT_EQ(entry.source, QStringLiteral("ServerDiagnostic Plugin"));
                found << entry.message;
            }
        }
        return found;
    }

    // Each top-level entry with its children: "name: child, child".
    static QStringList listing(QTreeWidget* tree)
    {
        // Goes one level below the top entries. An entry without children still ends in ": ",
        // which is why expected lists contain texts such as "S-B: ".
        QStringList lines;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            QStringList kids;
            for (int k = 0; k < item->childCount(); ++k)
                kids << item->child(k)->text(0);
            lines << item->text(0) + QStringLiteral(": ") + kids.join(QStringLiteral(", "));
        }
        return lines;
    }

    // Id of the session the view itself uses; the list marks the matching entry.
    UaNodeId own;
    // References by the key of the browsed node. The responder reads the map at each call, so a
    // test can change the address space between two rebuilds.
    QMap<QString, QList<Ref>> children;
    // Contents of the subscription variables by node key. Leaving a variable out makes it read as
    // a plain number, which is how the tests get an unreadable entry.
    QMap<QString, Subscription> values;
};

// The list keeps the server's order and does not sort by id: 50, the own session, 40. The entry
// typed 2030 is missing because the list takes the exact type, not its subtypes.
TEST_F(ServerDiagnosticFaults, SessionListInBrowseOrderWithTheOwnSessionMarked)
{
    DiagnosticView* v = show();
    EXPECT_EQ(listing(v->part("treeWidget_sessions")),
              QStringList({"S-B: ", "Own (Current session): ", "S-A: "}));
    // The node id is stored with the entry, so a selection can find the session's diagnostics
    // without relying on the shown name.
    EXPECT_EQ(v->part("treeWidget_sessions")->topLevelItem(2)->data(0, Qt::UserRole + 1).value<UaNodeId>(),
              UaNodeId(40, 1));
}

// Rebuilds the list against three servers that differ in where the subscription arrays are found,
// then follows a selected subscription through a rebuild and a change of selection.
TEST_F(ServerDiagnosticFaults, SubscriptionLists)
{
    const struct
    {
        const char* name;
        bool sessions;
        int arrayNamespace; // 0 none, else namespace plus one
        // Here the sessions are ordered by node id, namespace first: the own one in namespace 0,
        // then 40 and 50 in namespace 1. The session list keeps the browse order instead.
        QStringList expected;
        // Counts warnings for variables typed with 874, the data type, in place of 2172. Such an
        // entry is listed all the same.
        int dataTypeWarnings;
        int namespaceWarnings;
        std::size_t fallbackBrowses; // browses of i=2290 by the rebuild
    } cases[] = {
        // No array below any session: the server-wide one, each entry below its
        // session; the subscription of an unknown session is left out, and so is
        // one whose value names no session.
        {"fallback", true, 0,
         {"Own (Current session): ", "S-A: Sub7", "S-B: Sub41 (Diagnostic subscription)"}, 1, 0, 1},
        // Arrays found only with namespace 1: one warning per session, the
        // server-wide array not asked.
        // An unreadable value keeps its entry, without the mark.
        {"namespace_one", true, 2, {"Own (Current session): ", "S-A: Own7, Unread", "S-B: "}, 0, 3, 0},
        // No sessions: an empty list, though the fallback ran.
        {"no_sessions", false, 0, {}, 1, 0, 1},
    };
    // Session objects' arrays at 1000 + their number (see translate).
    children.insert(QStringLiteral("1:1040"),
                    {{1, 7101, 2172, "Own7"}, {1, 7102, 63, "NotOne"}, {1, 7103, 2172, "Unread"}});
    // Of these five, two are listed. 7004 has another type, 7003 names a session that is not
    // there, and 7005 has no entry in values, so it reads as a number and names none.
    children.insert(QStringLiteral("0:2290"), {{1, 7001, 2172, "Sub7"},
                                               {1, 7002, 874, "Sub41"},
                                               {1, 7003, 2172, "Stray"},
                                               {1, 7004, 63, "Other"},
                                               {1, 7005, 2172, "Unreadable"}});
    // Session 40 is "S-A", so "Sub7" appears below it. The next one belongs to session 50, "S-B",
    // and carries the id 41 of the view's own subscription, which earns it the mark.
    values.insert(QStringLiteral("1:7001"), {UaNodeId(40, 1), 7});
    values.insert(QStringLiteral("1:7002"), {UaNodeId(50, 1), 41});
    values.insert(QStringLiteral("1:7003"), {UaNodeId(99, 1), 8});
    values.insert(QStringLiteral("1:7101"), {UaNodeId(40, 1), 7});
    // Kept because the third case empties the session list and the part after the loop needs it
    // back.
    const QList<Ref> sessions = children.value(QStringLiteral("0:3706"));
    DiagnosticView* v = show();
    QTreeWidget* tree = v->part("treeWidget_subscriptions");
    // The server-wide array is the node 2290. It is asked for only when no session has an array of
    // its own, so its browses show whether the fallback ran.
    const auto browsesOf2290 = [] {
        std::size_t n = 0;
        for (const auto& r : uafake::requests(&OpcUa_BrowseRequest_EncodeableType))
            n += r->as<OpcUa_BrowseRequest>().NodesToBrowse[0].NodeId.Identifier.Numeric == 2290 ? 1 : 0;
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With nothing in the map, neither namespace finds an array below a session, and the view
        // has to fall back.
        targetsByPath.clear();
        if (c.arrayNamespace)
            targetsByPath.insert(QStringLiteral("SubscriptionDiagnosticsArray"), c.arrayNamespace);
        children.insert(QStringLiteral("0:3706"), c.sessions ? sessions : QList<Ref>());
        // The log keeps the warnings of earlier cases and of show(), so only the increase belongs
        // to this case.
        const int dataTypeBefore = warnings("The TypeDefinition of SubscriptionDiagnostics node").size();
        const int namespaceBefore = warnings("The BrowsePath's NamespaceIndex of the SubscriptionDiagnosticsArray").size();
        const std::size_t browsedBefore = browsesOf2290();
        v->sltGetSubscriptions(true);
        ASSERT_TRUE(qvtest::settle(*v));
        EXPECT_EQ(listing(tree), c.expected);
        const QStringList dataType = warnings("The TypeDefinition of SubscriptionDiagnostics node");
        EXPECT_EQ(dataType.size() - dataTypeBefore, c.dataTypeWarnings);
        if (c.dataTypeWarnings) {
            EXPECT_EQ(dataType.last(), QStringLiteral("The TypeDefinition of SubscriptionDiagnostics node "
                                                      "'NS1|Numeric|7002' is wrong, should be "
                                                      "SubscriptionDiagnosticsType instead of "
                                                      "SubscriptionDiagnosticsDataType"));
        }
        const QStringList namespaces = warnings("The BrowsePath's NamespaceIndex of the SubscriptionDiagnosticsArray");
        EXPECT_EQ(namespaces.size() - namespaceBefore, c.namespaceWarnings);
        if (c.namespaceWarnings) {
            // One warning for each of the three sessions; the check looks for the one of node 40
            // without depending on their order.
            EXPECT_TRUE(namespaces.contains(QStringLiteral(
                "The BrowsePath's NamespaceIndex of the SubscriptionDiagnosticsArray child of session node "
                "'NS1|Numeric|40' is wrong, should be 0 instead of 1")));
        }
        EXPECT_EQ(browsesOf2290() - browsedBefore, c.fallbackBrowses);
    }

    // A selected subscription: its 31 fields; a rebuild keeps them live, with
    // no selection left in the list.
    targetsByPath.clear();
    children.insert(QStringLiteral("0:3706"), sessions);
    // Rebuilds from the server-wide array again, so that "Sub7" is back below the second entry,
    // "S-A", where the selection looks for it.
    v->sltGetSubscriptions(true);
    ASSERT_TRUE(qvtest::settle(*v));
    // Just these four fields resolve, in namespace 0. The other rows get null ids, and the server
    // refuses them one by one.
    for (const char* field : {"SessionId", "SubscriptionId", "PublishingInterval", "EventQueueOverflowCount"})
        targetsByPath.insert(QLatin1String(field), 1);
    QTreeWidgetItem* sub = tree->topLevelItem(1)->child(0);
    ASSERT_NE(sub, nullptr);
    tree->setCurrentItem(sub);
    ASSERT_TRUE(qvtest::settle(*v));
    QTreeWidget* details = v->part("treeWidget_subscriptionDiagnostics");
    // One row per field, resolved or not.
    ASSERT_EQ(details->topLevelItemCount(), 31);
    EXPECT_TRUE(details->isEnabled());
    EXPECT_EQ(details->topLevelItem(3)->text(0), QStringLiteral("PublishingInterval"));
    EXPECT_FALSE(details->topLevelItem(3)->text(1).isEmpty());
    // The third row is a field that did not resolve: it gives the server's reason, while the next
    // row has a value.
    EXPECT_EQ(details->topLevelItem(2)->toolTip(1), QStringLiteral("Node could not be read (BadNodeIdUnknown)"));
    // A copy to compare with after the rebuild. Equal ids mean that the items were neither deleted
    // nor created again.
    const auto live = v->subscriptionDiagnosticsItemIds;
    EXPECT_FALSE(live.isEmpty());
    v->sltGetSubscriptions(true);
    ASSERT_TRUE(qvtest::settle(*v));
    // The rebuild replaces the entries, so the selected one is gone. That must not be treated like
    // a selection the user cleared, which would stop the details.
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_TRUE(details->isEnabled());
    EXPECT_EQ(v->subscriptionDiagnosticsItemIds, live);
    // A session entry empties the details and leaves them enabled.
    tree->setCurrentItem(tree->topLevelItem(0));
    ASSERT_TRUE(qvtest::settle(*v));
    EXPECT_EQ(details->topLevelItemCount(), 0);
    EXPECT_TRUE(details->isEnabled());
    // The items of the former subscription were let go together with its rows.
    EXPECT_TRUE(v->subscriptionDiagnosticsItemIds.isEmpty());
}

TEST_F(ServerDiagnosticFaults, NamespaceOneBrowseNamesGiveValuesAndOneWarningPerTree)
{
    // Modelling rules and roles answer their properties only in namespace 1.
    children.insert(QStringLiteral("0:2996"), {{0, 78, 77, "Mandatory"}, {0, 80, 77, "Optional"}});
    // A role needs its own entry because its properties hang below the role node and are resolved
    // from there.
    children.insert(QStringLiteral("0:15606"), {{0, 15644, 15620, "Anonymous"}});
    // The value 2 makes the names resolve in namespace 1 alone, so the first request fails and the
    // retry finds them.
    for (const char* name : {"NamingRule", "Identities", "ApplicationsExclude", "Applications", "EndpointsExclude",
                             "Endpoints"})
        targetsByPath.insert(QLatin1String(name), 2);
    DiagnosticView* v = show();
    QTreeWidget* capabilities = v->part("treeWidget_serverCapabilities");
    QStringList top;
    for (int i = 0; i < capabilities->topLevelItemCount(); ++i)
        top << capabilities->topLevelItem(i)->text(0);
    // The brackets hold the number of children found: two modelling rules, no aggregate functions,
    // as nothing is scripted for that node, and one role.
    EXPECT_EQ(top.mid(10), QStringList({"OperationLimits", "ModellingRules[2]", "AggregateFunctions[0]", "RoleSet[1]"}));
    QTreeWidgetItem* rules = capabilities->topLevelItem(11);
    EXPECT_EQ(rules->child(1)->text(0), QStringLiteral("[1]"));
    // The child is named by its index and has the browse name as its value.
    EXPECT_EQ(rules->child(1)->text(1), QStringLiteral("Optional"));
    // Int32 1 through the NamingRuleType enumeration.
    EXPECT_EQ(rules->child(1)->child(0)->text(0), QStringLiteral("NamingRule"));
    // "Mandatory" below the rule "Optional" is right here: the scripted server answers 1 for every
    // plain node of namespace 1, and 1 is the name of that enumeration value.
    EXPECT_EQ(rules->child(1)->child(0)->text(1), QStringLiteral("Mandatory"));
    QTreeWidgetItem* role = capabilities->topLevelItem(13)->child(0);
    ASSERT_EQ(role->childCount(), 5);
    EXPECT_EQ(role->child(4)->text(0), QStringLiteral("Endpoints"));
    EXPECT_EQ(role->child(4)->text(1), QStringLiteral("1"));
    // Two rules were resolved through the retry, yet the tree warns once.
    EXPECT_EQ(warnings("The BrowsePath's NamespaceIndex of the childs of the ModellingRule nodes").size(), 1);
    EXPECT_EQ(warnings("The BrowsePath's NamespaceIndex of the childs of the RoleSet nodes").size(), 1);

    // A live row the server refused to monitor: its read value, the reason.
    QTreeWidgetItem* count = v->part("treeWidget_serverDiagnostics")->topLevelItem(1);
    EXPECT_EQ(count->text(0), QStringLiteral("CurrentSessionCount"));
    // The row shows the node 2277, which reads as ten times its number. As the second item of its
    // request it was refused by the scripted server, so the read value has to stay.
    EXPECT_EQ(count->text(1), QStringLiteral("22770"));
    EXPECT_EQ(count->toolTip(1), QStringLiteral("Could not subscribe to item (BadNodeIdUnknown)"));
    EXPECT_EQ(count->foreground(1).color(), QColor(QStringLiteral("darkorange")));

    // A session whose diagnostics answer in namespace 1, its security diagnostics
    // not at all: values and one warning in the first tree, "Node does not exist"
    // in the other; each selection warns again.
    targetsByPath.clear();
    // Four fields of the session diagnostics answer in namespace 1. Nothing is entered for the
    // security diagnostics, so both of their requests find nothing.
    for (const char* field : {"SessionId", "SessionName", "ReadCount", "UnregisterNodesCount"})
        targetsByPath.insert(QStringLiteral("SessionDiagnostics/") + QLatin1String(field), 2);
    QTreeWidget* sessions = v->part("treeWidget_sessions");
    QTreeWidget* diagnostics = v->part("treeWidget_sessionDiagnostics");
    QTreeWidget* security = v->part("treeWidget_sessionSecurityDiagnostics");
    const std::size_t translated = sent(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType);
    // The third entry is "S-A", node 40 in namespace 1, the node the warning below names.
    sessions->setCurrentItem(sessions->topLevelItem(2));
    ASSERT_TRUE(qvtest::settle(*v));
    // Namespace 0, then 1, for each tree.
    EXPECT_EQ(sent(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType) - translated, 4u);
    ASSERT_EQ(diagnostics->topLevelItemCount(), 43);
    EXPECT_EQ(diagnostics->topLevelItem(6)->text(0), QStringLiteral("MaxResponseMessageSize"));
    EXPECT_EQ(diagnostics->topLevelItem(7)->text(0), QStringLiteral("ActualSessionTimeout"));
    EXPECT_EQ(diagnostics->topLevelItem(15)->text(0), QStringLiteral("ReadCount"));
    EXPECT_EQ(diagnostics->topLevelItem(15)->text(1), QStringLiteral("1"));
    // This field has no entry in the map. Its path gave a null id within a list that was otherwise
    // usable, so it is read and refused, unlike the security rows, where no path resolved.
    EXPECT_EQ(diagnostics->topLevelItem(4)->toolTip(1), QStringLiteral("Node could not be read (BadNodeIdUnknown)"));
    // Refused like every second item: the read value stays, the reason changes.
    EXPECT_EQ(diagnostics->topLevelItem(1)->text(1), QStringLiteral("1"));
    EXPECT_EQ(diagnostics->topLevelItem(1)->toolTip(1), QStringLiteral("Could not subscribe to item (BadNodeIdUnknown)"));
    // A refused item is kept under the id 0, so the map has that key next to the ids of live
    // items.
    EXPECT_TRUE(v->sessionDiagnosticsItemIds.contains(0));
    ASSERT_EQ(security->topLevelItemCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(security->topLevelItem(i)->text(1), QStringLiteral("N/A"));
        EXPECT_EQ(security->topLevelItem(i)->toolTip(1), QStringLiteral("Node does not exist"));
    }
    // No node resolved, so there was nothing to monitor and no id to keep.
    EXPECT_TRUE(v->sessionSecurityItemIds.isEmpty());
    const QString warning = QStringLiteral("The BrowsePath's NamespaceIndex of the diagnostics children of session "
                                           "node 'NS1|Numeric|40' is wrong, should be 0 instead of 1");
    // The whole text is used as the filter, node id included, so warnings about other sessions do
    // not count.
    EXPECT_EQ(warnings(warning), QStringList({warning}));
    EXPECT_TRUE(warnings("The BrowsePath's NamespaceIndex of the security diagnostics").isEmpty());
    // Another session is chosen in between, because choosing the current entry again would be no
    // change of selection.
    sessions->setCurrentItem(sessions->topLevelItem(0));
    ASSERT_TRUE(qvtest::settle(*v));
    sessions->setCurrentItem(sessions->topLevelItem(2));
    ASSERT_TRUE(qvtest::settle(*v));
    EXPECT_EQ(warnings(warning).size(), 2);

    // An automatic rebuild keeps the details live; clearing the selection stops them.
    const auto live = v->sessionDiagnosticsItemIds;
    // The rebuild drops the selection but must not end the monitoring: the ids stay the same and
    // the tree stays enabled.
    v->sltGetSessions(true);
    ASSERT_TRUE(qvtest::settle(*v));
    EXPECT_EQ(sessions->currentItem(), nullptr);
    EXPECT_EQ(v->sessionDiagnosticsItemIds, live);
    EXPECT_TRUE(diagnostics->isEnabled());
    // The rebuild left no current entry, so one is chosen first; otherwise setting it to null
    // would change nothing.
    sessions->setCurrentItem(sessions->topLevelItem(1));
    ASSERT_TRUE(qvtest::settle(*v));
    sessions->setCurrentItem(nullptr);
    ASSERT_TRUE(qvtest::settle(*v));
    EXPECT_FALSE(diagnostics->isEnabled());
    // The last values remain readable in the disabled tree; what ends is the monitoring, as the
    // empty id map shows.
    EXPECT_EQ(diagnostics->topLevelItemCount(), 43);
    EXPECT_TRUE(v->sessionDiagnosticsItemIds.isEmpty());
}

// Empty names, unusable URLs and empty descriptions must give plain rows. An unreachable host is
// replaced by the host of the session, keeping port and path.
TEST_F(ServerDiagnosticFaults, DiscoveryAnswersAreServerInput)
{
    // Gives the view the host "fake", which it puts in place of a host it can't reach.
    m_state->endpoint().urlInUse = qvtest::fakeUrl;
    // Applications without name or URLs, URLs that do not parse, one whose host
    // the client cannot reach.
    uafake::respond(&OpcUa_FindServersRequest_EncodeableType, [](const uafake::Request&) {
        auto* out = uafake::create<OpcUa_FindServersResponse>(&OpcUa_FindServersResponse_EncodeableType);
        // "Bad" has two URLs and gets two entries. "Silent" has none and gets no entry at all.
        const QList<QPair<const char*, QStringList>> servers = {{"", {qvtest::fakeUrl}},
                                                                {"Bad", {"no url at all", ""}},
                                                                {"Lost", {"opc.tcp://elsewhere.invalid:4841/path"}},
                                                                {"Silent", {}}};
        out->NoOfServers = servers.size();
        out->Servers = allocate<OpcUa_ApplicationDescription>(servers.size());
        for (int i = 0; i < servers.size(); ++i) {
            OpcUa_ApplicationDescription& a = out->Servers[i];
            OpcUa_ApplicationDescription_Initialize(&a);
            setString(a.ApplicationName.Text, servers[i].first);
            const QStringList& urls = servers[i].second;
            a.NoOfDiscoveryUrls = urls.size();
            a.DiscoveryUrls = allocate<OpcUa_String>(urls.size());
            for (int k = 0; k < urls.size(); ++k) {
                OpcUa_String_Initialize(&a.DiscoveryUrls[k]);
                setString(a.DiscoveryUrls[k], urls[k].toUtf8().constData());
            }
        }
        return uafake::Answer::response(&OpcUa_FindServersResponse_EncodeableType, out);
    });
    // Endpoints only through the host "fake", each with nothing filled in.
    QStringList asked;
    uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType, [&](const uafake::Request& request) {
        const QString url = QString::fromUtf8(
            OpcUa_String_GetRawString(&request.as<OpcUa_GetEndpointsRequest>().EndpointUrl));
        // Records each URL before the answer is decided, so failed attempts are seen as well.
        asked << url;
        // Other hosts fail, which makes the view try again through the session's host.
        if (!url.startsWith(QLatin1String("opc.tcp://fake:")))
            return uafake::Answer::fault(OpcUa_BadTcpEndpointUrlInvalid);
        auto* out = uafake::create<OpcUa_GetEndpointsResponse>(&OpcUa_GetEndpointsResponse_EncodeableType);
        out->NoOfEndpoints = 1;
        out->Endpoints = allocate<OpcUa_EndpointDescription>(1);
        OpcUa_EndpointDescription_Initialize(&out->Endpoints[0]);
        return uafake::Answer::response(&OpcUa_GetEndpointsResponse_EncodeableType, out);
    });
    DiagnosticView* v = show();
    QTreeWidget* discovery = v->part("treeWidget_discovery");
    // The discovery services answer on the view's worker; the rows come in one go.
    ASSERT_TRUE(qvtest::waitFor([&] { return discovery->topLevelItemCount() > 0; }));
    // The name and then the URL's scheme, or the URL itself when it does not parse. The blank
    // endpoint reads " - Invalid ()" because its mode is the initial value. "Lost" has one only
    // through the replaced host.
    EXPECT_EQ(listing(discovery), QStringList({" (opc.tcp):  - Invalid ()", "Bad (no url at all): ", "Bad (): ",
                                               "Lost (opc.tcp):  - Invalid ()"}));
    // Only a URL that parses is retried with the session's host.
    QStringList throughFake;
    for (const QString& url : asked) {
        if (url.contains(QLatin1String("fake")))
            throughFake << url;
    }
    // The first URL was asked as it stands; the second is the one of "Lost" with its host
    // replaced. No request went to "fake" for the two URLs of "Bad".
    EXPECT_EQ(throughFake, QStringList({"opc.tcp://fake:4840", "opc.tcp://fake:4841/path"}));
    QStringList replaced;
    for (const auto& entry : app.log()) {
        if (entry.message.startsWith(QLatin1String("Replaced host")))
            replaced << entry.message;
    }
    // The two lines with an empty host belong to the URLs of "Bad". The replacement is logged for
    // them too, although no request follows.
    EXPECT_EQ(replaced, QStringList({"Replaced host '' with 'fake' for calling GetEndpoints",
                                     "Replaced host '' with 'fake' for calling GetEndpoints",
                                     "Replaced host 'elsewhere.invalid' with 'fake' for calling GetEndpoints"}));
    QTreeWidgetItem* endpoint = discovery->topLevelItem(0)->child(0);
    EXPECT_TRUE(endpoint->icon(0).isNull());

    // The empty descriptions show their rows; a certificate of no bytes is
    // neither shown nor saved.
    QTreeWidget* details = v->part("treeWidget_discoveryDetails");
    // The application's own row and then its endpoint are chosen; both descriptions contain empty
    // fields that the details have to show.
    discovery->setCurrentItem(discovery->topLevelItem(0));
    ASSERT_TRUE(qvtest::settle(*v));
    EXPECT_EQ(details->topLevelItemCount(), 7);
    discovery->setCurrentItem(endpoint);
    ASSERT_TRUE(qvtest::settle(*v));
    QTreeWidgetItem* certificate = nullptr;
    // Looked up by its name, so the check does not depend on the place of the certificate among
    // the endpoint's rows.
    for (int i = 0; i < details->topLevelItemCount(); ++i) {
        if (details->topLevelItem(i)->text(0) == QLatin1String("ServerCertificate"))
            certificate = details->topLevelItem(i);
    }
    ASSERT_NE(certificate, nullptr);
    EXPECT_EQ(certificate->text(1), QStringLiteral("len=0, 0x"));
    // Both certificate slots work on the current row of the details, so it has to be chosen first.
    details->setCurrentItem(certificate);
    ASSERT_TRUE(qvtest::settle(*v));
    bool asked_for_file = false;
    // Stands in for the file dialog. It sets the flag when asked and returns an empty name.
    QvelPrompt::setFileScript([&](const QvelFileRequest&) {
        asked_for_file = true;
        return QString();
    });
    v->sltShowCert();
    ASSERT_TRUE(qvtest::settle(*v));
    v->sltSaveCert();
    ASSERT_TRUE(qvtest::settle(*v));
    // The script is global and refers to a local variable, so it is taken out again before the
    // test ends.
    QvelPrompt::setFileScript(QvelPrompt::FileScript());
    EXPECT_FALSE(asked_for_file);
    // Showing a certificate would need a file in the temporary folder; the empty folder shows that
    // none was written.
    EXPECT_TRUE(QDir(v->temporaryFolder()).entryList(QDir::Files).isEmpty());
}

} // namespace

namespace {

// Each call through the diagnostic subscription, and the end's hand-off that deletes it,
// begins only after the session's disconnect deleted the object: none goes through it.
TEST_F(ServerDiagnosticFake, StepsBegunAfterADisconnectUseNoSubscriptionItDeleted)
{
    uafake::respond(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, [](const uafake::Request& r) {
        return statusAnswer<OpcUa_DeleteMonitoredItemsResponse>(
            &OpcUa_DeleteMonitoredItemsResponse_EncodeableType,
            r.as<OpcUa_DeleteMonitoredItemsRequest>().NoOfMonitoredItemIds);
    });
    const struct
    {
        // Shown by SCOPED_TRACE, which tells the cases apart when a check in the loop fails.
        const char* name;
        std::function<void(DiagnosticView&, QvelFlow&)> start; // null: the view closes
    } cases[] = {
        {"monitor the counts",
         [](DiagnosticView& v, QvelFlow& flow) { v.monitorSessionAndSubscriptionCounts(flow, [] {}); }},
        {"monitor rows",
         [](DiagnosticView& v, QvelFlow& flow) {
             // The row is created inside a tree of the view, which owns it and deletes it together
             // with the tree.
             v.monitorItemValues(flow, {UaNodeId(7, 0)}, {new QTreeWidgetItem(v.part("treeWidget_buildInfo"))},
                                       nullptr, [] {});
         }},
        {"forget rows",
         [](DiagnosticView& v, QvelFlow& flow) {
             // Entered by hand, so there is an item to delete; with an empty map the call would
             // have no reason to use the subscription.
             v.sessionDiagnosticsItemIds.insert(500, 1);
             v.deleteSessionMonitoredItems(flow, [] {});
         }},
        {"delete the subscription",
         [](DiagnosticView& v, QvelFlow& flow) { v.deleteDiagnosticSubscription(flow, [] {}); }},
        {"close", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends with a disconnected session, so the next one needs a new fixture. The
        // calls stay balanced: the framework's SetUp comes before the first TearDown here, and its
        // TearDown follows the last SetUp.
        TearDown();
        SetUp();
        DiagnosticView* v = show();
        // Without a live subscription at this point the case would pass without testing anything.
        ASSERT_NE(v->diagnosticSubscription.object, nullptr);
        const std::size_t before = uafake::requests().size();
        {
            QvelFlows flows;
            // Keeps the step from beginning. The order is what the case is about: the step is
            // queued, the disconnect deletes the subscription object, and only then may the step
            // run.
            qvtest::StepHold hold;
            if (c.start)
                flows.start([&](QvelFlow& flow) { c.start(*v, flow); });
            else
                view.reset();
            // Makes sure that the step has reached the hold; a disconnect before that could come
            // before the step was even queued.
            ASSERT_TRUE(hold.waitHeld());
            qvtest::disconnectWhileTheWindowWaits(*m_session);
            hold.release();
            EXPECT_TRUE(qvtest::stepsEnded());
            // The flow has to finish even though its step found no subscription; a flow that
            // stayed busy would block the view's later calls.
            EXPECT_TRUE(qvtest::waitFor([&] { return !flows.busy(); }));
        }
        // What the disconnect itself sent, and nothing of the view's.
        for (std::size_t k = before; k < uafake::requests().size(); ++k) {
            const OpcUa_EncodeableType* type = uafake::requests()[k]->type;
            // Requests of other types may come from the disconnect. These three would come from a
            // step that still went through the subscription.
            EXPECT_TRUE(type != &OpcUa_CreateMonitoredItemsRequest_EncodeableType &&
                        type != &OpcUa_DeleteMonitoredItemsRequest_EncodeableType &&
                        type != &OpcUa_DeleteSubscriptionsRequest_EncodeableType)
                << type->TypeName;
        }
    }
}

// The view lets go of its subscription after the subscription's life ended, while the
// session deletes it only later in its disconnect: an answer the server sent before
// reaches what the subscription reports to, which is not gone.
TEST_F(ServerDiagnosticFake, ADataChangeAfterTheLifesEndReachesNoRelayThatWent)
{
    const struct
    {
        const char* name;
        std::function<void()> letGo;
    } cases[] = {
        {"closed", [this] { view.reset(); }},
        {"reset, then closed",
         [this] {
             // The reset runs through the event loop, so it is completed before the view closes.
             // The view then goes without a subscription to let go of.
             view->resetView();
             ASSERT_TRUE(qvtest::settle(*view));
             view.reset();
         }},
        {"server removed, then closed",
         [this] {
             view->serverRemoved(1);
             ASSERT_TRUE(qvtest::stepsEnded());
             view.reset();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends by disconnecting its session, so the next one gets a new session, plugin
        // and view.
        TearDown();
        SetUp();
        DiagnosticView* v = show();
        ASSERT_NE(v->diagnosticSubscription.object, nullptr);
        // Holds back an answer with a data change for subscription 41, as if the server had sent
        // it just before the connection ended.
        qvtest::HeldDataChange change;
        ASSERT_TRUE(change.answerHeld(m_state, 41));
        // Ends the subscription's life as far as the view is told, while the session still has the
        // object. In this gap the view lets go, and the held answer arrives afterwards.
        lives.connectionStatusChanged(0, UaClientSdk::UaClient::Disconnected);
        c.letGo();
        EXPECT_TRUE(qvtest::stepsEnded());
        // Delivered after the view is gone, so the object that the subscription reports to has to
        // live on without the view.
        EXPECT_TRUE(change.delivered(m_state));
        // No deletion was asked for a subscription the session deletes itself.
        EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 0u);
        // Now the session deletes the subscription itself, after the checks, so the delivery above
        // met an object that still existed.
        qvtest::disconnectWhileTheWindowWaits(*m_session);
    }
}

} // namespace
