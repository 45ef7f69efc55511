// Reading a temporal document: its tracks and markers as stored, the markers' own behaviour, and
// what HasPartChanged answers from the history and from the tracks themselves.

#include <qeltemporalxmp/XMPDocOpsTemporal.h>

#include <algorithm>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <korvelxmp/XMPNamespaces.h>

#include "XMPDocOpsTemporalTestSupport.h"

namespace {

using namespace qeltemporalxmp::testsupport;

// --- Reading -------------------------------------------------------------------------------------

TEST(XMPDocOpsTemporalReadTest, ReadsTracksInStoredOrderAndMarkersByStart) {
  // The Speech track stores "world" (frame 16) ahead of "Hello" (frame 0), while the Comment track
  // stands first in the list. This one packet therefore tells the two orders apart: tracks keep
  // their stored place, markers are sorted by start.
  Opened opened(Packet(
      Track("Comment", "f25", Word("note", 0, 5)) +
      Track(
          "Speech", "f25",
          Word("world", 16, 10) +
              Marker("<xmpDM:startTime>0</xmpDM:startTime><xmpDM:duration>14</xmpDM:duration>"
                     "<xmpDM:name>Hello</xmpDM:name><xmpDM:type>Speech</xmpDM:type>"
                     "<xmpDM:speaker>Anna</xmpDM:speaker><xmpDM:probability>88</xmpDM:probability>"
                     "<xmpDM:cuePointParams><rdf:Seq>"
                     "<rdf:li rdf:parseType=\"Resource\"><xmpDM:key>primary</xmpDM:key>"
                     "<xmpDM:value>Hallo</xmpDM:value></rdf:li>"
                     "<rdf:li rdf:parseType=\"Resource\"><xmpDM:key>other</xmpDM:key></rdf:li>"
                     "</rdf:Seq></xmpDM:cuePointParams>"),
          "Transcript")));
  ASSERT_EQ(TrackTypes(opened.doc), (std::vector<std::string>{"Comment", "Speech"}));
  // The second list entry may be dereferenced because the ASSERT above ends the test unless
  // exactly two tracks were read.
  XMPTrack& speech = *std::next(opened.doc.TrackListIteratorBegin());
  std::string name;
  speech.GetTrackName(name);
  EXPECT_EQ(name, "Transcript");
  // This has to be an ASSERT as well: the lines below dereference the first marker and the one
  // after it.
  ASSERT_EQ(Names(speech), (std::vector<std::string>{"Hello", "world"}));

  Info const& hello = speech.MarkerListIteratorBegin()->second;
  EXPECT_EQ(speech.MarkerListIteratorBegin()->first, 0);
  EXPECT_EQ(hello.startTicks, 0);
  // Stored times count frames, but the marker holds ticks, so the duration of 14 at f25 has to
  // come back as 14 frame lengths.
  EXPECT_EQ(hello.durationTicks, 14 * kTicksPerFrame25);
  EXPECT_EQ(Field(hello, Info::kInfoField_Speaker), "Anna");
  EXPECT_EQ(Field(hello, Info::kInfoField_Probability), "88");
  EXPECT_EQ(Field(hello, Info::kInfoField_Type), "Speech");
  ASSERT_EQ(hello.cuePointParams.size(), 2u);
  EXPECT_EQ(hello.cuePointParams[0], XMPCuePointParam("primary", "Hallo"));
  // The second stored cue point has a key and no value element; it is kept, with an empty value,
  // instead of being dropped.
  EXPECT_EQ(hello.cuePointParams[1], XMPCuePointParam("other", ""));
  Info const& world = std::next(speech.MarkerListIteratorBegin())->second;
  EXPECT_EQ(world.startTicks, 16 * kTicksPerFrame25);
  // A field missing from the stored marker reads as empty text, so a caller can't tell it from one
  // stored empty.
  EXPECT_EQ(Field(world, Info::kInfoField_Speaker), "");
}

// The accepted form is "f", digits, and optionally "s" with more digits, with no sign, blank or
// trailing text and neither number zero. The two limits differ: the numerator takes 254016000000,
// which needs more than 32 bits, while the smaller 99999999999 is refused as a denominator.
TEST(XMPDocOpsTemporalReadTest, FrameRateForms) {
  struct Case {
    char const* text;
    bool valid;
    std::int64_t numerator;
    std::int64_t denominator;
  } const cases[] = {
      {"f25", true, 25, 1},
      {"f30000s1001", true, 30000, 1001},
      {"f254016000000", true, 254016000000, 1},
      {"", false, 0, 0},
      {"f", false, 0, 0},
      {"25", false, 0, 0},
      {"F25", false, 0, 0},
      {"f0", false, 0, 0},
      {"f-25", false, 0, 0},
      {"f+25", false, 0, 0},
      {"f 25", false, 0, 0},
      {"f25 ", false, 0, 0},
      {"f25s", false, 0, 0},
      {"f25s0", false, 0, 0},
      {"f25s1s1", false, 0, 0},
      {"fs1001", false, 0, 0},
      {"f2.5", false, 0, 0},
      {"f99999999999999999999", false, 0, 0},
      {"f25s99999999999", false, 0, 0},
  };
  for (Case const& c : cases) {
    // Each case needs its own rate. The check for refused text expects the numerator still at its
    // initial 0, which a value left from an earlier valid case would spoil.
    XMPFrameRate rate;
    EXPECT_EQ(rate.Parse(c.text), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(rate.numerator, c.numerator) << c.text;
      EXPECT_EQ(rate.denominator, c.denominator) << c.text;
      // The text has to survive the round trip exactly, so a denominator of 1 is left out again:
      // 25/1 gives "f25", not "f25s1".
      EXPECT_EQ(rate.ToString(), c.text);
    } else {
      EXPECT_EQ(rate.numerator, 0) << c.text;  // left as it was
    }
  }
}

TEST(XMPDocOpsTemporalReadTest, FramesBecomeTicksAtTheTrackRate) {
  // The marker stored second starts at frame -2. Negative starts are legal and sort before zero,
  // so "b" is expected ahead of "a".
  Opened opened(Packet(Track("Speech", "f30000s1001", Word("a", 1, 3) + Word("b", -2, 0))));
  XMPTrack& track = opened.First();
  ASSERT_EQ(Names(track), (std::vector<std::string>{"b", "a"}));
  // One frame at 30000/1001 lasts 23543520 ticks, which makes 705600000 ticks a second (23543520 *
  // 30000 / 1001). At this rate a frame is a whole number of ticks, so frame -2 is exactly
  // -47087040.
  EXPECT_EQ(track.MarkerListIteratorBegin()->second.startTicks, -2 * 23543520);
  Info const& a = std::next(track.MarkerListIteratorBegin())->second;
  EXPECT_EQ(a.startTicks, 23543520);  // 1001/30000 of a second
  EXPECT_EQ(a.durationTicks, 3 * 23543520);
}

// Each of these items cannot be read as a track; it is not listed, the good track after it is,
// and saving leaves the bad item exactly as stored.
TEST(XMPDocOpsTemporalReadTest, UnreadableTracksAreSkippedAndKeptAsStored) {
  // The readable track follows the bad item in each packet, so a reader that gave up at the first
  // unreadable item would list nothing and fail.
  std::string const good = Track("Speech", "f25", Word("kept", 0, 1));
  struct Case {
    char const* what;
    std::string item;
  } const cases[] = {
      {"not a structure", "<rdf:li>Speech</rdf:li>"},
      {"no frame rate", Track("Speech", "", Word("x", 0, 1))},
      {"malformed frame rate", Track("Speech", "f25s0", Word("x", 0, 1))},
      {"marker without start",
       Track("Speech", "f25", Marker("<xmpDM:duration>3</xmpDM:duration>"))},
      {"fractional start",
       Track("Speech", "f25", Marker("<xmpDM:startTime>1.5</xmpDM:startTime>"))},
      {"start out of range",
       Track("Speech", "f25", Marker("<xmpDM:startTime>999999999999999999</xmpDM:startTime>"))},
      {"malformed duration",
       Track("Speech", "f25",
             Marker("<xmpDM:startTime>1</xmpDM:startTime><xmpDM:duration>x</xmpDM:duration>"))},
      {"marker not a structure", Track("Speech", "f25", "<rdf:li>7</rdf:li>")},
      {"markers not an array",
       "<rdf:li rdf:parseType=\"Resource\"><xmpDM:trackType>Speech</xmpDM:trackType>"
       "<xmpDM:frameRate>f25</xmpDM:frameRate><xmpDM:markers>none</xmpDM:markers></rdf:li>"},
      {"cue points not an array",
       Track("Speech", "f25",
             Marker("<xmpDM:startTime>1</xmpDM:startTime>"
                    "<xmpDM:cuePointParams>primary</xmpDM:cuePointParams>"))},
      {"cue point with an unknown field",
       Track("Speech", "f25",
             Marker("<xmpDM:startTime>1</xmpDM:startTime><xmpDM:cuePointParams><rdf:Seq>"
                    "<rdf:li rdf:parseType=\"Resource\"><xmpDM:key>k</xmpDM:key>"
                    "<dc:title>t</dc:title></rdf:li></rdf:Seq></xmpDM:cuePointParams>"))},
      {"marker field that is a structure",
       Track("Speech", "f25",
             Marker("<xmpDM:startTime>1</xmpDM:startTime>"
                    "<xmpDM:location rdf:parseType=\"Resource\"><xmpDM:name>n</xmpDM:name>"
                    "</xmpDM:location>"))},
  };
  for (Case const& c : cases) {
    // The bad item becomes Tracks[1] in the stored array and the good one Tracks[2], yet the
    // document lists the good one first. List position and stored index differ here, and a save
    // that confused them would overwrite the wrong item.
    Opened opened(Packet(c.item + good));
    ASSERT_EQ(TrackTypes(opened.doc), std::vector<std::string>{"Speech"}) << c.what;
    EXPECT_EQ(Names(opened.First()), std::vector<std::string>{"kept"}) << c.what;

    // The copy has to be taken before PrepareForSave, which writes the tracks and the history into
    // opened.xmp itself.
    XMPMetaPtr const before = opened.xmp->Clone();
    XMPTrack& track = opened.First();
    // The new marker starts one second in, at frame 25, and so belongs after "kept" at frame 0. It
    // gives the save a real difference to write into the good track.
    track.AddMarker(track.MarkerListIteratorEnd(),
                    Info("added", "", 25 * kTicksPerFrame25, 0, "Speech", "", "", "", {}, "", ""));
    opened.doc.TrackListChanged();
    ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0)) << c.what;
    // Reading the serialized text again checks what was written, not the markers still held in
    // memory. First() yields the good track because the unreadable item is again not listed.
    Opened reread(opened.xmp->SerializeToBuffer());
    EXPECT_EQ(Names(reread.First()), (std::vector<std::string>{"kept", "added"})) << c.what;
    // Item 1, the unreadable one, is unchanged: compare the objects without the track written
    // and without the save's history.
    for (XMPMeta* meta : {before.get(), opened.xmp.get()}) {
      // Array indexes count from 1, so removing item 2 takes out the good track and leaves the
      // unreadable one at index 1 in both objects.
      meta->DeleteArrayItem(ns::kXMPDynamicMedia, "Tracks", 2);
      meta->DeleteSchema(ns::kXMPMediaManagement);
    }
    // The comparison covers everything left in the two objects, so it also fails if the save
    // touches any property outside the track list and the media management schema.
    EXPECT_EQ(before->SerializeToBuffer(), opened.xmp->SerializeToBuffer()) << c.what;
  }
}

