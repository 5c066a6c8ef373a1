// The high-score window: which table its popups pick, how the list shows it, resetting the table
// shown, and how the player reaches and closes it.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <set>

#include "core/PopupMenu.h"
#include "app/App.h"
#include "core/Controls.h"
#include "core/HighSave.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "lifecycle/HighScores.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "support/ShownMoney.h"
#include "support/TestEnv.h"

namespace {

// The five game lengths in popup order; daypop index i picks kLengths[i].
constexpr int kLengths[] = {15, 30, 60, 90, 120};

// Reads one column from top to bottom over every row of the list.
std::vector<std::string> column(const HighScores& window, int col) {
    std::vector<std::string> cells;
    for (int row = 0; row < window.highbox->ListCount(); ++row) cells.push_back(window.highbox->Cell(row, col));
    return cells;
}

// Every table holds its own names and scores, so that the list shows which one was loaded.
void writeMarkedTables() {
    for (bool timed : {false, true}) {
        for (int days : kLengths) {
            // Each table is marked with its mode and length, so a name reads like "speed60 #3".
            const std::string mark = (timed ? "speed" : "normal") + vt::Str(days);
            std::vector<std::string> names, scores;
            for (int rank = 1; rank <= 10; ++rank) {
                names.push_back(mark + " #" + vt::Str(rank));
                // A score is days × 1000, plus 500 for Clockrush, minus the rank, so no two tables
                // share a score: Clockrush at 60 days, rank 1, is 60499.
                scores.push_back(vt::Str(static_cast<int64_t>(days * 1000 + (timed ? 500 : 0) - rank)));
            }
            HighSave::HighNames = vt::Join(names, ",");
            HighSave::TheHighScores = vt::Join(scores, ",");
            HighSave::WriteHighs(days, timed);
        }
    }
}

class HighScoresTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Preferences::Reset();
        // Every test starts with all ten marked tables on record.
        writeMarkedTables();
    }
};

TEST_F(HighScoresTest, OpensOnTheNormalTableOfTheLastChosenLength) {
    struct Case {
        const char* playingDays;  // nullptr: never stored
        const char* shown;
    } cases[] = {{"3", "90 days"}, {nullptr, "15 days"}, {"", "15 days"}, {"0", "15 days"}, {"4", "120 days"},
                 {"9", "15 days"}, {"-1", "15 days"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playingDays ? c.playingDays : "absent");
        Preferences::Reset();
        writeMarkedTables();
        if (c.playingDays) Preferences::SavePref("playingDays", c.playingDays);
        // Construction alone shows the window, as the visibility check expects.
        QPointer<HighScores> window = new HighScores();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), "Vantorra Highs");
        EXPECT_EQ(window->daypop->currentText(), c.shown);
        EXPECT_EQ(window->modePop->currentText(), "Normal");
        // NthField counts from 1, so field 1 of "90 days" is "90", the length whose marked table
        // must be at rank 1.
        const std::string days = vt::NthField(vt::S(window->daypop->currentText()), " ", 1);
        EXPECT_EQ(window->highbox->Cell(0, 1), "normal" + days + " #1");
        window->Close();
        Pump();
    }
}

TEST_F(HighScoresTest, ListShowsTheTenRanksWithNamesAndScoresAsMoney) {
    HighSave::HighNames = "Ann,Bob,Cy,Di,Ed,Flo,Gus,Hal,Ivy,Jo";
    HighSave::TheHighScores = "1234567,9000,8000,7000,6000,5000,4000,3000,2000,0";
    HighSave::WriteHighs(15, false);
    HighScores window;

    EXPECT_EQ(window.highbox->Heading(0), "#");
    EXPECT_EQ(window.highbox->Heading(1), "Name");
    EXPECT_EQ(window.highbox->Heading(2), "Grand Total");
    EXPECT_EQ(window.highbox->ColumnCount(), 3);
    EXPECT_EQ(column(window, 0), vt::Split("1,2,3,4,5,6,7,8,9,10", ","));
    EXPECT_EQ(column(window, 1), vt::Split("Ann,Bob,Cy,Di,Ed,Flo,Gus,Hal,Ivy,Jo", ","));
    // Scores are shown with a dollar sign and thousands separators, 0 as $0.
    EXPECT_EQ(column(window, 2), vt::Split("$1,234,567;$9,000;$8,000;$7,000;$6,000;$5,000;$4,000;$3,000;$2,000;$0", ";"));
    // No row is selected when the window opens.
    EXPECT_EQ(window.highbox->ListIndex(), -1);
}

