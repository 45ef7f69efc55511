// The transcript's word model: words to and from markers, finding the speech track, when the
// view reloads after a metadata change, and its registrations with the provider and listeners.

#include <qelmetadataui/TextTranscriptEditorView.h>

#include <algorithm>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <korvelxmp/XMPIterator.h>
#include <korvelxmp/XMPNamespaces.h>
#include <qelmetadata/Framework.h>
#include <qelmetadata/MetaDataProvider.h>
#include <qelmetadata/Providers.h>
#include <qelui/controls/UI_TextEdit.h>

#include "support/MetadataFixtures.h"

namespace qelmetadataui {
namespace {

using qelmediatypes::TickTime;
using Info = XMPTemporalMetadataInfo;

// One frame at 25 frames per second, the rate Track declares as f25. The two must stay in step:
// start 12 and duration 8 in the XMP are frames 12 to 20, and Frames(15) falls inside that word
// only while both use the same rate.
constexpr std::int64_t kFrame = TickTime::kTicksPerSecond / 25;

TickTime Frames(std::int64_t frames) { return TickTime::TicksToTime(frames * kFrame); }

// Builds one marker as XML. Start and duration are frame counts at the track's rate. Name and
// extra go in unescaped, so they must already be valid XML; extra lands inside the marker, after
// its type. No probability is written, so one found on such a marker later comes from an edit.
std::string Word(std::string const& name, int start, int duration, std::string const& extra = "") {
  return "<rdf:li rdf:parseType=\"Resource\"><xmpDM:startTime>" + std::to_string(start) +
         "</xmpDM:startTime><xmpDM:duration>" + std::to_string(duration) +
         "</xmpDM:duration><xmpDM:name>" + name + "</xmpDM:name><xmpDM:type>Speech</xmpDM:type>" +
         extra + "</rdf:li>";
}

// The type fills both the track name and the track type. The words are Word items joined without a
// separator, and their order gives the marker indexes used in paths, counted from 1.
std::string Track(std::string const& type, std::string const& words) {
  return "<rdf:li rdf:parseType=\"Resource\"><xmpDM:trackName>" + type +
         " track</xmpDM:trackName><xmpDM:trackType>" + type +
         "</xmpDM:trackType><xmpDM:frameRate>f25</xmpDM:frameRate><xmpDM:markers><rdf:Seq>" +
         words + "</rdf:Seq></xmpDM:markers></rdf:li>";
}

// The order of the tracks given here is their order in the document. Tests rely on it, both for
// which speech track comes first and for indexes such as Tracks[2].
std::string Tracks(std::string const& tracks) {
  return "<xmpDM:Tracks><rdf:Bag>" + tracks + "</rdf:Bag></xmpDM:Tracks>";
}

/// Document and instance ids with a history whose last save is the current instance.
std::string Identity(std::string const& documentID = "xmp.did:clip") {
  // The history holds one event, whose instance equals the InstanceID. The first save a test
  // causes therefore shows up as History[2], the second as History[3].
  std::string text =
      "<xmpMM:InstanceID>xmp.iid:2</xmpMM:InstanceID>"
      "<xmpMM:History><rdf:Seq><rdf:li rdf:parseType=\"Resource\">"
      "<stEvt:action>saved</stEvt:action><stEvt:instanceID>xmp.iid:2"
      "</stEvt:instanceID><stEvt:changed>/metadata</stEvt:changed></rdf:li>"
      "</rdf:Seq></xmpMM:History>";
  // An empty id leaves the property out altogether instead of storing an empty value. Tests use
  // this to get a document that cannot be recognised as the same one.
  if (!documentID.empty()) text += "<xmpMM:DocumentID>" + documentID + "</xmpMM:DocumentID>";
  return text;
}

// The words cover frames 0 to 10, 12 to 20 and 22 to 27, with gaps between them. Frames(0)
// therefore selects "Good" and Frames(15) selects "morning", the two times used by the tests
// below.
std::string ThreeWords() {
  return Tracks(Track("Speech", Word("Good", 0, 10) + Word("morning", 12, 8) + Word("all", 22, 5)));
}

// Returns the marker names in the track's iteration order. The track is dereferenced at once, so
// it must not be null: check the result of FindSpeechTrack first wherever null is possible.
std::vector<std::string> Names(XMPTrack* track) {
  std::vector<std::string> names;
  std::string name;
  for (auto it = track->MarkerListIteratorBegin(); it != track->MarkerListIteratorEnd(); ++it) {
    it->second.GetMarkerField(name, Info::kInfoField_Name);
    names.push_back(name);
  }
  return names;
}

/// Records every call of a selected-word listener: whether a word was passed.
struct ListenerLog {
  // One entry per call, true when a word was passed and false when the listener was told that none
  // is selected. As a view reports a reload with false, the entries also count reloads.
  boost::shared_ptr<std::vector<bool>> calls = boost::make_shared<std::vector<bool>>();
  TextTranscriptEditorView::SelectedWordListener function;

