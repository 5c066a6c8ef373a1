// The end of a game: the statement of the result, the game count, entry into the top-ten table
// of the game's length and mode, and the closing of every other window.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/PopupMenu.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Globals.h"
#include "core/HighSave.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "lifecycle/EndGame.h"
#include "lifecycle/HighScores.h"
#include "lifecycle/NewGame.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Text.h"
#include "support/FullDisk.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

// Default normal-table scores, highest first; the insertion test builds its expected tables from
// this list.
const char* kNormalDefaults = "10000,9000,8000,7000,6000,5000,4000,3000,2000,1000";
// Default Clockrush-table scores, used to show that the speed table on disk is untouched until OK
// is pressed.
const char* kSpeedDefaults = "10,9,8,7,6,5,4,3,2,1";

// Pumps events in 1 ms steps until the condition holds or 3000 ms pass, then checks once more so a
// condition met on the last pump counts.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 3000) Pump(1);
    return done();
}

std::vector<std::string> table(int days, bool timed, const char* part) {
    // GetHighs loads the chosen table into HighSave's shared strings; any part other than "names"
    // yields the scores.
    HighSave::GetHighs(days, timed);
    return vt::Split(std::string(part) == "names" ? HighSave::HighNames : HighSave::TheHighScores, ",");
}

// Every high-score key of the settings with its stored value.
std::map<std::string, std::string> storedTables() {
    std::map<std::string, std::string> tables;
    for (const auto& [key, value] : Preferences::Table()) {
        // rfind with position 0 matches only at the start of the key, so every length's normal and
        // speed names and scores are collected.
        if (key.rfind("normal", 0) == 0 || key.rfind("speed", 0) == 0) tables[key] = value;
    }
    return tables;
}

// A game started through newGame and brought to its last day; ending it opens the statement.
class EndGameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Preferences::Reset();
        // Every table starts at its defaults, so a result's rank follows from kNormalDefaults.
        HighSave::CreateNewHighs();
        // With askSave on, the closing test can show that the end of a game still asks no save
        // question.
        Preferences::SavePref("askSave", true);
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter"}, "");
        // A fixed seed keeps each played day the same from run to run.
        Globals::rng().Seed(3);
    }

    void startGame(int length, bool timed) {
        TestGame start;
        // The game is asked for one day more than the length; the assertion below checks that the
        // started game reports exactly the length.
        start.days = length + 1;
        start.timed = timed;
        game = StartTestGame(start);
        ASSERT_TRUE(game);
        ASSERT_EQ(game->days, length);
    }

    // Plays the last day out with this money; the statement is the window the game leaves open.
    EndGame* endWith(double cash, double bank = 0, double loan = 0) {
        Globals::cash = cash;
        Globals::bank = bank;
        Globals::loan = loan;
        // Setting days to 1 before go makes the day played the last one, so the game ends and
        // opens its statement.
        game->days = 1;
        game->go();
        std::vector<EndGame*> shown = OpenWindows<EndGame>();
        // Returns nullptr unless exactly one statement is open, which the callers' ASSERT_TRUE
        // turns into a failure.
        return shown.size() == 1 ? shown[0] : nullptr;
    }

    EndGame* playToTheEnd(double netWorth, int length = 30, bool timed = false) {
        startGame(length, timed);
        // All the net worth is put in cash, with no bank balance and no loan.
        return endWith(netWorth);
    }

    // A QPointer, so the tests can see the game window deleted once the close timer fires.
    QPointer<Dealing> game;
};

TEST_F(EndGameTest, GameOverTurnsTheMoneyIntoTheNetWorthAndStatesIt) {
    startGame(30, false);
    Globals::stats[1] = 1200;
    Globals::stats[2] = 134;
    // Cash 2000 less a 5500 loan leaves -3500 as the net worth; stats[1] 1200 plus stats[2] 134
    // gives the $1,334 spent.
    EndGame* end = endWith(2000, 0, 5500);
    ASSERT_TRUE(end);

    EXPECT_EQ(Globals::cash, -3500);
    EXPECT_TRUE(end->isVisible());
    EXPECT_EQ(end->windowTitle(), "Game Over!");
    const QString text =
        "My my, what an unfortunate person you are! In 30 days, you ended up with -$3,500. You spent a total of "
        "$1,334. ";
    EXPECT_EQ(end->endmsg->text(), text);
    EXPECT_EQ(end->StaticText3->text(), text);
    EXPECT_EQ(end->content()->height(), 164);
    EXPECT_FALSE(end->gothigh);
}

