/*
 * Takes localised text from the framework's Localizer and formats integers through a UTF-16
 * stream.
 */
#include "binding/CoreGlue.h"

#include <qelcore/Localizer.h>
#include <qelcore/StringStream.h>

namespace qelmetadataui {

U16String LocalizeString(char const* key) {
  return qelcore::config::Localizer::Get().Localize(key);
}

U16String IntToUTF16String(int value) {
  qelcore::oUTF16StringStream stream;
  // Set before the write, so that a broken stream throws.
  stream.exceptions(std::ios_base::badbit);
  stream << value;
  return stream.str();
}

}  // namespace qelmetadataui
