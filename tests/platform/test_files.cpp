#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <cstddef>
#include <functional>
#include <iterator>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/Folder.h"
#include "platform/Media.h"
#include "platform/ResourceFork.h"
#include "support/RefusedCalls.h"
#include "support/KillAtEveryStep.h"
#include "support/ShortPath.h"
#include "support/SyncLog.h"
#include "support/TestEnv.h"

namespace {

class FilesTest : public GameTest {
protected:
    // Made with the bytes of the name as given, whatever Qt makes of them.
    static void WriteRaw(const QByteArray& path, const QByteArray& bytes) {
        FILE* f = std::fopen(path.constData(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
        std::fclose(f);
    }
    QByteArray RawTemp(const QByteArray& name) const { return QFile::encodeName(temp_->path()) + "/" + name; }
};

TEST_F(FilesTest, OnlyRegularFilesWithinTheCapAreRead) {
    const QString fifo = TempPath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = TempPath("zero");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString regular = TempPath("regular");
    ASSERT_TRUE(vt::Files::WriteAtomically(regular, "0123456789"));
    const QString linked = TempPath("linked");
    ASSERT_TRUE(QFile::link(regular, linked));
    ASSERT_TRUE(QDir().mkpath(TempPath("folder")));

    struct Case {
        const char* what;
        QString path;
        qint64 cap;
        std::optional<QByteArray> read;
    } cases[] = {
        {"regular file", regular, 100, QByteArray("0123456789")},
        {"exactly at the cap", regular, 10, QByteArray("0123456789")},
        {"a byte over the cap", regular, 9, std::nullopt},
        {"link to a regular file", linked, 100, QByteArray("0123456789")},
        {"FIFO without a writer", fifo, 100, std::nullopt},
        {"link to /dev/zero", zero, 100, std::nullopt},
        {"folder", TempPath("folder"), 100, std::nullopt},
        {"missing", TempPath("missing"), 100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vt::Files::Read(c.path, c.cap), c.read);
    }
}

// A FIFO left among the files would hold the copy up for good, waiting for a writer.
TEST_F(FilesTest, AFolderIsCopiedWholeWithItsFilesAndFoldersOnly) {
    const QString from = TempPath("from");
    ASSERT_TRUE(QDir().mkpath(from + "/inner/deeper"));
    ASSERT_TRUE(vt::Files::WriteAtomically(from + "/top", "top"));
    ASSERT_TRUE(vt::Files::WriteAtomically(from + "/inner/deeper/bottom", QByteArray("\0\xff\r\n", 4)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(from + "/inner/fifo").constData(), 0600), 0);

    const QString to = TempPath("made/on/the/way/copy");
    ASSERT_TRUE(vt::Files::CopyFolderWhole(from, to));
    EXPECT_EQ(vt::Files::Read(to + "/top"), QByteArray("top"));
    EXPECT_EQ(vt::Files::Read(to + "/inner/deeper/bottom"), QByteArray("\0\xff\r\n", 4));
    EXPECT_EQ(vt::Files::SortedEntries(to + "/inner"), QStringList({"deeper"}));
    EXPECT_EQ(vt::Files::SortedEntries(TempPath("made/on/the/way")), QStringList({"copy"}));

    // A folder of that name with something in it stays as it is; so does a missing source.
    EXPECT_FALSE(vt::Files::CopyFolderWhole(from, to));
    EXPECT_FALSE(vt::Files::CopyFolderWhole(TempPath("missing"), TempPath("nothing")));
    EXPECT_EQ(vt::Files::SortedEntries(TempPath("made/on/the/way")), QStringList({"copy"}));
    EXPECT_FALSE(vt::Files::Exists(TempPath("nothing")));
    EXPECT_EQ(vt::Files::Read(to + "/top"), QByteArray("top"));
}

// The hidden names the game gives what it has not finished: a file it writes, a folder it copies.
constexpr char kUnfinishedMark[] = ".vantorra-unfinished-";
constexpr int kUnfinishedLetters = 12;
bool IsUnfinishedFile(const QString& entry) { return entry.contains(kUnfinishedMark); }
bool IsUnfinishedCopy(const QString& entry) { return entry.startsWith(QString(".copy") + kUnfinishedMark); }
// The name of an unfinished copy to the entry `of`, its random letters given.
QString UnfinishedCopy(const QString& of, const QString& letters) { return "." + of + kUnfinishedMark + letters; }

// Kills a second process while it does `work`, once an unfinished entry of it shows in the
// folder, and returns that entry's name (empty when every try finished before the kill).
QString LeftoverOfAKill(const QString& folder, const std::function<bool(const QString&)>& unfinished,
                        const std::function<void()>& work) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QStringList before = vt::Files::SortedEntries(folder);
        const pid_t child = ::fork();
        if (child == 0) {
            work();
            ::_exit(0);
        }
        QString left;
        int status = 0;
        // Bounded by the child: it either leaves its unfinished entry in sight, or ends.
        while (left.isEmpty() && ::waitpid(child, &status, WNOHANG) == 0) {
            for (const QString& entry : vt::Files::SortedEntries(folder)) {
                if (!before.contains(entry) && unfinished(entry)) left = entry;
            }
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        if (!left.isEmpty() && vt::Files::Exists(folder + "/" + left)) return left;
    }
    return QString();
}

QString LeftoverOfAKilledWrite(const QString& folder, const std::string& name,
                               const std::function<void(const QString&, const std::string&, const QByteArray&)>& write) {
    const QByteArray big(64 << 20, 'k');
    return LeftoverOfAKill(folder, IsUnfinishedFile, [&] { write(folder, name, big); });
}

// A write killed before its file takes the name leaves its unfinished copy behind under a hidden name
// of the game's own: the next write into that folder, through either writer and of whatever entry,
// removes it, and what killed writes of other entries and killed copies left there. A player's
// files that merely look like it (a backup, six letters after a dot, the names earlier versions
// gave, a link, a second name of a file) stay.
TEST_F(FilesTest, WhatAKilledWriteLeftGoesAtTheNextWriteIntoItsFolderAndNothingElse) {
    const auto atomically = [](const QString& folder, const std::string& name, const QByteArray& bytes) {
        vt::Files::WriteAtomically(vt::Paths::Child(folder, name), bytes);
    };
    const auto throughFolder = [](const QString& folder, const std::string& name, const QByteArray& bytes) {
        vt::Folder(folder).Write(name, bytes);
    };
    struct Case {
        const char* what;
        std::string name;
        std::function<void(const QString&, const std::string&, const QByteArray&)> kill, next;
        std::string nextName;  // the entry the next write writes
    } cases[] = {
        {"saved game", "x.vts", atomically, atomically, "x.vts"},
        {"area info", "Area Info", throughFolder, throughFolder, "Area Info"},
        {"a name that is not UTF-8", "caf\xe9.vts", atomically, throughFolder, "caf\xe9.vts"},
        {"a name too long to carry a mark", std::string(250, 'n'), throughFolder, atomically, std::string(250, 'n')},
        {"another file written next", "x.vts", atomically, atomically, "other.vts"},
        {"a picture beside the area info", "harbour.png", throughFolder, throughFolder, "Area Info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = TempPath(QString("folder-%1").arg(&c - cases));
        ASSERT_EQ(vt::Files::MakeFolders(folder), vt::Files::Problem::None);
        const QString target = vt::Paths::Child(folder, c.name);
        ASSERT_TRUE(vt::Files::WriteAtomically(target, "old"));
        const QString left = LeftoverOfAKilledWrite(folder, c.name, c.kill);
        ASSERT_FALSE(left.isEmpty()) << "no write was caught before its rename";
        EXPECT_EQ(vt::Files::Read(target), QByteArray("old"));

        const QString own = vt::Files::DecodeName(QByteArray::fromStdString(c.name));
        const QString mark = own + kUnfinishedMark;
        const QString letters(kUnfinishedLetters, 'Q');
        QStringList lookAlikes = {own + ".backup", "." + own + "-backup", own + ".QRSTUV", own + ".before", "." + own + ".vt-QRSTUV",
                                  "." + own + ".vt-photos", "." + mark + letters.left(kUnfinishedLetters - 1),
                                  "." + mark + letters + "Q", "." + mark + "QRS.UVWXYZab", left + "1",
                                  left.left(left.size() - 1)};
        lookAlikes.removeIf([](const QString& other) { return vt::Files::EncodeName(other).size() > NAME_MAX; });
        for (const QString& other : lookAlikes) ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/" + other, "player's"));
        const QString linked = left.left(left.size() - kUnfinishedLetters) + "linkedLINKED";
        const QString second = left.left(left.size() - kUnfinishedLetters) + "secondSECOND";
        ASSERT_EQ(::symlink("x.vts.backup", vt::Files::EncodeName(folder + "/" + linked).constData()), 0);
        ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/kept", "player's"));
        ASSERT_EQ(::link(vt::Files::EncodeName(folder + "/kept").constData(), vt::Files::EncodeName(folder + "/" + second).constData()), 0);
        const QString othersLeft = QString(".y.vts") + kUnfinishedMark + letters;
        const QString copyLeft = UnfinishedCopy("copy", letters);
        ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/" + othersLeft, "left"));
        ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/" + copyLeft + "/inner/file", "left"));

        c.next(folder, c.nextName, "new");
        const bool sameEntry = c.nextName == c.name;
        EXPECT_EQ(vt::Files::Read(target), QByteArray(sameEntry ? "new" : "old"));
        EXPECT_EQ(vt::Files::Read(vt::Paths::Child(folder, c.nextName)), QByteArray("new"));
        for (const QString& gone : {left, othersLeft, copyLeft}) {
            EXPECT_FALSE(vt::Files::Exists(folder + "/" + gone)) << gone.toStdString();
        }
        QStringList kept = lookAlikes + QStringList{linked, second, "kept", own};
        if (!sameEntry) kept << vt::Files::DecodeName(QByteArray::fromStdString(c.nextName));
        kept.sort();
        EXPECT_EQ(vt::Files::SortedEntries(folder), kept);
    }
}

// Two writers of one file at once, in two processes and in two threads of one: every write of each
// succeeds, and whoever reads the file meanwhile finds it whole, as one of them wrote it.
TEST_F(FilesTest, TwoWritersOfOneFileNeitherUndoesTheOther) {
    const QString folder = TempPath("shared");
    const QString path = folder + "/x.vts";
    const QByteArray contents[] = {QByteArray(96 << 10, 'a'), QByteArray(64 << 10, 'b')};
    ASSERT_TRUE(vt::Files::WriteAtomically(path, contents[0]));
    const auto writeAll = [&](const QByteArray& bytes) {
        int failed = 0;
        for (int i = 0; i < 150; ++i) failed += vt::Files::WriteAtomically(path, bytes) ? 0 : 1;
        return failed;
    };
    int torn = 0;
    const auto readOnce = [&] {
        const std::optional<QByteArray> read = vt::Files::Read(path);
        if (read != contents[0] && read != contents[1]) ++torn;
    };

    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        if (children[i] == 0) ::_exit(std::min(writeAll(contents[i]), 255));
    }
    int running = 2;
    while (running > 0) {
        readOnce();
        for (pid_t& child : children) {
            int status = 0;
            if (child <= 0 || ::waitpid(child, &status, WNOHANG) != child) continue;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "writes that failed in a process: " << WEXITSTATUS(status);
            child = 0;
            --running;
        }
    }

    std::atomic<int> writing{2};
    int failed[2] = {};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
        threads[i] = std::thread([&, i] {
            failed[i] = writeAll(contents[i]);
            --writing;
        });
    }
    while (writing > 0) readOnce();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failed[0] + failed[1], 0) << "writes that failed in threads";
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(vt::Files::SortedEntries(folder), QStringList({"x.vts"}));
}

