#pragma once
// Writing one area's folder inside the player's "Areas": the seven-line "Area Info" that the area
// catalogue reads back, and the area's picture beside it. An area's name is the name of its
// folder, so a name is only ever used after it has been checked to stay inside "Areas".
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/DiskNotice.h"
#include "platform/Files.h"
#include "platform/Folder.h"

namespace AreaWriter {

struct AreaInfo {
    std::array<std::string, 5> places;
    // The picture's file name inside the area's folder; empty when the area has none.
    std::string picture;
    std::string shark;
};

// The file in every area folder that the catalogue reads.
inline constexpr const char* kInfoFileName = "Area Info";

QString AreasFolder();
QString AreaFolder(const std::string& name);

// True when the name stands for exactly one entry directly inside "Areas".
bool IsFolderName(const std::string& name);
// True when the name is short enough for one entry of the file system "Areas" is on.
bool FitsFileSystem(const std::string& name);
// What a player may call a new area: a folder name that is neither hidden nor holds "..".
bool IsNewAreaName(const std::string& name);

// The seven lines, each ended by a line feed. Each entry stays on its own line: a line break typed
// or pasted into a field becomes a blank.
QByteArray InfoText(const AreaInfo& info);
// Line 6 of the folder's "Area Info" as it stands; nothing when the file cannot be read.
std::optional<std::string> StoredPictureName(const QString& areaFolder);

// The area's folder, opened to be changed: never a link, which could lead outside "Areas".
vt::Folder OpenArea(const std::string& name);
// Makes the new area's folder (and "Areas" when there is none yet) whole or not at all: `fill`
// writes its files while the catalogue cannot see it yet (Folder::Build). Taken when the name is.
vt::Files::Problem BuildArea(const std::string& name, const std::function<vt::Files::Problem(const vt::Folder&)>& fill);
// A picture put into an area's folder for an edit, under the name "Area Info" is to give it. A
// picture copied anew stays provisional until the edit's "Area Info" is written.
struct StoredPicture {
    std::string name;
    vt::Files::Problem problem = vt::Files::Problem::None;
    vt::Folder::Provisional copy;
};
// Puts the picture into the area's folder beside what is there, never in its place: under its own
// name, or a free one made from it ("view 2.png") when something else has that name, noted as the
// game's copy of a picture of that name. A file of the same bytes already in the folder under one
// of those names serves as it is.
StoredPicture StorePicture(const vt::Folder& area, const std::string& pictureName, const QByteArray& bytes);
// Takes the picture an edit replaced out of the area's folder, where it has the chosen picture's
// name (a folder of that name stays) or is the game's own copy of a picture of that name: a picture of the same name took
// the place of the old one before pictures went beside what has their name, and so no edit leaves
// one more picture behind. Any other file stays, as it always has: a player's own "view 2.png" too,
// wherever the game cannot tell its copy from his (a file system that keeps no notes).
void RetirePicture(const vt::Folder& area, const std::string& old, const std::string& pictureName);
// Replaces the folder's "Area Info" whole.
vt::Files::Problem WriteInfo(const vt::Folder& area, const AreaInfo& info);
// The area's folder goes for good; a link goes itself, never what it points to.
vt::Files::Problem RemoveArea(const std::string& name);
// Where the areas are written, in the player's words.
const DiskNotice::Place& Place();
// What the player can do about a problem with the named area's folder, in a sentence or two.
std::string Explain(vt::Files::Problem problem, const std::string& name);

// The name a picture file takes in an area folder: its own file name, kept on one line.
std::string PictureName(const QString& pictureFile);

}  // namespace AreaWriter
