// The user's trash as the desktop's trash reads it: where an item goes, the record beside it, and
// what happens to both when a step fails part way.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/Folder.h"
#include "support/FullDisk.h"
#include "support/TestEnv.h"

namespace {

using vt::Files::Problem;

class TrashTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        homeTrash_ = TempPath("data/Trash");
    }

    // A folder with one file, as an area is, under a name of any bytes.
    QString MakeItem(const QString& path) {
        const QString parent = QFileInfo(path).path();
        EXPECT_TRUE(QDir().mkpath(parent));
        const vt::Folder item = vt::Folder(parent).Make(vt::Paths::NameOf(path));
        EXPECT_EQ(item.Write("Area Info", "Quay\n"), Problem::None);
        return path;
    }

    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static QStringList Entries(const QString& folder) { return vt::Files::SortedEntries(folder); }
    static QByteArray Record(const QString& trash, const QString& name) {
        return vt::Files::Read(trash + "/info/" + name + ".trashinfo").value_or("<none>");
    }
    static QByteArray PathLine(const QByteArray& record) {
        for (const QByteArray& line : record.split('\n')) {
            if (line.startsWith("Path=")) return line.mid(5);
        }
        return "<none>";
    }

    QString homeTrash_;
};

TEST_F(TrashTest, AnItemGoesToTheHomeTrashWithARecordOfWhereItCameFrom) {
    const QString item = MakeItem(TempPath("areas/Brindle"));
    EXPECT_EQ(vt::Files::MoveToTrash(item), Problem::None);
    EXPECT_FALSE(vt::Files::Exists(item));
    EXPECT_EQ(vt::Files::Read(homeTrash_ + "/files/Brindle/Area Info"), QByteArray("Quay\n"));
    const QByteArray record = Record(homeTrash_, "Brindle");
    EXPECT_TRUE(record.startsWith("[Trash Info]\nPath=")) << record.toStdString();
    EXPECT_EQ(PathLine(record), QFile::encodeName(item).toPercentEncoding("/"));
    EXPECT_TRUE(record.contains("\nDeletionDate=")) << record.toStdString();
}

// A name the desktop cannot spell keeps its bytes, in the trash and in its record.
TEST_F(TrashTest, ANameThatIsNotUtf8KeepsItsBytes) {
    const QString item = MakeItem(TempPath("areas/") + vt::Files::DecodeName("Caf\xe9"));
    EXPECT_EQ(vt::Files::MoveToTrash(item), Problem::None);
    EXPECT_FALSE(vt::Files::Exists(item));
    const QStringList inTrash = Entries(homeTrash_ + "/files");
    ASSERT_EQ(inTrash.size(), 1);
    EXPECT_EQ(vt::Files::EncodeName(inTrash[0]), QByteArray("Caf\xe9"));
    EXPECT_TRUE(PathLine(Record(homeTrash_, inTrash[0])).endsWith("/areas/Caf%E9"));
}

// A name of up to 255 bytes has no room for ".trashinfo": the trash holds it under a shorter name
// and its record keeps the real path, which is where the desktop puts it back.
TEST_F(TrashTest, ANameTooLongForItsRecordIsShortenedInTheTrashOnly) {
    const long limit = vt::Files::NameLimit(TempPath("areas"));
    ASSERT_GE(limit, 250);
    // Two-byte letters, so that a cut could fall inside one.
    const QByteArray longName = QByteArray("xx") + QByteArray("\xc3\xa9").repeated(124);
    ASSERT_EQ(longName.size(), 250);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const QString item = MakeItem(TempPath("areas/") + vt::Files::DecodeName(longName));
        EXPECT_EQ(vt::Files::MoveToTrash(item), Problem::None);
        EXPECT_FALSE(vt::Files::Exists(item));
    }
    const QStringList inTrash = Entries(homeTrash_ + "/files");
    ASSERT_EQ(inTrash.size(), 2);
    QStringList records;
    for (const QString& name : inTrash) {
        const QByteArray bytes = vt::Files::EncodeName(name);
        EXPECT_LE(bytes.size() + 10, limit) << bytes.toStdString();
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "cut between letters";
        EXPECT_TRUE(longName.startsWith(bytes.left(bytes.size() - 2)));
        EXPECT_EQ(PathLine(Record(homeTrash_, name)), QFile::encodeName(TempPath("areas/")).toPercentEncoding("/") +
                                                          longName.toPercentEncoding("/"));
        records << name + ".trashinfo";
    }
    records.sort();
    EXPECT_EQ(Entries(homeTrash_ + "/info"), records);
}

