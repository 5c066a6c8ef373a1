#pragma once
// Pictures and sounds as the game loads them from files.
#include <QImage>
#include <QString>
#include <memory>

namespace vt {

// A loaded picture, shared by everyone who shows it; nullptr stands for no picture.
using Picture = std::shared_ptr<const QImage>;

// nullptr when the file is missing, is not a regular file or is not a picture. With
// whiteTransparent, pure white pixels become transparent so the canvas behind shows through.
Picture LoadPicture(const QString& path, bool whiteTransparent = false);
// The picture held in a file's bytes; nullptr when they are not one, or one too large to decode.
Picture PictureFromBytes(const QByteArray& bytes, bool whiteTransparent = false);

class Sound {
public:
    // nullptr when the file is missing, is not a regular file of at most Files::kSoundLimit bytes,
    // or is not a sound.
    static std::shared_ptr<Sound> Load(const QString& path);
    // Plays once, without waiting. With no audio output nothing plays and nothing fails.
    void Play();

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    qsizetype FrameCount() const { return pcm_.size() / (2 * channels_); }

private:
    QByteArray pcm_;  // signed 16-bit, interleaved
    int sampleRate_ = 0;
    int channels_ = 0;
};

}  // namespace vt
