// The day's chance events on a real game window: which of them can happen in which state, what
// each does to the money, the goods, the player and the market, the order in which they reach the
// player, the day's line of the price record, a game that ends while an event waits for the
// player, and a game that cannot be saved until the day's events are over.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <map>

#include "core/PopupMenu.h"
#include "charts/PriceHistory.h"
#include "app/App.h"
#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/HighSave.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "game/SavedGames.h"
#include "dialogs/Die.h"
#include "dialogs/Police.h"
#include "dialogs/ShadyDeal.h"
#include "lifecycle/HighScores.h"
#include "dialogs/TerritoryTaken.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "game/EventDraws.h"
#include "lifecycle/EndGame.h"
#include "lifecycle/NewGame.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

using namespace EventDraws;

constexpr int kPCP = 3;
constexpr int kHash = 12;  // not sold in the fixture's market

const char* const kLawyerArrested =
    "The police found out your lawyer was representing known drug dealers. He was arrested, but he managed to get "
    "himself off on a technicality and fled to Grenada.";
const char* const kLabShut =
    "The local college discovered your chemistry student's lab and shut him down. He was expelled, and fled to "
    "Grenada.";
const char* const kMuggers = "Muggers stole half your cash!";
const char* const kAddicts = "Addicts stole half your drugs!";
const char* const kHenchmen =
    "A pair of Sal the Eel's henchmen came to you and sufficiently rearranged your face. They left a note saying, "
    "\"Pay off your loan already!\"";

std::vector<double> repeated(double value, size_t count) { return std::vector<double>(count, value); }

void append(std::vector<double>& to, const std::vector<double>& values) { to.insert(to.end(), values.begin(), values.end()); }

// A game on its first day in the second of three areas. Hash, Opium, Crack and Peyote are not sold
// here, every price stands at the low end of its range and the first day brought no event.
class EventsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Nothing left queued by an earlier test run in the same process.
        Globals::r = std::make_unique<vt::Random>();
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter", "Riverside"});
        TestGame start;
        start.umbrella = 1;
        start.begin = [](Dealing& game) {
            std::vector<double> draws = {12, 13, 14, 15};  // the drugs this market does not sell
            append(draws, repeated(0, 32 + 16 + 3));        // ranges, prices and tickets at their low ends
            // A first day without events: no loan shark yet, since the loan was taken today.
            append(draws, {kNo, 0, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo});
            Globals::rng().Queue(draws);
            game.newGame();
        };
        game = StartTestGame(start);
        ASSERT_EQ(Globals::rng().Queued(), 0u) << "the set-up's draws went elsewhere";
        ASSERT_TRUE(responder_->shown.empty());
        ASSERT_EQ(game->priceRecord.size(), 1u);
        game->divmsgs = {"Nobody wants <drug>; <drug> is everywhere.", "Prices are down."};
        game->multmsgs = {"Everybody wants <drug>!", "Prices are up."};
    }

    // Runs the day's events on the queued draws, recording every draw, and checks that the events
    // took exactly those.
    void runEvents(const std::vector<double>& draws) {
        Globals::rng().StartRecording();
        Globals::rng().Queue(draws);
        game->genmessages();
        EXPECT_EQ(Globals::rng().Queued(), 0u) << "fewer draws than expected";
        EXPECT_EQ(Globals::rng().Draws().size(), draws.size()) << "more draws than expected";
    }

    void runEventsFiring(const std::map<Step, std::vector<double>>& fired) { runEvents(Day(*game, fired)); }

    // What reached the player, in order: a message's text, or a window's title.
    QStringList seen() const {
        QStringList out;
        for (const Shown& s : responder_->shown) {
            if (s.kind != Shown::Modal && s.kind != Shown::Window) continue;
            out << (s.title == "Urgent Message" ? s.explanation.split("\n").first() : s.title);
        }
        return out;
    }

    // The open police fight, which the player ends by running (the first draw of 1 in 6 wins).
    void runFromThePolice() {
        Police* police = OpenWindow<Police>();
        ASSERT_NE(police, nullptr);
        Globals::rng().Queue({kYes});
        police->BevelButton3->click();
        Pump();
        EXPECT_EQ(OpenWindow<Police>(), nullptr);
    }

    // The player closes every window that comes up; messages close with their OK.
    void closeEveryWindow(int count) {
        for (int i = 0; i < count; ++i) {
            responder_->modalHandlers.push_back([](vt::AppWindow* window) { window->Close(); });
        }
    }

    // The player as a new game leaves him: no vest, no help, no goods, 2000 cash, a loan taken today.
    void resetPlayer() {
        game->bodyarmor = false;
        game->lawyerRate = 0;
        game->chemLab[0] = 0;
        game->coat = 0;
        for (const auto& drug : Globals::currentDrugs) drug->SetQuantity(0);
        game->pistol = 0;
        game->rifle = 0;
        Globals::cash = 2000;
        Globals::loan = 5500;
        game->loanToday = true;
        game->policeChase = true;
    }

    void hireLawyer(int fee) {
        game->lawyerRate = fee;
        game->lawCheck->show();
        game->lawCanvas->show();
    }

    void hireStudent(int wage) {
        game->chemLab = {1, 0, wage};
        game->chemCheck->show();
        game->chemCanvas->show();
    }

    void carry(int drug, int64_t units) {
        Globals::currentDrugs[drug]->SetQuantity(units);
        game->coat += units;
    }

    // The price shown for a drug in the market list, empty when it is not listed.
    QString listedPrice(const std::string& name) const {
        for (int row = 0; row < game->DrugsBox->ListCount(); ++row) {
            if (game->DrugsBox->Cell(row, 2) == name) return vt::Q(game->DrugsBox->Cell(row, 3));
        }
        return QString();
    }

    QPointer<Dealing> game;
};

