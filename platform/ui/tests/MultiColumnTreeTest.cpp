#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include "ControlTestSupport.h"

using namespace qelui;
namespace qt = qelui::testing;
using controls::UI_MultiColumnTree;
using controls::UI_MultiColumnTreeRow;
using RowP = UI_MultiColumnTree::RowP;

namespace {

/// A tree 100 high with rows 20 high (five rows fit), whose visibility reports are recorded as
/// "+name" (entered) and "-name" (left).
struct TreeTest : ::testing::Test {
  boost::intrusive_ptr<qt::RootWindow> window = qt::RootWindow::Create(300, 300);
  boost::intrusive_ptr<UI_MultiColumnTree> tree{new UI_MultiColumnTree(1, 20.0f)};
  // Keyed by the row's address; the callbacks look names up here.
  std::map<UI_MultiColumnTreeRow const*, std::string> names;
  std::vector<std::string> reports;

  void SetUp() override {
    window->ChildPushBack(tree);
    tree->SetRowVisibilityChangedCallback(UI_MultiColumnTree::VisibilityCallback(
        new boost::function<void(RowP)>([this](RowP row) {
          // The tree must already have updated the row's visibility when it calls back, since the
          // sign is taken from IsRowVisible.
          reports.push_back((tree->IsRowVisible(row) ? "+" : "-") + names[row.get()]);
        })));
  }
  RowP Add(std::string const& name, RowP const& parent = RowP()) {
    // A null parent makes a top-level row. The flag asks for cell views; without it GetCellView
    // gives null.
    RowP row = tree->CreateAndAppendRow(parent, true);
    names[row.get()] = name;
    return row;
  }
  std::vector<std::string> Displayed() const {
    std::vector<std::string> out;
    // Uses at, so a row that was not made through Add throws instead of showing up with an empty
    // name.
    for (RowP const& r : tree->GetOpenedRows()) out.push_back(names.at(r.get()));
    return out;
  }
  void Show() { tree->UI_SetLocalRectF(ui::RectT<float>(0, 0, 200, 100)); }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(TreeTest, DisplayedRowsFollowOpeningAndClosingInDisplayOrder) {
  RowP a = Add("a"), b = Add("b");
  // Rows start open, and a11 is created after a2 but displayed before it, because it belongs under
  // a1.
  RowP a1 = Add("a1", a), a2 = Add("a2", a), a11 = Add("a11", a1);
  EXPECT_EQ(Displayed(), Names({"a", "a1", "a11", "a2", "b"}));
  tree->CloseRow(a1);
  EXPECT_EQ(Displayed(), Names({"a", "a1", "a2", "b"}));
  tree->CloseRow(a);
  EXPECT_EQ(Displayed(), Names({"a", "b"}));
  tree->OpenRow(a);  // a1 stays closed
  EXPECT_EQ(Displayed(), Names({"a", "a1", "a2", "b"}));
  EXPECT_EQ(a11->GetParentRow(), a1);
  EXPECT_EQ(a1->GetParentRow()->CountChildRows(), 2u);
  EXPECT_EQ(a->GetChildRow(1), a2);
}

TEST_F(TreeTest, AChildAddedLaterIsDisplayedAfterItsOlderSiblingsDescendants) {
  RowP a = Add("a");
  Add("b");
  RowP a1 = Add("a1", a);
  RowP a11 = Add("a11", a1);
  Add("a111", a11);
  Add("a2", a);
  EXPECT_EQ(Displayed(), Names({"a", "a1", "a11", "a111", "a2", "b"}));
  RowP a3 = Add("a3", a);
  tree->CloseRow(a3);
  Add("a31", a3);  // under a closed row: not displayed
  Add("a4", a);
  EXPECT_EQ(Displayed(), Names({"a", "a1", "a11", "a111", "a2", "a3", "a4", "b"}));
  tree->CloseRow(a1);
  // Added while a1 is closed, so its place must still be right once a1's descendants are displayed
  // again in front of it.
  Add("a5", a);
  tree->OpenRow(a1);
  tree->OpenRow(a3);
  EXPECT_EQ(Displayed(), Names({"a", "a1", "a11", "a111", "a2", "a3", "a31", "a4", "a5", "b"}));
}

TEST_F(TreeTest, RoomReservedForChildrenChangesNoRows) {
  // Room is asked for the top level, for a row, for a row of another tree and beyond what any
  // vector holds: the rows and their order are what the same appends give without it.
  boost::intrusive_ptr<UI_MultiColumnTree> const other(new UI_MultiColumnTree(1, 20.0f));
  RowP const foreign = other->CreateAndAppendRow(RowP(), true);
  tree->ReserveChildRows(RowP(), 3);
  RowP a = Add("a");
  tree->ReserveChildRows(a, 2);
  tree->ReserveChildRows(foreign, 5);
  tree->ReserveChildRows(a, static_cast<std::size_t>(-1));
  Add("a1", a);
  Add("a2", a);
  Add("a3", a);
  Add("b");
  EXPECT_EQ(Displayed(), Names({"a", "a1", "a2", "a3", "b"}));
  EXPECT_EQ(a->CountChildRows(), 3u);
  EXPECT_EQ(foreign->CountChildRows(), 0u);
  EXPECT_EQ(other->CountTopLevelRows(), 1u);
}

TEST_F(TreeTest, CellViewsLeaveTheContentWithTheirRowsDisplay) {
  RowP a = Add("a");
  RowP a1 = Add("a1", a);
  RowP b = Add("b");
  RowP b1 = Add("b1", b);
  RowP c = Add("c");
  Show();
  auto const inContent = [](RowP const& row) { return row->GetCellView(0)->UI_GetParentNode() != nullptr; };
  // The common parent of the displayed cells, fetched now so that it can still be examined after
  // rows are gone.
  ui::UI_Node* const content = b->GetCellView(0)->UI_GetParentNode();
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(inContent(a) && inContent(a1) && inContent(b1) && inContent(c));
  // Closing takes out the cells of the children but leaves the row's own cell in place.
  tree->CloseRow(b);
  EXPECT_FALSE(inContent(b1));
  EXPECT_TRUE(inContent(b));
  // Removing a row takes its descendants along, so a1 leaves with a.
  tree->RemoveRow(a);
  EXPECT_FALSE(inContent(a));
  EXPECT_FALSE(inContent(a1));
  // The cells left keep the display order.
  ASSERT_EQ(content->UI_GetChildCount(), 2u);
  EXPECT_EQ(content->UI_GetChild(0), b->GetCellView(0).get());
  EXPECT_EQ(content->UI_GetChild(1), c->GetCellView(0).get());
  tree->RemoveAllRows();
  EXPECT_EQ(content->UI_GetChildCount(), 0u);
  EXPECT_FALSE(inContent(b) || inContent(c));
}

TEST_F(TreeTest, ACellViewLeavingInALayoutAtTheEndOfADeferralTakesTheFocusWithIt) {
  RowP a = Add("a");
  RowP a1 = Add("a1", a);
  RowP b = Add("b");
  Show();
  ui::UI_SubViewP field(new ui::UI_SubView());
  a1->GetCellView(0)->ChildPushBack(field);
  ASSERT_TRUE(field->UI_GainKeyboardFocus());
  {
    UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow defer(tree);
    tree->CloseRow(a);
  }
  EXPECT_EQ(a1->GetCellView(0)->UI_GetParentNode(), nullptr);
  EXPECT_EQ(ui::UI_NodeManager::Get()->GetKeyboardFocus(), nullptr);
  ui::UI_Node* const content = a->GetCellView(0)->UI_GetParentNode();
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->UI_GetChildCount(), 2u);
  EXPECT_EQ(content->UI_GetChild(0), a->GetCellView(0).get());
  EXPECT_EQ(content->UI_GetChild(1), b->GetCellView(0).get());
}

TEST_F(TreeTest, AWalkOverTheListSeesRowsThatOpeningAddsBehindTheCurrentOne) {
  RowP a = Add("a");
  RowP a1 = Add("a1", a);
  Add("a11", a1);
  tree->CloseRow(a1);
  tree->CloseRow(a);
  std::vector<std::string> walked;
  // Has to be a reference: a copy would not show the rows added during the walk.
  UI_MultiColumnTree::RowList const& list = tree->GetOpenedRows();
  for (auto it = list.begin(); it != list.end(); ++it) {
    walked.push_back(names[it->get()]);
    // Opening inserts the children right behind the current row before the iterator advances, so
    // the walk reaches them next. This needs a list whose iterators survive insertion.
    tree->OpenRow(*it);
  }
  EXPECT_EQ(walked, Names({"a", "a1", "a11"}));
}

TEST_F(TreeTest, RowsEnteringTheViewportAreReportedWhenTheTreeGetsItsSize) {
  for (int i = 0; i < 8; ++i) Add("r" + std::to_string(i));
  EXPECT_TRUE(reports.empty());  // no size yet: nothing visible
  Show();
  // Rows of 20 in a height of 100: r0 to r4 cover 0 to 100, and r5 starts exactly at the edge,
  // which does not count as visible.
  EXPECT_EQ(reports, Names({"+r0", "+r1", "+r2", "+r3", "+r4"}));
  EXPECT_TRUE(tree->IsRowVisible(*tree->GetOpenedRows().begin()));
}

TEST_F(TreeTest, ScrollingReportsExactlyTheRowsThatLeaveAndEnter) {
  for (int i = 0; i < 10; ++i) Add("r" + std::to_string(i));
  Show();
  reports.clear();
  // A negative offset scrolls down. The view now covers 40 to 140, which is r2 to r6, and rows
  // that leave are reported before those that enter.
  tree->GetScrollView()->OffsetScroll(ui::PointT<float>(0, -40), nullptr, nullptr, true);
  EXPECT_EQ(reports, Names({"-r0", "-r1", "+r5", "+r6"}));
  reports.clear();
  window->Wheel(ui::PointT<float>(50, 50), -1);  // back up by 16 to 24: r1 partly in view, r6 still
  // From 24 to 124 the view shows part of r1 (20 to 40) and still part of r6 (120 to 140), so
  // nothing leaves.
  EXPECT_EQ(reports, Names({"+r1"}));
  reports.clear();
  window->Wheel(ui::PointT<float>(50, 50), -1);  // to 8: r7 was never in view, r6 leaves
  // From 8 to 108 the view shows r0 up to r5 (100 to 120), while r6 starts below it.
  EXPECT_EQ(reports, Names({"-r6", "+r0"}));
}

TEST_F(TreeTest, ResizingReportsTheRowsThatComeIntoView) {
  for (int i = 0; i < 10; ++i) Add("r" + std::to_string(i));
  Show();
  reports.clear();
  tree->UI_SetLocalRectF(ui::RectT<float>(0, 0, 200, 140));
  // 140 / 20 gives seven rows, so r5 and r6 are new. At height 40 only r0 and r1 remain.
  EXPECT_EQ(reports, Names({"+r5", "+r6"}));
  reports.clear();
  tree->UI_SetLocalRectF(ui::RectT<float>(0, 0, 200, 40));
  EXPECT_EQ(reports, Names({"-r2", "-r3", "-r4", "-r5", "-r6"}));
}

TEST_F(TreeTest, ChangesInsideADeferralScopeAreReportedOnceAtItsEnd) {
  RowP a = Add("a");
  Add("a1", a);
  Add("a2", a);
  RowP b = Add("b");
  Show();
  reports.clear();
  {
    // Holds back the reports until the end of this block. What counts is the difference between
    // the visible rows before and after, not the steps between.
    UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow defer(tree);
    tree->CloseRow(a);   // b moves up into place 2
    Add("c");            // c comes at place 3
    Add("b1", b);        // between b and c
    tree->OpenRow(a);    // and everything moves back down again
    tree->CloseRow(a);
    EXPECT_TRUE(reports.empty());
  }
  // Before: a, a1, a2, b visible. After: a, b, b1, c.
  EXPECT_EQ(reports, Names({"-a1", "-a2", "+b1", "+c"}));
  EXPECT_EQ(Displayed(), Names({"a", "b", "b1", "c"}));
}

TEST_F(TreeTest, NestedScopesReportOnlyAtTheOutermostEnd) {
  Show();
  {
    UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow outer(tree);
    {
      UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow inner(tree);
      Add("a");
    }
    // The inner scope has ended, but the outer one still holds the report back.
    EXPECT_TRUE(reports.empty());
  }
  EXPECT_EQ(reports, Names({"+a"}));
}

TEST_F(TreeTest, RemovedRowsAreNotReported) {
  RowP a = Add("a");
  Add("b");
  Show();
  reports.clear();
  tree->RemoveRow(a, false, false);
  // Row a was visible, yet its removal gives no "-a". Row b only moves up and stays in view, so it
  // gives none either.
  EXPECT_EQ(reports, Names());
  // The test's handle keeps the removed row alive, but the row no longer points to a tree.
  EXPECT_EQ(a->GetTree(), nullptr);
  EXPECT_EQ(Displayed(), Names({"b"}));
  tree->RemoveAllRows();
  EXPECT_TRUE(tree->GetOpenedRows().empty());
  EXPECT_EQ(reports, Names());
}

// Rows the owner still holds when the tree goes: a held row keeps its descendants, a held row
// whose parent goes with the tree keeps no pointer to it, and all of them are marked removed.
TEST_F(TreeTest, RowsHeldPastTheTreeAreRemovedAndKeepNoDestroyedParent) {
  RowP const kept = Add("kept");
  RowP const keptChild = Add("keptChild", kept);
  RowP const orphan = Add("orphan", Add("goes", Add("top")));
  Add("leaf", orphan);
  Show();
  window->ChildRemove(tree.get());
  tree.reset();
  for (RowP const& row : {kept, keptChild, orphan}) EXPECT_EQ(row->GetTree(), nullptr);
  EXPECT_EQ(keptChild->GetParentRow(), kept);
  EXPECT_EQ(kept->GetChildRow(0), keptChild);
  EXPECT_FALSE(orphan->GetParentRow());
  ASSERT_EQ(orphan->CountChildRows(), 1u);
  EXPECT_EQ(orphan->GetChildRow(0)->GetTree(), nullptr);
}

TEST_F(TreeTest, CellViewsArePlacedByLevelAndColumnWidth) {
  tree->SetColumnWidth(0, 180);
  RowP a = Add("a");
  RowP a1 = Add("a1", a);
  Show();
  float const indent0 = tree->GetCellIndent(0), indent1 = tree->GetCellIndent(1);
  // The indent is taken off the width, so cells of all levels end at the same right edge, 180. The
  // second row starts one row height down, at 20.
  EXPECT_EQ(a->GetCellView(0)->UI_GetLocalRectF(true), ui::RectT<float>(indent0, 0, 180 - indent0, 20));
  EXPECT_EQ(a1->GetCellView(0)->UI_GetLocalRectF(true), ui::RectT<float>(indent1, 20, 180 - indent1, 20));
  EXPECT_EQ(a->GetCellView(1), nullptr);
  RowP bare = tree->CreateAndAppendRow(RowP(), false);
  EXPECT_EQ(bare->GetCellView(0), nullptr);
}

TEST_F(TreeTest, ScrollRowIntoViewScrollsJustEnough) {
  std::vector<RowP> rows;
  for (int i = 0; i < 10; ++i) rows.push_back(Add("r" + std::to_string(i)));
  Show();
  tree->ScrollRowIntoView(rows[7]);
  // Row 7 covers 140 to 160, and a view of 100 shows its bottom edge first at 160 - 100 = 60.
  EXPECT_EQ(tree->GetScrollView()->GetScrollTop(), 60.0f);
  EXPECT_TRUE(tree->IsRowVisible(rows[7]));
  // Row 5 covers 100 to 120, inside the current view of 60 to 160, so the position must not
  // change.
  tree->ScrollRowIntoView(rows[5]);  // already in view
  EXPECT_EQ(tree->GetScrollView()->GetScrollTop(), 60.0f);
}

TEST_F(TreeTest, TheDisclosureTriangleTogglesAndReportsTheUsersChange) {
  std::vector<std::pair<std::string, bool>> disclosures;
  tree->SetRowDisclosureChangedCallback(UI_MultiColumnTree::DisclosureCallback(
      new boost::function<void(RowP, bool)>([&](RowP row, bool open) { disclosures.emplace_back(names[row.get()], open); })));
  RowP a = Add("a");
  Add("a1", a);
  Show();
  tree->CloseRow(a);  // by the program: not reported
  EXPECT_TRUE(disclosures.empty());
  // Hits the triangle at the left of the first row, which covers 0 to 20 in height. The row was
  // closed by code above, so the click opens it.
  window->Click(ui::PointT<float>(8, 10));
  EXPECT_TRUE(tree->IsRowOpen(a));
  ASSERT_EQ(disclosures.size(), 1u);
  EXPECT_EQ(disclosures[0], std::make_pair(std::string("a"), true));
}

TEST_F(TreeTest, SortTreeOrdersSiblingsByTheirSortText) {
  RowP b = Add("b"), a = Add("a");
  b->SetSortText(u"B");
  a->SetSortText(u"A");
  RowP a2 = Add("a2", a), a1 = Add("a1", a);
  a2->SetSortText(u"2");
  a1->SetSortText(u"1");
  // Sorts the children of a as well as the top level, and children stay under their parent.
  tree->SortTree();
  EXPECT_EQ(Displayed(), Names({"a", "a1", "a2", "b"}));
}

TEST_F(TreeTest, TabMovesThroughCellsInDisplayOrder) {
  // A plain view that accepts the keyboard focus, so that Tab has something to stop at in a cell.
  struct Focusable : ui::UI_SubView {
    bool UI_WantsKeyboardFocus() const override { return true; }
  };
  RowP a = Add("a"), b = Add("b");
  tree->CloseRow(a);
  Show();
  // Its cell view is created last, so focus order would be wrong if cells were kept in order of
  // creation.
  RowP a1 = Add("a1", a);  // displayed only once a opens, after b has its place among the cells
  tree->OpenRow(a);
  std::vector<ui::UI_Node*> focusables;
  // Lists the rows in display order, which makes focusables the expected sequence of stops.
  for (RowP const& row : {a, a1, b}) {
    boost::intrusive_ptr<Focusable> f(new Focusable());
    row->GetCellView(0)->ChildPushBack(f);
    f->UI_SetLocalRectF(ui::RectT<float>(0, 0, 10, 10));
    focusables.push_back(f.get());
  }
  std::vector<ui::UI_Node*> visited;
  for (int i = 0; i < 3; ++i) {
    // The first Tab, with nothing focused before, has to reach the first cell.
    window->Tab();
    visited.push_back(ui::UI_NodeManager::Get()->GetKeyboardFocus());
  }
  EXPECT_EQ(visited, focusables);
}

TEST_F(TreeTest, RowsWiderThanTheTreeScrollSidewaysSoTheirRightEndsCanBeClicked) {
  // Columns of 300 in a tree 200 wide: the right end of each row lies beyond the viewport (186).
  tree->SetColumnWidth(0, 300);
  std::vector<RowP> rows;
  for (int i = 0; i < 6; ++i) rows.push_back(Add("r" + std::to_string(i)));
  Show();
  controls::UI_ScrollView* const scroll = tree->GetScrollView();
  EXPECT_TRUE(scroll->GetScrollBarX()->UI_IsShown());
  // The bar's height comes off the viewport: r4 (80 to 100) is still partly in view, r5 not.
  EXPECT_EQ(reports, Names({"+r0", "+r1", "+r2", "+r3", "+r4"}));

  boost::intrusive_ptr<controls::UI_Button> button(new controls::UI_Button(u"End"));
  auto const cell = rows[1]->GetCellView(0);
  cell->ChildPushBack(button);
  float const cellWidth = cell->UI_GetLocalRectF(false).width;
  button->UI_SetLocalRectF(ui::RectT<float>(cellWidth - 40, 0, 40, 20));
  testsupport::Counter clicks;
  button->NotifyWhenChanged(clicks.Notifier());

  window->ClickNode(button.get());  // its centre lies beyond the viewport's right edge
  EXPECT_EQ(clicks.calls, 0);
  for (int notch = 0; notch < 8; ++notch) {
    window->Wheel(ui::PointT<float>(50, 30), 1, ui::kWheelAxis_Vertical, ui::ModifierFlags(ui::kModifier_Shift));
  }
  EXPECT_EQ(scroll->GetScrollLeft(), 114.0f);  // 300 - 186: the right ends at the viewport's edge
  window->ClickNode(button.get());
  EXPECT_EQ(clicks.calls, 1);
  // Scrolling sideways changes no row's visibility.
  EXPECT_EQ(reports.size(), 5u);

  // Columns that fit: no bar, and back at the left edge.
  tree->SetColumnWidth(0, 186);
  EXPECT_FALSE(scroll->GetScrollBarX()->UI_IsShown());
  EXPECT_EQ(scroll->GetScrollLeft(), 0.0f);
}

TEST_F(TreeTest, OpeningAndClosingInALongTreeLeavesEveryRowWhereAFullLayoutPutsIt) {
  // 40 top rows of 3 children of 2 grandchildren, all closed, scrolled to the 11th: each step
  // opens or closes one row above, in or below the viewport (5 rows of 20).
  std::map<std::string, RowP> rows;
  {
    UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow defer(tree);
    for (int t = 0; t < 40; ++t) {
      std::string const top = "t" + std::to_string(t);
      rows[top] = Add(top);
      for (int c = 0; c < 3; ++c) {
        std::string const child = top + "c" + std::to_string(c);
        rows[child] = Add(child, rows[top]);
        for (int g = 0; g < 2; ++g) tree->CloseRow(Add(child + "g" + std::to_string(g), rows[child]));
        tree->CloseRow(rows[child]);
      }
      tree->CloseRow(rows[top]);
    }
  }
  Show();
  tree->GetScrollView()->OffsetScroll(ui::PointT<float>(0, -210), nullptr, nullptr, true);
  ui::UI_Node* const content = rows["t0"]->GetCellView(0)->UI_GetParentNode();
  ASSERT_NE(content, nullptr);

  struct Step {
    char const* row;
    bool click;  // on its triangle through the window; else by ToggleRowByUser (out of view)
    std::vector<std::string> reports;  // in the order the tree gives them
  };
  std::vector<Step> const steps = {
      {"t11", true, {"-t13", "-t14", "-t15", "+t11c0", "+t11c1", "+t11c2"}},
      {"t11c1", true, {"-t11c2", "-t12", "+t11c1g0", "+t11c1g1"}},
      {"t10", true, {"-t11c1", "-t11c1g0", "-t11c1g1", "+t10c0", "+t10c1", "+t10c2"}},
      {"t10", true, {"-t10c0", "-t10c1", "-t10c2", "+t11c1", "+t11c1g0", "+t11c1g1"}},
      {"t11", true, {"-t11c0", "-t11c1", "-t11c1g0", "-t11c1g1", "+t12", "+t13", "+t14", "+t15"}},
      {"t11", true, {"-t12", "-t13", "-t14", "-t15", "+t11c0", "+t11c1", "+t11c1g0", "+t11c1g1"}},
      {"t39", false, {}},
      {"t2", false, {"-t11c1", "-t11c1g0", "-t11c1g1", "+t7", "+t8", "+t9"}},
      {"t2", false, {"-t7", "-t8", "-t9", "+t11c1", "+t11c1g0", "+t11c1g1"}},
      {"t11c1", true, {"-t11c1g0", "-t11c1g1", "+t11c2", "+t12"}},
  };
  for (Step const& step : steps) {
    SCOPED_TRACE(step.row);
    RowP const& row = rows[step.row];
    reports.clear();
    if (step.click) {
      ui::RectT<float> const place = tree->GetRowRect(row);
      window->Click(ui::PointT<float>(static_cast<float>(row->GetLevel()) * 16.0f + 8.0f, place.y + 10.0f));
    } else {
      tree->ToggleRowByUser(row);
    }
    EXPECT_EQ(reports, step.reports);
    // The content holds the displayed rows' cells in display order, each at its row's place.
    float const top = tree->GetScrollView()->GetScrollTop();
    std::size_t index = 0;
    for (RowP const& shown : tree->GetOpenedRows()) {
      ASSERT_LT(index, content->UI_GetChildCount());
      std::string const& name = names[shown.get()];
      ASSERT_EQ(content->UI_GetChild(index), shown->GetCellView(0).get()) << name;
      float const y = 20.0f * static_cast<float>(index);
      EXPECT_EQ(shown->GetCellView(0)->UI_GetLocalRectF(true).y, y) << name;
      EXPECT_EQ(tree->GetRowRect(shown).y, y - top) << name;
      EXPECT_EQ(tree->IsRowVisible(shown), y + 20.0f > top && y < top + 100.0f) << name;
      ++index;
    }
    EXPECT_EQ(content->UI_GetChildCount(), index);
    EXPECT_EQ(tree->GetScrollView()->GetContentSize().y, 20.0f * static_cast<float>(index));
  }
  // A click in view reaches what the cell of the row under it holds.
  boost::intrusive_ptr<controls::UI_Button> button(new controls::UI_Button(u"Go"));
  auto const cell = rows["t11c1"]->GetCellView(0);
  cell->ChildPushBack(button);
  button->UI_SetLocalRectF(ui::RectT<float>(0, 0, 40, 20));
  testsupport::Counter clicks;
  button->NotifyWhenChanged(clicks.Notifier());
  window->ClickNode(button.get());
  EXPECT_EQ(clicks.calls, 1);
}

// A layout leaves alone the rows that keep their place: after each change every displayed row's
// cell views must still be the content's children in display order, each at its row's place and
// with the column's present width.
TEST_F(TreeTest, EveryLayoutLeavesEachDisplayedRowsCellsAtItsPlace) {
  std::map<std::string, RowP> rows;
  auto const build = [&] {
    UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow defer(tree);
    for (int t = 0; t < 6; ++t) {
      std::string const top = "t" + std::to_string(t);
      rows[top] = Add(top);
      for (int c = 0; c < 3; ++c) rows[top + "c" + std::to_string(c)] = Add(top + "c" + std::to_string(c), rows[top]);
    }
  };
  build();
  Show();
  struct Step {
    char const* what;
    std::function<void()> change;
  };
  std::vector<Step> const steps = {
      {"resize", [&] { tree->UI_SetLocalRectF(ui::RectT<float>(0, 0, 220, 90)); }},
      {"close in the middle", [&] { tree->CloseRow(rows["t2"]); }},
      {"close and open deferred",
       [&] {
         UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow defer(tree);
         tree->CloseRow(rows["t4"]);
         tree->OpenRow(rows["t2"]);
         tree->CloseRow(rows["t0"]);
       }},
      {"remove in the middle", [&] { tree->RemoveRow(rows["t3c1"]); }},
      {"column width", [&] { tree->SetColumnWidth(0, 150); }},
      {"rows shown deferred",
       [&] {
         UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow defer(tree);
         tree->OpenRow(rows["t4"]);
         rows["t5c3"] = Add("t5c3", rows["t5"]);
       }},
      {"open at the top", [&] { tree->OpenRow(rows["t0"]); }},
      {"remove a top row", [&] { tree->RemoveRow(rows["t1"]); }},
      {"rows made anew",
       [&] {
         tree->RemoveAllRows();
         rows.clear();
         build();
       }},
      {"same size again", [&] { tree->UI_SetLocalRectF(ui::RectT<float>(0, 0, 200, 100)); }},
  };
  for (Step const& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    ASSERT_FALSE(tree->GetOpenedRows().empty());
    ui::UI_Node* const content = tree->GetOpenedRows().front()->GetCellView(0)->UI_GetParentNode();
    ASSERT_NE(content, nullptr);
    std::size_t index = 0;
    float const width = tree->GetColumnWidth(0);
    for (RowP const& shown : tree->GetOpenedRows()) {
      std::string const& name = names[shown.get()];
      ASSERT_LT(index, content->UI_GetChildCount());
      ASSERT_EQ(content->UI_GetChild(index), shown->GetCellView(0).get()) << name;
      EXPECT_EQ(shown->GetCellView(0)->UI_GetParentNode(), content) << name;
      float const indent = tree->GetCellIndent(shown->GetLevel());
      EXPECT_EQ(shown->GetCellView(0)->UI_GetLocalRectF(true),
                ui::RectT<float>(indent, 20.0f * static_cast<float>(index), width - indent, 20.0f))
          << name;
      ++index;
    }
    EXPECT_EQ(content->UI_GetChildCount(), index);
    EXPECT_EQ(tree->GetScrollView()->GetContentSize().y, 20.0f * static_cast<float>(index));
  }
}

// The cell views of rows made anew enter the content before they are placed, so that what they
// hold sees its place in the tree as its size follows the cell's.
TEST_F(TreeTest, CellViewsOfNewRowsAreInTheTreeWhenTheirSizeIsSet) {
  struct Watcher : ui::UI_SubView {
    explicit Watcher(UI_MultiColumnTree const* tree) : tree_(tree) {}
    void UI_SizeChanged(ui::RectT<float> const&) override {
      seenY = ui::UI_Node::UI_GetSelfToSpecificParentMatrix(this, tree_).ty;
    }
    UI_MultiColumnTree const* tree_;
    float seenY = -1;
  };
  Show();
  std::vector<boost::intrusive_ptr<Watcher>> watchers;
  {
    UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow defer(tree);
    tree->RemoveAllRows();
    for (int i = 0; i < 3; ++i) {
      RowP const row = Add("r" + std::to_string(i));
      auto const cell = row->GetCellView(0);
      cell->UI_SetLayoutsChildren(true);
      boost::intrusive_ptr<Watcher> watcher(new Watcher(tree.get()));
      cell->ChildPushBack(watcher);
      watcher->UI_SetLayoutBinding(ui::Flags<unsigned char>(ui::kLayoutBind_Right));
      watchers.push_back(watcher);
    }
  }
  for (std::size_t i = 0; i < watchers.size(); ++i) {
    EXPECT_EQ(watchers[i]->seenY, 20.0f * static_cast<float>(i)) << i;
  }
}

// Removing every row, and the tree's destruction, let go of the cell views as the rows are walked:
// each must end without a parent (also those held elsewhere), and the focus in one of them must
// go with it.
TEST(TreeRelease, CellViewsLeftByAllRowsEndWithoutParentAndTakeTheFocus) {
  for (bool destroy : {false, true}) {
    for (bool focusInCell : {false, true}) {
      SCOPED_TRACE(std::string(destroy ? "destroyed" : "rows removed") + (focusInCell ? ", focus in a cell" : ""));
      boost::intrusive_ptr<UI_MultiColumnTree> tree(new UI_MultiColumnTree(1, 20.0f));
      tree->UI_SetLocalRectF(ui::RectT<float>(0, 0, 200, 100));
      std::vector<ui::UI_SubViewP> cells;
      {
        RowP const a = tree->CreateAndAppendRow(RowP(), true);
        RowP const a1 = tree->CreateAndAppendRow(a, true);
        RowP const b = tree->CreateAndAppendRow(RowP(), true);
        for (RowP const& row : {a, a1, b}) cells.push_back(row->GetCellView(0));
      }
      ui::UI_SubViewP field(new ui::UI_SubView());
      cells[1]->ChildPushBack(field);
      if (focusInCell) {
        ASSERT_TRUE(field->UI_GainKeyboardFocus());
      }
      ui::UI_Node* const content = cells[0]->UI_GetParentNode();
      ASSERT_NE(content, nullptr);
      if (destroy) {
        tree.reset();
      } else {
        tree->RemoveAllRows();
        EXPECT_EQ(content->UI_GetChildCount(), 0u);
      }
      for (auto const& cell : cells) EXPECT_EQ(cell->UI_GetParentNode(), nullptr);
      EXPECT_EQ(ui::UI_NodeManager::Get()->GetKeyboardFocus(), nullptr);
      ui::UI_NodeManager::Get()->SetKeyboardFocus(nullptr);
    }
  }
}
