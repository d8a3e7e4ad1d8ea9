// The configuration model against a session on the scripted fake stack: a type
// model with a HasSubtype cycle, failing subscription and item calls, and event
// notifications with unknown client handles.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <qvtest/modeltester.h>
#include <qvtest/waitfor.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/fakesubscriptions.h>
#include <qvtest/lateanswers.h>
#include <qvtest/sessionlives.h>
#include <qvtest/stephold.h>
#include <uabase/uabytestring.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>

#include <clientsdk/uasession.h>
#include <opcua_clientapi.h>
#include <quenvale/jobs/qvelguiqueue.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "fakesession.h"
#include "qveleventplugin.h"
#include "qvelmonitoreditemmodel.h"

using namespace UaClientSdk;

namespace {

// Runs a QvelMonitoredItemModel over a UaSession whose requests are answered by functions
// registered with uafake::respond(), so a test scripts the answers and counts the requests.
// SetUp() opens the session, registers the responders and creates the model, in that order. Tests
// drop notifiers, settle(), because the model's calls run beside the window, and then look at
// rows, log and requests. push() puts one answer ahead of a responder, and hold() keeps an answer
// back until release(). Event notifications go straight into newEvents(), and history reads are
// answered by a HistoryServer.
class SessionApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? current : nullptr; }
    // The id text serves as the name, which makes notifier names predictable, such as "One /
    // ns=2;i=16".
    QString typeName(ProjectServerId, const UaNodeId& nodeId, bool) override
    {
        return QString::fromUtf8(nodeId.toString().toUtf8());
    }
    // Not owned. Null plays an application that has no session for the server, as in the offline
    // restores.
    UaSession* current = nullptr;
};

// Uses the stack's allocator because the array becomes part of a response that the stack frees. A
// count of 0 still allocates one element. The memory is not initialized, so the caller has to
// initialize or assign each element.
template <typename T>
T* allocArray(OpcUa_Int32 count)
{
    return static_cast<T*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(T) * std::max(count, 1))));
}

// One reference of the scripted type model, kept in the list of its source node. Object types have
// a null dataType, which readAnswer() turns into a bad status.
struct Ref
{
    UaNodeId target;
    OpcUa_NodeClass nodeClass;
    const char* name;
    UaNodeId dataType; // of a field
};

UaNodeId ns1(OpcUa_UInt32 id)
{
    return UaNodeId(id, 1);
}

// BaseEventType declares Severity, Message and the subtype Loop, whose subtype
// Back names Loop again; ConditionType declares Retain, Comment and State with its
// Id; AuditEventType declares nothing.
std::map<std::string, std::vector<Ref>> typeModel()
{
    const UaNodeId boolean(1, 0);
    const UaNodeId serverState(852, 0); // an enumeration of namespace 0
    // The key is the node's full id text, the same form browseAnswer() searches for. Leaves and
    // AuditEventType have no entry and so no references.
    return {
        {UaNodeId(2041, 0).toFullString().toUtf8(),
         {{ns1(100), OpcUa_NodeClass_Variable, "Severity", UaNodeId(5, 0)},
          {ns1(101), OpcUa_NodeClass_Variable, "Message", UaNodeId(21, 0)},
          {ns1(500), OpcUa_NodeClass_ObjectType, "Loop", UaNodeId()},
          {UaNodeId(2782, 0), OpcUa_NodeClass_ObjectType, "ConditionType", UaNodeId()}}},
        {ns1(500).toFullString().toUtf8(),
         {{ns1(102), OpcUa_NodeClass_Variable, "Extra", serverState},
          {ns1(501), OpcUa_NodeClass_ObjectType, "Back", UaNodeId()}}},
        {ns1(501).toFullString().toUtf8(), {{ns1(500), OpcUa_NodeClass_ObjectType, "Loop", UaNodeId()}}},
        {UaNodeId(2782, 0).toFullString().toUtf8(),
         {{ns1(200), OpcUa_NodeClass_Variable, "Retain", boolean},
          {ns1(201), OpcUa_NodeClass_Variable, "Comment", UaNodeId(21, 0)},
          {ns1(202), OpcUa_NodeClass_Variable, "State", UaNodeId(21, 0)}}},
        // State shares Comment with ConditionType: no cycle, shown under both.
        {ns1(202).toFullString().toUtf8(),
         {{ns1(203), OpcUa_NodeClass_Variable, "Id", boolean},
          {ns1(201), OpcUa_NodeClass_Variable, "Comment", UaNodeId(21, 0)}}},
    };
}

// Returns the first reference that leads to the node, or null. Nodes with two references, such as
// ns1(201) and ns1(500), have the same data type in both, so the first is enough. The pointer
// stays valid because the model is static.
const Ref* findRef(const UaNodeId& id)
{
    static const auto model = typeModel();
    for (const auto& entry : model)
        for (const Ref& ref : entry.second)
            if (ref.target == id)
                return &ref;
    return nullptr;
}

// Gives one result per requested node, at the same position. The request's filters are not looked
// at: fields and subtypes come back in one list, and telling them apart by node class is left to
// the receiver.
uafake::Answer browseAnswer(const uafake::Request& request)
{
    static const auto model = typeModel();
    const auto& browse = request.as<OpcUa_BrowseRequest>();
    auto* r = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
    r->NoOfResults = browse.NoOfNodesToBrowse;
    r->Results = allocArray<OpcUa_BrowseResult>(browse.NoOfNodesToBrowse);
    for (OpcUa_Int32 i = 0; i < browse.NoOfNodesToBrowse; ++i) {
        OpcUa_BrowseResult_Initialize(&r->Results[i]);
        const auto found = model.find(UaNodeId(browse.NodesToBrowse[i].NodeId).toFullString().toUtf8());
        // The initialized result stands: Good, with no references and no continuation point.
        if (found == model.end())
            continue;
        const std::vector<Ref>& refs = found->second;
        r->Results[i].NoOfReferences = OpcUa_Int32(refs.size());
        r->Results[i].References = allocArray<OpcUa_ReferenceDescription>(OpcUa_Int32(refs.size()));
        for (std::size_t k = 0; k < refs.size(); ++k) {
            OpcUa_ReferenceDescription& d = r->Results[i].References[k];
            OpcUa_ReferenceDescription_Initialize(&d);
            refs[k].target.copyTo(&d.NodeId.NodeId);
            d.NodeClass = refs[k].nodeClass;
            UaQualifiedName(refs[k].name, 0).copyTo(&d.BrowseName);
            UaLocalizedText("", refs[k].name).copyTo(&d.DisplayName);
        }
    }
    return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, r);
}

// Answers with the field's data type whichever attribute was asked for. That is how the model
// learns that Extra is of type i=852, an enumeration.
uafake::Answer readAnswer(const uafake::Request& request)
{
    const auto& read = request.as<OpcUa_ReadRequest>();
    auto* r = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    r->NoOfResults = read.NoOfNodesToRead;
    r->Results = allocArray<OpcUa_DataValue>(read.NoOfNodesToRead);
    for (OpcUa_Int32 i = 0; i < read.NoOfNodesToRead; ++i) {
        OpcUa_DataValue_Initialize(&r->Results[i]);
        const Ref* ref = findRef(UaNodeId(read.NodesToRead[i].NodeId));
        // Covers unknown nodes and object types; the other results of the same request are still
        // filled.
        if (!ref || ref->dataType.isNull()) {
            r->Results[i].StatusCode = OpcUa_BadAttributeIdInvalid;
            continue;
        }
        UaVariant v;
        v.setNodeId(ref->dataType);
        v.copyTo(&r->Results[i].Value);
    }
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, r);
}

uafake::Answer subscriptionAnswer(const uafake::Request& request)
{
    // Static, so the ids go on rising from 101 through all tests of the process and two
    // subscriptions made here do not share one.
    static OpcUa_UInt32 next = 100;
    return qvtest::createdSubscription(request, ++next);
}

// Results by request position: the statuses given, Good for the rest.
uafake::Answer itemsAnswer(const uafake::Request& request, const std::vector<OpcUa_StatusCode>& script)
{
    // With {Good, BadNodeIdUnknown} and three items, the second is refused and the third accepted.
    // Item ids start at 1000 and follow the client handle, so a model's first notifier, handle 0,
    // gets item 1000.
    return qvtest::CreatedItems(1000).byClientHandle().grantSampling().queueSize(10).statuses(script).answer(request);
}

