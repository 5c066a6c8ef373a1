#pragma once
// What the area list hands the area editing window: whether it edits an existing area or makes a
// new one, and which area. Set just before an editing window is made; it reads them as it opens.
#include <QPointer>
#include <QString>
#include <memory>

class Area;
class EditArea;

namespace AreaEditGlobals {
extern bool openingdocument;
extern std::shared_ptr<Area> editDef;
// The area folder the last save addressed.
extern QString workingFile;
// The editing window opened last.
extern QPointer<EditArea> newWin;
}  // namespace AreaEditGlobals
