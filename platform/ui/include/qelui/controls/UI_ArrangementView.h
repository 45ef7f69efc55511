#pragma once
// A view that arranges its shown children in a row or a column, with spacing, margins and an
// alignment across the arrangement, each child at its recommended size (or its current size,
// when larger) unless told to stretch.

#include <qelui/controls/UI_ControlView.h>

namespace qelui {
namespace arrange {

/// A group whose arrangement can be redone.
class DynamicGroup {
 public:
  virtual ~DynamicGroup() = default;
  /// Arranges every child again (and nested groups first).
  virtual void InvalidateAll() = 0;
};

}  // namespace arrange

namespace controls {

class UI_ArrangementView : public ui::UI_SubView, public arrange::DynamicGroup {
 public:
  enum Type { kRow = 0, kColumn = 1 };
  /// Cross-axis alignment of the children: start (left or top), centre, end, or fill.
  enum Alignment { kAlignStart = 0, kAlignCenter = 1, kAlignEnd = 2, kAlignFill = 3 };
  explicit UI_ArrangementView(Type type = kColumn);
  void SetArrangementType(Type type) { type_ = type; }
  Type GetArrangementType() const { return type_; }
  void SetSpacing(float horizontal, float vertical) { hSpacing_ = horizontal; vSpacing_ = vertical; }
  void SetMargins(float left, float top, float right, float bottom);
  void SetAlignment(Alignment alignment) { alignment_ = alignment; }
  /// The size the arrangement needs for its children at their sizes.
  PointT<float> UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const override;
  void InvalidateAll() override;
  void UI_SizeChanged(RectT<float> const& bounds) override;

 private:
  void Arrange();
  Type type_;
  float hSpacing_ = 0, vSpacing_ = 0;
  float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  Alignment alignment_ = kAlignStart;
  bool arranging_ = false;
};

}  // namespace controls
}  // namespace qelui
