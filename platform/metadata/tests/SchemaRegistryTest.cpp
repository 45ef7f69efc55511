/*
 * Checks the definitions behind the schema and type lookups: what is there after start-up, what
 * can be added at run time, what is left after shutdown, and how faulty definition files are
 * reported. The fixture tests work on the shared registry between Initialize and Terminate, mostly
 * through the public functions. The DefinitionFiles tests fill a detail::Registry of their own
 * instead: they parse XML text into it, call ResolveDefinitions once after the last file, and then
 * read its error list and linked types.
 */
#include <qelmetadata/Framework.h>
#include <qelmetadata/SchemaRegistry.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include <boost/optional/optional_io.hpp>
#include <korvelxmp/XMPNamespaces.h>

#include "../src/Registry.h"

using namespace qelmetadata;
namespace ns = korvel::xmp::ns;

namespace {

// Initialize and Terminate are counted, so the pair must balance. A Terminate left out would keep
// the schema added by RegisteredSchemaIsFoundAndListed alive, and a later test that expects
// exactly 11 schemas would fail.
class SchemaRegistry : public ::testing::Test {
 protected:
  void SetUp() override { Initialize(); }
  void TearDown() override { Terminate(); }
};

// Copies the half-open range into a vector so that tests can use size, index and back. The shared
// pointers are copied, not the definitions, so pointer comparisons still hold.
std::vector<boost::shared_ptr<SchemaDefinition>> Schemas(SchemaDefinitionRange range) {
  std::vector<boost::shared_ptr<SchemaDefinition>> out;
  for (auto it = range.first; it != range.second; ++it) out.push_back(*it);
  return out;
}

}  // namespace

TEST_F(SchemaRegistry, DefinitionFilesLoadWithoutProblems) {
  EXPECT_TRUE(detail::TheRegistry().loadErrors.empty())
      << ::testing::PrintToString(detail::TheRegistry().loadErrors);
}

TEST_F(SchemaRegistry, CommonSchemasAreTheBuiltInOnesInOrder) {
  auto const schemas = Schemas(CommonSchemaDefinitions());
  // Must stop the test on failure: the loop below indexes expected by the size of schemas, and a
  // twelfth schema would read past the array.
  ASSERT_EQ(schemas.size(), 11u);
  // The position here is also the numeric value of StandardSchema, as the cast in the loop shows:
  // 0 is Dublin Core, 9 is Camera Raw.
  char const* const expected[] = {ns::kDublinCore, ns::kXMPBasic, ns::kXMPRights,
                                  ns::kXMPMediaManagement, ns::kXMPDynamicMedia, ns::kXMPScript,
                                  ns::kIPTCCore, ns::kEXIF, ns::kTIFF, ns::kCameraRaw,
                                  ns::kPhotoshop};
  for (std::size_t i = 0; i < schemas.size(); ++i) {
    EXPECT_EQ(schemas[i]->schemaNamespace, expected[i]);
    EXPECT_FALSE(schemas[i]->label.empty());
    EXPECT_FALSE(schemas[i]->description.empty());
    EXPECT_FALSE(schemas[i]->properties.empty());
    EXPECT_EQ(StandardSchemaNamespace(static_cast<StandardSchema>(i)), expected[i]);
    // Compares pointers: the lookup has to return the very object that the list holds, not an
    // equal copy.
    EXPECT_EQ(NamespaceDefinition(expected[i]), schemas[i]);
  }
}

TEST_F(SchemaRegistry, StandardSchemasTheLibraryNames) {
  auto const mm = NamespaceDefinition(StandardSchemaNamespace(kStandardSchema_XMPMediaManagement));
  ASSERT_TRUE(mm);
  EXPECT_EQ(mm->label, u"Media Management");
  EXPECT_EQ(mm->prefix, "xmpMM");
  auto const raw = NamespaceDefinition(StandardSchemaNamespace(static_cast<StandardSchema>(9)));
  ASSERT_TRUE(raw);
  bool hasToneCurve = false;
  for (auto const& p : raw->properties) hasToneCurve = hasToneCurve || p->name == "ToneCurve";
  EXPECT_TRUE(hasToneCurve);
  // The built-in values run from 0 to 10, so 11 is the first one outside. It gives an empty
  // string, while an unknown namespace gives a null definition.
  EXPECT_EQ(StandardSchemaNamespace(static_cast<StandardSchema>(11)), "");
  EXPECT_FALSE(NamespaceDefinition("http://example.invalid/none/"));
}

