// The character classes of simple XML names over single UTF-16 code units: XML 1.0's NameStartChar
// and NameChar without the colon, without U+FDF0..U+FFFD and without characters above U+FFFF
// (whose surrogate units belong to neither class).

#include <qelmetadataui/XMLNames.h>


namespace qelmetadataui {

namespace {

using qelcore::U16String;

struct UnitRange {
  char16_t first;
  char16_t last;
};

// Name start characters from U+0080 on.
constexpr UnitRange kStartRanges[] = {
    {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x02FF}, {0x0370, 0x037D}, {0x037F, 0x1FFF},
    {0x200C, 0x200D}, {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}};

// What a name character may be besides a name start character (from U+0080 on).
constexpr UnitRange kFurtherNameRanges[] = {{0x00B7, 0x00B7}, {0x0300, 0x036F}, {0x203F, 0x2040}};

constexpr char16_t kReplacement = u'_';

template <std::size_t N>
bool InRanges(char16_t unit, UnitRange const (&ranges)[N]) {
  for (UnitRange const& range : ranges) {
    if (unit >= range.first && unit <= range.last) return true;
  }
  return false;
}

bool IsNameStartUnit(char16_t unit) {
  if (unit < 0x80) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || unit == u'_';
  }
  return InRanges(unit, kStartRanges);
}

bool IsNameUnit(char16_t unit) {
  if (IsNameStartUnit(unit)) return true;
  if (unit < 0x80) return (unit >= u'0' && unit <= u'9') || unit == u'-' || unit == u'.';
  return InRanges(unit, kFurtherNameRanges);
}

/// The first three units are x, m, l in this order, each in either case.
bool HasReservedStart(U16String const& text) {
  if (text.size() < 3) return false;
  return (text[0] == u'x' || text[0] == u'X') && (text[1] == u'm' || text[1] == u'M') &&
         (text[2] == u'l' || text[2] == u'L');
}

}  // namespace

U16String GenerateXMLNameFromUnicodeString(U16String const& text) {
  U16String name;
  name.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t const unit = text[i];
    bool const keep = i == 0 ? IsNameStartUnit(unit) : IsNameUnit(unit);
    name += keep ? unit : kReplacement;
  }
  if (HasReservedStart(name)) name.insert(name.begin(), kReplacement);
  return name;
}

bool VerifySimpleXMLName(U16String const& text) {
  if (text.empty() || !IsNameStartUnit(text[0])) return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!IsNameUnit(text[i])) return false;
  }
  return !HasReservedStart(text);
}

}  // namespace qelmetadataui
