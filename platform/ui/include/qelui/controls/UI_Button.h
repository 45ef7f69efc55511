#pragma once
// Buttons. A spring-loaded button (the default) is a push button whose value stays 0; one that is
// not spring-loaded toggles its value between 0 and 1 on each click. A click (or Space or Return
// with the focus) notifies with a UI_ButtonChangedMessage carrying the value.

#include <qelui/controls/UI_ControlView.h>

namespace qelui {
namespace controls {

class UI_Button : public UI_ControlView {
 public:
  explicit UI_Button(U16String const& text = U16String());
  void SetText(U16String const& text) { text_ = text; UI_Invalidate(); }
  U16String const& GetText() const { return text_; }
  void SetValue(long value);
  long GetValue() const { return value_; }
  void SetSpringLoaded(bool springLoaded) { springLoaded_ = springLoaded; }
  bool IsSpringLoaded() const { return springLoaded_; }
  /// What a click does.
  void Press();

  void UI_Draw(Pictor* pictor) const override;
  bool UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) override;
  bool UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) override;
  PointT<float> UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const override;

 private:
  U16String text_;
  long value_ = 0;
  bool springLoaded_ = true;
};

/// A button that shows a picture asked for through its image supply function, with state bits
/// (UI_PictureSupplyMessage::kState_On when its value is 1, kState_Pressed, kState_Disabled).
class UI_PictureButton : public UI_Button {
 public:
  UI_PictureButton();
  void SetImageSupplyFunction(ui::PictureSupplyNotifier const& supply) { supply_ = supply; UI_Invalidate(); }
  /// The image for the current state (null without a supply function or answer).
  pictor::ImageRef RequestImage() const;
  void UI_Draw(Pictor* pictor) const override;

 private:
  ui::PictureSupplyNotifier supply_;
};

/// A text drawn as a link that acts as a push button.
class UI_HotTextButton : public UI_Button {
 public:
  UI_HotTextButton();
  void UI_Draw(Pictor* pictor) const override;
  /// The text's width plus 4 and one line.
  PointT<float> UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const override;
};

}  // namespace controls
}  // namespace qelui
