#pragma once
// A temporal view over one XMP object: the tracks stored under the XMP Dynamic Media property
// "Tracks" (a bag of track structures, each with trackName, trackType, frameRate and a seq of
// markers), read when the document is opened and written back by PrepareForSave, which also
// records the save in the Media Management history so that HasPartChanged can tell later whether
// the tracks changed after a given instance.
//
// Reading is lenient and loses nothing: a track item that is not a structure, has no valid frame
// rate, or holds a marker without a readable start time (or with a duration or start time that is
// not a decimal integer, or out of range in ticks) is not listed, and PrepareForSave leaves it as
// it is stored. A marker without duration has duration zero; unknown simple marker fields are
// kept (see XMPTemporalMetadataInfo::ExtraField).

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>
#include <boost/core/noncopyable.hpp>
#include <korvelxmp/XMPMeta.h>
#include <qeltemporalxmp/XMPTrack.h>

using TrackList = std::list<XMPTrack>;
/// A track keeps its address while the document lives.
using TrackListIterator = TrackList::iterator;

class XMPDocOpsTemporal : private boost::noncopyable {
 public:
  XMPDocOpsTemporal();
  ~XMPDocOpsTemporal();

  /// Opens the document over xmp and reads its tracks, replacing what an earlier open read. The
  /// document holds a reference to the object and keeps using it. filePath names the file the
  /// XMP belongs to ("" or null: none); it is kept for the caller, not read. No option bits are
  /// defined: pass 0. False, with no tracks, for a null object.
  bool OpenXMP(__XMPMeta__* xmp, char const* filePath, std::uint32_t options);
  /// The same for a client wrapper of the toolkit object (anything with GetInternalRef()).
  template <class ClientMeta>
  bool OpenXMP(ClientMeta const& meta, char const* filePath, std::uint32_t options) {
    return OpenXMP(meta.GetInternalRef(), filePath, options);
  }

  /// The object opened over; null before OpenXMP.
  __XMPMeta__* GetXMP() const;
  /// Whether the object has not changed since the document read or last wrote its tracks: its
  /// tracks are then the object's as they stand, and asking this document HasPartChanged answers
  /// as a document opened afresh would.
  bool IsUpToDate() const { return xmp_ && xmp_->Revision() == revision_; }
  std::string const& GetFilePath() const { return filePath_; }

  TrackListIterator TrackListIteratorBegin() { return tracks_.begin(); }
  TrackListIterator TrackListIteratorEnd() { return tracks_.end(); }

  /// The track read from the first item of the XMP's track list whose trackType is type; null
  /// when no item has that type, and when the first such item could not be read: it is not
  /// listed, and a later track of the type is not taken in its place.
  XMPTrack* FirstTrackOfType(std::string const& type);

  /// Tells the document that tracks or their markers were changed; PrepareForSave writes them.
  void TrackListChanged() { tracksChanged_ = true; }
  bool HasChanges() const { return tracksChanged_; }

  /// When tracks changed: writes what changed of the listed tracks' markers into their items of
  /// the XMP's track list, gives the XMP a new xmpMM:InstanceID and appends a "saved" event
  /// naming the Tracks part (TracksPartKey) to xmpMM:History. Only changed markers are written:
  /// a removed marker's item is deleted, a changed one gets the fields that differ from its item
  /// (its other fields stay as they are), a new one gets a new item after its predecessor's (in
  /// start order) or first. Every other marker, field and track stays exactly as stored: order,
  /// forms, empty fields and fields of other namespaces. Where the XMP was changed under the
  /// document and a track's markers array no longer holds what the document read, that track's
  /// markers are written whole, in start order, as a seq. softwareAgent, when not null or empty, is recorded in the event. No option
  /// bits are defined: pass 0. Returns whether anything was written; without changes or without
  /// an XMP object nothing is. A text the toolkit cannot store (a control character) raises its
  /// XMPException, and then nothing has been written.
  bool PrepareForSave(char const* softwareAgent, std::uint32_t options);

