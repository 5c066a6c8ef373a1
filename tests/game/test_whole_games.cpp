// Whole games, start to statement, played by a scripted player who answers every window at random
// (offers taken, refused or closed from the window system, fights fought or run from, demands paid
// or left, random trades, trips, loans and guns). After every action the game must still add up:
// one price-record line per day passed, days that only fall, money, goods and health within their
// limits, one game window; and every game ends once, with its statement, leaving nothing open.
// Some days load the dice so that every event of the day comes at once and the windows stack.
// A failing game prints its seed; set VANTORRA_GAME_SEED to replay that one game alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>

#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/HighSave.h"
#include "core/Transaction.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "dialogs/Die.h"
#include "dialogs/Police.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "lifecycle/EndGame.h"
#include "lifecycle/HighScores.h"
#include "lifecycle/NewGame.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

constexpr int kLengths[] = {15, 30, 60, 90, 120};
// Short games are cheap, so there are more of them; each length is played in both modes.
int seedsFor(int length) { return length <= 15 ? 4 : length <= 30 ? 2 : 1; }
// Far more than any game needs: a game that does not end by then is itself a failure.
constexpr int kMostActions = 4000;
// One day in this many is played with loaded dice: every chance of the day comes up.
constexpr int kLoadedDayOdds = 25;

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
    void RunModal(vt::AppWindow* window) override {
        modalHandlers.push_back([this](vt::AppWindow* w) { player->Answer(w); });
        ScriptedResponder::RunModal(window);
    }
    int Ask(const vt::Question&) override { return 0; }
};

class WholeGames : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto random = std::make_unique<RandomResponder>();
        responder_ = random.get();
        random_ = random.get();
        vt::SetResponder(std::move(random));
        Preferences::Reset();
        Preferences::sounds = false;
        HighSave::CreateNewHighs();
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter", "Riverside"});
        // What the program does once no window is left is not part of a game.
        vt::WindowList::SetOnLastClosed(nullptr);
    }

    // Plays one game to its end; returns what went wrong, empty when nothing did.
    std::string PlayGame(int length, bool timed, uint64_t seed) {
        Player player(seed);
        random_->player = &player;
        boosts_ = 0;
        skipped_ = 0;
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
            const int daysBefore = game->days;
            const std::string what = PlayOne(*game, player);
            drainLoadedDice();
            // Windows that closed are freed; the rest of the event loop is left to the windows.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
            // One line for each day played.
            const size_t played = static_cast<size_t>(Globals::totaldays - game->days + unplayed);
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
