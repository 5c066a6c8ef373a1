// The six offers of the day's events, played in a real game: what each one asks, what taking it
// changes, what refusing it leaves alone, and the shady deal's and the territory demand's own rules.
#include <algorithm>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/MediaLoaders.h"
#include "core/Preferences.h"
#include "dialogs/ChemistryLab.h"
#include "dialogs/CoatUpgrade.h"
#include "dialogs/HireLawyer.h"
#include "dialogs/KevlarVest.h"
#include "dialogs/Police.h"
#include "dialogs/ShadyDeal.h"
#include "dialogs/TerritoryTaken.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "lifecycle/NewGame.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

// Indices into Globals::currentDrugs, queued as draws by the lab and shady deal cases; the opening
// test expects index kWeed to be named Weed in both offers' sentences.
constexpr int kPCP = 3;
constexpr int kWeed = 5;

// One offer window seen the same way whatever its class.
struct OfferView {
    // A QPointer, so it turns null once the offer window is deleted; gone() and the "gone
    // afterwards" checks rely on that.
    QPointer<vt::AppWindow> window;
    QLabel* sentence;
    // The button that accepts the offer; its enabled and default state follow the player's cash in
    // the guard test.
    QPushButton* take;
    // The button that turns the offer down without changes; left null where no button does that,
    // so callers test it before use.
    QPushButton* refuse;

    std::string text() const { return vt::S(sentence->text()); }
};

// The coat's buttons are the other way round from the remaining offers: PushButton2 takes and
// PushButton1 refuses.
OfferView openCoat() {
    CoatUpgrade* w = CoatUpgrade::Get();
    return {w, w->StaticText1, w->PushButton2, w->PushButton1};
}
OfferView openVest() {
    KevlarVest* w = KevlarVest::Get();
    return {w, w->StaticText1, w->PushButton1, w->PushButton2};
}
OfferView openLawyer() {
    HireLawyer* w = HireLawyer::Get();
    return {w, w->StaticText1, w->PushButton1, w->PushButton2};
}
OfferView openLab() {
    ChemistryLab* w = ChemistryLab::Get();
    return {w, w->StaticText1, w->PushButton1, w->PushButton2};
}
OfferView openShady() {
    ShadyDeal* w = ShadyDeal::Get();
    return {w, w->StaticText1, w->PushButton1, w->PushButton2};
}
// Leaving is not refusing: only the close box turns the demand down.
OfferView openTerritory() {
    // PushButton2 is Leave, which moves the player on and passes a day, so it is not recorded as
    // the refusing button; tests that need it fetch it directly or use viewOf().
    TerritoryTaken* w = TerritoryTaken::Get();
    return {w, w->StaticText1, w->PushButton1, nullptr};
}

struct Opener {
    const char* title;
    OfferView (*open)();
};
// Every offer with its expected window title, walked in this order by the loops over all offers;
// each opener goes through the class's Get().
const Opener kAllOffers[] = {{"Coat Upgrade", openCoat},     {"Kevlar Vest", openVest},   {"Hire Lawyer", openLawyer},
                             {"Chemistry Lab", openLab},     {"Shady Deal", openShady},   {"Territory Taken", openTerritory}};

std::vector<std::string> namesOnLine(int line) {
    QFile file(QString(TEST_BUNDLE_DIR) + "/Contents/Resources/Data/Strings/Names");
    if (!file.open(QIODevice::ReadOnly)) return {};
    const std::vector<std::string> lines = vt::TextLines(file.readAll().toStdString());
    return static_cast<int>(lines.size()) > line ? vt::Split(lines[line], " ") : std::vector<std::string>{};
}

// Everything an offer may change.
struct GameState {
    double cash;
    // Compared whole; the tests read stats[1] for drugs bought in the shady deal (1200 for 12
    // units at 100) and stats[2] for other spending (850 for a coat, 9000 for the territory).
    std::array<int64_t, 7> stats;
    size_t transactions;
    int64_t coat, coatmax;
    bool bodyarmor;
    int health, healthmax, lawyerRate;
    std::array<int, 3> chemLab;
    // Taken from whether the game window shows the lawyer and lab check boxes, since hiring
    // reveals them.
    bool lawShown, chemShown;
    int location, days;

    bool operator==(const GameState& o) const {
        return cash == o.cash && stats == o.stats && transactions == o.transactions && coat == o.coat &&
               coatmax == o.coatmax && bodyarmor == o.bodyarmor && health == o.health && healthmax == o.healthmax &&
               lawyerRate == o.lawyerRate && chemLab == o.chemLab && lawShown == o.lawShown &&
               chemShown == o.chemShown && location == o.location && days == o.days;
    }
};

