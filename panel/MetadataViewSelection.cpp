// Check-box selection of paths in the metadata view. In selection mode every row's label is a
// check box: a leaf row chooses its path, a structure or array row every leaf below it, a schema
// header row every leaf of the schema. The view's selected set also holds the structure and array
// paths whose box shows checked or mixed. Paths that the host declares equivalent follow a click.
//
// Index: check boxes of rows; the click handlers; toggling rows; setting boxes recursively;
// refreshing a row's box; equivalent paths.

#include <qelmetadataui/MetadataView.h>

#include <cstdint>
#include <functional>
#include <string>
#include <qelmetadataui/MetadataViewCell.h>
#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_MultiColumnTree.h>

#include "panel/LeafPathSelection.h"

namespace qelmetadataui {

using qelui::controls::UI_Checkbox;
using qelui::ui::UI_ButtonChangedMessage;

namespace {

// While an equivalent path follows a change, the follow-up must not reach that path's own
// equivalents: two structures that are each other's equivalents would otherwise hand a toggle
// back and forth without end whenever their leaves do not agree.
class ScopedFollowingEquivalent {
 public:
  explicit ScopedFollowingEquivalent(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~ScopedFollowingEquivalent() { flag_ = previous_; }
  ScopedFollowingEquivalent(ScopedFollowingEquivalent const&) = delete;
  ScopedFollowingEquivalent& operator=(ScopedFollowingEquivalent const&) = delete;

 private:
  bool& flag_;
  bool previous_;
};

}  // namespace

// Check boxes of rows -----------------------------------------------------------------------------

boost::intrusive_ptr<UI_Checkbox> MetadataView::CheckboxForRow(RowP const& row) const {
  MetadataViewCell* const cell = MetadataCellForRow(row);
  if (cell == nullptr) return boost::intrusive_ptr<UI_Checkbox>();
  return boost::intrusive_ptr<UI_Checkbox>(
      dynamic_cast<UI_Checkbox*>(cell->GetChild_Label().get()));
}

// The click handlers ------------------------------------------------------------------------------

void MetadataView::OnSchemaCheckbox(UI_ButtonChangedMessage* /*message*/, Row* row,
                                    SchemaP const& schema) {
  RowP const schemaRow(row);
  ToggleSchemaRow(schema, schemaRow);
  // Forced-on paths stay chosen, whichever schema they belong to.
  selectedPaths.insert(forcedOnPaths.begin(), forcedOnPaths.end());
  UpdateCheckboxInRow(schemaRow);
}

void MetadataView::OnPathCheckbox(UI_ButtonChangedMessage* message, Row* row, Path const& path) {
  RowP const pathRow(row);
  bool const leaf = IsLeafPath(path);
  // A leaf is held by its selection path, the same for that field in every item of an array.
  Path const member = leaf ? SelectionPathOf(path) : path;
  auto const found = selectedPaths.find(member);
  if (leaf && forcedOnPaths.count(member) != 0) {
    // Only the host takes a forced-on leaf out of the selection; a follow-up of an equivalent
    // leaves it chosen and its box checked and disabled.
    selectedPaths.insert(member);
    UpdateCheckboxInRow(pathRow);
  } else if (found != selectedPaths.end()) {
    selectedPaths.erase(found);
  } else {
    selectedPaths.insert(member);
  }
  if (!leaf) {
    TogglePathRow(path, pathRow);
    // The toggle deselects forced-on fields too, while their boxes stay checked: put them back,
    // as a schema click does, and show the structure's box for what it now holds.
    selectedPaths.insert(forcedOnPaths.begin(), forcedOnPaths.end());
    UpdateCheckboxInRow(pathRow);
  }
  UpdateAncestorCheckboxes(pathRow);
  // Inside an array the other items' rows show the same fields: bring their boxes in line too.
  if (path.propertyPath.find('[') != std::string::npos) UpdateCheckboxesOfProperty(pathRow);
  // Only a click by the user reaches the equivalents here; a path that follows an equivalent
  // comes without a message. A structure or array has already handed its new state to its
  // equivalents while its boxes were set (SetRecursiveCheckboxState); flipping them once more
  // would undo that.
  if (message != nullptr && leaf) {
    UpdateEquivalentCheckBoxes(row, path, boost::logic::indeterminate);
  }
}

void MetadataView::UpdateCheckboxesOfProperty(RowP const& row) {
  RowP top = row;
  while (top->GetParentRow() && pathRows.count(top->GetParentRow()) != 0) top = top->GetParentRow();
  // Rows below a closed row get new views, showing the set, when they are shown again.
  std::function<void(RowP const&)> const update = [&](RowP const& shown) {
    UpdateCheckboxInRow(shown);
    if (!tree->IsRowOpen(shown)) return;
    for (std::size_t i = 0; i < shown->CountChildRows(); ++i) update(shown->GetChildRow(i));
  };
  update(top);
}

// Toggling rows -----------------------------------------------------------------------------------

void MetadataView::ToggleSchemaRow(SchemaP const& schema, RowP const& row) {
  bool const selected = ToggleSchemaSelection(selectedPaths, schema);
  SetRecursiveCheckboxState(row, selected);
}

void MetadataView::TogglePathRow(Path const& path, RowP const& row) {
  bool const selected = TogglePathSelection(selectedPaths, path);
  SetRecursiveCheckboxState(row, selected);
}

// Setting boxes recursively -----------------------------------------------------------------------

void MetadataView::SetRecursiveCheckboxState(RowP row, bool checked) {
  if (!row) return;
  Path path;
  if (FindPathForRow(row, path)) {
    UpdateEquivalentCheckBoxes(row.get(), path, checked);
    bool const leaf = IsLeafPath(path);
    // A forced-on path keeps its box, and so do the rows below it.
    if (forcedOnPaths.count(leaf ? SelectionPathOf(path) : path) != 0) return;
    // The toggle has already set the leaves; a structure or array is a member while checked.
    if (!leaf) {
      if (checked) {
        selectedPaths.insert(path);
      } else {
        selectedPaths.erase(path);
      }
    }
  }
  SetCheckboxValue(CheckboxForRow(row), checked);
  for (std::size_t i = 0; i < row->CountChildRows(); ++i) {
    SetRecursiveCheckboxState(row->GetChildRow(i), checked);
  }
}

// Refreshing a row's box --------------------------------------------------------------------------

void MetadataView::UpdateCheckboxInRow(RowP row) {
  boost::intrusive_ptr<UI_Checkbox> const checkbox = CheckboxForRow(row);
  if (!checkbox) return;
  auto const schema = schemaRows.find(row);
  if (schema != schemaRows.end()) {
    UpdateSchemaCheckbox(schema->second, checkbox, selectedPaths);
    return;
  }
  auto const found = pathRows.find(row);
  if (found == pathRows.end()) return;
  Path const& shown = found->second;
  UpdatePathCheckbox(shown, checkbox, forcedOnPaths, selectedPaths);
  Path const path = IsLeafPath(shown) ? SelectionPathOf(shown) : shown;
  // No state goes to the path's equivalents from here. A structure's box is a function of its own
  // leaves, and an equivalent structure follows through its leaves: a click on a leaf flips the
  // leaf's equivalents, and their ancestors are refreshed from their own leaves. Handing this
  // row's state on would toggle every leaf of an equivalent structure whenever this one turns
  // mixed, checked or unchecked, overwriting what the user chose there.
  if (checkbox->IsValueUnknown() || checkbox->IsChecked()) {
    selectedPaths.insert(path);
  } else {
    selectedPaths.erase(path);
  }
}

// Equivalent paths --------------------------------------------------------------------------------

void MetadataView::UpdateEquivalentCheckBoxes(Row* /*row*/, Path const& path,
                                              boost::logic::tribool state) {
  if (followingEquivalent) return;
  auto const entry = equivalenceMap.find(path);
  if (entry == equivalenceMap.end() || !entry->second) return;
  boost::shared_ptr<PathSet> const equivalents = entry->second;
  ScopedFollowingEquivalent const following(followingEquivalent);
  for (Path const& equivalent : *equivalents) {
    // An equivalent differs from the path both in schema and in property path.
    if (equivalent.schemaNamespace == path.schemaNamespace ||
        equivalent.propertyPath == path.propertyPath) {
      continue;
    }
    RowP const equivalentRow = FindRowForPath(pathRows, equivalent);
    if (!equivalentRow) continue;
    bool const definite = !boost::logic::indeterminate(state);
    bool const leaf = IsLeafPath(equivalent);
    if (definite && leaf && (selectedPaths.count(SelectionPathOf(equivalent)) != 0) == bool(state)) {
      continue;
    }
    if (definite && !leaf) {
      // A structure is in the state when its leaves are: all chosen for checked, none for
      // unchecked. A mixed one is in neither and follows either way.
      std::uint64_t const chosen = CountSelectedPathLeaves(selectedPaths, equivalent);
      bool const inState = state ? chosen > 0 && chosen >= CountDisplayablePathLeaves(equivalent)
                                 : chosen == 0;
      if (inState) {
        if (state) {
          selectedPaths.insert(equivalent);
        } else {
          selectedPaths.erase(equivalent);
        }
        continue;
      }
    }
    auto const follow = [&] {
      if (boost::intrusive_ptr<UI_Checkbox> const checkbox = CheckboxForRow(equivalentRow)) {
        checkbox->SetValue(checkbox->IsChecked() ? qelui::controls::kCheckboxValue_Unchecked
                                                 : qelui::controls::kCheckboxValue_Checked);
      }
      OnPathCheckbox(nullptr, equivalentRow.get(), equivalent);
    };
    follow();
    // A structure or array follows by toggling its leaves, and the toggle goes by what its leaves
    // hold, not by the state it is to take: a mixed one chooses all, and one whose leaves are all
    // chosen while it is not a member chooses none. When the toggle went the other way, a second
    // one brings it to the state.
    if (definite && !leaf) {
      std::uint64_t const chosen = CountSelectedPathLeaves(selectedPaths, equivalent);
      bool const allChosen = chosen > 0 && chosen >= CountDisplayablePathLeaves(equivalent);
      if (allChosen != bool(state)) follow();
    }
  }
}

}  // namespace qelmetadataui