// The type is matched against the stored items, including those that cannot be read. If the first
// item of the type is unreadable the answer is null, even with a readable one behind it. Null can
// therefore mean that the type is absent or that its first track is unreadable, and a caller must
// not conclude that there is none.
TEST(XMPDocOpsTemporalReadTest, FirstTrackOfATypeIsNoLaterOneWhenItCannotBeRead) {
  std::string const unreadable = Marker("<xmpDM:duration>3</xmpDM:duration>");
  struct Case {
    char const* what;
    std::string tracks;
    char const* found;  // the first marker's name of the track found; null for none
  } const cases[] = {
      {"readable first", Track("Speech", "f25", Word("a", 0, 1)) +
                             Track("Speech", "f25", Word("b", 0, 1)), "a"},
      {"unreadable first", Track("Speech", "f25", unreadable) +
                               Track("Speech", "f25", Word("b", 0, 1)), nullptr},
      {"no frame rate first", Track("Speech", "", Word("a", 0, 1)) +
                                  Track("Speech", "f25", Word("b", 0, 1)), nullptr},
      {"unreadable after the first", Track("Speech", "f25", Word("a", 0, 1)) +
                                         Track("Speech", "f25", unreadable), "a"},
      {"unreadable of another type first", Track("Comment", "f25", unreadable) +
                                               Track("Speech", "f25", Word("b", 0, 1)), "b"},
      {"an item without a type first", "<rdf:li>Speech</rdf:li>" +
                                           Track("Speech", "f25", Word("b", 0, 1)), "b"},
      {"none", Track("Comment", "f25", Word("a", 0, 1)), nullptr},
  };
  for (Case const& c : cases) {
    Opened opened(Packet(c.tracks));
    XMPTrack* const track = opened.doc.FirstTrackOfType("Speech");
    if (c.found == nullptr) {
      EXPECT_EQ(track, nullptr) << c.what;
    } else {
      ASSERT_NE(track, nullptr) << c.what;
      // Taking front() needs at least one marker; every case that names a track here stores one in
      // it.
      EXPECT_EQ(Names(*track).front(), c.found) << c.what;
    }
  }
}

