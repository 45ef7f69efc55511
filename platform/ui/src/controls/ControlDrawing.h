#pragma once
// Plain drawing shared by the controls: faces, frames, text, check marks and arrows, all through
// the Pictor interfaces in the control's own coordinates.

#include <qelui/pictor/Pictor.h>
#include <qelui/pictor/Theme.h>

#include <algorithm>
#include <cmath>

namespace qelui {
namespace controls {
namespace draw {

using pictor::ColorRGBA;
using pictor::Pictor;
using qelcore::U16String;
using qelcore::geom::PointT;
using qelcore::geom::RectT;

/// The interface font: role 7 at size 11, regular or "Bold".
constexpr float kFontSize = 11.0f;

void Fill(Pictor* p, RectT<float> const& r, ColorRGBA const& c);
void FillTheme(Pictor* p, RectT<float> const& r, int themeIndex);
/// A one-unit frame inside r.
void Frame(Pictor* p, RectT<float> const& r, ColorRGBA const& c);
pictor::FontRef Font(Pictor* p, char const* style = nullptr);
float TextWidth(Pictor* p, U16String const& text, char const* style = nullptr);
/// Text vertically centred in r, starting at r.x (alignment 0), centred (1) or right-aligned (2);
/// truncation 0 draws it whole, 2 cuts the end with an ellipsis, 3 cuts its middle.
void Text(Pictor* p, U16String const& text, RectT<float> const& r, ColorRGBA const& c,
          char const* style = nullptr, int alignment = 0, int truncation = 2);
/// A check mark filling r.
void CheckMark(Pictor* p, RectT<float> const& r, ColorRGBA const& c);
/// A triangle in r pointing down (direction 0), right (1) or up (2).
void Triangle(Pictor* p, RectT<float> const& r, int direction, ColorRGBA const& c);
ColorRGBA Theme(int index);

}  // namespace draw
}  // namespace controls
}  // namespace qelui
