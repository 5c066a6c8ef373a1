#pragma once
// The player's words for what a write left on the disk. Saved games, the settings and the areas
// all say them from here, so that the same answer of the disk reads the same wherever it comes.
#include <string>

#include "platform/Files.h"

namespace DiskNotice {

// Where a write went, as the player knows it: "the disk that holds the folder ...", "the folder".
struct Place {
    std::string disk;
    std::string folder;
};

// Why a write left the old content in place, in a sentence or two; empty for Problem::None.
std::string Why(vt::Files::Problem problem, const Place& place);

// Why a folder the write needed, or one above it, could not be made: for Problem::Taken the file or
// the broken link that stands where a folder belongs, by its path; else as Why.
std::string WhyNoFolder(vt::Files::Problem problem, const Place& place, const QString& folder);

// For a change that is in place but that the disk did not confirm (Problem::Unconfirmed).
// `done` says what now holds what ("\"x\" now holds this game"), `kept` what is to be on the disk,
// with its verb ("the file is"), `lost` what may be lost ("it"); `advice` ends the last sentence.
std::string NotConfirmed(const std::string& done, const std::string& kept, const std::string& lost,
                         const Place& place, const std::string& advice = std::string());

}  // namespace DiskNotice