TEST(XMPDocOpsTemporalReadTest, NoTracksWithoutObjectOrTrackList) {
  // This document has no object to work on. Opening and saving report failure, while
  // HasPartChanged answers true, because nothing shows that the part is unchanged.
  XMPDocOpsTemporal doc;
  EXPECT_FALSE(doc.OpenXMP(static_cast<__XMPMeta__*>(nullptr), nullptr, 0));
  EXPECT_TRUE(TrackTypes(doc).empty());
  EXPECT_FALSE(doc.PrepareForSave(nullptr, 0));
  EXPECT_TRUE(doc.HasPartChanged("xmp.iid:1", "/metadata"));

  // The first packet has no track list at all; in the second, Tracks is a plain text value where
  // an array is expected. Both read as an empty list.
  for (std::string const& packet :
       {Packet(""), Packet("", "<xmpDM:Tracks>Speech</xmpDM:Tracks>")}) {
    Opened opened(packet);
    EXPECT_TRUE(TrackTypes(opened.doc).empty()) << packet;
  }
}

// --- Markers -------------------------------------------------------------------------------------

TEST(XMPTrackTest, AddMarkerLandsBeforeThePositionWhenItsStartFits) {
  XMPTrack track("Speech", "", XMPFrameRate{25, 1});
  auto const make = [](char const* name, std::int64_t start) {
    return Info(name, "", start, 0, "Speech", "", "", "", {}, "", "");
  };
  // The returned iterators are kept and used after further insertions and after another marker's
  // removal, so the list must keep them valid. A container that moves its elements would break
  // these checks.
  auto const b = track.AddMarker(track.MarkerListIteratorEnd(), make("b", 10));
  track.AddMarker(track.MarkerListIteratorEnd(), make("d", 30));
  auto const a = track.AddMarker(b, make("a", 10));  // equal start, before b
  EXPECT_EQ(std::next(a), b);
  // The position given is "d" at 30, the marker after "b" at 10. A start of 20 fits between them,
  // so the new marker lands directly before "d".
  auto const c = track.AddMarker(std::next(b), make("c", 20));
  EXPECT_EQ(std::prev(c), b);
  track.AddMarker(a, make("e", 40));   // does not fit before a: placed by start
  track.AddMarker(c, make("d2", 30));  // does not fit before c: after the equal start
  // "e" (40) was offered the place before "a" (10) and went to the end. "d2" (30) was offered the
  // place before "c" (20) and went behind "d", which has the same start. A wrong position thus
  // costs the caller its choice of place, not the order of the list.
  EXPECT_EQ(Names(track), (std::vector<std::string>{"a", "b", "c", "d", "d2", "e"}));

  // The iterator b must not be used from here on; a and c stay usable and become neighbours.
  track.RemoveMarker(b);
  track.RemoveMarker(track.MarkerListIteratorEnd());  // no marker: nothing happens
  EXPECT_EQ(Names(track), (std::vector<std::string>{"a", "c", "d", "d2", "e"}));
  EXPECT_EQ(std::next(a), c);
}

