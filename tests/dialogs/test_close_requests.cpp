// Close requests from the window system (a close box, Alt+F4, a taskbar's close) to every window
// of the trade, encounter, game start and game end dialogs: a window without a close box either
// refuses them or takes them as its own button; a window with one closes just as a click on its
// own close box closes it, and nothing of the game changes on the way.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "core/Area.h"
#include "core/Controls.h"
#include "core/HighSave.h"
#include "dialogs/Buy.h"
#include "dialogs/ChemistryLab.h"
#include "dialogs/CoatUpgrade.h"
#include "dialogs/Die.h"
#include "dialogs/EncounterTest.h"
#include "dialogs/HireLawyer.h"
#include "dialogs/KevlarVest.h"
#include "dialogs/Police.h"
#include "dialogs/Sell.h"
#include "dialogs/ShadyDeal.h"
#include "dialogs/TerritoryTaken.h"
#include "core/DealingControls.h"
#include "lifecycle/About.h"
#include "lifecycle/EndGame.h"
#include "lifecycle/HighScores.h"
#include "lifecycle/NewGame.h"
#include "lifecycle/Prefs.h"
#include "platform/Text.h"

namespace {

// What a close request may change: a snapshot of the running game.
struct GameState {
    double cash;
    int64_t days, health, healthmax, coat, coatmax, pistol, rifle, lawyerRate, lab, place;
    bool vest;
    size_t daysRecorded, transactions;

    bool operator==(const GameState& o) const {
        return cash == o.cash && days == o.days && health == o.health && healthmax == o.healthmax &&
               coat == o.coat && coatmax == o.coatmax && pistol == o.pistol && rifle == o.rifle &&
               lawyerRate == o.lawyerRate && lab == o.lab && place == o.place && vest == o.vest &&
               daysRecorded == o.daysRecorded && transactions == o.transactions;
    }
};

class CloseRequestTest : public EncounterTest {
protected:
    void SetUp() override {
        EncounterTest::SetUp();
        // A player with something to lose: goods, guns, a vest.
        game->pistol = 2;
        game->rifle = 1;
        game->bodyarmor = true;
        game->healthmax = 150;
        game->health = 120;
        game->days = 20;
        Globals::currentDrugs[marketDrug()]->SetQuantity(7);
        game->coat = 7;
        Globals::cash = 50000;
    }

    GameState state() const {
        return {Globals::cash,    game->days,        game->health,  game->healthmax,
                game->coat,       game->coatmax,     game->pistol,  game->rifle,
                game->lawyerRate, game->chemLab[0],  game->currentArea->GetLocation(),
                game->bodyarmor,  game->priceRecord.size(), Globals::transactions.size()};
    }

    // A drug sold here today.
    static int marketDrug() {
        for (size_t i = 0; i < Globals::currentDrugs.size(); ++i) {
            const Drug& drug = *Globals::currentDrugs[i];
            if (drug.IsValid() && drug.IsAvailable() && drug.IsPriceValid()) return static_cast<int>(i);
        }
        return -1;
    }

    // Opens a window that shows itself modally, and sends it the close request while the player
    // has it before him. Returns whether the request closed it.
    bool requestWhileModal(const std::function<void()>& open) {
        bool closed = false;
        bool reached = false;
        responder_->modalHandlers.push_back([&](vt::AppWindow* window) {
            reached = true;
            closed = CloseFromWindowSystem(window);
        });
        open();
        EXPECT_TRUE(reached);
        return closed;
    }
};

TEST_F(CloseRequestTest, WindowsWithoutACloseBoxRefuseTheRequest) {
    const GameState before = state();
    EXPECT_FALSE(requestWhileModal([] { (new Buy())->UpdateData(marketDrug()); })) << "Buy";
    EXPECT_FALSE(requestWhileModal([] { CoatUpgrade::Get()->Show(); })) << "Coat Upgrade";

    Globals::rng().Queue({75});
    QPointer<Police> police = new Police();
    police->setMessage("The police are on your tail!");
    ASSERT_TRUE(police);
    EXPECT_FALSE(police->hasCloseBox());
    EXPECT_FALSE(CloseFromWindowSystem(police)) << "the fight cannot be closed away";
    ASSERT_TRUE(police);
    EXPECT_TRUE(police->isVisible());
    EXPECT_EQ(OpenWindow<Police>(), police.data());

    EXPECT_EQ(state(), before) << "a refused request changes nothing";
    // The fight goes on as before the request: the player can still run.
    Globals::rng().Queue({1});
    police->BevelButton3->click();
    EXPECT_TRUE(police->isClosing());
}

TEST_F(CloseRequestTest, CloseBoxesOfTheOffersAndTheSaleRefuseWithoutChangingAnything) {
    struct Case {
        const char* name;
        std::vector<double> draws;  // the terms the window draws when it opens
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Sell", {}, [] { (new Sell())->UpdateData(marketDrug()); }},
        {"Kevlar Vest", {2500}, [] { KevlarVest::Get()->Show(); }},
        {"Hire Lawyer", {1500}, [] { HireLawyer::Get()->Show(); }},
        {"Chemistry Lab", {double(marketDrug()), 500}, [] { ChemistryLab::Get()->Show(); }},
        {"Shady Deal", {double(marketDrug()), 5}, [] { ShadyDeal::Get()->Show(); }},
        // Neither pays nor leaves: no day passes and the player stays where he is.
        {"Territory Taken", {1, 1, 4000}, [] { TerritoryTaken::Get()->Show(); }},
    };
    game->bodyarmor = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameState before = state();
        const size_t stats[] = {size_t(Globals::stats[1]), size_t(Globals::stats[2])};
        Globals::rng().Queue(c.draws);
        EXPECT_TRUE(requestWhileModal(c.open));
        DrainQueue();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(size_t(Globals::stats[1]), stats[0]);
        EXPECT_EQ(size_t(Globals::stats[2]), stats[1]);
        Pump();
    }
}

