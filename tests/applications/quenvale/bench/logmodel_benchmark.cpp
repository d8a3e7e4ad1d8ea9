// One tick of the application log with 1,000 new entries into a full table of
// 100,000 rows (trimming every tick), against a QStandardItemModel given the same
// rows and trimmed with removeRows, in the same run. Then data() at the first,
// middle and last row of the full table: the same cost wherever the row lies.
#include <QApplication>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

#include "qvellogmodel.h"
#include "qvelsettingsmodel.h"

namespace {
constexpr int tableRows = 100000;
constexpr int tickEntries = 1000;

const QDateTime when(QDate(2024, 3, 9), QTime(8, 5, 3, 7));
const QString source = QStringLiteral("Connection");
const QString message = QStringLiteral("Could not connect to server: BadTimeout");

struct FullLog
{
    FullLog()
    {
        // The limit is set before the model is created and equals the number of rows added below,
        // so the table is exactly full when timing starts.
        settings.setValue(QStringLiteral("General.LogMaxEntries"), static_cast<uint>(tableRows));
        model.reset(new QvelLogModel(&settings, [](int) { return QStringLiteral("Plant A"); }));
        add(tableRows);
        tick();
    }
    void add(int count)
    {
        // Entries alternate between server 1 and -1, so half the rows have a server name;
        // appendRows does the same with "Plant A" and an empty text.
        for (int i = 0; i < count; ++i)
            model->addLog(when, 30, message, source, i % 2 ? 1 : -1);
    }
    // The slot is called by name, so renaming it would go unnoticed by the compiler. Model and
    // caller share a thread, so the call runs at once and not through the event loop.
    void tick() { QMetaObject::invokeMethod(model.get(), "internalAddLog"); }

    // Declared before model so that it is destroyed after it; the model was given a pointer to it.
    QvelSettingsModel settings;
    std::unique_ptr<QvelLogModel> model;
};

void BM_LogModelTick(benchmark::State& state)
{
    FullLog log;
    for (auto _ : state) {
        // Each round adds 1000 entries to a full table, so the tick has to drop 1000 old ones as
        // well.
        log.add(tickEntries);
        log.tick();
    }
    if (log.model->rowCount() != tableRows)
        state.SkipWithError("table not full");
    state.SetItemsProcessed(state.iterations() * tickEntries);
}
BENCHMARK(BM_LogModelTick)->Unit(benchmark::kMicrosecond);

void appendRows(QStandardItemModel& model, int count)
{
    // Formatted once for all rows, so the comparison model is not charged for date formatting.
    const QString time = when.toString(QStringLiteral("hh:mm:ss.zzz"));
    for (int i = 0; i < count; ++i) {
        model.appendRow({new QStandardItem(time), new QStandardItem(source),
                         new QStandardItem(i % 2 ? QStringLiteral("Plant A") : QString()),
                         new QStandardItem(message)});
    }
}

void BM_StandardItemModelTick(benchmark::State& state)
{
    QStandardItemModel model(0, 4);
    appendRows(model, tableRows);
    for (auto _ : state) {
        appendRows(model, tickEntries);
        // Removes the oldest rows at the top, which brings the table back to 100000 for the next
        // round.
        model.removeRows(0, tickEntries);
    }
    if (model.rowCount() != tableRows)
        state.SkipWithError("table not full");
    state.SetItemsProcessed(state.iterations() * tickEntries);
}
BENCHMARK(BM_StandardItemModelTick)->Unit(benchmark::kMicrosecond);

void BM_LogModelData(benchmark::State& state)
{
    FullLog log;
    // The index is made outside the loop, so only data() is timed, at rows 0, 50000 and 99999.
    const QModelIndex index = log.model->index(static_cast<int>(state.range(0)), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(log.model->data(index));
}
BENCHMARK(BM_LogModelData)->Arg(0)->Arg(tableRows / 2)->Arg(tableRows - 1);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
