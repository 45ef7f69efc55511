// The multi-column tree. Sections: rows and the displayed list; opening and closing; layout and
// visibility reports; drawing and the disclosure triangles.

#include <qelui/controls/UI_MultiColumnTree.h>

#include <algorithm>
#include <unordered_set>
#include "ControlDrawing.h"

namespace qelui {
namespace controls {

namespace {
constexpr float kIndentPerLevel = 16.0f;
constexpr float kTriangleRoom = 16.0f;  // left of each row's column-0 cell
constexpr float kTriangleSize = 7.0f;
constexpr float kDefaultColumnWidth = 100.0f;
}  // namespace

/// The scrolled view that holds the displayed rows' cell views and draws the grid and triangles.
class TreeContentView : public ui::UI_SubView {
 public:
  explicit TreeContentView(UI_MultiColumnTree* tree) : tree_(tree) {}
  void UI_Draw(Pictor* pictor) const override;
  bool UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) override;
  /// Laid out, the cells at a point are those of the row there (a row's cells lie in its band).
  UI_Node* UI_GetChildAtPoint(PointT<float> const& point) const override;
  /// The displayed rows' cell views in display order, so that Tab moves through them in that
  /// order; the others leave.
  void SetCells(std::vector<ui::UI_NodeP> cells) { SetChildren(std::move(cells)); }
  /// Takes the given cell views out in one pass (a row at a time would be quadratic).
  void RemoveCells(std::unordered_set<ui::UI_Node const*> const& cells) {
    if (cells.empty()) return;
    RemoveChildrenIf([&cells](ui::UI_Node const* child) { return cells.count(child) != 0; });
  }
  /// Takes out every cell view: the content holds nothing else.
  void RemoveAllCells() { RemoveAllChildren(); }
  /// Every cell view, to be let go of one by one as the rows are walked (see UI_Node); empty,
  /// the cells staying, when the focus or a drag is among them.
  std::vector<ui::UI_NodeP> TakeCellsToLetGo() { return TakeChildrenToLetGo(); }
  /// Whether the content's children from index on begin with the row's cell views.
  bool HoldsCellsAt(std::size_t index, UI_MultiColumnTreeRow const& row) const {
    for (auto const& cell : row.cells_) {
      if (UI_GetChild(index++) != cell.get()) return false;
    }
    return true;
  }
  /// The displayed rows' cell views in display order when the content's children are among them
  /// in that order (rows were only shown since): the others join, in one pass from the end, with no
  /// list of references and no second visit of the children that stay; false, changing nothing,
  /// when that does not hold.
  bool InsertShownCells(std::vector<ui::UI_Node*> const& cells) { return MergeChildren(cells); }
  void ReserveCells(std::size_t count) { ReserveChildren(count); }
  /// A cell view after the others (one repaint request covers many).
  void AppendCell(ui::UI_NodeP const& cell) { AppendChild(cell); }
  /// The cell views of rows just displayed, together before the child at index.
  void InsertCells(std::size_t index, std::vector<ui::UI_NodeP> const& cells) { InsertChildren(index, cells); }
  /// The cell views of rows just hidden, from index on; false when they are not there.
  bool RemoveCells(std::size_t index, std::vector<ui::UI_Node*> const& cells) {
    return RemoveChildRange(index, cells);
  }
  UI_MultiColumnTree* tree_;
};

// ---- Rows and the displayed list -------------------------------------------------------------

boost::intrusive_ptr<ui::UI_SubView> UI_MultiColumnTreeRow::GetCellView(unsigned long column) const {
  return column < cells_.size() ? cells_[column] : nullptr;
}

UI_MultiColumnTreeRow::RowP UI_MultiColumnTreeRow::GetChildRow(std::size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

// Zero columns become one, and a row height of zero or less becomes 18, so layout can rely on
// both. The content view starts without cell views; Layout adds them.
UI_MultiColumnTree::UI_MultiColumnTree(unsigned long columns, float rowHeight)
    : columns_(columns == 0 ? 1 : columns), rowHeight_(rowHeight > 0 ? rowHeight : 18.0f),
      columnWidths_(columns_, kDefaultColumnWidth), scrollView_(new UI_ScrollView()),
      content_(new TreeContentView(this)) {
  ChildPushBack(scrollView_);
  scrollView_->GetContentView()->ChildPushBack(content_);
  // A scroll change that arises inside Layout is ignored here, because Layout calls
  // UpdateVisibility itself once the new row positions and content size are in place.
  scrollView_->SetScrollChangedHook([this] {
    if (!inLayout_) UpdateVisibility();
  });
}

UI_MultiColumnTree::~UI_MultiColumnTree() {
  scrollView_->SetScrollChangedHook(boost::function<void()>());
  visible_.clear();
  // Each row leaves the displayed list, and its cell views the content, in the walk that releases
  // it: a row that goes takes its cell views with it.
  TakenCells taken = TakeCells();
  content_->RemoveAllCells();  // those not taken (none, or the focus or a drag is among them)
  ReleaseRows(topRows_, taken);
  ui::UI_Node::LetGoOfTakenChildren(taken.cells);
  displayed_.clear();
}

UI_MultiColumnTree::TakenCells UI_MultiColumnTree::TakeCells() {
  TakenCells taken;
  // Laid out, each displayed row's cell views are the content's children from its firstCell_ on.
  if (!layoutPending_ && !inLayout_) taken.cells = content_->TakeCellsToLetGo();
  return taken;
}

void UI_MultiColumnTree::LetGoOfCells(UI_MultiColumnTreeRow& row, TakenCells& taken) {
  std::size_t index = row.firstCell_;
  for (auto const& cell : row.cells_) {
    if (index < taken.cells.size() && taken.cells[index].get() == cell.get()) {
      ui::UI_Node::LetGoOfTakenChild(taken.cells[index]);
    }
    ++index;
  }
}

void UI_MultiColumnTree::ReleaseRows(std::vector<RowP>& rows, TakenCells& taken) {
  for (RowP& row : rows) {
    if (row->displayed_) {
      displayed_.erase(row->position_);
      row->displayed_ = false;
      LetGoOfCells(*row, taken);
    }
    if (row->RefCount() > 1) {
      // Held elsewhere too: it outlives the tree with its children, all marked removed.
      DetachRow(row, nullptr, &taken);
      row->parent_ = nullptr;
      continue;
    }
    // Only the tree holds it: it goes with its children now, in the same walk that marks them.
    row->tree_ = nullptr;
    ReleaseRows(row->children_, taken);
    row.reset();
  }
  rows.clear();
}

void UI_MultiColumnTree::SetDrawGridLines(bool horizontal, bool vertical) {
  gridHorizontal_ = horizontal;
  gridVertical_ = vertical;
  UI_Invalidate();
}

void UI_MultiColumnTree::SetColumnWidth(unsigned long column, float width) {
  if (column >= columns_ || columnWidths_[column] == width) return;
  columnWidths_[column] = width;
  ++geometry_;
  RequestLayout();
}

float UI_MultiColumnTree::GetColumnWidth(unsigned long column) const {
  return column < columns_ ? columnWidths_[column] : 0.0f;
}

float UI_MultiColumnTree::GetCellIndent(int level) const {
  return static_cast<float>(level) * kIndentPerLevel + kTriangleRoom;
}

UI_MultiColumnTree::RowP UI_MultiColumnTree::GetTopLevelRow(std::size_t index) const {
  return index < topRows_.size() ? topRows_[index] : nullptr;
}

bool UI_MultiColumnTree::IsShownByAncestors(UI_MultiColumnTreeRow const* row) const {
  for (UI_MultiColumnTreeRow const* p = row->parent_; p != nullptr; p = p->parent_) {
    if (!p->open_) return false;
  }
  return true;
}

UI_MultiColumnTree::RowList::iterator UI_MultiColumnTree::DisplayedEnd(RowP const& row) {
  // An open displayed row has all its children displayed right after it, each followed by its own
  // displayed descendants: the end is the one of the last child's.
  UI_MultiColumnTreeRow const* last = row.get();
  while (last->open_ && !last->children_.empty()) last = last->children_.back().get();
  return std::next(last->position_);
}

// Insertions all go directly in front of the same before, which gives depth-first order: A with an
// open child B (holding D) and a child C becomes A, B, D, C. Rows store their position_, so
// RowList must be a container whose iterators survive other insertions and erasures.
void UI_MultiColumnTree::InsertDisplayed(RowList::iterator before, RowP const& row) {
  row->position_ = displayed_.insert(before, row);
  row->displayed_ = true;
  if (!row->open_) return;
  for (RowP const& child : row->children_) InsertDisplayed(before, child);
}

void UI_MultiColumnTree::EraseDisplayedDescendants(RowP const& row, std::vector<ui::UI_Node*>* cells) {
  RowList::iterator it = row->position_;
  ++it;
  while (it != displayed_.end() && (*it)->level_ > row->level_) {
    (*it)->displayed_ = false;
    if (cells != nullptr) {
      for (auto const& cell : (*it)->cells_) cells->push_back(cell.get());
    }
    it = displayed_.erase(it);
  }
}

UI_MultiColumnTree::RowP UI_MultiColumnTree::CreateAndAppendRow(RowP const& parent, bool withCells) {
  if (parent && parent->tree_ != this) return nullptr;
  RowP row(new UI_MultiColumnTreeRow());
  row->tree_ = this;
  row->parent_ = parent.get();
  row->level_ = parent ? parent->level_ + 1 : 0;
  if (withCells) {
    for (unsigned long c = 0; c < columns_; ++c) row->cells_.push_back(new ui::UI_SubView());
  }
  if (parent) {
    bool const displayed = parent->displayed_ && parent->open_;
    RowList::iterator const before = displayed ? DisplayedEnd(parent) : displayed_.end();
    if (parent->children_.empty()) parent->children_.reserve(ExpectedChildCount(*parent));
    parent->children_.push_back(row);
    if (displayed) InsertDisplayed(before, row);
  } else {
    topRows_.push_back(row);
    InsertDisplayed(displayed_.end(), row);
  }
  RequestLayout();
  return row;
}

void UI_MultiColumnTree::ReserveChildRows(RowP const& parent, std::size_t count) {
  if (parent && parent->tree_ != this) return;
  std::vector<RowP>& children = parent ? parent->children_ : topRows_;
  // Beyond what any tree of rows could hold, the hint is ignored rather than thrown on.
  if (count > children.max_size() - children.size()) return;
  children.reserve(children.size() + count);
}

std::size_t UI_MultiColumnTree::ExpectedChildCount(UI_MultiColumnTreeRow const& row) const {
  // Rows are mostly made in display order, and a row tends to get as many children as the sibling
  // made before it (the items of an array, the fields of like structures): one allocation, not
  // one per doubling.
  constexpr std::size_t kAtLeast = 4;
  constexpr std::size_t kAtMost = 4096;
  std::vector<RowP> const& siblings = row.parent_ != nullptr ? row.parent_->children_ : topRows_;
  std::size_t count = kAtLeast;
  if (siblings.size() >= 2 && siblings.back().get() == &row) {
    count = std::max(count, siblings[siblings.size() - 2]->children_.size());
  }
  return std::min(count, kAtMost);
}

void UI_MultiColumnTree::DetachRow(RowP const& row, std::unordered_set<ui::UI_Node const*>* cells,
                                   TakenCells* taken) {
  // The row leaves the displayed list as it is marked, in display order: the list's entries go
  // from its front, in the one walk over the rows.
  if (row->displayed_) {
    displayed_.erase(row->position_);
    if (taken != nullptr) LetGoOfCells(*row, *taken);
  }
  if (cells != nullptr) {
    for (auto const& cell : row->cells_) {
      if (cell->UI_GetParentNode() == content_.get()) cells->insert(cell.get());
    }
  }
  row->tree_ = nullptr;
  row->displayed_ = false;
  row->isVisible_ = false;
  for (RowP const& child : row->children_) DetachRow(child, cells, taken);
}

void UI_MultiColumnTree::RemoveRow(RowP const& row, bool, bool) {
  if (!row || row->tree_ != this) return;
  RowP const keep(row);
  if (row->displayed_) {
    EraseDisplayedDescendants(row);
    displayed_.erase(row->position_);
    row->displayed_ = false;
  }
  std::vector<RowP>& siblings = row->parent_ != nullptr ? row->parent_->children_ : topRows_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), row), siblings.end());
  std::unordered_set<ui::UI_Node const*> cells;
  DetachRow(row, &cells);
  content_->RemoveCells(cells);
  row->parent_ = nullptr;
  // A removed row is not reported; it only leaves the visible set.
  visible_.erase(std::remove_if(visible_.begin(), visible_.end(), [](RowP const& r) { return r->tree_ == nullptr; }),
                 visible_.end());
  RequestLayout();
}

