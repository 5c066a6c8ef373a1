/*
 * Tests the game window as it stands before a game is set up, then the parts that work on it
 * alone. The checks cover the place, tab and text of every control from one table, the tabs and
 * what lies on top of what, and the display codes of updt for money, health, coat, hospital price
 * and tickets. They also cover the clock, the menu items, and closing with the save question. Each
 * test gets a new Dealing registered as Maintenance::vt, with globals and preferences reset.
 * ClosingTheGame adds a title and an askSave preference. It drives the question through the
 * responder's queued answers, then pumps events so deferred deletions show.
 */
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <set>

#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "game/SavedGames.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "game/DealingTestAccess.h"
#include "lifecycle/NewGame.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "support/ShownMoney.h"
#include "support/TestEnv.h"

namespace {

class DealingWindow : public GameTest {
protected:
    // Every global the tests read is reset here, so no value is carried over from an earlier test
    // or case.
    void SetUp() override {
        GameTest::SetUp();
        Preferences::Reset();
        Globals::cash = 0;
        Globals::bank = 0;
        Globals::loan = 0;
        Globals::stats = {};
        Globals::umbrellas.clear();
        Globals::dontAskSave = false;
        Maintenance::transopen = false;
        // Starts with no new-game window, so the close tests can tell whether closing opened one.
        Maintenance::loc = nullptr;
        game_ = new Dealing();
        // The close tests read the current game back from Maintenance::vt.
        Maintenance::vt = game_;
    }

    // Maps the control's origin into content() coordinates. This lets controls on tab pages
    // compare against the same window coordinates as controls on the window.
    QRect placeOf(QWidget* w) const { return QRect(w->mapTo(game_->content(), QPoint(0, 0)), w->size()); }

    // The tab whose layer holds the control, -1 for the window itself.
    int tabOf(QWidget* w) const {
        // isAncestorOf also finds controls nested deeper inside a page. A control on none of the
        // four pages counts as on the window.
        for (int i = 0; i < 4; ++i) {
            if (game_->tabPages[i]->isAncestorOf(w)) return i;
        }
        return -1;
    }

    // Buttons of every kind, checkboxes included, give their own text, and group boxes give their
    // title. Any other widget gives an empty string, so a table text of "" checks for a button or
    // label without text.
    static QString textOf(QWidget* w) {
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
        return QString();
    }

    // Every text the status display can show, to see what an update left alone.
    QStringList statusTexts() const {
        // A snapshot of every status label and both bar values, compared before and after an
        // update that should change nothing.
        QStringList out;
        for (QLabel* l : {game_->cashbox, game_->loanbox, game_->bankbox, game_->healthbox, game_->coatbox,
                          game_->hospcost, game_->ticketbox}) {
            out << l->text();
        }
        out << QString::number(game_->healthbar->value()) << QString::number(game_->coatbar->value());
        return out;
    }

    // Each area goes to the globals and to the area list at the same index, so a row number picks
    // the matching area and ticket price.
    void addAreas(const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i) {
            Globals::umbrellas.push_back(std::make_shared<Area>(names[i], static_cast<int>(i)));
            game_->apumbrella->AddRow(names[i]);
        }
    }

    QPointer<Dealing> game_;
};

// One row of the layout table: where a control must sit in window coordinates, on which tab, and
// with which text.
struct Placement {
    const char* name;
    QWidget* (*control)(Dealing&);
    int left, top, width, height;
    int tab;  // -1: on the window itself
    const char* text;  // nullptr: no text to check
};

// Expands to the member's name as a string and a lambda without captures. Such a lambda converts
// to the plain function pointer that Placement stores.
#define CONTROL(name) #name, [](Dealing& d) -> QWidget* { return d.name; }

