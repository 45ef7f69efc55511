// Keyboard focus traversal of the metadata view.

#include <qelmetadataui/MetadataView.h>

namespace qelmetadataui {

// Tab keys are not taken over yet: the view handles keys as any view does.
bool MetadataView::UI_DoPreKeyboardEvent(qelui::ui::UI_Node* target,
                                         qelui::ui::KeyboardEvent const& event) {
  return UI_SubView::UI_DoPreKeyboardEvent(target, event);
}

bool MetadataView::UI_DoKeyboardEvent(qelui::ui::UI_Node* target,
                                      qelui::ui::KeyboardEvent const& event) {
  return UI_SubView::UI_DoKeyboardEvent(target, event);
}

}  // namespace qelmetadataui
