// The event list fed live: 100,000 events in batches of 1,000 up to a cap of
// 100,000, then 100 batches at the cap, each dropping the oldest rows, with one
// visible page of 40 rows over all columns read after every batch. Anchor in the
// same run: appending the same records to a plain vector.
#include <QApplication>
#include <QVector>
#include <benchmark/benchmark.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uadatetime.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uaplatformsetup.h>

#include "qveleventmodel.h"

namespace {

// The fill phase brings 100 * 1000 = 100,000 events, exactly the cap. The second 100 batches then
// each push out as many rows as they add.
const int batchSize = 1000;
const int fillBatches = 100;
const int capBatches = 100;

// Builds events first to first + 999. Severity runs through 0 to 999 and repeats, so the values
// differ from row to row but are the same in every run.
QList<QvelEvent> batch(int first)
{
    QList<QvelEvent> events;
    for (int i = first; i < first + batchSize; ++i) {
        QvelEvent e;
        e.serverId = 1;
        e.clientHandle = 1;
        e.notifierName = QStringLiteral("Server / Notifier");
        EventFieldValue severity;
        severity.value = UaVariant(OpcUa_UInt32(i % 1000));
        e.eventFields.insert(QStringLiteral("Severity"), severity);
        EventFieldValue message;
        message.value.setLocalizedText(UaLocalizedText("", "A message"));
        e.eventFields.insert(QStringLiteral("Message"), message);
        EventFieldValue time;
        time.value.setDateTime(UaDateTime::now());
        e.eventFields.insert(QStringLiteral("Time"), time);
        events << e;
    }
    return events;
}

// Built on the first call and kept, 200 batches or 200,000 events in all. Both benchmarks fetch
// them before their timed loop, so creating events is not measured and both replay identical data.
const std::vector<QList<QvelEvent>>& batches()
{
    static std::vector<QList<QvelEvent>> all;
    if (all.empty())
        for (int b = 0; b < fillBatches + capBatches; ++b)
            all.push_back(batch(b * batchSize));
    return all;
}

// A function-local static is constructed on first use, which here is after main() has created the
// QApplication. The cap is set from the same constants the anchor uses, so both drop rows at the
// same point.
qvtest::FakeApplication& application()
{
    static qvtest::FakeApplication app;
    app.settings.insert(QStringLiteral("EventsPlugin.MaxEventLogEntries"), fillBatches * batchSize);
    app.settings.insert(QStringLiteral("General.ShowUTCTimestamps"), true);
    return app;
}

void BM_AnchorRecordsIntoVector(benchmark::State& state)
{
    const auto& all = batches();
    for (auto _ : state) {
        // A new vector per iteration, so every iteration covers the growing phase and the phase at
        // the cap.
        QVector<QvelEvent> rows;
        for (const QList<QvelEvent>& b : all) {
            // Room is made before appending. At 100,000 rows a batch of 1,000 removes 100,000 +
            // 1,000 - 100,000 = 1,000 from the front.
            if (rows.size() + b.size() > fillBatches * batchSize)
                rows.remove(0, rows.size() + b.size() - fillBatches * batchSize);
            for (const QvelEvent& e : b)
                rows.append(e);
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_AnchorRecordsIntoVector)->Unit(benchmark::kMillisecond);

void BM_EventListBatches(benchmark::State& state)
{
    const auto& all = batches();
    for (auto _ : state) {
        // A new model per iteration starts from an empty list, as the vector of the anchor does.
        QvelEventModel model(&application(), false);
        for (const QList<QvelEvent>& b : all) {
            model.sltNewEvents(b);
            const int last = model.rowCount();
            // Reads the newest rows, for example 960 to 999 after the first batch. The max() keeps
            // the start at 0 if there are fewer than 40.
            for (int row = std::max(0, last - 40); row < last; ++row)
                for (int column = 0; column < model.columnCount(); ++column)
                    benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_EventListBatches)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. With it the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The SDK has to be set up before the benchmarks run, since the events are made of its
    // variants, strings and times.
    UaPlatformSetup::init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    UaPlatformSetup::cleanup();
    return 0;
}