// clang-format off
const Placement kControls[] = {
    {CONTROL(location), 20, 14, 227, 20, -1, "Brooklyn, New York"},
    {CONTROL(cashbox), 32, 38, 210, 20, -1, "Cash: $999,900,000,000"},
    {CONTROL(loanbox), 32, 60, 210, 20, -1, "Loan: $5,500"},
    {CONTROL(chemCheck), 255, 33, 19, 20, -1, ""},
    {CONTROL(chemCanvas), 276, 28, 16, 30, -1, nullptr},
    {CONTROL(lawCheck), 255, 63, 19, 20, -1, ""},
    {CONTROL(lawCanvas), 276, 61, 16, 24, -1, nullptr},
    {CONTROL(daysleft), 20, 92, 94, 20, -1, "Days left: 120"},
    {CONTROL(elapsed), 153, 92, 139, 20, -1, "Time elapsed: 00:00"},
    {CONTROL(dayprog), 20, 115, 272, 17, -1, nullptr},
    {CONTROL(StaticText18), 20, 125, 20, 20, -1, "0"},
    {CONTROL(midday), 154, 125, 20, 20, -1, "15"},
    {CONTROL(endday), 281, 125, 16, 20, -1, "30"},
    {CONTROL(DrugsBox), 20, 148, 272, 211, -1, nullptr},
    {CONTROL(Canvas4), 20, 148, 272, 17, -1, nullptr},
    {CONTROL(BuyButton), 20, 370, 70, 20, -1, "Buy"},
    {CONTROL(DumpStashButton), 105, 370, 103, 20, -1, "Dump Stash"},
    {CONTROL(SellButton), 222, 370, 70, 20, -1, "Sell"},
    {CONTROL(GroupBox2), 20, 402, 341, 156, -1, "Statistics"},
    {CONTROL(coatbox), 32, 427, 197, 20, -1, "Coat: 0/100"},
    {CONTROL(coatbar), 32, 450, 318, 12, -1, nullptr},
    {CONTROL(healthbox), 32, 473, 197, 20, -1, "Health: 100% (100/100)"},
    {CONTROL(healthbar), 32, 496, 318, 12, -1, nullptr},
    {CONTROL(PriceChartBevel), 32, 523, 95, 22, -1, "Price Chart"},
    {CONTROL(PriceHistoryBevel), 139, 523, 103, 22, -1, "Price History"},
    {CONTROL(TransactionsBevel), 254, 523, 96, 22, -1, "Transactions"},
    {CONTROL(GroupBox1), 438, 402, 240, 156, -1, "Destination"},
    {CONTROL(areas), 451, 428, 214, 83, -1, nullptr},
    {CONTROL(BoostCarButton), 451, 523, 103, 20, -1, "Boost Car"},
    {CONTROL(GoBtn), 562, 523, 103, 20, -1, "Go There"},
    {CONTROL(TabPanel1), 304, 14, 374, 376, -1, nullptr},
    {CONTROL(StaticText1), 316, 52, 100, 20, 0, "Bank"},
    {CONTROL(bankbox), 328, 76, 219, 20, 0, "Balance: $999,999,999,999,999"},
    {CONTROL(Canvas2), 558, 52, 108, 166, 0, nullptr},
    {CONTROL(StaticText11), 328, 101, 57, 20, 0, "Amount:"},
    {CONTROL(amt), 389, 100, 136, 22, 0, nullptr},
    {CONTROL(LittleArrows1), 534, 100, 13, 23, 0, nullptr},
    {CONTROL(DepositButton), 328, 133, 88, 20, 0, "Deposit"},
    {CONTROL(Separator1), 436, 133, 5, 46, 0, nullptr},
    {CONTROL(WithdrawButton), 458, 133, 89, 20, 0, "Withdraw"},
    {CONTROL(allcheck), 328, 165, 85, 20, 0, "All"},
    {CONTROL(totalfunds), 458, 165, 80, 20, 0, "All funds"},
    {CONTROL(Separator2), 336, 190, 5, 17, 0, nullptr},
    {CONTROL(exceptcheck), 350, 196, 73, 20, 0, "Except:"},
    {CONTROL(Separator3), 339, 204, 6, 4, 0, nullptr},
    {CONTROL(allbut), 424, 196, 97, 22, 0, nullptr},
    {CONTROL(StaticText2), 316, 242, 100, 20, 0, "Loan Shark"},
    {CONTROL(loanmsg), 328, 266, 218, 34, 0, "Well, well, well, come to pay me back buddy boy?"},
    {CONTROL(Canvas8), 558, 242, 108, 125, 0, nullptr},
    {CONTROL(StaticText19), 328, 312, 57, 20, 0, "Amount:"},
    {CONTROL(loanAmount), 389, 312, 136, 21, 0, nullptr},
    {CONTROL(LittleArrows11), 534, 312, 13, 23, 0, nullptr},
    {CONTROL(repayButton), 328, 347, 89, 20, 0, "Repay"},
    {CONTROL(borrowButton), 459, 347, 88, 20, 0, "Borrow"},
    {CONTROL(StaticText12), 316, 56, 350, 47, 1,
     "Staying at the hospital for a day will get you 10 health points. Staying until you are healed will cause you "
     "to lose one day for every 10 health points restored."},
    {CONTROL(hospcost), 399, 115, 184, 20, 1, "Cost per day: $1000"},
    {CONTROL(PushButton5), 356, 147, 129, 20, 1, "Stay One Day"},
    {CONTROL(PushButton6), 497, 147, 129, 20, 1, "Stay Until Healed"},
    {CONTROL(Canvas3), 379, 186, 231, 187, 1, nullptr},
    {CONTROL(StaticText16), 355, 52, 118, 20, 2, "Current Handgun:"},
    {CONTROL(StaticText17), 530, 52, 87, 20, 2, "Current Rifle:"},
    {CONTROL(pistolIcon), 378, 77, 70, 50, 2, nullptr},
    {CONTROL(rifleIcon), 532, 76, 80, 50, 2, nullptr},
    {CONTROL(CurrentPistol), 342, 130, 144, 20, 2, "None"},
    {CONTROL(CurrentRifle), 501, 130, 144, 20, 2, "None"},
    {CONTROL(StaticText5), 316, 157, 105, 20, 2, "Gun Shop"},
    {CONTROL(pistolButton), 328, 189, 80, 22, 2, "Handguns"},
    {CONTROL(rifleButton), 407, 189, 53, 22, 2, "Rifles"},
    {CONTROL(gunlist), 328, 223, 213, 20, 2, nullptr},
    {CONTROL(gunarrows), 553, 223, 13, 23, 2, nullptr},
    {CONTROL(preview), 328, 258, 150, 90, 2, nullptr},
    {CONTROL(dmgtext), 490, 258, 146, 20, 2, "Damage:"},
    {CONTROL(acrctext), 490, 282, 146, 20, 2, "Accuracy:"},
    {CONTROL(pricetext), 490, 306, 146, 20, 2, "Price:"},
    {CONTROL(weaponBuy), 567, 328, 87, 20, 2, "Buy"},
    {CONTROL(Canvas7), 316, 56, 141, 80, 3, nullptr},
    {CONTROL(Canvas6), 479, 80, 45, 33, 3, nullptr},
    {CONTROL(appreview), 545, 56, 120, 80, 3, nullptr},
    {CONTROL(StaticText4), 545, 56, 120, 80, 3, "\nSelect\nDestination\nBelow"},
    {CONTROL(apumbrella), 316, 149, 169, 91, 3, nullptr},
    {CONTROL(apcity), 484, 149, 181, 91, 3, nullptr},
    {CONTROL(ticketbox), 317, 252, 267, 20, 3, ""},
    {CONTROL(FlyButton), 596, 252, 69, 20, 3, "Fly!"},
};
// clang-format on
#undef CONTROL

