// Playing with the keyboard alone: Tab walks through every control of a window, Return and keypad
// Enter press the default button, Escape the cancel button or closes the window that has none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <climits>
#include <unordered_map>
#include <vector>

#include "areaeditor/EditArea.h"
#include "areaeditor/AreaEditGlobals.h"
#include "charts/PriceChart.h"
#include "charts/PriceHistory.h"
#include "charts/TransactionRecord.h"
#include "core/Area.h"
#include "core/Controls.h"
#include "core/Drug.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/MessageBox.h"
#include "game/Dealing.h"
#include "lifecycle/About.h"
#include "lifecycle/HighScores.h"
#include "lifecycle/NewGame.h"
#include "lifecycle/Prefs.h"
#include "platform/Menus.h"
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

// A key as the window system delivers it to the window the player looks at: to its open menu,
// else to its focus, through the application's shortcuts.
void Type(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
    Pump();
}

// The focus ring's ink: the hue and the lightness of the active highlight, not greyed; the pale
// stripes of a list share its hue only.
bool RingInk(QRgb pixel) {
    static std::unordered_map<QRgb, bool> known;
    auto it = known.find(pixel);
    if (it != known.end()) return it->second;
    const QColor ring = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const QColor colour = QColor::fromRgb(pixel);
    const int hueApart = std::abs(colour.hslHue() - ring.hslHue());
    const bool ink = colour.hslSaturation() > 80 && std::min(hueApart, 360 - hueApart) < 20 &&
                     std::abs(colour.lightness() - ring.lightness()) < 48;
    return known[pixel] = ink;
}

int RingInkIn(const QImage& shown, const QRect& area) {
    int inked = 0;
    const QRect inside = area & shown.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) inked += RingInk(shown.pixel(x, y));
    }
    return inked;
}

// A ring: a frame of ring ink at least two pixels wide round an area mostly free of it. A row
// selected in a list is filled with the highlight and is no ring.
bool HasRing(const QImage& shown, const QRect& area) {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    const QRect inside = area & shown.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!RingInk(shown.pixel(x, y))) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    const QRect inked(QPoint(left, top), QPoint(right, bottom));
    if (right < 0 || inked.width() < 8 || inked.height() < 8) return false;
    const QRect within = inked.adjusted(2, 2, -2, -2);
    const int frame = inked.width() * inked.height() - within.width() * within.height();
    const bool framed = RingInkIn(shown, inked) - RingInkIn(shown, within) >= frame * 9 / 10;
    const QRect middle = inked.adjusted(4, 4, -4, -4);
    return framed && RingInkIn(shown, middle) * 2 < middle.width() * middle.height();
}

// The window as its last paint left it on the screen, so a ring no paint took away still shows.
QImage OnScreen(QWidget* window) {
    Pump();
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the control lies in the window's picture, which holds the window at the screen's scale.
QRect AreaOnScreen(QWidget* control, QWidget* window, const QImage& shown) {
    const qreal scale = qreal(shown.width()) / window->width();
    const QRectF area(control->mapTo(window, QPoint(0, 0)), control->size());
    return QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect();
}

// The controls the window shows with a ring: every control Tab can come to, disabled ones too.
std::vector<QWidget*> Ringed(QWidget* window) {
    const QImage shown = OnScreen(window);
    std::vector<QWidget*> ringed;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const bool stop = (control->focusPolicy() & Qt::TabFocus) && !control->focusProxy();
        if (stop && control->isVisible() && HasRing(shown, AreaOnScreen(control, window, shown))) {
            ringed.push_back(control);
        }
    }
    return ringed;
}

std::string Names(const std::vector<QWidget*>& controls) {
    std::string names;
    for (QWidget* control : controls) {
        const auto* button = qobject_cast<QAbstractButton*>(control);
        names += " " + vt::S(button ? button->text() : QString(control->metaObject()->className()));
    }
    return names;
}

