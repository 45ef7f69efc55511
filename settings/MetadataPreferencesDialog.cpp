// The settings dialog. Sections: construction and set-up; the tree (rows, lazy cells, check
// states, clicks, search); named settings; custom schemas and properties; the exported function.

#include <qelmetadataui/MetadataPreferencesDialog.h>

#include <qelmetadataui/AddSchemaPropertyDialog.h>

#include <map>
#include <vector>
#include <boost/weak_ptr.hpp>
#include <qelcore/Error.h>
#include <qelcore/FileSupport.h>
#include <qelmetadata/IncludedLeafPaths.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelui/controls/UI_ArrangementView.h>
#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/controls/UI_Popup.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/dialogs/MessageBoxes.h>
#include <qelvix/UI_Vix.h>

#include "binding/Casts.h"
#include "binding/CoreGlue.h"
#include "binding/MetadataPaths.h"
#include "panel/LeafPathSelection.h"
#include "panel/PathRules.h"
#include "settings/CustomSchemas.h"
#include "settings/LayoutScriptDialog.h"
#include "settings/NamedSettings.h"
#include "settings/SettingsDialogCells.h"

namespace qelmetadataui {

namespace {

using qelcore::U16String;
using qelcore::geom::PointT;
using qelcore::geom::RectT;
using qelmetadata::Path;
using qelui::controls::UI_Button;
using qelui::controls::UI_Checkbox;
using qelui::controls::UI_MultiColumnTree;
using qelui::controls::UI_MultiColumnTreeRow;
using qelui::controls::UI_Popup;
using qelui::controls::UI_SearchBox;
using qelui::ui::MessageT;
using qelui::ui::UI_ControlChangedMessage;
using qelui::ui::UI_Node;
using qelui::ui::UI_SubView;

using PropertyP = boost::shared_ptr<qelmetadata::PropertyDefinition>;
using SchemaSet = std::set<SchemaP>;
using RowP = boost::intrusive_ptr<UI_MultiColumnTreeRow>;
using CellP = boost::intrusive_ptr<UI_SubView>;
using AddPropertyFunction = boost::function<void(SchemaP, PropertyP)>;
using RemovePropertyFunction = boost::function<void(SchemaP, Path const&)>;

char const* const kLayoutName = "MetadataPreferencesDialog";

// Layout of the dialog and its tree.
constexpr float kMinimumHeight = 400.0f;
// Together with kMinimumHeight this bounds the window's height; the width is the same in both
// limits, so the user can resize the dialog only vertically.
constexpr float kMaximumHeight = 10000.0f;
constexpr float kTreeColumnWidth = 430.0f;
constexpr long kToolTipWidth = 400;

// As in the strings below, the part up to the first "=" is the lookup key and the rest is the
// default text. Changing the key part cuts the link to existing translations.
char const* const kCustomItemKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsDialog/MenuItem/Custom=(Custom)";
char const* const kSaveTitleKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsGetNameDialog/Title=Save Settings";
char const* const kSavePromptKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsGetNameDialog/InputLabel=Name:";
char const* const kDeleteMessageKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsDeleteConfirmationDialog/Message=Are you sure you "
    "want to delete the "
    "setting '@0'?";
char const* const kDeleteTitleKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsDeleteConfirmationDialog/Title=Delete Settings";
char const* const kDeleteConfirmKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsDeleteConfirmationDialog/confirmButtonText=Delete";
char const* const kSaveFailedTitleKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsSaveFailedDialog/Title=Save Settings";
// @0 is the setting's name and @1 a whole sentence, one of the reasons defined further down. A
// failed folder reads: The setting 'Web' could not be saved. The folder '...' could not be
// created.
char const* const kSaveFailedMessageKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsSaveFailedDialog/Message=The setting '@0' could not "
    "be saved. @1";
char const* const kDeleteFailedTitleKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsDeleteFailedDialog/Title=Delete Settings";
char const* const kDeleteFailedMessageKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsDeleteFailedDialog/Message=The setting '@0' could "
    "not be deleted. @1";
// Why a setting could not be saved or deleted.
char const* const kNameWithSeparatorKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsFailedDialog/NameWithSeparator=A setting's name "
    "cannot hold '/', '\\' or a zero character.";
char const* const kFolderFailedKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsFailedDialog/FolderFailed=The folder '@0' could not "
    "be created.";
// @0 is the full path and @1 the system's error message. The full stop belongs to this text, so
// the message is inserted before it.
char const* const kWriteFailedKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsFailedDialog/WriteFailed=The file '@0' could not be "
    "written: @1.";
char const* const kRemoveFailedKey =
    "$$$/qelmetadataui/dialogs/MetadataSettingsFailedDialog/RemoveFailed=The file '@0' could not be "
    "removed: @1.";
char const* const kNewSchemaFailedTitleKey =
    "$$$/qelmetadataui/dialogs/MetadataNewSchemaFailedDialog/Title=New Schema";
char const* const kNewSchemaFailedMessageKey =
    "$$$/qelmetadataui/dialogs/MetadataNewSchemaFailedDialog/Message=The schema '@0' could not be "
    "created. @1";

// Holds the dialog's state between user actions. The caller's selection decides what is checked:
// handlers change *selectedPaths first and then bring the boxes on screen into line with it.
// schemaRows and pathRows tell what a tree row stands for, so a row has to enter and leave its map
// together with the tree. Cells are filled when a row becomes visible, which is why code that
// changes the selection may pass over rows that have no check box yet.
class MetadataPreferencesDialog : public qelvix::UI_Vix {
 public:
  MetadataPreferencesDialog(PathSet& selectedPaths, qelui::pictor::SupplierInterface* supplier,
                            UI_Node* parent, SchemaSet& modifiedSchemas,
                            U16String const& settingsFolder,
                            qelmetadata::SchemaDefinitionRange const& schemas,
                            PathSet const& lockedPaths, AddPropertyFunction const& onAddProperty,
                            RemovePropertyFunction const& onRemoveProperty, bool includeArrays);
  ~MetadataPreferencesDialog() override;
  void SetupView() override;