TEST(XMPTemporalMetadataInfoTest, ConstructorFillsEveryField) {
  // The arguments run name, comment, start, duration, type, location, target, cue point type, cue
  // points, speaker, probability. Distinct values in each place let the table below catch two
  // swapped arguments, which the compiler would accept because most are plain text.
  Info const marker("name", "comment", 5, 6, "type", "location", "target", "cuePointType",
                    {XMPCuePointParam("k", "v"), XMPCuePointParam(nullptr, nullptr)}, "speaker",
                    "42");
  struct Case {
    int field;
    char const* text;
  } const cases[] = {
      {Info::kInfoField_Name, "name"},
      {Info::kInfoField_Comment, "comment"},
      {Info::kInfoField_StartTime, "5"},
      {Info::kInfoField_Duration, "6"},
      {Info::kInfoField_Type, "type"},
      {Info::kInfoField_Location, "location"},
      {Info::kInfoField_Target, "target"},
      {Info::kInfoField_CuePointType, "cuePointType"},
      {Info::kInfoField_Speaker, "speaker"},
      {Info::kInfoField_Probability, "42"},
      {9, ""},
      {0, ""},
  };
  // Start and duration come back as decimal tick counts, "5" and "6", since a marker by itself has
  // no frame rate to convert with. The ids 9 and 0 give empty text.
  for (Case const& c : cases) EXPECT_EQ(Field(marker, c.field), c.text) << c.field;
  std::string key;
  std::string value;
  marker.cuePointParams[1].GetKey(key);
  marker.cuePointParams[1].GetValue(value);
  // The joined text is empty only if both parts are, so this shows that a null key and a null
  // value each became empty text.
  EXPECT_EQ(key + value, "");
  EXPECT_EQ(marker.startTicks, 5);
  EXPECT_EQ(marker.durationTicks, 6);
}

