#pragma once
// What the transcript view's layout passes and searches read of each marker, made once per reload
// or edit instead of once per pass: the word and its speaker in UTF-16, the word's case-folded
// form, whether it gets the alternatives mark, and the widths of the word and of its speaker in
// the font of one supplier, and where the flowing text stands before each word (TranscriptFlow).
//
// The words are kept in the track's order, each with its marker's iterator, so that a pass walks
// the words and reaches the markers without stepping through the track:
//   for (TranscriptText::Word& word : text.Words(track)) ... word.marker ...
// Edits tell of every marker they change in place, add or remove; a reload forgets everything, and
// the words are made again at the next use. Words whose number differs from the track's markers,
// or an edit whose marker is not among them, make the words be made again too.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>
#include <qelcore/Strings.h>
#include <qelui/pictor/Pictor.h>
#include <qeltemporalxmp/XMPTemporalMetadataInfo.h>
#include <qeltemporalxmp/XMPTrack.h>

#include "timedtext/TranscriptFlow.h"

namespace qelmetadataui {

class TranscriptText {
 public:
  /// One speaker label's text; speakers are shared by their words.
  struct Speaker {
    qelcore::U16String text;
    qelcore::U16String folded;
    float width = 0.0f;
    std::uint64_t measuredIn = 0;  // the font generation of width; 0: never measured
  };
  struct Word {
    MarkerListIterator marker;
    std::int64_t key = 0;  // the marker's start ticks: its key in the track
    qelcore::U16String text;
    qelcore::U16String folded;
    std::size_t speaker = 0;  // index into the speakers; 0 is the empty text
    /// Recognised (probability above 0) and offered another reading than its text.
    bool alternativesMark = false;
    float width = 0.0f;
    std::uint64_t measuredIn = 0;
  };

  TranscriptText();

  /// Forgets every word: the track was replaced or read again.
  void Forget();
  /// The marker was changed in place (its key stays) or newly added to the track.
  void MarkerChanged(MarkerListIterator marker);
  void MarkerAdded(XMPTrack& track, MarkerListIterator marker);
  /// The marker is about to be removed from the track.
  void MarkerRemoving(MarkerListIterator marker);

  /// The words of the track's markers, in its order. Valid until the next edit or Forget.
  std::vector<Word>& Words(XMPTrack& track) {
    if (!prepared_ || words_.size() != track.GetMarkerList().size()) Prepare(track);
    return words_;
  }
  /// The position of marker in the track's order; the number of words for the track's end.
  std::size_t IndexOf(XMPTrack& track, MarkerListIterator marker);

  /// Widths from now on are those of font, made by supplier; a font of another supplier, name or
  /// size than the last one measures every word again as it is reached.
  void UseFont(qelui::pictor::SupplierInterface const* supplier,
               qelui::pictor::FontInterface const& font);
  /// The width of the word, and of the word's speaker, in font (the one in use).
  float Width(Word& word, qelui::pictor::FontInterface const& font) {
    if (word.measuredIn != fontGeneration_) {
      word.width = font.GetTextWidth(word.text.c_str(), -1);
      word.measuredIn = fontGeneration_;
    }
    return word.width;
  }
  Speaker const& SpeakerOf(Word const& word) const { return speakers_[word.speaker]; }
  float SpeakerWidth(Word const& word, qelui::pictor::FontInterface const& font);

  /// Where the words lie in the font in use; told of every edit, forgotten with the words and
  /// when the font changes.
  TranscriptFlow& Flow() { return flow_; }

 private:
  /// Makes the words of the whole track when they were forgotten or found out of step.
  void Prepare(XMPTrack& track);
  Word Make(MarkerListIterator marker);
  std::size_t SpeakerIndex(qelcore::U16String const& speaker);
  /// The index of marker in words_, or words_.size() when it is not there.
  std::size_t Find(MarkerListIterator marker) const;
  /// Find; a marker that is not there leaves the words to be made again at their next use.
  std::size_t FindOrForget(MarkerListIterator marker);

  std::vector<Word> words_;
  std::vector<Speaker> speakers_;
  std::map<qelcore::U16String, std::size_t> speakerIndex_;
  bool prepared_ = false;

  qelui::pictor::SupplierInterface const* fontSupplier_ = nullptr;
  qelcore::U16String fontName_;
  float fontSize_ = 0.0f;
  /// Counts the fonts used; a width measured in an earlier one is measured again.
  std::uint64_t fontGeneration_ = 1;

  TranscriptFlow flow_;
};

}  // namespace qelmetadataui
