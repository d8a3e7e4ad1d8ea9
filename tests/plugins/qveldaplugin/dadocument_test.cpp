// The data access plug-in, its settings dialogs and its view over the fake
// application interface: configuration keys, counts and spans, per-row item
// settings, removal in runs, the header layout and the view's project settings.
#include <QAction>
#include <QBitArray>
#include <QCheckBox>
#include <QDataStream>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uaplatformsetup.h>

#include <functional>
#include <memory>
#include <numeric>

#include "prompttesting.h"
#include "qvelconfiguration.h"
#include "qvelcustomnodeiddialog.h"
#include "qveldadocument.h"
#include "qveldamodel.h"
#include "qveldaplugin.h"
#include "qveldurationedit.h"
#include "qvelguardedlist.h"
#include "qvelitemdialog.h"
#include "qvelmodeldelegate.h"
#include "qvelmonitoringmodedialog.h"
#include "qvelnodeideditor.h"
#include "qvelprompt.h"
#include "qvelpublishingmodedialog.h"
#include "qvelsettingsmodel.h"
#include "qvelsubscriptiondialog.h"

namespace {

// Every key the plug-in registers, with its default as the configuration file shows it.
const std::pair<const char*, const char*> keyDefaults[] = {
    {"DaPlugin.PublishingInterval.Minimum", "0"},   {"DaPlugin.PublishingInterval.Maximum", "50000"},
    {"DaPlugin.PublishingInterval.Default", "500"}, {"DaPlugin.SamplingInterval.Minimum", "-1"},
    {"DaPlugin.SamplingInterval.Maximum", "50000"}, {"DaPlugin.SamplingInterval.Default", "250"},
    {"DaPlugin.QueueSize.Maximum", "100"},          {"DaPlugin.QueueSize.Default", "1"},
    {"DaPlugin.DiscardPolicy.Default", "true"},     {"DaPlugin.ShowDateWithTimestamps", "false"},
    {"DaPlugin.PublishingEnabled.Default", "true"}, {"DaPlugin.MonitoringMode.Default", "Reporting"},
    {"DaPlugin.MaxNotificationsPerPublish.Default", "0"},
};

// Answers setting and setSetting from the program's own settings table.
class TableApplication : public qvtest::FakeApplication
{
public:
    // Keeps a reference, so the table must outlive this object.
    explicit TableApplication(QvelSettingsModel& table) : m_table(table) {}
    // Both directions go to the table instead of the fake's own map, so defaults the plug-in
    // registers end up in what QvelConfiguration::save writes.
    void setSetting(const QString& key, const QVariant& value) override { m_table.setValue(key, value); }
    QVariant setting(const QString& key, const QVariant& defaultValue) override
    {
        return m_table.value(key, defaultValue);
    }

private:
    QvelSettingsModel& m_table;
};

// The stack needs no changes here.
struct QuietPlatform : QvelPlatformSetup
{
    void setSerializerSettings(int, int, int, int, int) override {}
    void setThreadPoolSettings(bool, int, int, int, bool, uint) override {}
    void setTcpSettings(bool, int, int, int, int) override {}
    void setSecureConnectionSettings(int, int) override {}
    int reInit() override { return 0; }
};

// Records removeRows calls before the model removes.
class CountingModel : public QvelDaModel
{
public:
    using QvelDaModel::QvelDaModel;
    // Overrides the virtual the view removes through. The call is noted with its arguments and
    // then carried out, so a test can check both the split into runs and the rows left.
    bool removeRows(int row, int count, const QModelIndex& parent) override
    {
        calls.push_back({row, count});
        return QvelDaModel::removeRows(row, count, parent);
    }
    std::vector<std::pair<int, int>> calls;
};

// Fills in the id and a name made from it, such as n300 for 300; sampling, queue and filter stay
// as QvelDaItem sets them up.
QvelDaItem node(OpcUa_UInt32 id, OpcUa_UInt16 ns = 2)
{
    QvelDaItem item;
    item.nodeId = UaNodeId(id, ns);
    item.displayName = QStringLiteral("n%1").arg(id);
    return item;
}

// Writes through the pointer to the filter that was made in parameters.Filter. ASSERT_TRUE needs a
// void function, and when it fails it leaves this helper, not the calling test.
void setDataChangeFilter(OpcUa_MonitoringParameters& parameters, int trigger, OpcUa_UInt32 type, double value)
{
    OpcUa_DataChangeFilter* filter = qvelNewDataChangeFilter(parameters.Filter);
    ASSERT_TRUE(filter);
    filter->Trigger = OpcUa_DataChangeTrigger(trigger);
    filter->DeadbandType = type;
    filter->DeadbandValue = value;
}

// Null stands for an item without a data change filter, so check it before reading fields.
const OpcUa_DataChangeFilter* filterOf(const QvelDaItem& item)
{
    return qvelDataChangeFilter(item.monitoringParameters.Filter);
}

// Each test gets its own application and plug-in, while the stack is set up once for the suite.
// Views are locals of the test body, so they are gone before TearDown cleans up the plug-in. The
// dialog script and the saved default layout live outside the fixture, which is why SetUp and
// TearDown reset them.
class DaView : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        // The saved default layout lives in the user settings and would outlast a test or a whole
        // run. Left in place, it would give new views hidden or moved columns that the tests do
        // not expect.
        QSettings().remove(QStringLiteral("QvelDaDocument"));
        app.settings.insert(QStringLiteral("General.SessionTimeout"), 1200000);
        app.settings.insert(QStringLiteral("General.PublishTimeout"), 60000);
        // The servers are added before the plug-in is initialised; none of them is connected, so
        // rows start with connection status 0.
        app.addServer(1, QStringLiteral("One"));
        app.addServer(2, QStringLiteral("Two"));
        plugin.initialize(&app);
    }
    void TearDown() override
    {
        // A script from acceptNext can hold references to locals of the finished test, so it is
        // replaced before anything else can open a dialog.
        QvelPrompt::setDialogScript(QvelPrompt::DialogScript());
        plugin.cleanup();
        qvtest::failOnUnscriptedPrompts();
    }
    // A view as the plug-in makes it.
    std::unique_ptr<QvelDaDocument> newView()
    {
        // The caller owns the view. createDocument answers null for a type it does not know, and
        // the cast keeps that null.
        return std::unique_ptr<QvelDaDocument>(static_cast<QvelDaDocument*>(plugin.createDocument("Data Access View")));
    }
    // A view over a model that counts removals.
    std::unique_ptr<QvelDaDocument> countingView(CountingModel** model)
    {
        // This view is built directly and not through createDocument, so that its model can be
        // replaced. The model is a child of the view: the pointer handed out is good until the
        // returned view is destroyed.
        std::unique_ptr<QvelDaDocument> view(new QvelDaDocument(&app));
        *model = new CountingModel(&app, false, view.get());
        view->setModel(*model);
        return view;
    }
    // Null when the view's model is of another class.
    static QvelDaModel* modelOf(QvelDaDocument& view) { return qobject_cast<QvelDaModel*>(view.model()); }
    // Numeric ids count up from 200, so a second call for the same model repeats them: rows are
    // told apart by position and handle, not by node.
    static void addRows(QvelDaModel& model, OpcUa_UInt32 serverId, int count)
    {
        QList<QvelDaItem> items;
        for (int i = 0; i < count; ++i)
            items.append(node(OpcUa_UInt32(200 + i)));
        model.addItems(serverId, items);
    }
    // Selects the rows one at a time and in the given order, so the selection is built from
    // single-row ranges. The Rows flag widens column 0 to the full row, and passing Deselect takes
    // rows out again.
    static void select(QvelDaDocument& view, std::initializer_list<int> rows,
                       QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Select)
    {
        for (int row : rows)
            view.selectionModel()->select(view.model()->index(row, 0), flags | QItemSelectionModel::Rows);
    }
    // Runs the next dialog through body and answers Accepted.
    template <class Dialog, class Body>
    void acceptNext(Body body)
    {
        // The script stays set after the first dialog and serves later ones until it is replaced.
        // That is why body is copied into it; what body itself captured by reference must still
        // live when a dialog opens.
        QvelPrompt::setDialogScript([body](QDialog& dialog) {
            auto* typed = qobject_cast<Dialog*>(&dialog);
            EXPECT_TRUE(typed) << dialog.windowTitle().toStdString();
            if (typed)
                body(*typed);
            // A dialog of the wrong class is reported above but still answered, so the test goes
            // on to its other checks instead of stopping in a modal loop.
            return int(QDialog::Accepted);
        });
    }
    // Counts entries from the whole test so far. A test that logs the same text repeatedly takes
    // the count before and compares with before + 1.
    int logged(const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) ? 1 : 0;
        return n;
    }

    // Declared before the plug-in, so it outlives the plug-in that holds its address.
    qvtest::FakeApplication app;
    QvelDaPlugin plugin;
};

