/*
 * Checks the library's embedded PNG icons and the lifetime of the two singletons behind them, the
 * resource manager and the image cache. A request by name is answered from the cache, which is
 * made on demand, and a new image needs the manager for its bytes. Expected images are decoded
 * straight from the resources and compared pixel by pixel. Fixture tests begin with a manager and
 * end with both singletons destroyed; the tests outside it see to that state themselves.
 */
#include "binding/LibraryResources.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <qelmetadataui/XMPIcons.h>
#include <qelui/pictor/BasicObjects.h>
#include <qelui/pictor/CairoSupplier.h>
#include <qelui/pictor/RecordingSupplier.h>

using namespace qelmetadataui;
using qelui::pictor::ImageRef;

namespace {

// The library's resource state as between Initialize and Terminate; every test ends with it
// destroyed, as Terminate leaves it.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateLibraryResourceManager(); }
  void TearDown() override { DestroyResourceSingletons(); }

  // The resource's bytes decoded directly, bypassing the image cache.
  ImageRef DecodeResource(char const* name) {
    std::vector<unsigned char> bytes;
    // An absent resource gives a null image, which SamePixels counts as different from whatever it
    // is compared with.
    if (!GetLibraryResourceManager()->GetBinary(name, "PNG", bytes)) return ImageRef();
    return qelui::pictor::DecodePNG(bytes.data(), bytes.size());
  }

  static bool SamePixels(ImageRef const& a, ImageRef const& b) {
    // The sizes must agree before the pixels are compared, because the comparison reads as many
    // pixels from b as a has.
    if (a == nullptr || b == nullptr || a->GetWidth() != b->GetWidth() ||
        a->GetHeight() != b->GetHeight()) {
      return false;
    }
    std::size_t const n = static_cast<std::size_t>(a->GetWidth()) * a->GetHeight();
    return std::equal(a->GetPixels(), a->GetPixels() + n, b->GetPixels());
  }

  // Fixture members are destroyed after TearDown, so the supplier outlives the image cache it was
  // used with.
  qelui::pictor::RecordingSupplier supplier;
};

// Mean brightness of the opaque parts of an image (0 dark .. 255 light).
double InkBrightness(ImageRef const& image) {
  double sum = 0, weight = 0;
  std::size_t const n = static_cast<std::size_t>(image->GetWidth()) * image->GetHeight();
  for (std::size_t i = 0; i < n; ++i) {
    // Alpha is the top byte and the colours are the three below it: 0xFF204060 is opaque with
    // brightness (32 + 64 + 96) / 3 = 64. Pixels with alpha under 200 are skipped, so that soft
    // edges do not blur the mean.
    unsigned int const p = image->GetPixels()[i];
    double const alpha = p >> 24;
    if (alpha < 200) continue;
    sum += (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3.0;
    weight += 1;
  }
  // An image without opaque pixels gives 0 instead of a division by zero.
  return weight > 0 ? sum / weight : 0;
}

}  // namespace

TEST_F(ResourcesTest, EveryIconIsEmbeddedAtItsSize) {
  struct Case {
    char const* name;
    int width, height;
  };
  // Names are given in mixed and upper case because the lookup ignores case. Sizes are width, then
  // height.
  Case const cases[] = {
      {"ZR9_LinkVertical_Sm_N", 14, 14}, {"ZR9_LINKVERTICAL_SM_N_D", 14, 14},
      {"P_IconWell_N", 18, 18},          {"P_ICONWELL_N_D", 18, 18},
      {"P_MonitorIn_N", 6, 26},          {"P_MonitorOut_N", 6, 26},
      {"P_XMPLINKED_N", 14, 14},         {"P_XMPUNLINKED_N", 14, 18},
      {"XMP_LOGO_15X105_D", 105, 15},    {"XMP_Logo_15x105_N", 105, 15},
      {"XMP_Logo_15x105_N_D", 105, 15},
  };
  for (auto const& c : cases) {
    ImageRef image = GetImageByName(&supplier, c.name);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->GetWidth(), c.width) << c.name;
    EXPECT_EQ(image->GetHeight(), c.height) << c.name;
  }
  // An unknown name gives a null image rather than an error.
  EXPECT_EQ(GetImageByName(&supplier, "P_NoSuchIcon_N"), nullptr);
}

