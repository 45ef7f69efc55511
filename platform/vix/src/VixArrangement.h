#pragma once
// The arrangement behind every grouping element of a layout script (qel_arrangement, row,
// column, qel_ok_cancel_column, a labelled field) and behind the dialog itself.
//
// Each child is an item with a minimum size, a natural size (its recommended size for controls
// that measure themselves, else a fixed size for its kind) and two binds. Along the arrangement
// the children follow one another with the spacing between them, inside the margins; a child
// bound in that direction (right in a row, bottom in a column) shares the free length with the
// others so bound. Across, a bound child fills the arrangement; any other child keeps its natural
// size and is placed by its own alignment, else by the arrangement's. A group is bound in a
// direction when it is bound itself or holds a child bound that way, so a bound control makes the
// groups around it grow with the dialog.

#include <vector>
#include <qelui/controls/UI_ArrangementView.h>
#include <qelui/dialogs/UI_Dialog.h>

namespace qelvix {
namespace layout {

using qelcore::geom::PointT;
using qelcore::geom::RectT;
using qelui::controls::UI_ArrangementView;

enum Align {
  kAlign_Default = -1,
  kAlign_Start = 0,
  kAlign_Center = 1,
  kAlign_End = 2,
  kAlign_Fill = 3
};

struct Item {
  qelui::ui::UI_Node* node = nullptr;  // held by the arrangement as its child
  PointT<float> minimum;
  /// Used instead of the recommended size when measureNode is false.
  PointT<float> fixedSize;
  bool measureNode = false;
  bool bindRight = false;
  bool bindBottom = false;
  /// The item's own placement across its arrangement (kAlign_Default: the arrangement's).
  Align alignH = kAlign_Default;
  Align alignV = kAlign_Default;
};

/// How one group lays out its items.
struct Spec {
  UI_ArrangementView::Type type = UI_ArrangementView::kColumn;
  float spacing = 0;
  float left = 0, top = 0, right = 0, bottom = 0;
  Align alignH = kAlign_Start;
  Align alignV = kAlign_Start;
};

/// The natural size of items laid out by spec.
PointT<float> NaturalSize(Spec const& spec, std::vector<Item> const& items,
                          qelui::pictor::SupplierInterface const* supplier);
/// Sets the frames of the items inside bounds (the group's own coordinates).
void Arrange(Spec const& spec, std::vector<Item> const& items, RectT<float> const& bounds,
             qelui::pictor::SupplierInterface const* supplier);
/// The natural size of one item; whether it grows with its group horizontally and vertically.
PointT<float> ItemNaturalSize(Item const& item, qelui::pictor::SupplierInterface const* supplier);
bool ItemBindsRight(Item const& item);
bool ItemBindsBottom(Item const& item);

/// An arrangement view whose children are items.
class VixArrangement : public UI_ArrangementView {
 public:
  explicit VixArrangement(Spec const& spec);
  /// Appends node as a child laid out as item (whose node is set here).
  void AddItem(boost::intrusive_ptr<qelui::ui::UI_Node> const& node, Item item);
  Spec const& GetSpec() const { return spec_; }
  bool HasBoundChild(bool right) const;

  PointT<float> UI_GetRecommendedSize(
      qelui::pictor::SupplierInterface const* supplier) const override;
  void InvalidateAll() override;
  void UI_SizeChanged(RectT<float> const& bounds) override;

 private:
  void ArrangeNow();
  Spec spec_;
  std::vector<Item> items_;
};

/// The dialog view of a layout: its elements form a column inside the dialog, spaced and inset
/// by the dialog's spacing. With resizeChildren they fill its width and bound ones take its free
/// height; otherwise each keeps its natural size.
class VixDialogView : public qelui::dialogs::UI_Dialog {
 public:
  VixDialogView(qelcore::U16String const& title, qelui::pictor::SupplierInterface const* supplier,
                qelui::ui::UI_Node* parent);
  void SetLayout(float spacing, bool resizeChildren);
  void AddItem(boost::intrusive_ptr<qelui::ui::UI_Node> const& node, Item item);
  PointT<float> NaturalSize() const;
  /// Lays the elements out again inside the current size.
  void ArrangeNow();
  void UI_LayoutChildren(PointT<float> oldSize, PointT<float> newSize) override;

 private:
  Spec spec_;
  std::vector<Item> items_;
  bool resizeChildren_ = false;
};

}  // namespace layout
}  // namespace qelvix
