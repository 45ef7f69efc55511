#include <gtest/gtest.h>

#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

using namespace qelui::ui;
using qelui::testing::RootWindow;

namespace {

// Points at the running fixture's log. The probes dereference it without a check, so it has to be
// set before any event reaches one.
std::vector<std::string>* gLog = nullptr;

/// A view that logs what it receives and consumes what it is told to.
class Probe : public UI_SubView {
 public:
  explicit Probe(std::string name, bool consumeMouse = false, bool consumeKeys = false,
                 bool wantsFocus = false)
      : name_(std::move(name)), consumeMouse_(consumeMouse), consumeKeys_(consumeKeys),
        wantsFocus_(wantsFocus) {}
  // Called only while the probe is registered as a filter. It logs before answering, so a filter
  // that swallows the event still leaves its entry.
  bool UI_DoPreMouseEvent(UI_Node*, MouseEvent const&) override {
    gLog->push_back(name_ + ":pre-mouse");
    return preConsumes;
  }
  // Keeps the position exactly as delivered, which lets a test check that the manager converted it
  // into this view's own coordinates.
  bool UI_DoMouseEvent(UI_Node* target, MouseEvent const& e) override {
    gLog->push_back(name_ + ":mouse");
    lastTarget = target;
    lastPosition = e.GetPosition();
    lastAction = e.GetAction();
    return consumeMouse_;
  }
  bool UI_DoPreKeyboardEvent(UI_Node*, KeyboardEvent const&) override {
    gLog->push_back(name_ + ":pre-key");
    return preConsumes;
  }
  bool UI_DoKeyboardEvent(UI_Node*, KeyboardEvent const&) override {
    gLog->push_back(name_ + ":key");
    return consumeKeys_;
  }
  bool UI_WantsKeyboardFocus() const override { return wantsFocus_; }
  void UI_FocusChanged(bool has) override { gLog->push_back(name_ + (has ? ":focus" : ":blur")); }

  // Shared by the mouse and the keyboard filter hooks. The default lets events through; a test
  // sets it after construction.
  bool preConsumes = false;
  // Not an owner: kept for comparing addresses, so it must not be followed once the target may be
  // gone.
  UI_Node* lastTarget = nullptr;
  PointT<float> lastPosition;
  MouseAction lastAction = kMouseAction_None;

 private:
  std::string name_;
  bool consumeMouse_, consumeKeys_, wantsFocus_;
};

using ProbeP = boost::intrusive_ptr<Probe>;

class NodeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog = &log;
    window = RootWindow::Create(300, 200);
  }
  void TearDown() override { gLog = nullptr; }
  // The parent must really be a UI_Container, since the cast is unchecked. The view joins the tree
  // before it gets its frame, which is relative to that parent. The tree and the returned pointer
  // both hold the probe.
  ProbeP Add(UI_Node* parent, std::string name, RectT<float> frame, bool consumeMouse = false,
             bool consumeKeys = false, bool wantsFocus = false) {
    ProbeP p(new Probe(std::move(name), consumeMouse, consumeKeys, wantsFocus));
    static_cast<UI_Container*>(parent)->ChildPushBack(p);
    p->UI_SetLocalRectF(frame);
    return p;
  }
  std::vector<std::string> log;
  boost::intrusive_ptr<RootWindow> window;
};

/// A drag that records what the manager tells it.
class RecordingCapture : public InputCapture {
 public:
  RecordingCapture(UI_NodeP node, MouseEvent const& press) : InputCapture(std::move(node), press) {}
  void Begin() override { events.push_back("begin"); }
  // Reads the cancelled flag at the moment of the call, so "end-cancelled" proves that the flag
  // was set before End ran.
  void End() override { events.push_back(HasBeenCancelled() ? "end-cancelled" : "end"); }
  // Records the action as its number and the position as delivered. Returning false does not end
  // the drag: a release still arrives after a move.
  bool DoMouseEvent(MouseEvent const& e) override {
    events.push_back("mouse" + std::to_string(int(e.GetAction())));
    positions.push_back(e.GetPosition());
    return false;
  }
  bool DoCursor(PointT<float> const&, ModifierFlags) override {
    // Depends on the flag, so the displayed cursor tells whether the capture was last asked while
    // running or after a cancel.
    UI_NodeManager::Get()->GetResourceManager()->DisplayCursor(HasBeenCancelled() ? kCursor_Default : 11);
    return true;
  }
  std::vector<std::string> events;
  std::vector<PointT<float>> positions;
};

}  // namespace

