/*
 * Checks the rules that decide, from a metadata path alone, whether its property may be edited,
 * focused or displayed, and which type ids count as simple items. A table of properties is turned
 * into a schema by the fixture, and each test asks for paths by property name and compares the
 * answers with expected rows. The one path from another schema, the Camera Raw tone curve, is
 * built by hand. A property's name in the table is the key the tests use, so a renamed row must be
 * renamed in the cases too.
 */
#include <gtest/gtest.h>

#include <qelmetadata/SchemaRegistry.h>
#include <panel/PathRules.h>

#include "support/MetadataFixtures.h"
#include "support/TestSchema.h"

using qelmetadata::Path;
using qelmetadata::PrimitiveType;
using namespace qelmetadataui;

namespace {

// The kind is optional so that a row can describe an entry without a primitive type, as "kindless"
// does. That differs from "missing", which has no entry at all: the first counts as an editable
// type, the second does not.
struct PropertyRow {
  char const* name;
  boost::optional<PrimitiveType> kind;
  char const* typeId;      // null: none
  char const* itemTypeId;  // null: none
};

// The properties of the test schema: exactly the kinds and type ids each rule looks at.
PropertyRow const kProperties[] = {
    {"text", qelmetadata::kPrimitiveType_Text, "text", nullptr},
    {"rational", qelmetadata::kPrimitiveType_Text, "rational", nullptr},
    {"date", qelmetadata::kPrimitiveType_Text, "date", nullptr},
    {"untyped", qelmetadata::kPrimitiveType_Text, nullptr, nullptr},
    {"integer", qelmetadata::kPrimitiveType_Integer, "integer", nullptr},
    {"real", qelmetadata::kPrimitiveType_Real, "real", nullptr},
    {"boolean", qelmetadata::kPrimitiveType_Boolean, "boolean", nullptr},
    {"guid", qelmetadata::kPrimitiveType_Text, "velora private guid", nullptr},
    {"innerPrivate", qelmetadata::kPrimitiveType_Text, "my velora private id", nullptr},
    {"privateCase", qelmetadata::kPrimitiveType_Text, "Velora Private", nullptr},
    {"reference", qelmetadata::kPrimitiveType_Reference, "url", nullptr},
    {"structure", qelmetadata::kPrimitiveType_Structure, "struct", nullptr},
    {"kindless", boost::none, "text", nullptr},
    {"choiceOfText", qelmetadata::kPrimitiveType_ClosedChoice, "closedchoice", "text"},
    {"choiceOfDates", qelmetadata::kPrimitiveType_ClosedChoice, nullptr, "date"},
    {"choiceWithoutItems", qelmetadata::kPrimitiveType_OpenChoice, nullptr, nullptr},
    {"choiceItemsFromType", qelmetadata::kPrimitiveType_ClosedChoice, "AudioChannelType", nullptr},
    {"choiceOfUnknownType", qelmetadata::kPrimitiveType_OpenChoice, "noSuchType", nullptr},
    {"arrayOfText", qelmetadata::kPrimitiveType_SimpleArray, nullptr, "text"},
    {"arrayOfMimeTypes", qelmetadata::kPrimitiveType_SimpleArray, nullptr, "mimetype"},
    {"arrayOfStructures", qelmetadata::kPrimitiveType_SimpleArray, nullptr, "struct"},
    {"arrayOfUnknownItems", qelmetadata::kPrimitiveType_SimpleArray, nullptr, "noSuchType"},
    {"ToneCurve", qelmetadata::kPrimitiveType_SimpleArray, nullptr, "text"},
};

std::vector<qeltest::TestProperty> RulesProperties() {
  std::vector<qeltest::TestProperty> properties;
  for (PropertyRow const& row : kProperties) {
    properties.emplace_back(row.name, row.kind);
    // A std::string must not be built from a null pointer, so a null id leaves the property's own
    // id unset.
    if (row.typeId != nullptr) properties.back().typeId = std::string(row.typeId);
    if (row.itemTypeId != nullptr) properties.back().itemTypeId = std::string(row.itemTypeId);
  }
  return properties;
}

class PathRulesTest : public ::testing::Test {
 protected:
  // Also accepts a name that the schema does not hold, which is how the cases obtain a path
  // without an entry.
  Path RulesPath(std::string const& name, bool readOnly = false) const { return schema_.PathOf(name, readOnly); }

