/*
 * Walks a parsed layout from the root down and makes a widget for each element, together with the
 * Item that tells the arrangement how to size and place it. Element picks a branch by kind, and
 * groups call back into it for their children; for a parsed script the nesting limit bounds that
 * recursion. Each branch wraps the element in Attributes, which rejects unknown names at once and
 * wrong values when they are read. The parent then adds the returned node with its Item. The first
 * mistake in the script ends the build by an exception.
 */
#include "VixBuilder.h"

#include <set>
#include <qelcore/Localizer.h>
#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/controls/UI_Popup.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_StaticText.h>
#include <qelui/controls/UI_TextEdit.h>

namespace qelvix {

namespace {

using namespace qelui::controls;
using layout::Align;
using layout::Item;
using layout::Spec;
using layout::VixArrangement;
using qelcore::U16String;
using qelcore::geom::PointT;
using qelui::ui::UI_Node;
using qelui::ui::UI_NodeP;

// Sizes of controls that do not measure themselves, and of the parts the builder adds.
constexpr float kTextEditWidth = 120.0f;
constexpr float kTextEditHeight = 22.0f;
constexpr float kTreeWidth = 200.0f;
constexpr float kTreeHeight = 150.0f;
constexpr float kTreeRowHeight = 18.0f;
constexpr float kCheckboxTreeRowHeight = 20.0f;
constexpr float kButtonMinWidth = 80.0f;
// A minimum, not a fixed width: labels up to 60 wide leave their controls starting at the same 66
// (60 plus the group spacing of 6), and longer ones push theirs to the right.
constexpr float kLabelWidth = 60.0f;
constexpr float kGroupSpacing = 6.0f;
constexpr float kDialogSpacing = 10.0f;

char const* const kOKKey = "$$$/qelvix/OKButton=OK";
char const* const kCancelKey = "$$$/qelvix/CancelButton=Cancel";

[[noreturn]] void Fail(std::string const& message, int line, int column) {
  throw VixScriptError(message, line, column);
}

// Every text shown by a widget made here passes through this: the dialog's title, names, labels
// and the two button captions. Identifiers do not.
U16String Localized(std::string const& text) {
  return qelcore::config::Localizer::Get().Localize(text.c_str());
}

// Reads one element's attributes; every attribute must be one that the element's kind takes.
class Attributes {
 public:
  // The set is taken by value, so adding identifier leaves the caller's set alone. Only names are
  // checked here; a value is checked when it is read, so one that no branch reads goes unchecked.
  // The element is held by reference and must outlive the reader.
  Attributes(VixElement const& element, std::set<std::string> allowed) : element_(element) {
    allowed.insert("identifier");
    for (VixAttribute const& a : element.attributes) {
      if (allowed.count(a.name) == 0) {
        Fail("the element '" + element.kind + "' takes no attribute '" + a.name + "'", a.line,
             a.column);
      }
    }
  }

  std::string Text(std::string const& name) const {
    VixAttribute const* a = element_.Find(name);
    // An absent text and an empty one look the same to callers, so label: '' adds no label.
    if (a == nullptr) return std::string();
    if (a->value.kind != VixValue::kText)
      Fail("'" + name + "' takes a text in quotes", a->line, a->column);
    return a->value.text;
  }

  float Number(std::string const& name, float fallback) const {
    VixAttribute const* a = element_.Find(name);
    if (a == nullptr) return fallback;
    // The parser accepts -3, but sizes, spacings and margins may not be negative, so it fails
    // here; 0 and 100000 both pass. The fallback is returned unchecked.
    if (a->value.kind != VixValue::kNumber || a->value.number < 0 || a->value.number > 100000) {
      Fail("'" + name + "' takes a number from 0 to 100000", a->line, a->column);
    }
    return static_cast<float>(a->value.number);
  }

  bool Bool(std::string const& name, bool fallback) const {
    VixAttribute const* a = element_.Find(name);
    if (a == nullptr) return fallback;
    // A bare word and a quoted text are both accepted, while a number such as 1 falls through to
    // the error.
    if (a->value.kind != VixValue::kNumber) {
      if (a->value.text == "true") return true;
      if (a->value.text == "false") return false;
    }
    Fail("'" + name + "' takes 'true' or 'false'", a->line, a->column);
  }

