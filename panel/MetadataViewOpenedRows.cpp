// The metadata view's memory of opened rows: the record of the tree's open rows, kept up to date
// one disclosure at a time, and the reopening of a rebuild's rows.

#include <qelmetadataui/MetadataView.h>

#include <functional>
#include <vector>

#include "panel/OpenedPathIndex.h"

namespace qelmetadataui {

// --- Opened rows --------------------------------------------------------------------------------

void MetadataView::GetOpenedRows(OpenedRowData& data) const {
  // While searching every row is open; the state from before the search is kept.
  if (UserIsSearchingForRows()) return;
  RepeatedOpenedRows repeated;
  RecordWholeTree(data, repeated);
}

void MetadataView::RecordWholeTree(OpenedRowData& data, RepeatedOpenedRows& repeated) const {
  data = OpenedRowData();
  repeated = RepeatedOpenedRows();
  for (RowP const& row : tree->GetOpenedRows()) {
    if (tree->IsRowOpen(row)) RecordOpenedRow(row, true, data, repeated);
  }
}

void MetadataView::SetOpenedRows(OpenedRowData const& data) {
  StopFollowingTree();
  openedRows = data;
}

void MetadataView::StopFollowingTree() {
  if (treeOpenedPathsAreRemembered) {
    // openedRows is about to change: the record takes its own copy of the paths.
    treeOpenedRows.openedPaths = openedRows.openedPaths;
    treeOpenedPathsAreRemembered = false;
  }
  if (!openedRowsFollowTree) return;
  treeOpenedRows = openedRows;
  treeOpenedRowsRepeated = openedRowsRepeated;
  treeOpenedRowsKnown = true;
  openedRowsFollowTree = false;
}

void MetadataView::OnRowDisclosureChanged(RowP row, bool) {
  // What GetOpenedRows would record of the whole tree, kept up to date one change at a time.
  if (UserIsSearchingForRows()) {
    // Nothing is recorded while searching. The tree now differs from any record of it, which
    // matters when the search text is emptied under a suspension and a change comes before the
    // rebuild: that change walks the whole tree.
    openedRowsFollowTree = false;
    treeOpenedRowsKnown = false;
    treeOpenedPathsAreRemembered = false;
    return;
  }
  if (!openedRowsFollowTree) {
    // Only when the tree was left as a search made it, with no rebuild since, is it walked whole;
    // the walk sees this change too.
    bool const walked = !treeOpenedRowsKnown;
    if (walked) {
      RecordWholeTree(openedRows, openedRowsRepeated);
    } else {
      if (treeOpenedPathsAreRemembered) treeOpenedRows.openedPaths = std::move(openedRows.openedPaths);
      openedRows = std::move(treeOpenedRows);
      openedRowsRepeated = std::move(treeOpenedRowsRepeated);
    }
    treeOpenedRows = OpenedRowData();
    treeOpenedRowsRepeated = RepeatedOpenedRows();
    treeOpenedPathsAreRemembered = false;
    openedRowsFollowTree = true;
    if (walked) return;
  }
  RecordDisclosure(row);
}

void MetadataView::RecordDisclosure(RowP const& row) {
  // Only a displayed row shows or hides rows. Opened, it shows its children and, below each open
  // one, that one's children; closed, it hides the same rows, whose own states stay as they were.
  if (!row || row->GetTree() != tree.get() || !tree->IsRowDisplayed(row)) return;
  bool const opened = tree->IsRowOpen(row);
  std::vector<RowP> pending{row};
  while (!pending.empty()) {
    RowP const current = std::move(pending.back());
    pending.pop_back();
    RecordOpenedRow(current, opened, openedRows, openedRowsRepeated);
    for (std::size_t i = current->CountChildRows(); i-- > 0;) {
      RowP child = current->GetChildRow(i);
      if (tree->IsRowOpen(child)) pending.push_back(std::move(child));
    }
  }
}

namespace {

// One row's key opened (or shown) or closed (or hidden): a key of several rows stays recorded
// until the last of them closes.
template <typename Key>
void NoteKey(bool open, std::set<Key>& recorded, std::map<Key, int>& repeated, Key const& key) {
  if (open) {
    if (!recorded.insert(key).second) ++repeated[key];
    return;
  }
  auto const more = repeated.find(key);
  if (more == repeated.end()) {
    recorded.erase(key);
  } else if (--more->second == 0) {
    repeated.erase(more);
  }
}

}  // namespace

void MetadataView::RecordOpenedRow(RowP const& row, bool open, OpenedRowData& data,
                                   RepeatedOpenedRows& repeated) const {
  auto const schema = schemaRows.find(row);
  if (schema != schemaRows.end()) {
    if (schema->second) NoteKey(open, data.openedSchemas, repeated.schemas, schema->second);
    return;
  }
  auto const path = pathRows.find(row);
  if (path != pathRows.end()) NoteKey(open, data.openedPaths, repeated.paths, path->second);
}

namespace {

// Whether the walk of OpenRows leaves row open.
bool ShouldBeOpen(MetadataView::RowP const& row, MetadataView::OpenedRowData const& data,
                  bool searching, MetadataView::SchemaRowMap const& schemaRows,
                  MetadataView::PathRowMap const& pathRows) {
  if (searching) return true;
  auto const path = pathRows.find(row);
  if (path != pathRows.end()) return data.openedPaths.count(path->second) != 0;
  auto const schema = schemaRows.find(row);
  return schema != schemaRows.end() && schema->second &&
         data.openedSchemas.count(schema->second) != 0;
}

}  // namespace

void MetadataView::NoteBuiltRow(RowP const& row, Path const* path, SchemaP const* schema) {
  // Whether the reopening leaves the row open, decided while its path is at hand: read again
  // when the walk comes to it, the path would have left the cache long before in a long tree.
  bool open = UserIsSearchingForRows();
  std::size_t place = OpenedPathIndex::kNotFound;
  if (!open && path != nullptr) {
    if (openedPathIndex != nullptr) place = openedPathIndex->Find(*path);
    open = place != OpenedPathIndex::kNotFound;
  } else if (!open && schema != nullptr) {
    open = *schema && openedRows.openedSchemas.count(*schema) != 0;
  }
  builtRows.push_back(BuiltRow{&row, path, schema, open, place});
  // A row to be closed is closed before its children are made: they are then made hidden, and
  // the tree neither shows them nor takes them out of its list of shown rows again.
  if (!open) tree->CloseRow(row);
}

void MetadataView::OpenRows(OpenedRowData const& data) {
  bool const searching = UserIsSearchingForRows();
  // The walk visits every row that ends displayed, so it also makes the record of the tree that
  // the next disclosure change starts from (while searching nothing is recorded).
  openedRowsFollowTree = false;
  treeOpenedRowsKnown = !searching;
  treeOpenedRows = OpenedRowData();
  treeOpenedRowsRepeated = RepeatedOpenedRows();
  treeOpenedPathsAreRemembered = false;
  if (&data == &openedRows && !builtRows.empty() &&
      builtRows.size() == schemaRows.size() + pathRows.size()) {
    OpenBuiltRows(searching);
    return;
  }
  auto const apply = [&](RowP const& row) {
    bool const open = ShouldBeOpen(row, data, searching, schemaRows, pathRows);
    if (open) {
      tree->OpenRow(row);
    } else {
      tree->CloseRow(row);
    }
    return open;
  };
  // Rows below a closed row leave the displayed list; they get their state here, so that opening
  // the row later shows them as remembered (new rows of the tree start open).
  std::function<void(RowP const&)> const applyBelow = [&](RowP const& row) {
    for (std::size_t i = 0; i < row->CountChildRows(); ++i) {
      RowP const child = row->GetChildRow(i);
      apply(child);
      applyBelow(child);
    }
  };
  auto const& rows = tree->GetOpenedRows();
  // Opening a row adds its children behind it; the end is compared anew so they are visited too.
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    RowP const row = *it;
    if (!apply(row)) {
      applyBelow(row);
    } else if (!searching) {
      RecordOpenedRow(row, true, treeOpenedRows, treeOpenedRowsRepeated);
    }
  }
}

