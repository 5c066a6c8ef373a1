// Every window opens with its whole frame on the screen it is on, wherever its remembered place
// lies: past the screen's edge, on a larger screen that is gone, or where the smaller new-game
// window stood, whose place the game window shares. Copies of this program run the same cases
// again on other screens and at 125 %.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <functional>
#include <optional>
#include <set>

#include "charts/PriceChart.h"
#include "charts/PriceHistory.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "lifecycle/NewGame.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/ProgramCopy.h"
#include "support/TestEnv.h"

namespace {

QString SizeText(const QSize& size) { return QString("%1x%2").arg(size.width()).arg(size.height()); }

// The whole frame lies in the screen's free area; along a side where the frame is longer than
// the area, it starts where the area does.
void ExpectWhollyOn(const QWidget* window, const QScreen* screen) {
    const QRect frame = window->frameGeometry();
    const QRect area = screen->availableGeometry();
    SCOPED_TRACE(QString("frame %1,%2 %3 in %4,%5 %6")
                     .arg(frame.left()).arg(frame.top()).arg(SizeText(frame.size()))
                     .arg(area.left()).arg(area.top()).arg(SizeText(area.size()))
                     .toStdString());
    EXPECT_NE(window->frameGeometry(), window->geometry()) << "the frame is the window's and its border's";
    if (frame.width() <= area.width()) {
        EXPECT_GE(frame.left(), area.left());
        EXPECT_LE(frame.right(), area.right());
    } else {
        EXPECT_EQ(frame.left(), area.left());
    }
    if (frame.height() <= area.height()) {
        EXPECT_GE(frame.top(), area.top());
        EXPECT_LE(frame.bottom(), area.bottom());
    } else {
        EXPECT_EQ(frame.top(), area.top());
    }
}

// Moved the least, a frame that came from beyond a corner stands in it.
void ExpectInCorner(const QWidget* window, const QScreen* screen, Qt::Corner corner) {
    ExpectWhollyOn(window, screen);
    const QRect frame = window->frameGeometry();
    const QRect area = screen->availableGeometry();
    const bool right = corner == Qt::BottomRightCorner;
    if (frame.width() <= area.width()) {
        EXPECT_EQ(right ? frame.right() : frame.left(), right ? area.right() : area.left());
    }
    if (frame.height() <= area.height()) {
        EXPECT_EQ(right ? frame.bottom() : frame.top(), right ? area.bottom() : area.top());
    }
}

struct RememberedPlace {
    const char* name;
    // The stored place, found from the whole desktop; none for a fresh profile.
    std::function<std::optional<QPoint>(const QRect& desktop)> place;
    Qt::Corner corner;  // where the window ends up; unused for a fresh profile
};

const RememberedPlace kPlaces[] = {
    {"past the bottom-right edge", [](const QRect& desktop) { return desktop.bottomRight() - QPoint(40, 30); },
     Qt::BottomRightCorner},
    {"from a larger screen", [](const QRect&) { return QPoint(3000, 2000); }, Qt::BottomRightCorner},
    {"above and left of the screen", [](const QRect&) { return QPoint(-500, -400); }, Qt::TopLeftCorner},
    {"fresh profile", [](const QRect&) { return std::nullopt; }, Qt::TopLeftCorner},
};

// The new-game window, as every creator makes it.
NewGame* OpenNewGameWindow() {
    auto* window = new NewGame();
    Maintenance::loc = window;
    return window;
}

// "Let's Rock" in the new-game window: the game window opens where that window was.
Dealing* StartFromNewGame() {
    OpenNewGameWindow()->PushButton3->click();
    Pump();
    return Maintenance::vt;
}

// A side window, opened by its button in a running game's window.
vt::AppWindow* OpenSideWindow(QPushButton* Dealing::*button, const std::function<vt::AppWindow*()>& opened) {
    TestGame start;
    start.pump = true;
    Dealing* game = StartTestGame(start);
    (game->*button)->click();
    Pump();
    return opened();
}

struct Opening {
    const char* name;
    const char* key;
    std::function<vt::AppWindow*()> open;
    // The game window's opening closes the new-game window, which stores its place on closing.
    bool storesOnOpening = false;
};

const Opening kOpenings[] = {
    {"game window", "Dealing Position", [] { return static_cast<vt::AppWindow*>(StartFromNewGame()); }, true},
    {"new-game window", "Dealing Position", [] { return static_cast<vt::AppWindow*>(OpenNewGameWindow()); }},
    {"price chart", "Drug Price Chart Position",
     [] { return OpenSideWindow(&Dealing::PriceChartBevel, [] { return static_cast<vt::AppWindow*>(Maintenance::pc); }); }},
    {"price history", "Price History Position",
     [] { return OpenSideWindow(&Dealing::PriceHistoryBevel, [] { return static_cast<vt::AppWindow*>(Maintenance::ph); }); }},
};

void PrintTo(const Opening& opening, std::ostream* out) { *out << opening.name; }
void PrintTo(const RememberedPlace& place, std::ostream* out) { *out << place.name; }

class Placement : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The copies of this program report the screen they ran on.
        RecordProperty("screen", SizeText(Primary()->availableGeometry().size()).toStdString());
        Preferences::Reset();
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter"});
    }

    static QScreen* Primary() { return QGuiApplication::primaryScreen(); }
    static QRect Desktop() { return Primary()->virtualGeometry(); }
};

