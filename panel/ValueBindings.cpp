// Value bindings: the value updates (control to metadata), the control updates (metadata to
// control), the control state, the refresh of an existing control and the disconnect action.

#include "panel/ValueBindings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <boost/make_shared.hpp>
#include <qelmetadata/Framework.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadata/Values.h>

#include "binding/Casts.h"
#include "binding/CoreGlue.h"
#include "panel/ControlFactory.h"
#include "panel/PathRules.h"

namespace qelmetadataui {

using qelcore::U16String;
using qelcore::U8String;
using qelcore::utility::UTF16to8;
using qelcore::utility::UTF8to16;
using qelmetadata::GetValueResult;
using qelmetadata::MetaDataProvider;
using qelmetadata::Value;
using qelui::controls::UI_Checkbox;
using qelui::controls::UI_ControlView;
using qelui::controls::UI_HotTextNumber;
using qelui::controls::UI_Popup;
using qelui::controls::UI_StaticText;
using qelui::controls::UI_TextEdit;

namespace {

char const* const kTextEditMultipleValuesKey =
    "$$$/qelmetadataui/UpdateControl/EditText/MultipleValuesDisplayString=<Multiple Values>";
char const* const kStaticTextMultipleValuesKey =
    "$$$/qelmetadataui/UpdateControl/StaticText/MultipleValuesDisplayString=<Multiple Values>";

// Writes v at the value's path under an update access of its own; only a write that changed the
// stored value is recorded, so an unchanged value causes no change notification.
template <class T>
void StoreAtPath(Value const& value, T const& v) {
  qelmetadata::MetaDataUpdateAccess access(value.provider);
  if (qelmetadata::SetValue(*access, value.path, v)) access.AddChange(value.path);
}

// Reads the value at the path under a read access of its own. The result starts as neither single
// nor multiple, so a framework that reports nothing leaves the value counted as absent.
template <class T>
bool FetchAtPath(Value const& value, T& out, GetValueResult& result) {
  // Assigned before the access opens, so callers may pass an uninitialised result and still read
  // it when the fetch fails.
  result = qelmetadata::kGetValueResult_Absent;
  qelmetadata::MetaDataReadAccess access(value.provider);
  return qelmetadata::GetValue(*access, value.path, out, &result);
}

// x truncated toward zero. A number beyond the 64-bit range is held at the nearest end, so a huge
// value typed into an integer field cannot overflow the conversion.
std::int64_t TruncateToInt64(double x) {
  // x must not be NaN: both comparisons would be false and the cast undefined, so UpdateValue
  // filters it out first. For example, -2.7 gives -2 and 1e19 gives 9223372036854775807.
  double const t = std::trunc(x);
  constexpr double kTwoTo63 = 9223372036854775808.0;
  // 2^63 is exact as a double but one above the largest 64-bit integer, so it is already out of
  // range. -2^63 is itself a valid integer, so only numbers below it are clamped.
  if (t >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
  if (t < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(t);
}

// Matches the exact type ids whose static text UpdateControl shortens in the middle.
bool ShowsAsLink(boost::shared_ptr<qelmetadata::EntryDefinition> const& entry) {
  if (!entry || !entry->typeId) return false;
  U8String const& id = *entry->typeId;
  return id == "uri" || id == "url" || id == "xpath";
}

// Serves only to turn a stored value into its label. Unlike ChoicesOfEntry it can fall back to the
// primitive type's definition, but only when the type id yields no definition: a type that is
// found and has no choices ends the search with an empty list.
ChoiceList DisplayChoicesOfEntry(boost::shared_ptr<qelmetadata::EntryDefinition> const& entry) {
  if (!entry) return ChoiceList();
  if (!entry->choices.empty()) return entry->choices;
  boost::shared_ptr<qelmetadata::TypeDefinition> type;
  if (entry->typeId) type = qelmetadata::TypeIdDefinition(*entry->typeId);
  if (!type && entry->primitiveType) {
    type = qelmetadata::TypeIdDefinition(
        qelmetadata::PrimitiveTypeAsPrimitiveTypeId(*entry->primitiveType));
  }
  return type ? type->choices : ChoiceList();
}

// The update functions of each control class, as ConnectControl binds them.
template <class X>
struct Updates;

// Static text needs its own version because its write function has a name of its own. The
// specialisation must stand before ConnectControl is instantiated for the class.
template <>
struct Updates<UI_StaticText> {
  static void ToMetadata(qelmetadata::Value const& v, boost::intrusive_ptr<UI_StaticText> const& c) {
    UpdateValueFromStaticText(v, c);
  }
  static void ToControl(qelmetadata::Value const& v, boost::intrusive_ptr<UI_StaticText> const& c) {
    UpdateControl(v, c);
  }
};

// Here it is the other direction that has a name of its own, UpdateHotTextNumberControl.
template <>
struct Updates<UI_HotTextNumber> {
  static void ToMetadata(qelmetadata::Value const& v, boost::intrusive_ptr<UI_HotTextNumber> const& c) {
    UpdateValue(v, c);
  }
  static void ToControl(qelmetadata::Value const& v, boost::intrusive_ptr<UI_HotTextNumber> const& c) {
    UpdateHotTextNumberControl(v, c);
  }
};

// The general case, used for text fields, check boxes and pop-ups: the control's pointer type
// selects the UpdateValue and UpdateControl overloads.
template <class X>
struct Updates {
  static void ToMetadata(qelmetadata::Value const& v, boost::intrusive_ptr<X> const& c) { UpdateValue(v, c); }
  static void ToControl(qelmetadata::Value const& v, boost::intrusive_ptr<X> const& c) {
    UpdateControl(v, c);
  }
};

// The explicit X at the call fixes the type of update, which is how &UpdateControl resolves to a
// single overload. The new intrusive_ptr holds a reference to the view for the length of the
// update.
template <class X>
void RefreshAs(Value const& value, qelui::ui::UI_SubView* view,
               void (*update)(Value const&, boost::intrusive_ptr<X> const&)) {
  update(value, boost::intrusive_ptr<X>(CheckedCast<X>(view)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Connecting and disconnecting

template <class X>
boost::function<void()> ConnectControl(Value const& value, boost::intrusive_ptr<X> const& control,
                                       qelui::ui::MessageNotifier const& onChange) {
  // The bindings ignore what they are called with (the message, the XMP object): both directions
  // work through a scope on the provider of their own. Each holds a copy of the value of its own,
  // made once and held by a shared pointer: a function object copies its target a few times as it
  // is built, and this way those copies copy no path.
  auto const ownCopy = [&value]() { return boost::make_shared<Value const>(value); };
  // The captured control is a counted reference, so the control stays alive as long as this
  // function holds it; Disconnect releases it by emptying the function.
  qelui::ui::MessageNotifier const valueBinding(new boost::function<void(qelui::ui::MessageT<qelui::ui::UI_Node>*)>(
      [held = ownCopy(), control](qelui::ui::MessageT<qelui::ui::UI_Node>*) {
        Updates<X>::ToMetadata(*held, control);
      }));
  boost::shared_ptr<qelmetadata::MetaDataChangedFunction> const providerBinding(
      new qelmetadata::MetaDataChangedFunction(
          [held = ownCopy(), control](__XMPMeta__*) { Updates<X>::ToControl(*held, control); }));
  // Runs the same full update as a metadata change, because a change of the writing state can
  // alter whether the control is disabled even when the stored value is the same.
  boost::shared_ptr<boost::function<void()>> const writingBinding(new boost::function<void()>(
      [held = ownCopy(), control]() { Updates<X>::ToControl(*held, control); }));

  // The value binding goes first: the control calls its functions in registration order, so the
  // edit is stored by the time the caller's notifier reads it back.
  control->NotifyWhenChanged(valueBinding);
  if (onChange) control->NotifyWhenChanged(onChange);
  value.provider->NotifyWhenMetaDataChanged(providerBinding);
  qelmetadata::NotifyWhenXMPWritingChanged(writingBinding);

  // Fills the control at once; otherwise it would keep its initial content until the metadata or
  // the writing state next changed.
  Updates<X>::ToControl(value, control);

  // The returned action shares ownership of the four functions, so they live at least as long as
  // it does, and calling it empties them all.
  return [valueBinding, providerBinding, writingBinding, onChange]() {
    Disconnect(valueBinding, providerBinding, writingBinding, onChange);
  };
}

// The template's body is in this source file, so other sources can link only against the control
// classes instantiated here. A new class needs its own line.
template boost::function<void()> ConnectControl<UI_StaticText>(
    Value const&, boost::intrusive_ptr<UI_StaticText> const&, qelui::ui::MessageNotifier const&);
template boost::function<void()> ConnectControl<UI_HotTextNumber>(
    Value const&, boost::intrusive_ptr<UI_HotTextNumber> const&, qelui::ui::MessageNotifier const&);
template boost::function<void()> ConnectControl<UI_TextEdit>(
    Value const&, boost::intrusive_ptr<UI_TextEdit> const&, qelui::ui::MessageNotifier const&);
template boost::function<void()> ConnectControl<UI_Checkbox>(
    Value const&, boost::intrusive_ptr<UI_Checkbox> const&, qelui::ui::MessageNotifier const&);
template boost::function<void()> ConnectControl<UI_Popup>(
    Value const&, boost::intrusive_ptr<UI_Popup> const&, qelui::ui::MessageNotifier const&);

namespace {

template <class F>
void EmptyInPlace(boost::shared_ptr<F> const& function) {
  // Clears the function itself and not the pointer, so everyone who shares it sees it empty, and
  // the captured control and value are released. A null pointer or an already empty function is
  // skipped, so a second Disconnect does nothing.
  if (function && !function->empty()) function->clear();
}

}  // namespace

void Disconnect(qelui::ui::MessageNotifier const& valueBinding,
                boost::shared_ptr<boost::function<void(__XMPMeta__*)>> const& providerBinding,
                boost::shared_ptr<boost::function<void()>> const& writingBinding,
                qelui::ui::MessageNotifier const& onChange) {
  EmptyInPlace(valueBinding);
  EmptyInPlace(providerBinding);
  EmptyInPlace(writingBinding);
  // The caller's own notifier is emptied too, so one that is shared between several controls
  // becomes empty for all of them as soon as one is disconnected.
  EmptyInPlace(onChange);
}

// ---------------------------------------------------------------------------------------------
// Value updates: the control's value written to the metadata

void SetTextValue(Value const& value, U16String const& text) { StoreAtPath(value, UTF16to8(text)); }

void UpdateValue(Value const& value, boost::intrusive_ptr<UI_Checkbox> const& control) {
  // An unknown control has no definite value to offer, so writing it would replace the stored
  // value with something the user did not enter.
  if (control->IsValueUnknown()) return;
  // Any state other than checked is stored as false.
  StoreAtPath(value, control->GetValue() == qelui::controls::kCheckboxValue_Checked);
}

void UpdateValue(Value const& value, boost::intrusive_ptr<UI_TextEdit> const& control) {
  // Keeps a field that UpdateControl has put into its multiple-values state from being written
  // back as text.
  if (control->IsValueUnknown()) return;
  SetTextValue(value, control->GetValue());
}

void UpdateValueFromStaticText(Value const& value, boost::intrusive_ptr<UI_StaticText> const& control) {
  if (control->IsValueUnknown()) return;
  SetTextValue(value, control->GetValue());
}

void UpdateValue(Value const& value, boost::intrusive_ptr<UI_HotTextNumber> const& control) {
  if (control->IsValueUnknown()) return;
  double const x = control->GetValue();
  // The kind picks the stored type: with 3.9 in the control, an integer path stores the 64-bit
  // integer 3, while a path of another kind, or of none, stores the double 3.9.
  boost::optional<qelmetadata::PrimitiveType> const kind = qelmetadata::PrimitiveTypeOfPath(value.path);
  if (kind && *kind == qelmetadata::kPrimitiveType_Integer) {
    // A NaN has no integer; nothing is stored rather than an arbitrary number.
    if (std::isnan(x)) return;
    StoreAtPath(value, TruncateToInt64(x));
  } else {
    StoreAtPath(value, x);
  }
}

void UpdateValue(Value const& value, boost::intrusive_ptr<UI_Popup> const& control) {
  if (control->IsValueUnknown()) return;
  U8String text;
  std::int32_t const index = static_cast<std::int32_t>(control->GetValue());
  if (index < 0) {
    text = UTF16to8(control->GetValueString());  // typed into an editable pop-up
  } else {
    // The index counts into the list ChoicesOfEntry returns, so the pop-up's items must follow
    // that order. With three choices, index 1 stores the second choice's value, not its label.
    ChoiceList const choices = ChoicesOfEntry(qelmetadata::PathEntryDefinition(value.path));
    // An index past the end or a null choice leaves text empty, and that empty text is what gets
    // stored.
    if (static_cast<std::size_t>(index) < choices.size() && choices[static_cast<std::size_t>(index)])
      text = choices[static_cast<std::size_t>(index)]->value;
  }
  StoreAtPath(value, text);
}

// ---------------------------------------------------------------------------------------------
// Control updates: the metadata shown in the control

void UpdateControl(Value const& value, boost::intrusive_ptr<UI_Checkbox> const& control) {
  bool stored = false;
  GetValueResult result;
  if (FetchAtPath(value, stored, result)) {
    control->SetValue(stored ? qelui::controls::kCheckboxValue_Checked
                             : qelui::controls::kCheckboxValue_Unchecked);
  } else {
    // When no value could be read the check box turns unknown, a state in which UpdateValue writes
    // nothing.
    control->SetValueUnknown();
  }
  // Called after either outcome, because result also decides whether the control is shown.
  UpdateControlState(value, control, result);
}

void UpdateHotTextNumberControl(Value const& value, boost::intrusive_ptr<UI_HotTextNumber> const& control) {
  double stored = 0.0;
  GetValueResult result;
  if (FetchAtPath(value, stored, result))
    control->SetValue(stored);
  else
    control->SetValueUnknown();
  UpdateControlState(value, control, result);
}

void UpdateControl(Value const& value, boost::intrusive_ptr<UI_Popup> const& control) {
  U8String stored;
  GetValueResult result;
  if (FetchAtPath(value, stored, result)) {
    // Shows the label that belongs to the stored value, or the value itself when no choice
    // matches.
    control->SetValueString(ChoiceDisplayString(qelmetadata::PathEntryDefinition(value.path), stored), true);
  } else {
    control->SetValueUnknown();
  }
  UpdateControlState(value, control, result);
}

void UpdateControl(Value const& value, boost::intrusive_ptr<UI_TextEdit> const& control) {
  U8String stored;
  GetValueResult result;
  bool const found = FetchAtPath(value, stored, result);
  U16String const text = found ? UTF8to16(stored) : U16String();
  if (result == qelmetadata::kGetValueResult_Multiple) {
    // A field the user is typing into keeps what it shows.
    if (!control->UI_HasKeyboardFocus(false)) {
      control->SetValueKnown();
      control->SetUnknownStateText(LocalizeString(kTextEditMultipleValuesKey));
      // The field must end up unknown, since that is the state in which UpdateValue skips it.
      control->SetValueUnknown();
    }
  } else {
    // The field is known even when nothing is stored and the text is empty, so that what the user
    // types next passes the unknown test in UpdateValue.
    control->SetValueKnown();
    // Text that is already shown is not set again, so the refresh that follows the field's own
    // edit leaves it untouched.
    if (control->GetValue() != text) control->SetValue(text);
  }
  UpdateControlState(value, control, result);
}

void UpdateControl(Value const& value, boost::intrusive_ptr<UI_StaticText> const& control) {
  U8String stored;
  GetValueResult result;
  U16String text;
  if (FetchAtPath(value, stored, result)) {
    boost::shared_ptr<qelmetadata::EntryDefinition> const entry = qelmetadata::PathEntryDefinition(value.path);
    text = ChoiceDisplayString(entry, stored);
    // A shortened link keeps both its start and its end in view; other text loses its end.
    control->SetTextTruncation(ShowsAsLink(entry) ? qelui::controls::kTextTruncation_Middle
                                                  : qelui::controls::kTextTruncation_End);
  } else if (result == qelmetadata::kGetValueResult_Multiple) {
    text = LocalizeString(kStaticTextMultipleValuesKey);
  }
  // An absent value arrives here as an empty text. Unlike the other updates, this one does not
  // call UpdateControlState, so the disabled state and visibility of a static text stay as they
  // are.
  control->SetLabelText(text);
}

void UpdateControlState(Value const& value, boost::intrusive_ptr<qelui::ui::UI_Node> const& node,
                        GetValueResult result) {
  // The provider is dereferenced without a test, so value must carry one.
  MetaDataProvider const& provider = *value.provider;
  bool const editable = !value.path.readOnly && provider.CanAccessPath(value.path, true) &&
                        IsEditableType(value.path);
  // Forced writing overrides every reason above, even a path marked read-only.
  bool const disabled = !editable && !qelmetadata::IsAllMetadataForcedWritable();
  node->UI_SetDisabled(disabled);
  // The node need not be a control view; if it is not, only its disabled state and visibility are
  // set.
  if (UI_ControlView* const control = dynamic_cast<UI_ControlView*>(node.get()))
    control->SetWantsKeyboardFocus(!disabled);
  node->UI_Show(IsValueControlShown(value, result));
}

// A value that was read, single or multiple, shows the control without asking the provider.
// Otherwise the provider must have metadata and allow access to the path, so an empty but
// accessible field stays visible. HasMetadata comes first because it rejects a null provider
// before the dereference.
bool IsValueControlShown(Value const& value, GetValueResult result) {
  return result == qelmetadata::kGetValueResult_Single ||
         result == qelmetadata::kGetValueResult_Multiple ||
         (HasMetadata(value.provider) && value.provider->CanAccessPath(value.path, false));
}

bool IsValueControlShown(Value const& value) {
  U8String stored;
  GetValueResult result;
  // Only result matters here; the text and the returned flag are dropped.
  FetchAtPath(value, stored, result);
  return IsValueControlShown(value, result);
}

// Works out the control's class again from the path, its kind and forceReadOnly, because the view
// is cast to that class. The answer must therefore match the class the control was created with.
// Without a control, an entry or a kind nothing is touched.
void RefreshControl(Value const& value, boost::shared_ptr<Control> const& control, bool forceReadOnly) {
  if (!control) return;
  boost::shared_ptr<qelmetadata::EntryDefinition> const entry = qelmetadata::PathEntryDefinition(value.path);
  boost::optional<qelmetadata::PrimitiveType> const kind = qelmetadata::PrimitiveTypeOfPath(value.path);
  if (!entry || !kind) return;
  // A host that makes its own controls refreshes them itself.
  if (!RegisterdControlCreator().empty()) return;

  qelui::ui::UI_SubView* const view = control->view.get();
  if (!GetsEditingControl(value.path, *kind, forceReadOnly)) {
    RefreshAs<UI_StaticText>(value, view, &UpdateControl);
    return;
  }
  switch (*kind) {
    case qelmetadata::kPrimitiveType_Integer:
    case qelmetadata::kPrimitiveType_Real:
      RefreshAs<UI_HotTextNumber>(value, view, &UpdateHotTextNumberControl);
      break;
    case qelmetadata::kPrimitiveType_Text:
    case qelmetadata::kPrimitiveType_LocalizedText:
    case qelmetadata::kPrimitiveType_Reference:
    // These kinds share the text field, which reads the stored value as one string.
    case qelmetadata::kPrimitiveType_SimpleArray:
      RefreshAs<UI_TextEdit>(value, view, &UpdateControl);
      break;
    case qelmetadata::kPrimitiveType_Boolean:
      RefreshAs<UI_Checkbox>(value, view, &UpdateControl);
      break;
    case qelmetadata::kPrimitiveType_OpenChoice:
    case qelmetadata::kPrimitiveType_ClosedChoice:
      RefreshAs<UI_Popup>(value, view, &UpdateControl);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Helpers

bool HasMetadata(boost::shared_ptr<MetaDataProvider> const& provider) {
  if (!provider) return false;
  // A provider can exist and still have no metadata; the access then yields a null pointer.
  qelmetadata::MetaDataReadAccess access(provider);
  return *access != nullptr;
}

// The entry's own choices hide those of its type. UpdateValue uses a pop-up's index to pick from
// this list, so changing its order or source changes which value is stored.
ChoiceList ChoicesOfEntry(boost::shared_ptr<qelmetadata::EntryDefinition> const& entry) {
  if (!entry) return ChoiceList();
  if (!entry->choices.empty()) return entry->choices;
  if (entry->typeId) {
    if (boost::shared_ptr<qelmetadata::TypeDefinition> const type = qelmetadata::TypeIdDefinition(*entry->typeId))
      return type->choices;
  }
  return ChoiceList();
}

U16String ChoiceDisplayString(boost::shared_ptr<qelmetadata::EntryDefinition> const& entry,
                              U8String const& stored) {
  // An empty stored value shows as empty text, even if a choice with an empty value has a label.
  if (!entry || stored.empty()) return U16String();
  for (boost::shared_ptr<qelmetadata::Choice> const& choice : DisplayChoicesOfEntry(entry)) {
    // The first match wins when choices share a value. With a choice of value "1" and label "Low",
    // a stored "1" shows "Low", while a stored "7" without a choice shows "7".
    if (choice && choice->value == stored) return choice->label;
  }
  return UTF8to16(stored);
}

}  // namespace qelmetadataui
