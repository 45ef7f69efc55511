#pragma once
// The node manager: one per process. It owns the keyboard focus, the input capture, the filter
// node registrations, the window stack, the pending-task queue, the clipboard and the cursor.
//
// Mouse dispatch: a running capture gets every event. Otherwise the target is the deepest shown
// node under the point; each mouse filter node's UI_DoPreMouseEvent sees the event first (in
// registration order), then the target's UI_DoMouseEvent and its ancestors' until one consumes
// it. Disabled nodes are passed over. Keyboard dispatch: keyboard filter nodes first, then the
// focused node and its ancestors; an unconsumed Tab key-down moves the focus in tree order
// (Shift+Tab backwards). Every dispatched event ends by running the pending tasks.

#include <deque>
#include <memory>
#include <vector>
#include <boost/function.hpp>
#include <qelui/ui/InputCapture.h>
#include <qelui/ui/UI_Node.h>

namespace qelui {
namespace ui {

/// Cursor numbers.
enum CursorNumber { kCursor_Default = 0, kCursor_ColumnResize = 10, kCursor_RowResize = 11 };

/// Cursors shown by number (the framework's resource manager, as far as cursors go).
class CursorResourceManager {
 public:
  /// Shows cursor number; the last one shown is the current cursor.
  void DisplayCursor(int number) { current_ = number; ++displayCount_; }
  int GetDisplayedCursor() const { return current_; }
  int GetDisplayCount() const { return displayCount_; }

 private:
  int current_ = kCursor_Default;
  int displayCount_ = 0;
};

/// A writer that puts text on the clipboard when told to.
class ClipboardSendData {
 public:
  void AddText(U16String const& text) { text_ += text; }
  /// Replaces the clipboard's content with the text added.
  void SendToClipboard();

 private:
  U16String text_;
};

/// A new clipboard writer.
std::unique_ptr<ClipboardSendData> NewClipboardSendData();

/// The last pointer position the manager saw, in root (window) coordinates, in whole numbers.
PointT<long> GetGlobalMousePosition();

class UI_NodeManager {
 public:
  /// The process's node manager (the argument is accepted for compatibility; it always exists).
  static UI_NodeManager* Get(bool create = false);

  /// Registers node as a keyboard filter node for the registration's lifetime.
  class AddAndRemoveKeyboardEventFilterNode {
   public:
    AddAndRemoveKeyboardEventFilterNode(UI_NodeManager* manager, UI_Node* node);
    ~AddAndRemoveKeyboardEventFilterNode();
    AddAndRemoveKeyboardEventFilterNode(AddAndRemoveKeyboardEventFilterNode const&) = delete;
    AddAndRemoveKeyboardEventFilterNode& operator=(AddAndRemoveKeyboardEventFilterNode const&) = delete;

   private:
    UI_NodeManager* manager_;
    UI_Node* node_;
  };
  /// Registers node as a mouse filter node for the registration's lifetime.
  class AddAndRemoveMouseEventFilterNode {
   public:
    AddAndRemoveMouseEventFilterNode(UI_NodeManager* manager, UI_Node* node);
    ~AddAndRemoveMouseEventFilterNode();
    AddAndRemoveMouseEventFilterNode(AddAndRemoveMouseEventFilterNode const&) = delete;
    AddAndRemoveMouseEventFilterNode& operator=(AddAndRemoveMouseEventFilterNode const&) = delete;

   private:
    UI_NodeManager* manager_;
    UI_Node* node_;
  };

  // Windows: events go to the topmost window (a modal dialog lies above its parent's window).
  void PushWindow(UI_Node* root);
  void RemoveWindow(UI_Node* root);
  UI_Node* GetTopWindow() const;

  // Event dispatch (positions in the top window's coordinates); true when consumed.
  bool DispatchMouseEvent(MouseEvent const& event);
  bool DispatchKeyboardEvent(KeyboardEvent const& event);
  /// Delivers a timer tick to the running capture, then runs the pending tasks.
  void DispatchTimer();

  // Focus.
  UI_Node* GetKeyboardFocus() const { return focus_; }
  /// Moves the focus to node (null clears it), telling the old and new node.
  void SetKeyboardFocus(UI_Node* node);
  /// One Tab step from the focused node; false when no node took the focus.
  bool AdvanceFocus(bool forward);

  // Input capture.
  /// Installs capture (cancelling and ending a running one) and calls its Begin.
  void BeginInputCapture(InputCaptureP const& capture);
  /// Cancels the running capture and calls its End.
  void CancelInputCapture();
  InputCapture* GetInputCapture() const { return capture_.get(); }

  // Pending tasks: run, in order, after the current event has been handled.
  void PostPendingTask(boost::function<void()> const& task);
  void RunPendingTasks();
  bool HasPendingTasks() const { return !tasks_.empty(); }

  CursorResourceManager* GetResourceManager() { return &cursors_; }

  U16String const& GetClipboardText() const { return clipboard_; }
  void SetClipboardText(U16String const& text) { clipboard_ = text; }

  /// Called by UI_UpdateNow with the node's root; a window that can paint installs it.
  void SetUpdateNowHandler(boost::function<void(UI_Node*)> const& handler) { updateNow_ = handler; }
  void UpdateNow(UI_Node* root);
  /// Count of invalidations since start (tests read changes of it).
  unsigned long GetInvalidationCount() const { return invalidations_; }
  void NoteInvalidation() { ++invalidations_; }
  /// Count of UI_UpdateNow calls since start.
  unsigned long GetUpdateNowCount() const { return updateNowCount_; }

  /// Called when node leaves its window (detached) or is destroyed: the focus and the press
  /// target leave its subtree; a destroyed node also loses its filter registrations and window.
  void ForgetNode(UI_Node* node, bool destroyed);
  /// Whether the focus, the press target or a capture's node lies in node's subtree (node
  /// included): only then does taking nodes out of it ask anything of ForgetNode.
  bool TracksNodeIn(UI_Node const* node) const;
  /// Forgets focus, capture, filters, windows and tasks (a fresh start for a new window).
  void Reset();

 private:
  UI_NodeManager() = default;
  UI_Node* HitTest(UI_Node* node, PointT<float> const& point) const;
  void EndCapture(bool cancelled);
  void ShowCursorFor(UI_Node* target, PointT<float> const& global, ModifierFlags modifiers);

  std::vector<UI_Node*> windows_;
  std::vector<UI_Node*> keyboardFilters_;
  std::vector<UI_Node*> mouseFilters_;
  UI_Node* focus_ = nullptr;
  UI_Node* pressTarget_ = nullptr;
  InputCaptureP capture_;
  std::deque<boost::function<void()>> tasks_;
  CursorResourceManager cursors_;
  U16String clipboard_;
  boost::function<void(UI_Node*)> updateNow_;
  unsigned long invalidations_ = 0;
  unsigned long updateNowCount_ = 0;
  PointT<float> lastMouse_;
  bool buttonDown_ = false;
  friend PointT<long> GetGlobalMousePosition();
};

}  // namespace ui
}  // namespace qelui