// --- The history ---------------------------------------------------------------------------------

std::string Event(char const* instance, char const* changed) {
  std::string text =
      "<rdf:li rdf:parseType=\"Resource\"><stEvt:action>saved</stEvt:action>"
      "<stEvt:instanceID>" +
      std::string(instance) + "</stEvt:instanceID>";
  // Null leaves the element out, whereas "" writes an empty one. The history tests use both forms,
  // and both are taken to mean that any part may have changed.
  if (changed != nullptr) text += "<stEvt:changed>" + std::string(changed) + "</stEvt:changed>";
  return text + "</rdf:li>";
}

// Two parts overlap if they are equal or one contains the other, compared by whole path steps:
// "/metadata/xmpDM" covers "/metadata/xmpDM/Tracks", but "/metadata/xmpDM/TracksOld" does not
// touch it. Several parts are separated by semicolons, with a blank allowed after one. Empty
// entries beside a named part are ignored, while an entirely empty text counts as everything. An
// empty or null key likewise asks about everything.
TEST(XMPDocOpsTemporalHistoryTest, PartChangedAfterAnInstance) {
  struct Case {
    char const* laterChange;  // null: the later event names no part
    char const* key;
    bool changed;
  } const cases[] = {
      {"/metadata/xmpDM/Tracks", "/metadata/xmpDM/Tracks", true},
      {"/metadata", "/metadata/xmpDM/Tracks", true},
      {"/", "/metadata/xmpDM/Tracks", true},
      {"/metadata/xmpDM", "/metadata/xmpDM/Tracks", true},
      {"/metadata/xmpDM/Tracks/x", "/metadata/xmpDM/Tracks", true},
      {"/metadata/dc/title", "/metadata/xmpDM/Tracks", false},
      {"/metadata/xmpDM/TracksOld", "/metadata/xmpDM/Tracks", false},
      {"/content", "/metadata/xmpDM/Tracks", false},
      {"/content; /metadata/xmpDM/Tracks", "/metadata/xmpDM/Tracks", true},
      {"/content;;", "/metadata/xmpDM/Tracks", false},
      {"", "/metadata/xmpDM/Tracks", true},
      {nullptr, "/metadata/xmpDM/Tracks", true},
      {"/metadata/dc/title", "", true},
      {"/metadata/dc/title", nullptr, true},
  };
  for (Case const& c : cases) {
    // The question is about instance 2, so just the event of instance 3 should count. Instance 2's
    // own event names "/metadata"; if it were counted too, the rows with "/content" would wrongly
    // answer true.
    std::string const history =
        "<xmpMM:InstanceID>xmp.iid:3</xmpMM:InstanceID><xmpMM:History><rdf:Seq>" +
        Event("xmp.iid:1", "/") + Event("xmp.iid:2", "/metadata") +
        Event("xmp.iid:3", c.laterChange) + "</rdf:Seq></xmpMM:History>";
    Opened opened(Packet("", history));
    EXPECT_EQ(opened.doc.HasPartChanged("xmp.iid:2", c.key), c.changed)
        << (c.laterChange ? c.laterChange : "(none)") << " / " << (c.key ? c.key : "(null)");
    // The current instance: nothing saved after it.
    EXPECT_FALSE(opened.doc.HasPartChanged("xmp.iid:3", c.key));
  }
}

