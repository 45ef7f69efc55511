// A window of controls painted with the cairo supplier into a PNG: each control leaves visible
// pixels inside its own frame, and between the controls the window's background shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_HotTextNumber.h>
#include <qelui/controls/UI_Popup.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_StaticText.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/pictor/BasicObjects.h>
#include <qelui/pictor/CairoSupplier.h>
#include <qelui/pictor/Theme.h>
#include <qelui/testing/RootWindow.h>

using namespace qelui;
using qelcore::geom::RectT;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 140;

// A control's name for failure messages and its frame in window coordinates.
struct Placed {
  char const* what;
  RectT<float> frame;
};

// The window's background as an opaque 0xAARRGGBB pixel.
unsigned int BackgroundPixel() {
  pictor::ColorRGBA const c = pictor::GetColor(pictor::kTheme_WindowBackground);
  // Adding 0.5 before the cast rounds to the nearest step instead of cutting off: 0.5 becomes 128,
  // not 127.
  auto const byte = [](float v) { return static_cast<unsigned int>(v * 255.0f + 0.5f); };
  return 0xFF000000u | byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

// Counts the pixels of image inside r that differ from the window's background.
int CountInk(pictor::ImageInterface const& image, RectT<float> const& r) {
  unsigned int const background = BackgroundPixel();
  int n = 0;
  // The right and bottom edges are exclusive: a frame at 10,10 of 90 by 16 covers x 10 to 99 and y
  // 10 to 25. Nothing is clipped, so r must lie inside the image.
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      // Pixels are stored row by row without padding, so the width is also the step from one row
      // to the next.
      if (image.GetPixels()[y * image.GetWidth() + x] != background) ++n;
    }
  }
  return n;
}

}  // namespace

TEST(WindowRender, ControlsAppearInThePNGWhereTheyAre) {
  // Declared before the window, which receives its address, so it is destroyed after it.
  pictor::CairoSupplier supplier;
  auto window = qelui::testing::RootWindow::Create(kWidth, kHeight, &supplier);
  // Entries pair with the nodes array below by position, so both must keep the same order and
  // length.
  Placed const placed[] = {
      {"label", RectT<float>(10, 10, 90, 16)},     {"text edit", RectT<float>(110, 8, 170, 20)},
      {"number", RectT<float>(110, 36, 60, 16)},   {"check box", RectT<float>(10, 62, 120, 16)},
      {"pop-up", RectT<float>(110, 88, 140, 20)},  {"scroll bar", RectT<float>(296, 0, 14, 140)},
  };

  boost::intrusive_ptr<controls::UI_StaticText> label(new controls::UI_StaticText());
  label->SetValue(u"Title:");
  boost::intrusive_ptr<controls::UI_TextEdit> edit(new controls::UI_TextEdit());
  edit->SetValue(u"Harbour at dawn");
  boost::intrusive_ptr<controls::UI_HotTextNumber> number(new controls::UI_HotTextNumber());
  number->SetValue(42);
  boost::intrusive_ptr<controls::UI_Checkbox> check(new controls::UI_Checkbox());
  check->SetText(u"Marked");
  check->SetValue(controls::kCheckboxValue_Checked);
  boost::intrusive_ptr<controls::UI_Popup> popup(new controls::UI_Popup());
  popup->AddItem(u"Copyrighted");
  popup->AddItem(u"Public Domain");
  popup->SetValue(0);
  boost::intrusive_ptr<controls::UI_ScrollBar> bar(new controls::UI_ScrollBar());
  // A value shorter than the extent makes the bar scrollable.
  bar->SetExtent({0.0f, 400.0f});
  bar->SetValue({0.0f, 100.0f});

  boost::intrusive_ptr<ui::UI_Node> const nodes[] = {label, edit, number, check, popup, bar};
  // Each control becomes a child first and then takes its frame, which is relative to the window.
  for (std::size_t i = 0; i < std::size(nodes); ++i) {
    window->ChildPushBack(nodes[i]);
    nodes[i]->UI_SetLocalRectF(placed[i].frame);
  }

  pictor::SurfaceRef surface = window->PaintToNewSurface();
  // WritePNG is called on the cairo surface type, and the cast gives null for any other kind; the
  // assertion stops the test before the pointer is used.
  auto* cairo = dynamic_cast<pictor::CairoSurface*>(surface.get());
  ASSERT_NE(cairo, nullptr);
  std::string const path = ::testing::TempDir() + "window_render_test.png";
  ASSERT_TRUE(cairo->WritePNG(path));

  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<unsigned char> const bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  // Removed as soon as the bytes are in memory, so a failing assertion below leaves no file
  // behind.
  std::remove(path.c_str());
  pictor::ImageRef png = pictor::DecodePNG(bytes.data(), bytes.size());
  ASSERT_NE(png, nullptr);
  ASSERT_EQ(png->GetWidth(), kWidth);
  ASSERT_EQ(png->GetHeight(), kHeight);
  // The last pixel is 319,139, to the right of the scroll bar, which ends at x 309. It also
  // confirms that BackgroundPixel rounds as the painted image does, which the counts below depend
  // on.
  ASSERT_EQ(png->GetPixels()[kWidth * kHeight - 1], BackgroundPixel());  // an empty corner

  // The threshold is a twentieth of the frame's area: the label's 90 by 16 is 1440 pixels, so more
  // than 72 must differ from the background.
  for (auto const& p : placed) {
    // Text, frames and marks cover a good part of each control, not a stray pixel.
    EXPECT_GT(CountInk(*png, p.frame), static_cast<int>(p.frame.width * p.frame.height) / 20)
        << p.what;
  }
  // Between the controls nothing is drawn.
  EXPECT_EQ(CountInk(*png, RectT<float>(10, 110, 280, 30)), 0);
  // This strip spans x 180 to 289 and y 34 to 53: below the text edit, right of the number, above
  // the pop-up and left of the scroll bar.
  EXPECT_EQ(CountInk(*png, RectT<float>(180, 34, 110, 20)), 0);
}