void MetadataView::OpenBuiltRows(bool searching) {
  // The rows were made in display order, each open (new rows start open), so they are all
  // displayed in this order. The walk over the displayed list above reaches each of them in this
  // order too: a row still displayed when reached is opened or closed; the rows below a closed
  // one, no longer displayed, come right after it and get their state without showing anything.
  // Each row's state was decided as it was made (from openedRows), so no row is looked up here.
  //
  // The open displayed path rows are recorded after the walk, in the order of openedRows'
  // paths: each of them is open because its path is a key there, found at its place in that
  // order. A key goes in with the path of its first row and, when more rows have it, into the
  // repeated keys with the second's, as NoteKey records them one row at a time; taken in order,
  // each goes in at the end of its map without a search down it.
  //
  // While searching there is nothing to do: every row was made open, NoteBuiltRow left each open,
  // and nothing is recorded.
  if (searching) return;
  struct RowsOfKey {
    Path const* first = nullptr;
    Path const* second = nullptr;
    int rows = 0;
  };
  std::vector<RowsOfKey> byPlace(openedRows.openedPaths.size());
  for (BuiltRow const& built : builtRows) {
    RowP const& row = *built.row;
    bool const open = built.open;
    bool const displayed = tree->IsRowDisplayed(row);
    if (open) {
      tree->OpenRow(row);
    } else {
      tree->CloseRow(row);
    }
    if (!open || !displayed) continue;
    if (built.path != nullptr && built.openedPlace < byPlace.size()) {
      RowsOfKey& key = byPlace[built.openedPlace];
      if (key.rows == 0) {
        key.first = built.path;
      } else if (key.rows == 1) {
        key.second = built.path;
      }
      ++key.rows;
    } else if (built.path != nullptr) {
      NoteKey(true, treeOpenedRows.openedPaths, treeOpenedRowsRepeated.paths, *built.path);
    } else if (built.schema != nullptr && *built.schema) {
      NoteKey(true, treeOpenedRows.openedSchemas, treeOpenedRowsRepeated.schemas, *built.schema);
    }
  }
  // When every remembered path has a row with that very path (the flag and the names too), and no
  // other row was recorded, the record's paths are openedRows' own: they are not copied.
  bool same = treeOpenedRows.openedPaths.empty();
  auto remembered = openedRows.openedPaths.begin();
  for (std::size_t place = 0; same && place < byPlace.size(); ++place, ++remembered) {
    Path const* first = byPlace[place].first;
    same = first != nullptr && first->readOnly == remembered->readOnly &&
           first->propertyName == remembered->propertyName &&
           first->propertyNamespace == remembered->propertyNamespace;
  }
  for (RowsOfKey const& key : byPlace) {
    if (key.rows > 1) {
      treeOpenedRowsRepeated.paths.emplace_hint(treeOpenedRowsRepeated.paths.end(), *key.second,
                                                key.rows - 1);
    }
  }
  if (same) {
    treeOpenedPathsAreRemembered = true;
    return;
  }
  for (RowsOfKey const& key : byPlace) {
    if (key.rows == 0) continue;
    auto& paths = treeOpenedRows.openedPaths;
    paths.emplace_hint(paths.end(), *key.first);
  }
}

}  // namespace qelmetadataui
