// The "Where To, Boss?" window: what it offers when it opens, stepping through the areas, what
// "Let's Rock" hands the new game window, and the choices it keeps for the next time.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QTest>
#include <functional>

#include "areaeditor/AreaEditGlobals.h"
#include "areaeditor/AreaEditor.h"
#include "areaeditor/EditArea.h"
#include "core/Area.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "lifecycle/NewGame.h"
#include "platform/Files.h"
#include "platform/Menus.h"
#include "platform/ResourceFork.h"
#include "platform/Text.h"
#include "support/TestEnv.h"

namespace {

// "Area <id>", or the name given, in its folder of `areas`, as the player has it, its places
// numbered by the id and its picture in a colour of its own.
void writeArea(const QString& areas, int id, const QString& name = {}) {
    const QString folder = areas + "/" + (name.isEmpty() ? QString("Area %1").arg(id) : name);
    QDir().mkpath(folder);
    QByteArray info;
    for (int place = 0; place < 5; ++place) info += QString("Place %1.%2\n").arg(id).arg(place).toUtf8();
    info += QString("view.png\nShark %1\n").arg(id).toUtf8();
    vt::Files::WriteAtomically(folder + "/Area Info", info);
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(qRgb(40 * id, 90, 200));
    image.save(folder + "/view.png", "PNG");
}

QStringList rows(ZebraListBox* list) {
    QStringList out;
    for (int row = 0; row < list->ListCount(); ++row) out << vt::Q(list->Cell(row, 0));
    return out;
}

QImage shownPicture(QLabel* canvas) { return canvas->pixmap().toImage().convertToFormat(QImage::Format_RGB32); }

class NewGameWindowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Preferences::Reset();
        Maintenance::vt = nullptr;
        Maintenance::loc = nullptr;
        Globals::totaldays = 0;
        Globals::timedGame = false;
        UseAreas(5);
    }

    // The areas "Area 0" onwards on the disk, read as the game reads them: a window that reads them
    // anew finds the same.
    void UseAreas(int count) {
        const QString areas = TempPath("areas");
        QDir(areas).removeRecursively();
        QDir().mkpath(areas);
        for (int id = 0; id < count; ++id) writeArea(areas, id);
        Globals::areasFolder = areas;
        Globals::init_locations();
    }

    // Made as every creator makes it.
    NewGame* Open() {
        auto* window = new NewGame();
        Maintenance::loc = window;
        return window;
    }

    // The first window of a run, which has only the stored settings to go by.
    NewGame* OpenFirstOfARun() {
        NewGame::ForgetChosenArea();
        return Open();
    }

    void ExpectShowsArea(NewGame* window, int id) {
        EXPECT_EQ(window->umbrellaname->text(), vt::Q("Area " + std::to_string(id)));
        QStringList expected;
        for (int place = 0; place < 5; ++place) expected << QString("Place %1.%2").arg(id).arg(place);
        EXPECT_EQ(rows(window->places), expected);
        EXPECT_EQ(shownPicture(window->locpic), *Globals::umbrellas[static_cast<size_t>(id)]->GetPicture());
    }

    // "Let's Rock", as the player presses it; returns the new game window.
    Dealing* Start(NewGame* window) {
        window->PushButton3->click();
        Pump();
        return Maintenance::vt;
    }
};

TEST_F(NewGameWindowTest, FirstRunOffersClockrushThirtyDaysInTheFirstArea) {
    Preferences::SavePref("playingDays", "1");
    NewGame* window = Open();

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Where To, Boss?");
    ExpectShowsArea(window, 0);
    EXPECT_EQ(window->places->ListIndex(), -1);
    EXPECT_TRUE(window->timed->isChecked());
    EXPECT_FALSE(window->RadioButton1->isChecked());
    EXPECT_EQ(window->DayPop->currentText(), "30");
}

TEST_F(NewGameWindowTest, OpensWithTheStoredChoices) {
    Preferences::SavePref("currentUmbrella", "3");
    Preferences::SavePref("normalGame", "1");
    Preferences::SavePref("playingDays", "4");
    NewGame* window = Open();

    ExpectShowsArea(window, 3);
    EXPECT_TRUE(window->RadioButton1->isChecked());
    EXPECT_FALSE(window->timed->isChecked());
    EXPECT_EQ(window->DayPop->currentText(), "120");
}

