/*
 * Makes writes into a folder fail in one of two ways, chosen once by the constructor. If a tmpfs
 * can be mounted there, Fill writes it to the last byte and, when a name count was given, takes
 * its last inodes as well. If the mount fails, Fill sets a one-byte RLIMIT_FSIZE on the whole
 * process instead. Free undoes what Fill did, and the destructor calls Free before it detaches the
 * mount.
 */
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
const char* const kFiller = "/.filler";
// The empty files that take the last names of a disk that holds only so many.
QString nameFiller(const QString& folder, int number) { return folder + kFiller + "-" + QString::number(number); }
// This holds the process's file-size limit from before Fill, and Free restores it. It is shared by
// every FullDisk, because the limit belongs to the process.
rlimit savedLimit{};
}  // namespace

FullDisk::FullDisk(const QString& folder, int kilobytes, int names) : folder_(folder), names_(names) {
    QDir().mkpath(folder);
    QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    if (names > 0) options += ",nr_inodes=" + QByteArray::number(names);
    // When the mount fails, the reason is kept for Why(), and the file-size limit becomes the
    // fallback.
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0) {
        mounted_ = true;
        return;
    }
    why_ = QString("tmpfs cannot be mounted here (%1)").arg(std::strerror(errno));
    canLimit_ = ::getrlimit(RLIMIT_FSIZE, &savedLimit) == 0;
    if (!canLimit_) why_ += QString(", and the file-size limit cannot be read (%1)").arg(std::strerror(errno));
}

FullDisk::~FullDisk() {
    Free();
    // MNT_DETACH unmounts lazily, so files still open under the folder do not make the unmount
    // fail.
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

void FullDisk::Fill() {
    if (mounted_) {
        const int fd = ::open(QFile::encodeName(folder_ + kFiller).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return;
        char block[4096] = {};
        // Whole blocks are written first, then single bytes until a write fails, so no free space
        // smaller than a block is left.
        while (::write(fd, block, sizeof block) > 0) {
        }
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
        // Empty files then take the remaining names. The count is kept so that Free removes
        // exactly those files, and a failed create ends the loop early.
        for (; namesTaken_ < names_; ++namesTaken_) {
            const QByteArray path = QFile::encodeName(nameFiller(folder_, namesTaken_));
            const int name = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (name < 0) break;
            ::close(name);
        }
        return;
    }
    // Nothing is done if the limit is already set or could not be read.
    if (!canLimit_ || limited_) return;
    // A write past the limit raises SIGXFSZ, which would end the test; ignored, it fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = savedLimit;
    // Only the soft limit is lowered, to one byte, so any write that grows a file past it fails.
    // The hard limit stays as it was, so Free can raise the soft limit again.
    tiny.rlim_cur = 1;
    limited_ = ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
}

void FullDisk::Free() {
    if (mounted_) QFile::remove(folder_ + kFiller);
    // Files are removed from the highest number down until namesTaken_ is zero, so a second call
    // to Free removes nothing more.
    for (; namesTaken_ > 0; --namesTaken_) QFile::remove(nameFiller(folder_, namesTaken_ - 1));
    if (limited_) {
        ::setrlimit(RLIMIT_FSIZE, &savedLimit);
        std::signal(SIGXFSZ, SIG_DFL);
        limited_ = false;
    }
}