void ExpectOneRingOnTheFocus(QWidget* window) {
    const std::vector<QWidget*> ringed = Ringed(window);
    EXPECT_EQ(ringed, std::vector<QWidget*>{window->focusWidget()})
        << "ringed:" << Names(ringed) << "; focus:" << Names({window->focusWidget()});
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
    // From the bank's field on to the destination and its buttons, round to the market, along the
    // side-window buttons, each row of buttons from left to right as it stands, and to the panel.
    const std::vector<QWidget*> expected = {game->DepositButton,   game->areas,
                                            game->BoostCarButton,  game->GoBtn,
                                            game->DrugsBox,        game->PriceChartBevel,
                                            game->PriceHistoryBevel, game->TransactionsBevel,
                                            game->amt};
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
// button it was made from disabled.
struct TradeCase {
    const char* what;
    bool buying;
    double cash;
    int64_t freeSpace;
    int64_t held;
};

const TradeCase kTradesThatUseEverythingUp[] = {
    {"a purchase spends the last dollar", true, 300, 50, 4},
    {"a purchase fills the coat", true, 1e6, 3, 4},
    {"a sale empties the drug", false, 1e6, 50, 4},
};

class TradeTest : public KeyboardTest {
protected:
    // Tabs from the market to the trade's button and makes the trade with Return, confirming the
    // quantity the window offers, all he can buy or sell. Returns the button, now disabled.
    QPushButton* TradeEverything(const TradeCase& c) {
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
        responder_->modalHandlers.push_back([](vt::AppWindow* window) { Press(window, Qt::Key_Return); });
        Press(game, Qt::Key_Return);
        Pump();
        // The window manager gives the keyboard back to the game once the trade window closes.
        Activate(game);
        EXPECT_TRUE(responder_->modalHandlers.empty()) << "the trade window opened";
        EXPECT_FALSE(trade->isEnabled());
        EXPECT_EQ(game->focusWidget(), trade);
        return trade;
    }
};

// The focus stays on the disabled button, so the player's next Return presses nothing, and never
// the button that follows it ("Dump Stash", which sells everything at the minimum price); Tab
// still moves on.
TEST_F(TradeTest, ReturnAfterATradeThatUsedEverythingUpPressesNothing) {
    for (const TradeCase& c : kTradesThatUseEverythingUp) {
        SCOPED_TRACE(c.what);
        QPushButton* trade = TradeEverything(c);
        ASSERT_FALSE(trade->isEnabled());
        ASSERT_EQ(game->focusWidget(), trade);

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
        QImage shown = OnScreen(game);
        const QRect area = AreaOnScreen(control, game, shown);
        const QImage unfocused = shown.copy(area);
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(control->hasFocus());
        shown = OnScreen(game);
        EXPECT_NE(shown.copy(area), unfocused);
        EXPECT_TRUE(HasRing(shown, area));
    }
}

// Tab and Shift+Tab round the game window, from a trade button that the trade disabled: after
// every key one control shows the ring, the focused one, and none while another window is active.
TEST_F(TradeTest, OneRingAfterEveryTabAndShiftTabAndItIsOnTheFocus) {
    for (const TradeCase& c : kTradesThatUseEverythingUp) {
        SCOPED_TRACE(c.what);
        QPushButton* trade = TradeEverything(c);
        ExpectOneRingOnTheFocus(game);
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            const Qt::KeyboardModifiers modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
            // Once round: until a control comes a second time.
            std::vector<QWidget*> seen;
            while (seen.size() < 60 && PositionOf(seen, game->focusWidget()) == -1) {
                seen.push_back(game->focusWidget());
                Type(game, key, modifiers);
                SCOPED_TRACE(Names({game->focusWidget()}));
                ExpectOneRingOnTheFocus(game);
            }
        }
        // On the disabled button and on the control after it, the ring goes with the window's activation.
        TradeEverything(c);
        for (int tabs : {0, 1}) {
            SCOPED_TRACE(tabs ? "moved on" : "on the disabled button");
            if (tabs) Type(game, Qt::Key_Tab);
            ASSERT_EQ(game->focusWidget() == trade, tabs == 0);
            QPointer<vt::AppWindow> other = About::Get();
            Activate(other);
            EXPECT_EQ(Ringed(game), std::vector<QWidget*>{}) << "ringed:" << Names(Ringed(game));
            other->Close();
            Activate(game);
            ExpectOneRingOnTheFocus(game);
        }
    }
}