void UI_MultiColumnTree::RemoveAllRows() {
  std::vector<RowP> rows;
  rows.swap(topRows_);
  // The cell views leave the content as their rows are marked removed, in the same walk.
  TakenCells taken = TakeCells();
  for (RowP const& row : rows) DetachRow(row, nullptr, &taken);
  ui::UI_Node::LetGoOfTakenChildren(taken.cells);
  content_->RemoveAllCells();  // those not taken (none, or the focus or a drag is among them)
  displayed_.clear();
  visible_.clear();
  RequestLayout();
}

void UI_MultiColumnTree::SortTree() {
  auto byText = [](RowP const& a, RowP const& b) { return a->sortText_ < b->sortText_; };
  // A stack of row lists takes the place of recursion. The pointers stay good because sorting
  // moves row pointers within a list, while each children_ vector stays inside its own row. Rows
  // with equal sort text keep their order.
  std::vector<std::vector<RowP>*> levels{&topRows_};
  while (!levels.empty()) {
    std::vector<RowP>* rows = levels.back();
    levels.pop_back();
    std::stable_sort(rows->begin(), rows->end(), byText);
    for (RowP const& row : *rows) levels.push_back(&row->children_);
  }
  // The displayed list follows the new order.
  displayed_.clear();
  for (RowP const& row : topRows_) {
    std::vector<RowP> stack{row};
    while (!stack.empty()) {
      RowP r = stack.back();
      stack.pop_back();
      // Clears the mark on the whole subtree, hidden rows too; InsertDisplayed then sets it again
      // just for the rows that show.
      r->displayed_ = false;
      for (RowP const& c : r->children_) stack.push_back(c);
    }
    InsertDisplayed(displayed_.end(), row);
  }
  RequestLayout();
}