// The initialized results are Good, so the ConditionRefresh calls of the model succeed.
uafake::Answer callAnswer(const uafake::Request& request)
{
    const auto& call = request.as<OpcUa_CallRequest>();
    auto* r = uafake::create<OpcUa_CallResponse>(&OpcUa_CallResponse_EncodeableType);
    r->NoOfResults = call.NoOfMethodsToCall;
    r->Results = allocArray<OpcUa_CallMethodResult>(call.NoOfMethodsToCall);
    for (OpcUa_Int32 i = 0; i < call.NoOfMethodsToCall; ++i)
        OpcUa_CallMethodResult_Initialize(&r->Results[i]);
    return uafake::Answer::response(&OpcUa_CallResponse_EncodeableType, r);
}

// Serves the responses whose results are a plain array of status codes. The type argument has to
// describe the same structure as Response, because the stack handles the memory by it.
template <typename Response>
uafake::Answer statusAnswer(OpcUa_EncodeableType* type, OpcUa_Int32 count, OpcUa_StatusCode status = OpcUa_Good)
{
    auto* r = uafake::create<Response>(type);
    r->NoOfResults = count;
    r->Results = allocArray<OpcUa_StatusCode>(count);
    for (OpcUa_Int32 i = 0; i < count; ++i)
        r->Results[i] = status;
    return uafake::Answer::response(type, r);
}

using qvtest::waitFor;

class EventModelFake : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    // Some tests call TearDown() and SetUp() by hand for each of their cases, so the pair has to
    // work repeatedly on one fixture object.
    void SetUp() override
    {
        // Drops responders and recorded requests, so the counts of sent() start at zero.
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaSession(m_state));
        // Lets a test report a connection state to the session's subscriptions while the model
        // hears nothing of it.
        lives.attach(m_session.get(), m_state);
        app.current = m_session.get();
        app.addServer(1, QStringLiteral("One"));
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), -1);
        plugin.initialize(&app);
        // Comes before the model is created, so that its first request already finds an answer.
        SetUpResponders();
        model.reset(new QvelMonitoredItemModel(&app));
    }
    // A new model; the old one's subscriptions are deleted beside the window, which
    // ends before the test goes on.
    void renew()
    {
        // The new model is constructed before reset() destroys the old one, so both exist for a
        // moment.
        model.reset(new QvelMonitoredItemModel(&app));
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    }
    // Kept apart from SetUp() so that a test can register the answers again after uafake::reset().
    // Modify, publish and history requests have no responder here; the tests that cause them
    // register their own.
    void SetUpResponders()
    {
        uafake::respond(&OpcUa_BrowseRequest_EncodeableType, browseAnswer);
        uafake::respond(&OpcUa_ReadRequest_EncodeableType, readAnswer);
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, subscriptionAnswer);
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                        [](const uafake::Request& r) { return itemsAnswer(r, {}); });
        uafake::respond(&OpcUa_CallRequest_EncodeableType, callAnswer);
        uafake::respond(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, [](const uafake::Request& r) {
            return statusAnswer<OpcUa_DeleteMonitoredItemsResponse>(
                &OpcUa_DeleteMonitoredItemsResponse_EncodeableType,
                r.as<OpcUa_DeleteMonitoredItemsRequest>().NoOfMonitoredItemIds);
        });
        uafake::respond(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, [](const uafake::Request& r) {
            return statusAnswer<OpcUa_DeleteSubscriptionsResponse>(
                &OpcUa_DeleteSubscriptionsResponse_EncodeableType,
                r.as<OpcUa_DeleteSubscriptionsRequest>().NoOfSubscriptionIds);
        });
    }
    void TearDown() override
    {
        // The model goes while the session still exists, because its end hands off the deletion of
        // its subscriptions, which the next line waits for.
        model.reset();
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        // Lets go of answers a test still holds before the session they belong to is destroyed.
        uafake::release();
        app.current = nullptr;
        m_session.reset();
        // Comes last, because m_session was built on this state.
        m_state->release();
    }
    // Drops nodes of namespace 2 on server 1 and returns when the calls have ended: drop({10, 11})
    // adds ns=2;i=10 and ns=2;i=11. In a new model the first node gets client handle 0, the next
    // 1.
    void drop(std::initializer_list<OpcUa_UInt32> ids)
    {
        QList<UaNodeId> nodes;
        for (OpcUa_UInt32 id : ids)
            nodes.append(UaNodeId(id, 2));
        model->addEventNotifiers(1, nodes);
        settle();
    }
    // Serves events until the model's calls have ended: they run beside the window.
    void settle() { EXPECT_TRUE(waitFor([this] { return !model->busy(); })) << "the model's calls did not end"; }
    // A history read of the last day to its end.
    QList<QvelEvent> readHistory()
    {
        // Shared with the callback, so a callback that comes after the wait has given up still
        // writes to memory that exists.
        auto read = std::make_shared<std::pair<bool, QList<QvelEvent>>>(false, QList<QvelEvent>());
        EXPECT_TRUE(model->readEventHistory(QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime(),
                                            [read](QList<QvelEvent> events) {
                                                read->first = true;
                                                read->second = events;
                                            }));
        EXPECT_TRUE(waitFor([read] { return read->first; })) << "the history read did not end";
        return read->second;
    }
    // Counts since the last uafake::reset(). Tests that need the effect of a single step note the
    // count beforehand.
    std::size_t sent(const OpcUa_EncodeableType* type) { return uafake::requests(type).size(); }
    int logged(const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) ? 1 : 0;
        return n;
    }
    // The first node named so below parent, breadth-first.
    QvelEventNodeTypeTree* find(QvelEventNode* parent, const QString& name)
    {
        // Null when no descendant has the name; parent itself is not compared. Breadth-first order
        // decides which Comment is found: the one directly below ConditionType comes before the
        // one below State.
        for (QvelEventNode* node : qvelEventDescendants(parent))
            if (node->name == name)
                return static_cast<QvelEventNodeTypeTree*>(node);
        return nullptr;
    }
    QModelIndex indexOf(QvelEventNode* node)
    {
        QList<int> rows;
        // The top node counts as row 0, so the result is right for nodes below the first notifier,
        // which is where the tests use it.
        for (QvelEventNode* at = node; at; at = at->parent) {
            if (at->parent)
                rows.prepend(at->parent->children.indexOf(at));
            else
                rows.prepend(0);
        }
        QModelIndex index;
        for (int row : rows)
            index = model->index(row, 0, index);
        return index;
    }

    SessionApplication app;
    QvelEventPlugin plugin;
    qvtest::SessionLives lives;
    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
    std::unique_ptr<QvelMonitoredItemModel> model;
};

TEST_F(EventModelFake, SubtypeCycleEndsWithAFiniteTree)
{
    drop({10});
    ASSERT_EQ(model->rowCount(), 1);
    const QList<QvelEventNode*> roots = model->typeTree(1);
    // The roots are SimpleEvents, ConditionType and AuditEventType, in this order; tests address
    // them by 0, 1 and 2.
    ASSERT_EQ(roots.size(), 3);
    // SimpleEvents: Severity, Message, Loop (Extra, Back); Back does not hold Loop again.
    QvelEventNode* loop = find(roots[0], QStringLiteral("Loop"));
    ASSERT_TRUE(loop);
    QvelEventNode* back = find(loop, QStringLiteral("Back"));
    ASSERT_TRUE(back);
    // Loop, Back, Loop would go on without end. The branch is cut where Loop would appear below
    // itself, so Back exists but is empty.
    EXPECT_TRUE(back->children.isEmpty());
    EXPECT_EQ(logged(QStringLiteral("the cycle is not followed")), 1);
    // ConditionType is a root of its own, never a child of SimpleEvents.
    EXPECT_EQ(find(roots[0], QStringLiteral("ConditionType")), nullptr);
    // An enumeration field carries its definition.
    EXPECT_FALSE(find(roots[0], QStringLiteral("Extra"))->enumDefinition.isNull());
    // Mandatory fields come checked, their event types partial.
    QvelEventNodeTypeTree* retain = find(roots[1], QStringLiteral("Retain"));
    EXPECT_TRUE(retain->mandatory);
    EXPECT_EQ(retain->checkState, Qt::Checked);
    // Partial because Retain is checked while Comment and State are not.
    EXPECT_EQ(static_cast<QvelEventNodeTypeTree*>(roots[1])->checkState, Qt::PartiallyChecked);
}