// The default button is marked, but not as the focus is: while the focus is on the destination
// list, Go There shows no ink of the ring's colour.
TEST_F(KeyboardTest, TheDefaultButtonLooksUnlikeTheFocusedOne) {
    Activate(game);
    game->areas->SetListIndex(1);
    ASSERT_TRUE(game->GoBtn->isEnabled());
    for (int stops = 0; stops < 60 && game->focusWidget() != game->areas; ++stops) Type(game, Qt::Key_Tab);
    ASSERT_EQ(game->focusWidget(), game->areas);
    ExpectOneRingOnTheFocus(game);
    QImage shown = OnScreen(game);
    const QRect goThere = AreaOnScreen(game->GoBtn, game, shown);
    EXPECT_EQ(RingInkIn(shown, goThere), 0);

    const QImage asDefault = shown.copy(goThere);
    game->GoBtn->setDefault(false);
    EXPECT_NE(OnScreen(game).copy(goThere), asDefault) << "the default button is marked";
    game->GoBtn->setDefault(true);

    for (int stops = 0; stops < 60 && game->focusWidget() != game->GoBtn; ++stops) Type(game, Qt::Key_Tab);
    ASSERT_EQ(game->focusWidget(), game->GoBtn);
    ExpectOneRingOnTheFocus(game);
}

// Go There is the default button but disabled until a destination is chosen: it then looks like
// any disabled button, so that the player does not take it for what Return presses.
TEST_F(KeyboardTest, ADisabledDefaultButtonLooksLikeAPlainDisabledOne) {
    Activate(game);
    game->areas->SetListIndex(-1);
    game->DrugsBox->setFocus();
    ASSERT_TRUE(game->GoBtn->isDefault());
    ASSERT_FALSE(game->GoBtn->isEnabled());
    QImage shown = OnScreen(game);
    const QRect goThere = AreaOnScreen(game->GoBtn, game, shown);
    const QImage asDefault = shown.copy(goThere);

    game->GoBtn->setDefault(false);
    const QImage plain = OnScreen(game).copy(goThere);
    game->GoBtn->setDefault(true);
    EXPECT_EQ(asDefault, plain);
}

// A frame in the button text's colour round the whole picture of a button, two pixels wide.
bool HasDarkFrame(const QImage& button, const QColor& ink) {
    int edge = 0, inked = 0;
    for (int y = 0; y < button.height(); ++y) {
        for (int x = 0; x < button.width(); ++x) {
            if (x >= 2 && y >= 2 && x < button.width() - 2 && y < button.height() - 2) continue;
            ++edge;
            inked += QColor::fromRgb(button.pixel(x, y)) == ink;
        }
    }
    return edge > 0 && inked >= edge * 9 / 10;
}

// The captions of the buttons the window shows with the dark frame. The ring lies over the focused
// button on the screen, so that one's own picture tells.
std::vector<std::string> Framed(vt::AppWindow* window) {
    const QImage shown = OnScreen(window);
    std::vector<std::string> framed;
    for (QPushButton* button : window->content()->findChildren<QPushButton*>()) {
        if (!button->isVisible()) continue;
        const QImage picture = button == window->focusWidget()
                                   ? button->grab().toImage().convertToFormat(QImage::Format_RGB32)
                                   : shown.copy(AreaOnScreen(button, window, shown));
        if (HasDarkFrame(picture, button->palette().color(QPalette::Active, QPalette::ButtonText))) {
            framed.push_back(vt::S(button->text()));
        }
    }
    return framed;
}

// The captions of the buttons Return presses, given to the window as the window system gives it.
std::vector<std::string> PressedByReturn(vt::AppWindow* window) {
    std::vector<std::string> pressed;
    QObject listening;
    for (QPushButton* button : window->content()->findChildren<QPushButton*>()) {
        QObject::connect(button, &QPushButton::clicked, &listening,
                         [&pressed, caption = vt::S(button->text())] { pressed.push_back(caption); });
    }
    Type(window, Qt::Key_Return);
    return pressed;
}

struct FrameCase {
    const char* what;
    std::function<QWidget*(vt::AppWindow*)> start;
    std::vector<Qt::Key> keys;  // Tab and Shift+Tab from the start
    std::string framed;         // the one button with the dark frame, which Return presses
};

