// Runs every test inside one offscreen application, as the game runs inside one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <memory>
#include <sys/stat.h>

#include "support/TestEnv.h"

#include "platform/FocusStyle.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Folders the tests make by hand are the same whatever the developer's creation mask: a mask
    // of 002 would make them writable by his group, where the game leaves what it finds alone.
    ::umask(022);
    // Qt and the sound system make a runtime folder in $TMPDIR when the session has none, and
    // leave it there; a running game's own must not be touched either. The run has one of its own,
    // which goes when the run ends (each test then has its own inside its folder). A death test
    // runs this program again for each case and the case ends it before it could remove a folder:
    // there it goes on using the run's, which it finds in its environment.
    std::unique_ptr<TestFolder> runtime;
    if (GTEST_FLAG_GET(internal_run_death_test).empty()) {
        runtime = std::make_unique<TestFolder>();
        if (!runtime->isValid()) return 1;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QApplication app(argc, argv);
    vt::ShowKeyboardFocus(app);
    return RUN_ALL_TESTS();
}