// ---- Opening and closing ---------------------------------------------------------------------

// A row that is not displayed, or has no children, shows or hides nothing when it opens or closes:
// no layout.

void UI_MultiColumnTree::OpenRow(RowP const& row) {
  if (!row || row->tree_ != this || row->open_) return;
  row->open_ = true;
  // A row without children shows nothing more.
  if (!row->displayed_ || row->children_.empty()) return;
  RowList::iterator const after = std::next(row->position_);
  for (RowP const& child : row->children_) InsertDisplayed(after, child);
  LayoutFrom(std::next(row->position_), after);
}

void UI_MultiColumnTree::CloseRow(RowP const& row) {
  if (!row || row->tree_ != this || !row->open_) return;
  row->open_ = false;
  if (!row->displayed_ || row->children_.empty()) return;
  std::vector<ui::UI_Node*> hidden;
  EraseDisplayedDescendants(row, &hidden);
  RowList::iterator const after = std::next(row->position_);
  // The hidden rows' cell views follow the row's own among the content's children.
  if (deferCount_ == 0 && !layoutPending_ && !inLayout_ &&
      content_->RemoveCells(row->firstCell_ + row->cells_.size(), hidden)) {
    LayoutFrom(after, after);
  } else {
    RequestLayout();
  }
}

void UI_MultiColumnTree::ToggleRowByUser(RowP const& row) {
  if (!row || row->tree_ != this) return;
  bool const opened = !row->open_;
  if (opened) OpenRow(row);
  else CloseRow(row);
  DisclosureCallback const callback = disclosureCallback_;
  if (callback && !callback->empty()) (*callback)(row, opened);
}

