/*
 * Builds a path and pen from the pictor's supplier to stroke a rectangle; the theme-colour variant
 * resolves its colour, then delegates.
 */
#include "timedtext/TextFrame.h"

namespace qelmetadataui {

using qelui::pictor::ColorRGBA;
using qelui::pictor::PathP;
using qelui::pictor::PenP;
using qelui::pictor::Pictor;
using qelui::pictor::RectT;

namespace {
// Half of kFramePenWidth, since a stroke straddles its path; change both together.
constexpr float kFrameInset = 0.5f;
constexpr float kFramePenWidth = 1.0f;
}  // namespace

void FrameRectWithColor(Pictor* pictor, RectT<float>& rect, ColorRGBA const& color) {
  rect.x += kFrameInset;
  // Both sides move: x 10, width 100 becomes 10.5 and 99, right edge 109.5.
  rect.width -= 2.0f * kFrameInset;
  rect.y += kFrameInset;
  rect.height -= 2.0f * kFrameInset;
  PathP path(pictor->GetSupplier());
  qelui::utils::FormRect(path, rect);
  PenP pen(pictor->GetSupplier(), color, kFramePenWidth);
  pictor->GetSurface()->StrokePath(*pen, *path);
}

void FrameRectWithThemeColor(Pictor* pictor, RectT<float> const& rect, int const& themeColorIndex) {
  // The callee insets its argument in place.
  RectT<float> copy = rect;
  FrameRectWithColor(pictor, copy, qelui::pictor::GetColor(themeColorIndex));
}

}  // namespace qelmetadataui
