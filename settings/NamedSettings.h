#pragma once
// Names of the named display-settings files: a setting "Mine" lives in the settings folder as
// "Mine.xmp_view_settings.xml".

#include <qelcore/Strings.h>

namespace qelmetadataui {

/// The suffix of every settings file, compared exactly (case-sensitive).
extern char16_t const kSettingsFileSuffix[];

/// True when the file name ends with the suffix (the suffix alone is the setting of empty name).
bool IsSettingsFileName(qelcore::U16String const& fileName);

/// The setting's name: the file name without the suffix; a name without it is returned whole.
qelcore::U16String SettingsNameFromFileName(qelcore::U16String const& fileName);

/// Whether a typed setting name makes a file name inside the settings folder: it holds no path
/// separator ("/" or "\") and no zero character. "." and ".." are safe, the suffix following them.
bool IsSettingsNameInsideFolder(qelcore::U16String const& name);

}  // namespace qelmetadataui
