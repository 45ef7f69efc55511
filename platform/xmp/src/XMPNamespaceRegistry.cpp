/*
 * Keeps a process-wide, two-way table of XML namespace URIs and prefixes, filled with the built-in
 * pairs on first use. Registering, looking up, deleting and listing all work under the registry's
 * one mutex. Text answers are copied out while it is held, whereas the path parser's lookup hands
 * out an interned pointer that outlives the entry. A suggested prefix must pass the name check
 * defined here before it can enter the table.
 */
#include <korvelxmp/XMPNamespaceRegistry.h>

#include <map>
#include <mutex>
#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPNamespaces.h>
#include "XMPNames.h"
#include "XMPNode.h"

namespace korvel {
namespace xmp {

// Bytes from 0x80 up pass without being decoded. "Iptc4xmpCore" is accepted because its digit is
// not first, while "4x" fails on its first character.
bool IsXMLNCName(std::string_view name) {
  if (name.empty()) return false;
  auto isStart = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
  };
  if (!isStart(static_cast<unsigned char>(name[0]))) return false;
  for (char ch : name.substr(1)) {
    unsigned char const c = static_cast<unsigned char>(ch);
    if (!isStart(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
  }
  return true;
}

namespace {

// The three maps describe the same pairs and must change together under the mutex. The transparent
// std::less<> lets find take a string_view without building a string.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> prefixOfURI;
  std::map<std::string, std::string, std::less<>> uriOfPrefix;
  // The same registrations, each prefix with its URI's interned copy.
  std::map<std::string, std::string const*, std::less<>> internedOfPrefix;

  Registry() {
    static char const* const builtIns[][2] = {
        {ns::kXML, "xml"},
        {ns::kRDF, "rdf"},
        {ns::kPacketWrapper, "x"},
        {ns::kDublinCore, "dc"},
        {ns::kXMPBasic, "xmp"},
        {ns::kXMPRights, "xmpRights"},
        {ns::kXMPMediaManagement, "xmpMM"},
        {ns::kXMPDynamicMedia, "xmpDM"},
        {ns::kXMPScript, "xmpScript"},
        {ns::kCameraRaw, "crs"},
        {ns::kEXIF, "exif"},
        {ns::kTIFF, "tiff"},
        {ns::kPhotoshop, "photoshop"},
        {ns::kIPTCCore, "Iptc4xmpCore"},
        {ns::kResourceEvent, "stEvt"},
        {ns::kResourceRef, "stRef"},
        {ns::kDimensions, "stDim"},
    };
    for (auto const& entry : builtIns) Add(entry[0], entry[1]);
  }

  // Expects that neither the URI nor the prefix is registered yet, since overwriting one side
  // would leave its old counterpart in the other maps. InternNamespace locks its own mutex inside
  // the registry's, so the intern table must not call back into the registry.
  void Add(std::string const& uri, std::string const& prefix) {
    prefixOfURI[uri] = prefix;
    uriOfPrefix[prefix] = uri;
    internedOfPrefix[prefix] = InternNamespace(uri);
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

bool RegisterNamespace(std::string_view uri, std::string_view suggestedPrefix,
                       std::string* registeredPrefix) {
  if (uri.empty()) ThrowXMPError(kErr_BadSchema, "Empty namespace URI");
  if (!suggestedPrefix.empty() && suggestedPrefix.back() == ':') suggestedPrefix.remove_suffix(1);
  if (!IsXMLNCName(suggestedPrefix))
    ThrowXMPError(kErr_BadParam, "The suggested prefix must be an XML name without colons");

  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  std::string prefix;
  auto const known = registry.prefixOfURI.find(uri);
  if (known != registry.prefixOfURI.end()) {
    // A known URI keeps the prefix it has, so the result is false if the caller suggested a
    // different one.
    prefix = known->second;
  } else {
    prefix = std::string(suggestedPrefix);
    // A prefix held by another URI gets a numbered suffix: with "dc" taken the loop tries "dc_1_",
    // then "dc_2_". The suffix uses only characters that keep the prefix a valid name.
    for (int n = 1; registry.uriOfPrefix.count(prefix) != 0; ++n)
      prefix = std::string(suggestedPrefix) + "_" + std::to_string(n) + "_";
    registry.Add(std::string(uri), prefix);
  }
  if (registeredPrefix) *registeredPrefix = prefix;
  return prefix == suggestedPrefix;
}

bool GetNamespacePrefix(std::string_view uri, std::string* prefix) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto const it = registry.prefixOfURI.find(uri);
  if (it == registry.prefixOfURI.end()) return false;
  if (prefix) *prefix = it->second;
  return true;
}

bool GetNamespaceURI(std::string_view prefix, std::string* uri) {
  if (!prefix.empty() && prefix.back() == ':') prefix.remove_suffix(1);
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto const it = registry.uriOfPrefix.find(prefix);
  if (it == registry.uriOfPrefix.end()) return false;
  if (uri) *uri = it->second;
  return true;
}

// Unlike GetNamespaceURI, this strips no trailing colon. The pointer stays good after the lock is
// released and even after DeleteNamespace, because interned URIs are never removed.
std::string const* InternedNamespaceOfPrefix(std::string_view prefix) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto const it = registry.internedOfPrefix.find(prefix);
  return it == registry.internedOfPrefix.end() ? nullptr : it->second;
}

void DeleteNamespace(std::string_view uri) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto const it = registry.prefixOfURI.find(uri);
  if (it == registry.prefixOfURI.end()) return;
  // The prefix used as key here lives in the entry it points to, so that entry is erased last.
  registry.uriOfPrefix.erase(it->second);
  registry.internedOfPrefix.erase(it->second);
  registry.prefixOfURI.erase(it);
}

std::vector<std::pair<std::string, std::string>> RegisteredNamespaces() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  std::vector<std::pair<std::string, std::string>> all;
  // The result is sorted by prefix, because this map is walked, and each pair is turned round to
  // put the URI first.
  for (auto const& [prefix, uri] : registry.uriOfPrefix) all.emplace_back(uri, prefix);
  return all;
}

}  // namespace xmp
}  // namespace korvel
