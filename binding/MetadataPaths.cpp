/*
 * Reads and writes metadata values through their provider, and looks up schema properties by name.
 * The FetchValue and StoreValue overloads open their own access scope, mostly through the Fetch
 * and Store templates. The functions that take an XMP object work inside a scope the caller
 * already holds. Text crosses the framework as UTF-8 and is converted here for UTF-16 callers.
 */
#include "binding/MetadataPaths.h"

#include <qelmetadata/MetaDataProvider.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/Values.h>

namespace qelmetadataui {

using qelmetadata::GetValueResult;
using qelmetadata::MetaDataReadAccess;
using qelmetadata::MetaDataUpdateAccess;

namespace {

// The access object lives until the return, so the scope covers the whole read.
template <class T>
bool Fetch(Value const& value, T& out, GetValueResult* result) {
  MetaDataReadAccess access(value.provider);
  return qelmetadata::GetValue(*access, value.path, out, result);
}

template <class T>
void Store(Value const& value, T const& newValue) {
  MetaDataUpdateAccess access(value.provider);
  // The change is recorded while the access is still open. Storing "a" over "a" makes SetValue
  // return false, so nothing is added.
  if (qelmetadata::SetValue(*access, value.path, newValue)) access.AddChange(value.path);
}

}  // namespace

bool PathsEqual(Path const& a, Path const& b) {
  return a.schemaNamespace.compare(b.schemaNamespace) == 0 &&
         a.propertyPath.compare(b.propertyPath) == 0;
}

bool FetchValue(Value const& value, bool& out, GetValueResult* result) {
  return Fetch(value, out, result);
}

bool FetchValue(Value const& value, U8String& out, GetValueResult* result) {
  return Fetch(value, out, result);
}

bool FetchValue(Value const& value, U16String& out, GetValueResult* result) {
  // Does not use Fetch, because the text must be read as UTF-8 first and then converted.
  MetaDataReadAccess access(value.provider);
  return GetUTF16Value(*access, value.path, out, result);
}

bool FetchValue(Value const& value, double& out, GetValueResult* result) {
  return Fetch(value, out, result);
}

void StoreValue(Value const& value, bool newValue) { Store(value, newValue); }
void StoreValue(Value const& value, U8String const& newValue) { Store(value, newValue); }
void StoreValue(Value const& value, std::int64_t newValue) { Store(value, newValue); }
void StoreValue(Value const& value, double newValue) { Store(value, newValue); }

bool GetUTF16Value(__XMPMeta__* xmp, Path const& path, U16String& out, GetValueResult* result) {
  U8String text;
  bool const found = qelmetadata::GetValue(xmp, path, text, result);
  // Converted only on success, which keeps the caller's earlier text when nothing is found.
  if (found) out = qelcore::utility::UTF8to16(text);
  return found;
}

// Opens no access and records no change: the caller holds the update access and must add the path
// itself when this returns true.
bool SetUTF16Value(__XMPMeta__* xmp, Path const& path, U16String const& text) {
  return qelmetadata::SetValue(xmp, path, qelcore::utility::UTF16to8(text));
}

U16String EntryDescription(boost::shared_ptr<qelmetadata::EntryDefinition> const& entry) {
  return entry ? entry->description : U16String();
}

U16String EntryDescription(boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema) {
  return schema ? schema->description : U16String();
}

boost::shared_ptr<qelmetadata::PropertyDefinition> FindEntryByName(
    boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema, U8String const& name) {
  if (!schema) return boost::shared_ptr<qelmetadata::PropertyDefinition>();
  for (auto const& property : schema->properties) {
    // Empty entries in the list are skipped. The comparison is exact, so "Title" does not find
    // "title".
    if (property && property->name.compare(name) == 0) return property;
  }
  return boost::shared_ptr<qelmetadata::PropertyDefinition>();
}

boost::shared_ptr<qelmetadata::SchemaDefinition> StandardSchemaDefinition(
    qelmetadata::StandardSchema schema) {
  // Goes in two steps, from the built-in schema to its namespace and from there to the registered
  // definition.
  return qelmetadata::NamespaceDefinition(qelmetadata::StandardSchemaNamespace(schema));
}

Path MakeSchemaPropertyPath(boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema,
                            U8String const& name) {
  // An unknown name passes an empty property pointer on, so the framework decides what path
  // results.
  return qelmetadata::CreatePathFromSchemaProperty(schema, FindEntryByName(schema, name));
}

}  // namespace qelmetadataui
