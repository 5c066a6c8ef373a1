// Where "VT Errors.log" goes: a test's own folder during tests; the user's state folder when the
// application's folder is shut (an installation for every user); and how it stays small.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "core/Globals.h"
#include "platform/ErrorLog.h"
#include "platform/Files.h"
#include "support/FullDisk.h"
#include "support/TestEnv.h"

namespace {

class ErrorLogTest : public GameTest {
protected:
    // Makes `folder` the one that holds the application.
    void PlaceApplicationIn(const QString& folder) { vt::Paths::SetApplicationFolder(folder); }

    QByteArray Read(const QString& path) const { return vt::Files::Read(path).value_or(QByteArray()); }
    static mode_t ModeOf(const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
};

TEST_F(ErrorLogTest, ATestsLogStaysInItsOwnFolder) {
    const QString besideTheBuild = QFileInfo(TEST_BUNDLE_DIR).absolutePath() + "/VT Errors.log";
    const QString inTheSources = QString(TEST_SOURCE_DIR) + "/VT Errors.log";
    const std::optional<QByteArray> buildLogBefore = vt::Files::Read(besideTheBuild);
    const std::optional<QByteArray> sourceLogBefore = vt::Files::Read(inTheSources);

    Globals::error("ErrorLog", "a line of this test");

    EXPECT_EQ(vt::Files::Read(besideTheBuild), buildLogBefore);
    EXPECT_EQ(vt::Files::Read(inTheSources), sourceLogBefore);
    EXPECT_TRUE(vt::Files::Read(TempPath("app/VT Errors.log")).value_or("").endsWith("(ErrorLog) a line of this test\n"));
}

TEST_F(ErrorLogTest, LogIsKeptBesideTheApplicationWhenItCanBe) {
    const QString app = TempPath("app");
    QDir().mkpath(app);
    PlaceApplicationIn(app);
    Globals::error("Test::One", "first");
    Globals::error("Test::Two", "second");
    const QList<QByteArray> lines = Read(app + "/VT Errors.log").split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(" - (Test::One) first"));
    EXPECT_TRUE(lines[1].endsWith(" - (Test::Two) second"));
    EXPECT_FALSE(QFileInfo::exists(vt::ErrorLog::StateFolder()));
}

// An application folder the player cannot write: the lines go to the user's state folder.
TEST_F(ErrorLogTest, ShutApplicationFolderSendsTheLogToTheStateFolder) {
    const QString shut = TempPath("shut");
    QDir().mkpath(shut);
    chmod(QFile::encodeName(shut).constData(), 0555);
    const QString pipe = TempPath("piped");
    QDir().mkpath(pipe);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe + "/VT Errors.log").constData(), 0600), 0);

    struct Case {
        const char* name;
        QString application;
        QByteArray stateHome;  // empty: unset
        QString expected;
    } cases[] = {
        // Not even root may create files in a process's /proc folder.
        {"system folder", "/proc/self", TempPath("state").toUtf8(), TempPath("state/vantorra/VT Errors.log")},
        {"no XDG_STATE_HOME", "/proc/self", "", TempPath("home/.local/state/vantorra/VT Errors.log")},
        {"relative XDG_STATE_HOME", "/proc/self", "state", TempPath("home/.local/state/vantorra/VT Errors.log")},
        {"a pipe in its place", pipe, TempPath("state").toUtf8(), TempPath("state/vantorra/VT Errors.log")},
        {"read-only folder", shut, TempPath("state").toUtf8(), TempPath("state/vantorra/VT Errors.log")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.application == shut && geteuid() == 0) continue;  // root writes anywhere
        PlaceApplicationIn(c.application);
        if (c.stateHome.isEmpty()) qunsetenv("XDG_STATE_HOME");
        else qputenv("XDG_STATE_HOME", c.stateHome);
        const QByteArray before = Read(c.expected);
        Globals::error("Test::Where", c.name);
        EXPECT_TRUE(Read(c.expected).endsWith(QByteArray(" - (Test::Where) ") + c.name + "\n"))
            << Read(c.expected).toStdString();
        EXPECT_GT(Read(c.expected).size(), before.size());
    }
    EXPECT_EQ(QDir(shut).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Past 1 MB a new log begins; the one before is kept, and only that one. So it is in a folder whose
// name is not UTF-8 (a game unpacked on an older system).
TEST_F(ErrorLogTest, LogStartsAfreshPastItsSizeKeepingOneOlder) {
    for (const QByteArray& name : {QByteArray("app"), QByteArray("caf\351")}) {
        SCOPED_TRACE(name.toStdString());
        const QString app = vt::Paths::Child(temp_->path(), name.toStdString());
        ASSERT_EQ(vt::Files::MakeFolders(app), vt::Files::Problem::None);
        PlaceApplicationIn(app);
        const QString log = app + "/VT Errors.log";
        const QString older = log + vt::ErrorLog::kOlderSuffix;

        const QByteArray full = QByteArray(vt::ErrorLog::kLargestLog - 10, 'x') + "\n";
        ASSERT_TRUE(vt::Files::WriteAtomically(log, full));
        Globals::error("Test::Rotate", "one");
        EXPECT_EQ(Read(older), full);
        EXPECT_TRUE(Read(log).endsWith(" - (Test::Rotate) one\n"));
        EXPECT_LT(Read(log).size(), 200);

        ASSERT_TRUE(vt::Files::WriteAtomically(log, full));
        Globals::error("Test::Rotate", "two");
        EXPECT_EQ(Read(older), full) << "the older log is replaced, never added to";
        EXPECT_TRUE(Read(log).endsWith("two\n"));
        EXPECT_EQ(vt::Files::SortedEntries(app), QStringList({"VT Errors.log", "VT Errors.log.1"}));
    }
}

// Something that is no file in the older log's place cannot be replaced by it: the full log then
// begins anew all the same, and what is in the way is left as it is.
TEST_F(ErrorLogTest, AFullLogWhoseOlderOneCannotBeKeptBeginsAnew) {
    const QString app = TempPath("app");
    ASSERT_EQ(vt::Files::MakeFolders(app), vt::Files::Problem::None);
    PlaceApplicationIn(app);
    const QString log = app + "/VT Errors.log";
    const QString older = log + vt::ErrorLog::kOlderSuffix;
    ASSERT_TRUE(vt::Files::WriteAtomically(older + "/the player's notes", "notes"));

    const QByteArray full = QByteArray(vt::ErrorLog::kLargestLog - 10, 'x') + "\n";
    for (const char* line : {"one", "two"}) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(vt::Files::WriteAtomically(log, full));
        Globals::error("Test::Rotate", line);
        EXPECT_TRUE(Read(log).endsWith(QByteArray(" - (Test::Rotate) ") + line + "\n"));
        EXPECT_LT(Read(log).size(), 200);
        EXPECT_EQ(ModeOf(log), 0600u);
        EXPECT_EQ(vt::Files::SortedEntries(older), QStringList({"the player's notes"}));
        EXPECT_EQ(Read(older + "/the player's notes"), "notes");
    }
    // A log under its size grows as before.
    Globals::error("Test::Rotate", "three");
    const QList<QByteArray> lines = Read(log).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith("(Test::Rotate) two"));
    EXPECT_TRUE(lines[1].endsWith("(Test::Rotate) three"));
}

