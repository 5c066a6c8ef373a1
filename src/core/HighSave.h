#pragma once
// The ten top-ten tables (five lengths, two modes), each kept enciphered in the settings table as
// a names list and a scores list.
#include <string>

namespace HighSave {

extern std::string HighNames;
extern std::string TheHighScores;
extern int highsthatigot;

extern const char* const kDefaultNames;
extern const char* const kDefaultNormalScores;
extern const char* const kDefaultSpeedScores;

// "normal" or "speed", the day count, then "names" or "scores".
std::string Key(int days, bool timed, const std::string& part);
void GetHighs(int days, bool timed);
void WriteHighs(int days, bool timed);
void CreateNewHighs();

}  // namespace HighSave
