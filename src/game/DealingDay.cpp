// One day of the game: counting it off, the daily charges, the day's prices, its events and the
// end of the game.
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Area.h"
#include "core/Globals.h"
#include "core/Hooks.h"
#include "core/Maintenance.h"
#include "core/Controls.h"
#include "core/PopupMenu.h"
#include "charts/PriceHistory.h"
#include "dialogs/ChemistryLab.h"
#include "dialogs/CoatUpgrade.h"
#include "dialogs/Die.h"
#include "dialogs/HireLawyer.h"
#include "dialogs/KevlarVest.h"
#include "dialogs/Police.h"
#include "dialogs/ShadyDeal.h"
#include "dialogs/TerritoryTaken.h"
#include "game/Dealing.h"
#include "core/DealingControls.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Text.h"

namespace {

constexpr double kLoanInterest = 0.18;
constexpr double kBankInterest = 0.09;
constexpr int kHospitalLow = 800, kHospitalHigh = 1200;
constexpr int kBatchLow = 3, kBatchHigh = 15;
constexpr int kTicketLow = 650, kTicketHigh = 1650;

// One in n, each day.
constexpr int kTerritoryChance = 20, kCrashChance = 6, kSurgeChance = 5, kShadyDealChance = 20, kVestChance = 16,
              kLawyerArrestChance = 30, kLawyerOfferChance = 14, kLabShutChance = 30, kLabOfferChance = 20,
              kMuggersChance = 27, kAddictsChance = 27, kCoatChance = 13, kHenchmenChance = 27, kPoliceChance = 14;
constexpr int kMostDrugsOffMarket = 3;
// Price factors in tenths: a crash divides by 3.0 to 7.5, a surge multiplies by 1.5 to 3.0.
constexpr int kCrashLowTenths = 30, kCrashHighTenths = 75;
constexpr int kSurgeLowTenths = 15, kSurgeHighTenths = 30;

// Every drug's price, in drug order, whether or not it is sold in this game's market.
std::string priceRecordLine() {
    std::vector<std::string> prices;
    prices.reserve(Globals::currentDrugs.size());
    for (const auto& drug : Globals::currentDrugs) prices.push_back(vt::Str(drug->GetPrice()));
    return vt::Join(prices, ",");
}

// A list whose file cannot be read keeps what it held.
void loadMessages(const QString& folder, const std::string& fileName, std::vector<std::string>& messages) {
    std::optional<QByteArray> bytes = vt::Files::Read(vt::Paths::Child(folder, fileName), vt::Files::kTextFileLimit);
    if (bytes) messages = vt::TextLines(bytes->toStdString());
}

// The day's chance events, in their fixed order. Any message or offer waits for the player, and
// what he does there (leaving town on the last day, say) may end the game and free the game
// window; the remaining events of the day are then dropped.
class DayEvents {
public:
    DayEvents(Dealing& game, std::function<bool()> stillPlaying)
        : game_(game), stillPlaying_(std::move(stillPlaying)) {}

    void Run() {
        using Step = void (DayEvents::*)();
        static constexpr Step steps[] = {
            &DayEvents::territoryDemand, &DayEvents::drugsOffMarket, &DayEvents::priceCrash,
            &DayEvents::priceSurge,      &DayEvents::shadyDeal,      &DayEvents::vestOffer,
            &DayEvents::lawyerArrested,  &DayEvents::lawyerOffer,    &DayEvents::labShut,
            &DayEvents::labOffer,        &DayEvents::muggers,        &DayEvents::addicts,
            &DayEvents::coatOffer,       &DayEvents::henchmen,       &DayEvents::police,
            &DayEvents::recordPrices,    &DayEvents::redrawPriceHistory,
        };
        for (Step step : steps) {
            (this->*step)();
            if (!stillPlaying_()) return;
        }
    }

private:
    // Shows the message and tells whether the day goes on afterwards.
    bool tell(const std::string& message) {
        Globals::dlog(message);
        return stillPlaying_();
    }

    bool armed() const { return game_.pistol != 0 || game_.rifle != 0; }

    void territoryDemand() {
        if (Globals::chanceRoll(kTerritoryChance)) TerritoryTaken::Get()->Show();
    }

    // Draws may repeat a drug or hit one this market does not sell; either way its price is 0 today.
    void drugsOffMarket() {
        const int64_t count = Globals::rng().InRange(0, kMostDrugsOffMarket);
        for (int64_t i = 0; i < count; ++i) {
            Drug& drug = *Globals::currentDrugs[Globals::rng().InRange(0, lastDrugIndex())];
            drug.SetAvailable(false);
            drug.SetPrice(0);
        }
    }

