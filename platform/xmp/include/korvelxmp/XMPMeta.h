#pragma once
// The XMP data model: one XMP object holds schemas (by namespace URI), each with its top-level
// properties. A property is a simple value, a structure of fields, or an array (bag, seq, alt;
// an alt whose items carry xml:lang is a language alternative). Any node may carry qualifiers.
//
// Paths name nodes below a schema's top-level property, the schema given by its namespace URI:
//   "prop" or "pfx:prop"          the top-level property (its prefix, if any, must be the schema's)
//   "prop[3]", "prop[last()]"     an array item, 1-based
//   "prop/pfx:field"              a structure field, nesting to any depth
//   "prop/?pfx:qual"              a qualifier ("/@pfx:qual" is the same)
//   "prop[?xml:lang=\"en-US\"]"   the item of a language alternative with that language
//   "prop[pfx:field=\"value\"]"   the first structure item whose field has that value
// Prefixes are those of the process-wide namespace registry (XMPNamespaceRegistry.h). A field step
// without a prefix belongs to the schema's namespace. The Compose...Path helpers (XMPPath.h) build
// these strings.
//
// Objects are reference counted (boost::intrusive_ptr, atomic count). An object is not locked:
// callers serialise the use of one object; distinct objects may be used on distinct threads.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <boost/intrusive_ptr.hpp>
#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPOptions.h>

/// The toolkit object as the client wrappers and the metadata framework hand it around. Every
/// __XMPMeta__ is a korvel::xmp::XMPMeta (XMPMeta::FromRef converts).
struct __XMPMeta__ {
 protected:
  __XMPMeta__() = default;
  ~__XMPMeta__() = default;
};

namespace korvel {
namespace xmp {

class XMPMeta;
using XMPMetaPtr = boost::intrusive_ptr<XMPMeta>;
struct Node;

/// A read-only view of one node of an object, for a reader that walks many nodes: no path is
/// parsed and nothing is copied. Valid until the object is changed or destroyed.
class XMPNodeRef {
 public:
  XMPNodeRef() = default;
  explicit operator bool() const { return node_ != nullptr; }
  /// The URI of the node's namespace (empty for an array item) and its local name ("[]" for an
  /// array item).
  std::string const& Namespace() const;
  std::string const& Name() const;
  /// A simple value's text (empty for structures and arrays), and the node's kProp_ bits.
  std::string const& Value() const;
  OptionBits Options() const;
  /// The fields of a structure or the items of an array, in their order.
  std::size_t ChildCount() const;
  XMPNodeRef Child(std::size_t index) const;
  /// Of a schema's node (XMPMeta::GetSchemaNode), the top-level property of that local name in
  /// the schema's namespace: the node a read of the path `name` finds. Empty for other nodes and
  /// when there is none.
  XMPNodeRef Property(std::string_view name) const;
  /// Of a structure's node, the field that a path's step "prefix:name" names, the prefix taken as
  /// the registry holds it now. Empty for other nodes, an unknown prefix and when there is none.
  XMPNodeRef Field(std::string_view prefix, std::string_view name) const;

 private:
  friend class XMPMeta;
  explicit XMPNodeRef(Node const* node) : node_(node) {}
  Node const* node_ = nullptr;
};

class XMPMeta : public __XMPMeta__ {
 public:
  /// A new empty object (reference count 0 until held by an XMPMetaPtr).
  static XMPMetaPtr New();
  /// A new object parsed from an RDF/XML packet (see ParseFromBuffer).
  static XMPMetaPtr Parse(std::string_view packet, OptionBits options = 0);

  XMPMeta(XMPMeta const&) = delete;
  XMPMeta& operator=(XMPMeta const&) = delete;
  ~XMPMeta();

  static XMPMeta* FromRef(__XMPMeta__* ref) { return static_cast<XMPMeta*>(ref); }
  static XMPMeta const* FromRef(__XMPMeta__ const* ref) { return static_cast<XMPMeta const*>(ref); }
  __XMPMeta__* Ref() { return this; }

  /// Reference counting: AddRef and Release are what intrusive_ptr uses; the release that takes
  /// the count to zero destroys the object.
  void AddRef() const;
  void Release() const;
  std::uint32_t RefCount() const;
  /// A number that no other object of this process carries, now or later (a clone gets its own):
  /// lets a table remember something of an object without holding it or trusting its address.
  std::uint64_t Serial() const { return serial_; }

  /// A number that changes with every call that may change the object (parsing, setting,
  /// inserting, deleting, erasing) and with no other: while it stays, nothing of the object
  /// changed, so a reader may keep what it read. Numbers of different objects are unrelated.
  std::uint64_t Revision() const { return revision_; }

  /// A deep copy: same schemas, properties, qualifiers and object name.
  XMPMetaPtr Clone() const;
  /// Removes every schema and property, and the object name.
  void Erase();

  // --- Parsing and serialising -----------------------------------------------------------------

