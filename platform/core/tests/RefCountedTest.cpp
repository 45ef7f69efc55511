/*
 * Checks when intrusive reference counting destroys an object, using a type that counts its
 * destructor runs.
 */
#include <qelcore/RefCounted.h>

#include <gtest/gtest.h>

using qelcore::utility::RefCountedObject;

namespace {

struct Tracked : RefCountedObject {
  explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
  ~Tracked() override {
    // A reference taken and dropped while being destroyed must not destroy the object again.
    boost::intrusive_ptr<Tracked> again(this);
    again.reset();
    ++*destroyed_;
  }
  // Points to a counter in the test, which must outlive the object.
  int* destroyed_;
};

}  // namespace

TEST(RefCounted, LastReleaseDestroysOnce) {
  int destroyed = 0;
  {
    boost::intrusive_ptr<Tracked> a(new Tracked(&destroyed));
    boost::intrusive_ptr<Tracked> b = a;
    EXPECT_EQ(a->RefCount(), 2u);
    a.reset();
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, DeleteBlockedObjectSurvivesLastRelease) {
  int destroyed = 0;
  auto* raw = new Tracked(&destroyed);
  raw->SetDeleteBlocked(true);
  { boost::intrusive_ptr<Tracked> p(raw); }
  EXPECT_EQ(destroyed, 0);
  // The count did reach zero, but the block kept the object alive.
  EXPECT_EQ(raw->RefCount(), 0u);
  // Lifting the block does not delete by itself; taking and dropping one more reference does.
  raw->SetDeleteBlocked(false);
  { boost::intrusive_ptr<Tracked> p(raw); }
  EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, SelfAssignmentKeepsObjectAlive) {
  int destroyed = 0;
  boost::intrusive_ptr<Tracked> p(new Tracked(&destroyed));
  auto& alias = p;
  p = alias;
  // Assigning from the raw pointer adds a reference before the old one is dropped, so the count
  // never reaches zero.
  p = p.get();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(p->RefCount(), 1u);
}

TEST(RefCounted, RawPointerConstructionAddsReferenceOnlyWhenAsked) {
  int destroyed = 0;
  auto* raw = new Tracked(&destroyed);
  boost::intrusive_ptr<Tracked> owner(raw);
  {
    // With false the pointer takes over a reference without adding one, so the count stays at 1.
    boost::intrusive_ptr<Tracked> adopted(raw, false);
    EXPECT_EQ(raw->RefCount(), 1u);
    // detach gives the pointer up without a release; otherwise the owner's only reference would be
    // dropped here.
    adopted.detach();
  }
  EXPECT_EQ(destroyed, 0);
}