// One stored key goes through load, the plug-in's registration and save. The plug-in may add keys
// that are absent but must not overwrite the one that was read from the file.
TEST(DaPluginKeys, FreshFileGetsEveryKeyAndStoredValuesStay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quenvale.ini"));
    {
        // The inner scope closes the settings object, which writes the value out before load opens
        // the same path.
        QSettings stored(path, QSettings::IniFormat);
        stored.setValue(QStringLiteral("Configuration/DaPlugin.QueueSize.Default"), 5);
    }
    QvelSettingsModel table;
    QuietPlatform platform;
    {
        QSettings settings(path, QSettings::IniFormat);
        QvelConfiguration::load(table, settings, platform, nullptr, nullptr);
    }
    TableApplication app(table);
    QvelDaPlugin plugin;
    plugin.initialize(&app);
    // The registered default is 1, so 5 shows that the value from the file survived initialize.
    EXPECT_EQ(table.value(QStringLiteral("DaPlugin.QueueSize.Default")), QVariant(5));
    // The type counts as well as the value: a default registered as a signed int would print the
    // same 0 in the file.
    EXPECT_EQ(table.value(QStringLiteral("DaPlugin.MaxNotificationsPerPublish.Default")).type(), QVariant::UInt);
    plugin.cleanup();
    {
        QSettings settings(path, QSettings::IniFormat);
        QvelConfiguration::save(table, settings, QString(), QString());
    }
    QSettings check(path, QSettings::IniFormat);
    check.beginGroup(QStringLiteral("Configuration"));
    for (const auto& key : keyDefaults) {
        // The one key stored beforehand is expected with its own value; the others must have been
        // written with their defaults. All are compared as text, the form they have in the file.
        const QString expected = QLatin1String(key.first) == QLatin1String("DaPlugin.QueueSize.Default")
                                     ? QStringLiteral("5")
                                     : QLatin1String(key.second);
        EXPECT_EQ(check.value(QLatin1String(key.first)).toString(), expected) << key.first;
    }
}

TEST_F(DaView, DocumentTypeIsAnUntranslatedId)
{
    EXPECT_EQ(plugin.documentTypes(), QStringList(QStringLiteral("Data Access View")));
    // An unknown type name is no error: it gives a null document and an empty description.
    EXPECT_EQ(plugin.createDocument(QStringLiteral("Attribute View")), nullptr);
    EXPECT_TRUE(plugin.documentDescription(QStringLiteral("Attribute View")).isEmpty());
    EXPECT_FALSE(plugin.documentDescription(QStringLiteral("Data Access View")).isEmpty());
    auto view = newView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), QStringLiteral("QvelDaDocument"));
    EXPECT_TRUE(qobject_cast<QvelDocumentWidgetInterface*>(view.get()));
    EXPECT_TRUE(modelOf(*view));
    // Values are edited in their cells through the typed editors.
    EXPECT_TRUE(qobject_cast<QvelModelDelegate*>(view->itemDelegate()));
}

TEST(GuardedList, WalkSkipsAndDropsDeletedEntries)
{
    QList<QPointer<QObject>> list;
    auto* first = new QObject;
    auto* second = new QObject;
    auto* third = new QObject;
    list << first << second << third;
    // Deleting the object turns its QPointer in the list to null while the entry itself stays,
    // leaving a gap in the middle of the list for the walk to meet.
    delete second;
    QList<QObject*> called;
    qvelForEachLive(list, [&](QObject* object) { called << object; });
    EXPECT_EQ(called, (QList<QObject*>{first, third}));
    // The walk removes the null entry from the list as well as skipping it, so 3 entries become 2.
    EXPECT_EQ(list.size(), 2);
    delete first;
    delete third;
    // With both remaining objects gone the callback must not run at all, and the list ends empty.
    qvelForEachLive(list, [&](QObject*) { ADD_FAILURE(); });
    EXPECT_TRUE(list.isEmpty());
}

// Two views watch server 1 and one watches server 2, and one of the first two is closed before the
// events come. The plug-in must pass over the closed view and change just the rows of the server
// named.
TEST_F(DaView, ServerEventsReachTheLiveViews)
{
    auto kept = newView();
    auto closed = newView();
    auto other = newView();
    addRows(*modelOf(*kept), 1, 2);
    addRows(*modelOf(*closed), 1, 2);
    addRows(*modelOf(*other), 2, 1);
    // Deletes the view without telling the plug-in through any call, so whatever the plug-in keeps
    // of it must cope with the object being gone.
    closed.reset();
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connecting, NamespaceMap());
    EXPECT_EQ(modelOf(*kept)->item(0).connectionStatus, 1);
    EXPECT_EQ(modelOf(*other)->item(0).connectionStatus, 0);
    // Removing the server takes both of its rows out of the view left open; the row of server 2
    // stays.
    plugin.serverRemoved(1);
    EXPECT_EQ(modelOf(*kept)->rowCount(), 0);
    EXPECT_EQ(modelOf(*other)->rowCount(), 1);
}

