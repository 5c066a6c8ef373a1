#pragma once
// A folder held open, so that whatever is made, written or removed through it stays inside it:
// its entries are reached without following links, and a link is replaced or removed itself,
// never what it points to. Folders that others fill (area packs are shared as archives, which
// carry links) are changed through this only.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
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
    // there already. Like every folder the game makes, it is writable by the user alone.
    Folder Make(const std::string& name) const;
    // Replaces the entry with a file of these bytes, whole or not at all (a full disk included): the
    // bytes are on the disk before the new file takes the name, and the name before the write
    // answers. A disk that fails to keep the name answers Unconfirmed: the new file is in place;
    // any other problem leaves the old entry as it was. A shared regular file keeps its mode; a
    // private one is readable by its owner only, whatever mode it had. An entry that is a link is
    // replaced itself. What earlier writes and builds here left unfinished when they were
    // interrupted goes first, the game's own files and folders only, and only in a folder of the
    // user's own that no one else can write in (neither a group nor others, sticky or not), unless
    // they still run; a file that has another name too stays. Nothing else goes.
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
    // Removes the entry unless it is a folder, which stays with everything in it; a link goes
    // itself, never what it leads to.
    Files::Problem RemoveUnlessFolder(const std::string& name) const;
    // The bytes of a regular file directly inside, never reached through a link, of at most
    // maxBytes; nothing when it is anything else, larger or unreadable.
    std::optional<QByteArray> Read(const std::string& name, qint64 maxBytes) const;
    // The note a provisional write gave the regular file directly inside; empty when it has none,
    // or the file system keeps no notes.
    std::string NoteOf(const std::string& name) const;
    // Has the folder's entries on the disk as they are now.
    Files::Problem Sync() const;

    // Whether the entry's name is one the game gives a file or folder it has not finished (Write,
    // Build): no player's file or folder, nor anything another program uses, is named so.
    static bool IsUnfinished(const std::string& entry);

    // A new file that has its name but may still be taken back, for a change of several files that
    // another file's write completes: until Keep, Withdraw takes the name away again while it still
    // leads to the file, and so does going out of scope. A process that ends before either leaves
    // the file whole under its name, as if kept.
    class Provisional {
    public:
        Provisional() = default;
        Provisional(Provisional&&) noexcept = default;
        Provisional& operator=(Provisional&&) = delete;
        Provisional(const Provisional&) = delete;
        Provisional& operator=(const Provisional&) = delete;
        ~Provisional() { Withdraw(); }

        // None or Unconfirmed (the name may not outlast a power cut yet) once the file has its name.
        Files::Problem Failure() const { return problem_; }
        // The file stays under its name, as any other.
        void Keep() { held_.Reset(); }
        void Withdraw();

    private:
        friend class Folder;
        explicit Provisional(Files::Problem problem) : problem_(problem) {}
        UniqueFd folder_, held_;
        std::string name_;
        Files::Problem problem_ = Files::Problem::Other;
    };
    // Writes a new file of these bytes, which takes the name only once they are on the disk, and
    // never in the place of anything: Taken, with nothing made, when anything has the name. Where
    // the file system cannot rename without replacing, a file made by another in the very instant
    // of the rename is the one thing it may replace. A note, when given, goes with the file before
    // it has the name, where the file system keeps notes (NoteOf). What earlier writes and builds
    // here left unfinished goes first, as Write has it.
    Provisional WriteProvisional(const std::string& name, const QByteArray& bytes, const std::string& note = {}) const;

private:
    Folder(UniqueFd fd, Files::Problem problem) : fd_(std::move(fd)), problem_(problem) {}
    // A failed Folder that reports the current errno.
    static Folder Failed();
    UniqueFd fd_;
    Files::Problem problem_ = Files::Problem::None;
};

}  // namespace vt
