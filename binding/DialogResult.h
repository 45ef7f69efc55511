#pragma once
// The result of a dialog that has run.

#include <qelui/dialogs/UI_Dialog.h>

namespace qelmetadataui {

/// The result code of the dialog's window: 1 (kDialogResult_OK) when it closed with OK.
int GetDialogResult(qelui::dialogs::UI_Dialog const& dialog);

}  // namespace qelmetadataui
