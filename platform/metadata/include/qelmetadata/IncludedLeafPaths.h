#pragma once
// Named display settings: a set of chosen leaf paths as the XML text of a settings file.
//
// The text is a document element "xmp_view_settings" (attribute version "1") holding one empty
// element "path" per path, with the attributes schemaNamespace, propertyPath, propertyName,
// propertyNamespace and readOnly ("true" or "false"). Writing a set and reading the text back
// gives an equal set.

#include <set>
#include <qelcore/Strings.h>
#include <qelmetadata/Path.h>

namespace qelmetadata {

/// The settings text of paths (UTF-8), in the set's order.
void IncludedLeafPathsAsXMLString(std::set<Path> const& paths, U8String& text);

/// Reads a settings file: true when the file could be read and holds a well-formed settings
/// document, paths then holding exactly its paths. An unreadable file, malformed XML, another
/// document element, a path without schemaNamespace or propertyPath, or a document type
/// declaration gives false and leaves paths as it was.
bool ReadIncludedLeafPathsAsXMLFile(std::set<Path>& paths, U16String const& fullPath);

/// The same for text already read.
bool ReadIncludedLeafPathsAsXMLString(std::set<Path>& paths, U8String const& text);

}  // namespace qelmetadata
