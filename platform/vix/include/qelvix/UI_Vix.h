#pragma once
// Layout-script dialogs. A UI_Vix builds a modal dialog from the layout of its name in a layout
// script (VixScript.h), lets the derived class bind the widgets in SetupView, and runs the dialog
// through the user-interface framework's modal mechanism.
//
// Elements and their attributes (a text in quotes; "bool" is 'true' or 'false'; every element
// also takes identifier, which GetUINodePtr finds):
//   view qel_dialog      the dialog (the layout's root): name (title, a localisation key), spacing
//                        (between its elements and around them; 10), canResize (bool: the user may
//                        resize it; its minimum is always its laid-out size), resizeChildren (bool:
//                        its elements fill its width and the bound ones follow its height)
//   qel_arrangement      arrangementType ('row' or 'column'), horizontalSpacing, verticalSpacing,
//                        leftMargin, rightMargin, topMargin, bottomMargin, horizontalAlignment
//                        ('left', 'center', 'right', 'fill'), verticalAlignment ('top', 'center',
//                        'bottom', 'fill'): how the children sit in it
//   row, column          a row or column spaced by 6 without margins; horizontal and vertical
//                        (align_left/align_center/align_right/align_fill, align_top/align_bottom)
//                        place the element itself in its parent; align_fill makes it grow
//   qel_button           UI_Button: name (its text, a localisation key)
//   qel_popup            UI_Popup
//   qel_text_edit        UI_TextEdit
//   qel_search_box       UI_SearchBox
//   qel_static_text      UI_StaticText: name (its text)
//   qel_checkbox         UI_Checkbox: name (its label)
//   qel_multi_column_tree  UI_MultiColumnTree of one column: useCheckboxes (bool: rows tall enough
//                        for a check box), direction ('vertical'); its minWidth is the width of
//                        its rows, beside its scroll bar
//   qel_ok_cancel_column a column of two buttons, "okButton" (OK) and "cancelButton" (Cancel);
//                        the derived class decides what they do
// Controls also take minWidth, minHeight, bindRight and bindBottom (bool: grow with the group, and
// so with the dialog), setAsFocused (bool: takes the focus when the dialog opens) and label (a
// localisation key: a static text shown before the control). Groups take minWidth and minHeight.
// An unknown element or attribute, or a value of the wrong form, is a script error.

#include <sstream>
#include <string>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_array.hpp>
#include <qelcore/Strings.h>
#include <qelui/dialogs/UI_Dialog.h>

namespace qelvix {

class UI_Vix {
 public:
  /// layoutName: the layout of the script that ParseVixScript builds; supplier: what the dialog
  /// draws with; parent: the node the dialog is shown over (neither is owned).
  UI_Vix(qelcore::U16String const& layoutName, qelui::pictor::SupplierInterface const* supplier,
         qelui::ui::UI_Node* parent);
  UI_Vix(UI_Vix const&) = delete;
  UI_Vix& operator=(UI_Vix const&) = delete;

  // Virtual operations, in slot order.
  virtual ~UI_Vix();
  /// Called once the widgets exist and are laid out, before the dialog runs. The base does nothing.
  virtual void SetupView();
  /// Called once the modal run has ended. The base does nothing.
  virtual void Destruction();
  /// Called after SetupView, before the run. The base does nothing.
  virtual void SetupPostCloseCallback();
  /// A zero-terminated script holding the layout name, for hosts that keep layouts apart. The
  /// base has none (empty).
  virtual boost::shared_array<char> GetLayoutStream(qelcore::U16String const& name);

  /// Reads the whole script from stream, builds the dialog of the layout's name, calls SetupView,
  /// runs the dialog modally and returns after it has closed: true. A script error (malformed
  /// text, no layout of that name, an unknown element) builds and runs nothing: false, with the
  /// error in GetScriptError; the view stays empty and reports no OK. Exceptions of SetupView pass
  /// out, with nothing run.
  bool ParseVixScript(std::stringstream& stream);
  /// The script error of the last ParseVixScript; empty after a success.
  std::string const& GetScriptError() const { return error_; }

  /// The widget of that identifier (the dialog itself included), or empty. nested false looks only
  /// at the dialog and its direct children.
  boost::intrusive_ptr<qelui::ui::UI_Node> GetUINodePtr(std::string const& identifier,
                                                        bool nested) const;
  /// The dialog view; an empty dialog until a script was built.
  boost::intrusive_ptr<qelui::dialogs::UI_Dialog> GetView() const { return view_; }
  qelui::pictor::SupplierInterface const* GetDrawSupplier() const { return supplier_; }
  qelcore::U16String const& GetLayoutName() const { return layoutName_; }
  /// The dialog's canResize.
  bool CanResize() const { return canResize_; }

 private:
  qelcore::U16String layoutName_;
  qelui::pictor::SupplierInterface const* supplier_;
  qelui::ui::UI_Node* parent_;
  boost::intrusive_ptr<qelui::dialogs::UI_Dialog> view_;
  std::string error_;
  bool canResize_ = false;
};

}  // namespace qelvix
