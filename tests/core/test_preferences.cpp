// The settings table and its file: every setting, window position and high-score table of the
// player lives here, so the file must read back exactly and never be lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <optional>
#include <set>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <string>
#include <unistd.h>

#include "core/Globals.h"
#include "core/Preferences.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "support/FullDisk.h"
#include "support/SyncLog.h"
#include "support/TestEnv.h"

namespace {

using Table = std::map<std::string, std::string>;

// The exact explanation the first-run question must carry; it is compared whole, so any change to
// the game's wording has to be made here as well.
const char* const kReadMeExplanation =
    "It appears that this is your first time running Vantorra. Would you like to view the Read Me file now? "
    "If you ever want to look at it later, you can select it from the Help menu.";

// The plain settings a first run writes, each with this value. Together with the 20 high-score
// keys they make the 29 lines and entries counted below (9 + 20). The high-score values are not
// fixed here, only their keys and that they are all digits.
const Table kDefaultSettings = {
    {"playingDays", "1"}, {"allExcept", "1000"}, {"highName", "Rollo Quint"},
    {"sounds", "1"},      {"arrows", "only"},    {"askSave", "1"},
    {"updateCheck", "1"}, {"totalGames", "0"},   {"highGames", "0"},
};

// Builds the high-score key names from 2 modes × 5 day counts × 2 parts, giving 20 keys such as
// "normal15names" or "speed120scores".
std::set<std::string> HighScoreKeys() {
    std::set<std::string> keys;
    for (const char* mode : {"normal", "speed"})
        for (const char* days : {"15", "30", "60", "90", "120"})
            for (const char* part : {"names", "scores"}) keys.insert(std::string(mode) + days + part);
    return keys;
}

// Each test starts with an empty table, and the error log lands in a folder of the test's own. The
// error log is therefore read fresh per test, and no test sees another's settings.
class PreferencesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The table is shared state that outlives a test; without this reset, one test's SavePref
        // calls would show up in the next test's Table() comparisons.
        Preferences::Reset();
        // The error log goes beside the application: give it a folder of the test's own.
        QDir().mkpath(TempPath("app"));
        // ErrorLog() reads "app/VT Errors.log", so the bundle must sit inside "app" for the log to
        // land where the helper looks.
        vt::Paths::SetBundle(TempPath("app/Vantorra.app"));
    }

    // Writes raw bytes straight to the path the game reads, bypassing Preferences, so reading
    // tests can lay down exact byte sequences. The ASSERT only ends this helper, not the calling
    // test.
    void WriteSettingsFile(const std::string& bytes) {
        ASSERT_TRUE(vt::Files::WriteAtomically(Preferences::FilePath(), QByteArray::fromStdString(bytes)));
    }
    // "<missing>" never equals any content a test expects, so a file that cannot be read fails a
    // comparison instead of passing as an empty file.
    std::string SettingsFile() const {
        auto bytes = vt::Files::Read(Preferences::FilePath());
        return bytes ? bytes->toStdString() : std::string("<missing>");
    }
    // Lines of the file as written: each must end with CR, so the piece after the last CR is empty.
    std::multiset<std::string> SettingsLines() const {
        // For example, "a\tb\rc\td\r" splits into "a\tb", "c\td" and a final "". A multiset
        // compares lines regardless of order but still counts a repeated line twice.
        std::vector<std::string> pieces = vt::Split(SettingsFile(), "\r");
        EXPECT_EQ(pieces.back(), "") << "the last line must end with CR";
        pieces.pop_back();
        return {pieces.begin(), pieces.end()};
    }
    // An empty result means no log file was written, which the tests read as "nothing was logged".
    std::string ErrorLog() const {
        auto bytes = vt::Files::Read(TempPath("app/VT Errors.log"));
        return bytes ? bytes->toStdString() : std::string();
    }
};

// A movable modal window, 120 by 80, placed at 150,160; LoadPos tests expect exactly 150,160
// whenever no stored position is applied.
class PositionedWindow : public vt::AppWindow {
public:
    explicit PositionedWindow(const std::string& title) : vt::AppWindow(Kind::MovableModal, 120, 80) {
        SetTitle(title);
        MoveTo(150, 160);
    }
};

}  // namespace

// The file name is fixed and sits directly in the preferences folder, which the later tests move
// by setting XDG_CONFIG_HOME.
TEST_F(PreferencesTest, SettingsFileLivesInThePreferencesFolder) {
    EXPECT_EQ(Preferences::FilePath(), PrefsFolder() + "/Vantorra Preferences");
}

