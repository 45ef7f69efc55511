/*
 * Gives the link delegate's defaulted destructor its one out-of-line definition.
 */
#include <qelmetadataui/MetadataView_LinkDelegate.h>

namespace qelmetadataui {

MetadataView_LinkDelegate::~MetadataView_LinkDelegate() = default;

}  // namespace qelmetadataui
