/*
 * Draws into a small off-screen Cairo surface and checks the result by reading pixels back. The
 * fixture owns the supplier and a 120 x 60 surface that is cleared to black before each test, so a
 * pixel of another colour counts as ink. The tests go through fills, clipping, saved state, text,
 * images and PNG output, and end with arguments that cannot be drawn. Where glyph shapes could
 * vary, they count ink in a region instead of comparing single pixels.
 */
#include <qelui/pictor/CairoSupplier.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

#include <qelui/pictor/BasicObjects.h>

using namespace qelui::pictor;
using qelcore::geom::PointT;
using qelcore::geom::RectT;

namespace {

// Pixels are compared as 32-bit values with alpha in the top byte, then red, green and blue.
constexpr unsigned int kBlack = 0xFF000000u;
constexpr unsigned int kWhite = 0xFFFFFFFFu;

class CairoSupplierTest : public ::testing::Test {
 protected:
  // The opaque black set here is the value CountInk treats as empty; another clear colour would
  // make the whole surface count as ink.
  void SetUp() override { surface->Clear(ColorRGBA(0, 0, 0)); }

  PathP RectPath(RectT<float> const& r) {
    PathP path(&supplier);
    qelui::utils::FormRect(path, r);
    return path;
  }
  // Pixels in [x0, x1) x [y0, y1) that differ from the background.
  int CountInk(int x0, int y0, int x1, int y1) const {
    // The upper bounds are exclusive, so neighbouring regions can share an edge without counting a
    // pixel twice.
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += surface->GetPixel(x, y) != kBlack ? 1 : 0;
    }
    return n;
  }

  // Must stay declared before the surface, which is created from it. Members are destroyed in
  // reverse order, so the fixture's surface handle also goes before the supplier.
  CairoSupplier supplier;
  boost::intrusive_ptr<CairoSurface> surface = supplier.CreateCairoSurface(120, 60);
  Pictor pictor{&supplier, surface.get()};
};

}  // namespace

TEST_F(CairoSupplierTest, FillsRectanglesInCurrentCoordinates) {
  surface->FillRect(ColorRGBA(1, 0, 0), RectT<float>(10, 10, 5, 5));
  surface->Translate(50, 0);
  // Given at (0, 0) but lands at (50, 0) because of the translation. GetPixel below takes plain
  // surface coordinates, hence x = 51.
  surface->FillRect(ColorRGBA(0, 0, 1), RectT<float>(0, 0, 2, 2));
  EXPECT_EQ(surface->GetPixel(12, 12), 0xFFFF0000u);
  EXPECT_EQ(surface->GetPixel(9, 12), kBlack);
  // The rectangle covers x from 10 up to, but not including, 15.
  EXPECT_EQ(surface->GetPixel(15, 12), kBlack);
  EXPECT_EQ(surface->GetPixel(51, 1), 0xFF0000FFu);
  EXPECT_EQ(surface->GetOrigin(), PointT<float>(50, 0));
  // A point off the surface reads as 0, which differs from the opaque black background.
  EXPECT_EQ(surface->GetPixel(-1, 0), 0u);
}

TEST_F(CairoSupplierTest, InnerRestoreDropsTheClip) {
  {
    // The outer scope holds the drawing switch and the inner one the clip, so leaving the inner
    // scope must undo the clip alone.
    SurfaceScope outer(surface.get());
    surface->SetDrawingEnabled(true);
    {
      SurfaceScope inner(surface.get());
      surface->ClipToPath(*RectPath(RectT<float>(10, 10, 50, 30)), 1);
      EXPECT_EQ(surface->GetClipBounds(), RectT<float>(10, 10, 50, 30));
      surface->FillRect(ColorRGBA(1, 1, 1), RectT<float>(0, 0, 120, 60));
    }
    // The frame after the inner scope is not clipped.
    PenP pen(&supplier, ColorRGBA(1, 1, 1), 1.0f);
    // The half-pixel inset centres the one unit wide line on pixel centres. The left edge at 0.5
    // covers x from 0 to 1, and the right edge at 119.5 covers 119 to 120, so the border pixels
    // are fully white.
    surface->StrokePath(*pen, *RectPath(RectT<float>(0.5f, 0.5f, 119, 59)));
  }
  EXPECT_EQ(surface->GetPixel(30, 20), kWhite);  // inside the clip
  EXPECT_EQ(surface->GetPixel(80, 20), kBlack);  // outside it
  EXPECT_EQ(surface->GetPixel(0, 30), kWhite);   // the frame
  EXPECT_EQ(surface->GetPixel(119, 59), kWhite);
  EXPECT_EQ(surface->GetClipBounds(), RectT<float>(0, 0, 120, 60));
}