  /// Replaces the content with the packet's: the packet wrapper or a bare rdf:RDF (elements around
  /// rdf:RDF are skipped), any number of rdf:Description elements, and every property form of
  /// RDF/XML that XMP uses. An empty buffer gives an empty object. Namespaces the packet declares
  /// and the registry lacks are registered with the packet's prefix (or another free one).
  /// Raises kErr_BadXML for XML that is not well-formed, has a DTD or nests too deep (in elements,
  /// or in levels of the data model deeper than a setter may make), kErr_BadRDF
  /// or kErr_BadXMP for RDF the data model cannot hold; the object is then left unchanged.
  void ParseFromBuffer(std::string_view packet, OptionBits options = 0);

  /// The canonical RDF/XML of the object, in the compact form: one rdf:Description per schema,
  /// simple values without qualifiers as attributes of the description or structure that holds
  /// them, everything else as elements; inside the packet wrapper unless
  /// kSerialize_OmitPacketWrapper. Text is escaped so that parsing the result gives back the same
  /// data model.
  std::string SerializeToBuffer(OptionBits options = 0) const;

  /// The rdf:about of the descriptions ("" when none was given).
  std::string const& GetObjectName() const;
  void SetObjectName(std::string_view name);

  // --- Any node by path ------------------------------------------------------------------------

  /// True when the node exists; then value (a simple value; empty for structures and arrays) and
  /// options (its kProp_ bits) are set when not null.
  bool GetProperty(std::string_view schemaNS, std::string_view path, std::string* value,
                   OptionBits* options) const;
  /// Sets a simple value (options may hold kProp_ValueIsURI), or, with kProp_ValueIsStruct or an
  /// array form and a null value, makes the node an empty structure or array if it is not one
  /// already. Creates the node and missing parents along the path: a structure for a field step,
  /// an array item only one past the end of an existing array ("[count+1]"). Raises kErr_BadXPath
  /// when a step does not fit the node it meets (a field of an array, a value on a structure), a
  /// name is not an XML name the parser reads, or the node would lie more than 100 levels below
  /// its schema; kErr_BadSchema for a schema URI no packet can declare; kErr_BadValue for text
  /// CheckValueText refuses. Every setter below checks the same, so whatever is set can be
  /// serialized and parsed back.
  void SetProperty(std::string_view schemaNS, std::string_view path, char const* value,
                   OptionBits options = 0);
  void SetProperty(std::string_view schemaNS, std::string_view path, std::string_view value,
                   OptionBits options = 0);
  bool DoesPropertyExist(std::string_view schemaNS, std::string_view path) const;
  /// The node at path, as a view to walk its subtree; empty when it does not exist.
  XMPNodeRef GetNode(std::string_view schemaNS, std::string_view path) const;
  /// The node of a schema, whose children are its top-level properties (XMPNodeRef::Property);
  /// empty when the object holds nothing of it. Raises kErr_BadSchema for an empty URI.
  XMPNodeRef GetSchemaNode(std::string_view schemaNS) const;
  /// Removes the node and its subtree; nothing happens when it does not exist. A schema left
  /// without properties disappears.
  void DeleteProperty(std::string_view schemaNS, std::string_view path);

  // Typed values: "True"/"False", decimal integers, and reals with enough digits to read back
  // the same double. A get of a value that is not of the type raises kErr_BadValue.
  bool GetProperty_Bool(std::string_view schemaNS, std::string_view path, bool* value,
                        OptionBits* options = nullptr) const;
  bool GetProperty_Int64(std::string_view schemaNS, std::string_view path, std::int64_t* value,
                         OptionBits* options = nullptr) const;
  bool GetProperty_Float(std::string_view schemaNS, std::string_view path, double* value,
                         OptionBits* options = nullptr) const;
  void SetProperty_Bool(std::string_view schemaNS, std::string_view path, bool value,
                        OptionBits options = 0);
  void SetProperty_Int64(std::string_view schemaNS, std::string_view path, std::int64_t value,
                         OptionBits options = 0);
  void SetProperty_Float(std::string_view schemaNS, std::string_view path, double value,
                         OptionBits options = 0);

  // --- Arrays ----------------------------------------------------------------------------------

  /// Number of items of the array at arrayPath; 0 when it does not exist. Raises kErr_BadXPath
  /// when the node exists and is not an array.
  std::int32_t CountArrayItems(std::string_view schemaNS, std::string_view arrayPath) const;
  /// Item itemIndex (1-based, or kArrayLastItem).
  bool GetArrayItem(std::string_view schemaNS, std::string_view arrayPath, std::int32_t itemIndex,
                    std::string* value, OptionBits* options) const;
  bool DoesArrayItemExist(std::string_view schemaNS, std::string_view arrayPath,
                          std::int32_t itemIndex) const;
  /// Replaces item itemIndex (1..count), or appends when itemIndex is count+1. itemOptions as for
  /// SetProperty (a null value with kProp_ValueIsStruct makes an empty structure item).
  void SetArrayItem(std::string_view schemaNS, std::string_view arrayPath, std::int32_t itemIndex,
                    char const* itemValue, OptionBits itemOptions = 0);
  /// Appends an item, creating the array with the form arrayOptions (kArray_...) when missing.
  /// Raises kErr_BadXPath when an existing array has another form.
  void AppendArrayItem(std::string_view schemaNS, std::string_view arrayPath,
                       OptionBits arrayOptions, char const* itemValue, OptionBits itemOptions = 0);
  /// Inserts an item before item itemIndex (1..count+1; count+1 appends) of an existing array,
  /// so that it becomes item itemIndex. itemOptions as for SetArrayItem.
  void InsertArrayItem(std::string_view schemaNS, std::string_view arrayPath,
                       std::int32_t itemIndex, char const* itemValue, OptionBits itemOptions = 0);
  void DeleteArrayItem(std::string_view schemaNS, std::string_view arrayPath,
                       std::int32_t itemIndex);

