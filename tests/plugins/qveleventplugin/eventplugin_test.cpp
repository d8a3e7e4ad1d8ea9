// The event plug-in without a server: field path texts, subscription counts, the
// configuration keys, the filter dumps and the forwarding to closed views.
#include <QFile>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <quenvale/qvelsubscriptioncounts.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua_memory.h>

#include <cmath>
#include <limits>

#include "qveleventplugin.h"
#include "qveleventtypes.h"
#include "qvelmonitoreditemmodel.h"

namespace {

// One row of the parsing table. The expected path is compared element by element, so a row states
// the full result, including the node class the parser gives each element.
struct PathCase
{
    const char* text;
    EventFieldPath expected;
};

// Builds one path element from namespace index, node class and name, in that order. In OPC UA node
// class 2 is a Variable and 1 an Object; 0 is unspecified.
EventFieldPathElement el(quint16 ns, quint16 nodeClass, const QString& name)
{
    EventFieldPathElement e;
    e.namespaceIndex = ns;
    e.nodeClass = nodeClass;
    e.name = name;
    return e;
}

TEST(EventFieldPathText, ParsesEachForm)
{
    // The rows fix the odd forms. Empty parts between slashes are dropped, so "/a//b/" gives two
    // elements. A prefix that is no number leaves namespace 0 and keeps the name, as in "x:Name".
    // With nothing after the colon, "2:" turns the digit into the name. A lone ":" and the doubled
    // colon of "1:2:3" still give one element, told apart by node classes 1 and 0.
    const PathCase cases[] = {
        {"ActiveState/Id", {el(0, 2, QStringLiteral("ActiveState")), el(0, 2, QStringLiteral("Id"))}},
        {"2:Temperature", {el(2, 2, QStringLiteral("Temperature"))}},
        {"/a//b/", {el(0, 2, QStringLiteral("a")), el(0, 2, QStringLiteral("b"))}},
        {"", {}},
        {":", {el(0, 1, QStringLiteral(""))}},
        {"1:2:3", {el(0, 0, QString())}},
        {"x:Name", {el(0, 2, QStringLiteral("Name"))}},
        {":Name", {el(0, 2, QStringLiteral("Name"))}},
        {"2:", {el(0, 2, QStringLiteral("2"))}},
    };
    for (const PathCase& c : cases) {
        const EventFieldPath path = browsePathFromString(QLatin1String(c.text));
        // Stops the test on a wrong length, because the loop below indexes both paths with the
        // same counter.
        ASSERT_EQ(path.size(), c.expected.size()) << c.text;
        for (int i = 0; i < path.size(); ++i) {
            EXPECT_EQ(path[i].namespaceIndex, c.expected[i].namespaceIndex) << c.text;
            EXPECT_EQ(path[i].nodeClass, c.expected[i].nodeClass) << c.text;
            EXPECT_EQ(path[i].name, c.expected[i].name) << c.text;
        }
    }
    // The element of "1:2:3" has a null name; ":" has an empty one, and both compare equal.
    EXPECT_TRUE(browsePathFromString(QStringLiteral("1:2:3"))[0].name.isNull());
}

TEST(EventFieldPathText, WritesNamespaceOnlyWhenNotZero)
{
    EXPECT_EQ(browsePathToString({el(2, 2, QStringLiteral("Temperature")), el(0, 2, QStringLiteral("Value"))}),
              QStringLiteral("2:Temperature/Value"));
    EXPECT_EQ(browsePathToString(EventFieldPath()), QString());
    // An Object field's path (node class 1) never equals its own text read back (2).
    const EventFieldPath object = {el(0, 1, QStringLiteral("ShelvingState"))};
    EXPECT_NE(browsePathFromString(browsePathToString(object)), object);
}

TEST(EventFieldPathText, DefaultLists)
{
    // The sizes are asserted before the fixed indexes 13 and 3 are read, since reading past the
    // end of a list is undefined.
    ASSERT_EQ(defaultConditionFields().size(), 15);
    EXPECT_EQ(browsePathToString(defaultConditionFields().at(0)), QStringLiteral("AckedState/Id"));
    EXPECT_EQ(defaultConditionFields().at(3), defaultConditionFields().at(13)); // "Time" twice
    ASSERT_EQ(defaultDialogFields().size(), 4);
    EXPECT_EQ(browsePathToString(defaultDialogFields().at(3)), QStringLiteral("DialogState/Id"));
}

struct CountCase
{
    double interval;
    int sessionTimeout;
    unsigned publishTimeout;
    uint32_t lifetime;
    uint32_t keepAlive;
};

// Lifetime and keep-alive are counted in publishing intervals, so both scale against the interval:
// 1200000 / 500 gives a lifetime of 2400, and 1200000 / 60000 gives 20. At 1000000 the quotient is
// only 1.2, and the expected 3 is three times the keep-alive of 1. Zero, negative and NaN
// intervals are expected to leave 1200 and 5.
TEST(EventSubscriptionCounts, FollowTheTimeouts)
{
    const CountCase cases[] = {
        {0.0, 1200000, 60000, 1200, 5},      {-5.0, 1200000, 60000, 1200, 5},
        {std::nan(""), 1200000, 60000, 1200, 5}, {500.0, 1200000, 60000, 2400, 10},
        {60000.0, 1200000, 60000, 20, 1},    {1000000.0, 1200000, 60000, 3, 1},
        {1000.0, 1200000, 6000, 1200, 2},
    };
    for (const CountCase& c : cases) {
        // Both counts are passed in and changed by the call, so they start afresh for each row;
        // otherwise one row's result would be the next row's input.
        uint32_t lifetime = 1200;
        uint32_t keepAlive = 5;
        qvelSubscriptionCounts(c.interval, c.sessionTimeout, c.publishTimeout, lifetime, keepAlive);
        EXPECT_EQ(lifetime, c.lifetime) << c.interval;
        EXPECT_EQ(keepAlive, c.keepAlive) << c.interval;
    }
}

// Each test gets a fresh application and plug-in and calls initialize itself, so it can place
// settings first. The platform layer is set up once per suite. The application is declared before
// the plug-in and therefore outlives it, which matters because the plug-in is handed its address.
class EventPlugin : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    qvtest::FakeApplication app;
    QvelEventPlugin plugin;
};

