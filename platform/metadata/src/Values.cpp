// Typed values over the toolkit's text values; simple arrays and language alternatives as text.

#include <qelmetadata/Values.h>

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPNamespaces.h>
#include <korvelxmp/XMPOptions.h>

#include "MultipleMark.h"
#include "PathSteps.h"

namespace qelmetadata {

namespace {

using korvel::xmp::OptionBits;
using korvel::xmp::XMPException;
using korvel::xmp::XMPMeta;

// Items are joined with "; " while SplitItems cuts at a bare ';' and trims, so items "a" and "b"
// become "a; b" and split back into the same two.
char const kItemSeparator[] = "; ";
char const kDefaultLanguage[] = "x-default";

// GetText, SetText and ValueReader::GetValueText ask this before they turn the reference into an
// XMPMeta, so a null object or a path with an empty half is turned away before the toolkit is
// called.
bool UsablePath(__XMPMeta__* xmp, Path const& path) {
  return xmp != nullptr && !path.schemaNamespace.empty() && !path.propertyPath.empty();
}

// A path without a definition gives none, and SetText then stores plain text there if the path
// holds no node yet.
boost::optional<PrimitiveType> KindOf(boost::shared_ptr<EntryDefinition> const& entry) {
  return entry ? entry->primitiveType : boost::none;
}

// Blank text gives an empty string. Past that test a non-blank character exists, so last is a
// valid position and the length is at least 1.
std::string Trim(std::string const& text) {
  std::size_t const first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  std::size_t const last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Blank items are dropped: "a; ;b;" gives "a" and "b".
std::vector<std::string> SplitItems(std::string const& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // The bound includes text.size(), where substr still works and yields an empty piece. That round
  // comes for empty text or after a closing ';', and start then moves past the end.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string const item = Trim(text.substr(start, end - start));
    if (!item.empty()) items.push_back(item);
    start = end + 1;
  }
  return items;
}

/// What is stored at a path.
struct Node {
  // The form tests look at this before options, because the form of a missing node has to come
  // from the path's definition.
  bool exists = false;
  OptionBits options = 0;
  std::string value;
};

Node ReadNode(XMPMeta const& meta, Path const& path) {
  Node node;
  node.exists = meta.GetProperty(path.schemaNamespace, path.propertyPath, &node.value, &node.options);
  return node;
}

// The stored form wins over the defined type, which decides only for a node yet to be created. A
// path defined as localized text but stored as simple text is therefore handled as simple text.
bool IsLanguageAlternative(Node const& node, boost::optional<PrimitiveType> kind) {
  if (node.exists) return (node.options & korvel::xmp::kProp_ArrayIsAltText) != 0;
  return kind == kPrimitiveType_LocalizedText;
}

// SetText asks this after IsLanguageAlternative, so a node with both bits set takes the language
// branch.
bool IsArray(Node const& node, boost::optional<PrimitiveType> kind) {
  if (node.exists) return (node.options & korvel::xmp::kProp_ValueIsArray) != 0;
  return kind == kPrimitiveType_SimpleArray || kind == kPrimitiveType_StructureArray;
}

/// The items of a simple array; false when an item is a structure or an array.
bool ReadItems(XMPMeta const& meta, Path const& path, std::vector<std::string>& items) {
  // The toolkit numbers array items from 1, hence the loop's bounds. When a composite item stops
  // the loop, items still holds those read before it, so a caller must not use the vector after
  // false.
  int const count = meta.CountArrayItems(path.schemaNamespace, path.propertyPath);
  for (int i = 1; i <= count; ++i) {
    std::string item;
    OptionBits options = 0;
    meta.GetArrayItem(path.schemaNamespace, path.propertyPath, i, &item, &options);
    if ((options & korvel::xmp::kProp_CompositeMask) != 0) return false;
    items.push_back(item);
  }
  return true;
}

/// The value at the path as text: a simple value, the default text of a language alternative, the
/// joined items of a simple array. False for structures, arrays of structures and missing nodes.
bool ReadText(XMPMeta const& meta, Path const& path, std::string& out) {
  Node node = ReadNode(meta, path);
  if (!node.exists) return false;
  // Tested before the array bit, so a node that carries both yields its default text and not a
  // joined list of its translations.
  if ((node.options & korvel::xmp::kProp_ArrayIsAltText) != 0) {
    std::string language;
    return meta.GetLocalizedText(path.schemaNamespace, path.propertyPath, "", kDefaultLanguage,
                                 &language, &out, nullptr);
  }
  if ((node.options & korvel::xmp::kProp_ValueIsArray) != 0) {
    std::vector<std::string> items;
    if (!ReadItems(meta, path, items)) return false;
    std::string joined;
    // The separator goes before each item but the first. An array without items gives empty text
    // and still counts as found.
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i != 0) joined += kItemSeparator;
      joined += items[i];
    }
    out = joined;
    return true;
  }
  if ((node.options & korvel::xmp::kProp_ValueIsStruct) != 0) return false;
  out = std::move(node.value);
  return true;
}

