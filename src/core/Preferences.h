#pragma once
// The settings table: every setting, window position and high-score table, as text keys and text
// values, read from "Vantorra Preferences" at start-up and written back whole at fixed moments.
#include <QString>
#include <map>
#include <string>

namespace vt {
class AppWindow;
}

namespace Preferences {

extern bool sounds;

std::string LoadPref(const std::string& key);
void SavePref(const std::string& key, const std::string& value);
void SavePref(const std::string& key, bool flag);
void SavePref(const std::string& key, const char* value);
bool LoadBool(const std::string& key);
void SavePos(vt::AppWindow* window);
void LoadPos(vt::AppWindow* window);
// The key a window's position is kept under.
std::string PositionKey(const std::string& title);

void MakeTable();
// Whom a failed write is told to: the player, or the error log alone when nobody is there to answer.
enum class Notice { Player, LogOnly };
// False when the file could not be replaced, and it then keeps what it held; false too when it was
// replaced but the disk did not confirm that it keeps the new one.
bool SaveTable(Notice notice = Notice::Player);
// True when the settings file reads back as exactly the table held.
bool FileHoldsTable();
void NewPrefs();
void QueryPrefs();

// The settings file's full path.
QString FilePath();
// The table as held, for tests and for writing.
const std::map<std::string, std::string>& Table();
// Drops the table (as before start-up); tests use it between runs.
void Reset();

}  // namespace Preferences

// Values the program needs that a player or packager may change in the settings file: the
// servers it talks to and the keys of its stored texts. Absent keys read as their defaults.
namespace Config {
std::string Get(const std::string& key);
// Replaces a built-in default for the rest of the run (tests, benchmarks); a value in the
// settings table still wins. An empty value brings the built-in default back.
void SetDefault(const std::string& key, const std::string& value);
// Defaults; the hosts are under the reserved ".example" domain until real servers exist.
inline constexpr const char* kUpdateServer = "updateServer";    // serves "/versions/vantorra.txt"
inline constexpr const char* kMakerSite = "makerSite";          // the maker's web site
inline constexpr const char* kProductSite = "productSite";      // web site, sign-up, score submission
inline constexpr const char* kSavedGameKey = "savedGameKey";
inline constexpr const char* kHighScoreKey = "highScoreKey";
inline constexpr const char* kPasswordKey = "passwordKey";
inline constexpr const char* kPriceCheck = "priceCheckConstant";
inline constexpr const char* kRequestTimeout = "requestTimeout";  // seconds a server has to answer
// kRequestTimeout in milliseconds, from a tenth of a second to a day.
int RequestTimeoutMs();
}  // namespace Config
