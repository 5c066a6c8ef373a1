/*
 * Returns the build's version constant and the resource fork's path under the resources folder.
 */
#include "core/AppInfo.h"

#include "platform/Files.h"

namespace AppInfo {

QString ShortVersion() { return VANTORRA_SHORT_VERSION; }

QString ResourceFork() { return vt::Paths::Resources() + "/Vantorra.rsrc"; }

}  // namespace AppInfo
