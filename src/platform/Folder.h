#pragma once
// A folder held open, so that whatever is made, written or removed through it stays inside it:
// its entries are reached without following links, and a link is replaced or removed itself,
// never what it points to. Folders that others fill (area packs are shared as archives, which
// carry links) are changed through this only.
#include <QByteArray>
#include <QString>
#include <functional>
#include <string>
#include <utility>

#include "platform/Files.h"
#include "platform/UniqueFd.h"

namespace vt {

class Folder {
public:
    // The folder at path. Links on the way to it are followed: the path is the program's own.
    explicit Folder(const QString& path);
    Folder(Folder&& other) noexcept = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    Folder& operator=(Folder&&) = delete;

    bool IsOpen() const { return fd_.IsOpen(); }
    // Why the folder is not open; None when it is.
    Files::Problem Failure() const { return problem_; }

    // A folder directly inside; a link there, even one to a folder, is not entered (Problem Link).
    Folder Enter(const std::string& name) const;
    // Makes a new folder inside, on the disk, and enters it; Taken when anything of that name is
    // there already.
    Folder Make(const std::string& name) const;
    // Replaces the entry with a file of these bytes, whole or not at all (a full disk included): the
    // bytes are on the disk before the new file takes the name, and the name before the write
    // answers. A disk that fails to keep the name answers Unconfirmed: the new file is in place;
    // any other problem leaves the old entry as it was. A shared regular file keeps its mode; a
    // private one is readable by its owner only, whatever mode it had. An entry that is a link is
    // replaced itself. What earlier writes and builds here left unfinished when they were
    // interrupted goes first, the game's own files and folders only, unless they still run, the
    // folder is not the user's own or others may rename in it (writable by others, or by a group
    // not the user's alone, and not sticky); nothing else does.
    Files::Problem Write(const std::string& name, const QByteArray& bytes,
                         Files::Access access = Files::Access::Shared) const;
    // Makes a new folder inside whole or not at all, the way Write writes a file: `fill` fills it
    // while it is unfinished, under a hidden name of the game's own, and it takes the name only once
    // everything in it is on the disk, and keeps it only once the name is too. It never takes the
    // place of anything: Taken, with nothing made, when anything of that name is there already or
    // comes while it is filled, which then stays as it was; on any problem nothing is left behind,
    // and an interruption at any step leaves nothing under the name but the finished folder. Where
    // the file system cannot rename without replacing, an empty folder made by another in the
    // very instant of the rename is the one thing it may replace. What earlier writes and builds
    // here left unfinished goes first, as Write has it.
    Files::Problem Build(const std::string& name, const std::function<Files::Problem(const Folder&)>& fill) const;
    // Builds the entry as a copy of the files and sub-folders of the folder at `from`. Entries that
    // are neither files nor folders are left out.
    Files::Problem CopyIn(const QString& from, const std::string& name) const;
    // Adds the bytes to the end of the user's own regular file, made when missing, whole or not at
    // all (a full disk included); a private file is made private first, whatever its mode was.
    Files::Problem Append(const std::string& name, const QByteArray& bytes,
                          Files::Access access = Files::Access::Shared) const;
    // Removes the entry for good, a folder with everything in it.
    Files::Problem Remove(const std::string& name) const;
    // Has the folder's entries on the disk as they are now.
    Files::Problem Sync() const;

    // Whether the entry's name is one the game gives a file or folder it has not finished (Write,
    // Build): no player's file or folder, nor anything another program uses, is named so.
    static bool IsUnfinished(const std::string& entry);

private:
    Folder(UniqueFd fd, Files::Problem problem) : fd_(std::move(fd)), problem_(problem) {}
    // A failed Folder that reports the current errno.
    static Folder Failed();
    UniqueFd fd_;
    Files::Problem problem_ = Files::Problem::None;
};

}  // namespace vt
