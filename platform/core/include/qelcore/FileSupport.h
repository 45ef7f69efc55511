#pragma once
// Files and folders by UTF-16 path. Paths are the operating system's (UTF-8 on disk here).

#include <stdexcept>
#include <vector>
#include <qelcore/Strings.h>

namespace qelcore {
namespace filesupport {

/// Raised by Dir when a folder operation fails.
class dir_exception : public std::runtime_error {
 public:
  explicit dir_exception(std::string const& what) : std::runtime_error(what) {}
};

/// A folder. The path is made absolute and normal ("a/./b/" is "<cwd>/a/b") at construction.
class Dir {
 public:
  explicit Dir(U16String const& path);
  virtual ~Dir() = default;

  bool Exists() const;
  /// True for the file system's root, which has no parent.
  bool IsTopLevelDir() const;
  /// The folder holding this one; the root's parent is the root.
  Dir Parent() const;
  /// Creates this folder; its parent must exist. An existing folder is not an error. Raises
  /// dir_exception when the folder cannot be created.
  void Create() const;
  /// The last component of the path ("b" for "/a/b").
  U16String GetName() const;
  /// The absolute path, without a trailing separator (except for the root).
  U16String FullPath() const;

 private:
  U8String path_;
};

/// A file. The path is made absolute and normal at construction.
class File {
 public:
  explicit File(U16String const& path);
  bool Exists() const;
  U16String GetName() const;
  U16String FullPath() const;

 private:
  U8String path_;
};

}  // namespace filesupport

namespace utility {

class FileUtils {
 public:
  /// The full paths of the regular files in folder, sorted by name; none for a missing folder.
  static void ContainedFiles(U16String const& folder, std::vector<U16String>& files);
  /// Writes text as the file's whole content. The text goes to a temporary file in the same folder,
  /// which then replaces the target in one rename, so the target holds either its old content or
  /// the new one, never a part. Returns false (and leaves the target as it was) on any failure.
  static bool SimpleWriteStringToFile(U16String const& path, U8String const& text);
  /// Reads a file's whole content; false when it cannot be read.
  static bool ReadFileToString(U16String const& path, U8String& text);
  /// Removes a file; false when there was none or it could not be removed.
  static bool RemoveFile(U16String const& path);
  /// Joins a folder and a name with one separator.
  static void BuildPathSpec(U16String const& folder, U16String const& name, U16String& out);
};

}  // namespace utility
}  // namespace qelcore
