#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "app/App.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "game/SavedGames.h"
#include "game/Dealing.h"
#include "lifecycle/NewGame.h"
#include "lifecycle/UpdateChecker.h"
#include "platform/Files.h"
#include "platform/Menus.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "support/GameFixture.h"
#include "support/SyncLog.h"
#include "support/TestEnv.h"

namespace {

// Stands in for the update server: counts the requests and answers with a version file.
class VersionServer {
public:
    VersionServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                    paths << QString::fromUtf8(socket->readAll()).section(' ', 1, 1);
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n0.1 http://127.0.0.1/old\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString Url() const { return QString("http://127.0.0.1:%1").arg(server_.serverPort()); }
    QStringList paths;

private:
    QTcpServer server_;
};

class StartUp : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        app_ = App::Start();
        Config::SetDefault(Config::kUpdateServer, server_.Url().toStdString());
    }

    void WriteSettings(const QByteArray& bytes) { vt::Files::WriteAtomically(Preferences::FilePath(), bytes); }

    QStringList EnabledItems() {
        vt::Menus::RunEnablingPass();
        QStringList enabled;
        for (const auto& menu : vt::Menus::Definition()) {
            for (const auto& item : menu.items) {
                QAction* a = Menu::Item(item.name);
                if (a && !a->isSeparator() && a->isEnabled()) enabled << a->text();
            }
        }
        return enabled;
    }

    // Start-up decides on the version check before it returns, and a check it began lives until
    // its answer is handled; what start-up left pending runs first, in case it began one later.
    bool VersionCheckStarted() {
        Pump();
        return !qApp->findChildren<UpdateChecker*>().isEmpty() || !server_.paths.isEmpty();
    }

    App* app_ = nullptr;
    VersionServer server_;
};

TEST_F(StartUp, FirstRunWritesDefaultsAsksAboutTheReadMeAndOpensTheNewGameWindow) {
    responder_->answers = {1};
    app_->Event_Open();

    ASSERT_FALSE(responder_->shown.empty());
    EXPECT_EQ(responder_->shown.front().kind, Shown::Question);
    EXPECT_EQ(responder_->shown.front().message, "View Read Me?");
    ASSERT_EQ(responder_->opened.size(), 1u);
    EXPECT_TRUE(responder_->opened[0].toLocalFile().endsWith("Data/Read Me!.rtf"));

    QByteArray file = vt::Files::Read(Preferences::FilePath()).value_or("");
    EXPECT_EQ(file.count('\r'), 29);
    EXPECT_TRUE(file.endsWith('\r'));
    EXPECT_EQ(Preferences::LoadPref("updateCheck"), "1");

    ASSERT_TRUE(Maintenance::loc);
    EXPECT_EQ(Maintenance::loc->windowTitle(), "Where To, Boss?");
    EXPECT_TRUE(Maintenance::loc->isVisible());
    EXPECT_FALSE(Globals::umbrellas.empty());

    // The first run checks for a newer version without being asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.paths.size() == 1; }, 5000));
    EXPECT_EQ(server_.paths[0], "/versions/vantorra.txt");
}

TEST_F(StartUp, DecliningTheReadMeOpensNothing) {
    responder_->answers = {2};
    app_->Event_Open();
    EXPECT_TRUE(responder_->opened.empty());
}

TEST_F(StartUp, LaterRunReadsTheSettingsAndAsksNothing) {
    WriteSettings("sounds\t1\rupdateCheck\t0\rcurrentUmbrella\t1\r");
    app_->Event_Open();

    EXPECT_TRUE(responder_->OfKind(Shown::Question).empty());
    EXPECT_TRUE(Preferences::sounds);
    ASSERT_TRUE(Maintenance::loc);
    EXPECT_FALSE(VersionCheckStarted()) << "no version check when it is switched off";
}

TEST_F(StartUp, AnAbsentUpdateSettingMakesNoRequest) {
    WriteSettings("sounds\t0\r");
    app_->Event_Open();
    EXPECT_FALSE(VersionCheckStarted());
    EXPECT_FALSE(Preferences::sounds);
}

