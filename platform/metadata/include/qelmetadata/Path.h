#pragma once
// Naming metadata: a Path names one XMP property, structure field or array item of one schema;
// a Value pairs a path with the provider whose XMP holds it.

#include <utility>
#include <boost/shared_ptr.hpp>
#include <qelcore/Strings.h>

namespace qelmetadata {

using qelcore::U16String;
using qelcore::U8String;

class MetaDataProvider;

/// One property, field or item. propertyPath is the XMP path inside the schema: the top-level
/// property's name without prefix, then "[n]" for a 1-based array item and "/prefix:name" for a
/// structure field ("History[2]/stEvt:action"). propertyName and propertyNamespace name the last
/// step; for a top-level property they equal propertyPath and schemaNamespace.
struct Path {
  /// Set on paths the framework hands out when the value must not be edited; clear by default.
  bool readOnly = false;
  U8String schemaNamespace;
  U8String propertyPath;
  U8String propertyName;
  U8String propertyNamespace;
};

/// Paths are ordered by schemaNamespace, then propertyPath, byte by byte as unsigned values. The
/// flag and the two name fields take no part: paths differing only there are one key of a set.
inline bool operator<(Path const& a, Path const& b) {
  int const byNamespace = a.schemaNamespace.compare(b.schemaNamespace);
  if (byNamespace != 0) return byNamespace < 0;
  return a.propertyPath.compare(b.propertyPath) < 0;
}

/// A path and the provider that holds its value.
struct Value {
  Value() = default;
  Value(Path p, boost::shared_ptr<MetaDataProvider> pr) : path(std::move(p)), provider(std::move(pr)) {}

  Path path;  // first, so a value's path is passed wherever a Path const& is taken
  boost::shared_ptr<MetaDataProvider> provider;
};

}  // namespace qelmetadata
