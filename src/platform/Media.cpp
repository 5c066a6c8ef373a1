/*
 * Turns file bytes into shared pictures and sounds, and plays sounds on the default audio output.
 * Pictures go through Qt's image reader under a cap on decoded size, and pure white can optionally
 * be made transparent. A sound file is first read whole into memory. libsndfile then decodes it
 * through virtual I/O callbacks over those bytes into interleaved signed 16-bit samples. Each Play
 * call makes its own audio sink, which owns its buffer and deletes itself when playback ends, so
 * several plays can run at once.
 */
#include "platform/Media.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QImageReader>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>
#include <optional>
#include <sndfile.h>
#include <vector>

#include "platform/Files.h"

namespace vt {

namespace {
// A few hundred bytes of a picture file can declare a picture of gigabytes; the game's own
// pictures need a fraction of this.
constexpr int kDecodedPictureLimitMB = 64;
}  // namespace

Picture PictureFromBytes(const QByteArray& bytes, bool whiteTransparent) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The limit is a process-wide Qt setting in megabytes. A picture whose decoded size would pass
    // it makes read() fail, so nullptr comes back.
    QImageReader::setAllocationLimit(kDecodedPictureLimitMB);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image)) return nullptr;
    if (whiteTransparent) {
        // Converting to ARGB32 makes every scan line an array of 32-bit QRgb values, which the
        // loop below rewrites in place.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Only the colour bits are compared, so white at any alpha counts, and it becomes
                // 0, fully transparent black; 0xFFFEFF stays as it is.
                if ((row[x] & 0x00FFFFFF) == 0x00FFFFFF) row[x] = 0;
            }
        }
    }
    return std::make_shared<const QImage>(std::move(image));
}

Picture LoadPicture(const QString& path, bool whiteTransparent) {
    std::optional<QByteArray> bytes = Files::Read(path, Files::kPictureLimit);
    return bytes ? PictureFromBytes(*bytes, whiteTransparent) : nullptr;
}

namespace {
// libsndfile reads the sound from memory: the file is read like every other outside file, so a
// FIFO or a device in its place is never opened to wait on.
struct SoundBytes {
    // Refers to bytes held by the caller, which must outlive the SNDFILE opened over them; at is
    // the read position, kept within 0 to the size.
    const QByteArray& bytes;
    sf_count_t at = 0;
};

SF_VIRTUAL_IO soundBytesIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* data) -> sf_count_t { return static_cast<SoundBytes*>(data)->bytes.size(); };
    io.seek = [](sf_count_t offset, int whence, void* data) -> sf_count_t {
        auto* file = static_cast<SoundBytes*>(data);
        // SEEK_SET counts from 0, SEEK_CUR from the position and SEEK_END from the size. The
        // result is clamped, so seeking 10 past the end of a 100-byte sound lands at 100 and
        // returns 100.
        const sf_count_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->bytes.size() : 0;
        file->at = std::clamp<sf_count_t>(base + offset, 0, file->bytes.size());
        return file->at;
    };
    io.read = [](void* to, sf_count_t count, void* data) -> sf_count_t {
        auto* file = static_cast<SoundBytes*>(data);
        // Copies whichever is smaller, what is left or count, and copies 0 once the position
        // reaches the end.
        const sf_count_t n = std::clamp<sf_count_t>(file->bytes.size() - file->at, 0, count);
        std::memcpy(to, file->bytes.constData() + file->at, static_cast<size_t>(n));
        file->at += n;
        return n;
    };
    // The bytes are opened for reading only, so a write reports nothing written.
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* data) -> sf_count_t { return static_cast<SoundBytes*>(data)->at; };
    return io;
}
}  // namespace

std::shared_ptr<Sound> Sound::Load(const QString& path) {
    const std::optional<QByteArray> bytes = Files::Read(path, Files::kSoundLimit);
    if (!bytes) return nullptr;
    SoundBytes source{*bytes};
    SF_VIRTUAL_IO io = soundBytesIo();
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &source);
    if (!file) return nullptr;
    // Room for every frame the header declares, each with one sample per channel.
    std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
    sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    // A read of no frames, or a header with no channels, gives no sound. pcm_ holds only the
    // frames actually read, so a short read shortens the sound.
    if (read <= 0 || info.channels <= 0) return nullptr;
    auto sound = std::make_shared<Sound>();
    sound->sampleRate_ = info.samplerate;
    sound->channels_ = info.channels;
    sound->pcm_ = QByteArray(reinterpret_cast<const char*>(samples.data()),
                             static_cast<qsizetype>(read * info.channels * sizeof(short)));
    return sound;
}

void Sound::Play() {
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    QAudioFormat format;
    format.setSampleRate(sampleRate_);
    format.setChannelCount(channels_);
    format.setSampleFormat(QAudioFormat::Int16);
    // The sound plays only at its own rate and channel count; a device that cannot take that
    // format plays nothing.
    if (!device.isFormatSupported(format)) return;
    auto* sink = new QAudioSink(device, format);
    // The buffer is the sink's child, so it is destroyed along with the sink.
    auto* buffer = new QBuffer(sink);
    buffer->setData(pcm_);
    buffer->open(QIODevice::ReadOnly);
    // Idle means the buffer has been played out; the sink then deletes itself and takes the buffer
    // with it.
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState) sink->deleteLater();
    });
    sink->start(buffer);
    // A sink that reports an error right after start is released here as well.
    if (sink->error() != QAudio::NoError) sink->deleteLater();
}

}  // namespace vt
