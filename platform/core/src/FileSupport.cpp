#include <qelcore/FileSupport.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qelcore {

namespace {

// Normalising is purely textual, so links are not resolved: "/tmp/a/./b/" becomes "/tmp/a/b". If
// no absolute path can be formed, the path is used as given. Trailing slashes go so that
// filename() yields the last name, but a lone "/" stays.
U8String NormalPath(U16String const& path) {
  std::error_code ec;
  fs::path p = fs::path(utility::UTF16to8(path));
  fs::path absolute = fs::absolute(p, ec);
  if (ec) absolute = p;
  fs::path normal = absolute.lexically_normal();
  U8String text = normal.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

U16String NameOf(U8String const& path) {
  return utility::UTF8to16(fs::path(path).filename().string());
}

// A path the system can be given: not empty, and no NUL that would cut it short.
bool IsSystemPath(U8String const& path) { return !path.empty() && path.find('\0') == U8String::npos; }

filesupport::ReadStatus StatusOfError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return filesupport::ReadStatus::kMissing;
    case ELOOP:
      return filesupport::ReadStatus::kBrokenLink;
    case EACCES:
    case EPERM:
      return filesupport::ReadStatus::kPermissionDenied;
    default:
      return filesupport::ReadStatus::kReadFailed;
  }
}

bool SameFile(struct stat const& a, struct stat const& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// --- Atomic writes ---

// Links followed before a path counts as a loop, as the system counts them.
constexpr int kMaxLinks = 40;

/// Follows the symbolic links path names, so that a write replaces the file a link names and not
/// the link. False for a loop or a link that cannot be read.
bool FollowLinks(fs::path& path) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::error_code ec;
    fs::path const next = fs::read_symlink(path, ec);
    if (ec) return false;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return false;
}

/// The temporary file's name for a target name: short whatever the target's length, hidden, and
/// the same on every run (a 64-bit FNV-1a digest of the name), so a later write finds what an
/// earlier one left when it was killed.
std::string TemporaryNameFor(std::string const& name) {
  std::uint64_t digest = 14695981039346656037ull;
  for (unsigned char const c : name) {
    digest ^= c;
    digest *= 1099511628211ull;
  }
  char text[32];
  std::snprintf(text, sizeof text, ".qel-%016llx.tmp", static_cast<unsigned long long>(digest));
  return text;
}

mode_t CurrentUmask() {
  mode_t const mask = ::umask(0);
  ::umask(mask);
  return mask;
}

