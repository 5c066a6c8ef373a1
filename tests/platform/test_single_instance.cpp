// One game per user and settings file: later launches of the same user and profile hand their
// documents over, launches of other profiles run on their own, and nobody else is listened to.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "support/ShortPath.h"
#include "support/TestEnv.h"

namespace {

constexpr uid_t kNobody = 65534;
using Launch = vt::SingleInstance::Launch;

mode_t modeOf(const QString& path) {
    struct stat info;
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class SingleInstanceTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        runtime_ = MakeFolder("run", 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_));
        qunsetenv("XDG_CACHE_HOME");
        settings_ = TempPath("config/Vantorra Preferences");
    }

    QString MakeFolder(const QString& name, mode_t mode) {
        const QString path = TempPath(name);
        QDir().mkpath(path);
        chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }

    // The running game: every launch it hears of, in order.
    void Run(vt::SingleInstance& running) {
        running.Listen([this](const QStringList& documents) { launches.push_back(documents); });
    }
    bool WaitForLaunches(size_t count) {
        return QTest::qWaitFor([&] { return launches.size() >= count; }, 5000);
    }

    // What a peer of the test's own connects to: the endpoint, by a name short enough for a
    // socket's address wherever $TMPDIR is.
    QString PeerAddress(const QString& endpoint) {
        endpointFolder_ = std::make_unique<ShortPath>(QFileInfo(endpoint).path());
        return endpointFolder_->Path(QFileInfo(endpoint).fileName());
    }

    // The endpoint of this settings file in a runtime folder made for it to be `length` bytes long;
    // empty where the test's own folder is longer than that already.
    QString EndpointOfLength(qsizetype length) {
        const qsizetype name = QFile::encodeName(QFileInfo(vt::SingleInstance::EndpointFor(settings_)).fileName()).size() + 1;
        QString folder = TempPath("long");
        if (QFile::encodeName(folder).size() + name + 2 > length) return QString();
        while (QFile::encodeName(folder).size() + name < length) {
            const qsizetype room = length - name - QFile::encodeName(folder).size() - 1;
            folder += "/" + QString(room > 200 ? 100 : room, 'd');
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(MakeFolder(folder.mid(TempPath("").size()), 0700)));
        return vt::SingleInstance::EndpointFor(settings_);
    }

    std::vector<QStringList> launches;
    QString runtime_;
    QString settings_;

private:
    std::unique_ptr<ShortPath> endpointFolder_;
};

TEST_F(SingleInstanceTest, ALaunchWithNobodyRunningKeepsItsDocuments) {
    vt::SingleInstance second(vt::SingleInstance::EndpointFor(settings_));
    EXPECT_EQ(second.HandOver({"game.vts"}), Launch::Serves);
}

TEST_F(SingleInstanceTest, ASecondLaunchHandsItsDocumentsToTheRunningGame) {
    const QString endpoint = vt::SingleInstance::EndpointFor(settings_);
    vt::SingleInstance running(endpoint);
    Run(running);

    vt::SingleInstance second(endpoint);
    ASSERT_EQ(second.HandOver({"saves/game one.vts", "/tmp/other.vts"}), Launch::HandedOver);
    ASSERT_TRUE(WaitForLaunches(1));
    EXPECT_EQ(launches[0], QStringList({QDir::current().absoluteFilePath("saves/game one.vts"), "/tmp/other.vts"}));

    // A launch without documents is heard too: the running game comes to the front.
    vt::SingleInstance third(endpoint);
    ASSERT_EQ(third.HandOver({}), Launch::HandedOver);
    ASSERT_TRUE(WaitForLaunches(2));
    EXPECT_EQ(launches[1], QStringList());
}