// A field two parents share is no cycle: it is read under each, and only the real
// cycle of the template is reported.
TEST_F(EventModelFake, ASharedFieldIsShownUnderEachParent)
{
    drop({10});
    ASSERT_EQ(model->rowCount(), 1);
    // value() gives null for a root that is absent, which the next line reports; an index would be
    // out of range.
    QvelEventNode* conditions = model->typeTree(1).value(1);
    ASSERT_TRUE(conditions);
    QvelEventNode* state = find(conditions, QStringLiteral("State"));
    ASSERT_TRUE(state);
    QStringList under;
    for (QvelEventNode* child : state->children)
        under << child->name;
    EXPECT_EQ(under, QStringList({QStringLiteral("Id"), QStringLiteral("Comment")}));
    int comments = 0;
    for (QvelEventNode* node : qvelEventDescendants(conditions))
        comments += node->name == QLatin1String("Comment") ? 1 : 0;
    // One sits directly below ConditionType, the other below State: two tree nodes for the one
    // node ns1(201).
    EXPECT_EQ(comments, 2);
    EXPECT_EQ(logged(QStringLiteral("the cycle is not followed")), 1);
    // The shared field's id appears in no message, so the single cycle line above is about the
    // template's Loop.
    EXPECT_EQ(logged(QString::fromUtf8(ns1(201).toFullString().toUtf8())), 0);
}

TEST_F(EventModelFake, CheckStatesFollowTheFieldPath)
{
    drop({10});
    QvelEventNodeMonitored* row = model->rowNode(0);
    QSignalSpy changed(model.get(), &QvelMonitoredItemModel::eventFieldsChanged);
    // State/Id checked: State itself is partial, never checked through its sub-field.
    QvelEventNodeTypeTree* id = find(row, QStringLiteral("Id"));
    // One click on Id changes two nodes, Id to checked and State to partial, yet the signal
    // counted below comes once.
    ASSERT_TRUE(model->setData(indexOf(id), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(id->checkState, Qt::Checked);
    EXPECT_EQ(find(row, QStringLiteral("State"))->checkState, Qt::PartiallyChecked);
    EXPECT_EQ(changed.count(), 1);
    // A notifier row takes no check.
    EXPECT_FALSE(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model->setData(indexOf(id), Qt::Checked, Qt::DisplayRole));

    // Builds the clause list from the check states. State is only partial, so it adds no clause of
    // its own, just State/Id. The last clause is the empty path, so the joined text ends in "|".
    row->updateSelectClauses();
    QStringList texts;
    for (const EventFieldPath& path : row->selectClauses)
        texts << browsePathToString(path);
    // Depth-first: the mandatory Severity and Message of SimpleEvents, then ConditionType's fields.
    EXPECT_EQ(texts.join(QLatin1Char('|')), QStringLiteral("Severity|Message|Retain|State/Id|"));
}

TEST_F(EventModelFake, FailedModifyRestoresClausesAndChecks)
{
    drop({10});
    QvelEventNodeMonitored* row = model->rowNode(0);
    // Extra (an enumeration) is monitored; then the user unchecks it and checks Comment.
    QvelEventNodeTypeTree* extra = find(row, QStringLiteral("Extra"));
    ASSERT_TRUE(model->setData(indexOf(extra), Qt::Checked, Qt::CheckStateRole));
    // The default answer accepts the change, so the first applyChanges() takes effect and gives
    // the state to return to.
    uafake::respond(&OpcUa_ModifyMonitoredItemsRequest_EncodeableType, [](const uafake::Request& r) {
        const auto& modify = r.as<OpcUa_ModifyMonitoredItemsRequest>();
        auto* response = uafake::create<OpcUa_ModifyMonitoredItemsResponse>(
            &OpcUa_ModifyMonitoredItemsResponse_EncodeableType);
        response->NoOfResults = modify.NoOfItemsToModify;
        response->Results = allocArray<OpcUa_MonitoredItemModifyResult>(modify.NoOfItemsToModify);
        for (OpcUa_Int32 i = 0; i < modify.NoOfItemsToModify; ++i)
            OpcUa_MonitoredItemModifyResult_Initialize(&response->Results[i]);
        return uafake::Answer::response(&OpcUa_ModifyMonitoredItemsResponse_EncodeableType, response);
    });
    model->applyChanges();
    settle();
    // A copy of what the server has accepted, taken before the failing change.
    const QList<EventFieldPath> applied = row->selectClauses;
    ASSERT_EQ(row->enumDefinitions.size(), 1);
    // The key is the position of the clause, because event fields arrive without names and are
    // matched by position.
    const int extraClause = row->enumDefinitions.firstKey();
    EXPECT_EQ(browsePathToString(applied.at(extraClause)), QStringLiteral("Extra"));

    ASSERT_TRUE(model->setData(indexOf(extra), Qt::Unchecked, Qt::CheckStateRole));
    QvelEventNodeTypeTree* comment = find(row, QStringLiteral("Comment"));
    ASSERT_TRUE(model->setData(indexOf(comment), Qt::Checked, Qt::CheckStateRole));
    // Used for the next modify request, ahead of the responder registered above.
    uafake::push(&OpcUa_ModifyMonitoredItemsRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTooManyOperations));
    model->applyChanges();
    settle();
    EXPECT_EQ(logged(QStringLiteral("ModifyMonitoredItems failed with error")), 1);
    // The server still sends fields by the old clauses. Had the row kept the refused ones, the
    // values would be matched to the wrong names, so clauses and check marks go back together.
    EXPECT_EQ(row->selectClauses, applied);
    EXPECT_EQ(extra->checkState, Qt::Checked);
    EXPECT_EQ(comment->checkState, Qt::Unchecked);
    // The restored clauses have their enumeration again, at the same index.
    ASSERT_EQ(row->enumDefinitions.size(), 1);
    EXPECT_EQ(row->enumDefinitions.firstKey(), extraClause);
}

TEST_F(EventModelFake, FailedCreateSubscriptionDoesNotBlockTheNextDrop)
{
    // A single fault: the first drop gets it, the second gets the normal answer.
    uafake::push(&OpcUa_CreateSubscriptionRequest_EncodeableType,
                 uafake::Answer::fault(OpcUa_BadTooManySubscriptions));
    drop({10});
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(logged(QStringLiteral("CreateSubscription failed with error")), 1);
    // A leftover entry would make the next drop believe that the server already has a
    // subscription.
    EXPECT_FALSE(model->hasSubscriptionEntry(1));
    drop({10});
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(sent(&OpcUa_CreateSubscriptionRequest_EncodeableType), 2u);
    // The failed attempt used up handle 1.
    EXPECT_EQ(model->serverSubscription(1).clientSubscriptionHandle, 2u);
}

TEST_F(EventModelFake, RejectedNotifierIsLeftOut)
{
    // Refuses position 1, which is node 11.
    uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                    [](const uafake::Request& r) { return itemsAnswer(r, {OpcUa_Good, OpcUa_BadNodeIdUnknown}); });
    QSignalSpy modified(model.get(), &QvelMonitoredItemModel::modified);
    drop({10, 11, 12});
    ASSERT_EQ(model->rowCount(), 2);
    // Handles are given out before the answer is known: 0, 1 and 2. With the middle one refused,
    // the two rows are two apart.
    EXPECT_EQ(model->rowNode(0)->clientHandle + 2, model->rowNode(1)->clientHandle);
    EXPECT_EQ(modified.count(), 3);
    // One refresh covers the whole drop; there is not one for each notifier.
    EXPECT_EQ(sent(&OpcUa_CallRequest_EncodeableType), 1u);
    const auto calls = uafake::requests(&OpcUa_CallRequest_EncodeableType);
    const OpcUa_CallMethodRequest& call = calls[0]->as<OpcUa_CallRequest>().MethodsToCall[0];
    // The call is addressed to ConditionType itself, not to the dropped notifier.
    EXPECT_EQ(UaNodeId(call.ObjectId), UaNodeId(2782, 0));
    EXPECT_EQ(UaNodeId(call.MethodId), UaNodeId(3875, 0));
    // The item number is the position in the request, counted from 0, and the code is that of
    // BadNodeIdUnknown.
    EXPECT_EQ(logged(QStringLiteral("Item 1 failed with error 0x80340000.")), 1);
}

