/*
 * Keeps the tree of nodes: child lists, frames, visibility, disabling, focus and drawing. A parent
 * owns its children through counted references, while a child points back with a plain pointer, so
 * code that changes children_ must also keep parent_ right. Frames are in the parent's
 * coordinates, and global points come from adding up frames on the way to the root. Removal clears
 * the parent pointer and tells the node manager before the last reference goes, because destroying
 * a node can run other code.
 */
#include <qelui/ui/UI_Node.h>

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <qelui/ui/UI_NodeManager.h>

namespace qelui {
namespace ui {

UI_Node::UI_Node() = default;

UI_Node::~UI_Node() {
  UI_NodeManager::Get()->ForgetNode(this, true);
  // Children that are held elsewhere must not point at a destroyed parent; their references go in
  // the same pass (the others when the vector goes).
  for (auto& child : children_) {
    child->parent_ = nullptr;
    ReleaseIfHeldElsewhere(child);
  }
}

// Draws in list order, so later children lie on top; UI_GetChildAtPoint() searches from the end to
// agree with this.
void UI_Node::UI_Draw(Pictor* pictor) const {
  if (pictor == nullptr) return;
  for (auto const& child : children_) {
    if (child->UI_IsShown()) DrawChild(pictor, *child);
  }
}

void UI_Node::DrawChild(Pictor* pictor, UI_Node const& child) {
  pictor::SurfaceInterface* surface = pictor->GetSurface();
  if (surface == nullptr) return;
  RectT<float> const frame = child.frame_;
  // The surface's origin is the parent's here, so clip and frame share coordinates. A child that
  // just touches the clip's edge counts as outside: a frame at y 300 is skipped when the clip ends
  // at 300.
  RectT<float> const clip = surface->GetClipBounds();
  // Skip children wholly outside the clip: long trees keep many rows out of view.
  if (frame.x >= clip.x + clip.width || frame.y >= clip.y + clip.height ||
      frame.x + frame.width <= clip.x || frame.y + frame.height <= clip.y) {
    return;
  }
  // Opened before the translation and the clip, so that both end with this child and do not reach
  // its siblings.
  pictor::SurfaceScope scope(surface);
  surface->Translate(frame.x, frame.y);
  // Without a supplier no path can be made, and the child is then drawn without being clipped to
  // its frame.
  if (pictor->GetSupplier() != nullptr) {
    pictor::PathRef path = pictor->GetSupplier()->CreatePath();
    if (path) {
      path->AddRect(RectT<float>(0, 0, frame.width, frame.height));
      surface->ClipToPath(*path, 1);
    }
  }
  child.UI_Draw(pictor);
}

bool UI_Node::UI_DoPreMouseEvent(UI_Node*, MouseEvent const&) { return false; }
bool UI_Node::UI_DoMouseEvent(UI_Node*, MouseEvent const&) { return false; }
bool UI_Node::UI_DoCursor(UI_Node*, PointT<float> const&, Flags<unsigned char>) { return false; }
bool UI_Node::UI_DoPreKeyboardEvent(UI_Node*, KeyboardEvent const&) { return false; }
bool UI_Node::UI_DoKeyboardEvent(UI_Node*, KeyboardEvent const&) { return false; }
bool UI_Node::UI_WantsKeyboardFocus() const { return false; }
bool UI_Node::UI_GainKeyboardFocusFromAdvance() { return UI_GainKeyboardFocus(); }
void UI_Node::UI_SizeChanged(RectT<float> const&) {}
void UI_Node::UI_FocusChanged(bool) { UI_Invalidate(); }

void UI_Node::UI_LayoutChildren(PointT<float> oldSize, PointT<float> newSize) {
  PointT<float> const delta(newSize.x - oldSize.x, newSize.y - oldSize.y);
  if (delta.x == 0 && delta.y == 0) return;
  // A copy: a child's size change may rearrange the children.
  std::vector<boost::intrusive_ptr<UI_Node>> const children = children_;
  for (auto const& child : children) child->ApplyLayoutBinding(delta);
}

// Moving wins over stretching on the same axis. If the parent grows from 200 to 250, a child at x
// 150 with width 40 goes to x 200 when bound to move, or to width 90 when bound to stretch.
void UI_Node::ApplyLayoutBinding(PointT<float> const& delta) {
  RectT<float> f = frame_;
  if (layoutBinding_.Any(kLayoutBind_MoveWithRight)) f.x += delta.x;
  else if (layoutBinding_.Any(kLayoutBind_Right)) f.width += delta.x;
  if (layoutBinding_.Any(kLayoutBind_MoveWithBottom)) f.y += delta.y;
  else if (layoutBinding_.Any(kLayoutBind_Bottom)) f.height += delta.y;
  // Shrinking can take off more than the child has; the size stops at 0.
  if (f.width < 0) f.width = 0;
  if (f.height < 0) f.height = 0;
  if (f != frame_) UI_SetLocalRectF(f);
}

bool UI_Node::UI_GainKeyboardFocus() {
  // Both tests look at the ancestors too, so a node inside a hidden or disabled parent is refused.
  if (!UI_IsVisible() || UI_IsDisabled()) return false;
  UI_NodeManager::Get()->SetKeyboardFocus(this);
  return true;
}

PointT<float> UI_Node::UI_GetRecommendedSize(SupplierInterface const*) const {
  return PointT<float>(frame_.width, frame_.height);
}

UI_Node* UI_Node::UI_GetChildAtPoint(PointT<float> const& point) const {
  // Counts down with the test before the decrement, since an unsigned index cannot go below 0.
  // Looks at direct children only, with the point in this node's coordinates.
  for (std::size_t i = children_.size(); i-- > 0;) {
    UI_Node* child = children_[i].get();
    if (child->UI_IsShown() && child->frame_.Contains(point)) return child;
  }
  return nullptr;
}

// A node counts as a child of itself; the focus checks depend on that.
bool UI_Node::UI_IsChildOf(UI_Node const* ancestor) const {
  if (ancestor == nullptr) return false;
  for (UI_Node const* n = this; n != nullptr; n = n->parent_) {
    if (n == ancestor) return true;
  }
  return false;
}

UI_Node* UI_Node::UI_GetChild(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

UI_Node* UI_Node::UI_GetRootNode() const {
  UI_Node const* n = this;
  while (n->parent_ != nullptr) n = n->parent_;
  return const_cast<UI_Node*>(n);
}

RectT<float> UI_Node::UI_GetLocalRectF(bool inParentCoordinates) const {
  if (inParentCoordinates) return frame_;
  return RectT<float>(0, 0, frame_.width, frame_.height);
}

void UI_Node::UI_SetLocalRectF(RectT<float> const& frame) {
  // An unchanged frame stops here, so a layout that sets the same frames again does not start
  // another round of callbacks.
  if (frame == frame_) return;
  UI_Invalidate();
  RectT<float> const old = frame_;
  frame_ = frame;
  UI_Invalidate();
  // A pure move changes no local size, so neither callback runs for it.
  if (old.width != frame.width || old.height != frame.height) {
    // Keep the node alive through the callbacks: they may drop it from its parent.
    UI_NodeP const self = KeepAlive(this);
    // The node's own reaction comes first, then the bound children are moved by the difference
    // between the old and new size.
    UI_SizeChanged(UI_GetLocalRectF(false));
    if (laysOutChildren_) {
      UI_LayoutChildren(PointT<float>(old.width, old.height), PointT<float>(frame.width, frame.height));
    }
  }
}

// Adds up frame positions from self up to, but not including, parent. With the root at (50, 50), a
// child at (10, 20) and its child at (5, 5), the innermost node is offset by (15, 25). A null
// parent means going up to the root.
ScaleMatrixT<float> UI_Node::UI_GetSelfToSpecificParentMatrix(UI_Node const* self,
                                                              UI_Node const* parent) {
  ScaleMatrixT<float> m;
  for (UI_Node const* n = self; n != nullptr && n != parent; n = n->parent_) {
    if (n->parent_ == nullptr) break;  // the root's own frame is the window's origin
    m.tx += n->frame_.x;
    m.ty += n->frame_.y;
  }
  return m;
}

PointT<float> UI_Node::UI_GlobalToLocalF(PointT<float> const& global) const {
  ScaleMatrixT<float> m = UI_GetSelfToSpecificParentMatrix(this, nullptr);
  m.Invert(true);
  return m.Transformed(global);
}

PointT<float> UI_Node::UI_LocalToGlobalF(PointT<float> const& local) const {
  return UI_GetSelfToSpecificParentMatrix(this, nullptr).Transformed(local);
}

void UI_Node::UI_Show(bool shown) {
  if (shown_ == shown) return;
  // Noted while the node is still shown when hiding, and after the flag is set when showing.
  if (!shown) UI_Invalidate();
  shown_ = shown;
  if (shown) UI_Invalidate();
  // A node that is hidden cannot keep the focus.
  if (!shown) {
    UI_NodeManager* manager = UI_NodeManager::Get();
    UI_Node* focus = manager->GetKeyboardFocus();
    // The focus may sit deeper in the hidden subtree, so descendants are checked as well as the
    // node itself.
    if (focus != nullptr && focus->UI_IsChildOf(this)) manager->SetKeyboardFocus(nullptr);
  }
}

bool UI_Node::UI_IsVisible() const {
  for (UI_Node const* n = this; n != nullptr; n = n->parent_) {
    if (!n->shown_) return false;
  }
  return true;
}

void UI_Node::UI_SetDisabled(bool disabled) {
  if (disabled_ == disabled) return;
  disabled_ = disabled;
  UI_Invalidate();
}

// Disabling is inherited by asking the ancestors, not by setting flags below, so enabling a parent
// again leaves a child's own flag as it was.
bool UI_Node::UI_IsDisabled() const {
  for (UI_Node const* n = this; n != nullptr; n = n->parent_) {
    if (n->disabled_) return true;
  }
  return false;
}

void UI_Node::UI_SetToolTip(U16String const& text, long width) {
  toolTip_ = text;
  toolTipWidth_ = width;
}

bool UI_Node::UI_HasKeyboardFocus(bool orDescendant) const {
  UI_Node const* focus = UI_NodeManager::Get()->GetKeyboardFocus();
  if (focus == nullptr) return false;
  return orDescendant ? focus->UI_IsChildOf(this) : focus == this;
}

// Searches depth first, starting with this node; with duplicate identifiers the first one in that
// order is found.
UI_Node* UI_Node::UI_FindByIdentifier(std::string const& id) const {
  if (identifier_ == id) return const_cast<UI_Node*>(this);
  for (auto const& child : children_) {
    if (UI_Node* found = child->UI_FindByIdentifier(id)) return found;
  }
  return nullptr;
}

// The rectangle and flags are ignored: any change is noted for the manager as a whole.
void UI_Node::UI_Invalidate(RectT<float> const*, unsigned long) {
  UI_NodeManager::Get()->NoteInvalidation();
}

void UI_Node::UI_UpdateNow(unsigned long) {
  UI_Invalidate();
  UI_NodeManager::Get()->UpdateNow(UI_GetRootNode());
}

// The nearest ancestor with a supplier decides, so setting one at the root serves the whole tree
// unless a node has its own.
SupplierInterface const* UI_Node::UI_GetDrawSupplier() const {
  for (UI_Node const* n = this; n != nullptr; n = n->parent_) {
    if (n->supplier_ != nullptr) return n->supplier_;
  }
  return nullptr;
}

void UI_Node::AddChild(boost::intrusive_ptr<UI_Node> const& child) {
  // If the child is already in this list, the size passed here is one too large after it is
  // detached; InsertChild() limits it to the new end.
  InsertChild(children_.size(), child);
}

void UI_Node::InsertChild(std::size_t index, boost::intrusive_ptr<UI_Node> const& child) {
  if (!child || child.get() == this) return;
  // Holds its own reference, because the argument may be the very list entry that detaching
  // erases.
  boost::intrusive_ptr<UI_Node> const keep(child);
  // Detaching comes first, so index counts in the list without the child. Moving A to index 2 in
  // A, B, C gives B, C, A.
  keep->DetachFromParent();
  keep->parent_ = this;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())),
                   keep);
  UI_Invalidate();
}

