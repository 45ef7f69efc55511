/*
 * Compares and copies parts of XMP metadata by flattening a node and what lies below it into a
 * list. The signature turns that list into one string, and the copy replays it into another
 * metadata object, where parents have to exist before their children. Both leave out the
 * qualifiers that mark multiple values, so marks neither count as differences nor travel with a
 * copy. The two listing functions at the end look only one level down, at schemas or at the
 * children of a node.
 */
#include "XMPSubtree.h"

#include <korvelxmp/XMPIterator.h>
#include <korvelxmp/XMPOptions.h>

#include "MultipleMark.h"
#include "Registry.h"

namespace qelmetadata {
namespace detail {

namespace {

using korvel::xmp::OptionBits;
using korvel::xmp::XMPIterator;
using korvel::xmp::XMPMeta;

/// The walk of a node and its subtree, the node first.
std::vector<XMPIterator::Entry> Walk(XMPMeta const& meta, std::string const& schemaNS,
                                     std::string const& path) {
  std::vector<XMPIterator::Entry> nodes;
  XMPIterator::Entry self;
  // A missing node gives an empty list, which makes its signature an empty string and turns a copy
  // into a plain delete.
  if (!meta.GetProperty(schemaNS, path, &self.value, &self.options)) return nodes;
  self.schemaNS = schemaNS;
  self.path = path;
  nodes.push_back(self);
  auto const it = XMPIterator::New(meta, schemaNS, path);
  XMPIterator::Entry entry;
  while (it->Next(&entry.schemaNS, &entry.path, &entry.value, &entry.options)) {
    // The start node was added above and must not appear twice. Entries with an empty path name no
    // property, and mark qualifiers are kept out here for both callers.
    if (entry.path == path || entry.path.empty() || IsMarkQualifierPath(entry.path)) continue;
    nodes.push_back(entry);
  }
  return nodes;
}

}  // namespace

// Control characters separate the fields and end each node, so that neighbouring texts such as
// "ab", "c" and "a", "bc" do not run together into the same signature.
std::string SubtreeSignature(XMPMeta const& meta, std::string const& schemaNS,
                             std::string const& path) {
  std::string signature;
  for (auto const& node : Walk(meta, schemaNS, path)) {
    signature += node.path;
    signature += '\x1f';
    // The flag is masked because a mark alone would set it, although the walk leaves the mark out.
    // Other qualifiers still count through their own entries.
    signature += std::to_string(node.options & ~korvel::xmp::kProp_HasQualifiers);
    signature += '\x1f';
    signature += node.value;
    signature += '\x1e';
  }
  return signature;
}

void CopySubtree(XMPMeta const& from, XMPMeta& to, std::string const& schemaNS,
                 std::string const& path) {
  std::vector<XMPIterator::Entry> const nodes = Walk(from, schemaNS, path);
  // The source is read completely before the target loses its old subtree, so nothing of the old
  // value mixes with the copy.
  to.DeleteProperty(schemaNS, path);
  for (auto const& node : nodes) {
    if ((node.options & korvel::xmp::kProp_IsQualifier) != 0) {
      // "node/?pfx:name"
      std::size_t const step = node.path.rfind("/?");
      // The search starts at the step because the node's own path may contain colons. In
      // "node/?pfx:name" step is 4 and colon is 9, so the prefix is the 3 characters from position
      // 6.
      std::size_t const colon = node.path.find(':', step);
      if (step == std::string::npos || colon == std::string::npos) continue;
      // The path carries a prefix but the toolkit is given a namespace URI; a qualifier whose
      // prefix is not registered is left out.
      std::string const qualNS = URIOfPrefix(node.path.substr(step + 2, colon - step - 2));
      if (qualNS.empty()) continue;
      to.SetQualifier(schemaNS, node.path.substr(0, step), qualNS, node.path.substr(colon + 1),
                      node.value.c_str(), node.options & korvel::xmp::kProp_ValueIsURI);
    } else if ((node.options & korvel::xmp::kProp_CompositeMask) != 0) {
      // Structures and arrays are created empty, with only their form; the entries that follow
      // fill them.
      OptionBits const form = (node.options & korvel::xmp::kProp_ValueIsArray) != 0
                                  ? node.options & korvel::xmp::kProp_ArrayFormMask
                                  : OptionBits(korvel::xmp::kProp_ValueIsStruct);
      to.SetProperty(schemaNS, node.path, nullptr, form);
    } else {
      to.SetProperty(schemaNS, node.path, node.value, node.options & korvel::xmp::kProp_ValueIsURI);
    }
  }
}

std::vector<std::string> SchemaNamespaces(XMPMeta const& meta) {
  std::vector<std::string> namespaces;
  auto const it = XMPIterator::New(meta, "", "", korvel::xmp::kIter_JustChildren);
  std::string schemaNS, path;
  OptionBits options = 0;
  while (it->Next(&schemaNS, &path, nullptr, &options)) {
    if ((options & korvel::xmp::kProp_IsSchemaNode) != 0) {
      namespaces.push_back(schemaNS);
      // Skips the properties below the schema, since only its namespace is wanted.
      it->Skip(korvel::xmp::kIter_SkipSubtree);
    }
  }
  return namespaces;
}

std::vector<std::string> ChildNodePaths(XMPMeta const& meta, std::string const& schemaNS,
                                        std::string const& path) {
  std::vector<std::string> children;
  auto const it = XMPIterator::New(meta, schemaNS, path,
                                   korvel::xmp::kIter_JustChildren | korvel::xmp::kIter_OmitQualifiers);
  std::string childPath;
  OptionBits options = 0;
  while (it->Next(nullptr, &childPath, nullptr, &options)) {
    if ((options & korvel::xmp::kProp_IsSchemaNode) != 0) continue;
    if (childPath == path) continue;  // the starting node itself
    children.push_back(childPath);
  }
  return children;
}

}  // namespace detail
}  // namespace qelmetadata
