// An AppleDouble companion "._" + name, where a file's resource fork lives on this system.
#include "FuzzSupport.h"
#include "platform/ResourceFork.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = fuzz::Folder() + "/Vantorra Highs";
    if (!vt::Files::Exists(file) && !vt::Files::WriteAtomically(file, QByteArray())) std::abort();
    fuzz::Put("._Vantorra Highs", data, size);
    if (auto fork = vt::ResourceFork::OpenForkOf(file)) fork->Get("VTHS", 5030);
    return 0;
}
