#include <QAction>
#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "app/App.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "lifecycle/NewGame.h"
#include "platform/Files.h"
#include "platform/Menus.h"
#include "platform/Window.h"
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
    QTest::qWait(300);
    EXPECT_TRUE(server_.paths.isEmpty()) << "no version check when it is switched off";
}

TEST_F(StartUp, AnAbsentUpdateSettingMakesNoRequest) {
    WriteSettings("sounds\t0\r");
    app_->Event_Open();
    QTest::qWait(300);
    EXPECT_TRUE(server_.paths.isEmpty());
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

TEST_F(StartUp, OnlySavedGameDocumentsAreActedOn) {
    WriteSettings("updateCheck\t0\r");
    app_->Event_Open();
    QString notes = TempPath("notes.txt");
    vt::Files::WriteAtomically(notes, "hello");
    app_->Event_OpenDocument(notes);
    EXPECT_TRUE(responder_->shown.empty());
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