TEST_F(EventModelFake, EventsOfUnknownHandlesAreSkipped)
{
    drop({10, 11, 12, 13, 14, 15, 16}); // client handles 0 to 6
    ASSERT_EQ(model->rowCount(), 7);
    // The string form names the signal by its signature, because newEvents is also the method that
    // takes the field lists and a plain member pointer would be ambiguous.
    QSignalSpy spy(model.get(), SIGNAL(newEvents(QList<QvelEvent>)));
    // All seven items were accepted, so row numbers and client handles still agree here.
    QvelEventNodeMonitored* five = model->rowNode(5);
    const int clauses = five->selectClauses.size();
    UaEventFieldLists lists;
    lists.create(3);
    // 99 was not given to a row; the lists before and after it must still get through.
    const OpcUa_UInt32 handles[] = {5, 99, 6};
    for (OpcUa_UInt32 i = 0; i < 3; ++i) {
        lists[i].ClientHandle = handles[i];
        // Handle 5 carries one field fewer than its clauses, handle 6 two more.
        const OpcUa_Int32 count = i == 0 ? clauses - 1 : clauses + 2;
        lists[i].NoOfEventFields = count;
        lists[i].EventFields = allocArray<OpcUa_Variant>(count);
        for (OpcUa_Int32 k = 0; k < count; ++k) {
            OpcUa_Variant_Initialize(&lists[i].EventFields[k]);
            UaVariant(OpcUa_UInt32(k)).copyTo(&lists[i].EventFields[k]);
        }
    }
    // Called on a thread of its own, as the SDK does.
    std::thread sdk([&] { model->newEvents(1, lists); });
    // After the join the signal may still be on its way to this thread, so the next line serves
    // events until it arrives.
    sdk.join();
    ASSERT_TRUE(waitFor([&] { return spy.count() > 0; }));
    // The lists of one notification arrive as one batch, not as a signal per event.
    ASSERT_EQ(spy.count(), 1);
    const QList<QvelEvent> events = spy.at(0).at(0).value<QList<QvelEvent>>();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].clientHandle, 5u);
    // Fields are paired with clauses up to the shorter of the two: handle 5 loses its last clause,
    // and the two surplus fields of handle 6 are dropped.
    EXPECT_EQ(events[0].eventFields.size(), clauses - 1);
    EXPECT_FALSE(events[0].eventFields.contains(QString())); // the last clause, ConditionId, was not carried
    EXPECT_EQ(events[1].clientHandle, 6u);
    EXPECT_EQ(events[1].eventFields.size(), clauses);
    EXPECT_EQ(events[1].notifierName, QStringLiteral("One / ns=2;i=16"));
    EXPECT_EQ(sent(&OpcUa_CallRequest_EncodeableType), 1u); // none of these asked for a refresh
}

TEST_F(EventModelFake, RemovingRowsRemapsHandles)
{
    drop({10, 11, 12, 13, 14});
    // Takes away handle 2 and leaves 0, 1, 3 and 4. The rows behind it move up but keep their
    // handles, so from here on a row number is no longer a client handle.
    ASSERT_TRUE(model->removeRows(2, 1));
    settle();
    EXPECT_EQ(model->rowNode(2)->clientHandle, 3u);
    EXPECT_EQ(model->rowNode(3)->clientHandle, 4u);
    // Refused are a negative row, a range past the end (rows 3 and 4 of four) and rows below a
    // notifier.
    EXPECT_FALSE(model->removeRows(-1, 1));
    EXPECT_FALSE(model->removeRows(3, 2));
    EXPECT_FALSE(model->removeRows(0, 1, model->index(0, 0)));
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 0u);
    // Events for the removed handle find no row; the others find theirs.
    QSignalSpy spy(model.get(), SIGNAL(newEvents(QList<QvelEvent>)));
    UaEventFieldLists lists;
    lists.create(2);
    lists[0].ClientHandle = 2;
    lists[1].ClientHandle = 4;
    // Called on the test's own thread this time. The lists carry no fields, and the event of
    // handle 4 is still delivered, with an empty map.
    model->newEvents(1, lists);
    ASSERT_TRUE(waitFor([&] { return spy.count() > 0; }));
    const QList<QvelEvent> events = spy.at(0).at(0).value<QList<QvelEvent>>();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].clientHandle, 4u);
    EXPECT_TRUE(events[0].eventFields.isEmpty());

    // With the last rows gone the subscription goes too, in one request, and its entry with it.
    ASSERT_TRUE(model->removeRows(0, 4));
    settle();
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 1u);
    EXPECT_FALSE(model->hasSubscriptionEntry(1));
}

} // namespace

namespace {

// AuditEventType's fields come one per answer, with a continuation point until the fourth.
class BrowseNextFake : public EventModelFake
{
protected:
    void SetUp() override
    {
        // The base class registers the normal answers first; the browse responder is then
        // replaced.
        EventModelFake::SetUp();
        uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [](const uafake::Request& r) {
            const auto& browse = r.as<OpcUa_BrowseRequest>();
            // Only requests that begin with AuditEventType are paged. The other types come whole
            // from the type model.
            if (UaNodeId(browse.NodesToBrowse[0].NodeId) != UaNodeId(2052, 0))
                return browseAnswer(r);
            return page<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType, 0);
        });
        uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, [this](const uafake::Request& r) {
            // A release also counts as a page, because the counter below goes up for every
            // BrowseNext.
            if (r.as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints)
                ++released;
            return page<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType, ++pages);
        });
    }
    // Page n holds the single field "An" with id 300 + n, and a continuation point while n is
    // below 3. Browse gives A0, and three BrowseNext calls give A1 to A3.
    template <typename Response>
    static uafake::Answer page(OpcUa_EncodeableType* type, int n)
    {
        auto* r = uafake::create<Response>(type);
        r->NoOfResults = 1;
        r->Results = allocArray<OpcUa_BrowseResult>(1);
        OpcUa_BrowseResult_Initialize(&r->Results[0]);
        r->Results[0].NoOfReferences = 1;
        r->Results[0].References = allocArray<OpcUa_ReferenceDescription>(1);
        OpcUa_ReferenceDescription& d = r->Results[0].References[0];
        OpcUa_ReferenceDescription_Initialize(&d);
        ns1(OpcUa_UInt32(300 + n)).copyTo(&d.NodeId.NodeId);
        d.NodeClass = OpcUa_NodeClass_Variable;
        const std::string name = "A" + std::to_string(n);
        UaQualifiedName(name.c_str(), 0).copyTo(&d.BrowseName);
        UaLocalizedText("", name.c_str()).copyTo(&d.DisplayName);
        if (n < 3)
            UaByteString(2, reinterpret_cast<const OpcUa_Byte*>("cp")).copyTo(&r->Results[0].ContinuationPoint);
        return uafake::Answer::response(type, r);
    }
    int auditFields()
    {
        drop({10});
        // -1 tells a type tree without the third root from an AuditEventType without fields.
        return model->typeTree(1).value(2) ? model->typeTree(1)[2]->children.size() : -1;
    }
    // Atomic because the answers are made for calls that run beside the window, while the test
    // reads and resets the counters.
    std::atomic<int> pages{0};
    std::atomic<int> released{0};
};

TEST_F(BrowseNextFake, NegativeLimitTakesEveryPage)
{
    // The fixture's limit of -1 applies: one page from Browse and three from BrowseNext. The last
    // page has no continuation point, so there is nothing to release.
    EXPECT_EQ(auditFields(), 4);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(logged(QStringLiteral("more ContinuationPoints than accepted")), 0);
}

TEST_F(BrowseNextFake, LimitOfZeroOrOneAllowsOneBrowseNext)
{
    for (int limit : {0, 1}) {
        SCOPED_TRACE(limit);
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), limit);
        pages = 0;
        released = 0;
        // A new model has to browse again; the one before already has the type tree of the server.
        renew();
        // A0 from Browse and A1 from the one BrowseNext. What the release call returns is not
        // added to the fields.
        EXPECT_EQ(auditFields(), 2);
        EXPECT_EQ(pages, 2); // one BrowseNext, one release
        EXPECT_EQ(released, 1);
    }
    // One line for each of the two limits, as the log spans both passes.
    EXPECT_EQ(logged(QStringLiteral("Server returned more ContinuationPoints than accepted by setting "
                                    "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint.")),
              2);
}