// The endpoint lies in a folder nobody else may enter, and is named after the settings file.
TEST_F(SingleInstanceTest, EndpointIsPrivateToTheUserAndTheProfile) {
    const QString endpoint = vt::SingleInstance::EndpointFor(settings_);
    EXPECT_EQ(QFileInfo(endpoint).absolutePath(), runtime_);
    EXPECT_EQ(vt::SingleInstance::EndpointFor(TempPath("config/../config/Vantorra Preferences")), endpoint);
    EXPECT_NE(vt::SingleInstance::EndpointFor(TempPath("other/Vantorra Preferences")), endpoint);

    // A runtime folder others may enter, or one of another user, is not used; nor is none. A case
    // this user cannot make says why, and is left out rather than run on the last case's folder.
    const QString privateInHome = TempPath("home/.cache/vantorra");
    auto useRuntime = [](const QString& folder) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
        return QString();
    };
    struct Case {
        const char* name;
        std::function<QString()> prepare;
    } cases[] = {
        {"no runtime folder", [] { qunsetenv("XDG_RUNTIME_DIR"); return QString(); }},
        {"open to others", [&] { return useRuntime(MakeFolder("open", 0777)); }},
        {"others may write (0703)", [&] { return useRuntime(MakeFolder("others-write", 0703)); }},
        {"its group may write (0730)", [&] { return useRuntime(MakeFolder("group-write", 0730)); }},
        {"of another user",
         [&] {
             const QString folder = MakeFolder("theirs", 0700);
             const uid_t other = geteuid() == kNobody ? kNobody - 1 : kNobody;
             if (chown(QFile::encodeName(folder).constData(), other, other) != 0)
                 return QString("giving a folder to another user needs root (%1)").arg(std::strerror(errno));
             return useRuntime(folder);
         }},
    };
    QStringList notMade;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString why = c.prepare();
        if (!why.isEmpty()) {
            notMade << QString("\"%1\": %2").arg(c.name, why);
            continue;
        }
        const QString fallback = vt::SingleInstance::EndpointFor(settings_);
        EXPECT_EQ(QFileInfo(fallback).absolutePath(), privateInHome);
        EXPECT_EQ(modeOf(privateInHome), 0700u);
    }
    if (!notMade.isEmpty()) GTEST_SKIP() << "cases not made: " << notMade.join("; ").toStdString();
}

// An endpoint of every length serves, up to one far longer than a socket's address can name: a
// second launch hands over, and the endpoint goes with the running game. A length the test's own
// folder already passes is left out, saying why.
TEST_F(SingleInstanceTest, AnEndpointOfAnyLengthServes) {
    const qsizetype address = sizeof(sockaddr_un::sun_path);
    QStringList notMade;
    for (const qsizetype length : {address - 3, address - 2, address - 1, address, 3 * address}) {
        SCOPED_TRACE(length);
        const QString endpoint = EndpointOfLength(length);
        if (endpoint.isEmpty()) {
            notMade << QString("%1 bytes: the test's folder is longer").arg(length);
            continue;
        }
        launches.clear();
        {
            vt::SingleInstance running(endpoint);
            Run(running);
            EXPECT_TRUE(QFileInfo::exists(endpoint));

            vt::SingleInstance second(endpoint);
            ASSERT_EQ(second.HandOver({"/tmp/a.vts"}), Launch::HandedOver);
            ASSERT_TRUE(WaitForLaunches(1));
            EXPECT_EQ(launches[0], QStringList({"/tmp/a.vts"}));
        }
        EXPECT_FALSE(QFileInfo::exists(endpoint));
    }
    if (!notMade.isEmpty()) GTEST_SKIP() << "lengths not made: " << notMade.join("; ").toStdString();
}

// A program the game starts holds none of its descriptors of the endpoint: one that outlived the
// game would keep its lock, and every later launch would wait on a game that is gone.
TEST_F(SingleInstanceTest, AProgramTheGameStartsInheritsNoneOfItsDescriptors) {
    const QString endpoint = EndpointOfLength(3 * sizeof(sockaddr_un::sun_path));
    ASSERT_FALSE(endpoint.isEmpty());
    vt::SingleInstance running(endpoint);
    Run(running);
    ASSERT_TRUE(QFileInfo::exists(endpoint));

    QProcess program;
    program.start("ls", {"-l", "/proc/self/fd/"});
    ASSERT_TRUE(program.waitForFinished(kGameProcessMs));
    const QString held = QString::fromLocal8Bit(program.readAllStandardOutput());
    ASSERT_TRUE(held.contains(" -> ")) << held.toStdString();
    EXPECT_FALSE(held.contains(QFileInfo(endpoint).path())) << held.toStdString();
}

