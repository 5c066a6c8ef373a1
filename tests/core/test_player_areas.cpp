// The areas are the player's: start-up copies the shipped ones into his own data folder once, the
// game and the area editor use that copy from then on, and where it cannot be made the game still
// plays the shipped areas.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "areaeditor/AreaEditor.h"
#include "areaeditor/AreaWriter.h"
#include "app/App.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "lifecycle/NewGame.h"
#include "platform/Files.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "support/FullDisk.h"
#include "support/RefusedCalls.h"
#include "support/KillAtEveryStep.h"
#include "support/SyncLog.h"
#include "support/TestEnv.h"

namespace {

// What the player and the error log read of a file or a broken link where a folder of the areas belongs.
QString InTheWay(const QString& path, const QString& what) {
    return "\"" + path + "\" is " + what + ", where Vantorra needs a folder. Please move it away or rename it.";
}
const QString kFull = "The disk it is on may be full.";

const QStringList kShippedAreas = {"Greyholm", "Nova Heights", "Palm Reach", "Port Calder", "Sandmere"};

// Every file under folder by its path inside it, with its bytes.
QMap<QString, QByteArray> contentsOf(const QString& folder, const QString& inside = QString()) {
    QMap<QString, QByteArray> files;
    for (const QString& name : vt::Files::SortedEntries(folder + inside)) {
        const QString path = inside + "/" + name;
        if (vt::Files::IsFolder(folder + path)) files.insert(contentsOf(folder, path));
        else files.insert(path, vt::Files::Read(folder + path, vt::Files::kPictureLimit).value_or("<unreadable>"));
    }
    return files;
}

QStringList areaNames() {
    QStringList names;
    for (const auto& area : Globals::umbrellas) names << vt::Q(area->GetName());
    return names;
}

class PlayerAreasTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        app_ = App::Start();
        UseDataHome(TempPath("data"));
    }

    void UseDataHome(const QString& folder) { qputenv("XDG_DATA_HOME", QFile::encodeName(folder)); }
    QString Shipped() const { return Globals::GetDataFolder() + "/Areas"; }
    QString Own() const { return TempPath("data/vantorra/Areas"); }
    QByteArray ErrorLog() const { return vt::Files::Read(TempPath("app/VT Errors.log")).value_or(""); }

    // The start of one run of the game, its "View Read Me?" question answered No.
    void StartGame() {
        responder_->answers = {2};
        app_->Event_Open();
    }

    // The copy could not be made: the game plays the shipped areas as they are and tells of it, and
    // why, in the error log; the area editor, which edits only the player's own, says why it does
    // not open, in the words every write uses for the problem.
    void ExpectTheShippedAreasPlayWithoutAnEditor(const QString& dataHome, const QString& why) {
        StartGame();
        EXPECT_EQ(areaNames(), kShippedAreas);
        EXPECT_EQ(Globals::GetAreasFolder(), Shipped());
        ASSERT_TRUE(Maintenance::loc);
        EXPECT_EQ(Maintenance::loc->umbrellaname->text(), "Greyholm");
        EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << "start-up is not held up by it: " << responder_->AlertTexts().join("\n").toStdString();
        EXPECT_TRUE(ErrorLog().contains("(Globals::MakePlayerAreas) Could not copy the shipped areas to " +
                                        QFile::encodeName(dataHome + "/vantorra/Areas") + ". " + why.toUtf8() + "\n"))
            << ErrorLog().toStdString();

        vt::Menus::Choose("ExtrasAreaEditor");
        EXPECT_FALSE(OpenWindow<AreaEditor>());
        ASSERT_EQ(responder_->AlertTexts().size(), 1u);
        EXPECT_EQ(responder_->AlertTexts()[0],
                  "Your areas could not be copied to \"" + dataHome + "/vantorra/Areas\", where the area editor keeps them. " +
                      why + " Until they can be copied, the game goes on with the areas it came with.");
        EXPECT_EQ(contentsOf(Shipped()).keys().size(), 10) << "the shipped areas stay as they were";
    }

    App* app_ = nullptr;
};

