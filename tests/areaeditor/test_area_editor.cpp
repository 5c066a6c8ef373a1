// The area editor: the list of loaded areas, making, changing and deleting an area's folder, and
// names that must never lead out of the "Areas" folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>
#include <optional>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "areaeditor/AreaEditGlobals.h"
#include "areaeditor/AreaEditor.h"
#include "areaeditor/AreaWriter.h"
#include "areaeditor/EditArea.h"
#include "app/App.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Globals.h"
#include "core/Hooks.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "game/DealingTestAccess.h"
#include "game/SavedGames.h"
#include "lifecycle/NewGame.h"
#include "core/DealingControls.h"
#include "platform/Files.h"
#include "platform/Folder.h"
#include "platform/Fonts.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "support/FullDisk.h"
#include "support/GameFixture.h"
#include "support/RefusedCalls.h"
#include "support/KillAtEveryStep.h"
#include "support/SyncLog.h"
#include "support/TestEnv.h"

namespace {

const QString kNameTaken =
    "There is already an area with the name you have selected. Please choose a different name.";
const QString kNameUnusable =
    "The name you have selected cannot be used for an area. Please choose a name that is not empty, does not "
    "begin with a period and holds neither \"/\" nor \"..\".";

const QString kGone =
    "The folder of \"%1\" is no longer in the Areas folder; it may have been moved or deleted while the game was "
    "running.";

QStringList rows(ZebraListBox* list) {
    QStringList out;
    for (int row = 0; row < list->ListCount(); ++row) out << vt::Q(list->Cell(row, 0));
    return out;
}

QStringList areaNames() {
    QStringList out;
    for (const auto& area : Globals::umbrellas) out << vt::Q(area->GetName());
    return out;
}

std::optional<QByteArray> readFile(const QString& path) { return vt::Files::Read(path); }

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct StartArea {
    const char* name;
    const char* info;
    Qt::GlobalColor colour;
};
// In the order the game lists them.
const StartArea kStartAreas[] = {
    {"Alder Point", "Quay\nMarket\nOld Town\nRail Yard\nHeights\nalder.png\nMags Ferrow\n", Qt::darkRed},
    {"Brindle", "Mill\nChapel Row\nDocks\nFairground\nThe Cut\nbrindle.png\n\n", Qt::darkGreen},
    {"Cobalt Row", "Arcade\nLido\nTannery\nBridge End\nWest Bank\ncobalt.png\nOtto Vane\n", Qt::darkBlue},
};

// Every test starts from three areas of its own in a copy of the bundle, so that it may write
// and delete freely; the trash is the test's own too.
class AreaEditorTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        UseBundleCopy();
        QDir().mkpath(TempPath("home/.local/share"));
        qputenv("XDG_DATA_HOME", TempPath("home/.local/share").toUtf8());
        Preferences::Reset();
        Maintenance::ae = nullptr;
        areas_ = Globals::GetDataFolder() + "/Areas";
        QDir(areas_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(areas_));
        for (int position = 0; position < 3; ++position) AddArea(position);
        Globals::init_locations();
        ASSERT_EQ(areaNames(), QStringList({"Alder Point", "Brindle", "Cobalt Row"}));
        responder_->shown.clear();
    }

    // One of the three areas every test starts from.
    void AddArea(int position) {
        const StartArea& area = kStartAreas[position];
        AddArea(area.name, area.info, area.colour);
    }

    void AddArea(const QString& name, const QByteArray& info, Qt::GlobalColor colour) {
        QString folder = areas_ + "/" + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + "/Area Info", info);
        QString picture = vt::Q(vt::NthField(info.toStdString(), "\n", 6));
        WritePicture(folder + "/" + picture, colour);
    }

    static void WritePicture(const QString& path, Qt::GlobalColor colour) {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "PNG"));
    }

    // A picture somewhere outside the data folder, as the player would choose it.
    QString OutsidePicture(const QString& name, Qt::GlobalColor colour) {
        QDir().mkpath(TempPath("pictures"));
        QString path = TempPath("pictures/" + name);
        WritePicture(path, colour);
        return path;
    }

    // A game in the area at `umbrella` of the list, begun at `place`, its first day played.
    static QPointer<Dealing> StartGameIn(int umbrella, int place) {
        TestGame start;
        start.seed = 5;
        start.umbrella = umbrella;
        start.place = place;
        QPointer<Dealing> game = StartTestGame(start);
        Pump();
        return game;
    }

    AreaEditor* Open() {
        auto* window = new AreaEditor();
        Maintenance::ae = window;
        return window;
    }

    EditArea* NewArea(AreaEditor* list) {
        list->BevelButton3->click();
        return AreaEditGlobals::newWin;
    }

    EditArea* EditRow(AreaEditor* list, int row) {
        list->areaList->SetListIndex(row);
        list->BevelButton1->click();
        return AreaEditGlobals::newWin;
    }

    static void Fill(EditArea* editor, const std::string& name, const std::string& shark,
                     const std::array<std::string, 5>& places) {
        editor->EditField6->SetText(name);
        editor->sharkNameBox->SetText(shark);
        for (int i = 0; i < 5; ++i) editor->locationboxes[i]->SetText(places[i]);
    }

    void ChoosePicture(EditArea* editor, const QString& path) {
        responder_->files.push_back(path);
        editor->PushButton1->click();
    }

    // A mounted disk hides what the areas folder held, a file-size limit leaves it in view: emptied
    // first, the folder holds Brindle alone either way, and Brindle is the first row.
    EditArea* EditBrindleOnASmallDisk(std::optional<FullDisk>& disk) {
        QDir(areas_).removeRecursively();
        disk.emplace(areas_, 256);
        if (!disk->Usable()) return nullptr;
        AddArea(1);
        Globals::init_locations();
        AreaEditor* list = Open();
        EXPECT_EQ(rows(list->areaList), QStringList({"Brindle"}));
        return EditRow(list, 0);
    }

    // Presses Save while the disk has not a byte free.
    void SaveOnAFullDisk(EditArea* editor, FullDisk& disk) {
        responder_->shown.clear();
        disk.Fill();
        editor->PushButton2->click();
        Pump();
        disk.Free();
    }

    QByteArray Info(const QString& area) const { return readFile(areas_ + "/" + area + "/Area Info").value_or("<none>"); }
    struct KilledEdit EditBrindleKilledAtCall(AreaEditor* list, const QString& picture, int call,
                                              const std::vector<RefusedCall>& refused, const QByteArray& before,
                                              const QByteArray& after, bool replaces);
    void CheckWhatAKilledEditLeft(AreaEditor* list, const QString& picture, const struct ChosenPicture& c);
    void RestoreBrindle(const QByteArray& info, const QByteArray& picture);
    void KillEditsOfBrindleAtEveryStep(const struct ChosenPicture& c, const std::vector<RefusedCall>& refused);
    QStringList AreasListing() const { return vt::Files::SortedEntries(areas_); }
    QString Trash(const QString& name) const { return TempPath("home/.local/share/Trash/files/" + name); }

    QString areas_;
};

TEST_F(AreaEditorTest, ListsTheLoadedAreasAndShowsTheFirst) {
    AreaEditor* window = Open();
    EXPECT_EQ(window->windowTitle(), "Vantorra Area Editor");
    EXPECT_EQ(rows(window->areaList), QStringList({"Alder Point", "Brindle", "Cobalt Row"}));
    EXPECT_EQ(window->areaList->ListIndex(), 0);
    EXPECT_EQ(window->areaName->text(), "Alder Point");
    EXPECT_EQ(window->Canvas1->Backdrop(), Globals::umbrellas[0]->GetPicture());
    EXPECT_NE(window->Canvas1->Backdrop(), nullptr);

    window->areaList->SetListIndex(2);
    EXPECT_EQ(window->areaName->text(), "Cobalt Row");
    EXPECT_EQ(window->Canvas1->Backdrop(), Globals::umbrellas[2]->GetPicture());

    // Clearing the selection leaves what was shown.
    window->areaList->SetListIndex(-1);
    EXPECT_EQ(window->areaName->text(), "Cobalt Row");
}

TEST_F(AreaEditorTest, WithoutAreasTheListIsEmptyAndTheButtonsDoNothing) {
    ASSERT_TRUE(QDir(areas_).removeRecursively());
    AreaEditor* window = Open();
    EXPECT_EQ(window->areaList->ListCount(), 0);
    EXPECT_EQ(window->areaName->text(), "New York");
    EXPECT_EQ(window->Canvas1->Backdrop(), nullptr);

    window->BevelButton1->click();
    window->BevelButton2->click();
    EXPECT_EQ(AreaEditGlobals::newWin, nullptr);
    EXPECT_TRUE(responder_->shown.empty());
}

// The width is held at 509 from the moment the window opens: a wider or narrower window is refused.
TEST_F(AreaEditorTest, OnlyTheListGrowsWithTheWindowsHeight) {
    AreaEditor* window = Open();
    EXPECT_EQ(window->content()->size(), QSize(509, 186));
    EXPECT_EQ(window->minimumWidth(), window->maximumWidth());
    EXPECT_EQ(window->areaList->geometry(), QRect(192, 14, 200, 152));

    const int width = window->width();
    window->resize(window->width() + 100, window->height() + 120);
    Pump();
    EXPECT_EQ(window->width(), width);
    EXPECT_EQ(window->content()->size(), QSize(509, 306));
    EXPECT_EQ(window->areaList->geometry(), QRect(192, 14, 200, 272));
    EXPECT_EQ(window->BevelButton2->geometry(), QRect(404, 78, 95, 20));

    window->resize(window->width(), 10);
    Pump();
    EXPECT_EQ(window->content()->height(), 180);
}

TEST_F(AreaEditorTest, NewAreaIsWrittenWithItsPictureReloadedAndListed) {
    AreaEditor* list = Open();
    EditArea* editor = NewArea(list);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "New Location");
    EXPECT_FALSE(AreaEditGlobals::openingdocument);
    EXPECT_TRUE(editor->EditField6->isEnabled());
    EXPECT_EQ(editor->EditField6->text(), "");

    const QString picture = OutsidePicture("harbour view.png", Qt::darkCyan);
    Fill(editor, "Amber Coast", "Gil Marrow", {"Pier", "Salt Flats", "Lighthouse", "Boardwalk", "Cannery"});
    ChoosePicture(editor, picture);
    ASSERT_EQ(responder_->OfKind(Shown::OpenDialog).size(), 1u);
    EXPECT_EQ(responder_->OfKind(Shown::OpenDialog)[0].message, "All Files (*)");
    EXPECT_TRUE(editor->pictureSet);
    ASSERT_NE(editor->Canvas1->Backdrop(), nullptr);
    EXPECT_EQ(editor->Canvas1->Backdrop()->pixelColor(0, 0), QColor(Qt::darkCyan));

    QPointer<EditArea> alive(editor);
    SyncLog log;
    editor->PushButton2->click();
    Pump();

    EXPECT_EQ(Info("Amber Coast"), "Pier\nSalt Flats\nLighthouse\nBoardwalk\nCannery\nharbour view.png\nGil Marrow\n");
    EXPECT_EQ(log.Unsynced(areas_ + "/Amber Coast"), std::vector<std::string>()) << "all of it on the disk";
    EXPECT_EQ(readFile(areas_ + "/Amber Coast/harbour view.png"), readFile(picture));
    EXPECT_EQ(AreaEditGlobals::workingFile, areas_ + "/Amber Coast");
    EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();

    // Reloaded in the folder's listing order, and the list shows the new order from the top.
    EXPECT_EQ(areaNames(), QStringList({"Alder Point", "Amber Coast", "Brindle", "Cobalt Row"}));
    EXPECT_EQ(Globals::umbrellas[1]->GetShark(), "Gil Marrow");
    EXPECT_NE(Globals::umbrellas[1]->GetPicture(), nullptr);
    EXPECT_EQ(rows(list->areaList), areaNames());
    EXPECT_EQ(list->areaList->ListIndex(), 0);
    EXPECT_EQ(list->areaName->text(), "Alder Point");
    EXPECT_FALSE(alive);
}

// Presses Save in a second process, which is killed as it is about to make the watched call of
// that number (SyncLog) and is refused the calls given: true when the save ended before it got there.
bool SavedInAProcessKilledAtCall(EditArea* editor, int call, const std::vector<RefusedCall>& refused = {}) {
    const std::string said = InAProcessRefusing(refused, [&] {
        SyncLog log;
        log.KillAtCall(call);
        editor->PushButton2->click();
        return std::string("saved");
    });
    EXPECT_TRUE(said == "saved" || said == kRefusedCallsKilled) << said;
    return said == "saved";
}

QStringList unfinishedIn(const QString& folder) {
    QStringList found;
    for (const QString& entry : vt::Files::SortedEntries(folder)) {
        if (entry.contains(".vantorra-unfinished-")) found << entry;
    }
    return found;
}

// The game killed (or the power cut) at any step of saving a new area, also where the file system
// cannot rename without replacing: the next start finds the area whole or no trace of it, with no complaint of a folder without its "Area Info"; the name is
// free unless the area was made, and the next save takes away what the killed one left.
TEST_F(AreaEditorTest, ANewAreaKilledAtAnyStepOfItsSaveIsWholeOrNotThere) {
    const QString picture = OutsidePicture("newtown.png", Qt::darkCyan);
    const QByteArray whole = "Mill Lane\nKiln\nQuarry\nGreen\nStation\nnewtown.png\nBo Tallow\n";
    const QStringList shown = areaNames();
    for (const auto& disk : kRenamingDisks) {
        SCOPED_TRACE(disk.first);
        const std::vector<RefusedCall>& refused = disk.second;
        int calls = 0;
        ASSERT_NO_FATAL_FAILURE(calls = KillAtEveryStep(40, "save", [&](int call, bool& finished) {
            AreaEditor* list = Open();
            EditArea* editor = NewArea(list);
            Fill(editor, "Newtown", "Bo Tallow", {"Mill Lane", "Kiln", "Quarry", "Green", "Station"});
            ChoosePicture(editor, picture);
            finished = SavedInAProcessKilledAtCall(editor, call, refused);
            editor->PushButton3->click();
            Pump();

            responder_->shown.clear();
            Globals::init_locations();
            EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
            const bool made = vt::Files::Exists(areas_ + "/Newtown");
            EXPECT_TRUE(made || !finished);
            EXPECT_EQ(areaNames(), made ? QStringList({"Alder Point", "Brindle", "Cobalt Row", "Newtown"}) : shown);
            if (made) {
                EXPECT_EQ(Info("Newtown"), whole);
                EXPECT_EQ(readFile(areas_ + "/Newtown/newtown.png"), readFile(picture));
            }
            QStringList left = AreasListing();
            for (const QString& unfinished : unfinishedIn(areas_)) left.removeOne(unfinished);
            EXPECT_EQ(left, areaNames()) << "nothing else of the killed save in sight";

            const QString next = made ? "Oldtown" : "Newtown";
            responder_->shown.clear();
            list->reloadAreas();
            editor = NewArea(list);
            Fill(editor, vt::S(next), "Bo Tallow", {"Mill Lane", "Kiln", "Quarry", "Green", "Station"});
            ChoosePicture(editor, picture);
            editor->PushButton2->click();
            Pump();
            EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
            EXPECT_EQ(Info(next), whole);
            QStringList listed = shown + QStringList{"Newtown"} + (made ? QStringList{"Oldtown"} : QStringList());
            EXPECT_EQ(AreasListing(), listed) << "nothing left of the killed save";
            EXPECT_EQ(rows(list->areaList), listed);

            for (const char* area : {"Newtown", "Oldtown"}) QDir(areas_ + "/" + area).removeRecursively();
            list->deleteLater();
            Pump();
        }));
        EXPECT_GT(calls, 6) << "a save is more steps than that";
    }
}

// An edit killed at any step leaves each of the area's files as it was or as saved, never torn.
TEST_F(AreaEditorTest, AnEditKilledAtAnyStepLeavesEachFileOldOrNew) {
    const QByteArray before = Info("Brindle");
    const QByteArray after = "Mill\nChapel Row\nWharf\nFairground\nThe Cut\nsunset.png\nAda Thorn\n";
    const QString picture = OutsidePicture("sunset.png", Qt::magenta);
    int calls = 0;
    ASSERT_NO_FATAL_FAILURE(calls = KillAtEveryStep(40, "save", [&](int call, bool& finished) {
        AreaEditor* list = Open();
        EditArea* editor = EditRow(list, 1);
        editor->locationboxes[2]->SetText("Wharf");
        editor->sharkNameBox->SetText("Ada Thorn");
        ChoosePicture(editor, picture);
        finished = SavedInAProcessKilledAtCall(editor, call);
        editor->PushButton3->click();
        Pump();

        const QByteArray info = Info("Brindle");
        EXPECT_TRUE(info == before || info == after) << info.toStdString();
        EXPECT_TRUE(info != after || vt::Files::Exists(areas_ + "/Brindle/sunset.png")) << "named before it is there";
        if (finished) {
            EXPECT_EQ(info, after);
        }
        responder_->shown.clear();
        Globals::init_locations();
        EXPECT_EQ(areaNames(), QStringList({"Alder Point", "Brindle", "Cobalt Row"}));
        EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();

        editor = EditRow(list, 1);
        ChoosePicture(editor, picture);
        editor->PushButton2->click();
        Pump();
        EXPECT_EQ(unfinishedIn(areas_ + "/Brindle"), QStringList()) << "nothing left of the killed save";
        ASSERT_TRUE(vt::Files::WriteAtomically(areas_ + "/Brindle/Area Info", before));
        QFile::remove(areas_ + "/Brindle/sunset.png");
        list->deleteLater();
        Pump();
    }));
    EXPECT_GT(calls, 4) << "a save is more steps than that";
}

