// The police gunfight: the opening, the player's shots with each weapon, the officers' return
// fire, killing them, running away, and the arrest when the player goes down.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "dialogs/EncounterTest.h"
#include "dialogs/Die.h"
#include "dialogs/Police.h"
#include "core/DealingControls.h"
#include "platform/Text.h"

namespace {

// Officers' strength, queued first: the lowest a draw from 75 can give.
constexpr double kWeakOfficers = 75;
// A police shot that misses whatever rows are drawn.
const std::vector<double> kPoliceMiss = {1, 1, 4, 100};

// Joins two draw lists into one queue, the left list first. The left list is taken by value, so
// the caller's vector is not changed.
std::vector<double> operator+(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Canvas2 fires the rifle and Canvas3 the handgun. A click on Canvas2 with no rifle answers "You
// don't have a rifle!".
void clickRifle(Police& p) { QTest::mouseClick(p.Canvas2, Qt::LeftButton); }
void clickHandgun(Police& p) { QTest::mouseClick(p.Canvas3, Qt::LeftButton); }

// Each test plays one encounter through the Police window against the game that EncounterTest sets
// up. Its random draws are fed in the order the fight takes them.
class PoliceTest : public EncounterTest {
protected:
    // Starts an encounter as the game's events do, with the draws queued: the window comes up and
    // the opener goes on at once. Then plays the player's part in the open window.
    void Encounter(const std::vector<double>& draws, const std::function<void(Police&)>& play,
                   const std::string& line = "The police are on your tail!") {
        // The draws must be queued before the window is built, because building it already takes
        // the officers' strength, which is the first queued value.
        Globals::rng().Queue(draws);
        // The QPointer turns null once the window deletes itself, and later checks rely on that.
        QPointer<Police> police = new Police();
        police->setMessage(line);
        ASSERT_TRUE(police);
        EXPECT_TRUE(police->isVisible());
        EXPECT_FALSE(police->isClosing()) << "nothing of the fight happens before the player's first click";
        play(*police);
        DrainQueue();
    }

    // plcmsg holds the fight's running text: the player's line, then the police's answer on the
    // next line.
    static std::string message(const Police& p) { return vt::S(p.plcmsg->text()); }
};

TEST_F(PoliceTest, OpeningShowsTheWeaponsAndHealthAndDrawsTheOfficersStrength) {
    struct Case {
        int health, healthmax, pistol, rifle;
        const char* pistolText;
        const char* rifleText;
        const char* percent;
    };
    // The percent is health over healthmax, so 120 of 150 shows 80%.
    const Case cases[] = {
        {100, 100, 0, 0, "Current Pistol: None", "Current Rifle: None", "100%"},
        {120, 150, 3, 2, "Current Pistol: Colt Series 80", "Current Rifle: Mossberg 500 Cruiser", "80%"},
        {29, 100, 1, 1, "Current Pistol: Walther P99", "Current Rifle: Steyr Scout", "29%"},
        {57, 100, 2, 3, "Current Pistol: Colt Python Elite", "Current Rifle: H&K MP-5 SD3", "57%"},
    };
    // An alpha preference of 25 gives a window opacity of 0.75, and every case below checks it.
    Preferences::SavePref("windowAlpha", "25");
    int encounters = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pistolText);
        game->health = c.health;
        game->healthmax = c.healthmax;
        game->pistol = c.pistol;
        game->rifle = c.rifle;
        // Recording starts while the queue is empty, so the strength draw made by the constructor
        // is the one DrawsOf finds.
        Globals::rng().StartRecording();
        Encounter({}, [&](Police& p) {
            EXPECT_EQ(p.windowTitle(), "Police!");
            EXPECT_TRUE(p.isVisible());
            EXPECT_EQ(message(p), "The police are on your tail!");
            EXPECT_EQ(vt::S(p.pistolbox->text()), c.pistolText);
            EXPECT_EQ(vt::S(p.riflebox->text()), c.rifleText);
            EXPECT_EQ(vt::S(p.healthpercent->text()), c.percent);
            EXPECT_EQ(p.healthbar->maximum(), c.healthmax);
            EXPECT_EQ(p.healthbar->value(), c.health);
            EXPECT_NEAR(p.windowOpacity(), 0.75, 0.01);
            // The strength is drawn from 75 up to healthmax, so a maximum of 150 gives a range of
            // 75 to 150.
            const auto strength = DrawsOf(75, c.healthmax);
            ASSERT_EQ(strength.size(), 1u) << "the officers' strength runs from 75 to the player's maximum";
            EXPECT_EQ(p.policehealth, strength[0].result);
        });
        ++encounters;
        // Globals::stats[3] goes up by one for each encounter and is checked after each of the
        // four cases.
        EXPECT_EQ(Globals::stats[3], encounters) << "each encounter is counted once, whatever its outcome";
    }
}

