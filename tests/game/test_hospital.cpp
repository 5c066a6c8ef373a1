// The hospital tab of a running game: health bought with money and days, its refusals, and the
// police leaving a patient alone on the day he comes out.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <cctype>
#include <functional>

#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "game/DealingTestAccess.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

// Queued at every draw, this takes the top of the draw's range, so that no chance of the day
// comes up.
constexpr double kTopOfRange = 1e12;

void drainQueue() {
    while (Globals::rng().Queued() > 0) Globals::rng().InRange(0, 0);
}

// Plays `move` on a day on which nothing happens by chance; `first` feeds the first draws.
void quietly(const std::function<void()>& move, const std::vector<double>& first = {}) {
    Globals::rng().Queue(first);
    Globals::rng().Queue(std::vector<double>(5000, kTopOfRange));
    move();
    drainQueue();
}

// A game on its first day, with a day in hospital at 1000.
class HospitalTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Preferences::Reset();
        Globals::stats = {};
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter"});
        TestGame start;
        start.seed = 3;
        start.place = 1;
        start.begin = [](Dealing& game) { quietly([&game] { game.newGame(); }, {0, 1, 2, 3}); };
        game = StartTestGame(start);
        Globals::bank = 0;
        Globals::loan = 0;
        cost() = 1000;
        Globals::rng().StartRecording();
    }

    int& cost() { return DealingTestAccess::hospitalCost(*game); }

    // A boost spends no day and leaves the Boost Car button off, for a stay to turn on again.
    void boostAway() {
        game->areas->SetListIndex(3);
        quietly([this] { game->BoostCarButton->click(); });
        ASSERT_FALSE(game->BoostCarButton->isEnabled());
        cost() = 1000;
    }

    // What the message window said each time it came up.
    std::vector<QString> urgentMessages() const {
        std::vector<QString> out;
        for (const Shown& s : responder_->OfKind(Shown::Modal)) {
            if (s.title == "Urgent Message") out.push_back(s.explanation.section('\n', 0, 0));
        }
        return out;
    }

    QPointer<Dealing> game;
};

TEST_F(HospitalTest, OneDayBuysTenHealthUpToTheMaximum) {
    boostAway();
    game->health = 95;
    Globals::cash = 5000;
    const int daysBefore = game->days;
    quietly([this] { game->PushButton5->click(); });

    EXPECT_EQ(game->health, 100);
    EXPECT_EQ(game->healthbox->text(), "Health: 100% (100/100)");
    EXPECT_EQ(Globals::cash, 4000);
    EXPECT_EQ(game->cashbox->text(), "Cash: $4,000");
    EXPECT_EQ(game->days, daysBefore - 1);
    ASSERT_FALSE(Globals::transactions.empty());
    EXPECT_EQ(Globals::transactions.front().ToString(), "Buy;Hospital stay;1;1000");
    EXPECT_EQ(Globals::stats[2], 1000);
    EXPECT_TRUE(game->BoostCarButton->isEnabled());
    EXPECT_EQ(game->hospcost->text(), "Cost per day: $1,200") << "the day after the stay has its own price";
}

TEST_F(HospitalTest, PriceEqualToTheCashIsPaid) {
    game->health = 20;
    Globals::cash = 1000;
    quietly([this] { game->PushButton5->click(); });
    EXPECT_EQ(Globals::cash, 0);
    EXPECT_EQ(game->health, 30);
}

TEST_F(HospitalTest, FirstDayOfAGameTheHospitalIsFree) {
    cost() = 0;
    game->health = 50;
    Globals::cash = 0;
    quietly([this] { game->PushButton5->click(); });
    EXPECT_EQ(game->health, 60);
    ASSERT_FALSE(Globals::transactions.empty());
    EXPECT_EQ(Globals::transactions.front().ToString(), "Buy;Hospital stay;1;0");
}

struct Stay {
    const char* name;
    int health, healthmax, days;
    int stayDays, healthAfter, daysAfter;
};

class StayUntilHealed : public HospitalTest, public ::testing::WithParamInterface<Stay> {};

