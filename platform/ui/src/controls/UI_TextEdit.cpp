/*
 * Edits one line of text with keyboard, mouse and clipboard, and adds a search box with an icon
 * that clears on Escape. Selection changes end in SelectFrom and user edits in ReplaceSelection,
 * which reports each edit as interactive. The lasting change message comes from CommitText, which
 * compares the text with the last committed one; Return, Enter and the loss of focus lead there.
 */
#include <qelui/controls/UI_TextEdit.h>

#include <algorithm>
#include <qelui/ui/UI_NodeManager.h>
#include "ControlDrawing.h"

namespace qelui {
namespace controls {

namespace {
constexpr float kTextInset = 4.0f;     // between the frame and the text
constexpr float kSearchIconRoom = 16.0f;
}  // namespace

UI_TextEdit::UI_TextEdit(Flags<unsigned long> flags, int alignment) : flags_(flags), alignment_(alignment) {}

// Text set by the program counts as committed, so a later Commit does not report it. The text must
// be in place before SelectFrom, which limits the caret to its length.
void UI_TextEdit::SetValue(U16String const& text) {
  text_ = text;
  committed_ = text;
  SelectFrom(text_.size(), text_.size());
}

void UI_TextEdit::SelectAll() { SetSelection(0, text_.size()); }

void UI_TextEdit::SetSelection(std::size_t start, std::size_t end) {
  if (end < start) std::swap(start, end);
  SelectFrom(start, end);
}

// The anchor stays where a selection began while the caret moves, so a selection can run
// backwards: anchor 5 and caret 2 select 2 to 5. Limiting both to the text length keeps the later
// substr and replace calls in range.
void UI_TextEdit::SelectFrom(std::size_t anchor, std::size_t caret) {
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
  selStart_ = std::min(anchor_, caret_);
  selEnd_ = std::max(anchor_, caret_);
  UI_Invalidate();
}

U16String UI_TextEdit::GetSelectedText() const { return text_.substr(selStart_, selEnd_ - selStart_); }

bool UI_TextEdit::CanPaste() const {
  return UI_IsEnabled() && !ui::UI_NodeManager::Get()->GetClipboardText().empty();
}

void UI_TextEdit::Copy() {
  if (!CanCopy()) return;
  auto writer = ui::NewClipboardSendData();
  writer->AddText(GetSelectedText());
  writer->SendToClipboard();
}

void UI_TextEdit::Cut() {
  if (!CanCut()) return;
  // Copying has to come first, as the next step removes the selected text.
  Copy();
  ReplaceSelection(U16String());
}

void UI_TextEdit::Paste() {
  if (!CanPaste()) return;
  // One line: a pasted line break ends the pasted text.
  U16String text = ui::UI_NodeManager::Get()->GetClipboardText();
  std::size_t const lineEnd = text.find_first_of(u"\r\n");
  // "ab", a line break and "cd" paste as "ab". Text that starts with a line break becomes empty
  // and still replaces the selection.
  if (lineEnd != U16String::npos) text.resize(lineEnd);
  ReplaceSelection(text);
}

void UI_TextEdit::InsertText(U16String const& text) { ReplaceSelection(text); }

void UI_TextEdit::ReplaceSelection(U16String const& text) {
  // Typing into a field that shows mixed values starts from its (empty) text.
  if (IsValueUnknown()) SetValueKnown();
  // Replacing 1 to 3 of "abcdef" with "X" gives "aXdef" with the caret at 2. With nothing selected
  // this is a plain insertion.
  text_.replace(selStart_, selEnd_ - selStart_, text);
  std::size_t const caret = selStart_ + text.size();
  SelectFrom(caret, caret);
  NotifyChangedInteractively();
}

void UI_TextEdit::Commit() { CommitText(false); }

// With always set, the message goes out even if the text equals the committed one. The committed
// text is updated before the message, so a handler that calls Commit again sends nothing more.
void UI_TextEdit::CommitText(bool always) {
  if (text_ == committed_ && !always) return;
  committed_ = text_;
  ui::UI_ControlChangedMessage message(this);
  NotifyChanged(&message);
}

RectT<float> UI_TextEdit::TextRect() const {
  RectT<float> r = UI_GetLocalRectF(false);
  r.Inset(kTextInset, 0);
  return r;
}

void UI_TextEdit::DrawField(Pictor* pictor) const {
  RectT<float> const r = UI_GetLocalRectF(false);
  bool const focused = UI_HasKeyboardFocus(false);
  draw::FillTheme(pictor, r, pictor::kTheme_EditBackground);
  draw::Frame(pictor, r, draw::Theme(focused ? pictor::kTheme_FocusFrame : pictor::kTheme_ControlFrame));
  RectT<float> const tr = TextRect();
  // The text for mixed values gives way to the real text once the field has the focus, so the user
  // sees what is being edited.
  if (IsValueUnknown() && !focused) {
    draw::Text(pictor, unknownText_, tr, draw::Theme(pictor::kTheme_DisabledText), nullptr, alignment_, 2);
    return;
  }
  if (focused && pictor != nullptr) {
    // The width of the text before the selection tells where the highlight starts. With nothing
    // selected the same place gets a caret one unit wide.
    float const before = draw::TextWidth(pictor, text_.substr(0, selStart_));
    float const selected = draw::TextWidth(pictor, GetSelectedText());
    if (selStart_ != selEnd_) {
      draw::FillTheme(pictor, RectT<float>(tr.x + before, tr.y + 3, selected, tr.height - 6),
                      pictor::kTheme_SelectionBackground);
    } else {
      draw::FillTheme(pictor, RectT<float>(tr.x + before, tr.y + 3, 1, tr.height - 6), pictor::kTheme_ControlText);
    }
  }
  // Drawn after the highlight, which would otherwise cover it.
  draw::Text(pictor, text_, tr, TextColor(), nullptr, alignment_, focused ? 0 : 2);
}

void UI_TextEdit::UI_Draw(Pictor* pictor) const {
  DrawField(pictor);
  UI_InteractiveControlView::UI_Draw(pictor);
}

bool UI_TextEdit::UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) {
  if (target != this || !event.IsButton(ui::kMouseButton_Left)) return false;
  if (!event.IsAction(ui::kMouseAction_Down) && !event.IsAction(ui::kMouseAction_Drag)) return false;
  if (event.IsAction(ui::kMouseAction_Down)) UI_GainKeyboardFocus();
  // The caret goes before the code unit whose middle lies right of the point.
  std::size_t index = text_.size();
  if (pictor::SupplierInterface const* supplier = UI_GetDrawSupplier()) {
    pictor::FontRef font = supplier->CreateFont(pictor::GetFontName(pictor::kUI_Text_Regular), nullptr, draw::kFontSize);
    float const x = event.GetPosition().x - TextRect().x;
    // Compares the point with the middle of each character. If each is 8 wide, a point at 11 is
    // past the first middle, 4, but before the second, 12, so the caret goes to index 1.
    for (std::size_t i = 0; font && i < text_.size(); ++i) {
      float const left = font->GetTextWidth(text_.c_str(), static_cast<int>(i));
      float const right = font->GetTextWidth(text_.c_str(), static_cast<int>(i + 1));
      if (x < (left + right) * 0.5f) {
        index = i;
        break;
      }
    }
  }
  // Tested before the plain press, so a double-click that is also a press selects everything
  // instead of placing the caret. A drag keeps the anchor from the press and moves only the caret.
  if (event.IsLeftButtonDoubleClick()) SelectAll();
  else if (event.IsAction(ui::kMouseAction_Down)) SelectFrom(index, index);
  else SelectFrom(anchor_, index);
  return true;
}

bool UI_TextEdit::UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) {
  if (target != this) return false;
  ui::ModifierFlags const mods = event.GetModKey().Without(ui::kModifier_CapsLock);
  bool const control = mods.Any(ui::kModifier_Control);
  bool const shift = mods.Any(ui::kModifier_Shift);
  // Tab and Escape are left to others, such as a dialog that closes on Escape.
  if (event.CompareCode(ui::kKeyCode_Tab) || event.CompareCode(ui::kKeyCode_Escape)) return false;
  // Releases of the other keys count as handled, so they go no further than the field.
  if (!event.IsActionKeyDown()) return true;
  char16_t const c = event.GetChar();
  if (control && (c == u'a' || c == u'A')) { SelectAll(); return true; }
  if (control && (c == u'c' || c == u'C')) { Copy(); return true; }
  if (control && (c == u'x' || c == u'X')) { Cut(); return true; }
  if (control && (c == u'v' || c == u'V')) { Paste(); return true; }
  // A moved caret with Shift extends the selection from its anchor (the start).
  auto move = [&](std::size_t to) {
    if (shift) SelectFrom(anchor_, to);
    else SelectFrom(to, to);
  };
  switch (event.GetCode()) {
    case ui::kKeyCode_Return:
    case ui::kKeyCode_Enter:
      Commit();
      return true;
    case ui::kKeyCode_Backspace:
      // Without a selection the unit before the caret is selected first, so that one call removes
      // either case. Delete does the same with the unit after it.
      if (selStart_ == selEnd_ && selStart_ > 0) SelectFrom(selStart_ - 1, selStart_);
      ReplaceSelection(U16String());
      return true;
    case ui::kKeyCode_Delete:
      if (selStart_ == selEnd_ && selEnd_ < text_.size()) SelectFrom(selStart_, selEnd_ + 1);
      ReplaceSelection(U16String());
      return true;
    case ui::kKeyCode_Left:
      // Without Shift a selection collapses to its near side: from 2 to 5, Left goes to 2 and
      // Right to 5. Otherwise the caret moves by one and stops at the ends of the text.
      move(selStart_ != selEnd_ && !shift ? selStart_ : (caret_ > 0 ? caret_ - 1 : 0));
      return true;
    case ui::kKeyCode_Right:
      move(selStart_ != selEnd_ && !shift ? selEnd_ : std::min(caret_ + 1, text_.size()));
      return true;
    case ui::kKeyCode_Home:
      move(0);
      return true;
    case ui::kKeyCode_End:
      move(text_.size());
      return true;
    default:
      break;
  }
  // Reached only by keys not handled above. Characters typed with Control are not inserted, so an
  // unknown shortcut leaves the text alone and stays unhandled.
  if (c != 0 && !control) {
    ReplaceSelection(U16String(1, c));
    return true;
  }
  return false;
}

