// Every reader of files that come from outside the game meets a FIFO and a link to /dev/zero where
// its file should be: it must neither wait for a writer nor read without end, and it says what it
// says of a file it cannot use.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Globals.h"
#include "core/MediaLoaders.h"
#include "core/Preferences.h"
#include "game/SavedGames.h"
#include "game/Dealing.h"
#include "platform/Files.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

// A copy of the bundle lets each test replace data files without touching the shipped ones. Its
// folder is also where LogText finds the error log.
class OutsideInputTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        bundle_ = UseBundleCopy();
    }

    // The kinds of non-file that stand where a file should be.
    struct Stand {
        const char* what;
        std::function<void(const QString&)> make;
    };
    // A FIFO blocks a reader until some writer opens it, and /dev/zero returns zeros without end.
    // A reader must handle both.
    static std::vector<Stand> NonFiles() {
        return {
            {"FIFO", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
            {"link to /dev/zero", [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); }},
        };
    }

    static void Replace(const QString& path, const Stand& stand) {
        // mkfifo and QFile::link both fail if the path already exists, so the old file goes first.
        QFile::remove(path);
        stand.make(path);
    }

    QString LogText() const {
        return QString::fromUtf8(vt::Files::Read(QFileInfo(bundle_).absolutePath() + "/VT Errors.log").value_or(""));
    }

    QString bundle_;
};

TEST_F(OutsideInputTest, SettingsFile) {
    for (const Stand& stand : NonFiles()) {
        SCOPED_TRACE(stand.what);
        Replace(Preferences::FilePath(), stand);
        Preferences::MakeTable();
        // The settings table stays empty, so a setting with a default still loads as an empty
        // string.
        EXPECT_TRUE(LogText().endsWith("(Preferences::MakeTable) The preferences file couldn't be opened.\n"));
        EXPECT_EQ(Preferences::LoadPref("highName"), "");
    }
}

TEST_F(OutsideInputTest, AreaInfoAndAreaPicture) {
    const QString areas = Globals::GetDataFolder() + "/Areas";
    // Only Docks is left to scan, so the alert list holds exactly one text.
    QDir(areas).removeRecursively();
    const QString folder = areas + "/Docks";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Stand& stand : NonFiles()) {
        SCOPED_TRACE(stand.what);
        Replace(folder + "/Area Info", stand);
        responder_->shown.clear();
        Globals::init_locations();
        EXPECT_TRUE(Globals::umbrellas.empty());
        EXPECT_EQ(responder_->AlertTexts(),
                  QStringList{"No valid area info file was found for Docks. If you want this area to load, please "
                              "create an area info file."});

        QFile::remove(folder + "/Area Info");
        // A valid seven-line Area Info naming view.png. This time the picture is the non-file, so
        // the area loads but without a picture, and an alert names the missing file.
        ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/Area Info", "a\nb\nc\nd\ne\nview.png\nVic\n"));
        Replace(folder + "/view.png", stand);
        responder_->shown.clear();
        Globals::init_locations();
        ASSERT_EQ(Globals::umbrellas.size(), 1u);
        EXPECT_EQ(Globals::umbrellas[0]->GetPicture(), nullptr);
        EXPECT_EQ(responder_->AlertTexts(),
                  QStringList{"The picture file 'view.png' was not found in the Docks folder. Please place the "
                              "picture in the folder if you want the picture to load correctly."});
        QFile::remove(folder + "/Area Info");
        QFile::remove(folder + "/view.png");
    }
}

TEST_F(OutsideInputTest, MessageLists) {
    const QString strings = Globals::GetDataFolder() + "/Strings";
    for (const Stand& stand : NonFiles()) {
        SCOPED_TRACE(stand.what);
        Replace(strings + "/Multipliers", stand);
        Replace(strings + "/Dividers", stand);
        Dealing game;
        game.loadStrings();
        // Both message lists stay empty rather than filling from the zeros or waiting on the FIFO.
        EXPECT_TRUE(game.multmsgs.empty());
        EXPECT_TRUE(game.divmsgs.empty());
    }
}

TEST_F(OutsideInputTest, SavedGame) {
    // A game is running first, so the window count afterwards shows a failed load leaves it open.
    Globals::umbrellas = {MakeTestArea("Harbor", 0)};
    StartTestGame();
    for (const Stand& stand : NonFiles()) {
        SCOPED_TRACE(stand.what);
        const QString path = TempPath("game.vts");
        Replace(path, stand);
        responder_->shown.clear();
        SavedGames::LoadGame(true, path);
        EXPECT_TRUE(LogText().endsWith("(SavedGames::LoadGame) Could not open game save file for reading\n"));
        EXPECT_EQ(responder_->AlertTexts(), QStringList{"The saved game \"game.vts\" could not be opened."});
        EXPECT_EQ(vt::WindowList::Count(), 1) << "the running game goes on";
    }
}

// A reader that waits on a FIFO would hang the test: after a generous bound, a writer opens the
// FIFO to set the reader free, and the test fails instead.
TEST_F(OutsideInputTest, Sounds) {
    const QString sound = vt::Paths::Resources() + "/police.aif";
    for (const Stand& stand : NonFiles()) {
        SCOPED_TRACE(stand.what);
        Replace(sound, stand);
        // The load runs on its own thread, so a read blocked on the FIFO cannot stall the test
        // thread.
        auto loaded = std::async(std::launch::async, [&] { return Media::SoundSlot("police.aif").Get(); });
        const bool inTime = loaded.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!inTime) {
            // Opening the FIFO for writing without blocking works because the stuck reader already
            // has it open, and closing it gives that reader end-of-file. For the /dev/zero link,
            // the open does nothing harmful.
            const int writer = ::open(QFile::encodeName(sound).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        EXPECT_TRUE(inTime) << "the loader waited on the sound file";
        // get() waits for the loader, which has returned or was just released; either way no sound
        // may come of a non-file.
        EXPECT_EQ(loaded.get(), nullptr);
    }
}

}  // namespace
