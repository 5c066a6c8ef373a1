/*
 * Finds the game's folders, turns file-system names into QStrings and back, and reads and writes
 * files through POSIX calls rather than Qt's file classes. Paths builds locations from the bundle,
 * from overrides set by tests and from XDG variables. Files runs every path through EncodeName
 * before a system call, so a name that is not UTF-8 survives a round trip through DecodeName. A
 * write follows links with followed, makes missing folders with MakeFolders, then leaves the
 * replacement of the entry to Folder. FileTypes keeps the declared types in one static vector and
 * reads or stamps four-character codes in an extended attribute.
 */
#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/Folder.h"
#include "platform/Text.h"
#include "platform/UniqueFd.h"

namespace vt {

namespace {
// Function-local statics hold the overrides; an empty string means none, so setting "" brings back
// the path derived from the executable.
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
    // Two levels above the executable's folder: a folder /a/b/c gives /a.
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
QString DataHome() {
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored as if unset, so only an absolute path is taken.
    if (data.isEmpty() || QDir::isRelativePath(data)) return QDir::homePath() + "/.local/share";
    return QDir::cleanPath(data);
}
QString PlayerData() { return DataHome() + "/vantorra"; }
QString Child(const QString& folder, const std::string& name) {
    // The name's bytes are decoded, so the same bytes come back when the path is encoded again for
    // a system call.
    return folder + "/" + Files::DecodeName(QByteArray::fromStdString(name));
}
std::string NameOf(const QString& path) { return Files::EncodeName(QFileInfo(path).fileName()).toStdString(); }
namespace {
QString userFolderOrHome(QStandardPaths::StandardLocation location) {
    const QString folder = QStandardPaths::writableLocation(location);
    // A location Qt names but that is not an existing folder also falls back to home.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}
}  // namespace
QString Documents() { return userFolderOrHome(QStandardPaths::DocumentsLocation); }
QString Pictures() { return userFolderOrHome(QStandardPaths::PicturesLocation); }
}  // namespace Paths

namespace Files {
namespace {
// Byte b that is not part of valid UTF-8 becomes U+DC00 + b; ASCII is always valid, so only U+DC80
// to U+DCFF are used.
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the well-formed UTF-8 sequence at `at`, 0 when the byte there does not start one.
int utf8SequenceAt(const QByteArray& s, qsizetype at, char32_t& code) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Bytes 0x80 to 0xC1 are continuation bytes or leads of overlong two-byte forms, so they start
    // nothing.
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > s.size()) return 0;
    // Keeps the lead's payload bits: the mask is 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, such as E0 80 80 decoding to 0 below 0x800, and encoded surrogates,
    // such as ED A0 80 giving U+D800.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool statOf(const QString& path, struct stat& info) {
    return ::stat(EncodeName(path).constData(), &info) == 0;
}

// Reads to the end, but never more than one byte past maxBytes.
std::optional<QByteArray> readAtMost(int fd, qint64 maxBytes) {
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        // End of file returns what was read, which may be empty.
        if (n == 0) return bytes;
        bytes.append(chunk, static_cast<qsizetype>(n));
        // More bytes than maxBytes means the file grew after its size was checked; that reads as a
        // failure.
        if (bytes.size() > maxBytes) return std::nullopt;
    }
}
}  // namespace

QString DecodeName(const QByteArray& name) {
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size();) {
        char32_t code = 0;
        const int length = utf8SequenceAt(name, i, code);
        if (length == 0) {
            // One byte is escaped at a time, so decoding resumes at the next byte: FF 41 gives
            // U+DCFF then "A".
            out += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(name[i])));
            ++i;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i += length;
    }
    return out;
}

QByteArray EncodeName(const QString& path) {
    QByteArray out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        // A lone high surrogate is not a pair and goes through the last branch on its own.
        const bool pair = QChar::isHighSurrogate(unit) && i + 1 < path.size() && path[i + 1].isLowSurrogate();
        if (pair) {
            out += path.mid(i, 2).toUtf8();
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            out += static_cast<char>(unit - kEscapeBase);
        } else {
            out += QString(QChar(unit)).toUtf8();
        }
    }
    return out;
}

bool Exists(const QString& path) {
    struct stat info;
    return statOf(path, info);
}

bool IsFolder(const QString& path) {
    struct stat info;
    return statOf(path, info) && S_ISDIR(info.st_mode);
}

