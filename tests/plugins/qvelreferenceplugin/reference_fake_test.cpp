// The reference dock over the fake application interface and the scripted fake
// stack: the Browse and BrowseNext loop and its limits, rows and tool tips, the
// navigation row, the context menu, closing during a browse and the project keys.
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include <clientsdk/uasession.h>
#include <qvtest/fakeapplication.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <uabase/uaplatformsetup.h>

#include "connectionsupport.h"
#include "fakeendpoint.h"
#include "fakesession.h"
#include "qvelbrowsejob.h"
#include "qvelprompt.h"
#include "qvelreferencemodel.h"
#include "qvelreferenceplugin.h"
#include "qvelscrollarea.h"

namespace {
using qvtest::allocate;
using qvtest::setString;
using qvtest::waitFor;

// Node ns=2;i=n has one HasComponent reference to ns=2;i=n+1, shown as "Node n+1";
// ns=2;i=1000 has `total` references, handed out in pages of the requested size.
const OpcUa_UInt32 PagedNode = 1000;

// The Initialize call leaves a numeric identifier in namespace 0, so the type becomes ns=0;i=47 by
// its number alone, and a target only needs its namespace and number. Target 11 gives ns=2;i=11,
// shown as "Node 11".
void fillReference(OpcUa_ReferenceDescription& r, OpcUa_UInt32 target)
{
    // Initialize overwrites without freeing. A reference that already holds strings has to be
    // cleared first, as the Browse handler in SetUp does.
    OpcUa_ReferenceDescription_Initialize(&r);
    r.ReferenceTypeId.Identifier.Numeric = 47;
    r.IsForward = OpcUa_True;
    r.NodeId.NodeId.NamespaceIndex = 2;
    r.NodeId.NodeId.Identifier.Numeric = target;
    r.NodeClass = OpcUa_NodeClass_Object;
    setString(r.DisplayName.Text, QStringLiteral("Node %1").arg(target).toUtf8().constData());
}

// Targets are numbered from 2000 on each page, so the pages of one browse repeat the same nodes.
// That is enough for tests that count the rows of a paged browse, but not for telling one page
// from the next.
void fillPage(OpcUa_BrowseResult& result, int count, bool more)
{
    OpcUa_BrowseResult_Initialize(&result);
    result.NoOfReferences = count;
    // A count of 0 leaves the array null, which is the shape of an answer to a release or of a
    // page past the end.
    result.References = count ? allocate<OpcUa_ReferenceDescription>(count) : nullptr;
    for (int i = 0; i < count; ++i)
        fillReference(result.References[i], OpcUa_UInt32(2000 + i));
    // The two bytes are arbitrary. A continuation point that is not empty tells the client there
    // is more, and the BrowseNext handler never looks at its content.
    if (more) {
        result.ContinuationPoint.Length = 2;
        result.ContinuationPoint.Data = allocate<OpcUa_Byte>(2);
        result.ContinuationPoint.Data[0] = 'c';
        result.ContinuationPoint.Data[1] = 'p';
    }
}

class DockApplication : public qvtest::FakeApplication
{
public:
    // Only server 1 has a session. Any other id gives null, which the test with server 2 relies
    // on.
    UaClientSdk::UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? m_session : nullptr; }
    QString typeName(ProjectServerId, const UaNodeId& nodeId, bool inverse) override
    {
        // UaNodeId takes the identifier first and the namespace second: this is ns=0;i=35, while
        // the type below is ns=2;i=1.
        if (nodeId == UaNodeId(35, 0))
            return inverse ? QStringLiteral("OrganizedBy") : QStringLiteral("Organizes");
        if (nodeId == UaNodeId(1, 2)) {
            // As the program's type cache: a name not read yet is a miss, read by the fetch.
            if (!startRead) {
                QvelGuiQueue::noteLookUpMiss();
                return QString();
            }
            return QStringLiteral("Start");
        }
        // An unknown type gives an empty name without noting a miss. The table then shows the
        // NodeId itself, for example "NS0|Numeric|47".
        return QString();
    }
    // The returned function does the reading and may run on another thread. It captures a plain
    // bool and a pointer to the atomic flag, not the node list, so the application has to outlive
    // it.
    std::function<void()> typeInfoFetch(ProjectServerId, const QList<UaNodeId>& nodeIds) override
    {
        const bool start = nodeIds.contains(UaNodeId(1, 2));
        std::atomic<bool>* read = &startRead;
        return [start, read] {
            if (start)
                *read = true;
        };
    }
    // True by default, so the name "Start" is known at once. A test that wants the first look-up
    // to miss sets it to false before the row opens. Atomic because the fetch can set it while the
    // GUI thread reads it.
    std::atomic<bool> startRead{true};
    // As the program does: every plug-in hears of the new current node.
    void setCurrentNode(uint serverId, const UaNodeId& nodeId, int nodeClass) override
    {
        // The base class comes first, so the call is already in currentNodes when the plug-in
        // reacts to it. The plug-in is then told before this method returns: when it makes a node
        // current itself, currentNodeChanged runs nested inside its own call.
        FakeApplication::setCurrentNode(serverId, nodeId, nodeClass);
        if (plugin)
            plugin->currentNodeChanged(serverId, nodeId, OpcUa_NodeClass(nodeClass), UaNodeId());
    }
    // Not owned. The fixture holds the session and sets this pointer in SetUp.
    UaClientSdk::UaSession* m_session = nullptr;
    QvelReferencePlugin* plugin = nullptr;
};

