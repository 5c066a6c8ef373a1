#pragma once
// A small file system of the test's own that can be filled to the last byte, so that writes fail
// the way they do on a full disk: in the kernel, when the bytes reach the file, not in a mock.
// Where no file system can be mounted, a file-size limit on the process makes writes fail in the
// kernel just the same (EFBIG instead of ENOSPC). A mount hides what the folder held; the limit
// mounts nothing, so a test that wants the folder empty either way empties it first.
#include <QString>

class FullDisk {
public:
    // Mounts a tmpfs of the given size on folder (made when missing). With `names`, it holds no more
    // than that many files and folders, its own top folder included, and Fill takes the last of
    // them too: even a new folder then finds no room, as on a disk out of inodes.
    FullDisk(const QString& folder, int kilobytes = 64, int names = 0);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // False when neither a mount nor the file-size limit is to be had; Why() says what failed.
    bool Usable() const { return mounted_ || canLimit_; }
    bool Mounted() const { return mounted_; }
    QString Why() const { return why_; }
    QString Folder() const { return folder_; }

    // Takes every free byte; from here on every write of the process into Folder() fails.
    void Fill();
    // Gives the bytes back.
    void Free();

private:
    QString folder_;
    QString why_;
    int names_ = 0;
    int namesTaken_ = 0;
    bool mounted_ = false;
    bool canLimit_ = false;
    bool limited_ = false;
};
