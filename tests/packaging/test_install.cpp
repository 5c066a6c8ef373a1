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

#include "areaeditor/AreaEditGlobals.h"
#include "areaeditor/AreaEditor.h"
#include "areaeditor/EditArea.h"
#include "app/App.h"
#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "platform/Files.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "platform/SingleInstance.h"
#include "support/ReadOnly.h"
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

    // The settings of a player who has started the game before, with the version check off, so that
    // it stays off the network.
    static void WriteSettingsOfAReturningPlayer() {
        Preferences::NewPrefs();
        Preferences::SavePref("updateCheck", false);
        Preferences::SaveTable();
    }

    // The environment of an installed game run by the test: offscreen, with a runtime folder of its own.
    QProcessEnvironment GameEnvironment() {
        const QString runtime = TempPath("run");
        QDir().mkpath(runtime);
        chmod(QFile::encodeName(runtime).constData(), 0700);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", runtime);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        return environment;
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

    WriteSettingsOfAReturningPlayer();
    const QProcessEnvironment environment = GameEnvironment();

    QProcess game;
    game.setProcessEnvironment(environment);
    game.start(prefix + "/bin/vantorra", {});
    ASSERT_TRUE(game.waitForStarted(10000));
    const QString endpoint = vt::SingleInstance::EndpointFor(Preferences::FilePath());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(endpoint) || game.state() != QProcess::Running; }, kGameProcessMs));
    EXPECT_EQ(game.state(), QProcess::Running) << game.readAllStandardError().toStdString();

    // Launched again, the installed game hands over to the running one and says so.
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(prefix + "/bin/vantorra", {});
    ASSERT_TRUE(second.waitForFinished(kGameProcessMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardOutput(), "Vantorra is already running: its window was brought to the front.\n");
    EXPECT_EQ(game.state(), QProcess::Running);

    game.kill();
    game.waitForFinished(10000);
}

// One more run of the game in this process, as start-up reads everything afresh.
void StartAgain() {
    for (int i = vt::WindowList::Count() - 1; i >= 0; --i) {
        if (auto* window = vt::WindowList::At(i)) window->deleteLater();
    }
    Pump();
    delete TheApp();
    Globals::areasFolder.clear();
    App::Start()->Event_Open();
}

QStringList areaNames() {
    QStringList names;
    for (const auto& area : Globals::umbrellas) names << vt::Q(area->GetName());
    return names;
}

// The game installed for every user, its data folder closed to the player: the first run copies
// the areas to the player, the area editor changes that copy, and installing the game again (an
// upgrade) leaves the player's areas as he made them.
TEST_F(InstallTest, AnInstalledGamesAreasAreThePlayersAndOutliveAReinstall) {
    const QString prefix = TempPath("prefix");
    Install(prefix, QString());
    const QString bundle = QDir::cleanPath(QFileInfo(prefix + "/bin/vantorra").canonicalFilePath() + "/../../..");
    const QString shipped = bundle + "/Contents/Resources/Data/Areas";
    ASSERT_TRUE(vt::Files::IsFolder(shipped)) << shipped.toStdString();
    const QByteArray shippedInfo = vt::Files::Read(shipped + "/Port Calder/Area Info").value_or("");
    ASSERT_TRUE(shippedInfo.startsWith("The Docks\n"));
    ReadOnly readOnly(bundle + "/Contents/Resources/Data");
    if (!readOnly.Made()) GTEST_SKIP() << "the data folder cannot be made read-only here";

    // The first run of the installed game.
    WriteSettingsOfAReturningPlayer();
    const QString own = TempPath("data/vantorra/Areas");
    QProcess game;
    game.setProcessEnvironment(GameEnvironment());
    game.start(prefix + "/bin/vantorra", {});
    ASSERT_TRUE(game.waitForStarted(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return vt::Files::IsFolder(own) || game.state() != QProcess::Running; }, kGameProcessMs));
    game.kill();
    game.waitForFinished(10000);
    ASSERT_EQ(vt::Files::SortedEntries(own), vt::Files::SortedEntries(shipped));

    // The player edits one area and deletes another in the area editor.
    vt::Paths::SetBundle(bundle);
    StartAgain();
    vt::Menus::Choose("ExtrasAreaEditor");
    AreaEditor* editor = OpenWindow<AreaEditor>();
    ASSERT_TRUE(editor);
    editor->areaList->SetListIndex(static_cast<int>(areaNames().indexOf("Port Calder")));
    editor->BevelButton1->click();
    ASSERT_TRUE(AreaEditGlobals::newWin);
    AreaEditGlobals::newWin->locationboxes[0]->SetText("Quayside");
    AreaEditGlobals::newWin->PushButton2->click();
    editor->areaList->SetListIndex(static_cast<int>(areaNames().indexOf("Sandmere")));
    responder_->answers = {1};
    editor->BevelButton2->click();
    EXPECT_TRUE(responder_->AlertTexts().isEmpty()) << vt::S(responder_->AlertTexts().join("\n"));
    const QStringList edited = {"Greyholm", "Nova Heights", "Palm Reach", "Port Calder"};
    ASSERT_EQ(areaNames(), edited);

    // An upgrade installs the game again over the old one.
    readOnly.Undo();
    Install(prefix, QString());
    EXPECT_EQ(vt::Files::Read(shipped + "/Port Calder/Area Info"), shippedInfo);
    EXPECT_TRUE(vt::Files::Exists(shipped + "/Sandmere/Area Info"));

    StartAgain();
    EXPECT_EQ(areaNames(), edited);
    EXPECT_EQ(Globals::umbrellas[3]->GetCity(0), "Quayside");
    EXPECT_EQ(Globals::umbrellas[3]->GetCity(1), "Fish Market");
    EXPECT_TRUE(Globals::umbrellas[3]->GetPicture());
}

}  // namespace
