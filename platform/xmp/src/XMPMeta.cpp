// The data model operations of XMPMeta: path resolution (finding and creating nodes), and the
// property, array, structure, qualifier and language-alternative calls built on it. Parsing and
// serialising live in XMPParser.cpp and XMPSerializer.cpp.

#include <korvelxmp/XMPMeta.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <korvelxmp/XMPNamespaces.h>
#include <korvelxmp/XMPPath.h>
#include "XMPNames.h"
#include "XMPNode.h"
#include "XMPPathParser.h"

namespace korvel {
namespace xmp {
namespace {

/// For setters: the interned schema URI, which must be one a packet can declare.
std::string const* SchemaNS(std::string_view uri) {
  // The check comes before interning, so a URI it refuses by raising adds nothing to the table of
  // interned namespaces.
  CheckNamespaceURI(uri);
  return InternNamespace(uri);
}

/// Refuses a node that would lie deeper than the parser reads (kMaxNodeDepth).
void CheckDepth(std::size_t depth) {
  // A depth of exactly kMaxNodeDepth still passes. Callers add up the steps of the path and the
  // levels they will put beneath it: a path of 3 steps with 2 levels below counts as 5.
  if (depth > kMaxNodeDepth)
    ThrowXMPError(kErr_BadXPath, "Nodes cannot nest deeper than " + std::to_string(kMaxNodeDepth) +
                                     " levels below their schema");
}

/// For lookups: null when no node can be in that namespace, so queries never grow the table.
std::string const* KnownSchemaNS(std::string_view uri) {
  // An empty URI is an error even in a query, while an unknown one is only a null that the callers
  // turn into "not found".
  if (uri.empty()) ThrowXMPError(kErr_BadSchema, "Empty schema namespace URI");
  return FindInternedNamespace(uri);
}

/// The form and value bits a setter may give, normalised: an alt-text is an alt is an ordered
/// array.
OptionBits CheckSetOptions(OptionBits options) {
  // The order of these three lines matters, since each adds the bit the next one tests.
  // kProp_ArrayIsAltText alone (0x1000) gains 0x800, then 0x400, then 0x200, and ends as 0x1E00,
  // which is kArray_AltText. In another order a lone high bit would leave an array without
  // kProp_ValueIsArray.
  if (options & kProp_ArrayIsAltText) options |= kProp_ArrayIsAlternate;
  if (options & kProp_ArrayIsAlternate) options |= kProp_ArrayIsOrdered;
  if (options & kProp_ArrayIsOrdered) options |= kProp_ValueIsArray;
  // Bits outside the mask are dropped without an error. Options reported by a getter can therefore
  // be handed back to a setter: kProp_HasLang or kProp_IsQualifier among them describe the node as
  // it is and are not the caller's to set.
  options &= kProp_ValueIsURI | kProp_CompositeMask | kProp_ArrayFormMask;
  if ((options & kProp_ValueIsStruct) && (options & kProp_ValueIsArray))
    ThrowXMPError(kErr_BadOptions, "A node cannot be both a structure and an array");
  if ((options & kProp_ValueIsURI) && (options & kProp_CompositeMask))
    ThrowXMPError(kErr_BadOptions, "A URI value must be simple");
  return options;
}

// Tells whether a node has nothing to lose by becoming a structure or an array. Qualifiers are not
// looked at, so an empty value that carries some still counts, and AssignNode keeps their bits
// when it changes the form.
bool IsEmptySimple(Node const& node) {
  return !node.IsComposite() && node.value.empty() && node.children.empty();
}

/// Items are mostly read one after another, each with its fields. While the caller reads the
/// item before position `next` of an array, the nodes that the reads of the following items meet
/// are brought near, each level from the one brought near at the read before: the item two on,
/// the list of the fields of the item after that one, and the fields of the next item.
void PrefetchFollowingItems(Node const& array, std::size_t next) {
  // These are hints alone: no result depends on them, and each distance has its own bound so that
  // the end of the array is not passed. While item 1 is read, next is 1: children[3] has its head
  // fetched, children[2] its list of fields, and children[1] up to four of its fields.
  std::size_t const count = array.children.size();
  if (next + 2 < count) {
    Node const* const ahead = array.children[next + 2].get();
    PrefetchNodeHead(ahead);
    __builtin_prefetch(&ahead->children);
  }
  if (next + 1 < count) {
    ChildList const& fields = array.children[next + 1]->children;
    // The address of the first element may be formed only for a list that has one, hence the test
    // for empty.
    if (!fields.empty()) __builtin_prefetch(&fields[0]);
  }
  if (next < count) {
    ChildList const& fields = array.children[next]->children;
    // The limit of four keeps the cost of a read bounded when the items are structures with many
    // fields.
    for (std::size_t k = 0; k < fields.size() && k < 4; ++k) PrefetchNodeHead(fields[k].get());
  }
}

// Turns a 1-based index into a node, or null when the array has no such item. kArrayLastItem is -1
// and has to be handled before the range test, which would refuse it.
Node* ItemAt(Node const& array, std::int32_t index) {
  if (index == kArrayLastItem) return array.children.empty() ? nullptr : array.children.back().get();
  if (index < 1 || static_cast<std::size_t>(index) > array.children.size()) return nullptr;
  // The 1-based index of this item is also the zero-based position of the one after it, so it is
  // passed on unchanged as next.
  PrefetchFollowingItems(array, static_cast<std::size_t>(index));
  return array.children[static_cast<std::size_t>(index) - 1].get();
}

// The comparison is exact, so lang must already have the form the items store. The localized text
// calls pass their languages through NormalizeLangValue first; "EN-us" as given would miss an item
// marked "en-US". With duplicates the first item in array order wins.
Node* FindLangItem(Node const& array, std::string_view lang) {
  for (auto const& item : array.children) {
    std::string const* itemLang = item->Lang();
    if (itemLang && *itemLang == lang) return item.get();
  }
  return nullptr;
}

// Gives the first structure item whose field has exactly the wanted text. Items of another form
// are passed over, and a field that is itself a structure or an array does not match, whatever the
// wanted value.
Node* FindFieldSelected(Node const& array, PathStep const& step) {
  for (auto const& item : array.children) {
    if (!item->IsStruct()) continue;
    Node const* field = item->FindChild(step.ns, step.name);
    if (field && !field->IsComposite() && field->value == step.value) return item.get();
  }
  return nullptr;
}

/// The node a path names, or null. A step that does not fit the node it meets finds nothing.
Node* FindNode(XMPMeta::Impl const& impl, std::string const* schemaNS,
               PathSteps const& steps) {
  // A missing schema starts the walk with null, which the test at the top of the loop turns into a
  // null result. The same test catches a step that found nothing, so the cases below can use cur
  // without checking it.
  Node* cur = impl.FindSchema(schemaNS);
  for (auto const& step : steps) {
    if (!cur) return nullptr;
    switch (step.kind) {
      case StepKind::kField:
        // The form is tested before the children are searched, because array items are children
        // too: a field name that meets an array or a simple value finds nothing.
        cur = (cur->IsSchema() || cur->IsStruct()) ? cur->FindChild(step.ns, step.name) : nullptr;
        break;
      case StepKind::kQualifier:
        // No form is required here, as schema properties, fields and items of each form can carry
        // qualifiers.
        cur = cur->FindQualifier(step.ns, step.name);
        break;
      case StepKind::kIndex:
        cur = cur->IsArray() ? ItemAt(*cur, step.index) : nullptr;
        break;
      case StepKind::kLast:
        cur = cur->IsArray() ? ItemAt(*cur, kArrayLastItem) : nullptr;
        break;
      case StepKind::kLangSelector:
        cur = cur->IsArray() ? FindLangItem(*cur, step.value) : nullptr;
        break;
      case StepKind::kFieldSelector:
        cur = cur->IsArray() ? FindFieldSelected(*cur, step) : nullptr;
        break;
    }
  }
  return cur;
}

// How a step's name reads each byte: a name start character, another name character, the colon,
// a byte that ends the name, a byte of a character outside ASCII, or one no name may hold.
enum NameByte : unsigned char { kNameBad, kNameStart, kNameInner, kNameColon, kNameEnd, kNameWide };

// Sorts the 256 byte values once, at compile time, so that ReadStepName needs one table lookup per
// byte. ASCII bytes not listed below, such as a space, a quote, '?' or '@', stay kNameBad.
struct NameBytes {
  NameByte of[256];
  constexpr NameBytes() : of() {
    for (int c = 0; c < 256; ++c) {
      NameByte kind = kNameBad;
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
        kind = kNameStart;
      } else if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
        kind = kNameInner;
      } else if (c == ':') {
        kind = kNameColon;
      } else if (c == '/' || c == '[' || c == ']' || c == '=') {
        // All four bytes end a name, but FindNamedNode goes on only from '[' or '/'. A name that
        // stops at ']' or '=' thus makes it give the path to the parser.
        kind = kNameEnd;
      } else if (c >= 0x80) {
        kind = kNameWide;
      }
      of[c] = kind;
    }
  }
};
constexpr NameBytes kNameBytes;

/// A step's name in a path: where it ends, its first colon (npos: none), and whether its prefix
/// and local name are both XML names (IsXMLNCName).
struct StepName {
  std::size_t end;
  std::size_t colon;
  bool valid;
};

/// Reads the name that starts at path[at], up to where the parser's name ends. An ASCII name is
/// checked in the same pass; one with other characters goes to IsXMLNCName, part by part.
StepName ReadStepName(std::string_view path, std::size_t at) {
  // partStart is the start of the part being read, first the prefix and, after a colon, the local
  // name. For "dc:title" read from 0 the colon is found at 2, partStart moves to 3 and end stops
  // at 8. An empty part shows as end == partStart.
  std::size_t colon = std::string_view::npos;
  std::size_t partStart = at;
  bool ascii = true;
  bool valid = true;
  std::size_t end = at;
  for (; end < path.size(); ++end) {
    NameByte const kind = kNameBytes.of[static_cast<unsigned char>(path[end])];
    if (kind == kNameStart) continue;
    if (kind == kNameEnd) break;
    if (kind == kNameInner) {
      // A digit, '-' or '.' may stand inside a part but not open it, so "dc:a1" passes and "dc:1a"
      // does not.
      if (end == partStart) valid = false;
    } else if (kind == kNameWide) {
      // One table entry cannot judge a character of several bytes. The loop only remembers that
      // there was one and leaves the verdict to IsXMLNCName after it.
      ascii = false;
    } else if (kind == kNameColon && colon == std::string_view::npos) {
      if (end == partStart) valid = false;  // no prefix before it
      colon = end;
      partStart = end + 1;
    } else {
      valid = false;  // a byte no name holds, or a second colon
    }
  }
  if (end == partStart) valid = false;  // no local name
  // The verdict of the loop is replaced here, not combined with the new one. That works because
  // the parts handed over still contain whatever the loop objected to, such as a second colon,
  // which an XML name without colons excludes.
  if (!ascii) {
    std::string_view const qname = path.substr(at, end - at);
    if (colon == std::string_view::npos) {
      valid = IsXMLNCName(qname);
    } else {
      // colon and at are positions in the whole path while qname starts at at, so the difference
      // is the length of the prefix. With at = 10 and colon = 14 the prefix is the first 4 bytes
      // and the local name begins at byte 5 of qname.
      valid = IsXMLNCName(qname.substr(colon - at + 1)) && IsXMLNCName(qname.substr(0, colon - at));
    }
  }
  return StepName{end, colon, valid};
}

/// The node a path of names and item indices names ("pfx:a", "pfx:a[2]/pfx:b"), found while the
/// path is read, with the parser's rules for what it reads: a name of one step is an XML name,
/// with a prefix (of the schema's namespace for the first step) or without one (in the schema's
/// namespace), and an index is 1 to 2^31 - 1. False when the path holds anything else (a
/// qualifier, a selector, last(), a name or prefix the parser refuses): the parser then reads it
/// and raises its errors. A path read to its end gives its node, or null when a node on the way
/// is missing or a step does not fit the node it meets, as FindNode does.
bool FindNamedNode(XMPMeta::Impl const& impl, std::string const* schemaNS, std::string_view path,
                   Node const*& found) {
  // A missing schema does not end the call. The path is still read to its end with cur null, so
  // that a malformed path gives false and reaches the parser's errors instead of passing for a
  // missing node.
  Node const* cur = impl.FindSchema(schemaNS);
  std::size_t at = 0;
  bool first = true;
  while (true) {
    StepName const name = ReadStepName(path, at);
    // An empty path, and an empty name after a '/', end here as well, since ReadStepName reports a
    // name without a local part as invalid.
    if (!name.valid) return false;
    // A name without a prefix belongs to the namespace of the schema at each level, not to that of
    // the structure holding it.
    std::string const* ns = schemaNS;
    std::string_view local = path.substr(at, name.end - at);
    if (name.colon != std::string_view::npos) {
      ns = InternedNamespaceOfPrefix(path.substr(at, name.colon - at));
      // Namespaces are interned, so comparing the pointers compares the URIs. An unknown prefix,
      // or a first step whose prefix belongs to another namespace than the schema's, is left to
      // the parser to report.
      if (ns == nullptr || (first && ns != schemaNS)) return false;
      local = path.substr(name.colon + 1, name.end - name.colon - 1);
    }
    first = false;
    if (cur) cur = (cur->IsSchema() || cur->IsStruct()) ? cur->FindChild(ns, local) : nullptr;
    at = name.end;
    // Item indices after it.
    while (at < path.size() && path[at] == '[') {
      std::size_t digit = at + 1;
      // The 64-bit type lets the limit be tested after each digit without overflow: the largest
      // value reached is 2147483647 * 10 + 9, after which the loop returns.
      std::int64_t index = 0;
      while (digit < path.size() && path[digit] >= '0' && path[digit] <= '9') {
        index = index * 10 + (path[digit] - '0');
        if (index > INT32_MAX) return false;
        ++digit;
      }
      // Refuses "[]", "[0]" and an index without its closing bracket. Brackets that hold last() or
      // a selector stop the digit loop at once, so digit is still at + 1 and the parser gets the
      // path.
      if (digit == at + 1 || index < 1 || digit == path.size() || path[digit] != ']') return false;
      if (cur) cur = cur->IsArray() ? ItemAt(*cur, static_cast<std::int32_t>(index)) : nullptr;
      // Moves past the ']'. The loop then takes a further index directly behind it, as in
      // "pfx:a[2][1]" for an array within an array.
      at = digit + 1;
    }
    if (at == path.size()) break;
    // A field below: '/' and a name that is no qualifier.
    if (path[at] != '/' || at + 1 == path.size() || path[at + 1] == '?' || path[at + 1] == '@') {
      return false;
    }
    ++at;
  }
  // found is written only on success, so after a false the caller still has the value it started
  // with.
  found = cur;
  return true;
}

// Takes child out of the list of parent that holds it, and thereby destroys it and everything
// below it. The kProp_IsQualifier bit picks the list, which is why setters must keep that bit. It
// is read before the erasure because child does not exist afterwards.
void RemoveChild(Node& parent, Node const* child) {
  bool const isQualifier = (child->options & kProp_IsQualifier) != 0;
  auto const erase = [child](auto& list) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == child) {
        list.erase(it);  // destroys child
        break;
      }
    }
  };
  if (isQualifier) {
    erase(parent.qualifiers);
    // The parent's qualifier bits are derived from its list of qualifiers, so they are brought up
    // to date after the list got shorter.
    parent.UpdateQualifierBits();
  } else {
    erase(parent.children);
  }
}

