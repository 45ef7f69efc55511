/*
 * Checks the node tree directly, with no window: who owns a child, how frames convert between
 * levels, what a resize calls, and how disabling and hiding reach descendants. Nodes are created
 * under intrusive pointers and joined with ChildPushBack, after which the parent holds a reference
 * too. A change of size is reported first and then, if the node lays out its children, turned into
 * new child frames from the old and new sizes. The focus test also goes through the shared node
 * manager.
 */
#include <gtest/gtest.h>

#include <qelui/ui/UI_Node.h>
#include <qelui/ui/UI_NodeManager.h>

using namespace qelui::ui;

namespace {

/// Records the size callbacks a node receives.
class RecordingView : public UI_SubView {
 public:
  void UI_SizeChanged(RectT<float> const& bounds) override {
    calls.push_back("size");
    lastBounds = bounds;
  }
  // Records first and then hands over to the base class, so the default layout of the children
  // still takes place.
  void UI_LayoutChildren(PointT<float> oldSize, PointT<float> newSize) override {
    calls.push_back("layout");
    layoutOld = oldSize;
    layoutNew = newSize;
    UI_SubView::UI_LayoutChildren(oldSize, newSize);
  }
  std::vector<std::string> calls;
  RectT<float> lastBounds;
  PointT<float> layoutOld, layoutNew;
};

// Reports its destruction through a flag owned by the test, which must outlive the node.
struct Destroyed : UI_SubView {
  explicit Destroyed(bool* flag) : flag_(flag) {}
  ~Destroyed() override { *flag_ = true; }
  bool* flag_;
};

}  // namespace

TEST(NodeTree, ParentHoldsChildrenAndReleasesThemOnDelete) {
  bool destroyed = false;
  boost::intrusive_ptr<UI_SubView> parent(new UI_SubView());
  // The temporary pointer is gone after this line, leaving the parent as the only owner, so
  // deleting the children must destroy the node.
  parent->ChildPushBack(UI_NodeP(new Destroyed(&destroyed)));
  ASSERT_EQ(parent->ChildCount(), 1u);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(parent->ChildGet(0)->UI_GetParentNode(), parent.get());
  // An index past the end gives null instead of failing.
  EXPECT_EQ(parent->ChildGet(1), nullptr);
  parent->DeleteChildren();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(parent->ChildCount(), 0u);
}

// A node has one parent at a time: pushing it into b takes it out of a, with no explicit removal.
TEST(NodeTree, PushingAChildElsewhereMovesIt) {
  UI_SubViewP a(new UI_SubView()), b(new UI_SubView()), child(new UI_SubView());
  a->ChildPushBack(child);
  b->ChildPushBack(child);
  EXPECT_EQ(a->ChildCount(), 0u);
  EXPECT_EQ(child->UI_GetParentNode(), b.get());
  EXPECT_TRUE(child->UI_IsChildOf(b.get()));
  EXPECT_FALSE(child->UI_IsChildOf(a.get()));
}

TEST(NodeTree, FramesAreRelativeToTheParentAndBoundsStartAtTheOrigin) {
  UI_SubViewP root(new UI_SubView()), mid(new UI_SubView()), leaf(new UI_SubView());
  root->ChildPushBack(mid);
  mid->ChildPushBack(leaf);
  root->UI_SetLocalRectF(RectT<float>(0, 0, 500, 500));
  mid->UI_SetLocalRectF(RectT<float>(10, 20, 200, 100));
  leaf->UI_SetLocalRectF(RectT<float>(5, 7, 50, 30));
  EXPECT_EQ(leaf->UI_GetLocalRectF(true), RectT<float>(5, 7, 50, 30));
  EXPECT_EQ(leaf->UI_GetLocalRectF(false), RectT<float>(0, 0, 50, 30));
  // Offsets add up along the path: 10 + 5 = 15 across and 20 + 7 = 27 down.
  ScaleMatrixT<float> const m = UI_Node::UI_GetSelfToSpecificParentMatrix(leaf.get(), root.get());
  EXPECT_EQ(m.tx, 15.0f);
  EXPECT_EQ(m.ty, 27.0f);
  // The inverse conversion: (20, 30) less (15, 27) is (5, 3). With no window, global coordinates
  // are those of the topmost node, placed at the origin.
  EXPECT_EQ(leaf->UI_GlobalToLocalF(PointT<float>(20, 30)), PointT<float>(5, 3));
  EXPECT_EQ(leaf->UI_LocalToGlobalF(PointT<float>(0, 0)), PointT<float>(15, 27));
}

TEST(NodeTree, SizeChangeCallsSizeChangedThenLayoutChildrenWithOldAndNewSize) {
  boost::intrusive_ptr<RecordingView> view(new RecordingView());
  view->UI_SetLocalRectF(RectT<float>(0, 0, 100, 50));
  EXPECT_EQ(view->calls, std::vector<std::string>({"size"}));  // does not lay out children
  view->calls.clear();
  view->UI_SetLayoutsChildren(true);
  view->UI_SetLocalRectF(RectT<float>(3, 4, 120, 60));
  EXPECT_EQ(view->calls, std::vector<std::string>({"size", "layout"}));
  // The reported bounds start at zero; the new position (3, 4) does not appear in them.
  EXPECT_EQ(view->lastBounds, RectT<float>(0, 0, 120, 60));
  EXPECT_EQ(view->layoutOld, PointT<float>(100, 50));
  EXPECT_EQ(view->layoutNew, PointT<float>(120, 60));
  view->calls.clear();
  // A move that keeps the size calls neither callback.
  view->UI_SetLocalRectF(RectT<float>(9, 9, 120, 60));  // moved only
  EXPECT_TRUE(view->calls.empty());
}

