// The frame of the text views: a one-unit stroke just inside the rectangle, in a given colour or
// a theme colour.

#include <gtest/gtest.h>

#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/pictor/Theme.h>

#include "timedtext/TextFrame.h"

namespace qelmetadataui {
namespace {

using qelui::pictor::ColorRGBA;
using qelui::pictor::Pictor;
using qelui::pictor::RecordingSupplier;
using qelui::pictor::RectT;
using qelui::pictor::SurfaceCall;

// Draws frames through a Pictor onto a recording surface and checks the strokes it logged, so no
// pixels are compared. Both tests check the rectangle they passed in as well as the recorded
// stroke, because the two frame functions treat it differently.
class TextFrameTest : public ::testing::Test {
 protected:
  std::vector<SurfaceCall> Strokes() const { return surface->Calls(SurfaceCall::kStrokePath); }

  // Declaration order matters: the surface is created from the supplier, and the pictor is built
  // from both.
  RecordingSupplier supplier;
  boost::intrusive_ptr<qelui::pictor::RecordingSurface> surface =
      supplier.CreateRecordingSurface(200, 100);
  Pictor pictor{&supplier, surface.get()};
};

void ExpectRect(RectT<float> const& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(TextFrameTest, StrokesHalfAUnitInsideAndLeavesTheCallersRectangleMovedIn) {
  ColorRGBA const colour(0.25f, 0.5f, 0.75f, 1.0f);
  RectT<float> rect(10, 20, 100, 50);
  // Moving in by half the stroke width puts the stroke's outer edge on the original rectangle: x
  // 10 becomes 10.5, and width 100 loses half a unit at each end, giving 99.
  FrameRectWithColor(&pictor, rect, colour);

  ExpectRect(rect, 10.5f, 20.5f, 99, 49);
  auto const strokes = Strokes();
  // Fatal, since indexing an empty list below would be undefined behaviour.
  ASSERT_EQ(strokes.size(), 1u);
  ExpectRect(strokes[0].rect, 10.5f, 20.5f, 99, 49);
  EXPECT_EQ(strokes[0].color, colour);
  EXPECT_FLOAT_EQ(strokes[0].width, 1.0f);
  // Only the stroke: the frame leaves the surface's state as it found it.
  EXPECT_EQ(surface->Calls().size(), 1u);
}

TEST_F(TextFrameTest, ThemeColourFrameUsesTheThemeAndWorksOnACopy) {
  RectT<float> const rect(0, 0, 200, 100);
  FrameRectWithThemeColor(&pictor, rect, qelui::pictor::kTheme_ViewFrame);

  ExpectRect(rect, 0, 0, 200, 100);
  auto const strokes = Strokes();
  ASSERT_EQ(strokes.size(), 1u);
  ExpectRect(strokes[0].rect, 0.5f, 0.5f, 199, 99);
  EXPECT_EQ(strokes[0].color, qelui::pictor::GetColor(qelui::pictor::kTheme_ViewFrame));
  EXPECT_FLOAT_EQ(strokes[0].width, 1.0f);
}

}  // namespace
}  // namespace qelmetadataui