// Each test gets a plug-in wired to a fake application and a session over the scripted stack. A
// browse runs from currentNodeChanged through a worker to the handlers set here, and its end is
// seen as a reset of the plug-in's model.
class ReferenceDockTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        // The scripted stack is reached through free functions and is not a member, so it is reset
        // first; the handlers installed below would be lost if this came later.
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaClientSdk::UaSession(m_state));
        app.m_session = m_session.get();
        app.plugin = &plugin;
        app.addServer(1, QStringLiteral("Fake"));
        // The timeout and the page size are checked again in the recorded request. The limit of
        // 1000 BrowseNext calls is high enough not to matter unless a test sets its own.
        app.setSetting(QStringLiteral("General.BrowseTimeout"), 7000);
        app.setSetting(QStringLiteral("General.MaxReferencesToReturn"), 5);
        app.setSetting(QStringLiteral("General.MaxBrowseNextCalls"), 1000);
        // Three answers are possible: a page for the paged node, whatever browseAnswer fills in,
        // or a single reference to the next node number. An answer pushed by a test is used before
        // this handler is asked.
        uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [this](const uafake::Request& request) {
            const auto& in = request.as<OpcUa_BrowseRequest>();
            auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
            out->NoOfResults = 1;
            out->Results = allocate<OpcUa_BrowseResult>(1);
            const OpcUa_UInt32 node = in.NodesToBrowse[0].NodeId.Identifier.Numeric;
            if (node == PagedNode) {
                // With 23 left and 5 requested, the page has 5, 18 remain and a continuation point
                // is sent. With 3 left the page has 3, none remain and the browse is complete.
                const int page = qMin(int(in.RequestedMaxReferencesPerNode), remaining.load());
                remaining -= page;
                fillPage(out->Results[0], page, remaining > 0);
            } else if (browseAnswer) {
                browseAnswer(out->Results[0]);
            } else {
                fillPage(out->Results[0], 1, false);
                // fillPage has already given this reference a display name for node 2000. It is
                // freed here because fillReference initializes the structure again and would lose
                // the pointer.
                OpcUa_ReferenceDescription_Clear(&out->Results[0].References[0]);
                fillReference(out->Results[0].References[0], node + 1);
            }
            // Runs when the answer is complete but not yet returned. A test can cut the connection
            // here, so that this Browse still succeeds and the following call finds the channel
            // closed.
            if (afterBrowse)
                afterBrowse();
            return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out);
        });
        // A releasing call takes nothing from the remaining references and gets an empty page. A
        // fetching call gets the next page.
        uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, [this](const uafake::Request& request) {
            auto* out = uafake::create<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType);
            out->NoOfResults = 1;
            out->Results = allocate<OpcUa_BrowseResult>(1);
            int page = 0;
            if (!request.as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints) {
                // A BrowseNext request carries no page size, so the 5 is fixed here and has to
                // match General.MaxReferencesToReturn in SetUp.
                page = qMin(5, remaining.load());
                remaining -= page;
            }
            // The test on page keeps a release from being answered with a new continuation point
            // while references are still left.
            fillPage(out->Results[0], page, page > 0 && remaining > 0);
            return uafake::Answer::response(&OpcUa_BrowseNextResponse_EncodeableType, out);
        });
        // Connected after initialize, when the plug-in has its model. Only resets of this model
        // are counted, not those of models a test makes itself.
        plugin.initialize(&app);
        QObject::connect(plugin.model(), &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
    void TearDown() override
    {
        // Held answers are let go first. cleanup waits for the worker, which could still be
        // waiting for one of them.
        uafake::release();
        // A test that closed the plug-in itself leaves a null model, and cleanup is not run twice.
        if (plugin.model())
            plugin.cleanup();
        // The script is static and may hold references to local variables of the test that set it,
        // so it must not outlast that test.
        QvelPrompt::setDialogScript(QvelPrompt::DialogScript());
        // The session goes before the fixture gives up its own hold on the state, which tests also
        // use directly to open and close the channel.
        m_session.reset();
        m_state->release();
    }

    // Makes a node current and waits for the table it brings.
    bool show(OpcUa_UInt32 node)
    {
        // The count is read before the node changes, so a reset that comes quickly is not missed.
        // The call goes straight to the plug-in, so app.currentNodes does not grow. Returns false
        // if no reset comes in time.
        const int before = resets;
        plugin.currentNodeChanged(1, UaNodeId(node, 2), OpcUa_NodeClass_Object, UaNodeId());
        return waitFor([&] { return resets > before; });
    }
    // The caller has to read resets before the action it waits for. Read afterwards, it could
    // already include the reset and the wait would fail.
    bool waitForReset(int before) { return waitFor([&] { return resets > before; }); }
    // The first number counts the fetching calls, the second the releasing ones. Both run over the
    // whole test, so a loop over cases compares differences.
    static std::pair<int, int> browseNexts()
    {
        std::pair<int, int> n(0, 0);
        for (const auto& r : uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType))
            ++(r->as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints ? n.second : n.first);
        return n;
    }
    // Counts entries whose text, level, source and server 1 all match. The text is compared whole,
    // so a message with a variable part has to be searched for directly.
    int logged(const QString& text, int level)
    {
        int n = 0;
        for (const auto& e : app.log())
            n += e.message == text && e.level == level && e.serverId == 1
                 && e.source == QLatin1String("Reference Plugin");
        return n;
    }
    QStringList rowTexts(int column) const
    {
        QStringList texts;
        for (int r = 0; r < plugin.model()->rowCount(); ++r)
            texts << plugin.model()->index(r, column).data().toString();
        return texts;
    }
    // The texts of the navigation row, buttons and arrows in order.
    QStringList navigationTexts() const
    {
        QStringList texts;
        // Items are read as widgets, with an arrow giving its text through the property. Each item
        // of the row has to be a widget, since a spacer would give a null pointer here.
        QHBoxLayout* row = plugin.navigationRow();
        for (int i = 0; i < row->count(); ++i) {
            QWidget* w = row->itemAt(i)->widget();
            if (auto* b = qobject_cast<QToolButton*>(w))
                texts << b->text();
            else
                texts << w->property("text").toString();
        }
        return texts;
    }

    // The fixture holds its own reference and releases it in TearDown, after the session is gone.
    UaClientSdk::UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaClientSdk::UaSession> m_session;
    // Declared before the plug-in and so destroyed after it: the plug-in keeps using the
    // application it was initialized with.
    DockApplication app;
    QvelReferencePlugin plugin;
    // References still to be handed out for the paged node. A test sets it before the browse;
    // atomic because the handlers can take from it outside the GUI thread.
    std::atomic<int> remaining{0};
    // Fills the result for any node but the paged one; when empty, the default single reference is
    // used. Like afterBrowse it is not guarded, so it may only be changed while no browse is
    // running.
    std::function<void(OpcUa_BrowseResult&)> browseAnswer;
    std::function<void()> afterBrowse;
    // A plain int is enough, since the model is changed on the GUI thread only and the counting
    // lambda runs where the signal is emitted.
    int resets = 0;
};

} // namespace