class WindowPlacement : public Placement,
                        public ::testing::WithParamInterface<std::tuple<Opening, RememberedPlace>> {};

std::string CaseName(const ::testing::TestParamInfo<WindowPlacement::ParamType>& info) {
    std::string name = std::string(std::get<0>(info.param).name) + " " + std::get<1>(info.param).name;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace

TEST_P(WindowPlacement, OpensWithItsWholeFrameOnTheScreen) {
    const auto& [opening, remembered] = GetParam();
    const std::optional<QPoint> place = remembered.place(Desktop());
    std::string stored;
    if (place) {
        stored = vt::Str(place->x()) + "," + vt::Str(place->y());
        Preferences::SavePref(opening.key, stored);
    }
    vt::AppWindow* window = opening.open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());

    QScreen* expected = place ? QGuiApplication::screenAt(*place) : nullptr;
    if (!expected) expected = Primary();
    if (place) {
        ExpectInCorner(window, expected, remembered.corner);
    } else {
        ExpectWhollyOn(window, expected);
    }
    // Bringing a window onto the screen stores nothing: its closing stores where it stands.
    if (place && !opening.storesOnOpening) {
        EXPECT_EQ(Preferences::LoadPref(opening.key), stored);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowPlacement,
                         ::testing::Combine(::testing::ValuesIn(kOpenings), ::testing::ValuesIn(kPlaces)), CaseName);

TEST_F(Placement, ClosingStoresWhereTheBroughtBackWindowStood) {
    Preferences::SavePref("Drug Price Chart Position", "3000,2000");
    vt::AppWindow* chart = OpenSideWindow(&Dealing::PriceChartBevel, [] { return static_cast<vt::AppWindow*>(Maintenance::pc); });
    ASSERT_NE(chart, nullptr);
    const std::string stood = vt::Str(chart->Left()) + "," + vt::Str(chart->Top());
    EXPECT_NE(stood, "3000,2000");

    chart->Close();
    EXPECT_EQ(Preferences::LoadPref("Drug Price Chart Position"), stood);
    Maintenance::vt->PriceChartBevel->click();
    Pump();
    ASSERT_NE(Maintenance::pc, nullptr);
    EXPECT_EQ(vt::Str(Maintenance::pc->Left()) + "," + vt::Str(Maintenance::pc->Top()), stood);
}

// Each screen in turn holds most of the window: a place straddling its bottom edge, centred across it.
TEST_F(Placement, AWindowComesOntoTheScreenThatHoldsMostOfIt) {
    vt::AppWindow* chart = OpenSideWindow(&Dealing::PriceChartBevel, [] { return static_cast<vt::AppWindow*>(Maintenance::pc); });
    ASSERT_NE(chart, nullptr);
    const QSize size = chart->frameGeometry().size();
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        const QRect area = screen->availableGeometry();
        const QPoint place(area.center().x() - size.width() / 2, area.bottom() - size.height() / 3);
        Preferences::SavePref("Drug Price Chart Position", vt::Str(place.x()) + "," + vt::Str(place.y()));
        Preferences::LoadPos(chart);
        ExpectWhollyOn(chart, screen);
        EXPECT_EQ(chart->Left(), place.x()) << "moved straight up";
        EXPECT_EQ(chart->frameGeometry().bottom(), area.bottom());
    }
}

