#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QCloseEvent>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <filesystem>

#include "areaeditor/AreaEditGlobals.h"
#include "areaeditor/AreaEditor.h"
#include "areaeditor/EditArea.h"
#include "charts/PriceChart.h"
#include "charts/PriceHistory.h"
#include "charts/TransactionRecord.h"
#include "app/App.h"
#include "app/AppHooks.h"
#include "core/Globals.h"
#include "core/HighSave.h"
#include "core/Maintenance.h"
#include "core/MediaLoaders.h"
#include "lifecycle/NewGame.h"
#include "lifecycle/UpdateChecker.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "game/SavedGames.h"
#include "game/Dealing.h"
#include "platform/Files.h"
#include "platform/Folder.h"
#include "platform/Window.h"

void ScriptedResponder::Alert(const QString& title, const QString& message, const QString& explanation) {
    shown.push_back({Shown::Alert, title, message, explanation, 0, vt::Icon::Note, QString(), {}});
    if (whileShown) whileShown(Shown(shown.back()));
}

int ScriptedResponder::Ask(const vt::Question& q) {
    int answer = 0;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    QStringList buttons;
    for (const QString& caption : {q.action, q.cancel, q.alternate}) {
        if (!caption.isEmpty()) buttons << caption;
    }
    shown.push_back({Shown::Question, q.title, q.message, q.explanation, answer, q.icon, QString(), buttons});
    if (whileShown) whileShown(Shown(shown.back()));
    return answer;
}

QString ScriptedResponder::ChooseOpenFile(const QString& title, const QString& nameFilter, const QString& folder) {
    QString file;
    if (!files.empty()) {
        file = files.front();
        files.pop_front();
    }
    shown.push_back({Shown::OpenDialog, title, nameFilter, file, 0, vt::Icon::Note, folder, {}});
    return file;
}

QString ScriptedResponder::ChooseSaveFile(const QString& title, const QString& suggestedName, const QString& nameFilter,
                                          const QString& folder) {
    QString file;
    if (!files.empty()) {
        file = files.front();
        files.pop_front();
    }
    shown.push_back({Shown::SaveDialog, title, suggestedName + " " + nameFilter, file, 0, vt::Icon::Note, folder, {}});
    return file;
}

void ScriptedResponder::RunModal(vt::AppWindow* window) {
    if (!window) return;
    window->show();
    QPointer<vt::AppWindow> guard(window);
    shown.push_back({Shown::Modal, window->windowTitle(), QString(), VisibleTexts(window).join("\n"), 0, vt::Icon::Note, QString(), {}});
    if (!modalHandlers.empty()) {
        auto handler = modalHandlers.front();
        modalHandlers.pop_front();
        handler(window);
    } else {
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (b->isDefault() && b->isEnabled() && b->isVisible()) {
                b->click();
                break;
            }
        }
    }
    if (guard && !guard->isClosing()) guard->Close();
}

void ScriptedResponder::ShowWithoutWaiting(vt::AppWindow* window) {
    if (!window) return;
    vt::ShowInFront(window);
    shown.push_back({Shown::Window, window->windowTitle(), QString(), VisibleTexts(window).join("\n"), 0, vt::Icon::Note, QString(), {}});
}

bool ScriptedResponder::Open(const QUrl& url) {
    opened.push_back(url);
    shown.push_back({Shown::OpenUrl, url.toString(), QString(), QString(), 0, vt::Icon::Note, QString(), {}});
    return desktopOpens;
}

std::vector<Shown> ScriptedResponder::OfKind(Shown::Kind kind) const {
    std::vector<Shown> out;
    for (const auto& s : shown) {
        if (s.kind == kind) out.push_back(s);
    }
    return out;
}

QStringList ScriptedResponder::AlertTexts() const {
    QStringList out;
    for (const auto& s : OfKind(Shown::Alert)) out << s.explanation;
    return out;
}

QStringList VisibleTexts(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w)) out << e->text();
    }
    return out;
}

void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool CloseFromWindowSystem(QWidget* window) {
    QPointer<QWidget> guard(window);
    QWindow* platformWindow = window->windowHandle();
    if (!platformWindow) return false;
    // The event the window system's close request becomes, as Qt's platform layer delivers it.
    QCloseEvent request;
    QSpontaneKeyEvent::setSpontaneous(&request);
    QCoreApplication::instance()->notify(platformWindow, &request);
    Pump();
    return !guard || !guard->isVisible();
}

TestFolder::~TestFolder() {
    if (!isValid()) return;
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(path()).toStdString(), ignored);
}

