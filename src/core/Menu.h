#pragma once
// The game's one menu bar: its menus and items by name, text, shortcut and whether they enable
// themselves. Windows find items by name.
#include <QAction>
#include <string>

namespace Menu {
// Builds the bar's items on the first call; later calls do nothing.
void Install();
QAction* Item(const std::string& name);
}  // namespace Menu

QAction* AppleAbout();
QAction* EditPreferences();
QAction* FileNew();
QAction* FileLoadGame();
QAction* FileSaveGame();
QAction* FileSaveAs();
QAction* FileClose();
QAction* EditSelectAll();
QAction* ExtrasAreaEditor();
QAction* AppleViewReadMe();
QAction* WebCheck();
QAction* WebVTSite();