// A losing game may hold a place in a table; its score reads as money does everywhere.
TEST_F(HighScoresTest, NegativeScoresShowTheirMinusSignBeforeTheDollar) {
    std::vector<std::string> scores, shown;
    for (const ShownMoney& c : ShownMoneyCases()) {
        scores.push_back(vt::Str(c.amount));
        shown.push_back(c.shown);
    }
    ASSERT_LE(scores.size(), 10u);
    // The cases fill fewer than ten scores, and missing scores show as $0, so the expected column
    // is padded to ten.
    shown.resize(10, "$0");
    HighSave::HighNames = "Ann,Bob,Cy,Di,Ed,Flo,Gus,Hal,Ivy,Jo";
    HighSave::TheHighScores = vt::Join(scores, ",");
    for (bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "Clockrush" : "normal");
        HighSave::WriteHighs(15, timed);
        HighScores window;
        // The same scores are written to both modes, and each mode's table must format them the
        // same way.
        window.modePop->SetListIndex(timed ? 1 : 0);
        EXPECT_EQ(column(window, 2), shown);
    }
}

// All ten ranks are in sight at once, with no scroll bar, and the row of controls stays below them.
TEST_F(HighScoresTest, TheTenRowsFitWithoutAScrollBar) {
    HighScores* window = HighScores::Get();
    // Pump lets the layout settle before the scroll bar and row positions are read.
    Pump();
    ASSERT_EQ(window->highbox->ListCount(), 10);
    EXPECT_FALSE(window->highbox->verticalScrollBar()->isVisible());
    const QRect lastRow = window->highbox->visualItemRect(window->highbox->topLevelItem(9));
    EXPECT_LE(lastRow.bottom(), window->highbox->viewport()->height());
    // The buttons must sit below the list and still inside the content area.
    EXPECT_GT(window->PushButton1->y(), window->highbox->geometry().bottom());
    EXPECT_LE(window->PushButton1->geometry().bottom(), window->content()->height());
    window->Close();
}

TEST_F(HighScoresTest, ShortOrMissingTableStillShowsTenRows) {
    HighSave::HighNames = "Ann,Bob";
    HighSave::TheHighScores = "700";
    HighSave::WriteHighs(15, false);
    // The 30-day normal table is stored as empty strings, the missing case.
    Preferences::SavePref(HighSave::Key(30, false, "names"), "");
    Preferences::SavePref(HighSave::Key(30, false, "scores"), "");
    HighScores window;

    EXPECT_EQ(column(window, 1), vt::Split("Ann,Bob,,,,,,,,", ","));
    EXPECT_EQ(column(window, 2), vt::Split("$700,$0,$0,$0,$0,$0,$0,$0,$0,$0", ","));
    window.daypop->SetListIndex(1);
    EXPECT_EQ(window.highbox->ListCount(), 10);
    // An empty table still lists ten rows, each scored $0.
    EXPECT_EQ(column(window, 2), std::vector<std::string>(10, "$0"));
}

TEST_F(HighScoresTest, PopupsChooseAmongTheTenTables) {
    HighScores window;
    for (int mode = 0; mode < 2; ++mode) {
        for (int day = 0; day < 5; ++day) {
            SCOPED_TRACE(std::to_string(day) + "/" + std::to_string(mode));
            // A row is selected before each change, so each new table must clear the selection.
            window.highbox->SetListIndex(3);
            // Both orders of picking reach the same table.
            if (day % 2 == 0) {
                window.daypop->SetListIndex(day);
                window.modePop->SetListIndex(mode);
            } else {
                window.modePop->SetListIndex(mode);
                window.daypop->SetListIndex(day);
            }
            const std::string mark = (mode ? "speed" : "normal") + vt::Str(kLengths[day]);
            EXPECT_EQ(window.highbox->Cell(9, 1), mark + " #10");
            // Rank 1 of each marked table is days × 1000, plus 500 for Clockrush, minus 1; for
            // example, 120 days in Clockrush gives $120,499.
            const double best = kLengths[day] * 1000 + (mode ? 500 : 0) - 1;
            EXPECT_EQ(window.highbox->Cell(0, 2), "$" + vt::Format(best, "###,###"));
            EXPECT_EQ(window.highbox->ListIndex(), -1) << "a new table comes without a selection";
        }
    }
}

