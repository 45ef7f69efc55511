#pragma once
// The drawing interfaces of the user-interface framework. A Pictor pairs a supplier (the factory of
// fonts, brushes, pens, paths, images and surfaces) with a surface (the drawing target); views
// receive one in UI_Draw and draw in their own local coordinates. Two suppliers implement these
// interfaces: a recording one for tests (RecordingSupplier.h) and a cairo one for PNG output
// (CairoSupplier.h).

#include <boost/intrusive_ptr.hpp>
#include <qelcore/Geometry.h>
#include <qelcore/RefCounted.h>
#include <qelcore/Strings.h>

namespace qelui {
namespace pictor {

using qelcore::U16String;
using qelcore::U8String;
using qelcore::geom::PointT;
using qelcore::geom::RectT;
using qelcore::utility::RefCountedObject;

/// A colour: four 32-bit floats from 0 to 1.
struct ColorRGBA {
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float alpha = 1.0f;

  ColorRGBA() = default;
  ColorRGBA(float r, float g, float b, float a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}
  bool operator==(ColorRGBA const& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
  bool operator!=(ColorRGBA const& o) const { return !(*this == o); }
};

class FontInterface : public RefCountedObject {
 public:
  /// The advance width of the first length code units of text; -1 measures up to the
  /// terminating zero.
  virtual float GetTextWidth(char16_t const* text, int length = -1) const = 0;
  /// Distance from the baseline to the top of the tallest glyphs.
  virtual float GetAscent() const = 0;
  /// Distance from the baseline to the bottom of the lowest glyphs (positive).
  virtual float GetDescent() const = 0;
  /// Baseline-to-baseline distance of consecutive lines.
  virtual float GetLineHeight() const = 0;
  virtual U16String GetName() const = 0;
  /// The style name the font was made with ("Bold"); empty for the regular style.
  virtual U8String GetStyle() const = 0;
  virtual float GetSize() const = 0;
};

class BrushInterface : public RefCountedObject {
 public:
  virtual ColorRGBA GetColor() const = 0;
};

class PenInterface : public RefCountedObject {
 public:
  virtual ColorRGBA GetColor() const = 0;
  virtual float GetWidth() const = 0;
};

/// A path of straight segments, in the coordinates of the surface it is drawn on.
class PathInterface : public RefCountedObject {
 public:
  virtual void MoveTo(PointT<float> const& p) = 0;
  virtual void LineTo(PointT<float> const& p) = 0;
  virtual void Close() = 0;
  /// Adds a closed rectangle.
  virtual void AddRect(RectT<float> const& r) = 0;
  virtual void Clear() = 0;
  /// The smallest rectangle holding every point of the path (empty rectangle for no points).
  virtual RectT<float> GetBounds() const = 0;
};

/// A decoded picture: width x height pixels of premultiplied ARGB, row by row from the top.
class ImageInterface : public RefCountedObject {
 public:
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual unsigned int const* GetPixels() const = 0;
};

/// Drawing target. Every call draws in the current coordinates (see Translate) and inside the
/// current clip. SaveState and RestoreState nest; a restore undoes everything set on the surface
/// since its matching save, the clip and the translation included. A RestoreState without a
/// matching SaveState does nothing.
class SurfaceInterface : public RefCountedObject {
 public:
  virtual void SaveState() = 0;
  virtual void RestoreState() = 0;

  /// The drawing switch: while off, drawing calls change nothing on the target (state calls still
  /// apply). On when a surface is made; part of the saved state.
  virtual void SetDrawingEnabled(bool enabled) = 0;
  virtual bool IsDrawingEnabled() const = 0;

  /// Moves the origin by (dx, dy).
  virtual void Translate(float dx, float dy) = 0;
  /// The current origin in the surface's own coordinates.
  virtual PointT<float> GetOrigin() const = 0;

  /// Intersects the clip with the path's area. mode 1 is the only mode: intersect.
  virtual void ClipToPath(PathInterface const& path, int mode) = 0;
  /// The current clip in current coordinates.
  virtual RectT<float> GetClipBounds() const = 0;

  virtual void FillRect(ColorRGBA const& color, RectT<float> const& rect) = 0;
  virtual void FillPath(BrushInterface const& brush, PathInterface const& path) = 0;
  virtual void StrokePath(PenInterface const& pen, PathInterface const& path) = 0;

  /// Draws text with its baseline starting at point. flags are 0 (reserved). truncationMode 0
  /// draws the whole text; 3 cuts it at the end with an ellipsis so that it fits maxWidth (a
  /// maxWidth of 0 or less does not limit).
  virtual void DrawString(BrushInterface const& brush, FontInterface const& font,
                          char16_t const* text, PointT<float> const& point, unsigned long flags,
                          int truncationMode, float maxWidth) = 0;

