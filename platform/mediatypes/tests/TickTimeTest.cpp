/*
 * Checks TickTime as exact integer arithmetic: the tick rate must divide evenly by common media
 * rates, and sums must saturate instead of wrapping. Inputs are built from raw tick counts through
 * one helper, and the tests share no state, so they run in any order.
 */
#include <qelmediatypes/TickTime.h>

#include <gtest/gtest.h>

using qelmediatypes::kTime_Invalid;
using qelmediatypes::kTime_Max;
using qelmediatypes::kTime_Zero;
using qelmediatypes::TickTime;

namespace {

TickTime T(std::int64_t ticks) { return TickTime::TicksToTime(ticks); }

TEST(TickTimeTest, CommonFrameAndSampleRatesAreWholeTicks) {
  for (std::int64_t const rate : {24, 25, 30, 50, 60, 44100, 48000, 96000}) {
    EXPECT_EQ(TickTime::kTicksPerSecond % rate, 0) << rate;
  }
  // 29.97 and 23.976 frames a second: 1001/30000 and 1001/24000 of a second.
  EXPECT_EQ(TickTime::kTicksPerSecond * 1001 % 30000, 0);
  // 1001 is 7 * 11 * 13 and shares no factor with 24000, so this holds only if kTicksPerSecond
  // itself is a multiple of 24000.
  EXPECT_EQ(TickTime::kTicksPerSecond * 1001 % 24000, 0);
}

TEST(TickTimeTest, ConstantsAreOrderedAndDistinct) {
  // A default-constructed time is zero, not invalid.
  EXPECT_EQ(TickTime(), kTime_Zero);
  EXPECT_EQ(kTime_Zero.GetTicks(), 0);
  EXPECT_LT(kTime_Invalid, kTime_Zero);
  EXPECT_LT(kTime_Zero, kTime_Max);
  EXPECT_NE(kTime_Invalid, kTime_Max);
}

TEST(TickTimeTest, ArithmeticAndComparisons) {
  EXPECT_EQ((T(5) + T(7)).GetTicks(), 12);
  EXPECT_EQ((T(5) - T(7)).GetTicks(), -2);
  EXPECT_TRUE(T(3) < T(4) && T(4) > T(3) && T(3) <= T(3) && T(3) >= T(3));
  TickTime t = T(10);
  t += T(5);
  t -= T(1);
  EXPECT_EQ(t, T(14));
  // Dividing two times gives a fractional ratio; integer division of the ticks would give 0 here.
  EXPECT_DOUBLE_EQ(T(1) / T(4), 0.25);
}

// INT64_MIN is the invalid value, so valid results clamp at INT64_MIN + 1, while an invalid
// operand on either side makes the result invalid.
TEST(TickTimeTest, SumsAndDifferencesNeverWrapNorBecomeInvalid) {
  struct Case {
    TickTime result;
    TickTime expected;
  } const cases[] = {
      {kTime_Max + T(1), kTime_Max},
      {kTime_Max - T(-1), kTime_Max},
      {T(INT64_MIN + 1) - T(1), T(INT64_MIN + 1)},
      {T(INT64_MIN + 1) + T(-5), T(INT64_MIN + 1)},
      {T(-1) - kTime_Max, T(INT64_MIN + 1)},  // exactly the invalid value without clamping
      {kTime_Invalid + T(1), kTime_Invalid},
      {T(1) - kTime_Invalid, kTime_Invalid},
      {kTime_Max - kTime_Max, kTime_Zero},
  };
  for (Case const& c : cases) EXPECT_EQ(c.result, c.expected) << c.result.GetTicks();
}

}  // namespace
