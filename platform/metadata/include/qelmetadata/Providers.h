#pragma once
// The framework's providers: over an XMP packet in memory, over a file, and over several items.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <qelcore/Strings.h>
#include <qelmetadata/MetaDataProvider.h>

namespace qelmetadata {

namespace detail {
class SidecarWriter;
}

/// A provider over XMP held in memory.
class PacketProvider : public MetaDataProvider {
 public:
  /// Parses an RDF/XML packet (with or without wrapper). An empty packet gives an empty XMP
  /// object; a packet the toolkit cannot read gives a provider without metadata.
  explicit PacketProvider(std::string_view packet);
  /// Holds the object (a null pointer: no metadata).
  explicit PacketProvider(korvel::xmp::XMPMetaPtr xmp);

  /// Replaces the metadata by a new object parsed from packet (as the constructor does) and
  /// notifies the listeners.
  void ResetPacket(std::string_view packet);
};

/// What a file provider made of its file: kRead when it holds metadata, else why it holds none.
enum class FileReadStatus {
  kRead,
  kMissing,           ///< no such file
  kBrokenLink,        ///< a symbolic link to nothing, or a loop of links
  kNotRegularFile,    ///< a folder, FIFO, device or socket: never opened
  kPermissionDenied,  ///< the file may not be read
  kTooLarge,          ///< the sidecar or the embedded packet is larger than the provider's limit
  kNotXMP,            ///< read, but its packet cannot be parsed or is cut short
  kReadFailed         ///< the system failed while reading
};

/// A provider over a file's XMP:
///  * a sidecar (a name ending in ".xmp"): its packet;
///  * any other file: the sidecar beside it ("clip.xmp", else "clip.mov.xmp", for "clip.mov"),
///    else the first XMP packet embedded in the file (between "<?xpacket begin" and
///    "<?xpacket end"), else an empty XMP object.
/// Only regular files are opened. A file that cannot be read, a packet that the toolkit cannot
/// parse and a packet or sidecar larger than the provider's limit give a provider without
/// metadata; GetReadStatus tells which. Media files are never written: while XMP writing is
/// enabled, changes are stored in the sidecar (created beside a media file when it has none),
/// replaced in one step.
/// The end of an update access does not write the sidecar itself: the framework's writer stores
/// it on a thread of its own once edits pause, once for a burst of them. The last change is
/// stored before the provider is destroyed, before a provider is opened on the same sidecar, by
/// Terminate and at exit; HasUnsavedChanges and StoreNow wait for it.
class FileProvider : public MetaDataProvider {
 public:
  /// The largest packet a provider reads and writes unless it is given another limit: far above
  /// what hours of transcript need, and what the framework's settings files may hold.
  static constexpr std::size_t kMaxPacketSize = 256u * 1024u * 1024u;

  explicit FileProvider(qelcore::U16String const& filePath, std::size_t maxPacketSize = kMaxPacketSize);
  /// Stores the last change first.
  ~FileProvider() override;

  /// Writing needs metadata and XMP writing enabled.
  bool CanAccessPath(Path const& path, bool forWriting) const override;

  /// The file the metadata was read from (the sidecar or the media file); empty when none.
  qelcore::U16String const& GetSourcePath() const { return sourcePath_; }
  /// The sidecar that changes go to.
  qelcore::U16String const& GetSidecarPath() const { return sidecarPath_; }
  /// True when changes could not be stored (writing disabled, the packet larger than the limit,
  /// or the write failed). Waits until the last change has been stored.
  bool HasUnsavedChanges() const;
  /// Stores the last change now, on this thread (or waits for the write under way). Raises the
  /// framework's error, as CommitChanges, when it could not be stored.
  void StoreNow();
  /// What reading the file gave (for a media file: its sidecar's or its own status).
  FileReadStatus GetReadStatus() const { return readStatus_; }
  std::size_t GetMaxPacketSize() const { return maxPacketSize_; }

 protected:
  /// Writes the sidecar now. Raises the framework's error, the sidecar left as it was, when the
  /// packet is larger than the provider reads back or the write fails.
  void CommitChanges(std::set<Path> const& changedPaths) override;
  /// Schedules the sidecar's write on the framework's writer.
  void CommitChangesLater(std::set<Path> const& changedPaths) override;

 private:
  friend class detail::SidecarWriter;
  enum class StoreResult { kStored, kDisabled, kTooLarge, kWriteFailed };

  void Read(qelcore::U8String const& path, bool isSidecar);
  /// Counts a change to be stored; false when XMP writing is disabled (or nothing can be stored).
  bool NoteChange();
  /// Writes the sidecar when it is behind the last change (the text is made under the XMP lock,
  /// written outside it), or waits for the thread that is writing it; what the sidecar's last
  /// write gave.
  StoreResult StorePending() const;

  qelcore::U16String sourcePath_;
  qelcore::U16String sidecarPath_;
  std::size_t maxPacketSize_;
  FileReadStatus readStatus_ = FileReadStatus::kMissing;
  // Under the XMP lock: changes counted, changes whose text has been made, and whether the last
  // change found writing disabled.
  std::uint64_t changes_ = 0;
  mutable std::uint64_t serialized_ = 0;
  bool writingDisabled_ = false;
  // Under fileMutex_: the change the sidecar holds, and what its last write gave.
  mutable std::mutex fileMutex_;
  mutable std::condition_variable stored_;
  mutable std::uint64_t written_ = 0;
  mutable StoreResult lastWrite_ = StoreResult::kStored;
};

/// A provider over several items (a multiple selection). Its XMP object merges theirs: what all
/// items hold alike is copied, a value on which they differ (or that only some hold) is copied from
/// the first item holding it and marked, so that GetValue reports kGetValueResult_Multiple there.
/// Structures are merged field by field. Changes made through it are copied to every item when the
/// update access ends; a save recorded in the merged object (a new xmpMM:InstanceID whose "saved"
/// event ends xmpMM:History) gives every item a new InstanceID of its own and a copy of the event
/// naming it. A change of an item's metadata rebuilds the merge in the same XMP object.
/// Without items holding metadata it has none.
class MultipleItemsProvider : public MetaDataProvider {
 public:
  static boost::shared_ptr<MultipleItemsProvider> Create(
      std::vector<boost::shared_ptr<MetaDataProvider>> const& items);
  ~MultipleItemsProvider() override;

  /// Reading as the base; writing only when every item grants it.
  bool CanAccessPath(Path const& path, bool forWriting) const override;

  std::vector<boost::shared_ptr<MetaDataProvider>> const& GetItems() const { return items_; }

 protected:
  void CommitChanges(std::set<Path> const& changedPaths) override;

 private:
  explicit MultipleItemsProvider(std::vector<boost::shared_ptr<MetaDataProvider>> const& items);
  void Merge();
  void OnItemChanged();

  std::vector<boost::shared_ptr<MetaDataProvider>> items_;
  std::vector<boost::shared_ptr<MetaDataChangedFunction>> itemListeners_;
  bool committing_ = false;
  /// The merged InstanceID after the last merge or commit.
  std::string mergedInstanceID_;
};

}  // namespace qelmetadata
