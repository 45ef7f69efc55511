/*
 * Runs the settings dialog with scripted handlers in place of a user, and turns rows of its tree
 * into strings a test can compare. Rows are identified by the text of the check box at the front
 * of their first cell, so BoxOf underlies lookup, state and label listing alike. SetUp must run
 * before RunWith, which passes on the window made there.
 */
#include "support/SettingsDialogFixtures.h"

#include <qelmetadataui/MetadataPreferencesDialog.h>
#include <qelui/controls/UI_Button.h>

#include "binding/LibraryResources.h"

namespace qeltest {

using qelui::controls::UI_Checkbox;
using qelui::controls::UI_MultiColumnTree;
using qelui::testing::ModalRunner;
using qelui::testing::ModalSession;

UI_MultiColumnTree* TreeOf(ModalSession& session) {
  return session.Find<UI_MultiColumnTree>("properties");
}

boost::intrusive_ptr<UI_Checkbox> BoxOf(TreeRowP const& row) {
  // Each test guards the next call: a null row, then a row without a cell view, then a cell
  // without children.
  if (!row || !row->GetCellView(0) || row->GetCellView(0)->ChildCount() == 0) return nullptr;
  return boost::dynamic_pointer_cast<UI_Checkbox>(row->GetCellView(0)->ChildGet(0));
}

namespace {

// A null parent means the top level. Rows without a box are skipped, and the first of several
// equal labels wins.
TreeRowP FindLabelled(UI_MultiColumnTree* tree, TreeRowP const& parent,
                      std::u16string const& label) {
  std::size_t const n = parent ? parent->CountChildRows() : tree->CountTopLevelRows();
  for (std::size_t i = 0; i < n; ++i) {
    TreeRowP const row = parent ? parent->GetChildRow(i) : tree->GetTopLevelRow(i);
    auto const box = BoxOf(row);
    if (box && box->GetLabelText() == label) return row;
  }
  return nullptr;
}

}  // namespace

TreeRowP OpenRow(UI_MultiColumnTree* tree, std::vector<std::u16string> const& labels) {
  if (tree == nullptr) return nullptr;
  TreeRowP row;
  for (std::u16string const& label : labels) {
    // Opens the row found in the previous pass before its children are searched. For Shots,
    // Camera, Lens this opens Shots and Camera but leaves Lens as it is; the test is needed
    // because toggling an open row would close it.
    if (row && !tree->IsRowOpen(row)) tree->ToggleRowByUser(row);
    row = FindLabelled(tree, row, label);
    if (!row) return nullptr;
  }
  return row;
}

std::string BoxState(TreeRowP const& row) {
  auto const box = BoxOf(row);
  if (!box) return "none";
  // The unknown value is tested first, so a mixed box reads "mixed" whatever IsChecked returns.
  std::string state = box->IsValueUnknown() ? "mixed" : box->IsChecked() ? "on" : "off";
  if (box->UI_IsDisabled()) state += " locked";
  return state;
}

std::vector<std::u16string> DisplayedLabels(UI_MultiColumnTree* tree) {
  std::vector<std::u16string> labels;
  if (tree == nullptr) return labels;
  for (TreeRowP const& row : tree->GetOpenedRows()) {
    auto const box = BoxOf(row);
    // A row at level 2 gets four spaces before its label.
    labels.push_back(std::u16string(2 * row->GetLevel(), u' ') +
                     (box ? box->GetLabelText() : u"?"));
  }
  return labels;
}

std::vector<std::u16string> RowButtons(TreeRowP const& row) {
  std::vector<std::u16string> texts;
  if (!row || !row->GetCellView(0)) return texts;
  auto const cell = row->GetCellView(0);
  for (std::size_t i = 0; i < cell->ChildCount(); ++i) {
    if (auto* button = dynamic_cast<qelui::controls::UI_Button*>(cell->ChildGet(i).get()))
      texts.push_back(button->GetText());
  }
  return texts;
}

void SettingsDialogTest::SetUp() {
  qelmetadataui::CreateLibraryResourceManager();
  ModalRunner::Clear();
  window = qelui::testing::RootWindow::Create(900, 700, &supplier);
}

void SettingsDialogTest::TearDown() {
  ModalRunner::Clear();
  qelmetadataui::DestroyResourceSingletons();
}

bool SettingsDialogTest::RunWith(Handler const& handler, std::vector<Handler> const& more) {
  // Queued before the call because the dialog consumes handlers while it runs; their order must
  // match the order in which the modal runs open.
  ModalRunner::Queue(handler);
  for (Handler const& h : more) ModalRunner::Queue(h);
  return qelmetadataui::DoMetadataPreferencesDialog(
      selected, &supplier, window.get(), modified, settingsFolder,
      qelmetadata::MakeSchemaDefinitionRange(schemas), locked, onAddProperty, onRemoveProperty,
      includeArrays);
}

}  // namespace qeltest
