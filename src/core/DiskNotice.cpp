#include "core/DiskNotice.h"

#include <cctype>

namespace DiskNotice {

namespace {
std::string capitalized(std::string text) {
    if (!text.empty()) text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
    return text;
}
}  // namespace

std::string Why(vt::Files::Problem problem, const Place& place) {
    using vt::Files::Problem;
    const std::string disk = capitalized(place.disk);
    switch (problem) {
    case Problem::None: return std::string();
    case Problem::NoAccess: return "Please make sure that " + place.folder + " can be written to.";
    case Problem::TooLong: return "A name is too long for " + place.disk + ".";
    case Problem::DiskError: return disk + " reported an error while writing; it may be failing.";
    // Only where the change was taken back again: one left in place is told with NotConfirmed.
    case Problem::Unconfirmed: return disk + " did not confirm that it keeps the change; it may be failing.";
    case Problem::Other: return "The system would not make the change.";
    case Problem::Missing:
    case Problem::Link:
    case Problem::Taken:
    case Problem::Full: break;
    }
    return disk + " may be full, or " + place.folder + " may not be writable.";
}

std::string NotConfirmed(const std::string& done, const std::string& kept, const std::string& lost,
                         const Place& place, const std::string& advice) {
    return done + ", but Vantorra could not make sure that " + kept + " on the disk: " + lost +
           " may be lost if the computer stops now. " + capitalized(place.disk) + " may be failing" + advice + ".";
}

}  // namespace DiskNotice
