#pragma once
// An editable one-line text. Typing replaces the selection; Backspace, Delete, the arrows, Home
// and End (with Shift to select) edit and move; Control with A, C, X or V selects all, copies,
// cuts and pastes through the node manager's clipboard. Every edit notifies interactively; the
// text is committed, with one change notification, on Return or Enter and when the focus leaves,
// whenever it differs from the text last committed or set.

#include <qelui/controls/UI_ControlView.h>

namespace qelui {
namespace controls {

enum EditTextAlignment { kEditTextAlignment_Left = 0, kEditTextAlignment_Center = 1, kEditTextAlignment_Right = 2 };

class UI_TextEdit : public UI_InteractiveControlView {
 public:
  explicit UI_TextEdit(Flags<unsigned long> flags = Flags<unsigned long>(), int alignment = kEditTextAlignment_Left);

  /// Sets the text (and the committed text), caret at the end; notifies nobody.
  void SetValue(U16String const& text);
  U16String const& GetValue() const { return text_; }
  /// The text shown in the unknown state.
  void SetUnknownStateText(U16String const& text) { unknownText_ = text; UI_Invalidate(); }
  void SelectAll();
  /// Selects [start, end) (clamped; end before start swaps them).
  void SetSelection(std::size_t start, std::size_t end);
  std::size_t GetSelectionStart() const { return selStart_; }
  std::size_t GetSelectionEnd() const { return selEnd_; }
  U16String GetSelectedText() const;
  bool CanCut() const { return CanCopy() && UI_IsEnabled(); }
  bool CanCopy() const { return selStart_ != selEnd_; }
  bool CanPaste() const;
  void Cut();
  void Copy();
  void Paste();
  /// Inserts text in place of the selection as typing would (notifies interactively).
  void InsertText(U16String const& text);
  /// Commits now: notifies when the text differs from the last committed text.
  void Commit();

  void UI_Draw(Pictor* pictor) const override;
  bool UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) override;
  bool UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) override;
  void UI_FocusChanged(bool hasFocus) override;

 protected:
  /// The text area inside the frame.
  virtual RectT<float> TextRect() const;
  void DrawField(Pictor* pictor) const;
  void ReplaceSelection(U16String const& text);
  /// Notifies a change when the text differs from the committed one, or always.
  void CommitText(bool always);
  /// Selects from anchor to caret (either order).
  void SelectFrom(std::size_t anchor, std::size_t caret);

 private:
  Flags<unsigned long> flags_;
  int alignment_;
  U16String text_;
  U16String committed_;
  U16String unknownText_;
  std::size_t selStart_ = 0;
  std::size_t selEnd_ = 0;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
};

/// A text edit for a search term: every keystroke notifies interactively, Return commits, and
/// Escape empties the field (notifying both ways).
class UI_SearchBox : public UI_TextEdit {
 public:
  UI_SearchBox();
  void UI_Draw(Pictor* pictor) const override;
  bool UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) override;

 protected:
  RectT<float> TextRect() const override;
};

}  // namespace controls
}  // namespace qelui