// The dark frame marks the button Return presses: the focused button, else the default one, and
// it comes back to the default button when the focus leaves the buttons.
void ExpectTheFrameWhereReturnActs(const std::function<vt::AppWindow*()>& open, const std::vector<FrameCase>& cases) {
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<vt::AppWindow> window = open();
        Activate(window);
        c.start(window)->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : c.keys) Type(window, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        SCOPED_TRACE("focus:" + Names({window->focusWidget()}));
        EXPECT_EQ(Framed(window), std::vector<std::string>{c.framed});
        EXPECT_EQ(PressedByReturn(window), std::vector<std::string>{c.framed});
        if (window && !window->isClosing()) window->Close();
        Pump();
    }
}

TEST_F(KeyboardTest, TheAreaEditorFramesTheButtonReturnPresses) {
    AreaEditGlobals::openingdocument = false;
    auto shark = [](vt::AppWindow* window) -> QWidget* { return static_cast<EditArea*>(window)->sharkNameBox; };
    auto lastPlace = [](vt::AppWindow* window) -> QWidget* {
        return static_cast<EditArea*>(window)->locationboxes.back();
    };
    // After the places come Browse..., Cancel and Save.
    const Qt::Key tab = Qt::Key_Tab, back = Qt::Key_Backtab;
    const std::vector<FrameCase> cases = {{"in a field", shark, {}, "Save"},
                                          {"on Cancel", lastPlace, {tab, tab}, "Cancel"},
                                          {"back in a field", lastPlace, {tab, tab, back, back}, "Save"},
                                          {"on Save", lastPlace, {tab, tab, tab}, "Save"}};
    ExpectTheFrameWhereReturnActs([] { return new EditArea(); }, cases);
}

TEST_F(KeyboardTest, TheHighScoresWindowFramesTheButtonReturnPresses) {
    auto list = [](vt::AppWindow* window) -> QWidget* { return static_cast<HighScores*>(window)->highbox; };
    // After the list come Submit High, Reset Highs and the mode.
    const Qt::Key tab = Qt::Key_Tab;
    const std::vector<FrameCase> cases = {{"on the list", list, {}, "Submit High"},
                                          {"on Reset Highs", list, {tab, tab}, "Reset Highs"},
                                          {"on to the mode", list, {tab, tab, tab}, "Submit High"}};
    ExpectTheFrameWhereReturnActs([] { return HighScores::Get(); }, cases);
}

// A player stepping through the areas with the keyboard presses the arrow he framed, not
// "Let's Rock", and starts no game by accident.
TEST_F(KeyboardTest, TheNewGameWindowFramesTheButtonReturnPresses) {
    auto places = [](vt::AppWindow* window) -> QWidget* { return static_cast<NewGame*>(window)->places; };
    // After the places come "<", ">", the days and the chosen mode.
    const Qt::Key tab = Qt::Key_Tab, back = Qt::Key_Backtab;
    const std::vector<FrameCase> cases = {{"on \"<\"", places, {tab}, "<"},
                                          {"on \">\"", places, {tab, tab}, ">"},
                                          {"on \">\" after a step with Space", places, {tab, tab, Qt::Key_Space}, ">"},
                                          {"on \"<\" from the days", places, {tab, tab, tab, back, back}, "<"},
                                          {"on the days", places, {tab, tab, tab}, "Let's Rock"},
                                          {"on the places", places, {}, "Let's Rock"}};
    ExpectTheFrameWhereReturnActs(
        [] {
            auto* window = new NewGame();
            Maintenance::loc = window;
            return window;
        },
        cases);
}

// Alt and a letter opens a menu; Escape closes it and gives the keyboard back to the control that
// had it, ringed, so that Tab goes on from there.
TEST_F(KeyboardTest, EscapeFromAMenuGivesTheFocusBackAndTabGoesOn) {
    Activate(game);
    for (int stops = 0; stops < 60 && game->focusWidget() != game->PriceChartBevel; ++stops) Type(game, Qt::Key_Tab);
    ASSERT_EQ(game->focusWidget(), game->PriceChartBevel);
    Type(game, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    Type(game, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), game->PriceChartBevel);
    ExpectOneRingOnTheFocus(game);

    Type(game, Qt::Key_Tab);
    EXPECT_NE(game->focusWidget(), game->PriceChartBevel);
    EXPECT_EQ(qobject_cast<QMenuBar*>(QApplication::focusWidget()), nullptr) << "Tab leaves the menu bar";
    ExpectOneRingOnTheFocus(game);
}

