/*
 * Forwards the calls of a client object to the toolkit by ordinal, handing over the toolkit
 * reference in xmpRef_ as the first argument wherever a call concerns one object. The explicit
 * type list of Invoke fixes the signature the entry point is called with, so it has to match the
 * toolkit's parameters in order and width. Text comes back through AssignClientString, passed
 * beside an untyped pointer to the caller's string, while flags, counts and new objects come back
 * in the result record. The constructors, assignment and destructor keep one counted reference per
 * wrapper, and Clone restores that balance for the object it receives.
 */
#include "binding/TXMPMeta.h"

using xmpclient::BoolResult;
using xmpclient::Invoke;

namespace {

using Str = XMP_StringPtr;
using Opt = XMP_OptionBits;
using Proc = XMPAssignStringProc;

}  // namespace

// --- Lifetime ------------------------------------------------------------------------------------

template <class tStringObj>
TXMPMeta<tStringObj>::TXMPMeta() : xmpRef_(nullptr) {
  // The empty type list means that the entry takes the result record alone. If Invoke raises,
  // construction has not completed, so the destructor does not run and there is no reference to
  // drop.
  XMPCallResult const result = Invoke<>(korvel::xmp::kOrd_NewMeta);
  // The new object is adopted without an increment: the reference it was created with becomes this
  // wrapper's own, and the destructor drops it.
  xmpRef_ = static_cast<XMPMetaRef>(result.pointerValue);
}

// The caller's own reference stays with the caller. Code that receives an object already carrying
// a reference for it must drop that one after wrapping, as Clone does. A null ref gives a wrapper
// that holds null, since AdjustReference skips null.
template <class tStringObj>
TXMPMeta<tStringObj>::TXMPMeta(XMPMetaRef ref) : xmpRef_(ref) {
  xmpclient::AdjustReference(korvel::xmp::kOrd_IncrementMetaRef, xmpRef_);
}

template <class tStringObj>
TXMPMeta<tStringObj>::TXMPMeta(TXMPMeta const& original) : xmpRef_(original.xmpRef_) {
  // Balances the decrement that this copy's destructor will make. Only the pointer was copied, so
  // a change made through one copy shows in the other; Clone is the way to an independent object.
  xmpclient::AdjustReference(korvel::xmp::kOrd_IncrementMetaRef, xmpRef_);
}

template <class tStringObj>
TXMPMeta<tStringObj>::TXMPMeta(XMP_StringPtr buffer, XMP_StringLen length) : TXMPMeta() {
  // Delegation has already created an empty object with one reference, so a failed parse has
  // something to release.
  try {
    Invoke<XMPMetaRef, Str, XMP_StringLen, Opt>(korvel::xmp::kOrd_ParseFromBuffer, xmpRef_, buffer,
                                                 length, Opt(0));
  } catch (...) {
    // Drop the new object here and clear the reference: the destructor, which still runs because
    // the delegated constructor completed, then finds nothing to drop.
    xmpclient::AdjustReference(korvel::xmp::kOrd_DecrementMetaRef, xmpRef_);
    xmpRef_ = nullptr;
    // Rethrown unchanged, so the caller sees the toolkit's own error number and message.
    throw;
  }
}

template <class tStringObj>
TXMPMeta<tStringObj>& TXMPMeta<tStringObj>::operator=(TXMPMeta const& rhs) {
  // Saved before xmpRef_ is overwritten, or the former object could no longer be released. For a
  // self-assignment with a count of 1, the steps below go 1, 2, 1; decrementing first would reach
  // 0 and then touch a released object.
  XMPMetaRef const old = xmpRef_;
  xmpRef_ = rhs.xmpRef_;
  xmpclient::AdjustReference(korvel::xmp::kOrd_IncrementMetaRef, xmpRef_);
  xmpclient::AdjustReference(korvel::xmp::kOrd_DecrementMetaRef, old);
  return *this;
}

template <class tStringObj>
TXMPMeta<tStringObj>::~TXMPMeta() {
  // Drops this wrapper's single reference; other copies hold their own, so the object lives on
  // while one of them remains. AdjustReference ignores null and does not raise when the ordinal is
  // missing, which suits a destructor.
  xmpclient::AdjustReference(korvel::xmp::kOrd_DecrementMetaRef, xmpRef_);
  xmpRef_ = nullptr;
}

