// The row cell and the shared label column: placement of label, value and link against the
// column, the column's limits, the user's drag of its edge across rows and panels, and the cell's
// size following its cell view.

#include <gtest/gtest.h>

#include <memory>

#include <qelmetadataui/MetadataView.h>
#include <qelmetadataui/MetadataViewCell.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/pictor/Theme.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

#include "support/CellFixtures.h"
#include "support/MetadataFixtures.h"
#include "support/MetadataViewFixtures.h"
#include "support/SchemaBuilder.h"

namespace qelmetadataui {
namespace {

using qelui::pictor::RecordingSupplier;
using qelui::pictor::SurfaceCall;
using qelui::testing::RootWindow;
using qelui::ui::PointT;
using qelui::ui::RectT;
using qelui::ui::UI_NodeManager;
using testsupport::AddCell;
using testsupport::AddTree;
using testsupport::CellContent;
using testsupport::FrameOf;
using testsupport::RowP;
using testsupport::TreeP;

// Column-0 cell views start after the tree's indentation and disclosure room.
constexpr float kIndent0 = 16.0f;
// Each further level moves the cell view 16 to the right.
constexpr float kIndent1 = 32.0f;
// The shared width is measured from the tree's left edge, indentation included. A cell subtracts
// its own indent: 165 gives a label of 149 at level 0 and 133 at level 1.
constexpr float kStartWidth = 165.0f;
// A tree 500 wide gives a level-0 cell 484 wide.
constexpr float kTreeWidth = 500.0f;
constexpr float kCellWidth = kTreeWidth - kIndent0;

// Puts real trees and cells in a window whose drawing is recorded, so tests can send pointer and
// key input and then read child frames, the shared width or the painted lines.
class MetadataViewCellTest : public ::testing::Test {
 protected:
  MetadataViewCellTest() : window(RootWindow::Create(800, 600, &supplier)) {}

  /// A panel's tree at y with one top-level row.
  TreeP AddPanel(float y, float width = kTreeWidth) {
    return AddTree(window.get(), RectT<float>(0, y, width, 200));
  }
  // A null parent makes a top-level row, any other a row nested below it.
  RowP AddRow(TreeP const& tree, RowP const& parent = RowP()) { return tree->CreateAndAppendRow(parent, true); }

  /// The window point at x (cell coordinates) in the middle of the cell's height.
  static PointT<float> At(MetadataViewCellP const& cell, float x) {
    // The rows are 18 high, so 9 is their middle. The cell must still be in the window, because
    // the point is converted through it.
    return RootWindow::PointIn(cell.get(), PointT<float>(x, 9));
  }

  // Painting does more than record: it is also when cells pick up a shared width that was changed
  // elsewhere.
  boost::intrusive_ptr<qelui::pictor::RecordingSurface> Paint() {
    auto surface = supplier.CreateRecordingSurface(800, 600);
    window->Paint(surface.get());
    return surface;
  }

  /// The label-column lines painted, as surface x positions.
  static std::vector<float> ColumnLines(qelui::pictor::RecordingSurface const& surface) {
    // A line is recognised by its theme color together with a width of exactly 1. Positions are
    // taken in surface coordinates, so rows of different indentation can be compared.
    std::vector<float> xs;
    for (SurfaceCall const& call : surface.Calls(SurfaceCall::kFillRect)) {
      if (call.color == qelui::pictor::GetColor(qelui::pictor::kTheme_LabelColumnLine) &&
          call.rect.width == 1.0f) {
        xs.push_back(call.DeviceRect().x);
      }
    }
    return xs;
  }

  static int Cursor() { return UI_NodeManager::Get()->GetResourceManager()->GetDisplayedCursor(); }

