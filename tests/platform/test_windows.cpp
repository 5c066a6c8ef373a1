/*
 * Checks the window list and how menu items are enabled and routed. Each new window becomes
 * frontmost. Closing a window removes it from the list unless its CancelClose refuses. A choice
 * such as File > Close goes to the frontmost window's binding or to the focused field's
 * MenuHandler. Probe binds FileClose on itself and counts choices and close events. SelectingField
 * enables and performs Select All while it holds the focus.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/Globals.h"
#include "core/Menu.h"
#include "platform/Menus.h"
#include "platform/Window.h"
#include "support/TestEnv.h"

namespace {

// A window that offers File > Close and counts what happens to it.
class Probe : public vt::AppWindow {
public:
    // The window is shown at once, so it is in the window list as soon as it is built. The
    // FileClose binding counts the choice before it closes the window. refuseToClose makes
    // CancelClose refuse every close.
    explicit Probe(const char* title, bool refuseToClose = false)
        : vt::AppWindow(Kind::Document, 200, 100), refuse_(refuseToClose) {
        setWindowTitle(title);
        bindMenu("FileClose", [this] {
            ++closeChosen;
            Close();
            return false;
        });
        show();
    }
    // This runs during an enabling pass, and offersClose lets a test withdraw or restore File >
    // Close between passes.
    void Event_EnableMenuItems() override { FileClose()->setEnabled(offersClose); }
    bool offersClose = true;
    int closeChosen = 0;
    int closeEvents = 0;

protected:
    bool CancelClose() override { return refuse_; }
    void Event_Close() override { ++closeEvents; }

private:
    bool refuse_;
};

// A text field that handles Select All itself.
class SelectingField : public QLineEdit, public vt::MenuAware {
public:
    using QLineEdit::QLineEdit;
    // Select All is enabled only while the field holds text. A handler is returned only for
    // EditSelectAll, and nullptr for any other name means the field does not handle it.
    void EnableMenuItems() override { EditSelectAll()->setEnabled(!text().isEmpty()); }
    std::function<bool()> MenuHandler(const std::string& name) override {
        if (name != "EditSelectAll") return nullptr;
        return [this] {
            selectAll();
            return false;
        };
    }
};

using Windows = GameTest;

// With two windows, At(1) is the older one and At(2), past the end, is nullptr. Close runs
// Event_Close exactly once.
TEST_F(Windows, TheNewestWindowIsFrontmostAndClosingRemovesIt) {
    auto* a = new Probe("A");
    auto* b = new Probe("B");
    EXPECT_EQ(vt::WindowList::Count(), 2);
    EXPECT_EQ(vt::WindowList::Frontmost(), b);
    EXPECT_EQ(vt::WindowList::At(1), a);
    EXPECT_EQ(vt::WindowList::At(2), nullptr);
    b->Close();
    EXPECT_EQ(vt::WindowList::Frontmost(), a);
    EXPECT_EQ(b->closeEvents, 1);
}

// When CancelClose refuses, Close returns false, no close event runs and the window stays counted.
TEST_F(Windows, CancelCloseKeepsTheWindowOpenAndRunsNoCloseEvent) {
    auto* stubborn = new Probe("Stubborn", true);
    EXPECT_FALSE(stubborn->Close());
    EXPECT_EQ(stubborn->closeEvents, 0);
    EXPECT_EQ(vt::WindowList::Count(), 1);
}

// Both windows bind FileClose, but only the frontmost one's handler runs. Once that window closes,
// the back window is frontmost.
TEST_F(Windows, FileCloseGoesToTheFrontmostWindowOnly) {
    auto* back = new Probe("Back");
    auto* front = new Probe("Front");
    vt::Menus::RunEnablingPass();
    EXPECT_TRUE(FileClose()->isEnabled());
    vt::Menus::Choose("FileClose");
    EXPECT_EQ(front->closeChosen, 1);
    EXPECT_EQ(back->closeChosen, 0);
    EXPECT_EQ(vt::WindowList::Frontmost(), back);
}

// A shortcut pressed right after the window's state changed, with no menu opened and no window
// activated in between, acts on the item as the window offers it at that moment.
TEST_F(Windows, AShortcutRightAfterAChangeFollowsTheItemAsItIsNow) {
    // Each round first runs an enabling pass with the opposite state, so the item's enabled flag
    // is stale when the key is pressed. The shortcut must follow offersClose as it is now and
    // close the window only in the round where it is offered.
    for (bool offeredNow : {true, false}) {
        SCOPED_TRACE(offeredNow ? "offered since the change" : "withdrawn by the change");
        // A QPointer is used because the shortcut may close the window. The cleanup closes the
        // window only if it still exists and is not already closing, and Pump processes pending
        // events before the next round.
        QPointer<Probe> window = new Probe("Changing");
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->offersClose = !offeredNow;
        vt::Menus::RunEnablingPass();
        ASSERT_EQ(FileClose()->isEnabled(), !offeredNow);
        window->offersClose = offeredNow;
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(window->closeChosen, offeredNow ? 1 : 0);
        if (window && !window->isClosing()) window->Close();
        Pump();
    }
}

// The excepted window gets no close event and stays in the list. With nullptr no window is
// excepted, so every window closes.
TEST_F(Windows, CloseAllWindowsSparesTheOneExcepted) {
    auto* a = new Probe("A");
    auto* keep = new Probe("Keep");
    auto* c = new Probe("C");
    Globals::CloseAllWindows(keep);
    EXPECT_EQ(a->closeEvents, 1);
    EXPECT_EQ(c->closeEvents, 1);
    EXPECT_EQ(keep->closeEvents, 0);
    EXPECT_EQ(vt::WindowList::Count(), 1);
    Globals::CloseAllWindows(nullptr);
    EXPECT_EQ(vt::WindowList::Count(), 0);
}

// With no window open, the pass enables only the items that enable themselves, such as Quit and
// High Scores. File > Close and Select All wait for a window or a field to claim them.
TEST_F(Windows, ItemsStartDisabledUnlessTheyEnableThemselves) {
    vt::Menus::RunEnablingPass();
    EXPECT_TRUE(Menu::Item("FileQuit")->isEnabled());
    EXPECT_TRUE(Menu::Item("ExtrasHighScores")->isEnabled());
    EXPECT_FALSE(FileClose()->isEnabled());
    EXPECT_FALSE(EditSelectAll()->isEnabled());
}

// The field takes part in enabling and handling only while it holds the focus, so the test pumps
// events and asserts the focus first. deselect clears any selection so that Select All has a
// visible effect to check.
TEST_F(Windows, TheFocusedFieldEnablesAndHandlesSelectAll) {
    auto* window = new Probe("Fields");
    auto* field = new SelectingField(window->content());
    field->show();
    window->activateWindow();
    field->setFocus();
    Pump();
    ASSERT_EQ(QApplication::focusWidget(), field);
    vt::Menus::RunEnablingPass();
    EXPECT_FALSE(EditSelectAll()->isEnabled()) << "an empty field has nothing to select";
    field->setText("1500");
    field->deselect();
    vt::Menus::RunEnablingPass();
    EXPECT_TRUE(EditSelectAll()->isEnabled());
    vt::Menus::Choose("EditSelectAll");
    EXPECT_EQ(field->selectedText(), "1500");
}

// Cmd maps to Ctrl and Option maps to Alt on this desktop, and an item may have no shortcut at
// all.
TEST_F(Windows, ShortcutsFollowThisDesktopsKeys) {
    EXPECT_EQ(vt::Menus::ShortcutFor("Cmd+N"), QKeySequence("Ctrl+N"));
    EXPECT_EQ(vt::Menus::ShortcutFor("Cmd+Option+H"), QKeySequence("Ctrl+Alt+H"));
    EXPECT_EQ(Menu::Item("EditPreferences")->shortcut(), QKeySequence("Ctrl+;"));
    EXPECT_TRUE(Menu::Item("FileSaveAs")->shortcut().isEmpty());
}

}  // namespace