TEST_F(DealingWindow, EveryControlSitsAtItsPlaceOnItsTabWithItsText) {
    // The clock is not in the table but must exist; the scan below allows it as the one extra
    // child.
    ASSERT_NE(game_->Timer1, nullptr);
    std::set<QWidget*> listed;
    for (const Placement& p : kControls) {
        SCOPED_TRACE(p.name);
        QWidget* w = p.control(*game_);
        ASSERT_NE(w, nullptr);
        // A control listed twice would hide a missing one, so each must be new to the set.
        EXPECT_TRUE(listed.insert(w).second) << "listed twice";
        EXPECT_EQ(placeOf(w), QRect(p.left, p.top, p.width, p.height));
        EXPECT_EQ(tabOf(w), p.tab);
        if (p.text) {
            EXPECT_EQ(textOf(w), QString::fromUtf8(p.text));
        }
    }

    // The window holds those controls and no others: besides the clock, every widget placed on the
    // window or on a tab's layer is one of them (the market list's heading canvas lies on the list).
    std::vector<QWidget*> placed;
    // Only direct children of the window and of each tab page are gathered. The pages themselves
    // are skipped because they are layers, not controls.
    for (QWidget* layer : {game_->content(), game_->tabPages[0], game_->tabPages[1], game_->tabPages[2],
                           game_->tabPages[3]}) {
        for (QWidget* w : layer->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (std::find(game_->tabPages.begin(), game_->tabPages.end(), w) == game_->tabPages.end()) placed.push_back(w);
        }
    }
    // Guards against a scan that finds nothing and so passes trivially.
    EXPECT_FALSE(placed.empty());
    for (QWidget* w : placed) {
        EXPECT_TRUE(listed.count(w)) << "not listed: " << w->metaObject()->className() << " \"" << vt::S(textOf(w)) << "\"";
    }
}

