#include "platform/Folder.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// The game's unfinished files and folders carry the name they stand in for behind a dot, and a mark
// of its own that no player gives a file or folder, so that a leftover is known as the game's and
// as which entry's. A name too long for that stands in by a fixed digest of itself.
constexpr char kTemporaryMark[] = ".vantorra-unfinished-";
constexpr size_t kTemporaryMarkLength = sizeof kTemporaryMark - 1;
constexpr int kTemporaryRandomLength = 12;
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
    if (tied.size() + kTemporaryRandomLength <= longest) return tied;
    return "." + digestOf(name) + kTemporaryMark;
}

bool isTemporaryOf(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + kTemporaryRandomLength || entry.compare(0, prefix.size(), prefix) != 0) return false;
    return entry.find_first_not_of(kRandomLetters, prefix.size()) == std::string::npos;
}

// Of any entry: a dot, the entry's name or digest, the mark and the random letters.
bool isUnfinishedName(const std::string& entry) {
    if (entry.size() < 2 + kTemporaryMarkLength + kTemporaryRandomLength || entry[0] != '.') return false;
    const size_t mark = entry.size() - kTemporaryRandomLength - kTemporaryMarkLength;
    return isTemporaryOf(entry.substr(mark), kTemporaryMark);
}

std::string randomName(const std::string& prefix, int length) {
    thread_local std::mt19937 letters{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kRandomLetters - 2);
    std::string name = prefix;
    for (int i = 0; i < length; ++i) name += kRandomLetters[pick(letters)];
    return name;
}

bool isSameNode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name still leads to what was looked at (it may have been removed or replaced since).
bool namesStill(int folder, const char* name, const struct stat& seen) {
    struct stat now {};
    return ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && isSameNode(now, seen);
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

// A writer holds a lock on its temporary file or folder as long as it lives, and a remover takes
// what it removes only under that lock: a kill mid-write leaves a whole or partial copy that
// nothing else would ever remove, while a writer at work beside this one keeps its own. Only
// entries of the type given and of this process's owner are taken, a file only while it has no
// other name. Where the file system has no locks, nothing is taken.
void removeIfAbandoned(int folder, const char* name, mode_t type) {
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || (seen.st_mode & S_IFMT) != type ||
        seen.st_uid != ::geteuid() || (type == S_IFREG && seen.st_nlink != 1)) {
        return;
    }
    const int flags = type == S_IFDIR ? kFolderFlags : O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::openat(folder, name, flags);
    if (fd < 0) return;
    struct stat held {};
    if (::fstat(fd, &held) == 0 && isSameNode(held, seen) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        namesStill(folder, name, seen)) {
        if (type == S_IFDIR) removeEntry(folder, name);
        else ::unlinkat(folder, name, 0);
    }
    ::close(fd);
}

template <typename IsLeftover>
void removeLeftovers(int folder, IsLeftover isLeftover, mode_t type) {
    const int fd = ::openat(folder, ".", kFolderFlags);
    if (fd < 0) return;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (isLeftover(entry->d_name)) removeIfAbandoned(folder, entry->d_name, type);
    }
    ::closedir(entries);
}

// Makes a temporary entry with `make`, which answers its descriptor (-1 and errno EEXIST when the
// name is taken), and locks it. A remover that came first takes it away: another name then.
template <typename Make>
int makeHeld(int folder, const std::string& prefix, std::string& name, Make make) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = randomName(prefix, kTemporaryRandomLength);
        const int fd = make(name.c_str());
        if (fd < 0 && errno != EEXIST) return -1;
        if (fd < 0) continue;
        struct stat made {};
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (held && ::fstat(fd, &made) == 0 && namesStill(folder, name.c_str(), made)) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

