/*
 * Fetches the two variants of one logo by fixed resource name through GetImageByName, passing the
 * caller's supplier on and handing back a counted reference.
 */
#include <qelmetadataui/XMPIcons.h>

#include "binding/LibraryResources.h"

namespace qelmetadataui {
namespace utility {

boost::intrusive_ptr<qelui::pictor::ImageInterface> GetXMPIconLight(
    qelui::pictor::SupplierInterface const* supplier) {
  return GetImageByName(supplier, "XMP_Logo_15x105_N");
}

boost::intrusive_ptr<qelui::pictor::ImageInterface> GetXMPIconDark(
    qelui::pictor::SupplierInterface const* supplier) {
  // Differs from the light lookup only by the "_D" suffix.
  return GetImageByName(supplier, "XMP_Logo_15x105_N_D");
}

}  // namespace utility
}  // namespace qelmetadataui
