// The performance view offscreen, over the fake application and a session on the
// fake stack: the form and its rules, node removal, the project keys, result maps
// drawn into the plots and the log, the pickers' texts, the axis zoom, and runs
// with scripted actions that a Stop, the server's removal or the view's closing end.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTreeView>
#include <QWheelEvent>

#include <qvtest/desktopfont.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "perffake.h"
#include "qvelnodemodel.h"
#include "qvelperformancedocument.h"
#include "qvelperformanceplugin.h"
#include "qvelplotcurve.h"

namespace {

// Fills one result per node count and then waits until it is stopped.
class GatedAction : public QvelActionBase
{
public:
    GatedAction(QvelPerformanceJob* job, const QvelActionSetup& setup) : QvelActionBase(job, setup) {}
    QvelPerformanceAction action() const override { return ActionRead; }
    // Puts its one result in the list first, reports progress, then blocks the calling thread
    // until the base reports an abort. Tests wait for the progress bar to reach 1, so by then the
    // result exists and the run can't end by itself.
    QList<QvelActionResult> run() override
    {
        QList<QvelActionResult> results;
        // value(0) gives a default-constructed count when the list is empty, where at(0) would
        // assert.
        QvelActionResult first(m_listNodeCounts.value(0));
        first.values = {2.0, 1.0};
        first.cycles = 2;
        results.append(first);
        // The step is reported before the lock is taken and the wait begins. Reported after the
        // wait, it would come only once the run had been stopped, and the tests that wait for it
        // would time out.
        if (m_pJob)
            m_pJob->progress();
        std::unique_lock<std::mutex> hold(m_lock);
        // The predicate is tested before the first sleep and after each wake-up, so an abort that
        // came earlier ends the wait at once and a spurious wake-up doesn't end it.
        m_woken.wait(hold, [this] { return aborted(); });
        // An aborted run still hands over what it has, which is why tests that stop or lose the
        // server expect a Read tab afterwards.
        return results;
    }

protected:
    // Ends the wait in run(). The lock is held while notifying, so the call can't slip in between
    // the waiter's test of aborted() and its sleep and be lost. This relies on the abort being
    // visible through aborted() before wake() is called.
    void wake() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_woken.notify_all();
    }
    // run() is replaced as a whole and calls none of these hooks, so they return empty or false
    // values just to make the class complete.
    QString testName(int) const override { return QString(); }
    void buildRequest(int) override {}
    bool callOnce() override { return false; }
    QString deviationText(double, double) const override { return QString(); }
    QString accuracyText(int) const override { return QString(); }

private:
    // Guards no data of its own; it orders the test of aborted() in run() against the notification
    // in wake().
    std::mutex m_lock;
    std::condition_variable m_woken;
};

// Builds one scripted result. A negative cycles value means "as many as there are values", so
// result(100, {2.0, 0.0, 3.0}) has 3 cycles and result(10, {}) has 0. Duration-mode results pass 0
// and a time instead, since their single value is a number of calls.
QvelActionResult result(int nodeCount, const QVector<double>& values, int cycles = -1, QTime time = QTime())
{
    QvelActionResult r(nodeCount);
    r.values = values;
    r.cycles = cycles < 0 ? values.size() : cycles;
    r.time = time;
    return r;
}

// Holds one view over the base fixture's application, session and fake server. A test calls
// makeView() before any other helper that touches the view; TearDown destroys it. Widgets are
// reached by object name, so renaming one in the form breaks the tests that look it up.
class PerformanceView : public perftest::FakeSessionFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because the plug-in is initialised with its application and the
        // values are set on its server.
        perftest::FakeSessionFixture::SetUp();
        plugin.initialize(&app);
        // Gives ids 1 to 10 the values 1.0 to 10.0. addNodes() uses the same numbers, so up to ten
        // added nodes have a value to read.
        for (OpcUa_UInt32 i = 1; i <= 10; ++i)
            server.set(i, double(i));
    }
    void TearDown() override
    {
        // The view was given a pointer to the application and works on its session, so it goes
        // before the base takes those down.
        view.reset();
        perftest::FakeSessionFixture::TearDown();
    }
    // Builds a new view, also in the middle of a test. The setting is written before the
    // constructor runs, so the new view starts with it. reset() gets a finished object, so an
    // earlier view is destroyed only after the new one has been built.
    void makeView(bool subscribe = false)
    {
        app.settings.insert(QStringLiteral("PerformancePlugin.EnableSubscribeTest"), subscribe);
        view.reset(new QvelPerformanceDocument(&app));
    }
    // Shown in the room a document gets in the program's first window (1024 x 768 with its docks).
    void showInFirstWindowsRoom()
    {
        // A failed assertion below returns from this helper only, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        makeView();
        view->resize(700, 430);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Adds ids 1 to count in namespace 2 under server 1 and waits until the model has settled,
    // because adding goes on after addNodes() returns. The numbering restarts at 1 with each call,
    // so a test that wants the same rows afresh empties the list first.
    void addNodes(int count)
    {
        QList<UaNodeId> ids;
        for (int i = 1; i <= count; ++i)
            ids.append(UaNodeId(OpcUa_UInt32(i), 2));
        view->nodeModel()->addNodes(1, ids);
        EXPECT_TRUE(perftest::settled(*view->nodeModel()));
    }
    // Finds a widget by type and object name; one with the right name but another class counts as
    // missing. The failed expectation prints the name before the caller gets the null pointer.
    template <class T>
    T* child(const char* name) const
    {
        T* found = view->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QCheckBox* box(const char* name) const { return child<QCheckBox>(name); }
    QPushButton* start() const { return child<QPushButton>("m_pPushButton_Start"); }
    QStringList tabs() const
    {
        auto* widget = child<QTabWidget>("m_pTabWidget");
        QStringList texts;
        for (int i = 0; i < widget->count(); ++i)
            texts.append(widget->tabText(i));
        return texts;
    }
    QwtPlot* plot(const char* name) const { return child<QwtPlot>(name); }
    // Items of a run-time type on a plot.
    static QList<QwtPlotItem*> items(QwtPlot* plot, int rtti)
    {
        // Follows the order of itemList(), which Qwt keeps sorted by z value. Tests index into
        // this list, so a changed z value of a curve would change which one at(0) is.
        QList<QwtPlotItem*> found;
        for (QwtPlotItem* item : plot->itemList()) {
            if (item->rtti() == rtti)
                found.append(item);
        }
        return found;
    }
    // Titles of the curves a plot's legend lists.
    static QStringList legend(QwtPlot* plot)
    {
        QStringList titles;
        for (QwtPlotItem* item : plot->itemList()) {
            if (item->testItemAttribute(QwtPlotItem::Legend) && item->rtti() != QwtPlotItem::Rtti_PlotGrid
                && item->rtti() != QwtPlotItem::Rtti_PlotMarker)
                titles.append(item->title().text());
        }
        return titles;
    }
    // Feeds a result map to the view as if a job had just ended, without running one. The slot is
    // looked up by name and the argument type by its spelling, so renaming either makes
    // invokeMethod return false and fails the assertion. On the same thread the call is direct:
    // the plots and the log are up to date when it returns.
    void show(const QvelPerformanceResults& results)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(view.get(), "sltJobFinished",
                                              Q_ARG(QvelPerformanceResults, results)));
    }
    // Collects the messages logged at level 30 since the test began, so lines from an earlier
    // show() are still in the list after a later one.
    QStringList infoLog()
    {
        QStringList texts;
        for (const auto& entry : app.log()) {
            if (entry.level == 30)
                texts.append(entry.message);
        }
        return texts;
    }
    // Start reads the values first: serves events until its job is under way.
    void clickStart()
    {
        // The click only begins the reading of values. Testing isRunning() before isStarting() has
        // turned false would be too early.
        start()->click();
        EXPECT_TRUE(qvtest::waitFor([this] { return !view->isStarting(); }));
    }
    bool waitIdle()
    {
        // Keeps the event loop turning while it waits, so the view can be told of the job's end;
        // returns false after ten seconds.
        return QTest::qWaitFor([this] { return !view->isRunning(); }, 10000);
    }

    QvelPerformancePlugin plugin;
    std::unique_ptr<QvelPerformanceDocument> view;
};

