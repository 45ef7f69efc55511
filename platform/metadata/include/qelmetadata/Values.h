#pragma once
// Typed reading and writing of the value at a path of an XMP object.
//
// Values are stored as XMP text: booleans "True"/"False", integers in decimal, reals with enough
// digits to read back the same double. Simple arrays and language alternatives are read and written
// as one text (PathQueries.h). A null XMP object, an empty property path or a path the toolkit
// cannot address finds nothing and changes nothing; no call raises for such input.
//
// In the merged XMP of a MultipleItemsProvider a property whose items differ is marked: GetValue
// at it (or below it) finds nothing and reports kGetValueResult_Multiple, and any SetValue at it
// changes it (and removes the mark).

#include <cstdint>
#include <string_view>
#include <korvelxmp/XMPMeta.h>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>

namespace qelmetadata {

/// True when a value of the type is stored at the path; out is set then and left as it was
/// otherwise. result (may be null) receives kGetValueResult_Single when found,
/// kGetValueResult_Multiple for a marked differing value, else kGetValueResult_Absent. A stored
/// text that does not read as the type (a bool "maybe") is not found.
bool GetValue(__XMPMeta__* xmp, Path const& path, bool& out, GetValueResult* result);
bool GetValue(__XMPMeta__* xmp, Path const& path, U8String& out, GetValueResult* result);
bool GetValue(__XMPMeta__* xmp, Path const& path, std::int64_t& out, GetValueResult* result);
bool GetValue(__XMPMeta__* xmp, Path const& path, double& out, GetValueResult* result);

/// Reads text values as GetValue(xmp, path, U8String&, result) does, for a caller that reads many
/// top-level properties of one schema after another (the panel's search tests every property it
/// shows): the schema's node is found once for each state of the object, and a property path of
/// plain names (ASCII letters, digits, '_', '-', '.'), "name" or "name[index]/prefix:field", is
/// looked up there without being parsed. Every other path, a language alternative, an array and
/// an object that may hold marks are read by GetValue itself. An object is known by its Serial and Revision, so one
/// changed or replaced since the last read is looked at afresh.
class ValueReader {
 public:
  bool GetValue(__XMPMeta__* xmp, Path const& path, U8String& out, GetValueResult* result);
  /// What GetValue gives, shown by text without a copy where the value is read in the object
  /// itself: text then shows the object's own value and stays valid until the object changes.
  /// Otherwise the value is read into buffer, and text shows buffer.
  bool GetValueText(__XMPMeta__* xmp, Path const& path, U8String& buffer, std::string_view& text,
                    GetValueResult* result);

 private:
  __XMPMeta__ const* xmp_ = nullptr;
  std::uint64_t serial_ = 0;
  std::uint64_t revision_ = 0;
  U8String schemaNamespace_;
  bool mayHoldMarks_ = true;
  korvel::xmp::XMPNodeRef schema_;
};

/// Stores the value, creating missing structures, arrays (in their defined form) and a next array
/// item on the way. True when the stored value changed: storing the value already there (as the
/// type reads it: "true" for true, "2.50" for 2.5) gives false and leaves the XMP untouched.
bool SetValue(__XMPMeta__* xmp, Path const& path, bool value);
bool SetValue(__XMPMeta__* xmp, Path const& path, U8String const& value);
bool SetValue(__XMPMeta__* xmp, Path const& path, std::int64_t value);
bool SetValue(__XMPMeta__* xmp, Path const& path, double value);
/// Text given as a C string (which would otherwise convert to bool).
inline bool SetValue(__XMPMeta__* xmp, Path const& path, char const* value) {
  return SetValue(xmp, path, U8String(value != nullptr ? value : ""));
}

}  // namespace qelmetadata
