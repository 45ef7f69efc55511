/*
 * Checks conversion, case folding and placeholder filling. Ill-formed UTF-8 runs as a table of
 * named cases, and the rest are plain tests.
 */
#include <qelcore/Strings.h>

#include <gtest/gtest.h>

using namespace qelcore;
using namespace qelcore::utility;

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct Utf8Case {
  char const* name;
  std::string bytes;
  std::u16string expected;
};

class UTF8to16Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(UTF8to16Test, ConvertsAndReplacesIllFormedSequences) {
  EXPECT_EQ(UTF8to16(GetParam().bytes), GetParam().expected);
}

// The number of U+FFFD matters as much as their presence. ED cannot be followed by A0, so each of
// the three bytes is replaced separately, while E2 82 is a valid start and counts once. The
// embedded NUL case passes its length, since a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Strings, UTF8to16Test,
    ::testing::Values(
        Utf8Case{"ascii", "abc", u"abc"},
        Utf8Case{"two_and_three_byte", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        Utf8Case{"four_byte", "\xF0\x9F\x98\x80", u"\U0001F600"},
        Utf8Case{"lone_continuation", "a\x80z", u"a\uFFFDz"},
        Utf8Case{"truncated_sequence_at_end", "a\xE2\x82", u"a\uFFFD"},
        Utf8Case{"overlong_encoding", "\xC0\xAF", u"\uFFFD\uFFFD"},
        Utf8Case{"encoded_surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"byte_ff", "\xFF", u"\uFFFD"},
        Utf8Case{"embedded_nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Strings, UTF16to8ReplacesLoneSurrogates) {
  // A lead surrogate without its trail, then a trail on its own; the last line checks that a
  // proper pair stays whole.
  EXPECT_EQ(UTF16to8(u"a\xD800z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(UTF16to8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
  EXPECT_EQ(UTF16to8(u"\U0001F600\u00E9"), "\xF0\x9F\x98\x80\xC3\xA9");
}

TEST(Strings, RoundTripKeepsWellFormedText) {
  std::u16string const text = u"Caf\u00E9 \u6F22\u5B57 \U0001F600";
  EXPECT_EQ(UTF8to16(UTF16to8(text)), text);
}

TEST(Strings, FoldCaseMakesCaseVariantsEqualAndKeepsLength) {
  EXPECT_EQ(FoldCase(u"ABC"), FoldCase(u"abc"));
  EXPECT_EQ(FoldCase(u"\u00C9T\u00C9"), u"\u00E9t\u00E9");
  EXPECT_EQ(FoldCase(u"\u03A3\u03C2"), u"\u03C3\u03C3");  // capital and final sigma fold alike
  // These texts include a letter whose full folding is longer (U+00DF), a surrogate pair, an
  // unpaired surrogate and the empty string.
  for (std::u16string const& text :
       {std::u16string(u"Stra\u00DFe"), std::u16string(u"\u1E9E"), std::u16string(u"\U00010400x"),
        std::u16string(u"\u0130"), std::u16string(1, char16_t(0xD801)), std::u16string()}) {
    EXPECT_EQ(FoldCase(text).size(), text.size());
  }
}

TEST(Strings, ReplaceInStringFillsNumberedPlaceholders) {
  EXPECT_EQ(ReplaceInString(u"@1 of @0", u"ten", u"two"), u"two of ten");
  EXPECT_EQ(ReplaceInString(u"no placeholders @ here @x", u"A"), u"no placeholders @ here @x");
  // @9 reaches the last argument and may be used more than once.
  EXPECT_EQ(ReplaceInString(u"@9@9", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"N"), u"NN");
  // A final '@' has no following character to look at and is copied.
  EXPECT_EQ(ReplaceInString(u"end @"), u"end @");
}
