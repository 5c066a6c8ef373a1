// A program that sets up the game without the windows' answers (AppHooks::Install) stops at the
// first question with a message naming it, instead of playing a quietly wrong game. Each case runs
// in a fresh process of this binary, where no test has installed them.
#include <gtest/gtest.h>

#include <functional>

#include "core/Globals.h"
#include "core/Hooks.h"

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

}  // namespace
