// The finances tab: moving money between cash and the bank, and the loan shark.
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "lifecycle/NewGame.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

// Replies the loan shark shows in loanmsg, compared word for word. Each one is the result the
// cases below expect for one outcome of Repay or Borrow. kDesignReply is the text the label holds
// before any button is pressed.
const char* const kNothingOwed = "You don't owe me anything!";
const char* const kNoAmount = "Good job, son. Don't screw with me.";
const char* const kShortOfCash = "You can't pay me what you don't have.";
const char* const kMoreThanOwed = "Sadly, you can't pay me more than you owe.";
const char* const kPaidOff = "Thank you, it has been a true pleasure working with you.";
const char* const kPaidPart = "Alright, but you'd better be back with the rest soon.";
const char* const kSecondLoan = "You've already taken out a loan today, buzz off!";
const char* const kOverLimit = "I'm not gonna let you borrow more than half a mil', okay?";
const char* const kNoLoan = "This game is for mature audiences, so I can call you a dipshit.";
const char* const kGranted = "I'll expect that money back or else I take it back myself.";
const char* const kDesignReply = "Well, well, well, come to pay me back buddy boy?";

// Builds the text a money label should hold: the caption followed by the amount in the same
// grouped dollar pattern. For example, money("Balance: ", 3e12 + 10) gives "Balance:
// $3,000,000,000,010", as the deposit test checks at its end.
QString money(const char* label, double amount) { return vt::Q(label + vt::Format(amount, "\\$###,###")); }

class Bank : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The tests need two areas to exist. Seed 5 fixes the random draws of the game start.
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter"});
        TestGame start;
        start.seed = 5;
        game_ = StartTestGame(start);
        // Drops whatever the start of the game put on screen, so the "nothing shown" checks see
        // only what the test itself caused.
        responder_->shown.clear();
    }

    // Writes the globals directly and leaves the labels as they were. Call showMoney afterwards
    // when a test also compares the labels.
    void setMoney(double cash, double bank, double loan) {
        Globals::cash = cash;
        Globals::bank = bank;
        Globals::loan = loan;
    }

    void expectMoneyShown() {
        EXPECT_EQ(game_->cashbox->text(), money("Cash: ", Globals::cash));
        EXPECT_EQ(game_->bankbox->text(), money("Balance: ", Globals::bank));
        EXPECT_EQ(game_->loanbox->text(), money("Loan: ", Globals::loan));
    }

    // Update codes 1, 2 and 3 refresh the cash, loan and balance labels, in that order. This
    // brings the labels in line with the values setMoney wrote.
    void showMoney() {
        game_->updt(1);
        game_->updt(2);
        game_->updt(3);
    }

    // The loan shark's answer is read only from the label; no dialog is involved.
    QString reply() const { return game_->loanmsg->text(); }

    // QPointer turns null if the window is deleted, so a closed game shows up as a failed check
    // instead of a dangling pointer.
    QPointer<Dealing> game_;
};

