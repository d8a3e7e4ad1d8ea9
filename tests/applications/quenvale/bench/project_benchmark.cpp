// Opening and closing a project of many servers in the shown main window,
// offscreen: 500 and 5,000 servers of a file the window itself saved. Open is the
// command line's load (clear, load); close is the clear that quitting and New do.
// A shown tree lays itself out where a hidden one does not.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <unistd.h>

#include "certificatetesting.h"
#include "qvelprojectmodel.h"
#include "qvelprojectnodeserver.h"
#include "qvelquenvale.h"

namespace {

// Points to a folder owned by main, and is set there before any benchmark runs.
QTemporaryDir* projects = nullptr;

// Writes the project file on the first request for a given count and returns the same file later,
// so both benchmarks open identical projects. An empty string means that saving failed.
QString projectOf(int servers)
{
    const QString file = projects->filePath(QStringLiteral("p%1.uap").arg(servers));
    if (QFileInfo::exists(file))
        return file;
    QvelQuenvale window(nullptr, Qt::WindowFlags());
    for (int i = 0; i < servers; ++i) {
        QvelDiscoverySetting setting;
        setting.displayName = QStringLiteral("Server %1").arg(i);
        // Every server gets a port of its own; 5000 servers end at 14999, well within the valid
        // range.
        setting.setServerUrl(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(10000 + i));
        setting.setSecurityPolicy(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#None"));
        setting.setSecurityMode(OpcUa_MessageSecurityMode_None);
        window.projectModel()->addServer(setting);
    }
    if (!window.saveProject(file))
        return QString();
    window.clearProject();
    return file;
}

void BM_OpenProject(benchmark::State& state)
{
    // Done before the loop and outside the clock, since the first call has to create and save all
    // servers.
    const QString file = projectOf(int(state.range(0)));
    QvelQuenvale window(nullptr, Qt::WindowFlags());
    window.show();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The first argument is the program name, as on a real command line; the project file
        // follows it.
        window.handleCommandLine({QStringLiteral("quenvale"), file});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (window.serverIds().size() != state.range(0))
            state.SkipWithError("servers missing");
        // Empties the window for the next round. It comes after SetIterationTime, so closing is
        // not counted as opening.
        window.clearProject();
    }
}
// With manual time only the spans handed to SetIterationTime count. The fixed three iterations
// keep the untimed part of each round from stretching the run.
BENCHMARK(BM_OpenProject)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_CloseProject(benchmark::State& state)
{
    const QString file = projectOf(int(state.range(0)));
    QvelQuenvale window(nullptr, Qt::WindowFlags());
    window.show();
    for (auto _ : state) {
        // Loads the project again in each round, as the clear below leaves nothing to close; the
        // clock starts only afterwards.
        window.handleCommandLine({QStringLiteral("quenvale"), file});
        const auto start = std::chrono::steady_clock::now();
        window.clearProject();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_CloseProject)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (!qvtest::seedApplicationCertificate())
        return 1;
    // Done before the benchmarks create their first window.
    qvtest::answerUpdateQuestion();
    QTemporaryDir dir;
    // dir lives until main returns, so the project files last for all benchmarks and are then
    // deleted.
    projects = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