TEST_F(EventPlugin, WritesEveryKeyBackInItsType)
{
    // These two go in before initialize reads them. Text that is no number ends up as 0 for the
    // queue size, while "250" is stored back as the double 250.0. The remaining keys are absent
    // and receive their defaults.
    app.settings.insert(QStringLiteral("EventsPlugin.QueueSize"), QStringLiteral("many"));
    app.settings.insert(QStringLiteral("EventsPlugin.PublishingInterval"), QStringLiteral("250"));
    plugin.initialize(&app);
    const struct
    {
        const char* key;
        QVariant value;
    } expected[] = {
        {"EventsPlugin.PublishingInterval", 250.0},
        {"EventsPlugin.SamplingInterval", 500.0},
        {"EventsPlugin.QueueSize", 0u},
        {"EventsPlugin.DiscardOldest", true},
        {"EventsPlugin.ShowDateWithTimestamps", false},
        {"EventsPlugin.ShowNullEventFields", false},
        {"EventsPlugin.MaxEventLogEntries", 1000u},
        {"EventsPlugin.History.NumValuesPerNode", 1000u},
        {"EventsPlugin.History.MaxReadNextCalls", 1000u},
        {"EventsPlugin.ShowDialogConditions", true},
    };
    for (const auto& e : expected) {
        const QVariant stored = app.settings.value(QLatin1String(e.key));
        // The type is checked apart from the value because QVariant comparison may convert, so the
        // text "250" left in place could still equal 250.0.
        EXPECT_EQ(stored.type(), e.value.type()) << e.key;
        EXPECT_EQ(stored, e.value) << e.key;
    }
    // A lookup by name succeeds only for a registered meta type.
    EXPECT_TRUE(QMetaType::type("EventFieldMap") != QMetaType::UnknownType);
}

// With no stored value the queue size becomes 4294967295, the largest unsigned 32-bit number,
// unlike the 0 that unreadable text gives.
TEST_F(EventPlugin, DefaultQueueSizeIsAllBitsSet)
{
    plugin.initialize(&app);
    EXPECT_EQ(app.settings.value(QStringLiteral("EventsPlugin.QueueSize")).toUInt(), 4294967295u);
    EXPECT_EQ(plugin.documentTypes(), QStringList(QStringLiteral("Event View")));
}

