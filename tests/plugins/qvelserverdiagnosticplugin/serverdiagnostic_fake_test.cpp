// The diagnostics view on the scripted fake stack: the call order of showServer,
// path resolution with the namespace-1 retry, Browse with BrowseNext paging and
// its limit, reads into rows, and a removed server whose session is gone.
#include <QCoreApplication>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include <clientsdk/uasession.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uaplatformsetup.h>

#include "diagnosticview.h"
#include "fakeendpoint.h"
#include "fakesession.h"
#include "qvelserverdiagnosticplugin.h"

namespace {

using qvtest::allocate;
using qvtest::DiagnosticView;
using qvtest::setString;

class FakeStackApplication : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? current : nullptr; }
    UaClientSdk::UaSession* current = nullptr;
};

std::size_t sent(const OpcUa_EncodeableType* type)
{
    return uafake::requests(type).size();
}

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
    QStringList names;
    for (OpcUa_Int32 i = 0; i < path.RelativePath.NoOfElements; ++i) {
        const OpcUa_RelativePathElement& e = path.RelativePath.Elements[i];
        names << QString::fromUtf8(OpcUa_String_GetRawString(&e.TargetName.Name));
        *namespaceIndex = e.TargetName.NamespaceIndex;
    }
    return names.join(QLatin1Char('/'));
}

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
        app.current = m_session.get();
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 1000);
        plugin.initialize(&app);
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, [](const uafake::Request& request) {
            auto* r = uafake::create<OpcUa_CreateSubscriptionResponse>(
                &OpcUa_CreateSubscriptionResponse_EncodeableType);
            const auto& asked = request.as<OpcUa_CreateSubscriptionRequest>();
            r->SubscriptionId = 41;
            r->RevisedPublishingInterval = asked.RequestedPublishingInterval;
            r->RevisedLifetimeCount = asked.RequestedLifetimeCount;
            r->RevisedMaxKeepAliveCount = asked.RequestedMaxKeepAliveCount;
            return uafake::Answer::response(&OpcUa_CreateSubscriptionResponse_EncodeableType, r);
        });
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, [](const uafake::Request& request) {
            const auto& items = request.as<OpcUa_CreateMonitoredItemsRequest>();
            auto* r = uafake::create<OpcUa_CreateMonitoredItemsResponse>(
                &OpcUa_CreateMonitoredItemsResponse_EncodeableType);
            r->NoOfResults = items.NoOfItemsToCreate;
            r->Results = allocate<OpcUa_MonitoredItemCreateResult>(items.NoOfItemsToCreate);
            for (OpcUa_Int32 i = 0; i < items.NoOfItemsToCreate; ++i) {
                OpcUa_MonitoredItemCreateResult_Initialize(&r->Results[i]);
                r->Results[i].MonitoredItemId = 500 + OpcUa_UInt32(i);
                // The server has no subscription count to offer.
                r->Results[i].StatusCode = i == 1 ? OpcUa_BadNodeIdUnknown : OpcUa_Good;
            }
            return uafake::Answer::response(&OpcUa_CreateMonitoredItemsResponse_EncodeableType, r);
        });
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
        view.reset();
        uafake::release();
        app.current = nullptr;
        m_session.reset();
        if (m_state)
            m_state->release();
        plugin.cleanup();
    }

    // A view that shows server 1 through its readers, which are active only after
    // construction: the project it is made in has no servers yet.
    DiagnosticView* show()
    {
        view.reset(new DiagnosticView(&app));
        view->setCurrentServer(1);
        return view.get();
    }

    // Paths resolve by their browse names and namespace; "Twice" has two targets.
    uafake::Answer translate(const uafake::Request& request)
    {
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
            const int targets = key == QLatin1String("Twice") ? 2 : targetsByPath.value(key) == ns + 1 ? 1 : 0;
            if (!targets) {
                result.StatusCode = OpcUa_BadNoMatch;
                continue;
            }
            result.NoOfTargets = targets;
            result.Targets = allocate<OpcUa_BrowsePathTarget>(targets);
            for (int t = 0; t < targets; ++t) {
                OpcUa_BrowsePathTarget_Initialize(&result.Targets[t]);
                result.Targets[t].TargetId.NodeId.NamespaceIndex = ns;
                result.Targets[t].TargetId.NodeId.Identifier.Numeric =
                    OpcUa_UInt32(1000 + 10 * i + t + in.BrowsePaths[i].StartingNode.Identifier.Numeric);
                result.Targets[t].RemainingPathIndex = 0xFFFFFFFF;
            }
        }
        return uafake::Answer::response(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, out);
    }

    // The namespace (0 or 1) plus one in which a path's names resolve.
    QMap<QString, int> targetsByPath;
    FakeStackApplication app;
    QvelServerDiagnosticPlugin plugin;
    UaClientSdk::UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaClientSdk::UaSession> m_session;
    std::unique_ptr<DiagnosticView> view;
};

