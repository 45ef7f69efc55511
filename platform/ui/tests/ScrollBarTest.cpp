#include <gtest/gtest.h>

#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_ScrollView.h>
#include "ControlTestSupport.h"

using namespace qelui;
namespace qt = qelui::testing;
using qelcore::U16String;
using controls::UI_ScrollBar;
using controls::UI_ScrollView;
using Range = UI_ScrollBar::Range;

TEST(ScrollBar, TheValueStaysInsideTheExtent) {
  struct Row {
    Range extent, set, expected;
  };
  // A value that fits is shifted with its length kept: 90..130 is 40 long and becomes 60..100, and
  // -5..15 becomes 0..20. One longer than the extent is cut to it, as 0..40 becomes 0..10.
  Row const rows[] = {
      {{0, 100}, {10, 30}, {10, 30}},
      {{0, 100}, {90, 130}, {60, 100}},
      {{0, 100}, {-5, 15}, {0, 20}},
      {{0, 10}, {0, 40}, {0, 10}},
  };
  for (Row const& row : rows) {
    boost::intrusive_ptr<UI_ScrollBar> bar(new UI_ScrollBar(4));
    bar->SetExtent(row.extent);
    bar->SetValue(row.set);
    EXPECT_EQ(bar->GetValue(), row.expected);
    EXPECT_EQ(bar->GetValueRange(), row.expected);
  }
}

TEST(ScrollBar, ScrollableOnlyWhenTheExtentIsLongerThanTheSpan) {
  boost::intrusive_ptr<UI_ScrollBar> bar(new UI_ScrollBar(4));
  bar->SetExtent(Range(0, 100));
  bar->SetValue(Range(0, 100));
  // Equal lengths leave nowhere to go, so the comparison is strict.
  EXPECT_FALSE(bar->IsScrollable());
  bar->SetExtent(Range(0, 200));
  EXPECT_TRUE(bar->IsScrollable());
}

TEST(ScrollBar, DoScrollStepsByLinesOrPagesAndNotifies) {
  boost::intrusive_ptr<UI_ScrollBar> bar(new UI_ScrollBar(4));
  testsupport::Counter changed, interactive;
  bar->NotifyWhenChanged(changed.Notifier());
  bar->NotifyWhenChangedInteractively(interactive.Notifier());
  bar->SetExtent(Range(0, 500));
  bar->SetValue(Range(0, 100));
  bar->DoScroll(true, false, 2);
  // Two lines forward moved the range by 32, so a line is 16 units.
  EXPECT_EQ(bar->GetValue(), Range(32, 132));
  bar->DoScroll(false, true, 1);
  // A page back from 32 would pass the start, so the range stops at 0 and keeps its length of 100.
  EXPECT_EQ(bar->GetValue(), Range(0, 100));
  // The notifiers were attached before SetExtent and SetValue, so a count of 2 also shows that
  // those setters stay silent.
  EXPECT_EQ(changed.calls, 2);
  EXPECT_EQ(interactive.calls, 2);
  bar->DoScroll(false, false, 1);  // already at the start
  EXPECT_EQ(changed.calls, 2);
}

TEST(ScrollBar, DraggingTheThumbNotifiesInteractivelyThenOnce) {
  auto window = qt::RootWindow::Create(100, 200);
  auto bar = testsupport::Place(window.get(), boost::intrusive_ptr<UI_ScrollBar>(new UI_ScrollBar(4)),
                                ui::RectT<float>(0, 0, 14, 200));
  bar->SetExtent(Range(0, 400));
  bar->SetValue(Range(0, 100));  // the thumb covers 0..50 of the track
  testsupport::Counter changed, interactive;
  bar->NotifyWhenChanged(changed.Notifier());
  bar->NotifyWhenChangedInteractively(interactive.Notifier());
  window->Drag(ui::PointT<float>(7, 10), ui::PointT<float>(7, 60), 5);
  // The track is 200 long for 400 units, so each pixel is worth 2 and the 50 pixels dragged move
  // the value by 100.
  EXPECT_EQ(bar->GetValue(), Range(100, 200));
  EXPECT_EQ(changed.calls, 1);
  // A lower bound, since only one call for each of the five motion steps is required.
  EXPECT_GE(interactive.calls, 5);
}

