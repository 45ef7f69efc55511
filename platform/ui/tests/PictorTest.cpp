/*
 * Checks the reference-counted handles for brushes, fonts, pens and paths, and two drawing helpers
 * built on them. Each handle obtains its object from a supplier; copies share that object and only
 * change its count.
 */
#include <qelui/pictor/Pictor.h>

#include <gtest/gtest.h>

#include <qelui/pictor/RecordingSupplier.h>

using namespace qelui::pictor;
using qelcore::geom::RectT;

TEST(PictorHandles, CopiesShareOneImplementation) {
  RecordingSupplier supplier;
  BrushP a(&supplier, ColorRGBA(1, 0, 0));
  EXPECT_EQ(a->GetColor(), ColorRGBA(1, 0, 0));
  EXPECT_EQ(a.Get()->RefCount(), 1u);
  {
    BrushP b = a;
    EXPECT_EQ(b.Get(), a.Get());
    EXPECT_EQ(a.Get()->RefCount(), 2u);
  }
  EXPECT_EQ(a.Get()->RefCount(), 1u);

  BrushP c(&supplier, ColorRGBA(0, 1, 0));
  BrushInterface* const held = c.Get();
  // If the old object were released before the new one was retained, the count of one would fall
  // to zero and destroy the brush.
  c = c;  // assigning the one already held changes nothing
  EXPECT_EQ(c.Get(), held);
  EXPECT_EQ(held->RefCount(), 1u);
  // Releases the green brush and joins the red one, whose count goes from one to two.
  c = a;
  EXPECT_EQ(c.Get(), a.Get());
  EXPECT_EQ(a.Get()->RefCount(), 2u);
}

TEST(PictorHandles, EachHandleAsksTheSupplier) {
  RecordingSupplier supplier;
  FontP font(&supplier, u"DejaVu Sans", "Bold", 11.0f);
  EXPECT_EQ(font->GetName(), u"DejaVu Sans");
  EXPECT_EQ(font->GetStyle(), "Bold");
  EXPECT_EQ(font->GetSize(), 11.0f);
  PenP pen(&supplier, ColorRGBA(0, 0, 1), 2.0f);
  EXPECT_EQ(pen->GetWidth(), 2.0f);
  PathP path(&supplier);
  EXPECT_TRUE(path->GetBounds().IsEmpty());
  EXPECT_FALSE(FontP());
}

TEST(PictorHelpers, FormRectReplacesThePath) {
  RecordingSupplier supplier;
  PathP path(&supplier);
  // Much larger than the next rectangle, so the bounds would stay at 500 if FormRect only added to
  // the path.
  path->AddRect(RectT<float>(0, 0, 500, 500));
  qelui::utils::FormRect(path, RectT<float>(1.5f, 2, 3, 4));
  EXPECT_EQ(path->GetBounds(), RectT<float>(1.5f, 2, 3, 4));
}

TEST(PictorHelpers, DrawLineRectFillsTheRectangle) {
  RecordingSupplier supplier;
  auto surface = supplier.CreateRecordingSurface(10, 10);
  Pictor pictor(&supplier, surface.get());
  // The line is a filled rectangle 1 wide, not a stroked path.
  qelui::utils::DrawLineRect(&pictor, RectT<float>(4, 0, 1, 10), GetColor(236));
  ASSERT_EQ(surface->Calls().size(), 1u);
  EXPECT_EQ(surface->Calls()[0].op, SurfaceCall::kFillRect);
  EXPECT_EQ(surface->Calls()[0].rect, RectT<float>(4, 0, 1, 10));
  EXPECT_EQ(surface->Calls()[0].color, GetColor(236));
}