/// Reads text under the framework's rules; result reports single, multiple or absent.
bool GetText(__XMPMeta__* xmp, Path const& path, std::string& out, GetValueResult* result) {
  // Set first, so that the early returns below report Absent without further work; the multiple
  // and single cases overwrite it.
  if (result != nullptr) *result = kGetValueResult_Absent;
  if (!UsablePath(xmp, path)) return false;
  try {
    XMPMeta const& meta = *XMPMeta::FromRef(xmp);
    if (detail::IsMarkedMultiple(meta, path, true)) {
      if (result != nullptr) *result = kGetValueResult_Multiple;
      return false;
    }
    // Reading into a local keeps out unchanged when ReadText fails or the toolkit throws.
    std::string text;
    if (!ReadText(meta, path, text)) return false;
    out = std::move(text);
    if (result != nullptr) *result = kGetValueResult_Single;
    return true;
  } catch (XMPException const&) {
    return false;  // a path the toolkit cannot address holds no value
  }
}

OptionBits ArrayFormBits(ArrayForm form) {
  switch (form) {
    case kArrayForm_Bag: return korvel::xmp::kArray_Bag;
    case kArrayForm_Alt: return korvel::xmp::kArray_Alt;
    default: return korvel::xmp::kArray_Seq;
  }
}

/// Creates the structures, arrays and the next array item that the path runs through. False when
/// an item further than one past the end is asked for.
bool EnsureParents(XMPMeta& meta, Path const& path) {
  auto const steps = detail::SplitPropertyPath(path.propertyPath);
  if (!steps) return false;
  // The last step is left to the caller, which stores it with its own value. For "a[1]/p:b" with
  // nothing stored, the first round creates the array a, the second appends item 1 as a structure,
  // and p:b remains for SetText.
  for (std::size_t i = 0; i + 1 < steps->size(); ++i) {
    Path parent = path;
    parent.propertyPath = path.propertyPath.substr(0, (*steps)[i].end);
    if (meta.DoesPropertyExist(parent.schemaNamespace, parent.propertyPath)) continue;
    // What follows a step decides its form: a missing node becomes an array when an item step
    // comes next, otherwise a structure.
    detail::PathStep const& next = (*steps)[i + 1];
    if ((*steps)[i].kind == detail::PathStep::kItem) {
      Path array = path;
      // The array's path ends where the preceding step ends, so an item step needs a step in front
      // of it.
      array.propertyPath = path.propertyPath.substr(0, (*steps)[i - 1].end);
      int const count = meta.CountArrayItems(array.schemaNamespace, array.propertyPath);
      // With 2 items stored, [3] is created and [4] gives false, so no gap of unfilled items
      // arises.
      if ((*steps)[i].index != count + 1) return false;
      OptionBits const itemForm = next.kind == detail::PathStep::kItem
                                      ? OptionBits(korvel::xmp::kArray_Seq)
                                      : OptionBits(korvel::xmp::kProp_ValueIsStruct);
      meta.SetArrayItem(array.schemaNamespace, array.propertyPath, count + 1, nullptr, itemForm);
    } else if (next.kind == detail::PathStep::kItem) {
      auto const entry = detail::ResolvePath(parent).entry;
      ArrayForm const form = entry ? entry->arrayForm : kArrayForm_Seq;
      meta.SetProperty(parent.schemaNamespace, parent.propertyPath, nullptr, ArrayFormBits(form));
    } else {
      meta.SetProperty(parent.schemaNamespace, parent.propertyPath, nullptr,
                       korvel::xmp::kProp_ValueIsStruct);
    }
  }
  return true;
}

