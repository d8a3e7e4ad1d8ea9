// The history plug-in's parts over the fake application interface: its keys and
// document types, the trend plot with its time labels and tracker, the value
// table and the trend item model with the view that owns the items' curves and
// tables. Run with LANG=C.UTF-8 and a fixed TZ.
#include <QAbstractItemModelTester>
#include <QItemDelegate>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>
#include <qvtest/waitfor.h>
#include <qvtest/fakeapplication.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uavariant.h>

#include <memory>
#include <ostream>

#include "qvelcolorlisteditor.h"
#include "qvelhistoryplugin.h"
#include "qvelnonnumericmodel.h"
#include "qvelplotpicker.h"
#include "qveltimescaledraw.h"
#include "qveltrenditemmodel.h"
#include "qveltrendviewdocument.h"
#include "qveltrendplot.h"

// Readable failures.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The fake application knows two servers by id and name but has no session for them, so what is
// tested here works on values made up in the tests. initialize() ties the plug-in to that
// application before any model or document is created.
class HistoryParts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Server One"));
        app.addServer(2, QStringLiteral("Server Two"));
        plugin.initialize(&app);
    }

    // Declared before the plug-in that is handed its address, so it is destroyed after it.
    qvtest::FakeApplication app;
    QvelHistoryPlugin plugin;
};

// ---- plug-in ----

TEST_F(HistoryParts, KeysHaveTheirDefaultsAndAUserValueSurvives)
{
    qvtest::FakeApplication fresh;
    // One key is set beforehand here and none in the fixture's application, so both cases show:
    // 500 stays as it is, and the empty one is filled with 10000.
    fresh.settings.insert(QStringLiteral("HistoryPlugin.NumValuesPerNode"), 500);
    QvelHistoryPlugin other;
    other.initialize(&fresh);
    EXPECT_EQ(fresh.settings.value(QStringLiteral("HistoryPlugin.ReadModified")), QVariant(false));
    EXPECT_EQ(fresh.settings.value(QStringLiteral("HistoryPlugin.ReturnBounds")), QVariant(true));
    EXPECT_EQ(fresh.settings.value(QStringLiteral("HistoryPlugin.NumValuesPerNode")), QVariant(500));
    EXPECT_EQ(fresh.settings.value(QStringLiteral("HistoryPlugin.MaxHistoryNextCalls")), QVariant(1000));
    EXPECT_EQ(fresh.settings.value(QStringLiteral("HistoryPlugin.RequestServerTimestamp")), QVariant(true));
    // The first start: every key with its default.
    EXPECT_EQ(app.settings.value(QStringLiteral("HistoryPlugin.NumValuesPerNode")), QVariant(10000));
    EXPECT_EQ(app.settings.value(QStringLiteral("HistoryPlugin.ReturnBounds")), QVariant(true));
    // The plug-in that was initialized last is the current instance.
    EXPECT_EQ(QvelHistoryPlugin::instance(), &other);
    // Makes the fixture's plug-in the instance again before the local one is destroyed at the end
    // of this test.
    plugin.initialize(&app);
}

// Turns every text into another language.
class Shouting : public QTranslator
{
public:
    // No translation file is loaded, so the base class would report this translator as empty.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        // A document type passed through translation would become "HISTORY TREND VIEW" and no
        // longer match the id that createDocument is asked for.
        return QString::fromLatin1(source).toUpper();
    }
};

TEST_F(HistoryParts, DocumentTypesAreIdsAlsoUnderATranslation)
{
    EXPECT_EQ(plugin.documentTypes(), QStringList(QStringLiteral("History Trend View")));
    EXPECT_EQ(plugin.name(), QStringLiteral("History Plugin"));
    // createDocument knows this type although documentTypes() does not list it. The widget is a
    // plain button.
    std::unique_ptr<QWidget> button(plugin.createDocument(QStringLiteral("History Table View")));
    auto* push = qobject_cast<QPushButton*>(button.get());
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->text(), QStringLiteral("Not yet implemented"));
    // An unknown type gives a null pointer and an empty description.
    EXPECT_EQ(plugin.createDocument(QStringLiteral("Event View")), nullptr);
    EXPECT_TRUE(plugin.documentDescription(QStringLiteral("Event View")).isEmpty());

    Shouting translator;
    QCoreApplication::installTranslator(&translator);
    std::unique_ptr<QWidget> first(plugin.createDocument(QStringLiteral("History Trend View")));
    std::unique_ptr<QWidget> second(plugin.createDocument(QStringLiteral("History Trend View")));
    const QString description = plugin.documentDescription(QStringLiteral("History Trend View"));
    // Taken out before the checks, so it covers just the two creations and the description above.
    QCoreApplication::removeTranslator(&translator);
    ASSERT_NE(qobject_cast<QvelTrendViewDocument*>(first.get()), nullptr);
    EXPECT_NE(first.get(), second.get());
    // The description is translated while the type's id is not, which shows that the translator
    // was at work during the calls.
    EXPECT_TRUE(description.startsWith(QStringLiteral("THIS DOCUMENT TYPE")));
}

