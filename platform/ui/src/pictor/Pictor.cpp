/*
 * Resets a reused path to a single rectangle, and fills a rectangle's whole area, with no outline,
 * unless the pictor or its surface is null.
 */
#include <qelui/pictor/Pictor.h>

namespace qelui {
namespace utils {

void FormRect(pictor::PathInterface& path, qelcore::geom::RectT<float> const& r) {
  path.Clear();
  path.AddRect(r);
}

void DrawLineRect(pictor::Pictor* pictor, qelcore::geom::RectT<float> const& r,
                  pictor::ColorRGBA const& color) {
  if (pictor == nullptr || pictor->GetSurface() == nullptr) return;
  pictor->GetSurface()->FillRect(color, r);
}

}  // namespace utils
}  // namespace qelui