namespace {

QString PlaceText(const QPoint& place) { return QString("%1,%2").arg(place.x()).arg(place.y()); }

QPoint StandsAt(const vt::AppWindow* window) { return QPoint(window->Left(), window->Top()); }

}  // namespace

// The game window, moved to fit, stores where it stands as it closes; the new-game window, which
// shares its place and opens as it closes, comes there and stores the same place when it goes.
TEST_F(Placement, TheGameWindowMovedToFitStoresWhereItStands) {
    Preferences::SavePref("askSave", true);
    const QPoint pastTheEdge = Desktop().bottomRight() - QPoint(40, 30);
    Preferences::SavePref("Dealing Position", vt::S(PlaceText(pastTheEdge)));
    Dealing* game = StartFromNewGame();
    ASSERT_NE(game, nullptr);
    const QString newGameStood = vt::Q(Preferences::LoadPref("Dealing Position"));
    const QString stood = PlaceText(StandsAt(game));
    ASSERT_NE(stood, newGameStood) << "the game window, larger than the new-game window, was moved to fit";

    responder_->answers = {3};  // Don't Save
    ASSERT_TRUE(game->Close());
    Pump();
    EXPECT_EQ(vt::Q(Preferences::LoadPref("Dealing Position")), stood);
    NewGame* next = Maintenance::loc;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(PlaceText(StandsAt(next)), stood) << "the new-game window opens where the game stood";
    next->Close();
    EXPECT_EQ(vt::Q(Preferences::LoadPref("Dealing Position")), stood);
}

namespace {

// Stands in for a window manager that frames a window only after it has been mapped, as those of
// X11 do: until then the program sees no frame and places the window with an estimate. The
// window manager then tells where the window stands, maybe passing other places first, and later
// moves it wherever the player drags it.
class LateFramingWindowManager {
public:
    static constexpr QMargins kFrame{6, 40, 6, 12};

    LateFramingWindowManager() {
        vt::SetFrameReader([this](const QWindow& window) { return framed_.count(&window) ? kFrame : QMargins(); });
    }
    ~LateFramingWindowManager() { vt::SetFrameReader(nullptr); }

    void Frame(QWidget* window) {
        framed_.insert(window->windowHandle());
        Expose(window);
    }
    // Where the window manager puts the window, or the player drags it: the window system moves
    // it and tells the program afterwards.
    void Put(QWidget* window, const QPoint& place) {
        window->windowHandle()->setGeometry(QRect(place, window->size()));
        Pump();
        Expose(window);
    }
    static void Expose(QWidget* window) {
        QExposeEvent shown(QRegion(QRect(QPoint(), window->size())));
        QCoreApplication::sendEvent(window->windowHandle(), &shown);
        Pump();
    }

private:
    std::set<const QWindow*> framed_;
};

bool WhollyOnWithFrame(const QWidget* window, const QMargins& frame) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return area.contains(window->geometry().marginsAdded(frame));
}

struct WindowManagerSteps {
    const char* name;
    // What the window manager does once the window is shown; the window stands at "placed" then.
    std::function<void(LateFramingWindowManager&, QWidget*, const QPoint& placed)> steps;
    bool placedAgain;  // false: the window manager put it elsewhere and it stays there
};

const QPoint kElsewhere(10, 12);

const WindowManagerSteps kWindowManagers[] = {
    {"framed where it was put", [](LateFramingWindowManager& wm, QWidget* window, const QPoint&) { wm.Frame(window); },
     true},
    {"framed while passing elsewhere",
     [](LateFramingWindowManager& wm, QWidget* window, const QPoint& placed) {
         wm.Put(window, kElsewhere);
         wm.Frame(window);
         wm.Put(window, kElsewhere + QPoint(30, 20));
         wm.Put(window, placed);
     },
     true},
    {"put elsewhere for good",
     [](LateFramingWindowManager& wm, QWidget* window, const QPoint&) {
         wm.Put(window, kElsewhere);
         wm.Frame(window);
     },
     false},
};

}  // namespace