    void priceCrash() {
        if (!Globals::chanceRoll(kCrashChance)) return;
        const int64_t tenths = Globals::rng().InRange(kCrashLowTenths, kCrashHighTenths);
        // Worked in whole tenths: 66 crashed by 4.4 gives 15, where a binary 4.4 would give 14.
        shakePrice(game_.divmsgs, [tenths](int price) { return vt::ToInt32(price * 10.0 / tenths); });
    }

    void priceSurge() {
        if (!Globals::chanceRoll(kSurgeChance)) return;
        const int64_t tenths = Globals::rng().InRange(kSurgeLowTenths, kSurgeHighTenths);
        shakePrice(game_.multmsgs, [tenths](int price) { return vt::ToInt32(price * tenths / 10.0); });
    }

    // A drug of this market gets its new price and the news; a drug off sale today keeps its 0.
    void shakePrice(const std::vector<std::string>& messages, const std::function<int(int)>& newPrice) {
        Drug* drug = drawMarketDrug();
        if (!drug || !drug->IsAvailable()) return;
        // Without a message there is no news to explain the move, so the price stays.
        if (messages.empty()) return;
        const std::string& message = messages[Globals::rng().InRange(0, static_cast<int64_t>(messages.size()) - 1)];
        drug->SetPrice(newPrice(drug->GetPrice()));
        game_.updatedruglist();
        tell(withDrugName(message, drug->GetName()));
    }

    // Null only for a market without any drug, which a damaged saved game could bring.
    static Drug* drawMarketDrug() {
        const bool anyInMarket = std::any_of(Globals::currentDrugs.begin(), Globals::currentDrugs.end(),
                                             [](const auto& drug) { return drug->IsValid(); });
        if (!anyInMarket) return nullptr;
        for (;;) {
            Drug& drug = *Globals::currentDrugs[Globals::rng().InRange(0, lastDrugIndex())];
            if (drug.IsValid()) return &drug;
        }
    }

    void shadyDeal() {
        if (Globals::chanceRoll(kShadyDealChance)) ShadyDeal::Get()->Show();
    }

    void vestOffer() {
        if (game_.bodyarmor) return;
        if (Globals::chanceRoll(kVestChance)) KevlarVest::Get()->Show();
    }

    void lawyerArrested() {
        if (game_.lawyerRate == 0 || !Globals::chanceRoll(kLawyerArrestChance)) return;
        if (!tell("The police found out your lawyer was representing known drug dealers. He was arrested, but he "
                  "managed to get himself off on a technicality and fled to Grenada.")) {
            return;
        }
        game_.lawyerRate = 0;
        game_.lawCheck->hide();
        game_.lawCanvas->hide();
    }

    void lawyerOffer() {
        if (game_.lawyerRate != 0) return;
        if (Globals::chanceRoll(kLawyerOfferChance)) HireLawyer::Get()->Show();
    }

    void labShut() {
        if (game_.chemLab[0] != 1 || !Globals::chanceRoll(kLabShutChance)) return;
        if (!tell("The local college discovered your chemistry student's lab and shut him down. He was expelled, and "
                  "fled to Grenada.")) {
            return;
        }
        game_.chemLab[0] = 0;
        game_.chemCheck->hide();
        game_.chemCanvas->hide();
    }

    void labOffer() {
        if (game_.chemLab[0] != 0) return;
        if (Globals::chanceRoll(kLabOfferChance)) ChemistryLab::Get()->Show();
    }

    void muggers() {
        if (Globals::cash == 0) return;
        if (!Globals::chanceRoll(kMuggersChance) || armed()) return;
        if (!tell("Muggers stole half your cash!")) return;
        const double kept = std::floor(Globals::cash / 2);
        Globals::cash = kept;
        game_.updt(1);
        Globals::stats[4] += 1;
        Globals::stats[5] += vt::ToInteger(kept);
    }

    void addicts() {
        if (game_.coat == 0) return;
        if (!Globals::chanceRoll(kAddictsChance) || armed()) return;
        if (!tell("Addicts stole half your drugs!")) return;
        game_.coat = 0;
        for (const auto& drug : Globals::currentDrugs) {
            drug->SetQuantity(drug->GetQuantity() / 2);
            game_.coat += drug->GetQuantity();
        }
        game_.updatedruglist();
        game_.updt(5);
        Globals::stats[6] += 1;
    }

    void coatOffer() {
        if (Globals::chanceRoll(kCoatChance)) CoatUpgrade::Get()->Show();
    }

    // Every weapon the player owns softens the beating.
    void henchmen() {
        if (Globals::loan == 0 || game_.loanToday) return;
        if (!Globals::chanceRoll(kHenchmenChance)) return;
        int divisor = 4;
        if (game_.pistol != 0) divisor -= 1;
        if (game_.rifle != 0) divisor -= 1;
        game_.health = vt::ToInt32(game_.health / static_cast<double>(divisor));
        game_.updt(4);
        tell("A pair of " + game_.currentArea->GetShark() +
             "'s henchmen came to you and sufficiently rearranged your face. They left a note saying, "
             "\"Pay off your loan already!\"");
    }