TEST_F(PlayerAreasTest, TheFirstStartCopiesTheShippedAreasAndPlaysTheCopy) {
    ASSERT_FALSE(vt::Files::Exists(TempPath("data/vantorra")));
    SyncLog log;
    StartGame();
    EXPECT_EQ(log.Unsynced(TempPath("data/vantorra")), std::vector<std::string>()) << "the copy is on the disk";

    EXPECT_EQ(Globals::GetAreasFolder(), Own());
    const QMap<QString, QByteArray> shipped = contentsOf(Shipped());
    ASSERT_EQ(shipped.size(), 10);
    EXPECT_EQ(contentsOf(Own()), shipped);
    EXPECT_EQ(vt::Files::SortedEntries(TempPath("data/vantorra")), QStringList({"Areas"})) << "nothing half made is left";
    EXPECT_EQ(areaNames(), kShippedAreas);
    for (const auto& area : Globals::umbrellas) EXPECT_TRUE(area->GetPicture()) << area->GetName();
    EXPECT_TRUE(responder_->AlertTexts().isEmpty());
}

// A first start killed while it copied left a hidden half copy beside the areas, under the mark
// the game gives what it has not finished; the next start removes it, and a file a killed write
// left there, and nothing else of a name like it: not a link of that name, nor the player's own
// folders, his backup of the areas or a folder named as earlier versions named their copies among
// them.
TEST_F(PlayerAreasTest, TheHalfCopyOfAKilledFirstStartGoesAtTheNextStart) {
    const QString data = TempPath("data/vantorra");
    const QString unfinished = ".Areas.vantorra-unfinished-";
    ASSERT_TRUE(vt::Files::WriteAtomically(data + "/" + unfinished + "k1LLedk1LLed/Greyholm/Area Info", "Half"));
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("elsewhere/kept"), "player's"));
    ASSERT_EQ(::symlink("../../elsewhere", QFile::encodeName(data + "/" + unfinished + "linkedLINKED").constData()), 0);
    // Made by hand: a write of the game's into the folder would take the half copy away at once.
    QFile file(data + "/" + unfinished + "afileAFILE12");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("half") == 4);
    file.close();
    QStringList kept = {unfinished + "linkedLINKED", ".Areas-backup", ".Areas-k1LLed",
                        ".Areas-1234567", ".Areas-12345", ".Areas.123456", "Areas-123456"};
    for (const QString& folder : kept.mid(1)) {
        ASSERT_TRUE(vt::Files::WriteAtomically(data + "/" + folder + "/Greyholm/Area Info", "player's"));
    }

    StartGame();
    EXPECT_EQ(contentsOf(Own()), contentsOf(Shipped()));
    kept << "Areas";
    kept.sort();
    EXPECT_EQ(vt::Files::SortedEntries(data), kept);
    EXPECT_EQ(vt::Files::Read(TempPath("elsewhere/kept")), QByteArray("player's"));
    EXPECT_EQ(vt::Files::Read(data + "/.Areas-backup/Greyholm/Area Info"), QByteArray("player's"));
    EXPECT_EQ(areaNames(), kShippedAreas);
}