TEST_F(PerformanceView, TheFormStartsWithItsDefaultsAndRanges)
{
    makeView();
    EXPECT_EQ(view->objectName(), QStringLiteral("PerformanceDocument"));
    // One row per spin box. The maximum isn't a field because the four share it.
    struct Number
    {
        const char* name;
        int minimum, step, value;
        bool enabled;
    };
    for (const Number& n : {Number{"m_pSpinBox_SamplingInterval", -1, 100, 50, false},
                            Number{"m_pSpinBox_PublishingInterval", 0, 100, 100, false},
                            Number{"m_pSpinBox_QueueSize", 0, 1, 0, false},
                            Number{"m_pSpinBox_Cycles", 1, 100, 100, true}}) {
        SCOPED_TRACE(n.name);
        auto* spin = child<QSpinBox>(n.name);
        EXPECT_EQ(spin->minimum(), n.minimum);
        EXPECT_EQ(spin->maximum(), 999999);
        EXPECT_EQ(spin->singleStep(), n.step);
        EXPECT_EQ(spin->value(), n.value);
        EXPECT_EQ(spin->isEnabled(), n.enabled);
    }
    auto* time = child<QTimeEdit>("m_pTimeEdit_Time");
    EXPECT_EQ(time->time(), QTime(0, 0, 10));
    EXPECT_EQ(time->minimumTime(), QTime(0, 0, 1));
    EXPECT_EQ(time->displayFormat(), QStringLiteral("HH:mm:ss"));
    EXPECT_FALSE(time->isEnabled());
    // The two radio buttons exclude each other, so checking this one also unchecks Cycles: the
    // time field opens and the cycles field closes.
    child<QRadioButton>("m_pRadioButton_Duration")->setChecked(true);
    EXPECT_TRUE(time->isEnabled());
    EXPECT_FALSE(child<QSpinBox>("m_pSpinBox_Cycles")->isEnabled());

    auto* counts = child<QLineEdit>("m_pLineEdit_NodeCounts");
    EXPECT_EQ(counts->text(), QStringLiteral("100,250,500,1000"));
    int position = 0;
    QString typed = QStringLiteral("12,,3");
    // Empty parts between commas are accepted while typing. Other separators and a minus sign are
    // Invalid rather than Intermediate, so the line edit refuses the keystroke itself.
    EXPECT_EQ(counts->validator()->validate(typed, position), QValidator::Acceptable);
    typed = QStringLiteral("1;2");
    EXPECT_EQ(counts->validator()->validate(typed, position), QValidator::Invalid);
    typed = QStringLiteral("-1");
    EXPECT_EQ(counts->validator()->validate(typed, position), QValidator::Invalid);

    EXPECT_FALSE(start()->isEnabled());
    EXPECT_FALSE(child<QPushButton>("m_pPushButton_Stop")->isEnabled());
    EXPECT_EQ(tabs(), QStringList({QStringLiteral("Cumulative")}));
    EXPECT_EQ(child<QLabel>("label_status")->text(), QStringLiteral("Ready"));
    // isHidden() is asked because the view hasn't been shown: isVisible() would be false for each
    // child here, hidden on purpose or not.
    EXPECT_TRUE(box("m_pCheckBox_Subscribe")->isHidden());
    EXPECT_TRUE(child<QSpinBox>("m_pSpinBox_QueueSize")->isHidden());
    addNodes(3);
    EXPECT_EQ(child<QLabel>("m_pLabel_NodeCount")->text(), QStringLiteral("Nodes in List: 3"));
}

