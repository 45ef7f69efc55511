/*
 * Lays out the shown children one after another in a row or a column, inside the margins.
 * UI_GetRecommendedSize and Arrange both measure children with SizeOf and skip hidden ones, so the
 * size asked for and the places given follow the same rules. Arranging happens when the view's
 * size changes or when InvalidateAll is called; SetMargins only stores its values, which count
 * from the next arrangement.
 */
#include <qelui/controls/UI_ArrangementView.h>

#include <algorithm>

namespace qelui {
namespace controls {

UI_ArrangementView::UI_ArrangementView(Type type) : type_(type) {}

void UI_ArrangementView::SetMargins(float left, float top, float right, float bottom) {
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
}

namespace {

// Takes the larger of the wanted and the present size on each axis, so arranging never shrinks a
// child. One that wants 80 by 20 and is now 100 by 16 counts as 100 by 20.
PointT<float> SizeOf(UI_Node const* child, pictor::SupplierInterface const* supplier) {
  PointT<float> const wanted = child->UI_GetRecommendedSize(supplier);
  RectT<float> const now = child->UI_GetLocalRectF(false);
  return PointT<float>(std::max(wanted.x, now.width), std::max(wanted.y, now.height));
}

}  // namespace

PointT<float> UI_ArrangementView::UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const {
  float along = 0, across = 0;
  int shown = 0;
  for (std::size_t i = 0; i < UI_GetChildCount(); ++i) {
    UI_Node const* child = UI_GetChild(i);
    if (!child->UI_IsShown()) continue;
    PointT<float> const s = SizeOf(child, supplier);
    along += type_ == kRow ? s.x : s.y;
    across = std::max(across, type_ == kRow ? s.y : s.x);
    ++shown;
  }
  // Spacing lies only between children: three of length 50 with spacing 8 take 150 + 16. The test
  // keeps an empty view from getting a negative gap.
  float const gaps = shown > 1 ? (shown - 1) * (type_ == kRow ? hSpacing_ : vSpacing_) : 0;
  return type_ == kRow ? PointT<float>(left_ + along + gaps + right_, top_ + across + bottom_)
                       : PointT<float>(left_ + across + right_, top_ + along + gaps + bottom_);
}

void UI_ArrangementView::InvalidateAll() {
  // The groups are told first, so that Arrange measures them afterwards.
  for (std::size_t i = 0; i < UI_GetChildCount(); ++i) {
    if (auto* group = dynamic_cast<arrange::DynamicGroup*>(UI_GetChild(i))) group->InvalidateAll();
  }
  Arrange();
}

void UI_ArrangementView::UI_SizeChanged(RectT<float> const& bounds) {
  ui::UI_SubView::UI_SizeChanged(bounds);
  Arrange();
}

void UI_ArrangementView::Arrange() {
  // Setting a child's frame below can run callbacks that lead back here; the flag ends such a
  // nested call at once, before it moves children under the running loop.
  if (arranging_) return;
  arranging_ = true;
  pictor::SupplierInterface const* supplier = UI_GetDrawSupplier();
  RectT<float> const r = UI_GetLocalRectF(false);
  float pos = type_ == kRow ? left_ : top_;
  float const crossStart = type_ == kRow ? top_ : left_;
  float const crossLength = (type_ == kRow ? r.height - top_ - bottom_ : r.width - left_ - right_);
  for (std::size_t i = 0; i < UI_GetChildCount(); ++i) {
    UI_Node* child = UI_GetChild(i);
    if (!child->UI_IsShown()) continue;
    PointT<float> const s = SizeOf(child, supplier);
    float const along = type_ == kRow ? s.x : s.y;
    float across = type_ == kRow ? s.y : s.x;
    float offset = 0;
    // Filling stretches a child to the cross length but leaves a larger one as it is. With cross
    // length 40 and a child 20 across, centring gives offset 10 and end alignment 20.
    if (alignment_ == kAlignFill) across = std::max(across, crossLength);
    else if (alignment_ == kAlignCenter) offset = (crossLength - across) * 0.5f;
    else if (alignment_ == kAlignEnd) offset = crossLength - across;
    // A child larger than the cross length would get a negative offset; it starts at the margin
    // instead and runs over at the far side.
    if (offset < 0) offset = 0;
    child->UI_SetLocalRectF(type_ == kRow ? RectT<float>(pos, crossStart + offset, along, across)
                                          : RectT<float>(crossStart + offset, pos, across, along));
    pos += along + (type_ == kRow ? hSpacing_ : vSpacing_);
  }
  arranging_ = false;
}

}  // namespace controls
}  // namespace qelui