// Under the creation mask 002, which leaves a user's folders writable by his own group, the folders
// the game makes for his areas are still his alone: there, and only there, its writes take away
// what a killed one left.
TEST_F(PlayerAreasTest, UnderAMaskThatOpensFoldersToTheGroupWhatAKilledWriteLeftStillGoes) {
    const mode_t oldMask = ::umask(002);
    StartGame();
    ASSERT_EQ(areaNames(), kShippedAreas);
    const QString leftover = ".Area Info.vantorra-unfinished-k1LLedk1LLed";
    for (const QString& folder : {Own(), Own() + "/Greyholm"}) {
        // Made by hand, as a killed write leaves it: a write of the game's would take it away at once.
        QFile file(folder + "/" + leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("half") == 4);
    }
    const AreaWriter::AreaInfo info{{"Dock", "Mill", "Yard", "Quay", "Lane"}, "", "Sal"};
    EXPECT_EQ(AreaWriter::WriteInfo(AreaWriter::OpenArea("Greyholm"), info), vt::Files::Problem::None);
    EXPECT_EQ(AreaWriter::BuildArea("Riverside", [&](const vt::Folder& area) { return AreaWriter::WriteInfo(area, info); }),
              vt::Files::Problem::None);
    ::umask(oldMask);
    QStringList areas = kShippedAreas + QStringList({"Riverside"});
    areas.sort();
    EXPECT_EQ(vt::Files::SortedEntries(Own()), areas);
    EXPECT_EQ(vt::Files::SortedEntries(Own() + "/Greyholm"), vt::Files::SortedEntries(Shipped() + "/Greyholm"));
}

// Where the file system cannot rename without replacing, a first start killed at any step of its
// copy leaves no Areas folder but the whole copy: the next start, there too, copies the areas
// anew, plays them and takes away what the killed one left.
TEST_F(PlayerAreasTest, AFirstStartKilledAtAnyStepIsMadeAgainWhereRenamingWithoutReplacingFails) {
    const QString data = TempPath("data/vantorra");
    const std::vector<RefusedCall> noReplace = {{SYS_renameat2, EINVAL}};
    const QMap<QString, QByteArray> shipped = contentsOf(Shipped());
    const auto start = [&] {
        StartGame();
        return (areaNames().join(",") + " in " + vt::Files::SortedEntries(data).join(",")).toStdString();
    };
    const std::string played = (kShippedAreas.join(",") + " in Areas").toStdString();
    KillAtEveryStep(200, "copy", [&](int call, bool& finished) {
        const std::string killed = InAProcessRefusing(noReplace, [&] {
            SyncLog log;
            log.KillAtCall(call);
            return std::string(Globals::MakePlayerAreas() ? "copied" : "not copied");
        });
        finished = killed != kRefusedCallsKilled;
        EXPECT_TRUE(!finished || killed == "copied") << killed;
        if (vt::Files::Exists(Own())) {
            EXPECT_EQ(contentsOf(Own()), shipped) << "only the whole copy has the name";
        }
        EXPECT_EQ(InAProcessRefusing(noReplace, start), played);
        EXPECT_EQ(contentsOf(Own()), shipped);
        ASSERT_TRUE(QDir(data).removeRecursively());
    });
}

// An area changed and one deleted by the player, and a shipped area he never had, as after an upgrade.
TEST_F(PlayerAreasTest, AStartNeverChangesTheAreasThePlayerHas) {
    ASSERT_TRUE(vt::Files::CopyFolderWhole(Shipped(), Own()));
    const QByteArray edited = "Quayside\nFish Market\nLighthouse Point\nChandler Street\nFerry Terminal\nportcalder.jpg\nNed Brack\n";
    ASSERT_TRUE(vt::Files::WriteAtomically(Own() + "/Port Calder/Area Info", edited));
    ASSERT_TRUE(QDir(Own() + "/Sandmere").removeRecursively());
    const QMap<QString, QByteArray> players = contentsOf(Own());

    StartGame();
    EXPECT_EQ(contentsOf(Own()), players);
    EXPECT_EQ(areaNames(), QStringList({"Greyholm", "Nova Heights", "Palm Reach", "Port Calder"}));
    EXPECT_EQ(Globals::umbrellas[3]->GetCity(0), "Quayside");
    EXPECT_EQ(Globals::umbrellas[3]->GetShark(), "Ned Brack");
    EXPECT_TRUE(vt::Files::Exists(Shipped() + "/Sandmere/Area Info"));
}

