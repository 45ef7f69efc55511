#pragma once
// Menus run modally: context menus (CreateOSMenu, UI_DoContextMenu) and the item menus of
// pop-ups. A modal run hands the menu to the next handler queued with the modal runner
// (qelui::testing::ModalRunner), which chooses an item or nothing.

#include <vector>
#include <boost/shared_ptr.hpp>
#include <qelui/ui/UI_Node.h>

namespace qelui {
namespace dialogs {

using qelcore::U16String;
using qelcore::geom::PointT;

class OS_Menu {
 public:
  struct Item {
    U16String text;
    int commandId = 0;  // 0 for a separator
    bool enabled = true;
    bool separator = false;
  };
  /// Appends an enabled item.
  void AppendItem(U16String const& text, int commandId);
  void AppendSeparator();
  /// Enables or disables the items of commandId.
  void EnableItem(int commandId, bool enabled);
  bool IsItemEnabled(int commandId) const;
  /// The item shown with a check mark (pop-ups mark their current item); 0 for none.
  void SetCheckedItem(int commandId) { checked_ = commandId; }
  int GetCheckedItem() const { return checked_; }
  std::vector<Item> const& GetItems() const { return items_; }
  /// The command id of the first enabled item with that text; 0 when none.
  int FindCommand(U16String const& text) const;

 private:
  std::vector<Item> items_;
  int checked_ = 0;
};

using OS_MenuP = boost::shared_ptr<OS_Menu>;

/// A new empty menu.
OS_MenuP CreateOSMenu();

enum MenuKind { kMenuKind_Context = 0, kMenuKind_Popup = 1 };

/// Runs menu modally at point (view coordinates); returns the chosen enabled command id, 0 for
/// none.
int UI_DoContextMenu(OS_MenuP const& menu, ui::UI_Node* view, PointT<float> const& point);
/// The same for either kind of menu.
int RunMenuModally(OS_MenuP const& menu, ui::UI_Node* view, PointT<float> const& point, MenuKind kind);

}  // namespace dialogs
}  // namespace qelui
