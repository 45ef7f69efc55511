// The section header: bold primary text, separator and secondary text, the theme's image at the
// right end and when it is left out; opening and closing reported to the callback; the host's view
// filling the section.

#include <gtest/gtest.h>

#include <vector>

#include <qelmetadataui/MetadataSectionView.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

namespace qelmetadataui {
namespace {

using qelui::pictor::ColorRGBA;
using qelui::pictor::RecordingSupplier;
using qelui::pictor::SurfaceCall;
using qelui::testing::RootWindow;
using qelui::ui::PointT;
using qelui::ui::RectT;

// Recording metrics: each code unit of an 11-point font advances 5.5.
constexpr float kAdvance = 5.5f;
ColorRGBA const kHeaderText(0.85f, 0.85f, 0.9f, 1.0f);

// A picture of a given size; its pixels are never looked at.
class BlankImage : public qelui::pictor::ImageInterface {
 public:
  BlankImage(int width, int height) : width_(width), height_(height), pixels_(width * height, 0u) {}
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  unsigned int const* GetPixels() const override { return pixels_.data(); }

 private:
  int width_;
  int height_;
  std::vector<unsigned int> pixels_;
};

MetadataSectionView::ImageP Image(int width, int height) {
  return MetadataSectionView::ImageP(new BlankImage(width, height));
}

class MetadataSectionViewTest : public ::testing::Test {
 protected:
  MetadataSectionViewTest() : window(RootWindow::Create(600, 300, &supplier)) {}

  /// A section of the width at the window's top left.
  MetadataSectionViewP AddSection(float width, float height = 100) {
    MetadataSectionViewP section(new MetadataSectionView());
    window->ChildPushBack(section);
    section->UI_SetLocalRectF(RectT<float>(0, 0, width, height));
    return section;
  }

  /// The header's own strings (the framework's label is drawn in another colour).
  std::vector<SurfaceCall> HeaderStrings() const {
    std::vector<SurfaceCall> strings;
    for (SurfaceCall const& call : Paint()->Calls(SurfaceCall::kDrawString)) {
      if (call.color == kHeaderText) strings.push_back(call);
    }
    return strings;
  }

  boost::intrusive_ptr<qelui::pictor::RecordingSurface> Paint() const {
    auto surface = supplier.CreateRecordingSurface(600, 300);
    window->Paint(surface.get());
    return surface;
  }

  RecordingSupplier supplier;
  qelui::testing::RootWindowP window;
};

// ---- Header ------------------------------------------------------------------------------------

TEST_F(MetadataSectionViewTest, HeaderShowsPrimarySeparatorSecondaryAndImage) {
  MetadataSectionViewP const section = AddSection(300);
  section->SetPrimaryText(u"Speech");    // 33 wide
  section->SetSecondaryText(u"Clip 1");
  section->SetImages(Image(20, 10), nullptr);

  std::vector<SurfaceCall> const strings = HeaderStrings();
  ASSERT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[0].text, u"Speech");
  EXPECT_EQ(strings[0].point, PointT<float>(24, 14.5f));
  EXPECT_EQ(strings[0].fontStyle, "Bold");
  EXPECT_FLOAT_EQ(strings[0].fontSize, 11);
  EXPECT_EQ(strings[1].text, u": ");
  EXPECT_EQ(strings[1].point, PointT<float>(24 + 6 * kAdvance, 14.5f));
  EXPECT_EQ(strings[1].fontStyle, "Bold");
  // After the separator and a gap of 3, in the regular style, cut short of the image.
  float const secondaryX = 24 + 6 * kAdvance + 2 * kAdvance + 3;
  EXPECT_EQ(strings[2].text, u"Clip 1");
  EXPECT_EQ(strings[2].point, PointT<float>(secondaryX, 14.5f));
  EXPECT_EQ(strings[2].fontStyle, "");
  EXPECT_EQ(strings[2].truncationMode, 3);
  EXPECT_FLOAT_EQ(strings[2].maxWidth, 300 - secondaryX - 3 - (20 + 3));

  std::vector<SurfaceCall> const images = Paint()->Calls(SurfaceCall::kDrawImage);
  ASSERT_EQ(images.size(), 1u);
  // At the right end, 3 in, centred in the band of 18 that starts 2 below the top.
  EXPECT_EQ(images[0].point, PointT<float>(277, 6));
  EXPECT_FLOAT_EQ(images[0].opacity, 1.0f);

  // All of it over the framework's header background, which would otherwise hide it: primary,
  // separator, secondary, then the image.
  std::vector<SurfaceCall::Op> order;
  for (SurfaceCall const& call : Paint()->Calls()) {
    if (call.op == SurfaceCall::kFillRect && call.rect.height == 22) order.push_back(call.op);
    if (call.op == SurfaceCall::kDrawString && call.color == kHeaderText) order.push_back(call.op);
    if (call.op == SurfaceCall::kDrawImage) order.push_back(call.op);
  }
  EXPECT_EQ(order, (std::vector<SurfaceCall::Op>{SurfaceCall::kFillRect, SurfaceCall::kDrawString,
                                                 SurfaceCall::kDrawString, SurfaceCall::kDrawString,
                                                 SurfaceCall::kDrawImage}));
}

TEST_F(MetadataSectionViewTest, SettingATextRedrawsTheSection) {
  MetadataSectionViewP const section = AddSection(300);
  qelui::ui::UI_NodeManager* const manager = qelui::ui::UI_NodeManager::Get();
  unsigned long const before = manager->GetInvalidationCount();
  section->SetPrimaryText(u"Speech");
  unsigned long const afterPrimary = manager->GetInvalidationCount();
  EXPECT_GT(afterPrimary, before);
  section->SetSecondaryText(u"Clip 1");
  EXPECT_GT(manager->GetInvalidationCount(), afterPrimary);
}

TEST_F(MetadataSectionViewTest, EmptySecondaryTextDrawsNeitherSeparatorNorSecondaryText) {
  MetadataSectionViewP const section = AddSection(300);
  section->SetPrimaryText(u"Script");
  std::vector<SurfaceCall> const strings = HeaderStrings();
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0].text, u"Script");
}

