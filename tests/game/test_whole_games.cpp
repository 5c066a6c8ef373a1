// Whole games, start to statement, played by a scripted player who answers every window at random
// (offers taken, refused or closed from the window system, fights fought or run from, demands paid
// or left, random trades, trips, stolen cars, hospital stays, loans and guns). After every action
// the game must still add up: one price-record line per day passed, days that only fall, money,
// goods and health within their limits, one game window; and every game ends once, with its
// statement, leaving nothing open. Some days load the dice so that every event of the day comes at
// once and the windows stack.
// The player also saves often, between his actions and while a window waits for him, and now and
// then loads one of his saves. A game between days must save, and one in the middle of a day (its
// message or offer waiting, a fight or an arrest before him) must not; every save loads, and gives
// back the game as it was saved, field by field.
// A failing game prints its seed; set VANTORRA_GAME_SEED to replay that one game alone, or
// VANTORRA_MORE_GAMES to a number to play that many times as many games.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>

#include "app/App.h"
#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/HighSave.h"
#include "core/Transaction.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/MessageBox.h"
#include "core/Preferences.h"
#include "game/SavedGames.h"
#include "dialogs/Die.h"
#include "dialogs/Police.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "lifecycle/EndGame.h"
#include "lifecycle/HighScores.h"
#include "lifecycle/NewGame.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/GameState.h"
#include "support/TestEnv.h"

namespace {

constexpr int kLengths[] = {15, 30, 60, 90, 120};
// Short games are cheap, so there are more of them; each length is played in both modes.
int seedsFor(int length) {
    const char* more = std::getenv("VANTORRA_MORE_GAMES");
    const int times = more ? std::max(1, std::atoi(more)) : 1;
    return times * (length <= 15 ? 4 : length <= 30 ? 2 : 1);
}
// Far more than any game needs: a game that does not end by then is itself a failure.
constexpr int kMostActions = 4000;
// One day in this many is played with loaded dice: every chance of the day comes up.
constexpr int kLoadedDayOdds = 25;
// The player saves before one action in this many, and in one window in this many; at one in
// kLoadOdds of the moments before an action he loads one of his saves instead.
constexpr int kSaveOdds = 15, kSaveInWindowOdds = 8, kLoadOdds = 3;
// Files he saves to, over and over.
constexpr int kSaveFiles = 4;

template <class W>
int openCount() {
    return static_cast<int>(OpenWindows<W>().size());
}

// The player's choices, drawn apart from the game's own dice so that both replay from one seed.
class Player {
public:
    explicit Player(uint64_t seed) : dice_(seed) {}
    int Upto(int n) { return std::uniform_int_distribution<int>(0, n - 1)(dice_); }
    bool OneIn(int n) { return Upto(n) == 0; }