TEST_F(StartUp, WithNoWindowOnlyTheApplicationsItemsAreEnabled) {
    WriteSettings("updateCheck\t0\r");
    Preferences::MakeTable();
    QStringList expected = {"New Game", "Load...", "Quit", "Preferences...", "High Scores", "Area Editor",
                            "View Read Me...", "Check For Updates...", "Visit Vantorra Website", "About Vantorra..."};
    QStringList enabled = EnabledItems();
    enabled.sort();
    expected.sort();
    EXPECT_EQ(enabled, expected);
}

TEST_F(StartUp, TheNewGameWindowInFrontAddsClose) {
    WriteSettings("updateCheck\t0\r");
    app_->Event_Open();
    ASSERT_TRUE(Maintenance::loc);
    vt::WindowList::BringToFront(Maintenance::loc.data());
    QStringList enabled = EnabledItems();
    EXPECT_TRUE(enabled.contains("Close"));
    EXPECT_FALSE(enabled.contains("Save"));
    EXPECT_FALSE(enabled.contains("Select All"));
}

TEST_F(StartUp, NewGameFromTheMenuReplacesTheNewGameWindow) {
    WriteSettings("updateCheck\t0\r");
    app_->Event_Open();
    QPointer<NewGame> first = Maintenance::loc;
    vt::Menus::Choose("FileNew");
    Pump();
    EXPECT_FALSE(first);
    ASSERT_TRUE(Maintenance::loc);
    EXPECT_EQ(vt::WindowList::Count(), 1);
}

TEST_F(StartUp, QuittingWritesTheSettingsEvenWithoutAChange) {
    WriteSettings("updateCheck\t0\rhighName\tAda\r");
    app_->Event_Open();
    QFile::remove(Preferences::FilePath());
    app_->Quit();
    QByteArray file = vt::Files::Read(Preferences::FilePath()).value_or("");
    EXPECT_TRUE(file.contains("highName\tAda\r"));
    EXPECT_EQ(vt::WindowList::Count(), 0);
}

// A quit onto a disk that fails to keep the new settings file's bytes leaves the old file, and the
// player is told so; one that fails to keep its name leaves the new file in place, and the player
// is told that it may not be on the disk, never that the old one is kept. The error log says the
// same wherever the game ends.
struct FailingDiskAtQuit {
    const char* what;
    int fileError, folderError;
    bool newSettingsInFile;
    const char* messageStart;
    const char* logged;
};

class QuitOntoAFailingDisk : public StartUp, public ::testing::WithParamInterface<FailingDiskAtQuit> {};

TEST_P(QuitOntoAFailingDisk, TheMessageSaysWhatTheSettingsFileHolds) {
    const FailingDiskAtQuit& c = GetParam();
    WriteSettings("updateCheck\t0\rhighName\tAda\r");
    app_->Event_Open();
    ASSERT_TRUE(responder_->AlertTexts().isEmpty());
    Preferences::SavePref("highName", "Bea");
    {
        SyncLog log;
        log.FailFileSyncs(c.fileError);
        log.FailFolderSyncs(c.folderError);
        app_->Quit();
    }
    const QByteArray file = vt::Files::Read(Preferences::FilePath()).value_or("");
    EXPECT_EQ(file.contains("highName\tBea\r"), c.newSettingsInFile) << file.toStdString();
    EXPECT_EQ(file.contains("highName\tAda\r"), !c.newSettingsInFile) << file.toStdString();
    ASSERT_EQ(responder_->AlertTexts().size(), 1);
    const QString message = responder_->AlertTexts()[0];
    EXPECT_TRUE(message.startsWith(c.messageStart)) << message.toStdString();
    EXPECT_EQ(message.contains("keeps what it held before"), !c.newSettingsInFile) << message.toStdString();
    EXPECT_EQ(vt::Files::SortedEntries(PrefsFolder()), QStringList({"Vantorra Preferences"}));
}

