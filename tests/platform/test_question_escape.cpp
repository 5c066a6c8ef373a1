// Escape in every question and alert: the desktop's own dialog, brought up the way the program
// brings it up, answers a real Escape key with the answer that changes nothing (Cancel, No, the
// refusing button; the one button of an alert), and the game's own question windows do the same.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "areaeditor/AreaEditor.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Globals.h"
#include "core/HighSave.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "dialogs/Die.h"
#include "dialogs/Police.h"
#include "game/Dealing.h"
#include "game/SavedGames.h"
#include "lifecycle/EndGame.h"
#include "lifecycle/HighScores.h"
#include "lifecycle/NewGame.h"
#include "lifecycle/ReadMe.h"
#include "lifecycle/UpdateChecker.h"
#include "platform/Files.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

namespace {

// What one of the desktop's dialogs showed, and what it answered to Escape.
struct Escaped {
    QString text;      // a question's message, an alert's explanation
    int answer = -1;   // 1 action, 2 cancel, 3 alternate, 0 another way out; alerts 0
    bool leftOpen = false;  // Escape did nothing, and the test had to close the dialog
};

// Shows every alert and question in the desktop's own dialog and answers it with a real Escape
// key, as the window system delivers it. A question the script has an answer for is answered
// from the script; file dialogs, the game's own windows and the browser stay scripted.
class EscapingResponder : public ScriptedResponder {
public:
    std::vector<Escaped> escaped;

    void Alert(const QString& title, const QString& message, const QString& explanation) override {
        showAndEscape(explanation, [&] {
            desktop_->Alert(title, message, explanation);
            return 0;
        });
    }

    int Ask(const vt::Question& question) override {
        if (!answers.empty()) return ScriptedResponder::Ask(question);
        return showAndEscape(question.message, [&] { return desktop_->Ask(question); });
    }

private:
    // The dialog runs its own event loop: the key comes from inside it, once the dialog is up.
    int showAndEscape(const QString& text, const std::function<int()>& show) {
        const size_t at = escaped.size();
        escaped.push_back({text});
        QTimer waiting;
        QObject::connect(&waiting, &QTimer::timeout, [this, at, &waiting] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            waiting.stop();
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            if (!box->isVisible()) return;
            escaped[at].leftOpen = true;
            box->hide();
        });
        waiting.start(0);
        escaped[at].answer = show();
        return escaped[at].answer;
    }

    std::unique_ptr<vt::Responder> desktop_ = vt::DesktopResponder();
};

// Answers every request with one fixed body, as the update and score servers do.
class FixedAnswerServer {
public:
    explicit FixedAnswerServer(const QByteArray& body) : body_(body) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    received_ += socket->readAll();
                    if (!received_.contains("\r\n\r\n")) return;
                    received_.clear();
                    ++requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                  QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
    int requests = 0;

private:
    QTcpServer server_;
    QByteArray body_;
    QByteArray received_;
};

bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) Pump(1);
    return done();
}

class QuestionEscapeTest : public GameTest {
public:
    using GameTest::responder_;
    using GameTest::TempPath;

    void SetUp() override {
        GameTest::SetUp();
        // Only local servers are ever asked, whatever proxy the machine is set up with.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        auto escaping = std::make_unique<EscapingResponder>();
        escaping_ = escaping.get();
        responder_ = escaping_;
        vt::SetResponder(std::move(escaping));
        UseBundleCopy();
        app = App::Start();
    }

    // A game between two days that asks before it closes.
    void StartGame() {
        Preferences::SavePref("askSave", true);
        UseTestAreasOnDisk(areasFolder(), MakeTestAreas({"Harbor"}));
        TestGame start;
        start.seed = 11;
        start.pump = true;
        game = StartTestGame(start);
        game->show();
        ASSERT_TRUE(game->isBetweenDays());
        days = game->days;
    }

    // Runs the game's next day with a lawyer it cannot pay: the day's message waits for the
    // player, who meanwhile does what `whileItWaits` does.
    void WhileADaysMessageWaits(const std::function<void()>& whileItWaits) {
        game->lawyerRate = 1000000;
        game->lawCheck->setChecked(true);
        Globals::cash = Globals::bank = 0;
        game->nointerest = false;
        responder_->modalHandlers.push_back([this, whileItWaits](vt::AppWindow* message) {
            waited = message->windowTitle();
            ASSERT_FALSE(game->isBetweenDays());
            whileItWaits();
        });
        game->go();
        EXPECT_EQ(waited, "Urgent Message");
    }

