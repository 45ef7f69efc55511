/*
 * Exercises the qelcore file helpers against real files, links, pipes and folders made in a
 * temporary folder that is thrown away afterwards. Most tests set up a starting state, call
 * FileUtils or Dir, then inspect the disk through small helpers built on the standard library and
 * system calls, so the code under test is not its own witness. The write tests together pin down
 * one contract: the target holds the old or the new text, keeps its mode, and has no stray file
 * beside it. Some tests change state of the whole process (resource limits, signal handling,
 * umask, the folder sync log) and put it back before going on.
 */
#include <qelcore/FileSupport.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Privileges.h"

namespace fs = std::filesystem;
using qelcore::U16String;
using qelcore::filesupport::Dir;
using qelcore::filesupport::File;
using qelcore::filesupport::ReadStatus;
using qelcore::utility::FileUtils;
using qelcore::utility::UTF16to8;
using qelcore::utility::UTF8to16;

namespace {

// A fresh folder removed with everything in it when the test ends.
class TempFolder {
 public:
  // mkdtemp overwrites the X characters in place and returns a pointer into the same buffer, so
  // the pattern has to be a writable string; path_ takes a copy before that string goes out of
  // scope.
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "qelcore-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // Owner rights are added back first, since a folder without them could not be emptied. Both
  // calls use the error_code form so that a failed cleanup does not throw out of a destructor.
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  fs::path const& path() const { return path_; }
  // With no name this gives the folder itself, because joining an empty name would add a trailing
  // separator.
  U16String u16(std::string const& name = "") const {
    return UTF8to16(name.empty() ? path_.string() : (path_ / name).string());
  }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as an empty string, so a comparison with non-empty text also
// proves that the file exists.
std::string ReadAll(fs::path const& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Directory iteration has no defined order; sorting lets callers compare the result with a literal
// list.
std::vector<std::string> Entries(fs::path const& folder) {
  std::vector<std::string> names;
  for (auto const& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// lstat does not follow a link, so the mode is that of the entry itself. The mask keeps the set-id
// and sticky bits besides the rwx bits. A failed lookup gives 0, the same as a file of mode 0.
unsigned Permissions(fs::path const& p) {
  struct stat info;
  return ::lstat(p.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0u;
}

// The folders whose fsync was called while logging, with what the watched file then held.
struct FolderSyncLog {
  // Set just around the write under test; while it is false, fsync below records nothing.
  bool active = false;
  fs::path watched;
  // Inode number of the synced folder, paired with the watched file's text at that moment.
  std::vector<std::pair<ino_t, std::string>> syncs;
} gFolderSyncs;

}  // namespace

// Every fsync of the test program passes here first, so the tests can see the folder synced.
extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  // RTLD_NEXT finds the definition that this one hides. Calling fsync by name here would recurse
  // without end. The static makes the lookup happen once.
  static Fsync const next = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  struct stat info;
  // Syncs of ordinary files pass through unrecorded. The content is read before the real sync
  // runs, so it shows what had already happened when the folder sync was requested.
  if (gFolderSyncs.active && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    gFolderSyncs.syncs.emplace_back(info.st_ino, ReadAll(gFolderSyncs.watched));
  }
  return next(fd);
}

// The path is normalised on construction: the "." step and the trailing separator go. The root is
// its own parent, so a loop climbing through Parent() has to stop on IsTopLevelDir().
TEST(FileSupport, DirNamesAndParents) {
  Dir const d(u"/tmp/a/./b/");
  EXPECT_EQ(d.FullPath(), u"/tmp/a/b");
  EXPECT_EQ(d.GetName(), u"b");
  EXPECT_EQ(d.Parent().FullPath(), u"/tmp/a");
  EXPECT_TRUE(Dir(u"/").IsTopLevelDir());
  EXPECT_EQ(Dir(u"/").Parent().FullPath(), u"/");
  EXPECT_FALSE(d.IsTopLevelDir());
}

// Create accepts a folder that is already there, but it makes one level only: "missing/inner"
// raises because "missing" does not exist.
TEST(FileSupport, CreateMakesFolderAndRaisesWhenParentIsMissing) {
  TempFolder tmp;
  Dir const child(tmp.u16("child"));
  EXPECT_FALSE(child.Exists());
  child.Create();
  EXPECT_TRUE(child.Exists());
  EXPECT_NO_THROW(child.Create());
  EXPECT_THROW(Dir(tmp.u16("missing/inner")).Create(), qelcore::filesupport::dir_exception);
}

// The order is by character code, not alphabetical without case: 'C' (0x43) comes before 'a'
// (0x61). Subfolders are left out, and a folder that does not exist gives an empty list rather
// than an exception.
TEST(FileSupport, ContainedFilesListsRegularFilesSortedByName) {
  TempFolder tmp;
  for (char const* name : {"b.xml", "a.xml", "C.xml"}) std::ofstream(tmp.path() / name) << "x";
  fs::create_directory(tmp.path() / "folder");
  std::vector<U16String> files;
  FileUtils::ContainedFiles(tmp.u16(), files);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(File(files[0]).GetName(), u"C.xml");
  EXPECT_EQ(File(files[1]).GetName(), u"a.xml");
  EXPECT_EQ(File(files[2]).GetName(), u"b.xml");
  std::vector<U16String> none;
  FileUtils::ContainedFiles(tmp.u16("nope"), none);
  EXPECT_TRUE(none.empty());
}

TEST(FileSupport, WriteReplacesWholeContent) {
  TempFolder tmp;
  U16String const target = tmp.u16("s.xml");
  // The first text is longer than the second on purpose: overwriting in place without truncating
  // would leave its tail behind "second".
  ASSERT_TRUE(FileUtils::SimpleWriteStringToFile(target, "first version, long"));
  ASSERT_TRUE(FileUtils::SimpleWriteStringToFile(target, "second"));
  EXPECT_EQ(ReadAll(tmp.path() / "s.xml"), "second");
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
  // The default action of SIGXFSZ ends the process; with the signal ignored, the write call
  // returns an error that the code under test can handle.
  auto const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // Only the soft limit is lowered, so the saved value can be set again without privileges. 16
  // bytes is far below the 4096 to be written.
  limited.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The result is kept and checked later because the limit applies to the whole process, including
  // any report file the test program writes. Limit and handler are restored before the first
  // expectation.
  bool const written = FileUtils::SimpleWriteStringToFile(tmp.u16("s.xml"), std::string(4096, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadAll(tmp.path() / "s.xml"), "old content");
  std::size_t entries = 0;
  for (auto const& e : fs::directory_iterator(tmp.path())) { (void)e; ++entries; }
  EXPECT_EQ(entries, 1u) << "the partly written temporary file is removed";
}

// "s.xml/child" treats a regular file as a folder, which must fail without harming that file. An
// empty path is refused as well.
TEST(FileSupport, WriteIntoImpossibleFolderFails) {
  TempFolder tmp;
  std::ofstream(tmp.path() / "s.xml") << "old";
  EXPECT_FALSE(FileUtils::SimpleWriteStringToFile(tmp.u16("s.xml/child"), "new"));
  EXPECT_FALSE(FileUtils::SimpleWriteStringToFile(u"", "new"));
  EXPECT_EQ(ReadAll(tmp.path() / "s.xml"), "old");
}

// Removing a file a second time returns false. BuildPathSpec adds a separator only if the folder
// does not end in one, so "/a/b/" and "/" do not produce a double slash.
TEST(FileSupport, RemoveAndBuildPathSpec) {
  TempFolder tmp;
  std::ofstream(tmp.path() / "x") << "1";
  EXPECT_TRUE(FileUtils::RemoveFile(tmp.u16("x")));
  EXPECT_FALSE(FileUtils::RemoveFile(tmp.u16("x")));
  U16String out;
  FileUtils::BuildPathSpec(u"/a/b/", u"c.xml", out);
  EXPECT_EQ(out, u"/a/b/c.xml");
  FileUtils::BuildPathSpec(u"/a", u"c", out);
  EXPECT_EQ(out, u"/a/c");
  FileUtils::BuildPathSpec(u"/", u"c", out);
  EXPECT_EQ(out, u"/c");
}

TEST(FileSupport, WriteFitsEveryNameThatFits) {
  // The system's limit is 255 bytes per name; the temporary file must not need more.
  std::string const twoByte = "\xc3\xa9";  // é
  std::string wide;
  // 127 two-byte characters make 254 bytes; the "x" added in the table brings the name to exactly
  // 255. A limit counted in characters would misjudge this name.
  for (int i = 0; i < 127; ++i) wide += twoByte;
  struct Row {
    std::string name;
    bool fits;
  };
  Row const rows[] = {{"s", true},
                      {std::string(200, 'a'), true},
                      {std::string(226, 'b'), true},
                      {std::string(233, 'c'), true},
                      {std::string(255, 'd'), true},
                      {wide + "x", true},  // 255 bytes in 128 characters
                      {std::string(256, 'e'), false}};
  for (auto const& row : rows) {
    // A new folder for each row, so that the listing below shows what this one write left.
    TempFolder tmp;
    bool const written = FileUtils::SimpleWriteStringToFile(tmp.u16(row.name), "text");
    EXPECT_EQ(written, row.fits) << row.name.size();
    // Comparing the whole listing catches both a leftover temporary file and a target stored under
    // a shortened name. A refused name must leave the folder empty.
    EXPECT_EQ(Entries(tmp.path()), row.fits ? std::vector<std::string>{row.name} : std::vector<std::string>{})
        << row.name.size();
    if (row.fits) {
      EXPECT_EQ(ReadAll(tmp.path() / row.name), "text");
    }
  }
}

TEST(FileSupport, RewriteKeepsPermissionsAndOwner) {
  TempFolder tmp;
  // 0444 shows that a read-only target can still be rewritten and stays read-only. The old text is
  // put in before chmod, since a user other than root could not open the file for writing
  // afterwards.
  for (unsigned const mode : {0600u, 0640u, 0755u, 0444u}) {
    // The name carries the mode in decimal: 0600 becomes "m384".
    fs::path const file = tmp.path() / ("m" + std::to_string(mode));
    std::ofstream(file) << "old";
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    ASSERT_TRUE(FileUtils::SimpleWriteStringToFile(UTF8to16(file.string()), "new"));
    EXPECT_EQ(Permissions(file), mode) << std::oct << mode;
    EXPECT_EQ(ReadAll(file), "new");
  }
  // A fixed umask makes the expected mode independent of the environment: 0666 without the bits of
  // 022 is 0644.
  mode_t const mask = ::umask(022);
  ASSERT_TRUE(FileUtils::SimpleWriteStringToFile(tmp.u16("fresh"), "new"));
  ::umask(mask);
  EXPECT_EQ(Permissions(tmp.path() / "fresh"), 0644u) << "a new file gets the ordinary mode";

  if (::geteuid() == 0) {  // only root may give a file to someone else
    fs::path const file = tmp.path() / "theirs";
    std::ofstream(file) << "old";
    // chown takes plain numbers, so no account with these ids has to exist.
    ASSERT_EQ(::chown(file.c_str(), 4321, 8765), 0);
    ASSERT_TRUE(FileUtils::SimpleWriteStringToFile(UTF8to16(file.string()), "new"));
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
  }
}

TEST(FileSupport, WriteGoesThroughSymbolicLinksWhichStay) {
  TempFolder tmp;
  fs::create_directory(tmp.path() / "store");
  std::ofstream(tmp.path() / "store" / "real.xmp") << "old";
  ::chmod((tmp.path() / "store" / "real.xmp").c_str(), 0600);
  struct Row {
    char const* link;
    fs::path to;
    fs::path written;  // the file that must get the text
  };
  // Row order matters: "chain.xmp" points to the "relative.xmp" link made by the first row.
  // Relative targets are resolved from the folder of the link. The dangling link has no target
  // yet, so writing through it must create "later.xmp".
  Row const rows[] = {
      {"relative.xmp", "store/real.xmp", tmp.path() / "store" / "real.xmp"},
      {"absolute.xmp", tmp.path() / "store" / "real.xmp", tmp.path() / "store" / "real.xmp"},
      {"chain.xmp", "relative.xmp", tmp.path() / "store" / "real.xmp"},
      {"dangling.xmp", "store/later.xmp", tmp.path() / "store" / "later.xmp"},
  };
  for (auto const& row : rows) {
    fs::create_symlink(row.to, tmp.path() / row.link);
    std::string const text = std::string("through ") + row.link;
    ASSERT_TRUE(FileUtils::SimpleWriteStringToFile(tmp.u16(row.link), text)) << row.link;
    EXPECT_TRUE(fs::is_symlink(tmp.path() / row.link)) << row.link;
    EXPECT_EQ(fs::read_symlink(tmp.path() / row.link), row.to) << row.link;
    EXPECT_EQ(ReadAll(row.written), text) << row.link;
  }
  // The file still has the 0600 set at the start, after being rewritten through three different
  // links.
  EXPECT_EQ(Permissions(tmp.path() / "store" / "real.xmp"), 0600u);
  EXPECT_EQ(Entries(tmp.path() / "store"), (std::vector<std::string>{"later.xmp", "real.xmp"}));

  fs::create_symlink("loop-b", tmp.path() / "loop-a");
  fs::create_symlink("loop-a", tmp.path() / "loop-b");
  // Two links that point to each other never reach a file, so the write must give up, and it must
  // not replace the link with a regular file.
  EXPECT_FALSE(FileUtils::SimpleWriteStringToFile(tmp.u16("loop-a"), "x"));
  EXPECT_TRUE(fs::is_symlink(tmp.path() / "loop-a"));
}

TEST(FileSupport, NextWriteRemovesWhatAKilledWriteLeftButNotALiveOne) {
  TempFolder tmp;
  std::ofstream(tmp.path() / "s.xml") << "old content";
  // The child is killed by the file-size signal halfway through its write.
  pid_t const child = ::fork();
  if (child == 0) {
    // A core size of zero keeps the deliberate kill from leaving a core file.
    struct rlimit const noCore = {0, 0};
    struct rlimit const small = {16, 16};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // A child inherits ignored signals; the default action is set explicitly so that exceeding the
    // limit kills it instead of making the write return an error.
    std::signal(SIGXFSZ, SIG_DFL);
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Should the write return, _exit ends the child at once: it must not run on into the other
    // tests, nor run the TempFolder destructor and delete the folder the parent still uses.
    FileUtils::SimpleWriteStringToFile(tmp.u16("s.xml"), std::string(4096, 'n'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Had the child's write returned, it would have exited with 0 and this check would stop the
  // test, so the steps below can rely on a write cut off midway.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  std::vector<std::string> left = Entries(tmp.path());
  ASSERT_EQ(left.size(), 2u) << "the killed write leaves its temporary file";
  // The temporary file's name may sort before or after "s.xml", so it is picked as the entry that
  // is not the target.
  std::string const temporary = left[0] == "s.xml" ? left[1] : left[0];
  EXPECT_EQ(ReadAll(tmp.path() / "s.xml"), "old content");

  {
    // While a writer holds it, the temporary file is not taken from it: this write fails.
    int const fd = ::open((tmp.path() / temporary).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, so it conflicts with a separate open even
    // in the same process. This test can therefore play the other writer; closing the descriptor
    // releases the lock.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(FileUtils::SimpleWriteStringToFile(tmp.u16("s.xml"), "while busy"));
    EXPECT_EQ(ReadAll(tmp.path() / "s.xml"), "old content");
    EXPECT_EQ(Entries(tmp.path()).size(), 2u);
    ::close(fd);
  }
  // With the lock gone, the same leftover no longer blocks the write, and it has disappeared once
  // the write is done.
  EXPECT_TRUE(FileUtils::SimpleWriteStringToFile(tmp.u16("s.xml"), "new content"));
  EXPECT_EQ(ReadAll(tmp.path() / "s.xml"), "new content");
  EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{"s.xml"});
}

TEST(FileSupport, FolderIsSyncedAfterTheRename) {
  TempFolder tmp;
  std::ofstream(tmp.path() / "s.xml") << "old";
  struct stat folder;
  ASSERT_EQ(::stat(tmp.path().c_str(), &folder), 0);
  // The log is pointed at the file and emptied before it is switched on, so the single entry
  // expected below can come only from this write.
  gFolderSyncs.watched = tmp.path() / "s.xml";
  gFolderSyncs.syncs.clear();
  gFolderSyncs.active = true;
  bool const written = FileUtils::SimpleWriteStringToFile(tmp.u16("s.xml"), "new");
  gFolderSyncs.active = false;
  ASSERT_TRUE(written);
  ASSERT_EQ(gFolderSyncs.syncs.size(), 1u);
  // Folders are compared by inode number because the hook sees a descriptor, not a path.
  EXPECT_EQ(gFolderSyncs.syncs[0].first, folder.st_ino);
  EXPECT_EQ(gFolderSyncs.syncs[0].second, "new") << "synced after the rename, not before";
}

TEST(FileSupport, ReadRegularFileNamesWhyItCannotRead) {
  TempFolder tmp;
  std::ofstream(tmp.path() / "plain.txt") << "twelve bytes";
  std::ofstream(tmp.path() / "empty.txt");
  fs::create_directory(tmp.path() / "folder.xmp");
  ASSERT_EQ(::mkfifo((tmp.path() / "clip.mov").c_str(), 0600), 0);  // no writer: an open would block
  fs::create_symlink("gone.xmp", tmp.path() / "dangling.xmp");
  fs::create_symlink("loop.xmp", tmp.path() / "loop.xmp");
  fs::create_symlink("plain.txt", tmp.path() / "link.txt");
  struct Row {
    char const* name;
    std::uint64_t maxSize;
    ReadStatus status;
    char const* text;
  };
  // The size limit is inclusive: 12 bytes pass with a limit of 12 and are too large for 11. A path
  // that runs through a regular file counts as missing, while a link that leads nowhere or to
  // itself is reported as a broken link.
  Row const rows[] = {
      {"plain.txt", 100, ReadStatus::kRead, "twelve bytes"},
      {"plain.txt", 12, ReadStatus::kRead, "twelve bytes"},
      {"plain.txt", 11, ReadStatus::kTooLarge, ""},
      {"link.txt", 100, ReadStatus::kRead, "twelve bytes"},
      {"empty.txt", 0, ReadStatus::kRead, ""},
      {"missing.txt", 100, ReadStatus::kMissing, ""},
      {"plain.txt/inner", 100, ReadStatus::kMissing, ""},
      {"folder.xmp", 100, ReadStatus::kNotRegularFile, ""},
      {"clip.mov", 100, ReadStatus::kNotRegularFile, ""},
      {"dangling.xmp", 100, ReadStatus::kBrokenLink, ""},
      {"loop.xmp", 100, ReadStatus::kBrokenLink, ""},
  };
  for (auto const& row : rows) {
    // The starting text shows that a failed read leaves the output untouched; for the empty file,
    // a successful read must replace it with nothing.
    qelcore::U8String text = "unchanged";
    EXPECT_EQ(FileUtils::ReadRegularFile(tmp.u16(row.name), row.maxSize, text), row.status) << row.name;
    EXPECT_EQ(text, row.status == ReadStatus::kRead ? row.text : "unchanged") << row.name;
  }
  qelcore::U8String text;
  EXPECT_EQ(FileUtils::ReadRegularFile(u"", 100, text), ReadStatus::kMissing);
  EXPECT_FALSE(FileUtils::ReadFileToString(tmp.u16("clip.mov"), text)) << "returns at once";

  // A file larger than accepted is refused from its size: a sparse one of 1 GiB costs nothing.
  {
    std::ofstream sparse(tmp.path() / "huge.xmp");
    // Seeking to 2^30 and writing one byte gives a file of 1 GiB plus 1 byte, well above the 2^20
    // bytes accepted below.
    sparse.seekp(std::streamoff(1) << 30);
    sparse << 'x';
  }
  EXPECT_EQ(FileUtils::ReadRegularFile(tmp.u16("huge.xmp"), 1u << 20, text), ReadStatus::kTooLarge);

  // mkdtemp creates the folder with mode 0700. Others need to pass through it, or the refusal
  // would come from the folder and not from the file's own mode.
  ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
  std::ofstream(tmp.path() / "private.txt") << "secret";
  ASSERT_EQ(::chmod((tmp.path() / "private.txt").c_str(), 0), 0);
  U16String const privatePath = tmp.u16("private.txt");
  // Root may read a file whatever its mode, so the refusal can be seen only by an ordinary user.
  EXPECT_TRUE(qeltest::AsUnprivilegedUser([&privatePath]() {
    qelcore::U8String secret;
    return FileUtils::ReadRegularFile(privatePath, 100, secret) == ReadStatus::kPermissionDenied &&
           secret.empty();
  }));
}

TEST(FileSupport, FailedWritesAndRemovalsGiveTheSystemsReason) {
  TempFolder tmp;
  std::ofstream(tmp.path() / "s.xml") << "old";
  // The inner folder keeps "folder" from being empty; an empty one could be removed by a call that
  // also accepts folders.
  fs::create_directories(tmp.path() / "folder" / "inside");
  struct Case {
    char const* what;
    U16String path;
    std::errc reason;
  };
  Case const writes[] = {
      {"below a file", tmp.u16("s.xml/child"), std::errc::not_a_directory},
      {"over a folder", tmp.u16("folder"), std::errc::is_a_directory},
      {"a name too long for a file", tmp.u16(std::string(300, 'n')), std::errc::filename_too_long},
  };
  for (Case const& c : writes) {
    // Starting from an unrelated error proves that the call sets the reason itself; the successful
    // write further down must likewise clear it.
    std::error_code error = std::make_error_code(std::errc::interrupted);
    EXPECT_FALSE(FileUtils::SimpleWriteStringToFile(c.path, "new", error)) << c.what;
    EXPECT_EQ(error, std::make_error_code(c.reason)) << c.what << ": " << error.message();
  }
  std::error_code error = std::make_error_code(std::errc::interrupted);
  EXPECT_TRUE(FileUtils::SimpleWriteStringToFile(tmp.u16("s.xml"), "new", error));
  EXPECT_FALSE(error);

  // A folder with files in it is no file to remove; a file that is not there is no failure.
  EXPECT_FALSE(FileUtils::RemoveFile(tmp.u16("folder"), error));
  EXPECT_TRUE(error);
  EXPECT_TRUE(fs::exists(tmp.path() / "folder" / "inside"));
  // False with a clear error means there was nothing to remove; false with an error set means the
  // removal failed. Callers need both values to tell the cases apart.
  EXPECT_FALSE(FileUtils::RemoveFile(tmp.u16("missing"), error));
  EXPECT_FALSE(error);
  EXPECT_TRUE(FileUtils::RemoveFile(tmp.u16("s.xml"), error));
  EXPECT_FALSE(error);
  // Nothing of the failed writes stays behind.
  std::size_t entries = 0;
  for (auto const& e : fs::directory_iterator(tmp.path())) { (void)e; ++entries; }
  // "s.xml" has just been removed, so the one entry left is "folder".
  EXPECT_EQ(entries, 1u);
}
