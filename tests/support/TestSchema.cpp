/*
 * Builds one schema from a list of property specs, registers it, and makes paths to its
 * properties. The schema, its properties and the paths share one namespace constant, which is what
 * ties them together. Every instance uses that same namespace and prefix.
 */
#include "TestSchema.h"

#include <stdexcept>
#include <boost/make_shared.hpp>
#include <qelmetadata/SchemaRegistry.h>

namespace qeltest {

char const* const kTestSchemaNamespace = "http://ns.korvel.example/test/panel/1.0/";
char const* const kTestSchemaPrefix = "panelTest";

ScopedTestSchema::ScopedTestSchema(std::vector<TestProperty> const& properties)
    : schema_(boost::make_shared<qelmetadata::SchemaDefinition>()) {
  schema_->schemaNamespace = kTestSchemaNamespace;
  schema_->prefix = kTestSchemaPrefix;
  schema_->label = u"Panel Test";
  for (TestProperty const& spec : properties) {
    auto property = boost::make_shared<qelmetadata::PropertyDefinition>();
    property->name = spec.name;
    // Widens each byte to one code unit, which suits ASCII names such as "title".
    property->label = std::u16string(spec.name.begin(), spec.name.end());
    property->description = spec.description;
    property->propertyNamespace = kTestSchemaNamespace;
    property->primitiveType = spec.kind;
    property->typeId = spec.typeId;
    property->itemTypeId = spec.itemTypeId;
    property->minimum = spec.minimum;
    property->maximum = spec.maximum;
    for (auto const& choice : spec.choices) {
      auto c = boost::make_shared<qelmetadata::Choice>();
      c->value = choice.first;
      c->label = choice.second;
      property->choices.push_back(c);
    }
    schema_->properties.push_back(property);
  }
  // Registered last, when the properties are complete. On refusal the constructor throws, so no
  // half-usable object remains.
  if (!qelmetadata::RegisterSchemaDefinition(schema_))
    throw std::runtime_error("the test schema could not be registered");
}

// The name is not looked up, so a test can also ask for a property the schema lacks. Path and name
// are equal because the property is top-level.
qelmetadata::Path ScopedTestSchema::PathOf(std::string const& name, bool readOnly) const {
  qelmetadata::Path path;
  path.readOnly = readOnly;
  path.schemaNamespace = kTestSchemaNamespace;
  path.propertyPath = name;
  path.propertyName = name;
  path.propertyNamespace = kTestSchemaNamespace;
  return path;
}

}  // namespace qeltest
