/*
 * Defines the game state that lasts for the whole run and the helpers around it. rng builds the
 * generator lazily, and chanceRoll draws from it. TransAdd appends to transactions before calling
 * Hooks::transactionAdded, so the hook already sees the new entry. dlog stores its text in
 * dlog_message, then runs the message window modally. The question helpers wrap vt::responder().
 * CloseGameAndAllWindows lets Hooks::closeGame refuse before any window is closed.
 */
#include "core/Globals.h"

#include "core/Hooks.h"
#include "core/MessageBox.h"
#include "platform/ErrorLog.h"
#include "platform/Files.h"
#include "platform/Responder.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace Globals {

// Stays null until rng is first called or something else assigns it.
std::unique_ptr<vt::Random> r;
double cash = 0;
double bank = 0;
double loan = 0;
std::array<int64_t, 7> stats{};
std::vector<std::shared_ptr<Drug>> currentDrugs;
std::vector<std::shared_ptr<Area>> umbrellas;
std::vector<Transaction> transactions;
std::string drugsdealt;
int totaldays = 0;
bool timedGame = false;
int secondsElapsed = 0;
bool dontAskSave = false;
int totalgames = 0;
std::string dlog_message;

vt::Random& rng() {
    if (!r) r = std::make_unique<vt::Random>();
    return *r;
}

// chanceRoll(1) is always true, and chanceRoll(4) is true on one draw in four.
bool chanceRoll(int n) { return rng().InRange(1, n) == 1; }

void TransAdd(const std::string& action, const std::string& item, int64_t amount, int64_t price) {
    transactions.emplace_back(action, item, amount, price);
    Hooks::transactionAdded();
}

void dlog(const std::string& message) {
    // The text is stored before the modal run begins, so it is already in place while the window
    // is open.
    dlog_message = message;
    vt::responder().RunModal(MessageBox::Get());
}

void ShowInfo(const std::string& text) { vt::responder().Alert("Alert", "Alert", vt::Q(text)); }

vt::Question StandardQuestion(const std::string& message, const std::string& explanation, const std::string& action,
                              const std::string& cancel, const std::string& alternate) {
    vt::Question q;
    q.title = vt::Q(message);
    // The message text serves as both the question's title and its message.
    q.message = vt::Q(message);
    q.explanation = vt::Q(explanation);
    q.action = vt::Q(action);
    q.cancel = vt::Q(cancel);
    q.alternate = vt::Q(alternate);
    return q;
}

int ShowStandardConfirm(const std::string& message, const std::string& explanation, const std::string& action,
                        const std::string& cancel, const std::string& alternate) {
    return vt::responder().Ask(StandardQuestion(message, explanation, action, cancel, alternate));
}

QString GetDataFolder() { return vt::Paths::Resources() + "/Data"; }

void error(const std::string& where, const std::string& what) {
    vt::ErrorLog::Write(QByteArray::fromStdString(where), QByteArray::fromStdString(what));
}

void CloseAllWindows(vt::AppWindow* except) {
    int count = vt::WindowList::Count();
    // Walking from the last index down means that if a window leaves the list on Close, the
    // indexes still to visit do not shift.
    for (int i = count - 1; i >= 0; --i) {
        vt::AppWindow* window = vt::WindowList::At(i);
        if (!window) {
            // A null entry is skipped when nothing is excepted. When a window is excepted, the
            // null entry is logged and the loop stops, leaving the remaining front windows open.
            if (!except) continue;
            error("CloseAllWindows", "NilObjectException");
            return;
        }
        if (window != except) window->Close();
    }
}

bool CloseGameAndAllWindows() {
    if (!Hooks::closeGame()) return false;
    CloseAllWindows(nullptr);
    return true;
}

}  // namespace Globals
