#include <korvelxmp/XMPNamespaceRegistry.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPNamespaces.h>
#include "XMPNames.h"
#include "XMPNode.h"

namespace korvel {
namespace xmp {

namespace {

// The namespaces whose prefixes the writer spells itself: they keep their registrations.
bool IsSyntaxNamespace(std::string_view uri) { return uri == ns::kRDF || uri == ns::kXML; }

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> prefixOfURI;
  std::map<std::string, std::string, std::less<>> uriOfPrefix;
  // The same registrations, each prefix with its URI's interned copy.
  std::map<std::string, std::string const*, std::less<>> internedOfPrefix;
  // For each suggested prefix that was taken, the number of the next "pfx_n_" to try: numbers
  // below it were taken when last tried, so finding a free prefix does not retry them all.
  std::map<std::string, unsigned long, std::less<>> nextSuffix;
  // Counts the changes of the registrations (changed under the mutex, read without it): an
  // answer found at one count is still the answer while the count is the same.
  std::atomic<std::uint64_t> changes{0};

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

  void Add(std::string const& uri, std::string const& prefix) {
    prefixOfURI[uri] = prefix;
    uriOfPrefix[prefix] = uri;
    internedOfPrefix[prefix] = InternNamespace(uri);
    changes.fetch_add(1, std::memory_order_release);
  }

  bool IsTaken(std::string const& prefix) const {
    // "xmlns" names no namespace a packet may declare.
    return prefix == "xmlns" || uriOfPrefix.count(prefix) != 0;
  }

  /// suggested when free, else the first free "suggested_n_" from the number last reached.
  std::string FreePrefix(std::string_view suggested) {
    std::string prefix(suggested);
    if (!IsTaken(prefix)) return prefix;
    auto next = nextSuffix.find(suggested);
    if (next == nextSuffix.end()) next = nextSuffix.emplace(std::string(suggested), 1).first;
    do {
      prefix.assign(suggested.data(), suggested.size());
      prefix += '_';
      prefix += std::to_string(next->second++);
      prefix += '_';
    } while (IsTaken(prefix));
    return prefix;
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

bool RegisterNamespace(std::string_view uri, std::string_view suggestedPrefix,
                       std::string* registeredPrefix) {
  CheckNamespaceURI(uri);
  if (!suggestedPrefix.empty() && suggestedPrefix.back() == ':') suggestedPrefix.remove_suffix(1);
  if (!IsXMLNCName(suggestedPrefix))
    ThrowXMPError(kErr_BadParam, "The suggested prefix must be an XML name without colons");

  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  std::string prefix;
  auto const known = registry.prefixOfURI.find(uri);
  if (known != registry.prefixOfURI.end()) {
    prefix = known->second;
  } else {
    prefix = registry.FreePrefix(suggestedPrefix);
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

std::string const* InternedNamespaceOfPrefix(std::string_view prefix) {
  // Paths name one prefix in runs (every field of a schema's structures): the last answer of this
  // thread is given again, without the mutex, while no registration changed since it was found.
  struct LastAnswer {
    std::uint64_t changes = 0;
    bool known = false;
    std::string prefix;
    std::string const* uri = nullptr;
  };
  thread_local LastAnswer last;
  Registry& registry = TheRegistry();
  if (last.known && last.changes == registry.changes.load(std::memory_order_acquire) &&
      last.prefix == prefix) {
    return last.uri;
  }
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto const it = registry.internedOfPrefix.find(prefix);
  last.uri = it == registry.internedOfPrefix.end() ? nullptr : it->second;
  last.prefix.assign(prefix.data(), prefix.size());
  last.changes = registry.changes.load(std::memory_order_relaxed);
  last.known = true;
  return last.uri;
}

void DeleteNamespace(std::string_view uri) {
  if (IsSyntaxNamespace(uri)) return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto const it = registry.prefixOfURI.find(uri);
  if (it == registry.prefixOfURI.end()) return;
  registry.uriOfPrefix.erase(it->second);
  registry.internedOfPrefix.erase(it->second);
  registry.prefixOfURI.erase(it);
  registry.changes.fetch_add(1, std::memory_order_release);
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
