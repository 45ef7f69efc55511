/*
 * Checks custom schema definitions from creation through the XML file to the framework's next
 * start, against real temporary folders. A typical test starts the framework, builds a schema,
 * gives it a file path and writes it, then stops and starts the framework again to see what is
 * loaded. The definitions folder and the running framework are shared by the whole process, so the
 * fixture sets the one and undoes both. Further tests cover refused writes, told apart by their
 * error numbers, and files that are skipped and reported at loading.
 */
#include <qelmetadata/CustomSchemas.h>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include <boost/optional/optional_io.hpp>
#include <qelcore/Error.h>
#include <qelcore/FileSupport.h>
#include <qelcore/Localizer.h>
#include <qelmetadata/Framework.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/Providers.h>
#include <qelmetadata/SchemaRegistry.h>

#include "support/MetadataFixtures.h"

using namespace qelmetadata;
using qelcore::utility::UTF8to16;

namespace {

/// Names a temporary custom-definitions folder for the test's lifetime; the framework is started
/// by each test, so that it loads what the test put in the folder.
class CustomSchemas : public ::testing::Test {
 protected:
  // The folder has to be named before a test calls Initialize, since loading happens at the start.
  // The folder member is already constructed when this body runs.
  CustomSchemas() { SetCustomDefinitionsUserDirectory(UTF8to16(folder.Path())); }
  // Terminate is repeated until the framework reports that it has stopped, so a test that fails
  // halfway or starts it more than once leaves nothing running for the next. The folder itself is
  // removed afterwards, when the member is destroyed.
  ~CustomSchemas() override {
    while (IsInitialized()) Terminate();
    SetCustomDefinitionsUserDirectory(U16String());
  }

  U16String FileIn(std::string const& name) const { return folder.FilePath16(name); }

  /// A new custom schema tied to name in the folder, written but not registered.
  boost::shared_ptr<SchemaDefinition> WrittenSchema(std::string const& id, std::string const& name) {
    // The name serves as prefix, label, description and file name, so two calls need different
    // names to get separate files. The custom flag is set by hand because CreateNewSchema leaves
    // it false.
    auto schema = CreateNewSchema(id, name, u"", UTF8to16(name), u"", UTF8to16(name));
    schema->custom = true;
    SetFilePathForSchema(FileIn(name + ".xml"), schema);
    RewriteSchemaFile(schema);
    return schema;
  }

  qeltest::TemporaryFolder folder;
};

/// The number of the framework error that f raises; 0 when it raises none.
template <class F>
long ErrorNumberOf(F f) {
  // Only the framework's own exception becomes a number; another type passes through and fails the
  // test. Since 0 stands for no error, tests compare with the exact number expected.
  try {
    f();
  } catch (qelcore::Exception const& e) {
    return e.GetNumber2();
  }
  return 0;
}

}  // namespace

TEST_F(CustomSchemas, AWrittenSchemaIsLoadedBackWhenTheFrameworkStarts) {
  Initialize();
  // Texts with everything an attribute must escape, a character beyond ASCII and the localisation
  // strings the settings dialog makes.
  U16String const label = u"Shots & \"Takes\" <1>\t\u00E9";
  auto schema = CreateNewSchema("ID-1", "Shots", u"$$$/custom_xmp_schemas/Shots/schema_label/Shots=Shots",
                                label, u"", u"line one\nline two");
  schema->custom = true;
  auto take = CreateNewProperty(kPrimitiveType_Boolean, "Take", u"", u"Take", u"", u"");
  auto count = CreateNewProperty(kPrimitiveType_Integer, "Count", u"", u"Count > 0", u"", u"how many");
  // New properties start out removable, so false is the value that shows the flag is written and
  // read back.
  count->removable = false;
  schema->properties = {take, count};
  SetFilePathForSchema(FileIn("Shots.xml"), schema);
  RewriteSchemaFile(schema);
  // Stopping and starting again makes the framework read the file afresh.
  Terminate();

  Initialize();
  EXPECT_TRUE(CustomDefinitionLoadErrors().empty()) << ::testing::PrintToString(CustomDefinitionLoadErrors());
  auto const loaded = NamespaceDefinition(schema->schemaNamespace);
  ASSERT_TRUE(loaded);
  // A different object shows that the definition came from the file and is not the one built
  // above.
  EXPECT_NE(loaded, schema);
  EXPECT_TRUE(loaded->custom);
  EXPECT_EQ(loaded->prefix, "Shots");
  EXPECT_EQ(loaded->label, u"Shots");  // the localisation string's default text
  EXPECT_EQ(loaded->labelString, schema->labelString);
  // An XML parser turns a raw line break inside an attribute into a space, so the text comes back
  // intact only if the break was escaped.
  EXPECT_EQ(loaded->description, u"line one\nline two");
  EXPECT_EQ(loaded->filePath, FileIn("Shots.xml"));
  ASSERT_EQ(loaded->properties.size(), 2u);
  EXPECT_EQ(loaded->properties[0]->name, "Take");
  EXPECT_EQ(loaded->properties[0]->primitiveType, kPrimitiveType_Boolean);
  EXPECT_TRUE(loaded->properties[0]->removable);
  EXPECT_EQ(loaded->properties[1]->label, u"Count > 0");
  EXPECT_EQ(loaded->properties[1]->description, u"how many");
  EXPECT_FALSE(loaded->properties[1]->removable);

  // The loaded schema is one the path queries know.
  Path const path = CreatePathFromSchemaProperty(loaded, loaded->properties[0]);
  EXPECT_EQ(PrimitiveTypeOfPath(path), kPrimitiveType_Boolean);
  EXPECT_TRUE(PathEntryDefinition(path));
}

