// The side windows beside a running game: the game window's three toggle buttons, the price
// chart, the price history and the transaction record.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <functional>
#include <set>

#include "core/PopupMenu.h"
#include "charts/PriceChart.h"
#include "charts/PriceHistory.h"
#include "charts/QFLineGraph.h"
#include "charts/TransactionRecord.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "dialogs/Buy.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/Ink.h"
#include "support/TestEnv.h"

namespace {

// The drug names in the order the history's popup must list them, index for index, 16 in all.
const char* const kDrugOrder[] = {"Acid",    "Cocaine", "Ludes",   "PCP",          "Heroin", "Weed",
                                  "Shrooms", "Speed",   "Ecstasy", "Crystal Meth", "RU-486", "Morphine",
                                  "Hash",    "Opium",   "Crack",   "Peyote"};

// One row of data lets each toggle test run the same way over all three side windows: the button
// on the game window, how to get the window it opens, and the flag that says whether it is shown.
struct SideWindow {
    const char* title;
    // A pointer to a member of Dealing, so press() can click the button on whichever game window
    // the fixture holds.
    QPushButton* Dealing::*button;
    // Gets the current window again on each call, because the window can be created or replaced
    // between presses.
    vt::AppWindow* (*window)();
    bool* shown;
};

// Titles double as preference keys: the tests below read and write title + " Position".
const SideWindow kSideWindows[] = {
    {"Drug Price Chart", &Dealing::PriceChartBevel, [] { return static_cast<vt::AppWindow*>(Maintenance::pc.data()); },
     &Maintenance::chartOpen},
    {"Price History", &Dealing::PriceHistoryBevel, [] { return static_cast<vt::AppWindow*>(Maintenance::ph.data()); },
     &Maintenance::historyOpen},
    {"Transaction Record", &Dealing::TransactionsBevel,
     [] { return static_cast<vt::AppWindow*>(Maintenance::tr.data()); }, &Maintenance::transopen},
};

// The only colour the price line is drawn in, which the graph test checks with GetColor.
constexpr Color kRed = RGB(255, 0, 0);

// Red pixels of the picture below the legend, where only the price line is red.
int redBelowLegend(const QImage& image) {
    // Rows above y = 50 are skipped, so red in the legend does not count.
    int n = 0;
    for (int y = 50; y < image.height(); ++y) {
        // Masking with 0xFFFFFF drops the alpha byte of the QRgb value, so only the colour is
        // compared.
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == kRed ? 1 : 0;
    }
    return n;
}

// Each test starts a game in the first of two test areas, with seed 5 and 16 days, so the market
// it opens on is the same on every run.
class SideWindowsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter"});
        TestGame start;
        start.days = 16;
        start.seed = 5;
        start.place = 0;
        start.pump = true;
        game = StartTestGame(start);
    }

    // Clicks through the member pointer, then pumps events so that showing, hiding and closing are
    // finished before the test checks them.
    void press(const SideWindow& w) {
        (game->*w.button)->click();
        Pump();
    }

    // No Pump: the record has to be returned right after the click, and TransAdd calls made later
    // fill it directly.
    TransactionRecord* openRecord() {
        game->TransactionsBevel->click();
        return Maintenance::tr;
    }

    // Buys `units` of the first drug of the market the cash pays for, through the Buy dialog.
    std::string buyFromMarket(int units) {
        for (int row = 0; row < game->DrugsBox->ListCount(); ++row) {
            game->DrugsBox->SetListIndex(row);
            // A disabled Buy button means this row cannot be bought, so the next row is tried.
            if (!game->BuyButton->isEnabled()) continue;
            // The handler runs when the Buy dialog opens modally: it enters the amount and presses
            // the dialog's button. A failed ASSERT here only ends the lambda.
            responder_->modalHandlers.push_back([units](vt::AppWindow* window) {
                auto* dialog = qobject_cast<Buy*>(window);
                ASSERT_NE(dialog, nullptr);
                dialog->howmuch->SetText(vt::Str(units));
                dialog->PushButton2->click();
            });
            game->BuyButton->click();
            Pump();
            // Column 2 of the market list is what the record's Item column has to show for this
            // purchase.
            return game->DrugsBox->Cell(row, 2);
        }
        ADD_FAILURE() << "nothing on the market is affordable";
        return "";
    }

    // A QPointer becomes null if the game window is destroyed, which lets the closing test check
    // that it still exists.
    QPointer<Dealing> game;
};

