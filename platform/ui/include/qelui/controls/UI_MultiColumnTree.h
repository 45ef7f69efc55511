#pragma once
// A tree of rows in columns inside a vertical scroll view. Each row has one cell view per column
// (plain views that the owner fills), child rows, and an opened state; new rows start open.
//
// Displayed rows (GetOpenedRows) are the rows whose ancestors are all open, in display order. The
// list is kept in place: opening a row inserts its displayed descendants right after it and
// closing removes them, so a walk over the list may open and close rows as it goes. A row is
// visible when it is displayed and lies at least partly in the scrolled viewport; whenever that
// changes for a row (scrolling, a size or column change, rows opened, closed or added) the
// visibility callback is called with the row, rows leaving first, then rows entering, each in
// display order. Inside a ScDeferLayoutForOpenAndCloseRow scope the tree lays out, and reports,
// once, when the outermost scope ends. Removed rows are not reported. The disclosure callback
// reports the openings and closings the user makes with the disclosure triangle.
//
// Opening or closing a displayed row outside such a scope lays out only from that row on: the
// cell views of the rows it shows or hides enter or leave the content in one step, the rows
// below it move, and the visible rows are found from the ones before. Whatever walks a long
// list opening rows one by one (a host opening everything) does so inside a scope.

#include <list>
#include <unordered_set>
#include <vector>
#include <boost/container/small_vector.hpp>
#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <qelui/controls/UI_ScrollView.h>

namespace qelui {
namespace controls {

class UI_MultiColumnTree;
class TreeContentView;

class UI_MultiColumnTreeRow : public qelcore::utility::RefCountedObject {
 public:
  using RowP = boost::intrusive_ptr<UI_MultiColumnTreeRow>;
  /// The row's view in column; empty when the row has no cell views or no such column.
  boost::intrusive_ptr<ui::UI_SubView> GetCellView(unsigned long column) const;
  /// Empty for a top-level row.
  RowP GetParentRow() const { return RowP(parent_); }
  RowP GetChildRow(std::size_t index) const;
  std::size_t CountChildRows() const { return children_.size(); }
  /// 0 for a top-level row.
  int GetLevel() const { return level_; }
  /// The tree holding the row; null once it has been removed.
  UI_MultiColumnTree* GetTree() const { return tree_; }
  /// The text SortTree orders rows by (empty by default).
  void SetSortText(U16String const& text) { sortText_ = text; }
  U16String const& GetSortText() const { return sortText_; }

 private:
  friend class UI_MultiColumnTree;
  friend class TreeContentView;
  UI_MultiColumnTree* tree_ = nullptr;
  UI_MultiColumnTreeRow* parent_ = nullptr;
  std::vector<RowP> children_;
  // One column is the common case: its cell view is held without an allocation of its own.
  boost::container::small_vector<boost::intrusive_ptr<ui::UI_SubView>, 1> cells_;
  int level_ = 0;
  bool open_ = true;
  bool displayed_ = false;
  bool isVisible_ = false;   // one of the tree's visible rows
  bool inViewport_ = false;  // marks the rows found in the viewport while visibility is updated
  std::list<RowP>::iterator position_;
  float top_ = 0;
  unsigned placedGeometry_ = 0;  // the tree's geometry when its cell views were placed at top_
  std::size_t firstCell_ = 0;  // where its cell views begin among the content's children
  U16String sortText_;
};

using UI_MultiColumnTreeRowP = boost::intrusive_ptr<UI_MultiColumnTreeRow>;

class UI_MultiColumnTree : public ui::UI_SubView {
 public:
  using RowP = UI_MultiColumnTreeRowP;
  using RowList = std::list<RowP>;
  using VisibilityCallback = boost::shared_ptr<boost::function<void(RowP)>>;
  using DisclosureCallback = boost::shared_ptr<boost::function<void(RowP, bool)>>;

