#include "core/Hooks.h"

#include <cstdio>
#include <cstdlib>

namespace Hooks {

namespace {
// A window asked for before app/ answers for it would leave the game quietly wrong (no end of the
// game, a save offered mid-day): the program stops at once and says which hook it was.
[[noreturn]] void calledUnset(const char* name) {
    std::fprintf(stderr, "Vantorra: the hook %s was called before it was set\n", name);
    std::fflush(stderr);
    std::abort();
}

template <typename Result>
std::function<Result()> unset(const char* name) {
    return [name]() -> Result { calledUnset(name); };
}
}  // namespace

std::function<void()> transactionAdded = unset<void>("transactionAdded");
std::function<void()> areasReloaded = unset<void>("areasReloaded");
std::function<bool()> closeGame = unset<bool>("closeGame");
std::function<bool()> gameMidDay = unset<bool>("gameMidDay");
std::function<const std::vector<std::string>&()> priceRecord = unset<const std::vector<std::string>&>("priceRecord");
std::function<void()> showReadMe = unset<void>("showReadMe");
std::function<void()> showEndGame = unset<void>("showEndGame");
std::function<void()> openNewGameWindow = unset<void>("openNewGameWindow");
std::function<void()> closeNewGameWindow = unset<void>("closeNewGameWindow");

}  // namespace Hooks