TEST_F(ResourcesTest, DarkIconIsTheNormalDarkLogo) {
  ImageRef dark = utility::GetXMPIconDark(&supplier);
  ASSERT_NE(dark, nullptr);
  EXPECT_EQ(dark->GetWidth(), 105);
  EXPECT_EQ(dark->GetHeight(), 15);
  // The two dark logos are both 105 by 15, so the size cannot tell them apart and the pixels have
  // to.
  EXPECT_TRUE(SamePixels(dark, DecodeResource("XMP_LOGO_15X105_N_D")));
  EXPECT_FALSE(SamePixels(dark, DecodeResource("XMP_LOGO_15X105_D")));

  ImageRef light = utility::GetXMPIconLight(&supplier);
  ASSERT_NE(light, nullptr);
  EXPECT_TRUE(SamePixels(light, DecodeResource("XMP_LOGO_15X105_N")));
  // Light letters for dark backgrounds, dark letters for light ones.
  EXPECT_GT(InkBrightness(dark), InkBrightness(light) + 60);
}

TEST_F(ResourcesTest, MonitorIconsAreTheInAndOutBrackets) {
  ImageRef in = GetMonitorInIcon(&supplier);
  ImageRef out = GetMonitorOutIcon(&supplier);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  // Both brackets measure 6 by 26; a swapped pair would show up in the pixels alone.
  EXPECT_TRUE(SamePixels(in, DecodeResource("P_MONITORIN_N")));
  EXPECT_TRUE(SamePixels(out, DecodeResource("P_MONITOROUT_N")));
  EXPECT_FALSE(SamePixels(in, out));
}

TEST_F(ResourcesTest, RequestsShareTheImageCacheMadeByTheFirst) {
  // Starts again without a cache, so the size of 1 checked below counts this test's image and
  // nothing made earlier.
  DestroyResourceSingletons();
  CreateLibraryResourceManager();
  ImageRef first = GetMonitorInIcon(&supplier);
  auto* const cache = GetImageCache();
  // The lower-case name must find the entry the first request made; otherwise the cache would hold
  // two images.
  ImageRef second = GetImageByName(&supplier, "p_monitorin_n");
  EXPECT_EQ(GetImageCache(), cache);
  EXPECT_EQ(first, second);
  EXPECT_EQ(cache->Size(), 1u);
  // A cairo supplier decodes its own copy.
  qelui::pictor::CairoSupplier cairo;
  EXPECT_NE(GetMonitorInIcon(&cairo), first);
}

TEST_F(ResourcesTest, CreatingTheManagerAgainReplacesIt) {
  auto* const first = GetLibraryResourceManager();
  ASSERT_NE(first, nullptr);
  CreateLibraryResourceManager();
  auto* const second = GetLibraryResourceManager();
  EXPECT_NE(second, first);
  // The replacement has to be bound to the library's own module as well, or the icon request below
  // would find no resource.
  EXPECT_EQ(second->GetModuleHandle(), GetThisModuleHandle());
  EXPECT_NE(GetMonitorInIcon(&supplier), nullptr);
}

TEST_F(ResourcesTest, AfterTerminateImagesComeFromANewCacheWithoutManager) {
  ASSERT_NE(GetMonitorInIcon(&supplier), nullptr);
  // Drops the cache together with the manager. If the cache had survived, the icon loaded above
  // could still be served from it.
  DestroyResourceSingletons();
  EXPECT_EQ(GetLibraryResourceManager(), nullptr);
  EXPECT_EQ(GetMonitorInIcon(&supplier), nullptr);
  EXPECT_EQ(utility::GetXMPIconDark(&supplier), nullptr);
  auto* const cache = GetImageCache();
  EXPECT_NE(cache, nullptr);
  // The failed requests leave nothing behind in the new cache, which TearDown then destroys.
  EXPECT_EQ(cache->Size(), 0u);
}

TEST(LibraryResourcesBeforeInitialize, ImageRequestsGiveNothing) {
  qelui::pictor::RecordingSupplier supplier;
  // Runs outside the fixture, so it first clears whatever state may exist. The call at the end
  // removes the cache that the image request may have made.
  DestroyResourceSingletons();
  EXPECT_EQ(GetLibraryResourceManager(), nullptr);
  EXPECT_EQ(utility::GetXMPIconLight(&supplier), nullptr);
  DestroyResourceSingletons();
}

TEST(LibraryModule, HandleNamesTheModuleHoldingTheLibrary) {
  qelui::utility::ModuleHandle const module = GetThisModuleHandle();
  ASSERT_NE(module, nullptr);
  // The address of a library function leads to the same module, while that of a toolkit function
  // leads to another, so the handle stands for the library itself and not for the toolkit it uses.
  EXPECT_EQ(module, qelui::utility::GetModuleHandleFromAddress(
                        reinterpret_cast<void const*>(&CreateLibraryResourceManager)));
  EXPECT_NE(module, qelui::utility::GetModuleHandleFromAddress(
                        reinterpret_cast<void const*>(&qelui::pictor::GetColor)));
}