TEST_F(DealingWindow, OpensAsTheGameScreenBeforeAnyGameIsSetUp) {
    // 698 by 578 is the size of the content area, which the table's coordinates are measured
    // against.
    EXPECT_EQ(game_->content()->size(), QSize(698, 578));
    EXPECT_EQ(game_->Title(), "Dealing");
    EXPECT_TRUE(game_->isVisible());
    EXPECT_TRUE(game_->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(game_->windowFlags() & Qt::WindowMaximizeButtonHint);

    // Hired help is hidden but ready: showing it is all an offer has to do.
    for (QCheckBox* box : {game_->chemCheck, game_->lawCheck}) {
        // isVisibleTo(content) checks the control's own hidden state, whatever the state of the
        // window around it.
        EXPECT_FALSE(box->isVisibleTo(game_->content()));
        EXPECT_TRUE(box->isChecked());
    }
    EXPECT_FALSE(game_->chemCanvas->isVisibleTo(game_->content()));
    EXPECT_FALSE(game_->lawCanvas->isVisibleTo(game_->content()));

    // The list names its element type because the controls have different pointer types and a
    // braced list cannot deduce one.
    for (QWidget* off : std::initializer_list<QWidget*>{game_->GoBtn, game_->exceptcheck, game_->gunarrows,
                                                       game_->weaponBuy, game_->FlyButton}) {
        EXPECT_FALSE(off->isEnabled()) << off->metaObject()->className();
    }
    // Go There is the default button even while it is disabled.
    EXPECT_TRUE(game_->GoBtn->isDefault());
    EXPECT_TRUE(game_->BoostCarButton->isEnabled());
    EXPECT_TRUE(game_->DumpStashButton->isEnabled());
    for (QPushButton* toggle : {game_->PriceChartBevel, game_->PriceHistoryBevel, game_->TransactionsBevel,
                                game_->pistolButton, game_->rifleButton}) {
        EXPECT_TRUE(toggle->isCheckable());
        EXPECT_FALSE(toggle->isChecked());
    }
    EXPECT_FALSE(game_->allcheck->isChecked());
    EXPECT_FALSE(game_->totalfunds->isChecked());
    EXPECT_FALSE(game_->exceptcheck->isChecked());

    // The range of 30 matches the 0, 15 and 30 marks under the bar.
    EXPECT_EQ(game_->dayprog->maximum(), 30);
    EXPECT_EQ(game_->dayprog->value(), 0);
    EXPECT_EQ(game_->coatbar->maximum(), 100);
    EXPECT_EQ(game_->healthbar->maximum(), 100);
    // A repeating one-second timer, running from construction; each tick is a Timer1_Action, which
    // the clock test steps by hand.
    EXPECT_EQ(game_->Timer1->interval(), 1000);
    EXPECT_FALSE(game_->Timer1->isSingleShot());
    EXPECT_TRUE(game_->Timer1->isActive());

    // The only gun entry is the prompt row. The areas list starts with five rows, the first
    // holding the "Place" heading.
    ASSERT_EQ(game_->gunlist->count(), 1);
    EXPECT_EQ(game_->gunlist->currentText(), "Select a weapon...");
    EXPECT_EQ(game_->areas->ListCount(), 5);
    EXPECT_EQ(game_->areas->Cell(0, 0), "Place");
    EXPECT_EQ(game_->areas->ColumnCount(), 1);
    EXPECT_EQ(game_->DrugsBox->ColumnCount(), 4);
    EXPECT_EQ(game_->DrugsBox->ListCount(), 0);
    EXPECT_EQ(game_->apumbrella->ListCount(), 0);
    EXPECT_EQ(game_->apcity->ListCount(), 0);
    EXPECT_EQ(game_->DrugsBox->toolTip(), "This box lists all the drugs available in this city and their prices.");
    EXPECT_EQ(game_->BuyButton->toolTip(), "Buy the selected drug.");
    EXPECT_EQ(game_->SellButton->toolTip(), "Sell the selected drug.");
    EXPECT_EQ(game_->GoBtn->toolTip(), "Go to the selected city.");
    EXPECT_TRUE(game_->location->font().bold());
    EXPECT_TRUE(game_->hospcost->font().bold());
    EXPECT_TRUE(game_->loanmsg->font().italic());
}

// Private members are read through DealingTestAccess. The seconds count is 0 because a new window
// resets it, as a later test shows.
TEST_F(DealingWindow, FreshFieldsHoldTheirBuiltValues) {
    Dealing& d = *game_;
    EXPECT_EQ(d.chemLab, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(DealingTestAccess::arrows(d), (std::array<std::string, 16>{}));
    EXPECT_TRUE(d.priceRecord.empty());
    EXPECT_TRUE(d.divmsgs.empty());
    EXPECT_TRUE(d.multmsgs.empty());
    EXPECT_TRUE(DealingTestAccess::ticketprices(d).empty());
    EXPECT_TRUE(DealingTestAccess::drugArray(d).empty());
    EXPECT_EQ(DealingTestAccess::hospitalCost(d), 0);
    EXPECT_EQ(DealingTestAccess::ticketprice(d), 0);
    EXPECT_EQ(d.airportarea, "");
    EXPECT_EQ(d.health, 0);
    EXPECT_EQ(d.coatmax, 0);
    EXPECT_EQ(d.days, 0);
    EXPECT_FALSE(d.nointerest);
    EXPECT_FALSE(d.policeChase);
    EXPECT_FALSE(d.loanToday);
    EXPECT_EQ(d.currentArea, nullptr);
    EXPECT_EQ(Globals::secondsElapsed, 0);
}

TEST_F(DealingWindow, TabsShowOnlyTheirOwnControls) {
    QTabWidget* tabs = game_->TabPanel1;
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Finances");
    EXPECT_EQ(tabs->tabText(1), "Hospital");
    EXPECT_EQ(tabs->tabText(2), "Gun Shop");
    EXPECT_EQ(tabs->tabText(3), "Airport");
    EXPECT_EQ(tabs->currentIndex(), 0);

    QWidget* byTab[] = {game_->DepositButton, game_->PushButton5, game_->pistolButton, game_->FlyButton};
    // Each tab shows only its own control, while the market list on the window itself stays
    // visible on every tab.
    for (int shown = 0; shown < 4; ++shown) {
        tabs->setCurrentIndex(shown);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(byTab[i]->isVisible(), i == shown) << "tab " << shown << " control " << i;
        EXPECT_TRUE(game_->DrugsBox->isVisible());
    }
}

TEST_F(DealingWindow, ThePlayerClicksTheTabsThemselves) {
    QTabBar* bar = game_->TabPanel1->tabBar();
    const QPoint onGunShop = bar->mapTo(game_->content(), bar->tabRect(2).center());
    // childAt returns the topmost widget. If anything lay over the tab bar, the real click below
    // would land on it instead.
    EXPECT_EQ(game_->content()->childAt(onGunShop), bar) << "nothing may lie over the tab bar";
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
    EXPECT_EQ(game_->TabPanel1->currentIndex(), 2);
    EXPECT_TRUE(game_->weaponBuy->isVisible());
    EXPECT_FALSE(game_->DepositButton->isVisible());
}

TEST_F(DealingWindow, LaterControlsLieOverEarlierOnes) {
    // The heading strip takes presses meant for the list's heading; the prompt covers the preview.
    EXPECT_EQ(game_->content()->childAt(100, 152), game_->Canvas4);
    // Widgets on a hidden page are not found by childAt, so the Airport tab must be current first.
    // The prompt and the preview share the rectangle 545,56 120×80.
    game_->TabPanel1->setCurrentIndex(3);
    EXPECT_EQ(game_->content()->childAt(600, 90), game_->StaticText4);
}

TEST_F(DealingWindow, ClickOnTheMarketHeadingIsSwallowed) {
    // Both handlers must report the press or sort as handled, so the list never acts on it.
    EXPECT_TRUE(game_->Canvas4_MouseDown(5, 5));
    EXPECT_TRUE(game_->DrugsBox_SortColumn(2));
}

// Code 1 shows cash, 2 the loan and 3 the balance. Amounts past 32 bits show in full; 4294967296
// is one past the largest unsigned 32-bit value. A fraction is not shown: 1234.4 shows as $1,234.
TEST_F(DealingWindow, MoneyCodesShowTheAmountsInFull) {
    struct MoneyCase {
        int code;
        double* value;
        double amount;
        QLabel* Dealing::*box;
        const char* text;
    };
    const MoneyCase cases[] = {
        {1, &Globals::cash, 2500, &Dealing::cashbox, "Cash: $2,500"},
        {1, &Globals::cash, 0, &Dealing::cashbox, "Cash: $0"},
        {1, &Globals::cash, 12345678901.0, &Dealing::cashbox, "Cash: $12,345,678,901"},
        {1, &Globals::cash, 987654321098765.0, &Dealing::cashbox, "Cash: $987,654,321,098,765"},
        {2, &Globals::loan, 5500, &Dealing::loanbox, "Loan: $5,500"},
        {2, &Globals::loan, 3000000000.0, &Dealing::loanbox, "Loan: $3,000,000,000"},
        {3, &Globals::bank, 1234.4, &Dealing::bankbox, "Balance: $1,234"},
        {3, &Globals::bank, 4294967296.0, &Dealing::bankbox, "Balance: $4,294,967,296"},
    };
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(c.text);
        *c.value = c.amount;
        game_->updt(c.code);
        // QPointer has no ->* operator, so the raw pointer from data() is needed to apply the
        // member pointer.
        EXPECT_EQ((game_.data()->*c.box)->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(DealingWindow, NegativeMoneyShowsItsMinusSignBeforeTheDollar) {
    struct Box {
        int code;
        double* value;
        QLabel* Dealing::*box;
        const char* caption;
    };
    const Box boxes[] = {
        {1, &Globals::cash, &Dealing::cashbox, "Cash: "},
        {2, &Globals::loan, &Dealing::loanbox, "Loan: "},
        {3, &Globals::bank, &Dealing::bankbox, "Balance: "},
    };
    for (const Box& b : boxes) {
        // The same amount and text pairs from ShownMoneyCases are checked under each of the three
        // captions.
        for (const ShownMoney& c : ShownMoneyCases()) {
            SCOPED_TRACE(std::string(b.caption) + c.shown);
            *b.value = c.amount;
            game_->updt(b.code);
            EXPECT_EQ(vt::S((game_.data()->*b.box)->text()), std::string(b.caption) + c.shown);
        }
    }
}

TEST_F(DealingWindow, HealthShowsTheWholePercentAndFillsTheBar) {
    struct Case {
        int health, healthmax;
        const char* text;
        int bar;
    };
    // The percent is the floor of health over maximum: 70/150 is 46.7 and shows 46, and −7/150 is
    // −4.7 and shows −5. The bar's maximum follows healthmax, and a negative health puts the bar
    // at 0.
    const Case cases[] = {
        {70, 150, "Health: 46% (70/150)", 70},
        {150, 150, "Health: 100% (150/150)", 150},
        {29, 100, "Health: 29% (29/100)", 29},
        {10, 100, "Health: 10% (10/100)", 10},
        {-7, 150, "Health: -5% (-7/150)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        game_->health = c.health;
        game_->healthmax = c.healthmax;
        game_->updt(4);
        EXPECT_EQ(game_->healthbox->text(), c.text);
        EXPECT_EQ(game_->healthbar->maximum(), c.healthmax);
        EXPECT_EQ(game_->healthbar->value(), c.bar);
    }
}

TEST_F(DealingWindow, HealthWithoutAMaximumShowsNoPercentInsteadOfDividingByZero) {
    game_->health = 0;
    game_->healthmax = 0;
    game_->updt(4);
    // With a maximum of 0 the text still reads 0% and 0/0.
    EXPECT_EQ(game_->healthbox->text(), "Health: 0% (0/0)");
    EXPECT_EQ(game_->healthbar->value(), 0);
    EXPECT_GT(game_->healthbar->maximum(), 0) << "an empty range would show a busy bar";
}

TEST_F(DealingWindow, CoatShowsLoadAndCapacityEvenBeyondThirtyTwoBits) {
    game_->coat = 35;
    game_->coatmax = 125;
    // Code 5 shows the coat's load and capacity.
    game_->updt(5);
    EXPECT_EQ(game_->coatbox->text(), "Coat: 35/125");
    EXPECT_EQ(game_->coatbar->value(), 35);
    EXPECT_EQ(game_->coatbar->maximum(), 125);

    game_->coat = 3000000000LL;
    game_->coatmax = 6000000000LL;
    game_->updt(5);
    EXPECT_EQ(game_->coatbox->text(), "Coat: 3000000000/6000000000");
    // Values past the int range of a progress bar cannot be set as they are, so only the
    // proportion is checked: half full, within one part in a million.
    EXPECT_NEAR(double(game_->coatbar->value()) / game_->coatbar->maximum(), 0.5, 1e-6);
}

// The built text "Cost per day: $1000" has no separator; only code 6 applies the money pattern.
TEST_F(DealingWindow, HospitalPriceUsesTheMoneyPattern) {
    DealingTestAccess::hospitalCost(*game_) = 1234;
    game_->updt(6);
    EXPECT_EQ(game_->hospcost->text(), "Cost per day: $1,234");
}

TEST_F(DealingWindow, UnknownCodesAndAClosedRecordChangeNothing) {
    Globals::cash = 777;
    game_->health = 5;
    game_->healthmax = 9;
    const QStringList before = statusTexts();
    // Codes outside those the window knows, such as 0, 9, −1 and 100, leave every status text and
    // bar alone.
    for (int code : {0, 9, -1, 100}) {
        game_->updt(code);
        EXPECT_EQ(statusTexts(), before) << code;
    }
    // Code 7 does nothing while the transactions record is closed.
    Maintenance::transopen = false;
    game_->updt(7);
    EXPECT_EQ(statusTexts(), before);
}

TEST_F(DealingWindow, TicketCodeTakesTheSelectedAreasPrice) {
    addAreas({"Harbour Side", "Old Town", "Riverbend"});
    DealingTestAccess::ticketprices(*game_) = {900, 1234, 1650};

    // With no area selected, code 8 clears the box, the chosen area and the ticket price to empty
    // and 0.
    game_->updt(8);
    EXPECT_EQ(game_->ticketbox->text(), "");
    EXPECT_EQ(game_->airportarea, "");
    EXPECT_EQ(DealingTestAccess::ticketprice(*game_), 0);

    // Row 1 takes the price at index 1, and the area's name goes into both the box text and
    // airportarea.
    game_->apumbrella->SetListIndex(1);
    game_->updt(8);
    EXPECT_EQ(game_->ticketbox->text(), "Ticket to Old Town: $1,234");
    EXPECT_EQ(game_->airportarea, "Old Town");
    EXPECT_EQ(DealingTestAccess::ticketprice(*game_), 1234);

    // Before the day's draw the box shows what the previous day's prices said.
    DealingTestAccess::ticketprices(*game_) = {700, 800, 900};
    // The price is read from the list at the time of the call, so replacing the list changes what
    // the next update shows.
    game_->updt(8);
    EXPECT_EQ(game_->ticketbox->text(), "Ticket to Old Town: $800");
}

TEST_F(DealingWindow, TicketCodeWithoutPricesForTheSelectedAreaLeavesTheBoxAlone) {
    addAreas({"Harbour Side", "Old Town"});
    // There is one price for two areas, so row 1 has no price. The box keeps its empty text and
    // the ticket price stays 0.
    DealingTestAccess::ticketprices(*game_) = {900};
    game_->apumbrella->SetListIndex(1);
    game_->updt(8);
    EXPECT_EQ(game_->ticketbox->text(), "");
    EXPECT_EQ(DealingTestAccess::ticketprice(*game_), 0);
}

TEST_F(DealingWindow, ClockCountsMinutesAndSeconds) {
    struct Case {
        int after;
        const char* text;
    };
    // Minutes are not wrapped into hours and may grow past two digits: 3600 seconds shows 60:00
    // and 6000 shows 100:00.
    const Case cases[] = {{1, "Time elapsed: 00:01"},   {59, "Time elapsed: 00:59"},   {60, "Time elapsed: 01:00"},
                          {75, "Time elapsed: 01:15"},  {3600, "Time elapsed: 60:00"}, {6000, "Time elapsed: 100:00"}};
    for (const Case& c : cases) {
        // Starting one second short, a single tick must land exactly on the value under test.
        Globals::secondsElapsed = c.after - 1;
        game_->Timer1_Action();
        EXPECT_EQ(Globals::secondsElapsed, c.after);
        EXPECT_EQ(game_->elapsed->text(), c.text);
    }
}

TEST_F(DealingWindow, ANewWindowStartsTheClockAgain) {
    Globals::secondsElapsed = 500;
    // Constructing any game window resets the shared seconds count to 0.
    auto* second = new Dealing();
    EXPECT_EQ(Globals::secondsElapsed, 0);
    second->deleteLater();
}

TEST_F(DealingWindow, EnablesCloseSaveAndSaveAsWhileInFront) {
    // The items are disabled first so that the call, not an earlier state, is seen to enable them.
    for (const char* item : {"FileClose", "FileSaveGame", "FileSaveAs"}) Menu::Item(item)->setEnabled(false);
    game_->Event_EnableMenuItems();
    for (const char* item : {"FileClose", "FileSaveGame", "FileSaveAs"}) {
        EXPECT_TRUE(Menu::Item(item)->isEnabled()) << item;
    }
}

class ClosingTheGame : public DealingWindow {
protected:
    void SetUp() override {
        DealingWindow::SetUp();
        // askSave on makes Close ask its question unless a test turns it off.
        Preferences::SavePref("askSave", true);
        game_->SetTitle("Dock Street, Harbour Side");
    }

    std::vector<Shown> questions() const { return responder_->OfKind(Shown::Question); }

    // Some other window of the game, to see whether closing reaches it.
    QPointer<vt::AppWindow> openSideWindow() {
        // A plain 100×100 floating window, used to see whether closing the game also closes the
        // other windows.
        auto* w = new vt::AppWindow(vt::AppWindow::Kind::Floating, 100, 100);
        w->show();
        return w;
    }
};

TEST_F(ClosingTheGame, AsksWhetherToSave) {
    // In these tests answer 2 is Cancel, 3 is Don't Save, 1 is Save, and 0 a dismissed question.
    responder_->answers = {2};
    game_->Close();
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(questions()[0].message, "Do you want to save the current game?");
    EXPECT_EQ(questions()[0].explanation,
              "Closing this window now will cause you to lose the game you have in progress.");
}

TEST_F(ClosingTheGame, CancelKeepsEverythingAsItWas) {
    auto side = openSideWindow();
    responder_->answers = {2};
    // Close reports false when cancelled. Pump lets any deferred closing run, to prove nothing
    // happens.
    EXPECT_FALSE(game_->Close());
    Pump();
    ASSERT_TRUE(game_);
    EXPECT_TRUE(game_->isVisible());
    EXPECT_TRUE(side);
    EXPECT_FALSE(Globals::dontAskSave);
    EXPECT_FALSE(Maintenance::loc);
    // The position preference is written only by a close that goes through.
    EXPECT_EQ(Preferences::LoadPref("Dealing Position"), "");
}

TEST_F(ClosingTheGame, EveryOtherAnswerClosesAllAndOpensANewGameWindow) {
    struct Case {
        const char* name;
        bool askSave;
        int answer;
        bool asked;
    };
    const Case cases[] = {
        {"Don't Save", true, 3, true},
        {"dismissed", true, 0, true},
        {"no question wanted", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder_->shown.clear();
        Globals::dontAskSave = false;
        Maintenance::loc = nullptr;
        Preferences::SavePref("askSave", c.askSave);
        // A new window per case, since each case that closes frees the one before.
        QPointer<Dealing> game = new Dealing();
        game->SetTitle("Dock Street, Harbour Side");
        auto side = openSideWindow();
        responder_->answers = {c.answer};

        EXPECT_TRUE(game->Close());
        // Pump runs the deferred deletions before the pointers are checked.
        Pump();

        EXPECT_EQ(questions().size(), c.asked ? 1u : 0u);
        EXPECT_TRUE(responder_->OfKind(Shown::SaveDialog).empty());
        EXPECT_FALSE(game) << "the closed window is freed";
        EXPECT_FALSE(side) << "every other window closes with it";
        EXPECT_TRUE(Globals::dontAskSave);
        ASSERT_TRUE(Maintenance::loc);
        EXPECT_TRUE(Maintenance::loc->isVisible());
        // The new-game window is removed so the next case starts without one.
        Maintenance::loc->deleteLater();
        Pump();
    }
}

TEST_F(ClosingTheGame, SaveClosesOnlyOnceTheGameIsInItsFile) {
    auto area = std::make_shared<Area>("Harbour Side", 0);
    Globals::umbrellas = {area};
    Globals::totaldays = 31;
    Globals::timedGame = false;
    game_->currentArea = area;
    // A started game gives the save something to write. The current game's file name is cleared so
    // that Save asks for a file.
    game_->newGame();
    SavedGames::currentgame.clear();
    // A file where the save's folder should be: nothing can be written below it.
    QFile blocker(TempPath("not a folder"));
    // A plain file standing where a folder should be makes any path below it impossible to write.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = TempPath("evening.vts");
    struct Case {
        const char* name;
        QString chosen;
        bool closes;
    };
    const Case cases[] = {
        {"file dialog cancelled", QString(), false},
        {"the file cannot be written", TempPath("not a folder/evening.vts"), false},
        {"saved", file, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<Dealing> game = Maintenance::vt;
        ASSERT_TRUE(game);
        auto side = openSideWindow();
        const int daysLeft = game->days;
        const double cash = Globals::cash;
        Globals::dontAskSave = false;
        responder_->shown.clear();
        // Answer 1 chooses Save. The queued file name plays the part of the file dialog's result,
        // an empty name meaning the dialog was cancelled.
        responder_->answers = {1};
        responder_->files = {c.chosen};

        EXPECT_EQ(game->Close(), c.closes);
        Pump();

        EXPECT_EQ(responder_->OfKind(Shown::SaveDialog).size(), 1u);
        EXPECT_EQ(bool(game), !c.closes);
        EXPECT_EQ(bool(side), !c.closes) << "nothing else closes while the game stays";
        EXPECT_EQ(bool(Maintenance::loc), c.closes) << "a new-game window only once the game has gone";
        if (!c.closes) {
            EXPECT_TRUE(game->isVisible());
            EXPECT_EQ(game->days, daysLeft);
            EXPECT_EQ(Globals::cash, cash);
            EXPECT_FALSE(Globals::dontAskSave) << "the next close asks again";
            EXPECT_TRUE(SavedGames::currentgame.isEmpty()) << "the game is tied to no file it is not in";
            // The side window left open by a failed save is removed before the next case opens
            // another.
            side->deleteLater();
        }
    }
    // Only the last case writes; its file must exist once the loop is done.
    EXPECT_TRUE(QFile::exists(file));
    Maintenance::loc->deleteLater();
    Pump();
}

TEST_F(ClosingTheGame, TheGameOverPathClosesWithoutQuestionOrNewGameWindow) {
    Globals::dontAskSave = true;
    // With dontAskSave set, closing every window goes the game-over way: no question and no
    // new-game window.
    Globals::CloseAllWindows(nullptr);
    Pump();
    EXPECT_FALSE(game_);
    EXPECT_TRUE(questions().empty());
    EXPECT_FALSE(Maintenance::loc);
}

TEST_F(ClosingTheGame, ClosingAllWindowsFromOutsideAsksOnceAndClosesOnce) {
    int closes = 0;
    // Counts the closed signal, to show that one call through CloseAllWindows closes the game
    // exactly once and asks exactly once.
    QObject::connect(game_, &vt::AppWindow::closed, [&closes] { ++closes; });
    responder_->answers = {3};
    Globals::CloseAllWindows(nullptr);
    Pump();
    EXPECT_EQ(questions().size(), 1u);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(game_);
    EXPECT_TRUE(Maintenance::loc);
}

TEST_F(ClosingTheGame, FileCloseRunsTheSameQuestion) {
    responder_->answers = {2};
    // The game is brought to the front so that the menu's FileClose applies to it.
    game_->activateWindow();
    vt::WindowList::BringToFront(game_);
    // Answer 2 cancels, so the menu choice reports false and the game stays open.
    EXPECT_FALSE(vt::Menus::Choose("FileClose"));
    EXPECT_EQ(questions().size(), 1u);
    EXPECT_TRUE(game_);
}

// The new-game window that follows the game shares its place: it opens where the game stood, not
// where the game was first asked to stand.
TEST_F(ClosingTheGame, StoresItsPositionBeforeTheNewGameWindowTakesIt) {
    // A stale stored position that must be overwritten by where the window stands when it closes.
    Preferences::SavePref("Dealing Position", "40,60");
    game_->MoveTo(210, 130);
    // The window's reported position is compared, not the position asked for in MoveTo.
    const int left = game_->Left(), top = game_->Top();
    responder_->answers = {3};
    game_->Close();
    ASSERT_TRUE(Maintenance::loc);
    EXPECT_EQ(Maintenance::loc->Left(), left);
    EXPECT_EQ(Maintenance::loc->Top(), top);
    EXPECT_EQ(Preferences::LoadPref("Dealing Position"), vt::Str(left) + "," + vt::Str(top));
}

}  // namespace
