/*
 * Builds straight-edged paths as lists of figures, reduces them to bounds, and shortens text to a
 * width with an ellipsis. MoveTo opens a figure, LineTo extends it and Close seals it, so call
 * order decides which points belong together. TruncateText knows a font only by its measured
 * widths, so it works alike for the fonts of different suppliers.
 */
#include <qelui/pictor/BasicObjects.h>

#include <algorithm>

namespace qelui {
namespace pictor {

void SegmentPath::MoveTo(PointT<float> const& p) {
  figures_.push_back(Figure());
  figures_.back().points.push_back(p);
}

void SegmentPath::LineTo(PointT<float> const& p) {
  // With no open figure to extend, the point starts a new one and yields no segment by itself.
  if (figures_.empty() || figures_.back().closed) {
    MoveTo(p);
    return;
  }
  figures_.back().points.push_back(p);
}

void SegmentPath::Close() {
  if (!figures_.empty()) figures_.back().closed = true;
}

void SegmentPath::AddRect(RectT<float> const& r) {
  MoveTo(PointT<float>(r.x, r.y));
  LineTo(PointT<float>(r.x + r.width, r.y));
  LineTo(PointT<float>(r.x + r.width, r.y + r.height));
  LineTo(PointT<float>(r.x, r.y + r.height));
  Close();
}

RectT<float> SegmentPath::GetBounds() const {
  bool any = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  for (auto const& figure : figures_) {
    for (auto const& p : figure.points) {
      // The first point seeds all four edges; starting from zero would pull the origin into the
      // bounds. A path without points gives a zero rectangle.
      if (!any) {
        left = right = p.x;
        top = bottom = p.y;
        any = true;
      } else {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
      }
    }
  }
  return RectT<float>(left, top, right - left, bottom - top);
}

U16String TruncateText(FontInterface const& font, U16String const& text, int truncationMode,
                       float maxWidth) {
  // The negated test also catches a NaN width, for which the text comes back whole.
  if (truncationMode != 3 || !(maxWidth > 0.0f)) return text;
  if (font.GetTextWidth(text.c_str(), static_cast<int>(text.size())) <= maxWidth) return text;
  char16_t const ellipsis[] = {u'\u2026', 0};
  float const room = maxWidth - font.GetTextWidth(ellipsis, 1);
  if (room < 0.0f) return U16String();
  // Widths grow with the prefix, so the longest fitting prefix is found by bisection.
  std::size_t lo = 0, hi = text.size();
  while (lo < hi) {
    // Rounding up keeps mid above lo: with lo 2 and hi 3, rounding down would give 2 again and
    // never end.
    std::size_t const mid = (lo + hi + 1) / 2;
    if (font.GetTextWidth(text.c_str(), static_cast<int>(mid)) <= room) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  // A cut just after a high surrogate would split a pair, so that unit goes too.
  if (lo > 0 && text[lo - 1] >= 0xD800 && text[lo - 1] <= 0xDBFF) --lo;
  return text.substr(0, lo) + u'\u2026';
}

}  // namespace pictor
}  // namespace qelui
