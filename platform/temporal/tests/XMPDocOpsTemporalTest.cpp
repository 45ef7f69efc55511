#include <qeltemporalxmp/XMPDocOpsTemporal.h>

#include <algorithm>
#include <string>
#include <vector>
#include <functional>
#include <gtest/gtest.h>
#include <korvelxmp/XMPIterator.h>
#include <korvelxmp/XMPNamespaces.h>
#include <qelmediatypes/TickTime.h>

namespace {

namespace ns = korvel::xmp::ns;
using korvel::xmp::XMPMeta;
using korvel::xmp::XMPMetaPtr;
using Info = XMPTemporalMetadataInfo;

constexpr std::int64_t kTicksPerSecond = qelmediatypes::TickTime::kTicksPerSecond;
constexpr std::int64_t kTicksPerFrame25 = kTicksPerSecond / 25;

std::string Packet(std::string const& tracks, std::string const& mediaManagement = "") {
  return std::string("<x:xmpmeta xmlns:x=\"") + ns::kPacketWrapper + "\"><rdf:RDF xmlns:rdf=\"" +
         ns::kRDF + "\"><rdf:Description rdf:about=\"\" xmlns:xmpDM=\"" + ns::kXMPDynamicMedia +
         "\" xmlns:xmpMM=\"" + ns::kXMPMediaManagement + "\" xmlns:stEvt=\"" + ns::kResourceEvent +
         "\" xmlns:dc=\"" + ns::kDublinCore + "\">" + mediaManagement +
         (tracks.empty() ? "" : "<xmpDM:Tracks><rdf:Bag>" + tracks + "</rdf:Bag></xmpDM:Tracks>") +
         "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

std::string Track(std::string const& type, std::string const& rate, std::string const& markers,
                  std::string const& name = "") {
  std::string text =
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:trackType>" + type + "</xmpDM:trackType>";
  if (!name.empty()) text += "<xmpDM:trackName>" + name + "</xmpDM:trackName>";
  if (!rate.empty()) text += "<xmpDM:frameRate>" + rate + "</xmpDM:frameRate>";
  if (!markers.empty()) text += "<xmpDM:markers><rdf:Seq>" + markers + "</rdf:Seq></xmpDM:markers>";
  return text + "</rdf:li>";
}

std::string Marker(std::string const& fields) {
  return "<rdf:li rdf:parseType=\"Resource\">" + fields + "</rdf:li>";
}

std::string Word(std::string const& name, int start, int duration) {
  return Marker("<xmpDM:startTime>" + std::to_string(start) + "</xmpDM:startTime><xmpDM:duration>" +
                std::to_string(duration) + "</xmpDM:duration><xmpDM:name>" + name +
                "</xmpDM:name><xmpDM:type>Speech</xmpDM:type>");
}

std::string Field(Info const& marker, int field) {
  std::string text;
  marker.GetMarkerField(text, field);
  return text;
}

std::string TypeOf(XMPTrack const& track) {
  std::string type;
  track.GetTrackType(type);
  return type;
}

std::vector<std::string> TrackTypes(XMPDocOpsTemporal& doc) {
  std::vector<std::string> types;
  for (auto it = doc.TrackListIteratorBegin(); it != doc.TrackListIteratorEnd(); ++it) {
    types.push_back(TypeOf(*it));
  }
  return types;
}

std::vector<std::string> Names(XMPTrack& track) {
  std::vector<std::string> names;
  for (auto it = track.MarkerListIteratorBegin(); it != track.MarkerListIteratorEnd(); ++it) {
    names.push_back(Field(it->second, Info::kInfoField_Name));
  }
  return names;
}

struct Opened {
  XMPMetaPtr xmp;
  XMPDocOpsTemporal doc;
  explicit Opened(std::string const& packet) : xmp(XMPMeta::Parse(packet)) {
    doc.OpenXMP(xmp->Ref(), "", 0);
  }
  XMPTrack& First() { return *doc.TrackListIteratorBegin(); }
};

std::string StructField(XMPMeta const& xmp, std::string const& path, char const* name,
                        char const* fieldNS = ns::kXMPDynamicMedia) {
  std::string value;
  xmp.GetStructField(ns::kXMPDynamicMedia, path, fieldNS, name, &value, nullptr);
  return value;
}

// --- Reading -------------------------------------------------------------------------------------

TEST(XMPDocOpsTemporalReadTest, ReadsTracksInStoredOrderAndMarkersByStart) {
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
  XMPTrack& speech = *std::next(opened.doc.TrackListIteratorBegin());
  std::string name;
  speech.GetTrackName(name);
  EXPECT_EQ(name, "Transcript");
  ASSERT_EQ(Names(speech), (std::vector<std::string>{"Hello", "world"}));

  Info const& hello = speech.MarkerListIteratorBegin()->second;
  EXPECT_EQ(speech.MarkerListIteratorBegin()->first, 0);
  EXPECT_EQ(hello.startTicks, 0);
  EXPECT_EQ(hello.durationTicks, 14 * kTicksPerFrame25);
  EXPECT_EQ(Field(hello, Info::kInfoField_Speaker), "Anna");
  EXPECT_EQ(Field(hello, Info::kInfoField_Probability), "88");
  EXPECT_EQ(Field(hello, Info::kInfoField_Type), "Speech");
  ASSERT_EQ(hello.cuePointParams.size(), 2u);
  EXPECT_EQ(hello.cuePointParams[0], XMPCuePointParam("primary", "Hallo"));
  EXPECT_EQ(hello.cuePointParams[1], XMPCuePointParam("other", ""));
  Info const& world = std::next(speech.MarkerListIteratorBegin())->second;
  EXPECT_EQ(world.startTicks, 16 * kTicksPerFrame25);
  EXPECT_EQ(Field(world, Info::kInfoField_Speaker), "");
}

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
    XMPFrameRate rate;
    EXPECT_EQ(rate.Parse(c.text), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(rate.numerator, c.numerator) << c.text;
      EXPECT_EQ(rate.denominator, c.denominator) << c.text;
      EXPECT_EQ(rate.ToString(), c.text);
    } else {
      EXPECT_EQ(rate.numerator, 0) << c.text;  // left as it was
    }
  }
}

