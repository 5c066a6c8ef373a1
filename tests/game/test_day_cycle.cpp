// One day of the game after another: interest, wages, the hospital price, the day's prices and
// tickets in their order, the last day, and the end of a game of every length.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "game/EventDraws.h"
#include "lifecycle/EndGame.h"
#include "lifecycle/NewGame.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

const char* kStudentLeft = "You were unable to pay your chemistry student. He left you to pursue other interests.";
const char* kLawyerLeft = "You were unable to pay your lawyer. He left you to pursue other, more legal interests.";

void expectDraw(const vt::Random::Draw& draw, int64_t low, int64_t high) {
    EXPECT_EQ(draw.kind, vt::Random::Draw::InRange);
    EXPECT_EQ(draw.low, low);
    EXPECT_EQ(draw.high, high);
}

// The statement of the ended game; every ending counts one finished game.
EndGame* statement() {
    for (int i = 0; i < vt::WindowList::Count(); ++i) {
        if (auto* end = qobject_cast<EndGame*>(vt::WindowList::At(i)); end && !end->isClosing()) return end;
    }
    return nullptr;
}

int gamesEnded() { return vt::ToInt32(vt::Val(Preferences::LoadPref("totalGames"))); }

// Waits, events running, for what a timer brings about. QTRY_VERIFY waits the same way, but its
// failure goes to QtTest's log, which a GoogleTest run never reads: the test would pass.
bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

void append(std::vector<double>& to, const std::vector<double>& values) { to.insert(to.end(), values.begin(), values.end()); }

// A ticket per area, each at the low end.
std::vector<double> tickets() { return std::vector<double>(Globals::umbrellas.size(), 650); }

// Every draw of a new game up to its first day's events: Hash, Opium, Crack and Peyote leave the
// market, every range, price and ticket at its low end, and a first day on which nothing happens.
std::vector<double> quietNewGame() {
    std::vector<double> draws = {12, 13, 14, 15};
    append(draws, std::vector<double>(32 + 16, 0));
    append(draws, tickets());
    append(draws, EventDraws::Day(EventDraws::Scene{}));
    return draws;
}

// What the events of a day with a daily step find: its interest cleared loanToday.
EventDraws::Scene afterDailyStep(const Dealing& game) {
    EventDraws::Scene scene = EventDraws::SceneOf(game);
    scene.loanDue = Globals::loan != 0;
    return scene;
}

// A day on which nothing happens: the draws of its daily step (hospital price, delivery), every
// price at the top of its range (the first day's stand at the bottom), the tickets, and the events
// as they find the game in `scene`.
std::vector<double> quietDay(const std::vector<double>& dailyStep, const EventDraws::Scene& scene) {
    std::vector<double> draws = dailyStep;
    for (const auto& drug : Globals::currentDrugs) draws.push_back(drug->GetMaxPrice());
    append(draws, tickets());
    append(draws, EventDraws::Day(scene));
    return draws;
}

// Plays one day on exactly the queued draws, recording them.
void playDay(Dealing& game, const std::vector<double>& draws) {
    Globals::rng().StartRecording();
    Globals::rng().Queue(draws);
    game.go();
    EXPECT_EQ(Globals::rng().Queued(), 0u) << "the day drew less than it was given";
    EXPECT_EQ(Globals::rng().Draws().size(), draws.size()) << "the day drew more than it was given";
}

// A game on its first day, in the second of three areas; nothing happened on that day.
class DayCycleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter", "Riverside"}, "");
        Globals::totaldays = 31;
        Globals::timedGame = false;
        Globals::rng().Seed(5);
        game = new Dealing();
        Maintenance::vt = game;
        game->currentUmbrella = 1;
        game->currentArea = Globals::umbrellas[1];
        Globals::rng().Queue(quietNewGame());
        game->newGame();
        ASSERT_EQ(Globals::rng().Queued(), 0u) << "the set-up's draws went elsewhere";
        ASSERT_TRUE(responder_->shown.empty());
    }

    // The next day, with its daily step, on which nothing happens beyond the charges.
    void playQuietDay(const std::vector<double>& dailyStep = {1000}) {
        playDay(*game, quietDay(dailyStep, afterDailyStep(*game)));
    }

    void hireStudent(int wage, int drug = 4) {
        game->chemLab = {1, drug, wage};
        game->chemCheck->setChecked(true);
        game->chemCheck->show();
        game->chemCanvas->show();
    }

    void hireLawyer(int fee) {
        game->lawyerRate = fee;
        game->lawCheck->setChecked(true);
        game->lawCheck->show();
        game->lawCanvas->show();
    }

    std::vector<Shown> messages() const { return responder_->OfKind(Shown::Modal); }

    QPointer<Dealing> game;
};

