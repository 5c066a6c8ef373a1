// The status display, the clock of the timed mode, the File menu and closing the game.
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <limits>

#include "charts/TransactionRecord.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Hooks.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "game/SavedGames.h"
#include "game/Dealing.h"
#include "platform/Responder.h"
#include "platform/Text.h"

namespace {

const std::string kMoney = "\\$###,###";

std::string money(double amount) { return vt::Format(amount, kMoney); }

// Floor of a * 100 / b on whole numbers, so that a negative health still rounds down.
int64_t wholePercent(int64_t part, int64_t whole) {
    if (whole == 0) return 0;
    int64_t scaled = part * 100;
    int64_t quotient = scaled / whole;
    if ((scaled % whole != 0) && ((scaled < 0) != (whole < 0))) --quotient;
    return quotient;
}

// A progress bar holds ints and shows a busy animation for an empty range; coat loads are 64-bit.
void setBar(QProgressBar* bar, int64_t value, int64_t maximum) {
    constexpr int64_t kLimit = std::numeric_limits<int>::max();
    if (maximum <= 0) {
        bar->setRange(0, 1);
        SetBarValue(bar, 0);
        return;
    }
    const int64_t divisor = maximum > kLimit ? maximum / kLimit + 1 : 1;
    const int64_t clamped = std::clamp<int64_t>(value, 0, maximum);
    bar->setRange(0, static_cast<int>(maximum / divisor));
    SetBarValue(bar, static_cast<int>(clamped / divisor));
}

void enable(QAction* item) {
    if (item) item->setEnabled(true);
}

const char* const kLosingTheGame = "Closing this window now will cause you to lose the game you have in progress.";

// Asks before a game is closed; true when it may go. Between days the player can save it first,
// and a save that did not happen (the file dialog cancelled, the write failed) keeps the game. In
// the middle of a day it cannot be saved: he can only give it up or keep it, and keeping it is
// what Return and Escape do.
bool playerLetsGameGo(bool betweenDays) {
    if (!betweenDays) {
        vt::Question giveUp = Globals::StandardQuestion("The current game cannot be saved until the day is over.",
                                                        kLosingTheGame, "Cancel", "", "Don't Save");
        giveUp.escape = 1;
        return vt::responder().Ask(giveUp) == 3;
    }
    const int answer =
        Globals::ShowStandardConfirm("Do you want to save the current game?", kLosingTheGame, "Save", "Cancel", "Don't Save");
    if (answer == 2) return false;
    return answer != 1 || SavedGames::SaveGame(true);
}

}  // namespace

void Dealing::updt(int code) {
    switch (code) {
        case 1:
            cashbox->setText(vt::Q("Cash: " + money(Globals::cash)));
            break;
        case 2:
            loanbox->setText(vt::Q("Loan: " + money(Globals::loan)));
            break;
        case 3:
            bankbox->setText(vt::Q("Balance: " + money(Globals::bank)));
            break;
        case 4:
            healthbox->setText(vt::Q("Health: " + vt::Str(wholePercent(health, healthmax)) + "% (" +
                                     vt::Str(health) + "/" + vt::Str(healthmax) + ")"));
            setBar(healthbar, health, healthmax);
            break;
        case 5:
            coatbox->setText(vt::Q("Coat: " + vt::Str(coat) + "/" + vt::Str(coatmax)));
            setBar(coatbar, coat, coatmax);
            break;
        case 6:
            hospcost->setText(vt::Q("Cost per day: " + money(hospitalCost)));
            break;
        case 7:
            if (Maintenance::transopen && Maintenance::tr) {
                Maintenance::tr->totalspent->setText(vt::Q(TotalSpentText()));
                Maintenance::tr->UpdateTransactions();
            }
            break;
        case 8: {
            const int i = apumbrella->ListIndex();
            if (i < 0) break;
            // An airport list out of step with the areas or the day's prices has no price to show.
            if (i >= static_cast<int>(Globals::umbrellas.size()) || i >= static_cast<int>(ticketprices.size())) break;
            airportarea = Globals::umbrellas[i]->GetName();
            ticketprice = ticketprices[i];
            ticketbox->setText(vt::Q("Ticket to " + airportarea + ": " + money(ticketprice)));
            break;
        }
        default:
            break;
    }
}

bool Dealing::Canvas4_MouseDown(int, int) { return true; }

void Dealing::elapsed_Open() { Globals::secondsElapsed = 0; }

void Dealing::Timer1_Action() {
    Globals::secondsElapsed += 1;
    const int s = Globals::secondsElapsed;
    elapsed->setText(vt::Q("Time elapsed: " + vt::Format(s / 60, "00\\:") + vt::Format(s % 60, "00")));
}

void Dealing::AddMenuHandlers() {
    bindMenu("FileClose", [this] { return _FileClose_Action(); });
}

void Dealing::Event_EnableMenuItems() {
    enable(FileClose());
    enable(FileSaveGame());
    enable(FileSaveAs());
}

bool Dealing::_FileClose_Action() {
    Close();
    return false;
}

bool Dealing::Event_CancelClose(bool) {
    if (Globals::dontAskSave) return false;
    if (Preferences::LoadBool("askSave") && !playerLetsGameGo(isBetweenDays())) return true;
    Globals::dontAskSave = true;
    Globals::CloseAllWindows(nullptr);
    Maintenance::loc.clear();
    // The new-game window shares this window's place and opens before this one has closed: it
    // comes where the game stood, not where the game was first asked to stand.
    Preferences::SavePos(this);
    Hooks::openNewGameWindow();
    return false;
}

void Dealing::Event_Close() {
    allbut_Close();
    Preferences::SavePos(this);
}
