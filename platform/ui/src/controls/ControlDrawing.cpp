/*
 * Draws the simple shapes and strings that the controls are built from. Each function takes the
 * surface, and where it needs one the supplier, from the Pictor it is given, creates its path,
 * pen, brush or font for that one call and keeps nothing afterwards. A null Pictor, or a surface
 * or drawing object that is not there, makes a call draw nothing, so callers need not test first.
 * Text and TextWidth both get their font from Font, so a width measured for a style is that of the
 * font drawn with it.
 */
#include "ControlDrawing.h"

namespace qelui {
namespace controls {
namespace draw {

ColorRGBA Theme(int index) { return pictor::GetColor(index); }

// Needs the surface alone, unlike the path shapes below, so it still paints when the Pictor has no
// supplier.
void Fill(Pictor* p, RectT<float> const& r, ColorRGBA const& c) {
  if (p != nullptr && p->GetSurface() != nullptr) p->GetSurface()->FillRect(c, r);
}

void FillTheme(Pictor* p, RectT<float> const& r, int themeIndex) { Fill(p, r, Theme(themeIndex)); }

void Frame(Pictor* p, RectT<float> const& r, ColorRGBA const& c) {
  if (p == nullptr || p->GetSurface() == nullptr || p->GetSupplier() == nullptr) return;
  pictor::PathRef path = p->GetSupplier()->CreatePath();
  pictor::PenRef pen = p->GetSupplier()->CreatePen(c, 1.0f);
  if (!path || !pen) return;
  // A one-unit pen covers half a unit on each side of its path, so the path is inset by 0.5. For r
  // (0, 0, 10, 10) it runs from 0.5 to 9.5 and the ink fills 0 to 10, inside the frame's clip.
  path->AddRect(RectT<float>(r.x + 0.5f, r.y + 0.5f, r.width - 1.0f, r.height - 1.0f));
  p->GetSurface()->StrokePath(*pen, *path);
}

// Gives null without a Pictor or supplier; callers test the result before using it.
pictor::FontRef Font(Pictor* p, char const* style) {
  if (p == nullptr || p->GetSupplier() == nullptr) return nullptr;
  return p->GetSupplier()->CreateFont(pictor::GetFontName(pictor::kUI_Text_Regular), style, kFontSize);
}

float TextWidth(Pictor* p, U16String const& text, char const* style) {
  pictor::FontRef font = Font(p, style);
  return font ? font->GetTextWidth(text.c_str(), static_cast<int>(text.size())) : 0.0f;
}

namespace {

/// The text with its middle replaced by an ellipsis so that it fits width.
U16String MiddleTruncated(pictor::FontInterface const& font, U16String const& text, float width) {
  if (font.GetTextWidth(text.c_str(), static_cast<int>(text.size())) <= width) return text;
  U16String const ellipsis(1, u'\u2026');
  // keep is the number of code units that stay. It falls by one each round, so the first candidate
  // that fits is the longest. The head takes the odd unit: keep 5 of "abcdefgh" gives head 3 and
  // tail 2, "abc", ellipsis, "gh". The last round, keep 0, tries the ellipsis alone.
  for (std::size_t keep = text.size(); keep-- > 0;) {
    std::size_t const head = (keep + 1) / 2, tail = keep / 2;
    U16String candidate = text.substr(0, head) + ellipsis + text.substr(text.size() - tail);
    if (font.GetTextWidth(candidate.c_str(), static_cast<int>(candidate.size())) <= width) return candidate;
  }
  // Reached when even the bare ellipsis is wider than the room.
  return U16String();
}

}  // namespace

void Text(Pictor* p, U16String const& text, RectT<float> const& r, ColorRGBA const& c,
          char const* style, int alignment, int truncation) {
  if (text.empty() || p == nullptr || p->GetSurface() == nullptr || p->GetSupplier() == nullptr) return;
  pictor::FontRef font = Font(p, style);
  pictor::BrushRef brush = p->GetSupplier()->CreateBrush(c);
  if (!font || !brush) return;
  U16String shown = text;
  int mode = 0;
  // Middle truncation shortens the string here, so the surface draws the result whole with mode 0.
  // Any other non-zero truncation leaves the cut to DrawString, which then gets mode 3 and r.width
  // as the limit.
  if (truncation == 3) shown = MiddleTruncated(*font, text, r.width);
  else if (truncation != 0) mode = 3;
  float const width = font->GetTextWidth(shown.c_str(), static_cast<int>(shown.size()));
  float x = r.x;
  // Text as wide as r or wider starts at r.x whatever the alignment, so its beginning stays in
  // view. With r.x 10, r.width 100 and text 40 wide, centred text starts at 40 and right-aligned
  // text at 70.
  if (alignment == 1 && width < r.width) x = r.x + (r.width - width) * 0.5f;
  if (alignment == 2 && width < r.width) x = r.x + r.width - width;
  // Centres the ascent and descent together, not the baseline: height 22, ascent 9 and descent 3
  // put the baseline at r.y + 14, leaving 5 above and 5 below.
  float const baseline = r.y + (r.height + font->GetAscent() - font->GetDescent()) * 0.5f;
  p->GetSurface()->DrawString(*brush, *font, shown.c_str(), PointT<float>(x, baseline), 0, mode,
                              mode == 3 ? r.width : 0.0f);
}

void CheckMark(Pictor* p, RectT<float> const& r, ColorRGBA const& c) {
  if (p == nullptr || p->GetSurface() == nullptr || p->GetSupplier() == nullptr) return;
  pictor::PathRef path = p->GetSupplier()->CreatePath();
  pictor::PenRef pen = p->GetSupplier()->CreatePen(c, 2.0f);
  if (!path || !pen) return;
  // The points are fractions of r, so the mark scales with it: in a 10 by 10 box it runs (2, 5.5),
  // (4.2, 7.8), (8.2, 2.5).
  path->MoveTo(PointT<float>(r.x + r.width * 0.2f, r.y + r.height * 0.55f));
  path->LineTo(PointT<float>(r.x + r.width * 0.42f, r.y + r.height * 0.78f));
  path->LineTo(PointT<float>(r.x + r.width * 0.82f, r.y + r.height * 0.25f));
  p->GetSurface()->StrokePath(*pen, *path);
}

void Triangle(Pictor* p, RectT<float> const& r, int direction, ColorRGBA const& c) {
  if (p == nullptr || p->GetSurface() == nullptr || p->GetSupplier() == nullptr) return;
  pictor::PathRef path = p->GetSupplier()->CreatePath();
  pictor::BrushRef brush = p->GetSupplier()->CreateBrush(c);
  if (!path || !brush) return;
  // The base spans one whole side of r and the tip lies at the middle of the opposite side. A
  // direction other than 1 or 2 points down.
  if (direction == 1) {
    path->MoveTo(PointT<float>(r.x, r.y));
    path->LineTo(PointT<float>(r.x + r.width, r.y + r.height * 0.5f));
    path->LineTo(PointT<float>(r.x, r.y + r.height));
  } else if (direction == 2) {
    path->MoveTo(PointT<float>(r.x, r.y + r.height));
    path->LineTo(PointT<float>(r.x + r.width * 0.5f, r.y));
    path->LineTo(PointT<float>(r.x + r.width, r.y + r.height));
  } else {
    path->MoveTo(PointT<float>(r.x, r.y));
    path->LineTo(PointT<float>(r.x + r.width, r.y));
    path->LineTo(PointT<float>(r.x + r.width * 0.5f, r.y + r.height));
  }
  path->Close();
  p->GetSurface()->FillPath(*brush, *path);
}

}  // namespace draw
}  // namespace controls
}  // namespace qelui
