#pragma once
// Mouse and keyboard events as the node manager delivers them. A mouse event's position is in the
// coordinates of the node (or capture node) that receives it; the manager makes a copy for each
// receiver.

#include <qelcore/Flags.h>
#include <qelcore/Geometry.h>

namespace qelui {
namespace ui {

using qelcore::geom::PointT;
using qelcore::utility::Flags;

enum MouseAction {
  kMouseAction_None = 0,
  kMouseAction_Down = 1,
  kMouseAction_Up = 2,
  /// Motion with a button held, and every motion while an input capture runs.
  kMouseAction_Drag = 3,
  kMouseAction_Wheel = 4,
  /// Motion without a button held.
  kMouseAction_Move = 5
};

enum MouseButton {
  kMouseButton_None = 0,
  kMouseButton_Left = 1,
  kMouseButton_Middle = 2,
  kMouseButton_Right = 4
};

enum WheelAxis { kWheelAxis_None = 0, kWheelAxis_Vertical = 1, kWheelAxis_Horizontal = 2 };

/// Modifier bits of both kinds of event (GetModKey).
enum ModifierKey : unsigned char {
  kModifier_None = 0,
  kModifier_Control = 1,
  kModifier_Shift = 2,
  kModifier_Alt = 4,
  /// Caps lock: ignored by shortcut comparison.
  kModifier_CapsLock = 8
};

using ModifierFlags = Flags<unsigned char>;

class MouseEvent {
 public:
  MouseEvent() = default;
  MouseEvent(MouseAction action, MouseButton button, PointT<float> const& position,
             ModifierFlags modifiers = ModifierFlags(), int clickCount = 1)
      : action_(action), button_(button), position_(position), modifiers_(modifiers),
        clickCount_(clickCount) {}
  /// A wheel event: delta in notches (positive scrolls towards the end), on an axis, with the
  /// modifier keys held (Shift turns the vertical wheel sideways in scroll views).
  static MouseEvent Wheel(PointT<float> const& position, float delta,
                          WheelAxis axis = kWheelAxis_Vertical,
                          ModifierFlags modifiers = ModifierFlags()) {
    MouseEvent e(kMouseAction_Wheel, kMouseButton_None, position, modifiers);
    e.wheelDelta_ = delta;
    e.wheelAxis_ = axis;
    return e;
  }

  PointT<float> const& GetPosition() const { return position_; }
  void SetPosition(PointT<float> const& p) { position_ = p; }
  MouseAction GetAction() const { return action_; }
  bool IsAction(int action) const { return action_ == action; }
  void SetAction(MouseAction a) { action_ = a; }
  MouseButton GetButton() const { return button_; }
  bool IsButton(int button) const { return button_ == button; }
  ModifierFlags GetModKey() const { return modifiers_; }
  /// 1 for a single click, 2 for a double click.
  int GetClickCount() const { return clickCount_; }
  bool IsLeftButtonDoubleClick() const {
    return action_ == kMouseAction_Down && button_ == kMouseButton_Left && clickCount_ >= 2;
  }
  /// The pointer in window coordinates, in whole numbers, whatever node receives the event.
  PointT<long> GetGlobalMousePosition() const { return global_; }
  void SetGlobalMousePosition(PointT<long> const& p) { global_ = p; }
  float GetMouseWheelDelta() const { return wheelDelta_; }
  int GetMouseWheelAxis() const { return wheelAxis_; }

 private:
  MouseAction action_ = kMouseAction_None;
  MouseButton button_ = kMouseButton_None;
  PointT<float> position_;
  ModifierFlags modifiers_;
  PointT<long> global_;
  int clickCount_ = 1;
  float wheelDelta_ = 0.0f;
  int wheelAxis_ = kWheelAxis_None;
};

enum KeyAction { kKeyAction_Down = 1, kKeyAction_Up = 2 };

/// Key codes. A key that types a character has code kKeyCode_Character and carries the character.
enum KeyboardCode {
  kKeyCode_Character = 0,
  kKeyCode_Escape = 1,
  kKeyCode_Backspace = 2,
  kKeyCode_Tab = 3,
  kKeyCode_Return = 4,
  kKeyCode_Enter = 5,
  kKeyCode_Delete = 6,
  kKeyCode_Left = 7,
  kKeyCode_Right = 8,
  kKeyCode_Up = 9,
  kKeyCode_Down = 10,
  kKeyCode_Home = 11,
  kKeyCode_End = 12,
  kKeyCode_PageUp = 13,
  kKeyCode_PageDown = 14,
  kKeyCode_Space = 15
};

class KeyboardEvent {
 public:
  KeyboardEvent() = default;
  KeyboardEvent(KeyAction action, KeyboardCode code, ModifierFlags modifiers = ModifierFlags(),
                char16_t character = 0)
      : action_(action), code_(code), modifiers_(modifiers), character_(character) {}
  /// A key-down that types c (a space types kKeyCode_Space with the character ' ').
  static KeyboardEvent Character(char16_t c, ModifierFlags modifiers = ModifierFlags()) {
    return KeyboardEvent(kKeyAction_Down, c == u' ' ? kKeyCode_Space : kKeyCode_Character,
                         modifiers, c);
  }

  KeyAction GetAction() const { return action_; }
  bool IsActionKeyDown() const { return action_ == kKeyAction_Down; }
  bool IsActionKeyUp() const { return action_ == kKeyAction_Up; }
  KeyboardCode GetCode() const { return code_; }
  ModifierFlags GetModKey() const { return modifiers_; }
  /// The typed character, 0 for keys that type none.
  char16_t GetChar() const { return character_; }
  /// The key code matches, whatever the modifiers.
  bool CompareCode(int code) const { return code_ == code; }
  /// The key code matches and the modifiers, caps lock aside, are exactly modifiers.
  bool CompareShortcut(int code, ModifierFlags modifiers) const {
    return code_ == code &&
           modifiers_.Without(kModifier_CapsLock) == modifiers.Without(kModifier_CapsLock);
  }

 private:
  KeyAction action_ = kKeyAction_Down;
  KeyboardCode code_ = kKeyCode_Character;
  ModifierFlags modifiers_;
  char16_t character_ = 0;
};

}  // namespace ui
}  // namespace qelui
