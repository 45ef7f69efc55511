/*
 * Checks path handling, listing, writing and removal against real folders. Tests that touch the
 * disk work inside their own TempFolder, which cleans up when it goes out of scope. The write
 * tests also count directory entries, because a leftover temporary file would not show in the
 * target's content.
 */
#include <qelcore/FileSupport.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using qelcore::U16String;
using qelcore::filesupport::Dir;
using qelcore::filesupport::File;
using qelcore::utility::FileUtils;
using qelcore::utility::UTF16to8;
using qelcore::utility::UTF8to16;

namespace {

// A fresh folder removed with everything in it when the test ends.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a modifiable string.
    std::string pattern = (fs::temp_directory_path() / "qelcore-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    // Owner rights are put back first, as a folder without them could not be emptied. The
    // error_code forms keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  fs::path const& path() const { return path_; }
  // An empty name is handled apart because joining it would add a trailing slash to the folder.
  U16String u16(std::string const& name = "") const {
    return UTF8to16(name.empty() ? path_.string() : (path_ / name).string());
  }

 private:
  fs::path path_;
};

std::string ReadAll(fs::path const& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(FileSupport, DirNamesAndParents) {
  // Both the "." part and the trailing slash must vanish, or GetName would not return "b".
  Dir const d(u"/tmp/a/./b/");
  EXPECT_EQ(d.FullPath(), u"/tmp/a/b");
  EXPECT_EQ(d.GetName(), u"b");
  EXPECT_EQ(d.Parent().FullPath(), u"/tmp/a");
  EXPECT_TRUE(Dir(u"/").IsTopLevelDir());
  EXPECT_EQ(Dir(u"/").Parent().FullPath(), u"/");
  EXPECT_FALSE(d.IsTopLevelDir());
}

TEST(FileSupport, CreateMakesFolderAndRaisesWhenParentIsMissing) {
  TempFolder tmp;
  Dir const child(tmp.u16("child"));
  EXPECT_FALSE(child.Exists());
  child.Create();
  EXPECT_TRUE(child.Exists());
  // A second Create on an existing folder must do nothing.
  EXPECT_NO_THROW(child.Create());
  // Only the last level is created, so the absent "missing" folder makes this throw.
  EXPECT_THROW(Dir(tmp.u16("missing/inner")).Create(), qelcore::filesupport::dir_exception);
}

TEST(FileSupport, ContainedFilesListsRegularFilesSortedByName) {
  TempFolder tmp;
  // The mixed case tells byte order from an order that ignores case. Each stream is a temporary,
  // closed before the next name.
  for (char const* name : {"b.xml", "a.xml", "C.xml"}) std::ofstream(tmp.path() / name) << "x";
  // The subfolder must not be counted among the three files.
  fs::create_directory(tmp.path() / "folder");
  std::vector<U16String> files;
  FileUtils::ContainedFiles(tmp.u16(), files);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(File(files[0]).GetName(), u"C.xml");
  EXPECT_EQ(File(files[1]).GetName(), u"a.xml");
  EXPECT_EQ(File(files[2]).GetName(), u"b.xml");
  std::vector<U16String> none;
  // A missing folder gives an empty list, not an exception.
  FileUtils::ContainedFiles(tmp.u16("nope"), none);
  EXPECT_TRUE(none.empty());
}

TEST(FileSupport, WriteReplacesWholeContent) {
  TempFolder tmp;
  U16String const target = tmp.u16("s.xml");
  // The first text is longer, so overwriting it in place without truncation would leave its tail
  // behind.
  ASSERT_TRUE(FileUtils::SimpleWriteStringToFile(target, "first version, long"));
  ASSERT_TRUE(FileUtils::SimpleWriteStringToFile(target, "second"));
  EXPECT_EQ(ReadAll(tmp.path() / "s.xml"), "second");
  // The iterator also returns names that start with a dot, as the temporary file's does.
  std::size_t entries = 0;
  for (auto const& e : fs::directory_iterator(tmp.path())) { (void)e; ++entries; }
  EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

TEST(FileSupport, WriteThatFailsPartWayLeavesOldContent) {
  TempFolder tmp;
  std::ofstream(tmp.path() / "s.xml") << "old content";
  // A file-size limit makes the write stop part way (EFBIG), as a full disk would.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process; with it ignored, write returns an error
  // instead.
  auto const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // Only the soft limit is lowered, so the saved value can be set again afterwards. The first
  // write can store 16 of the 4096 bytes and the next one fails.
  limited.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The limit holds for the whole process, so it is lifted before the checks below, which may
  // write output themselves.
  bool const written = FileUtils::SimpleWriteStringToFile(tmp.u16("s.xml"), std::string(4096, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadAll(tmp.path() / "s.xml"), "old content");
  std::size_t entries = 0;
  for (auto const& e : fs::directory_iterator(tmp.path())) { (void)e; ++entries; }
  EXPECT_EQ(entries, 1u) << "the partly written temporary file is removed";
}

TEST(FileSupport, WriteIntoImpossibleFolderFails) {
  TempFolder tmp;
  std::ofstream(tmp.path() / "s.xml") << "old";
  // s.xml is a file, so no temporary file can be made beneath it. The empty path is refused before
  // anything is created.
  EXPECT_FALSE(FileUtils::SimpleWriteStringToFile(tmp.u16("s.xml/child"), "new"));
  EXPECT_FALSE(FileUtils::SimpleWriteStringToFile(u"", "new"));
  EXPECT_EQ(ReadAll(tmp.path() / "s.xml"), "old");
}

TEST(FileSupport, RemoveAndBuildPathSpec) {
  TempFolder tmp;
  std::ofstream(tmp.path() / "x") << "1";
  EXPECT_TRUE(FileUtils::RemoveFile(tmp.u16("x")));
  // The file is already gone, which counts as false.
  EXPECT_FALSE(FileUtils::RemoveFile(tmp.u16("x")));
  U16String out;
  // The three calls cover a folder with a trailing slash, one without, and the root, whose slash
  // must not be doubled.
  FileUtils::BuildPathSpec(u"/a/b/", u"c.xml", out);
  EXPECT_EQ(out, u"/a/b/c.xml");
  FileUtils::BuildPathSpec(u"/a", u"c", out);
  EXPECT_EQ(out, u"/a/c");
  FileUtils::BuildPathSpec(u"/", u"c", out);
  EXPECT_EQ(out, u"/c");
}
