#pragma once
// The draws of a day's chance events, for tests that queue a day's draws in advance: what the
// events draw on a day on which nothing happens, with the draws of the events a test makes happen
// put in their place. The draws depend on the state the events see: a day with charges clears
// loanToday before its events (and its wages may empty the cash, fill the coat or lose the help),
// so a test of such a day describes what the charges leave in a Scene.
#include <map>
#include <vector>

#include "core/Globals.h"
#include "game/Dealing.h"

namespace EventDraws {

// A queued chance draw: 1 makes a one-in-n chance come up, 2 does not.
constexpr double kYes = 1;
constexpr double kNo = 2;

// The events in their order.
enum Step {
    Territory,
    OffMarket,
    Crash,
    Surge,
    Shady,
    Vest,
    LawyerArrest,
    LawyerOffer,
    LabShut,
    LabOffer,
    Muggers,
    Addicts,
    Coat,
    Henchmen,
    PoliceChase,
};

// What the events look at, as they find it when they run. The defaults are a new game's first
// day: cash, a loan taken that very day, the police about, and nothing else.
struct Scene {
    bool vest = false;
    bool lawyer = false;
    bool student = false;
    bool cash = true;
    bool goods = false;
    bool loanDue = false;  // a loan, and none of it taken today
    bool policeChase = true;
};

inline Scene SceneOf(const Dealing& game) {
    Scene scene;
    scene.vest = game.bodyarmor;
    scene.lawyer = game.lawyerRate != 0;
    scene.student = game.chemLab[0] == 1;
    scene.cash = Globals::cash != 0;
    scene.goods = game.coat != 0;
    scene.loanDue = Globals::loan != 0 && !game.loanToday;
    scene.policeChase = game.policeChase;
    return scene;
}

// `fired` holds, for each event a test makes happen, its chance draw and every draw that follows
// from it (the event's own and those of the window it opens).
inline std::vector<double> Day(const Scene& scene, const std::map<Step, std::vector<double>>& fired = {}) {
    // An arrest or a closed lab lets the offer of a new lawyer or student draw on the same day.
    const bool lawyerGone = fired.count(LawyerArrest) != 0 && scene.lawyer;
    const bool labGone = fired.count(LabShut) != 0 && scene.student;
    const std::map<Step, bool> drawsToday = {
        {Territory, true},
        {OffMarket, true},
        {Crash, true},
        {Surge, true},
        {Shady, true},
        {Vest, !scene.vest},
        {LawyerArrest, scene.lawyer},
        {LawyerOffer, !scene.lawyer || lawyerGone},
        {LabShut, scene.student},
        {LabOffer, !scene.student || labGone},
        {Muggers, scene.cash},
        {Addicts, scene.goods},
        {Coat, true},
        {Henchmen, scene.loanDue},
        {PoliceChase, scene.policeChase},
    };
    std::vector<double> draws;
    for (const auto& [step, drawsAnything] : drawsToday) {
        const auto it = fired.find(step);
        if (it != fired.end()) {
            draws.insert(draws.end(), it->second.begin(), it->second.end());
        } else if (drawsAnything) {
            // Nothing goes off the market: no drug is drawn after the count.
            draws.push_back(step == OffMarket ? 0 : kNo);
        }
    }
    return draws;
}

// The game's events as it stands now.
inline std::vector<double> Day(const Dealing& game, const std::map<Step, std::vector<double>>& fired = {}) {
    return Day(SceneOf(game), fired);
}

}  // namespace EventDraws
