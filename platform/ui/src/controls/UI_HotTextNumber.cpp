/*
 * Shows a number that is changed by dragging sideways, by the arrow keys or by typing in place. A
 * left press starts a capture; its end either finishes the drag or, if the pointer never moved,
 * opens the text edit. The edit works on a separate string, and the stored value changes only when
 * EndEdit parses that string. User changes from each route pass through UserSetValue, which
 * clamps, stores and then notifies, while SetValue alone notifies no one.
 */
#include <qelui/controls/UI_HotTextNumber.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <qelui/ui/UI_NodeManager.h>
#include "ControlDrawing.h"

namespace qelui {
namespace controls {

namespace {

constexpr float kTextInset = 2.0f;

// Negative decimals count as 0; 3.14159 with 2 decimals gives "3.14".
U16String Format(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals < 0 ? 0 : decimals, value);
  return qelcore::utility::ASCIIto16(buffer);
}

/// A sideways drag of the number: its increment per unit moved.
class NumberDragCapture : public ui::InputCapture {
 public:
  // Value and mixed state are recorded at the press, because the drag itself overwrites them.
  NumberDragCapture(UI_HotTextNumber* number, MouseEvent const& press)
      : InputCapture(boost::intrusive_ptr<UI_Node>(number), press), number_(number),
        startValue_(number->GetValue()), startUnknown_(number->IsValueUnknown()) {}
  bool DoMouseEvent(MouseEvent const& event) override {
    // A mixed value has no number to drag from.
    if (!event.IsAction(ui::kMouseAction_Drag) || startUnknown_) return false;
    float const dx = event.GetPosition().x - GetPressEvent().GetPosition().x;
    // Once moved_ is set, coming back to the press position still updates the number, so it
    // returns to its starting value.
    if (dx != 0 || moved_) {
      moved_ = true;
      // Counts from the starting value rather than the last one, so steps don't add up and
      // clamping loses nothing. From 10 with increment 1, dx 3.7 gives 13 and dx -0.5 gives 9,
      // since floor rounds downwards.
      number_->UserSetValue(startValue_ + std::floor(dx) * number_->GetIncrement(), false);
    }
    return false;
  }
  void End() override {
    if (HasBeenCancelled()) {
      // A cancelled drag puts the starting value back and reports it as final, since listeners
      // have already seen the interim values.
      if (moved_) number_->UserSetValue(startValue_, true);
    } else if (moved_) {
      number_->UserSetValue(number_->GetValue(), true);
    } else {
      // Also reached after dragging a mixed value, as moved_ is then never set.
      number_->BeginInPlaceEdit();
    }
  }
 private:
  UI_HotTextNumber* number_;
  double startValue_;
  bool startUnknown_;
  bool moved_ = false;
};

}  // namespace

UI_HotTextNumber::UI_HotTextNumber()
    : min_(-std::numeric_limits<double>::max()), max_(std::numeric_limits<double>::max()) {}

double UI_HotTextNumber::Clamp(double v) const { return v < min_ ? min_ : (v > max_ ? max_ : v); }

// Brings the stored value back inside the limits without notifying and without touching the mixed
// state.
void UI_HotTextNumber::ClampInPlace() {
  double const v = Clamp(value_);
  if (v != value_) UI_Invalidate();
  value_ = v;
}

U16String UI_HotTextNumber::StartEditText() const {
  // A mixed value starts with empty text. The edit has its own number of decimals, so it can show
  // more digits than the display.
  return IsValueUnknown() ? U16String() : Format(value_, editDecimals_);
}

void UI_HotTextNumber::SetValue(double value) {
  // Setting any number ends the mixed state, even when the number equals the stored one.
  SetValueKnown();
  double const v = Clamp(value);
  if (v != value_) UI_Invalidate();
  value_ = v;
}

U16String UI_HotTextNumber::GetDisplayText() const { return Format(value_, decimals_); }

void UI_HotTextNumber::UserSetValue(double value, bool final) {
  // Stored before the message goes out, so a listener reading the value gets the clamped one: 130
  // with a maximum of 100 is seen as 100.
  SetValue(value);
  ui::UI_ControlChangedMessage message(this);
  NotifyChangedInteractively(&message);
  // A final change is sent both ways, interactive first; drag steps send only the interactive one.
  if (final) NotifyChanged(&message);
}

void UI_HotTextNumber::UI_Draw(Pictor* pictor) const {
  RectT<float> r = UI_GetLocalRectF(false);
  if (editing_) {
    draw::FillTheme(pictor, r, pictor::kTheme_EditBackground);
    draw::Frame(pictor, r, draw::Theme(pictor::kTheme_FocusFrame));
  }
  // Inset only after the edit background and frame, which cover the full bounds.
  r.Inset(kTextInset, 0);
  U16String const text = editing_ ? editText_ : (IsValueUnknown() ? U16String(u"\u2014") : GetDisplayText());
  pictor::ColorRGBA const color = UI_IsDisabled() ? draw::Theme(pictor::kTheme_DisabledText)
                                                  : draw::Theme(editing_ ? pictor::kTheme_ControlText : pictor::kTheme_HotText);
  draw::Text(pictor, text, r, color, nullptr, 0, 2);
  if (!editing_ && !IsValueUnknown() && pictor != nullptr) {
    // Hot text is underlined with a dotted feel: a thin line under the digits.
    float const w = draw::TextWidth(pictor, text);
    draw::Fill(pictor, RectT<float>(r.x, std::floor(r.y + r.height * 0.5f + 6), w, 1), color);
  }
  UI_InteractiveControlView::UI_Draw(pictor);
}

bool UI_HotTextNumber::UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) {
  // During an edit a press is left unconsumed and starts no drag.
  if (target != this || !event.IsButton(ui::kMouseButton_Left) || editing_) return false;
  if (event.IsAction(ui::kMouseAction_Down)) {
    // Moving the focus before the drag starts lets another number that is being edited commit its
    // text through its own UI_FocusChanged.
    UI_GainKeyboardFocus();
    ui::UI_NodeManager::Get()->BeginInputCapture(new NumberDragCapture(this, event));
    return true;
  }
  return false;
}

