/*
 * Covers the scroll bar alone and inside a scroll view. A bar holds an extent and a value, both
 * ranges; the value's length is the visible span, and moves keep it within the extent. Scrolling
 * by lines, pages or dragging reports through two notifiers, one for interactive steps and one for
 * finished changes, while the scroll view translates its bar's value into the position of its
 * content.
 */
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
