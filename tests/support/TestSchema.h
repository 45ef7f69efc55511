#pragma once
// A schema of the tests' own, registered with the metadata framework, whose properties carry
// exactly the kinds, type ids, bounds and choices a test looks at:
//
//   qeltest::ScopedTestSchema schema({{"title", qelmetadata::kPrimitiveType_Text, "text"}});
//   qelmetadata::Path const title = schema.PathOf("title");
//
// Register it after the metadata framework has started; stopping the framework forgets it.

#include <string>
#include <utility>
#include <vector>
#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>

namespace qeltest {

struct TestProperty {
  using Choices = std::vector<std::pair<std::string, std::u16string>>;
  TestProperty(std::string n, boost::optional<qelmetadata::PrimitiveType> k,
               boost::optional<std::string> type = boost::none,
               boost::optional<std::string> itemType = boost::none,
               boost::optional<double> min = boost::none, boost::optional<double> max = boost::none,
               Choices c = Choices(), std::u16string d = std::u16string())
      : name(std::move(n)), kind(k), typeId(std::move(type)), itemTypeId(std::move(itemType)),
        minimum(min), maximum(max), choices(std::move(c)), description(std::move(d)) {}

  std::string name;
  boost::optional<qelmetadata::PrimitiveType> kind;
  boost::optional<std::string> typeId;
  boost::optional<std::string> itemTypeId;
  boost::optional<double> minimum;
  boost::optional<double> maximum;
  Choices choices;  ///< (stored value, label)
  std::u16string description;
};

/// The namespace URI and prefix of the test schema.
extern char const* const kTestSchemaNamespace;
extern char const* const kTestSchemaPrefix;

class ScopedTestSchema {
 public:
  /// Registers the schema; throws std::runtime_error when the framework refuses it.
  explicit ScopedTestSchema(std::vector<TestProperty> const& properties);

  boost::shared_ptr<qelmetadata::SchemaDefinition> const& Definition() const { return schema_; }
  /// The top-level path of a property of the schema (or of any name), with the given flag.
  qelmetadata::Path PathOf(std::string const& name, bool readOnly = false) const;

 private:
  boost::shared_ptr<qelmetadata::SchemaDefinition> schema_;
};

}  // namespace qeltest
