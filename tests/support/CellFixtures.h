#pragma once
// Builders for row cells: a window with a recording supplier, trees whose rows carry a
// MetadataViewCell set up as the metadata panel sets up its rows, and a scope that puts the
// process-wide label width back.

#include <boost/intrusive_ptr.hpp>
#include <qelmetadataui/MetadataView.h>
#include <qelmetadataui/MetadataViewCell.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>

namespace qelmetadataui {
namespace testsupport {

/// Restores the shared label width on leaving, and starts from width.
class SharedLabelWidthScope {
 public:
  explicit SharedLabelWidthScope(float width = 165.0f) : saved_(MetadataView::GetSharedLabelWidth()) {
    MetadataView::SetSharedLabelWidth(width);
  }
  ~SharedLabelWidthScope() { MetadataView::SetSharedLabelWidth(saved_); }
  SharedLabelWidthScope(SharedLabelWidthScope const&) = delete;
  SharedLabelWidthScope& operator=(SharedLabelWidthScope const&) = delete;

 private:
  float saved_;
};

using TreeP = boost::intrusive_ptr<qelui::controls::UI_MultiColumnTree>;
using RowP = qelui::controls::UI_MultiColumnTreeRowP;

/// A one-column tree placed in parent at frame, its column as wide as the frame.
TreeP AddTree(qelui::ui::UI_SubView* parent, qelui::ui::RectT<float> const& frame);

/// What one row's cell holds.
struct CellContent {
  bool sharesLabelColumn = true;
  bool value = true;          ///< a static text as value child
  bool checkboxValue = false; ///< a check box as value child instead
  bool link = false;          ///< a picture button as link child
  bool hasLinkButton = false;
};

/// A cell in the row's cell view, built the way the panel builds its rows' cells: the cell takes
/// the cell view's bounds, follows its right and bottom edges, and holds a label and the children
/// content asks for, placed.
MetadataViewCellP AddCell(TreeP const& tree, RowP const& row, CellContent const& content = CellContent());

/// The frame of child in the cell's coordinates.
inline qelui::ui::RectT<float> FrameOf(MetadataViewCell::SubViewP const& child) {
  return child->UI_GetLocalRectF(true);
}

}  // namespace testsupport
}  // namespace qelmetadataui