// Lines may quote what a server sent: only the owner may read the log, also one an earlier
// version left readable by everyone.
TEST_F(ErrorLogTest, OnlyTheOwnerMayReadTheLog) {
    const QString app = TempPath("app");
    QDir().mkpath(app);
    PlaceApplicationIn(app);
    const QString log = app + "/VT Errors.log";
    const mode_t oldMask = ::umask(022);
    for (mode_t before : {mode_t{0}, mode_t{0644}, mode_t{0666}, mode_t{0200}}) {
        SCOPED_TRACE(before);
        QFile::remove(log);
        if (before != 0) {
            ASSERT_TRUE(vt::Files::WriteAtomically(log, "an older line\n"));
            ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), before), 0);
        }
        Globals::error("Test::Mode", "a line");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_TRUE(Read(log).endsWith("(Test::Mode) a line\n"));
    }
    ::umask(oldMask);
}

// A log the user made read-only stays as it was, for root as for anybody: the line goes to the
// state folder.
TEST_F(ErrorLogTest, ALogMadeReadOnlyIsLeftAsItIs) {
    const QString app = TempPath("app");
    PlaceApplicationIn(app);
    qputenv("XDG_STATE_HOME", TempPath("state").toUtf8());
    const QString log = app + "/VT Errors.log";
    const QByteArray full = QByteArray(vt::ErrorLog::kLargestLog + 1, 'x');
    for (const QByteArray& before : {QByteArray("an older line\n"), full}) {
        SCOPED_TRACE(before.size());
        ASSERT_TRUE(vt::Files::WriteAtomically(log, before));
        ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0400), 0);
        Globals::error("Test::ReadOnly", "a line");
        EXPECT_EQ(Read(log), before);
        EXPECT_EQ(ModeOf(log), 0400u);
        EXPECT_FALSE(QFileInfo::exists(log + vt::ErrorLog::kOlderSuffix));
        EXPECT_TRUE(Read(TempPath("state/vantorra/VT Errors.log")).endsWith("(Test::ReadOnly) a line\n"));
        ASSERT_TRUE(QFile::remove(log));
    }
}

