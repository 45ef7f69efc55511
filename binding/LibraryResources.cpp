/*
 * Registers the embedded resource table under the library's module handle at load time, then
 * serves images from it. The resource manager is opened on that same handle, which is how a name
 * passed to GetImageByName reaches the table. The manager must be created explicitly before images
 * are requested, while the cache makes itself on demand.
 */
#include "binding/LibraryResources.h"

#include <memory>
#include <vector>

#include <qelcore/EmbeddedResource.h>
#include <qelui/utility/ModuleResources.h>

// The table that resources/ embeds into the library at build time (see qel_embed_resources).
extern qelresources::EmbeddedResource const qelmetadataui_resources[];

namespace qelmetadataui {

namespace {

// Makes the embedded table the resources of the library's module for as long as it is loaded,
// the way the system makes a module's resource section readable through its handle.
class LibraryResourceRegistration {
 public:
  // The handle is kept so that the destructor unregisters the same module.
  LibraryResourceRegistration() : module_(GetThisModuleHandle()) {
    std::vector<qelui::utility::ResourceData> resources;
    // The table carries no count; an entry with a null name ends it.
    for (auto const* entry = qelmetadataui_resources; entry->name != nullptr; ++entry) {
      resources.push_back({entry->name, entry->type, entry->bytes, entry->size});
    }
    qelui::utility::RegisterModuleResources(module_, std::move(resources));
  }
  ~LibraryResourceRegistration() { qelui::utility::UnregisterModuleResources(module_); }
  // A copy's destructor would unregister the module while the original still counts on it.
  LibraryResourceRegistration(LibraryResourceRegistration const&) = delete;
  LibraryResourceRegistration& operator=(LibraryResourceRegistration const&) = delete;

 private:
  qelui::utility::ModuleHandle module_;
};

// Defined before the two pointers below, so at unload it is destroyed after them and the table
// outlives the manager and the cache.
LibraryResourceRegistration const registration;

std::unique_ptr<qelui::utility::OS_ResourceManager> libraryResourceManager;
std::unique_ptr<qelui::utility::PictorImageResourceCache> imageCache;

}  // namespace

qelui::utility::ModuleHandle GetThisModuleHandle() {
  // The function's own address lies in this library's code, so the lookup finds the library's
  // module even when another module calls.
  return qelui::utility::GetModuleHandleFromAddress(
      reinterpret_cast<void const*>(&GetThisModuleHandle));
}

void CreateLibraryResourceManager() {
  libraryResourceManager.reset(new qelui::utility::OS_ResourceManager(GetThisModuleHandle()));
}

qelui::utility::OS_ResourceManager* GetLibraryResourceManager() {
  return libraryResourceManager.get();
}

void DestroyResourceSingletons() {
  libraryResourceManager.reset();
  imageCache.reset();
}

qelui::utility::PictorImageResourceCache* GetImageCache() {
  // Also makes a fresh cache when an image is requested after DestroyResourceSingletons.
  if (imageCache == nullptr) imageCache.reset(new qelui::utility::PictorImageResourceCache());
  return imageCache.get();
}

boost::intrusive_ptr<qelui::pictor::ImageInterface> GetImageByName(
    qelui::pictor::SupplierInterface const* supplier, qelcore::U8String const& name) {
  return GetImageCache()->GetImage(GetLibraryResourceManager(), supplier, name,
                                   qelui::utility::kImageFileType_PNG);
}

boost::intrusive_ptr<qelui::pictor::ImageInterface> GetMonitorInIcon(
    qelui::pictor::SupplierInterface const* supplier) {
  return GetImageByName(supplier, "P_MonitorIn_N");
}

boost::intrusive_ptr<qelui::pictor::ImageInterface> GetMonitorOutIcon(
    qelui::pictor::SupplierInterface const* supplier) {
  return GetImageByName(supplier, "P_MonitorOut_N");
}

}  // namespace qelmetadataui
