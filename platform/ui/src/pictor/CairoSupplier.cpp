// The cairo supplier. Index: fonts (toy font faces over fontconfig, unhinted metrics), the
// surface's state (cairo's own save stack plus the origin and the drawing switch), drawing, and
// pixel access and PNG output.
#include <qelui/pictor/CairoSupplier.h>

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <qelcore/FileSupport.h>
#include <qelui/pictor/BasicObjects.h>

namespace qelui {
namespace pictor {

namespace {

// Guards numbers before they reach cairo: a matrix with NaN or infinity puts a context in an error
// state, which it keeps for the rest of its life.
bool Finite(float v) { return std::isfinite(v); }

// Matches a lower-case word anywhere in the style, ignoring the style's ASCII case, so "SemiBold
// Italic" counts as both bold and italic. The style comes by value because it is lowered in place.
bool HasWord(U8String style, char const* word) {
  std::transform(style.begin(), style.end(), style.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return style.find(word) != U8String::npos;
}

// ---- fonts ---------------------------------------------------------------------------------

class CairoFont : public FontInterface {
 public:
  CairoFont(U16String name, U8String style, float size)
      : name_(std::move(name)), style_(std::move(style)), size_(size) {
    cairo_font_slant_t const slant = HasWord(style_, "italic") || HasWord(style_, "oblique")
                                         ? CAIRO_FONT_SLANT_ITALIC
                                         : CAIRO_FONT_SLANT_NORMAL;
    cairo_font_weight_t const weight =
        HasWord(style_, "bold") ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
    U8String const family = qelcore::utility::UTF16to8(name_);
    // The toy face takes just a family, a slant and a weight, which is why the free-form style
    // string is reduced to two yes-or-no choices above.
    cairo_font_face_t* face = cairo_toy_font_face_create(family.c_str(), slant, weight);
    // A size that cairo cannot scale by would put every context that uses the font in error;
    // such a font measures and draws nothing.
    double const scale = Finite(size_) && size_ > 0.0f ? size_ : 1.0;
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, scale, scale);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    // With metric hinting off, advances keep their fractions instead of being rounded to whole
    // pixels, so measured widths scale evenly with the size.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    scaled_ = cairo_scaled_font_create(face, &fontMatrix, &ctm, options);
    // The scaled font keeps what it needs of the options and the face, so both can be given up
    // here.
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    // The size is tested again because a bad one was replaced by 1 above, and cairo would report
    // success for that replacement.
    usable_ = Finite(size_) && size_ > 0.0f &&
              cairo_scaled_font_status(scaled_) == CAIRO_STATUS_SUCCESS;
    // Without this call the extents stay zero-initialised; the getters test usable_ anyway.
    if (usable_) cairo_scaled_font_extents(scaled_, &extents_);
  }
  ~CairoFont() override { cairo_scaled_font_destroy(scaled_); }
  // Copying is off because two objects would destroy the same scaled font reference.
  CairoFont(CairoFont const&) = delete;
  CairoFont& operator=(CairoFont const&) = delete;

  // Measures the advance, not the inked box, so trailing spaces count and widths of neighbouring
  // runs can be added. A negative length means the text ends at its first zero unit; otherwise
  // length counts UTF-16 units, not characters.
  float GetTextWidth(char16_t const* text, int length) const override {
    if (!usable_ || text == nullptr) return 0.0f;
    std::size_t n = 0;
    if (length < 0) {
      while (text[n] != 0) ++n;
    } else {
      n = static_cast<std::size_t>(length);
    }
    if (n == 0) return 0.0f;
    U8String const utf8 = qelcore::utility::UTF16to8(U16String(text, n));
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(scaled_, utf8.c_str(), &extents);
    return static_cast<float>(extents.x_advance);
  }
  float GetAscent() const override { return usable_ ? static_cast<float>(extents_.ascent) : 0.0f; }
  float GetDescent() const override {
    return usable_ ? static_cast<float>(extents_.descent) : 0.0f;
  }
  float GetLineHeight() const override {
    return usable_ ? static_cast<float>(extents_.height) : 0.0f;
  }
  U16String GetName() const override { return name_; }
  U8String GetStyle() const override { return style_; }
  float GetSize() const override { return size_; }

  bool IsUsable() const { return usable_; }
  // The pointer is borrowed: this object keeps the reference, so a caller must not destroy it.
  cairo_scaled_font_t* GetScaledFont() const { return scaled_; }

 private:
  U16String name_;
  U8String style_;
  float size_;
  cairo_scaled_font_t* scaled_ = nullptr;
  cairo_font_extents_t extents_{};
  bool usable_ = false;
};

// Lets a unique_ptr own a cairo surface, so early returns in DrawImage release it too.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

}  // namespace

// ---- state -------------------------------------------------------------------------------------

CairoSurface::CairoSurface(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  // Sizes below 1 were raised to 1 in the initialiser list. Cairo reports failure through an error
  // surface rather than a null pointer, hence the status test.
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    // Too large for cairo: a surface without pixels would fail every later call.
    cairo_surface_destroy(surface_);
    // The members must follow the real surface: GetPixel checks its range against them and
    // Snapshot copies that many rows and columns.
    width_ = height_ = 1;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  }
  cr_ = cairo_create(surface_);
}

// The context holds its own reference to the surface, so both references have to be given up.
CairoSurface::~CairoSurface() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

// Two stacks move together: saved_ holds the origin and the drawing switch, cairo's stack holds
// the matrix, clip, source and font. A cairo_save without its partner here would make RestoreState
// pop the wrong level.
void CairoSurface::SaveState() {
  saved_.push_back(state_);
  cairo_save(cr_);
}

void CairoSurface::RestoreState() {
  // A restore without a matching save is ignored; passed on to cairo, it would put the context in
  // error.
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
  cairo_restore(cr_);
}

// The switch is part of the saved state, so RestoreState brings back the value it had at the
// matching SaveState.
void CairoSurface::SetDrawingEnabled(bool enabled) { state_.drawingEnabled = enabled; }

void CairoSurface::Translate(float dx, float dy) {
  if (!Finite(dx) || !Finite(dy)) return;
  cairo_translate(cr_, dx, dy);
  // The origin repeats the translation outside cairo, and both change only when both offsets are
  // finite.
  state_.origin += PointT<float>(dx, dy);
}

// Replaces cairo's current path and paints nothing; the caller then clips, fills or strokes it.
// Figures become separate subpaths of that one path.
void CairoSurface::AddPath(PathInterface const& path) {
  cairo_new_path(cr_);
  auto const* segments = dynamic_cast<SegmentPath const*>(&path);
  if (segments == nullptr) {
    // A path of another supplier: its bounds are all this surface can know of it.
    RectT<float> const r = path.GetBounds();
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    return;
  }
  for (auto const& figure : segments->GetFigures()) {
    bool first = true;
    for (auto const& p : figure.points) {
      // Bad points are left out and the line joins their neighbours. If the first point is bad,
      // the next good one starts the figure.
      if (!Finite(p.x) || !Finite(p.y)) continue;
      if (first) {
        cairo_move_to(cr_, p.x, p.y);
        first = false;
      } else {
        cairo_line_to(cr_, p.x, p.y);
      }
    }
    // A closed figure without a usable point must not reach the close call, which would act on the
    // subpath of the figure before it.
    if (figure.closed && !first) cairo_close_path(cr_);
  }
}

void CairoSurface::ClipToPath(PathInterface const& path, int /*mode*/) {
  // Cairo intersects the path with the clip already set, so repeated calls can only shrink the
  // area. To widen it again, go back with RestoreState.
  AddPath(path);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr_);
}

