#pragma once
// TXMPMeta: the client class of one toolkit XMP object, instantiated over std::string as SXMPMeta.
// It holds one reference to the toolkit object (the same object the metadata framework's accesses
// hand out); copies share the object. Every member reaches the toolkit by ordinal and raises
// XMP_Error when the toolkit reports a failure. Paths and option bits are the toolkit's.

#include <string>
#include "binding/XMPClientCall.h"

template <class tStringObj>
class TXMPMeta {
 public:
  /// A new empty toolkit object.
  TXMPMeta();
  /// Wraps ref, adding one reference to it.
  explicit TXMPMeta(XMPMetaRef ref);
  TXMPMeta(TXMPMeta const& original);
  /// A new object parsed from an RDF/XML packet; a packet the toolkit cannot parse raises its
  /// error and leaves no object behind.
  TXMPMeta(XMP_StringPtr buffer, XMP_StringLen length);
  /// Shares rhs's object: the reference to it is added before the old one is dropped, so
  /// assigning an object to itself keeps it alive.
  TXMPMeta& operator=(TXMPMeta const& rhs);
  virtual ~TXMPMeta();

  XMPMetaRef GetInternalRef() const { return xmpRef_; }

  /// A deep copy in a new toolkit object.
  TXMPMeta Clone(XMP_OptionBits options = 0) const;
  void Erase();
  void ParseFromBuffer(XMP_StringPtr buffer, XMP_StringLen length, XMP_OptionBits options = 0);
  void SerializeToBuffer(tStringObj* rdfString, XMP_OptionBits options = 0) const;

  // Namespaces (process-wide).
  /// Registers uri with the suggested prefix; registeredPrefix gets the prefix actually
  /// registered. True when that is the suggested prefix.
  static bool RegisterNamespace(XMP_StringPtr namespaceURI, XMP_StringPtr suggestedPrefix,
                                tStringObj* registeredPrefix);
  static bool GetNamespacePrefix(XMP_StringPtr namespaceURI, tStringObj* prefix);
  static bool GetNamespaceURI(XMP_StringPtr prefix, tStringObj* namespaceURI);
  static void DeleteNamespace(XMP_StringPtr namespaceURI);

  // Getters: true when found; the value and options are written only then.
  bool GetProperty(XMP_StringPtr schemaNS, XMP_StringPtr propName, tStringObj* propValue,
                   XMP_OptionBits* options) const;
  bool GetArrayItem(XMP_StringPtr schemaNS, XMP_StringPtr arrayName, XMP_Index itemIndex,
                    tStringObj* itemValue, XMP_OptionBits* options) const;
  bool GetStructField(XMP_StringPtr schemaNS, XMP_StringPtr structName, XMP_StringPtr fieldNS,
                      XMP_StringPtr fieldName, tStringObj* fieldValue,
                      XMP_OptionBits* options) const;
  bool GetQualifier(XMP_StringPtr schemaNS, XMP_StringPtr propName, XMP_StringPtr qualNS,
                    XMP_StringPtr qualName, tStringObj* qualValue, XMP_OptionBits* options) const;
  bool GetLocalizedText(XMP_StringPtr schemaNS, XMP_StringPtr altTextName,
                        XMP_StringPtr genericLang, XMP_StringPtr specificLang,
                        tStringObj* actualLang, tStringObj* itemValue,
                        XMP_OptionBits* options) const;

  // Setters.
  void SetProperty(XMP_StringPtr schemaNS, XMP_StringPtr propName, XMP_StringPtr propValue,
                   XMP_OptionBits options = 0);
  void SetProperty(XMP_StringPtr schemaNS, XMP_StringPtr propName, tStringObj const& propValue,
                   XMP_OptionBits options = 0);
  void SetArrayItem(XMP_StringPtr schemaNS, XMP_StringPtr arrayName, XMP_Index itemIndex,
                    XMP_StringPtr itemValue, XMP_OptionBits options = 0);
  void AppendArrayItem(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                       XMP_OptionBits arrayOptions, XMP_StringPtr itemValue,
                       XMP_OptionBits options = 0);
  void SetStructField(XMP_StringPtr schemaNS, XMP_StringPtr structName, XMP_StringPtr fieldNS,
                      XMP_StringPtr fieldName, XMP_StringPtr fieldValue,
                      XMP_OptionBits options = 0);
  void SetStructField(XMP_StringPtr schemaNS, XMP_StringPtr structName, XMP_StringPtr fieldNS,
                      XMP_StringPtr fieldName, tStringObj const& fieldValue,
                      XMP_OptionBits options = 0);
  void SetQualifier(XMP_StringPtr schemaNS, XMP_StringPtr propName, XMP_StringPtr qualNS,
                    XMP_StringPtr qualName, XMP_StringPtr qualValue, XMP_OptionBits options = 0);
  void SetLocalizedText(XMP_StringPtr schemaNS, XMP_StringPtr altTextName,
                        XMP_StringPtr genericLang, XMP_StringPtr specificLang,
                        XMP_StringPtr itemValue, XMP_OptionBits options = 0);

  // Deleting; deleting what does not exist is no error.
  void DeleteProperty(XMP_StringPtr schemaNS, XMP_StringPtr propName);
  void DeleteArrayItem(XMP_StringPtr schemaNS, XMP_StringPtr arrayName, XMP_Index itemIndex);
  void DeleteStructField(XMP_StringPtr schemaNS, XMP_StringPtr structName, XMP_StringPtr fieldNS,
                         XMP_StringPtr fieldName);
  void DeleteQualifier(XMP_StringPtr schemaNS, XMP_StringPtr propName, XMP_StringPtr qualNS,
                       XMP_StringPtr qualName);
  void DeleteLocalizedText(XMP_StringPtr schemaNS, XMP_StringPtr altTextName,
                           XMP_StringPtr genericLang, XMP_StringPtr specificLang);

  // Existence.
  bool DoesPropertyExist(XMP_StringPtr schemaNS, XMP_StringPtr propName) const;
  bool DoesArrayItemExist(XMP_StringPtr schemaNS, XMP_StringPtr arrayName,
                          XMP_Index itemIndex) const;
  bool DoesStructFieldExist(XMP_StringPtr schemaNS, XMP_StringPtr structName,
                            XMP_StringPtr fieldNS, XMP_StringPtr fieldName) const;
  bool DoesQualifierExist(XMP_StringPtr schemaNS, XMP_StringPtr propName, XMP_StringPtr qualNS,
                          XMP_StringPtr qualName) const;

  /// The number of items of an array; 0 when it does not exist.
  XMP_Index CountArrayItems(XMP_StringPtr schemaNS, XMP_StringPtr arrayName) const;

  /// Assigns length bytes of text to the client string *client (a tStringObj); the toolkit calls it
  /// to deliver text results.
  static void AssignClientString(void* client, XMP_StringPtr text, XMP_StringLen length);

 private:
  XMPMetaRef xmpRef_;
};

extern template class TXMPMeta<std::string>;
using SXMPMeta = TXMPMeta<std::string>;
