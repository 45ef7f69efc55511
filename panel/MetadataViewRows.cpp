// The views of the metadata view's rows, built when the tree reports a row visible.

#include <qelmetadataui/MetadataView.h>

namespace qelmetadataui {

void MetadataView::OnRowVisibilityChanged(RowP) {
  // Rows stay bare for now: no views are built for them.
}

}  // namespace qelmetadataui
