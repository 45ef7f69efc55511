/*
 * These tests check that a set of Path values survives being written as XML and read back, and
 * that input which is no settings document is refused. A read that succeeds replaces the caller's
 * set, and a read that fails leaves it as it was, so most tests start from a set with a marker
 * entry and look at it afterwards. Strings are used for the round trip and files in a temporary
 * folder for the refusals.
 */
#include <qelmetadata/IncludedLeafPaths.h>

#include <fstream>
#include <gtest/gtest.h>
#include <qelmetadata/Providers.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "support/MetadataFixtures.h"

using namespace qelmetadata;

namespace {

// The name is what follows the last colon, so "History[1]/stEvt:action" gives "action" and
// "title", without a colon, stays whole. The field namespace gets a suffix so that it differs from
// the schema's, and a reader that mixed up the two would be noticed.
Path MakePath(std::string ns, std::string path, bool readOnly = false) {
  Path p;
  p.readOnly = readOnly;
  p.schemaNamespace = ns;
  p.propertyPath = path;
  p.propertyName = path.substr(path.rfind(':') == std::string::npos ? 0 : path.rfind(':') + 1);
  p.propertyNamespace = ns + "#field";
  return p;
}

// Compares all five fields itself, so the tests do not depend on what the ordering or equality of
// Path takes into account.
bool SameFields(Path const& a, Path const& b) {
  return a.readOnly == b.readOnly && a.schemaNamespace == b.schemaNamespace &&
         a.propertyPath == b.propertyPath && a.propertyName == b.propertyName &&
         a.propertyNamespace == b.propertyNamespace;
}

}  // namespace

TEST(IncludedLeafPaths, ASetWrittenAndReadBackIsEqualFieldByField) {
  std::set<Path> const written = {
      MakePath("http://purl.org/dc/elements/1.1/", "title"),
      MakePath("http://ns.korvel.example/xap/1.0/mm/", "History[1]/stEvt:action", true),
      // Text that XML must escape, and white space that attribute normalisation would change.
      MakePath("urn:odd&<>\"'", "a\tb\nc\rd  e"),
      MakePath("urn:unicode", "caf\xc3\xa9"),
  };
  U8String text;
  IncludedLeafPathsAsXMLString(written, text);
  // The stale entry must be gone after the read, which shows that the set is replaced and not
  // added to.
  std::set<Path> read = {MakePath("urn:stale", "gone")};
  ASSERT_TRUE(ReadIncludedLeafPathsAsXMLString(read, text)) << text;
  // Must stop the test on a mismatch, because the loop below moves both sets forward in step and
  // would run past the end of a shorter one. Both have the same order, so equal positions hold
  // equal paths.
  ASSERT_EQ(read.size(), written.size());
  auto r = read.begin();
  for (Path const& w : written) EXPECT_TRUE(SameFields(*r++, w)) << w.propertyPath;

  std::set<Path> empty = {MakePath("urn:stale", "gone")};
  // An empty set still gives a valid document. Reading it succeeds and clears the target, unlike
  // the empty text in the next test, which is refused.
  IncludedLeafPathsAsXMLString(std::set<Path>(), text);
  ASSERT_TRUE(ReadIncludedLeafPathsAsXMLString(empty, text));
  EXPECT_TRUE(empty.empty());
}

TEST(IncludedLeafPaths, FilesThatAreNoSettingsLeaveTheSetAlone) {
  qeltest::TemporaryFolder folder;
  std::set<Path> const before = {MakePath("urn:kept", "kept")};
  // Covers text that is not XML, a document without its end, a wrong root element and a path that
  // lacks either of its two attributes. The last one is well formed, but its namespace comes from
  // an entity declared in a doctype, and it must be refused too.
  char const* const
      texts[] =
          {
              "",
              "not xml at all",
              "<xmp_view_settings version=\"1\"><path schemaNamespace=\"urn:a\" "
              "propertyPath=\"x\"/>",  // cut short
              "<other><path schemaNamespace=\"urn:a\" propertyPath=\"x\"/></other>",
              "<xmp_view_settings><path propertyPath=\"x\"/></xmp_view_settings>",
              "<xmp_view_settings><path schemaNamespace=\"urn:a\"/></xmp_view_settings>",
              "<!DOCTYPE x [<!ENTITY e \"boom\">]><xmp_view_settings><path schemaNamespace=\"&e;\" "
              "propertyPath=\"x\"/></xmp_view_settings>",
          };
  for (char const* text : texts) {
    // A fresh copy for each text, so a change made by one refused read cannot hide in the next.
    std::set<Path> paths = before;
    folder.WriteFile("s.xml", text);
    EXPECT_FALSE(ReadIncludedLeafPathsAsXMLFile(paths, folder.FilePath16("s.xml"))) << text;
    EXPECT_EQ(paths.size(), 1u);
    EXPECT_TRUE(SameFields(*paths.begin(), *before.begin())) << text;
  }
  std::set<Path> paths = before;
  EXPECT_FALSE(ReadIncludedLeafPathsAsXMLFile(paths, folder.FilePath16("missing.xml")));
  EXPECT_FALSE(ReadIncludedLeafPathsAsXMLFile(
      paths, qelcore::utility::UTF8to16(folder.Path())));  // a folder
  EXPECT_EQ(paths.size(), 1u);
}

TEST(IncludedLeafPaths, ReadsAFileWithElementsItDoesNotKnow) {
  qeltest::TemporaryFolder folder;
  folder.WriteFile("s.xml",
                   "<?xml version=\"1.0\"?>\n<xmp_view_settings version=\"2\">"
                   "<note>later versions may add things</note>"
                   "<path schemaNamespace=\"urn:a\" propertyPath=\"x\" extra=\"1\"><child/></path>"
                   "</xmp_view_settings>");
  std::set<Path> paths;
  // The unknown element, attribute and child are passed over, and so is the higher version number.
  // The path has just a schema namespace and a property path, so the other fields may be absent
  // from a file.
  ASSERT_TRUE(ReadIncludedLeafPathsAsXMLFile(paths, folder.FilePath16("s.xml")));
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths.begin()->schemaNamespace, "urn:a");
  EXPECT_EQ(paths.begin()->propertyPath, "x");
}

TEST(IncludedLeafPaths, AFileLargerThanAPacketIsRefusedWithoutBeingRead) {
  qeltest::TemporaryFolder folder;
  // The start of a settings file, then a hole (a sparse file: no disk) past the limit.
  std::string const path = folder.FilePath("big.xmp_view_settings.xml");
  {
    std::ofstream out(path, std::ios::binary);
    out << "<xmp_view_settings version=\"1\">";
    // The opening tag and the closing tag are real, but the closing one starts at the limit
    // itself, so the file is longer than a packet may be. The block closes the stream, so the data
    // is on disk before the watch begins.
    out.seekp(static_cast<std::streamoff>(FileProvider::kMaxPacketSize));
    out << "</xmp_view_settings>";
  }
  // Nonblocking, so that the read at the end returns at once with an error when there is no event
  // instead of waiting for one.
  int const watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // This event reports reads of the content, not the opening of the file or a query of its size.
  // The watch has to be in place before the call under test.
  ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_ACCESS), 0);
  std::set<Path> paths = {MakePath("urn:kept", "kept")};
  EXPECT_FALSE(ReadIncludedLeafPathsAsXMLFile(paths, qelcore::utility::UTF8to16(path)));
  EXPECT_EQ(paths.size(), 1u);
  char events[4096];
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "the file was read";
  ::close(watch);
}
