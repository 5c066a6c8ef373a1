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
rlimit savedLimit{};
}  // namespace

FullDisk::FullDisk(const QString& folder, int kilobytes) : folder_(folder) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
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
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

void FullDisk::Fill() {
    if (mounted_) {
        const int fd = ::open(QFile::encodeName(folder_ + kFiller).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return;
        char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
        return;
    }
    if (!canLimit_ || limited_) return;
    // A write past the limit raises SIGXFSZ, which would end the test; ignored, it fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = savedLimit;
    tiny.rlim_cur = 1;
    limited_ = ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
}

void FullDisk::Free() {
    if (mounted_) QFile::remove(folder_ + kFiller);
    if (limited_) {
        ::setrlimit(RLIMIT_FSIZE, &savedLimit);
        std::signal(SIGXFSZ, SIG_DFL);
        limited_ = false;
    }
}