  // The shared width outlives a single cell or panel, so every test has to start from a known 165
  // rather than from what an earlier drag left.
  testsupport::SharedLabelWidthScope sharedWidth{kStartWidth};
  RecordingSupplier supplier;
  // Declared after the supplier it was given a pointer to, so it is destroyed first.
  qelui::testing::RootWindowP window;
};

// ---- Placement ---------------------------------------------------------------------------------

TEST_F(MetadataViewCellTest, LabelColumnEndsAtTheSameTreePlaceInEveryRow) {
  TreeP const tree = AddPanel(0);
  RowP const top = AddRow(tree);
  RowP const child = AddRow(tree, top);
  MetadataViewCellP const outer = AddCell(tree, top);
  MetadataViewCellP const inner = AddCell(tree, child);

  // The label widths differ by the 16 of indentation, 149 against 133, which is what puts both
  // edges at 165 in the tree. The values start 5 further right, at 154 and 138 in their own cells.
  EXPECT_FLOAT_EQ(outer->GetLabelWidth(), kStartWidth - kIndent0);
  EXPECT_FLOAT_EQ(inner->GetLabelWidth(), kStartWidth - kIndent1);
  EXPECT_EQ(FrameOf(outer->GetChild_Label()), RectT<float>(0, 0, kStartWidth - kIndent0, 18));
  EXPECT_EQ(FrameOf(inner->GetChild_Label()), RectT<float>(0, 0, kStartWidth - kIndent1, 18));
  EXPECT_FLOAT_EQ(FrameOf(outer->GetChild_Value()).x, kStartWidth - kIndent0 + 5);
  EXPECT_FLOAT_EQ(FrameOf(inner->GetChild_Value()).x, kStartWidth - kIndent1 + 5);

  // Both rows draw the column's edge at the same window x.
  auto const surface = Paint();
  EXPECT_EQ(ColumnLines(*surface), (std::vector<float>{kStartWidth, kStartWidth}));
}

// Expected frames in cell coordinates for one cell width. The link fields are checked only when
// the content has a link.
struct PlacementCase {
  char const* name;
  float cellWidth;
  CellContent content;
  RectT<float> value;
  RectT<float> link;
  bool linkShown;
};

TEST_F(MetadataViewCellTest, ValueAndLinkArePlacedRightOfTheColumn) {
  float const L = kStartWidth - kIndent0;  // 149
  float const N = 80;                       // the narrowest label column
  CellContent valueOnly;
  CellContent roomForLink;
  roomForLink.hasLinkButton = true;
  CellContent withLink = roomForLink;
  withLink.link = true;
  CellContent checkbox;
  checkbox.checkboxValue = true;
  PlacementCase const cases[] = {
      {"value to the right edge", 484, valueOnly, {L + 5, 0, 484 - (L + 5), 18}, {}, false},
      {"room left for a link the row lacks", 484, roomForLink, {L + 5, 0, 484 - 21 - (L + 5), 18}, {}, false},
      {"link at the right edge", 484, withLink, {L + 5, 0, 484 - 21 - (L + 5), 18}, {465, 0, 19, 18}, true},
      {"check box 2 lower, same bottom", 484, checkbox, {L + 5, 2, 484 - (L + 5), 16}, {}, false},
      // A cell this narrow shows the narrowest label column, 80.
      {"link hidden when not wider than label + 21", N + 21, withLink, {N + 5, 0, 16, 18}, {N + 2, 0, 19, 18}, false},
      {"link shown one wider", N + 22, withLink, {N + 5, 0, 17, 18}, {N + 3, 0, 19, 18}, true},
      // The label then takes the whole cell and the value gets no width at all, never less.
      {"link never left of 1", 10, withLink, {15, 0, 0, 18}, {1, 0, 9, 18}, false},
  };
  float y = 0;
  for (PlacementCase const& c : cases) {
    SCOPED_TRACE(c.name);
    TreeP const tree = AddPanel(y, c.cellWidth + kIndent0);
    y += 20;
    MetadataViewCellP const cell = AddCell(tree, AddRow(tree), c.content);
    EXPECT_EQ(FrameOf(cell->GetChild_Value()), c.value);
    if (c.content.link) {
      EXPECT_EQ(FrameOf(cell->GetChild_Link()), c.link);
      EXPECT_EQ(cell->GetChild_Link()->UI_IsShown(), c.linkShown);
    }
  }
}

// Without a value there is nothing to separate from the label, so the column's edge is not drawn.
TEST_F(MetadataViewCellTest, CellWithOnlyALabelDrawsNoColumnLine) {
  TreeP const tree = AddPanel(0);
  CellContent labelOnly;
  labelOnly.value = false;
  AddCell(tree, AddRow(tree), labelOnly);
  auto const surface = Paint();
  EXPECT_TRUE(ColumnLines(*surface).empty());
}

// ---- The column's width ------------------------------------------------------------------------

struct WidthCase {
  float cellWidth;
  float asked;
  float labelWidth;  // cell coordinates
};

// The upper limit is the cell's width less 100, so 384 in a cell of 484. In a cell of 150 that
// would be 50, below the minimum, and the minimum of 80 wins.
TEST_F(MetadataViewCellTest, SetLabelWidthKeepsTheColumnBetween80AndWidthLess100) {
  WidthCase const cases[] = {
      {484, 200, 200},  // within the limits
      {484, 50, 80},    // too narrow
      {484, 450, 384},  // leaves less than 100 for the value
      {150, 120, 80},   // a cell narrower than 180 always gets 80
      {150, 10, 80},
  };
  for (WidthCase const& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.cellWidth << " asked " << c.asked);
    // The previous case moved the shared width, so it is put back before the next cell is built
    // from it.
    MetadataView::SetSharedLabelWidth(kStartWidth);
    TreeP const tree = AddPanel(0, c.cellWidth + kIndent0);
    MetadataViewCellP const cell = AddCell(tree, AddRow(tree));
    cell->SetLabelWidth(c.asked);
    EXPECT_FLOAT_EQ(cell->GetLabelWidth(), c.labelWidth);
    // The cell adds its indent before sharing the width: a label of 200 is stored as 216.
    EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), c.labelWidth + kIndent0);
    EXPECT_FLOAT_EQ(FrameOf(cell->GetChild_Label()).width, c.labelWidth);
    window->DeleteChildren();
  }
}