TEST_F(HistoryParts, EventsReachLiveDocumentsOnly)
{
    auto* first = static_cast<QvelTrendViewDocument*>(plugin.createDocument(QStringLiteral("History Trend View")));
    std::unique_ptr<QWidget> second(plugin.createDocument(QStringLiteral("History Trend View")));
    auto* view = static_cast<QvelTrendViewDocument*>(second.get());
    view->trendItemModel()->addRestoredItem(1, QStringLiteral("a"), UaNodeId(7, 2), QStringLiteral("red"), false);
    // Deleted by hand, without telling the plug-in. The two events below are sent to its remaining
    // documents and must not reach this one.
    delete first;
    QSignalSpy changed(view->trendItemModel(), &QAbstractItemModel::dataChanged);
    plugin.serverStatusChanged(1, QvelConnectionStatus::ConnectionInterrupted, NamespaceMap());
    // One signal for the one item of server 1; the interrupted connection is kept in the item as
    // 4.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(view->trendItemModel()->item(0)->connectionStatus, 4);
    plugin.serverRemoved(1);
    EXPECT_EQ(view->trendItemModel()->rowCount(), 0);
}

TEST_F(HistoryParts, LogGoesThroughTheApplicationWithItsSource)
{
    // A static call: it finds the application through the current plug-in instance, so a plug-in
    // has to be initialized first.
    QvelHistoryPlugin::log(50, QStringLiteral("text"), 2, QStringLiteral("History Plugin"));
    ASSERT_EQ(app.log().size(), 1);
    EXPECT_EQ(app.log()[0].level, 50);
    EXPECT_EQ(app.log()[0].serverId, 2);
    EXPECT_EQ(app.log()[0].source, QStringLiteral("History Plugin"));
}

// ---- plot ----

class TrendPlot : public HistoryParts
{
protected:
    void SetUp() override
    {
        HistoryParts::SetUp();
        view.reset(new QvelTrendViewDocument(nullptr));
        view->resize(900, 800);
        view->show();
        // Mapping values to pixels needs the final canvas size, hence the wait for the window and
        // the replot after it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->form().pPlot->replot();
        // Belongs to the view; the fixture only keeps the pointer.
        picker = view->picker();
    }
    QWidget* canvas() { return view->form().pPlot->canvas(); }
    QPoint pixel(double x, double y)
    {
        // The cut to int can put the point almost a pixel beside the sample, so the tests hover
        // near a sample and do not count on hitting it exactly.
        return QPoint(int(view->form().pPlot->transform(QwtPlot::xBottom, x)),
                      int(view->form().pPlot->transform(QwtPlot::yLeft, y)));
    }
    QString hover(const QPoint& at)
    {
        // QTest serves events while it moves the mouse: a wait of the test's own.
        ++qvtest::testWaits();
        QTest::mouseMove(canvas(), at);
        --qvtest::testWaits();
        // Asked of the picker directly, for the same point the mouse was moved to, instead of
        // being read off the screen.
        return picker->trackerText(at).text();
    }

    std::unique_ptr<QvelTrendViewDocument> view;
    QvelPlotPicker* picker = nullptr;
};