TEST(DaDuration, TextAndParse)
{
    // Each pair is checked both ways. Hours are not wrapped into days or held to two digits:
    // 27:46:40 is 97,200 + 2,760 + 40 = 100,000 seconds, and 100 hours and 1 ms is 360,000,001 ms.
    struct Case
    {
        const char* text;
        qint64 ms;
    } cases[] = {
        {"00:00:00.000", 0},       {"00:10:00.000", 600000},   {"27:46:40.000", 100000000},
        {"100:00:00.001", 360000001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvelDurationEdit::format(c.ms), QLatin1String(c.text));
        EXPECT_EQ(QvelDurationEdit::parse(QLatin1String(c.text)), c.ms) << c.text;
    }
    // Single digits are accepted, and the part after the point is a decimal fraction: .4 is 400
    // ms, not 4. So 3,600 + 120 + 3 seconds and 400 ms give 3,723,400.
    EXPECT_EQ(QvelDurationEdit::parse(QStringLiteral("1:2:3.4")), 3723400);
    // Minutes and seconds stop at 59, and all parts must be there. The refusal is -1, which no
    // real span can be, since 0 is a valid one.
    EXPECT_EQ(QvelDurationEdit::parse(QStringLiteral("00:60:00.000")), -1);
    EXPECT_EQ(QvelDurationEdit::parse(QStringLiteral("00:00:61.000")), -1);
    EXPECT_EQ(QvelDurationEdit::parse(QStringLiteral("10:00")), -1);
}

TEST_F(DaView, SubscriptionDialogCountsAndSpans)
{
    // Raised before a dialog is made, because the last block sets an interval of 50,100 ms, above
    // the registered maximum of 50,000.
    app.settings.insert(QStringLiteral("DaPlugin.PublishingInterval.Maximum"), 100000.0);
    UaClientSdk::SubscriptionSettings settings;
    settings.publishingInterval = 500;
    settings.lifetimeCount = 1200;
    settings.maxKeepAliveCount = 5;
    {
        QvelSubscriptionDialog dialog(&app, settings);
        // A span is the count times the publishing interval: 1200 × 500 ms is 10 minutes, and 5 ×
        // 500 ms is 2.5 seconds.
        EXPECT_EQ(dialog.lifetimeMs->text(), QStringLiteral("00:10:00.000"));
        EXPECT_EQ(dialog.maxKeepAliveMs->text(), QStringLiteral("00:00:02.500"));
        dialog.showMs->setChecked(true);
        // The dialog is never shown, so isVisible would be false for either field; isHidden tells
        // which of the two was switched off.
        EXPECT_TRUE(dialog.lifetimeCount->isHidden());
        EXPECT_FALSE(dialog.lifetimeMs->isHidden());
        auto* edit = dialog.lifetimeMs->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("00:00:10.000"));
        // A typed span is turned back into a count: 10,000 ms / 500 ms = 20.
        EXPECT_EQ(dialog.subscriptionSettings().lifetimeCount, 20u);
    }
    {
        settings.lifetimeCount = 20;
        QvelSubscriptionDialog dialog(&app, settings);
        dialog.maxKeepAliveCount->setValue(10);
        // The lifetime is held to at least three times the keep-alive count. Raising the latter to
        // 10 lifts the lifetime from 20 to 30, and the span follows: 30 × 500 ms = 15 seconds.
        EXPECT_EQ(dialog.subscriptionSettings().lifetimeCount, 30u);
        EXPECT_EQ(dialog.lifetimeMs->text(), QStringLiteral("00:00:15.000"));
    }
    {
        // A day or more does not wrap.
        settings.publishingInterval = 50000;
        settings.lifetimeCount = 2000;
        QvelSubscriptionDialog dialog(&app, settings);
        EXPECT_EQ(dialog.lifetimeMs->text(), QStringLiteral("27:46:40.000"));
        dialog.showMs->setChecked(true);
        dialog.publishingInterval->setValue(50100);
        // A new interval keeps the count and moves the span, even while spans are shown: 2000 ×
        // 50,100 ms = 100,200,000 ms.
        EXPECT_EQ(dialog.lifetimeMs->value(), 100200000);
        EXPECT_EQ(dialog.subscriptionSettings().lifetimeCount, 2000u);
        EXPECT_EQ(dialog.subscriptionSettings().publishingInterval, 50100.0);
    }
}

// The three rows differ in each setting on purpose: policy, intervals of 100, 200 and 300 ms,
// queues of 1, 2 and 3, and two different filters against none. A dialog that wrote back what it
// merely displays would make them equal and fail the checks.
TEST_F(DaView, ItemSettingsChangeOnlyWhatWasChanged)
{
    auto view = newView();
    QList<QvelDaItem> items;
    const bool discard[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        QvelDaItem item = node(OpcUa_UInt32(300 + i));
        item.monitoringParameters.DiscardOldest = discard[i];
        item.monitoringParameters.SamplingInterval = 100 * (i + 1);
        item.monitoringParameters.QueueSize = OpcUa_UInt32(i + 1);
        if (i == 0)
            setDataChangeFilter(item.monitoringParameters, 2, 1, 0.5);
        if (i == 1)
            setDataChangeFilter(item.monitoringParameters, 0, 2, 10.0);
        items.append(item);
    }
    QvelDaModel& model = *modelOf(*view);
    model.addItems(1, items);
    select(*view, {0, 1, 2});

    // Untouched: every row keeps its own values, filters included.
    Qt::CheckState opened = Qt::Unchecked;
    acceptNext<QvelItemDialog>([&](QvelItemDialog& dialog) {
        // The state is copied out because the dialog is gone when the action returns.
        opened = dialog.discardOldest->checkState();
        // With mixed values the number fields and the filter group show the first row, here 100 ms
        // and a filter, although the third row has none.
        EXPECT_EQ(dialog.samplingInterval->value(), 100.0);
        EXPECT_TRUE(dialog.filter->isChecked());
    });
    view->itemAction()->trigger();
    // Rows that disagree leave the box half checked, which is how the dialog tells an untouched
    // policy from a chosen one.
    EXPECT_EQ(opened, Qt::PartiallyChecked);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bool(model.item(i).monitoringParameters.DiscardOldest), discard[i]) << i;
        // Accepted without a change, the rows must keep 100, 200 and 300 ms, not take over the 100
        // on display.
        EXPECT_EQ(model.item(i).monitoringParameters.SamplingInterval, 100.0 * (i + 1)) << i;
        EXPECT_EQ(model.item(i).monitoringParameters.QueueSize, OpcUa_UInt32(i + 1)) << i;
    }
    ASSERT_TRUE(filterOf(model.item(0)));
    EXPECT_EQ(filterOf(model.item(0))->DeadbandType, 1u);
    ASSERT_TRUE(filterOf(model.item(1)));
    EXPECT_EQ(filterOf(model.item(1))->DeadbandType, 2u);
    EXPECT_EQ(filterOf(model.item(1))->DeadbandValue, 10.0);
    EXPECT_FALSE(filterOf(model.item(2)));

    // A changed sampling interval reaches every row; the rest stays theirs.
    acceptNext<QvelItemDialog>([](QvelItemDialog& dialog) { dialog.samplingInterval->setValue(750); });
    view->itemAction()->trigger();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(model.item(i).monitoringParameters.SamplingInterval, 750.0) << i;
        EXPECT_EQ(bool(model.item(i).monitoringParameters.DiscardOldest), discard[i]) << i;
    }
    // The dialog displayed a filter all the while, yet the row that had none must not get one
    // because another field changed.
    EXPECT_FALSE(filterOf(model.item(2)));

    // A filter group switched off removes every row's filter; a box clicked to
    // checked sets every row's policy.
    acceptNext<QvelItemDialog>([](QvelItemDialog& dialog) {
        // Both changes go through one dialog, so this also shows that they are applied together.
        dialog.filter->setChecked(false);
        dialog.discardOldest->setCheckState(Qt::Checked);
    });
    view->itemAction()->trigger();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(filterOf(model.item(i))) << i;
        EXPECT_TRUE(model.item(i).monitoringParameters.DiscardOldest) << i;
    }
    EXPECT_GE(app.projectModified, 3);
}

