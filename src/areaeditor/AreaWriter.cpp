#include "areaeditor/AreaWriter.h"

#include <QFile>
#include <QFileInfo>
#include <climits>
#include <unistd.h>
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
    long limit = ::pathconf(QFile::encodeName(AreasFolder()).constData(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    return QFile::encodeName(vt::Q(name)).size() <= limit;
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

bool WriteInfo(const QString& areaFolder, const AreaInfo& info) {
    return vt::Files::WriteAtomically(InfoFile(areaFolder), InfoText(info));
}

std::string PictureName(const QString& pictureFile) { return OneLine(vt::S(QFileInfo(pictureFile).fileName())); }

bool CopyPicture(const QString& pictureFile, const QString& areaFolder) {
    std::optional<QByteArray> bytes = vt::Files::Read(pictureFile, vt::Files::kPictureLimit);
    if (!bytes) return false;
    return vt::Files::WriteAtomically(vt::Paths::Child(areaFolder, PictureName(pictureFile)), *bytes);
}

}  // namespace AreaWriter
