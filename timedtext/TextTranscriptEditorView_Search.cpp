// Transcript view: search, selection by media time and keyboard traversal.

#include <qelmetadataui/TextTranscriptEditorView.h>

namespace qelmetadataui {

bool TextTranscriptEditorView::UI_DoKeyboardEvent(qelui::ui::UI_Node* target,
                                                  qelui::ui::KeyboardEvent const& event) {
  return UI_SubView::UI_DoKeyboardEvent(target, event);
}

bool TextTranscriptEditorView::UI_WantsKeyboardFocus() const { return true; }

bool TextTranscriptEditorView::UI_GainKeyboardFocusFromAdvance() { return false; }

void TextTranscriptEditorView::UI_FocusChanged(bool hasFocus) {
  UI_SubView::UI_FocusChanged(hasFocus);
}

void TextTranscriptEditorView::SetCurrentSearchTerm(U16String const& term) {
  searchTerm = qelcore::utility::FoldCase(term);
}

U16String const& TextTranscriptEditorView::CurrentSearchTerm() const { return searchTerm; }

bool TextTranscriptEditorView::SelectNextSearchOccurrence() { return false; }
bool TextTranscriptEditorView::SelectPreviousSearchOccurrence() { return false; }
bool TextTranscriptEditorView::HasNextSearchOccurrence() const { return false; }
bool TextTranscriptEditorView::HasPreviousSearchOccurrence() const { return false; }

void TextTranscriptEditorView::SelectWordAtTimecode(TickTime, bool) {}

bool TextTranscriptEditorView::AdvanceFocus(bool, bool) { return false; }

MarkerListIterator TextTranscriptEditorView::FindFirstSearchOccurrence() const {
  return speechTrack ? speechTrack->MarkerListIteratorEnd() : MarkerListIterator();
}

MarkerListIterator TextTranscriptEditorView::FindNextSearchOccurrence() const {
  return speechTrack ? speechTrack->MarkerListIteratorEnd() : MarkerListIterator();
}

MarkerListIterator TextTranscriptEditorView::FindPreviousSearchOccurrence() const {
  return speechTrack ? speechTrack->MarkerListIteratorEnd() : MarkerListIterator();
}

}  // namespace qelmetadataui
