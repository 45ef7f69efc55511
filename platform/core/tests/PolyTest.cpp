/*
 * Checks that a type-erased iterator behaves as a value: it walks, copies and compares like the
 * iterator it holds.
 */
#include <korvel/poly.h>

#include <gtest/gtest.h>
#include <list>
#include <string>
#include <vector>

using Iter = korvel::poly<korvel::bidirectional_iter<std::string, std::string, long>>;

TEST(Poly, WalksAndCopiesAreIndependent) {
  std::vector<std::string> v{"a", "b", "c"};
  Iter first(v.cbegin()), last(v.cend());
  Iter copy = first;
  std::string walked;
  for (Iter it = first; it != last; ++it) walked += *it;
  EXPECT_EQ(walked, "abc");
  EXPECT_EQ(*copy, "a") << "walking a copy leaves the original where it was";
  ++copy;
  EXPECT_EQ(*copy, "b");
  EXPECT_EQ(*first, "a");
  --copy;
  EXPECT_TRUE(copy == first);
}

// Both iterators point at an equal "a", but their concrete types differ, so they compare unequal.
// Two empty ones are equal.
TEST(Poly, DifferentConcreteIteratorsAreNeverEqual) {
  std::vector<std::string> v{"a"};
  std::list<std::string> l{"a"};
  EXPECT_FALSE(Iter(v.cbegin()) == Iter(l.cbegin()));
  EXPECT_TRUE(Iter() == Iter());
  EXPECT_FALSE(Iter() == Iter(v.cbegin()));
}
