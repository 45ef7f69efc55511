#pragma once
// Splitting a property path into its steps, and resolving them against the definitions.

#include <vector>
#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>

namespace qelmetadata {
namespace detail {

struct PathStep {
  enum Kind { kProperty, kItem, kField } kind = kProperty;
  U8String prefix;  // of a field (or of a prefixed top-level name); empty when none
  U8String name;
  int index = 0;    // of an item, 1-based
  std::size_t end = 0;  // position in the property path just after this step
};

/// The steps of "prop[2]/pfx:field": property, item, field. Empty for an empty or malformed path
/// (qualifier steps and selectors are not paths of values the framework defines).
boost::optional<std::vector<PathStep>> SplitPropertyPath(U8String const& propertyPath);

struct ResolvedPath {
  boost::shared_ptr<EntryDefinition> entry;
  bool readOnly = false;  // the entry or one above it is read-only
};

/// The definition entry a path names; an empty entry when none does.
ResolvedPath ResolvePath(Path const& path);

}  // namespace detail
}  // namespace qelmetadata
