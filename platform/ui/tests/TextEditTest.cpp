/*
 * Tests text editing through simulated keys, the clipboard and focus changes. Typed characters go
 * to the focused edit and raise the interactive notifier at once, while the changed notifier waits
 * for a commit by Return or by loss of focus. The fixture attaches a counter to each, so tests can
 * tell the two apart. The search box uses the same pair of notifiers, and Escape clears it.
 */
#include <gtest/gtest.h>

#include <qelui/controls/UI_TextEdit.h>
#include "ControlTestSupport.h"

using namespace qelui;
namespace qt = qelui::testing;
using qelcore::U16String;
using controls::UI_SearchBox;
using controls::UI_TextEdit;

namespace {
struct TextEditTest : ::testing::Test {
  // Must stay declared before edit, whose initializer places it in this window; members are
  // initialized in declaration order.
  boost::intrusive_ptr<qt::RootWindow> window = qt::RootWindow::Create(300, 100);
  boost::intrusive_ptr<UI_TextEdit> edit =
      testsupport::Place(window.get(), boost::intrusive_ptr<UI_TextEdit>(new UI_TextEdit(0x10, 0)), ui::RectT<float>(10, 10, 200, 22));
  testsupport::Counter changed, interactive;
  void SetUp() override {
    edit->NotifyWhenChanged(changed.Notifier());
    edit->NotifyWhenChangedInteractively(interactive.Notifier());
  }
};
}  // namespace

TEST_F(TextEditTest, TypingAndEnterNotifiesOnceWithTheNewText) {
  edit->SetValue(u"old");
  window->ClickNode(edit.get());
  ASSERT_TRUE(edit->UI_HasKeyboardFocus(false));
  // Makes the typed text replace "old" instead of being added to it.
  edit->SelectAll();
  window->Type(u"new");
  // One call per character, and none from the SetValue above.
  EXPECT_EQ(interactive.calls, 3);
  EXPECT_EQ(changed.calls, 0);
  U16String seen;
  // Added beside the fixture's counter, not in its place. Reading the value inside the callback
  // shows that the new text is already stored when the notification arrives.
  edit->NotifyWhenChanged(ui::MessageNotifier(new boost::function<void(ui::MessageT<ui::UI_Node>*)>(
      [&](ui::MessageT<ui::UI_Node>*) { seen = edit->GetValue(); })));
  window->Key(ui::kKeyCode_Return);
  EXPECT_EQ(changed.calls, 1);
  EXPECT_EQ(seen, u"new");
  window->Key(ui::kKeyCode_Return);  // nothing new to commit
  // Losing focus is a second chance to commit, and it too must stay silent because Return has
  // already committed "new".
  ui::UI_NodeManager::Get()->SetKeyboardFocus(nullptr);
  EXPECT_EQ(changed.calls, 1);
}

TEST_F(TextEditTest, LosingTheFocusCommitsAChangedText) {
  edit->UI_GainKeyboardFocus();
  window->Type(u"ab");
  ui::UI_NodeManager::Get()->SetKeyboardFocus(nullptr);
  EXPECT_EQ(changed.calls, 1);
  EXPECT_EQ(edit->GetValue(), u"ab");
}

TEST_F(TextEditTest, EditingKeysAndSelection) {
  struct Row {
    std::vector<ui::KeyboardCode> keys;
    ui::ModifierFlags mods;
    U16String expected;
  };
  // Each row expects the caret at the end of "abcde": Backspace takes the e, while Left then
  // Backspace takes the d. The Shift row must stay last, because the selection it leaves is
  // checked after the loop.
  Row const rows[] = {
      {{ui::kKeyCode_Backspace}, 0, u"abcd"},
      {{ui::kKeyCode_Left, ui::kKeyCode_Backspace}, 0, u"abce"},
      {{ui::kKeyCode_Home, ui::kKeyCode_Delete}, 0, u"bcde"},
      {{ui::kKeyCode_Left, ui::kKeyCode_Left}, ui::kModifier_Shift, u"abcde"},
  };
  for (Row const& row : rows) {
    edit->SetValue(u"abcde");
    edit->UI_GainKeyboardFocus();
    for (ui::KeyboardCode k : row.keys) window->Key(k, row.mods);
    EXPECT_EQ(edit->GetValue(), row.expected);
  }
  EXPECT_EQ(edit->GetSelectionStart(), 3u);  // Shift+Left twice from the end selects "de"
  EXPECT_EQ(edit->GetSelectedText(), u"de");
}

TEST_F(TextEditTest, CutCopyAndPasteGoThroughTheClipboard) {
  edit->SetValue(u"hello world");
  // The end is exclusive: 0 to 5 covers "hello", and 6 to 11 below covers "world", leaving the
  // space behind.
  edit->SetSelection(0, 5);
  EXPECT_TRUE(edit->CanCopy());
  edit->Copy();
  EXPECT_EQ(ui::UI_NodeManager::Get()->GetClipboardText(), u"hello");
  edit->SetSelection(6, 11);
  edit->Cut();
  EXPECT_EQ(edit->GetValue(), u"hello ");
  EXPECT_EQ(ui::UI_NodeManager::Get()->GetClipboardText(), u"world");
  // An empty selection is just a caret, so the paste inserts "world" at the front and replaces
  // nothing.
  edit->SetSelection(0, 0);
  ASSERT_TRUE(edit->CanPaste());
  edit->Paste();
  EXPECT_EQ(edit->GetValue(), u"worldhello ");
  edit->UI_GainKeyboardFocus();
  window->KeyDown(ui::kKeyCode_Character, ui::kModifier_Control);  // no character: nothing
  EXPECT_EQ(edit->GetValue(), u"worldhello ");
}

TEST_F(TextEditTest, TypingIntoTheUnknownStateLeavesIt) {
  edit->SetUnknownStateText(u"<Multiple Values>");
  edit->SetValue(u"");
  edit->SetValueUnknown();
  edit->UI_GainKeyboardFocus();
  window->Type(u"x");
  EXPECT_FALSE(edit->IsValueUnknown());
  // The placeholder is only shown, never edited, so the result is "x" alone.
  EXPECT_EQ(edit->GetValue(), u"x");
}

TEST(SearchBox, EveryKeystrokeNotifiesInteractivelyAndEscapeEmptiesIt) {
  auto window = qt::RootWindow::Create(300, 100);
  auto box = testsupport::Place(window.get(), boost::intrusive_ptr<UI_SearchBox>(new UI_SearchBox()),
                                ui::RectT<float>(0, 0, 200, 22));
  testsupport::Counter changed, interactive;
  box->NotifyWhenChanged(changed.Notifier());
  box->NotifyWhenChangedInteractively(interactive.Notifier());
  box->UI_GainKeyboardFocus();
  window->Type(u"ti");
  EXPECT_EQ(interactive.calls, 2);
  window->Key(ui::kKeyCode_Escape);
  EXPECT_EQ(box->GetValue(), u"");
  // Two keystrokes and the Escape make three; the whole sequence counts as one finished change.
  EXPECT_EQ(interactive.calls, 3);
  EXPECT_EQ(changed.calls, 1);
}
