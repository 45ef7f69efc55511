/*
 * Computes natural sizes from the bottom up and frames from the top down for the groups and the
 * dialog of a layout. Measuring recurses: a group's size comes from its items, and an item that is
 * itself a group asks that group in turn; nothing is cached here, so each pass measures afresh.
 * Arranging then divides the bounds a group was given among its shown items. VixArrangement and
 * VixDialogView each keep a Spec and a list of items and hand them to the same two free functions.
 */
#include "VixArrangement.h"

#include <algorithm>

namespace qelvix {
namespace layout {

using qelui::pictor::SupplierInterface;

// A group is measured by its items even when measureNode is false, so the builder can leave that
// flag unset for groups. The minimum works on each axis alone: a fixed 120 x 22 with a minimum of
// 200 x 0 gives 200 x 22.
PointT<float> ItemNaturalSize(Item const& item, SupplierInterface const* supplier) {
  PointT<float> size = item.fixedSize;
  if (auto const* group = dynamic_cast<VixArrangement const*>(item.node)) {
    size = group->UI_GetRecommendedSize(supplier);
  } else if (item.measureNode && item.node != nullptr) {
    size = item.node->UI_GetRecommendedSize(supplier);
  }
  return PointT<float>(std::max(size.x, item.minimum.x), std::max(size.y, item.minimum.y));
}

// Looks down through nested groups by way of HasBoundChild, so one bound control deep inside makes
// each group above it count as bound.
bool ItemBindsRight(Item const& item) {
  if (item.bindRight || item.alignH == kAlign_Fill) return true;
  auto const* group = dynamic_cast<VixArrangement const*>(item.node);
  return group != nullptr && group->HasBoundChild(true);
}

bool ItemBindsBottom(Item const& item) {
  if (item.bindBottom || item.alignV == kAlign_Fill) return true;
  auto const* group = dynamic_cast<VixArrangement const*>(item.node);
  return group != nullptr && group->HasBoundChild(false);
}

namespace {

bool IsRow(Spec const& spec) { return spec.type == UI_ArrangementView::kRow; }

bool Shown(Item const& item) { return item.node != nullptr && item.node->UI_IsShown(); }

}  // namespace

PointT<float> NaturalSize(Spec const& spec, std::vector<Item> const& items,
                          SupplierInterface const* supplier) {
  float along = 0, across = 0;
  int shown = 0;
  for (Item const& item : items) {
    if (!Shown(item)) continue;
    PointT<float> const s = ItemNaturalSize(item, supplier);
    along += IsRow(spec) ? s.x : s.y;
    across = std::max(across, IsRow(spec) ? s.y : s.x);
    ++shown;
  }
  // Gaps lie only between shown items: 80 x 20 and 100 x 30 in a row with spacing 6 and margins of
  // 10 need 10 + 186 + 10 by 10 + 30 + 10, which is 206 x 50.
  if (shown > 1) along += (shown - 1) * spec.spacing;
  return IsRow(spec)
             ? PointT<float>(spec.left + along + spec.right, spec.top + across + spec.bottom)
             : PointT<float>(spec.left + across + spec.right, spec.top + along + spec.bottom);
}

void Arrange(Spec const& spec, std::vector<Item> const& items, RectT<float> const& bounds,
             SupplierInterface const* supplier) {
  bool const row = IsRow(spec);
  float const alongStart = row ? spec.left : spec.top;
  float const alongLength =
      row ? bounds.width - spec.left - spec.right : bounds.height - spec.top - spec.bottom;
  float const crossStart = row ? spec.top : spec.left;
  float const crossLength =
      row ? bounds.height - spec.top - spec.bottom : bounds.width - spec.left - spec.right;

  std::vector<PointT<float>> sizes(items.size());
  float used = 0;
  int shown = 0, stretching = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!Shown(items[i])) continue;
    sizes[i] = ItemNaturalSize(items[i], supplier);
    used += row ? sizes[i].x : sizes[i].y;
    ++shown;
    if (row ? ItemBindsRight(items[i]) : ItemBindsBottom(items[i])) ++stretching;
  }
  if (shown > 1) used += (shown - 1) * spec.spacing;
  // Clamped at zero: when the bounds are too small, the items keep their natural lengths and run
  // past the far edge.
  float const free = std::max(0.0f, alongLength - used);
  // In a row 300 wide without margins, items of 60 and 120 with spacing 6 use 186. If only the
  // second is bound, it takes the 114 left over, so it starts at 66 and is 234 wide.
  float const share = stretching > 0 ? free / stretching : 0;
  // Without a child to take the free length, the arrangement's own alignment along places the run.
  float pos = alongStart;
  Align const alongAlign = row ? spec.alignH : spec.alignV;
  if (stretching == 0 && alongAlign == kAlign_Center) pos += free * 0.5f;
  if (stretching == 0 && alongAlign == kAlign_End) pos += free;