TEST_F(PoliceTest, OpeningLineComesFromTheCallerWhoDoesNotWaitForTheFight) {
    const std::string line =
        "Airport security is on your tail! What were you thinking trying to carry drugs into Harbor?!";
    QPointer<Police> seen;
    // 75 sets the strength, and 1 is the run draw, which escapes at once with no return fire.
    Encounter({kWeakOfficers, 1}, [&](Police& p) {
        seen = &p;
        EXPECT_EQ(message(p), line);
        EXPECT_TRUE(responder_->OfKind(Shown::Modal).empty()) << "the window does not hold its opener";
        EXPECT_EQ(p.windowModality(), Qt::ApplicationModal) << "the game waits while the fight is on";
        p.BevelButton3->click();
        EXPECT_TRUE(p.isClosing()) << "losing the police in the alleys ends the encounter";
    }, line);
    ASSERT_EQ(UrgentMessages().size(), 1u);
    EXPECT_TRUE(UrgentMessages()[0].startsWith("You lost the police in the alleys."));
    // The window deletes itself only once events are pumped, not at the moment isClosing turns
    // true.
    Pump();
    EXPECT_TRUE(seen.isNull()) << "the window frees itself once it has closed";
}

// Every answer to the police can be given from the keyboard: Tab comes to both weapons and to
// "Run!", Space or Return fires the weapon that has the focus, and the window opens on "Run!".
TEST_F(PoliceTest, TheWeaponsAndRunArePressedFromTheKeyboard) {
    game->pistol = 1;
    game->rifle = 0;
    // Strength 100, then hit draw 0 (within the level-1 pistol's accuracy of 75), damage 6, and
    // then the police miss.
    Encounter(std::vector<double>{100, 0, 6} + kPoliceMiss, [&](Police& p) {
        p.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
        EXPECT_EQ(p.focusWidget(), p.BevelButton3);
        std::vector<QWidget*> stops;
        // Three Tabs from Run go round the whole ring: rifle, handgun, and back to Run.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(p.focusWidget(), Qt::Key_Tab);
            stops.push_back(p.focusWidget());
        }
        EXPECT_EQ(stops, (std::vector<QWidget*>{p.Canvas2, p.Canvas3, p.BevelButton3}));

        QTest::keyClick(p.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(p.focusWidget(), p.Canvas3);
        QTest::keyClick(p.Canvas3, Qt::Key_Space);
        EXPECT_EQ(message(p), "You hit for 6 damage.\nThe police miss.");

        // Return on the rifle when no rifle is owned only sets the message. It draws nothing and
        // the fight goes on.
        QTest::keyClick(p.Canvas3, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(p.focusWidget(), p.Canvas2);
        QTest::keyClick(p.Canvas2, Qt::Key_Return);
        EXPECT_EQ(message(p), "You don't have a rifle!");
        EXPECT_FALSE(p.isClosing());
    });
}

TEST_F(PoliceTest, ShotHitsUpToTheWeaponsAccuracyAndTakesFourToItsDamage) {
    struct Case {
        int type;  // 0 handgun, 1 rifle
        int level;
        int maxDamage;
        double hitDraw;
        bool hits;
    };
    // A shot hits when the hit draw is at most the weapon's accuracy. Handgun levels 1 to 3 have
    // 75, 65 and 95, and rifle levels 1 to 3 have 75, 65 and 75. The rows with a draw one above
    // the accuracy show the miss.
    const Case cases[] = {
        {0, 1, 7, 75, true},  {0, 1, 7, 76, false},  {0, 2, 10, 65, true}, {0, 2, 10, 66, false},
        {0, 3, 11, 95, true}, {0, 3, 11, 96, false}, {1, 1, 14, 0, true},  {1, 1, 14, 76, false},
        {1, 2, 18, 65, true}, {1, 2, 18, 66, false}, {1, 3, 24, 75, true}, {1, 3, 24, 76, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.level << " draw " << c.hitDraw);
        game->pistol = c.type == 0 ? c.level : 0;
        game->rifle = c.type == 1 ? c.level : 0;
        // One below the top keeps the queued damage inside the draw from 4 to the maximum, for
        // example 23 for the level-3 rifle's 24.
        const double damage = c.maxDamage - 1;
        // 100 is the strength, then come the hit draw and the damage, then kPoliceMiss for the
        // return fire.
        Encounter(std::vector<double>{100, c.hitDraw, damage} + kPoliceMiss, [&](Police& p) {
            const int before = p.policehealth;
            Globals::rng().StartRecording();
            c.type == 0 ? clickHandgun(p) : clickRifle(p);
            const auto& draws = Globals::rng().Draws();
            ASSERT_GE(draws.size(), 2u);
            EXPECT_TRUE(draws[0].low == 0 && draws[0].high == 100) << "the hit draw comes first";
            EXPECT_TRUE(draws[1].low == 4 && draws[1].high == c.maxDamage) << "the damage is drawn also for a miss";
            EXPECT_EQ(p.policehealth, c.hits ? before - damage : before);
            const std::string shot = c.hits ? "You hit for " + vt::Str(damage) + " damage." : "You miss.";
            EXPECT_EQ(message(p), shot + "\nThe police miss.");
            EXPECT_FALSE(p.isClosing());
        });
    }
    EXPECT_EQ(game->health, 100) << "the police missed every time";
}

TEST_F(PoliceTest, OfficersShootBackWithRifleRowsDrawnApart) {
    struct Case {
        double damageRow, accuracyRow;
        int maxDamage;
        double hitDraw;
        bool hits;
    };
    const Case cases[] = {
        {1, 2, 14, 65, true}, {3, 2, 24, 66, false}, {2, 1, 18, 75, true}, {2, 3, 18, 76, false}, {3, 3, 24, 0, true},
    };
    game->pistol = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rows " << c.damageRow << "/" << c.accuracyRow << " draw " << c.hitDraw);
        game->health = 100;
        game->updt(4);
        // The queued damage is the row's maximum, so the damage taken equals the top of the row.
        const double damage = c.maxDamage;
        // The player's turn takes 100, 100 and 4: strength, a hit draw that misses the level-1
        // pistol, and its damage. The remaining values are the police's draws.
        Encounter({100, 100, 4, c.damageRow, c.accuracyRow, damage, c.hitDraw}, [&](Police& p) {
            Globals::rng().StartRecording();
            clickHandgun(p);
            EXPECT_EQ(DrawsOf(1, 3).size(), 2u);
            EXPECT_EQ(DrawsOf(4, c.maxDamage).size(), 1u) << "the damage row sets the top of the damage draw";
            const int health = c.hits ? 100 - c.maxDamage : 100;
            EXPECT_EQ(game->health, health);
            EXPECT_EQ(p.healthbar->value(), health);
            EXPECT_EQ(vt::S(p.healthpercent->text()), vt::Str(health) + "%");
            // The game's own health box is updated too, for example "Health: 86% (86/100)" after a
            // 14-damage hit from 100.
            EXPECT_EQ(vt::S(game->healthbox->text()),
                      "Health: " + vt::Str(health) + "% (" + vt::Str(health) + "/100)");
            const std::string reply =
                c.hits ? "The police hit for " + vt::Str(c.maxDamage) + " damage." : "The police miss.";
            EXPECT_EQ(message(p), "You miss.\n" + reply);
        });
    }
}

