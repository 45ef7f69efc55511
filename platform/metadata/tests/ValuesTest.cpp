/*
 * Reads and writes XMP properties as bool, integer, real and text, and checks the stored state as
 * well as the return values. The fixture parses the same small packet anew for each test, so no
 * edit carries over. GetValue returns whether a value was found and leaves the out value alone if
 * not. SetValue returns whether the stored value changed, so false can mean "already the same" as
 * well as "refused". The last test runs one ValueReader beside GetValue through a series of
 * changes and takes GetValue's answers as the measure.
 */
#include <qelmetadata/Values.h>

#include <functional>
#include <string>
#include <string_view>
#include <gtest/gtest.h>
#include <korvelxmp/XMPNamespaces.h>
#include <korvelxmp/XMPOptions.h>
#include <qelmetadata/PathQueries.h>

#include "support/MetadataFixtures.h"

using namespace qelmetadata;
using qeltest::MakePath;

namespace {

class Values : public ::testing::Test {
 protected:
  // Has to stay above provider: members are built in order of declaration and destroyed in
  // reverse, so the packet is parsed and released while the framework exists.
  qeltest::ScopedMetadataFramework framework;
  boost::shared_ptr<PacketProvider> provider = qeltest::ProviderFromPacket(
      "<xmpDM:good>True</xmpDM:good>"
      "<xmpDM:takeNumber>7</xmpDM:takeNumber>"
      "<xmpDM:tempo>92.50</xmpDM:tempo>"
      "<xmpDM:scene>Harbour</xmpDM:scene>"
      "<xmpDM:shotDay>maybe</xmpDM:shotDay>"
      "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Dawn</rdf:li>"
      "<rdf:li xml:lang='de'>Morgen</rdf:li></rdf:Alt></dc:title>"
      "<dc:subject><rdf:Bag><rdf:li>harbour</rdf:li><rdf:li>boats</rdf:li></rdf:Bag></dc:subject>"
      "<xmpMM:History><rdf:Seq><rdf:li rdf:parseType='Resource'><stEvt:action>created</stEvt:action>"
      "</rdf:li></rdf:Seq></xmpMM:History>");
  // Asks the provider again on each call instead of keeping the pointer in the fixture.
  __XMPMeta__* xmp() { return *MetaDataReadAccess(provider); }
  Path dm(char const* p) { return MakePath(kStandardSchema_XMPDynamicMedia, p); }
  Path dc(char const* p) { return MakePath(kStandardSchema_DublinCore, p); }
  Path mm(char const* p) { return MakePath(kStandardSchema_XMPMediaManagement, p); }
};

}  // namespace

TEST_F(Values, TypedReads) {
  bool flag = false;
  std::int64_t number = 0;
  double real = 0;
  U8String text;
  // Starts as Absent so that Single below can only come from the call. The result pointer is
  // optional, as the calls with nullptr show.
  GetValueResult result = kGetValueResult_Absent;
  EXPECT_TRUE(GetValue(xmp(), dm("good"), flag, &result));
  EXPECT_TRUE(flag);
  EXPECT_EQ(result, kGetValueResult_Single);
  EXPECT_TRUE(GetValue(xmp(), dm("takeNumber"), number, nullptr));
  EXPECT_EQ(number, 7);
  EXPECT_TRUE(GetValue(xmp(), dm("tempo"), real, nullptr));
  EXPECT_DOUBLE_EQ(real, 92.5);
  EXPECT_TRUE(GetValue(xmp(), dm("takeNumber"), real, nullptr));  // an integer reads as a real
  EXPECT_TRUE(GetValue(xmp(), mm("History[1]/stEvt:action"), text, nullptr));
  EXPECT_EQ(text, "created");
}

