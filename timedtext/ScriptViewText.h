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

/// How many code units from the start of text go on one row at most maxWidth wide:
///  * an empty text gives npos;
///  * a text that fits whole gives its length;
///  * else the row ends before the last break position (isBreak) whose prefix still fits, the
///    break unit beginning the next row; when even the first break after the start does not fit,
///    one character;
///  * a text without any break position is cut at the longest prefix that fits.
/// The count is at least one character and never ends inside a surrogate pair. Prefix widths are
/// taken never to shrink as the prefix grows, so a row costs the measuring of about its own
/// length, not of the whole text.
std::size_t CountCharactersThatFit(qelui::pictor::FontP const& font, qelcore::U16String const& text,
                                   float maxWidth, BreakTest const& isBreak);
/// The same, for a caller that knows lastBreak, the last position in text at which isBreak holds
/// (npos for none), so that a long text is not searched again for every row.
std::size_t CountCharactersThatFit(qelui::pictor::FontInterface const& font,
                                   std::u16string_view text, float maxWidth,
                                   BreakTest const& isBreak, std::size_t lastBreak);

/// Draws text with brush and font with its baseline starting at point; returns the point moved
/// right by the text's width.
qelui::pictor::PointT<float> DrawTextAndAdvance(qelui::pictor::Pictor* pictor,
                                                qelui::pictor::BrushP const& brush,
                                                qelui::pictor::FontP const& font,
                                                qelcore::U16String const& text,
                                                qelui::pictor::PointT<float> point);

}  // namespace qelmetadataui