  ListenerLog() {
    // The lambda takes its own copy of the shared pointer and not this. Many tests declare the log
    // after the view, so the log is destroyed first, and the function must stay callable without
    // it.
    boost::shared_ptr<std::vector<bool>> const log = calls;
    function = boost::make_shared<TextTranscriptEditorView::SelectedWordFunction>(
        [log](WordInfo const* word) { log->push_back(word != nullptr); });
  }
  std::size_t Count() const { return calls->size(); }
};

class TranscriptWordModelTest : public ::testing::Test {
 protected:
  // As a fixture member, the framework is built before the test body runs and destroyed after the
  // body's local variables, so providers and views made in a test never outlive it.
  qeltest::ScopedMetadataFramework framework;
};

// --- Words and markers ---------------------------------------------------------------------------

TEST_F(TranscriptWordModelTest, MarkerToWordReadsEveryField) {
  // The key "primary" appears twice, with "secondary" and an unrelated key between, to show how
  // duplicates and unknown keys are read. Start and duration are given in ticks: 3 and 4 frames,
  // so both the word and the marker must end at frame 7.
  Info const marker(
      "harbour", "", 3 * kFrame, 4 * kFrame, "Speech", "", "", "",
      {XMPCuePointParam("primary", "harbor"), XMPCuePointParam("other", "x"),
       XMPCuePointParam("secondary", "harder"), XMPCuePointParam("primary", "arbour")},
      "Anna Lind", "76");
  WordInfo const word = MarkerToWordInfo(marker);
  EXPECT_EQ(word.text, u"harbour");
  EXPECT_EQ(word.primary, u"arbour");  // the last parameter of a key wins
  EXPECT_EQ(word.secondary, u"harder");
  EXPECT_EQ(word.speaker, u"Anna Lind");
  EXPECT_EQ(word.probability, 76);
  EXPECT_EQ(word.GetStart(), Frames(3));
  EXPECT_EQ(word.GetDuration(), Frames(4));
  EXPECT_EQ(word.GetEnd(), Frames(7));
  EXPECT_EQ(MarkerEndTime(marker), Frames(7));
  EXPECT_EQ(GetCuePointParam(marker, "Primary"), u"");  // keys compare byte for byte
  // A missing key reads as an empty string, the same as a key that differs only in case. Callers
  // cannot tell an absent parameter from an empty one by this result.
  EXPECT_EQ(GetCuePointParam(marker, "missing"), u"");

  // Written back: one parameter per key, others dropped; the rest survives as read.
  Info const written = WordToMarker(word);
  // Four parameters were read and two come back, primary first, although the marker had a
  // secondary before its last primary. WordToMarker builds a new marker from the word alone;
  // StoreWordInMarker, tested below, is the one that keeps what the marker already held.
  ASSERT_EQ(written.cuePointParams.size(), 2u);
  EXPECT_EQ(written.cuePointParams[0], XMPCuePointParam("primary", "arbour"));
  EXPECT_EQ(written.cuePointParams[1], XMPCuePointParam("secondary", "harder"));
  std::string type;
  // A WordInfo is constructed without a type, so "Speech" has to be supplied by the conversion
  // itself.
  written.GetMarkerField(type, Info::kInfoField_Type);
  EXPECT_EQ(type, "Speech");
  EXPECT_EQ(written.startTicks, marker.startTicks);
  EXPECT_EQ(written.durationTicks, marker.durationTicks);
  WordInfo const again = MarkerToWordInfo(written);
  EXPECT_EQ(again.text, word.text);
  EXPECT_EQ(again.speaker, word.speaker);
  EXPECT_EQ(again.probability, word.probability);
}

// Covers the four combinations of empty and filled alternatives. An empty alternative must produce
// no parameter at all, not a parameter with an empty value.
TEST_F(TranscriptWordModelTest, WordToMarkerWritesOnlyAlternativesThatAreNotEmpty) {
  struct Case {
    char16_t const* primary;
    char16_t const* secondary;
    std::vector<XMPCuePointParam> params;
  } const cases[] = {
      {u"", u"", {}},
      {u"", u"B", {XMPCuePointParam("secondary", "B")}},
      {u"A", u"", {XMPCuePointParam("primary", "A")}},
      {u"A", u"B", {XMPCuePointParam("primary", "A"), XMPCuePointParam("secondary", "B")}},
  };
  for (Case const& c : cases) {
    // The arguments are primary, secondary, text, probability, start, duration and speaker. The
    // alternatives come before the text, and since all three have the same type, a swapped order
    // would still compile.
    WordInfo const word(c.primary, c.secondary, u"w\u00e9rd", -1, Frames(1), Frames(2), u"S");
    Info const marker = WordToMarker(word);
    EXPECT_EQ(marker.cuePointParams, c.params);
    std::string text;
    marker.GetMarkerField(text, Info::kInfoField_Name);
    // The character U+00E9 becomes the two bytes C3 A9. The escape \xa9 ends where it should only
    // because the following r is no hexadecimal digit; a letter from a to f there would be read as
    // part of it.
    EXPECT_EQ(text, "w\xc3\xa9rd");  // UTF-8
    marker.GetMarkerField(text, Info::kInfoField_Probability);
    EXPECT_EQ(text, "-1");
  }
}

// An edit writes the word into its marker and keeps what other applications stored beside it.
TEST_F(TranscriptWordModelTest, StoringAWordKeepsWhatTheWordDoesNotCarry) {
  // After the type, the arguments are location, target and cue-point type, then the parameters,
  // speaker and probability. The list of kept fields at the end of this test checks them by name.
  Info marker("harbour", "checked by Ben", 3 * kFrame, 4 * kFrame, "Speech", "dock", "cam 2",
              "Cue", {}, "Anna", "76");
  // A field from a foreign namespace, which the word model has no place for. It must still be on
  // the marker after the four stores below.
  marker.SetExtraFields({{"http://ns.example.test/review/", "state", "approved"}});
  // Each case gives the parameters stored beforehand, the word's two alternatives and the
  // parameters expected afterwards, in order. In the first, "harbor" is replaced in place, the
  // secondary goes because the word's is empty, and "note" and "flag" keep their positions. The
  // null value of "flag" stands for a key without a value and must not turn into an empty string.
  struct Case {
    char const* what;
    std::vector<XMPCuePointParam> stored;
    char16_t const* primary;
    char16_t const* secondary;
    std::vector<XMPCuePointParam> written;
  } const cases[] = {
      {"other keys stay around the word's own",
       {XMPCuePointParam("note", "loud"), XMPCuePointParam("primary", "harbor"),
        XMPCuePointParam("flag", nullptr), XMPCuePointParam("secondary", "harder")},
       u"arbour", u"",
       {XMPCuePointParam("note", "loud"), XMPCuePointParam("primary", "arbour"),
        XMPCuePointParam("flag", nullptr)}},
      {"a repeated key keeps its first place only",
       {XMPCuePointParam("primary", "a"), XMPCuePointParam("x", "1"),
        XMPCuePointParam("primary", "b")},
       u"b", u"",
       {XMPCuePointParam("primary", "b"), XMPCuePointParam("x", "1")}},
      {"new alternatives: primary before the first secondary, secondary last",
       {XMPCuePointParam("x", "1"), XMPCuePointParam("secondary", "s"), XMPCuePointParam("y", "2")},
       u"p", u"s2",
       {XMPCuePointParam("x", "1"), XMPCuePointParam("primary", "p"),
        XMPCuePointParam("secondary", "s2"), XMPCuePointParam("y", "2")}},
      {"new alternatives of a marker without parameters",
       {}, u"p", u"s",
       {XMPCuePointParam("primary", "p"), XMPCuePointParam("secondary", "s")}},
  };
  for (Case const& c : cases) {
    // Only the parameters are reset for each case. The other fields stay on the same marker
    // through all the stores, so the checks after the loop show that none of the four disturbed
    // them.
    marker.SetCuePointParams(c.stored);
    WordInfo const word(c.primary, c.secondary, u"Harbour", -1, Frames(3), Frames(6), u"Ben");
    // The word differs from the marker in text, speaker, probability and duration, so the reads
    // below fail if any of these is left at its old value. The start is the same in both, frame 3.
    StoreWordInMarker(word, marker);
    EXPECT_EQ(marker.cuePointParams, c.written) << c.what;
    WordInfo const read = MarkerToWordInfo(marker);
    EXPECT_EQ(read.text, u"Harbour") << c.what;
    EXPECT_EQ(read.primary, c.primary) << c.what;
    EXPECT_EQ(read.secondary, c.secondary) << c.what;
    EXPECT_EQ(read.speaker, u"Ben") << c.what;
    EXPECT_EQ(read.probability, -1) << c.what;
    EXPECT_EQ(read.GetDuration(), Frames(6)) << c.what;
  }
  std::string text;
  struct Kept {
    int field;
    char const* text;
  } const kept[] = {{Info::kInfoField_Comment, "checked by Ben"},
                    {Info::kInfoField_Location, "dock"},
                    {Info::kInfoField_Target, "cam 2"},
                    {Info::kInfoField_CuePointType, "Cue"},
                    {Info::kInfoField_Type, "Speech"}};
  for (Kept const& k : kept) {
    marker.GetMarkerField(text, k.field);
    EXPECT_EQ(text, k.text) << k.field;
  }
  ASSERT_EQ(marker.GetExtraFields().size(), 1u);
  EXPECT_EQ(marker.GetExtraFields()[0].value, "approved");
}

// The whole text must be one decimal integer that fits 32 bits. A sign is accepted, so "+5" reads
// as 5, but spaces on either side, a fraction or trailing letters are not. One past the maximum,
// 2147483648, is unreadable instead of being clamped or wrapped, and so is an empty text.
TEST_F(TranscriptWordModelTest, ProbabilityThatIsNotOneIntegerReadsAsUnreadable) {
  struct Case {
    char const* text;
    std::int32_t probability;
  } const cases[] = {
      {"88", 88},
      {"-1", -1},
      {"+5", 5},
      {"0", 0},
      {"2147483647", 2147483647},
      {"", kUnreadableProbability},
      {"high", kUnreadableProbability},
      {"12x", kUnreadableProbability},
      {" 12", kUnreadableProbability},
      {"12 ", kUnreadableProbability},
      {"1.5", kUnreadableProbability},
      {"2147483648", kUnreadableProbability},
      {"-99999999999", kUnreadableProbability},
  };
  for (Case const& c : cases) {
    Info const marker("w", "", 0, 0, "Speech", "", "", "", {}, "", c.text);
    // Checks the reader and the conversion separately, so that the two cannot come to treat the
    // same text differently.
    EXPECT_EQ(GetMarkerProbability(marker), c.probability) << c.text;
    EXPECT_EQ(MarkerToWordInfo(marker).probability, c.probability) << c.text;
  }
}

// --- Tracks and paths ----------------------------------------------------------------------------

TEST_F(TranscriptWordModelTest, SpeechTrackIsTheFirstOfTypeSpeechExactly) {
  // The lower-case "speech" track and the comment track come first to show that neither is taken.
  // Of the two exact matches that follow, the earlier one must win, and its single word identifies
  // it.
  auto const provider = qeltest::ProviderFromPacket(
      Tracks(Track("speech", Word("lower", 0, 1)) + Track("Comment", Word("note", 0, 1)) +
             Track("Speech", Word("first", 0, 1)) + Track("Speech", Word("second", 0, 1))));
  boost::shared_ptr<XMPDocOpsTemporal> const doc = OpenTemporalDocOps(provider);
  ASSERT_TRUE(doc);
  XMPTrack* const track = FindSpeechTrack(doc);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(Names(track), std::vector<std::string>{"first"});

  // A null document gives a null track, so the result of OpenTemporalDocOps can be passed straight
  // on without a check between the two calls.
  EXPECT_EQ(FindSpeechTrack(boost::shared_ptr<XMPDocOpsTemporal>()), nullptr);
  EXPECT_EQ(FindSpeechTrack(OpenTemporalDocOps(
                qeltest::ProviderFromPacket(Tracks(Track("Comment", Word("n", 0, 1)))))),
            nullptr);
}

TEST_F(TranscriptWordModelTest, TemporalDocumentNeedsMetadataAndKeepsTheProvidersObject) {
  // A provider without metadata and a null provider both give a null document, not an empty one.
  // Code that opens a document has to test the pointer before using it.
  EXPECT_FALSE(OpenTemporalDocOps(qeltest::ProviderWithoutMetadata()));
  EXPECT_FALSE(OpenTemporalDocOps(boost::shared_ptr<qelmetadata::MetaDataProvider>()));

  auto const provider = qeltest::ProviderFromPacket(ThreeWords());
  boost::shared_ptr<XMPDocOpsTemporal> const doc = OpenTemporalDocOps(provider);
  ASSERT_TRUE(doc);
  qelmetadata::MetaDataReadAccess access(provider);
  // Equal references mean that the document works on the provider's own XMP object and not on a
  // copy, so a change made through it is a change to the provider's metadata.
  EXPECT_EQ(doc->GetXMP(), *access);
  EXPECT_EQ(Names(FindSpeechTrack(doc)), (std::vector<std::string>{"Good", "morning", "all"}));
}

// An edit through a provider over several items is copied to every item: shown only while the
// items hold the same tracks, so that no item's transcript is replaced by another's.
TEST_F(TranscriptWordModelTest, SeveralItemsShowTheirTracksOnlyWhenAlike) {
  auto const first = qeltest::ProviderFromPacket(ThreeWords());
  // Both items begin with the same "Good" at frame 0; the difference comes only after it. The view
  // must still show nothing, even for the time at which the items agree.
  auto const differing = qeltest::ProviderFromPacket(
      Tracks(Track("Speech", Word("Good", 0, 10) + Word("evening", 12, 8))));
  auto const alike = qeltest::ProviderFromPacket(ThreeWords());

  auto const mixed = qelmetadata::MultipleItemsProvider::Create({first, differing});
  EXPECT_FALSE(OpenTemporalDocOps(mixed));
  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(mixed));
  view->SelectWordAtTimecode(Frames(0), true);
  EXPECT_EQ(view->SelectedWord(), nullptr);

