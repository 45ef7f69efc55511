/*
 * Checks that the exported marker pointer leads to its exact text.
 */
#include <qelmetadataui/PatentMarker.h>

#include <gtest/gtest.h>

TEST(PatentMarker, PointsToTheMarkerText) {
  ASSERT_NE(Korvel_patent_B875, nullptr);
  EXPECT_STREQ(Korvel_patent_B875, "KorvelPatentID=\"B875\"");
}