// A limit of 2 gives 5 rows from Browse and 5 from each of two BrowseNext calls, 15 in all, and
// then one release. Limit 0 still fetches once, as limit 1 does, giving 10 rows. With -1 there is
// no limit: 5+5+5+5+3 rows. Limit 4 is just enough, so nothing is left to release.
TEST_F(ReferenceDockTest, BrowseNextFollowsTheLimit)
{
    const QString tooMany = QStringLiteral("Server returned more ContinuationPoints than accepted by setting "
                                           "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint.");
    // 23 references in pages of 5: Browse and four BrowseNext calls fetch them all.
    const struct
    {
        int limit;
        int fetching;
        int released;
        int rows;
    } cases[] = {{2, 2, 1, 15}, {0, 1, 1, 10}, {1, 1, 1, 10}, {-1, 4, 0, 23}, {4, 4, 0, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        app.setSetting(QStringLiteral("General.MaxBrowseNextCalls"), c.limit);
        remaining = 23;
        // The recorded requests and the log grow over all cases, so each case is measured against
        // its own start.
        const auto before = browseNexts();
        const int tooManyBefore = logged(tooMany, 100);
        ASSERT_TRUE(show(PagedNode));
        EXPECT_EQ(browseNexts().first - before.first, c.fetching);
        EXPECT_EQ(browseNexts().second - before.second, c.released);
        // The warning is logged once for each release, and not at all when the limit was just
        // enough.
        EXPECT_EQ(logged(tooMany, 100) - tooManyBefore, c.released);
        EXPECT_EQ(plugin.model()->rowCount(), c.rows);
    }
    const auto browses = uafake::requests(&OpcUa_BrowseRequest_EncodeableType);
    const OpcUa_BrowseRequest& request = browses.back()->as<OpcUa_BrowseRequest>();
    EXPECT_EQ(request.RequestedMaxReferencesPerNode, 5u);
    EXPECT_EQ(request.RequestHeader.TimeoutHint, 7000u);
    EXPECT_EQ(logged(QStringLiteral("Browse succeeded."), 30), int(sizeof(cases) / sizeof(cases[0])));
    // The fetching calls of the five cases add up to 2+1+1+4+4 = 12. The three releases do not log
    // this message.
    EXPECT_EQ(logged(QStringLiteral("BrowseNext succeeded."), 30), 12);
}

// The browse job works through the interface of the plug-in that made it, also
// when a second plug-in was initialised after it.
TEST_F(ReferenceDockTest, EachPluginBrowsesThroughItsOwnApplication)
{
    // Initialized last, so a job that took its interface from a shared place would end up here.
    // The empty log at the end shows that it did not.
    qvtest::FakeApplication otherApp;
    QvelReferencePlugin other;
    other.initialize(&otherApp);
    ASSERT_TRUE(show(10));
    EXPECT_EQ(logged(QStringLiteral("Browse succeeded."), 30), 1);
    EXPECT_EQ(plugin.model()->rowCount(), 1);
    EXPECT_TRUE(otherApp.log().isEmpty());
    // Closed while otherApp still exists and before the fixture closes its own plug-in.
    other.cleanup();
}

TEST_F(ReferenceDockTest, ABrowseNextThatCannotBeSentEndsTheLoop)
{
    // Without a limit only the failed call can end the loop, so no release is expected.
    app.setSetting(QStringLiteral("General.MaxBrowseNextCalls"), -1);
    const struct
    {
        const char* name;
        bool closeChannel;  // else the stack refuses the request itself
        // On a closed channel the request never reaches the fake stack and none is recorded. A
        // request refused by the stack has arrived there and counts as one.
        size_t recorded;
    } cases[] = {{"channel closed after the Browse", true, 0}, {"refused by the stack", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        remaining = 23;
        const size_t before = uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType).size();
        if (c.closeChannel)
            afterBrowse = [this] { m_state->calls().channelConnected = false; };
        else
            uafake::push(&OpcUa_BrowseNextRequest_EncodeableType, uafake::Answer::transport(OpcUa_BadConnectionClosed));
        ASSERT_TRUE(show(PagedNode));
        // The hook and the channel are put back before the next case, whose Browse would otherwise
        // fail before any BrowseNext.
        afterBrowse = nullptr;
        m_state->calls().channelConnected = true;
        EXPECT_EQ(uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType).size() - before, c.recorded);
        // What the Browse fetched is still shown.
        EXPECT_EQ(plugin.model()->rowCount(), 5);
    }
    int failures = 0;
    for (const auto& e : app.log())
        failures += e.message.startsWith(QLatin1String("BrowseNext failed with error '")) && e.level == 30;
    // One failure for each case, at the same level as the success messages. Only the start of the
    // text is compared because the error itself follows.
    EXPECT_EQ(failures, 2);
}