TEST_F(EndGameTest, VerdictFollowsTheNetWorth) {
    struct Case {
        double netWorth;
        const char* verdict;
    } cases[] = {
        {0, "My my, what an unfortunate person you are! "},
        {1, "Not too bad...not too good either. "},
        {299999, "Not too bad...not too good either. "},
        {300000, "Not bad, my friend, not bad at all. "},
        {999999, "Not bad, my friend, not bad at all. "},
        {1000000, "You retire a millionaire in Aruba! "},
        {999999999, "You retire a millionaire in Aruba! "},
        {1000000000, "You retire a billionaire in Aruba! "},
    };
    // The cases sit on each side of every boundary: 0 still reads as unfortunate, 300000 and
    // 1000000 and 1000000000 each start a new verdict. OK and Pump close each statement so the
    // next game starts with none open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.netWorth);
        EndGame* end = playToTheEnd(c.netWorth, 15);
        ASSERT_TRUE(end);
        EXPECT_TRUE(end->endmsg->text().startsWith(QString(c.verdict) + "In 15 days, you ended up with "));
        end->PushButton1->click();
        Pump();
    }
}

// A loss reads as English money is written, in the statement, its statistics and the table the
// result enters; the table itself keeps storing plain numbers.
TEST_F(EndGameTest, LossesShowTheirMinusSignBeforeTheDollar) {
    struct Case {
        double netWorth;
        const char* endedWith;
        const char* dailyAverage;  // over 15 days
    };
    // The daily average is the net worth over 15 days, rounded: -45193 / 15 = -3012.87 gives
    // -$3,013, while -7 / 15 = -0.47 rounds to $0 with no sign.
    const Case cases[] = {
        {0, "$0", "$0"},
        {-7, "-$7", "$0"},
        {-45193, "-$45,193", "-$3,013"},
        {-12345678901.0, "-$12,345,678,901", "-$823,045,260"},
        {4500000000.0, "$4,500,000,000", "$300,000,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endedWith);
        // A table of heavier losses, so that every result enters it first.
        HighSave::HighNames = HighSave::kDefaultNames;
        // Ten scores of -999999999999999 let every case enter at rank 1, and rank 2 then shows one
        // of them formatted as money.
        HighSave::TheHighScores = vt::Join(std::vector<std::string>(10, "-999999999999999"), ",");
        HighSave::WriteHighs(15, false);
        EndGame* end = playToTheEnd(c.netWorth, 15);
        ASSERT_TRUE(end);
        EXPECT_TRUE(end->endmsg->text().contains(QString("you ended up with ") + c.endedWith + ". "))
            << end->endmsg->text().toStdString();
        EXPECT_EQ(vt::S(end->dailyearn->text()), std::string("Average daily earnings: ") + c.dailyAverage);
        ASSERT_TRUE(end->gothigh);
        end->EditField1->SetText("Ace");
        end->PushButton1->click();
        Pump();

        // The table stores the net worth as a plain integer string, such as "-45193".
        EXPECT_EQ(table(15, false, "scores")[0], vt::Str(static_cast<int64_t>(c.netWorth)));
        const std::vector<HighScores*> highs = OpenWindows<HighScores>();
        ASSERT_EQ(highs.size(), 1u);
        EXPECT_EQ(highs[0]->highbox->Cell(0, 2), c.endedWith);
        EXPECT_EQ(highs[0]->highbox->Cell(1, 2), "-$999,999,999,999,999");
        highs[0]->Close();
        Pump();
    }
}

TEST_F(EndGameTest, AClockrushLossPerSecondShowsItsMinusSignBeforeTheDollar) {
    startGame(15, true);
    // Over 600 seconds, -45193 gives -75.32, shown as -$75 per second, while the daily average
    // still divides by the 15 days: -$3,013.
    Globals::secondsElapsed = 600;
    EndGame* end = endWith(-45193);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->endmsg->text().contains("you ended up with -$45,193. That means you made -$75 per second. "))
        << end->endmsg->text().toStdString();
    EXPECT_EQ(end->dailyearn->text(), "Average daily earnings: -$3,013");
}