TEST_F(EventsTest, EachStepDrawsOnlyWhileItsGuardIsOpen) {
    struct Draw {
        int64_t low, high;
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<Draw> draws;
    };
    const Case cases[] = {
        {"a new game's state", [] {},
         {{1, 20}, {0, 3}, {1, 6}, {1, 5}, {1, 20}, {1, 16}, {1, 14}, {1, 20}, {1, 27}, {1, 13}, {1, 14}}},
        {"everything owned, hired and owed",
         [this] {
             game->bodyarmor = true;
             hireLawyer(1500);
             hireStudent(500);
             carry(0, 5);
             game->loanToday = false;
         },
         {{1, 20}, {0, 3}, {1, 6}, {1, 5}, {1, 20}, {1, 30}, {1, 30}, {1, 27}, {1, 27}, {1, 13}, {1, 27}, {1, 14}}},
        {"no cash, no goods, no loan, just out of hospital",
         [this] {
             Globals::cash = 0;
             Globals::loan = 0;
             game->loanToday = false;
             game->policeChase = false;
         },
         {{1, 20}, {0, 3}, {1, 6}, {1, 5}, {1, 20}, {1, 16}, {1, 14}, {1, 20}, {1, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPlayer();
        c.arrange();
        Globals::rng().StartRecording();
        Globals::rng().Queue({kNo, 0});
        Globals::rng().Queue(repeated(kNo, c.draws.size() - 2));
        game->genmessages();

        const auto& draws = Globals::rng().Draws();
        ASSERT_EQ(draws.size(), c.draws.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].low, c.draws[i].low) << "draw " << i;
            EXPECT_EQ(draws[i].high, c.draws[i].high) << "draw " << i;
        }
        EXPECT_TRUE(responder_->shown.empty());
        EXPECT_TRUE(game->policeChase) << "a day spared the police brings them back the next";
    }
}

TEST_F(EventsTest, CrashesAndSurgesMoveOneMarketDrugAndAnnounceIt) {
    struct Case {
        const char* name;
        Step step;
        int price;
        std::vector<double> draws;  // the chance, the factor in tenths, the drug(s), the message
        int newPrice;
        const char* message;
    };
    const Case cases[] = {
        {"crash by 4.0", Crash, 1000, {kYes, 40, kPCP, 0}, 250, "Nobody wants PCP; PCP is everywhere."},
        {"surge by 2.5", Surge, 1000, {kYes, 25, kPCP, 1}, 2500, "Prices are up."},
        {"crash by 4.4 of a price it divides", Crash, 66, {kYes, 44, kPCP, 1}, 15, "Prices are down."},
        {"surge by 2.3", Surge, 50, {kYes, 23, kPCP, 0}, 115, "Everybody wants PCP!"},
        {"crash by 7.5, drawn again past a drug not sold here", Crash, 3000, {kYes, 75, kHash, kHash, kPCP, 0}, 400,
         "Nobody wants PCP; PCP is everywhere."},
        {"surge by 3.0", Surge, 777, {kYes, 30, kPCP, 0}, 2331, "Everybody wants PCP!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder_->shown.clear();
        Globals::currentDrugs[kPCP]->SetPrice(c.price);
        game->updatedruglist();
        QString listedWhileTold;
        responder_->modalHandlers.push_back([&](vt::AppWindow*) { listedWhileTold = listedPrice("PCP"); });
        runEventsFiring({{c.step, c.draws}});

        EXPECT_EQ(Globals::currentDrugs[kPCP]->GetPrice(), c.newPrice);
        EXPECT_TRUE(Globals::currentDrugs[kPCP]->IsPriceValid());
        EXPECT_EQ(listedWhileTold, vt::Q(vt::Format(c.newPrice, "\\$###,###"))) << "the list shows it first";
        EXPECT_EQ(seen(), QStringList{c.message});
        EXPECT_EQ(vt::NthField(game->priceRecord.back(), ",", kPCP + 1), vt::Str(c.newPrice));
    }
}

TEST_F(EventsTest, DrugsTakenOffTheMarketAreZeroInTheRecordAndEscapeCrashesAndSurges) {
    // A day without charges (a boosted car): the day's prices and tickets at their low ends, then
    // the events: PCP twice and Hash off the market, and a crash and a surge that both pick PCP.
    game->nointerest = true;
    Globals::rng().Queue(repeated(0, 16 + 3));
    Globals::rng().Queue(Day(*game, {{OffMarket, {3, kPCP, kPCP, kHash}},
                                     {Crash, {kYes, 40, kPCP}},
                                     {Surge, {kYes, 20, kPCP}}}));
    game->go();

    EXPECT_EQ(Globals::rng().Queued(), 0u);
    EXPECT_TRUE(seen().isEmpty()) << "no message for a drug off sale";
    EXPECT_FALSE(Globals::currentDrugs[kPCP]->IsAvailable());
    EXPECT_EQ(Globals::currentDrugs[kPCP]->GetPrice(), 0);
    EXPECT_EQ(game->DrugsBox->ListCount(), 12) << "a drug off sale stays listed";
    EXPECT_EQ(listedPrice("PCP"), "$0");
    EXPECT_EQ(listedPrice("Acid"), vt::Q(vt::Format(Globals::currentDrugs[0]->GetMinPrice(), "\\$###,###")));

    const std::vector<std::string> fields = vt::Split(game->priceRecord.back(), ",");
    ASSERT_EQ(fields.size(), 16u);
    for (size_t i = 0; i < fields.size(); ++i) {
        const int expected = (i == kPCP || i == kHash) ? 0 : Globals::currentDrugs[i]->GetMinPrice();
        EXPECT_EQ(fields[i], vt::Str(expected)) << "drug " << i;
    }
    EXPECT_EQ(game->priceRecord.size(), 2u);
}

TEST_F(EventsTest, WithoutMessagesACrashOrSurgeLeavesThePriceAlone) {
    game->divmsgs.clear();
    game->multmsgs.clear();
    Globals::currentDrugs[kPCP]->SetPrice(1000);
    runEventsFiring({{Crash, {kYes, 40, kPCP}}, {Surge, {kYes, 20, kPCP}}});
    EXPECT_EQ(Globals::currentDrugs[kPCP]->GetPrice(), 1000);
    EXPECT_TRUE(seen().isEmpty());
}

TEST_F(EventsTest, MuggersTakeHalfTheCashOfAnUnarmedPlayer) {
    struct Case {
        const char* name;
        double cash;
        int pistol, rifle;
        double cashAfter;
        int64_t stolen;
    };
    const Case cases[] = {
        {"odd cash", 1001, 0, 0, 500, 500},
        {"a fraction", 2001.5, 0, 0, 1000, 1000},
        {"armed with a handgun", 1001, 1, 0, 1001, 0},
        {"armed with a rifle", 1001, 0, 2, 1001, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder_->shown.clear();
        Globals::stats = {};
        Globals::cash = c.cash;
        game->updt(1);
        game->pistol = c.pistol;
        game->rifle = c.rifle;
        double cashWhileTold = -1;
        responder_->modalHandlers.push_back([&](vt::AppWindow*) { cashWhileTold = Globals::cash; });
        runEventsFiring({{Muggers, {kYes}}});

        EXPECT_EQ(Globals::cash, c.cashAfter);
        EXPECT_EQ(game->cashbox->text(), vt::Q("Cash: " + vt::Format(c.cashAfter, "\\$###,###")));
        EXPECT_EQ(Globals::stats[4], c.stolen ? 1 : 0);
        EXPECT_EQ(Globals::stats[5], c.stolen);
        EXPECT_EQ(seen(), c.stolen ? QStringList{kMuggers} : QStringList{});
        if (c.stolen) {
            EXPECT_EQ(cashWhileTold, c.cash) << "the player is told before the cash goes";
        }
        responder_->modalHandlers.clear();
    }
}

TEST_F(EventsTest, AddictsTakeHalfOfEveryDrugOfAnUnarmedPlayer) {
    for (bool armed : {false, true}) {
        SCOPED_TRACE(armed ? "armed" : "unarmed");
        responder_->shown.clear();
        Globals::stats = {};
        game->coat = 0;
        game->pistol = armed ? 3 : 0;
        for (const auto& drug : Globals::currentDrugs) drug->SetQuantity(0);
        carry(0, 7);
        carry(5, 1);
        carry(kHash, 10);
        game->updt(5);
        game->updatedruglist();
        runEventsFiring({{Addicts, {kYes}}});

        EXPECT_EQ(Globals::currentDrugs[0]->GetQuantity(), armed ? 7 : 3);
        EXPECT_EQ(Globals::currentDrugs[5]->GetQuantity(), armed ? 1 : 0);
        EXPECT_EQ(Globals::currentDrugs[kHash]->GetQuantity(), armed ? 10 : 5);
        EXPECT_EQ(game->coat, armed ? 18 : 8);
        EXPECT_EQ(game->coatbox->text(), armed ? "Coat: 18/100" : "Coat: 8/100");
        EXPECT_EQ(Globals::stats[6], armed ? 0 : 1);
        EXPECT_EQ(seen(), armed ? QStringList{} : QStringList{kAddicts});
        EXPECT_EQ(game->DrugsBox->Cell(0, 1), armed ? "7" : "3") << "the market list shows what is left";
    }
}

TEST_F(EventsTest, HenchmenBeatThePlayerLessTheBetterHeIsArmed) {
    struct Case {
        int pistol, rifle, healthAfter;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, 25, "Health: 25% (25/100)"},
        {2, 0, 33, "Health: 33% (33/100)"},
        {0, 1, 33, "Health: 33% (33/100)"},
        {3, 3, 50, "Health: 50% (50/100)"},
    };
    game->loanToday = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.healthAfter);
        responder_->shown.clear();
        game->health = 100;
        game->pistol = c.pistol;
        game->rifle = c.rifle;
        runEventsFiring({{Henchmen, {kYes}}});
        EXPECT_EQ(game->health, c.healthAfter);
        EXPECT_EQ(game->healthbox->text(), c.shown);
        EXPECT_EQ(seen(), QStringList{kHenchmen});
    }
}