// A picture chosen for an edit, of a new name or of the name the area's picture has already.
struct ChosenPicture {
    const char* what;
    const char* chosen;  // the chosen file's name
    const char* stored;  // the name it takes in the area's folder
    bool replaces;       // whether it takes the old picture's place once the edit is saved
};
const ChosenPicture kChosenPictures[] = {
    {"a picture of a new name", "lantern.png", "lantern.png", false},
    {"a picture of the old picture's name", "brindle.png", "brindle 2.png", true},
};

// An edit of Brindle (row 1 of the list) that chose `picture`, killed at the watched call `call` in
// a process refused the calls given: the area stays whole, old or new ("Area Info" then `after`),
// the old picture whole unless the edit `replaces` it, and every area loads without a complaint,
// Brindle with its picture. What the kill left of the edit.
struct KilledEdit {
    bool finished = false;  // the save ended before the kill came
    bool edited = false;
    std::optional<QByteArray> oldPicture;  // brindle.png as the kill left it
};
KilledEdit AreaEditorTest::EditBrindleKilledAtCall(AreaEditor* list, const QString& picture, int call,
                                                   const std::vector<RefusedCall>& refused, const QByteArray& before,
                                                   const QByteArray& after, bool replaces) {
    const QString folder = areas_ + "/Brindle";
    const std::optional<QByteArray> oldPicture = readFile(folder + "/brindle.png");
    EditArea* editor = EditRow(list, 1);
    ChoosePicture(editor, picture);
    KilledEdit killed;
    killed.finished = SavedInAProcessKilledAtCall(editor, call, refused);
    editor->PushButton3->click();
    Pump();

    killed.edited = Info("Brindle") == after;
    EXPECT_TRUE(killed.edited || Info("Brindle") == before) << Info("Brindle").toStdString();
    EXPECT_TRUE(killed.edited || !killed.finished) << "a finished save is the edit";
    // A saved edit takes the picture it replaces away, but a kill may come first.
    killed.oldPicture = readFile(folder + "/brindle.png");
    EXPECT_TRUE(killed.oldPicture == oldPicture || (killed.edited && replaces && !killed.oldPicture))
        << "the old picture stays whole";
    if (killed.edited) {
        EXPECT_EQ(readFile(areas_ + "/Brindle/" + vt::Q(vt::NthField(after.toStdString(), "\n", 6))), readFile(picture));
    }
    responder_->shown.clear();
    Globals::init_locations();
    EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
    EXPECT_NE(Globals::umbrellas[1]->GetPicture(), nullptr);
    if (Globals::umbrellas[1]->GetPicture()) {
        EXPECT_EQ(Globals::umbrellas[1]->GetPicture()->pixelColor(0, 0), QColor(killed.edited ? Qt::yellow : Qt::darkGreen));
    }
    return killed;
}

// What a killed edit of Brindle that chose `picture` may leave, and the next edit that chooses the
// same picture again: at most the one whole picture beside the area, never an empty file, and after
// the next edit nothing hidden, the picture reused rather than copied again under another name.
void AreaEditorTest::CheckWhatAKilledEditLeft(AreaEditor* list, const QString& picture, const ChosenPicture& c) {
    const QString folder = areas_ + "/Brindle";
    for (const QString& entry : vt::Files::SortedEntries(folder)) {
        if (unfinishedIn(folder).contains(entry)) continue;
        EXPECT_TRUE(entry == "Area Info" || entry == "brindle.png" || entry == c.stored) << entry.toStdString();
        EXPECT_FALSE(readFile(folder + "/" + entry).value_or("gone").isEmpty()) << "an empty " << entry.toStdString();
    }
    if (vt::Files::Exists(folder + "/" + c.stored)) {
        EXPECT_EQ(readFile(folder + "/" + c.stored), readFile(picture));
    }

    EditArea* editor = EditRow(list, 1);
    ChoosePicture(editor, picture);
    responder_->shown.clear();
    editor->PushButton2->click();
    Pump();
    EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
    EXPECT_EQ(vt::NthField(Info("Brindle").toStdString(), "\n", 6), c.stored);
    EXPECT_EQ(unfinishedIn(folder), QStringList()) << "nothing hidden after the next edit";
    QStringList entries = vt::Files::SortedEntries(folder);
    // The old picture stays where the edit keeps it, or where the kill came between the edit's
    // "Area Info" and the old picture's removal.
    entries.removeOne("brindle.png");
    EXPECT_EQ(entries, QStringList({"Area Info", c.stored}));
    EXPECT_TRUE(c.replaces || vt::Files::Exists(folder + "/brindle.png"));
}

// Puts Brindle back as the fixture made it.
void AreaEditorTest::RestoreBrindle(const QByteArray& info, const QByteArray& picture) {
    const QString folder = areas_ + "/Brindle";
    for (const QString& entry : vt::Files::SortedEntries(folder)) {
        ASSERT_EQ(vt::Folder(folder).Remove(vt::Files::EncodeName(entry).toStdString()), vt::Files::Problem::None);
    }
    ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/Area Info", info));
    ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/brindle.png", picture));
}

// Edits of Brindle that chose the picture `c`, killed at every step in a process refused the calls
// given, each checked by CheckWhatAKilledEditLeft. Some kill must catch the picture unfinished, and
// some come between its naming and "Area Info".
void AreaEditorTest::KillEditsOfBrindleAtEveryStep(const ChosenPicture& c, const std::vector<RefusedCall>& refused) {
    const QString folder = areas_ + "/Brindle";
    const QByteArray before = Info("Brindle");
    const QByteArray oldPicture = *readFile(folder + "/brindle.png");
    const QByteArray after = QByteArray("Mill\nChapel Row\nDocks\nFairground\nThe Cut\n") + c.stored + "\nSal the Eel\n";
    const QString picture = OutsidePicture(c.chosen, Qt::yellow);
    int leftovers = 0, besideTheOldArea = 0;
    ASSERT_NO_FATAL_FAILURE(KillAtEveryStep(40, "save", [&](int call, bool& finished) {
        AreaEditor* list = Open();
        const KilledEdit killed = EditBrindleKilledAtCall(list, picture, call, refused, before, after, c.replaces);
        finished = killed.finished;
        if (!unfinishedIn(folder).isEmpty()) ++leftovers;
        if (!killed.edited && readFile(folder + "/" + c.stored) == readFile(picture)) ++besideTheOldArea;
        CheckWhatAKilledEditLeft(list, picture, c);
        RestoreBrindle(before, oldPicture);
        list->deleteLater();
        Pump();
    }));
    EXPECT_GT(leftovers, 0) << "no kill caught the picture unfinished";
    EXPECT_GT(besideTheOldArea, 0) << "no kill came between the picture's naming and \"Area Info\"";
}

// An edit with a newly chosen picture killed at any step, also where the file system cannot rename
// without replacing: the area stays whole, old or new, and loads without a complaint; a kill after
// the picture took its name and before "Area Info" names it leaves it whole beside the old area,
// and the next edit with the same picture reuses it and leaves nothing hidden.
TEST_F(AreaEditorTest, AnEditKilledAtAnyStepLeavesTheAreaWholeAndOnePictureAtMost) {
    for (const auto& [disk, refused] : kRenamingDisks) {
        for (const ChosenPicture& c : kChosenPictures) {
            SCOPED_TRACE(std::string(disk) + ", " + c.what);
            ASSERT_NO_FATAL_FAILURE(KillEditsOfBrindleAtEveryStep(c, refused));
        }
    }
}

// The disk fails "Area Info" after the new picture went in: the player is told the area was not
// saved, and it was not: its files are as they were, the old picture whole, and nothing of the
// new one is left.
TEST_F(AreaEditorTest, AnEditWhoseAreaInfoFailsLeavesTheAreaAsItWasPictureAndAll) {
    const QString folder = areas_ + "/Brindle";
    const QByteArray before = Info("Brindle");
    const std::optional<QByteArray> oldPicture = readFile(folder + "/brindle.png");
    for (const ChosenPicture& c : kChosenPictures) {
        SCOPED_TRACE(c.what);
        AreaEditor* list = Open();
        EditArea* editor = EditRow(list, 1);
        editor->locationboxes[2]->SetText("Wharf");
        ChoosePicture(editor, OutsidePicture(c.chosen, Qt::yellow));
        responder_->shown.clear();
        {
            SyncLog log;
            log.FailFileSyncsAfter(1, EIO);  // the picture's bytes reach the disk, those of "Area Info" not
            editor->PushButton2->click();
            Pump();
        }
        EXPECT_EQ(responder_->AlertTexts(),
                  QStringList({"The area could not be saved. The disk your areas are on reported an error while "
                               "writing; it may be failing."}));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(Info("Brindle"), before);
        EXPECT_EQ(readFile(folder + "/brindle.png"), oldPicture);
        EXPECT_EQ(vt::Files::SortedEntries(folder), QStringList({"Area Info", "brindle.png"}));

        // The same Save, the disk well again, makes the edit.
        responder_->shown.clear();
        editor->PushButton2->click();
        Pump();
        EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
        EXPECT_TRUE(Info("Brindle").endsWith(QByteArray("\n") + c.stored + "\nSal the Eel\n")) << Info("Brindle").toStdString();
        ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/Area Info", before));
        ASSERT_TRUE(QFile::remove(folder + "/" + c.stored));
        Globals::init_locations();
        list->deleteLater();
        Pump();
    }
}

// Area packs are shared as archives, whose hard-link entries can give a file of the player's a
// second name like the ones the game's unfinished writes have. Neither an edit that fails nor one
// that succeeds costs him that file, nor the area its "Area Info".
TEST_F(AreaEditorTest, AMarkedSecondNameFromAnAreaPackCostsThePlayerNothing) {
    const QString folder = areas_ + "/Brindle";
    const QByteArray before = Info("Brindle");
    ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/my notes.txt", "player's"));
    for (const QString name : {"Area Info", "my notes.txt"}) {
        const QString marked = folder + "/." + name + ".vantorra-unfinished-ABCDEFGHIJKL";
        ASSERT_EQ(::link(vt::Files::EncodeName(folder + "/" + name).constData(), vt::Files::EncodeName(marked).constData()), 0);
    }
    const QStringList entries = vt::Files::SortedEntries(folder);
    AreaEditor* list = Open();

    EditArea* editor = EditRow(list, 1);
    const QString unreadable = OutsidePicture("lantern.png", Qt::yellow);
    ChoosePicture(editor, unreadable);
    ASSERT_TRUE(QFile::remove(unreadable));
    responder_->shown.clear();
    editor->PushButton2->click();
    Pump();
    ASSERT_EQ(responder_->AlertTexts().size(), 1);
    EXPECT_TRUE(responder_->AlertTexts()[0].startsWith("The picture \"lantern.png\" could not be copied")) << responder_->AlertTexts()[0].toStdString();
    EXPECT_EQ(Info("Brindle"), before);
    EXPECT_EQ(vt::Files::SortedEntries(folder), entries);
    editor->PushButton3->click();
    Pump();

    editor = EditRow(list, 1);
    editor->sharkNameBox->SetText("Ivo Blight");
    responder_->shown.clear();
    editor->PushButton2->click();
    Pump();
    EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
    EXPECT_TRUE(Info("Brindle").endsWith("\nIvo Blight\n")) << Info("Brindle").toStdString();
    EXPECT_EQ(vt::Files::SortedEntries(folder), entries);
    EXPECT_EQ(readFile(folder + "/my notes.txt"), QByteArray("player's"));
    responder_->shown.clear();
    Globals::init_locations();
    EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
    list->deleteLater();
    Pump();
}

// Whether or not the file system renames without replacing, an edit with a new picture is saved
// and the area loads with it; one whose "Area Info" then fails leaves the area as it was, picture
// and all.
TEST_F(AreaEditorTest, AnEditWithANewPictureIsSavedWhateverTheWayItIsNamed) {
    const QString folder = areas_ + "/Brindle";
    const QByteArray before = Info("Brindle");
    const std::optional<QByteArray> oldPicture = readFile(folder + "/brindle.png");
    for (const auto& [fileSystem, refused] : kRenamingDisks) {
        for (const ChosenPicture& c : kChosenPictures) {
            SCOPED_TRACE(std::string(fileSystem) + ", " + c.what);
            const QString picture = OutsidePicture(c.chosen, Qt::yellow);
            const auto saveInAProcess = [&, refusing = refused](bool failInfo) {
                AreaEditor* list = Open();
                EditArea* editor = EditRow(list, 1);
                ChoosePicture(editor, picture);
                const std::string alerts = InAProcessRefusing(refusing, [&] {
                    responder_->shown.clear();
                    SyncLog log;
                    if (failInfo) log.FailFileSyncsAfter(1, EIO);  // the picture's bytes reach the disk, not those of "Area Info"
                    editor->PushButton2->click();
                    return responder_->AlertTexts().join("\n").toStdString();
                });
                editor->PushButton3->click();
                list->deleteLater();
                Pump();
                return alerts;
            };

            EXPECT_EQ(saveInAProcess(false), "");
            EXPECT_EQ(Info("Brindle"), QByteArray("Mill\nChapel Row\nDocks\nFairground\nThe Cut\n") + c.stored + "\nSal the Eel\n");
            EXPECT_EQ(readFile(folder + "/" + c.stored), readFile(picture));
            QStringList entries = {"Area Info", c.stored};
            if (!c.replaces) entries << "brindle.png";
            entries.sort();
            EXPECT_EQ(vt::Files::SortedEntries(folder), entries);
            responder_->shown.clear();
            Globals::init_locations();
            EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
            ASSERT_NE(Globals::umbrellas[1]->GetPicture(), nullptr);
            EXPECT_EQ(Globals::umbrellas[1]->GetPicture()->pixelColor(0, 0), QColor(Qt::yellow));
            ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/Area Info", before));
            ASSERT_TRUE(QFile::remove(folder + "/" + c.stored));
            ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/brindle.png", *oldPicture));

            EXPECT_EQ(saveInAProcess(true),
                      "The area could not be saved. The disk your areas are on reported an error while writing; it may be failing.");
            EXPECT_EQ(Info("Brindle"), before);
            EXPECT_EQ(readFile(folder + "/brindle.png"), oldPicture);
            EXPECT_EQ(vt::Files::SortedEntries(folder), QStringList({"Area Info", "brindle.png"}));
            Globals::init_locations();
        }
    }
}

// A small disk image mounted on a folder through a loop device, as a desktop mounts a USB stick:
// vfat where the kernel has it, else exFAT through FUSE, mounted for the user alone. Neither makes
// links or renames without replacing. Where neither can be had, Why() says what failed.
class RemovableDisk {
public:
    RemovableDisk(const QString& image, const QString& folder) : folder_(vt::Files::EncodeName(folder)) {
        if (::geteuid() != 0) {
            why_ = "mounting a disk image needs root";
            return;
        }
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 << 20)) {
            why_ = "the disk image cannot be made";
            return;
        }
        file.close();
        if (!attach(image)) return;
        const QString vfat = Format("mkfs.vfat", "dosfstools", image);
        if (vfat.isEmpty() && ::mount(device_.c_str(), folder_.constData(), "vfat", 0, "umask=077") == 0) {
            mounted_ = "vfat";
            return;
        }
        const QString exfat = Format("mkfs.exfat", "exfatprogs", image);
        const QString fuse = QStandardPaths::findExecutable("mount.exfat-fuse", {"/usr/sbin", "/sbin", "/usr/bin"});
        if (exfat.isEmpty() && !fuse.isEmpty() &&
            QProcess::execute(fuse, {vt::Q(device_), vt::Files::DecodeName(folder_), "-o", "umask=077"}) == 0) {
            mounted_ = "exFAT through FUSE";
            return;
        }
        why_ = "no vfat here (" + (vfat.isEmpty() ? QString(std::strerror(errno)) : vfat) + "), and no exFAT through FUSE (" +
               (!exfat.isEmpty() ? exfat : fuse.isEmpty() ? "exfat-fuse is not installed" : "mount.exfat-fuse failed") + ")";
    }
    ~RemovableDisk() {
        if (!mounted_.isEmpty()) ::umount2(folder_.constData(), 0);
        if (loop_ >= 0) {
            ::ioctl(loop_, LOOP_CLR_FD, 0);
            ::close(loop_);
        }
    }
    RemovableDisk(const RemovableDisk&) = delete;
    RemovableDisk& operator=(const RemovableDisk&) = delete;

    bool Mounted() const { return !mounted_.isEmpty(); }
    // The kind of disk mounted.
    std::string Kind() const { return mounted_.toStdString(); }
    std::string Why() const { return why_.toStdString(); }

