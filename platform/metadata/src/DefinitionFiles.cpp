// Reading the framework's definition files: XML of our own, parsed with expat.
//
//   <definitions>
//     <type id="..." primitive="text|integer|..." itemType="..." ns="key" min=".." max="..">
//       <choice value="..." label="..."/>  <field name="..." .../>
//     </type>
//     <schema ns="key" standard="n" label="..." description="...">
//       <property name="..." type="typeId" | array="bag|seq|alt" itemType="typeId"
//                 label="..." description="..." min=".." max=".." readOnly="true">
//         <choice .../>
//       </property>
//     </schema>
//   </definitions>
//
// Namespaces are named by key ("dc", "stEvt"), never by URI. Entries are linked to their types
// once every file has been read, so a file may use a type that a later one defines. A field whose
// type leads back to the type that holds it (directly, as an array's items, or through other
// types) is an error: linking it would make the definitions hold themselves, a structure of
// endless depth that shared pointers could never free.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include <expat.h>
#include <qelcore/EmbeddedResource.h>
#include <qelcore/Strings.h>

#include "Registry.h"

// The definition files embedded into the framework at build time (see qel_embed_resources).
extern qelresources::EmbeddedResource const kQelMetadataDefinitionFiles[];

namespace qelmetadata {
namespace detail {

namespace {

using qelcore::utility::UTF8to16;

/// An entry whose type is linked after all files are read.
struct PendingEntry {
  boost::shared_ptr<EntryDefinition> entry;
  std::string type;
  std::string array;
  std::string where;
  std::string owner;  // the id of the type a field belongs to; empty for a schema's property
};

/// Entries waiting for their types, across all files of one load.
std::vector<PendingEntry>& Pending() {
  // FileParser fills this list and ResolveDefinitions empties it, so it holds entries only between
  // the first parsed file and the linking.
  static std::vector<PendingEntry> pending;
  return pending;
}

/// The kind named in a definition file; -1 for an unknown name.
int PrimitiveIndex(std::string const& name) {
  // The position in this list is the PrimitiveType value, which OnStart obtains by a plain cast:
  // "integer" gives 0, "langalt" 6, "structarray" 10. The order must therefore follow the enum.
  static char const* const kNames[] = {"integer", "real", "text", "boolean", "openchoice",
                                       "closedchoice", "langalt", "reference", "array",
                                       "struct", "structarray"};
  for (int i = 0; i < static_cast<int>(sizeof kNames / sizeof kNames[0]); ++i) {
    if (name == kNames[i]) return i;
  }
  return -1;
}

class FileParser {
 public:
  FileParser(std::string name, Registry& registry) : name_(std::move(name)), registry_(registry) {}

