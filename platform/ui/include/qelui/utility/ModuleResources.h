#pragma once
// Resources carried by a loaded module (a shared library or the program), found through the
// module's handle. A module registers the resources embedded in it when it is loaded and withdraws
// them when it is unloaded; OS_ResourceManager reads them.

#include <cstddef>
#include <vector>

namespace qelui {
namespace utility {

/// Names a loaded module: the address at which it is loaded. Null names no module.
using ModuleHandle = void const*;

/// The handle of the module whose code or data holds address; null when no loaded module does.
ModuleHandle GetModuleHandleFromAddress(void const* address);

/// One resource: a name and a type (matched without regard to ASCII case) and its bytes, which
/// must stay valid while the resource is registered.
struct ResourceData {
  char const* name;
  char const* type;
  unsigned char const* bytes;
  std::size_t size;
};

/// Makes resources the resources of module, replacing what it had. A null module is ignored.
void RegisterModuleResources(ModuleHandle module, std::vector<ResourceData> resources);

/// Withdraws the resources of module.
void UnregisterModuleResources(ModuleHandle module);

/// The registered resource of module with the name and type, or null.
ResourceData const* FindModuleResource(ModuleHandle module, char const* name, char const* type);

}  // namespace utility
}  // namespace qelui
