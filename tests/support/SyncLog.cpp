/*
 * Interposes the C library's sync, rename, mkdir, link and unlink calls, reaching the real ones
 * through dlsym, so a test can count them, run a step before each, kill the process at a chosen
 * one, make syncs fail, and log syncs and new names as events. All of it lives in one process-wide
 * Watch under a mutex that a SyncLog switches on and resets. Unsynced replays the log against what
 * is now on disk to list each file or name not synced in the needed order.
 */
#include "support/SyncLog.h"

#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <functional>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Files.h"

namespace {

struct Node {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Node& other) const { return device == other.device && inode == other.inode; }
};

// A sync of `node`, or a name given to it in the folder `into` (a rename, a new folder).
struct Event {
    bool sync = false;
    Node node, into;
};

struct Watch {
    std::mutex lock;
    bool on = false;
    std::vector<Event> events;
    // Errors forced onto folder or file syncs, zero for none; fileSyncsPassing file syncs still
    // succeed before fileSyncError applies.
    int folderSyncError = 0;
    int fileSyncError = 0;
    int fileSyncsPassing = 0;
    // calls counts watched calls made while on; killAt is the count at which the process is
    // killed, -1 for none.
    int calls = 0;
    int killAt = -1;
    std::function<void(const std::string&)> before;
};

Watch& watch() {
    static Watch* const w = new Watch;  // never destroyed: a call may come during exit
    return *w;
}

Node nodeOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// Counts a watched call about to be made, runs what is to come before it, and ends the process
// there when asked to.
void aboutToCall(const char* call) {
    bool die = false;
    std::function<void(const std::string&)> before;
    {
        std::lock_guard<std::mutex> hold(watch().lock);
        // Counted only while on; the post-increment compares the number this call gets, so killAt
        // equal to the current count kills the very next call.
        if (watch().on) die = watch().calls++ == watch().killAt;
        // The step is copied out so it runs without the lock, which its own watched calls would
        // take again.
        if (watch().on) before = watch().before;
    }
    // The step's own watched calls run no step again.
    thread_local bool inStep = false;
    if (before && !inStep) {
        inStep = true;
        before(call);
        inStep = false;
    }
    // The kill comes before the real call is made, after the step has run.
    if (die) ::kill(::getpid(), SIGKILL);
}

