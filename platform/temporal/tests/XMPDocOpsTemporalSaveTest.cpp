// Saving a temporal document: what PrepareForSave writes of changed markers and tracks, which
// markers it finds changed, and the instance and history event it records.

#include <qeltemporalxmp/XMPDocOpsTemporal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <korvelxmp/XMPIterator.h>
#include <korvelxmp/XMPNamespaces.h>

#include "XMPDocOpsTemporalTestSupport.h"

namespace {

using namespace qeltemporalxmp::testsupport;

// Drops the found flag, so a test that has to tell a missing field from an empty one asks
// DoesStructFieldExist instead.
std::string StructField(XMPMeta const& xmp, std::string const& path, char const* name,
                        char const* fieldNS = ns::kXMPDynamicMedia) {
  std::string value;
  xmp.GetStructField(ns::kXMPDynamicMedia, path, fieldNS, name, &value, nullptr);
  return value;
}

// --- Writing -------------------------------------------------------------------------------------

TEST(XMPDocOpsTemporalWriteTest, EditedMarkersRoundTripThroughTheXMP) {
  // The third marker has no duration and carries a dc:title, two things a careless rewrite would
  // add or lose.
  Opened opened(
      Packet(Track("Speech", "f25",
                   Word("one", 0, 4) + Word("two", 5, 4) +
                       Marker("<xmpDM:startTime>10</xmpDM:startTime><xmpDM:name>three</xmpDM:name>"
                              "<dc:title>kept by other tools</dc:title>")) +
             Track("Speech", "f25", Word("second track", 0, 1))));
  XMPTrack& track = opened.First();
  auto it = track.MarkerListIteratorBegin();
  // The replacement keeps the old start, so the marker's key in the list stays right, while its
  // duration shrinks from 4 frames to 3.
  Info const replacement(
      "ONE", "", it->second.startTicks, 3 * kTicksPerFrame25, "Speech", "", "", "",
      {XMPCuePointParam("primary", "won"), XMPCuePointParam("secondary", "on")}, "Anna", "-1");
  it->second = replacement;
  // Removes "two", so "three" moves from item 3 to item 2 and the marker added below becomes item
  // 3.
  track.RemoveMarker(std::next(it));
  Info const inserted("new", "", 20 * kTicksPerFrame25, kTicksPerFrame25, "Speech", "", "", "", {},
                      "", "");
  track.AddMarker(track.MarkerListIteratorEnd(), inserted);
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave("Test Agent", 0));

  // Parses the serialized text afresh, so the checks see what was stored and not what the first
  // document still holds in memory.
  Opened reread(opened.xmp->SerializeToBuffer());
  ASSERT_EQ(TrackTypes(reread.doc), (std::vector<std::string>{"Speech", "Speech"}));
  XMPTrack& again = reread.First();
  ASSERT_EQ(Names(again), (std::vector<std::string>{"ONE", "three", "new"}));
  // Compares values alone, which is why a marker read back into a track can equal the
  // free-standing one it was written from.
  EXPECT_EQ(again.MarkerListIteratorBegin()->second, replacement);
  EXPECT_EQ(std::prev(again.MarkerListIteratorEnd())->second, inserted);
  // The unknown field of the untouched marker is written back; its missing duration stays
  // missing.
  std::string const third = "Tracks[1]/xmpDM:markers[2]";
  EXPECT_EQ(StructField(*reread.xmp, third, "title", ns::kDublinCore), "kept by other tools");
  EXPECT_FALSE(reread.xmp->DoesStructFieldExist(ns::kXMPDynamicMedia, third, ns::kXMPDynamicMedia,
                                                "duration"));
  // The start went in as 20 frames' worth of ticks and has to come out as the frame number 20.
  EXPECT_EQ(StructField(*reread.xmp, "Tracks[1]/xmpDM:markers[3]", "startTime"), "20");
  EXPECT_EQ(Names(*std::next(reread.doc.TrackListIteratorBegin())),
            std::vector<std::string>{"second track"});
}

/// The nodes below path, depth first with qualifiers, as "relative path = value (options)".
std::vector<std::string> Nodes(XMPMeta const& xmp, std::string const& path) {
  // Paths are cut to the part below path, so an item's nodes still compare equal after its index
  // has changed. The options are included so that a change of form, such as a Bag turned into a
  // Seq, shows up too.
  std::vector<std::string> nodes;
  korvel::xmp::XMPIteratorPtr const it = korvel::xmp::XMPIterator::New(xmp, ns::kXMPDynamicMedia, path);
  std::string nodePath;
  std::string value;
  korvel::xmp::OptionBits options = 0;
  while (it->Next(nullptr, &nodePath, &value, &options)) {
    nodes.push_back(nodePath.substr(path.size()) + " = " + value + " (" + std::to_string(options) +
                    ")");
  }
  return nodes;
}