TEST_F(EventPlugin, LogGoesThroughTheApplication)
{
    plugin.initialize(&app);
    // log is called without an instance, yet must reach the application passed to initialize. The
    // size check that follows also requires that initialize logged nothing itself.
    QvelEventPlugin::log(50, QStringLiteral("hello"), 4294967295u, QStringLiteral("Event Plugin"));
    ASSERT_EQ(app.log().size(), 1);
    EXPECT_EQ(app.log()[0].level, 50);
    // The unsigned server id 4294967295 has all 32 bits set and arrives as -1 in the signed field.
    EXPECT_EQ(app.log()[0].serverId, -1);
    EXPECT_EQ(app.log()[0].source, QStringLiteral("Event Plugin"));
}

TEST_F(EventPlugin, ClosedViewsLeaveTheList)
{
    plugin.initialize(&app);
    QWidget* first = plugin.createDocument(QString());
    QWidget* second = plugin.createDocument(QStringLiteral("anything"));
    ASSERT_TRUE(first && second);
    // Reads the plug-in's list anew on each call and unwraps the guarded pointers; a QPointer
    // turns null when its widget is deleted.
    const auto listed = [&] {
        QList<QWidget*> widgets;
        for (const QPointer<QWidget>& document : plugin.documents())
            widgets << document.data();
        return widgets;
    };
    EXPECT_EQ(listed(), (QList<QWidget*>{first, second}));
    delete first;
    // A closed view stays a null entry until the next forwarded event drops it; that
    // event reaches the live view only.
    EXPECT_EQ(listed(), (QList<QWidget*>{nullptr, second}));
    plugin.serverRemoved(7);
    EXPECT_EQ(listed(), (QList<QWidget*>{second}));
    plugin.serverStatusChanged(7, QvelConnectionStatus::Connected, NamespaceMap());
    EXPECT_EQ(listed(), (QList<QWidget*>{second}));
    // This time a status change has to drop the null entry, where serverRemoved did so above. Both
    // forwarding paths must prune the list, and the last call shows that forwarding to an empty
    // list is harmless.
    delete second;
    plugin.serverStatusChanged(7, QvelConnectionStatus::Disconnected, NamespaceMap());
    EXPECT_TRUE(listed().isEmpty());
    plugin.serverRemoved(7);
    EXPECT_TRUE(listed().isEmpty());
}

// The dumps read extension objects that hold a decoded body of their own type only.
class FilterDump : public EventPlugin
{
protected:
    // The model is made after initialize, with the same application, so its output lands in the
    // log that lines() reads. As a member of the derived fixture it is destroyed before the
    // plug-in and the application.
    void SetUp() override
    {
        plugin.initialize(&app);
        model.reset(new QvelMonitoredItemModel(&app));
    }
    // Returns every message logged since the fixture was made, in order, and checks on the way
    // that each has level 10. A stray message from anywhere would therefore break the exact
    // comparisons.
    QStringList lines()
    {
        QStringList all;
        for (const auto& entry : app.log()) {
            EXPECT_EQ(entry.level, 10);
            all << entry.message;
        }
        return all;
    }
    std::unique_ptr<QvelMonitoredItemModel> model;
};

TEST_F(FilterDump, SelectClausesWithIndents)
{
    QvelEventNodeMonitored row;
    // One path for each kind of clause. A path ending in a Variable selects attribute 13 (Value),
    // one ending in an Object selects attribute 1 (NodeId). The empty path selects the NodeId of
    // ConditionType, i=2782, which is how OPC UA asks for the condition's id; the other two use
    // BaseEventType, i=2041.
    row.selectClauses = {{el(2, 2, QStringLiteral("Temperature")), el(0, 2, QStringLiteral("Value"))},
                         {el(0, 1, QStringLiteral("ShelvingState"))},
                         EventFieldPath()};
    UaEventFilter filter = model->buildEventFilter(&row);
    OpcUa_ExtensionObject object;
    // The extension object must be initialised before it is filled, and cleared by the test once
    // the dump has read it.
    OpcUa_ExtensionObject_Initialize(&object);
    filter.toExtensionObject(object);
    model->logEventFilter(object, 3);
    OpcUa_ExtensionObject_Clear(&object);
    EXPECT_EQ(lines(), QStringList({QStringLiteral("SelectClause:"), QStringLiteral("    SelectClause [0]:"),
                                    QStringLiteral("        TypeDefinitionId: NS0|Numeric|2041"),
                                    QStringLiteral("        BrowsePath: 2:Temperature/Value"),
                                    QStringLiteral("        AttributeId: 13"), QStringLiteral("    SelectClause [1]:"),
                                    QStringLiteral("        TypeDefinitionId: NS0|Numeric|2041"),
                                    QStringLiteral("        BrowsePath: ShelvingState"),
                                    QStringLiteral("        AttributeId: 1"), QStringLiteral("    SelectClause [2]:"),
                                    QStringLiteral("        TypeDefinitionId: NS0|Numeric|2782"),
                                    QStringLiteral("        BrowsePath: "), QStringLiteral("        AttributeId: 1")}));
}