    // A day just out of hospital is spared the police; the day after is not.
    void police() {
        if (!game_.policeChase) {
            game_.policeChase = true;
            return;
        }
        if (Globals::chanceRoll(kPoliceChance)) game_.openPolice("The police are on your tail!");
    }

    void recordPrices() { game_.priceRecord.push_back(priceRecordLine()); }

    void redrawPriceHistory() {
        if (!Maintenance::historyOpen || !Maintenance::ph) return;
        PopupMenu* drugs = Maintenance::ph->drugPop;
        drugs->SetListIndex(drugs->ListIndex());
    }

    static int64_t lastDrugIndex() { return static_cast<int64_t>(Globals::currentDrugs.size()) - 1; }

    static std::string withDrugName(const std::string& message, const std::string& name) {
        return vt::S(vt::Q(message).replace(QStringLiteral("<drug>"), vt::Q(name)));
    }

    Dealing& game_;
    std::function<bool()> stillPlaying_;
};

}  // namespace

// Counts a day as running for as long as its code runs, the player's answers to its windows
// included. The window may have closed by the time the day unwinds.
class Dealing::DayUnderWay {
public:
    explicit DayUnderWay(Dealing& game) : game_(&game) { ++game.daysUnderWay_; }
    ~DayUnderWay() {
        if (game_) --game_->daysUnderWay_;
    }
    DayUnderWay(const DayUnderWay&) = delete;
    DayUnderWay& operator=(const DayUnderWay&) = delete;

private:
    QPointer<Dealing> game_;
};

namespace {

// A fight or an arrest belongs to the day that brought it until the player has answered it.
bool encounterUnderWay() {
    for (int i = 0; i < vt::WindowList::Count(); ++i) {
        const vt::AppWindow* window = vt::WindowList::At(i);
        if ((qobject_cast<const Police*>(window) || qobject_cast<const Die*>(window)) && !window->isClosing()) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool Dealing::stillPlaying(const QPointer<Dealing>& self) { return self && self->inProgress(); }

bool Dealing::inProgress() const { return !isClosing() && !gameIsOver; }

bool Dealing::isBetweenDays() const { return !gameIsOver && daysUnderWay_ == 0 && !encounterUnderWay(); }

void Dealing::go() {
    // A dialog left open can still ask an ended game for a day; a game ends only once.
    if (gameIsOver) return;
    const DayUnderWay underWay(*this);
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
    vt::SetNameText(location, vt::Q(place));
    SetTitle(place);
    daysleft->setText(vt::Q("Days left: " + vt::Str(days)));
    SetBarValue(dayprog, Globals::totaldays - days - 1);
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
    Globals::stats[2] += wage;
    Globals::TransAdd("Pay", "Chemistry Student", 1, wage);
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
    Globals::stats[2] += fee;
    Globals::TransAdd("Pay", "Lawyer", 1, fee);
}

void Dealing::dismissLawyer() {
    lawyerRate = 0;
    lawCheck->hide();
    lawCanvas->hide();
}

// Every day the player chooses anew where to go; the place he is in is in italics.
void Dealing::fillPlaceList() {
    std::vector<ZebraListBox::Row> places;
    for (int place = 0; place < 5; ++place) places.push_back({{currentArea->GetCity(place)}, nullptr});
    areas->SetRows(places);
    areas->SetListIndex(-1);
    areas->SetCellItalic(currentArea->GetLocation(), 0, true);
}

void Dealing::genprices() {
    for (const auto& drug : Globals::currentDrugs) drug->GeneratePrice();
    drawTicketPrices();
}

int Dealing::drawTicketPrice() { return static_cast<int>(Globals::rng().InRange(kTicketLow, kTicketHigh)); }

void Dealing::drawTicketPrices() {
    ticketprices.clear();
    for (size_t i = 0; i < Globals::umbrellas.size(); ++i) ticketprices.push_back(drawTicketPrice());
}

void Dealing::gameover() {
    gameIsOver = true;
    Globals::cash = Globals::cash + Globals::bank - Globals::loan;
    // The statement closes this window and every other one a moment after it opens.
    Hooks::showEndGame();
}

void Dealing::genmessages() {
    QPointer<Dealing> self(this);
    DayEvents(*this, [self] { return stillPlaying(self); }).Run();
}

void Dealing::loadStrings() {
    const QString strings = vt::Paths::Child(Globals::GetDataFolder(), "Strings");
    loadMessages(strings, "Multipliers", multmsgs);
    loadMessages(strings, "Dividers", divmsgs);
}

// The fight is played in the police window after the caller has finished; this returns at once.
void Dealing::openPolice(const std::string& message) {
    auto* police = new Police();
    police->setMessage(message);
}