TEST(XMPDocOpsTemporalHistoryTest, UnknownInstancesCountAsChanged) {
  // The current instance is 2, but the history ends with the event of instance 1.
  Opened opened(
      Packet("", "<xmpMM:InstanceID>xmp.iid:2</xmpMM:InstanceID><xmpMM:History><rdf:Seq>" +
                     Event("xmp.iid:1", "/metadata/dc") + "</rdf:Seq></xmpMM:History>"));
  EXPECT_TRUE(opened.doc.HasPartChanged("xmp.iid:unknown", "/metadata/xmpDM/Tracks"));
  EXPECT_TRUE(opened.doc.HasPartChanged("", "/metadata/xmpDM/Tracks"));
  EXPECT_TRUE(opened.doc.HasPartChanged(nullptr, "/metadata/xmpDM/Tracks"));
  // The last recorded instance is not the current one: a save came after it unrecorded.
  EXPECT_TRUE(opened.doc.HasPartChanged("xmp.iid:1", "/metadata/xmpDM/Tracks"));

  Opened noHistory(Packet("",
                          "<xmpMM:InstanceID>xmp.iid:2</xmpMM:InstanceID>"
                          "<xmpMM:History>lost</xmpMM:History>"));
  // With the history stored as plain text, instance 1 cannot be found and counts as changed.
  // Instance 2 needs no history, because it equals the stored InstanceID.
  EXPECT_TRUE(noHistory.doc.HasPartChanged("xmp.iid:1", "/metadata/xmpDM/Tracks"));
  EXPECT_FALSE(noHistory.doc.HasPartChanged("xmp.iid:2", "/metadata/xmpDM/Tracks"));
}

// Items that are no event structures tell nothing: before the instance they are passed over,
// after it they may have changed anything.
TEST(XMPDocOpsTemporalHistoryTest, ItemsThatAreNoEventsCountAsChangesAfterTheInstance) {
  // The first item is plain text equal to the instance asked for. If it were taken for that
  // instance's event, the nested array behind it would count as a later unknown change and the
  // first check below would answer true.
  std::string const odd =
      "<rdf:li>xmp.iid:1</rdf:li><rdf:li><rdf:Bag><rdf:li>x</rdf:li></rdf:Bag></rdf:li>";
  auto const history = [](std::string const& events) {
    return "<xmpMM:InstanceID>xmp.iid:3</xmpMM:InstanceID><xmpMM:History><rdf:Seq>" + events +
           "</rdf:Seq></xmpMM:History>";
  };
  std::string const events = odd + Event("xmp.iid:1", "/") + Event("xmp.iid:3", "/metadata/dc");
  Opened before(Packet(Track("Speech", "f25", Word("a", 0, 1)), history(events)));
  EXPECT_FALSE(before.doc.HasPartChanged("xmp.iid:1", "/metadata/xmpDM/Tracks"));
  EXPECT_TRUE(before.doc.HasPartChanged("xmp.iid:1", "/metadata/dc/title"));
  // No marker was edited. The announcement alone makes the save count as a change of the tracks,
  // which turns the earlier false answer for instance 1 into true.
  before.doc.TrackListChanged();
  ASSERT_TRUE(before.doc.PrepareForSave(nullptr, 0));
  EXPECT_TRUE(before.doc.HasPartChanged("xmp.iid:1", "/metadata/xmpDM/Tracks"));

  // Here the odd items stand between the two events. Instance 3 names only "/metadata/dc", so the
  // true answer for the tracks comes from the odd items.
  Opened after(
      Packet("", history(Event("xmp.iid:1", "/") + odd + Event("xmp.iid:3", "/metadata/dc"))));
  EXPECT_TRUE(after.doc.HasPartChanged("xmp.iid:1", "/metadata/xmpDM/Tracks"));
}

}  // namespace

// --- Changes that record no instance -------------------------------------------------------------

