// The finances tab: the bank and the loan shark.
#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "platform/Text.h"

namespace {

// Each press of an arrow moves the typed amount by this many units.
constexpr int64_t kArrowStep = 100;
// The debt after a new loan may reach this limit but not pass it: owing 450000, borrowing 50000 is
// granted and 50001 is refused.
constexpr double kDebtLimit = 500000;

double typedAmount(const SelectAllNumbers* field) { return vt::Val(field->Text()); }

// 64 bits wide, since money runs well past the range of a 32-bit integer.
int64_t wholeAmount(const SelectAllNumbers* field) { return vt::ToInteger(typedAmount(field)); }

// An amount within one step of the 64-bit maximum stays as it is rather than overflow.
void stepUp(SelectAllNumbers* field) {
    const int64_t n = wholeAmount(field);
    const int64_t stepped = n > std::numeric_limits<int64_t>::max() - kArrowStep ? n : n + kArrowStep;
    field->SetText(vt::Str(stepped));
}

// Steps stop at 0: 250 becomes 150, while 70 or any negative amount becomes 0.
void stepDown(SelectAllNumbers* field) {
    const int64_t n = wholeAmount(field);
    field->SetText(vt::Str(n < kArrowStep ? int64_t{0} : n - kArrowStep));
}

// Without "all", the typed amount is capped at the cash: cash 300 and 500 typed deposits 300. With
// "all except", the typed amount stays in hand: cash 1000 keeping 250 deposits 750. Keeping more
// than the cash deposits all of it.
double depositAmount(const Dealing& d) {
    const double cash = Globals::cash;
    if (!d.allcheck->isChecked()) return std::min(typedAmount(d.amt), cash);
    if (!d.exceptcheck->isChecked() || d.allbut->Text().empty()) return cash;
    const double kept = typedAmount(d.allbut);
    return kept <= cash ? cash - kept : cash;
}

// Selecting the market row again lets the market enable Buy and Sell for the new cash.
void refreshMarket(Dealing& d) { d.DrugsBox->SetListIndex(d.DrugsBox->ListIndex()); }

void sharkSays(Dealing& d, const char* reply) { d.loanmsg->setText(QString::fromUtf8(reply)); }

// The loan shark's answer to a repayment he turns down; nullptr when he takes it.
const char* repayRefusal(double n) {
    // The first matching check gives the answer, so owing nothing is reported before anything is
    // said about the amount.
    if (Globals::loan == 0) return "You don't owe me anything!";
    if (n <= 0) return "Good job, son. Don't screw with me.";
    if (n > Globals::cash) return "You can't pay me what you don't have.";
    if (n > Globals::loan) return "Sadly, you can't pay me more than you owe.";
    return nullptr;
}

// Likewise for a loan.
const char* loanRefusal(bool loanTakenToday, double n) {
    // A second loan on the same day is refused before the amount is looked at.
    if (loanTakenToday) return "You've already taken out a loan today, buzz off!";
    if (Globals::loan + n > kDebtLimit) return "I'm not gonna let you borrow more than half a mil', okay?";
    if (n <= 0) return "This game is for mature audiences, so I can call you a dipshit.";
    return nullptr;
}

}  // namespace

void Dealing::LittleArrows1_Up() { stepUp(amt); }

void Dealing::LittleArrows1_Down() { stepDown(amt); }

void Dealing::LittleArrows11_Up() { stepUp(loanAmount); }

void Dealing::LittleArrows11_Down() { stepDown(loanAmount); }

// Codes 1 and 3 redraw the cash and the bank.
void Dealing::DepositButton_Action() {
    const double x = depositAmount(*this);
    Globals::cash -= x;
    Globals::bank += x;
    updt(1);
    updt(3);
    refreshMarket(*this);
}

void Dealing::WithdrawButton_Action() {
    // "Total funds" withdraws the whole balance as a whole amount. An amount above the balance
    // changes nothing, though the market is still refreshed.
    const int64_t x = totalfunds->isChecked() ? vt::ToInteger(Globals::bank) : wholeAmount(amt);
    if (static_cast<double>(x) <= Globals::bank) {
        Globals::bank -= static_cast<double>(x);
        Globals::cash += static_cast<double>(x);
        updt(1);
        updt(3);
    }
    refreshMarket(*this);
}

// The kept amount is stored under "allExcept" when the field closes and filled in again when it
// opens.
void Dealing::allbut_Open() { allbut->SetText(Preferences::LoadPref("allExcept")); }

void Dealing::allbut_Close() { Preferences::SavePref("allExcept", allbut->Text()); }

// "Except" only refines "all", so it is enabled only while "all" is checked.
void Dealing::allcheck_Action() { exceptcheck->setEnabled(allcheck->isChecked()); }

void Dealing::repayButton_Action() {
    const double n = static_cast<double>(wholeAmount(loanAmount));
    if (const char* refusal = repayRefusal(n)) {
        sharkSays(*this, refusal);
        return;
    }

    // Flooring after the subtraction drops any fraction in the balances: cash of 950.4 less 100
    // leaves 850.
    Globals::loan = std::floor(Globals::loan - n);
    Globals::cash = std::floor(Globals::cash - n);
    sharkSays(*this, Globals::loan == 0 ? "Thank you, it has been a true pleasure working with you."
                                        : "Alright, but you'd better be back with the rest soon.");
    updt(1);
    updt(2);
    refreshMarket(*this);
}

void Dealing::borrowButton_Action() {
    const double n = static_cast<double>(wholeAmount(loanAmount));
    if (const char* refusal = loanRefusal(loanToday, n)) {
        sharkSays(*this, refusal);
        return;
    }

    sharkSays(*this, "I'll expect that money back or else I take it back myself.");
    // The flag blocks a second loan today, and it also spares the player the henchmen for the rest
    // of the day.
    loanToday = true;
    Globals::loan += n;
    Globals::cash += n;
    updt(1);
    updt(2);
    refreshMarket(*this);
}
