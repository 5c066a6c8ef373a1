#pragma once
// "VT Errors.log": beside the application when that folder can be written (a build, a copy in
// the player's home), else in the user's state folder (an installation for every user). Each log
// stays small: past kLargestLog it is kept as one older file and a new one begins; where the older
// file cannot be kept, the new one begins all the same. Only its owner may read it.
#include <QByteArray>
#include <QString>

namespace vt::ErrorLog {

inline constexpr qint64 kLargestLog = 1024 * 1024;
inline constexpr const char* kName = "VT Errors.log";
inline constexpr const char* kOlderSuffix = ".1";

// $XDG_STATE_HOME/vantorra, else ~/.local/state/vantorra.
QString StateFolder();
// Adds the line to the first log that takes it whole (a full disk beside the application sends
// it to the state folder); false when none does.
bool Append(const QByteArray& line);
// Adds the dated line "<date> <time> - (where) what", in the system's short forms, with any line
// break of outside text in where or what made a blank.
bool Write(const QByteArray& where, const QByteArray& what);

}  // namespace vt::ErrorLog