  void Parse(std::string const& text) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr) {
      registry_.loadErrors.push_back(name_ + ": no parser");
      return;
    }
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &FileParser::Start, &FileParser::End);
    // Our files have no DTD; an entity declaration means the file is not ours.
    XML_SetEntityDeclHandler(parser, &FileParser::EntityDecl);
    // Malformed XML ends the file here, but whatever was added to the registry before that point
    // stays.
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR) {
      registry_.loadErrors.push_back(name_ + ":" +
                                     std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                                     XML_ErrorString(XML_GetErrorCode(parser)));
    }
    XML_ParserFree(parser);
  }

 private:
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  static void XMLCALL Start(void* data, XML_Char const* element, XML_Char const** attributes) {
    Attributes attrs;
    for (int i = 0; attributes[i] != nullptr; i += 2) attrs.emplace_back(attributes[i], attributes[i + 1]);
    static_cast<FileParser*>(data)->OnStart(element, attrs);
  }
  static void XMLCALL End(void* data, XML_Char const* element) {
    static_cast<FileParser*>(data)->OnEnd(element);
  }
  static void XMLCALL EntityDecl(void* data, XML_Char const*, int, XML_Char const*, int,
                                 XML_Char const*, XML_Char const*, XML_Char const*,
                                 XML_Char const*) {
    static_cast<FileParser*>(data)->Error("entity declarations are not allowed");
  }

  static std::string Get(Attributes const& attrs, char const* name) {
    for (auto const& a : attrs) {
      if (a.first == name) return a.second;
    }
    return std::string();
  }
  // Needed beside Get where an absent attribute means something different from an empty one, as in
  // Number.
  static bool Has(Attributes const& attrs, char const* name) {
    for (auto const& a : attrs) {
      if (a.first == name) return true;
    }
    return false;
  }

  void Error(std::string const& what) { registry_.loadErrors.push_back(name_ + ": " + what); }

  // An absent attribute means no limit and is no error. The whole text must be a number: "2.5"
  // gives 2.5, while "2.5x" or an empty value is recorded as an error and sets no limit.
  boost::optional<double> Number(Attributes const& attrs, char const* name) {
    if (!Has(attrs, name)) return boost::none;
    std::string const text = Get(attrs, name);
    char* end = nullptr;
    double const value = std::strtod(text.c_str(), &end);
    if (text.empty() || end == nullptr || *end != '\0') {
      Error(std::string("bad number in ") + name + ": " + text);
      return boost::none;
    }
    return value;
  }

  // Fills what types, properties and fields have in common. The type id is left to the caller or
  // to ResolveDefinitions, and a type gets its name afterwards from "id", since it has no "name"
  // attribute.
  void FillEntry(EntryDefinition& entry, Attributes const& attrs) {
    entry.name = Get(attrs, "name");
    entry.label = UTF8to16(Get(attrs, "label"));
    entry.description = UTF8to16(Get(attrs, "description"));
    if (Has(attrs, "itemType")) entry.itemTypeId = Get(attrs, "itemType");
    entry.minimum = Number(attrs, "min");
    entry.maximum = Number(attrs, "max");
    entry.readOnly = Get(attrs, "readOnly") == "true";
  }

  void AddPending(boost::shared_ptr<EntryDefinition> const& entry, Attributes const& attrs,
                  std::string const& owner = std::string()) {
    PendingEntry pending{entry, Get(attrs, "type"), Get(attrs, "array"), name_ + ": " + entry->name, owner};
    if (pending.type.empty() == pending.array.empty()) {
      Error(entry->name + ": exactly one of type and array is needed");
      return;
    }
    Pending().push_back(pending);
  }

  void OnStart(std::string const& element, Attributes const& attrs) {
    if (element == "definitions") return;
    if (element == "type") {
      auto type = boost::make_shared<TypeDefinition>();
      FillEntry(*type, attrs);
      type->name = Get(attrs, "id");
      type->typeId = type->name;
      int const primitive = PrimitiveIndex(Get(attrs, "primitive"));
      if (primitive >= 0) {
        type->primitiveType = static_cast<PrimitiveType>(primitive);
      } else {
        Error(type->name + ": unknown primitive " + Get(attrs, "primitive"));
      }
      typeNamespace_ = Has(attrs, "ns") ? NamespaceForKey(Get(attrs, "ns")) : U8String();
      if (Has(attrs, "ns") && typeNamespace_.empty()) Error(type->name + ": unknown namespace key");
      if (registry_.types.count(type->name) != 0) Error(type->name + ": type defined twice");
      registry_.types[type->name] = type;
      current_ = type;
      currentType_ = type;
    } else if (element == "schema") {
      auto schema = boost::make_shared<SchemaDefinition>();
      schema->prefix = Get(attrs, "ns");
      schema->schemaNamespace = NamespaceForKey(schema->prefix);
      schema->label = UTF8to16(Get(attrs, "label"));
      schema->description = UTF8to16(Get(attrs, "description"));
      if (Has(attrs, "standard") &&
          NamespaceOfStandardSchema(std::atoi(Get(attrs, "standard").c_str())) !=
              schema->schemaNamespace) {
        Error("schema " + schema->prefix + " is not the standard schema it names");
      }
      if (schema->schemaNamespace.empty()) {
        Error("schema with unknown namespace key " + schema->prefix);
      } else if (registry_.byNamespace.count(schema->schemaNamespace) != 0) {
        Error("schema " + schema->prefix + " defined twice");
      } else {
        registry_.schemas.push_back(schema);
        registry_.byNamespace[schema->schemaNamespace] = schema;
      }
      currentSchema_ = schema;
    } else if (element == "property" && currentSchema_) {
      auto property = boost::make_shared<PropertyDefinition>();
      FillEntry(*property, attrs);
      property->propertyNamespace = currentSchema_->schemaNamespace;
      currentSchema_->properties.push_back(property);
      AddPending(property, attrs);
      current_ = property;
    } else if (element == "field" && currentType_) {
      auto field = boost::make_shared<PropertyDefinition>();
      FillEntry(*field, attrs);
      field->propertyNamespace =
          Has(attrs, "ns") ? NamespaceForKey(Get(attrs, "ns")) : typeNamespace_;
      if (field->propertyNamespace.empty()) Error(field->name + ": field without namespace");
      currentType_->fields.push_back(field);
      AddPending(field, attrs, currentType_->name);
      fieldEntry_ = field;
    } else if (element == "choice") {
      auto target = fieldEntry_ ? boost::shared_ptr<EntryDefinition>(fieldEntry_) : current_;
      if (!target) return Error("choice outside an entry");
      auto choice = boost::make_shared<Choice>();
      choice->value = Get(attrs, "value");
      choice->label = UTF8to16(Has(attrs, "label") ? Get(attrs, "label") : choice->value);
      target->choices.push_back(choice);
    } else {
      Error("unexpected element " + element);
    }
  }

  // Each reset matters for what follows: if fieldEntry_ stayed set, later choices of the type
  // would land in its last field.
  void OnEnd(std::string const& element) {
    if (element == "type") {
      current_.reset();
      currentType_.reset();
    } else if (element == "schema") {
      currentSchema_.reset();
    } else if (element == "property") {
      current_.reset();
    } else if (element == "field") {
      fieldEntry_.reset();
    }
  }

  std::string name_;
  Registry& registry_;
  // The open type or property, which receives choices when no field is open.
  boost::shared_ptr<EntryDefinition> current_;
  boost::shared_ptr<TypeDefinition> currentType_;
  boost::shared_ptr<PropertyDefinition> fieldEntry_;
  boost::shared_ptr<SchemaDefinition> currentSchema_;
  U8String typeNamespace_;
};

