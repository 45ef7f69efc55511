/*
 * Holds what the value controls share: the unknown state, the text colour, the focus frame and the
 * change notifications. Setting or clearing the unknown state redraws just when it really changes.
 * NotifyChanged and NotifyChangedInteractively reach separate listener lists and, given no
 * message, send a plain one.
 */
#include <qelui/controls/UI_ControlView.h>

#include "ControlDrawing.h"

namespace qelui {
namespace controls {

UI_ControlView::UI_ControlView() = default;

void UI_ControlView::SetValueUnknown() {
  if (!unknown_) UI_Invalidate();
  unknown_ = true;
}

void UI_ControlView::SetValueKnown() {
  if (unknown_) UI_Invalidate();
  unknown_ = false;
}

bool UI_ControlView::UI_WantsKeyboardFocus() const { return wantsFocus_ && UI_IsEnabled(); }

void UI_ControlView::NotifyChanged(MessageT<UI_Node>* message) {
  // A listener may release the last outside reference to the control; this one keeps it alive
  // until the notification is done.
  ui::UI_NodeP const keep = ui::KeepAlive(this);
  if (message != nullptr) {
    changed_.Notify(message);
  } else {
    ui::UI_ControlChangedMessage plain(this);
    changed_.Notify(&plain);
  }
}

pictor::ColorRGBA UI_ControlView::TextColor() const {
  return draw::Theme(UI_IsDisabled() ? pictor::kTheme_DisabledText : pictor::kTheme_ControlText);
}

void UI_ControlView::DrawFocusFrame(Pictor* pictor) const {
  if (UI_HasKeyboardFocus(false)) draw::Frame(pictor, UI_GetLocalRectF(false), draw::Theme(pictor::kTheme_FocusFrame));
}

void UI_InteractiveControlView::NotifyChangedInteractively(MessageT<UI_Node>* message) {
  ui::UI_NodeP const keep = ui::KeepAlive(this);
  if (message != nullptr) {
    interactive_.Notify(message);
  } else {
    ui::UI_ControlChangedMessage plain(this);
    interactive_.Notify(&plain);
  }
}

}  // namespace controls
}  // namespace qelui