  // The first item is used again, now beside one with equal tracks. This shows that the refusal
  // above came from the difference and not from there being several items.
  auto const same = qelmetadata::MultipleItemsProvider::Create({first, alike});
  boost::shared_ptr<XMPDocOpsTemporal> const doc = OpenTemporalDocOps(same);
  ASSERT_TRUE(doc);
  EXPECT_EQ(Names(FindSpeechTrack(doc)), (std::vector<std::string>{"Good", "morning", "all"}));
}

TEST_F(TranscriptWordModelTest, PathKeysNameTheSchemaPrefix) {
  EXPECT_EQ(MetadataPathKey(TracksPath()), "/metadata/xmpDM/Tracks");
  EXPECT_EQ(TracksPartKey(), "/metadata/xmpDM/Tracks");
  // Only the namespace is changed, so the empty key below comes from a namespace without a known
  // prefix. No partial key without the prefix is produced.
  qelmetadata::Path unknown = TracksPath();
  unknown.schemaNamespace = "http://example.org/unknown/";
  EXPECT_EQ(MetadataPathKey(unknown), "");
  EXPECT_EQ(InstanceIDPath().propertyPath, "InstanceID");
  EXPECT_EQ(DocumentIDPath().propertyPath, "DocumentID");
  EXPECT_EQ(InstanceIDPath().schemaNamespace, korvel::xmp::ns::kXMPMediaManagement);
}

// --- Reloading -----------------------------------------------------------------------------------

/// Saves a change of the first word's text as another writer would: through its own temporal
/// document, with a new instance recorded in the history.
void SaveTracksElsewhere(boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider) {
  // The access is open until the function returns, and its end is what notifies the listeners when
  // no dispatcher is set. Callers can therefore check for a reload right after the call.
  qelmetadata::MetaDataUpdateAccess access(provider);
  XMPDocOpsTemporal doc;
  doc.OpenXMP(*access, "", 0);
  // Takes the first track and its first marker without checking that they exist, so the provider's
  // XMP must have at least one track with a word. With ThreeWords this turns "Good" into "Bad".
  XMPTrack* const track = &*doc.TrackListIteratorBegin();
  track->MarkerListIteratorBegin()->second.SetMarkerField(Info::kInfoField_Name, "Bad");
  // The order matters: the changed list is announced first, then PrepareForSave brings the save up
  // to date, and AddChange names the tracks as what changed before the access ends.
  doc.TrackListChanged();
  doc.PrepareForSave(nullptr, 0);
  access.AddChange(TracksPath());
}

TEST_F(TranscriptWordModelTest, MetadataChangeKeepsTheWordsOnlyWhenTheTracksAreUnchanged) {
  auto const provider = qeltest::ProviderFromPacket(Identity() + ThreeWords());
  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(provider));
  ListenerLog log;
  // The listener is registered after the view has loaded its words, so that first load is not
  // counted. From here the count goes 0, 0, 1, 1, 2, 2, 3 through the checks below.
  view->NotifyOnSelectedWordChanged(log.function);

