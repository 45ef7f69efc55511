/*
 * Shows one choice out of a list of items and lets the user change it through a menu, with the
 * arrow keys or, in the editable type, by typing. value_ is the item's index, or -1 when no item
 * applies, while shown_ holds the text drawn, which may match no item. Menu and arrow keys both go
 * through ChooseItem, which notifies interactive and final listeners together. Typing notifies the
 * interactive ones key by key, and the final ones on Return, Enter or loss of focus.
 */
#include <qelui/controls/UI_Popup.h>

#include <qelui/dialogs/ContextMenu.h>
#include "ControlDrawing.h"

namespace qelui {
namespace controls {

namespace {
constexpr float kArrowWidth = 16.0f;  // room of the arrow at the right end
constexpr float kTextInset = 5.0f;
}  // namespace

UI_Popup::UI_Popup(int type, bool) : type_(type) {}

int UI_Popup::AddItem(U16String const& text) {
  items_.push_back(Item{text, false});
  return static_cast<int>(items_.size()) - 1;
}

void UI_Popup::DeleteAllItems() {
  items_.clear();
  value_ = -1;
  UI_Invalidate();
}

void UI_Popup::DisableItem(int index, bool disabled) {
  if (index >= 0 && index < CountItems()) items_[static_cast<std::size_t>(index)].disabled = disabled;
}

bool UI_Popup::IsItemDisabled(int index) const {
  return index >= 0 && index < CountItems() && items_[static_cast<std::size_t>(index)].disabled;
}

U16String UI_Popup::GetItemText(int index) const {
  return index >= 0 && index < CountItems() ? items_[static_cast<std::size_t>(index)].text : U16String();
}

void UI_Popup::SetValue(std::int64_t index) {
  SetValueKnown();
  typed_ = false;
  // An index out of range chooses nothing and empties the text.
  if (index >= 0 && index < CountItems()) {
    value_ = index;
    shown_ = items_[static_cast<std::size_t>(index)].text;
  } else {
    value_ = -1;
    shown_.clear();
  }
  UI_Invalidate();
}

void UI_Popup::SetValueString(U16String const& text, bool) {
  SetValueKnown();
  value_ = -1;
  // The first of several equal items wins. A text that matches none is still shown, with value_ at
  // -1.
  for (int i = 0; i < CountItems(); ++i) {
    if (items_[static_cast<std::size_t>(i)].text == text) {
      value_ = i;
      break;
    }
  }
  shown_ = text;
  UI_Invalidate();
}

void UI_Popup::ChooseItem(int index) {
  // Disabled items are refused here as well, whichever input asks for them. Choosing the current
  // item again still notifies.
  if (index < 0 || index >= CountItems() || IsItemDisabled(index)) return;
  SetValue(index);
  ui::UI_ControlChangedMessage message(this);
  NotifyChangedInteractively(&message);
  NotifyChanged(&message);
}

void UI_Popup::UI_Draw(Pictor* pictor) const {
  RectT<float> const r = UI_GetLocalRectF(false);
  draw::FillTheme(pictor, r, pictor::kTheme_ControlFace);
  draw::Frame(pictor, r, draw::Theme(UI_HasKeyboardFocus(false) ? pictor::kTheme_FocusFrame
                                                                  : pictor::kTheme_ControlFrame));
  U16String const text = IsValueUnknown() ? U16String(u"\u2014") : shown_;
  draw::Text(pictor, text, RectT<float>(kTextInset, 0, r.width - kTextInset - kArrowWidth, r.height),
             TextColor(), nullptr, 0, 2);
  float const cy = std::floor(r.height * 0.5f);
  // The 8-wide triangle sits in the middle of the 16 units of arrow room, with 4 free on either
  // side.
  draw::Triangle(pictor, RectT<float>(r.width - kArrowWidth + 4, cy - 2, 8, 5), 0,
                 UI_IsDisabled() ? draw::Theme(pictor::kTheme_DisabledText) : draw::Theme(pictor::kTheme_CheckMark));
  UI_ControlView::UI_Draw(pictor);
}

bool UI_Popup::UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) {
  if (target != this || !event.IsAction(ui::kMouseAction_Down) || !event.IsButton(ui::kMouseButton_Left)) {
    return false;
  }
  if (UI_WantsKeyboardFocus()) UI_GainKeyboardFocus();
  // The item menu opens below the pop-up; item i has the command id i + 1.
  boost::shared_ptr<dialogs::OS_Menu> menu = dialogs::CreateOSMenu();
  for (int i = 0; i < CountItems(); ++i) {
    menu->AppendItem(items_[static_cast<std::size_t>(i)].text, i + 1);
    if (IsItemDisabled(i)) menu->EnableItem(i + 1, false);
  }
  // With nothing chosen, a value_ of -1 gives 0, which is no item's id.
  menu->SetCheckedItem(static_cast<int>(value_) + 1);
  int const chosen = dialogs::RunMenuModally(menu, this, PointT<float>(0, UI_GetLocalRectF(false).height),
                                             dialogs::kMenuKind_Popup);
  // A result of 0 or less leaves the value alone; otherwise subtracting 1 turns the id back into
  // an index.
  if (chosen > 0) ChooseItem(chosen - 1);
  return true;
}

bool UI_Popup::UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) {
  if (target != this) return false;
  if (type_ == kPopupType_Editable && EditByKey(event)) return true;
  int step = 0;
  if (event.CompareShortcut(ui::kKeyCode_Down, ui::ModifierFlags())) step = 1;
  if (event.CompareShortcut(ui::kKeyCode_Up, ui::ModifierFlags())) step = -1;
  if (step == 0) return false;
  if (event.IsActionKeyDown()) {
    // Starts one step from the current item and passes over disabled ones without wrapping round.
    // With item 1 disabled, Down from 0 chooses 2. From -1, Down starts at 0, while Up finds
    // nothing.
    for (int i = static_cast<int>(value_) + step; i >= 0 && i < CountItems(); i += step) {
      if (!IsItemDisabled(i)) {
        ChooseItem(i);
        break;
      }
    }
  }
  return true;
}

