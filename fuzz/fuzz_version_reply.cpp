// The update server's reply, whatever it holds, read as a version file.
#include <QByteArray>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lifecycle/UpdateChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(UpdateChecker::kLargestVersionFile)) return 0;  // never read past that
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const UpdateChecker::VersionFile file = UpdateChecker::ParseVersionFile(body);
    if (std::isnan(file.version)) std::abort();
    if (file.downloadAddress.size() > size) std::abort();
    return 0;
}
