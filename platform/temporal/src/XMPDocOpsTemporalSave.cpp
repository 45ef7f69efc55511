// Writing a document's tracks back into its XMP object: PrepareForSave, which writes the changed
// markers of each track in place or the whole track, gives the XMP a new InstanceID and records the
// save in the Media Management history.
//
// A save writes what changed since the document read or last wrote the XMP: a removed marker's
// item goes, a changed marker's item gets the fields that changed, a new marker gets an item of
// its own after its predecessor's. Every other item stays exactly as stored. A track whose
// markers array no longer holds what the document read (the XMP was changed under it) is written
// whole instead, in start order.
//
// Sections: writing markers and tracks; saving.

#include <qeltemporalxmp/XMPDocOpsTemporal.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <korvelxmp/XMPNamespaces.h>
#include <korvelxmp/XMPPath.h>
#include <qelcore/Guid.h>

#include "XMPDocOpsTemporalDetail.h"
#include "XMPItemOrder.h"
#include "XMPMarkerLedger.h"

using korvel::xmp::OptionBits;
using korvel::xmp::XMPMeta;
namespace ns = korvel::xmp::ns;
using namespace qeltemporalxmp::detail;

// --- Writing -------------------------------------------------------------------------------------

namespace {

using Info = XMPTemporalMetadataInfo;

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

// --- Saving --------------------------------------------------------------------------------------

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

}  // namespace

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
