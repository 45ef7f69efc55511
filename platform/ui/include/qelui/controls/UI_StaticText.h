#pragma once
// A read-only text. Its value is its label text.

#include <qelui/controls/UI_ControlView.h>

namespace qelui {
namespace controls {

class UI_StaticText : public UI_ControlView, public UI_TextControlBase {
 public:
  UI_StaticText();
  void SetValue(U16String const& text) { SetLabelText(text); }
  U16String GetValue() const { return GetLabelText(); }
  void UI_Draw(Pictor* pictor) const override;
  /// The text's width plus a small inset, and one line.
  PointT<float> UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const override;

 protected:
  void OnTextChanged() override { UI_Invalidate(); }
};

}  // namespace controls
}  // namespace qelui