// A log that grew past its size under an earlier version, readable by everyone: the one kept as
// older is as private as the new one.
TEST_F(ErrorLogTest, TheOlderLogIsPrivateToo) {
    const QString app = TempPath("app");
    PlaceApplicationIn(app);
    const QString log = app + "/VT Errors.log";
    const QByteArray full = QByteArray(vt::ErrorLog::kLargestLog + 1, 'x');
    ASSERT_TRUE(vt::Files::WriteAtomically(log, full));
    ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0644), 0);

    Globals::error("Test::Older", "a line");
    const QString older = log + vt::ErrorLog::kOlderSuffix;
    ASSERT_EQ(Read(older), full);
    EXPECT_EQ(ModeOf(older), 0600u);
    EXPECT_EQ(ModeOf(log), 0600u);
    EXPECT_TRUE(Read(log).endsWith("(Test::Older) a line\n"));
}

// Anything in the log's place but a plain file of the user's own is left as it is, and so is what
// a link there leads to: the line goes to the state folder.
TEST_F(ErrorLogTest, ALogThatIsNotTheUsersOwnFileIsLeftAlone) {
    const QString app = TempPath("app");
    PlaceApplicationIn(app);
    qputenv("XDG_STATE_HOME", TempPath("state").toUtf8());
    const QString log = app + "/VT Errors.log";
    const QString outside = TempPath("outside/notes.txt");
    ASSERT_EQ(vt::Files::MakeFolders(TempPath("outside")), vt::Files::Problem::None);
    const QByteArray encodedLog = QFile::encodeName(log);
    const QByteArray encodedOutside = QFile::encodeName(outside);

    // Run as nobody, nobody is no other user.
    const uid_t anotherUser = ::geteuid() == 65534 ? 65533 : 65534;
    struct Case {
        const char* name;
        QByteArray outsideBytes;  // empty: no file outside
        bool linked;              // the log is a link to the file outside, else that file's copy
        uid_t owner;              // of the file outside
    } cases[] = {
        {"a link to a file outside", "the player's notes\n", true, ::geteuid()},
        {"a link to a full file outside", QByteArray(vt::ErrorLog::kLargestLog + 1, 'n'), true, ::geteuid()},
        {"a link leading nowhere", "", true, ::geteuid()},
        {"another user's file", "another user's lines\n", false, anotherUser},
        {"another user's full file", QByteArray(vt::ErrorLog::kLargestLog + 1, 'o'), false, anotherUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owner != ::geteuid() && ::geteuid() != 0) continue;  // only root makes another's file
        QFile::remove(log);
        QFile::remove(outside);
        if (!c.outsideBytes.isEmpty()) {
            ASSERT_TRUE(vt::Files::WriteAtomically(outside, c.outsideBytes));
            ASSERT_EQ(::chmod(encodedOutside.constData(), 0644), 0);
        }
        if (c.linked) {
            ASSERT_EQ(::symlink(encodedOutside.constData(), encodedLog.constData()), 0);
        } else {
            ASSERT_TRUE(QFile::copy(outside, log));
            ASSERT_EQ(::chmod(encodedLog.constData(), 0644), 0);
            ASSERT_EQ(::chown(encodedLog.constData(), c.owner, c.owner), 0);
        }
        const QString stateLog = TempPath("state/vantorra/VT Errors.log");
        const QByteArray stateBefore = Read(stateLog);

        Globals::error("Test::Place", c.name);
        EXPECT_TRUE(Read(stateLog).startsWith(stateBefore));
        EXPECT_TRUE(Read(stateLog).endsWith(QByteArray("(Test::Place) ") + c.name + "\n")) << Read(stateLog).toStdString();
        EXPECT_EQ(vt::Files::SortedEntries(app), QStringList({"VT Errors.log"}));
        struct stat place {};
        ASSERT_EQ(::lstat(encodedLog.constData(), &place), 0);
        EXPECT_EQ(S_ISLNK(place.st_mode), c.linked);
        const QString placed = c.linked ? outside : log;
        EXPECT_EQ(vt::Files::Read(placed), c.outsideBytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(c.outsideBytes));
        if (!c.outsideBytes.isEmpty()) {
            EXPECT_EQ(ModeOf(placed), 0644u);
        }
    }
}

// A full disk beside the application: the line goes to the state folder, and none of it stays
// torn in the log it could not go to.
TEST_F(ErrorLogTest, FullDiskSendsTheLogToTheStateFolder) {
    FullDisk disk(TempPath("app"));
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why().toStdString() << "; a file-size limit would fill every folder at once";
    PlaceApplicationIn(disk.Folder());
    qputenv("XDG_STATE_HOME", TempPath("state").toUtf8());
    const QString log = disk.Folder() + "/VT Errors.log";
    Globals::error("Test::Disk", "before it filled up");
    const QByteArray before = Read(log);
    ASSERT_TRUE(before.endsWith("(Test::Disk) before it filled up\n"));

    disk.Fill();
    Globals::error("Test::Disk", "after it filled up " + std::string(8192, 'x'));
    EXPECT_EQ(Read(log), before);
    EXPECT_TRUE(Read(TempPath("state/vantorra/VT Errors.log")).contains("(Test::Disk) after it filled up xxx"));
}

}  // namespace