TEST_F(CairoSupplierTest, ClipFollowsThePathNotItsBounds) {
  PathP triangle(&supplier);
  triangle->MoveTo(PointT<float>(0, 0));
  triangle->LineTo(PointT<float>(60, 0));
  triangle->LineTo(PointT<float>(0, 60));
  triangle->Close();
  surface->ClipToPath(*triangle, 1);
  surface->FillRect(ColorRGBA(1, 1, 1), RectT<float>(0, 0, 120, 60));
  // The slanted side runs along x + y = 60. Point (5, 5) lies inside it, while (50, 50) lies
  // beyond it although still within the 60 x 60 bounding box, so a clip to the bounds would fail
  // here.
  EXPECT_EQ(surface->GetPixel(5, 5), kWhite);
  EXPECT_EQ(surface->GetPixel(50, 50), kBlack);
}

TEST_F(CairoSupplierTest, DrawingSwitchOffChangesNoPixel) {
  surface->SaveState();
  surface->SetDrawingEnabled(false);
  surface->FillRect(ColorRGBA(1, 1, 1), RectT<float>(0, 0, 120, 60));
  // Brings back the drawing switch as it was at SaveState, so no explicit call to turn drawing on
  // is needed.
  surface->RestoreState();
  EXPECT_TRUE(surface->IsDrawingEnabled());
  EXPECT_EQ(CountInk(0, 0, 120, 60), 0);
  surface->RestoreState();  // no matching save: nothing happens
  surface->FillRect(ColorRGBA(1, 1, 1), RectT<float>(0, 0, 1, 1));
  EXPECT_EQ(surface->GetPixel(0, 0), kWhite);
}

TEST_F(CairoSupplierTest, RealFontsMeasureAndDraw) {
  FontP regular(&supplier, GetFontName(kUI_Text_Regular), nullptr, 11.0f);
  FontP large(&supplier, GetFontName(kUI_Text_Regular), nullptr, 22.0f);
  FontP bold(&supplier, GetFontName(kUI_Text_Regular), "Bold", 11.0f);
  float const w = regular->GetTextWidth(u"Hello");
  // A loose range, since the exact width depends on the installed font.
  EXPECT_GT(w, 20.0f);
  EXPECT_LT(w, 40.0f);
  EXPECT_NEAR(large->GetTextWidth(u"Hello"), 2 * w, 0.01f);  // unhinted: widths scale
  EXPECT_GT(bold->GetTextWidth(u"Hello"), w);
  // The second argument limits how many characters are measured: 2 of "Hello" gives the width of
  // "He".
  EXPECT_FLOAT_EQ(regular->GetTextWidth(u"Hello", 2), regular->GetTextWidth(u"He"));
  EXPECT_GT(regular->GetAscent(), 5.0f);
  EXPECT_GT(regular->GetDescent(), 1.0f);
  EXPECT_GT(regular->GetLineHeight(), regular->GetAscent());

  BrushP brush(&supplier, ColorRGBA(1, 1, 1));
  surface->DrawString(*brush, *regular, u"Hello", PointT<float>(10, 30), 0, 0, 0.0f);
  // The baseline is at y = 30, so rows 20 to 30 hold the letters. The right bound is the start
  // plus the measured width, rounded up.
  EXPECT_GT(CountInk(10, 20, 10 + static_cast<int>(w) + 1, 31), 20);
  EXPECT_EQ(CountInk(0, 0, 120, 18), 0);   // nothing far above the baseline
  // Nothing may be drawn past the measured width, with about two pixels of slack for antialiasing.
  EXPECT_EQ(CountInk(12 + static_cast<int>(w), 0, 120, 60), 0);
}

