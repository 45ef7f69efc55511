#pragma once
// Custom schemas: schemas and properties the user makes, kept as one definition file per schema
// in the custom-definitions folder. The host names the folder; there is none until it does.
// Initialize loads every "*.xml" file of the folder and registers its schema; a file that cannot
// be read or is not a custom schema definition is skipped and reported by
// CustomDefinitionLoadErrors.
//
// A new schema is made by CreateNewSchema, tied to its file by SetFilePathForSchema, written by
// RewriteSchemaFile and made known by RegisterSchemaDefinition (SchemaRegistry.h). Labels and
// descriptions are given as localisation strings ("$$$/path=Default") together with the plain
// text: the definition shows the localised string and the file keeps both.

#include <string>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <qelmetadata/Definitions.h>

namespace qelmetadata {

/// The folder of custom schema definition files, absolute and without a trailing separator;
/// empty while none is set.
U16String CustomDefinitionsUserDirectory();
/// Names the folder (it need not exist yet; RewriteSchemaFile creates it). Empty text sets none.
/// Stopping the framework keeps the setting; schemas already loaded stay as they are.
void SetCustomDefinitionsUserDirectory(U16String const& folder);

/// Reads every "*.xml" file of the folder, in name order, and registers the schema each defines;
/// Initialize does this once. A file that cannot be read, is no custom schema definition, or
/// whose namespace already has a schema is skipped; a property of an unknown or structured kind,
/// or without a name, is left out of its schema. Every such problem is recorded. Returns the
/// number of schemas registered. Does nothing (and returns 0) while the framework is stopped.
int LoadCustomSchemaDefinitions();
/// The problems found by the last load, one text each ("<file>: <what>").
std::vector<std::string> CustomDefinitionLoadErrors();

/// A new schema definition, not yet registered: namespace made from uniqueId (under the
/// framework's own namespace of custom schemas), prefix xmlName, label and description the
/// localisation of labelString and descriptionString (label and description when those are no
/// localisation strings). Its custom flag is left clear, for the caller to set.
boost::shared_ptr<SchemaDefinition> CreateNewSchema(U8String const& uniqueId, U8String const& xmlName,
                                                    U16String const& labelString, U16String const& label,
                                                    U16String const& descriptionString,
                                                    U16String const& description);

/// A new top-level property of the kind type, named name (its XML name), labelled as
/// CreateNewSchema labels a schema. It is removable and belongs to no schema until the caller
/// appends it to one's properties.
boost::shared_ptr<PropertyDefinition> CreateNewProperty(PrimitiveType type, U8String const& name,
                                                        U16String const& labelString, U16String const& label,
                                                        U16String const& descriptionString,
                                                        U16String const& description);

/// Ties the schema to its definition file (kept absolute and normal). An empty schema is ignored.
void SetFilePathForSchema(U16String const& filePath, boost::shared_ptr<SchemaDefinition> const& schema);
/// The schema's definition file; empty when it has none.
U16String FilePathForSchema(boost::shared_ptr<SchemaDefinition> const& schema);

/// Writes the schema (namespace, prefix, labels, descriptions and its properties of simple kinds)
/// to its definition file, creating the custom-definitions folder and its missing parents first.
/// The file is replaced in one step, so a reader sees the old or the new definition, never part
/// of one. Raises qelcore::Exception, writing nothing, when no folder is set, the schema has no
/// file, the file does not lie directly in the folder (a name that climbs out of it or into a
/// subfolder), a file of that name already holds something other than this schema's definition,
/// or the folder or the file cannot be written. An empty schema pointer is ignored.
void RewriteSchemaFile(boost::shared_ptr<SchemaDefinition> const& schema);

}  // namespace qelmetadata