  // Same document, known instance, tracks unchanged, same object: nothing happens.
  provider->NotifyListeners();
  qeltest::SetTextAt(provider, qeltest::MakePath(qelmetadata::kStandardSchema_DublinCore, "title"),
                     "Harbour");
  EXPECT_EQ(log.Count(), 0u);

  // A new XMP object always reloads, even with the same ids and history.
  provider->ResetPacket(qeltest::XMPPacket(Identity() + ThreeWords()));
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_FALSE((*log.calls)[0]);  // no word selected after a reload
  provider->NotifyListeners();
  EXPECT_EQ(log.Count(), 1u);

  // Another writer saved the tracks: the words are read again.
  SaveTracksElsewhere(provider);
  EXPECT_EQ(log.Count(), 2u);
  // The reload stored the new instance: the next unrelated change keeps the words again.
  provider->NotifyListeners();
  EXPECT_EQ(log.Count(), 2u);

  // Another document in the same object reloads.
  qeltest::SetTextAt(
      provider, qeltest::MakePath(qelmetadata::kStandardSchema_XMPMediaManagement, "DocumentID"),
      "xmp.did:other");
  EXPECT_EQ(log.Count(), 3u);
}

// Without a DocumentID the view cannot tell that it still has the same document, so it reloads on
// each notification, even when nothing has changed. Two notifications give two calls.
TEST_F(TranscriptWordModelTest, WithoutDocumentIDEveryChangeReloads) {
  auto const provider = qeltest::ProviderFromPacket(Identity("") + ThreeWords());
  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(provider));
  ListenerLog log;
  view->NotifyOnSelectedWordChanged(log.function);
  provider->NotifyListeners();
  provider->NotifyListeners();
  EXPECT_EQ(log.Count(), 2u);
}

TEST_F(TranscriptWordModelTest, ProviderWithoutMetadataShowsNothingAndTellsNoWord) {
  auto const provider = qeltest::ProviderWithoutMetadata();
  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(provider));
  ListenerLog log;
  view->NotifyOnSelectedWordChanged(log.function);
  // There is no word to lose, but the notification still counts as a reload, and the listener gets
  // one call without a word.
  provider->NotifyListeners();
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_FALSE((*log.calls)[0]);
  EXPECT_EQ(view->SelectedWord(), nullptr);
}

// --- Writing edits back --------------------------------------------------------------------------

qelmetadata::Path TracksItem(std::string const& path) {
  // Paths always start in the first track, so this suits only documents whose speech track comes
  // first. XMP array indexes count from 1: markers[2] is "morning" in ThreeWords.
  return qeltest::MakePath(qelmetadata::kStandardSchema_XMPDynamicMedia, "Tracks[1]/" + path);
}

qelmetadata::Path MediaManagement(std::string const& path) {
  return qeltest::MakePath(qelmetadata::kStandardSchema_XMPMediaManagement, path);
}