TEST_F(TrendPlot, ThreeDemoCurvesOf200Samples)
{
    // The three arrays go by the same index, so curve 1 is expected as "Value1" in red, and so on.
    const QwtPlotCurve* curves[] = {view->demoCurve(1), view->demoCurve(2), view->demoCurve(3)};
    const char* titles[] = {"Value1", "Value2", "Value3"};
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(curves[i], nullptr);
        EXPECT_EQ(curves[i]->dataSize(), 200u);
        EXPECT_EQ(curves[i]->title().text(), QLatin1String(titles[i]));
        EXPECT_EQ(curves[i]->pen().color(), colors[i]);
        EXPECT_EQ(curves[i]->plot(), view->form().pPlot);
        ASSERT_NE(curves[i]->symbol(), nullptr);
        EXPECT_EQ(curves[i]->symbol()->style(), QwtSymbol::Ellipse);
    }
    // 200 samples have 199 gaps, so this span means an average step of 1.
    EXPECT_NEAR(view->demoCurve(1)->sample(199).x() - view->demoCurve(1)->sample(0).x(), 199.0, 1e-6);
    EXPECT_DOUBLE_EQ(view->demoCurve(2)->sample(10).y(), 2 * view->demoCurve(1)->sample(10).y());
    // The plot rendered: the canvas is not one flat colour.
    const QImage image = canvas()->grab().toImage();
    // Both loops stop at the first pure red pixel, which can come only from something drawn in the
    // first curve's colour.
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x)
            red = image.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
}

