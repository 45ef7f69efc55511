/*
 * Looks up texts by keys of the form "$$$/path=default" in one process-wide table, falling back to
 * the default inside the key.
 */
#include <qelcore/Localizer.h>

#include <cstring>

namespace qelcore {
namespace config {

namespace {
constexpr char kKeyPrefix[] = "$$$/";
constexpr std::size_t kKeyPrefixLength = sizeof(kKeyPrefix) - 1;
}  // namespace

Localizer& Localizer::Get() {
  static Localizer instance;
  return instance;
}

// "$$$/a/b/Title=Hello" gives "a/b/Title"; an empty result means the text is not a key.
U8String Localizer::KeyPath(char const* key) {
  if (key == nullptr || std::strncmp(key, kKeyPrefix, kKeyPrefixLength) != 0) return U8String();
  char const* path = key + kKeyPrefixLength;
  char const* equals = std::strchr(path, '=');
  if (equals == nullptr) return U8String();
  return U8String(path, equals);
}

U16String Localizer::Localize(char const* key) const {
  if (key == nullptr) return U16String();
  U8String const path = KeyPath(key);
  // An empty path, as in "$$$/=x", also returns the whole text.
  if (path.empty()) return utility::UTF8to16(key);
  auto const found = translations_.find(path);
  if (found != translations_.end()) return found->second;
  // KeyPath has already found an '=', so strchr cannot return null. Later '=' signs belong to the
  // default.
  return utility::UTF8to16(std::strchr(key + kKeyPrefixLength, '=') + 1);
}

void Localizer::SetTranslation(U8String const& path, U16String const& text) {
  translations_[path] = text;
}

void Localizer::ClearTranslations() { translations_.clear(); }

}  // namespace config
}  // namespace qelcore
