/*
 * Builds schema definitions in memory, registers them, and makes the paths and packets that go
 * with them. A SchemaBuilder fills one shared SchemaDefinition: the property calls append to it
 * and return the builder, so they chain, and Register passes that same object to the framework and
 * to the caller. SchemaPath and PacketForSchemas read the namespace back from the schema, so
 * paths, packet declarations and properties agree on it.
 */
#include "SchemaBuilder.h"

#include <sstream>
#include <stdexcept>
#include <boost/make_shared.hpp>
#include <korvelxmp/XMPNamespaces.h>
#include <qelcore/Strings.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>

namespace qeltest {

namespace {

using qelmetadata::PropertyDefinition;

// Fills in what all kinds of property share; the caller still has to set the type id and primitive
// type. Label and description always differ, so a test can tell which one is shown: "Title" is
// described as "Title (description)".
boost::shared_ptr<PropertyDefinition> MakeProperty(std::string const& schemaNamespace,
                                                   FieldSpec const& spec) {
  auto property = boost::make_shared<PropertyDefinition>();
  property->name = spec.first;
  property->label = qelcore::utility::UTF8to16(spec.second);
  property->description = property->label + u" (description)";
  property->propertyNamespace = schemaNamespace;
  return property;
}

// Serves both top-level text properties and the fields of structures. Fields get the schema's own
// namespace, which is why paths name them with its prefix, as in "camera/shot:lens".
boost::shared_ptr<PropertyDefinition> MakeText(std::string const& schemaNamespace,
                                               FieldSpec const& spec) {
  auto property = MakeProperty(schemaNamespace, spec);
  property->typeId = std::string("text");
  property->primitiveType = qelmetadata::kPrimitiveType_Text;
  return property;
}

}  // namespace

SchemaBuilder::SchemaBuilder(std::string const& prefix, std::string const& label)
    : schema_(boost::make_shared<qelmetadata::SchemaDefinition>()) {
  schema_->prefix = prefix;
  schema_->label = qelcore::utility::UTF8to16(label);
  schema_->description = schema_->label + u" (description)";
  // The prefix alone decides the namespace: "shot" gives "qeltest:ns:shot/", and two builders with
  // one prefix would share it. It is set here because each property call copies it into the
  // property.
  schema_->schemaNamespace = "qeltest:ns:" + prefix + "/";
}

SchemaBuilder& SchemaBuilder::Text(std::string const& name, std::string const& label) {
  schema_->properties.push_back(MakeText(schema_->schemaNamespace, {name, label}));
  return *this;
}

SchemaBuilder& SchemaBuilder::Boolean(std::string const& name, std::string const& label) {
  auto property = MakeProperty(schema_->schemaNamespace, {name, label});
  property->typeId = std::string("boolean");
  property->primitiveType = qelmetadata::kPrimitiveType_Boolean;
  schema_->properties.push_back(property);
  return *this;
}

SchemaBuilder& SchemaBuilder::Undisplayable(std::string const& name, std::string const& label) {
  auto property = MakeProperty(schema_->schemaNamespace, {name, label});
  property->typeId = std::string("qeltest unlisted choice");  // no type, so no item type
  property->primitiveType = qelmetadata::kPrimitiveType_ClosedChoice;
  schema_->properties.push_back(property);
  return *this;
}

SchemaBuilder& SchemaBuilder::Structure(std::string const& name, std::string const& label,
                                        std::vector<FieldSpec> const& fields) {
  auto property = MakeProperty(schema_->schemaNamespace, {name, label});
  property->typeId = std::string("struct");
  property->primitiveType = qelmetadata::kPrimitiveType_Structure;
  // Fields keep the order of the list, and an empty list gives a structure without fields.
  for (auto const& field : fields) property->fields.push_back(MakeText(schema_->schemaNamespace, field));
  schema_->properties.push_back(property);
  return *this;
}

SchemaBuilder& SchemaBuilder::StructureArray(std::string const& name, std::string const& label,
                                             std::vector<FieldSpec> const& fields) {
  auto property = MakeProperty(schema_->schemaNamespace, {name, label});
  property->typeId = std::string("structarray");
  property->primitiveType = qelmetadata::kPrimitiveType_StructureArray;
  property->arrayForm = qelmetadata::kArrayForm_Seq;
  // The item entry describes one element of the array. It repeats the array's names and texts but
  // has the structure type, so a lookup can tell "takes" from "takes[2]".
  auto item = boost::make_shared<qelmetadata::EntryDefinition>();
  item->label = property->label;
  item->description = property->description;
  item->name = property->name;
  item->propertyNamespace = property->propertyNamespace;
  item->typeId = std::string("struct");
  item->primitiveType = qelmetadata::kPrimitiveType_Structure;
  for (auto const& field : fields) item->fields.push_back(MakeText(schema_->schemaNamespace, field));
  property->itemEntry = item;
  // Has to follow the loop that fills the item's fields. The array then lists the same field
  // definitions as its item, so a change to one of them shows in both.
  property->fields = item->fields;
  schema_->properties.push_back(property);
  return *this;
}

// Returns the builder's own schema and not a copy, so a property call made on the builder
// afterwards also alters the returned object. A refusal by the framework throws, which stops a
// test before it runs against a schema that is not there.
boost::shared_ptr<qelmetadata::SchemaDefinition> SchemaBuilder::Register() const {
  if (!qelmetadata::RegisterSchemaDefinition(schema_)) {
    throw std::runtime_error("test schema not registered: " + schema_->schemaNamespace);
  }
  return schema_;
}

// Works like MakePath, but takes the namespace from a schema, which must not be null, instead of a
// standard schema's id.
qelmetadata::Path SchemaPath(boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema,
                             std::string const& propertyPath) {
  qelmetadata::Path path;
  path.schemaNamespace = schema->schemaNamespace;
  path.propertyPath = propertyPath;
  path.propertyName = propertyPath;
  path.propertyNamespace = schema->schemaNamespace;
  // For "camera/shot:lens", finding the field's definition turns the property name from the whole
  // path into "lens"; otherwise the raw path stays.
  if (auto const entry = qelmetadata::PathEntryDefinition(path)) {
    path.propertyName = entry->name;
    path.propertyNamespace = entry->propertyNamespace;
    path.readOnly = entry->readOnly;
  }
  return path;
}

// Unlike XMPPacket, this declares only the given schemas' prefixes, with x and rdf, so a body that
// uses dc must declare it itself. The result starts with "<?xpacket", so ProviderFromPacket takes
// it whole and does not wrap it again.
std::string PacketForSchemas(
    std::vector<boost::shared_ptr<qelmetadata::SchemaDefinition>> const& schemas,
    std::string const& body) {
  namespace ns = korvel::xmp::ns;
  std::ostringstream packet;
  packet << "<?xpacket begin=\"\" id=\"test\"?>\n<x:xmpmeta xmlns:x=\"" << ns::kPacketWrapper
         << "\">\n<rdf:RDF xmlns:rdf=\"" << ns::kRDF << "\">\n<rdf:Description rdf:about=\"\"";
  // Schemas in one packet need different prefixes, as a repeated xmlns attribute is not
  // well-formed XML.
  for (auto const& schema : schemas) {
    packet << "\n xmlns:" << schema->prefix << "=\"" << schema->schemaNamespace << "\"";
  }
  packet << ">\n" << body << "\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
  return packet.str();
}

}  // namespace qeltest
