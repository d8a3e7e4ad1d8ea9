// The trend view document over the fake application interface: its form at start,
// the mode switch, removal by the Delete key, the wheel zoom over the axes and the
// list, "Reset View", "Add custom node..." without servers, and its project keys.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastring.h>

#include <memory>

#include "qvelhistoryplugin.h"
#include "qvelplotpicker.h"
#include "qveltrenditemmodel.h"
#include "qveltrendviewdocument.h"
#include <quenvale/qveltoolbox.h>

namespace {

// Drives a trend view document through its widgets, model and settings against an in-memory
// application that knows servers 1 and 2. SetUp prepares the application and the plugin, and a
// test then calls make() itself, so it can change a setting or swap the application before the
// document is built. Checks read the document's form, plot and model directly, or look at what the
// application recorded: its modified counter and its log. Members are destroyed in reverse order
// of declaration, so the document goes before the plugin and the application.
class TrendDocument : public ::testing::Test
{
protected:
    // Runs once for the suite, so the platform layer is up before the first test builds a UaNodeId
    // and stays up until the last one has ended.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("One"));
        app.addServer(2, QStringLiteral("Two"));
        plugin.initialize(&app);
    }
    void make()
    {
        document.reset(new QvelTrendViewDocument);
        document->resize(900, 900);
        document->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(document.get()));
        model = document->trendItemModel();
    }
    const QvelHistoryWidgetForm& ui() { return document->form(); }
    QwtPlot* plot() { return ui().pPlot; }
    // Sends one wheel event to the centre of target. sendEvent delivers it directly, wherever the
    // real pointer is, and returns after it was handled, so callers can check the result on the
    // next line. delta is the vertical angle, 120 being one notch.
    void wheel(QWidget* target, int delta)
    {
        const QPoint at(target->width() / 2, target->height() / 2);
        QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
    }
    static double width(const QwtScaleDiv& division) { return division.upperBound() - division.lowerBound(); }

    qvtest::FakeApplication app;
    QvelHistoryPlugin plugin;
    std::unique_ptr<QvelTrendViewDocument> document;
    // Owned by the document and set by make(); null until then.
    QvelTrendItemModel* model = nullptr;
};

TEST_F(TrendDocument, ANewDocumentShowsTodaysWorkingHoursInSingleMode)
{
    make();
    EXPECT_EQ(document->objectName(), QStringLiteral("HistoryWidget"));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(ui().dateTimeStart->dateTime(), QDateTime(today, QTime(8, 0)));
    EXPECT_EQ(ui().dateTimeEnd->dateTime(), QDateTime(today, QTime(20, 0)));
    EXPECT_EQ(ui().dateTimeStart->displayFormat(), QStringLiteral("dd.MM.yy HH:mm:ss.zzz"));
    EXPECT_TRUE(ui().rbtnSingle->isChecked());
    EXPECT_EQ(ui().timeTimespan->time(), QTime(0, 1, 0));
    EXPECT_EQ(ui().timeUpdateInterval->time(), QTime(0, 0, 1));
    EXPECT_TRUE(ui().checkBox_CatchValues->isChecked());
    EXPECT_TRUE(document->picker()->catchValues());
    EXPECT_EQ(ui().qveltoolbox->itemTexts(), QStringLiteral("Configuration|History Data"));
    EXPECT_EQ(ui().tabWidget->tabText(0), QStringLiteral("Numeric Values"));
    // Single mode enables Update and disables the cyclic button; cyclic mode swaps the two.
    EXPECT_FALSE(ui().btnCyclic->isEnabled());
    EXPECT_TRUE(ui().btnUpdate->isEnabled());
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(document->demoCurve(i)->dataSize(), 200u);
    // The toggle reaches the picker within setChecked, so no event loop has to run before the next
    // check.
    ui().checkBox_CatchValues->setChecked(false);
    EXPECT_FALSE(document->picker()->catchValues());
}