std::optional<QByteArray> Read(const QString& path, qint64 maxBytes) {
    // Looked at before opening, so that opening never touches a device; checked again on the open
    // file, which may have been swapped in between.
    struct stat info;
    // stat follows links, so a link to a regular file passes this check.
    if (!statOf(path, info) || !S_ISREG(info.st_mode) || info.st_size > maxBytes) return std::nullopt;
    // O_NONBLOCK keeps the open from waiting on a FIFO swapped in after the stat.
    const UniqueFd fd(::open(EncodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.IsOpen()) return std::nullopt;
    return ReadOpenFile(fd.Get(), maxBytes);
}

std::optional<QByteArray> ReadOpenFile(int fd, qint64 maxBytes) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) return std::nullopt;
    return readAtMost(fd, maxBytes);
}

namespace {
constexpr QFileDevice::Permissions kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

mode_t modeOf(QFileDevice::Permissions permissions) {
    const auto bits = static_cast<unsigned>(permissions.toInt());
    // Qt keeps owner bits at 12 to 14, group at 4 to 6 and other at 0 to 2; kOpenFolder gives 0755
    // and kPrivateFolder 0700.
    return static_cast<mode_t>((((bits >> 12) & 7) << 6) | (((bits >> 4) & 7) << 3) | (bits & 7));
}

// A relative path is joined to the current folder; cleanPath then folds "." and "..".
QString absolute(const QString& path) { return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + "/" + path); }

QString parentOf(const QString& path) { return QFileInfo(absolute(path)).path(); }

bool isLink(const QByteArray& path) {
    struct stat info;
    return ::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<QByteArray> realPathOf(const QByteArray& path) {
    char* real = ::realpath(path.constData(), nullptr);
    if (!real) return std::nullopt;
    const QByteArray resolved(real);
    std::free(real);
    return resolved;
}

std::optional<QByteArray> linkTarget(const QByteArray& link) {
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.constData(), target.data(), static_cast<size_t>(target.size()));
    // A length that fills the buffer may be cut short, so it counts as a failure.
    if (length <= 0 || length >= target.size()) return std::nullopt;
    target.truncate(length);
    return target;
}

// As many links as the system follows on the way to a file before it gives up.
constexpr int kLongestLinkChain = 40;

// Where the file a link leads to is to be made when it is not there yet: in the folder the last
// link of the chain names, when that folder is there. A target relative to a link is read from the
// link's own folder, as the system reads it.
std::optional<QByteArray> fileToBeMade(QByteArray at) {
    // Each hop reads one link; a relative target such as "x/y" from /a/l becomes /a/x/y.
    for (int links = 0; isLink(at); ++links) {
        const std::optional<QByteArray> target = linkTarget(at);
        if (!target || links == kLongestLinkChain) return std::nullopt;
        at = target->startsWith('/') ? *target : at.left(at.lastIndexOf('/') + 1) + *target;
    }
    const qsizetype slash = at.lastIndexOf('/');
    const QByteArray name = at.mid(slash + 1);
    // An empty name comes from a target ending in a slash, which names no file to make.
    if (name.isEmpty() || name == "." || name == "..") return std::nullopt;
    // "f" alone lies in ".", and "/f" lies in "/".
    const QByteArray folderNamed = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : at.left(slash);
    const std::optional<QByteArray> folder = realPathOf(folderNamed);
    if (!folder) return std::nullopt;
    // realpath gives "/" for the root, so no second slash is added there.
    return folder->endsWith('/') ? *folder + name : *folder + '/' + name;
}

// The file a link names, as the program's own files are written where the player's link leads.
// A link whose file cannot be had is replaced itself.
QString followed(const QString& path) {
    const QByteArray encoded = EncodeName(path);
    if (!isLink(encoded)) return path;
    // realpath succeeds only when the whole chain reaches something that exists.
    const std::optional<QByteArray> target = realPathOf(encoded);
    if (target) return DecodeName(*target);
    const std::optional<QByteArray> toBeMade = fileToBeMade(encoded);
    // When the last target's folder is missing, the path itself is written, and the rename
    // replaces the link.
    return toBeMade ? DecodeName(*toBeMade) : path;
}
}  // namespace

Problem MakeFolders(const QString& folder, QFileDevice::Permissions mode) {
    const QString path = absolute(folder);
    // An existing folder ends the recursion, so only the missing tail of the path is made, from
    // the top down.
    if (IsFolder(path)) return Problem::None;
    const QString parent = parentOf(path);
    // The root is its own parent, which ends the recursion there.
    const Problem above = parent == path ? Problem::None : MakeFolders(parent, mode);
    if (above != Problem::None) return above;
    // Were the new folder lost, whatever is written into it would go with it.
    if (::mkdir(EncodeName(path).constData(), modeOf(mode)) == 0) return Folder(parent).Sync();
    const int error = errno;
    // A failed mkdir still counts when a folder stands there now, say one made at the same moment
    // by another writer; a file there gives Taken from EEXIST.
    return IsFolder(path) ? Problem::None : ProblemOf(error);
}

