// One day of the game: counting it off, the daily charges, the day's prices, its events and the
// end of the game.
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

#include "core/Area.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Controls.h"
#include "game/Dealing.h"
#include "game/DealingControls.h"
#include "lifecycle/NewGame.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

constexpr double kLoanInterest = 0.18;
constexpr double kBankInterest = 0.09;
constexpr int kHospitalLow = 800, kHospitalHigh = 1200;
constexpr int kBatchLow = 3, kBatchHigh = 15;
constexpr int kTicketLow = 650, kTicketHigh = 1650;

// Every drug's price, in drug order, whether or not it is sold in this game's market.
std::string priceRecordLine() {
    std::vector<std::string> prices;
    prices.reserve(Globals::currentDrugs.size());
    for (const auto& drug : Globals::currentDrugs) prices.push_back(vt::Str(drug->GetPrice()));
    return vt::Join(prices, ",");
}

// A list whose file cannot be read keeps what it held.
void loadMessages(const QString& folder, const std::string& fileName, std::vector<std::string>& messages) {
    std::optional<QByteArray> bytes = vt::Files::Read(vt::Paths::Child(folder, fileName));
    if (bytes) messages = vt::TextLines(bytes->toStdString());
}

// Until the statement window exists the player is told the result here; the game window then
// goes without a save question and a new game can be chosen.
void showResultAndStartOver() {
    Globals::ShowInfo("Game over! Your final net worth is " + vt::Format(Globals::cash, "\\$###,###") + ".");
    Globals::dontAskSave = true;
    Globals::CloseAllWindows(nullptr);
    Globals::dontAskSave = false;
    Maintenance::loc = new NewGame();
}

}  // namespace

bool Dealing::stillPlaying(const QPointer<Dealing>& self) { return self && !self->gameIsOver; }

void Dealing::go() {
    // A dialog left open can still ask an ended game for a day; a game ends only once.
    if (gameIsOver) return;
    days -= 1;
    if (days == 1) showLastDay();
    if (days < 1) {
        gameover();
        return;
    }
    showPlaceAndDaysLeft();

    // Messages and the day's events wait for the player, and what he does there may end the game
    // and close this window; nothing of the day runs on after that.
    QPointer<Dealing> self(this);
    if (nointerest) {
        nointerest = false;
    } else {
        chargeDailyStep();
        if (!stillPlaying(self)) return;
    }
    fillPlaceList();
    updt(2);
    updt(3);
    updt(6);
    updt(8);
    genprices();
    genmessages();
    if (!stillPlaying(self)) return;
    setarrows();
    updatedruglist();
}

void Dealing::showLastDay() {
    GoBtn->setText("End Game");
    PushButton5->setEnabled(false);
    PushButton6->setEnabled(false);
}

void Dealing::showPlaceAndDaysLeft() {
    const std::string place = currentArea->GetCity(-1) + ", " + currentArea->GetName();
    location->setText(vt::Q(place));
    SetTitle(place);
    daysleft->setText(vt::Q("Days left: " + vt::Str(days)));
    dayprog->setValue(Globals::totaldays - days - 1);
}

void Dealing::chargeDailyStep() {
    // Interest is charged in whole amounts, rounded up: a debt of 1 still grows by 1.
    Globals::loan += std::ceil(Globals::loan * kLoanInterest);
    loanToday = false;
    Globals::bank += std::ceil(Globals::bank * kBankInterest);
    hospitalCost = static_cast<int>(Globals::rng().InRange(kHospitalLow, kHospitalHigh));
    QPointer<Dealing> self(this);
    if (chemLab[0] == 1) keepChemistryStudent();
    if (!stillPlaying(self)) return;
    if (lawyerRate != 0) keepLawyer();
}

bool Dealing::payFromCashOrBank(int amount) {
    if (Globals::cash >= amount) {
        Globals::cash -= amount;
        updt(1);
        return true;
    }
    if (Globals::bank >= amount) {
        Globals::bank -= amount;
        updt(3);
        return true;
    }
    return false;
}

void Dealing::keepChemistryStudent() {
    if (!chemCheck->isChecked()) {
        dismissChemistryStudent();
        return;
    }
    const int wage = chemLab[2];
    if (!payFromCashOrBank(wage)) {
        QPointer<Dealing> self(this);
        Globals::dlog("You were unable to pay your chemistry student. He left you to pursue other interests.");
        if (self) self->dismissChemistryStudent();
        return;
    }
    Globals::TransAdd("Pay", "Chemistry Student", 1, wage);
    Globals::stats[2] += wage;
    deliverChemistryBatch();
}

void Dealing::dismissChemistryStudent() {
    chemLab[0] = 0;
    chemCheck->hide();
    chemCanvas->hide();
}

void Dealing::deliverChemistryBatch() {
    const int64_t made = Globals::rng().InRange(kBatchLow, kBatchHigh);
    // The drug index comes from a saved game too; one outside the list makes nothing.
    if (chemLab[1] < 0 || chemLab[1] >= static_cast<int>(Globals::currentDrugs.size())) return;
    Drug& drug = *Globals::currentDrugs[chemLab[1]];
    drug.SetQuantity(drug.GetQuantity() + made);
    coat += made;
    if (coat > coatmax) {
        const int64_t excess = coat - coatmax;
        drug.SetQuantity(drug.GetQuantity() - excess);
        coat = coatmax;
    }
    updt(5);
}

void Dealing::keepLawyer() {
    if (!lawCheck->isChecked()) {
        dismissLawyer();
        return;
    }
    const int fee = lawyerRate;
    if (!payFromCashOrBank(fee)) {
        QPointer<Dealing> self(this);
        Globals::dlog("You were unable to pay your lawyer. He left you to pursue other, more legal interests.");
        if (self) self->dismissLawyer();
        return;
    }
    Globals::TransAdd("Pay", "Lawyer", 1, fee);
    Globals::stats[2] += fee;
}

void Dealing::dismissLawyer() {
    lawyerRate = 0;
    lawCheck->hide();
    lawCanvas->hide();
}

void Dealing::fillPlaceList() {
    areas->DeleteAllRows();
    for (int place = 0; place < 5; ++place) areas->AddRow(currentArea->GetCity(place));
    areas->SetCellItalic(currentArea->GetLocation(), 0, true);
}

void Dealing::genprices() {
    for (const auto& drug : Globals::currentDrugs) drug->GeneratePrice();
    drawTicketPrices();
}

void Dealing::drawTicketPrices() {
    ticketprices.clear();
    for (size_t i = 0; i < Globals::umbrellas.size(); ++i) {
        ticketprices.push_back(static_cast<int>(Globals::rng().InRange(kTicketLow, kTicketHigh)));
    }
}

void Dealing::gameover() {
    gameIsOver = true;
    Globals::cash = Globals::cash + Globals::bank - Globals::loan;
    showResultAndStartOver();
}

void Dealing::genmessages() {
    // The day's chance events come first, so that the record keeps the prices they leave.
    priceRecord.push_back(priceRecordLine());
}

void Dealing::loadStrings() {
    const QString strings = vt::Paths::Child(Globals::GetDataFolder(), "Strings");
    loadMessages(strings, "Multipliers", multmsgs);
    loadMessages(strings, "Dividers", divmsgs);
}

// The police encounter is not part of the game yet: a chase ends before it starts.
void Dealing::openPolice(const std::string&) {}