    void ExpectTheGameStays() {
        ASSERT_TRUE(game);
        EXPECT_FALSE(game->isClosing());
        EXPECT_TRUE(game->isVisible());
        EXPECT_EQ(Maintenance::vt, game.data());
        EXPECT_TRUE(OpenWindows<NewGame>().empty()) << "no new game was offered in its place";
        EXPECT_TRUE(responder_->OfKind(Shown::SaveDialog).empty()) << "nothing was saved";
    }

    // The one area "Alder Point", chosen in a new area list window.
    AreaEditor* AreaListWithAnAreaChosen() {
        QDir(areasFolder()).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(areasFolder() + "/Alder Point"));
        vt::Files::WriteAtomically(areasFolder() + "/Alder Point/Area Info",
                                   "Quay\nMarket\nOld Town\nRail Yard\nHeights\nalder.png\nMags Ferrow\n");
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        EXPECT_TRUE(picture.save(areasFolder() + "/Alder Point/alder.png", "PNG"));
        Globals::init_locations();
        auto* list = new AreaEditor();
        Maintenance::ae = list;
        list->areaList->SetListIndex(0);
        return list;
    }

    void ExpectTheAreaStays() {
        Globals::init_locations();
        ASSERT_EQ(Globals::umbrellas.size(), 1u);
        EXPECT_EQ(Globals::umbrellas[0]->GetName(), "Alder Point");
        EXPECT_TRUE(vt::Files::Exists(areasFolder() + "/Alder Point/Area Info"));
    }

    static QString areasFolder() { return Globals::GetDataFolder() + "/Areas"; }

    // The high-score window submits its first entry to the server, with or without an account.
    void SubmitAHighScore(FixedAnswerServer& server, bool signedIn) {
        Preferences::SavePref("productSite", server.Address());
        if (signedIn) {
            Preferences::SavePref("dealerLogin", "ace dealer");
            Preferences::SavePref("dealerPass", Engine::encrypter("pass", Config::Get(Config::kPasswordKey)));
        }
        HighSave::CreateNewHighs();
        auto* highs = new HighScores();
        highs->highbox->SetListIndex(0);
        highs->PushButton1->click();
        ASSERT_TRUE(waitUntil([this] { return !escaping_->escaped.empty(); }));
    }

    // Checks for updates from the menu, with the version file the server serves.
    void CheckForUpdates(FixedAnswerServer& server) {
        Preferences::SavePref("updateServer", server.Address());
        vt::Menus::Choose("WebCheck");
        ASSERT_TRUE(waitUntil([] { return qApp->findChildren<UpdateChecker*>().isEmpty(); }));
    }

    App* app = nullptr;
    EscapingResponder* escaping_ = nullptr;
    QPointer<Dealing> game;
    int days = 0;
    QString waited;
};

const QString kMidDay = "The current game cannot be saved until the day is over.";
const QByteArray kThisVersion = QByteArray(VANTORRA_SHORT_VERSION) + " http://127.0.0.1:9/download\n";

struct EscapeCase {
    const char* name;
    // Brings the question up the way the player does, and returns once it is answered.
    std::function<void(QuestionEscapeTest&)> ask;
    QString text;  // the question's message, or the alert's text
    int answer;    // what Escape answers; 0 for an alert
    // What must stay as it was after the answer.
    std::function<void(QuestionEscapeTest&)> unchanged;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class EscapeTable : public QuestionEscapeTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTable, EscapeGivesTheAnswerThatChangesNothing) {
    const EscapeCase& c = GetParam();
    c.ask(*this);
    ASSERT_EQ(escaping_->escaped.size(), 1u) << "one dialog came up";
    const Escaped& shown = escaping_->escaped[0];
    EXPECT_EQ(shown.text, c.text);
    EXPECT_FALSE(shown.leftOpen) << "Escape did nothing";
    EXPECT_EQ(shown.answer, c.answer);
    EXPECT_TRUE(responder_->opened.empty()) << "no page or file was opened";
    c.unchanged(*this);
}

