/*
 * Loads PNG images from module resources and keeps each one, so a repeated request for the same
 * module, name, type and supplier returns the same object.
 */
#include <qelui/utility/PictorImageResourceCache.h>

#include <vector>

namespace qelui {
namespace utility {

namespace {

char const* ResourceTypeOf(int fileType) {
  switch (fileType) {
    case kImageFileType_PNG:
      return "PNG";
    default:
      return nullptr;
  }
}

qelcore::U8String LowerASCII(qelcore::U8String text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

boost::intrusive_ptr<pictor::ImageInterface> PictorImageResourceCache::GetImage(
    OS_ResourceManager const* resources, pictor::SupplierInterface const* supplier,
    qelcore::U8String const& name, int type) {
  char const* resourceType = ResourceTypeOf(type);
  if (resources == nullptr || supplier == nullptr || resourceType == nullptr) return nullptr;
  // Lower case matches the registry, which ignores ASCII case, so "Logo" and "logo" share one
  // entry.
  Key const key(resources->GetModuleHandle(), LowerASCII(name), type, supplier);
  auto const found = images_.find(key);
  if (found != images_.end()) return found->second;

  std::vector<unsigned char> bytes;
  if (!resources->GetBinary(name, resourceType, bytes)) return nullptr;
  boost::intrusive_ptr<pictor::ImageInterface> image =
      supplier->CreateImageFromPNG(bytes.data(), bytes.size());
  // Failures are not stored, so a later request tries again.
  if (image != nullptr) images_.emplace(key, image);
  return image;
}

}  // namespace utility
}  // namespace qelui