TEST_F(Values, WhatIsNotFoundLeavesTheOutValue) {
  struct Row {
    char const* what;
    __XMPMeta__* meta;
    Path path;
  };
  // Five ways to find nothing, among them an array whose items are structures and so has no text
  // form, and a path that does not parse.
  Row const rows[] = {
      {"missing property", xmp(), dm("director")},
      {"null object", nullptr, dm("scene")},
      {"empty path", xmp(), Path()},
      {"structure array", xmp(), mm("History")},
      {"bad path", xmp(), dm("scene[[")},
  };
  for (auto const& row : rows) {
    U8String text = "kept";
    // Starts at the opposite of what is expected: on failure the result is still written, while
    // the text is not.
    GetValueResult result = kGetValueResult_Single;
    EXPECT_FALSE(GetValue(row.meta, row.path, text, &result)) << row.what;
    EXPECT_EQ(text, "kept") << row.what;
    EXPECT_EQ(result, kGetValueResult_Absent) << row.what;
  }
  EXPECT_FALSE(SetValue(xmp(), Path(), "x"));
  EXPECT_FALSE(SetValue(xmp(), dm("scene[["), "x"));
  // Starts as true, so a failed conversion that stored false on its way would show.
  bool flag = true;
  EXPECT_FALSE(GetValue(xmp(), dm("shotDay"), flag, nullptr));  // "maybe" is no bool
  EXPECT_TRUE(flag);
  std::int64_t number = 3;
  EXPECT_FALSE(GetValue(xmp(), dm("scene"), number, nullptr));
  EXPECT_EQ(number, 3);
}

TEST_F(Values, SetReportsWhetherTheStoredValueChanged) {
  // The comparison goes by typed value and not by spelling, so writing true over the stored "True"
  // is no change.
  EXPECT_FALSE(SetValue(xmp(), dm("good"), true));
  EXPECT_FALSE(SetValue(xmp(), dm("takeNumber"), std::int64_t(7)));
  EXPECT_FALSE(SetValue(xmp(), dm("tempo"), 92.5));  // "92.50" holds the same number
  EXPECT_FALSE(SetValue(xmp(), dm("scene"), "Harbour"));
  EXPECT_TRUE(SetValue(xmp(), dm("good"), false));
  EXPECT_TRUE(SetValue(xmp(), dm("takeNumber"), std::int64_t(-2)));
  EXPECT_TRUE(SetValue(xmp(), dm("tempo"), 0.1));
  EXPECT_TRUE(SetValue(xmp(), dm("scene"), "Quay"));
  EXPECT_EQ(qeltest::TextAt(provider, dm("good")), "False");
  EXPECT_EQ(qeltest::TextAt(provider, dm("takeNumber")), "-2");
  double real = 0;
  ASSERT_TRUE(GetValue(xmp(), dm("tempo"), real, nullptr));
  // Compared bit for bit, not within a tolerance. 0.1 has no exact binary form, so the stored text
  // needs enough digits to give the same double again.
  EXPECT_EQ(real, 0.1);  // read back exactly
  EXPECT_EQ(qeltest::TextAt(provider, dm("scene")), "Quay");
  EXPECT_FALSE(SetValue(nullptr, dm("scene"), "x"));
}

TEST_F(Values, LanguageAlternativeIsItsDefaultText) {
  // The packet holds "Dawn" for x-default and "Morgen" for de; the path without a language gives
  // the x-default text.
  EXPECT_EQ(qeltest::TextAt(provider, dc("title")), "Dawn");
  EXPECT_FALSE(SetValue(xmp(), dc("title"), "Dawn"));
  EXPECT_TRUE(SetValue(xmp(), dc("title"), "Dusk"));
  EXPECT_EQ(qeltest::TextAt(provider, dc("title")), "Dusk");
  EXPECT_TRUE(SetValue(xmp(), dc("rights"), "All rights reserved"));  // created as an alternative
  EXPECT_EQ(qeltest::TextAt(provider, dc("rights")), "All rights reserved");
  // A count of 1 shows that an array with one item was made, not a simple property.
  EXPECT_EQ(CountArrayItemsForPath(xmp(), dc("rights")), 1);
}

