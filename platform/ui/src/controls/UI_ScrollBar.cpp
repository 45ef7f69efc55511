/*
 * Keeps a span of values inside an extent and puts a scroll bar on top of it. Both setters pass
 * the span through Fitted, so it stays ordered, inside the extent and no longer than it, and they
 * run the hook only when the span really changed. User input goes one level higher: dragging the
 * thumb ends in UserSetValue, the wheel and presses on the track end in DoScroll, and these two
 * also send change messages.
 */
#include <qelui/controls/UI_ScrollBar.h>

#include <algorithm>
#include <cmath>
#include <qelui/ui/UI_NodeManager.h>
#include "ControlDrawing.h"

namespace qelui {
namespace controls {

// Shortens the span first and shifts it second, so a span pushed past an end keeps its length. In
// an extent of 0 to 100, a span of 90 to 120 becomes 70 to 100, and -10 to 20 becomes 0 to 30.
template <class T>
typename UI_SliderT<T>::Range UI_SliderT<T>::Fitted(Range span) const {
  if (span.second < span.first) std::swap(span.first, span.second);
  T length = span.second - span.first;
  T const extentLength = extent_.second - extent_.first;
  if (length > extentLength) length = extentLength;
  T start = span.first;
  if (start + length > extent_.second) start = extent_.second - length;
  if (start < extent_.first) start = extent_.first;
  return Range(start, start + length);
}

// The extent is stored before the span is fitted, as Fitted reads it. A span of 60 to 90 in an
// extent cut to 0 to 50 moves to 20 to 50. The repaint happens in any case, since a new extent
// alone changes the thumb; the hook waits for a moved span.
template <class T>
void UI_SliderT<T>::SetExtent(Range const& extent) {
  extent_ = extent.second < extent.first ? Range(extent.second, extent.first) : extent;
  // The span keeps its length where it can: a view's span is its height, whatever the range.
  T const length = value_.second - value_.first;
  Range const before = value_;
  value_ = Fitted(Range(value_.first, value_.first + length));
  this->UI_Invalidate();
  if (value_ != before && !hook_.empty()) hook_();
}

template <class T>
void UI_SliderT<T>::SetValue(Range const& span) {
  Range const before = value_;
  value_ = Fitted(span);
  if (value_ != before) {
    this->UI_Invalidate();
    if (!hook_.empty()) hook_();
  }
}

template <class T>
bool UI_SliderT<T>::IsScrollable() const {
  // The small tolerance keeps float rounding from making a span that fills its extent look
  // scrollable.
  return (extent_.second - extent_.first) - (value_.second - value_.first) > T(0.001);
}

// Steps of a drag that change nothing stay silent, but the final call always reports, since the
// last step has often set the value already. A final call sends the interactive message first and
// the lasting one after it.
template <class T>
void UI_SliderT<T>::UserSetValue(Range const& span, bool final) {
  Range const before = value_;
  SetValue(span);
  if (value_ == before && !final) return;
  ui::UI_ControlChangedMessage message(this);
  this->NotifyChangedInteractively(&message);
  if (final) this->NotifyChanged(&message);
}

// A page is the length of the span, so 20 to 50 goes forward to 50 to 80. One scroll is a complete
// change and sends both messages, but at an end of the extent, where Fitted gives back the same
// span, it sends none.
template <class T>
void UI_SliderT<T>::DoScroll(bool forward, bool byPage, T amount) {
  T const length = value_.second - value_.first;
  T const step = (byPage ? length : kLineStep) * amount;
  T const delta = forward ? step : -step;
  Range const before = value_;
  SetValue(Range(value_.first + delta, value_.second + delta));
  if (value_ != before) {
    ui::UI_ControlChangedMessage message(this);
    this->NotifyChangedInteractively(&message);
    this->NotifyChanged(&message);
  }
}

// The member functions are defined in this source file, so the float version must be instantiated
// here for others to link with it.
template class UI_SliderT<float>;

namespace {
constexpr float kMinimumThumb = 12.0f;
}  // namespace

/// A drag of the thumb: the span follows the pointer.
class ThumbCapture : public ui::InputCapture {
 public:
  ThumbCapture(UI_ScrollBar* bar, MouseEvent const& press)
      : InputCapture(boost::intrusive_ptr<UI_Node>(bar), press), bar_(bar), start_(bar->GetValue()) {}
  bool DoMouseEvent(MouseEvent const& event) override {
    if (!event.IsAction(ui::kMouseAction_Drag)) return false;
    bar_->UserSetValue(Moved(event), false);
    return false;
  }
  // A cancelled drag returns to the span it had at the press. The final flag makes the closing
  // message go out even if the pointer never moved.
  void End() override { bar_->UserSetValue(HasBeenCancelled() ? start_ : bar_->GetValue(), true); }

