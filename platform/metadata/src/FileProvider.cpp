// Reading a file's XMP: a sidecar, the sidecar beside a media file, or a packet embedded in it.

#include <qelmetadata/Providers.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <korvelxmp/XMPError.h>
#include <qelcore/FileSupport.h>
#include <qelmetadata/Framework.h>

namespace qelmetadata {

namespace {

using qelcore::U16String;
using qelcore::U8String;
using qelcore::utility::UTF16to8;
using qelcore::utility::UTF8to16;

char const kPacketBegin[] = "<?xpacket begin=";
char const kPacketEnd[] = "<?xpacket end=";
std::size_t const kChunkSize = 1u << 20;

bool IsRegularFile(U8String const& path, std::size_t* size = nullptr) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (size != nullptr) *size = static_cast<std::size_t>(info.st_size);
  return true;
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

korvel::xmp::XMPMetaPtr ReadSidecar(U8String const& path) {
  std::size_t size = 0;
  if (!IsRegularFile(path, &size) || size > FileProvider::kMaxPacketSize) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::string text(size, '\0');
  in.read(&text[0], static_cast<std::streamsize>(size));
  if (static_cast<std::size_t>(in.gcount()) != size) return nullptr;
  return Parse(text);
}

/// Scans the file in chunks for the first packet. found is false when the file has none; the
/// result is null when it cannot be read or its packet cannot be parsed.
korvel::xmp::XMPMetaPtr ReadEmbeddedPacket(U8String const& path, bool& readable) {
  readable = false;
  std::ifstream in(path, std::ios::binary);
  if (!in || !IsRegularFile(path)) return nullptr;
  readable = true;
  std::string window;  // unscanned text carried over between chunks
  std::string packet;
  bool inPacket = false;
  std::string chunk(kChunkSize, '\0');
  while (in) {
    in.read(&chunk[0], static_cast<std::streamsize>(chunk.size()));
    std::size_t const got = static_cast<std::size_t>(in.gcount());
    if (got == 0) break;
    window.append(chunk, 0, got);
    if (!inPacket) {
      std::size_t const begin = window.find(kPacketBegin);
      if (begin == std::string::npos) {
        // Keep a tail long enough to hold a marker cut by the chunk boundary.
        std::size_t const keep = sizeof kPacketBegin - 1;
        if (window.size() > keep) window.erase(0, window.size() - keep);
        continue;
      }
      window.erase(0, begin);
      inPacket = true;
    }
    std::size_t const end = window.find(kPacketEnd);
    if (end != std::string::npos) {
      std::size_t const close = window.find("?>", end);
      if (close != std::string::npos) {
        packet = window.substr(0, close + 2);
        break;
      }
    }
    if (window.size() > FileProvider::kMaxPacketSize) return nullptr;  // too large to be ours
  }
  if (!inPacket) return korvel::xmp::XMPMeta::New();  // no XMP: an empty object
  if (packet.empty()) return nullptr;                   // a packet cut short
  return Parse(packet);
}

}  // namespace

FileProvider::FileProvider(U16String const& filePath) {
  U8String const path = UTF16to8(filePath);
  if (path.empty()) return;
  if (EndsWithXmp(path)) {
    sourcePath_ = sidecarPath_ = filePath;
    if (auto xmp = ReadSidecar(path)) ReplaceXMP(xmp);
    return;
  }
  U8String const candidates[] = {ReplaceExtension(path), path + ".xmp"};
  sidecarPath_ = UTF8to16(candidates[0]);
  for (auto const& candidate : candidates) {
    if (IsRegularFile(candidate)) {
      sourcePath_ = sidecarPath_ = UTF8to16(candidate);
      if (auto xmp = ReadSidecar(candidate)) ReplaceXMP(xmp);
      return;
    }
  }
  bool readable = false;
  auto xmp = ReadEmbeddedPacket(path, readable);
  if (readable) sourcePath_ = filePath;
  if (xmp) ReplaceXMP(xmp);
}

bool FileProvider::CanAccessPath(Path const& path, bool forWriting) const {
  if (forWriting && !IsXMPWritingEnabled()) return false;
  return MetaDataProvider::CanAccessPath(path, forWriting);
}

void FileProvider::CommitChanges(std::set<Path> const&) {
  korvel::xmp::XMPMeta* const xmp = GetXMP();
  if (xmp == nullptr || sidecarPath_.empty()) return;
  if (!IsXMPWritingEnabled()) {
    unsaved_ = true;
    return;
  }
  unsaved_ = true;  // until the write has succeeded
  std::string const text = xmp->SerializeToBuffer();
  unsaved_ = !qelcore::utility::FileUtils::SimpleWriteStringToFile(sidecarPath_, text);
}

}  // namespace qelmetadata
