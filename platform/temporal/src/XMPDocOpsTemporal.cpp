// Opening a document over an XMP object and reading its XMP Dynamic Media track list into tracks
// and markers, and what HasPartChanged consults: the Media Management save history, and digests
// of the tracks remembered per instance, which tell a change that recorded no new instance.
// Writing the markers back and saving are in XMPDocOpsTemporalSave.cpp.
//
// Sections: reading markers; digests of the tracks; opening and reading tracks; the history.

#include <qeltemporalxmp/XMPDocOpsTemporal.h>

#include <cctype>
#include <charconv>
#include <korvelxmp/XMPNamespaceRegistry.h>
#include <korvelxmp/XMPNamespaces.h>
#include <korvelxmp/XMPPath.h>

#include "XMPDocOpsTemporalDetail.h"
#include "XMPItemOrder.h"
#include "XMPMarkerLedger.h"

using korvel::xmp::OptionBits;
using korvel::xmp::XMPMeta;
namespace ns = korvel::xmp::ns;
using namespace qeltemporalxmp::detail;

namespace {

// --- Reading markers -----------------------------------------------------------------------------

/// A decimal integer with an optional minus sign and nothing else.
bool ParseInteger(std::string const& text, std::int64_t& value) {
  if (text.empty()) return false;
  auto const result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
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

/// The XMP's InstanceID when it is a simple, non-empty value.
bool CurrentInstanceID(XMPMeta const& xmp, std::string& id) {
  OptionBits options = 0;
  return xmp.GetProperty(ns::kXMPMediaManagement, "InstanceID", &id, &options) &&
         (options & korvel::xmp::kProp_CompositeMask) == 0 && !id.empty();
}

}  // namespace

std::uint64_t XMPDocOpsTemporal::MarkerDigest(XMPTemporalMetadataInfo const& marker) {
  using Info = XMPTemporalMetadataInfo;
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
  for (TextField const& field : kTextFields) {
    marker.GetMarkerField(text, field.field);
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

// --- Opening and reading tracks ------------------------------------------------------------------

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

// --- The history ---------------------------------------------------------------------------------

namespace {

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
