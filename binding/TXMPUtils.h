#pragma once
// TXMPUtils: the toolkit's utility calls, static members only, instantiated over std::string as
// SXMPUtils. Path composition builds the path expressions that TXMPMeta's members take.

#include <string>
#include "binding/TXMPMeta.h"

template <class tStringObj>
class TXMPUtils {
 public:
  TXMPUtils() = delete;

  /// "arrayName[itemIndex]", 1-based (-1 gives the last item).
  static void ComposeArrayItemPath(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                                   XMP_Index itemIndex, tStringObj* fullPath);
  /// "structName/pfx:fieldName".
  static void ComposeStructFieldPath(XMP_StringPtr schemaNS, XMP_StringPtr structName,
                                     XMP_StringPtr fieldNS, XMP_StringPtr fieldName,
                                     tStringObj* fullPath);
  /// "propName/?pfx:qualName".
  static void ComposeQualifierPath(XMP_StringPtr schemaNS, XMP_StringPtr propName,
                                   XMP_StringPtr qualNS, XMP_StringPtr qualName,
                                   tStringObj* fullPath);
  /// "arrayName[?xml:lang="langName"]".
  static void ComposeLangSelector(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                                  XMP_StringPtr langName, tStringObj* fullPath);
  /// "arrayName[pfx:fieldName="fieldValue"]".
  static void ComposeFieldSelector(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                                   XMP_StringPtr fieldNS, XMP_StringPtr fieldName,
                                   XMP_StringPtr fieldValue, tStringObj* fullPath);

  /// Removes from xmpObj one property (schemaNS and propName), a whole schema (propName empty) or
  /// everything (both empty). A null xmpObj raises XMP_Error 4 before the toolkit is called.
  static void RemoveProperties(TXMPMeta<tStringObj>* xmpObj, XMP_StringPtr schemaNS = "",
                               XMP_StringPtr propName = "", XMP_OptionBits options = 0);

  static void AssignClientString(void* client, XMP_StringPtr text, XMP_StringLen length);
};

extern template class TXMPUtils<std::string>;
using SXMPUtils = TXMPUtils<std::string>;
