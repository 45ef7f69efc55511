/*
 * The tests ask the path queries about the registered schemas: which definition a path names,
 * which paths lie below it, whether it is an array, and how many items a packet holds for it. All
 * but the two counting tests work from definitions alone and need no metadata. The fixture starts
 * the framework for each test, which makes the standard schemas available. Ranges of paths are
 * turned into plain lists of texts so that order and content can be compared at once.
 */
#include <qelmetadata/PathQueries.h>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include <boost/optional/optional_io.hpp>
#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPNamespaces.h>
#include <qelmetadata/SchemaRegistry.h>

#include "support/MetadataFixtures.h"

using namespace qelmetadata;
using qeltest::MakePath;

namespace {

// Takes the range by value, so walking it here does not move the caller's iterators and the same
// range can be listed again.
std::vector<std::string> PropertyPaths(PathRange range) {
  std::vector<std::string> out;
  for (auto it = range.first; it != range.second; ++it) out.push_back((*it).propertyPath);
  return out;
}

class PathQueries : public ::testing::Test {
 protected:
  qeltest::ScopedMetadataFramework framework;
};

}  // namespace

TEST_F(PathQueries, EntriesOfPropertiesFieldsAndItems) {
  struct Row {
    StandardSchema schema;
    char const* path;
    char const* label;        // empty: no entry
    // An int and not the enumeration, so that -1 can mark the rows for which neither an entry nor
    // a type may be found.
    int kind;
  };
  // An item carries the label of its array but its own type: "subject" is a simple array and
  // "subject[2]" is text. Item numbers start at 1, so "History[0]" names nothing. The schema's own
  // prefix may be given or left out on a top-level property, while an empty prefix as in ":good"
  // is malformed.
  Row const rows[] = {
      {kStandardSchema_DublinCore, "title", "Title", kPrimitiveType_LocalizedText},
      {kStandardSchema_DublinCore, "subject", "Keywords", kPrimitiveType_SimpleArray},
      {kStandardSchema_DublinCore, "subject[2]", "Keywords", kPrimitiveType_Text},
      {kStandardSchema_XMPMediaManagement, "History", "History", kPrimitiveType_StructureArray},
      {kStandardSchema_XMPMediaManagement, "History[3]", "History", kPrimitiveType_Structure},
      {kStandardSchema_XMPMediaManagement, "History[3]/stEvt:action", "Action", kPrimitiveType_OpenChoice},
      {kStandardSchema_XMPMediaManagement, "DerivedFrom/stRef:filePath", "File Path", kPrimitiveType_Reference},
      {kStandardSchema_XMPDynamicMedia, "Tracks[1]/xmpDM:markers[4]/xmpDM:cuePointParams[1]/xmpDM:key",
       "Key", kPrimitiveType_Text},
      {kStandardSchema_XMPDynamicMedia, "audioChannelType", "Audio Channel Type", kPrimitiveType_ClosedChoice},
      {kStandardSchema_XMPDynamicMedia, "duration/xmpDM:scale", "Scale", kPrimitiveType_Text},
      {kStandardSchema_XMPDynamicMedia, "xmpDM:good", "Good", kPrimitiveType_Boolean},
      // Names no definition holds.
      {kStandardSchema_XMPDynamicMedia, "noSuchProperty", "", -1},
      {kStandardSchema_XMPMediaManagement, "History/stEvt:action", "", -1},  // an array has items, not fields
      {kStandardSchema_XMPMediaManagement, "History[0]", "", -1},
      {kStandardSchema_XMPMediaManagement, "History[1]/stRef:filePath", "", -1},  // wrong namespace
      {kStandardSchema_DublinCore, "title/?xml:lang", "", -1},
      {kStandardSchema_DublinCore, "", "", -1},
      // Malformed after steps that do name entries.
      {kStandardSchema_XMPMediaManagement, "History[3]/stEvt:action[x]", "", -1},
      {kStandardSchema_DublinCore, "subject[2]/", "", -1},
      {kStandardSchema_XMPDynamicMedia, ":good", "", -1},
  };
  for (auto const& row : rows) {
    auto const path = MakePath(row.schema, row.path);
    auto const entry = PathEntryDefinition(path);
    if (row.kind < 0) {
      EXPECT_FALSE(entry) << row.path;
      EXPECT_FALSE(PrimitiveTypeOfPath(path)) << row.path;
      continue;
    }
    ASSERT_TRUE(entry) << row.path;
    EXPECT_EQ(qelcore::utility::UTF16to8(entry->label), row.label) << row.path;
    // The query returns an optional, and an empty one does not equal any type, so this also checks
    // that a type was found.
    EXPECT_EQ(PrimitiveTypeOfPath(path), static_cast<PrimitiveType>(row.kind)) << row.path;
  }
}

