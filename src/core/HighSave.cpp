/*
 * Keeps the high-score tables in preferences, one pair of entries per game length and mode. Both
 * entries are comma-separated lists enciphered with Engine under the configured table key.
 * GetHighs loads one table into HighNames and TheHighScores and records its length in
 * highsthatigot. WriteHighs stores whatever those globals hold, so a table must be changed in them
 * between the two calls.
 */
#include "core/HighSave.h"

#include "core/Engine.h"
#include "core/Preferences.h"
#include "platform/Text.h"

namespace HighSave {

std::string HighNames;
std::string TheHighScores;
int highsthatigot = 0;

const char* const kDefaultNames =
    "Wendell,Admiral Crane,Old Pemberton,Lady Ash,Miss Velour,Doc Hartwell,Rosalind,Dorothea,Edie,Tamsin";
const char* const kDefaultNormalScores = "10000,9000,8000,7000,6000,5000,4000,3000,2000,1000";
const char* const kDefaultSpeedScores = "10,9,8,7,6,5,4,3,2,1";

namespace {
constexpr int kTableLengths[] = {15, 30, 60, 90, 120};

std::string tableKey() { return Config::Get(Config::kHighScoreKey); }
}  // namespace

std::string Key(int days, bool timed, const std::string& part) {
    // Key(30, true, "names") gives "speed30names".
    return (timed ? "speed" : "normal") + vt::Str(days) + part;
}

void GetHighs(int days, bool timed) {
    highsthatigot = days;
    HighNames = Engine::decrypt(Preferences::LoadPref(Key(days, timed, "names")), tableKey());
    TheHighScores = Engine::decrypt(Preferences::LoadPref(Key(days, timed, "scores")), tableKey());
}

void WriteHighs(int days, bool timed) {
    Preferences::SavePref(Key(days, timed, "names"), Engine::encrypter(HighNames, tableKey()));
    Preferences::SavePref(Key(days, timed, "scores"), Engine::encrypter(TheHighScores, tableKey()));
}

void CreateNewHighs() {
    HighNames = kDefaultNames;
    TheHighScores = kDefaultNormalScores;
    // The same ten names are written under both modes; only the score list changes between the two
    // loops, giving ten tables in all.
    for (int days : kTableLengths) WriteHighs(days, false);
    TheHighScores = kDefaultSpeedScores;
    for (int days : kTableLengths) WriteHighs(days, true);
}

}  // namespace HighSave