// ---- The toggles -------------------------------------------------------------------------------------

TEST_F(SideWindowsTest, EachButtonShowsHidesAndShowsItsOneWindow) {
    // Each window starts absent, and a press makes it. The second press must hide the same object,
    // and the third must show it again, so every window is created once and then reused.
    for (const SideWindow& w : kSideWindows) {
        SCOPED_TRACE(w.title);
        EXPECT_EQ(w.window(), nullptr);
        press(w);
        vt::AppWindow* first = w.window();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Title(), w.title);
        EXPECT_TRUE(first->isVisible());
        EXPECT_TRUE(*w.shown);

        press(w);
        EXPECT_EQ(w.window(), first);
        EXPECT_FALSE(first->isVisible());
        EXPECT_FALSE(*w.shown);

        press(w);
        EXPECT_EQ(w.window(), first) << "made once, then shown and hidden";
        EXPECT_TRUE(first->isVisible());
        EXPECT_TRUE(*w.shown);
    }
    // Each loop ends on a press that shows, so all three flags are true after it.
    EXPECT_TRUE(Maintenance::chartOpen && Maintenance::historyOpen && Maintenance::transopen);
}

// A named way to close a side window; the function receives the game too, because one way closes
// through the game.
struct Closing {
    const char* name;
    std::function<void(vt::AppWindow*, Dealing*)> close;
};

TEST_F(SideWindowsTest, AClosedWindowClearsItsFlagKeepsItsPlaceAndComesBackAtTheNextPress) {
    const std::vector<Closing> ways = {
        {"close box", [](vt::AppWindow* w, Dealing*) { w->close(); }},
        {"File > Close", [](vt::AppWindow* w, Dealing*) {
             vt::WindowList::BringToFront(w);
             vt::Menus::Choose("FileClose");
         }},
        {"all windows at the game's end", [](vt::AppWindow*, Dealing* g) { Globals::CloseAllWindows(g); }},
    };
    for (const Closing& way : ways) {
        for (const SideWindow& w : kSideWindows) {
            SCOPED_TRACE(std::string(way.name) + ": " + w.title);
            // After the first way, the previous press already shows the window, so it is pressed
            // only when it is hidden.
            if (!*w.shown) press(w);
            ASSERT_NE(w.window(), nullptr);
            // An unusual position that the closing path has to save as "x,y" under the window's
            // key, and the next opening has to restore.
            w.window()->MoveTo(130, 170);
            way.close(w.window(), game);
            EXPECT_FALSE(*w.shown);
            EXPECT_EQ(Preferences::LoadPref(std::string(w.title) + " Position"), "130,170");
            ASSERT_TRUE(game) << "the game window stays";

            // A window that was closed has to be made again by the button, at the saved 130, 170,
            // and not be left half-closed.
            press(w);
            ASSERT_NE(w.window(), nullptr);
            EXPECT_TRUE(w.window()->isVisible());
            EXPECT_FALSE(w.window()->isClosing());
            EXPECT_TRUE(*w.shown);
            EXPECT_EQ(w.window()->Left(), 130);
            EXPECT_EQ(w.window()->Top(), 170);
        }
    }
}

TEST_F(SideWindowsTest, APressRightAfterClosingStillShowsAWindow) {
    for (const SideWindow& w : kSideWindows) {
        SCOPED_TRACE(w.title);
        press(w);
        // Closing is not pumped here, so the click below hits a window that is still on its way
        // out; the button must still give a visible window that is not closing.
        w.window()->close();
        (game->*w.button)->click();  // before the closed window is gone
        ASSERT_NE(w.window(), nullptr);
        EXPECT_FALSE(w.window()->isClosing());
        EXPECT_TRUE(w.window()->isVisible());
        EXPECT_TRUE(*w.shown);
        Pump();
        // After pumping, the closed window's removal must not take the new one with it.
        EXPECT_NE(w.window(), nullptr);
    }
}

TEST_F(SideWindowsTest, WindowsOpenAtTheirSavedPositions) {
    for (const SideWindow& w : kSideWindows) {
        SCOPED_TRACE(w.title);
        // A position saved before the first opening is used when the window is made.
        Preferences::SavePref(std::string(w.title) + " Position", "210,95");
        press(w);
        EXPECT_EQ(w.window()->Left(), 210);
        EXPECT_EQ(w.window()->Top(), 95);
    }
}