  // --- Structures ------------------------------------------------------------------------------

  bool GetStructField(std::string_view schemaNS, std::string_view structPath,
                      std::string_view fieldNS, std::string_view fieldName, std::string* value,
                      OptionBits* options) const;
  /// Sets a field, creating the structure when missing.
  void SetStructField(std::string_view schemaNS, std::string_view structPath,
                      std::string_view fieldNS, std::string_view fieldName, char const* value,
                      OptionBits options = 0);
  bool DoesStructFieldExist(std::string_view schemaNS, std::string_view structPath,
                            std::string_view fieldNS, std::string_view fieldName) const;
  void DeleteStructField(std::string_view schemaNS, std::string_view structPath,
                         std::string_view fieldNS, std::string_view fieldName);

  // --- Qualifiers ------------------------------------------------------------------------------

  bool GetQualifier(std::string_view schemaNS, std::string_view propPath, std::string_view qualNS,
                    std::string_view qualName, std::string* value, OptionBits* options) const;
  /// Sets a simple qualifier of an existing node (kErr_BadXPath when the node is missing).
  void SetQualifier(std::string_view schemaNS, std::string_view propPath, std::string_view qualNS,
                    std::string_view qualName, char const* value, OptionBits options = 0);
  bool DoesQualifierExist(std::string_view schemaNS, std::string_view propPath,
                          std::string_view qualNS, std::string_view qualName) const;
  /// False when no node of the object carries a qualifier in qualNS, so that a caller looking for
  /// such qualifiers along many paths can skip them all. True when one may: after such a
  /// qualifier is deleted, this stays true until the object is erased or parsed anew.
  bool MayHoldQualifiersIn(std::string_view qualNS) const;
  void DeleteQualifier(std::string_view schemaNS, std::string_view propPath,
                       std::string_view qualNS, std::string_view qualName);

  // --- Language alternatives -------------------------------------------------------------------

  /// The item for specificLang (compared without case), else the first item of genericLang's
  /// family ("en" matches "en-US"), else "x-default", else the first item. actualLang gets the
  /// item's xml:lang. False when the array is missing or empty.
  bool GetLocalizedText(std::string_view schemaNS, std::string_view altTextPath,
                        std::string_view genericLang, std::string_view specificLang,
                        std::string* actualLang, std::string* value, OptionBits* options) const;
  /// Sets the item for specificLang, creating the language alternative when missing. Setting
  /// "x-default" also sets it first; the first item set in an array becomes "x-default" as well.
  /// An item whose text was equal to "x-default"'s follows it when "x-default" changes; while the
  /// array holds only "x-default" and one other item of the same text, setting that item sets
  /// "x-default" too.
  void SetLocalizedText(std::string_view schemaNS, std::string_view altTextPath,
                        std::string_view genericLang, std::string_view specificLang,
                        std::string_view value, OptionBits options = 0);
  void DeleteLocalizedText(std::string_view schemaNS, std::string_view altTextPath,
                           std::string_view genericLang, std::string_view specificLang);

  // --- Schemas ---------------------------------------------------------------------------------

  /// Number of schemas holding at least one property.
  std::size_t CountSchemas() const;
  /// Removes every property of the schema.
  void DeleteSchema(std::string_view schemaNS);

  /// The toolkit's own node tree (defined inside the toolkit; not for its users).
  struct Impl;
  Impl& GetImpl() { return *impl_; }
  Impl const& GetImpl() const { return *impl_; }

 private:
  XMPMeta();

  mutable std::atomic<std::uint32_t> refCount_{0};
  std::uint64_t const serial_;
  std::uint64_t revision_ = 0;
  std::unique_ptr<Impl> impl_;
};

/// Raises kErr_BadValue unless text can be stored as a value: well-formed UTF-8 without the
/// characters XML cannot carry (control characters other than tab, line feed and carriage return,
/// NUL among them; U+FFFE and U+FFFF). Every setter checks its text so; a caller that must know
/// before it changes anything asks here.
void CheckValueText(std::string_view text);

inline void intrusive_ptr_add_ref(XMPMeta const* meta) { meta->AddRef(); }
inline void intrusive_ptr_release(XMPMeta const* meta) { meta->Release(); }

}  // namespace xmp
}  // namespace korvel
