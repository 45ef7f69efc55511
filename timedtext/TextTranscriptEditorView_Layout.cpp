// Layout and drawing of the transcript view: one layout pass per paint lays the speech track's
// words out as flowing text, draws what lies in view and records where each drawn word lies.
//
// Index: layout constants and colours; rectangles behind text; in and out points; UI_Draw and the
// scroll bar's place; the layout pass (where it starts and ends, speaker labels, wrapping, the
// in/out range, the anchor, the word being edited, drawn words, search hits); the word highlight;
// scrolling a position into view; the in and out icons.
//
// Where each word lies comes from TranscriptFlow, which keeps the flow's state before every word
// from pass to pass: a pass starts a little above the view and stops a little below it.

#include <qelmetadataui/TextTranscriptEditorView.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>
#include <qelcore/Strings.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/pictor/Theme.h>

#include "binding/CoreGlue.h"
#include "binding/LibraryResources.h"
#include "timedtext/TextFrame.h"
#include "timedtext/TranscriptFlow.h"
#include "timedtext/TranscriptText.h"

namespace qelmetadataui {

using qelcore::U16String;
using qelmediatypes::kTime_Invalid;
using qelmediatypes::kTime_Zero;
using qelmediatypes::TickTime;
using qelui::controls::UI_ScrollBar;
using qelui::pictor::BrushP;
using qelui::pictor::ColorRGBA;
using qelui::pictor::FontP;
using qelui::pictor::GetColor;
using qelui::pictor::PathP;
using qelui::pictor::Pictor;
using qelui::pictor::PointT;
using qelui::pictor::RectT;
using qelui::pictor::SurfaceInterface;
using qelui::pictor::SurfaceScope;

namespace {

// Layout constants ------------------------------------------------------------------------------

constexpr float kContentInset = 2.0f;    // the local rectangle shrunk on every side
constexpr float kFirstBaseline = 13.0f;  // first layout baseline below the inset top
constexpr float kLineHeight = 16.0f;     // line pitch, height of bands and text rectangles
constexpr float kTextAscent = 11.0f;     // a text rectangle starts this far above the baseline...
constexpr float kTextTopMargin = 2.5f;   // ...plus this
constexpr float kScrollOffset = 2.0f;    // lines are drawn this much above baseline - scroll top
constexpr float kFontSize = 11.0f;
constexpr float kBandOverhang = 2.0f;      // a line's band runs this far past the wrap width
constexpr float kLineEndOverhang = 4.0f;   // and the in/out range this far
constexpr float kRangeEdgeHeight = 18.0f;  // the rectangles that end the in/out range are taller
constexpr float kRangeEdgeRaise = 1.0f;    // and start this much higher
constexpr float kMarkThickness = 1.0f;     // the line under a word with alternatives
constexpr float kScrollSpanInset = 2.0f;   // the span shown is the bar's height less this
constexpr float kEditorInsetX = 3.0f;      // the inline editor starts this far left of its word
constexpr float kEditorExtraWidth = 7.5f;  // and is this much wider than the word
constexpr float kEditorRaise = 1.0f;       // its top lies this far above the word's text top
constexpr float kIconInset = 2.0f;         // icons overhang their point by this much
constexpr float kIconRaise = 4.0f;         // and stand this far above the text rectangle
constexpr float kOffViewLines = 2.0f;      // a pass stops this many lines below the view
// The inline editor is at least as wide as this text.
constexpr char16_t kEditorMinimumText[] = u"aaaaa";

// Theme colours.
constexpr int kColor_InOutRange = qelui::pictor::kTheme_InOutRange;
constexpr int kColor_ViewFrame = qelui::pictor::kTheme_ViewFrame;
constexpr int kColor_LineBandA = qelui::pictor::kTheme_LineBandA;
constexpr int kColor_LineBandB = qelui::pictor::kTheme_LineBandB;
constexpr int kColor_Text = qelui::pictor::kTheme_Text;

ColorRGBA const kSearchHitColor(0.9882f, 0.9529f, 0.1059f, 1.0f);
ColorRGBA const kSelectedWordColor(0.4451f, 0.7686f, 0.9627f, 1.0f);
ColorRGBA const kHighlightTextColor(0.0f, 0.0f, 0.0f, 1.0f);

// Rectangles behind text --------------------------------------------------------------------------

// The rectangle behind text whose drawn baseline starts at p.
RectT<float> TextRect(PointT<float> const& p, double width, double height) {
  return RectT<float>(p.x, p.y - kTextAscent - kTextTopMargin, static_cast<float>(width),
                      static_cast<float>(height));
}

// Draws text at p in pieces around the occurrences of term (folded; empty for none) in folded
// (text case-folded): each occurrence in black on the search-hit colour, the rest with textBrush.
// Positions are found in the folded text and index the text itself, which folding leaves as long
// as it was.
void DrawTextWithSearchHits(SurfaceInterface& surface, qelui::pictor::FontInterface const& font,
                            qelui::pictor::BrushInterface const& textBrush,
                            qelui::pictor::BrushInterface const& highlightBrush,
                            U16String const& text, U16String const& folded, U16String const& term,
                            PointT<float> p) {
  std::size_t const length = text.size();
  auto findFrom = [&](std::size_t from) {
    return term.empty() ? U16String::npos : folded.find(term, from);
  };
  std::size_t pos = 0;
  std::size_t hit = findFrom(0);
  for (;;) {
    std::size_t const stop = std::min(hit, length);
    if (stop > pos) {
      U16String const piece = text.substr(pos, stop - pos);
      surface.DrawString(textBrush, font, piece.c_str(), p, 0, 0, 0.0f);
      if (hit >= length) return;  // the last piece: nothing is placed after it
      p.x += font.GetTextWidth(piece.c_str(), -1);
    }
    if (hit >= length) return;
    U16String const piece = text.substr(hit, term.size());
    float const hitWidth = font.GetTextWidth(piece.c_str(), -1);
    surface.FillRect(kSearchHitColor, TextRect(p, hitWidth, kLineHeight));
    surface.DrawString(highlightBrush, font, piece.c_str(), p, 0, 0, 0.0f);
    p.x += hitWidth;
    pos = hit + term.size();
    hit = findFrom(pos);
  }
}

// The words as a pass lays them out: in its font, measured at most once in it.
class PassWords final : public TranscriptFlow::Words {
 public:
  PassWords(TranscriptText& text, std::vector<TranscriptText::Word>& words,
            qelui::pictor::FontInterface const& font)
      : text_(text), words_(words), font_(font) {}
  std::size_t Count() override { return words_.size(); }
  std::uint32_t Speaker(std::size_t index) override {
    return static_cast<std::uint32_t>(words_[index].speaker);
  }
  float Width(std::size_t index) override { return text_.Width(words_[index], font_); }
  float SpeakerWidth(std::size_t index) override {
    return text_.SpeakerWidth(words_[index], font_);
  }
  SpeakerBrackets const& Brackets() override { return GetSpeakerBrackets(font_); }

