#pragma once
// Driving a UI headlessly: a root window of a given size that takes mouse and key input through
// the node manager exactly as the framework delivers it, and paints its tree into a supplier's
// surface. Points are in window coordinates unless a node is named.

#include <boost/intrusive_ptr.hpp>
#include <qelui/ui/UI_Node.h>
#include <qelui/ui/UI_NodeManager.h>

namespace qelui {
namespace testing {

using ui::KeyboardCode;
using ui::ModifierFlags;
using ui::PointT;
using ui::RectT;
using ui::U16String;
using ui::UI_Node;

class RootWindow : public ui::UI_SubView {
 public:
  /// A shown window at (0, 0) of the size, on top of the window stack, with the manager's focus,
  /// capture and pending tasks cleared. supplier (not owned) is what its nodes draw with.
  static boost::intrusive_ptr<RootWindow> Create(float width, float height,
                                                 pictor::SupplierInterface const* supplier = nullptr);
  ~RootWindow() override;

  // Mouse (each call dispatches one or more events and then runs the pending tasks).
  void MoveTo(PointT<float> const& p);
  void Press(PointT<float> const& p, ui::MouseButton button = ui::kMouseButton_Left, int clicks = 1,
             ModifierFlags modifiers = ModifierFlags());
  void Release(PointT<float> const& p, ui::MouseButton button = ui::kMouseButton_Left);
  void Click(PointT<float> const& p, ui::MouseButton button = ui::kMouseButton_Left);
  void DoubleClick(PointT<float> const& p);
  /// Press at from, steps motion events to to, release at to.
  void Drag(PointT<float> const& from, PointT<float> const& to, int steps = 4);
  void Wheel(PointT<float> const& p, float delta, ui::WheelAxis axis = ui::kWheelAxis_Vertical,
             ModifierFlags modifiers = ModifierFlags());
  /// The window point of a point in node's coordinates (default: the node's centre).
  static PointT<float> PointIn(UI_Node const* node);
  static PointT<float> PointIn(UI_Node const* node, PointT<float> const& local);
  /// Clicks the centre of node.
  void ClickNode(UI_Node const* node);

  // Keyboard.
  /// Key-down then key-up of code.
  void Key(KeyboardCode code, ModifierFlags modifiers = ModifierFlags());
  void KeyDown(KeyboardCode code, ModifierFlags modifiers = ModifierFlags());
  void KeyUp(KeyboardCode code, ModifierFlags modifiers = ModifierFlags());
  /// Types each code unit of text as a character key.
  void Type(U16String const& text);
  void Tab(bool backward = false);

  /// One timer tick.
  void Tick();
  void RunPendingTasks();

  /// Paints the whole tree into surface with the window's supplier (translating nothing).
  void Paint(pictor::SurfaceInterface* surface) const;
  /// Paints into a new surface of the window's size made by the supplier; null without supplier.
  pictor::SurfaceRef PaintToNewSurface() const;

 private:
  RootWindow() = default;
};

using RootWindowP = boost::intrusive_ptr<RootWindow>;

}  // namespace testing
}  // namespace qelui
