/*
 * Checks mask operations on small values where each bit can be followed by hand.
 */
#include <qelcore/Flags.h>

#include <gtest/gtest.h>

using qelcore::utility::Flags;

TEST(Flags, MaskOperations) {
  Flags<unsigned char> f(0x0A);
  EXPECT_FALSE(f.IsEmpty());
  EXPECT_TRUE(f == 0x0A);
  EXPECT_TRUE(f.Any(0x02));
  // 0x05 shares no bit with 0x0A.
  EXPECT_FALSE(f.Any(0x05));
  EXPECT_TRUE(f.Without(0x08) == 0x02);
  EXPECT_TRUE(f == 0x0A) << "Without leaves the original alone";
  f.Set(0x01, true);
  EXPECT_TRUE(f == 0x0B);
  // Clearing 0x0A from 0x0B leaves 0x01.
  f.Set(0x0A, false);
  EXPECT_TRUE(f == 0x01);
  EXPECT_TRUE(Flags<unsigned long>().IsEmpty());
}