  /// One of the words, as its index; fallback when the attribute is absent.
  int Choice(std::string const& name, std::vector<std::string> const& words, int fallback) const {
    VixAttribute const* a = element_.Find(name);
    if (a == nullptr) return fallback;
    // Several callers cast the returned index to Align, so their word lists must keep the order of
    // that enum: start, center, end, fill.
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (a->value.kind != VixValue::kNumber && a->value.text == words[i])
        return static_cast<int>(i);
    }
    std::string list;
    for (std::string const& w : words) list += (list.empty() ? "" : ", ") + w;
    Fail("'" + name + "' takes one of " + list, a->line, a->column);
  }

 private:
  VixElement const& element_;
};

class Builder {
 public:
  explicit Builder(qelui::pictor::SupplierInterface const* supplier) : supplier_(supplier) {}

  BuiltDialog Dialog(VixElement const& root, UI_Node* parent) {
    if (!root.isView || root.kind != "qel_dialog") {
      Fail("a layout's root must be 'view qel_dialog'", root.line, root.column);
    }
    Attributes const a(root, {"name", "spacing", "canResize", "resizeChildren"});
    BuiltDialog built;
    built.view.reset(new layout::VixDialogView(Localized(a.Text("name")), supplier_, parent));
    built.view->UI_SetIdentifier(a.Text("identifier"));
    built.view->SetLayout(a.Number("spacing", kDialogSpacing), a.Bool("resizeChildren", false));
    built.canResize = a.Bool("canResize", false);
    // Must be set before the children are made, since an element with setAsFocused reaches the
    // dialog through it.
    dialog_ = built.view.get();
    for (VixElement const& child : root.children) {
      Item item;
      UI_NodeP const node = Element(child, item);
      built.view->AddItem(node, item);
    }
    return built;
  }

