/*
 * Builds the sentences the player reads when a write failed or was not confirmed. Why turns each
 * vt::Files::Problem into a sentence about the Place's disk or folder, capitalizing the disk
 * phrase where it opens the sentence. Missing, Link and Taken fall through to one general
 * sentence. WhyNoFolder first walks up the folder's path to find what blocks it, and names that
 * path only for Taken when something other than a folder stands there; otherwise it answers as
 * Why. NotConfirmed joins the caller's fragments into one fixed sentence.
 */
#include "core/DiskNotice.h"

#include <QFileInfo>
#include <cctype>

#include "platform/Text.h"

namespace DiskNotice {

namespace {
// Only the first byte changes, "the disk …" becoming "The disk …". The cast to unsigned char keeps
// bytes above 127 from reaching toupper as negative values.
std::string capitalized(std::string text) {
    if (!text.empty()) text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
    return text;
}

// Where the way down to `path` stops: the first of its names that is no folder, `path` itself
// when every name above it is one.
QString firstNonFolderOf(QString path) {
    // Each pass takes the parent of the current path and stops at a folder, or where the parent
    // equals the path, as at a root. For "/a/b/c", where "/a" is a folder and "/a/b" a file, the
    // walk stops at "/a" and returns "/a/b".
    for (QString above = QFileInfo(path).path(); above != path && !vt::Files::IsFolder(above);
         above = QFileInfo(path).path()) {
        path = above;
    }
    return path;
}
}  // namespace

std::string Why(vt::Files::Problem problem, const Place& place) {
    using vt::Files::Problem;
    const std::string disk = capitalized(place.disk);
    switch (problem) {
    case Problem::None: return std::string();
    case Problem::NoAccess: return "Please make sure that " + place.folder + " can be written to.";
    // The disk phrase is left lower-case here because it ends the sentence rather than opening it.
    case Problem::TooLong: return "A name is too long for " + place.disk + ".";
    case Problem::Full: return disk + " may be full.";
    case Problem::DiskError: return disk + " reported an error while writing; it may be failing.";
    // Only where the change was taken back again: one left in place is told with NotConfirmed.
    case Problem::Unconfirmed: return disk + " did not confirm that it keeps the change; it may be failing.";
    case Problem::Other: return "The system would not make the change.";
    case Problem::Missing:
    case Problem::Link:
    case Problem::Taken: break;
    }
    return disk + " may be full, or " + place.folder + " may not be writable.";
}

std::string WhyNoFolder(vt::Files::Problem problem, const Place& place, const QString& folder) {
    const QString inTheWay = firstNonFolderOf(folder);
    if (problem != vt::Files::Problem::Taken || vt::Files::IsFolder(inTheWay)) return Why(problem, place);
    // A non-folder for which Exists answers false is described as a broken link.
    const char* what = vt::Files::Exists(inTheWay) ? "a file" : "a link to something that is not there";
    return "\"" + vt::S(inTheWay) + "\" is " + what + ", where Vantorra needs a folder. Please move it away or rename it.";
}

std::string NotConfirmed(const std::string& done, const std::string& kept, const std::string& lost,
                         const Place& place, const std::string& advice) {
    // advice is placed directly before the closing period, so an empty one ends the text at "may
    // be failing.".
    return done + ", but Vantorra could not make sure that " + kept + " on the disk: " + lost +
           " may be lost if the computer stops now. " + capitalized(place.disk) + " may be failing" + advice + ".";
}

}  // namespace DiskNotice
