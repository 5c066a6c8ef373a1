/*
 * Exercises the game's custom controls (number-only and select-all text fields and the striped
 * list box) together with the Edit menu, inside a real, active document window. Before each test
 * the fixture opens and activates a host window. Place sizes and shows a control in it, and Focus
 * gives a control the keyboard and asserts that it took it. Table-driven tests loop over case
 * structs, build a fresh control for each case, name the case with SCOPED_TRACE and delete the
 * control afterwards. The list tests grab the list's viewport as an image and check its painting
 * by sampling pixels through Paint.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "core/Controls.h"
#include "core/Menu.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "support/TestEnv.h"

namespace {

// Gives the tests a concrete AppWindow to hold controls; every control is parented to its
// content() widget, so key events a control does not take travel up to that widget.
class HostWindow : public vt::AppWindow {
public:
    HostWindow() : AppWindow(Kind::Document, 420, 320) {}
};

// Records the keys that travel on from the field to the window around it.
class KeyWatcher : public QObject {
public:
    std::vector<int> keys;
    // Only KeyPress is recorded, so a key's release does not add a second entry. Returning false
    // lets each key carry on to the watched widget, so watching never changes what the window does
    // with the key.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

}  // namespace

// Controls live in a real, active window so that focus, keys and menus behave as for the player.
class ControlsTest : public GameTest {
protected:
    // Focus, key and menu behaviour all depend on an active window, so a window that never becomes
    // active stops the test here rather than letting later expectations fail for an unrelated
    // reason.
    void SetUp() override {
        GameTest::SetUp();
        host_ = new HostWindow();
        host_->show();
        host_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host_));
    }

    // Taking the control's own type as a template parameter lets the caller keep the derived
    // pointer, for example a SelectAllNumbers*, without a cast. With the defaults, a control sits
    // at 10,10 and is 200 by 22.
    template <class Control>
    Control* Place(Control* control, int left = 10, int top = 10, int width = 200, int height = 22) {
        control->setGeometry(left, top, width, height);
        control->show();
        return control;
    }

    // Every key test relies on this assertion: QTest sends key clicks to the widget it is given,
    // but only a focused field shows how the player's keys behave.
    void Focus(QWidget* widget) {
        widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }

    // A QPointer is null if the window is destroyed elsewhere, not left dangling.
    QPointer<HostWindow> host_;
};

// ---------------------------------------------------------------------------------------------
// Number fields

struct KeyCase {
    const char* what;
    // start and cursor are set before typing; type sends the keys; expected and expectedCursor are
    // the text and caret afterwards.
    QString start;
    int cursor;
    std::function<void(QWidget*)> type;
    QString expected;
    int expectedCursor;
};

TEST_F(ControlsTest, NumberFieldLetsOnlyDigitsAndEditingKeysThrough) {
    // key sends one key press and release; chars types each character of a string literal. The
    // literals have static storage, so the captured pointers stay valid for the whole table.
    auto key = [](Qt::Key k) { return [k](QWidget* w) { QTest::keyClick(w, k); }; };
    auto chars = [](const char* text) { return [text](QWidget* w) { QTest::keyClicks(w, text); }; };
    // For example, "digit typed in the middle" starts with "15" and the caret at 1; typing "0"
    // gives "105" with the caret at 2. The rejected cases keep both the text and the caret exactly
    // where they were.
    const std::vector<KeyCase> cases = {
        {"a digit into an empty field", "", 0, chars("7"), "7", 1},
        {"every digit", "", 0, chars("0123456789"), "0123456789", 10},
        {"letters", "12", 2, chars("abcXYZ"), "12", 2},
        {"minus sign and decimal point", "12", 2, chars("-.+,"), "12", 2},
        {"space", "12", 2, chars(" "), "12", 2},
        {"shifted digit row", "12", 2, chars("!@#"), "12", 2},
        {"backspace", "123", 3, key(Qt::Key_Backspace), "12", 2},
        {"forward delete", "123", 0, key(Qt::Key_Delete), "23", 0},
        {"left arrow", "123", 3, key(Qt::Key_Left), "123", 3},
        {"right arrow", "123", 0, key(Qt::Key_Right), "123", 0},
        {"up and down arrows", "123", 1, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Up); QTest::keyClick(w, Qt::Key_Down); }, "123", 1},
        {"home and end", "123", 1, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Home); QTest::keyClick(w, Qt::Key_End); }, "123", 1},
        {"digit typed in the middle", "15", 1, chars("0"), "105", 2},
    };
    Place(new QLineEdit(host_->content()), 10, 60);  // somewhere for Tab to move the focus to
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new field for each case keeps text, caret and undo history from one case out of the
        // next.
        auto* field = Place(new SelectAllNumbers(host_->content()));
        Focus(field);
        field->setText(c.start);
        field->setCursorPosition(c.cursor);
        c.type(field);
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(field->cursorPosition(), c.expectedCursor);
        // Checking the focus after every case shows that none of these keys, the arrows included,
        // moved the focus out of the field.
        EXPECT_EQ(QApplication::focusWidget(), field);
        delete field;
    }
}

// Tab belongs to the window: it moves the focus on (and Shift+Tab back) without typing anything.
TEST_F(ControlsTest, TabAndShiftTabLeaveANumberFieldUntouched) {
    auto* before = Place(new QLineEdit(host_->content()), 10, 10);
    auto* field = Place(new SelectAllNumbers(host_->content()), 10, 40);
    auto* after = Place(new QLineEdit(host_->content()), 10, 70);
    Focus(field);
    field->setText("12");
    field->setCursorPosition(1);

    // Tab goes from the field to the field below it. Shift+Tab, sent as Key_Backtab, goes back to
    // the field and then on to the field above. The caret at 1 shows that nothing was typed into
    // the text in between.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_EQ(field->text(), "12");
}

TEST_F(ControlsTest, ReturnPassesAsInAPlainFieldAndEscapeStillReachesTheWindow) {
    auto* field = Place(new NumberField(host_->content()));
    Focus(field);
    field->setText("42");
    QSignalSpy returns(field, &QLineEdit::returnPressed);
    KeyWatcher watcher;
    // The watcher sits on the field's parent, so it sees only the key events the field lets go on
    // past it. Return and Escape reach it, but the letter A, swallowed by the number field, does
    // not.
    host_->content()->installEventFilter(&watcher);

    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    QTest::keyClick(field, Qt::Key_A);

    // A single returnPressed shows that Return still acts as it does in a plain QLineEdit, even
    // though the key also goes on to the window.
    EXPECT_EQ(returns.count(), 1);
    EXPECT_EQ(field->text(), "42");
    // Return and Escape go on to the window's default and cancel buttons; a swallowed letter does not.
    EXPECT_EQ(watcher.keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
}

TEST_F(ControlsTest, PastedTextKeepsOnlyItsDigits) {
    auto* field = Place(new SelectAllNumbers(host_->content()));
    Focus(field);
    field->setText("15");
    field->setCursorPosition(1);

    // The clipboard's digits are "240". Pasting them at caret 1 of "15" gives "1" + "240" + "5" =
    // "12405". A clipboard without digits leaves the text as it was.
    QGuiApplication::clipboard()->setText("$2,4a0");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "12405");

    QGuiApplication::clipboard()->setText("no digits here");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "12405");
}

TEST_F(ControlsTest, PasteFromTheContextMenuKeepsOnlyDigits) {
    auto* field = Place(new NumberField(host_->content()));
    Focus(field);
    QGuiApplication::clipboard()->setText("-3.5 units");

    // A context-menu event sent straight to the field opens the standard edit menu as a popup,
    // without a real right click.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Qt's own translation of the QLineEdit "&Paste" text is used, so the lookup matches the menu
    // in any language. startsWith allows for a shortcut written after the label.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(pasteText)) paste = action;
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();

    // The only digits of "-3.5 units" are 3 and 5, so the minus sign and the decimal point are
    // dropped.
    EXPECT_EQ(field->text(), "35");
}

TEST_F(ControlsTest, CopyingAndUndoWorkInANumberField) {
    auto* field = Place(new SelectAllNumbers(host_->content()));
    Focus(field);
    // Typing "907" and selecting everything sets up the copy. Backspace then deletes the whole
    // selection, and Ctrl+Z brings back the full "907", so the digit filter leaves undo intact.
    QTest::keyClicks(field, "907");
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "907");

    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "907");
}

TEST_F(ControlsTest, EveryChangeOfTheTextRunsTheTextChangeHandler) {
    auto* numbers = Place(new SelectAllNumbers(host_->content()));
    auto* words = Place(new SelectAllField(host_->content()), 10, 40);
    // Both kinds of field run the same checks. The handler counts its runs and records the text it
    // saw, so each step shows both that it ran and what it read.
    for (TextField* field : std::vector<TextField*>{numbers, words}) {
        int runs = 0;
        std::string seen;
        field->onTextChange = [&] {
            ++runs;
            seen = field->Text();
        };
        Focus(field);

        field->SetText("25");
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(seen, "25");
        // SetText with the text the field already holds still counts a run, so the handler runs on
        // every SetText call and not only on an actual change.
        field->SetText("25");  // the same text runs it again
        EXPECT_EQ(runs, 2);
        // Qt's own lowercase setText also reaches the handler, as does typing, so the handler
        // follows every way the text can change.
        field->setText("30");
        EXPECT_EQ(runs, 3);
        // The caret is at the end of "30", so typing "1" gives "301".
        QTest::keyClicks(field, "1");
        EXPECT_EQ(runs, 4);
        EXPECT_EQ(seen, "301");
        field->SetText("");
        EXPECT_EQ(runs, 5);
        EXPECT_EQ(seen, "");
    }
    // "x" is refused by the number field, so its text stays empty.
    QTest::keyClicks(numbers, "x");
    EXPECT_EQ(numbers->Text(), "");
}

TEST_F(ControlsTest, TextChangeHandlerMayCorrectTheText) {
    auto* field = Place(new SelectAllNumbers(host_->content()));
    Focus(field);
    // Typing "4" gives 4, which is left alone. Typing "5" gives 45, which is over 30, so the
    // handler calls SetText("30") from inside its own run. The expectation shows that this nested
    // change is accepted and its result kept.
    field->onTextChange = [field] {
        if (vt::Val(field->Text()) > 30) field->SetText("30");
    };
    QTest::keyClicks(field, "45");
    EXPECT_EQ(field->Text(), "30");
}

// ---------------------------------------------------------------------------------------------
// Select All

struct SelectAllKind {
    const char* name;
    std::function<QLineEdit*(QWidget*)> make;
    const char* typed;
};

// The list is built once and shared by the three Select All tests. Each kind pairs a factory with
// a sample text that its field will accept.
const std::vector<SelectAllKind>& SelectAllKinds() {
    static const std::vector<SelectAllKind> kinds = {
        {"SelectAllField", [](QWidget* p) -> QLineEdit* { return new SelectAllField(p); }, "Rollo Q"},
        {"SelectAllNumbers", [](QWidget* p) -> QLineEdit* { return new SelectAllNumbers(p); }, "4500"},
    };
    return kinds;
}

TEST_F(ControlsTest, SelectAllIsOfferedWhileTheFocusedFieldHoldsTextAndSelectsItAll) {
    for (const SelectAllKind& kind : SelectAllKinds()) {
        SCOPED_TRACE(kind.name);
        QLineEdit* field = Place(kind.make(host_->content()));
        Focus(field);

        // The enabling pass is run by hand before each check, because the item's enabled state is
        // only brought up to date by that pass.
        vt::Menus::RunEnablingPass();
        EXPECT_FALSE(EditSelectAll()->isEnabled());

        QTest::keyClicks(field, "1");
        vt::Menus::RunEnablingPass();
        EXPECT_TRUE(EditSelectAll()->isEnabled());

        QTest::keyClicks(field, kind.typed);
        field->setCursorPosition(2);
        // The caret is set to 2 first, so the whole-text selection that follows must come from the
        // command. Typing "9" afterwards replaces all of the selected text, giving just "9".
        EXPECT_FALSE(vt::Menus::Choose("EditSelectAll"));
        EXPECT_EQ(field->selectionStart(), 0);
        EXPECT_EQ(field->selectedText(), field->text());

        QTest::keyClicks(field, "9");
        EXPECT_EQ(field->text(), "9");
        delete field;
    }
}

TEST_F(ControlsTest, SelectAllReachesOnlyTheFocusedField) {
    for (const SelectAllKind& kind : SelectAllKinds()) {
        SCOPED_TRACE(kind.name);
        QLineEdit* field = Place(kind.make(host_->content()));
        auto* other = Place(new QLineEdit(host_->content()), 10, 40);
        field->setText("123");
        field->setCursorPosition(1);
        // The field with "123" does not have the focus; a plain QLineEdit does. So Select All must
        // be disabled and, when chosen anyway, must leave the unfocused field without a selection.
        Focus(other);

        vt::Menus::RunEnablingPass();
        EXPECT_FALSE(EditSelectAll()->isEnabled());
        vt::Menus::Choose("EditSelectAll");
        EXPECT_FALSE(field->hasSelectedText());
        delete field;
        delete other;
    }
}

TEST_F(ControlsTest, CommandASelectsTheWholeText) {
    for (const SelectAllKind& kind : SelectAllKinds()) {
        SCOPED_TRACE(kind.name);
        QLineEdit* field = Place(kind.make(host_->content()));
        Focus(field);
        QTest::keyClicks(field, kind.typed);
        field->setCursorPosition(1);
        // Qt maps ControlModifier to Command on macOS, so this one key click stands for the
        // platform's select-all shortcut.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedText(), field->text());
        delete field;
    }
}

// A list with nothing chosen yet: the first key the player presses in it chooses the first row.
TEST_F(ControlsTest, TheFirstArrowKeyInAListWithoutAChoiceChoosesTheFirstRow) {
    // Each key gets a fresh list with three rows and no choice. The first key, whether Down, Up or
    // Home, must give row 0, and the next Down must give row 1. The key code is printed when an
    // expectation fails.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home}) {
        auto* list = Place(new ZebraListBox(host_->content()), 10, 10, 200, 100);
        for (const char* row : {"Steelworks", "Canal Side", "Tram Depot"}) list->AddRow(row);
        list->SetListIndex(-1);
        Focus(list);
        QTest::keyClick(list, key);
        EXPECT_EQ(list->ListIndex(), 0) << key;
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->ListIndex(), 1) << key;
        delete list;
    }
}

// Cut, Copy, Paste and Select All follow the focused field as the player finds it, and act on it
// when chosen from the menu.
TEST_F(ControlsTest, EditMenuFollowsAndEditsTheFocusedField) {
    // selectFrom and selectLength set the selection before the enabling pass. The four flags are
    // the expected enabled states of Cut, Copy, Paste and Select All.
    struct EditCase {
        const char* what;
        std::function<QLineEdit*(QWidget*)> make;
        const char* text;
        int selectFrom, selectLength;
        const char* clipboard;
        bool cut, copy, paste, selectAll;
    };
    auto plain = [](QWidget* p) -> QLineEdit* { return new TextField(p); };
    auto password = [](QWidget* p) -> QLineEdit* {
        auto* f = new TextField(p);
        f->setEchoMode(QLineEdit::Password);
        return f;
    };
    auto readOnly = [](QWidget* p) -> QLineEdit* {
        auto* f = new SelectAllField(p);
        f->setReadOnly(true);
        return f;
    };
    auto numbers = [](QWidget* p) -> QLineEdit* { return new SelectAllNumbers(p); };
    // A hidden password allows neither Cut nor Copy, even with three characters selected, but
    // still allows Paste. A read-only field allows Copy and Select All but not Cut or Paste. The
    // empty clipboard in the first case is what disables Paste there. In the number field, the
    // clipboard "9" is all digits.
    const std::vector<EditCase> cases = {
        {"empty field, empty clipboard", plain, "", 0, 0, "", false, false, false, false},
        {"text, nothing selected", plain, "dealer", 0, 0, "x", false, false, true, true},
        {"text with a selection", plain, "dealer", 0, 3, "x", true, true, true, true},
        {"hidden password", password, "secret", 0, 3, "x", false, false, true, true},
        {"read-only field", readOnly, "fixed", 0, 3, "x", false, true, false, true},
        {"number field", numbers, "123", 1, 1, "9", true, true, true, true},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit* field = Place(c.make(host_->content()));
        Focus(field);
        field->setText(c.text);
        // A length of 0 means nothing is selected, which is what disables Cut and Copy in the
        // second case.
        field->setSelection(c.selectFrom, c.selectLength);
        QGuiApplication::clipboard()->setText(c.clipboard);
        vt::Menus::RunEnablingPass();
        EXPECT_EQ(Menu::Item("EditCut")->isEnabled(), c.cut);
        EXPECT_EQ(Menu::Item("EditCopy")->isEnabled(), c.copy);
        EXPECT_EQ(Menu::Item("EditPaste")->isEnabled(), c.paste);
        EXPECT_EQ(Menu::Item("EditSelectAll")->isEnabled(), c.selectAll);
        delete field;
    }
}

TEST_F(ControlsTest, EditMenuItemsActOnTheFocusedField) {
    // As the player chooses it: the menu runs its enabling pass as it opens.
    auto choose = [](const char* item) {
        vt::Menus::RunEnablingPass();
        Menu::Item(item)->trigger();
    };
    auto* field = Place(new TextField(host_->content()));
    Focus(field);
    field->setText("dealer");
    field->setSelection(0, 3);
    // With "dea" of "dealer" selected: Copy puts "dea" on the clipboard, and Cut leaves "ler".
    // Pasting at the end then gives "lerdea", and Select All selects all six letters.
    choose("EditCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "dea");
    choose("EditCut");
    EXPECT_EQ(field->text(), "ler");
    field->setCursorPosition(3);
    choose("EditPaste");
    EXPECT_EQ(field->text(), "lerdea");
    choose("EditSelectAll");
    EXPECT_EQ(field->selectedText(), "lerdea");

    // A number field takes only the digits of what is pasted, from the menu as from the keyboard.
    auto* numbers = Place(new SelectAllNumbers(host_->content()), 10, 40);
    Focus(numbers);
    QGuiApplication::clipboard()->setText("$1,5x0");
    choose("EditPaste");
    // The new field starts empty, so the digits 1, 5 and 0 taken from "$1,5x0" make up its whole
    // text.
    EXPECT_EQ(numbers->text(), "150");
}

// A separator is a thin rule between the items, never an item of its own showing "-".
TEST_F(ControlsTest, MenuSeparatorsAreDrawnAsRules) {
    auto* bar = host_->menuBar();
    ASSERT_NE(bar, nullptr);
    int separators = 0;
    for (QAction* title : bar->actions()) {
        QMenu* menu = title->menu();
        ASSERT_NE(menu, nullptr);
        // Polishing and resizing the menu lays out its items, so actionGeometry gives real heights
        // without opening the menu.
        menu->ensurePolished();
        menu->adjustSize();
        int itemHeight = 0;
        for (QAction* item : menu->actions()) {
            // The tallest ordinary item in each menu is the yardstick each separator in that menu
            // must stay below.
            if (!item->isSeparator()) itemHeight = std::max(itemHeight, menu->actionGeometry(item).height());
        }
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator()) continue;
            ++separators;
            SCOPED_TRACE(vt::S(menu->title()));
            EXPECT_TRUE(item->text().isEmpty());
            EXPECT_LT(menu->actionGeometry(item).height(), itemHeight);
        }
    }
    // The count covers all menus on the bar together, so adding or removing a separator anywhere
    // changes this number.
    EXPECT_EQ(separators, 4);
}

// ---------------------------------------------------------------------------------------------
// Striped list

namespace {
// These are the exact fills the list is expected to paint for striped rows and for the chosen row.
// Pixel colours are compared to them for equality.
const QColor kStripe(237, 243, 254);
const QColor kSelection(61, 128, 223);

// Holds one grab of a list's viewport together with the list, so cell rectangles from visualRect,
// which are in viewport coordinates, index straight into the image.
struct Paint {
    QImage image;
    ZebraListBox* list;

    // A point of the cell away from its text.
    QColor Background(int row, int column) const {
        const QRect cell = list->visualRect(list->model()->index(row, column));
        // The sample is taken two pixels inside the cell's right edge, at half height, which keeps
        // it clear of the short "HHH" text at the left of the cell.
        return image.pixelColor(cell.right() - 2, cell.center().y());
    }
    // The lightest and darkest pixels of the cell.
    std::pair<int, int> LightestAndDarkest(int row, int column) const {
        // Brightness here is red plus green plus blue, from 0 to 765. lightest starts at 0 and
        // darkest at 765, so the first pixel read replaces both.
        const QRect cell = list->visualRect(list->model()->index(row, column));
        int lightest = 0;
        int darkest = 255 * 3;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const int sum = c.red() + c.green() + c.blue();
                lightest = std::max(lightest, sum);
                darkest = std::min(darkest, sum);
            }
        }
        return {lightest, darkest};
    }
};

// Render paints the viewport once, so each Paint holds the list as it looked at that moment.
Paint Render(ZebraListBox* list) { return {list->viewport()->grab().toImage(), list}; }
}  // namespace

TEST_F(ControlsTest, ListStripesEvenRowsAndPaintsTheSelectionInEveryColumn) {
    // The test runs with one column and with three. With one column, "100,100" gives more widths
    // than there are columns.
    for (int columns : {1, 3}) {
        SCOPED_TRACE(columns);
        auto* list = Place(new ZebraListBox(host_->content(), columns), 10, 10, 360, 200);
        list->SetColumnWidths("100,100");
        for (int row = 0; row < 5; ++row) list->AddRow(std::vector<std::string>(columns, "HHH"));
        const QColor background = list->viewport()->palette().color(QPalette::Base);

        Paint before = Render(list);
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < columns; ++column) {
                // Even rows (0, 2 and 4) carry the stripe; odd rows show the viewport's Base
                // colour.
                EXPECT_EQ(before.Background(row, column), row % 2 == 0 ? kStripe : background)
                    << "row " << row << " column " << column;
            }
        }

        // After row 1 is chosen, every column of that row must show the selection fill while the
        // rows around it keep their stripe or Base colour.
        list->SetListIndex(1);
        Paint after = Render(list);
        for (int column = 0; column < columns; ++column) {
            EXPECT_EQ(after.Background(0, column), kStripe);
            EXPECT_EQ(after.Background(1, column), kSelection);
            EXPECT_EQ(after.Background(2, column), kStripe);
            EXPECT_EQ(after.Background(3, column), background);
            // White text on the selection, black text elsewhere.
            EXPECT_GE(after.LightestAndDarkest(1, column).first, 245 * 3);
            // In row 3 the darkest pixel has a brightness of 60 or less, so the text there is near
            // black. In row 1 the lightest pixel is at least 735 and the darkest is above 60, so
            // the text there is near white, with no black text on the selection.
            EXPECT_LE(after.LightestAndDarkest(3, column).second, 60);
            EXPECT_GT(after.LightestAndDarkest(1, column).second, 60);
        }
        delete list;
    }
}

TEST_F(ControlsTest, ListIndexSetInCodeRunsChangeEvenForTheSameRow) {
    auto* list = Place(new ZebraListBox(host_->content()), 10, 10, 200, 150);
    for (const char* place : {"Docks", "Market", "Old Town", "Harbor", "Ridge"}) list->AddRow(place);
    std::vector<int> seen;
    list->onChange = [&] { seen.push_back(list->ListIndex()); };

    // Calling SetListIndex with 2 twice reports 2 twice. -1 reports -1. 99, past the five rows,
    // clears the choice and also reports -1, which gives {2, 2, -1, -1}.
    list->SetListIndex(2);
    list->SetListIndex(2);
    list->SetListIndex(-1);
    list->SetListIndex(99);  // past the rows: nothing selected
    EXPECT_EQ(seen, (std::vector<int>{2, 2, -1, -1}));
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(ControlsTest, ListReportsThePlayersSelectionChanges) {
    auto* list = Place(new ZebraListBox(host_->content()), 10, 10, 200, 150);
    for (const char* place : {"Docks", "Market", "Old Town"}) list->AddRow(place);
    std::vector<int> seen;
    int doubleClicks = 0;
    list->onChange = [&] { seen.push_back(list->ListIndex()); };
    list->onDoubleClick = [&] { ++doubleClicks; };
    // The row centre is worked out at call time from the current items, so it still works for the
    // rows added again after DeleteAllRows.
    auto rowCentre = [&](int row) { return list->visualItemRect(list->topLevelItem(row)).center(); };

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));  // no change
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    // The double click on row 2, which is already chosen, adds a double-click run but no new
    // change, so seen stays {1, 2}.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(doubleClicks, 1);

    // The first call clears the chosen row 2 and reports -1. The second finds nothing chosen and
    // reports nothing.
    list->DeleteAllRows();  // the selection goes with the rows
    list->DeleteAllRows();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(list->ListCount(), 0);

    list->AddRow("Docks");
    list->AddRow("Market");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1, 1}));
}

TEST_F(ControlsTest, ListKeepsCellsPicturesAndHeadings) {
    auto* list = Place(new ZebraListBox(host_->content(), 4), 10, 10, 272, 211);
    list->SetHasHeading(true);
    const std::vector<std::string> headings = {"\u2206", "Qty", "Drug", "Price"};
    for (int i = 0; i < 4; ++i) list->SetHeading(i, headings[i]);
    list->SetColumnWidths("24,30,110,112");

    // AddRow returns the index of the new row. The second row gives only three cells, and SetCell
    // fills its fourth afterwards.
    EXPECT_EQ(list->AddRow(std::vector<std::string>{"", "3", "Acid", "$1,200"}), 0);
    EXPECT_EQ(list->AddRow(std::vector<std::string>{"", "0", "Weed"}), 1);
    list->SetCell(1, 3, "$450");
    list->SetCellItalic(0, 2, true);
    list->SetCellAlignment(1, 3, Qt::AlignRight);

    EXPECT_EQ(list->ColumnCount(), 4);
    EXPECT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->Heading(0), "\u2206");
    EXPECT_EQ(list->Cell(0, 2), "Acid");
    EXPECT_EQ(list->Cell(1, 3), "$450");
    // Row 5 does not exist, so reading its cell gives an empty string.
    EXPECT_EQ(list->Cell(5, 0), "");
    EXPECT_TRUE(list->CellItalic(0, 2));
    EXPECT_FALSE(list->CellItalic(1, 2));
    EXPECT_FALSE(list->header()->isHidden());

    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(QColor(220, 0, 0));
    auto picture = std::make_shared<const QImage>(red);
    list->SetRowPicture(1, picture);
    // The same shared_ptr is returned, so the picture is shared and not copied.
    EXPECT_EQ(list->RowPicture(1), picture);
    EXPECT_EQ(list->RowPicture(0), nullptr);

    Paint shown = Render(list);
    const QRect cell = list->visualRect(list->model()->index(1, 0));
    // Six pixels in from the left of row 1's first cell lands on the 10-pixel red picture, so the
    // picture is drawn at the left of column 0.
    EXPECT_EQ(shown.image.pixelColor(cell.left() + 6, cell.center().y()), QColor(220, 0, 0));
}

// A text too long for its cell is drawn cut short; resting the pointer on it shows it whole as a
// tip. A text that fits shows no tip, and a cell's picture takes its room from the text.
TEST_F(ControlsTest, AListCellCutShortShowsItsWholeTextAsATip) {
    auto* list = Place(new ZebraListBox(host_->content(), 2), 10, 10, 272, 120);
    list->SetColumnWidths("120,152");
    const std::string longName = "Zoë the Ünïcode 名前 dealer with a long name";
    list->AddRow(std::vector<std::string>{longName, "$236,040"});
    list->AddRow(std::vector<std::string>{"Wendell", "$10,000"});
    // Fits beside no picture, but not beside one.
    const std::string justFits = "Flight to Eastgate";
    // With these fonts the text is narrower than 114 pixels (120 - 6) but wider than 74 (120 - 6 -
    // 40), where 40 is the width of the picture given to row 3. Rows 2 and 3 hold the same text,
    // so only the picture decides whether its tip shows.
    ASSERT_LT(list->fontMetrics().horizontalAdvance(vt::Q(justFits)), 120 - 6);
    ASSERT_GT(list->fontMetrics().horizontalAdvance(vt::Q(justFits)), 120 - 6 - 40);
    list->AddRow(std::vector<std::string>{justFits, ""});
    list->AddRow(std::vector<std::string>{justFits, ""});
    QImage wide(40, 10, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    list->SetRowPicture(3, std::make_shared<const QImage>(wide));

    struct Case {
        int row, column;
        QString tip;  // empty: none
    };
    // The long name in column 0 of row 0 is cut, so it shows a tip. "$236,040" in 152 pixels and
    // "Wendell" fit, so they show none. justFits shows a tip only in row 3, beside the picture.
    const Case cases[] = {
        {0, 0, vt::Q(longName)}, {0, 1, ""}, {1, 0, ""}, {2, 0, ""}, {3, 0, vt::Q(justFits)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        // Hiding the tip, and waiting until it is gone, keeps a tip from the previous case from
        // counting as this case's tip.
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at = list->visualRect(list->model()->index(c.row, c.column)).center();
        // A ToolTip help event sent straight to the viewport stands for the pointer resting on the
        // cell, without waiting for the tip delay.
        QHelpEvent rest(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &rest);
        EXPECT_EQ(QToolTip::isVisible(), !c.tip.isEmpty());
        if (!c.tip.isEmpty()) {
            EXPECT_EQ(QToolTip::text(), c.tip);
        }
    }
    QToolTip::hideText();
}

TEST_F(ControlsTest, SettingRowsKeepsTheRowsTheChoiceAndTheScrollAndChangesWhatDiffers) {
    auto* list = Place(new ZebraListBox(host_->content(), 4), 10, 10, 272, 90);
    std::vector<int> seen;
    list->onChange = [&] { seen.push_back(list->ListIndex()); };
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(QColor(220, 0, 0));
    const auto up = std::make_shared<const QImage>(red);
    // Each row holds an empty picture column, its index, "Drug i" and a price of "$" plus 100 + i,
    // except row 3, whose price is given. Odd rows carry the red picture and even rows carry none.
    auto market = [&](int count, const std::string& priceOfRow3) {
        std::vector<ZebraListBox::Row> rows;
        for (int i = 0; i < count; ++i) {
            const std::string price = i == 3 ? priceOfRow3 : "$" + std::to_string(100 + i);
            rows.push_back({{"", std::to_string(i), "Drug " + std::to_string(i), price}, i % 2 ? up : nullptr});
        }
        return rows;
    };

    list->SetRows(market(20, "$103"));
    ASSERT_EQ(list->ListCount(), 20);
    EXPECT_EQ(list->Cell(3, 3), "$103");
    EXPECT_EQ(list->RowPicture(1), up);
    EXPECT_EQ(list->RowPicture(2), nullptr);
    list->SetListIndex(12);
    list->SetScrollPosition(10);
    list->SetCellItalic(5, 2, true);
    list->SetCellAlignment(6, 3, Qt::AlignRight);
    // Pump lets the scroll settle before the scroll value and row 3's item are recorded for
    // comparison after the update.
    Pump();
    const QTreeWidgetItem* row3 = list->topLevelItem(3);
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    seen.clear();

    // The new rows differ in row 3's price, in the pictures of rows 1 and 2, which trade places,
    // and in row 7, which gives only two of its four cells.
    std::vector<ZebraListBox::Row> changed = market(20, "$9,999");
    changed[1].picture = nullptr;
    changed[2].picture = up;
    changed[7].cells = {"", "7"};
    list->SetRows(changed);
    Pump();
    EXPECT_EQ(list->topLevelItem(3), row3) << "a row already listed stays in the list";
    EXPECT_EQ(list->Cell(3, 3), "$9,999");
    EXPECT_EQ(list->RowPicture(1), nullptr);
    EXPECT_EQ(list->RowPicture(2), up);
    EXPECT_EQ(list->Cell(7, 2), "") << "cells not given are emptied, as in a new row";
    EXPECT_FALSE(list->CellItalic(5, 2)) << "rows show as new rows would";
    // The right alignment set on row 6 is gone: no alignment data is left in its fourth column, as
    // in a newly added row.
    EXPECT_FALSE(list->topLevelItem(6)->data(3, Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(list->ListIndex(), 12);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(seen.empty()) << "the choice did not change";

    // Cutting to 10 rows removes row 12, the chosen one, so the choice is cleared and reported
    // once as -1.
    list->SetRows(market(10, "$103"));
    EXPECT_EQ(list->ListCount(), 10);
    EXPECT_EQ(seen, (std::vector<int>{-1})) << "the chosen row went with the rows past the tenth";

    list->SetRows(market(15, "$103"));
    ASSERT_EQ(list->ListCount(), 15);
    EXPECT_EQ(list->Cell(14, 2), "Drug 14");
    // Growing to 15 adds rows 10 to 14. Row 13 is odd and gets the picture; row 14 is even and
    // gets none.
    EXPECT_EQ(list->RowPicture(13), up);
    EXPECT_EQ(list->RowPicture(14), nullptr);

    // What the player sees follows the new cells.
    list->SetScrollPosition(0);
    Pump();
    const Paint shown = Render(list);
    auto pictureSpot = [&](int row) {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        return shown.image.pixelColor(cell.left() + 6, cell.center().y());
    };
    // In the repainted view, row 1, which holds the picture, shows red, and row 2, which does not,
    // shows no red at that spot.
    EXPECT_EQ(pictureSpot(1), QColor(220, 0, 0));
    EXPECT_NE(pictureSpot(2), QColor(220, 0, 0));
}

// A list that shrinks from under its choice has no choice; the view alone would choose the row
// before the one that went, and the player's next Return would act on a row he never chose.
TEST_F(ControlsTest, AChoiceThatGoesWithTheRowsLeavesNoChoice) {
    struct ShrinkCase {
        const char* what;
        // chosen is the row chosen among from rows before the list is cut to to rows; left is the
        // choice expected afterwards.
        int chosen, from, to;
        int left;  // the choice afterwards
    };
    const ShrinkCase cases[] = {
        {"the chosen row is the first to go", 10, 20, 10, -1},
        {"the chosen row is the only one to go", 19, 20, 19, -1},
        {"every row goes", 0, 3, 0, -1},
        {"a later row is chosen", 15, 20, 10, -1},
        {"the chosen row is the last kept", 9, 20, 10, 9},
    };
    for (const ShrinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* list = Place(new ZebraListBox(host_->content(), 2), 10, 10, 200, 120);
        auto rows = [](int count) {
            std::vector<ZebraListBox::Row> shown;
            for (int i = 0; i < count; ++i) shown.push_back({{std::to_string(i), "Row " + std::to_string(i)}, nullptr});
            return shown;
        };
        list->SetRows(rows(c.from));
        // With the focus in the list, the view itself keeps a current row, which is what could
        // otherwise carry a choice over to a row that stays.
        list->setFocus();
        list->SetListIndex(c.chosen);
        std::vector<int> seen;
        // The handler is set only after the first rows and the choice are in place, so seen
        // records only what the shrink reports.
        list->onChange = [&] { seen.push_back(list->ListIndex()); };
        list->SetRows(rows(c.to));
        Pump();
        EXPECT_EQ(list->ListIndex(), c.left);
        // The painted selection must agree with ListIndex: one selected item when the choice stays
        // and none when it goes.
        EXPECT_EQ(list->selectedItems().size(), c.left < 0 ? 0u : 1u) << "as painted";
        // When row 9 is chosen and 10 rows are kept, the choice stays at 9 and nothing is
        // reported. Any case that loses the choice reports a single -1.
        EXPECT_EQ(seen, c.left < 0 ? std::vector<int>{-1} : std::vector<int>{});
        delete list;
    }
}

TEST_F(ControlsTest, ColumnWidthsTakePixelsPercentAndTheRest) {
    struct WidthCase {
        const char* widths;
        int columns;
        // The expected widths match the columns one for one. A negative entry marks a column whose
        // width is not checked exactly.
        std::vector<int> expected;  // -1: whatever remains
    };
    const std::vector<WidthCase> cases = {
        {"24,30,110,112", 4, {24, 30, 110, -1}},
        {"24,45%", 3, {24, 45, -1}},
        {"120,75,25", 4, {120, 75, 25, -1}},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.widths);
        auto* list = Place(new ZebraListBox(host_->content(), c.columns), 10, 10, 400, 100);
        list->SetColumnWidths(c.widths);
        const int viewport = list->viewport()->width();
        int sum = 0;
        for (int i = 0; i < c.columns; ++i) {
            const int width = list->header()->sectionSize(i);
            sum += width;
            if (c.expected[i] < 0) continue;
            // Only the second case has a percentage, and it is on column 1, so column 1 is
            // expected to take that share of the viewport's width. For a 400-pixel viewport, 45%
            // would be 400 * 45 / 100 = 180.
            const int wanted = std::string(c.widths).find('%') != std::string::npos && i == 1
                                   ? viewport * c.expected[i] / 100
                                   : c.expected[i];
            // In the first case the fourth width, 112, is given but not checked: that last column
            // only has to make up the rest.
            EXPECT_EQ(width, wanted) << "column " << i;
        }
        // However the columns are set, they must cover at least the whole width of the viewport.
        EXPECT_GE(sum, viewport);
        delete list;
    }
}

TEST_F(ControlsTest, ScrollPositionPastTheEndShowsTheLastRow) {
    auto* list = Place(new ZebraListBox(host_->content()), 10, 10, 200, 80);
    for (int i = 0; i < 40; ++i) list->AddRow("Row " + std::to_string(i));
    // The 40 rows are numbered 0 to 39, so position 40 lies one past the end. The expectation asks
    // for row 39 to be wholly inside the viewport.
    list->SetScrollPosition(40);
    Pump();
    const QRect last = list->visualItemRect(list->topLevelItem(39));
    EXPECT_TRUE(list->viewport()->rect().contains(last));
}
