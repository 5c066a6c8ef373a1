// The ten top-ten tables kept enciphered in the settings table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/Engine.h"
#include "core/HighSave.h"
#include "core/Preferences.h"
#include "platform/Text.h"
#include "support/TestEnv.h"

namespace {

const char* const kNames =
    "Wendell,Admiral Crane,Old Pemberton,Lady Ash,Miss Velour,Doc Hartwell,Rosalind,Dorothea,Edie,Tamsin";
const char* const kNormalScores = "10000,9000,8000,7000,6000,5000,4000,3000,2000,1000";
const char* const kSpeedScores = "10,9,8,7,6,5,4,3,2,1";

class HighSaveTest : public GameTest {
protected:
    // Preferences and all three HighSave globals are cleared before each case, so no table or list
    // left by an earlier case can leak into the expectations; highsthatigot starts at 0.
    void SetUp() override {
        GameTest::SetUp();
        Preferences::Reset();
        HighSave::HighNames.clear();
        HighSave::TheHighScores.clear();
        HighSave::highsthatigot = 0;
    }
};

// An empty string also counts as all digits, because find_first_not_of returns npos when there is
// nothing to search.
bool AllDigits(const std::string& text) { return text.find_first_not_of("0123456789") == std::string::npos; }

}  // namespace

TEST_F(HighSaveTest, KeysNameModeDaysAndPart) {
    // The key is the mode word, then the day count, then the part, joined with no separator.
    EXPECT_EQ(HighSave::Key(15, false, "names"), "normal15names");
    EXPECT_EQ(HighSave::Key(120, false, "scores"), "normal120scores");
    EXPECT_EQ(HighSave::Key(60, true, "names"), "speed60names");
    EXPECT_EQ(HighSave::Key(90, true, "scores"), "speed90scores");
}

TEST_F(HighSaveTest, NewTablesHoldTheDefaultsUnderTwentyKeys) {
    // CreateNewHighs must leave highsthatigot as it was, so 42 is set first; no loop below would
    // produce that value.
    HighSave::highsthatigot = 42;
    HighSave::CreateNewHighs();

    std::set<std::string> keys;
    for (const auto& entry : Preferences::Table()) keys.insert(entry.first);
    // Five day counts times two modes times two parts gives these twenty keys, and no others are
    // written.
    const std::set<std::string> expected = {
        "normal15names", "normal15scores", "normal30names", "normal30scores", "normal60names",
        "normal60scores", "normal90names", "normal90scores", "normal120names", "normal120scores",
        "speed15names",  "speed15scores",  "speed30names",  "speed30scores",  "speed60names",
        "speed60scores",  "speed90names",  "speed90scores",  "speed120names",  "speed120scores",
    };
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(HighSave::HighNames, kNames);
    EXPECT_EQ(HighSave::TheHighScores, kSpeedScores) << "the speed lists were written last";
    EXPECT_EQ(HighSave::highsthatigot, 42);

    for (int days : {15, 30, 60, 90, 120}) {
        SCOPED_TRACE(days);
        HighSave::GetHighs(days, false);
        EXPECT_EQ(HighSave::HighNames, kNames);
        EXPECT_EQ(HighSave::TheHighScores, kNormalScores);
        // GetHighs records the day count it loaded in highsthatigot.
        EXPECT_EQ(HighSave::highsthatigot, days);
        HighSave::GetHighs(days, true);
        EXPECT_EQ(HighSave::HighNames, kNames);
        EXPECT_EQ(HighSave::TheHighScores, kSpeedScores);
    }
}

TEST_F(HighSaveTest, StoredListsAreDigitsUnderTheHighScoreKey) {
    HighSave::CreateNewHighs();
    for (const auto& [key, value] : Preferences::Table()) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(AllDigits(value));
    }
    // With no key saved under Config::kHighScoreKey, which Reset clears, the lists are enciphered
    // with the default key "%Qm7z".
    EXPECT_EQ(Preferences::LoadPref("normal60names"), Engine::encrypter(kNames, "%Qm7z"));
    EXPECT_EQ(Preferences::LoadPref("speed15scores"), Engine::encrypter(kSpeedScores, "%Qm7z"));
    // Each plain byte becomes three digits, so a list of N bytes is stored as 3N characters.
    EXPECT_EQ(Preferences::LoadPref("normal60names").size(), 3 * std::string(kNames).size());
}

