/*
 * Checks rectangles, points and scale matrices, mostly with whole numbers that float holds
 * exactly, so results can be compared for equality.
 */
#include <qelcore/Geometry.h>

#include <cmath>
#include <gtest/gtest.h>

using namespace qelcore::geom;
using Rect = RectT<float>;
using Point = PointT<float>;

struct ContainsCase {
  Point p;
  bool inside;
};

// The rectangle spans 10 to 40 across and 20 to 60 down. Left and top edges belong to it, right
// and bottom edges do not.
TEST(Geometry, ContainsIsHalfOpen) {
  Rect const r(10, 20, 30, 40);
  ContainsCase const cases[] = {
      {{10, 20}, true},  {{39.9f, 59.9f}, true}, {{40, 30}, false}, {{20, 60}, false},
      {{9.9f, 30}, false}, {{20, 19.9f}, false}, {{25, 40}, true},
  };
  for (auto const& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Geometry, EdgeSettersKeepTheOppositeEdge) {
  Rect r(10, 20, 30, 40);
  // The right edge stays at 40, so the width grows from 30 to 35.
  r.SetLeft(5);
  EXPECT_EQ(r, Rect(5, 20, 35, 40));
  // The bottom edge stays at 60, which leaves a height of 30.
  r.SetTop(30);
  EXPECT_EQ(r, Rect(5, 30, 35, 30));
  r.SetRight(50);
  EXPECT_EQ(r.width, 45);
  // Both sides move inwards: the width is 45 - 4 = 41 and the height 30 - 6 = 24.
  r.Inset(2, 3);
  EXPECT_EQ(r, Rect(7, 33, 41, 24));
  EXPECT_EQ(r.Right(), 48);
  EXPECT_EQ(r.Bottom(), 57);
}

TEST(Geometry, RectWithNaNIsUnequalToItself) {
  // NaN equals nothing, so equality must compare coordinates as numbers, not as bytes.
  Rect const r(std::nanf(""), 0, 1, 1);
  EXPECT_FALSE(r == r);
  EXPECT_TRUE(r != r);
}

TEST(Geometry, PointArithmeticIsPerCoordinate) {
  Point p(3, 4);
  p *= Point(2, 3);
  EXPECT_EQ(p, Point(6, 12));
  EXPECT_EQ(p - Point(1, 2), Point(5, 10));
  EXPECT_EQ(-p, Point(-6, -12));
  EXPECT_EQ(Point(PointT<long>(7, -2)), Point(7, -2));
  EXPECT_TRUE(Point(1, 2) != Point(1, 3));
}

TEST(Geometry, ScaleMatrixTransformsAndInverts) {
  // The arguments are offset, then scale: 1 * 2 + 10 = 12 and 1 * 4 + 20 = 24.
  ScaleMatrixT<float> m(10, 20, 2, 4);
  Point p(1, 1);
  m.Transform(p);
  EXPECT_EQ(p, Point(12, 24));
  ASSERT_TRUE(m.Invert(true));
  m.Transform(p);
  EXPECT_EQ(p, Point(1, 1));
}

TEST(Geometry, InvertWithZeroScaleFailsAndRaisesOnlyWhenAsked) {
  // The x axis cannot be inverted and becomes zero, while y still is: scale 1 / 2, offset -6 / 2 =
  // -3.
  ScaleMatrixT<float> m(5, 6, 0, 2);
  EXPECT_FALSE(m.Invert(false));
  EXPECT_EQ(m.sx, 0);
  EXPECT_EQ(m.tx, 0);
  EXPECT_EQ(m.sy, 0.5f);
  EXPECT_EQ(m.ty, -3);

  ScaleMatrixT<float> raising(0, 0, 1, 0);
  try {
    raising.Invert(true);
    FAIL() << "no exception";
  } catch (qelcore::Exception const& e) {
    EXPECT_EQ(e.GetMessage(), u"Matrix cannot be inverted.");
    EXPECT_EQ(e.GetNumber1(), 107u);
    EXPECT_EQ(e.GetNumber2(), 0);
  }
}
