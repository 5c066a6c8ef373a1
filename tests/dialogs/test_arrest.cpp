// The arrest window: the sentence and its text, the arrest applied to the game without a lawyer
// (and the jail days spent through the day cycle), and the release with one.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <functional>

#include "core/Drug.h"
#include "dialogs/Die.h"
#include "dialogs/EncounterTest.h"
#include "core/DealingControls.h"
#include "platform/Text.h"

namespace {

const std::string kBoostedCar = "The car you boosted was an undercover police vehicle!";
// Ends with a space, so the sentence text follows it directly.
const std::string kArrested = "The police arrested you and took your drugs as \"evidence.\" ";
const std::string kLawyerText =
    "You were arrested, but your lawyer managed to get you off on a technicality. For all the trouble they caused "
    "you, the local police department offered you free hospital treatment.";
// Starts with a space and takes the place of the closing period of the jail sentence.
const std::string kVestPenalty = " plus an additional 2 days for being in possession of stolen police equipment.";

class ArrestTest : public EncounterTest {
protected:
    // Opens the arrest window as its callers do, with the sentence draw queued and a quiet next
    // day behind it: the window comes up and its opener goes on. Then plays the player's part.
    void Arrest(const std::vector<double>& draws, const std::string& message, const std::function<void(Die&)>& play) {
        // The sentence draw is queued first so it is the first draw the window makes. The quiet
        // day behind it serves the day cycle that the button runs.
        Globals::rng().Queue(draws);
        QueueQuietDay();
        // Held in a QPointer, which turns null once the window deletes itself, so callers can
        // check that it went away.
        QPointer<Die> arrest = new Die();
        arrest->SetMessage(message);
        ASSERT_TRUE(arrest);
        EXPECT_TRUE(arrest->isVisible());
        EXPECT_EQ(arrest->windowModality(), Qt::ApplicationModal);
        play(*arrest);
        // Drops whatever part of the quiet day went unused, so the next case starts with an empty
        // queue.
        DrainQueue();
    }

    void ArrestAndPressTheButton(double sentenceDraw) {
        Arrest({sentenceDraw}, "", [](Die& d) { d.PushButton1->click(); });
    }

    static std::string text(const Die& d) { return vt::S(d.StaticText1->text()); }