// The user disconnects while the model's calls wait behind one under way (the deletion
// of a removed row's item, which the server holds, and another behind it): the session
// deletes its subscription objects at its end, before the window has taken the news, and
// the call that still waits must not reach the server through one of them.
TEST_F(EventModelFake, CallsWaitingAtADisconnectUseNoSubscriptionItDeleted)
{
    drop({10, 11, 12});
    ASSERT_EQ(model->rowCount(), 3);
    // The first deletion gets no answer until the end of the test or the session, which keeps the
    // next one waiting behind it.
    uafake::push(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType,
                 std::move(statusAnswer<OpcUa_DeleteMonitoredItemsResponse>(
                               &OpcUa_DeleteMonitoredItemsResponse_EncodeableType, 1)
                               .hold()));
    ASSERT_TRUE(model->removeRows(0, 1));
    // Makes sure that the first deletion has reached the server before the second is asked for;
    // otherwise it would not be known which of them waits.
    ASSERT_TRUE(waitFor([] { return uafake::heldCount() >= 1; }, 5000));
    // Row 0 again, which is now node 11.
    ASSERT_TRUE(model->removeRows(0, 1));
    // Ends the session without serving the window's events, so the model has not heard of it when
    // its subscription objects are deleted.
    qvtest::disconnectWhileTheWindowWaits(*m_session);
    settle();
    EXPECT_EQ(model->rowCount(), 1);
    // Just the held request. The deletion for node 11 was dropped without being sent.
    EXPECT_EQ(sent(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType), 1u);
}

// The deletions of the server's subscription (its last row removed, the window's news of
// the Disconnect) and the model's end begin only after the session's disconnect deleted
// it: none is asked for, and nothing is logged as failed.
TEST_F(EventModelFake, DeletionsBegunAfterADisconnectAskForNoSubscriptionItDeleted)
{
    // Three ways to start a deletion. The model is passed as its unique_ptr so that the last case
    // can destroy it.
    const struct
    {
        const char* name;
        std::function<void(std::unique_ptr<QvelMonitoredItemModel>&)> start;
    } cases[] = {
        {"last row removed", [](std::unique_ptr<QvelMonitoredItemModel>& m) { ASSERT_TRUE(m->removeRows(0, 1)); }},
        {"disconnected",
         [](std::unique_ptr<QvelMonitoredItemModel>& m) {
             m->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
         }},
        {"close", [](std::unique_ptr<QvelMonitoredItemModel>& m) { m.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends its session, so the next one needs a new session and model.
        TearDown();
        SetUp();
        drop({10});
        ASSERT_EQ(model->rowCount(), 1);
        // Noted before the case starts, so that requests from the set-up do not count.
        const std::size_t deletions = sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType) +
                                      sent(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType);
        const int before = app.log().size();
        {
            // Stops the work the case starts before it gets on, so that the disconnect is sure to
            // come between the start and the deletion.
            qvtest::StepHold hold;
            c.start(model);
            ASSERT_TRUE(hold.waitHeld());
            qvtest::disconnectWhileTheWindowWaits(*m_session);
            hold.release();
            // Waits within the scope of the hold, until the released work has run out.
            EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        }
        // Null in the "close" case.
        if (model) {
            settle();
        }
        EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType) +
                      sent(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType),
                  deletions);
        const auto log = app.log();
        // Looks only at lines this case added; those of level Error and above count as failures.
        for (int k = before; k < log.size(); ++k)
            EXPECT_LT(log.at(k).level, int(QvelLogLevel::Error)) << log.at(k).message.toStdString();
    }
}

// The session's Disconnected report ended the subscription's life (or the server's session
// went from the application) and the model forgot the subscription or went, but the
// session deletes it only later: an answer the server sent before reaches the relay the
// subscription reports to, which stays until the session has deleted it.
TEST_F(EventModelFake, AnAnswerAfterTheSubscriptionWasLetGoReachesNoRelayThatWent)
{
    // Five ways for the model to let go of the subscription. They run after the life has ended but
    // before the session deletes it, which is the gap the test is about.
    const struct
    {
        const char* name;
        std::function<void()> letGo;
    } cases[] = {
        {"closed once the life ended", [] {}},
        {"last row removed once the life ended, then closed", [this] { ASSERT_TRUE(model->removeRows(0, 1)); }},
        {"forgotten at Disconnected, then closed",
         [this] { model->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap()); }},
        {"a bad status once the life ended, then closed",
         [this] {
             model->subscriptionStatusChanged(model->serverSubscription(1).clientSubscriptionHandle,
                                              UaStatus(OpcUa_BadTimeout));
         }},
        {"closed with its session gone from the application", [this] { app.current = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        // Also puts app.current back, which the last case sets to null.
        SetUp();
        qvtest::DeliveredAnswers delivered;
        // A fixed id, 7, so that the publish answer prepared below belongs to this subscription.
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, qvtest::subscriptionResponder(7));
        // Answered by the server, each answer still on the way.
        uafake::respond(&OpcUa_PublishRequest_EncodeableType, [](const uafake::Request&) {
            return uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, qvtest::publishAnswer(7, 1, true))
                .hold();
        });
        drop({10});
        ASSERT_EQ(model->rowCount(), 1);
        // Sends a publish request by hand, and the next line waits until its answer is held.
        m_state->sendPublishRequests(false, true);
        ASSERT_TRUE(uafake::waitForHeld(1));
        // Ends the subscription's life through the session's report alone; the model is not told.
        lives.connectionStatusChanged(0, UaClient::Disconnected);
        c.letGo();
        settle();
        // The model is destroyed while the answer is still on its way.
        model.reset();
        ASSERT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        // Read before the release, or an answer that arrives at once could be counted already.
        const int before = delivered.count();
        uafake::release();
        // The answer is delivered with the model gone. A relay that had been destroyed along with
        // the model would be called here.
        EXPECT_TRUE(delivered.waitForMore(before));
        // The handlers have to return before the disconnect below deletes the subscription and its
        // relay.
        m_state->waitForPublishHandlers();
        // The relay goes once the session has deleted the subscription.
        qvtest::disconnectWhileTheWindowWaits(*m_session);
    }
}

TEST_F(EventModelFake, RowColourFollowsTheConnectionState)
{
    drop({10});
    QvelEventNodeMonitored* row = model->rowNode(0);
    const QColor text = QApplication::palette().color(QPalette::Text);
    // The state is set directly, without a status change, to reach values that a test could hardly
    // bring about otherwise. States 2 and 5 use the normal text colour; 2 is what a row has after
    // Connected.
    for (int state : {2, 5}) {
        row->state = state;
        EXPECT_EQ(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>(), text) << state;
    }
    row->state = 4;
    EXPECT_EQ(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The text colour with 150 less alpha: an opaque 255 becomes 105. State 0 is what a row has
    // after Disconnected.
    for (int state : {0, 1, 3}) {
        row->state = state;
        EXPECT_EQ(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>().alpha(), text.alpha() - 150);
    }
    // Outside the states 0 to 5 the model gives no colour, so the view uses its own.
    row->state = 9;
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Server/Object"));
}

TEST_F(EventModelFake, RefreshRequiredEventsAskForOneRefreshEach)
{
    drop({10});
    // The call that the drop itself made; it is part of the three at the end.
    ASSERT_EQ(sent(&OpcUa_CallRequest_EncodeableType), 1u);
    QvelEventNodeMonitored* row = model->rowNode(0);
    // This type model has no EventType field: the row selects one by hand.
    row->selectClauses = {browsePathFromString(QStringLiteral("EventType")), EventFieldPath()};
    UaEventFieldLists lists;
    lists.create(3);
    for (OpcUa_UInt32 i = 0; i < 3; ++i) {
        lists[i].ClientHandle = row->clientHandle;
        // One value for two clauses: the EventType is carried, the empty path at the end is not.
        lists[i].NoOfEventFields = 1;
        lists[i].EventFields = allocArray<OpcUa_Variant>(1);
        OpcUa_Variant_Initialize(&lists[i].EventFields[0]);
        UaVariant v;
        // The text reads like the id of the refresh event, but only a value of type NodeId counts.
        if (i == 1)
            v.setLocalizedText(UaLocalizedText("", "i=2789")); // no NodeId: no refresh
        else
            v.setNodeId(UaNodeId(2789, 0));
        v.copyTo(&lists[i].EventFields[0]);
    }
    QSignalSpy spy(model.get(), SIGNAL(newEvents(QList<QvelEvent>)));
    std::thread sdk([&] { model->newEvents(1, lists); });
    sdk.join();
    ASSERT_TRUE(waitFor([&] { return spy.count() > 0; }));
    // Refresh events are delivered like others; asking for a refresh does not take them out of the
    // batch.
    EXPECT_EQ(spy.at(0).at(0).value<QList<QvelEvent>>().size(), 3);
    EXPECT_EQ(logged(QStringLiteral("Received RefreshRequiredEvent, calling ConditionRefresh")), 2);
    settle();
    // One from the drop and one for each of the two events with a NodeId. They are not merged into
    // one.
    EXPECT_EQ(sent(&OpcUa_CallRequest_EncodeableType), 3u);
}

} // namespace

