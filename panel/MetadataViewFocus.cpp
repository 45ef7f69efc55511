// Keyboard focus traversal of the metadata view: Tab and Shift+Tab step through the editable
// values of the displayed rows in display order, enter the panel from the host's neighbouring
// nodes and leave it again at either end.
//
// Index: the Tab key test; focus order and the keyboard filter; key events; focusable rows;
// advancing the focus.

#include <qelmetadataui/MetadataView.h>

#include <algorithm>
#include <iterator>
#include <qelmetadata/MetaDataProvider.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadataui/FocusMover.h>
#include <qelmetadataui/MetadataViewCell.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/ui/UI_NodeManager.h>

#include "panel/ControlFactory.h"
#include "panel/PathRules.h"
#include "panel/ValueBindings.h"

namespace qelmetadataui {

using qelui::ui::KeyboardEvent;
using qelui::ui::UI_Node;

namespace {

// Caps lock (the modifier bit of value 8) plays no part in the panel's Tab keys.
constexpr unsigned char kIgnoredModifierMask = 0xF7;
constexpr unsigned char kNoModifier = qelui::ui::kModifier_None;
constexpr unsigned char kShiftModifier = qelui::ui::kModifier_Shift;

// A key-down of Tab or Shift+Tab, with no other modifier but caps lock. Every other modifier
// leaves the key to the framework.
bool IsTabNavigationKey(KeyboardEvent const& event) {
  if (!event.IsActionKeyDown()) return false;
  if (!event.CompareShortcut(qelui::ui::kKeyCode_Tab, kNoModifier) &&
      !event.CompareShortcut(qelui::ui::kKeyCode_Tab, kShiftModifier)) {
    return false;
  }
  unsigned char const modifiers = event.GetModKey().Value() & kIgnoredModifierMask;
  return modifiers == kNoModifier || modifiers == kShiftModifier;
}

bool IsBackwardTab(KeyboardEvent const& event) {
  return (event.GetModKey().Value() & kIgnoredModifierMask) == kShiftModifier;
}

}  // namespace

// Focus order and the keyboard filter -------------------------------------------------------------

void MetadataView::SetFocusMover(FocusMover* mover) { focusMover = mover; }

void MetadataView::SetFocusOrder(UI_Node* previous, UI_Node* next) {
  focusPrevious = previous;
  focusNext = next;
  // The registration lasts as long as the filter object; a new one replaces the old.
  keyboardFilter.reset();
  if (previous != nullptr || next != nullptr) {
    keyboardFilter.reset(new qelui::ui::UI_NodeManager::AddAndRemoveKeyboardEventFilterNode(
        qelui::ui::UI_NodeManager::Get(false), this));
  }
}

bool MetadataView::MoveOutToNextNodeFocusOrder(bool forward) {
  if (!keyboardFilter) return false;
  UI_Node* const neighbour = forward ? focusNext : focusPrevious;
  return neighbour != nullptr && neighbour->UI_GainKeyboardFocus();
}

// Key events --------------------------------------------------------------------------------------

bool MetadataView::UI_DoPreKeyboardEvent(UI_Node* target, KeyboardEvent const& event) {
  if (target == nullptr || !IsTabNavigationKey(event)) return false;
  // The neighbour from which this key enters the panel: Tab comes from the node before it,
  // Shift+Tab from the node after it.
  UI_Node* const neighbour = IsBackwardTab(event) ? focusNext : focusPrevious;
  bool const enteringOrInside = target == neighbour || target->UI_IsChildOf(this) ||
                                (neighbour != nullptr && target->UI_IsChildOf(neighbour));
  if (!enteringOrInside) return false;
  return UI_DoKeyboardEvent(target, event);
}

bool MetadataView::UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) {
  if (!IsTabNavigationKey(event)) return false;
  HackAdvanceFocus(!IsBackwardTab(event), target);
  return true;
}

// Focusable rows ----------------------------------------------------------------------------------

bool MetadataView::IsFocusableRow(RowP row) {
  auto const found = pathRows.find(row);
  if (found == pathRows.end()) return false;
  Path const& path = found->second;
  if (!IsPathEditable(path) || !provider || !provider->CanAccessPath(path, true)) return false;
  return CanValueTakeFocus(row, path);
}

