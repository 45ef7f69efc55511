/*
 * Checks how custom schemas are named, written, registered, edited and matched to tree rows, first
 * through free functions and then through the settings dialog. The function tests share a fixture
 * that points the framework at a temporary definitions folder and holds the caller's collections:
 * modified schemas, the schema list and the selected paths. Creating a schema adds it to the set
 * and the list, while adding or removing a property marks its schema as modified. A modal box
 * blocks its caller, so the handlers that answer it are queued before the call that opens it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <boost/make_shared.hpp>
#include <boost/optional/optional_io.hpp>
#include <qelcore/Error.h>
#include <qelmetadata/CustomSchemas.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/testing/ModalRunner.h>

#include "binding/MetadataPaths.h"
#include "settings/CustomSchemas.h"
#include "support/MetadataFixtures.h"
#include "support/SettingsDialogFixtures.h"

using namespace qelmetadataui;
using qelcore::utility::UTF8to16;
using qelmetadata::Path;
using qelui::testing::ModalRunner;
using qelui::testing::ModalSession;

namespace {

// ---- localisation strings ----------------------------------------------------------------------

struct EscapeRow {
  char const* what;
  U16String raw;
  U8String key;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's description in
// failure messages instead of a dump of the struct.
void PrintTo(EscapeRow const& row, std::ostream* os) { *os << row.what; }

// An escaped byte becomes lowercase hex with no marker and no leading zero: a space (0x20) gives
// "20", a tab (0x09) just "9". Digits in the text stay as they are, as "Take 1" giving "Take201"
// further down shows, so a key cannot be turned back into its text. The zero unit is built with a
// count because a plain literal would end at it.
EscapeRow const kEscapeRows[] = {
    {"space", u"My Schema", "My20Schema"},
    {"tab is one digit", u"a\tb", "a9b"},
    {"equals sign", u"a=b", "a3db"},
    {"double quote", u"\"q\"", "22q22"},
    {"bytes of a character beyond ASCII", u"\u00E9", "c3a9"},
    {"dollar, slash and percent stay", u"$$$/a%b", "$$$/a%b"},
    {"the zero unit", U16String(1, u'\0'), "0"},
    {"delete and the last printable", u"\x7F~!", "7f~!"},
};

class EscapeLocalizationKeyTest : public ::testing::TestWithParam<EscapeRow> {};

TEST_P(EscapeLocalizationKeyTest, EscapesTheBytesAKeyCannotHold) {
  EXPECT_EQ(EscapeLocalizationKey(GetParam().raw), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Rows, EscapeLocalizationKeyTest, ::testing::ValuesIn(kEscapeRows));

// The text appears twice in the result: escaped as the last part of the key, and unchanged after
// the equals sign as the default. The first unescaped '=' therefore ends the key, which is why one
// inside the key must become 3d.
TEST(CustomLabelStrings, KeyIsEscapedAndTheDefaultTextKept) {
  EXPECT_EQ(MakeCustomSchemaLocalizationString(u"My Schema", u"schema_label", u"My Schema"),
            u"$$$/custom_xmp_schemas/My20Schema/schema_label/My20Schema=My Schema");
  EXPECT_EQ(MakeLocalizationString(u"a=b/", u"x=y \u00E9"), u"$$$/a3db/x3dy20c3a9=x=y \u00E9");
}

// ---- fixture -----------------------------------------------------------------------------------

/// A started framework whose custom-definitions folder is a temporary one.
class CustomSchemasTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the folder exists and the framework object is
  // alive when the directory is set. Clearing the runner drops handlers that an earlier test may
  // have left queued.
  CustomSchemasTest() {
    qelmetadata::SetCustomDefinitionsUserDirectory(UTF8to16(folder.Path()));
    ModalRunner::Clear();
  }
  // This body runs before the members are destroyed, so the framework stops pointing at the folder
  // while both still exist.
  ~CustomSchemasTest() override {
    ModalRunner::Clear();
    qelmetadata::SetCustomDefinitionsUserDirectory(U16String());
  }

  /// A registered custom schema holding one removable and one fixed text property.
  SchemaDefinitionP ShotsWithProperties() {
    // The new schema also lands in the fixture's list, so a test that uses this helper starts with
    // one entry in schemas.
    SchemaDefinitionP const shots = CreateCustomSchema(u"Shots", modified, schemas);
    // An empty function means that no host takes the property, so the library appends it to the
    // schema itself.
    take = CreateCustomProperty(shots, u"Take", u"Take", qelmetadata::kPrimitiveType_Text,
                                AddPropertyFunction(), modified);
    fixed = CreateCustomProperty(shots, u"Fixed", u"Fixed", qelmetadata::kPrimitiveType_Text,
                                 AddPropertyFunction(), modified);
    // New properties start removable and are appended, so back() is the one called Fixed that was
    // just created.
    shots->properties.back()->removable = false;
    // Creating the schema and its properties has marked it as modified. The set is emptied so that
    // a test sees just the changes it makes itself.
    modified.clear();
    return shots;
  }

  // Declared before the framework and so destroyed after it, because members go in reverse order.
  qeltest::TemporaryFolder folder;
  qeltest::ScopedMetadataFramework framework;
  std::set<SchemaDefinitionP> modified;
  std::vector<SchemaDefinitionP> schemas;
  std::set<Path> selection;
  // Set by ShotsWithProperties; until that runs, this and the path below are default paths.
  Path take;
  Path fixed;
};

// ---- New Schema --------------------------------------------------------------------------------

TEST_F(CustomSchemasTest, NewSchemaIsWrittenRegisteredAndRecorded) {
  // The list starts with a built-in schema, so the checks below can tell appending from replacing:
  // two entries, the new one last.
  schemas.push_back(qelmetadata::NamespaceDefinition(
      qelmetadata::StandardSchemaNamespace(qelmetadata::kStandardSchema_DublinCore)));
  SchemaDefinitionP const schema = CreateCustomSchema(u"My Shots", modified, schemas);
  ASSERT_TRUE(schema);
  EXPECT_TRUE(schema->custom);
  EXPECT_EQ(schema->label, u"My Shots");
  EXPECT_EQ(schema->description, u"My Shots");
  EXPECT_EQ(schema->labelString, u"$$$/custom_xmp_schemas/My20Shots/schema_label/My20Shots=My Shots");
  EXPECT_EQ(schema->descriptionString,
            u"$$$/custom_xmp_schemas/My20Shots/schema_description/My20Shots=My Shots");
  // The prefix has its own rule, separate from the key escaping: the space in "My Shots" becomes
  // an underscore here and 20 in the localisation key.
  EXPECT_EQ(schema->prefix, "My_Shots");
  EXPECT_TRUE(schema->properties.empty());
  EXPECT_EQ(modified, std::set<SchemaDefinitionP>{schema});
  ASSERT_EQ(schemas.size(), 2u);
  EXPECT_EQ(schemas.back(), schema);
  // The lookup has to return the very object that was created, since shared pointers compare by
  // address and not by content.
  EXPECT_EQ(qelmetadata::NamespaceDefinition(schema->schemaNamespace), schema);
  // The file carries the name as typed, space included, and its text must mention the generated
  // namespace.
  EXPECT_NE(folder.ReadFile("My Shots.xml").find(schema->schemaNamespace), std::string::npos);

  // Each new schema has a namespace of its own.
  SchemaDefinitionP const other = CreateCustomSchema(u"Other", modified, schemas);
  EXPECT_NE(other->schemaNamespace, schema->schemaNamespace);
}

TEST_F(CustomSchemasTest, NewSchemaThatCannotBeWrittenRaisesWithNothingRecordedOrRegistered) {
  struct Row {
    char const* what;
    U16String name;
  };
  // A regular file, used at the end as if it were a directory, which makes creating a folder below
  // it fail.
  std::string const blocker = folder.WriteFile("blocker", "x");
  Row const rows[] = {
      {"a name that climbs out of the folder", u"../Escaped"},
      {"a name into a subfolder", u"sub/Inner"},
      {"the name of an existing schema file", u"Taken"},
      {"a name too long for a file", U16String(300, u'x')},
  };
  // Creates the file that the third row collides with. The text and the registry count are taken
  // afterwards, so they describe the state that each failed attempt must leave alone.
  CreateCustomSchema(u"Taken", modified, schemas);
  std::string const takenText = folder.ReadFile("Taken.xml");
  std::int64_t const registered = RangeSize(qelmetadata::CommonSchemaDefinitions());
  for (Row const& row : rows) {
    // Both collections are emptied before the attempt. Without this the entry from creating
    // "Taken" would still be there and the emptiness checks would fail for the wrong reason.
    modified.clear();
    schemas.clear();
    EXPECT_THROW(CreateCustomSchema(row.name, modified, schemas), qelcore::Exception) << row.what;
    EXPECT_TRUE(schemas.empty()) << row.what;
    EXPECT_TRUE(modified.empty()) << row.what;
    // A failed write must not leave a namespace behind in the registry, so the count has to match
    // the one taken before the loop.
    EXPECT_EQ(RangeSize(qelmetadata::CommonSchemaDefinitions()), registered) << row.what;
  }
  EXPECT_EQ(folder.ReadFile("Taken.xml"), takenText);
  // The path is relative to the folder, so this looks beside it, where "../Escaped" would have
  // landed.
  EXPECT_EQ(folder.ReadFile("../Escaped.xml"), "");

  // A folder that cannot be created (below a regular file).
  qelmetadata::SetCustomDefinitionsUserDirectory(UTF8to16(blocker + "/defs"));
  // The name is a good one this time; it is the folder that makes the call fail. The list was last
  // emptied inside the loop, so it must still be empty here.
  EXPECT_THROW(CreateCustomSchema(u"Shots", modified, schemas), qelcore::Exception);
  EXPECT_TRUE(schemas.empty());
}

TEST_F(CustomSchemasTest, NewSchemaNameIsAskedInAnInputBox) {
  // Handlers answer modal runs in the order they were queued: this one serves the first call
  // below, the next one the second.
  ModalRunner::Queue([](ModalSession& session) {
    EXPECT_EQ(session.GetKind(), qelui::testing::kModal_InputBox);
    EXPECT_EQ(session.GetTitle(), u"New Schema");
    EXPECT_EQ(session.GetMessage(), u"Name:");
    session.TypeInto("inputTextEdit", u"Shots");
    session.ClickOK();
  });
  ModalRunner::Queue([](ModalSession& session) {
    session.TypeInto("inputTextEdit", u"Ignored");
    session.ClickCancel();
  });
  U16String name;
  // The result tells OK from Cancel. The name is both the starting text and the output, and it is
  // written on OK.
  EXPECT_TRUE(AskNewSchemaName(nullptr, nullptr, name));
  EXPECT_EQ(name, u"Shots");
  EXPECT_FALSE(AskNewSchemaName(nullptr, nullptr, name));
  // Cancel leaves the caller's name alone, although "Ignored" had been typed into the box.
  EXPECT_EQ(name, u"Shots");
  // Asked again, the box starts from the name given, selected.
  ModalRunner::Queue([](ModalSession& session) {
    // The assertion leaves just this lambda when the field is missing, which keeps the next line
    // from using a null pointer.
    auto* field = session.Find<qelui::controls::UI_TextEdit>("inputTextEdit");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetValue(), u"Shots");
    // Typed without clearing the field first. Since the old text is selected it is replaced;
    // without the selection the result would contain both "Shots" and "Takes".
    session.Type(u"Takes");
    session.ClickOK();
  });
  EXPECT_TRUE(AskNewSchemaName(nullptr, nullptr, name));
  EXPECT_EQ(name, u"Takes");
}

// ---- Add Property ------------------------------------------------------------------------------

struct KindRow {
  // An index as the type popup would give it, including values that match no entry.
  int typeIndex;
  qelmetadata::PrimitiveType kind;
};

TEST_F(CustomSchemasTest, NewPropertyTakesTheChosenKindOrInteger) {
  // Indexes 0 to 3 choose a kind. Others, such as 4, -1 and 99, fall back to Integer instead of
  // failing.
  KindRow const rows[] = {{0, qelmetadata::kPrimitiveType_Integer}, {1, qelmetadata::kPrimitiveType_Real},
                          {2, qelmetadata::kPrimitiveType_Text},    {3, qelmetadata::kPrimitiveType_Boolean},
                          {4, qelmetadata::kPrimitiveType_Integer}, {-1, qelmetadata::kPrimitiveType_Integer},
                          {99, qelmetadata::kPrimitiveType_Integer}};
  SchemaDefinitionP const shots = CreateCustomSchema(u"Shots", modified, schemas);
  for (KindRow const& row : rows) {
    // Adding 10 gives each row a distinct name without a minus sign: index -1 becomes "p9", 0
    // becomes "p10" and 99 becomes "p109".
    U16String const name = u"p" + UTF8to16(std::to_string(row.typeIndex + 10));
    Path const path = CreateCustomProperty(shots, name, name, row.typeIndex, AddPropertyFunction(), modified);
    // The kind is read back through the path, so this also shows that the path leads to the
    // property just added.
    EXPECT_EQ(qelmetadata::PrimitiveTypeOfPath(path), row.kind) << row.typeIndex;
  }
}

TEST_F(CustomSchemasTest, NewPropertyJoinsTheSchemaAndStartsSelected) {
  SchemaDefinitionP const shots = CreateCustomSchema(u"My Shots", modified, schemas);
  // Creating the schema has already marked it; without this the check on the set would pass even
  // if adding a property marked nothing.
  modified.clear();
  Path const path = CreateCustomProperty(shots, u"Take_1", u"Take 1", qelmetadata::kPrimitiveType_Boolean,
                                         AddPropertyFunction(), modified);
  ASSERT_EQ(shots->properties.size(), 1u);
  PropertyDefinitionP const property = shots->properties[0];
  EXPECT_EQ(property->name, "Take_1");
  EXPECT_EQ(property->label, u"Take 1");
  // The key is made from the label and not from the name: "Take 1" gives "Take201", while the name
  // "Take_1" does not appear in it.
  EXPECT_EQ(property->labelString, u"$$$/custom_xmp_schemas/My20Shots/property_name/Take201=Take 1");
  EXPECT_TRUE(property->removable);
  EXPECT_EQ(modified, std::set<SchemaDefinitionP>{shots});
  EXPECT_EQ(path.schemaNamespace, shots->schemaNamespace);
  // The path holds the bare property name, with no schema prefix in front.
  EXPECT_EQ(path.propertyPath, "Take_1");
  EXPECT_TRUE(qelmetadata::PathEntryDefinition(path));

  // Creating a property does not touch the selection, which is not among its arguments; this
  // separate step puts the path in.
  SelectNewPropertyPath(path, selection);
  EXPECT_EQ(selection.count(path), 1u);
  // The library writes no file for a changed schema: the host learns of it through the set.
  EXPECT_EQ(folder.ReadFile("My Shots.xml").find("Take_1"), std::string::npos);
}

TEST_F(CustomSchemasTest, NewPropertyGoesToTheHostWhenItTakesThem) {
  SchemaDefinitionP const shots = CreateCustomSchema(u"Shots", modified, schemas);
  modified.clear();
  SchemaDefinitionP receivedSchema;
  PropertyDefinitionP receivedProperty;
  // With a function set, the library hands the finished property over and leaves the schema's own
  // list as it was.
  AddPropertyFunction const host = [&](SchemaDefinitionP s, PropertyDefinitionP p) {
    receivedSchema = s;
    receivedProperty = p;
  };
  Path const path = CreateCustomProperty(shots, u"Take", u"Take", 3, host, modified);
  EXPECT_EQ(receivedSchema, shots);
  ASSERT_TRUE(receivedProperty);
  EXPECT_EQ(receivedProperty->name, "Take");
  EXPECT_EQ(receivedProperty->primitiveType, qelmetadata::kPrimitiveType_Boolean);
  EXPECT_TRUE(shots->properties.empty());
  // The schema counts as modified even though its list did not change, so the caller learns of the
  // addition in both modes.
  EXPECT_EQ(modified, std::set<SchemaDefinitionP>{shots});
  EXPECT_FALSE(qelmetadata::PathEntryDefinition(path));  // no definition: the view gives it no row

  // A null schema gives a path with an empty namespace rather than an exception.
  EXPECT_EQ(CreateCustomProperty(SchemaDefinitionP(), u"x", u"x", 0, host, modified).schemaNamespace, "");
}

// ---- rows and buttons --------------------------------------------------------------------------

TEST_F(CustomSchemasTest, ButtonsAreOfferedForCustomSchemasAndTheirRemovableProperties) {
  SchemaDefinitionP const shots = ShotsWithProperties();
  SchemaDefinitionP const dc = qelmetadata::NamespaceDefinition(
      qelmetadata::StandardSchemaNamespace(qelmetadata::kStandardSchema_DublinCore));
  // The rows are never put in a tree: the helpers look them up in the two maps, so bare row
  // objects are enough.
  TreeRowP const shotsRow(new qelui::controls::UI_MultiColumnTreeRow());
  TreeRowP const dcRow(new qelui::controls::UI_MultiColumnTreeRow());
  TreeRowP const takeRow(new qelui::controls::UI_MultiColumnTreeRow());
  TreeRowP const fixedRow(new qelui::controls::UI_MultiColumnTreeRow());
  TreeRowP const titleRow(new qelui::controls::UI_MultiColumnTreeRow());
  TreeRowP const unknownRow(new qelui::controls::UI_MultiColumnTreeRow());
  SchemaRowMap const schemaRows{{shotsRow, shots}, {dcRow, dc}};
  Path const title = qelmetadata::CreatePathFromSchemaProperty(dc, FindEntryByName(dc, "title"));
  PathRowMap const pathRows{{takeRow, take}, {fixedRow, fixed}, {titleRow, title}};

  EXPECT_EQ(CustomSchemaOfRow(schemaRows, shotsRow), shots);
  // Being in the map is not enough, since the row of the built-in schema is there too; the schema
  // must also be custom.
  EXPECT_FALSE(CustomSchemaOfRow(schemaRows, dcRow));
  // A property row is no key of the schema map, and the answer is null.
  EXPECT_FALSE(CustomSchemaOfRow(schemaRows, takeRow));

  // A row is offered for deletion when it is in the path map, its schema is custom and its
  // property is removable. The rows after the first each break one of these conditions.
  struct Row {
    char const* what;
    TreeRowP row;
    bool offered;
  };
  Row const rows[] = {{"removable property of a custom schema", takeRow, true},
                      {"fixed property of a custom schema", fixedRow, false},
                      {"property of a built-in schema", titleRow, false},
                      {"schema row", shotsRow, false},
                      {"row of neither map", unknownRow, false}};
  for (Row const& row : rows) {
    Path path;
    EXPECT_EQ(RemovablePropertyOfRow(pathRows, row.row, path), row.offered) << row.what;
    if (row.offered) {
      // The path is an output that is checked just for the offered row; for the others the test
      // makes no promise about its content.
      EXPECT_TRUE(PathsEqual(path, take));
    }
  }

  EXPECT_EQ(FindRowForSchema(schemaRows, shots), shotsRow);
  // The copy has the same content and namespace but another address, so no row is found: schemas
  // are matched by identity.
  EXPECT_FALSE(FindRowForSchema(schemaRows, boost::make_shared<qelmetadata::SchemaDefinition>(*shots)));
  // Paths are matched by value instead. This copy differs from take in propertyName alone and
  // still finds its row, so that field plays no part in the match.
  Path sameAsTake = take;
  sameAsTake.propertyName = "other";
  EXPECT_EQ(FindRowForPath(pathRows, sameAsTake), takeRow);
  EXPECT_FALSE(FindRowForPath(pathRows, Path()));
  EXPECT_EQ(AddPropertyButtonTitle(), u"Add Property");
  EXPECT_EQ(DeletePropertyButtonTitle(), u"Delete");
}

// ---- Delete ------------------------------------------------------------------------------------

TEST_F(CustomSchemasTest, DeleteIsConfirmedWithThePropertyAndSchemaLabels) {
  ShotsWithProperties();
  std::vector<U16String> confirmTexts;
  auto const answer = [&](bool confirm) {
    // confirm is captured by value because answer has returned, and its parameter is gone, by the
    // time the box runs. The vector outlives both boxes and can be held by reference.
    ModalRunner::Queue([&confirmTexts, confirm](ModalSession& session) {
      EXPECT_EQ(session.GetKind(), qelui::testing::kModal_ConfirmationBox);
      EXPECT_EQ(session.GetTitle(), u"Delete Property");
      EXPECT_EQ(session.GetMessage(), u"Are you sure you want to delete the property 'Take' from the schema 'Shots'?");
      // If the button were missing nothing would be pushed, and the comparison with two "Delete"
      // texts below would fail.
      if (auto* ok = session.Find<qelui::controls::UI_Button>("okButton")) confirmTexts.push_back(ok->GetText());
      if (confirm) {
        session.ClickOK();
      } else {
        session.ClickCancel();
      }
    });
  };
  answer(true);
  answer(false);
  EXPECT_TRUE(ConfirmDeleteProperty(take, nullptr, nullptr));
  EXPECT_FALSE(ConfirmDeleteProperty(take, nullptr, nullptr));
  EXPECT_EQ(confirmTexts, (std::vector<U16String>{u"Delete", u"Delete"}));
  // Both handlers were used, so each of the two calls opened exactly one box.
  EXPECT_EQ(ModalRunner::PendingHandlers(), 0u);

  // Without definitions the labels are empty.
  Path unknown;
  unknown.schemaNamespace = "urn:nothing";
  EXPECT_EQ(DeletePropertyMessage(unknown), u"Are you sure you want to delete the property '' from the schema ''?");
}

TEST_F(CustomSchemasTest, RemovedPropertyLeavesItsSchemaOrGoesToTheHost) {
  SchemaDefinitionP const shots = ShotsWithProperties();
  // The empty function leaves the removal to the library, which takes the definition out of the
  // schema and marks the schema as modified.
  NotifyPropertyRemoved(take, RemovePropertyFunction(), modified);
  ASSERT_EQ(shots->properties.size(), 1u);
  EXPECT_EQ(shots->properties[0]->name, "Fixed");
  EXPECT_EQ(modified, std::set<SchemaDefinitionP>{shots});

  std::vector<std::pair<SchemaDefinitionP, Path>> received;
  // The host receives its own copy of the path, so it can be compared after the call.
  RemovePropertyFunction const host = [&](SchemaDefinitionP s, Path const& p) { received.emplace_back(s, p); };
  modified.clear();
  NotifyPropertyRemoved(fixed, host, modified);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, shots);
  EXPECT_TRUE(PathsEqual(received[0].second, fixed));
  EXPECT_EQ(shots->properties.size(), 1u);  // the host's to change
  EXPECT_EQ(modified, std::set<SchemaDefinitionP>{shots});

  // A path of no known schema changes nothing.
  Path unknown;
  unknown.schemaNamespace = "urn:nothing";
  modified.clear();
  // The schema is looked up by namespace first. When that finds nothing, neither the set nor the
  // host hears of the call, so the received list stays at the one entry from before.
  NotifyPropertyRemoved(unknown, host, modified);
  EXPECT_TRUE(modified.empty());
  EXPECT_EQ(received.size(), 1u);
}

}  // namespace

// ---- in the settings dialog --------------------------------------------------------------------

namespace {

/// The settings dialog over a temporary custom-definitions folder. Its main paths through New
/// Schema and Add Property are the settings dialog's tests; here is what a failed write does.
class CustomSchemasDialogTest : public qeltest::SettingsDialogTest {
 protected:
  // The base set-up runs first, and the directory is changed on top of it; TearDown undoes the two
  // in reverse order.
  void SetUp() override {
    SettingsDialogTest::SetUp();
    qelmetadata::SetCustomDefinitionsUserDirectory(UTF8to16(folder.Path()));
  }
  void TearDown() override {
    qelmetadata::SetCustomDefinitionsUserDirectory(U16String());
    SettingsDialogTest::TearDown();
  }

  /// Clicks New Schema and pastes the name into the input box (so that it may hold characters no
  /// key types); then handles the modal runs that follow with then, in order.
  static void NewSchema(ModalSession& s, U16String const& name,
                        std::vector<ModalRunner::Handler> const& then = {}) {
    // Takes its own copy of the name, so the queued handler does not depend on the caller's
    // string.
    ModalRunner::Queue([name](ModalSession& input) {
      qelui::ui::UI_NodeManager::Get()->SetClipboardText(name);
      input.TypeInto("inputTextEdit", U16String());
      // Sends Ctrl+V, which puts the clipboard text into the field in one go, including a zero
      // character or 300 letters.
      qelui::ui::UI_NodeManager::Get()->DispatchKeyboardEvent(
          qelui::ui::KeyboardEvent::Character(u'v', qelui::ui::ModifierFlags(qelui::ui::kModifier_Control)));
      input.ClickOK();
    });
    // These must be queued behind the input box's handler and before the click, because the click
    // does not return until the modal runs it starts are over.
    for (auto const& handler : then) ModalRunner::Queue(handler);
    s.Click("new_schema_button");
  }

  qeltest::TemporaryFolder folder;
};

}  // namespace

TEST_F(CustomSchemasDialogTest, ANameTheFrameworkCannotWriteIsRefusedWithAnAlertAndAskedAgain) {
  qeltest::TemporaryFolder outside;
  std::string const blocker = folder.WriteFile("blocker", "x");
  // Separate collections, so creating "Taken" leaves the fixture's own set and list for the dialog
  // untouched.
  std::set<SchemaDefinitionP> earlier;
  std::vector<SchemaDefinitionP> earlierList;
  CreateCustomSchema(u"Taken", earlier, earlierList);
  folder.WriteFile("notes.xml", "not a schema");
  struct Row {
    char const* what;
    U16String name;
    char const* reason;  // the framework's message, as the alert shows it after the name
  };
  Row const rows[] = {
      {"a file holding another schema", u"Taken", "holds something other than this schema's definition"},
      {"a file that is no schema", u"notes", "holds something other than this schema's definition"},
      {"a name too long for a file", U16String(300, u'n'), "could not be written"},
      {"a name climbing out of the folder", u"../x", "does not lie in the folder"},
      {"a name into a subfolder", u"a/b", "does not lie in the folder"},
      {"an absolute path", UTF8to16(outside.Path() + "/abs"), "does not lie in the folder"},
      {"a zero character", U16String(u"a\0b", 3), "does not lie in the folder"},
  };
  auto const filesOf = [](std::string const& path) {
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(path)) names.insert(entry.path().string());
    return names;
  };
  // Taken once blocker, Taken.xml and notes.xml exist, so a later difference can come just from
  // the dialog.
  std::set<std::string> const before = filesOf(folder.Path());
  std::string const takenText = folder.ReadFile("Taken.xml");
  std::int64_t const registered = RangeSize(qelmetadata::CommonSchemaDefinitions());
  schemas = {earlierList[0]};
  for (Row const& row : rows) {
    modified.clear();
    std::vector<qelui::testing::ModalKind> runs;
    U16String alert, askedAgainWith;
    EXPECT_TRUE(RunWith([&](ModalSession& s) {
      NewSchema(s, row.name,
                {[&](ModalSession& stop) {
                   // Recording the kinds in order lets the check below prove that the alert came
                   // first and the input box second.
                   runs.push_back(stop.GetKind());
                   EXPECT_EQ(stop.GetTitle(), u"New Schema") << row.what;
                   alert = stop.GetMessage();
                   stop.ClickOK();
                 },
                 [&](ModalSession& input) {
                   runs.push_back(input.GetKind());
                   askedAgainWith = input.Find<qelui::controls::UI_TextEdit>("inputTextEdit")->GetValue();
                   // Cancelling the second input box gives up the new schema but not the settings
                   // dialog, which must still be open with its old rows.
                   input.ClickCancel();
                 }});
      EXPECT_TRUE(s.IsOpen()) << row.what;
      EXPECT_EQ(qeltest::DisplayedLabels(qeltest::TreeOf(s)), std::vector<std::u16string>{u"Taken"}) << row.what;
      s.ClickOK();
    })) << row.what;
    EXPECT_EQ(runs, (std::vector<qelui::testing::ModalKind>{qelui::testing::kModal_StopAlert,
                                                             qelui::testing::kModal_InputBox}))
        << row.what;
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    EXPECT_EQ(alert.rfind(u"The schema '" + row.name + u"' could not be created. ", 0), 0u)
        << row.what << ": " << qelcore::utility::UTF16to8(alert);
    EXPECT_NE(qelcore::utility::UTF16to8(alert).find(row.reason), std::string::npos)
        << row.what << ": " << qelcore::utility::UTF16to8(alert);
    // The second box must offer the refused name unchanged, so the user can correct it instead of
    // typing it again.
    EXPECT_EQ(askedAgainWith, row.name) << row.what;
    EXPECT_TRUE(modified.empty()) << row.what;
    EXPECT_EQ(RangeSize(qelmetadata::CommonSchemaDefinitions()), registered) << row.what;
  }
  // Nothing was written, inside the folder or out of it.
  EXPECT_EQ(filesOf(folder.Path()), before);
  EXPECT_EQ(folder.ReadFile("Taken.xml"), takenText);
  EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
  // With "../x" the file would have been x.xml in the parent of the folder, which the listing of
  // the folder itself would not show.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.Path()).parent_path() / "x.xml"));

  // A folder that cannot be made is told the same way; a name that can be written then succeeds.
  qelmetadata::SetCustomDefinitionsUserDirectory(UTF8to16(blocker + "/defs"));
  U16String alert;
  EXPECT_TRUE(RunWith([&](ModalSession& s) {
    NewSchema(s, u"Shots",
              {[&](ModalSession& stop) {
                 alert = stop.GetMessage();
                 stop.ClickOK();
               },
               [&](ModalSession& input) {
                 // The folder is made usable while the second input box is open. OK then retries
                 // with the name already in the field, so "Shots" succeeds without being typed
                 // again.
                 qelmetadata::SetCustomDefinitionsUserDirectory(UTF8to16(folder.Path()));
                 input.ClickOK();
               }});
    EXPECT_EQ(qeltest::DisplayedLabels(qeltest::TreeOf(s)), (std::vector<std::u16string>{u"Taken", u"Shots"}));
    s.ClickOK();
  }));
  EXPECT_NE(qelcore::utility::UTF16to8(alert).find("The folder "), std::string::npos);
  // The set was emptied in the last round of the loop and the refused names added nothing, so the
  // one entry comes from the successful retry.
  ASSERT_EQ(modified.size(), 1u);
  EXPECT_EQ((*modified.begin())->label, u"Shots");
  EXPECT_NE(folder.ReadFile("Shots.xml"), "");
}