// Starts a real game, then resets cash, stats, coat, health, hires and location to fixed values so
// each test's expectations do not depend on what the first day drew.
class OfferTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Preferences::Reset();
        Maintenance::loc = nullptr;
        Maintenance::transopen = false;
        Globals::dontAskSave = false;
        // Two named umbrellas replace the global list before the game starts, so the game is built
        // from them.
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter"}, "");
        TestGame start;
        start.seed = 5;
        start.place = 2;
        start.pump = true;
        // Seed 5 and place 2 fix the game's start; pump lets queued events run before the fixture
        // overwrites state.
        game = StartTestGame(start);
        // Whatever the first day brought, every test starts from the same game.
        responder_->shown.clear();
        responder_->modalHandlers.clear();
        Globals::cash = 5000;
        Globals::transactions.clear();
        Globals::stats.fill(0);
        Globals::drugsdealt.clear();
        game->coat = 0;
        game->coatmax = 100;
        game->health = 100;
        game->healthmax = 100;
        game->bodyarmor = false;
        game->lawyerRate = 0;
        game->chemLab = {0, 0, 0};
        game->lawCheck->hide();
        game->chemCheck->hide();
        // Location 2 is the value LeavingWithoutAGameOnlyClosesTheDemand expects to see unchanged.
        game->currentArea->MoveTo(2);
        game->days = 20;
        // No police chase can add days behind a test's back.
        game->policeChase = false;
        // Marks every drug available; tests that need a drug off sale, such as the lab and shady
        // deal cases, turn one off again after this.
        for (const auto& drug : Globals::currentDrugs) drug->SetAvailable(true);
        // The fields above were written directly; these updt calls refresh the game window, as the
        // vest test does with updt(4) after changing health before it reads the health box.
        game->updt(1);
        game->updt(4);
        game->updt(5);
    }

    // The order of the initializers must match GameState's members; the two booleans come from the
    // check boxes being shown.
    GameState state() const {
        return {Globals::cash,
                Globals::stats,
                Globals::transactions.size(),
                game->coat,
                game->coatmax,
                game->bodyarmor,
                game->health,
                game->healthmax,
                game->lawyerRate,
                game->chemLab,
                !game->lawCheck->isHidden(),
                !game->chemCheck->isHidden(),
                game->currentArea->GetLocation(),
                game->days};
    }

    // Draws the offer's terms from these values, as the day's events would open it.
    OfferView Open(OfferView (*open)(), const std::vector<double>& draws) {
        // The values are queued before recording starts, so Draws() afterwards holds only the
        // draws the opener made, each with its requested range.
        Globals::rng().Queue(draws);
        Globals::rng().StartRecording();
        return open();
    }

    // Shows the offer as the day's events do and plays the player's part in it.
    void Play(const OfferView& offer, std::function<void()> player) {
        // Captured by reference in the handler; it is set only if the responder actually received
        // this window as modal.
        bool played = false;
        // The responder calls this while the window runs modally, so the player's action happens
        // inside the modal phase, as it would for a real player.
        responder_->modalHandlers.push_back([&](vt::AppWindow* shown) {
            EXPECT_EQ(shown, offer.window.data());
            played = true;
            player();
        });
        // Pump afterwards lets deferred closing and deletion finish before the caller checks
        // gone().
        ShowOffer(offer.window);
        Pump();
        // Fails the test when the window never went modal, rather than letting the player's checks
        // silently not run.
        EXPECT_TRUE(played);
    }

    // Show is called through the window's own class; qobject_cast returns null for every class but
    // that one, so one branch runs, and none for a null window.
    static void ShowOffer(vt::AppWindow* window) {
        if (auto* w = qobject_cast<CoatUpgrade*>(window)) w->Show();
        if (auto* w = qobject_cast<KevlarVest*>(window)) w->Show();
        if (auto* w = qobject_cast<HireLawyer*>(window)) w->Show();
        if (auto* w = qobject_cast<ChemistryLab*>(window)) w->Show();
        if (auto* w = qobject_cast<ShadyDeal*>(window)) w->Show();
        if (auto* w = qobject_cast<TerritoryTaken*>(window)) w->Show();
    }

    // An offer counts as gone once it is deleted or has started closing, since deletion may wait
    // for the event loop.
    static bool gone(const OfferView& offer) { return !offer.window || offer.window->isClosing(); }

    // Gives an empty string when nothing is recorded, so a comparison fails cleanly instead of
    // reading past an empty list.
    std::string LastTransaction() const {
        return Globals::transactions.empty() ? "" : Globals::transactions.back().ToString();
    }

    // Null once the game window is destroyed, as can happen when leaving on the last day.
    QPointer<Dealing> game;
};

// ---- Opening: terms, text, picture, transparency ----------------------------------------------

struct TermsCase {
    const char* title;
    OfferView (*open)();
    // The expected size of the window's content area.
    QSize content;
    // Null for an offer that shows no picture; then the canvas check is skipped.
    vt::Picture (*picture)();
    // Runs before opening to set up what the case needs, such as putting PCP off sale or setting a
    // minimum price.
    std::function<void()> prepare;
    std::vector<double> draws;
    // One low/high pair per expected draw, checked against the recorded draws in order.
    std::vector<std::pair<int64_t, int64_t>> ranges;
    std::string sentence;
};

