#pragma once
// The shared state of the running game and the helpers every window uses. Everything here lives
// for the whole run; windows change a value and then ask the game window to redraw what shows it.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Area.h"
#include "core/Drug.h"
#include "core/Transaction.h"
#include "platform/Files.h"
#include "platform/Media.h"
#include "platform/Random.h"
#include "platform/Responder.h"

namespace vt {
class AppWindow;
}

namespace Globals {

extern std::unique_ptr<vt::Random> r;
extern double cash;
extern double bank;
extern double loan;
// 1 drug spending, 2 other spending, 3 police encounters, 4 muggings, 5 cash stolen by muggers,
// 6 addict thefts; index 0 is never used.
extern std::array<int64_t, 7> stats;
extern std::vector<std::shared_ptr<Drug>> currentDrugs;
extern std::vector<std::shared_ptr<Area>> umbrellas;
extern std::vector<Transaction> transactions;
extern std::string drugsdealt;
extern int totaldays;
extern bool timedGame;
extern int secondsElapsed;
extern bool dontAskSave;
extern int totalgames;
extern std::string dlog_message;

// The game's random generator; made on first use when start-up has not made it yet.
vt::Random& rng();

// True with probability 1/n.
bool chanceRoll(int n);
// Logs one transaction and redraws the open transaction record, total included: callers count a
// payment in stats before they log it.
void TransAdd(const std::string& action, const std::string& item, int64_t amount, int64_t price);
// The "Urgent Message" window; returns once the player has dismissed it.
void dlog(const std::string& message);
void ShowInfo(const std::string& text);
// The question ShowStandardConfirm asks, for a caller that has more to say about it.
vt::Question StandardQuestion(const std::string& message, const std::string& explanation, const std::string& action,
                              const std::string& cancel, const std::string& alternate);
// 1 action, 2 cancel, 3 alternate, 0 otherwise; empty captions hide their buttons.
int ShowStandardConfirm(const std::string& message, const std::string& explanation, const std::string& action,
                        const std::string& cancel, const std::string& alternate);
// The bundle's Contents/Resources/Data, whether or not it exists: the shipped areas, message lists,
// pictures and read-me, which nothing of the game changes.
QString GetDataFolder();
// One line in "VT Errors.log" (beside the application, else in the user's state folder); never
// fails loudly.
void error(const std::string& where, const std::string& what);
// Closes every open window but `except` (nullptr: all), backmost first.
void CloseAllWindows(vt::AppWindow* except);
// Closes every open window, the running game's first, so that the player's answer to its save
// question decides before anything else goes. False when he kept the game: then nothing closed.
bool CloseGameAndAllWindows();

// The area catalogue. The areas are the player's, edited in the area editor, so they live in his own
// data folder, where no build, install or upgrade of the game reaches them: the first start copies
// the shipped ones there. Until that copy exists the game plays the shipped areas.
// The "Areas" the game reads: the player's own once made, else (empty) the shipped one.
extern QString areasFolder;
QString GetAreasFolder();
// The player's own "Areas" (under vt::Paths::PlayerData()), whether or not it exists.
QString PlayerAreasFolder();
// Makes the player's own areas from the shipped ones unless he has them already, and reads those
// from then on. False, logged, when they could not be made: the game then goes on with the shipped ones.
// `why`, when given, receives the problem.
bool MakePlayerAreas(vt::Files::Problem* why = nullptr);
// Why the player's own areas could not be made, in his words.
std::string WhyNoPlayerAreas(vt::Files::Problem problem);
// All: every broken area folder is told, as at start-up and after the area editor changed the areas.
// OnlyNew: what this run told already is not told again.
enum class AreaAlerts { All, OnlyNew };
void init_locations(AreaAlerts alerts = AreaAlerts::All);
void ProcessAreaFolder(const QString& folder, AreaAlerts alerts = AreaAlerts::All);
// Whether reading the areas lists the folder as one: a folder with an "Area Info" file it can read.
bool IsArea(const QString& folder);
// Where the player chooses or needs an area (loading a game, a new-game window, the area editor):
// a folder put back, added, renamed or removed outside the game counts at once. The running game
// stays in its own area wherever the list now puts it.
void RereadAreas();
// The place in umbrellas of the area of that folder name; -1 when none has it.
int AreaIndex(const std::string& name);
// A picture of "Images" that loaded once is handed out again without reading its file; a missing
// or unreadable one is looked for again at every call. With whiteTransparent, its pure white pixels
// let what lies behind show through.
vt::Picture LoadInPicture(const std::string& name, bool whiteTransparent = false);
// LoadInPicture reads every picture from its file again, as at the start of a run.
void ForgetLoadedPictures();
// The next reading of the areas tells every broken folder again, as the first of a run does.
void ForgetToldAlerts();

}  // namespace Globals