// Names come from what the user typed: a character that XML cannot hold is written as U+FFFD, so
// that the file still loads (and can be written again) instead of losing the schema.
TEST_F(CustomSchemas, CharactersXMLCannotHoldAreWrittenAsReplacements) {
  // typed is what goes into the definition and loaded is what must come back after a restart; what
  // names the row in a failure message.
  struct Row {
    char const* what;
    U16String typed;
    U16String loaded;
  };
  // The characters XML 1.0 allows leave out most control characters as well as U+FFFE and U+FFFF,
  // but include U+007F, U+0080 and U+FDD0. The last two rows guard against replacing too much.
  Row const rows[] = {
      {"a control character", u"a\x01z", u"a\uFFFDz"},
      {"U+FFFE", u"a\uFFFEz", u"a\uFFFDz"},
      {"U+FFFF", u"a\uFFFFz", u"a\uFFFDz"},
      {"characters XML holds are kept", u"\uFFFD\uFDD0\U0010FFFD\u0080", u"\uFFFD\uFDD0\U0010FFFD\u0080"},
      {"DEL, which XML holds, is kept", u"a\u007Fz\u007F", u"a\u007Fz\u007F"},
  };
  // The namespace finds the schema after the restart. The Row pointers stay valid because rows
  // lives until the end of the test.
  std::vector<std::pair<std::string, Row const*>> written;
  Initialize();
  for (Row const& row : rows) {
    // The count of schemas written so far gives R0, R1 and so on, so each row has its own
    // namespace and file.
    std::string const id = "R" + std::to_string(written.size());
    auto schema = CreateNewSchema(id, id, u"", row.typed, u"", row.typed);
    // The same text is used as schema label, schema description and property label, so the
    // replacement is checked in three places.
    schema->properties.push_back(CreateNewProperty(kPrimitiveType_Text, "p", u"", row.typed, u"", u""));
    SetFilePathForSchema(FileIn(id + ".xml"), schema);
    RewriteSchemaFile(schema);
    RewriteSchemaFile(schema);  // its own file, readable again, is written over
    written.emplace_back(schema->schemaNamespace, &row);
  }
  Terminate();

  Initialize();
  EXPECT_TRUE(CustomDefinitionLoadErrors().empty()) << ::testing::PrintToString(CustomDefinitionLoadErrors());
  for (auto const& entry : written) {
    auto const loaded = NamespaceDefinition(entry.first);
    ASSERT_TRUE(loaded) << entry.second->what;
    EXPECT_EQ(loaded->label, entry.second->loaded) << entry.second->what;
    EXPECT_EQ(loaded->description, entry.second->loaded) << entry.second->what;
    ASSERT_EQ(loaded->properties.size(), 1u) << entry.second->what;
    EXPECT_EQ(loaded->properties[0]->label, entry.second->loaded) << entry.second->what;
  }
}