/// Stores text at the path. sameValue tells whether a stored simple text already holds the value
/// (the typed setters read it as their type).
template <class SameValue>
bool SetText(__XMPMeta__* xmp, Path const& path, std::string const& text, SameValue sameValue) {
  // True means that the text was written. False covers both a refused write and one that would
  // have changed nothing, so callers cannot tell the two apart.
  if (!UsablePath(xmp, path)) return false;
  try {
    XMPMeta& meta = *XMPMeta::FromRef(xmp);
    // A marked path is written even if the text is equal, because the write is what removes the
    // mark; hence the !marked in each equality test below.
    bool const marked = detail::IsMarkedMultiple(meta, path, false);
    auto const kind = KindOf(detail::ResolvePath(path).entry);
    Node const node = ReadNode(meta, path);
    std::string const& ns = path.schemaNamespace;
    std::string const& p = path.propertyPath;

    if (IsLanguageAlternative(node, kind)) {
      std::string current, language;
      if (!marked && node.exists &&
          meta.GetLocalizedText(ns, p, "", kDefaultLanguage, &language, &current, nullptr) &&
          current == text) {
        return false;
      }
      if (!EnsureParents(meta, path)) return false;
      meta.SetLocalizedText(ns, p, "", kDefaultLanguage, text);
    } else if (IsArray(node, kind)) {
      std::vector<std::string> const items = SplitItems(text);
      // The items go to the toolkit as C strings, which a NUL would cut short; and the array is
      // deleted before they are added, so text the toolkit refuses must be refused here first.
      korvel::xmp::CheckValueText(text);
      std::vector<std::string> current;
      if (node.exists && !ReadItems(meta, path, current)) return false;  // not a simple array
      // Equality is judged on the split items, so "a;b" against stored items "a" and "b" is no
      // change, and neither is blank text where no array exists.
      if (!marked && current == items && (node.exists || items.empty())) return false;
      // The stored form is taken before the array is deleted, so a bag stays a bag when its items
      // are replaced.
      OptionBits form = node.options & korvel::xmp::kProp_ArrayFormMask;
      if (!node.exists) {
        auto const entry = detail::ResolvePath(path).entry;
        form = ArrayFormBits(entry ? entry->arrayForm : kArrayForm_Seq);
      }
      meta.DeleteProperty(ns, p);
      // Text without items, such as " ; ", leaves the array deleted, which counts as a change.
      if (!items.empty()) {
        if (!EnsureParents(meta, path)) return false;
        // EnsureParents does not create the last step, so the form is passed along for the append
        // that has to create the array anew.
        for (auto const& item : items) meta.AppendArrayItem(ns, p, form, item.c_str());
      }
      return true;  // deleting the node took any mark with it
    } else {
      // Text does not replace a structure or another composite node.
      if (node.exists && (node.options & korvel::xmp::kProp_CompositeMask) != 0) return false;
      // The comparison is made in the setter's type: a stored "1" already holds true, so setting
      // true leaves that spelling as it is.
      if (!marked && node.exists && sameValue(node.value)) return false;
      if (!EnsureParents(meta, path)) return false;
      meta.SetProperty(ns, p, text);
    }
    // Done after the write, so an exception from the toolkit leaves the mark in place.
    if (marked) detail::ClearMultipleMark(meta, path);
    return true;
  } catch (XMPException const&) {
    return false;  // the toolkit refused the path or the value: nothing was stored
  }
}

// Outside the listed spellings, "yes" or "tRue" for instance, the answer is false and value keeps
// what it had.
bool ParseBool(std::string const& text, bool& value) {
  std::string const t = Trim(text);
  if (t == "True" || t == "true" || t == "TRUE" || t == "1") { value = true; return true; }
  if (t == "False" || t == "false" || t == "FALSE" || t == "0") { value = false; return true; }
  return false;
}

// std::from_chars ignores the locale but takes neither leading blanks nor a '+', so both are
// removed first. The whole text must be consumed: " +42 " gives 42, while "42px" stops at 'p' and
// fails, as does "1.5" for an integer. A number out of range sets error, and value is written on
// success only.
template <class Number>
bool ParseNumber(std::string const& text, Number& value) {
  std::string const t = Trim(text);
  if (t.empty()) return false;
  char const* const first = t.data() + (t[0] == '+' ? 1 : 0);
  char const* const last = t.data() + t.size();
  Number parsed{};
  auto const [end, error] = std::from_chars(first, last, parsed);
  if (error != std::errc() || end != last) return false;
  value = parsed;
  return true;
}