TEST_F(PathQueries, SchemaChildrenAreItsPropertiesInOrder) {
  auto const schema = NamespaceDefinition(StandardSchemaNamespace(kStandardSchema_XMPMediaManagement));
  auto const children = PropertyPaths(ChildPaths(schema));
  // Stops the test if the counts differ, before the first element is used.
  ASSERT_EQ(children.size(), schema->properties.size());
  EXPECT_EQ(children[0], "DocumentID");
  auto const first = *ChildPaths(schema).first;
  EXPECT_TRUE(first.readOnly);  // the ids are the application's
  EXPECT_EQ(first.propertyName, "DocumentID");
  EXPECT_EQ(first.propertyNamespace, schema->schemaNamespace);
  // A null schema is allowed and gives an empty range.
  EXPECT_TRUE(PropertyPaths(ChildPaths(boost::shared_ptr<SchemaDefinition>())).empty());
}

// The schema's properties vector is the caller's to change; lookups by name must follow every
// change, whatever the framework remembered of the vector before.
TEST_F(PathQueries, PropertyLookupsFollowChangesOfTheSchemasProperties) {
  auto const schema = NamespaceDefinition(StandardSchemaNamespace(kStandardSchema_DublinCore));
  ASSERT_TRUE(schema);
  ASSERT_GE(schema->properties.size(), 4u);
  // A reference to the vector inside the registered schema, not a copy, so each change below is
  // what the next lookup has to deal with.
  auto& properties = schema->properties;
  auto const added = boost::make_shared<PropertyDefinition>();
  added->name = "addedProperty";
  added->primitiveType = kPrimitiveType_Text;
  // Both names are saved before anything changes. With properties A, B, C, D the first removal
  // leaves B, C, D, so the C saved here from index 2 is the one at index 1 that is renamed next.
  U8String const renamedFrom = properties[2]->name;
  U8String const removed = properties[0]->name;
  struct Change {
    char const* name;
    std::function<void()> apply;
  };
  // The changes add up, as nothing is undone between them. From A, B, C, D the list becomes: empty
  // entry, added, B, renamed, D, and then loses D. The vector can thus change its size, its order
  // or only a name inside an element it already held.
  Change const changes[] = {
      {"none", [] {}},
      {"first removed", [&] { properties.erase(properties.begin()); }},
      {"one renamed", [&] { properties[1]->name = "renamedProperty"; }},
      {"one inserted in front", [&] { properties.insert(properties.begin(), added); }},
      {"an empty entry in front", [&] { properties.insert(properties.begin(), nullptr); }},
      {"last removed", [&] { properties.pop_back(); }},
  };
  for (auto const& change : changes) {
    change.apply();
    // Includes names that are not in the vector at this stage, such as the removed one or the new
    // name before the renaming. For those the lookup must find nothing.
    std::vector<U8String> names{removed, renamedFrom, "renamedProperty", "addedProperty"};
    for (auto const& property : properties) {
      if (property) names.push_back(property->name);
    }
    for (auto const& name : names) {
      // A plain search from the front serves as the reference: the first match wins, null entries
      // are skipped, and no match leaves the pointer null.
      boost::shared_ptr<EntryDefinition> expected;
      for (auto const& property : properties) {
        if (property && property->name == name) {
          expected = property;
          break;
        }
      }
      Path path;
      path.schemaNamespace = schema->schemaNamespace;
      path.propertyPath = name;
      // Compares pointers, so the lookup must return the very object in the vector and not an
      // equal or outdated one.
      EXPECT_EQ(PathEntryDefinition(path), expected) << change.name << ": " << name;
    }
  }
}

