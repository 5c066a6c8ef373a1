// The user's trash as the freedesktop.org trash layout has it: the item in "files/", and beside it
// in "info/" a ".trashinfo" that names where it came from and when, so that a desktop can put it
// back. An item on another file system than the home trash goes to that file system's own trash.
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"

namespace vt {

namespace {

using Files::Problem;

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
const QByteArray kInfoExtension = ".trashinfo";

QByteArray native(const QString& path) { return Files::EncodeName(path); }

bool deviceOf(const QString& path, dev_t* device) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0) return false;
    *device = st.st_dev;
    return true;
}

bool entryExists(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

QString homeTrash() { return Paths::DataHome() + "/Trash"; }

// The highest folder above path that is still on path's file system.
QString topFolderOf(const QString& path, dev_t device) {
    QString top = QFileInfo(path).absolutePath();
    for (;;) {
        const QString parent = QFileInfo(top).path();
        dev_t parentDevice = 0;
        if (parent == top || !deviceOf(parent, &parentDevice) || parentDevice != device) return top;
        top = parent;
    }
}

bool makeTrash(const QString& trash) {
    return Files::MakeFolders(trash + "/files", kOwnerOnly) == Problem::None &&
           Files::MakeFolders(trash + "/info", kOwnerOnly) == Problem::None;
}

// At most `room` bytes of the name, never cutting a UTF-8 letter in two.
QByteArray shortened(const QByteArray& name, qsizetype room) {
    if (name.size() <= room) return name;
    qsizetype cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.left(cut);
}

// The nth name tried for an item in the trash. Its record's file name adds ".trashinfo", which a
// name as long as the file system allows has no room for: there the name is shortened, as the
// record keeps the item's real path for the way back.
QByteArray nameInTrash(const QByteArray& wanted, int n, long limit) {
    const QByteArray suffix = n == 1 ? QByteArray() : " " + QByteArray::number(n);
    return shortened(wanted, limit - kInfoExtension.size() - suffix.size()) + suffix;
}

// Claims a name in the trash by creating its ".trashinfo" with O_EXCL, so that two deletions never
// pick the same one; returns the claimed name, or nothing with the reason in `problem`.
QByteArray claimName(const QString& trash, const QByteArray& wanted, const QByteArray& info, Problem& problem) {
    const QByteArray files = native(trash + "/files/");
    const QByteArray infos = native(trash + "/info/");
    const long limit = Files::NameLimit(trash + "/info");
    for (int n = 1; n < 10000; ++n) {
        const QByteArray name = nameInTrash(wanted, n, limit);
        // An item whose record was lost still holds its name.
        if (entryExists(files + name)) continue;
        const QByteArray infoFile = infos + name + kInfoExtension;
        const int fd = ::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            problem = Files::ProblemOf(errno);
            return QByteArray();
        }
        const ssize_t written = ::write(fd, info.constData(), static_cast<size_t>(info.size()));
        int error = written < 0 ? errno : ENOSPC;
        if (::close(fd) != 0) error = errno;
        else if (written == info.size()) return name;
        ::unlink(infoFile.constData());
        problem = Files::ProblemOf(error);
        return QByteArray();
    }
    problem = Problem::Taken;
    return QByteArray();
}

Problem moveInto(const QString& trash, const QString& path, const QByteArray& pathInInfo) {
    if (!makeTrash(trash)) return Problem::Other;
    const QByteArray info = "[Trash Info]\nPath=" + pathInInfo.toPercentEncoding("/") + "\nDeletionDate=" +
                            QDateTime::currentDateTime().toString("yyyy-MM-ddThh:mm:ss").toLatin1() + "\n";
    Problem problem = Problem::None;
    const QByteArray name = claimName(trash, native(QFileInfo(path).fileName()), info, problem);
    if (name.isEmpty()) return problem;
    if (::rename(native(path).constData(), native(trash + "/files/") + name) == 0) return Problem::None;
    problem = Files::ProblemOf(errno);
    ::unlink(native(trash + "/info/") + name + kInfoExtension);
    return problem;
}

}  // namespace

namespace Files {

Problem MoveToTrash(const QString& item) {
    const QString path = QDir::cleanPath(QFileInfo(item).absoluteFilePath());
    dev_t device = 0;
    if (!deviceOf(path, &device)) return ProblemOf(errno);
    const QString home = homeTrash();
    // The home trash's own file system is the one its nearest existing folder is on.
    QString existing = home;
    while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing) existing = QFileInfo(existing).path();
    dev_t homeDevice = 0;
    if (deviceOf(existing, &homeDevice) && homeDevice == device) return moveInto(home, path, native(path));
    // Elsewhere a move would be a copy: the item goes to the trash of its own file system.
    const QString top = topFolderOf(path, device);
    const QString trash = top + "/.Trash-" + QString::number(::getuid());
    return moveInto(trash, path, native(QDir(top).relativeFilePath(path)));
}

}  // namespace Files

}  // namespace vt
