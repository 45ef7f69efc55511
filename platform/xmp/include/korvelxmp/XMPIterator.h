#pragma once
// Walking an XMP object: schemas, then each schema's properties in stored order, each node's
// qualifiers before its children, depth first. The nodes visited are fixed when the iterator is
// made, so changing the object meanwhile does not disturb the walk (it does not show the change).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <boost/intrusive_ptr.hpp>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPOptions.h>

/// The toolkit's iterator as the client wrappers hand it around (a korvel::xmp::XMPIterator).
struct __XMPIterator__ {
 protected:
  __XMPIterator__() = default;
  ~__XMPIterator__() = default;
};

namespace korvel {
namespace xmp {

class XMPIterator;
using XMPIteratorPtr = boost::intrusive_ptr<XMPIterator>;

class XMPIterator : public __XMPIterator__ {
 public:
  /// A walk over meta. An empty schemaNS walks every schema; a schemaNS with an empty propPath walks
  /// that schema; with a propPath, the subtree of that node (nothing when it does not exist).
  /// options: kIter_JustChildren, kIter_JustLeafNodes, kIter_JustLeafName, kIter_OmitQualifiers.
  static XMPIteratorPtr New(XMPMeta const& meta, std::string_view schemaNS,
                            std::string_view propPath, OptionBits options = 0);
  /// A walk over the namespace registry: each registration gives its URI as schemaNS and its
  /// prefix as value, with kProp_IsSchemaNode.
  static XMPIteratorPtr NewOverRegistry();

  XMPIterator(XMPIterator const&) = delete;
  XMPIterator& operator=(XMPIterator const&) = delete;

  static XMPIterator* FromRef(__XMPIterator__* ref) { return static_cast<XMPIterator*>(ref); }
  __XMPIterator__* Ref() { return this; }
  void AddRef() const;
  void Release() const;

  /// The next node: its schema URI, path (empty for a schema node), simple value and kProp_ bits
  /// (a schema gives kProp_IsSchemaNode). False when the walk is over. Null outputs are skipped.
  bool Next(std::string* schemaNS, std::string* propPath, std::string* propValue,
            OptionBits* options);
  /// kIter_SkipSubtree: the children and qualifiers of the node last returned are not visited;
  /// kIter_SkipSiblings: neither are the remaining nodes at its level (nor their subtrees).
  void Skip(OptionBits options);

  /// One node of the walk (exposed for the toolkit's own use).
  struct Entry {
    std::string schemaNS;
    std::string path;
    std::string value;
    OptionBits options = 0;
    std::uint32_t depth = 0;  // 0 schemas, 1 top-level properties, ...
  };

 private:
  XMPIterator() = default;
  ~XMPIterator() = default;

  mutable std::atomic<std::uint32_t> refCount_{0};
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
};

inline void intrusive_ptr_add_ref(XMPIterator const* it) { it->AddRef(); }
inline void intrusive_ptr_release(XMPIterator const* it) { it->Release(); }

}  // namespace xmp
}  // namespace korvel