TEST_F(PoliceTest, KillingTheOfficersPaysTheirMoneyAndOnOneInTwoTheirCar) {
    struct Case {
        double carRoll;
        int car;
        const char* said;
    };
    const Case cases[] = {
        {1, 20000,
         "You killed the officers!\nYou found $43,210 in drug money on their corpses. "
         "You also sold their car for $20,000."},
        {2, 0, "You killed the officers!\nYou found $43,210 in drug money on their corpses."},
    };
    game->rifle = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        responder_->shown.clear();
        Globals::cash = 5000;
        const size_t logged = Globals::transactions.size();
        // Hit draw 0 and damage 24 against officers set to 24 health bring them to exactly 0. Then
        // 43210 is the money found (drawn from 10000 to 100000), carRoll decides the car, and
        // 20000 is its price (drawn from 10000 to 55000). On a roll of 2 the price stays unused.
        Encounter({kWeakOfficers, 0, 24, 43210, c.carRoll, 20000}, [&](Police& p) {
            // This is set after the constructor has drawn 75, so one full-damage shot kills.
            p.policehealth = 24;
            Globals::rng().StartRecording();
            clickRifle(p);
            EXPECT_TRUE(p.isClosing());
            EXPECT_EQ(DrawsOf(10000, 100000).size(), 1u);
            EXPECT_EQ(DrawsOf(10000, 55000).size(), c.car ? 1u : 0u);
            EXPECT_TRUE(DrawsOf(1, 3).empty()) << "dead officers do not shoot back";
        });
        EXPECT_DOUBLE_EQ(Globals::cash, 5000 + 43210 + c.car);
        // For the car case, 5000 + 43210 + 20000 = 68,210, which shows as "Cash: $68,210".
        EXPECT_EQ(vt::S(game->cashbox->text()), "Cash: " + vt::Format(5000 + 43210 + c.car, "\\$###,###"));
        ASSERT_EQ(UrgentMessages().size(), 1u);
        // Only the kill report is urgent, followed by its OK button text. The shot line is not
        // shown.
        EXPECT_EQ(UrgentMessages()[0], QString(c.said) + "\nOK") << "only the second message, no hit line";
        EXPECT_EQ(game->health, 100);
        // Neither the money found nor the car's sale adds a transaction record.
        EXPECT_EQ(Globals::transactions.size(), logged);
    }
}