// Each case starts with a balance of 10, so bankAfter is 10 plus what was deposited. Traced cases:
// typing 1000 of 2500 cash leaves 1500 and a balance of 1010. Typing more than the cash deposits
// all of it. With All checked, the typed amount is ignored. With All and Except, the kept amount
// stays in cash: 2500 − 1000 deposits 1500. Keeping more than the cash deposits everything, and
// keeping exactly the cash deposits nothing.
TEST_F(Bank, DepositMovesTheTypedAmountAllCashOrAllButTheKeptAmount) {
    struct Case {
        const char* what;
        double cash;
        const char* typed;
        bool all, except;
        const char* kept;
        double cashAfter, bankAfter;
    };
    const Case cases[] = {
        {"empty amount", 2500, "", false, false, "", 2500, 10},
        {"part of the cash", 2500, "1000", false, false, "", 1500, 1010},
        {"more than the cash", 2500, "9999", false, false, "", 0, 2510},
        {"all, whatever is typed", 2500, "100", true, false, "1000", 0, 2510},
        {"all except 1000", 2500, "100", true, true, "1000", 1000, 1510},
        {"all except more than the cash", 2500, "", true, true, "3000", 0, 2510},
        {"all except exactly the cash", 2500, "100", true, true, "2500", 2500, 10},
        {"all except nothing typed", 2500, "", true, true, "", 0, 2510},
        {"except without all is the typed amount", 2500, "200", false, true, "1000", 2300, 210},
        {"beyond any integer", 3e12, "99999999999999999999999", false, false, "", 0, 3e12 + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Money is reset on every pass so no case inherits the result of the one before.
        setMoney(c.cash, 10, 0);
        showMoney();
        game_->amt->SetText(c.typed);
        game_->allbut->SetText(c.kept);
        // The check marks are set in code, so Except can be checked even while it is disabled.
        // That is how the "except without all" case arises, and there only the typed 200 moves.
        game_->allcheck->setChecked(c.all);
        game_->exceptcheck->setChecked(c.except);

        game_->DepositButton->click();

        EXPECT_EQ(Globals::cash, c.cashAfter);
        EXPECT_EQ(Globals::bank, c.bankAfter);
        expectMoneyShown();
    }
    // The last case is left in place: a balance past any 32-bit value must still show every digit
    // and separator.
    EXPECT_EQ(game_->bankbox->text(), "Balance: $3,000,000,000,010");
    // No deposit, not even an empty or oversized one, puts a message on screen.
    EXPECT_TRUE(responder_->shown.empty());
}

// Except is disabled until All is checked. Unchecking All disables Except again but keeps its
// mark. Once All is back, the kept amount applies again: from 2500 cash keeping 1000, 1500 goes to
// the bank.
TEST_F(Bank, ExceptIsOnlyOfferedWithAllAndKeepsItsMarkWhileOff) {
    EXPECT_FALSE(game_->exceptcheck->isEnabled());
    game_->allcheck->click();
    EXPECT_TRUE(game_->exceptcheck->isEnabled());
    game_->exceptcheck->click();
    game_->allcheck->click();
    EXPECT_FALSE(game_->exceptcheck->isEnabled());
    EXPECT_TRUE(game_->exceptcheck->isChecked());

    game_->allcheck->click();
    game_->allbut->SetText("1000");
    setMoney(2500, 0, 0);
    game_->DepositButton->click();
    EXPECT_EQ(Globals::cash, 1000.0) << "the kept amount counts again";
    EXPECT_EQ(Globals::bank, 1500.0);
}

// Cash starts at 500 in every case. A typed amount above the balance is refused with no message
// and no change: 100 of 99 leaves both as they were. All funds ignores the typed text and empties
// the balance. Amounts past 32 bits work when covered (4e9 of 5e9). A number too large for any
// integer is refused like any amount above the balance.
TEST_F(Bank, WithdrawalTakesWhatTheBalanceCoversAndRefusesTheRestSilently) {
    struct Case {
        const char* what;
        double bank;
        const char* typed;
        bool allFunds;
        double cashAfter, bankAfter;
    };
    const Case cases[] = {
        {"100 of 99", 99, "100", false, 500, 99},
        {"50 of 99", 99, "50", false, 550, 49},
        {"all of it typed", 99, "99", false, 599, 0},
        {"empty amount", 99, "", false, 500, 99},
        {"all funds, whatever is typed", 99, "5", true, 599, 0},
        {"all funds past 32 bits", 5e9, "", true, 5e9 + 500, 0},
        {"typed past 32 bits", 5e9, "4000000000", false, 4e9 + 500, 1e9},
        {"beyond any integer", 5e9, "99999999999999999999999", false, 500, 5e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setMoney(500, c.bank, 0);
        game_->amt->SetText(c.typed);
        // Here the fields are filled before the labels are refreshed. The withdrawal reads only
        // the fields and the globals, so this order is harmless.
        game_->totalfunds->setChecked(c.allFunds);
        showMoney();

        game_->WithdrawButton->click();

        EXPECT_EQ(Globals::cash, c.cashAfter);
        EXPECT_EQ(Globals::bank, c.bankAfter);
        expectMoneyShown();
    }
    EXPECT_TRUE(responder_->shown.empty());
}

// Each arrow moves the amount by 100. Down never goes below 0: 50 down gives 0, not −50. Empty
// text counts as 0. Text beyond 64 bits becomes the largest signed 64-bit value and stays there on
// Up instead of wrapping.
TEST_F(Bank, ArrowsStepEitherAmountByAHundredAndStopAtZero) {
    struct Case {
        const char* before;
        bool up;
        const char* after;
    };
    const Case cases[] = {
        {"", true, "100"},   {"", false, "0"},      {"50", false, "0"},     {"100", false, "0"},
        {"250", false, "150"}, {"250", true, "350"}, {"3000000000", true, "3000000100"},
        {"99999999999999999999999", true, "9223372036854775807"},
    };
    struct Field {
        SelectAllNumbers* field;
        UpDownArrows* arrows;
    };
    // Both amount fields share the rule: the bank amount with its arrows, and the loan amount with
    // its own.
    for (const Field& f : {Field{game_->amt, game_->LittleArrows1}, Field{game_->loanAmount, game_->LittleArrows11}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.before) + (c.up ? " up" : " down"));
            f.field->SetText(c.before);
            (c.up ? f.arrows->upButton() : f.arrows->downButton())->click();
            EXPECT_EQ(f.field->Text(), c.after);
        }
    }
}

