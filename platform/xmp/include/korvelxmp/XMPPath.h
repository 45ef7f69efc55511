#pragma once
// Building path expressions (see XMPMeta.h for their syntax). Each raises kErr_BadSchema for an
// empty or unregistered namespace and kErr_BadXPath for an empty name.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {
namespace xmp {

/// "arrayName[index]" (1-based); kArrayLastItem gives "arrayName[last()]". Other indexes below 1
/// raise kErr_BadIndex.
std::string ComposeArrayItemPath(std::string_view schemaNS, std::string_view arrayName,
                                 std::int32_t itemIndex);
/// "structName/pfx:fieldName", pfx being the registered prefix of fieldNS.
std::string ComposeStructFieldPath(std::string_view schemaNS, std::string_view structName,
                                   std::string_view fieldNS, std::string_view fieldName);
/// "propName/?pfx:qualName".
std::string ComposeQualifierPath(std::string_view schemaNS, std::string_view propName,
                                 std::string_view qualNS, std::string_view qualName);
/// "arrayName[?xml:lang=\"lang\"]", the language normalised (NormalizeLangValue).
std::string ComposeLangSelector(std::string_view schemaNS, std::string_view arrayName,
                                std::string_view langName);
/// "arrayName[pfx:fieldName=\"fieldValue\"]".
std::string ComposeFieldSelector(std::string_view schemaNS, std::string_view arrayName,
                                 std::string_view fieldNS, std::string_view fieldName,
                                 std::string_view fieldValue);

/// A language tag in the form the toolkit stores and compares: the first subtag in lower case, a
/// two-letter second subtag in upper case, the rest in lower case ("EN-us" -> "en-US",
/// "X-Default" -> "x-default").
std::string NormalizeLangValue(std::string_view lang);

}  // namespace xmp
}  // namespace korvel