// The point (35, 45) is (25, 35) inside outer, whose origin is (10, 10), and (5, 5) inside inner,
// which lies a further (20, 30) in. The log holds the sequence twice because a click is a press
// and a release.
TEST_F(NodeManagerTest, MouseGoesToFiltersThenTargetThenAncestorsInTheirCoordinates) {
  ProbeP outer = Add(window.get(), "outer", RectT<float>(10, 10, 200, 100), true);
  // Does not consume, so the event goes on to its parent. The filter lies away from the pointer
  // and still sees each event first.
  ProbeP inner = Add(outer.get(), "inner", RectT<float>(20, 30, 50, 50));
  ProbeP filter = Add(window.get(), "filter", RectT<float>(250, 0, 10, 10));
  UI_NodeManager::AddAndRemoveMouseEventFilterNode registration(UI_NodeManager::Get(), filter.get());
  window->Click(PointT<float>(35, 45));
  EXPECT_EQ(log, std::vector<std::string>({"filter:pre-mouse", "inner:mouse", "outer:mouse",
                                           "filter:pre-mouse", "inner:mouse", "outer:mouse"}));
  EXPECT_EQ(inner->lastTarget, inner.get());
  EXPECT_EQ(inner->lastPosition, PointT<float>(5, 5));
  EXPECT_EQ(outer->lastPosition, PointT<float>(25, 35));
}

TEST_F(NodeManagerTest, AFilterThatConsumesStopsTheEventAndItsRegistrationEndsWithItsScope) {
  ProbeP target = Add(window.get(), "target", RectT<float>(0, 0, 100, 100));
  ProbeP filter = Add(window.get(), "filter", RectT<float>(200, 0, 10, 10));
  filter->preConsumes = true;
  {
    // Registration lasts as long as this object. Without the inner block the filter would still
    // swallow the click made after log.clear().
    UI_NodeManager::AddAndRemoveMouseEventFilterNode registration(UI_NodeManager::Get(), filter.get());
    window->Press(PointT<float>(5, 5));
    window->Release(PointT<float>(5, 5));
  }
  EXPECT_EQ(log, std::vector<std::string>({"filter:pre-mouse", "filter:pre-mouse"}));
  log.clear();
  window->Click(PointT<float>(5, 5));
  EXPECT_EQ(log, std::vector<std::string>({"target:mouse", "target:mouse"}));
}

// The point lies in both frames. The press is not lost on the disabled inner view but goes to the
// enabled one behind it.
TEST_F(NodeManagerTest, DisabledNodesArePassedOver) {
  ProbeP outer = Add(window.get(), "outer", RectT<float>(0, 0, 200, 100));
  ProbeP inner = Add(outer.get(), "inner", RectT<float>(0, 0, 50, 50));
  inner->UI_SetDisabled(true);
  window->Press(PointT<float>(5, 5));
  EXPECT_EQ(log, std::vector<std::string>({"outer:mouse"}));
}

TEST_F(NodeManagerTest, KeyboardFiltersSeeKeysBeforeTheFocusedNode) {
  ProbeP a = Add(window.get(), "a", RectT<float>(0, 0, 10, 10), false, false, true);
  ProbeP filter = Add(window.get(), "filter", RectT<float>(20, 0, 10, 10));
  UI_NodeManager::AddAndRemoveKeyboardEventFilterNode registration(UI_NodeManager::Get(), filter.get());
  a->UI_GainKeyboardFocus();
  // Drops what gaining the focus logged, so that only the key's path is compared.
  log.clear();
  window->KeyDown(kKeyCode_Return);
  EXPECT_EQ(log, std::vector<std::string>({"filter:pre-key", "a:key"}));
}

