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

void PrintTo(GenerateRow const& row, std::ostream* os) { *os << row.what; }

class GenerateXMLNameTest : public ::testing::TestWithParam<GenerateRow> {};

TEST_P(GenerateXMLNameTest, MakesTheExpectedNameWhichVerifies) {
  GenerateRow const& row = GetParam();
  U16String const name = GenerateXMLNameFromUnicodeString(row.text);
  EXPECT_EQ(name, row.expected) << row.what;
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

// Every unit of the BMP is tried at the start and later: the generated name always verifies and
// keeps a unit exactly when VerifySimpleXMLName accepts it in that place.
TEST(XMLNamesTest, GenerationAndVerificationAgreeOnEveryUnit) {
  for (char32_t u = 1; u <= 0xFFFF; ++u) {
    char16_t const unit = static_cast<char16_t>(u);
    U16String const atStart(1, unit);
    U16String const later = U16String(u"a") + unit;
    U16String const generatedStart = GenerateXMLNameFromUnicodeString(atStart);
    U16String const generatedLater = GenerateXMLNameFromUnicodeString(later);
    ASSERT_TRUE(VerifySimpleXMLName(generatedStart)) << std::hex << u;
    ASSERT_TRUE(VerifySimpleXMLName(generatedLater)) << std::hex << u;
    ASSERT_EQ(generatedStart == atStart, VerifySimpleXMLName(atStart)) << std::hex << u;
    ASSERT_EQ(generatedLater == later, VerifySimpleXMLName(later)) << std::hex << u;
  }
}

}  // namespace
