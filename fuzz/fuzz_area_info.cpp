// An area folder's "Area Info": five places, the picture's file name and the loan shark.
#include "FuzzSupport.h"
#include "core/Globals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::Folder() + "/Areas/Docks";
    fuzz::Put("Areas/Docks/Area Info", data, size);
    Globals::umbrellas.clear();
    Globals::ProcessAreaFolder(folder);
    return 0;
}
