/*
 * Pins down which UTF-16 strings count as simple XML names and how arbitrary text is turned into
 * one. Two tables of named cases drive parameterised tests, one for generation and one for
 * verification. A third table walks the edges of the character classes, and a last test sweeps the
 * whole BMP to hold the two functions to the same classes. A change to either function's classes
 * therefore has to be made in both, and in the tables here.
 */
#include <gtest/gtest.h>

#include <qelmetadataui/XMLNames.h>

using qelcore::U16String;
using qelmetadataui::GenerateXMLNameFromUnicodeString;
using qelmetadataui::VerifySimpleXMLName;

namespace {

struct GenerateRow {
  char const* what;
  U16String text;
  U16String expected;
};

// Replacement works unit by unit and keeps the length: U+1F600 is a surrogate pair, so it yields
// two underscores and "a__b" has four units like its source. The one case that grows is a reserved
// start, where "xml" turns into the four units of "_xml". Several rows repeat a character at the
// start and later on, because the set allowed first is smaller than the set allowed afterwards.
GenerateRow const kGenerateRows[] = {
    {"empty text", u"", u""},
    {"a valid name is kept", u"Take_2.b-c", u"Take_2.b-c"},
    {"leading digit replaced, later digits kept", u"9lives9", u"_lives9"},
    {"leading hyphen replaced", u"-a-", u"_a-"},
    {"leading full stop replaced", u".a.", u"_a."},
    {"spaces and colons become underscores", u"my schema:v1", u"my_schema_v1"},
    {"only spaces", u"   ", u"___"},
    {"reserved start gets an underscore in front", u"xmlData", u"_xmlData"},
    {"reserved start in mixed case", u"XmLfoo", u"_XmLfoo"},
    {"exactly the reserved letters", u"xml", u"_xml"},
    {"reserved letters not at the start", u"axml", u"axml"},
    {"two letters of the reserved start", u"xm", u"xm"},
    {"character outside the BMP becomes two underscores", u"a\U0001F600b", u"a__b"},
    {"U+FDF0 and U+FFFD replaced", u"a\uFDF0\uFFFD", u"a__"},
    {"U+FDCF and U+F900 kept", u"\uF900\uFDCF", u"\uF900\uFDCF"},
    {"middle dot and combining grave kept after the start", u"a\u00B7\u0300", u"a\u00B7\u0300"},
    {"middle dot replaced at the start", u"\u00B7a", u"_a"},
    {"combining grave replaced at the start", u"\u0300a", u"_a"},
    {"multiplication and division signs replaced everywhere", u"\u00D7a\u00D7\u00F7", u"_a__"},
    {"letters beyond ASCII kept", u"\u00E9t\u00E9", u"\u00E9t\u00E9"},
    {"undertie kept after the start only", u"\u203Fa\u2040", u"_a\u2040"},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as the row type. Without it a failing case would not be shown by its
// description.
void PrintTo(GenerateRow const& row, std::ostream* os) { *os << row.what; }

class GenerateXMLNameTest : public ::testing::TestWithParam<GenerateRow> {};

// The expected text alone would not show that it is a usable name, so the result is also passed to
// the verifier.
TEST_P(GenerateXMLNameTest, MakesTheExpectedNameWhichVerifies) {
  GenerateRow const& row = GetParam();
  U16String const name = GenerateXMLNameFromUnicodeString(row.text);
  EXPECT_EQ(name, row.expected) << row.what;
  // Empty text gives an empty name, which the verifier refuses, so the second check holds only for
  // text with at least one unit.
  if (!row.text.empty()) {
    EXPECT_TRUE(VerifySimpleXMLName(name)) << row.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, GenerateXMLNameTest, ::testing::ValuesIn(kGenerateRows));

struct VerifyRow {
  char const* what;
  U16String text;
  bool valid;
};

// The reserved letters are refused in any mix of cases, but only at the very start: "xMl_" fails
// and "_xml" passes. The colon is refused because these are names without a prefix, so "dc:title"
// is not one of them.
VerifyRow const kVerifyRows[] = {
    {"empty text", u"", false},
    {"underscore alone", u"_", true},
    {"plain name", u"Shots", true},
    {"digits and punctuation after the start", u"a1-.b", true},
    {"colon", u"dc:title", false},
    {"space", u"a b", false},
    {"leading digit", u"1a", false},
    {"reserved start", u"xmlns", false},
    {"reserved start upper case", u"XML", false},
    {"reserved start mixed case", u"xMl_", false},
    {"reserved letters later", u"_xml", true},
    {"lone surrogate", u"a\xD800", false},
    {"U+FFFD", u"a\uFFFD", false},
    {"U+FDCF", u"\uFDCF", true},
    {"middle dot at the start", u"\u00B7", false},
};

void PrintTo(VerifyRow const& row, std::ostream* os) { *os << row.what; }

class VerifySimpleXMLNameTest : public ::testing::TestWithParam<VerifyRow> {};

TEST_P(VerifySimpleXMLNameTest, TellsWhetherTheTextIsASimpleXMLName) {
  EXPECT_EQ(VerifySimpleXMLName(GetParam().text), GetParam().valid) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Rows, VerifySimpleXMLNameTest, ::testing::ValuesIn(kVerifyRows));

// Both ends of every range of the two classes, and the units just outside them.
TEST(XMLNamesTest, ClassesEndExactlyAtTheirBounds) {
  // One code unit with its expected standing in both positions. The middle dot 0xB7 has start
  // false and later true, so alone it becomes "_" while "a" followed by it stays as it is; its
  // neighbours 0xB6 and 0xB8 are refused in both places. No row has start true and later false,
  // since whatever may begin a name may also continue it.
  struct Row {
    char16_t unit;
    bool start;  // may begin a name
    bool later;  // may stand in a name after its first unit
  };
  Row const rows[] = {
      {u'@', false, false},  {u'A', true, true},     {u'Z', true, true},     {u'[', false, false},
      {u'`', false, false},  {u'a', true, true},     {u'z', true, true},     {u'{', false, false},
      {u'^', false, false},  {u'_', true, true},     {u',', false, false},   {u'-', false, true},
      {u'.', false, true},   {u'/', false, false},   {u'0', false, true},    {u'9', false, true},
      {u':', false, false},  {0x7F, false, false},   {0x80, false, false},   {0xB6, false, false},
      {0xB7, false, true},   {0xB8, false, false},   {0xBF, false, false},   {0xC0, true, true},
      {0xD6, true, true},    {0xD7, false, false},   {0xD8, true, true},     {0xF6, true, true},
      {0xF7, false, false},  {0xF8, true, true},     {0x2FF, true, true},    {0x300, false, true},
      {0x36F, false, true},  {0x370, true, true},    {0x37D, true, true},    {0x37E, false, false},
      {0x37F, true, true},   {0x1FFF, true, true},   {0x2000, false, false}, {0x200B, false, false},
      {0x200C, true, true},  {0x200D, true, true},   {0x200E, false, false}, {0x203E, false, false},
      {0x203F, false, true}, {0x2040, false, true},  {0x2041, false, false}, {0x206F, false, false},
      {0x2070, true, true},  {0x218F, true, true},   {0x2190, false, false}, {0x2BFF, false, false},
      {0x2C00, true, true},  {0x2FEF, true, true},   {0x2FF0, false, false}, {0x3000, false, false},
      {0x3001, true, true},  {0xD7FF, true, true},   {0xD800, false, false}, {0xDFFF, false, false},
      {0xE000, false, false}, {0xF8FF, false, false}, {0xF900, true, true},  {0xFDCF, true, true},
      {0xFDD0, false, false}, {0xFDF0, false, false}, {0xFFFD, false, false}, {0xFFFF, false, false},
  };
  for (Row const& row : rows) {
    // One unit is too short to form the reserved start, and the "a" in front of the second string
    // rules it out as well. Both results therefore depend on the character class alone.
    U16String const alone(1, row.unit);
    U16String const later = U16String(u"a") + row.unit;
    // The cast gives std::hex a plain integer, so a failure names the unit by its hexadecimal
    // code.
    EXPECT_EQ(GenerateXMLNameFromUnicodeString(alone), row.start ? alone : U16String(u"_"))
        << std::hex << static_cast<unsigned>(row.unit);
    EXPECT_EQ(GenerateXMLNameFromUnicodeString(later), row.later ? later : U16String(u"a_"))
        << std::hex << static_cast<unsigned>(row.unit);
    EXPECT_EQ(VerifySimpleXMLName(alone), row.start) << std::hex << static_cast<unsigned>(row.unit);
    EXPECT_EQ(VerifySimpleXMLName(later), row.later) << std::hex << static_cast<unsigned>(row.unit);
  }
}

// Every unit of the BMP is tried at the start and later: the generated name always verifies and
// keeps a unit exactly when VerifySimpleXMLName accepts it in that place.
TEST(XMLNamesTest, GenerationAndVerificationAgreeOnEveryUnit) {
  // The counter is wider than the unit on purpose: a char16_t would wrap from 0xFFFF to 0 and the
  // loop would never end. Surrogates are included and are tried as lone units.
  for (char32_t u = 1; u <= 0xFFFF; ++u) {
    char16_t const unit = static_cast<char16_t>(u);
    U16String const atStart(1, unit);
    U16String const later = U16String(u"a") + unit;
    U16String const generatedStart = GenerateXMLNameFromUnicodeString(atStart);
    U16String const generatedLater = GenerateXMLNameFromUnicodeString(later);
    // ASSERT ends the test at the first unit that disagrees, where EXPECT could report tens of
    // thousands of failures for one shifted bound.
    ASSERT_TRUE(VerifySimpleXMLName(generatedStart)) << std::hex << u;
    ASSERT_TRUE(VerifySimpleXMLName(generatedLater)) << std::hex << u;
    // Equality means the unit was kept. A refused unit turns into an underscore, which is itself
    // accepted, so a replaced string can never equal its source by accident.
    ASSERT_EQ(generatedStart == atStart, VerifySimpleXMLName(atStart)) << std::hex << u;
    ASSERT_EQ(generatedLater == later, VerifySimpleXMLName(later)) << std::hex << u;
  }
}

}  // namespace
