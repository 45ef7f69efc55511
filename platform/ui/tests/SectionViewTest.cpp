/*
 * Clicks on a section's header and content to check that only the header toggles it, that its
 * content is hidden while closed, and that each toggle passes through the virtual DoSetOpened,
 * which a derived class counts.
 */
#include <gtest/gtest.h>

#include <qelui/controls/UI_SectionView.h>
#include "ControlTestSupport.h"

using namespace qelui;
namespace qt = qelui::testing;
using qelcore::U16String;
using controls::UI_SectionView;

namespace {
struct CountingSection : UI_SectionView {
  void DoSetOpened(bool opened) override {
    ++calls;
    // The base does the actual opening and closing; without this call the clicks would be counted
    // but GetOpened would not change.
    UI_SectionView::DoSetOpened(opened);
  }
  int calls = 0;
};
}  // namespace

TEST(SectionView, AHeaderClickClosesAndOpensThroughDoSetOpened) {
  auto window = qt::RootWindow::Create(200, 200);
  auto section = testsupport::Place(window.get(), boost::intrusive_ptr<CountingSection>(new CountingSection()),
                                    ui::RectT<float>(0, 0, 200, 150));
  float const h = UI_SectionView::kDefaultHeaderHeight;
  // The content gets what the header leaves of the frame's 150 height.
  EXPECT_EQ(section->GetContentView()->UI_GetLocalRectF(true), ui::RectT<float>(0, h, 200, 150 - h));
  window->Click(ui::PointT<float>(50, 5));
  EXPECT_FALSE(section->GetOpened());
  EXPECT_FALSE(section->GetContentView()->UI_IsShown());
  window->Click(ui::PointT<float>(50, 5));
  EXPECT_TRUE(section->GetOpened());
  EXPECT_EQ(section->calls, 2);
  window->Click(ui::PointT<float>(50, h + 10));  // in the content: no toggle
  EXPECT_EQ(section->calls, 2);
}