TEST(XMPDocOpsTemporalReadTest, FramesBecomeTicksAtTheTrackRate) {
  Opened opened(Packet(Track("Speech", "f30000s1001", Word("a", 1, 3) + Word("b", -2, 0))));
  XMPTrack& track = opened.First();
  ASSERT_EQ(Names(track), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(track.MarkerListIteratorBegin()->second.startTicks, -2 * 23543520);
  Info const& a = std::next(track.MarkerListIteratorBegin())->second;
  EXPECT_EQ(a.startTicks, 23543520);  // 1001/30000 of a second
  EXPECT_EQ(a.durationTicks, 3 * 23543520);
}

// Each of these items cannot be read as a track; it is not listed, the good track after it is,
// and saving leaves the bad item exactly as stored.
TEST(XMPDocOpsTemporalReadTest, UnreadableTracksAreSkippedAndKeptAsStored) {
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
    Opened opened(Packet(c.item + good));
    ASSERT_EQ(TrackTypes(opened.doc), std::vector<std::string>{"Speech"}) << c.what;
    EXPECT_EQ(Names(opened.First()), std::vector<std::string>{"kept"}) << c.what;

    XMPMetaPtr const before = opened.xmp->Clone();
    XMPTrack& track = opened.First();
    track.AddMarker(track.MarkerListIteratorEnd(),
                    Info("added", "", 25 * kTicksPerFrame25, 0, "Speech", "", "", "", {}, "", ""));
    opened.doc.TrackListChanged();
    ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0)) << c.what;
    Opened reread(opened.xmp->SerializeToBuffer());
    EXPECT_EQ(Names(reread.First()), (std::vector<std::string>{"kept", "added"})) << c.what;
    // Item 1, the unreadable one, is unchanged: compare the objects without the track written
    // and without the save's history.
    for (XMPMeta* meta : {before.get(), opened.xmp.get()}) {
      meta->DeleteArrayItem(ns::kXMPDynamicMedia, "Tracks", 2);
      meta->DeleteSchema(ns::kXMPMediaManagement);
    }
    EXPECT_EQ(before->SerializeToBuffer(), opened.xmp->SerializeToBuffer()) << c.what;
  }
}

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
      EXPECT_EQ(Names(*track).front(), c.found) << c.what;
    }
  }
}