boost::intrusive_ptr<UI_Node> UI_Node::RemoveChildAt(std::size_t index) {
  if (index >= children_.size()) return nullptr;
  // Copied before the erase, so the node lives on until the caller drops the returned pointer.
  boost::intrusive_ptr<UI_Node> child = children_[index];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  child->parent_ = nullptr;
  UI_NodeManager::Get()->ForgetNode(child.get(), false);
  UI_Invalidate();
  return child;
}

void UI_Node::RemoveAllChildren() {
  std::vector<boost::intrusive_ptr<UI_Node>> removed;
  // Emptying the list first means that code run by the manager or by a child's destruction finds a
  // parent without children.
  removed.swap(children_);
  ForgetRemoved(removed);
  UI_Invalidate();
  // removed goes here, after this node's state is consistent again.
}

void UI_Node::RemoveChildrenIf(boost::function<bool(UI_Node const*)> const& remove) {
  std::vector<boost::intrusive_ptr<UI_Node>> kept;
  std::vector<boost::intrusive_ptr<UI_Node>> removed;
  kept.reserve(children_.size());
  // Entries are moved out as the loop goes, so the predicate must judge from the node it is given
  // and not walk this node's child list, which has null entries meanwhile.
  for (auto& child : children_) (remove(child.get()) ? removed : kept).push_back(std::move(child));
  children_.swap(kept);
  if (removed.empty()) return;
  ForgetRemoved(removed);
  UI_Invalidate();
  // removed goes here, after this node's state is consistent again.
}