// In the room a document gets in the program's first window (1024 x 768 with its
// docks): the node list has room for eight rows and, scrolled to, shows them; each
// plot is tall enough for its vertical axis title.
TEST_F(PerformanceView, NodeListAndAxisTitlesShowWholeInTheFirstWindowsRoom)
{
    const qvtest::DesktopFont font;
    ASSERT_NO_FATAL_FAILURE(showInFirstWindowsRoom());
    auto* list = child<QTreeView>("m_pTreeView_Nodes");
    auto* area = view->findChild<QScrollArea*>();
    ASSERT_TRUE(list && area);
    // An estimate of one row: the text height and two pixels.
    const int rowHeight = list->fontMetrics().height() + 2;
    // The viewport leaves out the header and the scroll bars, so this is the height left for rows.
    EXPECT_GE(list->viewport()->height(), 8 * rowHeight);
    area->ensureWidgetVisible(list, 0, 0);
    QCoreApplication::processEvents();
    // The viewport can be tall enough and still be cut off by the scroll area around it.
    // visibleRegion() leaves out what the parents clip, so this measures what is really on show
    // after the scroll.
    EXPECT_GE(list->viewport()->visibleRegion().boundingRect().height(), 8 * rowHeight);

    auto* tabsWidget = child<QTabWidget>("m_pTabWidget");
    for (int tab = 0; tab < tabsWidget->count(); ++tab) {
        // Each page is made current and its events are served before measuring, because a page
        // that has not been shown may not have its final geometry yet.
        tabsWidget->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        QwtPlot* shown = tabsWidget->currentWidget()->findChild<QwtPlot*>();
        ASSERT_TRUE(shown);
        // Makes Qwt place the axes and the canvas now, so the heights read below belong to the
        // current size.
        shown->updateLayout();
        QwtScaleWidget* axis = shown->axisWidget(QwtPlot::yLeft);
        SCOPED_TRACE(axis->title().text().toStdString());
        // The title of a left axis is drawn rotated, so the width of its text has to fit into the
        // height of the axis.
        EXPECT_GE(axis->height(), axis->title().textSize(axis->font()).width());
        // Not pushed past the page that holds it either.
        EXPECT_TRUE(shown->parentWidget()->rect().contains(shown->geometry())) << shown->height();
    }
}

// Each column of the node list is as wide as its header text, and the first nodes
// dropped and the values read for them widen it to what they show, in the room of
// the program's first window.
TEST_F(PerformanceView, NodeListColumnsShowTheirHeadersAndFirstNodesWhole)
{
    const qvtest::DesktopFont font;
    ASSERT_NO_FATAL_FAILURE(showInFirstWindowsRoom());
    auto* list = child<QTreeView>("m_pTreeView_Nodes");
    ASSERT_TRUE(list);
    QHeaderView* header = list->header();
    // With contents false only the header texts are checked, as the list is still empty; with true
    // each column must also fit its cells.
    const auto checkWhole = [&](bool contents) {
        for (int column = 0; column < header->count(); ++column) {
            SCOPED_TRACE(list->model()->headerData(column, Qt::Horizontal).toString().toStdString());
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
            if (contents) {
                // The cast is needed to compile: QTreeView redeclares sizeHintForColumn() as
                // protected, while it is public in QAbstractItemView. The call is virtual, so the
                // tree's own version still answers.
                EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column));
            }
        }
    };
    checkWhole(false);
    addNodes(3);
    // Serves pending events, so that a column width changed through a posted event is in place
    // before it is measured.
    QTest::qWait(0);
    checkWhole(true);
    // The values, types and access levels a refresh reads are shown whole too.
    view->nodeModel()->sltRefreshValues();
    EXPECT_TRUE(perftest::settled(*view->nodeModel()));
    // Makes sure the refresh has filled this column; with empty cells the width check below would
    // pass without showing anything.
    ASSERT_FALSE(list->model()->index(0, 4).data().toString().isEmpty());
    QTest::qWait(0);
    checkWhole(true);
}

TEST_F(PerformanceView, AllFollowsTheTestsItCanSee)
{
    const char* const five[] = {"m_pCheckBox_Read", "m_pCheckBox_Write", "m_pCheckBox_ReadReg",
                                "m_pCheckBox_WriteReg", "m_pCheckBox_Monitored"};
    // Subscribe hidden: "All" is the five others.
    makeView(false);
    box("m_pCheckBox_All")->setChecked(true);
    for (const char* name : five)
        EXPECT_TRUE(box(name)->isChecked()) << name;
    EXPECT_FALSE(box("m_pCheckBox_Subscribe")->isChecked());
    // Clearing one test clears "All" but must leave the other four alone. The next two lines prove
    // it: checking Write again is enough to bring "All" back. Clearing "All" itself is different
    // and clears the tests, as the end of this test shows.
    box("m_pCheckBox_Write")->setChecked(false);
    EXPECT_FALSE(box("m_pCheckBox_All")->isChecked());
    box("m_pCheckBox_Write")->setChecked(true);
    EXPECT_TRUE(box("m_pCheckBox_All")->isChecked());

    // Subscribe shown: it counts too.
    makeView(true);
    // isVisible() is true only when the parents are shown too, so the view has to be on screen
    // before the next line.
    view->show();
    EXPECT_TRUE(box("m_pCheckBox_Subscribe")->isVisible());
    for (const char* name : five)
        box(name)->setChecked(true);
    // The same five checks that were enough with Subscribe hidden are not enough now.
    EXPECT_FALSE(box("m_pCheckBox_All")->isChecked());
    box("m_pCheckBox_Subscribe")->setChecked(true);
    EXPECT_TRUE(box("m_pCheckBox_All")->isChecked());
    EXPECT_TRUE(child<QSpinBox>("m_pSpinBox_PublishingInterval")->isEnabled());
    box("m_pCheckBox_All")->setChecked(false);
    EXPECT_FALSE(box("m_pCheckBox_Subscribe")->isChecked());
    EXPECT_FALSE(child<QSpinBox>("m_pSpinBox_PublishingInterval")->isEnabled());
}

