// A saved game's file: deciphered, split and checked field by field before anything is restored.
#include <memory>

#include "FuzzSupport.h"
#include "core/Area.h"
#include "core/Globals.h"
#include "game/SavedGames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Folder();
    if (Globals::umbrellas.empty()) {
        for (int i = 0; i < 3; ++i) Globals::umbrellas.push_back(std::make_shared<Area>("Area " + std::to_string(i), i));
    }
    SavedGames::Unpack(fuzz::Bytes(data, size));
    return 0;
}
