/*
 * Checks the library's process-wide state: the nested start and stop calls, the resource manager
 * that exists between them, and the single control creator it holds. Starts are counted, so only
 * the last matching stop shuts the metadata framework down, and that stop also drops the creator.
 * The tests share this state, so each must end with its starts matched by stops and no creator
 * held.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <qelmetadata/Framework.h>
#include <qelmetadataui/Control.h>
#include <qelmetadataui/Library.h>

#include "binding/LibraryResources.h"

namespace {

using qelmetadataui::Control;
using qelmetadataui::ControlCreator;

// The tests look only at whether a creator is held, so one that returns a null control is enough.
ControlCreator SomeCreator() {
  return [](qelmetadata::Value const&, boost::intrusive_ptr<qelui::ui::UI_Node>) {
    return boost::shared_ptr<Control>();
  };
}

TEST(LibraryTest, OnlyTheFirstStartAndTheLastStopReachTheFrameworks) {
  ASSERT_FALSE(qelmetadata::IsInitialized());
  qelmetadataui::Initialize();
  EXPECT_TRUE(qelmetadata::IsInitialized());
  qelui::utility::OS_ResourceManager* const manager = qelmetadataui::GetLibraryResourceManager();
  EXPECT_NE(manager, nullptr);

  qelmetadataui::Initialize();
  EXPECT_EQ(qelmetadataui::GetLibraryResourceManager(), manager);  // not made again
  qelmetadataui::RegisterControlCreator(SomeCreator());

  // Two starts are outstanding, so this stop lowers the count to one and must leave the framework,
  // manager and creator in place.
  qelmetadataui::Terminate();
  EXPECT_TRUE(qelmetadata::IsInitialized());
  EXPECT_NE(qelmetadataui::GetLibraryResourceManager(), nullptr);
  EXPECT_FALSE(qelmetadataui::RegisterdControlCreator().empty());

  qelmetadataui::Terminate();
  EXPECT_FALSE(qelmetadata::IsInitialized());
  EXPECT_EQ(qelmetadataui::GetLibraryResourceManager(), nullptr);
  EXPECT_TRUE(qelmetadataui::RegisterdControlCreator().empty());
}

// Registering needs no started library, and starting must not discard what was registered earlier.
TEST(LibraryTest, ACreatorRegisteredBeforeStartIsGoneAfterTheLastStop) {
  qelmetadataui::RegisterControlCreator(SomeCreator());
  qelmetadataui::Initialize();
  EXPECT_FALSE(qelmetadataui::RegisterdControlCreator().empty());
  qelmetadataui::Terminate();
  EXPECT_TRUE(qelmetadataui::RegisterdControlCreator().empty());
}

TEST(LibraryTest, RegisteringReplacesAndDestroysTheHeldCreator) {
  auto const token = boost::make_shared<int>(0);
  qelmetadataui::RegisterControlCreator(
      [token](qelmetadata::Value const&, boost::intrusive_ptr<qelui::ui::UI_Node>) {
        return boost::shared_ptr<Control>();
      });
  // One reference is the local token and the other is the copy captured by the held creator, so
  // the count shows when that creator is destroyed.
  EXPECT_EQ(token.use_count(), 2);
  qelmetadataui::RegisterControlCreator(SomeCreator());
  EXPECT_EQ(token.use_count(), 1);
  // An empty creator clears the slot, which also leaves nothing behind for the next test.
  qelmetadataui::RegisterControlCreator(ControlCreator());
  EXPECT_TRUE(qelmetadataui::RegisterdControlCreator().empty());
}

// If the extra stop took the count to -1, the following start would only bring it back to 0 and
// the framework would not come up.
TEST(LibraryTest, AnUnmatchedStopChangesNothing) {
  qelmetadataui::Terminate();
  qelmetadataui::Initialize();
  EXPECT_TRUE(qelmetadata::IsInitialized());
  qelmetadataui::Terminate();
  EXPECT_FALSE(qelmetadata::IsInitialized());
}

}  // namespace
