#include "app/AppHooks.h"

#include "areaeditor/AreaEditor.h"
#include "core/Hooks.h"
#include "core/Maintenance.h"
#include "game/Dealing.h"
#include "game/SavedGames.h"
#include "lifecycle/EndGame.h"
#include "lifecycle/NewGame.h"
#include "lifecycle/ReadMe.h"

namespace AppHooks {

namespace {
const std::vector<std::string>& runningGamesPrices() {
    static const std::vector<std::string> none;
    const Dealing* game = Maintenance::vt;
    return game ? game->priceRecord : none;
}
}  // namespace

void Install() {
    Hooks::transactionAdded = [] {
        if (Maintenance::vt) Maintenance::vt->updt(7);
    };
    Hooks::areasReloaded = [] {
        if (Maintenance::vt) Maintenance::vt->followAreas();
        if (Maintenance::loc) Maintenance::loc->followAreas();
        // Whoever read the areas (the editor's own save or delete, a load, a new-game window), the
        // open area editor's rows must stand for the areas they show.
        AreaEditor* editor = Maintenance::ae;
        if (editor && !editor->isClosing()) editor->reloadAreas();
    };
    Hooks::closeGame = [] {
        Dealing* game = Maintenance::vt;
        return !game || game->isClosing() || game->Close();
    };
    Hooks::gameMidDay = SavedGames::MidDay;
    Hooks::priceRecord = runningGamesPrices;
    Hooks::showReadMe = [] { ReadMe::Show(); };
    Hooks::showEndGame = [] { EndGame::Get()->show(); };
    Hooks::openNewGameWindow = [] { Maintenance::loc = new NewGame(); };
    Hooks::closeNewGameWindow = [] {
        if (Maintenance::loc) Maintenance::loc->Close();
    };
}

}  // namespace AppHooks