// A schema file may name a property with a text that is no XML name (the file is the user's to
// edit): a value set there is refused, and the sidecar it would have gone to stays readable.
TEST_F(CustomSchemas, AValueOfAPropertyNamedByNoXMLNameIsRefusedAndTheSidecarStaysReadable) {
  std::string const uri = "http://ns.korvel.example/qelmetadata/1.0/custom/odd/";
  // The bytes C3 97 are UTF-8 for U+00D7, the multiplication sign, which XML does not permit in
  // names although letters on both sides of it in the code table are allowed.
  folder.WriteFile("Odd.xml", "<customSchema namespace='" + uri +
                                  "' prefix='odd'><property name='ta\xC3\x97ke' kind='text'/>"
                                  "<property name='Take' kind='text'/></customSchema>");
  Initialize();
  auto const schema = NamespaceDefinition(uri);
  ASSERT_TRUE(schema);
  // Both properties load: the odd name is not refused here but when a value is set.
  ASSERT_EQ(schema->properties.size(), 2u);
  Path const odd = CreatePathFromSchemaProperty(schema, schema->properties[0]);
  Path const take = CreatePathFromSchemaProperty(schema, schema->properties[1]);

  qeltest::TemporaryFolder media;
  media.WriteFile("clip.xmp", qeltest::XMPPacket(""));
  {
    // The inner scope releases this provider before the sidecar is opened again, so the later
    // reads do not come from its memory.
    auto const provider = boost::make_shared<FileProvider>(media.FilePath16("clip.xmp"));
    EXPECT_FALSE(qeltest::SetTextAt(provider, odd, "first"));
    EXPECT_TRUE(qeltest::SetTextAt(provider, take, "second"));
    // Nothing is pending after one refused and one accepted value, so the reopened file must
    // already hold "second".
    EXPECT_FALSE(provider->HasUnsavedChanges());
  }
  auto const reopened = boost::make_shared<FileProvider>(media.FilePath16("clip.xmp"));
  EXPECT_EQ(qeltest::TextAt(reopened, take), "second");
  EXPECT_EQ(qeltest::TextAt(reopened, odd), "");
}

TEST_F(CustomSchemas, NewDefinitionsTakeTheirLabelsFromLocalisationStrings) {
  Initialize();
  // The key is given without the leading "$$$/" and without the "=A" default that the localisation
  // string carries.
  qelcore::config::Localizer::Get().SetTranslation("custom_xmp_schemas/A/schema_label/A", u"Ein A");
  auto const schema = CreateNewSchema("X1", "A", u"$$$/custom_xmp_schemas/A/schema_label/A=A", u"plain",
                                      u"not a key", u"description");
  // Cleared before the label is looked at, so "Ein A" shows that the translation was taken when
  // the schema was created. It also keeps the translation out of other tests.
  qelcore::config::Localizer::Get().ClearTranslations();
  EXPECT_EQ(schema->label, u"Ein A");
  EXPECT_EQ(schema->description, u"description");  // no localisation string: the plain text
  EXPECT_FALSE(schema->custom);
  EXPECT_EQ(schema->prefix, "A");
  // The id is part of the namespace, which keeps schemas with equal names apart.
  EXPECT_NE(schema->schemaNamespace.find("X1"), std::string::npos);

  // With no translation set, the default after '=' is used: "Ratio" and not the plain label "x".
  auto const property = CreateNewProperty(kPrimitiveType_Real, "Ratio", u"$$$/p=Ratio", u"x", u"", u"");
  EXPECT_EQ(property->label, u"Ratio");
  EXPECT_EQ(property->primitiveType, kPrimitiveType_Real);
  EXPECT_EQ(property->typeId, std::string("real"));
  EXPECT_TRUE(property->removable);
}

TEST_F(CustomSchemas, RewritingKeepsTheFolderCreatesItAndReplacesTheSchemasOwnFile) {
  Initialize();
  qeltest::TemporaryFolder outer;
  // Neither a nor b exists yet, so the first write has to create both.
  U16String const nested = UTF8to16(outer.Path() + "/a/b");
  SetCustomDefinitionsUserDirectory(nested);
  auto schema = CreateNewSchema("N", "Notes", u"", u"Notes", u"", u"");
  SetFilePathForSchema(nested + u"/Notes.xml", schema);
  RewriteSchemaFile(schema);
  schema->properties.push_back(CreateNewProperty(kPrimitiveType_Text, "Line", u"", u"Line", u"", u""));
  RewriteSchemaFile(schema);  // its own file is written over
  // The property was added between the two writes, so finding it shows that the second one
  // replaced the file's content.
  EXPECT_NE(outer.ReadFile("a/b/Notes.xml").find("name=\"Line\""), std::string::npos);
}

