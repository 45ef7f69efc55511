#pragma once
// A check box with a label: unchecked (0), checked (1), or mixed (the unknown state). A click or
// Space toggles it (mixed becomes checked) and notifies with a UI_ButtonChangedMessage.

#include <qelui/controls/UI_ControlView.h>

namespace qelui {
namespace controls {

enum CheckboxValue { kCheckboxValue_Unchecked = 0, kCheckboxValue_Checked = 1 };

class UI_Checkbox : public UI_ControlView, public UI_TextControlBase {
 public:
  UI_Checkbox();
  /// The side of the check square.
  static float GetDefaultCheckSize() { return 12.0f; }
  /// Sets the value and leaves the unknown state; notifies nobody.
  void SetValue(CheckboxValue value);
  void SetValue(int value) { SetValue(value != 0 ? kCheckboxValue_Checked : kCheckboxValue_Unchecked); }
  CheckboxValue GetValue() const { return value_; }
  bool IsChecked() const { return !IsValueUnknown() && value_ == kCheckboxValue_Checked; }
  void SetText(U16String const& text) { SetLabelText(text); }
  /// What a click does: toggles and notifies.
  void Toggle();

  void UI_Draw(Pictor* pictor) const override;
  bool UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) override;
  bool UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) override;
  PointT<float> UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const override;

 protected:
  void OnTextChanged() override { UI_Invalidate(); }

 private:
  CheckboxValue value_ = kCheckboxValue_Unchecked;
};

}  // namespace controls
}  // namespace qelui