// A stop signal writes the settings with nobody left to read an alert: the error log alone says it.
TEST_P(QuitOntoAFailingDisk, AtAStopSignalTheErrorLogSaysWhatTheDiskDid) {
    const FailingDiskAtQuit& c = GetParam();
    const QString bundle = UseBundleCopy();
    WriteSettings("updateCheck\t0\rhighName\tAda\r");
    app_->Event_Open();
    app_->WatchForSessionEnd();
    Preferences::SavePref("highName", "Bea");
    {
        SyncLog log;
        log.FailFileSyncs(c.fileError);
        log.FailFolderSyncs(c.folderError);
        ::raise(SIGTERM);
        Pump();
    }
    const QByteArray file = vt::Files::Read(Preferences::FilePath()).value_or("");
    EXPECT_EQ(file.contains("highName\tBea\r"), c.newSettingsInFile) << file.toStdString();
    EXPECT_TRUE(responder_->AlertTexts().isEmpty());
    const QByteArray errors = vt::Files::Read(QFileInfo(bundle).absolutePath() + "/VT Errors.log").value_or("");
    EXPECT_TRUE(errors.contains(QByteArray(" - (Preferences::SaveTable) ") + c.logged + "\n")) << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, QuitOntoAFailingDisk,
    ::testing::Values(FailingDiskAtQuit{"BytesNotKept", EIO, 0, false,
                                        "Your settings and high scores could not be saved. The disk reported an "
                                        "error while writing; it may be failing.",
                                        "The preferences file could not be written. The disk reported an error "
                                        "while writing; it may be failing."},
                      FailingDiskAtQuit{"NameNotKept", 0, EIO, true,
                                        "Your settings and high scores were written, but Vantorra could not make "
                                        "sure that the settings file is on the disk",
                                        "Could not make sure the preferences file is on the disk"}),
    [](const ::testing::TestParamInfo<FailingDiskAtQuit>& info) { return std::string(info.param.what); });

TEST_F(StartUp, OnlySavedGameDocumentsAreActedOn) {
    WriteSettings("updateCheck\t0\r");
    app_->Event_Open();
    QString notes = TempPath("notes.txt");
    vt::Files::WriteAtomically(notes, "hello");
    app_->Event_OpenDocument(notes);
    EXPECT_TRUE(responder_->shown.empty());
}

// Start-up tells of a broken area folder, once: the new-game window it opens reads the areas again
// without telling it a second time, and so does every later window that reads them anew.
TEST_F(StartUp, ABrokenAreaFolderIsToldOnceAtStartUp) {
    UseBundleCopy();
    WriteSettings("updateCheck\t0\r");
    QDir().mkpath(Globals::GetDataFolder() + "/Areas/Unfinished");
    app_->Event_Open();
    ASSERT_TRUE(Maintenance::loc);
    vt::Menus::Choose("FileNew");
    vt::Menus::Choose("ExtrasAreaEditor");
    EXPECT_EQ(responder_->AlertTexts(),
              QStringList({"No valid area info file was found for Unfinished. If you want this area to load, please "
                           "create an area info file."}));
}

TEST_F(StartUp, TheErrorLogGetsOneLinePerFailureWhateverTheTextHolds) {
    QString bundle = UseBundleCopy();
    Globals::error("Preferences::MakeTable", "first\nsecond\rthird");
    Globals::error("sendsock::Error", "Submission error: 99");
    QByteArray log = vt::Files::Read(QFileInfo(bundle).absolutePath() + "/VT Errors.log").value_or("");
    QList<QByteArray> lines = log.split('\n');
    ASSERT_EQ(lines.size(), 3);  // two lines and the empty piece after the last line end
    EXPECT_TRUE(lines[0].endsWith(" - (Preferences::MakeTable) first second third"));
    EXPECT_TRUE(lines[1].endsWith(" - (sendsock::Error) Submission error: 99"));
}

}  // namespace

namespace {

class LastWindow : public StartUp {
protected:
    void SetUp() override {
        StartUp::SetUp();
        WriteSettings("updateCheck\t0\r");
        app_->Event_Open();
        ASSERT_TRUE(Maintenance::loc);
    }
};

TEST_F(LastWindow, ClosingTheNewGameWindowLastEndsTheProgramWithItsSettingsWritten) {
    QFile::remove(Preferences::FilePath());
    Maintenance::loc->Close();
    EXPECT_TRUE(QTest::qWaitFor([] { return vt::Files::Exists(Preferences::FilePath()); }, 2000));
    EXPECT_EQ(vt::WindowList::Count(), 0);
}

TEST_F(LastWindow, AnyOtherWindowClosingLastLeadsBackToANewGameWindow) {
    auto* other = new vt::AppWindow(vt::AppWindow::Kind::Document, 100, 100);
    other->show();
    Maintenance::loc->Close();
    QPointer<NewGame> first = Maintenance::loc;
    other->Close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Maintenance::loc && Maintenance::loc != first; }, 2000));
    EXPECT_EQ(vt::WindowList::Count(), 1);
}

}  // namespace

