/*
 * Tests of the framework's global switches and nested starts. Changing a switch calls the
 * registered listeners, and only the Terminate that matches the first Initialize resets the
 * forced-writable switch.
 */
#include <qelmetadata/Framework.h>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "support/MetadataFixtures.h"

using namespace qelmetadata;

TEST(Framework, SwitchesNotifyWritingListenersOnChangeOnly) {
  qeltest::ScopedMetadataFramework framework;
  int calls = 0;
  auto listener = boost::make_shared<boost::function<void()>>([&] { ++calls; });
  auto silenced = boost::make_shared<boost::function<void()>>([&] { calls += 100; });
  NotifyWhenXMPWritingChanged(listener);
  NotifyWhenXMPWritingChanged(silenced);
  // The pointer stays alive, but its function is now empty. Calling an empty boost::function
  // throws, so the notifier has to skip it; a call to the old function would show as 100 extra in
  // the count.
  silenced->clear();

  EXPECT_FALSE(IsAllMetadataForcedWritable());
  SetAllMetadataForcedWritable(true);
  EXPECT_TRUE(IsAllMetadataForcedWritable());
  SetAllMetadataForcedWritable(true);  // no change, no call
  EXPECT_EQ(calls, 1);

  EXPECT_TRUE(IsXMPWritingEnabled());
  SetXMPWritingEnabled(false);
  SetXMPWritingEnabled(false);
  EXPECT_EQ(calls, 2);
  SetXMPWritingEnabled(true);
  EXPECT_EQ(calls, 3);
}

TEST(Framework, TheLastTerminateResetsTheSwitches) {
  {
    qeltest::ScopedMetadataFramework outer;
    {
      qeltest::ScopedMetadataFramework inner;
      SetAllMetadataForcedWritable(true);
    }
    EXPECT_TRUE(IsAllMetadataForcedWritable());  // still running
  }
  EXPECT_FALSE(IsInitialized());
  EXPECT_FALSE(IsAllMetadataForcedWritable());
  Terminate();  // unbalanced: nothing happens
  EXPECT_FALSE(IsInitialized());
}