TEST_F(ServerDiagnosticFake, ShowServerCreatesTheSubscriptionReadsThePagesThenMonitorsTheCounts)
{
    DiagnosticView* v = nullptr;
    QStringList seen;
    view.reset(new DiagnosticView(&app));
    v = view.get();
    v->onCall = [&](const QString& name) {
        seen << QStringLiteral("%1 cs=%2 cmi=%3")
                    .arg(name)
                    .arg(sent(&OpcUa_CreateSubscriptionRequest_EncodeableType))
                    .arg(sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType));
    };
    v->setCurrentServer(1);
    // The summary and status pages monitor their rows (handles 1-12, 13-23).
    EXPECT_EQ(seen, QStringList({"discovery cs=1 cmi=0", "buildInfo cs=1 cmi=0", "summary cs=1 cmi=0",
                                 "status cs=1 cmi=1", "redundancy cs=1 cmi=2", "capabilities cs=1 cmi=2",
                                 "sessions(false) cs=1 cmi=2", "subscriptions(false) cs=1 cmi=2"}));
    ASSERT_EQ(sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType), 3u);
    const auto& items =
        uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType)[2]->as<OpcUa_CreateMonitoredItemsRequest>();
    EXPECT_EQ(items.SubscriptionId, 41u);
    EXPECT_EQ(items.TimestampsToReturn, OpcUa_TimestampsToReturn_Neither);
    ASSERT_EQ(items.NoOfItemsToCreate, 2);
    EXPECT_EQ(items.ItemsToCreate[0].ItemToMonitor.NodeId.Identifier.Numeric, 2277u);
    EXPECT_EQ(items.ItemsToCreate[1].ItemToMonitor.NodeId.Identifier.Numeric, 2285u);
    EXPECT_EQ(items.ItemsToCreate[0].RequestedParameters.ClientHandle, 24u);
    EXPECT_EQ(items.ItemsToCreate[1].RequestedParameters.ClientHandle, 25u);
    // The count the server refused is not monitored: its handle is 0.
    EXPECT_EQ(v->sessionCountHandle, 24u);
    EXPECT_EQ(v->subscriptionCountHandle, 0u);
    EXPECT_EQ(v->nextClientHandle, 26u);

    // Values of the counts rebuild the lists; other handles do nothing.
    v->calls.clear();
    v->sltDataChange(24, UaDataValue());
    v->sltDataChange(0, UaDataValue());
    v->sltDataChange(25, UaDataValue());
    EXPECT_EQ(v->calls, QStringList({"sessions(true)"}));

    // The refresh buttons stop the live rows of the detail trees, then rebuild the list.
    uafake::respond(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, [](const uafake::Request& r) {
        return statusAnswer<OpcUa_DeleteMonitoredItemsResponse>(
            &OpcUa_DeleteMonitoredItemsResponse_EncodeableType,
            r.as<OpcUa_DeleteMonitoredItemsRequest>().NoOfMonitoredItemIds);
    });
    QTreeWidgetItem rows[3];
    v->sessionDiagnosticsItemIds = {{601, 7}, {600, 8}};
    v->sessionSecurityItemIds = {{602, 9}};
    v->subscriptionDiagnosticsItemIds = {{603, 10}};
    v->itemsByHandle = {{7, &rows[0]}, {8, &rows[1]}, {9, &rows[2]}, {10, &rows[2]}, {11, &rows[0]}};
    v->part("treeWidget_sessionDiagnostics")->setEnabled(true);
    v->calls.clear();
    v->part<QToolButton>("toolButton_refreshSessions")->click();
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
    EXPECT_EQ(deleted(), QStringList({"41:600,601", "41:602"}));
    EXPECT_EQ(v->itemsByHandle.keys(), QList<OpcUa_UInt32>({10, 11}));
    EXPECT_TRUE(v->sessionDiagnosticsItemIds.isEmpty());
    EXPECT_TRUE(v->sessionSecurityItemIds.isEmpty());
    EXPECT_FALSE(v->part("treeWidget_sessionDiagnostics")->isEnabled());
    EXPECT_FALSE(v->part("treeWidget_sessionSecurityDiagnostics")->isEnabled());
    EXPECT_EQ(v->calls, QStringList({"sessions(true)"}));
    v->part<QToolButton>("toolButton_refreshSubscriptions")->click();
    EXPECT_EQ(deleted(), QStringList({"41:600,601", "41:602", "41:603"}));
    EXPECT_EQ(v->itemsByHandle.keys(), QList<OpcUa_UInt32>({11}));
    EXPECT_EQ(v->calls, QStringList({"sessions(true)", "subscriptions(true)"}));
    v->itemsByHandle.clear();

    // Choosing the server shown again reads nothing.
    v->calls.clear();
    v->sltComboBoxChanged();
    EXPECT_TRUE(v->calls.isEmpty());

    // Closing the view deletes its subscription on the server.
    view.reset();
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
    const std::size_t before = sent(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType);
    const auto calls = [&] { return sent(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType) - before; };
    QList<UaNodeId> ids;

    // Only with the browse names in namespace 1.
    targetsByPath = {{"ServerDiagnostics/EnabledFlag", 2}, {"ServerDiagnostics/SamplingIntervalDiagnosticsArray", 2}};
    EXPECT_TRUE(v->translateBrowsePaths(
        start, {{"ServerDiagnostics", "EnabledFlag"}, {"ServerDiagnostics", "SamplingIntervalDiagnosticsArray"}}, ids));
    EXPECT_EQ(calls(), 2u);
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids[0], UaNodeId(1000 + 2253, 1));
    EXPECT_EQ(ids[1], UaNodeId(1010 + 2253, 1));
    const auto& retry = uafake::requests(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType)
                            .back()
                            ->as<OpcUa_TranslateBrowsePathsToNodeIdsRequest>();
    const OpcUa_RelativePathElement& element = retry.BrowsePaths[0].RelativePath.Elements[1];
    EXPECT_EQ(element.ReferenceTypeId.Identifier.Numeric, OpcUa_UInt32(OpcUaId_HierarchicalReferences));
    EXPECT_FALSE(element.IsInverse);
    EXPECT_TRUE(element.IncludeSubtypes);
    EXPECT_EQ(element.TargetName.NamespaceIndex, 1);
    EXPECT_EQ(retry.RequestHeader.TimeoutHint, 5000u);

    // With neither: an empty list, so the rows show "Node does not exist".
    targetsByPath.clear();
    EXPECT_FALSE(v->translateBrowsePaths(start, {{"Missing"}, {"Gone"}}, ids));
    EXPECT_EQ(calls(), 4u);
    EXPECT_TRUE(ids.isEmpty());

    // Namespace 0: one request; a path of two targets, and one of none, give null ids.
    targetsByPath = {{"Found", 1}};
    EXPECT_FALSE(v->translateBrowsePaths(start, {{"Found"}, {"Twice"}, {"Gone"}}, ids));
    EXPECT_EQ(calls(), 5u);
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids[0], UaNodeId(1000 + 2253, 0));
    EXPECT_TRUE(ids[1].isNull());
    EXPECT_TRUE(ids[2].isNull());

    // One start node per path; lists of different length send nothing.
    EXPECT_FALSE(v->translateBrowsePathsFrom({UaNodeId(1, 0), UaNodeId(2, 0), UaNodeId(3, 0)},
                                             {{"Found"}, {"Found"}}, ids));
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_EQ(calls(), 5u);
    EXPECT_FALSE(v->translateBrowsePathsFrom({UaNodeId(7, 0), UaNodeId(9, 0)}, {{"Found"}, {"Found"}}, ids));
    EXPECT_EQ(calls(), 6u);
    EXPECT_EQ(ids, QList<UaNodeId>({UaNodeId(1007, 0), UaNodeId(1019, 0)}));

    // A failing service counts as nothing resolved: the retry follows.
    uafake::push(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTooManyOperations));
    targetsByPath = {{"Found", 2}};
    EXPECT_TRUE(v->translateBrowsePaths(start, {{"Found"}}, ids));
    EXPECT_EQ(calls(), 8u);
    EXPECT_EQ(ids, QList<UaNodeId>({UaNodeId(1000 + 2253, 1)}));
}