TEST_F(OfferTest, EachOfferDrawsItsTermsInItsRangesAndStatesThem) {
    const std::vector<std::string> first = namesOnLine(0), last = namesOnLine(1);
    // At least two names are needed on each line because the territory sentence uses first[1] and
    // last.back().
    ASSERT_GE(first.size(), 2u);
    ASSERT_GE(last.size(), 2u);
    const int64_t nFirst = static_cast<int64_t>(first.size()), nLast = static_cast<int64_t>(last.size());
    // With PCP off sale, a first draw of kPCP is not kept: the lab and shady deal cases queue
    // kWeed as a second draw, and both sentences name Weed.
    auto pcpOffSale = [] { Globals::currentDrugs[kPCP]->SetAvailable(false); };

    const std::vector<TermsCase> cases = {
        {"Coat Upgrade", openCoat, {377, 114}, Media::coat, [] {}, {850}, {{600, 1200}},
         "Would you like to purchase a bigger coat for only $850?"},
        {"Kevlar Vest", openVest, {419, 169}, Media::bodyarmor, [] {}, {2345}, {{2000, 5000}},
         "As you pass by an alley, a dark figure offers you some stolen police equipment. Kevlar vests are $2,345. "
         "Would you like to buy one?"},
        {"Hire Lawyer", openLawyer, {400, 174}, Media::lawyer, [] {}, {2345}, {{1000, 3000}},
         "A local lawyer is willing to defend you if you ever get arrested. Because of the inherent risk in working "
         "for a drug dealer, his fee is $2,345 per day. Will you hire him?"},
        {"Chemistry Lab", openLab, {400, 134}, Media::chemlab, pcpOffSale, {kPCP, kWeed, 1300},
         {{0, 15}, {0, 15}, {400, 1300}},
         "A chemistry student is volunteering his school's chemistry lab to produce Weed. He wants you to pay him "
         "$1,300 per day."},
        {"Shady Deal", openShady, {522, 154}, Media::shadydeal1,
         [&] {
             // Worked number: a minimum price of 2501 gives the deal price of $1,250 in the
             // sentence, the half unit dropped as in the next test; cash of 24310 is what the
             // sentence echoes.
             pcpOffSale();
             Globals::currentDrugs[kWeed]->SetMinPrice(2501);
             Globals::cash = 24310;
         },
         {kPCP, kWeed, 12}, {{0, 15}, {0, 15}, {1, 30}},
         "A man is offering you a cheap price on Weed. He has 12 units to sell at $1,250 each. You have $24,310."},
        {"Territory Taken", openTerritory, {466, 150}, nullptr, [] {}, {2, static_cast<double>(nLast), 3000},
         {{1, nFirst}, {1, nLast}, {3000, 16000}},
         "You've entered the territory of the notorious dealer " + first[1] + " " + last.back() +
             ", and he doesn't like the competition. He's offered to let you stay, for a price, but if you can't pay "
             "he would prefer if you found a new town to deal in. His price is $3,000. You have $5,000."},
    };
    for (const TermsCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Reset every time because the shady deal's prepare step changes cash and the territory
        // sentence expects $5,000.
        Globals::cash = 5000;
        c.prepare();
        const OfferView offer = Open(c.open, c.draws);
        EXPECT_EQ(offer.window->Title(), c.title);
        EXPECT_EQ(offer.window->content()->size(), c.content);
        EXPECT_EQ(offer.text(), c.sentence);
        // All draws an opener makes are in-range draws, exactly as many as the case lists, so an
        // extra or missing draw fails here.
        const auto& draws = Globals::rng().Draws();
        ASSERT_EQ(draws.size(), c.ranges.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].kind, vt::Random::Draw::InRange);
            EXPECT_EQ(std::make_pair(draws[i].low, draws[i].high), c.ranges[i]) << "draw " << i;
        }
        // Only offers with a picture have a GameCanvas whose backdrop is checked.
        if (c.picture) {
            auto* canvas = offer.window->findChild<GameCanvas*>();
            ASSERT_NE(canvas, nullptr);
            EXPECT_EQ(canvas->Backdrop(), c.picture());
        }
        // Closed and pumped so the next case's Get() makes a new window instead of returning this
        // one.
        offer.window->Close();
        Pump();
    }
}

// PCP is left on sale here, so the first queued draw is taken as the drug and only two draws are
// needed.
TEST_F(OfferTest, TheShadyDealProposesTheWholeBatchAndRecordsWhatItDrew) {
    Globals::currentDrugs[kWeed]->SetMinPrice(301);
    Open(openShady, {kWeed, 17});
    ShadyDeal* deal = ShadyDeal::Get();
    EXPECT_EQ(deal->whichdrug, kWeed);
    // Worked number: a minimum of 301 halved is 150.5 and the deal price is 150.
    EXPECT_EQ(deal->newprice, 150) << "the half unit of an odd minimum is dropped";
    EXPECT_EQ(deal->howmuch, 17);
    EXPECT_EQ(deal->drugname, "Weed");
    // The field opens holding the whole batch.
    EXPECT_EQ(deal->EditField1->Text(), "17");
}

TEST_F(OfferTest, EveryOfferTakesTheTransparencySettingWhenItOpens) {
    // The settings are saved one after another; "" comes first so the preference is still unset
    // after Preferences::Reset in SetUp.
    for (const char* setting : {"", "30", "100"}) {
        if (*setting) Preferences::SavePref("windowAlpha", std::string(setting));
        // A fully transparent setting still leaves the offer in sight.
        const double expected = std::max(1.0 - vt::Val(setting) / 100.0, 0.2);
        for (const Opener& o : kAllOffers) {
            SCOPED_TRACE(std::string(o.title) + " with windowAlpha '" + setting + "'");
            const OfferView offer = o.open();
            EXPECT_NEAR(offer.window->windowOpacity(), expected, 0.01);
            offer.window->Close();
            Pump();
        }
    }
}

// While an offer is open, a second Get() hands back the same window with the same text and draws
// nothing; after Close, even before a pump, the next Get() builds a new one that draws as many
// values again.
TEST_F(OfferTest, AnOpenOfferIsReturnedAgainUnchangedAndAClosedOneMadeAnew) {
    for (const Opener& o : kAllOffers) {
        SCOPED_TRACE(o.title);
        Globals::rng().StartRecording();
        const OfferView first = o.open();
        // Nothing is queued here, so the count is whatever the opener draws; the final check only
        // compares it with a second opening.
        const size_t drawsAtOpen = Globals::rng().Draws().size();
        const std::string text = first.text();
        const OfferView again = o.open();
        EXPECT_EQ(again.window.data(), first.window.data());
        EXPECT_EQ(Globals::rng().Draws().size(), drawsAtOpen) << "nothing is drawn anew";
        EXPECT_EQ(again.text(), text);

        first.window->Close();
        const OfferView next = o.open();
        EXPECT_NE(next.window.data(), first.window.data());
        // Recording was not restarted, so the list now holds the first opening's draws plus the
        // new window's, twice the first count.
        EXPECT_EQ(Globals::rng().Draws().size(), 2 * drawsAtOpen);
        next.window->Close();
        Pump();
    }
}

