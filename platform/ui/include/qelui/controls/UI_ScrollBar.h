#pragma once
// Sliders and scroll bars. The extent is the whole range (first, second); the value is the span
// shown (top, bottom), always kept inside the extent with its length at most the extent's.
// Dragging the thumb notifies interactively at each step and once more as a change at the end; a
// click in the track pages; DoScroll steps; setting values from code notifies nobody, but runs
// the value hook that the bar's owner (a scroll view) installs.

#include <utility>
#include <boost/function.hpp>
#include <qelui/controls/UI_ControlView.h>

namespace qelui {
namespace controls {

template <class T>
class UI_SliderT : public UI_InteractiveControlView {
 public:
  using Range = std::pair<T, T>;

  Range GetExtent() const { return extent_; }
  /// Sets the whole range and brings the value inside it.
  void SetExtent(Range const& extent);
  Range GetValue() const { return value_; }
  /// The span shown (the same as GetValue).
  Range GetValueRange() const { return value_; }
  /// Shows span (moved and shortened to fit the extent).
  void SetValue(Range const& span);
  /// True when the extent is longer than the span shown.
  bool IsScrollable() const;
  /// Moves the span towards the end (forward) or the start, by amount lines (16 units each) or,
  /// with byPage, by amount spans; notifies as a change by the user.
  void DoScroll(bool forward, bool byPage, T amount);
  /// Called after every change of the value, by the user or by code.
  void SetValueHook(boost::function<void()> const& hook) { hook_ = hook; }

  static constexpr T kLineStep = T(16);

 protected:
  /// Sets the value as the user does: notifies interactively, and as a change when final.
  void UserSetValue(Range const& span, bool final);

 private:
  Range Fitted(Range span) const;
  Range extent_{T(0), T(0)};
  Range value_{T(0), T(0)};
  boost::function<void()> hook_;
};

class UI_ScrollBar : public UI_SliderT<float> {
 public:
  /// Construction flags: kVertical makes a vertical bar, kHorizontal a horizontal one; without
  /// either the bar is vertical when it is taller than wide.
  enum : unsigned long { kHorizontal = 2, kVertical = 4 };
  explicit UI_ScrollBar(Flags<unsigned long> flags = Flags<unsigned long>(kVertical));
  /// The thickness of a scroll bar.
  static float GetDefaultSize() { return 14.0f; }
  bool IsVertical() const;
  /// The thumb's rectangle in the bar's coordinates.
  RectT<float> GetThumbRect() const;

  void UI_Draw(Pictor* pictor) const override;
  bool UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) override;

 private:
  friend class ThumbCapture;
  Flags<unsigned long> flags_;
};

extern template class UI_SliderT<float>;

}  // namespace controls
}  // namespace qelui
