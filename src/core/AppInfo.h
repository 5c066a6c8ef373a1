#pragma once
// What the program says about itself.
#include <QString>

namespace AppInfo {
// The application's short version ("1.2").
QString ShortVersion();
// The application's own resource fork.
QString ResourceFork();
}  // namespace AppInfo
