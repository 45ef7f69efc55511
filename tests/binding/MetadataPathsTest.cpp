/*
 * Exercises path ordering, value reads and writes through a packet-backed provider, definition
 * lookups and the range helpers. The fixture turns one small packet into a provider, and a test
 * pairs that provider with a path, so a fetch or store travels from a Value through the provider
 * to the packet's text. Tests that ask for standard schemas or type definitions hold a
 * ScopedMetadataFramework throughout, while the ordering tests and the lookups on hand-built
 * definitions need none. Stores are judged by the notifications they cause and, for some, by the
 * text read back afterwards.
 */
#include "binding/MetadataPaths.h"

#include <map>
#include <set>
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadata/Values.h>

#include "support/MetadataFixtures.h"

using namespace qelmetadataui;
using qelmetadata::GetValueResult;
using qeltest::MakePath;

namespace {

// Sets the two parts that decide the order first; the flag and the name are optional because the
// comparison must ignore them. The property namespace keeps its default.
Path P(char const* ns, char const* propertyPath, bool readOnly = false, char const* name = "") {
  Path path;
  path.readOnly = readOnly;
  path.schemaNamespace = ns;
  path.propertyPath = propertyPath;
  path.propertyName = name;
  return path;
}

class MetadataPathsWithProvider : public ::testing::Test {
 protected:
  // Declared before the provider, so it is constructed first and destroyed last, and the provider
  // lives wholly within the framework's lifetime.
  qeltest::ScopedMetadataFramework framework;
  // The packet has no "director" property, and the tests for missing values rely on that. The
  // bytes C3 A4 are the UTF-8 form of U+00E4.
  boost::shared_ptr<qelmetadata::PacketProvider> provider = qeltest::ProviderFromPacket(
      "<xmpDM:scene>Hafen \xC3\xA4</xmpDM:scene><xmpDM:good>True</xmpDM:good>"
      "<xmpDM:tempo>92.5</xmpDM:tempo><xmpDM:takeNumber>3</xmpDM:takeNumber>");
  // Does not check that the property is present: At("director") is a usable Value whose fetch
  // fails.
  Value At(char const* propertyPath) {
    return Value(MakePath(qelmetadata::kStandardSchema_XMPDynamicMedia, propertyPath), provider);
  }
};

}  // namespace

TEST(PathOrdering, OnlyNamespaceAndPropertyPathTakePart) {
  // A set takes two paths for duplicates when neither sorts before the other, so the second insert
  // is dropped although its flag and name differ.
  std::set<Path> paths;
  paths.insert(P("ns", "a", false, "first"));
  paths.insert(P("ns", "a", true, "second"));
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_FALSE(paths.begin()->readOnly);  // the first inserted keeps its flag and names
  EXPECT_EQ(paths.begin()->propertyName, "first");

  std::map<Path, int> counts;
  // Both subscripts must reach one entry, giving 1 + 1 = 2. If the flag or name took part there
  // would be two entries holding 1 each.
  counts[P("ns", "a")] = 1;
  counts[P("ns", "a", true, "other")] += 1;
  EXPECT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts.begin()->second, 2);

  EXPECT_TRUE(PathsEqual(P("ns", "a", true, "x"), P("ns", "a", false, "y")));
  EXPECT_FALSE(PathsEqual(P("ns", "a"), P("ns", "b")));
  EXPECT_FALSE(PathsEqual(P("ns", "a"), P("ns2", "a")));
}

// Where plain char is signed, 0xC3 is -61 and would sort before 'p' (0x70). Compared as unsigned
// it is 195 and sorts after it, which keeps the order the same on all platforms.
TEST(PathOrdering, BytewiseUnsigned) {
  struct Row {
    Path before, after;
  };
  Row const rows[] = {
      {P("http://a/", "z"), P("http://a/b/", "a")},      // a prefix sorts first
      {P("ns", "Zebra"), P("ns", "apple")},              // upper-case ASCII before lower-case
      {P("ns", "a"), P("ns", "a[1]")},
      {P("ns", "plain"), P("ns", "\xC3\xA9t\xC3\xA9")},  // bytes above 0x7f sort last
      {P("a", "zzz"), P("b", "aaa")},                    // namespace first
  };
  for (auto const& row : rows) {
    EXPECT_TRUE(row.before < row.after) << row.before.propertyPath << " / " << row.after.propertyPath;
    // Checked in the other direction too, since ordered containers need a strict ordering in which
    // two paths cannot each precede the other.
    EXPECT_FALSE(row.after < row.before);
    EXPECT_TRUE(std::less<Path>()(row.before, row.after));
  }
  Path const defaulted;
  EXPECT_FALSE(defaulted.readOnly);
  EXPECT_TRUE(defaulted.schemaNamespace.empty() && defaulted.propertyPath.empty());
}