// ---- Layout and visibility -------------------------------------------------------------------

UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow::ScDeferLayoutForOpenAndCloseRow(UI_MultiColumnTree* tree)
    : tree_(tree) {
  // Guards nest by counting: layouts asked for while at least one exists merge into a single one,
  // run when the last goes away. A null tree makes the guard do nothing.
  if (tree_) ++tree_->deferCount_;
}

UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow::~ScDeferLayoutForOpenAndCloseRow() {
  if (!tree_) return;
  if (--tree_->deferCount_ == 0 && tree_->layoutPending_) tree_->Layout();
}

void UI_MultiColumnTree::RequestLayout() {
  layoutPending_ = true;
  if (deferCount_ == 0) Layout();
}

void UI_MultiColumnTree::Layout() {
  ui::UI_NodeP const keep = ui::KeepAlive(this);
  layoutPending_ = false;
  inLayout_ = true;
  // The cell views enter the content before they are placed: what they hold may look at their
  // place in the tree as their size changes.
  // Rows made anew: each row's cell views enter the empty content and are placed in one visit.
  // Otherwise the rows whose cell views the content holds in order are placed as the walk meets
  // them; at the first that differs the content takes every displayed row's cells.
  bool const fresh = content_->UI_GetChildCount() == 0;
  if (fresh) content_->ReserveCells(displayed_.size() * columns_);
  bool held = !fresh;
  float y = 0;
  std::size_t index = 0;
  for (RowP const& row : displayed_) {
    if (fresh) {
      for (auto const& cell : row->cells_) content_->AppendCell(cell);
    } else if (held && !content_->HoldsCellsAt(index, *row)) {
      GiveContentTheDisplayedCells();
      held = false;
    }
    PlaceRow(*row, y, index);
    index += row->cells_.size();
    y += rowHeight_;
  }
  if (held && index != content_->UI_GetChildCount()) GiveContentTheDisplayedCells();
  if (fresh) content_->UI_Invalidate();
  FinishLayout(y);
}

