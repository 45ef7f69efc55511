/*
 * Turns the rows of a metadata view into lines of text that a test can compare in one step. The
 * full outline walks down from the top-level rows, while the displayed outline takes the tree's
 * own list of opened rows; both describe a row in the same way, through the view's two row maps.
 */
#include "MetadataViewFixtures.h"

#include <qelcore/Strings.h>

namespace qeltest {

namespace {

using RowP = InspectableMetadataView::RowP;

// The schema map is asked before the path map, so a row found in both would show its schema's
// label. The indentation comes from the row's level: a row at level 1 gets two spaces.
std::string Describe(InspectableMetadataView const& view, RowP const& row) {
  std::string const indent(static_cast<std::size_t>(row->GetLevel()) * 2, ' ');
  auto const schema = view.SchemaRows().find(row);
  if (schema != view.SchemaRows().end()) {
    return indent + qelcore::utility::UTF16to8(schema->second->label);
  }
  auto const path = view.PathRows().find(row);
  if (path != view.PathRows().end()) return indent + path->second.propertyPath;
  return indent + "?";
}

void AddSubtree(InspectableMetadataView const& view, RowP const& row, Lines& lines) {
  lines.push_back(Describe(view, row));
  // A parent's line is written before its children's, and closed rows are walked too, because the
  // child rows are read without asking whether they are displayed.
  for (std::size_t i = 0; i < row->CountChildRows(); ++i) AddSubtree(view, row->GetChildRow(i), lines);
}

}  // namespace

PanelOfSize::PanelOfSize(float width, float height,
                         qelmetadata::SchemaDefinitionRange const& schemas)
    : window(qelui::testing::RootWindow::Create(width, height, &supplier)),
      view(new InspectableMetadataView(schemas)) {
  window->ChildPushBack(view);
  view->UI_SetLocalRectF(qelui::ui::RectT<float>(0, 0, width, height));
}

Lines Outline(InspectableMetadataView const& view) {
  Lines lines;
  auto const* tree = view.GetTree();
  for (std::size_t i = 0; i < tree->CountTopLevelRows(); ++i) {
    AddSubtree(view, tree->GetTopLevelRow(i), lines);
  }
  return lines;
}

Lines DisplayedOutline(InspectableMetadataView const& view) {
  Lines lines;
  for (RowP const& row : view.GetTree()->GetOpenedRows()) lines.push_back(Describe(view, row));
  return lines;
}

}  // namespace qeltest