/// The temporary file of one write, created exclusively and locked for as long as it is open: a
/// file of its name that no one holds locked is what a killed write left, and is removed; one
/// that is locked belongs to a write in progress, and this write fails instead of disturbing it.
/// Unless renamed, the file is removed when the object ends.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd_ >= 0) break;
      if (errno != EEXIST || !RemoveStale()) return;
    }
    if (fd_ < 0) return;
    // Between the creation and the lock another write may have taken the file for a stale one
    // and replaced it: the name must still be this file's.
    struct stat mine, named;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd_, &mine) != 0 ||
        ::lstat(path_.c_str(), &named) != 0 || !SameFile(mine, named)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TemporaryFile() {
    if (fd_ < 0) return;
    if (!renamed_) ::unlink(path_.c_str());  // while still locked: the name is still ours
    ::close(fd_);
  }
  TemporaryFile(TemporaryFile const&) = delete;
  TemporaryFile& operator=(TemporaryFile const&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  bool Write(std::string const& text) const {
    std::size_t written = 0;
    while (written < text.size()) {
      ssize_t const n = ::write(fd_, text.data() + written, text.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      written += static_cast<std::size_t>(n);
    }
    return true;
  }

  /// Takes the owner, group and permissions of the file it replaces. Owner and group are kept
  /// as far as the system allows; set-id bits are never carried over to a file that may now
  /// belong to someone else.
  void TakeOwnerAndPermissions(struct stat const& replaced) const {
    if (::fchown(fd_, replaced.st_uid, replaced.st_gid) != 0) {
      if (::fchown(fd_, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
        // The group is not ours to give: the file stays ours, with our group.
      }
    }
    ::fchmod(fd_, replaced.st_mode & 0777);
  }

  /// The permissions an ordinary newly created file gets, not the private ones of creation.
  void TakeNewFilePermissions() const { ::fchmod(fd_, 0666 & ~CurrentUmask()); }

  bool Sync() const { return ::fsync(fd_) == 0; }

  bool RenameTo(fs::path const& target) {
    renamed_ = std::rename(path_.c_str(), target.c_str()) == 0;
    return renamed_;
  }

 private:
  bool RemoveStale() const {
    int const fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;  // gone meanwhile: create it again
    struct stat held, named;
    bool const stale = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       ::lstat(path_.c_str(), &named) == 0 && SameFile(held, named) &&
                       ::unlink(path_.c_str()) == 0;
    ::close(fd);
    return stale;
  }

  std::string path_;
  int fd_ = -1;
  bool renamed_ = false;
};

/// Makes a rename in the folder durable. Best effort: some file systems cannot sync a folder,
/// and the new content is in place for every reader already.
void SyncFolder(fs::path const& folder) {
  int const fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Bytes read at a time once a file turns out longer than its size said.
constexpr std::size_t kReadChunk = 1u << 20;

}  // namespace

namespace filesupport {

Dir::Dir(U16String const& path) : path_(NormalPath(path)) {}

bool Dir::Exists() const {
  std::error_code ec;
  return fs::is_directory(path_, ec);
}

bool Dir::IsTopLevelDir() const { return fs::path(path_) == fs::path(path_).root_path(); }

// The root is its own parent, so a loop that walks upwards must stop at IsTopLevelDir.
Dir Dir::Parent() const {
  if (IsTopLevelDir()) return *this;
  return Dir(utility::UTF8to16(fs::path(path_).parent_path().string()));
}

// Makes one level only: an existing folder is accepted, a missing parent raises dir_exception.
void Dir::Create() const {
  std::error_code ec;
  if (fs::is_directory(path_, ec)) return;
  if (!fs::create_directory(path_, ec) || ec) {
    throw dir_exception("cannot create folder " + path_ + ": " + ec.message());
  }
}

U16String Dir::GetName() const { return NameOf(path_); }
U16String Dir::FullPath() const { return utility::UTF8to16(path_); }

File::File(U16String const& path) : path_(NormalPath(path)) {}

bool File::Exists() const {
  std::error_code ec;
  return fs::is_regular_file(path_, ec);
}

U16String File::GetName() const { return NameOf(path_); }
U16String File::FullPath() const { return utility::UTF8to16(path_); }

InputFile::InputFile(U16String const& path) {
  U8String const name = utility::UTF16to8(path);
  if (!IsSystemPath(name)) return;
  // The type is checked before the file is opened; the open does not block in case a FIFO took
  // the name in between, and fstat then tells what was opened.
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) {
    int const error = errno;
    struct stat link;
    bool const dangling = error == ENOENT && ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    status_ = dangling ? ReadStatus::kBrokenLink : StatusOfError(error);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    status_ = ReadStatus::kNotRegularFile;
    return;
  }
  fd_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    status_ = StatusOfError(errno);
    return;
  }
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    status_ = ReadStatus::kNotRegularFile;
    return;
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
  status_ = ReadStatus::kRead;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t InputFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const {
  if (fd_ < 0) return -1;
  std::size_t got = 0;
  while (got < size) {
    ssize_t const n = ::pread(fd_, buffer + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(got);
}

}  // namespace filesupport

namespace utility {

// Appends full paths to files without clearing it. A folder that cannot be opened adds nothing.
void FileUtils::ContainedFiles(U16String const& folder, std::vector<U16String>& files) {
  std::vector<U8String> found;
  std::error_code ec;
  fs::directory_iterator it(UTF16to8(folder), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) found.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting compares UTF-8 bytes, so "C.xml" comes before "a.xml".
  std::sort(found.begin(), found.end());
  for (auto const& path : found) files.push_back(UTF8to16(path));
}

bool FileUtils::SimpleWriteStringToFile(U16String const& path, U8String const& text) {
  std::error_code ignored;
  return SimpleWriteStringToFile(path, text, ignored);
}

bool FileUtils::SimpleWriteStringToFile(U16String const& path, U8String const& text, std::error_code& error) {
  error.clear();
  // The reason is the errno of the step that failed, taken at once (a step that fails without
  // one counts as an input/output error).
  auto const failed = [&error](int code) {
    error = std::error_code(code != 0 ? code : EIO, std::generic_category());
    return false;
  };
  U8String const name = UTF16to8(path);
  if (!IsSystemPath(name)) return failed(EINVAL);
  fs::path target(name);
  if (!FollowLinks(target)) return failed(ELOOP);
  if (!target.has_filename()) return failed(EISDIR);
  fs::path const folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  struct stat replaced;
  bool const rewrite = ::stat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);

  errno = 0;
  TemporaryFile temporary((folder / TemporaryNameFor(target.filename().string())).string());
  if (!temporary.IsOpen()) return failed(errno);
  errno = 0;
  if (!temporary.Write(text)) return failed(errno);
  if (rewrite) temporary.TakeOwnerAndPermissions(replaced);
  else temporary.TakeNewFilePermissions();
  errno = 0;
  if (!temporary.Sync() || !temporary.RenameTo(target)) return failed(errno);
  SyncFolder(folder);
  return true;
}

bool FileUtils::ReadFileToString(U16String const& path, U8String& text) {
  return ReadRegularFile(path, UINT64_MAX, text) == filesupport::ReadStatus::kRead;
}

filesupport::ReadStatus FileUtils::ReadRegularFile(U16String const& path, std::uint64_t maxSize,
                                                   U8String& text) {
  using filesupport::ReadStatus;
  filesupport::InputFile const file(path);
  if (file.Status() != ReadStatus::kRead) return file.Status();
  if (file.Size() > maxSize) return ReadStatus::kTooLarge;
  // One byte more than the size asks the file whether it grew since it was opened.
  U8String content;
  std::uint64_t step = file.Size() + 1;
  for (;;) {
    std::size_t const at = content.size();
    content.resize(at + static_cast<std::size_t>(step));
    std::int64_t const got = file.ReadAt(at, &content[at], static_cast<std::size_t>(step));
    if (got < 0) return ReadStatus::kReadFailed;
    content.resize(at + static_cast<std::size_t>(got));
    if (content.size() > maxSize) return ReadStatus::kTooLarge;
    if (static_cast<std::uint64_t>(got) < step) break;
    step = kReadChunk;
  }
  text.swap(content);
  return ReadStatus::kRead;
}

bool FileUtils::RemoveFile(U16String const& path) {
  std::error_code ignored;
  return RemoveFile(path, ignored);
}

bool FileUtils::RemoveFile(U16String const& path, std::error_code& error) {
  error.clear();
  return fs::remove(UTF16to8(path), error) && !error;
}

// Joins with exactly one slash: "/a//" and "/c" give "/a/c", and "/" with "c" gives "/c". out is
// assigned last, so it may be the same string as folder or name.
void FileUtils::BuildPathSpec(U16String const& folder, U16String const& name, U16String& out) {
  if (folder.empty()) {
    out = name;
    return;
  }
  U16String joined = folder;
  while (joined.size() > 1 && joined.back() == u'/') joined.pop_back();
  if (joined.back() != u'/') joined.push_back(u'/');
  std::size_t start = 0;
  while (start < name.size() && name[start] == u'/') ++start;
  joined.append(name, start, U16String::npos);
  out = joined;
}

}  // namespace utility
}  // namespace qelcore
