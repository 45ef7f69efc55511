// The label column's edge that all metadata panels share; MetadataViewCell owns its use.

#include <qelmetadataui/MetadataView.h>

namespace qelmetadataui {

float MetadataView::SharedLabelWidth = 165.0f;

float MetadataView::GetSharedLabelWidth() { return SharedLabelWidth; }

void MetadataView::SetSharedLabelWidth(float width) { SharedLabelWidth = width; }

}  // namespace qelmetadataui