TEST_F(EventsTest, ALawyerOrStudentLostTodayCanBeReplacedTheSameDay) {
    hireLawyer(1500);
    hireStudent(500);
    closeEveryWindow(4);
    runEventsFiring({{LawyerArrest, {kYes}},
               {LawyerOffer, {kYes, 2000}},
               {LabShut, {kYes}},
               {LabOffer, {kYes, 0, 700}}});

    EXPECT_EQ(seen(), (QStringList{kLawyerArrested, "Hire Lawyer", kLabShut, "Chemistry Lab"}));
    EXPECT_EQ(game->lawyerRate, 0);
    EXPECT_FALSE(game->lawCheck->isVisible());
    EXPECT_FALSE(game->lawCanvas->isVisible());
    EXPECT_EQ(game->chemLab[0], 0);
    EXPECT_FALSE(game->chemCheck->isVisible());
    EXPECT_FALSE(game->chemCanvas->isVisible());
}

TEST_F(EventsTest, OffersComeUpOnlyWhileTheirConditionsHold) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::map<Step, std::vector<double>> fired;  // the chance and the window's own draws
        QStringList seen;
    };
    const Case cases[] = {
        {"territory", [] {}, {{Territory, {kYes, 1, 1, 5000}}}, {"Territory Taken"}},
        {"shady deal", [] {}, {{Shady, {kYes, 0, 12}}}, {"Shady Deal"}},
        {"vest without one", [] {}, {{Vest, {kYes, 2500}}}, {"Kevlar Vest"}},
        {"no vest for its owner", [this] { game->bodyarmor = true; }, {}, {}},
        {"lawyer without one", [] {}, {{LawyerOffer, {kYes, 1000}}}, {"Hire Lawyer"}},
        {"no lawyer offer while one is hired", [this] { hireLawyer(1000); }, {}, {}},
        {"lab without a student", [] {}, {{LabOffer, {kYes, 0, 400}}}, {"Chemistry Lab"}},
        {"no lab offer while one works", [this] { hireStudent(400); }, {}, {}},
        {"coat", [] {}, {{Coat, {kYes, 600}}}, {"Coat Upgrade"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder_->shown.clear();
        resetPlayer();
        c.arrange();
        closeEveryWindow(1);
        runEventsFiring(c.fired);
        EXPECT_EQ(seen(), c.seen);
        responder_->modalHandlers.clear();
    }
    EXPECT_EQ(Globals::cash, 2000) << "a closed offer takes nothing";
}

TEST_F(EventsTest, ThePoliceChaseOpensTheFightAndTheDayEndsWithoutWaitingForIt) {
    Globals::stats[3] = 0;
    runEventsFiring({{PoliceChase, {kYes, 80}}});  // the chase, the officers' strength

    EXPECT_EQ(seen(), QStringList{"Police!"});
    QPointer<Police> police = OpenWindow<Police>();
    ASSERT_TRUE(police);
    EXPECT_TRUE(police->isVisible()) << "the fight is still before the player";
    EXPECT_TRUE(VisibleTexts(police).contains("The police are on your tail!"));
    EXPECT_EQ(Globals::stats[3], 1);
    EXPECT_EQ(game->priceRecord.size(), 2u) << "the day's record did not wait for the fight";
    runFromThePolice();

    // A day that ends a hospital stay is spared; the next is not.
    responder_->shown.clear();
    game->policeChase = false;
    runEventsFiring({});
    EXPECT_TRUE(seen().isEmpty());
    EXPECT_TRUE(game->policeChase);
    runEventsFiring({{PoliceChase, {kYes, 75}}});
    EXPECT_EQ(seen(), QStringList{"Police!"});
    runFromThePolice();
}

TEST_F(EventsTest, AllEventsOfADayReachThePlayerInTheirFixedOrder) {
    hireLawyer(1500);
    hireStudent(500);
    carry(0, 8);
    game->loanToday = false;
    game->health = 100;
    Globals::currentDrugs[kPCP]->SetPrice(1000);
    Globals::currentDrugs[0]->SetPrice(1000);
    closeEveryWindow(13);
    runEventsFiring({{Territory, {kYes, 1, 1, 3000}},
               {OffMarket, {0}},
               {Crash, {kYes, 40, kPCP, 1}},
               {Surge, {kYes, 20, 0, 1}},
               {Shady, {kYes, 0, 5}},
               {Vest, {kYes, 2500}},
               {LawyerArrest, {kYes}},
               {LawyerOffer, {kYes, 1500}},
               {LabShut, {kYes}},
               {LabOffer, {kYes, 0, 500}},
               {Muggers, {kYes}},
               {Addicts, {kYes}},
               {Coat, {kYes, 700}},
               {Henchmen, {kYes}},
               {PoliceChase, {kYes, 80}}});

    EXPECT_EQ(seen(), (QStringList{"Territory Taken", "Prices are down.", "Prices are up.", "Shady Deal",
                                   "Kevlar Vest", kLawyerArrested, "Hire Lawyer", kLabShut, "Chemistry Lab",
                                   kMuggers, kAddicts, "Coat Upgrade", kHenchmen, "Police!"}));
    // The surge doubled Acid, the addicts halved what was carried, the muggers halved the cash.
    EXPECT_EQ(Globals::currentDrugs[0]->GetPrice(), 2000);
    EXPECT_EQ(Globals::currentDrugs[0]->GetQuantity(), 4);
    EXPECT_EQ(Globals::cash, 1000);
    EXPECT_EQ(game->health, 25);
    EXPECT_EQ(game->priceRecord.size(), 2u);
    EXPECT_EQ(vt::NthField(game->priceRecord.back(), ",", 1), "2000");
    EXPECT_EQ(vt::NthField(game->priceRecord.back(), ",", kPCP + 1), "250");
    runFromThePolice();
}

TEST_F(EventsTest, LeavingTownRunsTheNextDayBeforeTheRestOfThisOne) {
    const int daysBefore = game->days;
    game->currentArea->MoveTo(4);
    responder_->modalHandlers.push_back([](vt::AppWindow* window) {
        ASSERT_EQ(window->windowTitle(), "Territory Taken");
        static_cast<TerritoryTaken*>(window)->PushButton2->click();
    });
    std::vector<double> draws = {kYes, 1, 1, 9000};  // the demand, its dealer and price
    // The next day: its hospital price, prices, tickets, and quiet events with the loan shark about.
    draws.push_back(800);
    append(draws, repeated(0, 16 + 3));
    append(draws, {kNo, 0, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo});
    // The rest of this day, which now has the loan shark about too.
    append(draws, {0, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo});
    runEvents(draws);

    EXPECT_EQ(seen(), QStringList{"Territory Taken"});
    EXPECT_EQ(game->currentArea->GetLocation(), 0) << "past the last place comes the first";
    EXPECT_EQ(game->days, daysBefore - 1);
    EXPECT_EQ(game->priceRecord.size(), 3u) << "one line for each day";
    EXPECT_EQ(Globals::cash, 2000) << "leaving costs nothing";
}

TEST_F(EventsTest, TheOpenPriceHistoryIsRedrawnAtTheEndOfEachDay) {
    game->PriceHistoryBevel_Action();
    ASSERT_TRUE(Maintenance::ph);
    ASSERT_TRUE(Maintenance::historyOpen);
    PopupMenu* drugs = Maintenance::ph->drugPop;
    drugs->SetListIndex(kPCP);
    int redraws = 0;
    const std::function<void()> redraw = drugs->onChange;
    drugs->onChange = [&] {
        ++redraws;
        EXPECT_EQ(game->priceRecord.size(), 2u) << "after the day's line";
        redraw();
    };
    runEventsFiring({});
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(drugs->ListIndex(), kPCP);

    game->PriceHistoryBevel_Action();
    ASSERT_FALSE(Maintenance::historyOpen);
    runEventsFiring({});
    EXPECT_EQ(redraws, 1) << "a hidden history is left alone";
}

// The player ends the game while an event waits for him; the rest of the day must not run on the
// freed window.
class GameEndedByAnEventTest : public EventsTest {
protected:
    // The statement closes every other window, the game's included, a moment after it opens.
    static bool waitUntilGone(const QPointer<Dealing>& window) {
        QElapsedTimer clock;
        clock.start();
        while (window && clock.elapsed() < 3000) Pump(1);
        return !window;
    }

    // The game ends, and its window is freed, while the player still has the event before him.
    void endTheGameNow() {
        game->days = 1;
        game->go();
        waitUntilGone(game);
    }

    static int statements() {
        int count = 0;
        for (int i = 0; i < vt::WindowList::Count(); ++i) count += qobject_cast<EndGame*>(vt::WindowList::At(i)) ? 1 : 0;
        return count;
    }

    void expectGameGone() {
        EXPECT_TRUE(waitUntilGone(game));
        EXPECT_EQ(statements(), 1);
    }
};

TEST_F(GameEndedByAnEventTest, AtTheLastMessageNoPoliceComeAfterIt) {
    game->loanToday = false;
    responder_->modalHandlers.push_back([this](vt::AppWindow*) { endTheGameNow(); });
    const std::vector<double> draws = Day(*game, {{Henchmen, {kYes}}, {PoliceChase, {kYes, 80}}});
    Globals::rng().StartRecording();
    Globals::rng().Queue(draws);
    game->genmessages();

    expectGameGone();
    EXPECT_EQ(seen(), QStringList{kHenchmen});
    EXPECT_EQ(Globals::rng().Draws().size(), draws.size() - 2) << "the police step never ran";
}

TEST_F(GameEndedByAnEventTest, DuringTheMuggersTheFinalCashIsNotHalved) {
    Globals::cash = 3000;
    Globals::bank = 0;
    Globals::loan = 1000;
    Globals::stats = {};
    responder_->modalHandlers.push_back([this](vt::AppWindow*) { endTheGameNow(); });
    Globals::rng().Queue(Day(*game, {{Muggers, {kYes}}}));
    game->genmessages();

    expectGameGone();
    EXPECT_EQ(Globals::cash, 2000) << "the net worth stands as the game ended";
    EXPECT_EQ(Globals::stats[4], 0);
}

TEST_F(GameEndedByAnEventTest, LeavingTownOnTheLastDayEndsTheDayThere) {
    game->days = 1;
    responder_->modalHandlers.push_back(
        [](vt::AppWindow* window) { static_cast<TerritoryTaken*>(window)->PushButton2->click(); });
    Globals::rng().StartRecording();
    Globals::rng().Queue({kYes, 1, 1, 9000});
    game->genmessages();

    expectGameGone();
    EXPECT_EQ(seen(), QStringList{"Territory Taken"});
    EXPECT_EQ(Globals::rng().Draws().size(), 4u) << "nothing of the day ran after the game ended";
}

TEST_F(GameEndedByAnEventTest, DuringThePoliceFightTheDayIsAlreadyRecordedAndTheFightCloses) {
    const size_t daysRecorded = game->priceRecord.size();
    Globals::rng().Queue(Day(*game, {{PoliceChase, {kYes, 80}}}));
    game->genmessages();
    QPointer<Police> police = OpenWindow<Police>();
    ASSERT_TRUE(police);
    EXPECT_EQ(game->priceRecord.size(), daysRecorded + 1);

    endTheGameNow();
    expectGameGone();
    Pump();
    EXPECT_FALSE(police) << "the statement closes the fight with every other window";
    EXPECT_EQ(seen(), QStringList{"Police!"});
}

// The case a player met: a territory demand, a shady deal that turned out a sting and the day's
// own police chase, all on one day, stacked on one another; the fight then ends in an arrest whose
// jail days end a Clockrush game. Every window is answered, the day records its prices once, and
// the game ends once, with its statement and its high-score entry.
TEST_F(GameEndedByAnEventTest, StackedDemandStingAndChaseThenAnArrestEndingAClockrushGame) {
    HighSave::CreateNewHighs();
    Preferences::SavePref("highName", "Vera");
    Globals::timedGame = true;
    Globals::secondsElapsed = 100;
    Globals::cash = 50000;
    Globals::loan = 0;
    Globals::bank = 0;
    game->days = 2;
    game->health = 5;
    const size_t daysRecorded = game->priceRecord.size();
    responder_->modalHandlers.push_back([](vt::AppWindow* window) {
        ASSERT_EQ(window->windowTitle(), "Territory Taken");
        static_cast<TerritoryTaken*>(window)->PushButton1->click();  // pays 3000
    });
    responder_->modalHandlers.push_back([](vt::AppWindow* window) {
        ASSERT_EQ(window->windowTitle(), "Shady Deal");
        auto* deal = static_cast<ShadyDeal*>(window);
        deal->EditField1->SetText("2");
        deal->PushButton1->click();  // the sting
    });
    Globals::rng().Queue(Day(*game, {{Territory, {kYes, 1, 1, 3000}},
                                     {Shady, {kYes, 0, 5, /*sting*/ 1, /*officers*/ 75}},
                                     {PoliceChase, {kYes, 75}}}));
    game->genmessages();

    EXPECT_EQ(seen(), (QStringList{"Territory Taken", "Shady Deal", "Police!", "Police!"}));
    EXPECT_EQ(game->priceRecord.size(), daysRecorded + 1) << "the day ended before the fights";
    EXPECT_EQ(Globals::cash, 47000);
    std::vector<QPointer<Police>> fights;
    for (int i = 0; i < vt::WindowList::Count(); ++i) {
        if (auto* p = qobject_cast<Police*>(vt::WindowList::At(i))) fights.emplace_back(p);
    }
    ASSERT_EQ(fights.size(), 2u);
    EXPECT_FALSE(OpenWindow<TerritoryTaken>()) << "the demand was answered and is gone";
    EXPECT_FALSE(OpenWindow<ShadyDeal>());

    // The frontmost fight: the player runs, is caught and shot down; three days in jail.
    Globals::rng().Queue({2, 1, 1, 14, 0, 3});
    OpenWindow<Police>()->BevelButton3->click();
    Die* arrest = OpenWindow<Die>();
    ASSERT_NE(arrest, nullptr);
    arrest->PushButton1->click();
    EXPECT_EQ(game->days, 0) << "the jail days took the last day";

    QElapsedTimer clock;
    clock.start();
    while ((game || fights[0] || fights[1]) && clock.elapsed() < 3000) Pump(1);
    EXPECT_FALSE(game);
    EXPECT_FALSE(fights[0]) << "the statement closes every fight";
    EXPECT_FALSE(fights[1]);
    ASSERT_EQ(statements(), 1);
    EndGame* statement = OpenWindow<EndGame>();
    EXPECT_TRUE(statement->endmsg->text().contains("per second")) << statement->endmsg->text().toStdString();
    EXPECT_TRUE(statement->gothigh);
    statement->PushButton1->click();
    Pump();
    HighSave::GetHighs(30, true);
    EXPECT_EQ(vt::NthField(HighSave::HighNames, ",", 1), "Vera");
    EXPECT_EQ(vt::NthField(HighSave::TheHighScores, ",", 1), "470");
    EXPECT_EQ(statements(), 0);
    EXPECT_EQ(vt::WindowList::Count(), 1) << "only the high-score table it opened";
}

// A saved game is a game between two days. While a day's message or offer waits for the player,
// and while a fight or an arrest that a day brought is before him, File > Save, Save As and
// Ctrl+S save nothing, and the close question offers no save; once it is over they save again.
class SavingBetweenDaysTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // Save and Save As are the application's commands.
        App::Start();
        Preferences::SavePref("askSave", true);
        SavedGames::gameSaved = false;
        SavedGames::currentgame.clear();
    }

    // The player goes to the next place, and the day brings the events fired.
    void goThere(const std::map<Step, std::vector<double>>& fired) {
        std::vector<double> draws = {800};   // the hospital price
        append(draws, repeated(0, 16 + 3));  // prices and tickets
        Scene scene = SceneOf(*game);
        scene.loanDue = Globals::loan != 0;  // the day's charges end today's loan
        append(draws, Day(scene, fired));
        Globals::rng().Queue(draws);
        game->areas->SetListIndex((game->currentArea->GetLocation() + 1) % 5);
        game->GoBtn->click();
    }

    // What the player can save with `front` before him: by Ctrl+S, by choosing File > Save As
    // (whatever the menu shows), and what the File menu shows.
    struct Saving {
        bool byShortcut, byChoosing, saveShown, saveAsShown;
    };
    Saving tryToSave(vt::AppWindow* front) {
        QPointer<vt::AppWindow> window(front);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        Saving saving{};
        if (!window || window->isClosing()) {
            ADD_FAILURE() << "the window closed before the player could press a key";
            return saving;
        }
        saving.byShortcut = savesTo("ctrl-s.vts", [window] { QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier); });
        saving.byChoosing = savesTo("save-as.vts", [] { vt::Menus::Choose("FileSaveAs"); });
        vt::Menus::RunEnablingPass();
        saving.saveShown = FileSaveGame()->isEnabled();
        saving.saveAsShown = FileSaveAs()->isEnabled();
        return saving;
    }

    // The buttons of the question that closing the game asks; the player keeps the game with his
    // answer (1 to 3, the button of that number; 0 none of them).
    QStringList closeQuestionButtons(int keepingAnswer) {
        const size_t asked = responder_->OfKind(Shown::Question).size();
        responder_->answers = {keepingAnswer};
        EXPECT_FALSE(game->Close());
        const std::vector<Shown> questions = responder_->OfKind(Shown::Question);
        if (questions.size() != asked + 1) return {"no question"};
        return questions.back().buttons;
    }

    // With `front` before the player, no way to save does anything, and closing the game offers
    // no save; he keeps the game with keepingAnswer.
    void expectNothingSaves(vt::AppWindow* front, int keepingAnswer) {
        SCOPED_TRACE(front->windowTitle().toStdString());
        const Saving saving = tryToSave(front);
        EXPECT_FALSE(saving.byShortcut);
        EXPECT_FALSE(saving.byChoosing);
        EXPECT_FALSE(saving.saveShown);
        EXPECT_FALSE(saving.saveAsShown);
        EXPECT_EQ(closeQuestionButtons(keepingAnswer), (QStringList{"Cancel", "Don't Save"}));
    }

