// Moving about: to another place of the area on foot or in a stolen car, and to another area by air.
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <map>

#include "charts/PriceChart.h"
#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/MediaLoaders.h"
#include "core/Preferences.h"
#include "dialogs/Die.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "platform/Text.h"

namespace {

constexpr int kChaseAfterBoost = 5;
constexpr int kArrestAfterBoost = 12;
constexpr int kAirportSecurity = 9;

// The part of an area's picture the airport preview shows, and the canvas it is squeezed into.
const QRect kPreviewSource(0, 0, 160, 120);
const QRect kPreviewTarget(0, 0, 120, 80);

// The row of the area list, or -1 when none is selected or the row names no area.
int areaOfRow(int row) {
    return row >= 0 && row < static_cast<int>(Globals::umbrellas.size()) ? row : -1;
}

// The place the player picked in the list, or -1 when he picked none or the one he is at.
int chosenOtherPlace(const ZebraListBox& places, const Area& area) {
    const int chosen = places.ListIndex();
    return chosen == area.GetLocation() ? -1 : chosen;
}

// A stolen car is either noticed at once or found to belong to the police, never both.
void policeAfterBoost(Dealing& game) {
    if (Globals::chanceRoll(kChaseAfterBoost)) {
        game.openPolice("The police are on your tail! Shouldn't have boosted that car!");
    } else if (Globals::chanceRoll(kArrestAfterBoost)) {
        (new Die())->SetMessage("The car you boosted was an undercover police vehicle!");
    }
}

bool carryingDrugs() {
    for (const auto& drug : Globals::currentDrugs) {
        if (drug->GetQuantity() != 0) return true;
    }
    return false;
}

}  // namespace

void Dealing::areas_Change() { GoBtn->setEnabled(areas->ListIndex() >= 0); }

void Dealing::areas_DoubleClick() { GoBtn->click(); }

void Dealing::GoBtn_Action() {
    const int place = chosenOtherPlace(*areas, *currentArea);
    if (place < 0) return;
    currentArea->MoveTo(place);
    BoostCarButton->setEnabled(true);
    go();
}

void Dealing::BoostCarButton_Action() {
    const int place = chosenOtherPlace(*areas, *currentArea);
    if (place < 0) return;
    currentArea->MoveTo(place);
    if (Preferences::sounds) Media::Play(Media::boostcar());
    // The stolen car gives the day back before the day cycle takes it.
    days += 1;
    nointerest = true;
    QPointer<Dealing> self(this);
    go();
    // What the day brought may have ended the game; then the police have no one left to chase.
    if (stillPlaying(self)) policeAfterBoost(*this);
    if (self) BoostCarButton->setEnabled(false);
}

void Dealing::apumbrella_Change() {
    const int area = areaOfRow(apumbrella->ListIndex());
    appreview->update();
    if (area < 0 || area >= static_cast<int>(ticketprices.size())) {
        FlyButton->setEnabled(false);
        return;
    }
    const Area& destination = *Globals::umbrellas[area];
    airportarea = destination.GetName();
    ticketprice = ticketprices[area];
    ticketbox->setText(vt::Q("Flight to " + airportarea + ": " + vt::Format(ticketprice, "\\$###,###")));
    apcity->DeleteAllRows();
    for (int place = 0; place < 5; ++place) apcity->AddRow(destination.GetCity(place));
    StaticText4->hide();
    FlyButton->setEnabled(true);
}

void Dealing::followAreas() {
    const int chosenRow = apumbrella->ListIndex();
    const bool rowListed = chosenRow >= 0 && chosenRow < static_cast<int>(airportAreas_.size());
    const std::string chosen = rowListed ? airportAreas_[chosenRow] : std::string();
    std::map<std::string, int> fares;
    for (size_t row = 0; row < airportAreas_.size() && row < ticketprices.size(); ++row) {
        fares[airportAreas_[row]] = ticketprices[row];
    }

    ticketprices.clear();
    currentUmbrella = -1;
    int chosenArea = -1;
    for (size_t i = 0; i < Globals::umbrellas.size(); ++i) {
        const std::string name = Globals::umbrellas[i]->GetName();
        const auto fare = fares.find(name);
        ticketprices.push_back(fare != fares.end() ? fare->second : drawTicketPrice());
        if (currentArea && name == currentArea->GetName()) currentUmbrella = static_cast<int>(i);
        if (name == chosen) chosenArea = static_cast<int>(i);
    }

    const int fare = ticketprice;
    const QString ticket = ticketbox->text();
    const int place = apcity->ListIndex();
    fillAirportList();
    if (chosenArea < 0) {
        ticketbox->clear();
        apcity->DeleteAllRows();
        return;
    }
    // Selecting the row again shows the area as it now reads, but it is no new choice of the
    // player's: the ticket keeps the price he was shown, which a day may have left behind the
    // day's fare, and Fly! charges that price and lands at the place he picked.
    apumbrella->SetListIndex(chosenArea);
    ticketprice = fare;
    ticketbox->setText(ticket);
    apcity->SetListIndex(place);
}

void Dealing::appreview_Paint(QPainter& g) {
    const int area = areaOfRow(apumbrella->ListIndex());
    if (area < 0) {
        StaticText4->show();
        return;
    }
    if (vt::Picture picture = Globals::umbrellas[area]->GetPicture()) {
        g.drawImage(kPreviewTarget, *picture, kPreviewSource);
    }
}

void Dealing::FlyButton_Action() {
    const int destination = areaOfRow(apumbrella->ListIndex());
    if (destination < 0) return;
    if (destination == currentUmbrella) {
        Globals::dlog("You're already in " + currentArea->GetName() + ", dillweed.");
        return;
    }
    if (ticketprice > Globals::cash) {
        Globals::dlog("You don't have enough money for that ticket!");
        return;
    }
    // The price is the one the ticket box showed when the player chose.
    const int fare = ticketprice;
    Globals::cash -= fare;
    currentUmbrella = destination;
    currentArea = Globals::umbrellas[destination];
    currentArea->MoveTo(std::max(apcity->ListIndex(), 0));
    BoostCarButton->setEnabled(true);
    fillAirportList();
    updt(1);
    Globals::stats[2] += fare;
    Globals::TransAdd("Buy", "Flight to " + currentArea->GetCity(-1), 1, fare);

    // A new area is a new market.
    genInvalid();
    genminmax();
    if (Maintenance::chartOpen && Maintenance::pc) Maintenance::pc->UpdateChart();
    // The chemistry student stays behind with his lab; the lawyer travels with the player.
    chemLab[0] = 0;
    chemCheck->hide();
    chemCanvas->hide();

    QPointer<Dealing> self(this);
    go();
    if (!self) return;
    FlyButton->setEnabled(false);
    apumbrella->setEnabled(true);
    apcity->setEnabled(true);
    ticketbox->setText(QString());
    if (gameIsOver) return;
    if (carryingDrugs() && Globals::chanceRoll(kAirportSecurity)) {
        openPolice("Airport security is on your tail! What were you thinking trying to carry drugs into " +
                   currentArea->GetName() + "?!");
    }
}
