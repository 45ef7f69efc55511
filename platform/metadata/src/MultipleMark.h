#pragma once
// The mark that a merged XMP object puts on a value its items hold differently: a qualifier of
// the framework's private namespace on the node.

#include <korvelxmp/XMPMeta.h>
#include <qelmetadata/Path.h>

namespace qelmetadata {
namespace detail {

/// False when no node of meta can carry the mark (it never held one, as every object read from a
/// file): then no path needs a look for it.
bool MayHoldMarks(korvel::xmp::XMPMeta const& meta);
/// True when the node at path carries the mark, or (withAncestors) any node above it does.
bool IsMarkedMultiple(korvel::xmp::XMPMeta const& meta, Path const& path, bool withAncestors);
void SetMultipleMark(korvel::xmp::XMPMeta& meta, U8String const& schemaNamespace,
                     U8String const& propertyPath);
void ClearMultipleMark(korvel::xmp::XMPMeta& meta, Path const& path);
/// True for the qualifier step of the mark ("/?qelmdPriv:multiple") at the end of a path.
bool IsMarkQualifierPath(U8String const& propertyPath);

}  // namespace detail
}  // namespace qelmetadata
