#include <qelmetadataui/MetadataViewCell.h>

#include <cmath>

#include <qelmetadataui/MetadataView.h>
#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/pictor/Pictor.h>
#include <qelui/pictor/Theme.h>
#include <qelui/ui/UI_NodeManager.h>

#include "panel/ColumnWidthCapture.h"

namespace qelmetadataui {

using qelui::ui::MouseEvent;
using qelui::ui::PointT;
using qelui::ui::RectT;
using qelui::ui::ScaleMatrixT;
using qelui::ui::UI_Node;
using qelui::ui::UI_NodeManager;

namespace {

// The label column never gets narrower than this, nor leaves less than kMinValueRoom for the value.
constexpr float kMinLabelWidth = 80.0f;
constexpr float kMinValueRoom = 100.0f;
// Gap between the label column's edge and the value control.
constexpr float kValueGap = 5.0f;
// The link button sits at the cell's right edge; the value stops kLinkRoom short of that edge.
constexpr float kLinkButtonWidth = 19.0f;
constexpr float kLinkRoom = 21.0f;
constexpr float kMinLinkX = 1.0f;
// A check box as value control sits this much lower, keeping its bottom.
constexpr float kCheckboxDrop = 2.0f;
// Half the width of the zone around the column's edge where a drag starts.
constexpr float kGrabHalfWidth = 2.0f;
constexpr float kColumnLineWidth = 1.0f;

}  // namespace

MetadataViewCell::MetadataViewCell(SubViewP const& parent, qelui::controls::UI_MultiColumnTree* tree,
                                   bool sharesLabelColumn)
    : tree(tree), sharesLabelColumn(sharesLabelColumn) {
  // The parent's child list takes a reference to the new cell; with a null parent the caller has
  // to hold it.
  if (parent) parent->ChildPushBack(boost::intrusive_ptr<UI_Node>(this));
  UI_SetLayoutsChildren(true);
}

MetadataViewCell::~MetadataViewCell() {
  link.reset();
  value.reset();
  label.reset();
}

// The setters only store the reference that PlaceChildren uses; making the node a child of the
// cell is a separate step. The swap leaves the old child in the parameter, which releases it on
// return.
void MetadataViewCell::SetChild_Label(SubViewP child) { label.swap(child); }
void MetadataViewCell::SetChild_Value(SubViewP child) { value.swap(child); }
void MetadataViewCell::SetChild_Link(SubViewP child) { link.swap(child); }

float MetadataViewCell::GetLabelWidth() const {
  if (!sharesLabelColumn) return UI_GetLocalRectF(false).width;
  ScaleMatrixT<float> toCell = UI_Node::UI_GetSelfToSpecificParentMatrix(this, tree);
  // The matrix maps cell to tree and is inverted here: with scale 1 and a cell offset of 20, a
  // shared width of 140 reads as 120.
  toCell.Invert(true);
  return toCell.sx * MetadataView::GetSharedLabelWidth() + toCell.tx;
}

float MetadataViewCell::ClampLabelWidth(float width) const {
  float const limit = UI_GetLocalRectF(false).width - kMinValueRoom;
  float const clamped = limit > width ? width : limit;
  return clamped > kMinLabelWidth ? clamped : kMinLabelWidth;
}

float MetadataViewCell::GetShownLabelWidth() const {
  // The shared edge, set in a wider panel, may lie beyond what this cell can give the label: the
  // cell then shows its edge where a drag in it could have put it, so that its value keeps its
  // room and the edge stays inside the cell, drawn and grabbable. The shared width is left as it
  // is for the panels that have room for it.
  float const width = GetLabelWidth();
  if (!sharesLabelColumn) return width;
  float const shown = ClampLabelWidth(width);
  float const cellWidth = UI_GetLocalRectF(false).width;
  return shown < cellWidth ? shown : cellWidth;
}

void MetadataViewCell::SetLabelWidth(float width) {
  // A cell without a label column of its own (its label takes the whole cell) would otherwise
  // write a width derived from its own size into the column that the sharing cells use.
  if (!sharesLabelColumn) return;
  ScaleMatrixT<float> const toTree = UI_Node::UI_GetSelfToSpecificParentMatrix(this, tree);
  SetSharedLabelWidth(toTree.sx * ClampLabelWidth(width) + toTree.tx);
}

void MetadataViewCell::SetSharedLabelWidth(float shared) {
  if (shared == MetadataView::GetSharedLabelWidth()) return;
  MetadataView::SetSharedLabelWidth(shared);
  PlaceChildren();
  if (tree != nullptr) tree->UI_Invalidate(nullptr, 0);
}

void MetadataViewCell::PlaceChildren() const {
  RectT<float> const r = UI_GetLocalRectF(false);
  float const labelWidth = GetShownLabelWidth();
  float const right = r.x + r.width;
  if (label) label->UI_SetLocalRectF(RectT<float>(r.x, r.y, labelWidth, r.height));
  if (value) {
    float const x = r.x + labelWidth + kValueGap;
    float width = right - x;
    if (hasLinkButton && (right - kLinkRoom) > x) width = (right - kLinkRoom) - x;
    if (width < 0) width = 0;
    if (dynamic_cast<qelui::controls::UI_Checkbox*>(value.get()) != nullptr) {
      value->UI_SetLocalRectF(RectT<float>(x, r.y + kCheckboxDrop, width, r.height - kCheckboxDrop));
    } else {
      value->UI_SetLocalRectF(RectT<float>(x, r.y, width, r.height));
    }
  }
  if (link) {
    float const x = (right - kLinkButtonWidth) > kMinLinkX ? right - kLinkButtonWidth : kMinLinkX;
    link->UI_SetLocalRectF(RectT<float>(x, r.y, right - x, r.height));
    link->UI_Show(r.width > labelWidth + kLinkRoom);
  }
}

void MetadataViewCell::UI_Draw(qelui::pictor::Pictor* pictor) const {
  float const shared = MetadataView::GetSharedLabelWidth();
  if (lastSharedLabelWidth != shared) {
    lastSharedLabelWidth = shared;
    PlaceChildren();
  }
  if (value || link) {
    RectT<float> const r = UI_GetLocalRectF(false);
    qelui::utils::DrawLineRect(pictor, RectT<float>(GetShownLabelWidth(), r.y, kColumnLineWidth, r.height),
                               qelui::pictor::GetColor(qelui::pictor::kTheme_LabelColumnLine));
  }
  UI_Node::UI_Draw(pictor);
}

bool MetadataViewCell::IsInGrabZone(float x) const {
  return sharesLabelColumn && std::fabs(GetShownLabelWidth() - x) < kGrabHalfWidth;
}

bool MetadataViewCell::UI_DoMouseEvent(UI_Node*, MouseEvent const& event) {
  if (!event.IsAction(qelui::ui::kMouseAction_Down) || !event.IsButton(qelui::ui::kMouseButton_Left) ||
      !IsInGrabZone(event.GetPosition().x)) {
    return false;
  }
  qelui::ui::InputCaptureP const capture(
      new ColumnWidthCapture(this, event, MetadataView::GetSharedLabelWidth()));
  UI_NodeManager::Get(false)->BeginInputCapture(capture);
  return true;
}

bool MetadataViewCell::UI_DoCursor(UI_Node*, PointT<float> const& point, qelui::ui::Flags<unsigned char>) {
  // The test is the one UI_DoMouseEvent uses, so the resize cursor shows where a left press would
  // start a drag.
  if (!IsInGrabZone(point.x)) return false;
  UI_NodeManager::Get(false)->GetResourceManager()->DisplayCursor(qelui::ui::kCursor_ColumnResize);
  return true;
}

bool MetadataViewCell::ForceBoundsToBeIdenticalToParent() {
  auto* parent = dynamic_cast<qelui::ui::UI_SubView*>(UI_GetParentNode());
  if (parent == nullptr) return false;
  RectT<float> const current = UI_GetLocalRectF(true);
  RectT<float> target = current;
  target.width = parent->UI_GetLocalRectF(true).width;
  if (target == current) return false;
  // A value of -1 means that no width has been forced yet; the first one is only recorded and
  // leaves the column alone.
  if (lastForcedWidth != -1.0f && lastForcedWidth != target.width) {
    SetLabelWidth(GetLabelWidth() + target.width - lastForcedWidth);
  }
  lastForcedWidth = target.width;
  UI_SetLocalRectF(target);
  return true;
}

void MetadataViewCell::UI_SizeChanged(RectT<float> const& bounds) {
  UI_SubView::UI_SizeChanged(bounds);
  ForceBoundsToBeIdenticalToParent();
  PlaceChildren();
}

void MetadataViewCell::UI_LayoutChildren(PointT<float> oldSize, PointT<float> newSize) {
  if (!ForceBoundsToBeIdenticalToParent()) return;
  // An old size of 0 by 0 is no real earlier layout; without this return the whole new width would
  // count as growth of the label.
  if (oldSize.x == 0 && oldSize.y == 0) return;
  SetLabelWidth(GetLabelWidth() + newSize.x - oldSize.x);
  PlaceChildren();
}

}  // namespace qelmetadataui