namespace {

// A server with `total` stored events of one Int32 field, handed out `perCall` at a
// time with a continuation point; endless: always a continuation point.
struct HistoryServer
{
    // Not looked at when endless is set.
    int total = 0;
    int perCall = 1000;
    bool endless = false;
    // Events handed out so far, which is also the value of the next event's field.
    int served = 0;
    // The call of this number (from 0) waits, at most five seconds, until opened.
    int heldCall = -1;
    // Counts from 0 and includes the releasing call. With heldCall at -1 no call matches, so none
    // waits.
    int calls = 0;
    // holding is set where the answer is made and opened by the test, each read by the other side,
    // so both are atomic.
    std::atomic<bool> holding{false};
    std::atomic<bool> opened{false};

    uafake::Answer answer(const uafake::Request& request)
    {
        // Compares the number before it is raised: heldCall = 2 holds the third call.
        if (calls++ == heldCall) {
            holding = true;
            QElapsedTimer waited;
            waited.start();
            // The limit lets a test that does not open the call end with failed checks instead of
            // hanging.
            while (!opened && waited.elapsed() < 5000)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            holding = false;
        }
        const auto& asked = request.as<OpcUa_HistoryReadRequest>();
        auto* r = uafake::create<OpcUa_HistoryReadResponse>(&OpcUa_HistoryReadResponse_EncodeableType);
        r->NoOfResults = 1;
        r->Results = allocArray<OpcUa_HistoryReadResult>(1);
        OpcUa_HistoryReadResult_Initialize(&r->Results[0]);
        // A releasing call gets no events. Otherwise a total of 2500 is handed out as 1000, 1000
        // and 500.
        const int count = asked.ReleaseContinuationPoints ? 0 : std::min(perCall, endless ? perCall : total - served);
        void* body = nullptr;
        // Creates the HistoryEvent inside the result's extension object, so it is freed together
        // with the response and not here.
        OpcUa_EncodeableObject_CreateExtension(&OpcUa_HistoryEvent_EncodeableType, &r->Results[0].HistoryData, &body);
        auto* history = static_cast<OpcUa_HistoryEvent*>(body);
        history->NoOfEvents = count;
        history->Events = allocArray<OpcUa_HistoryEventFieldList>(count);
        for (int i = 0; i < count; ++i) {
            OpcUa_HistoryEventFieldList_Initialize(&history->Events[i]);
            history->Events[i].NoOfEventFields = 1;
            history->Events[i].EventFields = allocArray<OpcUa_Variant>(1);
            UaVariant(OpcUa_Int32(served + i)).copyTo(&history->Events[i].EventFields[0]);
        }
        served += count;
        // No continuation point after a release, nor with the last events of a limited store.
        if (!asked.ReleaseContinuationPoints && (endless || served < total)) {
            UaByteString point(2, reinterpret_cast<const OpcUa_Byte*>("cp"));
            point.copyTo(&r->Results[0].ContinuationPoint);
        }
        return uafake::Answer::response(&OpcUa_HistoryReadResponse_EncodeableType, r);
    }
};

} // namespace

TEST_F(EventModelFake, HistoryFollowsContinuationPointsUpToTheLimit)
{
    drop({10});
    ASSERT_EQ(model->rowCount(), 1);
    // total, endless, maxCalls and maxEvents are the input; calls, events, counts and stoppedLines
    // are what must come out. counts holds the numbers of the log lines, which include events
    // beyond the limit: three answers of 1000 are logged although 2500 events are kept.
    struct Case
    {
        int total;
        bool endless;
        unsigned maxCalls;
        unsigned maxEvents;
        std::size_t calls;
        int events;
        QStringList counts;
        int stoppedLines;
    } cases[] = {
        {2500, false, 1000, 5000, 3, 2500, {QStringLiteral("1000"), QStringLiteral("1000"), QStringLiteral("500")}, 0},
        // The call at the limit asks the server to release its point.
        {0, true, 2, 5000, 3, 2000, {QStringLiteral("1000"), QStringLiteral("1000"), QStringLiteral("0")}, 0},
        // An endless server: no more events than the history list keeps, then one
        // call that releases the point.
        {0, true, 1000, 2500, 4, 2500,
         {QStringLiteral("1000"), QStringLiteral("1000"), QStringLiteral("1000"), QStringLiteral("0")}, 1},
        // The events of a read that ends by itself are all kept up to the limit.
        {2500, false, 1000, 2500, 3, 2500, {QStringLiteral("1000"), QStringLiteral("1000"), QStringLiteral("500")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " " << c.maxCalls << " " << c.maxEvents);
        // Clears the recorded requests between the cases. It drops the other responders too, which
        // is enough here because only history reads follow.
        uafake::reset();
        // Owned by the responder as well, so it lasts as long as the fake stack can call it.
        auto server = std::make_shared<HistoryServer>();
        server->total = c.total;
        server->endless = c.endless;
        uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType,
                        [server](const uafake::Request& r) { return server->answer(r); });
        app.settings.insert(QStringLiteral("EventsPlugin.History.MaxReadNextCalls"), c.maxCalls);
        app.settings.insert(QStringLiteral("EventsPlugin.MaxEventLogEntries"), c.maxEvents);
        const int before = app.log().size();
        // The log goes on through all cases, and 2500 events occur in three of them, so only the
        // increase counts.
        const int stoppedBefore = logged(QStringLiteral("HistoryReadEvent stopped after %1 events").arg(c.events));
        const QList<QvelEvent> events = readHistory();
        const auto sentReads = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
        ASSERT_EQ(sentReads.size(), c.calls);
        for (std::size_t k = 0; k < sentReads.size(); ++k) {
            const auto& read = sentReads[k]->as<OpcUa_HistoryReadRequest>();
            // Only the last request to an endless server releases the point. A read that came to
            // its end by itself has none left.
            EXPECT_EQ(bool(read.ReleaseContinuationPoints), c.endless && k + 1 == c.calls) << k;
            // The first request starts without a point; the later ones, the releasing one
            // included, carry the point of the answer before.
            EXPECT_EQ(read.NodesToRead[0].ContinuationPoint.Length > 0, k > 0) << k;
        }
        QStringList counts;
        // The id is escaped so that its characters are matched as they are, and the capture takes
        // the event count.
        const QRegularExpression line(QStringLiteral("^HistoryReadEvent on node %1 returned (\\d+) events")
                                     .arg(QRegularExpression::escape(QString::fromUtf8(UaNodeId(10, 2).toFullString().toUtf8()))));
        const QList<qvtest::FakeApplication::LogEntry> log = app.log();
        for (int i = before; i < log.size(); ++i) {
            const QRegularExpressionMatch match = line.match(log.at(i).message);
            if (match.hasMatch())
                counts.append(match.captured(1));
        }
        EXPECT_EQ(counts, c.counts);
        ASSERT_EQ(events.size(), c.events);
        // Events from history carry the handle and name of their row, just like live ones.
        EXPECT_EQ(events.last().clientHandle, 0u);
        EXPECT_EQ(events.last().notifierName, model->rowNode(0)->name);
        EXPECT_TRUE(events.first().eventFields.size() <= 1);
        EXPECT_EQ(logged(QStringLiteral("HistoryReadEvent stopped after %1 events").arg(c.events)) - stoppedBefore,
                  c.stoppedLines);
    }
}

