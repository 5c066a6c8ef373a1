/*
 * Defines the shared editor state, which starts with no area, no window and an empty folder.
 */
#include "areaeditor/AreaEditGlobals.h"

#include "areaeditor/EditArea.h"
#include "core/Area.h"

namespace AreaEditGlobals {
bool openingdocument = false;
std::shared_ptr<Area> editDef;
QString workingFile;
QPointer<EditArea> newWin;
}  // namespace AreaEditGlobals
