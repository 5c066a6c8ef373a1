/*
 * Checks vt::ResourceFork on resource-fork bytes, either built with vt::ResourceWriter or laid out
 * by hand: lookups by type and id, names, and pictures decoded from PNG data. It also checks that
 * damaged files are rejected. Several tests read the map's offset from the header and then patch
 * or flip bytes inside the map. The file tests reach a fork in three ways: through an AppleDouble
 * companion named with a leading "._", through the user.com.apple.ResourceFork extended attribute,
 * or as a plain resource file opened directly.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <sys/xattr.h>

#include "platform/Files.h"
#include "platform/ResourceFork.h"
#include "support/TestEnv.h"

namespace {

// Encodes the image as PNG bytes in memory, which is the form a picture resource is written in by
// these tests.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each pixel's colour comes from its coordinates, so a shifted or cropped picture compares
// unequal. At most x is 15, giving red 225, and y is 11, giving green 220, so both fit in a byte.
QImage testImage() {
    QImage image(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 15, y * 20, 99));
    }
    return image;
}

// Three resources of three types, only the first two with names. The picture sits between the
// other two, so its data has neighbours on both sides.
QByteArray forkWithPicture() {
    vt::ResourceWriter writer;
    writer.Add("TEXT", 128, "hello", "greeting");
    writer.Add(vt::kPictureResourceType, 5007, png(testImage()), "Title");
    writer.Add("VTHN", 5015, "Ann,Bob");
    return writer.Bytes();
}

// The same type and id twice; the reader has to reject the file rather than pick one of them.
QByteArray twoOfOneId() {
    vt::ResourceWriter writer;
    writer.Add("TEXT", 7, "first");
    writer.Add("TEXT", 7, "second");
    return writer.Bytes();
}

// The second reference points into the first resource's data.
QByteArray twoSharingBytes() {
    vt::ResourceWriter writer;
    // Four bytes into its data the first resource holds what reads as a length word of 1.
    writer.Add("TEXT", 1, QByteArray("aaaa") + QByteArray::fromHex("00000001") + QByteArray(32, 'a'));
    writer.Add("TEXT", 2, "b");
    QByteArray bytes = writer.Bytes();
    // The map's offset is the big-endian word at byte 4 of the header. Going through hex parses
    // those four bytes as one base-16 number.
    const int mapStart = bytes.mid(4, 4).toHex().toInt(nullptr, 16);
    // Steps past 28 bytes of map header, 2 of type count, 8 for the single TEXT type entry and 12
    // for the first reference, landing on the second reference.
    const int secondReference = mapStart + 28 + 2 + 8 + 12;
    // Bytes 5 to 7 of a reference hold its three-byte data offset. Setting it to 8 points the
    // second resource at the fake length word inside the first resource's data, so the two
    // overlap.
    bytes.replace(secondReference + 5, 3, QByteArray::fromHex("000008"));
    return bytes;
}

}  // namespace

// Covers binary data with a NUL and a 0xff byte, a negative id, an empty resource, and two types
// sharing id 5015. Only one resource has a name, and an unnamed one reads back as an empty name. A
// type or id that was never written gives no value.
TEST(ResourceForkTest, ReadsWhatTheWriterWrote) {
    vt::ResourceWriter writer;
    writer.Add("VTHN", 5015, "names of fifteen");
    writer.Add("VTHS", 5015, "scores of fifteen", "scores");
    writer.Add("VTHN", 6120, QByteArray("\0binary\xff", 8));
    writer.Add("VTHN", -3, "");
    auto fork = vt::ResourceFork::FromBytes(writer.Bytes());
    ASSERT_TRUE(fork);

    EXPECT_EQ(fork->Count(), 4u);
    EXPECT_EQ(fork->Get("VTHN", 5015), QByteArray("names of fifteen"));
    EXPECT_EQ(fork->Get("VTHS", 5015), QByteArray("scores of fifteen"));
    EXPECT_EQ(fork->Get("VTHN", 6120), QByteArray("\0binary\xff", 8));
    EXPECT_EQ(fork->Get("VTHN", -3), QByteArray(""));
    EXPECT_EQ(fork->Name("VTHS", 5015), "scores");
    EXPECT_EQ(fork->Name("VTHN", 5015), "");
    EXPECT_FALSE(fork->Get("VTHS", 6120).has_value());
    EXPECT_FALSE(fork->Get("PNGf", 5015).has_value());
}

// Laid out by hand from the format, so the reader is not only checked against our own writer.
TEST(ResourceForkTest, ReadsAHandMadeResourceFile) {
    QByteArray file = QByteArray::fromHex("00000100" "00000106" "00000006" "00000034");  // header
    // Pads the header with zeros up to byte 0x100, where the data section starts.
    file.append(QByteArray(0x100 - file.size(), '\0'));
    file.append(QByteArray::fromHex("00000002") + "hi");                              // data
    file.append(QByteArray::fromHex("00000100000001060000000600000034"));              // map: header copy
    file.append(QByteArray::fromHex("00000000" "0000" "0000" "001c" "0032"));          // handle, ref, attrs, offsets
    file.append(QByteArray::fromHex("0000") + "TEXT" + QByteArray::fromHex("0000000a"));  // one type, one reference
    file.append(QByteArray::fromHex("0080" "0000" "00" "000000" "00000000"));          // id 128, name 0, data 0
    // A name is stored as a length byte followed by its characters.
    file.append(QByteArray::fromHex("01") + "a");                                      // names

    auto fork = vt::ResourceFork::FromBytes(file);
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->Get("TEXT", 128), QByteArray("hi"));
    EXPECT_EQ(fork->Name("TEXT", 128), "a");
}

TEST(ResourceForkTest, AnEmptyForkHoldsNothing) {
    // A writer given nothing still yields a readable fork, with no resources and no picture for
    // any id.
    auto fork = vt::ResourceFork::FromBytes(vt::ResourceWriter().Bytes());
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->Count(), 0u);
    EXPECT_EQ(fork->GetPicture(5007), nullptr);
}

TEST(ResourceForkTest, PictureResourceComesBackAsThePicture) {
    auto fork = vt::ResourceFork::FromBytes(forkWithPicture());
    ASSERT_TRUE(fork);
    vt::Picture picture = fork->GetPicture(5007);
    ASSERT_TRUE(picture);
    // Converting to RGB32 allows the decoded pixel format to differ from the written one, while
    // every pixel must still match.
    EXPECT_EQ(picture->convertToFormat(QImage::Format_RGB32), testImage());
    EXPECT_EQ(fork->GetPicture(5008), nullptr);
}

TEST(ResourceForkTest, PictureResourceThatIsNoPictureGivesNone) {
    vt::ResourceWriter writer;
    // Data that does not decode as an image gives a null picture, while the fork itself still
    // loads.
    writer.Add(vt::kPictureResourceType, 5007, "not an image at all");
    auto fork = vt::ResourceFork::FromBytes(writer.Bytes());
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->GetPicture(5007), nullptr);
}

TEST(ResourceForkTest, DamagedFilesReadAsNoFork) {
    QByteArray good = forkWithPicture();
    // Overwrites bytes in a copy of the good fork at the given offset, keeping its length the
    // same.
    auto corrupt = [&](int at, const QByteArray& bytes) {
        QByteArray copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    const int mapStart = good.mid(4, 4).toHex().toInt(nullptr, 16);
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"header cut short", good.left(10)},
        {"text file", QByteArray("key\tvalue\r")},
        {"map past the end", corrupt(4, QByteArray::fromHex("7fffff00"))},
        {"data past the end", corrupt(8, QByteArray::fromHex("7fffff00"))},
        {"type list past the map", corrupt(mapStart + 24, QByteArray::fromHex("ff00"))},
        {"reference list past the map", corrupt(mapStart + 28 + 2 + 6, QByteArray::fromHex("fff0"))},
        {"more references than the map holds", corrupt(mapStart + 28 + 2 + 4, QByteArray::fromHex("fffe"))},
        {"map inside the data", corrupt(4, QByteArray::fromHex("00000100"))},
        {"data inside the map", corrupt(0, good.mid(4, 4))},
        {"two resources of one id", twoOfOneId()},
        {"two resources sharing bytes", twoSharingBytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must read as no fork at all, not as a fork with fewer resources.
        EXPECT_EQ(vt::ResourceFork::FromBytes(c.bytes), nullptr);
    }
}

// Unlike the damage in the previous test, one reference whose data offset runs past the data drops
// only that resource; the rest of the fork stays readable.
TEST(ResourceForkTest, ReferenceToDataOutsideTheFileIsNoResource) {
    vt::ResourceWriter writer;
    writer.Add("TEXT", 1, "one");
    writer.Add("TEXT", 2, "two");
    QByteArray bytes = writer.Bytes();
    const int mapStart = bytes.mid(4, 4).toHex().toInt(nullptr, 16);
    const int secondReference = mapStart + 28 + 2 + 8 + 12;
    // Puts an offset far beyond the few bytes of data into the second reference's data offset,
    // using the same byte positions as in twoSharingBytes.
    bytes.replace(secondReference + 5, 3, QByteArray::fromHex("fffff0"));

    auto fork = vt::ResourceFork::FromBytes(bytes);
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->Get("TEXT", 1), QByteArray("one"));
    EXPECT_FALSE(fork->Get("TEXT", 2).has_value());
}

// The map comes last, so a file cut short anywhere has lost part of it: that is a damaged file,
// never a fork with some of its resources.
TEST(ResourceForkTest, AFileCutShortAnywhereReadsAsNoFork) {
    QByteArray good = forkWithPicture();
    // Every prefix from empty up to one byte short of the whole file must be rejected.
    for (int length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(vt::ResourceFork::FromBytes(good.left(length)), nullptr);
    }
}

// A flipped bit in the map may cost resources or the whole fork, but what is still handed out is
// what was written: the player sees the title picture or none, never another resource's bytes.
TEST(ResourceForkTest, AFlippedBitInTheMapNeverHandsOutOtherBytes) {
    // "hell" takes eight bytes with its length word, so the picture's data starts at offset 8: one
    // flipped bit of a data offset (0 or 8) points a reference at the other resource's data.
    const struct {
        const char* type;
        int id;
        QByteArray data;
    } written[] = {{"TEXT", 128, "hell"}, {vt::kPictureResourceType, 5007, png(testImage())}, {"VTHN", 5015, "Ann,Bob"}};
    vt::ResourceWriter writer;
    for (const auto& resource : written) writer.Add(resource.type, resource.id, resource.data);
    const QByteArray good = writer.Bytes();
    const int mapStart = good.mid(4, 4).toHex().toInt(nullptr, 16);

    // Counts the flips that make the whole fork unreadable; the final check confirms that
    // rejection was exercised at least once.
    int forksLost = 0;
    // Flips each of the eight bits of every byte, one at a time, from the start of the map to the
    // end of the file.
    for (int at = mapStart; at < good.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE(testing::Message() << "byte " << at << ", bit " << bit);
            QByteArray bad = good;
            bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
            auto fork = vt::ResourceFork::FromBytes(bad);
            if (!fork) {
                ++forksLost;
                continue;
            }
            // A damaged map may lose resources but never shows more than were written.
            EXPECT_LE(fork->Count(), std::size(written));
            for (const auto& resource : written) {
                // value_or lets a resource go missing without failing the check, but any bytes
                // that are handed out must equal what was written under that type and id.
                EXPECT_EQ(fork->Get(resource.type, resource.id).value_or(resource.data), resource.data) << resource.type;
            }
            // The title picture may be gone; if it decodes, it must be the written image, not
            // another resource's bytes.
            if (vt::Picture title = fork->GetPicture(5007)) {
                EXPECT_EQ(title->convertToFormat(QImage::Format_RGB32), testImage());
            }
        }
    }
    EXPECT_GT(forksLost, 0) << "some flips damage the map beyond reading";
}

class ResourceForkFileTest : public GameTest {};

TEST_F(ResourceForkFileTest, ForkOfAFileComesFromItsAppleDoubleCompanion) {
    QString file = TempPath("Vantorra Highs");
    // The data file itself is empty; the fork comes only from the "._" companion beside it,
    // wrapped by AppleDoubleWithFork.
    ASSERT_TRUE(vt::Files::WriteAtomically(file, QByteArray()));
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("._Vantorra Highs"), vt::AppleDoubleWithFork(forkWithPicture())));

    auto fork = vt::ResourceFork::OpenForkOf(file);
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->Get("VTHN", 5015), QByteArray("Ann,Bob"));
}

TEST_F(ResourceForkFileTest, ForkOfAFileComesFromItsAttribute) {
    QString file = TempPath("Vantorra Preferences");
    ASSERT_TRUE(vt::Files::WriteAtomically(file, QByteArray("data part")));
    QByteArray fork = forkWithPicture();
    QByteArray name = QFile::encodeName(file);
    // Writes the fork straight into the file's extended attribute. Where setxattr fails, the test
    // is skipped rather than failed.
    if (setxattr(name.constData(), "user.com.apple.ResourceFork", fork.constData(), static_cast<size_t>(fork.size()),
                 0) != 0) {
        GTEST_SKIP() << "this file system keeps no extended attributes";
    }
    auto read = vt::ResourceFork::OpenForkOf(file);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->GetPicture(5007));
}

TEST_F(ResourceForkFileTest, FilesWithoutAUsableForkHaveNone) {
    QString plain = TempPath("plain");
    // A file holding plain text and having no companion or attribute has no fork.
    ASSERT_TRUE(vt::Files::WriteAtomically(plain, QByteArray("key\tvalue\r")));
    EXPECT_EQ(vt::ResourceFork::OpenForkOf(plain), nullptr);

    // A companion left behind by a file that is gone does not make the file exist.
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("._gone"), vt::AppleDoubleWithFork(forkWithPicture())));
    // The companion exists but the data file does not, so OpenForkOf gives no fork.
    EXPECT_EQ(vt::ResourceFork::OpenForkOf(TempPath("gone")), nullptr);

    QString damaged = TempPath("damaged");
    ASSERT_TRUE(vt::Files::WriteAtomically(damaged, QByteArray()));
    // A companion whose wrapped bytes are not a resource file gives no fork.
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("._damaged"), vt::AppleDoubleWithFork("no resource file")));
    EXPECT_EQ(vt::ResourceFork::OpenForkOf(damaged), nullptr);

    // A companion cut to its first 30 bytes no longer holds a readable fork.
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("._cut"), vt::AppleDoubleWithFork(forkWithPicture()).left(30)));
    ASSERT_TRUE(vt::Files::WriteAtomically(TempPath("cut"), QByteArray()));
    EXPECT_EQ(vt::ResourceFork::OpenForkOf(TempPath("cut")), nullptr);

    // OpenFile on a path that does not exist gives null.
    EXPECT_EQ(vt::ResourceFork::OpenFile(TempPath("missing.rsrc")), nullptr);
}

TEST_F(ResourceForkFileTest, TheApplicationsOwnResourceFileHoldsTheTitlePicture) {
    // Reads the resource file that is shipped in the application's resources folder.
    auto fork = vt::ResourceFork::OpenFile(vt::Paths::Resources() + "/Vantorra.rsrc");
    ASSERT_TRUE(fork);
    vt::Picture title = fork->GetPicture(5007);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->size(), QSize(160, 120));
    // tools/make_rsrc.py has to run again whenever the title picture is redrawn.
    EXPECT_EQ(fork->Get(vt::kPictureResourceType, 5007), vt::Files::Read(vt::Paths::Resources() + "/newgame.png"));
}
