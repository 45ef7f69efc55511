/*
 * Wraps std::filesystem and POSIX calls behind UTF-16 paths. Dir and File turn their path into an
 * absolute, normalised UTF-8 string when constructed, and their queries work on that string.
 * FileUtils takes paths as given and mostly reports failure through its results, while Dir::Create
 * throws.
 */
#include <qelcore/FileSupport.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <sstream>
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
  U8String const target = UTF16to8(path);
  if (target.empty()) return false;
  fs::path const targetPath(target);
  fs::path const folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
  // The temporary file sits in the target's own folder because rename cannot cross file systems.
  U8String pattern = (folder / ("." + targetPath.filename().string() + ".XXXXXX")).string();
  int const fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;

  bool ok = true;
  std::size_t written = 0;
  while (ok && written < text.size()) {
    // write may take fewer bytes than asked, so the loop goes on from what has been written.
    ssize_t const n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) ok = false;
    else written += static_cast<std::size_t>(n);
  }
  // The data is flushed before the rename, so the target name does not come to stand for content
  // still unwritten.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  // Keep the mode an ordinary created file would have, not mkstemp's owner-only one.
  if (ok) {
    mode_t const mask = ::umask(0);
    ::umask(mask);
    ::chmod(pattern.c_str(), 0666 & ~mask);
  }
  // The rename swaps the file in one step; until then the old content stays untouched.
  if (ok && std::rename(pattern.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) ::unlink(pattern.c_str());
  return ok;
}

bool FileUtils::ReadFileToString(U16String const& path, U8String& text) {
  std::ifstream in(UTF16to8(path), std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  // An empty file sets the fail bit on content, not on in, so it still reads as success with empty
  // text.
  content << in.rdbuf();
  if (in.bad()) return false;
  text = content.str();
  return true;
}

bool FileUtils::RemoveFile(U16String const& path) {
  std::error_code ec;
  // A file that was not there gives false, although ec reports no error.
  return fs::remove(UTF16to8(path), ec) && !ec;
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