/// Removes an emptied schema node.
void PruneSchema(XMPMeta::Impl& impl, Node* node) {
  while (node && !node->IsSchema()) node = node->parent;
  // The climb lets callers pass whichever node they removed something from. A schema that still
  // has a property stays, and a null node or the root ends the climb without a removal. The schema
  // node may be gone afterwards, so callers must not use it again.
  if (node && node->children.empty()) RemoveChild(impl.root, node);
}

/// Finds the node a path names, creating it and its missing parents. When anything fails, the
/// nodes created so far are removed again.
class NodeCreator {
 public:
  explicit NodeCreator(XMPMeta::Impl& impl) : impl_(impl) {}
  ~NodeCreator() {
    // The nodes are created along one path, so each later one lies below the first, and removing
    // the first takes the whole chain with it. For "pfx:a/pfx:b" with only pfx:a present that is
    // pfx:b alone. The parent is fetched first, because RemoveChild destroys firstCreated_.
    if (firstCreated_ && !committed_) {
      Node* parent = firstCreated_->parent;
      RemoveChild(*parent, firstCreated_);
      PruneSchema(impl_, parent);
    }
  }
  // To be called last, once the value is assigned and items are added. An exception before that
  // leaves the flag unset, and the destructor takes the new nodes out again.
  void Commit() { committed_ = true; }
  // Speaks of the node the last step reached, not of its parents. After a call that found each
  // node it is false.
  bool Created() const { return leafCreated_; }