  /// Holds the tree's layout (and its reports) until the outermost scope ends.
  class ScDeferLayoutForOpenAndCloseRow {
   public:
    explicit ScDeferLayoutForOpenAndCloseRow(UI_MultiColumnTree* tree);
    explicit ScDeferLayoutForOpenAndCloseRow(boost::intrusive_ptr<UI_MultiColumnTree> const& tree)
        : ScDeferLayoutForOpenAndCloseRow(tree.get()) {}
    ~ScDeferLayoutForOpenAndCloseRow();
    ScDeferLayoutForOpenAndCloseRow(ScDeferLayoutForOpenAndCloseRow const&) = delete;
    ScDeferLayoutForOpenAndCloseRow& operator=(ScDeferLayoutForOpenAndCloseRow const&) = delete;

   private:
    boost::intrusive_ptr<UI_MultiColumnTree> tree_;
  };

  /// columns: the number of cell views per row; rowHeight: the height of every row.
  UI_MultiColumnTree(unsigned long columns = 1, float rowHeight = 18.0f);
  ~UI_MultiColumnTree() override;

  /// Behaviour flags (kept; no flag changes behaviour here).
  void Init(Flags<unsigned long> flags) { flags_ = flags; }
  void SetSupportUserSelectableRows(bool on) { selectableRows_ = on; }
  /// Horizontal lines between rows, vertical lines between columns.
  void SetDrawGridLines(bool horizontal, bool vertical);
  void SetIndicateFocus(bool on) { indicateFocus_ = on; }
  void SetColumnWidth(unsigned long column, float width);
  float GetColumnWidth(unsigned long column) const;
  unsigned long GetColumnCount() const { return columns_; }
  float GetRowHeight() const { return rowHeight_; }
  /// The left edge of column 0's cell views at a level (after the indentation and triangle).
  float GetCellIndent(int level) const;

  void SetRowVisibilityChangedCallback(VisibilityCallback const& callback) { visibilityCallback_ = callback; }
  void SetRowDisclosureChangedCallback(DisclosureCallback const& callback) { disclosureCallback_ = callback; }

  /// A new open row appended as the last child of parent (the last top-level row when parent is
  /// empty); withCells makes its cell views.
  RowP CreateAndAppendRow(RowP const& parent, bool withCells);
  /// Makes room for count more children of parent (the top-level rows when parent is empty), for a
  /// caller that knows how many it is about to append: one allocation instead of one per doubling.
  void ReserveChildRows(RowP const& parent, std::size_t count);
  /// Removes row with its descendants (the two flags are accepted and change nothing).
  void RemoveRow(RowP const& row, bool unused1 = false, bool unused2 = false);
  void RemoveAllRows();
  std::size_t CountTopLevelRows() const { return topRows_.size(); }
  RowP GetTopLevelRow(std::size_t index) const;
  /// Orders every row's children (and the top-level rows) by their sort texts, keeping the order
  /// of rows whose texts are equal.
  void SortTree();

  bool IsRowOpen(RowP const& row) const { return row && row->open_; }
  void OpenRow(RowP const& row);
  void CloseRow(RowP const& row);
  /// What a click on the row's disclosure triangle does: toggles and reports it.
  void ToggleRowByUser(RowP const& row);
  /// The displayed rows in display order (a list kept in place; see above).
  RowList const& GetOpenedRows() const { return displayed_; }
  bool IsRowDisplayed(RowP const& row) const { return row && row->displayed_; }
  bool IsRowVisible(RowP const& row) const;
  /// The displayed row at a point of the tree's coordinates; empty when none.
  RowP GetRowAtPoint(PointT<float> const& point) const;
  /// The row's rectangle in the tree's coordinates (scrolling applied).
  RectT<float> GetRowRect(RowP const& row) const;
  /// Scrolls as little as needed to show a displayed row wholly.
  void ScrollRowIntoView(RowP const& row);
  UI_ScrollView* GetScrollView() const { return scrollView_.get(); }

