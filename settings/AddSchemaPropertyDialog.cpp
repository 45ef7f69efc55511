/*
 * Asks for the name and value kind of a new schema property in a modal dialog and hands the
 * answers back. The free function at the end builds the dialog on the stack, runs it through
 * RunLayoutScriptDialog and copies the answers out when the run ended with OK. During the run
 * SetupView finds the widgets and attaches the handlers, and OnOK puts the name through two checks
 * before it stores anything and closes the view. The schema is just searched for a name in use;
 * creating the property is left to the caller.
 */
#include "settings/AddSchemaPropertyDialog.h"

#include <boost/bind/bind.hpp>
#include <qelmetadataui/AddSchemaPropertyDialog.h>
#include <qelmetadataui/XMLNames.h>
#include <qelui/controls/UI_Button.h>
#include <qelui/dialogs/MessageBoxes.h>

#include "binding/Casts.h"
#include "binding/CoreGlue.h"
#include "binding/MetadataPaths.h"
#include "settings/LayoutScriptDialog.h"

namespace qelmetadataui {

namespace {

using qelcore::U16String;
using qelui::ui::UI_ControlChangedMessage;

// One name in two encodings: UTF-16 for the UI_Vix constructor, narrow for the resource lookup in
// RunLayoutScriptDialog.
constexpr char16_t kLayoutName[] = u"AddSchemaPropertyDialog";
constexpr char kLayoutResource[] = "AddSchemaPropertyDialog";

// The part before the first "=" is the localisation key, the part after it the default text, here
// "NewProperty".
constexpr char kNewPropertyNameKey[] = "$$$/qelmetadataui/AddSchemaPropertyDlg/NewPropertyName=NewProperty";
// The type pop-up's items, in the order of the value kinds they stand for (0 to 3).
constexpr char const* kTypeItemKeys[] = {
    "$$$/qelmetadataui/AddSchemaPropertyDlg/PropertyTypeMenuItem/Integer=Integer",
    "$$$/qelmetadataui/AddSchemaPropertyDlg/PropertyTypeMenuItem/Real=Real",
    "$$$/qelmetadataui/AddSchemaPropertyDlg/PropertyTypeMenuItem/Text=Text",
    "$$$/qelmetadataui/AddSchemaPropertyDlg/PropertyTypeMenuItem/Boolean=Boolean",
};
constexpr char kEmptyNameTitleKey[] =
    "$$$/qelmetadataui/AddSchemaPropertyDlg/EmptyPropertyWindow=Missing Property Name";
constexpr char kEmptyNameMessageKey[] =
    "$$$/qelmetadataui/AddSchemaPropertyDlg/EmptyPropertyName=The property must have a name. Please "
    "enter a unique name";
constexpr char kDuplicateNameTitleKey[] =
    "$$$/qelmetadataui/AddSchemaPropertyDlg/DuplicatePropertyWindowTitle=Duplicate Property Name";
// CheckNameUnique puts the refused name in place of "@0".
constexpr char kDuplicateNameMessageKey[] =
    "$$$/qelmetadataui/AddSchemaPropertyDlg/DuplicatePropertyNameTemplate=The name @0 is already being "
    "used in the schema. Please re-enter a unique property name";

}  // namespace

AddSchemaPropertyDialog::AddSchemaPropertyDialog(boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema,
                                                 qelui::pictor::SupplierInterface const* supplier,
                                                 qelui::ui::UI_Node* parent)
    : UI_Vix(kLayoutName, supplier, parent), schema(schema) {}

AddSchemaPropertyDialog::~AddSchemaPropertyDialog() = default;

void AddSchemaPropertyDialog::SetupView() {
  using boost::placeholders::_1;
  view = GetView();
  if (auto* ok = NodeCast<qelui::controls::UI_Button>(GetUINodePtr("okButton", true))) {
    // The handlers hold this as a plain pointer, so the dialog object has to live as long as they
    // can be called; DoAddSchemaPropertyDialog keeps it on its stack for the whole modal run.
    ok->NotifyWhenChanged(MakeMessageFunction<UI_ControlChangedMessage>(
        boost::bind(&AddSchemaPropertyDialog::OnOK, this, _1)));
  }
  if (auto* cancel = NodeCast<qelui::controls::UI_Button>(GetUINodePtr("cancelButton", true))) {
    cancel->NotifyWhenChanged(MakeMessageFunction<UI_ControlChangedMessage>(
        boost::bind(&AddSchemaPropertyDialog::OnCancel, this, _1)));
  }
  nameEdit = NodeCast<qelui::controls::UI_TextEdit>(GetUINodePtr("nameTextEdit", true));
  if (nameEdit) {
    nameEdit->SetValue(LocalizeString(kNewPropertyNameKey));
    // With everything selected, the first key typed replaces the suggested name.
    nameEdit->SelectAll();
  }
  typePopup = NodeCast<qelui::controls::UI_Popup>(GetUINodePtr("columnTypePopup", true));
  if (typePopup) {
    // An item's position is its kind: OnOK stores the pop-up's value as typeIndex, so choosing the
    // third item, "Text", gives 2. Reordering the keys would change the kinds.
    for (char const* key : kTypeItemKeys) typePopup->AddItem(LocalizeString(key));
    typePopup->SetValue(0);
    typePopup->NotifyWhenChanged(MakeMessageFunction<UI_ControlChangedMessage>(
        boost::bind(&AddSchemaPropertyDialog::OnTypeChanged, this, _1)));
  }
}

void AddSchemaPropertyDialog::OnOK(UI_ControlChangedMessage*) {
  // Without a name field the name is empty, so the first check refuses it and OK never closes the
  // dialog.
  U16String const name = nameEdit ? nameEdit->GetValue() : U16String();
  if (!CheckNameNotEmpty(name)) return;
  // Uniqueness is tested on the XML name, not on the typed text, because the XML name is what the
  // property will be called in the schema.
  U16String const xml = GenerateXMLNameFromUnicodeString(name);
  if (!CheckNameUnique(xml)) return;
  typeIndex = typePopup ? static_cast<std::int32_t>(typePopup->GetValue()) : 0;
  // Results are stored after both checks have passed and before the view closes, since the caller
  // reads them once the modal run is over.
  xmlName = xml;
  enteredName = name;
  if (view) view->CloseWithOK();
}

void AddSchemaPropertyDialog::OnCancel(UI_ControlChangedMessage*) {
  if (view) view->CloseWithCancel();
}

// Nothing to keep up to date here: OnOK reads the pop-up itself.
void AddSchemaPropertyDialog::OnTypeChanged(UI_ControlChangedMessage*) {}

bool AddSchemaPropertyDialog::CheckNameNotEmpty(U16String const& name) {
  if (!name.empty()) return true;
  qelui::dialogs::ShowStop(GetDrawSupplier(), LocalizeString(kEmptyNameTitleKey),
                           LocalizeString(kEmptyNameMessageKey), view.get());
  RefocusName();
  return false;
}

// name is the XML name OnOK generated, so the alert shows that form, which can differ from what
// the user typed.
bool AddSchemaPropertyDialog::CheckNameUnique(U16String const& name) {
  if (!FindEntryByName(schema, qelcore::utility::UTF16to8(name))) return true;
  U16String const message = qelcore::utility::ReplaceInString(LocalizeString(kDuplicateNameMessageKey), name);
  qelui::dialogs::ShowStop(GetDrawSupplier(), LocalizeString(kDuplicateNameTitleKey), message, view.get());
  RefocusName();
  return false;
}

void AddSchemaPropertyDialog::RefocusName() {
  if (!nameEdit) return;
  nameEdit->SelectAll();
  nameEdit->UI_GainKeyboardFocus();
}

// The three outputs keep their old values when the user cancels.
bool DoAddSchemaPropertyDialog(boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema,
                               U16String& xmlName, U16String& enteredName, int& typeIndex,
                               qelui::pictor::SupplierInterface const* supplier, qelui::ui::UI_Node* parent) {
  AddSchemaPropertyDialog dialog(schema, supplier, parent);
  bool const accepted = RunLayoutScriptDialog(dialog, kLayoutResource);
  if (accepted) {
    xmlName = dialog.GetXMLName();
    enteredName = dialog.GetEnteredName();
    typeIndex = dialog.GetTypeIndex();
  }
  return accepted;
}

}  // namespace qelmetadataui