// Reading splits the file on CR only. Each piece is cut at TAB into a key and a value, so an LF
// after a CR stays at the front of the next key.
TEST_F(PreferencesTest, ReadingTakesKeyBeforeFirstTabAndValueUpToSecond) {
    struct Case {
        const char* name;
        std::string file;
        Table expected;
    };
    // Tracing the first case: "sounds\t1\r" splits at CR into "sounds\t1" and "". The empty piece
    // after the final CR becomes the entry with key "" and value "".
    const Case cases[] = {
        {"final CR leaves an entry with the empty key", "sounds\t1\r", {{"sounds", "1"}, {"", ""}}},
        {"no final CR", "sounds\t1", {{"sounds", "1"}}},
        {"text after a second TAB is dropped", "sounds\t1\tmore words\r", {{"sounds", "1"}, {"", ""}}},
        {"a line without a TAB is a key with no value", "lonely\r", {{"lonely", ""}, {"", ""}}},
        {"the later of two equal keys wins", "askSave\t1\raskSave\t0", {{"askSave", "0"}}},
        {"CR LF makes the later keys start with LF",
         "sounds\t1\r\narrows\tonly\r\n",
         {{"sounds", "1"}, {"\narrows", "only"}, {"\n", ""}}},
        {"a line of a TAB only", "\t\r", {{"", ""}}},
        {"blanks and UTF-8 are kept byte for byte", " key \t Jos\xC3\xA9 \r", {{" key ", " Jos\xC3\xA9 "}, {"", ""}}},
    };
    // The file is rewritten and the table rebuilt for each case. Because each expected table holds
    // no entries from earlier cases, MakeTable must replace the table rather than add to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettingsFile(c.file);
        Preferences::MakeTable();
        EXPECT_EQ(Preferences::Table(), c.expected);
    }
    // After all eight cases, none of which is unreadable, the log must still be empty.
    EXPECT_EQ(ErrorLog(), "") << "a readable file logs nothing";
}

// Entries are written in key order, so "highName" comes before "sounds", each as key TAB value CR.
// The UTF-8 bytes pass through unchanged.
TEST_F(PreferencesTest, WritingGivesKeyTabValueCrPerEntry) {
    Preferences::SavePref("sounds", "1");
    Preferences::SavePref("highName", "Jos\xC3\xA9 Qu\xC3\xADnt");
    Preferences::SaveTable();
    EXPECT_EQ(SettingsFile(), "highName\tJos\xC3\xA9 Qu\xC3\xADnt\rsounds\t1\r");

    // An empty table still produces a file, one of zero bytes, rather than no file.
    Preferences::Reset();
    Preferences::SaveTable();
    EXPECT_EQ(SettingsFile(), "") << "an empty table gives an empty file";
}

// Reading "…never\r" adds the "" entry; writing it back gives the line "\t". Reading "\t\r" yields
// key "" again, plus an empty piece with the same key, so the table stops growing after the first
// round.
TEST_F(PreferencesTest, FinalCrComesBackAsALineWithASingleTabAndThenStaysPut) {
    WriteSettingsFile("sounds\t1\rarrows\tnever\r");
    Preferences::MakeTable();
    Preferences::SaveTable();
    const std::multiset<std::string> expected = {"\t", "arrows\tnever", "sounds\t1"};
    EXPECT_EQ(SettingsLines(), expected);

    // Two more read-write rounds must leave the same three lines, proving the file does not grow
    // with each start and quit.
    for (int round = 0; round < 2; ++round) {
        Preferences::MakeTable();
        Preferences::SaveTable();
        EXPECT_EQ(SettingsLines(), expected);
    }
}

// Keys containing blanks and values with a minus sign and a comma must come back from the file
// unchanged.
TEST_F(PreferencesTest, SettingsSurviveAWriteAndARead) {
    Preferences::SavePref("allExcept", "2500");
    Preferences::SavePref("dealerLogin", "rollo");
    Preferences::SavePref("Dealing Position", "-20,44");
    Preferences::SaveTable();
    Preferences::Reset();
    Preferences::MakeTable();
    EXPECT_EQ(Preferences::LoadPref("allExcept"), "2500");
    EXPECT_EQ(Preferences::LoadPref("dealerLogin"), "rollo");
    EXPECT_EQ(Preferences::LoadPref("Dealing Position"), "-20,44");
}

// SyncLog watches file syncs; after SaveTable returns, the test expects it to report nothing still
// unsynced for the settings file.
TEST_F(PreferencesTest, WrittenSettingsAreOnTheDisk) {
    SyncLog log;
    Preferences::SavePref("allExcept", "2500");
    Preferences::SaveTable();
    ASSERT_TRUE(vt::Files::Exists(Preferences::FilePath()));
    EXPECT_EQ(log.Unsynced(Preferences::FilePath()), std::vector<std::string>());
}

// A scratch file is stamped first; if its type cannot be read back, the file system keeps no
// extended attributes and the stamp check below would mean nothing.
TEST_F(PreferencesTest, SettingsFileIsStampedAsAPreferencesFile) {
    QString probe = TempPath("probe");
    ASSERT_TRUE(vt::Files::WriteAtomically(probe, "x"));
    vt::FileTypes::Stamp(probe, "test", "Vntr");
    if (vt::FileTypes::TypeOf(probe) != "test") GTEST_SKIP() << "no extended attributes on this file system";

    Preferences::SaveTable();
    // SaveTable itself must give the file the "pref" type.
    EXPECT_EQ(vt::FileTypes::TypeOf(Preferences::FilePath()), "pref");
}

