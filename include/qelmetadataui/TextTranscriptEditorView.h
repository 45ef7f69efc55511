#pragma once
// The speech-transcript editor: the words of a clip's speech track as flowing text, with speaker
// labels, the host's in/out range, search hits and the selected word; the selected word can be
// edited inline, words inserted, deleted and merged, and every word is tied to media time.
//
// The view keeps no words of its own: each word is one marker of the first track of type
// "Speech" among the XMP Dynamic Media "Tracks" of the provider's XMP, read and written through
// the temporal-metadata library. An edit changes the track's markers in place and writes the
// track back into the provider's metadata at once (CommitTrackChanges).

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Geometry.h>
#include <qelcore/Strings.h>
#include <qelmediatypes/TickTime.h>
#include <qelmetadata/Path.h>
#include <qeltemporalxmp/XMPDocOpsTemporal.h>
#include <qeltemporalxmp/XMPTemporalMetadataInfo.h>
#include <qeltemporalxmp/XMPTrack.h>
#include <qelui/pictor/Pictor.h>
#include <qelui/ui/Events.h>
#include <qelui/ui/Messages.h>
#include <qelui/ui/UI_Node.h>
#include <qelui/ui/UI_NodeManager.h>
#include <qelmetadataui/Export.h>

namespace qelmetadata {
class MetaDataProvider;
}
namespace qelui {
namespace controls {
class UI_ScrollBar;
class UI_TextEdit;
}  // namespace controls
}  // namespace qelui

namespace qelmetadataui {

class TranscriptText;

using qelcore::U16String;
using qelcore::U8String;
using qelmediatypes::TickTime;

/// One transcript word, as one marker of the speech track stores it.
struct QELMETADATAUI_API WordInfo {
  WordInfo() = default;
  WordInfo(U16String const& primary, U16String const& secondary, U16String const& text,
           std::int32_t probability, TickTime const& start, TickTime const& duration,
           U16String const& speaker)
      : primary(primary),
        secondary(secondary),
        text(text),
        probability(probability),
        start(start),
        duration(duration),
        speaker(speaker) {}

  TickTime GetStart() const { return start; }
  TickTime GetDuration() const { return duration; }
  /// Start plus duration.
  TickTime GetEnd() const { return start + duration; }

  /// First alternative text offered for the word (cue-point parameter "primary").
  U16String primary;
  /// Second alternative text (cue-point parameter "secondary").
  U16String secondary;
  /// The word as shown (the marker's name).
  U16String text;
  /// Recognition probability; -1 for a word the user edited, inserted or merged.
  std::int32_t probability = 0;
  TickTime start;
  TickTime duration;
  /// Label of the person speaking.
  U16String speaker;
};

/// The marker that stores word: its text as name, type "Speech", its times, speaker and
/// probability (as decimal text), and a "primary" and a "secondary" cue-point parameter for each
/// alternative that is not empty, in that order.
QELMETADATAUI_API XMPTemporalMetadataInfo WordToMarker(WordInfo const& word);

// --- Markers and tracks (used by the view's parts) ----------------------------------------------

/// Writes word into marker in place: the fields WordToMarker fills from a word (name, type
/// "Speech", times, speaker, probability, and the "primary" and "secondary" cue-point
/// parameters) take the word's values; what the word does not carry stays as the marker holds it
/// (the comment, location, target and cue-point type, fields of other namespaces, and cue-point
/// parameters with other keys, in their order). Of several parameters with one of the word's keys
/// the first keeps its place with the word's value, the others go.
void StoreWordInMarker(WordInfo const& word, XMPTemporalMetadataInfo& marker);

/// The word that marker stores.
WordInfo MarkerToWordInfo(XMPTemporalMetadataInfo const& marker);
/// The marker's name, in UTF-16.
U16String GetMarkerText(XMPTemporalMetadataInfo const& marker);
/// The marker's speaker, in UTF-16.
U16String GetMarkerSpeaker(XMPTemporalMetadataInfo const& marker);
/// The marker's probability: its decimal text when that is one integer within int32 (an optional
/// sign, digits, nothing else); kUnreadableProbability for any other text. Raises nothing.
std::int32_t GetMarkerProbability(XMPTemporalMetadataInfo const& marker);
/// The probability of a marker whose probability text is empty or not one decimal integer.
inline constexpr std::int32_t kUnreadableProbability = 0;
/// The value of the last cue-point parameter whose key equals key byte for byte, in UTF-16; empty
/// when there is none.
U16String GetCuePointParam(XMPTemporalMetadataInfo const& marker, std::string const& key);
U16String GetMarkerPrimary(XMPTemporalMetadataInfo const& marker);
U16String GetMarkerSecondary(XMPTemporalMetadataInfo const& marker);
/// The marker's start, duration and end (start plus duration) as times.
TickTime MarkerStartTime(XMPTemporalMetadataInfo const& marker);
TickTime MarkerDuration(XMPTemporalMetadataInfo const& marker);
TickTime MarkerEndTime(XMPTemporalMetadataInfo const& marker);

/// The cue-point parameter keys of a word's two alternatives: "primary" and "secondary".
std::string const& PrimaryParamKey();
std::string const& SecondaryParamKey();

/// The first track of the document whose type is exactly "Speech"; null for an empty document,
/// when there is none, and when the first one cannot be read (a later one does not stand in).
XMPTrack* FindSpeechTrack(boost::shared_ptr<XMPDocOpsTemporal> const& doc);
/// A temporal document over the provider's current XMP object; empty when the provider (or its
/// pointer) has no metadata, or when it merges several items whose tracks differ.
boost::shared_ptr<XMPDocOpsTemporal> OpenTemporalDocOps(
    boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider);
/// "/metadata/<schema prefix>/<property path>" for a path; empty when the metadata framework has
/// no definition for the path's schema namespace.
U8String MetadataPathKey(qelmetadata::Path const& path);

/// The path of the XMP Dynamic Media property "Tracks".
qelmetadata::Path const& TracksPath();
/// The Media Management InstanceID and DocumentID paths.
qelmetadata::Path const& InstanceIDPath();
qelmetadata::Path const& DocumentIDPath();
/// MetadataPathKey of TracksPath.
U8String const& TracksPartKey();

/// Fills the rectangle behind text whose drawn baseline starts at p: (p.x, p.y - 13.5, width,
/// height).
void DrawWordRect(qelui::pictor::Pictor* pictor, qelui::pictor::ColorRGBA const& color,
                  qelcore::geom::PointT<float> p, double width, double height);

// --- The view ------------------------------------------------------------------------------------

class QELMETADATAUI_API TextTranscriptEditorView : public qelui::ui::UI_SubView {
 public:
  using ProviderP = boost::shared_ptr<qelmetadata::MetaDataProvider>;
  using SelectedWordFunction = boost::function<void(WordInfo const*)>;
  using SelectedWordListener = boost::shared_ptr<SelectedWordFunction>;
  using Message = qelui::ui::MessageT<qelui::ui::UI_Node>;
  using Pictor = qelui::pictor::Pictor;
  using PointF = qelcore::geom::PointT<float>;
  using RectF = qelcore::geom::RectT<float>;
  /// Lines by key (layout baseline minus scroll top), then words by the right edge of their text.
  using HitMap = std::map<float, std::map<float, MarkerListIterator>>;

