#pragma once
// Small helpers of the control tests: a window, a control placed in it, and a counting notifier.

#include <boost/intrusive_ptr.hpp>
#include <qelui/testing/ModalRunner.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/Messages.h>

namespace qelui {
namespace testsupport {

/// Counts calls and keeps what the last message was.
struct Counter {
  int calls = 0;
  ui::MessageT<ui::UI_Node>* last = nullptr;
  ui::MessageNotifier Notifier() {
    return ui::MessageNotifier(new boost::function<void(ui::MessageT<ui::UI_Node>*)>(
        [this](ui::MessageT<ui::UI_Node>* m) { ++calls; last = m; }));
  }
};

/// Adds control to window at frame and returns it.
template <class T>
boost::intrusive_ptr<T> Place(testing::RootWindow* window, boost::intrusive_ptr<T> control,
                              ui::RectT<float> const& frame) {
  window->ChildPushBack(control);
  control->UI_SetLocalRectF(frame);
  return control;
}

}  // namespace testsupport
}  // namespace qelui
