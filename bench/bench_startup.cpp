// Time from process start to the new-game window on screen, next to a bare Qt window's.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

namespace {
void launch(benchmark::State& state, const QStringList& args) {
    const QString probe = QCoreApplication::applicationDirPath() + "/startup_probe";
    for (auto _ : state) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(probe, args);
        while (process.waitForReadyRead(10000)) {
            if (process.readAllStandardOutput().contains("shown")) break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        process.waitForFinished(10000);
        if (process.exitCode() != 0) state.SkipWithError("the probe failed");
    }
}

void BM_StartupToNewGameWindow(benchmark::State& state) { launch(state, {}); }
void BM_StartupToBareQtWindow(benchmark::State& state) { launch(state, {"--bare"}); }
}  // namespace

BENCHMARK(BM_StartupToNewGameWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupToBareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