 private:
  // Makes the element's node and describes how it is laid out.
  UI_NodeP Element(VixElement const& element, Item& item) {
    // The parser accepts view before any element; that the root alone is one is enforced here and
    // in Dialog.
    if (element.isView) Fail("only the layout's root is a view", element.line, element.column);
    std::string const& kind = element.kind;
    if (kind == "qel_arrangement") return Arrangement(element, item);
    if (kind == "row" || kind == "column") return PlainGroup(element, item);
    if (kind == "qel_ok_cancel_column") return OkCancelColumn(element, item);
    std::set<std::string> allowed = {"minWidth",   "minHeight",    "bindRight",
                                     "bindBottom", "setAsFocused", "label"};
    UI_NodeP control;
    if (kind == "qel_button") {
      allowed.insert("name");
      Attributes const a(element, allowed);
      control.reset(new UI_Button(Localized(a.Text("name"))));
      item.measureNode = true;
    } else if (kind == "qel_popup") {
      Attributes const a(element, allowed);
      control.reset(new UI_Popup());
      item.measureNode = true;
    } else if (kind == "qel_text_edit" || kind == "qel_search_box") {
      Attributes const a(element, allowed);
      control.reset(kind == "qel_search_box" ? new UI_SearchBox() : new UI_TextEdit());
      item.fixedSize = PointT<float>(kTextEditWidth, kTextEditHeight);
    } else if (kind == "qel_static_text") {
      allowed.insert("name");
      Attributes const a(element, allowed);
      boost::intrusive_ptr<UI_StaticText> text(new UI_StaticText());
      text->SetValue(Localized(a.Text("name")));
      control = text;
      item.measureNode = true;
    } else if (kind == "qel_checkbox") {
      allowed.insert("name");
      Attributes const a(element, allowed);
      boost::intrusive_ptr<UI_Checkbox> box(new UI_Checkbox());
      box->SetLabelText(Localized(a.Text("name")));
      control = box;
      item.measureNode = true;
    } else if (kind == "qel_multi_column_tree") {
      allowed.insert({"useCheckboxes", "direction"});
      Attributes const a(element, allowed);
      // The result is dropped: the call only makes sure that a direction, if given, is vertical.
      a.Choice("direction", {"vertical"}, 0);
      bool const checkboxes = a.Bool("useCheckboxes", false);
      control.reset(
          new UI_MultiColumnTree(1, checkboxes ? kCheckboxTreeRowHeight : kTreeRowHeight));
      item.fixedSize = PointT<float>(kTreeWidth, kTreeHeight);
    } else {
      Fail("unknown element '" + kind + "'", element.line, element.column);
    }
    // An empty body passes; only actual children are refused.
    if (!element.children.empty()) {
      Fail("the element '" + kind + "' holds no elements", element.line, element.column);
    }
    // The branch's own reader is out of scope by now. The allowed set is unchanged since then, so
    // this one cannot fail on a name.
    Attributes const a(element, allowed);
    control->UI_SetIdentifier(a.Text("identifier"));
    item.minimum = PointT<float>(a.Number("minWidth", 0), a.Number("minHeight", 0));
    // A tree's minimum width is that of its rows, beside its scroll bar.
    if (kind == "qel_multi_column_tree" && item.minimum.x > 0)
      item.minimum.x += UI_ScrollBar::GetDefaultSize();
    item.bindRight = a.Bool("bindRight", false);
    item.bindBottom = a.Bool("bindBottom", false);
    if (a.Bool("setAsFocused", false)) dialog_->SetInitialFocus(control.get());
    // A control's first size is its natural one, so that it draws sensibly before any layout.
    Item measured = item;
    // item.node is still null, as AddItem sets it later, and measuring needs the node, hence the
    // copy.
    measured.node = control.get();
    PointT<float> const natural = layout::ItemNaturalSize(measured, supplier_);
    control->UI_SetLocalRectF(qelcore::geom::RectT<float>(0, 0, natural.x, natural.y));

    std::string const label = a.Text("label");
    if (label.empty()) return control;
    // A labelled control is a row of its label and itself, which binds as the control does.
    Spec spec;
    spec.type = VixArrangement::kRow;
    spec.spacing = kGroupSpacing;
    spec.alignV = layout::kAlign_Center;
    boost::intrusive_ptr<VixArrangement> row(new VixArrangement(spec));
    boost::intrusive_ptr<UI_StaticText> text(new UI_StaticText());
    text->SetValue(Localized(label));
    Item labelItem;
    labelItem.measureNode = true;
    labelItem.minimum = PointT<float>(kLabelWidth, 0);
    row->AddItem(text, labelItem);
    // The control keeps its own minimum inside the row, so item must be passed on before it is
    // overwritten below. With minWidth: 200 the row is at least 60 + 6 + 200 = 266 wide.
    row->AddItem(control, item);
    // measureNode can stay false because a group is measured by its items. The identifier remains
    // on the control, which now sits one level deeper than an unlabelled one.
    Item rowItem;
    rowItem.bindRight = item.bindRight;
    rowItem.bindBottom = item.bindBottom;
    item = rowItem;
    return row;
  }

  UI_NodeP Arrangement(VixElement const& element, Item& item) {
    Attributes const a(element,
                       {"arrangementType", "horizontalSpacing", "verticalSpacing", "leftMargin",
                        "rightMargin", "topMargin", "bottomMargin", "horizontalAlignment",
                        "verticalAlignment", "minWidth", "minHeight", "bindRight", "bindBottom"});
    Spec spec;
    spec.type = a.Choice("arrangementType", {"row", "column"}, 1) == 0 ? VixArrangement::kRow
                                                                       : VixArrangement::kColumn;
    // Only the spacing along the group's own direction counts: verticalSpacing on a row is
    // accepted but has no effect.
    spec.spacing = spec.type == VixArrangement::kRow ? a.Number("horizontalSpacing", 0)
                                                     : a.Number("verticalSpacing", 0);
    spec.left = a.Number("leftMargin", 0);
    spec.right = a.Number("rightMargin", 0);
    spec.top = a.Number("topMargin", 0);
    spec.bottom = a.Number("bottomMargin", 0);
    // These two go into the spec and so place the group's children, whereas horizontal and
    // vertical of a plain row or column place the group within its parent. The index is the Align
    // value, from left as 0 to fill as 3.
    spec.alignH =
        static_cast<Align>(a.Choice("horizontalAlignment", {"left", "center", "right", "fill"}, 0));
    spec.alignV =
        static_cast<Align>(a.Choice("verticalAlignment", {"top", "center", "bottom", "fill"}, 0));
    item.minimum = PointT<float>(a.Number("minWidth", 0), a.Number("minHeight", 0));
    item.bindRight = a.Bool("bindRight", false);
    item.bindBottom = a.Bool("bindBottom", false);
    return Group(element, spec, a.Text("identifier"));
  }

