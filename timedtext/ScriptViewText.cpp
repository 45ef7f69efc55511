#include "timedtext/ScriptViewText.h"

#include <algorithm>
#include <climits>

namespace qelmetadataui {

using qelcore::U16String;
using qelui::pictor::FontInterface;
using qelui::pictor::PointT;

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

/// Whether position i of text lies between the two halves of a surrogate pair.
bool SplitsPair(std::u16string_view text, std::size_t i) {
  return i > 0 && i < text.size() && IsLowSurrogate(text[i]) && IsHighSurrogate(text[i - 1]);
}

/// n, moved back off the middle of a surrogate pair.
std::size_t CharacterBoundary(std::u16string_view text, std::size_t n) {
  return SplitsPair(text, n) ? n - 1 : n;
}

std::size_t FirstCharacterLength(std::u16string_view text) { return SplitsPair(text, 1) ? 2 : 1; }

float PrefixWidth(FontInterface const& font, std::u16string_view text, std::size_t n) {
  return font.GetTextWidth(text.data(), static_cast<int>(std::min<std::size_t>(n, INT_MAX)));
}

/// The shortest prefix length that is wider than maxWidth, found by doubling probes; text.size()
/// when the whole text fits (then *fitsWhole is set).
std::size_t FirstOverflowingProbe(FontInterface const& font, std::u16string_view text,
                                  float maxWidth, bool* fitsWhole) {
  constexpr std::size_t kFirstProbe = 64;
  *fitsWhole = false;
  for (std::size_t probe = kFirstProbe;; probe *= 2) {
    std::size_t const n = std::min(probe, text.size());
    if (PrefixWidth(font, text, n) > maxWidth) return n;
    if (n == text.size()) {
      *fitsWhole = true;
      return n;
    }
  }
}

}  // namespace

std::size_t SkipBreaks(std::u16string_view text, std::size_t from, BreakTest const& isBreak) {
  while (from < text.size() && isBreak(text[from])) ++from;
  return from;
}

std::size_t TextEndWithoutBreaks(std::u16string_view text, BreakTest const& isBreak) {
  std::size_t end = text.size();
  while (end > 0 && isBreak(text[end - 1])) --end;
  return end;
}

U16String LimitScriptText(U16String const& text) {
  if (text.size() <= kMaxScriptTextLength) return text;
  return text.substr(0, CharacterBoundary(text, kMaxScriptTextLength));
}

void AppendLimitedScriptText(U16String& text, U16String const& more) {
  if (text.size() >= kMaxScriptTextLength) return;
  std::size_t const room = kMaxScriptTextLength - text.size();
  if (more.size() <= room) {
    text += more;
  } else {
    text.append(more, 0, CharacterBoundary(more, room));
  }
}

std::size_t CountCharactersThatFit(FontInterface const& font, std::u16string_view text,
                                   float maxWidth, BreakTest const& isBreak, WordCut cut,
                                   std::size_t textEnd) {
  if (text.empty()) return U16String::npos;
  textEnd = std::min(textEnd, text.size());
  // Break units alone show nothing, however wide they are.
  if (textEnd == 0) return text.size();
  bool fitsWhole = false;
  // Every prefix at least `overflow` long is too wide, so no word ending there or later can end
  // the row: only the positions before it need measuring.
  std::size_t const overflow =
      FirstOverflowingProbe(font, text.substr(0, textEnd), maxWidth, &fitsWhole);
  if (fitsWhole) return text.size();

  std::size_t lastWordEnd = 0;
  for (std::size_t i = 1; i < overflow; ++i) {
    if (isBreak(text[i - 1]) || !isBreak(text[i])) continue;
    if (PrefixWidth(font, text, i) > maxWidth) break;
    lastWordEnd = i;
  }
  if (lastWordEnd > 0) return SkipBreaks(text, lastWordEnd, isBreak);
  if (cut == WordCut::kMoveToNextRow) return SkipBreaks(text, 0, isBreak);

  // The first word is wider than the row: it is cut at the longest prefix that fits, never
  // splitting a character.
  std::size_t best = FirstCharacterLength(text);
  for (std::size_t i = best + 1; i < overflow; ++i) {
    if (SplitsPair(text, i)) continue;
    if (PrefixWidth(font, text, i) > maxWidth) break;
    best = i;
  }
  return best;
}

std::size_t CountCharactersThatFit(qelui::pictor::FontP const& font, U16String const& text,
                                   float maxWidth, BreakTest const& isBreak, WordCut cut) {
  return CountCharactersThatFit(*font, std::u16string_view(text), maxWidth, isBreak, cut,
                                TextEndWithoutBreaks(text, isBreak));
}

PointT<float> DrawTextAndAdvance(qelui::pictor::Pictor* pictor, qelui::pictor::BrushP const& brush,
                                 qelui::pictor::FontP const& font, U16String const& text,
                                 PointT<float> point) {
  pictor->GetSurface()->DrawString(*brush, *font, text.c_str(), point, 0, 0, 0.0f);
  point.x += font->GetTextWidth(text.c_str(), -1);
  return point;
}

}  // namespace qelmetadataui
