// `cmake --install` into a prefix of the player's choosing: everything lands under that prefix
// (and DESTDIR), the command is a link that still works there, and the installed game starts.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>
#include <sys/stat.h>

#include "core/Preferences.h"
#include "platform/SingleInstance.h"
#include "support/TestEnv.h"

namespace {

class InstallTest : public GameTest {
protected:
    // Runs `cmake --install` of this build; DESTDIR empty: unset.
    void Install(const QString& prefix, const QString& destdir) {
        QProcess install;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DESTDIR");
        if (!destdir.isEmpty()) environment.insert("DESTDIR", destdir);
        install.setProcessEnvironment(environment);
        install.start(TEST_CMAKE_COMMAND, {"--install", TEST_BUILD_DIR, "--prefix", prefix});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }

    // Every file and link under folder.
    static QStringList Everything(const QString& folder) {
        QStringList paths;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) paths << it.next();
        return paths;
    }

    static void ExpectCommandLinksIntoTheBundle(const QString& prefix) {
        const QFileInfo command(prefix + "/bin/vantorra");
        ASSERT_TRUE(command.isSymLink()) << command.filePath().toStdString();
        const QString target = QFile(command.filePath()).symLinkTarget();
        EXPECT_TRUE(target.startsWith(QFileInfo(prefix).canonicalFilePath() + "/")) << target.toStdString();
        EXPECT_TRUE(target.endsWith("/Vantorra.app/Contents/MacOS/Vantorra")) << target.toStdString();
        EXPECT_TRUE(QFileInfo(target).isExecutable());
    }
};

// The link's own text, not what it resolves to.
QString linkText(const QString& path) {
    QByteArray buffer(4096, '\0');
    const ssize_t length = readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    return length < 0 ? QString() : QFile::decodeName(buffer.left(length));
}

TEST_F(InstallTest, StagedInstallStaysUnderDestdirAndPrefix) {
    const QString prefix = "/opt/vantorra-test-" + QUuid::createUuid().toString(QUuid::Id128);
    const QString stage = TempPath("stage");
    Install(prefix, stage);

    const QStringList installed = Everything(stage);
    ASSERT_FALSE(installed.isEmpty());
    for (const QString& path : installed) {
        EXPECT_TRUE((stage + prefix).startsWith(path) || path.startsWith(stage + prefix + "/")) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(prefix));
    EXPECT_TRUE(QDir::isRelativePath(linkText(stage + prefix + "/bin/vantorra")));
    ExpectCommandLinksIntoTheBundle(stage + prefix);
    // The package's installer refreshes the desktop's caches, not the staging.
    EXPECT_FALSE(QFileInfo::exists(stage + prefix + "/share/mime/mime.cache"));
}

TEST_F(InstallTest, InstalledGameStartsFromItsPrefix) {
    const QString prefix = TempPath("prefix");
    Install(prefix, QString());

    EXPECT_TRUE(QDir::isRelativePath(linkText(prefix + "/bin/vantorra")));
    ExpectCommandLinksIntoTheBundle(prefix);
    EXPECT_TRUE(QFileInfo::exists(prefix + "/share/applications/vantorra.desktop"));
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(prefix + "/share/mime/application/x-vantorra-saved-game.xml"));
    }
    if (!QStandardPaths::findExecutable("update-desktop-database").isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(prefix + "/share/applications/mimeinfo.cache"));
    }

    // A player's settings that keep the game off the network.
    Preferences::NewPrefs();
    Preferences::SavePref("updateCheck", false);
    Preferences::SaveTable();
    const QString runtime = TempPath("run");
    QDir().mkpath(runtime);
    chmod(QFile::encodeName(runtime).constData(), 0700);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    QProcess game;
    game.setProcessEnvironment(environment);
    game.start(prefix + "/bin/vantorra", {});
    ASSERT_TRUE(game.waitForStarted(10000));
    const QString endpoint = vt::SingleInstance::EndpointFor(Preferences::FilePath());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(endpoint) || game.state() != QProcess::Running; }, 60000));
    EXPECT_EQ(game.state(), QProcess::Running) << game.readAllStandardError().toStdString();

    // Launched again, the installed game hands over to the running one and says so.
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(prefix + "/bin/vantorra", {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardOutput(), "Vantorra is already running: its window was brought to the front.\n");
    EXPECT_EQ(game.state(), QProcess::Running);

    game.kill();
    game.waitForFinished(10000);
}

}  // namespace