// A first start killed in the middle of copying the areas leaves its hidden folder beside them;
// the next copy removes it, and what other killed copies and writes left, and nothing else: not a
// link or another user's folder of such a name, nor the player's folders of names merely like it
// (a backup, six letters after a dash as earlier versions named their copies, a mark one letter
// short or long).
TEST_F(FilesTest, WhatAKilledCopyLeftGoesAtTheNextCopyAndNothingElse) {
    const QString from = TempPath("from");
    const QByteArray big(1 << 20, 'c');
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(vt::Files::WriteAtomically(from + QString("/inner/%1").arg(i), big));
    const QString data = TempPath("data");
    ASSERT_EQ(vt::Files::MakeFolders(data), vt::Files::Problem::None);
    const QString left =
        LeftoverOfAKill(data, IsUnfinishedCopy, [&] { vt::Files::CopyFolderWhole(from, data + "/copy"); });
    ASSERT_FALSE(left.isEmpty()) << "no copy was caught before its rename";
    EXPECT_FALSE(vt::Files::Exists(data + "/copy"));
    ASSERT_TRUE(vt::Files::WriteAtomically(data + "/" + UnfinishedCopy("Areas", "Plant1Plant2") + "/inner/file", "left"));

    const QString outside = TempPath("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(vt::Files::WriteAtomically(outside + "/file", "player's"));
    const QString linked = UnfinishedCopy("copy", "linkedLINKED");
    const QString file = UnfinishedCopy("copy", "afileAFILE12");
    ASSERT_EQ(::symlink("../outside", vt::Files::EncodeName(data + "/" + linked).constData()), 0);
    ASSERT_TRUE(vt::Files::WriteAtomically(data + "/" + file, "player's"));
    const QString twelve(kUnfinishedLetters, 'B');
    const QStringList folders = {".copy-Plant1",  ".copy-backup",  ".copy-ABCDEFG", ".copy-ABCDE",  ".copy-ABC.EF",
                                 ".copy.ABCDEF",  ".cop-ABCDEF",   "copy-ABCDEF",   ".other-ABCDEF", ".copy.backup",
                                 UnfinishedCopy("copy", twelve.left(kUnfinishedLetters - 1)),
                                 UnfinishedCopy("copy", twelve + "B"), UnfinishedCopy("copy", "BBBBB.BBBBBB"),
                                 UnfinishedCopy("copy", "BBBBB-BBBBBB"), UnfinishedCopy("", twelve),
                                 UnfinishedCopy("copy", twelve).mid(1), ".copy.Vantorra-unfinished-" + twelve,
                                 ".copy.vantorra-unfinished" + twelve};
    for (const QString& folder : folders) ASSERT_TRUE(QDir().mkpath(data + "/" + folder));
    QStringList kept = folders + QStringList{linked, "copy"};
    // Only root can give a folder to another user.
    if (::geteuid() == 0) {
        const QString others = UnfinishedCopy("copy", "othersOTHERS");
        ASSERT_TRUE(QDir().mkpath(data + "/" + others));
        ASSERT_EQ(::chown(vt::Files::EncodeName(data + "/" + others).constData(), 1, 1), 0);
        kept << others;
    }

    ASSERT_TRUE(vt::Files::CopyFolderWhole(from, data + "/copy"));
    kept.sort();
    EXPECT_EQ(vt::Files::SortedEntries(data), kept);
    EXPECT_EQ(vt::Files::Read(outside + "/file"), QByteArray("player's"));
    EXPECT_EQ(vt::Files::SortedEntries(data + "/copy/inner").size(), 40);
}

// Locks the file or folder the way a writer at work holds its unfinished entry.
class Holder {
public:
    explicit Holder(const QString& path) : fd_(::open(vt::Files::EncodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~Holder() {
        if (fd_ >= 0) ::close(fd_);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool Locked() const { return locked_; }

private:
    int fd_;
    bool locked_ = false;
};

// What a writer or a copy at work has not finished stays while it works; once it is gone, the
// next write or copy of that entry takes it away.
TEST_F(FilesTest, AnUnfinishedFileOrCopyStaysWhileItsWriterLives) {
    const QString data = TempPath("data");
    ASSERT_EQ(vt::Files::MakeFolders(data + "/from"), vt::Files::Problem::None);
    const QString file = data + "/.x.vts" + kUnfinishedMark + QString(kUnfinishedLetters, 'W');
    const QString copy = data + "/" + UnfinishedCopy("copy", QString(kUnfinishedLetters, 'W'));
    ASSERT_TRUE(vt::Files::WriteAtomically(file, "half"));
    ASSERT_TRUE(QDir().mkpath(copy + "/half"));
    {
        Holder fileWriter(file), copier(copy);
        ASSERT_TRUE(fileWriter.Locked() && copier.Locked());
        ASSERT_TRUE(vt::Files::WriteAtomically(data + "/x.vts", "one"));
        ASSERT_TRUE(vt::Files::CopyFolderWhole(data + "/from", data + "/copy"));
        EXPECT_EQ(vt::Files::Read(file), QByteArray("half"));
        EXPECT_TRUE(vt::Files::IsFolder(copy + "/half"));
    }
    ASSERT_TRUE(vt::Files::WriteAtomically(data + "/x.vts", "two"));
    ASSERT_TRUE(QDir(data + "/copy").removeRecursively());
    ASSERT_TRUE(vt::Files::CopyFolderWhole(data + "/from", data + "/copy"));
    EXPECT_EQ(vt::Files::SortedEntries(data), QStringList({"copy", "from", "x.vts"}));
}

// What a write says it wrote survives a power cut right after it: each file is on the disk before
// it takes its name, and each name, of the folders made on the way too, before the write answers.
TEST_F(FilesTest, WhatIsWrittenIsOnTheDiskBeforeTheWriteAnswers) {
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("old/file"), "old"));
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("from/top"), "top"));
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("from/inner/deeper/bottom"), "bottom"));
    ASSERT_TRUE(QDir().mkpath(TempPath("from/inner/empty")));
    const vt::Folder old(TempPath("old"));
    struct Case {
        const char* what;
        QString path;
        std::function<bool()> write;
    } cases[] = {
        {"a new file in folders made on the way", TempPath("new"),
         [&] { return vt::Files::WriteAtomically(TempPath("new/on/the/way/file"), "new"); }},
        {"a file replaced", TempPath("old/file"),
         [&] { return vt::Files::WriteAtomically(TempPath("old/file"), "new"); }},
        {"a private file", TempPath("private"),
         [&] { return vt::Files::WriteAtomically(TempPath("private/file"), "new", vt::Files::Access::Private); }},
        {"a file written through its folder", TempPath("old/Area Info"),
         [&] { return old.Write("Area Info", "new") == vt::Files::Problem::None; }},
        {"a folder made", TempPath("old/made"), [&] { return old.Make("made").IsOpen(); }},
        {"a folder copied", TempPath("copies"),
         [&] { return vt::Files::CopyFolderWhole(TempPath("from"), TempPath("copies/made/copy")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyncLog log;
        ASSERT_TRUE(c.write());
        EXPECT_EQ(log.Unsynced(c.path), std::vector<std::string>());
    }
}

// A disk that fails to keep the bytes fails the write, and the old file stays; one that fails to
// keep the new name fails it too, though the new file is in place, and says so. A file system that
// cannot sync a folder at all has nothing to keep there: no failure.
TEST_F(FilesTest, AWriteSaysWhetherItReachedTheDisk) {
    using vt::Files::Problem;
    struct Case {
        const char* what;
        int fileError, folderError;
        bool written;
        Problem problem;
        QByteArray after;
    } cases[] = {
        {"the bytes fail to reach the disk", EIO, 0, false, Problem::DiskError, "old"},
        {"the disk is found full as the bytes go", ENOSPC, 0, false, Problem::Full, "old"},
        {"the new name fails to reach the disk", 0, EIO, false, Problem::Unconfirmed, "new"},
        {"the file system cannot sync a folder", 0, EINVAL, true, Problem::None, "new"},
    };
    ASSERT_EQ(vt::Files::MakeFolders(TempPath("empty")), vt::Files::Problem::None);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = TempPath(QString("folder-%1").arg(&c - cases));
        ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/file", "old"));
        SyncLog log;
        log.FailFileSyncs(c.fileError);
        log.FailFolderSyncs(c.folderError);
        Problem problem = Problem::Missing;
        EXPECT_EQ(vt::Files::WriteAtomically(folder + "/file", "new", vt::Files::Access::Shared, &problem), c.written);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(vt::Files::Read(folder + "/file"), c.after);
        EXPECT_EQ(vt::Files::SortedEntries(folder), QStringList({"file"}));

        // A folder is made and a copy finished only where their names are kept.
        const bool made = c.written || c.folderError == 0;
        EXPECT_EQ(vt::Folder(folder).Make("made").IsOpen(), made);
        EXPECT_EQ(vt::Files::IsFolder(folder + "/made"), made);
        const QString copy = TempPath(QString("copy-%1").arg(&c - cases));
        EXPECT_EQ(vt::Files::CopyFolderWhole(folder, copy), c.written);
        EXPECT_EQ(vt::Files::IsFolder(copy), c.written) << "a copy the disk may lose is none";
        // With nothing inside to sync, only the copy's own name is there to lose.
        const QString emptyCopy = copy + " of nothing";
        EXPECT_EQ(vt::Files::CopyFolderWhole(TempPath("empty"), emptyCopy), made);
        EXPECT_EQ(vt::Files::IsFolder(emptyCopy), made);
        EXPECT_EQ(vt::Files::SortedEntries(temp_->path()).filter("unfinished"), QStringList());
    }
}

mode_t ModeOf(const QString& path) {
    struct stat info {};
    return ::stat(vt::Files::EncodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A replaced shared file keeps the mode the player gave it, a new one takes the creation mask, and
// a private one is the owner's alone at every write. A file the player keeps elsewhere behind a
// link is written where the link leads, and the link stays.
TEST_F(FilesTest, AReplacedFileKeepsItsModeOrIsMadePrivateAndALinkLeadsToIt) {
    const mode_t oldMask = ::umask(027);
    struct Case {
        const char* what;
        std::optional<mode_t> before;  // none: no file yet
        vt::Files::Access access;
        mode_t after;
    } cases[] = {
        {"new shared file", std::nullopt, vt::Files::Access::Shared, 0640},
        {"shared file open to all", 0666, vt::Files::Access::Shared, 0666},
        {"shared file read-only to others", 0604, vt::Files::Access::Shared, 0604},
        {"new private file", std::nullopt, vt::Files::Access::Private, 0600},
        {"private file open to all", 0666, vt::Files::Access::Private, 0600},
        {"private file read-only", 0400, vt::Files::Access::Private, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = TempPath(QString("file-%1").arg(&c - cases));
        if (c.before) {
            ASSERT_TRUE(vt::Files::WriteAtomically(path, "old"));
            ASSERT_EQ(::chmod(vt::Files::EncodeName(path).constData(), *c.before), 0);
        }
        ASSERT_TRUE(vt::Files::WriteAtomically(path, "new", c.access));
        EXPECT_EQ(vt::Files::Read(path), QByteArray("new"));
        EXPECT_EQ(ModeOf(path), c.after);
    }
    ::umask(oldMask);

    ASSERT_EQ(vt::Files::MakeFolders(TempPath("dotfiles")), vt::Files::Problem::None);
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("dotfiles/settings"), "old"));
    ASSERT_TRUE(QFile::link(TempPath("dotfiles/settings"), TempPath("settings")));
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("settings"), "new", vt::Files::Access::Private));
    EXPECT_TRUE(QFileInfo(TempPath("settings")).isSymLink());
    EXPECT_EQ(vt::Files::Read(TempPath("dotfiles/settings")), QByteArray("new"));
    EXPECT_EQ(ModeOf(TempPath("dotfiles/settings")), 0600u);
}

