#include <qelui/pictor/Pictor.h>

namespace qelui {
namespace pictor {

U16String GetFontName(int /*role*/) { return u"DejaVu Sans"; }

ColorRGBA GetColor(int /*index*/) { return ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f); }

}  // namespace pictor
}  // namespace qelui
