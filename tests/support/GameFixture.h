#pragma once
// A running game for the tests that play one: areas with predictable places, and a Dealing window
// started through newGame as the new-game window starts it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Area;
class Dealing;
class QString;

// An area whose five places are "<name> 0" to "<name> 4", each followed by placeSuffix. An empty
// shark leaves the area without one.
std::shared_ptr<Area> MakeTestArea(const std::string& name, int id, const std::string& shark = "Sal the Eel",
                                   const std::string& placeSuffix = "");

// One test area a name, numbered in order.
std::vector<std::shared_ptr<Area>> MakeTestAreas(const std::vector<std::string>& names,
                                                 const std::string& shark = "Sal the Eel");

// The areas as folders of `folder`, made anew, each with its "Area Info" and a small picture, and
// read as the game reads them: the game plays them from then on, and finds them again whenever it
// reads the areas anew. They stand in the order of their names.
void UseTestAreasOnDisk(const QString& folder, const std::vector<std::shared_ptr<Area>>& areas);

// What sets one test's game apart. The queued draws of a test depend on every one of these.
struct TestGame {
    int days = 31;                 // Globals::totaldays
    bool timed = false;
    std::optional<uint64_t> seed;  // none: the draws go on from where the test left them
    int umbrella = 0;              // index into Globals::umbrellas
    std::optional<int> place;      // none: the area stays at the place it stands at
    // Calls newGame; a test that feeds newGame's draws itself wraps the call.
    std::function<void(Dealing&)> begin;
    bool pump = false;             // process the events the first day left pending
};

// Starts a new game in Globals::umbrellas[how.umbrella] and makes it Maintenance::vt.
Dealing* StartTestGame(const TestGame& how = {});