  /// Whether the part named by partKey ("/metadata/<prefix>/<property>", "/metadata" for all
  /// metadata, "/" or "" for everything) may have changed after the instance instanceID. False
  /// when the XMP's InstanceID is still instanceID, or when the history holds an event of that
  /// instance, no later event names a part that contains partKey or lies inside it (an event
  /// naming no part changed everything) and the last event is of the current instance. True in
  /// every other case: for a null or empty instanceID, an instance the history does not know, and
  /// without an XMP object.
  ///
  /// A change of the tracks that records no new instance (a property under Tracks set directly)
  /// is told apart by a digest: every document remembers, for its XMP object and the instance it
  /// opened, a digest of the tracks as it first read them there (another document opening that
  /// instance later keeps the first one), and a save remembers the tracks it wrote under the new
  /// instance. Where partKey overlaps the Tracks part and a digest is remembered for the object
  /// and instanceID, the answer is also true when the tracks as this document read them at
  /// OpenXMP (or wrote them at its last save) give another digest: open a fresh document to ask
  /// about the XMP as it is now. Without a remembered digest (another object, or an instance
  /// long unused among the few hundred remembered) the history alone answers.
  bool HasPartChanged(char const* instanceID, char const* partKey) const;

  /// The part key of the Tracks property: "/metadata/xmpDM/Tracks".
  static std::string TracksPartKey();

 private:
  void ReadTracks();
  /// Lists the track of item index when it can be read; type (with typed) is its trackType when
  /// it has one.
  bool ReadTrack(std::int32_t index, std::string& type, bool& typed);
  /// A digest of the listed tracks as they stand in the XMP (read, or last written).
  std::uint64_t DigestOfTracks() const;
  /// Whether partKey overlaps the Tracks part and the digest remembered for instanceID of this
  /// object differs from this document's; false where none is remembered.
  bool TracksDifferFromInstance(std::string const& instanceID, std::string const& partKey) const;
  /// A digest of one marker as the XMP holds it after it was read or written.
  static std::uint64_t MarkerDigest(XMPTemporalMetadataInfo const& marker);

  // Writing (see PrepareForSave).
  /// The track's markers that a save writes, in the order of the marker list: those its ledger
  /// lists as changed or new. Where markers were put into or taken out of the list directly, every
  /// marker is first looked at once (AdoptEveryMarker).
  static std::vector<MarkerListIterator> MarkersToWrite(XMPTrack& track);
  /// The listed markers in list order; false when one of them is no longer under its key.
  static bool FindListedMarkers(XMPTrack& track, std::vector<MarkerListIterator>& markers);
  /// Gives the track a fresh ledger that holds every marker of its list: markers new to it are
  /// listed as new, and stored items whose markers left the list are listed as removed.
  static void AdoptEveryMarker(XMPTrack& track);
  static bool TrackItemExists(korvel::xmp::XMPMeta const& xmp, XMPTrack const& track);
  /// Whether the track's item holds, item by item, the markers the document read or last wrote.
  static bool IsTrackAsStored(korvel::xmp::XMPMeta const& xmp, XMPTrack const& track);
  static void SaveTrackInPlace(korvel::xmp::XMPMeta& xmp, XMPTrack& track,
                               std::vector<MarkerListIterator> const& writes);
  static void RewriteTrack(korvel::xmp::XMPMeta& xmp, XMPTrack& track);
  /// Every field of marker into the empty structure at itemPath.
  static void WriteMarker(korvel::xmp::XMPMeta& xmp, std::string const& itemPath,
                          XMPTemporalMetadataInfo const& marker, XMPFrameRate const& rate);
  /// The fields of marker that differ from its stored item's, into that item.
  static void PatchMarker(korvel::xmp::XMPMeta& xmp, std::string const& markersPath,
                          std::int32_t item, XMPTemporalMetadataInfo const& marker,
                          XMPFrameRate const& rate);
  /// Records marker as written at the item of node.
  static void MarkStored(XMPTrack& track, XMPTemporalMetadataInfo& marker, XMPItemNode* node);

  korvel::xmp::XMPMetaPtr xmp_;
  std::string filePath_;
  TrackList tracks_;
  /// The items of the track list that are structures with a trackType but could not be read:
  /// (1-based item, type).
  std::vector<std::pair<std::int32_t, std::string>> unreadableTracks_;
  bool tracksChanged_ = false;
  std::uint64_t tracksDigest_ = 0;
  /// The XMP's revision when the document last read or wrote its tracks.
  std::uint64_t revision_ = 0;
};
