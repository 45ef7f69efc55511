/*
 * Draws one line of label text that takes no keyboard focus, and recommends a size that fits it.
 */
#include <qelui/controls/UI_StaticText.h>

#include "ControlDrawing.h"

namespace qelui {
namespace controls {

namespace {
constexpr float kTextInset = 2.0f;  // room before and after the text
constexpr float kLineHeight = 16.0f;
}  // namespace

UI_StaticText::UI_StaticText() { SetWantsKeyboardFocus(false); }

void UI_StaticText::UI_Draw(Pictor* pictor) const {
  RectT<float> r = UI_GetLocalRectF(false);
  // Only the sides are inset; the text keeps the full height.
  r.Inset(kTextInset, 0);
  draw::Text(pictor, GetLabelText(), r, TextColor(), StyleOrNull(), GetAlignment(), GetTextTruncation());
  UI_ControlView::UI_Draw(pictor);
}

// Text 50 wide asks for 54, the insets included. Without a supplier or a font the text can't be
// measured, and only the insets, 4, are left. The height is the same for any text.
PointT<float> UI_StaticText::UI_GetRecommendedSize(pictor::SupplierInterface const* supplier) const {
  float width = 2 * kTextInset;
  if (supplier != nullptr) {
    pictor::FontRef font = supplier->CreateFont(pictor::GetFontName(pictor::kUI_Text_Regular),
                                                StyleOrNull(), draw::kFontSize);
    if (font) width += font->GetTextWidth(GetLabelText().c_str(), static_cast<int>(GetLabelText().size()));
  }
  return PointT<float>(width, kLineHeight);
}

}  // namespace controls
}  // namespace qelui