TEST_F(ReferenceDockTest, RowsNamesAndEscapedToolTips)
{
    browseAnswer = [](OpcUa_BrowseResult& result) {
        fillPage(result, 3, false);
        // A type the cache cannot name, markup in the names and a class outside the table.
        OpcUa_ReferenceDescription& odd = result.References[0];
        // The identifier is a union, so its type has to change together with the string. The
        // number it held needs no freeing.
        odd.NodeId.NodeId.IdentifierType = OpcUa_IdentifierType_String;
        OpcUa_String_AttachCopy(&odd.NodeId.NodeId.Identifier.String, "a<b>");
        // The valid node classes are single bits, so 3 is none of them and is shown as "Invalid
        // (3)".
        odd.NodeClass = OpcUa_NodeClass(3);
        odd.BrowseName.NamespaceIndex = 2;
        setString(odd.BrowseName.Name, "<b>x</b>");
        setString(odd.DisplayName.Locale, "en");
        // Text like %1 would be replaced if the tool tip were put together with chained arg()
        // calls, and the & has to be escaped. Both have to come out as they went in.
        setString(odd.DisplayName.Text, "%1 & %2");
        odd.TypeDefinition.NodeId.Identifier.Numeric = 58;
        // An inverse reference of a type with an inverse name.
        OpcUa_ReferenceDescription& inverse = result.References[1];
        // Type 35 has a name for each direction in typeName; with IsForward false the row has to
        // show "OrganizedBy".
        inverse.ReferenceTypeId.Identifier.Numeric = 35;
        inverse.IsForward = OpcUa_False;
        // A target on another server: only its NodeId part is kept.
        OpcUa_ReferenceDescription& remote = result.References[2];
        remote.NodeId.ServerIndex = 3;
        setString(remote.NodeId.NamespaceUri, "urn:elsewhere");
    };
    ASSERT_TRUE(show(1));
    QvelReferenceModel* model = plugin.model();
    ASSERT_EQ(model->rowCount(), 3);
    // Column 0 shows the name of the type, or its NodeId when the type has no name. Column 1 shows
    // the display name as it is: only the tool tip is rich text and needs escaping.
    EXPECT_EQ(rowTexts(0), QStringList({"NS0|Numeric|47", "OrganizedBy", "NS0|Numeric|47"}));
    EXPECT_EQ(rowTexts(1), QStringList({"%1 & %2", "Node 2001", "Node 2002"}));
    EXPECT_EQ(model->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("NS0|Numeric|47"));
    EXPECT_EQ(model->index(0, 1).data(Qt::ToolTipRole).toString(),
              QStringLiteral("<table><tr><td>NodeId:</td><td>NS2|String|a&lt;b&gt;</td></tr>"
                             "<tr><td>NodeClass:</td><td>Invalid (3)</td></tr>"
                             "<tr><td>BrowseName:</td><td>ns=2|&lt;b&gt;x&lt;/b&gt;</td></tr>"
                             "<tr><td>DisplayName:</td><td>en|%1 &amp; %2</td></tr>"
                             "<tr><td>IsForward:</td><td>true</td></tr>"
                             "<tr><td>TypeDefinition:</td><td>NS0|Numeric|58</td></tr></table>"));
    EXPECT_TRUE(model->index(1, 1).data(Qt::ToolTipRole).toString().contains(
        QLatin1String("<td>IsForward:</td><td>false</td>")));
    EXPECT_EQ(model->index(2, 1).data(QvelReferenceModel::NodeIdRole).value<UaNodeId>(), UaNodeId(2002, 2));
    EXPECT_TRUE(model->index(2, 1).data(Qt::ToolTipRole).toString().contains(
        QLatin1String("<td>NodeId:</td><td>NS2|Numeric|2002</td>")));
    // Column 0 stands for the reference type and column 1 for the target, so the same role gives
    // different nodes. The class in column 0 is 32, ReferenceType, whatever the class of the
    // target.
    EXPECT_EQ(model->index(0, 0).data(QvelReferenceModel::NodeIdRole).value<UaNodeId>(), UaNodeId(47, 0));
    EXPECT_EQ(model->index(0, 0).data(QvelReferenceModel::NodeClassRole).toInt(), 32);
    EXPECT_EQ(model->index(0, 1).data(QvelReferenceModel::NodeClassRole).toInt(), 3);
    EXPECT_FALSE(model->index(0, 2).data().isValid());
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Target DisplayName"));

    // Lists of unequal length empty the table.
    model->setReferences({"a"}, {}, {}, {}, {}, {});
    // One entry in the first list and none in the other five do not match. The three rows shown
    // before are dropped rather than kept beside the error.
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_FALSE(app.log().isEmpty());
    EXPECT_EQ(app.log().last().message, QStringLiteral("Reference arrays are not of same length!"));
    // The model belongs to no particular server, so the message carries -1 instead of a server id.
    EXPECT_EQ(app.log().last().serverId, -1);
    EXPECT_EQ(app.log().last().level, 100);
}