TEST_F(NewGameWindowTest, StoredValuesOutsideTheirRangeFallBack) {
    struct Case {
        const char* umbrella;
        const char* days;
        int area;
        QString shownDays;
    } cases[] = {
        {"7", "", 0, "30"},     // fewer areas than when it was stored; no stored length
        {"-2", "9", 0, "30"},   // never written by the program
        {"abc", "-1", 0, "30"},
        {"4", "0", 4, "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.umbrella);
        Preferences::SavePref("currentUmbrella", c.umbrella);
        Preferences::SavePref("playingDays", c.days);
        NewGame* window = OpenFirstOfARun();
        ExpectShowsArea(window, c.area);
        EXPECT_EQ(window->DayPop->currentText(), c.shownDays);
        window->Close();
        EXPECT_EQ(Preferences::LoadPref("currentUmbrella"), vt::Str(c.area));
    }
}

TEST_F(NewGameWindowTest, ArrowsStepThroughTheAreasAndWrapAround) {
    struct Case {
        int areas;
        const char* stored;
        const char* button;
        int shown;
    } cases[] = {
        {5, "0", "<", 4}, {5, "4", ">", 0}, {5, "2", ">", 3}, {5, "2", "<", 1},
        {1, "0", "<", 0}, {1, "0", ">", 0}, {2, "1", ">", 0}, {2, "0", "<", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.areas) + " areas, from " + c.stored + " " + c.button);
        UseAreas(c.areas);
        Preferences::SavePref("currentUmbrella", c.stored);
        NewGame* window = OpenFirstOfARun();
        (std::string(c.button) == "<" ? window->BevelButton1 : window->BevelButton2)->click();
        ExpectShowsArea(window, c.shown);
        window->Close();
        EXPECT_EQ(Preferences::LoadPref("currentUmbrella"), vt::Str(c.shown));
    }
}

TEST_F(NewGameWindowTest, SteppingTheAreaForgetsTheChosenPlace) {
    NewGame* window = Open();
    window->places->SetListIndex(2);
    window->BevelButton2->click();
    EXPECT_EQ(window->places->ListIndex(), -1);

    Globals::rng().StartRecording();
    Globals::rng().Queue({3});
    Dealing* game = Start(window);
    ASSERT_TRUE(game);
    ASSERT_FALSE(Globals::rng().Draws().empty());
    const vt::Random::Draw& first = Globals::rng().Draws().front();
    EXPECT_EQ(first.kind, vt::Random::Draw::LessThan);
    EXPECT_EQ(first.high, 4);
    EXPECT_EQ(game->currentUmbrella, 1);
    EXPECT_EQ(game->currentArea, Globals::umbrellas[1]);
    EXPECT_EQ(game->currentArea->GetLocation(), 3);
}

TEST_F(NewGameWindowTest, GameLengthIsTheChosenDaysPlusOne) {
    const int expected[] = {16, 31, 61, 91, 121};
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        Globals::CloseAllWindows(nullptr);
        Pump();
        NewGame* window = Open();
        window->DayPop->setCurrentIndex(index);
        ASSERT_TRUE(Start(window));
        EXPECT_EQ(Globals::totaldays, expected[index]);
        EXPECT_EQ(Preferences::LoadPref("playingDays"), vt::Str(index));
    }
}

TEST_F(NewGameWindowTest, GameStartsAtTheChosenPlace) {
    Preferences::SavePref("currentUmbrella", "2");
    NewGame* window = Open();
    window->places->SetListIndex(4);
    Globals::rng().StartRecording();
    Dealing* game = Start(window);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->currentArea, Globals::umbrellas[2]);
    EXPECT_EQ(game->currentArea->GetLocation(), 4);
    ASSERT_FALSE(Globals::rng().Draws().empty());
    const vt::Random::Draw& first = Globals::rng().Draws().front();
    EXPECT_FALSE(first.kind == vt::Random::Draw::LessThan && first.high == 4) << "a chosen place draws no start";
}

TEST_F(NewGameWindowTest, WithoutAChosenPlaceEveryPlaceCanBeTheStart) {
    for (int place = 0; place < 5; ++place) {
        SCOPED_TRACE(place);
        Globals::CloseAllWindows(nullptr);
        Pump();
        NewGame* window = Open();
        Globals::rng().Queue({static_cast<double>(place)});
        Dealing* game = Start(window);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->currentArea->GetLocation(), place);
    }
}

