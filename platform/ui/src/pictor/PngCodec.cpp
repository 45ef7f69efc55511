// PNG decoding and encoding through cairo's PNG support, on bytes in memory.
#include <qelui/pictor/BasicObjects.h>

#include <cairo.h>

#include <cstring>
#include <memory>

namespace qelui {
namespace pictor {

namespace {

// Read position within borrowed bytes. The offset never passes the size, which ReadBytes relies on
// when it subtracts.
struct ReadCursor {
  unsigned char const* bytes;
  std::size_t size;
  std::size_t offset;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  // Cairo expects exactly the requested length, so a short remainder is an error instead of a
  // partial read. With 10 bytes, offset 8 and a request for 4, 2 remain and the read fails.
  // Comparing the remainder also avoids a sum that could overflow.
  if (cursor->size - cursor->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, cursor->bytes + cursor->offset, length);
  cursor->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// Cairo delivers the encoded data in pieces, so each one is appended to the vector passed as the
// closure.
cairo_status_t WriteBytes(void* closure, unsigned char const* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfaceHolder = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using ContextHolder = std::unique_ptr<cairo_t, ContextDeleter>;

unsigned char const kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

// Returns an empty reference on every failure path, so callers test the result and need no error
// code.
ImageRef DecodePNG(unsigned char const* bytes, std::size_t size) {
  // The length is checked first, because the comparison reads the full signature.
  if (bytes == nullptr || size < sizeof kSignature ||
      std::memcmp(bytes, kSignature, sizeof kSignature) != 0) {
    return ImageRef();
  }
  // The cursor can live on the stack because cairo reads the stream to its end before the call
  // returns.
  ReadCursor cursor{bytes, size, 0};
  SurfaceHolder decoded(cairo_image_surface_create_from_png_stream(&ReadBytes, &cursor));
  // Cairo reports failure through an error surface instead of null, so the status has to be asked
  // before the size or pixels are used.
  if (cairo_surface_status(decoded.get()) != CAIRO_STATUS_SUCCESS) return ImageRef();
  int const width = cairo_image_surface_get_width(decoded.get());
  int const height = cairo_image_surface_get_height(decoded.get());
  if (width <= 0 || height <= 0) return ImageRef();

  // cairo picks the pixel format from the file's colour type and depth; painting onto an ARGB32
  // surface gives every file the one layout PixelImage holds.
  SurfaceHolder argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(argb.get()) != CAIRO_STATUS_SUCCESS) return ImageRef();
  {
    ContextHolder cr(cairo_create(argb.get()));
    // Copies colour and alpha unchanged instead of blending them with the empty target.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), decoded.get(), 0, 0);
    cairo_paint(cr.get());
  }
  // The context is gone by now, and the flush completes any pending drawing before the pixels are
  // read.
  cairo_surface_flush(argb.get());
  unsigned char const* data = cairo_image_surface_get_data(argb.get());
  int const stride = cairo_image_surface_get_stride(argb.get());
  std::vector<unsigned int> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Source rows are found by cairo's stride, target rows by the width: in an image 3 pixels
    // wide, row 2 starts at index 6.
    std::memcpy(&pixels[static_cast<std::size_t>(y) * width], data + static_cast<std::size_t>(y) * stride,
                static_cast<std::size_t>(width) * 4);
  }
  return ImageRef(new PixelImage(width, height, std::move(pixels)));
}

// The image must hold premultiplied ARGB pixels; cairo undoes the multiplication when it writes
// the PNG. An empty vector means there was nothing to encode or cairo failed.
std::vector<unsigned char> EncodePNG(ImageInterface const& image) {
  std::vector<unsigned char> out;
  int const width = image.GetWidth();
  int const height = image.GetHeight();
  if (width <= 0 || height <= 0 || image.GetPixels() == nullptr) return out;
  SurfaceHolder surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return out;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  int const stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    std::memcpy(data + static_cast<std::size_t>(y) * stride,
                image.GetPixels() + static_cast<std::size_t>(y) * width,
                static_cast<std::size_t>(width) * 4);
  }
  // Tells cairo that its memory was changed from outside, so the writer sees the copied rows.
  cairo_surface_mark_dirty(surface.get());
  if (cairo_surface_write_to_png_stream(surface.get(), &WriteBytes, &out) != CAIRO_STATUS_SUCCESS) {
    // Pieces written before the failure would look like a result, so they are dropped.
    out.clear();
  }
  return out;
}

}  // namespace pictor
}  // namespace qelui