TEST_F(ReferenceDockTest, FilterAndDirectionReachTheNextBrowseOnly)
{
    // The combo index is sent as the browse direction: 0 forward, 1 inverse, 2 both. The two
    // filters choose one type: 33 for hierarchical, 32 for non-hierarchical, 31 for both and the
    // null NodeId for neither.
    const struct
    {
        bool hierarchical;
        bool nonHierarchical;
        int direction;
        OpcUa_UInt32 referenceType;  // 0: the null NodeId
    } cases[] = {{true, false, 1, 33}, {false, true, 2, 32}, {false, false, 0, 0}, {true, true, 0, 31}};
    ASSERT_TRUE(show(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.referenceType);
        const size_t before = uafake::requests(&OpcUa_BrowseRequest_EncodeableType).size();
        // Each case differs from the one before in at least one control. Setting a control to the
        // value it already has emits no signal and would not mark the project.
        const int modified = app.projectModified;
        plugin.hierarchicalAction()->setChecked(c.hierarchical);
        plugin.nonHierarchicalAction()->setChecked(c.nonHierarchical);
        plugin.directionCombo()->setCurrentIndex(c.direction);
        EXPECT_GT(app.projectModified, modified);
        // The condition is never true, so this only runs the event loop for 50 ms, time in which a
        // browse started by the controls would be recorded.
        waitFor([] { return false; }, 50);
        EXPECT_EQ(uafake::requests(&OpcUa_BrowseRequest_EncodeableType).size(), before);
        const int resetsBefore = resets;
        plugin.refreshAction()->trigger();
        ASSERT_TRUE(waitForReset(resetsBefore));
        const OpcUa_BrowseDescription& d =
            uafake::requests(&OpcUa_BrowseRequest_EncodeableType).back()->as<OpcUa_BrowseRequest>().NodesToBrowse[0];
        // Refresh browses the node shown last, now with the new filter and direction.
        EXPECT_EQ(d.NodeId.Identifier.Numeric, 1u);
        EXPECT_EQ(d.ReferenceTypeId.Identifier.Numeric, c.referenceType);
        EXPECT_EQ(int(d.BrowseDirection), c.direction);
        EXPECT_TRUE(d.IncludeSubtypes);
        // All six result fields are requested. The table and its tool tips need the type,
        // direction, class, names and type definition.
        EXPECT_EQ(d.ResultMask, 63u);
    }
}

TEST_F(ReferenceDockTest, OffIgnoresNodesAndOnRefreshesTheLastOne)
{
    ASSERT_TRUE(show(1));
    plugin.onOffAction()->setChecked(false);
    // Both node changes below arrive while the dock is off, and neither may send a request.
    const size_t before = uafake::requests(&OpcUa_BrowseRequest_EncodeableType).size();
    plugin.currentNodeChanged(1, UaNodeId(7, 2), OpcUa_NodeClass_Object, UaNodeId());
    // A server without a session is ignored even when on.
    plugin.currentNodeChanged(2, UaNodeId(9, 2), OpcUa_NodeClass_Object, UaNodeId());
    EXPECT_EQ(uafake::requests(&OpcUa_BrowseRequest_EncodeableType).size(), before);
    const int resetsBefore = resets;
    plugin.onOffAction()->setChecked(true);
    ASSERT_TRUE(waitForReset(resetsBefore));
    // Switching on browses node 1 again, the last one shown, and not node 7, which came while the
    // dock was off.
    EXPECT_EQ(uafake::requests(&OpcUa_BrowseRequest_EncodeableType).back()->as<OpcUa_BrowseRequest>()
                  .NodesToBrowse[0].NodeId.Identifier.Numeric,
              1u);

    // A lost connection of the current server empties the table.
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    // The Connected status leaves the row in place. Only the interruption that follows empties the
    // table.
    EXPECT_EQ(plugin.model()->rowCount(), 1);
    plugin.serverStatusChanged(1, QvelConnectionStatus::ConnectionInterrupted, NamespaceMap());
    EXPECT_EQ(plugin.model()->rowCount(), 0);
}

// A removed server's node leaves the table; another server's removal leaves it alone.
TEST_F(ReferenceDockTest, RemovingTheCurrentServerEmptiesTheTable)
{
    ASSERT_TRUE(show(1));
    ASSERT_EQ(plugin.model()->rowCount(), 1);
    // The other server is removed first, while there is still a row that could wrongly disappear.
    plugin.serverRemoved(2);
    EXPECT_EQ(plugin.model()->rowCount(), 1);
    plugin.serverRemoved(1);
    EXPECT_EQ(plugin.model()->rowCount(), 0);
}

