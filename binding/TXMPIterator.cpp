/*
 * Wraps a reference-counted XMP iterator, turning each operation into an Invoke call chosen by an
 * ordinal. Every constructed object holds one count on iterRef_: the creating constructors receive
 * it, copying adds one and the destructor gives it back. Next returns its strings through the
 * AssignClientString callback, which fills the caller's own string objects.
 */
#include "binding/TXMPIterator.h"

using xmpclient::Invoke;

namespace {

using Str = XMP_StringPtr;
using Opt = XMP_OptionBits;

}  // namespace

template <class tStringObj>
TXMPIterator<tStringObj>::TXMPIterator(TXMPMeta<tStringObj> const& xmpObj, XMP_StringPtr schemaNS,
                                       XMP_StringPtr propName, XMP_OptionBits options)
    : iterRef_(nullptr) {
  // If Invoke throws, the object was never constructed and its destructor does not run, so no
  // reference is released.
  XMPCallResult const result = Invoke<XMPMetaRef, Str, Str, Opt>(
      korvel::xmp::kOrd_NewIterator, xmpObj.GetInternalRef(), schemaNS, propName, options);
  iterRef_ = static_cast<XMPIteratorRef>(result.pointerValue);
}

template <class tStringObj>
TXMPIterator<tStringObj>::TXMPIterator(TXMPMeta<tStringObj> const& xmpObj, XMP_StringPtr schemaNS,
                                       XMP_OptionBits options)
    : TXMPIterator(xmpObj, schemaNS, "", options) {}

template <class tStringObj>
TXMPIterator<tStringObj>::TXMPIterator(TXMPMeta<tStringObj> const& xmpObj, XMP_OptionBits options)
    : TXMPIterator(xmpObj, "", "", options) {}

// Walks the registry rather than one object's properties, so no XMP object is passed.
template <class tStringObj>
TXMPIterator<tStringObj>::TXMPIterator(XMP_StringPtr schemaNS, XMP_StringPtr propName,
                                       XMP_OptionBits options)
    : iterRef_(nullptr) {
  XMPCallResult const result = Invoke<Str, Str, Opt>(korvel::xmp::kOrd_NewRegistryIterator,
                                                     schemaNS, propName, options);
  iterRef_ = static_cast<XMPIteratorRef>(result.pointerValue);
}

// Throws on every call, so an iterator without a source cannot exist.
template <class tStringObj>
TXMPIterator<tStringObj>::TXMPIterator() : iterRef_(nullptr) {
  throw XMP_Error(xmpclient::kGlueErr_Unavailable, "No default construction for XMP iterators");
}

// Both objects then refer to the same iterator, so calling Next on one also moves the other.
template <class tStringObj>
TXMPIterator<tStringObj>::TXMPIterator(TXMPIterator const& original) : iterRef_(original.iterRef_) {
  xmpclient::AdjustReference(korvel::xmp::kOrd_IncrementIterRef, iterRef_);
}

template <class tStringObj>
TXMPIterator<tStringObj>& TXMPIterator<tStringObj>::operator=(TXMPIterator const& rhs) {
  XMPIteratorRef const old = iterRef_;
  iterRef_ = rhs.iterRef_;
  // The new reference is counted before the old one is released. On self-assignment a count of 1
  // goes to 2 and back to 1; in the other order it would reach 0 and the iterator would be lost.
  xmpclient::AdjustReference(korvel::xmp::kOrd_IncrementIterRef, iterRef_);
  xmpclient::AdjustReference(korvel::xmp::kOrd_DecrementIterRef, old);
  return *this;
}

template <class tStringObj>
TXMPIterator<tStringObj>::~TXMPIterator() {
  xmpclient::AdjustReference(korvel::xmp::kOrd_DecrementIterRef, iterRef_);
  iterRef_ = nullptr;
}

template <class tStringObj>
bool TXMPIterator<tStringObj>::Next(tStringObj* schemaNS, tStringObj* propPath,
                                    tStringObj* propValue, XMP_OptionBits* options) {
  // The strings travel as untyped pointers because the callee does not know tStringObj; the
  // callback passed along restores the type.
  return xmpclient::BoolResult(Invoke<XMPIteratorRef, void*, void*, void*, XMPAssignStringProc, Opt*>(
      korvel::xmp::kOrd_IteratorNext, iterRef_, schemaNS, propPath, propValue, &AssignClientString,
      options));
}

template <class tStringObj>
void TXMPIterator<tStringObj>::Skip(XMP_OptionBits options) {
  // Acts on the shared position, so it affects later Next calls on copies too.
  Invoke<XMPIteratorRef, Opt>(korvel::xmp::kOrd_IteratorSkip, iterRef_, options);
}

// client is one of the string pointers given to Next and must point to a tStringObj.
template <class tStringObj>
void TXMPIterator<tStringObj>::AssignClientString(void* client, XMP_StringPtr text,
                                                  XMP_StringLen length) {
  xmpclient::AssignTo<tStringObj>(client, text, length);
}

// The member bodies are in this source file, so another string type needs its own instantiation
// here or it will not link.
template class TXMPIterator<std::string>;
