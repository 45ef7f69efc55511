/*
 * Keeps the items of a menu in a list and runs the menu modally through a ModalSession. The result
 * is the id of the chosen command, with 0 for no choice, so 0 can't serve as the id of a real
 * command.
 */
#include <qelui/dialogs/ContextMenu.h>

#include <qelui/testing/ModalRunner.h>

namespace qelui {
namespace dialogs {

void OS_Menu::AppendItem(U16String const& text, int commandId) {
  Item item;
  item.text = text;
  item.commandId = commandId;
  items_.push_back(item);
}

// Lookups by id or text skip separators, so the id of one never matches.
void OS_Menu::AppendSeparator() {
  Item item;
  item.separator = true;
  item.enabled = false;
  items_.push_back(item);
}

void OS_Menu::EnableItem(int commandId, bool enabled) {
  for (Item& item : items_) {
    if (!item.separator && item.commandId == commandId) item.enabled = enabled;
  }
}

bool OS_Menu::IsItemEnabled(int commandId) const {
  for (Item const& item : items_) {
    if (!item.separator && item.commandId == commandId && item.enabled) return true;
  }
  return false;
}

// Takes the first enabled item whose text matches exactly.
int OS_Menu::FindCommand(U16String const& text) const {
  for (Item const& item : items_) {
    if (!item.separator && item.enabled && item.text == text) return item.commandId;
  }
  return 0;
}

OS_MenuP CreateOSMenu() { return OS_MenuP(new OS_Menu()); }

int UI_DoContextMenu(OS_MenuP const& menu, ui::UI_Node* view, PointT<float> const& point) {
  return RunMenuModally(menu, view, point, kMenuKind_Context);
}

int RunMenuModally(OS_MenuP const& menu, ui::UI_Node* view, PointT<float> const&, MenuKind kind) {
  if (!menu) return 0;
  // Holds the view while the menu runs, since code run meanwhile may drop the last other
  // reference.
  ui::UI_NodeP const keep = ui::KeepAlive(view);
  testing::ModalSession session(kind == kMenuKind_Popup ? testing::kModal_PopupMenu : testing::kModal_ContextMenu,
                                menu, view);
  testing::ModalRunner::Run(session);
  int const chosen = session.GetChosenCommand();
  // The choice is checked once more against the menu, so a disabled or unknown id comes back as 0.
  return menu->IsItemEnabled(chosen) ? chosen : 0;
}

}  // namespace dialogs
}  // namespace qelui
