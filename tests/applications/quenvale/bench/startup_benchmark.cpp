// The program's start-up, offscreen, until its window is shown after "Quenvale is
// ready to use.", against a bare main window with three docks shown, in the same
// run. The shutdown (settings written to disk) is not part of the time.
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

#include "certificatetesting.h"
#include "qvelapplicationcertificate.h"
#include "qvelquenvale.h"
#include "quenvalemain.h"

namespace {
char arg0[] = "quenvale";
char* argv0[] = {arg0, nullptr};

void BM_BareMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QMainWindow window;
        window.resize(1024, 768);
        for (const char* title : {"Project", "Address Space", "Log"}) {
            QDockWidget* dock = new QDockWidget(QString::fromLatin1(title), &window);
            dock->setObjectName(QString::fromLatin1(title));
            window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        }
        window.show();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        QTimer::singleShot(0, &window, &QWidget::close);
        QApplication::exec();
    }
}
BENCHMARK(BM_BareMainWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_QuenvaleStartup(benchmark::State& state)
{
    std::chrono::steady_clock::time_point start;
    QuenvaleHooks hooks;
    hooks.shown = [&](QvelQuenvale* w) {
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        QTimer::singleShot(0, w, &QWidget::close);
    };
    for (auto _ : state) {
        start = std::chrono::steady_clock::now();
        if (quenvaleMain(1, argv0, hooks) != 0)
            state.SkipWithError("start-up failed");
    }
}
BENCHMARK(BM_QuenvaleStartup)->Unit(benchmark::kMillisecond)->UseManualTime();

// The certificate check alone, with the seeded unprotected pair and the PKI
// folders of a fresh profile: what the start pays for it.
void BM_ApplicationCertificateCheck(benchmark::State& state)
{
    for (auto _ : state) {
        if (QvelApplicationCertificate::instance()->startupResult() != 0)
            state.SkipWithError("certificate check failed");
        QvelApplicationCertificate::destroyInstance();
    }
}
BENCHMARK(BM_ApplicationCertificateCheck)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    QApplication app(argc, argv);
    // A seeded profile: the application certificate pair exists before the first
    // timed start, so no start pays for making the key, and no first-run question waits.
    if (!qvtest::seedApplicationCertificate())
        return 1;
    qvtest::answerUpdateQuestion();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