TEST_F(EndGameTest, EveryFinishedGameIsCounted) {
    Preferences::SavePref("totalGames", "4");
    // A result of 10 stays outside the table, yet it is still counted: 4 becomes 5, both in the
    // preference and in Globals::totalgames.
    EndGame* low = playToTheEnd(10);
    ASSERT_TRUE(low);
    EXPECT_FALSE(low->gothigh);
    EXPECT_EQ(Preferences::LoadPref("totalGames"), "5");
    EXPECT_EQ(Globals::totalgames, 5);
    low->PushButton1->click();
    Pump();

    // A result that enters the table is counted too, raising the count to 6.
    EndGame* high = playToTheEnd(50000);
    ASSERT_TRUE(high);
    EXPECT_TRUE(high->gothigh);
    EXPECT_EQ(Preferences::LoadPref("totalGames"), "6");
}

TEST_F(EndGameTest, TheGameCountStopsAtItsLargestValue) {
    // 2147483647 is the largest 32-bit signed int; finishing a game must leave the count there
    // instead of going past it.
    Preferences::SavePref("totalGames", "2147483647");
    EndGame* end = playToTheEnd(10);
    ASSERT_TRUE(end);
    EXPECT_EQ(Globals::totalgames, 2147483647);
    EXPECT_EQ(Preferences::LoadPref("totalGames"), "2147483647");
}

TEST_F(EndGameTest, ScoreEntersBelowEveryEqualEntryAndTheTenthDropsOut) {
    struct Case {
        double netWorth;
        int position;  // -1: no entry
    } cases[] = {{9500, 1}, {9000, 2}, {10001, 0}, {1001, 9}, {1000, -1}, {-50, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.netWorth);
        // Each case starts from fresh default tables, so the expected lists are the defaults with
        // one insert and the last entry dropped.
        Preferences::Reset();
        HighSave::CreateNewHighs();
        EndGame* end = playToTheEnd(c.netWorth);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->gothigh, c.position >= 0);
        // isVisibleTo is relative to the statement window, so the name caption and field are
        // checked apart from whether the window itself is shown.
        EXPECT_EQ(end->StaticText2->isVisibleTo(end), c.position >= 0);
        EXPECT_EQ(end->EditField1->isVisibleTo(end), c.position >= 0);
        EXPECT_EQ(end->endmsg->text().endsWith("You got a high score! Enter your name below."), c.position >= 0);
        end->EditField1->SetText("Ace");
        end->PushButton1->click();
        Pump();

        std::vector<std::string> scores = table(30, false, "scores");
        std::vector<std::string> names = table(30, false, "names");
        std::vector<std::string> expectedScores = vt::Split(kNormalDefaults, ",");
        std::vector<std::string> expectedNames = vt::Split(HighSave::kDefaultNames, ",");
        if (c.position >= 0) {
            expectedScores.insert(expectedScores.begin() + c.position, vt::Str(static_cast<int64_t>(c.netWorth)));
            expectedNames.insert(expectedNames.begin() + c.position, "Ace");
            expectedScores.pop_back();
            expectedNames.pop_back();
        }
        EXPECT_EQ(scores, expectedScores);
        EXPECT_EQ(names, expectedNames);
        EXPECT_EQ(OpenWindows<HighScores>().size(), c.position >= 0 ? 1u : 0u);
        for (HighScores* w : OpenWindows<HighScores>()) w->Close();
        Pump();
    }
}

TEST_F(EndGameTest, ANameTypedWithLineBreaksOrTabsIsStoredOnOneLine) {
    EndGame* end = playToTheEnd(9500);
    ASSERT_TRUE(end);
    // The pasted text holds a carriage return, a tab and a line feed; each must become a space, so
    // the trailing line feed leaves a trailing space, and the stored name keeps that form.
    QGuiApplication::clipboard()->setText("Eve\rupdateServer\thttp://127.0.0.1:1\n");
    end->EditField1->clear();
    end->EditField1->paste();
    EXPECT_EQ(end->EditField1->text(), "Eve updateServer http://127.0.0.1:1 ");
    end->PushButton1->click();
    Pump();
    EXPECT_EQ(Preferences::LoadPref("highName"), "Eve updateServer http://127.0.0.1:1 ");
}

