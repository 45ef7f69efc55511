#pragma once
// The add-property dialog object: binds the widgets of the layout "AddSchemaPropertyDialog",
// checks the typed name on OK and keeps the results for DoAddSchemaPropertyDialog to read after
// the modal run.

#include <cstdint>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Strings.h>
#include <qelmetadata/Definitions.h>
#include <qelui/controls/UI_Popup.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/dialogs/UI_Dialog.h>
#include <qelui/ui/Messages.h>
#include <qelvix/UI_Vix.h>

namespace qelmetadataui {

class AddSchemaPropertyDialog : public qelvix::UI_Vix {
 public:
  /// schema: the schema that receives the property; the caller's pointer must outlive the dialog.
  AddSchemaPropertyDialog(boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema,
                          qelui::pictor::SupplierInterface const* supplier, qelui::ui::UI_Node* parent);
  ~AddSchemaPropertyDialog() override;

  /// Binds OK and Cancel, fills the name field with "NewProperty" (all of it selected) and the
  /// type pop-up with the four kinds, "Integer" chosen. A widget the layout lacks is skipped; one
  /// of another class raises the invalid-type-conversion error.
  void SetupView() override;

  /// Stores the results and closes with OK when the name passes both checks.
  void OnOK(qelui::ui::UI_ControlChangedMessage* message);
  void OnCancel(qelui::ui::UI_ControlChangedMessage* message);
  void OnTypeChanged(qelui::ui::UI_ControlChangedMessage* message);

  /// True for a name that is not empty (nothing is trimmed); otherwise shows the "Missing
  /// Property Name" alert, selects the name field's text and gives it the focus.
  bool CheckNameNotEmpty(qelcore::U16String const& name);
  /// True when the schema has no property of that name; otherwise shows the "Duplicate Property
  /// Name" alert naming it, selects the name field's text and gives it the focus.
  bool CheckNameUnique(qelcore::U16String const& name);

  qelcore::U16String GetXMLName() const { return xmlName; }
  qelcore::U16String GetEnteredName() const { return enteredName; }
  int GetTypeIndex() const { return typeIndex; }

 private:
  /// After an alert: the name field's text selected and focused, ready to be typed over.
  void RefocusName();

  boost::intrusive_ptr<qelui::dialogs::UI_Dialog> view;
  qelcore::U16String xmlName;
  qelcore::U16String enteredName;
  std::int32_t typeIndex = 0;
  boost::intrusive_ptr<qelui::controls::UI_TextEdit> nameEdit;
  boost::intrusive_ptr<qelui::controls::UI_Popup> typePopup;
  boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema;
};

}  // namespace qelmetadataui