namespace {

bool FreshDocumentSeesChange(XMPMeta& xmp, std::string const& instance,
                             char const* key = "/metadata/xmpDM/Tracks") {
  XMPDocOpsTemporal fresh;
  // The new document shares nothing with earlier ones except this XMP object, so its answer shows
  // what is remembered for the object and not what one document holds in memory.
  fresh.OpenXMP(xmp.Ref(), "", 0);
  return fresh.HasPartChanged(instance.c_str(), key);
}

std::string InstanceOf(XMPMeta const& xmp) {
  std::string id;
  xmp.GetProperty(ns::kXMPMediaManagement, "InstanceID", &id, nullptr);
  return id;
}

}  // namespace

// A property under Tracks set directly (as a metadata panel does) leaves the InstanceID and the
// history as they were; the tracks themselves tell the change.
TEST(XMPDocOpsTemporalDirectChangeTest, ATrackChangeWithoutASaveIsReported) {
  // The packet has no history and its instance is the current one, which by itself means
  // unchanged. A true answer in this test can therefore come only from comparing the tracks.
  std::string const packet =
      Packet(Track("Speech", "f25", Word("a", 0, 1) + Word("b", 2, 1)),
             "<xmpMM:InstanceID>xmp.iid:direct</xmpMM:InstanceID>");
  struct Case {
    char const* what;
    void (*change)(XMPMeta&);
    bool changed;
  } const cases[] = {
      {"nothing", [](XMPMeta&) {}, false},
      {"a field outside the tracks",
       [](XMPMeta& xmp) { xmp.SetProperty(ns::kDublinCore, "source", "elsewhere"); }, false},
      {"a marker's name",
       [](XMPMeta& xmp) {
         xmp.SetStructField(ns::kXMPDynamicMedia, "Tracks[1]/xmpDM:markers[2]",
                            ns::kXMPDynamicMedia, "name", "B");
       },
       true},
      {"a marker's start",
       [](XMPMeta& xmp) {
         // The start moves from frame 0 to frame 1, still ahead of "b" at frame 2. The marker
         // order stays the same, so the start value itself must be part of the comparison.
         xmp.SetStructField(ns::kXMPDynamicMedia, "Tracks[1]/xmpDM:markers[1]",
                            ns::kXMPDynamicMedia, "startTime", "1");
       },
       true},
      {"a marker removed",
       [](XMPMeta& xmp) {
         xmp.DeleteProperty(ns::kXMPDynamicMedia, "Tracks[1]/xmpDM:markers[2]");
       },
       true},
      {"the track's type",
       [](XMPMeta& xmp) {
         xmp.SetStructField(ns::kXMPDynamicMedia, "Tracks[1]", ns::kXMPDynamicMedia, "trackType",
                            "Comment");
       },
       true},
  };
  for (Case const& c : cases) {
    // Each case its own object: what is remembered belongs to one object, never to its address.
    Opened opened(packet);
    // The change must come after Opened has read the tracks, as that first reading is what later
    // ones are compared with.
    c.change(*opened.xmp);
    EXPECT_EQ(FreshDocumentSeesChange(*opened.xmp, "xmp.iid:direct"), c.changed) << c.what;
    // A second reader after the change still sees it: the instance keeps the tracks first read.
    EXPECT_EQ(FreshDocumentSeesChange(*opened.xmp, "xmp.iid:direct"), c.changed) << c.what;
    // Parts that do not overlap the tracks are not concerned; everything is.
    EXPECT_FALSE(FreshDocumentSeesChange(*opened.xmp, "xmp.iid:direct", "/metadata/dc/title"))
        << c.what;
    // The key "/metadata" contains the tracks, so it gives the same answer as asking for the
    // tracks themselves.
    EXPECT_EQ(FreshDocumentSeesChange(*opened.xmp, "xmp.iid:direct", "/metadata"), c.changed)
        << c.what;
  }
}

