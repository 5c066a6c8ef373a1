// What a later launch sends to the running game, as the running game reads it.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/SingleInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray message(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QStringList> documents = vt::SingleInstance::ParseMessage(message);
    if (!documents) return 0;
    if (documents->size() > vt::SingleInstance::kMostDocuments) std::abort();
    for (const QString& document : *documents) {
        if (!document.startsWith('/')) std::abort();
    }
    return 0;
}