bool WriteAtomically(const QString& path, const QByteArray& bytes, Access access, Problem* why) {
    // Links are followed first, so the folders made and the file written are those beside the
    // link's target.
    const QString target = followed(path);
    const QString folder = parentOf(target);
    Problem problem = MakeFolders(folder, access == Access::Private ? kPrivateFolder : kOpenFolder);
    if (problem == Problem::None) problem = Folder(folder).Write(Paths::NameOf(target), bytes, access);
    if (why) *why = problem;
    return problem == Problem::None;
}

bool Append(const QString& path, const QByteArray& bytes, Access access) {
    // Unlike WriteAtomically, no link is followed and no folder made: a missing parent fails the
    // append.
    return Folder(parentOf(path)).Append(Paths::NameOf(path), bytes, access) == Problem::None;
}

bool CopyFolderWhole(const QString& from, const QString& to, Problem* why) {
    const QString parent = parentOf(to);
    // Missing when the source is not a folder; the parent of `to` is made with private
    // permissions.
    Problem problem = IsFolder(from) ? MakeFolders(parent, kPrivateFolder) : Problem::Missing;
    if (problem == Problem::None) problem = Folder(parent).CopyIn(from, Paths::NameOf(to));
    if (why) *why = problem;
    return problem == Problem::None;
}

Problem ProblemOf(int error) {
    switch (error) {
    // A zero errno maps to None, so helpers that answer 0 on success can be passed straight in.
    case 0: return Problem::None;
    case ENOENT: return Problem::Missing;
    case ELOOP: return Problem::Link;
    case EEXIST:
    case ENOTEMPTY: return Problem::Taken;
    case EACCES:
    case EPERM:
    case EROFS: return Problem::NoAccess;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Problem::Full;
    case ENAMETOOLONG: return Problem::TooLong;
    case EIO: return Problem::DiskError;
    default: return Problem::Other;
    }
}

long NameLimit(const QString& folder) {
    const long limit = ::pathconf(EncodeName(folder).constData(), _PC_NAME_MAX);
    // pathconf answers -1 for no limit or an error; NAME_MAX stands in either way.
    return limit > 0 ? limit : NAME_MAX;
}

QStringList SortedEntries(const QString& folder) {
    // Read directly: Qt leaves out entries whose names are not UTF-8.
    QStringList names;
    // A folder that cannot be opened lists as empty.
    DIR* dir = ::opendir(EncodeName(folder).constData());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names += DecodeName(name);
    }
    ::closedir(dir);
    // QString ordering compares UTF-16 code units, not the locale, so the order is the same on
    // every machine.
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace Files

namespace FileTypes {
void Declare(const std::string& name, const std::string& extension, const std::string& type, const std::string& creator) {
    for (auto& t : declared()) {
        // A second declaration under the same name is ignored; the first one stays.
        if (t.name == name) return;
    }
    declared().push_back({name, extension, type, creator});
}

void Stamp(const QString& path, const std::string& type, const std::string& creator) {
    char info[32] = {};
    // Codes are cut to four bytes, and shorter ones are padded with the zeros the array starts
    // with.
    for (size_t i = 0; i < 4 && i < type.size(); ++i) info[i] = type[i];
    for (size_t i = 0; i < 4 && i < creator.size(); ++i) info[4 + i] = creator[i];
    QByteArray p = Files::EncodeName(path);
    // The result is not checked, so a refused attribute leaves the file unstamped without notice.
    setxattr(p.constData(), kFinderInfo, info, sizeof info, 0);
}

std::string TypeOf(const QString& path) {
    char info[32];
    QByteArray p = Files::EncodeName(path);
    ssize_t n = getxattr(p.constData(), kFinderInfo, info, sizeof info);
    // An attribute whose type bytes are all zero counts as no stamp, and the extension decides.
    if (n >= 4 && std::string(info, 4) != std::string(4, '\0')) return std::string(info, 4);
    std::string name = S(QFileInfo(path).fileName());
    for (const auto& t : declared()) {
        // The name must be longer than the extension, so a file named just ".ext" matches nothing;
        // matching is case-sensitive and the first declared match wins.
        if (!t.extension.empty() && name.size() > t.extension.size() &&
            name.compare(name.size() - t.extension.size(), t.extension.size(), t.extension) == 0)
            return t.type;
    }
    return "";
}

QString NameFilter(const std::string& typeName) {
    for (const auto& t : declared()) {
        // The first declaration with this name that has an extension gives the filter.
        if (t.name == typeName && !t.extension.empty()) return Q(t.name + " (*" + t.extension + ")");
    }
    return "All Files (*)";
}
}  // namespace FileTypes

}  // namespace vt