TEST_F(DaView, ItemAndModeDialogsWithoutRowsShowDefaults)
{
    // Differs from the registered default of 1, so the 7 below shows that the dialog asks the
    // settings when it has no rows to read from.
    app.settings.insert(QStringLiteral("DaPlugin.QueueSize.Default"), 7);
    QvelItemDialog items{&app, QModelIndexList()};
    EXPECT_EQ(items.samplingInterval->value(), 250.0);
    EXPECT_EQ(items.queueSize->value(), 7);
    EXPECT_EQ(items.discardOldest->checkState(), Qt::Unchecked);
    EXPECT_FALSE(items.filter->isChecked());
    // The deadband shows what it holds: zero, not the smallest positive number.
    EXPECT_EQ(items.deadbandValue->value(), 0.0);
    EXPECT_EQ(items.deadbandValue->minimum(), 0.0);
    // The braces matter: with parentheses this line would declare a function taking a
    // QModelIndexList and returning a dialog.
    QvelMonitoringModeDialog modes{QModelIndexList()};
    EXPECT_TRUE(modes.reporting->isChecked());

    // A mode outside 0 to 2 checks nothing and answers Reporting.
    auto view = newView();
    QvelDaItem odd = node(400);
    // The valid modes are 0 to 2, so none of the three buttons matches this one.
    odd.monitoringMode = 7;
    modelOf(*view)->addItems(1, {odd});
    QvelMonitoringModeDialog oddModes({view->model()->index(0, 0)});
    EXPECT_FALSE(oddModes.disabled->isChecked() || oddModes.sampling->isChecked() || oddModes.reporting->isChecked());
    // With no button checked the answer falls back to 2, Reporting, not to the stored 7.
    EXPECT_EQ(oddModes.monitoringMode(), 2);
}

// Removal has to go from the highest run down: taking out row 7 first leaves rows 2 to 4 where
// they were, while the other order would shift row 7 to 4.
TEST_F(DaView, DeleteRemovesRunsFromTheHighest)
{
    struct Case
    {
        const char* name;
        // The order in which the rows are selected matters. Rows 2, 3 and 4 selected upwards merge
        // into the single call {2, 3}, while 5, 4 and 3 selected downwards give three calls of one
        // row, already in a valid order.
        std::vector<int> selected;
        std::vector<std::pair<int, int>> calls;
    } cases[] = {
        {"two_runs", {2, 3, 4, 7}, {{7, 1}, {2, 3}}},
        {"descending", {5, 4, 3}, {{5, 1}, {4, 1}, {3, 1}}},
    };
    for (const Case& c : cases) {
        CountingModel* model = nullptr;
        auto view = countingView(&model);
        addRows(*model, 1, 9);
        for (int row : c.selected)
            select(*view, {row});
        // Adding the rows may have marked the project already, so the count is taken after that.
        // One key press must add one mark, however many runs it removes.
        const int modified = app.projectModified;
        QTest::keyClick(view.get(), Qt::Key_Delete);
        EXPECT_EQ(model->calls, c.calls) << c.name;
        EXPECT_EQ(model->rowCount(), 9 - int(c.selected.size())) << c.name;
        EXPECT_EQ(app.projectModified, modified + 1) << c.name;
    }
}

TEST_F(DaView, RowActionsFollowWhetherRowsAreSelected)
{
    auto view = newView();
    addRows(*modelOf(*view), 1, 4);
    const QList<QAction*> rowActions{view->removeAction(), view->itemAction(), view->monitoringAction()};
    for (QAction* action : rowActions)
        EXPECT_FALSE(action->isEnabled());
    // Subscription settings belong to the view as a whole, so this action does not wait for a
    // selection.
    EXPECT_TRUE(view->subscriptionAction()->isEnabled());
    select(*view, {0, 1, 2});
    // Taking out the middle row sends a deselection while rows 0 and 2 remain selected. Actions
    // that followed the last change instead of the whole selection would be disabled here.
    select(*view, {1}, QItemSelectionModel::Deselect);
    for (QAction* action : rowActions)
        EXPECT_TRUE(action->isEnabled());
    view->selectionModel()->clearSelection();
    for (QAction* action : rowActions)
        EXPECT_FALSE(action->isEnabled());
}

TEST_F(DaView, CancelledDialogsChangeNothing)
{
    auto view = newView();
    QvelDaModel& model = *modelOf(*view);
    const bool enabled = model.publishingEnabled();
    // One script answers both dialogs below. It flips the first check box it finds before
    // rejecting, so there is a change that could leak through.
    QvelPrompt::setDialogScript([](QDialog& dialog) {
        if (auto* publishing = dialog.findChild<QCheckBox*>())
            publishing->toggle();
        return int(QDialog::Rejected);
    });
    view->publishingAction()->trigger();
    view->subscriptionAction()->trigger();
    EXPECT_EQ(model.publishingEnabled(), enabled);
    EXPECT_EQ(app.projectModified, 0);

    // The same kind of toggle, now accepted, does change the model and marks the project once. It
    // shows that the unchanged state above came from the rejection.
    acceptNext<QvelPublishingModeDialog>([](QvelPublishingModeDialog& dialog) { dialog.enabled->toggle(); });
    view->publishingAction()->trigger();
    EXPECT_NE(model.publishingEnabled(), enabled);
    EXPECT_EQ(app.projectModified, 1);
}