// Alt alone hands the keys to the menu bar: its first title is lit, so that the player sees where
// they went, and Escape gives them back.
TEST_F(KeyboardTest, AltAloneLightsTheFirstMenuTitle) {
    Activate(game);
    QWidget* focus = game->focusWidget();
    QMenuBar* bar = game->menuBar();
    const QRect file = bar->actionGeometry(bar->actions().first());
    const QRect area(bar->mapTo(game, file.topLeft()), file.size());
    Type(game, Qt::Key_Alt);
    ASSERT_EQ(QApplication::focusWidget(), bar);
    EXPECT_GT(RingInkIn(OnScreen(game), area), area.width() * area.height() / 2) << "the title is lit";

    Type(game, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), focus);
    EXPECT_EQ(RingInkIn(OnScreen(game), area), 0);
    ExpectOneRingOnTheFocus(game);
}

// The Edit menu opened from the keyboard edits the field the player was typing in: the menu bar
// holds Qt's focus while it is walked with the keys, but the keys it hands out belong to the field.
TEST_F(KeyboardTest, TheEditMenuOpenedByAltEEditsTheFieldBeingTyped) {
    Activate(game);
    QGuiApplication::clipboard()->clear();
    game->amt->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(game->amt, "750");
    game->amt->selectAll();
    Type(game, Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    for (const char* item : {"EditCut", "EditCopy", "EditSelectAll"}) {
        EXPECT_TRUE(vt::Menus::Item(item)->isEnabled()) << item;
    }
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (int step = 0; step < 6 && menu->activeAction() != vt::Menus::Item("EditCopy"); ++step) {
        QTest::keyClick(menu, Qt::Key_Down);
    }
    ASSERT_EQ(menu->activeAction(), vt::Menus::Item("EditCopy"));
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    Pump();
    EXPECT_EQ(vt::S(QGuiApplication::clipboard()->text()), "750");
    EXPECT_EQ(QApplication::focusWidget(), game->amt);
}

struct SideWindow {
    QPushButton* button;
    std::function<vt::AppWindow*()> window;
};

std::vector<SideWindow> SideWindowsOf(Dealing* game) {
    return {
        {game->PriceChartBevel, [] { return static_cast<vt::AppWindow*>(Maintenance::pc); }},
        {game->PriceHistoryBevel, [] { return static_cast<vt::AppWindow*>(Maintenance::ph); }},
        {game->TransactionsBevel, [] { return static_cast<vt::AppWindow*>(Maintenance::tr); }},
    };
}

// Space on the focused button, as the player presses it.
void PressSpaceOn(Dealing* game, QPushButton* button) {
    button->setFocus();
    Press(game, Qt::Key_Space);
    Pump();
}

// The side windows a player opens by Space on their buttons float above the game window, so that
// coming back to the game does not bury them: the window manager keeps a window above the one it
// is transient for.
TEST_F(KeyboardTest, SideWindowsOpenedFromTheGameStayAboveIt) {
    Activate(game);
    for (const SideWindow& side : SideWindowsOf(game)) {
        SCOPED_TRACE(vt::S(side.button->text()));
        PressSpaceOn(game, side.button);
        vt::AppWindow* window = side.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), game->windowHandle());
        Activate(game);
    }
}

// A side window's button is pressed exactly while its window is shown, also after the player has
// closed the window itself (Ctrl+W or its close box) and opened it again.
TEST_F(KeyboardTest, ASideWindowsButtonComesUpWhenItsWindowIsClosed) {
    Activate(game);
    for (const SideWindow& side : SideWindowsOf(game)) {
        SCOPED_TRACE(vt::S(side.button->text()));
        for (int round = 0; round < 2; ++round) {
            PressSpaceOn(game, side.button);
            QPointer<vt::AppWindow> window = side.window();
            ASSERT_TRUE(window && window->isVisible());
            EXPECT_TRUE(side.button->isChecked()) << "round " << round;
            Activate(window);
            Type(window, Qt::Key_W, Qt::ControlModifier);
            EXPECT_TRUE(!window || !window->isVisible());
            EXPECT_FALSE(side.button->isChecked()) << "round " << round;
            Activate(game);
        }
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