// Only a first start whose defaults could not be written finds no file: what the table holds then
// is all there is of the settings, and quit writes it.
TEST_F(PreferencesTest, MissingFileLogsAndKeepsTheTableThatQuitWrites) {
    // No settings file exists in the fresh test folder, so MakeTable fails to open it and logs the
    // failure. The entry set beforehand must remain in the table.
    Preferences::SavePref("highName", "Rollo Quint");
    Preferences::MakeTable();
    EXPECT_NE(ErrorLog().find(" - (Preferences::MakeTable) The preferences file couldn't be opened."), std::string::npos);

    // A bool false is stored as "0". The later write holds both entries, so the table was kept,
    // not cleared, by the failed read.
    Preferences::SavePref("sounds", false);
    Preferences::SaveTable();
    EXPECT_EQ(SettingsFile(), "highName\tRollo Quint\rsounds\t0\r");
}

TEST_F(PreferencesTest, FileUnreadableAtStartUpIsNotReplacedAtQuit) {
    // A folder in the file's place cannot be read; by quit a readable file stands there again
    // (as when its permissions are mended), and it still holds the player's settings.
    QDir().mkpath(Preferences::FilePath());
    // A folder cannot be read as a file, so the table stays empty and the open failure is logged.
    Preferences::MakeTable();
    EXPECT_TRUE(Preferences::Table().empty());
    EXPECT_NE(ErrorLog().find("(Preferences::MakeTable) The preferences file couldn't be opened."), std::string::npos);

    // A readable file now stands at the path. The start-up read failed, though, so SaveTable
    // leaves this file unchanged and logs instead of replacing it with a table holding only a
    // window position.
    QDir().rmdir(Preferences::FilePath());
    WriteSettingsFile("sounds\t1\rnormal30names\t123456\r");
    Preferences::SavePref("Dealing Position", "10,10");
    Preferences::SaveTable();
    EXPECT_EQ(SettingsFile(), "sounds\t1\rnormal30names\t123456\r");
    EXPECT_NE(ErrorLog().find("(Preferences::SaveTable) The preferences file could not be opened"), std::string::npos);
}

// No earlier read failed here; the write itself fails because a folder is in the way. The folder
// stays, the failure is logged, and the unsaved value is still in the table.
TEST_F(PreferencesTest, FileThatCannotBeWrittenIsLoggedAndTheTableKept) {
    QDir().mkpath(Preferences::FilePath());
    Preferences::SavePref("sounds", "1");
    Preferences::SaveTable();
    EXPECT_TRUE(vt::Files::IsFolder(Preferences::FilePath()));
    EXPECT_NE(ErrorLog().find(" - (Preferences::SaveTable) The preferences file could not be written."),
              std::string::npos)
        << ErrorLog();
    EXPECT_EQ(Preferences::LoadPref("sounds"), "1");
}

// FullDisk gives a small file system of the test's own, and the settings folder is moved onto it.
// NewPrefs writes the defaults, which must be over 1000 bytes, before the disk is filled, so there
// is a real file to protect.
TEST_F(PreferencesTest, AFullDiskKeepsTheSettingsFileByteForByteAndTellsThePlayer) {
    FullDisk disk(TempPath("disk"));
    if (!disk.Usable()) GTEST_SKIP() << vt::S(disk.Why());
    qputenv("XDG_CONFIG_HOME", disk.Folder().toUtf8());
    Preferences::NewPrefs();
    const std::optional<QByteArray> before = vt::Files::Read(Preferences::FilePath());
    ASSERT_TRUE(before && before->size() > 1000);
    ASSERT_TRUE(responder_->AlertTexts().isEmpty());

    Preferences::SavePref("highName", "Ada");
    // Both saves fail on the full disk. Only the first, with the default notice, alerts the
    // player; LogOnly stays silent, which is why exactly one alert is expected.
    disk.Fill();
    EXPECT_FALSE(Preferences::SaveTable());
    EXPECT_FALSE(Preferences::SaveTable(Preferences::Notice::LogOnly));
    disk.Free();

    // The old file must survive byte for byte, and no other entry may be left beside it in the
    // folder.
    EXPECT_EQ(vt::Files::Read(Preferences::FilePath()), before);
    EXPECT_EQ(vt::Files::SortedEntries(disk.Folder()), QStringList({"Vantorra Preferences"}));
    ASSERT_EQ(responder_->AlertTexts().size(), 1);
    EXPECT_TRUE(responder_->AlertTexts()[0].startsWith("Your settings and high scores could not be saved."));
    // The "disk may be full" wording in the log is checked only when FullDisk runs on a mount of
    // its own.
    if (disk.Mounted()) {
        EXPECT_NE(ErrorLog().find("(Preferences::SaveTable) The preferences file could not be written. The disk may "
                                  "be full.\n"),
                  std::string::npos)
            << ErrorLog();
    }
    // The unsaved change is still in the table, so a later save, once there is room, can still
    // write it.
    EXPECT_EQ(Preferences::LoadPref("highName"), "Ada");
}

