// The user's trash as the freedesktop.org trash layout has it: the item in "files/", and beside it
// in "info/" a ".trashinfo" that names where it came from and when, so that a desktop can put it
// back. An item on another file system than the home trash goes to that file system's own trash.
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"

namespace vt {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool deviceOf(const QString& path, dev_t* device) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0) return false;
    *device = st.st_dev;
    return true;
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
    return Files::MakeFolders(trash + "/files", kOwnerOnly) && Files::MakeFolders(trash + "/info", kOwnerOnly);
}

// Claims a name in the trash by creating its ".trashinfo" with O_EXCL, so that two deletions never
// pick the same one; returns the claimed name, or nothing.
QString claimName(const QString& trash, const QString& wanted, const QByteArray& info) {
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? wanted : QString("%1 %2").arg(wanted).arg(n);
        if (QFileInfo::exists(trash + "/files/" + name)) continue;
        const QByteArray infoFile = native(trash + "/info/" + name + ".trashinfo");
        const int fd = ::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return QString();
        }
        const bool written = ::write(fd, info.constData(), static_cast<size_t>(info.size())) == info.size();
        if (::close(fd) != 0 || !written) {
            ::unlink(infoFile.constData());
            return QString();
        }
        return name;
    }
    return QString();
}

bool moveInto(const QString& trash, const QString& path, const QString& pathInInfo) {
    if (!makeTrash(trash)) return false;
    const QByteArray info = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(pathInInfo, "/") + "\nDeletionDate=" +
                            QDateTime::currentDateTime().toString("yyyy-MM-ddThh:mm:ss").toLatin1() + "\n";
    const QString name = claimName(trash, QFileInfo(path).fileName(), info);
    if (name.isEmpty()) return false;
    if (::rename(native(path).constData(), native(trash + "/files/" + name).constData()) == 0) return true;
    QFile::remove(trash + "/info/" + name + ".trashinfo");
    return false;
}

}  // namespace

namespace Files {

bool MoveToTrash(const QString& item) {
    const QString path = QDir::cleanPath(QFileInfo(item).absoluteFilePath());
    dev_t device = 0;
    if (!deviceOf(path, &device)) return false;
    const QString home = homeTrash();
    // The home trash's own file system is the one its nearest existing folder is on.
    QString existing = home;
    while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing) existing = QFileInfo(existing).path();
    dev_t homeDevice = 0;
    if (deviceOf(existing, &homeDevice) && homeDevice == device) return moveInto(home, path, path);
    // Elsewhere a move would be a copy: the item goes to the trash of its own file system.
    const QString top = topFolderOf(path, device);
    const QString trash = top + "/.Trash-" + QString::number(::getuid());
    return moveInto(trash, path, QDir(top).relativeFilePath(path));
}

bool RemoveForGood(const QString& path) {
    QFileInfo info(path);
    if (info.isSymLink() || !info.isDir()) return QFile::remove(path);
    return QDir(path).removeRecursively();
}

}  // namespace Files

}  // namespace vt
