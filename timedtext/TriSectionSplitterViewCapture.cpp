#include "timedtext/TriSectionSplitterViewCapture.h"

#include <cmath>

#include <qelmetadataui/TriSectionSplitterView.h>
#include <qelui/ui/UI_NodeManager.h>

namespace qelmetadataui {

using qelui::ui::UI_NodeManager;

namespace {

// Motion of at most this much since the last applied y is left to add up with the next one.
constexpr float kDragThreshold = 1.0f;
// The splitter repaints at once after each step, every update flag set.
constexpr unsigned long kUpdateAllFlags = 0xFFFFFFFFul;

// v limited to [0, limit]: the upper bound first, so 0 wins when limit is negative.
float ClampShare(float v, float limit) {
  float const upper = v > limit ? limit : v;
  return upper < 0.0f ? 0.0f : upper;
}

}  // namespace

TriSectionSplitterViewCapture::TriSectionSplitterViewCapture(TriSectionSplitterView* view,
                                                             qelui::ui::MouseEvent const& press,
                                                             bool isTopSplitter)
    : InputCapture(boost::intrusive_ptr<qelui::ui::UI_Node>(view), press),
      view(view),
      lastY(press.GetPosition().y),
      startTopFraction(view->topFraction),
      startMiddleFraction(view->middleFraction),
      isTopSplitter(isTopSplitter) {}

TriSectionSplitterViewCapture::~TriSectionSplitterViewCapture() = default;

void TriSectionSplitterViewCapture::End() {
  if (!HasBeenCancelled()) return;
  view->topFraction = startTopFraction;
  view->middleFraction = startMiddleFraction;
  view->LayOut();
  view->NotifySplitterChanged(isTopSplitter);
}

bool TriSectionSplitterViewCapture::DoMouseEvent(qelui::ui::MouseEvent const& event) {
  if (!event.IsAction(qelui::ui::kMouseAction_Drag)) return false;
  qelui::ui::RectT<float> const r = view->UI_GetLocalRectF(false);
  float y = event.GetPosition().y;
  float const bottom = r.y + r.height;
  y = y < bottom ? y : bottom;
  y = y > r.y ? y : r.y;
  float const dy = y - lastY;
  if (std::fabs(dy) <= kDragThreshold) return false;
  float const available = view->GetAvailableSectionHeight();
  if (available == 0.0f) return false;
  float const open = view->GetOpenSectionFraction();
  float const d = dy / available * open;

  float& top = view->topFraction;
  float& middle = view->middleFraction;
  bool const topOpen = view->IsOpen(0);
  bool const middleOpen = view->IsOpen(1);
  if (isTopSplitter) {
    top = ClampShare(top + d, open);
    if (middleOpen) middle = ClampShare(middle - d, open);
  } else if (middleOpen) {
    middle += d;
    // Dragged up past the middle section's top, the bottom splitter pushes the top one up by what
    // it went past. Past the bottom there is nothing to push: the middle share is only limited.
    if (topOpen && middle < 0.0f) top = ClampShare(top + middle, open);
    middle = ClampShare(middle, open);
  } else {
    top = ClampShare(top + d, open);
  }
  if (topOpen && middleOpen && top + middle > 1.0f) {
    // The larger share gives up the excess, so the bottom section's share is 0 and not negative.
    if (top > middle) top = 1.0f - middle;
    else middle = 1.0f - top;
  }

  lastY = y;
  view->LayOut();
  view->NotifySplitterChanged(isTopSplitter);
  view->UI_UpdateNow(kUpdateAllFlags);
  return false;
}

bool TriSectionSplitterViewCapture::DoCursor(qelui::ui::PointT<float> const&,
                                             qelui::ui::ModifierFlags) {
  UI_NodeManager::Get(false)->GetResourceManager()->DisplayCursor(
      HasBeenCancelled() ? qelui::ui::kCursor_Default : qelui::ui::kCursor_RowResize);
  return true;
}

}  // namespace qelmetadataui