TEST_F(PlayerAreasTest, WithAFileWhereTheDataFolderWouldBeTheShippedAreasPlay) {
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("blocked"), "not a folder"));
    UseDataHome(TempPath("blocked/share"));
    ExpectTheShippedAreasPlayWithoutAnEditor(TempPath("blocked/share"), InTheWay(TempPath("blocked"), "a file"));

    // Once the way is free, the editor makes the copy and opens on it.
    ASSERT_TRUE(QFile::remove(TempPath("blocked")));
    vt::Menus::Choose("ExtrasAreaEditor");
    EXPECT_TRUE(OpenWindow<AreaEditor>());
    EXPECT_EQ(Globals::GetAreasFolder(), TempPath("blocked/share/vantorra/Areas"));
    EXPECT_EQ(contentsOf(Globals::GetAreasFolder()), contentsOf(Shipped()));
    EXPECT_EQ(areaNames(), kShippedAreas);
}

// Whatever stands where a folder of the areas belongs is named, and stays as it was.
TEST_F(PlayerAreasTest, WhatStandsWhereTheAreasBelongIsNamed) {
    const struct {
        const char* path;  // inside the data home
        bool link;
        const char* what;
    } cases[] = {
        {"vantorra", false, "a file"},
        {"vantorra", true, "a link to something that is not there"},
        {"vantorra/Areas", false, "a file"},
        {"vantorra/Areas", true, "a link to something that is not there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.link ? " (link)" : ""));
        responder_->shown.clear();
        const QString dataHome = TempPath(QString("data-%1").arg(&c - cases));
        const QString inTheWay = dataHome + "/" + c.path;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(inTheWay).path()));
        if (c.link) ASSERT_EQ(::symlink("gone", QFile::encodeName(inTheWay).constData()), 0);
        else ASSERT_TRUE(vt::Files::WriteAtomically(inTheWay, "the player's"));
        UseDataHome(dataHome);
        ExpectTheShippedAreasPlayWithoutAnEditor(dataHome, InTheWay(inTheWay, c.what));
        EXPECT_EQ(QFileInfo(inTheWay).isSymLink(), c.link);
        if (!c.link) EXPECT_EQ(vt::Files::Read(inTheWay), "the player's");
    }
}

// The disk has no room left even for a new folder.
TEST_F(PlayerAreasTest, ADiskWithNoRoomForTheAreasFolderMayBeFull) {
    FullDisk disk(TempPath("full"), 256, 16);
    if (!disk.Mounted()) GTEST_SKIP() << vt::S(disk.Why());
    // Settings of an earlier version, which start-up does not write again.
    Preferences::NewPrefs();
    UseDataHome(TempPath("full/share"));
    disk.Fill();
    ExpectTheShippedAreasPlayWithoutAnEditor(TempPath("full/share"), kFull);
    disk.Free();
    EXPECT_FALSE(vt::Files::Exists(TempPath("full/share")));
}

// The disk fails to keep the folder it made for the areas.
TEST_F(PlayerAreasTest, ADiskThatFailsToKeepTheAreasFolderReportedAnError) {
    Preferences::NewPrefs();
    SyncLog log;
    log.FailFolderSyncs(EIO);
    ExpectTheShippedAreasPlayWithoutAnEditor(TempPath("data"),
                                             "The disk it is on reported an error while writing; it may be failing.");
}

// The disk fills up part of the way through the copy.
TEST_F(PlayerAreasTest, OnAFullDiskTheShippedAreasPlayAndNoHalfCopyIsLeft) {
    FullDisk disk(TempPath("full"), 256);
    // A file-size limit instead would stop the error log as well.
    if (!disk.Mounted()) GTEST_SKIP() << vt::S(disk.Why());
    const QString ballast = TempPath("full/ballast");
    ASSERT_TRUE(vt::Files::WriteAtomically(ballast, QByteArray(200 * 1024, 'x')));
    UseDataHome(TempPath("full/share"));
    ExpectTheShippedAreasPlayWithoutAnEditor(TempPath("full/share"), kFull);
    EXPECT_TRUE(vt::Files::SortedEntries(TempPath("full/share/vantorra")).isEmpty());

    ASSERT_TRUE(QFile::remove(ballast));
    vt::Menus::Choose("ExtrasAreaEditor");
    EXPECT_TRUE(OpenWindow<AreaEditor>());
    EXPECT_EQ(contentsOf(TempPath("full/share/vantorra/Areas")), contentsOf(Shipped()));
}