// One instance serves at a time: another that is told so leaves the endpoint to it, also as it
// ends, and while the one that serves does not answer, a launch says so rather than run beside it.
TEST_F(SingleInstanceTest, OnlyTheInstanceThatServesTouchesTheEndpoint) {
    const QString endpoint = vt::SingleInstance::EndpointFor(settings_);
    vt::SingleInstance running(endpoint);
    Run(running);
    {
        vt::SingleInstance other(endpoint);
        other.Listen([this](const QStringList& documents) { launches.push_back(documents); });
    }
    ASSERT_TRUE(QFileInfo::exists(endpoint));
    vt::SingleInstance second(endpoint);
    ASSERT_EQ(second.HandOver({"/tmp/a.vts"}), Launch::HandedOver);
    ASSERT_TRUE(WaitForLaunches(1));

    // A game on its way to listening, or stuck before it, holds the endpoint without an answer.
    const QString elsewhere = vt::SingleInstance::EndpointFor(TempPath("profile2/Vantorra Preferences"));
    vt::SingleInstance silent(elsewhere);
    ASSERT_EQ(silent.HandOver({}), Launch::Serves);
    vt::SingleInstance waiting(elsewhere, nullptr, std::chrono::milliseconds(300));
    EXPECT_EQ(waiting.HandOver({"/tmp/b.vts"}), Launch::NotAnswered);
    Pump(5);
    EXPECT_EQ(launches.size(), 1u);
}

// Two profiles of one user (other settings files), or two users (other runtime folders), never
// hand documents to each other.
TEST_F(SingleInstanceTest, OtherProfilesAndUsersRunOnTheirOwn) {
    vt::SingleInstance running(vt::SingleInstance::EndpointFor(settings_));
    Run(running);

    vt::SingleInstance otherProfile(vt::SingleInstance::EndpointFor(TempPath("profile2/Vantorra Preferences")));
    EXPECT_EQ(otherProfile.HandOver({"/tmp/a.vts"}), Launch::Serves);

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(MakeFolder("run-of-user2", 0700)));
    vt::SingleInstance otherUser(vt::SingleInstance::EndpointFor(settings_));
    EXPECT_EQ(otherUser.HandOver({"/tmp/a.vts"}), Launch::Serves);
    Pump(5);
    EXPECT_TRUE(launches.empty());
}

// In a child process: becomes another user, without the groups of the one running the tests.
bool becomeNobody() { return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0; }