void UI_MultiColumnTree::GiveContentTheDisplayedCells() {
  std::vector<ui::UI_Node*> order;
  order.reserve(displayed_.size() * columns_);
  for (RowP const& row : displayed_) {
    for (auto const& cell : row->cells_) order.push_back(cell.get());
  }
  if (content_->InsertShownCells(order)) return;
  std::vector<ui::UI_NodeP> cells(order.begin(), order.end());
  content_->SetCells(std::move(cells));
}

void UI_MultiColumnTree::Refit() {
  ui::UI_NodeP const keep = ui::KeepAlive(this);
  inLayout_ = true;
  FinishLayout(displayed_.empty() ? 0.0f : displayed_.back()->top_ + rowHeight_);
}

void UI_MultiColumnTree::PlaceRow(UI_MultiColumnTreeRow& row, float y, std::size_t index) {
  row.firstCell_ = index;
  // A row placed at y with the present column widths has its cell views where they belong: a
  // layout leaves them alone (a resize of a long tree moves no row).
  if (row.placedGeometry_ == geometry_ && row.top_ == y) return;
  row.top_ = y;
  row.placedGeometry_ = geometry_;
  float x = 0;
  for (unsigned long c = 0; c < row.cells_.size(); ++c) {
    float const left = c == 0 ? GetCellIndent(row.level_) : x;
    float const right = x + columnWidths_[c];
    row.cells_[c]->UI_SetLocalRectF(RectT<float>(left, y, std::max(0.0f, right - left), rowHeight_));
    x = right;
  }
}

void UI_MultiColumnTree::LayoutFrom(RowList::iterator from, RowList::iterator shownEnd) {
  if (deferCount_ > 0 || layoutPending_ || inLayout_) {
    RequestLayout();
    return;
  }
  ui::UI_NodeP const keep = ui::KeepAlive(this);
  inLayout_ = true;
  float y = 0;
  std::size_t index = 0;
  if (from != displayed_.begin()) {
    UI_MultiColumnTreeRow const& before = **std::prev(from);
    y = before.top_ + rowHeight_;
    index = before.firstCell_ + before.cells_.size();
  }
  std::vector<ui::UI_NodeP> shown;
  for (RowList::iterator it = from; it != shownEnd; ++it) {
    shown.insert(shown.end(), (*it)->cells_.begin(), (*it)->cells_.end());
  }
  content_->InsertCells(index, shown);
  for (RowList::iterator it = from; it != displayed_.end(); ++it) {
    PlaceRow(**it, y, index);
    index += (*it)->cells_.size();
    y += rowHeight_;
  }
  FinishLayout(y);
}

void UI_MultiColumnTree::FinishLayout(float height) {
  RectT<float> const viewport = scrollView_->GetViewportRect();
  float total = 0;
  for (float w : columnWidths_) total += w;
  content_->UI_SetLocalRectF(
      RectT<float>(0, 0, std::max(total, viewport.width), std::max(height, viewport.height)));
  scrollView_->SetContentSize(PointT<float>(total, height));
  inLayout_ = false;
  UI_Invalidate();
  UpdateVisibility();
}