// An unknown name gives kArrayForm_None, which ResolveDefinitions reports as an error.
ArrayForm ArrayFormFromName(std::string const& name) {
  if (name == "bag") return kArrayForm_Bag;
  if (name == "seq") return kArrayForm_Seq;
  if (name == "alt") return kArrayForm_Alt;
  return kArrayForm_None;
}

}  // namespace

// The name serves only as the prefix of error messages. Entries read here have no types until
// ResolveDefinitions runs, which must come after the last file.
void ParseDefinitionFile(std::string const& name, std::string const& text, Registry& registry) {
  FileParser(name, registry).Parse(text);
}

namespace {

/// The type an entry takes its fields from: its own, or its items' for an array.
std::string const& FieldSource(PendingEntry const& p) {
  static std::string const none;
  if (!p.array.empty()) return p.entry->itemTypeId ? *p.entry->itemTypeId : none;
  return p.type;
}

/// For each type, the types its fields take their fields from.
using TypeGraph = std::map<std::string, std::vector<std::string>>;

bool Reaches(TypeGraph const& graph, std::string const& from, std::string const& to) {
  std::vector<std::string const*> pending{&from};
  std::set<std::string> seen{from};
  while (!pending.empty()) {
    std::string const& type = *pending.back();
    pending.pop_back();
    if (type == to) return true;
    auto const next = graph.find(type);
    if (next == graph.end()) continue;
    for (std::string const& target : next->second) {
      if (seen.insert(target).second) pending.push_back(&target);
    }
  }
  return false;
}

}  // namespace

