// Playing with the keyboard alone: Tab walks through every control of a window, Return and keypad
// Enter press the default button, Escape the cancel button or closes the window that has none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <vector>

#include "areaeditor/EditArea.h"
#include "areaeditor/AreaEditGlobals.h"
#include "core/Area.h"
#include "core/Controls.h"
#include "core/Drug.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/MessageBox.h"
#include "game/Dealing.h"
#include "lifecycle/About.h"
#include "lifecycle/HighScores.h"
#include "lifecycle/Prefs.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

void Activate(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Presses the key where the player's focus is, as the window system delivers it.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

class KeyboardTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter"});
        TestGame start;
        start.seed = 11;
        start.place = 0;
        game = StartTestGame(start);
        Pump();
    }

    // The controls Tab comes to from the focused one, once round the window.
    std::vector<QWidget*> TabRound(QWidget* window, Qt::Key key) {
        std::vector<QWidget*> seen;
        QWidget* first = window->focusWidget();
        for (int i = 0; i < 200; ++i) {
            Press(window, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* now = window->focusWidget();
            if (now == first) break;
            seen.push_back(now);
        }
        return seen;
    }

    QPointer<Dealing> game;
};

int PositionOf(const std::vector<QWidget*>& order, QWidget* control) {
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == control) return static_cast<int>(i);
    }
    return -1;
}

TEST_F(KeyboardTest, TabWalksTheGameWindowDownTheMarketThenThePanelThenTheDestination) {
    Activate(game);
    EXPECT_EQ(game->focusWidget(), game->DrugsBox) << "the game opens on the market, not in a field";

    game->areas->SetListIndex(1);
    game->amt->setFocus();
    game->amt->setText("50");
    const std::vector<QWidget*> forward = TabRound(game, Qt::Key_Tab);
    EXPECT_EQ(game->amt->text(), "50");
    // From the bank's field on to the destination, round to the market and the panel again.
    const std::vector<QWidget*> expected = {game->DepositButton, game->areas,          game->GoBtn,
                                            game->DrugsBox,      game->PriceChartBevel, game->amt};
    int last = -1;
    for (QWidget* control : expected) {
        if (control == game->amt) break;
        const int at = PositionOf(forward, control);
        EXPECT_GT(at, last) << vt::S(control->objectName()) << " comes in order";
        last = at;
    }
    EXPECT_NE(PositionOf(forward, game->TabPanel1->tabBar()), -1);
    for (QWidget* control : forward) {
        EXPECT_EQ(qobject_cast<QToolButton*>(control), nullptr) << "the little arrows take no stop";
    }

    const std::vector<QWidget*> backward = TabRound(game, Qt::Key_Backtab);
    ASSERT_EQ(backward.size(), forward.size());
    for (size_t i = 0; i < forward.size(); ++i) EXPECT_EQ(backward[i], forward[forward.size() - 1 - i]);
}

TEST_F(KeyboardTest, ReturnAndKeypadEnterGoThereFromAnyControlButAPushButton) {
    Activate(game);
    struct KeyCase {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int chosenPlace;  // -1: none chosen, so "Go There" is disabled
        int presses;
    };
    const KeyCase cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, 1, 1},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 2, 1},
        {"nothing chosen", Qt::Key_Return, Qt::NoModifier, -1, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        game->areas->SetListIndex(c.chosenPlace);
        ASSERT_EQ(game->GoBtn->isEnabled(), c.chosenPlace >= 0);
        for (QWidget* from : std::vector<QWidget*>{game->amt, game->areas}) {
            game->areas->SetListIndex(c.chosenPlace);
            from->setFocus();
            QSignalSpy go(game->GoBtn, &QPushButton::clicked);
            Press(game, c.key, c.modifiers);
            Pump();
            EXPECT_EQ(go.count(), c.presses);
        }
    }

    // A focused button answers Return itself.
    game->areas->SetListIndex(1);
    game->PriceChartBevel->setFocus();
    QSignalSpy go(game->GoBtn, &QPushButton::clicked);
    QSignalSpy chart(game->PriceChartBevel, &QPushButton::clicked);
    Press(game, Qt::Key_Return);
    EXPECT_EQ(chart.count(), 1);
    EXPECT_EQ(go.count(), 0);
}