void UI_MultiColumnTree::UpdateVisibility() {
  if (deferCount_ > 0) {
    layoutPending_ = true;
    return;
  }
  if (reporting_) return;
  reporting_ = true;
  // A callback may change the tree; report again until nothing changes (bounded, for safety).
  for (int pass = 0; pass < 8; ++pass) {
    std::vector<RowP> now = RowsInViewport();
    for (RowP const& r : now) r->inViewport_ = true;
    std::vector<RowP> changed;
    for (RowP const& r : visible_) {
      if (!r->inViewport_ && r->tree_ == this) changed.push_back(r);
    }
    for (RowP const& r : now) {
      if (!r->isVisible_) changed.push_back(r);
    }
    for (RowP const& r : visible_) r->isVisible_ = false;
    for (RowP const& r : now) {
      r->inViewport_ = false;
      r->isVisible_ = true;
    }
    visible_.swap(now);
    if (changed.empty()) break;
    VisibilityCallback const callback = visibilityCallback_;
    for (RowP const& r : changed) {
      if (callback && !callback->empty() && r->tree_ == this) (*callback)(r);
    }
    if (layoutPending_ && deferCount_ == 0) {
      reporting_ = false;
      Layout();
      return;
    }
  }
  reporting_ = false;
}

std::vector<UI_MultiColumnTree::RowP> UI_MultiColumnTree::RowsInViewport() const {
  std::vector<RowP> rows;
  RectT<float> const viewport = scrollView_->GetViewportRect();
  if (viewport.height <= 0 || displayed_.empty()) return rows;
  float const top = scrollView_->GetScrollTop();
  float const bottom = top + viewport.height;
  for (auto it = FirstRowEndingBelow(top); it != displayed_.end() && (*it)->top_ < bottom; ++it) {
    rows.push_back(*it);
  }
  return rows;
}

UI_MultiColumnTree::RowList::const_iterator UI_MultiColumnTree::FirstRowEndingBelow(float y) const {
  // The rows follow one another at one height: the walk starts from the first row visible before
  // (when it is still displayed) and moves only as far as y is from it.
  RowList::const_iterator it = displayed_.begin();
  if (!visible_.empty() && visible_.front()->displayed_ && visible_.front()->tree_ == this) {
    it = visible_.front()->position_;
  }
  while (it != displayed_.begin() && (*std::prev(it))->top_ + rowHeight_ > y) --it;
  while (it != displayed_.end() && (*it)->top_ + rowHeight_ <= y) ++it;
  return it;
}

bool UI_MultiColumnTree::IsRowVisible(RowP const& row) const {
  return row && row->tree_ == this && row->isVisible_;
}

UI_MultiColumnTree::RowP UI_MultiColumnTree::RowAtContentY(float y) const {
  auto const holds = [this, y](RowP const& row) { return y >= row->top_ && y < row->top_ + rowHeight_; };
  // A point in view lies in a visible row; the others are looked for among all displayed rows.
  for (RowP const& row : visible_) {
    if (row->displayed_ && holds(row)) return row;
  }
  for (RowP const& row : displayed_) {
    if (holds(row)) return row;
  }
  return nullptr;
}

UI_MultiColumnTree::RowP UI_MultiColumnTree::GetRowAtPoint(PointT<float> const& point) const {
  return RowAtContentY(point.y + scrollView_->GetScrollTop());
}

RectT<float> UI_MultiColumnTree::GetRowRect(RowP const& row) const {
  if (!row || !row->displayed_) return RectT<float>();
  return RectT<float>(0, row->top_ - scrollView_->GetScrollTop(), scrollView_->GetViewportRect().width, rowHeight_);
}

void UI_MultiColumnTree::ScrollRowIntoView(RowP const& row) {
  if (!row || !row->displayed_) return;
  // top_ is set by Layout, so a pending one runs first.
  if (layoutPending_ && deferCount_ == 0) Layout();
  scrollView_->ScrollToShow(row->top_, row->top_ + rowHeight_);
}

void UI_MultiColumnTree::UI_SizeChanged(RectT<float> const& bounds) {
  ui::UI_SubView::UI_SizeChanged(bounds);
  scrollView_->UI_SetLocalRectF(bounds);
  // A size change moves no row: laid out already, the tree fits the content to the new viewport
  // and reports the rows that entered or left it, without visiting the others.
  if (deferCount_ == 0 && !layoutPending_ && !inLayout_) {
    Refit();
  } else {
    RequestLayout();
  }
}