void UI_Node::InsertChildren(std::size_t index, std::vector<boost::intrusive_ptr<UI_Node>> const& nodes) {
  std::vector<boost::intrusive_ptr<UI_Node>> inserted;
  inserted.reserve(nodes.size());
  for (auto const& node : nodes) {
    // Nodes that are already children keep their place. The same test drops a repeated node in the
    // input, since its first occurrence has just set its parent.
    if (!node || node.get() == this || node->parent_ == this) continue;
    node->DetachFromParent();
    node->parent_ = this;
    inserted.push_back(node);
  }
  if (inserted.empty()) return;
  auto const at = children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size()));
  children_.insert(at, std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
  UI_Invalidate();
}

void UI_Node::ReserveChildren(std::size_t count) { children_.reserve(count); }

// Unlike AddChild(), does not note an invalidation, so a caller that appends many nodes has to do
// that itself.
void UI_Node::AppendChild(boost::intrusive_ptr<UI_Node> const& node) {
  if (!node || node.get() == this) return;
  if (node->parent_ != nullptr) node->DetachFromParent();
  node->parent_ = this;
  children_.push_back(node);
}

// Brings the list to the given order by adding nodes, provided the present children all occur in
// it in their present order. Otherwise it returns false with nothing changed, because the first
// loop only checks.
bool UI_Node::MergeChildren(std::vector<UI_Node*> const& nodes) {
  std::size_t kept = 0;
  for (UI_Node* node : nodes) {
    if (kept < children_.size() && children_[kept].get() == node) {
      ++kept;
    } else if (node == nullptr || node == this || node->parent_ == this) {
      return false;
    }
  }
  if (kept != children_.size()) return false;
  // From the end: a child moves to its new place at or after its old one, so none is overwritten
  // before it moves.
  std::size_t old = children_.size();
  children_.resize(nodes.size());
  for (std::size_t at = nodes.size(); at-- > 0;) {
    UI_Node* const node = nodes[at];
    // Going from A, C to A, B, C: C moves from slot 1 to slot 2, B is put into slot 1, and A is
    // already in place.
    if (old > 0 && children_[old - 1].get() == node) {
      --old;
      if (old != at) children_[at] = std::move(children_[old]);
      continue;
    }
    if (node->parent_ != nullptr) node->DetachFromParent();
    node->parent_ = this;
    children_[at] = boost::intrusive_ptr<UI_Node>(node);
  }
  UI_Invalidate();
  return true;
}

