/*
 * Flattens the property tree of an XMP object, a part of it, or the table of registered namespaces
 * into a list of entries, then hands the list out one entry at a time. The whole walk runs while
 * the iterator is being made, so a later change to the object does not show up in it. Walker adds
 * a node before the nodes below it and stores its depth. Next moves a cursor through the list, and
 * Skip moves the same cursor on by comparing depths, so it depends on that order and starts from
 * the entry Next gave last.
 */
#include <korvelxmp/XMPIterator.h>

#include <korvelxmp/XMPNamespaceRegistry.h>
#include "XMPNode.h"
#include "XMPPathParser.h"

namespace korvel {
namespace xmp {
namespace {

class Walker {
 public:
  /// startDepth: the depth of the node the walk starts at (-1 for the whole object, whose schemas
  /// are at depth 0).
  Walker(std::vector<XMPIterator::Entry>& entries, OptionBits options, int startDepth)
      : entries_(entries), options_(options), startDepth_(startDepth) {}

  /// Reports node (whose path is path), then its qualifiers and children, depth first.
  void Visit(Node const& node, std::string const& schemaNS, std::string const& path,
             std::string const& leafName, int depth) {
    bool const justChildren = (options_ & kIter_JustChildren) != 0;
    // With kIter_JustChildren only the level right below the start is reported. A walk from a
    // schema node (depth 0) reports depth 1, and a walk over the whole object (start -1) reports
    // the schemas at depth 0.
    bool const report = !justChildren || depth == startDepth_ + 1;
    // Qualifiers do not count here, so a qualified simple value is still a leaf, and so is an
    // array or structure with no children.
    bool const isLeaf = node.children.empty() && !node.IsSchema();
    if (report && (!(options_ & kIter_JustLeafNodes) || isLeaf)) {
      XMPIterator::Entry entry;
      entry.schemaNS = schemaNS;
      entry.path = (options_ & kIter_JustLeafName) ? leafName : path;
      entry.value = node.IsSchema() ? std::string() : node.value;
      entry.options = node.options;
      entry.depth = static_cast<std::uint32_t>(depth);
      entries_.push_back(std::move(entry));
    }
    if (justChildren && depth > startDepth_) return;
    if (!(options_ & kIter_OmitQualifiers)) {
      for (auto const& qual : node.qualifiers) {
        std::string const name = "?" + QName(*qual);
        // A qualifier gets the same depth as a child, so it counts as part of its owner's subtree
        // in Skip and as a child under kIter_JustChildren.
        Visit(*qual, schemaNS, path + "/" + name, name, depth + 1);
      }
    }
    std::size_t index = 0;
    for (auto const& child : node.children) {
      ++index;
      if (node.IsArray()) {
        std::string const step = "[" + std::to_string(index) + "]";
        Visit(*child, schemaNS, path + step, step, depth + 1);
      } else {
        std::string const name = QName(*child);
        // A schema node has an empty path, so a top-level property starts its path with its own
        // name and no slash.
        Visit(*child, schemaNS, node.IsSchema() ? name : path + "/" + name, name, depth + 1);
      }
    }
  }

 private:
  static std::string QName(Node const& node) {
    std::string prefix;
    if (!GetNamespacePrefix(*node.ns, &prefix)) prefix = "ns";
    return prefix + ":" + node.name;
  }

