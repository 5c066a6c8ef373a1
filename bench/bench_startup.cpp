// Time from process start to the new-game window on screen, and the process's peak memory by then,
// next to a bare Qt window with a menu bar. The two are started in turn, so that a busy moment of
// the machine falls on both alike.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <vector>

namespace {

struct Launch {
    double seconds = 0;
    double peakKilobytes = 0;
    bool ok = false;
};

Launch launch(const QStringList& args) {
    const QString probe = QCoreApplication::applicationDirPath() + "/startup_probe";
    Launch result;
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(probe, args);
    QByteArray said;
    while (!said.contains('\n') && process.waitForReadyRead(10000)) said += process.readAllStandardOutput();
    result.seconds = clock.nsecsElapsed() / 1e9;
    process.waitForFinished(10000);
    const QList<QByteArray> words = said.trimmed().split(' ');
    result.ok = process.exitCode() == 0 && words.size() == 2 && words[0] == "shown";
    if (result.ok) result.peakKilobytes = words[1].toDouble();
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each iteration starts the bare window and then the game; the iteration's time is the game's,
// and the counters give both medians and their ratios.
void BM_StartupToNewGameWindow(benchmark::State& state) {
    std::vector<double> gameTimes, bareTimes, gamePeaks, barePeaks;
    for (auto _ : state) {
        const Launch bare = launch({"--bare"});
        const Launch game = launch({});
        if (!bare.ok || !game.ok) {
            state.SkipWithError("the probe failed");
            break;
        }
        state.SetIterationTime(game.seconds);
        gameTimes.push_back(game.seconds);
        bareTimes.push_back(bare.seconds);
        gamePeaks.push_back(game.peakKilobytes);
        barePeaks.push_back(bare.peakKilobytes);
    }
    const double gameTime = median(gameTimes), bareTime = median(bareTimes);
    const double gamePeak = median(gamePeaks), barePeak = median(barePeaks);
    state.counters["game_ms"] = gameTime * 1e3;
    state.counters["bare_ms"] = bareTime * 1e3;
    state.counters["time_ratio"] = bareTime > 0 ? gameTime / bareTime : 0;
    state.counters["game_peak_MB"] = gamePeak / 1024;
    state.counters["bare_peak_MB"] = barePeak / 1024;
    state.counters["peak_ratio"] = barePeak > 0 ? gamePeak / barePeak : 0;
}

}  // namespace

BENCHMARK(BM_StartupToNewGameWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
