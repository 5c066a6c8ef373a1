#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <vector>

#include "core/MediaLoaders.h"
#include "platform/Files.h"
#include "support/TestEnv.h"

namespace {

// Qt reads GIFs but cannot write them. Codes stay eight bits wide because a clear code every
// hundred pixels keeps the code table from growing past 256 entries.
QByteArray TwoColourGif(int width, int height, const std::vector<uint8_t>& indexes, QRgb colour0, QRgb colour1) {
    auto word = [](QByteArray& out, int value) {
        out.append(char(value & 0xFF));
        out.append(char((value >> 8) & 0xFF));
    };
    QByteArray gif("GIF89a");
    word(gif, width);
    word(gif, height);
    gif.append(char(0xF6));  // global table of 128 colours
    gif.append(char(0));
    gif.append(char(0));
    for (int i = 0; i < 128; ++i) {
        const QRgb c = i == 0 ? colour0 : i == 1 ? colour1 : qRgb(0, 0, 0);
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    gif.append(char(0x2C));
    word(gif, 0);
    word(gif, 0);
    word(gif, width);
    word(gif, height);
    gif.append(char(0));
    gif.append(char(7));  // minimum code size: clear code 128, end code 129

    QByteArray codes;
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (i % 100 == 0) codes.append(char(128));
        codes.append(char(indexes[i]));
    }
    codes.append(char(129));
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(char(0x3B));
    return gif;
}

constexpr int kHeight = 16;
constexpr int kWhiteWidth = 16;
const QRgb kRed = qRgb(200, 0, 0);

// A white square on the left, red to the right; the width tells the files apart.
void WritePicture(const QString& path, int width) {
    if (path.endsWith(".gif")) {
        std::vector<uint8_t> indexes;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < width; ++x) indexes.push_back(x < kWhiteWidth ? 0 : 1);
        }
        ASSERT_TRUE(vt::Files::WriteAtomically(path, TwoColourGif(width, kHeight, indexes, qRgb(255, 255, 255), kRed)));
        return;
    }
    QImage image(width, kHeight, QImage::Format_RGB32);
    image.fill(kRed);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWhiteWidth; ++x) image.setPixel(x, y, qRgb(255, 255, 255));
    }
    ASSERT_TRUE(image.save(path, "JPG", 100));
}

struct SoundFormat {
    int format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    int sampleRate = 22050;
    int channels = 1;
    // Texts about the sound (SF_STR_TITLE, ...), written ahead of its samples.
    std::vector<std::pair<int, const char*>> texts;
};

// A quiet sound, a mono AIFF unless told otherwise; the frame count tells the files apart.
void WriteSound(const QString& path, int frames, const SoundFormat& format = {}) {
    SF_INFO info{};
    info.samplerate = format.sampleRate;
    info.channels = format.channels;
    info.format = format.format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    for (const auto& [kind, text] : format.texts) EXPECT_EQ(sf_set_string(file, kind, text), 0);
    std::vector<short> samples(static_cast<size_t>(frames * format.channels), 100);
    EXPECT_EQ(sf_writef_short(file, samples.data(), frames), frames);
    sf_close(file);
}

// A mono 16-bit WAV of `bytes` bytes in all, its samples silence. Only the header is written: the
// rest is a hole in the file, so that a sound of many megabytes costs nothing to make.
void WriteSilentWav(const QString& path, qint64 bytes) {
    constexpr int kHeader = 44;
    const auto word32 = [](QByteArray& out, quint32 value) {
        for (int shift = 0; shift < 32; shift += 8) out.append(char((value >> shift) & 0xFF));
    };
    const auto word16 = [](QByteArray& out, quint16 value) {
        out.append(char(value & 0xFF));
        out.append(char(value >> 8));
    };
    QByteArray header("RIFF");
    word32(header, quint32(bytes - 8));
    header.append("WAVEfmt ");
    word32(header, 16);
    word16(header, 1);  // PCM
    word16(header, 1);  // mono
    word32(header, 22050);
    word32(header, 22050 * 2);
    word16(header, 2);
    word16(header, 16);
    header.append("data");
    word32(header, quint32(bytes - kHeader));
    ASSERT_EQ(header.size(), kHeader);
    ASSERT_TRUE(vt::Files::WriteAtomically(path, header));
    ASSERT_TRUE(QFile::resize(path, bytes));
}

struct PictureItem {
    std::function<vt::Picture()> accessor;
    const char* file;
    bool whiteTransparent;
};

struct SoundItem {
    std::function<Media::SoundRef()> accessor;
    const char* file;
};