 private:
  TranscriptText& text_;
  std::vector<TranscriptText::Word>& words_;
  qelui::pictor::FontInterface const& font_;
};

float IconHeight(boost::intrusive_ptr<qelui::pictor::ImageInterface> const& icon) {
  return icon ? static_cast<float>(icon->GetHeight()) : 0.0f;
}

// Whether a layout pass entered marker as a drawn word.
bool HitMapHolds(TextTranscriptEditorView::HitMap const& hitMap, MarkerListIterator marker) {
  for (auto const& line : hitMap) {
    for (auto const& word : line.second) {
      if (word.second == marker) return true;
    }
  }
  return false;
}

}  // namespace

void DrawWordRect(Pictor* pictor, ColorRGBA const& color, PointT<float> p, double width,
                  double height) {
  pictor->GetSurface()->FillRect(color, TextRect(p, width, height));
}

// In and out points -------------------------------------------------------------------------------

void TextTranscriptEditorView::SetInPoint(TickTime time) {
  if (time == inPoint) return;
  inPoint = time;
  UI_Invalidate(nullptr, 0);
}

void TextTranscriptEditorView::SetOutPoint(TickTime time) {
  if (time == outPoint) return;
  outPoint = time;
  UI_Invalidate(nullptr, 0);
}

TickTime TextTranscriptEditorView::GetInPoint() const { return inPoint; }
TickTime TextTranscriptEditorView::GetOutPoint() const { return outPoint; }

void TextTranscriptEditorView::SetSubRangeStart(TickTime const& time) { subRangeStart = time; }
void TextTranscriptEditorView::SetSubRangeEnd(TickTime const& time) { subRangeEnd = time; }

// UI_Draw and the scroll bar's place --------------------------------------------------------------

void TextTranscriptEditorView::UI_Draw(Pictor* pictor) const {
  hitMap.clear();
  if (!wordEditor->UI_HasKeyboardFocus(false)) wordEditor->UI_Show(false);
  SurfaceInterface* const surface = pictor->GetSurface();
  if (surface == nullptr) return;
  {
    SurfaceScope outer(surface);
    surface->SetDrawingEnabled(true);
    {
      SurfaceScope inner(surface);
      PathP clip(pictor->GetSupplier());
      qelui::utils::FormRect(clip, UI_GetLocalRectF(false));
      surface->ClipToPath(*clip, 1);

      float const request = LayoutAndDrawWords(pictor);
      if (request != 0.0f) {
        if (speechTrack != nullptr) scrollAnchor = speechTrack->MarkerListIteratorEnd();
        if (request > 0.0f) ScrollToShow(scrollBar, request);
        // The first pass may have entered its words at the scroll position it started from;
        // only the words of the pass that the screen keeps may be found under the mouse.
        hitMap.clear();
        LayoutAndDrawWords(pictor);
      }
      // An editor whose word was not laid out in view is hidden only now: hiding it takes its
      // focus, which commits its text, and that may remove the word or rewrite the track that
      // the passes walk.
      if (wordEditor->UI_IsShown() && !HitMapHolds(hitMap, selectedMarker)) {
        wordEditor->UI_Show(false);
      }
      UI_SubView::UI_Draw(pictor);
    }
    RectT<float> frame = UI_GetLocalRectF(false);
    FrameRectWithColor(pictor, frame, GetColor(kColor_ViewFrame));
  }
}

void TextTranscriptEditorView::UI_SizeChanged(RectT<float> const& bounds) {
  float const barSize = UI_ScrollBar::GetDefaultSize();
  scrollBar->UI_SetLocalRectF(RectT<float>(std::max(0.0f, bounds.x + bounds.width - barSize), 0.0f,
                                           barSize, bounds.height));
  UI_SubView::UI_SizeChanged(bounds);
}

// The layout pass ---------------------------------------------------------------------------------

float TextTranscriptEditorView::LayoutAndDrawWords(Pictor* pictor) const {
  if (speechTrack == nullptr || !UI_IsShown()) return 0.0f;

  RectT<float> const local = UI_GetLocalRectF(false);
  RectT<float> const inset(local.x + kContentInset, local.y + kContentInset,
                           local.width - 2.0f * kContentInset, local.height - 2.0f * kContentInset);
  bool const full = inset.x != layoutState[0] || inset.y != layoutState[1] ||
                    inset.width != layoutState[2] || inset.height != layoutState[3];
  if (full) {
    layoutState[0] = inset.x;
    layoutState[1] = inset.y;
    layoutState[2] = inset.width;
    layoutState[3] = inset.height;
  }
  float const wrapWidth = inset.width - UI_ScrollBar::GetDefaultSize();

  SurfaceInterface* const surface = pictor->GetSurface();
  qelui::pictor::SupplierInterface const* const supplier = pictor->GetSupplier();
  ColorRGBA const bandA = GetColor(kColor_LineBandA);
  ColorRGBA const bandB = GetColor(kColor_LineBandB);
  ColorRGBA const rangeColor = GetColor(kColor_InOutRange);
  ColorRGBA const textColor = GetColor(kColor_Text);
  FontP const font(supplier, qelui::pictor::GetFontName(qelui::pictor::kUI_Text_Regular), nullptr,
                   kFontSize);
  BrushP const textBrush(supplier, textColor);
  BrushP const highlightBrush(supplier, kHighlightTextColor);

  std::pair<float, float> const shown = scrollBar->GetValue();
  float const top = shown.first;
  float const bottom = shown.second;
  MarkerListIterator const end = speechTrack->MarkerListIteratorEnd();
  bool const seekingAnchor = scrollAnchor != end;
  TranscriptText& prepared = *layoutText;
  prepared.UseFont(supplier, *font);
  // The words in the track's order: the pass reaches each marker through its word.
  std::vector<TranscriptText::Word>& words = prepared.Words(*speechTrack);
  std::size_t const anchor = seekingAnchor ? prepared.IndexOf(*speechTrack, scrollAnchor) : 0;
  TranscriptFlow& flow = prepared.Flow();
  TranscriptFlow::Measures const measures{inset.x, wrapWidth};
  flow.Use(measures);
  PassWords passWords(prepared, words, *font);
  float const firstBaseline = inset.y + kFirstBaseline;
  auto baseline = [&](std::uint32_t line) {
    return firstBaseline + kLineHeight * static_cast<float>(line);
  };

  // The anchor's place, and the range's end: the last line's baseline.
  float request = 0.0f;
  if (seekingAnchor && anchor < words.size()) {
    request = std::max(baseline(flow.Before(anchor + 1, passWords).line) - inset.y, 0.0f);
  }
  float const lastBaseline = baseline(flow.Before(words.size(), passWords).line);
  // A full pass sets the range, and so does any pass that finds the text grown or shrunk by whole
  // lines since the range was set: the view does not reload after its own save, and its last
  // lines could not be scrolled to, or the span could pass the text's end, until the next resize.
  bool const setsRange =
      full || scrollBar->GetExtent() != std::make_pair(0.0f, lastBaseline - kScrollOffset);

  // Where the pass starts and ends. Off its own line a word draws only the rectangles that end
  // the in/out range, 1 higher and 2 lower than its band, and the in and out icons, which stand 4
  // above its band's top and reach as far down as they are tall: nothing from a line that lies
  // more than a line and an icon above the view, or two lines below it, can show. The pass
  // starts at the word before the first one that can, so that the band colour and the range's
  // state that this word leaves are those that walking every word above would leave.
  float iconHeight = 0.0f;
  if (inPoint != kTime_Invalid) {
    iconHeight = std::max(iconHeight, IconHeight(GetMonitorInIcon(supplier)));
  }
  if (outPoint != kTime_Invalid) {
    iconHeight = std::max(iconHeight, IconHeight(GetMonitorOutIcon(supplier)));
  }
  float const startBaseline = top + kScrollOffset - kLineHeight - iconHeight;
  float const stopBaseline = top + kScrollOffset + local.height + kOffViewLines * kLineHeight;
  std::uint32_t const startLine =
      startBaseline <= firstBaseline
          ? 0
          : static_cast<std::uint32_t>(std::min(
                std::floor((startBaseline - firstBaseline) / kLineHeight),
                static_cast<float>(std::numeric_limits<std::uint32_t>::max())));
  std::size_t const firstReaching = flow.FirstWordFrom(startLine, passWords);
  std::size_t const start = firstReaching > 0 ? firstReaching - 1 : 0;
  // A pass that would stop at an anchor above its start has nothing to draw.
  std::size_t const stop = seekingAnchor && !full && anchor < start ? start : words.size();

  TranscriptFlow::State place = flow.Before(start, passWords);
  bool inRange = false;
  bool drawn = false;
  float y = baseline(place.line);

  auto speakerBand = [&] { return place.toggle ? bandB : bandA; };
  ColorRGBA bandColor = speakerBand();
  auto drawPoint = [&](float atX) { return PointT<float>(atX, y - (top + kScrollOffset)); };
  auto lineVisible = [&] { return top <= y && y - kLineHeight <= bottom; };
  auto drawText = [&](BrushP const& brush, U16String const& text, PointT<float> const& at) {
    surface->DrawString(*brush, *font, text.c_str(), at, 0, 0, 0.0f);
  };
  // The in and out icons reach into the lines above and below theirs, so they are drawn when the
  // pass ends, over every line's band.
  struct PendingIcon {
    bool in;  // the in icon, else the out icon
    PointT<float> at;
  };
  std::vector<PendingIcon> icons;
  auto inIcon = [&](PointT<float> const& q) { icons.push_back({true, q}); };
  auto outIcon = [&](PointT<float> const& q) { icons.push_back({false, q}); };

  for (std::size_t index = start; index < stop; ++index) {
    TranscriptText::Word& word = words[index];
    MarkerListIterator const m = word.marker;

    // Speaker label: wherever the speaker changes.
    if (word.speaker != place.speaker) {
      TranscriptText::Speaker const& speaker = prepared.SpeakerOf(word);
      SpeakerBrackets const& brackets = GetSpeakerBrackets(*font);
      float const speakerWidth = prepared.SpeakerWidth(word, *font);
      // A label after words without a speaker stays on their line and keeps their band.
      if (measures.BeginLabel(place)) {
        bandColor = speakerBand();
        y = baseline(place.line);
      }
      if (!seekingAnchor && lineVisible()) {
        bool const match = !searchTerm.empty() && speaker.folded.find(searchTerm) != U16String::npos;
        drawn = true;
        PointT<float> const p = drawPoint(place.x);
        DrawWordRect(pictor, bandColor, p, wrapWidth + kBandOverhang, kLineHeight);
        if (match) {
          surface->FillRect(
              kSearchHitColor,
              TextRect(p, speakerWidth + brackets.prefixWidth + brackets.suffixWidth, kLineHeight));
        }
        BrushP const& brush = match ? highlightBrush : textBrush;
        float const speakerX = place.x + brackets.prefixWidth;
        drawText(brush, brackets.prefix, p);
        drawText(brush, speaker.text, drawPoint(speakerX));
        drawText(brush, brackets.suffix, drawPoint(speakerX + speakerWidth));
      } else if (drawn && !full && !seekingAnchor) {
        // Below the view once something is drawn: nothing further can show.
        break;
      }
      measures.EndLabel(place, static_cast<std::uint32_t>(word.speaker), speakerWidth, brackets);
    }

    // Wrapping, also for a word that already begins its line.
    U16String const& text = word.text;
    float const w = prepared.Width(word, *font);
    measures.Wrap(place, w);
    y = baseline(place.line);
    if (y > stopBaseline) break;
    float const x = place.x;
    bool const beingEdited = m == selectedMarker && wordEditor->UI_IsShown();

    // A word that begins a line in view paints the line's band first, in the colour the words
    // before it left (the range's while the range goes on), so that the range and its ends are
    // drawn over the band rather than under it.
    if (!seekingAnchor && !beingEdited && x == inset.x && lineVisible()) {
      DrawWordRect(pictor, bandColor, drawPoint(x), wrapWidth + kBandOverhang, kLineHeight);
    }

    // The in/out range, for every word the pass walks, drawn or not.
    {
      double s = 0.0;
      double e = 1.0;
      bool const highlighted = GetWordHighlight(m, &s, &e);
      PointT<float> const p = drawPoint(x);
      double const rest = (wrapWidth + kLineEndOverhang) - p.x;
      auto closeRangeAfter = [&] {
        double nextS = 0.0;
        double nextE = 1.0;
        if (GetWordHighlight(std::next(m), &nextS, &nextE)) return;
        bandColor = speakerBand();
        PointT<float> const q(p.x + w, p.y - kRangeEdgeRaise);
        DrawWordRect(pictor, bandColor, q, rest - w, kRangeEdgeHeight);
        outIcon(q);
        inRange = false;
      };
      if (!highlighted) {
        bandColor = speakerBand();
        inRange = false;
      } else if (s == 0.0 && e == 1.0) {
        bandColor = rangeColor;
        DrawWordRect(pictor, bandColor, p, rest, kLineHeight);
        if (!inRange) inIcon(p);
        inRange = true;
        closeRangeAfter();
      } else {
        if (s > 0.0) {
          bandColor = rangeColor;
          double const offset = static_cast<double>(w) * s;
          PointT<float> const at(p.x + static_cast<float>(offset), p.y);
          surface->FillRect(bandColor, TextRect(at, rest - offset, kLineHeight));
          inIcon(at);
          inRange = true;
        }
        if (e < 1.0) {
          bandColor = speakerBand();
          double const offset = static_cast<double>(w) * e;
          PointT<float> const q(p.x + static_cast<float>(offset), p.y - kRangeEdgeRaise);
          surface->FillRect(bandColor, TextRect(q, rest - offset, kRangeEdgeHeight));
          outIcon(q);
          inRange = false;
        }
        if (e == 1.0 && inRange) closeRangeAfter();
      }
    }

    if (seekingAnchor) {
      // No word is drawn until the anchor's place is known.
      if (m == scrollAnchor && !full) break;
    } else if (beingEdited) {
      // The word being edited: the editor stands in for it.
      // Out of view it is left for UI_Draw to hide.
      if (lineVisible()) {
        drawn = true;
        float const minimumWidth = font->GetTextWidth(kEditorMinimumText, -1);
        wordEditor->UI_SetLocalRectF(
            RectT<float>(x - kEditorInsetX, y - top - kTextAscent - kScrollOffset - kEditorRaise,
                         std::max(minimumWidth, w + kEditorExtraWidth), kLineHeight));
        hitMap[y - top].emplace(x + w, m);
      }
    } else if (lineVisible()) {
      drawn = true;
      PointT<float> const p = drawPoint(x);
      bool const selected = m == selectedMarker;
      if (selected) surface->FillRect(kSelectedWordColor, TextRect(p, w, kLineHeight));
      hitMap[y - top].emplace(x + w, m);
      if (selected) {
        drawText(highlightBrush, text, p);
      } else {
        DrawTextWithSearchHits(*surface, *font, *textBrush, *highlightBrush, text, word.folded,
                               searchTerm, p);
      }
      // Alternatives mark: a line along the baseline of a recognised word that has other
      // readings.
      if (word.alternativesMark) {
        qelui::utils::DrawLineRect(pictor, RectT<float>(p.x, p.y, w, kMarkThickness), textColor);
      }
    }
    measures.EndWord(place, w);
  }
  for (PendingIcon const& icon : icons) {
    if (icon.in) {
      DrawInPointIcon(pictor, icon.at);
    } else {
      DrawOutPointIcon(pictor, icon.at);
    }
  }

  if (setsRange) {
    // The range ends at the last line's baseline. A view that showed its start keeps showing it;
    // elsewhere the span shown keeps its middle, inside the new range.
    bool const showedStart = top <= scrollBar->GetExtent().first;
    scrollBar->SetExtent(std::make_pair(0.0f, lastBaseline - kScrollOffset));
    std::pair<float, float> const span = scrollBar->GetValue();
    ScrollToShow(scrollBar,
                 showedStart ? scrollBar->GetExtent().first : (span.first + span.second) * 0.5f);
    scrollBar->SetDisabled(!scrollBar->IsScrollable());
    if (request == 0.0f) request = -1.0f;
  }
  return request;
}

// The word highlight ------------------------------------------------------------------------------

bool TextTranscriptEditorView::GetWordHighlight(MarkerListIterator marker, double* startFraction,
                                                double* endFraction) const {
  if (inPoint == kTime_Invalid && outPoint == kTime_Invalid) return false;
  if (speechTrack == nullptr || marker == speechTrack->MarkerListIteratorEnd()) return false;
  *startFraction = 0.0;
  *endFraction = 1.0;
  TickTime const start = MarkerStartTime(marker->second);
  TickTime const duration = MarkerDuration(marker->second);
  TickTime const end = start + duration;
  // A missing point is stood in for by the sub-range's bound.
  TickTime const a = inPoint != kTime_Invalid ? inPoint : subRangeStart;
  TickTime const b = outPoint != kTime_Invalid ? outPoint : subRangeEnd;
  bool const hasA = a != kTime_Invalid;
  bool const hasB = b != kTime_Invalid;
  bool overlaps = false;
  if (hasA && hasB) {
    overlaps = start < b && a < end;
  } else if (hasB) {
    overlaps = start < b;
  } else if (hasA) {
    overlaps = a < end;
  }
  if (!overlaps) return false;
  if (duration == kTime_Zero) return true;
  if (hasA) *startFraction = std::max((a - start) / duration, 0.0);
  if (hasB) *endFraction = std::min((b - start) / duration, 1.0);
  return true;
}

// Scrolling a position into view ------------------------------------------------------------------

void TextTranscriptEditorView::ScrollToShow(boost::intrusive_ptr<UI_ScrollBar> const& bar,
                                            float y) {
  std::pair<float, float> const extent = bar->GetExtent();
  float const h = bar->UI_GetLocalRectF(false).height - kScrollSpanInset;
  float const yc = ClampToRange(y, extent);
  float start = ClampToRange(y - h * 0.5f, extent);
  float const length = ClampToRange(h, extent);
  float end = start + length;
  if (end > extent.second) {
    start -= end - extent.second;
    end = extent.second;
  }
  std::pair<float, float> const shown = bar->GetValueRange();
  // A position whose line, from a text height above it down to it, is in view needs no scroll.
  double const lengthChange =
      static_cast<double>(shown.second - shown.first) - static_cast<double>(end - start);
  if (std::abs(lengthChange) > 0.001 || shown.first > yc - kTextAscent || yc > shown.second) {
    bar->SetValue(std::make_pair(start, end));
  }
}

// The in and out icons ----------------------------------------------------------------------------

void TextTranscriptEditorView::DrawInPointIcon(Pictor* pictor, PointT<float> q) const {
  if (inPoint == kTime_Invalid) return;
  boost::intrusive_ptr<qelui::pictor::ImageInterface> const icon =
      GetMonitorInIcon(pictor->GetSupplier());
  if (!icon) return;
  pictor->GetSurface()->DrawImage(
      *icon, PointT<float>(q.x - kIconInset, q.y - kTextAscent - kTextTopMargin - kIconRaise),
      1.0f);
}

void TextTranscriptEditorView::DrawOutPointIcon(Pictor* pictor, PointT<float> q) const {
  if (outPoint == kTime_Invalid) return;
  boost::intrusive_ptr<qelui::pictor::ImageInterface> const icon =
      GetMonitorOutIcon(pictor->GetSupplier());
  if (!icon) return;
  float const width = static_cast<float>(icon->GetWidth());
  pictor->GetSurface()->DrawImage(
      *icon,
      PointT<float>(q.x - (width - kIconInset), q.y - kTextAscent - kTextTopMargin - kIconRaise),
      1.0f);
}

}  // namespace qelmetadataui
