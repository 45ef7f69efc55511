/*
 * Answers theme queries from constants: GetColor searches a fixed table by index, and GetFontName
 * gives one family whatever role is asked for. The lookups change no state, so they can be called
 * in any order and repeat their answers.
 */
#include <qelui/pictor/Theme.h>

#include <qelui/pictor/Pictor.h>

namespace qelui {
namespace pictor {

namespace {

// Each entry carries its own index, so the table's order need not follow the numbering; if an
// index appeared twice, the earlier entry would win.
struct ThemeEntry {
  int index;
  ColorRGBA color;
};

// The dark theme; Theme.h documents each entry.
ThemeEntry const kDarkTheme[] = {
    {kTheme_WindowBackground, {0.196f, 0.196f, 0.196f}},
    {kTheme_PanelBackground, {0.224f, 0.224f, 0.224f}},
    {kTheme_ControlFace, {0.290f, 0.290f, 0.290f}},
    {kTheme_ControlFacePressed, {0.380f, 0.380f, 0.380f}},
    {kTheme_ControlFrame, {0.478f, 0.478f, 0.478f}},
    {kTheme_FocusFrame, {0.271f, 0.522f, 0.882f}},
    {kTheme_ControlText, {0.847f, 0.847f, 0.847f}},
    {kTheme_DisabledText, {0.502f, 0.502f, 0.502f}},
    {kTheme_EditBackground, {0.125f, 0.125f, 0.125f}},
    {kTheme_SelectionBackground, {0.173f, 0.365f, 0.612f}},
    {kTheme_SelectionText, {1.0f, 1.0f, 1.0f}},
    {kTheme_CheckMark, {0.902f, 0.902f, 0.902f}},
    {kTheme_ScrollTrack, {0.165f, 0.165f, 0.165f}},
    {kTheme_ScrollThumb, {0.439f, 0.439f, 0.439f}},
    {kTheme_HeaderBackground, {0.149f, 0.149f, 0.149f}},
    {kTheme_GridLine, {0.306f, 0.306f, 0.306f}},
    {kTheme_HotText, {0.396f, 0.690f, 1.0f}},
    {kTheme_InOutRange, {0.212f, 0.329f, 0.522f}},
    {kTheme_ViewFrame, {0.086f, 0.086f, 0.086f}},
    {kTheme_LabelColumnLine, {0.345f, 0.345f, 0.345f}},
    {kTheme_LineBandA, {0.176f, 0.176f, 0.176f}},
    {kTheme_LineBandB, {0.235f, 0.235f, 0.235f}},
    {kTheme_Text, {0.871f, 0.871f, 0.871f}},
};

}  // namespace

U16String GetFontName(int /*role*/) { return u"DejaVu Sans"; }

ColorRGBA GetColor(int index) {
  for (auto const& entry : kDarkTheme) {
    if (entry.index == index) return entry.color;
  }
  // An index without an entry gets an opaque mid grey, so callers always have a colour to draw
  // with but receive no sign that the lookup missed.
  return ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
}

}  // namespace pictor
}  // namespace qelui
