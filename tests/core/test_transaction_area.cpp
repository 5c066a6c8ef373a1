/*
 * Tests that a Transaction turns its four fields into semicolon-separated text and reads them
 * back, and that an Area keeps its five places, current location, picture and shark. Each
 * Transaction case builds from fields, checks the text, then parses that text into a new
 * Transaction and compares every field through ExpectFields. The Area tests check a new area's
 * defaults, that index -1 reads the place chosen by MoveTo, that indexes outside 0 to 4 are
 * ignored on writing and read as empty, and that the picture pointer comes back as the same
 * object.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <limits>

#include "core/Area.h"
#include "core/Transaction.h"

namespace {

// The values a Transaction is built from and is expected to give back through its getters.
struct Fields {
    std::string action, item;
    int64_t amount, price;
};

// Uses EXPECT rather than ASSERT, so a mismatch in one field still lets the other three be checked
// and reported.
void ExpectFields(const Transaction& t, const Fields& f) {
    EXPECT_EQ(t.GetAction(), f.action);
    EXPECT_EQ(t.GetItem(), f.item);
    EXPECT_EQ(t.GetAmount(), f.amount);
    EXPECT_EQ(t.GetPrice(), f.price);
}

TEST(TransactionTest, TextFormOfThePlainCases) {
    struct Case {
        Fields fields;
        const char* text;
    };
    // The cases cover a price past 32 bits, a negative price, a comma inside the item, and empty
    // action and item, which give ";;0;0".
    const Case cases[] = {
        {{"Buy", "Weed", 12, 450}, "Buy;Weed;12;450"},
        {{"Pay", "Hospital stay", 3, 4500}, "Pay;Hospital stay;3;4500"},
        {{"Pay", "Flight to New Harbor", 1, 12000}, "Pay;Flight to New Harbor;1;12000"},
        {{"Sell", "Crystal Meth", 0, -25}, "Sell;Crystal Meth;0;-25"},
        {{"Pay", "Big, Bad Tony", 1, 5000000000}, "Pay;Big, Bad Tony;1;5000000000"},
        {{"", "", 0, 0}, ";;0;0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Transaction t(c.fields.action, c.fields.item, c.fields.amount, c.fields.price);
        EXPECT_EQ(t.ToString(), c.text);
        // Parses the produced text again, so each case checks both directions of the same format.
        ExpectFields(Transaction(t.ToString()), c.fields);
    }
}

TEST(TransactionTest, SeparatorAndEscapeInsideFieldsReadBackUnchanged) {
    // These fields hold the separator, doubled separators, a trailing backslash and backslash
    // pairs. The last case also takes both int64 extremes through the text.
    const Fields cases[] = {
        {"Pay", "Flight to Foo;Bar", 1, 2500},
        {"Pay", ";", 1, 1},
        {"Pay", "Flight to ;;Twin;;", 2, 3},
        {"Pa;y", "x", 4, 5},
        {"Pay", "C:\\Bay", 1, 10},
        {"Pay", "trailing\\", 1, 10},
        {"Pay", "\\:", 1, 10},
        {"Pay", "\\;", 1, 10},
        {std::string("Pay"), std::string("a\\\\;b"), std::numeric_limits<int64_t>::max(),
         std::numeric_limits<int64_t>::min()},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(f.action + " / " + f.item);
        std::string text = Transaction(f.action, f.item, f.amount, f.price).ToString();
        int separators = 0;
        // Every ';' character is counted, even one after a backslash. Only the three field
        // boundaries may use it, so the encoding must write a ';' inside a field without that
        // character.
        for (char c : text) separators += c == ';';
        EXPECT_EQ(separators, 3) << text;
        ExpectFields(Transaction(text), f);
    }
}

TEST(TransactionTest, ReadingShortOrOddTexts) {
    struct Case {
        const char* text;
        Fields fields;
    };
    // Missing fields read as empty or 0, and fields past the fourth are dropped. Numbers are read
    // from their leading numeric part: "12 units" gives 12, "4.5e2" gives 450, "many" gives 0 and
    // "-7.9" is cut to -7.
    const Case cases[] = {
        {"Pay;Lawyer", {"Pay", "Lawyer", 0, 0}},
        {"", {"", "", 0, 0}},
        {"Buy", {"Buy", "", 0, 0}},
        {"Buy;Weed;12;450;more;fields", {"Buy", "Weed", 12, 450}},
        {"Buy;Weed;12 units;4.5e2", {"Buy", "Weed", 12, 450}},
        {"Sell;Acid;many;-7.9", {"Sell", "Acid", 0, -7}},
        // A lone backslash of an older log reads as it was written.
        {"Pay;C:\\Temp\\x;1;1", {"Pay", "C:\\Temp\\x", 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectFields(Transaction(std::string(c.text)), c.fields);
    }
}

// A new area starts at location 0, with every place empty and no picture.
TEST(AreaTest, NewAreaHasFiveEmptyPlacesAndNoPicture) {
    Area a("Harbor City", 4);
    EXPECT_EQ(a.GetName(), "Harbor City");
    EXPECT_EQ(a.GetID(), 4);
    EXPECT_EQ(a.GetLocation(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.GetCity(i), "");
    // Index -1 reads the place at the current location.
    EXPECT_EQ(a.GetCity(-1), "");
    EXPECT_EQ(a.GetPicture(), nullptr);
    EXPECT_EQ(a.GetShark(), "");
}

TEST(AreaTest, CurrentPlaceFollowsMoveTo) {
    Area a("Harbor City", 0);
    const char* places[] = {"Docks", "Old Town", "Mill Row", "Heights", "Airfield"};
    for (int i = 0; i < 5; ++i) a.SetCity(i, places[i]);
    // Before any MoveTo the location is 0, so the current place is the first one set.
    EXPECT_EQ(a.GetCity(-1), "Docks");
    a.MoveTo(3);
    EXPECT_EQ(a.GetLocation(), 3);
    EXPECT_EQ(a.GetCity(-1), a.GetCity(3));
    EXPECT_EQ(a.GetCity(-1), "Heights");
    a.MoveTo(4);
    EXPECT_EQ(a.GetCity(-1), "Airfield");
}

// SetCity with index 5 or -2 must leave all five places untouched, and reads at those indexes give
// "".
TEST(AreaTest, IndexesOutsideThePlacesAreHarmless) {
    Area a("Harbor City", 0);
    a.SetCity(5, "Nowhere");
    a.SetCity(-2, "Nowhere");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.GetCity(i), "");
    EXPECT_EQ(a.GetCity(7), "");
    EXPECT_EQ(a.GetCity(-2), "");
    // A location past the last place is taken, and reading the current place afterwards gives ""
    // rather than failing.
    a.MoveTo(9);
    EXPECT_EQ(a.GetCity(-1), "");
}

TEST(AreaTest, PictureAndSharkAreKept) {
    Area a("Harbor City", 0);
    auto picture = std::make_shared<const QImage>(4, 3, QImage::Format_RGB32);
    a.SetPicture(picture);
    a.SetShark("Mo the Hook");
    // Compares the shared pointers, so the area must hand back the very image it was given.
    EXPECT_EQ(a.GetPicture(), picture);
    EXPECT_EQ(a.GetShark(), "Mo the Hook");
    // Setting nullptr clears the picture.
    a.SetPicture(nullptr);
    EXPECT_EQ(a.GetPicture(), nullptr);
}

}  // namespace