  /// A view showing the provider's transcript (none for an empty provider); the provider is
  /// registered with for change notifications.
  explicit TextTranscriptEditorView(ProviderP const& provider = ProviderP());
  /// Silences the provider registration and empties every selected-word listener in place.
  ~TextTranscriptEditorView() override;

  // Overrides, in slot order.
  void UI_Draw(Pictor* pictor) const override;
  bool UI_DoPreMouseEvent(qelui::ui::UI_Node* target, qelui::ui::MouseEvent const& event) override;
  bool UI_DoMouseEvent(qelui::ui::UI_Node* target, qelui::ui::MouseEvent const& event) override;
  bool UI_DoKeyboardEvent(qelui::ui::UI_Node* target,
                          qelui::ui::KeyboardEvent const& event) override;
  /// Always true.
  bool UI_WantsKeyboardFocus() const override;
  bool UI_GainKeyboardFocusFromAdvance() override;
  /// Places the scroll bar along the right edge.
  void UI_SizeChanged(RectF const& bounds) override;
  /// Repaints the whole view.
  void UI_FocusChanged(bool hasFocus) override;

  // Provider.
  /// Shows the transcript of another provider; nothing happens for the provider already shown.
  /// The old provider's registration is silenced.
  void ResetTranscriptProvider(ProviderP const& provider);

  // In and out points: the span of media time highlighted behind the words.
  /// Repaints when the point changed.
  void SetInPoint(TickTime time);
  void SetOutPoint(TickTime time);
  TickTime GetInPoint() const;
  TickTime GetOutPoint() const;
  /// Bounds standing in for a missing in or out point; no repaint.
  void SetSubRangeStart(TickTime const& time);
  void SetSubRangeEnd(TickTime const& time);

  // Selected word.
  /// The selected word; null when none. Valid until the selection or the word changes.
  WordInfo const* SelectedWord() const;
  /// The end of the previous word (kTime_Zero for the first word).
  TickTime SelectedWordMinStartTime() const;
  /// The next word's start minus the selected duration (kTime_Max for the last word).
  TickTime SelectedWordMaxStartTime() const;
  /// kTime_Zero.
  TickTime SelectedWordMinDuration() const;
  /// The next word's start minus the selected start (kTime_Max for the last word).
  TickTime SelectedWordMaxDuration() const;
  /// Appends listener (called with the selected word, or null, at every selection change and
  /// edit) after dropping the listeners that are empty or were emptied in place.
  void NotifyOnSelectedWordChanged(SelectedWordListener const& listener);

