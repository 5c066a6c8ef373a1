// The session ending without File > Quit: a stop signal or the desktop logging out still writes the
// settings as Quit does, asks nothing and leaves an unsaved game unsaved.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstring>

#include "app/App.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "game/SavedGames.h"
#include "game/Dealing.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

const QByteArray kSettings = "updateCheck\t0\rsounds\t0\raskSave\t1\rhighName\tAda\r";

class SessionEnd : public GameTest {
protected:
    QByteArray Settings() const { return vt::Files::Read(Preferences::FilePath()).value_or("<missing>"); }
};

// The real game in a process of its own, ended the way a desktop or a terminal ends it.
TEST_F(SessionEnd, EachStopSignalWritesTheSettingsAndEndsTheGame) {
    const QString bundle = UseBundleCopy();
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        vt::Files::WriteAtomically(Preferences::FilePath(), kSettings);
        const QString runtime = TempPath(QString("run-%1").arg(signal));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", TempPath("home"));
        env.insert("XDG_CONFIG_HOME", PrefsFolder());
        env.insert("XDG_DATA_HOME", TempPath("data"));
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("TMPDIR", runtime);
        env.insert("USER", QString("session-end-%1").arg(signal));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess game;
        game.setProcessEnvironment(env);
        game.start(bundle + "/Contents/MacOS/Vantorra", {});
        ASSERT_TRUE(game.waitForStarted());
        // The game is there once it listens for a second launch; a game that ended meanwhile never will.
        const auto listening = [&runtime] {
            return !QDir(runtime).entryList({"vantorra-*"}, QDir::System | QDir::Files | QDir::Hidden).isEmpty();
        };
        static_cast<void>(QTest::qWaitFor([&] { return listening() || game.state() != QProcess::Running; }, kGameProcessMs));
        ASSERT_TRUE(listening()) << game.readAllStandardError().toStdString();

        ::kill(static_cast<pid_t>(game.processId()), signal);
        ASSERT_TRUE(game.waitForFinished(kGameProcessMs)) << "the game did not end";
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), 0);
        // Written whole from the table, and with what the new-game window keeps as it closes.
        const QByteArray written = Settings();
        EXPECT_NE(written, kSettings);
        EXPECT_TRUE(written.contains("highName\tAda\r"));
        EXPECT_TRUE(written.contains("Dealing Position\t")) << written.toStdString();
    }
}

TEST_F(SessionEnd, AGameInPlayClosesWithoutAQuestionAndStaysUnsaved) {
    vt::Files::WriteAtomically(Preferences::FilePath(), kSettings);
    App* app = App::Start();
    app->Event_Open();
    app->WatchForSessionEnd();
    Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter"});
    QPointer<Dealing> game = StartTestGame();
    SavedGames::gameSaved = false;
    responder_->shown.clear();

    ::raise(SIGHUP);
    Pump();

    EXPECT_FALSE(game && game->isVisible());
    EXPECT_EQ(vt::WindowList::Count(), 0);
    EXPECT_TRUE(responder_->shown.empty()) << "nothing may be asked or shown";
    EXPECT_TRUE(Settings().contains("Dealing Position\t"));
    EXPECT_TRUE(Settings().contains("highName\tAda\r"));

    // A second signal finds the settings written and does nothing more.
    vt::Files::WriteAtomically(Preferences::FilePath(), kSettings);
    ::raise(SIGTERM);
    Pump();
    EXPECT_EQ(Settings(), kSettings);
}

}  // namespace