TEST_F(EndGameTest, NameIsOfferedAgainAndStoredWithTheEntry) {
    Preferences::SavePref("highName", "Rollo Quint");
    // The stored length choice "1" is what makes the high-score window open on "30 days".
    Preferences::SavePref("playingDays", "1");
    EndGame* end = playToTheEnd(9500);
    ASSERT_TRUE(end);
    // The last name stored is offered again in the field.
    EXPECT_EQ(end->EditField1->Text(), "Rollo Quint");
    end->EditField1->SetText("Velvet Joe");
    end->PushButton1->click();
    Pump();

    EXPECT_EQ(Preferences::LoadPref("highName"), "Velvet Joe");
    std::vector<HighScores*> highs = OpenWindows<HighScores>();
    ASSERT_EQ(highs.size(), 1u);
    EXPECT_EQ(highs[0]->daypop->currentText(), "30 days");
    EXPECT_EQ(highs[0]->modePop->currentText(), "Normal");
    // The new entry is rank 2, below the default 10000, and the statement has closed itself after
    // OK.
    EXPECT_EQ(highs[0]->highbox->Cell(1, 1), "Velvet Joe");
    EXPECT_EQ(highs[0]->highbox->Cell(1, 2), "$9,500");
    EXPECT_TRUE(OpenWindows<EndGame>().empty());
}

// The entry is on the disk once OK is pressed, not at quit: a game that ends then (a crash, a power
// cut) starts again with it in the table.
TEST_F(EndGameTest, AnEntryIsOnTheDiskAsSoonAsItIsMade) {
    // A settings file is written first; after OK, Reset and MakeTable reload everything from that
    // file, so the entry must already be on disk.
    ASSERT_TRUE(Preferences::SaveTable());
    EndGame* end = playToTheEnd(20000);
    ASSERT_TRUE(end);
    end->EditField1->SetText("Velvet Joe");
    end->PushButton1->click();
    Pump();

    Preferences::Reset();
    Preferences::MakeTable();
    EXPECT_EQ(table(30, false, "names")[0], "Velvet Joe");
    EXPECT_EQ(table(30, false, "scores")[0], "20000");
    EXPECT_EQ(Preferences::LoadPref("highName"), "Velvet Joe");
    EXPECT_TRUE(responder_->AlertTexts().isEmpty());
}

// A disk that takes nothing is told as at any other write of the settings, and the table shows the
// entry all the same.
TEST_F(EndGameTest, AnEntryTheDiskCannotTakeIsToldAndShown) {
    FullDisk disk(TempPath("disk"));
    // The test is skipped where a disk that can be filled cannot be made here.
    if (!disk.Usable()) GTEST_SKIP() << vt::S(disk.Why());
    // XDG_CONFIG_HOME points the settings file into the fillable folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.Folder()));
    Preferences::SavePref("playingDays", "1");
    ASSERT_TRUE(Preferences::SaveTable());
    const std::optional<QByteArray> before = vt::Files::Read(Preferences::FilePath());
    EndGame* end = playToTheEnd(20000);
    ASSERT_TRUE(end);
    end->EditField1->SetText("Velvet Joe");
    // The disk is filled only after the game has run, so just the write made by OK fails.
    disk.Fill();
    end->PushButton1->click();
    Pump();
    disk.Free();

    ASSERT_EQ(responder_->AlertTexts().size(), 1);
    EXPECT_TRUE(responder_->AlertTexts()[0].startsWith("Your settings and high scores could not be saved. The disk may be full."))
        << responder_->AlertTexts()[0].toStdString();
    EXPECT_TRUE(responder_->AlertTexts()[0].endsWith(" The settings file keeps what it held before."));
    // The settings file must still hold exactly the bytes it had before the game.
    EXPECT_EQ(vt::Files::Read(Preferences::FilePath()), before);
    std::vector<HighScores*> highs = OpenWindows<HighScores>();
    ASSERT_EQ(highs.size(), 1u);
    // 20000 beats every default, so the entry shows at rank 1 even though it could not be saved.
    EXPECT_EQ(highs[0]->highbox->Cell(0, 1), "Velvet Joe");
}

