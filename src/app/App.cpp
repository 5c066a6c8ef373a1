#include "app/App.h"

#include <QApplication>
#include <QSessionManager>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <unistd.h>
#include <utility>

#include "app/AppHooks.h"
#include "areaeditor/AreaEditor.h"
#include "core/Globals.h"
#include "core/Hooks.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "game/SavedGames.h"
#include "lifecycle/About.h"
#include "lifecycle/HighScores.h"
#include "lifecycle/NewGame.h"
#include "lifecycle/Prefs.h"
#include "lifecycle/ReadMe.h"
#include "lifecycle/UpdateChecker.h"
#include "platform/Files.h"
#include "platform/Menus.h"
#include "platform/Responder.h"
#include "platform/StopSignals.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {
App* theApp = nullptr;

void openVersionCheck(bool showNegativeResult) {
    auto* checker = new UpdateChecker();
    checker->ShowNegativeResult = showNegativeResult;
    checker->Get(vt::Q(Config::Get(Config::kUpdateServer)) + "/versions/vantorra.txt");
}

// The editor changes the player's own areas only: an edit of the shipped ones would be undone by
// the next build or upgrade. Start-up may have failed to make them; they are tried again here.
bool havePlayerAreas() {
    const QString before = Globals::GetAreasFolder();
    vt::Files::Problem problem = vt::Files::Problem::None;
    if (!Globals::MakePlayerAreas(&problem)) {
        Globals::ShowInfo("Your areas could not be copied to \"" + vt::S(Globals::PlayerAreasFolder()) +
                          "\", where the area editor keeps them. " + Globals::WhyNoPlayerAreas(problem) +
                          " Until they can be copied, the game goes on with the areas it came with.");
        return false;
    }
    if (Globals::GetAreasFolder() != before) Globals::init_locations();
    return true;
}
}  // namespace

App* TheApp() { return theApp; }

namespace FileTypes {
void _Initialize() {
    vt::FileTypes::Declare("Vantorra Preferences File", ".vtp", "pref", "Vntr");
    vt::FileTypes::Declare("Vantorra Saved Game", ".vts", "VTSV", "Vntr");
    vt::FileTypes::Declare("special/any", "", "????", "????");
}
}  // namespace FileTypes

App::App() : QObject(qApp) {}

App::~App() {
    // Windows and menu items can outlive the application object (they go after it as QApplication
    // ends): nothing may call into it once it is gone.
    vt::WindowList::SetOnLastClosed(nullptr);
    vt::Menus::ClearApplicationHandlers();
    if (theApp == this) theApp = nullptr;
}

App* App::Start() {
    if (theApp) return theApp;
    FileTypes::_Initialize();
    AppHooks::Install();
    theApp = new App();
    Menu::Install();
    theApp->_ApplicationAddMenuHandlers();
    // Windows come and go (a game window closes and a new-game window replaces it); the program
    // ends only when a close leaves no window at all.
    qApp->setQuitOnLastWindowClosed(false);
    return theApp;
}

int App::Run(const QStringList& documents) {
    App* app = Start();
    app->OpenHandedDocuments(documents);
    QTimer::singleShot(0, app, [app] { app->Event_Open(); });
    int result = qApp->exec();
    return result;
}

void App::_ApplicationAddMenuHandlers() {
    using vt::Menus::SetApplicationHandler;
    SetApplicationHandler("AppleAbout", [this] { return _AppleAbout_Action(); });
    SetApplicationHandler("FileNew", [this] { return _FileNew_Action(); });
    SetApplicationHandler("WebVTSite", [this] { return _WebVTSite_Action(); });
    SetApplicationHandler("EditPreferences", [this] { return _EditPreferences_Action(); });
    SetApplicationHandler("FileSaveGame", [this] { return _FileSaveGame_Action(); });
    SetApplicationHandler("FileLoadGame", [this] { return _FileLoadGame_Action(); });
    SetApplicationHandler("WebCheck", [this] { return _WebCheck_Action(); });
    SetApplicationHandler("ExtrasAreaEditor", [this] { return _ExtrasAreaEditor_Action(); });
    SetApplicationHandler("FileSaveAs", [this] { return _FileSaveAs_Action(); });
    SetApplicationHandler("AppleViewReadMe", [this] { return _AppleViewReadMe_Action(); });
    SetApplicationHandler("ExtrasHighScores", [this] { return _ExtrasHighScores_Action(); });
    SetApplicationHandler("FileQuit", [this] {
        Quit();
        return false;
    });
    vt::Menus::SetApplicationEnabler([this] { Event_EnableMenuItems(); });
    connect(qApp, &QApplication::focusChanged, this, [] { vt::Menus::RunEnablingPass(); });
}