bool UI_Popup::EditByKey(KeyboardEvent const& event) {
  char16_t const c = event.GetChar();
  bool const typing = c != 0 && !event.GetModKey().Any(ui::kModifier_Control);
  bool const erasing = event.CompareCode(ui::kKeyCode_Backspace);
  bool const committing = event.CompareCode(ui::kKeyCode_Return) || event.CompareCode(ui::kKeyCode_Enter);
  // Other keys go back to UI_DoKeyboardEvent, which then tries them as arrow steps.
  if (!typing && !erasing && !committing) return false;
  if (!event.IsActionKeyDown()) return true;
  if (committing) {
    CommitTyped();
    return true;
  }
  // Typed text chooses no item: the value is the text itself.
  SetValueKnown();
  if (typing) shown_.push_back(c);
  else if (!shown_.empty()) shown_.pop_back();
  value_ = -1;
  typed_ = true;
  UI_Invalidate();
  ui::UI_ControlChangedMessage message(this);
  NotifyChangedInteractively(&message);
  return true;
}

void UI_Popup::CommitTyped() {
  // Without typing since the last commit or SetValue there is nothing to report, so Return
  // followed by loss of focus notifies once. The flag is cleared before notifying, so that a
  // listener which moves the focus does not set off a second notification.
  if (!typed_) return;
  typed_ = false;
  ui::UI_ControlChangedMessage message(this);
  NotifyChanged(&message);
}

void UI_Popup::UI_FocusChanged(bool hasFocus) {
  if (!hasFocus) CommitTyped();
  UI_InteractiveControlView::UI_FocusChanged(hasFocus);
}

PointT<float> UI_Popup::UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const {
  float widest = 0;
  if (supplier != nullptr) {
    pictor::FontRef font = supplier->CreateFont(pictor::GetFontName(pictor::kUI_Text_Regular), nullptr, draw::kFontSize);
    for (Item const& item : items_) {
      if (font) widest = std::max(widest, font->GetTextWidth(item.text.c_str(), static_cast<int>(item.text.size())));
    }
  }
  // Without a supplier or a font this is the inset and the arrow room alone, 5 + 16 = 21.
  return PointT<float>(widest + kTextInset + kArrowWidth, 22.0f);
}

}  // namespace controls
}  // namespace qelui