// What stands under a name, as far as a build could change it: its node, and what it holds or
// where it leads.
std::string Snapshot(const QString& path) {
    const QByteArray encoded = vt::Files::EncodeName(path);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0) return "nothing";
    std::string held;
    if (S_ISDIR(info.st_mode)) held = vt::Files::SortedEntries(path).join(",").toStdString();
    if (S_ISREG(info.st_mode)) held = vt::Files::Read(path).value_or("?").toStdString();
    if (S_ISLNK(info.st_mode)) {
        char target[256] = {};
        held = std::string(target, static_cast<size_t>(std::max<ssize_t>(0, ::readlink(encoded.constData(), target, sizeof target))));
    }
    return std::to_string(info.st_ino) + " " + std::to_string(info.st_mode) + " " + held;
}

// Builds "area" in the folder at root where each of an empty folder, a file and a link has the
// name, made before the build or while it fills its folder: what went wrong, empty when every
// build answered Taken, left the entry as it was and left nothing else behind.
std::string BuildsWhereTheNameIsTaken(const QString& root) {
    const QByteArray area = vt::Files::EncodeName(root + "/area");
    const std::pair<const char*, std::function<void()>> occupants[] = {
        {"an empty folder", [&] { ::mkdir(area.constData(), 0755); }},
        {"a file", [&] { vt::Files::WriteAtomically(root + "/area", "player's"); }},
        {"a link", [&] { ::symlink("elsewhere", area.constData()); }},
    };
    std::string wrong;
    for (const auto& [what, make] : occupants) {
        for (const bool whileFilling : {false, true}) {
            const std::string which = std::string(what) + (whileFilling ? " made while filling" : " made before") + ": ";
            if (!whileFilling) make();
            std::string before = Snapshot(root + "/area");
            const vt::Folder folder(root);
            const vt::Files::Problem problem = folder.Build("area", [&](const vt::Folder& building) {
                if (whileFilling) {
                    make();
                    before = Snapshot(root + "/area");
                }
                return building.Write("inside", "built");
            });
            if (problem != vt::Files::Problem::Taken) wrong += which + "not answered Taken\n";
            if (Snapshot(root + "/area") != before) wrong += which + "not left as it was\n";
            if (vt::Files::SortedEntries(root) != QStringList({"area"})) {
                wrong += which + "left " + vt::Files::SortedEntries(root).join(",").toStdString() + "\n";
            }
            folder.Remove("area");
        }
    }
    return wrong;
}