  UI_NodeP PlainGroup(VixElement const& element, Item& item) {
    Attributes const a(element, {"horizontal", "vertical", "minWidth", "minHeight"});
    Spec spec;
    spec.type = element.kind == "row" ? VixArrangement::kRow : VixArrangement::kColumn;
    spec.spacing = kGroupSpacing;
    // An absent word gives kAlign_Default, which leaves the placement to the parent. align_fill
    // does more than place: it makes the group count as bound, so it also takes a share of the
    // free width of a row around it.
    item.alignH = static_cast<Align>(
        a.Choice("horizontal", {"align_left", "align_center", "align_right", "align_fill"},
                 layout::kAlign_Default));
    item.alignV = static_cast<Align>(
        a.Choice("vertical", {"align_top", "align_center", "align_bottom", "align_fill"},
                 layout::kAlign_Default));
    item.minimum = PointT<float>(a.Number("minWidth", 0), a.Number("minHeight", 0));
    return Group(element, spec, a.Text("identifier"));
  }

  // Children are made and added in script order, which is their order along the group. A group
  // without children is allowed.
  UI_NodeP Group(VixElement const& element, Spec const& spec, std::string const& identifier) {
    boost::intrusive_ptr<VixArrangement> group(new VixArrangement(spec));
    group->UI_SetIdentifier(identifier);
    for (VixElement const& child : element.children) {
      Item childItem;
      UI_NodeP const node = Element(child, childItem);
      group->AddItem(node, childItem);
    }
    return group;
  }

  // The item stays as the caller made it: minWidth and minHeight go to each of the two buttons,
  // and the column itself does not count as bound.
  UI_NodeP OkCancelColumn(VixElement const& element, Item&) {
    if (!element.children.empty())
      Fail("the element 'qel_ok_cancel_column' holds no elements", element.line, element.column);
    Attributes const a(element, {"minWidth", "minHeight"});
    Spec spec;
    spec.type = VixArrangement::kColumn;
    spec.spacing = kGroupSpacing;
    // Makes both buttons as wide as the wider one: natural widths of 80 and 95 give 95 for both.
    spec.alignH = layout::kAlign_Fill;
    boost::intrusive_ptr<VixArrangement> column(new VixArrangement(spec));
    column->UI_SetIdentifier(a.Text("identifier"));
    Item buttonItem;
    buttonItem.measureNode = true;
    buttonItem.minimum =
        PointT<float>(a.Number("minWidth", kButtonMinWidth), a.Number("minHeight", 0));
    char const* const keys[2] = {kOKKey, kCancelKey};
    char const* const ids[2] = {"okButton", "cancelButton"};
    for (int i = 0; i < 2; ++i) {
      boost::intrusive_ptr<UI_Button> button(new UI_Button(Localized(keys[i])));
      // Fixed identifiers let code find the buttons whatever the script calls the column.
      button->UI_SetIdentifier(ids[i]);
      column->AddItem(button, buttonItem);
    }
    return column;
  }

  qelui::pictor::SupplierInterface const* supplier_;
  // Not owning: the BuiltDialog in Dialog holds the view while the children are made.
  qelui::dialogs::UI_Dialog* dialog_ = nullptr;
};

}  // namespace

BuiltDialog BuildDialog(VixElement const& root, qelui::pictor::SupplierInterface const* supplier,
                        UI_Node* parent) {
  // Each call gets a fresh Builder, so nothing carries over from one dialog to the next.
  return Builder(supplier).Dialog(root, parent);
}

}  // namespace qelvix
