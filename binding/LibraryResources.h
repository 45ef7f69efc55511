#pragma once
// The library's own resources (icons and layout scripts embedded in its module) and the
// process-wide resource manager and image cache through which it reads them. The manager exists
// from Initialize to Terminate; the image cache from the first image request to Terminate.

#include <boost/intrusive_ptr.hpp>
#include <qelcore/Strings.h>
#include <qelui/pictor/Pictor.h>
#include <qelui/utility/ModuleResources.h>
#include <qelui/utility/OS_ResourceManager.h>
#include <qelui/utility/PictorImageResourceCache.h>

namespace qelmetadataui {

/// The handle of the module that holds the library's code; null when the system cannot name it.
qelui::utility::ModuleHandle GetThisModuleHandle();

/// Makes a new resource manager on GetThisModuleHandle and makes it the library's, destroying the
/// one it replaces.
void CreateLibraryResourceManager();

/// The library's resource manager; null before CreateLibraryResourceManager and after
/// DestroyResourceSingletons.
qelui::utility::OS_ResourceManager* GetLibraryResourceManager();

/// Destroys the resource manager, then the image cache; both are null afterwards.
void DestroyResourceSingletons();

/// The library's image cache, made on first use.
qelui::utility::PictorImageResourceCache* GetImageCache();

/// The library's PNG image of the resource name, decoded by supplier, through the image cache and
/// the current resource manager (neither is checked: with no resource manager the cache gives
/// null).
boost::intrusive_ptr<qelui::pictor::ImageInterface> GetImageByName(
    qelui::pictor::SupplierInterface const* supplier, qelcore::U8String const& name);

/// The in-point and out-point markers of the transcript view.
boost::intrusive_ptr<qelui::pictor::ImageInterface> GetMonitorInIcon(
    qelui::pictor::SupplierInterface const* supplier);
boost::intrusive_ptr<qelui::pictor::ImageInterface> GetMonitorOutIcon(
    qelui::pictor::SupplierInterface const* supplier);

}  // namespace qelmetadataui