TEST_F(NewGameWindowTest, LetsRockStartsTheGameAndStoresTheChoices) {
    struct Case {
        bool clockrush;
        const char* normalGame;
    } cases[] = {{true, "0"}, {false, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clockrush);
        Globals::CloseAllWindows(nullptr);
        Pump();
        Preferences::SavePref("currentUmbrella", "1");
        NewGame* window = OpenFirstOfARun();
        (c.clockrush ? window->timed : window->RadioButton1)->click();
        window->BevelButton2->click();
        QPointer<NewGame> newGameWindow(window);

        Dealing* game = Start(window);
        ASSERT_TRUE(game);
        EXPECT_TRUE(game->isVisible());
        EXPECT_EQ(Globals::timedGame, c.clockrush);
        EXPECT_EQ(game->days, Globals::totaldays - 1) << "the first day has been played";
        EXPECT_TRUE(!newGameWindow || newGameWindow->isClosing()) << "the new game closes this window";
        EXPECT_EQ(Preferences::LoadPref("normalGame"), c.normalGame);
        EXPECT_EQ(Preferences::LoadPref("currentUmbrella"), "2");
    }
}

TEST_F(NewGameWindowTest, FileCloseStoresTheChoicesWithoutAGame) {
    NewGame* window = Open();
    QPointer<NewGame> alive(window);
    window->RadioButton1->click();
    window->DayPop->setCurrentIndex(3);
    window->BevelButton1->click();
    window->MoveTo(140, 90);
    vt::WindowList::BringToFront(window);

    vt::Menus::RunEnablingPass();
    EXPECT_TRUE(vt::Menus::Item("FileClose")->isEnabled());
    EXPECT_FALSE(vt::Menus::Choose("FileClose"));
    Pump();

    EXPECT_FALSE(alive);
    EXPECT_EQ(Maintenance::vt, nullptr);
    EXPECT_EQ(Preferences::LoadPref("normalGame"), "1");
    EXPECT_EQ(Preferences::LoadPref("playingDays"), "3");
    EXPECT_EQ(Preferences::LoadPref("currentUmbrella"), "4");
    EXPECT_EQ(Preferences::LoadPref("Dealing Position"), "140,90");
}

// The new-game window and the game window share one remembered place on the screen.
TEST_F(NewGameWindowTest, GameWindowOpensWhereTheNewGameWindowWas) {
    Preferences::SavePref("Dealing Position", "123,77");
    NewGame* window = Open();
    EXPECT_EQ(window->Left(), 123);
    EXPECT_EQ(window->Top(), 77);

    window->MoveTo(50, 150);  // where the larger game window fits on the screen too
    Dealing* game = Start(window);
    ASSERT_TRUE(game);
    EXPECT_EQ(Preferences::LoadPref("Dealing Position"), "50,150");
    EXPECT_EQ(game->Left(), 50);
    EXPECT_EQ(game->Top(), 150);
}

TEST_F(NewGameWindowTest, ShowsTheTitlePictureUntilAnAreaTakesItsPlace) {
    auto resources = vt::ResourceFork::OpenFile(vt::Paths::Resources() + "/Vantorra.rsrc");
    ASSERT_TRUE(resources);
    vt::Picture title = resources->GetPicture(5007);
    ASSERT_TRUE(title);

    // With no area loaded there is nothing to replace it, and nothing to start.
    UseAreas(0);
    NewGame* window = Open();
    EXPECT_EQ(shownPicture(window->locpic), title->convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(window->places->ListCount(), 0);
    EXPECT_FALSE(window->PushButton3->isEnabled());
    EXPECT_FALSE(window->BevelButton1->isEnabled());
    EXPECT_FALSE(window->BevelButton2->isEnabled());
    window->Close();
    Pump();

    UseAreas(2);
    ASSERT_TRUE(QFile::remove(Globals::GetAreasFolder() + "/Area 1/view.png"));
    window = Open();
    ExpectShowsArea(window, 0);
    window->BevelButton2->click();
    EXPECT_TRUE(window->locpic->pixmap().isNull()) << "an area without a picture leaves the canvas empty";
}

TEST_F(NewGameWindowTest, DamagedOrMissingResourceFileLeavesTheCanvasEmpty) {
    QString bundle = UseBundleCopy();
    QString rsrc = bundle + "/Contents/Resources/Vantorra.rsrc";
    UseAreas(0);

    ASSERT_TRUE(vt::Files::WriteAtomically(rsrc, QByteArray("\0\0\1\0garbage", 11)));
    NewGame* window = Open();
    EXPECT_TRUE(window->locpic->pixmap().isNull());
    window->Close();
    Pump();

    ASSERT_TRUE(QFile::remove(rsrc));
    window = Open();
    EXPECT_TRUE(window->locpic->pixmap().isNull());
}

// Areas can be deleted in the area editor while this window stays open.
TEST_F(NewGameWindowTest, AreaListThatShrankWhileOpenStartsInTheFirstArea) {
    Preferences::SavePref("currentUmbrella", "4");
    NewGame* window = Open();
    UseAreas(2);
    Dealing* game = Start(window);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->currentUmbrella, 0);
    EXPECT_EQ(game->currentArea, Globals::umbrellas[0]);
}