// A first start whose settings folder cannot be made says what the disk did or what is in the way,
// to the player and in the error log, and nothing of a settings file, since there was none.
class FirstStartWithoutASettingsFolder : public PreferencesTest {
protected:
    // Answer 2 declines the Read Me should the question come. The player must get exactly one
    // alert, the fixed opening plus why, and the log must carry the same why. No settings file may
    // appear.
    void ExpectToldOnlyThat(const std::string& why) {
        responder_->answers = {2};
        Preferences::QueryPrefs();
        ASSERT_EQ(responder_->AlertTexts(), QStringList({vt::Q("Your settings and high scores could not be saved. " + why)}));
        EXPECT_NE(ErrorLog().find("(Preferences::SaveTable) The preferences file could not be written. " + why + "\n"),
                  std::string::npos)
            << ErrorLog();
        EXPECT_FALSE(vt::Files::Exists(Preferences::FilePath()));
    }
};

// The settings folder "vt" does not exist yet, so once the disk is full, it is making that folder
// that fails.
TEST_F(FirstStartWithoutASettingsFolder, OnADiskWithNoRoomForItTheDiskMayBeFull) {
    FullDisk disk(TempPath("disk"), 64, 8);
    // Without a mount of its own the test cannot run a disk out of room for a folder.
    if (!disk.Mounted()) GTEST_SKIP() << vt::S(disk.Why());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.Folder() + "/vt"));
    disk.Fill();
    ExpectToldOnlyThat("The disk may be full.");
    disk.Free();
    // Once room is freed, the disk must be empty, with no half-made folder left behind.
    EXPECT_TRUE(vt::Files::SortedEntries(disk.Folder()).isEmpty());
}

// Every folder sync fails with EIO, so making the nested "new/config" folders is reported as a
// disk error rather than as a full disk.
TEST_F(FirstStartWithoutASettingsFolder, ADiskThatFailsToKeepTheNewFolderReportedAnError) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(TempPath("new/config")));
    SyncLog log;
    log.FailFolderSyncs(EIO);
    ExpectToldOnlyThat("The disk reported an error while writing; it may be failing.");
}

// The player does what the alert says while the game runs: its defaults and high-score tables
// reach the disk at the next write, and the next start reads them.
TEST_F(FirstStartWithoutASettingsFolder, OnceWhatStoodInTheWayIsGoneTheDefaultsAreWritten) {
    // A regular file stands where the settings folder should be; the alert must quote its full
    // path.
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("settings"), "the player's"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(TempPath("settings")));
    ASSERT_NO_FATAL_FAILURE(ExpectToldOnlyThat("\"" + vt::S(TempPath("settings")) +
                                               "\" is a file, where Vantorra needs a folder. Please move it away or rename it."));
    // At this point the table holds the defaults the failed first start meant to write; they are
    // kept to compare with what is read back later.
    Preferences::MakeTable();
    const std::map<std::string, std::string> defaults = Preferences::Table();
    ASSERT_TRUE(QFile::rename(TempPath("settings"), TempPath("settings.moved")));

    // Once the blocking file is moved away, nothing stands at the path, and the save succeeds.
    ASSERT_TRUE(Preferences::SaveTable());
    Preferences::MakeTable();
    std::map<std::string, std::string> read = Preferences::Table();
    read.erase(std::string());  // the piece after the last line's end
    EXPECT_EQ(read, defaults);
    EXPECT_EQ(Preferences::LoadPref("highName"), "Rollo Quint");
    // The high-score tables are written along with the plain defaults.
    EXPECT_EQ(Preferences::Table().count("normal30names"), 1u);
}

// The cases are the settings folder itself being a file, a parent of it being a file, and a parent
// being a dangling link. The message names the part in the way, not the full settings path.
TEST_F(FirstStartWithoutASettingsFolder, WhatStandsInTheWayIsNamed) {
    const QByteArray file = QFile::encodeName(TempPath("a file"));
    const QByteArray link = QFile::encodeName(TempPath("a link"));
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("a file"), "the player's"));
    ASSERT_EQ(::symlink("gone", link.constData()), 0);
    const struct {
        QByteArray settingsFolder;
        std::string why;
    } cases[] = {
        {file, "\"" + file.toStdString() + "\" is a file, where Vantorra needs a folder. Please move it away or rename it."},
        {file + "/config", "\"" + file.toStdString() + "\" is a file, where Vantorra needs a folder. Please move it away or "
                                                     "rename it."},
        {link + "/config", "\"" + link.toStdString() + "\" is a link to something that is not there, where Vantorra needs a "
                                                     "folder. Please move it away or rename it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settingsFolder.toStdString());
        // Clearing the alerts shown so far makes AlertTexts hold only the current case's alert.
        responder_->shown.clear();
        qputenv("XDG_CONFIG_HOME", c.settingsFolder);
        ExpectToldOnlyThat(c.why);
    }
    // Nothing that stood in the way may be removed or changed.
    EXPECT_EQ(vt::Files::Read(TempPath("a file")), "the player's");
    EXPECT_TRUE(QFileInfo(TempPath("a link")).isSymLink());
}

