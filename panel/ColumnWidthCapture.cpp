/*
 * Turns a drag into label widths while it runs: each drag event hands the pointer's x straight to
 * the cell, so the panel follows live and End has work to do only after a cancel.
 */
#include "panel/ColumnWidthCapture.h"

#include <qelmetadataui/MetadataViewCell.h>
#include <qelui/ui/UI_NodeManager.h>

namespace qelmetadataui {

using qelui::ui::UI_NodeManager;

ColumnWidthCapture::ColumnWidthCapture(MetadataViewCell* cell, qelui::ui::MouseEvent const& press,
                                       float startSharedWidth)
    : InputCapture(boost::intrusive_ptr<qelui::ui::UI_Node>(cell), press),
      cell(cell),
      startSharedWidth(startSharedWidth) {}

ColumnWidthCapture::~ColumnWidthCapture() = default;

void ColumnWidthCapture::End() {
  // A drag that ends normally keeps its last width. The saved value is a shared width, so it goes
  // back through the shared setter, not through SetLabelWidth.
  if (HasBeenCancelled() && cell != nullptr) cell->SetSharedLabelWidth(startSharedWidth);
}

bool ColumnWidthCapture::DoMouseEvent(qelui::ui::MouseEvent const& event) {
  if (event.IsAction(qelui::ui::kMouseAction_Drag) && cell != nullptr) {
    cell->SetLabelWidth(event.GetPosition().x);
  }
  return false;
}

bool ColumnWidthCapture::DoCursor(qelui::ui::PointT<float> const&, qelui::ui::ModifierFlags) {
  UI_NodeManager::Get(false)->GetResourceManager()->DisplayCursor(
      HasBeenCancelled() ? qelui::ui::kCursor_Default : qelui::ui::kCursor_ColumnResize);
  return true;
}

}  // namespace qelmetadataui