TEST_F(SchemaRegistry, EveryEntryHasLabelKindAndType) {
  for (auto const& schema : Schemas(CommonSchemaDefinitions())) {
    for (auto const& p : schema->properties) {
      EXPECT_FALSE(p->label.empty()) << p->name;
      EXPECT_FALSE(p->description.empty()) << p->name;
      // The type id and the primitive type are only tested for being set; which type it is does
      // not matter here.
      EXPECT_TRUE(p->typeId) << p->name;
      EXPECT_TRUE(p->primitiveType) << p->name;
      EXPECT_EQ(p->propertyNamespace, schema->schemaNamespace);
    }
  }
}

TEST_F(SchemaRegistry, TypesCarryChoicesAndPrimitiveIdsRoundTrip) {
  auto const channels = TypeIdDefinition("AudioChannelType");
  ASSERT_TRUE(channels);
  EXPECT_EQ(channels->primitiveType, kPrimitiveType_ClosedChoice);
  ASSERT_FALSE(channels->choices.empty());
  EXPECT_EQ(channels->choices[1]->value, "Stereo");
  EXPECT_EQ(TypeIdDefinition("ShotSize")->primitiveType, kPrimitiveType_OpenChoice);
  EXPECT_FALSE(TypeIdDefinition("no such type"));
  auto const hidden = TypeIdDefinition("velora private guid");
  ASSERT_TRUE(hidden);

  // Each kind goes to its id and back, and the same id must also name a type of that kind. An id
  // known to only one of the two lookups fails here.
  for (int kind = 0; kind <= 10; ++kind) {
    U8String const id = PrimitiveTypeAsPrimitiveTypeId(static_cast<PrimitiveType>(kind));
    EXPECT_EQ(PrimitiveTypeIdAsPrimitiveType(id), static_cast<PrimitiveType>(kind)) << id;
    auto const type = TypeIdDefinition(id);
    ASSERT_TRUE(type) << id;  // the display list of a kind is its type's
    EXPECT_EQ(type->primitiveType, static_cast<PrimitiveType>(kind));
  }
  EXPECT_FALSE(PrimitiveTypeIdAsPrimitiveType("date"));
  EXPECT_EQ(PrimitiveTypeAsPrimitiveTypeId(static_cast<PrimitiveType>(42)), "");
}

TEST_F(SchemaRegistry, RegisteredSchemaIsFoundAndListed) {
  auto schema = boost::make_shared<SchemaDefinition>();
  schema->schemaNamespace = "http://example.invalid/custom/1.0/";
  schema->prefix = "customTest";
  schema->custom = true;
  EXPECT_TRUE(RegisterSchemaDefinition(schema));
  EXPECT_FALSE(RegisterSchemaDefinition(schema));  // the namespace has one already
  EXPECT_FALSE(RegisterSchemaDefinition(boost::shared_ptr<SchemaDefinition>()));
  // The registry keeps the object it was given, and the list shows it after the built-in ones,
  // whose positions therefore stay equal to their StandardSchema values.
  EXPECT_EQ(NamespaceDefinition(schema->schemaNamespace), schema);
  EXPECT_EQ(Schemas(CommonSchemaDefinitions()).back(), schema);
}

// Two Initialize calls need two Terminate calls: after the first Terminate the definitions are
// still there, after the second they are gone. The range is taken before either.
TEST(SchemaRegistryLifecycle, TerminateEmptiesTheRegistryButRangesStayValid) {
  Initialize();
  Initialize();
  SchemaDefinitionRange const range = CommonSchemaDefinitions();
  Terminate();
  EXPECT_TRUE(IsInitialized());
  EXPECT_TRUE(NamespaceDefinition(ns::kDublinCore));
  Terminate();
  EXPECT_FALSE(IsInitialized());
  EXPECT_FALSE(NamespaceDefinition(ns::kDublinCore));
  EXPECT_EQ(Schemas(range).size(), 11u);  // the range shares its schemas
  // The namespace of a standard schema does not depend on the registry's contents, so it is still
  // answered after the last Terminate.
  EXPECT_EQ(StandardSchemaNamespace(kStandardSchema_DublinCore), ns::kDublinCore);
}

