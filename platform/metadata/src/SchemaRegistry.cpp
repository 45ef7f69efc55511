// Lookups in the schema and type registry.

#include <qelmetadata/SchemaRegistry.h>

#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPNamespaceRegistry.h>

#include "Registry.h"

namespace qelmetadata {

namespace {

// The order here must match the enumerators of PrimitiveType, because both conversions below cast
// between the enum value and the index in this table. "boolean" sits at index 3, so it converts to
// and from the enumerator whose value is 3.
char const* const kPrimitiveTypeIds[] = {"integer", "real", "text", "boolean", "openchoice",
                                         "closedchoice", "langalt", "reference", "array",
                                         "struct", "structarray"};
int const kPrimitiveTypeCount = static_cast<int>(sizeof kPrimitiveTypeIds / sizeof(char const*));

}  // namespace

SchemaDefinitionRange CommonSchemaDefinitions() {
  return MakeSchemaDefinitionRange(detail::TheRegistry().schemas);
}

// Searches with find, not operator[], so that asking for an unknown namespace returns a null
// pointer and adds nothing to the map.
boost::shared_ptr<SchemaDefinition> NamespaceDefinition(U8String const& schemaNamespace) {
  auto const& byNamespace = detail::TheRegistry().byNamespace;
  auto const found = byNamespace.find(schemaNamespace);
  return found != byNamespace.end() ? found->second : boost::shared_ptr<SchemaDefinition>();
}

U8String StandardSchemaNamespace(StandardSchema schema) {
  return detail::NamespaceOfStandardSchema(static_cast<int>(schema));
}

boost::shared_ptr<TypeDefinition> TypeIdDefinition(U8String const& typeId) {
  auto const& types = detail::TheRegistry().types;
  auto const found = types.find(typeId);
  return found != types.end() ? found->second : boost::shared_ptr<TypeDefinition>();
}

// All refusals (null, no namespace, namespace already known) come before any change, so a false
// return leaves the registry as it was. The first definition of a namespace wins; a second one
// does not replace it.
bool RegisterSchemaDefinition(boost::shared_ptr<SchemaDefinition> const& schema) {
  if (!schema || schema->schemaNamespace.empty()) return false;
  detail::Registry& registry = detail::TheRegistry();
  if (registry.byNamespace.count(schema->schemaNamespace) != 0) return false;
  if (!schema->prefix.empty()) {
    try {
      korvel::xmp::RegisterNamespace(schema->schemaNamespace, schema->prefix, nullptr);
    } catch (korvel::xmp::XMPException const&) {
      // A prefix that is no XML name: the toolkit cannot address the schema's values, the
      // definition is still listed.
    }
  }
  // The vector keeps the listing order and the map answers lookups and the duplicate check above,
  // so both must receive every schema.
  registry.schemas.push_back(schema);
  registry.byNamespace[schema->schemaNamespace] = schema;
  return true;
}

// The comparison is exact and case-sensitive: "real" gives the enumerator with value 1, "Real"
// gives none.
boost::optional<PrimitiveType> PrimitiveTypeIdAsPrimitiveType(U8String const& typeId) {
  for (int i = 0; i < kPrimitiveTypeCount; ++i) {
    if (typeId == kPrimitiveTypeIds[i]) return static_cast<PrimitiveType>(i);
  }
  return boost::none;
}

U8String PrimitiveTypeAsPrimitiveTypeId(PrimitiveType type) {
  // An enum can hold a value outside its enumerators through a cast, so the index is checked
  // before it reaches the table.
  int const index = static_cast<int>(type);
  return index >= 0 && index < kPrimitiveTypeCount ? U8String(kPrimitiveTypeIds[index]) : U8String();
}

}  // namespace qelmetadata