/// Types text into the inline editor over the selected word and commits it, as the user does.
void TypeIntoEditor(TextTranscriptEditorView& view, U16String const& text) {
  // The inline editor is the view's child with index 1, and it is there even when no word is
  // selected. A change in the order of the children makes the cast give null and fails the check
  // below.
  auto* const editor = dynamic_cast<qelui::controls::UI_TextEdit*>(view.ChildGet(1).get());
  // A fatal assertion ends only this helper, not the test that called it. The caller goes on and
  // then fails on its own checks of the result.
  ASSERT_NE(editor, nullptr);
  // Selecting everything first makes the insertion replace the old word. Without it, the new text
  // would be added to what the editor already shows.
  editor->SelectAll();
  editor->InsertText(text);
  editor->Commit();
}

/// Selects the word "morning" of ThreeWords, types "evening" over it and checks that the edit is
/// in the provider's XMP, saved as a new instance that names the Tracks part, while the view kept
/// its words and selection.
void ExpectEditWrittenBackAndKept(boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider,
                                  TextTranscriptEditorView& view,
                                  boost::function<void()> const& deliver) {
  // Registered before the selection, so the log holds at least two calls with a word at the end:
  // one for selecting "morning" and one for the edit.
  ListenerLog log;
  view.NotifyOnSelectedWordChanged(log.function);
  view.SelectWordAtTimecode(Frames(15), true);
  ASSERT_NE(view.SelectedWord(), nullptr);
  ASSERT_EQ(view.SelectedWord()->text, u"morning");

  TypeIntoEditor(view, u"evening");
  // Runs the notifications that are still waiting. It does nothing in the test where they were
  // already sent at the end of the access.
  deliver();

  EXPECT_EQ(qeltest::TextAt(provider, TracksItem("xmpDM:markers[2]/xmpDM:name")), "evening");
  // ThreeWords stores no probability, so this value was written by the edit. A typed word gets -1
  // in place of a recognition result.
  EXPECT_EQ(qeltest::TextAt(provider, TracksItem("xmpDM:markers[2]/xmpDM:probability")), "-1");
  // The start is still the frame number 12: time goes back in the track's own unit, not in ticks.
  EXPECT_EQ(qeltest::TextAt(provider, TracksItem("xmpDM:markers[2]/xmpDM:startTime")), "12");
  EXPECT_EQ(qeltest::TextAt(provider, TracksItem("xmpDM:markers[1]/xmpDM:name")), "Good");
  std::string const instance = qeltest::TextAt(provider, MediaManagement("InstanceID"));
  EXPECT_NE(instance, "xmp.iid:2");
  // The new event and the InstanceID must name the same instance. The view relies on such a match
  // to recognise a state of the document it already knows.
  EXPECT_EQ(qeltest::TextAt(provider, MediaManagement("History[2]/stEvt:instanceID")), instance);
  EXPECT_EQ(qeltest::TextAt(provider, MediaManagement("History[2]/stEvt:changed")),
            "/metadata/xmpDM/Tracks");

  // The view's own save reloads nothing: the word stays selected, and no listener was told
  // that no word is selected.
  ASSERT_NE(view.SelectedWord(), nullptr);
  EXPECT_EQ(view.SelectedWord()->text, u"evening");
  EXPECT_EQ(view.SelectedWord()->probability, -1);
  // A reload would have told the listener that no word is selected, so not a single false entry
  // may be present. The total is checked only as a minimum, because further calls with a word do
  // no harm.
  EXPECT_EQ(std::count(log.calls->begin(), log.calls->end(), false), 0);
  EXPECT_GE(log.Count(), 2u);

  // Later changes elsewhere keep the words too.
  qeltest::SetTextAt(provider, qeltest::MakePath(qelmetadata::kStandardSchema_DublinCore, "title"),
                     "Harbour");
  deliver();
  ASSERT_NE(view.SelectedWord(), nullptr);
  EXPECT_EQ(view.SelectedWord()->text, u"evening");
}

TEST_F(TranscriptWordModelTest, EditIsWrittenBackWhenNotificationsComeAtTheEndOfTheAccess) {
  auto const provider = qeltest::ProviderFromPacket(Identity() + ThreeWords());
  // Counts the notifications of the provider itself, next to the view's own registration. An edit
  // that notified once for the word and again for the history would give 3.
  qeltest::NotificationCounter counter(provider);
  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(provider));
  ExpectEditWrittenBackAndKept(provider, *view, [] {});
  EXPECT_EQ(counter.Count(), 2);  // the edit and the title, once each
}

TEST_F(TranscriptWordModelTest, EditIsWrittenBackWhenNotificationsComeAfterTheEvent) {
  // The queue is shared between the dispatcher, which adds tasks, and deliver, which runs them.
  // Until deliver is called, the view hears nothing of the changes, its own edit included.
  auto const tasks = boost::make_shared<std::vector<boost::function<void()>>>();
  qelmetadata::SetNotificationDispatcher(
      [tasks](boost::function<void()> const& task) { tasks->push_back(task); });
  auto const deliver = [tasks] {
    std::vector<boost::function<void()>> pending;
    // The queue is emptied before the tasks run. A task may cause another notification, and adding
    // that to the vector being iterated could invalidate the loop's iterators; it now waits for
    // the next delivery.
    pending.swap(*tasks);
    for (auto const& task : pending) task();
  };
  auto const provider = qeltest::ProviderFromPacket(Identity() + ThreeWords());
  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(provider));
  ExpectEditWrittenBackAndKept(provider, *view, deliver);
  // The dispatcher is set for the whole framework, so it is cleared again to stop later
  // notifications from going into this queue. A failed assertion in the helper above returns only
  // from the helper, so this line is still reached.
  qelmetadata::SetNotificationDispatcher(qelmetadata::NotificationDispatcher());
}

