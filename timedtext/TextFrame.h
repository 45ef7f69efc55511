#pragma once
// The one-unit frame that both text views (transcript and script) draw around themselves.

#include <qelui/pictor/Pictor.h>

namespace qelmetadataui {

/// Strokes a frame one unit wide just inside rect with a pen of color. rect is left moved in by
/// half a unit on every side (x and y + 0.5, width and height - 1): the rectangle the stroke
/// followed, so that the one-unit pen covers exactly the outermost pixels of the original.
void FrameRectWithColor(qelui::pictor::Pictor* pictor, qelui::pictor::RectT<float>& rect,
                        qelui::pictor::ColorRGBA const& color);

/// FrameRectWithColor on a copy of rect, with the theme colour of themeColorIndex (GetColor).
void FrameRectWithThemeColor(qelui::pictor::Pictor* pictor, qelui::pictor::RectT<float> const& rect,
                             int const& themeColorIndex);

}  // namespace qelmetadataui
