// One day of the game after another: interest, wages, the hospital price, the day's prices and
// tickets in their order, the last day, and the end of a game of every length.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "game/Dealing.h"
#include "game/DealingControls.h"
#include "lifecycle/NewGame.h"
#include "platform/Text.h"
#include "support/TestEnv.h"

namespace {

const char* kStudentLeft = "You were unable to pay your chemistry student. He left you to pursue other interests.";
const char* kLawyerLeft = "You were unable to pay your lawyer. He left you to pursue other, more legal interests.";

std::shared_ptr<Area> makeArea(const std::string& name, int id) {
    auto area = std::make_shared<Area>(name, id);
    for (int i = 0; i < 5; ++i) area->SetCity(i, name + " " + std::to_string(i));
    return area;
}

void expectDraw(const vt::Random::Draw& draw, int64_t low, int64_t high) {
    EXPECT_EQ(draw.kind, vt::Random::Draw::InRange);
    EXPECT_EQ(draw.low, low);
    EXPECT_EQ(draw.high, high);
}

int gameOverAlerts(const ScriptedResponder& responder) {
    int count = 0;
    for (const QString& text : responder.AlertTexts()) count += text.startsWith("Game over!") ? 1 : 0;
    return count;
}

// A game on its first day, in the second of three areas.
class DayCycleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Globals::umbrellas = {makeArea("Harbor", 0), makeArea("Old Quarter", 1), makeArea("Riverside", 2)};
        Globals::totaldays = 31;
        Globals::timedGame = false;
        Globals::rng().Seed(5);
        game = new Dealing();
        Maintenance::vt = game;
        game->currentUmbrella = 1;
        game->currentArea = Globals::umbrellas[1];
        game->newGame();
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
        game->go();
        EXPECT_EQ(Globals::loan, c.loanAfter);
        EXPECT_EQ(Globals::bank, c.bankAfter);
        EXPECT_FALSE(game->loanToday);
        EXPECT_EQ(game->loanbox->text(), c.loanText);
    }
    EXPECT_EQ(game->bankbox->text(), "Balance: $3,270,000,000,000");
}

TEST_F(DayCycleTest, ADayDrawsHospitalPriceThenPricesThenTicketsInOrder) {
    const int64_t daysBefore = game->days;
    Globals::rng().StartRecording();
    Globals::rng().Queue({1200});
    game->go();

    const auto& draws = Globals::rng().Draws();
    ASSERT_EQ(draws.size(), 1u + 16u + 3u);
    expectDraw(draws[0], 800, 1200);
    for (size_t i = 0; i < 16; ++i) {
        const Drug& drug = *Globals::currentDrugs[i];
        expectDraw(draws[1 + i], drug.GetMinPrice(), drug.GetMaxPrice());
        EXPECT_EQ(drug.GetPrice(), draws[1 + i].result) << "every drug gets a price, in the market or not";
    }
    for (size_t i = 17; i < 20; ++i) expectDraw(draws[i], 650, 1650);
    EXPECT_EQ(game->hospcost->text(), "Cost per day: $1,200");
    EXPECT_EQ(game->days, daysBefore - 1);
    EXPECT_EQ(game->daysleft->text(), vt::Q("Days left: " + vt::Str(daysBefore - 1)));
    EXPECT_EQ(game->dayprog->value(), 1);
}

TEST_F(DayCycleTest, PaidStudentDeliversBetweenHospitalPriceAndTheDaysPrices) {
    hireStudent(300);
    Globals::rng().StartRecording();
    Globals::rng().Queue({900, 7});
    game->go();

    const auto& draws = Globals::rng().Draws();
    ASSERT_EQ(draws.size(), 1u + 1u + 16u + 3u);
    expectDraw(draws[0], 800, 1200);
    expectDraw(draws[1], 3, 15);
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
            game->go();

            EXPECT_EQ(Globals::cash, c.cashAfter);
            EXPECT_EQ(Globals::bank, c.bankAfter);
            EXPECT_EQ(Globals::stats[2], c.paid ? 500 : 0);
            EXPECT_EQ(Globals::transactions.size(), c.paid ? 1u : 0u);
            QCheckBox* box = lawyer ? game->lawCheck : game->chemCheck;
            EXPECT_EQ(box->isVisible(), c.paid);
            EXPECT_EQ(lawyer ? game->lawyerRate != 0 : game->chemLab[0] == 1, c.paid);
            if (!lawyer) EXPECT_EQ(game->coat > 0, c.paid) << "only a paid student delivers";
            ASSERT_EQ(messages().size(), c.paid ? 0u : 1u);
            if (!c.paid) EXPECT_EQ(Globals::dlog_message, lawyer ? kLawyerLeft : kStudentLeft);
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
    Globals::rng().Queue({1000, 10});
    game->go();
    EXPECT_EQ(Globals::currentDrugs[2]->GetQuantity(), 100);
    EXPECT_EQ(game->coat, 100);
    EXPECT_EQ(game->coatbox->text(), "Coat: 100/100");
}

