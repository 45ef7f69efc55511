#pragma once
// The drawing of a splitter bar between stacked views.

#include <qelui/pictor/Pictor.h>

namespace qelui {
namespace controls {

class UI_SplitterView {
 public:
  /// Draws a horizontal splitter filling rect: a groove with a grip in its middle.
  static void Draw(pictor::Pictor* pictor, qelcore::geom::RectT<float> const& rect);
};

}  // namespace controls
}  // namespace qelui