TEST_F(PathQueries, StructuresAndArraysOfStructuresHaveFieldChildren) {
  EXPECT_EQ(PropertyPaths(ChildPaths(MakePath(kStandardSchema_XMPDynamicMedia, "startTimecode"))),
            (std::vector<std::string>{"startTimecode/xmpDM:timeValue", "startTimecode/xmpDM:timeFormat"}));
  // An array of structures: the fields of item 1, which stands for every item.
  auto const history = PropertyPaths(ChildPaths(MakePath(kStandardSchema_XMPMediaManagement, "History")));
  // Must stop the test if the list is empty, since front() on an empty vector is undefined.
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.front(), "History[1]/stEvt:action");
  // An item's children are that item's fields.
  EXPECT_EQ(PropertyPaths(ChildPaths(MakePath(kStandardSchema_XMPMediaManagement, "History[2]"))).front(),
            "History[2]/stEvt:action");
  // Unlike the path text, the name carries no prefix, and the namespace is that of the field's own
  // type and not of the schema that holds the array.
  auto const field = *ChildPaths(MakePath(kStandardSchema_XMPMediaManagement, "History[2]")).first;
  EXPECT_EQ(field.propertyName, "action");
  EXPECT_EQ(field.propertyNamespace, korvel::xmp::ns::kResourceEvent);
}

TEST_F(PathQueries, LeavesHaveNoChildrenAndReadOnlyIsInherited) {
  // Localized text and arrays of simple values count as leaves, and so does a single item of such
  // an array, so neither children nor descendants are listed for them.
  for (char const* leaf : {"title", "subject", "format", "subject[1]"}) {
    auto const range = ChildPaths(MakePath(kStandardSchema_DublinCore, leaf));
    EXPECT_TRUE(range.first == range.second) << leaf;
    EXPECT_TRUE(PropertyPaths(DescendantLeafPaths(MakePath(kStandardSchema_DublinCore, leaf))).empty());
  }
  // exif:Flash is writable, its fields are not.
  auto const flash = MakePath(kStandardSchema_EXIF, "Flash");
  EXPECT_FALSE(flash.readOnly);
  PathRange const fields = ChildPaths(flash);
  // Without this an empty range would skip the loop and the check of the fields would pass without
  // testing one.
  ASSERT_FALSE(fields.first == fields.second);
  for (auto it = fields.first; it != fields.second; ++it) {
    EXPECT_TRUE((*it).readOnly) << (*it).propertyPath;
  }
}

TEST_F(PathQueries, DescendantLeavesNameEveryItemAsTheFirst) {
  // The walk starts at item 2, yet the leaves are named with [1] at each level. ChildPaths
  // differs: it keeps the index it was given, as "History[2]/stEvt:action" in the test above
  // shows.
  auto const leaves =
      PropertyPaths(DescendantLeafPaths(MakePath(kStandardSchema_XMPDynamicMedia, "Tracks[2]")));
  EXPECT_NE(std::find(leaves.begin(), leaves.end(), "Tracks[1]/xmpDM:trackName"), leaves.end());
  EXPECT_NE(std::find(leaves.begin(), leaves.end(),
                      "Tracks[1]/xmpDM:markers[1]/xmpDM:cuePointParams[1]/xmpDM:value"),
            leaves.end());
  for (auto const& leaf : leaves) EXPECT_EQ(leaf.find("[2]"), std::string::npos) << leaf;

  auto const schema = NamespaceDefinition(StandardSchemaNamespace(kStandardSchema_DublinCore));
  auto const dcLeaves = PropertyPaths(DescendantLeafPaths(schema));
  EXPECT_EQ(dcLeaves, PropertyPaths(ChildPaths(schema)));  // Dublin Core has only leaves
  // Walking a range twice gives the same elements.
  PathRange const range = DescendantLeafPaths(schema);
  // Both calls copy the same pair of iterators, so moving one copy must not affect the other.
  EXPECT_EQ(PropertyPaths(range), PropertyPaths(range));
}

