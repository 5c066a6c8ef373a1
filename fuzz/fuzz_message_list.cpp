// The message lists "Multipliers" and "Dividers" of the data folder's "Strings", read when a game
// is prepared and drawn from by the day's price events.
#include "FuzzSupport.h"
#include "core/Globals.h"
#include "game/Dealing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Folder();
    static Dealing* game = new Dealing();
    const QString strings = "Vantorra.app/Contents/Resources/Data/Strings/";
    fuzz::Put(strings + "Multipliers", data, size);
    fuzz::Put(strings + "Dividers", data, size / 2);
    game->loadStrings();
    return 0;
}