// A cue-point parameter with a key and no value, to show that a save does not add an empty value
// to it.
std::string KeyOnlyParam(char const* key) {
  return std::string("<xmpDM:cuePointParams><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><xmpDM:key>") +
         key + "</xmpDM:key></rdf:li></rdf:Seq></xmpDM:cuePointParams>";
}

// A save writes what changed and nothing else: markers stored out of start order keep their
// order, empty fields stay, a Bag stays a Bag, a parameter without value gains none, fields of
// other namespaces stay; the edited marker keeps its other fields in their order.
TEST(XMPDocOpsTemporalWriteTest, ASaveWritesOnlyWhatChanged) {
  // By item the first track holds late (50), edit me (0), gone (10) and kept (20), so item order
  // and start order differ. The second track is a Bag, also out of start order, and is not edited.
  Opened opened(Packet(
      Track("Speech", "f25",
            Word("late", 50, 5) +
                Marker("<xmpDM:startTime>0</xmpDM:startTime><xmpDM:duration>4</xmpDM:duration>"
                       "<xmpDM:name>edit me</xmpDM:name><xmpDM:comment></xmpDM:comment>"
                       "<dc:title>theirs</dc:title><xmpDM:speaker>A</xmpDM:speaker>" +
                       KeyOnlyParam("flag")) +
                Word("gone", 10, 3) +
                Marker("<xmpDM:startTime>20</xmpDM:startTime><xmpDM:name>kept</xmpDM:name>"
                       "<xmpDM:location></xmpDM:location>" + KeyOnlyParam("mark"))) +
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:trackType>Comment</xmpDM:trackType>"
      "<xmpDM:frameRate>f25</xmpDM:frameRate><xmpDM:markers><rdf:Bag>" +
      Marker("<xmpDM:startTime>7</xmpDM:startTime><xmpDM:name></xmpDM:name>"
             "<dc:title>note</dc:title>" + KeyOnlyParam("k")) +
      Word("b", 3, 1) + "</rdf:Bag></xmpDM:markers></rdf:li>"));
  XMPMeta const& xmp = *opened.xmp;
  std::string const markers = "Tracks[1]/xmpDM:markers";
  auto const item = [&](int i) { return markers + "[" + std::to_string(i) + "]"; };
  // These snapshots have to be taken before the edits, while the items still have their old
  // numbers: late is 1, edit me is 2 and kept is 4.
  std::vector<std::string> const otherTrack = Nodes(xmp, "Tracks[2]");
  std::vector<std::string> const late = Nodes(xmp, item(1));
  std::vector<std::string> edited = Nodes(xmp, item(2));
  std::vector<std::string> const kept = Nodes(xmp, item(4));

  XMPTrack& track = opened.First();
  // The list is sorted by start, unlike the items, so the iterators below count in this order.
  ASSERT_EQ(Names(track), (std::vector<std::string>{"edit me", "gone", "kept", "late"}));
  auto const first = track.MarkerListIteratorBegin();
  first->second.SetMarkerField(Info::kInfoField_Name, "edited");
  track.RemoveMarker(std::next(first));
  // The end is no fitting hint for frame 30 because late starts at 50. The marker goes in between
  // kept and late, which makes kept its predecessor.
  track.AddMarker(track.MarkerListIteratorEnd(),
                  Info("new", "", 30 * kTicksPerFrame25, 0, "Speech", "", "", "", {}, "", ""));
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));

  EXPECT_EQ(Nodes(xmp, "Tracks[2]"), otherTrack);
  EXPECT_EQ(Nodes(xmp, item(1)), late);
  // The expected nodes are the old ones with the name replaced: the prefix "/xmpDM:name = " is 14
  // characters long and the old value "edit me" is 7.
  for (std::string& node : edited) {
    if (node.rfind("/xmpDM:name = ", 0) == 0) node.replace(14, 7, "edited");
  }
  EXPECT_EQ(Nodes(xmp, item(2)), edited);
  // Kept was item 4 and is item 3 now that gone has left; its nodes must be the same.
  EXPECT_EQ(Nodes(xmp, item(3)), kept);
  // The new marker follows the item of kept, its predecessor by start, and so becomes item 4,
  // although late, which starts after it, is item 1.
  EXPECT_EQ(StructField(xmp, item(4), "name"), "new");
  EXPECT_EQ(StructField(xmp, item(4), "startTime"), "30");
  EXPECT_EQ(xmp.CountArrayItems(ns::kXMPDynamicMedia, markers), 4);

  Opened reread(xmp.SerializeToBuffer());
  EXPECT_EQ(Names(reread.First()), (std::vector<std::string>{"edited", "kept", "new", "late"}));
}