    // Answers a window that waits for him: types a random amount into any number field, then
    // presses one of its buttons or asks the window system to close it; a window still open after
    // a few tries is left to its opener, which closes it.
    void Answer(vt::AppWindow* window) {
        QPointer<vt::AppWindow> guard(window);
        for (int attempt = 0; attempt < 3 && guard && !guard->isClosing(); ++attempt) {
            for (SelectAllNumbers* field : guard->findChildren<SelectAllNumbers*>()) {
                field->SetText(std::to_string(Upto(3) == 0 ? 0 : Upto(120)));
            }
            std::vector<QPushButton*> buttons;
            for (QPushButton* b : guard->findChildren<QPushButton*>()) {
                if (b->isEnabled() && b->isVisible()) buttons.push_back(b);
            }
            if (buttons.empty() || OneIn(6)) {
                CloseFromWindowSystem(guard);
            } else {
                buttons[Upto(static_cast<int>(buttons.size()))]->click();
            }
        }
    }

private:
    std::mt19937_64 dice_;
};

class RandomResponder : public ScriptedResponder {
public:
    Player* player = nullptr;
    // What the player does with a window before he answers it.
    std::function<void(vt::AppWindow*)> beforeAnswering;
    void RunModal(vt::AppWindow* window) override {
        modalHandlers.push_back([this](vt::AppWindow* w) {
            if (beforeAnswering) beforeAnswering(w);
            player->Answer(w);
        });
        ScriptedResponder::RunModal(window);
    }
    // Asked before his game closes for a game he loads, he gives it up.
    int Ask(const vt::Question& question) override { return question.alternate == "Don't Save" ? 3 : 0; }
};

class WholeGames : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto random = std::make_unique<RandomResponder>();
        responder_ = random.get();
        random_ = random.get();
        vt::SetResponder(std::move(random));
        // Save, Save As and Load are the application's commands.
        App::Start();
        Preferences::Reset();
        Preferences::SavePref("askSave", true);
        Preferences::sounds = false;
        HighSave::CreateNewHighs();
        UseTestAreasOnDisk(TempPath("areas"), MakeTestAreas({"Harbor", "Old Quarter", "Riverside"}));
        random_->beforeAnswering = [this](vt::AppWindow* window) {
            Dealing* game = Maintenance::vt;
            if (fault_.empty() && game && random_->player->OneIn(kSaveInWindowOdds)) {
                fault_ = Save(*game, window, "saved while " + window->windowTitle().toStdString() + " waited");
            }
        };
        // What the program does once no window is left is not part of a game.
        vt::WindowList::SetOnLastClosed(nullptr);
    }

    // Plays one game to its end; returns what went wrong, empty when nothing did.
    std::string PlayGame(int length, bool timed, uint64_t seed) {
        Player player(seed);
        random_->player = &player;
        boosts_ = 0;
        skipped_ = 0;
        saves_.clear();
        fault_.clear();
        SavedGames::gameSaved = false;
        SavedGames::currentgame.clear();
        Globals::dontAskSave = false;
        TestGame how;
        how.days = length + 1;
        how.timed = timed;
        how.seed = seed;
        how.place = 0;
        QPointer<Dealing> game = StartTestGame(how);
        Globals::secondsElapsed = 1 + player.Upto(600);
        int statementsSeen = 0;

        for (int action = 0; action < kMostActions; ++action) {
            if (!game || game->days < 1) break;
            if (player.OneIn(kSaveOdds)) {
                fault_ = saves_.empty() || !player.OneIn(kLoadOdds) ? Save(*game, game, "saved")
                                                                    : Load(game, saves_[player.Upto(saves_.size())]);
            }
            if (!fault_.empty()) return fault_;
            const int daysBefore = game->days;
            const std::string what = PlayOne(*game, player);
            drainLoadedDice();
            // Windows that closed are freed; the rest of the event loop is left to the windows.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!fault_.empty()) return "while the player " + what + ": " + fault_;
            if (const std::string fault = Check(game, daysBefore, boosts_ - skipped_, what); !fault.empty()) return fault;
            statementsSeen = std::max(statementsSeen, openCount<EndGame>());
        }
        if (game && game->days >= 1) return "the game did not end within " + std::to_string(kMostActions) + " actions";
        statementsSeen = std::max(statementsSeen, openCount<EndGame>());
        if (statementsSeen != 1 || openCount<EndGame>() != 1) {
            return "the game ended without exactly one statement (" + std::to_string(openCount<EndGame>()) + ")";
        }
        // The statement, answered by its button or by the window system, closes every other window.
        EndGame* statement = OpenWindow<EndGame>();
        if (statement->endmsg->text().startsWith("This is a long")) return "the statement was never filled in";
        player.OneIn(2) ? (void)statement->PushButton1->click() : (void)CloseFromWindowSystem(statement);
        Pump();
        if (game) return "the game window outlived its statement";
        if (openCount<EndGame>() != 0) return "the statement did not close";
        if (HighScores* table = OpenWindow<HighScores>()) table->Close();
        Pump();
        if (vt::WindowList::Count() != 0) {
            return "left open after the statement: " + std::string(vt::WindowList::At(0)->metaObject()->className());
        }
        return {};
    }

