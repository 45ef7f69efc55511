/*
 * Recognises settings files by a 22-unit suffix, strips it to get the setting's name, and tests
 * typed names for forbidden characters.
 */
#include "settings/NamedSettings.h"

namespace qelmetadataui {

char16_t const kSettingsFileSuffix[] = u".xmp_view_settings.xml";

namespace {

std::size_t const kSuffixLength = sizeof(kSettingsFileSuffix) / sizeof(char16_t) - 1;

}  // namespace

bool IsSettingsFileName(qelcore::U16String const& fileName) {
  std::size_t const p = fileName.rfind(kSettingsFileSuffix);
  // A failed search has to be ruled out first, since npos + 22 would wrap round to 21.
  return p != qelcore::U16String::npos && p + kSuffixLength == fileName.size();
}

qelcore::U16String SettingsNameFromFileName(qelcore::U16String const& fileName) {
  if (!IsSettingsFileName(fileName)) return fileName;
  return fileName.substr(0, fileName.size() - kSuffixLength);
}

bool IsSettingsNameInsideFolder(qelcore::U16String const& name) {
  // The explicit length 3 keeps the zero character in the set.
  return name.find_first_of(qelcore::U16String(u"/\\\0", 3)) == qelcore::U16String::npos;
}

}  // namespace qelmetadataui
