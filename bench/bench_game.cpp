// Whole games played as a player plays them. The new-game window starts a 120-day game; every day
// the player sells what he holds through the Sell window, buys as much as he can of the cheapest
// drug through the Buy window, picks another place and presses Go There. Offers are declined,
// messages dismissed, the police run from and an arrest accepted. The last press ends the game;
// the statement's timer then closes the game window from the event loop, and the player presses
// its button. Only days actually played are counted, and every timed stretch plays at least one.
//
// The event loop runs after every press, as it does between the player's clicks. The game's
// benchmarks run in two ways, given as their argument: 0 measures the game's own work (the windows
// of a trade are made and answered but not put on screen, and the game window does not paint);
// 1 plays on screen, every window shown and each day painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <vector>

#include "app/AppHooks.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "game/SavedGames.h"
#include "dialogs/Die.h"
#include "dialogs/Police.h"
#include "dialogs/QuantityDialog.h"
#include "game/Dealing.h"
#include "lifecycle/EndGame.h"
#include "lifecycle/NewGame.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Responder.h"
#include "platform/Window.h"

namespace {

constexpr int kLength = 120;
constexpr int kLengthIndex = 4;  // "120" in the new-game window's list of lengths
constexpr int kMostRunPresses = 1000;

QString savedGamePath;
bool onScreen = false;

// The player at the keyboard: shows every window as the desktop would and answers it at once.
class Player : public vt::Responder {
public:
    void Alert(const QString&, const QString&, const QString&) override {}
    int Ask(const vt::Question&) override { return 0; }
    QString ChooseOpenFile(const QString&, const QString&, const QString&) override { return savedGamePath; }
    QString ChooseSaveFile(const QString&, const QString&, const QString&, const QString&) override {
        return savedGamePath;
    }
    void RunModal(vt::AppWindow* window) override { answer(window); }
    // The fight and the arrest do not hold up the code that opened them: they are answered once
    // that code has returned, as the player would.
    void ShowWithoutWaiting(vt::AppWindow* window) override {
        if (onScreen && window) window->show();
        waiting_.push_back(window);
    }
    void AnswerWaitingWindows() {
        while (!waiting_.empty()) {
            QPointer<vt::AppWindow> window = waiting_.front();
            waiting_.erase(waiting_.begin());
            if (window && !window->isClosing()) answer(window);
        }
    }
    bool Open(const QUrl&) override { return true; }

private:
    void answer(vt::AppWindow* window) {
        if (!window) return;
        QPointer<vt::AppWindow> open(window);
        if (onScreen) window->show();
        if (auto* trade = qobject_cast<QuantityDialog*>(window)) {
            trade->PushButton2->click();  // the whole amount the window offers
        } else if (auto* police = qobject_cast<Police*>(window)) {
            for (int i = 0; i < kMostRunPresses && open && !open->isClosing(); ++i) police->BevelButton3->click();
        } else if (auto* arrest = qobject_cast<Die*>(window)) {
            arrest->PushButton1->click();
        }
        if (open && !open->isClosing()) open->Close();
    }

