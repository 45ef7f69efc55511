#pragma once
// The recording drawing supplier: deterministic metrics and a log of every surface call, so that a
// test can compute where a view must draw and check that it did.
//
// Font metrics (every font, whatever its name or style; s is the font's size):
//   advance of each UTF-16 code unit   0.5 * s   (GetTextWidth of n units is n * 0.5 * s)
//   ascent                             0.75 * s
//   descent                            0.25 * s
//   line height                        1.25 * s
// Truncation mode 3 (DrawString) keeps the longest prefix that fits maxWidth together with the
// ellipsis U+2026 (one code unit, so 0.5 * s wide), never splitting a surrogate pair; when not even
// the ellipsis fits, nothing is shown.
//
// Coordinates in the log: the arguments as the caller passed them (current coordinates), plus the
// origin and the clip in force, both in the surface's own coordinates. DeviceRect and DevicePoint
// add the origin. A clip by a path intersects the clip with the path's bounding rectangle.
//
// Getting a log in a test:
//   qelui::pictor::RecordingSupplier supplier;
//   auto surface = supplier.CreateRecordingSurface(200, 100);
//   qelui::pictor::Pictor pictor(&supplier, surface.get());
//   view->UI_Draw(&pictor);
//   for (auto const& call : surface->Calls(SurfaceCall::kDrawString)) ... call.text, call.point
// A surface made through SupplierInterface::CreateSurface is a RecordingSurface as well
// (LastSurface gives the latest one).

#include <cstddef>
#include <utility>
#include <vector>

#include <qelui/pictor/Pictor.h>

namespace qelui {
namespace pictor {

/// Fractions of the font size that make up the recording metrics.
constexpr float kRecordingAdvance = 0.5f;
constexpr float kRecordingAscent = 0.75f;
constexpr float kRecordingDescent = 0.25f;
constexpr float kRecordingLineHeight = 1.25f;

/// The ellipsis that truncation mode 3 appends.
constexpr char16_t kEllipsis = u'\u2026';

/// One call made on a RecordingSurface.
struct SurfaceCall {
  enum Op {
    kSaveState,
    kRestoreState,       // logged also when it had no matching save (then `matched` is false)
    kSetDrawingEnabled,  // enabled
    kTranslate,          // point = (dx, dy)
    kClipToPath,         // rect = the path's bounds, mode
    kFillRect,           // color, rect
    kFillPath,           // color (the brush's), rect = the path's bounds
    kStrokePath,         // color and width (the pen's), rect = the path's bounds
    kDrawString,         // color (the brush's), font*, text, shownText, point, flags, truncation
    kDrawImage           // point, imageWidth, imageHeight, opacity, rect = the image's rectangle
  };

  Op op = kSaveState;

  // State in force: for state calls (save, restore, switch, translate, clip) the state after the
  // call; for drawing calls the state the drawing happened in.
  PointT<float> origin;         // surface coordinates of the current (0, 0)
  RectT<float> clip;            // surface coordinates
  bool drawingEnabled = true;   // the drawing switch
  int depth = 0;                // number of saves not yet restored

  // Arguments.
  ColorRGBA color;
  RectT<float> rect;
  PointT<float> point;
  float width = 0.0f;           // pen width
  int mode = 0;                 // clip mode
  bool enabled = true;          // argument of SetDrawingEnabled
  bool matched = true;          // RestoreState had a matching SaveState
  U16String text;               // DrawString: the text passed
  U16String shownText;          // DrawString: the text after truncation
  U16String fontName;
  U8String fontStyle;
  float fontSize = 0.0f;
  unsigned long flags = 0;
  int truncationMode = 0;
  float maxWidth = 0.0f;
  float opacity = 1.0f;
  int imageWidth = 0;
  int imageHeight = 0;

  bool IsDrawing() const { return op >= kFillRect; }
  /// rect moved by the origin (surface coordinates).
  RectT<float> DeviceRect() const;
  /// point moved by the origin (surface coordinates).
  PointT<float> DevicePoint() const;
  /// A drawing call that can have changed pixels: the switch was on and its area meets the clip.
  /// A string's area is its shown text's advance from ascent to descent.
  bool IsVisible() const;
};

class RecordingFont : public FontInterface {
 public:
  RecordingFont(U16String name, U8String style, float size)
      : name_(std::move(name)), style_(std::move(style)), size_(size) {}
  float GetTextWidth(char16_t const* text, int length = -1) const override;
  float GetAscent() const override { return kRecordingAscent * size_; }
  float GetDescent() const override { return kRecordingDescent * size_; }
  float GetLineHeight() const override { return kRecordingLineHeight * size_; }
  U16String GetName() const override { return name_; }
  U8String GetStyle() const override { return style_; }
  float GetSize() const override { return size_; }

 private:
  U16String name_;
  U8String style_;
  float size_;
};

class RecordingSurface : public SurfaceInterface {
 public:
  RecordingSurface(int width, int height);

  void SaveState() override;
  void RestoreState() override;
  void SetDrawingEnabled(bool enabled) override;
  bool IsDrawingEnabled() const override { return state_.drawingEnabled; }
  void Translate(float dx, float dy) override;
  PointT<float> GetOrigin() const override { return state_.origin; }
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
  int GetDepth() const { return static_cast<int>(saved_.size()); }

  /// Every call in order.
  std::vector<SurfaceCall> const& Calls() const { return calls_; }
  /// The calls of one kind, in order.
  std::vector<SurfaceCall> Calls(SurfaceCall::Op op) const;
  /// The drawing calls that can have changed pixels (SurfaceCall::IsVisible), in order.
  std::vector<SurfaceCall> VisibleDrawing() const;
  /// Forgets the calls made so far; the state stays.
  void ClearLog() { calls_.clear(); }

 private:
  struct State {
    PointT<float> origin;
    RectT<float> clip;
    bool drawingEnabled = true;
  };
  SurfaceCall& Log(SurfaceCall::Op op);

  int width_;
  int height_;
  State state_;
  std::vector<State> saved_;
  std::vector<SurfaceCall> calls_;
};

/// The recording supplier. Fonts, brushes, pens and paths are plain values; PNG images are
/// decoded for real, so an image's size is that of its file.
class RecordingSupplier : public SupplierInterface {
 public:
  FontRef CreateFont(U16String const& name, char const* style, float size) const override;
  BrushRef CreateBrush(ColorRGBA const& color) const override;
  PenRef CreatePen(ColorRGBA const& color, float width) const override;
  PathRef CreatePath() const override;
  ImageRef CreateImageFromPNG(unsigned char const* bytes, std::size_t size) const override;
  /// A RecordingSurface.
  SurfaceRef CreateSurface(int width, int height) const override;

  boost::intrusive_ptr<RecordingSurface> CreateRecordingSurface(int width, int height) const;
  /// The surface made last by this supplier (null before the first).
  boost::intrusive_ptr<RecordingSurface> LastSurface() const { return last_; }

 private:
  mutable boost::intrusive_ptr<RecordingSurface> last_;
};

}  // namespace pictor
}  // namespace qelui