bool UI_HotTextNumber::UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) {
  if (target != this) return false;
  // Left unconsumed so that the node manager can move the focus; losing it then commits a running
  // edit.
  if (event.CompareCode(ui::kKeyCode_Tab)) return false;
  if (!event.IsActionKeyDown()) return true;
  if (!editing_) {
    bool const arrow = event.CompareShortcut(ui::kKeyCode_Up, ui::ModifierFlags()) ||
                       event.CompareShortcut(ui::kKeyCode_Down, ui::ModifierFlags());
    // A mixed value has no number to step from; the key is consumed without effect.
    if (arrow && IsValueUnknown()) return true;
    if (event.CompareShortcut(ui::kKeyCode_Up, ui::ModifierFlags())) { UserSetValue(value_ + increment_, true); return true; }
    if (event.CompareShortcut(ui::kKeyCode_Down, ui::ModifierFlags())) { UserSetValue(value_ - increment_, true); return true; }
    char16_t const c = event.GetChar();
    bool const starts = (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' ||
                        event.CompareCode(ui::kKeyCode_Return) || event.CompareCode(ui::kKeyCode_Enter);
    if (!starts) return false;
    editing_ = true;
    // A typed character replaces the old number, so pressing 7 starts with "7". A key that carries
    // no character starts from the current value's text.
    editText_ = (c != 0) ? U16String(1, c) : StartEditText();
    UI_Invalidate();
    return true;
  }
  if (event.CompareCode(ui::kKeyCode_Return) || event.CompareCode(ui::kKeyCode_Enter)) { EndEdit(true); return true; }
  if (event.CompareCode(ui::kKeyCode_Escape)) { EndEdit(false); return true; }
  if (event.CompareCode(ui::kKeyCode_Backspace)) {
    if (!editText_.empty()) editText_.pop_back();
    UI_Invalidate();
    return true;
  }
  char16_t const c = event.GetChar();
  // Only the characters are filtered, not their order; EndEdit decides how much of the text forms
  // a number.
  if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'.') {
    editText_.push_back(c);
    UI_Invalidate();
  }
  // Other keys are consumed as well, so ancestors don't act on them during an edit.
  return true;
}

void UI_HotTextNumber::BeginInPlaceEdit() {
  if (editing_ || UI_IsDisabled()) return;
  editing_ = true;
  editText_ = StartEditText();
  UI_Invalidate();
}

void UI_HotTextNumber::EndEdit(bool commit) {
  if (!editing_) return;
  // Cleared before the commit notifies: a listener that moves the focus leads back here through
  // UI_FocusChanged, and that second call must return at once.
  editing_ = false;
  UI_Invalidate();
  if (!commit) return;
  std::string narrow(editText_.begin(), editText_.end());
  char* end = nullptr;
  double const parsed = std::strtod(narrow.c_str(), &end);
  // strtod leaves end at the start when it finds no number, as with "" or "-", and the old value
  // then stays. It stops at the first character that doesn't fit, so "12-3" commits 12.
  if (end != narrow.c_str()) UserSetValue(parsed, true);
}

void UI_HotTextNumber::UI_FocusChanged(bool hasFocus) {
  // Leaving the field commits like Return; when no edit is running EndEdit does nothing.
  if (!hasFocus) EndEdit(true);
  UI_InteractiveControlView::UI_FocusChanged(hasFocus);
}

}  // namespace controls
}  // namespace qelui