 private:
  // Measures from the press and not from the last event, so a pointer that overshoots an end and
  // returns finds the thumb under it again. With a track of 200 and an extent of 1000, a move of
  // 10 shifts the span by 50. An empty track gives no shift instead of a division by zero.
  UI_ScrollBar::Range Moved(MouseEvent const& event) const {
    RectT<float> const r = bar_->UI_GetLocalRectF(false);
    bool const vertical = bar_->IsVertical();
    float const track = (vertical ? r.height : r.width);
    UI_ScrollBar::Range const extent = bar_->GetExtent();
    float const extentLength = extent.second - extent.first;
    float const moved = vertical ? event.GetPosition().y - GetPressEvent().GetPosition().y
                                 : event.GetPosition().x - GetPressEvent().GetPosition().x;
    float const delta = track > 0 ? moved * extentLength / track : 0;
    return UI_ScrollBar::Range(start_.first + delta, start_.second + delta);
  }
  UI_ScrollBar* bar_;
  UI_ScrollBar::Range start_;
};

UI_ScrollBar::UI_ScrollBar(Flags<unsigned long> flags) : flags_(flags) { SetWantsKeyboardFocus(false); }

// A flag decides before the shape does, and a square bar without flags counts as vertical.
bool UI_ScrollBar::IsVertical() const {
  if (flags_.Any(kVertical)) return true;
  if (flags_.Any(kHorizontal)) return false;
  RectT<float> const r = UI_GetLocalRectF(false);
  return r.height >= r.width;
}

// An empty extent gives a thumb that fills the track. On a track of 100 with an extent of 0 to
// 1000, the span 900 to 1000 starts at 90 with length 10; the minimum makes it 12, and the start
// moves back to 88 so that the thumb ends with the track.
RectT<float> UI_ScrollBar::GetThumbRect() const {
  RectT<float> const r = UI_GetLocalRectF(false);
  bool const vertical = IsVertical();
  float const track = vertical ? r.height : r.width;
  Range const extent = GetExtent(), value = GetValue();
  float const extentLength = extent.second - extent.first;
  float start = 0, length = track;
  if (extentLength > 0) {
    start = (value.first - extent.first) / extentLength * track;
    length = std::max(kMinimumThumb, (value.second - value.first) / extentLength * track);
    if (start + length > track) start = std::max(0.0f, track - length);
  }
  return vertical ? RectT<float>(2, start, r.width - 4, length) : RectT<float>(start, 2, length, r.height - 4);
}

void UI_ScrollBar::UI_Draw(Pictor* pictor) const {
  draw::FillTheme(pictor, UI_GetLocalRectF(false), pictor::kTheme_ScrollTrack);
  if (IsScrollable() && UI_IsEnabled()) draw::FillTheme(pictor, GetThumbRect(), pictor::kTheme_ScrollThumb);
  UI_SliderT<float>::UI_Draw(pictor);
}

bool UI_ScrollBar::UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) {
  if (target != this) return false;
  if (event.IsAction(ui::kMouseAction_Wheel)) {
    if (event.GetMouseWheelDelta() == 0 || !IsScrollable()) return false;
    DoScroll(event.GetMouseWheelDelta() > 0, false, std::fabs(event.GetMouseWheelDelta()));
    return true;
  }
  if (!event.IsAction(ui::kMouseAction_Down) || !event.IsButton(ui::kMouseButton_Left) || !IsScrollable()) {
    return false;
  }
  RectT<float> const thumb = GetThumbRect();
  if (thumb.Contains(event.GetPosition())) {
    ui::UI_NodeManager::Get()->BeginInputCapture(new ThumbCapture(this, event));
  } else {
    // A press at or past the far end of the thumb pages forward, any other press outside it pages
    // back.
    bool const after = IsVertical() ? event.GetPosition().y >= thumb.Bottom() : event.GetPosition().x >= thumb.Right();
    DoScroll(after, true, 1.0f);
  }
  return true;
}

}  // namespace controls
}  // namespace qelui