// The metadata panel sets a word's name through the metadata framework: no new instance, no
// history event. The view shows the new word, and its own next edit keeps it.
TEST_F(TranscriptWordModelTest, WordSetThroughTheFrameworkIsShownAndKeptByTheNextEdit) {
  auto const provider = qeltest::ProviderFromPacket(Identity() + ThreeWords());
  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(provider));
  view->SelectWordAtTimecode(Frames(0), true);
  ASSERT_NE(view->SelectedWord(), nullptr);
  ASSERT_EQ(view->SelectedWord()->text, u"Good");

  ASSERT_TRUE(qeltest::SetTextAt(provider, TracksItem("xmpDM:markers[1]/xmpDM:name"), "Fine"));
  // The instance has not changed, so the ids and the history give the view no sign of the edit.
  // Only comparing the tracks themselves can show it.
  ASSERT_EQ(qeltest::TextAt(provider, MediaManagement("InstanceID")), "xmp.iid:2");
  // The reload has dropped the selection, so the word is selected again before its text is
  // checked.
  view->SelectWordAtTimecode(Frames(0), true);
  ASSERT_NE(view->SelectedWord(), nullptr);
  EXPECT_EQ(view->SelectedWord()->text, u"Fine");

  view->SelectWordAtTimecode(Frames(15), true);
  ASSERT_NE(view->SelectedWord(), nullptr);
  ASSERT_EQ(view->SelectedWord()->text, u"morning");
  TypeIntoEditor(*view, u"evening");
  // The view first loaded "Good" here. Had it kept those words, its edit of the second marker
  // could have put the old text back over "Fine".
  EXPECT_EQ(qeltest::TextAt(provider, TracksItem("xmpDM:markers[1]/xmpDM:name")), "Fine");
  EXPECT_EQ(qeltest::TextAt(provider, TracksItem("xmpDM:markers[2]/xmpDM:name")), "evening");
  EXPECT_EQ(qeltest::TextAt(provider, TracksItem("xmpDM:markers[3]/xmpDM:name")), "all");

  // The view's own save is no change of the tracks for it: the edited word stays selected.
  ASSERT_NE(view->SelectedWord(), nullptr);
  EXPECT_EQ(view->SelectedWord()->text, u"evening");
}

// The edited word's marker keeps the fields the word model does not own: another namespace's
// field, the comment, and cue-point parameters with other keys.
TEST_F(TranscriptWordModelTest, EditedMarkerKeepsTheFieldsOfOtherApplications) {
  // The alternative "mourning" belongs to the word model, while the comment, the foreign field and
  // the "note" parameter do not. The edit replaces only the text, so all four must come through.
  std::string const extra =
      "<xmpDM:comment>checked</xmpDM:comment>"
      "<rv:state xmlns:rv=\"http://ns.example.test/review/\">approved</rv:state>"
      "<xmpDM:cuePointParams><rdf:Seq>"
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:key>primary</xmpDM:key>"
      "<xmpDM:value>mourning</xmpDM:value></rdf:li>"
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:key>note</xmpDM:key>"
      "<xmpDM:value>loud</xmpDM:value></rdf:li>"
      "</rdf:Seq></xmpDM:cuePointParams>";
  auto const provider = qeltest::ProviderFromPacket(
      Identity() +
      Tracks(Track("Speech", Word("Good", 0, 10) + Word("morning", 12, 8, extra) +
                                 Word("all", 22, 5))));
  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(provider));
  view->SelectWordAtTimecode(Frames(15), true);
  ASSERT_NE(view->SelectedWord(), nullptr);
  TypeIntoEditor(*view, u"evening");

  auto const field = [&](std::string const& path) {
    return qeltest::TextAt(provider, TracksItem("xmpDM:markers[2]/" + path));
  };
  EXPECT_EQ(field("xmpDM:name"), "evening");
  EXPECT_EQ(field("xmpDM:probability"), "-1");
  EXPECT_EQ(field("xmpDM:comment"), "checked");
  qelmetadata::MetaDataReadAccess access(provider);
  std::string state;
  // The foreign field is addressed by its namespace, so the check does not depend on which prefix
  // the XMP uses for it.
  korvel::xmp::XMPMeta::FromRef(*access)->GetStructField(
      korvel::xmp::ns::kXMPDynamicMedia, "Tracks[1]/xmpDM:markers[2]",
      "http://ns.example.test/review/", "state", &state, nullptr);
  EXPECT_EQ(state, "approved");
  // The word's own alternative is written back at its old position, with the foreign "note"
  // parameter still behind it, not moved to the front or appended anew.
  EXPECT_EQ(field("xmpDM:cuePointParams[1]/xmpDM:key"), "primary");
  EXPECT_EQ(field("xmpDM:cuePointParams[1]/xmpDM:value"), "mourning");
  EXPECT_EQ(field("xmpDM:cuePointParams[2]/xmpDM:key"), "note");
  EXPECT_EQ(field("xmpDM:cuePointParams[2]/xmpDM:value"), "loud");
}

// A first speech track that cannot be read is the transcript, unreadable: the view shows none
// rather than a later speech track in its place, and no action of the user writes anything.
TEST_F(TranscriptWordModelTest, AnUnreadableFirstSpeechTrackShowsNoTranscriptAndWritesNothing) {
  // A marker whose start time is no number. It stands after the readable word "first", so one bad
  // marker is enough to make the whole track unreadable.
  std::string const unreadable =
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:startTime>x</xmpDM:startTime></rdf:li>";
  qeltest::TemporaryFolder folder;
  std::string const packet = qeltest::XMPPacket(
      Identity() + Tracks(Track("Comment", Word("note", 0, 1)) +
                          Track("Speech", Word("first", 0, 10) + unreadable) +
                          Track("Speech", Word("second", 0, 10) + Word("track", 12, 5))));
  folder.WriteFile("clip.xmp", packet);
  // A file is used here so that its text can be compared at the end. The metadata check that
  // follows makes sure the missing track is not simply due to a file that could not be read.
  auto const provider = boost::make_shared<qelmetadata::FileProvider>(folder.FilePath16("clip.xmp"));
  ASSERT_TRUE(provider->HasMetadata());
  EXPECT_EQ(FindSpeechTrack(OpenTemporalDocOps(provider)), nullptr);

  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(provider));
  view->SelectWordAtTimecode(Frames(0), true);
  EXPECT_EQ(view->SelectedWord(), nullptr);
  // The word "second" exists only in the later speech track. A hit would show that the view had
  // fallen back to that track.
  view->SetCurrentSearchTerm(u"second");
  EXPECT_FALSE(view->SelectNextSearchOccurrence());
  EXPECT_FALSE(view->AdvanceFocus(false, true));
  TypeIntoEditor(*view, u"edited");
  EXPECT_EQ(view->SelectedWord(), nullptr);
  // The file must be the same byte for byte. Even a save without any change to the words would
  // show here, because a save records a new instance.
  EXPECT_EQ(folder.ReadFile("clip.xmp"), packet);
}

