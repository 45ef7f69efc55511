// Composing path expressions, and the language tag form.

#include <korvelxmp/XMPPath.h>

#include <functional>
#include <gtest/gtest.h>
#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPNamespaces.h>

namespace korvel {
namespace xmp {
namespace {

// Checks the text of composed path expressions, then uses two of them to look up nodes in a real
// object, so the composer and the path reader must agree on the syntax. The other tests cover
// arguments that cannot form a path, each with its error ID, and the letter case of language tags,
// which the language selector also depends on.
TEST(XMPPath, ComposedPathsNameTheNodesTheySay) {
  struct Row {
    std::string composed;
    char const* expected;
  };
  // A selector value is put in double quotes unless it contains one itself; then single quotes
  // enclose it, as in the last row.
  Row const rows[] = {
      {ComposeArrayItemPath(ns::kXMPScript, "dialogSequence", 1), "dialogSequence[1]"},
      {ComposeArrayItemPath(ns::kXMPScript, "dialogSequence", kArrayLastItem), "dialogSequence[last()]"},
      {ComposeStructFieldPath(ns::kXMPScript, "dialogSequence[2]", ns::kXMPScript, "character"),
       "dialogSequence[2]/xmpScript:character"},
      {ComposeQualifierPath(ns::kDublinCore, "source", ns::kXMPBasic, "note"), "source/?xmp:note"},
      {ComposeLangSelector(ns::kDublinCore, "title", "EN-us"), "title[?xml:lang=\"en-US\"]"},
      {ComposeFieldSelector(ns::kXMPDynamicMedia, "Tracks", ns::kXMPDynamicMedia, "trackType", "Speech"),
       "Tracks[xmpDM:trackType=\"Speech\"]"},
      {ComposeFieldSelector(ns::kXMPDynamicMedia, "Tracks", ns::kXMPDynamicMedia, "trackName", "say \"hi\""),
       "Tracks[xmpDM:trackName='say \"hi\"']"},
  };
  for (Row const& row : rows) EXPECT_EQ(row.composed, row.expected);

  // And the data model finds what they name.
  XMPMetaPtr meta = XMPMeta::New();
  meta->AppendArrayItem(ns::kXMPDynamicMedia, "Tracks", kArray_Bag, nullptr, kProp_ValueIsStruct);
  meta->SetProperty(ns::kXMPDynamicMedia, "Tracks[1]/xmpDM:trackName", "say \"hi\"");
  // The array exists by now, so its options can be 0.
  meta->AppendArrayItem(ns::kXMPDynamicMedia, "Tracks", 0, nullptr, kProp_ValueIsStruct);
  meta->SetProperty(ns::kXMPDynamicMedia, "Tracks[2]/xmpDM:trackType", "Speech");
  meta->SetProperty(ns::kXMPDynamicMedia, "Tracks[2]/xmpDM:trackName", "words");
  std::string value;
  // Rows 5 and 6 are picked by position, so a row inserted before them shifts these lookups. Row 5
  // selects by trackType "Speech", which just the second item has, hence "words".
  EXPECT_TRUE(meta->GetProperty(ns::kXMPDynamicMedia, rows[5].composed + "/xmpDM:trackName", &value, nullptr));
  EXPECT_EQ(value, "words");
  EXPECT_TRUE(meta->DoesPropertyExist(ns::kXMPDynamicMedia, rows[6].composed));
}

TEST(XMPPath, CompositionRefusesWhatCannotBeAPath) {
  struct Row {
    char const* name;
    std::int32_t error;
    // Wrapped in a function so that the call, and its exception, happen inside the try block below
    // and not while the table is built.
    std::function<void()> compose;
  };
  // Array items count from 1, which makes 0 a bad index. The last value holds both kinds of quote,
  // so neither could enclose it.
  Row const rows[] = {
      {"index 0", kErr_BadIndex, [] { ComposeArrayItemPath(ns::kDublinCore, "a", 0); }},
      {"empty array name", kErr_BadXPath, [] { ComposeArrayItemPath(ns::kDublinCore, "", 1); }},
      {"empty schema", kErr_BadSchema, [] { ComposeArrayItemPath("", "a", 1); }},
      {"unregistered field namespace", kErr_BadSchema,
       [] { ComposeStructFieldPath(ns::kDublinCore, "s", "http://nobody.example/", "f"); }},
      {"prefixed field name", kErr_BadXPath, [] { ComposeStructFieldPath(ns::kDublinCore, "s", ns::kDublinCore, "dc:f"); }},
      {"both quotes", kErr_BadParam,
       [] { ComposeFieldSelector(ns::kDublinCore, "a", ns::kDublinCore, "f", "'\""); }},
  };
  for (Row const& row : rows) {
    try {
      row.compose();
      ADD_FAILURE() << row.name;
    } catch (XMPException const& e) {
      EXPECT_EQ(e.GetID(), row.error) << row.name;
    }
  }
}

TEST(XMPPath, LanguageTagsTakeTheirUsualCase) {
  EXPECT_EQ(NormalizeLangValue("EN-us"), "en-US");
  EXPECT_EQ(NormalizeLangValue("X-Default"), "x-default");
  // The region is upper case in "en-US", but here, after a four-letter part, "tw" stays lower
  // case.
  EXPECT_EQ(NormalizeLangValue("zh-HANT-tw"), "zh-hant-tw");
  EXPECT_EQ(NormalizeLangValue("DE"), "de");
}

}  // namespace
}  // namespace xmp
}  // namespace korvel