TEST_F(DayCycleTest, InterestIsRoundedUpOnTheLoanAndTheBalance) {
    struct Case {
        double loan, bank, loanAfter, bankAfter;
        const char* loanText;
    };
    const Case cases[] = {
        {5500, 0, 6490, 0, "Loan: $6,490"},
        {6490, 50, 7659, 55, "Loan: $7,659"},
        {1, 1, 2, 2, "Loan: $2"},
        {0, 0, 0, 0, "Loan: $0"},
        {5e9, 3e12, 5.9e9, 3.27e12, "Loan: $5,900,000,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loan);
        Globals::loan = c.loan;
        Globals::bank = c.bank;
        game->loanToday = true;
        playQuietDay();
        EXPECT_EQ(Globals::loan, c.loanAfter);
        EXPECT_EQ(Globals::bank, c.bankAfter);
        EXPECT_FALSE(game->loanToday);
        EXPECT_EQ(game->loanbox->text(), c.loanText);
    }
    EXPECT_EQ(game->bankbox->text(), "Balance: $3,270,000,000,000");
}

TEST_F(DayCycleTest, ADayDrawsHospitalPriceThenPricesThenTicketsInOrder) {
    const int64_t daysBefore = game->days;
    const size_t events = EventDraws::Day(afterDailyStep(*game)).size();
    playQuietDay({1200});

    const auto& draws = Globals::rng().Draws();
    ASSERT_EQ(draws.size(), 1u + 16u + 3u + events);
    expectDraw(draws[0], 800, 1200);
    for (size_t i = 0; i < 16; ++i) {
        const Drug& drug = *Globals::currentDrugs[i];
        expectDraw(draws[1 + i], drug.GetMinPrice(), drug.GetMaxPrice());
        EXPECT_EQ(drug.GetPrice(), draws[1 + i].result) << "every drug gets a price, in the market or not";
        EXPECT_GT(drug.GetPrice(), drug.GetMinPrice()) << "the price of the day before is gone";
    }
    for (size_t i = 17; i < 20; ++i) expectDraw(draws[i], 650, 1650);
    expectDraw(draws[20], 1, 20);  // the events follow: first the territory demand's chance
    expectDraw(draws[21], 0, 3);   // then the count of drugs off the market
    EXPECT_EQ(game->hospcost->text(), "Cost per day: $1,200");
    EXPECT_EQ(game->days, daysBefore - 1);
    EXPECT_EQ(game->daysleft->text(), vt::Q("Days left: " + vt::Str(daysBefore - 1)));
    EXPECT_EQ(game->dayprog->value(), 1);
}

TEST_F(DayCycleTest, PaidStudentDeliversBetweenHospitalPriceAndTheDaysPrices) {
    hireStudent(300);
    EventDraws::Scene delivered = afterDailyStep(*game);
    delivered.goods = true;
    playDay(*game, quietDay({900, 7}, delivered));

    const auto& draws = Globals::rng().Draws();
    ASSERT_EQ(draws.size(), 1u + 1u + 16u + 3u + EventDraws::Day(delivered).size());
    expectDraw(draws[0], 800, 1200);
    expectDraw(draws[1], 3, 15);
    const Drug& first = *Globals::currentDrugs[0];
    expectDraw(draws[2], first.GetMinPrice(), first.GetMaxPrice());
    EXPECT_EQ(Globals::currentDrugs[4]->GetQuantity(), 7);
    EXPECT_EQ(game->coat, 7);
    EXPECT_EQ(game->coatbox->text(), "Coat: 7/100");
    EXPECT_EQ(Globals::cash, 1700);
    EXPECT_EQ(game->cashbox->text(), "Cash: $1,700");
    EXPECT_EQ(Globals::stats[2], 300);
    ASSERT_EQ(Globals::transactions.size(), 1u);
    EXPECT_EQ(Globals::transactions[0].ToString(), "Pay;Chemistry Student;1;300");
    EXPECT_EQ(game->chemLab[0], 1);
}

TEST_F(DayCycleTest, WagesComeFromCashElseBankNeverSplit) {
    struct Case {
        const char* name;
        double cash, bank;  // the bank earns its interest before wages are paid
        double cashAfter, bankAfter;
        bool paid;
    };
    const Case cases[] = {
        {"wage equal to the cash", 500, 0, 0, 0, true},
        {"wage above the cash, within the balance", 100, 1000, 100, 590, true},
        {"wage above both", 100, 200, 100, 218, false},
    };
    for (bool lawyer : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(lawyer ? "lawyer: " : "student: ") + c.name);
            Globals::cash = c.cash;
            Globals::bank = c.bank;
            Globals::stats[2] = 0;
            Globals::transactions.clear();
            responder_->shown.clear();
            if (lawyer) {
                hireLawyer(500);
            } else {
                hireStudent(500);
            }
            game->coat = 0;
            Globals::currentDrugs[4]->SetQuantity(0);
            // The events then find what the wages leave: the cash, the help that stayed, a delivery.
            EventDraws::Scene events = afterDailyStep(*game);
            events.cash = c.cashAfter != 0;
            events.lawyer = lawyer && c.paid;
            events.student = !lawyer && c.paid;
            events.goods = !lawyer && c.paid;
            std::vector<double> dailyStep = {1000};
            if (events.student) dailyStep.push_back(5);
            playDay(*game, quietDay(dailyStep, events));

            EXPECT_EQ(Globals::cash, c.cashAfter);
            EXPECT_EQ(Globals::bank, c.bankAfter);
            EXPECT_EQ(Globals::stats[2], c.paid ? 500 : 0);
            EXPECT_EQ(Globals::transactions.size(), c.paid ? 1u : 0u);
            QCheckBox* box = lawyer ? game->lawCheck : game->chemCheck;
            EXPECT_EQ(box->isVisible(), c.paid);
            EXPECT_EQ(lawyer ? game->lawyerRate != 0 : game->chemLab[0] == 1, c.paid);
            if (!lawyer) {
                EXPECT_EQ(game->coat > 0, c.paid) << "only a paid student delivers";
            }
            ASSERT_EQ(messages().size(), c.paid ? 0u : 1u);
            if (!c.paid) {
                EXPECT_EQ(Globals::dlog_message, lawyer ? kLawyerLeft : kStudentLeft);
            }
            if (c.paid) {
                EXPECT_EQ(Globals::transactions[0].ToString(),
                          lawyer ? "Pay;Lawyer;1;500" : "Pay;Chemistry Student;1;500");
            }
            game->chemLab[0] = 0;
            game->lawyerRate = 0;
        }
    }
}

