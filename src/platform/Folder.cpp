#include "platform/Folder.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vt {

namespace {

using Files::Problem;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// The game's folders are writable by the user alone, whatever the creation mask grants a group:
// only in such a folder may a write take away what an earlier one left unfinished.
constexpr mode_t kFolderMode = 0755;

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
constexpr char kUnfinishedMark[] = ".vantorra-unfinished-";
constexpr size_t kUnfinishedMarkLength = sizeof kUnfinishedMark - 1;
constexpr int kUnfinishedLetters = 12;
constexpr char kRandomLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string digestOf(const std::string& name) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a: the same on every machine and in every build
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::string unfinishedPrefix(int folder, const std::string& name) {
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    const size_t longest = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
    const std::string tied = "." + name + kUnfinishedMark;
    if (tied.size() + kUnfinishedLetters <= longest) return tied;
    return "." + digestOf(name) + kUnfinishedMark;
}

// Of any entry: a dot, the entry's name or digest, the mark and the random letters.
bool isUnfinishedName(const std::string& entry) {
    if (entry.size() < 2 + kUnfinishedMarkLength + kUnfinishedLetters || entry[0] != '.') return false;
    const size_t mark = entry.size() - kUnfinishedLetters - kUnfinishedMarkLength;
    return entry.compare(mark, kUnfinishedMarkLength, kUnfinishedMark) == 0 &&
           entry.find_first_not_of(kRandomLetters, mark + kUnfinishedMarkLength) == std::string::npos;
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

struct ListingCloser {
    void operator()(DIR* entries) const { ::closedir(entries); }
};
using Listing = std::unique_ptr<DIR, ListingCloser>;

// The entries of the folder `name` inside `folder`, never reached through a link; none, with
// errno set, when they cannot be read.
Listing listingOf(int folder, const char* name) {
    UniqueFd fd(::openat(folder, name, kFolderFlags));
    if (!fd.IsOpen()) return nullptr;
    Listing entries(::fdopendir(fd.Get()));
    if (entries) fd.Release();
    return entries;
}

Problem removeEntry(int folder, const char* name);

// The first problem met, though every entry is tried.
Problem removeEntriesOf(int folder, const char* name) {
    const Listing entries = listingOf(folder, name);
    if (!entries) return Files::ProblemOf(errno);
    Problem first = Problem::None;
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::string child = entry->d_name;
        if (child == "." || child == "..") continue;
        const Problem problem = removeEntry(::dirfd(entries.get()), entry->d_name);
        if (first == Problem::None) first = problem;
    }
    return first;
}

Problem removeEntry(int folder, const char* name) {
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return Files::ProblemOf(errno);
    if (!S_ISDIR(info.st_mode)) return ::unlinkat(folder, name, 0) == 0 ? Problem::None : Files::ProblemOf(errno);
    Problem first = removeEntriesOf(folder, name);
    if (::unlinkat(folder, name, AT_REMOVEDIR) != 0 && first == Problem::None) first = Files::ProblemOf(errno);
    return first;
}

// A writer holds a lock on its unfinished file or folder as long as it lives, and a remover takes
// what it removes only under that lock: a kill mid-write leaves a whole or partial copy that
// nothing else would ever remove, while a writer at work beside this one keeps its own. Only files
// and folders of this process's owner are taken, a file only while it has no other name. Where the
// file system has no locks, nothing is taken.
void removeIfAbandoned(int folder, const char* name) {
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || seen.st_uid != ::geteuid()) return;
    const bool isFolder = S_ISDIR(seen.st_mode);
    if (!isFolder && !(S_ISREG(seen.st_mode) && seen.st_nlink == 1)) return;
    const UniqueFd fd(::openat(folder, name, isFolder ? kFolderFlags : O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held {};
    if (fd.IsOpen() && ::fstat(fd.Get(), &held) == 0 && isSameNode(held, seen) && ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 &&
        namesStill(folder, name, seen)) {
        if (isFolder) removeEntry(folder, name);
        else ::unlinkat(folder, name, 0);
    }
}

// Whether no one but the user (and the system's administrator) can make, rename or remove entries
// in the folder. Anyone who can may give the mark to anything of the user's there, a folder full of
// his files; a group may hold any account, and a sticky folder still lets others make entries.
bool onlyTheUserWritesIn(const struct stat& folder) { return !(folder.st_mode & (S_IWGRP | S_IWOTH)); }

// What writers here left unfinished when they were killed goes, whichever entry it stood for: a
// write of another entry may never come. Only in a folder of the user's own that no one else can
// write in.
void removeAbandoned(int folder) {
    struct stat own {};
    if (::fstat(folder, &own) != 0 || own.st_uid != ::geteuid() || !onlyTheUserWritesIn(own)) return;
    const Listing entries = listingOf(folder, ".");
    if (!entries) return;
    while (const dirent* entry = ::readdir(entries.get())) {
        if (isUnfinishedName(entry->d_name)) removeIfAbandoned(folder, entry->d_name);
    }
}

// Makes an unfinished entry with `make`, which answers its descriptor (-1 and errno EEXIST when
// the name is taken, or the new entry went before it was opened), and locks it. A remover that
// came first takes it away: another name then.
template <typename Make>
UniqueFd makeHeld(int folder, const std::string& prefix, std::string& name, Make make) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = randomName(prefix, kUnfinishedLetters);
        UniqueFd fd(make(name.c_str()));
        if (!fd.IsOpen() && errno != EEXIST) return fd;
        if (!fd.IsOpen()) continue;
        struct stat made {};
        const bool held = ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (held && ::fstat(fd.Get(), &made) == 0 && namesStill(folder, name.c_str(), made)) return fd;
    }
    errno = EEXIST;
    return UniqueFd();
}

