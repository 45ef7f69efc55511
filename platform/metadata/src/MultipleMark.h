#pragma once
// The mark that a merged XMP object puts on a value its items hold differently: a qualifier of
// the framework's private namespace on the node.

#include <korvelxmp/XMPMeta.h>
#include <qelmetadata/Path.h>

namespace qelmetadata {
namespace detail {

/// True when the node at path carries the mark, or (withAncestors) any node above it does.
bool IsMarkedMultiple(korvel::xmp::XMPMeta const& meta, Path const& path, bool withAncestors);
void SetMultipleMark(korvel::xmp::XMPMeta& meta, U8String const& schemaNamespace,
                     U8String const& propertyPath);
void ClearMultipleMark(korvel::xmp::XMPMeta& meta, Path const& path);
/// True for the qualifier step of the mark ("/?qelmdPriv:multiple") at the end of a path.
bool IsMarkQualifierPath(U8String const& propertyPath);

}  // namespace detail
}  // namespace qelmetadata
