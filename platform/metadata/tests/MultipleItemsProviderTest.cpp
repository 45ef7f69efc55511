/*
 * Tests of MultipleItemsProvider, which presents several providers as one. Equal values appear as
 * a single value, while differing ones, or ones that only some items hold, are marked as multiple
 * and read as empty text. Setting a value on the merge writes it to each item, and a change to an
 * item rebuilds the merge.
 */
#include <qelmetadata/Providers.h>

#include <gtest/gtest.h>
#include <qelmetadata/Values.h>

#include "support/MetadataFixtures.h"

using namespace qelmetadata;
using qeltest::MakePath;
using qeltest::TextAt;

namespace {

// The order of the members matters: they are initialised from top to bottom, so the framework must
// run before the packets are parsed, and a and b must exist before merged is created from them.
class MultipleItems : public ::testing::Test {
 protected:
  qeltest::ScopedMetadataFramework framework;
  boost::shared_ptr<PacketProvider> a = qeltest::ProviderFromPacket(
      "<xmpDM:scene>Harbour</xmpDM:scene><xmpDM:shotName>Take 1</xmpDM:shotName>"
      "<xmpDM:startTimecode rdf:parseType='Resource'><xmpDM:timeValue>10:00:00:00</xmpDM:timeValue>"
      "<xmpDM:timeFormat>25Timecode</xmpDM:timeFormat></xmpDM:startTimecode>"
      "<dc:subject><rdf:Bag><rdf:li>boats</rdf:li></rdf:Bag></dc:subject>");
  boost::shared_ptr<PacketProvider> b = qeltest::ProviderFromPacket(
      "<xmpDM:scene>Harbour</xmpDM:scene><xmpDM:shotName>Take 2</xmpDM:shotName>"
      "<xmpDM:startTimecode rdf:parseType='Resource'><xmpDM:timeValue>11:00:00:00</xmpDM:timeValue>"
      "<xmpDM:timeFormat>25Timecode</xmpDM:timeFormat></xmpDM:startTimecode>"
      "<dc:subject><rdf:Bag><rdf:li>boats</rdf:li></rdf:Bag></dc:subject>"
      "<xmpDM:good>True</xmpDM:good>");
  boost::shared_ptr<MultipleItemsProvider> merged = MultipleItemsProvider::Create({a, b});

  GetValueResult ResultAt(Path const& path) {
    MetaDataReadAccess access(merged);
    U8String text;
    // Starts as absent, so the variable has a defined value whatever GetValue does with it.
    GetValueResult result = kGetValueResult_Absent;
    GetValue(*access, path, text, &result);
    return result;
  }
  Path dm(char const* p) { return MakePath(kStandardSchema_XMPDynamicMedia, p); }
};

}  // namespace

TEST_F(MultipleItems, DifferingValuesReportMultipleEqualOnesSingle) {
  struct Row {
    char const* path;
    GetValueResult result;
    char const* text;
  };
  Row const rows[] = {
      {"scene", kGetValueResult_Single, "Harbour"},
      {"shotName", kGetValueResult_Multiple, ""},
      {"good", kGetValueResult_Multiple, ""},  // only one item holds it
      {"startTimecode/xmpDM:timeFormat", kGetValueResult_Single, "25Timecode"},  // merged by field
      {"startTimecode/xmpDM:timeValue", kGetValueResult_Multiple, ""},
      {"director", kGetValueResult_Absent, ""},
  };
  for (auto const& row : rows) {
    EXPECT_EQ(ResultAt(dm(row.path)), row.result) << row.path;
    EXPECT_EQ(TextAt(merged, dm(row.path)), row.text) << row.path;
  }
  EXPECT_EQ(ResultAt(MakePath(kStandardSchema_DublinCore, "subject")), kGetValueResult_Single);
  bool good = false;
  MetaDataReadAccess access(merged);
  // The one item that has "good" says True, but a mixed value must not be passed off as
  // everybody's, so the typed read fails too.
  EXPECT_FALSE(GetValue(*access, dm("good"), good, nullptr));
}

TEST_F(MultipleItems, AChangeReachesEveryItemAndClearsTheMark) {
  qeltest::NotificationCounter counter(merged), itemCounter(a);
  EXPECT_TRUE(qeltest::SetTextAt(merged, dm("shotName"), "Take 3"));
  // Two items change, yet listeners of the merge are called once, not once per item.
  EXPECT_EQ(counter.Count(), 1);
  EXPECT_EQ(itemCounter.Count(), 1);
  EXPECT_EQ(ResultAt(dm("shotName")), kGetValueResult_Single);
  EXPECT_EQ(TextAt(a, dm("shotName")), "Take 3");
  EXPECT_EQ(TextAt(b, dm("shotName")), "Take 3");
  // Setting the text the merge shows for an equal value changes nothing.
  EXPECT_FALSE(qeltest::SetTextAt(merged, dm("scene"), "Harbour"));
  EXPECT_EQ(counter.Count(), 1);
}

TEST_F(MultipleItems, AnItemChangeRebuildsTheMergeInTheSameObject) {
  qeltest::NotificationCounter counter(merged);
  // The temporary access ends with this statement, so it is not held during the change below. Only
  // the pointer is kept, to compare the object's identity.
  __XMPMeta__* const before = *MetaDataReadAccess(merged);
  qeltest::SetTextAt(b, dm("scene"), "Quay");
  EXPECT_EQ(counter.Count(), 1);
  EXPECT_EQ(*MetaDataReadAccess(merged), before);
  EXPECT_EQ(ResultAt(dm("scene")), kGetValueResult_Multiple);
}

TEST_F(MultipleItems, WithoutItemsThereIsNoMetadata) {
  auto const none = MultipleItemsProvider::Create({});
  EXPECT_FALSE(none->HasMetadata());
  auto const empties = MultipleItemsProvider::Create({qeltest::ProviderWithoutMetadata()});
  EXPECT_FALSE(empties->HasMetadata());
  auto const one = MultipleItemsProvider::Create({a, qeltest::ProviderWithoutMetadata()});
  // An item without metadata is left out of the comparison. If it counted as lacking the value,
  // shotName would be multiple and read as empty text.
  EXPECT_EQ(TextAt(one, dm("shotName")), "Take 1");
}