TEST_F(TranscriptWordModelTest, EditOfAFileIsStoredInItsSidecar) {
  qeltest::TemporaryFolder folder;
  folder.WriteFile("clip.xmp", qeltest::XMPPacket(Identity() + ThreeWords()));
  {
    auto const provider =
        boost::make_shared<qelmetadata::FileProvider>(folder.FilePath16("clip.xmp"));
    boost::intrusive_ptr<TextTranscriptEditorView> const view(
        new TextTranscriptEditorView(provider));
    view->SelectWordAtTimecode(Frames(0), true);
    TypeIntoEditor(*view, u"Fine");
    // The edit is already stored when Commit returns; the test makes no save call of its own.
    EXPECT_FALSE(provider->HasUnsavedChanges());
  }
  // The first provider and its view are gone by now, so the words checked below come from the file
  // and not from an object still in memory.
  auto const reread = boost::make_shared<qelmetadata::FileProvider>(folder.FilePath16("clip.xmp"));
  boost::shared_ptr<XMPDocOpsTemporal> const doc = OpenTemporalDocOps(reread);
  EXPECT_EQ(Names(FindSpeechTrack(doc)), (std::vector<std::string>{"Fine", "morning", "all"}));
}

// Copies of one clip share their ids, and the merged object stays the same: only the tracks tell
// that one copy's transcript changed. The words shown until then are dropped, so that an edit
// cannot copy them over that copy's new words.
TEST_F(TranscriptWordModelTest, SeveralItemsWhoseTracksComeToDifferShowNoneAgain) {
  // Both items get the same ids, instance and history on purpose, so that nothing but their tracks
  // can tell them apart later.
  auto const first = qeltest::ProviderFromPacket(Identity() + ThreeWords());
  auto const second = qeltest::ProviderFromPacket(Identity() + ThreeWords());
  auto const both = qelmetadata::MultipleItemsProvider::Create({first, second});
  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(both));
  view->SelectWordAtTimecode(Frames(15), true);
  ASSERT_NE(view->SelectedWord(), nullptr);

  SaveTracksElsewhere(second);  // "Good" becomes "Bad" in the second item only
  // Selecting the same time again would find "morning" if the old words were still there, since
  // that word is unchanged in both items.
  view->SelectWordAtTimecode(Frames(15), true);
  EXPECT_EQ(view->SelectedWord(), nullptr);
  // Runs only if the check above has failed. The next check then shows whether the edit really
  // copied "Good" over the second item's "Bad".
  if (view->SelectedWord() != nullptr) TypeIntoEditor(*view, u"evening");
  EXPECT_EQ(qeltest::TextAt(second, TracksItem("xmpDM:markers[1]/xmpDM:name")), "Bad");
}

/// The nodes of the provider's XMP below path in the XMP Dynamic Media schema, depth first with
/// qualifiers, as "relative path = value (options)".
std::vector<std::string> DynamicMediaNodes(boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider,
                                           std::string const& path) {
  // The access stays open for the whole walk, because the iterator works on the provider's XMP
  // object and not on a copy of it.
  qelmetadata::MetaDataReadAccess access(provider);
  std::vector<std::string> nodes;
  // Without metadata the list is empty. Two empty lists compare equal, so a caller that compares
  // lists should first make sure that one of them has entries.
  if (*access == nullptr) return nodes;
  auto const it = korvel::xmp::XMPIterator::New(*korvel::xmp::XMPMeta::FromRef(*access),
                                                korvel::xmp::ns::kXMPDynamicMedia, path);
  std::string nodePath;
  std::string value;
  korvel::xmp::OptionBits options = 0;
  while (it->Next(nullptr, &nodePath, &value, &options)) {
    // The options are part of the text so that a change of form shows as well: a Bag that became a
    // Seq has the same path and value but different options.
    nodes.push_back(nodePath.substr(path.size()) + " = " + value + " (" + std::to_string(options) +
                    ")");
  }
  return nodes;
}

// An edit of one word writes that word: the other tracks, and the other markers of its own track,
// keep every node as stored, in order, forms and empty fields included, also in the sidecar.
TEST_F(TranscriptWordModelTest, AnEditLeavesEveryOtherTrackAndMarkerAsStored) {
  // A track full of details that rebuilding it from the word model could lose: fields in another
  // order, an empty name and comment, a Bag of markers, a word at frame 9 stored before one at
  // frame 2, a parameter without a value, a foreign field and an unknown one.
  std::string const odd =
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:trackType>Comment</xmpDM:trackType>"
      "<xmpDM:trackName></xmpDM:trackName><xmpDM:frameRate>f25</xmpDM:frameRate>"
      "<xmpDM:markers><rdf:Bag>" +
      Word("second", 9, 1, "<xmpDM:comment></xmpDM:comment>") +
      Word("first", 2, 1,
           "<xmpDM:cuePointParams><rdf:Seq><rdf:li rdf:parseType=\"Resource\">"
           "<xmpDM:key>flag</xmpDM:key></rdf:li></rdf:Seq></xmpDM:cuePointParams>"
           "<rv:state xmlns:rv=\"http://ns.example.test/review/\">open</rv:state>") +
      "</rdf:Bag></xmpDM:markers><xmpDM:unknown>kept</xmpDM:unknown></rdf:li>";
  std::string const speech =
      Track("Speech", Word("Good", 0, 10, "<xmpDM:location></xmpDM:location>") +
                          Word("morning", 12, 8) + Word("all", 22, 5));
  qeltest::TemporaryFolder folder;
  // The odd track stands on both sides of the speech track, which is therefore Tracks[2] here.
  // TracksItem, which points into Tracks[1], cannot be used in this test.
  folder.WriteFile("clip.xmp", qeltest::XMPPacket(Identity() + Tracks(odd + speech + odd)));
  auto const provider = boost::make_shared<qelmetadata::FileProvider>(folder.FilePath16("clip.xmp"));
  // Taken before the view exists, so that a change made by merely opening the transcript would be
  // noticed too.
  std::vector<std::string> const before[] = {
      DynamicMediaNodes(provider, "Tracks[1]"), DynamicMediaNodes(provider, "Tracks[3]"),
      DynamicMediaNodes(provider, "Tracks[2]/xmpDM:markers[1]"),
      DynamicMediaNodes(provider, "Tracks[2]/xmpDM:markers[3]")};
  ASSERT_FALSE(before[0].empty());

  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(provider));
  view->SelectWordAtTimecode(Frames(15), true);
  ASSERT_NE(view->SelectedWord(), nullptr);
  TypeIntoEditor(*view, u"evening");
  ASSERT_FALSE(provider->HasUnsavedChanges());

  auto const reread = boost::make_shared<qelmetadata::FileProvider>(folder.FilePath16("clip.xmp"));
  // The same checks run on the provider that was edited and on a fresh read of the file, so a
  // difference introduced only while storing is found as well.
  for (auto const& shown : {boost::shared_ptr<qelmetadata::MetaDataProvider>(provider),
                            boost::shared_ptr<qelmetadata::MetaDataProvider>(reread)}) {
    std::vector<std::string> const after[] = {
        DynamicMediaNodes(shown, "Tracks[1]"), DynamicMediaNodes(shown, "Tracks[3]"),
        DynamicMediaNodes(shown, "Tracks[2]/xmpDM:markers[1]"),
        DynamicMediaNodes(shown, "Tracks[2]/xmpDM:markers[3]")};
    // The index in a failure message names the part: 0 and 1 are the odd tracks, 2 is "Good" and 3
    // is "all".
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(qeltest::TextAt(shown, qeltest::MakePath(qelmetadata::kStandardSchema_XMPDynamicMedia,
                                                       "Tracks[2]/xmpDM:markers[2]/xmpDM:name")),
              "evening");
  }
}