// Browse answers with `pages` pages of one reference each behind continuation points.
struct Pager
{
    int pages = 0;
    int handedOut = 0;
    bool failNext = false;

    void page(OpcUa_BrowseResult& result)
    {
        OpcUa_BrowseResult_Initialize(&result);
        result.NoOfReferences = 1;
        result.References = allocate<OpcUa_ReferenceDescription>(1);
        qvtest::organizesReference(result.References[0], OpcUa_UInt32(3000 + handedOut), "Child");
        ++handedOut;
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
    Pager pager;
    uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [&](const uafake::Request&) {
        auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
        out->NoOfResults = 1;
        out->Results = allocate<OpcUa_BrowseResult>(1);
        pager.page(out->Results[0]);
        return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out);
    });
    uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, [&](const uafake::Request& request) {
        if (pager.failNext) {
            pager.failNext = false;
            return uafake::Answer::fault(OpcUa_BadContinuationPointInvalid);
        }
        auto* out = uafake::create<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType);
        out->NoOfResults = 1;
        out->Results = allocate<OpcUa_BrowseResult>(1);
        if (request.as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints)
            OpcUa_BrowseResult_Initialize(&out->Results[0]);
        else
            pager.page(out->Results[0]);
        return uafake::Answer::response(&OpcUa_BrowseNextResponse_EncodeableType, out);
    });
    const auto browseNexts = [] {
        std::pair<int, int> n(0, 0);
        for (const auto& r : uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType))
            ++(r->as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints ? n.second : n.first);
        return n;
    };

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
        pager = Pager();
        pager.pages = c.pages;
        const auto before = browseNexts();
        QList<UaReferenceDescriptions> references;
        v->browseHierarchical(UaNodeId(3706, 0), OpcUa_NodeClass_Object, references);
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
    EXPECT_EQ(d.ResultMask, 63u);

    // A failed BrowseNext adds nothing and brings no point to go on with.
    app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 1000);
    pager = Pager();
    pager.pages = 5;
    pager.failNext = true;
    QList<UaReferenceDescriptions> references;
    v->browseHierarchical(UaNodeId(3706, 0), OpcUa_NodeClass_Object, references);
    EXPECT_EQ(references.size(), 1);
}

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
            if (in.NodesToRead[i].NodeId.Identifier.Numeric == 0) {
                out->Results[i].StatusCode = OpcUa_BadNodeIdUnknown;
                continue;
            }
            out->Results[i].Value.Datatype = OpcUa_Types_UInt32;
            out->Results[i].Value.Value.UInt32 = in.NodesToRead[i].NodeId.Identifier.Numeric * 10;
        }
        return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, out);
    });
    QTreeWidget tree;
    QList<QTreeWidgetItem*> rows;
    for (const char* name : {"A", "B", "C"})
        rows << new QTreeWidgetItem(&tree, QStringList(QLatin1String(name)));
    const auto texts = [&] {
        QStringList t;
        for (QTreeWidgetItem* r : rows)
            t << r->text(1) + QLatin1Char('|') + r->toolTip(1);
        return t;
    };
    const std::size_t before = sent(&OpcUa_ReadRequest_EncodeableType);

    // Lists of different length: no Read, the rows as they were.
    v->readItemValues({UaNodeId(1, 0), UaNodeId(2, 0)}, rows);
    EXPECT_EQ(sent(&OpcUa_ReadRequest_EncodeableType), before);
    EXPECT_EQ(texts(), QStringList({"|", "|", "|"}));

    // A node that did not resolve is read too, and the server's answer marks its row.
    v->readItemValues({UaNodeId(1, 0), UaNodeId(), UaNodeId(3, 0)}, rows);
    ASSERT_EQ(sent(&OpcUa_ReadRequest_EncodeableType), before + 1);
    const auto& read = uafake::requests(&OpcUa_ReadRequest_EncodeableType).back()->as<OpcUa_ReadRequest>();
    EXPECT_EQ(read.TimestampsToReturn, OpcUa_TimestampsToReturn_Neither);
    EXPECT_EQ(read.MaxAge, 0.0);
    EXPECT_EQ(read.NodesToRead[0].AttributeId, OpcUa_UInt32(OpcUa_Attributes_Value));
    EXPECT_EQ(read.RequestHeader.TimeoutHint, 5000u);
    EXPECT_EQ(texts(), QStringList({"10|", "N/A|Node could not be read (BadNodeIdUnknown)", "30|"}));

    // A failing Read leaves them; no nodes at all marks them without a call.
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTooManyOperations));
    v->readItemValues({UaNodeId(4, 0), UaNodeId(5, 0), UaNodeId(6, 0)}, rows);
    EXPECT_EQ(texts(), QStringList({"10|", "N/A|Node could not be read (BadNodeIdUnknown)", "30|"}));
    v->readItemValues({}, rows);
    EXPECT_EQ(sent(&OpcUa_ReadRequest_EncodeableType), before + 2);
    EXPECT_EQ(texts(), QStringList({"N/A|Node does not exist", "N/A|Node does not exist", "N/A|Node does not exist"}));

    UaDataValues values;
    v->readValues({UaNodeId(7, 0)}, values);
    ASSERT_EQ(values.length(), 1u);
    EXPECT_EQ(values[0].Value.Value.UInt32, 70u);
}