TEST_F(OfferTest, ShowingRunsTheOfferModallyAndItIsGoneAfterwards) {
    for (const Opener& o : kAllOffers) {
        SCOPED_TRACE(o.title);
        responder_->shown.clear();
        const OfferView offer = o.open();
        const QString sentence = offer.sentence->text();
        Play(offer, [&] { offer.window->Close(); });
        // Exactly one modal showing is recorded, and its explanation includes the offer's
        // sentence.
        const auto modal = responder_->OfKind(Shown::Modal);
        ASSERT_EQ(modal.size(), 1u);
        EXPECT_EQ(modal[0].title, o.title);
        EXPECT_TRUE(modal[0].explanation.contains(sentence));
        // After Play has pumped, the closed window has been deleted.
        EXPECT_TRUE(offer.window.isNull());
    }
}

// ---- Who may take an offer --------------------------------------------------------------------

struct GuardCase {
    const char* title;
    OfferView (*open)();
    // The drawn price, which is also the cash of the boundary case.
    int price;
};

TEST_F(OfferTest, AnOfferTheCashCannotPayForCanOnlyBeRefused) {
    const GuardCase cases[] = {{"coat", openCoat, 850}, {"vest", openVest, 3000}, {"territory", openTerritory, 9000}};
    for (const GuardCase& c : cases) {
        // Three cash levels per offer: exactly the price, one cent short, and nothing.
        for (double cash : {double(c.price), c.price - 0.01, 0.0}) {
            SCOPED_TRACE(std::string(c.title) + " with cash " + vt::Str(cash));
            Globals::cash = cash;
            // The territory draws two names before its price.
            const OfferView offer =
                Open(c.open, c.open == openTerritory ? std::vector<double>{1, 1, double(c.price)}
                                                     : std::vector<double>{double(c.price)});
            // A price equal to the cash counts as affordable.
            const bool enough = cash >= c.price;
            // The territory's refusing button is Leave, which its OfferView leaves null, so it is
            // fetched from the window.
            QPushButton* refuse = c.open == openTerritory ? static_cast<TerritoryTaken*>(offer.window.data())->PushButton2
                                                          : offer.refuse;
            // Take is enabled and default only when affordable; otherwise Refuse becomes the
            // default, and Refuse is always enabled.
            EXPECT_EQ(offer.take->isEnabled(), enough);
            EXPECT_EQ(offer.take->isDefault(), enough);
            EXPECT_EQ(refuse->isDefault(), !enough);
            EXPECT_TRUE(refuse->isEnabled());
            offer.window->Close();
            Pump();
        }
    }
}

// Neither hire charges anything on the day it is taken, so even zero cash leaves the take button
// enabled and default.
TEST_F(OfferTest, TheLawyerAndTheStudentCanBeHiredWithoutMoney) {
    Globals::cash = 0;
    for (OfferView (*open)() : {openLawyer, openLab}) {
        const OfferView offer = open();
        EXPECT_TRUE(offer.take->isEnabled());
        EXPECT_TRUE(offer.take->isDefault());
        offer.window->Close();
        Pump();
    }
}

// Return presses whichever button is default: with 1000 the coat is bought (100 + 25 = 125), with
// 10 the offer is refused and room stays 100.
TEST_F(OfferTest, ReturnPressesTheDefaultButtonOfTheMoment) {
    for (double cash : {1000.0, 10.0}) {
        SCOPED_TRACE(cash);
        Globals::cash = cash;
        // Reset because the first pass may have raised the coat to 125.
        game->coatmax = 100;
        const OfferView offer = Open(openCoat, {850});
        Play(offer, [&] {
            offer.window->activateWindow();
            // A failed ASSERT here returns only from the handler; Play still reports whether the
            // window went modal.
            ASSERT_TRUE(QTest::qWaitForWindowActive(offer.window));
            QTest::keyClick(offer.window, Qt::Key_Return);
        });
        EXPECT_EQ(game->coatmax, cash >= 850 ? 125 : 100);
        EXPECT_TRUE(gone(offer));
    }
}

// ---- Taking the four simple offers ------------------------------------------------------------

TEST_F(OfferTest, EveryCoatTakenAddsRoomAndIsPaidAndRecorded) {
    Globals::cash = 2000;
    const OfferView first = Open(openCoat, {850});
    // The coat takes its price from cash, adds 25 units of room and logs a Buy transaction counted
    // in stats[2].
    Play(first, [&] { first.take->click(); });
    EXPECT_TRUE(gone(first));
    // Worked numbers: 2000 - 850 = 1150.
    EXPECT_DOUBLE_EQ(Globals::cash, 1150);
    EXPECT_EQ(game->coatmax, 125);
    EXPECT_EQ(LastTransaction(), "Buy;Coat;1;850");
    EXPECT_EQ(Globals::stats[2], 850);
    EXPECT_EQ(Globals::stats[1], 0);
    EXPECT_EQ(game->cashbox->text(), "Cash: $1,150");
    EXPECT_EQ(game->coatbox->text(), "Coat: 0/125");

    // The second coat costs 1150, exactly the remaining cash, taking it to 0 and stats[2] to 850 +
    // 1150 = 2000.
    const OfferView second = Open(openCoat, {1150});
    Play(second, [&] { second.take->click(); });
    EXPECT_DOUBLE_EQ(Globals::cash, 0) << "a price equal to the cash can be paid";
    EXPECT_EQ(game->coatmax, 150) << "coats add up";
    EXPECT_EQ(Globals::stats[2], 2000);
    EXPECT_EQ(Globals::transactions.size(), 2u);
}

