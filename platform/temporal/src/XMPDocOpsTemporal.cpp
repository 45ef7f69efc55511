// Reading the XMP Dynamic Media track list into tracks and markers, writing the markers back, and
// what HasPartChanged consults: the Media Management save history, and digests of the tracks
// remembered per instance, which tell a change that recorded no new instance.
//
// Sections: times in frames and ticks; reading tracks and markers; digests of the tracks; writing
// markers; saving and the history.

#include <qeltemporalxmp/XMPDocOpsTemporal.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <list>
#include <mutex>
#include <korvelxmp/XMPNamespaceRegistry.h>
#include <korvelxmp/XMPNamespaces.h>
#include <korvelxmp/XMPPath.h>
#include <qelcore/Guid.h>
#include <qelmediatypes/TickTime.h>

#include "XMPItemOrder.h"
#include "XMPMarkerLedger.h"

using korvel::xmp::OptionBits;
using korvel::xmp::XMPMeta;
namespace ns = korvel::xmp::ns;

namespace {

constexpr char const* kDM = ns::kXMPDynamicMedia;

// --- Times in frames and ticks -------------------------------------------------------------------

using Wide = __int128;

constexpr Wide kTicksPerSecond = qelmediatypes::TickTime::kTicksPerSecond;

/// numerator / denominator rounded to the nearest integer, halves away from zero.
Wide RoundedQuotient(Wide numerator, Wide denominator) {
  Wide const half = denominator / 2;
  return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

/// Frames at rate as ticks; false when the result lies outside the ordinary tick range.
bool FramesToTicks(std::int64_t frames, XMPFrameRate const& rate, std::int64_t& ticks) {
  Wide const result =
      RoundedQuotient(Wide(frames) * kTicksPerSecond * rate.denominator, Wide(rate.numerator));
  if (result <= Wide(INT64_MIN) || result > Wide(INT64_MAX)) return false;
  ticks = static_cast<std::int64_t>(result);
  return true;
}

/// Ticks as frames at rate, rounded to the nearest frame (a frame count always fits: a frame is
/// never shorter than a tick by more than the rate bounds allow).
std::string TicksToFrames(std::int64_t ticks, XMPFrameRate const& rate) {
  Wide frames = RoundedQuotient(Wide(ticks) * rate.numerator, kTicksPerSecond * rate.denominator);
  frames = std::clamp(frames, Wide(INT64_MIN), Wide(INT64_MAX));
  return std::to_string(static_cast<std::int64_t>(frames));
}

/// A decimal integer with an optional minus sign and nothing else.
bool ParseInteger(std::string const& text, std::int64_t& value) {
  if (text.empty()) return false;
  auto const result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// --- Reading -------------------------------------------------------------------------------------

std::string TrackPath(std::int32_t index) {
  return korvel::xmp::ComposeArrayItemPath(kDM, "Tracks", index);
}

std::string FieldPath(std::string const& structPath, char const* field) {
  return korvel::xmp::ComposeStructFieldPath(kDM, structPath, kDM, field);
}

bool IsPlainValue(OptionBits options) {
  return (options & (korvel::xmp::kProp_CompositeMask | korvel::xmp::kProp_HasQualifiers)) == 0;
}

bool IsUnqualified(korvel::xmp::XMPNodeRef const& node, OptionBits form) {
  return node && (node.Options() & form) != 0 &&
         (node.Options() & korvel::xmp::kProp_HasQualifiers) == 0;
}

std::string const& DynamicMediaNS() {
  static std::string const uri(kDM);
  return uri;
}

bool ReadCuePointParams(korvel::xmp::XMPNodeRef const& array,
                        std::vector<XMPCuePointParam>& params) {
  for (std::size_t i = 0; i < array.ChildCount(); ++i) {
    korvel::xmp::XMPNodeRef const item = array.Child(i);
    if (!IsUnqualified(item, korvel::xmp::kProp_ValueIsStruct)) return false;
    std::string const* key = nullptr;
    std::string const* value = nullptr;
    for (std::size_t f = 0; f < item.ChildCount(); ++f) {
      korvel::xmp::XMPNodeRef const field = item.Child(f);
      if (field.Namespace() != DynamicMediaNS() || !IsPlainValue(field.Options())) return false;
      if (field.Name() == "key") {
        key = &field.Value();
      } else if (field.Name() == "value") {
        value = &field.Value();
      } else {
        return false;
      }
    }
    params.emplace_back(key ? key->c_str() : "", value ? value->c_str() : "");
  }
  return true;
}

}  // namespace

// The marker fields the document reads into members; anything else must be a plain value, kept
// as an extra field. Markers are read through views of the toolkit's nodes, so that a long track
// is read without a path parsed or a node copied per field.
class MarkerReader {
 public:
  static bool Read(korvel::xmp::XMPNodeRef const& node, XMPFrameRate const& rate,
                   XMPTemporalMetadataInfo& marker);
  static bool Read(XMPMeta const& xmp, std::string const& markerPath, XMPFrameRate const& rate,
                   XMPTemporalMetadataInfo& marker) {
    return Read(xmp.GetNode(kDM, markerPath), rate, marker);
  }
};

bool MarkerReader::Read(korvel::xmp::XMPNodeRef const& node, XMPFrameRate const& rate,
                        XMPTemporalMetadataInfo& marker) {
  if (!IsUnqualified(node, korvel::xmp::kProp_ValueIsStruct)) return false;

  using Info = XMPTemporalMetadataInfo;
  bool haveStart = false;
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    korvel::xmp::XMPNodeRef const field = node.Child(i);
    std::string const& fieldNS = field.Namespace();
    std::string const& name = field.Name();
    bool const own = fieldNS == DynamicMediaNS();
    if (own && name == "cuePointParams") {
      if (!IsUnqualified(field, korvel::xmp::kProp_ValueIsArray) ||
          !ReadCuePointParams(field, marker.values_.cuePointParams)) {
        return false;
      }
      continue;
    }
    if (!IsPlainValue(field.Options())) return false;
    std::string const& value = field.Value();
    if (!own) {
      marker.values_.extraFields.push_back({fieldNS, name, value});
      continue;
    }
    if (name == "startTime" || name == "duration") {
      bool const isStart = name == "startTime";
      std::int64_t frames = 0;
      std::int64_t ticks = 0;
      if (!ParseInteger(value, frames) || !FramesToTicks(frames, rate, ticks)) return false;
      (isStart ? marker.values_.startTicks : marker.values_.durationTicks) = ticks;
      Info::StoredTime& stored = isStart ? marker.stored_.start : marker.stored_.duration;
      stored.read = true;
      stored.ticks = ticks;
      stored.frames = value;
      haveStart = haveStart || isStart;
      continue;
    }
    static struct {
      char const* name;
      int field;
    } const kTextFields[] = {
        {"name", Info::kInfoField_Name},       {"comment", Info::kInfoField_Comment},
        {"type", Info::kInfoField_Type},       {"location", Info::kInfoField_Location},
        {"target", Info::kInfoField_Target},   {"cuePointType", Info::kInfoField_CuePointType},
        {"speaker", Info::kInfoField_Speaker}, {"probability", Info::kInfoField_Probability},
    };
    bool known = false;
    for (auto const& text : kTextFields) {
      if (name == text.name) {
        marker.SetMarkerField(text.field, value);
        known = true;
        break;
      }
    }
    if (!known) marker.values_.extraFields.push_back({fieldNS, name, value});
  }
  if (!marker.stored_.duration.read) {
    // A marker without duration is a point in time; written back without duration while that
    // stays so.
    marker.stored_.duration.read = true;
    marker.stored_.duration.absent = true;
    marker.stored_.duration.ticks = 0;
  }
  return haveStart;
}

XMPDocOpsTemporal::XMPDocOpsTemporal() = default;
XMPDocOpsTemporal::~XMPDocOpsTemporal() = default;

// --- Digests of the tracks -----------------------------------------------------------------------

namespace {

/// FNV-1a over length-prefixed texts, so that no two different sequences of texts run together
/// into one.
class Digest {
 public:
  void Add(std::string const& text) {
    AddNumber(text.size());
    for (char c : text) AddByte(static_cast<unsigned char>(c));
  }
  void AddNumber(std::uint64_t number) {
    for (int i = 0; i < 8; ++i) AddByte(static_cast<unsigned char>(number >> (8 * i)));
  }
  std::uint64_t Value() const { return value_; }

