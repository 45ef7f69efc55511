/*
 * Checks how providers hand out their XMP object and tell listeners about changes. An update
 * access records changed paths through AddChange, and the notification goes out when the outermost
 * access ends, either directly or through an installed dispatcher. Replacing the packet notifies
 * as well. The listeners here are counters or functions that write to local variables, so a test
 * can see who was called, how often and in what order.
 */
#include <qelmetadata/MetaDataProvider.h>

#include <functional>
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include <qelmetadata/Framework.h>
#include <qelmetadata/Values.h>

#include "support/MetadataFixtures.h"

using namespace qelmetadata;
using qeltest::MakePath;
using qeltest::NotificationCounter;

namespace {

class Providers : public ::testing::Test {
 protected:
  // Members are constructed in this order, so the framework is up before the provider and the path
  // are made, and goes last.
  qeltest::ScopedMetadataFramework framework;
  boost::shared_ptr<PacketProvider> provider =
      qeltest::ProviderFromPacket("<xmpDM:scene>Harbour</xmpDM:scene>");
  Path scene = MakePath(kStandardSchema_XMPDynamicMedia, "scene");
};

}  // namespace

TEST_F(Providers, AccessesGiveTheXMPObjectOrNone) {
  EXPECT_NE(*MetaDataReadAccess(provider), nullptr);
  EXPECT_EQ(*MetaDataReadAccess(provider), *MetaDataUpdateAccess(provider));  // one object
  EXPECT_EQ(*MetaDataReadAccess(boost::shared_ptr<MetaDataProvider>()), nullptr);
  EXPECT_EQ(*MetaDataReadAccess(qeltest::ProviderWithoutMetadata()), nullptr);
  // Text that cannot be parsed gives no object, unlike the empty text on the next line.
  EXPECT_EQ(*MetaDataReadAccess(boost::make_shared<PacketProvider>("<not xmp")), nullptr);
  EXPECT_NE(*MetaDataReadAccess(boost::make_shared<PacketProvider>("")), nullptr);  // empty XMP
  MetaDataUpdateAccess none{boost::shared_ptr<MetaDataProvider>()};
  none.AddChange(scene);  // nothing to record it on
}

TEST_F(Providers, EveryListenerHearsOncePerUpdateWithChanges) {
  NotificationCounter first(provider), second(provider);
  EXPECT_TRUE(qeltest::SetTextAt(provider, scene, "Quay"));
  EXPECT_EQ(first.Count(), 1);
  EXPECT_EQ(second.Count(), 1);
  EXPECT_EQ(first.LastXMP(), *MetaDataReadAccess(provider));

  // Writing the stored text again returns false and records nothing. The two accesses after it end
  // without a change either, so the count stays at 1.
  EXPECT_FALSE(qeltest::SetTextAt(provider, scene, "Quay"));  // unchanged: no AddChange
  { MetaDataUpdateAccess idle(provider); }
  { MetaDataReadAccess read(provider); }
  EXPECT_EQ(first.Count(), 1);

  {
    MetaDataUpdateAccess outer(provider);
    SetValue(*outer, scene, "A");
    outer.AddChange(scene);
    {
      MetaDataUpdateAccess inner(provider);
      SetValue(*inner, scene, "B");
      inner.AddChange(scene);
    }
    // The inner access has ended with a change recorded, but the outer one is still open. Both
    // changes then arrive as one notification, taking the count from 1 to 2.
    EXPECT_EQ(first.Count(), 1);  // nothing until the outermost access ends
  }
  EXPECT_EQ(first.Count(), 2);
  EXPECT_EQ(second.Count(), 2);
}

TEST_F(Providers, EmptiedFunctionsAreSkippedAndOrderIsKept) {
  std::vector<int> calls;
  auto a = boost::make_shared<MetaDataChangedFunction>([&](__XMPMeta__*) { calls.push_back(1); });
  auto b = boost::make_shared<MetaDataChangedFunction>([&](__XMPMeta__*) { calls.push_back(2); });
  auto c = boost::make_shared<MetaDataChangedFunction>([&](__XMPMeta__*) { calls.push_back(3); });
  provider->NotifyWhenMetaDataChanged(a);
  provider->NotifyWhenMetaDataChanged(b);
  provider->NotifyWhenMetaDataChanged(c);
  // Empties the function while its pointer stays registered; calling an empty boost::function
  // would throw.
  b->clear();
  qeltest::SetTextAt(provider, scene, "Quay");
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(Providers, AListenerMayRegisterAnotherOrThrow) {
  int late = 0;
  auto lateFunction = boost::make_shared<MetaDataChangedFunction>([&](__XMPMeta__*) { ++late; });
  auto registering = boost::make_shared<MetaDataChangedFunction>([&](__XMPMeta__*) {
    provider->NotifyWhenMetaDataChanged(lateFunction);
    // Thrown after registering, so the one call covers both a list that grows during the
    // notification and a listener that fails.
    throw std::runtime_error("listener failure");
  });
  provider->NotifyWhenMetaDataChanged(registering);
  NotificationCounter after(provider);
  EXPECT_NO_THROW(qeltest::SetTextAt(provider, scene, "Quay"));
  EXPECT_EQ(after.Count(), 1);  // the failure of one listener does not silence the others
  EXPECT_EQ(late, 0);           // registered during the notification: heard from the next one
  // Keeps this listener from registering lateFunction a second time and from throwing again.
  registering->clear();
  qeltest::SetTextAt(provider, scene, "Dock");
  EXPECT_EQ(late, 1);
}

TEST_F(Providers, ADispatcherDefersNotificationsUntilItRunsThem) {
  std::vector<boost::function<void()>> queue;
  SetNotificationDispatcher([&](boost::function<void()> const& task) { queue.push_back(task); });
  NotificationCounter counter(provider);
  qeltest::SetTextAt(provider, scene, "Quay");
  EXPECT_EQ(counter.Count(), 0);
  ASSERT_EQ(queue.size(), 1u);
  // Runs the task but leaves it in the vector, so the transient provider's task further down is
  // the back one.
  queue.front()();
  EXPECT_EQ(counter.Count(), 1);

  // A provider gone before the task runs is not notified.
  auto transient = qeltest::ProviderFromPacket("");
  NotificationCounter transientCounter(transient);
  qeltest::SetTextAt(transient, scene, "x");
  transient.reset();
  queue.back()();
  EXPECT_EQ(transientCounter.Count(), 0);
  // The installed dispatcher refers to the local queue, so it must not outlive this test; an empty
  // one takes its place.
  SetNotificationDispatcher(NotificationDispatcher());
}

TEST_F(Providers, ResettingThePacketNotifiesWithTheNewObject) {
  NotificationCounter counter(provider);
  __XMPMeta__* const before = *MetaDataReadAccess(provider);
  provider->ResetPacket(qeltest::XMPPacket("<xmpDM:scene>Other</xmpDM:scene>"));
  EXPECT_EQ(counter.Count(), 1);
  // The old address is only compared here, never dereferenced, as the reset replaced the object.
  EXPECT_NE(counter.LastXMP(), before);
  EXPECT_EQ(qeltest::TextAt(provider, scene), "Other");
}

TEST_F(Providers, WritingAccessFollowsMetadata) {
  EXPECT_TRUE(provider->CanAccessPath(scene, true));
  EXPECT_TRUE(provider->CanAccessPath(scene, false));
  auto const none = qeltest::ProviderWithoutMetadata();
  EXPECT_FALSE(none->CanAccessPath(scene, false));
  EXPECT_FALSE(none->CanAccessPath(scene, true));
}
