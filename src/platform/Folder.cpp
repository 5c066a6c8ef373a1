#include "platform/Folder.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vt {

namespace {

using Files::Problem;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One entry of the folder itself: anything else could lead out of it.
bool isEntryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool writeWhole(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// A file of its own beside the one it will replace; its name is short whatever that one's is.
int createTemporary(int folder, std::string& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".vt-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

Problem removeEntry(int folder, const char* name) {
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return Files::ProblemOf(errno);
    if (!S_ISDIR(info.st_mode)) return ::unlinkat(folder, name, 0) == 0 ? Problem::None : Files::ProblemOf(errno);
    const int fd = ::openat(folder, name, kFolderFlags);
    if (fd < 0) return Files::ProblemOf(errno);
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        const int error = errno;
        ::close(fd);
        return Files::ProblemOf(error);
    }
    Problem first = Problem::None;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string child = entry->d_name;
        if (child == "." || child == "..") continue;
        const Problem problem = removeEntry(::dirfd(entries), entry->d_name);
        if (first == Problem::None) first = problem;
    }
    ::closedir(entries);
    if (::unlinkat(folder, name, AT_REMOVEDIR) != 0 && first == Problem::None) first = Files::ProblemOf(errno);
    return first;
}

}  // namespace

Folder::Folder(const QString& path)
    : fd_(::open(Files::EncodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      problem_(fd_ < 0 ? Files::ProblemOf(errno) : Problem::None) {}

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

Folder::Folder(Folder&& other) noexcept : fd_(other.fd_), problem_(other.problem_) { other.fd_ = -1; }

Folder Folder::Failed() { return Folder(-1, Files::ProblemOf(errno)); }

Folder Folder::Enter(const std::string& name) const {
    if (!IsOpen()) return Folder(-1, problem_);
    if (!isEntryName(name)) return Folder(-1, Problem::Other);
    const int fd = ::openat(fd_, name.c_str(), kFolderFlags);
    if (fd >= 0) return Folder(fd, Problem::None);
    // A link to a file reads as "not a folder" until it is looked at as a link.
    struct stat info {};
    if (errno == ENOTDIR && ::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
        return Folder(-1, Problem::Link);
    }
    return Failed();
}

Folder Folder::Make(const std::string& name) const {
    if (!IsOpen()) return Folder(-1, problem_);
    if (!isEntryName(name)) return Folder(-1, Problem::Other);
    if (::mkdirat(fd_, name.c_str(), 0777) != 0) return Failed();
    return Enter(name);
}

Problem Folder::Write(const std::string& name, const QByteArray& bytes) const {
    if (!IsOpen()) return problem_;
    if (!isEntryName(name)) return Problem::Other;
    struct stat old {};
    const bool replacesFile = ::fstatat(fd_, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    std::string temporary;
    const int fd = createTemporary(fd_, temporary);
    if (fd < 0) return Files::ProblemOf(errno);
    bool written = writeWhole(fd, bytes) && (!replacesFile || ::fchmod(fd, old.st_mode & 07777) == 0) &&
                   ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // A rename puts the new file in place of the entry, a link included, never into what it points to.
    if (written && ::renameat(fd_, temporary.c_str(), fd_, name.c_str()) == 0) return Problem::None;
    if (written) error = errno;
    ::unlinkat(fd_, temporary.c_str(), 0);
    return Files::ProblemOf(error);
}

Problem Folder::Remove(const std::string& name) const {
    if (!IsOpen()) return problem_;
    if (!isEntryName(name)) return Problem::Other;
    return removeEntry(fd_, name.c_str());
}

}  // namespace vt
