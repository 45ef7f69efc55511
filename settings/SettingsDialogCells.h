#pragma once
// The controls the settings dialog puts into a row's cell: the row's check box, which takes the
// cell's width, and text buttons ("Add Property", "Delete") over its right end.

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <qelcore/Geometry.h>
#include <qelcore/Strings.h>
#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/ui/Messages.h>

namespace qelmetadataui {

/// The row's check box: the first child of its cell 0 when that is a check box; null otherwise,
/// also for a null row or a row without cell.
boost::intrusive_ptr<qelui::controls::UI_Checkbox> GetRowCheckbox(
    boost::intrusive_ptr<qelui::controls::UI_MultiColumnTreeRow> const& row);

/// Where a row's check box lies in a cell of bounds cell: 3 from the left, centred on a check
/// square of checkSize, to the cell's right and bottom edges.
qelcore::geom::RectT<float> RowCheckboxFrame(qelcore::geom::RectT<float> const& cell,
                                             float checkSize);

/// Adds a text button of text at the right end of cell, as wide as it asks (whole units) and as
/// high as the cell; action is called when it is clicked.
void AddHotTextButtonToCell(
    boost::intrusive_ptr<qelui::ui::UI_SubView> const& cell, qelcore::U16String const& text,
    boost::function<void(qelui::ui::MessageT<qelui::ui::UI_Node>*)> const& action);

}  // namespace qelmetadataui