TEST_F(TrendPlot, HoveringBesideARedSampleCatchesIt)
{
    const QPointF sample = view->demoCurve(1)->sample(100);
    QSignalSpy marker(view.get(), &QvelTrendViewDocument::sigMarkerChanged);
    // Above the sample, away from the other curves there.
    QPoint at = pixel(sample.x(), sample.y());
    // Pixel y grows downwards, so -2 is above the sample.
    const QString html = hover(at + QPoint(0, -2));
    EXPECT_TRUE(html.contains(QStringLiteral("ff0000"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Value1"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QString::number(sample.y(), 'g', 6))) << html.toStdString();
    // The expected text is built with the picker's own format, so the check holds whatever the
    // locale makes of it.
    EXPECT_TRUE(html.contains(qvelTrendTimeText(sample.x(), false, picker->timeFormat()))) << html.toStdString();
    // The marker sits on the sample itself and not at the mouse position.
    EXPECT_EQ(picker->marker()->value(), sample);
    EXPECT_TRUE(picker->marker()->isVisible());
    EXPECT_EQ(marker.count(), 1);
    // The same sample again moves nothing.
    hover(at + QPoint(0, -1));
    // Still the one signal from before: sigMarkerChanged follows a change of the caught sample,
    // not a mouse move.
    EXPECT_EQ(marker.count(), 1);
}

TEST_F(TrendPlot, OfTwoCurvesAtEqualDistanceTheEarlierIsCaught)
{
    // Deleting a curve also detaches it from the plot, which leaves the two curves below as the
    // only candidates.
    delete view->demoCurve(1);
    delete view->demoCurve(2);
    delete view->demoCurve(3);
    // Both curves get the very same points, so their distances to the mouse are exactly equal and
    // the order of attaching decides.
    const QVector<QPointF> samples{{1000.0, 1.0}, {2000.0, 2.0}};
    auto* first = new QwtPlotCurve(QStringLiteral("First"));
    first->setPen(QPen(QColor(0x12, 0x34, 0x56)));
    first->setSamples(samples);
    first->attach(view->form().pPlot);
    auto* second = new QwtPlotCurve(QStringLiteral("Second"));
    second->setSamples(samples);
    second->attach(view->form().pPlot);
    // The axes have to take in the new samples before pixel() maps through them.
    view->form().pPlot->replot();
    const QString html = hover(pixel(1000.0, 1.0) + QPoint(1, 1));
    EXPECT_TRUE(html.contains(QStringLiteral("First"))) << html.toStdString();
    // The text carries the colour of the caught curve's pen: 0x12, 0x34, 0x56 becomes #123456.
    EXPECT_TRUE(html.contains(QStringLiteral("#123456"))) << html.toStdString();
}

TEST_F(TrendPlot, WithCatchingOffTheMarkerHidesAndTheTextShowsTheMappedPosition)
{
    // Brings the marker up first, so that finding it hidden below means that it was switched off.
    hover(pixel(view->demoCurve(1)->sample(5).x(), 1.0));
    ASSERT_TRUE(picker->marker()->isVisible());
    picker->setCatchValues(false);
    const QPoint at(40, 30);
    const QString html = hover(at);
    EXPECT_FALSE(picker->marker()->isVisible());
    // With catching off the text shows the axis values under the mouse, so the pixel is mapped
    // back through both scales.
    const double x = view->form().pPlot->invTransform(QwtPlot::xBottom, at.x());
    const double y = view->form().pPlot->invTransform(QwtPlot::yLeft, at.y());
    EXPECT_TRUE(html.contains(qvelTrendTimeText(x, false, picker->timeFormat()))) << html.toStdString();
    EXPECT_TRUE(html.contains(QString::number(y, 'g', 6))) << html.toStdString();
    // A pixel x read as milliseconds would show the first second of 1970.
    EXPECT_FALSE(html.contains(QStringLiteral("1970"))) << html.toStdString();
    picker->setCatchValues(true);
    hover(at);
    EXPECT_TRUE(picker->marker()->isVisible());
}

TEST_F(TrendPlot, NoCurveCatchesTheEpochInBlack)
{
    delete view->demoCurve(1);
    delete view->demoCurve(2);
    delete view->demoCurve(3);
    // With nothing to catch, the picker falls back to the point (0, 0) and to black.
    const QString html = hover(QPoint(10, 10));
    EXPECT_TRUE(html.contains(QStringLiteral("#000000"))) << html.toStdString();
    EXPECT_EQ(picker->marker()->value(), QPointF(0, 0));
}

// One time in milliseconds since the epoch and the UTC text expected for it. The name becomes part
// of the test's name, so it may hold only letters, digits and underscores.
struct TimeCase
{
    const char* name;
    double msecs;
    const char* utc;
};

// Times before the epoch are raised to it and times too large to show are lowered to the end of
// year 9999. Milliseconds are cut, not rounded: one day and 1999 ms gives 00:00:01.
const TimeCase kTimes[] = {
    {"epoch", 0.0, "1970-01-01T00:00:00Z"},
    {"negative_is_epoch", -5000.0, "1970-01-01T00:00:00Z"},
    {"millis_dropped", 86400000.0 + 1999.0, "1970-01-02T00:00:01Z"},
    {"far_future_clamped", 1e300, "9999-12-31T23:59:59Z"},
};

class TimeText : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(TimeText, UtcIsoText)
{
    // The format argument is left empty, as the UTC text has a fixed ISO form.
    EXPECT_EQ(qvelTrendTimeText(GetParam().msecs, true, QString()), QLatin1String(GetParam().utc));
}
// The generator builds names such as Plot/TimeText.UtcIsoText/epoch, so a failure names its case
// and not just an index.
INSTANTIATE_TEST_SUITE_P(Plot, TimeText, ::testing::ValuesIn(kTimes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryParts, TimeLabelsInUtcAndLocalForms)
{
    // The key is set before each scale draw is constructed, once for either form.
    app.settings.insert(QStringLiteral("General.ShowUTCTimestamps"), true);
    QvelTimeScaleDraw utc;
    EXPECT_EQ(utc.label(0).text(), QStringLiteral("1970-01-01T00:00:00Z"));
    app.settings.insert(QStringLiteral("General.ShowUTCTimestamps"), false);
    QvelTimeScaleDraw local;
    EXPECT_TRUE(local.timeFormat().contains(QStringLiteral(":mm:ss.zzz"))) << local.timeFormat().toStdString();
    // The local format has a line break in it, so a label takes more than one line.
    EXPECT_TRUE(local.timeFormat().contains(QLatin1Char('\n')));
    // 1.5 s after the epoch, in the fixed zone of the test.
    const QString label = local.label(1500.0).text();
    EXPECT_TRUE(label.contains(QStringLiteral(":01.500"))) << label.toStdString();
    // Seconds and milliseconds go in after the minutes and before the AM/PM mark. A format that
    // already has seconds gets only the milliseconds.
    EXPECT_EQ(qvelWithMilliseconds(QStringLiteral("h:mm AP")), QStringLiteral("h:mm:ss.zzz AP"));
    EXPECT_EQ(qvelWithMilliseconds(QStringLiteral("HH:mm:ss")), QStringLiteral("HH:mm:ss.zzz"));
}

// ---- value table ----

UaDataValue dataValue(double v, OpcUa_StatusCode status, OpcUa_Int64 sourceTicks, OpcUa_Int64 serverTicks)
{
    // The two times are ticks, and a count of 0 stands for a timestamp that was not sent.
    UaVariant value;
    value.setDouble(v);
    return UaDataValue(value, status, UaDateTime(sourceTicks), UaDateTime(serverTicks));
}

// 2024-03-01T12:00:00.250Z in ticks since 1601.
const OpcUa_Int64 kMarch = 133537680002500000LL;

TEST_F(HistoryParts, ValueTableRowsColoursAndTimestamps)
{
    // Two blocks of values, as a read in several calls would bring them: one good and one
    // uncertain in the first, one bad in the second. The uncertain one has no server timestamp.
    UaDataValues first;
    first.create(2);
    dataValue(1.5, OpcUa_Good, kMarch, kMarch).copyTo(&first[0]);
    dataValue(2.5, OpcUa_UncertainLastUsableValue, kMarch, 0).copyTo(&first[1]);
    UaDataValues second;
    second.create(1);
    dataValue(0, OpcUa_BadNoData, kMarch, kMarch).copyTo(&second[0]);

    QvelNonNumericModel model;
    // Checks the model's indexes and signals at each change and, in this mode, aborts the program
    // at the first broken rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The blocks are shown as one list: rows 0 and 1 come from the first, row 2 from the second.
    // Both are declared before the model and so outlive it.
    model.setValues({&first, &second});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Status"));
    EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("Good (0x00000000)"));
    EXPECT_FALSE(model.index(0, 3).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("1.5"));
    // The status colours the whole row, not just the status column. A good value has no colour of
    // its own and is left to the view.
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(model.index(1, column).data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("orange")));
        EXPECT_EQ(model.index(2, column).data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("red")));
    }
    EXPECT_TRUE(model.index(2, 3).data().toString().startsWith(QStringLiteral("BadNoData (0x809b0000)")))
        << model.index(2, 3).data().toString().toStdString();
    // The fake converts to UTC; the format is the table's local one.
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("2024-03-01 12:00:00.250"));
    EXPECT_FALSE(model.index(0, 0).flags() & Qt::ItemIsEditable);

    // Fewer values: no old rows stay.
    model.setValues({&second});
    // From three rows down to one: the new values replace the old ones and are not appended.
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("0"));
    model.setValues({&first});
    // A missing server timestamp is an empty cell and not a date in 1601.
    EXPECT_EQ(model.index(1, 1).data().toString(), QString());

    // Set before the second model is constructed. Its text is the ISO form with milliseconds,
    // which the plot's UTC labels leave out.
    app.settings.insert(QStringLiteral("General.ShowUTCTimestamps"), true);
    QvelNonNumericModel utc;
    utc.setValues({&first});
    EXPECT_EQ(utc.index(0, 1).data().toString(), QStringLiteral("2024-03-01T12:00:00.250Z"));
    // No server timestamp sent: empty, in both forms.
    EXPECT_EQ(utc.index(1, 1).data().toString(), QString());
}