TEST_F(PathQueries, ArraysByKind) {
  struct Row {
    StandardSchema schema;
    char const* path;
    bool withSimple, withoutSimple;
  };
  // The two results differ only for an array of simple values, which counts as an array just when
  // the second argument is true. An array of structures counts either way, and a single item or an
  // unknown name never does.
  Row const rows[] = {
      {kStandardSchema_XMPMediaManagement, "History", true, true},
      {kStandardSchema_XMPDynamicMedia, "Tracks[1]/xmpDM:markers", true, true},
      {kStandardSchema_DublinCore, "subject", true, false},
      {kStandardSchema_DublinCore, "title", false, false},  // a language alternative is text
      {kStandardSchema_XMPMediaManagement, "History[1]", false, false},
      {kStandardSchema_XMPDynamicMedia, "scene", false, false},
      {kStandardSchema_XMPDynamicMedia, "unknown", false, false},
  };
  for (auto const& row : rows) {
    auto const path = MakePath(row.schema, row.path);
    EXPECT_EQ(IsPathAnArray(path, true), row.withSimple) << row.path;
    EXPECT_EQ(IsPathAnArray(path, false), row.withoutSimple) << row.path;
  }
}

TEST_F(PathQueries, ItemAndPropertyPathsAreBuiltFromTheirParts) {
  auto const history = MakePath(kStandardSchema_XMPMediaManagement, "History");
  Path const item = CreatePathFromArrayItem(history, 3);
  EXPECT_EQ(item.propertyPath, "History[3]");
  EXPECT_EQ(item.schemaNamespace, history.schemaNamespace);
  // The index goes into the path only. The property name stays that of the array.
  EXPECT_EQ(item.propertyName, "History");

  auto const schema = NamespaceDefinition(StandardSchemaNamespace(kStandardSchema_XMPDynamicMedia));
  // Stays null if the schema has no such property, and the checks on the path below would then
  // fail.
  boost::shared_ptr<PropertyDefinition> tracks;
  for (auto const& p : schema->properties) {
    if (p->name == "Tracks") tracks = p;
  }
  Path const path = CreatePathFromSchemaProperty(schema, tracks);
  EXPECT_FALSE(path.readOnly);
  EXPECT_EQ(path.schemaNamespace, schema->schemaNamespace);
  EXPECT_EQ(path.propertyPath, "Tracks");
  EXPECT_EQ(path.propertyName, "Tracks");
  EXPECT_EQ(path.propertyNamespace, schema->schemaNamespace);

  // A null property still gives the schema's namespace but an empty path, which names no
  // definition. With a null schema the namespace is empty as well.
  Path const none = CreatePathFromSchemaProperty(schema, boost::shared_ptr<PropertyDefinition>());
  EXPECT_EQ(none.schemaNamespace, schema->schemaNamespace);
  EXPECT_EQ(none.propertyPath, "");
  EXPECT_FALSE(PathEntryDefinition(none));
  EXPECT_EQ(CreatePathFromSchemaProperty(boost::shared_ptr<SchemaDefinition>(), tracks).schemaNamespace, "");
}

TEST_F(PathQueries, CountArrayItemsReadsTheXMP) {
  auto const provider = qeltest::ProviderFromPacket(
      "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></dc:subject>"
      "<dc:source>text</dc:source>");
  MetaDataReadAccess access(provider);
  EXPECT_EQ(CountArrayItemsForPath(*access, MakePath(kStandardSchema_DublinCore, "subject")), 2);
  // A simple value, a missing property and a null metadata reference all count as 0 items, so a
  // caller cannot tell them apart by the count.
  EXPECT_EQ(CountArrayItemsForPath(*access, MakePath(kStandardSchema_DublinCore, "source")), 0);
  EXPECT_EQ(CountArrayItemsForPath(*access, MakePath(kStandardSchema_DublinCore, "creator")), 0);
  EXPECT_EQ(CountArrayItemsForPath(nullptr, MakePath(kStandardSchema_DublinCore, "subject")), 0);
}

