/*
 * Draws three kinds of button and turns a click, Space or Return into a state change and a
 * notification. Mouse and keyboard input both end in Press, which updates the 0/1 value unless the
 * button is spring loaded and then notifies with a message. The picture variant keeps no image: it
 * asks a supply callback for one at each draw, passing the current on and disabled state. Each
 * class paints itself first and calls the base UI_Draw last, so children appear on top.
 */
#include <qelui/controls/UI_Button.h>

#include <algorithm>

#include "ControlDrawing.h"

namespace qelui {
namespace controls {

namespace {
constexpr float kButtonPadding = 12.0f;  // each side of a push button's text
constexpr float kButtonHeight = 22.0f;
// Used both when drawing and when recommending a size; the two must agree, or a button at its
// recommended width would lose padding.
constexpr float kHotTextPadding = 2.0f;
}  // namespace

UI_Button::UI_Button(U16String const& text) : text_(text) {}

// Stores the value and asks for a repaint only on a real change. It notifies no one; Press does
// that.
void UI_Button::SetValue(long value) {
  if (value_ != value) UI_Invalidate();
  value_ = value;
}

void UI_Button::Press() {
  // A spring-loaded button keeps its value, yet the message still goes out. Otherwise 1 becomes 0
  // and anything else becomes 1, before the message is built, so listeners receive the new value.
  if (!springLoaded_) SetValue(value_ == 1 ? 0 : 1);
  ui::UI_ButtonChangedMessage message(this, value_);
  NotifyChanged(&message);
}

void UI_Button::UI_Draw(Pictor* pictor) const {
  RectT<float> const r = UI_GetLocalRectF(false);
  draw::FillTheme(pictor, r, value_ == 1 ? pictor::kTheme_ControlFacePressed : pictor::kTheme_ControlFace);
  draw::Frame(pictor, r, draw::Theme(UI_HasKeyboardFocus(false) ? pictor::kTheme_FocusFrame
                                                                  : pictor::kTheme_ControlFrame));
  draw::Text(pictor, text_, r, TextColor(), nullptr, 1, 2);
  UI_ControlView::UI_Draw(pictor);
}

bool UI_Button::UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) {
  if (!event.IsButton(ui::kMouseButton_Left)) return false;
  // Events aimed at a descendant count as the button's own.
  if (target != this && !target->UI_IsChildOf(this)) return false;
  // A push acts on release inside the button, as a person expects; the press is taken so that the
  // release comes here.
  if (event.IsAction(ui::kMouseAction_Down)) return true;
  if (event.IsAction(ui::kMouseAction_Up) && UI_GetLocalRectF(false).Contains(event.GetPosition())) {
    Press();
    return true;
  }
  return false;
}

bool UI_Button::UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) {
  if (target != this) return false;
  if (!event.CompareShortcut(ui::kKeyCode_Space, ui::ModifierFlags()) &&
      !event.CompareShortcut(ui::kKeyCode_Return, ui::ModifierFlags())) {
    return false;
  }
  // The release of Space or Return is consumed too, but only the key-down presses.
  if (event.IsActionKeyDown()) Press();
  return true;
}

PointT<float> UI_Button::UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const {
  float width = 2 * kButtonPadding;
  // Without a supplier the text can't be measured, so the width is the padding alone, 24. With
  // text 60 wide it is 84.
  if (supplier != nullptr) {
    pictor::FontRef font = supplier->CreateFont(pictor::GetFontName(pictor::kUI_Text_Regular), nullptr, draw::kFontSize);
    if (font) width += font->GetTextWidth(text_.c_str(), static_cast<int>(text_.size()));
  }
  return PointT<float>(width, kButtonHeight);
}

UI_PictureButton::UI_PictureButton() = default;

pictor::ImageRef UI_PictureButton::RequestImage() const {
  // Both a missing callback and an empty one mean no image; calling an empty boost::function would
  // throw.
  if (!supply_ || supply_->empty()) return nullptr;
  Flags<unsigned long> state;
  state.Set(ui::UI_PictureSupplyMessage::kState_On, GetValue() == 1);
  state.Set(ui::UI_PictureSupplyMessage::kState_Disabled, UI_IsDisabled());
  ui::UI_PictureSupplyMessage message(this, state);
  (*supply_)(&message);
  // The callback answers by putting its image into the message, which lives only for this call.
  return message.GetImage();
}

void UI_PictureButton::UI_Draw(Pictor* pictor) const {
  RectT<float> const r = UI_GetLocalRectF(false);
  pictor::ImageRef image = RequestImage();
  if (image && pictor != nullptr && pictor->GetSurface() != nullptr) {
    // Flooring keeps the image on whole units: 16 wide in a button of 31 gives 7.5, drawn at 7. An
    // image larger than the button gets a negative offset and stays centred.
    float const x = std::floor((r.width - static_cast<float>(image->GetWidth())) * 0.5f);
    float const y = std::floor((r.height - static_cast<float>(image->GetHeight())) * 0.5f);
    pictor->GetSurface()->DrawImage(*image, PointT<float>(x, y), UI_IsDisabled() ? 0.5f : 1.0f);
  } else {
    draw::Frame(pictor, r, draw::Theme(pictor::kTheme_ControlFrame));
  }
  UI_ControlView::UI_Draw(pictor);
}

UI_HotTextButton::UI_HotTextButton() { SetWantsKeyboardFocus(false); }

void UI_HotTextButton::UI_Draw(Pictor* pictor) const {
  RectT<float> r = UI_GetLocalRectF(false);
  // The padding gives way before the text is cut: a button given its recommended width rounded
  // down to whole units still shows the whole text.
  float const room = (r.width - draw::TextWidth(pictor, GetText())) * 0.5f;
  // With text 50.4 wide the recommended width is 54.4; at 54 the room is 1.8 a side, which leaves
  // exactly 50.4. Text wider than the button makes room negative, and the outer max turns that
  // into no inset.
  r.Inset(std::max(0.0f, std::min(kHotTextPadding, room)), 0);
  draw::Text(pictor, GetText(), r,
             UI_IsDisabled() ? draw::Theme(pictor::kTheme_DisabledText) : draw::Theme(pictor::kTheme_HotText),
             nullptr, 0, 2);
  UI_ControlView::UI_Draw(pictor);
}

PointT<float> UI_HotTextButton::UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const {
  float width = 2 * kHotTextPadding;
  if (supplier != nullptr) {
    pictor::FontRef font = supplier->CreateFont(pictor::GetFontName(pictor::kUI_Text_Regular), nullptr, draw::kFontSize);
    if (font) width += font->GetTextWidth(GetText().c_str(), static_cast<int>(GetText().size()));
  }
  return PointT<float>(width, 16.0f);
}

}  // namespace controls
}  // namespace qelui