TEST_F(EndGameTest, NamesThatWouldBreakTheTableAreStoredSafely) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"", "No name idiot"}, {"Smith, John", "Smith John"}, {",,", "No name idiot"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Preferences::Reset();
        HighSave::CreateNewHighs();
        EndGame* end = playToTheEnd(20000);
        ASSERT_TRUE(end);
        end->EditField1->SetText(c.typed);
        end->PushButton1->click();
        Pump();
        std::vector<std::string> names = table(30, false, "names");
        ASSERT_EQ(names.size(), 10u);
        EXPECT_EQ(names[0], c.stored);
        // The stored highName keeps the typed text, while the table holds the cleaned version.
        EXPECT_EQ(Preferences::LoadPref("highName"), c.typed) << "the field is offered again as typed";
        for (HighScores* w : OpenWindows<HighScores>()) w->Close();
        Pump();
    }
}

TEST_F(EndGameTest, ResultOutsideTheTableOnlyCloses) {
    // 500 is below the lowest default of 1000, so OK only closes the statement.
    EndGame* end = playToTheEnd(500);
    ASSERT_TRUE(end);
    const std::map<std::string, std::string> before = storedTables();
    QPointer<EndGame> guard(end);
    end->PushButton1->click();
    Pump();

    EXPECT_FALSE(guard);
    EXPECT_TRUE(OpenWindows<HighScores>().empty());
    EXPECT_EQ(storedTables(), before) << "no table is written";
}

TEST_F(EndGameTest, ClockrushScoreIsTheMoneyPerSecond) {
    const std::vector<std::string> normalBefore = table(30, false, "scores");
    startGame(30, true);
    Globals::secondsElapsed = 600;
    EndGame* end = endWith(12000);
    ASSERT_TRUE(end);

    // 12000 over 600 seconds is 20 per second, which becomes the Clockrush score and the cash
    // value, while the daily earnings stay at 12000 / 30 = 400.
    EXPECT_EQ(end->endmsg->text(),
              "Not too bad...not too good either. In 30 days, you ended up with $12,000. That means you made $20 per "
              "second. You spent a total of $0. You got a high score! Enter your name below.");
    EXPECT_EQ(end->dailyearn->text(), "Average daily earnings: $400") << "the statistics show the money";
    EXPECT_EQ(Globals::cash, 20);

    // Stored length choice "2" is why the window opens on "60 days" even though the game lasted
    // 30.
    Preferences::SavePref("playingDays", "2");
    end->EditField1->SetText("Quick");
    end->PushButton1->click();
    Pump();

    // 20 tops the speed table and the last default of 1 drops out; the normal table is unchanged.
    EXPECT_EQ(table(30, true, "scores"), vt::Split("20,10,9,8,7,6,5,4,3,2", ","));
    EXPECT_EQ(table(30, true, "names")[0], "Quick");
    EXPECT_EQ(table(30, false, "scores"), normalBefore);
    std::vector<HighScores*> highs = OpenWindows<HighScores>();
    ASSERT_EQ(highs.size(), 1u);
    EXPECT_EQ(highs[0]->daypop->currentText(), "60 days");
    EXPECT_EQ(highs[0]->modePop->currentText(), "Normal");
}

// The longest statement the game makes (a Clockrush high score of billions, every drug dealt) shows
// whole, at the desktop's default font and at a larger one (a screen of 120 DPI).
TEST_F(EndGameTest, TheLongestStatementAndStatisticsShowWhole) {
    const QFont desktopFont = QApplication::font();
    // The check runs at the desktop font and at 1.25 times its point size; the desktop font is set
    // back after the loop.
    for (double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        QFont font = desktopFont;
        font.setPointSizeF(desktopFont.pointSizeF() * scale);
        QApplication::setFont(font);
        HighSave::CreateNewHighs();
        startGame(120, true);
        Globals::secondsElapsed = 1;
        // Large spending, mugging and drug-dealing figures plus every current drug's name make the
        // longest statistics text.
        Globals::stats = {0, 987654321987, 123456789012, 99, 99, 987654321, 99};
        std::vector<std::string> names;
        for (const auto& drug : Globals::currentDrugs) names.push_back(drug->GetName());
        Globals::drugsdealt = vt::Join(names, ",");
        EndGame* end = endWith(987654321987.0);
        ASSERT_TRUE(end);
        ASSERT_TRUE(end->gothigh);
        ASSERT_TRUE(end->endmsg->text().endsWith("Enter your name below."));
        // The triangle is opened so the statistics labels are shown and laid out before TextFits
        // checks every label.
        end->DisclosureTriangle1->click();
        for (QLabel* label : end->findChildren<QLabel*>()) {
            SCOPED_TRACE(vt::S(label->text()));
            EXPECT_TRUE(vt::TextFits(*label));
        }
        end->PushButton1->click();
        Pump();
    }
    QApplication::setFont(desktopFont);
}