// First half of a removal in stages: the list is emptied, but the taken children still point here
// until one of the LetGo calls clears that. An empty result can also mean that the manager tracks
// a node in here, in which case the children stay.
std::vector<boost::intrusive_ptr<UI_Node>> UI_Node::TakeChildrenToLetGo() {
  std::vector<boost::intrusive_ptr<UI_Node>> taken;
  if (children_.empty()) return taken;
  if (UI_NodeManager::Get()->TracksNodeIn(this)) return taken;
  taken.swap(children_);
  UI_Invalidate();
  return taken;
}

// Detaches one taken child. If this was the last reference, the pointer stays filled, and the
// caller decides when the node is destroyed.
void UI_Node::LetGoOfTakenChild(boost::intrusive_ptr<UI_Node>& taken) {
  if (!taken) return;
  taken->parent_ = nullptr;
  ReleaseIfHeldElsewhere(taken);
}

void UI_Node::LetGoOfTakenChildren(std::vector<boost::intrusive_ptr<UI_Node>>& taken) {
  // Clears all parent pointers before the first child is destroyed, so no destructor sees a
  // sibling that still points to the old parent.
  for (auto& child : taken) {
    if (child) child->parent_ = nullptr;
  }
  std::vector<boost::intrusive_ptr<UI_Node>>().swap(taken);
}

