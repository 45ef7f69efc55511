/*
 * Hosts a node tree in a window without a screen and drives it with made-up input. Mouse, wheel
 * and key helpers build events and pass them to the shared node manager, so nodes receive them by
 * the manager's dispatch rather than by direct calls. Points are in window coordinates; PointIn()
 * derives them from a node. Create() resets the manager before adding its window, and painting
 * goes to a surface the caller gives or to a new one.
 */
#include <qelui/testing/RootWindow.h>

#include <cmath>
#include <qelui/pictor/Theme.h>

namespace qelui {
namespace testing {

using ui::KeyboardEvent;
using ui::MouseEvent;
using ui::UI_NodeManager;

boost::intrusive_ptr<RootWindow> RootWindow::Create(float width, float height,
                                                    pictor::SupplierInterface const* supplier) {
  boost::intrusive_ptr<RootWindow> window(new RootWindow());
  // Size and supplier are set before the window is pushed, so the manager gets a window that is
  // ready to use.
  window->UI_SetLocalRectF(RectT<float>(0, 0, width, height));
  window->UI_SetDrawSupplier(supplier);
  UI_NodeManager* manager = UI_NodeManager::Get();
  manager->Reset();
  manager->PushWindow(window.get());
  return window;
}

// The manager was given a plain pointer in Create(), so the window has to be taken out before it
// is gone.
RootWindow::~RootWindow() { UI_NodeManager::Get()->RemoveWindow(this); }

void RootWindow::MoveTo(PointT<float> const& p) {
  UI_NodeManager::Get()->DispatchMouseEvent(MouseEvent(ui::kMouseAction_Move, ui::kMouseButton_None, p));
}

void RootWindow::Press(PointT<float> const& p, ui::MouseButton button, int clicks, ModifierFlags modifiers) {
  UI_NodeManager::Get()->DispatchMouseEvent(MouseEvent(ui::kMouseAction_Down, button, p, modifiers, clicks));
}

void RootWindow::Release(PointT<float> const& p, ui::MouseButton button) {
  UI_NodeManager::Get()->DispatchMouseEvent(MouseEvent(ui::kMouseAction_Up, button, p));
}

void RootWindow::Click(PointT<float> const& p, ui::MouseButton button) {
  Press(p, button);
  Release(p, button);
}

// Sends press, release, press with a click count of 2, release, so a node sees a full single click
// first.
void RootWindow::DoubleClick(PointT<float> const& p) {
  Click(p);
  Press(p, ui::kMouseButton_Left, 2);
  Release(p);
}

void RootWindow::Drag(PointT<float> const& from, PointT<float> const& to, int steps) {
  Press(from);
  int const n = steps < 1 ? 1 : steps;
  for (int i = 1; i <= n; ++i) {
    // Moves in equal parts: from 0 to 100 in 4 steps gives 25, 50, 75 and 100. The press point
    // itself gets no move event, and a step count below 1 is taken as 1.
    float const t = static_cast<float>(i) / static_cast<float>(n);
    MoveTo(PointT<float>(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
  }
  Release(to);
}

void RootWindow::Wheel(PointT<float> const& p, float delta, ui::WheelAxis axis, ModifierFlags modifiers) {
  UI_NodeManager::Get()->DispatchMouseEvent(MouseEvent::Wheel(p, delta, axis, modifiers));
}

PointT<float> RootWindow::PointIn(UI_Node const* node) {
  RectT<float> const r = node->UI_GetLocalRectF(false);
  // Rounded down to whole units: a node 25 wide is hit at x 12. The node must not be null.
  return PointIn(node, PointT<float>(std::floor(r.width * 0.5f), std::floor(r.height * 0.5f)));
}

PointT<float> RootWindow::PointIn(UI_Node const* node, PointT<float> const& local) {
  return node->UI_LocalToGlobalF(local);
}

void RootWindow::ClickNode(UI_Node const* node) { Click(PointIn(node)); }

void RootWindow::Key(KeyboardCode code, ModifierFlags modifiers) {
  KeyDown(code, modifiers);
  KeyUp(code, modifiers);
}

void RootWindow::KeyDown(KeyboardCode code, ModifierFlags modifiers) {
  UI_NodeManager::Get()->DispatchKeyboardEvent(KeyboardEvent(ui::kKeyAction_Down, code, modifiers));
}

void RootWindow::KeyUp(KeyboardCode code, ModifierFlags modifiers) {
  UI_NodeManager::Get()->DispatchKeyboardEvent(KeyboardEvent(ui::kKeyAction_Up, code, modifiers));
}

// Sends a down and an up event for each UTF-16 unit, to whatever the manager takes as the keyboard
// target; set the focus first.
void RootWindow::Type(U16String const& text) {
  for (char16_t c : text) {
    KeyboardEvent down = KeyboardEvent::Character(c);
    UI_NodeManager::Get()->DispatchKeyboardEvent(down);
    UI_NodeManager::Get()->DispatchKeyboardEvent(
        KeyboardEvent(ui::kKeyAction_Up, down.GetCode(), ModifierFlags(), c));
  }
}

void RootWindow::Tab(bool backward) {
  Key(ui::kKeyCode_Tab, backward ? ModifierFlags(ui::kModifier_Shift) : ModifierFlags());
}

void RootWindow::Tick() { UI_NodeManager::Get()->DispatchTimer(); }

void RootWindow::RunPendingTasks() { UI_NodeManager::Get()->RunPendingTasks(); }

void RootWindow::Paint(pictor::SurfaceInterface* surface) const {
  if (surface == nullptr) return;
  pictor::Pictor pictor(UI_GetDrawSupplier(), surface);
  pictor::SurfaceScope scope(surface);
  // The background goes first, under the children that UI_Draw() paints.
  surface->FillRect(pictor::GetColor(pictor::kTheme_WindowBackground), UI_GetLocalRectF(false));
  UI_Draw(&pictor);
}

pictor::SurfaceRef RootWindow::PaintToNewSurface() const {
  pictor::SupplierInterface const* supplier = UI_GetDrawSupplier();
  if (supplier == nullptr) return nullptr;
  RectT<float> const r = UI_GetLocalRectF(false);
  pictor::SurfaceRef surface =
      supplier->CreateSurface(static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height)));
  Paint(surface.get());
  return surface;
}

}  // namespace testing
}  // namespace qelui