const std::vector<PictureItem>& Pictures() {
    static const std::vector<PictureItem> items = {
        {Media::coat, "coat.jpg", false},
        {Media::lawyer, "lawyer.jpg", false},
        {Media::chemlabicon, "chemlabicon.gif", true},
        {Media::NoWeaponIcon, "NoWeaponIcon.jpg", false},
        {Media::NoWeapon, "NoWeapon.jpg", false},
        {Media::smallrifle, "small rifle.gif", true},
        {Media::endgame1, "endgame.jpg", false},
        {Media::smallpistol, "small pistol.gif", true},
        {Media::shadydeal1, "shadydeal.jpg", false},
        {Media::chemlab, "chemlab.gif", true},
        {Media::police1, "police.jpg", false},
        {Media::lawyericon, "lawyericon.jpg", false},
        {Media::airport, "airport.gif", false},
        {Media::hospital, "hospital.gif", true},
        {Media::bodyarmor, "bodyarmor.jpg", false},
        {Media::aparrow, "aparrow.gif", true},
        {Media::arrest, "arrest.jpg", false},
        {Media::moneybag, "moneybag.gif", true},
        {Media::loanshark, "loan shark.jpg", false},
        {Media::vtlogo, "vtlogo.jpg", false},
        {Media::money, "money.jpg", false},
    };
    return items;
}

const std::vector<SoundItem>& Sounds() {
    static const std::vector<SoundItem> items = {
        {Media::rifle, "rifle.aif"},
        {Media::police2, "police.aif"},
        {Media::pistol, "pistol.aif"},
        {Media::cashregister, "cash register.aif"},
        {Media::boostcar, "boostcar.aif"},
    };
    return items;
}

}  // namespace

// The accessors read the bundle the game ships with; what they hand out is kept for the run.
class MediaAccessorsTest : public GameTest {
protected:
    static QString Shipped(const char* file) { return vt::Paths::Child(QString(TEST_BUNDLE_DIR) + "/Contents/Resources", file); }
};

TEST_F(MediaAccessorsTest, EveryAccessorServesItsFileFromTheBundle) {
    for (const PictureItem& item : Pictures()) {
        SCOPED_TRACE(item.file);
        const vt::Picture expected = vt::LoadPicture(Shipped(item.file), item.whiteTransparent);
        ASSERT_NE(expected, nullptr);
        const vt::Picture picture = item.accessor();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(*picture, *expected);
    }
    for (const SoundItem& item : Sounds()) {
        SCOPED_TRACE(item.file);
        const Media::SoundRef expected = vt::Sound::Load(Shipped(item.file));
        ASSERT_NE(expected, nullptr);
        const Media::SoundRef sound = item.accessor();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->FrameCount(), expected->FrameCount());
    }
}

TEST_F(MediaAccessorsTest, EveryCallHandsOutTheSameObject) {
    const vt::Picture coat = Media::coat();
    const Media::SoundRef rifle = Media::rifle();
    ASSERT_NE(coat, nullptr);
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(Media::coat(), coat);
    EXPECT_EQ(Media::rifle(), rifle);
    Media::Play(rifle);  // with no sound device it plays nothing and reports nothing
}

// The loading rules, on a copy of the bundle whose files the tests take away and put back.
class MediaLoadersTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        UseBundleCopy();
        QDir().mkpath(Resources());
    }

    QString Resources() const { return vt::Paths::Resources(); }
    QString InResources(const char* file) const { return vt::Paths::Child(Resources(), file); }
    void Remove(const char* file) { QFile::remove(InResources(file)); }
};

TEST_F(MediaLoadersTest, WhiteLetsTheCanvasThroughOnlyWhereAsked) {
    struct WhiteCase {
        const char* file;
        bool whiteTransparent;
    };
    const std::vector<WhiteCase> cases = {{"moneybag.gif", true}, {"airport.gif", false}, {"bodyarmor.jpg", false}};
    for (const WhiteCase& c : cases) {
        SCOPED_TRACE(c.file);
        WritePicture(InResources(c.file), 40);
        const vt::Picture picture = Media::PictureSlot(c.file, c.whiteTransparent).Get();
        ASSERT_NE(picture, nullptr);
        const QColor white = picture->pixelColor(kWhiteWidth / 2, kHeight / 2);
        const QColor red = picture->pixelColor(kWhiteWidth + 12, kHeight / 2);
        EXPECT_EQ(white.alpha(), c.whiteTransparent ? 0 : 255);
        if (!c.whiteTransparent) {
            EXPECT_GE(white.lightness(), 250);
        }
        EXPECT_EQ(red.alpha(), 255);
        EXPECT_GT(red.red(), 150);
    }
}

TEST_F(MediaLoadersTest, MissingPictureIsLookedForAgainUntilFound) {
    Remove("lawyer.jpg");
    Media::PictureSlot lawyer("lawyer.jpg", false);
    EXPECT_EQ(lawyer.Get(), nullptr);
    EXPECT_EQ(lawyer.Get(), nullptr);

    WritePicture(InResources("lawyer.jpg"), 50);
    const vt::Picture found = lawyer.Get();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->width(), 50);

    // Once loaded it stays, even when the file goes away or changes.
    Remove("lawyer.jpg");
    EXPECT_EQ(lawyer.Get(), found);
    WritePicture(InResources("lawyer.jpg"), 60);
    EXPECT_EQ(lawyer.Get(), found);
}

