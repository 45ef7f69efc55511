#pragma once
// Small operations on core-framework values that every part of the library uses: localised text,
// the decimal text of a number and clamping.

#include <utility>
#include <qelcore/Strings.h>

namespace qelmetadataui {

using qelcore::U16String;
using qelcore::U8String;

/// The text of a localisation key ("$$$/path=Default") in the current language.
U16String LocalizeString(char const* key);

/// The decimal text of value. Raises std::ios_base::failure when the stream fails.
U16String IntToUTF16String(int value);

/// value limited to [range.first, range.second]: the larger of range.first and the smaller of value
/// and range.second (so range.first wins when the range is inverted).
inline float ClampToRange(float value, std::pair<float, float> const& range) {
  float const upper = value < range.second ? value : range.second;
  return range.first > upper ? range.first : upper;
}

}  // namespace qelmetadataui
