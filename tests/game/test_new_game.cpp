// Starting a game window: a new game from the new-game window, a restored game, the sixteen drugs,
// which of them the market sells and the price ranges they move in.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <set>

#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "game/EventDraws.h"
#include "lifecycle/NewGame.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

// The order genDrugLists must produce; index i here matches kBands[i] and Globals::currentDrugs[i]
// in the tests below.
const std::vector<std::string> kDrugOrder = {"Acid",    "Cocaine",  "Ludes",   "PCP",          "Heroin", "Weed",
                                             "Shrooms", "Speed",    "Ecstasy", "Crystal Meth", "RU-486", "Morphine",
                                             "Hash",    "Opium",    "Crack",   "Peyote"};

// For one drug, the range its minimum price is drawn from (minLow..minHigh) and the range its
// maximum is drawn from (maxLow..maxHigh). In every row minHigh lies below maxLow, so any minimum
// drawn stays under any maximum.
struct Bands {
    int minLow, minHigh, maxLow, maxHigh;
};
// Rows follow kDrugOrder: Acid's minimum comes from 900..1100 and its maximum from 3600..3800.
const Bands kBands[16] = {
    {900, 1100, 3600, 3800},  {16900, 17100, 24900, 25100}, {15, 25, 60, 70},      {700, 900, 2300, 2500},
    {5900, 6100, 7900, 8100}, {300, 500, 700, 900},         {200, 400, 900, 1100}, {100, 300, 350, 550},
    {60, 80, 130, 150},       {1900, 2100, 3100, 3300},     {80, 120, 1100, 1300}, {1300, 1500, 1900, 2100},
    {100, 300, 350, 550},     {400, 600, 700, 900},         {6000, 6200, 7900, 8200}, {50, 350, 450, 550},
};

// Checks one recorded draw: that the code asked for an in-range draw with exactly these bounds,
// and that the result landed inside them. The test can so tell both which range was requested and
// what it produced.
void expectDraw(const vt::Random::Draw& draw, int64_t low, int64_t high) {
    EXPECT_EQ(draw.kind, vt::Random::Draw::InRange);
    EXPECT_EQ(draw.low, low);
    EXPECT_EQ(draw.high, high);
    EXPECT_GE(draw.result, low);
    EXPECT_LE(draw.result, high);
}

// Counts drugs still on the market; after a new game this is 12, because genInvalid takes four of
// the sixteen off.
int validDrugs() {
    int count = 0;
    for (const auto& drug : Globals::currentDrugs) count += drug->IsValid() ? 1 : 0;
    return count;
}

// Three areas, 31 total days (30 to play) and an untimed game, with the player at place 2 of area
// 1. Seed 11 fixes any draw a test does not queue.
class NewGameStartTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter", "Riverside"});
        Globals::totaldays = 31;
        Globals::timedGame = false;
        Globals::rng().Seed(11);
        game = new Dealing();
        // The start-button test reads Maintenance::vt back as the running game, so the fixture's
        // window is registered there too.
        Maintenance::vt = game;
        game->currentUmbrella = 1;
        game->currentArea = Globals::umbrellas[1];
        game->currentArea->MoveTo(2);
    }

    // Drug choices that never repeat, so that the ranges are the next draws.
    void queueMarket() { Globals::rng().Queue({0, 1, 2, 3}); }

    // QPointer turns null once the window is deleted, which the start-button test relies on after
    // deleteLater.
    QPointer<Dealing> game;
};

