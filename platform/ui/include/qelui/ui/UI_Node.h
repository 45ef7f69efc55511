#pragma once
// The node tree. Every view is a UI_SubView held by intrusive_ptr; a parent holds each child it
// takes with ChildPushBack.
//
// Coordinates: a node's frame (UI_SetLocalRectF, UI_GetLocalRectF(true)) lies in its parent's
// coordinates. A node draws, lays out its children and receives mouse positions in its own
// coordinates, whose origin is its frame's top-left corner; UI_GetLocalRectF(false) gives its
// bounds there, (0, 0, width, height). Children are drawn clipped to their frames.

#include <vector>
#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <qelcore/Flags.h>
#include <qelcore/Geometry.h>
#include <qelcore/RefCounted.h>
#include <qelcore/Strings.h>
#include <qelui/pictor/Pictor.h>
#include <qelui/ui/Events.h>

namespace qelui {
namespace ui {

using qelcore::U16String;
using qelcore::geom::PointT;
using qelcore::geom::RectT;
using qelcore::geom::ScaleMatrixT;
using qelcore::utility::Flags;
using pictor::Pictor;
using pictor::SupplierInterface;

/// Layout binding bits (UI_SetLayoutBinding): which of a child's edges follow its parent's when
/// the parent's size changes. Left and top edges always keep their place; a bound right (bottom)
/// edge makes the width (height) follow; the move bits shift the child with the right (bottom)
/// edge instead.
enum LayoutBinding : unsigned char {
  kLayoutBind_Left = 1,
  kLayoutBind_Top = 2,
  kLayoutBind_Right = 4,
  kLayoutBind_Bottom = 8,
  kLayoutBind_MoveWithRight = 16,
  kLayoutBind_MoveWithBottom = 32
};

class UI_Node : public qelcore::utility::RefCountedObject {
 public:
  UI_Node();
  UI_Node(UI_Node const&) = delete;
  UI_Node& operator=(UI_Node const&) = delete;

  // Virtual operations, in slot order.
  ~UI_Node() override;
  /// Paints the node in its own coordinates. The base draws the shown children, each translated
  /// to its frame and clipped to it; every override calls it.
  virtual void UI_Draw(Pictor* pictor) const;
  /// Called for every mouse event while the node is a mouse filter node (see UI_NodeManager),
  /// before the target sees it; true consumes it.
  virtual bool UI_DoPreMouseEvent(UI_Node* target, MouseEvent const& event);
  /// Called for the target and then each ancestor until one returns true (consumed).
  virtual bool UI_DoMouseEvent(UI_Node* target, MouseEvent const& event);
  /// Asked from the node under the pointer upwards; true when the node showed a cursor.
  virtual bool UI_DoCursor(UI_Node* target, PointT<float> const& point, Flags<unsigned char> modifiers);
  /// Keyboard counterpart of UI_DoPreMouseEvent, for keyboard filter nodes.
  virtual bool UI_DoPreKeyboardEvent(UI_Node* target, KeyboardEvent const& event);
  /// Called for the focused node and then each ancestor until one returns true.
  virtual bool UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event);
  /// Whether Tab traversal may stop at this node. The base: false.
  virtual bool UI_WantsKeyboardFocus() const;
  /// Tab traversal arrives at this node; true when the focus was placed (the base takes it),
  /// false to let traversal go on to the next node.
  virtual bool UI_GainKeyboardFocusFromAdvance();
  /// Follows a change of the frame; bounds is the new rectangle in own coordinates.
  virtual void UI_SizeChanged(RectT<float> const& bounds);
  /// The node gained (true) or lost (false) the keyboard focus.
  virtual void UI_FocusChanged(bool hasFocus);
  /// For a node that lays out its children, after a size change from oldSize to newSize. The
  /// base applies the children's layout bindings.
  virtual void UI_LayoutChildren(PointT<float> oldSize, PointT<float> newSize);
  /// Takes the keyboard focus; false when the node cannot (hidden or disabled).
  virtual bool UI_GainKeyboardFocus();
  /// The size the node would like; the base gives its current size.
  virtual PointT<float> UI_GetRecommendedSize(SupplierInterface const* supplier) const;
  /// The child that a point of this node's coordinates falls on: the last shown child whose frame
  /// holds it, or null. A node that knows where its children lie may find it without the scan.
  virtual UI_Node* UI_GetChildAtPoint(PointT<float> const& point) const;