// The window goes on serving events while a call waits for the server, so the user's
// cancel reaches the read: the point is released and the read ends with what it has.
// The log names the notifier as it is, "%" included.
TEST_F(EventModelFake, HistoryReadServesTheWindowAndEndsOnCancel)
{
    drop({10});
    ASSERT_EQ(model->rowCount(), 1);
    // The id contains "%2" and "%1", which a chain of QString::arg() calls would take for places
    // to fill in.
    model->rowNode(0)->nodeId = UaNodeId("Tank%2Level%1", 2);
    uafake::reset();
    auto server = std::make_shared<HistoryServer>();
    server->endless = true;
    // Two calls are answered at once, the third waits until the timer below opens it.
    server->heldCall = 2;
    uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType,
                    [server](const uafake::Request& r) { return server->answer(r); });
    // Both limits are far above what is read, so the cancel is what ends the read.
    app.settings.insert(QStringLiteral("EventsPlugin.History.MaxReadNextCalls"), 1000u);
    app.settings.insert(QStringLiteral("EventsPlugin.MaxEventLogEntries"), 100000u);
    QTimer user;
    // Despite its name, true at the end means that the second read was refused.
    bool again = true;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Runs every 5 ms from the window's event loop and does nothing until the server holds the
        // third call.
        if (!server->holding)
            return;
        // A second read while one runs does nothing.
        again = !model->readEventHistory(QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime(),
                                         [](QList<QvelEvent>) { ADD_FAILURE() << "a second read ran"; });
        // The cancel comes before the call is opened, so the model already knows of it when the
        // third answer arrives.
        model->cancelEventHistory();
        server->opened = true;
    });
    user.start(5);
    QElapsedTimer took;
    took.start();
    const QList<QvelEvent> events = readHistory();
    // The held call gives up by itself after 5 s. Ending sooner shows that the timer ran, and so
    // that the window was served during the call.
    EXPECT_LT(took.elapsed(), 4000);
    EXPECT_TRUE(again);
    const auto sentReads = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
    ASSERT_EQ(sentReads.size(), 4u);
    EXPECT_TRUE(sentReads.back()->as<OpcUa_HistoryReadRequest>().ReleaseContinuationPoints);
    // The answer under way at the cancel still counts: three times 1000. The fourth request only
    // releases the point.
    EXPECT_EQ(events.size(), 3000);
    EXPECT_EQ(logged(QStringLiteral("HistoryReadEvent was cancelled. Releasing current ContinuationPoint.")), 1);
    const QString node = QString::fromUtf8(UaNodeId("Tank%2Level%1", 2).toFullString().toUtf8());
    EXPECT_EQ(logged(QStringLiteral("HistoryReadEvent on node ") + node + QStringLiteral(" returned 1000 events [")), 3)
        << node.toStdString();
    EXPECT_FALSE(model->isReadingHistory());
}

TEST_F(EventModelFake, BadSubscriptionStatusCreatesEverythingAgain)
{
    drop({10, 11});
    ASSERT_EQ(model->rowCount(), 2);
    const quint32 handle = model->serverSubscription(1).clientSubscriptionHandle;
    const std::size_t subscriptions = sent(&OpcUa_CreateSubscriptionRequest_EncodeableType);
    const std::size_t items = sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType);
    const std::size_t calls = sent(&OpcUa_CallRequest_EncodeableType);

    // A good status is logged and changes nothing on the server.
    model->subscriptionStatusChanged(handle, UaStatus(OpcUa_Good));
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Status of subscription")) == 1 && !model->busy(); }));
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 0u);

    model->subscriptionStatusChanged(handle, UaStatus(OpcUa_BadTimeout));
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Status of subscription")) == 2 && !model->busy(); }));
    // The old subscription is deleted, a new one created with both items in one request, and the
    // conditions are refreshed once.
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 1u);
    EXPECT_EQ(sent(&OpcUa_CreateSubscriptionRequest_EncodeableType), subscriptions + 1);
    ASSERT_EQ(sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType), items + 1);
    EXPECT_EQ(uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType)
                  .back()
                  ->as<OpcUa_CreateMonitoredItemsRequest>()
                  .NoOfItemsToCreate,
              2);
    EXPECT_EQ(sent(&OpcUa_CallRequest_EncodeableType), calls + 1);
    // The new subscription gets a handle of its own, which tells its reports from those of the old
    // one.
    EXPECT_NE(model->serverSubscription(1).clientSubscriptionHandle, handle);
}

TEST_F(EventModelFake, ConnectionStatusRefreshesByTheLastStatus)
{
    drop({10});
    // Method calls are counted as refreshes, because the model makes no other calls in this test.
    const auto refreshes = [&] { return sent(&OpcUa_CallRequest_EncodeableType); };
    std::size_t calls = refreshes();
    // Disconnected: the subscription goes, no refresh.
    model->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    settle();
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 1u);
    EXPECT_FALSE(model->hasSubscriptionEntry(1));
    EXPECT_EQ(model->rowNode(0)->state, 0);
    EXPECT_EQ(refreshes(), calls);
    // Connected again: everything is created again and refreshed once.
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    settle();
    EXPECT_EQ(logged(QStringLiteral("Session could be restored, calling ConditionRefresh")), 1);
    EXPECT_EQ(refreshes(), calls + 1);
    // The first subscription had handle 1.
    EXPECT_EQ(model->serverSubscription(1).clientSubscriptionHandle, 2u);
    calls = refreshes();
    // After a new session nothing is refreshed.
    model->serverStatusChanged(1, QvelConnectionStatus::NewSessionCreated, NamespaceMap());
    settle();
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    settle();
    // The Connected that follows a NewSessionCreated asks for no refresh, unlike the one after
    // Disconnected above.
    EXPECT_EQ(refreshes(), calls);
    EXPECT_EQ(model->rowNode(0)->state, 2);
}

TEST_F(EventModelFake, ChangedNamespaceTableRemapsOrRemovesRows)
{
    drop({10, 11});
    // Moves the second row by hand into namespace 4, which the map below does not list.
    model->rowNode(1)->nodeId = UaNodeId(11, 4);
    QSignalSpy removed(model.get(), &QvelMonitoredItemModel::itemRemoved);
    // Maps old namespace indexes to new ones. Node 10 goes from namespace 2 to 3; node 11 finds no
    // entry for 4, and its row is removed.
    NamespaceMap map;
    map.insert(0, 0);
    map.insert(1, 1);
    map.insert(2, 3);
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, map);
    settle();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->rowNode(0)->nodeId, UaNodeId(10, 3));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(logged(QStringLiteral("Can't find namespace of node %1 in changed namespace table, removing it from view")
                         .arg(QString::fromUtf8(UaNodeId(11, 4).toFullString().toUtf8()))),
              1);
}

TEST_F(EventModelFake, RestoreWhileDisconnectedCreatesItemsAtTheFirstConnect)
{
    drop({10});
    model->rowNode(0)->selectClauses.append(browsePathFromString(QStringLiteral("Severity")));
    QTemporaryDir dir;
    // An ini file in a temporary directory, so the test does not touch the user's own settings.
    QSettings file(dir.filePath(QStringLiteral("view.uap")), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Document"));
    model->saveSettings(&file);
    file.endGroup();
    // The restore goes into an empty model, after the old one's subscription has been deleted.
    renew();

    app.current = nullptr; // no session yet
    QSignalSpy modified(model.get(), &QvelMonitoredItemModel::modified);
    file.beginGroup(QStringLiteral("Document"));
    // Maps server ids in the file to those of the running application, here 1 to 1.
    ServerIdMap ids;
    ids.insert(1, 1);
    model->restoreSettings(&file, ids);
    settle();
    file.endGroup();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->rowNode(0)->state, 0);
    // Without a session the types cannot be browsed, so the notifier has no type tree yet.
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 0);
    const std::size_t items = sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType);

    app.current = m_session.get();
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    settle();
    EXPECT_EQ(sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType), items + 1);
    // The three type roots, browsed now that there is a session.
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 3);
    // Handles start at 0 again in the new model, which gives item 1000.
    EXPECT_EQ(model->rowNode(0)->monitoredItemId, 1000u);
    EXPECT_EQ(logged(QStringLiteral("Calling ConditionRefresh to get current conditions")), 1);
    // Neither the restore nor the items created later mark the document as changed.
    EXPECT_EQ(modified.count(), 0);
}