TEST(XMPDocOpsTemporalReadTest, NoTracksWithoutObjectOrTrackList) {
  XMPDocOpsTemporal doc;
  EXPECT_FALSE(doc.OpenXMP(static_cast<__XMPMeta__*>(nullptr), nullptr, 0));
  EXPECT_TRUE(TrackTypes(doc).empty());
  EXPECT_FALSE(doc.PrepareForSave(nullptr, 0));
  EXPECT_TRUE(doc.HasPartChanged("xmp.iid:1", "/metadata"));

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
  auto const b = track.AddMarker(track.MarkerListIteratorEnd(), make("b", 10));
  track.AddMarker(track.MarkerListIteratorEnd(), make("d", 30));
  auto const a = track.AddMarker(b, make("a", 10));  // equal start, before b
  EXPECT_EQ(std::next(a), b);
  auto const c = track.AddMarker(std::next(b), make("c", 20));
  EXPECT_EQ(std::prev(c), b);
  track.AddMarker(a, make("e", 40));   // does not fit before a: placed by start
  track.AddMarker(c, make("d2", 30));  // does not fit before c: after the equal start
  EXPECT_EQ(Names(track), (std::vector<std::string>{"a", "b", "c", "d", "d2", "e"}));

  track.RemoveMarker(b);
  track.RemoveMarker(track.MarkerListIteratorEnd());  // no marker: nothing happens
  EXPECT_EQ(Names(track), (std::vector<std::string>{"a", "c", "d", "d2", "e"}));
  EXPECT_EQ(std::next(a), c);
}

TEST(XMPTemporalMetadataInfoTest, ConstructorFillsEveryField) {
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
  for (Case const& c : cases) EXPECT_EQ(Field(marker, c.field), c.text) << c.field;
  std::string key;
  std::string value;
  marker.cuePointParams[1].GetKey(key);
  marker.cuePointParams[1].GetValue(value);
  EXPECT_EQ(key + value, "");
  EXPECT_EQ(marker.startTicks, 5);
  EXPECT_EQ(marker.durationTicks, 6);
}

// --- Writing -------------------------------------------------------------------------------------

TEST(XMPDocOpsTemporalWriteTest, EditedMarkersRoundTripThroughTheXMP) {
  Opened opened(
      Packet(Track("Speech", "f25",
                   Word("one", 0, 4) + Word("two", 5, 4) +
                       Marker("<xmpDM:startTime>10</xmpDM:startTime><xmpDM:name>three</xmpDM:name>"
                              "<dc:title>kept by other tools</dc:title>")) +
             Track("Speech", "f25", Word("second track", 0, 1))));
  XMPTrack& track = opened.First();
  auto it = track.MarkerListIteratorBegin();
  Info const replacement(
      "ONE", "", it->second.startTicks, 3 * kTicksPerFrame25, "Speech", "", "", "",
      {XMPCuePointParam("primary", "won"), XMPCuePointParam("secondary", "on")}, "Anna", "-1");
  it->second = replacement;
  track.RemoveMarker(std::next(it));
  Info const inserted("new", "", 20 * kTicksPerFrame25, kTicksPerFrame25, "Speech", "", "", "", {},
                      "", "");
  track.AddMarker(track.MarkerListIteratorEnd(), inserted);
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave("Test Agent", 0));

  Opened reread(opened.xmp->SerializeToBuffer());
  ASSERT_EQ(TrackTypes(reread.doc), (std::vector<std::string>{"Speech", "Speech"}));
  XMPTrack& again = reread.First();
  ASSERT_EQ(Names(again), (std::vector<std::string>{"ONE", "three", "new"}));
  EXPECT_EQ(again.MarkerListIteratorBegin()->second, replacement);
  EXPECT_EQ(std::prev(again.MarkerListIteratorEnd())->second, inserted);
  // The unknown field of the untouched marker is written back; its missing duration stays
  // missing.
  std::string const third = "Tracks[1]/xmpDM:markers[2]";
  EXPECT_EQ(StructField(*reread.xmp, third, "title", ns::kDublinCore), "kept by other tools");
  EXPECT_FALSE(reread.xmp->DoesStructFieldExist(ns::kXMPDynamicMedia, third, ns::kXMPDynamicMedia,
                                                "duration"));
  EXPECT_EQ(StructField(*reread.xmp, "Tracks[1]/xmpDM:markers[3]", "startTime"), "20");
  EXPECT_EQ(Names(*std::next(reread.doc.TrackListIteratorBegin())),
            std::vector<std::string>{"second track"});
}

