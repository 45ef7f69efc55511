// Path queries over the definitions; the array model is described in PathQueries.h.

#include <qelmetadata/PathQueries.h>

#include <cctype>
#include <string_view>
#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPOptions.h>
#include <qelmetadata/SchemaRegistry.h>

#include "PathSteps.h"
#include "Registry.h"

namespace qelmetadata {

namespace detail {

namespace {

/// Reads a property path one step at a time, naming its parts inside the path's own text.
class StepReader {
 public:
  struct Step {
    PathStep::Kind kind = PathStep::kProperty;
    std::string_view prefix;
    std::string_view name;
    int index = 0;
  };

  explicit StepReader(U8String const& path) : p_(path) {}

  /// The next step; false at the end of the path or at a malformed step (then Failed()).
  bool Next(Step& step) {
    if (failed_ || (started_ && pos_ >= p_.size())) return false;
    step = Step();
    bool ok;
    if (!started_) {
      started_ = true;
      ok = ReadName(step);
    } else if (p_[pos_] == '[') {
      ok = ReadIndex(step);
    } else {  // '/'
      ++pos_;
      step.kind = PathStep::kField;
      ok = ReadName(step);
    }
    failed_ = !ok;
    return ok;
  }
  bool Failed() const { return failed_; }
  /// Position in the path just after the step read last.
  std::size_t Position() const { return pos_; }

 private:
  bool ReadName(Step& step) {
    std::size_t const start = pos_;
    while (pos_ < p_.size() && p_[pos_] != '[' && p_[pos_] != '/') ++pos_;
    std::string_view const qualified(p_.data() + start, pos_ - start);
    std::size_t const colon = qualified.find(':');
    if (colon == std::string_view::npos) {
      step.name = qualified;
    } else {
      step.prefix = qualified.substr(0, colon);
      step.name = qualified.substr(colon + 1);
      if (step.prefix.empty()) return false;
    }
    return !step.name.empty() && step.name[0] != '?' && step.name[0] != '@' &&
           step.name.find(':') == std::string_view::npos;
  }

  bool ReadIndex(Step& step) {
    std::size_t const close = p_.find(']', pos_);
    if (close == U8String::npos || close == pos_ + 1 || close - pos_ > 10) return false;
    int index = 0;
    for (std::size_t i = pos_ + 1; i < close; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(p_[i]))) return false;
      index = index * 10 + (p_[i] - '0');
    }
    if (index < 1) return false;
    step.kind = PathStep::kItem;
    step.index = index;
    pos_ = close + 1;
    return true;
  }