// The cell already has a label of 149, so asking for it again must cause no redraw. The second
// call, with 200, shows that the counter does react to a real change.
TEST_F(MetadataViewCellTest, SettingTheCurrentWidthInvalidatesNothing) {
  TreeP const tree = AddPanel(0);
  MetadataViewCellP const cell = AddCell(tree, AddRow(tree));
  unsigned long const before = UI_NodeManager::Get()->GetInvalidationCount();
  cell->SetLabelWidth(kStartWidth - kIndent0);
  EXPECT_EQ(UI_NodeManager::Get()->GetInvalidationCount(), before);
  cell->SetLabelWidth(200);
  EXPECT_GT(UI_NodeManager::Get()->GetInvalidationCount(), before);
}

// Setting the shared width does not reach existing cells at once: the value stays at 154 until
// painting re-places it. The shared 216 is 200 in a level-0 cell, which puts the value at 205.
TEST_F(MetadataViewCellTest, SharedWidthSetByTheViewTakesEffectAtTheNextPaint) {
  TreeP const tree = AddPanel(0);
  MetadataViewCellP const cell = AddCell(tree, AddRow(tree));
  MetadataView::SetSharedLabelWidth(216);
  EXPECT_FLOAT_EQ(FrameOf(cell->GetChild_Value()).x, kStartWidth - kIndent0 + 5);
  Paint();
  EXPECT_FLOAT_EQ(FrameOf(cell->GetChild_Value()).x, 200 + 5);
}

// ---- Dragging the column's edge ----------------------------------------------------------------

