#pragma once
// The schema registry: built-in schemas and value types from the framework's definition files
// (embedded in libqelmetadata; loaded by Initialize), and schemas registered afterwards.

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Ranges.h>

namespace qelmetadata {

/// The schemas a panel shows by default: every built-in schema in the framework's order (Dublin
/// Core, Basic, Rights, Media Management, Dynamic Media, Script, IPTC Core, EXIF, TIFF, Camera Raw,
/// Photoshop), then registered ones in registration order. The range shares its elements.
SchemaDefinitionRange CommonSchemaDefinitions();

/// The schema of a namespace URI; empty when none is known.
boost::shared_ptr<SchemaDefinition> NamespaceDefinition(U8String const& schemaNamespace);

/// The namespace URI of a built-in schema (available also before Initialize); empty for a value
/// outside the enum.
U8String StandardSchemaNamespace(StandardSchema schema);

/// The value type of an id ("text", "date", "AudioChannelType"); empty when the id names none.
boost::shared_ptr<TypeDefinition> TypeIdDefinition(U8String const& typeId);

/// Makes a schema known: NamespaceDefinition finds it and CommonSchemaDefinitions lists it.
/// Returns false (and changes nothing) for an empty pointer, an empty namespace or a namespace that
/// already has a schema. Registers its namespace with the toolkit under its prefix.
bool RegisterSchemaDefinition(boost::shared_ptr<SchemaDefinition> const& schema);

/// The kind of a primitive type id ("integer" 0, "real" 1, "text" 2, "boolean" 3, "openchoice" 4,
/// "closedchoice" 5, "langalt" 6, "reference" 7, "array" 8, "struct" 9, "structarray" 10);
/// empty for any other id.
boost::optional<PrimitiveType> PrimitiveTypeIdAsPrimitiveType(U8String const& typeId);
/// The id of a kind (the inverse of the above); empty text for a value outside the enum.
U8String PrimitiveTypeAsPrimitiveTypeId(PrimitiveType type);

}  // namespace qelmetadata