TEST_F(CloseRequestTest, ArrestTakenAsItsButtonAppliesInFull) {
    game->days = 10;
    const size_t daysRecorded = game->priceRecord.size();
    Globals::rng().Queue({2});  // two days, and two more for the vest
    QueueQuietDay();
    QPointer<Die> arrest = new Die();
    arrest->SetMessage("");
    ASSERT_TRUE(arrest);
    EXPECT_FALSE(arrest->hasCloseBox());

    EXPECT_TRUE(CloseFromWindowSystem(arrest));
    DrainQueue();
    Pump();
    EXPECT_FALSE(arrest);
    EXPECT_EQ(game->health, 10);
    EXPECT_EQ(game->healthmax, 100);
    EXPECT_EQ(game->coat, 0);
    EXPECT_EQ(Globals::currentDrugs[marketDrug()]->GetQuantity(), 0);
    EXPECT_EQ(game->pistol, 0);
    EXPECT_EQ(game->rifle, 0);
    EXPECT_FALSE(game->bodyarmor);
    EXPECT_EQ(vt::S(game->CurrentPistol->text()), "None");
    EXPECT_EQ(game->days, 6) << "four days in jail";
    EXPECT_EQ(game->priceRecord.size(), daysRecorded + 1) << "the day that passed recorded its prices";

    // The button and a request that comes after it serve the sentence once.
    Globals::rng().Queue({1});
    QueueQuietDay();
    QPointer<Die> again = new Die();
    again->SetMessage("");
    again->PushButton1->click();
    if (again) again->PushButton1_Action();
    DrainQueue();
    EXPECT_EQ(game->days, 5);
}

TEST_F(CloseRequestTest, GameOverTakenAsOkKeepsTheHighScore) {
    HighSave::CreateNewHighs();
    Preferences::SavePref("highName", "Rosa");
    game->days = 1;
    Globals::cash = 9500;
    Globals::bank = 0;
    Globals::loan = 0;
    game->go();
    QPointer<EndGame> statement = OpenWindow<EndGame>();
    ASSERT_TRUE(statement);
    ASSERT_TRUE(statement->gothigh);
    EXPECT_FALSE(statement->hasCloseBox());

    EXPECT_TRUE(CloseFromWindowSystem(statement));
    Pump();
    EXPECT_FALSE(statement);
    HighSave::GetHighs(30, false);
    EXPECT_EQ(vt::NthField(HighSave::TheHighScores, ",", 2), "9500");
    EXPECT_EQ(vt::NthField(HighSave::HighNames, ",", 2), "Rosa") << "the name entered the table as with OK";
    EXPECT_NE(OpenWindow<HighScores>(), nullptr) << "the table is shown as after OK";
    EXPECT_FALSE(game) << "no game window is left";
}

TEST_F(CloseRequestTest, CloseBoxesOfTheStartAndScoreWindowsClose) {
    struct Case {
        const char* name;
        std::function<vt::AppWindow*()> open;
    };
    const Case cases[] = {
        {"Where To, Boss?", [] { return static_cast<vt::AppWindow*>(Maintenance::loc = new NewGame()); }},
        {"Vantorra Highs", [] { return static_cast<vt::AppWindow*>(HighScores::Get()); }},
        {"About Vantorra", [] { return static_cast<vt::AppWindow*>(About::Get()); }},
        {"Preferences", [] { return static_cast<vt::AppWindow*>(Prefs::Get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<vt::AppWindow> window = c.open();
        window->show();
        EXPECT_EQ(window->windowTitle(), c.name);
        EXPECT_TRUE(window->hasCloseBox());
        EXPECT_TRUE(CloseFromWindowSystem(window));
        EXPECT_FALSE(window) << "closed and freed";
    }
    EXPECT_EQ(Preferences::LoadPref("playingDays"), "1") << "the new-game window stored its choices on closing";
}

TEST_F(CloseRequestTest, GameWindowAsksAndCancelKeepsIt) {
    Preferences::SavePref("askSave", true);
    responder_->answers = {2};
    EXPECT_FALSE(CloseFromWindowSystem(game));
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(responder_->OfKind(Shown::Question).size(), 1u);
}

}  // namespace
