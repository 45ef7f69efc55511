/*
 * Checks how keys, defaults and translations resolve, and that ThrowError passes the resolved text
 * on in its exception.
 */
#include <qelcore/Error.h>
#include <qelcore/Localizer.h>

#include <gtest/gtest.h>

using qelcore::config::Localizer;

// The Localizer is one shared instance, so translations left by one test would change the results
// of the next.
class LocalizerTest : public ::testing::Test {
 protected:
  void TearDown() override { Localizer::Get().ClearTranslations(); }
};

TEST_F(LocalizerTest, KeyGivesItsDefaultTextWithoutTranslation) {
  // The key splits at the first '=' only, so the default keeps the second.
  EXPECT_EQ(Localizer::Get().Localize("$$$/a/b/Title=Hello = world"), u"Hello = world");
  EXPECT_EQ(Localizer::Get().Localize("$$$/a/Empty="), u"");
}

TEST_F(LocalizerTest, InstalledTranslationReplacesDefault) {
  Localizer::Get().SetTranslation("a/b/Title", u"Bonjour");
  EXPECT_EQ(Localizer::Get().Localize("$$$/a/b/Title=Hello"), u"Bonjour");
  // A translation affects its own path alone; other keys still give their defaults.
  EXPECT_EQ(Localizer::Get().Localize("$$$/a/b/Other=Other"), u"Other");
}

TEST_F(LocalizerTest, TextThatIsNotAKeyIsReturnedAsIs) {
  EXPECT_EQ(Localizer::Get().Localize("plain text"), u"plain text");
  // The prefix without an '=' is not a key, so the text comes back whole.
  EXPECT_EQ(Localizer::Get().Localize("$$$/no equals sign"), u"$$$/no equals sign");
  EXPECT_EQ(Localizer::Get().Localize(nullptr), u"");
}

TEST_F(LocalizerTest, ThrowErrorRaisesLocalisedMessageWithNumbers) {
  try {
    // Only @0 gets a value, so @1 is replaced by nothing and the message ends in a space. GetKey
    // still returns the raw key, placeholders included.
    qelcore::config::ThrowError(qelcore::config::kErrorLevel_Error, "$$$/x/Err=Bad @0 and @1", 105,
                                21, true, qelcore::config::ReplacementValue(u"one"));
    FAIL() << "no exception";
  } catch (qelcore::Exception const& e) {
    EXPECT_EQ(e.GetMessage(), u"Bad one and ");
    EXPECT_EQ(e.GetNumber1(), 105u);
    EXPECT_EQ(e.GetNumber2(), 21);
    EXPECT_STREQ(e.GetKey(), "$$$/x/Err=Bad @0 and @1");
    EXPECT_STREQ(e.what(), "Bad one and ");
  }
}