private:
    bool savesTo(const QString& name, const std::function<void()>& act) {
        const QString path = TempPath(name);
        SavedGames::gameSaved = false;
        responder_->files = {path};
        act();
        responder_->files.clear();
        return QFile::exists(path) && QFile::remove(path);
    }
};

TEST_F(SavingBetweenDaysTest, NothingSavesWhileADaysMessageOrOfferWaits) {
    Globals::cash = 4000;
    QStringList seenInDay;
    for (int window = 0; window < 2; ++window) {
        responder_->modalHandlers.push_back([&, window](vt::AppWindow* w) {
            seenInDay << w->windowTitle();
            // Cancel, the first button, keeps the game; so does closing the question.
            expectNothingSaves(w, window == 0 ? 1 : 0);
            w->Close();
        });
    }
    const size_t linesBefore = game->priceRecord.size();
    goThere({{Muggers, {kYes}}, {Coat, {kYes, 700}}});

    EXPECT_EQ(seenInDay, (QStringList{"Urgent Message", "Coat Upgrade"}));
    EXPECT_TRUE(responder_->OfKind(Shown::SaveDialog).empty());
    ASSERT_TRUE(game && !game->isClosing());
    EXPECT_EQ(game->priceRecord.size(), linesBefore + 1) << "the day ran to its end";

    // Once the day is over, the same keys save it.
    const Saving after = tryToSave(game);
    EXPECT_TRUE(after.byShortcut);
    EXPECT_TRUE(after.byChoosing);
    EXPECT_TRUE(after.saveShown);
    EXPECT_TRUE(after.saveAsShown);
    EXPECT_EQ(closeQuestionButtons(2), (QStringList{"Save", "Cancel", "Don't Save"}));
}

