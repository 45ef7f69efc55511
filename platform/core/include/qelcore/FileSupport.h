#pragma once
// Files and folders by UTF-16 path. Paths are the operating system's (UTF-8 on disk here).

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <system_error>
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

/// What became of an attempt to open or read a file.
enum class ReadStatus {
  kRead,              ///< opened (and read, where reading was asked for)
  kMissing,           ///< nothing of that name
  kBrokenLink,        ///< a symbolic link to nothing, or a loop of links
  kNotRegularFile,    ///< a folder, FIFO, device or socket
  kPermissionDenied,  ///< the file, or a folder on its path, may not be read
  kTooLarge,          ///< more bytes than the caller accepts
  kReadFailed         ///< any other failure of the system
};

/// A regular file open for reading. Anything else is refused before it is opened, so opening
/// never blocks (a FIFO or a device named like a media file) and never has a device's effects.
class InputFile {
 public:
  explicit InputFile(U16String const& path);
  ~InputFile();
  InputFile(InputFile const&) = delete;
  InputFile& operator=(InputFile const&) = delete;

  /// kRead when the file is open.
  ReadStatus Status() const { return status_; }
  /// The size the file had when it was opened.
  std::uint64_t Size() const { return size_; }
  /// Reads up to size bytes at offset into buffer: the count read (less than size only at the
  /// end of the file), or -1 when the system fails.
  std::int64_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const;

 private:
  int fd_ = -1;
  ReadStatus status_ = ReadStatus::kMissing;
  std::uint64_t size_ = 0;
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
  /// the new one, never a part; the folder is synced after the rename. The temporary file's name
  /// is short (it fits wherever the target's fits) and follows from the target's name, so the
  /// next write of a file removes what a write killed midway left behind. A rewrite keeps the
  /// file's permissions (and its owner and group where the system allows); a symbolic link is
  /// written through, so the file it names gets the text and the link stays. Returns false (and
  /// leaves the target as it was) on any failure, also while another write of the same file runs.
  static bool SimpleWriteStringToFile(U16String const& path, U8String const& text);
  /// The same; on failure error holds the system's reason, else it is cleared.
  static bool SimpleWriteStringToFile(U16String const& path, U8String const& text, std::error_code& error);
  /// Reads a regular file's whole content; false when it cannot be read.
  static bool ReadFileToString(U16String const& path, U8String& text);
  /// Reads a regular file's whole content when it holds at most maxSize bytes. A larger file is
  /// refused from its size, without being read; text is changed only when kRead is returned.
  static filesupport::ReadStatus ReadRegularFile(U16String const& path, std::uint64_t maxSize,
                                                 U8String& text);
  /// Removes a file; false when there was none or it could not be removed.
  static bool RemoveFile(U16String const& path);
  /// The same; error holds the system's reason when the file could not be removed, and is clear
  /// when it was removed or there was none.
  static bool RemoveFile(U16String const& path, std::error_code& error);
  /// Joins a folder and a name with one separator.
  static void BuildPathSpec(U16String const& folder, U16String const& name, U16String& out);
};

}  // namespace utility
}  // namespace qelcore