    // Adds the units to the coat as well, keeping the coat equal to the units held, as the game
    // does.
    void Hold(int index, int64_t units) {
        Globals::currentDrugs[index]->SetQuantity(units);
        game->coat += units;
    }
};

TEST_F(ArrestTest, TextNamesTheSentenceAndTheVestAddsTwoDays) {
    struct Case {
        bool lawyer, vest;
        double draw;
        std::string message;
        std::string expected;
        int sent;
        const char* caption;
    };
    // Without a lawyer, the drawn sentence is the number of days, and the vest adds 2 to sent. A
    // non-empty message comes first, followed by a space. A lawyer gives sent 0, the lawyer text
    // and the "Sweet" caption.
    const Case cases[] = {
        {false, false, 1, "", kArrested + "You were sentenced to 1 day in jail.", 1, "Damn"},
        {false, true, 1, "", kArrested + "You were sentenced to 1 day in jail" + kVestPenalty, 3, "Damn"},
        {false, false, 2, kBoostedCar, kBoostedCar + " " + kArrested + "You were sentenced to 2 days in jail.", 2,
         "Damn"},
        {false, true, 3, "", kArrested + "You were sentenced to 3 days in jail" + kVestPenalty, 5, "Damn"},
        {true, true, 3, kBoostedCar, kLawyerText, 0, "Sweet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A lawyer is present whenever lawyerRate is not zero.
        game->lawyerRate = c.lawyer ? 1500 : 0;
        game->bodyarmor = c.vest;
        // Recording starts fresh for each case, so DrawsOf counts only this arrest's draws.
        Globals::rng().StartRecording();
        Arrest({c.draw}, c.message, [&](Die& d) {
            EXPECT_EQ(d.windowTitle(), "Ouch...");
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(text(d), c.expected);
            EXPECT_EQ(d.sent, c.sent);
            EXPECT_EQ(vt::S(d.PushButton1->text()), c.caption);
            EXPECT_TRUE(d.PushButton1->isDefault());
            // The sentence is drawn from the range 1 to 3.
            EXPECT_EQ(DrawsOf(1, 3).size(), c.lawyer ? 0u : 1u) << "a lawyer means no sentence is drawn";
        });
    }
}

TEST_F(ArrestTest, WithoutALawyerTheArrestTakesEverythingAndSpendsTheJailDays) {
    game->healthmax = 150;
    game->health = 40;
    game->bodyarmor = true;
    game->coatmax = 150;
    game->coat = 0;
    Hold(1, 30);
    Hold(5, 70);
    Hold(14, 20);
    game->pistol = 2;
    game->rifle = 3;
    game->CurrentPistol->setText("Colt Python Elite");
    game->CurrentRifle->setText("H&K MP-5 SD3");
    game->pistolIcon->SetBackdrop(Globals::LoadInPicture("PistolIcon2.jpg"));
    game->rifleIcon->SetBackdrop(Globals::LoadInPicture("RifleIcon3.jpg"));
    game->days = 10;
    const double cash = Globals::cash;
    const size_t logged = Globals::transactions.size();
    const size_t daysRecorded = game->priceRecord.size();
    const auto stats = Globals::stats;

    // Draw 3 with the vest gives a sentence of 5 days.
    ArrestAndPressTheButton(3);

    // The arrest lowers health from 40 to 10, and both maximums fall from 150 to 100.
    EXPECT_EQ(game->health, 10);
    EXPECT_EQ(game->healthmax, 100);
    EXPECT_EQ(vt::S(game->healthbox->text()), "Health: 10% (10/100)");
    EXPECT_EQ(game->coat, 0);
    EXPECT_EQ(game->coatmax, 100);
    EXPECT_EQ(vt::S(game->coatbox->text()), "Coat: 0/100");
    for (const auto& drug : Globals::currentDrugs) EXPECT_EQ(drug->GetQuantity(), 0) << drug->GetName();
    EXPECT_EQ(game->pistol, 0);
    EXPECT_EQ(game->rifle, 0);
    EXPECT_FALSE(game->bodyarmor);
    EXPECT_EQ(vt::S(game->CurrentPistol->text()), "None");
    EXPECT_EQ(vt::S(game->CurrentRifle->text()), "None");
    ASSERT_TRUE(game->pistolIcon->Backdrop());
    // The pistol icon is only checked for its size, 70 by 50. The rifle icon must equal the
    // no-weapon picture.
    EXPECT_EQ(game->pistolIcon->Backdrop()->size(), QSize(70, 50)) << "the icon squeezed to the handgun canvas";
    const vt::Picture none = Globals::LoadInPicture("NoWeaponIcon.jpg");
    ASSERT_TRUE(game->rifleIcon->Backdrop());
    EXPECT_EQ(*game->rifleIcon->Backdrop(), *none);
    // 10 - (3 + 2) = 5. Only one day cycle runs, and it is one of the five.
    EXPECT_EQ(game->days, 5) << "3 days plus 2 for the vest, the last of them the day that passes";
    EXPECT_EQ(game->priceRecord.size(), daysRecorded + 1) << "one day ran";
    // Cash, the transaction log and the statistics stay as they were: the arrest takes goods, not
    // money.
    EXPECT_DOUBLE_EQ(Globals::cash, cash);
    EXPECT_EQ(Globals::transactions.size(), logged);
    EXPECT_EQ(Globals::stats, stats);
}

TEST_F(ArrestTest, SentenceTakesItsDaysTheLastOfThemTheDayThatPasses) {
    struct Case {
        int daysLeft;
        double draw;
        bool vest;
        int daysAfter;
    };
    // Traced: 10-1=9, 10-2=8, 10-(3+2)=5 and 5-(2+2)=1. Each case runs a single day cycle.
    const Case cases[] = {{10, 1, false, 9}, {10, 2, false, 8}, {10, 3, true, 5}, {5, 2, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.daysLeft << " days left, draw " << c.draw << (c.vest ? " with vest" : ""));
        game->days = c.daysLeft;
        game->bodyarmor = c.vest;
        const size_t daysRecorded = game->priceRecord.size();
        QPointer<Die> arrest;
        Arrest({c.draw}, "", [&](Die& d) {
            arrest = &d;
            d.PushButton1->click();
            // The window only starts closing inside the click. Pump later lets it be deleted,
            // which nulls the QPointer.
            EXPECT_TRUE(d.isClosing());
        });
        EXPECT_EQ(game->days, c.daysAfter);
        EXPECT_EQ(game->priceRecord.size(), daysRecorded + 1);
        Pump();
        EXPECT_TRUE(arrest.isNull());
    }
}

TEST_F(ArrestTest, SentenceLongerThanTheDaysLeftEndsTheGameInsideTheButton) {
    struct Case {
        int daysLeft;
        double draw;
        bool vest;
    };
    // Each case's sentence is at least the days left: 2+2 against 4, 2+2 against 2, 1 against 1, 3
    // against 2. Each one ends the game.
    const Case cases[] = {{4, 2, true}, {2, 2, true}, {1, 1, false}, {2, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.daysLeft << " days left, draw " << c.draw << (c.vest ? " with vest" : ""));
        // Every earlier case closes all windows, so the game is started again whenever its window
        // is gone.
        if (!game) StartGame();
        game->days = c.daysLeft;
        game->bodyarmor = c.vest;
        // A bank balance makes the judged worth differ from the cash alone.
        Globals::bank = 700;
        const double worth = Globals::cash + Globals::bank - Globals::loan;
        QPointer<Die> arrest;
        Arrest({c.draw}, "", [&](Die& d) {
            arrest = &d;
            d.PushButton1->click();
        });
        // The game window must still exist right after the button ends the game.
        ASSERT_FALSE(game.isNull());
        EXPECT_EQ(game->days, 0);
        EXPECT_DOUBLE_EQ(Globals::cash, worth) << "the game was judged";
        Pump();
        EXPECT_TRUE(arrest.isNull());
        // Closes the game window too, so the next case starts a new game.
        Globals::CloseAllWindows(nullptr);
        Pump();
    }
}

TEST_F(ArrestTest, WithALawyerTheArrestCostsNothingAndRestoresHealth) {
    game->lawyerRate = 2000;
    game->healthmax = 150;
    // Negative health and a vest show that the lawyer path restores health to the maximum and
    // leaves the gear in place.
    game->health = -4;
    game->bodyarmor = true;
    game->pistol = 1;
    game->rifle = 2;
    Hold(3, 12);
    game->days = 10;
    const size_t daysRecorded = game->priceRecord.size();

    // No draws are queued: with a lawyer no sentence is drawn.
    Arrest({}, kBoostedCar, [](Die& d) { d.PushButton1->click(); });

    EXPECT_EQ(game->health, 150);
    EXPECT_EQ(vt::S(game->healthbox->text()), "Health: 100% (150/150)");
    EXPECT_EQ(game->days, 10);
    EXPECT_EQ(game->priceRecord.size(), daysRecorded) << "no day passes";
    EXPECT_EQ(Globals::currentDrugs[3]->GetQuantity(), 12);
    EXPECT_EQ(game->coat, 12);
    EXPECT_TRUE(game->bodyarmor);
    EXPECT_EQ(game->pistol, 1);
    EXPECT_EQ(game->rifle, 2);
}

}  // namespace
