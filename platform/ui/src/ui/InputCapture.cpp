/*
 * Holds the node and the press event that a mouse capture starts from, and gives the capture
 * callbacks defaults that do nothing, with false meaning that the call was not handled.
 */
#include <qelui/ui/InputCapture.h>

#include <qelui/ui/UI_Node.h>

namespace qelui {
namespace ui {

InputCapture::InputCapture(boost::intrusive_ptr<UI_Node> node, MouseEvent const& press)
    : node_(std::move(node)), press_(press) {}

InputCapture::~InputCapture() = default;
void InputCapture::Begin() {}
void InputCapture::End() {}
bool InputCapture::DoMouseEvent(MouseEvent const&) { return false; }
bool InputCapture::DoKeyboardEvent(KeyboardEvent const&) { return false; }
bool InputCapture::DoCursor(PointT<float> const&, ModifierFlags) { return false; }
void InputCapture::DoTimerNotify() {}

}  // namespace ui
}  // namespace qelui