TEST_F(MetadataViewCellTest, DragInOneRowMovesTheEdgeOfEveryRowOfEveryPanel) {
  TreeP const first = AddPanel(0);
  RowP const top = AddRow(first);
  MetadataViewCellP const dragged = AddCell(first, top);
  MetadataViewCellP const nested = AddCell(first, AddRow(first, top));
  // Placed at 250, clear of the first panel, which is 200 high.
  TreeP const second = AddPanel(250);
  MetadataViewCellP const other = AddCell(second, AddRow(second));
  Paint();

  float const edge = dragged->GetLabelWidth();
  window->Drag(At(dragged, edge), At(dragged, edge + 40));

  EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), nullptr);
  EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth + 40);
  // The dragged cell re-places at once; the others when they are next painted.
  EXPECT_FLOAT_EQ(FrameOf(dragged->GetChild_Value()).x, edge + 40 + 5);
  EXPECT_FLOAT_EQ(FrameOf(other->GetChild_Value()).x, edge + 5);
  auto const surface = Paint();
  EXPECT_FLOAT_EQ(FrameOf(other->GetChild_Value()).x, edge + 40 + 5);
  EXPECT_FLOAT_EQ(FrameOf(nested->GetChild_Value()).x, kStartWidth + 40 - kIndent1 + 5);
  EXPECT_EQ(ColumnLines(*surface), (std::vector<float>{kStartWidth + 40, kStartWidth + 40, kStartWidth + 40}));
}

// A press without a release keeps the drag open, so each move can be checked while it runs. The
// limits are those of SetLabelWidth: 470 is cut to 384 and 3 is raised to 80, and the release
// keeps the limited width.
TEST_F(MetadataViewCellTest, DragFollowsThePointerWithinTheColumnLimits) {
  TreeP const tree = AddPanel(0);
  MetadataViewCellP const cell = AddCell(tree, AddRow(tree));
  window->Press(At(cell, cell->GetLabelWidth()));
  ASSERT_NE(UI_NodeManager::Get()->GetInputCapture(), nullptr);
  EXPECT_EQ(Cursor(), qelui::ui::kCursor_ColumnResize);

  window->MoveTo(At(cell, 250));
  EXPECT_FLOAT_EQ(cell->GetLabelWidth(), 250);
  window->MoveTo(At(cell, 470));
  EXPECT_FLOAT_EQ(cell->GetLabelWidth(), kCellWidth - 100);
  window->MoveTo(At(cell, 3));
  EXPECT_FLOAT_EQ(cell->GetLabelWidth(), 80);
  window->Release(At(cell, 3));
  EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), 80 + kIndent0);
}

// Each move changes the shared width at once, so cancelling has to put back the width from the
// time of the press.
TEST_F(MetadataViewCellTest, EscapeCancelsTheDragAndRestoresTheWidth) {
  TreeP const tree = AddPanel(0);
  MetadataViewCellP const cell = AddCell(tree, AddRow(tree));
  float const edge = cell->GetLabelWidth();
  window->Press(At(cell, edge));
  window->MoveTo(At(cell, edge + 60));
  EXPECT_FLOAT_EQ(cell->GetLabelWidth(), edge + 60);

  window->Key(qelui::ui::kKeyCode_Escape);
  EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), nullptr);
  EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth);
  EXPECT_FLOAT_EQ(FrameOf(cell->GetChild_Value()).x, edge + 5);
  EXPECT_EQ(Cursor(), qelui::ui::kCursor_Default);
  // The button is still down when Escape ends the drag. Its later release must not apply the
  // abandoned position.
  window->Release(At(cell, edge + 60));
  EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth);
}

