/*
 * Checks that decoded PNG resources are shared: repeated requests for one name, module and
 * supplier return the same image, while another supplier gets its own. The fixture encodes a small
 * picture, registers it under a module handle beside a broken resource, and unregisters both
 * afterwards. Failed requests leave the cache empty.
 */
#include <qelui/utility/PictorImageResourceCache.h>

#include <gtest/gtest.h>

#include <qelui/pictor/BasicObjects.h>
#include <qelui/pictor/CairoSupplier.h>
#include <qelui/pictor/RecordingSupplier.h>

using namespace qelui::utility;
using namespace qelui::pictor;

namespace {

class PictorImageResourceCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the registration, which takes the address and size of the encoded bytes.
    png = EncodePNG(PixelImage(3, 2, std::vector<unsigned int>(6, 0xFF336699u)));
    RegisterModuleResources(module, {{"P_MONITORIN_N", "PNG", png.data(), png.size()},
                                     {"Broken", "PNG", garbage, sizeof garbage}});
  }
  void TearDown() override { UnregisterModuleResources(module); }

  int anchor = 0;
  // The address of a member serves as a handle, unique among living fixtures. It has to be
  // declared before the resource manager that is built from it.
  ModuleHandle module = &anchor;
  std::vector<unsigned char> png;
  // Begins like a PNG and stops after four bytes, so the resource is found but cannot be decoded.
  unsigned char const garbage[4] = {0x89, 'P', 'N', 'G'};
  OS_ResourceManager resources{module};
  RecordingSupplier supplier;
  PictorImageResourceCache cache;
};

}  // namespace

TEST_F(PictorImageResourceCacheTest, DecodesOnceAndReturnsTheSameImage) {
  ImageRef first = cache.GetImage(&resources, &supplier, "P_MonitorIn_N", kImageFileType_PNG);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetWidth(), 3);
  EXPECT_EQ(first->GetHeight(), 2);
  EXPECT_EQ(first->GetPixels()[5], 0xFF336699u);
  // Case does not matter in names: three spellings of one name lead to a single entry.
  EXPECT_EQ(cache.GetImage(&resources, &supplier, "p_monitorin_n", 1), first);
  // Another manager on the same module finds the same image.
  OS_ResourceManager again(module);
  EXPECT_EQ(cache.GetImage(&again, &supplier, "P_MONITORIN_N", 1), first);
  EXPECT_EQ(cache.Size(), 1u);
}

TEST_F(PictorImageResourceCacheTest, EachSupplierGetsItsOwnImage) {
  CairoSupplier cairo;
  ImageRef recorded = cache.GetImage(&resources, &supplier, "P_MonitorIn_N", 1);
  ImageRef drawn = cache.GetImage(&resources, &cairo, "P_MonitorIn_N", 1);
  ASSERT_NE(recorded, nullptr);
  ASSERT_NE(drawn, nullptr);
  EXPECT_NE(recorded, drawn);
}

// Each request lacks one thing in turn: the manager, the supplier, a matching type, a known name,
// and decodable data.
TEST_F(PictorImageResourceCacheTest, MissingPiecesGiveNoImage) {
  EXPECT_EQ(cache.GetImage(nullptr, &supplier, "P_MonitorIn_N", 1), nullptr);
  EXPECT_EQ(cache.GetImage(&resources, nullptr, "P_MonitorIn_N", 1), nullptr);
  EXPECT_EQ(cache.GetImage(&resources, &supplier, "P_MonitorIn_N", 2), nullptr);
  EXPECT_EQ(cache.GetImage(&resources, &supplier, "P_MonitorOut_N", 1), nullptr);
  EXPECT_EQ(cache.GetImage(&resources, &supplier, "Broken", 1), nullptr);
  EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(PictorImageResourceCacheTest, ClearedImagesStayValidForTheirHolders) {
  ImageRef held = cache.GetImage(&resources, &supplier, "P_MonitorIn_N", 1);
  cache.Clear();
  EXPECT_EQ(held->GetWidth(), 3);
  ImageRef fresh = cache.GetImage(&resources, &supplier, "P_MonitorIn_N", 1);
  // The old image is still held, so its address cannot be reused and the comparison proves a new
  // decode.
  EXPECT_NE(fresh, held);
}