bool UI_Node::RemoveChildRange(std::size_t index, std::vector<UI_Node*> const& nodes) {
  if (nodes.empty()) return true;
  // The index is tested first, so the subtraction cannot wrap around. The range must match the
  // given nodes one by one, or nothing is removed.
  if (index > children_.size() || children_.size() - index < nodes.size()) return false;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (children_[index + i].get() != nodes[i]) return false;
  }
  auto const first = children_.begin() + static_cast<std::ptrdiff_t>(index);
  auto const last = first + static_cast<std::ptrdiff_t>(nodes.size());
  std::vector<boost::intrusive_ptr<UI_Node>> removed(std::make_move_iterator(first), std::make_move_iterator(last));
  children_.erase(first, last);
  ForgetRemoved(removed);
  UI_Invalidate();
  // removed goes here, after this node's state is consistent again.
  return true;
}

void UI_Node::SetChildren(std::vector<boost::intrusive_ptr<UI_Node>> nodes) {
  // The children that stay are told from those that leave without a look-up: a staying child's
  // parent is cleared for the moment, so the children still pointing here are the leaving ones.
  for (auto const& node : nodes) {
    // For children A, B, C and new nodes C, A, D: D leaves its old parent, A and C have their
    // pointer cleared, and B, still pointing here, is the one to remove.
    if (node->parent_ != this) node->DetachFromParent();
    node->parent_ = nullptr;
  }
  std::vector<boost::intrusive_ptr<UI_Node>> removed;
  for (auto& child : children_) {
    if (child->parent_ == this) removed.push_back(std::move(child));
    else child.reset();  // staying: nodes holds it too, so this is not its last reference
  }
  children_.swap(nodes);
  // Restores the pointers cleared above and sets them for newcomers, before the manager is told
  // about the removed ones.
  for (auto const& child : children_) child->parent_ = this;
  ForgetRemoved(removed);
  UI_Invalidate();
  // removed and the old children go here, after this node's state is consistent again.
}

void UI_Node::ReleaseIfHeldElsewhere(boost::intrusive_ptr<UI_Node>& node) {
  // Not the last reference: dropping it destroys nothing, so it may go while the pass is at the
  // node, rather than in a second pass over many nodes.
  if (node->RefCount() > 1) node.reset();
}

void UI_Node::ForgetRemoved(std::vector<boost::intrusive_ptr<UI_Node>>& removed) {
  UI_NodeManager* const manager = UI_NodeManager::Get();
  for (auto& child : removed) {
    // Cleared before the manager is told, so the node already stands outside the tree at that
    // moment.
    child->parent_ = nullptr;
    manager->ForgetNode(child.get(), false);
    if (child) ReleaseIfHeldElsewhere(child);
  }
}

// Takes the node out of its parent's list without telling the manager, unlike RemoveChildAt(),
// because here the node is on its way to a new place.
void UI_Node::DetachFromParent() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](boost::intrusive_ptr<UI_Node> const& c) { return c.get() == this; });
  if (it != siblings.end()) {
    boost::intrusive_ptr<UI_Node> const keep(*it);
    siblings.erase(it);
  }
  parent_ = nullptr;
}

// Compares by identity among direct children and returns false if the node is not one of them.
bool UI_Container::ChildRemove(UI_Node* child) {
  for (std::size_t i = 0; i < UI_GetChildCount(); ++i) {
    if (UI_GetChild(i) == child) {
      RemoveChildAt(i);
      return true;
    }
  }
  return false;
}

}  // namespace ui
}  // namespace qelui
