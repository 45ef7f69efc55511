/*
 * Routes mouse, keyboard and timer input to the top window's nodes and holds the state that lasts
 * between events: capture, focus, press target, filters, window stack and posted tasks. An active
 * capture takes mouse and key events alone; otherwise the filters see an event first, then the
 * target and its ancestors until one consumes it. Handlers may remove nodes or change this state,
 * so dispatch holds references and checks the state again after calling out. Nodes are tracked by
 * raw pointer, so ForgetNode has to be told when one leaves or dies.
 */
#include <qelui/ui/UI_NodeManager.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace qelui {
namespace ui {

namespace {

using NodeRef = boost::intrusive_ptr<UI_Node>;

// Removes every entry equal to node and keeps the order of the rest, which matters because the
// last window is the top one. An absent node changes nothing.
void EraseValue(std::vector<UI_Node*>& list, UI_Node* node) {
  list.erase(std::remove(list.begin(), list.end(), node), list.end());
}

/// A node and its ancestors, nearest first, each kept alive while an event travels up the chain.
struct AncestorChain {
  // The route is fixed here, so a handler that moves or removes nodes does not change who is asked
  // next. A null node gives an empty chain.
  explicit AncestorChain(UI_Node* node) {
    for (UI_Node* n = node; n != nullptr; n = n->UI_GetParentNode()) {
      nodes.push_back(n);
      keep.push_back(KeepAlive(n));
    }
  }
  std::vector<UI_Node*> nodes;
  std::vector<NodeRef> keep;
};

/// The event with its position moved into node's coordinates.
MouseEvent InNodeCoordinates(MouseEvent const& global, UI_Node const* node) {
  MouseEvent local = global;
  // Converts from the global position for each receiver, so conversions never add up along the
  // chain.
  local.SetPosition(node->UI_GlobalToLocalF(global.GetPosition()));
  return local;
}

// Parents come before their children, and a hidden node drops its whole subtree: a root with A
// (holding a1) and B gives root, A, a1, B. AdvanceFocus uses this as the Tab order.
void CollectVisible(UI_Node* node, std::vector<UI_Node*>& out) {
  if (!node->UI_IsShown()) return;
  out.push_back(node);
  for (std::size_t i = 0; i < node->UI_GetChildCount(); ++i) CollectVisible(node->UI_GetChild(i), out);
}

}  // namespace

void ClipboardSendData::SendToClipboard() { UI_NodeManager::Get()->SetClipboardText(text_); }

std::unique_ptr<ClipboardSendData> NewClipboardSendData() {
  return std::unique_ptr<ClipboardSendData>(new ClipboardSendData());
}

PointT<long> GetGlobalMousePosition() {
  PointT<float> const p = UI_NodeManager::Get()->lastMouse_;
  // Floor rather than a plain cast, which rounds towards zero: -0.5 has to become -1, not 0.
  return PointT<long>(static_cast<long>(std::floor(p.x)), static_cast<long>(std::floor(p.y)));
}

UI_NodeManager* UI_NodeManager::Get(bool) {
  // Never destroyed: nodes that die during static destruction still unregister safely.
  static UI_NodeManager* manager = new UI_NodeManager();
  return manager;
}

UI_NodeManager::AddAndRemoveKeyboardEventFilterNode::AddAndRemoveKeyboardEventFilterNode(
    UI_NodeManager* manager, UI_Node* node)
    : manager_(manager), node_(node) {
  if (manager_ != nullptr && node_ != nullptr) manager_->keyboardFilters_.push_back(node_);
}

UI_NodeManager::AddAndRemoveKeyboardEventFilterNode::~AddAndRemoveKeyboardEventFilterNode() {
  // Only addresses are compared, so this also works when ForgetNode has already dropped the entry.
  if (manager_ != nullptr) EraseValue(manager_->keyboardFilters_, node_);
}

UI_NodeManager::AddAndRemoveMouseEventFilterNode::AddAndRemoveMouseEventFilterNode(
    UI_NodeManager* manager, UI_Node* node)
    : manager_(manager), node_(node) {
  if (manager_ != nullptr && node_ != nullptr) manager_->mouseFilters_.push_back(node_);
}

UI_NodeManager::AddAndRemoveMouseEventFilterNode::~AddAndRemoveMouseEventFilterNode() {
  if (manager_ != nullptr) EraseValue(manager_->mouseFilters_, node_);
}

void UI_NodeManager::PushWindow(UI_Node* root) {
  if (root == nullptr) return;
  // Pushing a window again raises it instead of listing it twice: [A, B] with A pushed becomes [B,
  // A].
  EraseValue(windows_, root);
  windows_.push_back(root);
}

void UI_NodeManager::RemoveWindow(UI_Node* root) { EraseValue(windows_, root); }

UI_Node* UI_NodeManager::GetTopWindow() const { return windows_.empty() ? nullptr : windows_.back(); }

// The point is in node's own coordinates. Null comes back only when node itself is not shown.
UI_Node* UI_NodeManager::HitTest(UI_Node* node, PointT<float> const& point) const {
  if (!node->UI_IsShown()) return nullptr;
  UI_Node* const child = node->UI_GetChildAtPoint(point);
  if (child == nullptr) return node;
  RectT<float> const frame = child->UI_GetLocalRectF(true);
  // Shifts the point to the child's origin: (50, 30) with a child at (40, 20) becomes (10, 10).
  UI_Node* const hit = HitTest(child, PointT<float>(point.x - frame.x, point.y - frame.y));
  return hit != nullptr ? hit : node;
}

bool UI_NodeManager::DispatchMouseEvent(MouseEvent const& windowEvent) {
  UI_Node* const rootNode = GetTopWindow();
  if (rootNode == nullptr) return false;
  NodeRef const keepRoot = KeepAlive(rootNode);
  // Must precede the next step, since GetGlobalMousePosition reads lastMouse_.
  lastMouse_ = windowEvent.GetPosition();
  MouseEvent event = windowEvent;
  event.SetGlobalMousePosition(GetGlobalMousePosition());
  bool consumed = false;
  if (capture_) {
    // The handler may end or replace capture_; this copy keeps the object usable and lets the
    // checks below tell whether it is still the active one.
    InputCaptureP const capture = capture_;
    MouseEvent local = InNodeCoordinates(event, capture->GetNode());
    if (local.IsAction(kMouseAction_Move)) local.SetAction(kMouseAction_Drag);
    capture->DoMouseEvent(local);
    if (capture_ == capture && !capture->DoCursor(local.GetPosition(), local.GetModKey())) {
      cursors_.DisplayCursor(kCursor_Default);
    }
    if (event.IsAction(kMouseAction_Up)) {
      buttonDown_ = false;
      pressTarget_ = nullptr;
      if (capture_ == capture) EndCapture(false);
    }
    consumed = true;
  } else {
    MouseEvent routed = event;
    if (routed.IsAction(kMouseAction_Move) && buttonDown_) routed.SetAction(kMouseAction_Drag);
    // A press grabs the pointer: motion and release go to the pressed node.
    bool const grabbed = pressTarget_ != nullptr &&
                         (routed.IsAction(kMouseAction_Drag) || routed.IsAction(kMouseAction_Up));
    // A press is always hit-tested anew; only drags and releases follow the earlier press, even
    // when the pointer has left that node.
    UI_Node* const targetNode = grabbed ? pressTarget_ : HitTest(rootNode, event.GetPosition());
    NodeRef const keepTarget = KeepAlive(targetNode);
    if (targetNode != nullptr) {
      // Iterates over a copy because a filter may register or unregister others. One removed
      // meanwhile is skipped by the lookup below, and one added waits for the next event.
      std::vector<UI_Node*> const filters = mouseFilters_;
      for (UI_Node* filter : filters) {
        if (std::find(mouseFilters_.begin(), mouseFilters_.end(), filter) == mouseFilters_.end()) continue;
        if (filter->UI_GetRootNode() != rootNode) continue;
        NodeRef const keep = KeepAlive(filter);
        if (filter->UI_DoPreMouseEvent(targetNode, InNodeCoordinates(routed, filter))) {
          consumed = true;
          break;
        }
      }
      AncestorChain const chain(targetNode);
      for (std::size_t i = 0; !consumed && i < chain.nodes.size(); ++i) {
        UI_Node* const node = chain.nodes[i];
        // A disabled node is passed over, but its ancestors still get the event.
        if (node->UI_IsDisabled()) continue;
        consumed = node->UI_DoMouseEvent(targetNode, InNodeCoordinates(routed, node));
      }
      if (routed.IsAction(kMouseAction_Down)) {
        buttonDown_ = true;
        // Runs even if a filter consumed the press. When a handler has begun a capture, the target
        // stays null, because the capture now receives the motion and release.
        pressTarget_ = capture_ ? nullptr : targetNode;
      }
      if (routed.IsAction(kMouseAction_Move) || routed.IsAction(kMouseAction_Drag)) {
        ShowCursorFor(targetNode, routed.GetPosition(), routed.GetModKey());
      }
    }
    // Outside the target check, so that a release which finds no node still ends the press.
    if (routed.IsAction(kMouseAction_Up)) {
      buttonDown_ = false;
      pressTarget_ = nullptr;
    }
  }
  RunPendingTasks();
  return consumed;
}

void UI_NodeManager::ShowCursorFor(UI_Node* target, PointT<float> const& global, ModifierFlags modifiers) {
  // The nearest node that sets a cursor wins; the default appears only if the whole chain
  // declines.
  for (UI_Node* n = target; n != nullptr; n = n->UI_GetParentNode()) {
    if (n->UI_DoCursor(target, n->UI_GlobalToLocalF(global), modifiers)) return;
  }
  cursors_.DisplayCursor(kCursor_Default);
}

bool UI_NodeManager::DispatchKeyboardEvent(KeyboardEvent const& event) {
  UI_Node* const rootNode = GetTopWindow();
  if (rootNode == nullptr) return false;
  NodeRef const keepRoot = KeepAlive(rootNode);
  bool consumed = false;
  if (capture_) {
    // Escape cancels the capture and is not passed on to it or to any node.
    if (event.IsActionKeyDown() && event.CompareCode(kKeyCode_Escape)) {
      CancelInputCapture();
    } else {
      InputCaptureP const capture = capture_;
      capture->DoKeyboardEvent(event);
    }
    consumed = true;
  } else {
    bool const focusInWindow = focus_ != nullptr && focus_->UI_GetRootNode() == rootNode;
    // Focus held in a window that is not on top is ignored, and the top root gets the key instead.
    UI_Node* const targetNode = focusInWindow ? focus_ : rootNode;
    NodeRef const keepTarget = KeepAlive(targetNode);
    std::vector<UI_Node*> const filters = keyboardFilters_;
    for (UI_Node* filter : filters) {
      if (std::find(keyboardFilters_.begin(), keyboardFilters_.end(), filter) == keyboardFilters_.end()) continue;
      if (filter->UI_GetRootNode() != rootNode) continue;
      NodeRef const keep = KeepAlive(filter);
      if (filter->UI_DoPreKeyboardEvent(targetNode, event)) {
        consumed = true;
        break;
      }
    }
    AncestorChain const chain(targetNode);
    for (std::size_t i = 0; !consumed && i < chain.nodes.size(); ++i) {
      UI_Node* const node = chain.nodes[i];
      if (node->UI_IsDisabled()) continue;
      consumed = node->UI_DoKeyboardEvent(targetNode, event);
    }
    // Tab moves the focus only when no filter or node wanted the key; Shift reverses the
    // direction.
    if (!consumed && event.IsActionKeyDown() && event.CompareCode(kKeyCode_Tab)) {
      consumed = AdvanceFocus(!event.GetModKey().Any(kModifier_Shift));
    }
  }
  RunPendingTasks();
  return consumed;
}

// Needs no window, unlike the other dispatchers, which return before running tasks when none is
// pushed.
void UI_NodeManager::DispatchTimer() {
  if (capture_) {
    InputCaptureP const capture = capture_;
    capture->DoTimerNotify();
  }
  RunPendingTasks();
}

void UI_NodeManager::SetKeyboardFocus(UI_Node* node) {
  if (node == focus_) return;
  NodeRef const oldFocus = KeepAlive(focus_);
  NodeRef const newFocus = KeepAlive(node);
  // Set before the notifications, so handlers already see the new focus. If the old node's handler
  // moves it on to a third node, the check below keeps this one from being told it gained it.
  focus_ = node;
  if (oldFocus) oldFocus->UI_FocusChanged(false);
  if (node != nullptr && focus_ == node) node->UI_FocusChanged(true);
}

bool UI_NodeManager::AdvanceFocus(bool forward) {
  UI_Node* root = GetTopWindow();
  if (root == nullptr) return false;
  std::vector<UI_Node*> order;
  CollectVisible(root, order);
  std::vector<NodeRef> keep;
  for (UI_Node* n : order) keep.push_back(KeepAlive(n));
  long const n = static_cast<long>(order.size());
  if (n == 0) return false;
  long current = -1;
  for (long i = 0; i < n; ++i) {
    if (order[static_cast<std::size_t>(i)] == focus_) current = i;
  }
  for (long step = 1; step <= n; ++step) {
    long index;
    // With no visible focused node, the search starts at the first node going forward or the last
    // going back.
    if (current < 0) index = forward ? step - 1 : n - step;
    else index = ((current + (forward ? step : -step)) % n + n) % n;
    UI_Node* candidate = order[static_cast<std::size_t>(index)];
    // A full circle ends at the focused node, and false reports that nothing else took the focus.
    if (candidate == focus_) break;
    if (candidate->UI_IsDisabled() || !candidate->UI_WantsKeyboardFocus()) continue;
    if (candidate->UI_GainKeyboardFocusFromAdvance()) return true;
  }
  return false;
}

void UI_NodeManager::BeginInputCapture(InputCaptureP const& capture) {
  if (!capture) return;
  // The old capture is cancelled completely before the new one is stored.
  if (capture_) EndCapture(true);
  capture_ = capture;
  pressTarget_ = nullptr;
  capture->Begin();
  // Begin may already have ended or replaced this capture, in which case its cursor must not be
  // shown.
  if (capture_ == capture && capture->GetNode() != nullptr) {
    capture->DoCursor(capture->GetPressEvent().GetPosition(), capture->GetPressEvent().GetModKey());
  }
}

void UI_NodeManager::CancelInputCapture() {
  if (capture_) EndCapture(true);
}

void UI_NodeManager::EndCapture(bool cancelled) {
  InputCaptureP capture;
  // Emptying capture_ before any callback means a nested call finds nothing to end, so End runs
  // once per capture.
  capture.swap(capture_);
  if (!capture) return;
  if (cancelled) {
    capture->SetCancelled();
    if (!capture->DoCursor(lastMouse_, ModifierFlags())) cursors_.DisplayCursor(kCursor_Default);
  }
  // After a cancel the button may still be held; clearing this makes later motion arrive as moves,
  // not drags.
  buttonDown_ = false;
  capture->End();
}

void UI_NodeManager::PostPendingTask(boost::function<void()> const& task) {
  // Calling an empty boost::function throws, so one is never queued.
  if (!task.empty()) tasks_.push_back(task);
}

void UI_NodeManager::RunPendingTasks() {
  // One at a time from the front: a task may post more, and one that throws leaves the rest.
  while (!tasks_.empty()) {
    boost::function<void()> task = tasks_.front();
    // Taken off before it runs, so a task that throws is not repeated and a nested run continues
    // with the next one.
    tasks_.pop_front();
    task();
  }
}

void UI_NodeManager::UpdateNow(UI_Node* root) {
  ++updateNowCount_;
  if (!updateNow_.empty()) updateNow_(root);
}

void UI_NodeManager::ForgetNode(UI_Node* node, bool destroyed) {
  if (node == nullptr) return;
  // Long trees remove and destroy many views without children: such a node's subtree is itself,
  // and nothing needs a walk up from the focus, the capture or the press target.
  bool const leaf = node->UI_GetChildCount() == 0;
  auto const inSubtree = [node, leaf](UI_Node const* n) { return n == node || (!leaf && n->UI_IsChildOf(node)); };
  // A drag whose node leaves the window (removed, or an ancestor destroyed) is cancelled now,
  // while the nodes it restores into still exist, rather than on the next mouse motion.
  if (capture_ && capture_->GetNode() != nullptr && inSubtree(capture_->GetNode())) {
    EndCapture(true);
  }
  if (focus_ != nullptr && inSubtree(focus_)) {
    // A node being destroyed is dropped without notice, since SetKeyboardFocus would take a
    // reference to it and call into it. A node merely removed is told that it lost the focus.
    if (destroyed) focus_ = nullptr;
    else SetKeyboardFocus(nullptr);
  }
  if (pressTarget_ != nullptr && inSubtree(pressTarget_)) pressTarget_ = nullptr;
  // On mere removal the registrations stay; dispatch skips filters under another root until they
  // return.
  if (destroyed) {
    if (!keyboardFilters_.empty()) EraseValue(keyboardFilters_, node);
    if (!mouseFilters_.empty()) EraseValue(mouseFilters_, node);
    if (!windows_.empty()) EraseValue(windows_, node);
  }
}

bool UI_NodeManager::TracksNodeIn(UI_Node const* node) const {
  if (node == nullptr) return false;
  if (focus_ != nullptr && focus_->UI_IsChildOf(node)) return true;
  if (pressTarget_ != nullptr && pressTarget_->UI_IsChildOf(node)) return true;
  // A capture without a node counts as tracking nothing.
  return capture_ && capture_->GetNode() != nullptr && capture_->GetNode()->UI_IsChildOf(node);
}

void UI_NodeManager::Reset() {
  // Drops everything silently: no focus notice and no End for the capture. Windows and filters
  // stay registered.
  focus_ = nullptr;
  pressTarget_ = nullptr;
  buttonDown_ = false;
  capture_.reset();
  tasks_.clear();
  clipboard_.clear();
  cursors_ = CursorResourceManager();
}

}  // namespace ui
}  // namespace qelui
