#pragma once
// Sequences the framework hands out: a pair (first, last) of type-erased bidirectional iterators.
// The iterators share the elements they walk, so a range stays valid however long it is kept
// (also after the registry changes or the framework stops) and can be walked any number of times.

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <boost/make_shared.hpp>
#include <korvel/poly.h>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>

namespace qelmetadata {

using PathIterator = korvel::poly<korvel::bidirectional_iter<Path, Path, std::int64_t>>;
using PathRange = std::pair<PathIterator, PathIterator>;

using SchemaDefinitionIterator = korvel::poly<korvel::bidirectional_iter<
    boost::shared_ptr<SchemaDefinition>, boost::shared_ptr<SchemaDefinition>, std::int64_t>>;
using SchemaDefinitionRange = std::pair<SchemaDefinitionIterator, SchemaDefinitionIterator>;

namespace detail {

/// An index into a vector that the iterator shares; dereferencing gives a copy of the element.
template <class T>
class SharedVectorIterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = T;
  using difference_type = std::int64_t;
  using pointer = void;
  using reference = T;

  SharedVectorIterator(boost::shared_ptr<std::vector<T> const> items, std::size_t index)
      : items_(std::move(items)), index_(index) {}
  T operator*() const { return (*items_)[index_]; }
  SharedVectorIterator& operator++() { ++index_; return *this; }
  SharedVectorIterator& operator--() { --index_; return *this; }
  bool operator==(SharedVectorIterator const& o) const {
    return items_ == o.items_ && index_ == o.index_;
  }
  bool operator!=(SharedVectorIterator const& o) const { return !(*this == o); }

 private:
  boost::shared_ptr<std::vector<T> const> items_;
  std::size_t index_;
};

template <class Range, class T>
Range MakeSharedRange(std::vector<T> items) {
  auto const shared = boost::make_shared<std::vector<T> const>(std::move(items));
  return Range(SharedVectorIterator<T>(shared, 0), SharedVectorIterator<T>(shared, shared->size()));
}

}  // namespace detail

/// A range over copies of paths, in the order given.
inline PathRange MakePathRange(std::vector<Path> paths) {
  return detail::MakeSharedRange<PathRange>(std::move(paths));
}

/// A range over schema definitions, in the order given (hosts and tests pick display schemas so).
inline SchemaDefinitionRange MakeSchemaDefinitionRange(
    std::vector<boost::shared_ptr<SchemaDefinition>> schemas) {
  return detail::MakeSharedRange<SchemaDefinitionRange>(std::move(schemas));
}

}  // namespace qelmetadata