  // Members are built in this order and destroyed in reverse, so the schema is set up after the
  // framework and taken down before it.
  qeltest::ScopedMetadataFramework framework_;
  qeltest::ScopedTestSchema schema_{RulesProperties()};
};

struct PathCase {
  char const* property;  // of the test schema; "missing" names no entry
  bool readOnly;
  bool editableType;
  bool pathEditable;
};

// Each row shows that an editable path needs an editable type, but not the reverse. "integer"
// passes the type rule and still fails the path rule, and so does "text" once its path is
// read-only.
TEST_F(PathRulesTest, EditableTypeAndPathEditableFollowTypeIdKindAndFlag) {
  PathCase const cases[] = {
      {"text", false, true, true},
      {"text", true, true, false},          // the flag forbids focus, not the type
      {"rational", false, false, false},
      {"date", false, false, false},
      {"untyped", false, false, false},     // no type id is no editable type
      {"integer", false, true, false},      // numbers are never editable in the focus sense
      {"real", false, true, false},
      {"boolean", false, true, true},
      {"guid", false, true, false},
      {"innerPrivate", false, true, false}, // "velora private" anywhere in the id
      {"privateCase", false, true, true},   // the match is exact, case included
      {"reference", false, true, true},
      {"arrayOfText", false, false, false},
      {"structure", false, true, false},    // kind 9 is outside 2..8
      {"kindless", false, true, false},
      {"missing", false, false, false},
  };
  for (PathCase const& c : cases) {
    // The rows share the same expectation lines, so the trace is what tells which property failed.
    SCOPED_TRACE(c.property);
    Path const path = RulesPath(c.property, c.readOnly);
    EXPECT_EQ(IsEditableType(path), c.editableType);
    EXPECT_EQ(IsPathEditable(path), c.pathEditable);
  }
}

// A choice or array whose item type cannot be found is hidden, while a path with no kind at all is
// shown. "choiceItemsFromType" has no item type id of its own and passes through its type id,
// whereas "choiceOfUnknownType" takes the same way and finds nothing.
TEST_F(PathRulesTest, DisplayableDecidesChoicesAndArraysByTheirItemType) {
  struct Case {
    char const* property;
    bool displayable;
  } const cases[] = {
      {"text", true},
      {"structure", true},
      {"kindless", true},
      {"missing", true},                  // no kind: nothing rules it out
      {"choiceOfText", true},
      {"choiceOfDates", false},
      {"choiceWithoutItems", false},
      {"choiceItemsFromType", true},      // item type taken from the type definition
      {"choiceOfUnknownType", false},
      {"arrayOfText", true},
      {"arrayOfMimeTypes", true},         // a type whose primitive type is text
      {"arrayOfStructures", false},
      {"arrayOfUnknownItems", false},
      {"ToneCurve", true},                // only the Camera Raw tone curve is hidden
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.property);
    EXPECT_EQ(IsDisplayablePath(RulesPath(c.property)), c.displayable);
  }
}

TEST_F(PathRulesTest, TheCameraRawToneCurveIsNeverDisplayed) {
  Path toneCurve;
  toneCurve.schemaNamespace = qelmetadata::StandardSchemaNamespace(qelmetadata::kStandardSchema_CameraRaw);
  toneCurve.propertyPath = toneCurve.propertyName = "ToneCurve";
  toneCurve.propertyNamespace = toneCurve.schemaNamespace;
  EXPECT_TRUE(IsToneCurvePath(toneCurve));
  EXPECT_FALSE(IsDisplayablePath(toneCurve));

  // Only the property path changes here; the property name is still "ToneCurve". The rule must
  // therefore look at the path, and the last check, with the same name in the test schema, shows
  // that the namespace counts as well.
  Path other = toneCurve;
  other.propertyPath = "ToneCurveName";
  EXPECT_FALSE(IsToneCurvePath(other));
  EXPECT_FALSE(IsToneCurvePath(RulesPath("ToneCurve")));
}

// The first rule looks at the id itself, the second at the primitive type behind it, and the third
// also turns dates away. For "mimetype" that gives false, true, true; an unknown id fails all
// three without an error.
TEST_F(PathRulesTest, SimpleItemTypes) {
  struct Case {
    char const* id;
    bool simplePrimitive;
    bool hasSimplePrimitive;
    bool simpleItem;
  } const cases[] = {
      {"integer", true, true, true},
      {"real", true, true, true},
      {"text", true, true, true},
      {"boolean", true, true, true},
      {"openchoice", false, false, false},
      {"langalt", false, false, false},
      {"date", false, true, false},   // a text type, but dates are not simple items
      {"mimetype", false, true, true},
      {"uri", false, false, false},   // a reference type
      {"struct", false, false, false},
      {"noSuchType", false, false, false},
      {"", false, false, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(IsSimplePrimitiveTypeId(c.id), c.simplePrimitive);
    EXPECT_EQ(HasSimplePrimitiveType(c.id), c.hasSimplePrimitive);
    EXPECT_EQ(IsSimpleItemType(c.id), c.simpleItem);
  }
}

TEST_F(PathRulesTest, RemoveUndisplayablePathsKeepsTheOthersInOrder) {
  std::set<Path> paths{RulesPath("choiceOfDates"), RulesPath("text"), RulesPath("arrayOfStructures"),
                       RulesPath("choiceOfText"), RulesPath("missing")};
  // The set is changed in place. It iterates in the order of Path and not of insertion, so the
  // three survivors come out as choiceOfText, missing, text.
  RemoveUndisplayablePaths(paths);
  std::vector<std::string> kept;
  for (Path const& p : paths) kept.push_back(p.propertyPath);
  EXPECT_EQ(kept, (std::vector<std::string>{"choiceOfText", "missing", "text"}));

  std::set<Path> empty;
  RemoveUndisplayablePaths(empty);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