  // Tree.
  UI_Node* UI_GetParentNode() const { return parent_; }
  /// True when ancestor is this node or one of its ancestors.
  bool UI_IsChildOf(UI_Node const* ancestor) const;
  std::size_t UI_GetChildCount() const { return children_.size(); }
  UI_Node* UI_GetChild(std::size_t index) const;
  /// The topmost ancestor (this node when it has no parent).
  UI_Node* UI_GetRootNode() const;

  // Geometry.
  /// false: bounds in own coordinates (0, 0, w, h); true: the frame in the parent's coordinates.
  RectT<float> UI_GetLocalRectF(bool inParentCoordinates) const;
  /// Sets the frame. A change of size calls UI_SizeChanged and, for a node that lays out its
  /// children, UI_LayoutChildren(old size, new size). Invalidates the old and new place.
  void UI_SetLocalRectF(RectT<float> const& frame);
  void UI_SetLayoutBinding(Flags<unsigned char> binding) { layoutBinding_ = binding; }
  Flags<unsigned char> UI_GetLayoutBinding() const { return layoutBinding_; }
  void UI_SetLayoutsChildren(bool on) { laysOutChildren_ = on; }
  bool UI_LaysOutChildren() const { return laysOutChildren_; }
  /// The matrix from self's coordinates to parent's (an ancestor; else the root's).
  static ScaleMatrixT<float> UI_GetSelfToSpecificParentMatrix(UI_Node const* self,
                                                              UI_Node const* parent);
  /// Root (window) coordinates to own coordinates, and back.
  PointT<float> UI_GlobalToLocalF(PointT<float> const& global) const;
  PointT<float> UI_LocalToGlobalF(PointT<float> const& local) const;

  // State.
  void UI_Show(bool shown);
  /// The node's own shown flag (true for a new node).
  bool UI_IsShown() const { return shown_; }
  /// Shown, and so are all its ancestors.
  bool UI_IsVisible() const;
  void UI_SetDisabled(bool disabled);
  void UI_SetEnabled(bool enabled) { UI_SetDisabled(!enabled); }
  /// Disabled itself or through a disabled ancestor.
  bool UI_IsDisabled() const;
  bool UI_IsEnabled() const { return !UI_IsDisabled(); }
  void UI_SetToolTip(U16String const& text, long width);
  U16String const& UI_GetToolTip() const { return toolTip_; }
  long UI_GetToolTipWidth() const { return toolTipWidth_; }
  /// orDescendant false: this node has the focus; true: it or a descendant has it.
  bool UI_HasKeyboardFocus(bool orDescendant) const;

  /// An identifier for finding the node (layout scripts, tests).
  void UI_SetIdentifier(std::string const& id) { identifier_ = id; }
  std::string const& UI_GetIdentifier() const { return identifier_; }
  /// The first node in this subtree (itself included, depth first) with that identifier.
  UI_Node* UI_FindByIdentifier(std::string const& id) const;

  // Painting.
  /// Asks for a repaint of rect (own coordinates), or of the whole node when rect is null.
  void UI_Invalidate(RectT<float> const* rect = nullptr, unsigned long flags = 0);
  /// Repaints now when the node's window can paint; else as UI_Invalidate.
  void UI_UpdateNow(unsigned long flags);
  /// The drawing supplier of the node's window: the nearest one set on it or an ancestor.
  SupplierInterface const* UI_GetDrawSupplier() const;
  void UI_SetDrawSupplier(SupplierInterface const* supplier) { supplier_ = supplier; }

