/*
 * Describes the four menus of the bar as data and hands them to vt::Menus::Build. Each menu has a
 * name and a title, and each item has a name, text, shortcut and a flag for whether it enables
 * itself. Items are then looked up by name through vt::Menus::Item, and the free functions at the
 * end wrap that lookup for the items other code reaches.
 */
#include "core/Menu.h"

#include "platform/Menus.h"

namespace Menu {

namespace {
using vt::Menus::ItemDef;
using vt::Menus::MenuDef;

MenuDef Untitled1() {
    return {"File", "File",
            {{"FileNew", "New Game", "Cmd+N", false},
             {"FileSaveGame", "Save", "Cmd+S", false},
             {"FileSaveAs", "Save As...", "", false},
             {"FileLoadGame", "Load...", "Cmd+O", false},
             {"FileClose", "Close", "Cmd+W", false},
             {"UntitledMenu3", "-", "", false},
             {"FileQuit", "Quit", "Cmd+Q", true}}};
}

MenuDef Untitled2() {
    // Preferences sits in the Edit menu, where a Linux desktop player looks for it.
    return {"Edit", "Edit",
            {{"EditCut", "Cut", "Cmd+X", false},
             {"EditCopy", "Copy", "Cmd+C", false},
             {"EditPaste", "Paste", "Cmd+V", false},
             {"UntitledMenu2", "-", "", false},
             {"EditSelectAll", "Select All", "Cmd+A", false},
             {"UntitledMenu4", "-", "", false},
             {"EditPreferences", "Preferences...", "Cmd+;", false}}};
}

MenuDef Untitled3() {
    // Both Extras items set the flag, so they enable themselves; items with it clear, such as
    // Close and Save, are enabled by the window in front, as MessageBox::Event_EnableMenuItems
    // does.
    return {"ExtrasMenu", "Extras",
            {{"ExtrasHighScores", "High Scores", "Cmd+Option+H", true},
             {"ExtrasAreaEditor", "Area Editor", "Cmd+Option+E", true}}};
}

MenuDef Untitled4() {
    return {"Web", "Help",
            {{"AppleViewReadMe", "View Read Me...", "", true},
             {"WebCheck", "Check For Updates...", "", false},
             {"UntitledMenu0", "-", "", false},
             {"WebVTSite", "Visit Vantorra Website", "", false},
             {"AppleAbout", "About Vantorra...", "", false}}};
}
}  // namespace

// Later calls build nothing, so calling this again does not duplicate the items.
void Install() { vt::Menus::Build({Untitled1(), Untitled2(), Untitled3(), Untitled4()}); }

QAction* Item(const std::string& name) { return vt::Menus::Item(name); }

}  // namespace Menu

// Each wrapper's string must match an item name above exactly; callers such as MessageBox's Enable
// still test the result for null before use.
QAction* AppleAbout() { return Menu::Item("AppleAbout"); }
QAction* EditPreferences() { return Menu::Item("EditPreferences"); }
QAction* FileNew() { return Menu::Item("FileNew"); }
QAction* FileLoadGame() { return Menu::Item("FileLoadGame"); }
QAction* FileSaveGame() { return Menu::Item("FileSaveGame"); }
QAction* FileSaveAs() { return Menu::Item("FileSaveAs"); }
QAction* FileClose() { return Menu::Item("FileClose"); }
QAction* EditSelectAll() { return Menu::Item("EditSelectAll"); }
QAction* ExtrasAreaEditor() { return Menu::Item("ExtrasAreaEditor"); }
QAction* AppleViewReadMe() { return Menu::Item("AppleViewReadMe"); }
QAction* WebCheck() { return Menu::Item("WebCheck"); }
QAction* WebVTSite() { return Menu::Item("WebVTSite"); }
