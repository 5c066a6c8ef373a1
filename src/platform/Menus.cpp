#include "platform/Menus.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <map>

#include "platform/Clipboard.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace vt::Menus {

namespace {

struct State {
    std::vector<MenuDef> definition;
    std::map<std::string, QAction*> items;
    std::map<std::string, bool> autoEnable;
    std::function<void()> appEnabler;
    std::map<std::string, std::function<bool()>> appHandlers;
    QObject* owner = nullptr;
    // The control that last held the keys outside a menu bar.
    QPointer<QWidget> lastKeysHolder;
};

State& state() {
    static State s;
    return s;
}

// Shortcuts are matched against enabled actions only, so the enabling pass has to run first.
class ShortcutWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) RunEnablingPass();
        return QObject::eventFilter(watched, event);
    }
};

bool IsMenu(const QWidget* widget) { return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget); }

// While the player walks the menus with the keys, the bar or the open menu holds Qt's focus; the
// Edit menu still edits the control of the window that had the keys, which it gives them back to.
QWidget* keysHolder() {
    QWidget* focus = QApplication::focusWidget();
    QWidget* before = state().lastKeysHolder;
    if (IsMenu(focus) && before && before->window() == QApplication::activeWindow()) return before;
    return focus;
}

MenuAware* focusedMenuAware() {
    QWidget* holder = keysHolder();
    return holder ? dynamic_cast<MenuAware*>(holder) : nullptr;
}

QLineEdit* focusedField() { return qobject_cast<QLineEdit*>(keysHolder()); }

void enable(const std::string& name, bool enabled) {
    if (!enabled) return;
    if (QAction* item = Item(name)) item->setEnabled(true);
}

// The desktop's own editing of the focused text field: a hidden password is never copied out.
void enableEditing(const QLineEdit& field) {
    const bool selected = field.hasSelectedText() && field.echoMode() == QLineEdit::Normal;
    const bool writable = !field.isReadOnly();
    enable("EditCut", selected && writable);
    enable("EditCopy", selected);
    enable("EditPaste", writable && !Clipboard::Text().isEmpty());
    enable("EditSelectAll", !field.text().isEmpty());
}

std::function<bool()> editingHandler(const std::string& name) {
    QPointer<QLineEdit> field = focusedField();
    if (!field) return nullptr;
    std::function<void(QLineEdit&)> edit;
    if (name == "EditCut") edit = &QLineEdit::cut;
    if (name == "EditCopy") edit = &QLineEdit::copy;
    if (name == "EditPaste") edit = &QLineEdit::paste;
    if (name == "EditSelectAll") edit = &QLineEdit::selectAll;
    if (!edit) return nullptr;
    return [field, edit] {
        if (field) edit(*field);
        return false;
    };
}

std::function<bool()> handlerFor(const std::string& name) {
    if (MenuAware* control = focusedMenuAware()) {
        if (auto h = control->MenuHandler(name)) return h;
    }
    if (auto h = editingHandler(name)) return h;
    if (AppWindow* front = WindowList::Frontmost()) {
        if (auto h = front->menuHandler(name)) return h;
    }
    auto it = state().appHandlers.find(name);
    return it == state().appHandlers.end() ? nullptr : it->second;
}

// The title with Alt and its first letter no earlier title took marked as its key ("E&xtras" after
// "&Edit"); a title with none of its letters free gets no key.
QString withAltKey(const QString& title, QString& taken) {
    for (int i = 0; i < title.size(); ++i) {
        const QChar letter = title[i].toLower();
        if (!letter.isLetter() || taken.contains(letter)) continue;
        taken += letter;
        return title.left(i) + '&' + title.mid(i);
    }
    return title;
}

}  // namespace

QKeySequence ShortcutFor(const std::string& text) {
    if (text.empty()) return {};
    QString q = Q(text);
    q.replace("Cmd", "Ctrl").replace("Option", "Alt");
    return QKeySequence(q);
}