  std::vector<XMPIterator::Entry>& entries_;
  OptionBits options_;
  int startDepth_;
};

/// The last step of a path: "a/b:c" -> "b:c", "a[2]" -> "[2]".
std::string LeafStep(std::string_view path) {
  std::size_t const slash = path.rfind('/');
  std::size_t const bracket = path.rfind('[');
  // The later separator decides. In "a[2]/b:c" the slash is at 4 and the bracket at 1, so the
  // result is "b:c".
  if (bracket != std::string_view::npos && (slash == std::string_view::npos || bracket > slash))
    return std::string(path.substr(bracket));
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

XMPIteratorPtr XMPIterator::New(XMPMeta const& meta, std::string_view schemaNS,
                                std::string_view propPath, OptionBits options) {
  XMPIteratorPtr it(new XMPIterator());
  XMPMeta::Impl const& impl = meta.GetImpl();
  if (schemaNS.empty()) {
    if (!propPath.empty()) ThrowXMPError(kErr_BadSchema, "A property path needs its schema namespace");
    Walker walker(it->entries_, options, -1);
    for (auto const& schema : impl.root.children) {
      if (!schema->children.empty()) walker.Visit(*schema, schema->name, std::string(), std::string(), 0);
    }
    return it;
  }
  std::string const* schema = FindInternedNamespace(schemaNS);
  Node const* schemaNode = schema ? impl.FindSchema(schema) : nullptr;
  // An unknown namespace, an absent schema or a path that leads nowhere gives an iterator without
  // entries, not an error.
  if (!schemaNode) return it;
  if (propPath.empty()) {
    Walker(it->entries_, options, 0).Visit(*schemaNode, schemaNode->name, std::string(), std::string(), 0);
    return it;
  }
  auto const steps = ParsePath(schema, propPath);
  Node const* node = schemaNode;
  for (auto const& step : steps) {
    Node const* next = nullptr;
    switch (step.kind) {
      case StepKind::kField:
        if (node->IsSchema() || node->IsStruct()) next = node->FindChild(step.ns, step.name);
        break;
      case StepKind::kQualifier: next = node->FindQualifier(step.ns, step.name); break;
      case StepKind::kIndex:
        if (node->IsArray() && static_cast<std::size_t>(step.index) <= node->children.size())
          next = node->children[static_cast<std::size_t>(step.index) - 1].get();
        break;
      case StepKind::kLast:
        if (node->IsArray() && !node->children.empty()) next = node->children.back().get();
        break;
      default:
        ThrowXMPError(kErr_BadXPath, "Iteration cannot start at a selector");
    }
    if (!next) return it;
    node = next;
  }
  // The depth must match what Visit would have counted from the schema node at 0: the path "a[2]"
  // has two steps, so its item starts at depth 2.
  int const depth = static_cast<int>(steps.size());
  Walker(it->entries_, options, depth)
      .Visit(*node, schemaNode->name, std::string(propPath), LeafStep(propPath), depth);
  return it;
}

XMPIteratorPtr XMPIterator::NewOverRegistry() {
  XMPIteratorPtr it(new XMPIterator());
  for (auto const& [uri, prefix] : RegisteredNamespaces()) {
    Entry entry;
    entry.schemaNS = uri;
    entry.value = prefix;
    entry.options = kProp_IsSchemaNode;
    it->entries_.push_back(std::move(entry));
  }
  return it;
}

void XMPIterator::AddRef() const { refCount_.fetch_add(1, std::memory_order_relaxed); }
void XMPIterator::Release() const {
  if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool XMPIterator::Next(std::string* schemaNS, std::string* propPath, std::string* propValue,
                       OptionBits* options) {
  if (next_ >= entries_.size()) return false;
  Entry const& entry = entries_[next_++];
  if (schemaNS) *schemaNS = entry.schemaNS;
  if (propPath) *propPath = entry.path;
  if (propValue) *propValue = entry.value;
  if (options) *options = entry.options;
  return true;
}

// Works on the entry Next returned last. With depths 0, 1, 2, 2, 1, 0 and the second entry just
// returned, skipping the subtree goes on at the fifth entry, and skipping siblings goes on at the
// sixth. When both bits are given, siblings win.
void XMPIterator::Skip(OptionBits options) {
  if (next_ == 0) ThrowXMPError(kErr_BadIterPosition, "Nothing to skip before the first node");
  std::uint32_t const depth = entries_[next_ - 1].depth;
  if (options & kIter_SkipSiblings) {
    while (next_ < entries_.size() && entries_[next_].depth >= depth) ++next_;
  } else if (options & kIter_SkipSubtree) {
    while (next_ < entries_.size() && entries_[next_].depth > depth) ++next_;
  } else {
    ThrowXMPError(kErr_BadOptions, "Skip needs kIter_SkipSubtree or kIter_SkipSiblings");
  }
}

}  // namespace xmp
}  // namespace korvel
