// The data logger's callback work: batches of 1,000 Good Double notifications over
// 10 rows written into a temporary file that rotates every 100,000 lines. Anchor:
// the same lines, formatted beforehand, written with QFile and flushed per batch.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <uabase/uadatetime.h>
#include <uabase/uaplatformsetup.h>

#include <string>
#include <vector>

#include "qveldataloggerwriter.h"

namespace {

const OpcUa_UInt32 kBatch = 1000;
const OpcUa_UInt32 kRows = 10;
const int kMaxLines = 100000;

// Builds kBatch notifications whose values continue from round to round: round 0 starts at 0/7,
// round 1 at 1000/7. Each call takes its own start time, so batches built in quick succession
// overlap in time.
UaMonitoredItemNotifications batch(OpcUa_UInt32 round)
{
    UaMonitoredItemNotifications list;
    list.create(kBatch);
    const OpcUa_Int64 base = UaDateTime::now().toInt64();
    for (OpcUa_UInt32 i = 0; i < kBatch; ++i) {
        OpcUa_MonitoredItemNotification& n = list[i];
        // Handles run from 1 to 10 and start over: i = 9 gives 10, i = 10 gives 1, so a batch
        // holds 100 notifications for each row.
        n.ClientHandle = i % kRows + 1;
        n.Value.Value.Datatype = OpcUa_Types_Double;
        n.Value.Value.Value.Double = double(round * kBatch + i) / 7.0;
        // UaDateTime counts in 100 ns steps, so 10000 puts the samples 1 ms apart and the 5000
        // below sets the server time half a millisecond after the source time.
        n.Value.SourceTimestamp = UaDateTime(base + OpcUa_Int64(i) * 10000).toOpcUaDateTime();
        n.Value.ServerTimestamp = UaDateTime(base + OpcUa_Int64(i) * 10000 + 5000).toOpcUaDateTime();
    }
    return list;
}

void BM_WriterDataChange(benchmark::State& state)
{
    UaPlatformSetup::init();
    QTemporaryDir dir;
    QvelDataLoggerWriter writer;
    QvelDataLoggerWriter::Settings settings;
    settings.directory = QFile::encodeName(dir.path()).toStdString();
    settings.maxLines = kMaxLines;
    settings.maxFiles = 2;
    settings.rows = kRows;
    writer.start(settings, nullptr);
    writer.commit(nullptr); // rotations as in a run
    writer.acceptHandle(1);
    // Filled before the timed loop, so building notifications does not count; the loop then cycles
    // through the eight.
    std::vector<UaMonitoredItemNotifications> batches(8);
    for (OpcUa_UInt32 i = 0; i < batches.size(); ++i)
        batches[i] = batch(i);
    std::size_t next = 0;
    for (auto _ : state) {
        const QvelDataLoggerWriter::Outcome outcome = writer.dataChange(1, batches[next++ % batches.size()]);
        // Keeps the compiler from dropping the outcome as unused.
        benchmark::DoNotOptimize(outcome.rows.data());
    }
    writer.stop();
    // Counts notifications, not batches, so the rate compares directly with the anchor's lines per
    // second.
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_WriterDataChange)->Unit(benchmark::kMicrosecond);

void BM_AnchorQFilePreformatted(benchmark::State& state)
{
    UaPlatformSetup::init();
    QTemporaryDir dir;
    std::vector<QByteArray> preformatted;
    for (OpcUa_UInt32 b = 0; b < 8; ++b) {
        const UaMonitoredItemNotifications list = batch(b);
        QByteArray lines;
        for (OpcUa_UInt32 i = 0; i < list.length(); ++i) {
            // The formatting happens here, outside the timing, which leaves only file work in the
            // loop.
            const std::string line = qvelDataLoggerLine(list[i].ClientHandle, list[i].Value, ",");
            lines.append(line.data(), int(line.size()));
        }
        preformatted.push_back(lines);
    }
    QFile file(dir.filePath(QStringLiteral("DataLogger.csv")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    int lines = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        file.write(preformatted[next++ % preformatted.size()]);
        file.flush();
        lines += int(kBatch);
        // Reached after 100 batches of 1,000 lines; reopening truncates the same file, and its
        // cost is part of the measured time.
        if (lines >= kMaxLines) {
            file.close();
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            lines = 0;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_AnchorQFilePreformatted)->Unit(benchmark::kMicrosecond);

} // namespace
