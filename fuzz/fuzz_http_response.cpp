// A server's answer, whatever it holds and however it is cut into reads: the reader never keeps
// more than its caps, a complete answer's body never passes the body's cap, and the answer reads
// the same in pieces as in one.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Http.h"

namespace {
struct Read {
    vt::Http::ResponseReader::State state;
    int status;
    QByteArray body;
    bool tooLarge;
};

Read readInPieces(const QByteArray& answer, qint64 maxBody, qsizetype readSize) {
    vt::Http::ResponseReader reader(maxBody);
    vt::Http::ResponseReader::State state = vt::Http::ResponseReader::State::Reading;
    for (qsizetype at = 0; at < answer.size() && state == vt::Http::ResponseReader::State::Reading; at += readSize) {
        state = reader.Feed(answer.mid(at, readSize));
    }
    if (state == vt::Http::ResponseReader::State::Reading) state = reader.Closed();
    return {state, reader.Status(), reader.Body(), reader.TooLarge()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the body's cap and the size of the reads.
    const qint64 maxBody = data[0] * 64;
    const qsizetype readSize = data[1] + 1;
    const QByteArray answer(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    const Read read = readInPieces(answer, maxBody, readSize);
    if (read.body.size() > maxBody) std::abort();
    if (read.state == vt::Http::ResponseReader::State::Complete && (read.status < 200 || read.status > 999)) std::abort();
    if (read.tooLarge && read.body.size() != maxBody) std::abort();
    // However the network cuts it up, an answer reads the same.
    const Read whole = readInPieces(answer, maxBody, answer.size() + 1);
    if (whole.state != read.state || whole.status != read.status || whole.body != read.body ||
        whole.tooLarge != read.tooLarge) {
        std::abort();
    }
    return 0;
}
