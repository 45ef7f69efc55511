// The control factory: which framework control stands for a value, made, attached, bound and
// configured; and the Control that silences the bindings when it goes.

#include "panel/ControlFactory.h"

#include <boost/make_shared.hpp>
#include <qelmetadata/Framework.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>

#include "binding/Casts.h"
#include "binding/MetadataPaths.h"
#include "panel/PathRules.h"
#include "panel/ValueBindings.h"

namespace qelmetadataui {

using qelmetadata::EntryDefinition;
using qelmetadata::TypeDefinition;
using qelmetadata::Value;
using qelui::controls::UI_Checkbox;
using qelui::controls::UI_HotTextNumber;
using qelui::controls::UI_Popup;
using qelui::controls::UI_StaticText;
using qelui::controls::UI_TextEdit;
using qelui::ui::MessageNotifier;
using qelui::ui::UI_Node;

namespace {

// Number fields and editable pop-ups take their typed text with these edit-text flags.
constexpr unsigned long kEditTextFlags = 0x10;
constexpr long kToolTipWidth = 400;
constexpr double kRealIncrement = 0.01;
constexpr int kRealDecimalPlaces = 2;

// Covers controls with a default constructor. The two specializations below exist because
// UI_TextEdit and UI_Popup are built with arguments.
template <class X>
boost::intrusive_ptr<X> NewControl() {
  return boost::intrusive_ptr<X>(new X());
}
template <>
boost::intrusive_ptr<UI_TextEdit> NewControl<UI_TextEdit>() {
  return boost::intrusive_ptr<UI_TextEdit>(new UI_TextEdit(
      qelcore::utility::Flags<unsigned long>(kEditTextFlags), qelui::controls::kEditTextAlignment_Left));
}
template <>
boost::intrusive_ptr<UI_Popup> NewControl<UI_Popup>() {
  // Pop-ups start as menus; the open-choice case of ControlFactory turns its own into an editable
  // one after binding.
  return boost::intrusive_ptr<UI_Popup>(new UI_Popup(qelui::controls::kPopupType_Menu, false));
}

template <class X>
boost::intrusive_ptr<X> CreateAttachedControl(boost::intrusive_ptr<UI_Node> parent) {
  boost::intrusive_ptr<X> const control = NewControl<X>();
  control->UI_Show(true);
  // A null parent is accepted: the control then joins no container, and the returned pointer is
  // what the caller holds it by.
  if (parent) CheckedCast<qelui::ui::UI_Container>(parent.get())->ChildPushBack(control);
  return control;
}

// Attaches, binds and gives the control its first value and state; settings come afterwards.
template <class X>
boost::intrusive_ptr<X> MakeControl(Value const& value, boost::intrusive_ptr<UI_Node> parent,
                                    boost::function<void()>& disconnect, MessageNotifier const& onChange) {
  boost::intrusive_ptr<X> const control = CreateAttachedControl<X>(parent);
  // disconnect is an output. The caller must pass it on to the Control it builds, because the
  // destructor of that Control is what calls it.
  disconnect = ConnectControl<X>(value, control, onChange);
  return control;
}

// An entry with minimum 0 and no maximum, whose type allows 1 to 10, gets the range 0 to 10. A
// bound that neither of them gives is not set, and a null type is accepted.
void ApplyRange(UI_HotTextNumber& control, EntryDefinition const& entry,
                boost::shared_ptr<TypeDefinition> const& type) {
  // The bounds are chosen independently: the entry's own first, else the type's.
  if (entry.minimum)
    control.SetMinValue(*entry.minimum);
  else if (type && type->minimum)
    control.SetMinValue(*type->minimum);
  if (entry.maximum)
    control.SetMaxValue(*entry.maximum);
  else if (type && type->maximum)
    control.SetMaxValue(*type->maximum);
}

void AddItems(UI_Popup& control, boost::shared_ptr<EntryDefinition> const& entry) {
  for (boost::shared_ptr<qelmetadata::Choice> const& choice : ChoicesOfEntry(entry)) {
    // Null choices are skipped, so item positions count only the non-null ones: with the second of
    // three null, the third becomes the second item.
    if (choice) control.AddItem(choice->label);
  }
}

}  // namespace

bool GetsEditingControl(qelmetadata::Path const& path, qelmetadata::PrimitiveType kind, bool forceReadOnly) {
  if (!forceReadOnly && !path.readOnly && IsEditableType(path)) return true;
  if (kind == qelmetadata::kPrimitiveType_Boolean) return true;
  // Reached only by non-Boolean values that failed the first test. Forced writability overrules
  // even forceReadOnly: a text value passed with forceReadOnly true still gets an editing control.
  return qelmetadata::IsAllMetadataForcedWritable();
}

Control::Control(boost::intrusive_ptr<qelui::ui::UI_SubView> const& v, boost::function<void()> const& d)
    : view(v), disconnect(d) {}

Control::~Control() {
  // Calling an empty boost::function throws, and an exception leaving a destructor ends the
  // program, hence the test. The call comes first, while view still holds the control, and clear
  // then drops whatever the function had captured before the view is released.
  if (!disconnect.empty()) disconnect();
  disconnect.clear();
  view.reset();
}

// Tries the registered creator first and falls back to the built-in choice by primitive kind. The
// result is null when the path has no entry or kind, or when the switch has no control for the
// kind, so callers must test it.
boost::shared_ptr<Control> ControlFactory(Value const& value, boost::intrusive_ptr<UI_Node> parent,
                                          bool forceReadOnly, MessageNotifier const& onChange) {
  boost::shared_ptr<EntryDefinition> const entry = qelmetadata::PathEntryDefinition(value.path);
  boost::optional<qelmetadata::PrimitiveType> const kind = qelmetadata::PrimitiveTypeOfPath(value.path);
  // This test precedes the creator, so a registered creator is never asked about a path without an
  // entry or kind. It also makes the later dereferences of entry and kind valid.
  if (!entry || !kind) return boost::shared_ptr<Control>();

  boost::shared_ptr<Control> result;
  ControlCreator const creator = RegisterdControlCreator();
  // The creator receives neither forceReadOnly nor onChange. A null result from it is not a
  // failure; it means the built-in controls are used for this value.
  if (!creator.empty()) result = creator(value, parent);

  if (!result) {
    boost::function<void()> disconnect;
    if (!GetsEditingControl(value.path, *kind, forceReadOnly)) {
      // A read-only text is never changed by the user: it takes no onChange.
      auto const text = MakeControl<UI_StaticText>(value, parent, disconnect, MessageNotifier());
      result = boost::make_shared<Control>(text, disconnect);
    } else {
      // The type serves only as the second source of number bounds. An entry without a type id
      // leaves it null, which ApplyRange allows.
      boost::shared_ptr<TypeDefinition> const type =
          entry->typeId ? qelmetadata::TypeIdDefinition(*entry->typeId) : boost::shared_ptr<TypeDefinition>();
      qelcore::utility::Flags<unsigned long> const editFlags(kEditTextFlags);
      switch (*kind) {
        case qelmetadata::kPrimitiveType_Integer: {
          auto const number = MakeControl<UI_HotTextNumber>(value, parent, disconnect, onChange);
          // Integers and reals share one control class and differ in these settings: integers edit
          // in place without decimals, while reals get an increment of 0.01 and two decimal
          // places.
          number->SetInPlaceEditDecimalPlaces(0);
          number->SetEditTextFlags(editFlags);
          ApplyRange(*number, *entry, type);
          result = boost::make_shared<Control>(number, disconnect);
          break;
        }
        case qelmetadata::kPrimitiveType_Real: {
          auto const number = MakeControl<UI_HotTextNumber>(value, parent, disconnect, onChange);
          number->SetIncrement(kRealIncrement);
          number->SetDecimalPlaces(kRealDecimalPlaces);
          number->SetEditTextFlags(editFlags);
          ApplyRange(*number, *entry, type);
          result = boost::make_shared<Control>(number, disconnect);
          break;
        }
        case qelmetadata::kPrimitiveType_Text:
        case qelmetadata::kPrimitiveType_LocalizedText:
        case qelmetadata::kPrimitiveType_Reference:
        case qelmetadata::kPrimitiveType_SimpleArray:
          // MakeControl fills disconnect inside this same argument list. That works because
          // make_shared takes disconnect by reference and Control's constructor copies it only
          // after both arguments have been evaluated. Passing a copy of disconnect here could
          // store the empty function, and the binding would then outlive the Control. The check
          // box case relies on the same order.
          result = boost::make_shared<Control>(MakeControl<UI_TextEdit>(value, parent, disconnect, onChange),
                                               disconnect);
          break;
        case qelmetadata::kPrimitiveType_Boolean:
          result = boost::make_shared<Control>(MakeControl<UI_Checkbox>(value, parent, disconnect, onChange),
                                               disconnect);
          break;
        case qelmetadata::kPrimitiveType_OpenChoice: {
          auto const popup = MakeControl<UI_Popup>(value, parent, disconnect, onChange);
          // Differs from the closed choice below by this type and the edit flags, which let the
          // user type a value that is not among the items.
          popup->SetPopupType(qelui::controls::kPopupType_Editable);
          popup->SetEditTextFlags(editFlags);
          AddItems(*popup, entry);
          result = boost::make_shared<Control>(popup, disconnect);
          break;
        }
        case qelmetadata::kPrimitiveType_ClosedChoice: {
          auto const popup = MakeControl<UI_Popup>(value, parent, disconnect, onChange);
          AddItems(*popup, entry);
          result = boost::make_shared<Control>(popup, disconnect);
          break;
        }
        default:
          break;  // an editable value of a kind above 8 gets no control
      }
    }
  }

  // Also applies to a control from the registered creator. The result is still null after the
  // default case, and a creator may return a Control without a view, so both are tested.
  if (result && result->view) result->view->UI_SetToolTip(EntryDescription(entry), kToolTipWidth);
  return result;
}

boost::shared_ptr<Control> InlineControlFactory(Value const& value, boost::intrusive_ptr<UI_Node> parent) {
  // With forceReadOnly false, the path's own flag and type decide whether the value is editable,
  // apart from the Boolean and forced-writable cases. The empty notifier means no caller is told
  // of changes.
  return ControlFactory(value, parent, false, MessageNotifier());
}

}  // namespace qelmetadataui
