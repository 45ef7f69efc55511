/*
 * Creates, finds and removes the custom schemas and properties of the settings dialog with free
 * functions that keep no state of their own. The caller passes its row maps, selection and
 * modified-schema set, and an operation changes just the containers it is handed. Texts the user
 * types pass through MakeCustomSchemaLocalizationString, which turns them into localisation
 * strings before the framework makes a schema or property from them. Add starts from a schema
 * object, while delete starts from a path and asks the framework for the schema of its namespace,
 * so deletion depends on the schema being known there.
 */
#include "settings/CustomSchemas.h"

#include <cstdio>
#include <qelcore/FileSupport.h>
#include <qelcore/Guid.h>
#include <qelmetadata/CustomSchemas.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadataui/XMLNames.h>
#include <qelui/dialogs/MessageBoxes.h>

#include "binding/CoreGlue.h"
#include "binding/MetadataPaths.h"

namespace qelmetadataui {

namespace {

using qelcore::utility::UTF16to8;
using qelcore::utility::UTF8to16;
using qelmetadata::Path;

// Ends in a slash because MakeCustomSchemaLocalizationString appends the schema text directly to
// it.
constexpr char16_t kCustomSchemasArea[] = u"custom_xmp_schemas/";
constexpr char16_t kSchemaLabelField[] = u"schema_label";
constexpr char16_t kSchemaDescriptionField[] = u"schema_description";
constexpr char16_t kPropertyNameField[] = u"property_name";
constexpr char16_t kSchemaFileSuffix[] = u".xml";

constexpr char kNewSchemaTitleKey[] = "$$$/qelmetadataui/dialogs/MetadataNewSchemaDialog/Title=New Schema";
constexpr char kNewSchemaPromptKey[] = "$$$/qelmetadataui/dialogs/MetadataNewSchemaDialog/InputLabel=Name:";
constexpr char kAddPropertyTitleKey[] =
    "$$$/qelmetadataui/dialogs/MetadataSettingsDialog/AddPropertyButton/Title=Add Property";
constexpr char kDeletePropertyTitleKey[] =
    "$$$/qelmetadataui/dialogs/MetadataSettingsDialog/RemovePropertyButton/Title=Delete";
constexpr char kDeleteMessageKey[] =
    "$$$/qelmetadataui/dialogs/PropertyDeleteConfirmationDialog/Message=Are you sure you want to "
    "delete the property '@0' from the schema '@1'?";
constexpr char kDeleteTitleKey[] =
    "$$$/qelmetadataui/dialogs/PropertyDeleteDeleteConfirmationDialog/Title=Delete Property";
constexpr char kDeleteConfirmKey[] =
    "$$$/qelmetadataui/dialogs/PropertyDeleteConfirmationDialog/confirmButtonText=Delete";

// The lower bound takes in the space and the control characters, the upper one every byte of a
// multi-byte UTF-8 character, so an escaped key is plain printable ASCII.
bool KeyByteNeedsEscape(unsigned char b) { return b < 0x21 || b > 0x7E || b == '=' || b == '"'; }

}  // namespace

// "Café 1" becomes "Cafc3a9201": the é is the two bytes c3 a9 and the space is 20. There is no
// escape marker, so the text cannot be read back from the key.
U8String EscapeLocalizationKey(U16String const& raw) {
  U8String const utf8 = UTF16to8(raw);
  U8String key;
  key.reserve(utf8.size());
  for (char const c : utf8) {
    // Without this cast a signed char such as 0xC3 would widen to ffffffc3, and "%x" would no
    // longer fit the buffer below.
    unsigned char const b = static_cast<unsigned char>(c);
    if (!KeyByteNeedsEscape(b)) {
      key += c;
      continue;
    }
    char digits[3];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(b));
    key += digits;
  }
  return key;
}