TEST_F(Values, SimpleArrayReadsAndWritesAsText) {
  EXPECT_EQ(qeltest::TextAt(provider, dc("subject")), "harbour; boats");
  // The text is split at semicolons, blanks around each piece are dropped, and so is the empty
  // piece after the last semicolon. That leaves "harbour" and "boats", the items already stored.
  EXPECT_FALSE(SetValue(xmp(), dc("subject"), " harbour ;boats; "));  // same items
  EXPECT_TRUE(SetValue(xmp(), dc("subject"), "harbour; boats; dawn"));
  EXPECT_EQ(CountArrayItemsForPath(xmp(), dc("subject")), 3);
  // Item indexes start at 1, so [3] is the last of the three items.
  EXPECT_EQ(qeltest::TextAt(provider, dc("subject[3]")), "dawn");
  EXPECT_TRUE(SetValue(xmp(), dc("creator"), "Mira; Ana"));  // a new array in its defined form
  EXPECT_EQ(qeltest::TextAt(provider, dc("creator")), "Mira; Ana");
  EXPECT_TRUE(SetValue(xmp(), dc("subject"), ""));  // empty text removes the array
  EXPECT_EQ(CountArrayItemsForPath(xmp(), dc("subject")), 0);
  // The array is already gone, so removing it again changes nothing.
  EXPECT_FALSE(SetValue(xmp(), dc("subject"), ""));
}

TEST_F(Values, SettingBelowMissingParentsCreatesThem) {
  // The packet has one history item, so index 2 is one past the end and can be appended. Index 9
  // further down would leave a gap and is refused.
  EXPECT_TRUE(SetValue(xmp(), mm("History[2]/stEvt:action"), "saved"));  // the next item
  EXPECT_EQ(CountArrayItemsForPath(xmp(), mm("History")), 2);
  EXPECT_EQ(qeltest::TextAt(provider, mm("History[2]/stEvt:action")), "saved");
  EXPECT_TRUE(SetValue(xmp(), dm("Tracks[1]/xmpDM:trackName"), "Speech"));  // array, item, field
  EXPECT_EQ(qeltest::TextAt(provider, dm("Tracks[1]/xmpDM:trackName")), "Speech");
  // Here the missing parent is a plain structure, with no array or item in between.
  EXPECT_TRUE(SetValue(xmp(), dm("startTimecode/xmpDM:timeValue"), "01:00:00:00"));
  EXPECT_FALSE(SetValue(xmp(), mm("History[9]/stEvt:action"), "gap"));  // no item 9 can be made
  EXPECT_FALSE(SetValue(xmp(), mm("History"), "text on an array of structures"));
}

// A value is stored whole or not at all: text the toolkit cannot store (a NUL would cut it short
// on its way as a C string) changes nothing, in every kind of value.
TEST_F(Values, TextTheToolkitRefusesChangesNothing) {
  using namespace std::string_literals;
  struct Row {
    char const* what;
    Path path;
  };
  Row const rows[] = {
      {"a simple text", dm("scene")},
      {"a simple array", dc("subject")},
      {"a language alternative", dc("title")},
  };
  for (Row const& row : rows) {
    std::string const before = qeltest::TextAt(provider, row.path);
    // The s suffix keeps the full length; as a plain C string the first text would end at "Quay".
    // \x01 is a control character that XML 1.0 does not allow, and \xC3 opens a two-byte UTF-8
    // sequence that never ends. In the last text the first array item is good and the second is
    // bad, so storing item by item would leave a half-written array.
    for (std::string const& bad : {"Quay\0side"s, "Quay\x01"s, "broken \xC3"s, "harbour; Quay\0side"s}) {
      EXPECT_FALSE(SetValue(xmp(), row.path, U8String(bad))) << row.what;
      // Checked after each bad text, so a partial write is pinned to the text that caused it.
      EXPECT_EQ(qeltest::TextAt(provider, row.path), before) << row.what;
    }
  }
}