TEST_F(TrendDocument, UtcModeShowsBothEditorsInUtc)
{
    // Has to come before make(), so that the document is built with the setting in effect.
    app.settings.insert(QStringLiteral("General.ShowUTCTimestamps"), true);
    make();
    EXPECT_EQ(ui().dateTimeStart->timeSpec(), Qt::UTC);
    EXPECT_EQ(ui().dateTimeEnd->displayFormat(), QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    // Compares instants, not displayed times: the start is still 08:00 local time, which an editor
    // in UTC shows as 06:00 where local time is two hours ahead.
    EXPECT_EQ(ui().dateTimeStart->dateTime().toMSecsSinceEpoch(),
              QDateTime(QDate::currentDate(), QTime(8, 0)).toMSecsSinceEpoch());
}

TEST_F(TrendDocument, LeavingCyclicModeStopsTheCyclicButton)
{
    make();
    ui().rbtnCyclic->setChecked(true);
    EXPECT_TRUE(ui().btnCyclic->isEnabled());
    EXPECT_FALSE(ui().btnUpdate->isEnabled());
    // Checked first, so that leaving cyclic mode has something to switch off.
    ui().btnCyclic->setChecked(true);
    // Taken after the switch to cyclic mode, so the final check counts just what returning to
    // single mode adds.
    const int modified = app.projectModified;
    ui().rbtnSingle->setChecked(true);
    EXPECT_FALSE(ui().btnCyclic->isChecked());
    EXPECT_FALSE(ui().btnCyclic->isEnabled());
    EXPECT_GT(app.projectModified, modified);
}

TEST_F(TrendDocument, DeleteRemovesTheSelectedItemWithItsCurveAndTab)
{
    make();
    model->addRestoredItem(1, QStringLiteral("a"), UaNodeId(1, 2), QStringLiteral("red"), false);
    model->addRestoredItem(1, QStringLiteral("b"), UaNodeId(2, 2), QStringLiteral("blue"), false);
    auto* curve = new QwtPlotCurve;
    curve->attach(plot());
    // The QPointer turns null when the view is destroyed. That tells deletion from mere removal of
    // the tab, which would leave the page alive.
    QPointer<QTreeView> table = new QTreeView;
    ui().tabWidget->addTab(table, QStringLiteral("b"));
    // Curve and table are stored at column 0, while the selection below uses column 1: the removal
    // has to work on the row, not on the selected cell.
    model->setData(model->index(1, 0), QVariant::fromValue(curve), QvelTrendItemModel::CurveRole);
    model->setData(model->index(1, 0), QVariant::fromValue(table.data()), QvelTrendItemModel::ValueViewRole);

    // Nothing selected: nothing goes.
    QTest::keyClick(ui().tvTrends, Qt::Key_Delete);
    EXPECT_EQ(model->rowCount(), 2);
    ui().tvTrends->setCurrentIndex(model->index(1, 1));
    QTest::keyClick(ui().tvTrends, Qt::Key_Delete);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->item(0)->displayName, QStringLiteral("a"));
    // Looks for the pointer value without dereferencing it, so the check holds even if the curve
    // has been deleted.
    EXPECT_FALSE(plot()->itemList().contains(curve));
    EXPECT_TRUE(table.isNull());
    EXPECT_EQ(ui().tabWidget->count(), 1);
    // An absolute count: building the document, adding restored items, storing the curve and
    // table, and pressing Delete without a selection must all leave it alone. The one removal
    // accounts for the 1.
    EXPECT_EQ(app.projectModified, 1);
}