// Runs `check` in a process of its own where the system refuses to rename without replacing, as a
// file system that cannot do so refuses: what `check` answers, or why it could not run.
std::string WhereRenamingWithoutReplacingFails(int error, const std::function<std::string()>& check) {
    return InAProcessRefusing({{SYS_renameat2, error}}, check);
}

// A folder built under its unfinished name never takes the place of what has its name, whether
// that came before the build or while it filled the folder, also where the file system cannot
// rename without replacing.
TEST_F(FilesTest, ABuiltFolderNeverTakesThePlaceOfWhatHasItsName) {
    const QString root = TempPath("root");
    ASSERT_EQ(vt::Files::MakeFolders(root), vt::Files::Problem::None);
    EXPECT_EQ(BuildsWhereTheNameIsTaken(root), "");
    {
        SCOPED_TRACE("the file system cannot rename without replacing");
        EXPECT_EQ(WhereRenamingWithoutReplacingFails(EINVAL, [&] { return BuildsWhereTheNameIsTaken(root); }), "");
        EXPECT_EQ(WhereRenamingWithoutReplacingFails(EINVAL, [&] {
                      const vt::Files::Problem built = vt::Folder(root).Build("made", [](const vt::Folder& building) {
                          return building.Write("inside", "built");
                      });
                      return built == vt::Files::Problem::None ? vt::Files::SortedEntries(root).join(",").toStdString()
                                                               : "not built";
                  }),
                  "made");
        EXPECT_EQ(vt::Files::Read(root + "/made/inside"), QByteArray("built"));
        ASSERT_TRUE(QDir(root + "/made").removeRecursively());
    }
}

// Where the file system cannot rename without replacing, a build killed at any step leaves nothing
// under the name but the finished folder, and the next build of the name, there too, makes it and
// takes away what the killed one left.
TEST_F(FilesTest, ABuildKilledAtAnyStepLeavesItsNameFreeWhereRenamingWithoutReplacingFails) {
    const QString root = TempPath("root");
    ASSERT_EQ(vt::Files::MakeFolders(root), vt::Files::Problem::None);
    const auto build = [&root] {
        const vt::Files::Problem built = vt::Folder(root).Build("area", [](const vt::Folder& building) {
            return building.Write("Area Info", "built");
        });
        return std::to_string(static_cast<int>(built));
    };
    const std::string builtWhole = std::to_string(static_cast<int>(vt::Files::Problem::None));
    KillAtEveryStep(20, "build", [&](int call, bool& finished) {
        const std::string killed = InAProcessRefusing({{SYS_renameat2, EINVAL}}, [&] {
            SyncLog log;
            log.KillAtCall(call);
            return build();
        });
        finished = killed != kRefusedCallsKilled;
        EXPECT_TRUE(!finished || killed == builtWhole) << killed;
        const bool made = vt::Files::Exists(root + "/area");
        EXPECT_TRUE(made || !finished);
        if (made) {
            EXPECT_EQ(vt::Files::Read(root + "/area/Area Info"), QByteArray("built")) << "only the finished folder has the name";
        }

        const std::string next = InAProcessRefusing({{SYS_renameat2, EINVAL}}, build);
        EXPECT_EQ(next, made ? std::to_string(static_cast<int>(vt::Files::Problem::Taken)) : builtWhole);
        EXPECT_EQ(vt::Files::Read(root + "/area/Area Info"), QByteArray("built"));
        EXPECT_EQ(vt::Files::SortedEntries(root), QStringList({"area"})) << "nothing left of the killed build";
        ASSERT_TRUE(QDir(root + "/area").removeRecursively());
    });
}