TEST_F(PoliceTest, OfficersWithOneHealthLeftStillShootBack) {
    game->rifle = 3;
    // 24 health less 23 damage leaves 1, so the officers survive, fire back and miss, and nothing
    // urgent is shown.
    Encounter(std::vector<double>{kWeakOfficers, 0, 23} + kPoliceMiss, [&](Police& p) {
        p.policehealth = 24;
        clickRifle(p);
        EXPECT_EQ(p.policehealth, 1);
        EXPECT_FALSE(p.isClosing());
        EXPECT_EQ(message(p), "You hit for 23 damage.\nThe police miss.");
    });
    EXPECT_TRUE(UrgentMessages().empty());
}

TEST_F(PoliceTest, RunningAwayEscapesOnOneInSixOrWhenThePoliceMiss) {
    game->pistol = 0;
    game->rifle = 0;
    struct Case {
        std::vector<double> draws;
        const char* escape;  // nullptr: still in the fight
        bool runaway;
    };
    // Run draw 1 escapes outright, while 2 and 6 lead to return fire. In the second case rows 1
    // and 1 with hit draw 76 miss the row-1 accuracy of 75, so the player gets away with runaway
    // set. In the third case rows 2 and 2 allow up to 18 damage, and hit draw 0 lands 9, leaving
    // 91 health.
    const Case cases[] = {
        {{1}, "You lost the police in the alleys.", false},
        {{2, 1, 1, 4, 76}, "You manage to get away, with the police firing at you from behind!", true},
        {{6, 2, 2, 9, 0}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escape ? c.escape : "caught");
        responder_->shown.clear();
        game->health = 100;
        // kWeakOfficers comes first as the strength the constructor draws.
        Encounter(std::vector<double>{kWeakOfficers} + c.draws, [&](Police& p) {
            Globals::rng().StartRecording();
            p.BevelButton3->click();
            EXPECT_EQ(DrawsOf(1, 6).size(), 1u);
            EXPECT_EQ(p.isClosing(), c.escape != nullptr);
            EXPECT_EQ(p.runaway, c.runaway);
            if (!c.escape) {
                EXPECT_EQ(message(p), "You try to run, but you aren't fast enough.\nThe police hit for 9 damage.");
            }
        });
        if (c.escape) {
            ASSERT_EQ(UrgentMessages().size(), 1u);
            EXPECT_TRUE(UrgentMessages()[0].startsWith(c.escape));
            EXPECT_EQ(game->health, 100);
        } else {
            EXPECT_TRUE(UrgentMessages().empty());
            EXPECT_EQ(game->health, 91);
        }
    }
}