  void UI_Draw(Pictor* pictor) const override;
  void UI_SizeChanged(RectT<float> const& bounds) override;

 private:
  friend class ScDeferLayoutForOpenAndCloseRow;
  friend class TreeContentView;
  void RequestLayout();
  void Layout();
  /// Makes the content's children the displayed rows' cell views in display order.
  void GiveContentTheDisplayedCells();
  /// Laid out: only the content's size and the visibility reports follow the viewport.
  void Refit();
  /// Places the row's cell views at y (unless they are there); they take the content's children
  /// from index on.
  void PlaceRow(UI_MultiColumnTreeRow& row, float y, std::size_t index);
  /// Lays out only from the displayed row at from to the end, the rows before it keeping their
  /// places (a row was opened or closed just before from); the rows up to shownEnd have just been
  /// displayed, and their cell views enter the content. A full layout when one is due anyway.
  void LayoutFrom(RowList::iterator from, RowList::iterator shownEnd);
  /// The content's size, and the reports of the rows that left or entered the viewport.
  void FinishLayout(float height);
  void UpdateVisibility();
  /// The displayed rows that lie at least partly in the viewport, in display order.
  std::vector<RowP> RowsInViewport() const;
  /// Laid out, the first displayed row whose bottom is below y of the content's coordinates.
  RowList::const_iterator FirstRowEndingBelow(float y) const;
  /// The displayed row at a y of the content's coordinates; empty when none.
  RowP RowAtContentY(float y) const;
  RowList::iterator DisplayedEnd(RowP const& row);
  void InsertDisplayed(RowList::iterator before, RowP const& row);
  /// Takes the row's displayed descendants out of the list, collecting their cell views.
  void EraseDisplayedDescendants(RowP const& row, std::vector<ui::UI_Node*>* cells = nullptr);
  /// The content's cell views while the rows are walked to be removed or released.
  struct TakenCells {
    std::vector<boost::intrusive_ptr<ui::UI_Node>> cells;
  };
  /// Laid out, the cell views to let go of row by row; else none (they stay in the content).
  TakenCells TakeCells();
  /// Lets go of the row's cell views among the taken ones.
  void LetGoOfCells(UI_MultiColumnTreeRow& row, TakenCells& taken);
  /// Marks row and its descendants removed, taking them out of the displayed list; with cells,
  /// collects their cell views that the content holds; with taken, lets go of them there.
  void DetachRow(RowP const& row, std::unordered_set<ui::UI_Node const*>* cells, TakenCells* taken = nullptr);
  bool IsShownByAncestors(UI_MultiColumnTreeRow const* row) const;
  /// Room for the children that row, just getting its first, will likely have.
  std::size_t ExpectedChildCount(UI_MultiColumnTreeRow const& row) const;
  /// Empties rows as the tree goes: a row held only there goes at once with its descendants (one
  /// walk, no layout), one held elsewhere too stays with its descendants, marked removed and
  /// without a parent.
  void ReleaseRows(std::vector<RowP>& rows, TakenCells& taken);

  unsigned long columns_;
  float rowHeight_;
  std::vector<float> columnWidths_;
  Flags<unsigned long> flags_;
  bool selectableRows_ = true;
  bool gridHorizontal_ = false;
  bool gridVertical_ = false;
  bool indicateFocus_ = true;
  boost::intrusive_ptr<UI_ScrollView> scrollView_;
  boost::intrusive_ptr<TreeContentView> content_;
  std::vector<RowP> topRows_;
  RowList displayed_;
  std::vector<RowP> visible_;
  VisibilityCallback visibilityCallback_;
  DisclosureCallback disclosureCallback_;
  unsigned geometry_ = 1;  // changes with the column widths, which place the cell views
  int deferCount_ = 0;
  bool layoutPending_ = false;
  bool inLayout_ = false;
  bool reporting_ = false;
};

}  // namespace controls
}  // namespace qelui
