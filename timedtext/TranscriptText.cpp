/*
 * Keeps one word per marker of a track, with text, folded text and speaker index, and brings that
 * list up to date edit by edit instead of rereading the track. Each edit looks up its marker's
 * word, changes the list and then tells the flow the same index, so that words and flow states
 * stay aligned. A failed lookup only clears the prepared flag, and the next use rebuilds
 * everything from the track.
 */
#include "timedtext/TranscriptText.h"

#include <algorithm>
#include <iterator>
#include <qelmetadataui/TextTranscriptEditorView.h>

namespace qelmetadataui {

using qelcore::U16String;

TranscriptText::TranscriptText() { Forget(); }

// Words and flow states both hold speaker indices, which are numbered anew from here, so all of
// them have to go together. Index 0 is taken by the empty text at once.
void TranscriptText::Forget() {
  words_.clear();
  speakers_.assign(1, Speaker());
  speakerIndex_.clear();
  speakerIndex_.emplace(U16String(), 0);
  prepared_ = false;
  flow_.Forget();
}

void TranscriptText::Prepare(XMPTrack& track) {
  Forget();
  words_.reserve(track.GetMarkerList().size());
  MarkerListIterator const end = track.MarkerListIteratorEnd();
  for (MarkerListIterator m = track.MarkerListIteratorBegin(); m != end; ++m) {
    words_.push_back(Make(m));
  }
  prepared_ = true;
}

TranscriptText::Word TranscriptText::Make(MarkerListIterator marker) {
  XMPTemporalMetadataInfo const& info = marker->second;
  Word word;
  word.marker = marker;
  word.key = marker->first;
  word.text = GetMarkerText(info);
  word.folded = qelcore::utility::FoldCase(word.text);
  word.speaker = SpeakerIndex(GetMarkerSpeaker(info));
  if (GetMarkerProbability(info) > 0) {
    U16String const primary = GetMarkerPrimary(info);
    U16String const secondary = GetMarkerSecondary(info);
    word.alternativesMark = (!primary.empty() && primary != word.text) ||
                            (!secondary.empty() && secondary != word.text);
  }
  return word;
}

// Edits never remove a speaker, so indices held by other words stay valid until Forget.
std::size_t TranscriptText::SpeakerIndex(U16String const& speaker) {
  auto const found = speakerIndex_.find(speaker);
  if (found != speakerIndex_.end()) return found->second;
  Speaker made;
  made.text = speaker;
  made.folded = qelcore::utility::FoldCase(speaker);
  speakers_.push_back(std::move(made));
  speakerIndex_.emplace(speaker, speakers_.size() - 1);
  return speakers_.size() - 1;
}

std::size_t TranscriptText::Find(MarkerListIterator marker) const {
  // The words are in the track's order, which is ascending key; equal keys keep their order.
  std::int64_t const key = marker->first;
  // With keys 10, 20, 20, 30 and the marker of the second 20, the search lands on index 1 and the
  // loop steps on to 2.
  auto word = std::lower_bound(words_.begin(), words_.end(), key,
                               [](Word const& w, std::int64_t k) { return w.key < k; });
  for (; word != words_.end() && word->key == key; ++word) {
    if (word->marker == marker) return static_cast<std::size_t>(word - words_.begin());
  }
  return words_.size();
}

std::size_t TranscriptText::FindOrForget(MarkerListIterator marker) {
  std::size_t const index = Find(marker);
  // Not there: the list is out of step, and is made again at its next use.
  if (index == words_.size()) prepared_ = false;
  return index;
}

void TranscriptText::MarkerChanged(MarkerListIterator marker) {
  if (!prepared_) return;
  std::size_t const index = FindOrForget(marker);
  // The lookup clears the flag when it fails; index would then be one past the last word.
  if (!prepared_) return;
  words_[index] = Make(marker);
  flow_.WordChanged(index);
}

void TranscriptText::MarkerAdded(XMPTrack& track, MarkerListIterator marker) {
  if (!prepared_) return;
  // The new word goes right before its successor's.
  MarkerListIterator const next = std::next(marker);
  std::size_t const index =
      next == track.MarkerListIteratorEnd() ? words_.size() : FindOrForget(next);
  if (!prepared_) return;
  words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(index), Make(marker));
  flow_.WordInserted(index);
}

// Has to run before the removal, because the lookup dereferences the iterator.
void TranscriptText::MarkerRemoving(MarkerListIterator marker) {
  if (!prepared_) return;
  std::size_t const index = FindOrForget(marker);
  if (!prepared_) return;
  words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(index));
  flow_.WordRemoved(index);
}

std::size_t TranscriptText::IndexOf(XMPTrack& track, MarkerListIterator marker) {
  Words(track);
  if (marker == track.MarkerListIteratorEnd()) return words_.size();
  std::size_t index = Find(marker);
  // An equal count does not prove that the words match the track, so a miss rebuilds them once and
  // searches again.
  if (index == words_.size()) {
    Prepare(track);
    index = Find(marker);
  }
  return index;
}

void TranscriptText::UseFont(qelui::pictor::SupplierInterface const* supplier,
                             qelui::pictor::FontInterface const& font) {
  U16String const name = font.GetName();
  float const size = font.GetSize();
  if (supplier == fontSupplier_ && name == fontName_ && size == fontSize_) {
    return;
  }
  fontSupplier_ = supplier;
  fontName_ = name;
  fontSize_ = size;
  // Outdates every stored width without visiting the words; each is measured again when asked for.
  ++fontGeneration_;
  flow_.Forget();
}

float TranscriptText::SpeakerWidth(Word const& word, qelui::pictor::FontInterface const& font) {
  Speaker& speaker = speakers_[word.speaker];
  if (speaker.measuredIn != fontGeneration_) {
    speaker.width = font.GetTextWidth(speaker.text.c_str(), -1);
    speaker.measuredIn = fontGeneration_;
  }
  return speaker.width;
}

}  // namespace qelmetadataui
