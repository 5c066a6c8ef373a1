// The hospital tab: health for money and days.
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Globals.h"
#include "game/Dealing.h"

namespace {

constexpr int kHealthPerDay = 10;

int64_t daysToHeal(int health, int healthmax) {
    return static_cast<int64_t>(std::ceil((healthmax - health) / static_cast<double>(kHealthPerDay)));
}

}  // namespace

void Dealing::PushButton5_Action() {
    if (health >= healthmax) {
        Globals::dlog("You're already completely healthy!");
        return;
    }
    if (hospitalCost > Globals::cash) {
        Globals::dlog("You can't afford to stay one day!");
        return;
    }
    Globals::cash -= hospitalCost;
    health = std::min(health + kHealthPerDay, healthmax);
    updt(1);
    updt(4);
    Globals::stats[2] += hospitalCost;
    Globals::TransAdd("Buy", "Hospital stay", 1, hospitalCost);
    // The police do not come looking in the hospital.
    policeChase = false;
    BoostCarButton->setEnabled(true);
    go();
}

void Dealing::PushButton6_Action() {
    if (health >= healthmax) {
        Globals::dlog("You are already completely healthy!");
        return;
    }
    int64_t stay = daysToHeal(health, healthmax);
    // A stay longer than the game ends the day before the last. A game restored on its last day
    // has no day before it: the stay is that one day, as a single day's stay would be.
    if (days < stay) stay = std::max<int64_t>(days - 1, 1);
    const int64_t cost = stay * hospitalCost;
    if (static_cast<double>(cost) > Globals::cash) {
        Globals::dlog("You don't have enough money to stay that long!");
        return;
    }
    Globals::cash -= static_cast<double>(cost);
    health = static_cast<int>(std::min<int64_t>(health + stay * kHealthPerDay, healthmax));
    updt(1);
    updt(4);
    Globals::stats[2] += cost;
    Globals::TransAdd("Buy", "Hospital stay", stay, cost);
    // The day cycle below takes the last day of the stay.
    days -= static_cast<int>(stay - 1);
    policeChase = false;
    BoostCarButton->setEnabled(true);
    go();
}