// A build whose folder cannot take its name leaves nothing behind, whichever way it renames.
TEST_F(FilesTest, ABuildWhoseRenameFailsLeavesNothingBehind) {
#ifndef SYS_renameat
    GTEST_SKIP() << "renameat is renameat2 on this system";
#else
    const QString root = TempPath("root");
    ASSERT_EQ(vt::Files::MakeFolders(root), vt::Files::Problem::None);
    const struct {
        const char* what;
        std::vector<RefusedCall> refused;
    } cases[] = {
        {"the rename without replacing fails", {{SYS_renameat2, EIO}}},
        {"the file system cannot rename without replacing and the rename fails", {{SYS_renameat2, EINVAL}, {SYS_renameat, EIO}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InAProcessRefusing(c.refused, [&] {
                      const vt::Files::Problem built = vt::Folder(root).Build("area", [](const vt::Folder& building) {
                          return building.Make("inner").IsOpen() ? vt::Files::Problem::None : vt::Files::Problem::Other;
                      });
                      return std::to_string(static_cast<int>(built)) + " " + vt::Files::SortedEntries(root).join(",").toStdString();
                  }),
                  std::to_string(static_cast<int>(vt::Files::Problem::DiskError)) + " ");
    }
#endif
}

// A built folder has the mode a folder made in place has under the same creation mask.
TEST_F(FilesTest, ABuiltFolderHasTheModeOfAFolderMadeInPlace) {
    const QString root = TempPath("root");
    ASSERT_EQ(vt::Files::MakeFolders(root), vt::Files::Problem::None);
    const vt::Folder folder(root);
    for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{027}, mode_t{077}, mode_t{0}}) {
        SCOPED_TRACE("creation mask " + std::to_string(mask));
        const mode_t oldMask = ::umask(mask);
        const bool made = folder.Make("made").IsOpen();
        const vt::Files::Problem built = folder.Build("built", [](const vt::Folder&) { return vt::Files::Problem::None; });
        ::umask(oldMask);
        ASSERT_TRUE(made);
        ASSERT_EQ(built, vt::Files::Problem::None);
        EXPECT_EQ(ModeOf(root + "/built"), ModeOf(root + "/made"));
        // Writable by the user alone, whatever the mask grants others.
        EXPECT_EQ(ModeOf(root + "/made"), 0755 & ~mask);
        ASSERT_EQ(folder.Remove("made"), vt::Files::Problem::None);
        ASSERT_EQ(folder.Remove("built"), vt::Files::Problem::None);
    }
}

// In a folder of another user, who may give the mark to anything of the user's there, writes and
// builds take nothing away, though in the user's own folder the same entries go.
TEST_F(FilesTest, WritesTakeNothingAwayInAFolderOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    const QString letters(kUnfinishedLetters, 'M');
    const QStringList marked = {UnfinishedCopy("photos", letters), UnfinishedCopy("notes.txt", letters)};
    QStringList kept = marked + QStringList({"built", "x.vts"});
    kept.sort();
    for (const bool others : {true, false}) {
        SCOPED_TRACE(others ? "another user's folder" : "the user's own folder");
        const QString folder = TempPath(others ? "theirs" : "own");
        // Made by hand: a write of the game's would take the first away.
        ASSERT_TRUE(QDir().mkpath(folder + "/" + marked[0]));
        WriteRaw(vt::Files::EncodeName(folder + "/" + marked[0] + "/holiday.png"), "player's");
        WriteRaw(vt::Files::EncodeName(folder + "/" + marked[1]), "player's");
        if (others) {
            ASSERT_EQ(::chown(vt::Files::EncodeName(folder).constData(), 65534, 65534), 0);
        }
        EXPECT_EQ(vt::Folder(folder).Write("x.vts", "new"), vt::Files::Problem::None);
        EXPECT_EQ(vt::Folder(folder).Build("built", [](const vt::Folder&) { return vt::Files::Problem::None; }),
                  vt::Files::Problem::None);
        EXPECT_EQ(vt::Files::SortedEntries(folder), others ? kept : QStringList({"built", "x.vts"}));
        if (others) {
            EXPECT_EQ(vt::Files::Read(folder + "/" + marked[0] + "/holiday.png"), QByteArray("player's"));
        }
    }
}