TEST(XMPDocOpsTemporalWriteTest, NewMarkersStandAfterTheirPredecessorsItem) {
  struct Case {
    char const* what;
    // The two stored markers start at frames 10 and 20, so 1, 12 and 40 fall before, between and
    // after them.
    std::vector<int> starts;  // frames of the markers added
    std::vector<std::string> stored;  // names by item after the save
  } const cases[] = {
      {"before every marker", {1}, {"+1", "b", "d"}},
      {"between", {12}, {"b", "+12", "d"}},
      {"after every marker", {40}, {"b", "d", "+40"}},
      {"several, one after another", {40, 1, 41, 12}, {"+1", "b", "+12", "d", "+40", "+41"}},
  };
  for (Case const& c : cases) {
    // Each case opens its own document, so the item numbers of one do not depend on the additions
    // of another.
    Opened opened(Packet(Track("Speech", "f25", Word("b", 10, 1) + Word("d", 20, 1))));
    XMPTrack& track = opened.First();
    for (int start : c.starts) {
      // The end serves as the hint even where it does not fit, as for frame 1; AddMarker then
      // finds the place by the start.
      track.AddMarker(track.MarkerListIteratorEnd(),
                      Info("+" + std::to_string(start), "", start * kTicksPerFrame25, 0, "Speech",
                           "", "", "", {}, "", ""));
    }
    opened.doc.TrackListChanged();
    ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0)) << c.what;
    std::vector<std::string> stored;
    // Items are counted from 1. The loop reads as many as are expected, so a surplus item would go
    // unseen here and is caught by the count below.
    for (std::size_t i = 1; i <= c.stored.size(); ++i) {
      stored.push_back(StructField(*opened.xmp, "Tracks[1]/xmpDM:markers[" + std::to_string(i) + "]",
                                   "name"));
    }
    EXPECT_EQ(stored, c.stored) << c.what;
    EXPECT_EQ(opened.xmp->CountArrayItems(ns::kXMPDynamicMedia, "Tracks[1]/xmpDM:markers"),
              static_cast<std::int32_t>(c.stored.size()))
        << c.what;
  }
}

// The XMP changed under the document: where the track's markers are still those it read, the
// save still writes only its change; where they are not, it writes the track whole.
TEST(XMPDocOpsTemporalWriteTest, ChangesUnderTheDocumentDecideHowATrackIsWritten) {
  // The markers are stored as a Bag because that tells the two ways of saving apart: a save in
  // place leaves the Bag, and a track written whole comes out as a Seq.
  std::string const packet =
      Packet("<rdf:li rdf:parseType=\"Resource\"><xmpDM:trackType>Speech</xmpDM:trackType>"
             "<xmpDM:frameRate>f25</xmpDM:frameRate><xmpDM:markers><rdf:Bag>" +
             Word("a", 0, 1) + Word("b", 2, 1) + Word("c", 4, 1) +
             "</rdf:Bag></xmpDM:markers></rdf:li>");
  std::string const markers = "Tracks[1]/xmpDM:markers";
  struct Case {
    char const* what;
    std::function<void(XMPMeta&)> change;
    // True where the outside change leaves the track's markers as the document read them, as with
    // dc:format. It is false where a marker was deleted or renamed in the XMP.
    bool inPlace;
    std::vector<std::string> names;  // as stored after the save
  } const cases[] = {
      {"nothing", [](XMPMeta&) {}, true, {"A", "b", "c"}},
      {"another property", [](XMPMeta& x) { x.SetProperty(ns::kDublinCore, "format", "f"); }, true,
       {"A", "b", "c"}},
      {"a marker removed", [&](XMPMeta& x) { x.DeleteArrayItem(ns::kXMPDynamicMedia, markers, 2); },
       false, {"A", "b", "c"}},
      {"a marker's name set",
       [&](XMPMeta& x) {
         // The document still holds "c" for this marker, and the expected names show that its own
         // value replaces the "C" set here.
         x.SetStructField(ns::kXMPDynamicMedia, markers + "[3]", ns::kXMPDynamicMedia, "name", "C");
       },
       false, {"A", "b", "c"}},
  };
  for (Case const& c : cases) {
    Opened opened(packet);
    EXPECT_TRUE(opened.doc.IsUpToDate()) << c.what;
    // Changes the XMP after the document has read it, so what the document remembers of the items
    // may no longer match them.
    c.change(*opened.xmp);
    // Gives the save something of its own to write in every case, even where the XMP was not
    // touched.
    opened.First().MarkerListIteratorBegin()->second.SetMarkerField(Info::kInfoField_Name, "A");
    opened.doc.TrackListChanged();
    ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0)) << c.what;
    // After the save the document and the XMP agree again, also where the track had to be written
    // whole.
    EXPECT_TRUE(opened.doc.IsUpToDate()) << c.what;
    korvel::xmp::OptionBits options = 0;
    opened.xmp->GetProperty(ns::kXMPDynamicMedia, markers, nullptr, &options);
    // The mask leaves just the bits for the kind of array, so other option bits cannot disturb the
    // comparison.
    EXPECT_EQ(options & korvel::xmp::kProp_ArrayFormMask,
              c.inPlace ? korvel::xmp::kArray_Bag : korvel::xmp::kArray_Seq)
        << c.what;
    Opened reread(opened.xmp->SerializeToBuffer());
    EXPECT_EQ(Names(reread.First()), c.names) << c.what;
  }
}