// The order is depth first: the group's children come before the group's next sibling. A view that
// does not want focus and one that is not shown are both stepped over. With no focus at the start,
// the first Tab picks the first candidate.
TEST_F(NodeManagerTest, TabMovesFocusInTreeOrderAndShiftTabBack) {
  ProbeP group = Add(window.get(), "group", RectT<float>(0, 0, 100, 100));
  ProbeP first = Add(group.get(), "first", RectT<float>(0, 0, 10, 10), false, false, true);
  ProbeP skipped = Add(group.get(), "skipped", RectT<float>(0, 20, 10, 10));
  ProbeP second = Add(group.get(), "second", RectT<float>(0, 40, 10, 10), false, false, true);
  ProbeP hidden = Add(window.get(), "hidden", RectT<float>(0, 60, 10, 10), false, false, true);
  hidden->UI_Show(false);
  ProbeP third = Add(window.get(), "third", RectT<float>(50, 0, 10, 10), false, false, true);
  window->Tab();
  EXPECT_EQ(UI_NodeManager::Get()->GetKeyboardFocus(), first.get());
  window->Tab();
  EXPECT_EQ(UI_NodeManager::Get()->GetKeyboardFocus(), second.get());
  window->Tab();
  EXPECT_EQ(UI_NodeManager::Get()->GetKeyboardFocus(), third.get());
  window->Tab();  // wraps
  EXPECT_EQ(UI_NodeManager::Get()->GetKeyboardFocus(), first.get());
  // Going back from the first candidate wraps to the last one.
  window->Tab(true);
  EXPECT_EQ(UI_NodeManager::Get()->GetKeyboardFocus(), third.get());
}

// The focused node gets the Tab before focus moves, and the move happens only if the key is left
// unconsumed. The second view matters: with a single candidate, wrapping would return to it and
// the test would prove nothing.
TEST_F(NodeManagerTest, AConsumedTabDoesNotMoveTheFocus) {
  ProbeP a = Add(window.get(), "a", RectT<float>(0, 0, 10, 10), false, true, true);
  ProbeP b = Add(window.get(), "b", RectT<float>(0, 20, 10, 10), false, false, true);
  a->UI_GainKeyboardFocus();
  window->Tab();
  EXPECT_EQ(UI_NodeManager::Get()->GetKeyboardFocus(), a.get());
}

TEST_F(NodeManagerTest, ACaptureReceivesTheDragAndEnd) {
  ProbeP view = Add(window.get(), "view", RectT<float>(100, 50, 100, 100));
  boost::intrusive_ptr<RecordingCapture> capture(
      new RecordingCapture(view, MouseEvent(kMouseAction_Down, kMouseButton_Left, PointT<float>(1, 1))));
  UI_NodeManager::Get()->BeginInputCapture(capture);
  // No mouse event has been sent yet, so starting the capture must itself ask for the cursor.
  EXPECT_EQ(UI_NodeManager::Get()->GetResourceManager()->GetDisplayedCursor(), 11);
  window->MoveTo(PointT<float>(110, 60));
  window->Release(PointT<float>(120, 70));
  // The release is delivered to the capture first and ends it afterwards. The press given to the
  // constructor is not replayed.
  EXPECT_EQ(capture->events, std::vector<std::string>({"begin", "mouse3", "mouse2", "end"}));
  // Positions are relative to the capture's node: (110, 60) less the view's origin (100, 50).
  EXPECT_EQ(capture->positions.front(), PointT<float>(10, 10));
  EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), nullptr);
  EXPECT_TRUE(log.empty());  // the view itself saw nothing
}

TEST_F(NodeManagerTest, EscapeCancelsACaptureAndTheCancelIsVisibleInEnd) {
  ProbeP view = Add(window.get(), "view", RectT<float>(0, 0, 100, 100));
  boost::intrusive_ptr<RecordingCapture> capture(new RecordingCapture(view, MouseEvent()));
  UI_NodeManager::Get()->BeginInputCapture(capture);
  window->MoveTo(PointT<float>(5, 5));
  window->Key(kKeyCode_Escape);
  EXPECT_EQ(capture->events, std::vector<std::string>({"begin", "mouse3", "end-cancelled"}));
  EXPECT_TRUE(capture->HasBeenCancelled());
  // The cursor shown during the drag must not stay behind after the cancel.
  EXPECT_EQ(UI_NodeManager::Get()->GetResourceManager()->GetDisplayedCursor(), kCursor_Default);
}

// Only one capture runs at a time. The old one gets its End, marked as cancelled, and the new one
// takes its place.
TEST_F(NodeManagerTest, ANewCaptureCancelsTheRunningOne) {
  ProbeP view = Add(window.get(), "view", RectT<float>(0, 0, 100, 100));
  boost::intrusive_ptr<RecordingCapture> first(new RecordingCapture(view, MouseEvent()));
  boost::intrusive_ptr<RecordingCapture> second(new RecordingCapture(view, MouseEvent()));
  UI_NodeManager::Get()->BeginInputCapture(first);
  UI_NodeManager::Get()->BeginInputCapture(second);
  EXPECT_EQ(first->events, std::vector<std::string>({"begin", "end-cancelled"}));
  EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), second.get());
}