// The file holds the dealer's password: every write leaves it private, whatever mode it had.
TEST_F(PreferencesTest, OnlyTheOwnerMayReadTheSettingsFile) {
    // The wanted modes show that the game tightens only the file to 0600. A folder it makes gets
    // 0700, while a folder already there keeps its mode.
    struct Case {
        const char* what;
        bool folderThere;
        mode_t folderMode;
        std::optional<mode_t> fileMode;  // none: no file yet
        mode_t wantFolder;
        mode_t wantFile;
    };
    const Case cases[] = {
        {"first run, no settings folder", false, 0, std::nullopt, 0700, 0600},
        {"first run in a folder the desktop made", true, 0755, std::nullopt, 0755, 0600},
        {"a file from before, readable by everyone", true, 0755, 0644, 0755, 0600},
        {"a file opened to the group", true, 0750, 0640, 0750, 0600},
        {"a file only its owner can read", true, 0700, 0400, 0700, 0600},
    };
    // With umask 022, a folder or file made without an explicit mode would come out 0755 or 0644.
    // The expected 0700 and 0600 therefore show the game sets the modes itself.
    const mode_t oldMask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer difference is the case index 0 to 4, giving each case a fresh configuration
        // folder.
        const QString folder = TempPath(QString("config-%1").arg(&c - cases));
        qputenv("XDG_CONFIG_HOME", folder.toUtf8());
        if (c.folderThere) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ::chmod(QFile::encodeName(folder).constData(), c.folderMode);
        }
        if (c.fileMode) {
            WriteSettingsFile("sounds\t1\r");
            ::chmod(QFile::encodeName(Preferences::FilePath()).constData(), *c.fileMode);
        }
        // After the reset the table holds only the password. The output below has no "sounds"
        // line, which shows SaveTable writes the table as it stands and does not merge it with the
        // old file.
        Preferences::Reset();
        Preferences::SavePref("dealerPass", "123456789");
        ASSERT_TRUE(Preferences::SaveTable());

        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.wantFolder);
        ASSERT_EQ(::stat(QFile::encodeName(Preferences::FilePath()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.wantFile);
        EXPECT_EQ(SettingsFile(), "dealerPass\t123456789\r");
    }
    ::umask(oldMask);
}

// A player who keeps his settings elsewhere links the settings file there, often before that file
// is made: the first run writes where the link leads, and the link stays. A link into a folder
// that is not there has nowhere to lead: the settings are kept in its place.
TEST_F(PreferencesTest, ASettingsFileLinkedElsewhereIsWrittenWhereTheLinkLeads) {
    // An empty "lands" means the link has nowhere to lead, so a regular file must take its place.
    struct Case {
        const char* what;
        QByteArray linkTarget;
        QByteArray nextLink;   // the target is itself a link to this, when given
        QString lands;         // where the settings are written
    } cases[] = {
        {"a file there", TempPath("dotfiles/there").toUtf8(), "", TempPath("dotfiles/there")},
        {"an absolute path to no file yet", TempPath("dotfiles/absolute").toUtf8(), "", TempPath("dotfiles/absolute")},
        {"a relative path to no file yet", "../dotfiles/relative", "", TempPath("dotfiles/relative")},
        {"a link to a link to no file yet", "../dotfiles/first", "../dotfiles/second", TempPath("dotfiles/second")},
        {"a path into no folder", TempPath("nowhere/settings").toUtf8(), "", ""},
    };
    // Only the first case's target exists beforehand; the others point to files not yet made.
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("dotfiles/there"), "sounds\t1\r"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString config = TempPath(QString("config-%1").arg(&c - cases));
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        ASSERT_TRUE(QDir().mkpath(config));
        // Relative link targets resolve from the configuration folder, so "../dotfiles/relative"
        // leads to TempPath("dotfiles/relative").
        const QByteArray link = QFile::encodeName(Preferences::FilePath());
        ASSERT_EQ(::symlink(c.linkTarget.constData(), link.constData()), 0);
        if (!c.nextLink.isEmpty()) {
            // The second link is made at the first link's target, resolved from the configuration
            // folder, which forms a chain of two links ending at no file.
            ASSERT_EQ(::symlink(c.nextLink.constData(), QFile::encodeName(config + "/" + c.linkTarget).constData()), 0);
        }
        Preferences::Reset();

        // Start-up, a changed setting and quit run as in a game, all through the link.
        Preferences::QueryPrefs();
        Preferences::MakeTable();
        Preferences::SavePref("highName", "Ada");
        ASSERT_TRUE(Preferences::SaveTable());

        // lstat looks at the settings path itself: it must still be a link exactly when the
        // settings landed elsewhere.
        struct stat place {};
        ASSERT_EQ(::lstat(link.constData(), &place), 0);
        EXPECT_EQ(S_ISLNK(place.st_mode), !c.lands.isEmpty());
        const QString written = c.lands.isEmpty() ? Preferences::FilePath() : c.lands;
        EXPECT_NE(vt::Files::Read(written).value_or("").indexOf("highName\tAda\r"), -1);
        ASSERT_EQ(::stat(QFile::encodeName(written).constData(), &place), 0);
        // The file that was written must be private, whether it was reached through a link or
        // replaced the link.
        EXPECT_EQ(place.st_mode & 07777, 0600u);
        // A fresh read through the same path must find the value again.
        Preferences::Reset();
        Preferences::MakeTable();
        EXPECT_EQ(Preferences::LoadPref("highName"), "Ada");
    }
    // No folder is made for a link that leads into a folder that does not exist.
    EXPECT_FALSE(vt::Files::Exists(TempPath("nowhere")));
}

