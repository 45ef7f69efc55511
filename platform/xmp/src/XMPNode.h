#pragma once
// The node tree behind XMPMeta. The root's children are the schema nodes (named by their URI);
// below them the properties, whose children are structure fields or array items ("[]"), and whose
// qualifiers are kept apart from the children, xml:lang first.
//
// Namespace URIs are interned (InternNamespace): a node holds a pointer to the one process-wide
// copy, so comparing namespaces compares pointers and a node costs no allocation for its URI.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPOptions.h>

namespace korvel {
namespace xmp {

/// The process-wide copy of uri; the same pointer for equal texts, valid until the process ends.
std::string const* InternNamespace(std::string_view uri);
/// The interned copy of uri if there is one, else null (and nothing is added): a namespace never
/// interned holds no node.
std::string const* FindInternedNamespace(std::string_view uri);

struct Node;
using NodePtr = std::unique_ptr<Node>;
using NodeList = std::vector<NodePtr>;

inline constexpr char kArrayItemName[] = "[]";

/// A node's children in their order. Lookups by name in a long list go through an index built on
/// the first lookup; appending keeps it, every other change drops it. Children are mostly asked for
/// in their order (one property after another) or the same one again (an array for each of its
/// items), so while names are unique a lookup first tries the child after the one found last, then
/// that one itself. Elements are reached only
/// read-only (a child's own fields stay writable through its pointer), so nothing can take a child
/// out behind the index's back; a node's name and namespace never change.
class ChildList {
 public:
  using const_iterator = NodeList::const_iterator;

  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  NodePtr const& operator[](std::size_t index) const { return list_[index]; }
  NodePtr const& front() const { return list_.front(); }
  NodePtr const& back() const { return list_.back(); }

  void reserve(std::size_t count) { list_.reserve(count); }
  void push_back(NodePtr child);
  void insert(const_iterator before, NodePtr child);
  /// Takes the child out and hands it over.
  NodePtr Remove(const_iterator at);
  /// Destroys the child.
  void erase(const_iterator at) { Remove(at); }
  void clear();
  /// Takes every child out, leaving the list empty.
  NodeList Release();
  /// Replaces the children by list.
  void Assign(NodeList list);

  /// The first child with that namespace and name, or null.
  Node* Find(std::string const* ns, std::string_view name) const;

 private:
  struct Key {
    std::string const* ns;
    std::string_view name;  // the child's own name
    bool operator==(Key const& other) const { return ns == other.ns && name == other.name; }
  };
  struct KeyHash {
    std::size_t operator()(Key const& key) const;
  };
  using Index = std::unordered_map<Key, std::size_t, KeyHash>;  // to the position in list_

  void AddToIndex(std::size_t position) const;

  NodeList list_;
  mutable std::unique_ptr<Index> index_;
  mutable bool duplicateNames_ = false;  // of the indexed children
  mutable std::size_t next_ = 0;         // the position after the child found last
};

struct Node {
  Node(Node* parentNode, std::string const* nodeNS, std::string nodeName, OptionBits nodeOptions = 0)
      : ns(nodeNS), name(std::move(nodeName)), options(nodeOptions), parent(parentNode) {}

  std::string const* const ns;  // interned; the empty text for array items and the root
  std::string const name;       // local name; the URI for a schema node; "[]" for an array item
  std::string value;
  OptionBits options;
  Node* parent;
  ChildList children;
  NodeList qualifiers;

  bool IsArray() const { return (options & kProp_ValueIsArray) != 0; }
  bool IsStruct() const { return (options & kProp_ValueIsStruct) != 0; }
  bool IsComposite() const { return (options & kProp_CompositeMask) != 0; }
  bool IsSchema() const { return (options & kProp_IsSchemaNode) != 0; }

  Node* FindChild(std::string const* childNS, std::string_view childName) const;
  Node* FindQualifier(std::string const* qualNS, std::string_view qualName) const;
  Node* AddChild(std::string const* childNS, std::string childName, OptionBits childOptions = 0);
  /// Adds a qualifier, xml:lang first, and sets the parent's qualifier bits.
  Node* AddQualifier(std::string const* qualNS, std::string qualName, std::string qualValue);
  void RemoveQualifier(Node const* qualifier);
  /// Recomputes kProp_HasQualifiers, kProp_HasLang and kProp_HasType from the qualifiers.
  void UpdateQualifierBits();
  /// The value of the xml:lang qualifier, or null.
  std::string const* Lang() const;
  NodePtr Clone(Node* newParent) const;
};

/// Brings near the lines of a node that a lookup by name and a read of its value touch (its
/// namespace, name, value and options; a node starts anywhere within a line).
inline void PrefetchNodeHead(Node const* node) {
  char const* const first = reinterpret_cast<char const*>(node);
  char const* const last = reinterpret_cast<char const*>(&node->options);
  for (char const* line = first; line < last; line += 64) __builtin_prefetch(line);
  __builtin_prefetch(last);
}

/// Interned URIs used everywhere.
std::string const* EmptyNS();
std::string const* RdfNS();
std::string const* XmlNS();

struct XMPMeta::Impl {
  Impl();
  std::string objectName;
  Node root;
  /// The namespaces of every qualifier the tree has held since it was last parsed or erased
  /// (deleting a qualifier leaves its namespace here): a namespace missing here marks no node.
  std::vector<std::string const*> qualifierNamespaces;

  void NoteQualifierNamespace(std::string const* qualNS);
  /// Notes the namespaces of every qualifier in the tree (after it was built outside the object).
  void NoteAllQualifierNamespaces();

  Node* FindSchema(std::string const* schemaNS) const;
  Node* FindOrAddSchema(std::string const* schemaNS);
};

}  // namespace xmp
}  // namespace korvel
