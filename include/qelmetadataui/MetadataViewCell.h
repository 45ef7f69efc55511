#pragma once
// The cell of one metadata panel row: the row's label, its value control and its link button side
// by side. The label column ends at MetadataView's shared label width, an x-coordinate of the
// panel's tree that every cell of every panel maps into its own coordinates, so that all values
// start at the same place. A left-button drag at the column's edge moves that width for all rows.

#include <boost/intrusive_ptr.hpp>
#include <qelmetadataui/Export.h>
#include <qelui/ui/UI_Node.h>

namespace qelui {
namespace controls {
class UI_MultiColumnTree;
}
}  // namespace qelui

namespace qelmetadataui {

class QELMETADATAUI_API MetadataViewCell : public qelui::ui::UI_SubView {
 public:
  using SubViewP = boost::intrusive_ptr<qelui::ui::UI_SubView>;

  /// Adds the cell to parent's children and makes it lay out its own children. tree (not owned)
  /// gives the coordinates of the shared label width. A cell that does not share the label column
  /// gives its whole width to the label and takes no part in the column's width.
  MetadataViewCell(SubViewP const& parent, qelui::controls::UI_MultiColumnTree* tree,
                   bool sharesLabelColumn);
  ~MetadataViewCell() override;

  /// The three children. A setter only remembers the view: the caller creates it with the cell as
  /// parent, pushes it into the cell's children, and calls PlaceChildren when all are set.
  void SetChild_Label(SubViewP label);
  void SetChild_Value(SubViewP value);
  void SetChild_Link(SubViewP link);
  SubViewP GetChild_Label() const { return label; }
  SubViewP GetChild_Value() const { return value; }
  SubViewP GetChild_Link() const { return link; }

  /// Set when the panel has a link delegate: the value control then leaves room for a link button,
  /// whether or not this row has one.
  void SetHasLinkButton(bool has) { hasLinkButton = has; }
  bool GetHasLinkButton() const { return hasLinkButton; }
  bool SharesLabelColumn() const { return sharesLabelColumn; }

  /// The label column's right edge in this cell's coordinates: the shared width mapped from the
  /// tree's coordinates, or the cell's whole width when the cell does not share the column.
  float GetLabelWidth() const;
  /// Moves the shared edge to width (cell coordinates), kept within [80, cell width - 100] (80
  /// when the cell is narrower than 180). A change re-places this cell's children and invalidates
  /// the tree; every other cell re-places itself when it is next drawn. Does nothing for a cell
  /// that does not share the label column.
  void SetLabelWidth(float width);
  /// Puts the shared edge at sharedWidth (tree coordinates) as it stands, as a cancelled drag
  /// does; a change re-places this cell and invalidates the tree.
  void SetSharedLabelWidth(float sharedWidth);
  /// Where this cell draws its edge and places its children: the label width, kept within the
  /// limits of SetLabelWidth (and the cell) for a sharing cell too narrow for the shared width.
  float GetShownLabelWidth() const;
  /// Places label, value and link against the label column (at GetShownLabelWidth).
  void PlaceChildren() const;

  /// Re-places the children when the shared width changed since they were placed, draws the
  /// column's edge when there is a value or a link, then the children.
  void UI_Draw(qelui::pictor::Pictor* pictor) const override;
  void UI_SizeChanged(qelui::ui::RectT<float> const& bounds) override;

 private:
  bool UI_DoMouseEvent(qelui::ui::UI_Node* target, qelui::ui::MouseEvent const& event) override;
  bool UI_DoCursor(qelui::ui::UI_Node* target, qelui::ui::PointT<float> const& point,
                   qelui::ui::Flags<unsigned char> modifiers) override;
  void UI_LayoutChildren(qelui::ui::PointT<float> oldSize, qelui::ui::PointT<float> newSize) override;

  /// Gives the cell its parent's width; false when the parent is not a view or nothing changed.
  bool ForceBoundsToBeIdenticalToParent();
  /// width kept within [80, cell width - 100], 80 winning in a cell narrower than 180.
  float ClampLabelWidth(float width) const;
  /// Whether x (cell coordinates) lies on the column's edge, where a drag starts.
  bool IsInGrabZone(float x) const;

  SubViewP label;
  SubViewP value;
  SubViewP link;
  bool hasLinkButton = false;
  qelui::controls::UI_MultiColumnTree* tree;
  mutable float lastSharedLabelWidth = -1.0f;
  float lastForcedWidth = -1.0f;
  bool sharesLabelColumn;
};

using MetadataViewCellP = boost::intrusive_ptr<MetadataViewCell>;

}  // namespace qelmetadataui