TEST(XMPDocOpsTemporalWriteTest, TimesFinerThanATickAreWrittenBackAsRead) {
  // 254016000000 frames a second: 360 frames to a tick. Frame 7 reads as tick 0.
  Opened opened(Packet(Track("Speech", "f254016000000", Word("a", 7, 720) + Word("b", 1000, 1))));
  XMPTrack& track = opened.First();
  EXPECT_EQ(track.MarkerListIteratorBegin()->second.startTicks, 0);
  EXPECT_EQ(track.MarkerListIteratorBegin()->second.durationTicks, 2);
  // Changes b and leaves a alone, so one save shows both a converted time and one that has to stay
  // as read.
  std::next(track.MarkerListIteratorBegin())->second.SetDurationTicks(5);  // changed: converted
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));
  // Converting tick 0 back would give frame 0, so the 7 shows that the unchanged item was not
  // rewritten from its ticks.
  EXPECT_EQ(StructField(*opened.xmp, "Tracks[1]/xmpDM:markers[1]", "startTime"), "7");
  EXPECT_EQ(StructField(*opened.xmp, "Tracks[1]/xmpDM:markers[1]", "duration"), "720");
  // 5 ticks at 360 frames each make 1800.
  EXPECT_EQ(StructField(*opened.xmp, "Tracks[1]/xmpDM:markers[2]", "duration"), "1800");
}

TEST(XMPDocOpsTemporalWriteTest, SaveRecordsANewInstanceInTheHistory) {
  Opened opened(Packet(Track("Speech", "f25", Word("a", 0, 1)),
                       "<xmpMM:InstanceID>xmp.iid:old</xmpMM:InstanceID>"));
  // Returns false because TrackListChanged was not called, and the old instance ID stays.
  EXPECT_FALSE(opened.doc.PrepareForSave(nullptr, 0));  // nothing changed: nothing written
  std::string id;
  opened.xmp->GetProperty(ns::kXMPMediaManagement, "InstanceID", &id, nullptr);
  EXPECT_EQ(id, "xmp.iid:old");

  // No marker is edited here: the call by itself is enough to make the next save record a new
  // instance and an event.
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave("Agent", 0));
  opened.xmp->GetProperty(ns::kXMPMediaManagement, "InstanceID", &id, nullptr);
  // The ID is generated, so the test can check that it differs from the old one and has the right
  // prefix, not its exact value.
  EXPECT_NE(id, "xmp.iid:old");
  EXPECT_EQ(id.rfind("xmp.iid:", 0), 0u);
  EXPECT_EQ(opened.xmp->CountArrayItems(ns::kXMPMediaManagement, "History"), 1);
  // Reads from item 1, the one event in a history that the packet did not have.
  auto const event = [&](char const* field) {
    std::string value;
    opened.xmp->GetStructField(ns::kXMPMediaManagement, "History[1]", ns::kResourceEvent, field,
                               &value, nullptr);
    return value;
  };
  EXPECT_EQ(event("action"), "saved");
  // The event names the new instance, which ties the change it records to that ID.
  EXPECT_EQ(event("instanceID"), id);
  EXPECT_EQ(event("changed"), "/metadata/xmpDM/Tracks");
  EXPECT_EQ(event("softwareAgent"), "Agent");
  // The time of the save varies from run to run, so its length is compared, 20 characters for a
  // UTC time in whole seconds.
  EXPECT_EQ(event("when").size(), std::string("2026-01-01T00:00:00Z").size());
  EXPECT_EQ(XMPDocOpsTemporal::TracksPartKey(), "/metadata/xmpDM/Tracks");

  // Seen from the new instance the tracks are unchanged; seen from the one before the save they
  // have changed.
  EXPECT_FALSE(opened.doc.HasPartChanged(id.c_str(), "/metadata/xmpDM/Tracks"));
  EXPECT_TRUE(opened.doc.HasPartChanged("xmp.iid:old", "/metadata/xmpDM/Tracks"));
  EXPECT_FALSE(opened.doc.HasChanges());
}

