#pragma once
// Path expressions (syntax in XMPMeta.h) split into steps, with prefixes resolved through the
// namespace registry.

#include <cstdint>
#include <string>
#include <string_view>
#include <boost/container/small_vector.hpp>

namespace korvel {
namespace xmp {

enum class StepKind {
  kField,          // a top-level property or structure field: ns + name
  kQualifier,      // "/?ns:name"
  kIndex,          // "[n]", 1-based
  kLast,           // "[last()]"
  kLangSelector,   // "[?xml:lang="value"]"
  kFieldSelector,  // "[ns:name="value"]"
};

struct PathStep {
  StepKind kind = StepKind::kField;
  std::string const* ns = nullptr;  // interned
  std::string name;
  std::int32_t index = 0;
  std::string value;
};

/// The steps of one path. Most paths have few steps: they are kept in place, so reading a property
/// allocates nothing for its path.
using PathSteps = boost::container::small_vector<PathStep, 4>;

/// Splits path into steps, the first a kField in schemaNS. Raises kErr_BadXPath for bad syntax,
/// kErr_BadSchema for an unknown prefix or a first step whose prefix names another namespace.
PathSteps ParsePath(std::string const* schemaNS, std::string_view path);

/// "pfx:name" for a namespace and a local name; raises kErr_BadSchema for an unregistered or empty
/// namespace and kErr_BadXPath for a name that is not an XML name without colons.
std::string QualifiedName(std::string_view ns, std::string_view localName);

}  // namespace xmp
}  // namespace korvel
