/*
 * Scrolls one content node inside a clipped viewport, using a vertical bar that always keeps its
 * strip and a horizontal bar that shows when the content is too wide. The bars hold the scroll
 * position: callers and the wheel change a bar's value, and Place() turns the values into a
 * negative content offset. Size changes go through FitSpans() first, so that the bar spans match
 * the viewport before Place() reads them.
 */
#include <qelui/controls/UI_ScrollView.h>

#include <algorithm>
#include <cmath>

namespace qelui {
namespace controls {

namespace {
// Widths closer than this count as equal: float layout sums must not show a bar for nothing.
constexpr float kFitTolerance = 0.001f;
}  // namespace

UI_ScrollView::UI_ScrollView()
    : viewport_(new ui::UI_SubView()), content_(new ui::UI_SubView()),
      barY_(new UI_ScrollBar(UI_ScrollBar::kVertical)), barX_(new UI_ScrollBar(UI_ScrollBar::kHorizontal)) {
  // The viewport goes in before the bars, so it draws first and hit testing, which searches from
  // the last child, meets the bars first.
  ChildPushBack(viewport_);
  viewport_->ChildPushBack(content_);
  ChildPushBack(barY_);
  ChildPushBack(barX_);
  barX_->UI_Show(false);
  barY_->SetValueHook([this] { Place(); });
  barX_->SetValueHook([this] { Place(); });
}

bool UI_ScrollView::NeedsBarX() const {
  // The vertical bar's strip is taken off even while that bar is disabled, so the answer does not
  // depend on the content height. With a bar of 15 and a width of 200, content wider than 185
  // needs the horizontal bar.
  float const room = UI_GetLocalRectF(false).width - UI_ScrollBar::GetDefaultSize();
  return contentSize_.x > std::max(0.0f, room) + kFitTolerance;
}

RectT<float> UI_ScrollView::GetViewportRect() const {
  RectT<float> const r = UI_GetLocalRectF(false);
  float const barSize = UI_ScrollBar::GetDefaultSize();
  float const height = NeedsBarX() ? r.height - barSize : r.height;
  return RectT<float>(0, 0, std::max(0.0f, r.width - barSize), std::max(0.0f, height));
}

float UI_ScrollView::GetScrollTop() const { return barY_->GetValue().first; }

float UI_ScrollView::GetScrollLeft() const { return barX_->GetValue().first; }

void UI_ScrollView::FitSpans() {
  RectT<float> const viewport = GetViewportRect();
  float const top = barY_->GetValue().first;
  float const left = barX_->GetValue().first;
  // Keeps the scroll position and renews only the span's length.
  barY_->SetValue(UI_ScrollBar::Range(top, top + viewport.height));
  barX_->SetValue(UI_ScrollBar::Range(left, left + viewport.width));
}

void UI_ScrollView::SetContentSize(PointT<float> const& size) {
  contentSize_ = size;
  barY_->SetExtent(UI_ScrollBar::Range(0, std::max(size.y, 0.0f)));
  barX_->SetExtent(UI_ScrollBar::Range(0, std::max(size.x, 0.0f)));
  FitSpans();
  Place();
}

void UI_ScrollView::Place() {
  RectT<float> const r = UI_GetLocalRectF(false);
  RectT<float> const viewport = GetViewportRect();
  float const barSize = UI_ScrollBar::GetDefaultSize();
  viewport_->UI_SetLocalRectF(viewport);
  barY_->UI_SetLocalRectF(RectT<float>(std::max(0.0f, r.width - barSize), 0, barSize, r.height));
  barY_->SetDisabled(!barY_->IsScrollable());
  // A hidden horizontal bar counts as position 0, so content that fits again does not stay shifted
  // to the left.
  bool const sideways = NeedsBarX();
  barX_->UI_Show(sideways);
  barX_->UI_SetLocalRectF(RectT<float>(0, viewport.height, viewport.width, sideways ? barSize : 0));
  float const top = barY_->GetValue().first;
  float const left = sideways ? barX_->GetValue().first : 0.0f;
  content_->UI_SetLocalRectF(RectT<float>(-left, -top, std::max(contentSize_.x, viewport.width),
                                          std::max(contentSize_.y, viewport.height)));
  // Runs last, so the hook sees the new rectangles.
  if (!hook_.empty()) hook_();
}

void UI_ScrollView::OffsetScroll(PointT<float> const& offset, std::pair<float, float>* xSpan,
                                 std::pair<float, float>* ySpan, bool absolute) {
  RectT<float> const viewport = GetViewportRect();
  // Offsets are content movement, hence the minus sign: from top 10, a relative y of -5 asks for
  // 15, while an absolute y of -30 asks for 30.
  float const top = absolute ? -offset.y : GetScrollTop() - offset.y;
  float const left = absolute ? -offset.x : GetScrollLeft() - offset.x;
  barY_->SetValue(UI_ScrollBar::Range(top, top + viewport.height));
  barX_->SetValue(UI_ScrollBar::Range(left, left + viewport.width));
  Place();
  if (xSpan != nullptr) *xSpan = barX_->GetValue();
  if (ySpan != nullptr) *ySpan = barY_->GetValue();
}

void UI_ScrollView::ScrollToShow(float top, float bottom) {
  UI_ScrollBar::Range const span = barY_->GetValue();
  float const height = GetViewportRect().height;
  if (top >= span.first && bottom <= span.first + height) return;
  // Scrolls by the least amount: with a height of 100 at position 50, showing 180 to 200 moves the
  // top to 100.
  float const newTop = top < span.first ? top : bottom - height;
  barY_->SetValue(UI_ScrollBar::Range(newTop, newTop + height));
  Place();
}

void UI_ScrollView::UI_SizeChanged(RectT<float> const& bounds) {
  ui::UI_SubView::UI_SizeChanged(bounds);
  FitSpans();
  Place();
}

bool UI_ScrollView::UI_DoMouseEvent(UI_Node*, MouseEvent const& event) {
  if (!event.IsAction(ui::kMouseAction_Wheel) || event.GetMouseWheelDelta() == 0) return false;
  int const axis = event.GetMouseWheelAxis();
  bool const shift = event.GetModKey().Any(ui::kModifier_Shift);
  UI_ScrollBar* bar = nullptr;
  if (axis == ui::kWheelAxis_Horizontal || (axis == ui::kWheelAxis_Vertical && shift)) {
    bar = barX_.get();
  } else if (axis == ui::kWheelAxis_Vertical) {
    bar = barY_.get();
  }
  if (bar == nullptr || !bar->IsScrollable()) return false;
  bar->DoScroll(event.GetMouseWheelDelta() > 0, false, std::fabs(event.GetMouseWheelDelta()));
  return true;
}

}  // namespace controls
}  // namespace qelui