private:
    bool attach(const QString& image) {
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        const int number = control >= 0 ? ::ioctl(control, LOOP_CTL_GET_FREE) : -1;
        if (control >= 0) ::close(control);
        device_ = "/dev/loop" + std::to_string(number);
        loop_ = number >= 0 ? ::open(device_.c_str(), O_RDWR | O_CLOEXEC) : -1;
        const int backing = ::open(vt::Files::EncodeName(image).constData(), O_RDWR | O_CLOEXEC);
        const bool attached = loop_ >= 0 && backing >= 0 && ::ioctl(loop_, LOOP_SET_FD, backing) == 0;
        if (backing >= 0) ::close(backing);
        if (!attached) why_ = QString("no loop device is to be had (%1)").arg(std::strerror(errno));
        return attached;
    }
    // Makes the file system on the loop device: empty when it did, else why not.
    QString Format(const QString& program, const QString& package, const QString& image) const {
        const QString mkfs = QStandardPaths::findExecutable(program, {"/usr/sbin", "/sbin", "/usr/bin"});
        if (mkfs.isEmpty()) return program + " (" + package + ") is not installed";
        QProcess run;
        run.start(mkfs, {vt::Q(device_)});
        run.waitForFinished(-1);
        return run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 ? QString() : program + " failed on " + image;
    }

    QByteArray folder_;
    std::string device_;
    QString why_, mounted_;
    int loop_ = -1;
};

// On a real disk that neither makes links nor renames without replacing, an edit with a new picture
// killed at any step leaves the area whole, old or new, and no empty file; the next edit leaves
// nothing hidden; and the edit the kill did not reach is saved, the area loading with its picture.
TEST_F(AreaEditorTest, AnEditWithANewPictureOnARemovableDiskIsWholeAfterAKillAtAnyStep) {
    ASSERT_TRUE(QDir(areas_).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(areas_));
    RemovableDisk disk(TempPath("disk.img"), areas_);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    SCOPED_TRACE(disk.Kind());
    AddArea(0);
    AddArea(1);
    Globals::init_locations();
    for (const ChosenPicture& c : kChosenPictures) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(KillEditsOfBrindleAtEveryStep(c, {}));
    }
}

// Whether the folder's file system keeps a user's extended attributes (tmpfs before Linux 6.6
// keeps none).
bool keepsUserAttributes(const QString& folder) {
    const QByteArray probe = vt::Files::EncodeName(folder + "/attribute probe");
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool kept = ::fsetxattr(fd, "user.probe", "1", 1, 0) == 0;
    ::close(fd);
    ::unlink(probe.constData());
    return kept;
}

// An edit that picks a new picture takes away the old one only where it is the game's to take: a
// file of the chosen picture's name, or a copy the game made of a picture of that name. A player's
// file that merely has a numbered name, a folder of the chosen name, and an old picture while the
// disk has not confirmed the edit all stay; nor does a link serve as the area's copy of a picture,
// nor does a picture named as the game's unfinished files go in.
TEST_F(AreaEditorTest, AnEditTakesNoPictureAwayThatIsNotTheGamesToTake) {
    const QString folder = areas_ + "/Alder Point";
    const QByteArray places = "Quay\nMarket\nOld Town\nRail Yard\nHeights\n";
    const QString lantern = OutsidePicture("lantern.png", Qt::cyan);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString chosen;
        int folderSyncError;
        const char* named;  // line 6 of "Area Info" after the save
        QStringList entries;
        QString alert;  // how it begins; none when empty
    };
    const Case cases[] = {
        {"the player's own numbered picture",
         [&] {
             ASSERT_TRUE(QFile::rename(folder + "/alder.png", folder + "/alder 2.png"));
             ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/Area Info", places + "alder 2.png\nMags Ferrow\n"));
         },
         OutsidePicture("alder.png", Qt::green), 0, "alder.png", {"Area Info", "alder 2.png", "alder.png"}, ""},
        {"an old picture name that is a folder",
         [&] {
             ASSERT_TRUE(QFile::remove(folder + "/alder.png"));
             ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/alder.png/inside", "player's"));
         },
         OutsidePicture("alder.png", Qt::green), 0, "alder 2.png", {"Area Info", "alder 2.png", "alder.png"}, ""},
        {"an edit the disk did not confirm", [] {}, OutsidePicture("alder.png", Qt::green), EIO, "alder 2.png",
         {"Area Info", "alder 2.png", "alder.png"}, "\"Alder Point\" now holds your changes, but"},
        {"a picture linked from outside the folder",
         [&] { ASSERT_EQ(::symlink(vt::Files::EncodeName(lantern).constData(), vt::Files::EncodeName(folder + "/lantern.png").constData()), 0); },
         lantern, 0, "lantern 2.png", {"Area Info", "alder.png", "lantern 2.png", "lantern.png"}, ""},
        {"a picture named as the game's unfinished files", [] {},
         OutsidePicture(".lantern.png.vantorra-unfinished-AbCdEfGhIjKl", Qt::cyan), 0, "alder.png", {"Area Info", "alder.png"},
         "The picture cannot be used while its file is called"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        AddArea(0);
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        Globals::init_locations();
        AreaEditor* list = Open();
        QPointer<EditArea> editor = EditRow(list, 0);
        ChoosePicture(editor, c.chosen);
        responder_->shown.clear();
        {
            SyncLog log;
            log.FailFolderSyncs(c.folderSyncError);
            editor->PushButton2->click();
            Pump();
        }
        const QStringList alerts = responder_->AlertTexts();
        EXPECT_EQ(alerts.size(), c.alert.isEmpty() ? 0 : 1) << alerts.join("\n").toStdString();
        if (!alerts.isEmpty()) {
            EXPECT_TRUE(alerts[0].startsWith(c.alert)) << alerts[0].toStdString();
        }
        EXPECT_EQ(vt::NthField(Info("Alder Point").toStdString(), "\n", 6), c.named);
        EXPECT_EQ(vt::Files::SortedEntries(folder).join(", ").toStdString(), c.entries.join(", ").toStdString());
        if (QFileInfo(folder + "/alder.png").isDir()) {
            EXPECT_EQ(readFile(folder + "/alder.png/inside"), QByteArray("player's"));
        }
        if (QFileInfo(folder + "/lantern.png").isSymLink()) {
            EXPECT_EQ(readFile(lantern), readFile(folder + "/lantern 2.png"));
        }
        if (editor) editor->PushButton3->click();
        list->deleteLater();
        Pump();
    }
}

// A folder copied from an older system may carry a name that is not UTF-8: switching its picture
// back and forth leaves one copy of each picture there as anywhere, and picking its own picture
// again leaves no copy of it.
TEST_F(AreaEditorTest, SwitchingPicturesLeavesOneCopyOfEachWhateverTheAreasName) {
    const QString x = OutsidePicture("x.png", Qt::cyan);
    const QString y = OutsidePicture("y.png", Qt::magenta);
    for (const std::string name : {"Dale", "Caf\x8E"}) {
        SCOPED_TRACE(name);
        AddArea("copied", kStartAreas[0].info, Qt::gray);
        ASSERT_EQ(::rename(vt::Files::EncodeName(areas_ + "/copied").constData(),
                           (vt::Files::EncodeName(areas_) + "/" + name.c_str()).constData()),
                  0);
        const QString folder = areas_ + "/" + vt::Files::DecodeName(QByteArray::fromStdString(name));
        Globals::init_locations();
        AreaEditor* list = Open();
        const auto pick = [&](const QString& picture) {
            const auto area = std::find_if(Globals::umbrellas.begin(), Globals::umbrellas.end(),
                                           [&](const auto& umbrella) { return umbrella->GetName() == name; });
            ASSERT_NE(area, Globals::umbrellas.end());
            EditArea* editor = EditRow(list, static_cast<int>(area - Globals::umbrellas.begin()));
            ChoosePicture(editor, picture);
            editor->PushButton2->click();
            Pump();
        };
        responder_->shown.clear();
        for (int i = 0; i < 6; ++i) ASSERT_NO_FATAL_FAILURE(pick(i % 2 == 0 ? x : y));
        pick(folder + "/y.png");
        EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
        EXPECT_EQ(vt::Files::SortedEntries(folder).join(", ").toStdString(), "Area Info, alder.png, x.png, y.png");
        EXPECT_EQ(vt::NthField(readFile(folder + "/Area Info").value_or("").toStdString(), "\n", 6), "y.png");
        ASSERT_TRUE(QDir(folder).removeRecursively());
        Globals::init_locations();
        list->deleteLater();
        Pump();
    }
}

TEST_F(AreaEditorTest, NewAreaWithoutPictureOrSharkGetsEmptyLines) {
    AreaEditor* list = Open();
    EditArea* editor = NewArea(list);
    Fill(editor, " Dune Road ", "", {"North", "", "Depot", "", "Flats"});
    editor->PushButton2->click();
    Pump();

    EXPECT_EQ(Info(" Dune Road "), "North\n\nDepot\n\nFlats\n\n\n");
    // The reload finds no picture and says so; the area still loads, with the usual loan shark.
    EXPECT_EQ(responder_->AlertTexts(),
              QStringList({"The picture file '' was not found in the  Dune Road  folder. Please place the picture in "
                           "the folder if you want the picture to load correctly."}));
    ASSERT_EQ(areaNames().first(), " Dune Road ");
    EXPECT_EQ(Globals::umbrellas[0]->GetShark(), "Sal the Eel");
    EXPECT_EQ(Globals::umbrellas[0]->GetPicture(), nullptr);
    EXPECT_EQ(list->areaList->ListCount(), 4);
}

TEST_F(AreaEditorTest, TakenNameIsRefusedUntilAnotherIsChosen) {
    AreaEditor* list = Open();
    EditArea* editor = NewArea(list);
    const QByteArray before = Info("Brindle");
    Fill(editor, "Brindle", "Rex", {"A", "B", "C", "D", "E"});
    ChoosePicture(editor, OutsidePicture("new.png", Qt::yellow));
    editor->PushButton2->click();
    Pump();

    EXPECT_EQ(responder_->AlertTexts(), QStringList({kNameTaken}));
    EXPECT_EQ(Info("Brindle"), before);
    EXPECT_FALSE(vt::Files::Exists(areas_ + "/Brindle/new.png"));
    ASSERT_EQ(AreaEditGlobals::newWin, editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->locationboxes[2]->text(), "C");

    editor->EditField6->SetText("Brindle East");
    editor->PushButton2->click();
    Pump();
    EXPECT_EQ(Info("Brindle East"), "A\nB\nC\nD\nE\nnew.png\nRex\n");
    EXPECT_EQ(list->areaList->ListCount(), 4);
}

// A new area's name that something in the Areas folder has already: an area is told as such, one of
// the list or one copied in outside the game since the areas were read, anything else (a file, a
// link, a folder that is no area, such as one whose "Area Info" is a folder) as what stands in the
// way. Nothing is written, and the window stays open.
TEST_F(AreaEditorTest, ANameHeldByWhatIsNoAreaIsToldAsSomethingInTheWay) {
    const QString inTheWay =
        "Something in your Areas folder already has the name you have selected, though it is not one of your "
        "areas. Please choose a different name.";
    ASSERT_TRUE(vt::Files::WriteAtomically(areas_ + "/Loose File", "player's"));
    ASSERT_EQ(::symlink("Loose File", vt::Files::EncodeName(areas_ + "/Pointer").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", vt::Files::EncodeName(areas_ + "/Dangling").constData()), 0);
    ASSERT_TRUE(QDir().mkpath(areas_ + "/Empty"));
    ASSERT_TRUE(vt::Files::WriteAtomically(areas_ + "/No Info/notes", "player's"));
    ASSERT_TRUE(QDir().mkpath(areas_ + "/Info Folder/Area Info"));
    const struct {
        const char* name;
        QString alert;
    } cases[] = {
        {"Brindle", kNameTaken}, {"Dunmore", kNameTaken},  {"Loose File", inTheWay}, {"Pointer", inTheWay},
        {"Dangling", inTheWay},  {"Empty", inTheWay},      {"No Info", inTheWay},    {"Info Folder", inTheWay},
    };
    responder_->shown.clear();
    Globals::RereadAreas();
    ASSERT_EQ(areaNames(), QStringList({"Alder Point", "Brindle", "Cobalt Row"}));
    AreaEditor* list = Open();
    AddArea("Dunmore", kStartAreas[1].info, Qt::gray);
    const QStringList listing = AreasListing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        responder_->shown.clear();
        EditArea* editor = NewArea(list);
        Fill(editor, c.name, "Rex", {"A", "B", "C", "D", "E"});
        editor->PushButton2->click();
        Pump();
        EXPECT_EQ(responder_->AlertTexts(), QStringList({c.alert}));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(AreasListing(), listing);
        EXPECT_EQ(vt::Files::SortedEntries(areas_ + "/Empty"), QStringList());
        editor->PushButton3->click();
        Pump();
    }
}

TEST_F(AreaEditorTest, NamesThatWouldLeaveTheAreasFolderAreRefused) {
    const QString dataFolder = Globals::GetDataFolder();
    const QStringList dataBefore = vt::Files::SortedEntries(dataFolder);
    const QStringList areasBefore = AreasListing();
    const std::string names[] = {"", ".", "..", "../Escaped", "../../Escaped", "Inner/Area", "/tmp/Escaped",
                                 ".hidden", "Up..Down", std::string("Nul\0/x", 6)};
    AreaEditor* list = Open();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        responder_->shown.clear();
        EditArea* editor = NewArea(list);
        Fill(editor, name, "Shark", {"A", "B", "C", "D", "E"});
        ChoosePicture(editor, OutsidePicture("p.png", Qt::red));
        editor->PushButton2->click();
        Pump();

        EXPECT_EQ(responder_->AlertTexts(), QStringList({kNameUnusable}));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(AreasListing(), areasBefore);
        EXPECT_EQ(vt::Files::SortedEntries(dataFolder), dataBefore);
        EXPECT_FALSE(vt::Files::Exists(TempPath("app/Vantorra.app/Contents/Resources/Escaped")));
        EXPECT_FALSE(vt::Files::Exists("/tmp/Escaped/Area Info"));
        editor->PushButton3->click();
        Pump();
    }
    EXPECT_EQ(areaNames(), QStringList({"Alder Point", "Brindle", "Cobalt Row"}));
}

TEST_F(AreaEditorTest, NameRules) {
    struct Case {
        std::string name;
        bool folder;
        bool newArea;
    } cases[] = {
        {"Brindle", true, true},     {" Spaced ", true, true},   {"St. Agnes", true, true},
        {"", false, false},          {".", false, false},        {"..", false, false},
        {"a/b", false, false},       {"/", false, false},        {".hidden", true, false},
        {"Up..Down", true, false},   {"x\\y", true, true},     {std::string("a\0b", 3), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AreaWriter::IsFolderName(c.name), c.folder) << c.name;
        EXPECT_EQ(AreaWriter::IsNewAreaName(c.name), c.newArea) << c.name;
    }
}

