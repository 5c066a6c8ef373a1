/*
 * Tests Drug's price guard, its daily price draw, buying and selling, and its eight-field comma
 * text form. GameTest supplies the Globals::rng() that one test records and feeds. ExampleDrug
 * builds the record that kExample spells out, so the text-form tests compare against that one
 * string. DrugTestAccess writes fields past the setters to show that the guard notices such
 * changes and that a later setter call makes it hold again.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/Drug.h"
#include "core/Globals.h"
#include "support/TestEnv.h"

// Reaches behind the setters, as a memory editor would.
struct DrugTestAccess {
    // Assigns the field directly, so the check value that the setters keep is not renewed and
    // IsPriceValid must turn false.
    static void SetPriceBehindGuard(Drug& d, int v) { d.price_ = v; }
    static void SetMinBehindGuard(Drug& d, int v) { d.minPrice_ = v; }
    static void SetMaxBehindGuard(Drug& d, int v) { d.maxPrice_ = v; }
};

namespace {

// Traced against ExampleDrug, the fields run: on sale, bought price, maximum, minimum, yesterday's
// price, price, quantity, valid.
const char* kExample = "1,1200,4400,1000,1800,1500,10,1";

// The drug of the text form's example: on sale at 1500 within 1000 to 4400, last bought at 1200,
// at 1800 yesterday, 10 held, in the market.
Drug ExampleDrug() {
    Drug d("Cocaine");
    d.SetMinPrice(1000);
    d.SetMaxPrice(4400);
    d.SetPrice(1800);
    d.SetBoughtPrice(1200);
    d.SetOldPrice(1800);
    d.SetPrice(1500);
    d.SetQuantity(10);
    d.SetAvailable(true);
    return d;
}

// Compares everything that ToString writes, but not the name, which FromString never takes from
// the text.
void ExpectSameFields(const Drug& a, const Drug& b) {
    EXPECT_EQ(a.IsAvailable(), b.IsAvailable());
    EXPECT_EQ(a.GetBoughtPrice(), b.GetBoughtPrice());
    EXPECT_EQ(a.GetMaxPrice(), b.GetMaxPrice());
    EXPECT_EQ(a.GetMinPrice(), b.GetMinPrice());
    EXPECT_EQ(a.GetOldPrice(), b.GetOldPrice());
    EXPECT_EQ(a.GetPrice(), b.GetPrice());
    EXPECT_EQ(a.GetQuantity(), b.GetQuantity());
    EXPECT_EQ(a.IsValid(), b.IsValid());
}

class DrugTest : public GameTest {};

TEST_F(DrugTest, NewDrugIsInTheMarketButNotOnSaleAndNotPriceValid) {
    Drug d("Acid");
    EXPECT_EQ(d.GetName(), "Acid");
    EXPECT_TRUE(d.IsValid());
    EXPECT_FALSE(d.IsAvailable());
    EXPECT_EQ(d.GetPrice(), 0);
    EXPECT_EQ(d.GetQuantity(), 0);
    EXPECT_FALSE(d.IsPriceValid());
}

TEST_F(DrugTest, GuardHoldsOnlyOnceAllThreeSettersHaveRun) {
    Drug d("Acid");
    // All three values are zero here, yet the guard fails until SetMaxPrice has also run: each
    // setter feeds the check.
    d.SetPrice(0);
    d.SetMinPrice(0);
    EXPECT_FALSE(d.IsPriceValid()) << "the maximum has no check value yet";
    d.SetMaxPrice(0);
    EXPECT_TRUE(d.IsPriceValid());
}

TEST_F(DrugTest, GuardCatchesEachFieldChangedBehindItsSetter) {
    struct Case {
        const char* field;
        std::function<void(Drug&)> tamper;
        std::function<void(Drug&)> renew;
    };
    const Case cases[] = {
        {"price", [](Drug& d) { DrugTestAccess::SetPriceBehindGuard(d, 9999); }, [](Drug& d) { d.SetPrice(9999); }},
        {"minimum", [](Drug& d) { DrugTestAccess::SetMinBehindGuard(d, 1); }, [](Drug& d) { d.SetMinPrice(1); }},
        {"maximum", [](Drug& d) { DrugTestAccess::SetMaxBehindGuard(d, 99999); }, [](Drug& d) { d.SetMaxPrice(99999); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // A fresh example drug for each case, so that one field's tampering cannot carry into the
        // next case.
        Drug d = ExampleDrug();
        ASSERT_TRUE(d.IsPriceValid());
        c.tamper(d);
        EXPECT_FALSE(d.IsPriceValid());
        c.renew(d);
        EXPECT_TRUE(d.IsPriceValid()) << "the setter renews the check value";
    }
}

TEST_F(DrugTest, UnguardedFieldsDoNotTouchTheGuard) {
    Drug d = ExampleDrug();
    // Yesterday's price, the bought price and the quantity lie outside the guard, so even a
    // negative yesterday's price leaves it holding.
    d.SetOldPrice(-5);
    d.SetBoughtPrice(123456);
    d.SetQuantity(77);
    EXPECT_TRUE(d.IsPriceValid());
}

TEST_F(DrugTest, GeneratePriceDrawsFromTheRangeAndKeepsYesterdaysPrice) {
    Drug d("Heroin");
    d.SetMinPrice(1000);
    d.SetMaxPrice(4400);
    d.SetPrice(2000);
    // Recording logs each draw with its range, and the queued 3333 becomes the next result, so the
    // new price is known in advance.
    Globals::rng().StartRecording();
    Globals::rng().Queue({3333});

    d.GeneratePrice();

    ASSERT_EQ(Globals::rng().Draws().size(), 1u);
    const auto& draw = Globals::rng().Draws()[0];
    EXPECT_EQ(draw.kind, vt::Random::Draw::InRange);
    EXPECT_EQ(draw.low, 1000);
    EXPECT_EQ(draw.high, 4400);
    EXPECT_EQ(d.GetPrice(), 3333);
    // Yesterday's price is the price from before the draw, 2000, not the 3333 that was drawn.
    EXPECT_EQ(d.GetOldPrice(), 2000);
    EXPECT_TRUE(d.IsAvailable());
    EXPECT_TRUE(d.IsPriceValid());
}

TEST_F(DrugTest, GeneratePriceStaysWithinTheRangeAndRenewsAfterTampering) {
    Drug d("Speed");
    d.SetMinPrice(1000);
    d.SetMaxPrice(4400);
    for (int day = 0; day < 200; ++day) {
        // Tampering each day checks that GeneratePrice stores its result through the guarded path,
        // so the check holds again after it.
        DrugTestAccess::SetPriceBehindGuard(d, -1);
        d.GeneratePrice();
        ASSERT_GE(d.GetPrice(), 1000);
        ASSERT_LE(d.GetPrice(), 4400);
        ASSERT_TRUE(d.IsPriceValid());
    }
}

TEST_F(DrugTest, GeneratePriceWithEqualEndsGivesThatPrice) {
    Drug d("PCP");
    d.SetMinPrice(750);
    d.SetMaxPrice(750);
    // A range whose ends are equal, 750 to 750, must yield that one value.
    d.GeneratePrice();
    EXPECT_EQ(d.GetPrice(), 750);
}

TEST_F(DrugTest, OffSaleDayLeavesZeroAsYesterdaysPrice) {
    Drug d("Weed");
    d.SetMinPrice(300);
    d.SetMaxPrice(900);
    d.SetPrice(0);
    d.SetAvailable(false);
    // An off-sale day's price of 0 becomes yesterday's price, and the draw puts the drug back on
    // sale.
    d.GeneratePrice();
    EXPECT_EQ(d.GetOldPrice(), 0);
    EXPECT_TRUE(d.IsAvailable());
}

TEST_F(DrugTest, BuyAddsAndRemembersTheLatestPrice) {
    Drug d("Ludes");
    d.SetPrice(300);
    // Buying 5 at 300 and then 2 at 280 gives 7 held and a bought price of 280: the latest price,
    // not an average.
    d.Buy(5);
    d.SetPrice(280);
    d.Buy(2);
    EXPECT_EQ(d.GetQuantity(), 7);
    EXPECT_EQ(d.GetBoughtPrice(), 280);
    d.Sell(7);
    EXPECT_EQ(d.GetQuantity(), 0);
}

TEST_F(DrugTest, ToStringWritesTheEightFieldsInOrder) {
    EXPECT_EQ(ExampleDrug().ToString(), kExample);

    Drug off("Hash");
    // A new drug's prices and quantity are all zero, so only the -40 shows, and "not valid" writes
    // the last field as 0.
    off.SetValid(false);
    off.SetOldPrice(-40);
    EXPECT_EQ(off.ToString(), "0,0,0,0,-40,0,0,0");
}

TEST_F(DrugTest, FromStringRestoresEveryFieldAndRecomputesTheGuard) {
    Drug original = ExampleDrug();
    Drug copy("Cocaine");
    std::string why;
    // The reason is only printed when the drug unexpectedly refuses the text.
    ASSERT_TRUE(copy.FromString(original.ToString(), &why)) << why;
    ExpectSameFields(original, copy);
    EXPECT_EQ(copy.GetName(), "Cocaine");
    EXPECT_TRUE(copy.IsPriceValid());
    EXPECT_EQ(copy.ToString(), kExample);
}

TEST_F(DrugTest, FromStringRoundTripsANewDrug) {
    Drug fresh("Opium");
    Drug copy("Opium");
    ASSERT_TRUE(copy.FromString(fresh.ToString()));
    ExpectSameFields(fresh, copy);
    EXPECT_TRUE(copy.IsPriceValid());
}

TEST_F(DrugTest, FromStringReadsFieldsAsThePlainFormSays) {
    struct Case {
        const char* text;
        const char* readsAs;
    };
    const Case cases[] = {
        {"yes,1200,4400,1000,1800,1500,10,1", "0,1200,4400,1000,1800,1500,10,1"},
        {"1,1200,4400,1000,1800,1500,10,1,extra", kExample},
        {"1,1200,4400,1000,1800,1500,10,", "1,1200,4400,1000,1800,1500,10,0"},
        {"1,12abc,4400,1000,x,1500.9,-3,1", "1,12,4400,1000,0,1500,-3,1"},
        {"1,1,500,500,1,500,99999999999,true", "1,1,500,500,1,500,99999999999,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Drug d("Crack");
        ASSERT_TRUE(d.FromString(c.text));
        EXPECT_EQ(d.ToString(), c.readsAs);
        EXPECT_TRUE(d.IsPriceValid());
    }
}

TEST_F(DrugTest, FromStringRefusesBrokenRecordsAndLeavesTheDrugAsItWas) {
    struct Case {
        const char* text;
        const char* whyMentions;
    };
    const Case cases[] = {
        {"", "0 fields"},
        {"1,2,3", "3 fields"},
        {"1,1200,4400,1000,1800,1500,10", "7 fields"},
        {"1,1200,1000,4400,1800,1500,10,1", "minimum price 4400 above its maximum price 1000"},
        {"1,0,abc,500,0,0,0,1", "minimum price 500 above its maximum price 0"},
        {";;;;;;;", "1 fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Drug d = ExampleDrug();
        std::string why;
        EXPECT_FALSE(d.FromString(c.text, &why));
        EXPECT_NE(why.find(c.whyMentions), std::string::npos) << why;
        // After a refusal, the drug's text and guard are exactly the example's.
        EXPECT_EQ(d.ToString(), kExample);
        EXPECT_TRUE(d.IsPriceValid());
        EXPECT_FALSE(d.FromString(c.text)) << "refused also when no reason is asked for";
    }
}

TEST_F(DrugTest, FromStringAcceptsNonNumbersAsZero) {
    Drug d = ExampleDrug();
    // Each non-number gives 0, and a minimum of 0 is not above a maximum of 0, so the range rule
    // lets the record through.
    ASSERT_TRUE(d.FromString("a,b,c,d,e,f,g,h"));
    EXPECT_EQ(d.ToString(), "0,0,0,0,0,0,0,0");
    EXPECT_TRUE(d.IsPriceValid());
}

}  // namespace
