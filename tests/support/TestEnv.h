#pragma once
// What every test of the game stands on: a private settings folder, the built bundle (or a copy
// that the test may change), and a responder that answers the game's questions from a script and
// records what the player would have seen.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Responder.h"
#include "platform/Window.h"

struct Shown {
    enum Kind { Alert, Question, OpenDialog, SaveDialog, Modal, OpenUrl, Window } kind;
    QString title;
    QString message;
    QString explanation;  // for Modal and Window: the window's visible texts joined by "\n"
    int answer = 0;
    vt::Icon icon = vt::Icon::Note;  // for questions
    QString folder;                  // for file dialogs: where the dialog opened
    QStringList buttons;             // for questions: the captions of the buttons shown, in order
};

class ScriptedResponder : public vt::Responder {
public:
    std::vector<Shown> shown;
    std::deque<int> answers;              // for questions; 0 when the script runs out
    std::deque<QString> files;            // for open and save dialogs; empty when the script runs out
    // Each modal window is handed to the next handler, which plays the player's part. With none
    // left, the window's default button is pressed, or else it is closed.
    std::deque<std::function<void(vt::AppWindow*)>> modalHandlers;
    // Runs while each alert or question is up, before the player answers: what it does happens
    // while the program waits for the answer.
    std::function<void(const Shown&)> whileShown;
    std::vector<QUrl> opened;
    bool desktopOpens = true;  // false: no program on the desktop opens what is asked for

    void Alert(const QString& title, const QString& message, const QString& explanation) override;
    int Ask(const vt::Question& question) override;
    QString ChooseOpenFile(const QString& title, const QString& nameFilter, const QString& folder) override;
    QString ChooseSaveFile(const QString& title, const QString& suggestedName, const QString& nameFilter,
                           const QString& folder) override;
    void RunModal(vt::AppWindow* window) override;
    // Shows the window and records it; the test answers it once its opener has returned.
    void ShowWithoutWaiting(vt::AppWindow* window) override;
    bool Open(const QUrl& url) override;

    std::vector<Shown> OfKind(Shown::Kind kind) const;
    // The explanations of every alert shown, in order.
    QStringList AlertTexts() const;
};

// Every visible text of a window (labels, buttons, fields), in creation order.
QStringList VisibleTexts(QWidget* window);

// A test's own folder in $TMPDIR. It goes with all it holds, names that are no UTF-8 included,
// which QTemporaryDir can neither spell nor remove.
class TestFolder : public QTemporaryDir {
public:
    TestFolder() { setAutoRemove(false); }
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the built bundle into the test's folder and points the game at the copy.
    QString UseBundleCopy();
    QString PrefsFolder() const;
    QString TempPath(const QString& name) const;

    std::unique_ptr<TestFolder> temp_;
    ScriptedResponder* responder_ = nullptr;

private:
    QString workingFolder_;
};

// How long the game started in a process of its own may take to get going or to end: minutes on
// a machine busy with twice as many processes as it has cores. The waits end as soon as what they
// wait for happens, so an idle machine never waits for the limit.
constexpr int kGameProcessMs = 5 * 60 * 1000;

// Processes pending events (deferred deletes included).
void Pump(int rounds = 3);

// A close request as the window system sends it for a close box, Alt+F4 or a taskbar's close
// (WM_DELETE_WINDOW): a spontaneous close event to the window's platform window, then the events
// it leaves pending. Returns whether the window is gone afterwards.
bool CloseFromWindowSystem(QWidget* window);

// The open windows of a class, frontmost first.
template <class Window>
std::vector<Window*> OpenWindows() {
    std::vector<Window*> found;
    for (int i = 0; i < vt::WindowList::Count(); ++i) {
        auto* window = qobject_cast<Window*>(vt::WindowList::At(i));
        if (window && !window->isClosing()) found.push_back(window);
    }
    return found;
}

// The frontmost open window of a class, or nullptr.
template <class Window>
Window* OpenWindow() {
    const std::vector<Window*> found = OpenWindows<Window>();
    return found.empty() ? nullptr : found.front();
}
