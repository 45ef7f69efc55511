#pragma once
// Running a dialog described by one of the library's layout scripts: both modal dialogs of the
// display settings (the settings dialog and the add-property dialog) are run this way.

#include <qelcore/Strings.h>
#include <qelvix/UI_Vix.h>

namespace qelmetadataui {

/// Reads the library's layout resource of layoutName (type "vix") through the library's resource
/// manager, has dialog build itself from it and run modally, and returns true when the dialog
/// view's window reports OK (result code 1). A missing resource, or no resource manager, hands the
/// layout library empty text, and the result is false. Exceptions of the dialog's SetupView or of
/// its handlers pass out.
bool RunLayoutScriptDialog(qelvix::UI_Vix& dialog, qelcore::U8String const& layoutName);

}  // namespace qelmetadataui