// Taking the panel out of the window has to end the drag like a cancel, or input would stay
// captured by a cell that is no longer shown and the other panels would keep a half-dragged width.
TEST_F(MetadataViewCellTest, RemovingThePanelDuringADragCancelsItAndRestoresTheWidth) {
  TreeP tree = AddPanel(0);
  MetadataViewCellP cell = AddCell(tree, AddRow(tree));
  float const edge = cell->GetLabelWidth();
  // Kept as a window point because the cell needed for the conversion is gone by the later moves.
  PointT<float> const pressed = At(cell, edge);
  window->Press(pressed);
  window->MoveTo(PointT<float>(pressed.x + 60, pressed.y));
  // Makes sure the drag really changed the width, since the restore checked below would otherwise
  // prove nothing.
  ASSERT_NE(MetadataView::GetSharedLabelWidth(), kStartWidth);

  // The host takes the panel away mid-drag; the drag holds the cell, nothing holds the tree.
  window->ChildRemove(tree.get());
  cell.reset();
  tree.reset();
  EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), nullptr);
  EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth);
  // Moves to 90, not the earlier 60, so a drag still listening would show up as a changed width.
  window->MoveTo(PointT<float>(pressed.x + 90, pressed.y));
  window->Release(PointT<float>(pressed.x + 90, pressed.y));
  EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth);
}

// One press near the edge, with separate expectations for the cursor on hovering and for the drag
// on pressing.
struct PressCase {
  char const* name;
  float offset;  // from the column's edge
  qelui::ui::MouseButton button;
  bool shares;
  bool cursor;  // the pointer there shows the resize cursor
  bool starts;
};

// The distance must be less than 2: 1.5 on either side starts a drag and exactly 2 does not. The
// right button shows why cursor and drag are checked apart, since hovering shows the resize cursor
// but the press starts nothing.
TEST_F(MetadataViewCellTest, OnlyALeftPressWithin2OfTheEdgeStartsADrag) {
  PressCase const cases[] = {
      {"on the edge", 0, qelui::ui::kMouseButton_Left, true, true, true},
      {"just right of it", 1.5f, qelui::ui::kMouseButton_Left, true, true, true},
      {"just left of it, on the label", -1.5f, qelui::ui::kMouseButton_Left, true, true, true},
      {"exactly 2 away", 2, qelui::ui::kMouseButton_Left, true, false, false},
      {"right button", 0, qelui::ui::kMouseButton_Right, true, true, false},
      {"cell without a label column", 0, qelui::ui::kMouseButton_Left, false, false, false},
  };
  for (PressCase const& c : cases) {
    SCOPED_TRACE(c.name);
    window->DeleteChildren();
    TreeP const tree = AddPanel(0);
    CellContent content;
    content.sharesLabelColumn = c.shares;
    MetadataViewCellP const cell = AddCell(tree, AddRow(tree), content);
    // The edge of a sharing cell, in either case: a cell that does not share has none.
    float const x = kStartWidth - kIndent0 + c.offset;

    // The cursor is read before the press, so it reflects only where the pointer is.
    window->MoveTo(At(cell, x));
    EXPECT_EQ(Cursor() == qelui::ui::kCursor_ColumnResize, c.cursor);
    window->Press(At(cell, x), c.button);
    EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture() != nullptr, c.starts);
    // Ends any drag the case began, so the next one starts without captured input.
    window->Release(At(cell, x), c.button);
  }
}

// ---- Panels sharing the column -------------------------------------------------------------------

// Metadata panels of one schema with a text and a structure of one field, every row open, each in
// a window of its own (the one made last takes the input).
class SharedColumnPanelsTest : public MetadataViewCellTest {
 protected:
  SharedColumnPanelsTest()
      : shots(qeltest::SchemaBuilder("shot", "Shots")
                  .Text("title", "Title")
                  .Structure("camera", "Camera", {{"make", "Make"}})
                  .Register()) {}

