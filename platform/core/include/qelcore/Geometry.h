#pragma once
// Geometry values: rectangles, points and axis-aligned scale matrices.

#include <qelcore/Error.h>

namespace qelcore {
namespace geom {

template <class T>
struct PointT {
  T x = T();
  T y = T();

  PointT() = default;
  PointT(T px, T py) : x(px), y(py) {}
  template <class U>
  explicit PointT(PointT<U> const& other) : x(static_cast<T>(other.x)), y(static_cast<T>(other.y)) {}

  bool operator==(PointT const& o) const { return x == o.x && y == o.y; }
  bool operator!=(PointT const& o) const { return x != o.x || y != o.y; }
  PointT& operator*=(PointT const& o) { x *= o.x; y *= o.y; return *this; }
  PointT& operator-=(PointT const& o) { x -= o.x; y -= o.y; return *this; }
  PointT& operator+=(PointT const& o) { x += o.x; y += o.y; return *this; }
  PointT operator-() const { return PointT(-x, -y); }
  friend PointT operator-(PointT a, PointT const& b) { a -= b; return a; }
  friend PointT operator+(PointT a, PointT const& b) { a += b; return a; }
};

template <class T>
struct RectT {
  T x = T();
  T y = T();
  T width = T();
  T height = T();

  RectT() = default;
  RectT(T px, T py, T w, T h) : x(px), y(py), width(w), height(h) {}

  T Right() const { return x + width; }
  T Bottom() const { return y + height; }
  /// Moves the left edge to v, keeping the right edge.
  void SetLeft(T v) { width += x - v; x = v; }
  /// Moves the top edge to v, keeping the bottom edge.
  void SetTop(T v) { height += y - v; y = v; }
  void SetRight(T v) { width = v - x; }
  void SetBottom(T v) { height = v - y; }
  void SetWidth(T v) { width = v; }
  void SetHeight(T v) { height = v; }
  void Inset(T dx, T dy) { x += dx; y += dy; width -= 2 * dx; height -= 2 * dy; }
  void Inset(T d) { Inset(d, d); }
  bool IsEmpty() const { return !(width > 0) || !(height > 0); }

  /// Half-open: the left and top edges are inside, the right and bottom edges are not.
  bool Contains(PointT<T> const& p) const {
    return x <= p.x && p.x < x + width && y <= p.y && p.y < y + height;
  }

  bool operator==(RectT const& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  bool operator!=(RectT const& o) const { return !(*this == o); }
};

/// Maps (x, y) to (sx*x + tx, sy*y + ty).
template <class T>
struct ScaleMatrixT {
  T tx = T();
  T ty = T();
  T sx = T(1);
  T sy = T(1);

  ScaleMatrixT() = default;
  ScaleMatrixT(T ptx, T pty, T psx = T(1), T psy = T(1)) : tx(ptx), ty(pty), sx(psx), sy(psy) {}

  void Transform(PointT<T>& p) const { p = PointT<T>(sx * p.x + tx, sy * p.y + ty); }
  PointT<T> Transformed(PointT<T> p) const { Transform(p); return p; }

  /// This matrix followed by other.
  ScaleMatrixT Then(ScaleMatrixT const& other) const {
    return ScaleMatrixT(other.sx * tx + other.tx, other.sy * ty + other.ty, other.sx * sx,
                        other.sy * sy);
  }

  /// Inverts in place. A zero scale becomes 0 and makes the inversion fail; the translation is
  /// inverted with the new scales either way. On failure with raise set, raises the framework's
  /// "matrix cannot be inverted" error (107, 0). Returns whether both scales were non-zero.
  bool Invert(bool raise) {
    bool ok = true;
    if (sx != T(0)) sx = T(1) / sx; else { sx = T(0); ok = false; }
    if (sy != T(0)) sy = T(1) / sy; else { sy = T(0); ok = false; }
    tx = -sx * tx;
    ty = -sy * ty;
    if (!ok && raise) {
      config::ThrowError(config::kErrorLevel_Error,
                         "$$$/qelcore/geom/matrix/Error/NonInvertableMatrix=Matrix cannot be inverted.",
                         107, 0, true);
    }
    return ok;
  }
};

}  // namespace geom
}  // namespace qelcore