bool MetadataView::CanValueTakeFocus(RowP const& row, Path const& path) const {
  // A panel in a closed section, a disabled row, a value shown read-only as a static text and a
  // value the control state hides cannot hold the focus: giving it to them would keep the focus
  // where it is, so Tab would never get past them.
  if (!displayPropertyValue || disabledPaths.count(path) != 0 || !UI_IsVisible()) return false;
  if (MetadataViewCell* const cell = MetadataCellForRow(row)) {
    boost::intrusive_ptr<qelui::ui::UI_SubView> const value = cell->GetChild_Value();
    return value && value->UI_IsShown() && !value->UI_IsDisabled() && value->UI_WantsKeyboardFocus();
  }
  // The row's views are not built yet: the value control they will get.
  boost::optional<qelmetadata::PrimitiveType> const kind = qelmetadata::PrimitiveTypeOfPath(path);
  return kind && GetsEditingControl(path, *kind, readOnlyPaths.count(path) != 0) &&
         IsValueControlShown(qelmetadata::Value(path, provider));
}

MetadataView::RowP MetadataView::NextFocusableRow(bool forward, RowP current) {
  Tree::RowList const& rows = tree->GetOpenedRows();
  if (rows.empty() && !current) return RowP();

  // Without a current row the walk starts at one end and examines that row first; the start
  // is also what is returned when no row qualifies.
  Tree::RowList::const_iterator position;
  bool examineStart = false;
  if (!current) {
    if (rows.empty()) return RowP();
    current = forward ? rows.front() : rows.back();
    position = forward ? rows.begin() : std::prev(rows.end());
    examineStart = true;
  } else {
    position = std::find(rows.begin(), rows.end(), current);
    if (position == rows.end()) return current;
  }

  if (forward) {
    auto it = examineStart ? position : std::next(position);
    for (; it != rows.end(); ++it) {
      if (IsFocusableRow(*it)) return *it;
    }
  } else {
    // Reverse iterators start at the element before the base: rbegin of position examines the
    // row before it, rbegin of the one after position examines position itself.
    auto it = Tree::RowList::const_reverse_iterator(examineStart ? std::next(position) : position);
    for (; it != rows.rend(); ++it) {
      if (IsFocusableRow(*it)) return *it;
    }
  }
  return current;
}

// Advancing the focus -----------------------------------------------------------------------------

void MetadataView::HackAdvanceFocus(bool forward, UI_Node* from) {
  RowP currentRow;
  if (from != nullptr) {
    // The node itself is never the cell: a key comes from a cell's child (value or label).
    for (UI_Node* node = from->UI_GetParentNode(); node != nullptr;
         node = node->UI_GetParentNode()) {
      if (auto const* cell = dynamic_cast<MetadataViewCell const*>(node)) {
        currentRow = FindRowThatHoldsMetadataViewCell(cell);
        break;
      }
    }
  }

  // A row whose value turns out not to take the focus once its views are built is passed over
  // like one known beforehand not to: the walk goes on from it.
  for (RowP row = currentRow;;) {
    RowP const nextRow = NextFocusableRow(forward, row);
    // No focusable row on this side (also when the walk found none at all and returned its
    // start): the focus leaves the panel in the direction it was going.
    if (nextRow == row || !IsFocusableRow(nextRow)) {
      if (focusMover != nullptr) {
        focusMover->MoveFocusOut(this, forward);
      } else if (keyboardFilter) {
        UI_Node* const neighbour = forward ? focusNext : focusPrevious;
        if (neighbour != nullptr) neighbour->UI_GainKeyboardFocus();
      }
      return;
    }
    tree->ScrollRowIntoView(nextRow);
    MetadataViewCell* const cell = MetadataCellForRow(nextRow);
    if (cell != nullptr && !cell->GetChild_Value()) {
      MoveOutToNextNodeFocusOrder(forward);
      return;
    }
    if (cell != nullptr && cell->GetChild_Value()->UI_GainKeyboardFocus()) return;
    row = nextRow;
  }
}

}  // namespace qelmetadataui