TEST_F(CairoSupplierTest, TruncationKeepsTheTextInsideMaxWidth) {
  FontP font(&supplier, u"DejaVu Sans", nullptr, 11.0f);
  BrushP brush(&supplier, ColorRGBA(1, 1, 1));
  U16String const text = u"A rather long secondary text";
  // If the full text already fitted in 60, nothing would be cut and the checks below would prove
  // nothing.
  ASSERT_GT(font->GetTextWidth(text.c_str()), 60.0f);
  EXPECT_EQ(TruncateText(*font, text, 3, 60.0f).back(), u'\u2026');
  EXPECT_LE(font->GetTextWidth(TruncateText(*font, text, 3, 60.0f).c_str()), 60.0f);
  // Uses the same mode and width as the TruncateText calls above, so the drawn text should be cut
  // in the same way.
  surface->DrawString(*brush, *font, text.c_str(), PointT<float>(5, 30), 0, 3, 60.0f);
  EXPECT_GT(CountInk(5, 15, 65, 35), 20);
  // The text starts at 5 and may reach 5 + 60 = 65; counting from 67 leaves two pixels for soft
  // edges.
  EXPECT_EQ(CountInk(67, 0, 120, 60), 0);
}

TEST_F(CairoSupplierTest, ImagesDrawAtTheirPoint) {
  std::vector<unsigned int> pixels(4 * 3, 0xFF00FF00u);
  pixels[0] = 0x00000000u;  // a transparent corner keeps the background
  PixelImage const original(4, 3, pixels);
  // Encoding first and loading from the bytes takes the image through the PNG path, including its
  // transparent pixel.
  std::vector<unsigned char> const png = EncodePNG(original);
  ImageRef image = supplier.CreateImageFromPNG(png.data(), png.size());
  ASSERT_NE(image, nullptr);
  surface->DrawImage(*image, PointT<float>(20, 10), 1.0f);
  EXPECT_EQ(surface->GetPixel(20, 10), kBlack);
  EXPECT_EQ(surface->GetPixel(21, 10), 0xFF00FF00u);
  // The last pixel of a 4 x 3 image drawn at (20, 10) is (23, 12). The two checks after it look
  // one column and one row further.
  EXPECT_EQ(surface->GetPixel(23, 12), 0xFF00FF00u);
  EXPECT_EQ(surface->GetPixel(24, 12), kBlack);
  EXPECT_EQ(surface->GetPixel(23, 13), kBlack);
}

TEST_F(CairoSupplierTest, WritesAPNGOfItsSize) {
  surface->FillRect(ColorRGBA(1, 0, 0), RectT<float>(0, 0, 10, 10));
  std::vector<unsigned char> const bytes = surface->EncodePNG();
  ImageRef decoded = DecodePNG(bytes.data(), bytes.size());
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->GetWidth(), 120);
  EXPECT_EQ(decoded->GetHeight(), 60);
  // The first pixel is the top left corner, which the red fill covers.
  EXPECT_EQ(decoded->GetPixels()[0], 0xFFFF0000u);

  std::string const path = ::testing::TempDir() + "cairo_supplier_test.png";
  ASSERT_TRUE(surface->WritePNG(path));
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::vector<unsigned char> const file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  ImageRef fromFile = DecodePNG(file.data(), file.size());
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->GetWidth(), 120);
  std::remove(path.c_str());
  // A path in a folder that does not exist is reported by the return value.
  EXPECT_FALSE(surface->WritePNG("/nonexistent-folder/x.png"));
}

TEST_F(CairoSupplierTest, UnusableArgumentsDrawNothingAndBreakNothing) {
  FontP zero(&supplier, u"DejaVu Sans", nullptr, 0.0f);
  BrushP brush(&supplier, ColorRGBA(1, 1, 1));
  EXPECT_EQ(zero->GetTextWidth(u"abc"), 0.0f);
  surface->DrawString(*brush, *zero, u"abc", PointT<float>(10, 30), 0, 0, 0.0f);
  surface->DrawString(*brush, *zero, nullptr, PointT<float>(10, 30), 0, 0, 0.0f);
  // A translation that is not a number has to be ignored as a whole. If it entered the matrix, the
  // final fill at (0, 0) would not land on its pixel.
  surface->Translate(std::numeric_limits<float>::quiet_NaN(), 1.0f);
  // A negative pen width must leave no mark and must not put the surface into an error state.
  PenP pen(&supplier, ColorRGBA(1, 1, 1), -1.0f);
  surface->StrokePath(*pen, *RectPath(RectT<float>(0, 0, 10, 10)));
  EXPECT_EQ(CountInk(0, 0, 120, 60), 0);
  // The surface still draws afterwards.
  surface->FillRect(ColorRGBA(1, 1, 1), RectT<float>(0, 0, 1, 1));
  EXPECT_EQ(surface->GetPixel(0, 0), kWhite);
}
