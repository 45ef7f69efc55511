#pragma once
// The framework's process-wide state: the schema and type registry, the switches and their
// listeners. Internal to the framework.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <qelmetadata/Definitions.h>

namespace qelmetadata {
namespace detail {

/// Where each property of a schema was last seen in its properties vector, by name. Only a hint:
/// the vector is the caller's to change, so every answer is checked against it.
struct PropertyIndexes {
  std::mutex mutex;
  std::unordered_map<SchemaDefinition const*, std::unordered_map<U8String, std::size_t>> bySchema;
};

struct Registry {
  std::vector<boost::shared_ptr<SchemaDefinition>> schemas;  // built-in, then registered
  std::unordered_map<U8String, boost::shared_ptr<SchemaDefinition>> byNamespace;
  std::map<U8String, boost::shared_ptr<TypeDefinition>> types;
  std::vector<std::string> loadErrors;  // problems found in the definition files
  std::unique_ptr<PropertyIndexes> propertyIndexes = std::make_unique<PropertyIndexes>();
};

/// The registry; empty while the framework is not started.
Registry& TheRegistry();

/// Parses the definition files into registry (types first, then schemas, in file order).
void LoadBuiltInDefinitions(Registry& registry);

/// Parses one definition file's text; problems are appended to registry.loadErrors.
void ParseDefinitionFile(std::string const& name, std::string const& text, Registry& registry);

/// Links entries to their types (kinds, fields, array items) once every file is parsed.
void ResolveDefinitions(Registry& registry);

/// The namespace URI of a key used in the definition files ("dc", "xmpDM", "stEvt"); empty when
/// the key is unknown.
U8String NamespaceForKey(std::string const& key);

/// The namespace URI of a StandardSchema; empty for a value outside the enum.
U8String NamespaceOfStandardSchema(int schema);

/// Registers every namespace of the definitions with the XMP toolkit under its usual prefix.
void RegisterDefinitionNamespaces();

/// The prefix the toolkit uses for uri; empty when unregistered.
U8String PrefixOf(U8String const& uri);
/// The URI the toolkit has for prefix; empty when unknown.
U8String URIOfPrefix(U8String const& prefix);
/// URIOfPrefix(prefix) == uri, without making a string for every question.
bool PrefixStandsFor(std::string_view prefix, U8String const& uri);

}  // namespace detail
}  // namespace qelmetadata
