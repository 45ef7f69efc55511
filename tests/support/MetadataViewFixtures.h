#pragma once
// Test helpers over the metadata panel: a view whose tree and row maps a test can read, placed
// in a window of a given size, and outlines of its rows.
//
//   qeltest::PanelOfSize panel(300, 200, qelmetadata::MakeSchemaDefinitionRange({shots}));
//   panel.view->SetProvider(provider);
//   EXPECT_EQ(qeltest::Outline(*panel.view), (qeltest::Lines{"title", "camera", "  camera/shot:make"}));

#include <string>
#include <vector>
#include <boost/intrusive_ptr.hpp>
#include <qelmetadata/Ranges.h>
#include <qelmetadataui/MetadataView.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>

namespace qeltest {

using Lines = std::vector<std::string>;

/// A metadata view that lets tests read its tree, row maps and remembered rows.
class InspectableMetadataView : public qelmetadataui::MetadataView {
 public:
  InspectableMetadataView() = default;
  explicit InspectableMetadataView(qelmetadata::SchemaDefinitionRange const& schemas)
      : MetadataView(schemas) {}

  using MetadataView::FindPathForRow;
  using MetadataView::FindRowForPath;
  using MetadataView::SetOpenedRows;

  Tree* GetTree() const { return tree.get(); }
  SchemaRowMap const& SchemaRows() const { return schemaRows; }
  PathRowMap const& PathRows() const { return pathRows; }
  OpenedRowData const& RememberedRows() const { return openedRows; }
  /// What a walk over the whole tree records as its opened rows now.
  OpenedRowData RecordOfTree() const {
    OpenedRowData data;
    GetOpenedRows(data);
    return data;
  }
  std::vector<SchemaP> const& DisplaySchemas() const { return displaySchemas; }
  /// The row showing a path; empty when none does.
  RowP RowForPath(qelmetadata::Path const& path) const { return FindRowForPath(pathRows, path); }
};

using InspectableMetadataViewP = boost::intrusive_ptr<InspectableMetadataView>;

/// A metadata view of the given size filling a window of that size; nodes draw with a recording
/// supplier.
struct PanelOfSize {
  PanelOfSize(float width, float height, qelmetadata::SchemaDefinitionRange const& schemas);
  PanelOfSize(PanelOfSize const&) = delete;
  PanelOfSize& operator=(PanelOfSize const&) = delete;

  // In this order: the window draws with the supplier and holds the view.
  qelui::pictor::RecordingSupplier supplier;
  qelui::testing::RootWindowP window;
  InspectableMetadataViewP view;
};

/// Every row of the view's tree, depth first, two spaces of indentation per level: a schema row
/// as its schema's label, a path row as its property path, any other row as "?".
Lines Outline(InspectableMetadataView const& view);
/// The displayed rows (the tree's opened-row list) in the same form.
Lines DisplayedOutline(InspectableMetadataView const& view);

}  // namespace qeltest