/// The nodes below path, depth first with qualifiers, as "relative path = value (options)".
std::vector<std::string> Nodes(XMPMeta const& xmp, std::string const& path) {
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

std::string KeyOnlyParam(char const* key) {
  return std::string("<xmpDM:cuePointParams><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><xmpDM:key>") +
         key + "</xmpDM:key></rdf:li></rdf:Seq></xmpDM:cuePointParams>";
}

// A save writes what changed and nothing else: markers stored out of start order keep their
// order, empty fields stay, a Bag stays a Bag, a parameter without value gains none, fields of
// other namespaces stay; the edited marker keeps its other fields in their order.
TEST(XMPDocOpsTemporalWriteTest, ASaveWritesOnlyWhatChanged) {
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
  std::vector<std::string> const otherTrack = Nodes(xmp, "Tracks[2]");
  std::vector<std::string> const late = Nodes(xmp, item(1));
  std::vector<std::string> edited = Nodes(xmp, item(2));
  std::vector<std::string> const kept = Nodes(xmp, item(4));

  XMPTrack& track = opened.First();
  ASSERT_EQ(Names(track), (std::vector<std::string>{"edit me", "gone", "kept", "late"}));
  auto const first = track.MarkerListIteratorBegin();
  first->second.SetMarkerField(Info::kInfoField_Name, "edited");
  track.RemoveMarker(std::next(first));
  track.AddMarker(track.MarkerListIteratorEnd(),
                  Info("new", "", 30 * kTicksPerFrame25, 0, "Speech", "", "", "", {}, "", ""));
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));

  EXPECT_EQ(Nodes(xmp, "Tracks[2]"), otherTrack);
  EXPECT_EQ(Nodes(xmp, item(1)), late);
  for (std::string& node : edited) {
    if (node.rfind("/xmpDM:name = ", 0) == 0) node.replace(14, 7, "edited");
  }
  EXPECT_EQ(Nodes(xmp, item(2)), edited);
  EXPECT_EQ(Nodes(xmp, item(3)), kept);
  EXPECT_EQ(StructField(xmp, item(4), "name"), "new");
  EXPECT_EQ(StructField(xmp, item(4), "startTime"), "30");
  EXPECT_EQ(xmp.CountArrayItems(ns::kXMPDynamicMedia, markers), 4);

  Opened reread(xmp.SerializeToBuffer());
  EXPECT_EQ(Names(reread.First()), (std::vector<std::string>{"edited", "kept", "new", "late"}));
}