// Only the key half is escaped. Key "k/" with the text "a=b" gives "$$$/k/a3db=a=b", so the first
// "=" is still the one that ends the key.
U16String MakeLocalizationString(U16String const& key, U16String const& defaultText) {
  return UTF8to16(EscapeLocalizationKey(u"$$$/" + key + defaultText)) + u"=" + defaultText;
}

// Schema "My Shop" with the field "schema_label" and the same default text gives
// "$$$/custom_xmp_schemas/My20Shop/schema_label/My20Shop=My Shop".
U16String MakeCustomSchemaLocalizationString(U16String const& schemaText, U16String const& fieldName,
                                             U16String const& defaultText) {
  return MakeLocalizationString(kCustomSchemasArea + schemaText + u"/" + fieldName + u"/", defaultText);
}

TreeRowP FindRowForSchema(SchemaRowMap const& schemaRows, SchemaDefinitionP const& schema) {
  for (auto const& entry : schemaRows) {
    if (entry.second == schema) return entry.first;
  }
  return TreeRowP();
}

TreeRowP FindRowForPath(PathRowMap const& pathRows, Path const& path) {
  for (auto const& entry : pathRows) {
    if (PathsEqual(entry.second, path)) return entry.first;
  }
  return TreeRowP();
}

SchemaDefinitionP CustomSchemaOfRow(SchemaRowMap const& schemaRows, TreeRowP const& row) {
  auto const found = schemaRows.find(row);
  if (found == schemaRows.end() || !found->second || !found->second->custom) return SchemaDefinitionP();
  return found->second;
}

// The out-parameter is written after the last test, so a false result leaves the caller's path as
// it was.
bool RemovablePropertyOfRow(PathRowMap const& pathRows, TreeRowP const& row, Path& path) {
  auto const found = pathRows.find(row);
  if (found == pathRows.end()) return false;
  SchemaDefinitionP const schema = qelmetadata::NamespaceDefinition(found->second.schemaNamespace);
  if (!schema || !schema->custom) return false;
  PropertyDefinitionP const property = FindEntryByName(schema, found->second.propertyName);
  if (!property || !property->removable) return false;
  path = found->second;
  return true;
}

U16String AddPropertyButtonTitle() { return LocalizeString(kAddPropertyTitleKey); }

U16String DeletePropertyButtonTitle() { return LocalizeString(kDeletePropertyTitleKey); }

bool AskNewSchemaName(qelui::pictor::SupplierInterface const* supplier, qelui::ui::UI_Node* parent,
                      U16String& name) {
  // The box edits this copy, which reaches name only after a confirmation.
  U16String typed = name;
  if (!qelui::dialogs::SimpleInputBox(supplier, LocalizeString(kNewSchemaTitleKey),
                                      LocalizeString(kNewSchemaPromptKey), typed, true, parent, true,
                                      0.0f, 0.0f)) {
    return false;
  }
  name = typed;
  return true;
}

SchemaDefinitionP CreateCustomSchema(U16String const& name, std::set<SchemaDefinitionP>& modifiedSchemas,
                                     std::vector<SchemaDefinitionP>& schemas) {
  U16String file;
  qelcore::utility::FileUtils::BuildPathSpec(qelmetadata::CustomDefinitionsUserDirectory(),
                                             name + kSchemaFileSuffix, file);
  U8String const xmlName = UTF16to8(GenerateXMLNameFromUnicodeString(name));
  // A GUID can begin with a digit, which an XML name cannot, so it goes through the same name
  // generator as the typed text.
  U8String const id =
      UTF16to8(GenerateXMLNameFromUnicodeString(qelcore::utility::Guid::CreateUnique().AsString()));
  // Label and description share their text, and the field name alone keeps their two keys apart.
  U16String const labelString = MakeCustomSchemaLocalizationString(name, kSchemaLabelField, name);
  U16String const descriptionString = MakeCustomSchemaLocalizationString(name, kSchemaDescriptionField, name);
  SchemaDefinitionP const schema =
      qelmetadata::CreateNewSchema(id, xmlName, labelString, name, descriptionString, name);
  schema->custom = true;
  // The file first: a name the framework cannot write leaves no trace in the dialog's sets.
  qelmetadata::SetFilePathForSchema(file, schema);
  qelmetadata::RewriteSchemaFile(schema);
  modifiedSchemas.insert(schema);
  schemas.push_back(schema);
  qelmetadata::RegisterSchemaDefinition(schema);
  return schema;
}

