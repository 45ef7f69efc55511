/*
 * Copies a named resource of one module into the caller's buffer, which is emptied first, so a
 * failed lookup leaves no old bytes behind.
 */
#include <qelui/utility/OS_ResourceManager.h>

namespace qelui {
namespace utility {

bool OS_ResourceManager::GetBinary(qelcore::U8String const& name, qelcore::U8String const& type,
                                   std::vector<unsigned char>& buffer) const {
  buffer.clear();
  ResourceData const* resource = FindModuleResource(module_, name.c_str(), type.c_str());
  if (resource == nullptr) return false;
  buffer.assign(resource->bytes, resource->bytes + resource->size);
  return true;
}

}  // namespace utility
}  // namespace qelui
