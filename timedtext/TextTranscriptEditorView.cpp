// Transcript view: the word model over the speech track's markers, loading and reloading the
// track from the provider's metadata, writing edits back, and the view's life cycle.

#include <qelmetadataui/TextTranscriptEditorView.h>

#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <qelmetadata/MetaDataProvider.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadata/Values.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_TextEdit.h>
#include "binding/Casts.h"
#include "binding/MetadataPaths.h"
#include "binding/XMPClient.h"
#include "timedtext/TranscriptText.h"

namespace qelmetadataui {

using qelmetadata::MetaDataReadAccess;
using qelmetadata::MetaDataUpdateAccess;
using qelui::controls::UI_ScrollBar;
using qelui::controls::UI_TextEdit;

namespace {

// Construction flags of the two children: a vertical bar, and an editor for one word.
constexpr unsigned long kScrollBarFlags = 4;
constexpr unsigned long kWordEditorFlags = 0x12;
constexpr int kWordEditorAlignment = 0;

std::string MarkerField(XMPTemporalMetadataInfo const& marker, int field) {
  std::string text;
  marker.GetMarkerField(text, field);
  return text;
}

U8String ReadText(__XMPMeta__* xmp, qelmetadata::Path const& path) {
  U8String text;
  qelmetadata::GetValue(xmp, path, text, nullptr);
  return text;
}

}  // namespace

// --- Word <-> marker -----------------------------------------------------------------------------

std::string const& PrimaryParamKey() {
  static std::string const key("primary");
  return key;
}

std::string const& SecondaryParamKey() {
  static std::string const key("secondary");
  return key;
}

U16String GetMarkerText(XMPTemporalMetadataInfo const& marker) {
  return qelcore::utility::UTF8to16(MarkerField(marker, XMPTemporalMetadataInfo::kInfoField_Name));
}

U16String GetMarkerSpeaker(XMPTemporalMetadataInfo const& marker) {
  return qelcore::utility::UTF8to16(
      MarkerField(marker, XMPTemporalMetadataInfo::kInfoField_Speaker));
}

std::int32_t GetMarkerProbability(XMPTemporalMetadataInfo const& marker) {
  std::string const text = MarkerField(marker, XMPTemporalMetadataInfo::kInfoField_Probability);
  try {
    return boost::lexical_cast<std::int32_t>(text);
  } catch (boost::bad_lexical_cast const&) {
    // Empty, not one decimal integer, or beyond int32: the word is drawn and copied as one whose
    // recognition is unknown.
    return kUnreadableProbability;
  }
}

U16String GetCuePointParam(XMPTemporalMetadataInfo const& marker, std::string const& key) {
  std::string const* found = nullptr;
  for (XMPCuePointParam const& param : marker.cuePointParams) {
    if (param.Key() == key) found = &param.Value();
  }
  return found ? qelcore::utility::UTF8to16(*found) : U16String();
}

U16String GetMarkerPrimary(XMPTemporalMetadataInfo const& marker) {
  return GetCuePointParam(marker, PrimaryParamKey());
}

U16String GetMarkerSecondary(XMPTemporalMetadataInfo const& marker) {
  return GetCuePointParam(marker, SecondaryParamKey());
}

TickTime MarkerStartTime(XMPTemporalMetadataInfo const& marker) {
  return TickTime::TicksToTime(marker.startTicks);
}

TickTime MarkerDuration(XMPTemporalMetadataInfo const& marker) {
  return TickTime::TicksToTime(marker.durationTicks);
}

TickTime MarkerEndTime(XMPTemporalMetadataInfo const& marker) {
  return MarkerStartTime(marker) + MarkerDuration(marker);
}

WordInfo MarkerToWordInfo(XMPTemporalMetadataInfo const& marker) {
  return WordInfo(GetMarkerPrimary(marker), GetMarkerSecondary(marker), GetMarkerText(marker),
                  GetMarkerProbability(marker), MarkerStartTime(marker), MarkerDuration(marker),
                  GetMarkerSpeaker(marker));
}

XMPTemporalMetadataInfo WordToMarker(WordInfo const& word) {
  std::vector<XMPCuePointParam> params;
  if (!word.primary.empty()) {
    params.emplace_back(PrimaryParamKey().c_str(),
                        qelcore::utility::UTF16to8(word.primary).c_str());
  }
  if (!word.secondary.empty()) {
    params.emplace_back(SecondaryParamKey().c_str(),
                        qelcore::utility::UTF16to8(word.secondary).c_str());
  }
  std::string const probability = boost::lexical_cast<std::string>(word.probability);
  std::string const empty;
  return XMPTemporalMetadataInfo(
      qelcore::utility::UTF16to8(word.text), empty, word.start.GetTicks(), word.duration.GetTicks(),
      "Speech", empty, empty, empty, params, qelcore::utility::UTF16to8(word.speaker), probability);
}

void StoreWordInMarker(WordInfo const& word, XMPTemporalMetadataInfo& marker) {
  using Info = XMPTemporalMetadataInfo;
  Info const stored = WordToMarker(word);
  for (int field : {Info::kInfoField_Name, Info::kInfoField_Type, Info::kInfoField_Speaker,
                    Info::kInfoField_Probability}) {
    marker.SetMarkerField(field, MarkerField(stored, field));
  }
  if (marker.startTicks != stored.startTicks) marker.SetStartTicks(stored.startTicks);
  if (marker.durationTicks != stored.durationTicks) marker.SetDurationTicks(stored.durationTicks);

  // The word's parameters take the place of the first ones with their keys; a missing "primary"
  // goes before the first "secondary", a missing "secondary" to the end.
  std::vector<XMPCuePointParam> params;
  XMPCuePointParam const* const wordPrimary =
      word.primary.empty() ? nullptr : &stored.cuePointParams.front();
  XMPCuePointParam const* const wordSecondary =
      word.secondary.empty() ? nullptr : &stored.cuePointParams.back();
  bool primaryPlaced = false;
  bool secondaryPlaced = false;
  for (XMPCuePointParam const& param : marker.cuePointParams) {
    bool const isPrimary = param.Key() == PrimaryParamKey();
    if (!isPrimary && param.Key() != SecondaryParamKey()) {
      params.push_back(param);
      continue;
    }
    if (!isPrimary && !primaryPlaced && wordPrimary != nullptr) {
      params.push_back(*wordPrimary);
      primaryPlaced = true;
    }
    bool& placed = isPrimary ? primaryPlaced : secondaryPlaced;
    XMPCuePointParam const* const own = isPrimary ? wordPrimary : wordSecondary;
    if (!placed && own != nullptr) params.push_back(*own);
    placed = true;
  }
  if (!primaryPlaced && wordPrimary != nullptr) params.push_back(*wordPrimary);
  if (!secondaryPlaced && wordSecondary != nullptr) params.push_back(*wordSecondary);
  if (params != marker.cuePointParams) marker.SetCuePointParams(std::move(params));
}

// --- Tracks and paths ----------------------------------------------------------------------------

XMPTrack* FindSpeechTrack(boost::shared_ptr<XMPDocOpsTemporal> const& doc) {
  // A first speech track that cannot be read is no transcript; a later one is another track, and
  // showing or editing it in its place would mislead.
  return doc ? doc->FirstTrackOfType("Speech") : nullptr;
}

boost::shared_ptr<XMPDocOpsTemporal> OpenTemporalDocOps(
    boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider) {
  MetaDataReadAccess access(provider);
  if (*access == nullptr) return boost::shared_ptr<XMPDocOpsTemporal>();
  // A provider over several items shows the first item's tracks where the items' tracks differ,
  // and copies a change of them to every item: an edit of one word would replace every other
  // item's transcript. Differing tracks are therefore shown as none.
  U8String ignored;
  qelmetadata::GetValueResult result = qelmetadata::kGetValueResult_Absent;
  qelmetadata::GetValue(*access, TracksPath(), ignored, &result);
  if (result == qelmetadata::kGetValueResult_Multiple) {
    return boost::shared_ptr<XMPDocOpsTemporal>();
  }
  // The document holds its own reference to the XMP object, so it keeps reading and writing the
  // provider's object after the wrapper and the access end here.
  SXMPMeta const meta(*access);
  boost::shared_ptr<XMPDocOpsTemporal> doc = boost::make_shared<XMPDocOpsTemporal>();
  doc->OpenXMP(meta, "", 0);
  return doc;
}

U8String MetadataPathKey(qelmetadata::Path const& path) {
  boost::shared_ptr<qelmetadata::SchemaDefinition> const schema =
      qelmetadata::NamespaceDefinition(path.schemaNamespace);
  if (!schema) return U8String();
  return "/metadata/" + schema->prefix + "/" + path.propertyPath;
}

qelmetadata::Path const& TracksPath() {
  static qelmetadata::Path const path = [] {
    qelmetadata::Path tracks;
    tracks.schemaNamespace =
        qelmetadata::StandardSchemaNamespace(qelmetadata::kStandardSchema_XMPDynamicMedia);
    tracks.propertyPath = "Tracks";
    tracks.propertyName = "Tracks";
    tracks.propertyNamespace = tracks.schemaNamespace;
    return tracks;
  }();
  return path;
}

qelmetadata::Path const& InstanceIDPath() {
  static qelmetadata::Path const path = MakeSchemaPropertyPath(
      StandardSchemaDefinition(qelmetadata::kStandardSchema_XMPMediaManagement), "InstanceID");
  return path;
}

qelmetadata::Path const& DocumentIDPath() {
  static qelmetadata::Path const path = MakeSchemaPropertyPath(
      StandardSchemaDefinition(qelmetadata::kStandardSchema_XMPMediaManagement), "DocumentID");
  return path;
}

U8String const& TracksPartKey() {
  static U8String const key = MetadataPathKey(TracksPath());
  return key;
}

// --- Life cycle ----------------------------------------------------------------------------------

TextTranscriptEditorView::TextTranscriptEditorView(ProviderP const& newProvider)
    : clearListenersOnDestroy(true),
      speechTrack(nullptr),
      layoutState{0.0f, 0.0f, 0.0f, 0.0f},
      mouseEventFilter(qelui::ui::UI_NodeManager::Get(false), this),
      lastXMP(nullptr),
      inPoint(qelmediatypes::kTime_Invalid),
      outPoint(qelmediatypes::kTime_Invalid),
      subRangeStart(qelmediatypes::kTime_Invalid),
      subRangeEnd(qelmediatypes::kTime_Invalid),
      layoutText(new TranscriptText) {
  scrollBar.reset(new UI_ScrollBar(qelcore::utility::Flags<unsigned long>(kScrollBarFlags)));
  scrollBar->NotifyWhenChanged(
      MakeMessageFunction([this](Message* message) { InvalidateView(message); }));
  scrollBar->NotifyWhenChangedInteractively(
      MakeMessageFunction([this](Message* message) { InvalidateView(message); }));
  scrollBar->UI_Show(true);
  ChildPushBack(scrollBar);

  wordEditor.reset(new UI_TextEdit(qelcore::utility::Flags<unsigned long>(kWordEditorFlags),
                                   kWordEditorAlignment));
  wordEditor->NotifyWhenChanged(
      MakeMessageFunction([this](Message* message) { CommitPendingEdit(message); }));
  wordEditor->UI_SetLocalRectF(RectF(0.0f, 0.0f, 1.0f, 1.0f));
  ChildPushBack(wordEditor);

  ResetTranscriptProvider(newProvider);
}

TextTranscriptEditorView::~TextTranscriptEditorView() {
  if (metadataChangedFunction) metadataChangedFunction->clear();
  if (clearListenersOnDestroy) {
    for (SelectedWordListener const& listener : selectedWordListeners) {
      if (listener) listener->clear();
    }
  }
}

void TextTranscriptEditorView::ResetTranscriptProvider(ProviderP const& newProvider) {
  if (newProvider == provider) return;
  provider = newProvider;
  if (metadataChangedFunction) metadataChangedFunction->clear();
  if (provider) {
    metadataChangedFunction = boost::make_shared<boost::function<void(__XMPMeta__*)>>(
        [this](__XMPMeta__* xmp) { OnMetadataChanged(xmp); });
    provider->NotifyWhenMetaDataChanged(metadataChangedFunction);
  }
  MetaDataReadAccess access(provider);
  OnMetadataChanged(*access);
}

// --- Reloading and committing --------------------------------------------------------------------

void TextTranscriptEditorView::OnMetadataChanged(__XMPMeta__* xmp) {
  U8String const previousDocumentID = storedDocumentID;
  storedDocumentID = ReadText(xmp, DocumentIDPath());
  if (storedDocumentID.empty() || storedDocumentID != previousDocumentID) {
    storedInstanceID.clear();
    lastXMP = nullptr;
  }

  // The document held needs no second reading while it is over the object given and that object
  // has not changed since the document read or wrote its tracks (after this view's own save, for
  // one): it holds the tracks as they stand.
  bool const heldIsCurrent =
      temporalDoc && xmp != nullptr && temporalDoc->GetXMP() == xmp && temporalDoc->IsUpToDate();
  boost::shared_ptr<XMPDocOpsTemporal> fresh =
      heldIsCurrent ? temporalDoc : OpenTemporalDocOps(provider);
  // Over several items the document is also empty while their tracks differ, with the merged
  // object and its ids as before: a document that comes or goes is a change of the tracks.
  bool const tracksUnchanged =
      !fresh ? !temporalDoc
             : temporalDoc && !fresh->HasPartChanged(storedInstanceID.c_str(),
                                                     TracksPartKey().c_str());
  if (!storedInstanceID.empty() && tracksUnchanged && xmp == lastXMP) return;
  // A reload starts over with a document of its own, which also tells the edit that caused it
  // (the edit commands compare documents) that the words it worked on are gone.
  if (fresh && fresh == temporalDoc) fresh = OpenTemporalDocOps(provider);

  temporalDoc = fresh;
  speechTrack = FindSpeechTrack(temporalDoc);
  layoutText->Forget();
  storedInstanceID.clear();
  lastXMP = xmp;
  if (xmp != nullptr) storedInstanceID = ReadText(xmp, InstanceIDPath());

  // The previous document is gone with its markers: no iterator into it may survive, also when
  // the new metadata has no speech track.
  hitMap.clear();
  MarkerListIterator const none =
      speechTrack ? speechTrack->MarkerListIteratorEnd() : MarkerListIterator();
  selectedMarker = none;
  scrollAnchor = none;

  U16String const term = searchTerm;
  searchTerm.clear();
  SetCurrentSearchTerm(term);

  layoutState = {0.0f, 0.0f, 0.0f, 0.0f};
  scrollBar->SetExtent(UI_ScrollBar::Range(0.0f, 0.0f));

  RefreshSelectedWord(true);
}

void TextTranscriptEditorView::CommitTrackChanges() {
  if (!temporalDoc || !speechTrack) return;
  {
    MetaDataUpdateAccess access(provider);
    if (*access != nullptr) {
      temporalDoc->TrackListChanged();
      temporalDoc->PrepareForSave(nullptr, 0);
      access.AddChange(TracksPath());
      // Stored before the access ends: the provider may notify its listeners as it ends, and
      // this view's own save must then find the Tracks part unchanged since this instance.
      storedInstanceID = ReadText(*access, InstanceIDPath());
    }
  }
  MetaDataReadAccess access(provider);
  if (*access != nullptr) storedInstanceID = ReadText(*access, InstanceIDPath());
}

}  // namespace qelmetadataui