  std::unique_ptr<qeltest::PanelOfSize> MakePanel(float width) {
    std::unique_ptr<qeltest::PanelOfSize> panel(
        new qeltest::PanelOfSize(width, 300, qelmetadata::MakeSchemaDefinitionRange({shots})));
    panel->view->SetProvider(qeltest::ProviderFromPacket(qeltest::PacketForSchemas(
        {shots}, "<shot:title>Harbour</shot:title><shot:camera rdf:parseType=\"Resource\">"
                 "<shot:make>Ikon</shot:make></shot:camera>")));
    Open(*panel);
    return panel;
  }
  void Open(qeltest::PanelOfSize& panel) {
    auto* const tree = panel.view->GetTree();
    RowP const camera = panel.view->RowForPath(qeltest::SchemaPath(shots, "camera"));
    if (!tree->IsRowOpen(camera)) tree->ToggleRowByUser(camera);
    PaintPanel(panel);
  }
  static boost::intrusive_ptr<qelui::pictor::RecordingSurface> PaintPanel(qeltest::PanelOfSize& panel) {
    auto surface = panel.supplier.CreateRecordingSurface(800, 300);
    panel.window->Paint(surface.get());
    return surface;
  }
  MetadataViewCellP CellOf(qeltest::PanelOfSize const& panel, char const* propertyPath) const {
    RowP const row = panel.view->RowForPath(qeltest::SchemaPath(shots, propertyPath));
    return MetadataViewCellP(dynamic_cast<MetadataViewCell*>(row->GetCellView(0)->ChildGet(0).get()));
  }

  qeltest::ScopedMetadataFramework framework;
  boost::shared_ptr<qelmetadata::SchemaDefinition> const shots;
};

TEST_F(SharedColumnPanelsTest, ANarrowPanelKeepsItsValuesAndAGrabbableEdgeWhateverTheSharedWidth) {
  auto const wide = MakePanel(800);
  MetadataViewCellP const wideTitle = CellOf(*wide, "title");
  float const edge = wideTitle->GetLabelWidth();
  wide->window->Drag(At(wideTitle, edge), At(wideTitle, edge + 500));
  ASSERT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth + 500);

  auto const narrow = MakePanel(260);
  float const column = narrow->view->GetTree()->GetColumnWidth(0);
  auto const surface = PaintPanel(*narrow);
  // In each row the edge stands as far right as leaves the value its room: at the same tree x.
  for (char const* path : {"title", "camera/shot:make"}) {
    SCOPED_TRACE(path);
    MetadataViewCellP const cell = CellOf(*narrow, path);
    float const width = cell->UI_GetLocalRectF(false).width;
    EXPECT_FLOAT_EQ(FrameOf(cell->GetChild_Label()).width, width - 100);
    EXPECT_EQ(FrameOf(cell->GetChild_Value()), RectT<float>(width - 95, 0, 95, 18));
  }
  EXPECT_EQ(ColumnLines(*surface), (std::vector<float>{column - 100, column - 100}));

  // The edge is grabbed where it is drawn, and the drag moves it for every panel.
  MetadataViewCellP const title = CellOf(*narrow, "title");
  float const shown = FrameOf(title->GetChild_Label()).width;
  narrow->window->Drag(At(title, shown), At(title, shown - 20));
  EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), column - 120);
  PaintPanel(*narrow);
  EXPECT_FLOAT_EQ(FrameOf(CellOf(*narrow, "camera/shot:make")->GetChild_Label()).width,
                  column - 120 - kIndent1);
}

TEST_F(SharedColumnPanelsTest, ARebuildDuringADragCancelsItAndRestoresTheWidthItStartedFrom) {
  for (char const* path : {"title", "camera/shot:make"}) {
    SCOPED_TRACE(path);
    MetadataView::SetSharedLabelWidth(kStartWidth);
    auto const panel = MakePanel(600);
    MetadataViewCellP const cell = CellOf(*panel, path);
    float const edge = cell->GetLabelWidth();
    panel->window->Press(At(cell, edge));
    panel->window->MoveTo(At(cell, edge + 60));
    ASSERT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth + 60);

    // The provider changes: every row is built anew while the drag runs.
    panel->view->SetProvider(qeltest::ProviderFromPacket(qeltest::PacketForSchemas({shots}, "")));
    EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), nullptr);
    EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth);
    panel->window->Release(At(cell, edge + 90));
    EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth);
  }
}