// The file's name is the user's text: only a file directly in the folder is written.
TEST_F(CustomSchemas, RewriteRefusesFilesOutsideTheFolder) {
  Initialize();
  struct Row {
    char const* what;
    U16String name;
  };
  std::string const& path = folder.Path();
  // The last component of the folder's path. The sibling row appends "-2" to it, which a bare
  // comparison of leading characters would take for the folder itself.
  U16String const folderName = UTF8to16(path.substr(path.rfind('/') + 1));
  // The zero unit needs the explicit length 7, because a string built from the pointer alone would
  // end after "a".
  Row const rows[] = {
      {"climbs out", u"../Escaped.xml"},
      {"a sibling folder whose name begins with the folder's", u"../" + folderName + u"-2/x.xml"},
      {"into a subfolder", u"sub/Inner.xml"},
      {"the folder itself", u""},
      {"a zero unit, which would cut the name short", U16String(u"a\0b.xml", 7)},
  };
  for (Row const& row : rows) {
    auto schema = CreateNewSchema("O", "O", u"", u"O", u"", u"");
    SetFilePathForSchema(UTF8to16(folder.Path()) + u"/" + row.name, schema);
    // Each name must raise error 3, and the listing below shows that no file was left in the
    // folder.
    EXPECT_EQ(ErrorNumberOf([&] { RewriteSchemaFile(schema); }), 3) << row.what;
  }
  EXPECT_EQ(qeltest::TemporaryFolder().ReadFile("../Escaped.xml"), "");
  std::vector<U16String> files;
  qelcore::utility::FileUtils::ContainedFiles(UTF8to16(folder.Path()), files);
  EXPECT_TRUE(files.empty());
}

TEST_F(CustomSchemas, RewriteNeverWritesOverAnotherFile) {
  Initialize();
  auto const first = WrittenSchema("First", "Shots");
  std::string const firstText = folder.ReadFile("Shots.xml");
  folder.WriteFile("notes.xml", "my own notes");

  // Same name but another id, hence another namespace: Shots.xml belongs to a different schema
  // even though the names agree.
  auto second = CreateNewSchema("Second", "Shots", u"", u"Shots", u"", u"");
  SetFilePathForSchema(FileIn("Shots.xml"), second);
  EXPECT_EQ(ErrorNumberOf([&] { RewriteSchemaFile(second); }), 4);
  // A file that is no schema definition gets the same protection and the same error number.
  SetFilePathForSchema(FileIn("notes.xml"), second);
  EXPECT_EQ(ErrorNumberOf([&] { RewriteSchemaFile(second); }), 4);
  // Comparing the contents shows that the refusal came before anything was written or cut short.
  EXPECT_EQ(folder.ReadFile("Shots.xml"), firstText);
  EXPECT_EQ(folder.ReadFile("notes.xml"), "my own notes");
}

TEST_F(CustomSchemas, RewriteFailuresRaiseTheFrameworksError) {
  Initialize();
  auto schema = CreateNewSchema("F", "F", u"", u"F", u"", u"");
  EXPECT_EQ(ErrorNumberOf([&] { RewriteSchemaFile(schema); }), 2);  // no file
  SetFilePathForSchema(FileIn("F.xml"), schema);

  // A folder below a regular file cannot be created, whoever runs the test.
  std::string const blocker = folder.WriteFile("blocker", "x");
  // The file path is moved along with the folder, so the path lies inside the folder and the
  // failure is the folder's creation, error 5.
  SetCustomDefinitionsUserDirectory(UTF8to16(blocker + "/defs"));
  SetFilePathForSchema(UTF8to16(blocker + "/defs/F.xml"), schema);
  EXPECT_EQ(ErrorNumberOf([&] { RewriteSchemaFile(schema); }), 5);

  // The schema still has its file path from above, so error 1 comes from the missing folder and
  // not from a missing file.
  SetCustomDefinitionsUserDirectory(U16String());
  EXPECT_EQ(ErrorNumberOf([&] { RewriteSchemaFile(schema); }), 1);  // no folder
  // A null schema is accepted without an error.
  EXPECT_EQ(ErrorNumberOf([] { RewriteSchemaFile(boost::shared_ptr<SchemaDefinition>()); }), 0);
}

