// The settings file, read at start-up, and the high-score tables that live in it.
#include "FuzzSupport.h"
#include "core/HighSave.h"
#include "core/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Folder();
    fuzz::Put("config/Vantorra Preferences", data, size);
    Preferences::MakeTable();
    for (int days : {15, 30, 60, 90, 120}) {
        HighSave::GetHighs(days, false);
        HighSave::GetHighs(days, true);
    }
    Preferences::LoadPref("windowAlpha");
    return 0;
}
