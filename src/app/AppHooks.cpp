#include "app/AppHooks.h"

#include "areaeditor/AreaEditor.h"
#include "core/Hooks.h"
#include "core/Maintenance.h"
#include "game/Dealing.h"
#include "game/SavedGames.h"
#include "lifecycle/EndGame.h"
#include "lifecycle/NewGame.h"
#include "lifecycle/ReadMe.h"
#include "platform/Window.h"

namespace AppHooks {

namespace {
const std::vector<std::string>& runningGamesPrices() {
    static const std::vector<std::string> none;
    const Dealing* game = Maintenance::vt;
    return game ? game->priceRecord : none;
}

std::vector<QPointer<AreaEditor>> openAreaEditors() {
    std::vector<QPointer<AreaEditor>> editors;
    for (int i = 0; i < vt::WindowList::Count(); ++i) {
        if (auto* editor = qobject_cast<AreaEditor*>(vt::WindowList::At(i))) editors.emplace_back(editor);
    }
    return editors;
}
}  // namespace

void Install() {
    Hooks::transactionAdded = [] {
        if (Maintenance::vt) Maintenance::vt->updt(7);
    };
    Hooks::areasReloaded = [] {
        if (Maintenance::vt) Maintenance::vt->followAreas();
        if (Maintenance::loc) Maintenance::loc->followAreas();
        // Whoever read the areas (the editor's own save or delete, a load, a new-game window, another
        // list), every open area list, not only the newest, must stand for the areas it shows.
        for (const QPointer<AreaEditor>& editor : openAreaEditors()) {
            if (editor && !editor->isClosing()) editor->followAreas();
        }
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
