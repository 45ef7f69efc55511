/*
 * Turns one named layout of a script into a dialog and runs it modally. The whole script is parsed
 * first, then widgets are built for the chosen layout alone, so an unknown element in another
 * layout does no harm. Only a completely built dialog replaces view_, which the lookup by
 * identifier also reads. A script error is kept as text in error_ and reported by a false result.
 */
#include <qelvix/UI_Vix.h>

#include <qelvix/VixScript.h>
#include "VixBuilder.h"

namespace qelvix {

UI_Vix::UI_Vix(qelcore::U16String const& layoutName,
               qelui::pictor::SupplierInterface const* supplier, qelui::ui::UI_Node* parent)
    : layoutName_(layoutName),
      supplier_(supplier),
      parent_(parent),
      view_(new qelui::dialogs::UI_Dialog(qelcore::U16String(), supplier, parent)) {}

UI_Vix::~UI_Vix() = default;

void UI_Vix::SetupView() {}

void UI_Vix::Destruction() {}

void UI_Vix::SetupPostCloseCallback() {}

boost::shared_array<char> UI_Vix::GetLayoutStream(qelcore::U16String const&) {
  return boost::shared_array<char>();
}

bool UI_Vix::ParseVixScript(std::stringstream& stream) {
  error_.clear();
  BuiltDialog built;
  try {
    std::string const name = qelcore::utility::UTF16to8(layoutName_);
    std::vector<VixLayout> const layouts = ParseVixLayouts(stream.str());
    VixLayout const* layout = nullptr;
    // Of two layouts with the same name the first one wins.
    for (VixLayout const& l : layouts) {
      if (l.name == name) {
        layout = &l;
        break;
      }
    }
    if (layout == nullptr)
      throw VixScriptError("the script has no layout named '" + name + "'", 1, 1);
    built = BuildDialog(layout->root, supplier_, parent_);
  } catch (VixScriptError const& e) {
    error_ = e.what();
    return false;
  }
  // Reached only when building succeeded; after a script error view_ is still the earlier dialog.
  view_ = built.view;
  canResize_ = built.canResize;

  // The dialog opens at its laid-out size, which is also its smallest; one that cannot be resized
  // keeps it.
  qelcore::geom::PointT<float> const natural = built.view->NaturalSize();
  qelui::dialogs::OS_Dialog* window = view_->GetWindow();
  window->SetMinimumSize(natural);
  if (!canResize_) window->SetMaximumSize(natural);
  view_->UI_SetLocalRectF(qelcore::geom::RectT<float>(0, 0, natural.x, natural.y));
  built.view->ArrangeNow();

  SetupView();
  SetupPostCloseCallback();
  view_->RunModal();
  Destruction();
  return true;
}

boost::intrusive_ptr<qelui::ui::UI_Node> UI_Vix::GetUINodePtr(std::string const& identifier,
                                                              bool nested) const {
  if (identifier.empty()) return nullptr;
  if (nested) return view_->UI_FindByIdentifier(identifier);
  // Without nested, only the dialog and its direct children are compared, so a control inside a
  // group, such as okButton in its column, is not found.
  if (view_->UI_GetIdentifier() == identifier) return view_;
  for (std::size_t i = 0; i < view_->UI_GetChildCount(); ++i) {
    if (view_->UI_GetChild(i)->UI_GetIdentifier() == identifier) return view_->UI_GetChild(i);
  }
  return nullptr;
}

}  // namespace qelvix