// Another account that runs `act` on the folder: a child process of its own user, with `group`
// as its own group and `listed` as the groups that list it. The folder is opened before the switch,
// so that the folders above it need not let the account through. The errno `act` ends with, 0 when
// it did what it meant to.
int AsAnotherAccount(const QString& folder, gid_t group, const std::vector<gid_t>& listed,
                     const std::function<int(int)>& act) {
    constexpr uid_t kAnotherUser = 4242;
    const int fd = ::open(vt::Files::EncodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const pid_t child = ::fork();
    if (child == 0) {
        const bool switched = ::setgroups(listed.size(), listed.data()) == 0 && ::setgid(group) == 0 &&
                              ::setuid(kAnotherUser) == 0;
        ::_exit(switched ? act(fd) : 255);
    }
    ::close(fd);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// What another account does to the user's entries where it may: it gives the game's mark to his
// folder of photos, and a marked second name to his picture, as a killed write of the game's
// would have left them.
int MarkTheUsersEntries(int folder, const QString& photos, const QString& picture, const QString& letters) {
    const QByteArray markedPhotos = vt::Files::EncodeName(UnfinishedCopy(photos, letters));
    const QByteArray markedPicture = vt::Files::EncodeName(UnfinishedCopy(picture, letters));
    if (::renameat(folder, vt::Files::EncodeName(photos).constData(), folder, markedPhotos.constData()) != 0) return errno;
    if (::linkat(folder, vt::Files::EncodeName(picture).constData(), folder, markedPicture.constData(), 0) != 0) return errno;
    return 0;
}

// Where anyone but the user may make entries, anything marked there may be another's doing: the
// user's writes and builds there take nothing away, his own killed writes' leftovers included.
// Another account may rename wherever it has the folder's group, as its own group or as a listed
// member, and anywhere all may write; in a sticky folder it can still give a file of the user's a
// second name. Where the user alone writes, what his own killed writes left goes, but a marked
// second name of a file that has a name of the player's too, whoever made it.
TEST_F(FilesTest, WritesTakeNothingAwayWhereOthersMayRenameEntries) {
    const QString letters(kUnfinishedLetters, 'R');
    const gid_t own = ::getegid();
    // Groups that no account of the machine is likely to have.
    const gid_t aGroup = 4243, anotherGroup = 4244;
    enum Who { TheUser, AnotherAccount };
    const struct {
        const char* what;
        mode_t mode;
        gid_t folderGroup;
        Who who;  // who marks the user's entries
        gid_t group;
        std::vector<gid_t> listed;
        bool kept;  // whether the marked entries stay
    } cases[] = {
        {"the user's alone, his own killed writes", 0755, own, TheUser, own, {}, false},
        // Standing for an account of his group or another account, which only root can make.
        {"writable by the user's own group", 0775, own, TheUser, own, {}, true},
        {"writable by others but not the group", 0757, own, TheUser, own, {}, true},
        {"writable by all", 0777, own, TheUser, own, {}, true},
        {"writable by all but sticky", 01777, own, TheUser, own, {}, true},
        {"an account whose own group is the user's", 0770, own, AnotherAccount, own, {}, true},
        {"an account whose own group is the folder's", 0770, aGroup, AnotherAccount, aGroup, {}, true},
        {"an account listed in the folder's group", 0770, aGroup, AnotherAccount, anotherGroup, {aGroup}, true},
        {"any account, where all may write", 0777, own, AnotherAccount, anotherGroup, {}, true},
        {"any account, where all may write but the folder is sticky", 01777, own, AnotherAccount, anotherGroup, {}, true},
    };
    QStringList notMade;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.who == AnotherAccount && ::geteuid() != 0) {
            notMade << c.what;
            continue;
        }
        const QString folder = TempPath(QString("folder-%1").arg(&c - cases));
        ASSERT_EQ(vt::Files::MakeFolders(folder + "/photos"), vt::Files::Problem::None);
        WriteRaw(vt::Files::EncodeName(folder + "/photos/holiday.png"), "player's");
        ASSERT_EQ(::chmod(vt::Files::EncodeName(folder + "/photos").constData(), 0700), 0);
        WriteRaw(vt::Files::EncodeName(folder + "/picture.png"), "player's");
        // Open to all, as the creation mask 000 makes it: another account may give it a name.
        ASSERT_EQ(::chmod(vt::Files::EncodeName(folder + "/picture.png").constData(), 0666), 0);
        const QByteArray path = vt::Files::EncodeName(folder);
        ASSERT_EQ(::chown(path.constData(), ::geteuid(), c.folderGroup), 0);
        ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
        const bool sticky = c.mode & S_ISVTX && c.who == AnotherAccount;
        const auto mark = [&](int fd) {
            if (!sticky) return MarkTheUsersEntries(fd, "photos", "picture.png", letters);
            // There the account cannot rename the user's folder; it can still name his file.
            if (::renameat(fd, "photos", fd, "renamed") == 0 || errno != EPERM) return 254;
            const QByteArray marked = vt::Files::EncodeName(UnfinishedCopy("picture.png", letters));
            return ::linkat(fd, "picture.png", fd, marked.constData(), 0) == 0 ? 0 : errno;
        };
        if (c.who == TheUser) {
            const int fd = ::open(vt::Files::EncodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_EQ(mark(fd), 0);
            ::close(fd);
        } else {
            ASSERT_EQ(AsAnotherAccount(folder, c.group, c.listed, mark), 0);
        }
        EXPECT_EQ(vt::Folder(folder).Write("x.vts", "new"), vt::Files::Problem::None);
        EXPECT_EQ(vt::Folder(folder).Build("built", [](const vt::Folder&) { return vt::Files::Problem::None; }),
                  vt::Files::Problem::None);
        QStringList expected = {"built", "x.vts", "picture.png", UnfinishedCopy("picture.png", letters)};
        if (c.kept) expected << (sticky ? QString("photos") : UnfinishedCopy("photos", letters));
        expected.sort();
        EXPECT_EQ(vt::Files::SortedEntries(folder), expected);
        EXPECT_EQ(vt::Files::Read(folder + "/picture.png"), QByteArray("player's"));
        if (c.kept) {
            const QString photos = sticky ? "photos" : UnfinishedCopy("photos", letters);
            EXPECT_EQ(vt::Files::Read(folder + "/" + photos + "/holiday.png"), QByteArray("player's"));
        }
    }
    if (!notMade.isEmpty()) {
        GTEST_SKIP() << "only root can act as another account: not tried: " << notMade.join("; ").toStdString();
    }
}

// A marked entry that is neither a file nor a folder is none of the game's: a pipe, a socket and
// links stay, and so does what the links lead to. In a marked folder a killed build left, such
// entries go with it, and nothing they lead to.
TEST_F(FilesTest, TheSweepLeavesMarkedPipesSocketsAndLinks) {
    const QString data = TempPath("data");
    ASSERT_EQ(vt::Files::MakeFolders(data), vt::Files::Problem::None);
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("outside/file"), "player's"));
    const auto marked = [&data](const char* letters) { return data + "/" + UnfinishedCopy("entry", letters); };
    const QString pipe = marked("pipePIPEpipe"), socket = marked("sockSOCKsock");
    const QString fileLink = marked("linkLINKfile"), folderLink = marked("linkLINKfold");
    ASSERT_EQ(::mkfifo(vt::Files::EncodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::symlink("../outside/file", vt::Files::EncodeName(fileLink).constData()), 0);
    ASSERT_EQ(::symlink("../outside", vt::Files::EncodeName(folderLink).constData()), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const ShortPath shortData(data);
    ASSERT_TRUE(shortData.IsOpen());
    const QByteArray socketPath = vt::Files::EncodeName(shortData.Path(QFileInfo(socket).fileName()));
    ASSERT_LT(static_cast<size_t>(socketPath.size()), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(listener);
    const QString leftBuild = marked("leftLEFTleft");
    ASSERT_TRUE(QDir().mkpath(leftBuild));
    ASSERT_EQ(::mkfifo(vt::Files::EncodeName(leftBuild + "/pipe").constData(), 0600), 0);
    ASSERT_EQ(::symlink("../../outside", vt::Files::EncodeName(leftBuild + "/folderLink").constData()), 0);
    ASSERT_EQ(::symlink("../../outside/file", vt::Files::EncodeName(leftBuild + "/fileLink").constData()), 0);

    ASSERT_EQ(vt::Folder(data).Write("x.vts", "new"), vt::Files::Problem::None);
    QStringList kept;
    for (const QString& entry : {pipe, socket, fileLink, folderLink}) kept << QFileInfo(entry).fileName();
    kept << "x.vts";
    kept.sort();
    EXPECT_EQ(vt::Files::SortedEntries(data), kept);
    EXPECT_EQ(vt::Files::Read(TempPath("outside/file")), QByteArray("player's"));
    EXPECT_EQ(vt::Files::SortedEntries(TempPath("outside")), QStringList({"file"}));
}

// Builds beside writes and builds of other entries in the same folder, whose sweeps may meet a
// new unfinished folder before it is held: every one of them is made.
TEST_F(FilesTest, BuildsBesideOtherWritesInTheFolderAllSucceed) {
    const QString data = TempPath("data");
    ASSERT_EQ(vt::Files::MakeFolders(data), vt::Files::Problem::None);
    const vt::Folder folder(data);
    constexpr int kRounds = 1000;
    std::atomic<int> failed{0};
    const auto builds = [&](const std::string& name) {
        for (int i = 0; i < kRounds; ++i) {
            if (folder.Build(name, [](const vt::Folder&) { return vt::Files::Problem::None; }) != vt::Files::Problem::None ||
                folder.Remove(name) != vt::Files::Problem::None) {
                ++failed;
            }
        }
    };
    const auto writes = [&] {
        for (int i = 0; i < kRounds; ++i) {
            if (folder.Write("x.vts", "written") != vt::Files::Problem::None) ++failed;
        }
    };
    std::thread threads[] = {std::thread(builds, "one"), std::thread(builds, "two"), std::thread(writes)};
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(vt::Files::SortedEntries(data), QStringList({"x.vts"}));
}

// A provisional file takes a free name only, never the place of a file, a link or a folder; while it
// is provisional a sweep beside it leaves it alone; kept it stays under its name alone, withdrawn
// (or forgotten) nothing of it stays.
TEST_F(FilesTest, AProvisionalFileTakesOnlyAFreeNameAndIsKeptOrWithdrawnWhole) {
    using vt::Files::Problem;
    const QString folder = TempPath("area");
    ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/file.png", "player's"));
    ASSERT_EQ(::symlink("file.png", vt::Files::EncodeName(folder + "/link.png").constData()), 0);
    ASSERT_TRUE(QDir().mkpath(folder + "/folder.png"));
    const vt::Folder area(folder);
    const QStringList before = vt::Files::SortedEntries(folder);
    for (const char* taken : {"file.png", "link.png", "folder.png"}) {
        SCOPED_TRACE(taken);
        EXPECT_EQ(area.WriteProvisional(taken, "new").Failure(), Problem::Taken);
        EXPECT_EQ(vt::Files::SortedEntries(folder), before);
        EXPECT_EQ(vt::Files::Read(folder + "/file.png"), QByteArray("player's"));
    }

    enum class End { Keep, Withdraw, Forget };
    for (const End end : {End::Keep, End::Withdraw, End::Forget}) {
        SCOPED_TRACE(static_cast<int>(end));
        {
            SyncLog log;
            vt::Folder::Provisional made = area.WriteProvisional("new.png", "new");
            ASSERT_EQ(made.Failure(), Problem::None);
            EXPECT_EQ(vt::Files::Read(folder + "/new.png"), QByteArray("new"));
            EXPECT_EQ(log.Unsynced(folder + "/new.png"), std::vector<std::string>()) << "on the disk with its name";
            EXPECT_EQ(area.Write("Area Info", "info"), Problem::None);
            EXPECT_EQ(vt::Files::Read(folder + "/new.png"), QByteArray("new")) << "held while its writer lives";
            if (end == End::Keep) made.Keep();
            if (end == End::Withdraw) made.Withdraw();
        }
        QStringList expected = before + QStringList{"Area Info"};
        if (end == End::Keep) expected << "new.png";
        expected.sort();
        EXPECT_EQ(vt::Files::SortedEntries(folder), expected);
        EXPECT_EQ(vt::Files::Read(folder + "/new.png"), end == End::Keep ? std::optional<QByteArray>("new") : std::nullopt);
        ASSERT_TRUE(QFile::remove(folder + "/new.png") || end != End::Keep);
        ASSERT_TRUE(QFile::remove(folder + "/Area Info"));
    }
}

// What a provisional write does, told as text, so that a process of its own can say it: the names it
// cannot take, and what keeping, withdrawing and forgetting the file leave in the folder.
std::string ProvisionalOutcomes(const QString& folder) {
    using vt::Files::Problem;
    const vt::Folder area(folder);
    const auto listing = [&] { return vt::Files::SortedEntries(folder).join(",").toStdString(); };
    std::string said;
    for (const char* taken : {"file.png", "link.png", "folder.png"}) {
        said += std::to_string(static_cast<int>(area.WriteProvisional(taken, "new").Failure())) + " ";
    }
    enum class End { Keep, Withdraw, Forget };
    for (const End end : {End::Keep, End::Withdraw, End::Forget}) {
        {
            vt::Folder::Provisional made = area.WriteProvisional("new.png", "new");
            said += "| " + std::to_string(static_cast<int>(made.Failure())) + " ";
            // A sweep beside it, as the edit's own "Area Info" makes.
            area.Write("Area Info", "info");
            area.Remove("Area Info");
            said += vt::Files::Read(folder + "/new.png").value_or("none").toStdString() + " ";
            if (end == End::Keep) made.Keep();
            if (end == End::Withdraw) made.Withdraw();
        }
        said += listing() + " ";
        QFile::remove(folder + "/new.png");
    }
    // Withdrawn once its name leads to another file: that file stays.
    {
        vt::Folder::Provisional made = area.WriteProvisional("new.png", "new");
        vt::Files::WriteAtomically(folder + "/new.png", "another");
        made.Withdraw();
    }
    said += "| " + vt::Files::Read(folder + "/new.png").value_or("none").toStdString();
    QFile::remove(folder + "/new.png");
    return said;
}

// A file system that cannot rename without replacing (vfat and exFAT through FUSE answer EINVAL): a
// provisional file takes a free name only there too, and keeping, withdrawing or forgetting it
// leave what they leave elsewhere.
TEST_F(FilesTest, AProvisionalFileDoesWhatItDoesElsewhereWhereRenamingWithoutReplacingFails) {
    const QString folder = TempPath("area");
    ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/file.png", "player's"));
    ASSERT_EQ(::symlink("file.png", vt::Files::EncodeName(folder + "/link.png").constData()), 0);
    ASSERT_TRUE(QDir().mkpath(folder + "/folder.png"));
    const std::string taken = std::to_string(static_cast<int>(vt::Files::Problem::Taken));
    const std::string made = "| " + std::to_string(static_cast<int>(vt::Files::Problem::None)) + " new ";
    const std::string expected = taken + " " + taken + " " + taken + " " + made + "file.png,folder.png,link.png,new.png " +
                                 made + "file.png,folder.png,link.png " + made + "file.png,folder.png,link.png | another";
    for (const auto& [disk, refused] : kRenamingDisks) {
        SCOPED_TRACE(disk);
        EXPECT_EQ(InAProcessRefusing(refused, [&] { return ProvisionalOutcomes(folder); }), expected);
        EXPECT_EQ(vt::Files::SortedEntries(folder), QStringList({"file.png", "folder.png", "link.png"}));
        EXPECT_EQ(vt::Files::Read(folder + "/file.png"), QByteArray("player's"));
    }
}

// A provisional file that cannot take its name tells the rename's own error, and leaves nothing
// behind, whichever way it renames.
TEST_F(FilesTest, AProvisionalFileThatCannotTakeItsNameSaysWhy) {
    const QString folder = TempPath("area");
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* what;
        std::vector<RefusedCall> refused;
        vt::Files::Problem problem;
    } cases[] = {
        {"the rename without replacing fails", {{SYS_renameat2, EIO}}, vt::Files::Problem::DiskError},
        {"the disk is full", {{SYS_renameat2, ENOSPC}}, vt::Files::Problem::Full},
#ifdef SYS_renameat
        {"the plain rename after the look fails", {{SYS_renameat2, EINVAL}, {SYS_renameat, EIO}}, vt::Files::Problem::DiskError},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InAProcessRefusing(c.refused, [&] {
                      return std::to_string(static_cast<int>(vt::Folder(folder).WriteProvisional("new.png", "new").Failure()));
                  }),
                  std::to_string(static_cast<int>(c.problem)));
        EXPECT_EQ(vt::Files::SortedEntries(folder), QStringList());
    }
}