  /// below: how many levels the caller will add under the node (array items, their xml:lang).
  Node* Resolve(std::string const* schemaNS, PathSteps const& steps, std::size_t below = 0) {
    // Refused before the schema is looked up, so no node in these namespaces is made. The
    // comparison of pointers suffices because schemaNS is interned.
    if (schemaNS == RdfNS() || schemaNS == XmlNS())
      ThrowXMPError(kErr_BadSchema, "The RDF and XML namespaces hold no properties");
    // The depth is checked for the finished path, including what the caller will add, before the
    // first node is created.
    CheckDepth(steps.size() + below);
    Node* cur = impl_.FindSchema(schemaNS);
    // A new schema node goes through Note like the others, so a step that fails later does not
    // leave an empty schema behind.
    if (!cur) cur = Note(impl_.FindOrAddSchema(schemaNS));
    for (std::size_t i = 0; i < steps.size(); ++i) {
      PathStep const& step = steps[i];
      // Cleared at each step, so that the value left at the end belongs to the last step alone.
      leafCreated_ = false;
      switch (step.kind) {
        case StepKind::kField: {
          if (step.ns == RdfNS() || step.ns == XmlNS())
            ThrowXMPError(kErr_BadXPath, "RDF and XML names cannot be fields");
          if (cur->IsArray())
            ThrowXMPError(kErr_BadXPath, "An array item must be named by index, not \"" + step.name + "\"");
          // This is how missing parents come about. In "pfx:a/pfx:b" the first step creates pfx:a
          // as an empty simple node, and the second finds it empty and makes it a structure before
          // adding pfx:b. A node with a text is refused, since its value would be lost.
          if (!cur->IsSchema() && !cur->IsStruct()) {
            if (!IsEmptySimple(*cur))
              ThrowXMPError(kErr_BadXPath, "Fields are allowed only in structures");
            cur->options |= kProp_ValueIsStruct;
          }
          Node* child = cur->FindChild(step.ns, step.name);
          if (!child) child = Note(cur->AddChild(step.ns, step.name));
          cur = child;
          break;
        }
        case StepKind::kQualifier: {
          // Of the syntax namespaces only xml:lang and rdf:type can be written as qualifiers.
          if ((step.ns == XmlNS() && step.name != "lang") || (step.ns == RdfNS() && step.name != "type"))
            ThrowXMPError(kErr_BadXPath, "The only RDF and XML qualifiers are rdf:type and xml:lang");
          Node* qual = cur->FindQualifier(step.ns, step.name);
          if (!qual) {
            // Noted so that MayHoldQualifiersIn answers true for this namespace. If the creation
            // is undone the note stays, which costs a search in vain but hides no qualifier.
            impl_.NoteQualifierNamespace(step.ns);
            // The qualifier starts with an empty text; the setter gives it its value afterwards
            // through AssignNode.
            qual = Note(cur->AddQualifier(step.ns, step.name, std::string()));
          }
          cur = qual;
          break;
        }
        case StepKind::kIndex:
        case StepKind::kLast: {
          // An index does not tell a bag from an ordered or alternative array, so unlike a field
          // name it cannot give an empty node its form.
          if (!cur->IsArray())
            ThrowXMPError(kErr_BadXPath, "Indexes are allowed only in existing arrays");
          std::size_t const count = cur->children.size();
          if (step.kind == StepKind::kLast && count == 0)
            ThrowXMPError(kErr_BadIndex, "The array has no last item");
          // Both kinds become a 1-based position, last() being the count itself. With 3 items, 1
          // to 3 name existing ones, 4 appends and 5 raises. Indexes start at 1, so index - 1 does
          // not wrap.
          std::size_t const index = step.kind == StepKind::kLast ? count : std::size_t(step.index);
          if (index <= count) {
            cur = cur->children[index - 1].get();
          } else if (index == count + 1) {
            // The new item is empty and simple, so a field step after it can still turn it into a
            // structure, as in "pfx:a[1]/pfx:b".
            cur = Note(cur->AddChild(EmptyNS(), kArrayItemName));
          } else {
            ThrowXMPError(kErr_BadIndex, "Array index out of range");
          }
          break;
        }
        case StepKind::kLangSelector:
        case StepKind::kFieldSelector: {
          // Selectors only find. A node that is no array and an array without a match both end in
          // the error below, and no item is made from the selector's value.
          Node* item = cur->IsArray() ? (step.kind == StepKind::kLangSelector
                                             ? FindLangItem(*cur, step.value)
                                             : FindFieldSelected(*cur, step))
                                      : nullptr;
          if (!item) ThrowXMPError(kErr_BadXPath, "No array item matches the selector");
          cur = item;
          break;
        }
      }
    }
    return cur;
  }