TEST_F(OfferTest, TheVestRaisesTheHealthLimitButNotTheHealth) {
    // updt(4) refreshes the display before the offer so the health box reflects the changed
    // health.
    game->health = 80;
    game->updt(4);
    const OfferView offer = Open(openVest, {3000});
    Play(offer, [&] { offer.take->click(); });
    EXPECT_TRUE(gone(offer));
    EXPECT_DOUBLE_EQ(Globals::cash, 2000);
    EXPECT_TRUE(game->bodyarmor);
    // The vest raises the limit from 100 to 150 while health stays 80, shown as 53% (80/150).
    EXPECT_EQ(game->healthmax, 150);
    EXPECT_EQ(game->health, 80);
    EXPECT_EQ(game->healthbox->text(), "Health: 53% (80/150)");
    EXPECT_EQ(game->cashbox->text(), "Cash: $2,000");
    EXPECT_EQ(LastTransaction(), "Buy;Kevlar Vest;1;3000");
    EXPECT_EQ(Globals::stats[2], 3000);
}

// Hiring charges nothing now: cash stays at 5000, nothing is recorded and every stat stays zero.
TEST_F(OfferTest, HiringTheLawyerShowsHimOnTheGameWindowAndCostsNothingToday) {
    const OfferView offer = Open(openLawyer, {1750});
    Play(offer, [&] { offer.take->click(); });
    EXPECT_TRUE(gone(offer));
    // The drawn fee becomes the daily rate, and the lawyer's check box and icon appear on the game
    // window.
    EXPECT_EQ(game->lawyerRate, 1750);
    EXPECT_FALSE(game->lawCheck->isHidden());
    EXPECT_TRUE(game->lawCheck->isChecked());
    EXPECT_FALSE(game->lawCanvas->isHidden());
    EXPECT_EQ(game->lawCanvas->Backdrop(), Media::lawyericon());
    EXPECT_DOUBLE_EQ(Globals::cash, 5000);
    EXPECT_TRUE(Globals::transactions.empty());
    EXPECT_EQ(Globals::stats, (std::array<int64_t, 7>{}));
}

TEST_F(OfferTest, HiringTheStudentSetsHisDrugAndWageAndCostsNothingToday) {
    // Unchecked first so the test can see that hiring checks it again.
    game->chemCheck->setChecked(false);
    // PCP is on sale here, so one drug draw suffices, followed by the wage.
    const OfferView offer = Open(openLab, {kPCP, 620});
    Play(offer, [&] { offer.take->click(); });
    EXPECT_TRUE(gone(offer));
    // chemLab holds a hired flag of 1, the drug index and the daily wage.
    EXPECT_EQ(game->chemLab, (std::array<int, 3>{1, kPCP, 620}));
    EXPECT_FALSE(game->chemCheck->isHidden());
    EXPECT_TRUE(game->chemCheck->isChecked());
    EXPECT_FALSE(game->chemCanvas->isHidden());
    EXPECT_EQ(game->chemCanvas->Backdrop(), Media::chemlabicon());
    EXPECT_DOUBLE_EQ(Globals::cash, 5000);
    EXPECT_TRUE(Globals::transactions.empty());
}

TEST_F(OfferTest, TheStudentMayOfferADrugThisMarketDoesNotTrade) {
    int untraded = -1;
    // Scans the indices 0 to 15 of the lab's drug draw range and keeps the last drug the market
    // does not list.
    for (int i = 0; i < 16; ++i) {
        if (!Globals::currentDrugs[i]->IsValid()) untraded = i;
    }
    ASSERT_GE(untraded, 0);
    // The lab accepts a drug that is not valid in this market rather than drawing again.
    const OfferView offer = Open(openLab, {double(untraded), 500});
    EXPECT_EQ(static_cast<ChemistryLab*>(offer.window.data())->whichdrug, untraded);
}

// ---- Refusing ----------------------------------------------------------------------------------

TEST_F(OfferTest, ARefusedOrClosedOfferLeavesNoTrace) {
    struct RefusalCase {
        const char* title;
        OfferView (*open)();
        bool byCloseBox;
    };
    // The coat has no close-box case and the territory no button case, since the coat has no close
    // box and the territory's Leave has effects.
    const RefusalCase cases[] = {{"coat", openCoat, false},         {"vest", openVest, false},
                                 {"vest closed", openVest, true},   {"lawyer", openLawyer, false},
                                 {"lawyer closed", openLawyer, true}, {"lab", openLab, false},
                                 {"lab closed", openLab, true},     {"shady deal", openShady, false},
                                 {"shady deal closed", openShady, true}, {"territory closed", openTerritory, true}};
    // Taken once: every refusal must leave the game as before, so each case compares with the same
    // snapshot.
    const GameState before = state();
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.title);
        const OfferView offer = c.open();
        // Offer windows other than the coat carry the close-button hint.
        EXPECT_EQ(offer.window->windowFlags().testFlag(Qt::WindowCloseButtonHint), c.open != openCoat)
            << "only the coat has no close box";
        Play(offer, [&] {
            if (c.byCloseBox) {
                // Close() is used here to stand for the close box.
                offer.window->Close();
            } else {
                offer.refuse->click();
            }
        });
        EXPECT_TRUE(gone(offer));
        EXPECT_TRUE(state() == before);
    }
}

