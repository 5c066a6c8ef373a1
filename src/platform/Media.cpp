#include "platform/Media.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMediaDevices>
#include <sndfile.h>
#include <optional>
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
    QImageReader::setAllocationLimit(kDecodedPictureLimitMB);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image)) return nullptr;
    if (whiteTransparent) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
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

std::shared_ptr<Sound> Sound::Load(const QString& path) {
    SF_INFO info{};
    QByteArray name = QFile::encodeName(path);
    SNDFILE* file = sf_open(name.constData(), SFM_READ, &info);
    if (!file) return nullptr;
    std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
    sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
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
    if (!device.isFormatSupported(format)) return;
    auto* sink = new QAudioSink(device, format);
    auto* buffer = new QBuffer(sink);
    buffer->setData(pcm_);
    buffer->open(QIODevice::ReadOnly);
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState) sink->deleteLater();
    });
    sink->start(buffer);
    if (sink->error() != QAudio::NoError) sink->deleteLater();
}

}  // namespace vt