namespace {

// The folders the game finds through the environment are the test's own: its settings, home,
// trash and runtime folder; the state and cache folders are the ones in its home.
void useOwnFolders(const QString& folder) {
    for (const char* sub : {"config", "home", "data", "runtime"}) QDir(folder).mkpath(sub);
    QFile::setPermissions(folder + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + "/config"));
    // Qt reads that variable once per process: its own settings (the file dialog's last folder)
    // would otherwise go on into the first test's folder, made anew after that test removed it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + "/config");
    qputenv("HOME", QFile::encodeName(folder + "/home"));
    // Files the game moves to the trash land in the test's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + "/data"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder + "/runtime"));
    qunsetenv("XDG_STATE_HOME");
    qunsetenv("XDG_CACHE_HOME");
}

// Everything the game keeps for the whole run, as it is before start-up.
void startAsANewRun() {
    Globals::cash = Globals::bank = Globals::loan = 0;
    Globals::stats = {};
    Globals::currentDrugs.clear();
    Globals::umbrellas.clear();
    Globals::transactions.clear();
    Globals::drugsdealt.clear();
    Globals::totaldays = 0;
    Globals::timedGame = false;
    Globals::secondsElapsed = 0;
    Globals::dontAskSave = false;
    Globals::totalgames = 0;
    Globals::dlog_message.clear();
    Globals::ForgetLoadedPictures();
    Globals::ForgetToldAlerts();
    NewGame::ForgetChosenArea();
    Media::ForgetLoaded();

    Maintenance::vt = nullptr;
    Maintenance::loc = nullptr;
    Maintenance::ae = nullptr;
    Maintenance::tr = nullptr;
    Maintenance::pc = nullptr;
    Maintenance::ph = nullptr;
    Maintenance::transopen = Maintenance::chartOpen = Maintenance::historyOpen = false;

    AreaEditGlobals::openingdocument = false;
    AreaEditGlobals::editDef.reset();
    AreaEditGlobals::workingFile.clear();
    AreaEditGlobals::newWin = nullptr;

    HighSave::HighNames.clear();
    HighSave::TheHighScores.clear();
    HighSave::highsthatigot = 0;

    SavedGames::currentgame.clear();
    SavedGames::gameSaved = false;
    SavedGames::saveText.clear();
    SavedGames::saveData.clear();

    Preferences::Reset();
    Preferences::sounds = false;
}

}  // namespace

void GameTest::SetUp() {
    workingFolder_ = QDir::currentPath();
    temp_ = std::make_unique<TestFolder>();
    ASSERT_TRUE(temp_->isValid());
    useOwnFolders(temp_->path());
    vt::Paths::SetBundle(TEST_BUNDLE_DIR);
    // The game plays the bundle's areas until a test's start-up makes the player's own.
    Globals::areasFolder.clear();
    // The error log and whatever else the game writes beside the application stay in the test's
    // folder, where a copy of the bundle goes too.
    QDir(temp_->path()).mkpath("app");
    vt::Paths::SetApplicationFolder(temp_->path() + "/app");
    auto scripted = std::make_unique<ScriptedResponder>();
    responder_ = scripted.get();
    vt::SetResponder(std::move(scripted));
    Menu::Install();
    // The windows reach each other as in the program.
    AppHooks::Install();
    // Each test starts as the program does before start-up: no settings table, no game window,
    // no picture or sound loaded yet.
    startAsANewRun();
    // Every test plays the same dice: a day's chance events happen, or not, on every run alike.
    Globals::r = std::make_unique<vt::Random>(20261214);
    // No test may reach a server outside this machine: the version check, which starts by itself,
    // goes to a closed local port unless the test starts a server of its own and points it there.
    Config::SetDefault(Config::kUpdateServer, "http://127.0.0.1:9");
}

void GameTest::TearDown() {
    for (int i = vt::WindowList::Count() - 1; i >= 0; --i) {
        if (auto* w = vt::WindowList::At(i)) w->deleteLater();
    }
    Pump();
    // A version check that start-up began is answered before the test ends (the local server is
    // closed, so the answer comes at once), so that no request is left in flight inside Qt's
    // network thread when the process goes.
    static_cast<void>(QTest::qWaitFor([] { return qApp->findChildren<UpdateChecker*>().isEmpty(); }, 10000));
    // The application object keeps what start-up, Quit and a session's end did (whether the settings
    // were read, written, or the program is quitting): the next test starts it afresh, as a new run would.
    delete TheApp();
    // A test that stopped before it moved back from another working folder leaves the next one
    // where the run started.
    QDir::setCurrent(workingFolder_);
}

QString GameTest::UseBundleCopy() {
    QString copy = temp_->path() + "/app/Vantorra.app";
    QDir().mkpath(temp_->path() + "/app");
    QProcess::execute("cp", {"-R", TEST_BUNDLE_DIR, copy});
    vt::Paths::SetBundle(copy);
    return copy;
}

QString GameTest::PrefsFolder() const { return temp_->path() + "/config"; }
QString GameTest::TempPath(const QString& name) const { return temp_->path() + "/" + name; }
