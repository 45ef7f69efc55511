#pragma once
// What reading and saving a temporal document share: where tracks and markers stand in the XMP,
// times in frames and ticks, the marker fields held as texts, the reader of one marker item, and
// the digests of the tracks remembered per instance.

#include <algorithm>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPNamespaces.h>
#include <korvelxmp/XMPPath.h>
#include <qelmediatypes/TickTime.h>
#include <qeltemporalxmp/XMPTemporalMetadataInfo.h>
#include <qeltemporalxmp/XMPTrack.h>

namespace qeltemporalxmp {
namespace detail {

constexpr char const* kDM = korvel::xmp::ns::kXMPDynamicMedia;

// --- Times in frames and ticks -------------------------------------------------------------------

using Wide = __int128;

constexpr Wide kTicksPerSecond = qelmediatypes::TickTime::kTicksPerSecond;

/// numerator / denominator rounded to the nearest integer, halves away from zero.
inline Wide RoundedQuotient(Wide numerator, Wide denominator) {
  Wide const half = denominator / 2;
  return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

/// Frames at rate as ticks; false when the result lies outside the ordinary tick range.
inline bool FramesToTicks(std::int64_t frames, XMPFrameRate const& rate, std::int64_t& ticks) {
  Wide const result =
      RoundedQuotient(Wide(frames) * kTicksPerSecond * rate.denominator, Wide(rate.numerator));
  if (result <= Wide(INT64_MIN) || result > Wide(INT64_MAX)) return false;
  ticks = static_cast<std::int64_t>(result);
  return true;
}

/// Ticks as frames at rate, rounded to the nearest frame (a frame count always fits: a frame is
/// never shorter than a tick by more than the rate bounds allow).
inline std::string TicksToFrames(std::int64_t ticks, XMPFrameRate const& rate) {
  Wide frames = RoundedQuotient(Wide(ticks) * rate.numerator, kTicksPerSecond * rate.denominator);
  frames = std::clamp(frames, Wide(INT64_MIN), Wide(INT64_MAX));
  return std::to_string(static_cast<std::int64_t>(frames));
}

// --- Where tracks and markers stand --------------------------------------------------------------

inline std::string TrackPath(std::int32_t index) {
  return korvel::xmp::ComposeArrayItemPath(kDM, "Tracks", index);
}

inline std::string FieldPath(std::string const& structPath, char const* field) {
  return korvel::xmp::ComposeStructFieldPath(kDM, structPath, kDM, field);
}

/// The marker fields held as texts, by their names in a marker structure.
struct TextField {
  char const* name;
  int field;
};
inline constexpr TextField kTextFields[] = {
    {"name", XMPTemporalMetadataInfo::kInfoField_Name},
    {"comment", XMPTemporalMetadataInfo::kInfoField_Comment},
    {"type", XMPTemporalMetadataInfo::kInfoField_Type},
    {"location", XMPTemporalMetadataInfo::kInfoField_Location},
    {"target", XMPTemporalMetadataInfo::kInfoField_Target},
    {"cuePointType", XMPTemporalMetadataInfo::kInfoField_CuePointType},
    {"speaker", XMPTemporalMetadataInfo::kInfoField_Speaker},
    {"probability", XMPTemporalMetadataInfo::kInfoField_Probability},
};

// --- Digests remembered per instance -------------------------------------------------------------

/// The Tracks digests documents remember for the instances they read or wrote: per XMP object
/// (by its serial, never by its address) and InstanceID, the digest of the tracks as they stood
/// under that instance. Shared by every document of the process; only the most recent entries
/// are kept.
class InstanceDigests {
 public:
  static InstanceDigests& Shared() {
    static InstanceDigests table;
    return table;
  }

  /// Remembers digest for the instance; an entry already there is replaced only with replace
  /// (a save writes the tracks of its new instance; a reader keeps what the instance first held).
  void Remember(std::uint64_t serial, std::string const& instanceID, std::uint64_t digest,
                bool replace) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto const found = Find(serial, instanceID);
    if (found != entries_.end()) {
      if (replace) found->digest = digest;
      entries_.splice(entries_.begin(), entries_, found);
      return;
    }
    entries_.push_front({serial, instanceID, digest});
    if (entries_.size() > kCapacity) entries_.pop_back();
  }

  bool Lookup(std::uint64_t serial, std::string const& instanceID, std::uint64_t& digest) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto const found = Find(serial, instanceID);
    if (found == entries_.end()) return false;
    digest = found->digest;
    entries_.splice(entries_.begin(), entries_, found);
    return true;
  }

 private:
  static constexpr std::size_t kCapacity = 256;
  struct Entry {
    std::uint64_t serial;
    std::string instanceID;
    std::uint64_t digest;
  };
  using Entries = std::list<Entry>;

  Entries::iterator Find(std::uint64_t serial, std::string const& instanceID) {
    return std::find_if(entries_.begin(), entries_.end(), [&](Entry const& entry) {
      return entry.serial == serial && entry.instanceID == instanceID;
    });
  }

  std::mutex mutex_;
  Entries entries_;  // most recently used first
};

}  // namespace detail
}  // namespace qeltemporalxmp

// The marker fields the document reads into members; anything else must be a plain value, kept
// as an extra field. Markers are read through views of the toolkit's nodes, so that a long track
// is read without a path parsed or a node copied per field.
class MarkerReader {
 public:
  static bool Read(korvel::xmp::XMPNodeRef const& node, XMPFrameRate const& rate,
                   XMPTemporalMetadataInfo& marker);
  static bool Read(korvel::xmp::XMPMeta const& xmp, std::string const& markerPath,
                   XMPFrameRate const& rate, XMPTemporalMetadataInfo& marker) {
    return Read(xmp.GetNode(qeltemporalxmp::detail::kDM, markerPath), rate, marker);
  }
};
