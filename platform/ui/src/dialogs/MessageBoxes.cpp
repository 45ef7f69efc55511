/*
 * Builds small modal dialogs for text input, confirmation and stop messages. MakeBox creates and
 * places the controls for all three, and each public function then runs the dialog and reduces its
 * result to what the caller needs. The dialog has to be complete, with text, selection and first
 * focus set, before RunModal, which returns only when it is over.
 */
#include <qelui/dialogs/MessageBoxes.h>

#include <algorithm>
#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_StaticText.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/dialogs/UI_Dialog.h>
#include <qelui/testing/ModalRunner.h>

namespace qelui {
namespace dialogs {

namespace {

// Layout of a message box: the message on top, an optional field, the buttons at the bottom right.
constexpr float kMargin = 12.0f;
constexpr float kLineHeight = 16.0f;
constexpr float kFieldHeight = 22.0f;
constexpr float kButtonWidth = 80.0f;
constexpr float kButtonHeight = 22.0f;
constexpr float kGap = 8.0f;
constexpr float kDefaultWidth = 340.0f;

// The field stays null in a box without input, and cancel stays null when no cancel text was
// given.
struct Box {
  UI_DialogP dialog;
  boost::intrusive_ptr<controls::UI_TextEdit> field;
  boost::intrusive_ptr<controls::UI_Button> ok, cancel;
};

// Places the parts from top to bottom while y marks the next free position. Without a field y
// reaches 12 + 16 + 8 = 36, and the box is 36 + 22 + 12 = 70 high; a field adds 30 and makes it
// 100. The minimum sizes can only enlarge the box.
Box MakeBox(pictor::SupplierInterface const* supplier, U16String const& title, U16String const& message,
            ui::UI_Node* parent, bool withField, U16String const& okText, U16String const* cancelText,
            float minWidth, float minHeight) {
  Box box;
  box.dialog.reset(new UI_Dialog(title, supplier, parent));
  float const width = std::max(kDefaultWidth, minWidth);
  float y = kMargin;
  boost::intrusive_ptr<controls::UI_StaticText> text(new controls::UI_StaticText());
  text->SetValue(message);
  text->UI_SetIdentifier("message");
  box.dialog->ChildPushBack(text);
  text->UI_SetLocalRectF(RectT<float>(kMargin, y, width - 2 * kMargin, kLineHeight));
  y += kLineHeight + kGap;
  if (withField) {
    box.field.reset(new controls::UI_TextEdit());
    box.field->UI_SetIdentifier("inputTextEdit");
    box.dialog->ChildPushBack(box.field);
    box.field->UI_SetLocalRectF(RectT<float>(kMargin, y, width - 2 * kMargin, kFieldHeight));
    y += kFieldHeight + kGap;
  }
  float const height = std::max(y + kButtonHeight + kMargin, minHeight);
  // The buttons are placed from the right. In a box 340 wide the first place is at 248; Cancel
  // takes it when present and moves OK to 160, otherwise OK stands there itself.
  float x = width - kMargin - kButtonWidth;
  // Measured from the final height, so the buttons stay at the bottom when the minimum height
  // enlarges the box.
  float const by = height - kMargin - kButtonHeight;
  box.ok.reset(new controls::UI_Button(okText));
  box.ok->UI_SetIdentifier("okButton");
  if (cancelText != nullptr) {
    box.cancel.reset(new controls::UI_Button(*cancelText));
    box.cancel->UI_SetIdentifier("cancelButton");
    box.dialog->ChildPushBack(box.cancel);
    box.cancel->UI_SetLocalRectF(RectT<float>(x, by, kButtonWidth, kButtonHeight));
    x -= kButtonWidth + kGap;
  }
  box.dialog->ChildPushBack(box.ok);
  box.ok->UI_SetLocalRectF(RectT<float>(x, by, kButtonWidth, kButtonHeight));
  // A null cancel button is allowed here: Escape then closes the dialog directly with the cancel
  // result.
  box.dialog->SetButtons(box.ok, box.cancel);
  box.dialog->UI_SetLocalRectF(RectT<float>(0, 0, width, height));
  return box;
}

}  // namespace

// The caller's text is both the first content of the field and the result. It is written only
// after OK, so a cancelled box leaves it as it was.
bool SimpleInputBox(pictor::SupplierInterface const* supplier, U16String const& title, U16String const& prompt,
                    U16String& text, bool selectAll, ui::UI_Node* parent, bool, float minWidth, float minHeight) {
  U16String const cancel = u"Cancel";
  Box box = MakeBox(supplier, title, prompt, parent, true, u"OK", &cancel, minWidth, minHeight);
  box.field->SetValue(text);
  // Must follow SetValue, which puts the caret at the end and drops any selection.
  if (selectAll) box.field->SelectAll();
  box.dialog->SetInitialFocus(box.field.get());
  bool const ok = box.dialog->RunModal(testing::kModal_InputBox, prompt) == kDialogResult_OK;
  if (ok) text = box.field->GetValue();
  return ok;
}

bool SimpleConfirmationBox(pictor::SupplierInterface const* supplier, U16String const& title,
                           U16String const& message, ui::UI_Node* parent, char16_t const* confirmText,
                           char16_t const* cancelText) {
  // Kept in a named string because MakeBox takes this text by pointer, where null means a box
  // without the button. A null argument here only selects the default word.
  U16String const cancel = cancelText != nullptr ? U16String(cancelText) : U16String(u"Cancel");
  Box box = MakeBox(supplier, title, message, parent, false,
                    confirmText != nullptr ? U16String(confirmText) : U16String(u"OK"), &cancel, 0, 0);
  return box.dialog->RunModal(testing::kModal_ConfirmationBox, message) == kDialogResult_OK;
}

void ShowStop(pictor::SupplierInterface const* supplier, U16String const& title, U16String const& message,
              ui::UI_Node* parent) {
  Box box = MakeBox(supplier, title, message, parent, false, u"OK", nullptr, 0, 0);
  // The result is not used: OK and Escape both just end the message.
  box.dialog->RunModal(testing::kModal_StopAlert, message);
}

}  // namespace dialogs
}  // namespace qelui