TEST(XMPDocOpsTemporalWriteTest, TextTheToolkitCannotStoreRaisesWithNothingWritten) {
  Opened opened(Packet(Track("Speech", "f25", Word("a", 0, 1) + Word("b", 2, 1)) +
                       Track("Speech", "f25", Word("c", 0, 1))));
  // Taken before the edits so that the failed save can be compared with it as a whole.
  std::string const before = opened.xmp->SerializeToBuffer();
  // The first track is fine; the second holds a control character, as a paste may bring.
  opened.First().MarkerListIteratorBegin()->second.SetMarkerField(Info::kInfoField_Name, "A");
  std::next(opened.doc.TrackListIteratorBegin())
      ->MarkerListIteratorBegin()
      ->second.SetMarkerField(Info::kInfoField_Speaker, "bell\x07");
  // Both tracks now have a change to write, and the one that can be stored comes first. A save
  // that wrote track by track would leave its "A" behind when the second raised.
  opened.doc.TrackListChanged();
  EXPECT_THROW(opened.doc.PrepareForSave(nullptr, 0), korvel::xmp::XMPException);
  EXPECT_EQ(opened.xmp->SerializeToBuffer(), before);
  // The changes still count as pending, so the caller can correct the text and save again.
  EXPECT_TRUE(opened.doc.HasChanges());

  // What the failed save did not write is written by the next one.
  std::next(opened.doc.TrackListIteratorBegin())
      ->MarkerListIteratorBegin()
      ->second.SetMarkerField(Info::kInfoField_Speaker, "bell");
  // TrackListChanged is not called again: the failed save must have kept that notice as well as
  // the listed markers.
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));
  Opened reread(opened.xmp->SerializeToBuffer());
  // The "A" was set before the failed save and not touched since, so finding it here shows that
  // the failure did not drop it.
  EXPECT_EQ(Names(reread.First()), (std::vector<std::string>{"A", "b"}));
}

// --- Which markers a save finds changed ----------------------------------------------------------

/// The markers of the track, in list order, as values.
std::vector<Info> Markers(XMPTrack& track) {
  // The copies belong to no ledger, so a list taken here does not follow later changes to the
  // track.
  std::vector<Info> markers;
  for (auto it = track.MarkerListIteratorBegin(); it != track.MarkerListIteratorEnd(); ++it) {
    markers.push_back(it->second);
  }
  return markers;
}

