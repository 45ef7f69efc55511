/*
 * Checks the supplier the paint tests rely on: fonts with simple fixed metrics, and surfaces that
 * log every call with the clip, depth and drawing switch in force at that time. Saving and
 * restoring nest, with SurfaceScope pairing them, and the translation, clip and switch belong to
 * the saved state. Coordinates are logged as given, while clips are kept in surface coordinates,
 * so visibility depends on combining the two. Truncation and PNG decoding are checked with small
 * values worked out by hand.
 */
#include <qelui/pictor/RecordingSupplier.h>

#include <qelui/pictor/BasicObjects.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qelui::pictor;
using qelcore::geom::PointT;
using qelcore::geom::RectT;

namespace {

class RecordingSupplierTest : public ::testing::Test {
 protected:
  RecordingSupplier supplier;
  // Member order matters: the surface comes from the supplier, and the Pictor below takes pointers
  // to both.
  boost::intrusive_ptr<RecordingSurface> surface = supplier.CreateRecordingSurface(200, 100);
  Pictor pictor{&supplier, surface.get()};

  // Builds a new path for each call. A dereferenced temporary stays alive until the end of the
  // full statement, long enough for the surface call that uses it.
  PathP RectPath(RectT<float> const& r) {
    PathP path(&supplier);
    qelui::utils::FormRect(path, r);
    return path;
  }
};

}  // namespace

TEST_F(RecordingSupplierTest, MetricsAreFractionsOfTheSize) {
  FontP font(&supplier, GetFontName(kUI_Text_Regular), nullptr, 11.0f);
  // Each code unit is half the font size wide: 5.5 at size 11.
  EXPECT_FLOAT_EQ(font->GetTextWidth(u"abcd"), 4 * 5.5f);
  // The second argument limits how many code units are measured.
  EXPECT_FLOAT_EQ(font->GetTextWidth(u"abcd", 2), 2 * 5.5f);
  EXPECT_FLOAT_EQ(font->GetTextWidth(u""), 0.0f);
  // A surrogate pair is two code units.
  EXPECT_FLOAT_EQ(font->GetTextWidth(u"\U0001F600"), 11.0f);
  EXPECT_FLOAT_EQ(font->GetAscent(), 0.75f * 11.0f);
  EXPECT_FLOAT_EQ(font->GetDescent(), 0.25f * 11.0f);
  EXPECT_FLOAT_EQ(font->GetLineHeight(), 1.25f * 11.0f);
  FontP bold(&supplier, u"DejaVu Sans", "Bold", 20.0f);
  EXPECT_EQ(bold->GetStyle(), "Bold");
  // Bold has the same width rule: two units of 10 at size 20.
  EXPECT_FLOAT_EQ(bold->GetTextWidth(u"ab"), 20.0f);
}

TEST_F(RecordingSupplierTest, LogsDrawingCallsWithTheirArguments) {
  FontP font(&supplier, u"DejaVu Sans", nullptr, 10.0f);
  BrushP brush(&supplier, ColorRGBA(1, 0, 0));
  PenP pen(&supplier, ColorRGBA(0, 1, 0), 1.0f);
  surface->FillRect(ColorRGBA(0, 0, 1), RectT<float>(1, 2, 3, 4));
  surface->DrawString(*brush, *font, u"Hello", PointT<float>(10, 20), 0, 0, 0.0f);
  surface->StrokePath(*pen, *RectPath(RectT<float>(5, 6, 7, 8)));

  auto const& calls = surface->Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, SurfaceCall::kFillRect);
  EXPECT_EQ(calls[0].color, ColorRGBA(0, 0, 1));
  EXPECT_EQ(calls[0].rect, RectT<float>(1, 2, 3, 4));
  EXPECT_EQ(calls[1].op, SurfaceCall::kDrawString);
  EXPECT_EQ(calls[1].text, u"Hello");
  EXPECT_EQ(calls[1].shownText, u"Hello");
  // The point is the start of the baseline. At size 10 the box begins 7.5 above it, at 12.5, is
  // 7.5 + 2.5 = 10 high, and is 5 * 5 = 25 wide.
  EXPECT_EQ(calls[1].point, PointT<float>(10, 20));
  EXPECT_EQ(calls[1].color, ColorRGBA(1, 0, 0));
  EXPECT_EQ(calls[1].fontSize, 10.0f);
  // The text's box: its advance, from the ascent above the baseline to the descent below.
  EXPECT_EQ(calls[1].rect, RectT<float>(10, 12.5f, 25, 10));
  EXPECT_EQ(calls[2].op, SurfaceCall::kStrokePath);
  EXPECT_EQ(calls[2].rect, RectT<float>(5, 6, 7, 8));
  EXPECT_EQ(calls[2].width, 1.0f);
  for (auto const& call : calls) {
    EXPECT_EQ(call.clip, RectT<float>(0, 0, 200, 100));
    EXPECT_TRUE(call.IsVisible());
  }
}