 private:
  // The tree.
  void SetupTree();
  void RebuildTree();
  void UpdateVisibleRowCheckboxes();
  void AddSchemaRow(SchemaP const& schema);
  void AddSchemaChildPathRows(SchemaP const& schema, RowP const& parent);
  void AddChildPathRows(Path const& path, RowP const& parent);
  void AddPathRow(Path const& path, RowP parent);
  void OnRowVisibilityChanged(RowP row);
  void PopulateRowCell(CellP const& cell, RowP const& row);
  void CreateRowCheckbox(CellP const& cell, RowP const& row);
  void UpdateCheckboxInRow(RowP const& row);
  void UpdateAncestorCheckboxes(RowP const& row);
  bool FindPathForRow(RowP const& row, Path& path) const;
  void ApplyRowState(RowP const& row, bool checked);
  void ToggleSchemaRow(SchemaP const& schema, RowP const& row);
  void TogglePathRow(Path const& path, RowP const& row);
  void OnSchemaCheckbox(UI_MultiColumnTreeRow* row, SchemaP const& schema);
  void OnPathCheckbox(UI_MultiColumnTreeRow* row, Path const& path);
  void OnSearchChanged(MessageT<UI_Node> const* message);

  // Named settings.
  void RebuildSettingsPopup();
  bool FindMatchingSettings(U16String& name) const;
  void SyncSettingsPopup();
  void OnSettingsPopupChanged(UI_ControlChangedMessage* message);
  void OnSaveSettings(UI_ControlChangedMessage* message);
  void OnDeleteSettings(UI_ControlChangedMessage* message);
  bool EnsureSettingsFolder();
  /// Writes the selection as the setting name: empty text, or why it could not.
  U16String WriteSettings(U16String const& name);
  /// The settings file of a setting name.
  U16String SettingsFilePath(U16String const& name) const;

  // Custom schemas and properties.
  void OnNewSchema(UI_ControlChangedMessage* message);
  void CreateAddPropertyButton(CellP const& cell, RowP const& row);
  void CreateDeletePropertyButton(CellP const& cell, RowP const& row);
  void OnAddProperty(SchemaP schema);
  void OnRemoveProperty(Path path);
  bool ConfirmDeleteProperty(Path const& path);
  void NotifyPropertyRemoved(Path const& path);

  /// A stop alert over the dialog: the message of messageKey naming what (@0) and why (@1).
  void ShowFailure(char const* titleKey, char const* messageKey, U16String const& what,
                   U16String const& reason) const;

  /// A function that calls handler while this dialog exists: the controls and the tree that hold
  /// it may outlive the dialog object (the host can keep the view), and then it does nothing.
  template <class Handler>
  boost::function<void(MessageT<UI_Node>*)> Guarded(Handler handler) const;
  // Like Guarded, for controls that take a MessageNotifier: Message names the message class the
  // handler expects, and it has to be given explicitly because it cannot be deduced from the
  // handler.
  template <class Message, class Handler>
  qelui::ui::MessageNotifier Bound(Handler handler) const;

  // Keyed by file name with the suffix still on it, while the pop-up shows the bare name. A lookup
  // from the pop-up therefore adds kSettingsFileSuffix, and SyncSettingsPopup takes it off again.
  std::map<U16String, PathSet> namedSettings;
  // The dialog's own list, copied from the caller's range so that CreateCustomSchema can append to
  // it. RebuildTree makes the schema rows from this list.
  std::vector<SchemaP> schemas;
  // This and the other plain pointers below refer to the caller's objects, which must outlive the
  // dialog. Changes made through them are seen by the caller at once.
  SchemaSet* modifiedSchemas;
  PathSet* selectedPaths;
  // Paths whose check box the user may not change. ApplyRowState passes over their rows, and
  // OnSchemaCheckbox puts them back into the selection.
  PathSet const* lockedPaths;
  U16String settingsFolder;
  // The function behind this pointer may be empty; CreateCustomProperty and NotifyPropertyRemoved
  // test for that and then change the schema themselves.
  AddPropertyFunction const* onAddProperty;
  RemovePropertyFunction const* onRemoveProperty;
  bool includeArrays;
  // A row is in this map or in pathRows, not in both. The keys are owning pointers, so an entry
  // left behind would keep a removed row alive and let lookups find it.
  std::map<RowP, SchemaP> schemaRows;
  std::map<RowP, Path> pathRows;
  // Already case-folded, as AddPathRow compares it with folded labels. Empty means that no search
  // is active.
  U16String searchText;
  // Null until SetupView has found the widget, like the controls below, so methods that can run
  // without one test it first.
  boost::intrusive_ptr<UI_MultiColumnTree> tree;
  boost::intrusive_ptr<UI_Button> saveButton;
  boost::intrusive_ptr<UI_Button> deleteButton;
  boost::intrusive_ptr<UI_Button> newSchemaButton;
  boost::intrusive_ptr<UI_Popup> settingsPopup;
  boost::intrusive_ptr<UI_SearchBox> searchBox;