TEST_F(SharedColumnPanelsTest, ADragCancelledInANarrowPanelRestoresTheWiderSharedWidth) {
  MetadataView::SetSharedLabelWidth(kStartWidth + 300);
  auto const narrow = MakePanel(260);
  MetadataViewCellP const title = CellOf(*narrow, "title");
  float const shown = FrameOf(title->GetChild_Label()).width;
  narrow->window->Press(At(title, shown));
  narrow->window->MoveTo(At(title, shown - 30));
  narrow->window->Key(qelui::ui::kKeyCode_Escape);
  EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth + 300);
}

// ---- Size --------------------------------------------------------------------------------------

TEST_F(MetadataViewCellTest, CellFollowsItsCellViewAndKeepsTheEdge) {
  TreeP const tree = AddPanel(0);
  CellContent withLink;
  withLink.link = true;
  withLink.hasLinkButton = true;
  MetadataViewCellP const cell = AddCell(tree, AddRow(tree), withLink);
  tree->SetColumnWidth(0, 616);
  Paint();
  EXPECT_FLOAT_EQ(cell->UI_GetLocalRectF(false).width, 600);
  EXPECT_FLOAT_EQ(FrameOf(cell->GetChild_Link()).x, 600 - 19);
  EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth);

  // Given another width of its own, the cell takes its cell view's width back.
  cell->UI_SetLocalRectF(RectT<float>(0, 0, 300, 18));
  EXPECT_FLOAT_EQ(cell->UI_GetLocalRectF(false).width, 600);
}

// Forcing means giving the cell a width that differs from its cell view's: it returns to the
// view's width and compares that with the width recorded at the previous forcing. The difference
// moves the shared edge, but only if the cell takes part in the label column.
TEST_F(MetadataViewCellTest, ForcedWidthChangeShiftsTheEdgeOnlyOfASharingCell) {
  for (bool const shares : {true, false}) {
    SCOPED_TRACE(shares ? "sharing" : "not sharing");
    window->DeleteChildren();
    MetadataView::SetSharedLabelWidth(kStartWidth);
    TreeP const tree = AddPanel(0);
    CellContent content;
    content.sharesLabelColumn = shares;
    MetadataViewCellP const cell = AddCell(tree, AddRow(tree), content);
    // The first forcing back to the cell view's width only records that width.
    cell->UI_SetLocalRectF(RectT<float>(0, 0, 400, 18));
    EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth);
    // The cell view grows by 60; a later forcing moves the edge by as much.
    tree->SetColumnWidth(0, kTreeWidth + 60);
    // The view is now 560 - 16 = 544 wide against the recorded 484, so a sharing cell moves the
    // edge from 165 to 225. The 400 asked for plays no part in the result.
    cell->UI_SetLocalRectF(RectT<float>(0, 0, 400, 18));
    EXPECT_FLOAT_EQ(cell->UI_GetLocalRectF(false).width, kCellWidth + 60);
    EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), shares ? kStartWidth + 60 : kStartWidth);
  }
}

TEST_F(MetadataViewCellTest, CellWithoutALabelColumnGivesTheLabelItsWholeWidth) {
  TreeP const tree = AddPanel(0);
  CellContent content;
  content.sharesLabelColumn = false;
  content.value = false;
  MetadataViewCellP const cell = AddCell(tree, AddRow(tree), content);
  EXPECT_EQ(FrameOf(cell->GetChild_Label()), RectT<float>(0, 0, kCellWidth, 18));
  // A cell outside the label column must not change the width that the other cells share.
  cell->SetLabelWidth(200);
  EXPECT_FLOAT_EQ(MetadataView::GetSharedLabelWidth(), kStartWidth);
}

}  // namespace
}  // namespace qelmetadataui
