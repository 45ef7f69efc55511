/*
 * Checks that binary resources are found by name, type and owning module, and that an address can
 * be traced to the module containing it. The fixture registers two byte arrays under a handle of
 * its own. The tests then build an OS_ResourceManager on some handle and call GetBinary, which
 * returns whether it matched and leaves the bytes in the caller's vector. TearDown removes the
 * registration, so nothing carries over into the next test.
 */
#include <qelui/utility/OS_ResourceManager.h>

#include <gtest/gtest.h>

#include <qelui/pictor/Pictor.h>

using namespace qelui::utility;

namespace {

// A list of characters, not a string literal, so sizeof gives the 5 payload bytes without a
// terminating zero.
unsigned char const kScript[] = {'r', 'o', 'w', '{', '}'};
unsigned char const kIcon[] = {1, 2, 3};

void FunctionOfThisProgram() {}

// Resources registered under a handle of their own for the length of a test.
class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterModuleResources(module, {{"AddSchemaPropertyDialog", "VIX", kScript, sizeof kScript},
                                     {"P_ICONWELL_N", "PNG", kIcon, sizeof kIcon}});
  }
  void TearDown() override { UnregisterModuleResources(module); }

  // Only the address matters: it is unique while the fixture lives, so it can stand for a module.
  int anchor = 0;
  ModuleHandle module = &anchor;
};

}  // namespace

TEST_F(ResourceManagerTest, NameAndTypeMatchWithoutCase) {
  OS_ResourceManager resources(module);
  struct Case {
    char const* name;
    char const* type;
    bool found;
  };
  Case const cases[] = {
      {"AddSchemaPropertyDialog", "VIX", true},  {"ADDSCHEMAPROPERTYDIALOG", "vix", true},
      {"p_iconwell_n", "Png", true},             {"P_IconWell_N", "VIX", false},
      {"P_IconWell", "PNG", false},              {"P_IconWell_N_D", "PNG", false},
      {"", "PNG", false},
  };
  for (auto const& c : cases) {
    // Starts non-empty so that a failed lookup has to clear it; a leftover 9, 9 would fail the
    // check below.
    std::vector<unsigned char> buffer{9, 9};
    EXPECT_EQ(resources.GetBinary(c.name, c.type, buffer), c.found) << c.name << " " << c.type;
    if (c.found) {
      EXPECT_FALSE(buffer.empty());
    } else {
      EXPECT_TRUE(buffer.empty());
    }
  }
  std::vector<unsigned char> script;
  ASSERT_TRUE(resources.GetBinary("addschemapropertydialog", "VIX", script));
  EXPECT_EQ(script, std::vector<unsigned char>(kScript, kScript + sizeof kScript));
}

TEST_F(ResourceManagerTest, OnlyTheOwnModulesResourcesAreFound) {
  int other = 0;
  std::vector<unsigned char> buffer;
  EXPECT_FALSE(OS_ResourceManager(&other).GetBinary("P_ICONWELL_N", "PNG", buffer));
  EXPECT_FALSE(OS_ResourceManager(nullptr).GetBinary("P_ICONWELL_N", "PNG", buffer));
  // TearDown unregisters the same handle again afterwards, so a handle without resources must be
  // accepted there.
  UnregisterModuleResources(module);
  EXPECT_FALSE(OS_ResourceManager(module).GetBinary("P_ICONWELL_N", "PNG", buffer));
}

TEST(ModuleHandle, NamesTheModuleHoldingAnAddress) {
  // Static storage puts this inside the program's image; a local variable would lie on the stack.
  static int const inThisProgram = 0;
  ModuleHandle const program = GetModuleHandleFromAddress(&inThisProgram);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(GetModuleHandleFromAddress(reinterpret_cast<void const*>(&FunctionOfThisProgram)),
            program);
  // A function of the framework library lies in another module.
  ModuleHandle const framework =
      GetModuleHandleFromAddress(reinterpret_cast<void const*>(&qelui::pictor::GetColor));
  EXPECT_NE(framework, nullptr);
  EXPECT_NE(framework, program);
  EXPECT_EQ(GetModuleHandleFromAddress(nullptr), nullptr);
}
