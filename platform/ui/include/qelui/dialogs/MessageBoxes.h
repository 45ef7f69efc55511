#pragma once
// Modal message boxes, each a small UI_Dialog run through the modal runner. Their widgets carry
// identifiers: "message" (the prompt or message text), "inputTextEdit" (the input box's field),
// "okButton" and "cancelButton".

#include <qelui/ui/UI_Node.h>

namespace qelui {
namespace dialogs {

using qelcore::U16String;

/// Asks for a text. text gives the starting text and receives what was typed when the user
/// confirms (true); otherwise it is left as it was. The bools and sizes are accepted as the host
/// framework takes them (select the text at start, allow an empty text; minimum width and
/// height); an empty text is accepted.
bool SimpleInputBox(pictor::SupplierInterface const* supplier, U16String const& title,
                    U16String const& prompt, U16String& text, bool selectAll, ui::UI_Node* parent,
                    bool allowEmpty, float minWidth, float minHeight);

/// Asks to confirm; true when the user confirmed. Null button texts take the defaults "OK" and
/// "Cancel".
bool SimpleConfirmationBox(pictor::SupplierInterface const* supplier, U16String const& title,
                           U16String const& message, ui::UI_Node* parent,
                           char16_t const* confirmText = nullptr, char16_t const* cancelText = nullptr);

/// Shows a stop alert and returns when it has been dismissed.
void ShowStop(pictor::SupplierInterface const* supplier, U16String const& title,
              U16String const& message, ui::UI_Node* parent);

}  // namespace dialogs
}  // namespace qelui
