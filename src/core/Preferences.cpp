#include "core/Preferences.h"

#include <QUrl>
#include <algorithm>
#include <vector>

#include "core/DiskNotice.h"
#include "core/Globals.h"
#include "core/HighSave.h"
#include "core/Hooks.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace Preferences {

bool sounds = false;

namespace {

constexpr char kTab = '\t';
constexpr char kCR = '\r';
constexpr char kLF = '\n';

// A TAB or CR inside a value would start another key when the file is read back; a LF does no harm
// there but never belongs in a one-line setting either.
std::string withoutBreaks(std::string value) {
    for (char& c : value) {
        if (c == kTab || c == kCR || c == kLF) c = ' ';
    }
    return value;
}

std::string settingsFolder() { return "\"" + vt::S(vt::Paths::Preferences()) + "\""; }

DiskNotice::Place settingsPlace() { return {"the disk", "the folder " + settingsFolder()}; }

std::string whyNotSaved(vt::Files::Problem problem) {
    return DiskNotice::WhyNoFolder(problem, settingsPlace(), vt::Paths::Preferences());
}

// A file replaced whose new name the disk did not confirm holds the new settings already: saying
// that it kept what it held would be untrue.
void tellSettingsNotSaved(vt::Files::Problem problem) {
    if (problem == vt::Files::Problem::Unconfirmed) {
        Globals::ShowInfo(DiskNotice::NotConfirmed("Your settings and high scores were written",
                                                   "the settings file is", "they", settingsPlace(),
                                                   "; it holds the folder " + settingsFolder()));
        return;
    }
    // At a first start there is no file to keep anything.
    const char* const kept = vt::Files::Exists(FilePath()) ? " The settings file keeps what it held before." : "";
    Globals::ShowInfo("Your settings and high scores could not be saved. " + whyNotSaved(problem) + kept);
}

void logSettingsNotSaved(vt::Files::Problem problem) {
    Globals::error("Preferences::SaveTable", problem == vt::Files::Problem::Unconfirmed
                                                 ? "Could not make sure the preferences file is on the disk"
                                                 : "The preferences file could not be written. " + whyNotSaved(problem));
}

std::map<std::string, std::string>& table() {
    static std::map<std::string, std::string> entries;
    return entries;
}

// A settings file that is there but could not be read still holds the player's settings and
// high scores; writing the empty table over it would lose them for good.
bool& unreadFileOnDisk() {
    static bool unread = false;
    return unread;
}

std::map<std::string, std::string> parse(const std::string& text) {
    std::map<std::string, std::string> entries;
    for (const std::string& line : vt::Split(text, std::string(1, kCR))) {
        // Whatever follows a second TAB is not part of the value.
        std::vector<std::string> fields = vt::Split(line, std::string(1, kTab));
        entries[fields[0]] = fields.size() > 1 ? fields[1] : std::string();
    }
    return entries;
}

QByteArray serialize(const std::map<std::string, std::string>& entries) {
    std::string text;
    for (const auto& [key, value] : entries) {
        text += key;
        text += kTab;
        text += value;
        text += kCR;
    }
    return QByteArray::fromStdString(text);
}

void offerReadMe() {
    int answer = Globals::ShowStandardConfirm(
        "View Read Me?",
        "It appears that this is your first time running Vantorra. Would you like to view the Read Me file now? "
        "If you ever want to look at it later, you can select it from the Help menu.",
        "View Read Me", "No, Thanks", "");
    if (answer == 1) Hooks::showReadMe();
}

}  // namespace

std::string LoadPref(const std::string& key) {
    auto it = table().find(key);
    return it == table().end() ? std::string() : it->second;
}

void SavePref(const std::string& key, const std::string& value) { table()[key] = withoutBreaks(value); }
void SavePref(const std::string& key, bool flag) { SavePref(key, std::string(flag ? "1" : "0")); }
void SavePref(const std::string& key, const char* value) { SavePref(key, std::string(value)); }

bool LoadBool(const std::string& key) { return LoadPref(key) == "1"; }

std::string PositionKey(const std::string& title) {
    // The game window's title becomes "City, Area" during a game; it and the new-game window share one place.
    if (title.find(", ") != std::string::npos) return "Dealing Position";
    return title + " Position";
}

void SavePos(vt::AppWindow* window) {
    SavePref(PositionKey(window->Title()), vt::Str(window->Left()) + "," + vt::Str(window->Top()));
}

