// Putting a game window into play: a fresh game or a restored one, and the economy every game
// starts from (the sixteen drugs, which of them this market sells, and their price ranges).
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "core/Area.h"
#include "core/Globals.h"
#include "core/Hooks.h"
#include "core/Maintenance.h"
#include "core/MediaLoaders.h"
#include "core/Preferences.h"
#include "game/SavedGames.h"
#include "core/Controls.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "game/Weapons.h"
#include "platform/Text.h"

namespace {

const char* const kDrugNames =
    "Acid,Cocaine,Ludes,PCP,Heroin,Weed,Shrooms,Speed,Ecstasy,Crystal Meth,RU-486,Morphine,Hash,Opium,Crack,Peyote";

struct PriceBands {
    int minLow, minHigh, maxLow, maxHigh;
};

// In drug order. Every minimum band ends below its maximum band, so a range is never upside down.
constexpr PriceBands kPriceBands[16] = {
    {900, 1100, 3600, 3800},      {16900, 17100, 24900, 25100}, {15, 25, 60, 70},        {700, 900, 2300, 2500},
    {5900, 6100, 7900, 8100},     {300, 500, 700, 900},         {200, 400, 900, 1100},   {100, 300, 350, 550},
    {60, 80, 130, 150},           {1900, 2100, 3100, 3300},     {80, 120, 1100, 1300},   {1300, 1500, 1900, 2100},
    {100, 300, 350, 550},         {400, 600, 700, 900},         {6000, 6200, 7900, 8200}, {50, 350, 450, 550},
};

constexpr int kDrugsOffMarket = 4;
constexpr int kHospitalLow = 800, kHospitalHigh = 1200;

int drawn(int low, int high) { return static_cast<int>(Globals::rng().InRange(low, high)); }

// The handgun canvas is narrower than the icon, so the icon is squeezed into it.
vt::Picture smallNoWeaponPicture() {
    auto small = std::make_shared<QImage>(70, 50, QImage::Format_ARGB32);
    small->fill(Qt::white);
    if (vt::Picture icon = Media::NoWeaponIcon()) {
        QPainter painter(small.get());
        painter.drawImage(QRect(0, 0, 70, 50), *icon, QRect(0, 0, 80, 50));
    }
    return small;
}

}  // namespace

void Dealing::newGame() {
    Hooks::closeNewGameWindow();
    SavedGames::gameSaved = false;
    prepare();
    genDrugLists();
    genInvalid();
    genminmax();
    days = Globals::totaldays;
    stopClockUnlessTimed();
    pistolIcon->SetBackdrop(smallNonePic);
    fillAirportList();

    priceRecord.clear();
    arrows.fill("");
    Globals::transactions.clear();
    Globals::bank = 0.0;
    Globals::cash = 2000.0;
    Globals::loan = 5500.0;
    health = 100;
    healthmax = 100;
    coat = 0;
    coatmax = 100;
    pistol = 0;
    rifle = 0;
    chemLab[0] = 0;
    lawyerRate = 0;
    // The first day has no interest, wages or hospital price, and no loan or henchmen either.
    nointerest = true;
    loanToday = true;
    updt(1);
    updt(4);
    updt(5);
    newstats();
    go();
}

void Dealing::loadGame() {
    prepare();
    stopClockUnlessTimed();
    fillPlaceList();
    fillAirportList();
    drawTicketPrices();
    showHiredHelp();
    showOwnedWeapons();
    hospitalCost = drawn(kHospitalLow, kHospitalHigh);
    for (int code = 1; code <= 8; ++code) updt(code);
    setarrows();
    updatedruglist();

    showPlaceAndDaysLeft();
    // The bar counts the day the game was saved on as played; the next day puts it back in step.
    dayprog->setValue(Globals::totaldays - days);
    // A game saved on its last day comes back as it was left: no hospital stay, "End Game".
    if (days == 1) showLastDay();
}

void Dealing::prepare() {
    Globals::dontAskSave = false;
    Preferences::LoadPos(this);
    smallNonePic = smallNoWeaponPicture();
    loadStrings();
    BuyButton->setEnabled(false);
    SellButton->setEnabled(false);
    showDayScale();
    policeChase = true;
}

void Dealing::showDayScale() {
    const int lastDay = Globals::totaldays - 1;
    dayprog->setMaximum(lastDay);
    endday->setText(vt::Q(vt::Str(lastDay)));
    midday->setText(vt::Q(vt::Str(static_cast<int64_t>(std::floor(lastDay / 2.0)))));
}

void Dealing::stopClockUnlessTimed() {
    if (Globals::timedGame) return;
    elapsed->hide();
    Timer1->stop();
}

void Dealing::fillAirportList() {
    apumbrella->DeleteAllRows();
    airportAreas_.clear();
    for (const auto& area : Globals::umbrellas) {
        apumbrella->AddRow(area->GetName());
        airportAreas_.push_back(area->GetName());
    }
}

void Dealing::showHiredHelp() {
    if (chemLab[0] == 1) {
        chemCheck->show();
        chemCanvas->show();
    }
    if (lawyerRate != 0) {
        lawCheck->show();
        lawCanvas->show();
    }
}

void Dealing::showOwnedWeapons() {
    // Without a handgun the canvas shows the same small no-weapon picture as in a new game.
    pistolIcon->SetBackdrop(smallNonePic);
    if (pistol != 0) {
        CurrentPistol->setText(vt::Q(vt::NthField(Weapons::kHandgunNames, ",", pistol)));
        pistolIcon->SetBackdrop(Globals::LoadInPicture("PistolIcon" + vt::Str(pistol) + ".jpg"));
    }
    if (rifle != 0) {
        CurrentRifle->setText(vt::Q(vt::NthField(Weapons::kRifleNames, ",", rifle)));
        rifleIcon->SetBackdrop(Globals::LoadInPicture("RifleIcon" + vt::Str(rifle) + ".jpg"));
    }
}

void Dealing::newstats() {
    for (int i = 1; i <= 6; ++i) Globals::stats[i] = 0;
    Globals::drugsdealt.clear();
}

void Dealing::genDrugLists() {
    drugArray = vt::Split(kDrugNames, ",");
    Globals::currentDrugs.resize(drugArray.size());
    for (size_t i = 0; i < drugArray.size(); ++i) Globals::currentDrugs[i] = std::make_shared<Drug>(drugArray[i]);
}

void Dealing::genInvalid() {
    for (const auto& drug : Globals::currentDrugs) drug->SetValid(true);
    const int last = static_cast<int>(Globals::currentDrugs.size()) - 1;
    for (int pass = 0; pass < kDrugsOffMarket; ++pass) {
        // At least thirteen of sixteen are still valid, so a miss is rare and the search short.
        for (;;) {
            Drug& drug = *Globals::currentDrugs[drawn(0, last)];
            if (!drug.IsValid()) continue;
            drug.SetValid(false);
            break;
        }
    }
}

void Dealing::genminmax() {
    for (size_t i = 0; i < Globals::currentDrugs.size(); ++i) {
        Globals::currentDrugs[i]->SetMinPrice(drawn(kPriceBands[i].minLow, kPriceBands[i].minHigh));
    }
    for (size_t i = 0; i < Globals::currentDrugs.size(); ++i) {
        Globals::currentDrugs[i]->SetMaxPrice(drawn(kPriceBands[i].maxLow, kPriceBands[i].maxHigh));
    }
}
