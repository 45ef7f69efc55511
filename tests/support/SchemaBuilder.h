#pragma once
// Schemas built in code for tests that need several schemas with structures, arrays of structures
// and undisplayable properties (TestSchema.h makes one flat schema of chosen kinds), registered
// with the metadata framework (which forgets them when it stops).
//
//   qeltest::ScopedMetadataFramework framework;
//   auto const shots = qeltest::SchemaBuilder("shot", "Shots")
//                          .Text("title", "Title")
//                          .Structure("camera", "Camera", {{"make", "Make"}, {"lens", "Lens"}})
//                          .Register();
//   auto const lens = qeltest::SchemaPath(shots, "camera/shot:lens");

#include <string>
#include <utility>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>

namespace qeltest {

/// A field or property: XML name and label.
using FieldSpec = std::pair<std::string, std::string>;

class SchemaBuilder {
 public:
  /// A schema whose namespace is "qeltest:ns:<prefix>/", labelled label.
  SchemaBuilder(std::string const& prefix, std::string const& label);

  /// A text property.
  SchemaBuilder& Text(std::string const& name, std::string const& label);
  /// A Boolean property.
  SchemaBuilder& Boolean(std::string const& name, std::string const& label);
  /// A closed choice without item type, which the panel cannot display.
  SchemaBuilder& Undisplayable(std::string const& name, std::string const& label);
  /// A structure of text fields.
  SchemaBuilder& Structure(std::string const& name, std::string const& label,
                           std::vector<FieldSpec> const& fields);
  /// An ordered array of structures of text fields.
  SchemaBuilder& StructureArray(std::string const& name, std::string const& label,
                                std::vector<FieldSpec> const& fields);

  /// The schema, registered with the framework (which must be started).
  boost::shared_ptr<qelmetadata::SchemaDefinition> Register() const;

 private:
  boost::shared_ptr<qelmetadata::SchemaDefinition> schema_;
};

/// The path of propertyPath ("title", "takes[2]/shot:note") in schema, names from its definition.
qelmetadata::Path SchemaPath(boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema,
                             std::string const& propertyPath);

/// A whole XMP packet whose one description declares the schemas' prefixes and holds body.
std::string PacketForSchemas(
    std::vector<boost::shared_ptr<qelmetadata::SchemaDefinition>> const& schemas,
    std::string const& body);

}  // namespace qeltest