 private:
  void AddByte(unsigned char byte) {
    value_ ^= byte;
    value_ *= 1099511628211ull;
  }
  std::uint64_t value_ = 14695981039346656037ull;
};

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

/// The XMP's InstanceID when it is a simple, non-empty value.
bool CurrentInstanceID(XMPMeta const& xmp, std::string& id) {
  OptionBits options = 0;
  return xmp.GetProperty(ns::kXMPMediaManagement, "InstanceID", &id, &options) &&
         (options & korvel::xmp::kProp_CompositeMask) == 0 && !id.empty();
}

}  // namespace

std::uint64_t XMPDocOpsTemporal::MarkerDigest(XMPTemporalMetadataInfo const& marker) {
  using Info = XMPTemporalMetadataInfo;
  static int const kTextFields[] = {
      Info::kInfoField_Name,     Info::kInfoField_Comment,      Info::kInfoField_Type,
      Info::kInfoField_Location, Info::kInfoField_Target,       Info::kInfoField_CuePointType,
      Info::kInfoField_Speaker,  Info::kInfoField_Probability,
  };
  // Times enter as the frame texts the XMP holds (read, or last written), so that a save's own
  // tracks and a later read of them give one digest.
  auto const addTime = [](Digest& digest, Info::StoredTime const& stored, std::int64_t ticks) {
    digest.AddNumber(stored.absent ? 1 : 0);
    digest.Add(stored.read ? stored.frames : "t" + std::to_string(ticks));
  };
  Digest digest;
  std::string text;
  addTime(digest, marker.stored_.start, marker.startTicks);
  addTime(digest, marker.stored_.duration, marker.durationTicks);
  for (int field : kTextFields) {
    marker.GetMarkerField(text, field);
    digest.Add(text);
  }
  digest.AddNumber(marker.cuePointParams.size());
  for (XMPCuePointParam const& param : marker.cuePointParams) {
    digest.Add(param.Key());
    digest.Add(param.Value());
  }
  digest.AddNumber(marker.GetExtraFields().size());
  for (Info::ExtraField const& extra : marker.GetExtraFields()) {
    digest.Add(extra.fieldNamespace);
    digest.Add(extra.fieldName);
    digest.Add(extra.value);
  }
  // Mixed, so that the sum over a track's markers does not add up their structure.
  std::uint64_t value = digest.Value();
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
  return value ^ (value >> 31);
}

std::uint64_t XMPDocOpsTemporal::DigestOfTracks() const {
  // Each track's markers enter as the sum of their digests, which a save keeps up to date for the
  // markers it writes; the digest is thus the same for a track however its markers are stored in
  // order, and costs nothing per marker to take.
  Digest digest;
  for (XMPTrack const& track : tracks_) {
    digest.AddNumber(static_cast<std::uint64_t>(track.itemIndex_));
    digest.Add(track.type_);
    digest.Add(track.name_);
    digest.AddNumber(static_cast<std::uint64_t>(track.frameRate_.numerator));
    digest.AddNumber(static_cast<std::uint64_t>(track.frameRate_.denominator));
    digest.AddNumber(track.digestSum_);
  }
  return digest.Value();
}

bool XMPDocOpsTemporal::OpenXMP(__XMPMeta__* xmp, char const* filePath, std::uint32_t) {
  xmp_.reset(xmp != nullptr ? XMPMeta::FromRef(xmp) : nullptr);
  filePath_ = filePath != nullptr ? filePath : "";
  tracksChanged_ = false;
  ReadTracks();
  tracksDigest_ = DigestOfTracks();
  revision_ = xmp_ ? xmp_->Revision() : 0;
  std::string id;
  if (xmp_ && CurrentInstanceID(*xmp_, id)) {
    InstanceDigests::Shared().Remember(xmp_->Serial(), id, tracksDigest_, false);
  }
  return xmp_ != nullptr;
}

__XMPMeta__* XMPDocOpsTemporal::GetXMP() const { return xmp_.get(); }

XMPTrack* XMPDocOpsTemporal::FirstTrackOfType(std::string const& type) {
  XMPTrack* first = nullptr;
  for (XMPTrack& track : tracks_) {
    if (track.type_ == type) {
      first = &track;
      break;
    }
  }
  for (auto const& unreadable : unreadableTracks_) {
    if (unreadable.second == type && (first == nullptr || unreadable.first < first->itemIndex_)) {
      return nullptr;
    }
  }
  return first;
}

void XMPDocOpsTemporal::ReadTracks() {
  tracks_.clear();
  unreadableTracks_.clear();
  if (!xmp_) return;
  XMPMeta const& xmp = *xmp_;
  OptionBits listOptions = 0;
  if (!xmp.GetProperty(kDM, "Tracks", nullptr, &listOptions) ||
      (listOptions & korvel::xmp::kProp_ValueIsArray) == 0) {
    return;
  }
  std::int32_t const count = xmp.CountArrayItems(kDM, "Tracks");
  for (std::int32_t index = 1; index <= count; ++index) {
    std::string type;
    bool typed = false;
    bool listed = false;
    try {
      listed = ReadTrack(index, type, typed);
    } catch (korvel::xmp::XMPException const&) {
      // A track the toolkit cannot address is not listed and stays as stored.
    }
    if (typed && !listed) unreadableTracks_.emplace_back(index, type);
  }
}

bool XMPDocOpsTemporal::ReadTrack(std::int32_t index, std::string& type, bool& typed) {
  XMPMeta const& xmp = *xmp_;
  std::string const trackPath = TrackPath(index);
  OptionBits options = 0;
  xmp.GetProperty(kDM, trackPath, nullptr, &options);
  if ((options & korvel::xmp::kProp_ValueIsStruct) == 0) return false;

  std::string name;
  std::string rateText;
  typed = xmp.GetStructField(kDM, trackPath, kDM, "trackType", &type, nullptr);
  xmp.GetStructField(kDM, trackPath, kDM, "trackName", &name, nullptr);
  XMPFrameRate rate;
  if (!xmp.GetStructField(kDM, trackPath, kDM, "frameRate", &rateText, nullptr) ||
      !rate.Parse(rateText)) {
    return false;
  }

  MarkerList markers;
  std::vector<XMPTemporalMetadataInfo*> byItem;  // the markers in item order
  std::string const markersPath = FieldPath(trackPath, "markers");
  if (korvel::xmp::XMPNodeRef const array = xmp.GetNode(kDM, markersPath)) {
    if (!IsUnqualified(array, korvel::xmp::kProp_ValueIsArray)) return false;
    byItem.reserve(array.ChildCount());
    for (std::size_t m = 0; m < array.ChildCount(); ++m) {
      XMPTemporalMetadataInfo marker;
      if (!MarkerReader::Read(array.Child(m), rate, marker)) return false;
      byItem.push_back(&markers.emplace(marker.startTicks, std::move(marker))->second);
    }
  }

  XMPTrack& track = tracks_.emplace_back(type, name, rate);
  track.markers_ = std::move(markers);  // the markers keep their addresses
  std::vector<XMPItemNode*> const nodes = track.items_->Assign(byItem.size());
  for (std::size_t i = 0; i < byItem.size(); ++i) {
    nodes[i]->digest = MarkerDigest(*byItem[i]);
    track.digestSum_ += nodes[i]->digest;
    byItem[i]->stored_.node = nodes[i];
  }
  for (auto& entry : track.markers_) XMPMarkerLedger::Adopt(entry.second, track.ledger_, entry.first);
  track.itemIndex_ = index;
  return true;
}

// --- Writing -------------------------------------------------------------------------------------
//
// A save writes what changed since the document read or last wrote the XMP: a removed marker's
// item goes, a changed marker's item gets the fields that changed, a new marker gets an item of
// its own after its predecessor's. Every other item stays exactly as stored. A track whose
// markers array no longer holds what the document read (the XMP was changed under it) is written
// whole instead, in start order.

namespace {

using Info = XMPTemporalMetadataInfo;

struct TextField {
  char const* name;
  int field;
};
TextField const kTextFields[] = {
    {"name", Info::kInfoField_Name},       {"comment", Info::kInfoField_Comment},
    {"type", Info::kInfoField_Type},       {"location", Info::kInfoField_Location},
    {"target", Info::kInfoField_Target},   {"cuePointType", Info::kInfoField_CuePointType},
    {"speaker", Info::kInfoField_Speaker}, {"probability", Info::kInfoField_Probability},
};

std::string TimeText(std::int64_t ticks, Info::StoredTime const& stored, XMPFrameRate const& rate) {
  if (stored.read && stored.ticks == ticks) return stored.frames;
  return TicksToFrames(ticks, rate);
}

bool DurationStaysAbsent(Info::StoredTime const& stored, std::int64_t ticks) {
  return stored.read && stored.absent && ticks == stored.ticks;
}

/// Sets a simple field, or removes it for the empty text.
void SetOrDeleteField(XMPMeta& xmp, std::string const& structPath, std::string const& fieldNS,
                      std::string const& name, std::string const& value) {
  if (value.empty()) {
    xmp.DeleteStructField(kDM, structPath, fieldNS, name);
  } else {
    xmp.SetStructField(kDM, structPath, fieldNS, name, value.c_str());
  }
}

void AppendParam(XMPMeta& xmp, std::string const& paramsPath, XMPCuePointParam const& param) {
  xmp.AppendArrayItem(kDM, paramsPath, korvel::xmp::kArray_Seq, nullptr,
                      korvel::xmp::kProp_ValueIsStruct);
  std::string const paramPath =
      korvel::xmp::ComposeArrayItemPath(kDM, paramsPath, korvel::xmp::kArrayLastItem);
  xmp.SetStructField(kDM, paramPath, kDM, "key", param.Key().c_str());
  xmp.SetStructField(kDM, paramPath, kDM, "value", param.Value().c_str());
}

/// Writes every field of the marker into the (new, empty) structure at itemPath.
void WriteMarkerFields(XMPMeta& xmp, std::string const& itemPath, Info const& marker,
                       Info::StoredTime const& start, Info::StoredTime const& duration,
                       XMPFrameRate const& rate) {
  xmp.SetStructField(kDM, itemPath, kDM, "startTime",
                     TimeText(marker.startTicks, start, rate).c_str());
  if (!DurationStaysAbsent(duration, marker.durationTicks)) {
    xmp.SetStructField(kDM, itemPath, kDM, "duration",
                       TimeText(marker.durationTicks, duration, rate).c_str());
  }
  std::string text;
  for (TextField const& field : kTextFields) {
    marker.GetMarkerField(text, field.field);
    if (!text.empty()) xmp.SetStructField(kDM, itemPath, kDM, field.name, text.c_str());
  }
  std::string const paramsPath = FieldPath(itemPath, "cuePointParams");
  for (XMPCuePointParam const& param : marker.cuePointParams) AppendParam(xmp, paramsPath, param);
  for (Info::ExtraField const& extra : marker.GetExtraFields()) {
    xmp.SetStructField(kDM, itemPath, extra.fieldNamespace, extra.fieldName, extra.value.c_str());
  }
}

/// Brings the cue-point parameters at paramsPath from stored to wanted, item by item: an equal
/// item stays as it is.
void PatchParams(XMPMeta& xmp, std::string const& itemPath,
                 std::vector<XMPCuePointParam> const& stored,
                 std::vector<XMPCuePointParam> const& wanted) {
  std::string const paramsPath = FieldPath(itemPath, "cuePointParams");
  if (wanted.empty()) {
    xmp.DeleteProperty(kDM, paramsPath);
    return;
  }
  std::size_t const common = std::min(stored.size(), wanted.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (stored[i] == wanted[i]) continue;
    std::string const paramPath =
        korvel::xmp::ComposeArrayItemPath(kDM, paramsPath, static_cast<std::int32_t>(i + 1));
    if (stored[i].Key() != wanted[i].Key()) {
      SetOrDeleteField(xmp, paramPath, kDM, "key", wanted[i].Key());
    }
    if (stored[i].Value() != wanted[i].Value()) {
      SetOrDeleteField(xmp, paramPath, kDM, "value", wanted[i].Value());
    }
  }
  for (std::size_t i = stored.size(); i > wanted.size(); --i) {
    xmp.DeleteArrayItem(kDM, paramsPath, static_cast<std::int32_t>(i));
  }
  for (std::size_t i = common; i < wanted.size(); ++i) AppendParam(xmp, paramsPath, wanted[i]);
}

}  // namespace

bool XMPDocOpsTemporal::FindListedMarkers(XMPTrack& track,
                                          std::vector<MarkerListIterator>& markers) {
  // Each listed marker is found among the markers of its key; equal keys keep their order.
  struct Found {
    MarkerListIterator it;
    std::size_t rank;
  };
  std::vector<Found> found;
  for (Info* marker : track.ledger_->changed) {
    if (marker == nullptr) continue;
    auto const range = track.markers_.equal_range(marker->stored_.key);
    std::size_t rank = 0;
    auto it = range.first;
    while (it != range.second && &it->second != marker) {
      ++it;
      ++rank;
    }
    if (it == range.second) return false;
    found.push_back({it, rank});
  }
  std::sort(found.begin(), found.end(), [](Found const& a, Found const& b) {
    return a.it->first != b.it->first ? a.it->first < b.it->first : a.rank < b.rank;
  });
  markers.clear();
  for (Found const& f : found) markers.push_back(f.it);
  return true;
}

void XMPDocOpsTemporal::AdoptEveryMarker(XMPTrack& track) {
  std::shared_ptr<XMPMarkerLedger> const old = track.ledger_;
  std::shared_ptr<XMPMarkerLedger> const fresh = std::make_shared<XMPMarkerLedger>();
  // A marker taken out of the list but still alive holds the old ledger, which no longer counts
  // for the track: put back, it is a new marker.
  fresh->removed = std::move(old->removed);
  old->removed.clear();
  XMPItemOrder& items = *track.items_;
  std::uint64_t const seen = items.NewStamp();
  for (XMPItemNode* node : fresh->removed) node->stamp = seen;  // erased ones are not walked
  for (auto& entry : track.markers_) {
    Info::Stored& stored = entry.second.stored_;
    bool listed = false;
    if (stored.ledger == old) {
      listed = stored.listed >= 0;
      stored.ledger.reset();
      stored.listed = -1;
      if (stored.node != nullptr && !stored.node->inTree) stored.node = nullptr;
      if (stored.node != nullptr) stored.node->stamp = seen;
    } else {
      // Another track's marker (moved over as a node) leaves that track; a copy has no ledger.
      XMPMarkerLedger::Release(entry.second);
      stored.node = nullptr;
    }
    XMPMarkerLedger::Adopt(entry.second, fresh, entry.first);
    if (listed || stored.node == nullptr) fresh->List(entry.second);
  }
  // Items whose markers left the list without being destroyed go as removed ones do.
  std::uint64_t digestSum = 0;
  items.ForEach([&](XMPItemNode* node) {
    digestSum += node->digest;
    if (node->stamp != seen) fresh->removed.push_back(node);
  });
  old->changed.clear();
  track.ledger_ = fresh;
  track.digestSum_ = digestSum;
}

std::vector<MarkerListIterator> XMPDocOpsTemporal::MarkersToWrite(XMPTrack& track) {
  std::vector<MarkerListIterator> markers;
  if (track.markers_.size() == track.ledger_->owned && FindListedMarkers(track, markers)) {
    return markers;
  }
  // Markers were put into or taken out of the list directly: every marker is looked at once.
  AdoptEveryMarker(track);
  FindListedMarkers(track, markers);
  return markers;
}

void XMPDocOpsTemporal::MarkStored(XMPTrack& track, XMPTemporalMetadataInfo& marker,
                                   XMPItemNode* node) {
  Info::Stored& stored = marker.stored_;
  auto const record = [&track](Info::StoredTime& time, std::int64_t ticks) {
    if (time.read && time.ticks == ticks) return;
    time.read = true;
    time.absent = false;
    time.ticks = ticks;
    time.frames = TicksToFrames(ticks, track.frameRate_);
  };
  record(stored.start, marker.startTicks);
  record(stored.duration, marker.durationTicks);
  stored.node = node;
  track.digestSum_ -= node->digest;
  node->digest = MarkerDigest(marker);
  track.digestSum_ += node->digest;
}

void XMPDocOpsTemporal::WriteMarker(XMPMeta& xmp, std::string const& itemPath,
                                    XMPTemporalMetadataInfo const& marker,
                                    XMPFrameRate const& rate) {
  WriteMarkerFields(xmp, itemPath, marker, marker.stored_.start, marker.stored_.duration, rate);
}

void XMPDocOpsTemporal::PatchMarker(XMPMeta& xmp, std::string const& markersPath,
                                    std::int32_t item, XMPTemporalMetadataInfo const& marker,
                                    XMPFrameRate const& rate) {
  std::string const itemPath = korvel::xmp::ComposeArrayItemPath(kDM, markersPath, item);
  Info stored;
  if (!MarkerReader::Read(xmp, itemPath, rate, stored)) {
    // Not the item that was read: it is replaced whole, in its place.
    xmp.DeleteArrayItem(kDM, markersPath, item);
    xmp.InsertArrayItem(kDM, markersPath, item, nullptr, korvel::xmp::kProp_ValueIsStruct);
    WriteMarker(xmp, itemPath, marker, rate);
    return;
  }
  std::string const start = TimeText(marker.startTicks, marker.stored_.start, rate);
  if (start != stored.stored_.start.frames) {
    xmp.SetStructField(kDM, itemPath, kDM, "startTime", start.c_str());
  }
  if (!DurationStaysAbsent(marker.stored_.duration, marker.durationTicks)) {
    std::string const duration = TimeText(marker.durationTicks, marker.stored_.duration, rate);
    if (stored.stored_.duration.absent || duration != stored.stored_.duration.frames) {
      xmp.SetStructField(kDM, itemPath, kDM, "duration", duration.c_str());
    }
  }
  std::string text;
  std::string storedText;
  for (TextField const& field : kTextFields) {
    marker.GetMarkerField(text, field.field);
    stored.GetMarkerField(storedText, field.field);
    if (text != storedText) SetOrDeleteField(xmp, itemPath, kDM, field.name, text);
  }
  if (marker.cuePointParams != stored.cuePointParams) {
    PatchParams(xmp, itemPath, stored.cuePointParams, marker.cuePointParams);
  }
  if (marker.GetExtraFields() != stored.GetExtraFields()) {
    auto const same = [](Info::ExtraField const& a, Info::ExtraField const& b) {
      return a.fieldNamespace == b.fieldNamespace && a.fieldName == b.fieldName;
    };
    for (Info::ExtraField const& old : stored.GetExtraFields()) {
      bool const kept = std::any_of(marker.GetExtraFields().begin(), marker.GetExtraFields().end(),
                                    [&](Info::ExtraField const& extra) { return same(old, extra); });
      if (!kept) xmp.DeleteStructField(kDM, itemPath, old.fieldNamespace, old.fieldName);
    }
    for (Info::ExtraField const& extra : marker.GetExtraFields()) {
      auto const old = std::find_if(stored.GetExtraFields().begin(), stored.GetExtraFields().end(),
                                    [&](Info::ExtraField const& o) { return same(o, extra); });
      if (old == stored.GetExtraFields().end() || old->value != extra.value) {
        xmp.SetStructField(kDM, itemPath, extra.fieldNamespace, extra.fieldName,
                           extra.value.c_str());
      }
    }
  }
}

bool XMPDocOpsTemporal::TrackItemExists(XMPMeta const& xmp, XMPTrack const& track) {
  OptionBits options = 0;
  return xmp.GetProperty(kDM, TrackPath(track.itemIndex_), nullptr, &options) &&
         (options & korvel::xmp::kProp_ValueIsStruct) != 0;
}

bool XMPDocOpsTemporal::IsTrackAsStored(XMPMeta const& xmp, XMPTrack const& track) {
  std::string const trackPath = TrackPath(track.itemIndex_);
  std::string rateText;
  XMPFrameRate rate;
  if (!xmp.GetStructField(kDM, trackPath, kDM, "frameRate", &rateText, nullptr) ||
      !rate.Parse(rateText) || rate.numerator != track.frameRate_.numerator ||
      rate.denominator != track.frameRate_.denominator) {
    return false;
  }
  // The digest of every stored item, by item, as the document knows it.
  std::vector<std::uint64_t> expected;
  expected.reserve(static_cast<std::size_t>(track.items_->Size()));
  track.items_->ForEach([&expected](XMPItemNode const* node) { expected.push_back(node->digest); });
  std::string const markersPath = FieldPath(trackPath, "markers");
  OptionBits options = 0;
  bool const hasMarkers = xmp.GetProperty(kDM, markersPath, nullptr, &options);
  if (hasMarkers && (options & korvel::xmp::kProp_ValueIsArray) == 0) return false;
  std::int32_t const count = hasMarkers ? xmp.CountArrayItems(kDM, markersPath) : 0;
  if (static_cast<std::size_t>(count) != expected.size()) return false;
  for (std::int32_t item = 1; item <= count; ++item) {
    Info marker;
    if (!MarkerReader::Read(xmp, korvel::xmp::ComposeArrayItemPath(kDM, markersPath, item), rate,
                            marker) ||
        MarkerDigest(marker) != expected[static_cast<std::size_t>(item - 1)]) {
      return false;
    }
  }
  return true;
}

void XMPDocOpsTemporal::SaveTrackInPlace(XMPMeta& xmp, XMPTrack& track,
                                         std::vector<MarkerListIterator> const& writes) {
  std::string const markersPath = FieldPath(TrackPath(track.itemIndex_), "markers");
  XMPItemOrder& items = *track.items_;
  std::vector<XMPItemNode*>& removed = track.ledger_->removed;
  if (!removed.empty()) {
    // Items of a former order (before the track was last written whole) are gone already.
    removed.erase(std::remove_if(removed.begin(), removed.end(),
                                 [](XMPItemNode const* node) { return !node->inTree; }),
                  removed.end());
    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    std::vector<std::int32_t> gone;
    for (XMPItemNode* node : removed) gone.push_back(items.ItemOf(node));
    for (XMPItemNode* node : removed) {
      track.digestSum_ -= node->digest;
      items.Erase(node);
    }
    removed.clear();
    std::sort(gone.begin(), gone.end());
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
      xmp.DeleteArrayItem(kDM, markersPath, *it);
    }
  }
  for (MarkerListIterator const& it : writes) {
    Info& marker = it->second;
    XMPItemNode* const node = marker.stored_.node;
    if (node == nullptr) continue;
    PatchMarker(xmp, markersPath, items.ItemOf(node), marker, track.frameRate_);
    MarkStored(track, marker, node);
  }
  // New markers, in start order: each after its predecessor's item, the first one first.
  for (MarkerListIterator const& it : writes) {
    Info& marker = it->second;
    if (marker.stored_.node != nullptr) continue;
    XMPItemNode* const node = items.InsertAfter(
        it == track.markers_.begin() ? nullptr : std::prev(it)->second.stored_.node);
    std::int32_t const item = items.ItemOf(node);
    if (!xmp.DoesPropertyExist(kDM, markersPath)) {
      xmp.SetProperty(kDM, markersPath, nullptr, korvel::xmp::kArray_Seq);
    }
    xmp.InsertArrayItem(kDM, markersPath, item, nullptr, korvel::xmp::kProp_ValueIsStruct);
    WriteMarker(xmp, korvel::xmp::ComposeArrayItemPath(kDM, markersPath, item), marker,
                track.frameRate_);
    MarkStored(track, marker, node);
  }
  track.ledger_->ClearChanges();
}