// Escape answers as the way out without change does: the refusing button, and for the territory
// demand, whose Leave passes a day, the close box.
TEST_F(OfferTest, EscapeRefusesEveryOffer) {
    const GameState before = state();
    for (const Opener& o : kAllOffers) {
        SCOPED_TRACE(o.title);
        const OfferView offer = o.open();
        // Counts how often the refusing button fires; offers without one have nothing to connect.
        int refusals = 0;
        if (offer.refuse) QObject::connect(offer.refuse, &QPushButton::clicked, [&] { ++refusals; });
        Play(offer, [&] {
            offer.window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(offer.window));
            QWidget* focus = offer.window->focusWidget();
            // The key goes to the focused widget when there is one, as a real keypress would.
            QTest::keyClick(focus ? focus : offer.window.data(), Qt::Key_Escape);
            // Checked inside the handler so the test's own cleanup cannot be what closed it.
            EXPECT_TRUE(gone(offer)) << "the key closed it, before the test would";
        });
        // Escape clicks the refusing button once, and for the territory demand it closes without
        // any button.
        EXPECT_EQ(refusals, offer.refuse ? 1 : 0);
        EXPECT_TRUE(state() == before);
    }
}

// ---- The shady deal --------------------------------------------------------------------------

class ShadyDealTest : public OfferTest {
protected:
    void SetUp() override {
        OfferTest::SetUp();
        // Worked numbers: a minimum of 200 makes the deal price 100, while the market price stays
        // 450 and the player holds 3 units.
        Globals::currentDrugs[kWeed]->SetMinPrice(200);
        Globals::currentDrugs[kWeed]->SetPrice(450);
        Globals::currentDrugs[kWeed]->SetQuantity(3);
        // Refreshes the game's drug list after the direct changes to Weed.
        game->updatedruglist();
    }

    // Weed, 20 units at 100 each.
    ShadyDeal* OpenDeal() {
        // PCP is still on sale here, so kWeed is taken at the first draw and 20 is the batch.
        Open(openShady, {kWeed, 20});
        return ShadyDeal::Get();
    }
};

// Typing 45 is held to the batch of 20 and -3 to 0; a value inside the range stays as typed.
TEST_F(ShadyDealTest, TheFieldIsHeldBetweenNothingAndTheBatch) {
    ShadyDeal* deal = OpenDeal();
    deal->EditField1->selectAll();
    QTest::keyClicks(deal->EditField1, "45");
    EXPECT_EQ(deal->EditField1->Text(), "20");
    deal->EditField1->SetText("-3");
    EXPECT_EQ(deal->EditField1->Text(), "0");
    deal->EditField1->selectAll();
    QTest::keyClicks(deal->EditField1, "7");
    EXPECT_EQ(deal->EditField1->Text(), "7");
}

struct DealCase {
    const char* title;
    // Units already in the coat; the coat holds 100 in this fixture.
    int64_t coat;
    double cash;
    std::string wanted;
    std::string refusal;  // empty: the purchase goes through
};

TEST_F(ShadyDealTest, APurchaseMustFitTheCoatFirstAndThenTheCash) {
    // Worked numbers: 95 + 6 = 101 exceeds the 100 units of room while 95 + 5 fits exactly; 6
    // units at 100 cost 600, so 599 is refused and 600 paid. The coat is checked before the cash,
    // so a case that fails both reports the coat.
    const DealCase cases[] = {
        {"one unit too many for the coat", 95, 5000, "6", "There is not enough room in your coat!"},
        {"too big and too dear", 95, 100, "6", "There is not enough room in your coat!"},
        {"more than the cash", 0, 599, "6", "You don't have enough money!"},
        {"fills the coat exactly", 95, 5000, "5", ""},
        {"costs exactly the cash", 0, 600, "6", ""},
    };
    for (const DealCase& c : cases) {
        SCOPED_TRACE(c.title);
        game->coat = c.coat;
        Globals::cash = c.cash;
        Globals::transactions.clear();
        ShadyDeal* deal = OpenDeal();
        const OfferView offer{deal, deal->StaticText1, deal->PushButton1, deal->PushButton2};
        deal->EditField1->SetText(c.wanted);
        const GameState before = state();
        // A draw of 2 avoids the sting, which fires on 1 out of 5; refused cases queue nothing.
        if (c.refusal.empty()) Globals::rng().Queue({2});  // no sting
        // Started after queuing so the refused cases can show that no draw was made at all.
        Globals::rng().StartRecording();
        deal->PushButton1->click();
        if (c.refusal.empty()) {
            EXPECT_TRUE(gone(offer));
            EXPECT_EQ(game->coat, c.coat + vt::ToInteger(vt::Val(c.wanted)));
        } else {
            EXPECT_FALSE(gone(offer)) << "the player may try again";
            EXPECT_EQ(offer.text(), c.refusal);
            // A refused purchase keeps the window open with the amount the player typed.
            EXPECT_EQ(deal->EditField1->Text(), c.wanted);
            EXPECT_TRUE(state() == before);
            EXPECT_TRUE(Globals::rng().Draws().empty()) << "no sting is drawn";
            // Closed by hand because a refusal leaves the window open and the next case must get a
            // fresh one.
            deal->Close();
        }
        Pump();
    }
    // The last case, 6 units for exactly 600, leaves no cash.
    EXPECT_DOUBLE_EQ(Globals::cash, 0) << "the last purchase spent the cash to the end";
}