TEST_F(DaView, AddCustomNode)
{
    auto view = newView();
    acceptNext<QvelCustomNodeIdDialog>([](QvelCustomNodeIdDialog& dialog) {
        dialog.setServerId(2);
        dialog.setNodeId(UaNodeId(4711, 3));
    });
    view->addNodeAction()->trigger();
    QvelDaModel& model = *modelOf(*view);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.item(0).serverId, 2u);
    EXPECT_EQ(model.item(0).nodeId, UaNodeId(4711, 3));
    // The dialog supplies a server and a node id, and the name is left empty instead of being made
    // up from the id.
    EXPECT_TRUE(model.item(0).displayName.isEmpty());
    EXPECT_EQ(model.item(0).connectionStatus, 0);
    EXPECT_EQ(model.item(0).monitoringMode, int(OpcUa_MonitoringMode_Reporting));

    // The document gets an application without servers while its model gets the fixture's. The two
    // logs then tell which interface the message went through.
    qvtest::FakeApplication empty;
    QvelDaDocument bare(&empty);
    bare.setModel(new QvelDaModel(&app, false, &bare));
    // The accepting script from above is still set, so a dialog opened here would be answered too.
    // The single log entry and the empty model show that the action stopped before adding
    // anything.
    bare.addNodeAction()->trigger();
    // The document says so through the interface it was given.
    const auto said = empty.log();
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].message, QStringLiteral("No server configured, cannot add custom node"));
    EXPECT_EQ(logged(QStringLiteral("No server configured, cannot add custom node")), 0);
    EXPECT_EQ(bare.model()->rowCount(), 0);
}

TEST_F(DaView, ColumnHiddenAsDefaultStartsHiddenUnlessTheProjectSaysOtherwise)
{
    QTemporaryDir dir;
    QSettings project(dir.filePath(QStringLiteral("project.uap")), QSettings::IniFormat);
    {
        auto view = newView();
        // Clicking a header does nothing, while dragging a column is allowed.
        EXPECT_FALSE(view->horizontalHeader()->sectionsClickable());
        EXPECT_TRUE(view->horizontalHeader()->sectionsMovable());
        project.beginGroup(QStringLiteral("Shown"));
        // Saved before any column is hidden, so the project holds a layout with column 3 shown and
        // contradicts the default stored further down.
        view->saveSettings(&project);
        project.endGroup();
        // Entries of the columns menu are in column order, so the index here is also the column
        // number.
        QAction* column = view->columnsMenu()->actions().at(3);
        EXPECT_TRUE(column->isChecked());
        column->trigger();
        EXPECT_TRUE(view->isColumnHidden(3));
        EXPECT_EQ(app.projectModified, 1);
        const QList<QAction*> header = view->headerMenu()->actions();
        ASSERT_EQ(header.size(), 2);
        header.at(1)->trigger(); // Save as default
    }
    auto fresh = newView();
    // Nothing was restored into this view: the hidden column comes from the saved default alone.
    EXPECT_TRUE(fresh->isColumnHidden(3));
    EXPECT_FALSE(fresh->columnsMenu()->actions().at(3)->isChecked());

    // A project's own layout wins over the default, and the menu follows it.
    project.beginGroup(QStringLiteral("Shown"));
    // No servers are mapped because this project has no items; the header layout does not depend
    // on the map.
    fresh->restoreSettings(&project, ServerIdMap());
    project.endGroup();
    EXPECT_FALSE(fresh->isColumnHidden(3));
    EXPECT_TRUE(fresh->columnsMenu()->actions().at(3)->isChecked());
}

// A column layout of a project or of the saved default whose stream declares more
// entries than it holds: Qt reserves room for the declared count before it reads,
// so 0x7fffffff indices asked for gigabytes and ended the program. Each count of a
// real layout forged in turn; the view keeps its columns, says so, and reads on.
TEST_F(DaView, ForgedColumnLayoutCountsAreRefused)
{
    QByteArray real;
    int columns = 0;
    {
        auto view = newView();
        // The bytes come from a live header, so each case differs from a valid layout in just one
        // count.
        real = view->horizontalHeader()->saveState();
        columns = view->horizontalHeader()->count();
    }
    ASSERT_GT(columns, 3);
    // Byte offsets of the counts in a layout with no moved or hidden sections.
    const struct
    {
        // The offsets follow from the field widths: five ints and a bool make 21 bytes before the
        // first count. The empty containers take 4 bytes each, at 21, 25, 29 and 33. Two ints,
        // five bools and six more ints (8 + 5 + 24 bytes) then lead from 37 to 74.
        const char* what;
        int offset;
    } forged[] = {
        {"visual indices", 21}, {"logical indices", 25}, {"hidden bits", 29}, {"hidden sizes", 33},
        {"section items", 74},
    };
    for (const auto& c : forged) {
        SCOPED_TRACE(c.what);
        QByteArray state = real;
        ASSERT_GT(state.size(), c.offset + 4);
        // Guards the offsets: the four containers must be empty, and the last count must equal the
        // number of columns, written high byte first. If Qt lays the stream out differently, the
        // test stops here instead of forging some other field.
        ASSERT_EQ(state.mid(c.offset, 4), c.offset == 74 ? QByteArray::fromHex("000000") + char(columns)
                                                         : QByteArray(4, '\0'));
        state.replace(c.offset, 4, QByteArray::fromHex("7fffffff"));

        QTemporaryDir dir;
        QSettings project(dir.filePath(QStringLiteral("project.uap")), QSettings::IniFormat);
        project.setValue(QStringLiteral("headerState"), state);
        // An item stored beside the layout: the one row found at the end shows that restoring goes
        // on after the layout is refused.
        project.setValue(QStringLiteral("Items/001/000/NodeId"), QStringLiteral("ns=2;i=5"));
        const int before = logged(QStringLiteral("column layout"));
        auto view = newView();
        view->restoreSettings(&project, ServerIdMap{{1, 1}});
        EXPECT_EQ(view->horizontalHeader()->count(), columns);
        // One message for a refused layout, counted against the earlier cases of this loop.
        EXPECT_EQ(logged(QStringLiteral("column layout")), before + 1);
        EXPECT_EQ(modelOf(*view)->rowCount(), 1);

        // The same bytes as the saved default: a new view fits its columns instead.
        QSettings().setValue(QStringLiteral("QvelDaDocument/headerState"), state);
        auto fresh = newView();
        EXPECT_EQ(fresh->horizontalHeader()->count(), columns);
        for (int column = 0; column < columns; ++column)
            EXPECT_FALSE(fresh->isColumnHidden(column)) << column;
        // Otherwise the view made for the next case would start from this forged default and log
        // one more message.
        QSettings().remove(QStringLiteral("QvelDaDocument"));
    }
}

// A column layout in the stream a header's saveState writes, one field after the other,
// so that a test can forge any one of them.
struct ForgedLayout
{
    // One entry of the section list. bytes() writes its three ints in this order, so the order is
    // part of the format.
    struct Section
    {
        int size;
        int span;
        int mode;
    };
    int orientation = Qt::Horizontal;
    int sortOrder = Qt::DescendingOrder;
    int sortSection = 0;
    // Left empty, the two index lists stand for columns in their natural order. When filled they
    // must be inverse to each other: visual maps a logical index to its place and logical maps the
    // place back.
    QVector<int> visual;
    QVector<int> logical;
    // Empty means that nothing is hidden. For a hidden section the bit is set, its own size is 0,
    // and hiddenSizes keeps the width to come back to.
    QBitArray hidden;
    QHash<int, int> hiddenSizes;
    int defaultSize = 100;
    int minimumSize = 30;
    int globalMode = QHeaderView::Interactive;
    QVector<Section> sections;