TEST_F(EndGameTest, ClockrushEndedWithinItsFirstSecondCountsOneSecond) {
    startGame(15, true);
    // A Clockrush game ended at 0 seconds is treated as lasting 1 second, so 5000 / 1 = 5000 per
    // second.
    Globals::secondsElapsed = 0;
    EndGame* end = endWith(5000);
    ASSERT_TRUE(end);
    EXPECT_EQ(Globals::cash, 5000);
    EXPECT_TRUE(end->endmsg->text().contains("That means you made $5,000 per second. "));
    EXPECT_TRUE(end->gothigh);
    // The entry is already in HighSave's in-memory scores, with 1 dropped, while the table read
    // back from the settings still holds the defaults.
    EXPECT_EQ(HighSave::TheHighScores, "5000,10,9,8,7,6,5,4,3,2");
    EXPECT_EQ(table(15, true, "scores"), vt::Split(kSpeedDefaults, ",")) << "stored only by OK";
}

TEST_F(EndGameTest, OtherWindowsCloseAMomentLaterWithoutQuestionOrNewGame) {
    startGame(30, false);
    // A second document window, to show that the end of the game closes windows other than the
    // game.
    auto* other = new vt::AppWindow(vt::AppWindow::Kind::Document, 100, 100);
    other->show();
    QPointer<vt::AppWindow> otherGuard(other);
    EndGame* end = endWith(100);
    ASSERT_TRUE(end);
    EXPECT_TRUE(game) << "the game window stays until the timer fires";
    EXPECT_TRUE(end->CloseWindowsTimer->isActive());
    // A 100 ms timer closes the other windows, so the game window still exists right after the
    // statement opens.
    EXPECT_EQ(end->CloseWindowsTimer->interval(), 100);

    // waitUntil allows up to 3 s for the timer to delete both the game and the other window.
    ASSERT_TRUE(waitUntil([&] { return !game && !otherGuard; }));
    EXPECT_TRUE(responder_->OfKind(Shown::Question).empty()) << "no save question";
    EXPECT_FALSE(Maintenance::loc);
    EXPECT_TRUE(OpenWindows<NewGame>().empty());
    EXPECT_FALSE(Globals::dontAskSave);
    ASSERT_EQ(OpenWindows<EndGame>().size(), 1u);
    EXPECT_EQ(OpenWindows<EndGame>()[0], end);
    // No save question is asked, no new-game window opens and dontAskSave is left false; the
    // statement ends up as the only window.
    EXPECT_EQ(vt::WindowList::Count(), 1);

    QPointer<EndGame> guard(end);
    end->PushButton1->click();
    Pump();
    EXPECT_FALSE(guard);
    EXPECT_EQ(vt::WindowList::Count(), 0);
}

TEST_F(EndGameTest, OkBeforeTheTimerStillClosesTheGameButKeepsTheNewHighScores) {
    EndGame* end = playToTheEnd(50000);
    ASSERT_TRUE(end);
    // OK is pressed before the 100 ms timer fires; the game window is still gone after Pump.
    end->PushButton1->click();
    Pump();
    EXPECT_FALSE(game);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 250) Pump(1);
    ASSERT_EQ(OpenWindows<HighScores>().size(), 1u);
    EXPECT_EQ(vt::WindowList::Count(), 1);
    EXPECT_TRUE(responder_->OfKind(Shown::Question).empty());
}

