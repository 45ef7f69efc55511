#pragma once
// The library's operations on the metadata framework's paths, values, definitions and ranges:
// path equality, typed reading and writing of a value through its provider, lookups in
// definitions, and walks over ranges that leave the caller's range untouched.
//
// Path ordering is the framework's qelmetadata::operator< (schema namespace, then property path,
// byte by byte); std::set<Path> and std::map<Path, ...> use it.

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <korvelxmp/XMPMeta.h>
#include <qelcore/Strings.h>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>
#include <qelmetadata/Ranges.h>

namespace qelmetadataui {

using qelcore::U16String;
using qelcore::U8String;
using qelmetadata::Path;
using qelmetadata::Value;

/// Both schema namespaces and both property paths are equal (the flag and names are not compared).
bool PathsEqual(Path const& a, Path const& b);

// Typed access to a value. Each opens a scope on the value's provider for its own duration (also
// closed when a call throws); the XMP object of the scope is passed on unchecked, so a provider
// without metadata finds nothing and changes nothing. Fetch returns whether a value was found;
// out is left as it was otherwise. result may be null.
bool FetchValue(Value const& value, bool& out, qelmetadata::GetValueResult* result);
bool FetchValue(Value const& value, U8String& out, qelmetadata::GetValueResult* result);
bool FetchValue(Value const& value, U16String& out, qelmetadata::GetValueResult* result);
bool FetchValue(Value const& value, double& out, qelmetadata::GetValueResult* result);

/// Stores the value under an update access and records the path as changed only when the stored
/// value changed, so an unchanged store notifies nobody.
void StoreValue(Value const& value, bool newValue);
void StoreValue(Value const& value, U8String const& newValue);
void StoreValue(Value const& value, std::int64_t newValue);
void StoreValue(Value const& value, double newValue);

/// The value as UTF-16; out is left as it was when nothing is found.
bool GetUTF16Value(__XMPMeta__* xmp, Path const& path, U16String& out,
                   qelmetadata::GetValueResult* result);
/// Stores UTF-16 text as UTF-8; true when the stored value changed.
bool SetUTF16Value(__XMPMeta__* xmp, Path const& path, U16String const& text);

/// The description of an entry, or of a schema (the tooltip of its rows); empty for an empty
/// pointer.
U16String EntryDescription(boost::shared_ptr<qelmetadata::EntryDefinition> const& entry);
U16String EntryDescription(boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema);

/// The first property of the schema, in the schema's order, whose name equals name; empty when
/// there is none or the schema pointer is empty.
boost::shared_ptr<qelmetadata::PropertyDefinition> FindEntryByName(
    boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema, U8String const& name);

/// The definition of a built-in schema; empty when the framework knows no such schema.
boost::shared_ptr<qelmetadata::SchemaDefinition> StandardSchemaDefinition(
    qelmetadata::StandardSchema schema);

/// The path of the schema's property of that name (the framework's path for a missing property
/// names nothing).
Path MakeSchemaPropertyPath(boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema,
                            U8String const& name);

// Ranges: a std::pair (first, last) of iterators. The walks use their own copies of the two
// iterators, so the caller's range is left as it was and can be walked again.

template <class Iterator>
Iterator RangeBegin(std::pair<Iterator, Iterator> const& range) {
  return range.first;
}

template <class Iterator>
Iterator RangeEnd(std::pair<Iterator, Iterator> const& range) {
  return range.second;
}

template <class Iterator>
bool IsRangeEmpty(std::pair<Iterator, Iterator> const& range) {
  return range.first == range.second;
}

template <class Iterator>
std::int64_t RangeSize(std::pair<Iterator, Iterator> const& range) {
  std::int64_t size = 0;
  for (Iterator it = range.first, last = range.second; it != last; ++it) ++size;
  return size;
}

template <class Iterator, class Function>
void ForEachInRange(std::pair<Iterator, Iterator> const& range, Function function) {
  for (Iterator it = range.first, last = range.second; it != last; ++it) function(*it);
}

/// The same over a vector (a choice list).
template <class T, class Allocator, class Function>
void ForEachInRange(std::vector<T, Allocator> const& items, Function function) {
  for (auto const& item : items) function(item);
}

template <class Iterator, class Predicate>
std::int64_t CountIfInRange(std::pair<Iterator, Iterator> const& range, Predicate predicate) {
  std::int64_t count = 0;
  for (Iterator it = range.first, last = range.second; it != last; ++it) {
    if (predicate(*it)) ++count;
  }
  return count;
}

template <class Iterator, class Output>
Output CopyRange(std::pair<Iterator, Iterator> const& range, Output output) {
  for (Iterator it = range.first, last = range.second; it != last; ++it) *output++ = *it;
  return output;
}

}  // namespace qelmetadataui