// An edit over several items is a save of each: every item records an instance of its own, with
// its "saved" event naming the tracks.
TEST_F(TranscriptWordModelTest, AnEditOverSeveralItemsRecordsASaveInEach) {
  // Both items start with the same instance, so the different instances found at the end can only
  // come from the save.
  std::vector<boost::shared_ptr<qelmetadata::MetaDataProvider>> const items = {
      qeltest::ProviderFromPacket(Identity() + ThreeWords()),
      qeltest::ProviderFromPacket(Identity() + ThreeWords())};
  auto const both = qelmetadata::MultipleItemsProvider::Create(items);
  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView(both));
  view->SelectWordAtTimecode(Frames(15), true);
  ASSERT_NE(view->SelectedWord(), nullptr);
  TypeIntoEditor(*view, u"evening");

  std::vector<std::string> instances;
  for (auto const& item : items) {
    std::string const instance = qeltest::TextAt(item, MediaManagement("InstanceID"));
    EXPECT_NE(instance, "xmp.iid:2");
    EXPECT_EQ(qeltest::TextAt(item, MediaManagement("History[2]/stEvt:action")), "saved");
    EXPECT_EQ(qeltest::TextAt(item, MediaManagement("History[2]/stEvt:instanceID")), instance);
    EXPECT_EQ(qeltest::TextAt(item, MediaManagement("History[2]/stEvt:changed")),
              "/metadata/xmpDM/Tracks");
    EXPECT_FALSE(qeltest::TextAt(item, MediaManagement("History[2]/stEvt:when")).empty());
    EXPECT_EQ(qeltest::TextAt(item, TracksItem("xmpDM:markers[2]/xmpDM:name")), "evening");
    instances.push_back(instance);
  }
  // One shared instance would mean that the merged XMP, ids included, had been copied to the items
  // in place of a save of each.
  EXPECT_NE(instances[0], instances[1]);
  // The view keeps its words after its own save, and its next edit is a save of each item again.
  ASSERT_NE(view->SelectedWord(), nullptr);
  TypeIntoEditor(*view, u"afternoon");
  for (std::size_t i = 0; i < items.size(); ++i) {
    // History[1] is from Identity and History[2] from the first edit, so the second edit must add
    // the third event and again make its instance the current one.
    EXPECT_EQ(qeltest::TextAt(items[i], MediaManagement("History[3]/stEvt:instanceID")),
              qeltest::TextAt(items[i], MediaManagement("InstanceID")));
    EXPECT_NE(qeltest::TextAt(items[i], MediaManagement("InstanceID")), instances[i]);
    EXPECT_EQ(qeltest::TextAt(items[i], TracksItem("xmpDM:markers[2]/xmpDM:name")), "afternoon");
  }
}

// --- Provider registration and life cycle --------------------------------------------------------

TEST_F(TranscriptWordModelTest, ProviderChangeSilencesTheOldRegistration) {
  // Without a DocumentID each notification that reaches the view causes a reload, so the count
  // shows exactly how many registrations are active.
  auto const first = qeltest::ProviderFromPacket(Identity("") + ThreeWords());
  auto const second = qeltest::ProviderFromPacket(Identity("") + ThreeWords());
  boost::intrusive_ptr<TextTranscriptEditorView> const view(new TextTranscriptEditorView());
  ListenerLog log;
  view->NotifyOnSelectedWordChanged(log.function);

  view->ResetTranscriptProvider(first);
  EXPECT_EQ(log.Count(), 1u);
  view->ResetTranscriptProvider(first);  // the provider shown: no reload, no second registration
  EXPECT_EQ(log.Count(), 1u);
  // If setting the same provider again had registered the view twice, this single notification
  // would bring the count to 3 and not 2.
  first->NotifyListeners();
  EXPECT_EQ(log.Count(), 2u);  // one registration, one reload (no DocumentID)

  view->ResetTranscriptProvider(second);
  EXPECT_EQ(log.Count(), 3u);
  first->NotifyListeners();
  EXPECT_EQ(log.Count(), 3u);
  second->NotifyListeners();
  EXPECT_EQ(log.Count(), 4u);

  // A null provider is accepted: the view reports one reload without a word and gives up its
  // registration with the second provider, which can then notify without effect.
  view->ResetTranscriptProvider(boost::shared_ptr<qelmetadata::MetaDataProvider>());
  EXPECT_EQ(log.Count(), 5u);
  second->NotifyListeners();
  EXPECT_EQ(log.Count(), 5u);
}

TEST_F(TranscriptWordModelTest, DestructionSilencesProviderAndEmptiesListeners) {
  auto const provider = qeltest::ProviderFromPacket(Identity("") + ThreeWords());
  // Declared outside the block so that the log and its function outlive the view and can be
  // examined after its destruction.
  ListenerLog log;
  {
    boost::intrusive_ptr<TextTranscriptEditorView> const view(
        new TextTranscriptEditorView(provider));
    view->NotifyOnSelectedWordChanged(log.function);
  }
  // The view empties the function object that the test still shares, and does not just drop its
  // own pointer to it. A holder can thus see from empty() that no more calls will come.
  EXPECT_TRUE(log.function->empty());
  provider->NotifyListeners();  // reaches nothing of the destroyed view
  EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
}  // namespace qelmetadataui
