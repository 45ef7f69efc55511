/*
 * Keeps a set of selected leaf paths and shows it in check boxes. The state of a schema or parent
 * path is not stored: it is counted afresh from the descendant leaves, as the number found in the
 * set against the number that can be displayed. The toggles and the parent check boxes both decide
 * by these two counts. Changing the set updates no check box; that takes a separate call.
 */
#include "panel/LeafPathSelection.h"

#include <qelmetadata/PathQueries.h>
#include <qelui/controls/UI_Checkbox.h>

#include "binding/MetadataPaths.h"
#include "panel/PathRules.h"

namespace qelmetadataui {

using qelmetadata::Path;
using qelmetadata::PathRange;
using qelui::controls::UI_Checkbox;

namespace {

// Walks the leaves and looks each one up, so selected paths that lie outside this range do not add
// to the count.
std::uint64_t CountContained(PathSet const& paths, PathRange const& leaves) {
  return static_cast<std::uint64_t>(
      CountIfInRange(leaves, [&](Path const& leaf) { return paths.count(leaf) != 0; }));
}

std::uint64_t CountDisplayable(PathRange const& leaves) {
  return static_cast<std::uint64_t>(
      CountIfInRange(leaves, [](Path const& leaf) { return IsDisplayablePath(leaf); }));
}

// The shared toggle rule: selected and displayable are x's two counts, select and deselect act
// on all of x's leaves.
template <class Select, class Deselect>
bool Toggle(PathSet& paths, std::uint64_t selected, std::uint64_t displayable, Select select,
            Deselect deselect) {
  // With 3 displayable leaves, 2 selected means select the rest and 3 means deselect. The test for
  // more than 0 matters when nothing is displayable: 0 >= 0 alone would take the deselect branch.
  if (selected > 0 && selected >= displayable) {
    deselect();
    return false;
  }
  select();
  // Selecting adds leaves without asking whether they can be displayed, so they are filtered out
  // afterwards. The filter gets the whole set, not just the leaves added here.
  RemoveUndisplayablePaths(paths);
  return true;
}

UI_Checkbox* AsCheckbox(boost::intrusive_ptr<qelui::ui::UI_SubView> const& label) {
  // Null for an empty pointer as well as for a label of another kind; callers then leave the label
  // alone.
  return dynamic_cast<UI_Checkbox*>(label.get());
}

// Unchecked with none selected, checked with as many selected as displayable, mixed otherwise.
void ShowCount(UI_Checkbox& box, std::uint64_t selected, std::uint64_t displayable) {
  // Tested first so that a parent without displayable leaves, 0 of 0, shows unchecked and not
  // checked.
  if (selected == 0) {
    box.SetValue(qelui::controls::kCheckboxValue_Unchecked);
  } else if (selected == displayable) {
    box.SetValue(qelui::controls::kCheckboxValue_Checked);
  } else {
    box.SetValueUnknown();
  }
}

}  // namespace

bool IsLeafPath(Path const& path) {
  return IsRangeEmpty(qelmetadata::ChildPaths(path));
}

bool IsLeafPath(Path const& path, boost::shared_ptr<qelmetadata::EntryDefinition> const& entry) {
  // The entry's type is asked first: when it rules out children, the child paths are not looked up
  // at all. A null entry therefore makes the path a leaf.
  return !MayHaveChildPaths(entry) || IsLeafPath(path);
}

bool MayHaveChildPaths(boost::shared_ptr<qelmetadata::EntryDefinition> const& entry) {
  // Both the entry and its optional type are tested before the type is read; if either is missing
  // the answer is false.
  return entry && entry->primitiveType &&
         (*entry->primitiveType == qelmetadata::kPrimitiveType_Structure ||
          *entry->primitiveType == qelmetadata::kPrimitiveType_StructureArray);
}

Path SelectionPathOf(Path const& leaf) { return qelmetadata::PathWithFirstItems(leaf); }

void SelectLeafPath(PathSet& paths, Path const& path) {
  // A path with children is ignored silently, which keeps parents out of the set.
  if (IsLeafPath(path)) paths.insert(path);
}

void DeselectLeafPath(PathSet& paths, Path const& path) {
  if (IsLeafPath(path)) paths.erase(path);
}

void SelectAllSchemaLeaves(PathSet& paths, SchemaP const& schema) {
  ForEachInRange(qelmetadata::DescendantLeafPaths(schema),
              [&](Path const& leaf) { SelectLeafPath(paths, leaf); });
}

void DeselectAllSchemaLeaves(PathSet& paths, SchemaP const& schema) {
  // Removes just this schema's leaves; selections under other schemas stay.
  ForEachInRange(qelmetadata::DescendantLeafPaths(schema),
              [&](Path const& leaf) { DeselectLeafPath(paths, leaf); });
}

void SelectAllPathLeaves(PathSet& paths, Path const& path) {
  ForEachInRange(qelmetadata::DescendantLeafPaths(path),
              [&](Path const& leaf) { SelectLeafPath(paths, leaf); });
}

void DeselectAllPathLeaves(PathSet& paths, Path const& path) {
  ForEachInRange(qelmetadata::DescendantLeafPaths(path),
              [&](Path const& leaf) { DeselectLeafPath(paths, leaf); });
}

std::uint64_t CountSelectedSchemaLeaves(PathSet const& paths, SchemaP const& schema) {
  return CountContained(paths, qelmetadata::DescendantLeafPaths(schema));
}

std::uint64_t CountSelectedPathLeaves(PathSet const& paths, Path const& path) {
  return CountContained(paths, qelmetadata::DescendantLeafPaths(path));
}

// Builds a key shared by all paths that differ only in their array indexes, by setting each index
// to 1: "a[12]/b[3]" gives "a[1]/b[1]". Returns false, with key unchanged, when a bracket holds
// anything but a nonzero decimal index. A path without brackets is copied as it is.
bool LeafCountKey(Path const& path, Path& key) {
  U8String const& from = path.propertyPath;
  // Checked whole before key is touched.
  for (std::size_t open = from.find('['); open != U8String::npos; open = from.find('[', open + 1)) {
    std::size_t const close = from.find(']', open);
    // Refuses a missing "]", empty brackets and more than 9 digits: nine digits put close 10
    // places after open, ten put it 11.
    if (close == U8String::npos || close == open + 1 || close - open > 10) return false;
    bool nonZero = false;
    for (std::size_t i = open + 1; i < close; ++i) {
      if (from[i] < '0' || from[i] > '9') return false;
      // One nonzero digit is enough, so "[007]" passes while "[0]" and "[00]" are refused.
      nonZero = nonZero || from[i] != '0';
    }
    if (!nonZero) return false;
  }
  // Assigned in place: a key reused from path to path keeps its room.
  if (key.schemaNamespace != path.schemaNamespace) key.schemaNamespace = path.schemaNamespace;
  U8String& to = key.propertyPath;
  // key must not be the same object as path, since this would empty the text still being read.
  to.clear();
  std::size_t done = 0;
  for (std::size_t open = from.find('['); open != U8String::npos; open = from.find('[', done)) {
    to.append(from, done, open + 1 - done);
    to.push_back('1');
    // Stops on the "]" itself, so the next append copies it along with the text that follows. For
    // "a[12]/b[3]" the pieces are "a[", "]/b[" and the final "]". The check above guarantees that
    // a "]" is found.
    done = from.find(']', open);
  }
  to.append(from, done, U8String::npos);
  return true;
}

std::uint64_t CountDisplayableSchemaLeaves(SchemaP const& schema) {
  return CountDisplayable(qelmetadata::DescendantLeafPaths(schema));
}

std::uint64_t CountDisplayablePathLeaves(Path const& path) {
  return CountDisplayable(qelmetadata::DescendantLeafPaths(path));
}

bool ToggleSchemaSelection(PathSet& paths, SchemaP const& schema) {
  // Both counts are taken as arguments, before either lambda changes the set.
  return Toggle(paths, CountSelectedSchemaLeaves(paths, schema), CountDisplayableSchemaLeaves(schema),
                [&] { SelectAllSchemaLeaves(paths, schema); },
                [&] { DeselectAllSchemaLeaves(paths, schema); });
}

bool TogglePathSelection(PathSet& paths, Path const& path) {
  return Toggle(paths, CountSelectedPathLeaves(paths, path), CountDisplayablePathLeaves(path),
                [&] { SelectAllPathLeaves(paths, path); },
                [&] { DeselectAllPathLeaves(paths, path); });
}

void SetCheckboxValue(boost::intrusive_ptr<qelui::ui::UI_SubView> const& label, bool checked) {
  if (UI_Checkbox* box = AsCheckbox(label)) {
    box->SetValue(checked ? qelui::controls::kCheckboxValue_Checked
                          : qelui::controls::kCheckboxValue_Unchecked);
  }
}

void UpdatePathCheckbox(Path const& path, boost::intrusive_ptr<qelui::ui::UI_SubView> const& label,
                        PathSet const& forced, PathSet const& selected) {
  UI_Checkbox* box = AsCheckbox(label);
  if (box == nullptr) return;
  // Parents go by their counts alone; the forced set is consulted only for leaves.
  if (!IsLeafPath(path)) {
    ShowCount(*box, CountSelectedPathLeaves(selected, path), CountDisplayablePathLeaves(path));
  } else if (forced.count(SelectionPathOf(path)) != 0) {
    // A forced leaf shows checked whether or not it is in the selected set, and the user cannot
    // change it.
    box->UI_SetEnabled(false);
    box->SetValue(qelui::controls::kCheckboxValue_Checked);
  } else {
    SetCheckboxValue(label, selected.count(SelectionPathOf(path)) != 0);
  }
}

void UpdateSchemaCheckbox(SchemaP const& schema,
                          boost::intrusive_ptr<qelui::ui::UI_SubView> const& label,
                          PathSet const& selected) {
  if (UI_Checkbox* box = AsCheckbox(label)) {
    ShowCount(*box, CountSelectedSchemaLeaves(selected, schema), CountDisplayableSchemaLeaves(schema));
  }
}

}  // namespace qelmetadataui
