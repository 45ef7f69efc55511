/*
 * Builds path expressions and removes properties by forwarding to the toolkit by ordinal. The
 * composing calls take no XMP object: they pass names in and receive the path through
 * AssignClientString, ready to be used as a property name in TXMPMeta's members. RemoveProperties
 * works on a caller's object, borrowing its reference for the length of the call.
 */
#include "binding/TXMPUtils.h"

using xmpclient::Invoke;

namespace {

using Str = XMP_StringPtr;
using Proc = XMPAssignStringProc;

}  // namespace

template <class tStringObj>
void TXMPUtils<tStringObj>::ComposeArrayItemPath(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                                                 XMP_Index itemIndex, tStringObj* fullPath) {
  // With "dc:subject" and index 3 the path is "dc:subject[3]". The index is not compared with a
  // real array, as no object is passed.
  Invoke<Str, Str, XMP_Index, void*, Proc>(korvel::xmp::kOrd_ComposeArrayItemPath, schemaNS,
                                           arrayName, itemIndex, fullPath, &AssignClientString);
}

template <class tStringObj>
void TXMPUtils<tStringObj>::ComposeStructFieldPath(XMP_StringPtr schemaNS,
                                                   XMP_StringPtr structName, XMP_StringPtr fieldNS,
                                                   XMP_StringPtr fieldName, tStringObj* fullPath) {
  // The field is named by namespace URI, not by prefix; the pfx in the finished path stands for
  // that namespace.
  Invoke<Str, Str, Str, Str, void*, Proc>(korvel::xmp::kOrd_ComposeStructFieldPath, schemaNS,
                                          structName, fieldNS, fieldName, fullPath,
                                          &AssignClientString);
}

template <class tStringObj>
void TXMPUtils<tStringObj>::ComposeQualifierPath(XMP_StringPtr schemaNS, XMP_StringPtr propName,
                                                 XMP_StringPtr qualNS, XMP_StringPtr qualName,
                                                 tStringObj* fullPath) {
  // Same types as the struct field call, so only the ordinal brings the "?" that marks a
  // qualifier.
  Invoke<Str, Str, Str, Str, void*, Proc>(korvel::xmp::kOrd_ComposeQualifierPath, schemaNS,
                                          propName, qualNS, qualName, fullPath,
                                          &AssignClientString);
}

template <class tStringObj>
void TXMPUtils<tStringObj>::ComposeLangSelector(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                                                XMP_StringPtr langName, tStringObj* fullPath) {
  // Selects an item by its language instead of its position.
  Invoke<Str, Str, Str, void*, Proc>(korvel::xmp::kOrd_ComposeLangSelector, schemaNS, arrayName,
                                     langName, fullPath, &AssignClientString);
}

template <class tStringObj>
void TXMPUtils<tStringObj>::ComposeFieldSelector(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                                                 XMP_StringPtr fieldNS, XMP_StringPtr fieldName,
                                                 XMP_StringPtr fieldValue, tStringObj* fullPath) {
  // Five strings of one type: the order is array, field namespace, field name, then the value to
  // match.
  Invoke<Str, Str, Str, Str, Str, void*, Proc>(korvel::xmp::kOrd_ComposeFieldSelector, schemaNS,
                                               arrayName, fieldNS, fieldName, fieldValue, fullPath,
                                               &AssignClientString);
}

template <class tStringObj>
void TXMPUtils<tStringObj>::RemoveProperties(TXMPMeta<tStringObj>* xmpObj, XMP_StringPtr schemaNS,
                                             XMP_StringPtr propName, XMP_OptionBits options) {
  // Must precede the call below, which reads the reference out of xmpObj.
  if (!xmpObj) throw XMP_Error(xmpclient::kGlueErr_BadParam, "Null output SXMPMeta pointer");
  // GetInternalRef adds no reference, so there is none to drop afterwards; the caller's wrapper
  // keeps the object alive.
  Invoke<XMPMetaRef, Str, Str, XMP_OptionBits>(korvel::xmp::kOrd_RemoveProperties,
                                               xmpObj->GetInternalRef(), schemaNS, propName,
                                               options);
}

template <class tStringObj>
void TXMPUtils<tStringObj>::AssignClientString(void* client, XMP_StringPtr text,
                                               XMP_StringLen length) {
  xmpclient::AssignTo<tStringObj>(client, text, length);
}

// Emits the std::string version that the header declares extern; other string types have no
// definitions to link against.
template class TXMPUtils<std::string>;