TEST_F(HighSaveTest, AConfiguredKeyIsUsedForWritingAndReading) {
    // A key saved in the settings replaces the default for both WriteHighs and GetHighs.
    Preferences::SavePref(Config::kHighScoreKey, "Zy8!q");
    HighSave::HighNames = "Rollo Quint";
    HighSave::TheHighScores = "123";
    HighSave::WriteHighs(30, false);
    EXPECT_EQ(Preferences::LoadPref("normal30names"), Engine::encrypter("Rollo Quint", "Zy8!q"));
    HighSave::GetHighs(30, false);
    EXPECT_EQ(HighSave::HighNames, "Rollo Quint");
}

TEST_F(HighSaveTest, MissingTablesLoadAsEmptyLists) {
    // Neither table exists: 0 is not one of the five day counts, and 30 has not been written since
    // Reset. Both load as empty lists, yet highsthatigot still takes the day count.
    for (int days : {0, 30}) {
        SCOPED_TRACE(days);
        HighSave::HighNames = "left over";
        HighSave::TheHighScores = "1";
        HighSave::GetHighs(days, true);
        EXPECT_EQ(HighSave::HighNames, "");
        EXPECT_EQ(HighSave::TheHighScores, "");
        EXPECT_EQ(HighSave::highsthatigot, days);
    }
}

TEST_F(HighSaveTest, WriteHighsStoresUnderTheModeItIsGiven) {
    HighSave::CreateNewHighs();
    std::string speedNamesBefore = Preferences::LoadPref("speed60names");
    HighSave::GetHighs(30, false);
    // The mode argument alone chooses the keys, so the normal 30-day lists just loaded are stored
    // again under speed30.
    HighSave::WriteHighs(30, true);
    EXPECT_EQ(Preferences::LoadPref("speed30names"), Preferences::LoadPref("normal30names"));
    EXPECT_EQ(Preferences::LoadPref("speed30scores"), Preferences::LoadPref("normal30scores"));
    EXPECT_EQ(Preferences::LoadPref("speed60names"), speedNamesBefore) << "other tables stay as they are";
    HighSave::GetHighs(30, true);
    EXPECT_EQ(HighSave::TheHighScores, kNormalScores);
}

TEST_F(HighSaveTest, ListsComeBackByteForByte) {
    // A comma inside a name, the UTF-8 bytes of é, an empty field, a score past 32 bits and a
    // negative score are all stored as text, never parsed.
    HighSave::HighNames = "Smith, Jr,Jos\xC3\xA9,,Edie";
    HighSave::TheHighScores = "99999999999,0,-5";
    HighSave::WriteHighs(90, true);
    std::string stored = Preferences::LoadPref("speed90names");
    // Enciphering has no per-write randomness, so writing the same list again gives the same
    // digits.
    HighSave::WriteHighs(90, true);
    EXPECT_EQ(Preferences::LoadPref("speed90names"), stored) << "same list, same digits";

    HighSave::HighNames.clear();
    HighSave::GetHighs(90, true);
    EXPECT_EQ(HighSave::HighNames, "Smith, Jr,Jos\xC3\xA9,,Edie");
    // "Smith, Jr" counts as two fields, giving five in all: Smith, " Jr", José, an empty field and
    // Edie.
    EXPECT_EQ(vt::CountFields(HighSave::HighNames, ","), 5) << "a comma in a name splits it";
    EXPECT_EQ(HighSave::TheHighScores, "99999999999,0,-5");
}

TEST_F(HighSaveTest, TablesSurviveTheSettingsFile) {
    HighSave::CreateNewHighs();
    HighSave::HighNames = "Rollo Quint";
    HighSave::TheHighScores = "5";
    HighSave::WriteHighs(120, false);
    // SaveTable writes the table to the settings file, Reset empties it in memory, and MakeTable
    // reads it back from the file.
    Preferences::SaveTable();
    Preferences::Reset();
    Preferences::MakeTable();

    HighSave::GetHighs(120, false);
    EXPECT_EQ(HighSave::HighNames, "Rollo Quint");
    EXPECT_EQ(HighSave::TheHighScores, "5");
    // The speed 120-day table was never overwritten, so it still holds the defaults from
    // CreateNewHighs.
    HighSave::GetHighs(120, true);
    EXPECT_EQ(HighSave::HighNames, kNames);
}