const EscapeCase kQuestions[] = {
    {"ClosingTheGameWhileADaysMessageWaits",
     [](QuestionEscapeTest& t) {
         t.StartGame();
         t.WhileADaysMessageWaits([&t] { CloseFromWindowSystem(t.game); });
     },
     kMidDay, 1, [](QuestionEscapeTest& t) { t.ExpectTheGameStays(); }},
    {"QuittingWhileADaysMessageWaits",
     [](QuestionEscapeTest& t) {
         t.StartGame();
         t.WhileADaysMessageWaits([] { vt::Menus::Choose("FileQuit"); });
     },
     kMidDay, 1, [](QuestionEscapeTest& t) { t.ExpectTheGameStays(); }},
    {"OpeningASavedGameWhileADaysMessageWaits",
     [](QuestionEscapeTest& t) {
         t.StartGame();
         const QString saved = t.TempPath("other.vts");
         t.responder_->files = {saved};
         ASSERT_TRUE(SavedGames::SaveGame(true));
         t.responder_->shown.clear();
         t.WhileADaysMessageWaits([&t, saved] { t.app->Event_OpenDocument(saved); });
     },
     kMidDay, 1,
     [](QuestionEscapeTest& t) {
         t.ExpectTheGameStays();
         EXPECT_EQ(t.game->days, t.days - 1) << "the day ran on in the same game";
     }},
    {"ClosingTheGameBetweenDays",
     [](QuestionEscapeTest& t) {
         t.StartGame();
         CloseFromWindowSystem(t.game);
     },
     "Do you want to save the current game?", 2, [](QuestionEscapeTest& t) { t.ExpectTheGameStays(); }},
    {"DeletingAnArea",
     [](QuestionEscapeTest& t) { t.AreaListWithAnAreaChosen()->BevelButton2->click(); },
     "Are you sure you want to delete \"Alder Point\"?", 2, [](QuestionEscapeTest& t) { t.ExpectTheAreaStays(); }},
    {"DeletingAnAreaForGoodWhenTheTrashFails",
     [](QuestionEscapeTest& t) {
         // No trash can be made where a file stands in the way.
         vt::Files::WriteAtomically(t.TempPath("no trash"), "x");
         qputenv("XDG_DATA_HOME", t.TempPath("no trash/share").toUtf8());
         AreaEditor* list = t.AreaListWithAnAreaChosen();
         t.responder_->answers = {1};  // "Delete", to the first question
         list->BevelButton2->click();
     },
     "\"Alder Point\" could not be moved to the trash.", 2, [](QuestionEscapeTest& t) { t.ExpectTheAreaStays(); }},
    {"TheReadMeOnTheFirstRun", [](QuestionEscapeTest& t) { t.app->Event_Open(); }, "View Read Me?", 2,
     [](QuestionEscapeTest&) { EXPECT_TRUE(OpenWindows<ReadMe>().empty()); }},
    {"NoUpdatesAvailable",
     [](QuestionEscapeTest& t) {
         FixedAnswerServer server(kThisVersion);
         t.CheckForUpdates(server);
     },
     "No updates available", 1, [](QuestionEscapeTest&) {}},
    {"ANewVersionToDownload",
     [](QuestionEscapeTest& t) {
         FixedAnswerServer server("99.5 http://127.0.0.1:9/download\n");
         t.CheckForUpdates(server);
     },
     "There is a new version of Vantorra (99.5) available as a free download. Would you like to download it now?", 3,
     [](QuestionEscapeTest&) {}},
    {"SubmittingWithoutADealerAccount",
     [](QuestionEscapeTest& t) {
         FixedAnswerServer server("SUCCESS 0");
         t.SubmitAHighScore(server, false);
         EXPECT_EQ(server.requests, 0);
     },
     "Dealer Account Required", 2, [](QuestionEscapeTest&) {}},
    {"SubmittingFromAnOutdatedVersion",
     [](QuestionEscapeTest& t) {
         FixedAnswerServer server("BAD VERSION");
         t.SubmitAHighScore(server, true);
     },
     "New Version Available", 2, [](QuestionEscapeTest&) {}},
    {"TheScoreServersAnswer",
     [](QuestionEscapeTest& t) {
         FixedAnswerServer server("SUCCESS 1");
         t.SubmitAHighScore(server, true);
     },
     "Thanks for your high submission. You got an all time high!", 0, [](QuestionEscapeTest&) {}},
    {"LoadingAFileThatIsNoSavedGame",
     [](QuestionEscapeTest& t) {
         const QString junk = t.TempPath("junk.vts");
         vt::Files::WriteAtomically(junk, "no saved game");
         t.responder_->files = {junk};
         vt::Menus::Choose("FileLoadGame");
     },
     "\"junk.vts\" is not a Vantorra saved game, or it is damaged.", 0,
     [](QuestionEscapeTest&) { EXPECT_FALSE(Maintenance::vt); }},
};