  // Search, time and keyboard traversal.
  /// Folds and stores the term; a changed term clears the selection and scrolls to its first
  /// occurrence.
  void SetCurrentSearchTerm(U16String const& term);
  /// The stored, folded term; empty when not searching.
  U16String const& CurrentSearchTerm() const;
  bool SelectNextSearchOccurrence();
  bool SelectPreviousSearchOccurrence();
  bool HasNextSearchOccurrence() const;
  bool HasPreviousSearchOccurrence() const;
  /// Selects the word at time (a time in a gap selects the earlier word).
  void SelectWordAtTimecode(TickTime time, bool notify);
  /// One step of keyboard traversal; false when the focus is to leave the view.
  bool AdvanceFocus(bool backward, bool stepWords);

 private:
  // Word model and metadata.
  /// The function registered with the provider.
  void OnMetadataChanged(__XMPMeta__* xmp);
  /// Writes the edited speech track back into the provider's metadata.
  void CommitTrackChanges();

  // Layout and drawing.
  /// One layout pass; returns the scroll request (0 nothing, -1 relayout, > 0 anchor offset).
  float LayoutAndDrawWords(Pictor* pictor) const;
  /// Whether the word lies in the in/out span, and which fraction of it (start, end).
  bool GetWordHighlight(MarkerListIterator marker, double* startFraction,
                        double* endFraction) const;
  /// Scrolls bar so that position y is in view.
  static void ScrollToShow(boost::intrusive_ptr<qelui::controls::UI_ScrollBar> const& bar,
                           float y);
  void DrawInPointIcon(Pictor* pictor, PointF point) const;
  void DrawOutPointIcon(Pictor* pictor, PointF point) const;

  // Selection and editing.
  bool SelectMarker(MarkerListIterator marker, bool notify);
  void RefreshSelectedWord(bool notify);
  void SyncEditorWithSelection(bool notify);
  /// Also the inline editor's change handler (the message is ignored).
  void CommitPendingEdit(Message* message = nullptr);
  void SetSelectedWordText(U16String const& text);
  void StoreSelectedWord();
  void BeginEdit();
  /// Also the scroll bar's change handler (the message is ignored).
  void InvalidateView(Message* message = nullptr);
  void InsertWordBefore();
  void InsertWordAfter();
  void DeleteWord();
  void MergeWithNextWord();
  void MergeWithPreviousWord();
  void ShowWordContextMenu(PointF point);
  void CopyAllToClipboard();
  /// The word under point (view coordinates) as last drawn; the track's end when none.
  MarkerListIterator WordAtPoint(PointF point) const;
  /// A word is selected: there is a track and the selection is not its end.
  bool HasSelectedWord() const;
  /// Removes the marker from the track, and from the hit map, the scroll anchor and the selection.
  void RemoveWordMarker(MarkerListIterator marker);
  /// Adds word's marker at position, selects it, writes it and opens it for editing.
  void InsertAndEdit(MarkerListIterator position, WordInfo const& word);

  // Search.
  MarkerListIterator FindFirstSearchOccurrence() const;
  MarkerListIterator FindNextSearchOccurrence() const;
  MarkerListIterator FindPreviousSearchOccurrence() const;

  // Fields, in order.
  boost::intrusive_ptr<qelui::controls::UI_ScrollBar> scrollBar;
  boost::intrusive_ptr<qelui::controls::UI_TextEdit> wordEditor;
  std::list<SelectedWordListener> selectedWordListeners;
  bool clearListenersOnDestroy;
  boost::shared_ptr<XMPDocOpsTemporal> temporalDoc;
  /// Inside temporalDoc, not owned; null: no transcript.
  XMPTrack* speechTrack;
  ProviderP provider;
  /// The track's end: no word selected.
  MarkerListIterator selectedMarker;
  boost::optional<WordInfo> selectedWordInfo;
  mutable HitMap hitMap;
  /// The word the next paint brings into view; the track's end for none.
  mutable MarkerListIterator scrollAnchor;
  /// The inset rectangle (x, y, width, height) of the last full layout pass.
  mutable std::array<float, 4> layoutState;
  /// Case-folded; empty: no search.
  U16String searchTerm;
  qelui::ui::UI_NodeManager::AddAndRemoveMouseEventFilterNode mouseEventFilter;
  boost::shared_ptr<boost::function<void(__XMPMeta__*)>> metadataChangedFunction;
  U8String storedDocumentID;
  U8String storedInstanceID;
  /// Only compared, never used or owned.
  __XMPMeta__* lastXMP;
  TickTime inPoint;
  TickTime outPoint;
  TickTime subRangeStart;
  TickTime subRangeEnd;
  /// What the layout and the searches read of the speech track's markers, made once per reload or
  /// edit.
  std::unique_ptr<TranscriptText> layoutText;
};

}  // namespace qelmetadataui