void UI_TextEdit::UI_FocusChanged(bool hasFocus) {
  // Commits before the base class hears that the focus is gone.
  if (!hasFocus) Commit();
  UI_InteractiveControlView::UI_FocusChanged(hasFocus);
}

UI_SearchBox::UI_SearchBox() = default;

// Leaves room for the icon at the left and the usual inset at the right.
RectT<float> UI_SearchBox::TextRect() const {
  RectT<float> r = UI_GetLocalRectF(false);
  r.SetLeft(r.x + kSearchIconRoom + 2);
  r.SetRight(r.Right() - kTextInset);
  return r;
}

void UI_SearchBox::UI_Draw(Pictor* pictor) const {
  DrawField(pictor);
  // A magnifier: a small framed square and its handle.
  RectT<float> const r = UI_GetLocalRectF(false);
  float const cy = std::floor(r.height * 0.5f);
  pictor::ColorRGBA const c = draw::Theme(pictor::kTheme_DisabledText);
  draw::Frame(pictor, RectT<float>(5, cy - 5, 8, 8), c);
  draw::Fill(pictor, RectT<float>(12, cy + 2, 3, 2), c);
  UI_InteractiveControlView::UI_Draw(pictor);
}

// Escape clears a filled box and reports it. With an empty box it goes to the base class, which
// passes it on, so a further Escape can reach a surrounding dialog.
bool UI_SearchBox::UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) {
  if (target == this && event.CompareCode(ui::kKeyCode_Escape) && !GetValue().empty()) {
    if (event.IsActionKeyDown()) {
      SelectAll();
      ReplaceSelection(U16String());
      // The message is forced because the typed text may never have been committed: then the
      // cleared text equals the committed one, and a plain Commit would stay silent.
      CommitText(true);
    }
    return true;
  }
  return UI_TextEdit::UI_DoKeyboardEvent(target, event);
}

}  // namespace controls
}  // namespace qelui
