/*
 * Records surface calls as a list instead of producing pixels. Each recorded call goes through
 * Log, which stamps it with the origin, clip, drawing switch and save depth of that moment, so an
 * entry can be judged later without replaying the ones before it. Call rectangles stay in local
 * coordinates while the clip is kept in device coordinates; DeviceRect bridges the two for
 * IsVisible. Clips and paths are reduced to their bounding rectangles, and RecordingFont measures
 * by a fixed advance, so results do not depend on installed fonts.
 */
#include <qelui/pictor/RecordingSupplier.h>

#include <algorithm>

#include <qelui/pictor/BasicObjects.h>

namespace qelui {
namespace pictor {

namespace {

RectT<float> Offset(RectT<float> r, PointT<float> const& by) {
  r.x += by.x;
  r.y += by.y;
  return r;
}

RectT<float> Intersect(RectT<float> const& a, RectT<float> const& b) {
  float const left = std::max(a.x, b.x);
  float const top = std::max(a.y, b.y);
  float const right = std::min(a.x + a.width, b.x + b.width);
  float const bottom = std::min(a.y + a.height, b.y + b.height);
  // Disjoint inputs give an empty rectangle instead of a negative size: spans 0..10 and 20..30
  // lead to left 20, right 10 and width 0.
  return RectT<float>(left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top));
}

bool Overlaps(RectT<float> const& a, RectT<float> const& b) {
  // The comparisons are strict, so rectangles that merely share an edge, such as 0..10 and 10..20,
  // do not overlap.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::size_t TextLength(char16_t const* text) {
  std::size_t n = 0;
  if (text != nullptr) {
    while (text[n] != 0) ++n;
  }
  return n;
}

}  // namespace

RectT<float> SurfaceCall::DeviceRect() const { return Offset(rect, origin); }

PointT<float> SurfaceCall::DevicePoint() const { return point + origin; }

bool SurfaceCall::IsVisible() const {
  if (!IsDrawing() || !drawingEnabled) return false;
  RectT<float> area = DeviceRect();
  // A stroke lies half on each side of its path, so the area grows by half the pen width: a width
  // of 4 adds 2 on every side.
  if (op == kStrokePath) area.Inset(-width / 2.0f);
  return Overlaps(area, clip);
}

float RecordingFont::GetTextWidth(char16_t const* text, int length) const {
  // With a length given, the text is not read at all, so the count is trusted as it stands; a
  // surrogate pair counts as two units. Null text with a negative length measures 0.
  std::size_t const n = length < 0 ? TextLength(text) : static_cast<std::size_t>(length);
  return static_cast<float>(n) * kRecordingAdvance * size_;
}

RecordingSurface::RecordingSurface(int width, int height) : width_(width), height_(height) {
  // The first clip is the whole surface, with negative sizes taken as 0.
  state_.clip = RectT<float>(0.0f, 0.0f, static_cast<float>(std::max(0, width)),
                             static_cast<float>(std::max(0, height)));
}

// The returned reference is for filling in the fields of this one operation. It must be used
// before the next Log, which can move the stored entries.
SurfaceCall& RecordingSurface::Log(SurfaceCall::Op op) {
  calls_.push_back(SurfaceCall());
  SurfaceCall& call = calls_.back();
  call.op = op;
  call.origin = state_.origin;
  call.clip = state_.clip;
  call.drawingEnabled = state_.drawingEnabled;
  call.depth = static_cast<int>(saved_.size());
  return call;
}

void RecordingSurface::SaveState() {
  // The push comes before the log, so an outermost save is recorded at depth 1 and its restore,
  // popped first, at depth 0.
  saved_.push_back(state_);
  Log(SurfaceCall::kSaveState);
}

void RecordingSurface::RestoreState() {
  bool const matched = !saved_.empty();
  if (matched) {
    state_ = saved_.back();
    saved_.pop_back();
  }
  // An unmatched restore changes no state but is still logged, with matched false, so unbalanced
  // calls can be found.
  Log(SurfaceCall::kRestoreState).matched = matched;
}

void RecordingSurface::SetDrawingEnabled(bool enabled) {
  // The state changes first, so the entry itself already carries the new setting.
  state_.drawingEnabled = enabled;
  Log(SurfaceCall::kSetDrawingEnabled).enabled = enabled;
}

void RecordingSurface::Translate(float dx, float dy) {
  state_.origin += PointT<float>(dx, dy);
  Log(SurfaceCall::kTranslate).point = PointT<float>(dx, dy);
}

void RecordingSurface::ClipToPath(PathInterface const& path, int mode) {
  RectT<float> const bounds = path.GetBounds();
  // Bounds are moved to device coordinates before intersecting. On a surface 25 wide with origin
  // 10, a path spanning 0..20 covers 10..30 and leaves a clip of 10..25, while the entry keeps
  // 0..20.
  state_.clip = Intersect(state_.clip, Offset(bounds, state_.origin));
  SurfaceCall& call = Log(SurfaceCall::kClipToPath);
  call.rect = bounds;
  call.mode = mode;
}

// Subtracts the origin, so callers get the clip in the coordinates they draw with: a device left
// of 10 under an origin of 10 is 0.
RectT<float> RecordingSurface::GetClipBounds() const { return Offset(state_.clip, -state_.origin); }

// Logged even while drawing is disabled or the area is clipped away; VisibleDrawing sorts such
// entries out later.
void RecordingSurface::FillRect(ColorRGBA const& color, RectT<float> const& rect) {
  SurfaceCall& call = Log(SurfaceCall::kFillRect);
  call.color = color;
  call.rect = rect;
}

void RecordingSurface::FillPath(BrushInterface const& brush, PathInterface const& path) {
  SurfaceCall& call = Log(SurfaceCall::kFillPath);
  call.color = brush.GetColor();
  call.rect = path.GetBounds();
}

void RecordingSurface::StrokePath(PenInterface const& pen, PathInterface const& path) {
  SurfaceCall& call = Log(SurfaceCall::kStrokePath);
  call.color = pen.GetColor();
  call.width = pen.GetWidth();
  call.rect = path.GetBounds();
}

void RecordingSurface::DrawString(BrushInterface const& brush, FontInterface const& font,
                                  char16_t const* text, PointT<float> const& point,
                                  unsigned long flags, int truncationMode, float maxWidth) {
  SurfaceCall& call = Log(SurfaceCall::kDrawString);
  call.color = brush.GetColor();
  call.text = text != nullptr ? U16String(text) : U16String();
  // Both strings are kept: text is what was asked for, shownText what fits the width.
  call.shownText = TruncateText(font, call.text, truncationMode, maxWidth);
  call.point = point;
  call.fontName = font.GetName();
  call.fontStyle = font.GetStyle();
  call.fontSize = font.GetSize();
  call.flags = flags;
  call.truncationMode = truncationMode;
  call.maxWidth = maxWidth;
  // The point lies on the baseline, so the box starts one ascent above it. With baseline 20,
  // ascent 8 and descent 2, it runs from 12 to 22, as wide as the shortened text.
  call.rect = RectT<float>(point.x, point.y - font.GetAscent(),
                           font.GetTextWidth(call.shownText.c_str(),
                                             static_cast<int>(call.shownText.size())),
                           font.GetAscent() + font.GetDescent());
}

void RecordingSurface::DrawImage(ImageInterface const& image, PointT<float> const& point,
                                 float opacity) {
  SurfaceCall& call = Log(SurfaceCall::kDrawImage);
  call.point = point;
  call.opacity = opacity;
  call.imageWidth = image.GetWidth();
  call.imageHeight = image.GetHeight();
  call.rect = RectT<float>(point.x, point.y, static_cast<float>(call.imageWidth),
                           static_cast<float>(call.imageHeight));
}

std::vector<SurfaceCall> RecordingSurface::Calls(SurfaceCall::Op op) const {
  std::vector<SurfaceCall> out;
  for (auto const& call : calls_) {
    if (call.op == op) out.push_back(call);
  }
  return out;
}

// Returns copies in call order, judged by the clip and switch stored in each entry, not by the
// surface's present state.
std::vector<SurfaceCall> RecordingSurface::VisibleDrawing() const {
  std::vector<SurfaceCall> out;
  for (auto const& call : calls_) {
    if (call.IsVisible()) out.push_back(call);
  }
  return out;
}

FontRef RecordingSupplier::CreateFont(U16String const& name, char const* style, float size) const {
  return FontRef(new RecordingFont(name, style != nullptr ? U8String(style) : U8String(), size));
}

BrushRef RecordingSupplier::CreateBrush(ColorRGBA const& color) const {
  return BrushRef(new SolidBrush(color));
}

PenRef RecordingSupplier::CreatePen(ColorRGBA const& color, float width) const {
  return PenRef(new SolidPen(color, width));
}

PathRef RecordingSupplier::CreatePath() const { return PathRef(new SegmentPath()); }

ImageRef RecordingSupplier::CreateImageFromPNG(unsigned char const* bytes, std::size_t size) const {
  return DecodePNG(bytes, size);
}

SurfaceRef RecordingSupplier::CreateSurface(int width, int height) const {
  return CreateRecordingSurface(width, height);
}

boost::intrusive_ptr<RecordingSurface> RecordingSupplier::CreateRecordingSurface(int width,
                                                                                 int height) const {
  // Remembers the newest surface even when it was requested through CreateSurface; the next
  // creation replaces it.
  last_ = new RecordingSurface(width, height);
  return last_;
}

}  // namespace pictor
}  // namespace qelui
