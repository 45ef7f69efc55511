#pragma once
// Copying and comparing whole subtrees of XMP objects (the merge of several items).

#include <string>
#include <vector>
#include <korvelxmp/XMPMeta.h>

namespace qelmetadata {
namespace detail {

/// A text that is equal for two subtrees exactly when they hold the same nodes, forms, values and
/// qualifiers (the framework's own mark left out). Empty when the node does not exist.
std::string SubtreeSignature(korvel::xmp::XMPMeta const& meta, std::string const& schemaNS,
                             std::string const& path);

/// Replaces the node at path in to by a copy of from's (removes it when from has none). The
/// framework's own mark is not copied.
void CopySubtree(korvel::xmp::XMPMeta const& from, korvel::xmp::XMPMeta& to,
                 std::string const& schemaNS, std::string const& path);

/// The namespaces with properties, and the top-level property paths of one of them.
std::vector<std::string> SchemaNamespaces(korvel::xmp::XMPMeta const& meta);
std::vector<std::string> ChildNodePaths(korvel::xmp::XMPMeta const& meta,
                                        std::string const& schemaNS, std::string const& path);

}  // namespace detail
}  // namespace qelmetadata