TEST_F(DayCycleTest, DeliveryFillsOnlyTheFreeSpaceOfTheCoat) {
    hireStudent(10, 2);
    Globals::currentDrugs[2]->SetQuantity(96);
    game->coat = 96;
    playQuietDay({1000, 10});
    EXPECT_EQ(Globals::currentDrugs[2]->GetQuantity(), 100);
    EXPECT_EQ(game->coat, 100);
    EXPECT_EQ(game->coatbox->text(), "Coat: 100/100");
}

TEST_F(DayCycleTest, UncheckedHelpLeavesAtTheNextDailyStepWithoutPayOrMessage) {
    hireStudent(300);
    hireLawyer(200);
    game->chemCheck->setChecked(false);
    game->lawCheck->setChecked(false);
    EventDraws::Scene dismissed = afterDailyStep(*game);
    dismissed.student = false;
    dismissed.lawyer = false;
    playDay(*game, quietDay({1000}, dismissed));
    EXPECT_EQ(game->chemLab[0], 0);
    EXPECT_EQ(game->lawyerRate, 0);
    EXPECT_FALSE(game->chemCheck->isVisible());
    EXPECT_FALSE(game->chemCanvas->isVisible());
    EXPECT_FALSE(game->lawCheck->isVisible());
    EXPECT_FALSE(game->lawCanvas->isVisible());
    EXPECT_TRUE(Globals::transactions.empty());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(Globals::cash, 2000);
}