// The parent grows by 30 and 20. Binding right widens the child from 40 to 70, binding bottom
// heightens it from 20 to 40, and the move bindings shift its origin from (10, 10) to (40, 30) at
// the same size.
TEST(NodeTree, DefaultLayoutAppliesTheChildrensBindings) {
  struct Row {
    unsigned char binding;
    RectT<float> expected;
  };
  // The parent grows from 100 x 50 to 130 x 70; the child starts at (10, 10, 40, 20).
  Row const rows[] = {
      {0, RectT<float>(10, 10, 40, 20)},
      {kLayoutBind_Right, RectT<float>(10, 10, 70, 20)},
      {kLayoutBind_Bottom, RectT<float>(10, 10, 40, 40)},
      {14, RectT<float>(10, 10, 70, 40)},
      {kLayoutBind_MoveWithRight | kLayoutBind_MoveWithBottom, RectT<float>(40, 30, 40, 20)},
  };
  for (Row const& row : rows) {
    UI_SubViewP parent(new UI_SubView()), child(new UI_SubView());
    parent->UI_SetLocalRectF(RectT<float>(0, 0, 100, 50));
    parent->ChildPushBack(child);
    child->UI_SetLocalRectF(RectT<float>(10, 10, 40, 20));
    child->UI_SetLayoutBinding(row.binding);
    // Switched on only after the starting frames are set, so the one resize that applies the
    // binding is the growth below.
    parent->UI_SetLayoutsChildren(true);
    parent->UI_SetLocalRectF(RectT<float>(0, 0, 130, 70));
    EXPECT_EQ(child->UI_GetLocalRectF(true), row.expected) << int(row.binding);
  }
}

TEST(NodeTree, ADisabledNodeDisablesItsDescendants) {
  UI_SubViewP parent(new UI_SubView()), child(new UI_SubView()), grandchild(new UI_SubView());
  parent->ChildPushBack(child);
  child->ChildPushBack(grandchild);
  parent->UI_SetDisabled(true);
  EXPECT_TRUE(grandchild->UI_IsDisabled());
  EXPECT_FALSE(grandchild->UI_IsEnabled());
  // Clearing the parent's flag is enough, because the grandchild was never disabled itself.
  // Disabling works downwards only, as the next step shows.
  parent->UI_SetEnabled(true);
  EXPECT_FALSE(grandchild->UI_IsDisabled());
  child->UI_SetDisabled(true);
  EXPECT_FALSE(parent->UI_IsDisabled());
  EXPECT_TRUE(grandchild->UI_IsDisabled());
}

// Hiding a parent leaves the child's own flag alone, so the child is visible again once the parent
// is shown.
TEST(NodeTree, ShownFlagIsOwnVisibilityFollowsAncestors) {
  UI_SubViewP parent(new UI_SubView()), child(new UI_SubView());
  parent->ChildPushBack(child);
  parent->UI_Show(false);
  EXPECT_TRUE(child->UI_IsShown());
  EXPECT_FALSE(child->UI_IsVisible());
}

TEST(NodeTree, ToolTipsAndIdentifiers) {
  UI_SubViewP parent(new UI_SubView()), child(new UI_SubView());
  parent->ChildPushBack(child);
  child->UI_SetToolTip(u"tip", 400);
  child->UI_SetIdentifier("okButton");
  EXPECT_EQ(child->UI_GetToolTip(), u"tip");
  EXPECT_EQ(child->UI_GetToolTipWidth(), 400);
  EXPECT_EQ(parent->UI_FindByIdentifier("okButton"), child.get());
  EXPECT_EQ(parent->UI_FindByIdentifier("none"), nullptr);
}

TEST(NodeTree, RemovingTheFocusedNodeClearsTheFocus) {
  UI_SubViewP parent(new UI_SubView()), child(new UI_SubView());
  parent->ChildPushBack(child);
  ASSERT_TRUE(child->UI_GainKeyboardFocus());
  // The argument decides whether focus held by a descendant counts.
  EXPECT_TRUE(parent->UI_HasKeyboardFocus(true));
  EXPECT_FALSE(parent->UI_HasKeyboardFocus(false));
  // The test still holds the child, so it is the removal from the tree that clears the focus, not
  // the node's destruction.
  parent->DeleteChildren();
  EXPECT_EQ(UI_NodeManager::Get()->GetKeyboardFocus(), nullptr);
}

// During construction no pointer owns the node yet and its count is zero. Code that briefly
// wrapped it in an intrusive pointer would bring the count to one and back to zero, deleting a
// half-built object.
TEST(NodeTree, ANodeThatSizesItselfInItsConstructorSurvives) {
  struct SelfSizing : UI_SubView {
    SelfSizing() { UI_SetLocalRectF(RectT<float>(0, 0, 10, 10)); }
  };
  boost::intrusive_ptr<SelfSizing> view(new SelfSizing());
  EXPECT_EQ(view->RefCount(), 1u);
  EXPECT_EQ(view->UI_GetLocalRectF(false).width, 10.0f);
}