TEST_F(ReferenceDockTest, NavigationRowFollowsAndJumpsBack)
{
    ASSERT_TRUE(show(1));
    QvelScrollArea* area = plugin.navigationArea();
    EXPECT_TRUE(area->isHidden());

    // Column 0 follows the target of its row, as column 1 does.
    int before = resets;
    // Activating a row makes its target current through the application, which tells the plug-in
    // through currentNodeChanged. That starts the browse whose reset is waited for.
    plugin.sltItemActivated(plugin.model()->index(0, 0));
    ASSERT_TRUE(waitForReset(before));
    EXPECT_FALSE(area->isHidden());
    // The start node takes its name from typeName, as no row was activated to reach it. "Node 2"
    // is the display name of the activated row.
    EXPECT_EQ(navigationTexts(), QStringList({"Start", QString(QChar(0x21D2)), "Node 2"}));
    EXPECT_EQ(rowTexts(1), QStringList({"Node 3"}));
    before = resets;
    plugin.sltItemActivated(plugin.model()->index(0, 1));
    ASSERT_TRUE(waitForReset(before));
    const QString arrow(QChar(0x21D2));
    EXPECT_EQ(navigationTexts(), QStringList({"Start", arrow, "Node 2", arrow, "Node 3"}));
    // The list of nodes holds no arrows: three nodes stand for five widgets in the row.
    EXPECT_EQ(plugin.navigationNodes(), QList<UaNodeId>({UaNodeId(1, 2), UaNodeId(2, 2), UaNodeId(3, 2)}));
    EXPECT_EQ(app.currentNodes.last().nodeId, UaNodeId(3, 2));

    // Refresh keeps the row.
    before = resets;
    plugin.refreshAction()->trigger();
    ASSERT_TRUE(waitForReset(before));
    EXPECT_EQ(navigationTexts().size(), 5);

    // The first button truncates the row and makes the start node current again.
    auto* first = qobject_cast<QToolButton*>(plugin.navigationRow()->itemAt(0)->widget());
    ASSERT_NE(first, nullptr);
    before = resets;
    first->click();
    // Checked before waiting, since the click makes the node current at once and only the browse
    // runs later.
    EXPECT_EQ(app.currentNodes.last().nodeId, UaNodeId(1, 2));
    EXPECT_EQ(app.currentNodes.last().nodeClass, int(OpcUa_NodeClass_Object));
    ASSERT_TRUE(waitForReset(before));
    EXPECT_EQ(navigationTexts(), QStringList({"Start"}));
    EXPECT_EQ(plugin.navigationNodes(), QList<UaNodeId>({UaNodeId(1, 2)}));
    // One button is left and the row stays visible. It is hidden only when it is cleared.
    EXPECT_FALSE(area->isHidden());
    EXPECT_EQ(rowTexts(1), QStringList({"Node 2"}));

    // Following on from there, then a node selected elsewhere clears the row.
    before = resets;
    plugin.sltItemActivated(plugin.model()->index(0, 1));
    ASSERT_TRUE(waitForReset(before));
    // Two buttons and the arrow between them.
    EXPECT_EQ(navigationTexts().size(), 3);
    // This node comes from currentNodeChanged without an activated row, which is how the dock
    // tells a selection made elsewhere from a step of its own.
    ASSERT_TRUE(show(50));
    EXPECT_TRUE(area->isHidden());
    EXPECT_EQ(navigationTexts(), QStringList());
    EXPECT_TRUE(plugin.navigationNodes().isEmpty());
}

// The start node's name is not known yet as the row opens: its button shows at once and
// gets the name once it has been read beside the window.
TEST_F(ReferenceDockTest, NavigationStartIsNamedOnceItsTypeIsRead)
{
    // Set before the row opens, so that the first look-up of the start node misses and has to be
    // fetched.
    app.startRead = false;
    ASSERT_TRUE(show(1));
    const int before = resets;
    plugin.sltItemActivated(plugin.model()->index(0, 1));
    const QString arrow(QChar(0x21D2));
    // Checked without running the event loop in between, so the name cannot have arrived yet.
    EXPECT_EQ(navigationTexts(), QStringList({"", arrow, "Node 2"}));
    ASSERT_TRUE(waitFor([&] { return navigationTexts().value(0) == QLatin1String("Start"); }));
    EXPECT_EQ(navigationTexts(), QStringList({"Start", arrow, "Node 2"}));
    // The reset may already have come during the wait for the name. It still counts, because
    // before was read ahead of the activation.
    ASSERT_TRUE(waitForReset(before));
}

TEST_F(ReferenceDockTest, ContextMenuActionsAndCustomNodeId)
{
    ASSERT_TRUE(show(1));
    QTreeView* view = plugin.view();
    // The rows need a laid out view of known size: the point (5, 290) used below lies inside it
    // but under its only row.
    view->resize(400, 300);
    // The menu actions work on the current index, here the target column of the row.
    view->setCurrentIndex(plugin.model()->index(0, 1));

    // Only on a row.
    plugin.sltViewContextMenu(view->visualRect(plugin.model()->index(0, 1)).center());
    EXPECT_TRUE(plugin.contextMenu()->isVisible());
    // Hidden first, so that the next check can only see a menu opened by the second call.
    plugin.contextMenu()->hide();
    plugin.sltViewContextMenu(QPoint(5, 290));
    EXPECT_FALSE(plugin.contextMenu()->isVisible());

    plugin.showInAddressSpaceAction()->trigger();
    ASSERT_EQ(app.selectedNodes.size(), 1);
    EXPECT_EQ(app.selectedNodes.last().nodeId, UaNodeId(2, 2));

    const int before = resets;
    // The same row now gives its reference type, ns=0;i=47 with class 32, instead of its target.
    plugin.browseReferenceAction()->trigger();
    EXPECT_EQ(app.currentNodes.last().nodeId, UaNodeId(47, 0));
    EXPECT_EQ(app.currentNodes.last().nodeClass, 32);
    ASSERT_TRUE(waitForReset(before));

    // Set Custom NodeId: preset with the current node, accepted as it is.
    QStringList titles;
    QvelPrompt::setDialogScript([&titles](QDialog& d) {
        titles << d.windowTitle();
        return int(QDialog::Accepted);
    });
    // Counted before the action, because the new current node is only set once its class has been
    // read.
    const int calls = app.currentNodes.size();
    plugin.customNodeIdAction()->trigger();
    EXPECT_EQ(titles, QStringList({"Set Custom NodeId"}));
    // The node's class is read first, beside the window.
    ASSERT_TRUE(waitFor([&] { return app.currentNodes.size() == calls + 1; }));
    EXPECT_EQ(app.currentNodes.last().serverId, 1u);
    // The dialog was accepted unchanged, so the node is the one made current just before,
    // ns=0;i=47.
    EXPECT_EQ(app.currentNodes.last().nodeId, UaNodeId(47, 0));
}

