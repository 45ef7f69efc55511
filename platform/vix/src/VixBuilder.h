#pragma once
// Builds the dialog of one layout: a widget for every element, laid out by VixArrangement.

#include <boost/intrusive_ptr.hpp>
#include <qelvix/VixScript.h>
#include "VixArrangement.h"

namespace qelvix {

struct BuiltDialog {
  boost::intrusive_ptr<layout::VixDialogView> view;
  bool canResize = false;
};

/// Raises VixScriptError for what the builder does not know or accept.
BuiltDialog BuildDialog(VixElement const& root, qelui::pictor::SupplierInterface const* supplier,
                        qelui::ui::UI_Node* parent);

}  // namespace qelvix