TEST(XMPDocOpsTemporalWriteTest, NewMarkersStandAfterTheirPredecessorsItem) {
  struct Case {
    char const* what;
    std::vector<int> starts;  // frames of the markers added
    std::vector<std::string> stored;  // names by item after the save
  } const cases[] = {
      {"before every marker", {1}, {"+1", "b", "d"}},
      {"between", {12}, {"b", "+12", "d"}},
      {"after every marker", {40}, {"b", "d", "+40"}},
      {"several, one after another", {40, 1, 41, 12}, {"+1", "b", "+12", "d", "+40", "+41"}},
  };
  for (Case const& c : cases) {
    Opened opened(Packet(Track("Speech", "f25", Word("b", 10, 1) + Word("d", 20, 1))));
    XMPTrack& track = opened.First();
    for (int start : c.starts) {
      track.AddMarker(track.MarkerListIteratorEnd(),
                      Info("+" + std::to_string(start), "", start * kTicksPerFrame25, 0, "Speech",
                           "", "", "", {}, "", ""));
    }
    opened.doc.TrackListChanged();
    ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0)) << c.what;
    std::vector<std::string> stored;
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
  std::string const packet =
      Packet("<rdf:li rdf:parseType=\"Resource\"><xmpDM:trackType>Speech</xmpDM:trackType>"
             "<xmpDM:frameRate>f25</xmpDM:frameRate><xmpDM:markers><rdf:Bag>" +
             Word("a", 0, 1) + Word("b", 2, 1) + Word("c", 4, 1) +
             "</rdf:Bag></xmpDM:markers></rdf:li>");
  std::string const markers = "Tracks[1]/xmpDM:markers";
  struct Case {
    char const* what;
    std::function<void(XMPMeta&)> change;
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
         x.SetStructField(ns::kXMPDynamicMedia, markers + "[3]", ns::kXMPDynamicMedia, "name", "C");
       },
       false, {"A", "b", "c"}},
  };
  for (Case const& c : cases) {
    Opened opened(packet);
    EXPECT_TRUE(opened.doc.IsUpToDate()) << c.what;
    c.change(*opened.xmp);
    opened.First().MarkerListIteratorBegin()->second.SetMarkerField(Info::kInfoField_Name, "A");
    opened.doc.TrackListChanged();
    ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0)) << c.what;
    EXPECT_TRUE(opened.doc.IsUpToDate()) << c.what;
    korvel::xmp::OptionBits options = 0;
    opened.xmp->GetProperty(ns::kXMPDynamicMedia, markers, nullptr, &options);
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
  std::next(track.MarkerListIteratorBegin())->second.SetDurationTicks(5);  // changed: converted
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));
  EXPECT_EQ(StructField(*opened.xmp, "Tracks[1]/xmpDM:markers[1]", "startTime"), "7");
  EXPECT_EQ(StructField(*opened.xmp, "Tracks[1]/xmpDM:markers[1]", "duration"), "720");
  EXPECT_EQ(StructField(*opened.xmp, "Tracks[1]/xmpDM:markers[2]", "duration"), "1800");
}

TEST(XMPDocOpsTemporalWriteTest, SaveRecordsANewInstanceInTheHistory) {
  Opened opened(Packet(Track("Speech", "f25", Word("a", 0, 1)),
                       "<xmpMM:InstanceID>xmp.iid:old</xmpMM:InstanceID>"));
  EXPECT_FALSE(opened.doc.PrepareForSave(nullptr, 0));  // nothing changed: nothing written
  std::string id;
  opened.xmp->GetProperty(ns::kXMPMediaManagement, "InstanceID", &id, nullptr);
  EXPECT_EQ(id, "xmp.iid:old");

  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave("Agent", 0));
  opened.xmp->GetProperty(ns::kXMPMediaManagement, "InstanceID", &id, nullptr);
  EXPECT_NE(id, "xmp.iid:old");
  EXPECT_EQ(id.rfind("xmp.iid:", 0), 0u);
  EXPECT_EQ(opened.xmp->CountArrayItems(ns::kXMPMediaManagement, "History"), 1);
  auto const event = [&](char const* field) {
    std::string value;
    opened.xmp->GetStructField(ns::kXMPMediaManagement, "History[1]", ns::kResourceEvent, field,
                               &value, nullptr);
    return value;
  };
  EXPECT_EQ(event("action"), "saved");
  EXPECT_EQ(event("instanceID"), id);
  EXPECT_EQ(event("changed"), "/metadata/xmpDM/Tracks");
  EXPECT_EQ(event("softwareAgent"), "Agent");
  EXPECT_EQ(event("when").size(), std::string("2026-01-01T00:00:00Z").size());
  EXPECT_EQ(XMPDocOpsTemporal::TracksPartKey(), "/metadata/xmpDM/Tracks");

  EXPECT_FALSE(opened.doc.HasPartChanged(id.c_str(), "/metadata/xmpDM/Tracks"));
  EXPECT_TRUE(opened.doc.HasPartChanged("xmp.iid:old", "/metadata/xmpDM/Tracks"));
  EXPECT_FALSE(opened.doc.HasChanges());
}