void App::Event_Open() {
    MigrateOldPrefs();
    Preferences::QueryPrefs();
    Preferences::MakeTable();
    opened_ = true;
    Globals::MakePlayerAreas();
    Globals::init_locations();
    Preferences::sounds = Preferences::LoadBool("sounds");
    Globals::r = std::make_unique<vt::Random>();
    Hooks::openNewGameWindow();
    if (Preferences::LoadBool("updateCheck")) openVersionCheck(false);
    quitWhenNoWindowIsLeft();
    started_ = true;
    if (endOnceOpen_) {
        EndSession();
        return;
    }
    OpenHandedDocuments(std::exchange(heldDocuments_, {}));
}

void App::OpenHandedDocuments(const QStringList& documents) {
    // The player asked for the game: it comes to the front before it asks anything about them.
    vt::WindowList::RaiseAll();
    if (!started_) {
        heldDocuments_ += documents;
        return;
    }
    for (const QString& doc : documents) Event_OpenDocument(doc);
}

void App::Event_OpenDocument(const QString& path) {
    // Only the file's type decides; a saved game renamed or missing its extension still opens.
    if (vt::FileTypes::TypeOf(path) != "VTSV") return;
    SavedGames::LoadGame(true, path);
}

void App::Event_EnableMenuItems() {
    for (QAction* item : {AppleAbout(), FileNew(), FileLoadGame(), EditPreferences(), ExtrasAreaEditor()}) {
        if (item) item->setEnabled(true);
    }
    if (AppleAbout()) AppleAbout()->setVisible(true);
    for (QAction* item : {AppleViewReadMe(), WebCheck(), WebVTSite()}) {
        if (item) item->setEnabled(true);
    }
}

void App::Event_Close() {
    ended_ = true;
    Preferences::SaveTable();
}

bool App::_AppleAbout_Action() {
    About::Get()->show();
    return false;
}

bool App::_FileNew_Action() {
    // The closed game leaves a new-game window of its own behind; it goes with the rest, so that
    // one new-game window is left.
    if (!Globals::CloseGameAndAllWindows()) return false;
    Hooks::openNewGameWindow();
    return false;
}

bool App::_WebVTSite_Action() {
    vt::responder().Open(QUrl(vt::Q(Config::Get(Config::kProductSite)) + "/"));
    return false;
}

bool App::_EditPreferences_Action() {
    Prefs* window = Prefs::Get();
    window->show();
    window->raise();
    return false;
}

bool App::_FileSaveGame_Action() {
    SavedGames::SaveGame(!SavedGames::gameSaved);
    return false;
}

bool App::_FileLoadGame_Action() {
    SavedGames::LoadGame(false, {});
    return false;
}

bool App::_WebCheck_Action() {
    openVersionCheck(true);
    return false;
}

bool App::_ExtrasAreaEditor_Action() {
    if (!havePlayerAreas()) return false;
    Maintenance::ae = new AreaEditor();
    return false;
}

bool App::_FileSaveAs_Action() {
    SavedGames::SaveGame(true);
    return false;
}

bool App::_AppleViewReadMe_Action() {
    ReadMe::Show();
    return false;
}

bool App::_ExtrasHighScores_Action() {
    HighScores* window = HighScores::Get();
    window->show();
    window->raise();
    return true;
}

void App::Quit() {
    if (quitting_) return;
    quitting_ = true;
    if (!Globals::CloseGameAndAllWindows() || vt::WindowList::Count() > 0) {
        // The player kept his game, or a window refused to close: the program goes on.
        quitting_ = false;
        return;
    }
    Event_Close();
    qApp->quit();
}

void App::EndSession() {
    if (ended_) return;
    // Inside a question or a modal window, the code waiting for its answer would go on after the
    // event loops end, and could ask again with nobody there: nothing more may run.
    const bool insideAWait = QThread::currentThread()->loopLevel() > 1;
    if (!opened_ && !insideAWait) {
        // Start-up has not read the settings yet: the end comes once it has.
        endOnceOpen_ = true;
        return;
    }
    ended_ = quitting_ = true;
    if (opened_) {
        Globals::dontAskSave = true;
        Globals::CloseAllWindows(nullptr);
        Globals::dontAskSave = false;
        // Nobody is left to read an alert.
        Preferences::SaveTable(Preferences::Notice::LogOnly);
    }
    if (insideAWait) ::_exit(0);
    qApp->quit();
}

void App::WatchForSessionEnd() {
    if (watching_) return;
    watching_ = true;
    new vt::StopSignals([this](int) { EndSession(); }, this);
    // Logging out: the desktop asks for the program's data, then ends it.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { EndSession(); });
    // Any other way the event loop ends still writes what Quit would.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { EndSession(); });
}

void App::quitWhenNoWindowIsLeft() {
    // The new-game window is where every game starts and ends: closing it last ends the program;
    // any other window closing last (the end of a game, a high-score table) leads back to it.
    vt::WindowList::SetOnLastClosed([this](const std::string& lastClass) {
        if (quitting_) return;
        if (lastClass == NewGame::staticMetaObject.className()) {
            Event_Close();
            qApp->quit();
        } else {
            Hooks::openNewGameWindow();
        }
    });
}
