/*
 * Checks the helpers that place controls in a row's cell. The check box geometry is compared with
 * a table of plain rectangles, while the button and check box lookup tests build real view nodes
 * and inspect the children they end up with. Each test makes its own nodes, so no state passes
 * from one test to the next.
 */
#include "settings/SettingsDialogCells.h"

#include <gtest/gtest.h>

#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_StaticText.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>

using namespace qelmetadataui;
using qelcore::geom::RectT;
using qelui::controls::UI_MultiColumnTree;

TEST(SettingsDialogCells, TheCheckBoxTakesTheCellFromThreeUnitsInCentredOnItsSquare) {
  struct Case {
    RectT<float> cell;
    float check;
    RectT<float> box;
  };
  // The left edge is 3, the top is half of what the square leaves of the cell's height, and the
  // frame runs on to the cell's right and bottom edges. For a 430 by 20 cell and a square of 12,
  // the top is (20 - 12) / 2 = 4, the width 430 - 3 = 427 and the height 20 - 4 = 16.
  Case const cases[] = {
      {RectT<float>(0, 0, 430, 20), 12, RectT<float>(3, 4, 427, 16)},
      {RectT<float>(0, 0, 100, 12), 12, RectT<float>(3, 0, 97, 12)},
      {RectT<float>(0, 0, 50, 10), 12,
       RectT<float>(3, -1, 47, 11)},  // a cell lower than the square
  };
  for (Case const& c : cases) EXPECT_EQ(RowCheckboxFrame(c.cell, c.check), c.box);
}

TEST(SettingsDialogCells, ATextButtonLiesOverTheCellsRightEndAtAWholeWidth) {
  qelui::pictor::RecordingSupplier supplier;
  auto window = qelui::testing::RootWindow::Create(600, 100, &supplier);
  boost::intrusive_ptr<qelui::ui::UI_SubView> const cell(new qelui::ui::UI_SubView());
  window->ChildPushBack(cell);
  cell->UI_SetLocalRectF(RectT<float>(20, 10, 430, 20));
  int clicks = 0;
  // "abc": 3 units of 5.5 plus 4 is 20.5 wide, taken as 20.
  AddHotTextButtonToCell(cell, u"abc", [&](qelui::ui::MessageT<qelui::ui::UI_Node>*) { ++clicks; });
  ASSERT_EQ(cell->ChildCount(), 1u);
  auto* button = dynamic_cast<qelui::controls::UI_HotTextButton*>(cell->ChildGet(0).get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetText(), u"abc");
  // The frame is in the cell's coordinates, so left is 430 - 20 = 410 and the cell's own origin
  // (20, 10) plays no part.
  EXPECT_EQ(button->UI_GetLocalRectF(true), RectT<float>(410, 0, 20, 20));
  window->ClickNode(button);
  EXPECT_EQ(clicks, 1);
}

TEST(SettingsDialogCells, ARowsCheckBoxIsTheFirstChildOfItsFirstCell) {
  boost::intrusive_ptr<UI_MultiColumnTree> const tree(new UI_MultiColumnTree());
  auto const withBox = tree->CreateAndAppendRow(nullptr, true);
  withBox->GetCellView(0)->ChildPushBack(new qelui::controls::UI_Checkbox());
  auto const withText = tree->CreateAndAppendRow(nullptr, true);
  // The check box is present in this row but comes second, which must not count.
  withText->GetCellView(0)->ChildPushBack(new qelui::controls::UI_StaticText());
  withText->GetCellView(0)->ChildPushBack(new qelui::controls::UI_Checkbox());
  auto const empty = tree->CreateAndAppendRow(nullptr, true);
  auto const withoutCells = tree->CreateAndAppendRow(nullptr, false);

  EXPECT_TRUE(GetRowCheckbox(withBox));
  EXPECT_FALSE(GetRowCheckbox(withText));
  EXPECT_FALSE(GetRowCheckbox(empty));
  EXPECT_FALSE(GetRowCheckbox(withoutCells));
  EXPECT_FALSE(GetRowCheckbox(nullptr));
}