private:
    // A game he saved, and what the game had played by then.
    struct Saved {
        QString path;
        GameState state;
        int boosts, skipped;
    };

    // The game stands between two days: every day whose events began has recorded its prices,
    // no fight or arrest is before the player, and the game has not ended.
    bool betweenDays(const Dealing& game) const {
        return game.days >= 1 && game.priceRecord.size() == linesFor(game, boosts_ - skipped_) &&
               openCount<Police>() == 0 && openCount<Die>() == 0;
    }

    // The player saves through File > Save As with `front` before him. A game between days goes
    // into the file and File > Save shows; a game in the middle of a day writes nothing, and the
    // menu shows Save off wherever it could show it on.
    std::string Save(const Dealing& game, vt::AppWindow* front, const std::string& moment) {
        const bool between = betweenDays(game);
        const GameState state = StateOf(game);
        vt::Menus::RunEnablingPass();
        const bool saveShown = FileSaveGame()->isEnabled();
        const QString path = TempPath(QString("save %1.vts").arg(saveCount_++ % kSaveFiles));
        QFile::remove(path);
        responder_->files = {path};
        vt::Menus::Choose("FileSaveAs");
        responder_->files.clear();
        const bool written = QFile::exists(path);
        saves_.erase(std::remove_if(saves_.begin(), saves_.end(), [&path](const Saved& s) { return s.path == path; }),
                     saves_.end());
        if (written) saves_.push_back({path, state, boosts_, skipped_});

        const auto fail = [&moment](const std::string& what) { return moment + ": " + what; };
        if (written != between) return fail(between ? "a game between days was not saved" : "half a day was saved");
        const bool saveCanShow = front == Maintenance::vt || qobject_cast<MessageBox*>(front);
        if (saveShown && !between) return fail("File > Save showed in the middle of a day");
        if (!saveShown && between && saveCanShow) return fail("File > Save did not show between days");
        return {};
    }

    // The player loads a game he saved; it replaces the running one and comes back whole.
    std::string Load(QPointer<Dealing>& game, const Saved& saved) {
        SavedGames::LoadGame(true, saved.path);
        QPointer<Dealing> loaded = Maintenance::vt;
        if (!loaded || loaded == game) {
            return "a saved game did not load: " + responder_->AlertTexts().join(" ").toStdString();
        }
        const std::vector<std::string> differ = FieldsWhere(false, StateOf(*loaded), saved.state);
        if (!differ.empty()) return "the loaded game differs in " + vt::Join(differ, ", ");
        game = loaded;
        boosts_ = saved.boosts;
        skipped_ = saved.skipped;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return {};
    }

    // One line for each day played; unplayed counts the days played without counting one off
    // (stolen cars) less the days counted off without being played (in jail, in hospital).
    static size_t linesFor(const Dealing& game, int unplayed) {
        return static_cast<size_t>(Globals::totaldays - game.days + unplayed);
    }

    // One thing the player does: answer a fight or an arrest before him, else act in the game
    // window. Returns its name for the report.
    std::string PlayOne(Dealing& game, Player& player) {
        if (Die* arrest = OpenWindow<Die>()) {
            // A sentence of several days spends all but its last in jail, where no day is played.
            if (game.lawyerRate == 0) skipped_ += game.days - std::max(game.days - arrest->sent + 1, 1);
            player.OneIn(4) ? (void)CloseFromWindowSystem(arrest) : (void)arrest->PushButton1->click();
            return "answered the arrest";
        }
        if (Police* police = OpenWindow<Police>()) {
            switch (player.Upto(4)) {
                case 0: QTest::mouseClick(police->Canvas2, Qt::LeftButton); break;
                case 1: QTest::mouseClick(police->Canvas3, Qt::LeftButton); break;
                case 2: CloseFromWindowSystem(police); break;
                default: police->BevelButton3->click();
            }
            return "fought";
        }
        switch (player.Upto(12)) {
            case 0: case 1: case 2: case 3: {
                if (player.OneIn(kLoadedDayOdds)) loadDice();
                game.areas->SetListIndex(player.Upto(5));
                game.GoBtn->click();
                return "went";
            }
            case 4:
                selectDrug(game, player);
                game.BuyButton->click();
                return "bought";
            case 5:
                selectDrug(game, player);
                game.SellButton->click();
                return "sold";
            case 6: {
                const int place = player.Upto(5);
                game.areas->SetListIndex(place);
                // A stolen car runs a day of prices and events but gives back the day it takes.
                if (game.BoostCarButton->isEnabled() && place != game.currentArea->GetLocation()) ++boosts_;
                game.BoostCarButton->click();
                return "boosted a car";
            }
            case 7: {
                game.apumbrella->SetListIndex(player.Upto(3));
                game.apcity->SetListIndex(player.Upto(5));
                game.FlyButton->click();
                return "flew";
            }
            case 8: {
                game.amt->SetText(std::to_string(player.Upto(20000)));
                player.OneIn(2) ? game.DepositButton->click() : game.WithdrawButton->click();
                return "banked";
            }
            case 9: {
                game.loanAmount->SetText(std::to_string(player.Upto(20000)));
                player.OneIn(2) ? game.borrowButton->click() : game.repayButton->click();
                return "dealt with the loan shark";
            }
            case 10: {
                const size_t logged = Globals::transactions.size();
                player.OneIn(2) ? game.PushButton5->click() : game.PushButton6->click();
                // A stay of several days spends all but its last in hospital, where no day is played.
                if (Globals::transactions.size() > logged) {
                    const Transaction& stay = Globals::transactions[logged];
                    if (stay.GetItem() == "Hospital stay") skipped_ += static_cast<int>(stay.GetAmount()) - 1;
                }
                return "went to hospital";
            }
            default:
                game.gunlist->setCurrentIndex(player.Upto(game.gunlist->count()));
                game.weaponBuy->click();
                return "bought a gun";
        }
    }

    static void selectDrug(Dealing& game, Player& player) {
        const int rows = game.DrugsBox->ListCount();
        if (rows > 0) game.DrugsBox->SetListIndex(player.Upto(rows));
    }

    // Every chance of the coming day comes up, and with it every window at once.
    void loadDice() {
        Globals::rng().Queue(std::vector<double>(400, 0));
        loaded_ = true;
    }

    void drainLoadedDice() {
        if (!loaded_) return;
        while (Globals::rng().Queued() > 0) Globals::rng().InRange(0, 0);
        loaded_ = false;
    }

    // unplayed: days played without counting one off (boosted cars) less days counted off
    // without being played (in jail, in hospital).
    static std::string Check(const QPointer<Dealing>& game, int daysBefore, int unplayed, const std::string& what) {
        std::ostringstream fault;
        const auto fail = [&](const std::string& text) {
            fault << "after the player " << what << ": " << text;
            return fault.str();
        };
        if (!game) {
            if (openCount<EndGame>() != 1) return fail("the game window went without a statement");
            return {};
        }
        if (game->days > daysBefore) return fail("the days left went up");
        if (openCount<Dealing>() != 1) return fail(std::to_string(openCount<Dealing>()) + " game windows");
        if (openCount<NewGame>() != 0) return fail("a new-game window beside the game");
        if (game->days >= 1) {
            const size_t played = linesFor(*game, unplayed);
            if (game->priceRecord.size() != played) {
                return fail(std::to_string(game->priceRecord.size()) + " price lines for " + std::to_string(played) +
                            " days played");
            }
        }
        if (Globals::cash < 0 || Globals::bank < 0 || Globals::loan < 0) {
            if (game->days >= 1) return fail("money below 0");
        }
        int64_t carried = 0;
        for (const auto& drug : Globals::currentDrugs) {
            if (drug->GetQuantity() < 0) return fail("a negative holding");
            carried += drug->GetQuantity();
        }
        if (carried != game->coat) return fail("the coat holds " + std::to_string(game->coat) + ", the drugs " +
                                               std::to_string(carried));
        if (game->coat < 0 || game->coat > game->coatmax) return fail("the coat is over its capacity");
        if (game->health > game->healthmax) return fail("health above its maximum");
        if (game->healthmax != (game->bodyarmor ? 150 : 100)) return fail("maximum health does not match the vest");
        return {};
    }

    RandomResponder* random_ = nullptr;
    bool loaded_ = false;
    int boosts_ = 0;
    int skipped_ = 0;
    std::vector<Saved> saves_;
    int saveCount_ = 0;
    // What went wrong in a window, where no caller can be told.
    std::string fault_;
};

