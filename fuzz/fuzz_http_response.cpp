// A server's answer, whatever it holds and however it is cut into reads: the reader never keeps
// more than its caps, and a complete answer's body never passes the body's cap.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the body's cap and the size of the reads.
    const qint64 maxBody = data[0] * 64;
    const qsizetype readSize = data[1] + 1;
    const QByteArray answer(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    vt::Http::ResponseReader reader(maxBody);
    vt::Http::ResponseReader::State state = vt::Http::ResponseReader::State::Reading;
    for (qsizetype at = 0; at < answer.size() && state == vt::Http::ResponseReader::State::Reading; at += readSize) {
        state = reader.Feed(answer.mid(at, readSize));
    }
    if (state == vt::Http::ResponseReader::State::Reading) state = reader.Closed();
    if (reader.Body().size() > maxBody) std::abort();
    if (state == vt::Http::ResponseReader::State::Complete && (reader.Status() < 200 || reader.Status() > 999)) std::abort();
    if (reader.TooLarge() && reader.Body().size() != maxBody) std::abort();
    return 0;
}