TEST_F(FilterDump, ResultWithWhereClause)
{
    OpcUa_ExtensionObject object;
    OpcUa_ExtensionObject_Initialize(&object);
    OpcUa_EventFilterResult* result = nullptr;
    // Creates the decoded body inside the extension object. result only points into it, so the
    // later clear releases the body and its arrays, and result must not be used after that.
    ASSERT_EQ(OpcUa_EncodeableObject_CreateExtension(&OpcUa_EventFilterResult_EncodeableType, &object,
                                                     reinterpret_cast<OpcUa_Void**>(&result)),
              OpcUa_Good);
    // With no select results the dump still writes the "SelectClauseResult:" heading, with nothing
    // beneath it.
    result->NoOfSelectClauseResults = 0;
    result->WhereClauseResult.NoOfElementResults = 1;
    // The arrays come from the stack's own allocator because clearing the extension object frees
    // them with the matching function.
    result->WhereClauseResult.ElementResults = static_cast<OpcUa_ContentFilterElementResult*>(
        OpcUa_Memory_Alloc(sizeof(OpcUa_ContentFilterElementResult)));
    // The allocated memory is not zeroed, so the element is initialised before single fields are
    // set.
    OpcUa_ContentFilterElementResult_Initialize(result->WhereClauseResult.ElementResults);
    auto& element = result->WhereClauseResult.ElementResults[0];
    element.StatusCode = OpcUa_BadFilterOperandInvalid;
    // The count has to match the two codes allocated next, as both the dump and the clear go by
    // it.
    element.NoOfOperandStatusCodes = 2;
    element.OperandStatusCodes = static_cast<OpcUa_StatusCode*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_StatusCode)));
    element.OperandStatusCodes[0] = OpcUa_Good;
    element.OperandStatusCodes[1] = OpcUa_BadNodeIdUnknown;
    model->logEventFilterResult(object, 3);
    // Another type is not logged.
    model->logEventFilter(object, 3);
    OpcUa_ExtensionObject_Clear(&object);
    EXPECT_EQ(lines(), QStringList({QStringLiteral("SelectClauseResult:"), QStringLiteral("WhereClauseResult:"),
                                    QStringLiteral("    Element [0]: 0x80490000"),
                                    QStringLiteral("        OperandStatusCodes:"),
                                    QStringLiteral("           Operand [0]: 0x00000000"),
                                    QStringLiteral("           Operand [1]: 0x80340000")}));
}

TEST_F(FilterDump, RefreshWithoutSubscriptionsDoesNothing)
{
    // Refreshing all servers with no subscriptions is silent, whereas naming one server logs a
    // single line. Server 4 is not known to the application, hence the "Unknown Server" in the
    // text.
    model->refresh(QvelMonitoredItemModel::allServers);
    EXPECT_TRUE(app.log().isEmpty());
    model->refresh(4);
    ASSERT_EQ(app.log().size(), 1);
    EXPECT_EQ(app.log()[0].message, QStringLiteral("No subscription exists for server Unknown Server, skip calling refresh."));
}

} // namespace

namespace {

// The plug-ins are never initialised here, so the images must come with construction. Destroying
// the second plug-in must not take them from the first; they go only with the last one.
TEST(EventPluginImages, StayWhileAnyPluginLives)
{
    auto first = std::make_unique<QvelEventPlugin>();
    {
        QvelEventPlugin second;
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/images/acked.png")));
    }
    for (const char* name : {"addcomment", "acked", "ackall", "clear", "refresh", "confirmall", "shownotretain",
                             "nonacked", "autoscroll"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)))) << name;
    first.reset();
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/images/acked.png")));
}

} // namespace
