/*
 * Decides whether a metadata path can be edited or displayed, from its read-only flag, its
 * primitive kind and the entry and type definitions registered for it. IsPathEditable narrows
 * IsEditableType with the kind and a test of the type id. IsDisplayablePath looks at the item type
 * only for choices and simple arrays and hands it to IsSimpleItemType. RemoveUndisplayablePaths
 * applies that test to a whole set. Apart from one cached namespace, the functions keep no state.
 */
#include "panel/PathRules.h"

#include <string_view>

#include <qelmetadata/Definitions.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>

namespace qelmetadataui {

using qelmetadata::Path;
using qelmetadata::PrimitiveType;
using qelcore::U8String;

namespace {

// Relies on the order of the enumerators: the kinds from Integer to Boolean are contiguous, so two
// comparisons cover them. An absent kind is not simple.
bool IsSimpleKind(boost::optional<PrimitiveType> const& kind) {
  return kind && *kind >= qelmetadata::kPrimitiveType_Integer &&
         *kind <= qelmetadata::kPrimitiveType_Boolean;
}

}  // namespace

bool IsEditableType(Path const& path) {
  boost::shared_ptr<qelmetadata::EntryDefinition> const entry =
      qelmetadata::PathEntryDefinition(path);
  if (!entry || !entry->typeId) return false;
  return *entry->typeId != "rational" && *entry->typeId != "date";
}

bool IsPathEditable(Path const& path) {
  if (path.readOnly) return false;
  boost::optional<PrimitiveType> const kind = qelmetadata::PrimitiveTypeOfPath(path);
  if (!kind || *kind < qelmetadata::kPrimitiveType_Text || *kind > qelmetadata::kPrimitiveType_SimpleArray)
    return false;
  if (!IsEditableType(path)) return false;
  // IsEditableType has made sure the entry and its type id exist.
  return qelmetadata::PathEntryDefinition(path)->typeId->find("velora private") == U8String::npos;
}

bool IsToneCurvePath(Path const& path) {
  // Asked of every row a rebuild makes: the property path's length is compared first.
  if (std::string_view(path.propertyPath) != std::string_view("ToneCurve")) return false;
  // The namespace is the framework's constant; asked once and kept for the life of the process.
  static U8String const toneCurveNamespace =
      qelmetadata::StandardSchemaNamespace(qelmetadata::kStandardSchema_CameraRaw);
  return path.schemaNamespace == toneCurveNamespace;
}

bool IsDisplayablePath(Path const& path) {
  if (IsToneCurvePath(path)) return false;
  boost::optional<PrimitiveType> const kind = qelmetadata::PrimitiveTypeOfPath(path);
  if (!kind || (*kind != qelmetadata::kPrimitiveType_OpenChoice &&
                *kind != qelmetadata::kPrimitiveType_ClosedChoice &&
                *kind != qelmetadata::kPrimitiveType_SimpleArray))
    return true;

  boost::shared_ptr<qelmetadata::EntryDefinition> const entry =
      qelmetadata::PathEntryDefinition(path);
  if (!entry) return false;
  // The entry's own item type wins; the type definition is asked only when the entry names none.
  // If neither gives one, the path is rejected below.
  boost::optional<U8String> itemType = entry->itemTypeId;
  if (!itemType && entry->typeId) {
    boost::shared_ptr<qelmetadata::TypeDefinition> const type =
        qelmetadata::TypeIdDefinition(*entry->typeId);
    if (type) itemType = type->itemTypeId;
  }
  if (!itemType) return false;
  return IsSimpleItemType(*itemType);
}

bool IsSimpleItemType(U8String const& typeId) {
  if (IsSimplePrimitiveTypeId(typeId)) return true;
  // Tested before the type look-up, so a date is refused even if its definition has a simple
  // primitive type.
  if (typeId == "date") return false;
  return HasSimplePrimitiveType(typeId);
}

bool IsSimplePrimitiveTypeId(U8String const& typeId) {
  return IsSimpleKind(qelmetadata::PrimitiveTypeIdAsPrimitiveType(typeId));
}

bool HasSimplePrimitiveType(U8String const& typeId) {
  boost::shared_ptr<qelmetadata::TypeDefinition> const type = qelmetadata::TypeIdDefinition(typeId);
  return type && IsSimpleKind(type->primitiveType);
}

void RemoveUndisplayablePaths(std::set<Path>& paths) {
  // erase returns the iterator after the removed path; advancing the old iterator after the erase
  // would use an invalid one.
  for (auto it = paths.begin(); it != paths.end();) {
    if (IsDisplayablePath(*it))
      ++it;
    else
      it = paths.erase(it);
  }
}

}  // namespace qelmetadataui
