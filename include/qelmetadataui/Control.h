#pragma once
// Value controls: one editing control per metadata value, bound to the value in both directions.
//
// A control made by ControlFactory shows the value, writes every change the user makes to the
// value's provider at once, and follows every change of the provider's metadata and of the
// metadata framework's XMP-writing state. The bindings live until the Control that the factory
// returned is destroyed; its destruction empties every function the bindings registered (and the
// caller's onChange notifier), so nothing reaches the control through them again.

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <korvelxmp/XMPMeta.h>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>
#include <qelmetadataui/Export.h>
#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_HotTextNumber.h>
#include <qelui/controls/UI_Popup.h>
#include <qelui/controls/UI_StaticText.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/ui/Messages.h>
#include <qelui/ui/UI_Node.h>

namespace qelmetadataui {

/// A value control's view together with the action that disconnects its bindings.
struct QELMETADATAUI_API Control {
  Control(boost::intrusive_ptr<qelui::ui::UI_SubView> const& view,
          boost::function<void()> const& disconnect);
  /// Runs disconnect (when set), then releases the view. The view stays in its parent.
  ~Control();
  Control(Control const&) = delete;
  Control& operator=(Control const&) = delete;

  boost::intrusive_ptr<qelui::ui::UI_SubView> view;  ///< may be null for a Control a caller builds
  boost::function<void()> disconnect;                ///< may be empty
};

/// A host's own control maker, asked by ControlFactory before it makes a control of its own; a
/// null result lets the factory go on.
using ControlCreator = boost::function<boost::shared_ptr<Control>(
    qelmetadata::Value const&, boost::intrusive_ptr<qelui::ui::UI_Node>)>;

/// Registers the process-wide creator, replacing (and destroying) the one held before; an empty
/// function removes the registration. The last Terminate removes it too.
QELMETADATAUI_API void RegisterControlCreator(ControlCreator creator);
/// A copy of the registered creator; empty when none is registered.
QELMETADATAUI_API ControlCreator RegisterdControlCreator();

/// Makes the control for value inside parent (which holds it; a null parent leaves it unattached)
/// and binds it: a number field, text field, check box or pop-up menu, or a read-only static text
/// when the value is read-only (forceReadOnly, the path's flag, or a type that is not editable),
/// unless it is Boolean or all metadata is forced writable. onChange (may be null) is called after
/// each change the user makes, once the change is stored; a static text does not take it. Empty
/// when the value has no entry definition or no value kind, or no control applies to its kind.
QELMETADATAUI_API boost::shared_ptr<Control> ControlFactory(
    qelmetadata::Value const& value, boost::intrusive_ptr<qelui::ui::UI_Node> parent,
    bool forceReadOnly, qelui::ui::MessageNotifier const& onChange);
/// ControlFactory(value, parent, false, no notifier).
QELMETADATAUI_API boost::shared_ptr<Control> InlineControlFactory(
    qelmetadata::Value const& value, boost::intrusive_ptr<qelui::ui::UI_Node> parent);

/// Writes the control's value to the value's provider, recording the path as changed only when
/// the stored value changed. Nothing is written while the control shows its unknown state.
/// Integers are truncated toward zero.
QELMETADATAUI_API void UpdateValue(qelmetadata::Value const& value,
                                   boost::intrusive_ptr<qelui::controls::UI_Checkbox> const& control);
QELMETADATAUI_API void UpdateValue(qelmetadata::Value const& value,
                                   boost::intrusive_ptr<qelui::controls::UI_TextEdit> const& control);
/// Stores the chosen choice's stored value (not its label), the typed text when no item is
/// chosen, and the empty text for an index past the choice list.
QELMETADATAUI_API void UpdateValue(qelmetadata::Value const& value,
                                   boost::intrusive_ptr<qelui::controls::UI_Popup> const& control);
QELMETADATAUI_API void UpdateValue(qelmetadata::Value const& value,
                                   boost::intrusive_ptr<qelui::controls::UI_HotTextNumber> const& control);

/// Shows the value's metadata in the control ("<Multiple Values>" where the provider's items
/// differ), then its state (UpdateControlState); a static text's state is left alone.
QELMETADATAUI_API void UpdateControl(qelmetadata::Value const& value,
                                     boost::intrusive_ptr<qelui::controls::UI_TextEdit> const& control);
QELMETADATAUI_API void UpdateControl(qelmetadata::Value const& value,
                                     boost::intrusive_ptr<qelui::controls::UI_Checkbox> const& control);
QELMETADATAUI_API void UpdateControl(qelmetadata::Value const& value,
                                     boost::intrusive_ptr<qelui::controls::UI_Popup> const& control);
QELMETADATAUI_API void UpdateControl(qelmetadata::Value const& value,
                                     boost::intrusive_ptr<qelui::controls::UI_StaticText> const& control);

/// Disables (and takes keyboard focus from) the node unless the path is writable through the
/// provider with an editable type, or all metadata is forced writable; hides it when no value was
/// read (result neither single nor multiple) and the path cannot be read through the provider.
QELMETADATAUI_API void UpdateControlState(qelmetadata::Value const& value,
                                          boost::intrusive_ptr<qelui::ui::UI_Node> const& node,
                                          qelmetadata::GetValueResult result);

/// The control update of an existing control whose bindings are not at hand, by the value's kind
/// and read-only choice (with forceReadOnly). Does nothing when a creator is registered. Raises the
/// invalid-type-conversion error when the view is null or of another class than the value needs.
QELMETADATAUI_API void RefreshControl(qelmetadata::Value const& value,
                                      boost::shared_ptr<Control> const& control, bool forceReadOnly);

/// Empties each function that is set, in place; its registrations stay and are skipped from then
/// on. Null pointers and empty functions are passed over.
QELMETADATAUI_API void Disconnect(qelui::ui::MessageNotifier const& valueBinding,
                                  boost::shared_ptr<boost::function<void(__XMPMeta__*)>> const& providerBinding,
                                  boost::shared_ptr<boost::function<void()>> const& writingBinding,
                                  qelui::ui::MessageNotifier const& onChange);

}  // namespace qelmetadataui