TEST_F(DayCycleTest, UncheckedHelpLeavesAtTheNextDailyStepWithoutPayOrMessage) {
    hireStudent(300);
    hireLawyer(200);
    game->chemCheck->setChecked(false);
    game->lawCheck->setChecked(false);
    game->go();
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
    Globals::rng().StartRecording();
    game->go();

    EXPECT_EQ(game->days, daysBefore - 1);
    EXPECT_FALSE(game->nointerest);
    EXPECT_EQ(Globals::loan, 5500);
    EXPECT_EQ(game->hospcost->text(), "Cost per day: $0");
    EXPECT_EQ(game->chemLab[0], 1) << "dismissal waits for a day with a daily step";
    EXPECT_TRUE(game->loanToday);
    ASSERT_EQ(Globals::rng().Draws().size(), 16u + 3u) << "prices and tickets only";
    EXPECT_EQ(game->priceRecord.size(), recordBefore + 1);
}

TEST_F(DayCycleTest, PriceRecordLineHoldsAllSixteenPricesOfTheDay) {
    game->go();
    std::vector<std::string> prices;
    for (const auto& drug : Globals::currentDrugs) prices.push_back(vt::Str(drug->GetPrice()));
    ASSERT_EQ(game->priceRecord.size(), 2u);
    EXPECT_EQ(game->priceRecord.back(), vt::Join(prices, ","));
}

TEST_F(DayCycleTest, TicketPricesAreDrawnForEveryAreaEachDay) {
    std::vector<double> draws(1 + 16, 0);
    draws.insert(draws.end(), {650, 1234, 1650});
    Globals::rng().Queue(draws);
    game->go();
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
    game->go();
    EXPECT_EQ(game->days, 1);
    EXPECT_EQ(game->GoBtn->text(), "End Game");
    EXPECT_FALSE(game->PushButton5->isEnabled());
    EXPECT_FALSE(game->PushButton6->isEnabled());

    Globals::cash = 2000;
    Globals::bank = 0;
    Globals::loan = 5500;
    const size_t recordBefore = game->priceRecord.size();
    Globals::rng().StartRecording();
    game->go();

    EXPECT_TRUE(Globals::rng().Draws().empty()) << "no prices, no events on the ending call";
    EXPECT_EQ(game->priceRecord.size(), recordBefore);
    EXPECT_EQ(Globals::cash, -3500);
    EXPECT_EQ(Globals::bank, 0);
    EXPECT_EQ(Globals::loan, 5500);
    EXPECT_EQ(gameOverAlerts(*responder_), 1);
    EXPECT_EQ(responder_->AlertTexts().last(), "Game over! Your final net worth is -$3,500.");
    EXPECT_TRUE(responder_->OfKind(Shown::Question).empty()) << "the ended game closes without a save question";
    EXPECT_FALSE(Globals::dontAskSave);
    Pump();
    EXPECT_FALSE(game) << "the game window is gone";
    ASSERT_TRUE(Maintenance::loc);
    EXPECT_TRUE(Maintenance::loc->isVisible());
}

TEST_F(DayCycleTest, GameEndedWhileADayWaitsForThePlayerStopsThatDay) {
    hireStudent(1000000);
    // The player ends the game while the student's farewell is on screen, and the window is freed.
    responder_->modalHandlers.push_back([this](vt::AppWindow*) {
        game->days = 1;
        game->go();
        Pump();
    });
    Globals::rng().StartRecording();
    game->go();

    EXPECT_FALSE(game);
    EXPECT_EQ(gameOverAlerts(*responder_), 1);
    EXPECT_EQ(Globals::rng().Draws().size(), 1u) << "only the hospital price: the rest of the day never ran";
    ASSERT_TRUE(Maintenance::loc);
}

class GameLengthTest : public DayCycleTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameLengthTest, RunsToItsEndOnceAndReturnsToTheNewGameWindow) {
    const int length = GetParam();
    game->deleteLater();
    QPointer<NewGame> chooser = new NewGame();
    Maintenance::loc = chooser;
    chooser->DayPop->setCurrentText(QString::number(length));
    chooser->PushButton3->click();
    QPointer<Dealing> played = Maintenance::vt;
    ASSERT_TRUE(played);
    ASSERT_EQ(played->days, length);

    int calls = 0;
    while (played && !played->isClosing() && calls <= length) {
        played->go();
        ++calls;
    }
    EXPECT_EQ(calls, length);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->priceRecord.size(), static_cast<size_t>(length));
    EXPECT_EQ(played->days, 0);
    played->go();
    EXPECT_EQ(gameOverAlerts(*responder_), 1) << "a game ends once";
    const double netWorth = Globals::cash;
    EXPECT_EQ(responder_->AlertTexts().last(),
              vt::Q("Game over! Your final net worth is " + vt::Format(netWorth, "\\$###,###") + "."));
    EXPECT_TRUE(responder_->OfKind(Shown::Question).empty());

    Pump();
    EXPECT_FALSE(played);
    ASSERT_TRUE(Maintenance::loc);
    EXPECT_NE(Maintenance::loc.data(), chooser.data());
    EXPECT_TRUE(Maintenance::loc->isVisible());
}

INSTANTIATE_TEST_SUITE_P(EveryLength, GameLengthTest, ::testing::Values(15, 30, 60, 90, 120));

}  // namespace