void Build(const std::vector<MenuDef>& menus) {
    State& s = state();
    if (!s.items.empty()) return;
    s.definition = menus;
    s.owner = new QObject(qApp);
    for (const MenuDef& menu : menus) {
        for (const ItemDef& def : menu.items) {
            const bool separator = def.text == "-";
            // A separator with a text is drawn as a heading that shows it.
            auto* action = new QAction(separator ? QString() : Q(def.text), s.owner);
            action->setObjectName(Q(def.name));
            action->setSeparator(separator);
            action->setShortcut(ShortcutFor(def.shortcut));
            action->setShortcutContext(Qt::WindowShortcut);
            action->setEnabled(def.autoEnable);
            if (def.name == "FileQuit") action->setMenuRole(QAction::QuitRole);
            const std::string name = def.name;
            QObject::connect(action, &QAction::triggered, s.owner, [name] { Choose(name); });
            s.items[def.name] = action;
            s.autoEnable[def.name] = def.autoEnable;
        }
    }
    qApp->installEventFilter(new ShortcutWatcher(s.owner));
    QObject::connect(qApp, &QApplication::focusChanged, s.owner, [](QWidget*, QWidget* now) {
        if (now && !IsMenu(now)) state().lastKeysHolder = now;
    });
}

const std::vector<MenuDef>& Definition() { return state().definition; }

QAction* Item(const std::string& name) {
    auto it = state().items.find(name);
    return it == state().items.end() ? nullptr : it->second;
}

namespace {

// Escape in an open menu closes it and, as a second Escape would, leaves the menu bar too, giving
// the keys back to the control that had them: the player closing a menu means to go on in the
// window, and Tab does nothing in a bar.
class LeaveBarOnEscape : public QObject {
public:
    explicit LeaveBarOnEscape(QMenuBar* bar) : QObject(bar), bar_(bar) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            QTimer::singleShot(0, this, [this] {
                if (QApplication::focusWidget() != bar_ || QApplication::activePopupWidget()) return;
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(bar_, &escape);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMenuBar* bar_;
};

}  // namespace

QMenuBar* CreateMenuBar(QWidget* owner) {
    auto* bar = new QMenuBar(owner);
    auto* escape = new LeaveBarOnEscape(bar);
    QString taken;
    for (const MenuDef& def : state().definition) {
        QMenu* menu = bar->addMenu(withAltKey(Q(def.text), taken));
        menu->setObjectName(Q(def.name));
        for (const ItemDef& item : def.items) menu->addAction(Item(item.name));
        QObject::connect(menu, &QMenu::aboutToShow, menu, [] { RunEnablingPass(); });
        menu->installEventFilter(escape);
    }
    return bar;
}

void AttachShortcuts(QWidget* window) {
    for (auto& [name, action] : state().items) {
        if (!action->shortcut().isEmpty()) window->addAction(action);
    }
}

void SetApplicationEnabler(std::function<void()> enabler) { state().appEnabler = std::move(enabler); }

void SetApplicationHandler(const std::string& itemName, std::function<bool()> handler) {
    state().appHandlers[itemName] = std::move(handler);
}

void ClearApplicationHandlers() {
    state().appHandlers.clear();
    state().appEnabler = nullptr;
}

void RunEnablingPass() {
    State& s = state();
    for (auto& [name, action] : s.items) action->setEnabled(s.autoEnable[name]);
    if (s.appEnabler) s.appEnabler();
    if (AppWindow* front = WindowList::Frontmost()) front->Event_EnableMenuItems();
    if (QLineEdit* field = focusedField()) enableEditing(*field);
    if (MenuAware* control = focusedMenuAware()) control->EnableMenuItems();
}

bool Choose(const std::string& itemName) {
    auto handler = handlerFor(itemName);
    return handler ? handler() : false;
}

}  // namespace vt::Menus
