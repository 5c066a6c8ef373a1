/*
 * Tests App::MigrateOldPrefs, which carries settings and high-score tables from an older version's
 * files into the current preferences file. In those files the contents lie in a resource fork,
 * stored in a "._" AppleDouble companion. The older files are removed only once the new file is on
 * disk. The fixture starts the App, and its helpers write the older-format files into the
 * preferences folder. The cases cover no files, an existing current file, a full conversion, a
 * full disk, a missing or forkless high-score file, and the order of start-up steps.
 */
#include <QFile>

#include "core/App.h"
#include "core/HighSave.h"
#include "core/Preferences.h"
#include "platform/Files.h"
#include "platform/ResourceFork.h"
#include "platform/Text.h"
#include "support/FullDisk.h"
#include "support/TestEnv.h"

namespace {

class OlderFiles : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        app_ = App::Start();
    }

    QString Item(const QString& name) const { return vt::Paths::Preferences() + "/" + name; }

    // A file whose contents lie in its resource fork, as the older version wrote them.
    void WriteOlderFile(const QString& name, const vt::ResourceWriter& fork) {
        // The file itself is left empty; its data lives only in the "._" companion, which holds
        // the fork bytes.
        vt::Files::WriteAtomically(Item(name), QByteArray());
        vt::Files::WriteAtomically(Item("._" + name), vt::AppleDoubleWithFork(fork.Bytes()));
    }

    void WriteOlderSettings() {
        vt::ResourceWriter settings;
        settings.Add("STR ", 128, "old settings");
        WriteOlderFile("Vantorra Preferences", settings);
    }

    static vt::ResourceWriter OlderHighs() {
        vt::ResourceWriter highs;
        // That makes 5 day counts × 2 modes × names and scores, or 20 resources. Normal ids are
        // 5000 plus the days and speed ids 6000 plus the days, so 15 days at speed is 6015. The
        // test expects these to come out as keys such as "normal15names".
        for (int days : {15, 30, 60, 90, 120}) {
            highs.Add("VTHN", 5000 + days, "names normal " + QByteArray::number(days));
            highs.Add("VTHS", 5000 + days, "scores normal " + QByteArray::number(days));
            highs.Add("VTHN", 6000 + days, "names speed " + QByteArray::number(days));
            highs.Add("VTHS", 6000 + days, "scores speed " + QByteArray::number(days));
        }
        return highs;
    }

    App* app_ = nullptr;
};

TEST_F(OlderFiles, NoSettingsFileLeavesTheFirstRunToStartUp) {
    app_->MigrateOldPrefs();
    EXPECT_FALSE(vt::Files::Exists(Preferences::FilePath()));
}

TEST_F(OlderFiles, ACurrentSettingsFileLeavesEverythingAlone) {
    // A settings file of the current kind alone stops the conversion: its bytes are unchanged and
    // the older files remain.
    vt::Files::WriteAtomically(Preferences::FilePath(), "highName\tAda\r");
    vt::Files::WriteAtomically(Item("Vantorra Positions"), "x");
    WriteOlderFile("Vantorra Highs", OlderHighs());
    app_->MigrateOldPrefs();
    EXPECT_EQ(vt::Files::Read(Preferences::FilePath()).value_or(""), "highName\tAda\r");
    EXPECT_TRUE(vt::Files::Exists(Item("Vantorra Positions")));
    EXPECT_TRUE(vt::Files::Exists(Item("Vantorra Highs")));
}