// An item whose record was lost still holds its name: the next item of that name takes another,
// and what is there stays as it is.
TEST_F(TrashTest, ANameTakenInTheTrashWithoutItsRecordIsSkipped) {
    struct Case {
        const char* what;
        void (*leave)(const QString& path);
    };
    const Case cases[] = {
        {"a folder", [](const QString& path) { QDir().mkpath(path + "/old"); }},
        {"a file", [](const QString& path) { WriteFile(path, "old"); }},
        {"a link to nowhere", [](const QString& path) { QFile::link("/nonexistent/old", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(homeTrash_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(homeTrash_ + "/files"));
        ASSERT_TRUE(QDir().mkpath(homeTrash_ + "/info"));
        const QString left = homeTrash_ + "/files/Brindle";
        c.leave(left);
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(left).constData(), &before), 0);

        const QString item = MakeItem(TempPath("areas/Brindle"));
        EXPECT_EQ(vt::Files::MoveToTrash(item), Problem::None);
        EXPECT_FALSE(vt::Files::Exists(item));
        EXPECT_EQ(Entries(homeTrash_ + "/files"), QStringList({"Brindle", "Brindle 2"}));
        EXPECT_EQ(Entries(homeTrash_ + "/info"), QStringList({"Brindle 2.trashinfo"}));
        EXPECT_TRUE(vt::Files::Exists(homeTrash_ + "/files/Brindle 2/Area Info"));
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(left).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

// A relative XDG_DATA_HOME means nothing (the desktop's base directory rules): the trash is the
// one in the home folder, never one under wherever the game was started.
TEST_F(TrashTest, ARelativeDataHomeIsIgnored) {
    const QString item = MakeItem(TempPath("areas/Brindle"));
    ASSERT_TRUE(QDir().mkpath(TempPath("working")));
    qputenv("XDG_DATA_HOME", "share");
    const QString before = QDir::currentPath();
    QDir::setCurrent(TempPath("working"));
    const Problem problem = vt::Files::MoveToTrash(item);
    QDir::setCurrent(before);

    EXPECT_EQ(problem, Problem::None);
    EXPECT_TRUE(Entries(TempPath("working")).isEmpty());
    EXPECT_TRUE(vt::Files::Exists(TempPath("home/.local/share/Trash/files/Brindle/Area Info")));
    EXPECT_TRUE(vt::Files::Exists(TempPath("home/.local/share/Trash/info/Brindle.trashinfo")));
}

// Moving a folder into a trash inside itself is refused by the system after its record is written.
TEST_F(TrashTest, AMoveThatFailsLeavesNoRecordBehind) {
    const QString item = MakeItem(TempPath("areas/Brindle"));
    qputenv("XDG_DATA_HOME", (item + "/share").toUtf8());
    EXPECT_EQ(vt::Files::MoveToTrash(item), Problem::Other);
    EXPECT_TRUE(vt::Files::Exists(item + "/Area Info"));
    EXPECT_TRUE(Entries(item + "/share/Trash/files").isEmpty());
    EXPECT_TRUE(Entries(item + "/share/Trash/info").isEmpty());
}

TEST_F(TrashTest, ARecordThatCannotBeWrittenWholeStopsTheMove) {
    FullDisk disk(TempPath("disk"), 256);
    if (!disk.Usable()) GTEST_SKIP() << disk.Why().toStdString();
    const QString item = MakeItem(TempPath("disk/areas/Brindle"));
    qputenv("XDG_DATA_HOME", TempPath("disk/share").toUtf8());
    // With a mounted disk the trash is made before it fills; the record is the first thing that
    // needs room.
    ASSERT_TRUE(QDir().mkpath(TempPath("disk/share/Trash/files")));
    ASSERT_TRUE(QDir().mkpath(TempPath("disk/share/Trash/info")));
    disk.Fill();
    const Problem problem = vt::Files::MoveToTrash(item);
    disk.Free();

    EXPECT_EQ(problem, Problem::Full);
    EXPECT_TRUE(vt::Files::Exists(item + "/Area Info"));
    EXPECT_TRUE(Entries(TempPath("disk/share/Trash/files")).isEmpty());
    EXPECT_TRUE(Entries(TempPath("disk/share/Trash/info")).isEmpty());
}

// A move to the home trash from another file system would be a copy: the item goes to the trash at
// the top of its own file system, and its record names it from there.
TEST_F(TrashTest, AnItemOnAnotherFileSystemGoesToThatFileSystemsTrash) {
    FullDisk disk(TempPath("mount"), 256);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why().toStdString();
    const QString item = MakeItem(TempPath("mount/games/areas/Brindle"));
    EXPECT_EQ(vt::Files::MoveToTrash(item), Problem::None);

    const QString trash = TempPath("mount/.Trash-") + QString::number(::getuid());
    EXPECT_FALSE(vt::Files::Exists(item));
    EXPECT_TRUE(vt::Files::Exists(trash + "/files/Brindle/Area Info"));
    EXPECT_EQ(PathLine(Record(trash, "Brindle")), "games/areas/Brindle");
    EXPECT_FALSE(vt::Files::Exists(homeTrash_));
    EXPECT_EQ(Entries(TempPath("mount")), QStringList({".Trash-" + QString::number(::getuid()), "games"}));
    EXPECT_EQ(Entries(TempPath("mount/games/areas")), QStringList());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(trash).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(TrashTest, AnItemThatIsGoneIsToldAsSuch) {
    EXPECT_EQ(vt::Files::MoveToTrash(TempPath("areas/Nowhere")), Problem::Missing);
    EXPECT_FALSE(vt::Files::Exists(homeTrash_ + "/info"));
}

}  // namespace
