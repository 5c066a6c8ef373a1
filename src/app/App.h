#pragma once
// The application object: start-up in its fixed order, the application-wide menu commands,
// documents handed to the program, and what quitting writes.
#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <memory>

namespace vt {
class ResourceFork;
}

class App : public QObject {
    Q_OBJECT
public:
    // Declares the file types, creates the application object with its menu bar and binds its
    // menu handlers: everything that comes before the event loop.
    static App* Start();
    // Runs start-up, then the event loop until the program quits; documents are opened after Event_Open.
    static int Run(const QStringList& documents);
    // Documents handed to the program while it runs (by a later launch, by the desktop). Until
    // start-up has finished, its questions and alerts answered, they wait: a game loaded then would
    // find no areas, or a new-game window opening beside it. Each then opens as Event_OpenDocument
    // opens it, in the order they came.
    void OpenHandedDocuments(const QStringList& documents);
    ~App() override;

    void Event_Open();
    void Event_OpenDocument(const QString& path);
    void Event_EnableMenuItems();
    void Event_Close();

    bool _AppleAbout_Action();
    bool _FileNew_Action();
    bool _WebVTSite_Action();
    bool _EditPreferences_Action();
    bool _FileSaveGame_Action();
    bool _FileLoadGame_Action();
    bool _WebCheck_Action();
    bool _ExtrasAreaEditor_Action();
    bool _FileSaveAs_Action();
    bool _AppleViewReadMe_Action();
    bool _ExtrasHighScores_Action();

    // Converts the settings and high-score files an older version left in the Preferences folder.
    void MigrateOldPrefs();
    void MigrateOldHighs(int days, const std::string& mode);

    // Closes every window by its own rules, then quits when none stayed open.
    void Quit();
    // The session ends without the player's Quit (a stop signal, the desktop logging out): every
    // window closes without a question, an unsaved game stays unsaved, the settings are written as
    // at Quit, and the program ends.
    void EndSession();
    // From here on the stop signals and the desktop's session end come to EndSession.
    void WatchForSessionEnd();

private:
    App();
    void _ApplicationAddMenuHandlers();
    void quitWhenNoWindowIsLeft();
    bool quitting_ = false;
    // Start-up has read the settings: before that there is no table to write.
    bool opened_ = false;
    // The settings have been written for the last time.
    bool ended_ = false;
    // The session ended while start-up was still on its way.
    bool endOnceOpen_ = false;
    // Event_Open has run to its end.
    bool started_ = false;
    QStringList heldDocuments_;
    bool watching_ = false;
    // The older high-score file's resource fork, while its tables are copied.
    std::shared_ptr<const vt::ResourceFork> hrf;
};

// The one application object; nullptr before start-up.
App* TheApp();

namespace FileTypes {
void _Initialize();
}