// ---- trend items ----

class TrendItems : public HistoryParts
{
protected:
    void SetUp() override
    {
        HistoryParts::SetUp();
        view.reset(new QvelTrendViewDocument(nullptr));
        model = view->trendItemModel();
        tester.reset(new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    // Gives row its curve on the plot and its table in a tab, as a read does.
    void giveViews(int row, QPointer<QTreeView>& table, QwtPlotCurve*& curve)
    {
        // The plot owns the attached curve and the tab widget owns the table; the model is given
        // the bare pointers through its two roles. The QPointer turns null when the table is
        // deleted. A curve is no QObject, so its removal is checked with onPlot().
        curve = new QwtPlotCurve(QStringLiteral("c%1").arg(row));
        curve->attach(view->form().pPlot);
        table = new QTreeView;
        view->form().tabWidget->addTab(table, QStringLiteral("t%1").arg(row));
        const QModelIndex index = model->index(row, 0);
        model->setData(index, QVariant::fromValue(curve), QvelTrendItemModel::CurveRole);
        model->setData(index, QVariant::fromValue(table.data()), QvelTrendItemModel::ValueViewRole);
    }
    // Compares addresses without looking into the curve, so it may be asked about a curve that has
    // already been deleted.
    bool onPlot(QwtPlotCurve* curve) { return view->form().pPlot->itemList().contains(curve); }

    std::unique_ptr<QvelTrendViewDocument> view;
    QvelTrendItemModel* model = nullptr;
    // Declared last and so destroyed first, before the view that owns the model it watches.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(TrendItems, ColumnsRolesAndFlags)
{
    model->addRestoredItem(1, QStringLiteral("Temp"), UaNodeId(UaString("Demo.History"), 3), QStringLiteral("blue"),
                           true);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Server One"));
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("Temp"));
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("NS3|String|Demo.History"));
    EXPECT_EQ(model->index(0, 3).data().toString(), QStringLiteral("blue"));
    EXPECT_EQ(model->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_TRUE(model->item(0)->stepped);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Node Id"));
    EXPECT_TRUE(model->flags(model->index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(model->mimeTypes(), QStringList(QStringLiteral("application/UaNodeInformation")));
    // No curve has been set yet, but the variant must still name the exact pointer type, or code
    // that unpacks it by type would get nothing.
    EXPECT_EQ(model->data(model->index(0, 2), QvelTrendItemModel::CurveRole).typeName(),
              QByteArray("QwtPlotCurve*"));
    EXPECT_EQ(model->data(model->index(0, 2), QvelTrendItemModel::ValueViewRole).typeName(), QByteArray("QTreeView*"));
    EXPECT_EQ(model->item(1), nullptr);
    // A restored duplicate is dropped.
    model->addRestoredItem(1, QStringLiteral("again"), UaNodeId(UaString("Demo.History"), 3),
                           QStringLiteral("red"), false);
    // Server and node id make the duplicate; the new name and colour do not save it, and the first
    // item stays.
    EXPECT_EQ(model->rowCount(), 1);
}

// The same node id is added for two servers, which is no duplicate. Status 0 greys a row, 4 turns
// it red and 2 gives it back to the view's default colour.
TEST_F(TrendItems, ConnectionStateColoursTheFirstThreeColumns)
{
    model->addRestoredItem(1, QStringLiteral("a"), UaNodeId(1, 2), QStringLiteral("green"), false);
    model->addRestoredItem(2, QStringLiteral("b"), UaNodeId(1, 2), QStringLiteral("green"), false);
    model->serverStatusChanged(1, 0, NamespaceMap());
    const QColor grey = model->index(0, 1).data(Qt::ForegroundRole).value<QColor>();
    EXPECT_LT(grey.alpha(), 255);
    // The colour column keeps showing the item's own colour whatever the connection does.
    EXPECT_EQ(model->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("green")));
    EXPECT_FALSE(model->index(1, 1).data(Qt::ForegroundRole).isValid());
    model->serverStatusChanged(1, 4, NamespaceMap());
    EXPECT_EQ(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    model->serverStatusChanged(1, 2, NamespaceMap());
    EXPECT_FALSE(model->index(0, 2).data(Qt::ForegroundRole).isValid());
}

TEST_F(TrendItems, NamespaceMapMovesOrRemovesItemsWithTheirCurvesAndTabs)
{
    model->addRestoredItem(1, QStringLiteral("moves"), UaNodeId(5, 3), QStringLiteral("blue"), false);
    model->addRestoredItem(1, QStringLiteral("goes"), UaNodeId(6, 2), QStringLiteral("cyan"), false);
    model->addRestoredItem(2, QStringLiteral("other"), UaNodeId(7, 2), QStringLiteral("red"), false);
    QPointer<QTreeView> table;
    QwtPlotCurve* curve = nullptr;
    // Row 1 is the item that will have to go, so it is the one given a curve and a table.
    giveViews(1, table, curve);
    const int tabs = view->form().tabWidget->count();

    // Maps old namespace indexes to new ones. The item in namespace 3 moves to 4. Namespace 2 has
    // no entry, so that item is removed. The item of server 2 also has index 2 but stays, since
    // the map is for server 1.
    NamespaceMap map;
    map.insert(0, 0);
    map.insert(3, 4);
    model->serverStatusChanged(1, 2, map);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->item(0)->nodeId.namespaceIndex(), 4);
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("NS4|Numeric|5"));
    EXPECT_EQ(model->item(1)->displayName, QStringLiteral("other"));
    EXPECT_FALSE(onPlot(curve));
    EXPECT_TRUE(table.isNull());
    EXPECT_EQ(view->form().tabWidget->count(), tabs - 1);
}

TEST_F(TrendItems, ServerRemovalTakesCurvesAndTabsAlong)
{
    model->addRestoredItem(1, QStringLiteral("a"), UaNodeId(5, 3), QStringLiteral("blue"), false);
    model->addRestoredItem(2, QStringLiteral("b"), UaNodeId(5, 3), QStringLiteral("cyan"), false);
    model->addRestoredItem(1, QStringLiteral("c"), UaNodeId(6, 3), QStringLiteral("red"), false);
    QPointer<QTreeView> tableA, tableC;
    QwtPlotCurve* curveA = nullptr;
    QwtPlotCurve* curveC = nullptr;
    // The rows of server 1 lie on both sides of the one that stays. After row 0 has gone the old
    // row 2 is row 1, so the removal has to keep its index right.
    giveViews(0, tableA, curveA);
    giveViews(2, tableC, curveC);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    view->serverRemoved(1);
    EXPECT_EQ(removed.count(), 2); // one row at a time
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->item(0)->displayName, QStringLiteral("b"));
    EXPECT_FALSE(onPlot(curveA));
    EXPECT_FALSE(onPlot(curveC));
    EXPECT_TRUE(tableA.isNull());
    EXPECT_TRUE(tableC.isNull());
    // What is left is the tab that the view has from the start.
    EXPECT_EQ(view->form().tabWidget->count(), 1);
}

TEST_F(TrendItems, YellowFromTheColourEditorChangesColumnThreeOnly)
{
    model->addRestoredItem(1, QStringLiteral("a"), UaNodeId(5, 3), QStringLiteral("blue"), false);
    // The view's own delegate is driven by hand in the order a user's edit takes: create the
    // editor, fill it from the model, choose, write back.
    auto* delegate = qobject_cast<QItemDelegate*>(view->form().tvTrends->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QModelIndex index = model->index(0, 3);
    QStyleOptionViewItem option;
    // Created without a parent, so the test owns it.
    std::unique_ptr<QWidget> editor(delegate->createEditor(nullptr, option, index));
    auto* colors = qobject_cast<QvelColorListEditor*>(editor.get());
    ASSERT_NE(colors, nullptr);
    delegate->setEditorData(colors, index);
    EXPECT_EQ(colors->color(), QStringLiteral("blue"));
    colors->setColor(QStringLiteral("YELLOW"));
    EXPECT_EQ(colors->color(), QStringLiteral("yellow"));
    // Set up after the editor was filled, so it counts only what setModelData causes. The check on
    // both corners then proves that the change is reported for this one cell.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    delegate->setModelData(colors, model, index);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), index);
    EXPECT_EQ(changed[0][1].toModelIndex(), index);
    EXPECT_EQ(index.data().toString(), QStringLiteral("yellow"));
    EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::yellow));
    // The pool is not touched by an edit.
    EXPECT_FALSE(QvelTrendItemModel::colorsInUse().value(QStringLiteral("yellow")));
    colors->setColor(QStringLiteral("no such colour"));
    // An unknown name clears the choice; the colour chosen before does not stay.
    EXPECT_EQ(colors->currentIndex(), -1);
}

