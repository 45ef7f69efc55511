#pragma once
// Text types of the core framework: UTF-16 for everything shown to the user, UTF-8 for metadata
// names, paths and values, with conversions and caseless-comparison folding.

#include <string>

namespace qelcore {

/// UTF-16 text, for every string shown to the user.
using U16String = std::u16string;

/// UTF-8 text, for metadata names, paths and values. Compares byte by byte as unsigned values
/// (std::char_traits<char> orders by unsigned char), a prefix first, without case folding.
using U8String = std::string;

namespace utility {

/// Converts UTF-8 to UTF-16. Every ill-formed sequence becomes U+FFFD; never throws on bad input.
U16String UTF8to16(U8String const& text);
U16String UTF8to16(char const* text, std::size_t length);

/// Converts UTF-16 to UTF-8. A lone surrogate becomes U+FFFD; never throws on bad input.
U8String UTF16to8(U16String const& text);

/// Folds text for caseless comparison, one code point at a time with simple case folding, so the
/// result has exactly as many code units as the input and positions found in the folded text are
/// positions in the original. A code point whose fold would change its UTF-16 length is kept.
U16String FoldCase(U16String const& text);

/// Replaces each placeholder "@0" to "@9" in text by the argument of that number. Placeholders
/// without a matching argument are replaced by the empty argument; other text is kept as it is.
U16String ReplaceInString(U16String const& text,
                          U16String const& a0 = U16String(), U16String const& a1 = U16String(),
                          U16String const& a2 = U16String(), U16String const& a3 = U16String(),
                          U16String const& a4 = U16String(), U16String const& a5 = U16String(),
                          U16String const& a6 = U16String(), U16String const& a7 = U16String(),
                          U16String const& a8 = U16String(), U16String const& a9 = U16String());

/// ASCII text (numbers, keys) widened to UTF-16 code unit by code unit.
U16String ASCIIto16(char const* text);

}  // namespace utility
}  // namespace qelcore