int createTemporary(int folder, const std::string& prefix, mode_t mode, std::string& name) {
    return makeHeld(folder, prefix, name, [&](const char* entry) {
        return ::openat(folder, entry, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    });
}

// Made as Make makes a folder, so that the finished one has the mode a folder made in place would.
int makeWorkingFolder(int folder, const std::string& prefix, std::string& name) {
    return makeHeld(folder, prefix, name, [&](const char* entry) {
        return ::mkdirat(folder, entry, 0777) == 0 ? ::openat(folder, entry, kFolderFlags) : -1;
    });
}

// Taken when anything has the name, None when nothing has, else why it cannot be looked at.
Problem nameInUse(int folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return Problem::Taken;
    return errno == ENOENT ? Problem::None : Files::ProblemOf(errno);
}

// Takes back a built folder whose name the disk did not keep, unless the name went elsewhere since.
void unmake(int folder, const std::string& name, int held) {
    struct stat made {};
    if (::fstat(held, &made) == 0 && namesStill(folder, name.c_str(), made)) removeEntry(folder, name.c_str());
}

// The errno of a failed sync of the folder's entries, 0 when they are on the disk. A file system
// that cannot sync a folder at all says EINVAL: it has nothing a sync would keep.
int syncError(int folder) { return ::fsync(folder) == 0 || errno == EINVAL ? 0 : errno; }

// For a change already in place: the old entry is gone, whatever the sync answers.
Problem unconfirmedUnlessSynced(int folder) { return syncError(folder) == 0 ? Problem::None : Problem::Unconfirmed; }

// Writes the bytes through a descriptor of its own, so that closing it shows any failure while the
// lock stays with `held`. The errno of the failure, 0 when the bytes are on the disk.
int fill(int held, const QByteArray& bytes, std::optional<mode_t> mode) {
    const int fd = ::fcntl(held, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return errno;
    const bool written = (!mode || ::fchmod(fd, *mode) == 0) && writeWhole(fd, bytes) && ::fsync(fd) == 0;
    const int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) return errno;
    return error;
}

bool isFile(const QString& path) {
    struct stat info {};
    return ::stat(Files::EncodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Each file and folder is on the disk before the copy counts as made: Write and Make see to it.
Problem copyEntries(const QString& from, const Folder& to) {
    for (const QString& entry : Files::SortedEntries(from)) {
        const QString source = from + "/" + entry;
        const std::string name = Files::EncodeName(entry).toStdString();
        Problem problem = Problem::None;
        if (Files::IsFolder(source)) {
            const Folder inner = to.Make(name);
            problem = inner.IsOpen() ? copyEntries(source, inner) : inner.Failure();
        } else if (isFile(source)) {
            const std::optional<QByteArray> bytes = Files::Read(source, Files::kPictureLimit);
            problem = bytes ? to.Write(name, *bytes) : Problem::Other;
        }
        if (problem != Problem::None) return problem;
    }
    return Problem::None;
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
    // Were the new folder lost, whatever is written into it would go with it.
    if (const int error = syncError(fd_)) {
        ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR);
        return Folder(-1, Files::ProblemOf(error));
    }
    return Enter(name);
}

Problem Folder::Write(const std::string& name, const QByteArray& bytes, Files::Access access) const {
    if (!IsOpen()) return problem_;
    if (!isEntryName(name)) return Problem::Other;
    const std::string prefix = temporaryPrefix(fd_, name);
    removeLeftovers(fd_, [&](const std::string& entry) { return isTemporaryOf(entry, prefix); }, S_IFREG);
    const std::optional<mode_t> mode = modeFor(fd_, name, access);
    std::string temporary;
    // A private file is never readable by others, not even while it is being written.
    const int held = createTemporary(fd_, prefix, access == Files::Access::Private ? *mode : 0666, temporary);
    if (held < 0) return Files::ProblemOf(errno);
    int error = fill(held, bytes, mode);
    // A rename puts the new file in place of the entry, a link included, never into what it points to.
    if (error == 0 && ::renameat(fd_, temporary.c_str(), fd_, name.c_str()) != 0) error = errno;
    if (error != 0) ::unlinkat(fd_, temporary.c_str(), 0);
    ::close(held);
    if (error != 0) return Files::ProblemOf(error);
    return unconfirmedUnlessSynced(fd_);
}

Problem Folder::Build(const std::string& name, const std::function<Problem(const Folder&)>& fill) const {
    if (!IsOpen()) return problem_;
    if (!isEntryName(name)) return Problem::Other;
    // Any entry's: a build given up for good leaves no other write of its own entry to take it.
    removeLeftovers(fd_, isUnfinishedName, S_IFDIR);
    if (const Problem inUse = nameInUse(fd_, name); inUse != Problem::None) return inUse;
    std::string working;
    const int held = makeWorkingFolder(fd_, temporaryPrefix(fd_, name), working);
    if (held < 0) return Files::ProblemOf(errno);
    // Held, and so locked, until the folder has its name or is gone.
    const Folder building(held, Problem::None);
    Problem problem = fill(building);
    if (problem == Problem::None && ::renameat(fd_, working.c_str(), fd_, name.c_str()) != 0) {
        problem = Files::ProblemOf(errno);
    }
    if (problem != Problem::None) {
        removeEntry(fd_, working.c_str());
        return problem;
    }
    if (const int error = syncError(fd_)) {
        unmake(fd_, name, held);
        return Files::ProblemOf(error);
    }
    return Problem::None;
}

Problem Folder::CopyIn(const QString& from, const std::string& name) const {
    if (!IsOpen()) return problem_;
    if (!Files::IsFolder(from)) return Problem::Other;
    return Build(name, [&](const Folder& copy) { return copyEntries(from, copy); });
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

Problem Folder::Sync() const {
    if (!IsOpen()) return problem_;
    return Files::ProblemOf(syncError(fd_));
}

bool Folder::IsUnfinished(const std::string& entry) { return isUnfinishedName(entry); }

}  // namespace vt