// Within a run the next window offers the area the player last chose, by name, though an area
// added outside the game now stands before it; the setting goes on holding its place in the list,
// which is all a new run has.
TEST_F(NewGameWindowTest, TheNextWindowOffersTheChosenAreaAfterOneIsAddedAhead) {
    NewGame* window = Open();
    window->BevelButton2->click();
    window->BevelButton2->click();
    ASSERT_EQ(window->umbrellaname->text(), "Area 2");
    window->Close();
    Pump();
    EXPECT_EQ(Preferences::LoadPref("currentUmbrella"), "2");

    writeArea(TempPath("areas"), 8, "Aardvark Bay");
    window = Open();
    EXPECT_EQ(window->umbrellaname->text(), "Area 2");
    EXPECT_EQ(rows(window->places).front(), "Place 2.0");
    Dealing* game = Start(window);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->currentArea->GetName(), "Area 2");
    EXPECT_EQ(Preferences::LoadPref("currentUmbrella"), "3");

    NewGame::ForgetChosenArea();
    writeArea(TempPath("areas"), 9, "Abbey Row");
    window = Open();
    EXPECT_EQ(window->umbrellaname->text(), "Area 1");
}

// "Let's Rock" reads the areas anew. On an area renamed or removed outside the game since the
// window read them it starts no game, whose saves would be refused: the player is told, and the
// window shows the areas as they now are. Its area only moved down the list: the game starts there.
TEST_F(NewGameWindowTest, LetsRockOnAnAreaGoneOutsideTellsAndStartsNoGame) {
    const QString areas = TempPath("areas");
    struct Case {
        const char* what;
        std::function<void()> change;
        QString startsIn;  // empty: no game
        QString shownAfter;
    };
    const Case cases[] = {
        {"renamed", [&] { ASSERT_TRUE(QDir().rename(areas + "/Area 2", areas + "/Zed Quay")); }, "", "Area 3"},
        {"removed", [&] { ASSERT_TRUE(QDir(areas + "/Area 2").removeRecursively()); }, "", "Area 3"},
        {"its Area Info gone", [&] { ASSERT_TRUE(QFile::remove(areas + "/Area 2/Area Info")); }, "", "Area 3"},
        {"moved down by an area added ahead", [&] { writeArea(areas, 8, "Aardvark Bay"); }, "Area 2", "Area 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Globals::CloseAllWindows(nullptr);
        Pump();
        Maintenance::vt = nullptr;
        NewGame::ForgetChosenArea();
        UseAreas(5);
        Preferences::SavePref("currentUmbrella", "2");
        QPointer<NewGame> window = Open();
        window->places->SetListIndex(4);
        c.change();
        responder_->shown.clear();
        Dealing* game = Start(window);
        if (!c.startsIn.isEmpty()) {
            ASSERT_TRUE(game);
            EXPECT_EQ(vt::Q(game->currentArea->GetName()), c.startsIn);
            EXPECT_EQ(game->currentArea, Globals::umbrellas[static_cast<size_t>(game->currentUmbrella)]);
            EXPECT_EQ(game->currentArea->GetLocation(), 4);
            EXPECT_TRUE(responder_->AlertTexts().isEmpty());
            continue;
        }
        EXPECT_FALSE(game);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        // A folder left without its Area Info is told of as well, as at every reading.
        ASSERT_FALSE(responder_->AlertTexts().isEmpty());
        EXPECT_EQ(responder_->AlertTexts().back(),
                  "\"Area 2\" is no longer among the areas: its folder may have been renamed, moved or removed "
                  "outside the game. The window now shows the areas as they are; choose one and press Let's Rock "
                  "again.");
        EXPECT_EQ(window->umbrellaname->text(), c.shownAfter);
        EXPECT_EQ(window->places->ListIndex(), -1);
        game = Start(window);
        ASSERT_TRUE(game);
        EXPECT_EQ(vt::Q(game->currentArea->GetName()), c.shownAfter);
    }
}

// The window shows what "Let's Rock" starts while the area editor deletes and changes areas: the
// player's own areas, read again after each change.
TEST_F(NewGameWindowTest, FollowsTheAreasTheEditorChanges) {
    ASSERT_TRUE(Globals::MakePlayerAreas());
    Globals::init_locations();
    const QStringList shipped = {"Greyholm", "Nova Heights", "Palm Reach", "Port Calder", "Sandmere"};
    Preferences::SavePref("currentUmbrella", "2");
    NewGame* window = Open();
    ASSERT_EQ(window->umbrellaname->text(), "Palm Reach");
    window->places->SetListIndex(3);
    QPointer<AreaEditor> editor = new AreaEditor();
    Maintenance::ae = editor;
    const auto deleteArea = [&](const QString& name) {
        editor->areaList->SetListIndex(static_cast<int>(rows(editor->areaList).indexOf(name)));
        responder_->answers = {1};
        editor->BevelButton2->click();
    };
    const auto expectShows = [&](int area, const QString& name, int place) {
        EXPECT_EQ(window->umbrellaname->text(), name);
        const auto& shown = Globals::umbrellas[static_cast<size_t>(area)];
        ASSERT_EQ(vt::Q(shown->GetName()), name);
        QStringList places;
        for (int i = 0; i < 5; ++i) places << vt::Q(shown->GetCity(i));
        EXPECT_EQ(rows(window->places), places);
        EXPECT_EQ(window->places->ListIndex(), place);
        EXPECT_EQ(shownPicture(window->locpic), shown->GetPicture()->convertToFormat(QImage::Format_RGB32));
    };

    // An area before it goes: the window keeps its area and the chosen place.
    deleteArea("Greyholm");
    expectShows(1, "Palm Reach", 3);
    // Its own area goes: the one now in its place shows, with no place chosen.
    deleteArea("Palm Reach");
    expectShows(1, "Port Calder", -1);

    // Its area changes: the new places show at once.
    editor->areaList->SetListIndex(1);
    editor->BevelButton1->click();
    QPointer<EditArea> edit = AreaEditGlobals::newWin;
    ASSERT_TRUE(edit);
    edit->locationboxes[0]->SetText("Quayside");
    edit->PushButton2->click();
    Pump();
    expectShows(1, "Port Calder", -1);
    EXPECT_EQ(rows(window->places).front(), "Quayside");

    window->places->SetListIndex(0);
    Dealing* game = Start(window);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->currentArea->GetName(), "Port Calder");
    EXPECT_EQ(game->currentArea->GetLocation(), 0);
    game->Close();
    Pump();

    // With every area gone there is nothing left to start in.
    window = Open();
    if (!editor) editor = new AreaEditor();
    Maintenance::ae = editor;
    for (const QString& name : rows(editor->areaList)) deleteArea(name);
    EXPECT_TRUE(window->umbrellaname->text().isEmpty());
    EXPECT_EQ(window->places->ListCount(), 0);
    EXPECT_FALSE(window->PushButton3->isEnabled());
    EXPECT_FALSE(window->BevelButton1->isEnabled());
    EXPECT_FALSE(window->BevelButton2->isEnabled());
    EXPECT_TRUE(vt::Files::IsFolder(TempPath("data/vantorra/Areas"))) << "the player's emptied areas stay his";
    EXPECT_EQ(vt::Files::SortedEntries(Globals::GetDataFolder() + "/Areas"), shipped);
}

}  // namespace