// The replies show the order of the checks. Nothing owed wins even over a zero amount. A zero or
// empty amount comes next. Lack of cash is checked before paying more than owed: owing 5500,
// holding 5000 and typing 6000 gets kShortOfCash. A full payment clears the loan; a part payment
// lowers it. Cash of 7000.5 less 2000 leaves 5000, so the half dollar is gone afterwards.
TEST_F(Bank, RepaymentFollowsTheLoanSharksRulesInOrder) {
    struct Case {
        double loan, cash;
        const char* typed;
        const char* reply;
        double loanAfter, cashAfter;
    };
    const Case cases[] = {
        {0, 7000, "0", kNothingOwed, 0, 7000},
        {0, 7000, "100", kNothingOwed, 0, 7000},
        {5500, 7000, "0", kNoAmount, 5500, 7000},
        {5500, 7000, "", kNoAmount, 5500, 7000},
        {5500, 5000, "6000", kShortOfCash, 5500, 5000},
        {5500, 7000, "6000", kMoreThanOwed, 5500, 7000},
        {5500, 7000, "5500", kPaidOff, 0, 1500},
        {5500, 7000, "2000", kPaidPart, 3500, 5000},
        {5500, 7000.5, "2000", kPaidPart, 3500, 5000},
        {3e9, 4e9, "3000000000", kPaidOff, 0, 1e9},
        {3e9, 4e9, "99999999999999999999999", kShortOfCash, 3e9, 4e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " -> " + c.reply);
        // The bank is 0 so that only cash can pay.
        setMoney(c.cash, 0, c.loan);
        showMoney();
        game_->loanAmount->SetText(c.typed);

        game_->repayButton->click();

        EXPECT_EQ(reply(), c.reply);
        EXPECT_EQ(Globals::loan, c.loanAfter);
        EXPECT_EQ(Globals::cash, c.cashAfter);
        expectMoneyShown();
    }
}

// The limit is on the loan after borrowing. 5500 + 494500 = 500000 is granted, while 494501 more
// is refused, and a loan already over 500000 gets not even 1 more. A loan already taken today is
// refused even when the amount is within the limit. Zero, empty and oversized amounts get the two
// other refusals. Cash starts at 100, so a granted 494500 leaves 494600.
TEST_F(Bank, LoansStayWithinHalfAMillionAndNeedAnAmount) {
    struct Case {
        double loan;
        const char* typed;
        bool takenToday;
        const char* reply;
        double loanAfter, cashAfter;
    };
    const Case cases[] = {
        {5500, "1000", true, kSecondLoan, 5500, 100},
        {5500, "494500", false, kGranted, 500000, 494600},
        {5500, "494501", false, kOverLimit, 5500, 100},
        {500001, "1", false, kOverLimit, 500001, 100},
        {5500, "0", false, kNoLoan, 5500, 100},
        {5500, "", false, kNoLoan, 5500, 100},
        {5500, "99999999999999999999999", false, kOverLimit, 5500, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " -> " + c.reply);
        setMoney(100, 0, c.loan);
        showMoney();
        // loanToday is set directly to choose whether today's loan has already been taken.
        game_->loanToday = c.takenToday;
        game_->loanAmount->SetText(c.typed);

        game_->borrowButton->click();

        EXPECT_EQ(reply(), c.reply);
        EXPECT_EQ(Globals::loan, c.loanAfter);
        EXPECT_EQ(Globals::cash, c.cashAfter);
        // loanToday becomes true only when a loan is granted; a refusal leaves it as it was.
        EXPECT_EQ(game_->loanToday, c.takenToday || c.reply == kGranted);
        expectMoneyShown();
    }
}

