#pragma once
// What code of a lower folder asks of the windows of a higher one. No folder includes one above its
// own (src/layers.txt), so the higher code answers through these: app/ sets each of them before
// anything runs (AppHooks::Install). One called before it is set stops the program, naming it.
#include <functional>
#include <string>
#include <vector>

namespace Hooks {

// A transaction was logged: the running game redraws its record and total.
extern std::function<void()> transactionAdded;
// The areas were read again: the running game follows its area into the new list, and the windows
// that list areas show the new list.
extern std::function<void()> areasReloaded;
// Closes the running game window by its own rules; false when the player kept the game.
extern std::function<bool()> closeGame;
// The running game stands in the middle of a day, so it cannot be saved; false without a game.
extern std::function<bool()> gameMidDay;
// The running game's prices, one line a day, oldest first; empty without a game.
extern std::function<const std::vector<std::string>&()> priceRecord;

extern std::function<void()> showReadMe;
// The statement at the end of a game.
extern std::function<void()> showEndGame;
// A new-game window, kept in Maintenance::loc.
extern std::function<void()> openNewGameWindow;
// Closes the new-game window, if one is open.
extern std::function<void()> closeNewGameWindow;

}  // namespace Hooks
