#pragma once
// The "Powered By XMP" logo, 105 x 15 pixels, that a host shows beside the library's views.

#include <boost/intrusive_ptr.hpp>
#include <qelmetadataui/Export.h>
#include <qelui/pictor/Pictor.h>

namespace qelmetadataui {
namespace utility {

/// The logo with dark letters, for light backgrounds, decoded by supplier; null outside
/// Initialize and Terminate.
QELMETADATAUI_API boost::intrusive_ptr<qelui::pictor::ImageInterface> GetXMPIconLight(
    qelui::pictor::SupplierInterface const* supplier);

/// The logo with light letters, for dark backgrounds, decoded by supplier; null outside
/// Initialize and Terminate.
QELMETADATAUI_API boost::intrusive_ptr<qelui::pictor::ImageInterface> GetXMPIconDark(
    qelui::pictor::SupplierInterface const* supplier);

}  // namespace utility
}  // namespace qelmetadataui