  U8String const& p_;
  std::size_t pos_ = 0;
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace

boost::optional<std::vector<PathStep>> SplitPropertyPath(U8String const& p) {
  std::vector<PathStep> steps;
  // One step per '[' or '/', and the first: the vector is allocated once.
  std::size_t stepCount = 1;
  for (char const c : p) stepCount += (c == '[' || c == '/') ? 1 : 0;
  steps.reserve(stepCount);
  StepReader reader(p);
  StepReader::Step read;
  while (reader.Next(read)) {
    PathStep& step = steps.emplace_back();
    step.kind = read.kind;
    step.prefix.assign(read.prefix.data(), read.prefix.size());
    step.name.assign(read.name.data(), read.name.size());
    step.index = read.index;
    step.end = reader.Position();
  }
  if (reader.Failed()) return boost::none;
  return steps;
}

namespace {

/// The first property of schema named name, as a scan of its properties in order finds it; the
/// registry's index says where to look, and is built anew whenever it points elsewhere.
boost::shared_ptr<PropertyDefinition> FindSchemaProperty(SchemaDefinition const& schema,
                                                         U8String const& name) {
  auto const& properties = schema.properties;
  PropertyIndexes& indexes = *TheRegistry().propertyIndexes;
  std::lock_guard<std::mutex> const lock(indexes.mutex);
  auto& index = indexes.bySchema[&schema];
  auto const hint = index.find(name);
  if (hint != index.end() && hint->second < properties.size()) {
    auto const& property = properties[hint->second];
    if (property && property->name == name) return property;
  }
  for (std::size_t i = 0; i < properties.size(); ++i) {
    auto const& property = properties[i];
    if (!property || property->name != name) continue;
    // The properties changed since the index was built (or it was never built): build it again.
    index.clear();
    index.reserve(properties.size());
    for (std::size_t k = 0; k < properties.size(); ++k) {
      if (properties[k]) index.emplace(properties[k]->name, k);  // the first of equal names
    }
    return property;
  }
  return boost::shared_ptr<PropertyDefinition>();
}

}  // namespace

ResolvedPath ResolvePath(Path const& path) {
  ResolvedPath result;
  auto const schema = NamespaceDefinition(path.schemaNamespace);
  if (!schema) return result;
  // The steps are read as the walk goes.
  StepReader steps(path.propertyPath);
  StepReader::Step step;
  if (!steps.Next(step)) return result;
  if (!step.prefix.empty() && !PrefixStandsFor(step.prefix, path.schemaNamespace)) return result;
  boost::shared_ptr<EntryDefinition> entry = FindSchemaProperty(*schema, U8String(step.name));
  bool readOnly = entry && entry->readOnly;
  while (entry && steps.Next(step)) {
    if (step.kind == PathStep::kItem) {
      entry = entry->arrayForm != kArrayForm_None ? entry->itemEntry : boost::shared_ptr<EntryDefinition>();
    } else if (entry->primitiveType != kPrimitiveType_Structure) {
      entry.reset();  // only a structure (or an item of an array of them) has fields
    } else {
      // A field step without a prefix is in the schema's namespace.
      boost::shared_ptr<EntryDefinition> field;
      for (auto const& f : entry->fields) {
        if (!f || f->name != step.name) continue;
        bool const inNamespace = step.prefix.empty() ? f->propertyNamespace == path.schemaNamespace
                                                     : PrefixStandsFor(step.prefix, f->propertyNamespace);
        if (inNamespace) {
          field = f;
          break;
        }
      }
      entry = field;
    }
    if (entry && entry->readOnly) readOnly = true;
  }
  if (steps.Failed()) return result;  // a path malformed anywhere names no entry
  if (entry) {
    result.entry = entry;
    result.readOnly = readOnly;
  }
  return result;
}

}  // namespace detail

namespace {

// Bounds the walk of definitions that nest through their own types.
int const kMaxDepth = 12;

Path FieldPath(Path const& parent, U8String const& base, bool parentReadOnly,
               PropertyDefinition const& field) {
  Path child;
  child.readOnly = parentReadOnly || field.readOnly;
  child.schemaNamespace = parent.schemaNamespace;
  child.propertyPath = base + "/" + detail::PrefixOf(field.propertyNamespace) + ":" + field.name;
  child.propertyName = field.name;
  child.propertyNamespace = field.propertyNamespace;
  return child;
}

std::vector<Path> ChildPathList(Path const& path) {
  std::vector<Path> children;
  detail::ResolvedPath const resolved = detail::ResolvePath(path);
  if (!resolved.entry || !resolved.entry->primitiveType) return children;
  EntryDefinition const& entry = *resolved.entry;
  U8String base = path.propertyPath;
  if (*entry.primitiveType == kPrimitiveType_StructureArray) {
    base += "[1]";  // the first item stands for every item
  } else if (*entry.primitiveType != kPrimitiveType_Structure) {
    return children;
  }
  children.reserve(entry.fields.size());
  for (auto const& field : entry.fields) {
    if (field) children.push_back(FieldPath(path, base, resolved.readOnly, *field));
  }
  return children;
}

std::vector<Path> SchemaChildPathList(boost::shared_ptr<SchemaDefinition> const& schema) {
  std::vector<Path> children;
  if (!schema) return children;
  children.reserve(schema->properties.size());
  for (auto const& property : schema->properties) {
    if (property) children.push_back(CreatePathFromSchemaProperty(schema, property));
  }
  return children;
}

/// "a[3]/b:c[12]" -> "a[1]/b:c[1]".
U8String WithFirstItems(U8String const& propertyPath) {
  U8String out;
  out.reserve(propertyPath.size());
  for (std::size_t i = 0; i < propertyPath.size(); ++i) {
    out += propertyPath[i];
    if (propertyPath[i] == '[') {
      std::size_t const close = propertyPath.find(']', i);
      if (close == U8String::npos) continue;
      out += '1';
      i = close - 1;
    }
  }
  return out;
}

void CollectLeaves(std::vector<Path> const& children, int depth, std::vector<Path>& leaves) {
  for (auto const& child : children) {
    std::vector<Path> const grandChildren = ChildPathList(child);
    if (grandChildren.empty()) {
      Path leaf = child;
      leaf.propertyPath = WithFirstItems(leaf.propertyPath);
      leaves.push_back(leaf);
    } else if (depth < kMaxDepth) {
      CollectLeaves(grandChildren, depth + 1, leaves);
    }
  }
}

}  // namespace

boost::shared_ptr<EntryDefinition> PathEntryDefinition(Path const& path) {
  return detail::ResolvePath(path).entry;
}

boost::optional<PrimitiveType> PrimitiveTypeOfPath(Path const& path) {
  auto const entry = PathEntryDefinition(path);
  if (!entry) return boost::none;
  return entry->primitiveType;
}

PathRange ChildPaths(boost::shared_ptr<SchemaDefinition> const& schema) {
  return MakePathRange(SchemaChildPathList(schema));
}

PathRange ChildPaths(Path const& path) { return MakePathRange(ChildPathList(path)); }

PathRange DescendantLeafPaths(boost::shared_ptr<SchemaDefinition> const& schema) {
  std::vector<Path> leaves;
  CollectLeaves(SchemaChildPathList(schema), 1, leaves);
  return MakePathRange(std::move(leaves));
}

PathRange DescendantLeafPaths(Path const& path) {
  std::vector<Path> leaves;
  CollectLeaves(ChildPathList(path), 1, leaves);
  return MakePathRange(std::move(leaves));
}

Path PathWithFirstItems(Path const& path) {
  Path first = path;
  first.propertyPath = WithFirstItems(path.propertyPath);
  return first;
}

bool IsPathAnArray(Path const& path, bool includeSimpleArrays) {
  auto const kind = PrimitiveTypeOfPath(path);
  if (!kind) return false;
  return *kind == kPrimitiveType_StructureArray ||
         (includeSimpleArrays && *kind == kPrimitiveType_SimpleArray);
}

int CountArrayItemsForPath(__XMPMeta__* xmp, Path const& path) {
  if (xmp == nullptr || path.propertyPath.empty() || path.schemaNamespace.empty()) return 0;
  try {
    korvel::xmp::XMPMeta const* const meta = korvel::xmp::XMPMeta::FromRef(xmp);
    // The node is read first, in one pass for a path of names and item indices: most of the
    // paths asked about (a field of every item of a long array) hold nothing, and a node that is
    // no array has no items. Only an array's path is parsed again for its count.
    korvel::xmp::OptionBits options = 0;
    if (!meta->GetProperty(path.schemaNamespace, path.propertyPath, nullptr, &options) ||
        (options & korvel::xmp::kProp_ValueIsArray) == 0) {
      return 0;
    }
    int const count = meta->CountArrayItems(path.schemaNamespace, path.propertyPath);
    return count > 0 ? count : 0;
  } catch (korvel::xmp::XMPException const&) {
    return 0;  // not an array, or a path the toolkit cannot address
  }
}

Path CreatePathFromArrayItem(Path const& arrayPath, int index) {
  Path item = arrayPath;
  item.propertyPath += "[" + std::to_string(index) + "]";
  return item;
}

Path CreatePathFromSchemaProperty(boost::shared_ptr<SchemaDefinition> const& schema,
                                  boost::shared_ptr<PropertyDefinition> const& property) {
  Path path;
  if (!schema) return path;
  path.schemaNamespace = schema->schemaNamespace;
  if (!property) return path;
  path.readOnly = property->readOnly;
  path.propertyPath = property->name;
  path.propertyName = property->name;
  path.propertyNamespace = schema->schemaNamespace;
  return path;
}

}  // namespace qelmetadata