namespace {

constexpr double kSavedCash = 4321.0;

// The game launched again by the player, in a process of its own, with one document named by its
// bytes from a working folder. It hands the document to the running game (this test) and ends.
// Its exit code; -1 when it did not end in time.
int launchAgain(const QByteArray& document, const QByteArray& workingFolder = {}) {
    const QByteArray program = vt::Files::EncodeName(vt::Paths::Bundle() + "/Contents/MacOS/Vantorra");
    char* const arguments[] = {const_cast<char*>(program.constData()), const_cast<char*>(document.constData()),
                               nullptr};
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet < 0 || dup2(quiet, STDOUT_FILENO) < 0) _exit(125);
        if (!workingFolder.isEmpty() && chdir(workingFolder.constData()) != 0) _exit(126);
        execv(program.constData(), arguments);
        _exit(127);
    }
    int status = 0;
    if (!QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, kGameProcessMs)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Games meet in a runtime folder of the test, the game of this process and those it starts alike.
class OwnRuntimeFolder : public StartUp {
protected:
    void SetUp() override {
        StartUp::SetUp();
        UseBundleCopy();
        runtimeBefore_ = qgetenv("XDG_RUNTIME_DIR");
        const QString runtime = TempPath("run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }

    void TearDown() override {
        if (runtimeBefore_.isNull()) qunsetenv("XDG_RUNTIME_DIR");
        else qputenv("XDG_RUNTIME_DIR", runtimeBefore_);
        StartUp::TearDown();
    }

private:
    QByteArray runtimeBefore_;
};

// The running game listens for later launches as the program does.
class HandedDocuments : public OwnRuntimeFolder {
protected:
    void SetUp() override {
        OwnRuntimeFolder::SetUp();
        running_ = std::make_unique<vt::SingleInstance>(vt::SingleInstance::EndpointFor(Preferences::FilePath()));
        running_->Listen([this](const QStringList& documents) {
            handed_.push_back(documents);
            app_->OpenHandedDocuments(documents);
        });
        saved_ = SaveAGame("evening.vts");
    }

    void TearDown() override {
        running_.reset();
        OwnRuntimeFolder::TearDown();
    }

    // A game with its own sum of cash, saved at its first place in the first of the areas start-up
    // will find (a saved game loads only in its own area); afterwards no game, window or area is
    // left, as before start-up.
    QString SaveAGame(const QString& name) {
        Globals::init_locations();
        EXPECT_FALSE(Globals::umbrellas.empty());
        TestGame start;
        start.place = 0;
        StartTestGame(start);
        Globals::cash = kSavedCash;
        const QString path = TempPath(name);
        SavedGames::currentgame = path;
        EXPECT_TRUE(SavedGames::SaveGame(false));
        Globals::dontAskSave = true;
        // The game window leaves a new-game window behind; that goes too.
        for (int round = 0; round < 2; ++round) {
            Globals::CloseAllWindows(nullptr);
            Pump();
        }
        Globals::dontAskSave = false;
        EXPECT_EQ(vt::WindowList::Count(), 0);
        Globals::umbrellas.clear();
        Globals::cash = 0;
        SavedGames::currentgame.clear();
        Preferences::Reset();
        responder_->shown.clear();
        return path;
    }

    // Launches the game again with the saved game while the program waits for the player; the
    // running game has heard of it when this returns.
    void HandOverWhileWaiting() {
        EXPECT_EQ(launchAgain(vt::Files::EncodeName(saved_)), 0) << "the launch hands over and ends";
        EXPECT_TRUE(QTest::qWaitFor([this] { return handed_.size() == 1; }, 10000));
        EXPECT_FALSE(Maintenance::vt) << "nothing is loaded before start-up has finished";
    }

    // The saved game plays, alone: no second game, no new-game window beside it, nothing refused.
    void ExpectTheSavedGameAlone(const QString& path) {
        Pump();
        EXPECT_EQ(responder_->AlertTexts().filter("saved game").size(), 0) << responder_->AlertTexts().join("\n").toStdString();
        EXPECT_EQ(OpenWindows<Dealing>().size(), 1u);
        EXPECT_TRUE(OpenWindows<NewGame>().empty()) << "no new-game window, so no second game";
        EXPECT_EQ(vt::WindowList::Count(), 1);
        ASSERT_TRUE(Maintenance::vt);
        EXPECT_EQ(Globals::cash, kSavedCash);
        EXPECT_EQ(SavedGames::currentgame, path);
    }

    std::unique_ptr<vt::SingleInstance> running_;
    std::vector<QStringList> handed_;
    QString saved_;
};

TEST_F(HandedDocuments, ASavedGameHandedOverDuringTheFirstRunQuestionLoadsOnceItIsAnswered) {
    responder_->answers = {2};
    responder_->whileShown = [this](const Shown& shown) {
        if (shown.message == "View Read Me?") HandOverWhileWaiting();
    };
    app_->Event_Open();
    ASSERT_EQ(handed_.size(), 1u);
    ExpectTheSavedGameAlone(saved_);
}

TEST_F(HandedDocuments, ASavedGameHandedOverDuringAnAreaAlertLoadsOnceItIsDismissed) {
    WriteSettings("updateCheck\t0\r");
    QDir().mkpath(Globals::GetDataFolder() + "/Areas/Unfinished");
    responder_->whileShown = [this](const Shown& shown) {
        if (shown.explanation.startsWith("No valid area info file was found for Unfinished")) HandOverWhileWaiting();
    };
    app_->Event_Open();
    ASSERT_EQ(handed_.size(), 1u);
    ExpectTheSavedGameAlone(saved_);
}

// A name that is not UTF-8, relative to a working folder whose name is not either, reaches the
// running game as the file it names.
TEST_F(HandedDocuments, ASavedGameWhoseNameIsNotUtf8IsHandedOverWhole) {
    WriteSettings("updateCheck\t0\r");
    app_->Event_Open();
    const QByteArray folder = QFile::encodeName(TempPath("")) + "caf\351";
    const QByteArray path = folder + "/r\351sum\351.vts";
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    ASSERT_EQ(link(QFile::encodeName(saved_).constData(), path.constData()), 0);

    EXPECT_EQ(launchAgain("r\351sum\351.vts", folder), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Maintenance::vt; }, 10000));
    ExpectTheSavedGameAlone(vt::Files::DecodeName(path));
    EXPECT_EQ(vt::Files::EncodeName(SavedGames::currentgame), path);
}

