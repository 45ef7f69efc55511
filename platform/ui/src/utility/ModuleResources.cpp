/*
 * Keeps a table of resources for each loaded module, with the module's base address as key, and
 * finds an entry by name and type. Registering a module again replaces its whole list.
 */
#include <qelui/utility/ModuleResources.h>

#include <dlfcn.h>

#include <cstring>
#include <map>

namespace qelui {
namespace utility {

namespace {

// Resources by module. Made on first use, so it exists before any module's registration and is
// destroyed only after the last withdrawal at exit.
std::map<ModuleHandle, std::vector<ResourceData>>& Registry() {
  static std::map<ModuleHandle, std::vector<ResourceData>> registry;
  return registry;
}

bool EqualNoCase(char const* a, char const* b) {
  // A null string matches nothing, not even another null.
  if (a == nullptr || b == nullptr) return false;
  for (; *a != 0 && *b != 0; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  // Both strings must end together: "icon" and "icon2" agree for four letters and fail here.
  return *a == 0 && *b == 0;
}

}  // namespace

ModuleHandle GetModuleHandleFromAddress(void const* address) {
  Dl_info info;
  // dladdr returns 0 when no loaded module contains the address.
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

void RegisterModuleResources(ModuleHandle module, std::vector<ResourceData> resources) {
  if (module == nullptr) return;
  Registry()[module] = std::move(resources);
}

void UnregisterModuleResources(ModuleHandle module) { Registry().erase(module); }

ResourceData const* FindModuleResource(ModuleHandle module, char const* name, char const* type) {
  if (module == nullptr) return nullptr;
  auto const found = Registry().find(module);
  if (found == Registry().end()) return nullptr;
  for (auto const& resource : found->second) {
    // The pointer leads into the table, so it is valid only until the module registers again or is
    // withdrawn.
    if (EqualNoCase(resource.name, name) && EqualNoCase(resource.type, type)) return &resource;
  }
  return nullptr;
}

}  // namespace utility
}  // namespace qelui
