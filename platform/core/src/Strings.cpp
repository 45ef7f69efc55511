/*
 * Converts between UTF-8 and UTF-16 with ICU's macros, folds case and fills numbered placeholders.
 * Both converters walk the input by code point and put U+FFFD in place of ill-formed parts, so
 * they do not fail on bad text.
 */
#include <qelcore/Strings.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace qelcore {
namespace utility {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

// Code points above U+FFFF become a surrogate pair: U+1F600 is written as D83D DE00.
void AppendUTF16(U16String& out, UChar32 c) {
  if (c <= 0xFFFF) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(U16_LEAD(c)));
    out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
  }
}
}  // namespace

U16String UTF8to16(char const* text, std::size_t length) {
  U16String out;
  if (text == nullptr) return out;
  // UTF-16 needs at most one unit per UTF-8 byte, so this reservation is enough.
  out.reserve(length);
  auto const* bytes = reinterpret_cast<uint8_t const*>(text);
  int32_t const n = static_cast<int32_t>(length);
  int32_t i = 0;
  while (i < n) {
    UChar32 c;
    // U8_NEXT yields a negative value for each maximal ill-formed subsequence.
    U8_NEXT(bytes, i, n, c);
    // A cut-off E2 82 at the end gives one replacement, while C0 AF gives two.
    if (c < 0) out.push_back(kReplacement);
    else AppendUTF16(out, c);
  }
  return out;
}

U16String UTF8to16(U8String const& text) { return UTF8to16(text.data(), text.size()); }

U8String UTF16to8(U16String const& text) {
  U8String out;
  out.reserve(text.size());
  int32_t const n = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < n) {
    UChar32 c;
    U16_NEXT(text.data(), i, n, c);
    // U16_NEXT returns an unpaired surrogate as it stands, and UTF-8 has no valid form for it.
    if (U_IS_SURROGATE(c)) c = kReplacement;
    uint8_t buffer[4];
    int32_t len = 0;
    U8_APPEND_UNSAFE(buffer, len, c);  // c is a scalar value here, which always fits in 4 bytes
    out.append(reinterpret_cast<char const*>(buffer), static_cast<std::size_t>(len));
  }
  return out;
}

// Uses simple folding, one code point to one, without regard to locale. The result has as many
// units as the input, so offsets found in one apply to the other.
U16String FoldCase(U16String const& text) {
  U16String out;
  out.reserve(text.size());
  int32_t const n = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < n) {
    int32_t const start = i;
    UChar32 c;
    U16_NEXT(text.data(), i, n, c);
    UChar32 const folded = U_IS_SURROGATE(c) ? c : u_foldCase(c, U_FOLD_CASE_DEFAULT);
    // A folding that would need a different number of units is dropped and the original units are
    // kept.
    if (U16_LENGTH(folded) == i - start) AppendUTF16(out, folded);
    else out.append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
  }
  return out;
}

// Works in a single pass, so an "@1" inside an inserted argument is not expanded. Only one digit
// is read: "@10" is argument 1 followed by "0". An '@' without a digit is copied.
U16String ReplaceInString(U16String const& text, U16String const& a0, U16String const& a1,
                          U16String const& a2, U16String const& a3, U16String const& a4,
                          U16String const& a5, U16String const& a6, U16String const& a7,
                          U16String const& a8, U16String const& a9) {
  U16String const* args[10] = {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9};
  U16String out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'@' && i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9') {
      out += *args[text[i + 1] - u'0'];
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

U16String ASCIIto16(char const* text) {
  U16String out;
  for (; text != nullptr && *text != '\0'; ++text) {
    // The cast to unsigned char stops bytes above 0x7F from being sign-extended; 0xE9 becomes
    // U+00E9.
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
  }
  return out;
}

}  // namespace utility
}  // namespace qelcore
