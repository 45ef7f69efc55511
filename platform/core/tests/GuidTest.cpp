/*
 * Draws 100 identifiers and checks their length, characters and distinctness.
 */
#include <qelcore/Guid.h>

#include <gtest/gtest.h>
#include <set>

TEST(Guid, UniqueIdentifiersHaveCanonicalText) {
  std::set<std::u16string> seen;
  for (int i = 0; i < 100; ++i) {
    auto const text = qelcore::utility::Guid::CreateUnique().AsString();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[8], u'-');
    // Index 14 is the first digit of the third group, which holds the version.
    EXPECT_EQ(text[14], u'4');
    for (char16_t c : text) EXPECT_TRUE(c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 100u);
}
