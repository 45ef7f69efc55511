/*
 * Reads the result from the dialog's window, not the dialog itself.
 */
#include "binding/DialogResult.h"

namespace qelmetadataui {

int GetDialogResult(qelui::dialogs::UI_Dialog const& dialog) {
  return dialog.GetWindow()->GetResult();
}

}  // namespace qelmetadataui
