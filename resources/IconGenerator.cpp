// Draws the library's PNG icons into a folder (default: the current one), one file per icon named
// after its resource. The PNGs in resources/icons are this program's output; run it again after
// changing a drawing:  qel-icon-generator resources/icons
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Color {
  double r, g, b, a;
};

// Light pictures for the dark interface, dimmer ones for the disabled forms, the two letter
// colours of the logo and the colours of its square (grey in the disabled form).
Color const kIconLight{0.86, 0.86, 0.86, 1.0};
Color const kIconDim{0.52, 0.52, 0.52, 1.0};
Color const kMarker{0.98, 0.86, 0.32, 1.0};
Color const kLettersDark{0.13, 0.13, 0.13, 1.0};
Color const kLettersLight{0.90, 0.90, 0.90, 1.0};
Color const kLogoRed{0.80, 0.16, 0.14, 1.0};
Color const kLogoGrey{0.55, 0.55, 0.55, 1.0};

void SetColor(cairo_t* cr, Color const& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// A stadium (a rectangle with fully rounded ends) centred on (cx, cy), long along its own y axis,
// turned by angle radians.
void Stadium(cairo_t* cr, double cx, double cy, double width, double length, double angle) {
  double const radius = width / 2.0;
  double const straight = length / 2.0 - radius;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, -straight, radius, kPi, 2 * kPi);
  cairo_arc(cr, 0, straight, radius, 0, kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void LinkVertical(cairo_t* cr, Color const& color) {
  SetColor(cr, color);
  cairo_set_line_width(cr, 1.5);
  Stadium(cr, 7.0, 4.75, 5.0, 8.5, 0.0);
  cairo_stroke(cr);
  Stadium(cr, 7.0, 9.25, 5.0, 8.5, 0.0);
  cairo_stroke(cr);
}

void IconWell(cairo_t* cr, double shade) {
  cairo_rectangle(cr, 1, 1, 16, 16);
  cairo_set_source_rgba(cr, 0.11 * shade, 0.11 * shade, 0.11 * shade, 1.0);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.0);
  // Dark upper and left edges, light lower and right ones: a recessed square.
  cairo_set_source_rgba(cr, 0.04, 0.04, 0.04, 1.0);
  cairo_move_to(cr, 1.5, 16.5);
  cairo_line_to(cr, 1.5, 1.5);
  cairo_line_to(cr, 16.5, 1.5);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.48 * shade, 0.48 * shade, 0.48 * shade, 1.0);
  cairo_move_to(cr, 16.5, 1.5);
  cairo_line_to(cr, 16.5, 16.5);
  cairo_line_to(cr, 1.5, 16.5);
  cairo_stroke(cr);
}

// The in-point bracket: a bar with arms reaching right, into the range, and a notch pointing left.
// mirrored draws the out-point bracket.
void MonitorBracket(cairo_t* cr, bool mirrored) {
  if (mirrored) {
    cairo_translate(cr, 6, 0);
    cairo_scale(cr, -1, 1);
  }
  SetColor(cr, kMarker);
  cairo_rectangle(cr, 2, 1, 2, 24);  // bar
  cairo_rectangle(cr, 2, 1, 4, 2);   // upper arm
  cairo_rectangle(cr, 2, 23, 4, 2);  // lower arm
  cairo_fill(cr);
  cairo_move_to(cr, 2, 9);
  cairo_line_to(cr, 0, 13);
  cairo_line_to(cr, 2, 17);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void ClosedChain(cairo_t* cr) {
  SetColor(cr, kIconLight);
  cairo_set_line_width(cr, 1.5);
  Stadium(cr, 5.0, 9.0, 4.5, 8.5, kPi / 4);
  cairo_stroke(cr);
  Stadium(cr, 9.0, 5.0, 4.5, 8.5, kPi / 4);
  cairo_stroke(cr);
}

void BrokenChain(cairo_t* cr) {
  SetColor(cr, kIconLight);
  cairo_set_line_width(cr, 1.5);
  Stadium(cr, 7.0, 4.0, 4.5, 7.0, 0.0);
  cairo_stroke(cr);
  Stadium(cr, 7.0, 14.0, 4.5, 7.0, 0.0);
  cairo_stroke(cr);
  // The break: two short strokes either side of the gap.
  cairo_set_line_width(cr, 1.0);
  cairo_move_to(cr, 2.0, 8.0);
  cairo_line_to(cr, 4.0, 9.0);
  cairo_move_to(cr, 12.0, 10.0);
  cairo_line_to(cr, 10.0, 9.0);
  cairo_stroke(cr);
}

// The logo; mark is the colour of the logotype's square.
void Logo(cairo_t* cr, Color const& letters, Color const& mark) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 8.5);
  SetColor(cr, letters);
  cairo_move_to(cr, 1, 11);
  cairo_show_text(cr, "Powered By");
  double x, y;
  cairo_get_current_point(cr, &x, &y);
  x = std::floor(x) + 5;

  // The logotype: a red square with a light bar, then the three letters in bold.
  SetColor(cr, mark);
  cairo_rectangle(cr, x, 2, 11, 11);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_rectangle(cr, x + 2, 6, 7, 3);
  cairo_fill(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 11.5);
  SetColor(cr, letters);
  cairo_move_to(cr, x + 14, 12.5);
  cairo_show_text(cr, "XMP");
}

bool Write(std::string const& folder, char const* name, int width, int height,
           std::function<void(cairo_t*)> const& draw) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  draw(cr);
  cairo_destroy(cr);
  std::string const path = folder + "/" + name + ".png";
  bool const ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string const folder = argc > 1 ? argv[1] : ".";
  bool ok = true;
  ok &= Write(folder, "ZR9_LINKVERTICAL_SM_N", 14, 14, [](cairo_t* cr) { LinkVertical(cr, kIconLight); });
  ok &= Write(folder, "ZR9_LINKVERTICAL_SM_N_D", 14, 14, [](cairo_t* cr) { LinkVertical(cr, kIconDim); });
  ok &= Write(folder, "P_ICONWELL_N", 18, 18, [](cairo_t* cr) { IconWell(cr, 1.0); });
  ok &= Write(folder, "P_ICONWELL_N_D", 18, 18, [](cairo_t* cr) { IconWell(cr, 0.7); });
  ok &= Write(folder, "P_MONITORIN_N", 6, 26, [](cairo_t* cr) { MonitorBracket(cr, false); });
  ok &= Write(folder, "P_MONITOROUT_N", 6, 26, [](cairo_t* cr) { MonitorBracket(cr, true); });
  ok &= Write(folder, "P_XMPLINKED_N", 14, 14, ClosedChain);
  ok &= Write(folder, "P_XMPUNLINKED_N", 14, 18, BrokenChain);
  ok &= Write(folder, "XMP_LOGO_15X105_D", 105, 15,
                [](cairo_t* cr) { Logo(cr, kLettersLight, kLogoGrey); });
  ok &= Write(folder, "XMP_LOGO_15X105_N", 105, 15,
                [](cairo_t* cr) { Logo(cr, kLettersDark, kLogoRed); });
  ok &= Write(folder, "XMP_LOGO_15X105_N_D", 105, 15,
                [](cairo_t* cr) { Logo(cr, kLettersLight, kLogoRed); });
  return ok ? 0 : 1;
}
