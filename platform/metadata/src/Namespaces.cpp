// The namespace keys of the definition files and the StandardSchema values, tied to the toolkit's
// URI constants.

#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPNamespaceRegistry.h>
#include <korvelxmp/XMPNamespaces.h>

#include "Registry.h"

namespace qelmetadata {
namespace detail {

namespace {

namespace ns = korvel::xmp::ns;

struct KeyedNamespace {
  char const* key;  // also the usual prefix
  char const* uri;
};

KeyedNamespace const kKeyedNamespaces[] = {
    {"dc", ns::kDublinCore},           {"xmp", ns::kXMPBasic},
    {"xmpRights", ns::kXMPRights},     {"xmpMM", ns::kXMPMediaManagement},
    {"xmpDM", ns::kXMPDynamicMedia},   {"xmpScript", ns::kXMPScript},
    {"Iptc4xmpCore", ns::kIPTCCore},   {"exif", ns::kEXIF},
    {"tiff", ns::kTIFF},               {"crs", ns::kCameraRaw},
    {"photoshop", ns::kPhotoshop},     {"stEvt", ns::kResourceEvent},
    {"stRef", ns::kResourceRef},       {"qelmdPriv", ns::kQelMetadataPrivate},
};

// In StandardSchema order.
char const* const kStandardSchemaNamespaces[] = {
    ns::kDublinCore, ns::kXMPBasic, ns::kXMPRights, ns::kXMPMediaManagement,
    ns::kXMPDynamicMedia, ns::kXMPScript, ns::kIPTCCore, ns::kEXIF, ns::kTIFF, ns::kCameraRaw,
    ns::kPhotoshop};

}  // namespace

U8String NamespaceForKey(std::string const& key) {
  for (auto const& entry : kKeyedNamespaces) {
    if (key == entry.key) return entry.uri;
  }
  return U8String();
}

U8String NamespaceOfStandardSchema(int schema) {
  int const count = static_cast<int>(sizeof kStandardSchemaNamespaces / sizeof(char const*));
  if (schema < 0 || schema >= count) return U8String();
  return kStandardSchemaNamespaces[schema];
}

void RegisterDefinitionNamespaces() {
  for (auto const& entry : kKeyedNamespaces) {
    try {
      korvel::xmp::RegisterNamespace(entry.uri, entry.key, nullptr);
    } catch (korvel::xmp::XMPException const&) {
      // A registry that refuses the usual prefix keeps its own; paths use whatever it holds.
    }
  }
}

U8String PrefixOf(U8String const& uri) {
  std::string prefix;
  try {
    return korvel::xmp::GetNamespacePrefix(uri, &prefix) ? prefix : std::string();
  } catch (korvel::xmp::XMPException const&) {
    return std::string();
  }
}

bool PrefixStandsFor(std::string_view prefix, U8String const& uri) {
  // The answer is copied into a string kept from call to call, which keeps its room.
  thread_local std::string found;
  found.clear();
  try {
    if (!korvel::xmp::GetNamespaceURI(prefix, &found)) found.clear();
  } catch (korvel::xmp::XMPException const&) {
    found.clear();
  }
  return found == uri;
}

U8String URIOfPrefix(U8String const& prefix) {
  std::string uri;
  try {
    return korvel::xmp::GetNamespaceURI(prefix, &uri) ? uri : std::string();
  } catch (korvel::xmp::XMPException const&) {
    return std::string();
  }
}

}  // namespace detail
}  // namespace qelmetadata