TEST_F(CustomSchemas, FilesThatAreNoUsableDefinitionsAreSkippedAndReported) {
  Initialize();
  auto const good = WrittenSchema("Good", "Good");
  std::string const goodText = folder.ReadFile("Good.xml");
  Terminate();

  struct Row {
    char const* file;
    std::string content;
  };
  // Nested entities multiply: c holds ten b, each ten a, each ten letters, so the label would
  // expand to 1000 characters. The file must be reported and its namespace stay unknown.
  std::string const laughs =
      "<?xml version='1.0'?><!DOCTYPE customSchema [<!ENTITY a 'aaaaaaaaaa'>"
      "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]>"
      "<customSchema namespace='urn:laughs' label='&c;'/>";
  // Each of these files must be reported by name. The binary row passes its length of 4, because
  // the leading zero byte would otherwise make the content empty.
  Row const rows[] = {
      {"broken.xml", "<customSchema namespace='urn:x'"},
      {"empty.xml", ""},
      {"binary.xml", std::string("\0\xff\xfe<", 4)},
      {"other.xml", "<definitions/>"},
      {"nonamespace.xml", "<customSchema prefix='p'/>"},
      {"laughs.xml", laughs},
      {"twin.xml", goodText},  // the namespace of Good.xml, which loads first
  };
  for (Row const& row : rows) folder.WriteFile(row.file, row.content);
  // A valid definition under another extension shows that the file's name decides whether it is
  // loaded.
  folder.WriteFile("ignored.txt", "<customSchema namespace='urn:txt'/>");
  folder.WriteFile("partial.xml",
                   "<customSchema namespace='urn:partial' prefix='partial'>"
                   "<property name='kept' kind='text'/><property kind='text'/>"
                   "<property name='structured' kind='struct'/><property name='odd' kind='odd'/>"
                   "<property name='nested' kind='text'><property name='inner' kind='text'/></property>"
                   "</customSchema>");

  Initialize();
  std::vector<std::string> const errors = CustomDefinitionLoadErrors();
  for (Row const& row : rows) {
    bool reported = false;
    // rfind with position 0 can match at the start only, so this asks whether the message begins
    // with the file's name and ": ".
    for (auto const& e : errors) reported = reported || e.rfind(std::string(row.file) + ": ", 0) == 0;
    EXPECT_TRUE(reported) << row.file << " in " << ::testing::PrintToString(errors);
  }
  EXPECT_FALSE(NamespaceDefinition("urn:x"));
  EXPECT_FALSE(NamespaceDefinition("urn:laughs"));
  EXPECT_FALSE(NamespaceDefinition("urn:txt"));
  auto const loadedGood = NamespaceDefinition(good->schemaNamespace);
  ASSERT_TRUE(loadedGood);
  // The definition kept is that of Good.xml, although twin.xml carries the same namespace.
  EXPECT_EQ(loadedGood->filePath, FileIn("Good.xml"));

  // A usable file keeps its usable properties; each one left out is reported.
  auto const partial = NamespaceDefinition("urn:partial");
  ASSERT_TRUE(partial);
  ASSERT_EQ(partial->properties.size(), 2u);
  EXPECT_EQ(partial->properties[0]->name, "kept");
  EXPECT_EQ(partial->properties[1]->name, "nested");
  int partialProblems = 0;
  for (auto const& e : errors) partialProblems += e.rfind("partial.xml: ", 0) == 0 ? 1 : 0;
  // The four are the property without a name, the kind "struct", the unknown kind "odd" and the
  // property inside "nested", which itself is kept.
  EXPECT_EQ(partialProblems, 4) << ::testing::PrintToString(errors);
}

TEST_F(CustomSchemas, NothingIsLoadedWithoutAFolderOrWhileStopped) {
  // The folder is set but the framework has not been started, so nothing is loaded.
  EXPECT_EQ(LoadCustomSchemaDefinitions(), 0);
  Initialize();
  auto const later = WrittenSchema("Later", "Later");
  Terminate();
  // The folder now holds a usable Later.xml, so 0 comes from the stopped framework and not from an
  // empty folder.
  EXPECT_EQ(LoadCustomSchemaDefinitions(), 0);
  SetCustomDefinitionsUserDirectory(U16String());
  Initialize();
  EXPECT_EQ(CustomDefinitionsUserDirectory(), U16String());
  // The file still exists, but with no folder named the start does not find it.
  EXPECT_FALSE(NamespaceDefinition(later->schemaNamespace));
  EXPECT_EQ(LoadCustomSchemaDefinitions(), 0);
}
