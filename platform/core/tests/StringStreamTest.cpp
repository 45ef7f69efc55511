/*
 * Checks number formatting and what a failed stream does with later output.
 */
#include <qelcore/StringStream.h>

#include <gtest/gtest.h>

TEST(StringStream, FormatsNumbersAndText) {
  qelcore::oUTF16StringStream s;
  // 3000000000 does not fit a signed 32-bit int, and u' ' must print as a character, not as the
  // number 32.
  s << u"n=" << -42 << u' ' << 3000000000u << u" " << 1.5 << u" " << 12345678901LL;
  EXPECT_EQ(s.str(), u"n=-42 3000000000 1.5 12345678901");
}

TEST(StringStream, FixedPrecisionForDoubles) {
  qelcore::oUTF16StringStream s;
  s.fixed(true);
  s.precision(2);
  s << 3.14159 << u" " << 2.0;
  EXPECT_EQ(s.str(), u"3.14 2.00");
}

TEST(StringStream, FailureRaisesWhenExceptionsEnabled) {
  qelcore::oUTF16StringStream s;
  s.exceptions(std::ios_base::badbit);
  EXPECT_THROW(s << static_cast<char16_t const*>(nullptr), std::ios_base::failure);
  qelcore::oUTF16StringStream quiet;
  // The 5 is dropped because the null pointer has already failed the stream.
  quiet << static_cast<char16_t const*>(nullptr) << 5;
  EXPECT_TRUE(quiet.fail());
  EXPECT_EQ(quiet.str(), u"");
}
