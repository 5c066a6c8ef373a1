// A program that sets up the game without the windows' answers (AppHooks::Install) stops at the
// first question with a message naming it, instead of playing a quietly wrong game. Each case runs
// in a fresh process of this binary, where no test has installed them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <functional>

#include "core/Globals.h"
#include "core/Hooks.h"
#include "support/TestEnv.h"

namespace {

struct UnsetHook {
    const char* name;
    std::function<void()> call;
};

const std::vector<UnsetHook>& unsetHooks() {
    static const std::vector<UnsetHook> hooks = {
        {"transactionAdded", [] { Globals::TransAdd("Bought", "Copper", 1, 10); }},
        {"closeGame", [] { Globals::CloseGameAndAllWindows(); }},
        {"areasReloaded", [] { Hooks::areasReloaded(); }},
        {"gameMidDay", [] { Hooks::gameMidDay(); }},
        {"priceRecord", [] { Hooks::priceRecord(); }},
        {"showReadMe", [] { Hooks::showReadMe(); }},
        {"showEndGame", [] { Hooks::showEndGame(); }},
        {"openNewGameWindow", [] { Hooks::openNewGameWindow(); }},
        {"closeNewGameWindow", [] { Hooks::closeNewGameWindow(); }},
    };
    return hooks;
}

TEST(HooksDeathTest, AHookCalledBeforeItIsSetStopsTheProgramNamingIt) {
    // A fresh run of the binary for each case: the tests before this one installed the hooks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const UnsetHook& hook : unsetHooks()) {
        SCOPED_TRACE(hook.name);
        EXPECT_DEATH(hook.call(), std::string("Vantorra: the hook ") + hook.name + " was called before it was set");
    }
}

// Each case above is a run of this binary that the case itself ends: what such a run sets up has
// nobody left to remove it, so it must set up nothing that outlives it.
TEST(HooksInARunOfTheirOwn, LeaveNothingInTheTemporaryFolder) {
    const TestFolder temporary;
    ASSERT_TRUE(temporary.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=HooksDeathTest.*"});
    ASSERT_TRUE(run.waitForFinished(10 * 60 * 1000)) << "the run did not end";
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

}  // namespace
