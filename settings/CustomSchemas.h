#pragma once
// Custom schemas and custom properties in the display-settings dialog: the operations behind its
// New Schema, Add Property and Delete buttons, and the localisation strings that label what the
// user creates. The dialog keeps the state (its schema list, row maps, the caller's selection,
// modified-schema set and host callbacks) and hands each operation the parts it changes.
//
//   New Schema:    AskNewSchemaName, CreateCustomSchema, then rebuild the tree; a name the
//                  framework refuses is told in an alert and asked for again.
//   Add Property:  CustomSchemaOfRow decides the button; DoAddSchemaPropertyDialog asks, then
//                  CreateCustomProperty, a row for the path under FindRowForSchema,
//                  SelectNewPropertyPath and a check-box refresh of that row.
//   Delete:        RemovablePropertyOfRow decides the button; ConfirmDeleteProperty asks, then
//                  the row goes (FindRowForPath), the path leaves the selection and
//                  NotifyPropertyRemoved takes the property out of its schema.
//
// Everything happens at once and stays when the dialog is cancelled. A schema file that cannot be
// written raises the framework's error before anything is recorded; the dialog tells it.

#include <map>
#include <set>
#include <vector>
#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Strings.h>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/pictor/Pictor.h>
#include <qelui/ui/UI_Node.h>

namespace qelmetadataui {

using qelcore::U16String;
using qelcore::U8String;

using SchemaDefinitionP = boost::shared_ptr<qelmetadata::SchemaDefinition>;
using PropertyDefinitionP = boost::shared_ptr<qelmetadata::PropertyDefinition>;
using TreeRowP = boost::intrusive_ptr<qelui::controls::UI_MultiColumnTreeRow>;
/// The settings dialog's schema rows and property rows, keyed by the row object.
using SchemaRowMap = std::map<TreeRowP, SchemaDefinitionP>;
using PathRowMap = std::map<TreeRowP, qelmetadata::Path>;
/// The host's callbacks for a property the user adds or removes (either may be empty).
using AddPropertyFunction = boost::function<void(SchemaDefinitionP, PropertyDefinitionP)>;
using RemovePropertyFunction = boost::function<void(SchemaDefinitionP, qelmetadata::Path const&)>;

// ---- localisation strings ----------------------------------------------------------------------

/// raw in UTF-8 with every byte below 0x21, above 0x7E, "=" or the double quote written as its
/// lower-case hexadecimal digits without leading zeros ("%x"); every other byte kept. The result
/// can stand in a localisation key, which ends at its first "=".
U8String EscapeLocalizationKey(U16String const& raw);

/// The localisation string "$$$/" + key + defaultText, escaped, then "=" and defaultText as it is.
U16String MakeLocalizationString(U16String const& key, U16String const& defaultText);

/// The localisation string of a custom schema's or property's text:
/// MakeLocalizationString("custom_xmp_schemas/" + schemaText + "/" + fieldName + "/", defaultText).
/// fieldName is "schema_label", "schema_description" or "property_name".
U16String MakeCustomSchemaLocalizationString(U16String const& schemaText, U16String const& fieldName,
                                             U16String const& defaultText);

// ---- rows --------------------------------------------------------------------------------------

/// The row of the first entry, in key order, that holds that very schema object; null when none.
TreeRowP FindRowForSchema(SchemaRowMap const& schemaRows, SchemaDefinitionP const& schema);
/// The row of the first entry whose path equals path (namespace and property path); null when none.
TreeRowP FindRowForPath(PathRowMap const& pathRows, qelmetadata::Path const& path);

/// The schema of a schema row when it is custom (the row gets an Add Property button); null for
/// any other row.
SchemaDefinitionP CustomSchemaOfRow(SchemaRowMap const& schemaRows, TreeRowP const& row);
/// True, with the row's path in path, for the row of a removable property of a custom schema
/// known to the framework (the row gets a Delete button).
bool RemovablePropertyOfRow(PathRowMap const& pathRows, TreeRowP const& row, qelmetadata::Path& path);

/// The localised titles of the two row buttons.
U16String AddPropertyButtonTitle();
U16String DeletePropertyButtonTitle();

// ---- New Schema --------------------------------------------------------------------------------

/// Asks for the new schema's name in the framework's input box over parent, starting from name
/// (selected); true when the user confirmed, name then holding what was typed (untested: it may
/// be empty). Cancelled, name is left as it was.
bool AskNewSchemaName(qelui::pictor::SupplierInterface const* supplier, qelui::ui::UI_Node* parent,
                      U16String& name);

/// Makes the custom schema the user named: a schema of the metadata framework with the XML name
/// of name as its prefix, a fresh unique id, labels and description made of name, marked custom;
/// writes it to "<name>.xml" in the framework's custom-definitions folder, then puts it into
/// modifiedSchemas and at the end of schemas and registers it. A name the framework will not
/// write (a file of that name holding anything but this schema, a name too long for a file, one
/// that leaves the folder or holds a zero character, a folder that cannot be made) raises its
/// qelcore::Exception with nothing written, recorded or registered.
SchemaDefinitionP CreateCustomSchema(U16String const& name, std::set<SchemaDefinitionP>& modifiedSchemas,
                                     std::vector<SchemaDefinitionP>& schemas);

// ---- Add Property ------------------------------------------------------------------------------

/// Makes the property the add-property dialog described (xmlName its name, enteredName its label,
/// typeIndex its kind: 1 real, 2 text, 3 Boolean, anything else integer), hands it to onAddProperty
/// when that is set or else appends it to the schema's properties, puts the schema into
/// modifiedSchemas and returns the property's path. A null schema changes nothing and gives an
/// empty path.
qelmetadata::Path CreateCustomProperty(SchemaDefinitionP const& schema, U16String const& xmlName,
                                       U16String const& enteredName, int typeIndex,
                                       AddPropertyFunction const& onAddProperty,
                                       std::set<SchemaDefinitionP>& modifiedSchemas);

/// A new property starts chosen: puts path into the selection when it has no child paths.
void SelectNewPropertyPath(qelmetadata::Path const& path, std::set<qelmetadata::Path>& selection);

// ---- Delete ------------------------------------------------------------------------------------

/// The confirmation message naming the property's label and its schema's label (empty texts
/// where the framework has no definition).
U16String DeletePropertyMessage(qelmetadata::Path const& path);

/// Asks in the framework's confirmation box over parent whether to delete the property; true
/// when the user confirmed.
bool ConfirmDeleteProperty(qelmetadata::Path const& path, qelui::pictor::SupplierInterface const* supplier,
                           qelui::ui::UI_Node* parent);

/// Takes the property out of its schema (the first property of the path's name), or hands the
/// schema and path to onRemoveProperty when that is set, and puts the schema into
/// modifiedSchemas. Nothing when the framework knows no schema of the path's namespace.
void NotifyPropertyRemoved(qelmetadata::Path const& path, RemovePropertyFunction const& onRemoveProperty,
                           std::set<SchemaDefinitionP>& modifiedSchemas);

}  // namespace qelmetadataui
