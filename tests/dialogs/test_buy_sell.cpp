/*
 * Tests the Buy and Sell quantity dialogs against a fresh Dealing game window that holds sixteen
 * drugs priced 100. Run registers a handler for the next modal window, opens the dialog for one
 * drug through UpdateData, and pumps events. The handler plays the player's part, and Run checks
 * that it ran. The tests cover the amount offered on opening, how the quantity field is held
 * between 0 and the limit when typed, pasted, set or stepped with the arrows, and what a trade
 * does to cash, the coat, the holding, its bought price, the transaction log, the statistics and
 * the list of drugs dealt.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "core/Controls.h"
#include "core/Drug.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "dialogs/Buy.h"
#include "dialogs/Sell.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "platform/Text.h"
#include "support/TestEnv.h"

namespace {

// The names in index order. kCocaine and kWeed are their positions in this list.
const std::vector<std::string> kDrugNames = {"Acid",    "Cocaine",      "Ludes",  "PCP",      "Heroin", "Weed",
                                             "Shrooms", "Speed",        "Ecstasy", "Crystal Meth", "RU-486", "Morphine",
                                             "Hash",    "Opium",        "Crack",  "Peyote"};
constexpr int kCocaine = 1;
constexpr int kWeed = 5;

std::string text(QLabel* label) { return vt::S(label->text()); }

// Replaces the field's text as the player's typing would.
void type(SelectAllNumbers* field, const QString& keys) {
    // Selecting first makes the keys replace the field's text instead of being inserted into it.
    field->selectAll();
    QTest::keyClicks(field, keys);
}

void paste(SelectAllNumbers* field, const QString& clip) {
    // Puts the text on the system clipboard and sends the Paste shortcut, so the field's own paste
    // handling runs.
    QGuiApplication::clipboard()->setText(clip);
    QTest::keySequence(field, QKeySequence::Paste);
}

class BuySellTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Every drug gets price 100, bounds of 1 to 100000, and is available and valid. Tests
        // change only what they need.
        Globals::currentDrugs.clear();
        for (const std::string& name : kDrugNames) {
            auto drug = std::make_shared<Drug>(name);
            drug->SetMinPrice(1);
            drug->SetMaxPrice(100000);
            drug->SetPrice(100);
            drug->SetAvailable(true);
            drug->SetValid(true);
            Globals::currentDrugs.push_back(drug);
        }
        Globals::cash = 2000;
        Globals::transactions.clear();
        Globals::stats.fill(0);
        Globals::drugsdealt.clear();
        game_ = new Dealing();
        // The dialogs act on the game through Maintenance::vt, so it must point at this window
        // before any dialog opens.
        Maintenance::vt = game_;
        game_->coat = 0;
        game_->coatmax = 100;
    }

    Drug& drug(int index) { return *Globals::currentDrugs[index]; }

    void Hold(int index, int64_t units, int boughtPrice) {
        drug(index).SetQuantity(units);
        drug(index).SetBoughtPrice(boughtPrice);
        game_->coat += units;
    }

    // Opens the dialog for the drug as the game window does and plays the player's part in it.
    template <class Dialog>
    void Run(int index, std::function<void(Dialog&)> play) {
        // The handler captures played and play by reference. Pump must run it before Run returns,
        // or those references would be left dangling.
        bool played = false;
        responder_->modalHandlers.push_back([&](vt::AppWindow* window) {
            auto* dialog = qobject_cast<Dialog*>(window);
            ASSERT_NE(dialog, nullptr);
            played = true;
            play(*dialog);
        });
        (new Dialog)->UpdateData(index);
        Pump();
        // Fails the test if no modal window of this type was shown.
        EXPECT_TRUE(played);
    }

    std::string LastTransaction() const {
        // An empty log gives "", so comparisons never read past the end.
        return Globals::transactions.empty() ? "" : Globals::transactions.back().ToString();
    }

    std::vector<Shown> UrgentMessages() const {
        std::vector<Shown> out;
        for (const Shown& s : responder_->OfKind(Shown::Modal)) {
            if (s.title == "Urgent Message") out.push_back(s);
        }
        return out;
    }

    Dealing* game_ = nullptr;
};

// ---- What the dialogs offer when they open ---------------------------------------------------

struct BuyPreset {
    double cash;
    int price;
    int64_t coat;
    int64_t coatmax;
    std::string limit;
    std::string total;
};

TEST_F(BuySellTest, BuyOffersWhatTheCashPaysForAndTheCoatHolds) {
    // The offer is the smaller of cash/price rounded down and the room left in the coat, and never
    // below 0. Traced: 2000/300 is 6.67, giving 6 and $1,800. 2000/450 is 4.4 but the coat has
    // room for 2. 1e300/7 is limited by the 90 units of room. 5e9/2 gives 2500000000 units, shown
    // with no exponent.
    const std::vector<BuyPreset> cases = {
        {2000, 300, 0, 100, "6", "$1,800"},      // 6.67 rounded down
        {2000, 450, 98, 100, "2", "$900"},       // the coat is the tighter limit
        {1000, 300, 97, 100, "3", "$900"},       // both limits alike
        {299, 300, 0, 100, "0", "$0"},           // not even one unit
        {-500, 300, 0, 100, "0", "$0"},          // in debt: nothing, and the field still settles
        {1e300, 7, 10, 100, "90", "$630"},       // a quotient beyond any integer
        {2000, 0, 0, 100, "0", "$0"},            // a drug without a price gives nothing away
        {5e9, 2, 0, 10000000000, "2500000000", "$5,000,000,000"},  // past 32 bits, no exponent
    };
    for (const BuyPreset& c : cases) {
        SCOPED_TRACE(c.limit + " at cash " + vt::Str(c.cash));
        Globals::cash = c.cash;
        drug(kCocaine).SetPrice(c.price);
        game_->coat = c.coat;
        game_->coatmax = c.coatmax;
        Run<Buy>(kCocaine, [&](Buy& d) {
            EXPECT_EQ(d.Title(), "Buy: Cocaine");
            // The cost uses the same thousands format as the total.
            EXPECT_EQ(text(d.drugprice), "Cost: " + vt::Format(c.price, "\\$###,###"));
            EXPECT_EQ(text(d.icanafford), "You can afford: " + c.limit);
            EXPECT_EQ(d.howmuch->Text(), c.limit);
            EXPECT_EQ(text(d.totalcost), "Total cost: " + c.total);
            EXPECT_EQ(text(d.StaticText3), "How much do you want?");
            EXPECT_EQ(vt::S(d.PushButton2->text()), "Buy");
            // Buy has no close button. Sell keeps one, and the cancel test uses it.
            EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
            // PushButton1 cancels, so the next case opens a new dialog with nothing traded.
            d.PushButton1->click();
        });
    }
}

TEST_F(BuySellTest, SellOffersEverythingHeld) {
    drug(kCocaine).SetPrice(500);
    Hold(kCocaine, 12, 200);
    Run<Sell>(kCocaine, [](Sell& d) {
        EXPECT_EQ(d.Title(), "Sell: Cocaine");
        EXPECT_EQ(text(d.drugprice), "Price: $500");
        EXPECT_EQ(text(d.canafford), "You have: 12");
        EXPECT_EQ(d.howmuch->Text(), "12");
        EXPECT_EQ(text(d.totalsale), "Total sale: $6,000");
        EXPECT_EQ(text(d.StaticText3), "How much do you want to sell?");
        EXPECT_EQ(vt::S(d.PushButton2->text()), "Sell");
        EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint);
        d.PushButton1->click();
    });
}

// ---- The quantity field ------------------------------------------------------------------------

TEST_F(BuySellTest, QuantityFieldStaysWithinZeroAndTheLimit) {
    // With cash 2000, 2000/300 rounds down to a limit of 6.
    drug(kCocaine).SetPrice(300);  // limit 6 with 2000 in cash
    struct Entry {
        std::function<void(SelectAllNumbers*)> enter;
        std::string field;
        std::string total;
    };
    // Values above 6 become 6. Letters, signs, points and spaces typed after a digit are dropped.
    // An empty field totals $0. "4 units" pasted keeps 4. A negative value becomes 0. "2.5" stays
    // as written and totals $750. "1e9" is read as a number and held at 6.
    const std::vector<Entry> entries = {
        {[](SelectAllNumbers* f) { type(f, "9"); }, "6", "$1,800"},
        {[](SelectAllNumbers* f) { type(f, "4"); }, "4", "$1,200"},
        {[](SelectAllNumbers* f) { type(f, "99999999999999999999999"); }, "6", "$1,800"},
        {[](SelectAllNumbers* f) {
             type(f, "2");
             QTest::keyClicks(f, "x-. ");
         },
         "2", "$600"},
        {[](SelectAllNumbers* f) { type(f, "\b"); }, "", "$0"},
        {[](SelectAllNumbers* f) {
             f->selectAll();
             paste(f, "4 units");
         },
         "4", "$1,200"},
        {[](SelectAllNumbers* f) {
             type(f, "1");
             // The cursor sits after the typed 1, so the paste makes "15", which is held at 6.
             paste(f, "5");
         },
         "6", "$1,800"},
        {[](SelectAllNumbers* f) { f->setText("-5"); }, "0", "$0"},
        {[](SelectAllNumbers* f) { f->setText("2.5"); }, "2.5", "$750"},
        {[](SelectAllNumbers* f) { f->setText("1e9"); }, "6", "$1,800"},
    };
    // Each entry gets a dialog of its own, so no entry leaves text for the next.
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        Run<Buy>(kCocaine, [&](Buy& d) {
            entries[i].enter(d.howmuch);
            EXPECT_EQ(d.howmuch->Text(), entries[i].field);
            EXPECT_EQ(text(d.totalcost), "Total cost: " + entries[i].total);
            d.PushButton1->click();
        });
    }
}

TEST_F(BuySellTest, SellFieldIsHeldAtTheUnitsHeld) {
    drug(kWeed).SetPrice(50);
    // Sell's limit is the 3 units held, so 40 becomes 3, and 3 × 50 is the $150 total.
    Hold(kWeed, 3, 40);
    Run<Sell>(kWeed, [](Sell& d) {
        type(d.howmuch, "40");
        EXPECT_EQ(d.howmuch->Text(), "3");
        EXPECT_EQ(text(d.totalsale), "Total sale: $150");
        // A negative value set directly is also raised to 0.
        d.howmuch->setText("-1");
        EXPECT_EQ(d.howmuch->Text(), "0");
        EXPECT_EQ(text(d.totalsale), "Total sale: $0");
        d.PushButton1->click();
    });
}

// A damaged saved game can bring a negative holding or a coat loaded past its capacity; the field
// then has no quantity between 0 and the limit, and must still come to rest.
TEST_F(BuySellTest, AQuantityFieldWithoutRoomSettlesAtZeroWhateverIsEntered) {
    // Each entry acts on the field, and each must leave it at "0" with a $0 total.
    const std::vector<std::pair<const char*, std::function<void(QuantityDialog&)>>> entries = {
        {"as opened", [](QuantityDialog&) {}},
        {"typed 5", [](QuantityDialog& d) { type(d.howmuch, "5"); }},
        {"pasted -3", [](QuantityDialog& d) {
             d.howmuch->selectAll();
             paste(d.howmuch, "-3");
         }},
        {"set to -12", [](QuantityDialog& d) { d.howmuch->setText("-12"); }},
        {"up arrow", [](QuantityDialog& d) { d.LittleArrows1->upButton()->click(); }},
        {"down arrow", [](QuantityDialog& d) { d.LittleArrows1->downButton()->click(); }},
    };
    const auto enterAll = [&](QuantityDialog& d, QLabel* total, const std::string& totalPrefix) {
        for (const auto& [what, enter] : entries) {
            SCOPED_TRACE(what);
            enter(d);
            EXPECT_EQ(d.howmuch->Text(), "0");
            EXPECT_EQ(text(total), totalPrefix + "$0");
        }
        // Tries to trade the 0, then cancels if the dialog is still open. Either way nothing may
        // change.
        d.PushButton2->click();
        if (!d.isClosing()) d.PushButton1->click();
    };
    drug(kCocaine).SetPrice(300);

    {
        SCOPED_TRACE("sell a holding below 0");
        // A holding of -7 leaves the sell limit below 0.
        Hold(kCocaine, -7, 200);
        Run<Sell>(kCocaine, [&](Sell& d) { enterAll(d, d.totalsale, "Total sale: "); });
        EXPECT_DOUBLE_EQ(Globals::cash, 2000);
        EXPECT_EQ(drug(kCocaine).GetQuantity(), -7);
        EXPECT_EQ(game_->coat, -7);
    }
    {
        SCOPED_TRACE("buy with the coat loaded past its capacity");
        drug(kCocaine).SetQuantity(0);
        // 120 in a coat of 100 leaves negative room for buying.
        game_->coat = 120;
        Run<Buy>(kCocaine, [&](Buy& d) {
            EXPECT_EQ(text(d.icanafford), "You can afford: 0");
            enterAll(d, d.totalcost, "Total cost: ");
        });
        EXPECT_DOUBLE_EQ(Globals::cash, 2000);
        EXPECT_EQ(drug(kCocaine).GetQuantity(), 0);
        EXPECT_EQ(game_->coat, 120);
    }
}

TEST_F(BuySellTest, BuyUpArrowStepsFromTheQuantityTheDialogLastSet) {
    // 2000/200 gives a limit of 10, and the offer opens at 10.
    drug(kCocaine).SetPrice(200);  // limit 10
    Run<Buy>(kCocaine, [](Buy& d) {
        auto up = [&] { d.LittleArrows1->upButton()->click(); };
        auto down = [&] { d.LittleArrows1->downButton()->click(); };
        // Up at the limit stays at 10. After typing 4, up leaves 4, and the arrows then step to 3
        // and back to 4 for a total of 4 × 200 = $800.
        up();
        EXPECT_EQ(d.howmuch->Text(), "10");
        type(d.howmuch, "4");
        up();
        EXPECT_EQ(d.howmuch->Text(), "4");
        down();
        EXPECT_EQ(d.howmuch->Text(), "3");
        up();
        EXPECT_EQ(d.howmuch->Text(), "4");
        EXPECT_EQ(text(d.totalcost), "Total cost: $800");
        d.PushButton1->click();
    });
    Run<Buy>(kCocaine, [](Buy& d) {
        // In a new dialog, two downs from 10 give 8. After typing 2, up gives 9, one step past the
        // 8 the arrows had set.
        d.LittleArrows1->downButton()->click();
        d.LittleArrows1->downButton()->click();
        EXPECT_EQ(d.howmuch->Text(), "8");
        type(d.howmuch, "2");
        d.LittleArrows1->upButton()->click();
        EXPECT_EQ(d.howmuch->Text(), "9");
        d.PushButton1->click();
    });
}

TEST_F(BuySellTest, SellArrowsStepTheFieldAndStopAtBothEnds) {
    drug(kCocaine).SetPrice(500);
    Hold(kCocaine, 12, 200);
    Run<Sell>(kCocaine, [](Sell& d) {
        auto up = [&] { d.LittleArrows1->upButton()->click(); };
        auto down = [&] { d.LittleArrows1->downButton()->click(); };
        // Sell's arrows step from the typed value, 4 to 5 and back, and stop at 12 and at 0.
        up();
        EXPECT_EQ(d.howmuch->Text(), "12");
        type(d.howmuch, "4");
        up();
        EXPECT_EQ(d.howmuch->Text(), "5");
        down();
        EXPECT_EQ(d.howmuch->Text(), "4");
        type(d.howmuch, "0");
        down();
        EXPECT_EQ(d.howmuch->Text(), "0");
        EXPECT_EQ(text(d.totalsale), "Total sale: $0");
        d.PushButton1->click();
    });
}

// ---- Trading -----------------------------------------------------------------------------------

TEST_F(BuySellTest, BuyingPaysLoadsTheCoatAndIsRecorded) {
    // Buying 4 at 300 over a holding of 2 at 250 leaves 2000-1200=800 in cash and 6 units. The
    // bought price becomes the new price of 300, and stats[1] takes the 1200 spent.
    drug(kCocaine).SetPrice(300);
    Hold(kCocaine, 2, 250);
    Run<Buy>(kCocaine, [](Buy& d) {
        type(d.howmuch, "4");
        d.PushButton2->click();
    });
    EXPECT_DOUBLE_EQ(Globals::cash, 800);
    EXPECT_EQ(drug(kCocaine).GetQuantity(), 6);
    EXPECT_EQ(drug(kCocaine).GetBoughtPrice(), 300);
    EXPECT_EQ(game_->coat, 6);
    EXPECT_EQ(text(game_->cashbox), "Cash: $800");
    EXPECT_EQ(text(game_->coatbox), "Coat: 6/100");
    EXPECT_EQ(LastTransaction(), "Buy;Cocaine;4;300");
    EXPECT_EQ(Globals::stats[1], 1200);
    EXPECT_EQ(Globals::drugsdealt, "Cocaine");
    // Only the game window is left, so the dialog closed itself after the trade.
    EXPECT_EQ(vt::WindowList::Count(), 1);  // the game window alone
}

TEST_F(BuySellTest, ReturnBuysWhatTheFieldHolds) {
    drug(kCocaine).SetPrice(300);
    Run<Buy>(kCocaine, [](Buy& d) {
        // Key events need the dialog to be the active window, so the test waits for that before
        // typing.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        type(d.howmuch, "3");
        QTest::keyClick(d.howmuch, Qt::Key_Return);
    });
    // Return buys the 3 in the field: 2000-900=1100.
    EXPECT_DOUBLE_EQ(Globals::cash, 1100);
    EXPECT_EQ(LastTransaction(), "Buy;Cocaine;3;300");
}

// The field opens with its offer selected, as the desktop's dialogs do, so that the amount the
// player types replaces it: typing 3 over an offer of 6 trades 3, not 63 cut back to the 6.
TEST_F(BuySellTest, TheAmountTypedOnOpeningReplacesTheOffer) {
    drug(kCocaine).SetPrice(300);
    Hold(kWeed, 6, 50);
    // Types the keys into the dialog as it opens, offering 6, and presses Return.
    auto typeOverTheOffer = [](vt::AppWindow& dialog, SelectAllNumbers* field, const char* keys) {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_EQ(field->Text(), "6");
        // No selectAll here: the keys rely on the selection the field opens with.
        QTest::keyClicks(field, keys);
        QTest::keyClick(field, Qt::Key_Return);
    };
    Run<Buy>(kCocaine, [&](Buy& d) { typeOverTheOffer(d, d.howmuch, "3"); });
    EXPECT_EQ(LastTransaction(), "Buy;Cocaine;3;300");
    Run<Sell>(kWeed, [&](Sell& d) { typeOverTheOffer(d, d.howmuch, "2"); });
    // Weed keeps the default price of 100 from SetUp, so the sale is logged at 100.
    EXPECT_EQ(LastTransaction(), "Sell;Weed;2;100");
}

TEST_F(BuySellTest, BuyingBillionsNeitherOverflowsNorRounds) {
    // 5e9+1 at price 2 gives a limit of 2500000000 units and leaves exactly 1 in cash.
    Globals::cash = 5e9 + 1;
    drug(kCocaine).SetPrice(2);
    game_->coatmax = 10000000000;
    Run<Buy>(kCocaine, [](Buy& d) { d.PushButton2->click(); });
    EXPECT_DOUBLE_EQ(Globals::cash, 1);
    EXPECT_EQ(drug(kCocaine).GetQuantity(), 2500000000);
    EXPECT_EQ(game_->coat, 2500000000);
    EXPECT_EQ(Globals::stats[1], 5000000000);
    EXPECT_EQ(LastTransaction(), "Buy;Cocaine;2500000000;2");
    EXPECT_EQ(text(game_->coatbox), "Coat: 2500000000/10000000000");
}

TEST_F(BuySellTest, BuyingNothingStillCountsAsADeal) {
    drug(kCocaine).SetPrice(300);
    Run<Buy>(kCocaine, [](Buy& d) {
        // An empty field trades 0 units, yet the trade is still logged, sets the bought price and
        // lists the drug.
        d.howmuch->clear();
        d.PushButton2->click();
    });
    EXPECT_DOUBLE_EQ(Globals::cash, 2000);
    EXPECT_EQ(game_->coat, 0);
    EXPECT_EQ(drug(kCocaine).GetBoughtPrice(), 300);
    EXPECT_EQ(LastTransaction(), "Buy;Cocaine;0;300");
    EXPECT_EQ(Globals::drugsdealt, "Cocaine");
}

TEST_F(BuySellTest, EachBoughtDrugIsListedOnceByItsWholeName) {
    struct Case {
        std::string before;
        std::string name;
        std::string after;
    };
    // drugsdealt is a comma-separated list matched by whole name: "Meth" is not found in "Crystal
    // Meth", nor "Acid" in "Acidic". A name already listed is not added again.
    const std::vector<Case> cases = {
        {"", "Acid", "Acid"},
        {"Acid", "Weed", "Acid,Weed"},
        {"Acid,Weed", "Acid", "Acid,Weed"},
        {"Acid,Weed", "Weed", "Acid,Weed"},
        {"Crystal Meth", "Meth", "Crystal Meth,Meth"},
        {"Acidic", "Acid", "Acidic,Acid"},
        {"Crack,Crystal Meth", "Crystal", "Crack,Crystal Meth,Crystal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + " + " + c.name);
        // Drug 0 is replaced by a new drug with the case's name, so each case buys under that
        // name.
        Globals::currentDrugs[0] = std::make_shared<Drug>(c.name);
        drug(0).SetPrice(10);
        Globals::drugsdealt = c.before;
        Run<Buy>(0, [](Buy& d) {
            type(d.howmuch, "1");
            d.PushButton2->click();
        });
        EXPECT_EQ(Globals::drugsdealt, c.after);
    }
}

TEST_F(BuySellTest, SellingEverythingForgetsTheBoughtPrice) {
    drug(kCocaine).SetPrice(500);
    Hold(kCocaine, 12, 200);
    Globals::drugsdealt = "Acid";
    Run<Sell>(kCocaine, [](Sell& d) { d.PushButton2->click(); });
    // Selling all 12 at 500 adds 6000 to the 2000 and resets the bought price to 0. drugsdealt is
    // left as it was.
    EXPECT_DOUBLE_EQ(Globals::cash, 8000);
    EXPECT_EQ(drug(kCocaine).GetQuantity(), 0);
    EXPECT_EQ(drug(kCocaine).GetBoughtPrice(), 0);
    EXPECT_EQ(game_->coat, 0);
    EXPECT_EQ(text(game_->cashbox), "Cash: $8,000");
    EXPECT_EQ(text(game_->coatbox), "Coat: 0/100");
    EXPECT_EQ(LastTransaction(), "Sell;Cocaine;12;500");
    EXPECT_EQ(Globals::stats[1], 0);
    EXPECT_EQ(Globals::drugsdealt, "Acid");
}

TEST_F(BuySellTest, SellingPartKeepsTheBoughtPrice) {
    drug(kCocaine).SetPrice(500);
    Hold(kCocaine, 12, 200);
    Run<Sell>(kCocaine, [](Sell& d) {
        type(d.howmuch, "5");
        d.PushButton2->click();
    });
    // Selling 5 of 12 at 500 gives 2000+2500=4500, leaves 7 units and keeps the bought price of
    // 200.
    EXPECT_DOUBLE_EQ(Globals::cash, 4500);
    EXPECT_EQ(drug(kCocaine).GetQuantity(), 7);
    EXPECT_EQ(drug(kCocaine).GetBoughtPrice(), 200);
    EXPECT_EQ(game_->coat, 7);
    EXPECT_EQ(LastTransaction(), "Sell;Cocaine;5;500");
}

TEST_F(BuySellTest, SellingBillionsNeitherOverflowsNorRounds) {
    drug(kCocaine).SetPrice(90000);
    game_->coatmax = 4000000000;
    Hold(kCocaine, 3000000000, 80000);
    Run<Sell>(kCocaine, [](Sell& d) {
        // 3000000000 × 90000 = 270,000,000,000,000, and the cash after the sale adds the starting
        // 2000.
        EXPECT_EQ(text(d.totalsale), "Total sale: $270,000,000,000,000");
        d.PushButton2->click();
    });
    EXPECT_DOUBLE_EQ(Globals::cash, 270000000002000.0);
    EXPECT_EQ(LastTransaction(), "Sell;Cocaine;3000000000;90000");
}

TEST_F(BuySellTest, SellingMoreThanHeldIsRefusedAndTheDialogStays) {
    drug(kCocaine).SetPrice(500);
    Hold(kCocaine, 12, 200);
    Run<Sell>(kCocaine, [&](Sell& d) {
        {
            // The field's own correction never lets this through; the button checks again.
            const QSignalBlocker bypassCorrection(d.howmuch);
            d.howmuch->setText("13");
        }
        d.PushButton2->click();
        // The refusal shows one Urgent Message and leaves the dialog, field, cash, holding and log
        // as they were.
        ASSERT_EQ(UrgentMessages().size(), 1u);
        EXPECT_TRUE(UrgentMessages()[0].explanation.contains("You don't have that much to sell."));
        EXPECT_FALSE(d.isClosing());
        EXPECT_EQ(d.howmuch->Text(), "13");
        EXPECT_DOUBLE_EQ(Globals::cash, 2000);
        EXPECT_EQ(drug(kCocaine).GetQuantity(), 12);
        EXPECT_TRUE(Globals::transactions.empty());
        // A valid amount in the same dialog then sells: 2 × 500 added to 2000 gives 3000.
        type(d.howmuch, "2");
        d.PushButton2->click();
    });
    EXPECT_DOUBLE_EQ(Globals::cash, 3000);
    EXPECT_EQ(drug(kCocaine).GetQuantity(), 10);
    EXPECT_EQ(Globals::transactions.size(), 1u);
}

TEST_F(BuySellTest, SellingNothingOnlyLogsTheSale) {
    drug(kCocaine).SetPrice(500);
    Hold(kCocaine, 12, 200);
    Run<Sell>(kCocaine, [](Sell& d) {
        // Selling 0 only adds a log entry. Cash, holding and bought price stay the same.
        type(d.howmuch, "0");
        d.PushButton2->click();
    });
    EXPECT_DOUBLE_EQ(Globals::cash, 2000);
    EXPECT_EQ(drug(kCocaine).GetQuantity(), 12);
    EXPECT_EQ(drug(kCocaine).GetBoughtPrice(), 200);
    EXPECT_EQ(LastTransaction(), "Sell;Cocaine;0;500");
}

TEST_F(BuySellTest, CancellingChangesNothing) {
    drug(kCocaine).SetPrice(500);
    Hold(kCocaine, 12, 200);
    // Both the cancel button and Escape must close the dialog without a trade.
    const std::vector<std::function<void(QuantityDialog&)>> ways = {
        [](QuantityDialog& d) { d.PushButton1->click(); },
        [](QuantityDialog& d) {
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            QTest::keyClick(d.howmuch, Qt::Key_Escape);
        },
    };
    for (const auto& cancel : ways) {
        Run<Buy>(kCocaine, [&](Buy& d) {
            type(d.howmuch, "2");
            cancel(d);
            EXPECT_TRUE(d.isClosing());
        });
        Run<Sell>(kCocaine, [&](Sell& d) {
            type(d.howmuch, "2");
            cancel(d);
            EXPECT_TRUE(d.isClosing());
        });
    }
    // Close stands for the close box, which only Sell has.
    Run<Sell>(kCocaine, [](Sell& d) { d.Close(); });  // the close box
    // After every way of cancelling, all the game state is as it was set up.
    EXPECT_DOUBLE_EQ(Globals::cash, 2000);
    EXPECT_EQ(drug(kCocaine).GetQuantity(), 12);
    EXPECT_EQ(drug(kCocaine).GetBoughtPrice(), 200);
    EXPECT_EQ(game_->coat, 12);
    EXPECT_TRUE(Globals::transactions.empty());
    EXPECT_TRUE(Globals::drugsdealt.empty());
    EXPECT_EQ(Globals::stats[1], 0);
}

}  // namespace