// Whether another user can enter the folder: every folder above it must let them pass.
bool nobodyCanEnter(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    const pid_t child = fork();
    if (child == 0) _exit(becomeNobody() && access(path.constData(), X_OK) == 0 ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder another user can enter, for the tests that act as one; it goes with everything in it.
// It is made in $TMPDIR where that user can reach it. A $TMPDIR private to the user running the
// tests (as a fresh `mktemp -d` is) they cannot, so then it is made in the system's shared
// temporary folder.
class FolderOthersCanEnter {
public:
    FolderOthersCanEnter() {
        for (const QString& base : {QDir::tempPath(), QString("/tmp"), QString("/dev/shm")}) {
            if (!nobodyCanEnter(base)) continue;
            QByteArray pattern = QFile::encodeName(base + "/vantorra-shared-XXXXXX");
            if (!mkdtemp(pattern.data())) continue;
            path_ = QFile::decodeName(pattern);
            chmod(pattern.constData(), 0711);
            return;
        }
    }
    ~FolderOthersCanEnter() {
        std::error_code ignored;
        if (!path_.isEmpty()) std::filesystem::remove_all(QFile::encodeName(path_).toStdString(), ignored);
    }
    FolderOthersCanEnter(const FolderOthersCanEnter&) = delete;
    FolderOthersCanEnter& operator=(const FolderOthersCanEnter&) = delete;

    // Empty where no folder was found that another user can enter.
    QString Path() const { return path_; }
    // A folder in it that anybody may write to.
    QString OpenFolder() const {
        const QString open = path_ + "/open";
        QDir().mkpath(open);
        chmod(QFile::encodeName(open).constData(), 0777);
        return open;
    }

private:
    QString path_;
};

// Sends bytes to the endpoint as another user would; true once they were written.
bool sendAsNobody(const QString& endpoint, const QByteArray& bytes) {
    const QByteArray path = QFile::encodeName(endpoint);
    const pid_t child = fork();
    if (child == 0) {
        if (!becomeNobody()) _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
        _exit(write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size() ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Even where another user can reach the endpoint, what they send is not taken.
TEST_F(SingleInstanceTest, AnotherUsersLaunchIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const FolderOthersCanEnter shared;
    if (shared.Path().isEmpty()) GTEST_SKIP() << "no folder here that another user can enter";
    const ShortPath open(shared.OpenFolder());
    const QString endpoint = open.Path("vantorra-shared");
    vt::SingleInstance running(endpoint);
    Run(running);
    chmod(QFile::encodeName(endpoint).constData(), 0777);

    ASSERT_TRUE(sendAsNobody(endpoint, vt::SingleInstance::Message({"/tmp/planted.vts"})));
    // Connections are taken in order: once this one is heard, the other one has been dealt with.
    vt::SingleInstance mine(endpoint);
    ASSERT_EQ(mine.HandOver({"/tmp/mine.vts"}), Launch::HandedOver);
    ASSERT_TRUE(WaitForLaunches(1));
    Pump(5);
    EXPECT_EQ(launches, std::vector<QStringList>{QStringList{"/tmp/mine.vts"}});
}

// Holds the endpoint's lock and listens on the endpoint as another user would, hears one connection
// and tells what came over it.
class ListenerOfNobody {
public:
    explicit ListenerOfNobody(const QString& endpoint) {
        const QByteArray path = QFile::encodeName(endpoint);
        int ready[2], heard[2];
        if (pipe(ready) != 0 || pipe(heard) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(heard[0]);
            // Nothing here may wait without end on a test that went wrong.
            alarm(20);
            if (!becomeNobody()) _exit(2);
            const int lock = ::open((path + ".lock").constData(), O_RDWR | O_CREAT, 0600);
            if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) _exit(7);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) _exit(3);
            if (write(ready[1], "r", 1) != 1) _exit(4);
            const int peer = accept(fd, nullptr, nullptr);
            char bytes[4096];
            for (ssize_t n; peer >= 0 && (n = read(peer, bytes, sizeof bytes)) > 0;) {
                if (write(heard[1], bytes, static_cast<size_t>(n)) != n) _exit(5);
            }
            _exit(peer >= 0 ? 0 : 6);
        }
        close(ready[1]);
        close(heard[1]);
        char byte = 0;
        listening_ = child_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        heard_ = heard[0];
    }
    ~ListenerOfNobody() {
        if (heard_ >= 0) close(heard_);
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    bool Listening() const { return listening_; }
    // Everything the one connection carried, once the peer has hung up.
    QByteArray Heard() {
        QByteArray bytes;
        char chunk[4096];
        for (ssize_t n; (n = read(heard_, chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
        return bytes;
    }

private:
    pid_t child_ = -1;
    int heard_ = -1;
    bool listening_ = false;
};

// Where another user can take the endpoint's name and lock first, a launch hands them nothing: its
// documents' names would tell them what the player keeps where.
TEST_F(SingleInstanceTest, ALaunchHandsNothingToAnotherUsersListener) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const FolderOthersCanEnter shared;
    if (shared.Path().isEmpty()) GTEST_SKIP() << "no folder here that another user can enter";
    const ShortPath open(shared.OpenFolder());
    const QString endpoint = open.Path("vantorra-planted");
    ListenerOfNobody theirs(endpoint);
    ASSERT_TRUE(theirs.Listening());

    vt::SingleInstance launch(endpoint, nullptr, std::chrono::milliseconds(300));
    // Once they have hung up, their lock may be gone and the launch serve; either way it did not hand over.
    EXPECT_NE(launch.HandOver({"/home/player/secret plans.vts"}), Launch::HandedOver);
    EXPECT_EQ(theirs.Heard(), QByteArray());
}

// A message says how long it is by itself only through its end: a peer cannot make the running
// game reserve memory or take more than a launch can hand over.
TEST(SingleInstanceMessage, OnlyWellFormedBoundedMessagesAreRead) {
    using vt::SingleInstance;
    const QByteArray header = SingleInstance::Message({});
    QByteArray tooMany = header;
    for (int i = 0; i <= SingleInstance::kMostDocuments; ++i) tooMany += "/tmp/" + QByteArray::number(i) + '\0';
    const QByteArray longest = "/" + QByteArray(SingleInstance::kLongestPath - 1, 'a');
    struct Case {
        const char* name;
        QByteArray message;
        std::optional<QStringList> documents;
    } cases[] = {
        {"no documents", header, QStringList{}},
        {"two documents", SingleInstance::Message({"/tmp/a b.vts", "/tmp/é.vts"}), QStringList{"/tmp/a b.vts", "/tmp/é.vts"}},
        {"a count of 2^31 documents", QByteArray("\x7f\xff\xff\xff\x00\x00\x00\x02", 8), std::nullopt},
        {"unfinished path", header + "/tmp/a.vts", std::nullopt},
        {"empty path", header + "/tmp/a.vts" + '\0' + '\0', std::nullopt},
        {"relative path", header + "a.vts" + '\0', std::nullopt},
        {"too many documents", tooMany, std::nullopt},
        {"a path too long", header + "/" + QByteArray(SingleInstance::kLargestMessage, 'a') + '\0', std::nullopt},
        {"a path of the longest length", header + longest + '\0', QStringList{QString::fromLatin1(longest)}},
        {"a path one byte longer", header + longest + 'a' + '\0', std::nullopt},
        {"nothing", QByteArray(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SingleInstance::ParseMessage(c.message), c.documents);
    }
    EXPECT_EQ(SingleInstance::ParseMessage(SingleInstance::Message(QStringList(1000, "/tmp/x.vts")))->size(),
              SingleInstance::kMostDocuments);
    // A launch leaves out what the running game would refuse, and hands over the rest.
    EXPECT_EQ(SingleInstance::ParseMessage(SingleInstance::Message({longest, longest + "a", "/tmp/b.vts"})),
              QStringList({QString::fromLatin1(longest), "/tmp/b.vts"}));
}

// Documents of the longest length, filling a message of exactly `size` bytes.
QByteArray messageOfSize(qsizetype size) {
    QByteArray message = vt::SingleInstance::Message({});
    while (message.size() < size) {
        const qsizetype room = size - message.size() - 1;  // the path's end byte
        const qsizetype length = room - vt::SingleInstance::kLongestPath >= 2 ? vt::SingleInstance::kLongestPath : room;
        message += "/" + QByteArray(length - 1, 'a') + '\0';
    }
    return message;
}

// Paths each within their own bound still make no message longer than the largest.
TEST(SingleInstanceMessage, TheLargestMessageIsReadAndOneByteMoreIsNot) {
    using vt::SingleInstance;
    const QByteArray largest = messageOfSize(SingleInstance::kLargestMessage);
    const QByteArray tooLarge = messageOfSize(SingleInstance::kLargestMessage + 1);
    ASSERT_EQ(largest.size(), SingleInstance::kLargestMessage);
    ASSERT_EQ(tooLarge.size(), SingleInstance::kLargestMessage + 1);
    ASSERT_LT(tooLarge.count('\0'), SingleInstance::kMostDocuments);
    EXPECT_EQ(SingleInstance::ParseMessage(largest)->size(), largest.count('\0'));
    EXPECT_EQ(SingleInstance::ParseMessage(tooLarge), std::nullopt);
}

// Names keep the bytes the file system holds, also those that are not UTF-8, and a name relative
// to a working folder of such a name becomes that folder's path.
TEST_F(SingleInstanceTest, NamesKeepTheirBytesWhateverTheirEncoding) {
    const QByteArray folder = QFile::encodeName(TempPath("")) + "caf\351";
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    const QString before = QDir::currentPath();
    ASSERT_EQ(chdir(folder.constData()), 0);
    const QByteArray message = vt::SingleInstance::Message(
        {vt::Files::DecodeName("/tmp/\351t\351 \xff.vts"), vt::Files::DecodeName("saves/r\351sum\351.vts")});
    QDir::setCurrent(before);
    rmdir(folder.constData());

    EXPECT_EQ(message, vt::SingleInstance::Message({}) + "/tmp/\351t\351 \xff.vts" + '\0' + folder +
                           "/saves/r\351sum\351.vts" + '\0');
    const std::optional<QStringList> documents = vt::SingleInstance::ParseMessage(message);
    ASSERT_TRUE(documents);
    ASSERT_EQ(documents->size(), 2);
    EXPECT_EQ(vt::Files::EncodeName(documents->at(0)), "/tmp/\351t\351 \xff.vts");
    EXPECT_EQ(vt::Files::EncodeName(documents->at(1)), folder + "/saves/r\351sum\351.vts");
}

// The running game hears a peer until it hangs up, however slow, but a peer that keeps it waiting
// without a word is dropped once its time is up, and the game hears the next launch. The time is
// generous beside reading a launch that has been sent whole, so a busy machine reads it in time.
TEST_F(SingleInstanceTest, ASilentPeerIsDropped) {
    const QString endpoint = vt::SingleInstance::EndpointFor(settings_);
    vt::SingleInstance running(endpoint, nullptr, std::chrono::milliseconds(2000));
    Run(running);

    QLocalSocket silent;
    silent.connectToServer(PeerAddress(endpoint));
    ASSERT_TRUE(silent.waitForConnected(2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.state() == QLocalSocket::UnconnectedState; }, 10000));

    vt::SingleInstance mine(endpoint);
    ASSERT_EQ(mine.HandOver({"/tmp/mine.vts"}), Launch::HandedOver);
    ASSERT_TRUE(WaitForLaunches(1));
    EXPECT_EQ(launches, std::vector<QStringList>{QStringList{"/tmp/mine.vts"}});
}

// What a peer sends is taken up to the largest message and no further: the peer that sends more
// is cut at once. The running game here would wait an hour for a silent peer, so only the size
// can end the flood.
TEST_F(SingleInstanceTest, AFloodingPeerIsCutAtTheSizeBound) {
    const QString endpoint = vt::SingleInstance::EndpointFor(settings_);
    vt::SingleInstance running(endpoint, nullptr, std::chrono::hours(1));
    Run(running);
    const auto send = [&](const QByteArray& bytes, bool hangUp) {
        QLocalSocket peer;
        peer.connectToServer(PeerAddress(endpoint));
        if (!peer.waitForConnected(2000)) return false;
        peer.write(bytes);
        peer.flush();
        if (hangUp) peer.disconnectFromServer();
        return QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 10000);
    };

    EXPECT_TRUE(send(QByteArray(4 * vt::SingleInstance::kLargestMessage, '/'), false)) << "the flood goes on";
    EXPECT_TRUE(send(messageOfSize(vt::SingleInstance::kLargestMessage + 1), true));
    EXPECT_TRUE(send(QByteArray("\x7f\xff\xff\xff\x00\x00\x00\x02", 8), true));
    Pump(5);
    EXPECT_TRUE(launches.empty());

    const QByteArray largest = messageOfSize(vt::SingleInstance::kLargestMessage);
    ASSERT_TRUE(send(largest, true));
    ASSERT_TRUE(WaitForLaunches(1));
    EXPECT_EQ(launches[0].size(), largest.count('\0'));
}

// A launch without documents brings the running game's front window back, minimized or not.
TEST_F(SingleInstanceTest, FrontWindowIsRaisedAndActivated) {
    auto* back = new vt::AppWindow(vt::AppWindow::Kind::Document, 200, 100);
    auto* front = new vt::AppWindow(vt::AppWindow::Kind::Document, 200, 100);
    back->show();
    front->show();
    front->showMinimized();
    back->activateWindow();
    vt::WindowList::BringToFront(front);

    vt::WindowList::RaiseAll();
    EXPECT_FALSE(front->isMinimized());
    EXPECT_TRUE(QTest::qWaitFor([&] { return front->isActiveWindow(); }, 5000));
}

}  // namespace