// Every way a marker of a track can change reaches the next save, which writes it and leaves every
// other marker's item exactly as stored: the setters, assignment, adding and removing, markers put
// into or taken out of the marker list directly, a node moved to another key.
TEST(XMPDocOpsTemporalChangeTest, EveryChangeOfAMarkerIsWrittenByTheNextSave) {
  using Change = std::function<void(XMPTrack&)>;
  // The index counts from 0 in list order, while item numbers count from 1. The four markers are
  // stored in start order, so index 1 is item 2.
  auto const at = [](XMPTrack& track, int index) {
    return std::next(track.MarkerListIteratorBegin(), index);
  };
  auto const word = [](char const* name, int frame) {
    return Info(name, "", frame * kTicksPerFrame25, kTicksPerFrame25, "Speech", "", "", "", {}, "",
                "");
  };
  struct Case {
    char const* what;
    Change change;
    // Names alone would not show a damaged item, which is why the pairs below them compare whole
    // nodes.
    std::vector<std::string> names;             // by item after the save
    std::vector<std::pair<int, int>> untouched;  // (item after, item before): the same nodes
  } const cases[] = {
      {"start set", [&](XMPTrack& t) { at(t, 1)->second.SetStartTicks(12 * kTicksPerFrame25); },
       {"a", "b", "c", "d"}, {{1, 1}, {3, 3}, {4, 4}}},
      {"duration set", [&](XMPTrack& t) { at(t, 2)->second.SetDurationTicks(7 * kTicksPerFrame25); },
       {"a", "b", "c", "d"}, {{1, 1}, {2, 2}, {4, 4}}},
      {"cue-point parameters set",
       [&](XMPTrack& t) { at(t, 3)->second.SetCuePointParams({XMPCuePointParam("primary", "D")}); },
       {"a", "b", "c", "d"}, {{1, 1}, {2, 2}, {3, 3}}},
      {"text field set",
       [&](XMPTrack& t) { at(t, 0)->second.SetMarkerField(Info::kInfoField_Speaker, "Ann"); },
       {"a", "b", "c", "d"}, {{2, 2}, {3, 3}, {4, 4}}},
      {"extra fields set",
       [&](XMPTrack& t) { at(t, 1)->second.SetExtraFields({{ns::kDublinCore, "title", "t"}}); },
       {"a", "b", "c", "d"}, {{1, 1}, {3, 3}, {4, 4}}},
      {"assigned", [&](XMPTrack& t) { at(t, 2)->second = word("C", 21); }, {"a", "b", "C", "d"},
       {{1, 1}, {2, 2}, {4, 4}}},
      {"move-assigned from another track's marker",
       [&](XMPTrack& t) {
         // This track ends with the lambda, so the marker of the tested track must not depend on
         // it afterwards.
         XMPTrack other("Speech", "", XMPFrameRate{25, 1});
         auto const source = other.AddMarker(other.MarkerListIteratorEnd(), word("B", 11));
         at(t, 1)->second = std::move(source->second);
         // The source belongs to a track, so the move has to leave its values in place.
         EXPECT_EQ(Field(source->second, Info::kInfoField_Name), "B");
       },
       {"a", "B", "c", "d"}, {{1, 1}, {3, 3}, {4, 4}}},
      {"added", [&](XMPTrack& t) { t.AddMarker(at(t, 2), word("e", 15)); },
       {"a", "b", "e", "c", "d"}, {{1, 1}, {2, 2}, {4, 3}, {5, 4}}},
      {"removed", [&](XMPTrack& t) { t.RemoveMarker(at(t, 1)); }, {"a", "c", "d"},
       {{1, 1}, {2, 3}, {3, 4}}},
      {"inserted into the list directly",
       [&](XMPTrack& t) { t.GetMarkerList().emplace(15 * kTicksPerFrame25, word("e", 15)); },
       {"a", "b", "e", "c", "d"}, {{1, 1}, {2, 2}, {4, 3}, {5, 4}}},
      {"erased from the list directly", [&](XMPTrack& t) { t.GetMarkerList().erase(at(t, 1)); },
       {"a", "c", "d"}, {{1, 1}, {2, 3}, {3, 4}}},
      {"erased and another inserted directly",
       [&](XMPTrack& t) {
         // One marker goes and another comes, so the list is back at 4 and its size alone does not
         // give the change away. The new one bypasses AddMarker and has no ledger until the save
         // finds it.
         t.GetMarkerList().erase(at(t, 1));
         t.GetMarkerList().emplace(15 * kTicksPerFrame25, word("e", 15));
       },
       {"a", "e", "c", "d"}, {{1, 1}, {3, 3}, {4, 4}}},
      {"changed under another key",
       [&](XMPTrack& t) {
         // Extracting keeps the marker alive at the same address, so it stays with its ledger and
         // can still list its change while outside the list.
         auto node = t.GetMarkerList().extract(at(t, 2));
         node.mapped().SetMarkerField(Info::kInfoField_Name, "C");
         // The key moves to frame 25 while the marker's own start stays at 20. It still sorts
         // between b and d, so its item keeps its place.
         node.key() = 25 * kTicksPerFrame25;
         t.GetMarkerList().insert(std::move(node));
       },
       {"a", "b", "C", "d"}, {{1, 1}, {2, 2}, {4, 4}}},
      {"changed and changed back",
       [&](XMPTrack& t) {
         // Both markers end with the values they had, yet setting them lists them. The save must
         // then leave their items as they were, including the dc:title of d.
         at(t, 0)->second.SetMarkerField(Info::kInfoField_Name, "x");
         at(t, 0)->second.SetMarkerField(Info::kInfoField_Name, "a");
         at(t, 3)->second.SetStartTicks(31 * kTicksPerFrame25);
         at(t, 3)->second.SetStartTicks(30 * kTicksPerFrame25);
       },
       {"a", "b", "c", "d"}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"changed, then removed",
       [&](XMPTrack& t) {
         // The marker is listed as changed and then destroyed, which leaves a null entry in the
         // ledger; the save has to skip that entry and still remove the item.
         at(t, 1)->second.SetStartTicks(12 * kTicksPerFrame25);
         t.RemoveMarker(at(t, 1));
       },
       {"a", "c", "d"}, {{1, 1}, {2, 3}, {3, 4}}},
  };
  std::string const markers = "Tracks[1]/xmpDM:markers";
  auto const item = [&](int i) { return markers + "[" + std::to_string(i) + "]"; };
  for (Case const& c : cases) {
    Opened opened(Packet(Track("Speech", "f25",
                               Word("a", 0, 1) + Word("b", 10, 1) + Word("c", 20, 1) +
                                   Marker("<xmpDM:startTime>30</xmpDM:startTime><xmpDM:name>d"
                                          "</xmpDM:name><dc:title>theirs</dc:title>")) +
                         Track("Comment", "f25", Word("note", 0, 1))));
    // A reference to the live XMP, so the reads below see the result of each save.
    XMPMeta const& xmp = *opened.xmp;
    std::vector<std::vector<std::string>> before;
    // Snapshots of all four items, taken before the change runs.
    for (int i = 1; i <= 4; ++i) before.push_back(Nodes(xmp, item(i)));
    std::vector<std::string> const otherTrack = Nodes(xmp, "Tracks[2]");
    XMPTrack& track = opened.First();
    c.change(track);
    opened.doc.TrackListChanged();
    ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0)) << c.what;

    std::vector<std::string> names;
    for (int i = 1; i <= xmp.CountArrayItems(ns::kXMPDynamicMedia, markers); ++i) {
      names.push_back(StructField(xmp, item(i), "name"));
    }
    EXPECT_EQ(names, c.names) << c.what;
    // A pair such as {2, 3} says that item 2 now has the nodes item 3 had before. The vector
    // counts from 0, hence the subtraction.
    for (auto const& kept : c.untouched) {
      EXPECT_EQ(Nodes(xmp, item(kept.first)), before[kept.second - 1])
          << c.what << ": item " << kept.first;
    }
    EXPECT_EQ(Nodes(xmp, "Tracks[2]"), otherTrack) << c.what;
    // Reading the result back compares complete markers in list order, including those the case
    // changed.
    Opened reread(xmp.SerializeToBuffer());
    EXPECT_EQ(Markers(reread.First()), Markers(track)) << c.what;

    // The next change after the save is found as well.
    std::prev(track.MarkerListIteratorEnd())->second.SetMarkerField(Info::kInfoField_Name, "last");
    // A second save works on the item numbers the first one left behind, so bookkeeping that is
    // off by one item would show up here.
    opened.doc.TrackListChanged();
    ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0)) << c.what;
    Opened again(xmp.SerializeToBuffer());
    EXPECT_EQ(Markers(again.First()), Markers(track)) << c.what;
  }
}