TEST(DefinitionFiles, ProblemsAreReportedNotFatal) {
  // A local registry keeps these errors out of the shared one, whose error list another test
  // expects to be empty.
  detail::Registry registry;
  detail::ParseDefinitionFile("broken.xml", "<definitions><schema ns='dc'", registry);
  detail::ParseDefinitionFile("bad.xml",
                              "<definitions><schema ns='nope'/><type id='t' primitive='odd'/>"
                              "<schema ns='xmp'><property name='p' type='missing'/></schema>"
                              "</definitions>",
                              registry);
  detail::ResolveDefinitions(registry);
  // One error each for the text cut off inside a tag, the namespace 'nope', the primitive 'odd'
  // and the type 'missing'. More are allowed, as one fault may lead to another.
  EXPECT_GE(registry.loadErrors.size(), 4u) << ::testing::PrintToString(registry.loadErrors);
}

namespace {

/// Whether entry can reach itself through fields and array items.
bool HoldsItself(EntryDefinition const* entry, std::vector<EntryDefinition const*>& path) {
  // The path holds only the entries from the start down to this one, so an entry met twice side by
  // side is no cycle. This check also ends the recursion, since a cycle must repeat an entry.
  if (std::find(path.begin(), path.end(), entry) != path.end()) return true;
  path.push_back(entry);
  bool found = entry->itemEntry && HoldsItself(entry->itemEntry.get(), path);
  for (auto const& field : entry->fields) found = found || HoldsItself(field.get(), path);
  path.pop_back();
  return found;
}

}  // namespace

// A type that holds itself, directly, as an array's items or through another type, would never be
// freed: such a field is reported and left without a type, the others are linked as usual (the
// leak checker of the sanitizer build sees any cycle left).
TEST(DefinitionFiles, ATypeThatLeadsBackToItselfIsAnErrorAndHoldsNoCycle) {
  detail::Registry registry;
  detail::ParseDefinitionFile(
      "self.xml",
      "<definitions><type id='text' primitive='text'/>"
      "<type id='Node' primitive='struct' ns='dc'><field name='next' type='Node'/>"
      "<field name='label' type='text'/></type>"
      "<type id='List' primitive='struct' ns='dc'><field name='items' array='seq' itemType='List'/></type>"
      "<type id='A' primitive='struct' ns='dc'><field name='b' type='B'/></type>"
      "<type id='B' primitive='struct' ns='dc'><field name='a' array='bag' itemType='A'/>"
      "<field name='label' type='text'/></type>"
      "<schema ns='xmp'><property name='Tree' type='Node'/><property name='Pair' type='A'/></schema>"
      "</definitions>",
      registry);
  detail::ResolveDefinitions(registry);

  std::vector<std::string> reported;
  for (auto const& e : registry.loadErrors) {  // "self.xml: <field>: ..."
    // For "self.xml: next: ..." the first ": " is at 8, so start is 10; the next colon is at 14,
    // which leaves the 4 characters "next".
    std::size_t const start = e.find(": ") + 2;
    reported.push_back(e.substr(start, e.find(':', start) - start));
  }
  // Both fields of the pair A and B are reported, not just the one that closes the loop, and the
  // order is that of the definitions.
  EXPECT_EQ(reported, (std::vector<std::string>{"next", "items", "b", "a"}))
      << ::testing::PrintToString(registry.loadErrors);
  for (auto const& [id, type] : registry.types) {
    std::vector<EntryDefinition const*> path;
    EXPECT_FALSE(HoldsItself(type.get(), path)) << id;
  }
  auto const tree = registry.byNamespace.at(ns::kXMPBasic)->properties.at(0);
  EXPECT_EQ(tree->primitiveType, kPrimitiveType_Structure);
  // The untyped field keeps its place in the list, so label is still at index 1.
  ASSERT_EQ(tree->fields.size(), 2u);
  EXPECT_FALSE(tree->fields[0]->primitiveType) << "the field that leads back has no type";
  EXPECT_EQ(tree->fields[1]->primitiveType, kPrimitiveType_Text);
}