  for (std::size_t i = 0; i < items.size(); ++i) {
    Item const& item = items[i];
    if (!Shown(item)) continue;
    float along = row ? sizes[i].x : sizes[i].y;
    float across = row ? sizes[i].y : sizes[i].x;
    if (row ? ItemBindsRight(item) : ItemBindsBottom(item)) along += share;
    bool const fills = row ? ItemBindsBottom(item) : ItemBindsRight(item);
    Align align = row ? item.alignV : item.alignH;
    if (align == kAlign_Default) align = row ? spec.alignV : spec.alignH;
    float offset = 0;
    // The bind test sees only the item's own settings and children, so a fill inherited from the
    // spec needs the second test.
    if (fills || align == kAlign_Fill) {
      // A child larger than the group across keeps its size instead of shrinking.
      across = std::max(across, crossLength);
    } else if (align == kAlign_Center) {
      offset = std::max(0.0f, (crossLength - across) * 0.5f);
    } else if (align == kAlign_End) {
      offset = std::max(0.0f, crossLength - across);
    }
    item.node->UI_SetLocalRectF(row ? RectT<float>(pos, crossStart + offset, along, across)
                                    : RectT<float>(crossStart + offset, pos, across, along));
    pos += along + spec.spacing;
  }
}

VixArrangement::VixArrangement(Spec const& spec) : UI_ArrangementView(spec.type), spec_(spec) {
  SetSpacing(spec.spacing, spec.spacing);
  SetMargins(spec.left, spec.top, spec.right, spec.bottom);
}

void VixArrangement::AddItem(boost::intrusive_ptr<qelui::ui::UI_Node> const& node, Item item) {
  ChildPushBack(node);
  item.node = node.get();
  items_.push_back(item);
}

bool VixArrangement::HasBoundChild(bool right) const {
  for (Item const& item : items_) {
    if (right ? ItemBindsRight(item) : ItemBindsBottom(item)) return true;
  }
  return false;
}

PointT<float> VixArrangement::UI_GetRecommendedSize(SupplierInterface const* supplier) const {
  return NaturalSize(spec_, items_, supplier);
}

void VixArrangement::InvalidateAll() {
  // The group decides its children's frames first; nested groups then arrange inside theirs.
  ArrangeNow();
  for (Item const& item : items_) {
    if (auto* group = dynamic_cast<qelui::arrange::DynamicGroup*>(item.node))
      group->InvalidateAll();
  }
}

void VixArrangement::UI_SizeChanged(RectT<float> const& bounds) {
  // The base arrangement's own layout is replaced by the items' layout.
  qelui::ui::UI_SubView::UI_SizeChanged(bounds);
  ArrangeNow();
}

void VixArrangement::ArrangeNow() {
  layout::Arrange(spec_, items_, UI_GetLocalRectF(false), UI_GetDrawSupplier());
}

VixDialogView::VixDialogView(qelcore::U16String const& title, SupplierInterface const* supplier,
                             qelui::ui::UI_Node* parent)
    : UI_Dialog(title, supplier, parent) {}

// The spacing is both gap and inset: with 10, two children 22 high need 10 + 22 + 10 + 22 + 10 =
// 74. Filling is set through alignH, which reaches the children that have no alignment of their
// own.
void VixDialogView::SetLayout(float spacing, bool resizeChildren) {
  spec_.type = UI_ArrangementView::kColumn;
  spec_.spacing = spacing;
  spec_.left = spec_.top = spec_.right = spec_.bottom = spacing;
  spec_.alignH = resizeChildren ? kAlign_Fill : kAlign_Start;
  spec_.alignV = kAlign_Start;
  resizeChildren_ = resizeChildren;
}

void VixDialogView::AddItem(boost::intrusive_ptr<qelui::ui::UI_Node> const& node, Item item) {
  ChildPushBack(node);
  item.node = node.get();
  items_.push_back(item);
}

PointT<float> VixDialogView::NaturalSize() const {
  return layout::NaturalSize(spec_, items_, UI_GetDrawSupplier());
}

void VixDialogView::ArrangeNow() {
  RectT<float> const bounds = UI_GetLocalRectF(false);
  if (resizeChildren_) {
    layout::Arrange(spec_, items_, bounds, UI_GetDrawSupplier());
    return;
  }
  // Children that do not follow the dialog keep their natural sizes: they are laid out in the
  // natural bounds, whatever the dialog's size.
  PointT<float> const natural = NaturalSize();
  // In these bounds no length is left over, so bound children gain no height, though across they
  // still widen to the widest child.
  layout::Arrange(spec_, items_, RectT<float>(0, 0, natural.x, natural.y), UI_GetDrawSupplier());
}

// Both sizes go unused because ArrangeNow reads the current frame itself.
void VixDialogView::UI_LayoutChildren(PointT<float>, PointT<float>) { ArrangeNow(); }

}  // namespace layout
}  // namespace qelvix