template <class tStringObj>
TXMPMeta<tStringObj> TXMPMeta<tStringObj>::Clone(XMP_OptionBits options) const {
  // A failure raises inside Invoke, before there is a clone pointer to wrap or release.
  XMPCallResult const result = Invoke<XMPMetaRef, Opt>(korvel::xmp::kOrd_Clone, xmpRef_, options);
  XMPMetaRef const clone = static_cast<XMPMetaRef>(result.pointerValue);
  // The count on the clone goes from 1 to 2 here and back to 1 after the decrement below.
  // Decrementing before wrapping would take it to 0 and leave the wrapper with a dead object.
  TXMPMeta wrapped(clone);
  // The toolkit hands the clone over with one reference of its own; the wrapper has taken
  // another, so the creation reference is dropped and the wrapper is the only owner.
  xmpclient::AdjustReference(korvel::xmp::kOrd_DecrementMetaRef, clone);
  // The class declares a copy constructor and no move constructor, so a return that is not elided
  // adds a reference for the result and drops the one of wrapped, leaving the count at 1.
  return wrapped;
}

template <class tStringObj>
void TXMPMeta<tStringObj>::Erase() {
  // Acts on the shared toolkit object, so other copies see the effect too. xmpRef_ and the
  // reference count stay as they are, and the wrapper remains usable.
  Invoke<XMPMetaRef>(korvel::xmp::kOrd_Erase, xmpRef_);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::ParseFromBuffer(XMP_StringPtr buffer, XMP_StringLen length,
                                           XMP_OptionBits options) {
  // Parses into the object already held, which its copies share. Unlike the parsing constructor, a
  // failure here releases nothing: the error passes to the caller and the wrapper keeps its
  // reference.
  Invoke<XMPMetaRef, Str, XMP_StringLen, Opt>(korvel::xmp::kOrd_ParseFromBuffer, xmpRef_, buffer,
                                               length, options);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::SerializeToBuffer(tStringObj* rdfString, XMP_OptionBits options) const {
  // The string travels as void*, so the toolkit needs no knowledge of its type; it hands the
  // pointer back to AssignClientString, which casts it to tStringObj. The pointer and the callback
  // must therefore come from the same instantiation.
  Invoke<XMPMetaRef, void*, Proc, Opt>(korvel::xmp::kOrd_SerializeToBuffer, xmpRef_, rdfString,
                                       &AssignClientString, options);
}

// --- Namespaces ----------------------------------------------------------------------------------

template <class tStringObj>
bool TXMPMeta<tStringObj>::RegisterNamespace(XMP_StringPtr namespaceURI,
                                             XMP_StringPtr suggestedPrefix,
                                             tStringObj* registeredPrefix) {
  // No object reference is passed, because the registry belongs to no single object. A false
  // result is not a failure: failures are raised by Invoke before BoolResult looks at the record,
  // so an error number in int32Value is not mistaken for true.
  return BoolResult(Invoke<Str, Str, void*, Proc>(korvel::xmp::kOrd_RegisterNamespace, namespaceURI,
                                                  suggestedPrefix, registeredPrefix,
                                                  &AssignClientString));
}

template <class tStringObj>
bool TXMPMeta<tStringObj>::GetNamespacePrefix(XMP_StringPtr namespaceURI, tStringObj* prefix) {
  // Takes the same parameter types as GetNamespaceURI, so the ordinal alone decides the direction
  // of the lookup. Exchanging the two ordinals would still compile.
  return BoolResult(Invoke<Str, void*, Proc>(korvel::xmp::kOrd_GetNamespacePrefix, namespaceURI,
                                             prefix, &AssignClientString));
}

template <class tStringObj>
bool TXMPMeta<tStringObj>::GetNamespaceURI(XMP_StringPtr prefix, tStringObj* namespaceURI) {
  // The reverse lookup: the prefix goes in and the URI is delivered through the callback.
  return BoolResult(Invoke<Str, void*, Proc>(korvel::xmp::kOrd_GetNamespaceURI, prefix,
                                             namespaceURI, &AssignClientString));
}

template <class tStringObj>
void TXMPMeta<tStringObj>::DeleteNamespace(XMP_StringPtr namespaceURI) {
  // The returned record is ignored, since this call has no result beyond success; a failure has
  // already been raised.
  Invoke<Str>(korvel::xmp::kOrd_DeleteNamespace, namespaceURI);
}

// --- Getters -------------------------------------------------------------------------------------

template <class tStringObj>
bool TXMPMeta<tStringObj>::GetProperty(XMP_StringPtr schemaNS, XMP_StringPtr propName,
                                       tStringObj* propValue, XMP_OptionBits* options) const {
  // The order is fixed: input names, then the string pointer with its callback, then the address
  // for the option bits. Getters pass options as Opt* because they are an output, whereas setters
  // pass Opt by value.
  return BoolResult(Invoke<XMPMetaRef, Str, Str, void*, Proc, Opt*>(
      korvel::xmp::kOrd_GetProperty, xmpRef_, schemaNS, propName, propValue, &AssignClientString,
      options));
}

template <class tStringObj>
bool TXMPMeta<tStringObj>::GetArrayItem(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                                        XMP_Index itemIndex, tStringObj* itemValue,
                                        XMP_OptionBits* options) const {
  // The index is forwarded as a signed 32-bit value without a range check here, so the toolkit
  // decides what an index outside the array means.
  return BoolResult(Invoke<XMPMetaRef, Str, Str, XMP_Index, void*, Proc, Opt*>(
      korvel::xmp::kOrd_GetArrayItem, xmpRef_, schemaNS, arrayName, itemIndex, itemValue,
      &AssignClientString, options));
}

template <class tStringObj>
bool TXMPMeta<tStringObj>::GetStructField(XMP_StringPtr schemaNS, XMP_StringPtr structName,
                                          XMP_StringPtr fieldNS, XMP_StringPtr fieldName,
                                          tStringObj* fieldValue, XMP_OptionBits* options) const {
  // The four names share one type, so the compiler cannot catch a swapped pair. The struct's
  // namespace and name come first, then the field's.
  return BoolResult(Invoke<XMPMetaRef, Str, Str, Str, Str, void*, Proc, Opt*>(
      korvel::xmp::kOrd_GetStructField, xmpRef_, schemaNS, structName, fieldNS, fieldName,
      fieldValue, &AssignClientString, options));
}

template <class tStringObj>
bool TXMPMeta<tStringObj>::GetQualifier(XMP_StringPtr schemaNS, XMP_StringPtr propName,
                                        XMP_StringPtr qualNS, XMP_StringPtr qualName,
                                        tStringObj* qualValue, XMP_OptionBits* options) const {
  // Has the same signature as the struct field getter, with the qualifier's namespace and name in
  // the place of the field's; only the ordinal tells the toolkit which is meant.
  return BoolResult(Invoke<XMPMetaRef, Str, Str, Str, Str, void*, Proc, Opt*>(
      korvel::xmp::kOrd_GetQualifier, xmpRef_, schemaNS, propName, qualNS, qualName, qualValue,
      &AssignClientString, options));
}

template <class tStringObj>
bool TXMPMeta<tStringObj>::GetLocalizedText(XMP_StringPtr schemaNS, XMP_StringPtr altTextName,
                                            XMP_StringPtr genericLang, XMP_StringPtr specificLang,
                                            tStringObj* actualLang, tStringObj* itemValue,
                                            XMP_OptionBits* options) const {
  // Two string pointers share one callback, which stores into whichever pointer the toolkit hands
  // it. Both are void* here, so exchanging actualLang and itemValue would compile and swap the
  // language with the text.
  return BoolResult(Invoke<XMPMetaRef, Str, Str, Str, Str, void*, void*, Proc, Opt*>(
      korvel::xmp::kOrd_GetLocalizedText, xmpRef_, schemaNS, altTextName, genericLang,
      specificLang, actualLang, itemValue, &AssignClientString, options));
}

// --- Setters -------------------------------------------------------------------------------------

template <class tStringObj>
void TXMPMeta<tStringObj>::SetProperty(XMP_StringPtr schemaNS, XMP_StringPtr propName,
                                       XMP_StringPtr propValue, XMP_OptionBits options) {
  // The value is passed as a bare pointer with no length, so it has to be null-terminated.
  Invoke<XMPMetaRef, Str, Str, Str, Opt>(korvel::xmp::kOrd_SetProperty, xmpRef_, schemaNS,
                                         propName, propValue, options);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::SetProperty(XMP_StringPtr schemaNS, XMP_StringPtr propName,
                                       tStringObj const& propValue, XMP_OptionBits options) {
  // Only the pointer goes on, so the value ends at its first null character: a five-character
  // string of "ab", a null and "cd" is read as "ab". A string literal selects the other overload
  // directly and builds no temporary string.
  SetProperty(schemaNS, propName, propValue.c_str(), options);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::SetArrayItem(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                                        XMP_Index itemIndex, XMP_StringPtr itemValue,
                                        XMP_OptionBits options) {
  // The index sits between the array name and the value, in the same position as in GetArrayItem,
  // and is not checked here.
  Invoke<XMPMetaRef, Str, Str, XMP_Index, Str, Opt>(korvel::xmp::kOrd_SetArrayItem, xmpRef_,
                                                    schemaNS, arrayName, itemIndex, itemValue,
                                                    options);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::AppendArrayItem(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                                           XMP_OptionBits arrayOptions, XMP_StringPtr itemValue,
                                           XMP_OptionBits options) {
  // Two option words are passed: arrayOptions before the value describes the array, and options
  // after it describes the new item. Both have the same type, so a swap would go unnoticed by the
  // compiler.
  Invoke<XMPMetaRef, Str, Str, Opt, Str, Opt>(korvel::xmp::kOrd_AppendArrayItem, xmpRef_,
                                              schemaNS, arrayName, arrayOptions, itemValue,
                                              options);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::SetStructField(XMP_StringPtr schemaNS, XMP_StringPtr structName,
                                          XMP_StringPtr fieldNS, XMP_StringPtr fieldName,
                                          XMP_StringPtr fieldValue, XMP_OptionBits options) {
  // Five strings in a row: the struct's namespace and name, the field's namespace and name, then
  // the value.
  Invoke<XMPMetaRef, Str, Str, Str, Str, Str, Opt>(korvel::xmp::kOrd_SetStructField, xmpRef_,
                                                   schemaNS, structName, fieldNS, fieldName,
                                                   fieldValue, options);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::SetStructField(XMP_StringPtr schemaNS, XMP_StringPtr structName,
                                          XMP_StringPtr fieldNS, XMP_StringPtr fieldName,
                                          tStringObj const& fieldValue, XMP_OptionBits options) {
  // Has the same null-character limit as the string overload of SetProperty; the buffer from
  // c_str() stays valid because fieldValue outlives the call.
  SetStructField(schemaNS, structName, fieldNS, fieldName, fieldValue.c_str(), options);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::SetQualifier(XMP_StringPtr schemaNS, XMP_StringPtr propName,
                                        XMP_StringPtr qualNS, XMP_StringPtr qualName,
                                        XMP_StringPtr qualValue, XMP_OptionBits options) {
  // Matches the signature of SetStructField, so the ordinal is what makes this a qualifier of
  // propName and not a field inside it.
  Invoke<XMPMetaRef, Str, Str, Str, Str, Str, Opt>(korvel::xmp::kOrd_SetQualifier, xmpRef_,
                                                   schemaNS, propName, qualNS, qualName, qualValue,
                                                   options);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::SetLocalizedText(XMP_StringPtr schemaNS, XMP_StringPtr altTextName,
                                            XMP_StringPtr genericLang, XMP_StringPtr specificLang,
                                            XMP_StringPtr itemValue, XMP_OptionBits options) {
  // The generic language precedes the specific one, as in GetLocalizedText; both are plain
  // strings, so their order must be kept by hand.
  Invoke<XMPMetaRef, Str, Str, Str, Str, Str, Opt>(korvel::xmp::kOrd_SetLocalizedText, xmpRef_,
                                                   schemaNS, altTextName, genericLang,
                                                   specificLang, itemValue, options);
}

// --- Deleting ------------------------------------------------------------------------------------

template <class tStringObj>
void TXMPMeta<tStringObj>::DeleteProperty(XMP_StringPtr schemaNS, XMP_StringPtr propName) {
  // Returns nothing to tell a removed property from one that was absent; a caller who needs to
  // know must ask DoesPropertyExist first.
  Invoke<XMPMetaRef, Str, Str>(korvel::xmp::kOrd_DeleteProperty, xmpRef_, schemaNS, propName);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::DeleteArrayItem(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                                           XMP_Index itemIndex) {
  Invoke<XMPMetaRef, Str, Str, XMP_Index>(korvel::xmp::kOrd_DeleteArrayItem, xmpRef_, schemaNS,
                                          arrayName, itemIndex);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::DeleteStructField(XMP_StringPtr schemaNS, XMP_StringPtr structName,
                                             XMP_StringPtr fieldNS, XMP_StringPtr fieldName) {
  // Addresses the field by the same four names as GetStructField, so one set of arguments serves
  // for reading and deleting.
  Invoke<XMPMetaRef, Str, Str, Str, Str>(korvel::xmp::kOrd_DeleteStructField, xmpRef_, schemaNS,
                                         structName, fieldNS, fieldName);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::DeleteQualifier(XMP_StringPtr schemaNS, XMP_StringPtr propName,
                                           XMP_StringPtr qualNS, XMP_StringPtr qualName) {
  Invoke<XMPMetaRef, Str, Str, Str, Str>(korvel::xmp::kOrd_DeleteQualifier, xmpRef_, schemaNS,
                                         propName, qualNS, qualName);
}

template <class tStringObj>
void TXMPMeta<tStringObj>::DeleteLocalizedText(XMP_StringPtr schemaNS, XMP_StringPtr altTextName,
                                               XMP_StringPtr genericLang,
                                               XMP_StringPtr specificLang) {
  Invoke<XMPMetaRef, Str, Str, Str, Str>(korvel::xmp::kOrd_DeleteLocalizedText, xmpRef_, schemaNS,
                                         altTextName, genericLang, specificLang);
}

// --- Existence and counting ----------------------------------------------------------------------

template <class tStringObj>
bool TXMPMeta<tStringObj>::DoesPropertyExist(XMP_StringPtr schemaNS, XMP_StringPtr propName) const {
  // Passes no output pointers, so the answer is just the record's int32Value: 0 gives false and
  // other values give true.
  return BoolResult(Invoke<XMPMetaRef, Str, Str>(korvel::xmp::kOrd_DoesPropertyExist, xmpRef_,
                                                 schemaNS, propName));
}

template <class tStringObj>
bool TXMPMeta<tStringObj>::DoesArrayItemExist(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                                              XMP_Index itemIndex) const {
  return BoolResult(Invoke<XMPMetaRef, Str, Str, XMP_Index>(korvel::xmp::kOrd_DoesArrayItemExist,
                                                            xmpRef_, schemaNS, arrayName,
                                                            itemIndex));
}

template <class tStringObj>
bool TXMPMeta<tStringObj>::DoesStructFieldExist(XMP_StringPtr schemaNS, XMP_StringPtr structName,
                                                XMP_StringPtr fieldNS,
                                                XMP_StringPtr fieldName) const {
  return BoolResult(Invoke<XMPMetaRef, Str, Str, Str, Str>(
      korvel::xmp::kOrd_DoesStructFieldExist, xmpRef_, schemaNS, structName, fieldNS, fieldName));
}

template <class tStringObj>
bool TXMPMeta<tStringObj>::DoesQualifierExist(XMP_StringPtr schemaNS, XMP_StringPtr propName,
                                              XMP_StringPtr qualNS, XMP_StringPtr qualName) const {
  return BoolResult(Invoke<XMPMetaRef, Str, Str, Str, Str>(
      korvel::xmp::kOrd_DoesQualifierExist, xmpRef_, schemaNS, propName, qualNS, qualName));
}

template <class tStringObj>
XMP_Index TXMPMeta<tStringObj>::CountArrayItems(XMP_StringPtr schemaNS,
                                                XMP_StringPtr arrayName) const {
  // Takes int32Value as a number, not a flag: three items give 3, where BoolResult would reduce it
  // to true. As 0 also stands for a missing array, DoesPropertyExist is needed to tell that from
  // an empty one.
  return xmpclient::Int32Result(Invoke<XMPMetaRef, Str, Str>(korvel::xmp::kOrd_CountArrayItems,
                                                             xmpRef_, schemaNS, arrayName));
}

template <class tStringObj>
void TXMPMeta<tStringObj>::AssignClientString(void* client, XMP_StringPtr text,
                                              XMP_StringLen length) {
  // client has to point to a live tStringObj, since it is cast and dereferenced unchecked. The
  // explicit length decides how much is copied: "abc" with length 2 stores "ab", and null
  // characters within the length are kept.
  xmpclient::AssignTo<tStringObj>(client, text, length);
}

// The member bodies are visible only in this source file, and the header declares this
// instantiation extern. Using the class with another string type would fail to link unless that
// type were instantiated here as well.
template class TXMPMeta<std::string>;