    std::vector<QPointer<vt::AppWindow>> waiting_;
};

Player* thePlayer = nullptr;

void runEventLoop() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (thePlayer) thePlayer->AnswerWaitingWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Off screen, the game window keeps its updates to itself.
void paintOnlyOnScreen(Dealing* game) {
    if (game && !onScreen) game->setUpdatesEnabled(false);
}

// A game that has ended has no day left; its window stays until the statement closes it.
bool stillPlaying(const QPointer<Dealing>& game) { return game && !game->isClosing() && game->days >= 1; }

Dealing* runningGame() { return stillPlaying(Maintenance::vt) ? Maintenance::vt.data() : nullptr; }

// The drug a market row lists, found by its name as the player reads it.
Drug* drugOfRow(const Dealing& game, int row) {
    const std::string name = game.DrugsBox->Cell(row, 2);
    for (const auto& drug : Globals::currentDrugs) {
        if (drug->IsValid() && drug->GetName() == name) return drug.get();
    }
    return nullptr;
}

bool tradable(const Drug& drug) {
    return drug.IsValid() && drug.IsAvailable() && drug.IsPriceValid() && drug.GetPrice() > 0;
}

// Selecting a row runs the list's Change handler, which enables Buy and Sell as the drug allows.
void pressOnRow(Dealing& game, int row, QPushButton* Dealing::*button) {
    game.DrugsBox->SetListIndex(row);
    QPushButton* b = game.*button;
    if (b->isEnabled()) b->click();
}

void sellEverything(Dealing& game) {
    for (int row = 0; row < game.DrugsBox->ListCount(); ++row) {
        const Drug* drug = drugOfRow(game, row);
        if (drug && drug->GetQuantity() > 0) pressOnRow(game, row, &Dealing::SellButton);
    }
}

void buyCheapest(Dealing& game) {
    int cheapestRow = -1;
    int cheapestPrice = 0;
    for (int row = 0; row < game.DrugsBox->ListCount(); ++row) {
        const Drug* drug = drugOfRow(game, row);
        if (!drug || !tradable(*drug)) continue;
        const int price = drug->GetPrice();
        if (cheapestRow < 0 || price < cheapestPrice) {
            cheapestRow = row;
            cheapestPrice = price;
        }
    }
    if (cheapestRow >= 0) pressOnRow(game, cheapestRow, &Dealing::BuyButton);
}

// Goes to the next place of the area; returns the days this press played (0 for the press that
// ends the game, more than 1 when an arrest kept the player in jail).
int goThere(Dealing& game) {
    QPointer<Dealing> self(&game);
    const int before = game.days;
    game.areas->SetListIndex((game.currentArea->GetLocation() + 1) % game.areas->ListCount());
    game.GoBtn->click();
    runEventLoop();
    const int after = stillPlaying(self) ? self->days : 0;
    return std::max(0, before - std::max(after, 1));
}

// One day as the player spends it; returns the days played.
int playDay(Dealing& game) {
    sellEverything(game);
    if (!stillPlaying(&game)) return 0;
    buyCheapest(game);
    if (!stillPlaying(&game)) return 0;
    return goThere(game);
}

bool onLastDay(const Dealing& game) { return game.days <= 1; }

// File > New, as the program opens it when a game has ended.
void openNewGameWindow() {
    Maintenance::loc = new NewGame();
    Maintenance::loc->DayPop->setCurrentIndex(kLengthIndex);
}

// Presses Start in the new-game window; the first day is played on the way.
Dealing* startGame() {
    Maintenance::loc->PushButton3->click();
    paintOnlyOnScreen(runningGame());
    runEventLoop();
    return runningGame();
}

// The statement is on screen: the event loop runs until its timer has closed the game window, then
// the player presses its button and closes whatever it opened. False when something stayed open.
bool finishGame() {
    QPointer<EndGame> statement = EndGame::Get();
    const QDeadlineTimer deadline(10000);
    while (Maintenance::vt && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (statement) statement->PushButton1->click();
    Globals::dontAskSave = true;
    Globals::CloseAllWindows(nullptr);
    Globals::dontAskSave = false;
    runEventLoop();
    runEventLoop();
    return !Maintenance::vt && vt::WindowList::Count() == 0;
}

// Plays a game from the new-game window to its last day; returns the days played so far, or -1
// when the game ended before it (an arrest's jail days can run past the last day).
int playToLastDay(Dealing*& game) {
    openNewGameWindow();
    game = startGame();
    if (!game) return -1;
    int played = 1;
    while (game && !onLastDay(*game)) {
        played += playDay(*game);
        game = runningGame();
    }
    return game ? played : -1;
}

// A game on its last day, after half its days or more; games that ended early are finished and
// another is played. Null when none got there.
Dealing* gameOnItsLastDay(benchmark::State& state) {
    constexpr int kMostGames = 20;
    for (int i = 0; i < kMostGames; ++i) {
        Dealing* game = nullptr;
        const int played = playToLastDay(game);
        if (game && played >= kLength / 2) {
            state.counters["days"] = benchmark::Counter(played);
            return game;
        }
        if (game) game->GoBtn->click();
        if (!finishGame()) break;
    }
    state.SkipWithError("no game reached its last day");
    return nullptr;
}

void reportDays(benchmark::State& state, int64_t days) {
    state.counters["days"] = benchmark::Counter(static_cast<double>(days));
    // Seconds per played day, shown in the unit of the time columns' scale (1e-3 = ms).
    state.counters["per_day"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}

// One played day per iteration: the trade, its refreshes and the day that Go There runs. The game's
// last press and the start of the next game are outside the timed stretch.
void BM_Day(benchmark::State& state) {
    onScreen = state.range(0) != 0;
    Dealing* game = nullptr;
    int64_t days = 0;
    for (auto _ : state) {
        if (!game || onLastDay(*game)) {
            state.PauseTiming();
            if (game) {
                game->GoBtn->click();
                if (!finishGame()) {
                    state.SkipWithError("the game left windows open");
                    break;
                }
            }
            openNewGameWindow();
            game = startGame();
            if (!game) {
                state.SkipWithError("no game started");
                break;
            }
            state.ResumeTiming();
        }
        const int played = playDay(*game);
        if (played < 1) {
            state.SkipWithError("a timed press played no day");
            break;
        }
        days += played;
        game = runningGame();
    }
    if (game) game->GoBtn->click();
    finishGame();
    reportDays(state, days);
}
BENCHMARK(BM_Day)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// From Start in the new-game window to the statement of the game's end. Waiting for the statement
// to close the game window, and the player's press on it, are not timed.
void BM_Game120(benchmark::State& state) {
    onScreen = state.range(0) != 0;
    int64_t days = 0;
    for (auto _ : state) {
        state.PauseTiming();
        openNewGameWindow();
        state.ResumeTiming();
        Dealing* game = startGame();
        int played = game ? 1 : 0;
        while (game) {
            played += playDay(*game);
            game = runningGame();
        }
        state.PauseTiming();
        if (!finishGame()) {
            state.SkipWithError("the game left windows open");
            break;
        }
        if (played < 1) {
            state.SkipWithError("no day was played");
            break;
        }
        days += played;
        state.ResumeTiming();
    }
    reportDays(state, days);
}
BENCHMARK(BM_Game120)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A game on its last day, saved to the benchmark's file; null (the benchmark stopped, the game
// ended) when none could be played or saved.
Dealing* savedGameOnItsLastDay(benchmark::State& state) {
    onScreen = false;
    Dealing* game = gameOnItsLastDay(state);
    if (game && SavedGames::SaveGame(true)) return game;
    if (game) {
        state.SkipWithError("the game was not saved");
        game->GoBtn->click();
    }
    finishGame();
    return nullptr;
}

// File > Save of a game on its last day, its file already chosen.
void BM_SaveGame120(benchmark::State& state) {
    Dealing* game = savedGameOnItsLastDay(state);
    if (!game) return;
    const auto bytes = vt::Files::Read(savedGamePath);
    for (auto _ : state) SavedGames::SaveGame(false);
    state.counters["bytes"] = benchmark::Counter(bytes ? static_cast<double>(bytes->size()) : 0);
    game->GoBtn->click();
    finishGame();
}
BENCHMARK(BM_SaveGame120)->Unit(benchmark::kMillisecond)->UseRealTime();

// File > Load of that game while a game runs: the running one closes and the loaded one opens.
void BM_LoadGame120(benchmark::State& state) {
    Dealing* game = savedGameOnItsLastDay(state);
    if (!game) return;
    for (auto _ : state) {
        SavedGames::LoadGame(false, {});
        state.PauseTiming();
        runEventLoop();
        game = runningGame();
        if (!game || game->days != 1) {
            state.SkipWithError(game ? "the loaded game is on another day" : "no game was loaded");
            break;
        }
        state.ResumeTiming();
    }
    if (game) game->GoBtn->click();
    finishGame();
}
BENCHMARK(BM_LoadGame120)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    savedGamePath = home.path() + "/bench game.vts";
    QApplication app(argc, argv);
    vt::Paths::SetBundle(TEST_BUNDLE_DIR);
    auto player = std::make_unique<Player>();
    thePlayer = player.get();
    vt::SetResponder(std::move(player));
    Menu::Install();
    AppHooks::Install();
    vt::Files::WriteAtomically(Preferences::FilePath(), "updateCheck\t0\rsounds\t0\raskSave\t0\r");
    Preferences::QueryPrefs();
    Preferences::MakeTable();
    Globals::init_locations();
    Globals::r = std::make_unique<vt::Random>(2024);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