// The disk answers the copy's writes with an I/O error: the player is told that it is the disk's own.
TEST_F(PlayerAreasTest, ADiskThatFailsTheFirstStartCopyIsToldAsFailing) {
    // Settings of an earlier version, which start-up does not write again.
    Preferences::NewPrefs();
    {
        SyncLog log;
        log.FailFileSyncs(EIO);
        ExpectTheShippedAreasPlayWithoutAnEditor(
            TempPath("data"), "The disk it is on reported an error while writing; it may be failing.");
    }
    EXPECT_TRUE(vt::Files::SortedEntries(TempPath("data/vantorra")).isEmpty()) << "no half copy is left";

    vt::Menus::Choose("ExtrasAreaEditor");
    EXPECT_TRUE(OpenWindow<AreaEditor>());
    EXPECT_EQ(contentsOf(Own()), contentsOf(Shipped()));
}

// Start-up found the disk full and read the shipped areas; the copy is made when the editor first
// opens, after an upgrade changed what ships (an area more, a loan shark renamed). From then on
// every area the game knows is the one in the player's own folder.
TEST_F(PlayerAreasTest, AfterALateCopyEveryAreaIsReadFromThePlayersOwnFolder) {
    FullDisk disk(TempPath("full"), 256);
    if (!disk.Mounted()) GTEST_SKIP() << vt::S(disk.Why());
    UseBundleCopy();
    const QString ballast = TempPath("full/ballast");
    ASSERT_TRUE(vt::Files::WriteAtomically(ballast, QByteArray(200 * 1024, 'x')));
    UseDataHome(TempPath("full/share"));
    ExpectTheShippedAreasPlayWithoutAnEditor(TempPath("full/share"), kFull);

    ASSERT_TRUE(vt::Files::CopyFolderWhole(Shipped() + "/Sandmere", Shipped() + "/Harbour Ridge"));
    ASSERT_TRUE(vt::Files::WriteAtomically(Shipped() + "/Harbour Ridge/Area Info",
                                           "Dockside\nNet Lofts\nSalt Yard\nBeacon Hill\nOld Quay\nsandmere.jpg\nMara Quill\n"));
    ASSERT_TRUE(vt::Files::WriteAtomically(Shipped() + "/Port Calder/Area Info",
                                           "Quayside\nFish Market\nLighthouse Point\nChandler Street\nFerry Terminal\nportcalder.jpg\nNed Brack\n"));
    ASSERT_TRUE(QFile::remove(ballast));
    vt::Menus::Choose("ExtrasAreaEditor");
    AreaEditor* editor = OpenWindow<AreaEditor>();
    ASSERT_TRUE(editor);

    EXPECT_EQ(Globals::GetAreasFolder(), TempPath("full/share/vantorra/Areas"));
    EXPECT_EQ(areaNames(), QStringList({"Greyholm", "Harbour Ridge", "Nova Heights", "Palm Reach", "Port Calder", "Sandmere"}));
    EXPECT_EQ(editor->areaList->ListCount(), 6);
    for (const auto& area : Globals::umbrellas) {
        SCOPED_TRACE(area->GetName());
        const QString folder = Globals::GetAreasFolder() + "/" + vt::Q(area->GetName());
        const QList<QByteArray> info = vt::Files::Read(folder + "/Area Info").value_or("").split('\n');
        ASSERT_GE(info.size(), 7) << vt::S(folder);
        for (int place = 0; place < 5; ++place) EXPECT_EQ(area->GetCity(place), info[place].toStdString());
        EXPECT_EQ(area->GetShark(), info[6].toStdString());
        EXPECT_TRUE(area->GetPicture());
    }
    EXPECT_EQ(Globals::umbrellas[4]->GetShark(), "Ned Brack");
}

}  // namespace