// Where the file system cannot rename without replacing, a file that comes under a new folder's
// name in the instant before the rename is the name taken: it stays, and nothing of the build does.
TEST_F(FilesTest, AFileThatComesUnderTheNameOfABuildAsItIsNamedIsTheNameTaken) {
    const QString root = TempPath("root");
    ASSERT_EQ(vt::Files::MakeFolders(root), vt::Files::Problem::None);
    const QByteArray path = vt::Files::EncodeName(root + "/area");
    const std::string said = InAProcessRefusing({{SYS_renameat2, EINVAL}}, [&] {
        SyncLog log;
        log.BeforeEachCall([&](const std::string& call) {
            if (call != "renameat") return;
            const int made = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (made < 0) return;
            [[maybe_unused]] const ssize_t written = ::write(made, "another's", 9);
            ::close(made);
        });
        const vt::Files::Problem built = vt::Folder(root).Build("area", [](const vt::Folder&) { return vt::Files::Problem::None; });
        return std::to_string(static_cast<int>(built));
    });
    EXPECT_EQ(said, std::to_string(static_cast<int>(vt::Files::Problem::Taken)));
    EXPECT_EQ(vt::Files::SortedEntries(root), QStringList({"area"}));
    EXPECT_EQ(vt::Files::Read(root + "/area"), QByteArray("another's"));
}