 private:
  // Only the first node is remembered, as the destructor needs nothing more to remove the later
  // ones.
  Node* Note(Node* created) {
    if (!firstCreated_) firstCreated_ = created;
    leafCreated_ = true;
    return created;
  }

  XMPMeta::Impl& impl_;
  Node* firstCreated_ = nullptr;
  bool leafCreated_ = false;
  bool committed_ = false;
};

/// Gives node the value or form of a setter. value null means "the form only" for a composite
/// and the empty text for a simple value.
void AssignNode(Node& node, char const* value, OptionBits options, bool isNew) {
  // These bits describe the qualifiers the node has and whether it is one itself. The setter
  // replaces the form and the value, not the qualifiers, so the bits are carried over; without
  // kProp_IsQualifier RemoveChild would search the wrong list.
  OptionBits const qualBits = node.options & (kProp_HasQualifiers | kProp_HasLang | kProp_HasType |
                                              kProp_IsQualifier);
  if (options & kProp_CompositeMask) {
    // An empty string counts as no value here, so callers may pass either null or "" with a
    // composite form.
    if (value != nullptr && *value != '\0')
      ThrowXMPError(kErr_BadXPath, "A structure or array cannot have a value");
    OptionBits const form = options & (kProp_CompositeMask | kProp_ArrayFormMask);
    // A new or empty node takes the requested form as it is. In the other cases the form is only
    // compared, and the content is left alone.
    if (isNew || IsEmptySimple(node)) {
      node.options = qualBits | form;
      node.value.clear();
      return;
    }
    // Asking for kArray_Seq where a kArray_Bag exists raises, since the bits for order differ.
    // kArray_Alt and kArray_AltText agree with each other in both directions, because their only
    // difference is masked out.
    OptionBits const have = node.options & (kProp_CompositeMask | kProp_ArrayFormMask);
    // An alt whose items gained languages is still the alt the caller asked for.
    if ((have & ~kProp_ArrayIsAltText) != (form & ~kProp_ArrayIsAltText))
      ThrowXMPError(kErr_BadXPath, "The node exists with another form");
    // The form already fits, so the call changes nothing and the children stay.
    return;
  }
  // Giving a text to a structure or array raises instead of dropping its children. The caller has
  // to delete the node first.
  if (node.IsComposite()) ThrowXMPError(kErr_BadXPath, "A structure or array cannot have a value");
  std::string_view const text = value ? std::string_view(value) : std::string_view();
  // Checked before the assignment, so a refused text leaves the old value in place.
  CheckValueText(text);
  node.value.assign(text.data(), text.size());
  // The URI bit follows the present call: setting the value again without kProp_ValueIsURI makes
  // it plain text.
  node.options = qualBits | (options & kProp_ValueIsURI);
}

// Both outputs are optional, which is how the existence queries use it, and neither is touched
// when there is no node.
bool Report(Node const* node, std::string* value, OptionBits* options) {
  if (!node) return false;
  if (value) *value = node->value;
  if (options) *options = node->options;
  return true;
}

std::string FieldPath(std::string_view structPath, std::string_view fieldNS,
                      std::string_view fieldName) {
  return std::string(structPath) + "/" + QualifiedName(fieldNS, fieldName);
}

// The "/?" marks a qualifier. FindNamedNode does not take such a path, so GetProperty reads it
// with the full parser.
std::string QualifierPath(std::string_view propPath, std::string_view qualNS,
                          std::string_view qualName) {
  return std::string(propPath) + "/?" + QualifiedName(qualNS, qualName);
}

// The hyphen test keeps a match on whole subtags: "en" matches "en" and "en-US" but not "eng".
// lang must be the longer one before the character at generic.size() may be read.
bool LangMatchesGeneric(std::string const& lang, std::string const& generic) {
  return lang == generic ||
         (lang.size() > generic.size() && lang.compare(0, generic.size(), generic) == 0 &&
          lang[generic.size()] == '-');
}

/// The array at arrayPath; raises kErr_BadXPath when there is none.
Node* ExistingArray(XMPMeta::Impl const& impl, std::string_view schemaNS,
                    std::string_view arrayPath) {
  std::string const* schema = KnownSchemaNS(schemaNS);
  Node* array = nullptr;
  // An unregistered namespace, a missing node and a node of another form all end in the same error
  // below, so callers get an array or an exception and need no null check.
  if (schema) {
    auto const steps = ParsePath(schema, arrayPath);
    array = FindNode(impl, schema, steps);
    if (array && array->IsArray()) CheckDepth(steps.size() + 1);  // the item goes one below
  }
  if (!array || !array->IsArray())
    ThrowXMPError(kErr_BadXPath, "\"" + std::string(arrayPath) + "\" is not an existing array");
  return array;
}

}  // namespace

// --- Lifetime ------------------------------------------------------------------------------------

namespace {
// Counting starts at 1, so 0 is not the serial of an object. It is atomic because objects may be
// made on several threads at once. Two objects differ in their serials even when the second takes
// the memory of a destroyed first.
std::atomic<std::uint64_t> nextSerial{1};
}  // namespace

XMPMeta::XMPMeta() : serial_(nextSerial.fetch_add(1)), impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as std::unique_ptr needs in order to destroy it.
XMPMeta::~XMPMeta() = default;

XMPMetaPtr XMPMeta::New() { return XMPMetaPtr(new XMPMeta()); }

XMPMetaPtr XMPMeta::Parse(std::string_view packet, OptionBits options) {
  XMPMetaPtr meta = New();
  meta->ParseFromBuffer(packet, options);
  return meta;
}

