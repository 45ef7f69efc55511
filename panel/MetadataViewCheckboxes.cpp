// Check-box selection of paths: the handlers that the row views bind to their check-box labels.
// The selection rules behind them are not built yet; the handlers accept the clicks and change
// nothing, so the boxes show only what the user clicked.

#include <qelmetadataui/MetadataView.h>

namespace qelmetadataui {

void MetadataView::OnSchemaCheckbox(qelui::ui::UI_ButtonChangedMessage*, Row*, SchemaP const&) {}

void MetadataView::OnPathCheckbox(qelui::ui::UI_ButtonChangedMessage*, Row*, Path const&) {}

void MetadataView::UpdateCheckboxInRow(RowP) {}

}  // namespace qelmetadataui