TEST_F(OlderFiles, TheTablesAreCarriedOverAndTheOlderFilesGoOnce) {
    WriteOlderSettings();
    vt::Files::WriteAtomically(Item("Vantorra Positions"), "x");
    WriteOlderFile("Vantorra Highs", OlderHighs());

    app_->MigrateOldPrefs();

    // The older STR 128 is not carried over, so highName keeps its default.
    EXPECT_EQ(Preferences::LoadPref("highName"), "Rollo Quint") << "the other settings are the defaults";
    EXPECT_EQ(Preferences::LoadPref("normal15names"), "names normal 15");
    EXPECT_EQ(Preferences::LoadPref("speed120scores"), "scores speed 120");
    EXPECT_FALSE(vt::Files::Exists(Item("Vantorra Positions")));
    EXPECT_FALSE(vt::Files::Exists(Item("Vantorra Highs")));
    EXPECT_FALSE(vt::Files::Exists(Item("._Vantorra Highs")));

    // Reset empties the in-memory table, so MakeTable must read the file; this proves the tables
    // were written and not just held.
    Preferences::Reset();
    Preferences::MakeTable();
    EXPECT_EQ(Preferences::LoadPref("normal90names"), "names normal 90") << "the copied tables reached the file";

    // The next start-up finds a settings file of the current kind and converts nothing.
    Preferences::SavePref("highName", std::string("Ada"));
    Preferences::SaveTable();
    // With a current file present, a second call must not overwrite the "Ada" just saved.
    app_->MigrateOldPrefs();
    EXPECT_EQ(Preferences::LoadPref("highName"), "Ada");
}

TEST_F(OlderFiles, OnAFullDiskTheOlderFilesStayUntilTheNewFileIsWritten) {
    FullDisk disk(TempPath("disk"));
    if (!disk.Usable()) GTEST_SKIP() << vt::S(disk.Why());
    // This puts the preferences folder on the small disk, so the conversion's write fails for lack
    // of room.
    qputenv("XDG_CONFIG_HOME", disk.Folder().toUtf8());
    WriteOlderSettings();
    WriteOlderFile("Vantorra Highs", OlderHighs());
    const QStringList olderFiles = vt::Files::SortedEntries(disk.Folder());
    const QByteArray olderHighs = vt::Files::Read(Item("._Vantorra Highs")).value_or("");

    // The disk is full only during the conversion. The listing and the companion bytes must match
    // what was there before, so nothing was removed early.
    disk.Fill();
    app_->MigrateOldPrefs();
    disk.Free();
    EXPECT_EQ(vt::Files::SortedEntries(disk.Folder()), olderFiles);
    EXPECT_EQ(vt::Files::Read(Item("._Vantorra Highs")), olderHighs);

    // With room again, the next start-up converts them after all.
    Preferences::Reset();
    app_->MigrateOldPrefs();
    EXPECT_FALSE(vt::Files::Exists(Item("Vantorra Highs")));
    Preferences::Reset();
    Preferences::MakeTable();
    EXPECT_EQ(Preferences::LoadPref("speed30names"), "names speed 30");
}

TEST_F(OlderFiles, WithoutAnOlderHighScoreFileTheDefaultTablesAreWritten) {
    WriteOlderSettings();
    app_->MigrateOldPrefs();
    // The 30-day normal table comes back as the defaults, since there was no older table to
    // convert.
    HighSave::GetHighs(30, false);
    EXPECT_EQ(HighSave::TheHighScores, HighSave::kDefaultNormalScores);
    EXPECT_TRUE(vt::Files::Exists(Preferences::FilePath()));
}

TEST_F(OlderFiles, AHighScoreFileWithoutAForkStaysUntouched) {
    WriteOlderSettings();
    vt::Files::WriteAtomically(Item("Vantorra Highs"), "plain data");
    app_->MigrateOldPrefs();
    EXPECT_TRUE(vt::Files::Exists(Item("Vantorra Highs")));
    // Without a fork the file is not converted, and the 15-day speed table stays at its defaults.
    HighSave::GetHighs(15, true);
    EXPECT_EQ(HighSave::TheHighScores, HighSave::kDefaultSpeedScores);
}

TEST_F(OlderFiles, StartUpConvertsBeforeItLooksForAFirstRun) {
    WriteOlderSettings();
    WriteOlderFile("Vantorra Highs", OlderHighs());
    Preferences::SavePref("updateCheck", std::string("0"));
    // Event_Open must convert before its first-run check; otherwise the missing current file would
    // raise a Question.
    app_->Event_Open();
    EXPECT_TRUE(responder_->OfKind(Shown::Question).empty()) << "a converted installation is no first run";
    EXPECT_EQ(Preferences::LoadPref("normal60scores"), "scores normal 60");
}

}  // namespace