// The result is in the current coordinates, not in surface pixels: a clip from 0 to 100 reports x
// as -30 after Translate(30, 0). Code that compares it with a rectangle must use the same origin.
RectT<float> CairoSurface::GetClipBounds() const {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
  return RectT<float>(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
                      static_cast<float>(y2 - y1));
}

// ---- drawing -----------------------------------------------------------------------------------

bool CairoSurface::CanDraw() const { return state_.drawingEnabled; }

void CairoSurface::SetColor(ColorRGBA const& c) {
  cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha);
}

void CairoSurface::FillRect(ColorRGBA const& color, RectT<float> const& rect) {
  // Rejected before any cairo call, so a skipped fill leaves the source colour and the current
  // path as they were.
  if (!CanDraw() || !Finite(rect.x) || !Finite(rect.y) || !Finite(rect.width) ||
      !Finite(rect.height)) {
    return;
  }
  SetColor(color);
  // Drops any path left behind by an earlier call, which the fill would otherwise include.
  cairo_new_path(cr_);
  cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
  cairo_fill(cr_);
}

void CairoSurface::FillPath(BrushInterface const& brush, PathInterface const& path) {
  if (!CanDraw()) return;
  SetColor(brush.GetColor());
  AddPath(path);
  // The winding rule keeps overlapping figures that run in the same direction solid, where the
  // even-odd rule would cut a hole at the overlap.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr_);
}

