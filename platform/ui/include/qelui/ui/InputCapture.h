#pragma once
// A drag in progress. A view hands one to UI_NodeManager::BeginInputCapture on a press; the
// manager then routes every mouse event to it (positions in the capture node's coordinates,
// motion as kMouseAction_Drag), asks it for the cursor, and calls End when the button is released
// or the capture is cancelled (Escape, another capture, CancelInputCapture).

#include <boost/intrusive_ptr.hpp>
#include <qelcore/RefCounted.h>
#include <qelui/ui/Events.h>

namespace qelui {
namespace ui {

class UI_Node;

class InputCapture : public qelcore::utility::RefCountedObject {
 public:
  /// node: the view that started the drag, held for the capture's life; press: the starting event.
  InputCapture(boost::intrusive_ptr<UI_Node> node, MouseEvent const& press);

  // Virtual operations, in slot order.
  ~InputCapture() override;
  /// The capture has been installed.
  virtual void Begin();
  /// The drag is over; HasBeenCancelled tells whether it was cancelled.
  virtual void End();
  /// A mouse event in the node's coordinates; the result is ignored by the manager.
  virtual bool DoMouseEvent(MouseEvent const& event);
  /// A key event during the drag (Escape is handled by the manager and cancels).
  virtual bool DoKeyboardEvent(KeyboardEvent const& event);
  /// Shows the drag's cursor; true when it did.
  virtual bool DoCursor(PointT<float> const& point, ModifierFlags modifiers);
  /// A timer tick while the drag runs.
  virtual void DoTimerNotify();

  bool HasBeenCancelled() const { return cancelled_; }
  /// Marks the capture cancelled; the manager calls End afterwards.
  void SetCancelled() { cancelled_ = true; }
  UI_Node* GetNode() const { return node_.get(); }
  MouseEvent const& GetPressEvent() const { return press_; }

 private:
  boost::intrusive_ptr<UI_Node> node_;
  MouseEvent press_;
  bool cancelled_ = false;
};

using InputCaptureP = boost::intrusive_ptr<InputCapture>;

}  // namespace ui
}  // namespace qelui
