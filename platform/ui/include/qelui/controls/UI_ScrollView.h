#pragma once
// A view that scrolls a content view under a viewport: vertically, with a scroll bar at its right
// edge (always there; disabled when everything fits), and sideways when the content is wider than
// the viewport, with a scroll bar along its bottom edge that is there only then. The wheel scrolls
// it up and down; the wheel with Shift held, or a sideways wheel, scrolls it sideways.

#include <boost/function.hpp>
#include <qelui/controls/UI_ScrollBar.h>

namespace qelui {
namespace controls {

class UI_ScrollView : public ui::UI_SubView {
 public:
  UI_ScrollView();
  /// The view that holds what is scrolled; its frame is managed by the scroll view.
  ui::UI_SubView* GetContentView() const { return content_.get(); }
  /// The vertical bar (never null here).
  UI_ScrollBar* GetScrollBarY() const { return barY_.get(); }
  /// The horizontal bar (never null; shown only while the content is wider than the viewport).
  UI_ScrollBar* GetScrollBarX() const { return barX_.get(); }
  /// The width and height of what is scrolled.
  void SetContentSize(PointT<float> const& size);
  PointT<float> GetContentSize() const { return contentSize_; }
  /// The viewport in the scroll view's coordinates (its bounds less the bars).
  RectT<float> GetViewportRect() const;
  /// The first content y shown.
  float GetScrollTop() const;
  /// The first content x shown.
  float GetScrollLeft() const;
  /// absolute: places the content's origin at offset (scroll left = -offset.x, scroll top =
  /// -offset.y); otherwise moves the content by offset. Clamped to the range; xSpan and ySpan,
  /// when not null, receive the spans shown afterwards.
  void OffsetScroll(PointT<float> const& offset, std::pair<float, float>* xSpan,
                    std::pair<float, float>* ySpan, bool absolute);
  /// Scrolls as little as needed so that content rows [top, bottom) are shown.
  void ScrollToShow(float top, float bottom);
  /// Called after every change of the scroll position or of the viewport.
  void SetScrollChangedHook(boost::function<void()> const& hook) { hook_ = hook; }

  void UI_SizeChanged(RectT<float> const& bounds) override;
  bool UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) override;

 private:
  /// True while the content is wider than the space left of the vertical bar.
  bool NeedsBarX() const;
  /// Brings both spans to the viewport's size from their present starts.
  void FitSpans();
  void Place();
  boost::intrusive_ptr<ui::UI_SubView> viewport_;
  boost::intrusive_ptr<ui::UI_SubView> content_;
  boost::intrusive_ptr<UI_ScrollBar> barY_;
  boost::intrusive_ptr<UI_ScrollBar> barX_;
  PointT<float> contentSize_;
  boost::function<void()> hook_;
};

}  // namespace controls
}  // namespace qelui