// A marker taken out of the list and kept loses its item at the next save; put back later, it is
// a new marker.
TEST(XMPDocOpsTemporalChangeTest, AMarkerKeptOutsideTheListIsRemovedAndComesBackAsNew) {
  Opened opened(Packet(Track("Speech", "f25", Word("a", 0, 1) + Word("b", 10, 1) + Word("c", 20, 1))));
  XMPMeta const& xmp = *opened.xmp;
  std::string const markers = "Tracks[1]/xmpDM:markers";
  XMPTrack& track = opened.First();
  // The handle keeps the marker alive, so no destructor runs and the ledger is not told. The save
  // has to notice for itself that the marker is no longer in the list.
  auto node = track.GetMarkerList().extract(std::next(track.MarkerListIteratorBegin()));
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));
  // The item of b is gone although the marker still exists in the node handle.
  EXPECT_EQ(Names(Opened(xmp.SerializeToBuffer()).First()), (std::vector<std::string>{"a", "c"}));

  // Puts the same marker object back, whose old item was removed by the save above.
  track.GetMarkerList().insert(std::move(node));
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));
  // Three items mean that b was given a new one, once, and that a and c kept theirs.
  EXPECT_EQ(xmp.CountArrayItems(ns::kXMPDynamicMedia, markers), 3);
  EXPECT_EQ(Names(Opened(xmp.SerializeToBuffer()).First()),
            (std::vector<std::string>{"a", "b", "c"}));
}

// Long runs of removals, additions and changes, saved in turn, on a track stored out of start
// order: after each save the items are the markers the track holds, every new one after its
// predecessor's item (the first one first), every other in its place.
TEST(XMPDocOpsTemporalChangeTest, ManySavesInTurnKeepTheItemsInStep) {
  std::string stored;
  // A model of the item order, updated by the rules stated above and compared with the XMP after
  // each round.
  std::vector<std::string> byItem;  // names by item, as the saves must leave them
  for (int i = 0; i < 40; ++i) {
    // 17 and 40 share no factor, so each frame from 0 to 390 in steps of 10 comes up once: 0, 170,
    // 340, 110 and so on. The names built from them are therefore unique.
    int const frame = (i * 17) % 40 * 10;  // out of start order
    std::string const name = "w" + std::to_string(frame);
    stored += Word(name, frame, 5);
    byItem.push_back(name);
  }
  Opened opened(Packet(Track("Speech", "f25", stored)));
  XMPMeta const& xmp = *opened.xmp;
  XMPTrack& track = opened.First();
  // A fixed seed makes each run perform the same operations, so a failing round can be repeated.
  std::uint32_t random = 12345;
  auto const next = [&random](std::uint32_t bound) {
    // Unsigned arithmetic wraps by definition, which the generator relies on. Its low bits repeat
    // after short periods, so the lowest 8 are dropped before the remainder is taken.
    random = random * 1103515245u + 12345u;
    return (random >> 8) % bound;
  };
  int added = 0;
  for (int round = 0; round < 60; ++round) {
    // Markers added in this round have no item until the save, so they are held apart from byItem.
    std::vector<std::string> newNames;
    for (std::uint32_t op = 0, ops = 1 + next(3); op < ops; ++op) {
      std::uint32_t const kind = next(3);
      std::size_t const size = track.GetMarkerList().size();
      // The last marker is not removed: with one left, a removal turns into a speaker change
      // further down.
      if (kind == 0 && size > 1) {
        auto const it = std::next(track.MarkerListIteratorBegin(), next(size));
        // Copied before the removal, which destroys the marker that holds it.
        std::string const name = Field(it->second, Info::kInfoField_Name);
        track.RemoveMarker(it);
        auto const found = std::find(byItem.begin(), byItem.end(), name);
        if (found != byItem.end()) byItem.erase(found);
        // A marker added and removed within the same round gets no item, so it must leave newNames
        // too.
        auto const fresh = std::find(newNames.begin(), newNames.end(), name);
        if (fresh != newNames.end()) newNames.erase(fresh);
      } else if (kind == 1) {
        std::string const name = "n" + std::to_string(++added);
        // Frames run from 0 to 419, so a new marker can share its start with another or come after
        // the last stored one, at 390. With equal starts it goes in behind those already there.
        track.AddMarker(track.MarkerListIteratorEnd(),
                        Info(name, "", next(420) * kTicksPerFrame25, kTicksPerFrame25, "Speech", "",
                             "", "", {}, "", ""));
        newNames.push_back(name);
      } else if (size > 0) {
        auto const it = std::next(track.MarkerListIteratorBegin(), next(size));
        // A change of speaker moves nothing, so the model stays as it is.
        it->second.SetMarkerField(Info::kInfoField_Speaker, "s" + std::to_string(round));
      }
    }
    // New markers take their items in list order.
    for (auto it = track.MarkerListIteratorBegin(); it != track.MarkerListIteratorEnd(); ++it) {
      std::string const name = Field(it->second, Info::kInfoField_Name);
      if (std::find(newNames.begin(), newNames.end(), name) == newNames.end()) continue;
      // The first marker of the list has no predecessor, so its item goes to the front.
      auto place = byItem.begin();
      if (it != track.MarkerListIteratorBegin()) {
        // The predecessor is already in byItem even if it is new itself, because the walk follows
        // list order and placed it one step earlier.
        place = std::next(std::find(byItem.begin(), byItem.end(),
                                    Field(std::prev(it)->second, Info::kInfoField_Name)));
      }
      byItem.insert(place, name);
    }
    opened.doc.TrackListChanged();
    ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0)) << round;
    std::vector<std::string> names;
    std::string const markers = "Tracks[1]/xmpDM:markers";
    for (int i = 1; i <= xmp.CountArrayItems(ns::kXMPDynamicMedia, markers); ++i) {
      names.push_back(StructField(xmp, markers + "[" + std::to_string(i) + "]", "name"));
    }
    // Stops at the first round that differs, since the model carries over and later rounds would
    // fail as a consequence.
    ASSERT_EQ(names, byItem) << round;
    Opened reread(xmp.SerializeToBuffer());
    ASSERT_EQ(Markers(reread.First()), Markers(track)) << round;
  }
}

