#pragma once
// The framework's descriptions of schemas, properties and value types, always held by
// boost::shared_ptr (an empty pointer means "no definition"). Built-in definitions come from the
// framework's definition files; they are shared, so a change made through one pointer (a schema's
// properties vector) is seen by every query afterwards.

#include <vector>
#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Strings.h>

namespace qelmetadata {

using qelcore::U16String;
using qelcore::U8String;

/// The value kind of a path; handed out as boost::optional (empty: the path has no kind).
enum PrimitiveType {
  kPrimitiveType_Integer = 0,       ///< 64-bit integer
  kPrimitiveType_Real = 1,          ///< double
  kPrimitiveType_Text = 2,          ///< text
  kPrimitiveType_Boolean = 3,       ///< "True" / "False"
  kPrimitiveType_OpenChoice = 4,    ///< a choice list that also takes other text
  kPrimitiveType_ClosedChoice = 5,  ///< one of a choice list
  kPrimitiveType_LocalizedText = 6, ///< language alternative, read and written as its default text
  kPrimitiveType_Reference = 7,     ///< URI, URL or XPath text
  kPrimitiveType_SimpleArray = 8,   ///< bag or seq of simple items, read and written as one text
  kPrimitiveType_Structure = 9,     ///< structure: its fields are child paths
  kPrimitiveType_StructureArray = 10  ///< array of structures: its items are child paths
};

/// Result of GetValue: one value, differing values across a provider's items, or none.
enum GetValueResult {
  kGetValueResult_Single = 0,
  kGetValueResult_Multiple = 1,
  kGetValueResult_Absent = 2  ///< nothing stored at the path (or no XMP object)
};

/// The framework's built-in schemas; StandardSchemaNamespace gives their namespace URIs.
enum StandardSchema {
  kStandardSchema_DublinCore = 0,
  kStandardSchema_XMPBasic = 1,
  kStandardSchema_XMPRights = 2,
  kStandardSchema_XMPMediaManagement = 3,
  kStandardSchema_XMPDynamicMedia = 4,
  kStandardSchema_XMPScript = 5,
  kStandardSchema_IPTCCore = 6,
  kStandardSchema_EXIF = 7,
  kStandardSchema_TIFF = 8,
  kStandardSchema_CameraRaw = 9,  ///< holds "ToneCurve"
  kStandardSchema_Photoshop = 10
};

/// How an array stores its items.
enum ArrayForm { kArrayForm_None = 0, kArrayForm_Bag, kArrayForm_Seq, kArrayForm_Alt };

/// One entry of a choice list: the text stored in the XMP and the text shown.
struct Choice {
  U8String value;
  U16String label;
};

struct PropertyDefinition;

/// The front part shared by entries, types and properties.
struct EntryDefinition {
  U16String label;
  U16String description;
  boost::optional<U8String> itemTypeId;  ///< type of an array's items or of a choice's values
  boost::optional<double> minimum;
  boost::optional<double> maximum;
  std::vector<boost::shared_ptr<Choice>> choices;
  U8String name;                         ///< XML name of a property or field; id of a type
  boost::optional<U8String> typeId;      ///< key of TypeIdDefinition
  boost::optional<PrimitiveType> primitiveType;

  // Further fields, used by the framework's path queries.
  U8String propertyNamespace;            ///< namespace URI of name (properties and fields)
  bool readOnly = false;                 ///< paths of this entry are handed out read-only
  ArrayForm arrayForm = kArrayForm_None;
  /// Fields of a structure, or of the items of an array of structures, in their order.
  std::vector<boost::shared_ptr<PropertyDefinition>> fields;
  /// The entry of one item of this array (label and description of the array, kind of the item).
  boost::shared_ptr<EntryDefinition> itemEntry;
  /// The localisation strings of label and description of a custom property (CustomSchemas.h).
  U16String labelString;
  U16String descriptionString;
};

/// A value type, found by its id (name) through TypeIdDefinition.
struct TypeDefinition : EntryDefinition {};

/// A top-level property of a schema, or a field of a structure.
struct PropertyDefinition : EntryDefinition {
  bool removable = false;  ///< a property of a custom schema that the user may delete
};

/// One schema.
struct SchemaDefinition {
  U16String label;
  U16String description;  ///< right after label, as for an entry
  U8String prefix;        ///< preferred namespace prefix ("xmpDM")
  std::vector<boost::shared_ptr<PropertyDefinition>> properties;  ///< in the schema's order
  bool custom = false;    ///< made by the user
  U8String schemaNamespace;  ///< namespace URI
  // Further fields of custom schemas (CustomSchemas.h).
  U16String labelString;        ///< localisation string of label
  U16String descriptionString;  ///< localisation string of description
  U16String filePath;           ///< the definition file; empty for built-in schemas
};

}  // namespace qelmetadata