TEST_F(KeyboardTest, TheMessageWindowAnswersReturnAndEscapeWithOk) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        bool closed = false;
        int oks = 0;
        responder_->modalHandlers.push_back([&](vt::AppWindow* window) {
            QPointer<vt::AppWindow> alive(window);
            auto* box = qobject_cast<MessageBox*>(window);
            ASSERT_NE(box, nullptr);
            QObject::connect(box->PushButton1, &QPushButton::clicked, [&] { ++oks; });
            Press(window, key);
            Pump();
            closed = !alive || alive->isClosing();
            if (alive && !closed) alive->Close();
        });
        Globals::dlog("You got mugged!");
        EXPECT_TRUE(closed);
        EXPECT_EQ(oks, 1);
    }
}

// A purchase or sale that spends the last dollar, fills the coat or empties the drug leaves the
// button it was made from disabled. The focus stays on that button, so the player's next Return
// presses nothing, and never the button that follows it ("Dump Stash", which sells everything at
// the minimum price); Tab still moves on.
TEST_F(KeyboardTest, ReturnAfterATradeThatUsedEverythingUpPressesNothing) {
    struct TradeCase {
        const char* what;
        bool buying;
        double cash;
        int64_t freeSpace;
        int64_t held;
    };
    const TradeCase cases[] = {
        {"a purchase spends the last dollar", true, 300, 50, 4},
        {"a purchase fills the coat", true, 1e6, 3, 4},
        {"a sale empties the drug", false, 1e6, 50, 4},
    };
    for (const TradeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Activate(game);
        Drug& drug = *Globals::currentDrugs[0];
        drug.SetValid(true);
        drug.SetAvailable(true);
        drug.SetMinPrice(1);
        drug.SetMaxPrice(100000);
        drug.SetPrice(100);
        drug.SetQuantity(c.held);
        game->coat = c.held;
        game->coatmax = c.held + c.freeSpace;
        Globals::cash = c.cash;
        game->updatedruglist();
        game->DrugsBox->setFocus();
        game->DrugsBox->SetListIndex(0);
        QPushButton* trade = c.buying ? game->BuyButton : game->SellButton;
        while (game->focusWidget() != trade) Press(game, Qt::Key_Tab);
        // The player confirms the quantity the window offers, all he can buy or sell, with Return.
        responder_->modalHandlers.push_back([](vt::AppWindow* window) { Press(window, Qt::Key_Return); });
        Press(game, Qt::Key_Return);
        Pump();
        ASSERT_TRUE(responder_->modalHandlers.empty()) << "the trade window opened";
        ASSERT_FALSE(trade->isEnabled());
        EXPECT_EQ(game->focusWidget(), trade);

        const int64_t coat = game->coat;
        const double cash = Globals::cash;
        const size_t windows = responder_->shown.size();
        QSignalSpy dump(game->DumpStashButton, &QPushButton::clicked);
        QSignalSpy go(game->GoBtn, &QPushButton::clicked);
        Press(game, Qt::Key_Return);
        Pump();
        EXPECT_EQ(dump.count(), 0);
        EXPECT_EQ(go.count(), 0);
        EXPECT_EQ(game->coat, coat);
        EXPECT_EQ(Globals::cash, cash);
        EXPECT_EQ(responder_->shown.size(), windows);

        Press(game, Qt::Key_Tab);
        EXPECT_NE(game->focusWidget(), trade) << "Tab moves on from the disabled button";
        EXPECT_TRUE(game->focusWidget()->isEnabled());
    }
}

// Alt and a letter of its title opens each menu, as on the desktop; the titles read as before.
struct MenuKey {
    Qt::Key key;
    const char* menu;
    const char* title;
};

class MenuKeyTest : public KeyboardTest, public ::testing::WithParamInterface<MenuKey> {};