TEST_F(SideWindowsTest, FileCloseIsOfferedInEveryWindowAndSaveAsInTheRecord) {
    for (const SideWindow& w : kSideWindows) {
        SCOPED_TRACE(w.title);
        press(w);
        vt::WindowList::BringToFront(w.window());
        // Menu items are enabled for the frontmost window only after the enabling pass runs.
        vt::Menus::RunEnablingPass();
        EXPECT_TRUE(FileClose()->isEnabled());
        if (std::string(w.title) == "Transaction Record") {
            EXPECT_TRUE(FileSaveAs()->isEnabled());
        }
    }
}

// ---- Transaction record -------------------------------------------------------------------------------

TEST_F(SideWindowsTest, AnEmptyLogShowsHeadingsNoRowsAndNothingSpent) {
    TransactionRecord* record = openRecord();
    ASSERT_NE(record, nullptr);
    // No transactions were logged in this fresh game, so the record has its four headings, no
    // rows, and $0 spent.
    EXPECT_EQ(record->transbox->ListCount(), 0);
    EXPECT_EQ(record->transbox->ColumnCount(), 4);
    const std::vector<std::string> headings = {"Action", "Item", "Amount", "Price"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(record->transbox->Heading(i), headings[i]);
    EXPECT_EQ(record->totalspent->text(), "Total spent: $0");
}

TEST_F(SideWindowsTest, PurchasesAndPaymentsAppearWithTheTotalSpent) {
    TransactionRecord* record = openRecord();
    const std::string bought = buyFromMarket(2);
    ASSERT_EQ(Globals::transactions.size(), 1u);
    // A copy: the log grows below, which moves its records.
    const Transaction purchase = Globals::transactions.back();
    ASSERT_EQ(record->transbox->ListCount(), 1);
    EXPECT_EQ(record->transbox->Cell(0, 0), "Buy");
    EXPECT_EQ(record->transbox->Cell(0, 1), bought);
    EXPECT_EQ(record->transbox->Cell(0, 2), "2");
    // Prices use the "\$###,###" format pattern, so 1250 becomes "$1,250", as the Lawyer row below
    // shows.
    EXPECT_EQ(record->transbox->Cell(0, 3), vt::Format(static_cast<double>(purchase.GetPrice()), "\\$###,###"));
    EXPECT_EQ(vt::S(record->totalspent->text()),
              "Total spent: " + vt::Format(static_cast<double>(2 * purchase.GetPrice()), "\\$###,###"))
        << "the purchase counts in the total";

    // The total moves by the same 1250 that the test adds to Globals::stats[2] before logging the
    // payment.
    Globals::stats[2] += 1250;
    Globals::TransAdd("Pay", "Lawyer", 25, 1250);
    ASSERT_EQ(record->transbox->ListCount(), 2);
    EXPECT_EQ(record->transbox->Cell(1, 0), "Pay");
    EXPECT_EQ(record->transbox->Cell(1, 1), "Lawyer");
    EXPECT_EQ(record->transbox->Cell(1, 2), "25");
    EXPECT_EQ(record->transbox->Cell(1, 3), "$1,250");
    EXPECT_EQ(vt::S(record->totalspent->text()),
              "Total spent: " + vt::Format(static_cast<double>(2 * purchase.GetPrice() + 1250), "\\$###,###"));
}

TEST_F(SideWindowsTest, ALongLogEndsScrolledToTheNewestRow) {
    TransactionRecord* record = openRecord();
    // 80 rows, more than the list can show at its default height, so scrolling has to happen.
    for (int i = 0; i < 80; ++i) Globals::TransAdd("Pay", "Fee " + std::to_string(i), 1, 10 * i);
    // Pumping lets layout and scrolling finish before the row rectangles are measured.
    Pump();
    ASSERT_EQ(record->transbox->ListCount(), 80);
    EXPECT_EQ(record->transbox->Cell(79, 1), "Fee 79");
    const QRect viewport = record->transbox->viewport()->rect();
    const QRect newest = record->transbox->visualItemRect(record->transbox->topLevelItem(79));
    const QRect oldest = record->transbox->visualItemRect(record->transbox->topLevelItem(0));
    EXPECT_TRUE(viewport.contains(newest)) << "the newest row is in view";
    // Newest fully in view and oldest fully out shows that the list scrolled to the bottom, not
    // just that it grew.
    EXPECT_FALSE(viewport.intersects(oldest));
}

// While hidden, the record is not updated; when shown again it stays stale until the next
// transaction refills it from the whole log.
TEST_F(SideWindowsTest, AHiddenRecordKeepsItsRowsUntilTheNextTransactionAfterShowing) {
    TransactionRecord* record = openRecord();
    Globals::TransAdd("Pay", "Ticket", 1, 300);
    game->TransactionsBevel->click();  // hide
    Globals::stats[2] += 500;
    Globals::TransAdd("Pay", "Hospital", 1, 500);
    // The Hospital payment happened while the record was hidden, so the only row is still the
    // Ticket row.
    EXPECT_EQ(record->transbox->ListCount(), 1);
    const QString totalBefore = record->totalspent->text();

    game->TransactionsBevel->click();  // show
    EXPECT_EQ(record->transbox->ListCount(), 1) << "showing does not refill";
    EXPECT_EQ(record->totalspent->text(), totalBefore);

    Globals::TransAdd("Pay", "Lawyer", 1, 100);
    // Three rows: the new transaction rebuilds the list from the whole log, including what
    // happened while it was hidden.
    EXPECT_EQ(record->transbox->ListCount(), 3);
    // $500 is the 500 added to stats[2], not the 900 the three rows add up to, so the total line
    // follows that counter rather than the rows.
    EXPECT_EQ(record->totalspent->text(), "Total spent: $500");
}

TEST_F(SideWindowsTest, TheRecordGrowsInHeightOnlyAndKeepsTheTotalUnderTheList) {
    TransactionRecord* record = openRecord();
    // The list leaves 31 pixels under it, 284 minus 253, for the total line.
    EXPECT_EQ(record->content()->size(), QSize(340, 284));
    EXPECT_EQ(record->transbox->geometry(), QRect(0, 0, 340, 253));
    // Asks for both more width and more height; only the height may change.
    record->resize(600, 500);
    Pump();
    EXPECT_EQ(record->width(), 340) << "the window itself cannot be widened";
    EXPECT_EQ(record->maximumWidth(), record->minimumWidth());
    EXPECT_EQ(record->content()->width(), 340);
    EXPECT_EQ(record->content()->height(), 500);
    // The list keeps the 31-pixel gap at the bottom: 500 - 31 = 469.
    EXPECT_EQ(record->transbox->geometry(), QRect(0, 0, 340, 500 - 31));
    // The total sits 26 above the bottom edge, inside that gap.
    EXPECT_EQ(record->totalspent->y(), 500 - 26);

    // Shrinking below the floor stops at 170 instead of 50.
    record->resize(340, 50);
    Pump();
    EXPECT_EQ(record->content()->height(), 170) << "no lower than 170";
}

// ---- Price chart ----------------------------------------------------------------------------------------

TEST_F(SideWindowsTest, TheChartListsTheMarketsRangesInDrugOrder) {
    game->PriceChartBevel->click();
    PriceChart* chart = Maintenance::pc;
    ASSERT_NE(chart, nullptr);
    ZebraListBox* box = chart->pricebox;
    EXPECT_EQ(box->Heading(0), "Drug");
    EXPECT_EQ(box->Heading(1), "Minimum");
    EXPECT_EQ(box->Heading(2), " ");
    EXPECT_EQ(box->Heading(3), "Maximum");

    // The chart has to match, row by row, the valid drugs in the order of Globals::currentDrugs;
    // with this seed the game starts with 12.
    std::vector<const Drug*> market;
    for (const auto& drug : Globals::currentDrugs) {
        if (drug->IsValid()) market.push_back(drug.get());
    }
    ASSERT_EQ(market.size(), 12u);
    ASSERT_EQ(box->ListCount(), 12);
    for (int row = 0; row < 12; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(box->Cell(row, 0), market[row]->GetName());
        EXPECT_EQ(box->Cell(row, 1), vt::Format(market[row]->GetMinPrice(), "\\$###,###"));
        // The middle column only separates minimum and maximum with "--".
        EXPECT_EQ(box->Cell(row, 2), "--");
        EXPECT_EQ(box->Cell(row, 3), vt::Format(market[row]->GetMaxPrice(), "\\$###,###"));
        // Qt alignment flags are combined bits, so each one is checked with & instead of comparing
        // the whole value.
        EXPECT_TRUE(box->topLevelItem(row)->textAlignment(1) & Qt::AlignRight);
        EXPECT_TRUE(box->topLevelItem(row)->textAlignment(2) & Qt::AlignHCenter);
    }
}

// As the player sees it: the minimums end at one right edge, whatever their length, and the dashes
// sit in the middle of their column.
TEST_F(SideWindowsTest, TheChartsMinimumsAreRightAlignedAndTheDashesCentred) {
    // A one-digit and a six-digit minimum make the left edges of the numbers differ by far more
    // than 20 pixels once right-aligned.
    Globals::currentDrugs[4]->SetMinPrice(5);
    Globals::currentDrugs[5]->SetMinPrice(123456);
    game->PriceChartBevel->click();
    PriceChart* chart = Maintenance::pc;
    ASSERT_NE(chart, nullptr);
    ZebraListBox* box = chart->pricebox;
    // Pumping lays the list out and paints it before the viewport is grabbed.
    Pump();
    const QImage shown = box->viewport()->grab().toImage();
    std::set<int> rightEdges, leftEdges;
    for (int row = 0; row < box->ListCount(); ++row) {
        SCOPED_TRACE(row);
        const QModelIndex minimum = box->model()->index(row, 1);
        // Rows scrolled out of the grabbed viewport are skipped, since they have no pixels to
        // measure.
        if (!shown.rect().contains(box->visualRect(minimum))) continue;
        // InkColumns gives the first and last column with ink inside the cell, or nothing when the
        // cell is blank.
        const auto ink = InkColumns(shown, box->visualRect(minimum));
        ASSERT_TRUE(ink);
        rightEdges.insert(ink->second);
        leftEdges.insert(ink->first);
        const QRect dashCell = box->visualRect(box->model()->index(row, 2));
        const auto dashes = InkColumns(shown, dashCell);
        ASSERT_TRUE(dashes);
        // The midpoint of the dashes' ink has to lie within 2 pixels of the centre of their cell.
        EXPECT_NEAR((dashes->first + dashes->second) / 2.0, dashCell.center().x(), 2.0);
    }
    // Digits end a pixel apart at most, by the shapes of their glyphs.
    EXPECT_LE(*rightEdges.rbegin() - *rightEdges.begin(), 1) << "one right edge";
    EXPECT_GT(*leftEdges.rbegin() - *leftEdges.begin(), 20) << "minimums of different lengths start at different places";
}

TEST_F(SideWindowsTest, TheChartFollowsANewMarketOnlyWhenRefilled) {
    game->PriceChartBevel->click();
    PriceChart* chart = Maintenance::pc;
    int dropped = -1;
    // The first valid drug is taken off the market, so the refilled chart must close the gap where
    // it was.
    for (int i = 0; i < 16 && dropped < 0; ++i) {
        if (Globals::currentDrugs[i]->IsValid()) dropped = i;
    }
    Drug& offMarket = *Globals::currentDrugs[dropped];
    offMarket.SetValid(false);
    for (const auto& drug : Globals::currentDrugs) {
        if (drug->IsValid()) {
            // Unavailable drugs are still valid, so they have to stay in the chart: the count
            // below drops only by the one made invalid.
            drug->SetAvailable(false);  // off sale today, still on the market
        }
    }
    EXPECT_EQ(chart->pricebox->ListCount(), 12) << "nothing refreshes the chart by itself";

    // Only an explicit refill reads the market again.
    chart->UpdateChart();
    ASSERT_EQ(chart->pricebox->ListCount(), 11);
    std::vector<std::string> names;
    for (int row = 0; row < 11; ++row) names.push_back(chart->pricebox->Cell(row, 0));
    EXPECT_EQ(std::count(names.begin(), names.end(), offMarket.GetName()), 0);
    std::vector<std::string> expected;
    for (const auto& drug : Globals::currentDrugs) {
        if (drug->IsValid()) expected.push_back(drug->GetName());
    }
    EXPECT_EQ(names, expected) << "no gap where the drug was";
}

// ---- Price history ---------------------------------------------------------------------------------------

TEST_F(SideWindowsTest, TheHistoryOpensOnTheFirstDrugAtTheCanvasSize) {
    // The history shows all 16 drugs, valid or not, unlike the chart.
    game->PriceHistoryBevel->click();
    PriceHistory* history = Maintenance::ph;
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->drugPop->count(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(vt::S(history->drugPop->itemText(i)), kDrugOrder[i]);
    EXPECT_EQ(history->drugPop->ListIndex(), 0);
    EXPECT_EQ(history->StaticText1->text(), "Drug:");
    const vt::Picture picture = history->priceGraph->Backdrop();
    ASSERT_NE(picture, nullptr);
    // The graph picture is drawn at exactly the canvas size, 450 by 278.
    EXPECT_EQ(picture->size(), QSize(450, 278));
    EXPECT_EQ(history->priceGraph->size(), QSize(450, 278));
    EXPECT_EQ(history->content()->size(), QSize(450, 315));
    // The popup sits below the 278-pixel canvas, at y 286, inside the 315-pixel content.
    EXPECT_EQ(history->drugPop->geometry(), QRect(50, 286, 135, 20));
}

// Picking the index that is already selected must still redraw, so emptying the price record and
// picking 15 again must give an empty graph.
TEST_F(SideWindowsTest, SettingTheSelectedDrugAgainRedrawsFromThePriceRecord) {
    game->PriceHistoryBevel->click();
    PriceHistory* history = Maintenance::ph;
    const int drug = 15;
    history->drugPop->SetListIndex(drug);
    game->priceRecord.clear();
    history->drugPop->SetListIndex(drug);
    const vt::Picture empty = history->priceGraph->Backdrop();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(redBelowLegend(*empty), 0) << "no days, no line";

    const int min = Globals::currentDrugs[drug]->GetMinPrice();
    const int max = Globals::currentDrugs[drug]->GetMaxPrice();
    // Four days of the minimum, off sale (0), the maximum, and the minimum again; every other drug
    // gets "7" on those days.
    for (int price : {min, 0, max, min}) {
        std::vector<std::string> fields(16, "7");
        fields[drug] = vt::Str(price);
        game->priceRecord.push_back(vt::Join(fields, ","));
    }
    // Picks the index it already has; a new picture object shows that the graph was drawn again.
    history->drugPop->SetListIndex(history->drugPop->ListIndex());
    const vt::Picture drawn = history->priceGraph->Backdrop();
    ASSERT_NE(drawn, empty) << "the same index redraws";
    EXPECT_GT(redBelowLegend(*drawn), 50);
}

TEST_F(SideWindowsTest, TheEndOfEachDayRedrawsTheShownHistoryOnly) {
    game->PriceHistoryBevel->click();
    PriceHistory* history = Maintenance::ph;
    history->drugPop->SetListIndex(3);
    const vt::Picture before = history->priceGraph->Backdrop();
    game->go();
    Pump();
    // Two lines: the starting day plus the day that go() just ended.
    ASSERT_EQ(game->priceRecord.size(), 2u);
    const vt::Picture afterDay = history->priceGraph->Backdrop();
    EXPECT_NE(afterDay, before);
    EXPECT_EQ(history->drugPop->ListIndex(), 3) << "the player's drug stays selected";

    // While hidden, the end of a day does not redraw, and showing afterwards does not redraw
    // either, so the same picture object stays.
    game->PriceHistoryBevel->click();  // hide
    game->go();
    Pump();
    EXPECT_EQ(history->priceGraph->Backdrop(), afterDay);
    game->PriceHistoryBevel->click();  // show
    EXPECT_EQ(history->priceGraph->Backdrop(), afterDay) << "showing does not redraw";
}

TEST_F(SideWindowsTest, APlayersPickOfADrugRedrawsTheGraph) {
    game->PriceHistoryBevel->click();
    PriceHistory* history = Maintenance::ph;
    const vt::Picture before = history->priceGraph->Backdrop();
    history->drugPop->setFocus();
    // A key press by the player changes the selection to drug 1 and redraws.
    QTest::keyClick(history->drugPop, Qt::Key_Down);
    EXPECT_EQ(history->drugPop->ListIndex(), 1);
    EXPECT_NE(history->priceGraph->Backdrop(), before);
}

TEST_F(SideWindowsTest, ResizingRedrawsAtTheNewSizeDownToTheMinimum) {
    game->PriceHistoryBevel->click();
    PriceHistory* history = Maintenance::ph;
    history->resize(700, 500);
    Pump();
    // The graph fills the new size minus 37 pixels at the bottom for the popup row.
    EXPECT_EQ(history->priceGraph->size(), QSize(700, 500 - 37));
    ASSERT_NE(history->priceGraph->Backdrop(), nullptr);
    EXPECT_EQ(history->priceGraph->Backdrop()->size(), QSize(700, 463));
    EXPECT_EQ(history->drugPop->y(), 500 - 29) << "the popup stays at the bottom";

    history->resize(200, 100);
    Pump();
    // The floor, with the same 37 pixels taken off, leaves a 450 by 263 picture instead of 200 by
    // 63.
    EXPECT_EQ(history->priceGraph->Backdrop()->size(), QSize(450, 263));
}

// ---- The price graph the history draws --------------------------------------------------------------------

std::string recordLine(int drug, const std::string& price) {
    // 16 comma-separated prices, one per drug, with only the tested drug's field set.
    std::vector<std::string> fields(16, "100");
    fields[drug] = price;
    return vt::Join(fields, ",");
}

TEST_F(SideWindowsTest, ThePriceGraphPlotsEveryDayOnSaleAndWidensToSurgesAndCrashes) {
    const int d = 4;
    Drug& drug = *Globals::currentDrugs[d];
    drug.SetMinPrice(6000);
    drug.SetMaxPrice(8000);
    // Prices of 7000, 0, 24000, 1500 and an empty field: the surge and the crash lie far outside
    // the drug's 6000 to 8000 range.
    const std::vector<std::string> record = {recordLine(d, "7000"), recordLine(d, "0"), recordLine(d, "24000"),
                                             recordLine(d, "1500"), recordLine(d, "")};
    const auto graph = PriceGraph(drug, d, record, 30);
    ASSERT_EQ(graph->LineCount(), 1);
    EXPECT_EQ(graph->Line(0).GetLabel(), drug.GetName());
    EXPECT_EQ(graph->Line(0).GetColor(), kRed);
    const auto& points = graph->Line(0).Points();
    // Day numbers start at 1 and count every line, so the on-sale days give x = 1, 3 and 4.
    ASSERT_EQ(points.size(), 3u) << "days off sale (0 or missing) add no point";
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[1].x, 3);
    EXPECT_EQ(points[1].y, 24000);
    EXPECT_EQ(points[2].x, 4);
    EXPECT_EQ(graph->GetXMin(), 1);
    // The x axis always spans 1 to the days given, here 30, not the 5 days in the record.
    EXPECT_EQ(graph->GetXMax(), 30) << "the whole game, however many days were played";
    EXPECT_EQ(graph->GetYMin(), 1500);
    // With prices present, the y range is their lowest and highest, 1500 and 24000, not the drug's
    // 6000 to 8000.
    EXPECT_EQ(graph->GetYMax(), 24000);

    // An empty record gives a line with no points, a y range taken from the drug, and a picture
    // with no red below the legend.
    const auto none = PriceGraph(drug, d, {}, 30);
    EXPECT_TRUE(none->Line(0).Points().empty());
    EXPECT_EQ(none->GetYMin(), 6000) << "the drug's own range";
    EXPECT_EQ(none->GetYMax(), 8000);
    const vt::Picture picture = none->DrawGraph(450, 278);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(redBelowLegend(*picture), 0);
}

TEST_F(SideWindowsTest, DayMarksFollowTheGameLength) {
    // Pairs of game length and x mark count: 15 and 30 days get one mark fewer than the days,
    // while 60, 90 and 120 all get 19; the y marks stay at 9.
    const std::vector<std::pair<int, int>> cases = {{15, 14}, {30, 29}, {60, 19}, {90, 19}, {120, 19}};
    for (auto [days, stored] : cases) {
        const auto graph = PriceGraph(*Globals::currentDrugs[0], 0, {}, days);
        EXPECT_EQ(graph->GetXMarks(), stored) << days;
        EXPECT_EQ(graph->GetYMarks(), 9);
    }
}

}  // namespace