TEST_F(ShadyDealTest, APurchaseIsMadeAtTheDealPriceAndRecorded) {
    ShadyDeal* deal = OpenDeal();
    const OfferView offer{deal, deal->StaticText1, deal->PushButton1, deal->PushButton2};
    deal->EditField1->SetText("12");
    Globals::rng().Queue({2});
    Play(offer, [&] { deal->PushButton1->click(); });
    const Drug& weed = *Globals::currentDrugs[kWeed];
    EXPECT_TRUE(gone(offer));
    // Worked numbers: 3 held + 12 bought = 15 units; 12 at 100 costs 1200, leaving 3800.
    EXPECT_EQ(weed.GetQuantity(), 15);
    EXPECT_EQ(weed.GetBoughtPrice(), 450) << "the market price, not the deal's";
    EXPECT_EQ(game->coat, 12);
    EXPECT_DOUBLE_EQ(Globals::cash, 5000 - 1200);
    // The transaction records the deal price of 100, while the drug's bought price becomes the
    // market 450.
    EXPECT_EQ(LastTransaction(), "Buy;Weed;12;100");
    EXPECT_EQ(Globals::stats[1], 1200);
    EXPECT_EQ(Globals::stats[2], 0);
    EXPECT_EQ(Globals::drugsdealt, "") << "only the buy dialog lists the drugs dealt";
    EXPECT_EQ(game->cashbox->text(), "Cash: $3,800");
    EXPECT_EQ(game->coatbox->text(), "Coat: 12/100");
}

TEST_F(ShadyDealTest, AnEmptyFieldBuysNothingButStillDeals) {
    ShadyDeal* deal = OpenDeal();
    // Bought price cleared first so the test can see the deal set it again to the market 450.
    Globals::currentDrugs[kWeed]->SetBoughtPrice(0);
    deal->EditField1->SetText("");
    Globals::rng().Queue({2});
    // An empty field buys nothing and costs nothing, yet the deal is still recorded as a Buy of 0
    // units.
    deal->PushButton1->click();
    EXPECT_EQ(LastTransaction(), "Buy;Weed;0;100");
    EXPECT_EQ(Globals::currentDrugs[kWeed]->GetBoughtPrice(), 450);
    EXPECT_DOUBLE_EQ(Globals::cash, 5000);
}

TEST_F(ShadyDealTest, OneDealInFiveIsAPoliceSting) {
    ShadyDeal* deal = OpenDeal();
    const OfferView offer{deal, deal->StaticText1, deal->PushButton1, deal->PushButton2};
    deal->EditField1->SetText("12");
    const GameState before = state();
    Globals::rng().StartRecording();
    // A draw of 1 is the sting; it is queued after recording starts, which does not affect what
    // Draws() reports.
    Globals::rng().Queue({1});
    deal->PushButton1->click();
    Pump();
    ASSERT_FALSE(Globals::rng().Draws().empty());
    // The sting's draw runs up to 5, one deal in five.
    EXPECT_EQ(Globals::rng().Draws()[0].high, 5);
    EXPECT_TRUE(gone(offer));
    // Nothing was bought: Weed stays at 3 units, stats[1] at zero, the coat unchanged and no Weed
    // transaction logged.
    EXPECT_EQ(Globals::currentDrugs[kWeed]->GetQuantity(), 3);
    EXPECT_EQ(Globals::stats[1], 0);
    for (const Transaction& t : Globals::transactions) EXPECT_NE(t.GetItem(), "Weed");
    EXPECT_EQ(game->coat, before.coat);
    EXPECT_TRUE(responder_->OfKind(Shown::Modal).empty());
    // The police are opened as an ordinary window, not modally, and stay open after the offer
    // closes.
    const auto opened = responder_->OfKind(Shown::Window);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "Police!");
    EXPECT_TRUE(opened[0].explanation.contains("Damn! You got busted by undercover cops!"));
    EXPECT_NE(OpenWindow<Police>(), nullptr) << "the fight goes on after the offer has gone";
}

// ---- The territory demand ---------------------------------------------------------------------

class TerritoryTest : public OfferTest {
protected:
    // Draws the first name from index 1, the last name from index 1, then the price.
    TerritoryTaken* OpenDemand(int price) {
        Open(openTerritory, {1, 1, double(price)});
        return TerritoryTaken::Get();
    }

    // Unlike openTerritory, this view holds Leave as the refuse button, for tests that need it.
    static OfferView viewOf(TerritoryTaken* demand) {
        return {demand, demand->StaticText1, demand->PushButton1, demand->PushButton2};
    }
};

struct NamesCase {
    const char* title;
    // Written as the Names file's content; nullptr removes the file.
    const char* content;  // nullptr: no file
    std::vector<double> draws;
    std::string name;
    // Whether the open wrote an entry to the error log, which happens when a fallback name was
    // used.
    bool logged;
};

TEST_F(TerritoryTest, TheDealerIsNamedFromTheNamesFileOrGenerically) {
    // The Names file is rewritten in the bundle returned by UseBundleCopy for each case.
    const QString bundle = UseBundleCopy();
    const QString names = bundle + "/Contents/Resources/Data/Strings/Names";
    const QString log = vt::Paths::ApplicationFolder() + "/VT Errors.log";
    // Worked cases: in "Ann  Bea" a draw of 2 gives Bea, so the empty field between the blanks is
    // skipped; with no second line the last name becomes Nobody; with no first names the first
    // becomes Mister; with neither, both fallbacks apply and nothing is drawn.
    const NamesCase cases[] = {
        {"single names", "Solo\nOnly\n", {1, 1}, "Solo Only", false},
        {"carriage-return line ends", "Ann Bea\r\nCox Dee\r\n", {2, 1}, "Bea Cox", false},
        {"names past the second line are not read", "Ann\nCox\nZed Zed Zed\n", {1, 1}, "Ann Cox", false},
        {"doubled blanks hold no name", "Ann  Bea\nCox\n", {2, 1}, "Bea Cox", false},
        {"no last names", "Rico Dante", {2}, "Dante Nobody", true},
        {"a line of blanks", "  \nVarga\n", {1}, "Mister Varga", true},
        {"an empty file", "", {}, "Mister Nobody", true},
        {"no file", nullptr, {}, "Mister Nobody", true},
    };
    for (const NamesCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Both files are removed first so each case starts without a Names file or a log left by
        // the one before.
        QFile::remove(names);
        QFile::remove(log);
        if (c.content) {
            ASSERT_TRUE(vt::Files::WriteAtomically(names, QByteArray(c.content)));
        }
        std::vector<double> draws = c.draws;
        // The price is drawn after the names, so it is appended last.
        draws.push_back(4000);
        Globals::rng().Queue(draws);
        TerritoryTaken* demand = TerritoryTaken::Get();
        EXPECT_EQ(demand->theName, c.name);
        EXPECT_EQ(demand->stayPrice, 4000);
        // All queued values were consumed, so the number of name draws matches the case and the
        // price landed on 4000.
        EXPECT_EQ(Globals::rng().Queued(), 0u);
        EXPECT_TRUE(demand->StaticText1->text().contains(vt::Q("dealer " + c.name + ", and")));
        const std::optional<QByteArray> logged = vt::Files::Read(log);
        // The log mentions TerritoryTaken::Open exactly for the cases that fell back to a generic
        // name.
        EXPECT_EQ(logged.has_value() && logged->contains("(TerritoryTaken::Open)"), c.logged);
        demand->Close();
        Pump();
    }
}