  /// Draws the image with its top-left corner at point.
  virtual void DrawImage(ImageInterface const& image, PointT<float> const& point,
                         float opacity) = 0;
};

using FontRef = boost::intrusive_ptr<FontInterface>;
using BrushRef = boost::intrusive_ptr<BrushInterface>;
using PenRef = boost::intrusive_ptr<PenInterface>;
using PathRef = boost::intrusive_ptr<PathInterface>;
using ImageRef = boost::intrusive_ptr<ImageInterface>;
using SurfaceRef = boost::intrusive_ptr<SurfaceInterface>;

/// The factory of drawing objects. Suppliers are owned by the host and passed by raw pointer.
class SupplierInterface {
 public:
  virtual ~SupplierInterface() = default;
  /// A font of the family name; style is null or empty for the regular style, or "Bold".
  virtual FontRef CreateFont(U16String const& name, char const* style, float size) const = 0;
  virtual BrushRef CreateBrush(ColorRGBA const& color) const = 0;
  virtual PenRef CreatePen(ColorRGBA const& color, float width) const = 0;
  /// An empty path.
  virtual PathRef CreatePath() const = 0;
  /// Decodes a PNG; null when the bytes are not a PNG this supplier can read.
  virtual ImageRef CreateImageFromPNG(unsigned char const* bytes, std::size_t size) const = 0;
  /// A new surface of the given size in pixels.
  virtual SurfaceRef CreateSurface(int width, int height) const = 0;
};

/// A drawing context: a supplier and a surface, neither owned.
class Pictor {
 public:
  Pictor(SupplierInterface const* supplier, SurfaceInterface* surface)
      : supplier_(supplier), surface_(surface) {}
  virtual ~Pictor() = default;

  SupplierInterface const* GetSupplier() const { return supplier_; }
  SurfaceInterface* GetSurface() const { return surface_; }

 private:
  SupplierInterface const* supplier_;
  SurfaceInterface* surface_;
};

/// Saves the surface's state for the scope's lifetime (also when an exception passes).
class SurfaceScope {
 public:
  explicit SurfaceScope(SurfaceInterface* surface) : surface_(surface) {
    if (surface_ != nullptr) surface_->SaveState();
  }
  ~SurfaceScope() {
    if (surface_ != nullptr) surface_->RestoreState();
  }
  SurfaceScope(SurfaceScope const&) = delete;
  SurfaceScope& operator=(SurfaceScope const&) = delete;

 private:
  SurfaceInterface* surface_;
};

/// Roles of interface text, the argument of GetFontName.
enum UI_Text {
  kUI_Text_Small = 5,
  kUI_Text_SmallBold = 6,
  kUI_Text_Regular = 7,
  kUI_Text_RegularBold = 8,
  kUI_Text_Large = 9
};

/// The font family of a text role ("DejaVu Sans" for every role here).
U16String GetFontName(int role);

/// The theme colour of an index (a dark theme). Unknown indexes give a mid grey.
ColorRGBA GetColor(int index);

}  // namespace pictor

namespace utility {

/// A handle that shares one reference-counted implementation; copies share it.
template <class I>
class SharedPImpl {
 public:
  SharedPImpl() = default;
  explicit SharedPImpl(boost::intrusive_ptr<I> impl) : impl_(std::move(impl)) {}
  virtual ~SharedPImpl() = default;
  SharedPImpl(SharedPImpl const&) = default;
  /// Takes the new implementation before releasing the old one.
  SharedPImpl& operator=(SharedPImpl const&) = default;

  I* Get() const { return impl_.get(); }
  I& operator*() const { return *impl_; }
  I* operator->() const { return impl_.get(); }
  explicit operator bool() const { return impl_ != nullptr; }

 protected:
  boost::intrusive_ptr<I> impl_;
};

}  // namespace utility

namespace pictor {

class FontP : public utility::SharedPImpl<FontInterface> {
 public:
  FontP() = default;
  FontP(SupplierInterface const* supplier, U16String const& name, char const* style, float size)
      : SharedPImpl(supplier->CreateFont(name, style, size)) {}
};

class BrushP : public utility::SharedPImpl<BrushInterface> {
 public:
  BrushP() = default;
  BrushP(SupplierInterface const* supplier, ColorRGBA const& color)
      : SharedPImpl(supplier->CreateBrush(color)) {}
};

class PenP : public utility::SharedPImpl<PenInterface> {
 public:
  PenP() = default;
  PenP(SupplierInterface const* supplier, ColorRGBA const& color, float width)
      : SharedPImpl(supplier->CreatePen(color, width)) {}
};

class PathP : public utility::SharedPImpl<PathInterface> {
 public:
  PathP() = default;
  explicit PathP(SupplierInterface const* supplier) : SharedPImpl(supplier->CreatePath()) {}
};

}  // namespace pictor

namespace utils {

/// Makes path the closed rectangle r (the path is emptied first).
void FormRect(pictor::PathInterface& path, qelcore::geom::RectT<float> const& r);
inline void FormRect(pictor::PathP& path, qelcore::geom::RectT<float> const& r) { FormRect(*path, r); }

/// Fills r with color: the framework's way of drawing a line as a thin rectangle.
void DrawLineRect(pictor::Pictor* pictor, qelcore::geom::RectT<float> const& r,
                  pictor::ColorRGBA const& color);

}  // namespace utils
}  // namespace qelui