TEST_F(Values, AReaderReadsWhatGetValueReadsWhileTheObjectChanges) {
  // One reader reads every path after each change, in both its forms, and its answers are
  // GetValue's: found or not, the text, the result, and an out value left as it was when nothing
  // is found.
  boost::shared_ptr<PacketProvider> const other = qeltest::ProviderFromPacket("<xmpDM:scene>Other</xmpDM:scene>");
  // Uses a property name that the packet does have, under a namespace it does not. A reader that
  // went by the name alone would wrongly find "Harbour".
  Path unknownSchema = dm("scene");
  // Among the paths below, the index 18446744073709551617 is 2^64 + 1: arithmetic that wraps at 64
  // bits would turn it into 1 and find the first history item.
  unknownSchema.schemaNamespace = "http://never.example/reader/";
  // Each round starts and ends in one schema, so that a change between rounds is the only thing
  // that tells the reader to look again.
  Path const paths[] = {
      dm("good"),        dm("scene"),         dm("director"),     dc("title"),
      dc("subject"),     mm("History"),       mm("History[1]/stEvt:action"),
      dm("xmpDM:scene"), dm("zz:scene"),      dm("1scene"),       dm("sc\xC3\xA9ne"),
      dm("scene/xmpDM:f"), dm(""),            unknownSchema,      dm("scene x"),
      mm("History[2]/stEvt:action"), mm("History[01]/stEvt:action"), mm("History[0]/stEvt:action"),
      mm("History[1]/stEvt:when"), mm("History[1]/zz:action"), mm("History[1]/action"),
      mm("History[1]/stEvt:action/stEvt:x"), mm("History[99999999999]/stEvt:action"),
      mm("History[18446744073709551617]/stEvt:action"),
      mm("History[1]/stEvt:changed"), dc("subject[1]/dc:f"), dc("title[1]/xml:lang"),
      dm("scene[1]/xmpDM:f"), dm("scene[1]/xmpDM:h"), dm("scene[0]/xmpDM:f"), dm("takeNumber"),
      dm("scene"),
  };
  using korvel::xmp::XMPMeta;
  // The steps change the object through the toolkit itself and not through SetValue, so the reader
  // is not told of a change by any call of its own library.
  char const* const dmNS = korvel::xmp::ns::kXMPDynamicMedia;
  char const* const mmNS = korvel::xmp::ns::kXMPMediaManagement;
  // The steps build on each other: each one runs on the state the earlier ones left, so their
  // order matters. The first two change nothing, which covers a repeated read of the same object.
  struct Step {
    char const* what;
    std::function<__XMPMeta__*()> change;  // gives the object read next
  } const steps[] = {
      {"as read", [&] { return xmp(); }},
      {"read again", [&] { return xmp(); }},
      {"a value changed", [&] { XMPMeta::FromRef(xmp())->SetProperty(dmNS, "scene", "Quay"); return xmp(); }},
      {"a property deleted", [&] { XMPMeta::FromRef(xmp())->DeleteProperty(dmNS, "scene"); return xmp(); }},
      {"a structure", [&] {
         // The step before deleted scene, so it can come back as a structure with one field.
         XMPMeta::FromRef(xmp())->SetProperty(dmNS, "scene/xmpDM:f", "field");
         return xmp();
       }},
      {"a structure in a structure", [&] {
         // Drops the old structure with its field f, so that scene/xmpDM:f, found in the last
         // step, is missing in this one.
         XMPMeta::FromRef(xmp())->DeleteProperty(dmNS, "scene");
         // The structure's only field g sits where a first array item would, so the path
         // scene[1]/xmpDM:h shows whether a reader goes by position without asking for an array.
         XMPMeta::FromRef(xmp())->SetProperty(dmNS, "scene/xmpDM:g/xmpDM:h", "deep");
         return xmp();
       }},
      {"a language alternative", [&] {
         // The old form has to go first, because a property cannot be a structure and a language
         // alternative at once.
         XMPMeta::FromRef(xmp())->DeleteProperty(dmNS, "scene");
         XMPMeta::FromRef(xmp())->SetLocalizedText(dmNS, "scene", "", "x-default", "Pier");
         return xmp();
       }},
      {"a simple array", [&] {
         XMPMeta::FromRef(xmp())->DeleteProperty(dmNS, "scene");
         // The first append creates the bag, which is why the array form is passed; the second
         // adds to it.
         XMPMeta::FromRef(xmp())->AppendArrayItem(dmNS, "scene", korvel::xmp::kArray_Bag, "one");
         XMPMeta::FromRef(xmp())->AppendArrayItem(dmNS, "scene", korvel::xmp::kArray_Bag, "two");
         return xmp();
       }},
      {"an item's field changed", [&] {
         XMPMeta::FromRef(xmp())->SetProperty(mmNS, "History[1]/stEvt:action", "saved");
         return xmp();
       }},
      {"an item added, with a structure field", [&] {
         // Makes History[2]/stEvt:action exist for the first time, a path that gave nothing in the
         // steps before.
         XMPMeta::FromRef(xmp())->SetProperty(mmNS, "History[2]/stEvt:action", "edited");
         // Turns stEvt:changed into a structure, so the path that ends there leads to a node
         // without text of its own.
         XMPMeta::FromRef(xmp())->SetProperty(mmNS, "History[1]/stEvt:changed/stEvt:x", "deep");
         return xmp();
       }},
      {"another object", [&] { return *MetaDataReadAccess(other); }},
      {"back to the first", [&] { return xmp(); }},
      {"a multiple mark", [&] {
         // Adds only a qualifier and leaves the text of good alone, so a reader that watches
         // nothing but values would miss this step.
         XMPMeta::FromRef(xmp())->SetQualifier(dmNS, "good", korvel::xmp::ns::kQelMetadataPrivate,
                                               "multipleValues", "True");
         return xmp();
       }},
      {"the mark removed", [&] {
         XMPMeta::FromRef(xmp())->DeleteQualifier(dmNS, "good", korvel::xmp::ns::kQelMetadataPrivate,
                                                  "multipleValues");
         return xmp();
       }},
      {"everything erased", [&] { XMPMeta::FromRef(xmp())->Erase(); return xmp(); }},
      {"no object", [&] { return static_cast<__XMPMeta__*>(nullptr); }},
  };
  // Made once, outside both loops, so that whatever it keeps from one step is still there when the
  // object has changed, been replaced or become null.
  ValueReader reader;
  for (auto const& step : steps) {
    // Runs once per step, before the first path, so all paths of a round see the same state.
    __XMPMeta__* const meta = step.change();
    for (Path const& path : paths) {
      SCOPED_TRACE(std::string(step.what) + ": " + path.propertyPath);
      // Both texts start out equal, so comparing them also covers the case where nothing is found:
      // a side that wrote to its out value would differ from the one that did not.
      U8String byReader = "unchanged";
      U8String byGetValue = "unchanged";
      GetValueResult readerResult = kGetValueResult_Single;
      GetValueResult getValueResult = kGetValueResult_Single;
      bool const readerFound = reader.GetValue(meta, path, byReader, &readerResult);
      EXPECT_EQ(readerFound, GetValue(meta, path, byGetValue, &getValueResult));
      EXPECT_EQ(byReader, byGetValue);
      EXPECT_EQ(readerResult, getValueResult);
      U8String buffer;
      std::string_view text;
      GetValueResult textResult = kGetValueResult_Single;
      EXPECT_EQ(reader.GetValueText(meta, path, buffer, text, &textResult), readerFound);
      // The view is compared only when a value was found. It owns no characters, so it is read at
      // once, while the buffer and the object are as the call left them.
      if (readerFound) {
        EXPECT_EQ(U8String(text), byGetValue);
      }
      EXPECT_EQ(textResult, getValueResult);
    }
  }
}