    // Starts as a layout the view accepts: unmoved, nothing hidden, sections 100 wide. A case then
    // breaks one thing.
    explicit ForgedLayout(int columns) : sections(columns, Section{100, 1, QHeaderView::Interactive}) {}
    // The indices 0 to n-1 in order, so for 3 it gives 0, 1, 2.
    static QVector<int> identity(int n)
    {
        QVector<int> indices(n);
        std::iota(indices.begin(), indices.end(), 0);
        return indices;
    }
    QByteArray bytes() const
    {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        // Summed from the sections, so that a case which changes a size does not also contradict
        // the total length.
        int length = 0;
        for (const Section& section : sections)
            length += section.size;
        // The types fix the layout: QDataStream writes an int in 4 bytes and a bool in 1, so
        // adding, dropping or retyping a field shifts those behind it. The section count goes in
        // twice, first as a field of its own and then as the length of the list that follows.
        stream << 0xff << 0 << orientation << sortOrder << sortSection << false << visual << logical << hidden
               << hiddenSizes << length << int(sections.size()) << true << false << false << false << false << 0
               << 0 << defaultSize << minimumSize << int(Qt::AlignCenter) << globalMode << quint32(sections.size());
        for (const Section& section : sections)
            stream << section.size << section.span << section.mode;
        stream << 0 << false << -1;
        return out;
    }
};

