// Whole games played with a fixed strategy: every day sell what is held, then buy as much of the
// cheapest drug on sale as cash and coat allow. Reports the time of one day and of a 120-day game.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>

#include "core/Area.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "game/Dealing.h"
#include "platform/Files.h"
#include "platform/Responder.h"
#include "platform/Window.h"

namespace {

// Nobody is watching: alerts vanish, questions take their first answer, modal windows close.
class SilentResponder : public vt::Responder {
public:
    void Alert(const QString&, const QString&, const QString&) override {}
    int Ask(const vt::Question&) override { return 1; }
    QString ChooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString ChooseSaveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    void RunModal(vt::AppWindow* window) override {
        if (window) window->Close();
    }
    bool Open(const QUrl&) override { return true; }
};

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void useAreas() {
    Globals::umbrellas.clear();
    for (const char* name : {"Harbor", "Old Quarter", "Riverside", "Hilltop"}) {
        auto area = std::make_shared<Area>(name, static_cast<int>(Globals::umbrellas.size()));
        for (int i = 0; i < 5; ++i) area->SetCity(i, std::string(name) + " " + std::to_string(i));
        Globals::umbrellas.push_back(area);
    }
}

bool tradable(const Drug& drug) { return drug.IsValid() && drug.IsAvailable() && drug.IsPriceValid() && drug.GetPrice() > 0; }

void sellEverything(Dealing& game) {
    for (const auto& drug : Globals::currentDrugs) {
        const int64_t held = drug->GetQuantity();
        if (held == 0 || !tradable(*drug)) continue;
        Globals::cash += static_cast<double>(held) * drug->GetPrice();
        drug->Sell(held);
        game.coat -= held;
        Globals::TransAdd("Sell", drug->GetName(), held, drug->GetPrice());
    }
    game.updt(1);
    game.updt(5);
}

void buyCheapest(Dealing& game) {
    Drug* cheapest = nullptr;
    for (const auto& drug : Globals::currentDrugs) {
        if (tradable(*drug) && (!cheapest || drug->GetPrice() < cheapest->GetPrice())) cheapest = drug.get();
    }
    if (!cheapest) return;
    const int64_t affordable = static_cast<int64_t>(Globals::cash / cheapest->GetPrice());
    const int64_t amount = std::min(affordable, game.coatmax - game.coat);
    if (amount <= 0) return;
    const double cost = static_cast<double>(amount) * cheapest->GetPrice();
    Globals::cash -= cost;
    Globals::stats[1] += static_cast<int64_t>(cost);
    cheapest->Buy(amount);
    game.coat += amount;
    Globals::TransAdd("Buy", cheapest->GetName(), amount, cheapest->GetPrice());
    game.updt(1);
    game.updt(5);
    game.updatedruglist();
}

void trade(Dealing& game) {
    sellEverything(game);
    buyCheapest(game);
}

QPointer<Dealing> startGame(int length) {
    QPointer<Dealing> game = new Dealing();
    Maintenance::vt = game;
    Globals::totaldays = length + 1;
    Globals::timedGame = false;
    game->currentUmbrella = 0;
    game->currentArea = Globals::umbrellas[0];
    game->newGame();
    return game;
}

void closeEverything() {
    Globals::dontAskSave = true;
    Globals::CloseAllWindows(nullptr);
    Globals::dontAskSave = false;
    flushDeletes();
}

// Days of 120-day games played back to back; starting and clearing away a game is not timed.
void BM_Day(benchmark::State& state) {
    QPointer<Dealing> game = startGame(120);
    for (auto _ : state) {
        trade(*game);
        game->go();
        if (game && !game->isClosing()) continue;
        state.PauseTiming();
        closeEverything();
        game = startGame(120);
        state.ResumeTiming();
    }
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    closeEverything();
}
BENCHMARK(BM_Day)->Unit(benchmark::kMicrosecond);

void BM_Game120(benchmark::State& state) {
    for (auto _ : state) {
        QPointer<Dealing> game = startGame(120);
        while (game && !game->isClosing()) {
            trade(*game);
            game->go();
        }
        benchmark::DoNotOptimize(Globals::cash);
        state.PauseTiming();
        closeEverything();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Game120)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    vt::Paths::SetBundle(TEST_BUNDLE_DIR);
    vt::SetResponder(std::make_unique<SilentResponder>());
    Menu::Install();
    Globals::rng().Seed(2024);
    useAreas();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
