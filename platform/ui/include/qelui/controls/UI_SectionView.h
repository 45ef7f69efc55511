#pragma once
// A collapsible section: a header (label, disclosure triangle) above a content view. A click in
// the header opens or closes it through DoSetOpened; closed, only the header shows.

#include <qelui/controls/UI_ControlView.h>

namespace qelui {
namespace controls {

class UI_SectionView : public ui::UI_SubView, public UI_TextControlBase {
 public:
  static constexpr float kDefaultHeaderHeight = 22.0f;
  /// label: the header's text; opened: the state it starts in.
  explicit UI_SectionView(U16String const& label = U16String(), bool opened = true);
  // Virtual operations after UI_SubView's, in slot order.
  /// Opens or closes the section and lays it out again.
  virtual void DoSetOpened(bool opened);

  bool GetOpened() const { return opened_; }
  void SetHeaderHeight(float height);
  float GetHeaderHeight() const { return headerHeight_; }
  /// The view below the header that holds the section's content.
  ui::UI_SubView* GetContentView() const { return content_.get(); }
  /// The kind of header image the theme wants: 1 for light images, 2 for dark ones (the default,
  /// the theme being dark).
  int GetIconType() const { return iconType_; }
  void SetIconType(int type) { iconType_ = type; UI_Invalidate(); }

  void UI_Draw(Pictor* pictor) const override;
  bool UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) override;
  void UI_SizeChanged(RectT<float> const& bounds) override;

 protected:
  void OnTextChanged() override { UI_Invalidate(); }

 private:
  void PlaceContent();
  boost::intrusive_ptr<ui::UI_SubView> content_;
  float headerHeight_;
  bool opened_;
  int iconType_ = 2;
};

}  // namespace controls
}  // namespace qelui
