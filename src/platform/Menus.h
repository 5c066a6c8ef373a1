#pragma once
// One set of named menu items shared by every window's menu bar. Before a menu shows, before a
// shortcut is acted on and when a window comes to the front, the enabling pass runs: items start
// disabled unless they enable themselves, then the application, the frontmost window and the
// focused control enable what they handle; a focused text field enables Cut, Copy, Paste and
// Select All by its own state. A chosen item goes to the focused control's handler, else to the
// focused text field's editing, else the frontmost window's, else the application's.
#include <QAction>
#include <functional>
#include <string>
#include <vector>

class QMenuBar;
class QWidget;

namespace vt {

// A control that takes part in enabling and handling (the Select-All text fields).
class MenuAware {
public:
    virtual ~MenuAware() = default;
    virtual void EnableMenuItems() = 0;
    virtual std::function<bool()> MenuHandler(const std::string& itemName) = 0;
};

namespace Menus {

struct ItemDef {
    std::string name;
    std::string text;      // "-" for a separator
    std::string shortcut;  // "Cmd+N", "Cmd+Option+H"; empty when none
    bool autoEnable = false;
};

struct MenuDef {
    std::string name;
    std::string text;
    std::vector<ItemDef> items;
};

// Builds the items once; later calls replace nothing.
void Build(const std::vector<MenuDef>& menus);
const std::vector<MenuDef>& Definition();
// The item of that name, or nullptr when the bar has none.
QAction* Item(const std::string& name);
// A menu bar for one window, holding the shared items; each menu opens with Alt and a letter of
// its title, underlined, and Escape closes it and gives the keys back to the window's control.
QMenuBar* CreateMenuBar(QWidget* owner);
// Lets the shortcuts work in windows that show no menu bar.
void AttachShortcuts(QWidget* window);

void SetApplicationEnabler(std::function<void()> enabler);
void SetApplicationHandler(const std::string& itemName, std::function<bool()> handler);
// Forgets the application's handlers and enabler once the object they call into is gone.
void ClearApplicationHandlers();
void RunEnablingPass();
// What choosing the item does, as if the player had chosen it; returns the handler's result.
bool Choose(const std::string& itemName);

// "Cmd+Option+H" -> a key sequence of this desktop (Cmd is Ctrl, Option is Alt).
QKeySequence ShortcutFor(const std::string& text);

}  // namespace Menus
}  // namespace vt