template <typename Call>
Call next(const char* name) {
    // RTLD_NEXT finds the next definition in lookup order, the library's own, so each wrapper
    // below reaches the real call.
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

int noteSync(int fd, int result) {
    struct stat info {};
    if (result != 0 || ::fstat(fd, &info) != 0) return result;
    std::lock_guard<std::mutex> hold(watch().lock);
    if (!watch().on) return result;
    const bool folder = S_ISDIR(info.st_mode);
    int error = folder ? watch().folderSyncError : watch().fileSyncError;
    // Only file syncs have a passing allowance: FailFileSyncsAfter(2, EIO) lets two file syncs
    // succeed and fails every one after.
    if (!folder && error != 0 && watch().fileSyncsPassing > 0) {
        --watch().fileSyncsPassing;
        error = 0;
    }
    // The forced failure comes after the real sync ran, so the caller sees an error and no event
    // is logged.
    if (error != 0) {
        errno = error;
        return -1;
    }
    watch().events.push_back({true, nodeOf(info), {}});
    return 0;
}

// The folder that holds the entry `path` names, as seen from `folder`.
bool folderOf(int folder, const char* path, struct stat& info) {
    const std::string p = path;
    const size_t slash = p.rfind('/');
    // For example "a/b/c" gives "a/b", "/c" gives "/", and a bare "c" gives ".", each looked up
    // from folder.
    const std::string holder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    return ::fstatat(folder, holder.c_str(), &info, 0) == 0;
}

int noteNaming(int folder, const char* path, int result) {
    // errno is saved first because the fstatat calls below may change it, and the caller must see
    // the real call's errno.
    const int error = errno;
    struct stat named {}, holder {};
    // Only a successful naming is logged, with the node now at the path and the node of the folder
    // holding it; a symlink is not followed.
    if (result == 0 && ::fstatat(folder, path, &named, AT_SYMLINK_NOFOLLOW) == 0 && folderOf(folder, path, holder)) {
        std::lock_guard<std::mutex> hold(watch().lock);
        if (watch().on) watch().events.push_back({false, nodeOf(named), nodeOf(holder)});
    }
    errno = error;
    return result;
}

bool lstatOf(const QString& path, struct stat& info) {
    return ::lstat(vt::Files::EncodeName(path).constData(), &info) == 0;
}

class Record {
public:
    explicit Record(std::vector<Event> events) : events_(std::move(events)) {}

    // Passes when the path's contents were synced before it was named, every folder under it was
    // synced after its last new entry, and its holding folder was synced after the path's last
    // naming.
    void Check(const QString& path, std::vector<std::string>& problems) const {
        struct stat info {}, holder {};
        const QByteArray folder = vt::Files::EncodeName(QFileInfo(path).absolutePath());
        if (!lstatOf(path, info) || ::stat(folder.constData(), &holder) != 0) {
            problems.push_back(path.toStdString() + ": cannot be looked at");
            return;
        }
        checkInside(path, info, problems);
        const int naming = lastNaming(nodeOf(info));
        if (naming < 0) problems.push_back(path.toStdString() + ": was not seen taking its name");
        else if (lastSync(nodeOf(holder), events_.size()) < naming) {
            problems.push_back(path.toStdString() + ": its name is not synced");
        }
    }

private:
    void checkInside(const QString& path, const struct stat& info, std::vector<std::string>& problems) const {
        const Node node = nodeOf(info);
        if (S_ISREG(info.st_mode)) {
            const int naming = lastNaming(node);
            // Only syncs logged before the file's last naming count here; one after it does not
            // pass this check.
            if (naming >= 0 && lastSync(node, static_cast<size_t>(naming)) < 0) {
                problems.push_back(path.toStdString() + ": not synced before it took its name");
            }
        }
        if (!S_ISDIR(info.st_mode)) return;
        for (const QString& entry : vt::Files::SortedEntries(path)) {
            struct stat inner {};
            if (lstatOf(path + "/" + entry, inner)) checkInside(path + "/" + entry, inner, problems);
        }
        // A folder that never received a name needs no sync; otherwise its last sync must come
        // after the last name given into it.
        const int change = lastNamingIn(node);
        if (change >= 0 && lastSync(node, events_.size()) < change) {
            problems.push_back(path.toStdString() + ": not synced after its last new name");
        }
    }

    int lastSync(const Node& node, size_t before) const {
        for (size_t i = before; i-- > 0;) {
            if (events_[i].sync && events_[i].node == node) return static_cast<int>(i);
        }
        return -1;
    }
    int lastNaming(const Node& node) const {
        return lastWhere([&](const Event& e) { return !e.sync && e.node == node; });
    }
    int lastNamingIn(const Node& folder) const {
        return lastWhere([&](const Event& e) { return !e.sync && e.into == folder; });
    }
    template <typename Test>
    int lastWhere(Test test) const {
        for (size_t i = events_.size(); i-- > 0;) {
            if (test(events_[i])) return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<Event> events_;
};

}  // namespace

SyncLog::SyncLog() {
    std::lock_guard<std::mutex> hold(watch().lock);
    // Each SyncLog starts from an empty log and a fresh count; forced sync errors and the step are
    // left as they were.
    watch().on = true;
    watch().events.clear();
    watch().calls = 0;
    watch().killAt = -1;
}

SyncLog::~SyncLog() {
    std::lock_guard<std::mutex> hold(watch().lock);
    watch().on = false;
    watch().events.clear();
    watch().folderSyncError = watch().fileSyncError = watch().fileSyncsPassing = 0;
    watch().killAt = -1;
    watch().before = nullptr;
}

void SyncLog::FailFolderSyncs(int error) {
    std::lock_guard<std::mutex> hold(watch().lock);
    watch().folderSyncError = error;
}

void SyncLog::FailFileSyncs(int error) {
    std::lock_guard<std::mutex> hold(watch().lock);
    watch().fileSyncError = error;
}

void SyncLog::FailFileSyncsAfter(int passing, int error) {
    std::lock_guard<std::mutex> hold(watch().lock);
    watch().fileSyncsPassing = passing;
    watch().fileSyncError = error;
}

void SyncLog::BeforeEachCall(std::function<void(const std::string& call)> step) {
    std::lock_guard<std::mutex> hold(watch().lock);
    watch().before = std::move(step);
}

void SyncLog::KillAtCall(int call) {
    std::lock_guard<std::mutex> hold(watch().lock);
    // Relative to the calls counted so far: KillAtCall(2) with 5 calls made sets killAt to 7, the
    // third watched call from now.
    watch().killAt = watch().calls + call;
}

std::vector<std::string> SyncLog::Unsynced(const QString& path) const {
    std::vector<Event> events;
    {
        std::lock_guard<std::mutex> hold(watch().lock);
        events = watch().events;
    }
    std::vector<std::string> problems;
    Record(std::move(events)).Check(path, problems);
    return problems;
}

extern "C" {

int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    // Each wrapper counts and may kill before the real call, then logs from its result after it.
    aboutToCall("fsync");
    return noteSync(fd, real(fd));
}

int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    aboutToCall("fdatasync");
    return noteSync(fd, real(fd));
}

// Only the destination is logged: the folder descriptor and path where the node now has its name.
int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    aboutToCall("renameat");
    return noteNaming(toFolder, to, real(fromFolder, from, toFolder, to));
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    aboutToCall("renameat2");
    return noteNaming(toFolder, to, real(fromFolder, from, toFolder, to, flags));
}

int rename(const char* from, const char* to) noexcept {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    aboutToCall("rename");
    return noteNaming(AT_FDCWD, to, real(from, to));
}

int mkdirat(int folder, const char* path, mode_t mode) noexcept {
    static const auto real = next<int (*)(int, const char*, mode_t)>("mkdirat");
    aboutToCall("mkdirat");
    return noteNaming(folder, path, real(folder, path, mode));
}

int mkdir(const char* path, mode_t mode) noexcept {
    static const auto real = next<int (*)(const char*, mode_t)>("mkdir");
    aboutToCall("mkdir");
    return noteNaming(AT_FDCWD, path, real(path, mode));
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    aboutToCall("linkat");
    return noteNaming(toFolder, to, real(fromFolder, from, toFolder, to, flags));
}

// A name taken away is no name given: only a step where a kill may come.
int unlinkat(int folder, const char* path, int flags) noexcept {
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    aboutToCall("unlinkat");
    return real(folder, path, flags);
}

int unlink(const char* path) noexcept {
    static const auto real = next<int (*)(const char*)>("unlink");
    aboutToCall("unlink");
    return real(path);
}

}  // extern "C"