// Column layouts of a project whose counts fit their bytes but whose fields Qt's own
// restore trusts: another orientation, hidden bits past the sections (Qt wrote past
// its section list: the fuzzer's project below ended the program), indices that are
// no permutation, more sections than the view has, spans, modes and sizes out of their
// range. The view keeps its columns as they were, says so, and reads its items on.
TEST_F(DaView, ForgedColumnLayoutFieldsAreRefused)
{
    int columns = 0;
    {
        auto view = newView();
        columns = view->horizontalHeader()->count();
    }
    ASSERT_GT(columns, 3);
    // Applies one change to a fresh valid layout with as many sections as the view has columns, so
    // that a refusal can be traced to that change.
    const auto forged = [columns](const std::function<void(ForgedLayout&)>& change) {
        ForgedLayout layout(columns);
        change(layout);
        return layout.bytes();
    };
    const struct
    {
        // Names the case in failure messages.
        const char* what;
        QByteArray state;
        // For a layout taken, what the header shows of it; none for one refused.
        std::function<void(QHeaderView&)> taken;
    } cases[] = {
        {"as written", forged([](ForgedLayout&) {}),
         [](QHeaderView& h) {
             for (int logical = 0; logical < h.count(); ++logical) {
                 EXPECT_EQ(h.visualIndex(logical), logical);
                 EXPECT_EQ(h.sectionSize(logical), 100);
                 EXPECT_FALSE(h.isSectionHidden(logical));
             }
         }},
        {"moved and hidden", forged([](ForgedLayout& l) {
             l.visual = ForgedLayout::identity(l.sections.size());
             l.logical = l.visual;
             // Places 0 and 2 are swapped in both lists. A swap is its own inverse, so the lists
             // still agree and the layout has to be taken.
             std::swap(l.visual[0], l.visual[2]);
             std::swap(l.logical[0], l.logical[2]);
             l.hidden.resize(l.sections.size());
             // Section 1 is not moved, so its place and its logical index are the same, and the
             // bit, the size key and the section entry all mean one column.
             l.hidden.setBit(1);
             l.hiddenSizes.insert(l.logical[1], 80);
             l.sections[1].size = 0;
         }),
         [](QHeaderView& h) {
             EXPECT_EQ(h.logicalIndex(0), 2);
             EXPECT_EQ(h.logicalIndex(2), 0);
             EXPECT_TRUE(h.isSectionHidden(1));
             // Shown again, the column must return at 80 from hiddenSizes, not at the 0 in its
             // section entry or the 100 of the others.
             h.showSection(1);
             EXPECT_EQ(h.sectionSize(1), 80);
         }},
        // An older file of fewer columns: the new one gets the default size at the end.
        {"fewer sections than columns", forged([](ForgedLayout& l) {
             l.sections.removeLast();
             l.sections[0].size = 60;
             // Unlike the 100 of the stored sections, so the width of the added column tells that
             // it came from this layout's default size.
             l.defaultSize = 70;
         }),
         [](QHeaderView& h) {
             const int last = h.count() - 1;
             EXPECT_EQ(h.visualIndex(last), last);
             EXPECT_FALSE(h.isSectionHidden(last));
             EXPECT_EQ(h.sectionSize(last), 70);
             EXPECT_EQ(h.sectionSize(0), 60);
         }},
        {"vertical", forged([](ForgedLayout& l) { l.orientation = Qt::Vertical; }), nullptr},
        {"orientation 7", forged([](ForgedLayout& l) { l.orientation = 7; }), nullptr},
        {"sort order 5", forged([](ForgedLayout& l) { l.sortOrder = 5; }), nullptr},
        {"sorted by a section past the columns", forged([](ForgedLayout& l) { l.sortSection = 0x7fffffff; }), nullptr},
        {"a repeated visual index", forged([](ForgedLayout& l) {
             l.visual = ForgedLayout::identity(l.sections.size());
             l.logical = l.visual;
             // Gives 0, 0, 2 and so on: two sections claim the first place and none the second.
             l.visual[1] = 0;
         }),
         nullptr},
        {"visual and logical indices disagree", forged([](ForgedLayout& l) {
             l.visual = ForgedLayout::identity(l.sections.size());
             l.logical = l.visual;
             // Each list is a permutation by itself, but visual says section 0 is at place 0 while
             // logical says section 1 is there. Checking the lists separately would not notice.
             std::swap(l.logical[0], l.logical[1]);
         }),
         nullptr},
        {"indices for fewer sections", forged([](ForgedLayout& l) {
             // The two lists agree with each other, but they are one entry short of the section
             // list.
             l.visual = ForgedLayout::identity(l.sections.size() - 1);
             l.logical = l.visual;
         }),
         nullptr},
        {"visual indices only", forged([](ForgedLayout& l) { l.visual = ForgedLayout::identity(l.sections.size()); }),
         nullptr},
        {"a logical index past the sections", forged([](ForgedLayout& l) {
             l.visual = ForgedLayout::identity(l.sections.size());
             l.logical = l.visual;
             // Well past the sections, so using it as an index would read outside the list.
             l.logical.last() = 1000;
         }),
         nullptr},
        {"more sections than columns", forged([](ForgedLayout& l) { l.sections.append(l.sections.last()); }), nullptr},
        {"a section spanning 1000", forged([](ForgedLayout& l) { l.sections[0] = {100000, 1000, 0}; }), nullptr},
        {"resize mode 9", forged([](ForgedLayout& l) { l.sections[2].mode = 9; }), nullptr},
        {"global resize mode -1", forged([](ForgedLayout& l) { l.globalMode = -1; }), nullptr},
        {"default size -50", forged([](ForgedLayout& l) { l.defaultSize = -50; }), nullptr},
        {"hidden size -3", forged([](ForgedLayout& l) {
             l.hidden.resize(l.sections.size());
             l.hidden.setBit(1);
             l.hiddenSizes.insert(1, -3);
             // Makes the section a properly hidden one, which leaves the negative size as the one
             // thing wrong.
             l.sections[1].size = 0;
         }),
         nullptr},
        {"hidden bits past the sections", forged([](ForgedLayout& l) {
             l.hidden.resize(l.sections.size() + 4000);
             // The bit set is the last one, 3,999 places past the final section, so acting on it
             // would reach far beyond the list.
             l.hidden.setBit(l.hidden.size() - 1);
         }),
         nullptr},
        // The layout of the project the fuzzer found: no sections, two hidden bits.
        {"found by the fuzzer",
         QByteArray::fromHex("000000ff00000000000000000000000000000000000000000000000000000000020000000000000000000000"
                             "0000000000000000000000000000000000000000000000400000000000000000000000000000000000000000"
                             "0000000000000000000000000000000000000000000000000000000000000000000000300000007453657474"
                             "696e6773656164657253746174653d4042797465417272617928000000ff00000000000a6704006800000000"
                             "0000636f6e737420000010ffffffffffffff00011700000000ff00fc00002100000000"),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QSettings project(dir.filePath(QStringLiteral("project.uap")), QSettings::IniFormat);
        project.setValue(QStringLiteral("headerState"), c.state);
        project.setValue(QStringLiteral("Items/001/000/NodeId"), QStringLiteral("ns=2;i=5"));
        const int before = logged(QStringLiteral("column layout"));
        auto view = newView();
        QHeaderView* header = view->horizontalHeader();
        // Taken before the restore, so that a refused layout can be shown to have changed nothing,
        // not even in part.
        const QByteArray untouched = header->saveState();
        view->restoreSettings(&project, ServerIdMap{{1, 1}});
        EXPECT_EQ(header->orientation(), Qt::Horizontal);
        EXPECT_EQ(header->count(), columns);
        // A layout that is taken must be silent and a refused one logged once; the row count below
        // must be 1 either way.
        EXPECT_EQ(logged(QStringLiteral("column layout")), before + (c.taken ? 0 : 1));
        EXPECT_EQ(modelOf(*view)->rowCount(), 1);
        if (c.taken)
            c.taken(*header);
        else
            EXPECT_EQ(header->saveState(), untouched);
    }
}

// Layouts the view writes come back byte for byte, from a project and as the saved
// default: untouched, and with columns moved, hidden (one after a resize), resized and
// a sort indicator shown.
TEST_F(DaView, ColumnLayoutsTheViewWroteComeBackAsTheyWere)
{
    const struct
    {
        const char* what;
        std::function<void(QvelDaDocument&)> change;
    } cases[] = {
        {"untouched", [](QvelDaDocument&) {}},
        {"changed",
         [](QvelDaDocument& view) {
             QHeaderView* h = view.horizontalHeader();
             // moveSection works on places, so the column number is translated first. After this
             // move the others have shifted, which is why the next line asks for the place again.
             h->moveSection(h->visualIndex(3), 0);
             h->moveSection(h->visualIndex(1), h->count() - 1);
             h->resizeSection(4, 173);
             h->resizeSection(0, 61);
             // Resized before it is hidden below, so the layout has to carry the 90 as the hidden
             // column's width.
             h->resizeSection(2, 90);
             view.columnsMenu()->actions().at(2)->trigger(); // hidden by the user
             // Hidden directly and not through the menu, so a menu that tracks just its own clicks
             // would disagree with the header.
             view.setColumnHidden(5, true);
             h->setSortIndicatorShown(true);
             h->setSortIndicator(4, Qt::AscendingOrder);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QSettings project(dir.filePath(QStringLiteral("project.uap")), QSettings::IniFormat);
        QByteArray written, writtenAsDefault;
        {
            auto view = newView();
            c.change(*view);
            // Recorded before the column fitting below, because the project is saved in this
            // state.
            written = view->horizontalHeader()->saveState();
            view->saveSettings(&project);
            view->headerMenu()->actions().at(1)->trigger(); // Save as default
            // A new view fits its first column to its contents after the default.
            view->resizeColumnToContents(0);
            // A new view ends up with the default plus one fitted column, so the fitting is
            // repeated here to get the bytes to compare with.
            writtenAsDefault = view->horizontalHeader()->saveState();
        }
        auto fromDefault = newView();
        // Compared as hex text, so a failure prints readable bytes.
        EXPECT_EQ(fromDefault->horizontalHeader()->saveState().toHex().toStdString(),
                  writtenAsDefault.toHex().toStdString());
        // The project must bring back the layout by itself; with the default still stored, a
        // restore that did nothing could pass.
        QSettings().remove(QStringLiteral("QvelDaDocument"));

        auto fromProject = newView();
        fromProject->restoreSettings(&project, ServerIdMap());
        EXPECT_EQ(fromProject->horizontalHeader()->saveState().toHex().toStdString(), written.toHex().toStdString());
        EXPECT_EQ(logged(QStringLiteral("column layout")), 0);
        // An entry carries its column number as data, and its check mark must follow the restored
        // header, including the column hidden without the menu.
        for (QAction* column : fromProject->columnsMenu()->actions())
            EXPECT_EQ(column->isChecked(), !fromProject->isColumnHidden(column->data().toInt()));
    }
}

// The view's part of a project file with items of two servers, one with a
// percent deadband; headerState is left out, its bytes follow the style.
const char* const goldenFragment = R"(Items/001/000/DisplayName=n200
Items/001/000/MonitoringMode=2
Items/001/000/MonitoringParameters/DiscardOldest=1
Items/001/000/MonitoringParameters/QueueSize=1
Items/001/000/MonitoringParameters/SamplingInterval=250
Items/001/000/NodeId=ns=2;i=200
Items/001/000/Status=0
Items/001/002/DisplayName=text
Items/001/002/Filter/DeadbandType=2
Items/001/002/Filter/DeadbandValue=12.5
Items/001/002/Filter/Trigger=1
Items/001/002/MonitoringMode=1
Items/001/002/MonitoringParameters/DiscardOldest=0
Items/001/002/MonitoringParameters/QueueSize=10
Items/001/002/MonitoringParameters/SamplingInterval=-1
Items/001/002/NodeId=ns=3;s=Demo.Text
Items/001/002/Status=0
Items/002/001/DisplayName=n201
Items/002/001/MonitoringMode=2
Items/002/001/MonitoringParameters/DiscardOldest=1
Items/002/001/MonitoringParameters/QueueSize=1
Items/002/001/MonitoringParameters/SamplingInterval=250
Items/002/001/NodeId=ns=2;i=201
Items/002/001/Status=0
SubscriptionSettings/lifetimeCount=1200
SubscriptionSettings/maxKeepAliveCount=5
SubscriptionSettings/maxNotificationsPerPublish=0
SubscriptionSettings/priority=7
SubscriptionSettings/publishingEnabled=true
SubscriptionSettings/publishingInterval=750
)";

// Call this inside the view's group: allKeys then gives names relative to it, as the text above
// has them. The header layout is skipped and the order is that of allKeys.
QString fragment(QSettings& settings)
{
    QString text;
    for (const QString& key : settings.allKeys())
        if (key != QLatin1String("headerState"))
            text += key + QLatin1Char('=') + settings.value(key).toString() + QLatin1Char('\n');
    return text;
}

TEST_F(DaView, ProjectSettingsRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.uap"));
    {
        auto view = newView();
        QvelDaModel& model = *modelOf(*view);
        QvelDaItem plain = node(200);
        plain.monitoringParameters.DiscardOldest = OpcUa_True;
        plain.monitoringParameters.QueueSize = 1;
        plain.monitoringParameters.SamplingInterval = 250;
        // Copied from the first item, so the two differ in node and name alone.
        QvelDaItem other = plain;
        other.nodeId = UaNodeId(201, 2);
        other.displayName = QStringLiteral("n201");
        QvelDaItem text;
        text.nodeId = UaNodeId(UaString("Demo.Text"), 3);
        text.displayName = QStringLiteral("text");
        text.monitoringMode = OpcUa_MonitoringMode_Sampling;
        text.monitoringParameters.QueueSize = 10;
        text.monitoringParameters.SamplingInterval = -1;
        setDataChangeFilter(text.monitoringParameters, 1, 2, 12.5);
        model.addItems(1, {plain});
        model.addItems(2, {other});
        // Server 1 comes a second time after server 2. That puts its items in rows 0 and 2 and
        // explains the numbers 000, 002 and 001 in the expected text, where the row is counted
        // over the whole view.
        model.addItems(1, {text});
        UaClientSdk::SubscriptionSettings subscription;
        subscription.publishingInterval = 750;
        subscription.priority = 7;
        model.modifySubscription(subscription);
        model.setPublishingMode(true);
        // Destroyed at the end of this block, which writes the file before it is opened again
        // below.
        QSettings project(path, QSettings::IniFormat);
        project.beginGroup(QStringLiteral("View"));
        view->saveSettings(&project);
        project.endGroup();
    }
    QSettings project(path, QSettings::IniFormat);
    project.beginGroup(QStringLiteral("View"));
    EXPECT_EQ(fragment(project), QLatin1String(goldenFragment));

    // Reopened under new server ids: one addItems (one reset) per server, new handles.
    auto view = newView();
    QvelDaModel& model = *modelOf(*view);
    addRows(model, 1, 2); // takes handles 0 and 1
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The map leads from stored to current ids: what was server 1 is now 2, and server 2 is now 0.
    view->restoreSettings(&project, ServerIdMap{{1, 2}, {2, 0}});
    EXPECT_EQ(resets.count(), 2);
    ASSERT_EQ(model.rowCount(), 5);
    // Restored rows are grouped by server: both items of stored server 1 take rows 2 and 3, and
    // the one of server 2 follows in row 4, although it was saved between them.
    EXPECT_EQ(model.item(2).nodeId, UaNodeId(200, 2));
    EXPECT_EQ(model.item(2).serverId, 2u);
    EXPECT_EQ(model.item(3).nodeId, UaNodeId(UaString("Demo.Text"), 3));
    EXPECT_EQ(model.item(3).serverId, 2u);
    EXPECT_EQ(model.item(3).monitoringMode, int(OpcUa_MonitoringMode_Sampling));
    EXPECT_EQ(model.item(4).serverId, 0u); // 0 is a server of the project like any other
    std::set<OpcUa_UInt32> handles;
    for (int row = 0; row < model.rowCount(); ++row)
        handles.insert(model.item(row).monitoringParameters.ClientHandle);
    // Five distinct handles for five rows: the restored items must not reuse 0 and 1, or
    // notifications could reach the wrong row.
    EXPECT_EQ(handles.size(), 5u);
    ASSERT_TRUE(filterOf(model.item(3)));
    EXPECT_EQ(filterOf(model.item(3))->Trigger, 1);
    EXPECT_EQ(filterOf(model.item(3))->DeadbandType, 2u);
    EXPECT_EQ(filterOf(model.item(3))->DeadbandValue, 12.5);
    EXPECT_FALSE(filterOf(model.item(2)));
    EXPECT_EQ(model.subscriptionSettings().publishingInterval, 750.0);
    EXPECT_EQ(model.subscriptionSettings().priority, 7);
    EXPECT_TRUE(model.publishingEnabled());
    project.endGroup();
}

TEST_F(DaView, RestoreRefusesUnknownServersAndPriorities)
{
    QTemporaryDir dir;
    QSettings project(dir.filePath(QStringLiteral("project.uap")), QSettings::IniFormat);
    project.setValue(QStringLiteral("Items/001/000/NodeId"), QStringLiteral("ns=2;i=5"));
    // Server 009 has no entry in the map, so both of its items are dropped.
    project.setValue(QStringLiteral("Items/009/000/NodeId"), QStringLiteral("ns=2;i=6"));
    project.setValue(QStringLiteral("Items/009/001/NodeId"), QStringLiteral("ns=2;i=7"));
    {
        // No subscription group: the view's own fallback, not the plug-in defaults.
        auto view = newView();
        view->restoreSettings(&project, ServerIdMap{{1, 1}});
        QvelDaModel& model = *modelOf(*view);
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(model.item(0).nodeId, UaNodeId(5, 2));
        // The message comes once for the server, not once for each of its two items.
        EXPECT_EQ(logged(QStringLiteral("Stored server 009 is not in the project")), 1);
        const UaClientSdk::SubscriptionSettings settings = model.subscriptionSettings();
        // The plug-in's registered default is 500, so 1000 tells the two sources apart.
        EXPECT_EQ(settings.publishingInterval, 1000.0);
        EXPECT_EQ(settings.lifetimeCount, 1200u);
        EXPECT_EQ(settings.maxKeepAliveCount, 5u);
        EXPECT_EQ(settings.maxNotificationsPerPublish, 0u);
        EXPECT_EQ(settings.priority, 0);
    }
    // The priority is one byte. Cut down to it, 300 would turn into 300 - 256 = 44, so the 0
    // expected below shows that the value is refused, not shortened.
    project.setValue(QStringLiteral("SubscriptionSettings/priority"), 300);
    auto view = newView();
    view->restoreSettings(&project, ServerIdMap{{1, 1}});
    EXPECT_EQ(modelOf(*view)->subscriptionSettings().priority, 0);
    EXPECT_EQ(logged(QStringLiteral("priority '300' is outside 0 to 255")), 1);
}

} // namespace
