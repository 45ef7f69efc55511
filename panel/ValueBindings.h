#pragma once
// The bindings between a value control and its metadata value, and the helpers the update
// functions share. The exported update functions are declared in qelmetadataui/Control.h.
//
// One control's binding is four shared functions: the value binding (registered with the control,
// writes the control's value), the provider binding (registered with the value's provider) and the
// writing binding (registered with the metadata framework's XMP-writing notifier), both of which
// show the metadata in the control again, and the caller's onChange. Registrations are never
// removed; the disconnect action empties the functions in place.

#include <vector>
#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Strings.h>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/MetaDataProvider.h>
#include <qelmetadata/Path.h>
#include <qelmetadataui/Control.h>

namespace qelmetadataui {

using ChoiceList = std::vector<boost::shared_ptr<qelmetadata::Choice>>;

/// Registers the bindings of control to value (the value binding before onChange, so that the
/// value is stored when onChange runs), shows the value and state once, and returns the action
/// that disconnects them. Instantiated for UI_StaticText, UI_HotTextNumber, UI_TextEdit,
/// UI_Checkbox and UI_Popup.
template <class X>
boost::function<void()> ConnectControl(qelmetadata::Value const& value,
                                       boost::intrusive_ptr<X> const& control,
                                       qelui::ui::MessageNotifier const& onChange);

/// The value update of a static text: its text stored as the value's text.
void UpdateValueFromStaticText(qelmetadata::Value const& value,
                               boost::intrusive_ptr<qelui::controls::UI_StaticText> const& control);
/// The control update of a number field: the stored number, or the unknown state; then its state.
void UpdateHotTextNumberControl(qelmetadata::Value const& value,
                                boost::intrusive_ptr<qelui::controls::UI_HotTextNumber> const& control);

/// Stores text, converted to UTF-8, at the value's path; records a change only when the stored
/// value changed.
void SetTextValue(qelmetadata::Value const& value, qelcore::U16String const& text);

/// Whether the value's control is shown: the value is found (once or differing), or the provider
/// has metadata and lets the path be read.
bool IsValueControlShown(qelmetadata::Value const& value);
bool IsValueControlShown(qelmetadata::Value const& value, qelmetadata::GetValueResult result);

/// The provider is set and has an XMP object.
bool HasMetadata(boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider);

/// The choices a pop-up offers: the entry's own when it has any, else those of the type its type
/// id names, else none.
ChoiceList ChoicesOfEntry(boost::shared_ptr<qelmetadata::EntryDefinition> const& entry);

/// The label of the first choice of the entry's display list whose stored value is stored; the
/// stored value itself when none matches; empty for an empty entry pointer or stored value. The
/// display list falls back to the type of the entry's primitive type when its type id names none.
qelcore::U16String ChoiceDisplayString(boost::shared_ptr<qelmetadata::EntryDefinition> const& entry,
                                       qelcore::U8String const& stored);

}  // namespace qelmetadataui
