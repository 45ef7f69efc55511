#pragma once
// The framework's providers: over an XMP packet in memory, over a file, and over several items.

#include <string>
#include <string_view>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <qelcore/Strings.h>
#include <qelmetadata/MetaDataProvider.h>

namespace qelmetadata {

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

/// A provider over a file's XMP:
///  * a sidecar (a name ending in ".xmp"): its packet;
///  * any other file: the sidecar beside it ("clip.xmp", else "clip.mov.xmp", for "clip.mov"),
///    else the first XMP packet embedded in the file (between "<?xpacket begin" and
///    "<?xpacket end"), else an empty XMP object.
/// A file that cannot be read, a packet that the toolkit cannot parse and a packet or sidecar of
/// more than kMaxPacketSize bytes give a provider without metadata. Media files are never written:
/// while XMP writing is enabled, changes are stored in the sidecar (created beside a media file
/// when it has none), replaced in one step.
class FileProvider : public MetaDataProvider {
 public:
  static constexpr std::size_t kMaxPacketSize = 16u * 1024u * 1024u;

  explicit FileProvider(qelcore::U16String const& filePath);

  /// Writing needs metadata and XMP writing enabled.
  bool CanAccessPath(Path const& path, bool forWriting) const override;

  /// The file the metadata was read from (the sidecar or the media file); empty when none.
  qelcore::U16String const& GetSourcePath() const { return sourcePath_; }
  /// The sidecar that changes go to.
  qelcore::U16String const& GetSidecarPath() const { return sidecarPath_; }
  /// True when changes could not be stored (writing disabled or the write failed).
  bool HasUnsavedChanges() const { return unsaved_; }

 protected:
  void CommitChanges(std::set<Path> const& changedPaths) override;

 private:
  qelcore::U16String sourcePath_;
  qelcore::U16String sidecarPath_;
  bool unsaved_ = false;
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