TEST_F(NodeManagerTest, ACaptureWhoseNodeLeavesTheWindowIsCancelled) {
  // The first round keeps the removed panel alive and the second drops the test's reference to it,
  // so the cancel must not depend on whether the panel survives.
  for (bool destroyParent : {false, true}) {
    ProbeP panel = Add(window.get(), "panel", RectT<float>(0, 0, 100, 100));
    ProbeP cell = Add(panel.get(), "cell", RectT<float>(0, 0, 50, 20));
    boost::intrusive_ptr<RecordingCapture> capture(new RecordingCapture(cell, MouseEvent()));
    UI_NodeManager::Get()->BeginInputCapture(capture);
    cell.reset();  // the capture alone holds the cell now
    // Removes the parent, not the captured cell itself: leaving the window through an ancestor has
    // to cancel as well.
    window->ChildRemove(panel.get());
    if (destroyParent) panel.reset();
    EXPECT_EQ(capture->events, std::vector<std::string>({"begin", "end-cancelled"})) << destroyParent;
    EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), nullptr);
    window->MoveTo(PointT<float>(5, 5));  // nothing reaches the cancelled drag
    EXPECT_EQ(capture->events.size(), 2u);
  }
}

// A task posted by a running task joins the end of the queue, so 3 comes after 2, yet it still
// runs within the same event. Posting alone runs nothing.
TEST_F(NodeManagerTest, PendingTasksRunAfterTheEventInOrder) {
  ProbeP view = Add(window.get(), "view", RectT<float>(0, 0, 100, 100), true);
  UI_NodeManager* manager = UI_NodeManager::Get();
  std::vector<int> order;
  manager->PostPendingTask([&] {
    order.push_back(1);
    manager->PostPendingTask([&] { order.push_back(3); });
  });
  manager->PostPendingTask([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  window->Press(PointT<float>(5, 5));
  EXPECT_EQ(order, std::vector<int>({1, 2, 3}));
  EXPECT_FALSE(manager->HasPendingTasks());
}

// AddText only gathers pieces in the writer. The clipboard changes when they are sent, joined in
// the order they were added.
TEST_F(NodeManagerTest, TheClipboardWriterReplacesTheClipboardText) {
  auto writer = NewClipboardSendData();
  writer->AddText(u"one ");
  writer->AddText(u"two");
  EXPECT_EQ(UI_NodeManager::Get()->GetClipboardText(), u"");
  writer->SendToClipboard();
  EXPECT_EQ(UI_NodeManager::Get()->GetClipboardText(), u"one two");
}

TEST_F(NodeManagerTest, GlobalMousePositionFollowsThePointer) {
  window->MoveTo(PointT<float>(12.7f, 3.2f));
  // The fraction is cut off, not rounded: 12.7 becomes 12.
  EXPECT_EQ(GetGlobalMousePosition(), PointT<long>(12, 3));
}

// A node without children is its whole subtree: whether it leaves its parent or is destroyed, the
// focus and a drag on it go with it (a long tree removes and destroys many such cell views).
TEST_F(NodeManagerTest, ANodeWithoutChildrenTakesTheFocusAndItsDragWithItWhenItLeaves) {
  ProbeP leaf = Add(window.get(), "leaf", RectT<float>(0, 0, 50, 20));
  ASSERT_TRUE(leaf->UI_GainKeyboardFocus());
  boost::intrusive_ptr<RecordingCapture> capture(new RecordingCapture(leaf, MouseEvent()));
  UI_NodeManager::Get()->BeginInputCapture(capture);
  window->ChildRemove(leaf.get());
  EXPECT_EQ(UI_NodeManager::Get()->GetKeyboardFocus(), nullptr);
  EXPECT_EQ(capture->events, std::vector<std::string>({"begin", "end-cancelled"}));

  UI_SubViewP lone(new UI_SubView());  // shown and without a parent: it may take the focus
  ASSERT_TRUE(lone->UI_GainKeyboardFocus());
  lone.reset();
  EXPECT_EQ(UI_NodeManager::Get()->GetKeyboardFocus(), nullptr);
}
