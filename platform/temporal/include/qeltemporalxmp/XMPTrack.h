#pragma once
// One track of temporal metadata: a type ("Speech", "Comment", ...), a name, the frame rate its
// XMP times are counted in, and its markers ordered by start.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <qeltemporalxmp/XMPTemporalMetadataInfo.h>

class XMPItemOrder;

/// A track's markers by start ticks, ascending; equal starts keep their insertion order.
using MarkerList = std::multimap<std::int64_t, XMPTemporalMetadataInfo>;
/// Stays valid until its own marker is removed; the end iterator stays valid while the track
/// lives.
using MarkerListIterator = MarkerList::iterator;

/// A frame rate as the XMP Dynamic Media schema writes it: "f<rate>" or
/// "f<numerator>s<denominator>" frames per second (both positive decimal integers).
struct XMPFrameRate {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;

  /// Parses the text; false (and the rate left as it was) for any other form, for zero values and
  /// for a numerator beyond 2^48 or a denominator beyond 2^32.
  bool Parse(std::string const& text);
  std::string ToString() const;
  bool IsValid() const { return numerator > 0 && denominator > 0; }
};

class XMPTrack {
 public:
  using MarkerList = ::MarkerList;
  using MarkerListIterator = ::MarkerListIterator;

  /// An empty track of the given type and name, its times counted at frameRate.
  XMPTrack(std::string const& type, std::string const& name, XMPFrameRate const& frameRate);
  XMPTrack(XMPTrack const&) = delete;
  XMPTrack& operator=(XMPTrack const&) = delete;
  ~XMPTrack();

  void GetTrackType(std::string& type) const { type = type_; }
  void GetTrackName(std::string& name) const { name = name_; }
  XMPFrameRate const& GetFrameRate() const { return frameRate_; }

  MarkerListIterator MarkerListIteratorBegin() { return markers_.begin(); }
  MarkerListIterator MarkerListIteratorEnd() { return markers_.end(); }
  /// The markers themselves (for searches by start). A marker put into the list directly, or
  /// erased from it, is found by the next save, which then looks at every marker once. A node
  /// taken out with extract() stays the track's until it is destroyed; while it is out, the save
  /// removes its item, and put back later it is a new marker.
  MarkerList& GetMarkerList() { return markers_; }
  MarkerList const& GetMarkerList() const { return markers_; }

  /// Adds marker under its startTicks. It lands immediately before position when its start lies
  /// between the starts of position's predecessor and of position (position's start counting as
  /// unbounded at the end); otherwise at its place by start, after the markers of equal start.
  /// Returns the new marker.
  MarkerListIterator AddMarker(MarkerListIterator position, XMPTemporalMetadataInfo const& marker);
  /// Removes the marker (not the end); the other iterators stay valid.
  void RemoveMarker(MarkerListIterator marker);

 private:
  friend class XMPDocOpsTemporal;

  // What a save that writes only what changed needs: the changes since the last save (shared with
  // every marker of the track, see XMPTemporalMetadataInfo::Stored), the items of the XMP's
  // markers array, and the sum of the stored markers' digests.
  std::shared_ptr<XMPMarkerLedger> ledger_;
  std::unique_ptr<XMPItemOrder> items_;
  std::uint64_t digestSum_ = 0;

  std::string type_;
  std::string name_;
  XMPFrameRate frameRate_;
  MarkerList markers_;
  // The item of the XMP's track list this track was read from (1-based); 0 for none.
  std::int32_t itemIndex_ = 0;
};
