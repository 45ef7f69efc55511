// The merged metadata of several items.

#include <qelmetadata/Providers.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPOptions.h>

#include "MultipleMark.h"
#include "XMPSubtree.h"

namespace qelmetadata {

namespace {

using korvel::xmp::XMPMeta;

/// Merges the node at path of every item into merged.
void MergeNode(std::vector<XMPMeta const*> const& items, XMPMeta& merged,
               std::string const& schemaNS, std::string const& path, int depth) {
  // One signature per item, in item order; an item without the node contributes an empty string,
  // so absence is compared like a value.
  std::vector<std::string> signatures;
  bool allStructures = true;
  XMPMeta const* firstHolder = nullptr;
  for (XMPMeta const* item : items) {
    std::string value;
    korvel::xmp::OptionBits options = 0;
    bool const exists = item->GetProperty(schemaNS, path, &value, &options);
    if (exists && firstHolder == nullptr) firstHolder = item;
    allStructures = allStructures && exists && (options & korvel::xmp::kProp_ValueIsStruct) != 0;
    signatures.push_back(exists ? detail::SubtreeSignature(*item, schemaNS, path) : std::string());
  }
  // No item has the node, so nothing is written for it.
  if (firstHolder == nullptr) return;
  bool const alike = std::all_of(signatures.begin(), signatures.end(),
                                 [&](std::string const& s) { return s == signatures.front(); });
  // All items agree, so any holder's subtree will do. With two items holding "A" and "A", the
  // merge gets a plain "A"; with "A" and "B" it gets "A" and the mark.
  if (alike) {
    detail::CopySubtree(*firstHolder, merged, schemaNS, path);
    return;
  }
  // Structures that differ are merged field by field, so that only the differing fields are marked
  // and the equal ones stay plain. One item lacking the structure rules this out. Depth starts at
  // 0; a differing structure at depth 12 is marked as a whole, which bounds the recursion.
  if (allStructures && depth < 12) {
    merged.SetProperty(schemaNS, path, nullptr, korvel::xmp::kProp_ValueIsStruct);
    std::vector<std::string> fields;
    // Gathers the fields of all items, each once and in the order first seen, so a field that only
    // a later item holds is merged too.
    for (XMPMeta const* item : items) {
      for (auto const& field : detail::ChildNodePaths(*item, schemaNS, path)) {
        if (std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(field);
      }
    }
    for (auto const& field : fields) MergeNode(items, merged, schemaNS, field, depth + 1);
    return;
  }
  // The first holder's value stands in for the differing ones. The copy comes before the mark
  // because the mark is a qualifier on the copied node.
  detail::CopySubtree(*firstHolder, merged, schemaNS, path);
  detail::SetMultipleMark(merged, schemaNS, path);
}

}  // namespace

// Registration happens here and not in the constructor because the listeners need a weak pointer,
// which exists only once a shared pointer owns the provider. Capturing it weakly keeps the items'
// listener lists from prolonging the provider's life.
boost::shared_ptr<MultipleItemsProvider> MultipleItemsProvider::Create(
    std::vector<boost::shared_ptr<MetaDataProvider>> const& items) {
  boost::shared_ptr<MultipleItemsProvider> provider(new MultipleItemsProvider(items));
  boost::weak_ptr<MultipleItemsProvider> const weak = provider;
  for (auto const& item : provider->items_) {
    auto listener = boost::make_shared<MetaDataChangedFunction>([weak](__XMPMeta__*) {
      if (auto const self = weak.lock()) self->OnItemChanged();
    });
    item->NotifyWhenMetaDataChanged(listener);
    provider->itemListeners_.push_back(listener);
  }
  return provider;
}

MultipleItemsProvider::MultipleItemsProvider(
    std::vector<boost::shared_ptr<MetaDataProvider>> const& items) {
  for (auto const& item : items) {
    // Null entries are dropped here, so the rest of the class uses items_ without checking.
    if (item) items_.push_back(item);
  }
  Merge();
}

MultipleItemsProvider::~MultipleItemsProvider() {
  // The items may still hold these functions. Emptying them in place ends the calls, and lets
  // AddListener discard them once nobody else holds them.
  for (auto const& listener : itemListeners_) listener->clear();
}

// A single item that refuses writing makes the path read-only for the whole selection, since a
// change is meant for every item.
bool MultipleItemsProvider::CanAccessPath(Path const& path, bool forWriting) const {
  if (!MetaDataProvider::CanAccessPath(path, forWriting)) return false;
  if (!forWriting) return true;
  return std::all_of(items_.begin(), items_.end(), [&](auto const& item) {
    return item->CanAccessPath(path, true);
  });
}

// Rebuilds the merged object from scratch. Items without an XMP object are left out, so they do
// not make a value count as differing.
void MultipleItemsProvider::Merge() {
  std::vector<XMPMeta const*> sources;
  for (auto const& item : items_) {
    MetaDataReadAccess access(item);
    if (*access != nullptr) sources.push_back(XMPMeta::FromRef(*access));
  }
  if (sources.empty()) {
    if (GetXMP() != nullptr) ReplaceXMP(korvel::xmp::XMPMetaPtr());
    return;
  }
  // The merge goes into the same object each time, so listeners see one XMP object throughout.
  korvel::xmp::XMPMetaPtr merged(GetXMP());
  if (!merged) merged = XMPMeta::New();
  merged->Erase();
  try {
    // Namespaces, and below them properties, are gathered across all sources without repeats, so
    // each property is merged exactly once.
    std::vector<std::string> namespaces;
    for (XMPMeta const* source : sources) {
      for (auto const& ns : detail::SchemaNamespaces(*source)) {
        if (std::find(namespaces.begin(), namespaces.end(), ns) == namespaces.end()) {
          namespaces.push_back(ns);
        }
      }
    }
    for (auto const& ns : namespaces) {
      std::vector<std::string> properties;
      for (XMPMeta const* source : sources) {
        for (auto const& property : detail::ChildNodePaths(*source, ns, "")) {
          if (std::find(properties.begin(), properties.end(), property) == properties.end()) {
            properties.push_back(property);
          }
        }
      }
      for (auto const& property : properties) MergeNode(sources, *merged, ns, property, 0);
    }
  } catch (korvel::xmp::XMPException const&) {
    // What was merged before the failure stays; the rest reads as absent.
  }
  // Only a newly created object has to be installed, which also notifies. After a refill in place
  // the caller must notify, as OnItemChanged does.
  if (merged.get() != GetXMP()) ReplaceXMP(merged);
}

void MultipleItemsProvider::OnItemChanged() {
  if (committing_) return;  // our own changes reaching the items: the merge already holds them
  Merge();
  NotifyListeners();
}

// Copies each changed path from the merged object into every item that has metadata. Each item's
// update access ends with its loop pass, and that is when the item commits its own changes.
void MultipleItemsProvider::CommitChanges(std::set<Path> const& changedPaths) {
  XMPMeta const* const merged = GetXMP();
  if (merged == nullptr) return;
  committing_ = true;
  try {
    for (auto const& item : items_) {
      MetaDataUpdateAccess access(item);
      if (*access == nullptr) continue;
      XMPMeta& target = *XMPMeta::FromRef(*access);
      for (auto const& path : changedPaths) {
        try {
          detail::CopySubtree(*merged, target, path.schemaNamespace, path.propertyPath);
          // Recorded only after the copy succeeded; an item for which every copy throws records no
          // change and so neither commits nor notifies.
          access.AddChange(path);
        } catch (korvel::xmp::XMPException const&) {
          // This item cannot hold the value (another form at the path); the others still get it.
        }
      }
    }
  } catch (...) {
    // Has to be cleared on this way out too, or OnItemChanged would ignore every later change of
    // the items.
    committing_ = false;
    throw;
  }
  committing_ = false;
}

}  // namespace qelmetadata
