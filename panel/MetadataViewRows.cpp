// The views of the metadata view's rows, built when the tree reports a row visible, and what the
// view does after the user changes a value or a link.
//
// Index: row visibility; cell set-up; schema rows; path rows (label, value, link button); link
// buttons; label texts; the follow-up of a value change; lookups.

#include <qelmetadataui/MetadataView.h>

#include <boost/make_shared.hpp>
#include <qelcore/Strings.h>
#include <qelmetadata/MetaDataProvider.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadataui/Control.h>
#include <qelmetadataui/MetadataViewCell.h>
#include <qelmetadataui/MetadataView_LinkDelegate.h>
#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/controls/UI_StaticText.h>

#include "binding/Casts.h"
#include "binding/CoreGlue.h"
#include "binding/LibraryResources.h"
#include "binding/MetadataPaths.h"
#include "panel/LeafPathSelection.h"

namespace qelmetadataui {

using qelcore::U16String;
using qelmetadata::EntryDefinition;
using qelui::controls::UI_Checkbox;
using qelui::controls::UI_PictureButton;
using qelui::controls::UI_StaticText;
using qelui::ui::MessageNotifier;
using qelui::ui::MessageT;
using qelui::ui::UI_ButtonChangedMessage;
using qelui::ui::UI_Node;
using qelui::ui::UI_PictureSupplyMessage;
using qelui::ui::UI_SubView;

namespace {

// The cell follows its cell view's top, right and bottom edges.
constexpr unsigned char kCellLayoutBinding =
    qelui::ui::kLayoutBind_Top | qelui::ui::kLayoutBind_Right | qelui::ui::kLayoutBind_Bottom;
constexpr long kToolTipWidth = 400;
constexpr int kLeftAlignment = 0;
constexpr char const* kSchemaLabelStyle = "Bold";
// A button value of 1 is "linked".
constexpr long kLinkedValue = 1;
constexpr char const* kUnlinkedImage = "P_IconWell_N";
constexpr char const* kLinkedImage = "ZR9_LinkVertical_Sm_N";
// CreateLabelText puts the item count in place of @0, so two items read "(2 entries)".
constexpr char const* kEntriesKey = "$$$/qelmetadataui/MetadataView/entries=(@0 entries)";

using EntryP = boost::shared_ptr<EntryDefinition>;

}  // namespace

// Row visibility ----------------------------------------------------------------------------------

void MetadataView::OnRowVisibilityChanged(RowP row) {
  // A row that becomes hidden keeps its views; one that becomes visible gets new ones.
  if (!row || !tree || !tree->IsRowVisible(row)) return;
  // Schema rows are looked up first, and a row found there is not looked up as a path. A row in
  // neither map gets no view.
  auto const schema = schemaRows.find(row);
  if (schema != schemaRows.end()) {
    CreateViewForRow_Schema(row, schema->second);
    return;
  }
  auto const path = pathRows.find(row);
  if (path != pathRows.end()) CreateViewForRow_Path(row, path->second);
}

// Cell set-up: the row's previous cell goes, a new one fills the cell view. Null without a cell
// view.
static boost::intrusive_ptr<MetadataViewCell> SetUpCell(MetadataView::RowP const& row,
                                                        MetadataView::Tree* tree,
                                                        bool sharesLabelColumn) {
  boost::intrusive_ptr<UI_SubView> const cellView = row->GetCellView(0);
  if (!cellView) return nullptr;
  // MetadataCellForRow takes child 0 of this view as the row's cell. If the old cell stayed in
  // front, later label, link and check box updates would go to it instead of to the new one.
  cellView->DeleteChildren();
  boost::intrusive_ptr<MetadataViewCell> const cell(
      new MetadataViewCell(cellView, tree, sharesLabelColumn));
  cell->UI_SetLocalRectF(cellView->UI_GetLocalRectF(false));
  cell->UI_Show(true);
  cell->UI_SetLayoutBinding(qelui::ui::Flags<unsigned char>(kCellLayoutBinding));
  cellView->UI_SetLayoutsChildren(true);
  return cell;
}

// Schema rows -------------------------------------------------------------------------------------

void MetadataView::CreateViewForRow_Schema(RowP row, SchemaP const& schema) {
  boost::intrusive_ptr<MetadataViewCell> const cell = SetUpCell(row, tree.get(), displayPropertyValue);
  if (!cell) return;
  // A header row may carry a null schema; it then gets a label with empty text rather than no
  // label.
  U16String const text = schema ? schema->label : U16String();
  boost::intrusive_ptr<UI_SubView> label;
  if (allowPropertySelection) {
    boost::intrusive_ptr<UI_Checkbox> const box(new UI_Checkbox());
    box->SetText(text);
    // The handler holds the row as a raw pointer, so the box does not keep the row alive, and the
    // row must outlive the box. The schema pointer is captured by copy, because the reference
    // passed in may not last until the click.
    Row* const rawRow = row.get();
    box->NotifyWhenChanged(MakeMessageFunction<UI_ButtonChangedMessage>(
        [this, rawRow, schema](UI_ButtonChangedMessage* message) {
          OnSchemaCheckbox(message, rawRow, schema);
        }));
    // The box takes its state from selectedPaths each time it is built. A row that was hidden
    // while the selection changed therefore shows the right state once it is visible again.
    UpdateSchemaCheckbox(schema, box, selectedPaths);
    label = box;
  } else {
    boost::intrusive_ptr<UI_StaticText> const staticText(new UI_StaticText());
    staticText->SetValue(text);
    staticText->SetFontStyleName(kSchemaLabelStyle);
    staticText->SetAlignment(kLeftAlignment);
    label = staticText;
  }
  label->UI_SetToolTip(EntryDescription(schema), kToolTipWidth);
  label->UI_Show(true);
  cell->ChildPushBack(label);
  cell->SetChild_Label(label);
}

// Path rows ---------------------------------------------------------------------------------------

void MetadataView::CreateViewForRow_Path(RowP row, Path const& path) {
  // Checked before SetUpCell, so a path without a definition leaves whatever the cell view already
  // holds untouched.
  EntryP const entry = qelmetadata::PathEntryDefinition(path);
  if (!entry) return;
  boost::intrusive_ptr<MetadataViewCell> const cell = SetUpCell(row, tree.get(), displayPropertyValue);
  if (!cell) return;
  CreateViewForRow_PathLabel(row, cell, path, entry);
  // Structure and array rows that are not leaves stop at the label. Leaves go on to a value and
  // perhaps a link button, provided values are displayed at all.
  if (IsLeafPath(path, entry) && displayPropertyValue) {
    bool linkable = false;
    bool linked = false;
    bool enabled = false;
    bool hasDelegate = false;
    // Held for the calls: the host may replace the delegate from inside one of them.
    if (auto const delegate = linkDelegate) {
      linkable = delegate->IsPathLinkable(path);
      enabled = delegate->AreLinksEnabled();
      // The delegate is asked about the link only when links are enabled. With links disabled the
      // button shows as unlinked whatever the path's real state, the same rule
      // UpdateAllLinkButtons applies.
      if (enabled) linked = delegate->IsPathLinked(path);
      hasDelegate = true;
    }
    // This depends on there being a delegate, not on linkable: the cell of a path that cannot be
    // linked is told true as well, although it gets no button.
    cell->SetHasLinkButton(hasDelegate);
    CreateViewForRow_PathValue(row, cell, path, hasDelegate, entry);
    CreateViewForRow_PathLinkButton(row, cell, path, linkable, linked, enabled, entry);
    if (boost::intrusive_ptr<UI_SubView> const cellView = row->GetCellView(0)) {
      cellView->UI_SetLayoutsChildren(true);
    }
  }
  // Comes after the label, value and link button have been handed to the cell, so that all of them
  // are there to be placed.
  cell->PlaceChildren();
  // Disabling covers the whole cell, label included, whereas membership in readOnlyPaths is passed
  // to ControlFactory and concerns the value alone.
  if (disabledPaths.count(path) != 0) cell->UI_SetDisabled(true);
}

void MetadataView::CreateViewForRow_PathLabel(RowP row, boost::intrusive_ptr<MetadataViewCell> cell,
                                              Path const& path, EntryP const& entry) {
  boost::intrusive_ptr<UI_SubView> label;
  if (allowPropertySelection) {
    // The plain label: a check box shows neither the index nor the item count.
    boost::intrusive_ptr<UI_Checkbox> const box(new UI_Checkbox());
    box->SetText(entry ? entry->label : U16String());
    Row* const rawRow = row.get();
    // The handler owns a copy of the path. The reference passed in points into pathRows when the
    // row has just become visible, and would dangle once that entry is gone.
    box->NotifyWhenChanged(MakeMessageFunction<UI_ButtonChangedMessage>(
        [this, rawRow, held = boost::make_shared<Path const>(path)](
            UI_ButtonChangedMessage* message) { OnPathCheckbox(message, rawRow, *held); }));
    // A forced-on leaf shows checked and disabled from its first views on, so that no click can
    // take it out of the selection.
    UpdatePathCheckbox(path, box, forcedOnPaths, selectedPaths);
    label = box;
  } else {
    boost::intrusive_ptr<UI_StaticText> const staticText(new UI_StaticText());
    // This text can carry an index and an item count. UpdatePathLabel recognises such a label by
    // its static text type and renews it when the count changes.
    staticText->SetValue(CreateLabelText(path));
    label = staticText;
  }
  cell->ChildPushBack(label);
  cell->SetChild_Label(label);
  label->UI_Show(true);
  label->UI_SetToolTip(EntryDescription(entry), kToolTipWidth);
}

void MetadataView::CreateViewForRow_PathValue(RowP, boost::intrusive_ptr<MetadataViewCell> cell,
                                              Path const& path, bool, EntryP const&) {
  // Without a provider there is no value to read, and the row is left with its label and possibly
  // a link button.
  if (!provider) return;
  qelmetadata::Value const value(path, provider);
  MessageNotifier const onChange(new boost::function<void(MessageT<UI_Node>*)>(
      [this, held = boost::make_shared<Path const>(path)](MessageT<UI_Node>* message) {
        ControlCallBackFunction(message, *held);
      }));
  boost::shared_ptr<Control> const control =
      ControlFactory(value, cell, readOnlyPaths.count(path) != 0, onChange);
  // ControlFactory may yield no control, or one without a view; the row then has no value child,
  // and ControlCallBackFunction passes over it when an equivalent changes.
  if (!control || !control->view) return;
  // The cell is given just the view. This list keeps the Control object itself alive after the
  // method returns.
  controls.push_back(control);
  cell->SetChild_Value(control->view);
  control->view->UI_Show(true);
}

void MetadataView::CreateViewForRow_PathLinkButton(RowP, boost::intrusive_ptr<MetadataViewCell> cell,
                                                   Path const& path, bool linkable, bool linked,
                                                   bool enabled, EntryP const&) {
  // A path that cannot be linked gets no button at all; a linkable one gets a button even while
  // links are disabled, but a disabled one.
  if (!linkable) return;
  boost::intrusive_ptr<UI_PictureButton> const button(new UI_PictureButton());
  cell->ChildPushBack(button);
  cell->SetChild_Link(button);
  button->UI_Show(true);
  button->UI_SetEnabled(enabled);
  // Set before the change notifier is attached, so that showing the initial state cannot call
  // SetPathLinked on the delegate.
  if (linked) button->SetValue(kLinkedValue);
  button->SetImageSupplyFunction(MakePictureSupplyFunction(
      [this](UI_PictureSupplyMessage* message) { GetPictureButtonImage(message); }));
  // The notifier belongs to the button, so a counted pointer captured in it would make the button
  // keep itself alive.
  UI_PictureButton* const rawButton = button.get();
  button->NotifyWhenChanged(MessageNotifier(new boost::function<void(MessageT<UI_Node>*)>(
      [this, rawButton, path](MessageT<UI_Node>*) { PictureButtonChanged(rawButton, path); })));
  button->SetWantsKeyboardFocus(false);
  button->SetSpringLoaded(false);
}

// Link buttons ------------------------------------------------------------------------------------

void MetadataView::GetPictureButtonImage(UI_PictureSupplyMessage* message) {
  if (message == nullptr) return;
  char const* const name =
      message->GetStateFlags().Any(UI_PictureSupplyMessage::kState_On) ? kLinkedImage : kUnlinkedImage;
  message->SetImage(GetImageCache()->GetImage(GetLibraryResourceManager(), UI_GetDrawSupplier(), name,
                                              qelui::utility::kImageFileType_PNG));
}

// The path is taken by value: the delegate's reaction could rebuild the rows and destroy the
// button, and with it the copy its notifier holds.
void MetadataView::PictureButtonChanged(UI_PictureButton* button, Path path) {
  auto const delegate = linkDelegate;  // the host may replace it while it is being called
  if (button == nullptr || !delegate) return;
  delegate->SetPathLinked(path, button->GetValue() == kLinkedValue);
}

void MetadataView::SetLinkDelegate(boost::shared_ptr<MetadataView_LinkDelegate> const& delegate) {
  // Existing rows are not touched. UpdateAllLinkButtons refreshes buttons that already exist but
  // creates none, so rows built without a delegate get theirs when their views are next built.
  linkDelegate = delegate;
}

void MetadataView::UpdateAllLinkButtons() {
  auto const delegate = linkDelegate;  // the host may replace it while it is being called
  if (!delegate || !tree) return;
  for (RowP const& row : tree->GetOpenedRows()) {
    // Rows out of sight can be skipped, since OnRowVisibilityChanged builds them new views, with
    // the delegate's current answers, when they appear.
    if (!tree->IsRowVisible(row)) continue;
    auto const found = pathRows.find(row);
    if (found == pathRows.end()) continue;
    MetadataViewCell* const cell = MetadataCellForRow(row);
    if (cell == nullptr) continue;
    // Null for rows that were given no link button, such as structures and paths that cannot be
    // linked.
    auto* const button = dynamic_cast<UI_PictureButton*>(cell->GetChild_Link().get());
    if (button == nullptr) continue;
    bool const enabled = delegate->AreLinksEnabled();
    bool const linked = enabled && delegate->IsPathLinked(found->second);
    button->SetValue(linked ? kLinkedValue : 0);
    button->UI_SetEnabled(enabled);
  }
}

// Label texts -------------------------------------------------------------------------------------

U16String MetadataView::CreateLabelText(Path const& path) const {
  EntryP const entry = qelmetadata::PathEntryDefinition(path);
  U16String text = entry ? entry->label : U16String();
  // An array item shows its index: "Name [3]".
  U16String const p = qelcore::utility::UTF8to16(path.propertyPath);
  std::size_t const open = p.rfind(u'[');
  // The npos test comes first because back() must not be called on an empty string. For
  // "Items[2]/Sub[3]" the last bracket starts "[3]", which is appended; "Items[2]/Name" does not
  // end in a bracket and gets no index.
  if (open != U16String::npos && open > 0 && p.back() == u']') {
    text += u' ';
    text += p.substr(open);
  }
  // An array shows how many items it holds: "Name (2 entries)".
  if (provider && qelmetadata::IsPathAnArray(path, true)) {
    // The read access must stay alive while the items are counted, and is released at the end of
    // this block.
    qelmetadata::MetaDataReadAccess const access(provider);
    int const count = qelmetadata::CountArrayItemsForPath(*access, path);
    // An empty array shows its plain label, without a count. An array that is itself an item can
    // show both parts, as in "Name [3] (2 entries)".
    if (count >= 1) {
      text += u' ';
      text += qelcore::utility::ReplaceInString(LocalizeString(kEntriesKey), IntToUTF16String(count));
    }
  }
  return text;
}

void MetadataView::UpdatePathLabel(Path const& path) {
  RowP const row = FindRowForPath(pathRows, path);
  if (!row) return;
  MetadataViewCell* const cell = MetadataCellForRow(row);
  // A row without a cell needs no update here, as its label text is computed afresh when its views
  // are built.
  if (cell == nullptr) return;
  // A check-box label shows the plain entry label and is left alone.
  if (auto* const label = dynamic_cast<UI_StaticText*>(cell->GetChild_Label().get())) {
    label->SetValue(CreateLabelText(path));
  }
}

// The follow-up of a value change -----------------------------------------------------------------

void MetadataView::ControlCallBackFunction(MessageT<UI_Node>*, Path const& path) {
  auto const equivalents = equivalenceMap.find(path);
  if (equivalents != equivalenceMap.end() && equivalents->second) {
    // A copy: a refresh may reach code that changes the map.
    PathSet const others = *equivalents->second;
    for (Path const& other : others) {
      // Only an equivalent in another schema with another property path follows.
      if (other.schemaNamespace == path.schemaNamespace) continue;
      if (other.propertyPath == path.propertyPath) continue;
      RowP const row = FindRowForPath(pathRows, other);
      if (!row || !provider) continue;
      MetadataViewCell* const cell = MetadataCellForRow(row);
      if (cell == nullptr || !cell->GetChild_Value()) continue;
      // A temporary wrapper around the view already on screen, made so that RefreshControl can
      // work on it. It gets an empty function and is not added to controls.
      boost::shared_ptr<Control> const control(
          new Control(cell->GetChild_Value(), boost::function<void()>()));
      // The value is read from the provider under the equivalent's own path, so the row shows what
      // is stored there and not a copy of what was entered.
      RefreshControl(qelmetadata::Value(other, provider), control, readOnlyPaths.count(other) != 0);
    }
  }
  // The item count is the part of a label that a value change can alter, so labels of other paths
  // are left alone.
  if (qelmetadata::IsPathAnArray(path, true)) UpdatePathLabel(path);
}

// Lookups -----------------------------------------------------------------------------------------

MetadataViewCell* MetadataView::MetadataCellForRow(RowP row) const {
  if (!row) return nullptr;
  boost::intrusive_ptr<UI_SubView> const cellView = row->GetCellView(0);
  if (!cellView) return nullptr;
  // The result is a borrowed pointer: the cell view owns the cell, and SetUpCell deletes it when
  // the row next becomes visible. Callers should not keep it.
  return dynamic_cast<MetadataViewCell*>(cellView->ChildGet(0).get());
}

MetadataView::RowP MetadataView::FindRowThatHoldsMetadataViewCell(MetadataViewCell const* cell) const {
  if (!tree || cell == nullptr) return RowP();
  // A linear search through the tree's opened rows; a cell whose row is not in that list is not
  // found, even if the cell still exists.
  for (RowP const& row : tree->GetOpenedRows()) {
    if (MetadataCellForRow(row) == cell) return row;
  }
  return RowP();
}

void MetadataView::UpdateAncestorCheckboxes(RowP row) {
  if (!row) return;
  // Starts at the parent, so the caller refreshes the row's own box. For structure and array rows
  // that have a check box, UpdateCheckboxInRow also adds the path to selectedPaths or removes it,
  // so this climb changes the selection as well as the display.
  for (RowP ancestor = row->GetParentRow(); ancestor; ancestor = ancestor->GetParentRow()) {
    UpdateCheckboxInRow(ancestor);
  }
}

}  // namespace qelmetadataui
