#pragma once
// Questions about paths, answered from the schema definitions (and, for item counts, from an XMP
// object).
//
// The model of structures and arrays
// ----------------------------------
// A path names a definition entry by walking its propertyPath: the property, then "[n]" into an
// array item, then "/prefix:name" into a structure field. Kinds (PrimitiveType) decide the shape:
//
//  * Structure (9): ChildPaths gives its fields, in definition order ("DerivedFrom/stRef:filePath").
//  * Array of structures (10), e.g. xmpMM:History, xmpDM:Tracks, a track's markers:
//      - IsPathAnArray is true (whatever the flag).
//      - ChildPaths of the array gives the fields of its first item ("History[1]/stEvt:action"):
//        item 1 stands for every item, so an array holding no items shows, and lets the user fill
//        in, the fields of a first one. A view that finds n items in the XMP (CountArrayItemsForPath)
//        shows item rows CreatePathFromArrayItem(array, 1..n) instead; ChildPaths of an item gives
//        that item's fields ("History[2]/stEvt:action").
//  * Simple array (8), a bag or seq of simple items, e.g. dc:subject, dc:creator:
//      - a leaf: ChildPaths is empty; IsPathAnArray(path, true) is true (so a row label can show
//        the item count), IsPathAnArray(path, false) is false (so a tree does not expand it).
//      - GetValue as text gives the items joined by "; " ("travel; beach"); SetValue with text
//        splits it at ";" (items trimmed of surrounding white space, empty items dropped) and
//        replaces all items, keeping the array's form; an empty text removes the array. Items
//        holding ";" therefore do not survive a round trip through text.
//      - its items can still be addressed as "subject[2]" (kind of the item, a leaf).
//  * Language alternative (6), e.g. dc:title: a leaf, not an array for IsPathAnArray; read and
//    written as its "x-default" text (reading falls back to the first item).
//
// DescendantLeafPaths gives every leaf below a schema or path (depth first, in ChildPaths order),
// with each array index written as [1]: the leaves name definition entries, so a leaf chosen once
// ("History[1]/stEvt:action") stands for that field in every item. A leaf itself has no
// descendant leaves. Paths carry readOnly when their entry, or an entry above them, is read-only.

#include <cstdint>
#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <korvelxmp/XMPMeta.h>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>
#include <qelmetadata/Ranges.h>

namespace qelmetadata {

/// The entry of a path (a property, a field or an array item); empty when no schema defines it.
/// The entry of an item "[n]" has the array's label and description and the kind of the items.
boost::shared_ptr<EntryDefinition> PathEntryDefinition(Path const& path);

/// The kind of the path's entry; empty when there is no entry or it has no kind.
boost::optional<PrimitiveType> PrimitiveTypeOfPath(Path const& path);

/// The direct children of a schema (its properties in order) or of a path (see the model above).
/// An empty schema pointer or an unknown path gives an empty range.
PathRange ChildPaths(boost::shared_ptr<SchemaDefinition> const& schema);
PathRange ChildPaths(Path const& path);

/// Every leaf below a schema or a path (see the model above).
PathRange DescendantLeafPaths(boost::shared_ptr<SchemaDefinition> const& schema);
PathRange DescendantLeafPaths(Path const& path);

/// The path with every array index written as [1], as DescendantLeafPaths names its leaves:
/// "History[3]/stEvt:action" gives "History[1]/stEvt:action". Flag and names are kept.
Path PathWithFirstItems(Path const& path);

/// True for an array of structures; for a simple array only when includeSimpleArrays is set.
bool IsPathAnArray(Path const& path, bool includeSimpleArrays);

/// The number of items the XMP object holds at the path; 0 for a null object, a missing node or
/// a node that is no array.
int CountArrayItemsForPath(__XMPMeta__* xmp, Path const& path);

/// The path of item index (1-based) of an array path: propertyPath + "[index]", the array's flag
/// and names kept.
Path CreatePathFromArrayItem(Path const& arrayPath, int index);

/// The path of a top-level property of a schema. An empty schema gives a default Path; an empty
/// property gives a path with the schema's namespace and an empty property path, which names
/// nothing (no entry, no value).
Path CreatePathFromSchemaProperty(boost::shared_ptr<SchemaDefinition> const& schema,
                                  boost::shared_ptr<PropertyDefinition> const& property);

}  // namespace qelmetadata