TEST_F(RecordingSupplierTest, InnerRestoreDropsTheClipOfItsScope) {
  {
    SurfaceScope outer(surface.get());
    surface->SetDrawingEnabled(true);
    {
      SurfaceScope inner(surface.get());
      surface->ClipToPath(*RectPath(RectT<float>(10, 10, 50, 30)), 1);
      surface->FillRect(ColorRGBA(1, 1, 1), RectT<float>(0, 0, 200, 100));
    }
    surface->FillRect(ColorRGBA(0, 0, 0), RectT<float>(0, 0, 200, 100));
  }
  auto const fills = surface->Calls(SurfaceCall::kFillRect);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].clip, RectT<float>(10, 10, 50, 30));
  // The depth counts open saves: two while both scopes are open, one after the inner one has
  // closed.
  EXPECT_EQ(fills[0].depth, 2);
  EXPECT_EQ(fills[1].clip, RectT<float>(0, 0, 200, 100));
  EXPECT_EQ(fills[1].depth, 1);
  EXPECT_EQ(surface->GetDepth(), 0);
  EXPECT_EQ(surface->Calls(SurfaceCall::kSaveState).size(), 2u);
  EXPECT_EQ(surface->Calls(SurfaceCall::kRestoreState).size(), 2u);
}

// The scope's destructor runs during unwinding, so neither the saved state nor the narrow clip
// outlives the exception.
TEST_F(RecordingSupplierTest, ScopeRestoresWhenAnExceptionPasses) {
  try {
    SurfaceScope scope(surface.get());
    surface->ClipToPath(*RectPath(RectT<float>(0, 0, 5, 5)), 1);
    throw std::runtime_error("paint failed");
  } catch (std::runtime_error const&) {
  }
  EXPECT_EQ(surface->GetDepth(), 0);
  EXPECT_EQ(surface->GetClipBounds(), RectT<float>(0, 0, 200, 100));
  SurfaceScope none(nullptr);  // a scope on no surface does nothing
}

TEST_F(RecordingSupplierTest, ClipsIntersectAndFollowTheOrigin) {
  surface->Translate(20, 10);
  // Moved by (20, 10), the rectangle spans 20 to 120 across and 10 to 110 down. The surface ends
  // at 100, which leaves a height of 90.
  surface->ClipToPath(*RectPath(RectT<float>(0, 0, 100, 100)), 1);
  EXPECT_EQ(surface->GetOrigin(), PointT<float>(20, 10));
  // The clip is kept in surface coordinates and reported in current ones.
  EXPECT_EQ(surface->Calls().back().clip, RectT<float>(20, 10, 100, 90));
  EXPECT_EQ(surface->GetClipBounds(), RectT<float>(0, 0, 100, 90));
  // Only the overlap with the current 100 by 90 clip remains: from 90 to 100 across and from 80 to
  // 90 down.
  surface->ClipToPath(*RectPath(RectT<float>(90, 80, 50, 50)), 1);
  EXPECT_EQ(surface->GetClipBounds(), RectT<float>(90, 80, 10, 10));
  surface->FillRect(ColorRGBA(), RectT<float>(0, 0, 10, 10));
  EXPECT_EQ(surface->Calls().back().DeviceRect(), RectT<float>(20, 10, 10, 10));
  // The fill covers 0 to 10 in current coordinates and the clip starts at (90, 80), so they do not
  // meet.
  EXPECT_FALSE(surface->Calls().back().IsVisible());
}

