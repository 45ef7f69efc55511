// Walking an XMP object.

#include <korvelxmp/XMPIterator.h>

#include <gtest/gtest.h>
#include <korvelxmp/XMPNamespaces.h>

namespace korvel {
namespace xmp {
namespace {

// Checks which nodes an iterator reports, in what order, and under which paths. The fixture builds
// one small object with a qualified property, an array and a structure in two schemas, and Walk
// flattens what is left of an iteration into strings: a schema, whose path is empty, as its URI,
// other nodes as path=value. The expected lists therefore depend on the order in which the
// constructor adds the properties.
class XMPIteratorTest : public ::testing::Test {
 protected:
  XMPIteratorTest() {
    meta->SetProperty(ns::kDublinCore, "format", "video/mp4");
    meta->SetQualifier(ns::kDublinCore, "format", ns::kXMPBasic, "note", "n");
    meta->AppendArrayItem(ns::kDublinCore, "subject", kArray_Bag, "a");
    meta->AppendArrayItem(ns::kDublinCore, "subject", 0, "b");
    meta->SetStructField(ns::kXMPBasic, "Thumb", ns::kXMPBasic, "w", "12");
  }

  static std::vector<std::string> Walk(XMPIterator& it) {
    std::vector<std::string> seen;
    std::string schema, path, value;
    while (it.Next(&schema, &path, &value, nullptr))
      seen.push_back(path.empty() ? schema : path + "=" + value);
    return seen;
  }

  XMPMetaPtr meta = XMPMeta::New();
};

TEST_F(XMPIteratorTest, VisitsSchemasThenNodesDepthFirstQualifiersFirst) {
  XMPIteratorPtr it = XMPIterator::New(*meta, "", "");
  EXPECT_EQ(Walk(*it), (std::vector<std::string>{ns::kDublinCore, "dc:format=video/mp4",
                                                 "dc:format/?xmp:note=n", "dc:subject=",
                                                 "dc:subject[1]=a", "dc:subject[2]=b", ns::kXMPBasic,
                                                 "xmp:Thumb=", "xmp:Thumb/xmp:w=12"}));
}

TEST_F(XMPIteratorTest, OptionsNarrowTheWalk) {
  XMPIteratorPtr children = XMPIterator::New(*meta, ns::kDublinCore, "", kIter_JustChildren);
  EXPECT_EQ(Walk(*children), (std::vector<std::string>{"dc:format=video/mp4", "dc:subject="}));

  XMPIteratorPtr leaves = XMPIterator::New(*meta, ns::kDublinCore, "subject",
                                           kIter_JustLeafNodes | kIter_JustLeafName);
  // The array node itself is not a leaf and drops out, and the paths shrink to their last step:
  // "[1]" in place of the full path.
  EXPECT_EQ(Walk(*leaves), (std::vector<std::string>{"[1]=a", "[2]=b"}));

  XMPIteratorPtr noQualifiers = XMPIterator::New(*meta, ns::kDublinCore, "format", kIter_OmitQualifiers);
  // The starting node comes back under the path as the caller spelled it, here without "dc:".
  EXPECT_EQ(Walk(*noQualifiers), (std::vector<std::string>{"format=video/mp4"}));

  XMPIteratorPtr missing = XMPIterator::New(*meta, ns::kDublinCore, "nothing");
  EXPECT_TRUE(Walk(*missing).empty());
}

TEST_F(XMPIteratorTest, SkipLeavesASubtreeOrTheRestOfALevel) {
  XMPIteratorPtr it = XMPIterator::New(*meta, "", "");
  std::string schema, path;
  ASSERT_TRUE(it->Next(&schema, &path, nullptr, nullptr));  // dc schema
  ASSERT_TRUE(it->Next(&schema, &path, nullptr, nullptr));  // dc:format
  // Passes over the note qualifier, which would otherwise come next.
  it->Skip(kIter_SkipSubtree);
  ASSERT_TRUE(it->Next(&schema, &path, nullptr, nullptr));
  EXPECT_EQ(path, "dc:subject");
  // dc:subject is the last property of its schema, so its two items would follow. Landing on the
  // next schema shows that skipping the siblings leaves the subtree too.
  it->Skip(kIter_SkipSiblings);
  ASSERT_TRUE(it->Next(&schema, &path, nullptr, nullptr));
  EXPECT_EQ(schema, ns::kXMPBasic);
  EXPECT_TRUE(path.empty());
}

TEST_F(XMPIteratorTest, ChangesAfterCreationDoNotDisturbTheWalk) {
  XMPIteratorPtr it = XMPIterator::New(*meta, ns::kDublinCore, "subject");
  meta->DeleteProperty(ns::kDublinCore, "subject");
  // The array and its two items, although the property is gone from the object.
  EXPECT_EQ(Walk(*it).size(), 3u);
}

}  // namespace
}  // namespace xmp
}  // namespace korvel
