#pragma once
// A pop-up menu of items. GetValue is the chosen item's index (-1 for none, or for text typed into
// an editable pop-up). A click opens the item menu modally (see qelui::testing::ModalRunner);
// Up and Down with the focus choose the neighbouring enabled item. An editable pop-up also takes
// typed text (choosing no item), committed by Return, Enter or focus loss. A choice by the user,
// and a committed text, notify with a UI_ControlChangedMessage.

#include <cstdint>
#include <vector>
#include <qelui/controls/UI_ControlView.h>

namespace qelui {
namespace controls {

/// 0: a plain menu; 1: an editable combination of menu and text.
enum PopupType { kPopupType_Menu = 0, kPopupType_Editable = 1 };

class UI_Popup : public UI_InteractiveControlView {
 public:
  explicit UI_Popup(int type = kPopupType_Menu, bool unused = false);
  void SetPopupType(int type) { type_ = type; }
  int GetPopupType() const { return type_; }
  void SetEditTextFlags(Flags<unsigned long> flags) { editFlags_ = flags; }

  /// Appends an item; returns its index.
  int AddItem(U16String const& text);
  void DeleteAllItems();
  void DisableItem(int index, bool disabled);
  bool IsItemDisabled(int index) const;
  int CountItems() const { return static_cast<int>(items_.size()); }
  U16String GetItemText(int index) const;

  /// Chooses the item (out of range: none); leaves the unknown state; notifies nobody.
  void SetValue(std::int64_t index);
  std::int64_t GetValue() const { return value_; }
  /// The text shown: the chosen item's, or the text given to SetValueString.
  U16String GetValueString() const { return shown_; }
  /// Shows text, choosing the first item with exactly that text (none when no item has it).
  void SetValueString(U16String const& text, bool unused = true);
  /// What the user's choice of an item does: chooses it and notifies.
  void ChooseItem(int index);

  void UI_Draw(Pictor* pictor) const override;
  bool UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) override;
  bool UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) override;
  PointT<float> UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const override;
  void UI_FocusChanged(bool hasFocus) override;

 private:
  bool EditByKey(KeyboardEvent const& event);
  void CommitTyped();
  struct Item {
    U16String text;
    bool disabled = false;
  };
  int type_;
  Flags<unsigned long> editFlags_;
  std::vector<Item> items_;
  std::int64_t value_ = -1;
  U16String shown_;
  bool typed_ = false;
};

}  // namespace controls
}  // namespace qelui
