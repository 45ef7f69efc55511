#pragma once
// The remembered open paths of a metadata view, indexed for the rebuild's look-up of each row.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <qelmetadataui/MetadataView.h>

namespace qelmetadataui {

// The remembered paths in a table open by the hash of their property paths (each path's key is
// its namespace and property path, as the set orders them), for a look-up that costs one hash of
// the property path instead of a walk of string comparisons down the set. Each path is found with
// its place in the set's order. It refers to the paths of the set, which outlives it and does not
// change while it is in use.
//
// Asked once for every row a rebuild makes, whose memory pushes the table out of the cache: a
// small bit table of the hashes answers most questions (paths not remembered) before the table is
// looked at.
struct MetadataView::OpenedPathIndex {
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

  /// No paths when paths is null.
  explicit OpenedPathIndex(MetadataView::PathSet const* paths) {
    if (paths == nullptr) return;
    std::size_t bitCount = 1024;
    while (bitCount < kBitsPerPath * paths->size()) bitCount *= 2;
    bits.assign(bitCount / 64, 0);
    // At most three quarters full, so that a probe meets few other paths.
    std::size_t slotCount = 16;
    while (3 * slotCount < 4 * paths->size()) slotCount *= 2;
    slots.assign(slotCount, Slot());
    std::uint32_t place = 0;
    for (qelmetadata::Path const& path : *paths) {
      std::size_t const hash = Hash(path.propertyPath);
      bits[(hash & (bitCount - 1)) / 64] |= std::uint64_t(1) << (hash % 64);
      std::size_t slot = hash & (slotCount - 1);
      while (slots[slot].path != nullptr) slot = (slot + 1) & (slotCount - 1);
      slots[slot] = Slot{&path, place++, static_cast<std::uint32_t>(hash >> kCheckShift)};
    }
  }

  /// The place of path's key in the set's order (0 for the first); kNotFound when the set does
  /// not hold it.
  std::size_t Find(qelmetadata::Path const& path) const {
    if (bits.empty()) return kNotFound;
    std::size_t const hash = Hash(path.propertyPath);
    if ((bits[(hash & (bits.size() * 64 - 1)) / 64] & (std::uint64_t(1) << (hash % 64))) == 0) {
      return kNotFound;
    }
    std::size_t const mask = slots.size() - 1;
    auto const check = static_cast<std::uint32_t>(hash >> kCheckShift);
    for (std::size_t slot = hash & mask; slots[slot].path != nullptr; slot = (slot + 1) & mask) {
      Slot const& candidate = slots[slot];
      if (candidate.check == check && candidate.path->propertyPath == path.propertyPath &&
          candidate.path->schemaNamespace == path.schemaNamespace) {
        return candidate.place;
      }
    }
    return kNotFound;
  }
  bool Contains(qelmetadata::Path const& path) const { return Find(path) != kNotFound; }

  static std::size_t Hash(std::string_view propertyPath) {
    return std::hash<std::string_view>()(propertyPath);
  }

  struct Slot {
    qelmetadata::Path const* path = nullptr;
    std::uint32_t place = 0;
    std::uint32_t check = 0;  // the hash's high bits, compared before the strings
  };
  static constexpr std::size_t kBitsPerPath = 8;
  static constexpr unsigned kCheckShift = sizeof(std::size_t) > 4 ? 32 : 16;
  std::vector<std::uint64_t> bits;
  std::vector<Slot> slots;
};

}  // namespace qelmetadataui