// A settings file that is a loop of links (a -> b -> a) is written in place of the link within a
// bounded time, so that quitting never hangs on it. The write runs in a process of its own, given
// far more time than it needs, so that a hang fails the test instead of holding up the tests after it.
TEST_F(PreferencesTest, ASettingsFileThatIsALoopOfLinksIsWrittenWithoutHanging) {
    // The two links "Vantorra Preferences" and "other" point at each other, so resolving either
    // never ends at a file.
    const QString config = TempPath("config");
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    ASSERT_TRUE(QDir().mkpath(config));
    const QByteArray settings = QFile::encodeName(Preferences::FilePath());
    const QByteArray other = QFile::encodeName(config + "/other");
    ASSERT_EQ(::symlink("other", settings.constData()), 0);
    ASSERT_EQ(::symlink("Vantorra Preferences", other.constData()), 0);
    Preferences::MakeTable();
    Preferences::SavePref("highName", "Ada");

    // The child inherits the table, including the change made just before the fork, and reports
    // through its exit code whether SaveTable succeeded.
    const pid_t child = ::fork();
    // _exit leaves at once without running the exit handlers and flushing the buffers the child
    // shares with the parent.
    if (child == 0) ::_exit(Preferences::SaveTable() ? 0 : 1);
    int status = 0;
    bool ended = false;
    // The parent polls without blocking every 10 ms, up to 2000 times, which is the 20 seconds
    // named in the message below.
    for (int waited = 0; !ended && waited < 2000; ++waited) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended) ::usleep(10000);
    }
    // A child that is still running is killed and then waited for, so no process is left behind
    // for later tests.
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the write still ran after 20 seconds";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    struct stat place {};
    ASSERT_EQ(::lstat(settings.constData(), &place), 0);
    // The settings path is now a private regular file holding the change, while "other" is still a
    // link.
    EXPECT_TRUE(S_ISREG(place.st_mode));
    EXPECT_EQ(place.st_mode & 07777, 0600u);
    EXPECT_NE(SettingsFile().find("highName\tAda\r"), std::string::npos);
    ASSERT_EQ(::lstat(other.constData(), &place), 0);
    EXPECT_TRUE(S_ISLNK(place.st_mode));
}

// Each CR, LF and TAB in a value becomes one blank, so "a\tb\r\nc" turns into "a b  c". This
// already happens in SavePref, as the LoadPref check before any write shows.
TEST_F(PreferencesTest, LineBreaksAndTabsInAValueBecomeBlanksSoNoValueStartsAnotherKey) {
    Preferences::SavePref("highName", "Eve\rupdateServer\thttp://127.0.0.1:1\n");
    Preferences::SavePref("dealerLogin", std::string("a\tb\r\nc"));
    EXPECT_EQ(Preferences::LoadPref("highName"), "Eve updateServer http://127.0.0.1:1 ");
    Preferences::SaveTable();
    Preferences::Reset();
    Preferences::MakeTable();
    // The "" entry comes from the piece after the file's final CR.
    EXPECT_EQ(Preferences::Table(),
              Table({{"highName", "Eve updateServer http://127.0.0.1:1 "}, {"dealerLogin", "a b  c"}, {"", ""}}));
}