void XMPDocOpsTemporal::RewriteTrack(XMPMeta& xmp, XMPTrack& track) {
  std::string const markersPath = FieldPath(TrackPath(track.itemIndex_), "markers");
  xmp.DeleteProperty(kDM, markersPath);
  xmp.SetProperty(kDM, markersPath, nullptr, korvel::xmp::kArray_Seq);
  track.ledger_->removed.clear();
  std::vector<XMPItemNode*> const nodes = track.items_->Assign(track.markers_.size());
  track.digestSum_ = 0;
  std::int32_t item = 0;
  for (auto& entry : track.markers_) {
    Info& marker = entry.second;
    xmp.AppendArrayItem(kDM, markersPath, korvel::xmp::kArray_Seq, nullptr,
                        korvel::xmp::kProp_ValueIsStruct);
    WriteMarker(xmp, korvel::xmp::ComposeArrayItemPath(kDM, markersPath, ++item), marker,
                track.frameRate_);
    MarkStored(track, marker, nodes[static_cast<std::size_t>(item - 1)]);
  }
  track.ledger_->ClearChanges();
}

// --- Saving and the history ----------------------------------------------------------------------

namespace {

std::string NewInstanceID() {
  std::string id = qelcore::utility::UTF16to8(qelcore::utility::Guid::CreateUnique().AsString());
  std::transform(id.begin(), id.end(), id.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "xmp.iid:" + id;
}

std::string CurrentTimeText() {
  std::time_t const now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buffer;
}

/// Whether part and key name overlapping parts: one equals the other or contains it ("/a"
/// contains "/a/b"; "/" contains everything).
bool PartsOverlap(std::string part, std::string key) {
  if (key.empty()) key = "/";
  auto const contains = [](std::string const& outer, std::string const& inner) {
    if (outer == "/" || outer == inner) return true;
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           inner[outer.size()] == '/';
  };
  return contains(part, key) || contains(key, part);
}

std::string Trimmed(std::string const& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

/// Whether a history event's stEvt:changed (parts separated by ";"; none: everything) touches key.
bool EventChangesPart(XMPMeta const& xmp, std::string const& eventPath, std::string const& key) {
  std::string changed;
  if (!xmp.GetStructField(ns::kXMPMediaManagement, eventPath, ns::kResourceEvent, "changed",
                          &changed, nullptr)) {
    return true;
  }
  bool anyPart = false;
  std::size_t start = 0;
  while (start <= changed.size()) {
    std::size_t end = changed.find(';', start);
    if (end == std::string::npos) end = changed.size();
    std::string const part = Trimmed(changed.substr(start, end - start));
    if (!part.empty()) {
      anyPart = true;
      if (PartsOverlap(part, key)) return true;
    }
    start = end + 1;
  }
  return !anyPart;
}

}  // namespace

std::string XMPDocOpsTemporal::TracksPartKey() {
  std::string prefix;
  if (!korvel::xmp::GetNamespacePrefix(kDM, &prefix)) prefix = "xmpDM";
  // The registry reports prefixes with their colon.
  if (!prefix.empty() && prefix.back() == ':') prefix.pop_back();
  return "/metadata/" + prefix + "/Tracks";
}

bool XMPDocOpsTemporal::PrepareForSave(char const* softwareAgent, std::uint32_t) {
  if (!xmp_ || !tracksChanged_) return false;
  XMPMeta& xmp = *xmp_;
  // What each edited track needs: its changes written in place while its markers array holds what
  // the document read or last wrote, else the whole track.
  bool const unchangedSince = xmp.Revision() == revision_;
  struct Edit {
    XMPTrack* track;
    bool whole;
    std::vector<MarkerListIterator> writes;  // in start order
  };
  std::vector<Edit> edits;
  for (XMPTrack& track : tracks_) {
    // A track whose item is gone is not written anywhere else.
    if (!TrackItemExists(xmp, track)) continue;
    std::vector<MarkerListIterator> writes = MarkersToWrite(track);
    if (writes.empty() && track.ledger_->removed.empty()) {
      track.ledger_->ClearChanges();  // what is left names markers destroyed since
      continue;
    }
    bool const whole = !unchangedSince && !IsTrackAsStored(xmp, track);
    edits.push_back({&track, whole, std::move(writes)});
  }
  // Every text to be written is first written into a scratch object, where the toolkit rejects
  // what it cannot store (control characters) before anything of the real object has changed: a
  // save is written whole or raises with the XMP as it was.
  {
    korvel::xmp::XMPMetaPtr const scratch = XMPMeta::New();
    auto const check = [&scratch](Info const& marker, XMPFrameRate const& rate) {
      scratch->DeleteProperty(kDM, "marker");
      WriteMarker(*scratch, "marker", marker, rate);
    };
    for (Edit const& edit : edits) {
      if (edit.whole) {
        for (auto const& entry : edit.track->markers_) check(entry.second, edit.track->frameRate_);
      } else {
        for (MarkerListIterator const& it : edit.writes) check(it->second, edit.track->frameRate_);
      }
    }
    if (softwareAgent != nullptr) scratch->SetProperty(kDM, "agent", softwareAgent);
  }
  for (Edit const& edit : edits) {
    if (edit.whole) {
      RewriteTrack(xmp, *edit.track);
    } else {
      SaveTrackInPlace(xmp, *edit.track, edit.writes);
    }
  }

  std::string const instanceID = NewInstanceID();
  // The save replaces the InstanceID whatever it held: one that is no simple value (which cannot
  // take a text) goes, so that the save is written whole.
  OptionBits idOptions = 0;
  if (xmp.GetProperty(ns::kXMPMediaManagement, "InstanceID", nullptr, &idOptions) &&
      (idOptions & korvel::xmp::kProp_CompositeMask) != 0) {
    xmp.DeleteProperty(ns::kXMPMediaManagement, "InstanceID");
  }
  xmp.SetProperty(ns::kXMPMediaManagement, "InstanceID", instanceID.c_str());

  OptionBits historyOptions = 0;
  bool const hasHistory =
      xmp.GetProperty(ns::kXMPMediaManagement, "History", nullptr, &historyOptions);
  // A history that is not an array cannot take the event; it is left as stored, and the new
  // InstanceID alone tells later readers that this instance is the current one.
  if (!hasHistory || (historyOptions & korvel::xmp::kProp_ValueIsArray) != 0) {
    OptionBits const form =
        hasHistory ? (historyOptions & korvel::xmp::kProp_ArrayFormMask) : korvel::xmp::kArray_Seq;
    xmp.AppendArrayItem(ns::kXMPMediaManagement, "History", form, nullptr,
                        korvel::xmp::kProp_ValueIsStruct);
    std::string const eventPath = korvel::xmp::ComposeArrayItemPath(
        ns::kXMPMediaManagement, "History", korvel::xmp::kArrayLastItem);
    auto const set = [&](char const* field, std::string const& value) {
      xmp.SetStructField(ns::kXMPMediaManagement, eventPath, ns::kResourceEvent, field,
                         value.c_str());
    };
    set("action", "saved");
    set("instanceID", instanceID);
    set("when", CurrentTimeText());
    if (softwareAgent != nullptr && *softwareAgent != '\0') set("softwareAgent", softwareAgent);
    set("changed", TracksPartKey());
  }
  tracksChanged_ = false;
  tracksDigest_ = DigestOfTracks();
  revision_ = xmp.Revision();
  InstanceDigests::Shared().Remember(xmp.Serial(), instanceID, tracksDigest_, true);
  return true;
}

bool XMPDocOpsTemporal::TracksDifferFromInstance(std::string const& instanceID,
                                                 std::string const& partKey) const {
  if (!PartsOverlap(TracksPartKey(), partKey)) return false;
  std::uint64_t remembered = 0;
  return InstanceDigests::Shared().Lookup(xmp_->Serial(), instanceID, remembered) &&
         remembered != tracksDigest_;
}

bool XMPDocOpsTemporal::HasPartChanged(char const* instanceID, char const* partKey) const {
  if (!xmp_ || instanceID == nullptr || *instanceID == '\0') return true;
  XMPMeta const& xmp = *xmp_;
  std::string const id(instanceID);
  std::string const key(partKey != nullptr ? partKey : "");

  // Every save gives a new InstanceID: while the XMP still carries this one, nothing was saved
  // after it.
  std::string current;
  if (xmp.GetProperty(ns::kXMPMediaManagement, "InstanceID", &current, nullptr) && current == id) {
    return TracksDifferFromInstance(id, key);
  }
  OptionBits historyOptions = 0;
  if (!xmp.GetProperty(ns::kXMPMediaManagement, "History", nullptr, &historyOptions) ||
      (historyOptions & korvel::xmp::kProp_ValueIsArray) == 0) {
    return true;
  }
  std::int32_t const count = xmp.CountArrayItems(ns::kXMPMediaManagement, "History");
  std::int32_t found = 0;
  std::string eventID;
  for (std::int32_t i = count; i >= 1 && found == 0; --i) {
    std::string const eventPath =
        korvel::xmp::ComposeArrayItemPath(ns::kXMPMediaManagement, "History", i);
    if (xmp.GetStructField(ns::kXMPMediaManagement, eventPath, ns::kResourceEvent, "instanceID",
                           &eventID, nullptr) &&
        eventID == id) {
      found = i;
    }
  }
  if (found == 0) return true;
  for (std::int32_t i = found + 1; i <= count; ++i) {
    std::string const eventPath =
        korvel::xmp::ComposeArrayItemPath(ns::kXMPMediaManagement, "History", i);
    if (EventChangesPart(xmp, eventPath, key)) return true;
  }
  // The history accounts for everything only when it ends at the current instance; a newer
  // InstanceID that no event records came from a save nobody described.
  std::string lastID;
  xmp.GetStructField(ns::kXMPMediaManagement,
                     korvel::xmp::ComposeArrayItemPath(ns::kXMPMediaManagement, "History", count),
                     ns::kResourceEvent, "instanceID", &lastID, nullptr);
  return lastID != current || TracksDifferFromInstance(id, key);
}
