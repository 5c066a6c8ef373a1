// A resource file's bytes, as Vantorra.rsrc or a fork of the older version's files holds them.
#include "FuzzSupport.h"
#include "platform/ResourceFork.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Folder();
    if (auto fork = vt::ResourceFork::FromBytes(fuzz::Bytes(data, size))) {
        fork->Get("VTHN", 5015);
        fork->Name("VTHS", 5015);
        fork->GetPicture(5007);
    }
    return 0;
}