  // The token behind Guarded and Bound. This is its only owning pointer; handlers hold weak ones,
  // so resetting it switches them all off together. Its value is never read.
  boost::shared_ptr<int> alive_ = boost::shared_ptr<int>(new int(0));
};

// Construction and set-up ---------------------------------------------------------------------

MetadataPreferencesDialog::MetadataPreferencesDialog(
    PathSet& selected, qelui::pictor::SupplierInterface* supplier, UI_Node* parent,
    SchemaSet& modified, U16String const& folder, qelmetadata::SchemaDefinitionRange const& range,
    PathSet const& locked, AddPropertyFunction const& addProperty,
    RemovePropertyFunction const& removeProperty, bool arrays)
    : UI_Vix(qelcore::utility::ASCIIto16(kLayoutName), supplier, parent),
      modifiedSchemas(&modified),
      selectedPaths(&selected),
      lockedPaths(&locked),
      settingsFolder(folder),
      onAddProperty(&addProperty),
      onRemoveProperty(&removeProperty),
      includeArrays(arrays) {
  ForEachInRange(range, [this](SchemaP const& schema) { schemas.push_back(schema); });
  // A path without a row could never be unchecked here, and it would also keep the selection from
  // matching a stored setting. The caller's set is changed already at this point, before the
  // dialog is shown.
  RemoveUndisplayablePaths(*selectedPaths);
  // An empty text means that there are no named settings and must stay empty. Any other is split
  // into parent and last name and joined again by the library, so later paths build on one uniform
  // spelling.
  if (!settingsFolder.empty()) {
    qelcore::filesupport::Dir const d(settingsFolder);
    qelcore::utility::FileUtils::BuildPathSpec(d.Parent().FullPath(), d.GetName(), settingsFolder);
  }
}

// Members are destroyed after this body, so the token goes first: a control that sends a message
// while the tree or the buttons are being released finds it expired and its handler is not called.
MetadataPreferencesDialog::~MetadataPreferencesDialog() { alive_.reset(); }

template <class Handler>
boost::function<void(MessageT<UI_Node>*)> MetadataPreferencesDialog::Guarded(
    Handler handler) const {
  // The handler must capture a weak pointer. A copy of alive_ itself would keep the token alive
  // for as long as the control, and the test would always succeed.
  boost::weak_ptr<int> const alive = alive_;
  return [alive, handler](MessageT<UI_Node>* message) {
    if (alive.lock()) handler(message);
  };
}

template <class Message, class Handler>
qelui::ui::MessageNotifier MetadataPreferencesDialog::Bound(Handler handler) const {
  boost::weak_ptr<int> const alive = alive_;
  return MakeMessageFunction<Message>([alive, handler](Message* message) {
    if (alive.lock()) handler(message);
  });
}

// Looks up the layout's widgets by name and connects them. The order counts: Save and Delete are
// fetched before the settings pop-up, because RebuildSettingsPopup switches them off when there is
// no settings folder. The tree and the pop-up are filled from the selection that the constructor
// has already reduced to displayable paths.
void MetadataPreferencesDialog::SetupView() {
  UI_Button* const cancel = NodeCast<UI_Button>(GetUINodePtr("cancelButton", true));
  UI_Button* const ok = NodeCast<UI_Button>(GetUINodePtr("okButton", true));
  GetView()->SetButtons(ok, cancel);

  if (auto* root =
          NodeCast<qelui::controls::UI_ArrangementView>(GetUINodePtr("rootArrangement", true))) {
    root->InvalidateAll();
  }
  tree = NodeCast<UI_MultiColumnTree>(GetUINodePtr("properties", true));
  if (tree) SetupTree();

  saveButton = NodeCast<UI_Button>(GetUINodePtr("save_settings_button", true));
  if (saveButton) {
    saveButton->NotifyWhenChanged(Bound<UI_ControlChangedMessage>(
        [this](UI_ControlChangedMessage* m) { OnSaveSettings(m); }));
  }
  deleteButton = NodeCast<UI_Button>(GetUINodePtr("delete_settings_button", true));
  if (deleteButton) {
    deleteButton->NotifyWhenChanged(Bound<UI_ControlChangedMessage>(
        [this](UI_ControlChangedMessage* m) { OnDeleteSettings(m); }));
  }
  newSchemaButton = NodeCast<UI_Button>(GetUINodePtr("new_schema_button", true));
  if (newSchemaButton) {
    newSchemaButton->NotifyWhenChanged(
        Bound<UI_ControlChangedMessage>([this](UI_ControlChangedMessage* m) { OnNewSchema(m); }));
  }
  settingsPopup = NodeCast<UI_Popup>(GetUINodePtr("previous_settings_popup", true));
  if (settingsPopup) {
    RebuildSettingsPopup();
    // Connected after the first fill, so that choosing the initial item does not arrive as a
    // user's choice and overwrite the selection.
    settingsPopup->NotifyWhenChanged(Bound<UI_ControlChangedMessage>(
        [this](UI_ControlChangedMessage* m) { OnSettingsPopupChanged(m); }));
  }
  searchBox = NodeCast<UI_SearchBox>(GetUINodePtr("search_box", true));
  if (searchBox) {
    // Both notifications lead to the same handler, which ignores a text it has already searched
    // for, so receiving both for one change rebuilds the tree once.
    searchBox->NotifyWhenChanged(
        Bound<MessageT<UI_Node>>([this](MessageT<UI_Node>* m) { OnSearchChanged(m); }));
    searchBox->NotifyWhenChangedInteractively(
        Bound<MessageT<UI_Node>>([this](MessageT<UI_Node>* m) { OnSearchChanged(m); }));
  }

  // The dialog keeps its laid-out width; its height runs from 400 up.
  float const width = GetView()->UI_GetLocalRectF(false).width;
  qelui::dialogs::OS_Dialog* window = GetView()->GetWindow();
  window->SetMinimumSize(PointT<float>(width, kMinimumHeight));
  window->SetMaximumSize(PointT<float>(width, kMaximumHeight));
  window->SetContentSize(PointT<float>(width, kMinimumHeight));
}

// The tree -----------------------------------------------------------------------------------

void MetadataPreferencesDialog::SetupTree() {
  tree->SetSupportUserSelectableRows(false);
  tree->Init(qelcore::utility::Flags<unsigned long>());
  tree->SetColumnWidth(0, kTreeColumnWidth);
  boost::weak_ptr<int> const alive = alive_;
  // Set before RebuildTree, because this callback is what fills the cells: rows reported visible
  // without it would stay blank.
  tree->SetRowVisibilityChangedCallback(UI_MultiColumnTree::VisibilityCallback(
      new boost::function<void(RowP)>([this, alive](RowP row) {
        if (alive.lock()) OnRowVisibilityChanged(row);
      })));
  RebuildTree();
}

// Makes all rows anew from schemas and the current searchText. The maps are emptied first so that
// no entry refers to a row of the old tree. Which rows the user had opened is not remembered. The
// deferral ends on return, after SortTree, so cells are filled for rows in their final order.
void MetadataPreferencesDialog::RebuildTree() {
  schemaRows.clear();
  pathRows.clear();
  // Rows are reported visible once the rebuild is complete, so that each is in its map by then.
  UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow const defer(tree);
  tree->RemoveAllRows();
  for (SchemaP const& schema : schemas) AddSchemaRow(schema);
  tree->SortTree();
}

void MetadataPreferencesDialog::UpdateVisibleRowCheckboxes() {
  if (!tree) return;
  for (RowP const& row : tree->GetOpenedRows()) {
    // Hidden rows can be skipped, since PopulateRowCell makes their check box from the selection
    // when they come into view.
    if (tree->IsRowVisible(row)) UpdateCheckboxInRow(row);
  }
}

void MetadataPreferencesDialog::AddSchemaRow(SchemaP const& schema) {
  std::int64_t const leaves = RangeSize(qelmetadata::DescendantLeafPaths(schema));
  // A schema with 5 leaves of which none is displayable gets no row. One with 0 leaves goes on,
  // because an empty custom schema may still need a row for its button.
  if (leaves > 0 && CountDisplayableSchemaLeaves(schema) == 0) return;
  RowP const row = tree->CreateAndAppendRow(RowP(), true);
  // Rows start closed only while nothing is searched. In a search they are not closed, so that the
  // matches below them can be seen.
  if (searchText.empty()) tree->CloseRow(row);
  schemaRows[row] = schema;
  AddSchemaChildPathRows(schema, row);
  // An empty custom schema keeps its row (with its Add Property button) while nothing is searched.
  if ((!searchText.empty() || !schema->custom) && row->CountChildRows() == 0) {
    tree->RemoveRow(row, false, false);
    // The map entry has to go with the row, or FindRowForSchema could return a row that is no
    // longer in the tree.
    schemaRows.erase(row);
  }
}

void MetadataPreferencesDialog::AddSchemaChildPathRows(SchemaP const& schema, RowP const& parent) {
  ForEachInRange(qelmetadata::ChildPaths(schema),
                 [&](Path const& child) { AddPathRow(child, parent); });
}

// The recursive half of AddPathRow: the two call each other until a path has no children left.
void MetadataPreferencesDialog::AddChildPathRows(Path const& path, RowP const& parent) {
  ForEachInRange(qelmetadata::ChildPaths(path),
                 [&](Path const& child) { AddPathRow(child, parent); });
}

// Adds a row for path and for everything below it. Children need their parent's row to exist, so a
// branch is created before it is known whether anything below it qualifies, and is taken out again
// if nothing does. A path without a definition, or without a parent row, adds nothing.
void MetadataPreferencesDialog::AddPathRow(Path const& path, RowP parent) {
  boost::shared_ptr<qelmetadata::EntryDefinition> const entry =
      qelmetadata::PathEntryDefinition(path);
  if (!entry || !parent) return;
  bool const leaf = IsLeafPath(path);
  // Only leaves are searched: a structure shows through the leaves below it that match.
  if (leaf && !searchText.empty() &&
      qelcore::utility::FoldCase(entry->label).find(searchText) == U16String::npos) {
    return;
  }
  if (!IsDisplayablePath(path)) return;
  // Returning here leaves out the array together with all that lies below it, since the children
  // are added further down.
  if (!includeArrays && qelmetadata::IsPathAnArray(path, false)) return;
  RowP const row = tree->CreateAndAppendRow(parent, true);
  if (searchText.empty()) tree->CloseRow(row);
  pathRows[row] = path;
  AddChildPathRows(path, row);
  // With "dat" searched, a structure holding "Start Date" and "City" keeps its row through the
  // first leaf, while one holding only "City" ends without child rows and is removed. The test
  // also applies without a search, to a structure whose children are all undisplayable.
  if (!leaf && row->CountChildRows() == 0) {
    tree->RemoveRow(row, false, false);
    pathRows.erase(row);
  }
}

// Fills cells lazily, so a large tree costs check boxes and buttons only for rows that are
// actually shown. A report that the row has become hidden changes nothing.
void MetadataPreferencesDialog::OnRowVisibilityChanged(RowP row) {
  if (!row) return;
  CellP const cell = row->GetCellView(0);
  if (cell && tree && tree->IsRowVisible(row)) PopulateRowCell(cell, row);
}

void MetadataPreferencesDialog::PopulateRowCell(CellP const& cell, RowP const& row) {
  // A row can be reported visible many times; without emptying the cell, each report would add
  // another check box and more buttons.
  cell->DeleteChildren();
  CreateRowCheckbox(cell, row);
  CreateAddPropertyButton(cell, row);
  CreateDeletePropertyButton(cell, row);
}

// Makes the row's check box, showing the state that the selection gives it. A row in neither map,
// a cell without a draw supplier, or a path whose definition is gone gets no box.
void MetadataPreferencesDialog::CreateRowCheckbox(CellP const& cell, RowP const& row) {
  auto const schemaEntry = schemaRows.find(row);
  // The path map is searched only when the row is no schema row. For a schema row pathEntry stays
  // at the end, so entry remains null and is not used below.
  auto const pathEntry = schemaEntry == schemaRows.end() ? pathRows.find(row) : pathRows.end();
  if (schemaEntry == schemaRows.end() && pathEntry == pathRows.end()) return;
  qelui::pictor::SupplierInterface const* const supplier = cell->UI_GetDrawSupplier();
  if (supplier == nullptr) return;
  boost::shared_ptr<qelmetadata::EntryDefinition> entry;
  if (pathEntry != pathRows.end()) {
    entry = qelmetadata::PathEntryDefinition(pathEntry->second);
    if (!entry) return;
  }

  boost::intrusive_ptr<UI_Checkbox> const box(new UI_Checkbox());
  // The handlers hold the row by plain pointer: the row holds the cell that holds the box.
  UI_MultiColumnTreeRow* const rawRow = row.get();
  U16String label, description;
  qelui::ui::MessageNotifier handler;
  if (schemaEntry != schemaRows.end()) {
    SchemaP const schema = schemaEntry->second;
    UpdateSchemaCheckbox(schema, box, *selectedPaths);
    handler = Bound<MessageT<UI_Node>>(
        [this, rawRow, schema](MessageT<UI_Node>*) { OnSchemaCheckbox(rawRow, schema); });
    label = schema->label;
    description = EntryDescription(schema);
  } else {
    Path const path = pathEntry->second;
    UpdatePathCheckbox(path, box, *lockedPaths, *selectedPaths);
    handler = Bound<MessageT<UI_Node>>(
        [this, rawRow, path](MessageT<UI_Node>*) { OnPathCheckbox(rawRow, path); });
    label = entry->label;
    description = EntryDescription(entry);
  }
  // Connected after the initial state has been set, so that setting it cannot reach the handler
  // and toggle the selection.
  box->NotifyWhenChanged(handler);
  box->SetLabelText(label);
  box->UI_SetToolTip(description, kToolTipWidth);
  box->UI_SetLocalRectF(
      RowCheckboxFrame(cell->UI_GetLocalRectF(false), UI_Checkbox::GetDefaultCheckSize()));
  box->UI_Show(true);
  cell->ChildPushBack(box);
}

void MetadataPreferencesDialog::UpdateCheckboxInRow(RowP const& row) {
  boost::intrusive_ptr<UI_Checkbox> const box = GetRowCheckbox(row);
  // A row that has not been shown yet has no box. Nothing is lost, because the box will be made
  // from the selection.
  if (!box) return;
  auto const schemaEntry = schemaRows.find(row);
  if (schemaEntry != schemaRows.end()) {
    UpdateSchemaCheckbox(schemaEntry->second, box, *selectedPaths);
    return;
  }
  Path path;
  if (FindPathForRow(row, path)) UpdatePathCheckbox(path, box, *lockedPaths, *selectedPaths);
}

void MetadataPreferencesDialog::UpdateAncestorCheckboxes(RowP const& row) {
  // Starts at the parent, so the row itself is not touched, and climbs until a row has no parent.
  // Each ancestor's box is worked out from the selection, which must be up to date before the
  // call.
  for (RowP r = row ? row->GetParentRow() : RowP(); r; r = r->GetParentRow())
    UpdateCheckboxInRow(r);
}

bool MetadataPreferencesDialog::FindPathForRow(RowP const& row, Path& path) const {
  auto const found = pathRows.find(row);
  if (found == pathRows.end()) return false;
  path = found->second;
  return true;
}

// Puts one state on the boxes of row and of everything below it, without touching the selection. A
// locked path ends the descent at its row, so that row and its children keep the state they show.
// The row must not be null, as its children are counted.
void MetadataPreferencesDialog::ApplyRowState(RowP const& row, bool checked) {
  Path path;
  if (FindPathForRow(row, path) && lockedPaths->count(path) != 0) return;
  SetCheckboxValue(GetRowCheckbox(row), checked);
  for (std::size_t i = 0; i < row->CountChildRows(); ++i)
    ApplyRowState(row->GetChildRow(i), checked);
}

void MetadataPreferencesDialog::ToggleSchemaRow(SchemaP const& schema, RowP const& row) {
  // The toggle changes the selection and returns the new state, which is then shown on the rows.
  // The choice between checking and clearing is thus made from the selection and not from what the
  // box displays.
  ApplyRowState(row, ToggleSchemaSelection(*selectedPaths, schema));
}

void MetadataPreferencesDialog::TogglePathRow(Path const& path, RowP const& row) {
  ApplyRowState(row, TogglePathSelection(*selectedPaths, path));
}

void MetadataPreferencesDialog::OnSchemaCheckbox(UI_MultiColumnTreeRow* row,
                                                 SchemaP const& schema) {
  RowP const r(row);
  ToggleSchemaRow(schema, r);
  // Toggling works on the whole schema and knows nothing of locks. If leaves A and B are both
  // cleared and A is locked, A is put back here; the next line then works out the schema's box
  // again from a selection that holds A but not B.
  selectedPaths->insert(lockedPaths->begin(), lockedPaths->end());
  UpdateCheckboxInRow(r);
  SyncSettingsPopup();
}

// Clicking a leaf flips that single path, while clicking a structure toggles everything below it
// and updates the rows there. Either way the ancestors' boxes depend on the result, so they are
// refreshed after the selection has changed, and the pop-up is matched last.
void MetadataPreferencesDialog::OnPathCheckbox(UI_MultiColumnTreeRow* row, Path const& path) {
  RowP const r(row);
  if (IsLeafPath(path)) {
    if (selectedPaths->count(path) != 0)
      DeselectLeafPath(*selectedPaths, path);
    else
      SelectLeafPath(*selectedPaths, path);
  } else {
    TogglePathRow(path, r);
  }
  UpdateAncestorCheckboxes(r);
  SyncSettingsPopup();
}

// The text is folded before it is compared, so typing "date" over "Date" changes nothing and the
// tree, with the rows the user has opened, is left alone.
void MetadataPreferencesDialog::OnSearchChanged(MessageT<UI_Node> const*) {
  if (!searchBox) return;
  U16String const folded = qelcore::utility::FoldCase(searchBox->GetValue());
  if (folded == searchText) return;
  searchText = folded;
  if (tree) RebuildTree();
}

// Named settings -----------------------------------------------------------------------------

void MetadataPreferencesDialog::RebuildSettingsPopup() {
  // Reads the settings folder again on each call, so the pop-up and namedSettings follow what is
  // on disk after a save or a delete. Two fixed items come first, and SyncSettingsPopup relies on
  // "(Custom)" being item 0.
  if (!settingsPopup) return;
  settingsPopup->DeleteAllItems();
  // Without a folder there is nowhere to load from or save to, so the pop-up and both buttons are
  // switched off and the pop-up stays without items.
  if (settingsFolder.empty()) {
    settingsPopup->SetDisabled(true);
    if (saveButton) saveButton->SetDisabled(true);
    if (deleteButton) deleteButton->SetDisabled(true);
    return;
  }
  std::vector<U16String> files;
  qelcore::utility::FileUtils::ContainedFiles(settingsFolder, files);
  settingsPopup->AddItem(LocalizeString(kCustomItemKey));
  settingsPopup->DisableItem(0, true);
  // The item of empty text names no setting: it cannot be chosen.
  settingsPopup->AddItem(U16String());
  settingsPopup->DisableItem(1, true);
  namedSettings.clear();
  for (U16String const& entry : files) {
    qelcore::filesupport::File const file(entry);
    U16String const name = file.GetName();
    if (!IsSettingsFileName(name)) continue;
    PathSet paths;
    // A file that cannot be read as a list of paths is left out of both the map and the pop-up, so
    // a listed setting has paths to load.
    if (!qelmetadata::ReadIncludedLeafPathsAsXMLFile(paths, file.FullPath())) continue;
    namedSettings[name] = paths;
    settingsPopup->AddItem(SettingsNameFromFileName(name));
  }
  settingsPopup->SetDisabled(files.empty());
  SyncSettingsPopup();
}

// Gives the key, a file name with suffix, of the first setting in name order whose paths equal the
// selection.
bool MetadataPreferencesDialog::FindMatchingSettings(U16String& name) const {
  for (auto const& entry : namedSettings) {
    // The sizes are compared first because std::equal takes its length from the first range alone:
    // a setting of 3 paths against a selection of 2 would read past the end. Both sets are
    // ordered, so equal ones match pair by pair.
    if (entry.second.size() == selectedPaths->size() &&
        std::equal(entry.second.begin(), entry.second.end(), selectedPaths->begin(), PathsEqual)) {
      name = entry.first;
      return true;
    }
  }
  return false;
}

// Makes the pop-up name the setting that equals the current selection. When a click on a check box
// ends the match, it goes back to "(Custom)", which the user cannot choose but code can set, and
// Delete is switched off because no setting is shown.
void MetadataPreferencesDialog::SyncSettingsPopup() {
  U16String key;
  if (FindMatchingSettings(key)) {
    if (settingsPopup) settingsPopup->SetValueString(SettingsNameFromFileName(key), true);
    return;
  }
  if (settingsPopup) settingsPopup->SetValue(0);
  if (deleteButton) deleteButton->SetDisabled(true);
}

void MetadataPreferencesDialog::OnSettingsPopupChanged(UI_ControlChangedMessage*) {
  // The pop-up shows "Web", the map knows "Web" followed by the suffix. For an item without a
  // stored setting the lookup fails and the selection stays as it is.
  auto const found = namedSettings.find(settingsPopup->GetValueString() + kSettingsFileSuffix);
  if (found != namedSettings.end()) *selectedPaths = found->second;
  UpdateVisibleRowCheckboxes();
  // Delete removes the shown setting: only an item that names one enables it.
  if (deleteButton) deleteButton->SetDisabled(found == namedSettings.end());
}

// Asks for a name and writes the selection under it. WriteSettings reports success with an empty
// text. The pop-up is rebuilt in both cases, and it must be rebuilt before the new name can be
// shown in it.
void MetadataPreferencesDialog::OnSaveSettings(UI_ControlChangedMessage*) {
  U16String name;
  if (!qelui::dialogs::SimpleInputBox(saveButton->UI_GetDrawSupplier(),
                                      LocalizeString(kSaveTitleKey), LocalizeString(kSavePromptKey),
                                      name, true, GetView().get(), true, 0, 0)) {
    return;
  }
  U16String const reason = WriteSettings(name);
  RebuildSettingsPopup();
  if (!reason.empty()) {
    // The pop-up and Delete show what the folder holds; the alert tells why the name is not there.
    ShowFailure(kSaveFailedTitleKey, kSaveFailedMessageKey, name, reason);
    return;
  }
  // The rebuild shows the first setting that matches. If "A" already holds the same paths and the
  // user has just saved "B", it would show "A"; this line moves the pop-up to the name that was
  // saved.
  if (settingsPopup) settingsPopup->SetValueString(name, true);
  if (deleteButton) deleteButton->SetDisabled(false);
}

// The name is checked before the folder is made, so a refused name leaves nothing behind on disk.
// Each failure returns its own sentence for ShowFailure to insert as the reason.
U16String MetadataPreferencesDialog::WriteSettings(U16String const& name) {
  // The name becomes a file name in the settings folder: one that would reach outside it is not
  // taken.
  if (!IsSettingsNameInsideFolder(name)) return LocalizeString(kNameWithSeparatorKey);
  if (!EnsureSettingsFolder()) {
    return qelcore::utility::ReplaceInString(LocalizeString(kFolderFailedKey), settingsFolder);
  }
  U16String const path = SettingsFilePath(name);
  qelcore::U8String text;
  qelmetadata::IncludedLeafPathsAsXMLString(*selectedPaths, text);
  std::error_code error;
  if (qelcore::utility::FileUtils::SimpleWriteStringToFile(path, text, error)) return U16String();
  return qelcore::utility::ReplaceInString(LocalizeString(kWriteFailedKey), path,
                                           qelcore::utility::UTF8to16(error.message()));
}

U16String MetadataPreferencesDialog::SettingsFilePath(U16String const& name) const {
  U16String path;
  qelcore::utility::FileUtils::BuildPathSpec(settingsFolder, name + kSettingsFileSuffix, path);
  return path;
}

bool MetadataPreferencesDialog::EnsureSettingsFolder() {
  try {
    qelcore::filesupport::Dir d(settingsFolder);
    std::vector<qelcore::filesupport::Dir> missing;
    // Climbs from the wanted folder to the nearest one that exists. For a/b/c with only a present,
    // missing holds c, then b.
    while (!d.Exists() && !d.IsTopLevelDir()) {
      missing.push_back(d);
      d = d.Parent();
    }
    // Walks the list backwards, since a folder can be created only once its parent exists: b
    // first, then c. An empty list means that the folder is there already.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) it->Create();
    return true;
  } catch (qelcore::filesupport::dir_exception const&) {
    return false;
  }
}

// Deletes the file of the setting the pop-up shows. The name is checked before it is turned into a
// path and before the user is asked, so that a name reaching outside the settings folder ends in
// the alert and no file is touched.
void MetadataPreferencesDialog::OnDeleteSettings(UI_ControlChangedMessage*) {
  U16String const name = settingsPopup ? settingsPopup->GetValueString() : U16String();
  if (!IsSettingsNameInsideFolder(name)) {
    ShowFailure(kDeleteFailedTitleKey, kDeleteFailedMessageKey, name,
                LocalizeString(kNameWithSeparatorKey));
    return;
  }
  U16String const message =
      qelcore::utility::ReplaceInString(LocalizeString(kDeleteMessageKey), name);
  U16String const confirm = LocalizeString(kDeleteConfirmKey);
  if (!qelui::dialogs::SimpleConfirmationBox(deleteButton->UI_GetDrawSupplier(),
                                             LocalizeString(kDeleteTitleKey), message,
                                             GetView().get(), confirm.c_str(), nullptr)) {
    return;
  }
  U16String const path = SettingsFilePath(name);
  std::error_code error;
  // A file that is gone already is no failure: the rebuilt pop-up no longer lists it.
  bool const failed = !qelcore::utility::FileUtils::RemoveFile(path, error) && error;
  // Drops the deleted name. The selection is not changed by a delete, so the pop-up falls back to
  // "(Custom)" unless another setting holds the same paths.
  RebuildSettingsPopup();
  if (failed) {
    ShowFailure(kDeleteFailedTitleKey, kDeleteFailedMessageKey, name,
                qelcore::utility::ReplaceInString(LocalizeString(kRemoveFailedKey), path,
                                                  qelcore::utility::UTF8to16(error.message())));
  }
}

// Custom schemas and properties ----------------------------------------------------------------

void MetadataPreferencesDialog::OnNewSchema(UI_ControlChangedMessage*) {
  U16String name;
  qelui::pictor::SupplierInterface const* const supplier =
      saveButton ? saveButton->UI_GetDrawSupplier() : GetDrawSupplier();
  // A name the framework refuses to write is told, and asked for again as it was typed.
  while (AskNewSchemaName(supplier, GetView().get(), name)) {
    try {
      CreateCustomSchema(name, *modifiedSchemas, schemas);
    } catch (qelcore::Exception const& error) {
      ShowFailure(kNewSchemaFailedTitleKey, kNewSchemaFailedMessageKey, name, error.GetMessage());
      continue;
    }
    // CreateCustomSchema has appended to schemas, from which the rows are made again and sorted.
    // During a search the new schema gets no row, as it has no properties that could match; it
    // appears when the search is cleared.
    if (tree) RebuildTree();
    return;
  }
}

void MetadataPreferencesDialog::CreateAddPropertyButton(CellP const& cell, RowP const& row) {
  SchemaP const schema = CustomSchemaOfRow(schemaRows, row);
  if (!schema) return;
  // The handler captures the schema and not the row, so it does not depend on a row object that a
  // rebuild replaces.
  AddHotTextButtonToCell(cell, AddPropertyButtonTitle(),
                         Guarded([this, schema](MessageT<UI_Node>*) { OnAddProperty(schema); }));
}

void MetadataPreferencesDialog::CreateDeletePropertyButton(CellP const& cell, RowP const& row) {
  Path path;
  // Path is a local that the handler copies, so the button does not depend on the entry in
  // pathRows.
  if (!RemovablePropertyOfRow(pathRows, row, path)) return;
  AddHotTextButtonToCell(cell, DeletePropertyButtonTitle(),
                         Guarded([this, path](MessageT<UI_Node>*) { OnRemoveProperty(path); }));
}

// Creates the property first and updates the view afterwards: cancelling the dialog changes
// nothing, while a confirmed property is kept even when there is no tree to show it in.
void MetadataPreferencesDialog::OnAddProperty(SchemaP schema) {
  U16String xmlName, enteredName;
  int kind = 0;
  qelui::pictor::SupplierInterface const* const supplier =
      deleteButton ? deleteButton->UI_GetDrawSupplier() : GetDrawSupplier();
  if (!DoAddSchemaPropertyDialog(schema, xmlName, enteredName, kind, supplier, GetView().get()))
    return;
  Path const path =
      CreateCustomProperty(schema, xmlName, enteredName, kind, *onAddProperty, *modifiedSchemas);
  RowP const row = FindRowForSchema(schemaRows, schema);
  if (!tree) return;
  // The new row is reported visible once it is in its map and its path in the selection, so that
  // its check box starts checked.
  UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow const defer(tree);
  // During a search this adds no row if the new label does not match. The path is still selected
  // below, and the schema's own box is refreshed to count it.
  AddPathRow(path, row);
  SelectNewPropertyPath(path, *selectedPaths);
  UpdateCheckboxInRow(row);
}

// The path is taken by value on purpose: removing the row can destroy the button whose handler
// holds the original, and the path is still needed after that.
void MetadataPreferencesDialog::OnRemoveProperty(Path path) {
  if (!ConfirmDeleteProperty(path)) return;
  // The row is looked up before anything is removed, and this pointer keeps it alive until its map
  // entry has been erased.
  RowP const row = FindRowForPath(pathRows, path);
  if (row && tree) {
    UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow const defer(tree);
    tree->RemoveRow(row, false, false);
  }
  pathRows.erase(row);
  DeselectLeafPath(*selectedPaths, path);
  // Comes last, so that the confirmation and the steps above run while the property is still in
  // its schema and its definition can be found through the path.
  NotifyPropertyRemoved(path);
}

bool MetadataPreferencesDialog::ConfirmDeleteProperty(Path const& path) {
  qelui::pictor::SupplierInterface const* const supplier =
      deleteButton ? deleteButton->UI_GetDrawSupplier() : GetDrawSupplier();
  // The qualified name is needed: without it the call would resolve to this member function, which
  // hides the free one.
  return qelmetadataui::ConfirmDeleteProperty(path, supplier, GetView().get());
}

void MetadataPreferencesDialog::NotifyPropertyRemoved(Path const& path) {
  qelmetadataui::NotifyPropertyRemoved(path, *onRemoveProperty, *modifiedSchemas);
}

// The two parts are filled in by position, what for @0 and reason for @1. The message strings
// passed as messageKey must use the placeholders in that meaning.
void MetadataPreferencesDialog::ShowFailure(char const* titleKey, char const* messageKey,
                                            U16String const& what, U16String const& reason) const {
  qelui::dialogs::ShowStop(GetDrawSupplier(), LocalizeString(titleKey),
                           qelcore::utility::ReplaceInString(LocalizeString(messageKey), what, reason),
                           GetView().get());
}

}  // namespace

// Runs the dialog modally on the caller's own sets. Check-box clicks and loaded settings write
// directly to selectedPaths, and neither Cancel nor a false result takes them back here, so a
// caller that wants to discard changes has to pass a copy. The dialog keeps the addresses of the
// reference arguments, which is sound because it is destroyed before this function returns.
bool DoMetadataPreferencesDialog(PathSet& selectedPaths, qelui::pictor::SupplierInterface* supplier,
                                 UI_Node* parent, SchemaSet& modifiedSchemas,
                                 U16String const& settingsFolder,
                                 qelmetadata::SchemaDefinitionRange const& schemas,
                                 PathSet const& lockedPaths,
                                 AddPropertyFunction const& onAddProperty,
                                 RemovePropertyFunction const& onRemoveProperty,
                                 bool includeArrays) {
  MetadataPreferencesDialog dialog(selectedPaths, supplier, parent, modifiedSchemas, settingsFolder,
                                   schemas, lockedPaths, onAddProperty, onRemoveProperty,
                                   includeArrays);
  return RunLayoutScriptDialog(dialog, kLayoutName);
}

}  // namespace qelmetadataui