TEST(XMPDocOpsTemporalDirectChangeTest, ASavesOwnTracksAreNoChange) {
  Opened opened(Packet(Track("Speech", "f30000s1001", Word("a", 0, 1) + Word("b", 2, 1)),
                       "<xmpMM:InstanceID>xmp.iid:saved</xmpMM:InstanceID>"));
  XMPTrack& track = opened.First();
  track.MarkerListIteratorBegin()->second.SetMarkerField(Info::kInfoField_Name, "A");
  // A new marker at a time that is no whole frame: written rounded, read back as written.
  track.AddMarker(track.MarkerListIteratorEnd(),
                  Info("c", "", kTicksPerSecond + 7, 3, "Speech", "", "", "",
                       {XMPCuePointParam("primary", "see")}, "Anna", "-1"));
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));
  // The id is read after PrepareForSave, since the questions below concern the instance that the
  // save leaves in the object.
  std::string const saved = InstanceOf(*opened.xmp);
  EXPECT_FALSE(opened.doc.HasPartChanged(saved.c_str(), "/metadata/xmpDM/Tracks"));
  EXPECT_FALSE(FreshDocumentSeesChange(*opened.xmp, saved));

  // A change after the save, again without one, is seen against the saved tracks; the saving
  // document itself answers for the tracks it wrote.
  opened.xmp->SetStructField(ns::kXMPDynamicMedia, "Tracks[1]/xmpDM:markers[1]",
                             ns::kXMPDynamicMedia, "name", "again");
  EXPECT_TRUE(FreshDocumentSeesChange(*opened.xmp, saved));
  EXPECT_FALSE(opened.doc.HasPartChanged(saved.c_str(), "/metadata/xmpDM/Tracks"));
}

// After the instance, a save of another part records a new instance; a track change without one
// in between is still seen.
TEST(XMPDocOpsTemporalDirectChangeTest, ATrackChangeBeforeAnotherPartsSaveIsReported) {
  std::string const history =
      "<xmpMM:InstanceID>xmp.iid:first</xmpMM:InstanceID><xmpMM:History><rdf:Seq>" +
      Event("xmp.iid:first", "/") + "</rdf:Seq></xmpMM:History>";
  // The run without a track change is the control: it shows that the other part's event does not
  // itself count as a change of the tracks.
  for (bool changeTracks : {false, true}) {
    Opened opened(Packet(Track("Speech", "f25", Word("a", 0, 1)), history));
    if (changeTracks) {
      opened.xmp->SetStructField(ns::kXMPDynamicMedia, "Tracks[1]/xmpDM:markers[1]",
                                 ns::kXMPDynamicMedia, "name", "z");
    }
    // These steps imitate a save by another writer: a new InstanceID and a matching event that
    // names just "/metadata/dc". The event must carry the same id as the InstanceID; otherwise a
    // save would seem to be unrecorded and both runs would answer true. The array item has to be
    // appended before its fields can be set through History[2].
    opened.xmp->SetProperty(ns::kXMPMediaManagement, "InstanceID", "xmp.iid:second");
    opened.xmp->AppendArrayItem(ns::kXMPMediaManagement, "History", korvel::xmp::kArray_Seq,
                                nullptr, korvel::xmp::kProp_ValueIsStruct);
    opened.xmp->SetStructField(ns::kXMPMediaManagement, "History[2]", ns::kResourceEvent,
                               "instanceID", "xmp.iid:second");
    opened.xmp->SetStructField(ns::kXMPMediaManagement, "History[2]", ns::kResourceEvent,
                               "changed", "/metadata/dc");
    EXPECT_EQ(FreshDocumentSeesChange(*opened.xmp, "xmp.iid:first"), changeTracks);
  }
}

// Another object with the same instance is not compared with what one object held: without a
// remembered digest the history alone answers.
TEST(XMPDocOpsTemporalDirectChangeTest, AnotherObjectOfTheSameInstanceIsJudgedByTheHistory) {
  std::string const instance = "<xmpMM:InstanceID>xmp.iid:copied</xmpMM:InstanceID>";
  // Opening this object makes its tracks the remembered ones for the instance "xmp.iid:copied",
  // but for this object alone.
  Opened first(Packet(Track("Speech", "f25", Word("a", 0, 1)), instance));
  XMPMetaPtr const other =
      XMPMeta::Parse(Packet(Track("Speech", "f25", Word("b", 0, 1)), instance));
  // The marker is "b" here and "a" in the first object, under the same instance. The answer is
  // still false, since this object's tracks are being read for the first time.
  EXPECT_FALSE(FreshDocumentSeesChange(*other, "xmp.iid:copied"));
  XMPMetaPtr const clone = first.xmp->Clone();
  // The clone is changed before any document has opened it. Its first reading already finds "c",
  // so there is no earlier state to differ from.
  clone->SetStructField(ns::kXMPDynamicMedia, "Tracks[1]/xmpDM:markers[1]", ns::kXMPDynamicMedia,
                        "name", "c");
  EXPECT_FALSE(FreshDocumentSeesChange(*clone, "xmp.iid:copied"));
}
