#pragma once
// TXMPIterator: the client class of a toolkit iterator over an XMP object's schemas and nodes (or
// over the namespace registry), instantiated over std::string as SXMPIterator. Copies share the
// toolkit iterator, as TXMPMeta's copies share their object.

#include <string>
#include "binding/TXMPMeta.h"

template <class tStringObj>
class TXMPIterator {
 public:
  /// A walk of xmpObj: every schema (schemaNS empty), one schema (propName empty) or the subtree of
  /// one node. options are the toolkit's iteration bits.
  TXMPIterator(TXMPMeta<tStringObj> const& xmpObj, XMP_StringPtr schemaNS, XMP_StringPtr propName,
               XMP_OptionBits options = 0);
  TXMPIterator(TXMPMeta<tStringObj> const& xmpObj, XMP_StringPtr schemaNS,
               XMP_OptionBits options = 0);
  explicit TXMPIterator(TXMPMeta<tStringObj> const& xmpObj, XMP_OptionBits options = 0);
  /// A walk of the namespace registry: each namespace URI with its prefix as the value.
  TXMPIterator(XMP_StringPtr schemaNS, XMP_StringPtr propName, XMP_OptionBits options);
  /// There is nothing to walk: raises XMP_Error 2.
  TXMPIterator();
  TXMPIterator(TXMPIterator const& original);
  TXMPIterator& operator=(TXMPIterator const& rhs);
  virtual ~TXMPIterator();

  XMPIteratorRef GetInternalRef() const { return iterRef_; }

  /// The next node; false when the walk is over. Null outputs are skipped.
  bool Next(tStringObj* schemaNS = nullptr, tStringObj* propPath = nullptr,
            tStringObj* propValue = nullptr, XMP_OptionBits* options = nullptr);
  /// Skips the subtree or the remaining siblings of the node last returned.
  void Skip(XMP_OptionBits options);

  static void AssignClientString(void* client, XMP_StringPtr text, XMP_StringLen length);

 private:
  XMPIteratorRef iterRef_;
};

extern template class TXMPIterator<std::string>;
using SXMPIterator = TXMPIterator<std::string>;
