// Reaching words without the mouse: the search term and its occurrences, the word at a media time,
// and keyboard traversal word by word or match by match with the keys that start editing. Every
// change of selection goes through SelectMarker, so the word being left keeps its pending edit and
// the host's listeners hear of the change.
//
// Index: matching; search; selection by time; keyboard; focus traversal.

#include <qelmetadataui/TextTranscriptEditorView.h>

#include <iterator>
#include <utility>
#include <qelcore/Strings.h>
#include <qelui/controls/UI_TextEdit.h>

#include "timedtext/TranscriptText.h"

namespace qelmetadataui {

using qelcore::U16String;
using qelmediatypes::TickTime;
using qelui::ui::KeyboardEvent;
using qelui::ui::ModifierFlags;
using qelui::ui::UI_Node;

namespace {

// The modifier bit that makes Tab step word by word while a search is active.
constexpr unsigned char kStepWordsModifier = qelui::ui::kModifier_Alt;
// UI_UpdateNow with every flag bit set.
constexpr unsigned long kUpdateAllFlags = 0xFFFFFFFFul;

// Whether the word contains term, which is already folded.
bool Matches(TranscriptText::Word const& word, U16String const& term) {
  return word.folded.find(term) != U16String::npos;
}

}  // namespace

// Search ------------------------------------------------------------------------------------------

void TextTranscriptEditorView::SetCurrentSearchTerm(U16String const& term) {
  U16String folded = qelcore::utility::FoldCase(term);
  if (folded == searchTerm) return;
  searchTerm = std::move(folded);
  if (speechTrack == nullptr) return;
  // The pending edit goes to its word before the words are searched: it may change whether that
  // word matches, and an emptied text removes the word, which the anchor must not name.
  CommitPendingEdit();
  // The edit told the host's listeners, who may have changed the view's provider.
  if (speechTrack == nullptr) return;
  MarkerListIterator const first = FindFirstSearchOccurrence();
  if (first != speechTrack->MarkerListIteratorEnd()) scrollAnchor = first;
  SelectMarker(speechTrack->MarkerListIteratorEnd(), true);
  UI_Invalidate(nullptr, 0);
}

U16String const& TextTranscriptEditorView::CurrentSearchTerm() const { return searchTerm; }

MarkerListIterator TextTranscriptEditorView::FindFirstSearchOccurrence() const {
  if (speechTrack == nullptr) return MarkerListIterator();
  for (TranscriptText::Word const& word : layoutText->Words(*speechTrack)) {
    if (Matches(word, searchTerm)) return word.marker;
  }
  return speechTrack->MarkerListIteratorEnd();
}

MarkerListIterator TextTranscriptEditorView::FindNextSearchOccurrence() const {
  if (speechTrack == nullptr) return MarkerListIterator();
  MarkerListIterator const end = speechTrack->MarkerListIteratorEnd();
  if (searchTerm.empty() || selectedMarker == end) return end;
  std::size_t const selected = layoutText->IndexOf(*speechTrack, selectedMarker);
  std::vector<TranscriptText::Word> const& words = layoutText->Words(*speechTrack);
  for (std::size_t index = selected + 1; index < words.size(); ++index) {
    if (Matches(words[index], searchTerm)) return words[index].marker;
  }
  return end;
}

MarkerListIterator TextTranscriptEditorView::FindPreviousSearchOccurrence() const {
  if (speechTrack == nullptr) return MarkerListIterator();
  MarkerListIterator const end = speechTrack->MarkerListIteratorEnd();
  if (searchTerm.empty()) return end;
  // With no word selected the search starts after the last word.
  std::size_t index = layoutText->IndexOf(*speechTrack, selectedMarker);
  std::vector<TranscriptText::Word> const& words = layoutText->Words(*speechTrack);
  while (index > 0) {
    --index;
    if (Matches(words[index], searchTerm)) return words[index].marker;
  }
  return end;
}

bool TextTranscriptEditorView::SelectNextSearchOccurrence() {
  if (speechTrack == nullptr) return false;
  MarkerListIterator const found = FindNextSearchOccurrence();
  bool const isWord = found != speechTrack->MarkerListIteratorEnd();
  SelectMarker(found, true);
  return isWord;
}

bool TextTranscriptEditorView::SelectPreviousSearchOccurrence() {
  if (speechTrack == nullptr) return false;
  MarkerListIterator const found = FindPreviousSearchOccurrence();
  bool const isWord = found != speechTrack->MarkerListIteratorEnd();
  SelectMarker(found, true);
  return isWord;
}

bool TextTranscriptEditorView::HasNextSearchOccurrence() const {
  return speechTrack != nullptr &&
         FindNextSearchOccurrence() != speechTrack->MarkerListIteratorEnd();
}

bool TextTranscriptEditorView::HasPreviousSearchOccurrence() const {
  return speechTrack != nullptr &&
         FindPreviousSearchOccurrence() != speechTrack->MarkerListIteratorEnd();
}

// Selection by time -------------------------------------------------------------------------------

void TextTranscriptEditorView::SelectWordAtTimecode(TickTime time, bool notify) {
  if (speechTrack == nullptr) return;
  MarkerListIterator const begin = speechTrack->MarkerListIteratorBegin();
  MarkerListIterator const end = speechTrack->MarkerListIteratorEnd();
  // A time inside the selected word keeps it, even where another word overlaps it.
  if (selectedMarker != end && MarkerStartTime(selectedMarker->second) <= time &&
      time <= MarkerEndTime(selectedMarker->second)) {
    return;
  }
  MarkerListIterator word = speechTrack->GetMarkerList().lower_bound(time.GetTicks());
  if (word == end) {
    // At or after the last word's start: the last word (none in an empty track).
    if (word != begin) --word;
  } else if (word->first != time.GetTicks() && word != begin) {
    // Inside a gap or a word: the word that starts before the time.
    --word;
  }
  if (SelectMarker(word, notify)) UI_UpdateNow(kUpdateAllFlags);
}

// Keyboard ----------------------------------------------------------------------------------------

bool TextTranscriptEditorView::UI_DoKeyboardEvent(UI_Node* target, KeyboardEvent const& event) {
  if (speechTrack != nullptr) {
    if (event.CompareCode(qelui::ui::kKeyCode_Tab)) {
      if (event.IsActionKeyUp()) return true;
      if (event.IsActionKeyDown()) {
        unsigned char const modifiers = event.GetModKey().Value();
        bool const backward = (modifiers & qelui::ui::kModifier_Shift) != 0;
        bool const stepWords = (modifiers & kStepWordsModifier) != 0;
        // Not consumed: the Tab moves the focus out of the view.
        if (AdvanceFocus(backward, stepWords)) return true;
        // The framework moves the focus on from where it is. From the inline editor a backward
        // step would arrive at the view itself, which would take the focus back to edit a word,
        // and from the view a forward step would enter the editor: the view takes the focus and
        // the editor, which has no word left to edit, is hidden.
        if (wordEditor->UI_HasKeyboardFocus(true)) {
          UI_GainKeyboardFocus();
          wordEditor->UI_Show(false);
        }
      }
    } else if (selectedMarker != speechTrack->MarkerListIteratorEnd() &&
               (event.CompareShortcut(qelui::ui::kKeyCode_Enter, ModifierFlags()) ||
                event.CompareShortcut(qelui::ui::kKeyCode_Return, ModifierFlags()))) {
      if (event.IsActionKeyDown()) BeginEdit();
      return true;
    }
  }
  return UI_SubView::UI_DoKeyboardEvent(target, event);
}

// Focus traversal ---------------------------------------------------------------------------------

bool TextTranscriptEditorView::UI_WantsKeyboardFocus() const { return true; }

void TextTranscriptEditorView::UI_FocusChanged(bool hasFocus) {
  UI_Invalidate(nullptr, 0);
  UI_SubView::UI_FocusChanged(hasFocus);
}

bool TextTranscriptEditorView::UI_GainKeyboardFocusFromAdvance() {
  if (speechTrack == nullptr) return false;
  MarkerListIterator const end = speechTrack->MarkerListIteratorEnd();
  if (selectedMarker != end) {
    BeginEdit();
    return true;
  }
  MarkerListIterator const target =
      searchTerm.empty() ? speechTrack->MarkerListIteratorBegin() : FindFirstSearchOccurrence();
  if (target == end) {
    SelectMarker(end, true);
    return false;
  }
  SelectMarker(target, true);
  BeginEdit();
  return true;
}

bool TextTranscriptEditorView::AdvanceFocus(bool backward, bool stepWords) {
  if (speechTrack == nullptr) return false;
  MarkerListIterator const begin = speechTrack->MarkerListIteratorBegin();
  MarkerListIterator const end = speechTrack->MarkerListIteratorEnd();
  bool stepped = false;
  if (!searchTerm.empty() && !stepWords) {
    // A step that finds no match has cleared the selection already.
    stepped = backward ? SelectPreviousSearchOccurrence() : SelectNextSearchOccurrence();
  } else if (backward) {
    if (selectedMarker == end || selectedMarker == begin) {
      SelectMarker(end, true);
    } else {
      SelectMarker(std::prev(selectedMarker), true);
      stepped = true;
    }
  } else if (selectedMarker != end) {
    // After the last word this selects no word: the focus stays once with nothing selected.
    SelectMarker(std::next(selectedMarker), true);
    stepped = true;
  }
  if (!stepped) return false;
  UI_GainKeyboardFocus();
  wordEditor->UI_Show(false);
  return true;
}

}  // namespace qelmetadataui
