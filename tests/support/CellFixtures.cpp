/*
 * Builds trees and filled row cells for tests of cell layout. A test first adds a tree to a parent
 * view, then creates rows in it, and finally has a cell built in a row's first cell view from a
 * description of its contents. The row must therefore already have a view for column 0.
 */
#include "support/CellFixtures.h"

#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_StaticText.h>

namespace qelmetadataui {
namespace testsupport {

using qelui::ui::RectT;
using qelui::ui::UI_SubView;

TreeP AddTree(UI_SubView* parent, RectT<float> const& frame) {
  TreeP const tree(new qelui::controls::UI_MultiColumnTree(1, 18.0f));
  parent->ChildPushBack(tree);
  tree->UI_SetLocalRectF(frame);
  tree->SetColumnWidth(0, frame.width);
  return tree;
}

MetadataViewCellP AddCell(TreeP const& tree, RowP const& row, CellContent const& content) {
  boost::intrusive_ptr<UI_SubView> const cellView = row->GetCellView(0);
  MetadataViewCellP const cell(new MetadataViewCell(cellView, tree.get(), content.sharesLabelColumn));
  cell->UI_SetLocalRectF(cellView->UI_GetLocalRectF(false));
  cell->UI_SetLayoutBinding(qelui::ui::Flags<unsigned char>(
      qelui::ui::kLayoutBind_Top | qelui::ui::kLayoutBind_Right | qelui::ui::kLayoutBind_Bottom));
  cellView->UI_SetLayoutsChildren(true);

  boost::intrusive_ptr<qelui::controls::UI_StaticText> const label(new qelui::controls::UI_StaticText());
  label->SetValue(u"Label");
  cell->ChildPushBack(label);
  // Adding the node to the cell and naming its role are separate steps; the value and link below
  // need both as well.
  cell->SetChild_Label(label);
  cell->SetHasLinkButton(content.hasLinkButton);
  // The check box is asked for first because a text value is on by default, so a caller who wants
  // a check box need not switch the text off.
  if (content.checkboxValue) {
    boost::intrusive_ptr<qelui::controls::UI_Checkbox> const box(new qelui::controls::UI_Checkbox());
    cell->ChildPushBack(box);
    cell->SetChild_Value(box);
  } else if (content.value) {
    boost::intrusive_ptr<qelui::controls::UI_StaticText> const value(new qelui::controls::UI_StaticText());
    value->SetValue(u"Value");
    cell->ChildPushBack(value);
    cell->SetChild_Value(value);
  }
  if (content.link) {
    boost::intrusive_ptr<qelui::controls::UI_PictureButton> const link(new qelui::controls::UI_PictureButton());
    cell->ChildPushBack(link);
    cell->SetChild_Link(link);
  }
  // Placing comes last, once the children, their roles and the link button flag are all set.
  cell->PlaceChildren();
  return cell;
}

}  // namespace testsupport
}  // namespace qelmetadataui