// Rows come back in the order they were saved, past ten of them: their groups are
// named by client handle, which the settings list as text ("10" before "2").
TEST_F(EventModelFake, RestoreKeepsTheOrderOfTheRows)
{
    QList<UaNodeId> nodes;
    // Twelve nodes, 40 down to 29, with handles 0 to 11. Read back in text order (0, 1, 10, 11, 2)
    // they would come as 40, 39, 30, 29, 38, so a wrong order shows.
    for (OpcUa_UInt32 id = 40; id > 28; --id)
        nodes.append(UaNodeId(id, 2));
    model->addEventNotifiers(1, nodes);
    settle();
    ASSERT_EQ(model->rowCount(), 12);
    // Reads the fixture's model at the time of the call, so the same function serves both the old
    // and the new model.
    const auto rows = [this] {
        QStringList list;
        for (int row = 0; row < model->rowCount(); ++row)
            list << QString::fromUtf8(model->rowNode(row)->nodeId.toString().toUtf8());
        return list.join(' ').toStdString();
    };
    const std::string saved = rows();
    QTemporaryDir dir;
    QSettings file(dir.filePath(QStringLiteral("view.uap")), QSettings::IniFormat);
    model->saveSettings(&file);
    renew();
    app.current = nullptr; // restored offline, without calls
    ServerIdMap ids;
    ids.insert(1, 1);
    model->restoreSettings(&file, ids);
    settle();
    EXPECT_EQ(rows(), saved);
}

// Restoring while connected: the rows a server refuses items for stay in the view
// and the project, and the next Connected tries again; every restore keeps Qt's
// model contract.
TEST_F(EventModelFake, ARefusedRestoreKeepsItsNotifiersForTheNextConnect)
{
    drop({10, 11});
    model->rowNode(0)->selectClauses.append(browsePathFromString(QStringLiteral("Severity")));
    QTemporaryDir dir;
    QSettings file(dir.filePath(QStringLiteral("view.uap")), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Document"));
    model->saveSettings(&file);
    file.endGroup();
    ServerIdMap ids;
    ids.insert(1, 1);
    // created is the number of rows that have an item right after the restore, kept the number the
    // next Connected has to ask for; together they are the two rows.
    struct Case
    {
        const char* name;
        std::function<uafake::Answer(const uafake::Request&)> refuse;
        int kept;
        int created;
    } cases[] = {
        {"all accepted", [](const uafake::Request& r) { return itemsAnswer(r, {}); }, 0, 2},
        {"service fails", [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadTooManyOperations); }, 2, 0},
        {"one item refused",
         [](const uafake::Request& r) { return itemsAnswer(r, {OpcUa_BadNodeIdUnknown, OpcUa_Good}); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renew();
        // Counts the tester's warnings. In Warning mode a breach does not end the run, so it can
        // be reported with the case's name.
        qvtest::ModelTesterFailures messages;
        // Created before the restore so that it sees the rows arrive, and gone at the end of the
        // pass, before renew() replaces the model.
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, c.refuse);
        file.beginGroup(QStringLiteral("Document"));
        model->restoreSettings(&file, ids);
        settle();
        file.endGroup();
        EXPECT_EQ(messages.count(), 0);
        // Both rows stay even when the whole service call failed.
        ASSERT_EQ(model->rowCount(), 2);
        int withItem = 0;
        for (int row = 0; row < 2; ++row)
            withItem += model->rowNode(row)->monitoredItemId != 0 ? 1 : 0;
        EXPECT_EQ(withItem, c.created);
        // A save keeps both notifiers with their clauses.
        QSettings again(dir.filePath(QStringLiteral("again.uap")), QSettings::IniFormat);
        // The file is reused by all cases, so groups of the case before have to go.
        again.clear();
        model->saveSettings(&again);
        // The outer group is the server id, and inside it there is one group for each notifier.
        EXPECT_EQ(again.childGroups(), QStringList(QStringLiteral("1")));
        again.beginGroup(QStringLiteral("1"));
        EXPECT_EQ(again.childGroups().size(), 2);
        again.endGroup();

        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                        [](const uafake::Request& r) { return itemsAnswer(r, {}); });
        const std::size_t before = sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType);
        model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
        settle();
        const auto requests = uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType);
        // With nothing left over, as in "all accepted", Connected sends no create request.
        ASSERT_EQ(requests.size(), before + (c.kept ? 1 : 0));
        if (c.kept) {
            // Only the rows without an item are asked for: one in the last case, not two.
            EXPECT_EQ(requests.back()->as<OpcUa_CreateMonitoredItemsRequest>().NoOfItemsToCreate, c.kept);
        }
        for (int row = 0; row < 2; ++row)
            EXPECT_NE(model->rowNode(row)->monitoredItemId, 0u) << row;
        // Once they all have items, a further Connected creates none.
        model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
        settle();
        EXPECT_EQ(sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType), requests.size());
        EXPECT_EQ(messages.count(), 0);
    }
}

// A notifier removed while its connection is interrupted: the subscription lives on
// through the reconnect, so its item is deleted once the server is connected again;
// the subscription goes with the last row; a disconnect takes everything along.
TEST_F(EventModelFake, ItemsOfNotifiersRemovedDuringAnInterruptionGoAtTheReconnect)
{
    // deleted lists the item ids as if the first row's item were 1000, and subscriptionsDeleted
    // counts the requests after the status named in after.
    struct Case
    {
        const char* name;
        int removed;
        QvelConnectionStatus after;
        std::vector<OpcUa_UInt32> deleted;
        std::size_t subscriptionsDeleted;
    } cases[] = {
        {"one of two", 1, QvelConnectionStatus::Connected, {1000}, 0},
        {"both", 2, QvelConnectionStatus::Connected, {1000, 1001}, 1},
        {"then disconnected", 1, QvelConnectionStatus::Disconnected, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Before the reset, so that deleting the previous case's subscription is not counted in
        // this one.
        renew();
        uafake::reset();
        // The reset has dropped the responders, so they are registered again before the drop needs
        // them.
        SetUpResponders();
        drop({10, 11});
        ASSERT_EQ(model->rowCount(), 2);
        const OpcUa_UInt32 first = model->rowNode(0)->monitoredItemId;
        model->serverStatusChanged(1, QvelConnectionStatus::ConnectionInterrupted, NamespaceMap());
        settle();
        ASSERT_TRUE(model->removeRows(0, c.removed));
        settle();
        // Nothing is sent while the connection is interrupted; the model has to remember what it
        // owes the server.
        EXPECT_EQ(sent(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType), 0u);
        EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 0u);
        model->serverStatusChanged(1, c.after, NamespaceMap());
        settle();
        const auto deletes = uafake::requests(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType);
        // The items that waited go in a single request. After a disconnect there is none, since
        // they went with the subscription.
        ASSERT_EQ(deletes.size(), c.deleted.empty() ? 0u : 1u);
        if (!c.deleted.empty()) {
            const auto& request = deletes[0]->as<OpcUa_DeleteMonitoredItemsRequest>();
            std::vector<OpcUa_UInt32> ids(request.MonitoredItemIds, request.MonitoredItemIds + request.NoOfMonitoredItemIds);
            std::vector<OpcUa_UInt32> expected;
            // Moves the ids of the table to those of this model: with a first item of 1000 they
            // stay as they are.
            for (OpcUa_UInt32 id : c.deleted)
                expected.push_back(id - 1000 + first);
            EXPECT_EQ(ids, expected);
        }
        // In "both" the items are deleted and then, with no row left, the subscription as well.
        EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), c.subscriptionsDeleted);
        // Nothing is deleted twice.
        model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
        settle();
        // A further Connected finds the list of waiting items empty and adds no request.
        EXPECT_EQ(uafake::requests(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType).size(), deletes.size());
    }
}