// --- The history a save records ------------------------------------------------------------------

TEST(XMPDocOpsTemporalHistoryTest, SaveKeepsAHistoryThatIsNoArray) {
  // History is a plain text here, so there is no array to which the save could append its event.
  Opened opened(
      Packet(Track("Speech", "f25", Word("a", 0, 1)), "<xmpMM:History>lost</xmpMM:History>"));
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));
  std::string history;
  opened.xmp->GetProperty(ns::kXMPMediaManagement, "History", &history, nullptr);
  // The foreign value must survive, and the save must succeed without its event.
  EXPECT_EQ(history, "lost");
  std::string id;
  ASSERT_TRUE(opened.xmp->GetProperty(ns::kXMPMediaManagement, "InstanceID", &id, nullptr));
  // Without an event in the history, the new instance still has to count as up to date for the
  // tracks.
  EXPECT_FALSE(opened.doc.HasPartChanged(id.c_str(), "/metadata/xmpDM/Tracks"));
}

// Every save replaces the InstanceID; one that is no simple value is replaced as well, so the save
// is written whole instead of raising after the tracks.
TEST(XMPDocOpsTemporalHistoryTest, SaveReplacesAnInstanceIDThatIsNoSimpleValue) {
  // The InstanceID is a struct in the first packet and an array in the second; neither can simply
  // be given a new text value.
  for (char const* instance :
       {"<xmpMM:InstanceID rdf:parseType=\"Resource\"><xmpMM:x>1</xmpMM:x></xmpMM:InstanceID>",
        "<xmpMM:InstanceID><rdf:Seq><rdf:li>xmp.iid:1</rdf:li></rdf:Seq></xmpMM:InstanceID>"}) {
    Opened opened(Packet(Track("Speech", "f25", Word("a", 0, 1)), instance));
    opened.First().MarkerListIteratorBegin()->second.SetMarkerField(Info::kInfoField_Name, "b");
    opened.doc.TrackListChanged();
    // The edit above gives the tracks something to write, so an exception over the InstanceID
    // could leave the save half done.
    ASSERT_NO_THROW(opened.doc.PrepareForSave(nullptr, 0)) << instance;
    std::string id;
    korvel::xmp::OptionBits options = 0;
    ASSERT_TRUE(
        opened.xmp->GetProperty(ns::kXMPMediaManagement, "InstanceID", &id, &options));
    // No composite bit is left, so the struct or array was replaced by a simple value and not
    // merely given a text.
    EXPECT_EQ(options & korvel::xmp::kProp_CompositeMask, 0u) << instance;
    EXPECT_EQ(id.rfind("xmp.iid:", 0), 0u) << instance;
    EXPECT_FALSE(opened.doc.HasPartChanged(id.c_str(), "/metadata/xmpDM/Tracks")) << instance;
    // The marker's edit and the new ID both arrived, so the save was completed as a whole.
    EXPECT_EQ(StructField(*opened.xmp, "Tracks[1]/xmpDM:markers[1]", "name"), "b") << instance;
  }
}

}  // namespace
