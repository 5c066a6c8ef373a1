#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <map>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/Text.h"

namespace vt {

namespace {
QString& bundleOverride() {
    static QString path;
    return path;
}
QString& applicationFolderOverride() {
    static QString path;
    return path;
}
const char* kFinderInfo = "user.com.apple.FinderInfo";

struct DeclaredType {
    std::string name, extension, type, creator;
};
std::vector<DeclaredType>& declared() {
    static std::vector<DeclaredType> types;
    return types;
}
}  // namespace

namespace Paths {
QString Bundle() {
    if (!bundleOverride().isEmpty()) return bundleOverride();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../..");
}
void SetBundle(const QString& bundlePath) { bundleOverride() = bundlePath; }
QString Resources() { return Bundle() + "/Contents/Resources"; }
QString ApplicationFolder() {
    if (!applicationFolderOverride().isEmpty()) return applicationFolderOverride();
    return QFileInfo(Bundle()).absolutePath();
}
void SetApplicationFolder(const QString& folder) { applicationFolderOverride() = folder; }
QString Preferences() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + "/.config";
    return folder;
}
QString Child(const QString& folder, const std::string& name) { return folder + "/" + Q(name); }
QString Documents() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}
}  // namespace Paths

namespace Files {
bool Exists(const QString& path) { return QFileInfo::exists(path); }
bool IsFolder(const QString& path) { return QFileInfo(path).isDir(); }

std::optional<QByteArray> Read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

bool MakeFolders(const QString& folder, QFileDevice::Permissions mode) {
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(path).isDir()) return true;
    const QString parent = QFileInfo(path).path();
    if (parent != path && !MakeFolders(parent, mode)) return false;
    return QDir().mkdir(path, mode) || QFileInfo(path).isDir();
}

bool WriteAtomically(const QString& path, const QByteArray& bytes, Access access) {
    constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QString folder = QFileInfo(path).absolutePath();
    if (access == Access::Private) MakeFolders(folder, kOwnerOnly | QFileDevice::ExeOwner);
    else QDir().mkpath(folder);
    const bool replacing = QFileInfo::exists(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // A new private file is narrowed before a single byte goes in; a replaced file has its mode already.
    bool written = replacing || access == Access::Shared || f.setPermissions(kOwnerOnly);
    // Writes land in a buffer: a full disk shows itself only when the bytes reach the file, and
    // QSaveFile::commit would put the short file in place of the old one all the same.
    written = written && f.write(bytes) == bytes.size() && f.flush() && ::fsync(f.handle()) == 0 &&
              f.error() == QFileDevice::NoError;
    if (!written) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool Append(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    return f.write(bytes) == bytes.size();
}

QStringList SortedEntries(const QString& folder) {
    QDir dir(folder);
    return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
}  // namespace Files

namespace FileTypes {
void Declare(const std::string& name, const std::string& extension, const std::string& type, const std::string& creator) {
    for (auto& t : declared()) {
        if (t.name == name) return;
    }
    declared().push_back({name, extension, type, creator});
}

void Stamp(const QString& path, const std::string& type, const std::string& creator) {
    char info[32] = {};
    for (size_t i = 0; i < 4 && i < type.size(); ++i) info[i] = type[i];
    for (size_t i = 0; i < 4 && i < creator.size(); ++i) info[4 + i] = creator[i];
    QByteArray p = QFile::encodeName(path);
    setxattr(p.constData(), kFinderInfo, info, sizeof info, 0);
}

std::string TypeOf(const QString& path) {
    char info[32];
    QByteArray p = QFile::encodeName(path);
    ssize_t n = getxattr(p.constData(), kFinderInfo, info, sizeof info);
    if (n >= 4 && std::string(info, 4) != std::string(4, '\0')) return std::string(info, 4);
    std::string name = S(QFileInfo(path).fileName());
    for (const auto& t : declared()) {
        if (!t.extension.empty() && name.size() > t.extension.size() &&
            name.compare(name.size() - t.extension.size(), t.extension.size(), t.extension) == 0)
            return t.type;
    }
    return "";
}

QString NameFilter(const std::string& typeName) {
    for (const auto& t : declared()) {
        if (t.name == typeName && !t.extension.empty()) return Q(t.name + " (*" + t.extension + ")");
    }
    return "All Files (*)";
}
}  // namespace FileTypes

}  // namespace vt