TEST_F(DayCycleTest, DayWithoutDailyStepKeepsMoneyAndHelpButDrawsPrices) {
    hireStudent(300);
    game->chemCheck->setChecked(false);
    // A boosted car: the day is given back before it is taken.
    game->days += 1;
    game->nointerest = true;
    const int daysBefore = game->days;
    const size_t recordBefore = game->priceRecord.size();
    // Without the daily step loanToday stays set and the student stays hired for the events.
    const EventDraws::Scene scene = EventDraws::SceneOf(*game);
    playDay(*game, quietDay({}, scene));

    EXPECT_EQ(game->days, daysBefore - 1);
    EXPECT_FALSE(game->nointerest);
    EXPECT_EQ(Globals::loan, 5500);
    EXPECT_EQ(game->hospcost->text(), "Cost per day: $0");
    EXPECT_EQ(game->chemLab[0], 1) << "dismissal waits for a day with a daily step";
    EXPECT_TRUE(game->loanToday);
    const auto& draws = Globals::rng().Draws();
    ASSERT_EQ(draws.size(), 16u + 3u + EventDraws::Day(scene).size()) << "prices, tickets and events only";
    const Drug& first = *Globals::currentDrugs[0];
    expectDraw(draws[0], first.GetMinPrice(), first.GetMaxPrice());
    EXPECT_EQ(game->priceRecord.size(), recordBefore + 1);
}

TEST_F(DayCycleTest, PriceRecordLineHoldsAllSixteenPricesOfTheDay) {
    playQuietDay();
    std::vector<std::string> prices;
    for (const auto& drug : Globals::currentDrugs) prices.push_back(vt::Str(drug->GetPrice()));
    ASSERT_EQ(game->priceRecord.size(), 2u);
    EXPECT_EQ(game->priceRecord.back(), vt::Join(prices, ","));
}

TEST_F(DayCycleTest, TicketPricesAreDrawnForEveryAreaEachDay) {
    std::vector<double> draws(1 + 16, 0);
    draws.insert(draws.end(), {650, 1234, 1650});
    append(draws, EventDraws::Day(afterDailyStep(*game)));
    playDay(*game, draws);
    for (int row : {1, 2}) {
        game->apumbrella->SetListIndex(row);
        game->updt(8);
    }
    EXPECT_EQ(game->ticketbox->text(), "Ticket to Riverside: $1,650");
    game->apumbrella->SetListIndex(1);
    game->updt(8);
    EXPECT_EQ(game->ticketbox->text(), "Ticket to Old Quarter: $1,234");
}

TEST_F(DayCycleTest, LastDayShowsEndGameAndTheNextDayEndsTheGame) {
    game->days = 2;
    playQuietDay();
    EXPECT_EQ(game->days, 1);
    EXPECT_EQ(game->GoBtn->text(), "End Game");
    EXPECT_FALSE(game->PushButton5->isEnabled());
    EXPECT_FALSE(game->PushButton6->isEnabled());

    Globals::cash = 2000;
    Globals::bank = 0;
    Globals::loan = 5500;
    const size_t recordBefore = game->priceRecord.size();
    const int endedBefore = gamesEnded();
    Globals::rng().StartRecording();
    game->go();

    EXPECT_TRUE(Globals::rng().Draws().empty()) << "no prices, no events on the ending call";
    EXPECT_EQ(game->priceRecord.size(), recordBefore);
    EXPECT_EQ(Globals::cash, -3500);
    EXPECT_EQ(Globals::bank, 0);
    EXPECT_EQ(Globals::loan, 5500);
    EXPECT_EQ(gamesEnded(), endedBefore + 1);
    ASSERT_TRUE(statement());
    EXPECT_EQ(statement()->windowTitle(), "Game Over!");
    EXPECT_TRUE(statement()->isVisible());
    EXPECT_TRUE(statement()->endmsg->text().contains("you ended up with -$3,500. "));
    EXPECT_TRUE(eventually([this] { return !game; })) << "the game window is gone";
    EXPECT_TRUE(responder_->OfKind(Shown::Question).empty()) << "the ended game closes without a save question";
    EXPECT_FALSE(Globals::dontAskSave);
    EXPECT_FALSE(Maintenance::loc) << "the statement stays instead of a new-game window";
    EXPECT_TRUE(statement());
}