void LoadPos(vt::AppWindow* window) {
    std::string position = LoadPref(PositionKey(window->Title()));
    if (position.empty()) return;
    window->MoveTo(vt::ToInt32(vt::Val(vt::NthField(position, ",", 1))),
                   vt::ToInt32(vt::Val(vt::NthField(position, ",", 2))));
}

QString FilePath() { return vt::Paths::Child(vt::Paths::Preferences(), "Vantorra Preferences"); }

void MakeTable() {
    std::optional<QByteArray> bytes = vt::Files::Read(FilePath());
    unreadFileOnDisk() = !bytes && vt::Files::Exists(FilePath());
    if (bytes) {
        table() = parse(bytes->toStdString());
        return;
    }
    Globals::error("Preferences::MakeTable", "The preferences file couldn't be opened.");
    // Without a file (a first start whose defaults could not be written) the table holds all there
    // is of the settings and high scores, which a later write, once the disk allows it, keeps.
    if (unreadFileOnDisk()) table().clear();
}

bool SaveTable(Notice notice) {
    // The file holds the dealer's password: only its owner may read it.
    if (unreadFileOnDisk()) {
        Globals::error("Preferences::SaveTable", "The preferences file could not be opened");
        return false;
    }
    vt::Files::Problem problem = vt::Files::Problem::None;
    if (!vt::Files::WriteAtomically(FilePath(), serialize(table()), vt::Files::Access::Private, &problem)) {
        logSettingsNotSaved(problem);
        if (notice == Notice::Player) tellSettingsNotSaved(problem);
        return false;
    }
    vt::FileTypes::Stamp(FilePath(), "pref", "Vntr");
    return true;
}

bool FileHoldsTable() {
    std::optional<QByteArray> bytes = vt::Files::Read(FilePath());
    if (!bytes) return false;
    std::map<std::string, std::string> onDisk = parse(bytes->toStdString());
    // The piece after the last line's CR reads as an empty key that the table need not hold.
    if (table().count(std::string()) == 0) onDisk.erase(std::string());
    return onDisk == table();
}

void NewPrefs() {
    table().clear();
    SavePref("playingDays", "1");
    SavePref("allExcept", "1000");
    SavePref("highName", "Rollo Quint");
    SavePref("sounds", "1");
    SavePref("arrows", "only");
    SavePref("askSave", "1");
    SavePref("updateCheck", "1");
    SavePref("totalGames", "0");
    SavePref("highGames", "0");
    HighSave::CreateNewHighs();
    SaveTable();
}

void QueryPrefs() {
    if (vt::Files::Exists(FilePath())) return;
    NewPrefs();
    offerReadMe();
}

const std::map<std::string, std::string>& Table() { return table(); }

void Reset() {
    table().clear();
    unreadFileOnDisk() = false;
}

}  // namespace Preferences

namespace Config {

namespace {
// These are the values every existing file and server was made with.
const std::map<std::string, std::string>& defaults() {
    static const std::map<std::string, std::string> values = {
        {kUpdateServer, "http://updates.vantorra.example"},
        {kMakerSite, "http://www.vantorramakers.example"},
        {kProductSite, "http://www.vantorra.example"},
        {kSavedGameKey, "^Hn4j"},
        {kHighScoreKey, "%Qm7z"},
        {kPasswordKey, "&Kv9x"},
        {kPriceCheck, "vantorra-price-guard"},
        {kRequestTimeout, "15"},
    };
    return values;
}

std::map<std::string, std::string>& replacedDefaults() {
    static std::map<std::string, std::string> values;
    return values;
}
}  // namespace

void SetDefault(const std::string& key, const std::string& value) {
    if (value.empty()) replacedDefaults().erase(key);
    else replacedDefaults()[key] = value;
}

std::string Get(const std::string& key) {
    std::string value = Preferences::LoadPref(key);
    if (!value.empty()) return value;
    auto replaced = replacedDefaults().find(key);
    if (replaced != replacedDefaults().end()) return replaced->second;
    auto it = defaults().find(key);
    return it == defaults().end() ? std::string() : it->second;
}

int RequestTimeoutMs() {
    // A tenth of a second still lets a server on the same machine or network answer.
    constexpr double kDefaultSeconds = 15, kShortestSeconds = 0.1, kLongestSeconds = 86400;
    double seconds = vt::Val(Get(kRequestTimeout));
    // A mistyped setting must neither fail every request at once nor let one wait for ever.
    if (!(seconds > 0)) seconds = kDefaultSeconds;
    return static_cast<int>(std::clamp(seconds, kShortestSeconds, kLongestSeconds) * 1000);
}

}  // namespace Config
