/*
 * Pins the edge results of small number and string helpers: range bounds, the lowest int and a
 * label's default text.
 */
#include "binding/CoreGlue.h"

#include <gtest/gtest.h>

using namespace qelmetadataui;

TEST(CoreGlue, ClampToRange) {
  struct Case { float v, lo, hi, expected; };
  // In the last case the range is reversed, 4 to 2, and the lower bound 4 wins.
  Case const cases[] = {{5, 0, 3, 3}, {-1, 0, 3, 0}, {2, 0, 3, 2}, {0, 0, 3, 0}, {3, 0, 3, 3},
                        {5, 4, 2, 4}};
  for (auto const& c : cases) {
    EXPECT_EQ(ClampToRange(c.v, {c.lo, c.hi}), c.expected) << c.v << " in [" << c.lo << "," << c.hi << "]";
  }
}

TEST(CoreGlue, IntToUTF16String) {
  EXPECT_EQ(IntToUTF16String(0), u"0");
  // Written as a difference because 2147483648 does not fit a 32-bit int.
  EXPECT_EQ(IntToUTF16String(-2147483647 - 1), u"-2147483648");
  EXPECT_EQ(IntToUTF16String(165), u"165");
}

TEST(CoreGlue, LocalizeStringGivesDefaultText) {
  EXPECT_EQ(LocalizeString("$$$/qelmetadataui/Test/Label=Label text"), u"Label text");
}