TEST(ScrollView, TheWheelScrollsTheContentAndOffsetScrollPlacesIt) {
  auto window = qt::RootWindow::Create(200, 100);
  auto view = testsupport::Place(window.get(), boost::intrusive_ptr<UI_ScrollView>(new UI_ScrollView()),
                                 ui::RectT<float>(0, 0, 200, 100));
  view->SetContentSize(ui::PointT<float>(186, 400));
  EXPECT_EQ(view->GetScrollBarY()->GetValue(), Range(0, 100));
  window->Wheel(ui::PointT<float>(50, 50), 1);
  EXPECT_EQ(view->GetScrollTop(), 16.0f);
  EXPECT_EQ(view->GetContentView()->UI_GetLocalRectF(true).y, -16.0f);
  std::pair<float, float> span;
  view->OffsetScroll(ui::PointT<float>(0, -50), nullptr, &span, true);
  // The offset is the content's position, not a distance: added to the present 16 it would have
  // given 66..166.
  EXPECT_EQ(span, Range(50, 150));
  view->OffsetScroll(ui::PointT<float>(0, -1000), nullptr, nullptr, true);
  // The furthest top is the content height less the visible height, 400 - 100.
  EXPECT_EQ(view->GetScrollTop(), 300.0f);
  view->SetContentSize(ui::PointT<float>(186, 50));
  // Content of 50 fits in the 100 visible, so the old top of 300 has to fall back to 0.
  EXPECT_EQ(view->GetScrollTop(), 0.0f);
  EXPECT_TRUE(view->GetScrollBarY()->UI_IsDisabled());
}

TEST(ScrollView, ContentWiderThanTheViewportScrollsSidewaysWithABarAlongTheBottom) {
  auto window = qt::RootWindow::Create(200, 100);
  auto view = testsupport::Place(window.get(), boost::intrusive_ptr<UI_ScrollView>(new UI_ScrollView()),
                                 ui::RectT<float>(0, 0, 200, 100));
  view->SetContentSize(ui::PointT<float>(400, 400));
  UI_ScrollBar* const bar = view->GetScrollBarX();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->UI_IsShown());
  EXPECT_FALSE(bar->IsVertical());
  // The bar takes its height from the viewport, which keeps the width left of the vertical bar.
  EXPECT_EQ(view->GetViewportRect(), ui::RectT<float>(0, 0, 186, 86));
  EXPECT_EQ(bar->UI_GetLocalRectF(true), ui::RectT<float>(0, 86, 186, 14));
  EXPECT_EQ(bar->GetValue(), Range(0, 186));

  struct Step {
    char const* what;
    float delta;
    ui::WheelAxis axis;
    ui::ModifierFlags modifiers;
    float left, top;
  };
  Step const steps[] = {
      {"the wheel with Shift", 1, ui::kWheelAxis_Vertical, ui::ModifierFlags(ui::kModifier_Shift), 16, 0},
      {"a sideways wheel", 2, ui::kWheelAxis_Horizontal, ui::ModifierFlags(), 48, 0},
      {"the wheel alone still scrolls down", 1, ui::kWheelAxis_Vertical, ui::ModifierFlags(), 48, 16},
      {"back with Shift", -1, ui::kWheelAxis_Vertical, ui::ModifierFlags(ui::kModifier_Shift), 32, 16},
      {"not past the right end", 100, ui::kWheelAxis_Horizontal, ui::ModifierFlags(), 214, 16},
  };
  for (Step const& step : steps) {
    window->Wheel(ui::PointT<float>(50, 50), step.delta, step.axis, step.modifiers);
    EXPECT_EQ(view->GetScrollLeft(), step.left) << step.what;
    EXPECT_EQ(view->GetScrollTop(), step.top) << step.what;
    EXPECT_EQ(view->GetContentView()->UI_GetLocalRectF(true), ui::RectT<float>(-step.left, -step.top, 400, 400))
        << step.what;
  }

  // Dragging the thumb back to the left end, and an absolute offset.
  ui::RectT<float> const thumb = bar->GetThumbRect();
  ui::PointT<float> const grip = qt::RootWindow::PointIn(bar, ui::PointT<float>(thumb.x + 5, 7));
  window->Drag(grip, ui::PointT<float>(grip.x - 200, grip.y));
  EXPECT_EQ(view->GetScrollLeft(), 0.0f);
  std::pair<float, float> xSpan;
  view->OffsetScroll(ui::PointT<float>(-100, -16), &xSpan, nullptr, true);
  EXPECT_EQ(xSpan, Range(100, 286));

  // Content that fits again: no bar, the whole height, and the content back at the left.
  view->SetContentSize(ui::PointT<float>(186, 400));
  EXPECT_FALSE(bar->UI_IsShown());
  EXPECT_EQ(view->GetScrollLeft(), 0.0f);
  EXPECT_EQ(view->GetViewportRect(), ui::RectT<float>(0, 0, 186, 100));
  window->Wheel(ui::PointT<float>(50, 50), 1, ui::kWheelAxis_Vertical, ui::ModifierFlags(ui::kModifier_Shift));
  EXPECT_EQ(view->GetScrollLeft(), 0.0f);
  EXPECT_EQ(view->GetScrollTop(), 16.0f);  // with Shift the wheel turns sideways, where nothing scrolls now
}