TEST_F(MetadataSectionViewTest, SecondaryTextWithoutRoomIsNotDrawn) {
  // 24 + 33 + 11 + 3 = 71 is where the secondary text would start; 3 stays free at the right.
  struct Case {
    float width;
    bool drawn;
  } const cases[] = {{74, false}, {75, true}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.width);
    MetadataSectionViewP const section = AddSection(c.width);
    section->SetPrimaryText(u"Speech");
    section->SetSecondaryText(u"Clip 1");
    EXPECT_EQ(HeaderStrings().size(), c.drawn ? 3u : 2u);
    window->ChildRemove(section.get());
  }
}

TEST_F(MetadataSectionViewTest, ImageCloseToThePrimaryTextIsLeftOut) {
  // A 20-wide image starts at floor(width - 23); the primary text ends at 24 + 33 = 57, and the
  // image needs to start more than 5 right of that.
  struct Case {
    float width;
    bool drawn;
  } const cases[] = {{85, false}, {85.9f, false}, {86, true}, {300, true}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.width);
    MetadataSectionViewP const section = AddSection(c.width);
    section->SetPrimaryText(u"Speech");
    section->SetImages(Image(20, 10), nullptr);
    EXPECT_EQ(Paint()->Calls(SurfaceCall::kDrawImage).size(), c.drawn ? 1u : 0u);
    window->ChildRemove(section.get());
  }
}

TEST_F(MetadataSectionViewTest, ImageFollowsTheThemeWhenBothAreGiven) {
  // Images told apart by their width: the light one is 10 wide, the dark one 12.
  struct Case {
    char const* name;
    bool light;
    bool dark;
    int iconType;
    int shownWidth;  // 0: none
  } const cases[] = {
      {"light theme", true, true, 1, 10},
      {"dark theme", true, true, 2, 12},
      {"only the light image, dark theme", true, false, 2, 10},
      {"only the dark image, light theme", false, true, 1, 12},
      {"no image", false, false, 1, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    MetadataSectionViewP const section = AddSection(300);
    section->SetIconType(c.iconType);
    section->SetImages(c.light ? Image(10, 10) : nullptr, c.dark ? Image(12, 10) : nullptr);
    std::vector<SurfaceCall> const images = Paint()->Calls(SurfaceCall::kDrawImage);
    if (c.shownWidth == 0) {
      EXPECT_TRUE(images.empty());
    } else {
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(images[0].imageWidth, c.shownWidth);
    }
    window->ChildRemove(section.get());
  }
}

// ---- Opening and closing -----------------------------------------------------------------------

TEST_F(MetadataSectionViewTest, HeaderClickReportsTheSectionAfterItOpenedOrClosed) {
  MetadataSectionViewP const section = AddSection(300);
  std::vector<std::pair<MetadataSectionView*, bool>> reports;
  section->SetSectionViewChangedFxn(MetadataSectionView::SectionViewChangedFxn(
      new boost::function<void(MetadataSectionViewP)>([&reports](MetadataSectionViewP const& s) {
        reports.emplace_back(s.get(), s->GetOpened());
      })));
  PointT<float> const header = RootWindow::PointIn(section.get(), PointT<float>(150, 10));
  window->Click(header);
  window->Click(header);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], std::make_pair(section.get(), false));
  EXPECT_EQ(reports[1], std::make_pair(section.get(), true));

  // A click in the content is no header click.
  window->Click(RootWindow::PointIn(section.get(), PointT<float>(150, 50)));
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(MetadataSectionViewTest, CallbackMayReplaceItselfWhileRunning) {
  MetadataSectionViewP const section = AddSection(300);
  int calls = 0;
  MetadataSectionView* raw = section.get();
  section->SetSectionViewChangedFxn(MetadataSectionView::SectionViewChangedFxn(
      new boost::function<void(MetadataSectionViewP)>([&calls, raw](MetadataSectionViewP const&) {
        ++calls;
        raw->SetSectionViewChangedFxn(nullptr);
      })));
  PointT<float> const header = RootWindow::PointIn(section.get(), PointT<float>(150, 10));
  window->Click(header);
  window->Click(header);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(section->GetOpened());
}

TEST_F(MetadataSectionViewTest, HostViewFillsTheContentBelowTheHeader) {
  MetadataSectionViewP section(new MetadataSectionView(u"Label", true));
  window->ChildPushBack(section);
  boost::intrusive_ptr<qelui::ui::UI_SubView> const hosted(new qelui::ui::UI_SubView());
  section->GetContentView()->ChildPushBack(hosted);
  section->UI_SetLocalRectF(RectT<float>(10, 20, 300, 150));
  EXPECT_EQ(section->GetHeaderHeight(), qelui::controls::UI_SectionView::kDefaultHeaderHeight);
  EXPECT_EQ(hosted->UI_GetLocalRectF(true), RectT<float>(0, 0, 300, 150 - 22));
  section->UI_SetLocalRectF(RectT<float>(10, 20, 200, 100));
  EXPECT_EQ(hosted->UI_GetLocalRectF(true), RectT<float>(0, 0, 200, 100 - 22));
}

}  // namespace
}  // namespace qelmetadataui
