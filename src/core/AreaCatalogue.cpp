// The areas of the game are folders of an "Areas" folder (the player's own, else the shipped one of
// the data folder), each described by its "Area Info" file: five place names, the picture's file
// name and the loan shark's name.
#include <QDir>
#include <QFileInfo>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/DiskNotice.h"
#include "core/Globals.h"
#include "core/Hooks.h"
#include "platform/Files.h"
#include "platform/Folder.h"
#include "platform/Text.h"

namespace Globals {

namespace {
constexpr int kPlaces = 5;
constexpr int kInfoLines = 7;
constexpr int kPictureLine = 5;
constexpr int kSharkLine = 6;
const char* const kDefaultShark = "Sal the Eel";

// The picture must be a file of the area's own folder; a path could reach any file on the disk.
bool isOwnFileName(const std::string& name) {
    return !name.empty() && name != ".." && name.find('/') == std::string::npos;
}

vt::Picture areaPicture(const QString& folder, const std::string& fileName) {
    if (!isOwnFileName(fileName)) return nullptr;
    return vt::LoadPicture(vt::Paths::Child(folder, fileName));
}

// The market shows the same few arrows on every rebuild of its list, so a picture that loaded is
// kept for the rest of the run. One that could not be loaded is looked for again on each call, so
// that a file put back while the game runs is found.
std::unordered_map<std::string, vt::Picture>& loadedImages() {
    static std::unordered_map<std::string, vt::Picture> pictures;
    return pictures;
}

// What the player was told of broken area folders in this run.
std::set<std::string>& toldAlerts() {
    static std::set<std::string> told;
    return told;
}

void tellOfFolder(AreaAlerts alerts, const std::string& text) {
    const bool toldBefore = !toldAlerts().insert(text).second;
    if (alerts == AreaAlerts::All || !toldBefore) ShowInfo(text);
}

std::optional<QByteArray> readAreaInfo(const QString& folder) {
    QString path = vt::Paths::Child(folder, "Area Info");
    if (!vt::Files::Exists(path)) return std::nullopt;
    return vt::Files::Read(path, vt::Files::kTextFileLimit);
}
}  // namespace

bool IsArea(const QString& folder) { return vt::Files::IsFolder(folder) && readAreaInfo(folder).has_value(); }

QString areasFolder;

QString GetAreasFolder() { return areasFolder.isEmpty() ? vt::Paths::Child(GetDataFolder(), "Areas") : areasFolder; }

QString PlayerAreasFolder() { return vt::Paths::PlayerData() + "/Areas"; }

std::string WhyNoPlayerAreas(vt::Files::Problem problem) {
    return DiskNotice::WhyNoFolder(problem, {"the disk it is on", "the folder"}, PlayerAreasFolder());
}

bool MakePlayerAreas(vt::Files::Problem* why) {
    const QString own = PlayerAreasFolder();
    vt::Files::Problem problem = vt::Files::Problem::None;
    // Made once: from then on they are the player's, whatever later versions ship.
    const QString shipped = vt::Paths::Child(GetDataFolder(), "Areas");
    const bool made = vt::Files::IsFolder(own) || vt::Files::CopyFolderWhole(shipped, own, &problem);
    if (why) *why = problem;
    if (!made) {
        error("Globals::MakePlayerAreas",
              "Could not copy the shipped areas to " + vt::S(own) + ". " + WhyNoPlayerAreas(problem));
        return false;
    }
    areasFolder = own;
    return true;
}

void init_locations(AreaAlerts alerts) {
    umbrellas.clear();
    const QString areas = GetAreasFolder();
    for (const QString& entry : vt::Files::SortedEntries(areas)) {
        // A new area the editor is still making, or one a kill cut short, is no area yet.
        if (vt::Folder::IsUnfinished(vt::Files::EncodeName(entry).toStdString())) continue;
        QString item = areas + "/" + entry;
        if (vt::Files::IsFolder(item)) ProcessAreaFolder(item, alerts);
    }
    // The areas are read again while a game, a new-game window or an area list may be open.
    Hooks::areasReloaded();
}

void RereadAreas() { init_locations(AreaAlerts::OnlyNew); }

int AreaIndex(const std::string& name) {
    for (size_t i = 0; i < umbrellas.size(); ++i) {
        if (umbrellas[i]->GetName() == name) return static_cast<int>(i);
    }
    return -1;
}

void ProcessAreaFolder(const QString& folder, AreaAlerts alerts) {
    // The name as the file system spells it, so that paths made from it find the folder again.
    std::string folderName = vt::Files::EncodeName(QFileInfo(QDir::cleanPath(folder)).fileName()).toStdString();
    std::optional<QByteArray> info = readAreaInfo(folder);
    if (!info) {
        tellOfFolder(alerts, "No valid area info file was found for " + folderName +
                                 ". If you want this area to load, please create an area info file.");
        return;
    }

    auto area = std::make_shared<Area>(folderName, static_cast<int>(umbrellas.size()));
    std::vector<std::string> lines = vt::TextLines(info->toStdString());
    lines.resize(kInfoLines);
    for (int i = 0; i < kPlaces; ++i) area->SetCity(i, lines[i]);

    const std::string& shark = lines[kSharkLine];
    area->SetShark(shark.empty() ? kDefaultShark : shark);

    const std::string& pictureName = lines[kPictureLine];
    area->SetPicture(areaPicture(folder, pictureName));
    if (!area->GetPicture()) {
        tellOfFolder(alerts, "The picture file '" + pictureName + "' was not found in the " + folderName +
                                 " folder. Please place the picture in the folder if you want the picture to load "
                                 "correctly.");
    }
    umbrellas.push_back(area);
}

vt::Picture LoadInPicture(const std::string& name, bool whiteTransparent) {
    auto& kept = loadedImages();
    const std::string key = (whiteTransparent ? "keyed:" : "plain:") + name;
    if (auto found = kept.find(key); found != kept.end()) return found->second;
    const QString path = vt::Paths::Child(vt::Paths::Child(GetDataFolder(), "Images"), name);
    if (!vt::Files::Exists(path)) {
        ShowInfo("Missing file: " + name);
        return nullptr;
    }
    vt::Picture picture = vt::LoadPicture(path, whiteTransparent);
    if (picture) kept.emplace(key, picture);
    return picture;
}

void ForgetLoadedPictures() { loadedImages().clear(); }

void ForgetToldAlerts() { toldAlerts().clear(); }

}  // namespace Globals