// Relaxed order is enough, because whoever adds a reference already holds one and nothing is read
// on the strength of the new count.
void XMPMeta::AddRef() const { refCount_.fetch_add(1, std::memory_order_relaxed); }
void XMPMeta::Release() const {
  // fetch_sub gives the count before the subtraction, so 1 means this was the last reference. The
  // acquire-release order makes the work other threads did before their own release visible before
  // the object is destroyed.
  if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
std::uint32_t XMPMeta::RefCount() const { return refCount_.load(); }

// A deep copy: the schemas are cloned with the new root as their parent, so neither object refers
// to nodes of the other. The serial and the revision are not copied, as the new object counts its
// own.
XMPMetaPtr XMPMeta::Clone() const {
  XMPMetaPtr copy = New();
  copy->impl_->objectName = impl_->objectName;
  for (auto const& schema : impl_->root.children)
    copy->impl_->root.children.push_back(schema->Clone(&copy->impl_->root));
  // The entries are pointers to interned namespaces, which belong to no single object, so copying
  // the pointers is enough.
  copy->impl_->qualifierNamespaces = impl_->qualifierNamespaces;
  return copy;
}

void XMPMeta::Erase() {
  // The modifying calls raise the revision before they do their work. An unchanged value therefore
  // means unchanged content, while a changed one may also come from a call that raised or found
  // nothing to do.
  ++revision_;
  impl_->root.children.clear();
  impl_->objectName.clear();
  impl_->qualifierNamespaces.clear();
}

std::string const& XMPMeta::GetObjectName() const { return impl_->objectName; }
void XMPMeta::SetObjectName(std::string_view name) {
  ++revision_;
  CheckValueText(name);
  impl_->objectName = std::string(name);
}

// --- Any node by path ----------------------------------------------------------------------------

bool XMPMeta::GetProperty(std::string_view schemaNS, std::string_view path, std::string* value,
                          OptionBits* options) const {
  // A namespace that is not interned answers the question before the path is read, so a malformed
  // path is not reported in this case.
  std::string const* schema = KnownSchemaNS(schemaNS);
  if (!schema) return false;
  // Paths of names and item indices, as properties, fields and items are named, are read and
  // followed in one pass; anything else goes through the parser and its errors.
  Node const* found = nullptr;
  // True with a null found means the path was well formed and its node is missing. Report then
  // gives false, and the path is not read a second time.
  if (FindNamedNode(*impl_, schema, path, found)) return Report(found, value, options);
  return Report(FindNode(*impl_, schema, ParsePath(schema, path)), value, options);
}

void XMPMeta::SetProperty(std::string_view schemaNS, std::string_view path, char const* value,
                          OptionBits options) {
  ++revision_;
  // Options, namespace and path are all checked before the creator exists, so an error in one of
  // them touches no node. From there on the creator's destructor undoes new nodes until Commit,
  // which comes after the value has been accepted.
  options = CheckSetOptions(options);
  std::string const* schema = SchemaNS(schemaNS);
  auto const steps = ParsePath(schema, path);
  NodeCreator creator(*impl_);
  Node* node = creator.Resolve(schema, steps);
  AssignNode(*node, value, options, creator.Created());
  creator.Commit();
}

void XMPMeta::SetProperty(std::string_view schemaNS, std::string_view path,
                          std::string_view value, OptionBits options) {
  CheckValueText(value);  // the whole text: a NUL would cut it short below
  // A string_view need not end in a NUL, which the overload called below relies on, so the text is
  // copied into a string that does.
  std::string const text(value);
  SetProperty(schemaNS, path, text.c_str(), options);
}

// The result refers to a node owned by this object. It must not be used after a call that removes
// the node, or after the object is gone.
XMPNodeRef XMPMeta::GetNode(std::string_view schemaNS, std::string_view path) const {
  std::string const* schema = KnownSchemaNS(schemaNS);
  if (!schema) return XMPNodeRef();
  return XMPNodeRef(FindNode(*impl_, schema, ParsePath(schema, path)));
}

XMPNodeRef XMPMeta::GetSchemaNode(std::string_view schemaNS) const {
  std::string const* schema = KnownSchemaNS(schemaNS);
  return XMPNodeRef(schema ? impl_->FindSchema(schema) : nullptr);
}

// Searches one level only, among the direct children of a schema and in its own namespace. The
// name is compared as it stands, without a prefix, and is not read as a path.
XMPNodeRef XMPNodeRef::Property(std::string_view name) const {
  if (!node_ || !node_->IsSchema()) return XMPNodeRef();
  return XMPNodeRef(node_->FindChild(node_->ns, name));
}

XMPNodeRef XMPNodeRef::Field(std::string_view prefix, std::string_view name) const {
  if (!node_ || !node_->IsStruct()) return XMPNodeRef();
  // The prefix is looked up at each call. One that is not known gives an empty reference, like a
  // missing field, and raises nothing.
  std::string const* const ns = InternedNamespaceOfPrefix(prefix);
  return XMPNodeRef(ns ? node_->FindChild(ns, name) : nullptr);
}

// The accessors from here to Child read through node_ without a test, so the reference must name a
// node. Property and Field above accept an empty one.
std::string const& XMPNodeRef::Namespace() const { return *node_->ns; }
std::string const& XMPNodeRef::Name() const { return node_->name; }
std::string const& XMPNodeRef::Value() const { return node_->value; }
OptionBits XMPNodeRef::Options() const { return node_->options; }
std::size_t XMPNodeRef::ChildCount() const { return node_->children.size(); }
// Positions start at 0 here, unlike the indexes in paths. index + 1 is therefore the position
// after the child being read, which is what the prefetch expects.
XMPNodeRef XMPNodeRef::Child(std::size_t index) const {
  if (index >= node_->children.size()) return XMPNodeRef();
  if (node_->IsArray()) PrefetchFollowingItems(*node_, index + 1);
  return XMPNodeRef(node_->children[index].get());
}

// A node with an empty value exists too. A malformed path still raises, as it does in GetProperty.
bool XMPMeta::DoesPropertyExist(std::string_view schemaNS, std::string_view path) const {
  return GetProperty(schemaNS, path, nullptr, nullptr);
}

void XMPMeta::DeleteProperty(std::string_view schemaNS, std::string_view path) {
  ++revision_;
  std::string const* schema = KnownSchemaNS(schemaNS);
  if (!schema) return;
  Node* node = FindNode(*impl_, schema, ParsePath(schema, path));
  if (!node) return;
  // The parent has to be read before the removal destroys the node. PruneSchema then drops the
  // schema if this was its last property; a structure or array that became empty stays.
  Node* parent = node->parent;
  RemoveChild(*parent, node);
  PruneSchema(*impl_, parent);
}

// --- Typed values --------------------------------------------------------------------------------

bool XMPMeta::GetProperty_Bool(std::string_view schemaNS, std::string_view path, bool* value,
                               OptionBits* options) const {
  // The text is read into a local even when value is null, since it has to be checked in any case.
  std::string text;
  if (!GetProperty(schemaNS, path, &text, options)) return false;
  std::string lower = text;
  // Only ASCII letters are folded, whatever the locale, so "TRUE", "True" and "true" read the
  // same.
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  bool result;
  if (lower == "true" || lower == "1") {
    result = true;
  } else if (lower == "false" || lower == "0") {
    result = false;
  } else {
    ThrowXMPError(kErr_BadValue, "\"" + text + "\" is not a Boolean");
  }
  if (value) *value = result;
  return true;
}

bool XMPMeta::GetProperty_Int64(std::string_view schemaNS, std::string_view path,
                                std::int64_t* value, OptionBits* options) const {
  std::string text;
  if (!GetProperty(schemaNS, path, &text, options)) return false;
  char const* begin = text.data();
  char const* const end = text.data() + text.size();
  // std::from_chars accepts a leading minus but no plus, so a plus is stepped over by hand.
  if (begin != end && *begin == '+') ++begin;
  std::int64_t result = 0;
  auto const parsed = std::from_chars(begin, end, result);
  // begin == end catches the empty text and a lone "+", the error code catches a number beyond 64
  // bits, and ptr != end catches text left over, as in "12px" or "12 ".
  if (begin == end || parsed.ec != std::errc() || parsed.ptr != end)
    ThrowXMPError(kErr_BadValue, "\"" + text + "\" is not a 64-bit integer");
  if (value) *value = result;
  return true;
}

bool XMPMeta::GetProperty_Float(std::string_view schemaNS, std::string_view path, double* value,
                                OptionBits* options) const {
  std::string text;
  if (!GetProperty(schemaNS, path, &text, options)) return false;
  char const* begin = text.data();
  char const* const end = text.data() + text.size();
  if (begin != end && *begin == '+') ++begin;
  double result = 0;
  // std::from_chars does not follow the locale: the decimal separator is a point everywhere. An
  // exponent is accepted, so "1e3" reads as 1000.
  auto const parsed = std::from_chars(begin, end, result);
  if (begin == end || parsed.ec != std::errc() || parsed.ptr != end)
    ThrowXMPError(kErr_BadValue, "\"" + text + "\" is not a real number");
  if (value) *value = result;
  return true;
}

void XMPMeta::SetProperty_Bool(std::string_view schemaNS, std::string_view path, bool value,
                               OptionBits options) {
  // The capital letter does no harm on the way back, because GetProperty_Bool folds the case
  // before it compares.
  SetProperty(schemaNS, path, value ? "True" : "False", options);
}

void XMPMeta::SetProperty_Int64(std::string_view schemaNS, std::string_view path,
                                std::int64_t value, OptionBits options) {
  SetProperty(schemaNS, path, std::to_string(value).c_str(), options);
}

void XMPMeta::SetProperty_Float(std::string_view schemaNS, std::string_view path, double value,
                                OptionBits options) {
  char buffer[64];
  // Without a precision std::to_chars writes the shortest text that reads back as the same double.
  // The longest such text has 24 characters, as in "-1.7976931348623157e+308", so the buffer has
  // room for the NUL that to_chars does not write.
  auto const written = std::to_chars(buffer, buffer + sizeof buffer, value);
  *written.ptr = '\0';
  SetProperty(schemaNS, path, buffer, options);
}

// --- Arrays --------------------------------------------------------------------------------------

std::int32_t XMPMeta::CountArrayItems(std::string_view schemaNS, std::string_view arrayPath) const {
  std::string const* schema = KnownSchemaNS(schemaNS);
  if (!schema) return 0;
  Node const* node = FindNode(*impl_, schema, ParsePath(schema, arrayPath));
  // A missing array counts as having no items, while a node of another form raises below. A caller
  // can thus loop from 1 to the count without first asking whether the array exists.
  if (!node) return 0;
  if (!node->IsArray())
    ThrowXMPError(kErr_BadXPath, "\"" + std::string(arrayPath) + "\" is not an array");
  return static_cast<std::int32_t>(node->children.size());
}

bool XMPMeta::GetArrayItem(std::string_view schemaNS, std::string_view arrayPath,
                           std::int32_t itemIndex, std::string* value, OptionBits* options) const {
  std::string const* schema = KnownSchemaNS(schemaNS);
  // Tested before the early return for an unknown namespace, so an index of 0 or -2 raises whether
  // or not the array exists. An index beyond the end only gives false.
  if (itemIndex != kArrayLastItem && itemIndex < 1)
    ThrowXMPError(kErr_BadIndex, "Array index below 1");
  if (!schema) return false;
  Node const* array = FindNode(*impl_, schema, ParsePath(schema, arrayPath));
  // Unlike CountArrayItems, a node that is not an array gives false here and does not raise.
  if (!array || !array->IsArray()) return false;
  return Report(ItemAt(*array, itemIndex), value, options);
}

bool XMPMeta::DoesArrayItemExist(std::string_view schemaNS, std::string_view arrayPath,
                                 std::int32_t itemIndex) const {
  return GetArrayItem(schemaNS, arrayPath, itemIndex, nullptr, nullptr);
}

void XMPMeta::SetArrayItem(std::string_view schemaNS, std::string_view arrayPath,
                           std::int32_t itemIndex, char const* itemValue, OptionBits itemOptions) {
  ++revision_;
  itemOptions = CheckSetOptions(itemOptions);
  // The array must exist already. This call has no array form to create one with, as
  // AppendArrayItem has.
  Node* const array = ExistingArray(*impl_, schemaNS, arrayPath);
  std::size_t const count = array->children.size();
  std::size_t index;
  if (itemIndex == kArrayLastItem) {
    if (count == 0) ThrowXMPError(kErr_BadIndex, "The array has no last item");
    index = count;
  } else if (itemIndex < 1 || static_cast<std::size_t>(itemIndex) > count + 1) {
    // One past the end is allowed and appends: with 2 items, 3 adds an item and 4 raises.
    ThrowXMPError(kErr_BadIndex, "Array index out of range");
  } else {
    index = static_cast<std::size_t>(itemIndex);
  }
  if (index <= count) {
    // An existing item keeps its qualifiers, its language among them. An item that is a structure
    // or array does not accept a text.
    AssignNode(*array->children[index - 1], itemValue, itemOptions, false);
    return;
  }
  // The item gets its value before it joins the array, so a refused value or form leaves the array
  // as it was.
  auto item = std::make_unique<Node>(array, EmptyNS(), kArrayItemName);
  AssignNode(*item, itemValue, itemOptions, true);
  array->children.push_back(std::move(item));
}

void XMPMeta::AppendArrayItem(std::string_view schemaNS, std::string_view arrayPath,
                              OptionBits arrayOptions, char const* itemValue,
                              OptionBits itemOptions) {
  ++revision_;
  arrayOptions = CheckSetOptions(arrayOptions);
  itemOptions = CheckSetOptions(itemOptions);
  // The options are normalised by now, so what remains without the array bit is a structure or a
  // URI value. Zero is allowed and means that the caller expects an existing array.
  if (arrayOptions != 0 && !(arrayOptions & kProp_ValueIsArray))
    ThrowXMPError(kErr_BadOptions, "The array options must name an array form");
  std::string const* schema = SchemaNS(schemaNS);
  auto const steps = ParsePath(schema, arrayPath);
  NodeCreator creator(*impl_);
  // The item will lie one level below the array, hence the 1.
  Node* array = creator.Resolve(schema, steps, 1);
  // An existing node that is still empty and simple is treated like a new one and becomes the
  // array, which needs a form from the caller.
  if (creator.Created() || IsEmptySimple(*array)) {
    if (arrayOptions == 0) ThrowXMPError(kErr_BadOptions, "A new array needs an array form");
    AssignNode(*array, nullptr, arrayOptions, true);
  } else if (!array->IsArray()) {
    ThrowXMPError(kErr_BadXPath, "\"" + std::string(arrayPath) + "\" is not an array");
  } else if (arrayOptions != 0) {
    // For an existing array this only compares the forms and raises when they differ. The items
    // stay as they are.
    AssignNode(*array, nullptr, arrayOptions, false);
  }
  auto item = std::make_unique<Node>(array, EmptyNS(), kArrayItemName);
  AssignNode(*item, itemValue, itemOptions, true);
  array->children.push_back(std::move(item));
  creator.Commit();
}

void XMPMeta::InsertArrayItem(std::string_view schemaNS, std::string_view arrayPath,
                              std::int32_t itemIndex, char const* itemValue,
                              OptionBits itemOptions) {
  ++revision_;
  itemOptions = CheckSetOptions(itemOptions);
  Node* const array = ExistingArray(*impl_, schemaNS, arrayPath);
  // Positions run from 1 to one past the end. kArrayLastItem is below 1 and is refused here,
  // although the other item calls accept it.
  if (itemIndex < 1 || static_cast<std::size_t>(itemIndex) > array->children.size() + 1)
    ThrowXMPError(kErr_BadIndex, "Array index out of range");
  auto item = std::make_unique<Node>(array, EmptyNS(), kArrayItemName);
  AssignNode(*item, itemValue, itemOptions, true);
  // The new item comes before the one that had this index: inserting x at 2 into a, b gives a, x,
  // b, and b becomes item 3.
  array->children.insert(array->children.begin() + (itemIndex - 1), std::move(item));
}

void XMPMeta::DeleteArrayItem(std::string_view schemaNS, std::string_view arrayPath,
                              std::int32_t itemIndex) {
  ++revision_;
  if (itemIndex != kArrayLastItem && itemIndex < 1) ThrowXMPError(kErr_BadIndex, "Array index below 1");
  std::string const* schema = KnownSchemaNS(schemaNS);
  if (!schema) return;
  Node* array = FindNode(*impl_, schema, ParsePath(schema, arrayPath));
  // ItemAt serves as the range check, so an index past the end, and the last item of an empty
  // array, leave without an error and the position below is valid.
  if (!array || !array->IsArray() || !ItemAt(*array, itemIndex)) return;
  // By its index: an item of a long array is not searched for among its siblings.
  std::size_t const position = itemIndex == kArrayLastItem
                                   ? array->children.size() - 1
                                   : static_cast<std::size_t>(itemIndex) - 1;
  // The items behind it move down by one, so a caller that deletes several by index should go from
  // the highest to the lowest. An array left empty stays in place.
  array->children.erase(array->children.begin() + static_cast<std::ptrdiff_t>(position));
}

// --- Structures ----------------------------------------------------------------------------------

bool XMPMeta::GetStructField(std::string_view schemaNS, std::string_view structPath,
                             std::string_view fieldNS, std::string_view fieldName,
                             std::string* value, OptionBits* options) const {
  return GetProperty(schemaNS, FieldPath(structPath, fieldNS, fieldName), value, options);
}

void XMPMeta::SetStructField(std::string_view schemaNS, std::string_view structPath,
                             std::string_view fieldNS, std::string_view fieldName,
                             char const* value, OptionBits options) {
  // A structure that does not exist yet is created on the way, as the path goes through
  // NodeCreator.
  SetProperty(schemaNS, FieldPath(structPath, fieldNS, fieldName), value, options);
}

bool XMPMeta::DoesStructFieldExist(std::string_view schemaNS, std::string_view structPath,
                                   std::string_view fieldNS, std::string_view fieldName) const {
  return GetStructField(schemaNS, structPath, fieldNS, fieldName, nullptr, nullptr);
}

void XMPMeta::DeleteStructField(std::string_view schemaNS, std::string_view structPath,
                                std::string_view fieldNS, std::string_view fieldName) {
  DeleteProperty(schemaNS, FieldPath(structPath, fieldNS, fieldName));
}

// --- Qualifiers ----------------------------------------------------------------------------------

bool XMPMeta::GetQualifier(std::string_view schemaNS, std::string_view propPath,
                           std::string_view qualNS, std::string_view qualName, std::string* value,
                           OptionBits* options) const {
  return GetProperty(schemaNS, QualifierPath(propPath, qualNS, qualName), value, options);
}

void XMPMeta::SetQualifier(std::string_view schemaNS, std::string_view propPath,
                           std::string_view qualNS, std::string_view qualName, char const* value,
                           OptionBits options) {
  ++revision_;
  // Asked first because SetProperty creates the missing parents of a path: without the test a
  // qualifier on an absent property would bring that property into being with an empty value.
  if (!DoesPropertyExist(schemaNS, propPath))
    ThrowXMPError(kErr_BadXPath, "A qualifier needs an existing property");
  if (options & kProp_CompositeMask) ThrowXMPError(kErr_BadOptions, "Qualifiers are simple values");
  std::string const path = QualifierPath(propPath, qualNS, qualName);
  if (qualNS == ns::kXML && qualName == "lang") {
    // Stored in normalised form because FindLangItem compares exactly; "EN-us" is kept as "en-US".
    // A null value is treated as an empty text.
    std::string const lang = NormalizeLangValue(value ? value : "");
    SetProperty(schemaNS, path, lang.c_str(), options);
    return;
  }
  SetProperty(schemaNS, path, value, options);
}

bool XMPMeta::MayHoldQualifiersIn(std::string_view qualNS) const {
  // Deleting a qualifier takes nothing out of the list, so true means that one is possible, not
  // that it is there. Callers can skip their search on false and have to make it on true.
  if (impl_->qualifierNamespaces.empty()) return false;  // the usual case: asked at every read
  std::string const* const known = FindInternedNamespace(qualNS);
  if (!known) return false;
  // The list holds interned pointers, so comparing addresses compares the URIs.
  for (std::string const* held : impl_->qualifierNamespaces) {
    if (held == known) return true;
  }
  return false;
}

bool XMPMeta::DoesQualifierExist(std::string_view schemaNS, std::string_view propPath,
                                 std::string_view qualNS, std::string_view qualName) const {
  return GetQualifier(schemaNS, propPath, qualNS, qualName, nullptr, nullptr);
}

void XMPMeta::DeleteQualifier(std::string_view schemaNS, std::string_view propPath,
                              std::string_view qualNS, std::string_view qualName) {
  // DeleteProperty raises the revision again, so a single call moves it by two.
  ++revision_;
  DeleteProperty(schemaNS, QualifierPath(propPath, qualNS, qualName));
}

// --- Language alternatives -----------------------------------------------------------------------

bool XMPMeta::GetLocalizedText(std::string_view schemaNS, std::string_view altTextPath,
                               std::string_view genericLang, std::string_view specificLang,
                               std::string* actualLang, std::string* value,
                               OptionBits* options) const {
  if (specificLang.empty()) ThrowXMPError(kErr_BadParam, "Empty specific language");
  std::string const* schema = KnownSchemaNS(schemaNS);
  if (!schema) return false;
  Node const* array = FindNode(*impl_, schema, ParsePath(schema, altTextPath));
  // Past this point some item is certain to be chosen. false therefore means no array or an empty
  // one, and a caller who needs a certain language has to look at actualLang.
  if (!array || !array->IsArray() || array->children.empty()) return false;
  std::string const specific = NormalizeLangValue(specificLang);
  std::string const generic = NormalizeLangValue(genericLang);
  // The choice goes from exact to general: the specific language, the first item of the generic
  // one, x-default, then the first item. With x-default, en-US and en-GB present, asking for
  // "en-AU" with generic "en" gives en-US, and asking for "fr" with generic "fr" gives x-default.
  Node const* found = FindLangItem(*array, specific);
  if (!found && !generic.empty()) {
    for (auto const& item : array->children) {
      std::string const* lang = item->Lang();
      if (lang && LangMatchesGeneric(*lang, generic)) {
        found = item.get();
        break;
      }
    }
  }
  if (!found) found = FindLangItem(*array, "x-default");
  // This item may carry no language when the array is not an alt-text, in which case actualLang
  // becomes empty.
  if (!found) found = array->children.front().get();
  if (actualLang) {
    std::string const* lang = found->Lang();
    *actualLang = lang ? *lang : std::string();
  }
  return Report(found, value, options);
}

void XMPMeta::SetLocalizedText(std::string_view schemaNS, std::string_view altTextPath,
                               std::string_view genericLang, std::string_view specificLang,
                               std::string_view value, OptionBits options) {
  ++revision_;
  (void)genericLang;  // the item is chosen by the specific language alone
  if (specificLang.empty()) ThrowXMPError(kErr_BadParam, "Empty specific language");
  options = CheckSetOptions(options);
  if (options & kProp_CompositeMask) ThrowXMPError(kErr_BadOptions, "Language items are simple");
  // The text and the language are checked before the creator exists. setText and addItem below
  // store them without checking again.
  CheckValueText(value);
  std::string const lang = NormalizeLangValue(specificLang);
  CheckValueText(lang);
  std::string const* schema = SchemaNS(schemaNS);
  auto const steps = ParsePath(schema, altTextPath);
  NodeCreator creator(*impl_);
  // Two levels are reserved below the array: the item and its xml:lang qualifier.
  Node* array = creator.Resolve(schema, steps, 2);
  if (creator.Created() || IsEmptySimple(*array)) {
    AssignNode(*array, nullptr, kArray_AltText, true);
  } else if (!array->IsArray() || !(array->options & kProp_ArrayIsAlternate)) {
    ThrowXMPError(kErr_BadXPath, "\"" + std::string(altTextPath) + "\" is not a language alternative");
  }
  for (auto const& item : array->children) {
    // An alternative that was not marked as alt-text is accepted if all its items are simple and
    // have a language, and an empty one passes too. The loop looks at all of them before the bit
    // is set below, so a refusal leaves the array's options alone.
    if (!item->Lang() || item->IsComposite())
      ThrowXMPError(kErr_BadXPath, "\"" + std::string(altTextPath) + "\" is not a language alternative");
  }
  array->options |= kProp_ArrayIsAltText;

  // Adds an item with its language and no text yet. first puts it at the front, which is used for
  // x-default.
  auto addItem = [&](std::string const& itemLang, bool first) {
    auto item = std::make_unique<Node>(array, EmptyNS(), kArrayItemName);
    impl_->NoteQualifierNamespace(XmlNS());
    item->AddQualifier(XmlNS(), "lang", itemLang);
    // The address is taken before the pointer moves into the list. Only the owning pointer moves,
    // not the node, so added stays valid, and so do xDefault and item when a later insertion
    // shifts the list.
    Node* added = item.get();
    array->children.insert(first ? array->children.begin() : array->children.end(), std::move(item));
    return added;
  };
  auto setText = [&](Node& item) {
    item.value.assign(value.data(), value.size());
    // Only the URI bit follows the call; the bits for the item's qualifiers stay.
    item.options = (item.options & ~kProp_ValueIsURI) | (options & kProp_ValueIsURI);
  };

  Node* xDefault = FindLangItem(*array, "x-default");
  if (lang == "x-default") {
    if (!xDefault) {
      xDefault = addItem(lang, true);
    } else {
      // Items that had the same text as the default follow it. With x-default "Hi", en "Hi" and fr
      // "Salut", setting x-default to "Hello" changes en as well and leaves fr. The default itself
      // is set after the loop, as the items are compared with its former text.
      std::string const old = xDefault->value;
      for (auto const& item : array->children) {
        if (item.get() != xDefault && item->value == old) setText(*item);
      }
    }
    setText(*xDefault);
  } else {
    Node* item = FindLangItem(*array, lang);
    // Has to be worked out before setText overwrites the item's text, since it asks whether the
    // two were equal until now. A language that is only now being added is not linked.
    bool const linkedToDefault = item && xDefault && xDefault->value == item->value;
    if (!item) item = addItem(lang, false);
    setText(*item);
    if (!xDefault) {
      // Without a default the new text becomes one too, placed first: setting "de" in an empty
      // array gives x-default and de with the same text.
      setText(*addItem("x-default", true));
    } else if (linkedToDefault && array->children.size() == 2) {
      // The default follows only when this language is the single other item. With x-default "Hi"
      // and en "Hi", setting en to "Hello" changes both; if there is an fr item as well, x-default
      // keeps "Hi".
      setText(*xDefault);
    }
  }
  creator.Commit();
}

void XMPMeta::DeleteLocalizedText(std::string_view schemaNS, std::string_view altTextPath,
                                  std::string_view genericLang, std::string_view specificLang) {
  ++revision_;
  (void)genericLang;
  if (specificLang.empty()) ThrowXMPError(kErr_BadParam, "Empty specific language");
  std::string const* schema = KnownSchemaNS(schemaNS);
  if (!schema) return;
  Node* array = FindNode(*impl_, schema, ParsePath(schema, altTextPath));
  if (!array || !array->IsArray()) return;
  // Removes just the item of that language. x-default stays even when its text was the same, and
  // the array stays even when it is empty.
  if (Node* item = FindLangItem(*array, NormalizeLangValue(specificLang))) RemoveChild(*array, item);
}

// --- Schemas -------------------------------------------------------------------------------------

std::size_t XMPMeta::CountSchemas() const {
  // Schema nodes without properties are not counted, so the result can be lower than the number of
  // nodes below the root.
  return static_cast<std::size_t>(std::count_if(
      impl_->root.children.begin(), impl_->root.children.end(),
      [](NodePtr const& schema) { return !schema->children.empty(); }));
}

void XMPMeta::DeleteSchema(std::string_view schemaNS) {
  ++revision_;
  std::string const* uri = KnownSchemaNS(schemaNS);
  // Takes all properties of the schema with it. A namespace that is unknown or has no schema node
  // here changes nothing but the revision.
  if (Node* schema = uri ? impl_->FindSchema(uri) : nullptr) RemoveChild(impl_->root, schema);
}

}  // namespace xmp
}  // namespace korvel