TEST_P(MenuKeyTest, AltAndALetterOfItsTitleOpensTheMenu) {
    const MenuKey& m = GetParam();
    Activate(game);
    game->DrugsBox->setFocus();
    Press(game, m.key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(open, nullptr) << "a menu opened";
    EXPECT_EQ(open->objectName(), m.menu);
    EXPECT_EQ(open->title(), m.title);
    EXPECT_EQ(open->menuAction()->iconText(), QString(m.title).remove('&')) << "the title shows its own text";
    QTest::keyClick(open, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
}

INSTANTIATE_TEST_SUITE_P(EveryMenu, MenuKeyTest,
                         ::testing::Values(MenuKey{Qt::Key_F, "File", "&File"}, MenuKey{Qt::Key_E, "Edit", "&Edit"},
                                           MenuKey{Qt::Key_X, "ExtrasMenu", "E&xtras"},
                                           MenuKey{Qt::Key_H, "Web", "&Help"}),
                         [](const ::testing::TestParamInfo<MenuKey>& info) { return std::string(info.param.menu); });

// The focused button or list is drawn with a ring, also when the mouse put the focus there: Return
// presses the focused button, so the player has to see which one it is.
TEST_F(KeyboardTest, TheFocusedButtonAndListAreDrawnDifferently) {
    Activate(game);
    for (QWidget* control : std::vector<QWidget*>{game->PriceChartBevel, game->DrugsBox, game->areas}) {
        SCOPED_TRACE(vt::S(control->metaObject()->className()));
        game->GoBtn->setFocus(Qt::MouseFocusReason);
        const QImage unfocused = control->grab().toImage();
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(control->hasFocus());
        EXPECT_NE(control->grab().toImage(), unfocused);
    }
}

// A window of a fixed size offers no maximise button: it chooses its own buttons, so the toolkit
// adds none.
TEST_F(KeyboardTest, WindowsOfAFixedSizeOfferNoMaximise) {
    game->PriceChartBevel->click();
    game->PriceHistoryBevel->click();
    game->TransactionsBevel->click();
    auto* message = MessageBox::Get();
    std::vector<vt::AppWindow*> windows = {game, About::Get(), Prefs::Get(), HighScores::Get(), message};
    for (int i = 0; i < vt::WindowList::Count(); ++i) {
        vt::AppWindow* window = vt::WindowList::At(i);
        if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
    }
    ASSERT_GE(windows.size(), 8u);
    for (vt::AppWindow* window : windows) {
        SCOPED_TRACE(vt::S(window->windowTitle()));
        window->show();
        Pump();
        const bool fixed = window->minimumSize() == window->maximumSize();
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::CustomizeWindowHint)) << "the window chooses its buttons";
        if (fixed) {
            EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        }
    }
    message->Close();
}

// About, Preferences and the high-score table have no cancel button: Escape closes them, as does
// File > Close from its shortcut.
TEST_F(KeyboardTest, InformationWindowsCloseOnEscapeAndOnControlW) {
    struct WindowCase {
        const char* title;
        std::function<vt::AppWindow*()> open;
    };
    const WindowCase windows[] = {
        {"About", [] { return About::Get(); }},
        {"Preferences", [] { return Prefs::Get(); }},
        {"High scores", [] { return HighScores::Get(); }},
    };
    for (const WindowCase& w : windows) {
        for (auto [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers(Qt::NoModifier)},
                                      std::pair{Qt::Key_W, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
            SCOPED_TRACE(std::string(w.title) + (key == Qt::Key_Escape ? " Escape" : " Ctrl+W"));
            QPointer<vt::AppWindow> window = w.open();
            Activate(window);
            Press(window, key, modifiers);
            Pump();
            EXPECT_TRUE(!window || window->isClosing() || !window->isVisible());
        }
    }
}

// The area editor's "Cancel" is not its cancel button: Escape in a field leaves the window as it is.
TEST_F(KeyboardTest, EscapeDoesNotCancelTheAreaEditor) {
    AreaEditGlobals::openingdocument = false;
    QPointer<EditArea> editor = new EditArea();
    Activate(editor);
    editor->sharkNameBox->setFocus();
    QTest::keyClicks(editor->sharkNameBox, "Vic");
    QSignalSpy cancel(editor->PushButton3, &QPushButton::clicked);
    Press(editor, Qt::Key_Escape);
    Pump();
    EXPECT_EQ(cancel.count(), 0);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->sharkNameBox->text(), "Vic");
    editor->Close();
}

}  // namespace
