#pragma once
// Localised text. A key is ASCII: "$$$/" + path + "=" + default text. Without an installed
// translation for its path, a key localises to its default text.

#include <map>
#include <qelcore/Strings.h>

namespace qelcore {
namespace config {

class Localizer {
 public:
  /// The process-wide localiser.
  static Localizer& Get();

  /// The text for key in the current language: the installed translation of the key's path, else
  /// the default text after the first "=". A text that is not a well-formed key is returned as is.
  U16String Localize(char const* key) const;

  /// Installs the translation of one path ("qelmetadataui/Panel/Title", without "$$$/").
  void SetTranslation(U8String const& path, U16String const& text);
  void ClearTranslations();

  /// The path of a key ("$$$/a/b=Text" gives "a/b"); empty for a text that is not a key.
  static U8String KeyPath(char const* key);

 private:
  Localizer() = default;
  std::map<U8String, U16String> translations_;
};

}  // namespace config
}  // namespace qelcore