Path CreateCustomProperty(SchemaDefinitionP const& schema, U16String const& xmlName,
                          U16String const& enteredName, int typeIndex,
                          AddPropertyFunction const& onAddProperty,
                          std::set<SchemaDefinitionP>& modifiedSchemas) {
  if (!schema) return Path();
  U16String const labelString =
      MakeCustomSchemaLocalizationString(schema->label, kPropertyNameField, enteredName);
  // The index is cast only after it has matched a known kind, so a value such as -1 or 99 becomes
  // Integer and never an enum value without a name.
  qelmetadata::PrimitiveType const type =
      typeIndex == qelmetadata::kPrimitiveType_Real || typeIndex == qelmetadata::kPrimitiveType_Text ||
              typeIndex == qelmetadata::kPrimitiveType_Boolean
          ? static_cast<qelmetadata::PrimitiveType>(typeIndex)
          : qelmetadata::kPrimitiveType_Integer;
  PropertyDefinitionP const property = qelmetadata::CreateNewProperty(
      type, UTF16to8(xmlName), labelString, enteredName, U16String(), U16String());
  // A host that keeps its own schema definitions takes the property; the library's copy of the
  // schema is then the host's to change.
  if (onAddProperty) {
    onAddProperty(schema, property);
  } else {
    schema->properties.push_back(property);
  }
  modifiedSchemas.insert(schema);
  return qelmetadata::CreatePathFromSchemaProperty(schema, property);
}

void SelectNewPropertyPath(Path const& path, std::set<Path>& selection) {
  // A path with children is left out, since the selection works with leaf paths.
  if (IsRangeEmpty(qelmetadata::ChildPaths(path))) selection.insert(path);
}

// Has to run while the property is still in its schema, because the label is looked up through the
// path. The argument order matters: the property's label fills @0, the schema's @1.
U16String DeletePropertyMessage(Path const& path) {
  SchemaDefinitionP const schema = qelmetadata::NamespaceDefinition(path.schemaNamespace);
  auto const entry = qelmetadata::PathEntryDefinition(path);
  U16String const schemaLabel = schema ? schema->label : U16String();
  U16String const propertyLabel = entry ? entry->label : U16String();
  return qelcore::utility::ReplaceInString(LocalizeString(kDeleteMessageKey), propertyLabel, schemaLabel);
}

bool ConfirmDeleteProperty(Path const& path, qelui::pictor::SupplierInterface const* supplier,
                           qelui::ui::UI_Node* parent) {
  U16String const confirm = LocalizeString(kDeleteConfirmKey);
  return qelui::dialogs::SimpleConfirmationBox(supplier, LocalizeString(kDeleteTitleKey),
                                               DeletePropertyMessage(path), parent, confirm.c_str(),
                                               nullptr);
}

void NotifyPropertyRemoved(Path const& path, RemovePropertyFunction const& onRemoveProperty,
                           std::set<SchemaDefinitionP>& modifiedSchemas) {
  SchemaDefinitionP const schema = qelmetadata::NamespaceDefinition(path.schemaNamespace);
  if (!schema) return;
  if (onRemoveProperty) {
    onRemoveProperty(schema, path);
  } else {
    auto& properties = schema->properties;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
      if (*it && (*it)->name == path.propertyName) {
        properties.erase(it);
        // The erase has made the iterator invalid, so the loop must end here. A second property of
        // the same name would stay.
        break;
      }
    }
  }
  modifiedSchemas.insert(schema);
}

}  // namespace qelmetadataui
