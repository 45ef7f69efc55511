#pragma once
// The host's side of the metadata panel's link buttons. A panel with a delegate
// (MetadataView::SetLinkDelegate) gives each value row the delegate calls linkable a link button,
// shows it on or off as the delegate reports, and tells the delegate when the user toggles it.

#include <qelmetadata/Path.h>
#include <qelmetadataui/Export.h>

namespace qelmetadataui {

class QELMETADATAUI_API MetadataView_LinkDelegate {
 public:
  MetadataView_LinkDelegate() = default;
  MetadataView_LinkDelegate(MetadataView_LinkDelegate const&) = default;
  MetadataView_LinkDelegate& operator=(MetadataView_LinkDelegate const&) = default;

  /// Whether the row of path gets a link button (asked when the row's views are built).
  virtual bool IsPathLinkable(qelmetadata::Path const& path) = 0;
  /// The path's current link state (asked only while links are enabled).
  virtual bool IsPathLinked(qelmetadata::Path const& path) = 0;
  /// The user switched the path's link on (true) or off.
  virtual void SetPathLinked(qelmetadata::Path const& path, bool linked) = 0;
  /// Whether link buttons can be used; disabled buttons show off.
  virtual bool AreLinksEnabled() = 0;
  virtual ~MetadataView_LinkDelegate();
};

}  // namespace qelmetadataui
