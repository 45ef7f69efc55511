#pragma once
// What a track knows of its markers between two saves: which markers changed, which stored items
// lost their marker, and how many markers belong to it. Every marker of a track holds the track's
// ledger and tells it of its own changes, so that a save finds what to write without looking at
// the markers that did not change.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <qeltemporalxmp/XMPTemporalMetadataInfo.h>

class XMPMarkerLedger {
 public:
  /// Markers changed since the last save, in the order of their first change; a null entry is a
  /// marker that was destroyed since.
  std::vector<XMPTemporalMetadataInfo*> changed;
  /// The stored items of markers destroyed since.
  std::vector<XMPItemNode*> removed;
  /// Markers alive that belong to the ledger: in its track, or taken out of its marker list
  /// without being destroyed.
  std::size_t owned = 0;
  /// Set while the track is destroyed: its markers go with it, and nothing is recorded.
  bool closed = false;

  /// Lists marker as changed, once until the next save.
  void List(XMPTemporalMetadataInfo& marker) {
    if (marker.stored_.listed >= 0) return;
    marker.stored_.listed = static_cast<std::int64_t>(changed.size());
    changed.push_back(&marker);
  }

  /// Forgets every listed change (after a save).
  void ClearChanges() {
    for (XMPTemporalMetadataInfo* marker : changed) {
      if (marker != nullptr) marker->stored_.listed = -1;
    }
    changed.clear();
  }

  /// Makes marker, which belongs to no ledger, one of ledger's, held under key.
  static void Adopt(XMPTemporalMetadataInfo& marker, std::shared_ptr<XMPMarkerLedger> const& ledger,
                    std::int64_t key) {
    marker.stored_.ledger = ledger;
    marker.stored_.key = key;
    marker.stored_.listed = -1;
    ++ledger->owned;
  }

  /// The marker leaves its ledger (it is destroyed, or taken by another track): its change is no
  /// longer listed and its stored item is to be removed.
  static void Release(XMPTemporalMetadataInfo& marker) {
    XMPTemporalMetadataInfo::Stored& stored = marker.stored_;
    // Held here: the marker's may be the last reference.
    std::shared_ptr<XMPMarkerLedger> const ledger = std::move(stored.ledger);
    if (!ledger) return;
    std::size_t const slot = static_cast<std::size_t>(stored.listed);
    if (stored.listed >= 0 && slot < ledger->changed.size() && ledger->changed[slot] == &marker) {
      ledger->changed[slot] = nullptr;
    }
    stored.listed = -1;
    if (ledger->closed) return;
    if (stored.node != nullptr) ledger->removed.push_back(stored.node);
    if (ledger->owned > 0) --ledger->owned;
  }
};