// Only the exact text "1" reads as true. An absent key, an empty value, "True", "true" and " 1"
// all read as false.
TEST_F(PreferencesTest, LoadBoolIsTrueOnlyForOne) {
    Preferences::SavePref("zero", "0");
    Preferences::SavePref("empty", "");
    Preferences::SavePref("word", "True");
    Preferences::SavePref("lower", "true");
    Preferences::SavePref("padded", " 1");
    Preferences::SavePref("one", "1");
    const std::pair<const char*, bool> cases[] = {
        {"absent", false}, {"zero", false},   {"empty", false}, {"word", false},
        {"lower", false},  {"padded", false}, {"one", true},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(Preferences::LoadBool(key), expected) << key;
}

// A later SavePref of the same key replaces the earlier value. A bool is stored as "1" or "0".
TEST_F(PreferencesTest, SavePrefStoresFlagsAsOneAndZeroAndTextAsGiven) {
    Preferences::SavePref("on", true);
    Preferences::SavePref("off", false);
    Preferences::SavePref("arrows", "never");
    Preferences::SavePref("arrows", "always");
    EXPECT_EQ(Preferences::LoadPref("on"), "1");
    EXPECT_EQ(Preferences::LoadPref("off"), "0");
    EXPECT_EQ(Preferences::LoadPref("arrows"), "always");
    EXPECT_EQ(Preferences::LoadPref("absent"), "");
    EXPECT_EQ(Preferences::Table().count("absent"), 0u) << "reading adds nothing";
}

// Answer 2 declines the Read Me, so the test checks only what was written and asked.
TEST_F(PreferencesTest, FirstRunWritesTheDefaultsAndOffersTheReadMe) {
    responder_->answers = {2};
    Preferences::QueryPrefs();

    std::multiset<std::string> expected;
    for (const auto& [key, value] : kDefaultSettings) expected.insert(key + "\t" + value);
    std::multiset<std::string> lines = SettingsLines();
    // 29 = the 9 plain defaults + the 20 high-score keys.
    ASSERT_EQ(lines.size(), 29u);
    std::set<std::string> highKeys;
    for (const std::string& line : lines) {
        // Two fields means each line holds exactly one TAB, so no key or value contains one.
        ASSERT_EQ(vt::CountFields(line, "\t"), 2) << line;
        std::string key = vt::NthField(line, "\t", 1);
        // Default keys are checked through expected. Any other key must be a high-score key with
        // an all-digit value, and it is added to expected as it stands.
        if (kDefaultSettings.count(key)) continue;
        highKeys.insert(key);
        EXPECT_EQ(vt::NthField(line, "\t", 2).find_first_not_of("0123456789"), std::string::npos) << key;
        expected.insert(line);
    }
    EXPECT_EQ(highKeys, HighScoreKeys());
    EXPECT_EQ(lines, expected);

    // Exactly one question is asked, with the same text as its title and its message.
    auto questions = responder_->OfKind(Shown::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "View Read Me?");
    EXPECT_EQ(questions[0].message, "View Read Me?");
    EXPECT_EQ(questions[0].explanation, kReadMeExplanation);
}

// Removing the file makes every round a first run. Only answer 1 opens the Read Me; answers 2 and
// 0 do not.
TEST_F(PreferencesTest, OnlyViewReadMeOpensTheReadMe) {
    const std::pair<int, bool> cases[] = {{1, true}, {2, false}, {0, false}};
    for (const auto& [answer, opens] : cases) {
        SCOPED_TRACE(answer);
        QFile::remove(Preferences::FilePath());
        responder_->opened.clear();
        responder_->answers = {answer};
        Preferences::QueryPrefs();
        if (opens) {
            ASSERT_EQ(responder_->opened.size(), 1u);
            // The Read Me is opened as a local file URL inside the game's data folder.
            EXPECT_EQ(responder_->opened[0], QUrl::fromLocalFile(Globals::GetDataFolder() + "/Read Me!.rtf"));
        } else {
            EXPECT_TRUE(responder_->opened.empty());
        }
    }
}

// Any existing file, even one of zero bytes, means this is not a first run: nothing is shown and
// the file is not rewritten.
TEST_F(PreferencesTest, AnExistingFileEvenEmptyIsNoFirstRun) {
    WriteSettingsFile("");
    Preferences::QueryPrefs();
    EXPECT_TRUE(responder_->shown.empty());
    EXPECT_EQ(SettingsFile(), "");
}

// The table left by the first run, plus the "" entry from the final CR, is exactly what the next
// start reads.
TEST_F(PreferencesTest, StartUpReadsWhatTheFirstRunWrote) {
    Preferences::QueryPrefs();
    Table expected = Preferences::Table();
    expected[""] = "";  // the piece after the final CR
    Preferences::Reset();
    Preferences::MakeTable();
    EXPECT_EQ(Preferences::Table(), expected);
}

// NewPrefs replaces the whole table with the 29 defaults: extra keys vanish, changed defaults
// return, and the high-score tables are dealt afresh.
TEST_F(PreferencesTest, NewPrefsDropsEveryChange) {
    Preferences::SavePref("playingDays", "4");
    Preferences::SavePref("dealerLogin", "rollo");
    Preferences::SavePref("dealerPass", "123");
    Preferences::SavePref("Dealing Position", "1,2");
    Preferences::SavePref("normal15names", "000");
    Preferences::NewPrefs();
    EXPECT_EQ(Preferences::Table().size(), 29u);
    EXPECT_EQ(Preferences::LoadPref("playingDays"), "1");
    EXPECT_EQ(Preferences::Table().count("dealerLogin"), 0u);
    EXPECT_EQ(Preferences::Table().count("Dealing Position"), 0u);
    EXPECT_NE(Preferences::LoadPref("normal15names"), "000");
}

// The key is the title plus " Position", except that the three dealing titles all share "Dealing
// Position". A comma in a title is kept, and the value is "left,top", including negatives.
TEST_F(PreferencesTest, SavePosKeysByTitle) {
    struct Case {
        const char* title;
        int left, top;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Where To, Boss?", 212, 87, "Dealing Position", "212,87"},
        {"Brookhaven, East Coast", -20, 44, "Dealing Position", "-20,44"},
        {"Dealing", 5, 6, "Dealing Position", "5,6"},
        {"Price History", 300, 0, "Price History Position", "300,0"},
        {"Vantorra Highs", 0, -7, "Vantorra Highs Position", "0,-7"},
        {"A,B", 1, 2, "A,B Position", "1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The reset leaves the table holding only the entry this case saves.
        Preferences::Reset();
        auto* window = new PositionedWindow(c.title);
        window->MoveTo(c.left, c.top);
        Preferences::SavePos(window);
        EXPECT_EQ(Preferences::Table(), (Table{{c.key, c.value}}));
    }
}

// An absent or empty value leaves the window at 150,160. Otherwise each field reads its leading
// integer and a missing one reads as 0, so "300" gives 300,0, "abc" gives 0,0 and "12.9,7x" gives
// 12,7.
TEST_F(PreferencesTest, LoadPosMovesOnlyWhenAPositionIsStored) {
    struct Case {
        std::optional<std::string> stored;
        int left, top;
    };
    const Case cases[] = {
        {"-20,44", -20, 44}, {std::nullopt, 150, 160}, {"", 150, 160},
        {"300", 300, 0},     {"abc", 0, 0},            {"12.9,7x", 12, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<absent>"));
        Preferences::Reset();
        if (c.stored) Preferences::SavePref("Preferences Position", *c.stored);
        auto* window = new PositionedWindow("Preferences");
        Preferences::LoadPos(window);
        EXPECT_EQ(window->Left(), c.left);
        EXPECT_EQ(window->Top(), c.top);
    }
}

// Both titles map to "Dealing Position", so a position saved by one window is where the other
// opens.
TEST_F(PreferencesTest, WindowsWhoseTitlesShareAKeyShareAPosition) {
    auto* game = new PositionedWindow("Brookhaven, East Coast");
    game->MoveTo(33, 66);
    Preferences::SavePos(game);
    auto* newGame = new PositionedWindow("Where To, Boss?");
    Preferences::LoadPos(newGame);
    EXPECT_EQ(newGame->Left(), 33);
    EXPECT_EQ(newGame->Top(), 66);
}

// The update server's default is set to the empty value so the built-in default is what is read. A
// value in the table wins over the default, but an empty value falls back to it.
TEST_F(PreferencesTest, ConfigReadsTheTableOrItsDefault) {
    Config::SetDefault(Config::kUpdateServer, "");  // what a player gets, not the tests' closed port
    EXPECT_EQ(Config::Get(Config::kPasswordKey), "&Kv9x");
    EXPECT_EQ(Config::Get(Config::kHighScoreKey), "%Qm7z");
    EXPECT_EQ(Config::Get(Config::kSavedGameKey), "^Hn4j");
    EXPECT_EQ(Config::Get(Config::kUpdateServer), "http://updates.vantorra.example");
    EXPECT_EQ(Config::Get(Config::kMakerSite), "http://www.vantorramakers.example");
    EXPECT_EQ(Config::Get(Config::kProductSite), "http://www.vantorra.example");
    EXPECT_FALSE(Config::Get(Config::kPriceCheck).empty());

    Preferences::SavePref(Config::kUpdateServer, "http://127.0.0.1:8080");
    Preferences::SavePref(Config::kHighScoreKey, "");
    EXPECT_EQ(Config::Get(Config::kUpdateServer), "http://127.0.0.1:8080");
    EXPECT_EQ(Config::Get(Config::kHighScoreKey), "%Qm7z") << "an empty value reads as the default";
}

// A mistyped limit must neither fail every request at once nor let one wait for ever: a tenth of a
// second is the shortest, time enough for a server nearby.
TEST_F(PreferencesTest, RequestTimeoutIsTheDefaultOrWithinItsBound) {
    struct Case {
        const char* setting;
        int milliseconds;
    } cases[] = {
        {"", 15000},       {"0", 15000},      {"0.0", 15000},        {"-3", 15000},    {"-0.5", 15000},
        {"abc", 15000},    {"nan", 15000},    {"inf", 15000},        {"1e400", 15000}, {"3", 3000},
        {"0.3", 300},      {"2.5 s", 2500},   {"5.", 5000},          {"86400", 86400000},
        {"86401", 86400000}, {"1e9", 86400000}, {"99999999999999999999", 86400000},
        {"0.0001", 100},   {"1e-9", 100},     {"0.05", 100},         {"0.1", 100},     {"0.25", 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Preferences::SavePref("requestTimeout", c.setting);
        EXPECT_EQ(Config::RequestTimeoutMs(), c.milliseconds);
    }
}

// Fresh defaults must hold none of these keys, so Config::Get falls back to its built-in defaults
// unless a player sets a key.
TEST_F(PreferencesTest, DefaultsDoNotPinTheConfigurableValues) {
    Preferences::NewPrefs();
    for (const char* key : {Config::kUpdateServer, Config::kMakerSite, Config::kProductSite, Config::kSavedGameKey,
                            Config::kHighScoreKey, Config::kPasswordKey, Config::kPriceCheck})
        EXPECT_EQ(Preferences::Table().count(key), 0u) << key;
}