TEST(XMPDocOpsTemporalWriteTest, TextTheToolkitCannotStoreRaisesWithNothingWritten) {
  Opened opened(Packet(Track("Speech", "f25", Word("a", 0, 1) + Word("b", 2, 1)) +
                       Track("Speech", "f25", Word("c", 0, 1))));
  std::string const before = opened.xmp->SerializeToBuffer();
  // The first track is fine; the second holds a control character, as a paste may bring.
  opened.First().MarkerListIteratorBegin()->second.SetMarkerField(Info::kInfoField_Name, "A");
  std::next(opened.doc.TrackListIteratorBegin())
      ->MarkerListIteratorBegin()
      ->second.SetMarkerField(Info::kInfoField_Speaker, "bell\x07");
  opened.doc.TrackListChanged();
  EXPECT_THROW(opened.doc.PrepareForSave(nullptr, 0), korvel::xmp::XMPException);
  EXPECT_EQ(opened.xmp->SerializeToBuffer(), before);
  EXPECT_TRUE(opened.doc.HasChanges());

  // What the failed save did not write is written by the next one.
  std::next(opened.doc.TrackListIteratorBegin())
      ->MarkerListIteratorBegin()
      ->second.SetMarkerField(Info::kInfoField_Speaker, "bell");
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));
  Opened reread(opened.xmp->SerializeToBuffer());
  EXPECT_EQ(Names(reread.First()), (std::vector<std::string>{"A", "b"}));
}

// --- Which markers a save finds changed ----------------------------------------------------------

/// The markers of the track, in list order, as values.
std::vector<Info> Markers(XMPTrack& track) {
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
         XMPTrack other("Speech", "", XMPFrameRate{25, 1});
         auto const source = other.AddMarker(other.MarkerListIteratorEnd(), word("B", 11));
         at(t, 1)->second = std::move(source->second);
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
         t.GetMarkerList().erase(at(t, 1));
         t.GetMarkerList().emplace(15 * kTicksPerFrame25, word("e", 15));
       },
       {"a", "e", "c", "d"}, {{1, 1}, {3, 3}, {4, 4}}},
      {"changed under another key",
       [&](XMPTrack& t) {
         auto node = t.GetMarkerList().extract(at(t, 2));
         node.mapped().SetMarkerField(Info::kInfoField_Name, "C");
         node.key() = 25 * kTicksPerFrame25;
         t.GetMarkerList().insert(std::move(node));
       },
       {"a", "b", "C", "d"}, {{1, 1}, {2, 2}, {4, 4}}},
      {"changed and changed back",
       [&](XMPTrack& t) {
         at(t, 0)->second.SetMarkerField(Info::kInfoField_Name, "x");
         at(t, 0)->second.SetMarkerField(Info::kInfoField_Name, "a");
         at(t, 3)->second.SetStartTicks(31 * kTicksPerFrame25);
         at(t, 3)->second.SetStartTicks(30 * kTicksPerFrame25);
       },
       {"a", "b", "c", "d"}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"changed, then removed",
       [&](XMPTrack& t) {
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
    XMPMeta const& xmp = *opened.xmp;
    std::vector<std::vector<std::string>> before;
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
    for (auto const& kept : c.untouched) {
      EXPECT_EQ(Nodes(xmp, item(kept.first)), before[kept.second - 1])
          << c.what << ": item " << kept.first;
    }
    EXPECT_EQ(Nodes(xmp, "Tracks[2]"), otherTrack) << c.what;
    Opened reread(xmp.SerializeToBuffer());
    EXPECT_EQ(Markers(reread.First()), Markers(track)) << c.what;

    // The next change after the save is found as well.
    std::prev(track.MarkerListIteratorEnd())->second.SetMarkerField(Info::kInfoField_Name, "last");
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
  auto node = track.GetMarkerList().extract(std::next(track.MarkerListIteratorBegin()));
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));
  EXPECT_EQ(Names(Opened(xmp.SerializeToBuffer()).First()), (std::vector<std::string>{"a", "c"}));

  track.GetMarkerList().insert(std::move(node));
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));
  EXPECT_EQ(xmp.CountArrayItems(ns::kXMPDynamicMedia, markers), 3);
  EXPECT_EQ(Names(Opened(xmp.SerializeToBuffer()).First()),
            (std::vector<std::string>{"a", "b", "c"}));
}