TEST_F(ReferenceDockTest, ClosingDuringAHeldBrowseDoesNotHang)
{
    auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
    out->NoOfResults = 1;
    out->Results = allocate<OpcUa_BrowseResult>(1);
    fillPage(out->Results[0], 2, false);
    uafake::Answer held = uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out);
    // The worker stays inside its Browse call until the answer is released, which keeps the browse
    // running while the dock is closed.
    held.hold();
    uafake::push(&OpcUa_BrowseRequest_EncodeableType, held);
    plugin.currentNodeChanged(1, UaNodeId(1, 2), OpcUa_NodeClass_Object, UaNodeId());
    // Makes sure that the worker has reached the call. Otherwise the close could come before there
    // is anything to wait for.
    ASSERT_TRUE(uafake::waitForHeld(1));
    // The answer arrives while the GUI thread waits for the worker: the rows have
    // no model left to go to.
    std::thread answer([] {
        // The delay gives cleanup time to start waiting. The release has to come from another
        // thread because the GUI thread is blocked there.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        uafake::release();
    });
    QElapsedTimer timer;
    timer.start();
    plugin.cleanup();
    answer.join();
    // The bound lies below the browse timeout of 7000 ms set in SetUp, so a close that only ends
    // with the timeout would fail.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(plugin.model(), nullptr);
    // Delivers whatever was still queued for the closed model, while the plug-in itself still
    // exists.
    QCoreApplication::processEvents();
}

TEST_F(ReferenceDockTest, ProjectKeysRoundTripWithoutMarkingTheProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        bool onOff;
        bool hierarchical;
        bool nonHierarchical;
        int direction;
    } cases[] = {{false, false, true, 2}, {true, true, false, 1}, {true, true, true, 0}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // Each case writes a file of its own, so no key of an earlier case can stand in for a
        // missing one.
        const QString file = dir.filePath(QStringLiteral("project%1.ini").arg(n++));
        plugin.onOffAction()->setChecked(c.onOff);
        plugin.hierarchicalAction()->setChecked(c.hierarchical);
        plugin.nonHierarchicalAction()->setChecked(c.nonHierarchical);
        plugin.directionCombo()->setCurrentIndex(c.direction);
        {
            // The inner block ends the life of this QSettings, which writes the file before it is
            // read again below.
            QSettings settings(file, QSettings::IniFormat);
            settings.beginGroup(QStringLiteral("Reference Plugin"));
            plugin.saveProjectSettings(&settings);
        }
        // Into a plug-in in the opposite state.
        plugin.onOffAction()->setChecked(!c.onOff);
        plugin.hierarchicalAction()->setChecked(!c.hierarchical);
        plugin.nonHierarchicalAction()->setChecked(!c.nonHierarchical);
        // Moves to another valid direction: 2 becomes 0, 0 becomes 1. A load that changed nothing
        // would then be noticed.
        plugin.directionCombo()->setCurrentIndex((c.direction + 1) % 3);
        // Read after the controls were turned over, as those changes do mark the project. From
        // here on only the load could do so.
        const int modified = app.projectModified;
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Reference Plugin"));
        plugin.loadProjectSettings(&settings, ServerIdMap());
        EXPECT_EQ(plugin.onOffAction()->isChecked(), c.onOff);
        EXPECT_EQ(plugin.hierarchicalAction()->isChecked(), c.hierarchical);
        EXPECT_EQ(plugin.nonHierarchicalAction()->isChecked(), c.nonHierarchical);
        EXPECT_EQ(plugin.directionCombo()->currentIndex(), c.direction);
        EXPECT_EQ(app.projectModified, modified);
    }

    // An empty group gives the defaults; a direction the combo does not have keeps the current one.
    const QString file = dir.filePath(QStringLiteral("odd.ini"));
    {
        QSettings settings(file, QSettings::IniFormat);
        // The only key in the group, and out of range for a combo with indexes 0 to 2. The other
        // three settings are missing and fall back to on.
        settings.setValue(QStringLiteral("Reference Plugin/Cmb_BrowseDirection_State"), 7);
    }
    plugin.onOffAction()->setChecked(false);
    plugin.directionCombo()->setCurrentIndex(1);
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Reference Plugin"));
    plugin.loadProjectSettings(&settings, ServerIdMap());
    EXPECT_TRUE(plugin.onOffAction()->isChecked());
    EXPECT_TRUE(plugin.hierarchicalAction()->isChecked());
    EXPECT_TRUE(plugin.nonHierarchicalAction()->isChecked());
    // The 7 is ignored and the index set above stays, instead of going back to 0 or to no
    // selection.
    EXPECT_EQ(plugin.directionCombo()->currentIndex(), 1);
}

