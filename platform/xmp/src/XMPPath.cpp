/*
 * Builds property paths as text, in the syntax that ParsePath reads back. Each composer checks its
 * base arguments, copies the given array, structure or property name as it stands and appends one
 * step, so a result can serve as the base of the next call. Field and qualifier names go through
 * QualifiedName, which needs a registered namespace. No tree is consulted, so a path may name
 * something that does not exist.
 */
#include <korvelxmp/XMPPath.h>

#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPOptions.h>
#include "XMPPathParser.h"

namespace korvel {
namespace xmp {
namespace {

void CheckBase(std::string_view schemaNS, std::string_view name) {
  // The URI is tested for presence only and does not enter the path.
  if (schemaNS.empty()) ThrowXMPError(kErr_BadSchema, "Empty schema namespace URI");
  if (name.empty()) ThrowXMPError(kErr_BadXPath, "Empty property name");
}

std::string Quote(std::string_view value) {
  // The path syntax has no escapes, so a value holding one kind of quote is wrapped in the other.
  char const quote = value.find('"') == std::string_view::npos ? '"' : '\'';
  if (quote == '\'' && value.find('\'') != std::string_view::npos)
    ThrowXMPError(kErr_BadParam, "A selector value cannot hold both quote characters");
  return quote + std::string(value) + quote;
}

}  // namespace

std::string ComposeArrayItemPath(std::string_view schemaNS, std::string_view arrayName,
                                 std::int32_t itemIndex) {
  CheckBase(schemaNS, arrayName);
  // Tested first, so that the range check below cannot refuse it.
  if (itemIndex == kArrayLastItem) return std::string(arrayName) + "[last()]";
  if (itemIndex < 1) ThrowXMPError(kErr_BadIndex, "Array index below 1");
  return std::string(arrayName) + "[" + std::to_string(itemIndex) + "]";
}

std::string ComposeStructFieldPath(std::string_view schemaNS, std::string_view structName,
                                   std::string_view fieldNS, std::string_view fieldName) {
  CheckBase(schemaNS, structName);
  return std::string(structName) + "/" + QualifiedName(fieldNS, fieldName);
}

std::string ComposeQualifierPath(std::string_view schemaNS, std::string_view propName,
                                 std::string_view qualNS, std::string_view qualName) {
  CheckBase(schemaNS, propName);
  return std::string(propName) + "/?" + QualifiedName(qualNS, qualName);
}

std::string ComposeLangSelector(std::string_view schemaNS, std::string_view arrayName,
                                std::string_view langName) {
  CheckBase(schemaNS, arrayName);
  if (langName.empty()) ThrowXMPError(kErr_BadParam, "Empty language name");
  // Normalized like the stored languages, so that EN-us finds en-US.
  return std::string(arrayName) + "[?xml:lang=" + Quote(NormalizeLangValue(langName)) + "]";
}

std::string ComposeFieldSelector(std::string_view schemaNS, std::string_view arrayName,
                                 std::string_view fieldNS, std::string_view fieldName,
                                 std::string_view fieldValue) {
  CheckBase(schemaNS, arrayName);
  return std::string(arrayName) + "[" + QualifiedName(fieldNS, fieldName) + "=" +
         Quote(fieldValue) + "]";
}

std::string NormalizeLangValue(std::string_view lang) {
  // Subtags are compared without case; the stored form is the usual one: the first subtag in lower
  // case, a two-letter second subtag (a region) in upper case, every other subtag in lower case.
  std::string normal(lang);
  std::size_t subtag = 0;
  std::size_t subtagStart = 0;
  // The loop runs one step past the end to close the last subtag. EN-us becomes en-US, while
  // zh-HANS-CN becomes zh-hans-cn, since only the second subtag can be a region here.
  for (std::size_t i = 0; i <= normal.size(); ++i) {
    if (i == normal.size() || normal[i] == '-') {
      bool const upper = subtag == 1 && i - subtagStart == 2;
      for (std::size_t k = subtagStart; k < i; ++k) {
        char& c = normal[k];
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      ++subtag;
      subtagStart = i + 1;
    }
  }
  return normal;
}

}  // namespace xmp
}  // namespace korvel
