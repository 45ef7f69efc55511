/*
 * Shows a tall content node through a viewport and scrolls it vertically with a bar at the right
 * edge. The span of the bar is the record of the scroll position: its start is the top of the
 * visible part, its length the height of the viewport. Resizing, new content sizes and scroll
 * requests write that span, and Place then turns it into node positions.
 */
#include <qelui/controls/UI_ScrollView.h>

#include <algorithm>
#include <cmath>

namespace qelui {
namespace controls {

UI_ScrollView::UI_ScrollView()
    : viewport_(new ui::UI_SubView()), content_(new ui::UI_SubView()), barY_(new UI_ScrollBar(UI_ScrollBar::kVertical)) {
  ChildPushBack(viewport_);
  viewport_->ChildPushBack(content_);
  ChildPushBack(barY_);
  // The hook covers changes made on the bar itself. It runs only when the span changes, so methods
  // that need a new layout in any case call Place themselves.
  barY_->SetValueHook([this] { Place(); });
}

RectT<float> UI_ScrollView::GetViewportRect() const {
  RectT<float> const r = UI_GetLocalRectF(false);
  return RectT<float>(0, 0, std::max(0.0f, r.width - UI_ScrollBar::GetDefaultSize()), r.height);
}

float UI_ScrollView::GetScrollTop() const { return barY_->GetValue().first; }

void UI_ScrollView::SetContentSize(PointT<float> const& size) {
  contentSize_ = size;
  RectT<float> const viewport = GetViewportRect();
  // The top is read before SetExtent, which may move the span. The extent has to come before the
  // value, because SetValue fits into the extent it finds.
  float const top = barY_->GetValue().first;
  barY_->SetExtent(UI_ScrollBar::Range(0, std::max(size.y, 0.0f)));
  barY_->SetValue(UI_ScrollBar::Range(top, top + viewport.height));
  Place();
}

void UI_ScrollView::Place() {
  RectT<float> const r = UI_GetLocalRectF(false);
  RectT<float> const viewport = GetViewportRect();
  float const barSize = UI_ScrollBar::GetDefaultSize();
  viewport_->UI_SetLocalRectF(viewport);
  barY_->UI_SetLocalRectF(RectT<float>(std::max(0.0f, r.width - barSize), 0, barSize, r.height));
  barY_->SetDisabled(!barY_->IsScrollable());
  float const top = barY_->GetValue().first;
  // Scrolling down by 40 puts the content at -40. Content shorter than the viewport is stretched
  // to fill it.
  content_->UI_SetLocalRectF(RectT<float>(0, -top, viewport.width, std::max(contentSize_.y, viewport.height)));
  if (!hook_.empty()) hook_();
}

// Offsets describe the movement of the content, so their sign is the reverse of the top's: an
// absolute -30 gives a top of 30, and a relative 10 scrolls back by 10. The spans are reported
// after fitting, and the horizontal one is always the full width.
void UI_ScrollView::OffsetScroll(PointT<float> const& offset, std::pair<float, float>* xSpan,
                                 std::pair<float, float>* ySpan, bool absolute) {
  float const height = GetViewportRect().height;
  float const top = absolute ? -offset.y : GetScrollTop() - offset.y;
  barY_->SetValue(UI_ScrollBar::Range(top, top + height));
  Place();
  if (xSpan != nullptr) *xSpan = std::pair<float, float>(0, GetViewportRect().width);
  if (ySpan != nullptr) *ySpan = barY_->GetValue();
}

// Scrolls no further than needed. With 100 to 200 visible, a range of 190 to 230 moves the top to
// 130, and one that starts at 50 moves it to 50.
void UI_ScrollView::ScrollToShow(float top, float bottom) {
  UI_ScrollBar::Range const span = barY_->GetValue();
  float const height = GetViewportRect().height;
  if (top >= span.first && bottom <= span.first + height) return;
  float const newTop = top < span.first ? top : bottom - height;
  barY_->SetValue(UI_ScrollBar::Range(newTop, newTop + height));
  Place();
}

void UI_ScrollView::UI_SizeChanged(RectT<float> const& bounds) {
  ui::UI_SubView::UI_SizeChanged(bounds);
  float const top = barY_->GetValue().first;
  barY_->SetValue(UI_ScrollBar::Range(top, top + GetViewportRect().height));
  Place();
}

bool UI_ScrollView::UI_DoMouseEvent(UI_Node*, MouseEvent const& event) {
  if (!event.IsAction(ui::kMouseAction_Wheel) || event.GetMouseWheelAxis() != ui::kWheelAxis_Vertical) return false;
  if (event.GetMouseWheelDelta() == 0 || !barY_->IsScrollable()) return false;
  barY_->DoScroll(event.GetMouseWheelDelta() > 0, false, std::fabs(event.GetMouseWheelDelta()));
  return true;
}

}  // namespace controls
}  // namespace qelui
