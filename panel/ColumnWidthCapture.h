#pragma once
// The drag of the label column's edge, started by a MetadataViewCell on a left-button press at the
// edge and run by the node manager until the button is released or the drag is cancelled.

#include <qelui/ui/InputCapture.h>

namespace qelmetadataui {

class MetadataViewCell;

class ColumnWidthCapture : public qelui::ui::InputCapture {
 public:
  /// startSharedWidth: the shared label width at the press, which a cancel restores. It is kept in
  /// the tree's coordinates: the cell may have left its tree by the time the drag is cancelled
  /// (a rebuild of the panel removes its rows, and with them the capture's cell), and in a narrow
  /// cell the edge shown is not the shared one.
  ColumnWidthCapture(MetadataViewCell* cell, qelui::ui::MouseEvent const& press,
                     float startSharedWidth);
  ~ColumnWidthCapture() override;

  /// A cancelled drag puts the width back to the one at the press.
  void End() override;
  /// Each motion moves the edge to the pointer; never consumes.
  bool DoMouseEvent(qelui::ui::MouseEvent const& event) override;
  /// The column-resize cursor, the normal one once cancelled.
  bool DoCursor(qelui::ui::PointT<float> const& point, qelui::ui::ModifierFlags modifiers) override;

 private:
  // The base holds the same cell as its node, which keeps it alive for the whole drag.
  MetadataViewCell* cell;
  float startSharedWidth;
};

}  // namespace qelmetadataui