void CairoSurface::StrokePath(PenInterface const& pen, PathInterface const& path) {
  float const width = pen.GetWidth();
  // A width of zero, a negative one or NaN draws nothing.
  if (!CanDraw() || !Finite(width) || width <= 0.0f) return;
  SetColor(pen.GetColor());
  cairo_set_line_width(cr_, width);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  AddPath(path);
  cairo_stroke(cr_);
}

// Draws one line of text with its baseline starting at the point, so a caller that thinks in top
// edges has to add the ascent. The text must end with a zero unit, because no length is passed.
void CairoSurface::DrawString(BrushInterface const& brush, FontInterface const& font,
                              char16_t const* text, PointT<float> const& point,
                              unsigned long /*flags*/, int truncationMode, float maxWidth) {
  if (!CanDraw() || text == nullptr || !Finite(point.x) || !Finite(point.y)) return;
  // Truncation measures with the caller's font, so it has to happen before the text is turned into
  // UTF-8.
  U16String const shown = TruncateText(font, U16String(text), truncationMode, maxWidth);
  if (shown.empty()) return;
  U8String const utf8 = qelcore::utility::UTF16to8(shown);
  // The font and colour set below are undone by the restore, so each early return after this line
  // needs its own cairo_restore.
  cairo_save(cr_);
  auto const* cairoFont = dynamic_cast<CairoFont const*>(&font);
  if (cairoFont != nullptr) {
    // An unusable font still holds a scaled font of size 1, made from the replacement scale;
    // drawing with it would leave specks instead of nothing.
    if (!cairoFont->IsUsable()) {
      cairo_restore(cr_);
      return;
    }
    cairo_set_scaled_font(cr_, cairoFont->GetScaledFont());
  } else {
    // A font of another supplier: draw its family at its size.
    float const size = font.GetSize();
    if (!Finite(size) || size <= 0.0f) {
      cairo_restore(cr_);
      return;
    }
    U8String const family = qelcore::utility::UTF16to8(font.GetName());
    cairo_select_font_face(cr_, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           HasWord(font.GetStyle(), "bold") ? CAIRO_FONT_WEIGHT_BOLD
                                                            : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
  }
  SetColor(brush.GetColor());
  cairo_move_to(cr_, point.x, point.y);
  cairo_show_text(cr_, utf8.c_str());
  cairo_restore(cr_);
}

void CairoSurface::DrawImage(ImageInterface const& image, PointT<float> const& point,
                             float opacity) {
  int const w = image.GetWidth();
  int const h = image.GetHeight();
  if (!CanDraw() || w <= 0 || h <= 0 || image.GetPixels() == nullptr || !Finite(point.x) ||
      !Finite(point.y) || !Finite(opacity)) {
    return;
  }
  // The image is copied into a temporary cairo surface, so cairo never points into the image's own
  // memory.
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> source(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS) return;
  // Cairo wants a flush before its pixels are touched directly and a mark-dirty call afterwards,
  // so that it does not work from stale contents.
  cairo_surface_flush(source.get());
  unsigned char* data = cairo_image_surface_get_data(source.get());
  int const stride = cairo_image_surface_get_stride(source.get());
  for (int y = 0; y < h; ++y) {
    // Copied row by row because the two layouts can differ: the image has w pixels per row without
    // gaps, while cairo chooses its own stride. The pixels are taken as they are, so they must
    // already be premultiplied 32-bit ARGB in native byte order.
    std::memcpy(data + static_cast<std::size_t>(y) * stride,
                image.GetPixels() + static_cast<std::size_t>(y) * w, static_cast<std::size_t>(w) * 4);
  }
  cairo_surface_mark_dirty(source.get());
  cairo_save(cr_);
  cairo_set_source_surface(cr_, source.get(), point.x, point.y);
  // Opacity is clamped: 1.5 paints as 1 and -0.2 as 0.
  cairo_paint_with_alpha(cr_, std::min(1.0f, std::max(0.0f, opacity)));
  cairo_restore(cr_);
}

// ---- pixels and PNG ----------------------------------------------------------------------------

void CairoSurface::Clear(ColorRGBA const& color) {
  // Clears the whole surface whatever clip or translation is in force, and also while drawing is
  // disabled. The save and restore pair brings the clip and matrix back, so state_.origin stays in
  // step.
  cairo_save(cr_);
  cairo_reset_clip(cr_);
  cairo_identity_matrix(cr_);
  // The source operator replaces pixels instead of blending, so a transparent colour really
  // erases.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  SetColor(color);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

unsigned int CairoSurface::GetPixel(int x, int y) const {
  // Outside the surface the answer is 0, the same as for a fully transparent pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  unsigned char const* data = cairo_image_surface_get_data(surface_);
  int const stride = cairo_image_surface_get_stride(surface_);
  unsigned int value;
  // A row starts at y times the stride and a pixel takes 4 bytes: with a stride of 40, pixel (3,
  // 2) lies at byte 92. The value is premultiplied ARGB, so half-transparent colours read darker
  // than they were set.
  std::memcpy(&value, data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4,
              4);
  return value;
}

// Copies the pixels into a tightly packed buffer, dropping any row padding. The image is
// independent of the surface, so later drawing does not change it.
ImageRef CairoSurface::Snapshot() const {
  cairo_surface_flush(surface_);
  unsigned char const* data = cairo_image_surface_get_data(surface_);
  int const stride = cairo_image_surface_get_stride(surface_);
  std::vector<unsigned int> pixels(static_cast<std::size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    std::memcpy(&pixels[static_cast<std::size_t>(y) * width_],
                data + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width_) * 4);
  }
  return ImageRef(new PixelImage(width_, height_, std::move(pixels)));
}

std::vector<unsigned char> CairoSurface::EncodePNG() const { return pictor::EncodePNG(*Snapshot()); }

bool CairoSurface::WritePNG(std::string const& path) const {
  // Encoded in memory and written in one replacing step, so a full disk leaves no cut picture.
  cairo_surface_flush(surface_);
  std::string bytes;
  // Captures nothing, because cairo takes a plain function pointer; the target string travels
  // through the closure argument instead.
  auto const append = [](void* closure, unsigned char const* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  // The file is touched only after encoding has succeeded, and the result is true only if both
  // steps worked. The path is read as UTF-8.
  return cairo_surface_write_to_png_stream(surface_, append, &bytes) == CAIRO_STATUS_SUCCESS &&
         qelcore::utility::FileUtils::SimpleWriteStringToFile(qelcore::utility::UTF8to16(path), bytes);
}

// ---- supplier ----------------------------------------------------------------------------------

FontRef CairoSupplier::CreateFont(U16String const& name, char const* style, float size) const {
  // A null style becomes an empty one, since a string cannot be built from a null pointer; the
  // font is then upright and of normal weight.
  return FontRef(new CairoFont(name, style != nullptr ? U8String(style) : U8String(), size));
}

BrushRef CairoSupplier::CreateBrush(ColorRGBA const& color) const {
  return BrushRef(new SolidBrush(color));
}

PenRef CairoSupplier::CreatePen(ColorRGBA const& color, float width) const {
  return PenRef(new SolidPen(color, width));
}

PathRef CairoSupplier::CreatePath() const { return PathRef(new SegmentPath()); }

ImageRef CairoSupplier::CreateImageFromPNG(unsigned char const* bytes, std::size_t size) const {
  return DecodePNG(bytes, size);
}

SurfaceRef CairoSupplier::CreateSurface(int width, int height) const {
  return CreateCairoSurface(width, height);
}

// Returns the concrete type, for callers that need the pixel and PNG calls as well as the drawing
// interface.
boost::intrusive_ptr<CairoSurface> CairoSupplier::CreateCairoSurface(int width, int height) const {
  return boost::intrusive_ptr<CairoSurface>(new CairoSurface(width, height));
}

}  // namespace pictor
}  // namespace qelui
