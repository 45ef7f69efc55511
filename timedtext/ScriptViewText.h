#pragma once
// Text helpers of the script view: the limit on the length of one line's texts, wrapping a text
// into rows, and drawing a text while advancing the pen.

#include <cstddef>
#include <string_view>
#include <boost/function.hpp>
#include <qelcore/Strings.h>
#include <qelui/pictor/Pictor.h>

namespace qelmetadataui {

/// The most code units a script line keeps of a speaker's name and of its (joined) dialogue;
/// longer texts are cut there (never inside a surrogate pair). Keeps wrapping, drawing and the
/// cached pieces bounded for malformed or hostile packets.
constexpr std::size_t kMaxScriptTextLength = 65536;

/// text, cut to kMaxScriptTextLength.
qelcore::U16String LimitScriptText(qelcore::U16String const& text);
/// Appends more to text as far as kMaxScriptTextLength allows.
void AppendLimitedScriptText(qelcore::U16String& text, qelcore::U16String const& more);

/// Whether a row may end just before this code unit.
using BreakTest = boost::function<bool(char16_t)>;

/// The first position at or after from that is no break unit (text.size() when none is).
std::size_t SkipBreaks(std::u16string_view text, std::size_t from, BreakTest const& isBreak);
/// The length of text without the break units it ends with.
std::size_t TextEndWithoutBreaks(std::u16string_view text, BreakTest const& isBreak);

/// Whether a row that cannot hold the first word of its text cuts that word (a full row, where
/// the word is wider than any row) or holds no word and leaves it to the next row.
enum class WordCut { kCut, kMoveToNextRow };

/// How many code units from the start of text go on one row at most maxWidth wide. Rows break
/// between words only; the break units (isBreak) after a row's last word stay at the end of that
/// row, so that the next row begins with a word and the rows together are the text:
///  * an empty text gives npos;
///  * a text that fits whole (its trailing break units left out) gives its length;
///  * else the row ends after the last word that fits, with the break units that follow it;
///  * when not even the first word fits: with WordCut::kCut the longest prefix that fits, at
///    least one character; otherwise only the break units the text begins with (often none).
/// A count never ends inside a surrogate pair. Prefix widths are taken never to shrink as the
/// prefix grows, so a row costs the measuring of about its own length, not of the whole text.
std::size_t CountCharactersThatFit(qelui::pictor::FontP const& font, qelcore::U16String const& text,
                                   float maxWidth, BreakTest const& isBreak,
                                   WordCut cut = WordCut::kCut);
/// The same, for a caller that knows textEnd, the length of text without the break units it ends
/// with, so that a long text is not searched again for every row.
std::size_t CountCharactersThatFit(qelui::pictor::FontInterface const& font,
                                   std::u16string_view text, float maxWidth,
                                   BreakTest const& isBreak, WordCut cut, std::size_t textEnd);

/// Draws text with brush and font with its baseline starting at point; returns the point moved
/// right by the text's width.
qelui::pictor::PointT<float> DrawTextAndAdvance(qelui::pictor::Pictor* pictor,
                                                qelui::pictor::BrushP const& brush,
                                                qelui::pictor::FontP const& font,
                                                qelcore::U16String const& text,
                                                qelui::pictor::PointT<float> point);

}  // namespace qelmetadataui
