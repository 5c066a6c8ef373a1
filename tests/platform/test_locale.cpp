// Numbers in files, settings and replies are the same under every locale. These tests switch the
// process to locales whose decimal separator is a comma (German) or whose case rules differ
// (Turkish), as a player's desktop would.
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <string>

#include "platform/Text.h"
#include "support/LocaleScope.h"

namespace {

class ForeignLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(ForeignLocale, NumbersReadAndWriteWithAPoint) {
    LocaleScope locale(GetParam());
    ASSERT_TRUE(locale.Active()) << GetParam() << " is not installed (scripts/deps.sh makes it)";

    EXPECT_EQ(vt::Val("12.5"), 12.5);
    EXPECT_EQ(vt::Val("1.3"), 1.3);
    EXPECT_EQ(vt::Val("-0.25e2x"), -25);
    EXPECT_EQ(vt::Val("12,5"), 12) << "a comma ends the number";
    EXPECT_EQ(vt::Str(12.5), "12.5");
    EXPECT_EQ(vt::Str(4200000000.25), "4200000000.25");
    EXPECT_EQ(vt::Str(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(vt::Str(1e21), "1000000000000000000000");
    EXPECT_EQ(vt::Format(1234567.891, "\\$###,###"), "$1,234,568");
    EXPECT_EQ(vt::Format(12.5, "#.00"), "12.50");
    EXPECT_EQ(vt::Format(-7, "00"), "-07");
    for (double d : {0.1, 2.5, -3.75, 1234.5678, 1.0 / 3.0}) EXPECT_EQ(vt::Val(vt::Str(d)), d) << vt::Str(d);
}

INSTANTIATE_TEST_SUITE_P(GermanAndTurkish, ForeignLocale, ::testing::Values("de_DE.UTF-8", "tr_TR.UTF-8"));

}  // namespace