// Cash equal to the price is paid to zero; the payment is logged as Pay to the dealer and counted
// in stats[2], while location and days stay the same.
TEST_F(TerritoryTest, PayingKeepsThePlayerWhereHeIsForThePrice) {
    Globals::cash = 9000;
    TerritoryTaken* demand = OpenDemand(9000);
    const OfferView offer = viewOf(demand);
    const std::string name = demand->theName;
    const GameState before = state();
    Play(offer, [&] { demand->PushButton1->click(); });
    EXPECT_TRUE(gone(offer));
    EXPECT_DOUBLE_EQ(Globals::cash, 0);
    EXPECT_EQ(game->cashbox->text(), "Cash: $0");
    EXPECT_EQ(LastTransaction(), "Pay;" + name + ";1;9000");
    EXPECT_EQ(Globals::stats[2], 9000);
    EXPECT_EQ(game->currentArea->GetLocation(), before.location);
    EXPECT_EQ(game->days, before.days);
}

// Leave moves the player to the next location, 2 to 3 and 4 wrapping to 0, and passes one day
// while the demand is still open; nothing is paid.
TEST_F(TerritoryTest, LeavingMovesOnAndPassesADayWithTheDemandStillOpen) {
    for (int from : {2, 4}) {
        SCOPED_TRACE(from);
        game->currentArea->MoveTo(from);
        Globals::cash = 100;
        TerritoryTaken* demand = OpenDemand(9000);
        const OfferView offer = viewOf(demand);
        const std::string name = demand->theName;
        const int days = game->days;
        bool openDuringDay = false;
        // Watches the day's progress bar; each change records whether the demand was still open at
        // that moment.
        auto hook = QObject::connect(game->dayprog, &QProgressBar::valueChanged,
                                     [&] { openDuringDay = !gone(offer); });
        Play(offer, [&] { demand->PushButton2->click(); });
        // Disconnected so the lambda, which captures locals of this loop pass, is not called
        // later.
        QObject::disconnect(hook);
        EXPECT_TRUE(gone(offer));
        EXPECT_TRUE(openDuringDay) << "the day runs before the demand closes";
        EXPECT_EQ(game->currentArea->GetLocation(), from == 4 ? 0 : from + 1);
        EXPECT_EQ(game->days, days - 1);
        for (const Transaction& t : Globals::transactions) EXPECT_NE(t.GetItem(), name) << "leaving costs nothing";
    }
}

// A second Get() during the modal showing returns the same window, draws nothing, and its Show
// does not start a second modal run, so one modal showing is recorded.
TEST_F(TerritoryTest, ADemandDrawnWhileTheFirstIsOpenIsThatSameDemand) {
    TerritoryTaken* demand = OpenDemand(5000);
    const OfferView offer = viewOf(demand);
    Play(offer, [&] {
        Globals::rng().StartRecording();
        TerritoryTaken* again = TerritoryTaken::Get();
        EXPECT_EQ(again, demand);
        again->Show();  // returns at once: the demand is already before the player
        EXPECT_TRUE(Globals::rng().Draws().empty());
        EXPECT_FALSE(gone(offer));
        demand->Close();
    });
    EXPECT_EQ(responder_->OfKind(Shown::Modal).size(), 1u);
}

// The day Leave passes is the last, so afterwards the game window is either destroyed or at zero
// days.
TEST_F(TerritoryTest, LeavingOnTheLastDayEndsTheGame) {
    game->days = 1;
    TerritoryTaken* demand = OpenDemand(5000);
    const OfferView offer = viewOf(demand);
    Play(offer, [&] { demand->PushButton2->click(); });
    EXPECT_TRUE(gone(offer));
    // QPointer lets the test accept both outcomes without touching a deleted window.
    EXPECT_TRUE(game.isNull() || game->days == 0);
}

TEST_F(TerritoryTest, LeavingWithoutAGameOnlyClosesTheDemand) {
    TerritoryTaken* demand = OpenDemand(5000);
    const OfferView offer = viewOf(demand);
    // With Maintenance::vt cleared, Leave only closes the demand: no day passes and the location
    // set in SetUp stays at 2.
    Maintenance::vt = nullptr;
    demand->PushButton2->click();
    EXPECT_TRUE(gone(offer));
    EXPECT_EQ(game->currentArea->GetLocation(), 2);
}

}  // namespace