// Long runs of removals, additions and changes, saved in turn, on a track stored out of start
// order: after each save the items are the markers the track holds, every new one after its
// predecessor's item (the first one first), every other in its place.
TEST(XMPDocOpsTemporalChangeTest, ManySavesInTurnKeepTheItemsInStep) {
  std::string stored;
  std::vector<std::string> byItem;  // names by item, as the saves must leave them
  for (int i = 0; i < 40; ++i) {
    int const frame = (i * 17) % 40 * 10;  // out of start order
    std::string const name = "w" + std::to_string(frame);
    stored += Word(name, frame, 5);
    byItem.push_back(name);
  }
  Opened opened(Packet(Track("Speech", "f25", stored)));
  XMPMeta const& xmp = *opened.xmp;
  XMPTrack& track = opened.First();
  std::uint32_t random = 12345;
  auto const next = [&random](std::uint32_t bound) {
    random = random * 1103515245u + 12345u;
    return (random >> 8) % bound;
  };
  int added = 0;
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> newNames;
    for (std::uint32_t op = 0, ops = 1 + next(3); op < ops; ++op) {
      std::uint32_t const kind = next(3);
      std::size_t const size = track.GetMarkerList().size();
      if (kind == 0 && size > 1) {
        auto const it = std::next(track.MarkerListIteratorBegin(), next(size));
        std::string const name = Field(it->second, Info::kInfoField_Name);
        track.RemoveMarker(it);
        auto const found = std::find(byItem.begin(), byItem.end(), name);
        if (found != byItem.end()) byItem.erase(found);
        auto const fresh = std::find(newNames.begin(), newNames.end(), name);
        if (fresh != newNames.end()) newNames.erase(fresh);
      } else if (kind == 1) {
        std::string const name = "n" + std::to_string(++added);
        track.AddMarker(track.MarkerListIteratorEnd(),
                        Info(name, "", next(420) * kTicksPerFrame25, kTicksPerFrame25, "Speech", "",
                             "", "", {}, "", ""));
        newNames.push_back(name);
      } else if (size > 0) {
        auto const it = std::next(track.MarkerListIteratorBegin(), next(size));
        it->second.SetMarkerField(Info::kInfoField_Speaker, "s" + std::to_string(round));
      }
    }
    // New markers take their items in list order.
    for (auto it = track.MarkerListIteratorBegin(); it != track.MarkerListIteratorEnd(); ++it) {
      std::string const name = Field(it->second, Info::kInfoField_Name);
      if (std::find(newNames.begin(), newNames.end(), name) == newNames.end()) continue;
      auto place = byItem.begin();
      if (it != track.MarkerListIteratorBegin()) {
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
    ASSERT_EQ(names, byItem) << round;
    Opened reread(xmp.SerializeToBuffer());
    ASSERT_EQ(Markers(reread.First()), Markers(track)) << round;
  }
}

// --- The history ---------------------------------------------------------------------------------

std::string Event(char const* instance, char const* changed) {
  std::string text =
      "<rdf:li rdf:parseType=\"Resource\"><stEvt:action>saved</stEvt:action>"
      "<stEvt:instanceID>" +
      std::string(instance) + "</stEvt:instanceID>";
  if (changed != nullptr) text += "<stEvt:changed>" + std::string(changed) + "</stEvt:changed>";
  return text + "</rdf:li>";
}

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
  EXPECT_TRUE(noHistory.doc.HasPartChanged("xmp.iid:1", "/metadata/xmpDM/Tracks"));
  EXPECT_FALSE(noHistory.doc.HasPartChanged("xmp.iid:2", "/metadata/xmpDM/Tracks"));
}

// Items that are no event structures tell nothing: before the instance they are passed over,
// after it they may have changed anything.
TEST(XMPDocOpsTemporalHistoryTest, ItemsThatAreNoEventsCountAsChangesAfterTheInstance) {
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
  before.doc.TrackListChanged();
  ASSERT_TRUE(before.doc.PrepareForSave(nullptr, 0));
  EXPECT_TRUE(before.doc.HasPartChanged("xmp.iid:1", "/metadata/xmpDM/Tracks"));

  Opened after(
      Packet("", history(Event("xmp.iid:1", "/") + odd + Event("xmp.iid:3", "/metadata/dc"))));
  EXPECT_TRUE(after.doc.HasPartChanged("xmp.iid:1", "/metadata/xmpDM/Tracks"));
}