// A saved game handed over while another program's window covers the game: the game's window
// comes to the front before it asks whether to save the game that the saved one replaces.
TEST_F(HandedDocuments, TheGameComesToTheFrontBeforeItAsksAboutAHandedOverGame) {
    WriteSettings("updateCheck\t0\raskSave\t1\r");
    app_->Event_Open();
    QPointer<Dealing> game = StartTestGame();
    QWidget otherProgram;
    otherProgram.show();
    otherProgram.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherProgram.isActiveWindow(); }, 5000));
    bool gameInFront = false;
    responder_->shown.clear();
    responder_->answers = {3};  // Don't Save
    responder_->whileShown = [&](const Shown& shown) {
        if (!shown.message.startsWith("Do you want to save")) return;
        gameInFront = QTest::qWaitFor([&] { return game && game->isActiveWindow(); }, 5000);
    };

    app_->OpenHandedDocuments({saved_});
    ASSERT_EQ(responder_->OfKind(Shown::Question).size(), 1u);
    EXPECT_TRUE(gameInFront);
    otherProgram.close();
    ExpectTheSavedGameAlone(saved_);
}

// While a day's message waits, a saved game handed over goes the way File > Load goes: the
// running game's save question first, then that game closes, the rest of its day with it.
TEST_F(HandedDocuments, ASavedGameHandedOverWhileADayWaitsReplacesTheGameAfterTheSaveQuestion) {
    WriteSettings("updateCheck\t0\raskSave\t1\r");
    app_->Event_Open();
    QPointer<Dealing> game = StartTestGame();
    // The chemistry student cannot be paid and says goodbye: the day waits for the player.
    game->chemLab = {1, 4, 1000000};
    responder_->shown.clear();
    responder_->answers = {3};  // Don't Save
    responder_->modalHandlers.push_back([this](vt::AppWindow*) { app_->OpenHandedDocuments({saved_}); });

    game->go();
    Pump();

    EXPECT_FALSE(game);
    ASSERT_EQ(responder_->OfKind(Shown::Question).size(), 1u);
    EXPECT_EQ(responder_->OfKind(Shown::Question)[0].answer, 3);
    ExpectTheSavedGameAlone(saved_);
}

}  // namespace

