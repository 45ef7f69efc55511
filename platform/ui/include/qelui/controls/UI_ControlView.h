#pragma once
// The bases of every control: change notification, the unknown (mixed) value state, keyboard
// focus wish, and the text part shared by text-showing controls. Controls notify only for changes
// the user makes; setting a value from code notifies nobody.

#include <qelui/ui/Messages.h>
#include <qelui/ui/UI_Node.h>

namespace qelui {
namespace controls {

using qelcore::U16String;
using qelcore::geom::PointT;
using qelcore::geom::RectT;
using qelcore::utility::Flags;
using ui::KeyboardEvent;
using ui::MessageNotifier;
using ui::MessageT;
using ui::MouseEvent;
using ui::UI_Node;
using pictor::Pictor;

class UI_ControlView : public ui::UI_SubView {
 public:
  UI_ControlView();
  /// Registers a function called with a message after each change the user makes, after the
  /// functions registered before it; an emptied function is skipped.
  void NotifyWhenChanged(MessageNotifier const& notifier) { changed_.Add(notifier); }
  /// The same as UI_SetDisabled.
  void SetDisabled(bool disabled) { UI_SetDisabled(disabled); }
  /// The unknown state shows mixed values instead of the value.
  void SetValueUnknown();
  void SetValueKnown();
  bool IsValueUnknown() const { return unknown_; }
  /// Whether Tab may stop here (and the control takes the focus when clicked).
  void SetWantsKeyboardFocus(bool wants) { wantsFocus_ = wants; }
  bool UI_WantsKeyboardFocus() const override;

 protected:
  /// Calls the change functions with message (a plain control-changed message when null).
  void NotifyChanged(MessageT<UI_Node>* message = nullptr);
  /// Colours of the control's face and text for its state.
  pictor::ColorRGBA TextColor() const;
  void DrawFocusFrame(Pictor* pictor) const;

 private:
  ui::NotifierList changed_;
  bool unknown_ = false;
  bool wantsFocus_ = true;
};

/// A control that also reports changes while the user is still making them (each keystroke, each
/// step of a drag).
class UI_InteractiveControlView : public UI_ControlView {
 public:
  void NotifyWhenChangedInteractively(MessageNotifier const& notifier) { interactive_.Add(notifier); }

 protected:
  void NotifyChangedInteractively(MessageT<UI_Node>* message = nullptr);

 private:
  ui::NotifierList interactive_;
};

/// How a text that does not fit is cut: not at all, at the end, or in the middle.
enum TextTruncation { kTextTruncation_None = 0, kTextTruncation_End = 2, kTextTruncation_Middle = 3 };

/// The text part of controls that show a label.
class UI_TextControlBase {
 public:
  virtual ~UI_TextControlBase() = default;
  void SetLabelText(U16String const& text) { labelText_ = text; OnTextChanged(); }
  U16String const& GetLabelText() const { return labelText_; }
  /// A TextTruncation value.
  void SetTextTruncation(int truncation) { truncation_ = static_cast<TextTruncation>(truncation); OnTextChanged(); }
  TextTruncation GetTextTruncation() const { return truncation_; }
  /// "Bold" or empty for the regular style.
  void SetFontStyleName(std::string const& style) { style_ = style; OnTextChanged(); }
  std::string const& GetFontStyleName() const { return style_; }
  /// 0 left, 1 centre, 2 right.
  void SetAlignment(int alignment) { alignment_ = alignment; OnTextChanged(); }
  int GetAlignment() const { return alignment_; }

 protected:
  virtual void OnTextChanged() {}
  char const* StyleOrNull() const { return style_.empty() ? nullptr : style_.c_str(); }

 private:
  U16String labelText_;
  TextTruncation truncation_ = kTextTruncation_End;
  std::string style_;
  int alignment_ = 0;
};

}  // namespace controls
}  // namespace qelui