TEST_F(ReferenceDockTest, DockIdsAndTexts)
{
    EXPECT_EQ(plugin.name(), QStringLiteral("Reference Plugin"));
    EXPECT_EQ(plugin.dock()->objectName(), QStringLiteral("References Dock Widget"));
    EXPECT_EQ(plugin.dock()->windowTitle(), QStringLiteral("References"));
    QStringList items;
    for (int i = 0; i < plugin.directionCombo()->count(); ++i)
        items << plugin.directionCombo()->itemText(i);
    // The order matters as well as the texts, because the index is what is sent as the browse
    // direction and saved in the project.
    EXPECT_EQ(items, QStringList({"Forward", "Inverse", "Both"}));
    QStringList menu;
    for (QAction* a : plugin.contextMenu()->actions())
        menu << a->text();
    EXPECT_EQ(menu, QStringList({"Follow Reference", "Browse Reference Type", "Show in Address Space"}));
}

// A browse whose model is closed while the browse runs: the rows are dropped with
// the model; a browse for a live model still delivers them, through the same way.
TEST_F(ReferenceDockTest, RowsForAClosedModelAreDropped)
{
    // The first round closes the model during the browse. The second runs the same steps with a
    // live model, which shows that the rows would have arrived.
    for (bool close : {true, false}) {
        auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
        out->NoOfResults = 1;
        out->Results = allocate<OpcUa_BrowseResult>(1);
        fillPage(out->Results[0], 2, false);
        uafake::Answer held = uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out);
        held.hold();
        uafake::push(&OpcUa_BrowseRequest_EncodeableType, held);
        // Made on the heap so that the first round can delete it while the worker still holds its
        // address through the job.
        auto* model = new QvelReferenceModel(&app);
        int resetsOfModel = 0;
        QObject::connect(model, &QAbstractItemModel::modelReset, [&resetsOfModel] { ++resetsOfModel; });
        auto* job = new QvelBrowseJob(&app, 1, UaNodeId(1, 2), 0, 0, model, false);
        std::thread worker([job] { job->execute(); });
        ASSERT_TRUE(uafake::waitForHeld(1));
        if (close)
            delete model;
        uafake::release();
        // execute has to return before the job is deleted, as it runs on the job itself.
        worker.join();
        delete job;
        // Runs the event loop so that rows queued for the GUI thread arrive. The job is already
        // gone by then, so the delivery may not depend on it.
        waitFor([] { return false; }, 50);
        if (!close) {
            EXPECT_EQ(resetsOfModel, 1);
            EXPECT_EQ(model->rowCount(), 2);
            delete model;
        }
    }
}

// A browse answered after a newer one leaves the newer rows, and no reset of its
// own that the dock would take for the newer answer.
TEST_F(ReferenceDockTest, ALateAnswerToAnOlderBrowseIsDropped)
{
    // Pushed answers are used in order, so the browse that runs first gets 3 rows and the second
    // gets 2.
    for (int rows : {3, 2}) {
        auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
        out->NoOfResults = 1;
        out->Results = allocate<OpcUa_BrowseResult>(1);
        fillPage(out->Results[0], rows, false);
        uafake::push(&OpcUa_BrowseRequest_EncodeableType,
                     uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out));
    }
    QvelReferenceModel model(&app);
    // Counts the resets of the local model and hides the fixture's counter, which follows the
    // model of the plug-in.
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    // The age of a browse is set when its job is made, not when it runs. This one is made first
    // and executed last.
    std::unique_ptr<QvelBrowseJob> older(new QvelBrowseJob(&app, 1, UaNodeId(1, 2), 0, 0, &model, false));
    std::unique_ptr<QvelBrowseJob> newer(new QvelBrowseJob(&app, 1, UaNodeId(2, 2), 0, 0, &model, false));
    std::thread worker([&] {
        newer->execute();
        older->execute();
    });
    worker.join();
    waitFor([] { return false; }, 50);
    // Only the newer answer, with its 3 rows, resets the model. The 2 rows of the older one change
    // nothing.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 3);
}

// The table emptied when its server went (a disconnect, a removal): the answer to a
// browse made before stays unshown.
TEST_F(ReferenceDockTest, AnAnswerToABrowseMadeBeforeTheTableWasEmptiedIsDropped)
{
    auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
    out->NoOfResults = 1;
    out->Results = allocate<OpcUa_BrowseResult>(1);
    fillPage(out->Results[0], 2, false);
    uafake::push(&OpcUa_BrowseRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out));
    QvelReferenceModel model(&app);
    // Made before the table is emptied and executed after it, so clear has to outdate jobs that
    // already exist even though no newer browse follows.
    std::unique_ptr<QvelBrowseJob> job(new QvelBrowseJob(&app, 1, UaNodeId(1, 2), 0, 0, &model, false));
    model.clear();
    std::thread worker([&] { job->execute(); });
    worker.join();
    waitFor([] { return false; }, 50);
    EXPECT_EQ(model.rowCount(), 0);
}

// Rows change on the GUI thread only: a debug build stops a change from another thread.
TEST(ReferenceModelThread, AChangeFromAnotherThreadStops)
{
#ifdef QT_NO_DEBUG
    // With QT_NO_DEBUG the assertions are compiled out and the change would not be stopped.
    GTEST_SKIP() << "assertions are off";
#else
    QvelReferenceModel model(nullptr);
    // A fresh process: forking this one with its threads is not safe.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The statement runs in a child process, which has to end with this text in its error output.
    // The join keeps the child waiting until the other thread has made its change.
    EXPECT_DEATH(
        {
            std::thread other([&model] { model.clear(); });
            other.join();
        },
        "not on the GUI thread");
#endif
}