TEST_F(MetadataPathsWithProvider, FetchReadsThroughTheProvider) {
  // The outputs start with values that differ from the expected ones, so a fetch that reports
  // success without writing is noticed.
  bool good = false;
  double tempo = 0;
  U8String scene8;
  U16String scene16;
  GetValueResult result = qelmetadata::kGetValueResult_Absent;
  EXPECT_TRUE(FetchValue(At("good"), good, &result));
  EXPECT_TRUE(good);
  EXPECT_EQ(result, qelmetadata::kGetValueResult_Single);
  // The result argument is optional; null means the caller does not want it.
  EXPECT_TRUE(FetchValue(At("tempo"), tempo, nullptr));
  EXPECT_DOUBLE_EQ(tempo, 92.5);
  EXPECT_TRUE(FetchValue(At("scene"), scene8, nullptr));
  EXPECT_EQ(scene8, "Hafen \xC3\xA4");
  // The same stored text is read in both encodings; here the two bytes C3 A4 become the single
  // unit U+00E4.
  EXPECT_TRUE(FetchValue(At("scene"), scene16, nullptr));
  EXPECT_EQ(scene16, u"Hafen \u00e4");
}

TEST_F(MetadataPathsWithProvider, MissingValuesLeaveTheCallersText) {
  // One string is passed through four failing reads: two of an absent property, one with a
  // provider that has no metadata and one with a null provider. None of them may clear it.
  U16String text = u"unchanged";
  qelmetadata::MetaDataReadAccess access(provider);
  EXPECT_FALSE(GetUTF16Value(*access, At("director").path, text, nullptr));
  EXPECT_EQ(text, u"unchanged");
  EXPECT_FALSE(FetchValue(At("director"), text, nullptr));
  EXPECT_FALSE(FetchValue(Value(At("scene").path, qeltest::ProviderWithoutMetadata()), text, nullptr));
  EXPECT_FALSE(FetchValue(Value(At("scene").path, nullptr), text, nullptr));
  EXPECT_EQ(text, u"unchanged");
}

TEST_F(MetadataPathsWithProvider, StoreRecordsAChangeOnlyWhenTheValueChanged) {
  // Made before the first store, because it has to see the stores' notifications as they happen.
  qeltest::NotificationCounter counter(provider);
  // These four stores repeat what the packet already says, each in its own type, so the comparison
  // has to work on values: the text "92.5" equals the double 92.5.
  StoreValue(At("good"), true);
  StoreValue(At("tempo"), 92.5);
  StoreValue(At("takeNumber"), std::int64_t(3));
  StoreValue(At("scene"), U8String("Hafen \xC3\xA4"));
  EXPECT_EQ(counter.Count(), 0);

  // Each value now differs from the stored one. The counter is not reset, so the 4 below also
  // confirms that the earlier stores added nothing.
  StoreValue(At("good"), false);
  StoreValue(At("takeNumber"), std::int64_t(4));
  StoreValue(At("tempo"), 100.0);
  StoreValue(At("scene"), U8String("Quay"));
  EXPECT_EQ(counter.Count(), 4);  // one notification per store, none left pending
  EXPECT_EQ(qeltest::TextAt(provider, At("takeNumber").path), "4");
  // A Boolean is stored as the word "False" with a capital, not as a digit.
  EXPECT_EQ(qeltest::TextAt(provider, At("good").path), "False");

  // With no metadata to write into, a store is dropped quietly and raises no notification.
  auto const none = qeltest::ProviderWithoutMetadata();
  qeltest::NotificationCounter noneCounter(none);
  StoreValue(Value(At("scene").path, none), U8String("x"));
  EXPECT_EQ(noneCounter.Count(), 0);
}

TEST_F(MetadataPathsWithProvider, UTF16SetReportsChange) {
  qelmetadata::MetaDataUpdateAccess access(provider);
  // The text is the one already stored, only given in UTF-16, so nothing changes and the result is
  // false. Null metadata also gives false.
  EXPECT_FALSE(SetUTF16Value(*access, At("scene").path, u"Hafen \u00e4"));
  EXPECT_TRUE(SetUTF16Value(*access, At("scene").path, u"K\u00f6ln"));
  EXPECT_FALSE(SetUTF16Value(nullptr, At("scene").path, u"x"));
  EXPECT_EQ(qeltest::TextAt(provider, At("scene").path), "K\xC3\xB6ln");
}