TEST_F(TrendDocument, AWheelNotchOverAnAxisZoomsThatAxisByTenPercent)
{
    make();
    // Copies, not references, so they keep the ranges from before the zoom.
    const QwtScaleDiv x = plot()->axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv y = plot()->axisScaleDiv(QwtPlot::yLeft);
    wheel(plot()->axisWidget(QwtPlot::xBottom), 120);
    // Times are some 1.7e12 ms: their doubles hold about a ten-thousandth of a millisecond.
    const double rounding = 1e-3;
    // A positive notch widens the range: a span of 12 hours would become 13.2 hours, 36 minutes
    // more at either end, since the centre checked next stays put.
    EXPECT_NEAR(width(plot()->axisScaleDiv(QwtPlot::xBottom)), width(x) * 1.1, rounding);
    EXPECT_NEAR(plot()->axisScaleDiv(QwtPlot::xBottom).lowerBound() + width(plot()->axisScaleDiv(QwtPlot::xBottom)) / 2,
                x.lowerBound() + width(x) / 2, rounding);
    EXPECT_DOUBLE_EQ(width(plot()->axisScaleDiv(QwtPlot::yLeft)), width(y));

    // Over the list the value axis narrows, and the list does not scroll.
    wheel(ui().tvTrends->viewport(), -120);
    // A negative notch multiplies by 0.9 rather than dividing by 1.1, so one notch each way leaves
    // 0.99 of the first width.
    EXPECT_NEAR(width(plot()->axisScaleDiv(QwtPlot::yLeft)), width(y) * 0.9, 1e-9);
    EXPECT_FALSE(plot()->axisAutoScale(QwtPlot::yLeft));

    ui().btnResetView->click();
    EXPECT_TRUE(plot()->axisAutoScale(QwtPlot::xBottom));
    EXPECT_TRUE(plot()->axisAutoScale(QwtPlot::yLeft));
    // The curves have not changed, so autoscaling arrives at the first width again.
    EXPECT_DOUBLE_EQ(width(plot()->axisScaleDiv(QwtPlot::yLeft)), width(y));
}