// A freshly started game shows kDesignReply and already counts a loan as taken today, so borrowing
// on the first day is refused and the starting 5500 stays.
TEST_F(Bank, OneLoanADayFromTheFirstDayOn) {
    EXPECT_EQ(reply(), kDesignReply);
    game_->loanAmount->SetText("1000");
    game_->borrowButton->click();
    EXPECT_EQ(reply(), kSecondLoan) << "no loan on the first day";
    EXPECT_EQ(Globals::loan, 5500.0);

    // Playing a day clears loanToday. The 1000 typed earlier is still in the field, so the next
    // Borrow is granted.
    game_->go();
    ASSERT_FALSE(game_->loanToday);
    const double loan = Globals::loan;
    const double cash = Globals::cash;
    game_->borrowButton->click();
    EXPECT_EQ(reply(), kGranted);
    EXPECT_EQ(Globals::loan, loan + 1000);
    EXPECT_EQ(Globals::cash, cash + 1000);

    // The second Borrow on the same day is refused and leaves the loan at its raised value.
    game_->borrowButton->click();
    EXPECT_EQ(reply(), kSecondLoan);
    EXPECT_EQ(Globals::loan, loan + 1000);
}

// Any money move must re-select the market row so that Buy follows the new cash. The search finds
// a row whose third column names a drug on sale at a positive price. Cash is then set to exactly
// that price, so Buy is enabled before the first move.
TEST_F(Bank, MoneyMovesReselectTheMarketRowSoBuyFollowsTheCash) {
    int row = -1;
    int price = 0;
    for (int r = 0; r < game_->DrugsBox->ListCount() && row < 0; ++r) {
        for (const auto& drug : Globals::currentDrugs) {
            if (drug->GetName() == game_->DrugsBox->Cell(r, 2) && drug->IsAvailable() && drug->GetPrice() > 0) {
                row = r;
                price = drug->GetPrice();
            }
        }
    }
    ASSERT_GE(row, 0) << "a drug on sale today";
    setMoney(price, 0, 5500);
    game_->DrugsBox->SetListIndex(row);
    ASSERT_TRUE(game_->BuyButton->isEnabled());

    game_->allcheck->setChecked(true);
    // Depositing all the cash leaves 0, so Buy must turn off.
    game_->DepositButton->click();
    EXPECT_FALSE(game_->BuyButton->isEnabled()) << "after a deposit";

    game_->amt->SetText(vt::Str(price));
    game_->WithdrawButton->click();
    EXPECT_TRUE(game_->BuyButton->isEnabled()) << "after a withdrawal";

    // Cash is zeroed behind the window's back. The refused withdrawal must still re-select the
    // row, which turns Buy off, and keep the same row index.
    Globals::cash = 0;
    game_->amt->SetText("999999");
    game_->WithdrawButton->click();
    EXPECT_FALSE(game_->BuyButton->isEnabled()) << "also after a refused withdrawal";
    EXPECT_EQ(game_->DrugsBox->ListIndex(), row);

    // Cleared by hand because the first day blocks loans.
    game_->loanToday = false;
    game_->loanAmount->SetText(vt::Str(price));
    game_->borrowButton->click();
    EXPECT_TRUE(game_->BuyButton->isEnabled()) << "after a loan";

    game_->loanAmount->SetText("1");
    // Repaying 1 leaves one dollar less than the price, so Buy turns off.
    game_->repayButton->click();
    EXPECT_FALSE(game_->BuyButton->isEnabled()) << "after a repayment";
}

// The kept amount is written to the "allExcept" preference when the window closes, and the next
// game window reads it back.
TEST_F(Bank, KeptAmountCarriesOverToTheNextGameWindow) {
    EXPECT_EQ(game_->allbut->Text(), "") << "no setting yet";
    game_->allbut->SetText("2500");
    // Closing with dontAskSave set skips the save question, so no answer needs to be queued.
    Globals::dontAskSave = true;
    game_->Close();
    // Pump lets the close run to its end before the preference is read.
    Pump();
    EXPECT_EQ(Preferences::LoadPref("allExcept"), "2500");

    QPointer<Dealing> next = StartTestGame();
    EXPECT_EQ(next->allbut->Text(), "2500");
    EXPECT_EQ(next->loanmsg->text(), kDesignReply);
}

}  // namespace