TEST_F(SavingBetweenDaysTest, AMessageOutsideADaySavesAsTheGameWindowDoes) {
    std::optional<Saving> saving;
    responder_->modalHandlers.push_back([&](vt::AppWindow* w) {
        saving = tryToSave(w);
        w->Close();
    });
    game->health = game->healthmax;
    game->PushButton5->click();

    ASSERT_TRUE(saving);
    EXPECT_EQ(responder_->OfKind(Shown::Modal).back().explanation, "You're already completely healthy!\nOK");
    EXPECT_TRUE(saving->byShortcut);
    EXPECT_TRUE(saving->byChoosing);
    EXPECT_TRUE(saving->saveShown);
}

TEST_F(SavingBetweenDaysTest, NothingSavesWhileAFightOrAnArrestIsBeforeThePlayer) {
    game->health = 5;
    goThere({{PoliceChase, {kYes, 75}}});
    QPointer<Police> police = OpenWindow<Police>();
    ASSERT_TRUE(police);
    expectNothingSaves(police, 1);

    // He runs, is caught and shot down: the arrest.
    Globals::rng().Queue({2, 1, 1, 14, 0, 3});
    police->BevelButton3->click();
    QPointer<Die> arrest = OpenWindow<Die>();
    ASSERT_TRUE(arrest);
    expectNothingSaves(arrest, 1);

    // The jail days end with a day of their own, and then the game is between days again.
    std::vector<double> lastJailDay = {800};
    append(lastJailDay, repeated(0, 16 + 3));
    append(lastJailDay, Day(*game));
    Globals::rng().Queue(lastJailDay);
    arrest->PushButton1->click();
    Pump();
    EXPECT_EQ(Globals::rng().Queued(), 0u);
    ASSERT_TRUE(game && !game->isClosing());
    EXPECT_FALSE(OpenWindow<Die>());
    EXPECT_TRUE(tryToSave(game).byShortcut);
}

TEST_F(SavingBetweenDaysTest, GivingUpTheGameInTheMiddleOfADayClosesItUnsaved) {
    responder_->modalHandlers.push_back([this](vt::AppWindow*) {
        responder_->answers = {3};
        EXPECT_TRUE(game->Close());
    });
    goThere({{Muggers, {kYes}}});
    Pump();

    EXPECT_FALSE(game);
    EXPECT_TRUE(responder_->OfKind(Shown::SaveDialog).empty());
    const std::vector<Shown> questions = responder_->OfKind(Shown::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].message, "The current game cannot be saved until the day is over.");
    EXPECT_EQ(questions[0].explanation,
              "Closing this window now will cause you to lose the game you have in progress.");
    ASSERT_EQ(OpenWindows<NewGame>().size(), 1u);
}

}  // namespace