TEST(DefinitionLookups, FindEntryByNameTakesTheFirstMatch) {
  auto schema = boost::make_shared<qelmetadata::SchemaDefinition>();
  auto first = boost::make_shared<qelmetadata::PropertyDefinition>();
  auto second = boost::make_shared<qelmetadata::PropertyDefinition>();
  // Both definitions carry the same name, so comparing pointers shows which was returned; the
  // order within properties decides.
  first->name = second->name = "twice";
  schema->properties = {first, second};
  EXPECT_EQ(FindEntryByName(schema, "twice"), first);
  // Names are matched with regard to case, and a null schema gives a null result instead of a
  // failure.
  EXPECT_FALSE(FindEntryByName(schema, "Twice"));
  EXPECT_FALSE(FindEntryByName(boost::shared_ptr<qelmetadata::SchemaDefinition>(), "twice"));
}

TEST(DefinitionLookups, Descriptions) {
  // A null definition has an empty description. Each null carries its type, so the call is tried
  // for entries and for schemas.
  EXPECT_EQ(EntryDescription(boost::shared_ptr<qelmetadata::EntryDefinition>()), u"");
  EXPECT_EQ(EntryDescription(boost::shared_ptr<qelmetadata::SchemaDefinition>()), u"");
  auto entry = boost::make_shared<qelmetadata::PropertyDefinition>();
  entry->description = u"What it is";
  EXPECT_EQ(EntryDescription(entry), u"What it is");
}

TEST(DefinitionLookups, StandardSchemasAndTheirPropertyPaths) {
  qeltest::ScopedMetadataFramework framework;
  auto const mm = StandardSchemaDefinition(qelmetadata::kStandardSchema_XMPMediaManagement);
  ASSERT_TRUE(mm);
  EXPECT_FALSE(EntryDescription(mm).empty());
  Path const id = MakeSchemaPropertyPath(mm, "InstanceID");
  EXPECT_EQ(id.schemaNamespace, mm->schemaNamespace);
  EXPECT_EQ(id.propertyPath, "InstanceID");
  EXPECT_EQ(id.propertyName, "InstanceID");
  EXPECT_EQ(id.propertyNamespace, mm->schemaNamespace);
  // An unknown property still yields a path, but with an empty property path, and no entry
  // definition is found for that.
  Path const missing = MakeSchemaPropertyPath(mm, "NoSuchProperty");
  EXPECT_EQ(missing.propertyPath, "");
  EXPECT_FALSE(qelmetadata::PathEntryDefinition(missing));
  EXPECT_FALSE(StandardSchemaDefinition(static_cast<qelmetadata::StandardSchema>(99)));
}

TEST(Ranges, WalksLeaveTheRangeToBeWalkedAgain) {
  qeltest::ScopedMetadataFramework framework;
  // A title has no child paths here, which gives an empty range of size 0.
  auto const leafRange = qelmetadata::ChildPaths(MakePath(qelmetadata::kStandardSchema_DublinCore, "title"));
  EXPECT_TRUE(IsRangeEmpty(leafRange));
  EXPECT_EQ(RangeSize(leafRange), 0);

  qelmetadata::PathRange const range = qelmetadata::ChildPaths(
      MakePath(qelmetadata::kStandardSchema_XMPDynamicMedia, "startTimecode"));
  EXPECT_FALSE(IsRangeEmpty(range));
  EXPECT_EQ(RangeSize(range), 2);
  // Asked twice on purpose: a helper that used up the range would answer 0 the second time.
  EXPECT_EQ(RangeSize(range), 2);
  EXPECT_EQ(CountIfInRange(range, [](Path const& p) { return p.propertyName == "timeFormat"; }), 1);
  // Both walks append to one vector, so the expected list holds the two names twice, in the same
  // order.
  std::vector<U8String> walked;
  ForEachInRange(range, [&](Path const& p) { walked.push_back(p.propertyName); });
  ForEachInRange(range, [&](Path const& p) { walked.push_back(p.propertyName); });
  EXPECT_EQ(walked, (std::vector<U8String>{"timeValue", "timeFormat", "timeValue", "timeFormat"}));
  EXPECT_TRUE(RangeBegin(range) == range.first);
  EXPECT_TRUE(RangeEnd(range) == range.second);

  std::vector<boost::shared_ptr<qelmetadata::SchemaDefinition>> schemas;
  qelmetadata::SchemaDefinitionRange const all = qelmetadata::CommonSchemaDefinitions();
  CopyRange(all, std::back_inserter(schemas));
  EXPECT_EQ(static_cast<std::int64_t>(schemas.size()), RangeSize(all));
  EXPECT_EQ(schemas.front(), *all.first);

  int choices = 0;
  // The definition returned by the call stays alive until the end of the full expression, which
  // covers the walk over its choices.
  ForEachInRange(qelmetadata::TypeIdDefinition("VideoFieldOrder")->choices,
                 [&](boost::shared_ptr<qelmetadata::Choice> const& c) { choices += c ? 1 : 0; });
  EXPECT_EQ(choices, 3);
}
