#pragma once
// The remembered open paths of a metadata view, indexed for the rebuild's look-up of each row.

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <qelmetadataui/MetadataView.h>

namespace qelmetadataui {

// The remembered paths' property paths by schema namespace (the two strings that order and
// compare paths), for a look-up that costs a hash of the property path instead of a walk of string
// comparisons down the set. The rows of one schema come one after another, so the last namespace's
// paths are kept at hand. It refers to the strings of the set, which outlives it.
//
// Asked once for every row a rebuild makes, whose memory pushes the index out of the cache: a
// small bit table of the property paths' hashes answers most questions (paths not remembered)
// before the index is looked at.
struct MetadataView::OpenedPathIndex {
  /// No paths when paths is null.
  explicit OpenedPathIndex(MetadataView::PathSet const* paths) {
    if (paths == nullptr) return;
    std::size_t bitCount = 1024;
    while (bitCount < kBitsPerPath * paths->size()) bitCount *= 2;
    bits.assign(bitCount / 64, 0);
    for (qelmetadata::Path const& path : *paths) {
      byNamespace[path.schemaNamespace].insert(path.propertyPath);
      std::size_t const bit = Bit(path.propertyPath);
      bits[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
  }
  bool Contains(qelmetadata::Path const& path) const {
    if (bits.empty()) return false;
    std::size_t const bit = Bit(path.propertyPath);
    if ((bits[bit / 64] & (std::uint64_t(1) << (bit % 64))) == 0) return false;
    if (lastPaths == nullptr || path.schemaNamespace != lastNamespace) {
      auto const found = byNamespace.find(path.schemaNamespace);
      if (found == byNamespace.end()) return false;
      lastNamespace = found->first;
      lastPaths = &found->second;
    }
    return lastPaths->count(path.propertyPath) != 0;
  }

  std::size_t Bit(std::string_view propertyPath) const {
    return std::hash<std::string_view>()(propertyPath) & (bits.size() * 64 - 1);
  }

  static constexpr std::size_t kBitsPerPath = 8;
  std::vector<std::uint64_t> bits;
  std::unordered_map<std::string_view, std::unordered_set<std::string_view>> byNamespace;
  mutable std::string_view lastNamespace;
  mutable std::unordered_set<std::string_view> const* lastPaths = nullptr;
};

}  // namespace qelmetadataui