TEST_F(WholeGames, EveryLengthAndModeEndsOnceAndAddsUpAfterEveryAction) {
    std::vector<std::tuple<int, bool, uint64_t>> games;
    if (const char* replay = std::getenv("VANTORRA_GAME_SEED")) {
        const uint64_t seed = std::strtoull(replay, nullptr, 10);
        games.emplace_back(kLengths[seed % 5], (seed / 5) % 2 == 1, seed);
    } else {
        uint64_t seed = 1000;
        for (int length : kLengths) {
            for (bool timed : {false, true}) {
                for (int i = 0; i < seedsFor(length); ++i, ++seed) {
                    // The seed alone tells the game's length and mode, so that a replay needs only it.
                    while (kLengths[seed % 5] != length || ((seed / 5) % 2 == 1) != timed) ++seed;
                    games.emplace_back(length, timed, seed);
                }
            }
        }
    }
    for (const auto& [length, timed, seed] : games) {
        const std::string fault = PlayGame(length, timed, seed);
        EXPECT_TRUE(fault.empty()) << "game with seed " << seed << " (" << length << " days, "
                                   << (timed ? "Clockrush" : "normal") << "; replay with VANTORRA_GAME_SEED=" << seed
                                   << "): " << fault;
        // A failed game leaves its windows; the next starts clean.
        for (int i = vt::WindowList::Count() - 1; i >= 0; --i) vt::WindowList::At(i)->deleteLater();
        Pump();
    }
}

}  // namespace
