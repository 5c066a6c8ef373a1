#include "platform/Folder.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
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

// The game's temporary files carry the name they stand in for behind a dot, and a mark of their own
// that no player gives a file, so that a leftover is known as the game's and as which entry's. A
// name too long for that stands in by a fixed digest of itself.
constexpr char kTemporaryMark[] = ".vt-";
constexpr int kRandomLength = 6;
constexpr char kRandomLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string digestOf(const std::string& name) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a: the same on every machine and in every build
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::string temporaryPrefix(int folder, const std::string& name) {
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    const size_t longest = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
    const std::string tied = "." + name + kTemporaryMark;
    if (tied.size() + kRandomLength <= longest) return tied;
    return "." + digestOf(name) + kTemporaryMark;
}

bool isTemporaryOf(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + kRandomLength || entry.compare(0, prefix.size(), prefix) != 0) return false;
    return entry.find_first_not_of(kRandomLetters, prefix.size()) == std::string::npos;
}

// A kill mid-write leaves a whole or partial copy that nothing else would ever remove. Only plain
// files of this process's owner with no other name are taken.
void removeLeftovers(int folder, const std::string& prefix) {
    const int fd = ::openat(folder, ".", kFolderFlags);
    if (fd < 0) return;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryOf(entry->d_name, prefix)) continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid() && info.st_nlink == 1) {
            ::unlinkat(folder, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

int createTemporary(int folder, const std::string& prefix, mode_t mode, std::string& name) {
    thread_local std::mt19937 letters{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kRandomLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (int i = 0; i < kRandomLength; ++i) name += kRandomLetters[pick(letters)];
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The errno of the failure, 0 when every byte went in.
int appendWhole(int fd, const QByteArray& bytes, Files::Access access) {
    struct stat before {};
    if (::fstat(fd, &before) != 0) return errno;
    if (!S_ISREG(before.st_mode)) return EINVAL;
    if (before.st_uid != ::geteuid()) return EACCES;
    if (access == Files::Access::Private && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) return errno;
    if (writeWhole(fd, bytes)) return 0;
    const int error = errno;
    // A disk that filled up mid-write leaves no torn line behind.
    while (::ftruncate(fd, before.st_size) != 0 && errno == EINTR) {
    }
    return error;
}

// The mode the new file is to have; none where the creation mask decides (a new shared file).
std::optional<mode_t> modeFor(int folder, const std::string& name, Files::Access access) {
    if (access == Files::Access::Private) return S_IRUSR | S_IWUSR;
    struct stat old {};
    if (::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
    return std::nullopt;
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

Problem Folder::Write(const std::string& name, const QByteArray& bytes, Files::Access access) const {
    if (!IsOpen()) return problem_;
    if (!isEntryName(name)) return Problem::Other;
    const std::string prefix = temporaryPrefix(fd_, name);
    removeLeftovers(fd_, prefix);
    const std::optional<mode_t> mode = modeFor(fd_, name, access);
    std::string temporary;
    // A private file is never readable by others, not even while it is being written.
    const int fd = createTemporary(fd_, prefix, access == Files::Access::Private ? *mode : 0666, temporary);
    if (fd < 0) return Files::ProblemOf(errno);
    bool written = (!mode || ::fchmod(fd, *mode) == 0) && writeWhole(fd, bytes) && ::fsync(fd) == 0;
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

Problem Folder::Append(const std::string& name, const QByteArray& bytes, Files::Access access) const {
    if (!IsOpen()) return problem_;
    if (!isEntryName(name)) return Problem::Other;
    // Not blocking: a FIFO in the file's place must not hold the game up.
    const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                            access == Files::Access::Private ? S_IRUSR | S_IWUSR : 0666);
    if (fd < 0) return Files::ProblemOf(errno);
    const int error = appendWhole(fd, bytes, access);
    ::close(fd);
    return Files::ProblemOf(error);
}

Problem Folder::Remove(const std::string& name) const {
    if (!IsOpen()) return problem_;
    if (!isEntryName(name)) return Problem::Other;
    return removeEntry(fd_, name.c_str());
}

}  // namespace vt