// A window the window manager frames late is placed again once, with its true frame, when it
// stands framed where it was put; a window put elsewhere is not chased, and where the player drags
// it afterwards, even partly past the screen's edge, it stays.
TEST_F(Placement, AWindowFramedLateIsPlacedOnceMoreAndThenLeftToThePlayer) {
    const QRect area = Primary()->availableGeometry();
    for (const WindowManagerSteps& wm : kWindowManagers) {
        SCOPED_TRACE(wm.name);
        // The windows so far were framed at once with a thin frame, the estimate for the next.
        OpenNewGameWindow()->Close();
        Pump();
        LateFramingWindowManager late;
        const QPoint belowTheEdge(area.left() + 40, area.bottom() - 30);
        Preferences::SavePref("Dealing Position", vt::S(PlaceText(belowTheEdge)));
        QPointer<NewGame> window = OpenNewGameWindow();
        ASSERT_TRUE(window && window->isVisible());
        const QPoint placed = StandsAt(window);
        ASSERT_FALSE(WhollyOnWithFrame(window, late.kFrame)) << "the estimate was thinner than the true frame";

        wm.steps(late, window, placed);
        if (wm.placedAgain) {
            EXPECT_TRUE(WhollyOnWithFrame(window, late.kFrame)) << vt::S(PlaceText(StandsAt(window)));
            EXPECT_EQ(window->geometry().marginsAdded(late.kFrame).bottom(), area.bottom());
            EXPECT_EQ(window->Left(), belowTheEdge.x()) << "moved the least, straight up";
        } else {
            EXPECT_EQ(StandsAt(window), kElsewhere);
        }

        const QPoint dragged(area.right() - window->width() / 2, area.top() + 50);
        late.Put(window, dragged);
        EXPECT_EQ(StandsAt(window), dragged) << "the player's drag stands";
        window->Close();
        Pump();
    }
}

namespace {

struct Screens {
    const char* name;
    const char* screens;  // the offscreen platform's screens, in device pixels
    const char* scale;    // QT_SCALE_FACTOR; empty for none
    const char* primaryArea;  // as the program sees it, in its own pixels
};

const Screens kScreens[] = {
    {"1366x768", R"([{"name": "Wide", "x": 0, "y": 0, "width": 1366, "height": 768}])", "", "1366x768"},
    {"1366x768 at 125 %", R"([{"name": "Wide", "x": 0, "y": 0, "width": 1366, "height": 768}])", "1.25", "1093x614"},
    {"1280x900 at 125 %", R"([{"name": "Tall", "x": 0, "y": 0, "width": 1280, "height": 900}])", "1.25", "1024x720"},
    {"640x480, smaller than the game window", R"([{"name": "Small", "x": 0, "y": 0, "width": 640, "height": 480}])", "",
     "640x480"},
    {"two screens side by side",
     R"([{"name": "Left", "x": 0, "y": 0, "width": 1366, "height": 768},
         {"name": "Right", "x": 1366, "y": 0, "width": 1280, "height": 1024}])",
     "", "1366x768"},
};

}  // namespace

// The screen and the scale are fixed before the application exists, so each runs in a copy of
// this program that plays the placement cases above.
TEST(ScreensAndScales, EveryCaseHoldsOnEveryScreenAndScale) {
    TestFolder folder;
    ASSERT_TRUE(folder.isValid());
    for (const Screens& screens : kScreens) {
        SCOPED_TRACE(screens.name);
        ProgramCopy copy{screens.screens, {}};
        if (*screens.scale) copy.environment.emplace_back("QT_SCALE_FACTOR", screens.scale);
        const CopyRun run = RunProgramCopy(copy, "*Placement.*", folder.path());
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        ASSERT_FALSE(run.report.isEmpty()) << run.output.toStdString();
        EXPECT_GT(run.report["tests"].toInt(), 10);
        EXPECT_EQ(run.report["failures"].toInt(), 0);
        for (const QJsonObject& test : ReportedTests(run.report)) {
            EXPECT_EQ(test["screen"].toString(), screens.primaryArea) << test["name"].toString().toStdString();
        }
    }
}
