#pragma once
// Saved games: the running game written as one enciphered document, and read back into a new
// game window.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace SavedGames {

// The running game's file; empty until a save dialog returned one or a game was loaded.
extern QString currentgame;
// The running game has a file, so Save rewrites it without asking.
extern bool gameSaved;
// The plain text of the latest save.
extern std::string saveText;
// The fields of the latest file read.
extern std::vector<std::string> saveData;

// askForFile: a save dialog chooses the file; otherwise the running game's own file is rewritten.
// Does nothing while no game runs. True once the game is in its file; a cancelled dialog or a
// failed write leaves the game's file as it was and returns false.
bool SaveGame(bool askForFile);
// The running game stands in the middle of a day (Dealing::isBetweenDays): Save and Save As are
// off, and a save is refused. False while no game runs.
bool MidDay();
// fromCaller: loads `file`; otherwise an open dialog chooses one. A file that is not a whole saved
// game, or one whose area is no longer among the areas, is refused before anything of the running
// game changes.
void LoadGame(bool fromCaller, const QString& file);

// Deciphers a saved game's file content into saveData; false when it is not a whole game whose
// every value play could have made, or when its area is not among the areas. Changes nothing else.
bool Unpack(const QByteArray& content);

// Appends the field separator and the text to saveText.
void WriteSave(const std::string& text);
void WriteBool(bool flag);
// Decimal values joined by ",".
std::string IntArrayToStr(const std::vector<int64_t>& values);
// Texts joined by ";"; no texts give the empty text.
std::string StrArrayToStr(const std::vector<std::string>& values);
// Field i of saveData; empty when the file has no such field (a load checks the count first).
std::string LoadSave(size_t i);
bool LoadBool(size_t i);

}  // namespace SavedGames