// std::to_chars without a precision writes the shortest text that reads back as the same double,
// 0.1 as "0.1", so the comparison in SetValue recognizes a value stored earlier.
std::string RealText(double value) {
  char buffer[64];
  auto const [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

bool GetValue(__XMPMeta__* xmp, Path const& path, U8String& out, GetValueResult* result) {
  return GetText(xmp, path, out, result);
}

namespace {

// For each byte: 2 when a plain name may start with it (ASCII letters, '_'), 1 when it may only
// follow (digits, '-', '.'), else 0.
struct PlainNameBytes {
  unsigned char of[256];
  constexpr PlainNameBytes() : of() {
    for (int c = 0; c < 256; ++c) {
      bool const start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
      bool const inner = (c >= '0' && c <= '9') || c == '-' || c == '.';
      of[c] = start ? 2 : inner ? 1 : 0;
    }
  }
};
constexpr PlainNameBytes kPlainNameBytes;

/// A name of a path step that the toolkit reads as an XML name, in ASCII.
bool IsPlainName(std::string_view name) {
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed. Their
  // class is 0, so a name beyond ASCII is not plain and its path goes to the framework.
  if (name.empty() || kPlainNameBytes.of[static_cast<unsigned char>(name[0])] != 2) return false;
  for (char const c : name) {
    if (kPlainNameBytes.of[static_cast<unsigned char>(c)] == 0) return false;
  }
  return true;
}

/// A property path of plain names that ValueReader looks up itself: "name" (a top-level
/// property, index 0), or "name[index]/prefix:field" (a field of an item of one).
struct PlainPath {
  // The views point into the property path that was parsed, so a PlainPath must not outlive that
  // string.
  std::string_view name;
  std::size_t index = 0;
  std::string_view prefix;
  std::string_view field;
};

// "Takes[2]/p:name" gives name "Takes", index 2, prefix "p" and field "name". "Takes[2]" alone and
// "p:name" give false, which sends the caller to the general reading, so a refusal costs time but
// loses no value.
bool ReadPlainPath(std::string_view path, PlainPath& parts) {
  std::size_t const open = path.find('[');
  parts.name = path.substr(0, open);
  if (!IsPlainName(parts.name)) return false;
  if (open == std::string_view::npos) return true;
  std::size_t at = open + 1;
  std::size_t index = 0;
  while (at < path.size() && path[at] >= '0' && path[at] <= '9') {
    index = index * 10 + static_cast<std::size_t>(path[at] - '0');
    // Tested after each digit, so a long run of digits ends the parse early; 2147483647 is the
    // largest index accepted.
    if (index > 0x7FFFFFFF) return false;
    ++at;
  }
  // Refuses "[]", index 0 and whatever does not continue with "]/". Past this test at + 2 lies
  // within the path, as substr requires.
  if (at == open + 1 || index == 0 || path.substr(at, 2) != "]/") return false;
  std::string_view const qualified = path.substr(at + 2);
  std::size_t const colon = qualified.find(':');
  if (colon == std::string_view::npos) return false;
  parts.index = index;
  parts.prefix = qualified.substr(0, colon);
  parts.field = qualified.substr(colon + 1);
  return IsPlainName(parts.prefix) && IsPlainName(parts.field);
}

}  // namespace

bool ValueReader::GetValue(__XMPMeta__* xmp, Path const& path, U8String& out,
                           GetValueResult* result) {
  std::string_view text;
  if (!GetValueText(xmp, path, out, text, result)) return false;
  // After a reading by the framework text already shows out itself, so there is nothing to copy;
  // otherwise it shows the node's text.
  if (text.data() != out.data()) out.assign(text.data(), text.size());
  return true;
}

// Looks plain paths up in a schema node kept between calls and leaves the rest to the framework.
// The view points into buffer or into the metadata, so use it before either changes, and only
// after true.
bool ValueReader::GetValueText(__XMPMeta__* xmp, Path const& path, U8String& buffer,
                               std::string_view& text, GetValueResult* result) {
  // What the framework reads lands in buffer, and text shows it.
  auto const readByFramework = [&]() {
    bool const found = qelmetadata::GetValue(xmp, path, buffer, result);
    text = found ? std::string_view(buffer) : std::string_view();
    return found;
  };
  PlainPath parts;
  if (!UsablePath(xmp, path) || !ReadPlainPath(path.propertyPath, parts)) return readByFramework();
  try {
    XMPMeta const& meta = *XMPMeta::FromRef(xmp);
    // The same pointer is not enough to reuse schema_: a different serial, revision or namespace
    // also has it fetched again.
    if (xmp != xmp_ || meta.Serial() != serial_ || meta.Revision() != revision_ ||
        path.schemaNamespace != schemaNamespace_) {
      // If a call below throws, the null stays, and since UsablePath has refused null objects, the
      // next lookup cannot match the half-filled state.
      xmp_ = nullptr;  // until the new state is read in full
      schema_ = meta.GetSchemaNode(path.schemaNamespace);
      mayHoldMarks_ = detail::MayHoldMarks(meta);
      schemaNamespace_ = path.schemaNamespace;
      serial_ = meta.Serial();
      revision_ = meta.Revision();
      xmp_ = xmp;
    }
    // The direct lookup does not check for the multiple mark; GetText does.
    if (mayHoldMarks_) return readByFramework();
    korvel::xmp::XMPNodeRef node = schema_.Property(parts.name);
    if (parts.index != 0) {
      // The index from the path counts from 1 and Child from 0, so [1] reads Child(0) and the last
      // permitted index equals ChildCount().
      bool const hasItem = node && (node.Options() & korvel::xmp::kProp_ValueIsArray) != 0 &&
                           parts.index <= node.ChildCount();
      node = hasItem ? node.Child(parts.index - 1).Field(parts.prefix, parts.field)
                     : korvel::xmp::XMPNodeRef();
    }
    OptionBits const options = node ? node.Options() : 0;
    // These forms need a language chosen or items joined, which ReadText does.
    if ((options & (korvel::xmp::kProp_ArrayIsAltText | korvel::xmp::kProp_ValueIsArray)) != 0) {
      return readByFramework();
    }
    if (result != nullptr) *result = kGetValueResult_Absent;
    if (!node || (options & korvel::xmp::kProp_ValueIsStruct) != 0) return false;
    // The node's own text: nothing is copied.
    text = node.Value();
    if (result != nullptr) *result = kGetValueResult_Single;
    return true;
  } catch (XMPException const&) {
    // Drops the cached schema node, so the next plain path fetches it again.
    xmp_ = nullptr;
    return readByFramework();
  }
}

bool GetValue(__XMPMeta__* xmp, Path const& path, bool& out, GetValueResult* result) {
  std::string text;
  bool value = false;
  if (!GetText(xmp, path, text, result)) return false;
  // GetText has already reported Single for text that is no boolean, so the result is set back to
  // Absent; out keeps its value.
  if (!ParseBool(text, value)) {
    if (result != nullptr) *result = kGetValueResult_Absent;
    return false;
  }
  out = value;
  return true;
}

bool GetValue(__XMPMeta__* xmp, Path const& path, std::int64_t& out, GetValueResult* result) {
  std::string text;
  std::int64_t value = 0;
  if (!GetText(xmp, path, text, result)) return false;
  // An array arrives here as joined text: one item "5" reads as 5, but "5; 6" is no whole number
  // and reports Absent.
  if (!ParseNumber(text, value)) {
    if (result != nullptr) *result = kGetValueResult_Absent;
    return false;
  }
  out = value;
  return true;
}

bool GetValue(__XMPMeta__* xmp, Path const& path, double& out, GetValueResult* result) {
  std::string text;
  double value = 0;
  if (!GetText(xmp, path, text, result)) return false;
  // Whole numbers and exponents are read too, "2" as 2.0 and "1e3" as 1000; a decimal comma is
  // not.
  if (!ParseNumber(text, value)) {
    if (result != nullptr) *result = kGetValueResult_Absent;
    return false;
  }
  out = value;
  return true;
}

bool SetValue(__XMPMeta__* xmp, Path const& path, U8String const& value) {
  // Text is compared byte for byte, without trimming, so a difference in blanks is written.
  return SetText(xmp, path, value, [&](std::string const& stored) { return stored == value; });
}

bool SetValue(__XMPMeta__* xmp, Path const& path, bool value) {
  return SetText(xmp, path, value ? "True" : "False", [&](std::string const& stored) {
    bool current = false;
    return ParseBool(stored, current) && current == value;
  });
}

bool SetValue(__XMPMeta__* xmp, Path const& path, std::int64_t value) {
  // A stored "007" already holds 7 and is not rewritten.
  return SetText(xmp, path, std::to_string(value), [&](std::string const& stored) {
    std::int64_t current = 0;
    return ParseNumber(stored, current) && current == value;
  });
}

bool SetValue(__XMPMeta__* xmp, Path const& path, double value) {
  return SetText(xmp, path, RealText(value), [&](std::string const& stored) {
    double current = 0;
    return ParseNumber(stored, current) && current == value;
  });
}

}  // namespace qelmetadata
