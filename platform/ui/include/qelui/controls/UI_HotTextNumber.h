#pragma once
// A number shown as hot text. Dragging it sideways changes it by its increment per unit moved
// (interactive notifications, one change notification at the end); a click starts in-place
// editing, committed by Return, Enter or focus loss; Up and Down with the focus step it. The
// value is kept within the minimum and maximum.
//
// In the unknown (mixed) state there is no value to start from: editing starts with an empty
// text, a commit of nothing typed keeps the state, and drags and arrow keys change nothing. So a
// field showing mixed values reports no change until the user has typed a number.

#include <qelui/controls/UI_ControlView.h>

namespace qelui {
namespace controls {

class UI_HotTextNumber : public UI_InteractiveControlView {
 public:
  UI_HotTextNumber();
  void SetValue(double value);
  double GetValue() const { return value_; }
  void SetDecimalPlaces(int places) { decimals_ = places; UI_Invalidate(); }
  void SetInPlaceEditDecimalPlaces(int places) { editDecimals_ = places; }
  void SetIncrement(double increment) { increment_ = increment; }
  void SetEditTextFlags(Flags<unsigned long> flags) { editFlags_ = flags; }
  /// The bounds clamp the value; the unknown state stays as it is.
  void SetMinValue(double v) { min_ = v; ClampInPlace(); }
  void SetMaxValue(double v) { max_ = v; ClampInPlace(); }
  double GetMinValue() const { return min_; }
  double GetMaxValue() const { return max_; }
  int GetDecimalPlaces() const { return decimals_; }
  double GetIncrement() const { return increment_; }
  /// The value as shown (decimal places applied).
  U16String GetDisplayText() const;
  bool IsEditing() const { return editing_; }
  /// Starts in-place editing with the value's text (what a click without a drag does).
  void BeginInPlaceEdit();
  /// What the user's change does: clamps, sets and notifies (interactively and finally).
  void UserSetValue(double value, bool final);

  void UI_Draw(Pictor* pictor) const override;
  bool UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) override;
  bool UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) override;
  void UI_FocusChanged(bool hasFocus) override;

 private:
  double Clamp(double v) const;
  void ClampInPlace();
  /// The text an edit starts with: the value's, or nothing in the unknown state.
  U16String StartEditText() const;
  void EndEdit(bool commit);
  double value_ = 0.0;
  int decimals_ = 0;
  int editDecimals_ = 0;
  double increment_ = 1.0;
  Flags<unsigned long> editFlags_;
  double min_;
  double max_;
  bool editing_ = false;
  U16String editText_;
};

}  // namespace controls
}  // namespace qelui
