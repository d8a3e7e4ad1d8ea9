// Values arriving in the data access model: 10,000 notifications into 10,000 rows,
// against copying the same DataValues into a plain vector in the same run; one
// visible page of 40 rows over all columns at 1,000 and at 10,000 rows; and a
// notification message of 1 or 100 values from the SDK callback until the view's
// dataChanged, called on an SDK-like thread or on the GUI thread itself.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uaplatformsetup.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "qveldamodel.h"
#include "qveldaplugin.h"

namespace {

// The statics are built on the first call, which the benchmarks make after main has created the
// QApplication and set up the stack. The ready flag keeps later calls from adding the server
// again. The plug-in is declared after app, so it is destroyed before the interface it was given.
qvtest::FakeApplication& application()
{
    static qvtest::FakeApplication app;
    static QvelDaPlugin plugin;
    static bool ready = false;
    if (!ready) {
        app.addServer(1, QStringLiteral("One"));
        app.settings.insert(QStringLiteral("General.ShowUTCTimestamps"), true);
        plugin.initialize(&app);
        ready = true;
    }
    return app;
}

// The handles 0 to rows-1 are what ties this model to notifications(): a count no larger than rows
// gives a row for each notification.
std::unique_ptr<QvelDaModel> model(int rows)
{
    std::unique_ptr<QvelDaModel> m(new QvelDaModel(&application(), false, nullptr));
    QList<QvelDaItem> items;
    for (int i = 0; i < rows; ++i) {
        QvelDaItem item;
        item.nodeId = UaNodeId(OpcUa_UInt32(i), 2);
        items.append(item);
    }
    m->addItems(1, items); // offline: client handles 0..rows-1
    return m;
}

// The Double sits in the variant's union, so its type is set by hand and no value needs memory of
// its own; entry 3 holds 1.5.
UaMonitoredItemNotifications notifications(int count)
{
    UaMonitoredItemNotifications list;
    list.create(OpcUa_UInt32(count));
    for (int i = 0; i < count; ++i) {
        list[OpcUa_UInt32(i)].ClientHandle = OpcUa_UInt32(i);
        OpcUa_DataValue& v = list[OpcUa_UInt32(i)].Value;
        v.Value.Datatype = OpcUa_Types_Double;
        v.Value.Value.Double = i * 0.5;
        v.SourceTimestamp = OpcUa_DateTime_UtcNow();
        v.ServerTimestamp = v.SourceTimestamp;
    }
    return list;
}

void BM_AnchorDataValuesIntoVector(benchmark::State& state)
{
    const UaMonitoredItemNotifications list = notifications(10000);
    for (auto _ : state) {
        std::vector<UaDataValue> values;
        // Reserving inside the timed loop charges one allocation and the vector's destruction to
        // each iteration, but no regrowth.
        values.reserve(list.length());
        for (OpcUa_UInt32 i = 0; i < list.length(); ++i)
            values.push_back(UaDataValue(list[i].Value));
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_AnchorDataValuesIntoVector)->Unit(benchmark::kMicrosecond);

void BM_DataChange(benchmark::State& state)
{
    std::unique_ptr<QvelDaModel> m = model(10000);
    const UaMonitoredItemNotifications list = notifications(10000);
    const UaDiagnosticInfos none;
    for (auto _ : state) {
        m->dataChange(0, list, none);
        // What dataChange left in the event queue is drained with the clock stopped, so it neither
        // counts nor piles up for the next iteration. The second pass takes events that handlers
        // of the first may have posted.
        state.PauseTiming();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataChange)->Unit(benchmark::kMicrosecond);

// Until dataChanged has been emitted on this (the GUI) thread.
void deliver(int& seen)
{
    // The count must rise after this line. A dataChanged emitted inside dataChange itself would
    // already be in before, and the loop would not end, so both callers rely on the model emitting
    // from the event loop.
    const int before = seen;
    while (seen == before)
        QCoreApplication::processEvents();
}

void BM_DataChangeFromSdkThreadToView(benchmark::State& state)
{
    const int values = int(state.range(0));
    std::unique_ptr<QvelDaModel> m = model(1000);
    const UaMonitoredItemNotifications list = notifications(values);
    int seen = 0;
    // The connection has no receiver object, so the lambda runs on the emitting thread. The plain
    // int is enough as long as that is the GUI thread.
    QObject::connect(m.get(), &QAbstractItemModel::dataChanged, [&seen] { ++seen; });
    std::mutex mutex;
    std::condition_variable wake;
    // A counter instead of a flag keeps a wake-up from being lost: if asked becomes 1 before the
    // worker waits, 1 > 0 lets it pass at once. Both asked and stop are touched under the mutex;
    // done belongs to the worker.
    int asked = 0;
    bool stop = false;
    std::thread sdk([&] {
        const UaDiagnosticInfos none;
        int done = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(mutex);
                wake.wait(hold, [&] { return stop || asked > done; });
                if (stop)
                    return;
                ++done;
            }
            // Called after the lock is released, so the GUI thread can ask or stop while the model
            // works.
            m->dataChange(0, list, none);
        }
    });
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> hold(mutex);
            ++asked;
        }
        wake.notify_one();
        deliver(seen);
    }
    {
        // Setting stop under the mutex means the worker cannot miss it between testing the
        // condition and going to sleep. The join must come before the function returns, as the
        // thread uses the model and the list by reference.
        std::lock_guard<std::mutex> hold(mutex);
        stop = true;
    }
    wake.notify_one();
    sdk.join();
    state.SetItemsProcessed(state.iterations() * values);
}
// Wall time is reported because part of the work runs on the other thread, whose CPU time the main
// thread's clock does not show.
BENCHMARK(BM_DataChangeFromSdkThreadToView)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DataChangeOnGuiThreadToView(benchmark::State& state)
{
    const int values = int(state.range(0));
    std::unique_ptr<QvelDaModel> m = model(1000);
    const UaMonitoredItemNotifications list = notifications(values);
    const UaDiagnosticInfos none;
    int seen = 0;
    QObject::connect(m.get(), &QAbstractItemModel::dataChanged, [&seen] { ++seen; });
    for (auto _ : state) {
        m->dataChange(0, list, none);
        deliver(seen);
    }
    state.SetItemsProcessed(state.iterations() * values);
}
BENCHMARK(BM_DataChangeOnGuiThreadToView)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_VisiblePage(benchmark::State& state)
{
    const int rows = int(state.range(0));
    std::unique_ptr<QvelDaModel> m = model(rows);
    m->dataChange(0, notifications(rows), UaDiagnosticInfos());
    QCoreApplication::processEvents();
    // The page starts in the middle: rows 500 to 539 of 1,000, or 5,000 to 5,039 of 10,000. With 9
    // columns and 2 roles an iteration makes 720 data calls.
    const int first = rows / 2;
    for (auto _ : state) {
        for (int row = first; row < first + 40; ++row)
            for (int column = 0; column < 9; ++column) {
                const QModelIndex index = m->index(row, column);
                benchmark::DoNotOptimize(m->data(index, Qt::DisplayRole));
                benchmark::DoNotOptimize(m->data(index, Qt::ForegroundRole));
            }
    }
}
BENCHMARK(BM_VisiblePage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UaPlatformSetup::init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    UaPlatformSetup::cleanup();
    return 0;
}