INSTANTIATE_TEST_SUITE_P(Questions, EscapeTable, ::testing::ValuesIn(kQuestions),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// The game's own windows with a single answer: Escape gives it, as their close request does. A
// fight has no answer that leaves things as they are: it goes on.
struct WindowCase {
    const char* name;
    // Opens the window the way the game does.
    std::function<vt::AppWindow*(QuestionEscapeTest&)> open;
    bool answered;  // false: Escape leaves the window as it was
    std::function<void(QuestionEscapeTest&)> after;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class WindowEscapeTable : public QuestionEscapeTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowEscapeTable, EscapeAnswersAsTheWindowsWayOut) {
    const WindowCase& c = GetParam();
    QPointer<vt::AppWindow> window = c.open(*this);
    ASSERT_TRUE(window && window->isVisible());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    Pump();
    EXPECT_EQ(!window || window->isClosing(), c.answered);
    c.after(*this);
}

const WindowCase kWindows[] = {
    {"TheArrest",
     [](QuestionEscapeTest& t) -> vt::AppWindow* {
         t.StartGame();
         t.game->health = 40;
         auto* arrest = new Die();
         arrest->SetMessage("");
         return arrest;
     },
     true, [](QuestionEscapeTest& t) { EXPECT_EQ(t.game->health, 10) << "the arrest is taken as the button takes it"; }},
    {"TheGameOver",
     [](QuestionEscapeTest& t) -> vt::AppWindow* {
         t.StartGame();
         t.game->days = 1;
         t.game->go();
         return OpenWindow<EndGame>();
     },
     true, [](QuestionEscapeTest&) { EXPECT_TRUE(OpenWindows<EndGame>().empty()); }},
    {"ThePoliceFight",
     [](QuestionEscapeTest& t) -> vt::AppWindow* {
         t.StartGame();
         t.game->openPolice("The police are after you!");
         return OpenWindow<Police>();
     },
     false, [](QuestionEscapeTest& t) { EXPECT_EQ(t.game->health, t.game->healthmax) << "no shot was fired"; }},
};

INSTANTIATE_TEST_SUITE_P(Windows, WindowEscapeTable, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// What the real box shows: the message as a bold heading, the explanation under it in the plain font.
TEST(QuestionLook, TheMessageIsABoldHeadingAboveThePlainExplanation) {
    const vt::Question question{"", "Do you want to save the current game?",
                                "Closing this window now will cause you to lose the game you have in progress.",
                                "Save", "Cancel", "Don't Save"};
    std::map<std::string, bool> bold;
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        waiting.stop();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) bold[label->text().toStdString()] = label->font().bold();
        }
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
    });
    waiting.start(0);
    EXPECT_EQ(vt::DesktopResponder()->Ask(question), 2);
    EXPECT_EQ(bold, (std::map<std::string, bool>{{question.message.toStdString(), true},
                                                  {question.explanation.toStdString(), false}}));
}

// The title bar shows a box's title whole, beside the window's icon and buttons: the window
// manager cuts a title wider than its box in the middle, and the title is the whole question.
TEST(QuestionLook, TheBoxIsWideEnoughForItsTitle) {
    const QString title = "Are you sure you want to delete \"Greyholm of the Long Name\"?";
    const std::vector<std::pair<const char*, std::function<void()>>> shows = {
        {"question", [&] { vt::DesktopResponder()->Ask({title, title, "Deleting it moves its files to the trash.",
                                                        "Delete", "Don't Delete", ""}); }},
        {"alert", [&] { vt::DesktopResponder()->Alert(title, title, "Short."); }},
    };
    for (const auto& [what, show] : shows) {
        SCOPED_TRACE(what);
        int boxWidth = 0;
        int titleWidth = 0;
        QTimer waiting;
        QObject::connect(&waiting, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            waiting.stop();
            QFont bold = box->font();
            bold.setBold(true);
            boxWidth = box->width();
            titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        });
        waiting.start(0);
        show();
        ASSERT_GT(titleWidth, 0);
        EXPECT_GE(boxWidth, titleWidth + 100) << "room for the icon and the buttons of the title bar too";
    }
}

// A question answered and gone leaves nothing behind among the windows: not even the focus ring,
// which the timer that follows the focus may place while the answered question is hiding.
TEST(QuestionLook, AnAnsweredQuestionLeavesNoWindowBehind) {
    {
        // The ring lies in this window and goes with it, so the question makes a new one.
        QWidget earlier;
        auto* button = new QPushButton("Earlier", &earlier);
        earlier.show();
        earlier.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&earlier));
        button->setFocus();
        Pump();
    }
    const QWidgetList before = QApplication::topLevelWidgets();
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        waiting.stop();
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
    });
    waiting.start(0);
    vt::DesktopResponder()->Ask({"", "Do you want to save the current game?", "", "Save", "Cancel", "Don't Save"});
    Pump();
    std::vector<std::string> left;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget)) left.push_back(widget->metaObject()->className());
    }
    EXPECT_EQ(left, std::vector<std::string>{});
}

}  // namespace