TEST_F(PoliceTest, ClickingAWeaponNotOwnedOnlySaysSo) {
    game->pistol = 0;
    game->rifle = 0;
    Encounter({kWeakOfficers}, [&](Police& p) {
        const int officers = p.policehealth;
        Globals::rng().StartRecording();
        clickRifle(p);
        EXPECT_EQ(message(p), "You don't have a rifle!");
        clickHandgun(p);
        EXPECT_EQ(message(p), "You don't have a pistol!");
        // With no weapon owned nothing is drawn at all, neither a shot nor return fire.
        EXPECT_TRUE(Globals::rng().Draws().empty()) << "no shot and no return fire";
        EXPECT_EQ(p.policehealth, officers);
        EXPECT_FALSE(p.isClosing());
    });
    EXPECT_EQ(game->health, 100);
}

TEST_F(PoliceTest, FallingBelowOneHealthHandsOverToTheArrestWindow) {
    struct Case {
        const char* name;
        std::function<void(Police&)> act;
    };
    const Case cases[] = {
        {"shot", [](Police& p) { clickHandgun(p); }},
        {"run", [](Police& p) { p.BevelButton3->click(); }},
    };
    game->pistol = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder_->shown.clear();
        game->health = 3;
        game->days = 20;
        // A shot takes a missing hit draw (100) and its damage (4). A run takes a failing run draw
        // (2).
        const std::vector<double> playerTurn = std::string(c.name) == "shot" ? std::vector<double>{100, 4}
                                                                             : std::vector<double>{2};
        // The police then hit with rows 1 and 1, damage 14 and hit draw 0, taking health from 3 to
        // -11. The final 1 comes after that, and the arrest that follows reports 1 day in jail.
        Globals::rng().Queue(std::vector<double>{kWeakOfficers} + playerTurn + std::vector<double>{1, 1, 14, 0, 1});
        // The quiet day's draws are queued after the fight's draws, for the day that passes in
        // jail.
        QueueQuietDay();
        const size_t daysRecorded = game->priceRecord.size();
        // The window is built by hand rather than through Encounter, so the arrest window can be
        // caught before the queue is drained.
        QPointer<Police> police = new Police();
        police->setMessage("The police are on your tail!");
        c.act(*police);

        QPointer<Die> arrest = OpenWindow<Die>();
        ASSERT_TRUE(arrest);
        EXPECT_TRUE(police->isClosing()) << "the arrest window takes the fight's place";
        EXPECT_EQ(game->health, -11);
        EXPECT_EQ(vt::S(police->healthpercent->text()), "-11%");
        // The bar stays at 0 while the percent text shows -11.
        EXPECT_EQ(police->healthbar->value(), 0);
        EXPECT_EQ(vt::S(game->healthbox->text()), "Health: -11% (-11/100)");
        EXPECT_EQ(vt::S(arrest->StaticText1->text()),
                  "The police arrested you and took your drugs as \"evidence.\" "
                  "You were sentenced to 1 day in jail.");
        EXPECT_EQ(game->days, 20) << "nothing is applied before the player has seen the arrest";
        arrest->PushButton1->click();
        DrainQueue();
        // Confirming the arrest applies it: health is set back to 10, the days count down from 20
        // to 19, and priceRecord gains one more day.
        EXPECT_EQ(game->health, 10);
        EXPECT_EQ(game->days, 19);
        EXPECT_EQ(game->priceRecord.size(), daysRecorded + 1);
        EXPECT_TRUE(UrgentMessages().empty());
        Pump();
        EXPECT_TRUE(police.isNull());
        EXPECT_TRUE(arrest.isNull());
    }
}

// With the game window gone, Maintenance::vt is null, so the window is never shown modally and
// frees itself after the next pump.
TEST_F(PoliceTest, EncounterWithoutARunningGameDoesNotHoldTheProgram) {
    game->deleteLater();
    Pump();
    ASSERT_FALSE(Maintenance::vt);
    QPointer<Police> police = new Police();
    police->setMessage("The police are on your tail!");
    EXPECT_TRUE(responder_->OfKind(Shown::Modal).empty()) << "never shown";
    Pump();
    EXPECT_TRUE(police.isNull());
}

}  // namespace