TEST_F(PerformanceView, StartNeedsCountsNodesAndATest)
{
    makeView();
    auto* counts = child<QLineEdit>("m_pLineEdit_NodeCounts");
    box("m_pCheckBox_Read")->setChecked(true);
    // No nodes.
    EXPECT_FALSE(start()->isEnabled());
    // Two nodes are enough although the smallest default count is 100: Start doesn't compare the
    // counts with the length of the list.
    addNodes(2);
    EXPECT_TRUE(start()->isEnabled());
    const int modified = app.projectModified;
    struct Case
    {
        const char* counts;
        bool enabled;
    };
    // At least one number is needed. ",,," has only empty parts and turns Start off, "5,,7" has
    // two numbers and an empty part that doesn't matter, and "0" counts as a number.
    for (const Case& c : {Case{",,,", false}, Case{"", false}, Case{"0", true}, Case{"5,,7", true}}) {
        counts->setText(QLatin1String(c.counts));
        EXPECT_EQ(start()->isEnabled(), c.enabled) << c.counts;
    }
    // Only an increase is checked, so the view may report one edit more than once.
    EXPECT_GT(app.projectModified, modified);
    // The text is still "5,,7" and the nodes are still listed, so the missing test alone turns
    // Start off.
    box("m_pCheckBox_Read")->setChecked(false);
    EXPECT_FALSE(start()->isEnabled());
}

