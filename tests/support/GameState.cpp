/*
 * Captures a game's observable state as plain values, so that tests can compare two moments or two
 * runs. StateOf reads the Dealing window and the globals it plays against, and operator== compares
 * the captured fields. PrintTo lets gtest show a state when an expectation fails, and FieldsWhere
 * names the fields that match or differ. Drugs, transactions and numbers are kept as text, so a
 * difference shows up in the printed form.
 */
#include "support/GameState.h"

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>
#include <tuple>

#include "core/Area.h"
#include "core/Drug.h"
#include "core/Globals.h"
#include "core/Transaction.h"
#include "game/Dealing.h"
#include "platform/Text.h"

// std::tie compares the two field lists in order, so both lists must name the same fields in the
// same order.
bool GameState::operator==(const GameState& o) const {
    return std::tie(drugs, cash, bank, loan, coat, coatmax, days, health, healthmax, pistol, rifle, totaldays,
                    lawyerRate, umbrella, place, areaName, transactions, stats, boostCar, loanToday, bodyarmor,
                    chemLab, studentTicked, lawyerTicked, priceRecord, drugsdealt) ==
           std::tie(o.drugs, o.cash, o.bank, o.loan, o.coat, o.coatmax, o.days, o.health, o.healthmax, o.pistol,
                    o.rifle, o.totaldays, o.lawyerRate, o.umbrella, o.place, o.areaName, o.transactions, o.stats,
                    o.boostCar, o.loanToday, o.bodyarmor, o.chemLab, o.studentTicked, o.lawyerTicked, o.priceRecord,
                    o.drugsdealt);
}

// gtest calls PrintTo to show a GameState when an expectation fails. The fields are written on one
// line, with each list joined by a separator.
void PrintTo(const GameState& s, std::ostream* os) {
    *os << "cash " << vt::Str(s.cash) << " bank " << vt::Str(s.bank) << " loan " << vt::Str(s.loan) << " coat "
        << s.coat << "/" << s.coatmax << " days " << s.days << "/" << s.totaldays << " health " << s.health << "/"
        << s.healthmax << " weapons " << s.pistol << "," << s.rifle << " area " << s.umbrella << ":" << s.place << " "
        << s.areaName << " log [" << vt::Join(s.transactions, " | ") << "] drugs [" << vt::Join(s.drugs, " ") << "]"
        << " lawyer " << s.lawyerRate << (s.lawyerTicked ? " ticked" : " unticked") << " student " << s.chemLab[0]
        << "," << s.chemLab[1] << "," << s.chemLab[2] << (s.studentTicked ? " ticked" : " unticked") << " stats";
    for (int64_t stat : s.stats) *os << " " << stat;
    *os << " boost " << s.boostCar << " loan today " << s.loanToday << " vest " << s.bodyarmor << " prices ["
        << vt::Join(s.priceRecord, " | ") << "] dealt " << s.drugsdealt;
}

GameState StateOf(const Dealing& game) {
    GameState s;
    // Each drug becomes "name:text", using its own ToString, so any change in a drug's text
    // changes the comparison.
    for (const auto& d : Globals::currentDrugs) s.drugs.push_back(d->GetName() + ":" + d->ToString());
    s.cash = Globals::cash;
    s.bank = Globals::bank;
    s.loan = Globals::loan;
    s.coat = game.coat;
    s.coatmax = game.coatmax;
    s.days = game.days;
    s.health = game.health;
    s.healthmax = game.healthmax;
    s.pistol = game.pistol;
    s.rifle = game.rifle;
    s.totaldays = Globals::totaldays;
    s.lawyerRate = game.lawyerRate;
    s.umbrella = game.currentUmbrella;
    s.place = game.currentArea->GetLocation();
    s.areaName = game.currentArea->GetName();
    for (const auto& t : Globals::transactions) {
        // Action, item, amount and price are joined with "|", and the numbers go through Str so
        // that the comparison is exact.
        s.transactions.push_back(t.GetAction() + "|" + t.GetItem() + "|" + vt::Str(t.GetAmount()) + "|" +
                                 vt::Str(t.GetPrice()));
    }
    // The copy starts at the second entry of Globals::stats, so s.stats[0] holds
    // Globals::stats[1], and FieldsWhere numbers the stats from 1 to match. The destination needs
    // room for every entry but the first.
    std::copy(Globals::stats.begin() + 1, Globals::stats.end(), s.stats.begin());
    // The boost and the two tick boxes are read from the window's widgets: whether the button is
    // enabled and whether each box is checked.
    s.boostCar = game.BoostCarButton->isEnabled();
    s.loanToday = game.loanToday;
    s.bodyarmor = game.bodyarmor;
    s.chemLab = game.chemLab;
    s.studentTicked = game.chemCheck->isChecked();
    s.lawyerTicked = game.lawCheck->isChecked();
    s.priceRecord = game.priceRecord;
    s.drugsdealt = Globals::drugsdealt;
    return s;
}

// With equal set to true it names the fields that match, and with false the fields that differ.
// Drugs, stats and chemLab are also checked entry by entry, so a message can point at the single
// entry that changed. Drugs are compared by index only up to the shorter of the two lists.
std::vector<std::string> FieldsWhere(bool equal, const GameState& a, const GameState& b) {
    std::vector<std::string> names;
    const auto check = [&](const char* name, bool same) {
        if (same == equal) names.push_back(name);
    };
    check("drugs", a.drugs == b.drugs);
    for (size_t i = 0; i < std::min(a.drugs.size(), b.drugs.size()); ++i) {
        if ((a.drugs[i] == b.drugs[i]) == equal) names.push_back("drug " + std::to_string(i));
    }
    check("cash", a.cash == b.cash);
    check("bank", a.bank == b.bank);
    check("loan", a.loan == b.loan);
    check("coat", a.coat == b.coat);
    check("coatmax", a.coatmax == b.coatmax);
    check("days", a.days == b.days);
    check("health", a.health == b.health);
    check("healthmax", a.healthmax == b.healthmax);
    check("pistol", a.pistol == b.pistol);
    check("rifle", a.rifle == b.rifle);
    check("totaldays", a.totaldays == b.totaldays);
    check("lawyerRate", a.lawyerRate == b.lawyerRate);
    check("umbrella", a.umbrella == b.umbrella);
    check("place", a.place == b.place);
    check("transactions", a.transactions == b.transactions);
    for (size_t i = 0; i < a.stats.size(); ++i) {
        if ((a.stats[i] == b.stats[i]) == equal) names.push_back("stats " + std::to_string(i + 1));
    }
    check("boostCar", a.boostCar == b.boostCar);
    check("loanToday", a.loanToday == b.loanToday);
    check("bodyarmor", a.bodyarmor == b.bodyarmor);
    for (size_t i = 0; i < a.chemLab.size(); ++i) {
        if ((a.chemLab[i] == b.chemLab[i]) == equal) names.push_back("chemLab " + std::to_string(i));
    }
    check("studentTicked", a.studentTicked == b.studentTicked);
    check("lawyerTicked", a.lawyerTicked == b.lawyerTicked);
    check("priceRecord", a.priceRecord == b.priceRecord);
    check("drugsdealt", a.drugsdealt == b.drugsdealt);
    return names;
}