UniqueFd makeUnfinishedFile(int folder, const std::string& prefix, mode_t mode, std::string& name) {
    return makeHeld(folder, prefix, name, [&](const char* entry) {
        return ::openat(folder, entry, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    });
}

// Made as Make makes a folder, so that the finished one has the mode a folder made in place would.
UniqueFd makeUnfinishedFolder(int folder, const std::string& prefix, std::string& name) {
    return makeHeld(folder, prefix, name, [&](const char* entry) {
        if (::mkdirat(folder, entry, kFolderMode) != 0) return -1;
        // Until it is open and locked, a sweep beside this one may take the new folder, empty and free.
        const int fd = ::openat(folder, entry, kFolderFlags);
        if (fd < 0 && errno == ENOENT) errno = EEXIST;
        return fd;
    });
}

// Taken when anything has the name, None when nothing has, else why it cannot be looked at.
Problem nameInUse(int folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return Problem::Taken;
    return errno == ENOENT ? Problem::None : Files::ProblemOf(errno);
}

// Gives the finished file or folder its name, never in the place of anything: Taken when anything
// has the name, which stays as it was. A file system that cannot rename without replacing (EINVAL)
// gets a look, then a plain rename, which could take the place only of what came in the very instant
// between the two: a file, or an empty folder (one with anything in it refuses the rename). A claim
// of the name first would close that instant, but a kill after the claim would leave it under the
// name for good; a kill here leaves only the unfinished entry, which the next sweep takes.
Problem nameWithoutReplacing(int folder, const std::string& unfinished, const std::string& name) {
    if (::renameat2(folder, unfinished.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return Problem::None;
    if (errno != EINVAL) return Files::ProblemOf(errno);
    if (const Problem inUse = nameInUse(folder, name); inUse != Problem::None) return inUse;
    if (::renameat(folder, unfinished.c_str(), folder, name.c_str()) == 0) return Problem::None;
    return errno == ENOTDIR || errno == EISDIR ? Problem::Taken : Files::ProblemOf(errno);
}

// The game's note on a file it wrote, kept by the file system with the file where it keeps such
// notes.
constexpr char kNoteAttribute[] = "user.vantorra.note";

// A regular file directly inside, open for reading, never reached through a link nor opened where
// it is a device or a pipe.
UniqueFd openFileInside(int folder, const std::string& name) {
    struct stat info {};
    if (!isEntryName(name) || ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
        return UniqueFd();
    }
    return UniqueFd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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
int writeAndSync(int held, const QByteArray& bytes, std::optional<mode_t> mode) {
    UniqueFd fd(::fcntl(held, F_DUPFD_CLOEXEC, 0));
    if (!fd.IsOpen()) return errno;
    const bool written = (!mode || ::fchmod(fd.Get(), *mode) == 0) && writeWhole(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    const int error = written ? 0 : errno;
    if (::close(fd.Release()) != 0 && written) return errno;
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

// A new file of these bytes under an unfinished name, on the disk and held locked until it has its
// name or is gone; none, with errno set, when it cannot be made whole.
UniqueFd writeUnfinished(int folder, const std::string& name, const QByteArray& bytes, mode_t createMode,
                         std::optional<mode_t> mode, const std::string& note, std::string& unfinished) {
    UniqueFd held = makeUnfinishedFile(folder, unfinishedPrefix(folder, name), createMode, unfinished);
    if (!held.IsOpen()) return held;
    // Where the file system keeps no notes, the file goes without one.
    if (!note.empty()) ::fsetxattr(held.Get(), kNoteAttribute, note.data(), note.size(), 0);
    if (const int error = writeAndSync(held.Get(), bytes, mode)) {
        ::unlinkat(folder, unfinished.c_str(), 0);
        errno = error;
        return UniqueFd();
    }
    return held;
}

// Puts a file of these bytes in the entry's place: the errno of the failure, 0 when it is there.
int replaceWithFile(int folder, const std::string& name, const QByteArray& bytes, Files::Access access) {
    const std::optional<mode_t> mode = modeFor(folder, name, access);
    std::string unfinished;
    // A private file is never readable by others, not even while it is being written.
    const UniqueFd held = writeUnfinished(folder, name, bytes, access == Files::Access::Private ? *mode : 0666, mode, {}, unfinished);
    if (!held.IsOpen()) return errno;
    // A rename puts the new file in place of the entry, a link included, never into what it points to.
    if (::renameat(folder, unfinished.c_str(), folder, name.c_str()) == 0) return 0;
    const int error = errno;
    ::unlinkat(folder, unfinished.c_str(), 0);
    return error;
}

}  // namespace

Folder::Folder(const QString& path)
    : fd_(::open(Files::EncodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      problem_(fd_.IsOpen() ? Problem::None : Files::ProblemOf(errno)) {}

Folder Folder::Failed() { return Folder(UniqueFd(), Files::ProblemOf(errno)); }

Folder Folder::Enter(const std::string& name) const {
    if (!IsOpen()) return Folder(UniqueFd(), problem_);
    if (!isEntryName(name)) return Folder(UniqueFd(), Problem::Other);
    UniqueFd fd(::openat(fd_.Get(), name.c_str(), kFolderFlags));
    if (fd.IsOpen()) return Folder(std::move(fd), Problem::None);
    // A link to a file reads as "not a folder" until it is looked at as a link.
    struct stat info {};
    if (errno == ENOTDIR && ::fstatat(fd_.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
        return Folder(UniqueFd(), Problem::Link);
    }
    return Failed();
}

Folder Folder::Make(const std::string& name) const {
    if (!IsOpen()) return Folder(UniqueFd(), problem_);
    if (!isEntryName(name)) return Folder(UniqueFd(), Problem::Other);
    if (::mkdirat(fd_.Get(), name.c_str(), kFolderMode) != 0) return Failed();
    // Were the new folder lost, whatever is written into it would go with it.
    if (const int error = syncError(fd_.Get())) {
        ::unlinkat(fd_.Get(), name.c_str(), AT_REMOVEDIR);
        return Folder(UniqueFd(), Files::ProblemOf(error));
    }
    return Enter(name);
}

Problem Folder::Write(const std::string& name, const QByteArray& bytes, Files::Access access) const {
    if (!IsOpen()) return problem_;
    if (!isEntryName(name)) return Problem::Other;
    removeAbandoned(fd_.Get());
    if (const int error = replaceWithFile(fd_.Get(), name, bytes, access)) return Files::ProblemOf(error);
    return unconfirmedUnlessSynced(fd_.Get());
}

Problem Folder::Build(const std::string& name, const std::function<Problem(const Folder&)>& fill) const {
    if (!IsOpen()) return problem_;
    if (!isEntryName(name)) return Problem::Other;
    removeAbandoned(fd_.Get());
    if (const Problem inUse = nameInUse(fd_.Get(), name); inUse != Problem::None) return inUse;
    std::string unfinished;
    UniqueFd held = makeUnfinishedFolder(fd_.Get(), unfinishedPrefix(fd_.Get(), name), unfinished);
    if (!held.IsOpen()) return Files::ProblemOf(errno);
    // Held, and so locked, until the folder has its name or is gone.
    const Folder building(std::move(held), Problem::None);
    Problem problem = fill(building);
    if (problem == Problem::None) problem = nameWithoutReplacing(fd_.Get(), unfinished, name);
    if (problem != Problem::None) {
        removeEntry(fd_.Get(), unfinished.c_str());
        return problem;
    }
    if (const int error = syncError(fd_.Get())) {
        unmake(fd_.Get(), name, building.fd_.Get());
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
    const UniqueFd fd(::openat(fd_.Get(), name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                               access == Files::Access::Private ? S_IRUSR | S_IWUSR : 0666));
    if (!fd.IsOpen()) return Files::ProblemOf(errno);
    return Files::ProblemOf(appendWhole(fd.Get(), bytes, access));
}

Problem Folder::Remove(const std::string& name) const {
    if (!IsOpen()) return problem_;
    if (!isEntryName(name)) return Problem::Other;
    return removeEntry(fd_.Get(), name.c_str());
}

Problem Folder::RemoveUnlessFolder(const std::string& name) const {
    if (!IsOpen()) return problem_;
    if (!isEntryName(name)) return Problem::Other;
    // Without AT_REMOVEDIR the system itself refuses a folder.
    return ::unlinkat(fd_.Get(), name.c_str(), 0) == 0 ? Problem::None : Files::ProblemOf(errno);
}

std::optional<QByteArray> Folder::Read(const std::string& name, qint64 maxBytes) const {
    const UniqueFd fd = IsOpen() ? openFileInside(fd_.Get(), name) : UniqueFd();
    if (!fd.IsOpen()) return std::nullopt;
    return Files::ReadOpenFile(fd.Get(), maxBytes);
}

std::string Folder::NoteOf(const std::string& name) const {
    const UniqueFd fd = IsOpen() ? openFileInside(fd_.Get(), name) : UniqueFd();
    char note[NAME_MAX + 1];
    const ssize_t length = fd.IsOpen() ? ::fgetxattr(fd.Get(), kNoteAttribute, note, sizeof note) : -1;
    return length > 0 ? std::string(note, static_cast<size_t>(length)) : std::string();
}

Problem Folder::Sync() const {
    if (!IsOpen()) return problem_;
    return Files::ProblemOf(syncError(fd_.Get()));
}

bool Folder::IsUnfinished(const std::string& entry) { return isUnfinishedName(entry); }

void Folder::Provisional::Withdraw() {
    struct stat made {};
    if (held_.IsOpen() && ::fstat(held_.Get(), &made) == 0 && namesStill(folder_.Get(), name_.c_str(), made)) {
        ::unlinkat(folder_.Get(), name_.c_str(), 0);
    }
    held_.Reset();
}

Folder::Provisional Folder::WriteProvisional(const std::string& name, const QByteArray& bytes, const std::string& note) const {
    if (!IsOpen()) return Provisional(problem_);
    if (!isEntryName(name)) return Provisional(Problem::Other);
    removeAbandoned(fd_.Get());
    // Not worth the bytes' writing when the name is seen taken; the rename still decides.
    if (const Problem inUse = nameInUse(fd_.Get(), name); inUse != Problem::None) return Provisional(inUse);
    Provisional made(Problem::None);
    made.folder_.Reset(::fcntl(fd_.Get(), F_DUPFD_CLOEXEC, 0));
    if (!made.folder_.IsOpen()) return Provisional(Files::ProblemOf(errno));
    std::string unfinished;
    made.held_ = writeUnfinished(fd_.Get(), name, bytes, 0666, std::nullopt, note, unfinished);
    if (!made.held_.IsOpen()) return Provisional(Files::ProblemOf(errno));
    if (const Problem named = nameWithoutReplacing(fd_.Get(), unfinished, name); named != Problem::None) {
        ::unlinkat(fd_.Get(), unfinished.c_str(), 0);
        return Provisional(named);
    }
    made.name_ = name;
    made.problem_ = unconfirmedUnlessSynced(fd_.Get());
    return made;
}

}  // namespace vt