namespace {

// The game started as the desktop starts it, in a process of its own, with what it prints kept in
// a file. Every game made on one starting gate starts at the same instant: when the gate opens.
class GameProcess {
public:
    class Gate {
    public:
        Gate() { ok_ = pipe2(ends_, O_CLOEXEC) == 0; }
        ~Gate() {
            Open();
            if (ok_) close(ends_[0]);
        }
        bool Made() const { return ok_; }
        void Open() {
            if (ends_[1] >= 0) close(std::exchange(ends_[1], -1));
        }
        int WaitEnd() const { return ends_[0]; }
        int OpenEnd() const { return ends_[1]; }

    private:
        int ends_[2] = {-1, -1};
        bool ok_ = false;
    };

    GameProcess(const QString& output, const Gate* gate = nullptr) : output_(output) {
        const QByteArray program = vt::Files::EncodeName(vt::Paths::Bundle() + "/Contents/MacOS/Vantorra");
        const QByteArray outputPath = vt::Files::EncodeName(output);
        char* const arguments[] = {const_cast<char*>(program.constData()), nullptr};
        const int wait = gate ? gate->WaitEnd() : -1;
        const int open = gate ? gate->OpenEnd() : -1;
        pid_ = fork();
        if (pid_ == 0) {
            char byte;
            // With the gate's other end closed in here, the read ends when the test opens the gate.
            if (open >= 0) close(open);
            if (wait >= 0 && read(wait, &byte, 1) != 0) _exit(124);
            const int out = ::open(outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(125);
            execv(program.constData(), arguments);
            _exit(127);
        }
    }
    ~GameProcess() {
        if (Running()) Stop(SIGKILL);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Running() {
        if (ended_ || pid_ <= 0) return false;
        ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
        return !ended_;
    }
    // Waits for the game to end by itself; false when it has not in time.
    bool Ended() {
        return QTest::qWaitFor([this] { return !Running(); }, kGameProcessMs);
    }
    bool Stop(int signal) {
        kill(pid_, signal);
        return Ended();
    }
    int ExitCode() const { return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    QByteArray Printed() const { return vt::Files::Read(output_).value_or(""); }

private:
    QString output_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

constexpr int kStarts = 4;
const QByteArray kHandedOver = "Vantorra is already running: its window was brought to the front.\n";

// Starts at the same instant, as a double click or a session restored while the player opens a
// saved game makes them, run one game: the others hand over to it, and so does a later start, after
// those have ended. A runtime folder deep enough to be reached through a short name makes a start
// slower to serve, so that starts meet more often. Half the rounds end the game by a kill, which
// leaves its endpoint behind for the next round's starts to take over.
TEST_F(OwnRuntimeFolder, StartsAtTheSameInstantRunOneGame) {
    WriteSettings("updateCheck\t0\r");
    const QString deep = TempPath("run/" + QString(150, 'r'));
    QDir().mkpath(deep);
    QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    const QString endpoint = vt::SingleInstance::EndpointFor(Preferences::FilePath());
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        GameProcess::Gate gate;
        ASSERT_TRUE(gate.Made());
        std::vector<std::unique_ptr<GameProcess>> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.push_back(std::make_unique<GameProcess>(TempPath(QString("start%1.txt").arg(i)), &gate));
        }
        gate.Open();
        const auto running = [&] {
            return std::count_if(starts.begin(), starts.end(), [](const auto& start) { return start->Running(); });
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return running() <= 1; }, kGameProcessMs)) << running() << " games run";
        ASSERT_EQ(running(), 1);
        GameProcess* game = nullptr;
        for (const auto& start : starts) {
            if (start->Running()) {
                game = start.get();
                continue;
            }
            EXPECT_EQ(start->ExitCode(), 0);
            EXPECT_EQ(start->Printed(), kHandedOver);
        }

        GameProcess later(TempPath("later.txt"));
        ASSERT_TRUE(later.Ended());
        EXPECT_EQ(later.ExitCode(), 0);
        EXPECT_EQ(later.Printed(), kHandedOver);
        ASSERT_TRUE(game->Running());

        const bool killed = round % 2 == 1;
        ASSERT_TRUE(game->Stop(killed ? SIGKILL : SIGTERM));
        EXPECT_EQ(QFileInfo::exists(endpoint), killed) << "a game that ends takes its endpoint with it";
    }
}

}  // namespace
