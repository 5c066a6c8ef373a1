/*
 * Checks vt::Random. InRange, LessThan and Number must stay inside their bounds. Values given to
 * Queue come out first, in order. A recording started afterwards logs each draw with its kind and
 * bounds.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Random.h"

using vt::Random;

TEST(RandomDraws, StayInsideTheirRangesAndReachBothEnds) {
    Random r(7);
    std::set<int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        int64_t v = r.InRange(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 6);
        seen.insert(v);
        int64_t w = r.LessThan(5);
        ASSERT_GE(w, 0);
        ASSERT_LT(w, 5);
        double x = r.Number();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
    // A fixed seed and 2000 draws over only four values make reaching both ends of 3..6 a
    // repeatable outcome.
    EXPECT_EQ(seen, (std::set<int64_t>{3, 4, 5, 6}));
}

TEST(RandomDraws, QueuedValuesComeFirstAndAreRecordedWithTheirRange) {
    Random r(1);
    r.Queue({800, 99, 2});
    r.StartRecording();
    EXPECT_EQ(r.InRange(800, 1200), 800);
    EXPECT_EQ(r.InRange(1, 10), 10);  // a queued value outside the range is held to it
    EXPECT_EQ(r.LessThan(5), 2);
    ASSERT_EQ(r.Draws().size(), 3u);
    EXPECT_EQ(r.Draws()[0].kind, Random::Draw::InRange);
    EXPECT_EQ(r.Draws()[0].low, 800);
    EXPECT_EQ(r.Draws()[0].high, 1200);
    EXPECT_EQ(r.Draws()[2].kind, Random::Draw::LessThan);
    // LessThan(5) is recorded as a closed range, so its high bound is 4, not 5.
    EXPECT_EQ(r.Draws()[2].high, 4);
    EXPECT_EQ(r.Queued(), 0u);
}

TEST(RandomDraws, SameSeedSameSequence) {
    Random a(42), b(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.InRange(0, 1000000), b.InRange(0, 1000000));
}
