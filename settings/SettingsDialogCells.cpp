/*
 * Finds, places and adds the controls in the cells of a settings row. The check box is looked up
 * by position, as the first child of cell 0, so it must be put there before other children; text
 * buttons are appended behind the existing ones.
 */
#include "settings/SettingsDialogCells.h"

#include <qelui/controls/UI_Button.h>

namespace qelmetadataui {

using qelcore::geom::RectT;

namespace {

constexpr float kCheckboxInset = 3.0f;

}  // namespace

boost::intrusive_ptr<qelui::controls::UI_Checkbox> GetRowCheckbox(
    boost::intrusive_ptr<qelui::controls::UI_MultiColumnTreeRow> const& row) {
  if (!row) return nullptr;
  boost::intrusive_ptr<qelui::ui::UI_SubView> const cell = row->GetCellView(0);
  if (!cell || cell->ChildCount() == 0) return nullptr;
  return boost::dynamic_pointer_cast<qelui::controls::UI_Checkbox>(cell->ChildGet(0));
}

RectT<float> RowCheckboxFrame(RectT<float> const& cell, float checkSize) {
  // For a cell at 0, 0 of 100 by 20 and a check square of 12, y is 4 and the frame is 97 wide and
  // 16 high: the square is centred, not the frame.
  float const y = cell.y + (cell.height - checkSize) * 0.5f;
  return RectT<float>(kCheckboxInset, y, cell.x + cell.width - kCheckboxInset,
                      cell.y + cell.height - y);
}

void AddHotTextButtonToCell(
    boost::intrusive_ptr<qelui::ui::UI_SubView> const& cell, qelcore::U16String const& text,
    boost::function<void(qelui::ui::MessageT<qelui::ui::UI_Node>*)> const& action) {
  if (!cell) return;
  boost::intrusive_ptr<qelui::controls::UI_HotTextButton> const button(
      new qelui::controls::UI_HotTextButton());
  button->SetText(text);
  button->NotifyWhenChanged(qelui::ui::MessageNotifier(
      new boost::function<void(qelui::ui::MessageT<qelui::ui::UI_Node>*)>(action)));
  RectT<float> const r = cell->UI_GetLocalRectF(false);
  // The text has to be set before the size is asked for. The cast drops the fraction, so 57.8
  // becomes 57.
  float const width = static_cast<float>(
      static_cast<long>(button->UI_GetRecommendedSize(cell->UI_GetDrawSupplier()).x));
  button->UI_SetLocalRectF(RectT<float>(r.x + r.width - width, r.y, width, r.height));
  button->UI_Show(true);
  cell->ChildPushBack(button);
}

}  // namespace qelmetadataui