TEST_F(ServerDiagnosticFake, RemovedServerLeavesNoSessionBehind)
{
    DiagnosticView* v = show();
    ASSERT_NE(v->diagnosticSubscription, nullptr);
    v->part("treeWidget_sessions")->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("s"))));

    // The program calls serverRemoved, then deletes the server with its session.
    v->serverRemoved(1);
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 1u);
    EXPECT_EQ(v->diagnosticSubscription, nullptr);
    EXPECT_EQ(v->session, nullptr);
    EXPECT_EQ(v->part("treeWidget_sessions")->topLevelItemCount(), 0);
    auto* sessions = v->part<QToolButton>("toolButton_refreshSessions");
    auto* subscriptions = v->part<QToolButton>("toolButton_refreshSubscriptions");
    EXPECT_FALSE(sessions->isEnabled());
    EXPECT_FALSE(subscriptions->isEnabled());
    app.current = nullptr;
    m_session.reset();
    m_state->release();
    m_state = nullptr;

    const std::size_t before = uafake::requests().size();
    v->calls.clear();
    sessions->click();
    subscriptions->click();
    v->sltRefreshSessions();
    v->sltRefreshSubscriptions();
    QList<UaNodeId> ids;
    EXPECT_FALSE(v->translateBrowsePaths(UaNodeId(2253, 0), {{"ServerStatus"}}, ids));
    QList<UaReferenceDescriptions> references;
    v->browseHierarchical(UaNodeId(3706, 0), OpcUa_NodeClass_Object, references);
    EXPECT_TRUE(references.isEmpty());
    EXPECT_TRUE(v->calls.isEmpty());
    EXPECT_EQ(uafake::requests().size(), before);
    view.reset();
    EXPECT_EQ(uafake::requests().size(), before);
}

} // namespace
