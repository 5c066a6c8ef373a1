/*
 * Tests how start-up converts settings and high-score files left by an older version into the
 * current preferences file. Each older file is an empty data file with a "._" AppleDouble
 * companion that holds a resource fork. The tests check four things: conversion runs only when
 * older settings exist and no current file does, the older files are removed only after the new
 * file is written, a fork without tables falls back to the default tables, and an unreadable fork
 * leaves start-up running.
 */
#include <QFile>

#include "app/App.h"
#include "core/HighSave.h"
#include "core/Preferences.h"
#include "platform/Files.h"
#include "platform/ResourceFork.h"
#include "platform/Text.h"
#include "platform/Window.h"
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
        // The data file stays empty, so only the companion's fork can supply contents.
        vt::Files::WriteAtomically(Item(name), QByteArray());
        vt::Files::WriteAtomically(Item("._" + name), vt::AppleDoubleWithFork(fork.Bytes()));
    }

    void WriteOlderSettings() {
        vt::ResourceWriter settings;
        settings.Add("STR ", 128, "old settings");
        WriteOlderFile("Vantorra Preferences", settings);
    }

    // Builds five day counts × four resources, 20 in all. The ID encodes mode and days: 5015 is
    // normal at 15 days and 6015 is speed at 15. The expected keys such as "normal15names" in the
    // tests below follow from those IDs.
    static vt::ResourceWriter OlderHighs() {
        vt::ResourceWriter highs;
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

// Without an older settings file there is nothing to convert, and no preferences file may be
// created here.
TEST_F(OlderFiles, NoSettingsFileLeavesTheFirstRunToStartUp) {
    app_->MigrateOldPrefs();
    EXPECT_FALSE(vt::Files::Exists(Preferences::FilePath()));
}

TEST_F(OlderFiles, ACurrentSettingsFileLeavesEverythingAlone) {
    // The preferences file already exists, so conversion is skipped and the older files must
    // remain.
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

    // Only the high-score tables come from the fork; other keys keep their defaults.
    EXPECT_EQ(Preferences::LoadPref("highName"), "Rollo Quint") << "the other settings are the defaults";
    EXPECT_EQ(Preferences::LoadPref("normal15names"), "names normal 15");
    EXPECT_EQ(Preferences::LoadPref("speed120scores"), "scores speed 120");
    EXPECT_FALSE(vt::Files::Exists(Item("Vantorra Positions")));
    EXPECT_FALSE(vt::Files::Exists(Item("Vantorra Highs")));
    EXPECT_FALSE(vt::Files::Exists(Item("._Vantorra Highs")));

    // Clearing the in-memory table and loading it again proves the values reached the file, not
    // just memory.
    Preferences::Reset();
    Preferences::MakeTable();
    EXPECT_EQ(Preferences::LoadPref("normal90names"), "names normal 90") << "the copied tables reached the file";

    // The next start-up finds a settings file of the current kind and converts nothing.
    Preferences::SavePref("highName", std::string("Ada"));
    // Saving puts a current-format file on disk, so the second migration must leave "Ada"
    // unchanged.
    Preferences::SaveTable();
    app_->MigrateOldPrefs();
    EXPECT_EQ(Preferences::LoadPref("highName"), "Ada");
}

TEST_F(OlderFiles, OnAFullDiskTheOlderFilesStayUntilTheNewFileIsWritten) {
    FullDisk disk(TempPath("disk"));
    if (!disk.Usable()) GTEST_SKIP() << vt::S(disk.Why());
    // Points the preferences folder at the size-limited disk, so every Item path lands there.
    qputenv("XDG_CONFIG_HOME", disk.Folder().toUtf8());
    WriteOlderSettings();
    WriteOlderFile("Vantorra Highs", OlderHighs());
    // Captures the folder listing and companion bytes before the failed attempt, to prove it
    // changed nothing.
    const QStringList olderFiles = vt::Files::SortedEntries(disk.Folder());
    const QByteArray olderHighs = vt::Files::Read(Item("._Vantorra Highs")).value_or("");

    // Conversion runs while no space is left; the disk is freed only afterward, so the comparison
    // sees what the failed write left behind.
    disk.Fill();
    app_->MigrateOldPrefs();
    disk.Free();
    EXPECT_EQ(vt::Files::SortedEntries(disk.Folder()), olderFiles);
    EXPECT_EQ(vt::Files::Read(Item("._Vantorra Highs")), olderHighs);

    // With room again, the next start-up converts them after all.
    Preferences::Reset();
    // The table was cleared first, so this migration starts from the unchanged older files, as a
    // fresh launch would.
    app_->MigrateOldPrefs();
    EXPECT_FALSE(vt::Files::Exists(Item("Vantorra Highs")));
    Preferences::Reset();
    Preferences::MakeTable();
    EXPECT_EQ(Preferences::LoadPref("speed30names"), "names speed 30");
}

TEST_F(OlderFiles, WithoutAnOlderHighScoreFileTheDefaultTablesAreWritten) {
    WriteOlderSettings();
    app_->MigrateOldPrefs();
    HighSave::GetHighs(30, false);
    EXPECT_EQ(HighSave::TheHighScores, HighSave::kDefaultNormalScores);
    EXPECT_TRUE(vt::Files::Exists(Preferences::FilePath()));
}

TEST_F(OlderFiles, AHighScoreFileWithoutAForkStaysUntouched) {
    WriteOlderSettings();
    // A plain file with no "._" companion carries no fork, so there is nothing to read and the
    // file is kept.
    vt::Files::WriteAtomically(Item("Vantorra Highs"), "plain data");
    app_->MigrateOldPrefs();
    EXPECT_TRUE(vt::Files::Exists(Item("Vantorra Highs")));
    HighSave::GetHighs(15, true);
    EXPECT_EQ(HighSave::TheHighScores, HighSave::kDefaultSpeedScores);
}

// The fork of a damaged companion file: data and map are the same megabyte, and 65,536
// references each claim all of it.
QByteArray ForkThatClaimsItsBytesOverAndOver() {
    // Each reference records count minus one, so 65,535 is the largest count a 2-byte field can
    // hold, giving 65,536 references. At about a megabyte each, they claim roughly 64 GiB in
    // total.
    constexpr uint32_t kSize = 1 << 20, kStart = 256, kReferences = 65536;
    QByteArray fork(kSize, '\0');
    // Writes value big-endian in width bytes; for example, put(0, 256, 4) stores 00 00 01 00.
    auto put = [&](uint32_t at, uint32_t value, int width) {
        for (int i = 0; i < width; ++i) fork[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
    };
    put(0, kStart, 4);
    put(4, kStart, 4);
    put(8, kSize - kStart, 4);
    put(12, kSize - kStart, 4);
    put(kStart, kSize - kStart - 4, 4);  // the length word of the data at offset 0
    put(kStart + 24, 28, 2);             // type list right after the map header
    put(kStart + 26, 0xFFFF, 2);
    put(kStart + 28, 0, 2);              // one type
    fork.replace(kStart + 30, 4, "STR ");
    // The stored count is one less than the real count: 65,535 means 65,536 references.
    put(kStart + 34, kReferences - 1, 2);
    put(kStart + 36, 10, 2);
    for (uint32_t i = 0; i < kReferences; ++i) {
        // Each reference is 12 bytes. It holds the ID i, no name (0xFFFF) and data offset 0, so
        // every reference points at the same megabyte-long item.
        const uint32_t reference = kStart + 28 + 10 + 12 * i;
        put(reference, i, 2);
        put(reference + 2, 0xFFFF, 2);
        put(reference + 5, 0, 3);
    }
    return fork;
}

TEST_F(OlderFiles, ADamagedForkReadsAsNoneAndStartUpGoesOn) {
    vt::Files::WriteAtomically(Item("Vantorra Preferences"), QByteArray());
    vt::Files::WriteAtomically(Item("._Vantorra Preferences"), vt::AppleDoubleWithFork(ForkThatClaimsItsBytesOverAndOver()));
    EXPECT_EQ(vt::ResourceFork::OpenForkOf(Item("Vantorra Preferences")), nullptr);
    // Turning the version check off keeps Event_Open from starting a check of its own during this
    // test.
    Preferences::SavePref("updateCheck", std::string("0"));
    app_->Event_Open();
    EXPECT_TRUE(vt::Files::Exists(Item("._Vantorra Preferences"))) << "nothing was converted";
    EXPECT_EQ(vt::WindowList::Count(), 1) << "the new-game window opened";
}

TEST_F(OlderFiles, StartUpConvertsBeforeItLooksForAFirstRun) {
    WriteOlderSettings();
    WriteOlderFile("Vantorra Highs", OlderHighs());
    Preferences::SavePref("updateCheck", std::string("0"));
    app_->Event_Open();
    // If conversion ran after the first-run test, the missing current file would bring up the Read
    // Me question.
    EXPECT_TRUE(responder_->OfKind(Shown::Question).empty()) << "a converted installation is no first run";
    EXPECT_EQ(Preferences::LoadPref("normal60scores"), "scores normal 60");
}

}  // namespace
