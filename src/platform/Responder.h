#pragma once
// Every alert, question, file dialog, modal window and request to open something outside the
// program goes through the one responder. The program's responder shows real dialogs; tests
// install one that answers from a script and records what the player would have seen.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace vt {

class AppWindow;

// The picture a question shows beside its message.
enum class Icon { Note, Question };

struct Question {
    QString title;        // empty: the program's name stands in its place
    QString message;      // the bold first line
    QString explanation;  // the smaller text under it
    QString action;       // button 1
    QString cancel;       // button 2; hidden when empty
    QString alternate;    // button 3; hidden when empty
    Icon icon = Icon::Note;
    // The answer Escape and the close box give, the one that leaves everything as it is; 0: the
    // cancel button, or the one button of a question that shows only its action.
    int escape = 0;
};

// The answer Escape gives to the question; 0 when none of its buttons is the way out.
int EscapeAnswer(const Question& question);

class Responder {
public:
    virtual ~Responder() = default;
    // An information alert; returns when dismissed.
    virtual void Alert(const QString& title, const QString& message, const QString& explanation) = 0;
    // 1 action, 2 cancel, 3 alternate, 0 any other way out.
    virtual int Ask(const Question& question) = 0;
    // A file to open or to save, the dialog starting in folder (empty: the dialog's own choice);
    // empty when the player cancelled.
    virtual QString ChooseOpenFile(const QString& title, const QString& nameFilter, const QString& folder = QString()) = 0;
    virtual QString ChooseSaveFile(const QString& title, const QString& suggestedName, const QString& nameFilter,
                                   const QString& folder = QString()) = 0;
    // Shows the window modally and returns once it has closed.
    virtual void RunModal(AppWindow* window) = 0;
    // Shows a window that keeps the others from input until it closes, and returns at once: the
    // code that opened it goes on, and the player answers it afterwards.
    virtual void ShowWithoutWaiting(AppWindow* window);
    // A web page in the browser, or a file in its default application; false when the desktop
    // has no program for it.
    virtual bool Open(const QUrl& url) = 0;
};

Responder& responder();
// The responder the program starts with: the desktop's own dialogs.
std::unique_ptr<Responder> DesktopResponder();
// Replaces the responder; the previous one is destroyed.
void SetResponder(std::unique_ptr<Responder> replacement);

// Shows a window modally with the program's own event loop (used by the real responder).
void RunModalLoop(AppWindow* window);
// Shows a window in front of the others, taking their input, without waiting for it.
void ShowInFront(AppWindow* window);

}  // namespace vt
