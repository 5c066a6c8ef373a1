#include "core/Hooks.h"

namespace Hooks {

namespace {
const std::vector<std::string>& noRecord() {
    static const std::vector<std::string> none;
    return none;
}
}  // namespace

std::function<void()> transactionAdded = [] {};
std::function<void()> areasReloaded = [] {};
std::function<bool()> closeGame = [] { return true; };
std::function<bool()> gameMidDay = [] { return false; };
std::function<const std::vector<std::string>&()> priceRecord = noRecord;
std::function<void()> showReadMe = [] {};
std::function<void()> showEndGame = [] {};
std::function<void()> openNewGameWindow = [] {};
std::function<void()> closeNewGameWindow = [] {};

}  // namespace Hooks
