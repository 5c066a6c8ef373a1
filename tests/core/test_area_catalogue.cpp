/*
 * Tests how area folders under the data folder's "Areas" folder become the list in
 * Globals::umbrellas, and how Globals::LoadInPicture reads and keeps pictures from "Images". Each
 * test works on a copy of the bundle whose "Areas" folder starts empty and whose area list starts
 * cleared, so only the folders a test writes are read. An "Area Info" file gives five place names,
 * a picture file name and an optional shark name, one per line. The fixture's responder_ records
 * every alert shown, and the tests compare those texts with what each kind of broken folder should
 * report.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <functional>
#include <iterator>
#include <sys/stat.h>

#include "core/Globals.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/TestEnv.h"

namespace {

// The explanation text expected for a folder that has no usable "Area Info"; the folder part is
// the area folder's name, not its path.
QString MissingInfoAlert(const QString& folder) {
    return "No valid area info file was found for " + folder +
           ". If you want this area to load, please create an area info file.";
}

// The explanation text expected when an area's picture line names a file that is not found in its
// folder or cannot be used.
QString MissingPictureAlert(const QString& picture, const QString& folder) {
    return "The picture file '" + picture + "' was not found in the " + folder +
           " folder. Please place the picture in the folder if you want the picture to load correctly.";
}

// Builds the areas of each test in a copy of the bundle whose "Areas" folder starts empty.
class AreaCatalogueTest : public GameTest {
protected:
    // Deleting and remaking "Areas" after UseBundleCopy keeps any areas shipped in the bundle out
    // of the tests, and clearing umbrellas means every assertion sees only what this test's
    // loading produced.
    void SetUp() override {
        GameTest::SetUp();
        UseBundleCopy();
        areas_ = Globals::GetDataFolder() + "/Areas";
        QDir(areas_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(areas_));
        Globals::umbrellas.clear();
    }

    // An 8 by 6 PNG, so tests can check that the loaded picture really came from this file by its
    // size. A failed ASSERT here returns only from this helper.
    static void WritePicture(const QString& path) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(path, "PNG"));
    }

    // Writes raw bytes, which lets tests make files that are not pictures or "Area Info" files
    // with unusual line endings.
    static void WriteBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // An area folder with the given "Area Info" (none when info is null) and a picture "view.png".
    QString AddArea(const QString& name, const char* info) {
        // The folder name becomes the area's name, as the tests below compare it directly with
        // GetName().
        QString folder = areas_ + "/" + name;
        QDir().mkpath(folder);
        if (info) WriteBytes(folder + "/Area Info", info);
        WritePicture(folder + "/view.png");
        return folder;
    }

    // Seven lines: five places, the picture written by AddArea, and a shark name, so nothing falls
    // back to a default.
    QString AddCompleteArea(const QString& name) {
        return AddArea(name, "North\nSouth\nEast\nWest\nCentre\nview.png\nBig Lou\n");
    }

    // Names in list order, which lets tests check both which areas loaded and how they were
    // sorted.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& a : Globals::umbrellas) names.push_back(a->GetName());
        return names;
    }

    QString areas_;
};

// One complete folder gives ID 0, all five places in file order, the named shark, the 8 by 6
// picture, location 0 and no alert.
TEST_F(AreaCatalogueTest, CompleteAreaLoadsEveryLine) {
    AddCompleteArea("Harbor City");
    Globals::init_locations();

    ASSERT_EQ(Globals::umbrellas.size(), 1u);
    const auto& area = *Globals::umbrellas[0];
    EXPECT_EQ(area.GetName(), "Harbor City");
    EXPECT_EQ(area.GetID(), 0);
    const char* places[] = {"North", "South", "East", "West", "Centre"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(area.GetCity(i), places[i]);
    EXPECT_EQ(area.GetShark(), "Big Lou");
    ASSERT_NE(area.GetPicture(), nullptr);
    EXPECT_EQ(area.GetPicture()->size(), QSize(8, 6));
    EXPECT_EQ(area.GetLocation(), 0);
    EXPECT_TRUE(responder_->shown.empty());
}

// B has no "Area Info", so it is left out with exactly one alert, and the IDs stay without a gap:
// C gets 1, not 2.
TEST_F(AreaCatalogueTest, FolderWithoutAreaInfoIsSkippedWithOneAlert) {
    AddCompleteArea("A");
    AddArea("B", nullptr);
    AddCompleteArea("C");
    Globals::init_locations();

    ASSERT_EQ(responder_->shown.size(), 1u);
    EXPECT_EQ(responder_->shown[0].kind, Shown::Alert);
    EXPECT_EQ(responder_->shown[0].title, "Alert");
    EXPECT_EQ(responder_->shown[0].message, "Alert");
    EXPECT_EQ(responder_->shown[0].explanation, MissingInfoAlert("B"));
    ASSERT_EQ(Globals::umbrellas.size(), 2u);
    EXPECT_EQ(Globals::umbrellas[0]->GetName(), "A");
    EXPECT_EQ(Globals::umbrellas[0]->GetID(), 0);
    EXPECT_EQ(Globals::umbrellas[1]->GetName(), "C");
    EXPECT_EQ(Globals::umbrellas[1]->GetID(), 1);
}

// A new area the editor has not finished is out of sight, whole or half made, with or without its
// "Area Info"; a player's folder of a name merely like it is an area as any other.
TEST_F(AreaCatalogueTest, AFolderTheEditorHasNotFinishedIsNoArea) {
    // The hidden folders share one shape: a leading dot, a non-empty name, the mark, then twelve
    // letters or digits; the last one is skipped even without an "Area Info", and no alert is
    // given for any of them.
    const QString mark = ".vantorra-unfinished-";
    const QString letters = "k1LLedk1LLed";
    AddArea(".Newtown" + mark + letters, nullptr);
    AddCompleteArea(".Newtown" + mark + "0123456789ab");
    AddArea(".0123456789abcdef" + mark + letters, nullptr);
    // Each look-alike breaks the shape once: no mark, a six- or thirteen-character tail, no
    // leading dot, nothing before the mark, or a tail of twelve characters that includes a dot.
    // All of them load as areas.
    const QStringList lookAlikes = {".Newtown-backup", ".Newtown-k1LLed", ".Newtown" + mark + "k1LLed",
                                    ".Newtown" + mark + letters + "x", "Newtown" + mark + letters,
                                    mark + letters, ".Newtown" + mark + "k1LLed.k1LLe"};
    for (const QString& name : lookAlikes) AddCompleteArea(name);
    AddCompleteArea("Harbor City");
    Globals::init_locations();

    std::vector<std::string> names;
    for (const QString& name : lookAlikes + QStringList{"Harbor City"}) names.push_back(vt::S(name));
    // std::sort compares the names byte by byte, so the expected list also fixes the order of the
    // loaded areas.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(), names);
    EXPECT_TRUE(responder_->shown.empty());
}

TEST_F(AreaCatalogueTest, AreasLoadSortedByNameWhateverTheCreationOrder) {
    for (const char* name : {"Zeta", "Bravo", "Alpha", "Mike"}) AddCompleteArea(name);
    Globals::init_locations();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Bravo", "Mike", "Zeta"}));
    // IDs follow the sorted position, so Alpha gets 0 even though Zeta was created first.
    for (size_t i = 0; i < Globals::umbrellas.size(); ++i) EXPECT_EQ(Globals::umbrellas[i]->GetID(), int(i));
}

TEST_F(AreaCatalogueTest, LoadingTwiceRebuildsTheSameList) {
    AddCompleteArea("A");
    AddCompleteArea("B");
    Globals::init_locations();
    // A copy of the list of shared pointers keeps the first areas alive after the second load
    // replaces the list.
    auto first = Globals::umbrellas;
    Globals::init_locations();

    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Globals::umbrellas[1]->GetID(), 1);
    // Same names and IDs, but new objects, while the old objects keep their data for whoever still
    // holds them.
    EXPECT_NE(Globals::umbrellas[0], first[0]) << "a rebuild makes new areas; a game keeps its own";
    EXPECT_EQ(first[0]->GetName(), "A");
}

// The readings where the player meets the areas tell only what this run has not told yet; a reading
// of all alerts (start-up, the area editor's own changes) tells every broken folder again.
TEST_F(AreaCatalogueTest, AReadingAnewTellsOnlyWhatThisRunHasNotToldYet) {
    AddCompleteArea("A");
    AddArea("B", nullptr);
    // C's picture line names a file that does not exist, so C loads with an alert, while B,
    // without an "Area Info", never loads.
    AddArea("C", "a\nb\nc\nd\ne\ngone.png\n");
    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<void()> read;
        QStringList told;
    };
    const auto nothing = [] {};
    // The steps run in order and build on each other: each clears the recorded alerts, makes its
    // change, reads the areas again, and expects only the alerts listed. RereadAreas repeats
    // nothing already told during this run, whereas init_locations reports every broken folder
    // again, including lost.png from the step before it.
    const Step steps[] = {
        {"the first reading anew of a run", nothing, Globals::RereadAreas,
         {MissingInfoAlert("B"), MissingPictureAlert("gone.png", "C")}},
        {"the same folders read anew", nothing, Globals::RereadAreas, {}},
        {"a broken folder added", [this] { AddArea("D", nullptr); }, Globals::RereadAreas, {MissingInfoAlert("D")}},
        {"another picture missing", [this] { WriteBytes(areas_ + "/C/Area Info", "a\nb\nc\nd\ne\nlost.png\n"); },
         Globals::RereadAreas, {MissingPictureAlert("lost.png", "C")}},
        {"every alert", nothing, [] { Globals::init_locations(); },
         {MissingInfoAlert("B"), MissingPictureAlert("lost.png", "C"), MissingInfoAlert("D")}},
        {"and anew after it", nothing, Globals::RereadAreas, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        responder_->shown.clear();
        step.read();
        EXPECT_EQ(responder_->AlertTexts(), step.told);
        // D never loads and C always loads despite its missing picture, so the list stays A and C
        // at every step.
        EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
    }
}

TEST_F(AreaCatalogueTest, PlainFileInAreasIsIgnoredSilently) {
    WriteBytes(areas_ + "/notes.txt", "not an area");
    // Only folders are areas: an "Area Info" file lying directly in "Areas" counts for nothing,
    // just like notes.txt.
    WriteBytes(areas_ + "/Area Info", "a\nb\nc\nd\ne\nview.png\n");
    AddCompleteArea("Real");
    Globals::init_locations();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Real"}));
    EXPECT_TRUE(responder_->shown.empty());
}

TEST_F(AreaCatalogueTest, MissingAreasFolderGivesAnEmptyList) {
    AddCompleteArea("Stale");
    Globals::init_locations();
    ASSERT_EQ(Globals::umbrellas.size(), 1u);
    // When "Areas" is gone, the next load empties the stale list instead of keeping it, and gives
    // no alert.
    QDir(areas_).removeRecursively();

    Globals::init_locations();

    EXPECT_TRUE(Globals::umbrellas.empty());
    EXPECT_TRUE(responder_->shown.empty());
}

TEST_F(AreaCatalogueTest, SharkLineAndShortFiles) {
    struct Case {
        const char* folder;
        const char* info;
        const char* shark;
    };
    // The shark line falls back to "Sal the Eel" when it is empty, missing, or when the file ends
    // without a final newline; any lines after the seventh are ignored.
    const Case cases[] = {
        {"Empty shark line", "a\nb\nc\nd\ne\nview.png\n\n", "Sal the Eel"},
        {"Named shark", "a\nb\nc\nd\ne\nview.png\nKnuckles\n", "Knuckles"},
        {"Six lines", "a\nb\nc\nd\ne\nview.png\n", "Sal the Eel"},
        {"Six lines without ending", "a\nb\nc\nd\ne\nview.png", "Sal the Eel"},
        {"Lines past seven", "a\nb\nc\nd\ne\nview.png\nKnuckles\nextra\nmore\n", "Knuckles"},
    };
    for (const auto& c : cases) AddArea(c.folder, c.info);
    Globals::init_locations();

    // The streamed alert texts show in the failure message which folder failed.
    EXPECT_TRUE(responder_->shown.empty()) << responder_->AlertTexts().join("|").toStdString();
    ASSERT_EQ(Globals::umbrellas.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        auto it = std::find_if(Globals::umbrellas.begin(), Globals::umbrellas.end(),
                               [&](const auto& a) { return a->GetName() == c.folder; });
        ASSERT_NE(it, Globals::umbrellas.end());
        EXPECT_EQ((*it)->GetShark(), c.shark);
        EXPECT_EQ((*it)->GetCity(0), "a");
        EXPECT_EQ((*it)->GetCity(4), "e");
        EXPECT_NE((*it)->GetPicture(), nullptr);
    }
}

TEST_F(AreaCatalogueTest, EveryLineEndingReadsTheSame) {
    // Each folder uses a different line ending; the empty third line must be read as an empty
    // place name, so "\r\n" must not count as two line breaks.
    const std::pair<const char*, const char*> cases[] = {
        {"LF", "One\nTwo\n\nFour\nFive\nview.png\nShark\n"},
        {"CRLF", "One\r\nTwo\r\n\r\nFour\r\nFive\r\nview.png\r\nShark\r\n"},
        {"CR", "One\rTwo\r\rFour\rFive\rview.png\rShark\r"},
    };
    for (const auto& [folder, info] : cases) AddArea(folder, info);
    Globals::init_locations();

    EXPECT_TRUE(responder_->shown.empty()) << responder_->AlertTexts().join("|").toStdString();
    ASSERT_EQ(Globals::umbrellas.size(), 3u);
    for (const auto& area : Globals::umbrellas) {
        SCOPED_TRACE(area->GetName());
        const char* places[] = {"One", "Two", "", "Four", "Five"};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(area->GetCity(i), places[i]);
        EXPECT_NE(area->GetPicture(), nullptr);
        EXPECT_EQ(area->GetShark(), "Shark");
    }
}

TEST_F(AreaCatalogueTest, FoldersNamedInAnotherEncodingAreLoadedOrReported) {
    // Latin-1 names, as an older system or a copied archive leaves them.
    const QByteArray areas = QFile::encodeName(areas_);
    // fopen and mkdir take the byte names exactly as given, so the folder and file names reach the
    // disk without being converted from QString.
    auto writeRaw = [](const QByteArray& path, const QByteArray& bytes) {
        FILE* f = std::fopen(path.constData(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
        std::fclose(f);
    };
    // The area name, its picture line and the picture's file name all use the same non-UTF-8
    // bytes, so the picture can only load if the name read from "Area Info" is matched with the
    // file's name in the same way.
    const QByteArray cafe = areas + "/Caf\351";
    ASSERT_EQ(::mkdir(cafe.constData(), 0700), 0);
    writeRaw(cafe + "/Area Info", "a\nb\nc\nd\ne\nvue\351.png\nVic\n");
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    writeRaw(cafe + "/vue\351.png", png);
    // This second folder has no "Area Info", so it has to be reported instead of loaded; the
    // expected alert carries the name as the UTF-8 literal spells it.
    ASSERT_EQ(::mkdir((areas + "/Gr\374n").constData(), 0700), 0);

    Globals::init_locations();

    ASSERT_EQ(Globals::umbrellas.size(), 1u);
    EXPECT_EQ(Globals::umbrellas[0]->GetName(), "Caf\351");
    EXPECT_NE(Globals::umbrellas[0]->GetPicture(), nullptr);
    EXPECT_EQ(responder_->AlertTexts(), QStringList{MissingInfoAlert(QString::fromUtf8("Gr\xef\xbf\xbdn"))});
}

TEST_F(AreaCatalogueTest, MissingOrUnusablePictureLoadsTheAreaWithAnAlert) {
    // A missing picture does not drop the area: the shark line after it is still read.
    QString folder = AddArea("Broken", "a\nb\nc\nd\ne\nmissing.jpg\nVic\n");
    Globals::init_locations();

    ASSERT_EQ(Globals::umbrellas.size(), 1u);
    EXPECT_EQ(Globals::umbrellas[0]->GetPicture(), nullptr);
    EXPECT_EQ(Globals::umbrellas[0]->GetShark(), "Vic");
    EXPECT_EQ(responder_->AlertTexts(), QStringList{MissingPictureAlert("missing.jpg", "Broken")});

    // A file that exists but is not an image gives the same alert as no file at all, unlike
    // LoadInPicture below, which stays silent for unreadable files.
    WriteBytes(folder + "/missing.jpg", "this is no picture");
    responder_->shown.clear();
    Globals::init_locations();
    EXPECT_EQ(Globals::umbrellas[0]->GetPicture(), nullptr);
    EXPECT_EQ(responder_->AlertTexts(), QStringList{MissingPictureAlert("missing.jpg", "Broken")});
}

TEST_F(AreaCatalogueTest, EmptyPictureLineMeansNoPicture) {
    // An empty picture line is not treated as "no picture wanted": it is reported like any other
    // missing picture, with an empty name in the alert.
    AddArea("New Area", "a\nb\nc\nd\ne\n\n\n");
    Globals::init_locations();

    ASSERT_EQ(Globals::umbrellas.size(), 1u);
    EXPECT_EQ(Globals::umbrellas[0]->GetPicture(), nullptr);
    EXPECT_EQ(responder_->AlertTexts(), QStringList{MissingPictureAlert("", "New Area")});
}

TEST_F(AreaCatalogueTest, PictureNameMustStayInsideItsAreaFolder) {
    WritePicture(areas_ + "/outside.png");
    const QString absolute = areas_ + "/outside.png";
    // Each name points outside the area's own folder or into a subfolder; for Area 2 the file
    // sub/inner.png exists, so it is turned away by its name, not because the file is missing.
    const QString names[] = {"../outside.png", "..", "sub/inner.png", absolute};
    int n = 0;
    for (const QString& name : names) {
        AddArea(QString("Area %1").arg(n++), ("a\nb\nc\nd\ne\n" + name + "\n").toUtf8().constData());
    }
    QDir().mkpath(areas_ + "/Area 2/sub");
    WritePicture(areas_ + "/Area 2/sub/inner.png");
    Globals::init_locations();

    n = 0;
    QStringList expected;
    // Folders are Area 0 to Area 3, so both the loading order and the alerts follow the order of
    // names.
    for (const QString& name : names) expected << MissingPictureAlert(name, QString("Area %1").arg(n++));
    ASSERT_EQ(Globals::umbrellas.size(), std::size(names));
    for (const auto& area : Globals::umbrellas) EXPECT_EQ(area->GetPicture(), nullptr) << area->GetName();
    EXPECT_EQ(responder_->AlertTexts(), expected);
}

TEST_F(AreaCatalogueTest, ProcessAreaFolderAppendsWithTheNextId) {
    AddCompleteArea("First");
    QString second = AddCompleteArea("Second");
    Globals::init_locations();
    // ProcessAreaFolder appends without checking for duplicates, and the new ID is the list's size
    // before appending: 2 here.
    Globals::ProcessAreaFolder(second);

    EXPECT_EQ(Names(), (std::vector<std::string>{"First", "Second", "Second"}));
    EXPECT_EQ(Globals::umbrellas[2]->GetID(), 2);
}

// Adds an emptied "Images" folder, which is where LoadInPicture looks for the names it is given.
class LoadInPictureTest : public AreaCatalogueTest {
protected:
    void SetUp() override {
        AreaCatalogueTest::SetUp();
        images_ = Globals::GetDataFolder() + "/Images";
        QDir(images_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(images_));
    }
    QString images_;
};

TEST_F(LoadInPictureTest, LoadsAPictureOfImages) {
    WritePicture(images_ + "/up.png");
    vt::Picture picture = Globals::LoadInPicture("up.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(8, 6));
    EXPECT_TRUE(responder_->shown.empty());
}

// A missing file returns null and shows one alert naming the file.
TEST_F(LoadInPictureTest, MissingFileIsReported) {
    EXPECT_EQ(Globals::LoadInPicture("pistolicon2.jpg"), nullptr);
    ASSERT_EQ(responder_->shown.size(), 1u);
    EXPECT_EQ(responder_->shown[0].kind, Shown::Alert);
    EXPECT_EQ(responder_->shown[0].explanation, "Missing file: pistolicon2.jpg");
}

// Bytes that do not decode give null with no alert, unlike a missing file.
TEST_F(LoadInPictureTest, UnreadablePictureIsNullWithoutAlert) {
    WriteBytes(images_ + "/down.gif", "GIF? not really");
    EXPECT_EQ(Globals::LoadInPicture("down.gif"), nullptr);
    EXPECT_TRUE(responder_->shown.empty());
}

// Once a picture has loaded, its name returns the same shared object, without reading the file
// again; here the file has even been deleted.
TEST_F(LoadInPictureTest, ALoadedPictureIsHandedOutAgainWithoutItsFile) {
    WritePicture(images_ + "/up.png");
    const vt::Picture first = Globals::LoadInPicture("up.png");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(QFile::remove(images_ + "/up.png"));

    EXPECT_EQ(Globals::LoadInPicture("up.png"), first);
    EXPECT_TRUE(responder_->shown.empty());
}

// A new run (each test starts as one) reads every picture from its file again.
TEST_F(LoadInPictureTest, ANewRunReadsEveryPictureFromItsFileAgain) {
    WritePicture(images_ + "/up.png");
    ASSERT_NE(Globals::LoadInPicture("up.png"), nullptr);
    ASSERT_TRUE(QFile::remove(images_ + "/up.png"));

    // Clearing what was loaded makes the next call read from disk again, so the deleted file is
    // now reported missing.
    Globals::ForgetLoadedPictures();
    EXPECT_EQ(Globals::LoadInPicture("up.png"), nullptr);
    EXPECT_EQ(responder_->AlertTexts(), QStringList({"Missing file: up.png"}));
}

// A file that failed is looked for again: once it is there and readable, the next call loads it.
TEST_F(LoadInPictureTest, APictureThatFailedIsTriedAgain) {
    // Failures are not remembered: for a missing file each call alerts again, so two calls give
    // two alerts, while unreadable bytes give none; once a good picture is written, the next call
    // loads it.
    struct Case {
        const char* what;
        const char* brokenBytes;  // nullptr: no file at all
        size_t alerts;
    };
    const Case cases[] = {{"missing", nullptr, 1u}, {"unreadable", "GIF? not really", 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString("late-%1.png").arg(c.what);
        responder_->shown.clear();
        if (c.brokenBytes) WriteBytes(images_ + "/" + name, c.brokenBytes);
        EXPECT_EQ(Globals::LoadInPicture(name.toStdString()), nullptr);
        EXPECT_EQ(Globals::LoadInPicture(name.toStdString()), nullptr);
        EXPECT_EQ(responder_->shown.size(), 2 * c.alerts) << "each failed call looks again";

        WritePicture(images_ + "/" + name);
        const vt::Picture picture = Globals::LoadInPicture(name.toStdString());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->size(), QSize(8, 6));
    }
}

}  // namespace