// ---- Drawing and the triangles -----------------------------------------------------------------

void UI_MultiColumnTree::UI_Draw(Pictor* pictor) const {
  draw::FillTheme(pictor, UI_GetLocalRectF(false), pictor::kTheme_PanelBackground);
  ui::UI_SubView::UI_Draw(pictor);
}

void TreeContentView::UI_Draw(Pictor* pictor) const {
  UI_MultiColumnTree const& tree = *tree_;
  float const h = tree.rowHeight_;
  float const width = UI_GetLocalRectF(false).width;
  float const top = tree.scrollView_->GetScrollTop();
  float const bottom = top + tree.scrollView_->GetViewportRect().height;
  // Laid out, the displayed rows lie one below the other in display order, and each row's cell
  // views lie in its band: only the rows in view are visited.
  bool const laidOut = !tree.layoutPending_ && !tree.inLayout_;
  auto const end = tree.displayed_.end();
  for (auto it = laidOut ? tree.FirstRowEndingBelow(top) : tree.displayed_.begin(); it != end; ++it) {
    auto const& row = *it;
    if (laidOut && row->top_ >= bottom) break;
    if (row->top_ + h <= top || row->top_ >= bottom) continue;
    if (tree.gridHorizontal_) {
      draw::FillTheme(pictor, RectT<float>(0, row->top_ + h - 1, width, 1), pictor::kTheme_GridLine);
    }
    if (!row->children_.empty()) {
      float const x = static_cast<float>(row->level_) * kIndentPerLevel + (kTriangleRoom - kTriangleSize) * 0.5f;
      float const y = row->top_ + (h - kTriangleSize) * 0.5f;
      draw::Triangle(pictor, RectT<float>(x, y, kTriangleSize, kTriangleSize), row->open_ ? 0 : 1,
                     draw::Theme(pictor::kTheme_CheckMark));
    }
  }
  if (tree.gridVertical_) {
    float x = 0;
    for (unsigned long c = 0; c + 1 < tree.columns_; ++c) {
      x += tree.columnWidths_[c];
      draw::FillTheme(pictor, RectT<float>(x - 1, top, 1, bottom - top), pictor::kTheme_GridLine);
    }
  }
  pictor::SurfaceInterface const* const surface = pictor != nullptr ? pictor->GetSurface() : nullptr;
  if (!laidOut || surface == nullptr) {
    ui::UI_SubView::UI_Draw(pictor);
    return;
  }
  // The cell views the clip meets, in the order of the children, as the base draws them; the
  // others lie wholly outside it.
  RectT<float> const clip = surface->GetClipBounds();
  for (auto it = tree.FirstRowEndingBelow(clip.y); it != end && (*it)->top_ < clip.y + clip.height; ++it) {
    for (auto const& cell : (*it)->cells_) {
      if (cell->UI_GetParentNode() == this && cell->UI_IsShown()) DrawChild(pictor, *cell);
    }
  }
}

ui::UI_Node* TreeContentView::UI_GetChildAtPoint(PointT<float> const& point) const {
  UI_MultiColumnTree const& tree = *tree_;
  if (tree.layoutPending_) return UI_SubView::UI_GetChildAtPoint(point);
  UI_MultiColumnTree::RowP const row = tree.RowAtContentY(point.y);
  if (!row) return nullptr;
  for (std::size_t c = row->cells_.size(); c-- > 0;) {
    ui::UI_SubView* const cell = row->cells_[c].get();
    if (cell->UI_IsShown() && cell->UI_GetLocalRectF(true).Contains(point)) return cell;
  }
  return nullptr;
}

bool TreeContentView::UI_DoMouseEvent(UI_Node*, MouseEvent const& event) {
  if (!event.IsAction(ui::kMouseAction_Down) || !event.IsButton(ui::kMouseButton_Left)) return false;
  UI_MultiColumnTree& tree = *tree_;
  UI_MultiColumnTree::RowP const row = tree.RowAtContentY(event.GetPosition().y);
  if (!row) return false;
  float const left = static_cast<float>(row->level_) * kIndentPerLevel;
  if (!row->children_.empty() && event.GetPosition().x >= left && event.GetPosition().x < left + kTriangleRoom) {
    tree.ToggleRowByUser(row);
    return true;
  }
  return false;
}

}  // namespace controls
}  // namespace qelui
