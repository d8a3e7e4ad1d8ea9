// One read result of 1,000,000 Doubles shown by the trend view (curve samples and
// value table), an offscreen replot of an 800x600 canvas and one tracker catch.
// Anchor: the same replot and catch after QwtPlotCurve::setSamples of prepared x
// and y arrays.
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <qvtest/fakeapplication.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>
#include <qwt_symbol.h>
#include <uabase/uadatetime.h>
#include <uabase/uaplatformsetup.h>

#include <memory>
#include <vector>

#include "qvelhistoryplugin.h"
#include "qvelplotpicker.h"
#include "qveltrenditemmodel.h"
#include "qveltrendviewdocument.h"

namespace {

const int kValues = 1000000;
// Counted in 100 ns ticks since 1601, the scale UaDateTime takes.
const OpcUa_Int64 kBase = 133485408000000000LL; // 2024-01-01T00:00:00Z

std::unique_ptr<UaDataValues> readResult()
{
    auto values = std::make_unique<UaDataValues>();
    values->create(kValues);
    for (int i = 0; i < kValues; ++i) {
        OpcUa_DataValue& value = (*values)[OpcUa_UInt32(i)];
        value.Value.Datatype = OpcUa_Types_Double;
        value.Value.Value.Double = double(i % 1000);
        // The cast comes before the multiplication because the last offset, 999999 * 10000 =
        // 9999990000 ticks, does not fit in 32 bits.
        value.SourceTimestamp = UaDateTime(kBase + OpcUa_Int64(i) * 10000).toOpcUaDateTime();
    }
    return values;
}

struct Bench
{
    Bench()
    {
        plugin.initialize(&app);
        document.reset(new QvelTrendViewDocument);
        document->form().pPlot->canvas()->resize(800, 600);
        document->trendItemModel()->addRestoredItem(1, QStringLiteral("x"), UaNodeId(1, 2), QStringLiteral("blue"),
                                                    false);
    }
    // The plot drawn into an 800x600 image: the document is not shown, so a replot
    // alone would paint nothing.
    void replotAndCatch()
    {
        QwtPlot* plot = document->form().pPlot;
        QWidget* canvas = plot->canvas();
        canvas->resize(800, 600);
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QwtPlotRenderer().render(plot, &painter, QRectF(0, 0, 800, 600));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        // The cursor and the tracker argument name the same point, the middle of the 800x600
        // canvas.
        QCursor::setPos(canvas->mapToGlobal(QPoint(400, 300)));
        benchmark::DoNotOptimize(document->picker()->trackerText(QPoint(400, 300)));
    }
    // Declaration order matters: members are destroyed in reverse, so the document goes first and
    // app outlives the plugin that was initialized with its address.
    qvtest::FakeApplication app;
    QvelHistoryPlugin plugin;
    std::unique_ptr<QvelTrendViewDocument> document;
};

void BM_ReadResultToCurveAndTable(benchmark::State& state)
{
    Bench bench;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<UaDataValues>> arrays;
        // showReadResult takes the arrays by move, so each iteration needs a fresh result; it is
        // built while the timer is paused.
        arrays.push_back(readResult());
        state.ResumeTiming();
        bench.document->showReadResult(0, std::move(arrays), false);
        bench.replotAndCatch();
    }
    state.counters["samples"] = double(bench.document->trendItemModel()->item(0)->curve->dataSize());
}
BENCHMARK(BM_ReadResultToCurveAndTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AnchorSetSamplesAndReplot(benchmark::State& state)
{
    Bench bench;
    // Drawn as the view draws an item: pen and symbol of its colour.
    auto* curve = new QwtPlotCurve;
    // Width 0 makes a cosmetic pen, one pixel wide at any scale.
    curve->setPen(QPen(Qt::blue, 0, Qt::SolidLine));
    // The curve takes ownership of the symbol, and the plot deletes attached curves with itself,
    // so nothing is deleted here.
    curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::blue), QPen(Qt::blue), QSize(5, 5)));
    curve->attach(bench.document->form().pPlot);
    QVector<double> x(kValues), y(kValues);
    for (int i = 0; i < kValues; ++i) {
        // Converts ticks to milliseconds since 1970: the first x is 17040672000000000 / 10000 =
        // 1704067200000, and each further sample adds 1.
        x[i] = double((kBase - 116444736000000000LL) / 10000 + i);
        y[i] = double(i % 1000);
    }
    for (auto _ : state) {
        curve->setSamples(x, y);
        bench.replotAndCatch();
    }
    state.counters["samples"] = double(curve->dataSize());
}
BENCHMARK(BM_AnchorSetSamplesAndReplot)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication constructor, which picks the platform plugin; set later it
    // would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Brackets all use of the UA classes: the benchmarks create and destroy their Bench objects
    // between init and cleanup.
    UaPlatformSetup::init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    UaPlatformSetup::cleanup();
    return 0;
}