// The count is the toolkit's own for every kind of path: arrays at every depth, items and fields
// that are missing, nodes that are no arrays, and paths the one-pass read leaves to the parser.
TEST_F(PathQueries, CountArrayItemsIsTheToolkitsCountForEveryPath) {
  // Marker 1 has no cue point parameters and marker 2 has three, so a wrong index along the way
  // gives a different count.
  auto const provider = qeltest::ProviderFromPacket(
      "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></dc:subject>"
      "<dc:source>text</dc:source>"
      "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType=\"Resource\"><xmpDM:trackName>t</xmpDM:trackName>"
      "<xmpDM:markers><rdf:Seq>"
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:name>one</xmpDM:name></rdf:li>"
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:name>two</xmpDM:name><xmpDM:cuePointParams><rdf:Seq>"
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:key>k</xmpDM:key></rdf:li>"
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:key>l</xmpDM:key></rdf:li>"
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:key>m</xmpDM:key></rdf:li>"
      "</rdf:Seq></xmpDM:cuePointParams></rdf:li>"
      "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>");
  MetaDataReadAccess access(provider);
  // The pointer belongs to the open access, which is held until the end of the test.
  auto* const xmp = korvel::xmp::XMPMeta::FromRef(*access);
  struct Case {
    StandardSchema schema;
    char const* path;
    int count;
  };
  // "[02]" and "[last()]" both lead to marker 2 and so to its 3 parameters, while "[3]" is past
  // the end and gives 0. A prefix may be left out inside the path too, as in "Tracks[1]/markers".
  // An unknown prefix or a space in a name is an invalid path, and it also gives 0.
  Case const cases[] = {
      {kStandardSchema_DublinCore, "subject", 2},
      {kStandardSchema_DublinCore, "source", 0},    // a simple value
      {kStandardSchema_DublinCore, "creator", 0},   // missing
      {kStandardSchema_DublinCore, "subject[1]", 0},
      {kStandardSchema_DublinCore, "subject[last()]", 0},
      {kStandardSchema_DublinCore, "subject/?xml:lang", 0},
      {kStandardSchema_DublinCore, "dc:subject", 2},
      {kStandardSchema_DublinCore, "nope:subject", 0},
      {kStandardSchema_DublinCore, "sub ject", 0},
      {kStandardSchema_XMPDynamicMedia, "Tracks", 1},
      {kStandardSchema_XMPDynamicMedia, "Tracks[1]", 0},  // a structure
      {kStandardSchema_XMPDynamicMedia, "Tracks[1]/xmpDM:markers", 2},
      {kStandardSchema_XMPDynamicMedia, "Tracks[1]/xmpDM:markers[1]/xmpDM:cuePointParams", 0},
      {kStandardSchema_XMPDynamicMedia, "Tracks[1]/xmpDM:markers[2]/xmpDM:cuePointParams", 3},
      {kStandardSchema_XMPDynamicMedia, "Tracks[1]/xmpDM:markers[02]/xmpDM:cuePointParams", 3},
      {kStandardSchema_XMPDynamicMedia, "Tracks[1]/xmpDM:markers[3]/xmpDM:cuePointParams", 0},
      {kStandardSchema_XMPDynamicMedia, "Tracks[1]/xmpDM:markers[last()]/xmpDM:cuePointParams", 3},
      {kStandardSchema_XMPDynamicMedia, "Tracks[0]/xmpDM:markers", 0},
      {kStandardSchema_XMPDynamicMedia, "Tracks[1]/markers", 2},
      {kStandardSchema_XMPDynamicMedia, "Tracks[1]/xmpDM:markers[1]/xmpDM:name", 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    Path const path = MakePath(c.schema, c.path);
    int literal = 0;
    try {
      // Brings the toolkit's answer into the form of the query: a negative count becomes 0, and so
      // does a path that the toolkit rejects with an exception.
      literal = std::max(0, static_cast<int>(xmp->CountArrayItems(path.schemaNamespace, path.propertyPath)));
    } catch (korvel::xmp::XMPException const&) {
      literal = 0;
    }
    EXPECT_EQ(CountArrayItemsForPath(*access, path), literal);
    // The fixed number is checked besides the toolkit's, so a mistake shared by both would still
    // show.
    EXPECT_EQ(CountArrayItemsForPath(*access, path), c.count);
  }
}
