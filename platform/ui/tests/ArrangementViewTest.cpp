/*
 * Checks how a column or row view places its children. Children are added through a small helper,
 * the view gets a rectangle or an explicit invalidation, and the tests then read the children's
 * local rectangles back.
 */
#include <gtest/gtest.h>

#include <qelui/controls/UI_ArrangementView.h>

using namespace qelui;
using controls::UI_ArrangementView;

namespace {
// The child joins its parent before it gets its rectangle, and the returned handle lets a test
// read where the parent later puts it.
ui::UI_SubViewP Sized(UI_ArrangementView* parent, float w, float h) {
  ui::UI_SubViewP child(new ui::UI_SubView());
  parent->ChildPushBack(child);
  child->UI_SetLocalRectF(ui::RectT<float>(0, 0, w, h));
  return child;
}
}  // namespace

TEST(ArrangementView, AColumnStacksItsShownChildrenWithSpacingAndMargins) {
  boost::intrusive_ptr<UI_ArrangementView> column(new UI_ArrangementView(UI_ArrangementView::kColumn));
  column->SetSpacing(10, 6);
  column->SetMargins(10, 10, 10, 10);
  auto a = Sized(column.get(), 50, 20);
  auto hidden = Sized(column.get(), 50, 20);
  hidden->UI_Show(false);
  auto b = Sized(column.get(), 80, 30);
  // Width is 10 + 80 + 10 = 100 from the widest child. Height is 10 + 20 + 6 + 30 + 10 = 76, so
  // the hidden child adds neither its height nor a second gap.
  EXPECT_EQ(column->UI_GetRecommendedSize(nullptr), ui::PointT<float>(100, 76));
  column->UI_SetLocalRectF(ui::RectT<float>(0, 0, 100, 76));
  EXPECT_EQ(a->UI_GetLocalRectF(true), ui::RectT<float>(10, 10, 50, 20));
  EXPECT_EQ(b->UI_GetLocalRectF(true), ui::RectT<float>(10, 36, 80, 30));
}

TEST(ArrangementView, ARowAlignsItsChildrenAcrossAndInvalidateAllArrangesAgain) {
  boost::intrusive_ptr<UI_ArrangementView> row(new UI_ArrangementView(UI_ArrangementView::kRow));
  row->SetSpacing(6, 6);
  row->SetAlignment(UI_ArrangementView::kAlignEnd);
  row->UI_SetLocalRectF(ui::RectT<float>(0, 0, 200, 40));
  auto a = Sized(row.get(), 50, 20);
  auto b = Sized(row.get(), 30, 40);
  // The row got its size while it was still empty, so the children added since then need this call
  // to be arranged.
  row->InvalidateAll();
  // End alignment puts the 20 high child at 40 - 20 = 20. The next child starts at 50 + 6 = 56 and
  // fills the height.
  EXPECT_EQ(a->UI_GetLocalRectF(true), ui::RectT<float>(0, 20, 50, 20));
  EXPECT_EQ(b->UI_GetLocalRectF(true), ui::RectT<float>(56, 0, 30, 40));
}
