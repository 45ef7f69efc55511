#pragma once
// The resource manager of one module: reads the module's resources by name and type.

#include <vector>

#include <qelcore/Strings.h>
#include <qelui/utility/ModuleResources.h>

namespace qelui {
namespace utility {

class OS_ResourceManager {
 public:
  /// A manager of the resources of module; a null module has none.
  explicit OS_ResourceManager(ModuleHandle module) : module_(module) {}
  virtual ~OS_ResourceManager() = default;
  OS_ResourceManager(OS_ResourceManager const&) = delete;
  OS_ResourceManager& operator=(OS_ResourceManager const&) = delete;

  ModuleHandle GetModuleHandle() const { return module_; }

  /// Copies the bytes of the resource with the name and type (both matched without regard to
  /// ASCII case) into buffer and returns true; returns false and empties buffer when the module
  /// has no such resource.
  bool GetBinary(qelcore::U8String const& name, qelcore::U8String const& type,
                 std::vector<unsigned char>& buffer) const;

 private:
  ModuleHandle module_;
};

}  // namespace utility
}  // namespace qelui
