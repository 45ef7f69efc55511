#include "MultipleMark.h"

#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPNamespaces.h>

#include "PathSteps.h"
#include "Registry.h"

namespace qelmetadata {
namespace detail {

namespace {
char const kMarkName[] = "multipleValues";
char const* const kMarkNamespace = korvel::xmp::ns::kQelMetadataPrivate;
}  // namespace

bool MayHoldMarks(korvel::xmp::XMPMeta const& meta) { return meta.MayHoldQualifiersIn(kMarkNamespace); }

bool IsMarkedMultiple(korvel::xmp::XMPMeta const& meta, Path const& path, bool withAncestors) {
  if (!MayHoldMarks(meta)) return false;
  auto const steps = SplitPropertyPath(path.propertyPath);
  if (!steps) return false;
  std::size_t const first = withAncestors ? 0 : steps->size() - 1;
  for (std::size_t i = first; i < steps->size(); ++i) {
    U8String const node = path.propertyPath.substr(0, (*steps)[i].end);
    if (!meta.DoesPropertyExist(path.schemaNamespace, node)) return false;
    if (meta.DoesQualifierExist(path.schemaNamespace, node, kMarkNamespace, kMarkName)) return true;
  }
  return false;
}

void SetMultipleMark(korvel::xmp::XMPMeta& meta, U8String const& schemaNamespace,
                     U8String const& propertyPath) {
  meta.SetQualifier(schemaNamespace, propertyPath, kMarkNamespace, kMarkName, "True");
}

// Removes the mark from this node only; one on an ancestor stays and is still found by a search
// with ancestors.
void ClearMultipleMark(korvel::xmp::XMPMeta& meta, Path const& path) {
  meta.DeleteQualifier(path.schemaNamespace, path.propertyPath, kMarkNamespace, kMarkName);
}

bool IsMarkQualifierPath(U8String const& propertyPath) {
  U8String const suffix = "/?" + PrefixOf(kMarkNamespace) + ":" + kMarkName;
  return propertyPath.size() >= suffix.size() &&
         propertyPath.compare(propertyPath.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace detail
}  // namespace qelmetadata