// Removing from the bottom up keeps the row numbers of the runs still to go valid. Both cases
// select rows 3, 4, 5 and 9, and the order of selection decides how they are grouped.
TEST_F(PerformanceView, SelectedRunsGoHighestFirst)
{
    makeView();
    addNodes(10);
    view->show();
    view->activateWindow();
    // The Delete key goes to the tree through the window system's idea of focus, so the window
    // must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    auto* tree = child<QTreeView>("m_pTreeView_Nodes");
    struct Case
    {
        QList<int> order;
        QList<QPair<int, int>> removals; // first row, count
    };
    // Selected in rising order, rows 3 to 5 go as one run of three after row 9. With 4 selected
    // before 3 they go singly, as 9, 5, 4 and 3. Either way six of the ten rows stay.
    for (const Case& c : {Case{{3, 4, 5, 9}, {{9, 1}, {3, 3}}}, Case{{4, 3, 5, 9}, {{9, 1}, {5, 1}, {4, 1}, {3, 1}}}}) {
        // Starts each case from the same ten rows; the case before left six.
        view->nodeModel()->removeRows(0, view->nodeModel()->rowCount());
        addNodes(10);
        QList<QPair<int, int>> removed;
        const auto connection = QObject::connect(view->nodeModel(), &QAbstractItemModel::rowsAboutToBeRemoved,
                                                 [&](const QModelIndex&, int first, int last) {
                                                     // last is inclusive: first 3 and last 5 make a count
                                                     // of 3.
                                                     removed.append(qMakePair(first, last - first + 1));
                                                 });
        tree->selectionModel()->clearSelection();
        // One select() call per row keeps the order in which the rows were chosen; a single
        // selection over a range would lose it.
        for (int row : c.order)
            tree->selectionModel()->select(view->nodeModel()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(tree, Qt::Key_Delete);
        // The lambda holds a reference to this round's local list and has no context object that
        // would end the connection, so it is cut here, before the list goes and the next round
        // removes rows.
        QObject::disconnect(connection);
        EXPECT_EQ(removed, c.removals);
        EXPECT_EQ(view->nodeModel()->rowCount(), 6);
    }
}

TEST_F(PerformanceView, TheProjectKeysComeBack)
{
    makeView(true);
    addNodes(2);
    box("m_pCheckBox_Write")->setChecked(true);
    box("m_pCheckBox_Subscribe")->setChecked(true);
    child<QRadioButton>("m_pRadioButton_Duration")->setChecked(true);
    child<QSpinBox>("m_pSpinBox_SamplingInterval")->setValue(-1);
    child<QSpinBox>("m_pSpinBox_PublishingInterval")->setValue(250);
    child<QSpinBox>("m_pSpinBox_QueueSize")->setValue(4);
    child<QSpinBox>("m_pSpinBox_Cycles")->setValue(7);
    child<QTimeEdit>("m_pTimeEdit_Time")->setTime(QTime(0, 1, 30));
    child<QLineEdit>("m_pLineEdit_NodeCounts")->setText(QStringLiteral("5,6"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("project.ini"));
    {
        // The inner block ends the writer's life, which writes the keys to the file before the
        // second QSettings object is made.
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Document"));
        view->saveSettings(&settings);
        settings.endGroup();
    }
    QSettings settings(file, QSettings::IniFormat);
    // The group stays open for restoreSettings() further down, because the view reads its keys
    // relative to the current group, just as it saved them.
    settings.beginGroup(QStringLiteral("Document"));
    QStringList keys = settings.childKeys();
    keys.sort();
    // childKeys() lists only the keys directly in the group; the nodes are kept in a group of
    // their own, checked next.
    EXPECT_EQ(keys, QStringList({"AllEnabled", "Cycles", "CyclesEnabled", "Duration", "DurationEnabled",
                                 "MonitoredEnabled", "NodeCounts", "PublishingInterval", "QueueSize", "ReadEnabled",
                                 "ReadRegEnabled", "SamplingInterval", "SubscribeEnabled", "WriteEnabled",
                                 "WriteRegEnabled"}));
    EXPECT_EQ(settings.childGroups(), QStringList({QStringLiteral("NodeModel")}));
    // A fresh view has the defaults, so each value found below must have come from the file.
    makeView(true);
    view->restoreSettings(&settings, ServerIdMap());
    EXPECT_TRUE(box("m_pCheckBox_Write")->isChecked());
    EXPECT_TRUE(box("m_pCheckBox_Subscribe")->isChecked());
    EXPECT_FALSE(box("m_pCheckBox_Read")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("m_pRadioButton_Duration")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("m_pRadioButton_Cycles")->isChecked());
    EXPECT_EQ(child<QSpinBox>("m_pSpinBox_SamplingInterval")->value(), -1);
    EXPECT_EQ(child<QSpinBox>("m_pSpinBox_PublishingInterval")->value(), 250);
    EXPECT_EQ(child<QSpinBox>("m_pSpinBox_QueueSize")->value(), 4);
    EXPECT_EQ(child<QSpinBox>("m_pSpinBox_Cycles")->value(), 7);
    EXPECT_EQ(child<QTimeEdit>("m_pTimeEdit_Time")->time(), QTime(0, 1, 30));
    EXPECT_EQ(child<QLineEdit>("m_pLineEdit_NodeCounts")->text(), QStringLiteral("5,6"));
    EXPECT_EQ(view->nodeModel()->rowCount(), 2);
    // The nodes, the counts and a checked test are all back, which together turn Start on without
    // any further input.
    EXPECT_TRUE(start()->isEnabled());

    // Missing keys leave the widgets; "AllEnabled" alone checks the five.
    makeView(true);
    QSettings partial(dir.filePath(QStringLiteral("partial.ini")), QSettings::IniFormat);
    partial.setValue(QStringLiteral("AllEnabled"), true);
    view->restoreSettings(&partial, ServerIdMap());
    EXPECT_TRUE(box("m_pCheckBox_Monitored")->isChecked());
    EXPECT_FALSE(box("m_pCheckBox_Subscribe")->isChecked());
    EXPECT_EQ(child<QLineEdit>("m_pLineEdit_NodeCounts")->text(), QStringLiteral("100,250,500,1000"));
}

TEST_F(PerformanceView, ServiceResultsGiveTabsCurvesAndLogLines)
{
    makeView();
    QvelPerformanceResults results;
    // Write is inserted before Read, yet the tabs are expected with Read first: their order
    // doesn't depend on the order of insertion.
    results.insert(ActionWrite, {result(100, {1.0, 1.0}), result(250, {4.0})});
    results.insert(ActionRead, {result(100, {2.0, 0.0, 3.0}), result(250, {5.0, 6.0, 7.0})});
    show(results);
    EXPECT_EQ(tabs(), QStringList({"Cumulative", "Read", "Write"}));
    QwtPlot* read = plot("m_pPlot_Read");
    EXPECT_EQ(legend(read), QStringList({"Read (100 Nodes)", "Read (250 Nodes)"}));
    const QList<QwtPlotItem*> series = items(read, 1000);
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(static_cast<QwtPlotCurve*>(series.at(0))->pen().color(), QColor(QStringLiteral("black")));
    EXPECT_EQ(static_cast<QwtPlotCurve*>(series.at(1))->pen().color(), QColor(QStringLiteral("crimson")));
    // x is the cycle number counted from 1, y the measured value: the third value, 3.0, is at (3,
    // 3).
    EXPECT_EQ(static_cast<QwtPlotCurve*>(series.at(0))->sample(2), QPointF(3.0, 3.0));
    QwtPlot* cumulative = plot("m_pPlot_Cumulative");
    // The cumulative plot lists one line per test, not per node count.
    EXPECT_EQ(legend(cumulative), QStringList({"Read", "Write"}));
    // One marker per series, with the true minimum of each.
    const QList<QwtPlotItem*> markers = items(cumulative, 1000);
    // Two tests with two node counts each make four markers.
    ASSERT_EQ(markers.size(), 4);
    EXPECT_EQ(static_cast<QvelPlotCurve*>(markers.first())->minimum(), 0.0);
    const QStringList log = infoLog();
    // The average is (2 + 0 + 3) / 3, written with six significant digits. A measured 0 is a value
    // like any other and becomes the minimum.
    EXPECT_TRUE(log.contains(QStringLiteral("Read (NodeCount=100, Cycles=3): Avg=1.66667 Min=0 Max=3")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Write (NodeCount=250, Cycles=1): Avg=4 Min=4 Max=4")));
    EXPECT_EQ(log.filter(QStringLiteral("Avg=")).size(), 4);
    // The bar is full although no run was started here: taking the results is what fills it.
    EXPECT_EQ(child<QProgressBar>("m_pProgressBar")->value(), child<QProgressBar>("m_pProgressBar")->maximum());

    // The next run replaces the curves; the colour cycle goes on.
    results.clear();
    // The first series has no values and so 0 cycles. It still gets a curve on the Read plot,
    // which is why two are expected below.
    results.insert(ActionRead, {result(10, {}), result(20, {1.0})});
    show(results);
    EXPECT_EQ(tabs(), QStringList({"Cumulative", "Read"}));
    const QList<QwtPlotItem*> next = items(read, 1000);
    ASSERT_EQ(next.size(), 2);
    EXPECT_EQ(static_cast<QwtPlotCurve*>(next.at(0))->pen().color(), QColor(QStringLiteral("chartreuse")));
    // An empty series adds no marker, no cumulative point and no log line.
    EXPECT_EQ(items(cumulative, 1000).size(), 1);
    // The only point left is the one for 20 nodes.
    EXPECT_EQ(static_cast<QwtPlotCurve*>(items(cumulative, QwtPlotItem::Rtti_PlotCurve).first())->dataSize(), 1u);
    // The comma matters: without it the text would also match the NodeCount=100 line of the first
    // results.
    EXPECT_EQ(infoLog().filter(QStringLiteral("NodeCount=10,")).size(), 0);
}

TEST_F(PerformanceView, TheColourCycleWrapsAfterTwenty)
{
    makeView();
    QList<QvelActionResult> many;
    // One series more than there are colours. Indexes 0 to 19 use each colour once, the last being
    // aqua, and index 20 starts again at black.
    for (int i = 1; i <= 21; ++i)
        many.append(result(i, {1.0}));
    QvelPerformanceResults results;
    results.insert(ActionRead, many);
    show(results);
    const QList<QwtPlotItem*> series = items(plot("m_pPlot_Read"), 1000);
    ASSERT_EQ(series.size(), 21);
    EXPECT_EQ(static_cast<QwtPlotCurve*>(series.at(18))->pen().color(), QColor(QStringLiteral("violet")));
    EXPECT_EQ(static_cast<QwtPlotCurve*>(series.at(19))->pen().color(), QColor(QStringLiteral("aqua")));
    EXPECT_EQ(static_cast<QwtPlotCurve*>(series.at(20))->pen().color(), QColor(QStringLiteral("black")));
}

TEST_F(PerformanceView, MonitoredAndSubscribeResults)
{
    makeView();
    QvelPerformanceResults results;
    // Results come in pairs per node count, creating first and deleting second. Here 100 and 250
    // have both halves; 500 has only the first.
    results.insert(ActionMonitoredItems, {result(100, {1.0, 2.0}), result(100, {3.0, 4.0}), result(250, {1.0}),
                                          result(250, {2.0}), result(500, {9.0})});
    // These are pairs as well: the first result holds the intervals, the second the number of
    // notifications in each cycle. The 250 entry has no second half.
    results.insert(ActionSubscribe, {result(100, {100.0, 90.0, 110.0}), result(100, {100.0, 100.0, 100.0}),
                                     result(250, {100.0})});
    show(results);
    EXPECT_EQ(tabs(), QStringList({"Cumulative", "Create Monitored Items", "Delete Monitored Items", "Subscribe"}));
    EXPECT_EQ(legend(plot("m_pPlot_CreateMonitored")),
              QStringList({"Create Monitored Items (100 Nodes)", "Create Monitored Items (250 Nodes)"}));
    QwtPlot* cumulative = plot("m_pPlot_Cumulative");
    const QList<QwtPlotItem*> lines = items(cumulative, QwtPlotItem::Rtti_PlotCurve);
    // Create, delete and subscribe each get a line of their own, from only two actions in the map.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(static_cast<QwtPlotCurve*>(lines.at(0))->pen().color(), QColor(QStringLiteral("lightseagreen")));
    EXPECT_EQ(static_cast<QwtPlotCurve*>(lines.at(1))->pen().color(), QColor(QStringLiteral("darkviolet")));
    EXPECT_EQ(static_cast<QwtPlotCurve*>(lines.at(2))->pen().color(), QColor(QStringLiteral("chocolate")));
    const QStringList log = infoLog();
    // The text matches both the create and the delete lines: two complete pairs give four.
    EXPECT_EQ(log.filter(QStringLiteral("Monitored Items (NodeCount=")).size(), 4);
    // Intervals from the second on; the unpaired last results are left out.
    EXPECT_TRUE(log.contains(
        QStringLiteral("Subscribe (NodeCount=100, Cycles=3, Total Values=300): Avg=100 Min=90 Max=110")))
        << log.join(QLatin1Char('\n')).toStdString();
    // Subscribe curves have a run-time type of their own, 1001, apart from the 1000 of the other
    // curves.
    const QList<QwtPlotItem*> subscribe = items(plot("m_pPlot_Subscribe"), 1001);
    ASSERT_EQ(subscribe.size(), 1);
    EXPECT_EQ(static_cast<QvelPlotCurveSubscribe*>(subscribe.first())->notificationCounts(),
              QVector<double>({100.0, 100.0, 100.0}));

    // Duration mode: one tab for both series, the subscribe curve still per cycle.
    child<QRadioButton>("m_pRadioButton_Duration")->setChecked(true);
    results.clear();
    // In this mode the value is the number of calls made in the given time, and cycles is passed
    // as 0 so that the helper doesn't count the single value as a cycle.
    results.insert(ActionMonitoredItems, {result(100, {50.0}, 0, QTime(0, 0, 2)), result(100, {49.0}, 0, QTime(0, 0, 2)),
                                          result(250, {20.0}, 0, QTime(0, 0, 2)), result(250, {20.0}, 0, QTime(0, 0, 2))});
    results.insert(ActionSubscribe, {result(100, {100.0, 100.0}), result(100, {1.0, 1.0})});
    show(results);
    EXPECT_EQ(tabs(), QStringList({"Cumulative", "Create + Delete Monitored Items", "Subscribe"}));
    // Both node counts share one curve here, where the cycles mode gave each its own.
    EXPECT_EQ(items(plot("m_pPlot_CreateMonitored"), 1000).size(), 1);
    EXPECT_TRUE(infoLog().contains(
        QStringLiteral("Create + Delete Monitored Items (NodeCount=250, Time=00:00:02.000): Service Calls=20")));
    EXPECT_EQ(items(plot("m_pPlot_Subscribe"), 1001).size(), 1);
    // The two cycles brought one notification each. The closing parenthesis keeps longer totals
    // that begin with 2 from matching.
    EXPECT_EQ(infoLog().filter(QStringLiteral("Total Values=2)")).size(), 1);
}

TEST_F(PerformanceView, TrackersNameTheNearestSample)
{
    QwtPlot plot;
    plot.resize(400, 300);
    auto* picker = new QvelPlotPickerCumulative(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand,
                                                QwtPicker::AlwaysOn, plot.canvas(), nullptr);
    QSignalSpy moved(picker, &QvelPerformancePicker::sigMarkerChanged);
    // Nothing to pick: no text, the marker stays at (0, 0).
    EXPECT_TRUE(picker->trackerTextAt(QPoint(10, 10)).text().isEmpty());
    EXPECT_EQ(picker->marker()->value(), QPointF(0, 0));
    EXPECT_EQ(moved.count(), 0);

    // A plain curve with a point at the very same place: the tracker must pass over it and name
    // the other one. The plot deletes attached items when it is destroyed, so these pointers need
    // no delete.
    auto* plain = new QwtPlotCurve(QStringLiteral("plain"));
    plain->setSamples(QVector<QPointF>({QPointF(50, 2.0)}));
    plain->attach(&plot);
    auto* curve = new QvelPlotCurve(QStringLiteral("Read"), 0);
    // The arguments are the node count, then minimum, average and maximum; the point sits at the
    // average, (50, 2.0).
    curve->setValues(50, 1.5, 2.0, 3.25);
    curve->setPen(QPen(QColor(255, 0, 16)));
    curve->attach(&plot);
    // Fixed scales and a replot give transform() a known mapping; autoscaling would fit the axes
    // to the data instead.
    plot.setAxisScale(QwtPlot::xBottom, 0, 100);
    plot.setAxisScale(QwtPlot::yLeft, 0, 4);
    plot.replot();
    // Truncating to whole pixels can miss the sample by a fraction, so the marker check below also
    // shows that it snaps to the sample, not to the mouse.
    const QPoint middle(int(plot.transform(QwtPlot::xBottom, 50)), int(plot.transform(QwtPlot::yLeft, 2.0)));
    const QString text = picker->trackerTextAt(middle).text();
    EXPECT_TRUE(text.contains(QStringLiteral("<font color=\"#ff0010\">&nbsp;Read (50 Nodes)&nbsp;</font>")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<br><b>&nbsp;Avg: 2 ms&nbsp;</b>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<br>&nbsp;Max: 3.25 ms&nbsp;")));
    EXPECT_TRUE(text.contains(QStringLiteral("<br>&nbsp;Min: 1.5 ms&nbsp;")));
    EXPECT_EQ(picker->marker()->value(), QPointF(50, 2.0));
    EXPECT_EQ(moved.count(), 1);
    // Asking again at the same place finds the same sample and must not send the signal a second
    // time.
    picker->trackerTextAt(middle);
    EXPECT_EQ(moved.count(), 1);

    QwtPlot service;
    service.resize(400, 300);
    auto* servicePicker = new QvelPlotPickerService(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand,
                                                    QwtPicker::AlwaysOn, service.canvas(), nullptr);
    auto* subscribe = new QvelPlotCurveSubscribe(QStringLiteral("Subscribe (10 Nodes)"), 0);
    subscribe->setSamples(QVector<QPointF>({QPointF(1, 100.0), QPointF(2, 98.5)}));
    // One count per sample, matched by index: 10 belongs to cycle 1 and 7 to cycle 2.
    subscribe->setNotificationCounts({10.0, 7.0});
    subscribe->attach(&service);
    service.setAxisScale(QwtPlot::xBottom, 0, 3);
    service.setAxisScale(QwtPlot::yLeft, 0, 200);
    service.replot();
    const auto at = [&](double x, double y) {
        return servicePicker
            ->trackerTextAt(QPoint(int(service.transform(QwtPlot::xBottom, x)),
                                   int(service.transform(QwtPlot::yLeft, y))))
            .text();
    };
    const QString first = at(1, 100.0);
    EXPECT_TRUE(first.contains(QStringLiteral("&nbsp;Cycle #1&nbsp;"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("<br>&nbsp;10 Notifications&nbsp;")));
    // The first cycle shows no time, in line with the log, which counts intervals from the second
    // cycle on.
    EXPECT_FALSE(first.contains(QStringLiteral("Time:")));
    const QString second = at(2, 98.5);
    EXPECT_TRUE(second.contains(QStringLiteral("<br>&nbsp;7 Notifications&nbsp;")));
    EXPECT_TRUE(second.contains(QStringLiteral("<br><b>&nbsp;Time: 98.5 ms&nbsp;</b>"))) << second.toStdString();
}

TEST_F(PerformanceView, TheWheelZoomsAnAxisAndResetViewUndoesIt)
{
    makeView();
    view->resize(800, 600);
    view->show();
    QwtPlot* read = plot("m_pPlot_Cumulative");
    read->setAxisScale(QwtPlot::yLeft, 0, 10);
    read->replot();
    QWidget* axis = read->axisWidget(QwtPlot::yLeft);
    // An angle delta of 120 is one notch of a common wheel, turned away from the user.
    QWheelEvent away(QPointF(5, 5), axis->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // The filter is called directly, so its return value can be checked: true means the event is
    // used up and the axis widget doesn't get it.
    EXPECT_TRUE(view->eventFilter(axis, &away));
    // One notch adds a twentieth of the range at each end: the range is 10, so 0 becomes -0.5 and
    // 10 becomes 10.5.
    EXPECT_DOUBLE_EQ(read->axisScaleDiv(QwtPlot::yLeft).lowerBound(), -0.5);
    EXPECT_DOUBLE_EQ(read->axisScaleDiv(QwtPlot::yLeft).upperBound(), 10.5);
    EXPECT_FALSE(read->axisAutoScale(QwtPlot::yLeft));
    // Not an axis of a plot: left to the widget.
    EXPECT_FALSE(view->eventFilter(child<QTreeView>("m_pTreeView_Nodes"), &away));
    child<QPushButton>("m_pPushButton_resetCumulative")->click();
    EXPECT_TRUE(read->axisAutoScale(QwtPlot::yLeft));
    EXPECT_TRUE(read->axisAutoScale(QwtPlot::xBottom));
}

TEST_F(PerformanceView, StartStaysOffThroughARunAndStopEndsIt)
{
    makeView();
    // The factory puts the blocking action in place of the real ones, so the run lasts until the
    // test stops it.
    view->setActionFactory([](QvelPerformanceAction, const QvelActionSetup& setup, QvelPerformanceJob* job) {
        return new GatedAction(job, setup);
    });
    addNodes(3);
    box("m_pCheckBox_Read")->setChecked(true);
    box("m_pCheckBox_Write")->setChecked(true);
    child<QLineEdit>("m_pLineEdit_NodeCounts")->setText(QStringLiteral("1,,2"));
    clickStart();
    ASSERT_TRUE(view->isRunning());
    // The empty part of "1,,2" is skipped: two counts times two tests make four steps.
    EXPECT_EQ(child<QProgressBar>("m_pProgressBar")->maximum(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QProgressBar>("m_pProgressBar")->value() >= 1; }, 10000));
    ASSERT_TRUE(view->isRunning());
    EXPECT_TRUE(child<QPushButton>("m_pPushButton_Stop")->isEnabled());
    EXPECT_FALSE(start()->isEnabled());
    // A node count change during the run leaves Start off (the scripted action
    // reads no node).
    view->nodeModel()->removeRows(0, 1);
    EXPECT_FALSE(start()->isEnabled());
    child<QPushButton>("m_pPushButton_Stop")->click();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(start()->isEnabled());
    EXPECT_FALSE(child<QPushButton>("m_pPushButton_Stop")->isEnabled());
    // The scripted action reports itself as Read whichever box it was made for, so no Write tab is
    // expected.
    EXPECT_EQ(tabs(), QStringList({"Cumulative", "Read"}));
}

TEST_F(PerformanceView, SequentialRunsCountCyclesOrSeconds)
{
    app.settings.insert(QStringLiteral("PerformancePlugin.SequentialMode"), true);
    struct Case
    {
        bool duration;
        int expected;
    };
    // The bar's range here is the length of the run alone: 50 cycles, or 1 minute 30 as 90
    // seconds. It isn't multiplied by the two tests and two counts, as it would be without
    // sequential mode.
    for (const Case& c : {Case{false, 50}, Case{true, 90}}) {
        makeView();
        view->setActionFactory([](QvelPerformanceAction, const QvelActionSetup& setup, QvelPerformanceJob* job) {
            return new GatedAction(job, setup);
        });
        addNodes(2);
        box("m_pCheckBox_Read")->setChecked(true);
        box("m_pCheckBox_Write")->setChecked(true);
        child<QLineEdit>("m_pLineEdit_NodeCounts")->setText(QStringLiteral("1,2"));
        // Both limits are set in each round, so only the radio button decides which one the bar
        // uses.
        child<QSpinBox>("m_pSpinBox_Cycles")->setValue(50);
        child<QTimeEdit>("m_pTimeEdit_Time")->setTime(QTime(0, 1, 30));
        child<QRadioButton>(c.duration ? "m_pRadioButton_Duration" : "m_pRadioButton_Cycles")->setChecked(true);
        clickStart();
        EXPECT_EQ(child<QProgressBar>("m_pProgressBar")->maximum(), c.expected);
        // Stop comes without waiting for a first step, so it may arrive before the action has
        // begun to wait; the predicate in run() covers that.
        child<QPushButton>("m_pPushButton_Stop")->click();
        ASSERT_TRUE(waitIdle());
    }
}

TEST_F(PerformanceView, RemovingTheServerDuringARunShowsWhatItHasAndEmptiesTheList)
{
    makeView();
    view->setActionFactory([](QvelPerformanceAction, const QvelActionSetup& setup, QvelPerformanceJob* job) {
        return new GatedAction(job, setup);
    });
    addNodes(3);
    box("m_pCheckBox_Read")->setChecked(true);
    child<QLineEdit>("m_pLineEdit_NodeCounts")->setText(QStringLiteral("3,3"));
    clickStart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QProgressBar>("m_pProgressBar")->value() >= 1; }, 10000));
    ASSERT_TRUE(view->isRunning());
    // A namespace change during the run waits for its end as well.
    view->serverStatusChanged(QvelConnectionStatus::Connected, NamespaceMap({{2, 3}}));
    // Still the old index: the map asks for 2 to become 3, but the job may be reading the nodes.
    EXPECT_EQ(view->nodeModel()->nodes().first()->nodeId.namespaceIndex(), 2);
    // The removal is told and returns; the session, as the program's connection does,
    // waits for the work on it to end before it goes, and the run has ended by then.
    view->serverRemoved();
    ASSERT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    // Waited for separately, because the view takes in the end of the run through its event loop
    // and draws the results and empties the list only then.
    ASSERT_TRUE(qvtest::waitFor([this] { return !view->isRunning(); }));
    EXPECT_EQ(tabs(), QStringList({"Cumulative", "Read"}));
    // The one result that the action had filled before it blocked.
    EXPECT_EQ(items(plot("m_pPlot_Read"), 1000).size(), 1);
    EXPECT_EQ(view->nodeModel()->rowCount(), 0);
    EXPECT_FALSE(start()->isEnabled());
}

TEST_F(PerformanceView, ClosingTheViewDuringARunStopsIt)
{
    makeView();
    view->setActionFactory([](QvelPerformanceAction, const QvelActionSetup& setup, QvelPerformanceJob* job) {
        return new GatedAction(job, setup);
    });
    addNodes(2);
    box("m_pCheckBox_Read")->setChecked(true);
    child<QLineEdit>("m_pLineEdit_NodeCounts")->setText(QStringLiteral("2"));
    clickStart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QProgressBar>("m_pProgressBar")->value() >= 1; }, 10000));
    ASSERT_TRUE(view->isRunning());
    // Without the stop the pool would wait for the gated action for ever.
    view.reset();
    // Getting here is the test: a run that isn't stopped would hang in the line above.
    SUCCEED();
}

TEST_F(PerformanceView, WithoutAServerNoCustomNodeIsAsked)
{
    qvtest::FakeApplication empty;
    QvelPerformancePlugin own;
    own.initialize(&empty);
    // Declared last of the three locals, so it is destroyed before the plug-in and the application
    // it uses.
    QvelPerformanceDocument document(&empty);
    ASSERT_TRUE(QMetaObject::invokeMethod(&document, "sltAddCustomNode"));
    ASSERT_EQ(empty.log().size(), 1);
    EXPECT_EQ(empty.log().first().message, QStringLiteral("No server configured, cannot add custom node"));
    EXPECT_EQ(empty.log().first().level, 50);
    // Initialised with the fixture's application again, since the local one dies at the end of
    // this body while the fixture's tear-down is still to come.
    plugin.initialize(&app);
}

} // namespace
