#pragma once
// XML name checks shared by the registry, the path parser and the writer.

#include <string_view>

namespace korvel {
namespace xmp {

/// An XML name without colons: a letter, '_' or a non-ASCII byte, then also digits, '-' and '.'.
bool IsXMLNCName(std::string_view name);

}  // namespace xmp
}  // namespace korvel
