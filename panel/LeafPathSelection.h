#pragma once
// Choosing properties by their leaves. A leaf property is chosen by its path; a structure, an
// array or a schema counts as chosen through the leaves below it. The panel applies these rules to
// its selected set and its include counts, and the display-settings dialog to its own set.

#include <cstdint>
#include <set>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>
#include <qelui/ui/UI_Node.h>

namespace qelmetadataui {

using PathSet = std::set<qelmetadata::Path>;
using SchemaP = boost::shared_ptr<qelmetadata::SchemaDefinition>;

/// True when the path has no child paths.
bool IsLeafPath(qelmetadata::Path const& path);
/// The same for a path whose entry definition is entry: only a path whose entry may have child
/// paths is walked.
bool IsLeafPath(qelmetadata::Path const& path, boost::shared_ptr<qelmetadata::EntryDefinition> const& entry);

/// Only structures and arrays of structures have child paths: for any other entry (or none) the
/// framework's ChildPaths is empty and need not be asked.
bool MayHaveChildPaths(boost::shared_ptr<qelmetadata::EntryDefinition> const& entry);

/// The path by which a selection holds a leaf: the path with every array index written as [1],
/// as the framework's descendant leaves name it. A field chosen once stands for that field in
/// every item of its array, so "takes[3]/ns:note" is held as "takes[1]/ns:note".
qelmetadata::Path SelectionPathOf(qelmetadata::Path const& leaf);

/// Inserts (erases) the path when it is a leaf; a structure or array path changes nothing.
void SelectLeafPath(PathSet& paths, qelmetadata::Path const& path);
void DeselectLeafPath(PathSet& paths, qelmetadata::Path const& path);

/// Selects (deselects) every descendant leaf of the schema or the path.
void SelectAllSchemaLeaves(PathSet& paths, SchemaP const& schema);
void DeselectAllSchemaLeaves(PathSet& paths, SchemaP const& schema);
void SelectAllPathLeaves(PathSet& paths, qelmetadata::Path const& path);
void DeselectAllPathLeaves(PathSet& paths, qelmetadata::Path const& path);

/// How many descendant leaves of the schema or the path the set holds (displayable or not).
std::uint64_t CountSelectedSchemaLeaves(PathSet const& paths, SchemaP const& schema);
std::uint64_t CountSelectedPathLeaves(PathSet const& paths, qelmetadata::Path const& path);

/// Sets key to the path that stands for path in CountSelectedPathLeaves (same namespace, every
/// item index written as [1]) and returns true: the walk to a path's entry does not depend on its
/// item numbers and its leaves name first items, so every path that differs from path only in item
/// numbers has the same count. False, key left as it is, when an index is not an item number the
/// framework reads (one to nine digits, not zero): such a path names no entry and has no leaves,
/// unlike the path with first items. Only key's namespace and property path are set.
bool LeafCountKey(qelmetadata::Path const& path, qelmetadata::Path& key);

/// How many descendant leaves of the schema or the path the panel can display.
std::uint64_t CountDisplayableSchemaLeaves(SchemaP const& schema);
std::uint64_t CountDisplayablePathLeaves(qelmetadata::Path const& path);

/// None or some of the leaves chosen: chooses all of them, then drops every undisplayable path
/// from the whole set, and returns true. All chosen (or more, counting undisplayable leaves):
/// deselects all of them and returns false.
bool ToggleSchemaSelection(PathSet& paths, SchemaP const& schema);
bool TogglePathSelection(PathSet& paths, qelmetadata::Path const& path);

/// Checks or unchecks label when it is a check box; any other view is left alone.
void SetCheckboxValue(boost::intrusive_ptr<qelui::ui::UI_SubView> const& label, bool checked);

/// Shows the path's state in its check box: a forced leaf checked and disabled, any other leaf
/// checked when selected (both by its SelectionPathOf); a structure or array unchecked, checked or
/// mixed by its leaves.
void UpdatePathCheckbox(qelmetadata::Path const& path,
                        boost::intrusive_ptr<qelui::ui::UI_SubView> const& label,
                        PathSet const& forced, PathSet const& selected);

/// Shows the schema's state in its check box: unchecked with no leaf selected, checked with
/// exactly as many selected as it has displayable leaves, else mixed.
void UpdateSchemaCheckbox(SchemaP const& schema,
                          boost::intrusive_ptr<qelui::ui::UI_SubView> const& label,
                          PathSet const& selected);

}  // namespace qelmetadataui
