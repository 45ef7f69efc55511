/*
 * Draws a checkbox with its label and switches it on a left press or the space key. Both inputs go
 * through Toggle, which sets the new value first and then notifies, so listeners see the changed
 * state. SetValue on its own notifies nobody.
 */
#include <qelui/controls/UI_Checkbox.h>

#include "ControlDrawing.h"

namespace qelui {
namespace controls {

namespace {
constexpr float kLabelGap = 4.0f;  // between the square and the label
}  // namespace

UI_Checkbox::UI_Checkbox() = default;

void UI_Checkbox::SetValue(CheckboxValue value) {
  // An explicit value ends the unknown state, and that step asks for its own redraw even if value_
  // stays the same.
  SetValueKnown();
  if (value_ != value) UI_Invalidate();
  value_ = value;
}

void UI_Checkbox::Toggle() {
  bool const wasChecked = IsChecked();
  // From a state other than checked, the result is checked.
  SetValue(wasChecked ? kCheckboxValue_Unchecked : kCheckboxValue_Checked);
  ui::UI_ButtonChangedMessage message(this, value_);
  NotifyChanged(&message);
}

void UI_Checkbox::UI_Draw(Pictor* pictor) const {
  RectT<float> const r = UI_GetLocalRectF(false);
  float const k = GetDefaultCheckSize();
  // The floor keeps the top on a whole unit: for k 13 in a height of 16 it is floor(1.5) = 1.
  RectT<float> const box(0, std::floor((r.height - k) * 0.5f), k, k);
  draw::FillTheme(pictor, box, pictor::kTheme_EditBackground);
  draw::Frame(pictor, box, draw::Theme(UI_HasKeyboardFocus(false) ? pictor::kTheme_FocusFrame
                                                                    : pictor::kTheme_ControlFrame));
  pictor::ColorRGBA const mark = UI_IsDisabled() ? draw::Theme(pictor::kTheme_DisabledText)
                                                 : draw::Theme(pictor::kTheme_CheckMark);
  if (IsValueUnknown()) {
    // The unknown state wins over value_: a bar 2 high, starting 3 in from either side.
    draw::Fill(pictor, RectT<float>(box.x + 3, box.y + k * 0.5f - 1, k - 6, 2), mark);
  } else if (value_ == kCheckboxValue_Checked) {
    RectT<float> inner = box;
    inner.Inset(1.5f);
    draw::CheckMark(pictor, inner, mark);
  }
  draw::Text(pictor, GetLabelText(), RectT<float>(k + kLabelGap, 0, r.width - k - kLabelGap, r.height),
             TextColor(), StyleOrNull(), 0, GetTextTruncation());
  UI_ControlView::UI_Draw(pictor);
}

bool UI_Checkbox::UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) {
  if (target != this || !event.IsAction(ui::kMouseAction_Down) || !event.IsButton(ui::kMouseButton_Left)) {
    return false;
  }
  if (UI_WantsKeyboardFocus()) UI_GainKeyboardFocus();
  Toggle();
  return true;
}

bool UI_Checkbox::UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) {
  if (target != this || !event.CompareShortcut(ui::kKeyCode_Space, ui::ModifierFlags())) return false;
  // The release of the space key is claimed too, but just the press toggles.
  if (event.IsActionKeyDown()) Toggle();
  return true;
}

PointT<float> UI_Checkbox::UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const {
  float width = GetDefaultCheckSize() + kLabelGap;
  // Without a supplier the label is not measured, and the width covers just the square and the
  // gap.
  if (supplier != nullptr) {
    pictor::FontRef font = supplier->CreateFont(pictor::GetFontName(pictor::kUI_Text_Regular), nullptr, draw::kFontSize);
    if (font) width += font->GetTextWidth(GetLabelText().c_str(), static_cast<int>(GetLabelText().size()));
  }
  return PointT<float>(width, 16.0f);
}

}  // namespace controls
}  // namespace qelui