TEST_F(MediaLoadersTest, SoundMissingAtTheFirstCallStaysMissing) {
    Remove("police.aif");
    Media::SoundSlot police("police.aif");
    EXPECT_EQ(police.Get(), nullptr);

    WriteSound(InResources("police.aif"), 800);
    EXPECT_EQ(police.Get(), nullptr);
    Media::Play(police.Get());

    Media::SoundSlot fresh("police.aif");
    EXPECT_NE(fresh.Get(), nullptr);
}

TEST_F(MediaLoadersTest, NoResourcesFolderGivesNothing) {
    WritePicture(InResources("coat.jpg"), 40);
    vt::Paths::SetBundle(TempPath("nowhere/Vantorra.app"));
    Media::PictureSlot coat("coat.jpg", false);
    Media::SoundSlot rifle("rifle.aif");
    EXPECT_EQ(coat.Get(), nullptr);
    EXPECT_EQ(rifle.Get(), nullptr);
}

TEST_F(MediaLoadersTest, FilesOfTheWrongKindGiveNothing) {
    for (const char* file : {"coat.jpg", "moneybag.gif", "rifle.aif"}) {
        ASSERT_TRUE(vt::Files::WriteAtomically(InResources(file), "not a picture and not a sound\n"));
    }
    EXPECT_EQ(Media::PictureSlot("coat.jpg", false).Get(), nullptr);
    EXPECT_EQ(Media::PictureSlot("moneybag.gif", true).Get(), nullptr);
    EXPECT_EQ(Media::SoundSlot("rifle.aif").Get(), nullptr);
    Remove("coat.jpg");
    EXPECT_EQ(Media::PictureSlot("coat.jpg", false).Get(), nullptr);
}

// A new run (each test starts as one) looks for every file again, whatever the slots kept before.
TEST_F(MediaLoadersTest, ANewRunLooksForEveryFileAgain) {
    Remove("police.aif");
    WritePicture(InResources("coat.jpg"), 40);
    Media::SoundSlot police("police.aif");
    Media::PictureSlot coat("coat.jpg", false);
    EXPECT_EQ(police.Get(), nullptr);
    const vt::Picture first = coat.Get();
    ASSERT_NE(first, nullptr);

    WriteSound(InResources("police.aif"), 800);
    WritePicture(InResources("coat.jpg"), 60);
    EXPECT_EQ(police.Get(), nullptr);
    EXPECT_EQ(coat.Get(), first);

    Media::ForgetLoaded();
    const Media::SoundRef sound = police.Get();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->FrameCount(), 800);
    const vt::Picture second = coat.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->width(), 60);
}

// A sound may be far larger than a text file: every valid sound up to the sound limit loads, one
// byte more is not read at all.
TEST_F(MediaLoadersTest, SoundsLoadUpToTheirOwnLimit) {
    struct SizeCase {
        const char* name;
        qint64 bytes;
        bool loads;
    };
    const std::vector<SizeCase> cases = {
        {"past the limit of a text file", vt::Files::kTextFileLimit + 2, true},
        {"some megabytes", 5 * 1024 * 1024, true},
        {"at the limit", vt::Files::kSoundLimit, true},
        {"one byte past the limit", vt::Files::kSoundLimit + 1, false},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSilentWav(InResources("police.aif"), c.bytes);
        const Media::SoundRef sound = Media::SoundSlot("police.aif").Get();
        if (!c.loads) {
            EXPECT_EQ(sound, nullptr);
            continue;
        }
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->FrameCount(), (c.bytes - 44) / 2);
    }
}

// A sound the player recorded himself, saved as WAV with its title and a comment: its chunks of
// text before the samples are skipped to reach them.
TEST_F(MediaLoadersTest, AWavWithTextChunksLoadsWhole) {
    const QString path = InResources("rifle.aif");
    WriteSound(path, 1500,
               {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 2,
                {{SF_STR_TITLE, "Backfire"}, {SF_STR_COMMENT, "Recorded behind the garage"}}});
    const QByteArray bytes = vt::Files::Read(path).value_or("");
    ASSERT_GT(bytes.indexOf("LIST"), 0);
    ASSERT_LT(bytes.indexOf("LIST"), bytes.indexOf("data"));

    const Media::SoundRef sound = Media::SoundSlot("rifle.aif").Get();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->FrameCount(), 1500);
    EXPECT_EQ(sound->SampleRate(), 11025);
    EXPECT_EQ(sound->Channels(), 2);
}
