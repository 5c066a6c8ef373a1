#include "areaeditor/AreaWriter.h"

#include <algorithm>
#include <vector>

#include "core/Globals.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace AreaWriter {

namespace {
constexpr size_t kInfoLines = 7;
constexpr size_t kPictureLine = 5;

// The catalogue reads "Area Info" line by line, so a line break inside an entry would push every
// later entry down a line.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

QString InfoFile(const QString& areaFolder) { return vt::Paths::Child(areaFolder, kInfoFileName); }
}  // namespace

QString AreasFolder() { return Globals::GetAreasFolder(); }

QString AreaFolder(const std::string& name) { return vt::Paths::Child(AreasFolder(), name); }

bool IsFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool FitsFileSystem(const std::string& name) {
    return static_cast<long>(name.size()) <= vt::Files::NameLimit(AreasFolder());
}

bool IsNewAreaName(const std::string& name) {
    return IsFolderName(name) && name.front() != '.' && name.find("..") == std::string::npos;
}

QByteArray InfoText(const AreaInfo& info) {
    std::string text;
    for (const std::string& place : info.places) text += OneLine(place) + "\n";
    text += OneLine(info.picture) + "\n";
    text += OneLine(info.shark) + "\n";
    return QByteArray::fromStdString(text);
}

std::optional<std::string> StoredPictureName(const QString& areaFolder) {
    std::optional<QByteArray> bytes = vt::Files::Read(InfoFile(areaFolder), vt::Files::kTextFileLimit);
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines = vt::TextLines(bytes->toStdString());
    lines.resize(kInfoLines);
    return lines[kPictureLine];
}

vt::Folder OpenArea(const std::string& name) { return vt::Folder(AreasFolder()).Enter(name); }

vt::Files::Problem BuildArea(const std::string& name, const std::function<vt::Files::Problem(const vt::Folder&)>& fill) {
    vt::Files::MakeFolders(AreasFolder());
    return vt::Folder(AreasFolder()).Build(name, fill);
}

namespace {
constexpr int kPictureNames = 100;

// The name's n-th variant: the number goes before the extension, so that the file still shows
// what it is.
std::string Numbered(const std::string& name, int n) {
    if (n == 1) return name;
    const size_t dot = name.rfind('.');
    const size_t stemEnd = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, stemEnd) + " " + std::to_string(n) + name.substr(stemEnd);
}

// A file of the player's own in the folder, not a link to one elsewhere, that holds these bytes.
bool HoldsAlready(const vt::Folder& area, const std::string& name, const QByteArray& bytes) {
    return area.Read(name, vt::Files::kPictureLimit) == bytes;
}
}  // namespace

StoredPicture StorePicture(const vt::Folder& area, const std::string& pictureName, const QByteArray& bytes) {
    // A copy that is there already serves, under whichever of the names it is.
    for (int n = 1; n <= kPictureNames; ++n) {
        const std::string name = Numbered(pictureName, n);
        if (FitsFileSystem(name) && HoldsAlready(area, name, bytes)) return {name, vt::Files::Problem::None, {}};
    }
    for (int n = 1; n <= kPictureNames; ++n) {
        const std::string name = Numbered(pictureName, n);
        if (!FitsFileSystem(name)) return {name, vt::Files::Problem::TooLong, {}};
        // A numbered name is one a player may give his own file too: the note tells the game's copy.
        vt::Folder::Provisional copy = area.WriteProvisional(name, bytes, n == 1 ? std::string() : pictureName);
        if (copy.Failure() != vt::Files::Problem::Taken) return {name, copy.Failure(), std::move(copy)};
    }
    return {pictureName, vt::Files::Problem::Taken, {}};
}

void RetirePicture(const vt::Folder& area, const std::string& old, const std::string& pictureName) {
    if (old == pictureName || (!old.empty() && area.NoteOf(old) == pictureName)) area.RemoveUnlessFolder(old);
}

vt::Files::Problem WriteInfo(const vt::Folder& area, const AreaInfo& info) {
    return area.Write(kInfoFileName, InfoText(info));
}

vt::Files::Problem RemoveArea(const std::string& name) { return vt::Folder(AreasFolder()).Remove(name); }

const DiskNotice::Place& Place() {
    static const DiskNotice::Place areas{"the disk your areas are on", "your Areas folder"};
    return areas;
}

std::string Explain(vt::Files::Problem problem, const std::string& name) {
    using vt::Files::Problem;
    switch (problem) {
    case Problem::Missing:
        return "The folder of \"" + name +
               "\" is no longer in the Areas folder; it may have been moved or deleted while the game was running.";
    case Problem::Link:
        return "The folder of \"" + name +
               "\" is a link to another folder. The area editor changes only what lies inside the Areas folder itself.";
    case Problem::Taken: return "Something of the same name in the Areas folder stands in the way.";
    default: return DiskNotice::Why(problem, Place());
    }
}

std::string PictureName(const QString& pictureFile) { return OneLine(vt::Paths::NameOf(pictureFile)); }

}  // namespace AreaWriter
