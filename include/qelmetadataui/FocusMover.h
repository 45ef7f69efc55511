#pragma once
// The host's part in keyboard focus traversal of the metadata panel: when Tab leaves the panel
// after its last focusable row (or Shift+Tab before its first), the panel hands the move to the
// focus mover instead of to its neighbouring nodes.

#include <qelmetadataui/Export.h>

namespace qelmetadataui {

class MetadataView;

class QELMETADATAUI_API FocusMover {
 public:
  FocusMover() = default;
  FocusMover(FocusMover const&) = default;
  FocusMover& operator=(FocusMover const&) = default;

  /// Moves the keyboard focus out of view, forward (Tab) or backward (Shift+Tab). The panel
  /// ignores the result.
  virtual bool MoveFocusOut(MetadataView* view, bool forward) = 0;

  virtual ~FocusMover() = default;
};

}  // namespace qelmetadataui