TEST_F(AreaEditorTest, EditingShowsTheAreaAndKeepsThePictureLine) {
    // Lines after the seventh are not part of the format and go with the rewrite.
    writeFile(areas_ + "/Cobalt Row/Area Info", "Arcade\nLido\nTannery\nBridge End\nWest Bank\ncobalt.png\nOtto Vane\nextra\n");
    Globals::init_locations();
    AreaEditor* list = Open();
    EditArea* editor = EditRow(list, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(AreaEditGlobals::openingdocument);
    EXPECT_EQ(AreaEditGlobals::editDef, Globals::umbrellas[2]);
    EXPECT_EQ(editor->EditField6->text(), "Cobalt Row");
    EXPECT_FALSE(editor->EditField6->isEnabled());
    EXPECT_FALSE(editor->StaticText3->isEnabled());
    EXPECT_EQ(editor->sharkNameBox->text(), "Otto Vane");
    EXPECT_EQ(editor->locationboxes[3]->text(), "Bridge End");
    EXPECT_EQ(editor->Canvas1->Backdrop(), Globals::umbrellas[2]->GetPicture());
    EXPECT_FALSE(editor->pictureSet);

    editor->locationboxes[1]->SetText("Lido Baths");
    editor->sharkNameBox->SetText("Otto Vane Jr.");
    editor->PushButton2->click();
    Pump();

    EXPECT_EQ(Info("Cobalt Row"), "Arcade\nLido Baths\nTannery\nBridge End\nWest Bank\ncobalt.png\nOtto Vane Jr.\n");
    EXPECT_EQ(Globals::umbrellas[2]->GetCity(1), "Lido Baths");
    EXPECT_NE(Globals::umbrellas[2]->GetPicture(), nullptr);
    EXPECT_TRUE(responder_->shown.empty());
}

// The window opens with the cursor in the topmost field the player can type in: the new area's
// name, or, while an area is edited and its name stays, its loan shark, whose name typing replaces.
TEST_F(AreaEditorTest, TheEditorOpensWithTheCursorInItsTopField) {
    AreaEditor* list = Open();
    struct Case {
        const char* name;
        std::function<EditArea*()> open;
        std::function<QLineEdit*(EditArea&)> typedInto;
    } cases[] = {
        {"new area", [&] { return NewArea(list); }, [](EditArea& e) -> QLineEdit* { return e.EditField6; }},
        {"edited area", [&] { return EditRow(list, 0); }, [](EditArea& e) -> QLineEdit* { return e.sharkNameBox; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<EditArea> editor = c.open();
        ASSERT_NE(editor, nullptr);
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), "Vera Lund");
        EXPECT_EQ(vt::S(c.typedInto(*editor)->text()), "Vera Lund");
        editor->PushButton3->click();
        Pump();
    }
}

// A player who types each entry and presses Tab fills the fields as they stand, top to bottom;
// Tab then comes to the buttons in their places, Browse... under the picture, Cancel, Save, and
// Return on Save writes what was typed.
TEST_F(AreaEditorTest, TabTakesTheTypedEntriesIntoTheFieldsInOrderThenTheButtons) {
    AreaEditor* list = Open();
    const std::vector<std::string> places = {"Pier", "Salt Flats", "Lighthouse", "Boardwalk", "Cannery"};
    struct Case {
        const char* name;
        std::function<EditArea*()> open;
        std::vector<std::string> typed;  // name (a new area only), shark, places
        const char* area;
    } cases[] = {
        {"new area", [&] { return NewArea(list); }, {"Amber Coast", "Gil Marrow"}, "Amber Coast"},
        {"edited area", [&] { return EditRow(list, rows(list->areaList).indexOf("Brindle")); }, {"Gil Marrow"}, "Brindle"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.typed.insert(c.typed.end(), places.begin(), places.end());
        QPointer<EditArea> editor = c.open();
        ASSERT_NE(editor, nullptr);
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        std::vector<QLineEdit*> fields = {editor->EditField6, editor->sharkNameBox};
        fields.insert(fields.end(), editor->locationboxes.begin(), editor->locationboxes.end());
        if (!editor->EditField6->isEnabled()) fields.erase(fields.begin());

        for (const std::string& entry : c.typed) {
            ASSERT_TRUE(editor && QApplication::focusWidget()) << "the window closed before " << entry << " was typed";
            QTest::keyClicks(QApplication::focusWidget(), vt::Q(entry));
            QTest::keyClick(editor->windowHandle(), Qt::Key_Tab);
        }
        for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(vt::S(fields[i]->text()), c.typed[i]) << "field " << i;

        for (QPushButton* button : {editor->PushButton1, editor->PushButton3, editor->PushButton2}) {
            EXPECT_EQ(QApplication::focusWidget(), button) << "on to " << vt::S(button->text());
            QTest::keyClick(editor->windowHandle(), Qt::Key_Tab);
        }
        EXPECT_EQ(QApplication::focusWidget(), fields.front()) << "round to the first field";
        QTest::keyClick(editor->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), editor->PushButton2) << "and back";

        QTest::keyClick(editor->windowHandle(), Qt::Key_Return);
        Pump();
        EXPECT_FALSE(editor) << "saved and closed";
        const QByteArray info = Info(c.area);
        const QByteArray placeLines = "Pier\nSalt Flats\nLighthouse\nBoardwalk\nCannery\n";
        EXPECT_TRUE(info.startsWith(placeLines)) << info.toStdString();
        EXPECT_TRUE(info.endsWith("\nGil Marrow\n")) << info.toStdString();
    }
}

TEST_F(AreaEditorTest, EditingAShortAreaInfoWritesAllSevenLinesAndKeepsItsPicture) {
    struct Case {
        const char* what;
        QByteArray info;
        bool hasPicture;
        QByteArray written;  // after the last location is changed to "Summit"
    };
    const Case cases[] = {
        {"no shark line", "Quay\nMarket\nOld Town\nRail Yard\nHeights\nalder.png\n", true,
         "Quay\nMarket\nOld Town\nRail Yard\nSummit\nalder.png\nSal the Eel\n"},
        {"nor a last line break", "Quay\nMarket\nOld Town\nRail Yard\nHeights\nalder.png", true,
         "Quay\nMarket\nOld Town\nRail Yard\nSummit\nalder.png\nSal the Eel\n"},
        {"written on another system", "Quay\r\nMarket\r\nOld Town\r\nRail Yard\r\nHeights\r\nalder.png", true,
         "Quay\nMarket\nOld Town\nRail Yard\nSummit\nalder.png\nSal the Eel\n"},
        {"three places only", "Quay\nMarket\nOld Town\n", false, "Quay\nMarket\nOld Town\n\nSummit\n\nSal the Eel\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(areas_ + "/Alder Point/Area Info", c.info);
        Globals::init_locations();
        responder_->shown.clear();
        QPointer<EditArea> editor = EditRow(Open(), 0);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->sharkNameBox->text(), "Sal the Eel");
        EXPECT_EQ(editor->locationboxes[2]->text(), "Old Town");
        editor->locationboxes[4]->SetText("Summit");
        editor->PushButton2->click();
        Pump();

        EXPECT_EQ(Info("Alder Point"), c.written);
        EXPECT_TRUE(editor.isNull() || !editor->isVisible()) << "saved and closed";
        EXPECT_EQ(Globals::umbrellas[0]->GetCity(4), "Summit");
        EXPECT_EQ(Globals::umbrellas[0]->GetPicture() != nullptr, c.hasPicture);
        // An area without a picture line is reported as such at every reload, the save's included.
        EXPECT_EQ(responder_->AlertTexts().size(), c.hasPicture ? 0 : 1);
    }
}

TEST_F(AreaEditorTest, EditingAnAreaWithTheUsualSharkWritesItsName) {
    AreaEditor* list = Open();
    EditArea* editor = EditRow(list, 1);
    EXPECT_EQ(editor->sharkNameBox->text(), "Sal the Eel");
    editor->PushButton2->click();
    Pump();
    EXPECT_EQ(Info("Brindle"), "Mill\nChapel Row\nDocks\nFairground\nThe Cut\nbrindle.png\nSal the Eel\n");
}

// An "Area Info" from an older system holds Latin-1 bytes, which no field can show as they are:
// an edit writes each line the player left alone as the file held it, and a line he changed as he
// typed it.
TEST_F(AreaEditorTest, AnEditKeepsTheBytesOfEveryLineThePlayerLeftAlone) {
    const QByteArray latin1 = "Caf\xE9 Row\nQuay\nM\xFChlgasse\nRail Yard\nHeights\nalder.png\nJos\xE9 Pe\xF1" "a\n";
    struct Case {
        const char* what;
        std::function<void(EditArea&)> change;
        QByteArray written;
    };
    const Case cases[] = {
        {"nothing changed", [](EditArea&) {}, latin1},
        {"another place changed",
         [](EditArea& editor) { editor.locationboxes[1]->SetText("Quay Stra\xC3\x9F" "e"); },
         "Caf\xE9 Row\nQuay Stra\xC3\x9F" "e\nM\xFChlgasse\nRail Yard\nHeights\nalder.png\nJos\xE9 Pe\xF1" "a\n"},
        {"the place that cannot be shown typed anew",
         [](EditArea& editor) { editor.locationboxes[0]->SetText("Caf\xC3\xA9 Row"); },
         "Caf\xC3\xA9 Row\nQuay\nM\xFChlgasse\nRail Yard\nHeights\nalder.png\nJos\xE9 Pe\xF1" "a\n"},
        {"the loan shark changed", [](EditArea& editor) { editor.sharkNameBox->SetText("Ada Thorn"); },
         "Caf\xE9 Row\nQuay\nM\xFChlgasse\nRail Yard\nHeights\nalder.png\nAda Thorn\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(areas_ + "/Alder Point/Area Info", latin1);
        Globals::init_locations();
        EditArea* editor = EditRow(Open(), 0);
        ASSERT_NE(editor, nullptr);
        c.change(*editor);
        editor->PushButton2->click();
        Pump();
        EXPECT_EQ(Info("Alder Point"), c.written);
        EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << vt::S(responder_->AlertTexts().join("\n"));
    }
}

TEST_F(AreaEditorTest, EditingWithANewPictureCopiesItAndKeepsTheOldFile) {
    AreaEditor* list = Open();
    EditArea* editor = EditRow(list, 0);
    const QString picture = OutsidePicture("sunset.png", Qt::magenta);
    ChoosePicture(editor, picture);
    editor->PushButton2->click();
    Pump();

    EXPECT_EQ(Info("Alder Point"), "Quay\nMarket\nOld Town\nRail Yard\nHeights\nsunset.png\nMags Ferrow\n");
    EXPECT_EQ(readFile(areas_ + "/Alder Point/sunset.png"), readFile(picture));
    EXPECT_TRUE(vt::Files::Exists(areas_ + "/Alder Point/alder.png"));
    ASSERT_NE(Globals::umbrellas[0]->GetPicture(), nullptr);
    EXPECT_EQ(Globals::umbrellas[0]->GetPicture()->pixelColor(0, 0), QColor(Qt::magenta));
}

// A chosen picture never takes the place of a file in the area's folder: one of the name of a file
// there, with other bytes, goes beside it under a free name made from its own, which "Area Info"
// then gives; a file there with the same bytes serves as it is. The game's numbered copy goes when
// a later picture of the same chosen name replaces it, however long that name; a picture of another
// name leaves it, as it leaves every earlier picture.
TEST_F(AreaEditorTest, APictureWhoseNameIsTakenGoesBesideWhatHasIt) {
    const QString folder = areas_ + "/Alder Point";
    // Without them the game cannot tell its numbered copy from a player's file of that name, and keeps it.
    if (!keepsUserAttributes(folder)) GTEST_SKIP() << "the test folder's file system keeps no user extended attributes";
    ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/notes", "player's"));
    // Pictures of one name in folders of their own, each of its colour.
    const auto picture = [this](const QString& name, Qt::GlobalColor colour) {
        const QString path = TempPath(QString("pictures/%1/").arg(static_cast<int>(colour)) + name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        WritePicture(path, colour);
        return path;
    };
    const QString green = picture("alder.png", Qt::green);
    const QString blue = picture("alder.png", Qt::blue);
    const QString violet = picture("violet.png", Qt::magenta);
    // Longer than any short buffer a note might be read into, with room for its number.
    const std::string longName = std::string(220, 'w') + ".png";
    struct Case {
        const char* what;
        QString chosen;
        const char* stored;
        Qt::GlobalColor shown;
        QStringList entries;  // the old picture goes where the new one stands in for it
    } cases[] = {
        {"the area's own picture, chosen from its folder", folder + "/alder.png", "alder.png", Qt::darkRed,
         {"Area Info", "alder.png", "notes"}},
        {"another picture of that name", green, "alder 2.png", Qt::green, {"Area Info", "alder 2.png", "notes"}},
        {"that one again", green, "alder 2.png", Qt::green, {"Area Info", "alder 2.png", "notes"}},
        {"a third of that name", blue, "alder.png", Qt::blue, {"Area Info", "alder.png", "notes"}},
        {"the second again", green, "alder 2.png", Qt::green, {"Area Info", "alder 2.png", "notes"}},
        {"a picture of another name", violet, "violet.png", Qt::magenta, {"Area Info", "alder 2.png", "notes", "violet.png"}},
        {"a picture without an extension, named as a file there", picture("notes", Qt::cyan), "notes 2", Qt::cyan,
         {"Area Info", "alder 2.png", "notes", "notes 2", "violet.png"}},
    };
    AreaEditor* list = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditArea* editor = EditRow(list, 0);
        ChoosePicture(editor, c.chosen);
        editor->PushButton2->click();
        Pump();
        EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
        EXPECT_EQ(Info("Alder Point"), QByteArray("Quay\nMarket\nOld Town\nRail Yard\nHeights\n") + c.stored + "\nMags Ferrow\n");
        EXPECT_EQ(readFile(folder + "/" + c.stored), readFile(c.chosen));
        ASSERT_NE(Globals::umbrellas[0]->GetPicture(), nullptr);
        EXPECT_EQ(Globals::umbrellas[0]->GetPicture()->pixelColor(0, 0), QColor(c.shown));
        EXPECT_EQ(vt::Files::SortedEntries(folder), c.entries);
        EXPECT_EQ(readFile(folder + "/notes"), QByteArray("player's"));
    }
    const QString longPicture = vt::Files::DecodeName(QByteArray::fromStdString(longName));
    const QStringList before = vt::Files::SortedEntries(folder);
    for (const Qt::GlobalColor colour : {Qt::red, Qt::green, Qt::blue}) {
        SCOPED_TRACE("a long name, " + std::to_string(static_cast<int>(colour)));
        EditArea* editor = EditRow(list, 0);
        ChoosePicture(editor, picture(longPicture, colour));
        editor->PushButton2->click();
        Pump();
        EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
    }
    QStringList entries = before + QStringList{longPicture};
    entries.sort();
    EXPECT_EQ(vt::Files::SortedEntries(folder), entries) << "the numbered copy of the long name goes";
}

// The picture chooser opens where the player keeps pictures, else at home: never in the game's
// own folders or wherever the game was started from.
TEST_F(AreaEditorTest, ThePictureChooserOpensInPicturesElseAtHome) {
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    const QString pictures = home + "/Pictures";
    for (bool havePictures : {false, true}) {
        SCOPED_TRACE(havePictures ? "with a Pictures folder" : "without");
        if (havePictures) {
            ASSERT_TRUE(QDir().mkpath(pictures));
        }
        AreaEditGlobals::openingdocument = false;
        QPointer<EditArea> editor = new EditArea();
        ChoosePicture(editor, QString());
        const std::vector<Shown> dialogs = responder_->OfKind(Shown::OpenDialog);
        ASSERT_FALSE(dialogs.empty());
        EXPECT_EQ(dialogs.back().folder, havePictures ? pictures : QDir::homePath());
        editor->Close();
        Pump();
    }
}

// A chosen picture reaches the area's folder before "Area Info" names it; when it cannot, the area's
// files stay as they were and the player learns why.
TEST_F(AreaEditorTest, APictureThatCannotBeCopiedLeavesTheAreaAsItWas) {
    const QByteArray before = Info("Alder Point");
    const QStringList folderBefore = vt::Files::SortedEntries(areas_ + "/Alder Point");
    AreaEditor* list = Open();

    EditArea* editor = EditRow(list, 0);
    editor->locationboxes[0]->SetText("Changed");
    ChoosePicture(editor, OutsidePicture("Area Info", Qt::yellow));
    editor->PushButton2->click();
    Pump();
    EXPECT_EQ(Info("Alder Point"), before);
    EXPECT_EQ(vt::Files::SortedEntries(areas_ + "/Alder Point"), folderBefore);
    ASSERT_EQ(responder_->AlertTexts().size(), 1);
    EXPECT_TRUE(responder_->AlertTexts()[0].startsWith("The picture cannot be used while its file is called \"Area Info\""));
    EXPECT_TRUE(editor->isVisible());
    editor->PushButton3->click();

    // A picture that cannot be read is no picture to copy.
    responder_->shown.clear();
    editor = EditRow(list, 0);
    const QString unreadable = TempPath("pictures/gone.png");
    ChoosePicture(editor, unreadable);
    editor->PushButton2->click();
    Pump();
    EXPECT_EQ(Info("Alder Point"), before);
    ASSERT_EQ(responder_->AlertTexts().size(), 1);
    EXPECT_TRUE(responder_->AlertTexts()[0].startsWith("The picture \"gone.png\" could not be copied"));
    editor->PushButton3->click();

    // A new area whose picture is refused leaves no folder behind.
    responder_->shown.clear();
    editor = NewArea(list);
    Fill(editor, "Ember Hill", "", {"A", "B", "C", "D", "E"});
    ChoosePicture(editor, TempPath("pictures/Area Info"));
    editor->PushButton2->click();
    Pump();
    EXPECT_FALSE(vt::Files::Exists(areas_ + "/Ember Hill"));
    EXPECT_EQ(responder_->AlertTexts().size(), 1);
}

TEST_F(AreaEditorTest, APictureCopyOntoAFullDiskLeavesAreaInfoNamingTheOldPicture) {
    std::optional<FullDisk> disk;
    EditArea* editor = EditBrindleOnASmallDisk(disk);
    if (!disk->Usable()) GTEST_SKIP() << vt::S(disk->Why());
    ASSERT_NE(editor, nullptr);
    const QByteArray before = Info("Brindle");
    ChoosePicture(editor, OutsidePicture("sunset.png", Qt::magenta));
    SaveOnAFullDisk(editor, *disk);

    EXPECT_EQ(Info("Brindle"), before);
    EXPECT_EQ(vt::Files::SortedEntries(areas_ + "/Brindle"), QStringList({"Area Info", "brindle.png"}));
    ASSERT_EQ(responder_->AlertTexts().size(), 1);
    EXPECT_TRUE(responder_->AlertTexts()[0].startsWith("The picture \"sunset.png\" could not be copied"));
}

// A full disk fails the write of "Area Info" itself: the old file stays byte for byte and its mode
// with it, nothing half written is left beside it, and the player is told why.
TEST_F(AreaEditorTest, AnEditOntoAFullDiskKeepsAreaInfoByteForByte) {
    std::optional<FullDisk> disk;
    EditArea* editor = EditBrindleOnASmallDisk(disk);
    if (!disk->Usable()) GTEST_SKIP() << vt::S(disk->Why());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(::chmod(vt::Files::EncodeName(areas_ + "/Brindle/Area Info").constData(), 0640), 0);
    const QByteArray before = Info("Brindle");
    Fill(editor, "Brindle", "Ada Thorn", {"Mill", "Chapel Row", "Docks", "Fairground", std::string(4000, 'c')});
    SaveOnAFullDisk(editor, *disk);

    EXPECT_EQ(Info("Brindle"), before);
    EXPECT_EQ(vt::Files::SortedEntries(areas_ + "/Brindle"), QStringList({"Area Info", "brindle.png"}));
    struct stat info {};
    ASSERT_EQ(::stat(vt::Files::EncodeName(areas_ + "/Brindle/Area Info").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_EQ(responder_->AlertTexts().size(), 1);
    EXPECT_TRUE(responder_->AlertTexts()[0].startsWith("The area could not be saved.")) << vt::S(responder_->AlertTexts()[0]);

    // With room again, the same Save goes through and the file keeps its mode.
    responder_->shown.clear();
    editor->PushButton2->click();
    Pump();
    EXPECT_TRUE(Info("Brindle").contains("Ada Thorn"));
    ASSERT_EQ(::stat(vt::Files::EncodeName(areas_ + "/Brindle/Area Info").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The disk's answers to a save, as a failing disk gives them: an edit whose files took their names
// is in the area, and the player is told that it may not outlast a power cut, and the window goes
// on as after any save; an edit whose bytes the disk refused leaves "Area Info" as it was; a new
// area with an entry the disk did not confirm is taken back, and nothing of it is made.
TEST_F(AreaEditorTest, ASaveTheDiskDidNotConfirmSaysWhatTheAreaHolds) {
    const QByteArray brindle = Info("Brindle");
    const QString notConfirmed =
        "\"Brindle\" now holds your changes, but Vantorra could not make sure that they are on the disk: they may "
        "be lost if the computer stops now. The disk your areas are on may be failing; please save the area again.";
    struct Case {
        const char* what;
        bool newArea, newPicture;
        int fileError, folderError;
        QString alert;
        bool saved;
    } cases[] = {
        {"an edit whose folder did not confirm its new Area Info", false, false, 0, EIO, notConfirmed, true},
        {"an edit with a new picture whose folder did not confirm either", false, true, 0, EIO, notConfirmed, true},
        {"an edit whose Area Info the disk reported an error for", false, false, EIO, 0,
         "The area could not be saved. The disk your areas are on reported an error while writing; it may be "
         "failing.",
         false},
        {"a new area whose folder did not confirm its files", true, true, 0, EIO,
         "The area could not be saved. The disk your areas are on did not confirm that it keeps the change; it may "
         "be failing.",
         false},
    };
    const QString picture = OutsidePicture("sunset.png", Qt::magenta);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AreaEditor* list = Open();
        EditArea* editor = c.newArea ? NewArea(list) : EditRow(list, 1);
        if (c.newArea) Fill(editor, "Newtown", "Bo Tallow", {"Mill Lane", "Kiln", "Quarry", "Green", "Station"});
        editor->locationboxes[2]->SetText("Wharf");
        editor->sharkNameBox->SetText("Ada Thorn");
        if (c.newPicture) ChoosePicture(editor, picture);
        QPointer<EditArea> alive(editor);
        responder_->shown.clear();
        {
            SyncLog log;
            log.FailFileSyncs(c.fileError);
            log.FailFolderSyncs(c.folderError);
            editor->PushButton2->click();
            Pump();
        }
        EXPECT_EQ(responder_->AlertTexts(), QStringList({c.alert}));
        EXPECT_EQ(bool(alive), !c.saved) << "the window closes after a save only";
        if (c.newArea) {
            EXPECT_EQ(AreasListing(), QStringList({"Alder Point", "Brindle", "Cobalt Row"})) << "nothing made";
        } else {
            const QByteArray info = Info("Brindle");
            EXPECT_EQ(info.contains("\nWharf\n") && info.endsWith("\nAda Thorn\n"), c.saved) << info.toStdString();
            EXPECT_EQ(info == brindle, !c.saved) << info.toStdString();
        }
        EXPECT_EQ(rows(list->areaList), QStringList({"Alder Point", "Brindle", "Cobalt Row"}));
        if (c.saved) {
            // The list the save refilled leads to the area as the disk now holds it.
            EXPECT_EQ(list->areaList->ListIndex(), 0);
            list->areaList->SetListIndex(1);
            if (c.newPicture) {
                ASSERT_NE(list->Canvas1->Backdrop(), nullptr);
                EXPECT_EQ(list->Canvas1->Backdrop()->pixelColor(0, 0), QColor(Qt::magenta));
            }
            EditArea* again = EditRow(list, 1);
            EXPECT_EQ(again->locationboxes[2]->text(), "Wharf");
            EXPECT_EQ(again->sharkNameBox->text(), "Ada Thorn");
            const QByteArray log = readFile(vt::Paths::ApplicationFolder() + "/VT Errors.log").value_or("");
            EXPECT_TRUE(log.endsWith("(EditArea::SaveArea) Could not make sure the changes of Brindle are on the "
                                     "disk\n"))
                << log.toStdString();
            again->PushButton3->click();
        } else if (alive) {
            alive->PushButton3->click();
        }
        ASSERT_TRUE(vt::Files::WriteAtomically(areas_ + "/Brindle/Area Info", brindle));
        QFile::remove(areas_ + "/Brindle/sunset.png");
        Globals::init_locations();
        list->deleteLater();
        Pump();
    }
}

TEST_F(AreaEditorTest, ANameTooLongForTheDiskIsToldAsSuch) {
    AreaEditor* list = Open();
    EditArea* editor = NewArea(list);
    Fill(editor, std::string(300, 'x'), "", {"A", "B", "C", "D", "E"});
    editor->PushButton2->click();
    Pump();
    EXPECT_EQ(responder_->AlertTexts(),
              QStringList({"The name you have selected is too long for the disk your areas are on. Please "
                           "choose a shorter name."}));
    EXPECT_EQ(AreasListing(), QStringList({"Alder Point", "Brindle", "Cobalt Row"}));
}

TEST_F(AreaEditorTest, TextWithLineBreaksStaysOnItsOwnLine) {
    AreaEditor* list = Open();
    EditArea* editor = NewArea(list);
    // Pasted text keeps its line breaks in a one-line field.
    Fill(editor, "Ember Hill", "Two\nLines", {"One\r\nPlace", "B", "C", "D", "E"});
    editor->PushButton2->click();
    Pump();
    EXPECT_EQ(Info("Ember Hill"), "One  Place\nB\nC\nD\nE\n\nTwo Lines\n");
}

TEST_F(AreaEditorTest, EditingAnAreaWhoseFolderWentAwayWritesNothing) {
    AreaEditor* list = Open();
    EditArea* editor = EditRow(list, 1);
    ASSERT_TRUE(QDir(areas_ + "/Brindle").removeRecursively());
    editor->PushButton2->click();
    Pump();

    EXPECT_EQ(responder_->AlertTexts(), QStringList({"The area could not be saved. " + kGone.arg("Brindle")}));
    EXPECT_FALSE(vt::Files::Exists(areas_ + "/Brindle"));
    EXPECT_TRUE(editor->isVisible());
}

// A folder that is no longer there is nothing a delete for good could help with.
TEST_F(AreaEditorTest, DeletingAnAreaWhoseFolderWentAwaySaysSo) {
    AreaEditor* list = Open();
    list->areaList->SetListIndex(1);
    ASSERT_TRUE(QDir(areas_ + "/Brindle").removeRecursively());
    responder_->answers = {1, 1};
    list->BevelButton2->click();

    EXPECT_EQ(responder_->OfKind(Shown::Question).size(), 1u);
    EXPECT_EQ(responder_->AlertTexts(), QStringList({kGone.arg("Brindle")}));
    EXPECT_EQ(rows(list->areaList), QStringList({"Alder Point", "Cobalt Row"}));
}

TEST_F(AreaEditorTest, CancelWritesNothing) {
    AreaEditor* list = Open();
    const QByteArray before = Info("Alder Point");
    EditArea* editor = EditRow(list, 0);
    QPointer<EditArea> alive(editor);
    editor->locationboxes[0]->SetText("Changed");
    ChoosePicture(editor, OutsidePicture("x.png", Qt::red));
    editor->PushButton3->click();
    Pump();

    EXPECT_FALSE(alive);
    EXPECT_EQ(Info("Alder Point"), before);
    EXPECT_FALSE(vt::Files::Exists(areas_ + "/Alder Point/x.png"));
}

TEST_F(AreaEditorTest, BrowseCancelledChangesNothing) {
    AreaEditor* list = Open();
    EditArea* editor = EditRow(list, 0);
    editor->PushButton1->click();
    EXPECT_FALSE(editor->pictureSet);
    EXPECT_EQ(editor->Canvas1->Backdrop(), Globals::umbrellas[0]->GetPicture());
}

TEST_F(AreaEditorTest, DoubleClickOnARowEditsThatArea) {
    AreaEditor* list = Open();
    list->show();
    QTreeWidgetItem* item = list->areaList->topLevelItem(1);
    QPoint centre = list->areaList->visualItemRect(item).center();
    QTest::mouseClick(list->areaList->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->areaList->viewport(), Qt::LeftButton, {}, centre);
    Pump();

    ASSERT_NE(AreaEditGlobals::newWin, nullptr);
    EXPECT_EQ(AreaEditGlobals::editDef, Globals::umbrellas[1]);
    EXPECT_EQ(AreaEditGlobals::newWin->EditField6->text(), "Brindle");
}

// Areas deleted or added in the editor during a game: the airport lists the areas as they now are,
// the chosen destination and its fare stay with it by name, and a deleted one is no longer offered.
TEST_F(AreaEditorTest, TheAirportOfARunningGameFollowsTheAreasByName) {
    QPointer<Dealing> game = StartGameIn(1, 0);
    ASSERT_EQ(game->currentArea->GetName(), "Brindle");
    game->apumbrella->SetListIndex(2);
    const QString ticket = game->ticketbox->text();
    ASSERT_TRUE(ticket.startsWith("Flight to Cobalt Row: $"));

    AreaEditor* list = Open();
    list->areaList->SetListIndex(0);
    responder_->answers = {1};
    list->BevelButton2->click();  // Alder Point goes
    EXPECT_EQ(rows(game->apumbrella), QStringList({"Brindle", "Cobalt Row"}));
    EXPECT_EQ(game->apumbrella->ListIndex(), 1);
    EXPECT_EQ(game->ticketbox->text(), ticket);
    EXPECT_EQ(game->currentUmbrella, 0) << "the player is still in Brindle";
    EXPECT_TRUE(game->FlyButton->isEnabled());
    EXPECT_EQ(rows(game->apcity), QStringList({"Arcade", "Lido", "Tannery", "Bridge End", "West Bank"}));

    list->areaList->SetListIndex(1);
    responder_->answers = {1};
    list->BevelButton2->click();  // and so does the chosen Cobalt Row
    EXPECT_EQ(rows(game->apumbrella), QStringList({"Brindle"}));
    EXPECT_EQ(game->apumbrella->ListIndex(), -1);
    EXPECT_FALSE(game->FlyButton->isEnabled());
    EXPECT_TRUE(game->ticketbox->text().isEmpty());
    EXPECT_EQ(game->apcity->ListCount(), 0);
    list->Close();
    game->Close();
}

// A saved game comes back in the area it was played in, though areas made or deleted in the editor
// since then have moved that area up or down the list, and though its name holds the file's own
// separators.
TEST_F(AreaEditorTest, ASavedGameComesBackInItsAreaAfterAreasAreMadeOrDeleted) {
    App::Start();  // the menu's handlers
    const std::string played = "Zed's *$^ Bay, 名前 \\s";
    const auto makeArea = [this](const std::string& name) {
        AreaEditor* list = Open();
        Fill(NewArea(list), name, "Nell Stroud", {"Wharf", "Kiln", "Spire", "Gate", "Ferry"});
        AreaEditGlobals::newWin->PushButton2->click();
        Pump();
        list->Close();
    };
    const auto deleteArea = [this](const std::string& name) {
        AreaEditor* list = Open();
        list->areaList->SetListIndex(areaNames().indexOf(vt::Q(name)));
        responder_->answers = {1};
        list->BevelButton2->click();
        list->Close();
    };
    const auto load = [this](const QString& path) -> QPointer<Dealing> {
        const QPointer<Dealing> running = Maintenance::vt;
        responder_->files.push_back(path);
        vt::Menus::Choose("FileLoadGame");
        Pump();
        return Maintenance::vt != running ? Maintenance::vt : nullptr;
    };

    makeArea(played);
    TestGame start;
    start.seed = 5;
    start.umbrella = static_cast<int>(areaNames().indexOf(vt::Q(played)));
    start.place = 2;
    ASSERT_EQ(start.umbrella, 3);
    StartTestGame(start);
    Pump();
    const QString path = TempPath("zed.vts");
    responder_->files.push_back(path);
    vt::Menus::Choose("FileSaveAs");
    ASSERT_TRUE(vt::Files::Exists(path));

    struct Step {
        const char* what;
        std::function<void()> change;
        int position;  // of the played area in the list afterwards
    };
    const Step steps[] = {
        {"an area made before it", [&] { makeArea("Aardvark Bay"); }, 4},
        {"two areas before it deleted", [&] {
             deleteArea("Alder Point");
             deleteArea("Aardvark Bay");
         }, 2},
        {"an area made after it", [&] { makeArea("Zzyzx"); }, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_EQ(areaNames().indexOf(vt::Q(played)), step.position);
        QPointer<Dealing> game = load(path);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->currentArea->GetName(), played);
        EXPECT_EQ(game->currentUmbrella, step.position);
        EXPECT_EQ(game->currentArea->GetCity(-1), "Spire");
        EXPECT_EQ(game->windowTitle(), vt::Q("Spire, " + played));
    }
}

// An area made with long names shows them in the area list, the new-game window and the game
// window ending in an ellipsis inside their labels, and whole as the labels' tool tips; short ones
// show as they are.
TEST_F(AreaEditorTest, LongNamesEndInAnEllipsisAndShowWholeAsATip) {
    const std::string area = "The Greater Metropolitan Ünïcode Harbour District";
    const std::string place = "Old Warehouse Quarter By The Long Canal";
    const auto expectShownInPart = [](const char* where, const QLabel& label, const std::string& whole) {
        SCOPED_TRACE(where);
        EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << label.text().toStdString();
        EXPECT_TRUE(vt::Q(whole).startsWith(label.text().chopped(1)));
        EXPECT_TRUE(vt::TextFits(label));
        EXPECT_EQ(label.toolTip(), vt::Q(whole));
    };

    AreaEditor* list = Open();
    Fill(NewArea(list), area, "Nell Stroud", {place, "Kiln", "Spire", "Gate", "Ferry"});
    AreaEditGlobals::newWin->PushButton2->click();
    Pump();
    const int index = static_cast<int>(areaNames().indexOf(vt::Q(area)));
    ASSERT_GE(index, 0);
    list->areaList->SetListIndex(index);
    expectShownInPart("area list", *list->areaName, area);
    list->areaList->SetListIndex(areaNames().indexOf("Brindle"));
    EXPECT_EQ(list->areaName->text(), "Brindle");
    EXPECT_EQ(list->areaName->toolTip(), "");
    list->Close();

    Preferences::SavePref("currentUmbrella", vt::Str(index));
    NewGame* newGame = new NewGame();
    Maintenance::loc = newGame;
    expectShownInPart("new-game window", *newGame->umbrellaname, area);
    newGame->Close();

    QPointer<Dealing> game = StartGameIn(index, 0);
    ASSERT_TRUE(game);
    expectShownInPart("game window", *game->location, place + ", " + area);
    EXPECT_EQ(game->windowTitle(), vt::Q(place + ", " + area));
    game->Close();
}

TEST_F(AreaEditorTest, DeleteAsksAndMovesTheFolderToTheTrashOnlyOnDelete) {
    AreaEditor* list = Open();
    list->areaList->SetListIndex(1);

    responder_->answers = {2, 0};
    list->BevelButton2->click();
    list->BevelButton2->click();
    auto questions = responder_->OfKind(Shown::Question);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].message, "Are you sure you want to delete \"Brindle\"?");
    EXPECT_EQ(questions[0].explanation, "Deleting this area will move all its associated files to the trash.");
    EXPECT_TRUE(vt::Files::IsFolder(areas_ + "/Brindle"));
    EXPECT_EQ(list->areaList->ListIndex(), 1);

    responder_->answers = {1};
    list->BevelButton2->click();
    EXPECT_FALSE(vt::Files::Exists(areas_ + "/Brindle"));
    EXPECT_TRUE(vt::Files::Exists(Trash("Brindle/Area Info")));
    EXPECT_TRUE(vt::Files::Exists(Trash("Brindle/brindle.png")));
    EXPECT_EQ(areaNames(), QStringList({"Alder Point", "Cobalt Row"}));
    EXPECT_EQ(rows(list->areaList), areaNames());
    EXPECT_EQ(list->areaList->ListIndex(), 0);
    EXPECT_EQ(list->areaName->text(), "Alder Point");
}

TEST_F(AreaEditorTest, DeletingMakesTheTrashWhenThereIsNoneAndWritesNothingWhereTheGameRuns) {
    // A relative data folder means nothing to the trash: it stays in the home, not in the folder
    // the game was started from.
    QDir().mkpath(TempPath("fresh home"));
    qputenv("HOME", QFile::encodeName(TempPath("fresh home")));
    qputenv("XDG_DATA_HOME", ".local/share");
    const QString data = TempPath("fresh home/.local/share");
    QDir().mkpath(TempPath("working"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(TempPath("working"));
    AreaEditor* list = Open();
    list->areaList->SetListIndex(1);
    responder_->answers = {1};
    list->BevelButton2->click();
    QDir::setCurrent(before);

    EXPECT_TRUE(vt::Files::SortedEntries(TempPath("working")).isEmpty());
    EXPECT_FALSE(vt::Files::Exists(areas_ + "/Brindle"));
    const QString trash = data + "/Trash";
    EXPECT_TRUE(vt::Files::Exists(trash + "/files/Brindle/Area Info"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(trash).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const QString info = QString::fromUtf8(readFile(trash + "/info/Brindle.trashinfo").value_or(""));
    const QString escapedFolder = QUrl::toPercentEncoding(areas_ + "/Brindle", "/");
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + escapedFolder + "\nDeletionDate=")) << info.toStdString();
    EXPECT_EQ(responder_->OfKind(Shown::Question).size(), 1u);
    EXPECT_EQ(areaNames(), QStringList({"Alder Point", "Cobalt Row"}));

    // A second area of that name waits in the trash beside the first, each with its own record.
    AddArea(1);
    Globals::init_locations();
    list->reloadAreas();
    list->areaList->SetListIndex(1);
    responder_->answers = {1};
    list->BevelButton2->click();
    EXPECT_EQ(vt::Files::SortedEntries(trash + "/files"), QStringList({"Brindle", "Brindle 2"}));
    EXPECT_EQ(vt::Files::SortedEntries(trash + "/info"), QStringList({"Brindle 2.trashinfo", "Brindle.trashinfo"}));
}

// Where the trash cannot take the area, deleting it for good is the player's own choice, and a
// delete that fails is told.
TEST_F(AreaEditorTest, WhenTheTrashFailsDeletingForGoodIsAskedAndAFailureTold) {
    struct Case {
        const char* what;
        bool readOnlyAreas;
        int answer;  // to the question whether to delete for good
        bool gone;
        bool failureTold;
    };
    const Case cases[] = {
        {"the player keeps the area", false, 2, false, false},
        {"the player deletes it for good", false, 1, true, false},
        {"the Areas folder cannot be changed", true, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No trash can be made where a file stands in the way, nor on a file system that takes no writes.
        std::optional<FullDisk> readOnly;
        if (c.readOnlyAreas) {
            readOnly.emplace(areas_, 256);
            if (!readOnly->Mounted()) GTEST_SKIP() << vt::S(readOnly->Why());
        } else {
            QDir(areas_).removeRecursively();
            QDir().mkpath(areas_);
        }
        AddArea(1);
        writeFile(TempPath("no trash"), "x");
        qputenv("XDG_DATA_HOME", TempPath("no trash/share").toUtf8());
        const QByteArray where = QFile::encodeName(areas_);
        if (c.readOnlyAreas) {
            ASSERT_EQ(::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        }
        Globals::init_locations();
        AreaEditor* list = Open();
        responder_->shown.clear();
        responder_->answers = {1, c.answer};
        list->BevelButton2->click();

        const auto questions = responder_->OfKind(Shown::Question);
        ASSERT_EQ(questions.size(), 2u);
        EXPECT_EQ(questions[1].message, "\"Brindle\" could not be moved to the trash.");
        EXPECT_EQ(vt::Files::Exists(areas_ + "/Brindle/Area Info"), !c.gone);
        EXPECT_EQ(responder_->AlertTexts().size(), c.failureTold ? 1 : 0);
        if (c.failureTold) {
            EXPECT_TRUE(responder_->AlertTexts()[0].startsWith("\"Brindle\" could not be deleted"));
        }
        EXPECT_EQ(areaNames(), c.gone ? QStringList() : QStringList({"Brindle"}));
        list->deleteLater();
        Pump();
    }
}

TEST_F(AreaEditorTest, DeletingTheLastAreaLeavesItsNameAndPictureShown) {
    QDir(areas_ + "/Alder Point").removeRecursively();
    QDir(areas_ + "/Cobalt Row").removeRecursively();
    Globals::init_locations();
    AreaEditor* list = Open();
    vt::Picture shown = list->Canvas1->Backdrop();

    responder_->answers = {1};
    list->BevelButton2->click();
    EXPECT_TRUE(Globals::umbrellas.empty());
    EXPECT_EQ(list->areaList->ListCount(), 0);
    EXPECT_EQ(list->areaName->text(), "Brindle");
    EXPECT_EQ(list->Canvas1->Backdrop(), shown);
}

TEST_F(AreaEditorTest, RemovingNeverReachesOutsideTheAreasFolder) {
    AreaEditor* list = Open();
    const QStringList dataBefore = vt::Files::SortedEntries(Globals::GetDataFolder());
    list->areaRemove("..");
    list->areaRemove("");
    list->areaRemove("../Images");
    EXPECT_EQ(vt::Files::SortedEntries(Globals::GetDataFolder()), dataBefore);
    EXPECT_EQ(list->areaList->ListCount(), 3);
}

// A save refreshes the newest list, which starts again from its first row; a list opened before it
// shows the new area too and keeps the area the player chose there.
TEST_F(AreaEditorTest, ASaveRefillsTheNewestListFromTheTopAndAnOlderOneKeepsItsArea) {
    QPointer<AreaEditor> first = Open();
    first->areaList->SetListIndex(1);
    QPointer<AreaEditor> second = Open();
    second->areaList->SetListIndex(2);
    EditArea* editor = NewArea(first);
    Fill(editor, "Amber Vale", "Ivo", {"A", "B", "C", "D", "E"});
    ChoosePicture(editor, OutsidePicture("amber.png", Qt::gray));
    editor->PushButton2->click();
    Pump();
    ASSERT_EQ(areaNames(), QStringList({"Alder Point", "Amber Vale", "Brindle", "Cobalt Row"}));
    EXPECT_EQ(rows(first->areaList), areaNames());
    EXPECT_EQ(first->areaList->ListIndex(), 2);
    EXPECT_EQ(first->areaName->text(), "Brindle");
    EXPECT_EQ(rows(second->areaList), areaNames());
    EXPECT_EQ(second->areaList->ListIndex(), 0);
    EXPECT_EQ(second->areaName->text(), "Alder Point");

    // With that list closed meanwhile, the save still writes and reloads, and no list starts again.
    second->Close();
    Pump();
    editor = NewArea(first);
    Fill(editor, "Gull Sands", "Ivo", {"A", "B", "C", "D", "E"});
    editor->PushButton2->click();
    Pump();
    EXPECT_TRUE(vt::Files::Exists(areas_ + "/Gull Sands/Area Info"));
    EXPECT_EQ(Globals::umbrellas.size(), 5u);
    EXPECT_EQ(rows(first->areaList), areaNames());
    EXPECT_EQ(first->areaName->text(), "Brindle");
}

// The list its own save refreshed starts from the top; a row the player picks in it afterwards
// stays picked when the areas are read anew later.
TEST_F(AreaEditorTest, ARowPickedAfterASaveStaysAcrossALaterReading) {
    AreaEditor* list = Open();
    EditArea* editor = EditRow(list, 1);
    editor->PushButton2->click();
    Pump();
    ASSERT_EQ(list->areaList->ListIndex(), 0);
    list->areaList->SetListIndex(2);
    Globals::init_locations();
    Pump();
    EXPECT_EQ(list->areaList->ListIndex(), 2);
    EXPECT_EQ(list->areaName->text(), "Cobalt Row");
}

// A delete in one list: another list open beside it goes on with the area it shows, which Edit
// opens; its rows are never left standing for areas that moved.
TEST_F(AreaEditorTest, AListKeepsItsAreaWhenAnotherListDeletes) {
    AreaEditor* beside = Open();
    beside->areaList->SetListIndex(2);
    AreaEditor* other = Open();
    responder_->answers = {1};
    other->BevelButton2->click();
    ASSERT_EQ(areaNames(), QStringList({"Brindle", "Cobalt Row"}));
    EXPECT_EQ(rows(beside->areaList), areaNames());
    EXPECT_EQ(beside->areaList->ListIndex(), 1);
    EXPECT_EQ(beside->areaName->text(), "Cobalt Row");

    beside->BevelButton1->click();
    ASSERT_NE(AreaEditGlobals::newWin, nullptr);
    EXPECT_EQ(AreaEditGlobals::editDef->GetName(), "Cobalt Row");
    EXPECT_EQ(AreaEditGlobals::newWin->EditField6->text(), "Cobalt Row");
}

TEST_F(AreaEditorTest, EditingWindowTitleBarAndMenus) {
    AreaEditor* list = Open();
    EditArea* editor = NewArea(list);
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_FALSE(editor->windowFilePath().isEmpty());
    EXPECT_TRUE(editor->isModal());

    vt::WindowList::BringToFront(editor);
    vt::Menus::RunEnablingPass();
    EXPECT_TRUE(FileNew()->isEnabled());
    EXPECT_TRUE(FileSaveGame()->isEnabled());
    EXPECT_TRUE(FileLoadGame()->isEnabled());
    EXPECT_FALSE(FileClose()->isEnabled());
}

// What a link leads to, as it was: its bytes, and the time it was last written.
struct Untouched {
    QByteArray bytes;
    timespec written{};
    bool operator==(const Untouched& other) const {
        return bytes == other.bytes && written.tv_sec == other.written.tv_sec &&
               written.tv_nsec == other.written.tv_nsec;
    }
};

Untouched untouched(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {"<gone>", {}};
    return {readFile(path).value_or("<unreadable>"), info.st_mtim};
}

// Dated long ago, so that a write now would show.
void backdate(const QString& path) {
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

bool isLink(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Area packs are shared as archives, which carry links: saving an area replaces a linked "Area
// Info" with a file of its own, puts a picture of a link's name beside the link, and leaves what the
// links led to as it was.
TEST_F(AreaEditorTest, SavingReplacesLinksInTheAreasFolderNeverWhatTheyLeadTo) {
    QDir().mkpath(TempPath("outside"));
    const QString outsideInfo = TempPath("outside/notes.txt");
    const QString outsidePicture = TempPath("outside/holiday.png");
    writeFile(outsideInfo, "Mill\nChapel Row\nDocks\nFairground\nThe Cut\nbrindle.png\nNed Lurch\n");
    WritePicture(outsidePicture, Qt::darkYellow);
    for (const QString& path : {outsideInfo, outsidePicture}) backdate(path);
    const Untouched infoBefore = untouched(outsideInfo);
    const Untouched pictureBefore = untouched(outsidePicture);
    const QString brindle = areas_ + "/Brindle";
    QFile::remove(brindle + "/Area Info");
    QFile::remove(brindle + "/brindle.png");
    ASSERT_TRUE(QFile::link(outsideInfo, brindle + "/Area Info"));
    ASSERT_TRUE(QFile::link(outsidePicture, brindle + "/brindle.png"));
    Globals::init_locations();

    AreaEditor* list = Open();
    EditArea* editor = EditRow(list, 1);
    ASSERT_EQ(editor->sharkNameBox->text(), "Ned Lurch") << "a linked area still reads and plays";
    editor->locationboxes[2]->SetText("Wharf");
    const QString chosen = OutsidePicture("brindle.png", Qt::darkMagenta);
    ChoosePicture(editor, chosen);
    editor->PushButton2->click();
    Pump();

    EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
    EXPECT_EQ(untouched(outsideInfo), infoBefore);
    EXPECT_EQ(untouched(outsidePicture), pictureBefore);
    EXPECT_FALSE(isLink(brindle + "/Area Info"));
    // A picture takes no other entry's place: the new one goes beside the linked one, which then goes
    // itself, never what it leads to.
    EXPECT_FALSE(QFileInfo::exists(brindle + "/brindle.png") || isLink(brindle + "/brindle.png"));
    EXPECT_EQ(Info("Brindle"), "Mill\nChapel Row\nWharf\nFairground\nThe Cut\nbrindle 2.png\nNed Lurch\n");
    EXPECT_FALSE(isLink(brindle + "/brindle 2.png"));
    EXPECT_EQ(readFile(brindle + "/brindle 2.png"), readFile(chosen));
}

// An area folder that is a link lists and plays, but the editor neither writes into what it leads
// to nor deletes it: the link goes, to the trash or for good.
TEST_F(AreaEditorTest, AnAreaFolderThatIsALinkIsNeverWrittenOrDeletedThrough) {
    struct Case {
        const char* what;
        bool trashWorks;
    };
    for (const Case c : {Case{"to the trash", true}, Case{"for good", false}}) {
        SCOPED_TRACE(c.what);
        const QString outside = TempPath("outside/Dockside");
        QDir(outside).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(outside));
        writeFile(outside + "/Area Info", "Slip\nCrane\nBond\nBasin\nLock\ndock.png\nOla Brine\n");
        WritePicture(outside + "/dock.png", Qt::darkGray);
        backdate(outside + "/Area Info");
        backdate(outside);
        const Untouched infoBefore = untouched(outside + "/Area Info");
        const Untouched folderBefore = untouched(outside);
        ASSERT_TRUE(QFile::link(outside, areas_ + "/Dockside"));
        Globals::init_locations();
        ASSERT_EQ(areaNames(), QStringList({"Alder Point", "Brindle", "Cobalt Row", "Dockside"}));

        AreaEditor* list = Open();
        responder_->shown.clear();
        EditArea* editor = EditRow(list, 3);
        editor->locationboxes[0]->SetText("Changed");
        ChoosePicture(editor, OutsidePicture("new.png", Qt::red));
        editor->PushButton2->click();
        Pump();
        EXPECT_EQ(responder_->AlertTexts(),
                  QStringList({"The area could not be saved. The folder of \"Dockside\" is a link to another folder. "
                               "The area editor changes only what lies inside the Areas folder itself."}));
        EXPECT_EQ(untouched(outside + "/Area Info"), infoBefore);
        EXPECT_EQ(untouched(outside), folderBefore);
        EXPECT_EQ(vt::Files::SortedEntries(outside), QStringList({"Area Info", "dock.png"}));
        editor->PushButton3->click();

        if (!c.trashWorks) {
            writeFile(TempPath("no trash"), "x");
            qputenv("XDG_DATA_HOME", TempPath("no trash/share").toUtf8());
        }
        list->areaList->SetListIndex(3);
        responder_->answers = {1, 1};
        list->BevelButton2->click();
        EXPECT_FALSE(vt::Files::Exists(areas_ + "/Dockside"));
        EXPECT_FALSE(isLink(areas_ + "/Dockside"));
        EXPECT_EQ(responder_->OfKind(Shown::Question).size(), c.trashWorks ? 1u : 2u);
        if (c.trashWorks) {
            EXPECT_TRUE(isLink(Trash("Dockside")));
        }
        EXPECT_EQ(untouched(outside + "/Area Info"), infoBefore);
        EXPECT_EQ(vt::Files::SortedEntries(outside), QStringList({"Area Info", "dock.png"}));
        EXPECT_EQ(areaNames(), QStringList({"Alder Point", "Brindle", "Cobalt Row"}));
        list->deleteLater();
        Pump();
    }
}

// A delete for good takes the links inside an area's folder and leaves what they lead to.
TEST_F(AreaEditorTest, DeletingForGoodNeverFollowsALinkInsideTheFolder) {
    const QString outside = TempPath("outside/shared");
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(outside + "/keep.txt", "keep");
    ASSERT_TRUE(QFile::link(outside, areas_ + "/Brindle/shared"));
    ASSERT_TRUE(QFile::link(outside + "/keep.txt", areas_ + "/Brindle/keep.txt"));
    writeFile(TempPath("no trash"), "x");
    qputenv("XDG_DATA_HOME", TempPath("no trash/share").toUtf8());

    AreaEditor* list = Open();
    list->areaList->SetListIndex(1);
    responder_->answers = {1, 1};
    list->BevelButton2->click();
    EXPECT_FALSE(vt::Files::Exists(areas_ + "/Brindle"));
    EXPECT_EQ(readFile(outside + "/keep.txt"), QByteArray("keep"));
    EXPECT_TRUE(responder_->AlertTexts().isEmpty());
}

// A folder name that is not UTF-8 (a Latin-1 "Café" from an older system) is edited and deleted
// like any other.
TEST_F(AreaEditorTest, AnAreaWhoseNameIsNotUtf8IsEditedAndDeleted) {
    const std::string cafe = "Caf\xe9";
    const QString folder = areas_ + "/" + vt::Files::DecodeName(QByteArray::fromStdString(cafe));
    for (const bool trashWorks : {true, false}) {
        SCOPED_TRACE(trashWorks ? "to the trash" : "for good");
        {
            const vt::Folder made = vt::Folder(areas_).Make(cafe);
            ASSERT_TRUE(made.IsOpen());
            ASSERT_EQ(made.Write("Area Info", "Rue\nQuai\nPont\nHalles\nGare\ncafe.png\nLeon\n"), vt::Files::Problem::None);
            ASSERT_EQ(made.Write("cafe.png", readFile(OutsidePicture("cafe.png", Qt::darkRed)).value_or("")),
                      vt::Files::Problem::None);
        }
        Globals::init_locations();
        ASSERT_EQ(Globals::umbrellas.size(), 4u);
        ASSERT_EQ(Globals::umbrellas[2]->GetName(), cafe);

        AreaEditor* list = Open();
        responder_->shown.clear();
        EditArea* editor = EditRow(list, 2);
        EXPECT_EQ(editor->EditField6->text(), "Caf\uFFFD");
        editor->locationboxes[1]->SetText("Port");
        editor->PushButton2->click();
        Pump();
        EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
        EXPECT_EQ(readFile(folder + "/Area Info"), QByteArray("Rue\nPort\nPont\nHalles\nGare\ncafe.png\nLeon\n"));
        EXPECT_EQ(Globals::umbrellas[2]->GetCity(1), "Port");

        if (!trashWorks) {
            writeFile(TempPath("no trash"), "x");
            qputenv("XDG_DATA_HOME", TempPath("no trash/share").toUtf8());
        }
        list->areaList->SetListIndex(2);
        responder_->answers = {1, 1};
        list->BevelButton2->click();
        EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
        EXPECT_FALSE(vt::Files::Exists(folder));
        EXPECT_EQ(responder_->OfKind(Shown::Question).size(), trashWorks ? 1u : 2u);
        if (trashWorks) {
            EXPECT_EQ(readFile(Trash(vt::Files::DecodeName("Caf\xe9")) + "/Area Info").value_or("").left(4), "Rue\n");
        }
        EXPECT_EQ(areaNames(), QStringList({"Alder Point", "Brindle", "Cobalt Row"}));
        list->deleteLater();
        Pump();
    }
}

// The longest names New Area takes leave no room in the trash's record: the area still goes to
// the trash, and its record keeps the real name.
TEST_F(AreaEditorTest, AnAreaWithTheLongestNameGoesToTheTrash) {
    const long limit = vt::Files::NameLimit(areas_);
    for (const long length : {limit - 9, limit}) {
        SCOPED_TRACE(length);
        const std::string name = "Port " + std::string(static_cast<size_t>(length) - 5, 'o');
        AreaEditor* list = Open();
        EditArea* editor = NewArea(list);
        Fill(editor, name, "", {"A", "B", "C", "D", "E"});
        ChoosePicture(editor, OutsidePicture("p.png", Qt::red));
        editor->PushButton2->click();
        Pump();
        ASSERT_TRUE(vt::Files::Exists(areas_ + "/" + vt::Q(name) + "/Area Info"));

        responder_->shown.clear();
        list->areaList->SetListIndex(3);
        ASSERT_EQ(list->areaName->toolTip(), vt::Q(name)) << "too long for the label, the name shows whole as its tip";
        responder_->answers = {1, 1};
        list->BevelButton2->click();
        EXPECT_EQ(responder_->OfKind(Shown::Question).size(), 1u) << "no delete for good offered";
        EXPECT_FALSE(vt::Files::Exists(areas_ + "/" + vt::Q(name)));
        const QString trash = TempPath("home/.local/share/Trash");
        const QStringList inTrash = vt::Files::SortedEntries(trash + "/files");
        ASSERT_EQ(inTrash.size(), 1);
        const QByteArray record = readFile(trash + "/info/" + inTrash[0] + ".trashinfo").value_or("");
        EXPECT_TRUE(record.contains("/Areas/" + QByteArray::fromStdString(name).toPercentEncoding() + "\n"))
            << record.toStdString();
        QDir(trash).removeRecursively();
        list->deleteLater();
        Pump();
    }
}

// The editor reached through the menus, as a player reaches it: it works on the player's own areas,
// copied from the three at the first use.
class AreaEditorMenuTest : public AreaEditorTest {
protected:
    void SetUp() override {
        AreaEditorTest::SetUp();
        App::Start();
        ASSERT_TRUE(Globals::MakePlayerAreas());
        Globals::init_locations();
        areas_ = Globals::GetAreasFolder();
        ASSERT_TRUE(areas_.startsWith(TempPath("home/.local/share"))) << areas_.toStdString();
        ASSERT_EQ(areaNames(), QStringList({"Alder Point", "Brindle", "Cobalt Row"}));
    }
};

TEST_F(AreaEditorMenuTest, ExtrasAreaEditorOpensANewListWindowEachTime) {
    EXPECT_FALSE(vt::Menus::Choose("ExtrasAreaEditor"));
    QPointer<AreaEditor> first = Maintenance::ae;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(rows(first->areaList), areaNames());
    EXPECT_FALSE(ExtrasAreaEditor()->isEnabled());

    vt::Menus::Choose("ExtrasAreaEditor");
    EXPECT_NE(Maintenance::ae, first);
    EXPECT_TRUE(first);
}

TEST_F(AreaEditorMenuTest, ListWindowEnablesTheFileItemsAndClosesOnFileClose) {
    vt::Menus::Choose("ExtrasAreaEditor");
    QPointer<AreaEditor> window = Maintenance::ae;
    vt::WindowList::BringToFront(window);
    vt::Menus::RunEnablingPass();
    for (QAction* item : {FileNew(), FileSaveGame(), FileLoadGame(), FileClose()}) {
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    }
    EXPECT_FALSE(vt::Menus::Choose("FileClose"));
    Pump();
    EXPECT_FALSE(window);
}

// The game in progress plays on in its area and saves games that can only come back there: the
// editor keeps that area, telling the player why, until the game has ended.
TEST_F(AreaEditorMenuTest, TheAreaOfTheGameInProgressIsKeptUntilTheGameEnds) {
    for (int position = 0; position < 3; ++position) {
        const QString area = kStartAreas[position].name;
        SCOPED_TRACE(area.toStdString());
        QPointer<Dealing> game = StartGameIn(position, 1);
        responder_->shown.clear();

        vt::Menus::Choose("ExtrasAreaEditor");
        QPointer<AreaEditor> list = Maintenance::ae;
        ASSERT_TRUE(list);
        list->areaList->SetListIndex(position);
        responder_->answers = {1};
        list->BevelButton2->click();

        EXPECT_TRUE(responder_->OfKind(Shown::Question).empty()) << "the player is not asked to delete it";
        ASSERT_EQ(responder_->AlertTexts().size(), 1);
        const QString told = responder_->AlertTexts()[0];
        EXPECT_TRUE(told.startsWith("\"" + area + "\" cannot be deleted while the game in progress is played in it"))
            << told.toStdString();
        EXPECT_TRUE(told.contains("End the game first")) << told.toStdString();
        EXPECT_TRUE(vt::Files::Exists(areas_ + "/" + area + "/Area Info"));
        EXPECT_EQ(areaNames(), QStringList({"Alder Point", "Brindle", "Cobalt Row"}));
        EXPECT_EQ(rows(list->areaList), areaNames());
        ASSERT_TRUE(game);
        EXPECT_EQ(game->currentUmbrella, position);
        EXPECT_TRUE(game->windowTitle().endsWith(", " + area));

        // Another area goes as it always did.
        const int other = (position + 1) % 3;
        list->areaList->SetListIndex(other);
        responder_->answers = {1};
        list->BevelButton2->click();
        EXPECT_FALSE(vt::Files::Exists(areas_ + "/" + kStartAreas[other].name));
        EXPECT_EQ(areaNames().size(), 2);

        // Once the game has ended, its area goes too.
        responder_->answers = {3};  // Don't Save
        game->Close();
        Pump();
        ASSERT_FALSE(game);
        vt::Menus::Choose("ExtrasAreaEditor");
        list = Maintenance::ae;
        list->areaList->SetListIndex(areaNames().indexOf(area));
        responder_->shown.clear();
        responder_->answers = {1};
        list->BevelButton2->click();
        EXPECT_EQ(responder_->OfKind(Shown::Question).size(), 1u);
        EXPECT_TRUE(responder_->AlertTexts().isEmpty());
        EXPECT_FALSE(vt::Files::Exists(areas_ + "/" + area));
        EXPECT_EQ(areaNames().size(), 1);

        // The next round starts from the three areas again.
        for (int i = vt::WindowList::Count() - 1; i >= 0; --i) vt::WindowList::At(i)->deleteLater();
        Pump();
        QDir(areas_).removeRecursively();
        QDir(TempPath("home/.local/share/Trash")).removeRecursively();
        QDir().mkpath(areas_);
        for (int i = 0; i < 3; ++i) AddArea(i);
        Globals::init_locations();
        responder_->shown.clear();
    }
}

// A saved game whose area is gone, deleted in the editor after the game ended or on the disk, or
// its folder renamed, is refused with that area's name: it is not damaged, and it never comes back
// in the area that now stands where its area stood. Once the area is back, it loads there. A file
// from before the area's name was kept loads by the position, as it always did.
TEST_F(AreaEditorMenuTest, ASavedGameWhoseAreaIsGoneIsRefusedNamingThatArea) {
    struct Way {
        const char* what;
        // Takes the area away; returns the name it has now, if any.
        std::function<QString(const QString& area)> takeAway;
    };
    const auto deleteInTheEditor = [this](const QString& area) {
        vt::Menus::Choose("ExtrasAreaEditor");
        AreaEditor* list = Maintenance::ae;
        list->areaList->SetListIndex(areaNames().indexOf(area));
        responder_->answers = {1};
        list->BevelButton2->click();
        list->Close();
        return QString();
    };
    const auto deleteOnTheDisk = [this](const QString& area) {
        EXPECT_TRUE(QDir(areas_ + "/" + area).removeRecursively());
        Globals::init_locations();
        return QString();
    };
    // To a name that moves another area into its position.
    const auto rename = [this](const QString& area) {
        const QString renamed = area == kStartAreas[2].name ? "Aster Cove" : "Zinc Wharf";
        EXPECT_TRUE(QDir(areas_).rename(area, renamed));
        Globals::init_locations();
        return renamed;
    };
    const Way ways[] = {
        {"deleted in the area editor", deleteInTheEditor},
        {"deleted on the disk", deleteOnTheDisk},
        {"its folder renamed", rename},
    };
    const auto load = [this](const QString& path) {
        responder_->files.push_back(path);
        vt::Menus::Choose("FileLoadGame");
        Pump();
        return Maintenance::vt;
    };

    for (const Way& way : ways) {
        for (int position = 0; position < 3; ++position) {
            const QString area = kStartAreas[position].name;
            SCOPED_TRACE(way.what + std::string(", ") + area.toStdString());
            QPointer<Dealing> game = StartGameIn(position, 2);
            const QString path = TempPath(area + ".vts");
            responder_->files.push_back(path);
            vt::Menus::Choose("FileSaveAs");
            ASSERT_TRUE(vt::Files::Exists(path));
            const std::string place = game->currentArea->GetCity(-1);
            responder_->answers = {3};  // Don't Save
            game->Close();
            Pump();
            ASSERT_FALSE(game);

            const QString renamed = way.takeAway(area);
            ASSERT_FALSE(areaNames().contains(area));
            ASSERT_EQ(areaNames().size(), renamed.isEmpty() ? 2 : 3);
            responder_->shown.clear();
            EXPECT_FALSE(load(path)) << "loaded into " << Maintenance::vt->currentArea->GetName();
            ASSERT_EQ(responder_->AlertTexts().size(), 1);
            const QString told = responder_->AlertTexts()[0];
            EXPECT_TRUE(told.contains("in the area \"" + area + "\", which is no longer among the areas"))
                << told.toStdString();
            EXPECT_FALSE(told.contains("damaged")) << told.toStdString();

            // Older files hold no name: theirs is the area at the saved position, gone or not.
            const std::string plain = Engine::decrypt(vt::Files::Read(path).value_or("").toStdString(), "^Hn4j");
            const std::vector<std::string> fields = vt::Split(plain, "*$^");
            ASSERT_GT(fields.size(), 23u);
            const QString older = TempPath("older " + area + ".vts");
            vt::Files::WriteAtomically(older, QByteArray::fromStdString(Engine::encrypter(
                                                  vt::Join({fields.begin(), fields.begin() + 23}, "*$^"), "^Hn4j")));
            responder_->shown.clear();
            QPointer<Dealing> byPosition = load(older);
            if (position < areaNames().size()) {
                ASSERT_TRUE(byPosition) << responder_->AlertTexts().join("\n").toStdString();
                EXPECT_EQ(byPosition->currentArea, Globals::umbrellas[position]);
                responder_->answers = {3};
                byPosition->Close();
                Pump();
            } else {
                EXPECT_FALSE(byPosition);
                EXPECT_EQ(responder_->AlertTexts(),
                          QStringList({"\"older " + area + ".vts\" is not a Vantorra saved game, or it is damaged."}));
            }

            // Back under its name, the area takes its game again.
            if (renamed.isEmpty()) {
                AddArea(position);
            } else {
                ASSERT_TRUE(QDir(areas_).rename(renamed, area));
            }
            Globals::init_locations();
            responder_->shown.clear();
            QPointer<Dealing> loaded = load(path);
            ASSERT_TRUE(loaded) << responder_->AlertTexts().join("\n").toStdString();
            EXPECT_EQ(vt::Q(loaded->currentArea->GetName()), area);
            EXPECT_EQ(loaded->currentArea->GetCity(-1), place);
            EXPECT_EQ(loaded->windowTitle(), vt::Q(place) + ", " + area);
            responder_->answers = {3};
            loaded->Close();
            Pump();
        }
    }
}

// The player brings the area of a saved game back while the game runs, from the trash as a file
// manager puts it back or by naming its folder back, and loads the game again from the menu or from
// the desktop: it loads at once in that area, no restart needed. Until then it is refused, though
// the game had not read the areas since the folder went.
TEST_F(AreaEditorMenuTest, ASavedGameLoadsAtOnceWhenItsAreaIsBroughtBackOutsideTheGame) {
    struct Way {
        const char* what;
        std::function<void(const QString& area)> takeAway;
        std::function<void(const QString& area)> bringBack;
    };
    const QString trashInfo = TempPath("home/.local/share/Trash/info/");
    const Way ways[] = {
        {"put back from the trash",
         [this](const QString& area) {
             vt::Menus::Choose("ExtrasAreaEditor");
             AreaEditor* list = Maintenance::ae;
             list->areaList->SetListIndex(areaNames().indexOf(area));
             responder_->answers = {1};
             list->BevelButton2->click();
             list->Close();
         },
         [&](const QString& area) {
             ASSERT_TRUE(QDir().rename(Trash(area), areas_ + "/" + area));
             ASSERT_TRUE(QFile::remove(trashInfo + area + ".trashinfo"));
         }},
        {"its folder renamed back",
         [this](const QString& area) { ASSERT_TRUE(QDir(areas_).rename(area, "Zinc Wharf")); },
         [this](const QString& area) { ASSERT_TRUE(QDir(areas_).rename("Zinc Wharf", area)); }},
    };
    struct Opening {
        const char* what;
        std::function<void(const QString& path)> open;
    };
    const Opening openings[] = {
        {"File > Load",
         [this](const QString& path) {
             responder_->files.push_back(path);
             vt::Menus::Choose("FileLoadGame");
         }},
        {"handed over by the desktop", [](const QString& path) { TheApp()->Event_OpenDocument(path); }},
    };
    const QString area = kStartAreas[0].name;
    for (const Way& way : ways) {
        for (const Opening& opening : openings) {
            SCOPED_TRACE(way.what + std::string(", ") + opening.what);
            QPointer<Dealing> game = StartGameIn(0, 2);
            const QString path = TempPath("alder.vts");
            responder_->files.push_back(path);
            vt::Menus::Choose("FileSaveAs");
            ASSERT_TRUE(vt::Files::Exists(path));
            responder_->answers = {3};  // Don't Save
            game->Close();
            Pump();

            way.takeAway(area);
            // The player plays on in another area meanwhile.
            QPointer<Dealing> other = StartGameIn(1, 0);
            responder_->shown.clear();
            opening.open(path);
            Pump();
            EXPECT_EQ(Maintenance::vt, other);
            EXPECT_EQ(responder_->AlertTexts().filter("in the area \"" + area + "\", which is no longer among the areas").size(), 1)
                << responder_->AlertTexts().join("\n").toStdString();

            way.bringBack(area);
            responder_->shown.clear();
            responder_->answers = {3};  // Don't Save the game played meanwhile
            opening.open(path);
            Pump();
            EXPECT_FALSE(other);
            QPointer<Dealing> loaded = Maintenance::vt;
            ASSERT_TRUE(loaded) << responder_->AlertTexts().join("\n").toStdString();
            EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << responder_->AlertTexts().join("\n").toStdString();
            EXPECT_EQ(vt::Q(loaded->currentArea->GetName()), area);
            EXPECT_EQ(loaded->currentUmbrella, 0);
            EXPECT_EQ(loaded->windowTitle(), "Old Town, " + area);
            responder_->answers = {3};
            loaded->Close();
            Pump();
        }
    }
}

// Areas added or removed on the disk while the game runs show in the area editor's list and in
// the new-game window as each opens.
TEST_F(AreaEditorMenuTest, TheEditorAndTheNewGameWindowShowAreasAddedOrRemovedOnTheDisk) {
    const auto editorsList = [] {
        vt::Menus::Choose("ExtrasAreaEditor");
        QPointer<AreaEditor> list = Maintenance::ae;
        const QStringList shown = rows(list->areaList);
        list->Close();
        Pump();
        return shown;
    };
    // The areas its arrows step through, from the one it shows first.
    const auto newGameWindowsList = [] {
        vt::Menus::Choose("FileNew");
        QPointer<NewGame> window = Maintenance::loc;
        QStringList shown;
        for (int step = 0; step < static_cast<int>(Globals::umbrellas.size()); ++step) {
            shown << window->umbrellaname->text();
            window->BevelButton2->click();
        }
        shown.sort();
        return shown;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<QStringList()> list;
        QStringList expected;
    };
    const Step steps[] = {
        {"an area added, seen in the editor", [this] { AddArea("Dunmore", kStartAreas[1].info, Qt::gray); }, editorsList,
         {"Alder Point", "Brindle", "Cobalt Row", "Dunmore"}},
        {"an area removed, seen in the editor", [this] { QDir(areas_ + "/Brindle").removeRecursively(); }, editorsList,
         {"Alder Point", "Cobalt Row", "Dunmore"}},
        {"an area added, seen in the new-game window", [this] { AddArea(1); }, newGameWindowsList,
         {"Alder Point", "Brindle", "Cobalt Row", "Dunmore"}},
        {"an area removed, seen in the new-game window", [this] { QDir(areas_ + "/Dunmore").removeRecursively(); },
         newGameWindowsList, {"Alder Point", "Brindle", "Cobalt Row"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(step.list(), step.expected);
    }

    // An editor left open follows a reading made elsewhere, here by a load that is refused.
    vt::Menus::Choose("ExtrasAreaEditor");
    QPointer<AreaEditor> open = Maintenance::ae;
    QDir(areas_ + "/Alder Point").removeRecursively();
    const QString damaged = TempPath("damaged.vts");
    writeFile(damaged, "123");
    responder_->files.push_back(damaged);
    vt::Menus::Choose("FileLoadGame");
    ASSERT_TRUE(open);
    EXPECT_EQ(rows(open->areaList), QStringList({"Brindle", "Cobalt Row"}));
}

// Whoever reads the areas anew, an open list keeps the area the player chose there, found by name
// among the areas as they now are, and comes to the first row only when that area has gone.
TEST_F(AreaEditorMenuTest, AnOpenListKeepsTheChosenAreaAcrossEveryReading) {
    const QString damaged = TempPath("damaged.vts");
    writeFile(damaged, "123");
    struct Reading {
        const char* what;
        std::function<void()> read;
    };
    const Reading readings[] = {
        {"a new-game window opens",
         [] {
             Hooks::openNewGameWindow();
             Maintenance::loc->Close();
         }},
        {"another list opens",
         [] {
             vt::Menus::Choose("ExtrasAreaEditor");
             Maintenance::ae->Close();
         }},
        {"File > Load",
         [&] {
             responder_->files.push_back(damaged);
             vt::Menus::Choose("FileLoadGame");
         }},
        {"a saved game handed over", [&] { TheApp()->Event_OpenDocument(damaged); }},
    };
    int added = 0;
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.what);
        vt::Menus::Choose("ExtrasAreaEditor");
        QPointer<AreaEditor> list = Maintenance::ae;
        list->areaList->SetListIndex(static_cast<int>(areaNames().indexOf("Brindle")));
        // Ahead of it in the list.
        AddArea(QString("Aa %1").arg(++added), kStartAreas[0].info, Qt::gray);
        reading.read();
        Pump();
        ASSERT_TRUE(list);
        EXPECT_EQ(rows(list->areaList), areaNames());
        EXPECT_EQ(list->areaName->text(), "Brindle");
        ASSERT_EQ(list->areaList->ListIndex(), areaNames().indexOf("Brindle"));
        list->BevelButton1->click();
        ASSERT_TRUE(AreaEditGlobals::newWin);
        EXPECT_EQ(AreaEditGlobals::editDef->GetName(), "Brindle");
        AreaEditGlobals::newWin->Close();

        // Its area gone outside the game: the first row.
        list->areaList->SetListIndex(static_cast<int>(areaNames().indexOf("Cobalt Row")));
        ASSERT_TRUE(QDir().rename(areas_ + "/Cobalt Row", TempPath("Cobalt Row")));
        reading.read();
        Pump();
        ASSERT_TRUE(list);
        EXPECT_EQ(rows(list->areaList), areaNames());
        EXPECT_EQ(list->areaList->ListIndex(), 0);
        EXPECT_EQ(list->areaName->text(), areaNames().front());
        ASSERT_TRUE(QDir().rename(TempPath("Cobalt Row"), areas_ + "/Cobalt Row"));
        list->Close();
        Pump();
    }
}

// Two lists open and an area added outside the game ahead of the older list's area: Delete in the
// older list asks of the area it shows and deletes that one, and that list starts again from the
// top while the newer one keeps its area.
TEST_F(AreaEditorMenuTest, DeleteInAnOlderListDeletesTheAreaItShows) {
    vt::Menus::Choose("ExtrasAreaEditor");
    QPointer<AreaEditor> older = Maintenance::ae;
    older->areaList->SetListIndex(2);
    ASSERT_EQ(older->areaName->text(), "Cobalt Row");
    AddArea("Aardvark Docks", kStartAreas[0].info, Qt::gray);
    vt::Menus::Choose("ExtrasAreaEditor");
    QPointer<AreaEditor> newer = Maintenance::ae;
    ASSERT_NE(newer, older);
    ASSERT_EQ(areaNames(), QStringList({"Aardvark Docks", "Alder Point", "Brindle", "Cobalt Row"}));
    newer->areaList->SetListIndex(2);
    EXPECT_EQ(rows(older->areaList), areaNames());
    EXPECT_EQ(older->areaName->text(), "Cobalt Row");

    responder_->shown.clear();
    responder_->answers = {1};
    older->BevelButton2->click();
    Pump();
    const auto questions = responder_->OfKind(Shown::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].message, "Are you sure you want to delete \"Cobalt Row\"?");
    EXPECT_TRUE(vt::Files::Exists(Trash("Cobalt Row/Area Info")));
    EXPECT_FALSE(vt::Files::Exists(Trash("Aardvark Docks")));
    EXPECT_EQ(AreasListing(), QStringList({"Aardvark Docks", "Alder Point", "Brindle"}));
    ASSERT_TRUE(older && newer);
    EXPECT_EQ(rows(older->areaList), areaNames());
    EXPECT_EQ(older->areaList->ListIndex(), 0);
    EXPECT_EQ(rows(newer->areaList), areaNames());
    EXPECT_EQ(newer->areaName->text(), "Brindle");
}

// What the running game shows of where it is and what things cost there: its title, place and
// places, the market's prices and every area's fare by name.
struct GameSeen {
    QStringList here;
    QMap<QString, QString> fares;
};

GameSeen seenIn(Dealing& game) {
    GameSeen seen;
    seen.here << game.windowTitle() << game.location->text() << rows(game.areas);
    for (const auto& drug : Globals::currentDrugs) seen.here << QString::number(drug->GetPrice());
    for (int row = 0; row < game.apumbrella->ListCount(); ++row) {
        game.apumbrella->SetListIndex(row);
        seen.fares[vt::Q(game.apumbrella->Cell(row, 0))] = game.ticketbox->text();
    }
    return seen;
}

// A new folder that now stands before the running game's area moves that area down the list: the
// game stays in its own area, with its places and prices, and saves and loads back there.
TEST_F(AreaEditorMenuTest, TheRunningGameKeepsItsAreaWhenANewFolderNowPrecedesIt) {
    QPointer<Dealing> game = StartGameIn(1, 3);
    const GameSeen before = seenIn(*game);
    ASSERT_EQ(before.fares.keys(), areaNames());

    AddArea("Aardvark Bay", kStartAreas[2].info, Qt::gray);
    vt::Menus::Choose("ExtrasAreaEditor");  // reads the areas again
    Maintenance::ae->Close();
    ASSERT_EQ(areaNames(), QStringList({"Aardvark Bay", "Alder Point", "Brindle", "Cobalt Row"}));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->currentArea->GetName(), "Brindle");
    EXPECT_EQ(game->currentUmbrella, 2);
    const GameSeen after = seenIn(*game);
    EXPECT_EQ(after.here, before.here);
    for (const QString& area : before.fares.keys()) EXPECT_EQ(after.fares[area], before.fares[area]) << area.toStdString();
    EXPECT_TRUE(after.fares["Aardvark Bay"].startsWith("Flight to Aardvark Bay: $"));

    const QString path = TempPath("brindle.vts");
    responder_->files.push_back(path);
    vt::Menus::Choose("FileSaveAs");
    responder_->files.push_back(path);
    responder_->answers = {3};  // Don't Save
    vt::Menus::Choose("FileLoadGame");
    Pump();
    QPointer<Dealing> loaded = Maintenance::vt;
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded, game);
    EXPECT_EQ(loaded->currentArea->GetName(), "Brindle");
    EXPECT_EQ(loaded->currentUmbrella, 2);
    EXPECT_EQ(loaded->windowTitle(), before.here[0]);
}

// Every area's fare today, by the area's folder name.
std::map<std::string, int> faresByArea(Dealing& game) {
    std::map<std::string, int> fares;
    const std::vector<int>& prices = DealingTestAccess::ticketprices(game);
    for (size_t i = 0; i < Globals::umbrellas.size() && i < prices.size(); ++i) {
        fares[Globals::umbrellas[i]->GetName()] = prices[i];
    }
    return fares;
}

int positionOfArea(const std::string& name) {
    for (size_t i = 0; i < Globals::umbrellas.size(); ++i) {
        if (Globals::umbrellas[i]->GetName() == name) return static_cast<int>(i);
    }
    return -1;
}

// A folder copied from an older system may carry a name that is not UTF-8, and two such names can
// show alike in a list. Across readings anew, the airport keeps each area's fare and the chosen
// destination, and the game its own area, by the folder's name whatever its bytes.
TEST_F(AreaEditorMenuTest, TheAirportAndTheGameFollowAreasWhoseNamesAreNotUtf8) {
    for (const char* name : {"Caf\x8E", "Caf\x8F"}) {
        AddArea("copied", kStartAreas[0].info, Qt::gray);
        ASSERT_EQ(::rename(vt::Files::EncodeName(areas_ + "/copied").constData(),
                           (vt::Files::EncodeName(areas_) + "/" + name).constData()),
                  0);
    }
    Globals::init_locations();
    ASSERT_EQ(positionOfArea("Caf\x8E"), 2);
    ASSERT_EQ(positionOfArea("Caf\x8F"), 3);

    struct Case {
        const char* what;
        std::string home;
        std::string destination;
        const char* addedAhead;  // a folder that comes before them all, or none
    };
    const Case cases[] = {
        {"from a UTF-8 name to one that is not", "Brindle", "Caf\x8E", nullptr},
        {"between two names that show alike", "Caf\x8E", "Caf\x8F", "Aardvark Bay"},
        {"from a name that is not UTF-8 to a UTF-8 one", "Caf\x8F", "Cobalt Row", "Abbey Hill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<Dealing> game = StartGameIn(positionOfArea(c.home), 0);
        ASSERT_TRUE(game);
        game->apumbrella->SetListIndex(positionOfArea(c.destination));
        const QString ticket = game->ticketbox->text();
        ASSERT_TRUE(ticket.startsWith("Flight to ")) << ticket.toStdString();
        const std::map<std::string, int> fares = faresByArea(*game);

        if (c.addedAhead) AddArea(c.addedAhead, kStartAreas[2].info, Qt::gray);
        vt::Menus::Choose("ExtrasAreaEditor");  // reads the areas anew
        Maintenance::ae->Close();
        Pump();

        ASSERT_TRUE(game);
        EXPECT_EQ(game->currentArea->GetName(), c.home);
        EXPECT_EQ(game->currentUmbrella, positionOfArea(c.home));
        EXPECT_EQ(game->apumbrella->ListIndex(), positionOfArea(c.destination));
        EXPECT_EQ(game->ticketbox->text().toStdString(), ticket.toStdString());
        EXPECT_TRUE(game->FlyButton->isEnabled());
        const std::map<std::string, int> after = faresByArea(*game);
        for (const auto& [area, fare] : fares) EXPECT_EQ(after.at(area), fare) << area;
        if (c.addedAhead) {
            EXPECT_EQ(after.count(c.addedAhead), 1u);
        }

        game->Close();
        Pump();
        ASSERT_FALSE(game);
    }
}

// A day leaves the ticket the player chose at the price he was shown, while it draws the fares of
// the next. Reading the areas anew, as Extras > Area Editor does, changes neither that price nor
// what Fly! charges, nor the place he picked to land at.
TEST_F(AreaEditorMenuTest, AReadingAnewKeepsTheTicketThePlayerWasShown) {
    struct Case {
        int row;
        std::string area;
        const char* place;  // the fourth place of the area, where he picked to land
    };
    // The first row is a choice like the others.
    const Case cases[] = {{0, "Alder Point", "Rail Yard"}, {2, "Cobalt Row", "Bridge End"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        const QString area = vt::Q(c.area);
        QPointer<Dealing> game = StartGameIn(1, 0);
        ASSERT_TRUE(game);
        DealingTestAccess::ticketprices(*game)[c.row] = 698;
        game->apumbrella->SetListIndex(c.row);
        game->apcity->SetListIndex(3);
        ASSERT_EQ(game->ticketbox->text(), "Flight to " + area + ": $698");

        game->areas->SetListIndex(1);
        game->GoBtn->click();
        Pump();
        ASSERT_TRUE(game);
        const QString ticket = game->ticketbox->text();
        ASSERT_EQ(ticket, "Ticket to " + area + ": $698");
        ASSERT_NE(faresByArea(*game).at(c.area), 698) << "the day drew the next fare";

        vt::Menus::Choose("ExtrasAreaEditor");
        Maintenance::ae->Close();
        Pump();
        ASSERT_TRUE(game);
        EXPECT_EQ(game->ticketbox->text().toStdString(), ticket.toStdString());
        EXPECT_EQ(game->apcity->ListIndex(), 3);

        Globals::cash = 5000;
        Globals::transactions.clear();
        game->FlyButton->click();
        Pump();
        ASSERT_FALSE(Globals::transactions.empty());
        EXPECT_EQ(Globals::transactions.front().ToString(), std::string("Buy;Flight to ") + c.place + ";1;698");
        game->Close();
        Pump();
        ASSERT_FALSE(game);
    }
}

// A broken area folder is told once in a run where the player meets the areas: again when the game
// reads the areas on its own account (the editor's save), not each time a window reads them anew.
TEST_F(AreaEditorMenuTest, ABrokenAreaFolderIsToldOnceWhereTheAreasAreReadAnew) {
    QDir().mkpath(areas_ + "/Dunmore");
    const QString told = "No valid area info file was found for Dunmore. If you want this area to load, please create "
                         "an area info file.";
    QPointer<Dealing> game = StartGameIn(0, 1);
    const QString path = TempPath("alder.vts");
    responder_->files.push_back(path);
    vt::Menus::Choose("FileSaveAs");
    responder_->shown.clear();
    const auto toldWhen = [&](const std::function<void()>& action) {
        responder_->shown.clear();
        action();
        Pump();
        return responder_->AlertTexts();
    };

    EXPECT_EQ(toldWhen([] { vt::Menus::Choose("ExtrasAreaEditor"); }), QStringList({told})) << "told the first time the areas are read anew";
    EXPECT_EQ(toldWhen([] { vt::Menus::Choose("ExtrasAreaEditor"); }), QStringList());
    EXPECT_EQ(toldWhen([&] {
                  responder_->files.push_back(path);
                  responder_->answers = {3};
                  vt::Menus::Choose("FileLoadGame");
              }),
              QStringList());
    ASSERT_TRUE(Maintenance::vt);
    EXPECT_EQ(toldWhen([this] {
                  responder_->answers = {3};
                  vt::Menus::Choose("FileNew");
              }),
              QStringList());
    ASSERT_TRUE(Maintenance::loc);
    EXPECT_EQ(toldWhen([this] {
                  vt::Menus::Choose("ExtrasAreaEditor");
                  EditArea* edit = EditRow(Maintenance::ae, 1);
                  edit->locationboxes[0]->SetText("Weir");
                  edit->PushButton2->click();
              }),
              QStringList({told}))
        << "the editor's own save tells it as before";
    EXPECT_EQ(Info("Brindle").left(5), "Weir\n");
}

// The loaded game's area goes while the running game asks to be saved, after the file was judged:
// the loaded game plays in it all the same, as a game whose area goes during play does.
TEST_F(AreaEditorMenuTest, AnAreaThatGoesWhileTheRunningGameAsksToBeSavedStillTakesTheLoadedGame) {
    QPointer<Dealing> game = StartGameIn(2, 1);
    const QString path = TempPath("cobalt.vts");
    responder_->files.push_back(path);
    vt::Menus::Choose("FileSaveAs");
    responder_->answers = {3};  // Don't Save
    game->Close();
    Pump();

    StartGameIn(0, 0);
    Preferences::SavePref("askSave", true);
    responder_->whileShown = [this](const Shown& shown) {
        if (shown.kind == Shown::Question) QDir(areas_ + "/Cobalt Row").removeRecursively();
    };
    responder_->answers = {3};
    responder_->files.push_back(path);
    vt::Menus::Choose("FileLoadGame");
    Pump();

    EXPECT_EQ(areaNames(), QStringList({"Alder Point", "Brindle"}));
    QPointer<Dealing> loaded = Maintenance::vt;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->currentArea->GetName(), "Cobalt Row");
    EXPECT_EQ(loaded->currentUmbrella, -1);
    EXPECT_EQ(loaded->windowTitle(), "Lido, Cobalt Row");
}

}  // namespace