// Tab comes into the mode choice on the chosen mode, from either side, as in the desktop's own
// dialogs; the arrow keys then change it.
TEST_F(NewGameWindowTest, TabComesToTheChosenModeFromEitherSide) {
    struct Case {
        const char* normalGame;  // stored choice; empty: the first run
        bool normalChosen;
    } cases[] = {{"", false}, {"1", true}, {"0", false}};
    for (const Case& c : cases) {
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            SCOPED_TRACE(std::string(c.normalGame) + (key == Qt::Key_Tab ? " Tab" : " Shift+Tab"));
            Globals::CloseAllWindows(nullptr);
            Pump();
            Preferences::SavePref("normalGame", c.normalGame);
            NewGame* window = Open();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            QRadioButton* chosen = c.normalChosen ? window->RadioButton1 : window->timed;
            QRadioButton* other = c.normalChosen ? window->timed : window->RadioButton1;
            ASSERT_TRUE(chosen->isChecked());

            int visits = 0;
            for (int stop = 0; stop < 20; ++stop) {
                QWidget* focus = window->focusWidget();
                const Qt::KeyboardModifiers shift = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
                QTest::keyClick(focus ? focus : window, key, shift);
                EXPECT_NE(window->focusWidget(), other) << "stop " << stop;
                if (window->focusWidget() == chosen) ++visits;
            }
            EXPECT_GE(visits, 2) << "the chosen mode is a stop on every round";
            EXPECT_TRUE(chosen->isChecked()) << "Tab changes no choice";
        }
    }
}
