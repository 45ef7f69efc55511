#pragma once
// Drawing objects that hold plain values, shared by the framework's suppliers: a solid brush, a
// solid pen, a path of straight segments, a decoded pixel image, and the text truncation rule of
// DrawString.

#include <cstddef>
#include <utility>
#include <vector>

#include <qelui/pictor/Pictor.h>

namespace qelui {
namespace pictor {

class SolidBrush : public BrushInterface {
 public:
  explicit SolidBrush(ColorRGBA const& color) : color_(color) {}
  ColorRGBA GetColor() const override { return color_; }

 private:
  ColorRGBA color_;
};

class SolidPen : public PenInterface {
 public:
  SolidPen(ColorRGBA const& color, float width) : color_(color), width_(width) {}
  ColorRGBA GetColor() const override { return color_; }
  float GetWidth() const override { return width_; }

 private:
  ColorRGBA color_;
  float width_;
};

/// A path as a list of figures; each figure is a run of points, closed or open.
class SegmentPath : public PathInterface {
 public:
  struct Figure {
    std::vector<PointT<float>> points;
    bool closed = false;
  };

  void MoveTo(PointT<float> const& p) override;
  /// Starts a figure at p when none is open.
  void LineTo(PointT<float> const& p) override;
  void Close() override;
  void AddRect(RectT<float> const& r) override;
  void Clear() override { figures_.clear(); }
  RectT<float> GetBounds() const override;

  std::vector<Figure> const& GetFigures() const { return figures_; }

 private:
  std::vector<Figure> figures_;
};

/// width x height premultiplied ARGB pixels (0xAARRGGBB in a 32-bit value), row by row from the top.
class PixelImage : public ImageInterface {
 public:
  PixelImage(int width, int height, std::vector<unsigned int> pixels)
      : width_(width), height_(height), pixels_(std::move(pixels)) {}
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  unsigned int const* GetPixels() const override { return pixels_.data(); }

 private:
  int width_;
  int height_;
  std::vector<unsigned int> pixels_;
};

/// Decodes PNG bytes (any colour type the PNG format allows) into a PixelImage; null when the
/// bytes are not a readable PNG.
ImageRef DecodePNG(unsigned char const* bytes, std::size_t size);

/// Encodes an image as 8-bit RGBA PNG bytes; empty when it cannot be encoded.
std::vector<unsigned char> EncodePNG(ImageInterface const& image);

/// The text DrawString shows for truncation mode 3: the whole text when it fits maxWidth (or
/// maxWidth is 0 or less); otherwise the longest prefix that fits with the ellipsis U+2026 after
/// it, never ending inside a surrogate pair; empty when not even the ellipsis fits. Other modes
/// show the whole text.
U16String TruncateText(FontInterface const& font, U16String const& text, int truncationMode,
                       float maxWidth);

}  // namespace pictor
}  // namespace qelui