TEST_F(HighScoresTest, ResetRestoresOnlyTheTableShown) {
    HighScores window;
    window.daypop->SetListIndex(2);
    window.modePop->SetListIndex(1);
    window.highbox->SetListIndex(0);
    const std::map<std::string, std::string> before = Preferences::Table();
    // The reset asks no question and rewrites only the table shown, the 60-day Clockrush one; the
    // diff against the earlier preferences must name just its two keys.
    window.PushButton2->click();

    EXPECT_TRUE(responder_->shown.empty()) << "no question asked";
    EXPECT_EQ(column(window, 1), vt::Split(HighSave::kDefaultNames, ","));
    EXPECT_EQ(column(window, 2), vt::Split("$10,$9,$8,$7,$6,$5,$4,$3,$2,$1", ","));
    EXPECT_EQ(window.highbox->ListIndex(), -1);

    std::map<std::string, std::string> changed;
    for (const auto& [key, value] : Preferences::Table()) {
        auto old = before.find(key);
        if (old == before.end() || old->second != value) changed[key] = value;
    }
    std::set<std::string> keys;
    for (const auto& entry : changed) keys.insert(entry.first);
    EXPECT_EQ(keys, (std::set<std::string>{"speed60names", "speed60scores"}));
    HighSave::GetHighs(60, true);
    EXPECT_EQ(HighSave::TheHighScores, HighSave::kDefaultSpeedScores);

    // The 60-day normal table still holds its marks, and a second reset restores it to the normal
    // defaults.
    window.modePop->SetListIndex(0);
    EXPECT_EQ(window.highbox->Cell(0, 1), "normal60 #1") << "the normal table stays as it was";
    window.PushButton2->click();
    HighSave::GetHighs(60, false);
    EXPECT_EQ(HighSave::TheHighScores, HighSave::kDefaultNormalScores);
    EXPECT_EQ(HighSave::HighNames, HighSave::kDefaultNames);
}

// A reset stays: the next start reads the table from the disk as the player last saw it.
TEST_F(HighScoresTest, AResetTableIsOnTheDiskAtOnce) {
    // A settings file is written first; after the reset, reloading it must give defaults for 30
    // days and the marked table for 60.
    ASSERT_TRUE(Preferences::SaveTable());
    HighScores window;
    window.daypop->SetListIndex(1);
    window.PushButton2->click();

    Preferences::Reset();
    Preferences::MakeTable();
    HighSave::GetHighs(30, false);
    EXPECT_EQ(HighSave::TheHighScores, HighSave::kDefaultNormalScores);
    EXPECT_EQ(HighSave::HighNames, HighSave::kDefaultNames);
    HighSave::GetHighs(60, false);
    EXPECT_EQ(vt::NthField(HighSave::HighNames, ",", 1), "normal60 #1");
    EXPECT_TRUE(responder_->AlertTexts().isEmpty());
}

TEST_F(HighScoresTest, ClickingAHeadingNeverReordersTheRows) {
    HighScores window;
    const std::vector<std::string> names = column(window, 1);
    QHeaderView* header = window.highbox->header();
    for (int col = 0; col < 3; ++col) {
        // Each click lands 5 px inside a heading section, halfway down the header.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
        EXPECT_EQ(column(window, 1), names);
    }
}

TEST_F(HighScoresTest, ExtrasMenuShowsOneWindowUntilItIsClosed) {
    // App::Start is called so the menu items this test chooses are in place.
    App::Start();
    EXPECT_TRUE(vt::Menus::Choose("ExtrasHighScores"));
    QPointer<HighScores> first = HighScores::Get();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(vt::Menus::Choose("ExtrasHighScores"));
    // Choosing the menu item again brings back the same window instead of making a second one.
    EXPECT_EQ(HighScores::Get(), first.data());

    vt::WindowList::BringToFront(first);
    vt::Menus::RunEnablingPass();
    EXPECT_TRUE(FileClose()->isEnabled());
    // FileClose is enabled for the front window and Choose returns false; after Pump the window is
    // gone, and the menu builds a new one.
    EXPECT_FALSE(vt::Menus::Choose("FileClose"));
    Pump();
    EXPECT_FALSE(first);

    vt::Menus::Choose("ExtrasHighScores");
    ASSERT_TRUE(HighScores::Get());
    EXPECT_TRUE(HighScores::Get()->isVisible());
}

TEST_F(HighScoresTest, RemembersWhereItWas) {
    {
        QPointer<HighScores> window = new HighScores();
        window->MoveTo(130, 90);
        // The position is read back after the move, and Close stores it as "left,top".
        const int left = window->Left(), top = window->Top();
        window->Close();
        EXPECT_EQ(Preferences::LoadPref("Vantorra Highs Position"), vt::Str(left) + "," + vt::Str(top));
    }
    // A stored position places a newly made window there.
    Preferences::SavePref("Vantorra Highs Position", "140,110");
    HighScores window;
    EXPECT_EQ(window.Left(), 140);
    EXPECT_EQ(window.Top(), 110);
}

}  // namespace