TEST_F(TrendDocument, RightClickOffersRemovalOverARowOnly)
{
    make();
    EXPECT_EQ(ui().tvTrends->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_TRUE(document->contextMenu()->actions().contains(document->addNodeAction()));
    EXPECT_TRUE(document->contextMenu()->actions().contains(document->removeAction()));
    model->addRestoredItem(1, QStringLiteral("a"), UaNodeId(1, 2), QStringLiteral("red"), false);
    // What the menu offers when it opens, closed again at once.
    const auto offered = [this](const QPoint& at) {
        QStringList texts;
        // Queued before the signal is emitted, because the open menu blocks the emit in its own
        // event loop. The timer fires inside that loop, reads the menu and closes it, which lets
        // the emit return.
        QTimer::singleShot(0, document.get(), [&texts] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            for (QAction* action : popup->actions()) {
                // Both actions belong to the menu permanently, as checked above, so what it offers
                // is told by their visibility.
                if (action->isVisible())
                    texts.append(action->text());
            }
            popup->close();
        });
        emit ui().tvTrends->customContextMenuRequested(at);
        return texts;
    };
    const QRect row = ui().tvTrends->visualRect(model->index(0, 1));
    EXPECT_EQ(offered(row.center()), QStringList({"Remove Trend Item", "Add custom node..."}));
    // Two pixels above the bottom of the viewport, well below the single row, so no item lies
    // under the point.
    const QPoint below(row.center().x(), ui().tvTrends->viewport()->height() - 2);
    EXPECT_EQ(offered(below), QStringList({"Add custom node..."}));
    // The menu's removal takes the selected row, as Delete does.
    ui().tvTrends->setCurrentIndex(model->index(0, 1));
    document->removeAction()->trigger();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(TrendDocument, AddCustomNodeWithoutServersWarns)
{
    qvtest::FakeApplication empty;
    // Initializing again points the plugin to an application without servers; the document made
    // next reports to that one's log.
    plugin.initialize(&empty);
    make();
    document->addNodeAction()->trigger();
    ASSERT_EQ(empty.log().size(), 1);
    EXPECT_EQ(empty.log()[0].message, QStringLiteral("No server configured, cannot add custom node"));
    EXPECT_EQ(empty.log()[0].level, 50);
    EXPECT_EQ(empty.log()[0].serverId, -1);
}

TEST_F(TrendDocument, ProjectKeysRoundTripInRowOrderWithoutMarkingModified)
{
    QTemporaryDir dir;
    // dir is declared first and so outlives settings, which may still write its file when
    // destroyed.
    QSettings settings(dir.filePath(QStringLiteral("project.ini")), QSettings::IniFormat);
    make();
    // Twelve items of two servers, rows interleaved.
    for (int i = 0; i < 12; ++i)
        model->addRestoredItem(i % 3 ? 1 : 2, QStringLiteral("n%1").arg(i), UaNodeId(OpcUa_UInt32(100 + i), 2),
                               i == 4 ? QStringLiteral("navy") : QStringLiteral("red"), i == 7);
    ui().rbtnCyclic->setChecked(true);
    ui().timeTimespan->setTime(QTime(0, 5, 0));
    settings.beginGroup(QStringLiteral("Doc"));
    document->saveSettings(&settings);
    settings.endGroup();
    // The key holds the server id and then the row in the whole list, not a count per server: row
    // 9 is the fourth item of server 2, and its node id is 100 + 9.
    EXPECT_EQ(settings.value(QStringLiteral("Doc/Items/2/9/NodeId")).toString(), QStringLiteral("ns=2;i=109"));

    app.settings.insert(QStringLiteral("General.ShowUTCTimestamps"), true);
    std::unique_ptr<QvelTrendViewDocument> restored(new QvelTrendViewDocument);
    // Read after the second document is constructed, so the comparison covers the restore alone.
    const int modified = app.projectModified;
    ServerIdMap map;
    // Maps the server ids in the saved project to those in use now: items saved under 1 come back
    // under 11, those under 2 under 12.
    map.insert(1, 11);
    map.insert(2, 12);
    settings.beginGroup(QStringLiteral("Doc"));
    restored->restoreSettings(&settings, map);
    settings.endGroup();
    EXPECT_EQ(app.projectModified, modified);
    QvelTrendItemModel* back = restored->trendItemModel();
    ASSERT_EQ(back->rowCount(), 12);
    for (int i = 0; i < 12; ++i) {
        // Rows 10 and 11 matter here: as text their keys sort before "2", so restoring in text
        // order would put them in the wrong place.
        EXPECT_EQ(back->item(i)->displayName, QStringLiteral("n%1").arg(i));
        EXPECT_EQ(back->item(i)->serverId, i % 3 ? 11 : 12);
        EXPECT_EQ(back->item(i)->nodeId, UaNodeId(OpcUa_UInt32(100 + i), 2));
        EXPECT_EQ(back->item(i)->stepped, i == 7);
    }
    EXPECT_EQ(back->item(4)->colorName, QStringLiteral("navy"));
    EXPECT_TRUE(restored->form().rbtnCyclic->isChecked());
    EXPECT_EQ(restored->form().timeTimespan->time(), QTime(0, 5, 0));
    // Shown converted to UTC, the same instant.
    EXPECT_EQ(restored->form().dateTimeStart->timeSpec(), Qt::UTC);
    // The first document was built before the UTC setting and supplies the expected instant.
    EXPECT_EQ(restored->form().dateTimeStart->dateTime().toMSecsSinceEpoch(),
              ui().dateTimeStart->dateTime().toMSecsSinceEpoch());

    // A server the map does not know: its items are skipped with a warning.
    std::unique_ptr<QvelTrendViewDocument> partial(new QvelTrendViewDocument);
    map.remove(2);
    settings.beginGroup(QStringLiteral("Doc"));
    partial->restoreSettings(&settings, map);
    settings.endGroup();
    // Twelve items less the four of server 2; the rest still load through the remaining entry for
    // server 1.
    EXPECT_EQ(partial->trendItemModel()->rowCount(), 8);
    EXPECT_EQ(app.log().last().level, 50);
    // The warning has to name the server by its saved id, as the map has no new one for it.
    EXPECT_TRUE(app.log().last().message.contains(QStringLiteral("2"))) << app.log().last().message.toStdString();
}

} // namespace
