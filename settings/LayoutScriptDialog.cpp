/*
 * Loads a layout script as text, lets the dialog build itself from it and run, and turns the
 * window's result code into a bool.
 */
#include "settings/LayoutScriptDialog.h"

#include <sstream>
#include <string>
#include <vector>

#include "binding/DialogResult.h"
#include "binding/LibraryResources.h"

namespace qelmetadataui {

bool RunLayoutScriptDialog(qelvix::UI_Vix& dialog, qelcore::U8String const& layoutName) {
  std::vector<unsigned char> buffer;
  if (qelui::utility::OS_ResourceManager const* resources = GetLibraryResourceManager()) {
    resources->GetBinary(layoutName, "vix", buffer);
  }
  // The script is text up to its first zero byte.
  buffer.push_back(0);
  std::stringstream stream(std::string(reinterpret_cast<char const*>(buffer.data())),
                           std::ios::in | std::ios::out);
  dialog.ParseVixScript(stream);
  // The modal run takes place inside ParseVixScript, so the result code is final here.
  return GetDialogResult(*dialog.GetView()) == qelui::dialogs::kDialogResult_OK;
}

}  // namespace qelmetadataui