TEST_F(EndGameTest, StatisticsFoldOutBelowTheStatement) {
    startGame(30, false);
    // Spent totals 4200 + 1350 = 5550; the net worth of 3000 cash plus 1500 in the bank, over 30
    // days, gives $150 a day.
    Globals::stats = {0, 4200, 1350, 3, 2, 875, 4};
    Globals::drugsdealt = "Acid,Weed,Speed";
    EndGame* end = endWith(3000, 1500, 0);
    ASSERT_TRUE(end);

    EXPECT_EQ(end->totalspent->text(), "Total spent: $5,550");
    EXPECT_EQ(end->drugspent->text(), "Drugs: $4,200");
    EXPECT_EQ(end->gunspent->text(), "Other: $1,350");
    EXPECT_EQ(end->dailyearn->text(), "Average daily earnings: $150");
    EXPECT_EQ(end->policeenc->text(), "Police encounters: 3");
    EXPECT_EQ(end->muggers->text(), "Muggers: 2 (Stole $875)");
    EXPECT_EQ(end->addicts->text(), "Addicts: 4");
    // The comma-separated list of drugs dealt is shown with a space after each comma.
    EXPECT_EQ(end->drugsdealtbox->text(), "Drugs dealt: Acid, Weed, Speed");

    EXPECT_EQ(end->StaticText1->text(), "More statistics...");
    end->DisclosureTriangle1->click();
    // The content area is expected to be 354 high with the statistics open and 164 with them
    // closed.
    EXPECT_EQ(end->content()->height(), 354);
    EXPECT_EQ(end->StaticText1->text(), "Less statistics...");
    end->DisclosureTriangle1->click();
    EXPECT_EQ(end->content()->height(), 164);
    EXPECT_EQ(end->StaticText1->text(), "More statistics...");

    // The words beside the triangle work as the triangle does.
    QTest::mouseClick(end->StaticText1, Qt::LeftButton);
    EXPECT_TRUE(end->DisclosureTriangle1->isChecked());
    EXPECT_EQ(end->content()->height(), 354);
    EXPECT_EQ(end->StaticText1->text(), "Less statistics...");
    QTest::mouseClick(end->StaticText1, Qt::LeftButton);
    EXPECT_EQ(end->content()->height(), 164);
}

TEST_F(EndGameTest, DamagedTableIsLoggedAndTheResultStillShown) {
    // A bundle copy is used so the error log is written beside it, where it is read back below.
    const QString bundle = UseBundleCopy();
    HighSave::HighNames = HighSave::kDefaultNames;
    // A table of only two scores is damaged; 4500 would fall between them, yet no entry is made
    // and the statement still appears.
    HighSave::TheHighScores = "5000,4000";
    HighSave::WriteHighs(30, false);
    EndGame* end = playToTheEnd(4500);
    ASSERT_TRUE(end);

    EXPECT_FALSE(end->gothigh);
    EXPECT_FALSE(end->EditField1->isVisibleTo(end));
    EXPECT_EQ(end->endmsg->text(),
              "Not too bad...not too good either. In 30 days, you ended up with $4,500. You spent a total of $0. ");
    const QByteArray log =
        vt::Files::Read(QFileInfo(bundle).absolutePath() + "/VT Errors.log").value_or(QByteArray());
    EXPECT_TRUE(log.contains("(EndGame::Open) Exception occured")) << log.toStdString();
    end->PushButton1->click();
    // After OK, the damaged table must still hold its two scores, unchanged.
    EXPECT_EQ(table(30, false, "scores"), vt::Split("5000,4000", ","));
}

TEST_F(EndGameTest, ShortNamesListKeepsNamesAndScoresPaired) {
    // Two names against ten scores: 5500 goes below 6000 at index 5, and the names list is padded
    // with empty entries so "Cy" lands at index 5 too, with the last entry dropped.
    HighSave::HighNames = "Ann,Bob";
    HighSave::TheHighScores = kNormalDefaults;
    HighSave::WriteHighs(30, false);
    EndGame* end = playToTheEnd(5500);
    ASSERT_TRUE(end);
    end->EditField1->SetText("Cy");
    end->PushButton1->click();
    EXPECT_EQ(table(30, false, "names"), vt::Split("Ann,Bob,,,,Cy,,,,", ","));
    EXPECT_EQ(table(30, false, "scores")[5], "5500");
}

TEST_F(EndGameTest, OneStatementAtATime) {
    EndGame* end = playToTheEnd(100);
    ASSERT_TRUE(end);
    // Get returns the statement that is open.
    EXPECT_EQ(EndGame::Get(), end);
    end->PushButton1->click();
    Pump();
    EndGame* next = playToTheEnd(200);
    ASSERT_TRUE(next);
    // After the first statement is closed, the next game opens a new one with its own result.
    EXPECT_TRUE(next->endmsg->text().contains("$200."));
}

}  // namespace