TEST_F(TrendItems, RemoveRowsChecksItsRange)
{
    model->addRestoredItem(1, QStringLiteral("a"), UaNodeId(5, 3), QStringLiteral("blue"), false);
    // With one row in the model, the first call reaches past the end, the second starts before it,
    // and the third names a parent, which a flat table does not have. Each is refused as a whole
    // and the row is still there for the valid call below.
    EXPECT_FALSE(model->removeRows(0, 2));
    EXPECT_FALSE(model->removeRows(-1, 1));
    EXPECT_FALSE(model->removeRows(0, 1, model->index(0, 0)));
    QPointer<QTreeView> table;
    QwtPlotCurve* curve = nullptr;
    giveViews(0, table, curve);
    EXPECT_TRUE(model->removeRows(0, 1));
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(onPlot(curve));
    EXPECT_TRUE(table.isNull());
}

TEST_F(TrendItems, WithoutASessionNothingIsAdded)
{
    // Without a session the attempt has ended by the time the call returns, so there is nothing to
    // wait for.
    model->addItem(1, UaNodeId(5, 3));
    EXPECT_EQ(model->rowCount(), 0);
    const auto log = app.log();
    // The cause is logged first and the refusal second.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].message, QStringLiteral("Session object invalid."));
    EXPECT_EQ(log[0].level, 30);
    EXPECT_EQ(log[1].message, QStringLiteral("Added item does not support historizing."));
    EXPECT_EQ(log[1].level, 50);
    EXPECT_EQ(log[1].source, QStringLiteral("History Plugin"));
}

} // namespace
