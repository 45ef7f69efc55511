#include "XMPNode.h"

#include <mutex>
#include <unordered_set>
#include <korvelxmp/XMPNamespaces.h>

namespace korvel {
namespace xmp {

namespace {

// The elements of an unordered_set keep their addresses when it rehashes, so pointers handed out
// earlier survive later insertions.
struct InternTable {
  std::mutex mutex;
  std::unordered_set<std::string> uris;  // never shrinks: nodes keep the pointers without a lock
};

InternTable& Interned() {
  static InternTable table;
  return table;
}

}  // namespace

std::string const* InternNamespace(std::string_view uri) {
  InternTable& table = Interned();
  std::lock_guard<std::mutex> lock(table.mutex);
  // For a text already present, emplace adds nothing and returns the existing element, which is
  // what gives equal texts one address.
  return &*table.uris.emplace(uri).first;
}

std::string const* FindInternedNamespace(std::string_view uri) {
  // Lookups come in runs over one namespace (every property of a schema): the last one found is
  // answered again without the table. Interned URIs live as long as the process, so the kept
  // pointer never dangles; a URI not found is not kept, since it may be interned later.
  thread_local std::string const* lastFound = nullptr;
  if (lastFound != nullptr && *lastFound == uri) return lastFound;
  // Looked up through a string kept from call to call: a lookup makes no allocation once it
  // has room for the longest URI asked for.
  thread_local std::string key;
  key.assign(uri.data(), uri.size());
  InternTable& table = Interned();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto const found = table.uris.find(key);
  if (found == table.uris.end()) return nullptr;
  lastFound = &*found;
  return lastFound;
}

// The static pointer means the intern table is locked for this URI only on the first call.
std::string const* EmptyNS() {
  static std::string const* const uri = InternNamespace("");
  return uri;
}
std::string const* RdfNS() {
  static std::string const* const uri = InternNamespace(ns::kRDF);
  return uri;
}
std::string const* XmlNS() {
  static std::string const* const uri = InternNamespace(ns::kXML);
  return uri;
}

namespace {
// Lists shorter than this are searched in order; an index would cost more than it saves.
constexpr std::size_t kChildIndexThreshold = 16;
}  // namespace

std::size_t ChildList::KeyHash::operator()(Key const& key) const {
  return std::hash<std::string_view>()(key.name) ^ (std::hash<void const*>()(key.ns) << 1);
}

// The key's view points into the child's own name, which is const and lives in the heap-allocated
// node, so it stays valid when list_ reallocates.
void ChildList::AddToIndex(std::size_t position) const {
  Node const& child = *list_[position];
  // The first of equal names stays.
  if (!index_->emplace(Key{child.ns, child.name}, position).second) duplicateNames_ = true;
}

void ChildList::push_back(NodePtr child) {
  list_.push_back(std::move(child));
  // Appending shifts no position, so the existing entries and next_ remain correct.
  if (index_) AddToIndex(list_.size() - 1);
}

void ChildList::insert(const_iterator before, NodePtr child) {
  // Later children move up by one, which would make their indexed positions wrong. The next long
  // lookup rebuilds the index and resets next_.
  index_.reset();
  list_.insert(before, std::move(child));
}

NodePtr ChildList::Remove(const_iterator at) {
  index_.reset();
  // Moving the child out needs a mutable iterator, so the position is recomputed from the const
  // one.
  auto const it = list_.begin() + (at - list_.cbegin());
  NodePtr child = std::move(*it);
  list_.erase(it);
  return child;
}

void ChildList::clear() {
  index_.reset();
  list_.clear();
}

NodeList ChildList::Release() {
  index_.reset();
  NodeList out = std::move(list_);
  list_.clear();
  return out;
}

void ChildList::Assign(NodeList list) {
  index_.reset();
  list_ = std::move(list);
}

Node* ChildList::Find(std::string const* ns, std::string_view name) const {
  if (list_.size() < kChildIndexThreshold) {
    for (auto const& child : list_) {
      if (child->ns == ns && child->name == name) return child.get();
    }
    return nullptr;
  }
  if (!index_) {
    index_ = std::make_unique<Index>();
    index_->reserve(list_.size());
    duplicateNames_ = false;
    next_ = 0;
    for (std::size_t position = 0; position < list_.size(); ++position) AddToIndex(position);
  }
  // With unique names the child after the last one found, when it is the one asked for, is also
  // the first of its name.
  if (!duplicateNames_ && next_ < list_.size()) {
    Node* const following = list_[next_].get();
    if (following->ns == ns && following->name == name) {
      ++next_;
      // Most likely the next child asked for: brought near while the caller works on this one.
      if (next_ < list_.size()) PrefetchNodeHead(list_[next_].get());
      return following;
    }
  }
  // Nor is the child found last, asked for again (an array, for each of its items' fields).
  if (!duplicateNames_ && next_ > 0 && next_ <= list_.size()) {
    Node* const last = list_[next_ - 1].get();
    if (last->ns == ns && last->name == name) return last;
  }
  auto const found = index_->find(Key{ns, name});
  if (found == index_->end()) return nullptr;
  next_ = found->second + 1;
  return list_[found->second].get();
}

Node* Node::FindChild(std::string const* childNS, std::string_view childName) const {
  return children.Find(childNS, childName);
}

Node* Node::FindQualifier(std::string const* qualNS, std::string_view qualName) const {
  for (auto const& qual : qualifiers) {
    if (qual->ns == qualNS && qual->name == qualName) return qual.get();
  }
  return nullptr;
}

// Appends without looking for an equal name, which array items rely on because they all share one.
// The returned pointer stays valid as the list grows, since the list holds only pointers to nodes.
Node* Node::AddChild(std::string const* childNS, std::string childName, OptionBits childOptions) {
  children.push_back(std::make_unique<Node>(this, childNS, std::move(childName), childOptions));
  return children.back().get();
}

// The namespace must be interned for the xml:lang and rdf:type tests to match. Noting it in
// XMPMeta::Impl is left to the caller, as nothing here reaches that list.
Node* Node::AddQualifier(std::string const* qualNS, std::string qualName, std::string qualValue) {
  auto qual = std::make_unique<Node>(this, qualNS, std::move(qualName), kProp_IsQualifier);
  qual->value = std::move(qualValue);
  Node* added = qual.get();
  bool const isLang = qualNS == XmlNS() && added->name == "lang";
  qualifiers.insert(isLang ? qualifiers.begin() : qualifiers.end(), std::move(qual));
  options |= kProp_HasQualifiers;
  if (isLang) options |= kProp_HasLang;
  if (qualNS == RdfNS() && added->name == "type") options |= kProp_HasType;
  return added;
}

// Matches by address, not by name, and destroys the qualifier, so the caller's pointer is dead
// afterwards.
void Node::RemoveQualifier(Node const* qualifier) {
  for (auto it = qualifiers.begin(); it != qualifiers.end(); ++it) {
    if (it->get() == qualifier) {
      qualifiers.erase(it);
      break;
    }
  }
  UpdateQualifierBits();
}

void Node::UpdateQualifierBits() {
  // The bits are cleared first because the qualifier that justified one may be gone; all other
  // options are left alone.
  options &= ~(kProp_HasQualifiers | kProp_HasLang | kProp_HasType);
  for (auto const& qual : qualifiers) {
    options |= kProp_HasQualifiers;
    if (qual->ns == XmlNS() && qual->name == "lang") options |= kProp_HasLang;
    if (qual->ns == RdfNS() && qual->name == "type") options |= kProp_HasType;
  }
}

// Looks only at the front, which works because AddQualifier puts xml:lang there. Code that fills
// qualifiers directly has to keep that order.
std::string const* Node::Lang() const {
  if (!qualifiers.empty() && qualifiers.front()->ns == XmlNS() && qualifiers.front()->name == "lang")
    return &qualifiers.front()->value;
  return nullptr;
}

// Copies the whole subtree recursively, giving each copy its new parent. Options are taken over as
// they are and qualifiers keep their order, so the qualifier bits and Lang hold for the copy
// without recomputing. The name index is not copied; the first long lookup builds a new one.
NodePtr Node::Clone(Node* newParent) const {
  auto copy = std::make_unique<Node>(newParent, ns, name, options);
  copy->value = value;
  copy->children.reserve(children.size());
  for (auto const& child : children) copy->children.push_back(child->Clone(copy.get()));
  copy->qualifiers.reserve(qualifiers.size());
  for (auto const& qual : qualifiers) copy->qualifiers.push_back(qual->Clone(copy.get()));
  return copy;
}

XMPMeta::Impl::Impl() : root(nullptr, EmptyNS(), std::string()) {}

void XMPMeta::Impl::NoteQualifierNamespace(std::string const* qualNS) {
  for (std::string const* known : qualifierNamespaces) {
    if (known == qualNS) return;
  }
  qualifierNamespaces.push_back(qualNS);
}

// Walks the tree with an explicit stack instead of recursion. Qualifiers are pushed too, so
// qualifiers nested on them are also noted. Entries already in the list are kept.
void XMPMeta::Impl::NoteAllQualifierNamespaces() {
  std::vector<Node const*> pending{&root};
  while (!pending.empty()) {
    Node const* node = pending.back();
    pending.pop_back();
    for (auto const& qual : node->qualifiers) {
      NoteQualifierNamespace(qual->ns);
      pending.push_back(qual.get());
    }
    for (auto const& child : node->children) pending.push_back(child.get());
  }
}

Node* XMPMeta::Impl::FindSchema(std::string const* schemaNS) const {
  for (auto const& schema : root.children) {
    if (schema->ns == schemaNS) return schema.get();
  }
  return nullptr;
}

// The pointer is dereferenced to name a new schema node by its URI, so it must not be null.
Node* XMPMeta::Impl::FindOrAddSchema(std::string const* schemaNS) {
  if (Node* schema = FindSchema(schemaNS)) return schema;
  return root.AddChild(schemaNS, *schemaNS, kProp_IsSchemaNode);
}

}  // namespace xmp
}  // namespace korvel
