#pragma once
// The rules that decide whether a path's value can be edited in the panel and whether a path can
// be displayed at all. The factory, the panel's tree and rows, focus traversal, leaf-path selection
// and the settings dialog all apply them, so that they agree.

#include <set>
#include <qelcore/Strings.h>
#include <qelmetadata/Path.h>

namespace qelmetadataui {

/// True exactly when the path has an entry definition with a type id other than "rational" and
/// "date". No entry, or an entry without type id, is not an editable type.
bool IsEditableType(qelmetadata::Path const& path);

/// Whether keyboard focus may stop at the path's value: not read-only, a kind from 2 to 8 (number
/// values never count), an editable type, and a type id that does not contain "velora private".
bool IsPathEditable(qelmetadata::Path const& path);

/// The Camera Raw "ToneCurve" property, which the panel never shows.
bool IsToneCurvePath(qelmetadata::Path const& path);

/// False for the tone curve, and for a choice or simple-array path (kinds 4, 5, 8) whose entry or
/// item type is missing or whose item type is not simple; true for every other path.
bool IsDisplayablePath(qelmetadata::Path const& path);

/// A primitive type id of kinds 0 to 3, or any other type id but "date" whose type has such a
/// primitive type.
bool IsSimpleItemType(qelcore::U8String const& typeId);
/// The id is a primitive type id of kind 0 to 3 ("integer", "real", "text", "boolean").
bool IsSimplePrimitiveTypeId(qelcore::U8String const& typeId);
/// The id names a type definition whose primitive type is of kind 0 to 3.
bool HasSimplePrimitiveType(qelcore::U8String const& typeId);

/// Erases from paths, in place, every path that IsDisplayablePath rejects.
void RemoveUndisplayablePaths(std::set<qelmetadata::Path>& paths);

}  // namespace qelmetadataui