TEST_F(DayCycleTest, GameEndedWhileADayWaitsForThePlayerStopsThatDay) {
    hireStudent(1000000);
    // The player ends the game while the student's farewell is on screen, and the window is freed.
    responder_->modalHandlers.push_back([this](vt::AppWindow*) {
        game->days = 1;
        game->go();
        EXPECT_TRUE(eventually([this] { return !game; }));
    });
    const int endedBefore = gamesEnded();
    Globals::rng().StartRecording();
    game->go();

    EXPECT_FALSE(game);
    EXPECT_EQ(gamesEnded(), endedBefore + 1);
    EXPECT_EQ(Globals::rng().Draws().size(), 1u) << "only the hospital price: the rest of the day never ran";
    EXPECT_TRUE(statement());
}

class GameLengthTest : public DayCycleTest, public ::testing::WithParamInterface<int> {};

// Every day of the game passes quietly, so that each call of go is exactly one day.
TEST_P(GameLengthTest, RunsToItsEndOnceAndShowsTheStatement) {
    const int length = GetParam();
    game->deleteLater();
    QPointer<NewGame> chooser = new NewGame();
    Maintenance::loc = chooser;
    chooser->DayPop->setCurrentText(QString::number(length));
    chooser->places->SetListIndex(0);
    Globals::rng().Queue(quietNewGame());
    chooser->PushButton3->click();
    QPointer<Dealing> played = Maintenance::vt;
    ASSERT_TRUE(played);
    ASSERT_EQ(played->days, length);
    ASSERT_EQ(Globals::rng().Queued(), 0u);

    const int endedBefore = gamesEnded();
    int calls = 0;
    while (played && !statement() && calls <= length) {
        if (played->days > 1) {
            playDay(*played, quietDay({1000}, afterDailyStep(*played)));
        } else {
            played->go();
        }
        ++calls;
    }
    EXPECT_EQ(calls, length);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->priceRecord.size(), static_cast<size_t>(length));
    EXPECT_EQ(played->days, 0);
    EXPECT_TRUE(responder_->shown.empty()) << "nothing happened on any day";
    // Quiet days leave the starting cash as it was and the bank empty; only the loan has grown.
    const double netWorth = 2000 - Globals::loan;
    EXPECT_EQ(Globals::cash, netWorth);

    played->go();
    EXPECT_EQ(gamesEnded(), endedBefore + 1) << "a game ends once";
    EndGame* end = statement();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->windowTitle(), "Game Over!");
    EXPECT_TRUE(end->isVisible());
    EXPECT_TRUE(end->endmsg->text().contains(
        vt::Q("In " + std::to_string(length) + " days, you ended up with " + vt::Format(netWorth, "\\$###,###") + ". ")))
        << end->endmsg->text().toStdString();

    EXPECT_TRUE(eventually([&played] { return !played; })) << "the statement closes the game window";
    EXPECT_TRUE(responder_->OfKind(Shown::Question).empty()) << "without asking to save";
    EXPECT_FALSE(Maintenance::loc) << "and without a new-game window";
    EXPECT_EQ(statement(), end) << "the statement stays for the player";
}

INSTANTIATE_TEST_SUITE_P(EveryLength, GameLengthTest, ::testing::Values(15, 30, 60, 90, 120));

}  // namespace