TEST(XMPDocOpsTemporalHistoryTest, SaveKeepsAHistoryThatIsNoArray) {
  Opened opened(
      Packet(Track("Speech", "f25", Word("a", 0, 1)), "<xmpMM:History>lost</xmpMM:History>"));
  opened.doc.TrackListChanged();
  ASSERT_TRUE(opened.doc.PrepareForSave(nullptr, 0));
  std::string history;
  opened.xmp->GetProperty(ns::kXMPMediaManagement, "History", &history, nullptr);
  EXPECT_EQ(history, "lost");
  std::string id;
  ASSERT_TRUE(opened.xmp->GetProperty(ns::kXMPMediaManagement, "InstanceID", &id, nullptr));
  EXPECT_FALSE(opened.doc.HasPartChanged(id.c_str(), "/metadata/xmpDM/Tracks"));
}


// Every save replaces the InstanceID; one that is no simple value is replaced as well, so the save
// is written whole instead of raising after the tracks.
TEST(XMPDocOpsTemporalHistoryTest, SaveReplacesAnInstanceIDThatIsNoSimpleValue) {
  for (char const* instance :
       {"<xmpMM:InstanceID rdf:parseType=\"Resource\"><xmpMM:x>1</xmpMM:x></xmpMM:InstanceID>",
        "<xmpMM:InstanceID><rdf:Seq><rdf:li>xmp.iid:1</rdf:li></rdf:Seq></xmpMM:InstanceID>"}) {
    Opened opened(Packet(Track("Speech", "f25", Word("a", 0, 1)), instance));
    opened.First().MarkerListIteratorBegin()->second.SetMarkerField(Info::kInfoField_Name, "b");
    opened.doc.TrackListChanged();
    ASSERT_NO_THROW(opened.doc.PrepareForSave(nullptr, 0)) << instance;
    std::string id;
    korvel::xmp::OptionBits options = 0;
    ASSERT_TRUE(
        opened.xmp->GetProperty(ns::kXMPMediaManagement, "InstanceID", &id, &options));
    EXPECT_EQ(options & korvel::xmp::kProp_CompositeMask, 0u) << instance;
    EXPECT_EQ(id.rfind("xmp.iid:", 0), 0u) << instance;
    EXPECT_FALSE(opened.doc.HasPartChanged(id.c_str(), "/metadata/xmpDM/Tracks")) << instance;
    EXPECT_EQ(StructField(*opened.xmp, "Tracks[1]/xmpDM:markers[1]", "name"), "b") << instance;
  }
}

}  // namespace

// --- Changes that record no instance -------------------------------------------------------------

namespace {

bool FreshDocumentSeesChange(XMPMeta& xmp, std::string const& instance,
                             char const* key = "/metadata/xmpDM/Tracks") {
  XMPDocOpsTemporal fresh;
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
    c.change(*opened.xmp);
    EXPECT_EQ(FreshDocumentSeesChange(*opened.xmp, "xmp.iid:direct"), c.changed) << c.what;
    // A second reader after the change still sees it: the instance keeps the tracks first read.
    EXPECT_EQ(FreshDocumentSeesChange(*opened.xmp, "xmp.iid:direct"), c.changed) << c.what;
    // Parts that do not overlap the tracks are not concerned; everything is.
    EXPECT_FALSE(FreshDocumentSeesChange(*opened.xmp, "xmp.iid:direct", "/metadata/dc/title"))
        << c.what;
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
  for (bool changeTracks : {false, true}) {
    Opened opened(Packet(Track("Speech", "f25", Word("a", 0, 1)), history));
    if (changeTracks) {
      opened.xmp->SetStructField(ns::kXMPDynamicMedia, "Tracks[1]/xmpDM:markers[1]",
                                 ns::kXMPDynamicMedia, "name", "z");
    }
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
  Opened first(Packet(Track("Speech", "f25", Word("a", 0, 1)), instance));
  XMPMetaPtr const other =
      XMPMeta::Parse(Packet(Track("Speech", "f25", Word("b", 0, 1)), instance));
  EXPECT_FALSE(FreshDocumentSeesChange(*other, "xmp.iid:copied"));
  XMPMetaPtr const clone = first.xmp->Clone();
  clone->SetStructField(ns::kXMPDynamicMedia, "Tracks[1]/xmpDM:markers[1]", ns::kXMPDynamicMedia,
                        "name", "c");
  EXPECT_FALSE(FreshDocumentSeesChange(*clone, "xmp.iid:copied"));
}