// A call made while drawing is off is still logged, only marked as not visible. Restoring brings
// the switch back without a second call to set it.
TEST_F(RecordingSupplierTest, DrawingSwitchIsSavedStateAndMarksCallsInvisible) {
  surface->SaveState();
  surface->SetDrawingEnabled(false);
  surface->FillRect(ColorRGBA(), RectT<float>(0, 0, 10, 10));
  surface->RestoreState();
  EXPECT_TRUE(surface->IsDrawingEnabled());
  surface->FillRect(ColorRGBA(), RectT<float>(0, 0, 10, 10));
  auto const fills = surface->Calls(SurfaceCall::kFillRect);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_FALSE(fills[0].drawingEnabled);
  EXPECT_FALSE(fills[0].IsVisible());
  EXPECT_TRUE(fills[1].IsVisible());
  EXPECT_EQ(surface->VisibleDrawing().size(), 1u);
}

TEST_F(RecordingSupplierTest, RestoreWithoutSaveChangesNothing) {
  surface->Translate(5, 5);
  surface->RestoreState();
  EXPECT_EQ(surface->GetOrigin(), PointT<float>(5, 5));
  // The unmatched restore is logged too, flagged so that a test can find it.
  EXPECT_FALSE(surface->Calls().back().matched);
}

TEST_F(RecordingSupplierTest, TruncationModeThreeEndsWithAnEllipsis) {
  FontP font(&supplier, u"DejaVu Sans", nullptr, 10.0f);  // 5 per code unit
  BrushP brush(&supplier, ColorRGBA());
  struct Case {
    char16_t const* text;
    int mode;
    float maxWidth;
    char16_t const* shown;
  };
  // With a limit of 29 the full width of 30 is too much. The ellipsis takes 5 and leaves 24,
  // enough for four units. In the last row it leaves 14 of 19: "a" takes 5 and the pair would
  // reach 15, so the cut falls before the pair.
  Case const cases[] = {
      {u"abcdef", 3, 30.0f, u"abcdef"},         // fits exactly
      {u"abcdef", 3, 29.0f, u"abcd\u2026"},     // 4 units and the ellipsis: 25
      {u"abcdef", 3, 0.0f, u"abcdef"},          // no limit
      {u"abcdef", 0, 10.0f, u"abcdef"},         // mode 0 never cuts
      {u"abcdef", 3, 4.0f, u""},                // not even the ellipsis fits
      {u"a\U0001F600bc", 3, 19.0f, u"a\u2026"}, // a pair is not split
  };
  for (auto const& c : cases) {
    surface->DrawString(*brush, *font, c.text, PointT<float>(0, 20), 0, c.mode, c.maxWidth);
    EXPECT_EQ(surface->Calls().back().shownText, U16String(c.shown))
        << "max " << c.maxWidth << " mode " << c.mode;
  }
}

TEST_F(RecordingSupplierTest, ImagesAreDecodedFromPNG) {
  // One opaque and one fully transparent pixel, to show that both colour and alpha survive
  // encoding and decoding.
  PixelImage const original(2, 1, {0xFFFF0000u, 0x00000000u});
  std::vector<unsigned char> const png = EncodePNG(original);
  ImageRef image = supplier.CreateImageFromPNG(png.data(), png.size());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 2);
  EXPECT_EQ(image->GetHeight(), 1);
  EXPECT_EQ(image->GetPixels()[0], 0xFFFF0000u);
  EXPECT_EQ(image->GetPixels()[1], 0x00000000u);

  surface->DrawImage(*image, PointT<float>(3, 4), 1.0f);
  SurfaceCall const& call = surface->Calls().back();
  EXPECT_EQ(call.op, SurfaceCall::kDrawImage);
  // No size is passed, so the rectangle takes the image's own 2 by 1 pixels.
  EXPECT_EQ(call.rect, RectT<float>(3, 4, 2, 1));

  unsigned char const notPng[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Bytes that are no PNG, a PNG cut in half and no data at all each give null, not an exception.
  EXPECT_EQ(supplier.CreateImageFromPNG(notPng, sizeof notPng), nullptr);
  EXPECT_EQ(supplier.CreateImageFromPNG(png.data(), png.size() / 2), nullptr);
  EXPECT_EQ(supplier.CreateImageFromPNG(nullptr, 0), nullptr);
}

TEST_F(RecordingSupplierTest, SupplierSurfacesAreRecording) {
  SurfaceRef made = supplier.CreateSurface(30, 40);
  // The supplier remembers the surface it made last, so a test can inspect one that other code
  // asked for.
  ASSERT_EQ(supplier.LastSurface().get(), made.get());
  EXPECT_EQ(supplier.LastSurface()->GetClipBounds(), RectT<float>(0, 0, 30, 40));
}
