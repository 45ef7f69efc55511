#pragma once
// Images decoded from the resources of modules, kept so that each is decoded once per supplier.

#include <map>
#include <tuple>

#include <qelcore/Strings.h>
#include <qelui/pictor/Pictor.h>
#include <qelui/utility/OS_ResourceManager.h>

namespace qelui {
namespace utility {

/// Image file types of GetImage and the resource type each is read from.
enum ImageFileType {
  kImageFileType_PNG = 1  // resource type "PNG"
};

class PictorImageResourceCache {
 public:
  /// The image of the resource name (without regard to ASCII case) of the file type, decoded by
  /// supplier. The first request decodes it; later ones with the same module, name, type and
  /// supplier return the same image. Null when the resource manager or the supplier is null, the
  /// type is unknown, the module has no such resource or its bytes do not decode; such a result
  /// is not kept, so a later request tries again. Images are plain pixels, so one stays usable
  /// after the supplier that decoded it is gone.
  boost::intrusive_ptr<pictor::ImageInterface> GetImage(OS_ResourceManager const* resources,
                                                        pictor::SupplierInterface const* supplier,
                                                        qelcore::U8String const& name, int type);

  /// Forgets every image (the callers' references stay valid).
  void Clear() { images_.clear(); }
  std::size_t Size() const { return images_.size(); }

 private:
  using Key = std::tuple<ModuleHandle, qelcore::U8String, int, pictor::SupplierInterface const*>;
  std::map<Key, boost::intrusive_ptr<pictor::ImageInterface>> images_;
};

}  // namespace utility
}  // namespace qelui
