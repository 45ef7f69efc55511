// The script view's layout and drawing.
//
//   UI_Draw              the frame around everything, the clip, the children over the lines
//   SetupFont            the font and the measured speaker brackets, made at the first layout
//   LayoutLines          measure the names, cut each dialogue into rows (CountCharactersThatFit)
//   DrawLines            the rows with their bands, names and pieces; the scroll range
//   DrawHighlightedText  one piece, alternating plain and highlighted segments
//   ScrollToShow         move the visible window so that a position lies in it

#include <qelmetadataui/YarnelScriptView.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/pictor/Theme.h>

#include "binding/CoreGlue.h"
#include "timedtext/ScriptViewText.h"
#include "timedtext/TextFrame.h"

namespace qelmetadataui {

using qelcore::U16String;
using qelui::controls::UI_ScrollBar;
using qelui::pictor::BrushP;
using qelui::pictor::ColorRGBA;
using qelui::pictor::FontP;
using qelui::pictor::PathP;
using qelui::pictor::Pictor;
using qelui::pictor::PointT;
using qelui::pictor::RectT;
using qelui::pictor::SurfaceScope;

namespace {

constexpr float kTextInset = 2.0f;
constexpr float kFontSize = 11.0f;
constexpr float kNameGap = 4.0f;
constexpr float kRowHeight = 16.0f;
constexpr float kFirstBaseline = 13.0f;
/// A row's band and highlights start this far above its baseline (ascent 11 and 2.5 more).
constexpr float kBandAboveBaseline = 13.5f;
constexpr float kScrollOffset = 2.0f;
/// The band reaches under the scroll bar's first two units, to where the bar's track begins.
constexpr float kBandOverhang = 2.0f;
constexpr float kRowAscent = 11.0f;
constexpr float kScrollTolerance = 0.001f;
/// The visible window is the scroll bar's height less this.
constexpr float kWindowShrink = 2.0f;
constexpr int kClipIntersect = 1;

constexpr int kColor_RowBand = qelui::pictor::kTheme_LineBandB;
constexpr int kColor_Text = qelui::pictor::kTheme_Text;
constexpr int kColor_ViewFrame = qelui::pictor::kTheme_ViewFrame;
// Fixed colours, unlike those taken from the theme: black on yellow stays readable whatever the
// theme's text colour is.
ColorRGBA const kSearchHitColor(0.9882f, 0.9529f, 0.1059f, 1.0f);
ColorRGBA const kHighlightTextColor(0.0f, 0.0f, 0.0f, 1.0f);

char const kSpeakerPrefixKey[] = "$$$/qelmetadataui/TextTranscriptView/SpeakerPrefix=[";
char const kSpeakerSuffixKey[] = "$$$/qelmetadataui/TextTranscriptView/SpeakerSuffix=]";

// LayoutLines looks for the last break with a search for the same plain space, so the two have to
// change together.
bool IsSpace(char16_t c) { return c == u' '; }

RectT<float> TextRectOf(RectT<float> const& local) {
  return RectT<float>(local.x + kTextInset, local.y + kTextInset, local.width - 2 * kTextInset,
                      local.height - 2 * kTextInset);
}

bool SameRect(RectT<float> const& a, RectT<float> const& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// ---- Paint -------------------------------------------------------------------------------------

void YarnelScriptView::UI_Draw(Pictor* pictor) const {
  qelui::pictor::SurfaceInterface* surface = pictor->GetSurface();
  RectT<float> const local = UI_GetLocalRectF(false);
  SurfaceScope outer(surface);
  surface->SetDrawingEnabled(true);
  {
    SurfaceScope inner(surface);
    PathP clip(pictor->GetSupplier());
    qelui::utils::FormRect(clip, local);
    surface->ClipToPath(*clip, kClipIntersect);
    // The children first and once more after the lines, so that the scroll bar lies on top.
    UI_SubView::UI_Draw(pictor);
    // This can change the bar's extent, value and disabled state, so the second drawing of the
    // children has to follow it.
    DrawLines(pictor);
    UI_SubView::UI_Draw(pictor);
  }
  // Outside the inner scope: the frame is not clipped.
  RectT<float> frame = local;
  FrameRectWithColor(pictor, frame, qelui::pictor::GetColor(kColor_ViewFrame));
}

// ---- Layout ------------------------------------------------------------------------------------

void YarnelScriptView::SetupFont(Pictor* pictor) const {
  // Made once and kept: the supplier comes with the pictor, and the widths measured below stay
  // valid only while the font stays the same.
  if (!font) {
    font = FontP(pictor->GetSupplier(), qelui::pictor::GetFontName(qelui::pictor::kUI_Text_Regular),
                 nullptr, kFontSize);
  }
  if (speakerPrefix.empty()) {
    speakerPrefix = LocalizeString(kSpeakerPrefixKey);
    speakerSuffix = LocalizeString(kSpeakerSuffixKey);
    speakerPrefixWidth = font->GetTextWidth(speakerPrefix.c_str(), -1);
    speakerSuffixWidth = font->GetTextWidth(speakerSuffix.c_str(), -1);
  }
}

void YarnelScriptView::LayoutLines(Pictor* pictor) const {
  SetupFont(pictor);
  float const avail = TextRectOf(UI_GetLocalRectF(false)).width - UI_ScrollBar::GetDefaultSize();
  BreakTest const isBreak(&IsSpace);
  for (ScriptLine& line : script.lines) {
    if (line.characterWidth == 0.0f) {
      line.characterWidth = font->GetTextWidth(line.character.c_str(), -1);
    }
    if (line.dialog.empty()) continue;
    line.wrappedLines.clear();
    float const indent = line.characterWidth + speakerPrefixWidth + speakerSuffixWidth + kNameGap;
    std::size_t const dialogEnd = TextEndWithoutBreaks(line.dialog, isBreak);
    std::u16string_view rest(line.dialog);
    std::size_t offset = 0;
    // Beside the name a first word that does not fit moves on to the next row; a full row cuts
    // only a word wider than itself.
    float room = avail - indent;
    WordCut cut = WordCut::kMoveToNextRow;
    while (!rest.empty()) {
      std::size_t const restEnd = dialogEnd > offset ? dialogEnd - offset : 0;
      std::size_t const n =
          std::min(CountCharactersThatFit(*font, rest, room, isBreak, cut, restEnd), rest.size());
      line.wrappedLines.emplace_back(rest.substr(0, n));
      rest.remove_prefix(n);
      offset += n;
      room = avail;
      cut = WordCut::kCut;
    }
  }
  script.layoutValid = true;
}

// ---- Lines -------------------------------------------------------------------------------------

void YarnelScriptView::DrawLines(Pictor* pictor) const {
  if (!script.layoutValid) LayoutLines(pictor);
  if (!script.hitsValid) UpdateSearchHits();

  RectT<float> const local = UI_GetLocalRectF(false);
  RectT<float> const r = TextRectOf(local);
  bool const rectChanged = !SameRect(r, lastTextRect);
  if (rectChanged) lastTextRect = r;

  qelui::pictor::SupplierInterface const* supplier = pictor->GetSupplier();
  qelui::pictor::SurfaceInterface* surface = pictor->GetSurface();
  BrushP const textBrush(supplier, qelui::pictor::GetColor(kColor_Text));
  BrushP const markBrush(supplier, kHighlightTextColor);
  ColorRGBA const bandColor = qelui::pictor::GetColor(kColor_RowBand);

  float y = r.y + kFirstBaseline;
  float const s = scrollBar->GetValue().first + kScrollOffset;
  float const bandWidth = r.width - UI_ScrollBar::GetDefaultSize() + kBandOverhang;
  // Rows wholly outside the view (with a row's margin for descenders) are skipped: they would be
  // clipped anyway, and a long script would otherwise cost every row on every paint.
  auto const rowShows = [&](float baseline) {
    float const top = baseline - s - kBandAboveBaseline;
    return top + kRowHeight > local.y - kRowHeight && top < local.Bottom() + kRowHeight;
  };

  for (ScriptLine const& line : script.lines) {
    if (rowShows(y)) {
      float x = r.x;
      float const top = y - s - kBandAboveBaseline;
      surface->FillRect(bandColor, RectT<float>(x, top, bandWidth, kRowHeight));
      bool const nameHit =
          !searchTerm.empty() &&
          qelcore::utility::FoldCase(line.character).find(searchTerm) != U16String::npos;
      if (nameHit) {
        surface->FillRect(
            kSearchHitColor,
            RectT<float>(x, top, speakerPrefixWidth + line.characterWidth + speakerSuffixWidth,
                         kRowHeight));
      }
      BrushP const& nameBrush = nameHit ? markBrush : textBrush;
      PointT<float> pen(x, y - s);
      surface->DrawString(*nameBrush, *font, speakerPrefix.c_str(), pen, 0, 0, 0.0f);
      pen.x += speakerPrefixWidth;
      surface->DrawString(*nameBrush, *font, line.character.c_str(), pen, 0, 0, 0.0f);
      pen.x += line.characterWidth;
      surface->DrawString(*nameBrush, *font, speakerSuffix.c_str(), pen, 0, 0, 0.0f);
      pen.x += speakerSuffixWidth + kNameGap;
      DrawHighlightedText(pictor, textBrush, markBrush, font, line.GetWrappedLine(0), 0, pen, line);
    }
    y += kRowHeight;
    std::size_t offset = line.GetWrappedLine(0).size();
    for (std::size_t i = 1; i < line.GetWrappedLineCount(); ++i) {
      U16String const& piece = line.GetWrappedLine(i);
      if (rowShows(y)) {
        surface->FillRect(bandColor,
                          RectT<float>(r.x, y - s - kBandAboveBaseline, bandWidth, kRowHeight));
        DrawHighlightedText(pictor, textBrush, markBrush, font, piece,
                            static_cast<std::int32_t>(offset), PointT<float>(r.x, y - s), line);
      }
      offset += piece.size();
      y += kRowHeight;
    }
  }

  if (rectChanged) {
    float const before = scrollBar->GetValue().first;
    // A view that showed its start keeps showing it; elsewhere the window keeps its middle.
    bool const showedStart = before <= scrollBar->GetExtent().first;
    scrollBar->SetExtent(UI_ScrollBar::Range(0.0f, y - kScrollOffset));
    UI_ScrollBar::Range const value = scrollBar->GetValue();
    ScrollToShow(showedStart ? scrollBar->GetExtent().first : (value.first + value.second) * 0.5f);
    scrollBar->SetDisabled(!scrollBar->IsScrollable());
    // This paint placed the rows at the old offset; the new one needs another paint.
    if (scrollBar->GetValue().first != before) const_cast<YarnelScriptView*>(this)->UI_Invalidate();
  }
}

// Draws plain and marked segments in turn, starting with a plain one that may be empty. For the
// piece "say hello" at offset 10 and a hit from 14 to 19, the plain part ends at 14 - 10 = 4, so
// "say " is drawn plain and the next 5 characters marked.
void YarnelScriptView::DrawHighlightedText(Pictor* pictor, BrushP const& textBrush,
                                           BrushP const& markBrush, FontP const& lineFont,
                                           U16String const& piece, std::int32_t pieceOffset,
                                           PointT<float> point, ScriptLine const& line) const {
  std::size_t const len = piece.size();
  if (len == 0) return;
  std::size_t const offset = pieceOffset > 0 ? static_cast<std::size_t>(pieceOffset) : 0;
  // In ascending order and without overlap, as FindSearchHits collects them from left to right;
  // the binary search needs that order.
  std::vector<ScriptLine::Hit> const& hits = line.hits;
  // A hit that began in an earlier piece is not continued here.
  std::size_t k = static_cast<std::size_t>(
      std::lower_bound(hits.begin(), hits.end(), offset,
                       [](ScriptLine::Hit const& hit, std::size_t at) { return hit.first < at; }) -
      hits.begin());
  std::size_t pos = 0;
  bool inHit = false;
  while (pos < len) {
    std::size_t length;
    if (inHit) {
      if (k >= hits.size()) break;
      length = hits[k].second - hits[k].first;
    } else {
      // The search gave a hit that starts at or after offset, so the unsigned subtraction cannot
      // wrap. With no hit left, the rest of the piece is plain.
      std::size_t const end = k < hits.size() ? hits[k].first - offset : len;
      // Zero between two hits that touch; the empty segment just switches to the next hit.
      length = end > pos ? end - pos : 0;
    }
    U16String const segment = piece.substr(pos, std::min(length, len - pos));
    if (inHit) {
      pictor->GetSurface()->FillRect(
          kSearchHitColor, RectT<float>(point.x, point.y - kBandAboveBaseline,
                                        lineFont->GetTextWidth(segment.c_str(), -1), kRowHeight));
      point = DrawTextAndAdvance(pictor, markBrush, lineFont, segment, point);
      ++k;
    } else if (!segment.empty()) {
      point = DrawTextAndAdvance(pictor, textBrush, lineFont, segment, point);
    }
    pos += segment.size();
    inHit = !inHit;
  }
}

// ---- Scrolling ---------------------------------------------------------------------------------

void YarnelScriptView::ScrollToShow(float y) const {
  UI_ScrollBar::Range const extent = scrollBar->GetExtent();
  float const lo = extent.first;
  float const hi = extent.second;
  auto const clamp = [lo, hi](float v) { return std::max(std::min(v, hi), lo); };
  float const h = scrollBar->UI_GetLocalRectF(false).height - kWindowShrink;
  float const c = clamp(y);
  float top = clamp(y - h / 2.0f);
  // Clamping the height shrinks a window taller than the content: with an extent of 0 to 60 and h
  // = 100, it becomes 0 to 60.
  float bottom = top + clamp(h);
  if (bottom > hi) {
    top -= bottom - hi;
    bottom = hi;
  }
  UI_ScrollBar::Range const shown = scrollBar->GetValueRange();
  // The bar is left alone when the window keeps its size and already shows the row at c up to its
  // ascent. For c = 305, a window of 300 to 400 is not enough, as the row starts at 294.
  if (std::fabs(double(shown.second - shown.first) - double(bottom - top)) > kScrollTolerance ||
      shown.first > c - kRowAscent || c > shown.second) {
    scrollBar->SetValue(UI_ScrollBar::Range(top, bottom));
    scrollBar->UI_Invalidate();
  }
}

}  // namespace qelmetadataui