 protected:
  void AddChild(boost::intrusive_ptr<UI_Node> const& child);
  void InsertChild(std::size_t index, boost::intrusive_ptr<UI_Node> const& child);
  boost::intrusive_ptr<UI_Node> RemoveChildAt(std::size_t index);
  void RemoveAllChildren();
  /// Takes out, in one pass, every child for which remove is true; the others keep their order.
  void RemoveChildrenIf(boost::function<bool(UI_Node const*)> const& remove);
  /// Inserts the nodes, in their order, before the child at index (after the last when index is
  /// past it), moving the children behind them once; nodes that are children already are skipped.
  void InsertChildren(std::size_t index, std::vector<boost::intrusive_ptr<UI_Node>> const& nodes);
  /// Appends node as the last child, taking it from its parent, without a repaint request (for a
  /// caller that adds many and asks for one itself).
  void AppendChild(boost::intrusive_ptr<UI_Node> const& node);
  void ReserveChildren(std::size_t count);
  /// Makes nodes the children, in their order, when the present children are among them in the
  /// same order and none of the others is a child already: the others are inserted (taken from
  /// their parents) in one pass from the end. False, changing nothing, otherwise.
  bool MergeChildren(std::vector<UI_Node*> const& nodes);
  /// For an owner that lets go of every child while it walks its own records of them: the
  /// children move into the returned list, still pointing here, when neither the focus, the press
  /// target nor a capture lies among them (so that forgetting them asks nothing of the node
  /// manager); else the list is empty and the children stay.
  /// The owner then hands each entry to LetGoOfTakenChild, and the list to LetGoOfTakenChildren;
  /// nothing may look at this node's children in between.
  std::vector<boost::intrusive_ptr<UI_Node>> TakeChildrenToLetGo();
  /// The entry loses its parent, and the reference unless it is the last one.
  static void LetGoOfTakenChild(boost::intrusive_ptr<UI_Node>& taken);
  /// Every entry not let go of yet loses its parent; the last references go with the list.
  static void LetGoOfTakenChildren(std::vector<boost::intrusive_ptr<UI_Node>>& taken);
  /// Takes out the children from index on that are the given nodes, in that order, in one step;
  /// false, taking out nothing, when the children there are not those nodes.
  bool RemoveChildRange(std::size_t index, std::vector<UI_Node*> const& nodes);
  /// Makes the given nodes the children, in that order, in one pass: a child not among them is
  /// taken out as RemoveChildAt takes one out, a node of another parent is taken from it. The
  /// nodes are distinct and none is this node.
  void SetChildren(std::vector<boost::intrusive_ptr<UI_Node>> nodes);
  /// Draws one child translated and clipped to its frame.
  static void DrawChild(Pictor* pictor, UI_Node const& child);

 private:
  void DetachFromParent();
  /// Takes the removed nodes out of this node's window: each loses its parent and is forgotten by
  /// the node manager; the references held elsewhere too are dropped in the same pass, the last
  /// ones stay in removed (the caller drops them once its state is consistent).
  static void ForgetRemoved(std::vector<boost::intrusive_ptr<UI_Node>>& removed);
  static void ReleaseIfHeldElsewhere(boost::intrusive_ptr<UI_Node>& node);
  void ApplyLayoutBinding(PointT<float> const& delta);

  UI_Node* parent_ = nullptr;
  std::vector<boost::intrusive_ptr<UI_Node>> children_;
  RectT<float> frame_;
  Flags<unsigned char> layoutBinding_;
  bool laysOutChildren_ = false;
  bool shown_ = true;
  bool disabled_ = false;
  U16String toolTip_;
  long toolTipWidth_ = 0;
  std::string identifier_;
  SupplierInterface const* supplier_ = nullptr;
};

/// A node that holds children.
class UI_Container : public UI_Node {
 public:
  /// Appends child (taking it out of its previous parent); the container holds it.
  void ChildPushBack(boost::intrusive_ptr<UI_Node> const& child) { AddChild(child); }
  void ChildInsert(std::size_t index, boost::intrusive_ptr<UI_Node> const& child) {
    InsertChild(index, child);
  }
  /// The child at index, or null past the end.
  boost::intrusive_ptr<UI_Node> ChildGet(std::size_t index) const {
    return boost::intrusive_ptr<UI_Node>(UI_GetChild(index));
  }
  std::size_t ChildCount() const { return UI_GetChildCount(); }
  /// Takes child out; false when it is not a child of this container.
  bool ChildRemove(UI_Node* child);
  /// Takes every child out (they are destroyed unless held elsewhere).
  void DeleteChildren() { RemoveAllChildren(); }
};

/// The view class every view of the library derives from.
class UI_SubView : public UI_Container {
 public:
  UI_SubView() = default;
};

using UI_NodeP = boost::intrusive_ptr<UI_Node>;

/// A reference that keeps node alive through callbacks that may drop it; none for a node that
/// nothing holds yet (one still in its constructor), which a reference would destroy on release.
inline UI_NodeP KeepAlive(UI_Node* node) {
  return node != nullptr && node->RefCount() > 0 ? UI_NodeP(node) : UI_NodeP();
}
using UI_SubViewP = boost::intrusive_ptr<UI_SubView>;

}  // namespace ui
}  // namespace qelui