void ResolveDefinitions(Registry& registry) {
  std::vector<PendingEntry> pending;
  pending.swap(Pending());
  TypeGraph graph;
  for (auto const& p : pending) {
    if (!p.owner.empty() && !FieldSource(p).empty()) graph[p.owner].push_back(FieldSource(p));
  }
  for (auto const& p : pending) {
    EntryDefinition& entry = *p.entry;
    if (!p.owner.empty() && !FieldSource(p).empty() && Reaches(graph, FieldSource(p), p.owner)) {
      registry.loadErrors.push_back(p.where + ": type " + FieldSource(p) + " leads back to " +
                                    p.owner + ", which holds this field");
      entry.primitiveType = boost::none;
      continue;
    }
    if (!p.array.empty()) {
      entry.arrayForm = ArrayFormFromName(p.array);
      auto const item = entry.itemTypeId ? registry.types.find(*entry.itemTypeId) : registry.types.end();
      if (entry.arrayForm == kArrayForm_None || item == registry.types.end()) {
        registry.loadErrors.push_back(p.where + ": bad array form or item type");
        entry.primitiveType = boost::none;
        continue;
      }
      TypeDefinition const& itemType = *item->second;
      bool const ofStructures = itemType.primitiveType == kPrimitiveType_Structure;
      entry.typeId = U8String(ofStructures ? "structarray" : "array");
      entry.primitiveType = ofStructures ? kPrimitiveType_StructureArray : kPrimitiveType_SimpleArray;
      if (ofStructures) entry.fields = itemType.fields;  // the fields of every item
      auto itemEntry = boost::make_shared<EntryDefinition>();
      itemEntry->label = entry.label;
      itemEntry->description = entry.description;
      itemEntry->name = entry.name;
      itemEntry->propertyNamespace = entry.propertyNamespace;
      itemEntry->readOnly = entry.readOnly;
      itemEntry->typeId = itemType.name;
      itemEntry->itemTypeId = itemType.itemTypeId;
      itemEntry->primitiveType = itemType.primitiveType;
      itemEntry->minimum = itemType.minimum;
      itemEntry->maximum = itemType.maximum;
      itemEntry->fields = itemType.fields;
      entry.itemEntry = itemEntry;
    } else {
      auto const type = registry.types.find(p.type);
      if (type == registry.types.end()) {
        registry.loadErrors.push_back(p.where + ": unknown type " + p.type);
        continue;
      }
      entry.typeId = p.type;
      entry.primitiveType = type->second->primitiveType;
      if (entry.primitiveType == kPrimitiveType_Structure) entry.fields = type->second->fields;
    }
  }
}

void LoadBuiltInDefinitions(Registry& registry) {
  // types.xml first, so that the schema files find their types in any order of the table.
  for (int pass = 0; pass < 2; ++pass) {
    // The table ends with an entry whose name is null.
    for (auto const* file = kQelMetadataDefinitionFiles; file->name != nullptr; ++file) {
      bool const isTypes = std::strcmp(file->name, "types.xml") == 0;
      // Pass 0 takes only types.xml and pass 1 everything else, so each file is parsed once.
      if (isTypes != (pass == 0)) continue;
      ParseDefinitionFile(file->name,
                          std::string(reinterpret_cast<char const*>(file->bytes), file->size),
                          registry);
    }
  }
  ResolveDefinitions(registry);
  // The built-in schemas are listed in StandardSchema order, whatever the order of the files.
  auto rank = [](boost::shared_ptr<SchemaDefinition> const& schema) {
    // Counts up until the namespace matches or the numbers run out, which an empty URI signals. A
    // schema outside the standard list thus ranks behind the standard ones.
    for (int i = 0;; ++i) {
      U8String const uri = NamespaceOfStandardSchema(i);
      if (uri.empty() || uri == schema->schemaNamespace) return i;
    }
  };
  // Schemas of equal rank, which are those outside the standard list, keep the order in which they
  // were read. byNamespace holds pointers to the same objects and is not affected by the sorting.
  std::stable_sort(registry.schemas.begin(), registry.schemas.end(),
                   [&](auto const& a, auto const& b) { return rank(a) < rank(b); });
}

}  // namespace detail
}  // namespace qelmetadata