// Stats, drugsdealt, transactions and priceRecord are filled with leftovers first, so each check
// below proves newGame clears that field rather than finding it empty.
TEST_F(NewGameStartTest, ThirtyDayGameStartsWithTheStartingValuesAndRunsItsFirstDay) {
    Globals::stats = {5, 9, 9, 9, 9, 9, 9};
    Globals::drugsdealt = "Acid";
    Globals::transactions.emplace_back("Buy", "Acid", 1, 1000);
    game->priceRecord = {"left over"};

    game->newGame();

    EXPECT_EQ(Globals::cash, 2000.0);
    EXPECT_EQ(Globals::loan, 5500.0) << "the first day charges no interest";
    EXPECT_EQ(Globals::bank, 0.0);
    EXPECT_EQ(game->health, 100);
    EXPECT_EQ(game->healthmax, 100);
    EXPECT_EQ(game->coat, 0);
    EXPECT_EQ(game->coatmax, 100);
    EXPECT_EQ(game->pistol, 0);
    EXPECT_EQ(game->rifle, 0);
    EXPECT_EQ(game->lawyerRate, 0);
    EXPECT_EQ(game->chemLab[0], 0);
    EXPECT_EQ(game->days, 30);
    EXPECT_TRUE(game->loanToday);
    EXPECT_FALSE(game->nointerest) << "the first day used up the skipped daily step";
    EXPECT_TRUE(game->policeChase);
    // Only the first statistic keeps its value (5); the other six go back to zero.
    EXPECT_EQ(Globals::stats, (std::array<int64_t, 7>{5, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Globals::drugsdealt, "");
    EXPECT_TRUE(Globals::transactions.empty());
    ASSERT_EQ(game->priceRecord.size(), 1u) << "only the first day's line";
    // One field per drug: the prices of the first day.
    EXPECT_EQ(vt::CountFields(game->priceRecord[0], ","), 16);
    // Sixteen drugs minus the four taken off the market.
    EXPECT_EQ(validDrugs(), 12);

    EXPECT_EQ(game->cashbox->text(), "Cash: $2,000");
    EXPECT_EQ(game->loanbox->text(), "Loan: $5,500");
    EXPECT_EQ(game->bankbox->text(), "Balance: $0");
    EXPECT_EQ(game->healthbox->text(), "Health: 100% (100/100)");
    EXPECT_EQ(game->coatbox->text(), "Coat: 0/100");
    EXPECT_EQ(game->hospcost->text(), "Cost per day: $0") << "no hospital price before the second day";
    EXPECT_EQ(game->daysleft->text(), "Days left: 30");
    EXPECT_EQ(game->dayprog->value(), 0);
    EXPECT_EQ(game->dayprog->maximum(), 30);
    EXPECT_EQ(game->location->text(), "Old Quarter 2, Old Quarter");
    EXPECT_EQ(game->windowTitle(), "Old Quarter 2, Old Quarter");
    EXPECT_EQ(game->GoBtn->text(), "Go There");
    EXPECT_TRUE(game->PushButton5->isEnabled());
    EXPECT_FALSE(game->BuyButton->isEnabled());
    EXPECT_FALSE(game->SellButton->isEnabled());
    EXPECT_EQ(game->DrugsBox->ListCount(), 12);

    // The five places of the current area, named after it with their position 0 to 4.
    ASSERT_EQ(game->areas->ListCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(game->areas->Cell(row, 0), "Old Quarter " + std::to_string(row));
        EXPECT_EQ(game->areas->CellItalic(row, 0), row == 2) << "the player's place is in italics";
    }
    ASSERT_EQ(game->apumbrella->ListCount(), 3);
    EXPECT_EQ(game->apumbrella->Cell(0, 0), "Harbor");
    EXPECT_EQ(game->apumbrella->Cell(2, 0), "Riverside");
    EXPECT_EQ(game->pistolIcon->Backdrop()->size(), QSize(70, 50));
}

// The middle label is the day count halved, rounded down: 15 days gives "7".
TEST_F(NewGameStartTest, DayScaleFollowsTheGameLength) {
    struct Case {
        int days;
        const char* end;
        const char* middle;
    };
    for (const Case& c : {Case{15, "15", "7"}, Case{30, "30", "15"}, Case{60, "60", "30"}, Case{90, "90", "45"},
                          Case{120, "120", "60"}}) {
        SCOPED_TRACE(c.days);
        // totaldays holds one more than the days to play: 16 gives a 15-day bar.
        Globals::totaldays = c.days + 1;
        game->prepare();
        EXPECT_EQ(game->endday->text(), c.end);
        EXPECT_EQ(game->midday->text(), c.middle);
        EXPECT_EQ(game->dayprog->maximum(), c.days);
    }
}

TEST_F(NewGameStartTest, ClockRunsOnlyInATimedGame) {
    for (bool timedGame : {false, true}) {
        SCOPED_TRACE(timedGame);
        // newGame reads currentArea, so each fresh window needs one. A new window per pass keeps
        // the timer from the first pass out of the second.
        QPointer<Dealing> fresh = new Dealing();
        fresh->currentArea = Globals::umbrellas[0];
        Globals::timedGame = timedGame;
        fresh->newGame();
        EXPECT_EQ(fresh->elapsed->isVisible(), timedGame);
        EXPECT_EQ(fresh->Timer1->isActive(), timedGame);
    }
}

TEST_F(NewGameStartTest, MakesTheSixteenDrugsInTheirFixedOrder) {
    // A stale entry shows genDrugLists replaces the list rather than appending to it.
    Globals::currentDrugs = {std::make_shared<Drug>("Stale")};
    game->genDrugLists();
    ASSERT_EQ(Globals::currentDrugs.size(), 16u);
    for (size_t i = 0; i < kDrugOrder.size(); ++i) {
        const Drug& drug = *Globals::currentDrugs[i];
        EXPECT_EQ(drug.GetName(), kDrugOrder[i]);
        EXPECT_EQ(drug.GetQuantity(), 0);
        EXPECT_TRUE(drug.IsValid());
        // Not yet available: no price has been drawn. After newGame the test at 235 sees every
        // drug available.
        EXPECT_FALSE(drug.IsAvailable());
    }
}

TEST_F(NewGameStartTest, TakesFourDifferentDrugsOffTheMarketDrawingAgainOnARepeat) {
    game->genDrugLists();
    Globals::currentDrugs[5]->SetQuantity(8);
    Globals::rng().StartRecording();
    // The second and fourth values repeat 3 and are drawn again, so six draws are needed to take
    // four different drugs off: 3, 5, 7, 9.
    Globals::rng().Queue({3, 3, 5, 3, 7, 9});
    game->genInvalid();

    const auto& draws = Globals::rng().Draws();
    ASSERT_EQ(draws.size(), 6u);
    for (const auto& draw : draws) expectDraw(draw, 0, 15);
    std::set<int> offMarket;
    for (int i = 0; i < 16; ++i) {
        if (!Globals::currentDrugs[i]->IsValid()) offMarket.insert(i);
    }
    EXPECT_EQ(offMarket, (std::set<int>{3, 5, 7, 9}));
    EXPECT_EQ(Globals::currentDrugs[5]->GetQuantity(), 8) << "a drug held can leave the market and stays held";

    // The four drugs taken off last time are valid again: only the new four are off.
    Globals::rng().Queue({0, 1, 2, 15});
    game->genInvalid();
    offMarket.clear();
    for (int i = 0; i < 16; ++i) {
        if (!Globals::currentDrugs[i]->IsValid()) offMarket.insert(i);
    }
    EXPECT_EQ(offMarket, (std::set<int>{0, 1, 2, 15})) << "a new choice starts from a full market";
}

// Draw order: four market picks, sixteen minimums, sixteen maximums, sixteen prices, three tickets
// (one per area), then the day's events.
TEST_F(NewGameStartTest, NewGameDrawsMarketRangesPricesAndTicketsInThatOrder) {
    Globals::rng().StartRecording();
    queueMarket();
    // Ranges, prices and tickets a draw could give, each drug's its own; then a first day on which
    // nothing happens.
    std::vector<double> queued;
    // Each queued value sits inside its band. For Acid: minimum 901, maximum 3799, price 1100. The
    // price is minHigh, which lies between any minimum and maximum drawn.
    for (const Bands& bands : kBands) queued.push_back(bands.minLow + 1);
    for (const Bands& bands : kBands) queued.push_back(bands.maxHigh - 1);
    for (const Bands& bands : kBands) queued.push_back(bands.minHigh);
    // One ticket value per area, each inside the 650..1650 range checked at 238.
    queued.insert(queued.end(), {700, 1234, 1600});
    const std::vector<double> events = EventDraws::Day(EventDraws::Scene{});
    queued.insert(queued.end(), events.begin(), events.end());
    Globals::rng().Queue(queued);
    game->newGame();

    const auto& draws = Globals::rng().Draws();
    // No hospital price is drawn on the first day.
    ASSERT_EQ(draws.size(), 4u + 32u + 16u + 3u + events.size())
        << "market, ranges, prices, tickets, the day's events; no hospital price";
    EXPECT_EQ(Globals::rng().Queued(), 0u);
    EXPECT_TRUE(responder_->shown.empty()) << "a first day on which nothing happens";
    for (size_t i = 0; i < 4; ++i) expectDraw(draws[i], 0, 15);
    for (size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(kDrugOrder[i]);
        expectDraw(draws[4 + i], kBands[i].minLow, kBands[i].minHigh);
        expectDraw(draws[20 + i], kBands[i].maxLow, kBands[i].maxHigh);
        const Drug& drug = *Globals::currentDrugs[i];
        EXPECT_EQ(drug.GetMinPrice(), draws[4 + i].result);
        EXPECT_EQ(drug.GetMaxPrice(), draws[20 + i].result);
        // The price's bounds are this drug's own drawn minimum and maximum, so they depend on the
        // earlier results at 4+i and 20+i.
        expectDraw(draws[36 + i], drug.GetMinPrice(), drug.GetMaxPrice());
        EXPECT_EQ(drug.GetPrice(), draws[36 + i].result);
        EXPECT_TRUE(drug.IsAvailable());
        EXPECT_TRUE(drug.IsPriceValid());
    }
    // Draws 52 to 54 are the three tickets; draw 55 is the first event draw.
    for (size_t i = 52; i < 55; ++i) expectDraw(draws[i], 650, 1650);
    expectDraw(draws[55], 1, 20);  // the events follow: first the territory demand's chance
}

TEST_F(NewGameStartTest, BothEndsOfEveryBandCanBeDrawnAndMinimumStaysBelowMaximum) {
    struct Case {
        const char* name;
        double queued;  // clamped into each band: 0 gives its low end, a huge value its high end
        bool high;
    };
    // Only genminmax runs here, so the market picks are not drawn: 32 draws, a minimum and a
    // maximum per drug.
    game->genDrugLists();
    for (const Case& c : {Case{"low ends", 0, false}, Case{"high ends", 1e9, true}}) {
        SCOPED_TRACE(c.name);
        Globals::rng().Queue(std::vector<double>(32, c.queued));
        game->genminmax();
        for (size_t i = 0; i < 16; ++i) {
            SCOPED_TRACE(kDrugOrder[i]);
            const Drug& drug = *Globals::currentDrugs[i];
            EXPECT_EQ(drug.GetMinPrice(), c.high ? kBands[i].minHigh : kBands[i].minLow);
            EXPECT_EQ(drug.GetMaxPrice(), c.high ? kBands[i].maxHigh : kBands[i].maxLow);
            EXPECT_LT(drug.GetMinPrice(), drug.GetMaxPrice());
        }
    }
    // All 64 queued values, two passes of 32, were used.
    EXPECT_EQ(Globals::rng().Queued(), 0u);
}

TEST_F(NewGameStartTest, StartButtonHandsOverAndTheNewGameWindowCloses) {
    // The start button makes its own game window, so the fixture's window is removed.
    game->deleteLater();
    QPointer<NewGame> chooser = new NewGame();
    Maintenance::loc = chooser;
    // Index 0 chooses a 15-day game, hence totaldays 16.
    chooser->DayPop->setCurrentIndex(0);
    chooser->PushButton3->click();

    QPointer<Dealing> started = Maintenance::vt;
    ASSERT_TRUE(started);
    EXPECT_EQ(Globals::totaldays, 16);
    EXPECT_EQ(started->days, 15);
    EXPECT_EQ(started->daysleft->text(), "Days left: 15");
    // The chooser may already be gone or still closing; its deletion waits for the event loop,
    // which Pump runs.
    EXPECT_TRUE(!chooser || chooser->isClosing());
    Pump();
    EXPECT_FALSE(chooser);
    EXPECT_TRUE(started);
}

TEST_F(NewGameStartTest, MessageListsAreReadLineByLineAndKeptWhenAFileIsMissing) {
    QString bundle = UseBundleCopy();
    QString strings = bundle + "/Contents/Resources/Data/Strings";
    QDir().mkpath(strings);
    QDir(strings).remove("Dividers");
    // Lines ending in "\r\n" and in "\n" both split, and the blank line comes back as an empty
    // message.
    ASSERT_TRUE(vt::Files::WriteAtomically(strings + "/Multipliers", "Everyone wants <drug>!\r\n\r\nA <drug> rush\n"));
    // Dividers was removed above, so this list shows that a missing file leaves the old messages
    // in place.
    game->divmsgs = {"kept"};

    game->loadStrings();

    EXPECT_EQ(game->multmsgs, (std::vector<std::string>{"Everyone wants <drug>!", "", "A <drug> rush"}));
    EXPECT_EQ(game->divmsgs, (std::vector<std::string>{"kept"}));
}

// What the saved-game reader has restored by the time it hands the window over.
class LoadGameTest : public NewGameStartTest {
protected:
    // The state a saved-game reader leaves behind: every drug priced between 100 and 200, 30 of 31
    // days left, and a price record that a load must not add to.
    void SetUp() override {
        NewGameStartTest::SetUp();
        game->genDrugLists();
        for (auto& drug : Globals::currentDrugs) {
            drug->SetMinPrice(100);
            drug->SetMaxPrice(200);
            drug->GeneratePrice();
        }
        Globals::cash = 12345;
        Globals::bank = 678;
        Globals::loan = 9000;
        Globals::totaldays = 31;
        Globals::timedGame = false;
        game->days = 30;
        game->health = 70;
        game->healthmax = 150;
        game->coat = 0;
        game->coatmax = 125;
        game->priceRecord = {"1,2,3"};
    }
};

TEST_F(LoadGameTest, RedrawsTheRestoredGameWithNewTicketAndHospitalPricesWithoutPassingADay) {
    game->chemLab = {1, 4, 300};
    game->lawyerRate = 200;
    Globals::rng().StartRecording();
    // Three tickets in 650..1650, then the hospital price in 800..1200. No day passes, so no
    // prices or events are drawn.
    Globals::rng().Queue({700, 1234, 1650, 1000});

    game->loadGame();

    const auto& draws = Globals::rng().Draws();
    ASSERT_EQ(draws.size(), 4u) << "a ticket per area, then the hospital price";
    for (size_t i = 0; i < 3; ++i) expectDraw(draws[i], 650, 1650);
    expectDraw(draws[3], 800, 1200);
    EXPECT_EQ(game->hospcost->text(), "Cost per day: $1,000");
    EXPECT_EQ(game->days, 30);
    EXPECT_EQ(game->priceRecord, (std::vector<std::string>{"1,2,3"}));
    // The bar shows 31 total days minus 30 left, which is 1.
    EXPECT_EQ(game->dayprog->value(), 1) << "loaded as total days minus days left";
    EXPECT_EQ(game->daysleft->text(), "Days left: 30");
    EXPECT_EQ(game->location->text(), "Old Quarter 2, Old Quarter");
    EXPECT_EQ(game->windowTitle(), "Old Quarter 2, Old Quarter");
    EXPECT_EQ(game->cashbox->text(), "Cash: $12,345");
    EXPECT_EQ(game->bankbox->text(), "Balance: $678");
    EXPECT_EQ(game->loanbox->text(), "Loan: $9,000");
    // 70 of 150 is 46.67 percent, shown as 46.
    EXPECT_EQ(game->healthbox->text(), "Health: 46% (70/150)");
    EXPECT_FALSE(game->nointerest) << "the next day charges interest and wages";
    EXPECT_TRUE(game->policeChase);
    EXPECT_FALSE(game->elapsed->isVisible());
    EXPECT_FALSE(game->Timer1->isActive());
    // A chemLab record with 1 first and a nonzero lawyerRate make both hired boxes and their
    // canvases show.
    EXPECT_TRUE(game->chemCheck->isVisible());
    EXPECT_TRUE(game->chemCanvas->isVisible());
    EXPECT_TRUE(game->lawCheck->isVisible());
    EXPECT_TRUE(game->lawCanvas->isVisible());
    EXPECT_EQ(game->areas->ListCount(), 5);
    EXPECT_TRUE(game->areas->CellItalic(2, 0));
    EXPECT_EQ(game->apumbrella->ListCount(), 3);
    EXPECT_EQ(game->GoBtn->text(), "Go There");
    EXPECT_EQ(game->pistolIcon->Backdrop()->size(), QSize(70, 50)) << "no handgun: the small no-weapon picture";
    EXPECT_EQ(game->CurrentPistol->text(), "None");
}

TEST_F(LoadGameTest, OwnedWeaponsShowTheirNamesAndIcons) {
    // Icons are written into the bundle copy: pistol 2 loads PistolIcon2.jpg and rifle 3 loads
    // RifleIcon3.jpg. Red and blue fills show each picture came from its own file.
    QString images = UseBundleCopy() + "/Contents/Resources/Data/Images";
    QDir().mkpath(images);
    QImage icon(70, 50, QImage::Format_RGB32);
    icon.fill(Qt::red);
    ASSERT_TRUE(icon.save(images + "/PistolIcon2.jpg"));
    icon.fill(Qt::blue);
    ASSERT_TRUE(icon.save(images + "/RifleIcon3.jpg"));
    game->pistol = 2;
    game->rifle = 3;

    game->loadGame();

    EXPECT_EQ(game->CurrentPistol->text(), "Colt Python Elite");
    EXPECT_EQ(game->CurrentRifle->text(), "H&K MP-5 SD3");
    ASSERT_TRUE(game->pistolIcon->Backdrop());
    EXPECT_GT(QColor(game->pistolIcon->Backdrop()->pixel(10, 10)).red(), 200);
    ASSERT_TRUE(game->rifleIcon->Backdrop());
    EXPECT_GT(QColor(game->rifleIcon->Backdrop()->pixel(10, 10)).blue(), 200);
    // No alert may mention an icon, so neither file was reported missing.
    for (const QString& alert : responder_->AlertTexts()) EXPECT_FALSE(alert.contains("Icon")) << alert.toStdString();
}

TEST_F(LoadGameTest, GameSavedOnItsLastDayComesBackWithEndGame) {
    // One day left: Go becomes End Game and the two other buttons are turned off.
    game->days = 1;
    game->loadGame();
    EXPECT_EQ(game->GoBtn->text(), "End Game");
    EXPECT_FALSE(game->PushButton5->isEnabled());
    EXPECT_FALSE(game->PushButton6->isEnabled());
}

}  // namespace
