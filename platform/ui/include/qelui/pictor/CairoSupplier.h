#pragma once
// The cairo drawing supplier: surfaces are 32-bit ARGB images in memory, text is drawn with real
// fonts found through fontconfig (GetFontName gives "DejaVu Sans"), and a surface writes itself as
// PNG. Font metrics are unhinted, so a text's width is the sum of its glyph advances at any origin.
//
// Rendering a view to a PNG:
//   qelui::pictor::CairoSupplier supplier;
//   auto surface = supplier.CreateCairoSurface(400, 300);
//   surface->Clear(qelui::pictor::GetColor(qelui::pictor::kTheme_WindowBackground));
//   qelui::pictor::Pictor pictor(&supplier, surface.get());
//   view->UI_Draw(&pictor);
//   surface->WritePNG("view.png");

#include <cstddef>
#include <string>
#include <vector>

#include <qelui/pictor/Pictor.h>

struct _cairo;
struct _cairo_surface;

namespace qelui {
namespace pictor {

class CairoSurface : public SurfaceInterface {
 public:
  /// A transparent width x height image (a size below 1 is taken as 1; a size cairo cannot
  /// allocate gives a 1 x 1 image).
  CairoSurface(int width, int height);
  ~CairoSurface() override;
  CairoSurface(CairoSurface const&) = delete;
  CairoSurface& operator=(CairoSurface const&) = delete;

  void SaveState() override;
  void RestoreState() override;
  void SetDrawingEnabled(bool enabled) override;
  bool IsDrawingEnabled() const override { return state_.drawingEnabled; }
  void Translate(float dx, float dy) override;
  PointT<float> GetOrigin() const override { return state_.origin; }
  /// Clips to the path's area itself (nonzero winding), not to its bounds.
  void ClipToPath(PathInterface const& path, int mode) override;
  RectT<float> GetClipBounds() const override;
  void FillRect(ColorRGBA const& color, RectT<float> const& rect) override;
  void FillPath(BrushInterface const& brush, PathInterface const& path) override;
  void StrokePath(PenInterface const& pen, PathInterface const& path) override;
  void DrawString(BrushInterface const& brush, FontInterface const& font, char16_t const* text,
                  PointT<float> const& point, unsigned long flags, int truncationMode,
                  float maxWidth) override;
  void DrawImage(ImageInterface const& image, PointT<float> const& point, float opacity) override;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  /// Sets every pixel to color, ignoring clip, origin and the drawing switch.
  void Clear(ColorRGBA const& color);
  /// The premultiplied ARGB value (0xAARRGGBB) of a pixel; 0 outside the image.
  unsigned int GetPixel(int x, int y) const;
  /// A copy of the pixels as an image.
  ImageRef Snapshot() const;
  /// The image as 8-bit RGBA PNG bytes.
  std::vector<unsigned char> EncodePNG() const;
  /// Writes the image as a PNG file, replacing it in one step: a write that fails (false) leaves
  /// the file as it was.
  bool WritePNG(std::string const& path) const;

 private:
  struct State {
    PointT<float> origin;
    bool drawingEnabled = true;
  };
  bool CanDraw() const;
  void AddPath(PathInterface const& path);
  void SetColor(ColorRGBA const& color);

  int width_;
  int height_;
  _cairo_surface* surface_;
  _cairo* cr_;
  State state_;
  std::vector<State> saved_;
};

class CairoSupplier : public SupplierInterface {
 public:
  /// A font of the family through fontconfig; a style containing "Bold" gives the bold weight,
  /// "Italic" or "Oblique" the slanted face.
  FontRef CreateFont(U16String const& name, char const* style, float size) const override;
  BrushRef CreateBrush(ColorRGBA const& color) const override;
  PenRef CreatePen(ColorRGBA const& color, float width) const override;
  PathRef CreatePath() const override;
  ImageRef CreateImageFromPNG(unsigned char const* bytes, std::size_t size) const override;
  /// A CairoSurface.
  SurfaceRef CreateSurface(int width, int height) const override;

  boost::intrusive_ptr<CairoSurface> CreateCairoSurface(int width, int height) const;
};

}  // namespace pictor
}  // namespace qelui