// A process killed at any step of a provisional write, or after it, before the file was kept or
// withdrawn, also where the file system cannot rename without replacing: the file is whole under its
// name or not there, never empty, and a write after it finds nothing of the game's unfinished left.
// A player's file that has a second name like an unfinished one's stays, under both names.
TEST_F(FilesTest, AProvisionalWriteKilledAtAnyStepLeavesTheFileWholeOrNothing) {
    const QByteArray bytes(256 << 10, 'p');
    const QString second = QString(".new.png") + kUnfinishedMark + "secondSECOND";
    for (const auto& [disk, refused] : kRenamingDisks) {
        SCOPED_TRACE(disk);
        int leftUnfinished = 0;
        ASSERT_NO_FATAL_FAILURE(KillAtEveryStep(40, "write", [&](int call, bool& finished) {
            const QString folder = TempPath(QString("area-%1-%2").arg(refused.size()).arg(call));
            ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/kept", "player's"));
            ASSERT_EQ(::link(vt::Files::EncodeName(folder + "/kept").constData(), vt::Files::EncodeName(folder + "/" + second).constData()),
                      0);
            const std::string said = InAProcessRefusing(refused, [&] {
                SyncLog log;
                log.KillAtCall(call);
                vt::Folder::Provisional made = vt::Folder(folder).WriteProvisional("new.png", bytes);
                // Left under its name, as a kill right after the write leaves it.
                made.Keep();
                return std::to_string(static_cast<int>(made.Failure()));
            });
            finished = said != kRefusedCallsKilled;
            const bool named = vt::Files::Exists(folder + "/new.png");
            EXPECT_TRUE(named || !finished);
            if (named) {
                EXPECT_EQ(vt::Files::Read(folder + "/new.png"), bytes);
            }
            if (vt::Files::SortedEntries(folder).filter(kUnfinishedMark).size() > 1) ++leftUnfinished;

            ASSERT_TRUE(vt::Files::WriteAtomically(folder + "/Area Info", "info"));
            QStringList expected = {"Area Info", "kept", second};
            if (named) expected << "new.png";
            expected.sort();
            EXPECT_EQ(vt::Files::SortedEntries(folder), expected);
            EXPECT_EQ(vt::Files::Read(folder + "/kept"), QByteArray("player's"));
        }));
        EXPECT_GT(leftUnfinished, 0) << "no kill caught the unfinished file";
    }
}

// A descriptor left open on any path would in time leave the game unable to open its files, and one
// left on an unfinished entry would keep its lock, so that no sweep ever takes it.
TEST_F(FilesTest, NoReadWriteOrCopyLeavesADescriptorOpen) {
    const QString data = TempPath("data");
    ASSERT_EQ(vt::Files::MakeFolders(data + "/from/inner"), vt::Files::Problem::None);
    ASSERT_TRUE(vt::Files::WriteAtomically(data + "/from/inner/file", "inner"));
    ASSERT_EQ(::symlink("elsewhere", vt::Files::EncodeName(data + "/link").constData()), 0);
    // Only descriptors of what the test made count: other threads of the run may open and close
    // their own meanwhile.
    const QString made = QFileInfo(data).canonicalFilePath();
    const auto openDescriptors = [&made] {
        const QFileInfoList entries = QDir("/proc/self/fd").entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        return std::count_if(entries.begin(), entries.end(),
                             [&made](const QFileInfo& fd) { return fd.symLinkTarget().startsWith(made); });
    };
    const auto before = openDescriptors();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(vt::Files::WriteAtomically(data + "/.x" + kUnfinishedMark + QString(kUnfinishedLetters, 'L'), "left"));
        EXPECT_TRUE(vt::Files::WriteAtomically(data + "/x", "written"));
        EXPECT_TRUE(vt::Files::Append(data + "/log", "line\n", vt::Files::Access::Private));
        EXPECT_FALSE(vt::Files::Append(data + "/link", "line\n")) << "a link is refused";
        EXPECT_EQ(vt::Files::Read(data + "/x"), QByteArray("written"));
        EXPECT_EQ(vt::Files::Read(data + "/from"), std::nullopt);
        EXPECT_TRUE(vt::Files::CopyFolderWhole(data + "/from", data + "/copy" + QString::number(round)));
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(FilesTest, PicturesAndResourceFilesThatAreNoFilesReadAsNone) {
    const QString fifo = TempPath("fifo.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = TempPath("zero.png");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("document"), "plain"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(TempPath("._document")).constData(), 0600), 0);
    for (const QString& path : {fifo, zero}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(vt::LoadPicture(path), nullptr);
        EXPECT_EQ(vt::ResourceFork::OpenFile(path), nullptr);
    }
    EXPECT_EQ(vt::ResourceFork::OpenForkOf(TempPath("document")), nullptr) << "its companion is a FIFO";
}

TEST_F(FilesTest, APictureDeclaringHugeDimensionsIsNotDecoded) {
    // A valid PNG header that asks for 60000 x 60000 pixels: 14 GB once decoded.
    QImage small(1, 1, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QString path = TempPath("huge.png");
    ASSERT_TRUE(small.save(path, "PNG"));
    QByteArray bytes = vt::Files::Read(path).value_or("");
    ASSERT_GT(bytes.size(), 24);
    const QByteArray side = QByteArray::fromHex("0000ea60");
    bytes.replace(16, 4, side);
    bytes.replace(20, 4, side);
    // The header chunk's checksum covers its type and data (bytes 12 to 28).
    uint32_t crc = 0xFFFFFFFF;
    for (int i = 12; i < 29; ++i) {
        crc ^= static_cast<uint8_t>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    EXPECT_EQ(vt::PictureFromBytes(bytes), nullptr);
    EXPECT_NE(vt::LoadPicture(path), nullptr) << "the picture itself is fine";
}

TEST_F(FilesTest, NamesThatAreNotUtf8ReachTheirFiles) {
    const QByteArray raw = RawTemp("caf\351.vts");
    WriteRaw(raw, "saved");
    ASSERT_TRUE(QDir().mkpath(TempPath("list")));
    WriteRaw(RawTemp("list/caf\351"), "x");
    WriteRaw(RawTemp("list/plain"), "y");

    const QString path = vt::Files::DecodeName(raw);
    EXPECT_EQ(vt::Files::EncodeName(path), raw);
    EXPECT_TRUE(vt::Files::Exists(path));
    EXPECT_FALSE(vt::Files::IsFolder(path));
    EXPECT_EQ(vt::Files::Read(path), QByteArray("saved"));

    const QStringList entries = vt::Files::SortedEntries(TempPath("list"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(vt::Files::EncodeName(entries[0]), QByteArray("caf\351"));
    EXPECT_EQ(entries[1], "plain");
    EXPECT_EQ(vt::Files::Read(TempPath("list") + "/" + entries[0]), QByteArray("x"));
}

TEST_F(FilesTest, NameEncodingKeepsEveryByteAndEveryValidName) {
    const QByteArray names[] = {
        "plain",
        "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb2",  // valid UTF-8 of two, three and four bytes
        "caf\351",
        "\xff\xfe",
        "\xc3",                  // cut short
        "\xe0\x80\xaf",          // overlong
        "\xed\xb2\x80",          // an encoded surrogate
    };
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        EXPECT_EQ(vt::Files::EncodeName(vt::Files::DecodeName(name)), name);
    }
    EXPECT_EQ(vt::Files::DecodeName(names[1]), QString::fromUtf8(names[1]));
}

}  // namespace
