// Reading a file's XMP: a sidecar, the sidecar beside a media file, or a packet embedded in it.

#include <qelmetadata/Providers.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <korvelxmp/XMPError.h>
#include <qelcore/Error.h>
#include <qelcore/FileSupport.h>
#include <qelmetadata/Framework.h>

#include "SidecarWriter.h"

namespace qelmetadata {

namespace {

using qelcore::U16String;
using qelcore::U8String;
using qelcore::utility::UTF16to8;
using qelcore::utility::UTF8to16;

char const kPacketBegin[] = "<?xpacket begin=";
char const kPacketEnd[] = "<?xpacket end=";
std::size_t const kChunkSize = 1u << 20;
// Bytes of a chunk kept for the next one: more than a marker with its closing "?>".
std::size_t const kMarkerTail = 64;

// Errors of CommitChanges: the framework's numbers and messages.
constexpr unsigned long kFileProviderErrorNumber = 320;
constexpr char kTooLargeKey[] =
    "$$$/qelmetadata/FileProvider/Error/TooLarge=The metadata is too large to be stored in @0.";
constexpr char kWriteFailedKey[] =
    "$$$/qelmetadata/FileProvider/Error/WriteFailed=The metadata could not be written to @0.";
enum FileProviderError { kError_TooLarge = 1, kError_WriteFailed };

bool IsRegularFile(U8String const& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EndsWithXmp(U8String const& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".xmp";
}

/// "dir/clip.mov" -> "dir/clip.xmp" (a name without extension just gains one).
U8String ReplaceExtension(U8String const& path) {
  std::size_t const slash = path.rfind('/');
  std::size_t const dot = path.rfind('.');
  if (dot == U8String::npos || (slash != U8String::npos && dot < slash) || dot == slash + 1) {
    return path + ".xmp";
  }
  return path.substr(0, dot) + ".xmp";
}

korvel::xmp::XMPMetaPtr Parse(std::string const& packet) {
  try {
    return korvel::xmp::XMPMeta::Parse(packet);
  } catch (korvel::xmp::XMPException const&) {
    return korvel::xmp::XMPMetaPtr();
  }
}

FileReadStatus StatusOf(qelcore::filesupport::ReadStatus status) {
  using qelcore::filesupport::ReadStatus;
  switch (status) {
    case ReadStatus::kRead: return FileReadStatus::kRead;
    case ReadStatus::kMissing: return FileReadStatus::kMissing;
    case ReadStatus::kBrokenLink: return FileReadStatus::kBrokenLink;
    case ReadStatus::kNotRegularFile: return FileReadStatus::kNotRegularFile;
    case ReadStatus::kPermissionDenied: return FileReadStatus::kPermissionDenied;
    case ReadStatus::kTooLarge: return FileReadStatus::kTooLarge;
    case ReadStatus::kReadFailed: break;
  }
  return FileReadStatus::kReadFailed;
}

FileReadStatus ReadSidecar(U8String const& path, std::size_t maxSize, korvel::xmp::XMPMetaPtr& xmp) {
  U8String text;
  FileReadStatus const status =
      StatusOf(qelcore::utility::FileUtils::ReadRegularFile(UTF8to16(path), maxSize, text));
  if (status != FileReadStatus::kRead) return status;
  xmp = Parse(text);
  return xmp ? FileReadStatus::kRead : FileReadStatus::kNotXMP;
}

/// Scans the file in chunks for its first packet and reads the packet once its end is found, so
/// no more than a chunk is held while scanning however large the file. A file without a packet
/// gives an empty object.
FileReadStatus ReadEmbeddedPacket(qelcore::filesupport::InputFile const& file, std::size_t maxSize,
                                  korvel::xmp::XMPMetaPtr& xmp) {
  std::uint64_t const kNone = UINT64_MAX;
  std::uint64_t begin = kNone;  // file offset of the packet's first byte
  std::uint64_t end = kNone;    // file offset just past it
  std::uint64_t next = 0;       // file offset of the next chunk
  std::string window;           // the previous chunk's tail, then the chunk
  std::string chunk(kChunkSize, '\0');
  while (end == kNone) {
    std::int64_t const got = file.ReadAt(next, &chunk[0], chunk.size());
    if (got < 0) return FileReadStatus::kReadFailed;
    if (got == 0) break;
    std::uint64_t const windowStart = next - window.size();
    window.append(chunk, 0, static_cast<std::size_t>(got));
    next += static_cast<std::uint64_t>(got);
    std::size_t from = 0;
    if (begin == kNone) {
      std::size_t const at = window.find(kPacketBegin);
      if (at != std::string::npos) {
        begin = windowStart + at;
        from = at;
      }
    } else {
      from = static_cast<std::size_t>(std::max(begin, windowStart) - windowStart);
    }
    if (begin != kNone) {
      std::size_t const marker = window.find(kPacketEnd, from);
      std::size_t const close = marker == std::string::npos ? marker : window.find("?>", marker);
      if (close != std::string::npos) end = windowStart + close + 2;
      else if (next - begin > maxSize) return FileReadStatus::kTooLarge;
    }
    // Keep a tail long enough to hold a marker (with its closing "?>") cut by the boundary.
    if (window.size() > kMarkerTail) window.erase(0, window.size() - kMarkerTail);
  }
  if (begin == kNone) {  // no XMP: an empty object
    xmp = korvel::xmp::XMPMeta::New();
    return FileReadStatus::kRead;
  }
  if (end == kNone) return FileReadStatus::kNotXMP;  // a packet cut short
  if (end - begin > maxSize) return FileReadStatus::kTooLarge;
  std::string packet(static_cast<std::size_t>(end - begin), '\0');
  if (file.ReadAt(begin, &packet[0], packet.size()) != static_cast<std::int64_t>(packet.size())) {
    return FileReadStatus::kReadFailed;
  }
  xmp = Parse(packet);
  return xmp ? FileReadStatus::kRead : FileReadStatus::kNotXMP;
}

[[noreturn]] void RaiseWriteError(char const* key, long number, U16String const& path) {
  qelcore::config::ThrowError(qelcore::config::kErrorLevel_Error, key, kFileProviderErrorNumber,
                              number, true, qelcore::config::ReplacementValue(path));
}

}  // namespace

FileProvider::FileProvider(U16String const& filePath, std::size_t maxPacketSize)
    : maxPacketSize_(maxPacketSize) {
  U8String const path = UTF16to8(filePath);
  if (path.empty()) return;
  // What this process changed in the file but has not written yet is written first.
  detail::SidecarWriter& writer = detail::SidecarWriter::Instance();
  if (EndsWithXmp(path)) {
    writer.StorePath(filePath);
    sourcePath_ = sidecarPath_ = filePath;
    Read(path, true);
    return;
  }
  U8String const candidates[] = {ReplaceExtension(path), path + ".xmp"};
  for (auto const& candidate : candidates) writer.StorePath(UTF8to16(candidate));
  sidecarPath_ = UTF8to16(candidates[0]);
  for (auto const& candidate : candidates) {
    if (IsRegularFile(candidate)) {
      sourcePath_ = sidecarPath_ = UTF8to16(candidate);
      Read(candidate, true);
      return;
    }
  }
  Read(path, false);
  bool const opened = readStatus_ == FileReadStatus::kRead || readStatus_ == FileReadStatus::kNotXMP ||
                      readStatus_ == FileReadStatus::kTooLarge || readStatus_ == FileReadStatus::kReadFailed;
  if (opened) sourcePath_ = filePath;
}

void FileProvider::Read(U8String const& path, bool isSidecar) {
  korvel::xmp::XMPMetaPtr xmp;
  if (isSidecar) {
    readStatus_ = ReadSidecar(path, maxPacketSize_, xmp);
  } else {
    qelcore::filesupport::InputFile const file(UTF8to16(path));
    readStatus_ = file.Status() == qelcore::filesupport::ReadStatus::kRead
                      ? ReadEmbeddedPacket(file, maxPacketSize_, xmp)
                      : StatusOf(file.Status());
  }
  if (xmp) ReplaceXMP(xmp);
}

bool FileProvider::CanAccessPath(Path const& path, bool forWriting) const {
  if (forWriting && !IsXMPWritingEnabled()) return false;
  return MetaDataProvider::CanAccessPath(path, forWriting);
}

FileProvider::~FileProvider() {
  detail::SidecarWriter::Instance().Forget(this);
  StorePending();
}

bool FileProvider::HasUnsavedChanges() const { return StorePending() != StoreResult::kStored; }

void FileProvider::StoreNow() {
  switch (StorePending()) {
    case StoreResult::kTooLarge:
      RaiseWriteError(kTooLargeKey, kError_TooLarge, sidecarPath_);
    case StoreResult::kWriteFailed:
      RaiseWriteError(kWriteFailedKey, kError_WriteFailed, sidecarPath_);
    case StoreResult::kStored:
    case StoreResult::kDisabled:
      break;
  }
}

bool FileProvider::NoteChange() {
  std::lock_guard<std::recursive_mutex> lock(XMPLock());
  if (GetXMP() == nullptr || sidecarPath_.empty()) return false;
  writingDisabled_ = !IsXMPWritingEnabled();
  if (writingDisabled_) return false;
  ++changes_;
  return true;
}

void FileProvider::CommitChanges(std::set<Path> const&) {
  if (NoteChange()) StoreNow();
}

void FileProvider::CommitChangesLater(std::set<Path> const&) {
  if (NoteChange()) detail::SidecarWriter::Instance().Schedule(this);
}

FileProvider::StoreResult FileProvider::StorePending() const {
  std::string text;
  std::uint64_t made = 0;  // the change the text holds; 0: no text made here
  std::uint64_t wanted = 0;
  StoreResult result = StoreResult::kStored;
  {
    std::lock_guard<std::recursive_mutex> lock(XMPLock());
    if (writingDisabled_) return StoreResult::kDisabled;
    wanted = changes_;
    if (serialized_ < changes_) {
      made = serialized_ = changes_;
      try {
        if (GetXMP() != nullptr) text = GetXMP()->SerializeToBuffer();
        if (GetXMP() == nullptr) result = StoreResult::kWriteFailed;
      } catch (...) {
        result = StoreResult::kWriteFailed;  // nothing written; the change stays in memory
      }
    }
  }
  std::unique_lock<std::mutex> lock(fileMutex_);
  if (made > written_) {  // a thread that made a later text may have written it already
    // What could not be read back is not written: the sidecar keeps what it holds.
    if (result == StoreResult::kStored && text.size() > maxPacketSize_) result = StoreResult::kTooLarge;
    if (result == StoreResult::kStored) {
      try {
        if (!qelcore::utility::FileUtils::SimpleWriteStringToFile(sidecarPath_, text)) {
          result = StoreResult::kWriteFailed;
        }
      } catch (...) {
        result = StoreResult::kWriteFailed;  // whoever waits for this change must hear of it
      }
    }
    lastWrite_ = result;
    written_ = made;
    stored_.notify_all();
  }
  stored_.wait(lock, [&] { return written_ >= wanted; });
  return lastWrite_;
}

}  // namespace qelmetadata
