#pragma once
// XML name checks shared by the registry, the path parser and the writer, and the registry's
// lookup for the path parser.

#include <string>
#include <string_view>

namespace korvel {
namespace xmp {

/// An XML name without colons: a letter, '_' or a non-ASCII byte, then also digits, '-' and '.'.
bool IsXMLNCName(std::string_view name);

/// The interned URI (see InternNamespace) registered for prefix; null when the prefix is unknown.
/// One lookup and no copy of the URI: the path parser resolves a prefix at every step.
std::string const* InternedNamespaceOfPrefix(std::string_view prefix);

}  // namespace xmp
}  // namespace korvel
