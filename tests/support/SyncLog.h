#pragma once
// The calls that decide what a power cut leaves of a write, watched as the code under test makes
// them: the test binary puts its own fsync, fdatasync, rename, renameat, renameat2, mkdir, mkdirat
// and linkat in front of the C library's, which they call. While a SyncLog lives, each one that
// succeeds is noted with the file or folder it touched, known by its device and inode, so that
// names changed afterwards do not matter. Its unlink and unlinkat are watched only as steps where a
// kill may come (KillAtCall).
#include <QString>
#include <functional>
#include <string>
#include <vector>

class SyncLog {
public:
    SyncLog();
    ~SyncLog();
    SyncLog(const SyncLog&) = delete;
    SyncLog& operator=(const SyncLog&) = delete;

    // From here on a sync of a folder, or of anything else, still runs but answers this error
    // (0: the true answer), as a failing disk or a file system without folder syncs does.
    void FailFolderSyncs(int error);
    void FailFileSyncs(int error);
    // The same, once `passing` more syncs of files have answered truly: a disk failing mid-save.
    void FailFileSyncsAfter(int passing, int error);
    // From here on the process kills itself (SIGKILL) as it is about to make the watched call of
    // this number, counted from 0: what a kill or a power cut at that step of a write leaves.
    void KillAtCall(int call);
    // From here on `step` runs as the process is about to make each watched call, given the call's
    // name ("renameat"): what another process may do in that instant.
    void BeforeEachCall(std::function<void(const std::string& call)> step);

    // What of the file or folder at path, which took its name while the log lived, and of
    // everything in it, a power cut could still take: a file not synced before it took its name, a
    // folder not synced after the last name made in it, the path's own folder included. Empty when
    // all of it is on the disk.
    std::vector<std::string> Unsynced(const QString& path) const;
};