TEST_P(StayUntilHealed, TakesTheDaysItNeedsWithinTheGame) {
    const Stay& s = GetParam();
    boostAway();
    game->health = s.health;
    game->healthmax = s.healthmax;
    game->days = s.days;
    Globals::cash = 100000;
    quietly([this] { game->PushButton6->click(); });

    EXPECT_EQ(game->health, s.healthAfter);
    EXPECT_EQ(game->days, s.daysAfter);
    ASSERT_FALSE(Globals::transactions.empty());
    EXPECT_EQ(Globals::transactions.front().ToString(),
              "Buy;Hospital stay;" + std::to_string(s.stayDays) + ";" + std::to_string(s.stayDays * 1000));
    EXPECT_EQ(Globals::stats[2], s.stayDays * 1000);
    if (s.daysAfter == 0) {
        EXPECT_EQ(Globals::cash, 100000 - s.stayDays * 1000) << "the game's result: nothing in the bank, no loan";
        return;
    }
    EXPECT_EQ(Globals::cash, 100000 - s.stayDays * 1000);
    EXPECT_EQ(game->daysleft->text(), vt::Q("Days left: " + std::to_string(s.daysAfter)));
    EXPECT_TRUE(game->BoostCarButton->isEnabled());
    EXPECT_EQ(game->PushButton6->isEnabled(), s.daysAfter > 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stays, StayUntilHealed,
    ::testing::Values(Stay{"five and a half days round up to six", 45, 100, 20, 6, 100, 14},
                      Stay{"a vest takes fourteen days", 10, 150, 30, 14, 150, 16},
                      Stay{"cut to end the day before the last", 45, 100, 4, 3, 75, 1},
                      Stay{"exactly the days left ends the game", 45, 100, 6, 6, 100, 0},
                      // A game restored on its last day still has its buttons: that one day.
                      Stay{"on the last day, the last day", 45, 100, 1, 1, 55, 0}),
    [](const ::testing::TestParamInfo<Stay>& info) {
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(HospitalTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        QPushButton* button;
        int health;
        double cash;
        const char* message;
    };
    const Case cases[] = {
        {"healthy, one day", game->PushButton5, 100, 100000, "You're already completely healthy!"},
        {"healthy, until healed", game->PushButton6, 100, 100000, "You are already completely healthy!"},
        {"above the maximum, one day", game->PushButton5, 120, 100000, "You're already completely healthy!"},
        {"one day above the cash", game->PushButton5, 50, 999, "You can't afford to stay one day!"},
        // Five days would cost 5000; a shorter stay that he could pay is not offered.
        {"the whole stay above the cash", game->PushButton6, 55, 4999,
         "You don't have enough money to stay that long!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder_->shown.clear();
        game->health = c.health;
        Globals::cash = c.cash;
        c.button->click();
        ASSERT_EQ(urgentMessages().size(), 1u);
        EXPECT_EQ(urgentMessages()[0], c.message);
        EXPECT_EQ(game->health, c.health);
        EXPECT_EQ(Globals::cash, c.cash);
        EXPECT_EQ(game->days, 30);
        EXPECT_TRUE(Globals::transactions.empty());
        EXPECT_TRUE(Globals::rng().Draws().empty()) << "no day began";
    }
}

TEST_F(HospitalTest, TheDayOutOfHospitalHasNoPoliceChase) {
    struct Case {
        const char* name;
        QPushButton* button;
        bool chase;
    };
    const Case cases[] = {
        {"one day", game->PushButton5, false},
        {"until healed", game->PushButton6, false},
        {"a walk instead", game->GoBtn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->health = 50;
        Globals::cash = 100000;
        // A student who cannot be paid speaks up in the daily step, before the day's events.
        game->chemLab = {1, 4, 1000000};
        game->chemCheck->setChecked(true);
        game->chemCheck->show();
        bool chaseDuringTheDay = !c.chase;
        responder_->modalHandlers.push_back([&](vt::AppWindow*) { chaseDuringTheDay = game->policeChase; });
        game->areas->SetListIndex(game->currentArea->GetLocation() == 2 ? 3 : 2);
        quietly([&] { c.button->click(); });

        EXPECT_TRUE(responder_->modalHandlers.empty()) << "the student was let go during the day";
        EXPECT_EQ(chaseDuringTheDay, c.chase);
        EXPECT_TRUE(game->policeChase) << "the day after can bring the police again";
    }
}

}  // namespace
